/*
 * Runs the driver against a provider that lives in the test's own process and checks what each
 * command plans, stores and asks of that provider. Most tests build a Fixture, make one or more
 * Drivers from it, feed them JSON configurations, and then read three records: the RunResult, the
 * driver's state, and the call log or the shared Stats. State belongs to one driver, so a test
 * carries it to another by assigning to state(). The tests of the handshake, the plug-in
 * environment, RPC failures and the state's JSON call those functions directly, with no driver.
 * The schema tests at the end use a much smaller provider that serves a schema made up for the
 * test.
 */
#include "testing/tfdriver/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/faultyprovider/faulty_provider.h"
#include "testing/hcl/terraform_json.h"
#include "testing/tfdriver/client.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/process.h"

namespace tivrak::tfdriver {

namespace value = tfplugin::value;
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;
using ::testing::Not;
namespace fp = faultyprovider;
using value::Value;

// The name is the key configurations use under "provider"; the address is what the schema tests at
// the end expect to find in error texts. With `direct` false the driver runs in the mode the
// parameterised tests label Grpc.
Options Opts(bool direct = false) {
  Options o;
  o.provider_name = "faulty";
  o.provider_address = "registry.terraform.io/tivrak/faulty";
  o.direct = direct;
  return o;
}

// Both Make overloads copy popts into the driver's factory, so a later change to popts reaches
// only drivers made after it. Tests rely on this: they create an object with a plain driver, then
// set a fault, then make the driver under test. stats is shared instead, so its counters add up
// over all drivers of one fixture.
struct Fixture {
  std::shared_ptr<fp::Stats> stats = std::make_shared<fp::Stats>();
  fp::Options popts;
  Driver Make(bool direct = false) { return Make(Opts(direct)); }
  Driver Make(Options options) {
    // The factory captures these local copies and not `this`, so a driver doesn't point back into
    // the Fixture. It returns a new provider on each call, while all those providers report to the
    // same Stats.
    auto stats_copy = stats;
    auto po = popts;
    return Driver([stats_copy, po] { return std::make_shared<fp::FaultyProvider>(po, stats_copy); }, std::move(options));
  }
};

// The name decides most values tests look for later: "alpha" comes back as id "id-alpha", digest
// "d-alpha" and private data "p:alpha". Neither region nor size is set here.
constexpr const char* kOne = R"({
  "provider": {"faulty": {"endpoint": "e1"}},
  "resource": {"faulty_thing": {"a": {"name": "alpha", "labels": {"k": "v"}, "rule": [{"port": 80}]}}}
})";

// The parameter is passed on as Options::direct, so the same expectations have to hold in both
// modes.
class DriverModes : public ::testing::TestWithParam<bool> {};

TEST_P(DriverModes, ApplyCreatesAndSecondPlanIsEmpty) {
  Fixture fx;
  Driver d = fx.Make(GetParam());
  RunResult r = d.Apply(kOne);
  ASSERT_TRUE(r.ok()) << r.Report();
  ASSERT_NE(r.FindChange("faulty_thing.a"), nullptr);
  EXPECT_EQ(r.FindChange("faulty_thing.a")->action, Action::kCreate);
  EXPECT_EQ(d.StateString("faulty_thing.a", "id"), "id-alpha");
  EXPECT_EQ(d.StateString("faulty_thing.a", "digest"), "d-alpha");
  // The configuration gives the rule a port and no proto, so "tcp" was filled in along the way and
  // stored with the object.
  EXPECT_EQ(d.StateString("faulty_thing.a", "rule[0].proto"), "tcp");
  EXPECT_EQ(d.state().Find("faulty_thing.a")->private_, "p:alpha");
  // The plan runs on the state the apply left in the same driver. It is empty only if the
  // filled-in values, such as id, digest and proto, are not taken for differences from the
  // configuration.
  RunResult again = d.Plan(kOne);
  EXPECT_TRUE(again.Empty()) << again.Report();
  EXPECT_TRUE(again.legacy_warnings().empty());
}

// The lambda turns the bool into the last part of the test name, so a failure shows at once which
// mode broke.
INSTANTIATE_TEST_SUITE_P(InProcess, DriverModes, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Direct" : "Grpc"; });

// One driver goes through the whole life of an object, each step starting from the state the step
// before it stored. The order of the steps therefore matters: the replacement is planned against
// "beta", not "alpha".
TEST(DriverTest, UpdateThenReplaceThenDestroy) {
  Fixture fx;
  Driver d = fx.Make();
  ASSERT_TRUE(d.Apply(kOne).ok());
  // Besides the new name this drops the labels and the provider block, and the result is still a
  // single update.
  std::string renamed = R"({"resource": {"faulty_thing": {"a": {"name": "beta", "rule": [{"port": 80}]}}}})";
  RunResult plan = d.Plan(renamed);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  const Change* c = plan.FindChange("faulty_thing.a");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->action, Action::kUpdate);
  // The digest follows the name, so while a rename is only planned its new value is unknown; after
  // the apply below it is "d-beta". The id stays "id-alpha", which shows that it was fixed when
  // the object was created.
  EXPECT_FALSE(c->after.GetAttr("digest").IsKnown());
  RunResult up = d.Apply(renamed);
  ASSERT_TRUE(up.ok()) << up.Report();
  EXPECT_EQ(d.StateString("faulty_thing.a", "id"), "id-alpha") << "an update keeps the object";
  EXPECT_EQ(d.StateString("faulty_thing.a", "digest"), "d-beta");

  // The name stays "beta" and only the region is new. That turns the change from an update into a
  // replacement, with region as the one path listed in requires_replace.
  std::string moved = R"({"resource": {"faulty_thing": {"a": {"name": "beta", "region": "r2", "rule": [{"port": 80}]}}}})";
  d.ClearCalls();
  RunResult rep = d.Apply(moved);
  ASSERT_TRUE(rep.ok()) << rep.Report();
  EXPECT_EQ(rep.FindChange("faulty_thing.a")->action, Action::kDeleteThenCreate);
  EXPECT_THAT(rep.FindChange("faulty_thing.a")->requires_replace, ElementsAre(value::AttributePath().Attr("region")));
  EXPECT_EQ(d.StateString("faulty_thing.a", "region"), "r2");
  // A replacement has to settle as an update does: planning the same text again finds nothing left
  // to do.
  EXPECT_TRUE(d.Plan(moved).Empty());

  RunResult gone = d.Destroy(moved);
  ASSERT_TRUE(gone.ok()) << gone.Report();
  EXPECT_TRUE(d.state().empty());
}

TEST(DriverTest, RemovedFromConfigurationIsDestroyed) {
  Fixture fx;
  Driver d = fx.Make();
  ASSERT_TRUE(d.Apply(kOne).ok());
  // The provider block stays but the resource is no longer mentioned, so the object exists in
  // state alone. The apply then has to plan and run its delete.
  RunResult r = d.Apply(R"({"provider": {"faulty": {}}})");
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(r.FindChange("faulty_thing.a")->action, Action::kDelete);
  EXPECT_TRUE(d.state().empty());
}

// Follows one unknown value through a chain of references. The marker makes a's name unknown in
// the plan and "later" in the apply. From that come a's id "id-later" and digest "d-later", then
// b's name "from-id-later" and its label, and the data source's value "v-later".
TEST(DriverTest, UnknownMarkerAndReferences) {
  Fixture fx;
  Driver d = fx.Make();
  std::string cfg = R"({"resource": {"faulty_thing": {
      "a": {"name": {"$unknown": "later"}},
      "b": {"name": "from-${faulty_thing.a.id}", "labels": {"digest": "${faulty_thing.a.digest}"}}}},
    "data": {"faulty_info": {"i": {"name": "${faulty_thing.a.name}"}}}})";
  RunResult plan = d.Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  EXPECT_FALSE(plan.FindChange("faulty_thing.a")->after.GetAttr("name").IsKnown());
  EXPECT_FALSE(plan.FindChange("faulty_thing.b")->after.GetAttr("name").IsKnown());
  // The data source's name refers to a's name, which is unknown here, so the plan reports a read
  // still to come. DataSourceReadDuringPlan shows the other case.
  EXPECT_EQ(plan.FindChange("data.faulty_info.i")->action, Action::kRead) << "a data source with unknown config waits for apply";
  RunResult r = d.Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(d.StateString("faulty_thing.a", "name"), "later");
  EXPECT_EQ(d.StateString("faulty_thing.b", "name"), "from-id-later");
  EXPECT_EQ(d.StateString("faulty_thing.b", "labels[\"digest\"]"), "d-later");
  EXPECT_EQ(d.StateString("data.faulty_info.i", "value"), "v-later");
  // b has no depends_on; the dependency is taken from the references in its name and labels. It
  // has to be stored, because a later destroy is ordered by it.
  EXPECT_THAT(d.state().Find("faulty_thing.b")->dependencies, Contains("faulty_thing.a"));

  // Destroy leaves nothing behind, data sources included.
  RunResult gone = d.Destroy(cfg);
  ASSERT_TRUE(gone.ok()) << gone.Report();
  EXPECT_TRUE(d.state().empty()) << d.state().ToJSON();
}

