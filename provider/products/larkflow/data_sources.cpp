// The log-streaming data sources: the streams of a log type or of the account, a stream's
// activation history, the data set field catalog, the security configurations of a group and the
// resolver service IDs of a contract.
#include <fmt/format.h>

#include <algorithm>

#include "apiclient/session/session.h"
#include "base/text.h"
#include "provider/core/common/hash/hash.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/customtypes/customtypes.h"
#include "provider/core/log/log.h"
#include "provider/core/pagination/pagination.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/typed/typed.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/validators/validators.h"
#include "provider/products/larkflow/stream.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::larkflow {

namespace {

namespace tf = common::tf;
namespace framework = tfplugin::framework;
using Kind = sdk::Val::Kind;
using Map = std::map<std::string, sdk::Val>;

// Returns the value of an optional text argument, with "not found" mapped to an empty string. Any
// other error passes through unchanged, so callers must still check ok() before they use the
// value. An empty result therefore means "not set", and the caller decides on a default.
Result<std::string> StringOrEmpty(std::string_view key, const sdk::Fetcher& d) {
  Result<std::string> v = tf::GetStringValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return std::string();
  return v;
}

using schemamap::SetFailed;

// Builds the optional log_type argument that three of the data sources share. The `true` makes
// StringInSlice ignore case, so "cdn" passes as well as "CDN". The value arrives as the user typed
// it, which is why the read functions upper-case it before they compare it or put it in a request.
// A default, where one is wanted, is chained on by the caller.
sdk::Schema LogTypeArgument(std::vector<std::string> allowed, std::string description) {
  return sdk::String()
      .Optional()
      .Validate(sdk::ToDiagFunc(sdk::StringInSlice(std::move(allowed), true)))
      .Description(std::move(description));
}

// Marks a schema as filled by the provider rather than by the user. It takes the schema by value
// and hands the result back, so calls such as .Hash(...) can be chained on after it.
sdk::Schema Computed(sdk::Schema s, std::string description) {
  return std::move(s).Computed().Description(std::move(description));
}

// Derives a data source ID from its results: the MD5 sum of the prefix followed by the printed
// form of the list. The same entries in the same order give the same ID, while a changed value or
// a changed order gives another one. An empty list still gets an ID, since its printed form is
// hashed too.
std::string PrintedDigest(std::string_view prefix, const std::vector<sdk::Val>& list) {
  return common::hash::GetMD5Sum(std::string(prefix) + sdk::Val(list).ToString());
}

// ---- tivrak_larkflows ----

sdk::Resource PropertyObject() {
  // The builders below leave integration_type out of a property when the API gives no value for
  // it, so readers of this block can't count on it being set.
  return sdk::Block({
      {"property_id", Computed(sdk::Int(), "The identifier of the property.")},
      {"property_name", Computed(sdk::String(), "The descriptive label for the property.")},
      {"integration_type", Computed(sdk::String(), "The integration mode for the property in larkflow (e.g., "
                                                   "TUMVEL_DEPENDENT, HYBRID, LARKFLOW_MANAGED).")},
  });
}

// One block describes a stream from either API, and the keys written by StreamsAttrs and
// V4StreamsAttrs have to match the names here. The two fill it differently: StreamsAttrs sets
// environments to an empty list, while V4StreamsAttrs sets app_sec_configs and service_ids to
// empty and doesn't set group_id, contract_id or zones at all. A new attribute needs a decision
// for both builders.
sdk::Resource StreamObject() {
  return sdk::Block({
      {"log_type", Computed(sdk::String(), "The log type of the stream.")},
      {"stream_name", Computed(sdk::String(), "The name of the stream.")},
      {"stream_id", Computed(sdk::Int(), "Identifies the stream.")},
      {"stream_version", Computed(sdk::Int(), "Identifies the current version of the stream.")},
      {"group_id", Computed(sdk::Int(), "Identifies the group where the stream is created.")},
      {"contract_id", Computed(sdk::String(), "Identifies the contract that the stream is associated with.")},
      {"properties", Computed(sdk::ListOf(PropertyObject()), "List of properties associated with the stream.")},
      {"zones", Computed(sdk::ListOf(sdk::Block({{"zone_id", Computed(sdk::Int(), "The identifier of the zone.")},
                                                 {"zone_name", Computed(sdk::String(), "The name of the zone.")}})),
                         "Brisel zones associated with an BRISEL stream.")},
      {"environments",
       Computed(sdk::ListOf(sdk::Block({
                    {"environment_id", Computed(sdk::Int(), "The identifier of the environment.")},
                    {"environment_name", Computed(sdk::String(), "The descriptive label for the environment.")},
                    {"workspace_id", Computed(sdk::Int(), "The identifier of the workspace of the environment.")},
                    {"workspace_name", Computed(sdk::String(), "The name of the workspace of the environment.")},
                    {"hostname_list", Computed(sdk::ListOf(sdk::String()), "The hostnames associated with the environment.")},
                    {"integration_type", Computed(sdk::String(), "The integration mode for the environment in larkflow "
                                                                 "(e.g., LARKFLOW_MANAGED).")},
                })),
                "List of environments associated with the stream. Populated only when `zimbrel_support = true`.")},
      {"app_sec_configs",
       Computed(sdk::ListOf(sdk::Block({{"app_sec_id", Computed(sdk::Int(), "The identifier of the AppSec config.")},
                                        {"app_sec_name", Computed(sdk::String(), "The descriptive label for the AppSec config.")}})),
                "List of AppSec configs associated with the stream.")},
      {"service_ids", Computed(sdk::SetOf(sdk::Block({{"id", Computed(sdk::Int(), "Service ID monitored in the stream.")},
                                                      {"name", Computed(sdk::String(), "Name of the service ID.")},
                                                      {"product", Computed(sdk::String(), "The product associated with the service ID.")}})),
                               "Set of service IDs associated with the stream.")
                          .Hash(sdk::HashWholeValue)},
      {"latest_version", Computed(sdk::Int(), "Identifies the latestVersion version of the stream.")},
      {"product_id", Computed(sdk::String(), "The productId.")},
      {"stream_status", Computed(sdk::String(), "The activation status of the stream.")},
      {"created_by", Computed(sdk::String(), "The username who created the stream.")},
      {"created_date", Computed(sdk::String(), "The date and time when the stream was created.")},
      {"modified_by", Computed(sdk::String(), "The username who activated or deactivated the stream")},
      {"modified_date", Computed(sdk::String(), "The date and time when activation status was modified")},
      {"integration_type", Computed(sdk::String(), "The integration mode for the stream in larkflow (e.g., "
                                                   "TUMVEL_DEPENDENT, HYBRID, LARKFLOW_MANAGED)")},
  });
}

// Takes the zones by value because it sorts them, which leaves the caller's stream untouched.
std::vector<sdk::Val> ZonesAttrs(std::vector<lf::Zone> zones) {
  // `zones` is a list in the schema, so its order is part of the value. Sorting by name, then by
  // ID, keeps the order in which the API returns the zones from showing up as a change. Zones (b,
  // 1), (a, 9), (a, 2) come out as (a, 2), (a, 9), (b, 1).
  std::stable_sort(zones.begin(), zones.end(), [](const lf::Zone& a, const lf::Zone& b) {
    if (a.ZoneName != b.ZoneName) return a.ZoneName < b.ZoneName;
    return a.ZoneID < b.ZoneID;
  });
  std::vector<sdk::Val> out;
  for (const lf::Zone& z : zones) out.push_back(Map{{"zone_id", z.ZoneID}, {"zone_name", z.ZoneName}});
  return out;
}

// Converts the streams of the per-log-type API into maps for streams_details. Zones are sorted on
// the way, while properties and AppSec configs keep the order of the response. No step here can
// fail, so it returns a plain vector, unlike V4StreamsAttrs.
std::vector<sdk::Val> StreamsAttrs(const std::vector<lf::StreamDetails>& streams) {
  std::vector<sdk::Val> out;
  for (const lf::StreamDetails& s : streams) {
    std::vector<sdk::Val> properties, app_sec, services;
    for (const lf::Property& p : s.Properties) {
      Map m{{"property_id", p.PropertyID}, {"property_name", p.PropertyName}};
      // An empty integration type leaves the key out of the map instead of storing an empty
      // string. The stream's own integration_type further down follows the same rule.
      if (!p.IntegrationType.empty()) m["integration_type"] = p.IntegrationType;
      properties.push_back(std::move(m));
    }
    for (const lf::AppSecConfig& a : s.AppSecConfigs) {
      app_sec.push_back(Map{{"app_sec_id", a.AppSecID}, {"app_sec_name", a.AppSecName}});
    }
    for (const lf::OndrelServiceDetail& o : s.OndrelServiceIDs) {
      services.push_back(Map{{"id", o.SSID}, {"name", o.Name}, {"product", o.Product}});
    }
    // The keys must be names declared in StreamObject. The environments list is written as empty
    // on purpose, because the schema promises environments only with `zimbrel_support = true`,
    // which takes the other path.
    Map m{{"log_type", s.LogType.value},
          {"stream_name", s.StreamName},
          {"stream_id", s.StreamID},
          {"stream_version", s.StreamVersion},
          {"group_id", s.GroupID},
          {"contract_id", s.ContractID},
          {"properties", sdk::Val(properties)},
          {"zones", sdk::Val(ZonesAttrs(s.Zones))},
          {"environments", sdk::Val(std::vector<sdk::Val>{})},
          {"app_sec_configs", sdk::Val(app_sec)},
          {"service_ids", sdk::Val(services)},
          {"latest_version", s.LatestVersion},
          {"product_id", s.ProductID},
          {"stream_status", s.StreamStatus.value},
          {"created_by", s.CreatedBy},
          {"created_date", s.CreatedDate},
          {"modified_by", s.ModifiedBy},
          {"modified_date", s.ModifiedDate}};
    if (!s.IntegrationType.empty()) m["integration_type"] = s.IntegrationType;
    out.push_back(std::move(m));
  }
  return out;
}

// Sorts maps in ascending order of the integer stored under the key. Each map must hold an integer
// there, as the comparison reads it without a check. The sort is stable, so entries with equal IDs
// keep their relative order.
void SortByKey(std::vector<sdk::Val>& maps, const std::string& key) {
  std::stable_sort(maps.begin(), maps.end(),
                   [&](const sdk::Val& a, const sdk::Val& b) { return a[key].Int() < b[key].Int(); });
}

// Converts the streams of the newer API into the same shape that StreamsAttrs produces. A single
// stream that can't be converted fails the whole call, so the user gets an error naming that
// stream rather than a list with a gap in it.
Result<std::vector<sdk::Val>> V4StreamsAttrs(const std::vector<lf4::Stream>& streams) {
  std::vector<sdk::Val> out;
  for (const lf4::Stream& s : streams) {
    std::vector<sdk::Val> properties, environments;
    for (const lf4::StreamObjectDetails& o : s.Objects) {
      // The API returns properties and environments mixed in one list of objects, and the ID that
      // is present decides the kind. The property ID is tested first, so an object carrying both
      // IDs is listed as a property and not as an environment.
      if (o.PropertyID) {
        Map m{{"property_id", *o.PropertyID}, {"property_name", o.Name.value_or("")}};
        if (o.IntegrationType) m["integration_type"] = *o.IntegrationType;
        properties.push_back(std::move(m));
      } else if (o.EnvironmentID) {
        // The hostnames are copied so they can be sorted. hostname_list is an ordered list in the
        // schema, and without the sort a different order in the response would look like a change.
        std::vector<std::string> hosts(o.HostnameList.begin(), o.HostnameList.end());
        std::sort(hosts.begin(), hosts.end());
        Map m{{"environment_id", *o.EnvironmentID},
              {"environment_name", o.Name.value_or("")},
              {"workspace_id", o.WorkspaceID.value_or(0)},
              {"workspace_name", o.WorkspaceName.value_or("")},
              {"hostname_list", sdk::Val(hosts)}};
        // As with properties, an absent integration type leaves the key out. The other optional
        // fields above fall back to an empty string or to 0 instead.
        if (o.IntegrationType) m["integration_type"] = *o.IntegrationType;
        environments.push_back(std::move(m));
      } else {
        // With neither ID the object fits neither list, so the read stops here and reports the
        // stream instead of dropping the object silently.
        return ErrObjectWithoutID(s.ID);
      }
    }
    // Both lists are ordered in the schema, so they are sorted by ID to make repeated reads
    // compare equal whatever order the API uses. Properties 30, 10, 20 become 10, 20, 30.
    SortByKey(properties, "property_id");
    SortByKey(environments, "environment_id");
    // Translates the status into the wording used for stream_status, so both APIs report it in one
    // vocabulary. A missing status is passed on as an empty string, and the helper decides whether
    // that is acceptable. An error gets the stream ID added, since the helper sees only the status
    // text.
    Result<std::string> status = V4StatusToStreamStatus(s.Status.value_or(""));
    if (!status.ok()) return Errorf("stream {}: {}", s.ID, status.error());
    // stream_version and latest_version both come from LatestVersion, so they are equal for a
    // stream read this way. log_type is a constant here and isn't taken from the response.
    Map m{{"stream_status", *status},
          {"created_by", s.CreatedBy.value_or("")},
          {"created_date", FormatV4Time(s.CreatedAt)},
          {"modified_by", s.UpdatedBy.value_or("")},
          {"modified_date", FormatV4Time(s.UpdatedAt)},
          {"latest_version", s.LatestVersion.value_or(0)},
          {"stream_version", s.LatestVersion.value_or(0)},
          {"product_id", s.ProductID.value_or("")},
          {"properties", sdk::Val(properties)},
          {"environments", sdk::Val(environments)},
          {"stream_id", s.ID},
          {"stream_name", s.Name},
          {"log_type", "CDN"},
          {"app_sec_configs", sdk::Val(std::vector<sdk::Val>{})},
          {"service_ids", sdk::Val(std::vector<sdk::Val>{})}};
    if (s.IntegrationType) m["integration_type"] = *s.IntegrationType;
    out.push_back(std::move(m));
  }
  return out;
}

// Reads the streams through the newer API. StreamsRead hands over log_type as the user wrote it,
// possibly empty, and a group of 0 when none was given. Both arguments are checked before the
// first request, then the pages are collected, converted and stored.
Status StreamsReadV4(schemamap::Op& op, const std::string& log_type, int64_t group) {
  const meta::Meta& m = *meta::Must(op.meta);
  // An empty log type is looked up as CDN, and other values are upper-cased to match the map keys.
  // The iterator is used again inside the fetch callback and compared with end() from a second
  // call, so LogTypeToV4StreamType() must keep returning a reference to one long-lived map.
  // Returning a copy would leave the iterator dangling.
  auto stream_type = LogTypeToV4StreamType().find(ToUpperASCII(log_type.empty() ? "CDN" : log_type));
  if (stream_type == LogTypeToV4StreamType().end()) return LogTypeNotSupportedByV4(ToUpperASCII(log_type));
  // A group is refused rather than ignored, because the user would otherwise get the streams of
  // the whole account and take them for those of the group.
  if (group != 0) {
    return Error::New(
        "`group_id` isn't supported with `zimbrel_support = true`, because the API lists the streams of the "
        "account");
  }
  auto log = m.Log({"larkflow", "dataLarkflowStreamsReadV4"});
  std::shared_ptr<lf4::LF> client = m.Client()->Get(lf4::Client);
  pagination::Options<lf4::Stream, lf4::ListStreamsResponse> opts;
  opts.page_size = 100;
  // Fetches one page. The callback captures local variables by reference, so `opts` must not
  // outlive this function. The macro returns a failed request from the callback as an error, and
  // the code after it runs only with a valid page.
  opts.fetch = [&](const Context& c, const std::string& cursor, int size) -> Result<std::optional<lf4::ListStreamsResponse>> {
    lf4::ListStreamsRequest req;
    req.StreamType = stream_type->second;
    req.Limit = size;
    req.Cursor = cursor;
    TIVRAK_ASSIGN_OR_RETURN(lf4::ListStreamsResponse page, client->ListStreams(c, std::move(req)));
    return std::optional<lf4::ListStreamsResponse>(std::move(page));
  };
  opts.items = [](const lf4::ListStreamsResponse& p) { return std::vector<lf4::Stream>(p.Streams.begin(), p.Streams.end()); };
  // Paging goes on while the response carries a non-empty cursor. Missing pagination data, a
  // missing cursor and an empty cursor all mean that this was the last page. The tests must stay
  // in this order, since each one guards the dereference in the next.
  opts.next_cursor = [](const lf4::ListStreamsResponse& p) -> std::optional<std::string> {
    if (p.Pagination && p.Pagination->NextCursor && !p.Pagination->NextCursor->empty()) return *p.Pagination->NextCursor;
    return std::nullopt;
  };
  Result<std::vector<lf4::Stream>> streams = pagination::Collect(op.ctx, opts);
  if (!streams.ok()) return streams.error();
  log->Debug(fmt::format("Fetched {} streams", streams->size()));
  // The conversion finishes before anything is written to the state, so a stream that can't be
  // converted leaves both streams_details and the ID untouched.
  Result<std::vector<sdk::Val>> attrs = V4StreamsAttrs(*streams);
  if (!attrs.ok()) return attrs.error();
  if (Status st = op.d.Set("streams_details", sdk::Val(*attrs)); !st.ok()) return SetFailed(st.error());
  // The ID is a constant because this list always covers the account. It differs from the IDs set
  // by StreamsRead, so the two kinds of listing can be told apart.
  op.d.SetId("tivrak_larkflows_v4");
  return Ok();
}

Status StreamsRead(schemamap::Op& op) {
  // 0 stands for "no group" from here on. A missing group_id leaves it at 0, so does an explicit
  // 0, and an error other than "not found" ends the read.
  int64_t group = 0;
  if (Result<int64_t> g = tf::GetIntValue("group_id", op.d); g.ok()) {
    group = *g;
  } else if (!Is(g.error(), tf::ErrNotFound())) {
    return g.error();
  }
  Result<std::string> log_type = StringOrEmpty("log_type", op.d);
  if (!log_type.ok()) return log_type.error();
  // The kind is checked before Bool() is called, so a value that isn't a boolean, such as a null,
  // counts as false. This branch comes before the MORVIKS check below because StreamsReadV4 has
  // its own rules for log type and group.
  if (const sdk::Val z = op.d.Get("zimbrel_support"); z.kind() == Kind::kBool && z.Bool()) {
    return StreamsReadV4(op, *log_type, group);
  }
  // The schema accepts a log type in any case, while the comparison below and the request use the
  // upper-case form. With "morviks" and no group, lt becomes "MORVIKS" and the read ends with the
  // error that names group_id, before a request is sent.
  const std::string lt = ToUpperASCII(log_type->empty() ? "CDN" : *log_type);
  if (lt == "MORVIKS" && group == 0) {
    return Errorf(
        "`group_id` is required when log_type is {}, because the API lists the streams of this log "
        "type only for a group",
        sdk::QuoteGo(lt));
  }
  // The ID carries the group when there is one: group 0 gives "tivrak_larkflows", and group 123
  // gives "tivrak_larkflows_123".
  const std::string id = group == 0 ? "tivrak_larkflows" : fmt::format("tivrak_larkflows_{}", group);
  lf::ListStreamsRequest req;
  // The group is put in the request only when one was given. Sending 0 would ask for a group with
  // that number instead of leaving the filter off.
  if (group != 0) req.GroupID = group;
  req.LogType = lt;
  Result<std::vector<lf::StreamDetails>> streams = op.Client(lf::Client)->ListStreams(op.ctx, req);
  if (!streams.ok()) return streams.error();
  op.log().Debug(fmt::format("Fetched {} streams", streams->size()));
  // The attribute is written before the ID, so a failed Set returns without an ID having been
  // assigned.
  if (Status st = op.d.Set("streams_details", sdk::Val(StreamsAttrs(*streams))); !st.ok()) {
    return SetFailed(st.error());
  }
  op.d.SetId(id);
  return Ok();
}

// ---- tivrak_larkflow_activation_history ----

Status ActivationHistoryRead(schemamap::Op& op) {
  // stream_id is required, so "not found" is returned as an error here, unlike for the optional
  // log_type below.
  Result<int64_t> id = tf::GetIntValue("stream_id", op.d);
  if (!id.ok()) return id.error();
  Result<std::string> log_type = StringOrEmpty("log_type", op.d);
  if (!log_type.ok()) return log_type.error();
  // The default of CDN is applied here because the schema of this data source declares none. Other
  // values are upper-cased, since the validator lets any case through.
  const std::string lt = log_type->empty() ? "CDN" : ToUpperASCII(*log_type);
  op.log().Debug("Getting activation history");
  auto history = op.Client(lf::Client)->GetActivationHistory(op.ctx, {*id, lt});
  if (!history.ok()) return history.error();
  std::vector<sdk::Val> entries;
  for (const lf::ActivationHistoryEntry& e : *history) {
    // Entries keep the order in which the API returns them. The stream ID and version are repeated
    // in each entry as the API reports them, not copied from the argument.
    entries.push_back(Map{{"stream_id", e.StreamID},
                          {"stream_version", e.StreamVersion},
                          {"modified_by", e.ModifiedBy},
                          {"modified_date", e.ModifiedDate},
                          {"status", e.Status.value}});
  }
  if (Status st = tf::SetAttrs(op.d, {{"activations", sdk::Val(entries)}}); !st.ok()) {
    return Errorf("could not set schema attributes: {}", Text(st.error()));
  }
  // The ID is the stream ID alone, as plain digits: stream 7050 gives "7050". New activations
  // therefore change the list but not the ID.
  op.d.SetId(std::to_string(*id));
  return Ok();
}

// ---- tivrak_larkflow_dataset_fields ----

Status DatasetFieldsRead(schemamap::Op& op) {
  op.log().Debug("Listing dataset fields");
  Result<std::string> log_type = StringOrEmpty("log_type", op.d);
  if (!log_type.ok()) return log_type.error();
  // There is no fallback to CDN at this point: the default comes from the schema of this data
  // source. If that default were removed, an unset log type would reach the checks and the request
  // below as an empty string.
  const std::string lt = ToUpperASCII(*log_type);
  Result<std::string> product = StringOrEmpty("product_id", op.d);
  if (!product.ok()) return product.error();
  // Checked before either API is called, so the rule holds with and without Zimbrel support. For
  // log_type "brisel" with a product_id, the error names "BRISEL", the upper-cased form.
  if (!product->empty() && lt != "CDN") {
    return Errorf("product_id field is not supported for log_type {}", sdk::QuoteGo(lt));
  }
  std::vector<sdk::Val> fields;
  std::string prefix;
  if (const sdk::Val z = op.d.Get("zimbrel_support"); z.kind() == Kind::kBool && z.Bool()) {
    // The map holds the log types that the newer API can serve. One that is missing from it ends
    // the read with an error instead of falling back to the other API, whose fields could differ.
    auto stream_type = LogTypeToV4StreamType().find(lt);
    if (stream_type == LogTypeToV4StreamType().end()) return LogTypeNotSupportedByV4(lt);
    lf4::ListFieldsRequest req;
    req.StreamType = stream_type->second;
    req.ProductID = *product;
    auto got = op.Client(lf4::Client)->ListFields(op.ctx, req);
    if (!got.ok()) return got.error();
    for (const lf4::Field& f : got->Fields) {
      // This is the branch that sets dataset_field_type. The API may omit everything but the ID,
      // and an omitted value becomes an empty string, which the schema documents for the type.
      fields.push_back(Map{{"dataset_field_id", f.ID},
                           {"dataset_field_description", f.Description.value_or("")},
                           {"dataset_field_json_key", f.JSONKey.value_or("")},
                           {"dataset_field_name", f.Name.value_or("")},
                           {"dataset_field_group", f.Group.value_or("")},
                           {"dataset_field_type", f.Type.value_or("")}});
    }
    // Keeps the IDs of the two listings apart even when the lists print the same. If both were
    // empty, for example, their digests would be equal without the prefix.
    prefix = "zimbrel-";
  } else {
    auto got = op.Client(lf::Client)->GetDatasetFields(op.ctx, {lt, *product});
    if (!got.ok()) return got.error();
    for (const lf::DataSetField& f : got->DataSetFields) {
      // dataset_field_type isn't set here, in line with its description, which promises it only
      // with `zimbrel_support = true`.
      fields.push_back(Map{{"dataset_field_id", f.DatasetFieldID},
                           {"dataset_field_description", f.DatasetFieldDescription},
                           {"dataset_field_json_key", f.DatasetFieldJsonKey},
                           {"dataset_field_name", f.DatasetFieldName},
                           {"dataset_field_group", f.DatasetFieldGroup}});
    }
  }
  if (Status st = op.d.Set("dataset_fields", sdk::Val(fields)); !st.ok()) return SetFailed(st.error());
  // The digest covers the fields in the order of the response, because nothing sorts them. A field
  // that is added, removed, changed or moved gives the data source a new ID.
  op.d.SetId(PrintedDigest(prefix, fields));
  return Ok();
}

// ---- tivrak_larkflow_appsec_configs ----

Status AppSecConfigsRead(schemamap::Op& op) {
  op.log().Debug("Listing AppSec configs");
  // Accepts the group with or without its prefix: "grp_12345" and "12345" both give "12345". The
  // string_view may point into a temporary that lives only until the end of this one expression,
  // so don't move it into a variable of its own. Text shorter than four characters just fails the
  // comparison, as substr shortens the count to what is there.
  const std::string group_text(std::string_view(op.d.Get("group_id").String()).substr(0, 4) == "grp_"
                                   ? op.d.Get("group_id").String().substr(4)
                                   : op.d.Get("group_id").String());
  Result<int64_t> group = ParseInt(group_text);
  // The message quotes the text after the prefix was removed, so "grp_abc" is reported as "abc".
  if (!group.ok()) {
    return Errorf("invalid group_id {}: {}", sdk::QuoteGo(group_text), Text(group.error()));
  }
  std::string contract = op.d.Get("contract_id").String();
  // Searching backwards from position 0 can match only at the very start, so a "ctr_" further
  // inside the text is left alone. The contract stays text, while the group above has to be a
  // number for the request.
  if (contract.rfind("ctr_", 0) == 0) contract = contract.substr(4);
  auto got = op.Client(lf::Client)->GetAppSecConfigs(op.ctx, {*group, contract});
  if (!got.ok()) return got.error();
  std::vector<sdk::Val> configs;
  for (const lf::AppSecConfigDetails& c : *got) {
    configs.push_back(Map{{"id", c.ID},
                          {"name", c.Name},
                          {"file_type", c.FileType},
                          {"latest_version", c.LatestVersion},
                          {"production_version", c.ProductionVersion},
                          {"target_product", c.TargetProduct}});
  }
  if (Status st = op.d.Set("app_sec_configs", sdk::Val(configs)); !st.ok()) {
    return Errorf("error setting app_sec_configs: {}", Text(st.error()));
  }
  // No prefix is needed, as this data source has a single source for its results.
  op.d.SetId(PrintedDigest("", configs));
  return Ok();
}

// ---- tivrak_larkflow_ondrel_service_ids (typed) ----

struct ServiceModel {
  // The model of one service. ServicesRead fills it by position, so the order of the fields
  // matters: name and product have the same type, and swapping them would still compile but
  // exchange the two values.
  framework::Int64 id;
  framework::String name, product;
  TIVRAK_MODEL(ServiceModel, id, name, product)
};

// The state of the data source: contract_id comes from the configuration and service_ids is the
// result. The names listed in TIVRAK_MODEL match the attributes in ServicesSchema, so a renamed
// attribute has to change in both places.
struct ServicesModel {
  customtypes::IgnorePrefixValue contract_id;
  framework::Nested<std::vector<ServiceModel>> service_ids;
  TIVRAK_MODEL(ServicesModel, contract_id, service_ids)
};

// The custom type on contract_id is the counterpart of IgnorePrefixValue in ServicesModel, and
// both have to change together. NotEmptyString looks at the configured text, and ServicesRead
// checks again once the prefix is gone.
framework::Schema ServicesSchema() {
  return {.description = "List of Ondrel service IDs available in the given contract.",
          .attributes = {
              framework::StringAttribute("contract_id")
                  .Required()
                  .CustomType(customtypes::NewIgnorePrefixType("ctr_"))
                  .Validators({validators::NotEmptyString()})
                  .Description("Identifies the contract for which to list available Ondrel service IDs."),
              framework::SetNestedAttribute("service_ids",
                                            {framework::Int64Attribute("id").Computed().Description(
                                                 "Service ID monitored in the stream."),
                                             framework::StringAttribute("name").Computed().Description(
                                                 "Name of the service ID."),
                                             framework::StringAttribute("product").Computed().Description(
                                                 "The product associated with the service ID.")})
                  .Computed()
                  .Description("Set of Ondrel service IDs available in the given contract."),
          }};
}

// Fills service_ids for the contract by walking the numbered pages of the API. Failures are
// reported through op.AddError with a short title and the detail, unlike in the reads above, which
// return the error itself.
Status ServicesRead(typed::Op& op, ServicesModel& m) {
  provider::log::FromContext(op.ctx)->Debug("Larkflow OndrelServiceIDs DataSource Read");
  std::string contract = m.contract_id.ValueString();
  // The prefix is removed before the check for an empty value, so a contract_id of just "ctr_"
  // ends up empty and is refused here instead of being sent to the API.
  if (contract.rfind("ctr_", 0) == 0) contract = contract.substr(4);
  if (contract.empty()) return op.AddError("Invalid contract ID", "contract_id must not be blank");
  std::shared_ptr<lf::LF> client = op.Client(lf::Client);
  pagination::PageOptions<int64_t, lf::OndrelServiceDetail, lf::ListOndrelServiceIDsResponse> opts;
  // The paging state is the page number, and the first page is 1, not 0. The fetch callback below
  // compares it with the number the API reports, so both must count from the same start.
  opts.initial_state = 1;
  opts.fetch = [&](const Context& c, const int64_t& page) -> Result<std::optional<lf::ListOndrelServiceIDsResponse>> {
    TIVRAK_ASSIGN_OR_RETURN(lf::ListOndrelServiceIDsResponse got, client->ListOndrelServiceIDs(c, {contract, 5000, page}));
    // A page is accepted only if it has metadata, reports the number that was asked for and
    // doesn't lie beyond the last page. Asking for page 3 when LastPage is 2 is an error, and so
    // is a LastPage of 0 on page 1. The `next` callback relies on this check, because it
    // dereferences Metadata without testing it.
    if (!got.Metadata || got.Metadata->Page != page || got.Metadata->LastPage < page) {
      return Error::New("invalid API response");
    }
    return std::optional<lf::ListOndrelServiceIDsResponse>(std::move(got));
  };
  opts.items = [](const lf::ListOndrelServiceIDsResponse& p) {
    return std::vector<lf::OndrelServiceDetail>(p.OndrelServiceIDs.begin(), p.OndrelServiceIDs.end());
  };
  // Returns the next page number and whether there is such a page. With a LastPage of 3, page 1
  // gives (2, true), page 2 gives (3, true) and page 3 gives (4, false), where the 4 goes unused.
  opts.next = [](const int64_t& page, const lf::ListOndrelServiceIDsResponse& p) {
    return std::pair<int64_t, bool>(page + 1, p.Metadata->Page < p.Metadata->LastPage);
  };
  Result<std::vector<lf::OndrelServiceDetail>> services = pagination::CollectPageItems(op.ctx, opts);
  if (!services.ok()) return op.AddError("Listing Ondrel service IDs failed", services.error().Message());
  // The collection is created before the loop, and so also when the contract has no services. The
  // result is then an empty set that was filled in, not one that was left out.
  auto& out = m.service_ids.emplace();
  for (const lf::OndrelServiceDetail& s : *services) {
    out.push_back({framework::Int64::Known(s.SSID), framework::String::Known(s.Name), framework::String::Known(s.Product)});
  }
  return Ok();
}

}  // namespace

