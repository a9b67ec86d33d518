// Records of the stream API: the create, replace and patch bodies (with their destination and
// streamed objects written with the members naming their kinds), the request records (their fields
// go into the path, the query or the body), and the records the platform answers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "apiclient/larkflow/v4/destinations.h"
#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::larkflow::v4 {

// "cdn", exactly; empty passes its own rule.
struct StreamType : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
// "json" or "structured", in any letter case.
struct DeliveryFormat : json::NamedString {
  using NamedString::NamedString;
};
// "none" or "gzip", in any letter case.
struct Compression : json::NamedString {
  using NamedString::NamedString;
};
// "space" or "tab", in any letter case.
struct FieldDelimiter : json::NamedString {
  using NamedString::NamedString;
};
// "LARKFLOW_MANAGED".
struct IntegrationType : json::NamedString {
  using NamedString::NamedString;
};

// ---- bodies ----

struct DeliveryConfiguration {
  DeliveryFormat Format;
  v4::Compression Compression;
  int64_t UploadIntervalSeconds = 0;
  v4::FieldDelimiter FieldDelimiter;
  std::optional<std::string> UploadFilePrefix;
  std::optional<std::string> UploadFileSuffix;
  TIVRAK_JSON_RECORD(DeliveryConfiguration);
  Status Validate() const;
};

// A delivery property streamed.
struct StreamObjectProperty {
  int64_t PropertyID = 0;
  v4::IntegrationType IntegrationType;
  TIVRAK_JSON_RECORD(StreamObjectProperty);
  Status Validate() const;
};

// An environment streamed.
struct StreamObjectEnvironment {
  int64_t EnvironmentID = 0;
  TIVRAK_JSON_RECORD(StreamObjectEnvironment);
  Status Validate() const;
};

// One streamed object, a property or an environment, written with its kind under "objectType"
// ("Property", "Environment").
struct StreamObject {
  std::variant<StreamObjectProperty, StreamObjectEnvironment> Object;

  StreamObject() = default;
  StreamObject(StreamObjectProperty p) : Object(std::move(p)) {}      // NOLINT: implicit by design
  StreamObject(StreamObjectEnvironment e) : Object(std::move(e)) {}   // NOLINT
  bool operator==(const StreamObject&) const = default;
  Status Validate() const;
  Result<std::string> ToJson() const;
};

// Data set field IDs by the catalog group the fields belong to.
using FieldsByGroup = json::Map<json::List<int64_t>>;

// What every body carries; a patch leaves a part it does not write unchanged, and clears a list
// or map sent empty.
struct StreamBody {
  v4::StreamType StreamType;
  std::string Name;
  int64_t SamplingPercentage = 0;
  json::List<std::string> NotificationEmails;
  FieldsByGroup Fields;
  std::shared_ptr<const v4::Destination> Destination;
  std::optional<DeliveryConfiguration> Delivery;
  std::optional<bool> SkipIPACLValidation;
  std::optional<bool> CollectMidgress;
  json::List<StreamObject> Objects;
};

struct CreateStreamBody : StreamBody {
  std::optional<bool> EnableFasterLatency;
  std::optional<bool> EnableCompleteness;
  TIVRAK_JSON_RECORD(CreateStreamBody);
  Status Validate() const;
};

struct ReplaceStreamBody : StreamBody {
  std::optional<bool> EnableFasterLatency;
  std::optional<bool> EnableCompleteness;
  TIVRAK_JSON_RECORD(ReplaceStreamBody);
  Status Validate() const;
};

struct PatchStreamBody : StreamBody {
  TIVRAK_JSON_RECORD(PatchStreamBody);
  Status Validate() const;
};

// ---- requests ----

struct ListStreamsRequest {
  v4::StreamType StreamType;
  std::string Status;  // "ACTIVATED", "DEACTIVATED" or "IN_PROGRESS", in any letter case
  std::vector<std::string> ObjectNames;
  int64_t Limit = 0;  // the page size; 0 for the platform's own
  std::string Cursor;
  tivrak::Status Validate() const;
};

struct CreateStreamRequest {
  bool Activate = false;
  CreateStreamBody Body;
  Status Validate() const;
};

struct GetStreamRequest {
  int64_t StreamID = 0;
  std::optional<int64_t> Version;
  Status Validate() const;
};

struct ReplaceStreamRequest {
  int64_t StreamID = 0;
  bool Activate = false;
  ReplaceStreamBody Body;
  Status Validate() const;
};

struct PatchStreamRequest {
  int64_t StreamID = 0;
  bool Activate = false;
  PatchStreamBody Body;
  Status Validate() const;
};

