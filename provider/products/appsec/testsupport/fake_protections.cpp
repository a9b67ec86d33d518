// The further protections of the security model: API endpoints with the constraint actions of
// each policy, hostname coverage worked out from the configurations' latest versions, and the
// areas kept whole as documents. The platform's rules it holds:
// - a document area is taken whole: a read answers what the last write sent, a write replaces it;
//   where none was written it answers the platform's defaults (the SIEM settings, a policy's IP/geo
//   firewall and bypass lists, the script injection settings);
// - the SIEM settings: a write carries "enableSiem"; what it leaves out is at the platform's
//   defaults again, "enabledTruvamSiemEvents" always answered;
// - the IP/geo firewall's block is "blockSpecificIPGeo" or "blockAllTrafficExceptAllowedIPs";
//   the bypass lists' write names its policy and its lists by ID, the read answers them named;
// - the script injection settings carry their three parts; a script behavior rule carries its
//   name, activity type and action, and is numbered by the platform;
// - an API request constraint write carries an action, for one endpoint the policy lists (404
//   otherwise) or for every endpoint it lists;
// - 400 for a write that breaks one of these, 404 for a policy or an object the version lacks.
#include <algorithm>

#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "provider/products/appsec/testsupport/fake_replies.h"

namespace tivrak::provider::products::appsec::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;
using replies::NotFound;
using replies::OK;
using replies::Problem;

namespace {

bool Lists(const json& list, const std::string& s) {
  return list.is_array() && std::find(list.begin(), list.end(), s) != list.end();
}
bool Lists(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

bool Covers(const json& target, const std::string& host) {
  return Lists(target.value("hostnames", json()), host);
}

// An endpoint as the platform answers it.
json Endpoint(const json& e) {
  json out = e;
  out.erase("policies");
  return out;
}

// A policy-wide write: every endpoint the policy lists takes the action.
void SetEveryEndpoint(json& actions, const json& endpoints, const std::string& policy,
                      const std::string& action) {
  for (const json& e : endpoints) {
    if (Lists(e["policies"], policy)) actions[std::to_string(e["id"].get<int64_t>())] = action;
  }
}

}  // namespace

void FakeAppSec::AddApiEndpoint(int64_t config_id, int64_t version, int64_t id, const std::string& name,
                                std::vector<std::string> policies) {
  std::lock_guard lock(mu_);
  json& list = configs_.at(config_id).versions.at(version).further["apiEndpoints"];
  list.push_back({{"id", id},
                  {"name", name},
                  {"basePath", "/" + name},
                  {"apiEndPointHosts", {"api.example.com"}},
                  {"stagingVersion", {{"status", "ACTIVE"}, {"versionNumber", 1}}},
                  {"productionVersion", {{"status", "INACTIVE"}, {"versionNumber", 1}}},
                  {"requestConstraintsEnabled", true},
                  {"policies", policies}});
}

void FakeAppSec::SetConstraintAction(int64_t config_id, int64_t version, const std::string& policy_id,
                                     int64_t endpoint, const std::string& action) {
  std::lock_guard lock(mu_);
  configs_.at(config_id).versions.at(version).further["constraints"][policy_id][std::to_string(endpoint)] =
      action;
}

void FakeAppSec::SetPolicyConstraintAction(int64_t config_id, int64_t version, const std::string& policy_id,
                                           const std::string& action) {
  std::lock_guard lock(mu_);
  json& further = configs_.at(config_id).versions.at(version).further;
  SetEveryEndpoint(further["constraints"][policy_id], further["apiEndpoints"], policy_id, action);
}

void FakeAppSec::RemoveApiEndpoint(int64_t config_id, int64_t version, int64_t id) {
  std::lock_guard lock(mu_);
  json& list = configs_.at(config_id).versions.at(version).further["apiEndpoints"];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)["id"] == id) {
      list.erase(it);
      return;
    }
  }
}

