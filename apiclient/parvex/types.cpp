#include "apiclient/parvex/types.h"

#include <fmt/format.h>

#include "apiclient/frame/stated.h"
#include "base/validate.h"

namespace tivrak::apiclient::parvex {

TIVRAK_JSON_DESCRIBE(Capacity, .Fields(TIVRAK_JSON_MEMBERS(Value, Unit)))
TIVRAK_JSON_DESCRIBE(ConfigLocationReq, .Fields(TIVRAK_JSON_MEMBERS(Comments, TrafficTypeID, Capacity)))
TIVRAK_JSON_DESCRIBE(ConfigLocationResp,
                     .Fields(TIVRAK_JSON_MEMBERS(Comments, TrafficTypeID, Capacity, MapName)))
TIVRAK_JSON_DESCRIBE(VRAQ, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ConditionalSamplingFrequency))
                               .Fields(TIVRAK_JSON_MEMBERS(Enabled))
                               .Fields(json::kOmitEmpty,
                                       TIVRAK_JSON_MEMBERS(ForwardType, RequestType, SamplingFrequency)))
TIVRAK_JSON_DESCRIBE(CDNAuthKey,
                     .Fields(TIVRAK_JSON_MEMBERS(AuthKeyName))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ExpiryDate, HeaderName, Secret)))
TIVRAK_JSON_DESCRIBE(CDN, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CDNAuthKeys))
                              .Fields(TIVRAK_JSON_MEMBERS(CDNCode, Enabled))
                              .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(HTTPSOnly))
                              .Field("ipAclCidrs", &CDN::IPACLCIDRs, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(Larkflows, .Field("larkflowIds", &Larkflows::LarkflowIDs, json::kOmitEmpty)
                                    .Fields(TIVRAK_JSON_MEMBERS(Enabled))
                                    .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(SamplingRate)))
TIVRAK_JSON_DESCRIBE(Origin, .Fields(TIVRAK_JSON_MEMBERS(Hostname, OriginID, PropertyID)))
TIVRAK_JSON_DESCRIBE(MultiCDNSettings, .Fields(TIVRAK_JSON_MEMBERS(VRAQ))
                                           .Field("cdns", &MultiCDNSettings::CDNs)
                                           .Fields(TIVRAK_JSON_MEMBERS(Larkflows))
                                           .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(EnableSoftAlerts))
                                           .Fields(TIVRAK_JSON_MEMBERS(Origins)))
TIVRAK_JSON_DESCRIBE(Configuration,
                     .Fields(TIVRAK_JSON_MEMBERS(CapacityAlertsThreshold, Comments, ContractID, ConfigID,
                                                 Locations))
                         .Field("multiCdnSettings", &Configuration::MultiCDNSettings)
                         .Fields(TIVRAK_JSON_MEMBERS(Status, ConfigName, LastUpdatedBy, LastUpdatedDate,
                                                     LastActivatedBy, LastActivatedDate, NotificationEmails))
                         .Field("propertyIds", &Configuration::PropertyIDs)
                         .Fields(TIVRAK_JSON_MEMBERS(RetainIdleObjects)))
TIVRAK_JSON_DESCRIBE(CreateConfigurationRequestBody,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CapacityAlertsThreshold))
                         .Fields(TIVRAK_JSON_MEMBERS(Comments, ContractID, Locations))
                         .Field("multiCdnSettings", &CreateConfigurationRequestBody::MultiCDNSettings,
                                json::kOmitEmpty)
                         .Fields(TIVRAK_JSON_MEMBERS(ConfigName))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(NotificationEmails))
                         .Field("propertyIds", &CreateConfigurationRequestBody::PropertyIDs)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(RetainIdleObjects)))
TIVRAK_JSON_DESCRIBE(UpdateConfigurationRequestBody,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CapacityAlertsThreshold))
                         .Fields(TIVRAK_JSON_MEMBERS(Comments, Locations))
                         .Field("multiCdnSettings", &UpdateConfigurationRequestBody::MultiCDNSettings,
                                json::kOmitEmpty)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(NotificationEmails))
                         .Field("propertyIds", &UpdateConfigurationRequestBody::PropertyIDs)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(RetainIdleObjects)))
