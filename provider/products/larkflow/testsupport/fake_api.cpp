/*
 * Plays the log-stream platform in memory, so that client code can be run against both of its APIs
 * without a network. A request goes to V3 or V4 by its path prefix, and both work on the same
 * `streams_`, so a stream made through one can be looked up through the other. A stream keeps the
 * body as it was sent, and V3Answer or V4Answer shapes each reply from that body, filling in what
 * the platform would add. Activation and deactivation start a countdown in `reads_left`, which
 * later reads of the stream run down through Read. The public methods and the two handlers take
 * `mu_`, while Read and the answer builders take no lock and count on the caller holding it.
 */
#include "provider/products/larkflow/testsupport/fake_api.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <utility>

#include "testing/fakeplatform/kit.h"

// The platform's rules this fake keeps, each where its handler applies it:
// - a stream is made with a destination and a name; the per-log-type API finds it by its log type
//   too, and refuses one with Zimbrel configurations (which the stream API then serves);
// - an update takes the stream whole (the stream API's with its notification addresses) and never
//   changes its group; each write moves its version and its modification date;
// - an active or activating stream is not deleted (409): it is deactivated first;
// - a status under way settles after a number of reads; the destination's credentials are never
//   answered, a file destination answers its compression, and a New Relic destination its default
//   content type.
namespace tivrak::provider::products::larkflow::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

const std::string kV3 = "/larkflow-config-api/v3/log";
const std::string kV4 = "/larkflow-config-api/v4";
// V3 gives this text with status 400 when one stream marked `v4` is asked for under its own log
// type. The V3 listing gives no error for such streams and leaves them out.
const std::string kNeedsV4 =
    "The selected stream contains zimbrel configurations. Please use the V4 API to manage your streams.";

// The data set field catalog: ID, name, group, type.
struct CatalogField {
  int64_t id;
  std::string name, group, type;
};
// The type decides where a row shows: V3's "datasets-fields" answers only the "General" rows,
// while V4's "fields" answers the whole table. The table is a local static, built on the first
// call and kept to the end of the program, so the pointers that FieldOf hands out stay valid.
const std::vector<CatalogField>& Catalog() {
  static const std::vector<CatalogField> kFields = {
      {1000, "CP code", "Log information", "General"},     {1002, "Request ID", "Log information", "General"},
      {1100, "Request time", "Timing", "General"},         {1101, "Turnaround", "Timing", "General"},
      {2051, "Midgress", "Network", "General"},            {3001, "Frame count", "websocket", "WebSocket"},
      {3002, "Frame bytes", "websocket", "WebSocket"},
  };
  return kFields;
}

// Null for an ID outside the catalog. The answer builders then put in an empty name, so a stream
// with an unknown field is still answered, not refused.
const CatalogField* FieldOf(int64_t id) {
  for (const CatalogField& f : Catalog()) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

// Destination members the platform never answers.
const std::set<std::string>& Secrets() {
  // AnsweredDestination compares these with the top-level member names of a destination, by exact
  // letter case. A credential under another name, or nested deeper, would be answered back, so a
  // new secret member has to be added here.
  static const std::set<std::string> kSecrets = {"accessKey", "secretAccessKey", "authToken", "password",
                                                 "userName",  "eventCollectorToken", "privateKey", "collectorCode",
                                                 "caCert",    "clientCert",  "clientKey"};
  return kSecrets;
}

const fp::Problems kProblems({.instance = "/x"});
// The status is passed twice, as the reply's own status and as the body's `statusCode`, so a
// client that reads either one sees the same number.
fp::Reply Problem(int status, const std::string& type, const std::string& detail) {
  return kProblems.Typed(status, type, "Problem", detail, {{"statusCode", status}});
}

// Also the reply to a read that is lost on purpose after a deactivation, so the caller can't tell
// that case from a stream that is really gone.
fp::Reply NotFound(int64_t id) { return Problem(404, "not-found", "Stream " + std::to_string(id) + " does not exist"); }

// The cast to unsigned char is needed because std::toupper is undefined for a negative value,
// which a plain char above 127 can be.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The set holds upper case only and the argument is raised to match, so "s3_compatible" and
// "S3_COMPATIBLE" both count as files. An empty type is no file type, which makes a stream without
// a destination type answer as uncompressed.
bool IsFileType(const std::string& type) {
  static const std::set<std::string> kFiles = {"S3", "AZURE", "GCS", "ORACLE_CLOUD_STORAGE", "S3_COMPATIBLE"};
  return kFiles.count(Upper(type)) > 0;
}

json AnsweredDestination(const json& sent) {
  json out = json::object();
  for (const auto& [k, v] : sent.items()) {
    if (!Secrets().count(k)) out[k] = v;
  }
  // This looks at `sent`, not `out`: `clientCert` is among the secrets, so the loop above has
  // already left it out of the answer. The flag is the only trace of the certificate that the
  // caller gets back.
  if (sent.contains("clientCert")) out["mTLS"] = "Enabled";
  // The default is added only when the body named no content type, as one that was sent has been
  // copied by the loop. This is what makes a read differ from a configuration that omits the
  // value.
  if (sent.value("destinationType", "") == "NEWRELIC" && !sent.contains("contentType")) {
    out["contentType"] = "application/json";
  }
  return out;
}

}  // namespace

