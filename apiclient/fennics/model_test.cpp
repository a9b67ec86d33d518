/*
 * Exercises the decoding, encoding and validation of rule lists for both API generations,
 * comparing whole texts so that key order, omitted fields, escapes and error wording all count.
 * The case tables feed two helpers, one that decodes a list and writes it back and one that
 * decodes and validates it; a runtime generation value picks which list type they work on. The
 * tests after each table cover what a text comparison can't show: which sentinel an error wraps,
 * which concrete record a discriminator produced, and states that decoding can't reach, such as a
 * record whose type text disagrees with its class. Those last ones are built directly in code.
 * Expected messages are literal, so rewording a message or changing a bound in the model means
 * editing them here too.
 */
#include "apiclient/fennics/model.h"

#include <gtest/gtest.h>

#include <string>

#include "apiclient/fennics/match_rules.h"
#include "apiclient/fennics/v3/match_rules.h"
#include "base/validate.h"

namespace tivrak::apiclient::fennics {
namespace {

using model::Generation;

// Decodes a rule list of one generation and writes it back, or gives the error text.
std::string RoundTrip(Generation g, std::string_view text) {
  // A generic lambda, because the two generations' lists are unrelated types with the same method
  // names. The list comes in by value and empty, which matters since FromJson appends to what is
  // already there: a reused list would carry over earlier rules.
  auto run = [&](auto rules) {
    // A failed decode yields only the error text; rules appended before the failing element are
    // not looked at here. The "error: " prefix keeps a failure from being mistaken for JSON in the
    // expected text.
    if (Status st = rules.FromJson(text); !st.ok()) return "error: " + st.error().Message();
    // No case expects "encode failed", so an encoding error shows up as a plain mismatch instead
    // of an access to a missing result.
    return rules.ToJson().value_or("encode failed");
  };
  // The generation is a template argument of the list, so a runtime value can't select it
  // directly. This branch instantiates the lambda once for each list type.
  return g == Generation::kOlder ? run(MatchRules{}) : run(v3::MatchRules{});
}

// Decodes a rule list and validates it: "ok", or the message.
std::string Validated(Generation g, std::string_view text) {
  // The return type is spelled out so that the returns agree on std::string whatever their
  // expressions yield.
  auto run = [&](auto rules) -> std::string {
    // The "decode: " prefix separates a list that could not be read from one that was read and
    // then refused. DemandsSayWhatEachTypeRefuses depends on it to tell whether a generation knows
    // a type, so the two must change together.
    if (Status st = rules.FromJson(text); !st.ok()) return "decode: " + st.error().Message();
    Status st = rules.Validate();
    // A passing list is reported as "ok", which lets accepted and refused input share one table
    // column.
    return st.ok() ? "ok" : st.error().Message();
  };
  return g == Generation::kOlder ? run(MatchRules{}) : run(v3::MatchRules{});
}

constexpr Generation kOlder = Generation::kOlder;
constexpr Generation kShared = Generation::kShared;

// ---- encoding ----

struct EncodeCase {
  // Becomes the suffix of the generated test name, so GoogleTest needs it to be unique within its
  // instantiation and made of letters and digits only.
  std::string name;
  // The generation changes what is written as well as what is accepted. A "location" on an older
  // rule is written back, while SharedDropsLocation and SKLVFull show the shared API leaving it
  // out.
  Generation gen;
  // The keys are often given in reverse, so that output in the right order can't come from echoing
  // the input. Line breaks inside the raw strings fall between JSON tokens and carry no meaning.
  std::string in;   // a rule list as received
  // Holds "error: " and the message where decoding has to fail. The comparison is byte for byte,
  // so a field added to a policy type's row, or moved within it, changes this text in the cases
  // that write that field.
  std::string out;  // as written back
};

// An empty fixture is enough because the body needs nothing but its parameter. Three tables
// instantiate it: whole rules, criteria with their object match values, and decoding failures.
class Encoding : public ::testing::TestWithParam<EncodeCase> {};

// What survives depends on the policy type's row. CRVNFull sends originId "o", percent 5 and
// pathAndQS "/p" but gets back only the originId, while WSTMFull keeps the path, the query flag
// and the origin and drops percent 3. Emptiness is also settled per field: brodMatchRule writes
// "percent":0, and a qenlMatchRule without passThroughPercent writes null, which stays distinct
// from a given 0.
TEST_P(Encoding, WritesFieldsInOrderLeavingOutEmpties) { EXPECT_EQ(RoundTrip(GetParam().gen, GetParam().in), GetParam().out); }

// Every rule record with nothing but its type, then with every field set in reverse key order:
// the keys come out in field order, and the always-written ones appear even when empty.
INSTANTIATE_TEST_SUITE_P(
    Rules, Encoding,
    ::testing::Values(
        EncodeCase{"CRVNEmpty", kOlder, R"([{"type":"crvnMatchRule"}])",
                   R"([{"type":"crvnMatchRule","matchesAlways":false,"forwardSettings":{"originId":""}}])"},
        EncodeCase{"CRVNFull", kOlder,
                   R"([{"location":"l","tivrakRuleId":"r","disabled":true,"forwardSettings":{"originId":"o","percent":5,"pathAndQS":"/p"},
                        "matchesAlways":true,"matchURL":"u","matches":[{"matchValue":"v"}],"id":7,"end":2,"start":1,"type":"crvnMatchRule","name":"n"}])",
                   R"([{"name":"n","type":"crvnMatchRule","start":1,"end":2,"id":7,"matches":[{"matchValue":"v","caseSensitive":false,"negate":false}],)"
                   R"("matchURL":"u","matchesAlways":true,"forwardSettings":{"originId":"o"},"disabled":true,"tivrakRuleId":"r","location":"l"}])"},
        EncodeCase{"QENLAbsentPercent", kOlder, R"([{"type":"qenlMatchRule"}])",
                   R"([{"type":"qenlMatchRule","passThroughPercent":null}])"},
        EncodeCase{"QENLZeroPercent", kShared, R"([{"type":"qenlMatchRule","passThroughPercent":0}])",
                   R"([{"type":"qenlMatchRule","passThroughPercent":0}])"},
        EncodeCase{"ZEVLOFull", kOlder,
                   R"([{"location":"l","disabled":true,"passThroughPercent":12.5,"matchURL":"u","type":"zevloMatchRule"}])",
                   R"([{"type":"zevloMatchRule","matchURL":"u","passThroughPercent":12.5,"disabled":true,"location":"l"}])"},
        EncodeCase{"WSTMEmpty", kOlder, R"([{"type":"wstmMatchRule"}])", R"([{"type":"wstmMatchRule","forwardSettings":{}}])"},
        EncodeCase{"WSTMFull", kShared,
                   R"([{"forwardSettings":{"originId":"o","useIncomingQueryString":true,"pathAndQS":"/p","percent":3},"matchURL":"u","type":"wstmMatchRule"}])",
                   R"([{"type":"wstmMatchRule","matchURL":"u","forwardSettings":{"pathAndQS":"/p","useIncomingQueryString":true,"originId":"o"}}])"},
        EncodeCase{"TAZMEmpty", kShared, R"([{"type":"tazmMatchRule"}])", R"([{"type":"tazmMatchRule","forwardSettings":{}}])"},
        EncodeCase{"BRNDEmpty", kOlder, R"([{}])", "error: unmarshalling MatchRules: match rule entry should contain 'type' field"},
        EncodeCase{"BRNDNothingSet", kOlder, R"([{"type":"brodMatchRule"}])",
                   R"([{"type":"brodMatchRule","forwardSettings":{"originId":"","percent":0}}])"},
        EncodeCase{"BRNDDisabledBeforeMatchesAlways", kShared,
                   R"([{"matchesAlways":true,"disabled":true,"forwardSettings":{"percent":5},"type":"brodMatchRule"}])",
                   R"([{"type":"brodMatchRule","forwardSettings":{"originId":"","percent":5},"disabled":true,"matchesAlways":true}])"},
        EncodeCase{"SKLVNameAndType", kOlder, R"([{"name":"r","type":"sklvMatchRule"}])",
                   R"([{"name":"r","type":"sklvMatchRule","statusCode":0,"redirectURL":"","useIncomingQueryString":false,"useIncomingSchemeAndHost":false}])"},
        EncodeCase{"SKLVFull", kShared,
                   R"([{"location":"l","tivrakRuleId":"t","disabled":true,"useIncomingSchemeAndHost":true,"useIncomingQueryString":true,
                        "matchURL":"m","redirectURL":"/r","statusCode":301,"useRelativeUrl":"relative_url","matchesAlways":true,"type":"sklvMatchRule"}])",
                   R"([{"type":"sklvMatchRule","matchesAlways":true,"useRelativeUrl":"relative_url","statusCode":301,"redirectURL":"/r","matchURL":"m",)"
                   R"("useIncomingQueryString":true,"useIncomingSchemeAndHost":true,"disabled":true,"tivrakRuleId":"t"}])"},
        EncodeCase{"GVNTEmpty", kOlder, R"([{"type":"gorvMatchRule","matchURL":"dropped"}])",
                   R"([{"type":"gorvMatchRule","allowDeny":""}])"},
        EncodeCase{"GVNTFull", kShared, R"([{"allowDeny":"deny","matchesAlways":true,"type":"gorvMatchRule"}])",
                   R"([{"type":"gorvMatchRule","matchesAlways":true,"allowDeny":"deny"}])"},
        EncodeCase{"SharedDropsLocation", kShared, R"([{"type":"tazmMatchRule","location":"l"}])",
                   R"([{"type":"tazmMatchRule","forwardSettings":{}}])"},
        EncodeCase{"UnknownKeyDropped", kOlder, R"([{"type":"sklvMatchRule","passThroughPercent":3,"statusCode":302}])",
                   R"([{"type":"sklvMatchRule","statusCode":302,"redirectURL":"","useIncomingQueryString":false,"useIncomingSchemeAndHost":false}])"},
        EncodeCase{"KeysMatchedWithoutCase", kOlder, R"([{"type":"gorvMatchRule","ALLOWDENY":"allow","Name":"n"}])",
                   R"([{"name":"n","type":"gorvMatchRule","allowDeny":"allow"}])"},
        EncodeCase{"EmptyList", kOlder, "[]", "[]"},
        EncodeCase{"NullList", kShared, "null", "null"},
        EncodeCase{"TextsUnchangedAndEscaped", kOlder, R"([{"type":"sklvMatchRule","redirectURL":" a&b<c> "}])",
                   R"([{"type":"sklvMatchRule","statusCode":0,"redirectURL":" a\u0026b\u003cc\u003e ","useIncomingQueryString":false,"useIncomingSchemeAndHost":false}])"}),
    [](const auto& info) { return info.param.name; });

