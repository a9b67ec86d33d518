// The units of the walks where values are known only after apply (unknowns.h).
#include "docsgen/unknowns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/faultyprovider/faulty_provider.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::unknowns {
namespace {

namespace value = tfplugin::value;
using value::Value;

Late LateAt(const char* address, const char* where, const char* path, Json v) {
  return Late{Argument{.address = address, .where = Pointer(where), .path = path, .schema = path}, std::move(v)};
}

TEST(UnknownsChecks, LateValuesAreReferencesToOneTerraformData) {
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {"name": "n", "rule": [{"port": 80}]}}}})");
  const Json got = WithLate(cfg, {LateAt("tivrak_x.a", "/resource/tivrak_x/a/name", "name", "n"),
                                  LateAt("tivrak_x.a", "/resource/tivrak_x/a/rule/0/port", "rule[0].port", 81)},
                            2);
  const Json want = Json::parse(R"({"resource": {
      "tivrak_x": {"a": {"name": "${terraform_data.late.output.a0}", "rule": [{"port": "${terraform_data.late.output.a1}"}]}},
      "terraform_data": {"late": {"input": {"a0": "n", "a1": 81}, "triggers_replace": 2}}}})");
  EXPECT_EQ(got, want);
  EXPECT_EQ(WithLate(cfg, {}), cfg) << "nothing late, nothing added";

  // Terraform's other JSON form: a list of objects of types.
  const Json listed = Json::parse(R"({"resource": [{"tivrak_x": {"a": {"name": "n"}}}]})");
  const Json in_list = WithLate(listed, {LateAt("tivrak_x.a", "/resource/0/tivrak_x/a/name", "name", "m")});
  EXPECT_EQ(in_list.at(Pointer("/resource/1/terraform_data/late/input/a0")), "m");
  EXPECT_EQ(in_list.at(Pointer("/resource/0/tivrak_x/a/name")), "${terraform_data.late.output.a0}");
}

value::Attribute Attr(std::string name, bool optional, bool computed) {
  value::Attribute a;
  a.name = std::move(name);
  a.type = value::Type::String();
  a.optional = optional;
  a.computed = computed;
  return a;
}

value::Block ResultsSchema() {
  value::Block results;
  results.attributes = {Attr("name", false, true)};
  value::Block b;
  b.attributes = {Attr("domain", true, false), Attr("status", false, true), Attr("region", true, true)};
  b.block_types = {value::NestedBlock{.type_name = "datacenters", .block = std::make_shared<value::Block>(results),
                                      .nesting = value::NestingMode::kList}};
  return b;
}

TEST(UnknownsChecks, ADataSourceReadAtApplyHasEveryResultBuiltIntoAResource) {
  const Json cfg = Json::parse(R"({"data": {"tivrak_d": {"d": {"domain": "x.com", "depends_on": ["tivrak_y.y"]}}}})");
  const Json got = WithReadAtApply(cfg, "data.tivrak_d.d",
                               {LateAt("data.tivrak_d.d", "/data/tivrak_d/d/domain", "domain", "x.com")}, ResultsSchema());
  EXPECT_EQ(got.at(Pointer("/data/tivrak_d/d/domain")), "${terraform_data.late.output.a0}");
  EXPECT_EQ(got.at(Pointer("/data/tivrak_d/d/depends_on")), Json::parse(R"(["tivrak_y.y", "terraform_data.late"])"));
  EXPECT_EQ(got.at(Pointer("/resource/terraform_data/built/input")), Json::parse(R"({
      "status": "${data.tivrak_d.d.status}", "region": "${data.tivrak_d.d.region}",
      "datacenters": "${data.tivrak_d.d.datacenters}"})"));

  // Without arguments it still waits for the late object, which then holds nothing.
  const Json bare = WithReadAtApply(Json::parse(R"({"data": {"tivrak_d": {"d": {}}}})"), "tivrak_d.d", {}, ResultsSchema());
  EXPECT_EQ(bare.at(Pointer("/data/tivrak_d/d/depends_on")), Json::parse(R"(["terraform_data.late"])"));
  EXPECT_EQ(bare.at(Pointer("/resource/terraform_data/late/input")), Json::object());
}

