// The platform's rules this model holds (beside the security model's, which refuses every write
// to a live version):
// - a document is a JSON object (400 otherwise), taken whole, and answered with the metadata of
//   where it lives;
// - a policy's documents need the policy in the version (404 otherwise);
// - protected operations are created as a list of operations, each with its operationId (400
//   otherwise); an operation the policy lacks is 404;
// - each path takes the methods the platform serves (405 otherwise).
#include "provider/products/accountprotection/testsupport/fake_kelvor.h"

#include "testing/fakeplatform/kit.h"

#include <fmt/format.h>

namespace tivrak::provider::products::accountprotection::testsupport {

namespace fp = testing::fakeplatform;
using appsec::testsupport::FakeAppSec;
using nlohmann::json;

namespace {

const fp::Problems Problem({.type_prefix = "https://problems.example/kelvor/"});
fp::Reply OK(const json& body, int status = 200) { return fp::Reply(status, body.dump()); }

// An empty `policy` marks a document of the whole configuration, and the member is then left out:
// `Metadata(7, 1)` gives {"configId":7,"configVersion":1}, and a third argument adds
// "securityPolicyId".
json Metadata(int64_t config, int64_t version, const std::string& policy = "") {
  json m{{"configId", config}, {"configVersion", version}};
  if (!policy.empty()) m["securityPolicyId"] = policy;
  return m;
}

// The platform answers a document with where it lives.
json WithMetadata(json doc, const json& metadata) {
  // `doc` is a copy, so the stored document stays without metadata.
  doc["metadata"] = metadata;
  return doc;
}

// The versions are ordered by number, so the last entry is the highest. The configuration must
// have at least one version, as `rbegin()` of an empty map cannot be dereferenced.
FakeAppSec::Version& Latest(FakeAppSec::Config& c) { return c.versions.rbegin()->second; }

}  // namespace

// Answered while nothing has been written for the policy. It is never stored, so `Document` still
// finds nothing after such a read.
json FakeAccountProtection::DefaultSettings() {
  return {{"enabled", false}, {"bypassNetworkLists", json::array()}};
}
json FakeAccountProtection::DefaultStrategy() { return {{"traffic", {{"cautiousRisk", "monitor"}}}}; }

// Registers this API's paths with the security model. The handler captures `appsec` and not
// `this`, so it works on the model's own versions and keeps no documents in this object.
FakeAccountProtection::FakeAccountProtection(FakeAppSec& appsec) : appsec_(appsec) {
  // `s` holds the path segments below the version. An empty optional means the path does not
  // belong to this API, while an error reply means it does and the request is refused.
  appsec.AddArea([&appsec](int64_t config, int64_t version, FakeAppSec::Version& v,
                           const std::vector<std::string>& s,
                           const fp::RecordedRequest& r) -> std::optional<fp::Reply> {
    const std::string& m = r.method;
    // Every body written here is a document of the configuration's.
    const json body = appsec.Kept(r.body.empty() ? json() : json::parse(r.body, nullptr, false));

    if (s.size() == 3 && s[0] == "advanced-settings" && s[1] == "account-protection" &&
        (s[2] == "user-allow-list-id" || s[2] == "user-risk-response-strategy")) {
      const bool allow_list = s[2] == "user-allow-list-id";
      const std::string key = allow_list ? kAllowList : kStrategy;
      if (m == "GET") {
        // Looked up with `find`, because `operator[]` would insert an entry and make an unwritten
        // document look written.
        auto it = v.documents.find(key);
        // A document that was never written reads differently by kind: the strategy falls back to
        // its default with metadata, the allow list to a bare null with status 200.
        if (it != v.documents.end()) return OK(WithMetadata(it->second, Metadata(config, version)));
        return allow_list ? fp::Reply(200, "null")
                          : OK(WithMetadata(DefaultStrategy(), Metadata(config, version)));
      }
      if (m == "PUT") {
        if (!body.is_object()) return Problem(400, "Bad Request", "the body must be a JSON object");
        json stored = body;
        // Metadata sent by the caller is dropped and computed anew for each answer, so a document
        // sent back as it was read is stored without it.
        stored.erase("metadata");
        v.documents[key] = stored;
        return OK(WithMetadata(stored, Metadata(config, version)));
      }
      // Only the allow list can be deleted; a DELETE of the strategy falls through to the 405.
      // Deleting an absent list also answers 204.
      if (m == "DELETE" && allow_list) {
        v.documents.erase(key);
        return fp::Reply(204, "");
      }
      return Problem(405, "Method Not Allowed", m);
    }

    // For the settings of policy pol_1, `s` is {"security-policies", "pol_1",
    // "account-protection-settings"}, hence the minimum of three segments.
    if (s.size() < 3 || s[0] != "security-policies") return std::nullopt;
    const std::string& policy = s[1];
    const bool settings = s.size() == 3 && s[2] == "account-protection-settings";
    const bool operations =
        s.size() >= 4 && s.size() <= 5 && s[2] == "transactional-endpoints" && s[3] == "account-protection";
    if (!settings && !operations) return std::nullopt;
    // Checked once the path is known to belong here and before the method, so an unknown policy
    // gets 404 even for a method that would otherwise get 405.
    if (!v.policies.count(policy))
      return Problem(404, "Not Found", "security policy " + policy + " does not exist");
    const json meta = Metadata(config, version, policy);

    if (settings) {
      const std::string key = SettingsKey(policy);
      if (m == "GET") {
        auto it = v.documents.find(key);
        return OK(WithMetadata(it == v.documents.end() ? DefaultSettings() : it->second, meta));
      }
      if (m == "PUT") {
        if (!body.is_object()) return Problem(400, "Bad Request", "the body must be a JSON object");
        json stored = body;
        stored.erase("metadata");
        v.documents[key] = stored;
        return OK(WithMetadata(stored, meta));
      }
      return Problem(405, "Method Not Allowed", m);
    }

    // `list` refers to the stored value, so changes to it below are kept in the version. The first
    // access inserts a null, which the next line turns into an empty array; a plain GET does this
    // too.
    json& list = v.documents[OperationsKey(policy)];
    if (!list.is_array()) list = json::array();
    // Returns `list.end()` when no operation has the ID. The iterator is valid only until the list
    // changes.
    auto find = [&list](const std::string& id) {
      for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it).value("operationId", "") == id) return it;
      }
      return list.end();
    };
    // Sets the ID after copying the body, so on a PUT the ID in the path wins over an
    // "operationId" in the document.
    auto stored = [&](json op, const std::string& id) {
      op["operationId"] = id;
      // For configuration 7, version 1, policy pol_1 and operation op1, the link ends in
      // "/security-policies/pol_1/transactional-endpoints/account-protection/op1".
      op["protectedOperationLink"] = {
          {"href",
           fmt::format("/appsec/v1/configs/{}/versions/{}/security-policies/{}/transactional-endpoints/"
                       "account-protection/{}",
                       config, version, policy, id)}};
      return op;
    };
    if (s.size() == 4) {
      if (m == "GET") return OK({{"metadata", meta}, {"operations", list}});
      if (m == "POST") {
        if (!body.is_object() || !body.contains("operations") || !body["operations"].is_array()) {
          return Problem(400, "Bad Request", "the body must hold a list of operations");
        }
        // Collects the operations of this request alone, so the answer leaves out those the policy
        // already had.
        json made = json::array();
        for (const json& op : body["operations"]) {
          if (!op.is_object() || !op.contains("operationId") || !op["operationId"].is_string()) {
            return Problem(400, "Bad Request", "every operation needs its operationId");
          }
          const std::string id = op["operationId"];
          list.push_back(stored(op, id));
          made.push_back(list.back());
        }
        return OK({{"metadata", meta}, {"operations", made}}, 201);
      }
      return Problem(405, "Method Not Allowed", m);
    }
    const std::string& id = s[4];
    auto it = find(id);
    // This comes before the method checks, so a PUT cannot create an operation; that takes a POST
    // to the list.
    if (it == list.end()) return Problem(404, "Not Found", "protected operation " + id + " does not exist");
    // A single operation is still answered as a list of one beside the metadata, whereas the PUT
    // below answers the bare operation.
    if (m == "GET") return OK({{"metadata", meta}, {"operations", json::array({*it})}});
    if (m == "PUT") {
      if (!body.is_object()) return Problem(400, "Bad Request", "the body must be a JSON object");
      *it = stored(body, id);
      return OK(*it);
    }
    if (m == "DELETE") {
      list.erase(it);
      return fp::Reply(204, "");
    }
    return Problem(405, "Method Not Allowed", m);
  });
}

