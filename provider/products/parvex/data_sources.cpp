// The origin-cache wrapper data sources: one configuration with everything the platform holds on
// it (multi-CDN settings included), all configurations, capacities per location and contract,
// the locations with their traffic types, one location's traffic type, and the properties that
// can join a configuration. Each read is one call, written to state in the API's order.
#include <fmt/format.h>

#include "apiclient/log/log.h"
#include "apiclient/parvex/parvex.h"
#include "provider/core/common/str/str.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/parvex/parvex.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::parvex {

namespace {

namespace api = apiclient::parvex;
namespace framework = tfplugin::framework;
namespace value = tfplugin::value;
using framework::Bool;
using framework::Int64;
using framework::String;
using typed::Op;

// Holds a sequence of nested objects; whether the schema shows it as a list or a set depends on
// AsSet in the row, not on this type.
template <typename T>
using Objects = framework::Nested<std::vector<T>>;

void Debug(const Op& op, const char* line) { apiclient::log::FromContext(op.ctx)->Debug(line); }

std::vector<std::string> Strings(const json::List<std::string>& l) { return {l.begin(), l.end()}; }

// Conversion problems go through op.Append, and the returned status lets the caller stop on them.
Status SetOf(Op& op, const std::vector<std::string>& from, framework::Set& to) {
  return op.Append(framework::SetValueFrom(value::Type::String(), from, &to));
}

// ---- one configuration ----

struct CapacityModel {
  // A row whose API member is an api::Capacity can nest this model: the locations of a
  // configuration do, and so do the three amounts per location further down.
  Int64 value;
  String unit;
  TIVRAK_ROWS(CapacityModel,
              TIVRAK_ATTR(value)
                  .Computed("The amount of capacity, in the unit that `unit` names.")
                  .Copy(&api::Capacity::Value),
              TIVRAK_ATTR(unit).Computed("Capacity unit: GB or TB.").Copy(&api::Capacity::Unit))
};

// Unlike the resource's model of the same name, this one copies from the response type alone,
// since a data source sends none of it back, and it adds the map name.
struct LocationModel {
  String comments, map_name;
  Int64 traffic_type_id;
  framework::Nested<CapacityModel> capacity;
  using L = api::ConfigLocationResp;
  TIVRAK_ROWS(LocationModel,
              TIVRAK_ATTR(comments)
                  .Computed("Free text that describes this location in the configuration.")
                  .Copy(&L::Comments),
              TIVRAK_ATTR(map_name)
                  .Computed("The name of the map that serves this location, as the platform assigned it.")
                  .Copy(&L::MapName),
              TIVRAK_ATTR(traffic_type_id)
                  .Computed("The location-and-traffic-type combination.")
                  .Copy(&L::TrafficTypeID),
              TIVRAK_ATTR(capacity).Computed("Capacity assigned to this location.").Copy(&L::Capacity))
};

// The strings are copied as the platform answers them. Nothing here checks them against the values
// that the descriptions list, so a value added by the platform passes through instead of failing
// the read.
struct VRAQModel {
  String conditional_sampling_frequency, forward_type, request_type, sampling_frequency;
  Bool enabled;
  using V = api::VRAQ;
  TIVRAK_ROWS(
      VRAQModel,
      TIVRAK_ATTR(conditional_sampling_frequency)
          .Computed("How often conditional beacons are sent: ZERO or ONE_TENTH.")
          .Copy(&V::ConditionalSamplingFrequency),
      TIVRAK_ATTR(forward_type)
          .Computed("Where the beacons are forwarded: ORIGIN_ONLY, MIDGRESS_ONLY or ORIGIN_AND_MIDGRESS.")
          .Copy(&V::ForwardType),
      TIVRAK_ATTR(request_type)
          .Computed("Which requests send beacons: EDGE_ONLY or EDGE_AND_MIDGRESS.")
          .Copy(&V::RequestType),
      TIVRAK_ATTR(sampling_frequency)
          .Computed("How often beacons are sent: ZERO or ONE_TENTH.")
          .Copy(&V::SamplingFrequency),
      TIVRAK_ATTR(enabled).Computed("Whether diagnostic data beacons are on.").Copy(&V::Enabled))
};

// Sensitive makes Terraform mask the secret in its output, but the value is still stored in the
// state. The rows have to copy every field, because Populate does no work at this depth, inside
// cdns and then cdn_auth_keys.
struct AuthKeyModel {
  String auth_key_name, expiry_date, header_name, secret;
  using K = api::CDNAuthKey;
  TIVRAK_ROWS(AuthKeyModel,
              TIVRAK_ATTR(auth_key_name)
                  .Computed("The name that the authentication key is known by at the CDN.")
                  .Copy(&K::AuthKeyName),
              TIVRAK_ATTR(expiry_date).Computed("When the key expires.").Copy(&K::ExpiryDate),
              TIVRAK_ATTR(header_name).Computed("Header that carries the key.").Copy(&K::HeaderName),
              TIVRAK_ATTR(secret).Computed("The key's secret, 24 bytes.").Sensitive().Copy(&K::Secret))
};

struct CDNModel {
  String cdn_code;
  Bool enabled, https_only;
  // Has no Copy, so FromAPI leaves it alone; Populate fills it from IPACLCIDRs of the CDN at the
  // same index.
  framework::Set ip_acl_cidrs;
  Objects<AuthKeyModel> cdn_auth_keys;
  using C = api::CDN;
  TIVRAK_ROWS(CDNModel,
              TIVRAK_ATTR(cdn_code)
                  .Computed("The code of the CDN provider, from the platform's list of CDN providers.")
                  .Copy(&C::CDNCode),
              TIVRAK_ATTR(enabled).Computed("Whether the CDN is used.").Copy(&C::Enabled),
              TIVRAK_ATTR(https_only).Computed("Whether the CDN serves HTTPS only.").Copy(&C::HTTPSOnly),
              TIVRAK_ATTR(ip_acl_cidrs).Computed("Access control list in CIDR notation."),
              TIVRAK_ATTR(cdn_auth_keys)
                  .Computed("The keys that authenticate the requests sent to this CDN.")
                  .AsSet()
                  .Copy(&C::CDNAuthKeys))
};

struct LarkflowsModel {
  // A set of numbers, which Of declares, while the other framework::Set fields here hold strings.
  // Populate has to build the value with the same element type, or it would not fit the schema.
  framework::Set larkflow_ids;
  Bool enabled;
  Int64 sampling_rate;
  using L = api::Larkflows;
  TIVRAK_ROWS(LarkflowsModel,
              TIVRAK_ATTR(larkflow_ids).Computed("Log streams reported to.").Of(&value::Type::Number),
              TIVRAK_ATTR(enabled).Computed("Whether log-stream reporting is on.").Copy(&L::Enabled),
              TIVRAK_ATTR(sampling_rate)
                  .Computed("The share of log data collected, from 1 to 100.")
                  .Copy(&L::SamplingRate))
};

// Here property_id is a number, while the configuration's own property_ids are strings; comparing
// the two takes a conversion, such as 42 to "42".
struct OriginModel {
  String hostname, origin_id;
  Int64 property_id;
  using O = api::Origin;
  TIVRAK_ROWS(
      OriginModel,
      TIVRAK_ATTR(hostname)
          .Computed("The hostname at which the origin server is reached.")
          .Copy(&O::Hostname),
      TIVRAK_ATTR(origin_id).Computed("The identifier of the origin in its property.").Copy(&O::OriginID),
      TIVRAK_ATTR(property_id)
          .Computed("The ID of the property that the origin belongs to.")
          .Copy(&O::PropertyID))
};

// Nested holds a single object that can be null, Objects a sequence. Populate makes a second pass
// over cdns and larkflows for their sets; vraq and origins need none, as their rows copy every
// field.
struct MultiCDNModel {
  Bool enable_soft_alerts;
  framework::Nested<VRAQModel> vraq;
  Objects<CDNModel> cdns;
  framework::Nested<LarkflowsModel> larkflows;
  Objects<OriginModel> origins;
  using S = api::MultiCDNSettings;
  TIVRAK_ROWS(
      MultiCDNModel,
      TIVRAK_ATTR(enable_soft_alerts)
          .Computed("Opt out of alerts on soft bandwidth limits.")
          .Copy(&S::EnableSoftAlerts),
      TIVRAK_ATTR(vraq).Computed("Diagnostic data beacons.").Copy(&S::VRAQ),
      TIVRAK_ATTR(cdns)
          .Computed("The CDNs that deliver the configuration's content, each with its access settings.")
          .AsSet()
          .Copy(&S::CDNs),
      TIVRAK_ATTR(larkflows).Computed("Log-stream reporting.").Copy(&S::Larkflows),
      TIVRAK_ATTR(origins)
          .Computed("The origin servers that the configuration's properties fetch content from.")
          .AsSet()
          .Copy(&S::Origins))
};

// Used twice: on its own for one configuration looked up by ID, and as the entry type of the
// configuration list. The resource has a model of the same name in the enclosing namespace, so
// including configuration.h here would make the name ambiguous in the factories below.
struct ConfigurationModel {
  // The ID has no Copy. For one configuration it is the user's input and stays as given; for a
  // list entry the read sets it after Populate.
  Int64 id, capacity_alerts_threshold;
  String comments, config_name, contract_id, last_activated_by, last_activated_date, last_updated_by,
      last_updated_date;
  framework::Set notification_emails, property_ids;
  Bool retain_idle_objects;
  // Has no Copy because the API's status is a type of its own, not a plain string; Populate
  // converts it with str().
  String status;
  Objects<LocationModel> locations;
  framework::Nested<MultiCDNModel> multi_cdn_settings;
  using C = api::Configuration;
  TIVRAK_ROWS(
      ConfigurationModel, TIVRAK_ATTR(id).Required("The configuration's ID on the platform."),
      TIVRAK_ATTR(capacity_alerts_threshold)
          .Computed(
              "The threshold, from 50 to 100, at which capacity alerts are sent; null when none is set.")
          .Copy(&C::CapacityAlertsThreshold),
      TIVRAK_ATTR(comments)
          .Computed("The free text that tells configurations apart or tracks their changes.")
          .Copy(&C::Comments),
      TIVRAK_ATTR(config_name)
          .Computed("The configuration's name, set when it is created.")
          .Copy(&C::ConfigName),
      TIVRAK_ATTR(contract_id)
          .Computed("The contract that holds the origin-cache wrapper entitlement, as the API gives it.")
          .Copy(&C::ContractID),
      TIVRAK_ATTR(last_activated_by).Computed("Who activated it last.").Copy(&C::LastActivatedBy),
      TIVRAK_ATTR(last_activated_date).Computed("When it was activated last.").Copy(&C::LastActivatedDate),
      TIVRAK_ATTR(last_updated_by).Computed("Who changed it last.").Copy(&C::LastUpdatedBy),
      TIVRAK_ATTR(last_updated_date).Computed("When it was changed last.").Copy(&C::LastUpdatedDate),
      TIVRAK_ATTR(notification_emails).Computed("Addresses that receive notifications."),
      TIVRAK_ATTR(property_ids).Computed("Delivery properties served by the configuration."),
      TIVRAK_ATTR(retain_idle_objects)
          .Computed("Keep idle objects beyond their maximum idle lifetime.")
          .Copy(&C::RetainIdleObjects),
      TIVRAK_ATTR(status).Computed("SAVED, IN_PROGRESS, ACTIVE, DELETE_IN_PROGRESS or FAILED."),
      TIVRAK_ATTR(locations).Computed("Locations with their capacity.").AsSet().Copy(&C::Locations),
      TIVRAK_ATTR(multi_cdn_settings)
          .Computed("Multi-CDN settings; empty when the configuration has none.")
          .Copy(&C::MultiCDNSettings))
};

// The copies the rows cannot make: the sets, and what they hold inside the multi-CDN settings.
Status Populate(Op& op, const api::Configuration& c, ConfigurationModel& m) {
  // Must run first: it creates the nested cdns and larkflows models that the later steps write
  // into.
  typed::FromAPI(c, m);
  m.status = String::Known(c.Status.str());
  TIVRAK_RETURN_IF_ERROR(SetOf(op, Strings(c.PropertyIDs), m.property_ids));
  TIVRAK_RETURN_IF_ERROR(SetOf(op, Strings(c.NotificationEmails), m.notification_emails));
  // Both sides are checked because both are dereferenced below: the answer's settings and the
  // model that FromAPI made of them. Without settings the model is complete at this point.
  if (!c.MultiCDNSettings || !m.multi_cdn_settings.IsKnown()) return Ok();
  const api::MultiCDNSettings& s = *c.MultiCDNSettings;
  std::vector<CDNModel>& cdns = *m.multi_cdn_settings->cdns;
  // FromAPI copies the CDNs in the API's order, so index i means the same CDN on both sides:
  // cdns[1] gets the addresses of s.CDNs[1]. The double bound keeps the loop inside the shorter
  // list.
  for (size_t i = 0; i < cdns.size() && i < s.CDNs.size(); ++i) {
    TIVRAK_RETURN_IF_ERROR(SetOf(op, Strings(s.CDNs[i].IPACLCIDRs), cdns[i].ip_acl_cidrs));
  }
  // Larkflows can be missing even when other multi-CDN settings are present, so it has its own
  // check before it is dereferenced.
  if (s.Larkflows && m.multi_cdn_settings->larkflows.IsKnown()) {
    // The IDs are numbers, so SetOf, which builds sets of strings, does not fit here.
    const std::vector<int64_t> ids(s.Larkflows->LarkflowIDs.begin(), s.Larkflows->LarkflowIDs.end());
    TIVRAK_RETURN_IF_ERROR(
        op.Append(framework::SetValueFrom(value::Type::Number(), ids, &m.multi_cdn_settings->larkflows->larkflow_ids)));
  }
  return Ok();
}

// The configuration list: each entry has the one configuration's attributes, all read-only.
std::vector<framework::Attribute> EntryAttributes() { return typed::ReadOnlyAttributes<ConfigurationModel>(); }

// The row takes its attributes from EntryAttributes, which turns the required id into a read-only
// one. It has no Copy, because FromAPI alone would leave out what Populate adds to each entry.
struct ConfigurationsModel {
  Objects<ConfigurationModel> configurations;
  TIVRAK_ROWS(ConfigurationsModel,
              TIVRAK_ATTR(configurations).Computed("Every configuration.").Inner(EntryAttributes))
};

// ---- capacities ----

struct LocationCapacityModel {
  // A location that is entitled under two contracts appears as two entries with the same
  // location_id, so location and contract together identify an entry.
  Int64 location_id;
  String location_name, contract_id, type;
  // Each amount has its own unit, so compare or add the values only after a look at unit: 1 TB and
  // 500 GB hold the values 1 and 500.
  framework::Nested<CapacityModel> approved, assigned, unassigned;
  using L = api::LocationCapacity;
  TIVRAK_ROWS(
      LocationCapacityModel,
      TIVRAK_ATTR(location_id).Computed("The numeric ID of the location.").Copy(&L::LocationID),
      TIVRAK_ATTR(location_name)
          .Computed("The location's name, as tivrak_parvex_location matches it.")
          .Copy(&L::LocationName),
      TIVRAK_ATTR(contract_id).Computed("Contract with the entitlement.").Copy(&L::ContractID),
      TIVRAK_ATTR(type).Computed("The type of property the capacity relates to.").Copy(&L::Type),
      TIVRAK_ATTR(approved).Computed("Capacity allocated to the location.").Copy(&L::ApprovedCapacity),
      TIVRAK_ATTR(assigned)
          .Computed("Capacity already assigned to configurations.")
          .Copy(&L::AssignedCapacity),
      TIVRAK_ATTR(unassigned).Computed("Capacity that can still be assigned.").Copy(&L::UnassignedCapacity))
};

struct CapacitiesModel {
  // Input without a Copy, so FromAPI fills capacities and leaves this list as the user wrote it.
  framework::List contract_ids;
  Objects<LocationCapacityModel> capacities;
  TIVRAK_ROWS(CapacitiesModel, TIVRAK_ATTR(contract_ids).Optional("Contracts to report; all when absent."),
              TIVRAK_ATTR(capacities).Computed("One entry per location and contract.").Copy(
                  &api::ListCapacitiesResponse::Capacities))
};

// ---- locations ----

framework::Attribute TrafficTypes(framework::Attribute a) {
  // The read compares the traffic type exactly, so a misspelled one would just find nothing; the
  // validator reports it before the platform is called.
  return std::move(a).Validators({framework::StringOneOf({"LIVE", "LIVE_VOD", "WEB_STANDARD_TLS", "WEB_ENHANCED_TLS"})});
}

// No row has a Copy: the read searches the full location list and sets the two computed fields
// from the traffic type it finds.
struct OneLocationModel {
  String location_name, traffic_type;
  Int64 traffic_type_id;
  // A string that holds a map name, in contrast to LocationEntryModel, whose location_id is the
  // location's number.
  String location_id;
  TIVRAK_ROWS(OneLocationModel, TIVRAK_ATTR(location_name).Required("Name of the location, matched exactly."),
              TIVRAK_ATTR(traffic_type)
                  .Required("Traffic type, matched exactly: LIVE (low-latency media such as live streaming), "
                            "LIVE_VOD (redundant media such as video on demand), WEB_STANDARD_TLS or "
                            "WEB_ENHANCED_TLS (web content over standard or enhanced TLS).")
                  .With(TrafficTypes),
              TIVRAK_ATTR(traffic_type_id).Computed("The value a configuration's location takes as traffic_type_id."),
              TIVRAK_ATTR(location_id).Computed("The map name of the matching traffic type."))
};

// location_id is copied from MapName, the same member that tivrak_parvex_location returns under
// that name, so both give the same text for one traffic type.
struct TrafficTypeModel {
  Int64 traffic_type_id;
  String traffic_type, location_id;
  using T = api::TrafficTypeItem;
  TIVRAK_ROWS(TrafficTypeModel,
              TIVRAK_ATTR(traffic_type_id)
                  .Computed("The location-and-traffic-type combination.")
                  .Copy(&T::TrafficTypeID),
              TIVRAK_ATTR(traffic_type)
                  .Computed("The traffic type: LIVE, LIVE_VOD, WEB_STANDARD_TLS or WEB_ENHANCED_TLS.")
                  .Copy(&T::TrafficType),
              TIVRAK_ATTR(location_id).Computed("The failover map name.").Copy(&T::MapName))
};

// A configuration's location takes the traffic_type_id found inside traffic_types, not
// location_id, which only numbers the location itself.
struct LocationEntryModel {
  Int64 location_id;
  String location_name, multi_cdn_location_id;
  Objects<TrafficTypeModel> traffic_types;
  using L = api::Location;
  TIVRAK_ROWS(
      LocationEntryModel,
      TIVRAK_ATTR(location_id).Computed("The numeric ID of the location.").Copy(&L::LocationID),
      TIVRAK_ATTR(location_name)
          .Computed("The location's name, as tivrak_parvex_location matches it.")
          .Copy(&L::LocationName),
      TIVRAK_ATTR(multi_cdn_location_id)
          .Computed("The location's ID in the multi-CDN service, as text.")
          .Copy(&L::MultiCDNLocationID),
      TIVRAK_ATTR(traffic_types)
          .Computed("The traffic types offered at the location, each with the ID a configuration takes.")
          .Copy(&L::TrafficTypes))
};

// Its single row mirrors the response, so one FromAPI call fills the whole tree, traffic types
// included.
struct LocationsModel {
  Objects<LocationEntryModel> locations;
  TIVRAK_ROWS(LocationsModel,
              TIVRAK_ATTR(locations).Computed("Every location.").Copy(&api::ListLocationResponse::Locations))
};

// ---- properties ----

struct PropertyModel {
  // A number, whereas the configuration resource takes property_ids as strings: 42 goes there as
  // "42" or "prp_42".
  Int64 property_id;
  String type, property_name, contract_id;
  Int64 group_id;
  using P = api::Property;
  TIVRAK_ROWS(
      PropertyModel,
      TIVRAK_ATTR(property_id)
          .Computed("The numeric ID of the delivery property, without the prp_ prefix.")
          .Copy(&P::PropertyID),
      TIVRAK_ATTR(type).Computed("MEDIA (live or video on demand) or WEB (website or app).").Copy(&P::Type),
      TIVRAK_ATTR(property_name)
          .Computed("The name the delivery property was created with.")
          .Copy(&P::PropertyName),
      TIVRAK_ATTR(contract_id)
          .Computed("The ID of the contract that the property belongs to.")
          .Copy(&P::ContractID),
      TIVRAK_ATTR(group_id)
          .Computed("The numeric ID of the group that the property belongs to.")
          .Copy(&P::GroupID))
};

// contract_ids and unused are filters that go into the request and stay as the user wrote them,
// having no Copy; properties is what the answer fills.
struct PropertiesModel {
  framework::List contract_ids;
  Bool unused;
  Objects<PropertyModel> properties;
  TIVRAK_ROWS(PropertiesModel,
              TIVRAK_ATTR(contract_ids).Optional("Contracts whose properties are listed; all when absent."),
              TIVRAK_ATTR(unused).Optional("List only properties no configuration uses."),
              TIVRAK_ATTR(properties)
                  .Computed("The properties that can be put into a configuration, in the API's order.")
                  .Copy(&api::ListPropertiesResponse::Properties))
};

// Turns the optional filter into request values, spelled as the user wrote them; trimming a prefix
// is left to the caller. An element that cannot be converted ends the read with an error.
Result<std::vector<std::string>> ContractIDs(Op& op, const framework::List& l) {
  std::vector<std::string> ids;
  // An absent filter gives an empty list and no error, which stands for all contracts in the
  // request.
  if (l.IsNull() || l.IsUnknown()) return ids;
  TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(l, &ids)));
  return ids;
}

}  // namespace