// Criteria and object match values, inside a rule that writes nothing else.
INSTANTIATE_TEST_SUITE_P(
    Criteria, Encoding,
    ::testing::Values(
        EncodeCase{"OnlyMatchValue", kOlder, R"([{"type":"tazmMatchRule","matches":[{"matchValue":"v"}]}])",
                   R"([{"type":"tazmMatchRule","matches":[{"matchValue":"v","caseSensitive":false,"negate":false}],"forwardSettings":{}}])"},
        EncodeCase{"AllFieldsInOrder", kShared,
                   R"([{"type":"wstmMatchRule","matches":[{"checkIPs":"XFF_HEADERS","negate":true,"caseSensitive":true,"matchOperator":"equals","matchValue":"v","matchType":"header"}]}])",
                   R"([{"type":"wstmMatchRule","matches":[{"matchType":"header","matchValue":"v","matchOperator":"equals","caseSensitive":true,"negate":true,"checkIPs":"XFF_HEADERS"}],"forwardSettings":{}}])"},
        EncodeCase{"ObjectWithoutOptions", kOlder,
                   R"([{"type":"gorvMatchRule","matches":[{"objectMatchValue":{"type":"object","name":"n"}}]}])",
                   R"([{"type":"gorvMatchRule","matches":[{"caseSensitive":false,"negate":false,"objectMatchValue":{"name":"n","type":"object","nameCaseSensitive":false,"nameHasWildcard":false}}],"allowDeny":""}])"},
        EncodeCase{"ObjectWithOptions", kShared,
                   R"([{"type":"gorvMatchRule","matches":[{"objectMatchValue":{"options":{"valueEscaped":true,"value":["a"]},"type":"object","name":"n"}}]}])",
                   R"([{"type":"gorvMatchRule","matches":[{"caseSensitive":false,"negate":false,"objectMatchValue":{"name":"n","type":"object","nameCaseSensitive":false,"nameHasWildcard":false,"options":{"value":["a"],"valueEscaped":true}}}],"allowDeny":""}])"},
        EncodeCase{"SimpleWithoutValues", kOlder,
                   R"([{"type":"qenlMatchRule","passThroughPercent":1,"matches":[{"objectMatchValue":{"type":"simple","value":[]}}]}])",
                   R"([{"type":"qenlMatchRule","matches":[{"caseSensitive":false,"negate":false,"objectMatchValue":{"type":"simple"}}],"passThroughPercent":1}])"},
        EncodeCase{"RangeInWistram", kShared,
                   R"([{"type":"wstmMatchRule","matches":[{"objectMatchValue":{"type":"range","value":[1,10]}}]}])",
                   R"([{"type":"wstmMatchRule","matches":[{"caseSensitive":false,"negate":false,"objectMatchValue":{"type":"range","value":[1,10]}}],"forwardSettings":{}}])"},
        EncodeCase{"RangeInCorvane", kOlder,
                   R"([{"type":"crvnMatchRule","matches":[{"objectMatchValue":{"type":"range","value":[-3]}}]}])",
                   R"([{"type":"crvnMatchRule","matches":[{"caseSensitive":false,"negate":false,"objectMatchValue":{"type":"range","value":[-3]}}],"matchesAlways":false,"forwardSettings":{"originId":""}}])"},
        EncodeCase{"NullObjectMatchValue", kOlder,
                   R"([{"type":"tazmMatchRule","matches":[{"matchValue":"v","objectMatchValue":null}]}])",
                   R"([{"type":"tazmMatchRule","matches":[{"matchValue":"v","caseSensitive":false,"negate":false}],"forwardSettings":{}}])"}),
    [](const auto& info) { return info.param.name; });

