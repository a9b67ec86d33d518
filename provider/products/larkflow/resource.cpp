// tivrak_larkflow: one log stream, created, changed, activated, deactivated and deleted through
// the per-log-type API or, with zimbrel_support, the stream API; the waits for a settled status
// poll at once and then every poll interval until the operation's deadline.
#include <fmt/format.h>

#include <algorithm>
#include <tuple>

#include "apiclient/session/session.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/importid/importid.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/larkflow/stream.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::larkflow {

namespace {

namespace tf = common::tf;

// The pair of overloads drops the value of a Result and passes a Status through, so that client
// calls returning either kind can go into TIVRAK_RETURN_IF_ERROR and the error text stays the one
// the call gave.
template <typename T>
Status StatusOf(const Result<T>& r) {
  return r.ok() ? Ok() : Status(r.error());
}
inline Status StatusOf(const Status& s) { return s; }
using Kind = sdk::Val::Kind;

// The operation's logger, also attached to the context so the clients log through it.
struct Call {
  // Members are filled by position in Begin, so their order here has to match the initializer
  // there.
  std::shared_ptr<apiclient::log::Interface> log;
  Context ctx;
  std::shared_ptr<meta::Meta> m;
  std::shared_ptr<lf::LF> client;
};

// The operation's logger, context and client; logs `opening` at debug level.
Call Begin(const Context& ctx, const sdk::Meta& meta, const sdk::ResourceData& d, std::string_view function,
           std::string_view opening) {
  std::shared_ptr<meta::Meta> m = meta::Must(meta);
  auto log = m->Log({"Larkflow", std::string(function)});
  // The caller's own context stays unchanged. The requests go out under `call.ctx`, while Create
  // and Update hand the plain `ctx` to Read, which runs Begin again and attaches a logger of its
  // own.
  Call call{log, apiclient::session::ContextWithOptions(ctx, {apiclient::session::WithContextLog(log)}), m,
            StreamClient(*m, d)};
  log->Debug(std::string(opening));
  return call;
}

// A list that can't be read counts as an empty one, so an absent attribute sends no addresses
// instead of failing the operation.
std::vector<std::string> Emails(const sdk::ResourceData& d) {
  Result<std::vector<sdk::Val>> list = tf::GetListValue("notification_emails", d);
  return list.ok() ? tf::InterfaceSliceToStringSlice(*list) : std::vector<std::string>{};
}

// Unset becomes 0, which is what is then sent; the read side decides separately whether a sampling
// value is written back to state.
int64_t SamplingPercentage(const sdk::ResourceData& d) {
  auto [v, set] = d.GetOk("sampling_percentage");
  return set ? v.Int() : 0;
}

// What create and update send alike.
Result<lf::StreamConfiguration> Configuration(const sdk::ResourceData& d, lf::LF& client, const std::string& log_type) {
  lf::StreamConfiguration c;
  TIVRAK_ASSIGN_OR_RETURN(c.ContractID, GetContractIDForStream(d, log_type));
  c.NotificationEmails = Emails(d);
  TIVRAK_ASSIGN_OR_RETURN(StreamTypeConfig scope, GetStreamTypeConfig(d, log_type));
  // Environments and WebSocket fields have no member in StreamConfiguration, so they are handed to
  // the client itself. This has to happen on the same client object that later sends the request,
  // and before it is sent.
  TIVRAK_RETURN_IF_ERROR(SetClientEnvironments(client, scope.EnvironmentIDs));
  TIVRAK_RETURN_IF_ERROR(SetClientWebSocketFields(client, scope.WebSocketFieldIDs));
  TIVRAK_ASSIGN_OR_RETURN(c.StreamName, tf::GetStringValue("stream_name", d));
  TIVRAK_ASSIGN_OR_RETURN(c.CollectMidgress, tf::GetBoolValue("collect_midgress", d));
  TIVRAK_ASSIGN_OR_RETURN(c.Destination, GetConnectors(d, ConnectorBlockNames()));
  TIVRAK_ASSIGN_OR_RETURN(sdk::Set delivery, tf::GetSetValue("delivery_configuration", d));
  TIVRAK_ASSIGN_OR_RETURN(c.DeliveryConfiguration, GetConfig(delivery));
  // This takes the configuration just read from `delivery_configuration` and adjusts it by the
  // connector block in use, so it must come after that assignment; assigning the set again later
  // would undo it.
  c.DeliveryConfiguration = FilePrefixSuffixSet(
      GetConnectorNameWithOutFilePrefixSuffix(d, ConnectorsWithoutFilenameOptions()), c.DeliveryConfiguration);
  c.SamplingPercentage = SamplingPercentage(d);
  // The scope's lists are moved out from here on, so nothing below may read them again from
  // `scope`.
  c.DatasetFields = std::move(scope.DatasetFields);
  c.Properties = std::move(scope.Properties);
  c.SARNProperties = std::move(scope.SARNProperties);
  c.AppSecConfigs = std::move(scope.AppSecConfigs);
  c.OndrelServiceIDs = std::move(scope.OndrelServiceIDs);
  c.Zones = std::move(scope.Zones);
  return c;
}

// What wrote each member of the records a create or an update sends (base/rehearsal.h), in the
// per-log-type API's names and in the stream API's.
void TieStream(const Context& ctx, const sdk::ResourceData& d) {
  static const std::pair<const char*, const char*> kMembers[] = {
      {"stream_name", "StreamConfiguration.StreamName"},
      {"stream_name", "Body.Name"},
      {"log_type", "LogType"},
      {"contract_id", "StreamConfiguration.ContractId"},
      {"group_id", "StreamConfiguration.GroupID"},
      {"sampling_percentage", "StreamConfiguration.SamplingPercentage"},
      {"sampling_percentage", "Body.SamplingPercentage"},
      {"latency_profile", "StreamConfiguration.EnableFasterLatency"},
      {"latency_profile", "StreamConfiguration.EnableCompleteness"},
      {"latency_profile", "Body.EnableFasterLatency"},
      {"dataset_fields", "StreamConfiguration.DatasetFields"},
      {"dataset_fields", "Body.Fields"},
      {"properties", "StreamConfiguration.Properties"},
      {"properties.*", "StreamConfiguration.Properties.*.PropertyID"},
      {"properties.*", "Body.Objects.*.PropertyID"},
      {"sarn_properties", "StreamConfiguration.SARNProperties"},
      {"sarn_properties.*", "StreamConfiguration.SARNProperties.*.PropertyName"},
      {"zones", "StreamConfiguration.Zones"},
      {"zones.*", "StreamConfiguration.Zones.*.ZoneName"},
      {"app_sec_configs", "StreamConfiguration.AppSecConfigs"},
      {"service_ids", "StreamConfiguration.OndrelServiceIDs"},
      {"delivery_configuration", "Body.Delivery"},
      {"delivery_configuration.0.format", "StreamConfiguration.DeliveryConfiguration.Format"},
      {"delivery_configuration.0.format", "Body.Delivery.Format"},
      {"delivery_configuration.0.field_delimiter", "StreamConfiguration.DeliveryConfiguration.Delimiter"},
      {"delivery_configuration.0.field_delimiter", "Body.Delivery.FieldDelimiter"},
      {"delivery_configuration.0.upload_file_suffix", "Body.Delivery.UploadFileSuffix"},
      {"delivery_configuration.0.frequency.0.interval_in_secs",
       "StreamConfiguration.DeliveryConfiguration.Frequency.IntervalInSeconds"},
      {"delivery_configuration.0.frequency.0.interval_in_secs", "Body.Delivery.UploadIntervalSeconds"},
  };
  for (const auto& [attribute, member] : kMembers) Rehearsal::Wrote(ctx, attribute, member);
  Rehearsal::Filled(ctx, "streamId", "the stream's ID in state");
  Rehearsal::Filled(ctx, "StreamID", "the stream's ID in state");
  Rehearsal::Filled(ctx, "Body.StreamType", "the stream type of the log type");
  Rehearsal::Filled(ctx, "Body.Delivery.Compression", "what the connector block compresses");
  // The stream API lists the environments after the properties.
  const std::string block = GetConnectorNameWithOutFilePrefixSuffix(d, ConnectorBlockNames());
  if (!block.empty()) {
    TieConnector(ctx, block, "StreamConfiguration.Destination");
    TieConnector(ctx, block, "Body.Destination");
  }
  Result<std::vector<sdk::Val>> properties = tf::GetListValue("properties", d);
  Result<sdk::Set> environments = tf::GetSetValue("environments", d);
  const size_t listed = properties.ok() ? properties->size() : 0;
  // The shared Objects list is credited to `properties` when there is at least one, or when the
  // environments can't be read. With no properties and a readable set, it is credited to
  // `environments`.
  Rehearsal::Wrote(ctx, listed > 0 || !environments.ok() ? "properties" : "environments", "Body.Objects");
  for (size_t i = 0; environments.ok() && i < environments->Len(); ++i) {
    // The index is shifted by the number of properties. With 2 properties and 3 environments,
    // environments.0 to environments.2 are tied to Body.Objects.2 to Body.Objects.4.
    Rehearsal::Wrote(ctx, fmt::format("environments.{}", i),
                     fmt::format("Body.Objects.{}.EnvironmentID", listed + i));
  }
}

// The request merely starts the activation; the function returns once a status read answers
// ACTIVATED, or with an error when a read fails or the context ends.
Status ActivateStream(const Call& call, lf::LF& client, int64_t id, const std::string& log_type, Duration interval) {
  call.log->Info("activating stream");
  TIVRAK_RETURN_IF_ERROR(StatusOf(client.ActivateStream(call.ctx, {id, log_type})));
  call.log->Debug(fmt::format("waiting for the stream #{} to be activated", id));
  return StatusOf(WaitForStreamStatusChange(call.ctx, client, id, log_type, interval, {"ACTIVATED"}));
}

// Two statuses count as done, because a stream that is not running may be reported as either
// DEACTIVATED or INACTIVE. Waiting for just one of them could last until the deadline.
Status DeactivateStream(const Call& call, lf::LF& client, int64_t id, const std::string& log_type, Duration interval) {
  call.log->Debug("deactivating stream");
  TIVRAK_RETURN_IF_ERROR(StatusOf(client.DeactivateStream(call.ctx, {id, log_type})));
  call.log->Debug(fmt::format("waiting for the stream #{} to be deactivated", id));
  return StatusOf(WaitForStreamStatusChange(call.ctx, client, id, log_type, interval, {"DEACTIVATED", "INACTIVE"}));
}

Status UpdateStreamDetails(const Call& call, lf::LF& client, int64_t id, const sdk::ResourceData& d, bool activate,
                           const std::string& log_type) {
  // The stream is not sent again when nothing but `active` or `zimbrel_support` differs. The first
  // is handled by the activate and deactivate calls, and the second merely selects the API. The
  // skip counts as success, so the caller goes on to its next step.
  if (!d.HasChangesExcept({"active", "zimbrel_support"})) {
    call.log->Debug(fmt::format("skipping updating stream #{} details", id));
    return Ok();
  }
  lf::UpdateStreamRequest req;
  req.StreamID = id;
  TIVRAK_ASSIGN_OR_RETURN(req.StreamConfiguration, Configuration(d, client, log_type));
  // `activate` tells the platform whether the changed version should run. Update passes true just
  // for a stream that was active and is to stay so.
  req.Activate = activate;
  req.LogType = log_type;
  Status sent = StatusOf(client.UpdateStream(call.ctx, std::move(req)));
  call.log->Debug(fmt::format("updating stream #{} details", id));
  return sent;
}

sdk::Diagnostics Fail(const Error& err) { return sdk::DiagFromErr(err); }

}  // namespace

