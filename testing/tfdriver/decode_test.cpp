/*
 * Decodes JSON bodies against small schemas built in code and compares the resulting values and
 * the problem texts. The decoding tests go through Decode, which parses the body, runs DecodeBlock
 * and flattens the diagnostics into strings. Schema serves the plain cases; SyntaxSchema, mostly
 * through DecodeNative, serves those where blocks and arguments must be told apart. References are
 * answered by a lookup lambda in the test's Scope, which stands for the other objects of a
 * configuration. The last tests take ParsePath, ParseConfig and ParseJson on their own. Schemas
 * and scopes are built anew in each test, so the order of the tests does not matter.
 */
#include "testing/tfdriver/decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/tfdriver/config.h"

namespace tivrak::tfdriver {

namespace value = tfplugin::value;
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using value::Type;
using value::Value;

// The schema Decode uses by default. "name" is its one required argument at the top, so a body
// that leaves it out gets a problem for that besides whatever the test is about; this is why
// unrelated cases still write "name": "a".
value::Block Schema() {
  value::Block rule;
  value::Attribute port;
  port.name = "port";
  port.type = Type::Number();
  port.required = true;
  rule.attributes = {port};

  value::Block b;
  // Required and optional are set as opposites, so an attribute made here has exactly one of the
  // two.
  auto attr = [](std::string n, Type t, bool req) {
    value::Attribute a;
    a.name = std::move(n);
    a.type = std::move(t);
    a.required = req;
    a.optional = !req;
    return a;
  };
  b.attributes = {attr("name", Type::String(), true), attr("count", Type::Number(), false),
                  attr("tags", Type::Map(Type::String()), false), attr("on", Type::Bool(), false),
                  attr("any", Type::Dynamic(), false)};
  value::NestedBlock nb;
  nb.type_name = "rule";
  // The nested block is copied into shared storage, so the schema can be returned and copied by
  // value after the local `rule` is gone.
  nb.block = std::make_shared<value::Block>(rule);
  nb.nesting = value::NestingMode::kList;
  // Two is the limit the "Too many rule blocks" case exceeds with three; raising it means changing
  // that case's body and message together.
  nb.max_items = 2;
  b.block_types = {nb};
  return b;
}

// The outcome of one decode: the value, and the diagnostics as text in the order they were added.
// Both are kept because a body with problems still yields a value.
struct Decoded {
  Value v;
  std::vector<std::string> problems;
};

// Parses `json` and decodes it with a fresh list of diagnostics, so problems of one call never
// show in another. The default schema is a temporary that lives until the full expression with the
// call ends, which covers the whole decode.
Decoded Decode(std::string_view json, Scope scope = {}, const value::Block& schema = Schema()) {
  auto j = ParseJson(json);
  EXPECT_TRUE(j.ok()) << json;
  value::Diagnostics diags;
  Decoded d;
  d.v = DecodeBlock(*j, schema, scope, diags);
  for (const auto& diag : diags) {
    // The form the expected strings must match: summary, colon, detail, then " @" and the path if
    // the diagnostic has one. A missing name thus ends in "@name", a missing port of the first
    // rule in "@rule[0].port".
    d.problems.push_back(diag.summary + ": " + diag.detail + (diag.attribute ? " @" + diag.attribute->ToString() : ""));
  }
  return d;
}

TEST(DecodeBlockTest, ConvertsValuesAndBlocks) {
  // Literals are written in types other than the schema's on purpose: the number 12 for a string,
  // "0.1" for a number, 1 for a string element of a map, "true" for a bool. "rule" is a bare
  // object rather than an array, which counts as one block.
  auto d = Decode(R"({"name": 12, "count": "0.1", "tags": {"a": 1}, "on": "true", "any": [1, "x"],
                      "rule": {"port": 80}})");
  ASSERT_THAT(d.problems, IsEmpty());
  EXPECT_EQ(d.v.GetAttr("name"), Value::String("12"));
  // Compared as decimal text, since 0.1 has no exact binary form and a detour through a double
  // could show up in the digits.
  EXPECT_EQ(d.v.GetAttr("count").AsNumber().ToString(), "0.1");
  EXPECT_EQ(d.v.GetAttr("tags"), Value::Map(Type::String(), {{"a", Value::String("1")}}));
  EXPECT_EQ(d.v.GetAttr("on"), Value::Bool(true));
  // A dynamic attribute gives no type to convert to, so the elements keep their own: a number and
  // a string make a tuple, not a list of strings.
  EXPECT_EQ(d.v.GetAttr("any"), Value::Tuple({Value::Int(1), Value::String("x")}));
  EXPECT_EQ(d.v.GetAttr("rule").Length(), 1u);
  EXPECT_EQ(d.v.GetAttr("rule").Index(0).GetAttr("port"), Value::Int(80));
}

