// The web-application firewall, custom rules and custom deny actions on the wire.
#include <gtest/gtest.h>

#include "apiclient/appsec/test_support.h"

namespace tivrak::apiclient::appsec {
namespace {

using namespace testing;  // NOLINT: the shared test vocabulary
using apitest::Platform;
using C = ClientRecord;

// The prefix spells out the first three values of the policy requests below, {5, 3, "pol_1"}:
// configuration 5, version 3, policy pol_1. Changing one here means changing it in those requests
// too. Rows for objects that do not belong to a policy, such as /appsec/v1/configs/5/custom-rules,
// write their path in full.
constexpr const char* kPolicy = "/appsec/v1/configs/5/versions/3/security-policies/pol_1";
// At("/mode") gives /appsec/v1/configs/5/versions/3/security-policies/pol_1/mode. Name lookup
// stops at this declaration, so it hides the two-argument At of the shared vocabulary, which would
// need its qualified name here.
std::string At(std::string_view rest) { return kPolicy + std::string(rest); }

// Spliced into both the rule and the attack group texts below. Rows use those texts as the answer
// and, having no Decoded, also as what the result must encode to, so a key that the records fail
// to read or write back shows up as a difference. Explicit false values such as
// "positiveMatch":false have to survive that round trip as well.
const std::string kAdvanced =
    R"({"conditionOperator":"AND","conditions":[{"type":"ipMatch","ips":["1.2.3.4"],"positiveMatch":false}],)"
    R"("headerCookieOrParamValues":[{"criteria":[{"hostnames":["h"],"names":["n"],"paths":["/p"],"values":["v"]}],)"
    R"("valueWildcard":true,"values":["v"]}],"specificHeaderCookieOrParamNameValue":[{"criteria":[{"names":["n"]}],)"
    R"("namesValues":[{"names":["a"],"values":["b"]}],"selector":"s","valueWildcard":false,"wildcard":true}],)"
    R"("specificHeaderCookieParamXmlOrJsonNames":[{"criteria":[{"paths":["/x"]}],"names":["x"],"selector":"XML",)"
    R"("wildcard":true}]})";
// A whole JSON array, brackets included, so it can follow a key's colon directly. It and kAdvanced
// must stay above kRuleCE and kGroupCE: these strings are constructed at start-up in the order
// they are written, and reading one before its construction is undefined behaviour.
const std::string kXML = R"([{"names":["j"],"selector":"JSON","wildcard":true}])";
// A rule's condition exception with every part of the record tree.
const std::string kRuleCE =
    R"({"conditions":[{"type":"requestHeaderMatch","extensions":["e"],"filenames":["f"],"hosts":["h"],)"
    R"("ips":["i"],"methods":["GET"],"paths":["/p"],"header":"h","caseSensitive":true,"name":"n","nameCase":true,)"
    R"("positiveMatch":true,"value":"v","wildcard":true,"valueCase":true,"valueWildcard":true,"useHeaders":true,)"
    R"("clientLists":["c"]}],"exception":{"anyHeaderCookieOrParam":["a"],"headerCookieOrParamValues":["b"],)"
    R"("specificHeaderCookieOrParamNameValue":{"name":"n","selector":"s","value":"v"},)"
    R"("specificHeaderCookieOrParamNames":[{"names":["x"],"selector":"REQUEST_HEADERS"}],)"
    R"("specificHeaderCookieOrParamPrefix":{"prefix":"p","selector":"s"},)"
    R"("specificHeaderCookieParamXmlOrJsonNames":)" +
    kXML + R"(},"advancedExceptions":)" + kAdvanced + "}";
// An attack group's condition exception is smaller than a rule's: it has no conditions at its top
// level and a single member inside exception. The two closing braces end the exception and then
// the whole object.
const std::string kGroupCE = R"({"advancedExceptions":)" + kAdvanced +
                             R"(,"exception":{"specificHeaderCookieParamXmlOrJsonNames":)" + kXML + "}}";
// A custom rule as the platform answers it, without an ID. The create row makes its own answer
// from {"id":60, and kCustomRule.substr(1), which cuts off the opening brace, so this text must
// start with that brace and hold at least one member. The object under loggingOptions has to come
// back as it was sent.
const std::string kCustomRule =
    R"({"name":"r","description":"d","tag":["t"],"conditions":[{"name":["a","b"],"nameCase":false,)"
    R"("nameWildcard":true,"positiveMatch":true,"type":"requestHeaderMatch","value":"v","valueCase":true,)"
    R"("valueExactMatch":false,"valueIgnoreSegment":true,"valueNormalize":false,"valueRecursive":true,)"
    R"("valueWildcard":false,"useXForwardForHeaders":true}],"effectiveTimePeriod":{"endDate":"e","startDate":"s"},)"
    R"("samplingRate":10,"loggingOptions":{"a":1},"operation":"AND","stagingOnly":true})";

// Request values are given by position, so a field added in the middle of a request type shifts
// the ones after it. Wrong names a further 2xx status that must still fail: the rule condition
// exception accepts 201 but not 204. Decoded is needed where the result differs from the answer.
// Removing a custom rule is answered with "gone", which is not JSON, and still yields an empty
// record; the single custom rule action is picked from a list holding ID 60 twice, and the first
// of the two is expected.
std::vector<Case> Cases() {
  // Several rows pin down which request values travel. GetWAFMode is given "x", "y" and "z" and
  // sends none of them, and UpdateWAFMode sends only the mode out of its three. Empty values are
  // not dropped everywhere: UpdateAttackGroup sends {"action":""}, though its empty condition
  // exception leaves no key, and the attack group recommendations send type= with nothing behind
  // it. A slash inside a value is escaped, so group SQL/x becomes SQL%2Fx and stays one path
  // segment.
  return {
      // ---- rules ----
      Row("GetRule", [](C& c) { return Encoded(c.GetRule(Ctx(), {5, 3, "pol_1", 950002})); }, "GET",
          At("/rules/950002"), "includeConditionException=true", "", 200,
          R"({"action":"deny","conditionException":)" + kRuleCE + "}", "get rule request failed"),
      Row("GetRules", [](C& c) { return Encoded(c.GetRules(Ctx(), {5, 3, "pol_1", 0})); }, "GET", At("/rules"),
          "includeConditionException=true", "", 200,
          R"({"ruleActions":[{"id":950002,"action":"deny","conditionException":)" + kRuleCE +
              R"(},{"id":950003,"action":"alert"}]})",
          "get rules request failed"),
      Row("UpdateRule",
          [](C& c) {
            // The caller's JSON has spaces after its colons and the expected body has none, so the
            // payload is compacted on its way into the request. It also lands under
            // conditionException beside the action, rather than being the body itself as in the
            // custom rule rows.
            return Encoded(c.UpdateRule(
                Ctx(), {5, 3, "pol_1", 950002, "deny", {R"({"exception": {"anyHeaderCookieOrParam": ["a"]}})"}}));
          },
          "PUT", At("/rules/950002/action-condition-exception"), "",
          R"({"action":"deny","conditionException":{"exception":{"anyHeaderCookieOrParam":["a"]}}})", 200,
          R"({"action":"deny","conditionException":{"exception":{"anyHeaderCookieOrParam":["a"]}}})",
          "update rule request failed")
          .Wrong(202),
      Row("UpdateRuleConditionException",
          [](C& c) {
            // Only the exception is filled in. The absent optionals on either side of it must
            // leave no key, so the body is {"exception":{...}} alone. The answer is the full
            // kRuleCE, which shows that the response is decoded from the platform's text and not
            // echoed from the request.
            RuleException e;
            e.AnyHeaderCookieOrParam = {"a"};
            return Encoded(c.UpdateRuleConditionException(Ctx(), {5, 3, "pol_1", 950002, std::nullopt, e, std::nullopt}));
          },
          "PUT", At("/rules/950002/condition-exception"), "", R"({"exception":{"anyHeaderCookieOrParam":["a"]}})",
          201, kRuleCE, "update rule condition exception request failed")
          .Wrong(204),
      // ---- attack groups ----
      Row("GetAttackGroup", [](C& c) { return Encoded(c.GetAttackGroup(Ctx(), {5, 3, "pol_1", "SQL"})); }, "GET",
          At("/attack-groups/SQL"), "includeConditionException=true", "", 200,
          R"({"action":"deny","conditionException":)" + kGroupCE + "}", "get attack group request failed"),
      Row("GetAttackGroups", [](C& c) { return Encoded(c.GetAttackGroups(Ctx(), {5, 3, "pol_1", ""})); }, "GET",
          At("/attack-groups"), "includeConditionException=true", "", 200,
          R"({"attackGroupActions":[{"group":"SQL","action":"deny","conditionException":)" + kGroupCE + "}]}",
          "get attack groups request failed"),
      Row("UpdateAttackGroup",
          [](C& c) { return Encoded(c.UpdateAttackGroup(Ctx(), {5, 3, "pol_1", "SQL/x", "", {}})); }, "PUT",
          At("/attack-groups/SQL%2Fx/action-condition-exception"), "", R"({"action":""})", 200, R"({"action":"alert"})",
          "update attack group request failed")
          .Wrong(204),
      // ---- evaluation ----
      Row("GetEval", [](C& c) { return Encoded(c.GetEval(Ctx(), {5, 3, "pol_1", "", "", ""})); }, "GET", At("/mode"),
          "", "", 200,
          R"({"current":"KRS_1","mode":"ASE_AUTO","eval":"enabled","evaluating":"KRS_2","expires":"2024-01-02"})",
          "get eval request failed"),
      Row("GetEvals", [](C& c) { return Encoded(c.GetEvals(Ctx(), {5, 3, "pol_1", "", "", ""})); }, "GET",
          At("/mode"), "", "", 200, R"({"current":"KRS_1","mode":"ASE_AUTO"})", "get evals request failed"),
      Row("UpdateEval", [](C& c) { return Encoded(c.UpdateEval(Ctx(), {5, 3, "pol_1", "c", "m", "START"})); },
          "POST", At("/eval"), "", R"({"eval":"START"})", 201, R"({"current":"c","eval":"enabled","mode":"m"})",
          "update eval request failed")
          .Wrong(202),
      Row("RemoveEval", [](C& c) { return Encoded(c.RemoveEval(Ctx(), {5, 3, "pol_1", "", "", "STOP"})); }, "POST",
          At("/eval"), "", R"({"eval":"STOP"})", 200, R"({"current":"c","eval":"disabled","mode":"m"})",
          "remove eval request failed")
          .Wrong(202),
      Row("GetEvalRule", [](C& c) { return Encoded(c.GetEvalRule(Ctx(), {5, 3, "pol_1", 950002})); }, "GET",
          At("/eval-rules/950002"), "includeConditionException=true", "", 200,
          R"({"action":"alert","conditionException":)" + kRuleCE + "}", "get eval rule request failed"),
      Row("GetEvalRules", [](C& c) { return Encoded(c.GetEvalRules(Ctx(), {5, 3, "pol_1", 0})); }, "GET",
          At("/eval-rules"), "includeConditionException=true", "", 200,
          R"({"evalRuleActions":[{"id":950002,"action":"alert"}]})", "get eval rules request failed"),
      Row("UpdateEvalRule", [](C& c) { return Encoded(c.UpdateEvalRule(Ctx(), {5, 3, "pol_1", 950002, "alert", {}})); },
          "PUT", At("/eval-rules/950002/action-condition-exception"), "", R"({"action":"alert"})", 200,
          R"({"action":"alert"})", "update eval rule request failed")
          .Wrong(202),
      Row("GetEvalGroup", [](C& c) { return Encoded(c.GetEvalGroup(Ctx(), {5, 3, "pol_1", "XSS"})); }, "GET",
          At("/eval-groups/XSS"), "includeConditionException=true", "", 200, R"({"action":"alert"})",
          "get eval group request failed"),
      Row("GetEvalGroups", [](C& c) { return Encoded(c.GetEvalGroups(Ctx(), {5, 3, "pol_1", ""})); }, "GET",
          At("/eval-groups"), "includeConditionException=true", "", 200,
          R"({"attackGroupActions":[{"group":"XSS","action":"alert"}]})", "get eval groups request failed"),
      Row("UpdateEvalGroup",
          [](C& c) { return Encoded(c.UpdateEvalGroup(Ctx(), {5, 3, "pol_1", "XSS", "deny", {R"({"exception":{}})"}})); },
          "PUT", At("/eval-groups/XSS/action-condition-exception"), "",
          R"({"action":"deny","conditionException":{"exception":{}}})", 200,
          R"({"action":"deny","conditionException":{"exception":{}}})", "update eval group request failed")
          .Wrong(202),
      // ---- penalty boxes ----
      Row("GetPenaltyBox", [](C& c) { return Encoded(c.GetPenaltyBox(Ctx(), {5, 3, "pol_1", "", false})); }, "GET",
          At("/penalty-box"), "", "", 200, R"({"action":"deny","penaltyBoxProtection":true})",
          "get penalty box request failed"),
      Row("UpdatePenaltyBox",
          [](C& c) { return Encoded(c.UpdatePenaltyBox(Ctx(), {5, 3, "pol_1", "deny_custom_622918", false})); },
          "PUT", At("/penalty-box"), "", R"({"action":"deny_custom_622918","penaltyBoxProtection":false})", 201,
          R"({"action":"deny_custom_622918","penaltyBoxProtection":false})", "update penalty box request failed")
          .Wrong(202),
      Row("GetEvalPenaltyBox", [](C& c) { return Encoded(c.GetEvalPenaltyBox(Ctx(), {5, 3, "pol_1", "", false})); },
          "GET", At("/eval-penalty-box"), "", "", 200, R"({"action":"alert","penaltyBoxProtection":true})",
          "get eval penalty box request failed"),
      Row("UpdateEvalPenaltyBox",
          [](C& c) { return Encoded(c.UpdateEvalPenaltyBox(Ctx(), {5, 3, "pol_1", "alert", true})); }, "PUT",
          At("/eval-penalty-box"), "", R"({"action":"alert","penaltyBoxProtection":true})", 200,
          R"({"action":"alert","penaltyBoxProtection":true})", "update eval penalty box request failed")
          .Wrong(202),
      Row("GetPenaltyBoxConditions", [](C& c) { return Encoded(c.GetPenaltyBoxConditions(Ctx(), {5, 3, "pol_1"})); },
          "GET", At("/penalty-box/conditions"), "", "", 200,
          R"({"conditionOperator":"AND","conditions":[{"type":"filenameMatch","filenames":["a.js"],"positiveMatch":true}]})",
          "get penalty box condition request failed"),
      Row("UpdatePenaltyBoxConditions",
          [](C& c) {
            // RuleConditions::Empty() is a present list with no entries and is sent as
            // "conditions":[]. It is not the same as std::nullopt, which the invalid request table
            // expects to be refused with "Conditions: is required".
            return Encoded(c.UpdatePenaltyBoxConditions(Ctx(), {5, 3, "pol_1", {"AND", RuleConditions::Empty()}}));
          },
          "PUT", At("/penalty-box/conditions"), "", R"({"conditionOperator":"AND","conditions":[]})", 200,
          R"({"conditionOperator":"AND","conditions":[]})", "update penalty box condition request failed")
          .Wrong(202),
      Row("GetEvalPenaltyBoxConditions",
          [](C& c) { return Encoded(c.GetEvalPenaltyBoxConditions(Ctx(), {5, 3, "pol_1"})); }, "GET",
          At("/eval-penalty-box/conditions"), "", "", 200, R"({"conditionOperator":"OR","conditions":null})",
          "get eval penalty box conditions request failed"),
      Row("UpdateEvalPenaltyBoxConditions",
          [](C& c) {
            // Three members are set and exactly three keys are expected in the body, so the
            // members left at their defaults, such as the file names or the header, must not be
            // written.
            RuleCondition host;
            host.Type = "hostMatch";
            host.Hosts = {"a"};
            host.PositiveMatch = true;
            return Encoded(c.UpdateEvalPenaltyBoxConditions(Ctx(), {5, 3, "pol_1", {"OR", RuleConditions{host}}}));
          },
          "PUT", At("/eval-penalty-box/conditions"), "",
          R"({"conditionOperator":"OR","conditions":[{"type":"hostMatch","hosts":["a"],"positiveMatch":true}]})", 200,
          R"({"conditionOperator":"OR","conditions":[{"type":"hostMatch","hosts":["a"],"positiveMatch":true}]})",
          "update eval penalty box conditions request failed")
          .Wrong(202),
      // ---- firewall mode and composite rule set ----
      Row("GetWAFMode", [](C& c) { return Encoded(c.GetWAFMode(Ctx(), {5, 3, "pol_1", "x", "y", "z"})); }, "GET",
          At("/mode"), "", "", 200, R"({"current":"KRS 1.0","mode":"KRS","eval":"disabled"})",
          "get WAF mode request failed"),
      Row("UpdateWAFMode", [](C& c) { return Encoded(c.UpdateWAFMode(Ctx(), {5, 3, "pol_1", "c", "UKW_AUTO", "e"})); },
          "PUT", At("/mode"), "", R"({"mode":"UKW_AUTO"})", 200, R"({"current":"c","mode":"UKW_AUTO"})",
          "update WAF mode request failed")
          .Wrong(202),
      Row("GetWAFCompositeRuleset", [](C& c) { return Encoded(c.GetWAFCompositeRuleset(Ctx(), {5, 3, "pol_1"})); },
          "GET", At("/web-application-firewall/ruleset"), "", "", 200,
          R"({"rulesetInfo":{"rulesetVersion":7},"adaptiveIntelligence":{"threatIntel":true},"attackGroups":)"
          R"([{"group":"SQL","action":"deny","conditionException":)" +
              kGroupCE +
              R"(}],"rules":[{"ruleId":950002,"ruleName":"r","action":"alert","conditionException":)" + kRuleCE +
              "}]}",
          "get WAF composite ruleset request failed"),
      Row("UpdateWAFCompositeRuleset",
          [](C& c) {
            // This body repeats ConfigID, Version and PolicyID although the path already holds
            // them. An empty action and an absent exception leave no key, so {"SQL", "",
            // std::nullopt} becomes {"group":"SQL"}. The second rule has nothing but empty values
            // and becomes {}, yet it keeps its place in the array. The answer has no attack
            // groups, and the encoded result must not gain that key.
            return Encoded(c.UpdateWAFCompositeRuleset(
                Ctx(), {5, 3, "pol_1", {{"SQL", "", std::nullopt}}, {{950002, "deny", std::nullopt}, {0, "", std::nullopt}}}));
          },
          "PATCH", At("/web-application-firewall/ruleset"), "",
          R"({"ConfigID":5,"Version":3,"PolicyID":"pol_1","attackGroups":[{"group":"SQL"}],)"
          R"("rules":[{"ruleId":950002,"action":"deny"},{}]})",
          200, R"({"rules":[{"ruleId":950002,"action":"deny"}]})", "update WAF composite ruleset request failed"),
      // ---- rule upgrade ----
      Row("GetRuleUpgrade", [](C& c) { return Encoded(c.GetRuleUpgrade(Ctx(), {5, 3, "pol_1"})); }, "GET",
          At("/rules/upgrade-details"), "", "", 200,
          R"({"current":"1","evaluating":"2","latest":"3","VTQToEvalUpdates":{"deletedRules":[{"id":1,"title":"t"}],)"
          R"("newRules":[{"id":2}],"updatedRules":[{"title":"u"}],"deletedAttackGroups":[{"group":1,"groupName":"g"}],)"
          R"("updatedAttackGroups":[{"group":2}],"newAttackGroups":[{"groupName":"n"}]},"EvalToEvalUpdates":{},)"
          R"("VTQToLatestUpdates":{"newRules":[]}})",
          "get rule upgrade request failed"),
      Row("UpdateRuleUpgrade", [](C& c) { return Encoded(c.UpdateRuleUpgrade(Ctx(), {5, 3, "pol_1", false, ""})); },
          "PUT", At("/rules"), "", R"({"upgrade":false})", 201,
          R"({"current":"2","mode":"UKW_MANUAL","eval":"disabled"})", "update rule upgrade request failed")
          .Wrong(202),
      // ---- rapid rules ----
      Row("GetRapidRules",
          [](C& c) { return Encoded(c.GetRapidRules(Ctx(), {5, 3, "pol_1", std::nullopt, true})); }, "GET",
          At("/rapid-rules"), "includeExpiryDetails=true", "", 200,
          R"({"policyRules":[{"id":1,"action":"deny","lock":true,"title":"t","version":2,"riskScoreGroups":["HIGH"],)"
          R"("conditionException":{"exception":{"anyHeaderCookieOrParam":["a"]}},"expired":false,"expireInDays":30}]})",
          "get rapid rules request failed"),
      Row("GetRapidRulesDefaultAction",
          [](C& c) { return Encoded(c.GetRapidRulesDefaultAction(Ctx(), {5, 3, "pol_1", 9, true})); }, "GET",
          At("/rapid-rules/action"), "", "", 200, R"({"action":"deny"})",
          "get rapid rules default action request failed"),
      Row("GetRapidRulesStatus",
          [](C& c) { return Encoded(c.GetRapidRulesStatus(Ctx(), {5, 3, "pol_1", std::nullopt, false})); }, "GET",
          At("/rapid-rules/status"), "", "", 200, R"({"enabled":true})", "get rapid rules status request failed"),
      Row("UpdateRapidRulesStatus",
          [](C& c) { return Encoded(c.UpdateRapidRulesStatus(Ctx(), {5, 3, "pol_1", {false}})); }, "PUT",
          At("/rapid-rules/status"), "", R"({"enabled":false})", 200, R"({"enabled":false})",
          "update rapid rules status request failed"),
      Row("UpdateRapidRulesDefaultAction",
          [](C& c) { return Encoded(c.UpdateRapidRulesDefaultAction(Ctx(), {5, 3, "pol_1", {"alert"}})); }, "PUT",
          At("/rapid-rules/action"), "", R"({"action":"alert"})", 200, R"({"action":"alert"})",
          "update rapid rules default action request failed"),
      Row("UpdateRapidRuleActionLock",
          [](C& c) { return Encoded(c.UpdateRapidRuleActionLock(Ctx(), {5, 3, "pol_1", 1, {true}})); }, "PUT",
          At("/rapid-rules/1/lock"), "", R"({"enabled":true})", 200, R"({"enabled":true})",
          "update rapid rule action lock request failed"),
      Row("UpdateRapidRuleAction",
          [](C& c) { return Encoded(c.UpdateRapidRuleAction(Ctx(), {5, 3, "pol_1", 1, 2, {"deny"}})); }, "PUT",
          At("/rapid-rules/1/versions/2/action"), "", R"({"action":"deny"})", 200, R"({"action":"deny","lock":true})",
          "update rapid rule action request failed"),
      Row("UpdateRapidRuleException",
          [](C& c) { return Encoded(c.UpdateRapidRuleException(Ctx(), {5, 3, "pol_1", 1, {}})); }, "PUT",
          At("/rapid-rules/1/condition-exception"), "", "{}", 200,
          R"({"exception":{"anyHeaderCookieOrParam":["a"]}})", "update rapid rule exception request failed"),
      // ---- threat intelligence ----
      Row("GetThreatIntel", [](C& c) { return Encoded(c.GetThreatIntel(Ctx(), {5, 3, "pol_1"})); }, "GET",
          At("/threat-intel"), "", "", 200, R"({"threatIntel":"on"})", "get threat intel request failed"),
      Row("UpdateThreatIntel", [](C& c) { return Encoded(c.UpdateThreatIntel(Ctx(), {5, 3, "pol_1", ""})); }, "PUT",
          At("/threat-intel"), "", R"({"threatIntel":""})", 200, R"({"threatIntel":"off"})",
          "update threat intel request failed")
          .Wrong(202),
      // ---- tuning recommendations ----
      Row("GetTuningRecommendations",
          [](C& c) { return Encoded(c.GetTuningRecommendations(Ctx(), {5, 3, "pol_1", kRulesetTypeEvaluation})); },
          "GET", At("/recommendations"), "standardException=true&type=evaluation", "", 200,
          R"({"attackGroupRecommendations":[{"description":"d","evidences":[{"hostEvidences":["h"],)"
          R"("pathEvidences":["/p"],"userDataEvidences":["u"]}],"exception":)"
          R"({"specificHeaderCookieParamXmlOrJsonNames":[{"names":["n"],"selector":"ARGS"}]},"group":"XSS"}],)"
          R"("ruleRecommendations":[{"description":"r","ruleId":950002}],)"
          R"("evaluationPeriodStart":"2024-01-02T03:04:05Z","evaluationPeriodEnd":"2024-01-03T03:04:05.5Z"})",
          "get tuning recommendations request failed"),
      Row("GetAttackGroupRecommendations",
          [](C& c) { return Encoded(c.GetAttackGroupRecommendations(Ctx(), {5, 3, "pol_1", "XSS", ""})); }, "GET",
          At("/recommendations/attack-groups/XSS"), "standardException=true&type=", "", 200,
          R"({"description":"d","group":"XSS"})", "get attack group recommendations request failed"),
      Row("GetRuleRecommendations",
          [](C& c) { return Encoded(c.GetRuleRecommendations(Ctx(), {5, 3, "pol_1", 950002, kRulesetTypeActive})); },
          "GET", At("/recommendations/rules/950002"), "standardException=true&type=active", "", 200,
          R"({"description":"r","ruleId":950002})", "get rule recommendations request failed"),
      // ---- AI rules ----
      Row("ListAIRules", [](C& c) { return Encoded(c.ListAIRules(Ctx(), {5, 3, "pol_1"})); }, "GET",
          At("/ai-rules"), "", "", 200,
          R"({"aiRuleStatus":"ENABLED","aiRules":[{"ruleId":3001000,"ruleVersion":1,"title":"t",)"
          R"("riskScoreGroup":"HIGH","ruleDescription":"d","action":"deny","conditionExceptions":[{"exception":)"
          R"({"selectors":[{"names":["n"],"selector":"ARGS","wildcard":true,"type":"T"}]}},{"exception":null}]}]})",
          "list AI rules request failed"),
      Row("GetAIRulesStatus", [](C& c) { return Encoded(c.GetAIRulesStatus(Ctx(), {5, 3, "pol_1"})); }, "GET",
          At("/ai-rules/status"), "", "", 200, R"({"aiRuleStatus":"DISABLED"})", "get AI rules status request failed"),
      Row("UpdateAIRulesStatus",
          [](C& c) { return Encoded(c.UpdateAIRulesStatus(Ctx(), {5, 3, "pol_1", {"ENABLED"}})); }, "PUT",
          At("/ai-rules/status"), "", R"({"aiRuleStatus":"ENABLED"})", 200, R"({"aiRuleStatus":"ENABLED"})",
          "update AI rules status request failed"),
      Row("GetAIRuleAction", [](C& c) { return Encoded(c.GetAIRuleAction(Ctx(), {5, 3, "pol_1", 3001001, 2})); },
          "GET", At("/ai-rules/3001001/versions/2/action"), "", "", 200, R"({"action":"alert"})",
          "get AI rule action request failed"),
      Row("UpdateAIRuleAction",
          [](C& c) { return Encoded(c.UpdateAIRuleAction(Ctx(), {5, 3, "pol_1", 3001001, 2, {"deny_custom_1"}})); },
          "PUT", At("/ai-rules/3001001/versions/2/action"), "", R"({"action":"deny_custom_1"})", 200,
          R"({"action":"deny_custom_1"})", "update AI rule action request failed"),
      // ---- custom rules ----
      Row("GetCustomRules", [](C& c) { return Encoded(c.GetCustomRules(Ctx(), {5, 0})); }, "GET",
          "/appsec/v1/configs/5/custom-rules", "", "", 200,
          R"({"customRules":[{"id":60,"link":"/l","name":"r","status":"s","version":2,)"
          R"("effectiveTimePeriod":{"endDate":"e","startDate":"s"},"samplingRate":10,"stagingOnly":false}]})",
          "get custom rules request failed"),
      Row("GetCustomRule", [](C& c) { return Encoded(c.GetCustomRule(Ctx(), {5, 60})); }, "GET",
          "/appsec/v1/configs/5/custom-rules/60", "", "", 200, kCustomRule, "get custom rule request failed"),
      Row("CreateCustomRule", [](C& c) { return Encoded(c.CreateCustomRule(Ctx(), {5, 0, {R"({"name": "r"})"}})); },
          "POST", "/appsec/v1/configs/5/custom-rules", "", R"({"name":"r"})", 201,
          R"({"id":60,)" + kCustomRule.substr(1), "create custom rule request failed")
          .Wrong(202),
      Row("UpdateCustomRule", [](C& c) { return Encoded(c.UpdateCustomRule(Ctx(), {5, 60, 3, {R"({"name":"r"})"}})); },
          "PUT", "/appsec/v1/configs/5/custom-rules/60", "", R"({"name":"r"})", 200, kCustomRule,
          "update custom rule request failed")
          .Wrong(202),
      Row("RemoveCustomRule", [](C& c) { return Encoded(c.RemoveCustomRule(Ctx(), {5, 60})); }, "DELETE",
          "/appsec/v1/configs/5/custom-rules/60", "", "", 200, "gone", "remove custom rule request failed")
          .Decoded(R"({"name":"","tag":null,"conditions":null})"),
      Row("GetCustomRulesUsage", [](C& c) { return Encoded(c.GetCustomRulesUsage(Ctx(), {5, 3, {{60, 61}}})); },
          "POST", "/appsec/v1/configs/5/versions/3/custom-rules/usage", "", R"({"ruleIds":[60,61]})", 200,
          R"({"rules":[{"policies":[{"policyId":"pol_1","policyName":"p"}],"ruleId":60}]})",
          "get custom rule usage request failed"),
      Row("GetCustomRuleActions", [](C& c) { return Encoded(c.GetCustomRuleActions(Ctx(), {5, 3, "pol_1", 0})); },
          "GET", At("/custom-rules"), "", "", 200,
          R"([{"action":"deny","canUseAdvancedActions":true,"link":"/l","name":"r","ruleId":60}])",
          "get custom rule actions request failed"),
      Row("GetCustomRuleAction", [](C& c) { return Encoded(c.GetCustomRuleAction(Ctx(), {5, 3, "pol_1", 60})); },
          "GET", At("/custom-rules"), "", "", 200,
          R"([{"action":"alert","ruleId":61},{"action":"deny","name":"r","ruleId":60},{"action":"none","ruleId":60}])",
          "get custom rule action request failed")
          .Decoded(R"({"action":"deny","name":"r","ruleId":60})"),
      Row("UpdateCustomRuleAction",
          [](C& c) { return Encoded(c.UpdateCustomRuleAction(Ctx(), {5, 3, "pol_1", 60, "deny"})); }, "PUT",
          At("/custom-rules/60"), "", R"({"action":"deny"})", 200,
          R"({"action":"deny","canUseAdvancedActions":false,"link":"","name":"r","ruleId":60})",
          "update custom rule action request failed")
          .Wrong(202),
      // ---- custom deny actions ----
      Row("GetCustomDenyList", [](C& c) { return Encoded(c.GetCustomDenyList(Ctx(), {5, 3, ""})); }, "GET",
          "/appsec/v1/configs/5/versions/3/custom-deny", "", "", 200,
          R"({"customDenyList":[{"description":"d","name":"n","id":"deny_custom_1","parameters":)"
          R"([{"name":"response_status_code","value":"403"}]}]})",
          "get custom deny list request failed"),
      Row("GetCustomDeny", [](C& c) { return Encoded(c.GetCustomDeny(Ctx(), {5, 3, "deny_custom_1"})); }, "GET",
          "/appsec/v1/configs/5/versions/3/custom-deny/deny_custom_1", "", "", 200,
          R"({"description":"d","name":"n","parameters":[{"name":"p","value":"v"}]})",
          "get custom deny request failed"),
      Row("CreateCustomDeny", [](C& c) { return Encoded(c.CreateCustomDeny(Ctx(), {5, 3, {R"({"name":"n"})"}})); },
          "POST", "/appsec/v1/configs/5/versions/3/custom-deny", "", R"({"name":"n"})", 201,
          R"({"name":"n","id":"deny_custom_2","parameters":[]})", "create custom deny request failed")
          .Wrong(202),
      Row("UpdateCustomDeny",
          [](C& c) { return Encoded(c.UpdateCustomDeny(Ctx(), {5, 3, "deny_custom_2", {R"({"name":"n"})"}})); },
          "PUT", "/appsec/v1/configs/5/versions/3/custom-deny/deny_custom_2", "", R"({"name":"n"})", 200,
          R"({"name":"n","parameters":[{"name":"a","value":"b"}]})", "update custom deny request failed")
          .Wrong(202),
      Row("RemoveCustomDeny", [](C& c) { return Encoded(c.RemoveCustomDeny(Ctx(), {5, 3, "deny_custom_2"})); },
          "DELETE", "/appsec/v1/configs/5/versions/3/custom-deny/deny_custom_2", "", "", 200, "", "remove custom deny request failed")
          .Decoded("{}"),
  };
}

// No operation is passed as quiet. No row uses Composed or CauseAsText either, so the strictest
// form applies to the whole table: a refusal must be the API record itself, and with the transport
// down the error must still match the session's cause behind the row's words. GetRules, for
// example, then has to fail with a text starting "get rules request failed: ".
TEST(WAFTest, EachOperation) { ExpectEachCase(Cases()); }

// Each entry must fail validation with the full text, including separators and the final full
// stop, and send nothing. The first string is also searched for in the log, so it has to be the
// operation's own name. Every failing field is reported at once and in alphabetical order: {0, 0,
// "", "SQL"} gives ConfigID, PolicyID and Version. Zero and the empty string both count as blank.
TEST(WAFTest, InvalidRequestsAreNotSent) {
  // Two layouts occur and they belong to the operation: one joins fields with "; " and ends in a
  // full stop, the other puts them on separate lines, nests inner records in braces and has no
  // full stop. Which fields are checked differs too. UpdateEvalRule and UpdateCustomRuleAction
  // accept an empty action and complain about the ID alone, while UpdatePenaltyBox refuses an
  // empty action. A missing switch reads "is required" rather than "cannot be blank", because
  // false is a value that can be sent.
  ExpectEachInvalid({
      {"GetRule", [](C& c) { return Drop(c.GetRule(Ctx(), {5, 3, "", 0})); },
       "struct validation: PolicyID: cannot be blank; RuleID: cannot be blank."},
      {"GetRules", [](C& c) { return Drop(c.GetRules(Ctx(), {0, 3, "p", 0})); },
       "struct validation: ConfigID: cannot be blank."},
      {"UpdateRuleConditionException",
       [](C& c) { return Drop(c.UpdateRuleConditionException(Ctx(), {5, 3, "p", 0, {}, {}, {}})); },
       "struct validation: RuleID: cannot be blank."},
      {"GetAttackGroup", [](C& c) { return Drop(c.GetAttackGroup(Ctx(), {0, 0, "", "SQL"})); },
       "struct validation: ConfigID: cannot be blank; PolicyID: cannot be blank; Version: cannot be blank."},
      {"UpdateEvalRule", [](C& c) { return Drop(c.UpdateEvalRule(Ctx(), {5, 3, "p", 0, "", {}})); },
       "struct validation: RuleID: cannot be blank."},
      {"UpdatePenaltyBox", [](C& c) { return Drop(c.UpdatePenaltyBox(Ctx(), {5, 3, "p", "", true})); },
       "struct validation: Action: cannot be blank."},
      {"UpdatePenaltyBox", [](C& c) { return Drop(c.UpdatePenaltyBox(Ctx(), {5, 3, "p", "deny_custom_", true})); },
       "struct validation: Action: value 'deny_custom_' is invalid. Must be one of: alert, deny, "
       "deny_custom_{custom_deny_id}, none."},
      {"UpdateEvalPenaltyBox", [](C& c) { return Drop(c.UpdateEvalPenaltyBox(Ctx(), {5, 3, "p", "Deny", true})); },
       "struct validation: Action: value 'Deny' is invalid. Must be one of: alert, deny, "
       "deny_custom_{custom_deny_id}, none."},
      {"GetPenaltyBoxConditions", [](C& c) { return Drop(c.GetPenaltyBoxConditions(Ctx(), {5, 3, ""})); },
       "struct validation: PolicyID: cannot be blank"},
      {"UpdatePenaltyBoxConditions",
       [](C& c) { return Drop(c.UpdatePenaltyBoxConditions(Ctx(), {5, 3, "p", {"", std::nullopt}})); },
       "struct validation: ConditionsPayload: {\n\tConditionOperator: cannot be blank\n\tConditions: is required\n}"},
      {"UpdateWAFCompositeRuleset", [](C& c) { return Drop(c.UpdateWAFCompositeRuleset(Ctx(), {5, 0, "", {}, {}})); },
       "struct validation: PolicyID: cannot be blank\nVersion: cannot be blank"},
      {"UpdateRuleUpgrade", [](C& c) { return Drop(c.UpdateRuleUpgrade(Ctx(), {5, 3, "", true, ""})); },
       "struct validation: PolicyID: cannot be blank."},
      {"UpdateRapidRulesStatus", [](C& c) { return Drop(c.UpdateRapidRulesStatus(Ctx(), {5, 3, "p", {}})); },
       "struct validation: Body: {\n\tEnabled: is required\n}"},
      {"UpdateRapidRuleAction", [](C& c) { return Drop(c.UpdateRapidRuleAction(Ctx(), {5, 3, "p", 0, 0, {""}})); },
       "struct validation: Body: {\n\tAction: cannot be blank\n}\nRuleID: cannot be blank\nRuleVersion: cannot be "
       "blank"},
      {"GetRapidRulesDefaultAction",
       [](C& c) { return Drop(c.GetRapidRulesDefaultAction(Ctx(), {0, 3, "p", std::nullopt, false})); },
       "struct validation: ConfigID: cannot be blank"},
      {"UpdateThreatIntel", [](C& c) { return Drop(c.UpdateThreatIntel(Ctx(), {5, 0, "p", "on"})); },
       "struct validation: Version: cannot be blank."},
      {"GetTuningRecommendations",
       [](C& c) { return Drop(c.GetTuningRecommendations(Ctx(), {5, 3, "p", RulesetType("Active")})); },
       "struct validation: RulesetType: value 'Active' is invalid. Must be one of: 'active', 'evaluation' or '' "
       "(empty)."},
      {"GetAttackGroupRecommendations",
       [](C& c) { return Drop(c.GetAttackGroupRecommendations(Ctx(), {5, 3, "p", "", RulesetType("staging")})); },
       "struct validation: Group: cannot be blank; RulesetType: value 'staging' is invalid. Must be one of: 'active', "
       "'evaluation' or '' (empty)."},
      {"GetRuleRecommendations", [](C& c) { return Drop(c.GetRuleRecommendations(Ctx(), {5, 3, "p", 0, ""})); },
       "struct validation: RuleID: cannot be blank."},
      {"GetAIRuleAction", [](C& c) { return Drop(c.GetAIRuleAction(Ctx(), {5, 3, "p", 0, 1})); },
       "struct validation: RuleID: cannot be blank"},
      {"GetAIRuleAction", [](C& c) { return Drop(c.GetAIRuleAction(Ctx(), {5, 3, "p", 3001003, 1})); },
       "struct validation: RuleID: must be a valid value"},
      {"UpdateAIRulesStatus", [](C& c) { return Drop(c.UpdateAIRulesStatus(Ctx(), {5, 3, "p", {"enabled"}})); },
       "struct validation: Body: {\n\tAIRuleStatus: must be a valid value\n}"},
      {"UpdateAIRuleAction", [](C& c) { return Drop(c.UpdateAIRuleAction(Ctx(), {0, 0, "", 0, 0, {"block"}})); },
       "struct validation: Body: {\n\tAction: must be in a valid format\n}\nConfigID: cannot be blank\nPolicyID: "
       "cannot be blank\nRuleID: cannot be blank\nRuleVersion: cannot be blank\nVersion: cannot be blank"},
      {"UpdateCustomRule", [](C& c) { return Drop(c.UpdateCustomRule(Ctx(), {5, 0, 0, {"{}"}})); },
       "struct validation: ID: cannot be blank."},
      {"GetCustomRulesUsage", [](C& c) { return Drop(c.GetCustomRulesUsage(Ctx(), {5, 3, {}})); },
       "struct validation: RuleIDs: {\n\tIDs: cannot be blank\n}"},
      {"GetCustomRuleAction", [](C& c) { return Drop(c.GetCustomRuleAction(Ctx(), {5, 3, "", 60})); },
       "struct validation: PolicyID: cannot be blank."},
      {"UpdateCustomRuleAction", [](C& c) { return Drop(c.UpdateCustomRuleAction(Ctx(), {5, 3, "p", 0, ""})); },
       "struct validation: ID: cannot be blank."},
      {"GetCustomDeny", [](C& c) { return Drop(c.GetCustomDeny(Ctx(), {5, 3, ""})); },
       "struct validation: ID: cannot be blank."},
      {"CreateCustomDeny", [](C& c) { return Drop(c.CreateCustomDeny(Ctx(), {0, 3, {"{}"}})); },
       "struct validation: ConfigID: cannot be blank."},
  });
}

// The actions a policy takes, as the penalty box and the AI rules check them.
TEST(WAFTest, ActionsThatPass) {
  Platform p;
  // Every request gets the same answer. Its action "x" is not among the actions a request may
  // carry, yet the calls below succeed, so the accepted words are checked on what is sent and not
  // on what comes back.
  p.AnswerAll(200, R"({"action":"x"})");
  auto c = Client(p.session);
  // Three fixed words, then the custom form with a digit and with letters after its prefix. The
  // prefix alone, "deny_custom_", is refused in the table of invalid requests, as is "Deny" with a
  // capital.
  for (const char* action : {"alert", "deny", "none", "deny_custom_1", "deny_custom_abc"}) {
    SCOPED_TRACE(action);
    EXPECT_TRUE(c->UpdatePenaltyBox(Ctx(), {5, 3, "p", action, false}).ok());
    // The rule ID has to be an accepted one here, or the call would fail for a reason other than
    // the action under test.
    EXPECT_TRUE(c->UpdateAIRuleAction(Ctx(), {5, 3, "p", 3001002, 1, {action}}).ok());
  }
  // These three IDs are accepted. The next one, 3001003, is refused above as not a valid value,
  // and 0 as blank, so a newly allowed ID needs a change in both places.
  for (int64_t id : {3001000, 3001001, 3001002}) EXPECT_TRUE(c->GetAIRuleAction(Ctx(), {5, 3, "p", id, 1}).ok());
  // Five actions with two updates each make 10 requests, and the three reads bring the count to
  // 13. A call stopped by validation would send nothing and lower it.
  EXPECT_EQ(p.fp.RequestCount(), 13u);
}

// The handlers ignore what was asked and always reply with the complete list, so any narrowing
// seen here happens in the client after the answer is decoded.
TEST(WAFTest, ListsNarrowToWhatWasAskedFor) {
  Platform p;
  // Rule 1 is listed twice with different actions, which tells keeping every match apart from
  // stopping at the first.
  p.fp.Handle("GET", ".*/rules", [](const auto&) {
    return tivrak::testing::fakeplatform::Reply(200, R"({"ruleActions":[{"id":1,"action":"a"},{"id":2,"action":"b"},)"
                                                     R"({"id":1,"action":"c"}]})");
  });
  // Two groups that differ only in letter case; asking for "SQL" must bring back one.
  p.fp.Handle("GET", ".*/attack-groups", [](const auto&) {
    return tivrak::testing::fakeplatform::Reply(200, R"({"attackGroupActions":[{"group":"SQL"},{"group":"sql"}]})");
  });
  p.fp.Handle("GET", ".*/custom-deny", [](const auto&) {
    // The five IDs are a text, a whole number, a number written with a fraction of zero, null and
    // a boolean.
    return tivrak::testing::fakeplatform::Reply(
        200, R"({"customDenyList":[{"id":"deny_custom_1"},{"id":622918},{"id":12.0},{"id":null},{"id":true}]})");
  });
  auto c = Client(p.session);
  Result<std::string> rules = Encoded(c->GetRules(Ctx(), {5, 3, "p", 1}));
  ASSERT_TRUE(rules.ok()) << rules.error();
  // Both entries of rule 1 remain, in the order of the answer, and rule 2 is gone.
  EXPECT_EQ(*rules, R"({"ruleActions":[{"id":1,"action":"a"},{"id":1,"action":"c"}]})");
  // An ID that is not listed is no failure. The call succeeds with an empty list, whose key is
  // then left out, hence "{}". GetRapidRules treats the same situation as an error.
  rules = Encoded(c->GetRules(Ctx(), {5, 3, "p", 9}));
  ASSERT_TRUE(rules.ok());
  EXPECT_EQ(*rules, "{}");
  Result<GetAttackGroupsResponse> groups = c->GetAttackGroups(Ctx(), {5, 3, "p", "SQL"});
  ASSERT_TRUE(groups.ok());
  ASSERT_EQ(groups->AttackGroups.size(), 1u) << "letter case counts";
  // A deny ID reads from a text or a whole number; other values leave it empty.
  Result<GetCustomDenyListResponse> all = c->GetCustomDenyList(Ctx(), {5, 3, ""});
  ASSERT_TRUE(all.ok()) << all.error();
  std::vector<std::string> ids;
  for (const auto& d : all->CustomDenyList) ids.push_back(d.ID.value);
  // Numbers become their decimal text, so 622918 reads as "622918" and 12.0 as "12" without the
  // fraction. Null and true give an empty ID but do not fail the decoding, and their entries stay
  // in the list.
  EXPECT_EQ(ids, (std::vector<std::string>{"deny_custom_1", "622918", "12", "", ""}));
  // The platform sent this ID as a number and it is asked for as text. The match works because the
  // comparison is made on the ID after its conversion.
  Result<GetCustomDenyListResponse> one = c->GetCustomDenyList(Ctx(), {5, 3, "622918"});
  ASSERT_TRUE(one.ok());
  ASSERT_EQ(one->CustomDenyList.size(), 1u);
  Result<std::string> encoded = Encoded(one);
  // The ID is written back as a string although it arrived as a number. The name and the
  // parameters were not in the answer and still appear, as "" and null, whereas the missing
  // description leaves no key.
  EXPECT_EQ(*encoded, R"({"customDenyList":[{"name":"","id":"622918","parameters":null}]})");
}

// With a rule ID, the rapid rules come back as that rule's first entry, or as an error.
TEST(WAFTest, RapidRulesPickOneRule) {
  Platform p;
  // ID 0 belongs to a listed rule and ID 7 occurs twice, so the answer covers both a zero that
  // must count as asked for and a choice between two entries.
  p.AnswerAll(200, R"({"policyRules":[{"id":0,"action":"a"},{"id":7,"action":"b"},{"id":7,"action":"c"}]})");
  auto c = Client(p.session);
  // Asking for 0 must give action "a" alone; if zero meant "no ID", all three entries would come
  // back. Asking for 7 must give "b", the first of its two entries, and never "c".
  for (auto [id, action] : std::vector<std::pair<int64_t, std::string>>{{0, "a"}, {7, "b"}}) {
    Result<GetRapidRulesResponse> got = c->GetRapidRules(Ctx(), {5, 3, "p", id, false});
    ASSERT_TRUE(got.ok()) << got.error();
    ASSERT_EQ(got->Rules.size(), 1u);
    EXPECT_EQ(got->Rules[0].Action, action);
  }
  // ID 42 is not in the answer. The platform replied with 200, so the error is made by the client:
  // it holds no API record, and its text stands alone without the "get rapid rules request failed"
  // words of an unreachable platform.
  Result<GetRapidRulesResponse> missing = c->GetRapidRules(Ctx(), {5, 3, "p", 42, false});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "get rapid rule failure. rapid rule with ID: 42 not found");
  EXPECT_EQ(As<Error>(missing.error()), nullptr);
  // The last request is the one for rule 42. Its empty query also shows that the rule ID is not
  // sent: the choice of a rule is made entirely on the decoded answer.
  EXPECT_EQ(p.fp.LastRequest().raw_query, "") << "expiry details only when asked";
}

// An exception that was sent as an empty object is present and must not be reported as empty,
// since the caller has to tell "none set" from "set, with nothing in it".
TEST(WAFTest, ConditionExceptionsTellAbsentFromEmpty) {
  GetRuleResponse none, empty;
  // An explicit null counts as absent, the same as the missing key tried on the attack group
  // below.
  ASSERT_TRUE(json::Unmarshal(R"({"conditionException":null})", none).ok());
  ASSERT_TRUE(json::Unmarshal(R"({"conditionException":{}})", empty).ok());
  EXPECT_TRUE(none.IsEmptyConditionException());
  EXPECT_FALSE(empty.IsEmptyConditionException());
  GetAttackGroupResponse group;
  ASSERT_TRUE(json::Unmarshal("{}", group).ok());
  EXPECT_TRUE(group.IsEmptyConditionException());
  // A present false is written; an absent switch is not.
  CustomRuleCondition condition;
  ASSERT_TRUE(json::Unmarshal(R"({"nameCase":false,"type":"t"})", condition).ok());
  // Only nameCase and type were read, yet positiveMatch is written as false: it has no absent
  // state, unlike nameCase, which appears just because it was present. The other switches, the
  // name and the value leave no key. Sending a decoded condition back can therefore add
  // "positiveMatch":false.
  EXPECT_EQ(json::Marshal(condition).value(), R"({"nameCase":false,"positiveMatch":false,"type":"t"})");
}

// Only the create reads a rule's or deny action's ID.
TEST(WAFTest, OnlyCreationsReadTheID) {
  Platform p;
  // One answer serves all four calls. Its numeric ID fits the custom rule directly and is turned
  // into text for the deny action.
  p.AnswerAll(200, R"({"id":60,"name":"r"})");
  auto c = Client(p.session);
  // The answer does carry ID 60, but the read leaves the field at 0. Callers must take the ID from
  // their own request and not from this response.
  EXPECT_EQ(c->GetCustomRule(Ctx(), {5, 60}).value().ID, 0);
  // The payload "{}" is the smallest valid JSON object, enough to get the request built and sent.
  EXPECT_EQ(c->CreateCustomRule(Ctx(), {5, 0, {"{}"}}).value().ID, 60);
  EXPECT_EQ(c->GetCustomDeny(Ctx(), {5, 3, "d"}).value().ID.value, "");
  // The number 60 arrives as the text "60", by the same conversion as in the custom deny list.
  EXPECT_EQ(c->CreateCustomDeny(Ctx(), {5, 3, {"{}"}}).value().ID.value, "60");
}

TEST(WAFTest, PayloadsThatAreNotJSONAreNotSent) {
  // The other fields are filled in, because validation would otherwise fail with its own error
  // before the payload is looked at. The expected text is put together from the name, as in
  // "failed to create UpdateRule request: failed to marshal request body: ", so the name has to be
  // exact. The first three payloads would be embedded under conditionException and the last two
  // would be the body itself; a payload that does not parse has to stop the request in both
  // positions.
  ExpectEachUnbuilt({
      {"UpdateRule", [](C& c) { return Drop(c.UpdateRule(Ctx(), {5, 3, "p", 1, "deny", {"{oops"}})); }},
      {"UpdateAttackGroup", [](C& c) { return Drop(c.UpdateAttackGroup(Ctx(), {5, 3, "p", "SQL", "deny", {"[1,"}})); }},
      {"UpdateEvalRule", [](C& c) { return Drop(c.UpdateEvalRule(Ctx(), {5, 3, "p", 1, "deny", {"nope"}})); }},
      {"CreateCustomRule", [](C& c) { return Drop(c.CreateCustomRule(Ctx(), {5, 0, {"{"}})); }},
      {"UpdateCustomDeny", [](C& c) { return Drop(c.UpdateCustomDeny(Ctx(), {5, 3, "d", {"}"}})); }},
  });
}

}  // namespace
}  // namespace tivrak::apiclient::appsec