// ---- decoding failures ----

// Each type one generation refuses, each malformed rule and object match value, with the text the
// user reads.
INSTANTIATE_TEST_SUITE_P(
    Decoding, Encoding,
    ::testing::Values(
        EncodeCase{"SharedRefusesCorvane", kShared, R"([{"type":"crvnMatchRule"}])",
                   "error: unmarshalling MatchRules: unsupported match rule type: crvnMatchRule"},
        EncodeCase{"SharedRefusesPrylora", kShared, R"([{"type":"zevloMatchRule"}])",
                   "error: unmarshalling MatchRules: unsupported match rule type: zevloMatchRule"},
        EncodeCase{"OlderRefusesOtherCase", kOlder, R"([{"type":"SKLVMatchRule"}])",
                   "error: unmarshalling MatchRules: unsupported match rule type: SKLVMatchRule"},
        EncodeCase{"NullElement", kOlder, "[null]", "error: unmarshalling MatchRules: match rule entry should contain 'type' field"},
        EncodeCase{"CapitalType", kShared, R"([{"Type":"sklvMatchRule"}])",
                   "error: unmarshalling MatchRules: match rule entry should contain 'type' field"},
        EncodeCase{"NumberType", kOlder, R"([{"type":5}])",
                   "error: unmarshalling MatchRules: 'type' field on match rule entry should be a string"},
        EncodeCase{"NotAnArray", kOlder, R"({"type":"sklvMatchRule"})",
                   "error: unmarshalling MatchRules: json: cannot unmarshal object into value of type []map[string]interface {}"},
        EncodeCase{"WrongFieldKind", kOlder, R"([{"type":"gorvMatchRule","disabled":"yes"}])",
                   "error: unmarshalling MatchRules: json: cannot unmarshal string into record field MatchRuleGVNT.disabled of type bool"},
        EncodeCase{"ObjectMatchValueArray", kOlder,
                   R"([{"type":"sklvMatchRule","matches":[{"objectMatchValue":["a"]}]}])",
                   "error: unmarshalling MatchRules: unmarshalling MatchCriteriaSKLV: structure of objectMatchValue should be 'map', but was '[]interface {}'"},
        EncodeCase{"ObjectMatchValueString", kShared,
                   R"([{"type":"sklvMatchRule","matches":[{"objectMatchValue":"a"}]}])",
                   "error: unmarshalling MatchRules: unmarshalling MatchCriteriaSKLV: structure of objectMatchValue should be 'map', but was 'string'"},
        EncodeCase{"ObjectMatchValueNumber", kOlder,
                   R"([{"type":"qenlMatchRule","matches":[{"objectMatchValue":1}]}])",
                   "error: unmarshalling MatchRules: unmarshalling MatchCriteriaQENL: structure of objectMatchValue should be 'map', but was 'float64'"},
        EncodeCase{"ObjectMatchValueBool", kOlder,
                   R"([{"type":"qenlMatchRule","matches":[{"objectMatchValue":true}]}])",
                   "error: unmarshalling MatchRules: unmarshalling MatchCriteriaQENL: structure of objectMatchValue should be 'map', but was 'bool'"},
        EncodeCase{"ObjectMatchValueWithoutType", kOlder,
                   R"([{"type":"brodMatchRule","matches":[{"objectMatchValue":{}}]}])",
                   "error: unmarshalling MatchRules: unmarshalling MatchCriteriaBRND: objectMatchValue should contain 'type' field"},
        EncodeCase{"ObjectMatchValueNumberType", kShared,
                   R"([{"type":"brodMatchRule","matches":[{"objectMatchValue":{"type":1}}]}])",
                   "error: unmarshalling MatchRules: unmarshalling MatchCriteriaBRND: 'type' should be a string"},
        EncodeCase{"RangeInRedirect", kOlder,
                   R"([{"type":"sklvMatchRule","matches":[{"objectMatchValue":{"type":"range","value":[1]}}]}])",
                   "error: unmarshalling MatchRules: unmarshalling MatchCriteriaSKLV: objectMatchValue has unexpected type: 'range'"},
        EncodeCase{"RangeInSharedTazmir", kShared,
                   R"([{"type":"tazmMatchRule","matches":[{"objectMatchValue":{"type":"range"}}]}])",
                   "error: unmarshalling MatchRules: unmarshalling MatchCriteriaTAZM: objectMatchValue has unexpected type: 'range'"},
        EncodeCase{"CapitalSimple", kOlder,
                   R"([{"type":"gorvMatchRule","matches":[{"objectMatchValue":{"type":"Simple"}}]}])",
                   "error: unmarshalling MatchRules: unmarshalling MatchCriteriaGVNT: objectMatchValue has unexpected type: 'Simple'"},
        EncodeCase{"RangeOfTexts", kOlder,
                   R"([{"type":"wstmMatchRule","matches":[{"objectMatchValue":{"type":"range","value":["x"]}}]}])",
                   "error: unmarshalling MatchRules: unmarshalling MatchCriteriaWSTM: json: cannot unmarshal string into record field ObjectMatchValueRange.value of type int64"}),
    [](const auto& info) { return info.param.name; });