// Holds the not-found error of both APIs, so that a caller needn't know which client answered. The
// list is built once and returned by reference, which stays valid for the life of the process.
const std::vector<Error>& StreamGone() {
  static const std::vector<Error> gone = {lf::ErrStreamNotFound, lf4::ErrStreamNotFound};
  return gone;
}

Result<std::string> ReadStreamStatus(const Context& ctx, lf::LF& client, const lf::GetStreamRequest& req) {
  // The adapter for the stream API has a call for the status alone. With another client the whole
  // stream is fetched and its status taken from it.
  if (auto* adapter = dynamic_cast<V4StreamClient*>(&client)) {
    TIVRAK_ASSIGN_OR_RETURN(lf::StreamStatus s, adapter->StreamStatus(ctx, req));
    return s.value;
  }
  TIVRAK_ASSIGN_OR_RETURN(lf::DetailedStreamVersion got, client.GetStream(ctx, req));
  return got.StreamStatus.value;
}

// Returns the status that ended the wait, which matters when several targets are given: Update
// reads from it whether the stream was active. `targets` must not be empty, since a rehearsal
// takes its first element.
Result<std::string> WaitForStreamStatusChange(const Context& ctx, lf::LF& client, int64_t stream_id,
                                              const std::string& log_type, Duration interval,
                                              const std::set<std::string>& targets) {
  const lf::GetStreamRequest req{stream_id, std::nullopt, log_type};
  const auto read = [&]() -> Result<std::string> {
    Result<std::string> got = ReadStreamStatus(ctx, client, req);
    // A read that the end of the context cut short ends the wait as a pause would have.
    if (!got.ok() && ctx.Done()) return Errorf("change status context terminated: {}", *ctx.Err());
    return got;
  };
  // A rehearsal sends nothing and is answered nothing: its wait ends at once as awaited, so that the
  // step goes on to the records it sends next.
  if (Rehearsal::Active(ctx)) return *targets.begin();
  // Reading before the first pause lets a stream that is already settled pass without waiting one
  // interval.
  TIVRAK_ASSIGN_OR_RETURN(std::string status, read());
  // A status outside the targets, whatever it is, means another round. There is no list of failed
  // statuses, so a stream stuck in one is polled until the context ends, whereas a failed read
  // ends the wait at once.
  while (!targets.count(status)) {
    if (Status slept = ctx.Sleep(interval); !slept.ok()) {
      return Errorf("change status context terminated: {}", slept.error());
    }
    TIVRAK_ASSIGN_OR_RETURN(status, read());
  }
  return status;
}

