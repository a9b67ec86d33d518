// The per-log-type stream interface over the stream API: a "CDN" stream with Zimbrel support is
// created, read, replaced, activated, deactivated and deleted there, its records converted both
// ways; the look-ups stay with the per-log-type client.
#include <fmt/format.h>

#include <algorithm>

#include "base/rehearsal.h"
#include "base/text.h"
#include "base/time.h"
#include "provider/core/meta/meta.h"
#include "provider/products/larkflow/stream.h"

namespace tivrak::provider::products::larkflow {

namespace {

// A per-log-type connector sent as a stream-API destination: its own members and rules, its
// type in upper case.
class ConnectorDestination final : public lf4::Destination {
 public:
  ConnectorDestination(std::shared_ptr<lf::AbstractConnector> c, std::string type)
      : connector_(std::move(c)), type_(std::move(type)) {}
  lf4::DestinationType DestinationType() const override { return lf4::DestinationType(type_); }
  Status Validate() const override { return connector_->Validate(); }
  Result<std::string> Members() const override { return connector_->ToJson(); }
  const lf::AbstractConnector& connector() const { return *connector_; }

 private:
  std::shared_ptr<lf::AbstractConnector> connector_;
  std::string type_;
};

Result<std::shared_ptr<const ConnectorDestination>> ConnectorToV4Destination(
    const std::shared_ptr<lf::AbstractConnector>& c) {
  if (c == nullptr) return Error::New("stream destination is required with zimbrel_support");
  c->SetDestinationType();
  Result<std::string> text = c->ToJson();
  if (!text.ok()) return Errorf("converting stream destination: {}", text.error());
  Result<json::Any> parsed = json::Any::Parse(*text);
  if (!parsed.ok()) return Errorf("converting stream destination: {}", parsed.error());
  const json::Any* type = parsed->Find("destinationType");
  if (type == nullptr || type->kind() != json::Any::Kind::kString) {
    return Error::New("converting stream destination: the connector has no destination type");
  }
  return std::make_shared<const ConnectorDestination>(c, ToUpperASCII(type->AsString()));
}

// The block of a destination type, its letter case ignored.
const std::string* BlockOfType(std::string_view type) {
  for (const auto& [t, block] : ConnectorResourceNames()) {
    if (EqualFold(t, type)) return &block;
  }
  return nullptr;
}

bool HasFilenameOptions(const ConnectorDestination& d) {
  const std::string* block = BlockOfType(d.DestinationType().value);
  if (block == nullptr) return false;
  const auto& http = ConnectorsWithoutFilenameOptions();
  return std::find(http.begin(), http.end(), *block) == http.end();
}

// The compression a connector carries, empty for none.
std::string CompressionOf(const lf::AbstractConnector* c) {
  auto flag = [](bool on) { return std::string(on ? "gzip" : "none"); };
  if (auto* x = dynamic_cast<const lf::DatadogConnector*>(c)) return flag(x->CompressLogs);
  if (auto* x = dynamic_cast<const lf::SorvaneConnector*>(c)) return flag(x->CompressLogs);
  if (auto* x = dynamic_cast<const lf::SumoLogicConnector*>(c)) return flag(x->CompressLogs);
  if (auto* x = dynamic_cast<const lf::CustomHTTPSConnector*>(c)) return flag(x->CompressLogs);
  if (auto* x = dynamic_cast<const lf::SplunkConnector*>(c)) return flag(x->CompressLogs);
  if (dynamic_cast<const lf::S3CompatibleConnector*>(c) != nullptr) return "gzip";
  return "";
}

bool IsWebSocket(const std::optional<std::string>& type) { return type && EqualFold(*type, "WebSocket"); }

Error SavedDestination(std::string_view id) {
  return Errorf("the stream uses the saved destination {}, which the provider doesn't support; manage the stream "
                "with an inline destination or outside Terraform",
                sdk::QuoteGo(id));
}

}  // namespace

Result<std::string> V4StatusToStreamStatus(std::string_view status) {
  static const std::map<std::string, std::string, std::less<>> kStatuses = {
      {"", ""},
      {"active", "ACTIVATED"},
      {"inactive", "INACTIVE"},
      {"activating", "ACTIVATING"},
      {"deactivated", "DEACTIVATED"},
      {"deactivating", "DEACTIVATING"}};
  auto it = kStatuses.find(status);
  if (it != kStatuses.end()) return it->second;
  return Errorf("unsupported stream status {}", sdk::QuoteGo(status));
}

std::string FormatV4Time(const std::optional<Time>& t) {
  if (!t) return "";
  const Time::Civil c = t->UTC().Fields();
  return fmt::format("{:02}-{:02}-{:04} {:02}:{:02}:{:02} GMT", c.day, c.month, c.year, c.hour, c.minute, c.second);
}

Result<lf::Destination> V4DestinationToV3(const std::optional<lf4::StreamDestinationDetails>& d) {
  lf::Destination out;
  if (!d) return out;
  if (d->ID && !d->ID->empty()) return SavedDestination(*d->ID);
  Result<std::string> text = json::Marshal(d->Details);
  if (!text.ok()) return Errorf("reading stream destination: {}", text.error());
  if (Status st = json::Unmarshal(*text, out); !st.ok()) return Errorf("reading stream destination: {}", st.error());
  for (const auto& [type, _] : ConnectorResourceNames()) {
    if (EqualFold(type, out.DestinationType)) out.DestinationType = type;
  }
  return out;
}

Result<lf4::FieldsByGroup> V4StreamClient::GroupDatasetFields(const Context& ctx,
                                                              const std::vector<lf::DatasetFieldID>& fields) const {
  // A rehearsal's catalog would answer no field: the fields go as one group, so the rest of the body
  // is checked as it would be sent.
  if (Rehearsal::Active(ctx)) {
    std::vector<int64_t> ids(websocket_field_ids.begin(), websocket_field_ids.end());
    for (const lf::DatasetFieldID& f : fields) ids.push_back(f.ID);
    lf4::FieldsByGroup out;
    out["rehearsed"] = json::List<int64_t>(std::move(ids));
    return out;
  }
  lf4::ListFieldsRequest req;
  req.StreamType = "cdn";
  TIVRAK_ASSIGN_OR_RETURN(lf4::ListFieldsResponse catalog, v4_->ListFields(ctx, req));
  std::map<int64_t, std::optional<std::string>> general;
  std::set<int64_t> websocket;
  for (const lf4::Field& f : catalog.Fields) {
    if (IsWebSocket(f.Type)) {
      websocket.insert(f.ID);
    } else {
      general[f.ID] = f.Group;
    }
  }
  std::map<std::string, std::vector<int64_t>> groups;
  for (const lf::DatasetFieldID& f : fields) {
    if (auto g = general.find(f.ID); g != general.end()) {
      if (!g->second) return Errorf("data set field {} has no group in the catalog, which Zimbrel support requires", f.ID);
      if (EqualFold(*g->second, "websocket")) {
        return Errorf("data set field {} is a general field in the {} catalog group, which the API takes for "
                      "WebSocket fields",
                      f.ID, sdk::QuoteGo(*g->second));
      }
      groups[*g->second].push_back(f.ID);
    } else if (websocket.count(f.ID)) {
      return Errorf("data set field {} is a WebSocket field, so list it in `websocket_dataset_fields` instead of "
                    "`dataset_fields`",
                    f.ID);
    } else {
      return Errorf("data set field {} isn't available for log_type {}", f.ID, sdk::QuoteGo("CDN"));
    }
  }
  for (int64_t id : websocket_field_ids) {
    if (websocket.count(id)) {
      groups["websocket"].push_back(id);
    } else if (general.count(id)) {
      return Errorf("data set field {} isn't a WebSocket field, so list it in `dataset_fields` instead of "
                    "`websocket_dataset_fields`",
                    id);
    } else {
      return Errorf("data set field {} isn't available for log_type {}", id, sdk::QuoteGo("CDN"));
    }
  }
  lf4::FieldsByGroup out;
  for (auto& [group, ids] : groups) out[group] = json::List<int64_t>(std::move(ids));
  return out;
}

Result<lf4::CreateStreamBody> V4StreamClient::CreateStreamBody(const Context& ctx, const std::string& log_type,
                                                               const lf::StreamConfiguration& c) const {
  auto stream_type = LogTypeToV4StreamType().find(log_type);
  if (stream_type == LogTypeToV4StreamType().end()) return LogTypeNotSupportedByV4(log_type);
  TIVRAK_ASSIGN_OR_RETURN(std::shared_ptr<const ConnectorDestination> dest, ConnectorToV4Destination(c.Destination));
  const bool file_options = HasFilenameOptions(*dest);
  const lf::DeliveryConfiguration& d = c.DeliveryConfiguration;
  lf4::DeliveryConfiguration delivery;
  delivery.Format = ToLowerASCII(d.Format.value);
  delivery.UploadIntervalSeconds = d.Frequency.IntervalInSeconds;
  if (d.Delimiter) delivery.FieldDelimiter = ToLowerASCII(d.Delimiter->value);
  if (file_options || !d.UploadFilePrefix.empty()) delivery.UploadFilePrefix = d.UploadFilePrefix;
  if (file_options || !d.UploadFileSuffix.empty()) delivery.UploadFileSuffix = d.UploadFileSuffix;
  delivery.Compression = CompressionOf(&dest->connector());

  lf4::CreateStreamBody body;
  body.StreamType = stream_type->second;
  body.Name = c.StreamName;
  body.SamplingPercentage = c.SamplingPercentage;
  if (!c.NotificationEmails.empty()) body.NotificationEmails = json::List<std::string>(c.NotificationEmails);
  body.Destination = dest;
  body.Delivery = delivery;
  body.EnableFasterLatency = c.EnableFasterLatency;
  body.EnableCompleteness = c.EnableCompleteness;
  body.CollectMidgress = c.CollectMidgress;
  std::vector<lf4::StreamObject> objects;
  for (const lf::PropertyID& p : c.Properties) objects.emplace_back(lf4::StreamObjectProperty{p.ID, {}});
  for (int64_t e : environment_ids) objects.emplace_back(lf4::StreamObjectEnvironment{e});
  if (!objects.empty()) body.Objects = json::List<lf4::StreamObject>(std::move(objects));
  if (!c.DatasetFields.empty() || !websocket_field_ids.empty()) {
    TIVRAK_ASSIGN_OR_RETURN(body.Fields, GroupDatasetFields(ctx, c.DatasetFields));
  }
  return body;
}

Result<lf::DetailedStreamVersion> V4StreamClient::Convert(const lf4::Stream& s) {
  response_environment_ids.clear();
  response_websocket_field_ids.clear();
  for (const lf4::StreamObjectDetails& o : s.Objects) {
    if (o.EnvironmentID) response_environment_ids.push_back(*o.EnvironmentID);
  }
  std::sort(response_environment_ids.begin(), response_environment_ids.end());
  for (const lf4::Field& f : s.Fields) {
    if (IsWebSocket(f.Type)) response_websocket_field_ids.push_back(f.ID);
  }
  response_upload_file_prefix_set = s.Delivery && s.Delivery->UploadFilePrefix.has_value();
  response_upload_file_suffix_set = s.Delivery && s.Delivery->UploadFileSuffix.has_value();

  lf::DetailedStreamVersion out;
  bool typed = false;
  for (const auto& [log_type, stream_type] : LogTypeToV4StreamType()) {
    if (stream_type == s.StreamType) {
      out.LogType = log_type;
      typed = true;
    }
  }
  if (!typed) {
    return Errorf("stream type {} isn't supported by the tivrak_larkflow resource", sdk::QuoteGo(s.StreamType));
  }
  TIVRAK_ASSIGN_OR_RETURN(out.Destination, V4DestinationToV3(s.Destination));
  Result<std::string> status = V4StatusToStreamStatus(s.Status.value_or(""));
  if (!status.ok()) return Errorf("stream {}: {}", s.ID, status.error());
  out.StreamStatus = *status;
  out.StreamID = s.ID;
  out.StreamName = s.Name;
  out.CreatedBy = s.CreatedBy.value_or("");
  out.CreatedDate = FormatV4Time(s.CreatedAt);
  out.ModifiedBy = s.UpdatedBy.value_or("");
  out.ModifiedDate = FormatV4Time(s.UpdatedAt);
  out.LatestVersion = s.LatestVersion.value_or(0);
  out.StreamVersion = out.LatestVersion;
  out.CollectMidgress = s.CollectMidgress.value_or(false);
  out.NotificationEmails = json::List<std::string>(std::vector<std::string>(s.NotificationEmails.begin(), s.NotificationEmails.end()));
  out.ProductID = s.ProductID.value_or("");
  out.IntegrationType = s.IntegrationType.value_or("");
  out.SamplingPercentage = s.SamplingPercentage.value_or(0);
  out.EnableFasterLatency = s.EnableFasterLatency;
  out.EnableCompleteness = s.EnableCompleteness;
  std::vector<lf::DataSetField> fields;
  for (const lf4::Field& f : s.Fields) {
    if (IsWebSocket(f.Type)) continue;
    fields.push_back({f.ID, f.Description.value_or(""), f.JSONKey.value_or(""), f.Name.value_or(""), f.Group.value_or("")});
  }
  out.DatasetFields = json::List<lf::DataSetField>(std::move(fields));
  std::vector<lf::Property> properties;
  for (const lf4::StreamObjectDetails& o : s.Objects) {
    if (o.PropertyID) {
      properties.push_back({*o.PropertyID, o.Name.value_or(""), o.IntegrationType.value_or("")});
    } else if (!o.EnvironmentID) {
      return ErrObjectWithoutID(s.ID);
    }
  }
  std::stable_sort(properties.begin(), properties.end(),
                   [](const lf::Property& a, const lf::Property& b) { return a.PropertyID < b.PropertyID; });
  out.Properties = json::List<lf::Property>(std::move(properties));
  if (s.Delivery) {
    const lf4::DeliveryDetails& d = *s.Delivery;
    out.DeliveryConfiguration.Format = ToUpperASCII(d.Format.value_or(""));
    out.DeliveryConfiguration.Frequency.IntervalInSeconds = d.UploadIntervalSeconds.value_or(0);
    out.DeliveryConfiguration.UploadFilePrefix = d.UploadFilePrefix.value_or("");
    out.DeliveryConfiguration.UploadFileSuffix = d.UploadFileSuffix.value_or("");
    if (d.FieldDelimiter) out.DeliveryConfiguration.Delimiter = ToUpperASCII(*d.FieldDelimiter);
    if (d.Compression) out.Destination.CompressLogs = *d.Compression == "gzip";
  }
  return out;
}

// ---- the stream operations ----

Result<lf::DetailedStreamVersion> V4StreamClient::CreateStream(const Context& ctx, lf::CreateStreamRequest req) {
  TIVRAK_ASSIGN_OR_RETURN(lf4::CreateStreamBody body,
                          CreateStreamBody(ctx, req.LogType.value, req.StreamConfiguration));
  lf4::CreateStreamRequest v4req;
  v4req.Activate = req.Activate;
  v4req.Body = std::move(body);
  TIVRAK_ASSIGN_OR_RETURN(lf4::Stream made, v4_->CreateStream(ctx, std::move(v4req)));
  Result<lf::DetailedStreamVersion> converted = Convert(made);
  if (!converted.ok()) return Error::FromRecord(StreamCreated(made.ID, converted.error()));
  return converted;
}

Result<lf::DetailedStreamVersion> V4StreamClient::GetStream(const Context& ctx, lf::GetStreamRequest req) {
  TIVRAK_ASSIGN_OR_RETURN(lf4::Stream got, v4_->GetStream(ctx, {req.StreamID, req.Version}));
  return Convert(got);
}

Result<lf::DetailedStreamVersion> V4StreamClient::UpdateStream(const Context& ctx, lf::UpdateStreamRequest req) {
  TIVRAK_ASSIGN_OR_RETURN(lf4::CreateStreamBody body,
                          CreateStreamBody(ctx, req.LogType.value, req.StreamConfiguration));
  TIVRAK_ASSIGN_OR_RETURN(lf4::Stream current, v4_->GetStream(ctx, {req.StreamID, std::nullopt}));
  if (current.Destination && current.Destination->ID && !current.Destination->ID->empty()) {
    return SavedDestination(*current.Destination->ID);
  }
  // The connector names no compression of its own: keep the current one while the kind stays.
  if (body.Delivery && body.Delivery->Compression.value.empty() && body.Destination && current.Destination) {
    const auto type = current.Destination->Details.find("destinationType");
    if (type != current.Destination->Details.end() && type->second.kind() == json::Any::Kind::kString &&
        EqualFold(type->second.AsString(), body.Destination->DestinationType().value)) {
      if (current.Delivery && current.Delivery->Compression) {
        body.Delivery->Compression = *current.Delivery->Compression;
      } else if (current.Destination->Details.count("compressLogs")) {
        TIVRAK_ASSIGN_OR_RETURN(lf::Destination held, V4DestinationToV3(current.Destination));
        body.Delivery->Compression = held.CompressLogs ? "gzip" : "none";
      }
    }
  }
  lf4::ReplaceStreamRequest replace;
  replace.StreamID = req.StreamID;
  replace.Activate = req.Activate;
  lf4::ReplaceStreamBody& r = replace.Body;
  r.StreamType = body.StreamType;
  r.Name = body.Name;
  r.SamplingPercentage = body.SamplingPercentage;
  r.NotificationEmails = body.NotificationEmails.empty() ? json::List<std::string>::Empty() : body.NotificationEmails;
  r.Fields = body.Fields;
  r.Destination = body.Destination;
  r.Delivery = body.Delivery;
  r.CollectMidgress = body.CollectMidgress;
  r.Objects = body.Objects;
  TIVRAK_ASSIGN_OR_RETURN(lf4::Stream replaced, v4_->ReplaceStream(ctx, std::move(replace)));
  return Convert(replaced);
}

Status V4StreamClient::DeleteStream(const Context& ctx, lf::DeleteStreamRequest req) {
  return v4_->DeleteStream(ctx, {req.StreamID});
}

Result<lf::DetailedStreamVersion> V4StreamClient::ActivateStream(const Context& ctx, lf::ActivateStreamRequest req) {
  TIVRAK_RETURN_IF_ERROR(v4_->ActivateStream(ctx, {req.StreamID}));
  return lf::DetailedStreamVersion{};
}

Result<lf::DetailedStreamVersion> V4StreamClient::DeactivateStream(const Context& ctx,
                                                                   lf::DeactivateStreamRequest req) {
  TIVRAK_RETURN_IF_ERROR(v4_->DeactivateStream(ctx, {req.StreamID}));
  return lf::DetailedStreamVersion{};
}

Result<lf::StreamStatus> V4StreamClient::StreamStatus(const Context& ctx, const lf::GetStreamRequest& req) {
  TIVRAK_ASSIGN_OR_RETURN(lf4::Stream got, v4_->GetStream(ctx, {req.StreamID, req.Version}));
  if (!got.Status) return Errorf("the API returned no status for stream {}", req.StreamID);
  TIVRAK_ASSIGN_OR_RETURN(std::string status, V4StatusToStreamStatus(*got.Status));
  return lf::StreamStatus(status);
}

// The look-ups are the per-log-type client's.
Result<std::vector<lf::ActivationHistoryEntry>> V4StreamClient::GetActivationHistory(
    const Context& ctx, lf::GetActivationHistoryRequest req) {
  return v3_->GetActivationHistory(ctx, std::move(req));
}
Result<std::vector<lf::AppSecConfigDetails>> V4StreamClient::GetAppSecConfigs(const Context& ctx,
                                                                              lf::GetAppSecConfigsRequest req) {
  return v3_->GetAppSecConfigs(ctx, std::move(req));
}
Result<lf::DataSets> V4StreamClient::GetDatasetFields(const Context& ctx, lf::GetDatasetFieldsRequest req) {
  return v3_->GetDatasetFields(ctx, std::move(req));
}
Result<lf::PropertiesDetails> V4StreamClient::GetProperties(const Context& ctx, lf::GetPropertiesRequest req) {
  return v3_->GetProperties(ctx, std::move(req));
}
Result<lf::ListOndrelServiceIDsResponse> V4StreamClient::ListOndrelServiceIDs(const Context& ctx,
                                                                             lf::ListOndrelServiceIDsRequest req) {
  return v3_->ListOndrelServiceIDs(ctx, std::move(req));
}
Result<std::vector<lf::StreamDetails>> V4StreamClient::ListStreams(const Context& ctx, lf::ListStreamsRequest req) {
  return v3_->ListStreams(ctx, std::move(req));
}

std::shared_ptr<lf::LF> StreamClient(const meta::Meta& m, const sdk::Reader& d) {
  std::shared_ptr<lf::LF> v3 = m.Client()->Get(lf::Client);
  const sdk::Val zimbrel = d.Get("zimbrel_support");
  if (zimbrel.kind() == sdk::Val::Kind::kBool && zimbrel.Bool()) {
    return std::make_shared<V4StreamClient>(std::move(v3), m.Client()->Get(lf4::Client));
  }
  return v3;
}

Status SetClientEnvironments(lf::LF& client, const std::vector<int64_t>& ids) {
  if (auto* adapter = dynamic_cast<V4StreamClient*>(&client)) {
    adapter->environment_ids = ids;
    return Ok();
  }
  if (!ids.empty()) return Error::New("`environments` requires `zimbrel_support = true`");
  return Ok();
}

Status SetClientWebSocketFields(lf::LF& client, const std::vector<int64_t>& ids) {
  if (auto* adapter = dynamic_cast<V4StreamClient*>(&client)) {
    adapter->websocket_field_ids = ids;
    return Ok();
  }
  if (!ids.empty()) return Error::New("`websocket_dataset_fields` requires `zimbrel_support = true`");
  return Ok();
}

}  // namespace tivrak::provider::products::larkflow