// Ties the arguments and the result to StreamsRead, which picks the API by zimbrel_support. The
// rules that link group_id, log_type and zimbrel_support aren't part of the schema: they are
// checked during the read, so a change to their descriptions here needs a matching change there.
// streams_details is a set hashed by the whole value, so the order of the streams doesn't matter,
// but a change in any field makes a different element.
sdk::Resource StreamsDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "larkflow",
       .log_name = "dataLarkflowStreamsRead",
       .description = "Retrieves a list of all streams optionally by the specified GroupID.",
       .client_logs_with_step = true,
       .schema =
           {
               {"log_type",
                LogTypeArgument(LogTypes(),
                                "The log type of the stream. Valid values are `CDN`, `APPSEC`, "
                                "`ONDREL`, `MORVIKS`, `BRISEL`, and `SARN`. If not specified, defaults "
                                "to `CDN`.")
                    .Default("CDN")},
               {"zimbrel_support", sdk::Bool().Optional().Default(false).Description(
                                       "Lists the streams with Zimbrel support (Beta). By default, the list "
                                       "shows the properties of a stream and "
                                       "hides the streams that have only environments. With Zimbrel support, "
                                       "it shows both the properties and the "
                                       "environments of every stream. Only the `CDN` log type supports it, "
                                       "and `group_id` can't be used with it.")},
               {"group_id", sdk::Int().Optional().Description(
                                "Identifies the group where the stream is created. Required when "
                                "`log_type` is `MORVIKS`. Not supported with `zimbrel_support = "
                                "true`.")},
               {"streams_details",
                Computed(sdk::SetOf(StreamObject()), "List of streams").Hash(sdk::HashWholeValue)},
           },
       .nothing_matches = schemamap::NothingMatches::Empty("streams_details"),
       .read = StreamsRead});
}

