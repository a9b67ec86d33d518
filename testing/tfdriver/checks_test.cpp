/*
 * Checks the plan and apply rules that the test driver applies to provider answers, using small
 * hand-built schemas and values. A shared schema and a few short builders make typed objects,
 * which the tests pass through the proposed-state, plan, apply, conformance, equality and path
 * functions. Errors are turned to text before comparison, so a table row fixes the path, the
 * wording and the order of what is reported. The builders depend on the order of the attributes
 * and blocks in the shared schema, so a change there reaches the tests that use it.
 */
#include "testing/tfdriver/checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::tfdriver {

namespace value = tfplugin::value;
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using value::Type;
using value::Value;

// The three flags are positional, in the order required, optional, computed, so `false, true,
// true` is an optional attribute that the provider may also fill. Sensitivity is not a parameter:
// a caller sets it on the result afterwards.
value::Attribute Attr(std::string name, Type t, bool required, bool optional, bool computed) {
  value::Attribute a;
  a.name = std::move(name);
  a.type = std::move(t);
  a.required = required;
  a.optional = optional;
  a.computed = computed;
  return a;
}

// id (computed), name (required), size (optional+computed), note (optional, sensitive),
// rule LIST blocks {port required, proto optional+computed}, tag SET blocks {key required}.
value::Block Schema() {
  value::Block rule;
  rule.attributes = {Attr("port", Type::Number(), true, false, false), Attr("proto", Type::String(), false, true, true)};
  value::Block tag;
  tag.attributes = {Attr("key", Type::String(), true, false, false), Attr("hash", Type::String(), false, false, true)};
  value::Block b;
  b.attributes = {Attr("id", Type::String(), false, false, true), Attr("name", Type::String(), true, false, false),
                  Attr("size", Type::Number(), false, true, true), Attr("note", Type::String(), false, true, false)};
  // Marks note by its place at the end of the list, so an attribute added after it would take the
  // mark instead and change the masked messages expected below.
  b.attributes.back().sensitive = true;
  value::NestedBlock nr;
  nr.type_name = "rule";
  nr.block = std::make_shared<value::Block>(rule);
  nr.nesting = value::NestingMode::kList;
  value::NestedBlock nt;
  nt.type_name = "tag";
  nt.block = std::make_shared<value::Block>(tag);
  nt.nesting = value::NestingMode::kSet;
  // The order counts: RuleType and TagType pick these blocks by index 0 and 1, and the
  // sensitive-path test changes index 0 expecting rule.
  b.block_types = {nr, nt};
  return b;
}

// Derives the element type from the schema instead of spelling it out, so rule values keep
// matching the block when its attributes change. The static is built on first use and lives to the
// end of the program, which keeps the returned reference valid.
const Type& RuleType() {
  static const Type t = value::ImpliedType(*Schema().block_types[0].block);
  return t;
}
const Type& TagType() {
  static const Type t = value::ImpliedType(*Schema().block_types[1].block);
  return t;
}

Value Rule(Value port, Value proto) { return Value::Object(RuleType(), {{"port", port}, {"proto", proto}}); }
Value Tag(Value key, Value hash) { return Value::Object(TagType(), {{"key", key}, {"hash", hash}}); }

// Builds an object of the shared schema. Attributes left out of the map come out null, which is
// how the tests write "not configured". Rules and tags are written in either way, so blocks that
// are not given become an empty list and an empty set, not nulls; AssertPlanValid reports a null
// block list as an error. An entry for rule or tag in the map itself is overwritten.
Value Obj(std::map<std::string, Value> attrs, std::vector<Value> rules = {}, std::vector<Value> tags = {}) {
  attrs["rule"] = Value::List(RuleType(), std::move(rules));
  attrs["tag"] = Value::Set(TagType(), std::move(tags));
  return Value::Object(value::ImpliedType(Schema()), std::move(attrs));
}

Value S(const char* s) { return Value::String(s); }
Value NullS() { return Value::Null(Type::String()); }
Value UnkS() { return Value::Unknown(Type::String()); }

