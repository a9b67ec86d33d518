// The URL evasion defense, rate policies and reputation controls of the model. The platform's
// rules it holds:
// - URL evasion defense: a fixed list of mitigation rules; a write carries the legacy evasive
//   path match switch, a status "enabled" or "disabled", and the lock version it last gave out
//   (409 otherwise), which every write moves on; a rule it names is one of the list and carries an
//   action (400 otherwise);
// - rate policies and reputation profiles are objects of a version with IDs it assigns, written
//   whole with the members it requires (a rate policy's name and average threshold, a profile's
//   name, context and threshold; 400 otherwise); it adds its own members, and stamps a rate
//   policy with the date of the write that last changed it, which every write moves on;
// - every policy of the version lists an action for each of them, "none" until set; a write of it
//   carries the actions (400 otherwise); the reputation analysis carries both its switches.
#include <fmt/format.h>

#include <set>
#include <string>

#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "provider/products/appsec/testsupport/fake_replies.h"

namespace tivrak::provider::products::appsec::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;
using replies::NotFound;
using replies::OK;
using replies::Problem;

namespace {

fp::Reply Bad(const std::string& detail) { return Problem(400, "Invalid Input Error", detail); }

// The mitigation rules every configuration has.
const json& EvasionRules() {
  static const json rules = json::array({
      {{"ruleId", 1001},
       {"name", "Double encoding"},
       {"description", "A path encoded twice"},
       {"defaultAction", "alert"}},
      {{"ruleId", 1002}, {"name", "Path traversal"}, {"description", ""}, {"defaultAction", "deny"}},
      {{"ruleId", 1003},
       {"name", "Overlong UTF-8"},
       {"description", "Overlong encodings"},
       {"defaultAction", "alert"}},
  });
  return rules;
}

std::optional<fp::Reply> EvasionDefense(json& stored, const std::string& method, const std::string& raw_query,
                                        const json& body) {
  if (stored.is_null()) {
    stored = {{"status", "disabled"},
              {"lockVersion", 1},
              {"bypassLists", json::array()},
              {"rules", json::object()}};
  }
  if (method == "PUT") {
    const std::string legacy = replies::QueryValues(raw_query)["disableLegacyEvasivePathMatch"];
    if (legacy != "true" && legacy != "false") return Bad("disableLegacyEvasivePathMatch is required");
    if (!body.is_object() || !body.contains("status") ||
        (body["status"] != "enabled" && body["status"] != "disabled")) {
      return Bad("status must be enabled or disabled");
    }
    if (body.value("lockVersion", int64_t{-1}) != stored["lockVersion"].get<int64_t>()) {
      return Problem(409, "Conflict", "the lock version is not the current one");
    }
    json rules = json::object();
    for (const auto& r : body.value("rules", json::array())) {
      const int64_t id = r.value("ruleId", int64_t{0});
      bool known = false;
      for (const auto& k : EvasionRules()) known |= k["ruleId"] == id;
      if (!known) return Bad("unknown rule " + std::to_string(id));
      if (!r.contains("action") || !r["action"].is_string() || r["action"].get<std::string>().empty()) {
        return Bad("rule " + std::to_string(id) + " needs an action");
      }
      json kept = r;
      kept.erase("ruleId");
      rules[std::to_string(id)] = kept;
    }
    stored["status"] = body["status"];
    stored["bypassLists"] = body.value("bypassLists", json::array());
    stored["rules"] = rules;
    stored["lockVersion"] = stored["lockVersion"].get<int64_t>() + 1;
  } else if (method != "GET") {
    return Problem(405, "Method Not Allowed");
  }
  json answer = {{"status", stored["status"]},
                 {"lockVersion", stored["lockVersion"]},
                 {"bypassLists", stored["bypassLists"]},
                 {"rules", json::array()}};
  for (json r : EvasionRules()) {
    const std::string id = std::to_string(r["ruleId"].get<int64_t>());
    if (stored["rules"].contains(id)) r.update(stored["rules"][id]);
    answer["rules"].push_back(r);
  }
  return OK(answer);
}

// What the platform adds to a rate policy it keeps; what the writer sends as its own is not kept.
json RatePolicy(json doc, int64_t id, int64_t config_id, int64_t version, const json& before, int64_t write) {
  for (const char* platform : {"id", "configId", "configVersion", "used", "createDate", "updateDate"})
    doc.erase(platform);
  if (!doc.contains("counterType")) doc["counterType"] = "per_edge";
  if (!doc.contains("penaltyBoxDuration")) doc["penaltyBoxDuration"] = "TEN_MINUTES";
  doc["id"] = id;
  doc["configId"] = config_id;
  doc["configVersion"] = version;
  doc["used"] = false;
  doc["createDate"] = before.is_object() ? before["createDate"] : json("2026-01-01T00:00:00Z");
  doc["updateDate"] =
      fmt::format("2026-01-02T{:02}:{:02}:{:02}Z", write / 3600 % 24, write / 60 % 60, write % 60);
  return doc;
}

std::optional<std::string> RatePolicyProblem(const json& doc) {
  if (!doc.is_object()) return "a rate policy must be a JSON object";
  if (!doc.contains("name") || !doc["name"].is_string()) return "name is required";
  if (!doc.contains("averageThreshold") || !doc["averageThreshold"].is_number_integer()) {
    return "averageThreshold is required";
  }
  return std::nullopt;
}

json ReputationProfile(json doc, int64_t id) {
  doc.erase("id");
  doc["id"] = id;
  doc["contextReadable"] = doc.value("context", "");
  // What the platform keeps where the profile names no handling of shared addresses.
  if (!doc.contains("sharedIpHandling")) doc["sharedIpHandling"] = "NON_SHARED";
  return doc;
}

std::optional<std::string> ReputationProfileProblem(const json& doc) {
  if (!doc.is_object()) return "a reputation profile must be a JSON object";
  for (const char* key : {"name", "context"}) {
    if (!doc.contains(key) || !doc[key].is_string()) return std::string(key) + " is required";
  }
  if (!doc.contains("threshold") || !doc["threshold"].is_number()) return "threshold is required";
  return std::nullopt;
}

// The objects of one kind in a version ("ratePolicies" or "reputationProfiles"), by ID.
json& Objects(FakeAppSec::Version& v, const char* kind) {
  json& all = v.rates[kind];
  if (!all.is_object()) all = json::object();
  return all;
}

}  // namespace