TEST(DecodeBlockTest, ReportsTerraformsDecodeErrors) {
  struct Case {
    const char* json;
    std::vector<std::string> want;
  };
  // The whole list of problems is compared, so these bodies hold one fault apiece and the row
  // fails if a second diagnostic appears. Three rules against a limit of two give a single problem
  // at "rule" itself, not one at rule[2]; a missing port is placed inside its block, at
  // rule[0].port.
  std::vector<Case> cases = {
      {R"({})", {"Missing required argument: The argument \"name\" is required, but no definition was found. @name"}},
      {R"({"name": "a", "colour": 1})", {"Extraneous JSON object property: No argument or block type is named \"colour\". @colour"}},
      {R"({"name": "a", "count": "many"})", {"Incorrect attribute value type: Inappropriate value for attribute \"count\": a number is required. @count"}},
      {R"({"name": "a", "tags": ["x"]})", {"Incorrect attribute value type: Inappropriate value for attribute \"tags\": map of string required. @tags"}},
      {R"({"name": "a", "rule": [{"port": 1}, {"port": 2}, {"port": 3}]})",
       {"Too many rule blocks: No more than 2 \"rule\" blocks are allowed @rule"}},
      {R"({"name": "a", "rule": [{}]})",
       {"Missing required argument: The argument \"port\" is required, but no definition was found. @rule[0].port"}},
      {R"({"name": "${var.x}"})",
       {"Invalid expression: the test driver understands only references in templates, not \"var.x\" @name"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.json).problems, c.want) << c.json;
}

// Terraform refuses a required argument left out, but passes `null` written for one on as written
// (at the top, in a block, in a nested attribute's object): the plug-in is the one to refuse it.
TEST(DecodeBlockTest, ARequiredArgumentWrittenNullIsPassedOn) {
  // Adds to the plain schema an optional "access" with a required member "group", so that the null
  // rule can be tried in a nested attribute's object too.
  value::Block schema = Schema();
  value::Attribute access;
  access.name = "access";
  access.optional = true;
  value::Attribute group;
  group.name = "group";
  group.type = Type::String();
  group.required = true;
  auto nested = std::make_shared<value::NestedObject>();
  nested->attributes = {group};
  nested->nesting = value::NestingMode::kSingle;
  access.nested = nested;
  // The attribute goes in last, once it is complete: push_back copies it, and later changes to
  // `access` would not reach the schema.
  schema.attributes.push_back(access);
  struct Case {
    const char* json;
    std::vector<std::string> want;
  };
  // The first three rows write null and expect no problem. The last leaves "group" out, and since
  // "access" is an attribute and not a block, the error is one of type conversion rather than
  // "Missing required argument", though its path still reaches access.group.
  const std::vector<Case> cases = {
      {R"({"name": null})", {}},
      {R"({"name": "a", "rule": [{"port": null}]})", {}},
      {R"({"name": "a", "access": {"group": null}})", {}},
      {R"({"name": "a", "access": {}})",
       {"Incorrect attribute value type: Inappropriate value for attribute \"access\": attribute \"group\" is "
        "required. @access.group"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.json, {}, schema).problems, c.want) << c.json;
  // No problem alone would not prove that the null went through, so the value is checked as well.
  EXPECT_TRUE(Decode(R"({"name": null})", {}, schema).v.GetAttr("name").IsNull());
}

TEST(DecodeBlockTest, UnknownMarkerAndReferences) {
  Type other = Type::Object({{"id", Type::String()}, {"ports", Type::List(Type::Number())}});
  Scope plan;
  // Stands for two declared objects: "tivrak_x.a", whose id is not known yet, and "tivrak_x.b",
  // with known values. Other addresses give nullopt, which the decoder must report as undeclared.
  // `other` is captured by reference and has to outlive the scope and its copies.
  plan.lookup = [&](std::string_view address) -> std::optional<Value> {
    if (address == "tivrak_x.a") return Value::Object(other, {{"id", Value::Unknown(Type::String())}});
    if (address == "tivrak_x.b") {
      return Value::Object(other, {{"id", Value::String("b1")}, {"ports", Value::List(Type::Number(), {Value::Int(8)})}});
    }
    return std::nullopt;
  };
  // Covers the marker, a bare reference and templates in one body. A bare reference keeps its
  // type, so ports[0] arrives as the number 8. "id-${...}" joins text and value to "id-b1", and
  // "$${" is the escape for a literal "${".
  auto d = Decode(R"({"name": {"$unknown": "later"}, "count": "${tivrak_x.b.ports[0]}",
                      "tags": {"a": "id-${tivrak_x.b.id}", "b": "${tivrak_x.a.id}-x", "c": "$${literal}"}})",
                  plan);
  ASSERT_THAT(d.problems, IsEmpty());
  EXPECT_FALSE(d.v.GetAttr("name").IsKnown());
  // The marker itself names no type; the unknown takes the attribute's.
  EXPECT_EQ(d.v.GetAttr("name").type(), Type::String());
  EXPECT_EQ(d.v.GetAttr("count"), Value::Int(8));
  auto tags = d.v.GetAttr("tags");
  EXPECT_EQ(*tags.MapElement("a"), Value::String("id-b1"));
  // One unknown part makes the whole string unknown, but not the map around it: the elements "a"
  // and "c" can still be read.
  EXPECT_FALSE(tags.MapElement("b")->IsKnown());
  EXPECT_EQ(*tags.MapElement("c"), Value::String("${literal}"));

  // Same objects, other phase: with markers_known set, {"$unknown": "later"} gives the text
  // "later" instead of an unknown.
  Scope apply = plan;
  apply.markers_known = true;
  EXPECT_EQ(Decode(R"({"name": {"$unknown": "later"}})", apply).v.GetAttr("name"), Value::String("later"));

  EXPECT_THAT(Decode(R"({"name": "${tivrak_x.zz.id}"})", plan).problems,
              ElementsAre("Reference to undeclared resource: A managed resource or data source \"tivrak_x.zz\" has not been "
                          "declared. @name"));
  // Needs neither schema nor scope. The walk goes through arrays and nested objects, drops the
  // attribute part of a reference and keeps the "data." prefix; the set sorts the addresses, hence
  // "data.tivrak_y.b" first although it comes second in the body.
  std::set<std::string> refs;
  CollectReferences(*ParseJson(R"({"a": ["${tivrak_x.a.id}", {"b": "${data.tivrak_y.b.v}"}]})"), refs);
  EXPECT_THAT(refs, ElementsAre("data.tivrak_y.b", "tivrak_x.a"));
}

