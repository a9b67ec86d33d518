// The parts of the log-stream resource and its data sources that the operations share and the
// tests reach: the block tables, the conversions between blocks, lists and the client records,
// the scope rules of each log type, the plan checks, the values kept on read, the adapter that
// serves a stream through the stream API, and the status wait.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/larkflow/larkflow.h"
#include "apiclient/larkflow/v4/v4.h"
#include "base/clock.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/core/meta/meta.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::larkflow {

namespace lf = apiclient::larkflow;
namespace lf4 = apiclient::larkflow::v4;
namespace sdk = tfplugin::sdk;

// The file names a delivery takes when the configuration names none; one pair for the schema,
// the plan check and the read.
inline constexpr std::string_view kDefaultUploadFilePrefix = "zq";
inline constexpr std::string_view kDefaultUploadFileSuffix = "lf";
// The midgress field, switched on by collect_midgress and never listed.
inline constexpr int64_t kMidgressField = 2051;
// Properties and environments one account-wide stream may monitor together.
inline constexpr int64_t kObjectLimit = 1000;
// Activations, deactivations and deletions are awaited this long between two status reads.
inline constexpr Duration kPollInterval = std::chrono::minutes(10);

// The six log types, in the order a read probes them.
const std::vector<std::string>& LogTypes();

// ---- connector blocks (rows of the destination table) ----

// The fourteen blocks, in the order that picks the configured one.
const std::vector<std::string>& ConnectorBlockNames();
// The blocks that deliver over HTTP and take no upload file names, and those that take JSON only.
const std::vector<std::string>& ConnectorsWithoutFilenameOptions();
const std::vector<std::string>& JsonOnlyConnectors();
// Connector type ("Oracle_Cloud_Storage", ...) to block name.
const std::map<std::string, std::string>& ConnectorResourceNames();

// The element map of each block, by block name.
sdk::Resource ConnectorBlock(std::string_view block);
// What an import stores of the blocks: none of the credentials, which the platform never answers.
tfplugin::value::ImportStores ImportedCredentials();
// What the client's checks of a connector block ask of its fields together (a custom header's
// name and value, BASIC authentication's credentials), as rules within each block.
tfplugin::value::Rules ConnectorRules();
// What the block delivers to, and the rules that come with it.
std::string ConnectorBlockDescription(std::string_view block);
// The connector record of one configured block element.
Result<std::shared_ptr<lf::AbstractConnector>> ConnectorFromBlock(std::string_view block, const sdk::Val& element);
// The block element for an answered destination of `block`, credentials taken from `held` (the
// element in state) or empty.
sdk::Val BlockFromDestination(std::string_view block, const lf::Destination& answered, const sdk::Val* held);

// Ties each member of the connector record that `block` writes, sent as the member `destination`
// ("StreamConfiguration.Destination"), to the block's attribute (base/rehearsal.h).
void TieConnector(const Context& ctx, std::string_view block, std::string_view destination);
// The connector of the first configured block of `names`.
Result<std::shared_ptr<lf::AbstractConnector>> GetConnectors(const sdk::Fetcher& d, const std::vector<std::string>& names);
// The first configured block of `names`, empty when none.
std::string GetConnectorNameWithOutFilePrefixSuffix(const sdk::Fetcher& d, const std::vector<std::string>& names);
// The block name and element to write for an answered destination.
Result<std::pair<std::string, sdk::Val>> ConnectorToMap(const lf::Destination& answered, const sdk::Fetcher& d);

// The identity of a new_relic_connector element, "application/json" counted as no content type.
int NewRelicConnectorHash(const sdk::Val& element);
bool SuppressNewRelicDefaultContentType(std::string_view key, std::string_view old_value, std::string_view new_value,
                                        const sdk::ResourceData& d);
sdk::ValidateResult ValidateSorvaneEndpoint(const sdk::Val& v, std::string_view key);

sdk::SchemaMap ResourceSchema();

// ---- delivery settings and scope lists ----

Result<lf::DeliveryConfiguration> GetConfig(const sdk::Set& delivery);
std::vector<std::string> PropertyToList(const std::vector<lf::Property>& properties);
Result<std::vector<lf::PropertyID>> GetPropertiesList(const std::vector<sdk::Val>& values);
Result<std::vector<lf::AppSecConfigID>> GetAppSecConfigIDs(const std::vector<sdk::Val>& values);
Result<std::vector<lf::OndrelServiceID>> GetOndrelServiceIDsFromSet(const sdk::Set* set);
Error ErrObjectWithoutID(int64_t stream_id);
// Clears the upload file names for a block that takes none.
lf::DeliveryConfiguration FilePrefixSuffixSet(std::string_view block, lf::DeliveryConfiguration c);

// ---- scope rules of each log type ----

struct FieldRequirement {
  std::string field;
  bool required = false;
  bool forbidden = false;
  std::string required_unless_present;  // the alternative that also meets `required`
};
const std::map<std::string, std::vector<FieldRequirement>>& LogTypeConfigs();
// Log types the stream API serves, with their stream type there.
const std::map<std::string, std::string>& LogTypeToV4StreamType();
Error LogTypeNotSupportedByV4(std::string_view log_type);