// The name is a literal, so the data source can be read while planning. The change is then a no-op
// that already carries the value "v-x".
TEST(DriverTest, DataSourceReadDuringPlan) {
  Fixture fx;
  Driver d = fx.Make();
  RunResult r = d.Plan(R"({"data": {"faulty_info": {"i": {"name": "x"}}}})");
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(r.FindChange("data.faulty_info.i")->action, Action::kNoOp);
  EXPECT_EQ(r.FindChange("data.faulty_info.i")->after.GetAttr("value"), Value::String("v-x"));
}

TEST(DriverTest, ImportThenPlanIsEmpty) {
  Fixture fx;
  Driver d = fx.Make();
  // The name has to equal the import id. Importing "old" yields an object named "old" with digest
  // "d-old", and any other name here would leave an update in the plan that follows.
  std::string cfg = R"({"resource": {"faulty_thing": {"a": {"name": "old"}}}})";
  RunResult r = d.Import(cfg, "faulty_thing.a", "old");
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(d.StateString("faulty_thing.a", "digest"), "d-old");
  EXPECT_TRUE(d.Plan(cfg).Empty());
  // The address is taken after the first import, so a second one must fail even with the same id.
  EXPECT_TRUE(d.Import(cfg, "faulty_thing.a", "old").HasError("Resource already managed by Terraform"));

  // A new driver starts with an empty state, so the import block has something to import; on `d`
  // the address is already managed.
  Driver blocks = fx.Make();
  std::string with_block = R"({"resource": {"faulty_thing": {"a": {"name": "old"}}},
                               "import": [{"to": "faulty_thing.a", "id": "old"}]})";
  RunResult planned = blocks.Plan(with_block);
  ASSERT_TRUE(planned.ok()) << planned.Report();
  EXPECT_TRUE(planned.FindChange("faulty_thing.a")->importing);
  // The imported object matches the configuration, so the change is a no-op in itself and
  // `importing` is the only sign of what the apply will do.
  EXPECT_EQ(planned.FindChange("faulty_thing.a")->action, Action::kNoOp);
  ASSERT_TRUE(blocks.Apply(with_block).ok());
  EXPECT_EQ(blocks.StateString("faulty_thing.a", "id"), "id-old");
}

// A flow's HCL runs under the driver as under the CLI: read by the HCL reader, an import block
// imports with the checks an import block gets, and the steps of a Player hold.
TEST(DriverTest, HclConfigurationsPlayTheStepsOfAPlayer) {
  Fixture fx;
  Options o = Opts();
  // The reader of HCL text comes in through the options, and this test is the one that sets it.
  // The other driver tests pass JSON.
  o.read_hcl = testing::hcl::ReadConfig;
  // Reads fx.popts anew on each call, so the fault set near the end of the test reaches the
  // drivers made after it while `d` keeps the options it began with.
  auto make = [&] {
    auto stats = fx.stats;
    auto po = fx.popts;
    return std::make_unique<Driver>([stats, po] { return std::make_shared<fp::FaultyProvider>(po, stats); }, o);
  };
  const std::string hcl = R"(
resource "faulty_thing" "a" {
  name = "old"
}
)";
  const std::string imported = "import {\n  to = faulty_thing.a\n  id = \"old\"\n}\n" + hcl;
  std::unique_ptr<Driver> d = make();
  // The steps go through the Player interface to show that it is enough for them; the call log is
  // asked of the Driver itself.
  Player& p = *d;
  RunResult planned = p.Plan(imported);
  ASSERT_TRUE(planned.ok()) << planned.Report();
  ASSERT_NE(planned.FindChange("faulty_thing.a"), nullptr);
  EXPECT_TRUE(planned.FindChange("faulty_thing.a")->importing);
  EXPECT_EQ(planned.FindChange("faulty_thing.a")->action, Action::kNoOp);
  ASSERT_TRUE(p.Apply(imported).ok());
  EXPECT_EQ(p.StateString("faulty_thing.a", "id"), "id-old");
  EXPECT_EQ(p.StateAddresses(), std::vector<std::string>{"faulty_thing.a"});
  PlanOptions refresh_only;
  refresh_only.refresh_only = true;
  // `hcl` is the configuration without its import block. The object is in state by now, so neither
  // kind of plan may find a difference.
  EXPECT_TRUE(p.Plan(hcl, refresh_only).Empty());
  EXPECT_TRUE(p.Plan(hcl).Empty());

  // Forgotten: nothing runs, and a second state rm finds nothing.
  const size_t calls = d->Calls().size();
  EXPECT_TRUE(p.StateRm("faulty_thing.a").ok());
  // An unchanged number of calls shows that the removal was an edit of the state alone: the
  // provider was not asked to read or delete anything.
  EXPECT_EQ(d->Calls().size(), calls);
  EXPECT_FALSE(p.StateValue("faulty_thing.a").has_value());
  EXPECT_TRUE(p.StateAddresses().empty());
  EXPECT_TRUE(p.StateRm("faulty_thing.a").HasError("No matching objects found"));

  // The import block's own checks, from HCL too.
  fx.popts.fault = fp::Fault::kImportMultiple;
  // make() returns a driver with an empty state, so the import is tried from the start, this time
  // with the fault set.
  EXPECT_TRUE(make()->Plan(imported).HasError("Multiple import states not supported"));
  // What the reader refuses is an invalid configuration, with its place.
  EXPECT_TRUE(make()->Plan("resource \"faulty_thing\" \"a\" {\n  name = 1 + 2\n}\n").HasError("main.tf:2:"));
}

TEST(ConfigTest, JsonIsTheTextWhoseFirstNonSpaceOpensAnObject) {
  // The "# {" row holds a brace, but its first character that isn't a space is "#", so it doesn't
  // count as JSON. Text that is empty or all white space has no first character to judge and
  // doesn't count either.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"{}", true},
      {" \n\t{\"resource\": {}}", true},
      {"resource \"faulty_thing\" \"a\" {\n}\n", false},
      {"# {\n", false},
      {"", false},
      {" \n", false},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(IsJsonConfig(text), json) << text;
}

TEST(DriverTest, StoredStateIsUpgradedBeforeUse) {
  Fixture fx;
  Driver d = fx.Make();
  // The object is stored under schema version 0 and has a "title" where configurations write
  // "name". The plan below can be empty only if the object was brought into the current form
  // before it was compared.
  auto seeded = State::FromJSON(R"({"version": 4, "resources": [{"mode": "managed", "type": "faulty_thing", "name": "a",
      "provider": "provider", "instances": [{"schema_version": 0, "private": "cDphbHBoYQ==",
      "attributes": {"id": "id-alpha", "title": "alpha", "size": 1, "digest": "d-alpha", "rule": [],
                     "labels": null, "region": null, "secret": null}}]}]})");
  ASSERT_TRUE(seeded.ok()) << seeded.error();
  d.state() = *seeded;
  RunResult r = d.Plan(R"({"resource": {"faulty_thing": {"a": {"name": "alpha"}}}})");
  EXPECT_TRUE(r.Empty()) << r.Report();
  std::vector<std::string> order;
  for (const auto& c : d.Calls()) {
    // Other calls, such as those for the schema and validation, are left out. What is checked is
    // that the upgrade comes before the read and that each happens once.
    if (c.type_name == "faulty_thing" && (c.rpc == "UpgradeResourceState" || c.rpc == "ReadResource")) order.push_back(c.rpc);
  }
  EXPECT_THAT(order, ElementsAre("UpgradeResourceState", "ReadResource"));

  // Assigning to state() replaces everything stored so far. Version 5 is newer than the provider's
  // own schema, and there is no way down from there, so the plan has to stop with an error.
  d.state() = *State::FromJSON(R"({"resources": [{"mode": "managed", "type": "faulty_thing", "name": "a",
      "instances": [{"schema_version": 5, "attributes": {"id": "x"}}]}]})");
  EXPECT_TRUE(d.Plan(R"({"resource": {"faulty_thing": {"a": {"name": "alpha"}}}})")
                  .HasError("Resource instance managed by newer provider version"));
}

