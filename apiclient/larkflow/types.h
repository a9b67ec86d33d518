// Records of the per-log-type log-streaming API: the stream configuration a create or update
// sends, the request records (their fields go into the path, the query or the body), and the
// records the platform answers. A stream belongs to one log type, which decides the scope lists it
// must carry and those it must leave empty.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/larkflow/connectors.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::larkflow {

// "CDN", "APPSEC", "ONDREL", "MORVIKS", "BRISEL" or "SARN", exactly.
struct LogType : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
  // The log type as a path segment: in lower case.
  std::string ToPathValue() const;
};

// "ACTIVATED", "DEACTIVATED", "ACTIVATING", "DEACTIVATING" or "INACTIVE".
struct StreamStatus : json::NamedString {
  using NamedString::NamedString;
};
// "STRUCTURED" or "JSON".
struct FormatType : json::NamedString {
  using NamedString::NamedString;
};
// "SPACE" or "TAB".
struct DelimiterType : json::NamedString {
  using NamedString::NamedString;
};
// 30 or 60.
using IntervalInSeconds = int64_t;

// ---- the stream configuration ----

// The delivery intervals the platform takes, in seconds.
const std::vector<IntervalInSeconds>& DeliveryIntervals();

struct Frequency {
  larkflow::IntervalInSeconds IntervalInSeconds = 0;
  TIVRAK_JSON_RECORD(Frequency);
};

struct DeliveryConfiguration {
  std::optional<DelimiterType> Delimiter;
  FormatType Format;
  larkflow::Frequency Frequency;
  std::string UploadFilePrefix;
  std::string UploadFileSuffix;
  TIVRAK_JSON_RECORD(DeliveryConfiguration);
};

// Scope entries, one field each (a member may not bear its record's name: ID and Name here).
struct DatasetFieldID {
  int64_t ID = 0;
  TIVRAK_JSON_RECORD(DatasetFieldID);
};
struct PropertyID {
  int64_t ID = 0;
  TIVRAK_JSON_RECORD(PropertyID);
  Status Validate() const;
};
struct PropertyName {
  std::string Name;
  TIVRAK_JSON_RECORD(PropertyName);
  Status Validate() const;
};
struct AppSecConfigID {
  int64_t AppSecID = 0;
  TIVRAK_JSON_RECORD(AppSecConfigID);
};
struct OndrelServiceID {
  int64_t SSID = 0;
  TIVRAK_JSON_RECORD(OndrelServiceID);
};
struct ZoneName {
  std::string Name;
  TIVRAK_JSON_RECORD(ZoneName);
  Status Validate() const;
};

// The body of a create or update. Destination is the caller's connector, shared: the operation
// writes its type into it. A SARN stream's property names travel under "properties".
struct StreamConfiguration {
  std::string ContractID;
  bool CollectMidgress = false;
  std::vector<larkflow::DatasetFieldID> DatasetFields;
  std::shared_ptr<AbstractConnector> Destination;
  larkflow::DeliveryConfiguration DeliveryConfiguration;
  int64_t GroupID = 0;
  std::vector<std::string> NotificationEmails;
  std::vector<PropertyID> Properties;
  std::vector<PropertyName> SARNProperties;
  std::vector<AppSecConfigID> AppSecConfigs;
  std::vector<OndrelServiceID> OndrelServiceIDs;
  std::vector<larkflow::ZoneName> Zones;
  std::string StreamName;
  int64_t SamplingPercentage = 0;
  std::optional<bool> EnableFasterLatency;
  std::optional<bool> EnableCompleteness;
  TIVRAK_JSON_RECORD(StreamConfiguration);
};

// ---- requests ----

struct CreateStreamRequest {
  larkflow::StreamConfiguration StreamConfiguration;
  bool Activate = false;
  larkflow::LogType LogType;
  Status Validate() const;
};

struct UpdateStreamRequest {
  int64_t StreamID = 0;
  larkflow::StreamConfiguration StreamConfiguration;
  bool Activate = false;
  larkflow::LogType LogType;
  Status Validate() const;
};

struct GetStreamRequest {
  int64_t StreamID = 0;
  std::optional<int64_t> Version;
  larkflow::LogType LogType;
  Status Validate() const;
};

// One existing stream: delete, activate, deactivate, its activation history.
struct StreamRequest {
  int64_t StreamID = 0;
  larkflow::LogType LogType;
  Status Validate() const;
};
using DeleteStreamRequest = StreamRequest;
using ActivateStreamRequest = StreamRequest;
using DeactivateStreamRequest = StreamRequest;
using GetActivationHistoryRequest = StreamRequest;

struct ListStreamsRequest {
  std::optional<int64_t> GroupID;
  larkflow::LogType LogType;
  Status Validate() const;
};

struct GetPropertiesRequest {
  int64_t GroupId = 0;
  Status Validate() const;
};

struct GetAppSecConfigsRequest {
  int64_t GroupID = 0;
  std::string ContractID;
  Status Validate() const;
};

struct GetDatasetFieldsRequest {
  larkflow::LogType LogType;
  std::string ProductID;
  Status Validate() const;
};

struct ListOndrelServiceIDsRequest {
  std::string ContractID;
  int64_t PageSize = 0;
  int64_t Page = 0;
  Status Validate() const;
};

// ---- answers ----