// The resource is held in a variable because the `stated` note is added after it is built.
// log_type has no Default here, unlike in the stream and data set field listings, so an omitted
// value stays unset and ActivationHistoryRead applies CDN.
sdk::Resource ActivationHistoryDataSource() {
  sdk::Resource r = schemamap::NewDataSource(
      {.log_key = "Larkflow",
       .log_name = "dataTivrakLarkflowActivationHistoryRead",
       .description = "Lists the activations and deactivations of a stream.",
       .schema =
           {
               {"stream_id", sdk::Int().Required().Description("Identifies the stream")},
               {"log_type",
                LogTypeArgument(LogTypes(),
                                "The type of logs for which to retrieve activation history. Valid "
                                "values are `CDN`, `APPSEC`, `ONDREL`, `MORVIKS`, `BRISEL`, and `SARN`. "
                                "If not specified, defaults to `CDN`.")},
               {"activations",
                Computed(
                    sdk::ListOf(
                        sdk::Block(
                            {
                                {"stream_id", sdk::Int().Required().Description("Identifies the stream")},
                                {"modified_by",
                                 Computed(sdk::String(),
                                          "The username who activated or deactivated the stream")},
                                {"modified_date",
                                 Computed(
                                     sdk::String(),
                                     "The date and time when activation status was modified")},
                                {"stream_version",
                                 Computed(sdk::Int(), "Identifies the version of the stream")},
                                {"status", Computed(sdk::String(), "Stream Status")},
                            })),
                    "Provides detailed information about an activation history for a version of a stream")},
           },
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = ActivationHistoryRead});
  // The history is the per-log-type API's, which refuses a stream it does not manage.
  r.stated = {tfplugin::value::Stated::Text(
      "", "It cannot read a stream with Zimbrel support (`zimbrel_support = true` on `tivrak_larkflow`): the "
          "platform manages such a stream only through its newer stream API, and refuses the read with \"The "
          "selected stream contains zimbrel configurations\".")};
  return r;
}