framework::DataSourceFactory NewConfigurationDataSource() {
  return typed::NewDataSource<ConfigurationModel>(
      {.type_name = "tivrak_parvex_configuration",
       .name = "Parvex Configuration",
       .schema = [] { return typed::SchemaOf<ConfigurationModel>("Reads one origin-cache wrapper configuration."); },
       .nothing_matches = typed::NothingMatches::Error(),
       .read = [](Op& op, ConfigurationModel& m) -> Status {
         Debug(op, "Parvex Configuration DataSource Read");
         auto got = op.Client(api::Client)->GetConfiguration(op.ctx, {m.id.ValueInt64()});
         // A configuration that does not exist is an error here, like other failures; the
         // resource's Read, by contrast, lets it drop out of the state.
         if (!got.ok()) return op.AddError("Reading Parvex Configuration", got.error().Message());
         return Populate(op, *got, m);
       }});
}

framework::DataSourceFactory NewConfigurationsDataSource() {
  return typed::NewDataSource<ConfigurationsModel>(
      {.type_name = "tivrak_parvex_configurations",
       .name = "Parvex Configurations",
       .schema = [] { return typed::SchemaOf<ConfigurationsModel>("Lists the origin-cache wrapper configurations."); },
       .nothing_matches = typed::NothingMatches::Empty("configurations"),
       .read = [](Op& op, ConfigurationsModel& m) -> Status {
         Debug(op, "Parvex Configurations DataSource Read");
         auto got = op.Client(api::Client)->ListConfigurations(op.ctx);
         if (!got.ok()) return op.AddError("Reading Parvex Configurations", got.error().Message());
         // Makes the list known before the loop, so that an answer without configurations gives an
         // empty list and not null.
         auto& entries = m.configurations.emplace();
         for (const api::Configuration& c : got->Configurations) {
           // The reference is good until the next emplace_back, which may move the entries; it is
           // used within this pass alone.
           ConfigurationModel& e = entries.emplace_back();
           TIVRAK_RETURN_IF_ERROR(Populate(op, c, e));
           // Needed since Populate does not set the ID: without it a list entry would not say
           // which configuration it describes.
           e.id = Int64::Known(c.ConfigID);
         }
         return Ok();
       }});
}