// Keeps the order of the errors, so a comparison with the expected texts also fails when the same
// errors come in another order.
std::vector<std::string> Texts(const std::vector<PathError>& errs) {
  std::vector<std::string> out;
  for (const auto& e : errs) out.push_back(e.Text());
  return out;
}

// A null prior stands for a create. The proposal then equals the configuration: id and the rule's
// proto stay null at this step and are not turned into unknowns.
TEST(ProposedNewTest, CreateLeavesComputedNullAndTakesConfig) {
  Value config = Obj({{"name", S("a")}}, {Rule(Value::Int(80), NullS())});
  Value got = ProposedNew(Schema(), Value::Null(value::ImpliedType(Schema())), config);
  EXPECT_EQ(got, config);
  EXPECT_TRUE(got.GetAttr("id").IsNull());
}

TEST(ProposedNewTest, KeepsPriorComputedValuesWhereConfigIsNull) {
  // One prior rule and one prior tag face two of each in the configuration, so both block kinds
  // cover an element that has a prior partner and one that has none.
  Value prior = Obj({{"id", S("x1")}, {"name", S("a")}, {"size", Value::Int(3)}, {"note", S("old")}},
                    {Rule(Value::Int(80), S("tcp"))}, {Tag(S("k"), S("h1"))});
  Value config = Obj({{"name", S("b")}}, {Rule(Value::Int(81), NullS()), Rule(Value::Int(82), NullS())},
                     {Tag(S("k"), NullS()), Tag(S("new"), NullS())});
  Value got = ProposedNew(Schema(), prior, config);
  // id and size are null in the configuration and computed, so they keep x1 and 3 from the prior
  // state, while name takes the configured b over the prior a.
  EXPECT_EQ(got.GetAttr("id"), S("x1"));
  EXPECT_EQ(got.GetAttr("name"), S("b"));
  EXPECT_EQ(got.GetAttr("size"), Value::Int(3));
  EXPECT_TRUE(got.GetAttr("note").IsNull()) << "a non-computed attribute removed from config is planned null";
  // List blocks merge by index: the first keeps its computed proto, the new one takes config.
  EXPECT_EQ(got.GetAttr("rule"), Value::List(RuleType(), {Rule(Value::Int(81), S("tcp")), Rule(Value::Int(82), NullS())}));
  // Set blocks match the config element that the prior one could have come from.
  EXPECT_EQ(got.GetAttr("tag"), Value::Set(TagType(), {Tag(S("k"), S("h1")), Tag(S("new"), NullS())}));
}

TEST(ProposedNewTest, NestedOptionalComputedFromRemovedConfigIsNull) {
  value::NestedObject obj;
  obj.nesting = value::NestingMode::kSingle;
  // host can be set by configuration alone, while port can be set by the provider alone. That
  // difference lets ProposedNew tell where a prior origin came from.
  obj.attributes = {Attr("host", Type::String(), false, true, false), Attr("port", Type::Number(), false, false, true)};
  value::Attribute a;
  a.name = "origin";
  a.nested = std::make_shared<value::NestedObject>(obj);
  a.optional = a.computed = true;
  value::Block b;
  b.attributes = {a};
  Type t = value::ImpliedType(b);
  Type ot = *t.AttributeType("origin");
  // An object that exists but whose origin is null, as when the user has removed origin from the
  // configuration; it is not a null object.
  Value null_cfg = Value::Object(t, {});
  Value from_config = Value::Object(t, {{"origin", Value::Object(ot, {{"host", S("h")}, {"port", Value::Int(1)}})}});
  Value computed_only = Value::Object(t, {{"origin", Value::Object(ot, {{"port", Value::Int(1)}})}});
  // The prior origin holds host "h", which is not computed and so must have come from an earlier
  // configuration. With the configuration gone the whole object is proposed as null, its port
  // included.
  EXPECT_TRUE(ProposedNew(b, from_config, null_cfg).GetAttr("origin").IsNull());
  // Here the prior origin has just the computed port and a null host, so the provider may have
  // chosen it by itself, and it is carried over.
  EXPECT_EQ(ProposedNew(b, computed_only, null_cfg).GetAttr("origin"), computed_only.GetAttr("origin"));
}