TEST(DriverTest, WalksRunOnFreshProcessesLikeTerraform) {
  Fixture fx;
  Driver d = fx.Make();
  ASSERT_TRUE(d.Apply(kOne).ok());
  // Schema load, validate, plan and apply: four processes, each configured at most once.
  std::map<int, std::vector<std::string>> by_process;
  // The key is the process number, counted from 1 in the order the processes start. The map is
  // sorted by it, which is why rbegin() further down gives the last process.
  for (const auto& c : d.Calls()) by_process[c.process].push_back(c.rpc);
  ASSERT_EQ(by_process.size(), 4u);
  EXPECT_THAT(by_process[1], ElementsAre("GetProviderSchema", "GetResourceIdentitySchemas"));
  EXPECT_THAT(by_process[2], ElementsAre("ValidateProviderConfig", "ValidateResourceConfig"))
      << "the validate walk is never configured, and later processes reuse the schema";
  EXPECT_THAT(by_process[3], ElementsAre("ValidateProviderConfig", "ConfigureProvider", "ValidateResourceConfig", "PlanResourceChange"));
  EXPECT_THAT(by_process[4], ElementsAre("ValidateProviderConfig", "ConfigureProvider", "ValidateResourceConfig",
                                         "PlanResourceChange", "ApplyResourceChange"));
  // Processes 3 and 4, plan and apply, are configured once each; the schema load and the validate
  // walk add nothing to the count.
  EXPECT_EQ(fx.stats->configures.load(), 2);

  // Terraform applies a plan with nothing to do: one more process, configured, and no other call.
  d.ClearCalls();
  ASSERT_TRUE(d.Apply(kOne).ok());
  by_process.clear();
  for (const auto& c : d.Calls()) by_process[c.process].push_back(c.rpc);
  EXPECT_THAT(by_process.rbegin()->second, ElementsAre("ValidateProviderConfig", "ConfigureProvider"));
  // Four again, as in the first apply: the driver starts new processes for each command, the one
  // for the schema load included.
  EXPECT_EQ(by_process.size(), 4u);
  // Nothing in state: a destroy starts nothing after its validate walk.
  ASSERT_TRUE(d.Destroy(kOne).ok());
  d.ClearCalls();
  // The destroy before it emptied the state and ClearCalls dropped its log, so the calls counted
  // below come from this second destroy alone.
  ASSERT_TRUE(d.Destroy(kOne).ok());
  by_process.clear();
  for (const auto& c : d.Calls()) by_process[c.process].push_back(c.rpc);
  EXPECT_EQ(by_process.size(), 2u) << "schema load and validate";
  // A provider block nothing uses is neither validated nor configured.
  d.ClearCalls();
  // The endpoint "refuse" makes configuring fail, as ProviderAndConfigurationErrorsAreReported
  // shows. A plan that succeeds therefore proves that this provider was left alone.
  RunResult unused = d.Plan(R"({"provider": {"faulty": {"endpoint": "refuse"}}})");
  EXPECT_TRUE(unused.ok()) << unused.Report();
  by_process.clear();
  for (const auto& c : d.Calls()) by_process[c.process].push_back(c.rpc);
  EXPECT_EQ(by_process.size(), 1u) << "schema load only";

  // The driver made above keeps its old copy of the options, so a new one is needed to see the
  // change.
  fx.popts.schema_optional = false;
  Driver full = fx.Make();
  ASSERT_TRUE(full.Plan(kOne).ok());
  int schema_calls = 0;
  for (const auto& c : full.Calls()) schema_calls += c.rpc == "GetProviderSchema";
  // A plan uses three processes: schema load, validate and plan. With the capability only the
  // first is asked for the schema; without it all three are.
  EXPECT_EQ(schema_calls, 3) << "without the capability every process is asked";
}

// The calls about faulty_thing objects, in order.
std::vector<std::string> ThingCalls(const Driver& d) {
  std::vector<std::string> out;
  for (const auto& c : d.Calls()) {
    // Calls that concern no resource type, such as configuring the provider, drop out here, as do
    // those for faulty_info.
    if (c.type_name == "faulty_thing") out.push_back(c.rpc);
  }
  return out;
}

// The provider block of kOne with its resource taken away, so an object kOne created becomes one
// that only the state knows.
constexpr const char* kNoThings = R"({"provider": {"faulty": {"endpoint": "e1"}}})";

