// Records of the origin-cache wrapper API. Members without a JSON key are path or query
// parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::parvex {

// ---- enumerations: the texts are sent and received as they are ----

struct StatusType : json::NamedString {
  using NamedString::NamedString;
};
inline const StatusType kStatusActive{"ACTIVE"};
inline const StatusType kStatusDeleteInProgress{"DELETE_IN_PROGRESS"};

// ---- configurations ----

struct Capacity {
  int64_t Value = 0;
  std::string Unit;  // "GB" or "TB"
  TIVRAK_JSON_RECORD(Capacity);
  Status Validate() const;
};

struct ConfigLocationReq {
  std::string Comments;
  int64_t TrafficTypeID = 0;
  parvex::Capacity Capacity;
  TIVRAK_JSON_RECORD(ConfigLocationReq);
  Status Validate() const;
};

struct ConfigLocationResp {
  std::string Comments;
  int64_t TrafficTypeID = 0;
  parvex::Capacity Capacity;
  std::string MapName;
  TIVRAK_JSON_RECORD(ConfigLocationResp);
};

struct VRAQ {
  std::string ConditionalSamplingFrequency;
  bool Enabled = false;
  std::string ForwardType;
  std::string RequestType;
  std::string SamplingFrequency;
  TIVRAK_JSON_RECORD(VRAQ);
  Status Validate() const;
};

struct CDNAuthKey {
  std::string AuthKeyName;
  std::string ExpiryDate;
  std::string HeaderName;
  std::string Secret;  // 24 bytes
  TIVRAK_JSON_RECORD(CDNAuthKey);
  Status Validate() const;
};

struct CDN {
  json::List<CDNAuthKey> CDNAuthKeys;
  std::string CDNCode;
  bool Enabled = false;
  bool HTTPSOnly = false;
  json::List<std::string> IPACLCIDRs;
  TIVRAK_JSON_RECORD(CDN);
  Status Validate() const;
};

struct Larkflows {
  json::List<int64_t> LarkflowIDs;
  bool Enabled = false;
  std::optional<int64_t> SamplingRate;
  TIVRAK_JSON_RECORD(Larkflows);
  Status Validate() const;
};

struct Origin {
  std::string Hostname;
  std::string OriginID;
  int64_t PropertyID = 0;
  TIVRAK_JSON_RECORD(Origin);
  Status Validate() const;
};

struct MultiCDNSettings {
  std::optional<parvex::VRAQ> VRAQ;
  json::List<CDN> CDNs;
  std::optional<parvex::Larkflows> Larkflows;
  bool EnableSoftAlerts = false;
  json::List<Origin> Origins;
  TIVRAK_JSON_RECORD(MultiCDNSettings);
  Status Validate() const;
};

struct Configuration {
  std::optional<int64_t> CapacityAlertsThreshold;
  std::string Comments;
  std::string ContractID;
  int64_t ConfigID = 0;
  json::List<ConfigLocationResp> Locations;
  std::optional<parvex::MultiCDNSettings> MultiCDNSettings;
  StatusType Status;
  std::string ConfigName;
  std::string LastUpdatedBy;
  std::string LastUpdatedDate;
  std::optional<std::string> LastActivatedBy;
  std::optional<std::string> LastActivatedDate;
  json::List<std::string> NotificationEmails;
  json::List<std::string> PropertyIDs;
  bool RetainIdleObjects = false;
  TIVRAK_JSON_RECORD(Configuration);
};

struct CreateConfigurationRequestBody {
  std::optional<int64_t> CapacityAlertsThreshold;
  std::string Comments;
  std::string ContractID;
  json::List<ConfigLocationReq> Locations;
  std::optional<parvex::MultiCDNSettings> MultiCDNSettings;
  std::string ConfigName;
  json::List<std::string> NotificationEmails;
  json::List<std::string> PropertyIDs;
  bool RetainIdleObjects = false;
  TIVRAK_JSON_RECORD(CreateConfigurationRequestBody);
  Status Validate() const;
};

// The contract and the name cannot change.
struct UpdateConfigurationRequestBody {
  std::optional<int64_t> CapacityAlertsThreshold;
  std::string Comments;
  json::List<ConfigLocationReq> Locations;
  std::optional<parvex::MultiCDNSettings> MultiCDNSettings;
  json::List<std::string> NotificationEmails;
  json::List<std::string> PropertyIDs;
  bool RetainIdleObjects = false;
  TIVRAK_JSON_RECORD(UpdateConfigurationRequestBody);
  Status Validate() const;
};