namespace {

// Declared ahead because Create and Update finish by reading the stream back, and the definition
// comes after the helpers it needs.
sdk::Diagnostics Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta);

sdk::CrudFunc Create(Duration interval) {
  // The interval is copied into the closure, as the returned function outlives this call.
  return [interval](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) -> sdk::Diagnostics {
    Call call = Begin(ctx, meta, d, "resourceLarkflowCreate", "Creating stream");
    // Tied before the first step that can fail, and on `call.ctx`, the context the requests are
    // sent under.
    TieStream(call.ctx, d);
    std::shared_ptr<lf::LF> client = call.client;
    Result<std::string> log_type = GetLogType(d);
    if (!log_type.ok()) return Fail(log_type.error());
    lf::CreateStreamRequest req;
    Result<bool> active = tf::GetBoolValue("active", d);
    if (!active.ok()) return Fail(active.error());
    // Resolved here just for its error, so that a bad contract is reported before a bad group;
    // Configuration resolves it again for its value.
    if (auto contract = GetContractIDForStream(d, *log_type); !contract.ok()) return Fail(contract.error());
    Result<int64_t> group = GetGroupIDForStream(d, *log_type);
    if (!group.ok()) return Fail(group.error());
    Result<lf::StreamConfiguration> c = Configuration(d, *client, *log_type);
    if (!c.ok()) return Fail(c.error());
    auto latency = LatencyProfileForCreate(d, *log_type);
    if (!latency.ok()) return Fail(latency.error());
    req.StreamConfiguration = std::move(*c);
    // These must follow the assignment of the whole configuration, which would otherwise overwrite
    // the group ID and the latency switches.
    req.StreamConfiguration.GroupID = *group;
    std::tie(req.StreamConfiguration.EnableFasterLatency, req.StreamConfiguration.EnableCompleteness) = *latency;
    req.Activate = *active;
    req.LogType = *log_type;
    Result<lf::DetailedStreamVersion> made = client->CreateStream(call.ctx, std::move(req));
    if (!made.ok()) {
      // The stream exists although its answer could not be read: keep it in state.
      if (const auto* created = As<StreamCreated>(made.error()); created && created->stream_id() > 0) {
        d.SetId(std::to_string(created->stream_id()));
      }
      return Fail(made.error());
    }
    // The ID is stored before the wait. If the activation then fails or runs out of time, the
    // stream is already in state and isn't created a second time.
    d.SetId(std::to_string(made->StreamID));
    if (*active) {
      // Creating with `active` set returns before the stream runs, so the wait comes before the
      // read, which would otherwise store `active` as false for a stream still ACTIVATING.
      auto waited = WaitForStreamStatusChange(call.ctx, *client, made->StreamID, *log_type, interval, {"ACTIVATED"});
      if (!waited.ok()) return Fail(waited.error());
    }
    // A rehearsal's stream is none the platform holds: there is nothing to read back.
    if (Rehearsal::Active(call.ctx)) return {};
    return Read(ctx, d, meta);
  };
}