// Terraform plans a removed block's destroy before it reads the object, in a refresh-only plan
// too (which keeps no change); a read that finds the object gone drops the change.
TEST(DriverTest, OrphansArePlannedForDestroyBeforeTheyAreRead) {
  Fixture fx;
  // This driver only supplies a state with one object. Each case copies that state into a driver
  // of its own, whose call log then holds nothing but the command under test.
  Driver made = fx.Make();
  ASSERT_TRUE(made.Apply(kOne).ok());
  struct Case {
    std::string name;
    std::function<RunResult(Driver&)> run;
    std::vector<std::string> calls;
    // Whether the result is expected to hold a delete. The refresh makes the same calls as the
    // plain plan but reports no such change.
    bool deletes;
  };
  const std::vector<Case> cases = {
      {"plan", [](Driver& d) { return d.Plan(kNoThings); },
       {"UpgradeResourceState", "PlanResourceChange", "ReadResource"}, true},
      {"plan without refresh", [](Driver& d) { return d.Plan(kNoThings, {.replace = {}, .refresh = false}); },
       {"UpgradeResourceState", "PlanResourceChange"}, true},
      {"refresh", [](Driver& d) { return d.Refresh(kNoThings); },
       {"UpgradeResourceState", "PlanResourceChange", "ReadResource"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Driver d = fx.Make();
    d.state() = made.state();
    RunResult r = c.run(d);
    ASSERT_TRUE(r.ok()) << r.Report();
    EXPECT_EQ(ThingCalls(d), c.calls);
    const Change* ch = r.FindChange("faulty_thing.a");
    // A missing change counts as no delete, so the refresh case, which has none, passes without a
    // null pointer being followed.
    EXPECT_EQ(ch && ch->action == Action::kDelete, c.deletes) << r.Report();
    // Neither a plan nor a refresh may carry out the delete: the object is still stored after each
    // case.
    EXPECT_NE(d.state().Find("faulty_thing.a"), nullptr);
  }

  fx.popts.fault = fp::Fault::kImportGone;  // every read finds nothing
  Driver gone = fx.Make();
  gone.state() = made.state();
  RunResult r = gone.Plan(kNoThings);
  EXPECT_TRUE(r.Empty()) << r.Report();
  EXPECT_THAT(ThingCalls(gone), ElementsAre("UpgradeResourceState", "PlanResourceChange", "ReadResource"));
  // The plan has no change left, yet applying it still has to write the result of the read, which
  // is that the object no longer exists.
  ASSERT_TRUE(gone.Apply(kNoThings).ok());
  EXPECT_EQ(gone.state().Find("faulty_thing.a"), nullptr) << "the read removed it";
}

// A destroy without a refresh plans from the state as stored: its delete reaches the provider even
// where a read would have found the object gone.
TEST(DriverTest, DestroyWithoutRefreshReadsNothing) {
  Fixture fx;
  Driver made = fx.Make();
  ASSERT_TRUE(made.Apply(kOne).ok());
  fx.popts.fault = fp::Fault::kImportGone;  // every read finds nothing
  struct Case {
    std::string name;
    // Left empty, the options refresh as a plain command does, so the first case reads and the
    // second goes by the state alone.
    PlanOptions options;
    bool reads;  // else it deletes
  };
  const std::vector<Case> cases = {
      {"with a refresh", {}, true},
      {"without", {.replace = {}, .refresh = false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Driver d = fx.Make();
    d.state() = made.state();
    RunResult r = d.Destroy(kOne, c.options);
    ASSERT_TRUE(r.ok()) << r.Report();
    const std::vector<std::string> calls = ThingCalls(d);
    // Each case makes exactly one of the two calls. With a refresh the read finds nothing, so
    // there is nothing to delete; without one nobody notices and the delete is sent. The state
    // ends up empty both ways.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ReadResource"), c.reads ? 1 : 0) << ::testing::PrintToString(calls);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ApplyResourceChange"), c.reads ? 0 : 1)
        << ::testing::PrintToString(calls);
    EXPECT_TRUE(d.state().empty()) << d.state().ToJSON();
  }
}

// A refresh-only plan reports the drift its reads found, the stored object against the one read,
// for an object in configuration as for one only in state; applying it stores what was read and
// changes nothing on the platform.
TEST(DriverTest, RefreshOnlyPlansReportTheDriftFound) {
  Fixture fx;
  Driver made = fx.Make();
  ASSERT_TRUE(made.Apply(kOne).ok());
  // Stored without its digest: the read answers one, as if the platform had changed it.
  State stale = made.state();
  ObjectState edited = *stale.Find("faulty_thing.a");
  const std::string digest = R"("digest":"d-alpha")";
  // The stored attributes are edited as text, so the member has to be found in exactly this
  // spelling, without spaces. The assertion stops the test if it isn't, because replace() throws
  // when it is given npos.
  const size_t at = edited.attributes_json.find(digest);
  ASSERT_NE(at, std::string::npos) << edited.attributes_json;
  edited.attributes_json.replace(at, digest.size(), R"("digest":null)");
  // Set puts the edited object in the place of the one at the same address; made.state() is
  // untouched, since `stale` is a copy.
  stale.Set(edited);

  const PlanOptions kRefreshOnly{.replace = {}, .refresh = true, .refresh_only = true};
  struct Case {
    std::string name;
    const char* config;
    // Each case has its own copy of a state, so what the refresh of one case stores can't leak
    // into the next.
    State state;
    fp::Fault fault;
    std::optional<Action> drift;  // nullopt: nothing to report
  };
  const std::vector<Case> cases = {
      {"unchanged", kOne, made.state(), fp::Fault::kNone, std::nullopt},
      {"changed on the platform", kOne, stale, fp::Fault::kNone, Action::kUpdate},
      {"removed", kOne, made.state(), fp::Fault::kImportGone, Action::kDelete},
      {"unchanged, only in state", kNoThings, made.state(), fp::Fault::kNone, std::nullopt},
      {"changed, only in state", kNoThings, stale, fp::Fault::kNone, Action::kUpdate},
      {"removed, only in state", kNoThings, made.state(), fp::Fault::kImportGone, Action::kDelete},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before Make, which copies popts. The value is set in every round, so a fault
    // from one case doesn't stay on for the following one.
    fx.popts.fault = c.fault;
    Driver d = fx.Make();
    d.state() = c.state;
    RunResult plan = d.Plan(c.config, kRefreshOnly);
    ASSERT_TRUE(plan.ok()) << plan.Report();
    const Change* ch = plan.FindChange("faulty_thing.a");
    if (!c.drift) {
      EXPECT_TRUE(plan.Empty()) << plan.Report();
    } else {
      EXPECT_FALSE(plan.Empty()) << plan.Report();
      ASSERT_NE(ch, nullptr) << plan.Report();
      EXPECT_EQ(ch->action, *c.drift) << plan.Report();
      // For an object that was removed as well as for one that changed, `before` is filled from
      // the state and not from the read.
      EXPECT_EQ(ch->before.GetAttr("id"), Value::String("id-alpha")) << "before is the stored object";
      if (*c.drift == Action::kUpdate) {
        EXPECT_TRUE(ch->before.GetAttr("digest").IsNull()) << "as stored";
        EXPECT_EQ(ch->after.GetAttr("digest"), Value::String("d-alpha")) << "as read";
      } else {
        EXPECT_TRUE(ch->after.IsNull());
      }
    }

    // Applied, the refresh stores what was read and asks for no change.
    d.ClearCalls();
    // The plan above must not have stored anything: this command starts from the same state and
    // has to find the same drift again.
    RunResult refreshed = d.Refresh(c.config);
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    EXPECT_EQ(refreshed.Empty(), !c.drift) << refreshed.Report();
    EXPECT_THAT(ThingCalls(d), Not(Contains("ApplyResourceChange")));
    if (c.drift == Action::kDelete) {
      EXPECT_EQ(d.state().Find("faulty_thing.a"), nullptr);
    } else {
      EXPECT_EQ(d.StateString("faulty_thing.a", "digest"), "d-alpha");
      // The stale state has a null digest and the refresh stored "d-alpha" in its place, so a
      // second refresh-only plan has nothing to report. For the unchanged cases it was empty from
      // the start.
      EXPECT_TRUE(d.Plan(c.config, kRefreshOnly).Empty()) << "the drift was stored";
    }
  }
}

// A deposed object is read before its destroy is planned; one that is gone leaves the state.
TEST(DriverTest, DeposedObjectsAreReadBeforeTheirDestroyIsPlanned) {
  Fixture fx;
  Driver made = fx.Make();
  ASSERT_TRUE(made.Apply(kOne).ok());
  // The object is only in the deposed list, and nothing is current at its address. That tells its
  // change apart from that of an object merely gone from the configuration.
  State deposed;
  deposed.deposed().push_back(*made.state().Find("faulty_thing.a"));

  Driver d = fx.Make();
  d.state() = deposed;
  RunResult plan = d.Plan(kNoThings);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  // The order is the reverse of the one for an object removed from the configuration, where
  // PlanResourceChange comes before ReadResource.
  EXPECT_THAT(ThingCalls(d), ElementsAre("UpgradeResourceState", "ReadResource", "PlanResourceChange"));
  EXPECT_FALSE(plan.Empty()) << "the deposed object's destroy is a change";
  ASSERT_EQ(plan.changes().size(), 1u);
  EXPECT_TRUE(plan.changes()[0].deposed);
  EXPECT_EQ(plan.changes()[0].action, Action::kDelete);
  EXPECT_EQ(plan.FindChange("faulty_thing.a"), nullptr) << "not the change of a current object";
  ASSERT_TRUE(d.Refresh(kNoThings).ok());
  // A refresh of an object that still exists leaves it deposed; deleting it is left to an apply.
  EXPECT_EQ(d.state().deposed().size(), 1u);

  fx.popts.fault = fp::Fault::kImportGone;
  Driver gone = fx.Make();
  gone.state() = deposed;
  RunResult none = gone.Plan(kNoThings);
  EXPECT_TRUE(none.Empty()) << none.Report();
  // With the object gone there is no destroy to plan, so the calls end with the read.
  EXPECT_THAT(ThingCalls(gone), ElementsAre("UpgradeResourceState", "ReadResource"));
  ASSERT_TRUE(gone.Refresh(kNoThings).ok());
  EXPECT_TRUE(gone.state().deposed().empty());
}

TEST(DriverTest, RunsUpToTenCallsInParallel) {
  Fixture fx;
  // Thirty objects without references among them could all be planned at once, so it is the
  // driver's own limit that keeps the number at ten.
  fx.popts.plans_together = 10;
  Driver d = fx.Make();
  std::string cfg = R"({"resource": {"faulty_thing": {)";
  // Doubled braces are how fmt writes single ones, and each entry but the first is led by a comma:
  // i = 0 gives "r0": {"name": "n0"}.
  for (int i = 0; i < 30; ++i) cfg += (i ? "," : "") + fmt::format(R"("r{}": {{"name": "n{}"}})", i, i);
  cfg += "}}}";
  RunResult r = d.Plan(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(r.changes().size(), 30u);
  // The counter holds the highest number of plans that were active together. Equality checks both
  // sides: the driver reaches ten and doesn't go past it.
  EXPECT_EQ(fx.stats->max_active_plans.load(), 10) << "ten plans at once, never more";
}

TEST(DriverTest, ProviderAndConfigurationErrorsAreReported) {
  Fixture fx;
  Driver d = fx.Make();
  // The value has the right type, so the driver passes it on and the provider is the one to refuse
  // it. The checks below make sure the diagnostic keeps its origin and the path of the attribute.
  RunResult bad = d.Plan(R"({"resource": {"faulty_thing": {"a": {"name": "x", "size": -1}}}})");
  ASSERT_FALSE(bad.ok());
  ASSERT_EQ(bad.Errors().size(), 1u);
  EXPECT_EQ(bad.Errors()[0].summary, "Invalid size");
  EXPECT_TRUE(bad.Errors()[0].from_provider);
  EXPECT_EQ(bad.Errors()[0].path, value::AttributePath().Attr("size"));
  EXPECT_TRUE(d.Plan(R"({"resource": {"faulty_thing": {"a": {"nam": "x"}}}})").HasError("No argument or block type is named \"nam\""));
  // In contrast to the unused provider block in the test of the walks, a resource needs the
  // provider here, so it is configured and the refusal comes through.
  EXPECT_TRUE(d.Plan(R"({"resource": {"faulty_thing": {"a": {"name": "x"}}}, "provider": {"faulty": {"endpoint": "refuse"}}})")
                  .HasError("endpoint refused"));
  // The text opens an object and ends there, so it is taken for JSON and fails in the JSON parser.
  EXPECT_TRUE(d.Plan("{").HasError("invalid JSON"));
}

TEST(DriverTest, RefreshAndInvoke) {
  Fixture fx;
  Driver d = fx.Make();
  ASSERT_TRUE(d.Apply(kOne).ok());
  RunResult r = d.Refresh(kOne);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(d.StateString("faulty_thing.a", "id"), "id-alpha");

  // The message refers to the object's id, which is known from the state. The action therefore
  // receives "id-alpha", and both the progress line and the count below are looked up by that
  // text.
  std::string cfg = R"({"action": {"faulty_ping": {"p": {"config": {"message": "${faulty_thing.a.id}"}}}},
                        "resource": {"faulty_thing": {"a": {"name": "alpha", "labels": {"k": "v"}, "rule": [{"port": 80}]}}}})";
  RunResult inv = d.Invoke(cfg, "action.faulty_ping.p");
  ASSERT_TRUE(inv.ok()) << inv.Report();
  EXPECT_THAT(inv.progress(), ElementsAre("ping: id-alpha"));
  EXPECT_EQ(fx.stats->invoke_count["id-alpha"], 1);
}

}  // namespace
}  // namespace tivrak::tfdriver

namespace tivrak::tfdriver {
namespace {

// A handshake is one line of fields split by "|": core version, protocol version, network,
// address, the word grpc and the server certificate. The certificate is base64, so 60 characters
// decode to 60 * 6 / 8 = 45 bytes. The line break at the end is not part of it.
TEST(HandshakeTest, ParsesAndRejectsAsGoPluginDoes) {
  auto h = ParseHandshake("1|6|unix|/tmp/plugin123|grpc|" + std::string(60, 'A') + "\n");
  ASSERT_TRUE(h.ok()) << h.error();
  EXPECT_EQ(h->network, "unix");
  EXPECT_EQ(h->address, "/tmp/plugin123");
  EXPECT_EQ(h->server_cert_der.size(), 45u);
  auto plain = ParseHandshake("1|6|tcp|127.0.0.1:4000|grpc|");
  ASSERT_TRUE(plain.ok());
  // An empty last field is accepted and means that there is no certificate.
  EXPECT_TRUE(plain->server_cert_der.empty());
  struct Bad {
    const char* line;
    const char* want;
  };
  // Apart from "hello", which has no fields at all, each line spoils one thing: core version 2,
  // protocol 5, the network "pipe", or a line that ends before the protocol type.
  for (const Bad& b : {Bad{"hello", "Unrecognized remote plugin message"}, Bad{"2|6|unix|/x|grpc|", "core API version"},
                       Bad{"1|5|unix|/x|grpc|", "Incompatible API version"}, Bad{"1|6|pipe|/x|grpc|", "Unknown address type"},
                       Bad{"1|6|unix|/x", "Unsupported plugin protocol"}}) {
    auto r = ParseHandshake(b.line);
    ASSERT_FALSE(r.ok()) << b.line;
    EXPECT_THAT(r.error().Message(), ::testing::HasSubstr(b.want)) << b.line;
  }
}

// The leak scan is switched off by the last ASAN_OPTIONS setting, after this process's own and
// the driver's; the plug-in client's variables win over both.
TEST(PluginEnvironmentTest, LeakScanOffIsTheLastSanitizerSetting) {
  const char* saved = std::getenv("ASAN_OPTIONS");
  // Copied at once, because the setenv calls below may invalidate the pointer getenv returned.
  // After that `saved` is only tested for null.
  const std::string kept = saved ? saved : "";
  struct Row {
    const char* process;  // nullptr: unset
    std::map<std::string, std::string> env;
    bool leak_scan;
    std::optional<std::string> want;  // nullopt: no ASAN_OPTIONS at all
  };
  // In the third row the option's value replaces the process's own, so detect_leaks=1 is gone and
  // only the switch-off is added to "abort_on_error=1". With leak_scan true nothing is added, and
  // in the last row no variable appears at all.
  const std::vector<Row> rows = {
      {"detect_leaks=1:halt_on_error=1", {}, false, "detect_leaks=1:halt_on_error=1:detect_leaks=0"},
      {nullptr, {}, false, "detect_leaks=0"},
      {"detect_leaks=1", {{"ASAN_OPTIONS", "abort_on_error=1"}}, false, "abort_on_error=1:detect_leaks=0"},
      {"detect_leaks=1", {}, true, "detect_leaks=1"},
      {nullptr, {}, true, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.process ? r.process : "(unset)") + (r.leak_scan ? " scan" : " no scan"));
    if (r.process) {
      ::setenv("ASAN_OPTIONS", r.process, 1);
    } else {
      ::unsetenv("ASAN_OPTIONS");
    }
    BinaryOptions o;
    o.env = r.env;
    // A value that must lose: the check at the end of the loop expects the client's own "5,6" in
    // its place.
    o.env["PLUGIN_PROTOCOL_VERSIONS"] = "4";
    o.leak_scan = r.leak_scan;
    std::vector<std::string> env = PluginEnvironment(o, "");
    std::optional<std::string> asan;
    for (const std::string& e : env) {
      // rfind with position 0 only tests for a prefix, and 13 is the length of "ASAN_OPTIONS=". If
      // the variable were listed more than once, the last entry would be the one compared.
      if (e.rfind("ASAN_OPTIONS=", 0) == 0) asan = e.substr(13);
    }
    EXPECT_EQ(asan, r.want);
    EXPECT_THAT(env, Contains("PLUGIN_PROTOCOL_VERSIONS=5,6"));
  }
  // Puts the process's environment back, unset if it was unset before, so that tests running later
  // don't inherit the value of the last row.
  if (saved) {
    ::setenv("ASAN_OPTIONS", kept.c_str(), 1);
  } else {
    ::unsetenv("ASAN_OPTIONS");
  }
}

TEST(RpcFailureTest, StatusCodesBecomeTerraformsDiagnostics) {
  struct Row {
    int code;
    const char* summary;
    const char* detail;
  };
  // Codes 14, 1 and 12 have summaries of their own; the others share "Plugin error" and quote the
  // code's name and the message. Code 99 has no name, so the number itself is printed as Code(99).
  for (const Row& r : {Row{14, "Plugin did not respond", "failed to respond to the ReadResource call"},
                       Row{1, "Request cancelled", "The ReadResource request was cancelled."},
                       Row{12, "Unsupported plugin method", "The ReadResource method is not supported by this plugin."},
                       Row{8, "Plugin error", "from ReadResource: rpc error: code = ResourceExhausted desc = too big"},
                       Row{13, "Plugin error", "rpc error: code = Internal desc = too big"},
                       Row{99, "Plugin error", "rpc error: code = Code(99) desc = too big"}}) {
    value::Diagnostic d = RpcFailure(r.code, "too big", "ReadResource");
    EXPECT_EQ(d.severity, value::Severity::kError);
    EXPECT_EQ(d.summary, r.summary) << r.code;
    EXPECT_THAT(d.detail, ::testing::HasSubstr(r.detail)) << r.code;
  }
}

TEST(StateTest, JsonRoundTripKeepsWhatProvidersSee) {
  State s;
  ObjectState o;
  o.address = "faulty_thing.a";
  o.type = "faulty_thing";
  o.provider_alias = "west";
  o.schema_version = 3;
  // The integer is one more than an unsigned 64-bit number can hold, and 0.1 has no exact binary
  // form. Comparing the text afterwards shows that the numbers were not changed on their way
  // through the JSON.
  o.attributes_json = R"({"id":"x","n":18446744073709551616,"f":0.1})";
  // The length has to be given, or the string would end at its first byte, which is zero. The byte
  // 0xff isn't valid UTF-8, so these four bytes come back intact only if the state encodes them
  // for JSON.
  o.private_ = std::string("\0\x01\xffz", 4);
  o.tainted = true;
  o.dependencies = {"faulty_thing.b"};
  s.Set(o);
  // The same variable is reused for the second object. That is sound only because Set keeps a
  // copy: `a` is still expected to be tainted after the flag is cleared here.
  o.address = "data.faulty_info.i";
  o.type = "faulty_info";
  o.tainted = false;
  s.Set(o);
  auto back = State::FromJSON(s.ToJSON());
  ASSERT_TRUE(back.ok()) << back.error();
  const ObjectState* a = back->Find("faulty_thing.a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->attributes_json, R"({"id":"x","n":18446744073709551616,"f":0.1})");
  EXPECT_EQ(a->private_, std::string("\0\x01\xffz", 4));
  EXPECT_EQ(a->schema_version, 3);
  EXPECT_EQ(a->provider_alias, "west");
  EXPECT_TRUE(a->tainted);
  EXPECT_THAT(a->dependencies, ElementsAre("faulty_thing.b"));
  ASSERT_NE(back->Find("data.faulty_info.i"), nullptr);
  EXPECT_TRUE(back->Find("data.faulty_info.i")->IsData());
}

TEST(DriverTest, PreventDestroyStopsReplaceAndDestroy) {
  Fixture fx;
  Driver d = fx.Make();
  std::string kept = R"({"resource": {"faulty_thing": {"a": {"name": "x", "region": "r1", "lifecycle": {"prevent_destroy": true}}}}})";
  ASSERT_TRUE(d.Apply(kept).ok());
  // Only the region differs, which makes this a replacement and so includes a delete. The setting
  // has to stop that delete just as it stops a plain destroy.
  std::string moved = R"({"resource": {"faulty_thing": {"a": {"name": "x", "region": "r2", "lifecycle": {"prevent_destroy": true}}}}})";
  EXPECT_TRUE(d.Apply(moved).HasError("has lifecycle.prevent_destroy set"));
  EXPECT_TRUE(d.Destroy(kept).HasError("has lifecycle.prevent_destroy set"));
  // Both refusals have to come before anything is done to the object, so it is still stored.
  EXPECT_NE(d.state().Find("faulty_thing.a"), nullptr);
}

TEST(DriverTest, CreateBeforeDestroyCreatesFirst) {
  Fixture fx;
  Driver d = fx.Make();
  ASSERT_TRUE(d.Apply(R"({"resource": {"faulty_thing": {"a": {"name": "x", "region": "r1"}}}})").ok());
  // Drops the call that created the first object, so the count below covers the replacement alone:
  // one ApplyResourceChange to create and one to delete.
  d.ClearCalls();
  RunResult r = d.Apply(R"({"resource": {"faulty_thing": {"a": {"name": "x", "region": "r2",
                            "lifecycle": {"create_before_destroy": true}}}}})");
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(r.FindChange("faulty_thing.a")->action, Action::kCreateThenDelete);
  int applies = 0;
  for (const auto& c : d.Calls()) applies += c.rpc == "ApplyResourceChange";
  EXPECT_EQ(applies, 2);
  // The old object is set aside while the new one is made, and it has to leave the state once its
  // delete has succeeded.
  EXPECT_TRUE(d.state().deposed().empty());
  EXPECT_EQ(d.StateString("faulty_thing.a", "region"), "r2");
}

