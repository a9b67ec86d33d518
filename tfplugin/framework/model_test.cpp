/*
 * Exercises the conversion between C++ records and schema-typed values, the reading and writing of
 * single attributes in a state, and the planning of a very deep schema. Most tests take an object
 * type from a Schema or build one by hand, run ValueFrom (record to value) or ValueAs (value to
 * record), and then look at both the result and the diagnostics. Records list their members
 * through TIVRAK_MODEL, and the conversions pair those names with the attribute names of the
 * object type. The last test checks that references taken from temporary collections and strings
 * outlive the statement that made them.
 */
#include "tfplugin/framework/model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tfplugin/framework/snapshot.h"
#include "tfplugin/framework/test_util.h"

namespace tivrak::tfplugin::framework {
namespace {

using testing::Str;
using value::Value;
using ::testing::IsEmpty;

// The members are wrappers that can themselves be null or unknown, so an object with a null port
// converts without a diagnostic. The record as a whole has no such state; Nested<ServerModel> adds
// it.
struct ServerModel {
  String host;
  Int64 port;
  TIVRAK_MODEL(ServerModel, host, port)
};

// Holds one member for each shape of attribute the conversion has to handle. The names must stay
// equal to those in AppSchema(), because a member without an attribute, or an attribute without a
// member, is reported as an error.
struct AppModel {
  String name;
  Bool enabled;
  Float64 ratio;
  Set agents;
  std::vector<ServerModel> servers;          // set-nested
  std::map<std::string, ServerModel> pools;  // map-nested
  Nested<ServerModel> primary;               // single-nested, may be null
  Object settings;                           // kept generic
  TIVRAK_MODEL(AppModel, name, enabled, ratio, agents, servers, pools, primary, settings)
};

// One attribute list serves servers, pools and primary, which is why ServerModel fits all three
// nestings.
Schema AppSchema() {
  std::vector<Attribute> server = {StringAttribute("host").Optional(), Int64Attribute("port").Optional()};
  return Schema{.attributes = {StringAttribute("name").Required(), BoolAttribute("enabled").Optional(),
                               Float64Attribute("ratio").Optional(),
                               SetAttribute("agents", value::Type::String()).Optional(),
                               SetNestedAttribute("servers", server).Optional(),
                               MapNestedAttribute("pools", server).Optional(),
                               SingleNestedAttribute("primary", server).Optional(),
                               ObjectAttribute("settings", {{"k", value::Type::String()}}).Computed()}};
}

// Null, unknown and known survive per field, at every depth.
TEST(ModelTest, RoundTripKeepsNullUnknownAndNesting) {
  Schema s = AppSchema();
  AppModel m;
  m.name = String::Known("app");
  m.enabled = Bool::Unknown();
  m.ratio = Float64::Known(0.5);
  m.agents = Set::Known(value::Type::String(), {Str("a1")});
  // Each server lacks a different thing, a null port in the first and an unknown host in the
  // second. The checks by index further down count on the set handing the elements back in this
  // order.
  m.servers = {{String::Known("h1"), Int64::Null()}, {String::Unknown(), Int64::Known(443)}};
  m.pools = {{"p", {String::Known("h2"), Int64::Known(80)}}};
  // primary: nullopt, settings: untyped null -> nulls of the schema's types
  value::Value v;
  ASSERT_THAT(ValueFrom(m, s.Type(), &v), IsEmpty());
  EXPECT_EQ(v.type(), s.Type());
  EXPECT_TRUE(v.GetAttr("primary").IsNull());
  EXPECT_TRUE(v.GetAttr("settings").IsNull());
  EXPECT_FALSE(v.GetAttr("enabled").IsKnown());

  AppModel back;
  ASSERT_THAT(ValueAs(v, &back), IsEmpty());
  EXPECT_EQ(back.name, m.name);
  EXPECT_TRUE(back.enabled.IsUnknown());
  EXPECT_EQ(back.ratio.ValueFloat64(), 0.5);
  EXPECT_EQ(back.agents, m.agents);
  // An ASSERT, since the lines below index into the vector and would read past its end if elements
  // were missing.
  ASSERT_EQ(back.servers.size(), 2u);
  EXPECT_TRUE(back.servers[0].port.IsNull());
  EXPECT_TRUE(back.servers[1].host.IsUnknown());
  EXPECT_EQ(back.pools.at("p").port.ValueInt64(), 80);
  EXPECT_TRUE(back.primary.IsNull());
  EXPECT_TRUE(back.settings.IsNull());
}

// Fields() names each attribute after its member, in declaration order.
TEST(ModelTest, MacroNamesFieldsAfterMembers) {
  // The field count and the member pointer are checked while compiling, and the names at run time.
  // Indexes start at zero, so 6 is the seventh member, primary.
  constexpr auto fields = AppModel::Fields();
  static_assert(std::tuple_size_v<decltype(fields)> == 8);
  EXPECT_STREQ(std::get<0>(fields).name, "name");
  EXPECT_STREQ(std::get<6>(fields).name, "primary");
  static_assert(std::get<6>(fields).member == &AppModel::primary);
}

// A nested value keeps null, unknown and known apart both ways, single and list-nested alike,
// so a plan with an unknown nested object stays unknown instead of failing or turning null.
TEST(ModelTest, NestedKeepsNullUnknownAndKnown) {
  // A local class may have neither member templates nor static data members, so TIVRAK_MODEL has
  // to do without both to work inside a function.
  struct Holder {
    Nested<ServerModel> one;
    Nested<std::vector<ServerModel>> many;
    TIVRAK_MODEL(Holder, one, many)
  };
  std::vector<Attribute> server = {StringAttribute("host").Optional(), Int64Attribute("port").Optional()};
  Schema s{.attributes = {SingleNestedAttribute("one", server).Optional(),
                          ListNestedAttribute("many", server).Optional()}};
  const value::Type t = s.Type();
  const value::Type& one = *t.AttributeType("one");
  const value::Type& many = *t.AttributeType("many");
  struct Case {
    const char* name;
    Value one, many;
    ValueState want_one, want_many;
  };
  // Null and Unknown take the type of the whole value, hence `many`, while Value::List takes the
  // element type, hence `one`. The empty list must come back as known, which sets it apart from
  // null. The known object leaves port out, which makes it null.
  const std::vector<Case> cases = {
      {"null", Value::Null(one), Value::Null(many), ValueState::kNull, ValueState::kNull},
      {"unknown", Value::Unknown(one), Value::Unknown(many), ValueState::kUnknown, ValueState::kUnknown},
      {"known", Value::Object(one, {{"host", Str("h")}}), Value::List(one, {}), ValueState::kKnown,
       ValueState::kKnown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Value in = Value::Object(t, {{"one", c.one}, {"many", c.many}});
    Holder h;
    ASSERT_THAT(ValueAs(in, &h), IsEmpty());
    EXPECT_EQ(h.one.state(), c.want_one);
    EXPECT_EQ(h.many.state(), c.want_many);
    Value out;
    ASSERT_THAT(ValueFrom(h, t, &out), IsEmpty());
    EXPECT_EQ(out, in);
  }

  Holder h;
  // Now the record side comes first: assigning a ServerModel makes the wrapper known, and
  // emplace() makes the list known and empty and returns the vector to push into.
  h.one = ServerModel{String::Known("a"), Int64::Unknown()};
  h.many.emplace().push_back({String::Null(), Int64::Known(2)});
  Value out;
  ASSERT_THAT(ValueFrom(h, t, &out), IsEmpty());
  EXPECT_EQ(out.GetAttr("one").GetAttr("host"), Str("a"));
  EXPECT_FALSE(out.GetAttr("one").GetAttr("port").IsKnown());
  ASSERT_EQ(out.GetAttr("many").Length(), 1u);
  // A null wrapper still yields a record to read from, whose own members are null, so a caller can
  // skip the null check.
  EXPECT_TRUE(Nested<ServerModel>().ValueOrEmpty().host.IsNull());
}

// Wide records (some API answers have dozens of fields) are declared the same way.
#define WIDE_MEMBERS                                                                                          \
  f00, f01, f02, f03, f04, f05, f06, f07, f08, f09, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, \
      f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42,  \
      f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63,  \
      f64, f65, f66, f67, f68, f69
// The name list is written once and used twice, as the declarators of a single String declaration
// and as the macro's arguments, so the members and the fields cannot drift apart.
struct WideModel {
  String WIDE_MEMBERS;
  TIVRAK_MODEL(WideModel, WIDE_MEMBERS)
};
#undef WIDE_MEMBERS

TEST(ModelTest, SeventyMembers) {
  constexpr auto fields = WideModel::Fields();
  static_assert(std::tuple_size_v<decltype(fields)> == 70);
  Schema s;
  std::map<std::string, Value> attrs;
  for (int i = 0; i < 70; ++i) {
    // The padding to two digits matters: 7 must give "f07" to match the member, as "f7" would be
    // an attribute without a field.
    const std::string name = fmt::format("f{:02}", i);
    s.attributes.push_back(StringAttribute(name).Optional());
    attrs[name] = Str("v" + name);
  }
  const Value in = Value::Object(s.Type(), attrs);
  WideModel m;
  ASSERT_THAT(ValueAs(in, &m), IsEmpty());
  // Checks the two ends of the list by name; the comparison of the whole value below covers the
  // members between them.
  EXPECT_EQ(m.f00.ValueString(), "vf00");
  EXPECT_EQ(m.f69.ValueString(), "vf69");
  Value out;
  ASSERT_THAT(ValueFrom(m, s.Type(), &out), IsEmpty());
  EXPECT_EQ(out, in);
}

TEST(ModelTest, UnhandledNullOrUnknownIsAnErrorUnlessAllowed) {
  value::Type t = value::Type::Object({{"host", value::Type::String()}, {"port", value::Type::Number()}});
  // Plain C++ members have no room for null or unknown, unlike the wrappers in ServerModel, so
  // such input must either fail or be allowed by an option.
  struct Plain {
    std::string host;
    int64_t port = 0;
    TIVRAK_MODEL(Plain, host, port)
  };
  Plain p;
  // Leaving port out makes it null, while host converts, so exactly one diagnostic is expected and
  // its path names port.
  Diagnostics d = ValueAs(Value::Object(t, {{"host", Str("h")}}), &p);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "Value Conversion Error");
  EXPECT_EQ(d[0].attribute->ToString(), "port");

  ServerModel sm;
  // Here the whole object is null or unknown. That is an error even though each member of
  // ServerModel could hold the state.
  EXPECT_TRUE(ValueAs(Value::Null(t), &sm).HasError());
  EXPECT_TRUE(ValueAs(Value::Unknown(t), &sm).HasError());
  EXPECT_THAT(ValueAs(Value::Null(t), &sm, {.unhandled_null_as_empty = true}), IsEmpty());
  // Needs both options at once: host is left out and so null, and port is unknown.
  EXPECT_THAT(ValueAs(Value::Object(t, {{"port", Value::Unknown(value::Type::Number())}}), &p,
                      {.unhandled_null_as_empty = true, .unhandled_unknown_as_empty = true}),
              IsEmpty());
}

TEST(ModelTest, RecordThatDoesNotMatchTheObjectIsReported) {
  // The type is wrong in both directions, with port only in the record and extra only in the type.
  // Both findings share one diagnostic, so a single run shows the full mismatch.
  value::Type t = value::Type::Object({{"host", value::Type::String()}, {"extra", value::Type::String()}});
  ServerModel sm;
  Diagnostics d = ValueAs(Value::Object(t, {}), &sm);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_THAT(d[0].detail, ::testing::HasSubstr("fields without attribute: port"));
  EXPECT_THAT(d[0].detail, ::testing::HasSubstr("attributes without field: extra"));
  Value out;
  EXPECT_TRUE(ValueFrom(sm, t, &out).HasError());
}

TEST(ModelTest, SetToListAndBack) {
  value::Type et = value::Type::Object({{"host", value::Type::String()}, {"port", value::Type::Number()}});
  std::vector<ServerModel> in = {{String::Known("a"), Int64::Known(1)}, {String::Known("b"), Int64::Known(2)}};
  Set set;
  // SetValueFrom takes the type of an element, not of the set.
  ASSERT_THAT(SetValueFrom(et, in, &set), IsEmpty());
  EXPECT_EQ(set.Length(), 2u);
  std::vector<ServerModel> out;
  ASSERT_THAT(ElementsAs(set, &out), IsEmpty());
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].host.ValueString(), "b");
  EXPECT_TRUE(ElementsAs(Set::Null(et), &out).HasError());
}