// A reference that reads an attribute or element of a null value is Terraform's error; one of an
// unknown value is unknown.
TEST(DecodeBlockTest, ReadingIntoANullValueIsRefused) {
  // One member of each kind a path can step into: an object by attribute, a list by number, a map
  // by key.
  Type gen = Type::Object({{"id", Type::Number()}});
  Type other = Type::Object({{"gen", gen}, {"ports", Type::List(Type::Number())}, {"tags", Type::Map(Type::Number())}});
  Scope scope;
  // Any address but "tivrak_x.null" gets the object with unknown members, so a failing row can't
  // be due to an undeclared reference. The object itself is known in both cases; it is its members
  // that are null or unknown.
  scope.lookup = [&](std::string_view address) -> std::optional<Value> {
    if (address == "tivrak_x.null") {
      return Value::Object(other, {{"gen", Value::Null(gen)}, {"ports", Value::Null(Type::List(Type::Number()))},
                                   {"tags", Value::Null(Type::Map(Type::Number()))}});
    }
    return Value::Object(other, {{"gen", Value::Unknown(gen)}, {"ports", Value::Unknown(Type::List(Type::Number()))},
                                 {"tags", Value::Unknown(Type::Map(Type::Number()))}});
  };
  // The message follows the step that meets the null: ".id" asks for an attribute, while [0] and
  // ["k"] both ask for an index.
  const std::string attribute = "Attempt to get attribute from null value: This value is null, so it does not have any attributes. @count";
  const std::string index = "Attempt to index null value: This value is null, so it does not have any indices. @count";
  // `ref` is spliced into a JSON string, so quotes in it need a backslash for JSON on top of the
  // C++ escaping: the map key reaches the decoder as tags["k"].
  const struct {
    const char* ref;
    std::vector<std::string> want;
  } cases[] = {
      {"tivrak_x.null.gen.id", {attribute}},
      {"tivrak_x.null.ports[0]", {index}},
      {"tivrak_x.null.tags[\\\"k\\\"]", {index}},
      {"tivrak_x.unknown.gen.id", {}},
      {"tivrak_x.unknown.ports[0]", {}},
  };
  for (const auto& c : cases) {
    const Decoded d = Decode(std::string(R"({"name": "a", "count": "${)") + c.ref + R"(}"})", scope);
    EXPECT_EQ(d.problems, c.want) << c.ref;
    // An unknown must pass through without a problem and still be unknown at the end; an empty
    // problem list would also fit a wrongly decoded null.
    if (c.want.empty()) {
      EXPECT_FALSE(d.v.GetAttr("count").IsKnown()) << c.ref;
    }
  }
  // The null itself may be read.
  EXPECT_THAT(Decode(R"({"name": "a", "any": "${tivrak_x.null.gen}"})", scope).problems, IsEmpty());
}

// A call is evaluated once its arguments are known, on the values references give, and its result
// converted to the attribute's type; a call on an unknown is unknown.
TEST(DecodeBlockTest, FunctionCallsOnReferences) {
  Type other = Type::Object({{"id", Type::String()}, {"n", Type::Number()}});
  Scope scope;
  // "tivrak_x.a" has the same attributes as "tivrak_x.b", but unknown, so a row can turn from a
  // result to "(unknown)" by changing the address alone.
  scope.lookup = [&](std::string_view address) -> std::optional<Value> {
    if (address == "tivrak_x.a") return Value::Object(other, {{"id", Value::Unknown(Type::String())}, {"n", Value::Unknown(Type::Number())}});
    if (address == "tivrak_x.b") return Value::Object(other, {{"id", Value::String("cpc_42")}, {"n", Value::Int(7)}});
    return std::nullopt;
  };
  // `call` is the array under "$call": the function's name, then its arguments, which may be calls
  // themselves. In the nested row trimprefix turns "cpc_42" into "42", tonumber makes it 42, and
  // tostring gives "42" again; a prefix that does not match, "grp_", leaves the text as it is.
  // jsonencode sorts keys, so "a" precedes "z". An unknown deep inside an argument makes the whole
  // result unknown, even beside a known "b".
  struct Row {
    std::string call;  // the value of "name", a string
    std::string want;  // its text, "(unknown)", or the problem
  } rows[] = {
      {R"(["jsonencode", {"z": "${tivrak_x.b.n}", "a": ["${tivrak_x.b.id}", true, null]}])", R"({"a":["cpc_42",true,null],"z":7})"},
      {R"(["jsonencode", "${tivrak_x.b.n}"])", "7"},
      {R"(["tostring", {"$call": ["tonumber", {"$call": ["trimprefix", "${tivrak_x.b.id}", "cpc_"]}]}])", "42"},
      {R"(["trimprefix", "${tivrak_x.b.id}", "grp_"])", "cpc_42"},
      {R"(["jsonencode", {"a": "${tivrak_x.a.id}", "b": 1}])", "(unknown)"},
      {R"(["tonumber", "${tivrak_x.a.n}"])", "(unknown)"},
      {R"(["tonumber", "${tivrak_x.b.id}"])",
       "Invalid function argument: Invalid value for \"v\" parameter: cannot convert \"cpc_42\" to number; given string "
       "must be a decimal representation of a number. @name"},
      {R"(["trimprefix", "x"])", "Invalid function argument: Function \"trimprefix\" expects 2 argument(s), not 1. @name"},
      {R"(["file", "x"])", "Call to unknown function: There is no function named \"file\". @name"},
  };
  for (const Row& r : rows) {
    auto d = Decode(R"({"name": {"$call": )" + r.call + "}}", scope);
    const Value v = d.v.GetAttr("name");
    // The order of the tests matters: a refused call leaves a null for "name", and an unknown has
    // no text, so AsString is reached only when neither applies.
    const std::string got = !d.problems.empty() ? d.problems[0] : !v.IsKnown() ? "(unknown)" : v.AsString();
    EXPECT_EQ(got, r.want) << r.call;
  }
  // A call whose result does not convert to the attribute's type is a type mismatch there.
  EXPECT_THAT(Decode(R"({"name": "n", "on": {"$call": ["tostring", "${tivrak_x.b.id}"]}})", scope).problems,
              ElementsAre("Incorrect attribute value type: Inappropriate value for attribute \"on\": a bool is required. @on"));
  // References in a call's arguments count as well; the function name is a plain string without
  // "${" and adds nothing.
  std::set<std::string> refs;
  CollectReferences(*ParseJson(R"({"v": {"$call": ["tonumber", "${tivrak_x.b.id}"]}})"), refs);
  EXPECT_THAT(refs, ElementsAre("tivrak_x.b"));
}

// Arguments, blocks, and attributes of list or set of objects, at the top and inside both.
value::Block SyntaxSchema() {
  // All attributes here are optional, so a case can set just the one it is about and the rest come
  // out null.
  auto attr = [](std::string n, Type t) {
    value::Attribute a;
    a.name = std::move(n);
    a.type = std::move(t);
    a.optional = true;
    return a;
  };
  auto blocks = [](std::string n, value::NestingMode m, value::Block inner) {
    value::NestedBlock nb;
    nb.type_name = std::move(n);
    nb.nesting = m;
    nb.block = std::make_shared<value::Block>(std::move(inner));
    return nb;
  };
  Type strings = Type::List(Type::String());
  Type limit = Type::Object({{"max", Type::Number()}, {"unit", Type::String()}});
  // "limits" is a list of objects within a list of objects, which lets the tests write blocks
  // inside the blocks of an attribute. "waf" and "rate" are lists of strings, for which blocks
  // must be refused.
  Type exception = Type::Object({{"waf", strings}, {"rate", strings}, {"limits", Type::List(limit)}});

  value::Block timeouts;
  timeouts.attributes = {attr("create", Type::String())};
  value::Block match;
  match.attributes = {attr("path", Type::String())};
  value::Block rule;
  rule.attributes = {attr("port", Type::Number()),
                     attr("ranges", Type::List(Type::Object({{"from", Type::Number()}, {"to", Type::Number()}})))};
  rule.block_types = {blocks("match", value::NestingMode::kSingle, match)};
  value::Block label;
  label.attributes = {attr("value", Type::String())};

  value::Attribute hosts;  // a nested attribute, which only the argument form sets
  hosts.name = "hosts";
  hosts.optional = true;
  // The shape of "hosts" lies in `nested` and not in its type, which is what sets it apart from
  // "exceptions" and "origins" for the decoder.
  auto obj = std::make_shared<value::NestedObject>();
  obj->attributes = {attr("host", Type::String())};
  obj->nesting = value::NestingMode::kList;
  hosts.nested = obj;

  value::Block b;
  // Keep "exceptions" third: ObjectsDropMembersTheirTypeLacks reads its type as attributes[2].
  b.attributes = {attr("name", Type::String()), attr("tags", Type::Map(Type::String())),
                  attr("exceptions", Type::List(exception)),
                  attr("origins", Type::Set(Type::Object({{"host", Type::String()}}))), hosts};
  // Three nesting modes with three shapes of value: a single block is the object itself, a list is
  // indexed by number, and a map needs a key for its blocks, whose lack is one of the refused
  // cases.
  b.block_types = {blocks("timeouts", value::NestingMode::kSingle, timeouts),
                   blocks("rule", value::NestingMode::kList, rule), blocks("labels", value::NestingMode::kMap, label)};
  return b;
}

// Decodes against SyntaxSchema with the native syntax on. Blocks are then written as {"$blocks":
// [...]}, which is how a JSON body tells them from an argument holding an object or a list.
Decoded DecodeNative(std::string_view json) {
  Scope native;
  native.native_syntax = true;
  return Decode(json, native, SyntaxSchema());
}

// A nested attribute, or one element of it, may be a reference to another object's: it takes the
// value as the literal form would give it.
TEST(DecodeBlockTest, NestedAttributesTakeAReferenceWhole) {
  const value::Block schema = SyntaxSchema();
  // Serves twice: as the value the lookup hands out for tivrak_x.o and as the result expected from
  // the references.
  const Value literal = Decode(R"({"hosts": [{"host": "a"}, {"host": "b"}]})", {}, schema).v.GetAttr("hosts");
  Scope scope;
  scope.lookup = [&](std::string_view address) -> std::optional<Value> {
    if (address == "tivrak_x.o") return Value::ObjectOf({{"hosts", literal}});
    return std::nullopt;
  };
  auto whole = Decode(R"({"hosts": "${tivrak_x.o.hosts}"})", scope, schema);
  ASSERT_THAT(whole.problems, IsEmpty());
  EXPECT_EQ(whole.v.GetAttr("hosts"), literal);
  // A reference for the first element and a literal for the second must build the same list as two
  // literals.
  auto element = Decode(R"({"hosts": ["${tivrak_x.o.hosts[0]}", {"host": "b"}]})", scope, schema);
  ASSERT_THAT(element.problems, IsEmpty());
  EXPECT_EQ(element.v.GetAttr("hosts"), literal);
  // hosts[0].host is the string "a", which is no list of objects. Only the summary is matched, so
  // the wording of the detail may change freely.
  EXPECT_THAT(Decode(R"({"hosts": "${tivrak_x.o.hosts[0].host}"})", scope, schema).problems,
              ElementsAre(::testing::HasSubstr("Incorrect attribute value type")));
}

TEST(NativeSyntaxTest, BlocksSetAListOrSetOfObjectsAttributeWithWhatTheyLeaveOutNull) {
  // Blocks in all the places the schema takes them: for attributes of list and set of objects, for
  // real block types, and inside both. The blocks leave members out on purpose.
  auto d = DecodeNative(R"({
    "exceptions": {"$blocks": [{"waf": ["alert"]}, {"rate": ["deny"], "limits": {"$blocks": [{"max": 5}]}}]},
    "origins": {"$blocks": [{"host": "a.example.com"}, {"host": "b.example.com"}]},
    "timeouts": {"$blocks": [{"create": "1h"}]},
    "rule": {"$blocks": [{"port": 80, "ranges": {"$blocks": [{"from": 1}]}, "match": {"$blocks": [{"path": "/"}]}}]}})");
  ASSERT_THAT(d.problems, IsEmpty());
  Value ex = d.v.GetAttr("exceptions");
  ASSERT_EQ(ex.Length(), 2u);
  EXPECT_EQ(ex.Index(0).GetAttr("waf"), Value::List(Type::String(), {Value::String("alert")}));
  EXPECT_TRUE(ex.Index(0).GetAttr("rate").IsNull());
  // Null and not an empty list, because "limits" is an attribute even when blocks set it; it is
  // collections of real blocks that are empty when none is written.
  EXPECT_TRUE(ex.Index(0).GetAttr("limits").IsNull());
  EXPECT_EQ(ex.Index(1).GetAttr("limits").Index(0).GetAttr("max"), Value::Int(5));
  EXPECT_TRUE(ex.Index(1).GetAttr("limits").Index(0).GetAttr("unit").IsNull());
  EXPECT_EQ(d.v.GetAttr("origins").type().kind(), value::TypeKind::kSet);
  EXPECT_EQ(d.v.GetAttr("origins").Length(), 2u);
  // "timeouts" has single nesting, so its one block is read directly, without an Index step.
  EXPECT_EQ(d.v.GetAttr("timeouts").GetAttr("create"), Value::String("1h"));
  Value rule = d.v.GetAttr("rule").Index(0);
  EXPECT_EQ(rule.GetAttr("ranges").Index(0).GetAttr("from"), Value::Int(1));
  EXPECT_TRUE(rule.GetAttr("ranges").Index(0).GetAttr("to").IsNull());
  EXPECT_EQ(rule.GetAttr("match").GetAttr("path"), Value::String("/"));
  // The value is the one the argument form writes out in full.
  auto written = DecodeNative(R"({"exceptions": [{"waf": ["alert"], "rate": null, "limits": null},
                                                 {"waf": null, "rate": ["deny"], "limits": [{"max": 5, "unit": null}]}]})");
  ASSERT_THAT(written.problems, IsEmpty());
  EXPECT_EQ(written.v.GetAttr("exceptions"), ex);
}