sdk::CrudFunc Update(Duration interval) {
  return [interval](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) -> sdk::Diagnostics {
    Call call = Begin(ctx, meta, d, "resourceLarkflowUpdate", "Updating stream");
    TieStream(call.ctx, d);
    std::shared_ptr<lf::LF> client = call.client;
    // A failure leaves the prior state, so the change is planned again.
    d.Partial(true);
    Result<int64_t> id = ParseInt(d.Id());
    if (!id.ok()) return Fail(id.error());
    Result<std::string> log_type = GetLogType(d);
    if (!log_type.ok()) return Fail(log_type.error());
    // An earlier operation may have left the stream ACTIVATING or DEACTIVATING. The update waits
    // for that to finish, because the branches below are chosen by whether the stream is running.
    auto settled = WaitForStreamStatusChange(call.ctx, *client, *id, *log_type, interval,
                                             {"DEACTIVATED", "ACTIVATED", "INACTIVE"});
    if (!settled.ok()) return Fail(settled.error());
    const bool was_active = *settled == "ACTIVATED";
    bool desired = false;
    // With `active` changed, the new half of the change is the wanted value; otherwise the value
    // held by the resource is used, and failing to read it ends the update.
    if (d.HasChange("active")) {
      desired = d.GetChange("active").second.Bool();
    } else {
      Result<bool> active = tf::GetBoolValue("active", d);
      if (!active.ok()) return Fail(active.error());
      desired = *active;
    }
    Status st = Ok();
    // The four cases follow from what is and what is wanted. Active and staying active: update
    // with Activate set, then wait for ACTIVATED. Active to inactive: deactivate, then update.
    // Inactive and staying so: update alone. Inactive to active: update, then activate.
    if (was_active && desired) {
      st = UpdateStreamDetails(call, *client, *id, d, true, *log_type);
      if (st.ok()) {
        call.log->Debug(fmt::format("waiting for stream #{} activation", *id));
        st = StatusOf(WaitForStreamStatusChange(call.ctx, *client, *id, *log_type, interval, {"ACTIVATED"}));
      }
    } else if (was_active) {
      st = DeactivateStream(call, *client, *id, *log_type, interval);
      if (st.ok()) {
        call.log->Debug(fmt::format("waiting for stream #{} deactivation", *id));
        st = StatusOf(WaitForStreamStatusChange(call.ctx, *client, *id, *log_type, interval, {"DEACTIVATED", "INACTIVE"}));
      }
      // Deactivation goes first, so the details are sent with Activate false to a stream that has
      // already stopped. A failed deactivation skips the details.
      if (st.ok()) st = UpdateStreamDetails(call, *client, *id, d, false, *log_type);
    } else if (!desired) {
      st = UpdateStreamDetails(call, *client, *id, d, false, *log_type);
    } else {
      st = UpdateStreamDetails(call, *client, *id, d, false, *log_type);
      // The details go out before the activation, so the stream starts with its new settings and
      // not with the old ones.
      if (st.ok()) st = ActivateStream(call, *client, *id, *log_type, interval);
      if (st.ok()) {
        call.log->Debug(fmt::format("waiting for stream #{} activation", *id));
        st = StatusOf(WaitForStreamStatusChange(call.ctx, *client, *id, *log_type, interval, {"ACTIVATED"}));
      }
    }
    if (!st.ok()) return Fail(st.error());
    // Lifted after the last write succeeded and before the read, so that what Read sets is stored
    // as the complete new state.
    d.Partial(false);
    // A rehearsal's stream is none the platform holds: there is nothing to read back.
    if (Rehearsal::Active(call.ctx)) return {};
    return Read(ctx, d, meta);
  };
}