void FakeAppSec::SetDocument(int64_t config_id, int64_t version, const std::string& path, json doc) {
  std::lock_guard lock(mu_);
  configs_.at(config_id).versions.at(version).further["documents"][path] = std::move(doc);
}

std::optional<json> FakeAppSec::Document(int64_t config_id, int64_t version, const std::string& path) const {
  std::lock_guard lock(mu_);
  const json& docs = configs_.at(config_id).versions.at(version).further.value("documents", json::object());
  if (!docs.contains(path)) return std::nullopt;
  return docs[path];
}

std::optional<fp::Reply> FakeAppSec::ServeAccount(const std::vector<std::string>& s) {
  if (s.size() == 1 && s[0] == "siem-definitions") {
    return OK({{"siemDefinitions", json::array({{{"id", 1}, {"name", "SIEM Version 01"}},
                                                {{"id", 2}, {"name", "SIEM Version 02"}}})}});
  }
  if (s.size() != 1 || s[0] != "hostname-coverage") return std::nullopt;
  json entries = json::array();
  for (const auto& [id, c] : configs_) {
    if (c.versions.empty()) continue;
    const auto& [number, v] = *c.versions.rbegin();
    for (const std::string& host : v.hostnames) {
      json policies = json::array();
      bool targeted = false;
      for (const auto& [tid, t] : v.targets) {
        if (!Covers(t, host)) continue;
        targeted = true;
        auto p = v.policies.find(t["securityPolicy"].value("policyId", ""));
        if (p != v.policies.end()) policies.push_back(p->second.name);
      }
      entries.push_back({{"configuration", {{"id", id}, {"name", c.name}, {"version", number}}},
                         {"status", "covered"},
                         {"hasMatchTarget", targeted},
                         {"hostname", host},
                         {"policyNames", policies}});
    }
  }
  // A host of the account that no configuration covers.
  entries.push_back({{"status", "not_covered"},
                     {"hasMatchTarget", false},
                     {"hostname", "uncovered.example.com"},
                     {"policyNames", json::array()}});
  return OK({{"hostnameCoverage", entries}});
}

