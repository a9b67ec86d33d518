// The firewall of a policy in the security fake: every policy has the same rules and attack
// groups, each with an action (in force and under evaluation) and an optional condition
// exception, and a firewall mode. The platform's rules it holds:
// - a write names a rule or attack group the policy has (404 otherwise), and an action write
//   carries its action (400 otherwise);
// - the mode is one the platform knows (400 otherwise);
// - the composite rule set names rules and attack groups the policy has (400 otherwise), and
//   changes those it names alone.
#include <string>

#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "provider/products/appsec/testsupport/fake_replies.h"

namespace tivrak::provider::products::appsec::testsupport {

namespace fp = testing::fakeplatform;
using replies::NotFound;
using replies::OK;
using replies::Problem;
using nlohmann::json;

namespace {

// What a policy starts with.
json InitialFirewall() {
  json rules = json::object(), groups = json::object();
  for (const char* id : {"699989", "950002", "950006", "3000"}) rules[id] = {{"action", "alert"}};
  for (const char* g : {"CMD", "SQL", "XSS"}) groups[g] = {{"action", "deny"}};
  return {{"rules", rules},
          {"groups", groups},
          {"evalRules", rules},
          {"evalGroups", groups},
          {"mode", {{"mode", "VTQ"}, {"current", "ASE_Beta 3.1 (2026-01-01)"}, {"eval", "disabled"}}}};
}

// An entry of a list answer: its key under `key`, the action, the condition exception if any.
json Entry(const std::string& key, const json& id, const json& held) {
  json e = {{key, id}, {"action", held["action"]}};
  if (held.contains("conditionException")) e["conditionException"] = held["conditionException"];
  return e;
}

}  // namespace

void FakeAppSec::EditFirewall(int64_t config_id, int64_t version, const std::string& policy_id,
                              const std::function<void(json&)>& edit) {
  std::lock_guard lock(mu_);
  Policy& p = configs_.at(config_id).versions.at(version).policies.at(policy_id);
  if (p.firewall.is_null()) p.firewall = InitialFirewall();
  edit(p.firewall);
}

std::optional<fp::Reply> FakeAppSec::ServeFirewall(const std::string& m, const std::vector<std::string>& s,
                                                   const json& body, Policy& p) {
  if (s.size() < 7) return std::nullopt;
  if (p.firewall.is_null()) p.firewall = InitialFirewall();
  if (auto reply = ServeFirewallPolicy(m, s, body, p.firewall)) return reply;
  const std::string& area = s[6];
  if (area == "mode") {
    json& mode = p.firewall["mode"];
    if (m == "PUT") {
      const std::string wanted = body.value("mode", "");
      if (wanted != "VTQ" && wanted != "HDQ" && wanted != "UKW_AUTO" && wanted != "UKW_MANUAL")
        return Problem(400, "Bad Request", "unknown mode " + wanted);
      mode["mode"] = wanted;
      return OK({{"current", mode["current"]}, {"mode", wanted}});
    }
    return OK(mode);
  }
  if (area == "web-application-firewall" && s.size() == 8 && s[7] == "ruleset") {
    json& rules = p.firewall["rules"];
    json& groups = p.firewall["groups"];
    if (m == "PATCH") {
      // Every entry named must exist; then all change at once.
      for (const auto& r : body.value("rules", json::array())) {
        if (!rules.contains(std::to_string(r.value("ruleId", int64_t{0}))))
          return Problem(400, "Bad Request", "no rule " + r.value("ruleId", json()).dump());
      }
      for (const auto& g : body.value("attackGroups", json::array())) {
        if (!groups.contains(g.value("group", ""))) return Problem(400, "Bad Request", "no attack group");
      }
      auto apply = [](json& held, const json& e) {
        held["action"] = e["action"];
        if (e.contains("conditionException")) {
          held["conditionException"] = e["conditionException"];
        } else {
          held.erase("conditionException");
        }
      };
      for (const auto& r : body.value("rules", json::array())) apply(rules[std::to_string(r.value("ruleId", int64_t{0}))], r);
      for (const auto& g : body.value("attackGroups", json::array())) apply(groups[g.value("group", "")], g);
    }
    json out = {{"rulesetInfo", {{"rulesetVersion", 7}}}, {"rules", json::array()}, {"attackGroups", json::array()}};
    for (const auto& [name, held] : groups.items()) out["attackGroups"].push_back(Entry("group", name, held));
    for (const auto& [id, held] : rules.items()) {
      json e = Entry("ruleId", std::stoll(id), held);
      e["ruleName"] = "rule " + id;
      out["rules"].push_back(e);
    }
    return OK(out);
  }
  struct Area {
    const char* path;
    const char* member;
    const char* list_key;
    bool by_group;
  };
  static const Area kAreas[] = {{"rules", "rules", "ruleActions", false},
                                {"attack-groups", "groups", "attackGroupActions", true},
                                {"eval-rules", "evalRules", "evalRuleActions", false},
                                {"eval-groups", "evalGroups", "attackGroupActions", true}};
  for (const Area& a : kAreas) {
    if (area != a.path) continue;
    json& all = p.firewall[a.member];
    if (s.size() == 7 && m == "GET") {
      json list = json::array();
      for (const auto& [id, held] : all.items()) {
        list.push_back(Entry(a.by_group ? "group" : "id", a.by_group ? json(id) : json(std::stoll(id)), held));
      }
      return OK({{a.list_key, list}});
    }
    if (s.size() < 8 || !all.contains(s[7])) return NotFound(std::string(a.member) + " entry");
    json& held = all[s[7]];
    if (s.size() == 8 && m == "GET") {
      json out = {{"action", held["action"]}};
      if (held.contains("conditionException")) out["conditionException"] = held["conditionException"];
      return OK(out);
    }
    if (s.size() == 9 && s[8] == "action-condition-exception" && m == "PUT") {
      if (!body.is_object() || !body.contains("action")) return Problem(400, "Bad Request", "no action");
      held["action"] = body["action"];
      // An absent or null condition exception clears the one held.
      if (body.contains("conditionException") && body["conditionException"].is_object())
        held["conditionException"] = Kept(body["conditionException"]);
      else
        held.erase("conditionException");
      return OK(held);
    }
  }
  return std::nullopt;
}

}  // namespace tivrak::provider::products::appsec::testsupport