TEST(NativeSyntaxTest, RefusesAnArgumentForABlockAndABlockForAnAttribute) {
  struct Case {
    const char* json;
    std::vector<std::string> want;
  };
  // Paths run into the blocks, as in @rule[0].match. The argument form of "exceptions" stops at
  // the element, @exceptions[0], and names the attribute in the text; "rate" is missing there too,
  // but a conversion reports one problem, here "limits". In {"name": "a", "nam": "b"} no
  // suggestion follows, as "name" is taken.
  std::vector<Case> cases = {
      {R"({"timeouts": {"create": "1h"}})",
       {"Unsupported argument: An argument named \"timeouts\" is not expected here. Did you mean to define a block of type "
        "\"timeouts\"? @timeouts"}},
      {R"({"tags": {"$blocks": [{"team": "edge"}]}})",
       {"Unsupported block type: Blocks of type \"tags\" are not expected here. Did you mean to define argument \"tags\"? "
        "If so, use the equals sign to assign it a value. @tags"}},
      // A nested attribute is no attribute of list of objects.
      {R"({"hosts": {"$blocks": [{"host": "a"}]}})",
       {"Unsupported block type: Blocks of type \"hosts\" are not expected here. Did you mean to define argument "
        "\"hosts\"? If so, use the equals sign to assign it a value. @hosts"}},
      // Inside a block, and inside the blocks of an attribute.
      {R"({"rule": {"$blocks": [{"match": {"path": "/"}}]}})",
       {"Unsupported argument: An argument named \"match\" is not expected here. Did you mean to define a block of type "
        "\"match\"? @rule[0].match"}},
      {R"({"exceptions": {"$blocks": [{"waf": {"$blocks": [{}]}}]}})",
       {"Unsupported block type: Blocks of type \"waf\" are not expected here. Did you mean to define argument \"waf\"? "
        "If so, use the equals sign to assign it a value. @exceptions[0].waf"}},
      {R"({"exceptions": {"$blocks": [{"wafs": ["alert"]}]}})",
       {"Unsupported argument: An argument named \"wafs\" is not expected here. Did you mean \"waf\"? @exceptions[0].wafs"}},
      // The argument form of such an attribute converts as any value: every attribute is needed.
      {R"({"exceptions": [{"waf": ["alert"]}]})",
       {"Incorrect attribute value type: Inappropriate value for attribute \"exceptions\": attribute \"limits\" is "
        "required. @exceptions[0]"}},
      // Misspelt names get the nearest name not yet set; a block's, a block type.
      {R"({"nmae": "a"})",
       {"Unsupported argument: An argument named \"nmae\" is not expected here. Did you mean \"name\"? @nmae"}},
      {R"({"name": "a", "nam": "b"})", {"Unsupported argument: An argument named \"nam\" is not expected here. @nam"}},
      {R"({"rules": {"$blocks": [{}]}})",
       {"Unsupported block type: Blocks of type \"rules\" are not expected here. Did you mean \"rule\"? @rules"}},
      {R"({"labels": {"$blocks": [{"value": "x"}]}})",
       {"Missing key for labels: All labels blocks must have 1 labels (key). @labels"}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeNative(c.json).problems, c.want) << c.json;
}

TEST(NativeSyntaxTest, JsonSyntaxLeavesTheChoiceToTheSchema) {
  // The timeouts body here is the very one the native syntax refuses. With it off, the schema
  // decides that a plain object under "timeouts" or "match" is a block.
  auto d = Decode(R"({"timeouts": {"create": "1h"}, "rule": [{"port": 1, "match": {"path": "/"}}],
                      "exceptions": [{"waf": ["alert"], "rate": null, "limits": null}]})",
                  {}, SyntaxSchema());
  ASSERT_THAT(d.problems, IsEmpty());
  EXPECT_EQ(d.v.GetAttr("timeouts").GetAttr("create"), Value::String("1h"));
  EXPECT_EQ(d.v.GetAttr("rule").Index(0).GetAttr("match").GetAttr("path"), Value::String("/"));
  EXPECT_EQ(d.v.GetAttr("exceptions").Length(), 1u);
}

