/*
 * Pins down when two rule-tree texts count as the same, and what a plan does with the answer. A
 * table of text pairs goes through RulesJSONEqual, further tests check its error texts and the
 * null removal in option maps, and a fixture runs a real plan with DiffSuppressPropertyRules
 * attached to a `rules` attribute. Most trees come from one helper that wraps members in a rule
 * named "default". The fixture redirects the log for the length of a test, so its tests can check
 * what was logged as well as what was planned.
 */
#include "provider/products/property/rules/compare.h"

#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/core/log/log.h"
#include "provider/core/log/testing_hooks.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::products::property::rules {
namespace {

namespace sdk = tfplugin::sdk;
using Json = nlohmann::json;

// A rule tree around one top rule given as its JSON members (without the braces).
std::string Tree(const std::string& members, const std::string& comments = "") {
  // `members` follows the name, so it must be valid JSON members without a leading comma. Tree("",
  // "one") gives {"comments":"one","rules":{"name":"default"}}; with empty comments the key is
  // left out altogether. Nothing is escaped.
  return R"({)" + (comments.empty() ? "" : R"("comments":")" + comments + R"(",)") + R"("rules":{"name":"default")" +
         (members.empty() ? "" : "," + members) + "}}";
}

TEST(RulesJSONEqualTest, EachRuleOfTheComparison) {
  struct Case {
    const char* name;
    // The side matters: `old_json` stands for the stored text and `new_json` for the
    // configuration, and the match-mode rows expect different answers when the two are swapped.
    std::string old_json, new_json;
    bool equal;
  };
  const std::string origin = R"("behaviors":[{"name":"origin","options":{"hostname":"a.example","port":80}}])";
  // Some rows guard against shortcuts. "not json" twice is equal only if identical texts are
  // accepted before decoding. In "a variable matched once" both lists have two entries and each
  // old one occurs in the new list, so looking up names without using up the match would wrongly
  // answer equal. Port 80 against 80.0 rules out comparing options as text.
  const std::vector<Case> cases = {
      {"both empty", "", "", true},
      {"only old empty", "", Tree(""), false},
      {"only new empty", Tree(""), "", false},
      {"identical texts are not decoded", "not json", "not json", true},
      {"layout and key order", R"({"rules":{"name":"default","options":{}}})", "{ \"rules\" : {\"options\":{},\n \"name\":\"default\"} }",
       true},
      {"comments differ", Tree("", "one"), Tree("", "two"), false},
      {"comments equal", Tree("", "one"), Tree("", "one"), true},
      {"name differs", Tree(""), R"({"rules":{"name":"other"}})", false},
      {"uuid differs", Tree(R"("uuid":"a")"), Tree(R"("uuid":"b")"), false},
      {"is_secure differs", Tree(R"("options":{"is_secure":true})"), Tree(R"("options":{})"), false},
      {"custom override differs", Tree(R"("customOverride":{"name":"a","overrideId":"1"})"),
       Tree(R"("customOverride":{"name":"a","overrideId":"2"})"), false},
      {"template link differs", Tree(R"("templateLink":"/a")"), Tree(""), false},
      {"absent lists equal empty ones", Tree(""),
       Tree(R"("behaviors":[],"criteria":[],"children":[],"variables":[])"), true},
      {"behavior count differs", Tree(origin), Tree(""), false},
      {"criteria count differs", Tree(R"("criteria":[{"name":"path","options":{}}])"), Tree(""), false},
      {"option null members are left out",
       Tree(R"("behaviors":[{"name":"origin","options":{"hostname":"a.example","port":80,"cacheKey":null}}])"),
       Tree(origin), true},
      {"nulls inside nested objects and objects in lists",
       Tree(R"("behaviors":[{"name":"b","options":{"o":{"x":1,"y":null},"l":[{"z":null,"w":2}]}}])"),
       Tree(R"("behaviors":[{"name":"b","options":{"o":{"x":1},"l":[{"w":2}]}}])"), true},
      {"a null element of a list counts",
       Tree(R"("behaviors":[{"name":"b","options":{"l":[null,1]}}])"),
       Tree(R"("behaviors":[{"name":"b","options":{"l":[1]}}])"), false},
      {"absent options equal empty options", Tree(R"("behaviors":[{"name":"b"}])"),
       Tree(R"("behaviors":[{"name":"b","options":{}}])"), true},
      {"option value differs", Tree(origin),
       Tree(R"("behaviors":[{"name":"origin","options":{"hostname":"b.example","port":80}}])"), false},
      {"numbers compare by value", Tree(origin),
       Tree(R"("behaviors":[{"name":"origin","options":{"hostname":"a.example","port":80.0}}])"), true},
      {"behavior order counts", Tree(R"("behaviors":[{"name":"a","options":{}},{"name":"b","options":{}}])"),
       Tree(R"("behaviors":[{"name":"b","options":{}},{"name":"a","options":{}}])"), false},
      {"behavior locked differs", Tree(R"("behaviors":[{"name":"a","options":{},"locked":true}])"),
       Tree(R"("behaviors":[{"name":"a","options":{}}])"), false},
      {"variables in another order",
       Tree(R"("variables":[{"name":"A","value":"1","hidden":false,"sensitive":false,"description":null},)"
            R"({"name":"B","value":"2","hidden":true,"sensitive":false,"description":"d"}])"),
       Tree(R"("variables":[{"name":"B","value":"2","hidden":true,"sensitive":false,"description":"d"},)"
            R"({"name":"A","value":"1","hidden":false,"sensitive":false,"description":null}])"),
       true},
      {"a variable differs",
       Tree(R"("variables":[{"name":"A","value":"1"},{"name":"B","value":"2"}])"),
       Tree(R"("variables":[{"name":"A","value":"1"},{"name":"B","value":"3"}])"), false},
      {"a variable matched once",
       Tree(R"("variables":[{"name":"A","value":"1"},{"name":"A","value":"1"}])"),
       Tree(R"("variables":[{"name":"A","value":"1"},{"name":"B","value":"1"}])"), false},
      {"variable count differs", Tree(R"("variables":[{"name":"A","value":"1"}])"), Tree(""), false},
      {"match mode all, absent from new", Tree(R"("criteriaMustSatisfy":"all")"), Tree(""), true},
      {"match mode absent from old, all in new", Tree(""), Tree(R"("criteriaMustSatisfy":"all")"), false},
      {"match mode any, absent from new", Tree(R"("criteriaMustSatisfy":"any")"), Tree(""), false},
      {"match mode differs", Tree(R"("criteriaMustSatisfy":"all")"), Tree(R"("criteriaMustSatisfy":"any")"), false},
      {"children compared the same way",
       Tree(R"("children":[{"name":"c1","criteriaMustSatisfy":"all","behaviors":[{"name":"x","options":{"a":null}}]}])"),
       Tree(R"("children":[{"name":"c1","behaviors":[{"name":"x","options":{}}]}])"), true},
      {"children in another order", Tree(R"("children":[{"name":"c1"},{"name":"c2"}])"),
       Tree(R"("children":[{"name":"c2"},{"name":"c1"}])"), false},
      {"a grandchild differs", Tree(R"("children":[{"name":"c1","children":[{"name":"g","comments":"x"}]}])"),
       Tree(R"("children":[{"name":"c1","children":[{"name":"g"}]}])"), false},
      {"child count differs", Tree(R"("children":[{"name":"c1"}])"), Tree(""), false},
  };
  for (const Case& c : cases) {
    // Names the failing row, since all rows share the same assertions.
    SCOPED_TRACE(c.name);
    // Leaves `comments` at its default of true, which the "comments differ" row relies on.
    Result<bool> got = RulesJSONEqual(c.old_json, c.new_json);
    // Ends the whole test at the first error, because `*got` below needs a value; a wrong answer
    // only marks its row and the loop goes on.
    ASSERT_TRUE(got.ok()) << got.error().Message();
    EXPECT_EQ(*got, c.equal);
  }
}

TEST(RulesJSONEqualTest, TextThatIsNotARuleTreeNamesTheSide) {
  // Text cut off in the middle: the message has to quote the side and its full text before the
  // decoder's reason.
  Result<bool> old_bad = RulesJSONEqual("{", Tree(""));
  ASSERT_FALSE(old_bad.ok());
  // rfind with position 0 can match only at the start, so this is a prefix test. The decoder's own
  // wording after "unmarshal: " is left open.
  EXPECT_EQ(old_bad.error().Message().rfind("'old' = {, unmarshal: ", 0), 0u) << old_bad.error().Message();

  // Well-formed JSON whose name is a number: a member of the wrong type fails the decoding just as
  // broken syntax does.
  Result<bool> new_bad = RulesJSONEqual(Tree(""), R"({"rules":{"name":1}})");
  ASSERT_FALSE(new_bad.ok());
  EXPECT_EQ(new_bad.error().Message().rfind(R"('new' = {"rules":{"name":1}}, unmarshal: )", 0), 0u)
      << new_bad.error().Message();
}

TEST(RemoveNilsTest, DropsNullMembersAtEveryDepthAndKeepsNullListElements) {
  auto parsed = json::Any::Parse(R"({"a":null,"b":1,"c":{"d":null,"e":{"f":null,"g":false}},
                                       "h":[{"i":null,"j":""},null,[{"k":null}]]})");
  ASSERT_TRUE(parsed.ok());
  // RemoveNils edits in place, so the members are copied into a map of their own.
  std::map<std::string, json::Any> options(parsed->Members().begin(), parsed->Members().end());
  RemoveNils(options);
  // Only null is dropped; false and "" stay. The last element shows where the descent ends: `k`
  // sits in an object inside a list that is itself a list element, and its null is expected to
  // remain.
  EXPECT_EQ(*json::Marshal(options), R"({"b":1,"c":{"e":{"g":false}},"h":[{"j":""},null,[{"k":null}]]})");
}

class DiffSuppressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetWriterForTesting([this](std::string_view line) {
      // Guards `lines_` in case the log calls the writer from another thread.
      std::lock_guard<std::mutex> lock(mu_);
      lines_.emplace_back(line);
    });
  }
  // The writer captures `this`, so it must be removed before the fixture is destroyed.
  void TearDown() override { log::SetWriterForTesting(nullptr); }

  // Plans `config` over `prior` for a resource whose `rules` uses the suppression.
  std::string PlannedRules(const std::string& prior, const std::string& config) {
    sdk::Resource r;
    r.schema = {{"rules", sdk::String().Optional().DiffSuppress(DiffSuppressPropertyRules)}};
    r.read = [](const Context&, sdk::ResourceData&, const sdk::Meta&) { return sdk::Diagnostics{}; };
    sdk::testutil::OneResource t(r);
    // The prior state has an id, so this plans a change to an existing resource and not a
    // creation.
    auto plan = t.Plan(t.J(Json{{"id", "1"}, {"rules", prior}}.dump()), t.J(Json{{"rules", config}}.dump()));
    EXPECT_FALSE(plan.diagnostics.HasError());
    // The prior text comes back when the difference was suppressed, the configured one otherwise.
    return plan.planned_state.GetAttr("rules").AsString();
  }

  std::mutex mu_;
  std::vector<std::string> lines_;
};

