/*
 * Pins down which value Derived, DerivedAround and Made return for fixed inputs, by exact
 * comparison except for a document with references, which is searched for fragments. Small helpers
 * build the catalog facts and the unwritten arguments, and each test sets up its own, so no state
 * passes between tests. The broad rules are tables of cases run in one loop, where a row pairs an
 * input with its expected result. For Made the rows also expect the guessed flag, which tells a
 * value with some backing from one made up from the kind alone.
 */
#include "docsgen/lifecycle/values.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

// With `elements` set, the allowed values apply to the elements of a list, not to the argument's
// value as a whole.
AttrFacts Allowed(std::vector<std::string> values, bool elements = false) {
  AttrFacts f;
  f.allowed = std::move(values);
  f.allowed_elements = elements;
  return f;
}

// The limit is a sentence such as "From 1 to 100.", so a case that uses it also depends on the
// range being read out of that text.
AttrFacts Limited(std::string limit) {
  AttrFacts f;
  f.limits = {std::move(limit)};
  return f;
}

// Another value of the same kind, within what the catalog knows of its checks.
TEST(DerivedValues, AreOtherValuesOfTheirKindWithinTheirChecks) {
  // The bound has to turn the step around: 7 without facts goes up to 8, but 100 under this limit
  // must become 99, since 101 is out of range.
  const AttrFacts networks = Allowed({"STAGING", "PRODUCTION"}), bounded = Limited("From 1 to 100.");
  // `sizes` lists its values as texts while its case passes the number 1, so the result must be
  // the number 2, not the text "2". For `each`, ["GET", "PUT"] must end in "POST", because "GET"
  // would repeat an element.
  const AttrFacts each = Allowed({"GET", "PUT", "POST"}, true), sizes = Allowed({"1", "2"});
  struct Case {
    const char* what;
    Json v;
    const AttrFacts* facts;
    std::optional<Json> derived;
  };
  const std::vector<Case> cases = {
      {"a bool flipped", Json(true), nullptr, Json(false)},
      {"a number one higher", Json(7), nullptr, Json(8)},
      {"a number at its bound one lower", Json(100), &bounded, Json(99)},
      {"a number among its allowed values", Json(1), &sizes, Json(2)},
      {"another allowed value, in any letter case", Json("staging"), &networks, Json("PRODUCTION")},
      {"no other allowed value", Json("x"), nullptr, Json("x2")},
      {"a text's digits counted on", Json("ctr_1-AB"), nullptr, Json("ctr_2-AB")},
      {"a 2 after a name's first word", Json("ops@example.com"), nullptr, Json("ops2@example.com")},
      {"a host's first word after its scheme", Json("https://www.example.com/x"), nullptr,
       Json("https://www2.example.com/x")},
      {"a word after its platform prefix", Json("grp_abc_d"), nullptr, Json("grp_abc2_d")},
      {"a JSON document's first bool", Json(R"({"n":1,"on":true})"), nullptr, Json(R"({"n":1,"on":false})")},
      {"a list's last element", Json::array({"a", "b1"}), nullptr, Json::array({"a", "b2"})},
      {"a list's last element, another allowed one not in it", Json::array({"GET", "PUT"}), &each,
       Json::array({"GET", "POST"})},
      {"a map's last value", Json{{"k", "v"}}, nullptr, Json{{"k", "v2"}}},
      {"an empty text", Json(""), nullptr, std::nullopt},
      {"a word with a 2 after it", Json("A"), nullptr, Json("A2")},
  };
  for (const Case& c : cases) EXPECT_EQ(Derived(c.v, c.facts), c.derived) << c.what;
  // The value held is the only one allowed, so none is expected, not an invented text such as
  // "ONLY2".
  const AttrFacts one = Allowed({"ONLY"});
  EXPECT_EQ(Derived(Json("ONLY"), &one), std::nullopt) << "no other allowed value";
}