// Terraform's conversion drops the members an object type lacks: in nested attributes and in
// attributes of object type, in either syntax.
TEST(DecodeBlockTest, ObjectsDropMembersTheirTypeLacks) {
  // Has one surplus member per place: "port" in a nested attribute, "colour" in a set's object,
  // "per" two levels down and "note" beside it. Everything is in argument form and the nulls are
  // written out, so the body is valid in both syntaxes and the surplus is all that is tried.
  const char* body = R"({"hosts": [{"host": "a", "port": 1}], "origins": [{"host": "b", "colour": "red"}],
                         "exceptions": [{"waf": ["alert"], "rate": null, "limits": [{"max": 5, "unit": null, "per": 1}],
                                         "note": "x"}]})";
  for (bool native : {false, true}) {
    SCOPED_TRACE(native ? "native syntax" : "JSON syntax");
    Scope scope;
    scope.native_syntax = native;
    auto d = Decode(body, scope, SyntaxSchema());
    ASSERT_THAT(d.problems, IsEmpty());
    Value host = d.v.GetAttr("hosts").Index(0);
    // The type is compared, not just the member read: a "port" left in the object would make the
    // types differ.
    EXPECT_EQ(host.type(), Type::Object({{"host", Type::String()}}));
    EXPECT_EQ(host.GetAttr("host"), Value::String("a"));
    EXPECT_EQ(d.v.GetAttr("origins").Elements()[0].type(), Type::Object({{"host", Type::String()}}));
    Value ex = d.v.GetAttr("exceptions").Index(0);
    EXPECT_EQ(ex.GetAttr("limits").Index(0).GetAttr("max"), Value::Int(5));
    // Covers both levels at once, for the element type includes that of "limits": neither "note"
    // nor "per" may remain.
    EXPECT_EQ(ex.type(), SyntaxSchema().attributes[2].type.Element());
  }
}