// The handlers keep a bare pointer to this object, so it must stay alive, and at the same address,
// for as long as the platform may serve requests. Neither route sorts requests by method; V3 and
// V4 look at `r.method` themselves.
FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  platform.Handle("", kV3 + "/.*", [this](const fp::RecordedRequest& r) { return V3(r); });
  platform.Handle("", kV4 + "/.*", [this](const fp::RecordedRequest& r) { return V4(r); });
}

// Takes effect at the next activation or deactivation; countdowns already running keep their
// number. With 2, the activation answers ACTIVATING, the first read still shows it, and the second
// shows ACTIVATED. With 0 the change is complete at once.
void FakeAPI::set_transition_reads(int n) {
  std::lock_guard<std::mutex> lock(mu_);
  transition_reads_ = n;
}
// Any value but 0 is the status that each DELETE gets, in both APIs and before the stream's own
// status is looked at. It holds until it is set back to 0.
void FakeAPI::set_refuse_deletes(int status) {
  std::lock_guard<std::mutex> lock(mu_);
  refuse_deletes_ = status;
}
// Only arms the loss: the next deactivation moves the number into `lost_reads_` and resets this
// one to 0, so a later deactivation loses nothing unless it is armed again.
void FakeAPI::LoseReadsAfterDeactivation(int n) {
  std::lock_guard<std::mutex> lock(mu_);
  lost_reads_after_deactivation_ = n;
}
// The V4 listing uses the smaller of this and the request's `limit`. It must be at least 1: with 0
// a page would come back empty with a cursor that doesn't advance, and a client following cursors
// would not finish.
void FakeAPI::set_page_size(int n) {
  std::lock_guard<std::mutex> lock(mu_);
  page_size_ = n;
}
void FakeAPI::set_service_pages(std::vector<std::vector<int64_t>> pages) {
  std::lock_guard<std::mutex> lock(mu_);
  service_pages_ = std::move(pages);
}
// Calls for the same contract add up, since merge puts the new groups beside those already held. A
// contract with no groups is still known to the Ondrel listing, while the security configurations
// need the group as well.
void FakeAPI::AddContract(const std::string& contract, std::set<int64_t> groups) {
  std::lock_guard<std::mutex> lock(mu_);
  contracts_[contract].merge(groups);
}
bool FakeAPI::Has(int64_t id) const {
  std::lock_guard<std::mutex> lock(mu_);
  return streams_.count(id) > 0;
}
// Returns a copy, so a test can look at it without the lock while requests go on. An unknown ID
// gives a default Stream, not an error; Has tells the two apart.
FakeAPI::Stream FakeAPI::Get(int64_t id) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = streams_.find(id);
  return it == streams_.end() ? Stream{} : it->second;
}
void FakeAPI::Remove(int64_t id) {
  std::lock_guard<std::mutex> lock(mu_);
  streams_.erase(id);
}
void FakeAPI::SetStatus(int64_t id, std::string status) {
  std::lock_guard<std::mutex> lock(mu_);
  const bool moving = status == "ACTIVATING" || status == "DEACTIVATING";
  // The ID should be one already held, because operator[] adds an empty stream for any other.
  // `moving` is worked out above this line since the status is moved from here.
  streams_[id].status = std::move(status);
  // A status under way needs at least one read left, because Read passes over a count of 0 and the
  // status would then not settle. With `transition_reads_` at 0 the count becomes 1, and the next
  // read settles it.
  streams_[id].reads_left = moving ? std::max(transition_reads_, 1) : 0;
}
// The body is stored unchecked and must use the member names of the API it is meant for: V4Answer
// reads `name`, `fields`, `objects` and `delivery`, V3Answer reads `streamName`, `datasetFields`,
// `properties` and `deliveryConfiguration`. A member under the other API's name is answered as if
// it were left out.
int64_t FakeAPI::AddV4(json body, std::string status) { return AddCDN(std::move(body), std::move(status), true); }
int64_t FakeAPI::AddV3(json body, std::string status) { return AddCDN(std::move(body), std::move(status), false); }
// Choose a number above the IDs in use: a new stream is stored by assignment and would replace one
// with the same ID.
void FakeAPI::NumberFrom(int64_t id) {
  std::lock_guard<std::mutex> lock(mu_);
  next_id_ = id;
}
int64_t FakeAPI::AddCDN(json body, std::string status, bool v4) {
  std::lock_guard<std::mutex> lock(mu_);
  Stream s;
  s.id = next_id_++;
  s.v4 = v4;
  s.log_type = "CDN";
  s.body = std::move(body);
  s.status = std::move(status);
  streams_[s.id] = s;
  return s.id;
}
void FakeAPI::MarkV4(int64_t id) {
  std::lock_guard<std::mutex> lock(mu_);
  Stream& s = streams_[id];
  s.v4 = true;
  // V4Answer looks for `name`, which a body made through V3 doesn't have. Only the name is carried
  // over, so properties and fields in the V3 form don't show in V4 answers.
  s.body["name"] = s.body.value("streamName", "");
}
size_t FakeAPI::Count() const {
  std::lock_guard<std::mutex> lock(mu_);
  return streams_.size();
}

