// Condition exceptions compared by meaning, and the strict decoding the ruleset's checks use.
#include "provider/products/appsec/waf/condition_exception.h"

#include <gtest/gtest.h>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/normalize.h"

namespace tivrak::provider::products::appsec {
namespace {

namespace framework = tfplugin::framework;

// `equal` is the expected verdict, and `name` is printed when a case fails, so it has to identify
// the case by itself.
struct EqualityCase {
  const char* name;
  ExceptionOf of;
  const char* prior;
  const char* proposed;
  bool equal;
};

// Pins down what counts as the same meaning. Key order, spacing, letter case of member names and
// unknown members make no difference, and neither does a false flag against an absent one. List
// order, letter case of values, and an empty list or object against an absent one do.
TEST(ConditionExceptionTest, SemanticEquality) {
  const EqualityCase cases[] = {
      {"order and layout", ExceptionOf::kRule, R"({"exception":{"headerCookieOrParamValues":["a"]},"conditions":[]})",
       "{ \"conditions\" : [],\n \"exception\": { \"headerCookieOrParamValues\": [ \"a\" ] } }", true},
      {"unknown member", ExceptionOf::kRule, R"({"exception":{"anyHeaderCookieOrParam":["x"]}})",
       R"({"exception":{"anyHeaderCookieOrParam":["x"],"madeUp":1}})", true},
      {"empty list against none", ExceptionOf::kRule, R"({"exception":{"anyHeaderCookieOrParam":[]}})",
       R"({"exception":{}})", false},
      {"empty object against none", ExceptionOf::kRule, R"({"exception":{}})", "{}", false},
      {"list order", ExceptionOf::kRule, R"({"exception":{"anyHeaderCookieOrParam":["a","b"]}})",
       R"({"exception":{"anyHeaderCookieOrParam":["b","a"]}})", false},
      {"false as absent", ExceptionOf::kRule, R"({"conditions":[{"type":"ipMatch","positiveMatch":false}]})",
       R"({"conditions":[{"type":"ipMatch"}]})", true},
      {"null as empty", ExceptionOf::kRule, "null", "{}", true},
      {"empty text", ExceptionOf::kRule, "", "{}", false},
      {"both empty", ExceptionOf::kAttackGroup, "", "", true},
      {"member case", ExceptionOf::kAttackGroup, R"({"exception":{"specificHeaderCookieParamXmlOrJsonNames":[{"names":["n"]}]}})",
       R"({"Exception":{"SpecificHeaderCookieParamXMLOrJSONNames":[{"Names":["n"]}]}})", true},
      {"text case", ExceptionOf::kAttackGroup, R"({"exception":{"specificHeaderCookieParamXmlOrJsonNames":[{"selector":"ARGS"}]}})",
       R"({"exception":{"specificHeaderCookieParamXmlOrJsonNames":[{"selector":"args"}]}})", false},
  };
  for (const EqualityCase& c : cases) {
    // Fresh for each case, so that a diagnostic from one cannot fail the next. The check below
    // holds for unequal pairs as well: a difference is a verdict, not an error.
    framework::Diagnostics diags;
    EXPECT_EQ(ConditionExceptionsEqual(c.of, framework::String::Known(c.prior), framework::String::Known(c.proposed),
                                       &diags),
              c.equal)
        << c.name;
    EXPECT_TRUE(diags.empty()) << c.name;
  }
}

// In the first pair both texts are broken, yet exactly one diagnostic is expected, the one for the
// prior text.
TEST(ConditionExceptionTest, ABrokenTextIsReportedPriorFirst) {
  framework::Diagnostics diags;
  EXPECT_FALSE(ConditionExceptionsEqual(ExceptionOf::kRule, framework::String::Known("{"),
                                        framework::String::Known("[1"), &diags));
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_EQ(diags[0].summary, "Unable to unmarshal state rule condition exception");
  // Without this the first diagnostic would still be counted and the size check below would see
  // two.
  diags.clear();
  // The new text here is valid JSON, but it holds a string where the record has an object, so it
  // fails on its kind and not on its syntax.
  EXPECT_FALSE(ConditionExceptionsEqual(ExceptionOf::kAttackGroup, framework::String::Known("{}"),
                                        framework::String::Known(R"({"exception": "text"})"), &diags));
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_EQ(diags[0].summary, "Unable to unmarshal user attack group condition exception");
  EXPECT_FALSE(diags[0].detail.empty());
}

TEST(ConditionExceptionTest, TheTypesAreTheirOwn) {
  // Each call makes a new object, so the equality expected below has to come from comparing kinds,
  // not addresses.
  auto rule = ConditionExceptionType(ExceptionOf::kRule);
  EXPECT_EQ(rule->ToString(), "ruleConditionExceptionStateType");
  EXPECT_TRUE(rule->Equal(*ConditionExceptionType(ExceptionOf::kRule)));
  EXPECT_FALSE(rule->Equal(*ConditionExceptionType(ExceptionOf::kAttackGroup)));
}

// What the plan modifier plans for a prior and a planned text.
std::string Planned(const framework::String& prior, const framework::String& planned) {
  auto modifier = ConditionExceptionPlanModifier(ExceptionOf::kRule);
  framework::PlanModifierRequest req;
  req.state_value = prior.ToTerraform();
  req.plan_value = planned.ToTerraform();
  req.config_value = planned.ToTerraform();
  framework::PlanModifierResponse resp;
  // Starts from the planned value, so a modifier that does nothing hands the planned text back.
  resp.plan_value = req.plan_value;
  modifier->Modify(Context::Background(), req, &resp);
  // Checked on every call, so the broken text in the test below also proves that the modifier
  // reports nothing.
  EXPECT_TRUE(resp.diagnostics.empty());
  auto out = framework::String::FromTerraform(resp.plan_value);
  return out->IsNull() ? "<null>" : out->ValueString();
}

// Four outcomes: the same meaning brings back the prior text exactly, while another meaning, a
// text that does not decode and a null prior each leave the planned text in place.
TEST(ConditionExceptionTest, ThePlanKeepsThePriorTextOfTheSameMeaning) {
  const std::string prior = R"({"exception":{"anyHeaderCookieOrParam":["a"]}})";
  EXPECT_EQ(Planned(framework::String::Known(prior),
                    framework::String::Known(R"({ "exception" : { "anyHeaderCookieOrParam" : ["a"] } })")),
            prior);
  const std::string other = R"({"exception":{"anyHeaderCookieOrParam":["b"]}})";
  EXPECT_EQ(Planned(framework::String::Known(prior), framework::String::Known(other)), other);
  EXPECT_EQ(Planned(framework::String::Known(prior), framework::String::Known("{ broken")), "{ broken");
  EXPECT_EQ(Planned(framework::String::Null(), framework::String::Known(other)), other);
}

// The strict decoder refuses what the comparison tolerates: an unknown member passes in
// SemanticEquality and is an error here, even inside a list element. Only the returned status is
// examined, so reusing `r` between calls does no harm.
TEST(StrictDecodingTest, UnknownMembersAtAnyDepthAreRefused) {
  apiclient::appsec::RuleConditionException r;
  EXPECT_TRUE(UnmarshalStrict(R"({"exception":{"anyHeaderCookieOrParam":["a"]}})", r).ok());
  EXPECT_TRUE(UnmarshalStrict(R"({"Exception":null})", r).ok()) << "names as the decoder matches them; null empty";
  EXPECT_TRUE(UnmarshalStrict(R"({"conditions":[]} trailing)", r).ok()) << "only the first value is read";
  // The misspelt member sits two levels down, and the message is expected to name just the member,
  // without its path.
  Status deep = UnmarshalStrict(R"({"conditions":[{"type":"ipMatch","ipz":["1.2.3.4"]}]})", r);
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().Message(), "json: unknown field \"ipz\"");
  EXPECT_FALSE(UnmarshalStrict(R"({"exception":"text"})", r).ok()) << "a value of the wrong kind";
  // The same text is accepted or refused depending on the record: "conditions" is a member of the
  // rule record only.
  apiclient::appsec::AttackGroupConditionException g;
  EXPECT_FALSE(UnmarshalStrict(R"({"conditions":[]})", g).ok()) << "groups have no conditions";
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