framework::DataSourceFactory NewCapacitiesDataSource() {
  return typed::NewDataSource<CapacitiesModel>(
      {.type_name = "tivrak_parvex_capacities",
       .name = "Parvex Capacities",
       .schema = [] { return typed::SchemaOf<CapacitiesModel>("Capacity of each location per contract."); },
       .nothing_matches = typed::NothingMatches::Empty("capacities"),
       .read = [](Op& op, CapacitiesModel& m) -> Status {
         Debug(op, "Parvex Capacities DataSource Read");
         TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> ids, ContractIDs(op, m.contract_ids));
         api::ListCapacitiesRequest req;
         // The request takes contract IDs without the prefix: "ctr_7" is sent as "7", and "7"
         // stays as it is. The literal equals kContractPrefix in configuration.h and has to change
         // along with it.
         for (const std::string& id : ids) req.ContractIDs.push_back(std::string(common::str::TrimPrefix(id, "ctr_")));
         auto got = op.Client(api::Client)->ListCapacities(op.ctx, std::move(req));
         if (!got.ok()) return op.AddError("Reading Parvex Capacities Failed", got.error().Message());
         typed::FromAPI(*got, m);
         return Ok();
       }});
}

// Lists all locations and picks the match here, on the exact name first and then on the exact
// traffic type.
framework::DataSourceFactory NewLocationDataSource() {
  return typed::NewDataSource<OneLocationModel>(
      {.type_name = "tivrak_parvex_location",
       .name = "Parvex Location",
       .schema = [] { return typed::SchemaOf<OneLocationModel>("Finds one location's traffic type."); },
       .nothing_matches = typed::NothingMatches::Error(),
       .read = [](Op& op, OneLocationModel& m) -> Status {
         Debug(op, "Parvex Location DataSource Read");
         auto got = op.Client(api::Client)->ListLocations(op.ctx);
         if (!got.ok()) return op.AddError(fmt::format("reading {}", "parvex location"), got.error().Message());
         for (const api::Location& l : got->Locations) {
           // A location of that name without the wanted traffic type does not end the search; the
           // loop goes on, and the first full match wins.
           if (l.LocationName != m.location_name.ValueString()) continue;
           for (const api::TrafficTypeItem& t : l.TrafficTypes) {
             if (t.TrafficType != m.traffic_type.ValueString()) continue;
             m.traffic_type_id = Int64::Known(t.TrafficTypeID);
             m.location_id = String::Known(t.MapName);
             return Ok();
           }
         }
         // Reached for an unknown name and for a known name that lacks the traffic type; the
         // message covers both.
         return op.AddError("No matching location", "no location with given location name and traffic type");
       }});
}