void FakeAPI::EndTransitions() {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& [id, s] : streams_) {
    if (s.reads_left == 0) continue;
    // Setting the count to 1 and doing one read lets Read choose the final status, so the rule
    // stays in one place. Settled streams are skipped above.
    s.reads_left = 1;
    Read(s);
  }
}

// A status read: a transitional status settles after its reads.
void FakeAPI::Read(Stream& s) {
  // The first test keeps a settled stream from counting below 0, and the decrement happens only
  // while reads are left. From 2, one read leaves 1 and the status stands; the next reaches 0 and
  // settles it.
  if (s.reads_left > 0 && --s.reads_left == 0) {
    if (s.status == "ACTIVATING") s.status = "ACTIVATED";
    if (s.status == "DEACTIVATING") s.status = "DEACTIVATED";
  }
}

json FakeAPI::V3Answer(const Stream& s) const {
  const json& b = s.body;
  json fields = json::array();
  for (const auto& f : b.value("datasetFields", json::array())) {
    const int64_t id = f.value("datasetFieldId", int64_t{0});
    const CatalogField* c = FieldOf(id);
    fields.push_back({{"datasetFieldId", id},
                      {"datasetFieldName", c ? c->name : ""},
                      {"datasetFieldGroup", c ? c->group : ""},
                      {"datasetFieldJsonKey", "f" + std::to_string(id)},
                      {"datasetFieldDescription", ""}});
  }
  // The client sends only the flag, and the field comes back as if it had been listed. A body with
  // fields 1000 and 1002 and the flag set answers 1000, 1002 and 2051, so a reader has to take
  // 2051 out again to match the list that was sent.
  if (b.value("collectMidgress", false)) fields.push_back({{"datasetFieldId", 2051}, {"datasetFieldGroup", "Network"}});
  json properties = json::array();
  for (const auto& p : b.value("properties", json::array())) {
    // A property sent by name is answered with ID 0, as there is no table to find its ID in. One
    // sent by ID gets a made-up name: 7 becomes "property-7".
    if (p.contains("propertyName")) {
      properties.push_back({{"propertyName", p["propertyName"]}, {"propertyId", 0}});
    } else {
      const int64_t id = p.value("propertyId", int64_t{0});
      properties.push_back({{"propertyId", id}, {"propertyName", "property-" + std::to_string(id)}});
    }
  }
  json appsec = json::array();
  for (const auto& a : b.value("appSecConfigs", json::array())) {
    // Unlike value(), operator[] on a const json has no fallback, so each entry must have
    // `appSecId`. The same holds for `ssid` and `zoneName` below.
    appsec.push_back({{"appSecId", a["appSecId"]}, {"appSecName", "config-" + a["appSecId"].dump()}});
  }
  json services = json::array();
  for (const auto& o : b.value("serviceSubletterIds", json::array())) {
    services.push_back({{"ssid", o["ssid"]}, {"name", "service"}, {"product", "DNS"}});
  }
  json zones = json::array();
  int64_t zone_id = 1;
  // Zone IDs are positions counted from 1, so the same zone gets another ID when the list order
  // changes. Compare zones by name.
  for (const auto& z : b.value("zones", json::array())) zones.push_back({{"zoneId", zone_id++}, {"zoneName", z["zoneName"]}});
  json delivery = b.value("deliveryConfiguration", json::object());
  json dest = AnsweredDestination(b.value("destination", json::object()));
  if (IsFileType(dest.value("destinationType", ""))) dest["compressLogs"] = true;
  // Both version members carry the one counter. It also drives the modification date, with % 10
  // keeping the minute to one digit: version 3 gives 10:03, and version 13 gives 10:03 again, so
  // dates tell apart only writes that are close together.
  json out = {{"streamId", s.id},
              {"streamName", b.value("streamName", "")},
              {"streamVersion", s.version},
              {"latestVersion", s.version},
              {"streamStatus", s.status},
              {"contractId", b.value("contractId", s.log_type == "CDN" ? "" : "C-0")},
              {"groupId", b.value("groupId", int64_t{0})},
              {"createdBy", "jdoe"},
              {"createdDate", "14-07-2026 10:00:00 GMT"},
              {"modifiedBy", "jdoe"},
              {"modifiedDate", "14-07-2026 10:0" + std::to_string(s.version % 10) + ":00 GMT"},
              {"productId", s.log_type == "CDN" ? "Download_Delivery" : s.log_type},
              {"collectMidgress", b.value("collectMidgress", false)},
              {"datasetFields", fields},
              {"deliveryConfiguration", delivery},
              {"destination", dest},
              {"notificationEmails", b.value("notificationEmails", json::array())},
              {"properties", properties},
              {"appSecConfigs", appsec},
              {"serviceSubletterIds", services},
              {"zones", zones},
              {"integrationType", s.log_type == "CDN" ? "TUMVEL_DEPENDENT" : ""},
              {"samplingPercentage", b.value("samplingPercentage", int64_t{100})}};
  // The two latency flags are copied only when the body has them, which keeps an absent flag
  // distinct from one sent as false.
  if (b.contains("enableFasterLatency")) out["enableFasterLatency"] = b["enableFasterLatency"];
  if (b.contains("enableCompleteness")) out["enableCompleteness"] = b["enableCompleteness"];
  return out;
}

