// The canonical JSON text and the diff suppressions, as tables of stored and configured texts.
#include "provider/products/appsec/suppress.h"

#include <gtest/gtest.h>

#include "apiclient/appsec/settings_types.h"
#include "apiclient/appsec/waf_types.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/normalize.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::products::appsec {
namespace {

namespace sdk = tfplugin::sdk;

// Expected texts are compared byte for byte, so a change in how NormalizeJSON sorts, escapes or
// spells a value shows up here. It reads the first value and drops what follows: `{"a":1} {"b":2}`
// gives `{"a":1}`. JSONBytesEqual is stricter in the next test, where "1 2" does not equal "1". Of
// two members with one key the later wins, so `{"a":1,"a":2}` gives `{"a":2}`.
TEST(NormalizeJSON, SortedCompactAndNumbersAsWritten) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"{ \"b\" : 1,\n \"a\" : [true, null] }\n", R"({"a":[true,null],"b":1})"},
      {R"({"z":{"y":1.50,"x":1e3,"w":-0}})", R"({"z":{"w":-0,"x":1e3,"y":1.50}})"},
      {R"(["<b> & \u003c", "\u00e9\n\t\u0001", "\u2028"])",
       "[\"<b> & <\",\"\xc3\xa9\\n\\t\\u0001\",\"\\u2028\"]"},
      {R"({"a":1} {"b":2})", R"({"a":1})"},
      {R"({"a":1,"a":2})", R"({"a":2})"},
      {"\"bad \xff byte\"", "\"bad \xef\xbf\xbd byte\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    auto got = NormalizeJSON(c.in);
    // Ends the test at the first text that fails to parse, because the next check dereferences the
    // result, which then holds no value.
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, c.out);
  }
  // Each text stops or breaks the grammar at another point: nothing at all, white space alone, an
  // unclosed object, a missing value, a trailing comma, a sign without digits, a literal cut
  // short. All must come back as errors, never as null or as the part that could be read.
  for (std::string bad : {"", "   ", "{", R"({"a":})", "[1,]", "-", "tru"}) {
    EXPECT_FALSE(NormalizeJSON(bad).ok()) << bad;
  }
  // Pins the wording for empty input, so rewording this message means changing the test with it.
  EXPECT_EQ(NormalizeJSON("").error().Message(), "unexpected end of JSON input");
}

