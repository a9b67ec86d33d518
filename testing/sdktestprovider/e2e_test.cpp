// The test provider driven by the Terraform-like driver: create, empty second plan, update,
// replace, import, upgrade from version 0 and destroy, with Terraform's checks on every answer.
#include <gtest/gtest.h>

#include "testing/sdktestprovider/sdk_test_provider.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::testing::sdktestprovider {
namespace {

using tfdriver::Action;
using tfdriver::Driver;

// Wraps a resource body in a whole configuration with an empty provider block. The body goes in as
// it is and must be a JSON object.
std::string Config(const std::string& body) {
  return R"({"provider": {"tivrak": {}}, "resource": {"tivrak_sdk_thing": {"a": )" + body + "}}}";
}

// The starting point for the other configurations: one rule that leaves proto to its default, two
// hosts and one tag.
const std::string kV1 = Config(R"({"name": "web", "group_id": "7", "description": "Front",
  "rule": [{"port": 80}], "host": [{"from": "a.example", "to": "b.example"}, {"from": "c.example", "to": "d.example"}],
  "tags": {"env": "test"}})");
// Means the same as kV1 to the schema: the group prefix, the case of the description and the order
// of the hosts are all ignored when values are compared.
const std::string kV1Equivalent = Config(R"({"name": "web", "group_id": "grp_7", "description": "FRONT",
  "rule": [{"port": 80}], "host": [{"from": "c.example", "to": "d.example"}, {"from": "a.example", "to": "b.example"}],
  "tags": {"env": "test"}})");
// Changes only rules and hosts, neither of which forces a new thing, so the id must stay.
const std::string kV2 = Config(R"({"name": "web", "group_id": "7", "description": "Front",
  "rule": [{"port": 80}, {"port": 53, "proto": "udp"}], "host": [{"from": "a.example", "to": "b.example"}],
  "tags": {"env": "test"}})");
// Changes the name, which forces a replacement, and sets a create timeout in place of the
// resource's default.
const std::string kV3 = Config(R"({"name": "api", "group_id": "7", "timeouts": {"create": "5m"}})");

// The parameter goes into the driver's direct option, so each test body runs once per mode and
// must hold in both.
class SdkEndToEnd : public ::testing::TestWithParam<bool> {
 protected:
  Driver Make() {
    // The factory captures a local copy of the pointer, not the fixture. Every provider it makes
    // shares, and helps to keep alive, the same backend.
    auto b = backend;
    tfdriver::Options o;
    o.direct = GetParam();
    return Driver([b] { return NewProvider(b); }, o);
  }
  // googletest builds a new fixture for each test, so each starts with an empty backend, while all
  // drivers within one test share it.
  std::shared_ptr<Backend> backend = std::make_shared<Backend>();
};

TEST_P(SdkEndToEnd, FullFlow) {
  Driver d = Make();
  auto r = d.Apply(kV1);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(r.FindChange("tivrak_sdk_thing.a")->action, Action::kCreate);
  EXPECT_EQ(d.StateString("tivrak_sdk_thing.a", "group_id"), "grp_7");
  const std::string id = d.StateString("tivrak_sdk_thing.a", "id");

  auto again = d.Plan(kV1);
  EXPECT_TRUE(again.Empty()) << again.Report();
  // Planned against the state that kV1 left, so an empty result shows that the differences were
  // suppressed and not merely applied.
  auto equivalent = d.Plan(kV1Equivalent);
  EXPECT_TRUE(equivalent.Empty()) << equivalent.Report();

  r = d.Apply(kV2);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(r.FindChange("tivrak_sdk_thing.a")->action, Action::kUpdate);
  EXPECT_EQ(d.StateString("tivrak_sdk_thing.a", "id"), id);
  // Computed by the provider from the port, 53, and not present in the configuration.
  EXPECT_EQ(d.StateString("tivrak_sdk_thing.a", "rule[1].rule_id"), "r53");
  EXPECT_TRUE(d.Plan(kV2).Empty());

  r = d.Apply(kV3);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(r.FindChange("tivrak_sdk_thing.a")->action, Action::kDeleteThenCreate);
  EXPECT_NE(d.StateString("tivrak_sdk_thing.a", "id"), id);
  EXPECT_TRUE(d.Plan(kV3).Empty());

  r = d.Destroy(kV3);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_TRUE(d.state().empty());
  // The backend lives in this process, so the test can look at it directly as well as at the
  // driver's state.
  EXPECT_TRUE(backend->things.empty());
}