json FakeAPI::V4Answer(const Stream& s) const {
  const json& b = s.body;
  static const std::map<std::string, std::string> kWords = {{"ACTIVATED", "active"},     {"INACTIVE", "inactive"},
                                                            {"ACTIVATING", "activating"}, {"DEACTIVATED", "deactivated"},
                                                            {"DEACTIVATING", "deactivating"}};
  // A status outside the table finds no word and is answered unchanged further down.
  auto word = kWords.find(s.status);
  json fields = json::array();
  // The object is held in a named value because items() only refers to the json it is called on.
  // Before C++23, calling it on the temporary from value() would leave the loop walking a
  // destroyed object.
  const json groups = b.value("fields", json::object());
  // The body holds IDs by group, and the answer is one flat row per field: {"Timing": [1100,
  // 1101]} gives two rows with group "Timing". A json object iterates by key, so groups come out
  // in name order, whatever order they were sent in, while the IDs inside a group keep theirs.
  for (const auto& [group, ids] : groups.items()) {
    for (const auto& id : ids) {
      const CatalogField* c = FieldOf(id.get<int64_t>());
      fields.push_back({{"id", id}, {"name", c ? c->name : ""}, {"group", group}, {"type", c ? c->type : "General"}});
    }
  }
  json objects = json::array();
  for (const auto& o : b.value("objects", json::array())) {
    // Anything without a `propertyId` is taken for an environment and must then have an
    // `environmentId`.
    if (o.contains("propertyId")) {
      objects.push_back({{"objectType", "Property"}, {"propertyId", o["propertyId"]},
                         {"name", "property-" + o["propertyId"].dump()}, {"integrationType", "LARKFLOW_MANAGED"}});
    } else {
      objects.push_back({{"objectType", "Environment"}, {"environmentId", o["environmentId"]},
                         {"name", "env-" + o["environmentId"].dump()}, {"workspaceId", 5}, {"workspaceName", "ws"},
                         {"hostnameList", {"b.example.net", "a.example.net"}}});
    }
  }
  json dest = AnsweredDestination(b.value("destination", json::object()));
  dest.erase("displayName");  // the stream API answers no display name
  json delivery = b.value("delivery", json::object());
  // Filled in only when the body left the compression out or empty; a value that was sent is
  // answered as it is.
  if (delivery.value("compression", "").empty()) delivery["compression"] = IsFileType(dest.value("destinationType", "")) ? "gzip" : "none";
  json out = {{"id", s.id},
              {"name", b.value("name", "")},
              {"streamType", b.value("streamType", "cdn")},
              {"samplingPercentage", b.value("samplingPercentage", int64_t{100})},
              {"notificationEmails", b.value("notificationEmails", json::array())},
              {"fields", fields},
              {"destination", dest},
              {"delivery", delivery},
              {"status", word == kWords.end() ? s.status : word->second},
              {"createdBy", "jdoe"},
              {"createdAt", "2026-07-14T10:00:00Z"},
              {"updatedBy", "jdoe"},
              {"updatedAt", "2026-07-14T10:00:0" + std::to_string(s.version % 10) + "Z"},
              {"latestVersion", s.version},
              {"productId", "Download_Delivery"},
              {"integrationType", "LARKFLOW_MANAGED"},
              {"collectMidgress", b.value("collectMidgress", false)},
              {"objects", objects}};
  return out;
}