// A stream found gone is where the delete wants it, except while the delete follows the
// deactivation it sent: a 404 then is a read that failed.
sdk::CrudFunc Delete(Duration interval) {
  return schemamap::RunDelete(
      StreamGone(),
      [interval](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                 common::gone::Destroy& destroy) -> Status {
        Call call = Begin(ctx, meta, d, "resourceLarkflowDelete", "Deleting stream");
        std::shared_ptr<lf::LF> client = call.client;
        TIVRAK_ASSIGN_OR_RETURN(std::string log_type, GetLogType(d));
        TIVRAK_ASSIGN_OR_RETURN(int64_t id, ParseInt(d.Id()));
        // The steps run in a lambda so that an early return from the macros lands in `st`, where
        // the outcome can be logged before it is returned.
        const Status st = [&]() -> Status {
          TIVRAK_ASSIGN_OR_RETURN(std::string s,
                                  ReadStreamStatus(call.ctx, *client, {id, std::nullopt, log_type}));
          // `s` is advanced by hand so that the blocks run on from wherever the stream stands.
          // ACTIVATING waits, becomes ACTIVATED, is deactivated, becomes DEACTIVATING, waits again
          // and is deleted; INACTIVE skips the three blocks and is deleted directly.
          if (s == "ACTIVATING") {
            TIVRAK_RETURN_IF_ERROR(StatusOf(
                WaitForStreamStatusChange(call.ctx, *client, id, log_type, interval, {"ACTIVATED"})));
            s = "ACTIVATED";
          }
          if (s == "ACTIVATED") {
            // The client is called directly instead of through DeactivateStream, because
            // `destroy.Sent()` has to fall between the request and its wait: from then on a
            // not-found answer no longer counts as the stream being gone.
            TIVRAK_RETURN_IF_ERROR(StatusOf(client->DeactivateStream(call.ctx, {id, log_type})));
            destroy.Sent();
            s = "DEACTIVATING";
          }
          if (s == "DEACTIVATING") {
            TIVRAK_RETURN_IF_ERROR(StatusOf(WaitForStreamStatusChange(
                call.ctx, *client, id, log_type, interval, {"DEACTIVATED", "INACTIVE"})));
          }
          // Settled, or in a status of its own (the stream API may answer none): either way the
          // stream is removed on the platform, not only from state.
          destroy.Settled();
          return client->DeleteStream(call.ctx, {id, log_type});
        }();
        // This decides just the log line. The status goes back unchanged to the delete runner,
        // which was given the same list of not-found errors.
        if (!st.ok() && destroy.Gone(st.error(), StreamGone())) {
          call.log->Warn(fmt::format("stream {} not found, nothing to delete", id));
        }
        return st;
      });
}

// ---- read ----

const std::string kRequiresV4Detail =
    "The selected stream contains zimbrel configurations. Please use the V4 API to manage your streams.";

// True just for a 400 of type `bad-request` whose texts agree. A top-level detail may be empty but
// must match if present, the nested errors must match without exception, and at least one match is
// needed. A matching detail with one unrelated nested error gives false, and so does an answer
// without detail or errors.
bool RequiresV4StreamRead(const Error& err) {
  const lf::Error* api = As<lf::Error>(err);
  if (api == nullptr || api->StatusCode != 400 || api->Type != "bad-request") return false;
  // Case and surrounding whitespace don't matter, but the wording does: a reworded message from
  // the API would no longer be recognised.
  auto matches = [](std::string_view detail) { return EqualFold(TrimSpace(detail), kRequiresV4Detail); };
  const bool top = !api->Detail.empty() && matches(api->Detail);
  if (!api->Detail.empty() && !top) return false;
  for (const lf::RequestErrors& e : api->Errors) {
    if (e.Detail.empty() || !matches(e.Detail)) return false;
  }
  return top || !api->Errors.empty();
}

// There are two signs: the API refuses the read with the known message, or it answers a CDN stream
// that reports environment configurations. An error is judged alone, and a missing flag counts as
// false.
bool V3ReadRequiresV4(const lf::DetailedStreamVersion* stream, const std::string& log_type, const Error* err) {
  if (err != nullptr) return RequiresV4StreamRead(*err);
  return stream != nullptr && log_type == "CDN" && stream->EnvironmentConfigsPresent.value_or(false);
}

// Covers the error types of both APIs. An error of neither type has no status and gives nullopt,
// so the probe doesn't take it for a server failure.
std::optional<int64_t> APIErrorStatusCode(const Error& err) {
  if (const lf::Error* a = As<lf::Error>(err)) return a->StatusCode;
  if (const lf4::Error* b = As<lf4::Error>(err)) return b->Status;
  return std::nullopt;
}

std::string TypeName(const Error& err) { return err.record() == nullptr ? "tivrak::Error" : "tivrak::ErrorRecord"; }

// Holds either a stream with the log type it was found under, or an error with an empty log type.
// Read relies on this when it dereferences `stream` after ruling out `err`.
struct StreamRead {
  std::optional<lf::DetailedStreamVersion> stream;
  std::string log_type;
  std::optional<Error> err;
};