// `values`: attribute name to its list or set (and "zimbrel_support" to a bool).
Status ValidateStreamTypeConfig(const std::string& log_type, const std::map<std::string, sdk::Val>& values);

struct StreamTypeConfig {
  std::vector<lf::DatasetFieldID> DatasetFields;
  std::vector<lf::PropertyID> Properties;
  std::vector<int64_t> EnvironmentIDs;
  std::vector<int64_t> WebSocketFieldIDs;
  std::vector<lf::AppSecConfigID> AppSecConfigs;
  std::vector<lf::OndrelServiceID> OndrelServiceIDs;
  std::vector<lf::ZoneName> Zones;
  std::vector<lf::PropertyName> SARNProperties;
};
Result<StreamTypeConfig> GetStreamTypeConfig(const sdk::ResourceData& d, const std::string& log_type);
Result<std::string> GetLogType(const sdk::Fetcher& d);
std::string LogTypeFromDiff(const sdk::Reader& d);
bool RawValueUnknownInDiff(const sdk::Reader& d, std::string_view attribute);
Status ValidateStreamTypeConfigFromDiff(const sdk::ResourceDiff& d, const std::string& log_type);

// ---- plan checks ----

tfplugin::value::Rules PlanRules();
std::string NormalizeContractID(std::string_view s);
// The forms the read stores (stored forms, so that a plan shows what the apply answers; a
// property ID is tf::WithoutPrefix("prp_")): the contract without "ctr_" and the group in
// decimal without "grp_", both without surrounding white space, which the plan checks treat as
// omitted; a value that is no group stays as written, so those checks still see and refuse it.
std::string StoredContractID(const sdk::Val& v);
std::string StoredGroupID(const sdk::Val& v);
Result<int64_t> ParseGroupIDString(std::string_view s);
Result<std::string> GetContractIDForStream(const sdk::Fetcher& d, const std::string& log_type);
Result<int64_t> GetGroupIDForStream(const sdk::Fetcher& d, const std::string& log_type);

// ---- lists kept in their held order ----

bool IsOrderDifferent(std::string_view key, std::string_view old_value, std::string_view new_value,
                      const sdk::ResourceData& d);
bool IsWebSocketFieldsOrderDifferent(std::string_view key, std::string_view old_value, std::string_view new_value,
                                     const sdk::ResourceData& d);
bool IsPropertiesOrderDifferent(std::string_view key, std::string_view old_value, std::string_view new_value,
                                const sdk::ResourceData& d);
// The held list when it has the same items as often as `answered`, else `answered`.
std::vector<sdk::Val> KeepOrderIfSameItems(const sdk::Reader& d, std::string_view key, std::vector<sdk::Val> answered);
std::vector<sdk::Val> DatasetFieldsForRead(const sdk::Reader& d, const lf::DetailedStreamVersion& stream,
                                           bool zimbrel, std::vector<sdk::Val> answered);
std::vector<std::string> FieldsPerGroup(const std::vector<int64_t>& ids, const std::map<int64_t, std::string>& groups);
std::vector<int64_t> EnvironmentIDsFromSet(const sdk::Set& s);
std::string DisplayNameFromState(const sdk::Fetcher& d, const std::string& block);

// ---- latency profile ----

std::pair<std::optional<bool>, std::optional<bool>> LatencyProfileFlags(std::string_view profile);
Result<std::pair<std::optional<bool>, std::optional<bool>>> LatencyProfileForCreate(const sdk::Reader& d,
                                                                                   const std::string& log_type);
std::pair<std::string, bool> LatencyProfileForRead(const sdk::Reader& d, const std::string& log_type,
                                                   const lf::DetailedStreamVersion& stream);
Error LatencyProfileLogTypeError(std::string_view log_type);
bool SuppressLatencyProfileDiff(std::string_view key, std::string_view old_value, std::string_view new_value,
                                const sdk::ResourceData& d);

// ---- values kept from configuration on read ----

std::string ResolveContractIDForRead(std::string_view answered, const sdk::Reader& d);
std::string ResolveGroupIDForRead(int64_t answered, const sdk::Reader& d);
std::optional<std::string> ResolveIntegrationTypeForRead(std::string_view answered, const sdk::Reader& d);
std::optional<int64_t> ResolveSamplingPercentageForRead(int64_t answered, const sdk::Reader& d);
void ApplyDeliveryConfigurationForRead(lf::DeliveryConfiguration* answered, const sdk::Reader& d,
                                       std::string_view block, bool prefix_answered, bool suffix_answered);

// ---- the adapter over the stream API ----

Result<std::string> V4StatusToStreamStatus(std::string_view status);