// The allowed log types are written out instead of taken from LogTypes(), because this data source
// supports fewer of them. The Default of CDN matters to the read, which has no fallback of its
// own. That product_id works only with CDN is checked in DatasetFieldsRead, not by the schema.
sdk::Resource DatasetFieldsDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "larkflow",
       .log_name = "dataSourceDatasetFieldsRead",
       .description = "Lists the data set fields a stream of a log type can deliver.",
       .client_logs_with_step = true,
       .schema =
           {
               {"zimbrel_support",
                sdk::Bool().Optional().Default(false).Description(
                    "Lists the data set fields of the streams that have Zimbrel support (Beta), which "
                    "include the newest fields. Only the `CDN` log type supports it.")},
               {"log_type",
                LogTypeArgument(
                    {"CDN", "ONDREL", "BRISEL", "SARN"},
                    "The type of logs for which to retrieve dataset fields. Valid values are `CDN`, "
                    "`ONDREL`, `BRISEL`, and `SARN`. If not specified, defaults to `CDN`.")
                    .Default("CDN")},
               {"product_id", sdk::String().Optional().Description("Identifies the stream")},
               {"dataset_fields",
                Computed(
                    sdk::ListOf(
                        sdk::Block(
                            {
                                {"dataset_field_id", Computed(sdk::Int(), "Identifies the field")},
                                {"dataset_field_description",
                                 Computed(sdk::String(), "Describes the data set field")},
                                {"dataset_field_json_key",
                                 Computed(sdk::String(),
                                          "Specifies the JSON key for the field in a log line")},
                                {"dataset_field_name",
                                 Computed(sdk::String(), "A name of the data set field")},
                                {"dataset_field_group",
                                 Computed(sdk::String(), "A name of the group for data set field")},
                                {"dataset_field_type",
                                 Computed(sdk::String(),
                                          "The type of the data set field: `General`, `WebSocket`, or empty "
                                          "if the API omits it. "
                                          "Populated only when `zimbrel_support = true`. A field is a "
                                          "WebSocket field when its "
                                          "type matches `WebSocket` case-insensitively, and a general field "
                                          "otherwise. List a "
                                          "`WebSocket` field in `websocket_dataset_fields` of the "
                                          "`tivrak_larkflow` resource. A "
                                          "field ID that general and WebSocket logs share is listed once for "
                                          "each type.")},
                            })),
                    "Provides information about groups of dataset fields available in a given template")},
           },
       .nothing_matches = schemamap::NothingMatches::Empty("dataset_fields"),
       .read = DatasetFieldsRead});
}