void FakeAppSec::EditRates(int64_t config_id, const std::function<void(json&)>& edit) {
  std::lock_guard lock(mu_);
  Config* c = Find(config_id);
  if (c != nullptr) edit(c->versions.rbegin()->second.rates);
}

std::optional<fp::Reply> FakeAppSec::ServeRates(const std::vector<std::string>& s, const std::string& m,
                                                const std::string& raw_query, const json& body,
                                                int64_t config_id, int64_t version, Version& v) {
  const std::vector<std::string> rest(s.begin() + 4, s.end());
  if (rest == std::vector<std::string>{"advanced-settings", "url-evasion-defense"}) {
    return EvasionDefense(v.rates["urlEvasionDefense"], m, raw_query, body);
  }
  // configs/C/versions/V/rate-policies[/ID], .../reputation-profiles[/ID]
  if (!rest.empty() && (rest[0] == "rate-policies" || rest[0] == "reputation-profiles") && rest.size() <= 2) {
    const bool rate = rest[0] == "rate-policies";
    const char* kind = rate ? "ratePolicies" : "reputationProfiles";
    json& all = Objects(v, kind);
    auto problem = [&](const json& doc) {
      return rate ? RatePolicyProblem(doc) : ReputationProfileProblem(doc);
    };
    auto keep = [&](const json& doc, int64_t id, const json& before) {
      if (!rate) return ReputationProfile(doc, id);
      return RatePolicy(doc, id, config_id, version, before, ++object_writes_);
    };
    if (rest.size() == 1) {
      if (m == "GET") {
        json list = json::array();
        for (const auto& [id, doc] : all.items()) list.push_back(doc);
        return OK({{kind, list}});
      }
      if (m != "POST") return Problem(405, "Method Not Allowed");
      if (auto why = problem(body)) return Bad(*why);
      const int64_t id = next_object_++;
      all[std::to_string(id)] = keep(Kept(body), id, nullptr);
      return OK(all[std::to_string(id)], 201);
    }
    if (!all.contains(rest[1])) return NotFound(rate ? "rate policy" : "reputation profile");
    json& doc = all[rest[1]];
    if (m == "GET") return OK(doc);
    if (m == "DELETE") {
      all.erase(rest[1]);
      return OK(json::object());
    }
    if (m != "PUT") return Problem(405, "Method Not Allowed");
    if (auto why = problem(body)) return Bad(*why);
    doc = keep(Kept(body), std::stoll(rest[1]), doc);
    return OK(doc);
  }
  // configs/C/versions/V/security-policies/P/{rate-policies,reputation-profiles}[/ID],
  // .../reputation-analysis
  if (rest.size() < 3 || rest[0] != "security-policies") return std::nullopt;
  const std::string& policy = rest[1];
  const std::string& area = rest[2];
  if (area != "rate-policies" && area != "reputation-profiles" && area != "reputation-analysis")
    return std::nullopt;
  if (!v.policies.count(policy)) return NotFound("security policy");
  json& of_policy = v.rates["policies"][policy];
  if (area == "reputation-analysis" && rest.size() == 3) {
    json& analysis = of_policy["analysis"];
    if (analysis.is_null())
      analysis = {{"forwardToHTTPHeader", false}, {"forwardSharedIPToHTTPHeaderAndSIEM", false}};
    if (m == "PUT") {
      for (const char* key : {"forwardToHTTPHeader", "forwardSharedIPToHTTPHeaderAndSIEM"}) {
        if (!body.contains(key) || !body[key].is_boolean()) return Bad(std::string(key) + " is required");
        analysis[key] = body[key];
      }
    }
    return OK(analysis);
  }
  const bool rate = area == "rate-policies";
  json& all = Objects(v, rate ? "ratePolicies" : "reputationProfiles");
  json& actions = of_policy[rate ? "rateActions" : "reputationActions"];
  if (!actions.is_object()) actions = json::object();
  auto entry = [&](const std::string& id) {
    json e = {{"id", std::stoll(id)}};
    if (rate) {
      e["ipv4Action"] = actions.contains(id) ? actions[id]["ipv4Action"] : json("none");
      e["ipv6Action"] = actions.contains(id) ? actions[id]["ipv6Action"] : json("none");
    } else {
      e["action"] = actions.contains(id) ? actions[id] : json("none");
    }
    return e;
  };
  if (rest.size() == 3 && m == "GET") {
    json list = json::array();
    for (const auto& [id, doc] : all.items()) list.push_back(entry(id));
    return OK({{rate ? "ratePolicyActions" : "reputationProfiles", list}});
  }
  if (rest.size() != 4) return std::nullopt;
  const std::string& id = rest[3];
  if (!all.contains(id)) return NotFound(rate ? "rate policy" : "reputation profile");
  if (m == "GET") {
    json e = entry(id);
    if (rate) return OK(e);
    return OK({{"action", e["action"]}});
  }
  if (m != "PUT") return Problem(405, "Method Not Allowed");
  static const std::set<std::string> kKeys[2] = {{"action"}, {"ipv4Action", "ipv6Action"}};
  for (const std::string& key : kKeys[rate]) {
    if (!body.contains(key) || !body[key].is_string() || body[key].get<std::string>().empty()) {
      return Bad(key + " is required");
    }
  }
  if (rate) {
    actions[id] = {{"ipv4Action", body["ipv4Action"]}, {"ipv6Action", body["ipv6Action"]}};
    return OK(actions[id]);
  }
  actions[id] = body["action"];
  return OK({{"action", body["action"]}});
}

}  // namespace tivrak::provider::products::appsec::testsupport