// The look-ups come first because their first segment stands where the log type is otherwise.
// "appsec" is also a log type, so the second segment decides: "appsec/groups/..." is a look-up,
// while "appsec/streams" falls through to the streams. The lock is held for the whole request, so
// each one sees and changes the state as a unit.
fp::Reply FakeAPI::V3(const fp::RecordedRequest& r) {
  const std::vector<std::string> p = fp::Segments(r.path, kV3 + "/");
  std::lock_guard<std::mutex> lock(mu_);
  const auto q = r.QueryValues();
  if (p.size() >= 2 && p[0] == "appsec" && p[1] == "groups") {
    // "appsec/groups/{group}/contracts/{contract}/configs"
    const auto contract = contracts_.find(p.size() > 4 ? p[4] : "");
    // For "appsec/groups/12/contracts/C-1/configs", p[2] is "12" and p[4] is "C-1". The size test
    // has to stand before the use of p[2], since a shorter path has no such segment.
    if (contract == contracts_.end() || p.size() < 3 || !contract->second.count(std::atoll(p[2].c_str()))) {
      return Problem(404, "not-found", "no group " + (p.size() > 2 ? p[2] : "") + " in the contract");
    }
    return fp::Reply(200, json::array({{{"id", 11}, {"name", "waf"}, {"fileType", "WAF"}, {"latestVersion", 3},
                                        {"productionVersion", 2}, {"targetProduct", "KSD"}}})
                              .dump());
  }
  if (p.size() >= 2 && p[0] == "ondrel" && p[1] == "contracts") {
    if (p.size() < 3 || !contracts_.count(p[2])) return Problem(404, "not-found", "no such contract");
    const int64_t page = std::stoll(q.count("page") ? q.at("page") : "1");
    const int64_t last = static_cast<int64_t>(service_pages_.size());
    json items = json::array();
    // Pages count from 1 and the vector from 0, so page 1 reads element 0. A page outside the
    // range answers 200 with no items, and `totalElements` stays 0, so a client has to stop by
    // `lastPage`.
    if (page >= 1 && page <= last) {
      for (int64_t id : service_pages_[static_cast<size_t>(page - 1)]) {
        items.push_back({{"ssid", id}, {"name", "svc-" + std::to_string(id)}, {"product", "DNS"}});
      }
    }
    return fp::Reply(
        200,
        json{{"metadata", {{"page", page}, {"lastPage", last}, {"pageSize", 5000}, {"totalElements", 0}}},
             {"contractId", p[2]},
             {"serviceSubletterIds", items}}
            .dump());
  }
  // Streams hold their log type in upper case, so a path with "cdn" finds those stored as "CDN".
  const std::string lt = p.empty() ? "" : Upper(p[0]);
  if (p.size() == 2 && p[1] == "datasets-fields") {
    json fields = json::array();
    for (const CatalogField& f : Catalog()) {
      if (f.type == "General") {
        fields.push_back({{"datasetFieldId", f.id}, {"datasetFieldName", f.name}, {"datasetFieldGroup", f.group},
                          {"datasetFieldJsonKey", "f" + std::to_string(f.id)}, {"datasetFieldDescription", f.name}});
      }
    }
    return fp::Reply(200, json{{"datasetFields", fields}}.dump());
  }
  if (p.size() < 2 || p[1] != "streams") return Problem(404, "not-found", "no such path");
  if (p.size() == 2 && r.method == "GET") {
    json all = json::array();
    for (const auto& [id, s] : streams_) {
      if (s.v4 || s.log_type != lt) continue;
      // The group is compared as text, and a stream without one counts as group 0.
      if (q.count("groupId") && std::to_string(s.body.value("groupId", int64_t{0})) != q.at("groupId")) continue;
      json a = V3Answer(s);
      all.push_back({{"streamId", id}, {"streamName", a["streamName"]}, {"streamVersion", s.version},
                     {"latestVersion", s.version}, {"streamStatus", s.status}, {"groupId", a["groupId"]},
                     {"contractId", a["contractId"]}, {"properties", a["properties"]}, {"zones", a["zones"]},
                     {"appSecConfigs", a["appSecConfigs"]}, {"serviceSubletterIds", a["serviceSubletterIds"]},
                     {"productId", a["productId"]}, {"createdBy", "jdoe"}, {"createdDate", a["createdDate"]},
                     {"modifiedBy", "jdoe"}, {"modifiedDate", a["modifiedDate"]}});
    }
    return fp::Reply(200, all.dump());
  }
  if (p.size() == 2 && r.method == "POST") {
    json b = json::parse(r.body, nullptr, false);
    // The order matters: value() throws on anything but an object, and contains() is false for
    // those, so an array or a number is refused before value() is reached. The parse itself is
    // told not to throw and gives a discarded value instead.
    if (b.is_discarded() || !b.contains("destination") || b.value("streamName", "").empty()) {
      return Problem(400, "bad-request", "invalid stream configuration");
    }
    Stream s;
    s.id = next_id_++;
    s.log_type = lt;
    s.body = b;
    const bool activate = q.count("activate") && q.at("activate") == "true";
    // Status and count are set as a pair: ACTIVATING only goes with a count above 0, or no read
    // would ever settle it.
    s.status = activate ? (transition_reads_ > 0 ? "ACTIVATING" : "ACTIVATED") : "INACTIVE";
    s.reads_left = activate ? transition_reads_ : 0;
    streams_[s.id] = s;
    return fp::Reply(201, V3Answer(s).dump());
  }
  const int64_t id = std::stoll(p[2]);
  auto it = streams_.find(id);
  // A stream asked for under another log type looks absent, which lets a caller find the type by
  // trying each in turn. This comes before the `v4` test, so the Zimbrel refusal is given only
  // under the right type.
  if (it == streams_.end() || it->second.log_type != lt) return NotFound(id);
  Stream& s = it->second;
  if (s.v4) return Problem(400, "bad-request", kNeedsV4);
  if (p.size() == 4 && p[3] == "activation-history") {
    return fp::Reply(200, json::array({{{"streamId", id}, {"streamVersion", s.version}, {"status", s.status},
                                        {"modifiedBy", "jdoe"}, {"modifiedDate", "14-07-2026 10:00:00 GMT"}}})
                              .dump());
  }
  if (p.size() == 4 && (p[3] == "activate" || p[3] == "deactivate")) {
    const bool on = p[3] == "activate";
    // The exchange starts the losses now and disarms them for later deactivations.
    if (!on) lost_reads_ = std::exchange(lost_reads_after_deactivation_, 0);
    s.status = transition_reads_ > 0 ? (on ? "ACTIVATING" : "DEACTIVATING") : (on ? "ACTIVATED" : "DEACTIVATED");
    s.reads_left = transition_reads_;
    return fp::Reply(200, V3Answer(s).dump());
  }
  // A lost read returns before Read is called, so it doesn't shorten the countdown. The counter
  // belongs to the whole fake, not to one stream, and GETs through either API use it up.
  if (r.method == "GET" && lost_reads_ > 0) {
    --lost_reads_;
    return NotFound(id);
  }
  if (r.method == "GET") {
    Read(s);
    return fp::Reply(200, V3Answer(s).dump());
  }
  if (r.method == "PUT") {
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded() || b.contains("groupId")) return Problem(400, "bad-request", "groupId cannot change");
    // The new body replaces the old one whole, so what must outlast an update is copied over
    // first: the contract when the request left it out, and the group, which a request may not
    // name.
    if (!b.contains("contractId") && s.body.contains("contractId")) b["contractId"] = s.body["contractId"];
    if (s.body.contains("groupId")) b["groupId"] = s.body["groupId"];
    s.body = b;
    ++s.version;
    return fp::Reply(200, V3Answer(s).dump());
  }
  if (r.method == "DELETE") {
    if (refuse_deletes_ != 0) return Problem(refuse_deletes_, "conflict", "the stream cannot be deleted now");
    // DEACTIVATING is not held back, so a delete may follow a deactivation without waiting for it
    // to settle.
    if (s.status == "ACTIVATED" || s.status == "ACTIVATING") return Problem(409, "conflict", "deactivate first");
    // `s` refers to the erased entry, so nothing after this may use it.
    streams_.erase(it);
    return fp::Reply(204);
  }
  return Problem(405, "method", "not allowed");
}