// One existing stream: delete, activate, deactivate, its activation history.
struct StreamRequest {
  int64_t StreamID = 0;
  Status Validate() const;
};
using DeleteStreamRequest = StreamRequest;
using ActivateStreamRequest = StreamRequest;
using DeactivateStreamRequest = StreamRequest;
using ListActivationHistoryRequest = StreamRequest;

struct ListFieldsRequest {
  v4::StreamType StreamType;
  std::string ProductID;
  std::string Type;
  Status Validate() const;
};

// ---- answers ----

// An answered stream's destination: its identifier and every other member as answered, the type
// among them.
struct StreamDestinationDetails {
  std::optional<std::string> ID;
  json::Map<json::Any> Details;

  bool operator==(const StreamDestinationDetails&) const = default;
  Result<std::string> ToJson() const;
  Status FromJson(std::string_view text);
  // The destination the details describe, read by its type; none when there are no details.
  Result<std::shared_ptr<const v4::Destination>> Destination() const;
};

struct DeliveryDetails {
  std::optional<std::string> Format;
  std::optional<std::string> Compression;
  std::optional<int64_t> UploadIntervalSeconds;
  std::optional<std::string> FieldDelimiter;
  std::optional<std::string> UploadFilePrefix;
  std::optional<std::string> UploadFileSuffix;
  std::optional<int64_t> SizeInMB;
  std::optional<int64_t> NumberOfRecords;
  TIVRAK_JSON_RECORD(DeliveryDetails);
};

struct StreamObjectDetails {
  std::optional<std::string> ObjectType;
  std::optional<int64_t> PropertyID;
  std::optional<int64_t> EnvironmentID;
  std::optional<int64_t> WorkspaceID;
  std::optional<std::string> WorkspaceName;
  std::optional<std::string> Name;
  json::List<std::string> HostnameList;
  std::optional<std::string> IntegrationType;
  std::optional<std::string> ProductID;
  std::optional<std::string> ProductName;
  TIVRAK_JSON_RECORD(StreamObjectDetails);
};

// An entry of the data set field catalog.
struct Field {
  int64_t ID = 0;
  std::optional<std::string> Name;
  std::optional<std::string> JSONKey;
  std::optional<std::string> Group;
  std::optional<std::string> Label;
  std::optional<std::string> Description;
  std::optional<std::string> Type;
  json::List<std::string> SupportedProducts;
  TIVRAK_JSON_RECORD(Field);
};

struct Stream {
  int64_t ID = 0;
  std::string Name;
  std::string StreamType;
  std::optional<int64_t> SamplingPercentage;
  json::List<std::string> NotificationEmails;
  json::List<Field> Fields;
  std::optional<StreamDestinationDetails> Destination;
  std::optional<DeliveryDetails> Delivery;
  std::optional<std::string> Status;
  std::optional<std::string> CreatedBy;
  std::optional<Time> CreatedAt;
  std::optional<std::string> UpdatedBy;
  std::optional<Time> UpdatedAt;
  std::optional<int64_t> LatestVersion;
  std::optional<std::string> ProductID;
  std::optional<std::string> ProductName;
  std::optional<bool> EnableFasterLatency;
  std::optional<bool> EnableCompleteness;
  std::optional<std::string> IntegrationType;
  std::optional<bool> CollectMidgress;
  json::List<StreamObjectDetails> Objects;
  TIVRAK_JSON_RECORD(Stream);
};
using CreateStreamResponse = Stream;
using GetStreamResponse = Stream;
using ReplaceStreamResponse = Stream;
using PatchStreamResponse = Stream;

struct Pagination {
  std::optional<std::string> NextCursor;
  TIVRAK_JSON_RECORD(Pagination);
};

// One page of streams; the next is asked for with Pagination.NextCursor as the cursor.
struct ListStreamsResponse {
  json::List<Stream> Streams;
  std::optional<v4::Pagination> Pagination;
  TIVRAK_JSON_RECORD(ListStreamsResponse);
};

struct ListFieldsResponse {
  std::optional<std::string> StreamType;
  std::optional<std::string> ProductID;
  json::List<Field> Fields;
  TIVRAK_JSON_RECORD(ListFieldsResponse);
};

struct ActivationHistoryEntry {
  std::optional<std::string> ActivationID;
  std::optional<int64_t> StreamID;
  std::optional<int64_t> Version;
  std::optional<std::string> Action;
  std::optional<std::string> Status;
  std::optional<std::string> RequestedBy;
  std::optional<Time> RequestedAt;
  std::optional<Time> CompletedAt;
  std::optional<std::string> Notes;
  TIVRAK_JSON_RECORD(ActivationHistoryEntry);
};

struct ListActivationHistoryResponse {
  json::List<ActivationHistoryEntry> Activations;
  TIVRAK_JSON_RECORD(ListActivationHistoryResponse);
};

}  // namespace tivrak::apiclient::larkflow::v4