TEST(UnknownsChecks, ParentsAreTheManagedBlocksReferredTo) {
  const Json cfg = Json::parse(R"({"resource": {
      "tivrak_p": {"p": {"name": "p"}, "q": {"name": "q"}},
      "tivrak_c": {"c": {"parent": "${tivrak_p.p.id}", "doc": "{\"q\": \"${tivrak_p.q.id}\", \"p\": \"${tivrak_p.p.name}\"}",
                         "ctr": "${data.tivrak_ctr.c.id}", "v": "${var.x}", "lit": "$${tivrak_p.q.id}",
                         "late": "${terraform_data.late.output.a0}", "self": "${tivrak_c.c.id}", "gone": "${tivrak_z.z.id}"}}},
      "terraform_data": {"late": {}}, "data": {"tivrak_ctr": {"c": {}}}})");
  EXPECT_THAT(Parents(cfg, {"tivrak_c.c"}), ::testing::ElementsAre("tivrak_p.p", "tivrak_p.q"));
}

TEST(UnknownsChecks, ListsOfTwoOrMoreBlocksOrObjectsAreReversed) {
  const Json cfg = Json::parse(R"({"$native_syntax": true, "resource": {"tivrak_x": {"a": {
      "target": {"$blocks": [{"id": 1, "w": [{"k": 1}, {"k": 2}]}, {"id": 2}]},
      "one": {"$blocks": [{"id": 3}]}, "tags": ["b", "a"], "objs": [{"n": 1}, {"n": 2}, {"n": 3}]}}}})");
  std::vector<std::string> got;
  for (const Pointer& p : Lists(cfg, {"tivrak_x.a"})) got.push_back(p.to_string());
  EXPECT_THAT(got, ::testing::UnorderedElementsAre("/resource/tivrak_x/a/target/$blocks",
                                                   "/resource/tivrak_x/a/target/$blocks/0/w",
                                                   "/resource/tivrak_x/a/objs"));
  const Json reversed = Reversed(cfg, Pointer("/resource/tivrak_x/a/objs"));
  EXPECT_EQ(reversed.at(Pointer("/resource/tivrak_x/a/objs")), Json::parse(R"([{"n": 3}, {"n": 2}, {"n": 1}])"));
}

tfdriver::Change ChangeOf(const char* address, tfdriver::Action action, Value before, Value after) {
  tfdriver::Change c;
  c.address = address;
  c.action = action;
  c.before = std::move(before);
  c.after = std::move(after);
  return c;
}

Value Object(std::map<std::string, Value> attrs) { return Value::ObjectOf(std::move(attrs)); }

TEST(UnknownsChecks, AnUnknownPlannedKnownIsReadAsAValue) {
  const auto unknown = Value::Unknown(value::Type::String());
  tfdriver::RunResult r;
  r.AddChange(ChangeOf("tivrak_x.a", tfdriver::Action::kCreate, Value(),
                       Object({{"name", unknown},
                               {"count", Value::Int(0)},
                               {"rule", Value::List(value::Type::Object({{"port", value::Type::Number()}}),
                                                    {Object({{"port", Value::Unknown(value::Type::Number())}})})}})));
  const std::vector<Late> late = {LateAt("tivrak_x.a", "/n", "name", "n"), LateAt("tivrak_x.a", "/c", "count", 3),
                                  LateAt("tivrak_x.a", "/r", "rule[0].port", 80),
                                  LateAt("tivrak_x.b", "/b", "name", "absent from the plan")};
  EXPECT_THAT(ReadAsKnown(r, late), ::testing::ElementsAre("count planned 0"));
}

