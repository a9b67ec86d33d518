// Rapid rule definitions: their strict reading, their two written forms and the comparison by
// meaning that keeps a user's text after a read.
#include <gtest/gtest.h>

#include "provider/products/appsec/waf/rapid_rules.h"

namespace tivrak::provider::products::appsec {
namespace {

namespace framework = tfplugin::framework;

// Each text goes through the strict reader; a failing row stops after its message is checked, so
// its count and null flag are not looked at.
TEST(RapidRuleDefinitionsTest, Reading) {
  struct Case {
    const char* name;
    const char* text;
    // Searched for as a part of the message, so "json" accepts any wording that holds it.
    const char* error;  // empty: read
    size_t count;
    bool null;
  };
  const Case cases[] = {
      {"empty text", "", "", 0, true},
      {"JSON null", "null", "", 0, true},
      {"empty list", "[]", "", 0, false},
      {"names in any case, what follows ignored", R"([{"ID": 1, "Action": "deny", "LOCK": true}] trailing)", "", 1, false},
      {"unknown member", R"([{"id": 1, "colour": "red"}])", "json: unknown field \"colour\"", 0, false},
      {"unknown member inside the exception", R"([{"id": 1, "conditionException": {"exception": {"nope": []}}}])",
       "json: unknown field \"nope\"", 0, false},
      {"wrong kind", R"([{"id": "one"}])", "json", 0, false},
      {"malformed", R"([{"id": 1)", "unexpected end of JSON input", 0, false},
  };
  for (const Case& c : cases) {
    Result<RuleDefinitions> defs = DeserializeRuleDefinitions(c.text);
    if (*c.error != '\0') {
      ASSERT_FALSE(defs.ok()) << c.name;
      EXPECT_NE(defs.error().Message().find(c.error), std::string::npos) << c.name << ": " << defs.error().Message();
      continue;
    }
    ASSERT_TRUE(defs.ok()) << c.name << ": " << defs.error().Message();
    EXPECT_EQ(defs->size(), c.count) << c.name;
    EXPECT_EQ(defs->IsNull(), c.null) << c.name;
  }
  // The table checks only size and nullness; this shows that "ID" and "LOCK" also land in their
  // fields despite the capitals.
  auto read = DeserializeRuleDefinitions(R"([{"ID": 7, "Action": "deny", "LOCK": true}])");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ((*read)[0].ID, 7);
  EXPECT_EQ((*read)[0].Lock, true);
}

// The first entry gives its members out of order and the second has only an ID, which shows what
// the writer settles itself: member order, and which absent members appear.
TEST(RapidRuleDefinitionsTest, Writing) {
  auto defs = DeserializeRuleDefinitions(
      R"([{"conditionException": {"exception": {"headerCookieOrParamValues": ["<a&b>"]}}, "lock": false, "id": 2},
          {"id": 1}])");
  ASSERT_TRUE(defs.ok()) << defs.error().Message();
  // The list order stays 2, 1. An absent action or lock is written as null, an absent condition
  // exception is left out, and <, > and & become Unicode escapes.
  auto compact = SerializeRuleDefinitions(*defs);
  ASSERT_TRUE(compact.ok());
  EXPECT_EQ(*compact,
            R"([{"id":2,"action":null,"lock":false,"conditionException":{"exception":{"headerCookieOrParamValues":)"
            R"(["\u003ca\u0026b\u003e"]}}},{"id":1,"action":null,"lock":null}])");
  auto indented = SerializeIndentRuleDefinitions(*defs);
  ASSERT_TRUE(indented.ok());
  // 28 characters reach into the second member: enough to show the line breaks, the two-space step
  // and "id" before "action".
  EXPECT_EQ(indented->substr(0, 28), "[\n  {\n    \"id\": 2,\n    \"acti");
  // A default-built list is null, not empty, hence null and not [].
  EXPECT_EQ(*SerializeRuleDefinitions(RuleDefinitions{}), "null");
}

// Covers both ways the comparison can end without equality: a difference in meaning leaves the
// diagnostics empty, while an unreadable text adds one.
TEST(RapidRuleDefinitionsTest, SemanticEquality) {
  struct Case {
    const char* name;
    framework::String prior, proposed;
    bool equal;
    const char* error;  // the one diagnostic, if any
  };
  using framework::String;
  // The order of definitions and of their members is free, but a list inside an exception that is
  // turned round, from a, b to b, a, counts as a difference.
  const Case cases[] = {
      {"order and layout", String::Known(R"([{"id":1,"action":"deny","lock":true},{"id":2,"action":"alert","lock":false}])"),
       String::Known("[ {\"lock\": false, \"id\": 2, \"action\": \"alert\"},\n  {\"id\": 1, \"action\": \"deny\", \"lock\": true} ]"),
       true, ""},
      {"an exception the platform does not report",
       String::Known(R"([{"id":1,"action":"deny","lock":true,"conditionException":{"conditions":[{"type":"ipMatch"}]}}])"),
       String::Known(R"([{"id":1,"action":"deny","lock":true}])"), false, ""},
      {"order inside an exception",
       String::Known(R"([{"id":1,"conditionException":{"exception":{"anyHeaderCookieOrParam":["a","b"]}}}])"),
       String::Known(R"([{"id":1,"conditionException":{"exception":{"anyHeaderCookieOrParam":["b","a"]}}}])"), false, ""},
      {"another action", String::Known(R"([{"id":1,"action":"deny","lock":true}])"),
       String::Known(R"([{"id":1,"action":"alert","lock":true}])"), false, ""},
      {"a definition without an ID", String::Known(R"([{"action":"deny","lock":true}])"),
       String::Known(R"([{"action":"deny","lock":true}])"), false, ""},
      {"null and null", String::Null(), String::Null(), true, ""},
      {"the JSON null and null", String::Known("null"), String::Null(), false, ""},
      {"the JSON null twice", String::Known("null"), String::Known("null"), true, ""},
      {"the JSON null and a list", String::Known("null"), String::Known("[]"), false, ""},
      {"a prior text that does not decode", String::Known("[{"), String::Known("[]"), false,
       "Unable to deserialize API state"},
  };
  const auto type = RapidRuleDefinitionsType();
  for (const Case& c : cases) {
    framework::Diagnostics diags;
    EXPECT_EQ(type->StringSemanticEquals(Context::Background(), c.prior, c.proposed, &diags), c.equal) << c.name;
    if (*c.error == '\0') {
      EXPECT_TRUE(diags.empty()) << c.name;
    } else {
      ASSERT_EQ(diags.size(), 1u) << c.name;
      EXPECT_EQ(diags[0].summary, c.error) << c.name;
    }
  }
  EXPECT_EQ(type->ToString(), "rapidRuleDefinitionsStateType");
}

// Both lists hold rules 1 and 2 in opposite order and only rule 2 differs, in its lock. Sorted by
// falling ID, rule 2 stands at [0] on both sides, so one message is expected.
TEST(RapidRuleDefinitionsTest, DifferencesNameWhereTheListsDiffer) {
  auto a = DeserializeRuleDefinitions(R"([{"id":1,"action":"deny","lock":true},{"id":2,"action":"alert","lock":true}])");
  auto b = DeserializeRuleDefinitions(R"([{"id":2,"action":"alert","lock":false},{"id":1,"action":"deny","lock":true}])");
  ASSERT_TRUE(a.ok() && b.ok());
  const std::vector<std::string> found = RuleDefinitionDifferences(*a, *b);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], R"(rule_definitions[0]: {"id":2,"action":"alert","lock":true} != {"id":2,"action":"alert","lock":false})");
  RuleDefinitions many, other;
  // IDs 0 to 19 are on both sides and each pair differs in its lock, so twenty differences exist
  // and the cap alone brings the answer to ten.
  for (int i = 0; i < 20; ++i) {
    apiclient::appsec::RuleDefinition d;
    d.ID = i;
    d.Lock = true;
    many.push_back(d);
    d.Lock = false;
    other.push_back(d);
  }
  EXPECT_EQ(RuleDefinitionDifferences(many, other).size(), 10u) << "at most ten";
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