// Decoding is not all or nothing. A caller that sees an error still holds a partly filled list,
// and must discard it if it needs either the whole list or none.
TEST(MatchRulesDecoding, KeepsTheRulesBeforeTheFailingOne) {
  MatchRules rules;
  // The third element is valid on its own, yet it isn't appended: reading stops at "nope" instead
  // of skipping it and going on, so one rule remains out of three.
  Status st = rules.FromJson(R"([{"type":"gorvMatchRule","name":"a"},{"type":"nope"},{"type":"gorvMatchRule"}])");
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(Is(st.error(), ErrUnmarshallingMatchRules));
  // Failures of both generations read "unmarshalling MatchRules: ...", so this shows that Is tells
  // the two sentinels apart by more than their wording.
  EXPECT_FALSE(Is(st.error(), v3::ErrUnmarshallingMatchRules));
  // Has to be an ASSERT, since the next line indexes the list and would read past its end if
  // nothing had been kept.
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0]->name(), "a");
}

// Checks the class of the decoded objects, which the written text can't prove. Each pair of
// generation and policy type is its own class, so a dynamic_cast to any other record gives null.
TEST(MatchRulesDecoding, TypesRulesAndValuesByTheirDiscriminators) {
  MatchRules rules;
  ASSERT_TRUE(rules.FromJson(R"([{"type":"crvnMatchRule","matches":[{"objectMatchValue":{"type":"range","value":[4]}}]},
                                 {"type":"zevloMatchRule","passThroughPercent":-1}])")
                  .ok());
  auto* crvn = dynamic_cast<const MatchRuleCRVN*>(rules[0].get());
  // Stops the test before the pointer is used: a wrong class would otherwise turn a failed check
  // into a null dereference.
  ASSERT_NE(crvn, nullptr);
  EXPECT_EQ(crvn->Type.value, "crvnMatchRule");
  // at() throws on an empty criteria list, so a lost criterion fails the test cleanly, and the
  // ASSERT then guards the dereference of range() below. range() gives null unless the range kind
  // is the one held.
  ASSERT_NE(crvn->Matches.at(0).ObjectMatchValue.range(), nullptr);
  EXPECT_EQ(crvn->Matches[0].ObjectMatchValue.range()->Type.value, "range");
  auto* zevlo = dynamic_cast<const MatchRuleZEVLO*>(rules[1].get());
  ASSERT_NE(zevlo, nullptr);
  // Comparing the optional with a plain number also proves it is set, because an empty optional
  // never equals a value. Here -1 is the lowest percentage validation accepts, not a marker for an
  // absent one.
  EXPECT_EQ(zevlo->PassThroughPercent, -1.0);
}

// A criterion can be decoded without a rule around it. The error then carries only the criterion's
// sentinel; decoded within a list, the same failure has "unmarshalling MatchRules: " in front, as
// the ObjectMatchValueArray case shows.
TEST(MatchRulesDecoding, CriterionErrorsWrapTheirOwnSentinel) {
  MatchCriteriaSKLV c;
  Status st = c.FromJson(R"({"objectMatchValue":["a"]})");
  ASSERT_FALSE(st.ok());
  // The sentinel belongs to one policy type, so a caller can tell which type's criteria failed
  // without parsing the message.
  EXPECT_TRUE(Is(st.error(), ErrUnmarshallingMatchCriteriaSKLV));
  EXPECT_EQ(st.error().Message(),
            "unmarshalling MatchCriteriaSKLV: structure of objectMatchValue should be 'map', but was '[]interface {}'");
  // AdmitsRange holds for kWSTM and kCRVN in either generation, so the shared criterion accepts a
  // range. The same value in an sklvMatchRule is refused as an unexpected type, see
  // RangeInRedirect.
  v3::MatchCriteriaWSTM w;
  ASSERT_TRUE(w.FromJson(R"({"objectMatchValue":{"type":"range","value":[2]}})").ok());
  EXPECT_NE(w.ObjectMatchValue.range(), nullptr);
}

// The single-rule wrapper chooses the record class by "type" just as the list does and reports
// through the list's sentinel, so callers handle both kinds of answer with one check.
TEST(PolicyMatchRule, HoldsOneRuleTypedByItsDiscriminator) {
  PolicyMatchRule one;
  ASSERT_TRUE(one.FromJson(R"({"type":"sklvMatchRule","name":"r","statusCode":301})").ok());
  // Reading StatusCode needs the concrete record, as the MatchRule interface offers only the name,
  // the policy type and the common operations.
  auto* r = dynamic_cast<const MatchRuleSKLV*>(one.Rule.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->StatusCode, 301);
  // An array is refused here even when empty, since exactly one rule object is expected.
  Status bad = one.FromJson("[]");
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(Is(bad.error(), ErrUnmarshallingMatchRules));
  // A null is treated as an object that lacks its "type" and fails. This differs from the list,
  // where a null document appends nothing and succeeds.
  EXPECT_EQ(PolicyMatchRule{}.FromJson("null").error().Message(),
            "unmarshalling MatchRules: match rule entry should contain 'type' field");
}

// ---- validation ----

struct ValidateCase {
  // Follows the same naming rule as EncodeCase: unique within the table, letters and digits only.
  std::string name;
  Generation gen;
  // The same rule can pass in one generation and fail in the other. An sklvMatchRule with a
  // "query" criterion and an object match value is refused by the older API
  // (OlderRedirectQueryCheck) and gives "ok" in the shared one (SharedRedirectAllowsQueryObject).
  std::string rules;  // a rule list
  // Either "ok" or the full block text, with the fields of a block sorted by name. A field carries
  // one message even if it breaks two rules: in LongValueWithObject the 9000-byte match value is
  // reported for its length and not for standing beside an object match value.
  std::string message;
};

// Two tables instantiate this, one for the checks on a rule's own fields and one for the checks on
// its criteria.
class Validation : public ::testing::TestWithParam<ValidateCase> {};

// Validation goes on after the first failure and gathers them all. RedirectChecks has a blank URL,
// start -1, status 304 and "NONE", and gets four lines back. A required plain number counts as
// blank at zero, so statusCode 0 reads "cannot be blank" while 304 reads "is invalid";
// passThroughPercent is an optional, so there 0 is a real value and only absence is blank.
TEST_P(Validation, ReportsEveryFailingFieldUnderItsPath) {
  EXPECT_EQ(Validated(GetParam().gen, GetParam().rules), GetParam().message);
}

// One byte over the bound of 8192 that names, URLs, paths and match values share. Changing that
// bound in the model means changing this length and its neighbours of 8192 together.
std::string Text8193() { return std::string(8193, 'a'); }
// 2731 characters of three bytes each: 8193 bytes.
std::string Wide8193() {
  // The character count, 2731, is far below 8192 and only the byte count is above it. A length
  // check that counted characters would let this text through, and NameCountsBytes would fail.
  std::string s;
  for (int i = 0; i < 2731; ++i) s += "\xe2\x82\xac";
  return s;
}

