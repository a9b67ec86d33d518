// The units of the walks where values are known only after apply (unknowns.h).
#include "docsgen/unknowns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "docsgen/lifecycle/test_schema.h"
#include "testing/faultyprovider/faulty_provider.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::unknowns {
namespace {

namespace value = tfplugin::value;
namespace test_schema = lifecycle::test_schema;
using lifecycle::Argument;
using lifecycle::Json;
using lifecycle::Late;
using lifecycle::Pointer;
using lifecycle::WithLate;
using value::Value;

// `path` serves as both the display path and the schema path, and `where` is parsed as a JSON
// pointer. Tests that only read a plan can give any pointer, while those that go through WithLate
// need the argument's real place in the configuration.
Late LateAt(const char* address, const char* where, const char* path, Json v) {
  return Late{Argument{.address = address, .where = Pointer(where), .path = path, .schema = path},
              std::move(v)};
}

// Builds one planned change by hand, so the checks that read a plan can be tested without a driver
// or a provider.
tfdriver::Change ChangeOf(const char* address, tfdriver::Action action, Value before, Value after) {
  tfdriver::Change c;
  c.address = address;
  c.action = action;
  c.before = std::move(before);
  c.after = std::move(after);
  return c;
}

Value Object(std::map<std::string, Value> attrs) { return Value::ObjectOf(std::move(attrs)); }

// Each late value stands for one case: unknown at the top, planned known, unknown within a list
// element, and at an address the plan has no change for. Only the second is reported.
TEST(UnknownsChecks, AnUnknownPlannedKnownIsReadAsAValue) {
  const auto unknown = Value::Unknown(value::Type::String());
  tfdriver::RunResult r;
  // `count` is planned as 0 while its late value is 3: the message gives what the plan showed, not
  // what the configuration would have given. The port is reached through its index,
  // `rule[0].port`.
  r.AddChange(
      ChangeOf("tivrak_x.a", tfdriver::Action::kCreate, Value(),
               Object({{"name", unknown},
                       {"count", Value::Int(0)},
                       {"rule", Value::List(value::Type::Object({{"port", value::Type::Number()}}),
                                            {Object({{"port", Value::Unknown(value::Type::Number())}})})}})));
  const std::vector<Late> late = {LateAt("tivrak_x.a", "/n", "name", "n"),
                                  LateAt("tivrak_x.a", "/c", "count", 3),
                                  LateAt("tivrak_x.a", "/r", "rule[0].port", 80),
                                  LateAt("tivrak_x.b", "/b", "name", "absent from the plan")};
  EXPECT_THAT(ReadAsKnown(r, late), ::testing::ElementsAre("count planned 0"));
}

// Follows the same results through two schemas: `datacenters` as blocks, which a plan cannot leave
// unknown, and then as a computed attribute, which it can.
TEST(UnknownsChecks, ResultsPlannedKnownAreTheOnesARefererReadsWrong) {
  const value::Block schema = test_schema::Results();
  const value::Type dc = value::Type::Object({{"name", value::Type::String()}});
  const auto object = [&](Value status, Value region, Value dcs) {
    return Object({{"domain", Value::String("x.com")},
                   {"status", std::move(status)},
                   {"region", std::move(region)},
                   {"datacenters", std::move(dcs)}});
  };
  const Value none = Value::Null(value::Type::String());
  // Blocks that are not written are an empty list, while attributes that are not written are null;
  // the two cases below depend on this difference.
  const Value configured = object(none, none, Value::List(dc, {}));
  // Terraform's plan of a read at apply: computed attributes unknown, blocks as configured (none).
  const Value terraforms = object(Value::Unknown(value::Type::String()),
                                  Value::Unknown(value::Type::String()), Value::List(dc, {}));
  // `status` and `region` are unknown in the plan and so not reported. The empty block list is a
  // known value, which whatever refers to it would read as "no results".
  EXPECT_THAT(
      KnownResults(schema, configured, terraforms),
      ::testing::ElementsAre(::testing::StartsWith("datacenters (computed results served as blocks)")));
  // Served as a computed attribute, the results are unknown.
  value::Block nested = schema;
  // The block type is removed before the attribute of the same name is added, so that
  // `datacenters` is declared once.
  nested.block_types.clear();
  value::Attribute dcs = test_schema::Text("datacenters", false, true);
  dcs.type = value::Type::List(dc);
  nested.attributes.push_back(dcs);
  // As an attribute, `datacenters` is null where it is not configured, no longer an empty list.
  const Value in_nested = object(none, none, Value::Null(value::Type::List(dc)));
  const Value unknown = object(Value::Unknown(value::Type::String()), Value::Unknown(value::Type::String()),
                               Value::Unknown(value::Type::List(dc)));
  EXPECT_THAT(KnownResults(nested, in_nested, unknown), ::testing::IsEmpty());
  // Null is a known value as much as "eu" is, so both are reported, while the list, being unknown,
  // is not.
  const Value known =
      object(Value::Null(value::Type::String()), Value::String("eu"), Value::Unknown(value::Type::List(dc)));
  EXPECT_THAT(KnownResults(nested, in_nested, known),
              ::testing::ElementsAre("status planned null", "region planned \"eu\""));
  // What the configuration writes is planned as written.
  const Value written = object(none, Value::String("eu"), Value::Null(value::Type::List(dc)));
  // The plan is the same as before, but `region` is now written in the configuration as "eu", so
  // planning it known is right and only `status` is left.
  EXPECT_THAT(KnownResults(nested, written, known), ::testing::ElementsAre("status planned null"));
}

// A value a read writes where the configuration leaves it null is a computed one: read at apply,
// an attribute that is not is planned null, and what reads it there is given null.
TEST(UnknownsChecks, WhatAReadWritesWhereTheConfigurationLeavesNullIsComputed) {
  // `name` is computed only and `label` optional only, so one element shows both a value a read
  // may fill and one it may not.
  value::Block element;
  element.attributes = {test_schema::Text("name", false, true), test_schema::Text("label", true, false)};
  value::Block schema;
  // `status` is computed, `region` both optional and computed, `domain` and `notes` optional only.
  // The read below fills the first two where the configuration leaves them null, and neither may
  // be reported.
  schema.attributes = {test_schema::Text("domain", true, false), test_schema::Text("status", false, true),
                       test_schema::Text("region", true, true), test_schema::Text("notes", true, false)};
  schema.block_types = {value::NestedBlock{.type_name = "datacenters",
                                           .block = std::make_shared<value::Block>(element),
                                           .nesting = value::NestingMode::kList}};
  const value::Type dc = value::ImpliedType(element);
  const Value none = Value::Null(value::Type::String());
  // What the read returns: `domain`, `status` and `region` stay the same in each case, and only
  // `notes` and the blocks vary.
  const auto object = [&](Value notes, std::vector<Value> dcs) {
    return Object({{"domain", Value::String("x.com")},
                   {"status", Value::String("live")},
                   {"region", Value::String("eu")},
                   {"notes", std::move(notes)},
                   {"datacenters", Value::List(dc, std::move(dcs))}});
  };
  const auto datacenter = [&](Value name, Value label) { return Object({{"name", name}, {"label", label}}); };
  // One block is written, with its label given and its name left null for the read to fill.
  const Value configured = Object({{"domain", Value::String("x.com")},
                                   {"status", none},
                                   {"region", none},
                                   {"notes", none},
                                   {"datacenters", Value::List(dc, {datacenter(none, Value::String("a"))})}});
  // The computed ones filled, the configuration's as written: nothing to say.
  EXPECT_THAT(UncomputedResults(schema, configured,
                                object(none, {datacenter(Value::String("dc1"), Value::String("a"))})),
              ::testing::IsEmpty());
  // An optional one the read fills, at the top and within a block the configuration writes.
  const Value configured_none = configured.WithAttr("datacenters", Value::List(dc, {datacenter(none, none)}));
  // `notes` goes from null to "n" and the label from null to "b", and neither is computed, so both
  // are named, the second by its index. The name "dc1" is computed and passes.
  EXPECT_THAT(
      UncomputedResults(schema, configured_none,
                        object(Value::String("n"), {datacenter(Value::String("dc1"), Value::String("b"))})),
      ::testing::ElementsAre("notes", "datacenters[0].label"));
  // A block the configuration does not write, filled by the read.
  const Value no_blocks = configured.WithAttr("datacenters", Value::List(dc, {}));
  // The whole block is named rather than its members: with no element configured there is nothing
  // to compare `name` or `label` with, and even the computed name does not excuse it.
  EXPECT_THAT(UncomputedResults(schema, no_blocks, object(none, {datacenter(Value::String("dc1"), none)})),
              ::testing::ElementsAre("datacenters"));
  // No block written and none returned is agreement, not a result.
  EXPECT_THAT(UncomputedResults(schema, no_blocks, object(none, {})), ::testing::IsEmpty());
}

// The third late value is at another address and must not appear in either result, though its path
// is the same as the second's.
TEST(UnknownsChecks, AChangeThePlanKeptAsThePriorPlannedNothing) {
  const Value before = Object({{"name", Value::String("a")}, {"notes", Value::String("old")}});
  const std::vector<Late> changed = {LateAt("tivrak_x.a", "/n", "name", "b"),
                                     LateAt("tivrak_x.a", "/o", "notes", "new"),
                                     LateAt("tivrak_x.b", "/o", "notes", "new")};
  const tfdriver::Change update =
      ChangeOf("tivrak_x.a", tfdriver::Action::kUpdate, before,
               Object({{"name", Value::String("b")}, {"notes", Value::String("old")}}));
  // `name` moved from "a" to "b" as asked, while `notes` stayed "old" where "new" was asked for,
  // so only `notes` planned nothing.
  EXPECT_THAT(PlannedNothing(update, changed), ::testing::ElementsAre("notes"));
  const tfdriver::Change none = ChangeOf("tivrak_x.a", tfdriver::Action::kNoOp, before, before);
  // With a no-op both arguments keep their prior values, and both are listed in the order given.
  EXPECT_THAT(PlannedNothing(none, changed), ::testing::ElementsAre("name", "notes"));
}

// A configuration WithLate writes plays on the driver as a user's does: the argument is unknown at
// plan and the applied object holds the value.
TEST(UnknownsChecks, ALateValueIsUnknownAtPlanAndAppliedAsGiven) {
  tfdriver::Options o;
  o.provider_name = "faulty";
  o.provider_address = "registry.terraform.io/tivrak/faulty";
  // The provider is made by the factory and runs within the test, under a name that matches the
  // prefix of `faulty_thing`.
  tfdriver::Driver d([] { return std::make_shared<faultyprovider::FaultyProvider>(); }, o);
  const Json cfg = Json::parse(R"({"resource": {"faulty_thing": {"a": {"name": "alpha", "size": 1}}}})");
  // `name` is given the value it already has and `size` moves from 1 to 2: being unknown at plan
  // comes from how a value is written, not from whether it differs.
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
  // The same configuration planned again is empty: once applied, the late values are known and
  // equal to what the state holds.
  EXPECT_TRUE(d.Plan(written.dump()).Empty());
  // A new round makes them unknown again, though their values stay.
  const tfdriver::RunResult again = d.Plan(WithLate(cfg, late, 1).dump());
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_FALSE(again.FindChange("faulty_thing.a")->after.GetAttr("name").IsKnown());
}

}  // namespace
}  // namespace tivrak::docsgen::unknowns