TEST(AssertPlanValidTest, Cases) {
  // note is absent from this prior and so null, which makes the note in the configuration below a
  // real update.
  Value prior = Obj({{"id", S("x1")}, {"name", S("a")}, {"size", Value::Int(3)}});
  Value config = Obj({{"name", S("a")}, {"note", S("n")}});
  Value planned = Obj({{"id", S("x1")}, {"name", S("a")}, {"size", Value::Int(3)}, {"note", S("n")}});
  struct Case {
    const char* name;
    Value prior, config, planned;
    std::vector<std::string> want;
  };
  // Serves in two roles: as the prior it means the object is being created, and as the planned
  // value it means the object is to be absent.
  Value null_obj = Value::Null(value::ImpliedType(Schema()));
  // A planned value passes when it equals the configured one, or when it keeps the prior one: with
  // prior "a" and configuration "A", planning "a" is accepted, but planning "c" against "b" and
  // "a" fails and names both. Where the configuration is null, a computed attribute may be planned
  // unknown, as id, size and the rule's proto are, while note may not be given a value. An unknown
  // in place of a configured "a" is an error too. The dropped note shows that messages about
  // sensitive attributes leave the values out.
  std::vector<Case> cases = {
      {"valid update", prior, config, planned, {}},
      {"computed unknown on create", null_obj, Obj({{"name", S("a")}}), Obj({{"id", UnkS()}, {"name", S("a")}, {"size", Value::Unknown(Type::Number())}}), {}},
      {"config unknown passed through", null_obj, Obj({{"name", UnkS()}}), Obj({{"name", UnkS()}}), {}},
      {"configured value dropped", prior, config, Obj({{"id", S("x1")}, {"name", S("a")}, {"size", Value::Int(3)}}),
       {".note: sensitive planned value does not match config value"}},
      {"configured value changed", null_obj, Obj({{"name", S("a")}}), Obj({{"name", S("b")}}),
       {".name: planned value cty.StringVal(\"b\") does not match config value cty.StringVal(\"a\")"}},
      {"changed with prior", prior, Obj({{"name", S("b")}}), Obj({{"id", S("x1")}, {"name", S("c")}, {"size", Value::Int(3)}}),
       {".name: planned value cty.StringVal(\"c\") does not match config value cty.StringVal(\"b\") nor prior value cty.StringVal(\"a\")"}},
      {"prior kept for equivalent config", prior, Obj({{"name", S("A")}}), prior, {}},
      {"non-computed set without config", null_obj, Obj({{"name", S("a")}}), Obj({{"name", S("a")}, {"note", S("x")}}),
       {".note: planned value for a non-computed attribute"}},
      {"unknown for configured value", null_obj, Obj({{"name", S("a")}}), Obj({{"name", UnkS()}}),
       {".name: planned value cty.UnknownVal(cty.String) does not match config value cty.StringVal(\"a\")"}},
      {"block count", null_obj, Obj({{"name", S("a")}}, {Rule(Value::Int(1), NullS())}), Obj({{"name", S("a")}}),
       {".rule: block count in plan (0) disagrees with count in config (1)"}},
      {"block attribute", null_obj, Obj({{"name", S("a")}}, {Rule(Value::Int(1), NullS())}),
       Obj({{"name", S("a")}}, {Rule(Value::Int(2), UnkS())}),
       {".rule[0].port: planned value cty.NumberIntVal(2) does not match config value cty.NumberIntVal(1)"}},
      {"absent root", null_obj, Obj({{"name", S("a")}}), null_obj, {"planned for absence but config wants existence"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Texts(AssertPlanValid(Schema(), c.prior, c.config, c.planned)), c.want) << c.name;
  }
}

TEST(AssertPlanValidTest, NullBlockListAndUnknownBlock) {
  Value config = Obj({{"name", S("a")}});
  // Obj writes a list for rule in any case, so the null and the unknown list have to be put in
  // afterwards.
  Value null_rules = config.WithAttr("rule", Value::Null(Type::List(RuleType())));
  EXPECT_THAT(Texts(AssertPlanValid(Schema(), Value::Null(config.type()), config, null_rules)),
              ElementsAre(".rule: attribute representing a list of nested blocks must be empty to indicate no blocks, not null"));
  Value unknown_rules = config.WithAttr("rule", Value::Unknown(Type::List(RuleType())));
  EXPECT_THAT(Texts(AssertPlanValid(Schema(), Value::Null(config.type()), config, unknown_rules)),
              ElementsAre(".rule: attribute representing nested block must not be unknown itself; set nested attribute "
                          "values to unknown instead"));
}

TEST(AssertObjectCompatibleTest, Cases) {
  // id and the tag's hash are the unknowns that apply may fill with any value. note is left null,
  // which is a known value, so a note that turns up after apply counts as a change.
  Value planned = Obj({{"id", UnkS()}, {"name", S("a")}, {"size", Value::Int(3)}}, {Rule(Value::Int(1), S("tcp"))},
                      {Tag(S("k"), UnkS())});
  struct Case {
    const char* name;
    Value actual;
    std::vector<std::string> want;
  };
  // The rows differ from the first, valid one in a single respect, so the one expected error can
  // be traced to it. In the last row the unknown hash would accept "h", but key "k" does not equal
  // "other", so the planned element finds no partner.
  std::vector<Case> cases = {
      {"unknowns filled", Obj({{"id", S("x")}, {"name", S("a")}, {"size", Value::Int(3)}}, {Rule(Value::Int(1), S("tcp"))}, {Tag(S("k"), S("h"))}), {}},
      {"known changed", Obj({{"id", S("x")}, {"name", S("b")}, {"size", Value::Int(3)}}, {Rule(Value::Int(1), S("tcp"))}, {Tag(S("k"), S("h"))}),
       {".name: was cty.StringVal(\"a\"), but now cty.StringVal(\"b\")"}},
      {"became null", Obj({{"id", S("x")}, {"name", S("a")}}, {Rule(Value::Int(1), S("tcp"))}, {Tag(S("k"), S("h"))}),
       {".size: was cty.NumberIntVal(3), but now null"}},
      {"sensitive masked", Obj({{"id", S("x")}, {"name", S("a")}, {"size", Value::Int(3)}, {"note", S("secret")}}, {Rule(Value::Int(1), S("tcp"))}, {Tag(S("k"), S("h"))}),
       {".note: inconsistent values for sensitive attribute"}},
      {"block count", Obj({{"id", S("x")}, {"name", S("a")}, {"size", Value::Int(3)}}, {}, {Tag(S("k"), S("h"))}),
       {".rule: block count changed from 1 to 0"}},
      {"set element", Obj({{"id", S("x")}, {"name", S("a")}, {"size", Value::Int(3)}}, {Rule(Value::Int(1), S("tcp"))}, {Tag(S("other"), S("h"))}),
       {".tag: planned set element cty.ObjectVal(map[string]cty.Value{\"hash\":cty.UnknownVal(cty.String), \"key\":cty.StringVal(\"k\")}) does not correlate with any element in actual"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Texts(AssertObjectCompatible(Schema(), planned, c.actual)), c.want) << c.name;
  }
  // An error at the root has an empty path, so its text has no leading attribute name.
  EXPECT_THAT(Texts(AssertObjectCompatible(Schema(), planned, Value::Null(planned.type()))),
              ElementsAre("Root object was present, but now absent"));
}

// Set elements with unknowns are paired through their known attributes; the outcome must be what
// checking every pair gives, also for large sets and for several partners of one key.
TEST(AssertObjectCompatibleTest, SetElementsWithUnknownsPairByTheirKnownAttributes) {
  // Keeps the rest of the object the same and known on both sides, so an error can come from the
  // tags alone.
  auto with_tags = [](std::vector<Value> tags) {
    return Obj({{"id", S("x")}, {"name", S("a")}, {"size", Value::Int(3)}}, {Rule(Value::Int(1), S("tcp"))}, std::move(tags));
  };
  std::vector<Value> planned_tags, filled, one_renamed;
  // Builds three parallel sets of a thousand tags: planned with unknown hashes, actual with the
  // hashes filled, and actual with "k-7" renamed to "other". The last keeps the element count at
  // 1000, so the failure is one of pairing and not of length.
  for (int i = 0; i < 1000; ++i) {
    const std::string key = "k-" + std::to_string(i);
    planned_tags.push_back(Tag(S(key.c_str()), UnkS()));
    filled.push_back(Tag(S(key.c_str()), S("h")));
    one_renamed.push_back(Tag(S(i == 7 ? "other" : key.c_str()), S("h")));
  }
  const Value planned = with_tags(planned_tags);
  struct Case {
    const char* name;
    Value planned;
    Value actual;
    std::vector<std::string> want;
  };
  // The printed object lists its attributes by name, hash before key, whatever the order in which
  // Tag or the schema gives them.
  const std::string k7 = "cty.ObjectVal(map[string]cty.Value{\"hash\":cty.UnknownVal(cty.String), \"key\":cty.StringVal(\"k-7\")})";
  // In the renamed set just the planned "k-7" is reported; the unmatched actual "other" gets no
  // error of its own. A planned "k" with two actual partners does find a match, so the growth from
  // 1 to 2 is what is reported. A null key is a known value and does not match "k", whereas an
  // unknown key does.
  std::vector<Case> cases = {
      {"a thousand unknowns filled", planned, with_tags(filled), {}},
      {"one key changed", planned, with_tags(one_renamed), {".tag: planned set element " + k7 + " does not correlate with any element in actual"}},
      {"two partners of one key", with_tags({Tag(S("k"), UnkS())}), with_tags({Tag(S("k"), S("h1")), Tag(S("k"), S("h2"))}),
       {".tag: block set length changed from 1 to 2"}},
      {"a null key is not any key", with_tags({Tag(NullS(), UnkS())}), with_tags({Tag(S("k"), S("h"))}),
       {".tag: planned set element cty.ObjectVal(map[string]cty.Value{\"hash\":cty.UnknownVal(cty.String), \"key\":cty.NullVal(cty.String)}) does not correlate with any element in actual"}},
      {"an unknown key pairs with any", with_tags({Tag(UnkS(), UnkS())}), with_tags({Tag(S("k"), S("h"))}), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Texts(AssertObjectCompatible(Schema(), c.planned, c.actual)), c.want) << c.name;
  }
}

TEST(AssertObjectCompatibleTest, MapBlockKeysMustNotChange) {
  value::Block site;
  site.attributes = {Attr("addr", Type::String(), true, false, false)};
  value::NestedBlock ns;
  ns.type_name = "site";
  ns.block = std::make_shared<value::Block>(site);
  ns.nesting = value::NestingMode::kMap;
  value::Block b;
  b.block_types = {ns};
  const Type t = value::ImpliedType(b);
  const Type st = value::ImpliedType(site);
  // Wraps a map of site blocks in the root object. The map key becomes the index in error paths,
  // as in .site["a"].addr.
  auto sites = [&](std::map<std::string, Value> m) { return Value::Object(t, {{"site", Value::Map(st, std::move(m))}}); };
  auto addr = [&](const char* a) { return Value::Object(st, {{"addr", S(a)}}); };
  const Value planned = sites({{"a", addr("x")}});
  struct Case {
    const char* name;
    Value actual;
    std::vector<std::string> want;
  };
  // Swapping "a" for "b" leaves the count at 1, so the keys are compared, and the vanished key is
  // reported before the new one. Adding "b" changes the count from 1 to 2, and that is the single
  // error: the new key is not named as well.
  std::vector<Case> cases = {
      {"same", sites({{"a", addr("x")}}), {}},
      {"value changed", sites({{"a", addr("y")}}),
       {".site[\"a\"].addr: was cty.StringVal(\"x\"), but now cty.StringVal(\"y\")"}},
      {"key swapped", sites({{"b", addr("x")}}),
       {".site: block key \"a\" has vanished", ".site: new block key \"b\" has appeared"}},
      {"key added", sites({{"a", addr("x")}, {"b", addr("x")}}), {".site: block count changed from 1 to 2"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Texts(AssertObjectCompatible(b, planned, c.actual)), c.want) << c.name;
  }
}

TEST(ConformanceTest, ReportsMismatchedAndMissingAttributes) {
  Type want = Type::Object({{"a", Type::String()}, {"b", Type::List(Type::Number())}, {"d", Type::Dynamic()}});
  // b is left out and therefore null, which conforms to its list type, and the dynamic d accepts a
  // number.
  EXPECT_THAT(TestConformance(Value::Object(want, {{"a", S("x")}, {"d", Value::Int(1)}}), want), IsEmpty());
  // The type of this object comes from its own members, so it can disagree with the wanted one: a
  // and the element of b have the wrong type, d is missing and c is extra.
  Value wrong = Value::ObjectOf({{"a", Value::Int(1)}, {"b", Value::List(Type::String(), {S("x")})}, {"c", S("y")}});
  // Errors inside attributes that are present come first, then the missing attribute, then the
  // unsupported one. A number where a string is wanted is an error here, not something to convert.
  EXPECT_THAT(Texts(TestConformance(wrong, want)),
              ElementsAre(".a: string required", ".b[0]: number required", "attribute \"d\" is required",
                          "unsupported attribute \"c\""));
}

TEST(UnknownPathsTest, FindsNestedUnknowns) {
  // size and note are null, and null is known, so they must not appear among the paths.
  Value v = Obj({{"id", UnkS()}, {"name", S("a")}}, {Rule(Value::Int(1), UnkS())});
  std::vector<std::string> paths;
  for (const auto& p : UnknownPaths(v)) paths.push_back(p.ToString());
  EXPECT_THAT(paths, ElementsAre(".id", ".rule[0].proto"));
  EXPECT_TRUE(UnknownAsNull(v).IsWhollyKnown());
  EXPECT_TRUE(UnknownAsNull(v).GetAttr("id").IsNull());
}

TEST(EqualsTest, UnknownDecidesOnlyWhenItMatters) {
  Type lt = Type::List(Type::String());
  EXPECT_EQ(Equals(S("a"), S("a")), Tri::kTrue);
  // The first elements, "a" and "b", already differ, so no value of the unknown could make the
  // lists equal. In the next check the first elements agree, and the answer hangs on the unknown.
  EXPECT_EQ(Equals(Value::List(Type::String(), {S("a"), UnkS()}), Value::List(Type::String(), {S("b"), S("c")})), Tri::kFalse);
  EXPECT_EQ(Equals(Value::List(Type::String(), {S("a"), UnkS()}), Value::List(Type::String(), {S("a"), S("c")})), Tri::kUnknown);
  // A null list and an empty list are different values, even though neither has elements.
  EXPECT_EQ(Equals(Value::Null(lt), Value::List(Type::String(), {})), Tri::kFalse);
  EXPECT_EQ(Equals(Value::Int(1), Value::Float(1.0)), Tri::kTrue);
}

// A float64 from the plug-in and the decimal its state's JSON text reads back as are one value,
// as cty compares them; numbers that JSON writes otherwise are not.
TEST(EqualsTest, NumbersAreEqualWhereJsonWritesThemAlike) {
  // The text must be a valid number, since the parse result is dereferenced straight away.
  const auto decimal = [](const char* text) { return Value::NumberValue(*value::Number::Parse(text)); };
  // 50.1 has no exact binary form, so the float and the decimal differ if compared digit by digit
  // in full; they are equal because both are written as 50.1.
  EXPECT_EQ(Equals(Value::Float(50.1), decimal("50.1")), Tri::kTrue);
  EXPECT_EQ(Equals(Value::Float(0.10000000149011612), decimal("0.10000000149011612")), Tri::kTrue);
  // Spelling does not count: the trailing zero of 2.50 and the sign of -0 are no difference.
  EXPECT_EQ(Equals(decimal("2.50"), Value::Float(2.5)), Tri::kTrue);
  EXPECT_EQ(Equals(decimal("-0"), Value::Int(0)), Tri::kTrue);
  // There is no tolerance: a difference of 0.00000000000001 is still a difference, because the two
  // are written differently.
  EXPECT_EQ(Equals(Value::Float(50.1), decimal("50.10000000000001")), Tri::kFalse);
  EXPECT_EQ(Equals(Value::Float(0.1), Value::Float(0.2)), Tri::kFalse);
  const Type at = Type::Object({{"latitude", Type::Number()}});
  EXPECT_EQ(Equals(Value::List(at, {Value::ObjectOf({{"latitude", Value::Float(50.1)}})}),
                   Value::List(at, {Value::ObjectOf({{"latitude", decimal("50.1")}})})),
            Tri::kTrue);
  // Sets have no index to pair elements by, so the float and the decimal must also be recognised
  // as the same element. The 50.2 case after it shows that the match is not just one of element
  // counts.
  EXPECT_EQ(Equals(Value::Set(at, {Value::ObjectOf({{"latitude", Value::Float(50.1)}})}),
                   Value::Set(at, {Value::ObjectOf({{"latitude", decimal("50.1")}})})),
            Tri::kTrue);
  EXPECT_EQ(Equals(Value::Set(at, {Value::ObjectOf({{"latitude", Value::Float(50.1)}})}),
                   Value::Set(at, {Value::ObjectOf({{"latitude", decimal("50.2")}})})),
            Tri::kFalse);
}

// Terraform hides what the schema marks: a sensitive attribute (null or not), each list or map
// element's sensitive member inside nested attributes and blocks, a set holding one whole. An
// attribute of object type has no members of its own to mark.
TEST(SensitivePathsTest, MarksFollowTheSchemaIntoNestedValues) {
  // Makes an attribute whose nested objects have a plain name and a sensitive token. The outer
  // attribute is not sensitive itself, so a path reported for it must come from the token.
  auto nested = [](std::string name, value::NestingMode mode) {
    value::Attribute token = Attr("token", Type::String(), false, false, true);
    token.sensitive = true;
    auto obj = std::make_shared<value::NestedObject>();
    obj->attributes = {Attr("name", Type::String(), false, false, true), token};
    obj->nesting = mode;
    // The type is left at its default because the shape comes from the nested object; ImpliedType
    // below works out the element type from that.
    value::Attribute a = Attr(std::move(name), Type(), false, false, true);
    a.nested = obj;
    return a;
  };
  value::Block b = Schema();  // note (sensitive) and rule list blocks
  b.attributes.push_back(nested("hosts", value::NestingMode::kList));
  b.attributes.push_back(nested("keys", value::NestingMode::kSet));
  b.attributes.push_back(nested("pools", value::NestingMode::kMap));
  b.attributes.push_back(nested("unset", value::NestingMode::kList));
  b.attributes.push_back(Attr("plain", Type::List(Type::Object({{"token", Type::String()}})), false, false, true));
  // Copies the rule block, changes the copy and points the schema at it, so the block first built
  // by Schema() is left as it was.
  auto rule = std::make_shared<value::Block>(*b.block_types[0].block);
  rule->attributes.back().sensitive = true;  // proto
  b.block_types[0].block = rule;
  // Taken after the last attribute is added, since the values below are built against this type
  // and need its members.
  const Type t = value::ImpliedType(b);
  const Type member = t.AttributeType("hosts")->Element();
  const Type rule_type = t.AttributeType("rule")->Element();
  const Value m = Value::Object(member, {{"name", S("n")}, {"token", S("secret")}});
  // note and the rule's proto are left out and so null, yet both are expected among the paths.
  // unset is null as well, but it is a list of nested objects without elements, so it gives no
  // path.
  const Value v = Value::Object(
      t, {{"hosts", Value::List(member, {m, m})},
          {"keys", Value::Set(member, {m})},
          {"pools", Value::Map(member, {{"a", m}})},
          {"plain", Value::List(t.AttributeType("plain")->Element(), {})},
          {"rule", Value::List(rule_type, {Value::Object(rule_type, {{"port", Value::Int(80)}})})}});
  // Attributes and blocks are sorted together by name, which puts note after keys although the
  // schema lists it earlier. The two equal hosts give two paths because a list tells its elements
  // apart by index, while keys appears once as a whole set.
  EXPECT_THAT(SensitivePaths(b, v), ElementsAre("hosts[0].token", "hosts[1].token", "keys", "note",
                                                "pools[\"a\"].token", "rule[0].proto"));
  // Nothing is inside a null object, but its own sensitive attributes are marked.
  EXPECT_THAT(SensitivePaths(b, Value::Null(t)), ElementsAre("note"));
}

}  // namespace
}  // namespace tivrak::tfdriver