// The rule checks of each type.
INSTANTIATE_TEST_SUITE_P(
    Rules, Validation,
    ::testing::Values(
        ValidateCase{"EmptyListPasses", kOlder, "[]", "ok"},
        ValidateCase{"ValidRedirect", kOlder,
                     R"([{"type":"sklvMatchRule","statusCode":301,"redirectURL":"/r","matchesAlways":true}])", "ok"},
        ValidateCase{"RedirectChecks", kOlder,
                     R"([{"type":"sklvMatchRule","statusCode":304,"useRelativeUrl":"NONE","start":-1,"end":0}])",
                     "MatchRules[0]: {\n\tRedirectURL: cannot be blank\n\tStart: must be no less than 0\n"
                     "\tStatusCode: value '304' is invalid. Must be one of: 301, 302, 303, 307 or 308\n"
                     "\tUseRelativeURL: value 'NONE' is invalid. Must be one of: 'none', 'copy_scheme_hostname', 'relative_url' or '' (empty)\n}"},
        ValidateCase{"RedirectStatusZero", kShared, R"([{"type":"sklvMatchRule","redirectURL":"/r"}])",
                     "MatchRules[0]: {\n\tStatusCode: cannot be blank\n}"},
        ValidateCase{"RedirectURLTooLong", kOlder,
                     R"([{"type":"sklvMatchRule","statusCode":302,"redirectURL":")" + Text8193() + R"("}])",
                     "MatchRules[0]: {\n\tRedirectURL: the length must be between 1 and 8192\n}"},
        ValidateCase{"NameCountsBytes", kShared,
                     R"([{"type":"sklvMatchRule","statusCode":302,"redirectURL":"/","name":")" + Wide8193() + R"("}])",
                     "MatchRules[0]: {\n\tName: the length must be no more than 8192\n}"},
        ValidateCase{"NameOf8192Passes", kOlder,
                     R"([{"type":"gorvMatchRule","allowDeny":"allow","name":")" + std::string(8192, 'n') + R"("}])", "ok"},
        ValidateCase{"QueueingWithPercent", kOlder, R"([{"type":"qenlMatchRule","passThroughPercent":1}])", "ok"},
        ValidateCase{"MatchesAndMatchesAlways", kShared,
                     R"([{"type":"gorvMatchRule","allowDeny":"Allow","matchesAlways":true,"matches":[{"matchType":"path","matchValue":"/"}]}])",
                     "MatchRules[0]: {\n\tAllowDeny: value 'Allow' is invalid. Must be one of: 'allow', 'deny' or 'denybranded'\n"
                     "\tMatches/MatchesAlways: only one of [ \"Matches\", \"MatchesAlways\" ] can be specified\n}"},
        ValidateCase{"AllowDenyBlank", kOlder, R"([{"type":"gorvMatchRule"}])", "MatchRules[0]: {\n\tAllowDeny: cannot be blank\n}"},
        ValidateCase{"CorvaneMaySetBoth", kOlder,
                     R"([{"type":"crvnMatchRule","matchesAlways":true,"matches":[{"matchValue":"v"}],"forwardSettings":{"originId":"o"}}])", "ok"},
        ValidateCase{"CorvaneNeedsOrigin", kOlder, R"([{"type":"crvnMatchRule","matchURL":")" + Text8193() + R"("}])",
                     "MatchRules[0]: {\n\tForwardSettings.OriginID: cannot be blank\n\tMatchURL: the length must be no more than 8192\n}"},
        ValidateCase{"BrondelForwardSettings", kOlder, R"([{"type":"brodMatchRule"},{"type":"brodMatchRule","forwardSettings":{"originId":"o","percent":-2}},)"
                                                       R"({"type":"brodMatchRule","forwardSettings":{"originId":"o","percent":101}},)"
                                                       R"({"type":"brodMatchRule","matchesAlways":true,"matches":[{"matchValue":"v"}],"forwardSettings":{"originId":"o","percent":100}}])",
                     "MatchRules[0]: {\n\tForwardSettings.OriginID: cannot be blank\n\tForwardSettings.Percent: cannot be blank\n}\n"
                     "MatchRules[1]: {\n\tForwardSettings.Percent: must be no less than 1\n}\n"
                     "MatchRules[2]: {\n\tForwardSettings.Percent: must be no greater than 100\n}\n"
                     "MatchRules[3]: {\n\tMatches/MatchesAlways: only one of [ \"Matches\", \"MatchesAlways\" ] can be specified\n}"},
        ValidateCase{"ForwardPathAndQS", kShared,
                     R"([{"type":"wstmMatchRule"},{"type":"tazmMatchRule","forwardSettings":{"pathAndQS":")" + Text8193() + R"("}}])",
                     "MatchRules[1]: {\n\tForwardSettings.PathAndQS: the length must be between 1 and 8192\n}"},
        ValidateCase{"PassThroughBounds", kOlder,
                     R"([{"type":"qenlMatchRule"},{"type":"qenlMatchRule","passThroughPercent":-1.5},{"type":"zevloMatchRule","passThroughPercent":100.5},)"
                     R"({"type":"zevloMatchRule","passThroughPercent":-1},{"type":"qenlMatchRule","passThroughPercent":100}])",
                     "MatchRules[0]: {\n\tPassThroughPercent: cannot be blank\n}\nMatchRules[1]: {\n\tPassThroughPercent: must be no less than -1\n}\n"
                     "MatchRules[2]: {\n\tPassThroughPercent: must be no greater than 100\n}"}),
    [](const auto& info) { return info.param.name; });

// Decoding picks the record from the "type" text, so the two can't disagree there. Rules built in
// code can hold any text, which is why Validate compares Type with the discriminator of the
// record's own class.
TEST(MatchRuleValidation, TypeMustBeTheRecordsOwnDiscriminator) {
  MatchRules rules;
  auto r = std::make_shared<MatchRuleQENL>();
  r->Type = "sklvMatchRule";
  // A qenlMatchRule needs a percentage, so setting one leaves the wrong Type as the only error of
  // this rule.
  r->PassThroughPercent = 1;
  rules.push_back(r);
  // Left as constructed, so its Type is empty. That is reported as blank, in contrast to the wrong
  // text in the rule before it.
  rules.push_back(std::make_shared<MatchRuleBRND>());
  // The expected message has no entry for MatchRules[2]. A null element has no record to validate,
  // so it has to be passed over before any virtual call is made on it.
  rules.push_back(nullptr);  // skipped
  // Blocks of separate rules are joined by a single line break, and a rule's index counts its
  // place in the list, not its place among the failing rules.
  EXPECT_EQ(rules.Validate().error().Message(),
            "MatchRules[0]: {\n\tType: value 'sklvMatchRule' is invalid. Must be: 'qenlMatchRule'\n}\n"
            "MatchRules[1]: {\n\tForwardSettings.OriginID: cannot be blank\n\tForwardSettings.Percent: cannot be blank\n"
            "\tType: cannot be blank\n}");
}