// Makes the same ListLocations call as tivrak_parvex_location but stores the whole answer, and an
// empty one is accepted where the single lookup fails.
framework::DataSourceFactory NewLocationsDataSource() {
  return typed::NewDataSource<LocationsModel>(
      {.type_name = "tivrak_parvex_locations",
       .name = "Parvex Locations",
       .schema = [] { return typed::SchemaOf<LocationsModel>("Lists the locations with their traffic types."); },
       .nothing_matches = typed::NothingMatches::Empty("locations"),
       .read = [](Op& op, LocationsModel& m) -> Status {
         Debug(op, "Parvex Locations DataSource Read");
         auto got = op.Client(api::Client)->ListLocations(op.ctx);
         if (!got.ok()) return op.AddError("reading Parvex Locations", got.error().Message());
         typed::FromAPI(*got, m);
         return Ok();
       }});
}

// Both filters work on the platform's side: they go into the request, and the answer is stored as
// it comes.
framework::DataSourceFactory NewPropertiesDataSource() {
  return typed::NewDataSource<PropertiesModel>(
      {.type_name = "tivrak_parvex_properties",
       .name = "Parvex Properties",
       .schema = [] { return typed::SchemaOf<PropertiesModel>("Lists the properties a configuration can serve."); },
       .nothing_matches = typed::NothingMatches::Empty("properties"),
       .read = [](Op& op, PropertiesModel& m) -> Status {
         Debug(op, "Parvex Properties DataSource Read");
         TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> ids, ContractIDs(op, m.contract_ids));
         api::ListPropertiesRequest req;
         // Null and false both ask for all properties; the known check comes first so that
         // ValueBool is read from a real value.
         req.Unused = m.unused.IsKnown() && m.unused.ValueBool();
         req.ContractIDs = std::move(ids);
         auto got = op.Client(api::Client)->ListProperties(op.ctx, std::move(req));
         if (!got.ok()) return op.AddError("Reading Parvex Properties", got.error().Message());
         typed::FromAPI(*got, m);
         return Ok();
       }});
}

}  // namespace tivrak::provider::products::parvex