TEST(ParsePathTest, TerraformTraversals) {
  // The dot in the quoted key is part of the key and separates nothing, so the path has four
  // steps: rule, 1, tags, "a.b".
  auto p = ParsePath(R"(rule[1].tags["a.b"])");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(*p, value::AttributePath().Attr("rule").Index(1).Attr("tags").Key("a.b"));
  // A bracket takes a number or a quoted key, so a bare word is refused, and so is the empty step
  // between two dots.
  EXPECT_FALSE(ParsePath("rule[x]").ok());
  EXPECT_FALSE(ParsePath("a..b").ok());
}

TEST(ParseConfigTest, BlocksAndMetaArguments) {
  auto cfg = ParseConfig(R"({
    "terraform": {"required_providers": {}},
    "provider": {"tivrak": [{"edgerc": "x"}, {"alias": "b", "edgerc": "y"}]},
    "resource": {"tivrak_thing": {"one": {"name": "a", "provider": "tivrak.b",
                  "lifecycle": {"create_before_destroy": true, "ignore_changes": ["tags"]},
                  "depends_on": ["data.tivrak_info.i"]}}},
    "data": {"tivrak_info": {"i": {}}},
    "action": {"tivrak_go": {"now": {"config": {"x": 1}}}},
    "import": [{"to": "tivrak_thing.one", "id": "abc"}]
  })", "tivrak");
  ASSERT_TRUE(cfg.ok()) << cfg.error();
  ASSERT_EQ(cfg->providers.size(), 2u);
  EXPECT_EQ(cfg->providers[1].alias, "b");
  // The alias has moved to its own field and is gone from the body, which leaves the provider's
  // own arguments.
  EXPECT_EQ(cfg->providers[1].body.Dump(), R"({"edgerc":"y"})");
  const ResourceBlock* r = cfg->Resource("tivrak_thing.one");
  ASSERT_NE(r, nullptr);
  // "tivrak.b" is split: the provider's name goes and the alias stays.
  EXPECT_EQ(r->provider_alias, "b");
  EXPECT_TRUE(r->create_before_destroy);
  EXPECT_THAT(r->ignore_changes, ElementsAre("tags"));
  EXPECT_THAT(r->depends_on, ElementsAre("data.tivrak_info.i"));
  // "provider", "lifecycle" and "depends_on" are taken out of the body. Left in, they would meet a
  // schema that has no such arguments when the body is decoded.
  EXPECT_EQ(r->body.Dump(), R"({"name":"a"})");
  // Data sources are found by the same call as resources, told apart by the "data." prefix;
  // actions have a call of their own and keep "action." in the address.
  EXPECT_NE(cfg->Resource("data.tivrak_info.i"), nullptr);
  ASSERT_NE(cfg->Action("action.tivrak_go.now"), nullptr);
  EXPECT_EQ(cfg->Action("action.tivrak_go.now")->config.Dump(), R"({"x":1})");
  ASSERT_EQ(cfg->imports.size(), 1u);
  EXPECT_FALSE(cfg->native_syntax);
  auto native = ParseConfig(R"({"$native_syntax": true, "resource": {}})", "tivrak");
  ASSERT_TRUE(native.ok()) << native.error();
  EXPECT_TRUE(native->native_syntax);

  // In turn: a provider other than the one given, a top-level section not supported, the "count"
  // meta-argument, an alias no provider block declares, an import into a resource that is absent,
  // a document that is no object, and a syntax flag that is no boolean.
  for (const char* bad : {R"({"provider": {"other": {}}})", R"({"variable": {}})",
                          R"({"resource": {"tivrak_x": {"a": {"count": 2}}}})",
                          R"({"resource": {"tivrak_x": {"a": {"provider": "tivrak.nope"}}}})",
                          R"({"import": [{"to": "tivrak_x.missing", "id": "1"}]})", R"([1])",
                          R"({"$native_syntax": "yes"})"}) {
    EXPECT_FALSE(ParseConfig(bad, "tivrak").ok()) << bad;
  }
}

TEST(JsonTest, KeepsNumberLiteralsExactly) {
  // 18446744073709551616 is 2^64, one more than a 64-bit unsigned integer holds, and 2.5e-3 would
  // read 0.0025 if numbers were parsed and printed anew. Dump must give both back as written.
  auto j = ParseJson(R"({"a": 0.1, "b": 18446744073709551616, "c": -5, "d": 2.5e-3})");
  ASSERT_TRUE(j.ok());
  EXPECT_EQ(j->Dump(), R"({"a":0.1,"b":18446744073709551616,"c":-5,"d":2.5e-3})");
  // A repeated key is an error rather than the last one winning, so a test body can't lose an
  // argument unnoticed.
  EXPECT_FALSE(ParseJson(R"({"a": 1, "a": 2})").ok());
  EXPECT_FALSE(ParseJson("{").ok());
}

}  // namespace
}  // namespace tivrak::tfdriver