TEST(MatchRuleValidation, PositionsSortAsTextAndCriteriaNestUnderTheirRule) {
  // Eleven rules: 10 has a long name, 2 a bad status and a criterion with a bad operator.
  MatchRules rules;
  // Eleven is the smallest count that gives an index of two digits, which is what makes text order
  // and number order differ. All the rules start out valid, so only the changes made below show up
  // in the message.
  for (int i = 0; i < 11; ++i) {
    auto r = std::make_shared<MatchRuleSKLV>();
    r->Type = "sklvMatchRule";
    r->StatusCode = 301;
    r->RedirectURL = "/";
    rules.push_back(r);
  }
  // The cast from the interface is unchecked and holds only because the loop above stored
  // MatchRuleSKLV objects and nothing else.
  static_cast<MatchRuleSKLV&>(*rules[10]).Name = std::string(9000, 'x');
  auto& two = static_cast<MatchRuleSKLV&>(*rules[2]);
  two.StatusCode = 200;
  // The reference stays valid only until another criterion is added, since growing the vector may
  // move its elements.
  MatchCriteriaSKLV& c = two.Matches.emplace_back();
  // A valid match type and a match value keep the criterion's other checks quiet, leaving the
  // operator as its single failure.
  c.MatchType = "path";
  c.MatchValue = "/";
  c.MatchOperator = "like";
  // "MatchRules[10]" comes before "MatchRules[2]" because the keys are compared as text and '1'
  // sorts before '2'. Within rule 2, "Matches[0]" precedes "StatusCode" for the same reason. Each
  // nested block is indented by one more tab, so the criterion's line starts with two.
  EXPECT_EQ(rules.Validate().error().Message(),
            "MatchRules[10]: {\n\tName: the length must be no more than 8192\n}\n"
            "MatchRules[2]: {\n\tMatches[0]: {\n"
            "\t\tMatchOperator: value 'like' is invalid. Must be one of: 'contains', 'exists', 'equals' or '' (empty)\n\t}\n"
            "\tStatusCode: value '200' is invalid. Must be one of: 301, 302, 303, 307 or 308\n}");
}

// Tests both sides of the limit: 5000 rules are validated one by one, 5001 are turned away as a
// whole.
TEST(MatchRuleValidation, AtMost5000Rules) {
  auto list = [](size_t n) {
    v3::MatchRules rules;
    // A default record has neither its type nor its allowDeny value, so each rule would add errors
    // of its own if it were looked at. The message therefore tells which check took effect.
    for (size_t i = 0; i < n; ++i) rules.push_back(std::make_shared<v3::MatchRuleGVNT>());  // each invalid
    return rules;
  };
  Status at = list(5000).Validate();
  ASSERT_FALSE(at.ok());
  // rfind with position 0 can match only at the very start, which makes it a prefix test. The full
  // message covers 5000 rules, so only its beginning is compared.
  EXPECT_EQ(at.error().Message().rfind("MatchRules[0]: {", 0), 0u);
  // The length error is the entire message. Although all 5001 rules are invalid, none of their
  // errors is listed beside it.
  EXPECT_EQ(list(5001).Validate().error().Message(), "MatchRules: the length must be no more than 5000");
}

// What DemandsOf says of each type is what its validation refuses: each probe breaks one demand.
TEST(MatchRuleValidation, DemandsSayWhatEachTypeRefuses) {
  using model::PolicyType;
  // Written out by hand, as the language can't enumerate PolicyType. A new policy type has to be
  // added here as well, or its demands go untested without any failure.
  const PolicyType types[] = {PolicyType::kCRVN, PolicyType::kQENL, PolicyType::kWSTM, PolicyType::kBRND,
                              PolicyType::kSKLV, PolicyType::kTAZM, PolicyType::kGVNT, PolicyType::kZEVLO};
  for (Generation g : {kOlder, kShared}) {
    for (PolicyType p : types) {
      const std::string type(model::Discriminator(p));
      // Adds the type and generation to any failure inside the loop; without it, sixteen passes
      // through the same lines could not be told apart.
      SCOPED_TRACE(type + (g == kOlder ? " (older)" : " (shared)"));
      const model::RuleDemands d = model::DemandsOf(g, p);
      // Puts the probe's members after the type, so `"name":"n"` for a gorvMatchRule becomes
      // [{"type":"gorvMatchRule","name":"n"}]. The fragment must not be empty, as that would leave
      // a trailing comma and break the JSON. It searches for one phrase instead of comparing the
      // whole message, because a probe usually leaves out other required fields too and their
      // errors appear alongside.
      auto refuses = [&](std::string_view rule, std::string_view says) {
        const std::string text = Validated(g, "[{\"type\":\"" + type + "\"," + std::string(rule) + "}]");
        return text.find(says) != std::string::npos;
      };
      // A bare rule often fails validation, so "ok" can't be the test for a known type. Only a
      // message starting with "decode:" means the generation couldn't read it.
      const bool known = Validated(g, "[{\"type\":\"" + type + "\"}]").rfind("decode:", 0) != 0;
      // The older API reads all eight types. The shared one reads just those marked shared, and
      // refuses crvnMatchRule and zevloMatchRule while decoding.
      EXPECT_EQ(known, g == kOlder || d.shared);
      // An unknown type fails in decoding, so each probe below would come back false and say
      // nothing about the demands.
      if (!known) continue;
      // These comparisons work both ways: they fail when a stated demand isn't enforced and also
      // when validation refuses something DemandsOf doesn't state. Whoever changes a check has to
      // change the matching flag with it.
      EXPECT_EQ(refuses(R"("matches":[{"matchValue":"v"}])", "MatchType: cannot be blank"), d.match_type_required);
      // The criterion is complete on its own, so the conflict with matchesAlways is what is being
      // probed. A crvnMatchRule may set both, see CorvaneMaySetBoth.
      EXPECT_EQ(refuses(R"("matchesAlways":true,"matches":[{"matchType":"path","matchValue":"/"}])", "Matches/MatchesAlways"),
                d.matches_always_alone);
      // The name is only filler, since the probe needs some member; what counts is that the
      // forward settings and the redirect URL are absent.
      EXPECT_EQ(refuses(R"("name":"n")", "ForwardSettings.OriginID: cannot be blank"), d.origin_id_required);
      EXPECT_EQ(refuses(R"("name":"n")", "RedirectURL: cannot be blank"), d.redirect_url_required);
      // The object match value is itself valid, so a refusal can only concern its pairing with the
      // "query" match type.
      EXPECT_EQ(refuses(R"("matches":[{"matchType":"query","objectMatchValue":{"type":"simple","value":["a"]}}])",
                        "ObjectMatchValue not supported with MatchType 'query'"),
                d.query_object_value_refused);
    }
  }
}