std::optional<fp::Reply> FakeAppSec::ServeFurther(const std::vector<std::string>& s, const std::string& m,
                                                  const std::string& raw_query, const json& body,
                                                  int64_t config_id, Version& v) {
  const std::string& area = s[4];
  json& endpoints = v.further["apiEndpoints"];
  if (!endpoints.is_array()) endpoints = json::array();

  if (area == "hostname-coverage" && s.size() == 6 && m == "GET") {
    const std::string host = replies::QueryValues(raw_query)["hostname"];
    if (s[5] == "match-targets") {
      json website = json::array();
      for (const auto& [id, t] : v.targets) {
        if (Covers(t, host)) website.push_back(t);
      }
      return OK({{"matchTargets", {{"websiteTargets", website}, {"apiTargets", json::array()}}}});
    }
    if (s[5] == "overlapping") {
      json list = json::array();
      for (const auto& [id, c] : configs_) {
        if (id == config_id || c.versions.empty() || !Lists(c.versions.rbegin()->second.hostnames, host))
          continue;
        list.push_back({{"configId", id},
                        {"configName", c.name},
                        {"configVersion", c.versions.rbegin()->first},
                        {"contractId", c.contract},
                        {"contractName", "Contract " + c.contract},
                        {"versionTags", {"LATEST"}}});
      }
      return OK({{"overLappingList", list}});
    }
  }
  // The areas kept whole: a read answers what was stored, a write replaces it.
  std::string path;
  for (size_t i = 4; i < s.size(); ++i) path += (i > 4 ? "/" : "") + s[i];
  json& docs = v.further["documents"];
  // The content types malware protection can scan: the platform's own list, the same in every
  // version, unless a test set the version's.
  if (path == "malware-policies/content-types" && m == "GET" && !docs.contains(path)) {
    return OK({{"malwareContentTypes", {"application/pdf", "application/x-msdownload", "application/zip"}}});
  }
  // The SIEM settings: replaced by each write, the members it leaves out at the platform's
  // defaults.
  if (area == "siem" && s.size() == 5 && (m == "GET" || m == "PUT")) {
    const json defaults = {{"enableForAllPolicies", false}, {"enableSiem", false}, {"enabledTruvamSiemEvents", false},
                           {"siemDefinitionId", 0}, {"firewallPolicyIds", json::array()}};
    json& siem = docs[path];
    if (!siem.is_object()) siem = defaults;
    if (m == "PUT") {
      if (!body.is_object() || !body.value("enableSiem", json()).is_boolean())
        return Problem(400, "Bad Request", "enableSiem is required");
      siem = defaults;
      siem.update(body);
    }
    return OK(siem);
  }
  // Nothing of a policy that is gone (its own branch answers 404).
  if (area == "security-policies" && s.size() > 5 && !v.policies.count(s[5])) return std::nullopt;
  // A policy's firewall and bypass lists: the platform's defaults until written; the bypass write
  // names the lists by ID, the read answers them with their names.
  if (area == "security-policies" && s.size() == 7) {
    if (s[6] == "ip-geo-firewall" && m == "PUT") {
      const std::string block = body.is_object() ? body.value("block", "") : "";
      if (block != "blockSpecificIPGeo" && block != "blockAllTrafficExceptAllowedIPs")
        return Problem(400, "Bad Request", "block must be blockSpecificIPGeo or blockAllTrafficExceptAllowedIPs");
      docs[path] = body;
      return OK(body);
    }
    if (s[6] == "ip-geo-firewall" && m == "GET" && !docs.contains(path)) return OK({{"block", "blockSpecificIPGeo"}});
    if (s[6] == "bypass-network-lists" && m == "PUT") {
      if (!body.is_object() || !body.value("networkLists", json()).is_array() || body.value("policyId", "") != s[5])
        return Problem(400, "Bad Request", "policyId and networkLists are required");
      json lists = json::array();
      for (const json& id : body["networkLists"]) lists.push_back({{"id", id}, {"name", "List " + id.get<std::string>()}});
      docs[path] = {{"networkLists", lists}};
      return OK({{"networkLists", body["networkLists"]}});
    }
    if (s[6] == "bypass-network-lists" && m == "GET" && !docs.contains(path)) return OK({{"networkLists", json::array()}});
    // The script injection settings: replaced whole, the configuration's ID added.
    if (s[6] == "client-side-protection" && (m == "GET" || m == "PUT")) {
      json& held = docs[path];
      if (m == "PUT") {
        if (!body.is_object() || !body.value("edgeInjection", json()).is_object() ||
            !body.value("edgeTestParameters", json()).is_object() || !body.value("injectionCriteria", json()).is_object())
          return Problem(400, "Bad Request", "edgeInjection, edgeTestParameters and injectionCriteria are required");
        held = body;
      } else if (!held.is_object()) {
        held = {{"edgeInjection", {{"loadScriptAsync", false}}},
                {"edgeTestParameters",
                 {{"disableInjectionKey", ""}, {"disableInjectionValue", ""}, {"forceInjectionKey", ""},
                  {"forceInjectionValue", ""}}},
                {"injectionCriteria", {{"injectionPercent", 100}}}};
      }
      held["edgeInjection"]["clientSideProtectionConfigId"] = 7;
      return OK(held);
    }
  }
  // A policy's script behavior rules: numbered by the platform, answered as an array.
  if (area == "security-policies" && s.size() >= 7 && s[6] == "client-side-protection-rules") {
    const std::string list_path = "security-policies/" + s[5] + "/client-side-protection-rules";
    json& rules = docs[list_path];
    if (!rules.is_array()) rules = json::array();
    if (s.size() == 7 && m == "GET") return OK(rules);
    auto refused = [&]() -> std::optional<fp::Reply> {
      if (!body.is_object() || body.value("ruleName", "").empty() || body.value("action", "").empty() ||
          body.value("activityType", "").empty())
        return Problem(400, "Bad Request", "ruleName, activityType and action are required");
      return std::nullopt;
    };
    if (s.size() == 7 && m == "POST") {
      if (auto r = refused()) return *r;
      int64_t next = 100;
      for (const json& r : rules) next = std::max(next, r.value("ruleId", int64_t{0}) + 1);
      json rule = body;
      rule["ruleId"] = next;
      rules.push_back(rule);
      return OK(rule, 201);
    }
    if (s.size() != 8) return std::nullopt;
    for (auto it = rules.begin(); it != rules.end(); ++it) {
      if (std::to_string(it->value("ruleId", int64_t{0})) != s[7]) continue;
      if (m == "DELETE") {
        rules.erase(it);
        return fp::Reply(204, "");
      }
      if (m == "PUT") {
        if (auto r = refused()) return *r;
        json rule = body;
        rule["ruleId"] = (*it)["ruleId"];
        *it = rule;
        return OK(rule);
      }
      return std::nullopt;
    }
    return NotFound("script behavior rule " + s[7]);
  }
  if (docs.contains(path) && (m == "GET" || m == "PUT")) {
    if (m == "PUT") {
      if (!body.is_object()) return Problem(400, "Bad Request", "not a document");
      docs[path] = body;
    }
    return OK(docs[path]);
  }
  // One object of a list kept whole: a malware policy, a behavioral DDoS profile.
  struct Pick {
    const char* area;
    const char* list;
    const char* id;
  };
  for (const Pick& pick : {Pick{"malware-policies", "malwarePolicies", "id"},
                           Pick{"behavioral-ddos", "behavioralDdosProfiles", "profileId"}}) {
    if (area != pick.area || s.size() != 6 || m != "GET" || !docs.contains(pick.area)) continue;
    for (const json& o : docs[pick.area].value(pick.list, json::array())) {
      if (std::to_string(o.value(pick.id, int64_t{0})) == s[5]) return OK(o);
    }
    return NotFound(std::string(pick.area) + " " + s[5]);
  }
  if (area == "api-endpoints" && s.size() == 5 && m == "GET") {
    json list = json::array();
    for (const json& e : endpoints) list.push_back(Endpoint(e));
    return OK({{"apiEndpoints", list}});
  }
  if (area != "security-policies" || s.size() < 7) return std::nullopt;
  const std::string& policy = s[5];
  if (!v.policies.count(policy)) return std::nullopt;  // the policy's own branch answers 404
  if (s[6] == "api-endpoints" && s.size() == 7 && m == "GET") {
    json list = json::array();
    for (const json& e : endpoints) {
      if (Lists(e["policies"], policy)) list.push_back(Endpoint(e));
    }
    return OK({{"apiEndpoints", list}});
  }
  if (s[6] != "api-request-constraints") return std::nullopt;
  json& actions = v.further["constraints"][policy];
  if (actions.is_null()) actions = json::object();  // no endpoint's action written yet
  auto action_of = [&actions](const json& e) {
    return actions.value(std::to_string(e["id"].get<int64_t>()), std::string("none"));
  };
  if (m == "GET" && s.size() == 7) {
    json list = json::array();
    for (const json& e : endpoints) {
      if (Lists(e["policies"], policy)) list.push_back({{"id", e["id"]}, {"action", action_of(e)}});
    }
    json out = json::object();
    if (!list.empty()) out["apiEndpoints"] = list;
    return OK(out);
  }
  if (m != "PUT" || !body.is_object() || !body["action"].is_string() || s.size() > 8) {
    return Problem(400, "Bad Request", "not an API request constraint");
  }
  const std::string action = body["action"];
  if (s.size() == 8) {
    for (const json& e : endpoints) {
      if (std::to_string(e["id"].get<int64_t>()) == s[7] && Lists(e["policies"], policy)) {
        actions[s[7]] = action;
        return OK({{"action", action}});
      }
    }
    return NotFound("API endpoint " + s[7]);
  }
  SetEveryEndpoint(actions, endpoints, policy, action);
  return OK({{"action", action}});
}

}  // namespace tivrak::provider::products::appsec::testsupport