// Single attributes can be written into a still-null state; the rest stays null, list blocks
// empty, so an error after the first write leaves a usable partial object.
TEST(SnapshotTest, SetAttributeOnNullState) {
  Schema s{.attributes = {StringAttribute("uuid").Computed(), StringAttribute("contract").Required(),
                          MapAttribute("labels", value::Type::String()).Optional()},
           .blocks = {ListNestedBlock("rule", {StringAttribute("x").Optional()})}};
  auto rs = ResolvedSchema::Resolve(s);
  State st(rs, Value::Null(rs->type));
  // Reading from the null object (a create's state, a destroy's plan) gives typed nulls.
  String before;
  ASSERT_THAT(st.GetAttribute(AttributePath().Attr("uuid"), &before), IsEmpty());
  EXPECT_TRUE(before.IsNull());
  // An optional around a plain map takes the null as nullopt, where the bare map would have no way
  // to show it.
  std::optional<std::map<std::string, std::string>> labels;
  ASSERT_THAT(st.GetAttribute(AttributePath().Attr("labels"), &labels), IsEmpty());
  EXPECT_FALSE(labels.has_value());
  ASSERT_THAT(st.SetAttribute(AttributePath().Attr("uuid"), String::Known("u1")), IsEmpty());
  // The labels map is still null at this point, so writing to a key has to create the map first.
  ASSERT_THAT(st.SetAttribute(AttributePath().Attr("labels").Key("a"), std::string("b")), IsEmpty());
  EXPECT_EQ(st.Raw(), testing::Obj(s, {{"uuid", Str("u1")},
                                       {"labels", Value::Map(value::Type::String(), {{"a", Str("b")}})}}));
  String c;
  ASSERT_THAT(st.GetAttribute(AttributePath().Attr("contract"), &c), IsEmpty());
  EXPECT_TRUE(c.IsNull());
  // The first write names an attribute the schema lacks, the second gives a number to a string
  // attribute; both must be refused.
  EXPECT_TRUE(st.SetAttribute(AttributePath().Attr("nope"), String::Known("x")).HasError());
  EXPECT_TRUE(st.SetAttribute(AttributePath().Attr("uuid"), Int64::Known(1)).HasError());
}

