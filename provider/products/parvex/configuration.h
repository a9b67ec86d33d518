// The configuration resource's model, shared by the resource and its tests.
#pragma once

#include <string>
#include <vector>

#include "apiclient/parvex/parvex.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/timeouts.h"

namespace tivrak::provider::products::parvex {

namespace api = apiclient::parvex;
namespace framework = tfplugin::framework;

// Populate ignores this prefix when it compares contract IDs, so "ctr_7" in the configuration and
// "7" from the platform count as one contract and the user's spelling stays.
inline constexpr std::string_view kContractPrefix = "ctr_";
// Property IDs lose this prefix before they are sent or enter the revision: "prp_42" becomes "42",
// so adding or dropping it leaves the revision as it was.
inline constexpr std::string_view kPropertyPrefix = "prp_";

// The rows below take these functions by name through With, so they have to be declared ahead of
// the models.
framework::Attribute UnitRules(framework::Attribute a);
framework::Attribute ContractRules(framework::Attribute a);
framework::Attribute NameRules(framework::Attribute a);
framework::Attribute PropertyIDsRules(framework::Attribute a);
framework::Attribute RetainRules(framework::Attribute a);
framework::Attribute ThresholdRules(framework::Attribute a);
// Passed to Inner on the timeouts row, which gives the block its attributes; a delete timeout is
// the one offered.
std::vector<framework::Attribute> DeleteTimeout();

// Requests and responses share api::Capacity, so one Copy per row serves both directions.
struct CapacityModel {
  framework::Int64 value;
  framework::String unit;
  TIVRAK_ROWS(
      CapacityModel,
      TIVRAK_ATTR(value)
          .Required("The amount of capacity, in the unit that `unit` names.")
          .Copy(&api::Capacity::Value),
      TIVRAK_ATTR(unit).Required("Capacity unit: GB or TB.").With(UnitRules).Copy(&api::Capacity::Unit))
};

// Each row names a response member and a request member, because the API has a separate type for
// each direction. A field with just one of the two would be read but not sent, or sent but not
// read back.
struct LocationModel {
  framework::String comments;
  framework::Int64 traffic_type_id;
  framework::Nested<CapacityModel> capacity;
  TIVRAK_ROWS(LocationModel,
              TIVRAK_ATTR(comments)
                  .Required("Free text that describes this location in the configuration.")
                  .With(typed::NotEmpty)
                  .Copy(&api::ConfigLocationResp::Comments)
                  .Copy(&api::ConfigLocationReq::Comments),
              TIVRAK_ATTR(traffic_type_id)
                  .Required("The location-and-traffic-type combination (see tivrak_parvex_location).")
                  .Copy(&api::ConfigLocationResp::TrafficTypeID)
                  .Copy(&api::ConfigLocationReq::TrafficTypeID),
              TIVRAK_ATTR(capacity)
                  .Required("Capacity assigned to this location.")
                  .AsBlock()
                  .Copy(&api::ConfigLocationResp::Capacity)
                  .Copy(&api::ConfigLocationReq::Capacity))
};

// ToAPI and FromAPI do not move the rows without a Copy: contract_id, property_ids,
// notification_emails and revision are handled by hand in Populate, FillBody and Create, and
// timeouts stays local. config_name has no Copy for the update body because a new name replaces
// the configuration instead of updating it.
struct ConfigurationModel {
  framework::Int64 id;
  framework::String contract_id, config_name;
  framework::Set property_ids;
  framework::String comments;
  framework::Bool retain_idle_objects;
  // Null is not unknown, so leaving the threshold out does not hold back the planned revision.
  framework::Int64 capacity_alerts_threshold;
  framework::Set notification_emails;
  // Has no KeepState, since it must change with the fields it is calculated from. ModifyPlan fills
  // it in when those are known, Populate from the platform's answer.
  framework::String revision;
  // Treated as a set, so the order of the location blocks carries no meaning.
  framework::Nested<std::vector<LocationModel>> location;
  // Not sent to the platform and left out of the revision; that is how Update recognizes a change
  // that needs no call.
  framework::Timeouts timeouts;
  TIVRAK_ROWS(
      ConfigurationModel,
      TIVRAK_ATTR(id)
          .Computed("The configuration's ID on the platform.")
          .KeepState()
          .Copy(&api::Configuration::ConfigID),
      TIVRAK_ATTR(contract_id)
          .Required("Contract that holds the origin-cache wrapper entitlement.")
          .StoredAsWritten(kContractPrefix)
          .With(ContractRules),
      TIVRAK_ATTR(config_name)
          .Required("The configuration's name; changing it replaces the configuration.")
          .With(NameRules)
          .Copy(&api::Configuration::ConfigName)
          .Copy(&api::CreateConfigurationRequestBody::ConfigName),
      TIVRAK_ATTR(property_ids)
          .Required("Delivery properties served by the configuration.")
          .StoredAsWritten(kPropertyPrefix)
          .With(PropertyIDsRules),
      TIVRAK_ATTR(comments)
          .Required("Free text that tells configurations apart or tracks changes.")
          .With(typed::NotEmpty)
          .Copy(&api::Configuration::Comments)
          .Copy(&api::CreateConfigurationRequestBody::Comments)
          .Copy(&api::UpdateConfigurationRequestBody::Comments),
      TIVRAK_ATTR(retain_idle_objects)
          .OptionalComputed("Keep idle objects beyond their maximum idle lifetime.")
          .With(RetainRules)
          .Copy(&api::Configuration::RetainIdleObjects)
          .Copy(&api::CreateConfigurationRequestBody::RetainIdleObjects)
          .Copy(&api::UpdateConfigurationRequestBody::RetainIdleObjects),
      TIVRAK_ATTR(capacity_alerts_threshold)
          .Optional("The threshold, from 50 to 100, at which capacity alerts are sent; none when left out.")
          .With(ThresholdRules)
          .Copy(&api::Configuration::CapacityAlertsThreshold)
          .Copy(&api::CreateConfigurationRequestBody::CapacityAlertsThreshold)
          .Copy(&api::UpdateConfigurationRequestBody::CapacityAlertsThreshold),
      TIVRAK_ATTR(notification_emails).OptionalComputed("Addresses that receive notifications.").KeepState(),
      TIVRAK_ATTR(revision).Computed(
          "Revision of the configuration; a tivrak_parvex_activation that takes it activates each change."),
      TIVRAK_ATTR(location)
          .Required("Locations with their assigned capacity, at least one.")
          .AsSet()
          .AsBlock()
          .Copy(&api::Configuration::Locations)
          .Copy(&api::CreateConfigurationRequestBody::Locations)
          .Copy(&api::UpdateConfigurationRequestBody::Locations),
      TIVRAK_ATTR(timeouts)
          .Optional("How long a deletion may wait for the platform.")
          .AsBlock()
          .Inner(DeleteTimeout))
};

// Whether a value the revision reads is still unknown in the plan.
bool HasUnknown(const ConfigurationModel& m);
// The revision of what the model describes, property IDs without their prefix.
std::string RevisionOf(const ConfigurationModel& m);

}  // namespace tivrak::provider::products::parvex