// faulty_thing objects by name ("a" the parent, "b" its child, "c" a grandchild), each written as
// its JSON body, and faulty_info data sources.
std::string Things(const std::map<std::string, std::string>& bodies, const std::string& data = "") {
  std::string out = R"({"resource": {"faulty_thing": {)";
  // A comma is written unless the text still ends in the opening brace, so the first entry gets
  // none. Things({{"a", kA1}}) gives {"resource": {"faulty_thing": {"a": {"name": "a", "region":
  // "r1"}}}}. The bodies come without braces of their own.
  for (const auto& [name, body] : bodies) out += (out.back() == '{' ? "" : ",") + fmt::format(R"("{}": {{{}}})", name, body);
  out += "}}";
  // Unlike the bodies, `data` is a whole JSON object with its braces, placed beside "resource" at
  // the top level.
  if (!data.empty()) out += R"(, "data": {"faulty_info": )" + data + "}";
  return out + "}";
}

// This and the constants below are pieces of a body, without braces, to be joined with commas.
constexpr const char* kChild = R"("depends_on": ["faulty_thing.a"])";
constexpr const char* kCbd = R"("lifecycle": {"create_before_destroy": true})";
// The two differ in region alone, so going from kA1 to kA2 is a replacement; the cases get an
// update by changing the name instead.
const std::string kA1 = R"("name": "a", "region": "r1")", kA2 = R"("name": "a", "region": "r2")";
const std::string kB1 = R"("name": "b", "region": "r1", )" + std::string(kChild);
const std::string kB2 = R"("name": "b", "region": "r2", )" + std::string(kChild);
// These strings are initialised in the order they are declared, so this one has to stay below the
// pieces it is built from.
const std::string kParentAndChild = Things({{"a", kA1}, {"b", kB1}});