// Deep trees (groups nested fifty levels) plan like flat ones; a record that goes one level
// deeper than the schema gets a diagnostic naming the place, not a crash.
struct GroupModel {
  String name;
  String id;
  // A vector of the record's own, still incomplete type, which std::vector permits. The record
  // therefore has no deepest level, while a schema has to end somewhere.
  std::vector<GroupModel> groups;
  TIVRAK_MODEL(GroupModel, name, id, groups)
};

TEST(ModelTest, FiftyLevelTree) {
  // Built from the inside out: this innermost level has no groups attribute, and each turn of the
  // loop wraps the level so far in a new one. One level and 49 wraps make fifty.
  Attribute level = ListNestedAttribute("groups", {StringAttribute("name").Required(),
                                                   StringAttribute("id").Computed()})
                        .Optional();
  for (int i = 0; i < 49; ++i) {
    level = ListNestedAttribute("groups", {StringAttribute("name").Required(), StringAttribute("id").Computed(),
                                           std::move(level)})
                .Optional();
  }
  testing::FuncResource r;
  r.schema = Schema{.attributes = {StringAttribute("name").Required(), level}};
  // Build a config value one group per level, fifty levels deep.
  std::function<Value(const Attribute&, int)> make = [&](const Attribute& a, int depth) {
    // Follows the schema down and stops at the level without a groups child. The id is left out
    // and so null, which is what lets the plan make it unknown.
    value::Type et = a.NestedObjectType();
    std::map<std::string, Value> attrs{{"name", Str("g" + std::to_string(depth))}};
    if (const Attribute* child = a.FindAttribute("groups")) attrs["groups"] = make(*child, depth + 1);
    return Value::List(et, {Value::Object(et, attrs)});
  };
  Value config = testing::Obj(r.schema, {{"name", Str("root")}, {"groups", make(level, 1)}});
  Provider p = testing::Serve(r);
  auto resp = p.PlanResourceChange(Context::Background(),
                                   {"test_thing", Value::Null(r.schema.Type()), config, config, "", {}, {}});
  ASSERT_THAT(resp.diagnostics, IsEmpty());
  // Every level's computed id is unknown in the create plan.
  Value v = resp.planned_state;
  int depth = 0;
  // The innermost object has no groups attribute; the loop takes a dynamic type from GetAttr as
  // the sign that the tree has ended.
  while (!v.GetAttr("groups").type().IsDynamic() && !v.GetAttr("groups").IsNull()) {
    v = v.GetAttr("groups").Elements()[0];
    EXPECT_FALSE(v.GetAttr("id").IsKnown());
    ++depth;
  }
  EXPECT_EQ(depth, 50);

  std::vector<GroupModel> groups;
  // The record expects groups in the fiftieth object too, where the type has none. The path
  // argument supplies the first of the 100 steps; each level then adds an index, and each level
  // but the last a further name.
  Diagnostics d = ValueAs(config.GetAttr("groups"), &groups, {}, AttributePath().Attr("groups"));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "Value Conversion Error");
  ASSERT_TRUE(d[0].attribute.has_value());
  EXPECT_EQ(d[0].attribute->steps().size(), 100u);  // the fiftieth group: groups[0] fifty times
}

}  // namespace
}  // namespace tivrak::tfplugin::framework

