/*
 * Runs the standard validators against tables of values and expects either an error or none from
 * each row. The first table calls a validator with a bare value; the second builds a real
 * configuration from a small schema, because combination checks look at other attributes. The last
 * tests read facts back from validator objects, such as allowed values, rule text and timeout
 * defaults, without validating anything. Rows are independent: each run starts from empty
 * diagnostics, so one result can't leak into the next.
 */
#include "tfplugin/framework/validators.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tfplugin/framework/facts.h"
#include "tfplugin/framework/test_util.h"
#include "tfplugin/framework/timeouts.h"

namespace tivrak::tfplugin::framework {
namespace {

using testing::Str;
using value::Value;

// One row of the value table. The name becomes part of the test's name, so it must be unique in
// the suite and hold only letters and digits.
struct ValidatorCase {
  std::string name;
  ValidatorPtr validator;
  Value value;
  // True when the run must report an error. The test asks HasError, so what the message says is
  // not checked.
  bool fails;
};

class StandardValidatorTest : public ::testing::TestWithParam<ValidatorCase> {};

// The element type is passed explicitly, so an empty vector would still give a list of strings.
Value Strings(std::vector<std::string> v) {
  std::vector<Value> es;
  for (auto& s : v) es.push_back(Str(s));
  return Value::List(value::Type::String(), es);
}

// Most rows sit just past or just on a limit, so a shifted bound shows up. SizeAtMost(1) gets two
// map entries, Int64AtLeast(1) gets 0, and ListUniqueValues gets "a" at positions 0 and 2 with "b"
// between them, so comparing only neighbours would miss the repeat. For Any, "ab" is neither "x"
// nor three bytes long and fails both checks, while "abc" passes by its length alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardValidatorTest,
    ::testing::Values(
        ValidatorCase{"OneOfPasses", StringOneOf({"http", "ssh"}), Str("ssh"), false},
        ValidatorCase{"OneOfIsCaseSensitive", StringOneOf({"tunnel"}), Str("Tunnel"), true},
        ValidatorCase{"OneOfSkipsNull", StringOneOf({"a"}), testing::NullStr(), false},
        ValidatorCase{"OneOfSkipsUnknown", StringOneOf({"a"}), testing::UnknownStr(), false},
        // A length counts the bytes of the text's UTF-8 form, as the schema-map toolkit's check does:
        // two characters of two bytes each are four.
        ValidatorCase{"LengthCountsBytes", StringLengthBetween(1, 2), Str("\xc3\xa9\xc3\xa9"), true},
        ValidatorCase{"LengthOfFourBytesPasses", StringLengthBetween(1, 4), Str("\xc3\xa9\xc3\xa9"), false},
        ValidatorCase{"LengthRejectsEmpty", StringLengthAtLeast(1), Str(""), true},
        ValidatorCase{"RegexNonBlank", StringRegexMatches("\\S", "must not be blank"), Str("   "), true},
        ValidatorCase{"RegexLowerCase", StringRegexMatches("^[^A-Z]*$", "must be lower case"), Str("ab.c-1"), false},
        ValidatorCase{"AtLeastRejectsZero", Int64AtLeast(1), Value::Int(0), true},
        ValidatorCase{"BetweenPasses", Int64Between(1, 65535), Value::Int(443), false},
        ValidatorCase{"SizeAtLeastOnEmptySet", SizeAtLeast(1), Value::Set(value::Type::String(), {}), true},
        ValidatorCase{"SizeAtMostOnMap", SizeAtMost(1),
                      Value::Map(value::Type::String(), {{"a", Str("1")}, {"b", Str("2")}}), true},
        ValidatorCase{"UniqueValues", ListUniqueValues(), Strings({"a", "b", "a"}), true},
        ValidatorCase{"MapKeysOneOf", MapKeysOneOf({"create", "update"}),
                      Value::Map(value::Type::String(), {{"create", Str("1")}, {"delete", Str("2")}}), true},
        ValidatorCase{"ValuesAre", ValuesAre({StringLengthAtLeast(2)}), Strings({"ab", "c"}), true},
        ValidatorCase{"AnyPassesWhenOnePasses", Any({StringOneOf({"x"}), StringLengthAtLeast(3)}), Str("abc"), false},
        ValidatorCase{"AnyFailsWhenAllFail", Any({StringOneOf({"x"}), StringLengthAtLeast(3)}), Str("ab"), true},
        // Saying what it takes changes nothing of what a check refuses.
        ValidatorCase{"AcceptingStillRefuses", Accepting({"on"}, "In any case.", StringOneOf({"on", "ON"})), Str("On"),
                      true},
        ValidatorCase{"AcceptingPasses", Accepting({"on"}, "In any case.", StringOneOf({"on", "ON"})), Str("ON"), false},
        // A value of the wrong kind is a diagnostic, never an abort.
        ValidatorCase{"WrongKindIsReported", StringOneOf({"a"}), Value::Int(1), true}),
    [](const auto& info) { return info.param.name; });

// The request carries a null configuration, so only checks that judge the value by itself belong
// in this table. Those that look at other attributes are covered by CombinationTest.
TEST_P(StandardValidatorTest, Validates) {
  const ValidatorCase& c = GetParam();
  Diagnostics d;
  c.validator->Validate(Context::Background(), {AttributePath().Attr("x"), c.value, nullptr}, &d);
  // The first detail is printed if the expectation fails; the empty test comes first because d[0]
  // needs an element.
  EXPECT_EQ(d.HasError(), c.fails) << (d.empty() ? "" : d[0].detail);
}

// Every attribute is optional, so the schema itself accepts any mix of set and unset ones and only
// the validators under test can object.
Schema PairSchema() {
  return Schema{.attributes = {StringAttribute("group_id").Optional(), StringAttribute("contract_id").Optional(),
                               StringAttribute("name").Optional()}};
}

// One configuration with the result expected of each check when it sits on group_id. An attribute
// missing from the map counts as not set, as the Neither row relies on.
struct CombinationCase {
  std::string name;
  std::map<std::string, Value> config;
  bool exactly_one_fails;
  bool conflicts_fails;
  // AlsoRequires has something to demand only when group_id is set, so Neither passes and
  // OnlyGroup is the one row that fails.
  bool also_requires_fails;
};

class CombinationTest : public ::testing::TestWithParam<CombinationCase> {};

// The rows go through the number of set attributes. With none, ExactlyOneOf fails but nothing
// conflicts and nothing is required; with one, only AlsoRequires misses its partner; with two,
// ExactlyOneOf and ConflictsWith fail. In OtherUnknown, contract_id may still turn out null or
// set, so no check may report an error yet.
INSTANTIATE_TEST_SUITE_P(
    Cases, CombinationTest,
    ::testing::Values(CombinationCase{"Neither", {}, true, false, false},
                      CombinationCase{"OnlyGroup", {{"group_id", Str("g")}}, false, false, true},
                      CombinationCase{"Both", {{"group_id", Str("g")}, {"contract_id", Str("c")}}, true, true, false},
                      CombinationCase{"OtherUnknown", {{"group_id", Str("g")}, {"contract_id", testing::UnknownStr()}},
                                      false, false, false}),
    [](const auto& info) { return info.param.name; });

// Attribute-level checks attached to group_id, naming contract_id from the root and relatively.
TEST_P(CombinationTest, Checks) {
  const CombinationCase& c = GetParam();
  auto rs = ResolvedSchema::Resolve(PairSchema());
  // The object is built from the same resolved schema that the Config holds, so values and
  // attributes match.
  Config config(rs, testing::Obj(rs->schema, c.config));
  AttributePath self = AttributePath().Attr("group_id");
  // The result is dereferenced unchecked, which relies on group_id being an attribute of
  // PairSchema.
  Value v = *self.Apply(config.Raw());
  // Each call gets its own Diagnostics; with a shared one, the first error would make the later
  // checks look failed too.
  auto run = [&](const ValidatorPtr& val) {
    Diagnostics d;
    val->Validate(Context::Background(), {self, v, &config}, &d);
    return d.HasError();
  };
  EXPECT_EQ(run(ExactlyOneOf({PathExpression::MatchRoot("contract_id")})), c.exactly_one_fails);
  // Resolved from group_id, the expression climbs to the root and then goes down to contract_id,
  // so it names the same attribute as the MatchRoot form.
  EXPECT_EQ(run(ConflictsWith({PathExpression::MatchRelative().AtParent().AtName("contract_id")})), c.conflicts_fails);
  EXPECT_EQ(run(AlsoRequires({PathExpression::MatchRoot("contract_id")})), c.also_requires_fails);
  // The same checks written naming both attributes, the one they sit on included.
  std::vector<PathExpression> both = {PathExpression::MatchRoot("group_id"), PathExpression::MatchRoot("contract_id")};
  // The validated attribute must count once even when it is also listed. Counted twice, the
  // OnlyGroup row would see two set values, and both ExactlyOneOf and ConflictsWith would fail
  // there.
  EXPECT_EQ(run(ExactlyOneOf(both)), c.exactly_one_fails);
  EXPECT_EQ(run(ConflictsWith(both)), c.conflicts_fails);
  EXPECT_EQ(run(AlsoRequires(both)), c.also_requires_fails);
  // The whole-configuration form sits on no attribute, so group_id has to be listed as well; the
  // outcome must equal that of the attribute-level check.
  Diagnostics d;
  ExactlyOneOfConfig({PathExpression::MatchRoot("group_id"), PathExpression::MatchRoot("contract_id")})
      ->ValidateConfig(Context::Background(), config, &d);
  EXPECT_EQ(d.HasError(), c.exactly_one_fails);
}

// Values of the attribute itself and values of its elements are separate questions. A ValuesAre
// answers only the second and a plain StringOneOf only the first; a check with nothing to tell
// gives an empty list. Integers come back as decimal text.
TEST(ValidatorFactsTest, OneOfValidatorsTellTheValuesTheyAccept) {
  using V = std::vector<std::string>;
  EXPECT_EQ(AllowedValues(*StringOneOf({"STAGING", "PRODUCTION"})), (V{"STAGING", "PRODUCTION"}));
  EXPECT_EQ(AllowedValues(*Int64OneOf({1, 2})), (V{"1", "2"}));
  EXPECT_EQ(AllowedValues(*StringLengthAtLeast(1)), V{});
  EXPECT_EQ(AllowedValues(*ValuesAre({StringOneOf({"A"})})), V{});
  EXPECT_EQ(AllowedElementValues(*ValuesAre({StringOneOf({"A", "B"})})), (V{"A", "B"}));
  EXPECT_EQ(AllowedElementValues(*StringOneOf({"A"})), V{});
}

// Bound and pattern checks state their rule from their own bounds and message.
TEST(ValidatorFactsTest, BoundAndPatternChecksTellTheirRule) {
  // Special wordings are covered beside the general ones: a minimum of 1 reads "Not empty.", and
  // equal bounds read "Exactly 2 bytes." instead of a range. A pattern's own message gets a
  // capital letter and a full stop. Within ValuesAre, StringOneOf adds nothing, because its rule
  // text is empty. Accepting has an empty rule too, although it wraps a length check.
  const struct {
    ValidatorPtr v;
    const char* rule;
  } rows[] = {
      {StringLengthAtLeast(1), "Not empty."},
      {StringLengthAtLeast(3), "At least 3 bytes."},
      {StringLengthAtMost(85), "At most 85 bytes."},
      {StringLengthBetween(3, 85), "From 3 to 85 bytes."},
      {StringRegexMatches("^[a-z]+$", "a name must only contain letters"), "A name must only contain letters."},
      {StringRegexMatches("^[a-z]+$"), "Matches the regular expression `^[a-z]+$`."},
      {Int64AtLeast(1), "At least 1."},
      {Int64AtMost(9), "At most 9."},
      {Int64Between(1, 9), "From 1 to 9."},
      {SizeAtLeast(1), "At least one element."},
      {SizeAtMost(3), "At most 3 elements."},
      {SizeBetween(1, 3), "From 1 to 3 elements."},
      {ValuesAre({StringLengthAtLeast(1), StringOneOf({"A"})}), "Each element: not empty."},
      {StringLengthBetween(2, 2), "Exactly 2 bytes."},
      {SizeBetween(1, 1), "Exactly one element."},
      {StringOneOf({"A"}), ""},
      {Accepting({"on"}, "In any letter case.", StringLengthAtLeast(2)), ""},
  };
  // The description is printed on a mismatch, since the rows have no names.
  for (const auto& r : rows) EXPECT_EQ(RuleText(*r.v), r.rule) << r.v->Description();
}

TEST(ValidatorFactsTest, ChecksTellWhatElseTheyTakeAndTimeoutsTheirDefaults) {
  using V = std::vector<std::string>;
  // The listed words and the wrapped length check differ on purpose, so the assertions show which
  // answers come from Accepting and which from the check inside.
  const ValidatorPtr v = Accepting({"on", "off"}, "In any letter case.", StringLengthAtLeast(2));
  EXPECT_EQ(AllowedValues(*v), (V{"on", "off"}));
  EXPECT_EQ(AcceptedText(*v), "In any letter case.");
  // Accepting passes on the description of the check it wraps and does not mention the accepted
  // values there.
  EXPECT_EQ(v->Description(), StringLengthAtLeast(2)->Description());
  EXPECT_EQ(AcceptedText(*StringOneOf({"A"})), "");
  // A timeouts entry's check keeps the time the entry left out gives, where one is declared.
  const Attribute t = TimeoutsAttribute(
      {.create = true, .update = true, .descriptions = {{"create", "Own text."}}, .defaults = {{"create", std::chrono::hours(1)}}});
  // The size assertions stop the test here, before an index could run past the end.
  ASSERT_EQ(t.attributes.size(), 2u);
  ASSERT_EQ(t.attributes[0].validators.size(), 1u);
  EXPECT_EQ(TimeoutDefault(*t.attributes[0].validators[0]), std::optional<Duration>(std::chrono::hours(1)));
  // The update entry is switched on but declares no default, so there is no time to report; that
  // differs from a default of zero.
  EXPECT_EQ(TimeoutDefault(*t.attributes[1].validators[0]), std::nullopt);
  EXPECT_EQ(TimeoutDefault(*StringLengthAtLeast(1)), std::nullopt);
  // The text of its own stays the served text.
  EXPECT_EQ(t.attributes[0].description, "Own text.");
}

}  // namespace
}  // namespace tivrak::tfplugin::framework