TIVRAK_JSON_DESCRIBE(ActivateConfigurationRequest,
    .Field("configurationIds", &ActivateConfigurationRequest::ConfigurationIDs))
TIVRAK_JSON_DESCRIBE(ListConfigurationsResponse, .Fields(TIVRAK_JSON_MEMBERS(Configurations)))
TIVRAK_JSON_DESCRIBE(LocationCapacity,
                     .Fields(TIVRAK_JSON_MEMBERS(LocationID, LocationName, ContractID, Type, ApprovedCapacity,
                                                 AssignedCapacity, UnassignedCapacity)))
TIVRAK_JSON_DESCRIBE(ListCapacitiesResponse, .Fields(TIVRAK_JSON_MEMBERS(Capacities)))
TIVRAK_JSON_DESCRIBE(TrafficTypeItem, .Fields(TIVRAK_JSON_MEMBERS(TrafficTypeID, TrafficType, MapName)))
TIVRAK_JSON_DESCRIBE(Location, .Fields(TIVRAK_JSON_MEMBERS(LocationID, LocationName))
                                   .Field("multiCdnLocationId", &Location::MultiCDNLocationID)
                                   .Fields(TIVRAK_JSON_MEMBERS(TrafficTypes)))
TIVRAK_JSON_DESCRIBE(ListLocationResponse, .Fields(TIVRAK_JSON_MEMBERS(Locations)))
TIVRAK_JSON_DESCRIBE(MultiCDNAuthKey, .Fields(TIVRAK_JSON_MEMBERS(AuthKeyName, ExpiryDate, HeaderName)))
TIVRAK_JSON_DESCRIBE(ListAuthKeysResponse, .Fields(TIVRAK_JSON_MEMBERS(CDNAuthKeys)))
TIVRAK_JSON_DESCRIBE(CDNProvider, .Fields(TIVRAK_JSON_MEMBERS(CDNCode, CDNName)))
TIVRAK_JSON_DESCRIBE(ListCDNProvidersResponse, .Fields(TIVRAK_JSON_MEMBERS(CDNProviders)))
TIVRAK_JSON_DESCRIBE(Property,
                     .Fields(TIVRAK_JSON_MEMBERS(GroupID, ContractID, PropertyID, PropertyName, Type)))
TIVRAK_JSON_DESCRIBE(ListPropertiesResponse, .Fields(TIVRAK_JSON_MEMBERS(Properties)))
TIVRAK_JSON_DESCRIBE(Behavior, .Fields(TIVRAK_JSON_MEMBERS(Hostname, OriginType)))
TIVRAK_JSON_DESCRIBE(Child, .Fields(TIVRAK_JSON_MEMBERS(Name, Behaviors)))
TIVRAK_JSON_DESCRIBE(ListOriginsResponse, .Fields(TIVRAK_JSON_MEMBERS(Children, Default)))

// ---- validation ----
//
// Nested records give their failing fields for the parent to nest; request records render the
// whole collection.

namespace v = tivrak::validation;

namespace {

// "value '<v>' is invalid. Must be one of: 'A', 'B'": the listed texts joined by commas.
v::Rule OneOfListed(std::vector<v::Choice> choices) {
  std::string listed;
  for (const v::Choice& c : choices) listed += (listed.empty() ? "'" : ", '") + c.text + "'";
  return v::OneOf(std::move(choices)).Error("value '{{.value}}' is invalid. Must be one of: " + listed);
}

// An upper bound whose message shows the value.
v::Rule Between(int64_t low, int64_t high) {
  return frame::Stated(v::Max(high), [low, high](const v::Value& n) -> Status {
    if (n.i > high)
      return Error::New(fmt::format("value '{}' is invalid. Must be between {} and {}", n.i, low, high));
    return Ok();
  });
}

v::Errors BodyErrors(const std::string& comments, const json::List<ConfigLocationReq>& locations,
                     const json::List<std::string>& property_ids, const std::optional<MultiCDNSettings>& multi,
                     const std::optional<int64_t>& threshold) {
  return v::Errors{
      {"Comments", v::Validate(comments, v::Required())},
      {"Locations", v::Validate(locations, v::Required())},
      {"PropertyIDs", v::Validate(property_ids, v::Required())},
      {"MultiCDNSettings", v::Validate(multi)},
      {"CapacityAlertsThreshold", v::Validate(threshold, v::Min(50), Between(50, 100))},
  };
}

Status ValidateCDNs(const json::List<CDN>& cdns) {
  if (cdns.IsNull()) return Error::New("cannot be blank");
  bool enabled = false;
  for (const CDN& c : cdns) {
    if (c.CDNAuthKeys.IsNull() && c.IPACLCIDRs.IsNull()) {
      return Error::New(
          "at least one authentication method is required for CDN. Either IP ACL or header authentication must be "
          "enabled");
    }
    enabled = enabled || c.Enabled;
  }
  if (!enabled) return Error::New("at least one of CDNs must be enabled");
  return Ok();
}

}  // namespace

