// The firewall settings of a policy in the security fake, beside its rules: the evaluation (it
// moves the "mode" record), rule-set upgrades, the two penalty boxes and their conditions, threat
// intelligence, AI rules and tuning recommendations. Each lives under its own member of the
// policy's firewall and has the platform's default until written. The platform's rules it holds,
// each a 400 where a write breaks it but where it says otherwise:
// - the evaluation's body holds its operation alone, one it knows; any but START needs an
//   evaluation in progress;
// - an upgrade is {"upgrade": true} with an optional mode, UKW_MANUAL or UKW_AUTO;
// - a penalty box is an action (alert, deny, none or deny_custom_<id>) and a switch;
// - penalty-box conditions are an operator, AND or OR, and a list of conditions with the members
//   a condition has;
// - the AI rules' status is ENABLED or DISABLED, and a policy not enrolled takes none; an AI
//   rule's action is set on its current version (409 otherwise) and carries the action;
// - threat intelligence is "on" or "off".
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

// START puts this rule set into the mode record's "evaluating", and COMPLETE moves it into
// "current". It differs from kLatest, so a policy that has completed its evaluation still has an
// upgrade to take.
constexpr const char* kEvaluated = "ASE_Beta 3.2 (2026-02-01)";
constexpr const char* kLatest = "ASE_Beta 3.3 (2026-04-01)";

// The member of `body` that `allowed` lacks, or empty.
std::string Unknown(const json& body, const std::set<std::string>& allowed) {
  // Object members come in key order, so with several unknown ones the first by name is returned:
  // for {"b", "a"} and neither allowed, "a".
  for (const auto& [key, value] : body.items()) {
    if (!allowed.count(key)) return key;
  }
  return "";
}

// The prefix "deny_custom_" is 12 characters long, so the size test refuses the bare prefix, while
// "deny_custom_700001" passes. Only the form is checked, not whether the version holds such a
// custom deny action.
bool IsAction(const json& v) {
  if (!v.is_string()) return false;
  const std::string a = v;
  return a == "alert" || a == "deny" || a == "none" || (a.rfind("deny_custom_", 0) == 0 && a.size() > 12);
}

// The rules are numbered 3001000, 3001001 and 3001002 in the order of the titles, all at version
// 2. An action write for the SQL injection rule therefore names rule 3001001 and version 2.
json DefaultAI() {
  json rules = json::array();
  int64_t id = 3001000;
  for (const char* title : {"Command injection", "SQL injection", "Cross-site scripting"}) {
    rules.push_back({{"ruleId", id++},
                     {"ruleVersion", 2},
                     {"title", title},
                     {"riskScoreGroup", "HIGH"},
                     {"ruleDescription", std::string("Detects ") + title},
                     {"action", "alert"}});
  }
  return {{"aiRuleStatus", "DISABLED"}, {"aiRules", rules}};
}

// The held value of a member, its default first.
json& Held(json& firewall, const std::string& key, const json& initial) {
  // The default is stored even by a read, and the reference returned points into the policy's
  // firewall, so callers write through it. Only an absent key gets the default: a member set to
  // null stays null, which AIRules relies on.
  if (!firewall.contains(key)) firewall[key] = initial;
  return firewall[key];
}

// Moves the "mode" record that the firewall mode and the upgrades also use. "evaluating" and
// "expires" exist only while an evaluation runs.
std::optional<fp::Reply> Evaluation(const std::string& m, const json& body, json& mode) {
  if (m != "POST") return std::nullopt;
  if (!body.is_object() || !Unknown(body, {"eval"}).empty() || !body.contains("eval"))
    return Problem(400, "Bad Request", "the body holds the operation alone");
  // An operation that is not a string becomes empty and ends in the unknown-operation answer below
  // instead of throwing.
  const std::string op = body["eval"].is_string() ? body["eval"].get<std::string>() : "";
  const bool running = mode.value("eval", "") == "enabled";
  if (op == "START" || op == "RESTART") {
    mode["eval"] = "enabled";
    mode["evaluating"] = kEvaluated;
    mode["expires"] = "2026-03-01T00:00:00Z";
  } else if (op == "UPDATE" || op == "COMPLETE") {
    // UPDATE passes this check and then changes nothing; it shares the branch because it has the
    // same precondition as COMPLETE.
    if (!running) return Problem(400, "Bad Request", "no evaluation in progress");
    if (op == "COMPLETE") {
      // The copy must come before the erase below, or there would be no rule set left to promote.
      // A policy at 3.1 that ran START and then COMPLETE ends with "current" at 3.2 and "eval"
      // disabled.
      mode["current"] = mode["evaluating"];
      mode["eval"] = "disabled";
      mode.erase("evaluating");
      mode.erase("expires");
    }
  } else if (op == "STOP") {
    mode["eval"] = "disabled";
    mode.erase("evaluating");
    mode.erase("expires");
  } else {
    return Problem(400, "Bad Request", "unknown evaluation operation " + op);
  }
  // "evaluating" and "expires" are left out here; a GET of the policy's mode answers the whole
  // record and shows them.
  return OK({{"current", mode["current"]}, {"eval", mode["eval"]}, {"mode", mode["mode"]}});
}