// A create through the adapter whose answer could not be read: the stream exists, with this ID.
class StreamCreated final : public ErrorRecord {
 public:
  StreamCreated(int64_t id, Error cause) : id_(id), cause_(std::move(cause)) {}
  std::string Message() const override { return cause_.Message(); }
  std::vector<Error> Unwrap() const override { return {cause_}; }
  int64_t stream_id() const { return id_; }

 private:
  int64_t id_;
  Error cause_;
};
std::string FormatV4Time(const std::optional<Time>& t);

// The per-log-type client's interface over the stream API, for "CDN" streams: the six stream
// operations go to the stream API, the look-ups to the per-log-type client. One per operation.
class V4StreamClient final : public lf::LF {
 public:
  V4StreamClient(std::shared_ptr<lf::LF> v3, std::shared_ptr<lf4::LF> v4) : v3_(std::move(v3)), v4_(std::move(v4)) {}

  Result<lf::DetailedStreamVersion> ActivateStream(const Context& ctx, lf::ActivateStreamRequest req) override;
  Result<lf::DetailedStreamVersion> CreateStream(const Context& ctx, lf::CreateStreamRequest req) override;
  Result<lf::DetailedStreamVersion> DeactivateStream(const Context& ctx, lf::DeactivateStreamRequest req) override;
  Status DeleteStream(const Context& ctx, lf::DeleteStreamRequest req) override;
  Result<std::vector<lf::ActivationHistoryEntry>> GetActivationHistory(const Context& ctx,
                                                                       lf::GetActivationHistoryRequest req) override;
  Result<std::vector<lf::AppSecConfigDetails>> GetAppSecConfigs(const Context& ctx,
                                                                lf::GetAppSecConfigsRequest req) override;
  Result<lf::DataSets> GetDatasetFields(const Context& ctx, lf::GetDatasetFieldsRequest req) override;
  Result<lf::PropertiesDetails> GetProperties(const Context& ctx, lf::GetPropertiesRequest req) override;
  Result<lf::DetailedStreamVersion> GetStream(const Context& ctx, lf::GetStreamRequest req) override;
  Result<lf::ListOndrelServiceIDsResponse> ListOndrelServiceIDs(const Context& ctx,
                                                                lf::ListOndrelServiceIDsRequest req) override;
  Result<std::vector<lf::StreamDetails>> ListStreams(const Context& ctx, lf::ListStreamsRequest req) override;
  Result<lf::DetailedStreamVersion> UpdateStream(const Context& ctx, lf::UpdateStreamRequest req) override;

  // The status of a stream, read on its own.
  Result<lf::StreamStatus> StreamStatus(const Context& ctx, const lf::GetStreamRequest& req);

  // Set before a create or update.
  std::vector<int64_t> environment_ids;
  std::vector<int64_t> websocket_field_ids;
  // Of the last answered stream.
  std::vector<int64_t> response_websocket_field_ids;
  std::vector<int64_t> response_environment_ids;
  bool response_upload_file_prefix_set = false;
  bool response_upload_file_suffix_set = false;

  Result<lf4::CreateStreamBody> CreateStreamBody(const Context& ctx, const std::string& log_type,
                                                 const lf::StreamConfiguration& c) const;
  // The answered stream as the per-log-type record; fills the response fields first.
  Result<lf::DetailedStreamVersion> Convert(const lf4::Stream& s);

 private:
  Result<lf4::FieldsByGroup> GroupDatasetFields(const Context& ctx, const std::vector<lf::DatasetFieldID>& fields) const;

  std::shared_ptr<lf::LF> v3_;
  std::shared_ptr<lf4::LF> v4_;
};

Result<lf::Destination> V4DestinationToV3(const std::optional<lf4::StreamDestinationDetails>& d);

// The client of one operation: the adapter when zimbrel_support is true.
std::shared_ptr<lf::LF> StreamClient(const meta::Meta& m, const sdk::Reader& d);
Status SetClientEnvironments(lf::LF& client, const std::vector<int64_t>& ids);
Status SetClientWebSocketFields(lf::LF& client, const std::vector<int64_t>& ids);

// ---- status waits ----

// Reads the status at once, then after every `interval`, until it is one of `targets`.
Result<std::string> WaitForStreamStatusChange(const Context& ctx, lf::LF& client, int64_t stream_id,
                                              const std::string& log_type, Duration interval,
                                              const std::set<std::string>& targets);
Result<std::string> ReadStreamStatus(const Context& ctx, lf::LF& client, const lf::GetStreamRequest& req);
// The errors by which either API says a stream does not exist (common::gone::Matches).
const std::vector<Error>& StreamGone();

// ---- the resource and the data sources ----

struct Settings;
sdk::Resource StreamResource(Duration poll_interval);
Status ImportStream(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta);
sdk::Resource StreamsDataSource();
sdk::Resource ActivationHistoryDataSource();
sdk::Resource DatasetFieldsDataSource();
sdk::Resource AppSecConfigsDataSource();
tfplugin::framework::DataSourceFactory OndrelServiceIDsDataSource();

}  // namespace tivrak::provider::products::larkflow