// ---- requests ----

struct GetConfigurationRequest {
  int64_t ConfigID = 0;
  Status Validate() const;
};
using DeleteConfigurationRequest = GetConfigurationRequest;
struct CreateConfigurationRequest {
  bool Activate = false;
  CreateConfigurationRequestBody Body;
  Status Validate() const;
};
struct UpdateConfigurationRequest {
  int64_t ConfigID = 0;
  bool Activate = false;
  UpdateConfigurationRequestBody Body;
  Status Validate() const;
};
// Itself the JSON body.
struct ActivateConfigurationRequest {
  json::List<int64_t> ConfigurationIDs;
  TIVRAK_JSON_RECORD(ActivateConfigurationRequest);
  Status Validate() const;
};
struct ListCapacitiesRequest {
  json::List<std::string> ContractIDs;
};
struct ListAuthKeysRequest {
  std::string ContractID;
  std::string CDNCode;
  Status Validate() const;
};
struct ListPropertiesRequest {
  bool Unused = false;
  json::List<std::string> ContractIDs;
};
struct ListOriginsRequest {
  int64_t PropertyID = 0;
  std::string ContractID;
  int64_t GroupID = 0;
  Status Validate() const;
};

// ---- answers ----

struct ListConfigurationsResponse {
  json::List<Configuration> Configurations;
  TIVRAK_JSON_RECORD(ListConfigurationsResponse);
};

struct LocationCapacity {
  int64_t LocationID = 0;
  std::string LocationName;
  std::string ContractID;
  std::string Type;
  Capacity ApprovedCapacity;
  Capacity AssignedCapacity;
  Capacity UnassignedCapacity;
  TIVRAK_JSON_RECORD(LocationCapacity);
};
struct ListCapacitiesResponse {
  json::List<LocationCapacity> Capacities;
  TIVRAK_JSON_RECORD(ListCapacitiesResponse);
};

struct TrafficTypeItem {
  int64_t TrafficTypeID = 0;
  std::string TrafficType;
  std::string MapName;
  TIVRAK_JSON_RECORD(TrafficTypeItem);
};
struct Location {
  int64_t LocationID = 0;
  std::string LocationName;
  std::string MultiCDNLocationID;
  json::List<TrafficTypeItem> TrafficTypes;
  TIVRAK_JSON_RECORD(Location);
};
struct ListLocationResponse {
  json::List<Location> Locations;
  TIVRAK_JSON_RECORD(ListLocationResponse);
};

struct MultiCDNAuthKey {
  std::string AuthKeyName;
  std::string ExpiryDate;
  std::string HeaderName;
  TIVRAK_JSON_RECORD(MultiCDNAuthKey);
};
struct ListAuthKeysResponse {
  json::List<MultiCDNAuthKey> CDNAuthKeys;
  TIVRAK_JSON_RECORD(ListAuthKeysResponse);
};

struct CDNProvider {
  std::string CDNCode;
  std::string CDNName;
  TIVRAK_JSON_RECORD(CDNProvider);
};
struct ListCDNProvidersResponse {
  json::List<CDNProvider> CDNProviders;
  TIVRAK_JSON_RECORD(ListCDNProvidersResponse);
};

struct Property {
  int64_t GroupID = 0;
  std::string ContractID;
  int64_t PropertyID = 0;
  std::string PropertyName;
  std::string Type;
  TIVRAK_JSON_RECORD(Property);
};
struct ListPropertiesResponse {
  json::List<Property> Properties;
  TIVRAK_JSON_RECORD(ListPropertiesResponse);
};

struct Behavior {
  std::string Hostname;
  std::string OriginType;
  TIVRAK_JSON_RECORD(Behavior);
};
struct Child {
  std::string Name;
  json::List<Behavior> Behaviors;
  TIVRAK_JSON_RECORD(Child);
};
struct ListOriginsResponse {
  json::List<Child> Children;
  json::List<Behavior> Default;
  TIVRAK_JSON_RECORD(ListOriginsResponse);
};

}  // namespace tivrak::apiclient::parvex