// The "rules" path is shared with the rule list and the single rules. Only a PUT on the path
// itself and a GET of "upgrade-details" are taken here; nullopt hands the others back to
// ServeFirewall.
std::optional<fp::Reply> Upgrade(const std::string& m, const std::vector<std::string>& s, const json& body,
                                 json& mode) {
  if (s.size() == 7 && m == "PUT") {
    if (!body.is_object() || !Unknown(body, {"upgrade", "mode"}).empty() ||
        body.value("upgrade", false) != true)
      return Problem(400, "Bad Request", "an upgrade is {\"upgrade\": true} with an optional mode");
    // `body` is const, and operator[] on a const object needs the key to exist, hence the test.
    // Without a mode the policy keeps the one it has, such as VTQ.
    if (body.contains("mode")) {
      const json& to = body["mode"];
      if (to != "UKW_MANUAL" && to != "UKW_AUTO") return Problem(400, "Bad Request", "unknown upgrade mode");
      mode["mode"] = to;
    }
    mode["current"] = kLatest;
    return OK({{"current", mode["current"]}, {"mode", mode["mode"]}, {"eval", mode["eval"]}});
  }
  // This has to be answered before ServeFirewall looks at the path, since it would take
  // "upgrade-details" for a rule ID and answer 404.
  if (s.size() == 8 && s[7] == "upgrade-details" && m == "GET") {
    json out = {{"current", mode["current"]}, {"latest", kLatest}};
    // Updates are listed until "current" reaches kLatest: for a new policy at 3.1 and after a
    // completed evaluation at 3.2, but no longer after an upgrade.
    if (mode["current"] != kLatest) {
      out["VTQToLatestUpdates"] = {{"newRules", {{{"id", 3000100}, {"title", "New <script> rule"}}}},
                                   {"updatedAttackGroups", {{{"group", 7}, {"groupName", "SQL"}}}}};
    }
    return OK(out);
  }
  return std::nullopt;
}

// Serves both boxes; `key` keeps them apart, with the conditions stored under `key` +
// "Conditions", as in "evalPenaltyBoxConditions". `model` is passed because this free function
// needs its Kept.
std::optional<fp::Reply> PenaltyBox(const std::string& m, const std::vector<std::string>& s, const json& body,
                                    json& firewall, const std::string& key, const FakeAppSec& model) {
  if (s.size() == 7) {
    json& box = Held(firewall, key, {{"action", "none"}, {"penaltyBoxProtection", false}});
    if (m == "PUT") {
      // A missing member reads as null, which is neither an action nor a boolean, so both are
      // required. That makes it sound to replace the whole box with the body.
      if (!body.is_object() || !Unknown(body, {"action", "penaltyBoxProtection"}).empty() ||
          !IsAction(body.value("action", json())) || !body.value("penaltyBoxProtection", json()).is_boolean())
        return Problem(400, "Bad Request", "a penalty box is an action and a switch");
      box = body;
    }
    return OK(box);
  }
  if (s.size() == 8 && s[7] == "conditions") {
    json& held =
        Held(firewall, key + "Conditions", {{"conditionOperator", "AND"}, {"conditions", json::array()}});
    if (m == "PUT") {
      static const std::set<std::string> kCondition = {
          "type",  "extensions", "filenames",     "hosts",         "ips",        "methods",
          "paths", "header",     "caseSensitive", "name",          "nameCase",   "positiveMatch",
          "value", "wildcard",   "valueCase",     "valueWildcard", "useHeaders", "clientLists"};
      if (!body.is_object() || !Unknown(body, {"conditionOperator", "conditions"}).empty())
        return Problem(400, "Bad Request", "conditions are an operator and a list");
      const json op = body.value("conditionOperator", json());
      if (op != "AND" && op != "OR") return Problem(400, "Bad Request", "the operator is AND or OR");
      if (!body.value("conditions", json()).is_array())
        return Problem(400, "Bad Request", "conditions is a list");
      // The whole list is checked before anything is stored, so one bad condition leaves the held
      // ones as they were. Only member names are checked, not their values, and an empty list
      // passes.
      for (const json& c : body["conditions"]) {
        if (!c.is_object()) return Problem(400, "Bad Request", "a condition is an object");
        if (std::string k = Unknown(c, kCondition); !k.empty())
          return Problem(400, "Bad Request", "unknown condition member " + k);
      }
      held = model.Kept(body);
    }
    return OK(held);
  }
  return std::nullopt;
}