namespace tivrak::tfplugin::framework {
namespace {

// Reading straight from a temporary (a range-for over a freshly built value, a name taken from a
// returned model) must not leave a dangling reference.
TEST(TypesTest, AccessorsOnTemporariesDoNotDangle) {
  const value::Type s = value::Type::String();
  std::vector<std::string> seen;
  // Before C++23 the temporary List dies before the loop body runs, and only what Elements()
  // itself returned is kept alive. A reference into the list would dangle here.
  for (const value::Value& e : List::Known(s, {Value::String("a"), Value::String("b")}).Elements()) {
    seen.push_back(e.AsString());
  }
  for (const value::Value& e : Set::Known(s, {Value::String("c")}).Elements()) seen.push_back(e.AsString());
  for (const auto& [k, e] : Map::Known(s, {{"k", Value::String("d")}}).Elements()) seen.push_back(k + e.AsString());
  value::Type obj = value::Type::Object({{"x", s}});
  for (const auto& [k, e] : Object::Known(obj, {{"x", Value::String("e")}}).Attributes()) {
    seen.push_back(k + e.AsString());
  }
  // Forty characters exceed the inline buffer of the common std::string implementations, so a
  // dangling reference would point at freed heap memory instead of passing by luck.
  const std::string& name = String::Known(std::string(40, 'n')).ValueString();
  const std::string& got = String::Known(std::string(40, 'g')).Get();
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "kd", "xe"}));
  EXPECT_EQ(name, std::string(40, 'n'));
  EXPECT_EQ(got, std::string(40, 'g'));
}

}  // namespace
}  // namespace tivrak::tfplugin::framework