// Numbers are equal only when their values are: the same value spelled otherwise is equal, two
// IDs past 2^53 that one double holds are not.
TEST(JSONBytesEqual, NumbersCompareByExactValue) {
  struct Case {
    std::string a, b;
    bool same;
  };
  // 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992, so comparing doubles
  // would call the first pair equal. 18446744073709551616 is 2^64, one past the largest unsigned
  // 64-bit integer, so integers of that width would not do either. -0 equals 0, and 1e3 equals
  // 1000. Unreadable text equals nothing, not even itself: two empty texts are different, which
  // keeps a missing document from passing for an unchanged one.
  const std::vector<Case> cases = {
      {R"({"id":9007199254740993})", R"({"id":9007199254740992})", false},
      {R"([12345678901234567890123])", R"([12345678901234567890124])", false},
      {"0.1", "0.1000000000000000055511151231257827", false},
      {"-1", "1", false},
      {R"({"b":[1.0,1e3,-0,0.10],"a":2})", R"({"a":2E0,"b":[1,1000,0,1e-1]})", true},
      {"18446744073709551616", "1.8446744073709551616e19", true},
      {"{}", "[]", false},
      {"", "", false},
      {"1 2", "1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JSONBytesEqual(c.a, c.b), c.same) << c.a << " | " << c.b;
  }
  // The normal form keeps the spelling that was compared.
  EXPECT_EQ(*NormalizeJSON(R"({"id":9007199254740993,"n":12345678901234567890123})"),
            R"({"id":9007199254740993,"n":12345678901234567890123})");
}

// A record with a single member, enough to compare the two writers. The macro in the struct goes
// with the description below, which ties the JSON key "text" to the member. The test fills `text`
// by position, so a member placed before it would take the value instead.
struct Rec {
  std::string text;
  TIVRAK_JSON_RECORD(Rec);
};
TIVRAK_JSON_DESCRIBE(Rec, .Field("text", &Rec::text))

TEST(NormalizeJSON, ARecordKeepsItsHTMLCharacters) {
  // The same record goes through both writers. Marshal escapes the three characters and
  // MarshalNormalize leaves them plain, so the outputs of the two must not be mixed when texts are
  // compared byte for byte.
  EXPECT_EQ(*json::Marshal(Rec{"<&>"}), R"({"text":"\u003c\u0026\u003e"})");
  EXPECT_EQ(*MarshalNormalize(Rec{"<&>"}), R"({"text":"<&>"})");
}

using Suppress = bool (*)(std::string_view, std::string_view, std::string_view, const sdk::ResourceData&);

// One row of the table below. `old_value` is the stored text and `new_value` the configured one,
// and `same` is what `fn` must return, true meaning that no change is planned. The two texts
// cannot be swapped freely, since some rules look at one side only: a reputation flag that is
// stored but not configured is ignored, while one that is configured but not stored counts.
struct Case {
  std::string name;
  Suppress fn;
  std::string old_value, new_value;
  bool same;
};

// Resource data whose state is the given JSON text. The schema knows only `security_policy_id`, so
// a test that needs another attribute in the state must add it here first.
sdk::ResourceData Data(const std::string& state) {
  // Built on the first call and shared by all later ones, so nothing may alter the schema through
  // one test's data.
  static auto res = std::make_shared<sdk::Resource>([] {
    sdk::Resource r;
    r.schema = {{"security_policy_id", sdk::String().Optional()}};
    return r;
  }());
  return sdk::ResourceData::ForState(res, sdk::testutil::J(*res, state));
}

// Each row runs with the same key and the same empty resource data, so a result can depend only on
// the function and its two texts. New rules for a document are best added as pairs of rows, one
// that hides a difference and one close to it that must still be planned.
TEST(Suppress, JSONDocuments) {
  // Stored with its IDs and with per_edge and TEN_MINUTES written out. A configuration of only
  // name and threshold matches it, as the left-out members take those defaults. The row with
  // per_region stored and no counter type configured must differ for the same reason: the left-out
  // type counts as per_edge.
  const std::string rate =
      R"({"id":5,"configId":7,"configVersion":2,"name":"burst","averageThreshold":5,"counterType":"per_edge","penaltyBoxDuration":"TEN_MINUTES"})";
  // Holds `nameCase` true and `positiveMatch` false, two flags a configuration may omit, and the
  // value "AB", which one row configures as "ab". That row checks both leniencies at once, and the
  // rows after it change a single member to show what still counts.
  const std::string profile =
      R"({"name":"p","context":"WEBSCRP","threshold":5,"sharedIpHandling":"NON_SHARED","enabled":true,"description":"d",)"
      R"("condition":{"atomicConditions":[{"className":"AsNumberCondition","value":["AB"],"nameCase":true,"positiveMatch":false}]}})";
  // A pragma header as the read stores it: every member of each condition written.
  const std::string pragma =
      R"({"action":"REMOVE","conditionOperator":"OR","excludeCondition":[)"
      R"({"header":"","name":"","positiveMatch":true,"type":"ipMatch","useHeaders":false,"value":["192.0.2.0/24"],"valueCase":false,"valueWildcard":false},)"
      R"({"header":"X-A","name":"","positiveMatch":false,"type":"requestHeaderValueMatch","useHeaders":false,"value":["a"],"valueCase":true,"valueWildcard":false}]})";
  const std::string ip =
      R"({"type":"ipMatch","positiveMatch":true,"value":["192.0.2.0/24"],"useHeaders":false})";
  // Leaves out `positiveMatch`, stored as false, but must write `valueCase`, stored as true. The
  // row that drops `valueCase` as well is expected to differ, because an omitted flag reads as
  // false.
  const std::string header =
      R"({"type":"requestHeaderValueMatch","header":"X-A","value":["a"],"valueCase":true})";
  const auto pragma_as = [](const std::string& conditions) {
    return R"({ "conditionOperator": "OR", "action": "REMOVE", "excludeCondition": [)" + conditions + "] }";
  };
  // The record type appears in no parameter of the template, so it cannot be deduced and has to be
  // named here.
  const Suppress as_pragma =
      SuppressEquivalentRecordDiffs<apiclient::appsec::GetAdvancedSettingsPragmaResponse>;
  // A second record, with conditions nested two levels down. Its rows show that filling in empty
  // values reaches that depth: a stored `positiveMatch` of false equals a missing one, and a
  // stored true does not.
  const Suppress as_group = SuppressEquivalentRecordDiffs<apiclient::appsec::AttackGroupConditionException>;
  // What an absent member or a number's spelling means depends on the function. For the record
  // comparison an empty list equals an absent one; for logging settings and malware policies it
  // does not. 1 equals 1.0 in the generic comparison but not in a custom rule. Custom rule arrays
  // ignore order yet count repeats: ["a","a","b"] and ["a","b","b"] have the same length and the
  // same distinct values and still differ. Carrying an expectation from one function to another
  // therefore gives wrong rows.
  const std::vector<Case> cases = {
      {"record: members left out are the empty ones stored", as_pragma, pragma, pragma_as(ip + "," + header),
       true},
      {"record: the same text", as_pragma, pragma, pragma, true},
      {"record: a refresh right after a write, the configured text kept beside the platform's form",
       as_pragma, pragma_as(ip + "," + header), pragma, true},
      {"record: a refresh that finds a value changed", as_pragma, pragma_as(ip + "," + header),
       pragma_as(ip + R"(,{"type":"requestHeaderValueMatch","header":"X-B","value":["a"],"valueCase":true})"),
       false},
      {"record: null is left out", as_pragma, pragma,
       pragma_as(R"({"type":"ipMatch","positiveMatch":true,"value":["192.0.2.0/24"],"header":null},)" +
                 header),
       true},
      {"record: an empty member the stored text omits", as_pragma, "{}",
       R"({"action":"","excludeCondition":[]})", true},
      {"record: conditions in another order", as_pragma, pragma, pragma_as(header + "," + ip), false},
      {"record: a changed value", as_pragma, pragma,
       pragma_as(ip + R"(,{"type":"requestHeaderValueMatch","header":"X-B","value":["a"],"valueCase":true})"),
       false},
      {"record: left out where the stored one is set", as_pragma, pragma,
       pragma_as(ip + R"(,{"type":"requestHeaderValueMatch","header":"X-A","value":["a"]})"), false},
      {"record: a member the record does not know, sent and never read back", as_pragma, pragma,
       pragma_as(ip + "," + header).replace(1, 0, R"("note":"x",)"), true},
      {"record: one within a condition", as_pragma, pragma,
       pragma_as(R"({"note":"x",)" + ip.substr(1) + "," + header), true},
      {"record: an unknown member does not hide a change", as_group,
       R"({"advancedExceptions":{"headerCookieOrParamValues":[{"valueWildcard":false,"values":["a"]}]}})",
       R"({"advancedExceptions":{"headerCookieOrParamValues":[{"values":["b"]}]},"unknownMember":1})", false},
      {"record: a member of another kind", as_pragma, pragma,
       pragma_as(ip +
                 R"(,{"type":"requestHeaderValueMatch","header":"X-A","value":["a"],"valueCase":"true"})"),
       false},
      {"record: a new resource", as_pragma, "", "{}", false},
      {"record: not JSON", as_pragma, pragma, "{", false},
      {"record: a group condition's flag", as_group,
       R"({"advancedExceptions":{"conditions":[{"hosts":["a"],"positiveMatch":false,"type":"hostMatch"}]}})",
       R"({"advancedExceptions":{"conditions":[{"type":"hostMatch","hosts":["a"]}]}})", true},
      {"record: a group condition's flag set", as_group,
       R"({"advancedExceptions":{"conditions":[{"hosts":["a"],"positiveMatch":true,"type":"hostMatch"}]}})",
       R"({"advancedExceptions":{"conditions":[{"type":"hostMatch","hosts":["a"]}]}})", false},
      {"generic: order and spacing", SuppressEquivalentJSONDiffsGeneric, R"({"a":1,"b":[1,2]})",
       "{ \"b\": [1, 2], \"a\": 1.0 }", true},
      {"generic: array order counts", SuppressEquivalentJSONDiffsGeneric, "[1,2]", "[2,1]", false},
      {"generic: a new resource", SuppressEquivalentJSONDiffsGeneric, "", "{}", false},
      {"generic: not JSON", SuppressEquivalentJSONDiffsGeneric, "{}", "{", false},
      {"generic: two values", SuppressEquivalentJSONDiffsGeneric, "{}", "{} {}", false},
      {"custom rule: arrays as multisets", SuppressEquivalentCustomRuleDiffs, R"({"name":"r","tag":["a","b"]})",
       R"({"tag":["b","a"],"name":"r"})", true},
      {"custom rule: repeats count", SuppressEquivalentCustomRuleDiffs, R"({"tag":["a","a","b"]})",
       R"({"tag":["a","b","b"]})", false},
      {"custom rule: numbers as written", SuppressEquivalentCustomRuleDiffs, R"({"samplingRate":1})",
       R"({"samplingRate":1.0})", false},
      {"custom rule: members it does not know, at any depth, count for nothing", SuppressEquivalentCustomRuleDiffs,
       R"({"conditions":[{"positiveMatch":true,"type":"pathMatch","value":["/a"]}],"name":"r"})",
       R"({"name":"r","note":1,"conditions":[{"type":"pathMatch","extra":{"x":1},"positiveMatch":true,"value":["/a"]}]})",
       true},
      {"custom rule: no tags nor conditions, which the read writes null", SuppressEquivalentCustomRuleDiffs,
       R"({"name":"r","tag":null,"conditions":null,"operation":"AND"})", R"({"operation":"AND","name":"r"})", true},
      {"custom rule: a changed value beside one", SuppressEquivalentCustomRuleDiffs, R"({"name":"r"})",
       R"({"name":"s","note":1})", false},
      {"custom rule: a condition's value passed through whole", SuppressEquivalentCustomRuleDiffs,
       R"({"conditions":[{"positiveMatch":true,"type":"pathMatch","value":{"a":1}}]})",
       R"({"conditions":[{"positiveMatch":true,"type":"pathMatch","value":{"a":1,"b":2}}]})", false},
      {"rate policy: platform defaults", SuppressRatePolicyDiffs, rate,
       R"({"name":"burst","averageThreshold":5})", true},
      {"rate policy: another counter type", SuppressRatePolicyDiffs,
       R"({"name":"burst","counterType":"per_region"})", R"({"name":"burst"})", false},
      {"rate policy: a changed threshold", SuppressRatePolicyDiffs, rate,
       R"({"name":"burst","averageThreshold":6})", false},
      {"rate policy: not JSON", SuppressRatePolicyDiffs, rate, "nope", false},
      {"rate policy: members the platform sets", SuppressRatePolicyDiffs, rate,
       R"({"id":99,"configId":1,"configVersion":9,"used":true,"name":"burst","averageThreshold":5})", true},
      {"reputation: a stored flag left out", SuppressEquivalentReputationProfileDiffs, profile,
       R"({"name":"p","context":"WEBSCRP","threshold":5,"sharedIpHandling":"NON_SHARED","enabled":true,"description":"d",)"
       R"("condition":{"atomicConditions":[{"className":"AsNumberCondition","value":["ab"]}]}})",
       true},
      {"reputation: a flag the stored profile lacks", SuppressEquivalentReputationProfileDiffs,
       R"({"name":"p","condition":{"atomicConditions":[{"className":"A"}]}})",
       R"({"name":"p","condition":{"atomicConditions":[{"className":"A","valueCase":true}]}})", false},
      {"reputation: positive match of a host condition", SuppressEquivalentReputationProfileDiffs,
       R"({"name":"p","condition":{"atomicConditions":[{"className":"HostCondition","positiveMatch":false}]}})",
       R"({"name":"p","condition":{"atomicConditions":[{"className":"HostCondition","positiveMatch":true}]}})",
       true},
      {"reputation: positive match elsewhere", SuppressEquivalentReputationProfileDiffs,
       R"({"name":"p","condition":{"atomicConditions":[{"className":"A","positiveMatch":false}]}})",
       R"({"name":"p","condition":{"atomicConditions":[{"className":"A","positiveMatch":true}]}})", false},
      {"reputation: a new description", SuppressEquivalentReputationProfileDiffs, profile,
       R"({"name":"p","context":"WEBSCRP","threshold":5,"sharedIpHandling":"NON_SHARED","enabled":true,"description":"e",)"
       R"("condition":{"atomicConditions":[{"className":"AsNumberCondition","value":["AB"],"nameCase":true,"positiveMatch":false}]}})",
       false},
      {"reputation: switched off", SuppressEquivalentReputationProfileDiffs, profile,
       R"({"name":"p","context":"WEBSCRP","threshold":5,"sharedIpHandling":"NON_SHARED","enabled":false,"description":"d",)"
       R"("condition":{"atomicConditions":[{"className":"AsNumberCondition","value":["AB"],"nameCase":true,"positiveMatch":false}]}})",
       false},
      {"reputation: not JSON", SuppressEquivalentReputationProfileDiffs, profile, "{", false},
      {"logging: values in another order", SuppressEquivalentLoggingSettingsDiffs,
       R"({"allowSampling":true,"cookies":{"type":"only","values":["a","b"]}})",
       R"({"cookies":{"values":["b","a"],"type":"only"},"allowSampling":true})", true},
      {"logging: empty and absent values", SuppressEquivalentLoggingSettingsDiffs,
       R"({"cookies":{"type":"all","values":[]}})", R"({"cookies":{"type":"all"}})", false},
      {"penalty box conditions", SuppressEquivalentPenaltyBoxConditionsDiffs,
       R"({"conditionOperator":"AND","conditions":[]})",
       R"({ "conditions": [], "conditionOperator": "AND" })", true},
      {"penalty box conditions: operator", SuppressEquivalentPenaltyBoxConditionsDiffs,
       R"({"conditionOperator":"AND"})", R"({"conditionOperator":"OR"})", false},
      {"custom deny: parameters in any order", SuppressCustomDenyJSONDiffs,
       R"({"name":"d","parameters":[{"name":"a","value":"1"},{"name":"b","value":"2"}]})",
       R"({"parameters":[{"name":"b","value":"2"},{"name":"a","value":"1"}],"name":"d","id":"deny_custom_1"})",
       true},
      {"custom deny: a changed value", SuppressCustomDenyJSONDiffs,
       R"({"name":"d","parameters":[{"name":"a","value":"1"}]})",
       R"({"name":"d","parameters":[{"name":"a","value":"2"}]})", false},
      {"condition exception: unknown keys", SuppressEquivalentJSONDiffsConditionException,
       R"({"exception":{"headerCookieOrParamValues":["x"]}})",
       R"({"exception":{"headerCookieOrParamValues":["x"]},"note":1})", true},
      {"condition exception: a changed value", SuppressEquivalentJSONDiffsConditionException,
       R"({"exception":{"headerCookieOrParamValues":["x"]}})",
       R"({"exception":{"headerCookieOrParamValues":["y"]}})", false},
      {"malware policy", SuppressEquivalentMalwarePolicyJSONDiffs, R"({"name":"m","hostnames":["a","b"]})",
       R"({"hostnames":["a","b"],"name":"m"})", true},
      {"malware policy: list order", SuppressEquivalentMalwarePolicyJSONDiffs, R"({"hostnames":["a","b"]})",
       R"({"hostnames":["b","a"]})", false},
      {"malware policy: a configured ID", SuppressEquivalentMalwarePolicyJSONDiffs, R"({"name":"m"})",
       R"({"id":34,"name":"m","used":true})", true},
      {"malware policy: empty and absent lists", SuppressEquivalentMalwarePolicyJSONDiffs, R"({"name":"m"})",
       R"({"name":"m","paths":[]})", false},
  };
  const sdk::ResourceData d = Data("{}");
  for (const Case& c : cases) {
    // The check itself prints only two booleans, so the row's name is what tells a failing case
    // from the others.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.fn("k", c.old_value, c.new_value, d), c.same);
  }
}

// The same change of body type, JSON to NONE, is tried in four settings. It is hidden when logging
// is off on both sides, planned when it is on for the whole configuration, hidden for a policy
// where neither side sets `override`, and planned again once both do.
TEST(Suppress, AttackPayloadLoggingFollowsTheConfigurationWideSetting) {
  // The four texts vary only in `enabled` and in the type of `requestBody`, with `responseBody`
  // fixed at NONE, so each result below can be traced to one of the two.
  const std::string off_json =
      R"({"enabled":false,"requestBody":{"type":"JSON"},"responseBody":{"type":"NONE"}})";
  const std::string off_none =
      R"({"enabled":false,"requestBody":{"type":"NONE"},"responseBody":{"type":"NONE"}})";
  const std::string on_json =
      R"({"enabled":true,"requestBody":{"type":"JSON"},"responseBody":{"type":"NONE"}})";
  const std::string on_none =
      R"({"enabled":true,"requestBody":{"type":"NONE"},"responseBody":{"type":"NONE"}})";
  const sdk::ResourceData config_wide = Data("{}");
  // The pair of enabled texts is judged differently under these two states, which shows that
  // `security_policy_id` is read from the resource data and not from the documents.
  const sdk::ResourceData policy = Data(R"({"security_policy_id":"p_1"})");
  EXPECT_TRUE(SuppressEquivalentAttackPayloadLoggingSettingsDiffs("k", off_json, off_none, config_wide));
  EXPECT_FALSE(SuppressEquivalentAttackPayloadLoggingSettingsDiffs("k", on_json, on_none, config_wide));
  EXPECT_TRUE(SuppressEquivalentAttackPayloadLoggingSettingsDiffs("k", on_json, on_none, policy))
      << "neither side overrides the configuration-wide setting";
  EXPECT_FALSE(SuppressEquivalentAttackPayloadLoggingSettingsDiffs(
      "k", R"({"override":true,"enabled":true,"requestBody":{"type":"JSON"}})",
      R"({"override":true,"enabled":true,"requestBody":{"type":"NONE"}})", policy));
}

// Calls the comparison itself, which needs neither a key nor resource data.
TEST(Suppress, MatchTargets) {
  // Host names and network lists are stored in descending order and configured in ascending order,
  // so a match requires ordering lists of objects as well as lists of texts. `sequence` and
  // `targetId` appear on this side only and must not count.
  const std::string stored =
      R"({"type":"website","hostnames":["b.com","a.com"],"filePaths":["/*"],"securityPolicy":{"policyId":"p_1"},)"
      R"("sequence":3,"targetId":77,"bypassNetworkLists":[{"id":"2","name":"y"},{"id":"1","name":"x"}]})";
  // Only the first row matches, despite its extra "unknown" member. The second repeats a.com:
  // three hosts against two, so lists are not treated as sets. The third adds an empty
  // `fileExtensions`, which differs from having none. The fourth changes only the nested policy
  // ID, and the last shows that unreadable text yields false.
  const std::vector<std::pair<std::string, bool>> configured = {
      {R"({"type":"website","hostnames":["a.com","b.com"],"filePaths":["/*"],"securityPolicy":{"policyId":"p_1"},)"
       R"("bypassNetworkLists":[{"id":"1","name":"x"},{"id":"2","name":"y"}],"unknown":true})",
       true},
      {R"({"type":"website","hostnames":["a.com","b.com","a.com"],"filePaths":["/*"],"securityPolicy":{"policyId":"p_1"},)"
       R"("bypassNetworkLists":[{"id":"1","name":"x"},{"id":"2","name":"y"}]})",
       false},
      {R"({"type":"website","hostnames":["a.com","b.com"],"filePaths":["/*"],"fileExtensions":[],"securityPolicy":{"policyId":"p_1"},)"
       R"("bypassNetworkLists":[{"id":"1","name":"x"},{"id":"2","name":"y"}]})",
       false},
      {R"({"type":"website","hostnames":["a.com","b.com"],"filePaths":["/*"],"securityPolicy":{"policyId":"p_2"},)"
       R"("bypassNetworkLists":[{"id":"1","name":"x"},{"id":"2","name":"y"}]})",
       false},
      {"not json", false},
  };
  for (const auto& [text, same] : configured) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CompareMatchTargetsJSON(stored, text), same);
  }
}

// The plain-attribute suppressions depend on what else the plan changes.
class PlanSuppress : public ::testing::Test {
 protected:
  // The suppressions are attached to attributes and run through a whole plan instead of being
  // called directly, as they look beyond the two values they are given.
  PlanSuppress()
      : t_([] {
          sdk::Resource r;
          // `config_id` and `version` are required, so each prior and configured text in the tests
          // must give both or the plan would report an error.
          r.schema = {
              {"config_id", sdk::Int().Required()},
              {"version", sdk::Int().Required()},
              {"network", sdk::String().Optional()},
              {"contract_id", sdk::String().Optional().DiffSuppress(SuppressFieldForContractID)},
              {"group_id", sdk::String().Optional().DiffSuppress(SuppressFieldForPrefixedGroupID)},
          };
          return r;
        }()) {}

  // The planned value of `key`, as text.
  std::string Planned(const std::string& prior, const std::string& config, const std::string& key) {
    auto resp = t_.Plan(t_.J(prior), t_.J(config));
    // An ASSERT macro returns without a value and so cannot be used in a function that returns a
    // string; EXPECT records the failure and goes on.
    EXPECT_TRUE(resp.diagnostics.empty()) << sdk::testutil::Summaries(resp.diagnostics);
    auto v = tfplugin::value::AttributePath().Attr(key).Apply(resp.planned_state);
    // A suppressed change leaves the stored value in the planned state. Strings come back in
    // quotes and a null value as the word null, so an empty result means that the path led to no
    // value.
    return v ? v->DebugString() : "";
  }

  sdk::testutil::OneResource t_;
};

TEST_F(PlanSuppress, AnImportedOrPrefixedContractAndGroup) {
  // Has an ID but no contract or group, the state an import leaves. Both attributes must stay null
  // although the configuration names C-1 and grp_5.
  const std::string imported = R"({"id":"12345","config_id":7,"version":1})";
  EXPECT_EQ(Planned(imported, R"({"config_id":7,"version":1,"contract_id":"C-1","group_id":"grp_5"})",
                    "contract_id"),
            "null")
      << "an empty stored contract of an existing configuration stays";
  EXPECT_EQ(
      Planned(imported, R"({"config_id":7,"version":1,"contract_id":"C-1","group_id":"grp_5"})", "group_id"),
      "null");
  const std::string stored =
      R"({"id":"12345","config_id":7,"version":1,"contract_id":"C-1","group_id":"12345"})";
  // The plan keeps the stored "12345", not the configured "grp_12345", so the prefix never reaches
  // the state.
  EXPECT_EQ(Planned(stored, R"({"config_id":7,"version":1,"contract_id":"C-1","group_id":"grp_12345"})",
                    "group_id"),
            "\"12345\"");
  // The counterparts of the hidden cases: with a value stored, another group number or another
  // contract is planned as configured.
  EXPECT_EQ(
      Planned(stored, R"({"config_id":7,"version":1,"contract_id":"C-1","group_id":"12346"})", "group_id"),
      "\"12346\"");
  EXPECT_EQ(
      Planned(stored, R"({"config_id":7,"version":1,"contract_id":"C-2","group_id":"12345"})", "contract_id"),
      "\"C-2\"");
}

// The configuration's group is one stored form: the number alone, compared by the family's rule.
// What a stored group plans, by the configured text.
TEST(ConfigurationGroup, AStoredGroupPlansByItsOneStoredForm) {
  // Uses the real configuration resource instead of a hand-made schema, so its refusal of a
  // changed group is tested together with the suppression.
  sdk::testutil::OneResource t(ConfigurationResource());
  // The object as stored (with its ID) or as configured.
  const auto object = [](const char* group, bool stored) {
    // A null `group` leaves the attribute out altogether, which is how an import is imitated. The
    // group is pasted in without escaping, so it must contain no quotes or backslashes.
    return std::string(stored ? R"({"id":"7",)" : "{") +
           R"("name":"n","description":"d","contract_id":"C-1","host_names":["a.example.com"])" +
           (group ? std::string(R"(,"group_id":")") + group + "\"" : "") + "}";
  };
  struct Case {
    const char* stored;  // nullptr: left empty by an import
    const char* configured;
    const char* planned;  // nullptr: another group, which the platform takes only at create, refused
  };
  // "grp_012345" loses its prefix and its leading zero and still plans 12345. 12346 is a different
  // number, so that plan must fail. With nothing stored, grp_5 is not taken over and the group
  // stays null.
  const Case cases[] = {
      {"12345", "grp_12345", "\"12345\""}, {"12345", "12345", "\"12345\""},
      {"12345", "grp_012345", "\"12345\""}, {"12345", "grp_12346", nullptr},
      {nullptr, "grp_5", "null"},
  };
  for (const Case& c : cases) {
    // `stored` may be null, and a std::string must not be built from a null pointer, hence the
    // substitute text.
    SCOPED_TRACE(std::string(c.stored ? c.stored : "(none)") + " configured " + c.configured);
    auto resp = t.Plan(t.J(object(c.stored, true)), t.J(object(c.configured, false)));
    if (!c.planned) {
      // The refusal is looked for as a phrase within all the summaries. The row ends here, as the
      // checks after it expect a plan without diagnostics.
      EXPECT_NE(sdk::testutil::Summaries(resp.diagnostics).find("group_id cannot be changed"), std::string::npos)
          << sdk::testutil::Summaries(resp.diagnostics);
      continue;
    }
    ASSERT_TRUE(resp.diagnostics.empty()) << sdk::testutil::Summaries(resp.diagnostics);
    auto v = tfplugin::value::AttributePath().Attr("group_id").Apply(resp.planned_state);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->DebugString(), c.planned);
  }
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