// Both IDs are declared as text, not as numbers, so that they can be given with their "grp_" and
// "ctr_" prefixes, which AppSecConfigsRead strips. The keys of the nested block have to match
// those that the read writes.
sdk::Resource AppSecConfigsDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "larkflow",
       .log_name = "dataSourceAppSecConfigsRead",
       .description = "Lists the security configurations of a contract and group whose logs a stream can deliver.",
       .client_logs_with_step = true,
       .schema =
           {
               {"group_id", tf::RequiredText("Identifies the group for which to list available AppSec configurations")},
               {"contract_id",
                tf::RequiredText("Identifies the contract for which to list available AppSec configurations")},
               {"app_sec_configs",
                Computed(
                    sdk::ListOf(
                        sdk::Block(
                            {
                                {"id",
                                 Computed(sdk::Int(), "The unique identifier of the AppSec configuration")},
                                {"name", Computed(sdk::String(), "The name of the AppSec configuration")},
                                {"file_type", Computed(sdk::String(),
                                                       "The file type of the AppSec configuration (e.g. "
                                                       "RBAC, WAF)")},
                                {"latest_version",
                                 Computed(sdk::Int(), "The latest version of the AppSec configuration")},
                                {"production_version",
                                 Computed(sdk::Int(), "The version currently active in production")},
                                {"target_product",
                                 Computed(sdk::String(), "The target product for the AppSec configuration")},
                            })),
                    "List of AppSec configurations available for streaming in the given group and contract")},
           },
       .nothing_matches =
           schemamap::NothingMatches::Empty("app_sec_configs").UnknownParent({"contract_id", "group_id"}),
       .read = AppSecConfigsRead});
}

// Built on the typed framework, so the read gets a ServicesModel instead of looking up attributes
// by name. The factory is given ServicesSchema as a function, and the type name is stated here,
// while the other data sources in these definitions carry none.
framework::DataSourceFactory OndrelServiceIDsDataSource() {
  return typed::NewDataSource<ServicesModel>({.type_name = "tivrak_larkflow_ondrel_service_ids",
                                              .name = "Ondrel Service IDs",
                                              .schema = ServicesSchema,
                                              .nothing_matches =
                                                  typed::NothingMatches::Empty("service_ids").UnknownParent({"contract_id"}),
                                              .read = ServicesRead});
}

}  // namespace tivrak::provider::products::larkflow