// b's object deposed beside its current one, as an earlier create_before_destroy replacement whose
// delete failed leaves it; named "b0".
void DeposeATwinOfB(State& s) {
  ObjectState twin = *s.Find("faulty_thing.b");
  const size_t at = twin.attributes_json.find(R"("name":"b")");
  // When this fails it leaves only this function, and the state then has no twin.
  ASSERT_NE(at, std::string::npos) << twin.attributes_json;
  // 10 is the length of "name":"b" with its quotes and colon. The new name lets the provider's
  // record tell "delete b0" from "delete b".
  twin.attributes_json.replace(at, 10, R"("name":"b0")");
  s.deposed().push_back(twin);
}

// One run of DriverOrder: apply `before`, change the state with `edit` if there is one, then apply
// `after` or destroy, and compare the planned actions and the order of the provider's changes.
struct OrderCase {
  std::string name;
  std::string before;
  std::optional<std::string> after;  // nullopt: a destroy
  // Expected actions by address. The destroy cases leave this empty and are judged by their order
  // alone.
  std::map<std::string, Action> actions;
  // The changes the provider is asked for, one group after the other; within a group in any order.
  std::vector<std::set<std::string>> applies;
  std::function<void(State&)> edit = nullptr;  // of the state between the two commands
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// Each change the provider was asked for, split as `groups` is, one set per group.
std::vector<std::set<std::string>> Grouped(const std::vector<std::string>& applies,
                                           const std::vector<std::set<std::string>>& groups) {
  std::vector<std::set<std::string>> out;
  size_t at = 0;
  for (const auto& g : groups) {
    std::set<std::string> got;
    // Takes as many entries as the expected group has. With the groups {b0, b} and {a}, the record
    // "delete b", "delete b0", "delete a" becomes two sets equal to them. Missing entries leave a
    // set short, and surplus ones each get a set of their own below, so either way the comparison
    // fails.
    for (size_t i = 0; i < g.size() && at < applies.size(); ++i) got.insert(applies[at++]);
    out.push_back(std::move(got));
  }
  while (at < applies.size()) out.push_back({applies[at++]});
  return out;
}

class DriverOrder : public ::testing::TestWithParam<OrderCase> {};

// Terraform's order of an apply, as the CLI plays it with terraform_data: a delete waits for the
// deletes of what depends on the object, a create or update for the deletes of what it depends on,
// and a parent's create or update for its child's delete; with create_before_destroy (an object's
// own, or forced on it by a dependent's) the old object goes only once the new one and its
// dependents' changes are made. One call at a time, so an order the driver lacks shows as the
// wrong order every time rather than as a race.
TEST_P(DriverOrder, ChangesRunInTerraformsOrder) {
  const OrderCase& c = GetParam();
  Fixture fx;
  Options one_at_a_time = Opts();
  one_at_a_time.parallelism = 1;
  Driver d = fx.Make(one_at_a_time);
  ASSERT_TRUE(d.Apply(c.before).ok());
  // Runs after the first apply, so the edit sees complete stored objects, and before the record is
  // cleared.
  if (c.edit) c.edit(d.state());
  {
    // Forgets the changes of the first apply. The inner scope releases the mutex before the next
    // command, during which the provider adds to this record.
    std::lock_guard<std::mutex> lock(fx.stats->mu);
    fx.stats->applies.clear();
  }
  RunResult r = c.after ? d.Apply(*c.after) : d.Destroy(c.before);
  ASSERT_TRUE(r.ok()) << r.Report();
  for (const auto& [address, action] : c.actions) {
    ASSERT_NE(r.FindChange(address), nullptr) << address << r.Report();
    // Names are compared in place of the enum values so that a failure can be read.
    EXPECT_EQ(ActionName(r.FindChange(address)->action), ActionName(action)) << address;
  }
  std::lock_guard<std::mutex> lock(fx.stats->mu);
  EXPECT_EQ(Grouped(fx.stats->applies, c.applies), c.applies) << ::testing::PrintToString(fx.stats->applies);
  EXPECT_TRUE(d.state().deposed().empty()) << d.state().ToJSON();
}

// The expected entries use an object's name attribute, not its address: "update b2" is
// faulty_thing.b after its rename. In DestroyThroughADataSource, a's name "a" becomes the data
// source's value "v-a" and so b's name, hence "delete v-a" first. There b depends on a only by way
// of the data source.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverOrder,
    ::testing::Values(
        OrderCase{"ParentAndChildReplaced", kParentAndChild, Things({{"a", kA2}, {"b", kB2}}),
                  {{"faulty_thing.a", Action::kDeleteThenCreate}, {"faulty_thing.b", Action::kDeleteThenCreate}},
                  {{"delete b"}, {"delete a"}, {"create a"}, {"create b"}}},
        OrderCase{"ParentReplacedChildUpdated", kParentAndChild,
                  Things({{"a", kA2}, {"b", R"("name": "b2", "region": "r1", )" + std::string(kChild)}}),
                  {{"faulty_thing.a", Action::kDeleteThenCreate}, {"faulty_thing.b", Action::kUpdate}},
                  {{"delete a"}, {"create a"}, {"update b2"}}},
        OrderCase{"ParentUpdatedChildReplaced", kParentAndChild,
                  Things({{"a", R"("name": "a2", "region": "r1")"}, {"b", kB2}}),
                  {{"faulty_thing.a", Action::kUpdate}, {"faulty_thing.b", Action::kDeleteThenCreate}},
                  {{"delete b"}, {"update a2"}, {"create b"}}},
        OrderCase{"ParentCreatedBeforeDestroyedChildUpdated", kParentAndChild,
                  Things({{"a", kA2 + ", " + kCbd}, {"b", R"("name": "b2", "region": "r1", )" + std::string(kChild)}}),
                  {{"faulty_thing.a", Action::kCreateThenDelete}, {"faulty_thing.b", Action::kUpdate}},
                  {{"create a"}, {"update b2"}, {"delete a"}}},
        OrderCase{"ChildsCreateBeforeDestroyForcedOnItsParent", kParentAndChild,
                  Things({{"a", kA2}, {"b", kB2 + ", " + kCbd}}),
                  {{"faulty_thing.a", Action::kCreateThenDelete}, {"faulty_thing.b", Action::kCreateThenDelete}},
                  {{"create a"}, {"create b"}, {"delete b"}, {"delete a"}}},
        OrderCase{"ChildRemovedParentReplaced", kParentAndChild, Things({{"a", kA2}}),
                  {{"faulty_thing.a", Action::kDeleteThenCreate}, {"faulty_thing.b", Action::kDelete}},
                  {{"delete b"}, {"delete a"}, {"create a"}}},
        OrderCase{"DestroyOfAChain",
                  Things({{"a", kA1}, {"b", kB1}, {"c", R"("name": "c", "depends_on": ["faulty_thing.b"])"}}),
                  std::nullopt, {}, {{"delete c"}, {"delete b"}, {"delete a"}}},
        OrderCase{"DestroyThroughADataSource",
                  Things({{"a", kA1}, {"b", R"("name": "${data.faulty_info.d.value}")"}},
                         R"({"d": {"name": "${faulty_thing.a.name}"}})"),
                  std::nullopt, {}, {{"delete v-a"}, {"delete a"}}},
        // A deposed object goes by what the current object at its address depends on.
        OrderCase{"DestroyOfADeposedChild", kParentAndChild, std::nullopt, {},
                  {{"delete b0", "delete b"}, {"delete a"}}, DeposeATwinOfB}),
    [](const auto& info) { return info.param.name; });