TEST(UnknownsChecks, ResultsPlannedKnownAreTheOnesARefererReadsWrong) {
  const value::Block schema = ResultsSchema();
  const value::Type dc = value::Type::Object({{"name", value::Type::String()}});
  const auto object = [&](Value status, Value region, Value dcs) {
    return Object({{"domain", Value::String("x.com")}, {"status", std::move(status)}, {"region", std::move(region)},
                   {"datacenters", std::move(dcs)}});
  };
  const Value none = Value::Null(value::Type::String());
  const Value configured = object(none, none, Value::List(dc, {}));
  // Terraform's plan of a read at apply: computed attributes unknown, blocks as configured (none).
  const Value terraforms =
      object(Value::Unknown(value::Type::String()), Value::Unknown(value::Type::String()), Value::List(dc, {}));
  EXPECT_THAT(KnownResults(schema, configured, terraforms),
              ::testing::ElementsAre(::testing::StartsWith("datacenters (computed results served as blocks)")));
  // Served as a computed attribute, the results are unknown.
  value::Block nested = schema;
  nested.block_types.clear();
  value::Attribute dcs = Attr("datacenters", false, true);
  dcs.type = value::Type::List(dc);
  nested.attributes.push_back(dcs);
  const Value in_nested = object(none, none, Value::Null(value::Type::List(dc)));
  const Value unknown = object(Value::Unknown(value::Type::String()), Value::Unknown(value::Type::String()),
                               Value::Unknown(value::Type::List(dc)));
  EXPECT_THAT(KnownResults(nested, in_nested, unknown), ::testing::IsEmpty());
  const Value known =
      object(Value::Null(value::Type::String()), Value::String("eu"), Value::Unknown(value::Type::List(dc)));
  EXPECT_THAT(KnownResults(nested, in_nested, known), ::testing::ElementsAre("status planned null", "region planned \"eu\""));
  // What the configuration writes is planned as written.
  const Value written = object(none, Value::String("eu"), Value::Null(value::Type::List(dc)));
  EXPECT_THAT(KnownResults(nested, written, known), ::testing::ElementsAre("status planned null"));
}

// The configuration a plan sends: literals as written, references unknown, the rest null.
TEST(UnknownsChecks, AConfiguredValueHasItsReferencesUnknown) {
  const Json cfg = Json::parse(R"({"data": {"tivrak_d": {"d": {"domain": "${tivrak_y.y.name}", "region": "eu",
      "datacenters": [{"name": "a"}]}}}})");
  const Value v = ConfiguredValue(cfg, "data.tivrak_d.d", ResultsSchema());
  EXPECT_FALSE(v.GetAttr("domain").IsKnown());
  EXPECT_EQ(v.GetAttr("region"), Value::String("eu"));
  EXPECT_TRUE(v.GetAttr("status").IsNull());
  ASSERT_EQ(v.GetAttr("datacenters").Length(), 1u);
  EXPECT_EQ(v.GetAttr("datacenters").Elements().front().GetAttr("name"), Value::String("a"));
  EXPECT_TRUE(ConfiguredValue(cfg, "data.tivrak_d.other", ResultsSchema()).IsNull());
}