// A stream's destination as answered: its settings without credentials.
struct Destination {
  std::string AuthenticationType;
  bool CompressLogs = false;
  std::string DestinationType;
  std::string DisplayName;
  std::string Path;
  std::string Endpoint;
  std::string IndexName;
  std::string ServiceAccountName;
  std::string ProjectID;
  std::string Service;
  std::string Bucket;
  std::string Tags;
  std::string Region;
  std::string AccountName;
  std::string Namespace;
  std::string ContainerName;
  std::string Source;
  std::string ContentType;
  std::string CustomHeaderName;
  std::string CustomHeaderValue;
  std::string TLSHostname;
  std::string MTLS;
  TIVRAK_JSON_RECORD(Destination);
};

struct Property {
  int64_t PropertyID = 0;
  std::string PropertyName;
  std::string IntegrationType;
  TIVRAK_JSON_RECORD(Property);
};

struct AppSecConfig {
  int64_t AppSecID = 0;
  std::string AppSecName;
  TIVRAK_JSON_RECORD(AppSecConfig);
};

struct OndrelServiceDetail {
  int64_t SSID = 0;
  std::string Name;
  std::string Product;
  TIVRAK_JSON_RECORD(OndrelServiceDetail);
};

struct Zone {
  int64_t ZoneID = 0;
  std::string ZoneName;
  TIVRAK_JSON_RECORD(Zone);
};

struct DataSetField {
  int64_t DatasetFieldID = 0;
  std::string DatasetFieldDescription;
  std::string DatasetFieldJsonKey;
  std::string DatasetFieldName;
  std::string DatasetFieldGroup;
  TIVRAK_JSON_RECORD(DataSetField);
};

// One version of a stream, as create, read, update, activate and deactivate answer it. LogType
// is the request's, never in the JSON.
struct DetailedStreamVersion {
  std::string ContractID;
  std::string CreatedBy;
  std::string CreatedDate;
  bool CollectMidgress = false;
  json::List<DataSetField> DatasetFields;
  larkflow::DeliveryConfiguration DeliveryConfiguration;
  larkflow::Destination Destination;
  int64_t GroupID = 0;
  int64_t LatestVersion = 0;
  std::string ModifiedBy;
  std::string ModifiedDate;
  json::List<std::string> NotificationEmails;
  std::string ProductID;
  json::List<Property> Properties;
  json::List<AppSecConfig> AppSecConfigs;
  json::List<OndrelServiceDetail> OndrelServiceIDs;
  json::List<Zone> Zones;
  int64_t StreamID = 0;
  std::string StreamName;
  int64_t StreamVersion = 0;
  larkflow::StreamStatus StreamStatus;
  std::string IntegrationType;
  int64_t SamplingPercentage = 0;
  larkflow::LogType LogType;
  std::optional<bool> EnableFasterLatency;
  std::optional<bool> EnableCompleteness;
  std::optional<bool> EnvironmentConfigsPresent;
  TIVRAK_JSON_RECORD(DetailedStreamVersion);
};

// One entry of the stream list; LogType is the request's.
struct StreamDetails {
  std::string ContractID;
  std::string CreatedBy;
  std::string CreatedDate;
  int64_t GroupID = 0;
  int64_t LatestVersion = 0;
  std::string ModifiedBy;
  std::string ModifiedDate;
  json::List<Property> Properties;
  std::string ProductID;
  int64_t StreamID = 0;
  std::string StreamName;
  larkflow::StreamStatus StreamStatus;
  int64_t StreamVersion = 0;
  std::string IntegrationType;
  int64_t SamplingPercentage = 0;
  larkflow::LogType LogType;
  json::List<AppSecConfig> AppSecConfigs;
  json::List<OndrelServiceDetail> OndrelServiceIDs;
  json::List<Zone> Zones;
  std::optional<bool> EnvironmentConfigsPresent;
  TIVRAK_JSON_RECORD(StreamDetails);
};

// The data set field catalog of a log type.
struct DataSets {
  json::List<DataSetField> DataSetFields;
  TIVRAK_JSON_RECORD(DataSets);
};

struct PropertyDetails {
  json::List<std::string> Hostnames;
  std::string ProductID;
  std::string ProductName;
  int64_t PropertyID = 0;
  std::string PropertyName;
  std::string ContractID;
  TIVRAK_JSON_RECORD(PropertyDetails);
};

// The properties of a group.
struct PropertiesDetails {
  json::List<PropertyDetails> Properties;
  int64_t GroupID = 0;
  TIVRAK_JSON_RECORD(PropertiesDetails);
};

// A security configuration a stream can take as scope.
struct AppSecConfigDetails {
  std::string FileType;
  int64_t ID = 0;
  int64_t LatestVersion = 0;
  std::string Name;
  int64_t ProductionVersion = 0;
  std::string TargetProduct;
  TIVRAK_JSON_RECORD(AppSecConfigDetails);
};

struct ActivationHistoryEntry {
  std::string ModifiedBy;
  std::string ModifiedDate;
  StreamStatus Status;
  int64_t StreamID = 0;
  int64_t StreamVersion = 0;
  TIVRAK_JSON_RECORD(ActivationHistoryEntry);
};

struct PaginationMetadata {
  int64_t LastPage = 0;
  int64_t PageSize = 0;
  int64_t Page = 0;
  int64_t TotalElements = 0;
  TIVRAK_JSON_RECORD(PaginationMetadata);
};

struct ListOndrelServiceIDsResponse {
  std::optional<PaginationMetadata> Metadata;
  std::string ContractID;
  json::List<OndrelServiceDetail> OndrelServiceIDs;
  TIVRAK_JSON_RECORD(ListOndrelServiceIDsResponse);
};

}  // namespace tivrak::apiclient::larkflow