// Changes that wait for each other fail the plan with Terraform's "Cycle: ...", before any change,
// where the CLI's fail too: a dependency turned around while both objects are replaced, a parent
// replaced while its child has a deposed object or is removed with create_before_destroy recorded
// (either must go after the parent's create and before its delete).
TEST(DriverOrderTest, ChangesThatWaitForEachOtherAreACycle) {
  struct Case {
    std::string name;
    std::string before;
    std::string after;
    std::function<void(State&)> edit;
    std::string cycle;
  };
  // In the first case b depends on a before and a on b afterwards, with both regions changed. In
  // the second b itself stays as it was, so it is the twin's destroy, listed as deposed, that
  // closes the circle. In the third b is gone from the new configuration and its recorded setting
  // does so.
  const std::vector<Case> cases = {
      {"turned around", kParentAndChild,
       Things({{"a", kA2 + R"(, "depends_on": ["faulty_thing.b"])"}, {"b", R"("name": "b", "region": "r2")"}}), nullptr,
       "Cycle: faulty_thing.a (destroy), faulty_thing.b (destroy)"},
      {"deposed child", kParentAndChild, Things({{"a", kA2}, {"b", kB1}}), DeposeATwinOfB,
       "Cycle: faulty_thing.a, faulty_thing.a (destroy), faulty_thing.b (destroy deposed 00000001)"},
      {"child removed with create_before_destroy", Things({{"a", kA1}, {"b", kB1 + ", " + kCbd}}), Things({{"a", kA2}}),
       nullptr, "Cycle: faulty_thing.a, faulty_thing.a (destroy), faulty_thing.b (destroy)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fx;
    Driver d = fx.Make();
    ASSERT_TRUE(d.Apply(c.before).ok());
    if (c.edit) c.edit(d.state());
    // Taken after the edit, so that the comparison at the end also covers a deposed twin.
    const std::string stored = d.state().ToJSON();
    {
      std::lock_guard<std::mutex> lock(fx.stats->mu);
      fx.stats->applies.clear();
    }
    RunResult plan = d.Plan(c.after);
    EXPECT_TRUE(plan.HasError(c.cycle)) << plan.Report();
    // The apply makes its own plan and has to fail in the same way, with no change sent and the
    // state the same to the letter.
    RunResult r = d.Apply(c.after);
    EXPECT_TRUE(r.HasError(c.cycle)) << r.Report();
    std::lock_guard<std::mutex> lock(fx.stats->mu);
    EXPECT_THAT(fx.stats->applies, IsEmpty());
    EXPECT_EQ(d.state().ToJSON(), stored);
  }
}

// A create_before_destroy replacement whose create fails after making the object keeps the old
// object, deposed, beside the new one (tainted), and its delete does not run.
TEST(DriverOrderTest, AFailedCreateBeforeDestroyKeepsTheOldObjectDeposed) {
  Fixture fx;
  Driver made = fx.Make();
  ASSERT_TRUE(made.Apply(Things({{"a", kA1}})).ok());
  // Set only after the first object was made without trouble, so it is the replacement's create
  // that goes wrong.
  fx.popts.fault = fp::Fault::kApplyDiffers;
  Driver d = fx.Make();
  d.state() = made.state();
  {
    std::lock_guard<std::mutex> lock(fx.stats->mu);
    fx.stats->applies.clear();
  }
  RunResult r = d.Apply(Things({{"a", kA2 + ", " + kCbd}}));
  EXPECT_TRUE(r.HasError("Provider produced inconsistent result after apply")) << r.Report();
  ASSERT_EQ(d.state().deposed().size(), 1u) << d.state().ToJSON();
  // Region r1 marks the old object. It shows that the deposed entry is the one to be replaced and
  // not the new one that failed.
  EXPECT_NE(d.state().deposed()[0].attributes_json.find(R"("region":"r1")"), std::string::npos);
  ASSERT_NE(d.state().Find("faulty_thing.a"), nullptr);
  EXPECT_TRUE(d.state().Find("faulty_thing.a")->tainted);
  std::lock_guard<std::mutex> lock(fx.stats->mu);
  EXPECT_THAT(fx.stats->applies, ElementsAre("create a")) << "no delete";
}

// A provider that answers with the schema it was given and finds every configuration valid.
class SchemaOnly final : public tfplugin::server::ProviderServer {
 public:
  explicit SchemaOnly(tfplugin::server::GetProviderSchemaResponse schema) : schema_(std::move(schema)) {}
  tfplugin::server::GetProviderSchemaResponse GetProviderSchema(const Context&,
                                                                const tfplugin::server::GetProviderSchemaRequest&) override {
    // Each call returns a copy of the same answer, so every process a driver starts sees an equal
    // schema.
    return schema_;
  }
  tfplugin::server::ValidateResourceConfigResponse ValidateResourceConfig(
      const Context&, const tfplugin::server::ValidateResourceConfigRequest&) override {
    // A response without diagnostics means that the configuration is valid, so the errors these
    // tests see come from the driver's own checks.
    return {};
  }

 private:
  tfplugin::server::GetProviderSchemaResponse schema_;
};

// A valid string attribute. Tests that need an invalid one clear `optional`, which leaves it
// neither optional, required nor computed.
value::Attribute Optional(std::string name) {
  value::Attribute a;
  a.name = std::move(name);
  a.type = value::Type::String();
  a.optional = true;
  return a;
}

// A schema with resource "faulty_thing" of the given attributes and blocks.
tfplugin::server::GetProviderSchemaResponse Answer(std::vector<value::Attribute> attributes,
                                                   std::vector<value::NestedBlock> blocks = {}) {
  tfplugin::server::GetProviderSchemaResponse r;
  // Lets later processes go without asking for the schema again, as the test of the walks shows.
  r.server_capabilities.get_provider_schema_optional = true;
  value::Schema thing;
  thing.block.attributes = std::move(attributes);
  thing.block.block_types = std::move(blocks);
  r.resource_schemas["faulty_thing"] = thing;
  return r;
}

Driver Serving(tfplugin::server::GetProviderSchemaResponse schema) {
  // The schema is captured by value, so the driver can outlive the argument, and each process gets
  // a provider of its own.
  return Driver([schema] { return std::make_shared<SchemaOnly>(schema); }, Opts());
}

TEST(DriverSchemaTest, AnAnswerIsDecodedOnceAndEveryAnswerIsChecked) {
  auto answer = Answer({Optional("name")});
  Driver one = Serving(answer), two = Serving(answer);
  ASSERT_TRUE(one.LoadSchema().ok());
  RunResult validated = two.Validate(R"({"resource": {"faulty_thing": {"a": {"name": "x"}}}})");
  ASSERT_TRUE(validated.ok()) << validated.Report();
  // This compares pointers, not contents. The two drivers reach the schema by different commands,
  // a bare load and a validation, and still hold the same object.
  EXPECT_EQ(one.schema(), two.schema()) << "the same bytes share one decoded answer";

  // One attribute more is another answer: decoded on its own and used for the values.
  Driver other = Serving(Answer({Optional("name"), Optional("size")}));
  const char* sized = R"({"resource": {"faulty_thing": {"a": {"name": "x", "size": "2"}}}})";
  RunResult checked = other.Validate(sized);
  ASSERT_TRUE(checked.ok()) << checked.Report();
  // The driver with the smaller schema still rejects "size", so sharing must not mix up answers
  // that merely resemble each other.
  RunResult unknown = two.Validate(sized);
  EXPECT_TRUE(unknown.HasError("No argument or block type is named \"size\"")) << unknown.Report();
  ASSERT_NE(other.schema(), one.schema());
  EXPECT_EQ(other.schema()->resource_schemas.at("faulty_thing").block.attributes.size(), 2u);

  // An invalid answer fails every command that receives it, the second as the first.
  value::Attribute loose = Optional("loose");
  loose.optional = false;
  auto invalid = Answer({Optional("name"), loose});
  // Two drivers load the same invalid answer twice each, so an answer seen before must not pass
  // unchecked, neither within a driver nor across drivers.
  for (int i = 0; i < 2; ++i) {
    Driver d = Serving(invalid);
    EXPECT_TRUE(d.LoadSchema().HasError("loose: must set Optional, Required or Computed")) << i;
    EXPECT_TRUE(d.LoadSchema().HasError("loose: must set Optional, Required or Computed")) << i;
  }
}

TEST(DriverSchemaTest, ChecksNameNestedAttributesAndBlocksByTheirPath) {
  value::Attribute loose = Optional("loose");
  loose.optional = false;
  value::Attribute outer = Optional("outer");
  auto nested = std::make_shared<value::NestedObject>();
  // Only the second attribute is at fault. The exact list at the end also shows that "fine" isn't
  // reported.
  nested->attributes = {Optional("fine"), loose};
  outer.nested = nested;
  auto inner = std::make_shared<value::Block>();
  inner->attributes = {Optional("port")};
  auto rule = std::make_shared<value::Block>();
  rule->attributes = {Optional("proto")};
  // The last two numbers are the least and the greatest count of blocks. The first block breaks
  // the rule for names with its capital letter. The second breaks two rules: it has the name of an
  // attribute beside it, and its 0 and 2 differ where a single block needs them equal.
  rule->block_types = {value::NestedBlock{"Inner", inner, value::NestingMode::kList, 0, 0},
                       value::NestedBlock{"proto", inner, value::NestingMode::kSingle, 0, 2}};
  RunResult r = Serving(Answer({outer}, {value::NestedBlock{"rule", rule, value::NestingMode::kSet, 0, 0}})).LoadSchema();
  std::vector<std::string> details;
  for (const auto& p : r.Errors()) details.push_back(p.detail);
  // Builds the full text around one finding, so the expectations below show just the path and the
  // rule that was broken.
  auto bug = [](std::string what) {
    return "Error while loading schemas for plugin components: Failed to obtain provider schema: Could not load the schema "
           "for provider registry.terraform.io/tivrak/faulty: provider registry.terraform.io/tivrak/faulty has invalid "
           "schema for managed resource type \"faulty_thing\", which is a bug in the provider: \"" + what + "\"..";
  };
  // One load reports all four findings, not just the first: nested attributes before blocks, and
  // both for rule.proto. Each path starts at the resource's top level and is joined with dots.
  EXPECT_THAT(details, ElementsAre(bug("outer.loose: must set Optional, Required or Computed"),
                                   bug("rule.Inner: name may contain only lowercase letters, digits and underscores"),
                                   bug("rule.proto: name defined as both attribute and child block type"),
                                   bug("rule.proto: MinItems and MaxItems must match in NestingSingle mode")));
}

}  // namespace
}  // namespace tivrak::tfdriver