// The criterion checks, each member's differences and the object match values.
INSTANTIATE_TEST_SUITE_P(
    Criteria, Validation,
    ::testing::Values(
        ValidateCase{"NeitherValue", kOlder, R"([{"type":"qenlMatchRule","passThroughPercent":1,"matches":[{}]}])",
                     "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: cannot be blank when ObjectMatchValue is blank\n"
                     "\t\tObjectMatchValue: cannot be blank when MatchValue is blank\n\t}\n}"},
        ValidateCase{"NeitherValueTazmirNeedsType", kShared, R"([{"type":"tazmMatchRule","matches":[{}]}])",
                     "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchType: cannot be blank\n"
                     "\t\tMatchValue: cannot be blank when ObjectMatchValue is blank\n"
                     "\t\tObjectMatchValue: cannot be blank when MatchValue is blank\n\t}\n}"},
        ValidateCase{"GorvantNeedsType", kOlder,
                     R"([{"type":"gorvMatchRule","allowDeny":"deny","matches":[{"matchValue":"v"}]}])",
                     "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchType: cannot be blank\n\t}\n}"},
        ValidateCase{"QuenloMatchValueOnly", kOlder,
                     R"([{"type":"qenlMatchRule","passThroughPercent":1,"matches":[{"matchValue":"v"}]}])", "ok"},
        ValidateCase{"BothValues", kShared,
                     R"([{"type":"brodMatchRule","forwardSettings":{"originId":"o","percent":1},"matches":[{"matchValue":"v","objectMatchValue":{"type":"simple"}}]}])",
                     "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: must be blank when ObjectMatchValue is set\n"
                     "\t\tObjectMatchValue: must be blank when MatchValue is set\n\t}\n}"},
        ValidateCase{"LongValueWithObject", kOlder,
                     R"([{"type":"wstmMatchRule","matches":[{"matchValue":")" + std::string(9000, 'v') + R"(","objectMatchValue":{"type":"simple"}}]}])",
                     "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: the length must be between 1 and 8192\n"
                     "\t\tObjectMatchValue: must be blank when MatchValue is set\n\t}\n}"},
        ValidateCase{"ValueOfWideBytes", kOlder,
                     R"([{"type":"wstmMatchRule","matches":[{"matchValue":")" + Wide8193() + R"("},{"matchValue":")" + std::string(8192, 'v') + R"("}]}])",
                     "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: the length must be between 1 and 8192\n\t}\n}"},
        ValidateCase{"OperatorAndCheckIPs", kShared,
                     R"([{"type":"wstmMatchRule","matches":[{"matchValue":"v","matchOperator":"EQUALS","checkIPs":"XFF_HEADERS CONNECTING_IP"},)"
                     R"({"matchValue":"v","matchOperator":"exists","checkIPs":"CONNECTING_IP XFF_HEADERS"}]}])",
                     "MatchRules[0]: {\n\tMatches[0]: {\n"
                     "\t\tCheckIPs: value 'XFF_HEADERS CONNECTING_IP' is invalid. Must be one of: 'CONNECTING_IP', 'XFF_HEADERS', 'CONNECTING_IP XFF_HEADERS' or '' (empty)\n"
                     "\t\tMatchOperator: value 'EQUALS' is invalid. Must be one of: 'contains', 'exists', 'equals' or '' (empty)\n\t}\n}"},
        ValidateCase{"CorvaneTypes", kOlder,
                     R"([{"type":"crvnMatchRule","forwardSettings":{"originId":"o"},"matches":[{"matchValue":"v","matchType":"range"},{"matchValue":"v","matchType":"regex"}]}])",
                     "MatchRules[0]: {\n\tMatches[1]: {\n\t\tMatchType: value 'regex' is invalid. Must be one of: 'clientip', 'continent', "
                     "'cookie', 'countrycode', 'deviceCharacteristics', 'extension', 'header', 'hostname', 'method', 'path', 'protocol', "
                     "'proxy', 'query', 'regioncode', 'range' or '' (empty)\n\t}\n}"},
        ValidateCase{"QuenloTypes", kShared,
                     R"([{"type":"qenlMatchRule","passThroughPercent":0,"matches":[{"matchValue":"v","matchType":"Header"}]}])",
                     "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchType: value 'Header' is invalid. Must be one of: 'header', 'hostname', "
                     "'path', 'extension', 'query', 'cookie', 'deviceCharacteristics', 'clientip', 'continent', 'countrycode', "
                     "'regioncode', 'protocol', 'method', 'proxy'\n\t}\n}"},
        ValidateCase{"WistramTypes", kOlder,
                     R"([{"type":"wstmMatchRule","matches":[{"matchValue":"v","matchType":"range"},{"matchValue":"v","matchType":"regex"},{"matchValue":"v","matchType":"x"}]}])",
                     "MatchRules[0]: {\n\tMatches[2]: {\n\t\tMatchType: value 'x' is invalid. Must be one of: 'header', 'hostname', "
                     "'path', 'extension', 'query', 'range', 'regex', 'cookie', 'deviceCharacteristics', 'clientip', 'continent', "
                     "'countrycode', 'regioncode', 'protocol', 'method', 'proxy'\n\t}\n}"},
        ValidateCase{"RedirectTypes", kShared,
                     R"([{"type":"sklvMatchRule","statusCode":301,"redirectURL":"/","matches":[{"matchValue":"v","matchType":"regex"},{"matchValue":"v","matchType":"range"}]}])",
                     "MatchRules[0]: {\n\tMatches[1]: {\n\t\tMatchType: value 'range' is invalid. Must be one of: 'header', 'hostname', "
                     "'path', 'extension', 'query', 'regex', 'cookie', 'deviceCharacteristics', 'clientip', 'continent', 'countrycode', "
                     "'regioncode', 'protocol', 'method', 'proxy' or '' (empty)\n\t}\n}"},
        ValidateCase{"TazmirTypes", kOlder,
                     R"([{"type":"tazmMatchRule","matches":[{"matchValue":"v","matchType":"regex"},{"matchValue":"v","matchType":"range"}]}])",
                     "MatchRules[0]: {\n\tMatches[1]: {\n\t\tMatchType: value 'range' is invalid. Must be one of: 'header', 'hostname', "
                     "'path', 'extension', 'query', 'regex', 'cookie', 'deviceCharacteristics', 'clientip', 'continent', 'countrycode', "
                     "'regioncode', 'protocol', 'method', 'proxy'\n\t}\n}"},
        ValidateCase{"BrondelAndPryloraTypes", kOlder,
                     R"([{"type":"zevloMatchRule","passThroughPercent":0,"matches":[{"matchValue":"v","matchType":"regex"}]}])",
                     "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchType: value 'regex' is invalid. Must be one of: 'header', 'hostname', "
                     "'path', 'extension', 'query', 'cookie', 'deviceCharacteristics', 'clientip', 'continent', 'countrycode', "
                     "'regioncode', 'protocol', 'method', 'proxy'\n\t}\n}"},
        ValidateCase{"OlderRedirectQueryCheck", kOlder,
                     R"([{"type":"sklvMatchRule","statusCode":301,"redirectURL":"/","matches":[)"
                     R"({"matchType":"query","matchValue":"v","objectMatchValue":{"type":"simple","value":["a"]}},)"
                     R"({"matchType":"QUERY","objectMatchValue":{"type":"simple"}},)"
                     R"({"matchType":"query","objectMatchValue":{"type":"object","name":"q"}}]}])",
                     "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: must be blank when ObjectMatchValue is set\n"
                     "\t\tObjectMatchValue: ObjectMatchValue not supported with MatchType 'query'\n\t}\n"
                     "\tMatches[1]: {\n\t\tMatchType: value 'QUERY' is invalid. Must be one of: 'header', 'hostname', 'path', 'extension', "
                     "'query', 'regex', 'cookie', 'deviceCharacteristics', 'clientip', 'continent', 'countrycode', 'regioncode', "
                     "'protocol', 'method', 'proxy' or '' (empty)\n\t}\n"
                     "\tMatches[2]: {\n\t\tObjectMatchValue: ObjectMatchValue not supported with MatchType 'query'\n\t}\n}"},
        ValidateCase{"SharedRedirectAllowsQueryObject", kShared,
                     R"([{"type":"sklvMatchRule","statusCode":301,"redirectURL":"/","matches":[{"matchType":"query","objectMatchValue":{"type":"object","name":"q"}}]}])",
                     "ok"},
        ValidateCase{"ObjectValueChecks", kOlder,
                     R"([{"type":"wstmMatchRule","matches":[{"objectMatchValue":{"type":"object"}},{"objectMatchValue":{"type":"object","name":")" +
                         Wide8193() + R"("}},{"objectMatchValue":{"type":"simple","value":[]}},{"objectMatchValue":{"type":"range"}}]}])",
                     "MatchRules[0]: {\n\tMatches[0]: {\n\t\tObjectMatchValue: {\n\t\t\tName: cannot be blank\n\t\t}\n\t}\n"
                     "\tMatches[1]: {\n\t\tObjectMatchValue: {\n\t\t\tName: the length must be no more than 8192\n\t\t}\n\t}\n}"}),
    [](const auto& info) { return info.param.name; });