fp::Reply FakeAPI::V4(const fp::RecordedRequest& r) {
  const std::vector<std::string> p = fp::Segments(r.path, kV4 + "/");
  std::lock_guard<std::mutex> lock(mu_);
  const auto q = r.QueryValues();
  if (p[0] == "fields") {
    json fields = json::array();
    for (const CatalogField& f : Catalog()) {
      fields.push_back({{"id", f.id}, {"name", f.name}, {"group", f.group}, {"type", f.type}});
    }
    return fp::Reply(200, json{{"streamType", "cdn"}, {"data", fields}}.dump());
  }
  if (p[0] != "streams") return Problem(404, "not-found", "no such path");
  if (p.size() == 1 && r.method == "GET") {
    // The page size is the smaller of the fake's own and the requested limit, which is 100 when
    // the request names none.
    const size_t limit = std::min<size_t>(static_cast<size_t>(page_size_),
                                          q.count("limit") ? std::stoul(q.at("limit")) : 100);
    const int64_t after = q.count("cursor") ? std::stoll(q.at("cursor")) : 0;
    json page = json::array();
    int64_t last = 0;
    bool more = false;
    for (const auto& [id, s] : streams_) {
      if (id <= after || s.log_type != "CDN") continue;
      // Tested only when a further stream qualifies, so a last page that is exactly full gets no
      // cursor. With IDs 1, 2 and 3 and a size of 2, the first page holds 1 and 2 with cursor "2",
      // and the second holds 3 and ends the listing. This relies on the streams being walked in ID
      // order.
      if (page.size() == limit) {
        more = true;
        break;
      }
      page.push_back(V4Answer(s));
      last = id;
    }
    json out = {{"data", page}};
    if (more) out["pagination"] = {{"nextCursor", std::to_string(last)}};
    return fp::Reply(200, out.dump());
  }
  if (p.size() == 1 && r.method == "POST") {
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded() || !b.contains("destination")) return Problem(400, "bad-request", "invalid stream body");
    Stream s;
    s.id = next_id_++;
    s.v4 = true;
    s.log_type = "CDN";
    s.body = b;
    const bool activate = q.count("activate") && q.at("activate") == "true";
    s.status = activate ? (transition_reads_ > 0 ? "ACTIVATING" : "ACTIVATED") : "INACTIVE";
    s.reads_left = activate ? transition_reads_ : 0;
    streams_[s.id] = s;
    return fp::Reply(201, V4Answer(s).dump());
  }
  const int64_t id = std::stoll(p[1]);
  auto it = streams_.find(id);
  if (it == streams_.end()) return Problem(404, "not-found", "Stream " + std::to_string(id) + " does not exist");
  Stream& s = it->second;
  if (p.size() == 3) {
    const bool on = p[2] == "activate";
    if (!on) lost_reads_ = std::exchange(lost_reads_after_deactivation_, 0);
    s.status = transition_reads_ > 0 ? (on ? "ACTIVATING" : "DEACTIVATING") : (on ? "ACTIVATED" : "DEACTIVATED");
    s.reads_left = transition_reads_;
    // The answer carries no status, unlike V3's, so a client has to read the stream to learn where
    // the change stands.
    return fp::Reply(200, "{}");
  }
  if (r.method == "GET" && lost_reads_ > 0) {
    --lost_reads_;
    return Problem(404, "not-found", "Stream " + std::to_string(id) + " does not exist");
  }
  if (r.method == "GET") {
    Read(s);
    return fp::Reply(200, V4Answer(s).dump());
  }
  if (r.method == "PUT") {
    json b = json::parse(r.body, nullptr, false);
    // An empty address list passes, but leaving the member out doesn't. Nothing is carried over
    // from the old body here, so an omitted `samplingPercentage`, for example, goes back to 100 in
    // the answer.
    if (b.is_discarded() || !b.contains("notificationEmails")) return Problem(400, "bad-request", "full body needed");
    s.body = b;
    ++s.version;
    return fp::Reply(200, V4Answer(s).dump());
  }
  if (r.method == "DELETE") {
    if (refuse_deletes_ != 0) return Problem(refuse_deletes_, "conflict", "the stream cannot be deleted now");
    if (s.status == "ACTIVATED" || s.status == "ACTIVATING")
      return Problem(409, "conflict", "deactivate first");
    streams_.erase(it);
    return fp::Reply(204);
  }
  return Problem(405, "method", "not allowed");
}

}  // namespace tivrak::provider::products::larkflow::testsupport