// Used when the log type is unknown, as after an import: the types are tried in the order of
// LogTypes() until one read succeeds.
StreamRead ProbeForStream(const Call& call, lf::LF& client, int64_t id) {
  std::optional<Error> stored, last;
  for (const std::string& lt : LogTypes()) {
    call.log->Debug(fmt::format("probing for stream '{}' with log_type {}", id, lt));
    Result<lf::DetailedStreamVersion> got = client.GetStream(call.ctx, {id, std::nullopt, lt});
    if (got.ok()) return {std::move(*got), lt, std::nullopt};
    const Error& e = got.error();
    call.log->Error(fmt::format("read stream '{}' with log_type {} failed: {}: {}", id, lt, TypeName(e), e.Message()));
    // This refusal already tells that the stream exists and needs the stream API, so trying
    // further log types would be pointless.
    if (lt == "CDN" && RequiresV4StreamRead(e)) return {std::nullopt, "", e};
    // A server error says nothing about whether the stream has this log type. Going on could end
    // in a false "not found", so the probe stops here.
    if (auto status = APIErrorStatusCode(e); status && *status >= 500 && *status <= 599) {
      return {std::nullopt, "",
              Errorf("received unrecoverable error while probing for stream '{}' with log_type {}: {}", id, lt, e)};
    }
    // The first error that is not a not-found is kept and wins over later ones. Answers of 404,
    // 403 and 404 give the 403, so the stream isn't taken for gone; when they are not-found
    // throughout, the last of them is returned.
    if (!common::gone::Matches(e, StreamGone()) && !stored) stored = e;
    last = e;
  }
  return {std::nullopt, "", stored ? *stored : *last};
}

StreamRead GetStreamForRead(const Call& call, lf::LF& client, int64_t id, const std::string& log_type) {
  if (!log_type.empty()) {
    // With a log type given there is one request and no probe. The name is upper-cased first, so
    // `cdn` is read and returned as `CDN`, which the comparisons in Read depend on.
    const std::string lt = ToUpperASCII(log_type);
    Result<lf::DetailedStreamVersion> got = client.GetStream(call.ctx, {id, std::nullopt, lt});
    if (got.ok()) return {std::move(*got), lt, std::nullopt};
    call.log->Error(fmt::format("read stream '{}' with log_type {} failed: {}: {}", id, lt, TypeName(got.error()),
                                got.error().Message()));
    return {std::nullopt, "", got.error()};
  }
  StreamRead probed = ProbeForStream(call, client, id);
  if (probed.err) probed.err = Errorf("failed to determine log type for stream '{}': {}", id, *probed.err);
  return probed;
}

std::string TumvelJSON(int64_t stream_id) {
  // Doubled braces print as single ones, and the lone `{}` takes the ID, written as a bare number.
  // The line breaks at both ends and the indentation belong to the stored value, so reformatting
  // the text would change the attribute in state.
  return fmt::format(R"(
{{
    "name": "Larkflow Rule",
    "children": [],
    "behaviors": [
        {{
            "name": "larkflow",
            "options": {{
                "streamType": "LOG",
                "logEnabled": true,
                "logStreamName": {},
                "samplingPercentage": 100
            }}
        }}
    ],
    "criteria": [],
    "criteriaMustSatisfy": "all"
}}
)",
                     stream_id);
}

template <typename T, typename F>
std::vector<sdk::Val> Vals(const std::vector<T>& items, F f) {
  std::vector<sdk::Val> out;
  for (const T& i : items) out.push_back(f(i));
  return out;
}