// A value a read writes where the configuration leaves it null is a computed one: read at apply,
// an attribute that is not is planned null, and what reads it there is given null.
TEST(UnknownsChecks, WhatAReadWritesWhereTheConfigurationLeavesNullIsComputed) {
  value::Block element;
  element.attributes = {Attr("name", false, true), Attr("label", true, false)};
  value::Block schema;
  schema.attributes = {Attr("domain", true, false), Attr("status", false, true), Attr("region", true, true),
                       Attr("notes", true, false)};
  schema.block_types = {value::NestedBlock{.type_name = "datacenters",
                                           .block = std::make_shared<value::Block>(element),
                                           .nesting = value::NestingMode::kList}};
  const value::Type dc = value::ImpliedType(element);
  const Value none = Value::Null(value::Type::String());
  const auto object = [&](Value notes, std::vector<Value> dcs) {
    return Object({{"domain", Value::String("x.com")}, {"status", Value::String("live")}, {"region", Value::String("eu")},
                   {"notes", std::move(notes)}, {"datacenters", Value::List(dc, std::move(dcs))}});
  };
  const auto datacenter = [&](Value name, Value label) { return Object({{"name", name}, {"label", label}}); };
  const Value configured = Object({{"domain", Value::String("x.com")}, {"status", none}, {"region", none},
                                   {"notes", none}, {"datacenters", Value::List(dc, {datacenter(none, Value::String("a"))})}});
  // The computed ones filled, the configuration's as written: nothing to say.
  EXPECT_THAT(UncomputedResults(schema, configured,
                                object(none, {datacenter(Value::String("dc1"), Value::String("a"))})),
              ::testing::IsEmpty());
  // An optional one the read fills, at the top and within a block the configuration writes.
  const Value configured_none = configured.WithAttr("datacenters", Value::List(dc, {datacenter(none, none)}));
  EXPECT_THAT(UncomputedResults(schema, configured_none,
                                object(Value::String("n"), {datacenter(Value::String("dc1"), Value::String("b"))})),
              ::testing::ElementsAre("notes", "datacenters[0].label"));
  // A block the configuration does not write, filled by the read.
  const Value no_blocks = configured.WithAttr("datacenters", Value::List(dc, {}));
  EXPECT_THAT(UncomputedResults(schema, no_blocks, object(none, {datacenter(Value::String("dc1"), none)})),
              ::testing::ElementsAre("datacenters"));
  EXPECT_THAT(UncomputedResults(schema, no_blocks, object(none, {})), ::testing::IsEmpty());
}

TEST(UnknownsChecks, AChangeThePlanKeptAsThePriorPlannedNothing) {
  const Value before = Object({{"name", Value::String("a")}, {"notes", Value::String("old")}});
  const std::vector<Late> changed = {LateAt("tivrak_x.a", "/n", "name", "b"), LateAt("tivrak_x.a", "/o", "notes", "new"),
                                     LateAt("tivrak_x.b", "/o", "notes", "new")};
  const tfdriver::Change update = ChangeOf("tivrak_x.a", tfdriver::Action::kUpdate, before,
                                           Object({{"name", Value::String("b")}, {"notes", Value::String("old")}}));
  EXPECT_THAT(PlannedNothing(update, changed), ::testing::ElementsAre("notes"));
  const tfdriver::Change none = ChangeOf("tivrak_x.a", tfdriver::Action::kNoOp, before, before);
  EXPECT_THAT(PlannedNothing(none, changed), ::testing::ElementsAre("name", "notes"));
}

// A configuration WithLate writes plays on the driver as a user's does: the argument is unknown at
// plan and the applied object holds the value.
TEST(UnknownsChecks, ALateValueIsUnknownAtPlanAndAppliedAsGiven) {
  tfdriver::Options o;
  o.provider_name = "faulty";
  o.provider_address = "registry.terraform.io/tivrak/faulty";
  tfdriver::Driver d([] { return std::make_shared<faultyprovider::FaultyProvider>(); }, o);
  const Json cfg = Json::parse(R"({"resource": {"faulty_thing": {"a": {"name": "alpha", "size": 1}}}})");
  const std::vector<Late> late = {LateAt("faulty_thing.a", "/resource/faulty_thing/a/name", "name", "alpha"),
                                  LateAt("faulty_thing.a", "/resource/faulty_thing/a/size", "size", 2)};
  const Json written = WithLate(cfg, late);
  const tfdriver::RunResult plan = d.Plan(written.dump());
  ASSERT_TRUE(plan.ok()) << plan.Report();
  EXPECT_THAT(ReadAsKnown(plan, late), ::testing::IsEmpty());
  const tfdriver::RunResult r = d.Apply(written.dump());
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(d.StateString("faulty_thing.a", "name"), "alpha");
  EXPECT_EQ(d.StateInt("faulty_thing.a", "size"), 2);
  EXPECT_TRUE(d.Plan(written.dump()).Empty());
  // A new round makes them unknown again, though their values stay.
  const tfdriver::RunResult again = d.Plan(WithLate(cfg, late, 1).dump());
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_FALSE(again.FindChange("faulty_thing.a")->after.GetAttr("name").IsKnown());
}

}  // namespace
}  // namespace tivrak::docsgen::unknowns