// A record's field map in the block layout the user reads.
template <typename R>
std::string Block(const R& record) {
  // Validates one record directly, so the text starts at the record's own fields, without the
  // "MatchRules[0]" path that a list puts around them.
  Status st = record.Validate();
  if (st.ok()) return "ok";
  // The pointer leads into the error that st holds, so st has to stay alive until the text is
  // built. An error that carries no field map gives null, and the fallback text then makes the
  // comparison fail with a readable reason.
  const auto* errors = st.error().template Record<validation::Errors>();
  return errors ? validation::BlockText(*errors) : "not a field map: " + st.error().Message();
}

// A criterion checks the kind of record it holds first by its class and then by the record's Type
// text. Decoding keeps the two in step, so these mismatches can only be made in code.
TEST(ObjectMatchValueValidation, KindChecksLookAtTheRecordHeld) {
  // Built in code: a range value where only simple and object values belong, and kinds whose
  // Type text disagrees with the record.
  MatchCriteriaQENL narrow;
  // The constructor from a range record exists whether or not the criterion admits ranges; `Wide`
  // isn't enforced by the compiler here. Validate is what refuses it, as kQENL isn't among the
  // types AdmitsRange accepts.
  narrow.ObjectMatchValue = std::make_shared<ObjectMatchValueRange>();
  EXPECT_EQ(Block(narrow),
            "ObjectMatchValue: type *fennics.ObjectMatchValueRange is invalid. Must be one of: 'simple' or 'object'");
  v3::MatchCriteriaGVNT shared;
  // This policy type requires a match type, so without one a second line about MatchType would
  // join the expected text.
  shared.MatchType = "path";
  shared.ObjectMatchValue = std::make_shared<v3::ObjectMatchValueRange>();
  // The type name starts with the generation's package name, "v3" here and "fennics" above, so the
  // two generations give different messages for the same mistake.
  EXPECT_EQ(Block(shared),
            "ObjectMatchValue: type *v3.ObjectMatchValueRange is invalid. Must be one of: 'simple' or 'object'");

  MatchCriteriaCRVN wide;
  auto simple = std::make_shared<ObjectMatchValueSimple>();
  // The criterion does admit ranges, yet "range" is still wrong here: the text must name the kind
  // of record held, not merely a kind the criterion allows.
  simple->Type = "range";
  wide.ObjectMatchValue = simple;
  EXPECT_EQ(Block(wide), "ObjectMatchValue: {\n\tType: value 'range' is invalid. Must be: 'simple'\n}");
  auto range = std::make_shared<ObjectMatchValueRange>();
  // The comparison is case-sensitive, so the right word in capitals is refused too.
  range->Type = "RANGE";
  // Assigning replaces the kind held before; the criterion never holds two at once.
  wide.ObjectMatchValue = range;
  EXPECT_EQ(Block(wide), "ObjectMatchValue: {\n\tType: value 'RANGE' is invalid. Must be: 'range'\n}");
  auto object = std::make_shared<ObjectMatchValueObject>();
  // The object kind requires a name. Setting one leaves the Type as the only thing wrong.
  object->Name = "n";
  object->Type = "simple";
  wide.ObjectMatchValue = object;
  EXPECT_EQ(Block(wide), "ObjectMatchValue: {\n\tType: value 'simple' is invalid. Must be: 'object'\n}");
  // The criterion shares ownership of this record, so the change reaches it without assigning
  // again. The same sharing means that editing a record after adding it to a criterion changes
  // what will be validated and written.
  object->Type = "object";
  EXPECT_EQ(Block(wide), "ok");
  // More lenient than a rule's own Type, which is refused as blank when empty. The missing value
  // list isn't an error either.
  wide.ObjectMatchValue = std::make_shared<ObjectMatchValueSimple>();  // an empty Type passes
  EXPECT_EQ(Block(wide), "ok");
}

}  // namespace
}  // namespace tivrak::apiclient::fennics