sdk::Diagnostics Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Call call = Begin(ctx, meta, d, "resourceLarkflowRead", "Reading a stream");
  std::shared_ptr<lf::LF> client = call.client;
  Result<int64_t> id = ParseInt(d.Id());
  if (!id.ok()) return Fail(id.error());
  std::string given_log_type;
  // After an import there is no log type yet: not-found leaves the string empty, which makes
  // GetStreamForRead probe. Another error ends the read.
  if (Result<std::string> lt = tf::GetStringValue("log_type", d); lt.ok()) {
    given_log_type = *lt;
  } else if (!Is(lt.error(), tf::ErrNotFound())) {
    return Fail(lt.error());
  }
  // A value that is not a boolean, such as an unset one, counts as false.
  const sdk::Val z = d.Get("zimbrel_support");
  bool zimbrel = z.kind() == Kind::kBool && z.Bool();

  StreamRead got = GetStreamForRead(call, *client, *id, given_log_type);
  sdk::Diagnostics warnings;
  // The switch to the stream API is tried when the stream isn't marked for it already and the log
  // type is CDN or unknown.
  if (!zimbrel && (given_log_type.empty() || EqualFold(given_log_type, "CDN")) &&
      V3ReadRequiresV4(got.stream ? &*got.stream : nullptr, got.log_type, got.err ? &*got.err : nullptr)) {
    client = std::make_shared<V4StreamClient>(client, call.m->Client()->Get(lf4::Client));
    // This replaces the first result altogether. If the second read fails too, its error is the
    // one handled below, and `zimbrel` stays false.
    got = GetStreamForRead(call, *client, *id, "CDN");
    zimbrel = !got.err.has_value();
    // The warning needs a given log type, so an import without one switches quietly.
    if (zimbrel && !given_log_type.empty()) {
      warnings.push_back(sdk::Diagnostic::Warning(
          "Stream requires Zimbrel support",
          fmt::format("The stream {} contains Zimbrel configurations, so the provider read it with the Larkflow V4 "
                      "API. Set `zimbrel_support = true` in the configuration and list the stream's `environments` to "
                      "manage it with Terraform.",
                      *id)));
    }
  }
  if (got.err) {
    if (common::gone::Matches(*got.err, StreamGone())) {
      // Just written: the stream is kept and the write fails, it is not gone.
      if (d.Writing()) return schemamap::RemoveGone(d, "Stream");
      call.log->Warn(fmt::format("stream {} not found, removing it from the state", *id));
      // An empty ID drops the resource from state, and the result is a warning instead of an
      // error, so the next plan can propose to create the stream again.
      d.SetId("");
      return {sdk::Diagnostic::Warning(
          "Stream not found",
          fmt::format("The stream {} doesn't exist anymore, so the provider removed it from the state.", *id))};
    }
    return Fail(*got.err);
  }
  lf::DetailedStreamVersion& s = *got.stream;
  const std::string& lt = got.log_type;
  // Null unless the stream API's client is in use, whether chosen at the start or switched to
  // above. The values that this client alone carries are read through it after this check.
  auto* adapter = dynamic_cast<V4StreamClient*>(client.get());

  std::map<std::string, sdk::Val> attrs;
  attrs["zimbrel_support"] = zimbrel;
  attrs["log_type"] = lt;
  // Just ACTIVATED counts as active, so a stream that is still ACTIVATING reads as false.
  attrs["active"] = s.StreamStatus.value == "ACTIVATED";
  attrs["collect_midgress"] = s.CollectMidgress;
  if (auto [profile, write] = LatencyProfileForRead(d, lt, s); write) attrs["latency_profile"] = profile;
  attrs["contract_id"] = ResolveContractIDForRead(s.ContractID, d);
  attrs["created_by"] = s.CreatedBy;
  attrs["created_date"] = s.CreatedDate;
  attrs["modified_by"] = s.ModifiedBy;
  attrs["modified_date"] = s.ModifiedDate;
  std::vector<sdk::Val> fields;
  if (lt != "MORVIKS") {
    for (const lf::DataSetField& f : s.DatasetFields) {
      // The field kMidgressField is left out of the list, so it doesn't show up as one the
      // configuration lacks.
      if (f.DatasetFieldID != kMidgressField) fields.push_back(sdk::Val::Int64(f.DatasetFieldID));
    }
    fields = DatasetFieldsForRead(d, s, zimbrel, std::move(fields));
  }
  attrs["dataset_fields"] = sdk::Val(std::move(fields));
  std::vector<sdk::Val> websocket;
  if (lt == "CDN" && adapter != nullptr) {
    websocket = Vals(adapter->response_websocket_field_ids, [](int64_t v) { return sdk::Val::Int64(v); });
    // For STRUCTURED the answer's order is kept as it came, so a changed order shows as a
    // difference; for other formats the held order stays if the items are the same.
    if (s.DeliveryConfiguration.Format.value != "STRUCTURED") {
      websocket = KeepOrderIfSameItems(d, "websocket_dataset_fields", std::move(websocket));
    }
  }
  attrs["websocket_dataset_fields"] = sdk::Val(std::move(websocket));
  attrs["notification_emails"] = sdk::Val(KeepOrderIfSameItems(
      d, "notification_emails", Vals(s.NotificationEmails, [](const std::string& e) { return sdk::Val(e); })));
  attrs["latest_version"] = s.LatestVersion;
  attrs["group_id"] = ResolveGroupIDForRead(s.GroupID, d);
  attrs["tumvel_json"] = TumvelJSON(s.StreamID);
  attrs["product_id"] = s.ProductID;
  const std::vector<sdk::Val> none;
  std::vector<sdk::Val> properties;
  if (lt == "CDN") {
    // The stream API answers properties by ID: the held order stays when the IDs are the same.
    properties = KeepOrderIfSameItems(d, "properties", Vals(PropertyToList(s.Properties), [](const std::string& p) { return sdk::Val(p); }));
  }
  attrs["properties"] = sdk::Val(std::move(properties));
  // This attribute and the ones below that belong to one log type are set to an empty list for the
  // others, instead of being left out, so that no old value stays in state.
  attrs["environments"] =
      lt == "CDN" && adapter != nullptr
          ? sdk::Val(Vals(adapter->response_environment_ids, [](int64_t v) { return sdk::Val::Int64(v); }))
          : sdk::Val(none);
  attrs["app_sec_configs"] =
      lt == "APPSEC" ? sdk::Val(Vals(s.AppSecConfigs, [](const lf::AppSecConfig& a) { return sdk::Val::Int64(a.AppSecID); }))
                     : sdk::Val(none);
  attrs["service_ids"] =
      lt == "ONDREL" ? sdk::Val(Vals(s.OndrelServiceIDs, [](const lf::OndrelServiceDetail& o) { return sdk::Val::Int64(o.SSID); }))
                     : sdk::Val(none);
  attrs["zones"] = lt == "BRISEL" ? sdk::Val(Vals(s.Zones, [](const lf::Zone& z) { return sdk::Val(z.ZoneName); }))
                                  : sdk::Val(none);
  attrs["sarn_properties"] =
      lt == "SARN" ? sdk::Val(Vals(s.Properties, [](const lf::Property& p) { return sdk::Val(p.PropertyName); }))
                   : sdk::Val(none);
  attrs["stream_name"] = s.StreamName;
  attrs["stream_version"] = s.StreamVersion;
  if (auto sampling = ResolveSamplingPercentageForRead(s.SamplingPercentage, d)) attrs["sampling_percentage"] = *sampling;
  if (auto integration = ResolveIntegrationTypeForRead(s.IntegrationType, d)) attrs["integration_type"] = *integration;

  Result<std::pair<std::string, sdk::Val>> block = ConnectorToMap(s.Destination, d);
  if (!block.ok()) return Fail(block.error());
  if (!block->first.empty()) {
    std::map<std::string, sdk::Val> element = block->second.Map();
    // The stream API's answer may carry no display name; the one in state is then kept, since an
    // empty one would show as a change.
    if (zimbrel && element["display_name"].String().empty()) {
      element["display_name"] = DisplayNameFromState(d, block->first);
    }
    attrs[block->first] = sdk::Val(std::vector<sdk::Val>{sdk::Val(std::move(element))});
  }
  // This changes `s.DeliveryConfiguration` in place, so it has to run before the attribute is
  // built from it. The two flags are false without the stream API's client.
  ApplyDeliveryConfigurationForRead(&s.DeliveryConfiguration, d, block->first,
                                    adapter != nullptr && adapter->response_upload_file_prefix_set,
                                    adapter != nullptr && adapter->response_upload_file_suffix_set);
  const lf::DeliveryConfiguration& dc = s.DeliveryConfiguration;
  // Nested blocks are held as lists of one element, which is why both the block and its
  // `frequency` are wrapped in a vector.
  attrs["delivery_configuration"] = sdk::Val(std::vector<sdk::Val>{sdk::Val(std::map<std::string, sdk::Val>{
      {"field_delimiter", dc.Delimiter ? dc.Delimiter->value : std::string()},
      {"format", dc.Format.value},
      {"frequency", sdk::Val(std::vector<sdk::Val>{sdk::Val(std::map<std::string, sdk::Val>{
                        {"interval_in_secs", dc.Frequency.IntervalInSeconds}})})},
      {"upload_file_prefix", dc.UploadFilePrefix},
      {"upload_file_suffix", dc.UploadFileSuffix}})});
  // The attributes are written together at the end, so a failure in the steps above leaves the
  // state's attributes as they were.
  if (Status st = tf::SetAttrs(d, attrs); !st.ok()) return Fail(st.error());
  return warnings;
}

