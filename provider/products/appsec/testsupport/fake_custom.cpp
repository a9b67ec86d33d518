// Custom rules and custom deny actions in the security fake. Custom rules belong to the
// configuration: written without a version, each answer adds the members the platform keeps
// (its ID, version, status). A policy of a version gives a custom rule an action; the usage look-up
// lists the policies of a version whose action for a rule is not "none". Custom deny actions live
// in a version and are cloned with it; their parameters are answered sorted by name, each with a
// display name. The platform's rules it holds, each a 400 where a write breaks it:
// - a custom rule carries its name;
// - a custom rule action's body holds the action alone;
// - a custom deny action carries its name and parameters.
#include <algorithm>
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

// The rule as the platform answers it.
json RuleAnswer(const std::string& id, const json& held) {
  json out = held;
  out["id"] = std::stoll(id);
  out["version"] = 1;
  out["ruleActivated"] = false;
  out["structured"] = true;
  return out;
}

json ActionAnswer(const std::string& id, const json& rule, const std::string& action) {
  return {{"ruleId", std::stoll(id)},
          {"name", rule.value("name", "")},
          {"action", action},
          {"link", "/custom-rules/" + id},
          {"canUseAdvancedActions", false}};
}

json DenyAnswer(const std::string& id, json held) {
  json params = held.value("parameters", json::array());
  std::sort(params.begin(), params.end(),
            [](const json& a, const json& b) { return a.value("name", "") < b.value("name", ""); });
  for (json& p : params) p["displayName"] = "Shown as " + p.value("name", "");
  held["parameters"] = params;
  held["id"] = id;
  return held;
}

}  // namespace

std::optional<fp::Reply> FakeAppSec::ServeCustomRules(const std::vector<std::string>& s, const std::string& m,
                                                      const json& body, Config& c) {
  if (s.size() < 3 || s[2] != "custom-rules") return std::nullopt;
  json& rules = c.custom_rules;
  if (s.size() == 3) {
    if (m == "GET") {
      json list = json::array();
      for (const auto& [id, held] : rules.items()) {
        list.push_back({{"id", std::stoll(id)},
                        {"name", held.value("name", "")},
                        {"link", "/custom-rules/" + id},
                        {"status", "unused"},
                        {"version", 1}});
      }
      return OK({{"customRules", list}});
    }
    if (m == "POST") {
      if (!body.is_object() || !body.contains("name")) return Problem(400, "Bad Request", "a custom rule needs a name");
      int64_t next = 60001;
      for (const auto& [id, held] : rules.items()) next = std::max<int64_t>(next, std::stoll(id) + 1);
      const std::string id = std::to_string(next);
      rules[id] = Kept(body);
      return OK(RuleAnswer(id, rules[id]), 201);
    }
  }
  if (s.size() != 4 || !rules.contains(s[3])) return NotFound("custom rule");
  if (m == "GET") return OK(RuleAnswer(s[3], rules[s[3]]));
  if (m == "PUT") {
    if (!body.is_object() || !body.contains("name")) return Problem(400, "Bad Request", "a custom rule needs a name");
    rules[s[3]] = Kept(body);
    return OK(RuleAnswer(s[3], rules[s[3]]));
  }
  if (m == "DELETE") {
    rules.erase(s[3]);
    return fp::Reply(204, "");
  }
  return std::nullopt;
}

std::optional<fp::Reply> FakeAppSec::ServeCustom(const std::vector<std::string>& s, const std::string& m,
                                                 const json& body, const Config& c, Version& v) {
  // ---- the policies that use custom rules ----
  if (s.size() == 6 && s[4] == "custom-rules" && s[5] == "usage" && m == "POST") {
    json rules = json::array();
    for (const auto& id : body.value("ruleIds", json::array())) {
      json policies = json::array();
      for (const auto& [pid, p] : v.policies) {
        const json actions = p.custom.value("customRuleActions", json::object());
        const std::string key = id.dump();
        if (actions.contains(key) && actions[key] != "none")
          policies.push_back({{"policyId", pid}, {"policyName", p.name}});
      }
      if (!policies.empty()) rules.push_back({{"ruleId", id}, {"policies", policies}});
    }
    return OK({{"rules", rules}});
  }

  // ---- custom rule actions of a policy ----
  if (s.size() >= 7 && s[4] == "security-policies" && s[6] == "custom-rules") {
    auto pol = v.policies.find(s[5]);
    if (pol == v.policies.end()) return NotFound("security policy");
    json& actions = pol->second.custom["customRuleActions"];
    if (!actions.is_object()) actions = json::object();
    if (s.size() == 7 && m == "GET") {
      json list = json::array();
      for (const auto& [id, action] : actions.items()) {
        if (c.custom_rules.contains(id)) list.push_back(ActionAnswer(id, c.custom_rules[id], action));
      }
      return OK(list);
    }
    if (s.size() == 8 && m == "PUT") {
      if (!c.custom_rules.contains(s[7])) return NotFound("custom rule");
      if (!body.is_object() || !body["action"].is_string() || body.size() != 1)
        return Problem(400, "Bad Request", "the body holds the action alone");
      actions[s[7]] = body["action"];
      return OK(ActionAnswer(s[7], c.custom_rules[s[7]], body["action"]));
    }
    return std::nullopt;
  }

  // ---- custom deny actions of a version ----
  if (s.size() < 5 || s[4] != "custom-deny") return std::nullopt;
  json& denies = v.documents["customDeny"];
  if (!denies.is_object()) denies = json::object();
  if (s.size() == 5) {
    if (m == "GET") {
      json list = json::array();
      for (const auto& [id, held] : denies.items()) list.push_back(DenyAnswer(id, held));
      return OK({{"customDenyList", list}});
    }
    if (m == "POST") {
      if (!body.is_object() || !body.contains("name") || !body.value("parameters", json()).is_array())
        return Problem(400, "Bad Request", "a custom deny needs a name and parameters");
      json& next = v.documents["customDenyNext"];
      if (!next.is_number()) next = 700001;
      const std::string id = "deny_custom_" + std::to_string(next.get<int64_t>());
      next = next.get<int64_t>() + 1;
      json held = Kept(body);
      held.erase("id");
      denies[id] = held;
      return OK(DenyAnswer(id, held), 201);
    }
  }
  if (s.size() != 6 || !denies.contains(s[5])) return NotFound("custom deny");
  if (m == "GET") return OK(DenyAnswer(s[5], denies[s[5]]));
  if (m == "PUT") {
    if (!body.is_object() || !body.contains("name") || !body.value("parameters", json()).is_array())
      return Problem(400, "Bad Request", "a custom deny needs a name and parameters");
    json held = Kept(body);
    held.erase("id");
    denies[s[5]] = held;
    return OK(DenyAnswer(s[5], held));
  }
  if (m == "DELETE") {
    denies.erase(s[5]);
    return fp::Reply(204, "");
  }
  return std::nullopt;
}

}  // namespace tivrak::provider::products::appsec::testsupport