TEST_P(SdkEndToEnd, ImportThenEmptyPlan) {
  {
    // A separate driver creates the thing, so the one that imports it below starts without any
    // state for it.
    Driver creator = Make();
    ASSERT_TRUE(creator.Apply(kV1).ok());
  }
  // The backend holds exactly one thing at this point, so the first key is its id.
  const std::string id = backend->things.begin()->first;
  Driver d = Make();
  auto r = d.Import(kV1, "tivrak_sdk_thing.a", id);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(d.StateString("tivrak_sdk_thing.a", "name"), "web");
  auto plan = d.Plan(kV1);
  EXPECT_TRUE(plan.Empty()) << plan.Report();
}

TEST_P(SdkEndToEnd, UpgradeFromVersionZero) {
  // auto_pin is set because the upgraded state will have it as true, and the plan is empty only if
  // the configuration agrees.
  const std::string cfg = Config(R"({"name": "old", "group_id": "7", "auto_pin": true})");
  Driver d = Make();
  ASSERT_TRUE(d.Apply(cfg).ok());
  // Rewrite the stored object as version 0 wrote it.
  tfdriver::ObjectState o = *d.state().Find("tivrak_sdk_thing.a");
  // The rewritten object must keep the real id. With an unknown one, Read would clear the id and
  // the thing would count as gone.
  const std::string id = d.StateString("tivrak_sdk_thing.a", "id");
  o.schema_version = 0;
  o.attributes_json = R"({"id":")" + id + R"(","name":"old","group":"7","rule":[],"host":[],"version":1})";
  d.state().Set(o);
  // The stored object passes through both upgraders before it is compared: group "7" turns into
  // group_id "grp_7", and the absent auto_pin turns into true.
  auto plan = d.Plan(cfg);
  EXPECT_TRUE(plan.Empty()) << plan.Report();
  ASSERT_TRUE(d.Refresh(cfg).ok());
  EXPECT_EQ(d.state().Find("tivrak_sdk_thing.a")->schema_version, 2);
  EXPECT_EQ(d.StateString("tivrak_sdk_thing.a", "group_id"), "grp_7");
}

TEST_P(SdkEndToEnd, DataSource) {
  Driver d = Make();
  ASSERT_TRUE(d.Apply(kV1).ok());
  // Written out in full because Config has no place for a data block. The resource body equals
  // kV1, so the thing from the first apply stays, and the data source finds its name under group
  // "7".
  auto r = d.Apply(R"({"provider": {"tivrak": {}}, "data": {"tivrak_sdk_things": {"all": {"group_id": "7"}}},
    "resource": {"tivrak_sdk_thing": {"a": )" + std::string(R"({"name": "web", "group_id": "7", "description": "Front",
  "rule": [{"port": 80}], "host": [{"from": "a.example", "to": "b.example"}, {"from": "c.example", "to": "d.example"}],
  "tags": {"env": "test"}})") + "}}}");
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(d.StateString("data.tivrak_sdk_things.all", "names[0]"), "web");
}

// The lambda turns the parameter into the test name's suffix: false gives "grpc" and true gives
// "direct".
INSTANTIATE_TEST_SUITE_P(Modes, SdkEndToEnd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "direct" : "grpc"; });

}  // namespace
}  // namespace tivrak::testing::sdktestprovider