// The option is a word of its own, which the stream's `zimbrel_support` gives.
const importid::Format& StreamImportID() {
  // Built once and shared by ImportStream, which parses with it, and StreamResource, which
  // describes the format. `123` gives one part, and `123,with_zimbrel_support` gives two, the
  // second being optional.
  static const importid::Format kID =
      importid::Format(
          ",", {importid::Part("stream_id")
                    .Int()
                    .Say({"the import ID must be the stream ID, optionally followed by "
                          "`,with_zimbrel_support`: {id:q}"}),
                importid::Part("with_zimbrel_support")
                    .OneOf({"with_zimbrel_support"})
                    .Say({"unsupported import option {value:q}: only `with_zimbrel_support` is supported"})})
          .Optional(1)
          .Listed("<stream_id>[,with_zimbrel_support]")
          .Formed("STREAM_ID[,with_zimbrel_support]",
                  [](const tfplugin::value::Value& state) -> std::optional<std::string> {
                    // The reverse of parsing: builds the import ID from state, adding the option
                    // when `zimbrel_support` is true. Without an ID there is nothing to import, so
                    // the result is nullopt.
                    std::optional<std::string> id = tfplugin::value::PartText(state.GetAttr("id"));
                    if (!id || id->empty()) return std::nullopt;
                    if (tfplugin::value::PartText(state.GetAttr("zimbrel_support")) == "true") {
                      *id += ",with_zimbrel_support";
                    }
                    return id;
                  });
  return kID;
}

}  // namespace

Status ImportStream(const Context&, sdk::ResourceData& d, const sdk::Meta&) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, StreamImportID().Parse(d.Id()));
  if (parts.Has(1)) TIVRAK_RETURN_IF_ERROR(d.Set("zimbrel_support", true));
  // The ID is cut down to its number, because Read parses it as an integer and would fail on the
  // option. The log type isn't set here, which leaves it to the probe in Read.
  d.SetId(parts.Text(0));
  return Ok();
}

sdk::Resource StreamResource(Duration poll_interval) {
  // Steps word their own diagnostics and wait on the stream's status.
  sdk::Resource r;
  r.name = "Stream";
  r.schema_func = ResourceSchema;
  r.create = Create(poll_interval);
  r.read = Read;
  r.update = Update(poll_interval);
  r.delete_ = Delete(poll_interval);
  // Tells what a destroy does on the platform, including the deactivation that Delete sends first
  // for an active stream; a change to that order of requests has to be made here as well.
  r.destroys = tfplugin::value::Destroys::Deletes("the stream")
                   .After({"POST", "/larkflow-config-api/v3/log/*/streams/*/deactivate",
                           "deactivating it first while it is active"});
  // The default deadline is 3 hours, which also bounds the status waits, as they have no limit of
  // their own.
  r.timeouts = sdk::ResourceTimeout{.default_ = std::chrono::minutes(180)};
  r.description =
      "Manages a log stream, which delivers the platform's logs to a destination, with its activation.";
  r.importer = sdk::Importer{ImportStream};
  r.import_stores = ImportedCredentials();
  r.import_id = StreamImportID().ImportID();
  r.rules = PlanRules();
  return r;
}

}  // namespace tivrak::provider::products::larkflow
