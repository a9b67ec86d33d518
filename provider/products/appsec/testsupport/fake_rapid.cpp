// The rapid rules of a policy in the security fake: a status (off at first), a default action and
// three rules, each with an action, a lock, a version, its attack group and an optional condition
// exception. The platform's rules it holds, each a 400 where a write breaks it:
// - the status and a lock carry "enabled", the default action and a rule's action "action";
// - the action of a locked rule cannot change;
// - a rule's action names its current version.
#include <string>

#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "provider/products/appsec/testsupport/fake_replies.h"

namespace tivrak::provider::products::appsec::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;
using replies::NotFound;
using replies::OK;
using replies::Problem;
using replies::QueryValues;

namespace {

// The three seeded rules differ so that each case has one. 3000100 is unlocked at version 2 with
// no exception, 3000101 is locked, expired and carries an exception, and 3000102 has an empty
// attack group list and no expiry members at all.
json InitialRapidRules() {
  json rules = json::object();
  rules["3000100"] = {{"action", "alert"}, {"lock", false}, {"title", "Rapid A"}, {"version", 2},
                      {"riskScoreGroups", {"SQL"}}, {"expired", false}, {"expireInDays", 12}};
  rules["3000101"] = {{"action", "deny"}, {"lock", true}, {"title", "Rapid B"}, {"version", 1},
                      {"riskScoreGroups", {"XSS"}},
                      {"conditionException", {{"conditions", {{{"type", "ipMatch"}, {"ips", {"1.2.3.4"}}, {"positiveMatch", true}}}}}},
                      {"expired", true}};
  rules["3000102"] = {{"action", "alert"}, {"lock", false}, {"title", "Rapid C"}, {"version", 3},
                      {"riskScoreGroups", json::array()}};
  return {{"enabled", false}, {"defaultAction", "tivrak_managed"}, {"rules", rules}};
}

// Null, a value that is not an object and {} all count as empty, so any of them sent as a
// condition exception clears the one held.
bool Empty(const json& ce) {
  return !ce.is_object() || ce.empty();
}

}  // namespace

// The configuration, version and policy must exist already, since at() throws for a missing key.
// An ID already held has its rule replaced. The rule is stored as given, so it needs an integer
// "version" before its action can be written over the API.
void FakeAppSec::AddRapidRule(int64_t config_id, int64_t version, const std::string& policy_id, int64_t id,
                              json rule) {
  std::lock_guard lock(mu_);
  json& rapid = configs_.at(config_id).versions.at(version).policies.at(policy_id).custom["rapid"];
  // Seeding comes before the insert. Otherwise the insert alone would make the value non-null,
  // later requests would skip the seeding, and the status and default action would be missing.
  if (rapid.is_null()) rapid = InitialRapidRules();
  rapid["rules"][std::to_string(id)] = std::move(rule);
}

std::optional<fp::Reply> FakeAppSec::ServeRapidRules(const std::vector<std::string>& s, const std::string& m,
                                                     const std::string& raw_query, const json& body, Version& v) {
  // A path outside this area gives nullopt rather than a 404, which leaves the request unanswered
  // here.
  if (s.size() < 7 || s[4] != "security-policies" || s[6] != "rapid-rules") return std::nullopt;
  auto pol = v.policies.find(s[5]);
  if (pol == v.policies.end()) return NotFound("security policy");
  json& rapid = pol->second.custom["rapid"];
  if (rapid.is_null()) rapid = InitialRapidRules();
  json& rules = rapid["rules"];

  if (s.size() == 7 && m == "GET") {
    const bool expiry = QueryValues(raw_query)["includeExpiryDetails"] == "true";
    json list = json::array();
    for (const auto& [id, held] : rules.items()) {
      // The edits below work on a copy, so hiding the expiry members in one answer does not remove
      // them from the stored rule.
      json r = held;
      r["id"] = std::stoll(id);
      if (!expiry) {
        r.erase("expired");
        r.erase("expireInDays");
      }
      list.push_back(r);
    }
    return OK({{"policyRules", list}});
  }
  // "status" and "action" stand where a rule ID would, so both are matched before the rule lookup.
  if (s.size() == 8 && s[7] == "status") {
    if (m == "PUT") {
      if (!body.is_object() || !body["enabled"].is_boolean()) return Problem(400, "Bad Request", "enabled is required");
      rapid["enabled"] = body["enabled"];
    }
    return OK({{"enabled", rapid["enabled"]}});
  }
  if (s.size() == 8 && s[7] == "action") {
    if (m == "PUT") {
      if (!body.is_object() || !body["action"].is_string()) return Problem(400, "Bad Request", "action is required");
      rapid["defaultAction"] = body["action"];
    }
    return OK({{"action", rapid["defaultAction"]}});
  }
  if (s.size() < 9 || !rules.contains(s[7]) || m != "PUT") return NotFound("rapid rule");
  json& rule = rules[s[7]];
  if (s.size() == 9 && s[8] == "lock") {
    if (!body.is_object() || !body["enabled"].is_boolean()) return Problem(400, "Bad Request", "enabled is required");
    rule["lock"] = body["enabled"];
    return OK({{"enabled", rule["lock"]}});
  }
  // For example, .../rapid-rules/3000100/versions/2/action has "versions" in s[8], 2 in s[9] and
  // "action" in s[10].
  if (s.size() == 11 && s[8] == "versions" && s[10] == "action") {
    // The version is compared as text: for a rule at version 2, "2" matches, while "1" and "02"
    // get a 404.
    if (std::to_string(rule["version"].get<int64_t>()) != s[9]) return NotFound("rapid rule version");
    // A rule added without a "lock" member reads as null here, which is not true, so it counts as
    // unlocked.
    if (rule["lock"] == true) return Problem(400, "Bad Request", "the rule's action is locked");
    if (!body.is_object() || !body["action"].is_string()) return Problem(400, "Bad Request", "action is required");
    rule["action"] = body["action"];
    return OK({{"action", rule["action"]}, {"lock", rule["lock"]}});
  }
  if (s.size() == 9 && s[8] == "condition-exception") {
    if (Empty(body)) {
      // Erasing an absent key does nothing, so clearing twice gives the same answer.
      rule.erase("conditionException");
      return OK(json::object());
    }
    rule["conditionException"] = Kept(body);
    return OK(rule["conditionException"]);
  }
  return NotFound("rapid rule");
}

}  // namespace tivrak::provider::products::appsec::testsupport