TEST_F(DiffSuppressTest, KeepsThePriorTextOnlyWhenTheTreesAreEqual) {
  // Holds what the platform would add, a match mode of "all" and empty options, neither of which
  // the first configuration writes.
  const std::string stored = Tree(R"("criteriaMustSatisfy":"all","options":{})");
  EXPECT_EQ(PlannedRules(stored, Tree("")), stored);
  // A comment on the rule itself is a real difference, so the configured text is planned.
  EXPECT_EQ(PlannedRules(stored, Tree(R"("comments":"new")")), Tree(R"("comments":"new")"));
  EXPECT_TRUE(lines_.empty());
}

TEST_F(DiffSuppressTest, AFailedComparisonIsLoggedAndSuppressesNothing) {
  // The plan still succeeds, as PlannedRules checks for error diagnostics; the failure shows only
  // in the log.
  EXPECT_EQ(PlannedRules(Tree(""), "{broken"), "{broken");
  std::lock_guard<std::mutex> lock(mu_);
  // Stops here on any other count, since the checks below read the first line.
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("[ERROR]"), std::string::npos) << lines_[0];
  EXPECT_NE(lines_[0].find("TUMVEL=diffSuppressPropertyRules"), std::string::npos) << lines_[0];
  EXPECT_NE(lines_[0].find("'new' = {broken, unmarshal: "), std::string::npos) << lines_[0];
}

}  // namespace
}  // namespace tivrak::provider::products::property::rules