std::optional<fp::Reply> AIRules(const std::string& m, const std::vector<std::string>& s, const json& body,
                                 json& firewall) {
  json& ai = Held(firewall, "ai", DefaultAI());
  // Null stands for a policy without AI rules. It can be set through EditFirewall, and then each
  // AI path answers 404.
  if (ai.is_null()) return NotFound("AI rules of the policy");
  if (s.size() == 7 && m == "GET") return OK(ai);
  if (s.size() == 8 && s[7] == "status") {
    if (m == "PUT") {
      const json to = body.value("aiRuleStatus", json());
      if (!Unknown(body, {"aiRuleStatus"}).empty() || (to != "ENABLED" && to != "DISABLED"))
        return Problem(400, "Bad Request", "the status is ENABLED or DISABLED");
      // No write here can store NOT_ENROLLED, as the check above admits two values only; it has to
      // come from an edit of the firewall. Reading the status still answers it.
      if (ai["aiRuleStatus"] == "NOT_ENROLLED")
        return Problem(400, "Bad Request", "the policy is not enrolled");
      ai["aiRuleStatus"] = to;
    }
    return OK({{"aiRuleStatus", ai["aiRuleStatus"]}});
  }
  // Below "ai-rules" the path is {rule}/versions/{version}/action, so s[7] is the rule ID and s[9]
  // its version.
  if (s.size() == 11 && s[8] == "versions" && s[10] == "action") {
    for (json& rule : ai["aiRules"]) {
      // Numbers are compared as text, so a segment that is no number matches nothing and ends in
      // the 404 instead of a parse error.
      if (std::to_string(rule["ruleId"].get<int64_t>()) != s[7]) continue;
      // Reads are held to the current version too: with rules at version 2, a GET for version 1 is
      // also a 409.
      if (std::to_string(rule["ruleVersion"].get<int64_t>()) != s[9])
        return Problem(409, "Conflict", "rule version " + s[9] + " is not the current one");
      if (m == "PUT") {
        if (!Unknown(body, {"action"}).empty() || !IsAction(body.value("action", json())))
          return Problem(400, "Bad Request", "an action");
        rule["action"] = body["action"];
      }
      return OK({{"action", rule["action"]}});
    }
    return NotFound("AI rule " + s[7]);
  }
  return std::nullopt;
}

std::optional<fp::Reply> Recommendations(const std::string& m, const std::vector<std::string>& s,
                                         json& firewall) {
  if (m != "GET") return std::nullopt;
  // Both lists start empty, so a test adds entries through EditFirewall. The two times differ in
  // form: the end has a fraction and an offset, and is 10:30:00.5 in UTC.
  const json& all = Held(firewall, "recommendations",
                         {{"attackGroupRecommendations", json::array()},
                          {"ruleRecommendations", json::array()},
                          {"evaluationPeriodStart", "2026-01-01T00:00:00Z"},
                          {"evaluationPeriodEnd", "2026-01-08T12:30:00.5+02:00"}});
  if (s.size() == 7) return OK(all);
  if (s.size() != 9) return std::nullopt;
  // Any segment other than "attack-groups" is looked up among the rule recommendations.
  const bool group = s[7] == "attack-groups";
  for (const json& r : all[group ? "attackGroupRecommendations" : "ruleRecommendations"]) {
    if (group ? r.value("group", "") == s[8] : std::to_string(r.value("ruleId", int64_t{0})) == s[8])
      return OK(r);
  }
  return NotFound("recommendation");
}

}  // namespace

// ServeFirewall calls this before its own paths, after making sure that `s` has at least 7
// segments and the firewall is filled in; s[6] and the "mode" record depend on that. Returning
// nullopt lets it go on with its own areas.
std::optional<fp::Reply> FakeAppSec::ServeFirewallPolicy(const std::string& m,
                                                         const std::vector<std::string>& s, const json& body,
                                                         json& firewall) {
  const std::string& area = s[6];
  if (area == "eval" && s.size() == 7) return Evaluation(m, body, firewall["mode"]);
  if (area == "rules") return Upgrade(m, s, body, firewall["mode"]);
  if (area == "penalty-box") return PenaltyBox(m, s, body, firewall, "penaltyBox", *this);
  if (area == "eval-penalty-box") return PenaltyBox(m, s, body, firewall, "evalPenaltyBox", *this);
  if (area == "ai-rules") return AIRules(m, s, body, firewall);
  if (area == "recommendations") return Recommendations(m, s, firewall);
  if (area == "threat-intel" && s.size() == 7) {
    json& held = Held(firewall, "threatIntel", {{"threatIntel", "off"}});
    if (m == "PUT") {
      const json to = body.value("threatIntel", json());
      if (!Unknown(body, {"threatIntel"}).empty() || (to != "on" && to != "off"))
        return Problem(400, "Bad Request", "threat intelligence is on or off");
      // The body holds exactly the one checked member at this point, so it can replace the record
      // whole.
      held = body;
    }
    return OK(held);
  }
  return std::nullopt;
}

}  // namespace tivrak::provider::products::appsec::testsupport