Status Capacity::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Unit, v::Required(), OneOfListed({"GB", "TB"})),
                   TIVRAK_VALIDATE(Value, v::Required(), v::Min(1), v::Max(int64_t{10000000000}))}
      .Filter();
}
Status ConfigLocationReq::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Comments, v::Required()), TIVRAK_VALIDATE(Capacity),
                   TIVRAK_VALIDATE(TrafficTypeID, v::Required())}
      .Filter();
}
Status VRAQ::Validate() const {
  const auto when = [this] { return v::When(Enabled, {v::Required()}); };
  return v::Errors{
      TIVRAK_VALIDATE(ConditionalSamplingFrequency, when(), OneOfListed({"ZERO", "ONE_TENTH"})),
      TIVRAK_VALIDATE(ForwardType, when(), OneOfListed({"ORIGIN_ONLY", "MIDGRESS_ONLY", "ORIGIN_AND_MIDGRESS"})),
      TIVRAK_VALIDATE(RequestType, when(), OneOfListed({"EDGE_ONLY", "EDGE_AND_MIDGRESS"})),
      TIVRAK_VALIDATE(SamplingFrequency, when(), OneOfListed({"ZERO", "ONE_TENTH"})),
  }
      .Filter();
}
Status CDNAuthKey::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(AuthKeyName, v::Required()), TIVRAK_VALIDATE(Secret, v::Length(24, 24))}.Filter();
}
Status CDN::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(CDNAuthKeys), TIVRAK_VALIDATE(CDNCode, v::Required())}.Filter();
}
Status Larkflows::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(SamplingRate, v::Min(1), Between(1, 100))}.Filter();
}
Status Origin::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(PropertyID, v::Required()), TIVRAK_VALIDATE(Hostname, v::Required()),
                   TIVRAK_VALIDATE(OriginID, v::Required())}
      .Filter();
}
Status MultiCDNSettings::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(VRAQ, v::Required()),
      {"CDNs", ValidateCDNs(CDNs).ok() ? v::Validate(CDNs) : ValidateCDNs(CDNs)},
      TIVRAK_VALIDATE(Larkflows, v::Required()),
      TIVRAK_VALIDATE(Origins, v::Required()),
  }
      .Filter();
}
Status CreateConfigurationRequestBody::Validate() const {
  v::Errors e = BodyErrors(Comments, Locations, PropertyIDs, MultiCDNSettings, CapacityAlertsThreshold);
  e.Set("ConfigName", v::Validate(ConfigName, v::Required()));
  e.Set("ContractID", v::Validate(ContractID, v::Required()));
  return e.Filter();
}
Status UpdateConfigurationRequestBody::Validate() const {
  return BodyErrors(Comments, Locations, PropertyIDs, MultiCDNSettings, CapacityAlertsThreshold).Filter();
}

Status GetConfigurationRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ConfigID, v::Required())});
}
Status ActivateConfigurationRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ConfigurationIDs, v::Required())});
}
Status CreateConfigurationRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(Body)});
}
Status UpdateConfigurationRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ConfigID, v::Required()), TIVRAK_VALIDATE(Body)});
}
Status ListAuthKeysRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(ContractID, v::Required()), TIVRAK_VALIDATE(CDNCode, v::Required())});
}
Status ListOriginsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PropertyID, v::Required()),
                                            TIVRAK_VALIDATE(ContractID, v::Required()),
                                            TIVRAK_VALIDATE(GroupID, v::Required())});
}

}  // namespace tivrak::apiclient::parvex