// Reads the latest version inside `Edit` and copies the match out, so the result stays valid when
// the model changes later. Empty when the policy has no list or the list lacks the ID.
std::optional<json> FakeAccountProtection::Operation(int64_t config_id, const std::string& policy,
                                                     const std::string& id) const {
  std::optional<json> found;
  appsec_.Edit(config_id, [&](FakeAppSec::Config& c) {
    auto it = Latest(c).documents.find(OperationsKey(policy));
    if (it == Latest(c).documents.end()) return;
    for (const json& op : it->second) {
      if (op.value("operationId", "") == id) found = op;
    }
  });
  return found;
}

// Gives only what was really written: a document that a GET would answer from a default comes back
// empty here.
std::optional<json> FakeAccountProtection::Document(int64_t config_id, const std::string& key) const {
  std::optional<json> found;
  appsec_.Edit(config_id, [&](FakeAppSec::Config& c) {
    auto it = Latest(c).documents.find(key);
    if (it != Latest(c).documents.end()) found = it->second;
  });
  return found;
}

// Changes the model directly, as if the operation were removed outside the client. An unknown ID
// changes no operation.
void FakeAccountProtection::RemoveOperation(int64_t config_id, const std::string& policy,
                                            const std::string& id) {
  appsec_.Edit(config_id, [&](FakeAppSec::Config& c) {
    json& list = Latest(c).documents[OperationsKey(policy)];
    for (auto it = list.begin(); it != list.end(); ++it) {
      if ((*it).value("operationId", "") == id) {
        list.erase(it);
        // Leaves at once, since the erase has invalidated `it` and the loop must not advance it.
        return;
      }
    }
  });
}

// A null value erases the entry instead of storing null, so the next GET takes the same path as
// for a document never written: null for the allow list, the default for the others.
void FakeAccountProtection::SetDocument(int64_t config_id, const std::string& key, json value) {
  appsec_.Edit(config_id, [&](FakeAppSec::Config& c) {
    if (value.is_null()) {
      Latest(c).documents.erase(key);
    } else {
      Latest(c).documents[key] = std::move(value);
    }
  });
}

}  // namespace tivrak::provider::products::accountprotection::testsupport
