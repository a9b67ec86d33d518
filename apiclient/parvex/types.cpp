#include "apiclient/parvex/types.h"

#include <fmt/format.h>

#include "base/validate.h"

namespace tivrak::apiclient::parvex {

TIVRAK_JSON_DESCRIBE(Capacity,
    .Field("value", &Capacity::Value)
    .Field("unit", &Capacity::Unit))
TIVRAK_JSON_DESCRIBE(ConfigLocationReq,
    .Field("comments", &ConfigLocationReq::Comments)
    .Field("trafficTypeId", &ConfigLocationReq::TrafficTypeID)
    .Field("capacity", &ConfigLocationReq::Capacity))
TIVRAK_JSON_DESCRIBE(ConfigLocationResp,
    .Field("comments", &ConfigLocationResp::Comments)
    .Field("trafficTypeId", &ConfigLocationResp::TrafficTypeID)
    .Field("capacity", &ConfigLocationResp::Capacity)
    .Field("mapName", &ConfigLocationResp::MapName))
TIVRAK_JSON_DESCRIBE(VRAQ,
    .Field("conditionalSamplingFrequency", &VRAQ::ConditionalSamplingFrequency, json::kOmitEmpty)
    .Field("enabled", &VRAQ::Enabled)
    .Field("forwardType", &VRAQ::ForwardType, json::kOmitEmpty)
    .Field("requestType", &VRAQ::RequestType, json::kOmitEmpty)
    .Field("samplingFrequency", &VRAQ::SamplingFrequency, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CDNAuthKey,
    .Field("authKeyName", &CDNAuthKey::AuthKeyName)
    .Field("expiryDate", &CDNAuthKey::ExpiryDate, json::kOmitEmpty)
    .Field("headerName", &CDNAuthKey::HeaderName, json::kOmitEmpty)
    .Field("secret", &CDNAuthKey::Secret, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CDN,
    .Field("cdnAuthKeys", &CDN::CDNAuthKeys, json::kOmitEmpty)
    .Field("cdnCode", &CDN::CDNCode)
    .Field("enabled", &CDN::Enabled)
    .Field("httpsOnly", &CDN::HTTPSOnly, json::kOmitEmpty)
    .Field("ipAclCidrs", &CDN::IPACLCIDRs, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(Larkflows,
    .Field("larkflowIds", &Larkflows::LarkflowIDs, json::kOmitEmpty)
    .Field("enabled", &Larkflows::Enabled)
    .Field("samplingRate", &Larkflows::SamplingRate, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(Origin,
    .Field("hostname", &Origin::Hostname)
    .Field("originId", &Origin::OriginID)
    .Field("propertyId", &Origin::PropertyID))
TIVRAK_JSON_DESCRIBE(MultiCDNSettings,
    .Field("vraq", &MultiCDNSettings::VRAQ)
    .Field("cdns", &MultiCDNSettings::CDNs)
    .Field("larkflows", &MultiCDNSettings::Larkflows)
    .Field("enableSoftAlerts", &MultiCDNSettings::EnableSoftAlerts, json::kOmitEmpty)
    .Field("origins", &MultiCDNSettings::Origins))
TIVRAK_JSON_DESCRIBE(Configuration,
    .Field("capacityAlertsThreshold", &Configuration::CapacityAlertsThreshold)
    .Field("comments", &Configuration::Comments)
    .Field("contractId", &Configuration::ContractID)
    .Field("configId", &Configuration::ConfigID)
    .Field("locations", &Configuration::Locations)
    .Field("multiCdnSettings", &Configuration::MultiCDNSettings)
    .Field("status", &Configuration::Status)
    .Field("configName", &Configuration::ConfigName)
    .Field("lastUpdatedBy", &Configuration::LastUpdatedBy)
    .Field("lastUpdatedDate", &Configuration::LastUpdatedDate)
    .Field("lastActivatedBy", &Configuration::LastActivatedBy)
    .Field("lastActivatedDate", &Configuration::LastActivatedDate)
    .Field("notificationEmails", &Configuration::NotificationEmails)
    .Field("propertyIds", &Configuration::PropertyIDs)
    .Field("retainIdleObjects", &Configuration::RetainIdleObjects))
TIVRAK_JSON_DESCRIBE(CreateConfigurationRequestBody,
    .Field("capacityAlertsThreshold", &CreateConfigurationRequestBody::CapacityAlertsThreshold, json::kOmitEmpty)
    .Field("comments", &CreateConfigurationRequestBody::Comments)
    .Field("contractId", &CreateConfigurationRequestBody::ContractID)
    .Field("locations", &CreateConfigurationRequestBody::Locations)
    .Field("multiCdnSettings", &CreateConfigurationRequestBody::MultiCDNSettings, json::kOmitEmpty)
    .Field("configName", &CreateConfigurationRequestBody::ConfigName)
    .Field("notificationEmails", &CreateConfigurationRequestBody::NotificationEmails, json::kOmitEmpty)
    .Field("propertyIds", &CreateConfigurationRequestBody::PropertyIDs)
    .Field("retainIdleObjects", &CreateConfigurationRequestBody::RetainIdleObjects, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(UpdateConfigurationRequestBody,
    .Field("capacityAlertsThreshold", &UpdateConfigurationRequestBody::CapacityAlertsThreshold, json::kOmitEmpty)
    .Field("comments", &UpdateConfigurationRequestBody::Comments)
    .Field("locations", &UpdateConfigurationRequestBody::Locations)
    .Field("multiCdnSettings", &UpdateConfigurationRequestBody::MultiCDNSettings, json::kOmitEmpty)
    .Field("notificationEmails", &UpdateConfigurationRequestBody::NotificationEmails, json::kOmitEmpty)
    .Field("propertyIds", &UpdateConfigurationRequestBody::PropertyIDs)
    .Field("retainIdleObjects", &UpdateConfigurationRequestBody::RetainIdleObjects, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ActivateConfigurationRequest,
    .Field("configurationIds", &ActivateConfigurationRequest::ConfigurationIDs))
TIVRAK_JSON_DESCRIBE(ListConfigurationsResponse,
    .Field("configurations", &ListConfigurationsResponse::Configurations))
TIVRAK_JSON_DESCRIBE(LocationCapacity,
    .Field("locationId", &LocationCapacity::LocationID)
    .Field("locationName", &LocationCapacity::LocationName)
    .Field("contractId", &LocationCapacity::ContractID)
    .Field("type", &LocationCapacity::Type)
    .Field("approvedCapacity", &LocationCapacity::ApprovedCapacity)
    .Field("assignedCapacity", &LocationCapacity::AssignedCapacity)
    .Field("unassignedCapacity", &LocationCapacity::UnassignedCapacity))
TIVRAK_JSON_DESCRIBE(ListCapacitiesResponse, .Field("capacities", &ListCapacitiesResponse::Capacities))
TIVRAK_JSON_DESCRIBE(TrafficTypeItem,
    .Field("trafficTypeId", &TrafficTypeItem::TrafficTypeID)
    .Field("trafficType", &TrafficTypeItem::TrafficType)
    .Field("mapName", &TrafficTypeItem::MapName))
TIVRAK_JSON_DESCRIBE(Location,
    .Field("locationId", &Location::LocationID)
    .Field("locationName", &Location::LocationName)
    .Field("multiCdnLocationId", &Location::MultiCDNLocationID)
    .Field("trafficTypes", &Location::TrafficTypes))
TIVRAK_JSON_DESCRIBE(ListLocationResponse, .Field("locations", &ListLocationResponse::Locations))
TIVRAK_JSON_DESCRIBE(MultiCDNAuthKey,
    .Field("authKeyName", &MultiCDNAuthKey::AuthKeyName)
    .Field("expiryDate", &MultiCDNAuthKey::ExpiryDate)
    .Field("headerName", &MultiCDNAuthKey::HeaderName))
TIVRAK_JSON_DESCRIBE(ListAuthKeysResponse, .Field("cdnAuthKeys", &ListAuthKeysResponse::CDNAuthKeys))
TIVRAK_JSON_DESCRIBE(CDNProvider,
    .Field("cdnCode", &CDNProvider::CDNCode)
    .Field("cdnName", &CDNProvider::CDNName))
TIVRAK_JSON_DESCRIBE(ListCDNProvidersResponse, .Field("cdnProviders", &ListCDNProvidersResponse::CDNProviders))
TIVRAK_JSON_DESCRIBE(Property,
    .Field("groupId", &Property::GroupID)
    .Field("contractId", &Property::ContractID)
    .Field("propertyId", &Property::PropertyID)
    .Field("propertyName", &Property::PropertyName)
    .Field("type", &Property::Type))
TIVRAK_JSON_DESCRIBE(ListPropertiesResponse, .Field("properties", &ListPropertiesResponse::Properties))
TIVRAK_JSON_DESCRIBE(Behavior,
    .Field("hostname", &Behavior::Hostname)
    .Field("originType", &Behavior::OriginType))
TIVRAK_JSON_DESCRIBE(Child,
    .Field("name", &Child::Name)
    .Field("behaviors", &Child::Behaviors))
TIVRAK_JSON_DESCRIBE(ListOriginsResponse,
    .Field("children", &ListOriginsResponse::Children)
    .Field("default", &ListOriginsResponse::Default))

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
v::Rule Between(const std::optional<int64_t>& n, int64_t low, int64_t high) {
  return v::By([n, low, high]() -> Status {
    if (n && *n > high) return Error::New(fmt::format("value '{}' is invalid. Must be between {} and {}", *n, low, high));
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
      {"CapacityAlertsThreshold", v::Validate(threshold, v::Min(50), Between(threshold, 50, 100))},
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
  return v::Errors{TIVRAK_VALIDATE(SamplingRate, v::Min(1), Between(SamplingRate, 1, 100))}.Filter();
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