// A text that holds references is changed in its literal part, the references kept.
TEST(DerivedValues, ADocumentWithReferencesChangesAroundThem) {
  // The first reference stands outside quotes, so the text is not valid JSON as it is. The only
  // literal value is the bool, so the change has to land there.
  const Json doc(R"({"id": ${tivrak_x.a.id}, "policy": "${data.tivrak_y.b.id}", "negative": false})");
  const std::optional<Json> changed = DerivedAround(doc, nullptr);
  // Stops the test here on an empty result, since the next line dereferences it.
  ASSERT_TRUE(changed);
  const std::string& text = changed->get_ref<const std::string&>();
  EXPECT_THAT(text, ::testing::HasSubstr(R"("id": ${tivrak_x.a.id})"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("policy": "${data.tivrak_y.b.id}")"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("negative": true)"));
  EXPECT_FALSE(DerivedAround(Json("${tivrak_x.a.id}"), nullptr));
  EXPECT_EQ(DerivedAround(Json("${var.name}-logs"), nullptr), Json("${var.name}-logs2"));
}

// The one name serves as both path and schema name, so it has to match the key used in `t.facts`
// for a row to get its facts.
Argument Unwritten(std::string name, Shape shape) {
  return {.address = "tivrak_x.example", .path = name, .schema = name, .written = false, .shape = std::move(shape)};
}

Shape Of(value::Type type, bool required = false) { return {.type = std::move(type), .required = required}; }

// A value made for an argument the example leaves out: from the platform's, its allowed values
// or what it is given where those say anything, else from its kind and name, said to be a guess.
TEST(MadeValues, ComeFromThePlatformsTheChecksOrTheKindAlone) {
  TypeInfo t;
  t.facts["mode"] = Allowed({"ON", "OFF"});
  t.facts["retries"] = Limited("From 3 to 10.");
  struct Case {
    const char* what;
    Argument a;
    Json stored;
    std::optional<Json> made;
    bool guessed;
  };
  // A null `stored` means the platform holds no value. Staying within a limit does not clear the
  // guess: `retries` gives 4, inside 3 to 10, and is still flagged, while the bool and the timeout
  // are not.
  const std::vector<Case> cases = {
      {"another allowed value than the platform's", Unwritten("mode", Of(value::Type::String())), Json("ON"),
       Json("OFF"), false},
      {"one derived from the platform's", Unwritten("label", Of(value::Type::String())), Json("web1"), Json("web2"),
       false},
      {"a number within its bound", Unwritten("retries", Of(value::Type::Number())), Json(), Json(4), true},
      {"a text by its name's words", Unwritten("contact_email", Of(value::Type::String())), Json(),
       Json("ops@example.com"), true},
      {"a bool on", Unwritten("enabled", Of(value::Type::Bool())), Json(), Json(true), false},
      {"a list of one element", Unwritten("host_list", Of(value::Type::List(value::Type::String()))), Json(),
       Json::array({"www.example.com"}), true},
      {"a map of one element under the walk's key", Unwritten("labels", Of(value::Type::Map(value::Type::String()))),
       Json(), Json{{kMadeKey, "Example"}}, true},
      {"a duration of the toolkits' timeouts", Unwritten("timeouts.create", Of(value::Type::String())), Json(),
       Json("45m"), false},
  };
  for (const Case& c : cases) {
    // Starts at false for each row, so a flag set by one case cannot carry over into the next.
    bool guessed = false;
    EXPECT_EQ(Made(c.a, t, c.stored, {}, &guessed), c.made) << c.what;
    EXPECT_EQ(guessed, c.guessed) << c.what;
  }
}

TEST(MadeValues, ABlockHoldsItsRequiredMembersEachMadeOrGiven) {
  TypeInfo t;
  Shape block{.form = Shape::Form::kBlocks, .optional = true};
  // The three members cover the three outcomes: `host` is required and so made, `port` is optional
  // and left out, `path` is optional but appears because a value is given for it.
  block.members = {{"host", Of(value::Type::String(), true)}, {"port", Of(value::Type::Number())},
                   {"path", Of(value::Type::String())}};
  bool guessed = false;
  // The given value is keyed by display path with the block's index, here 0 for the one block
  // made.
  EXPECT_EQ(Made(Unwritten("origin", block), t, Json(), {{"origin[0].path", Json("/given")}}, &guessed),
            Json::parse(R"({"$blocks":[{"host":"www.example.com","path":"/given"}]})"));
  EXPECT_TRUE(guessed) << "its host is a word of its kind's";
  // A required member none is made for (a value of an object type) makes no object.
  Shape unmade{.form = Shape::Form::kObject, .optional = true};
  // `when` is required, so it cannot simply be dropped as `port` was above.
  unmade.members = {{"when", Of(value::Type::Object({{"at", value::Type::String()}}), true)}};
  EXPECT_EQ(Made(Unwritten("schedule", unmade), t, Json()), std::nullopt);
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
