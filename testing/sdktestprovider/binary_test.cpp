// The schema-map test provider launched as a real plug-in: every call crosses the handshake, mTLS
// and the msgpack/JSON codecs, and each walk is a fresh process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/sdktestprovider/sdk_test_provider.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::testing::sdktestprovider {
namespace {

using tfdriver::Action;

// The body is spliced in unescaped, so it must be a complete JSON object. The resource is always
// named "a", which is why the tests look it up as tivrak_sdk_thing.a.
std::string Config(const std::string& body) {
  return R"({"provider": {"tivrak": {}}, "resource": {"tivrak_sdk_thing": {"a": )" + body + "}}}";
}

// The second differs from the first only where the schema says it makes no difference: group
// prefix, description case and set order.
const std::string kV1 = Config(R"({"name": "web", "group_id": "7", "description": "Front",
  "rule": [{"port": 80}], "host": [{"from": "a.example", "to": "b.example"}, {"from": "c.example", "to": "d.example"}],
  "tags": {"env": "test"}})");
// Each difference is absorbed by its own rule in the provider: "grp_7" and "7" compare equal once
// the prefix is stripped, "Front" and "FRONT" compare equal without case, and hosts are set
// elements hashed by their from and to names.
const std::string kV1Equivalent = Config(R"({"name": "web", "group_id": "grp_7", "description": "FRONT",
  "rule": [{"port": 80}], "host": [{"from": "c.example", "to": "d.example"}, {"from": "a.example", "to": "b.example"}],
  "tags": {"env": "test"}})");
// Adds a udp rule and drops the second host but keeps the name, so the thing can be updated in
// place.
const std::string kV2 = Config(R"({"name": "web", "group_id": "7", "description": "Front",
  "rule": [{"port": 80}, {"port": 53, "proto": "udp"}], "host": [{"from": "a.example", "to": "b.example"}],
  "tags": {"env": "test"}})");
// The name is a ForceNew attribute, so going from "web" to "api" must replace the thing instead of
// updating it.
const std::string kV3 = Config(R"({"name": "api", "group_id": "7", "timeouts": {"create": "5m"}})");

class SdkBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together give each test its own directory, so tests run side by
    // side in separate processes do not share a backend file.
    dir_ = std::filesystem::temp_directory_path() /
           ("sdktest-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // Only the path is set here. The file does not exist until a plug-in process writes it, and
    // the plug-in starts with an empty backend when it cannot open it.
    backend_path_ = (dir_ / "backend.json").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Every driver made in one test points at the same backend file, so a second driver finds the
  // things that the first one's processes saved.
  std::unique_ptr<tfdriver::Driver> Make() {
    auto d = std::make_unique<tfdriver::Driver>(SDKTEST_BINARY);
    d->Env("SDKTEST_BACKEND", backend_path_);
    return d;
  }
  // What the plug-in processes left in the backend.
  size_t Things() const {
    // Reads the file anew on each call. A file not yet written gives empty text, which does not
    // parse and fails the expectation, so call this only after an apply or destroy has changed the
    // backend.
    Backend b;
    std::ifstream in(backend_path_);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(LoadBackend(text.str(), b)) << text.str();
    return b.things.size();
  }

  std::filesystem::path dir_;
  std::string backend_path_;
};

TEST_F(SdkBinaryTest, CreateEmptyPlanUpdateReplaceDestroy) {
  auto d = Make();
  auto r = d->Apply(kV1);
  ASSERT_TRUE(r.ok()) << r.Report();
  ASSERT_NE(r.FindChange("tivrak_sdk_thing.a"), nullptr) << r.Report();
  EXPECT_EQ(r.FindChange("tivrak_sdk_thing.a")->action, Action::kCreate);
  // The configuration says "7"; the state holds the stored form, with the prefix added.
  EXPECT_EQ(d->StateString("tivrak_sdk_thing.a", "group_id"), "grp_7");
  EXPECT_EQ(Things(), 1u);
  // Kept to tell an update from a replacement: the id must survive the first and change with the
  // second.
  const std::string id = d->StateString("tivrak_sdk_thing.a", "id");

  auto again = d->Plan(kV1);
  EXPECT_TRUE(again.Empty()) << again.Report();
  auto equivalent = d->Plan(kV1Equivalent);
  EXPECT_TRUE(equivalent.Empty()) << equivalent.Report();

  r = d->Apply(kV2);
  ASSERT_TRUE(r.ok()) << r.Report();
  ASSERT_NE(r.FindChange("tivrak_sdk_thing.a"), nullptr) << r.Report();
  EXPECT_EQ(r.FindChange("tivrak_sdk_thing.a")->action, Action::kUpdate);
  EXPECT_EQ(d->StateString("tivrak_sdk_thing.a", "id"), id);
  // The second rule has port 53, and the provider derives rule_id as "r" plus the port.
  EXPECT_EQ(d->StateString("tivrak_sdk_thing.a", "rule[1].rule_id"), "r53");
  auto after_update = d->Plan(kV2);
  EXPECT_TRUE(after_update.Empty()) << after_update.Report();

  r = d->Apply(kV3);
  ASSERT_TRUE(r.ok()) << r.Report();
  ASSERT_NE(r.FindChange("tivrak_sdk_thing.a"), nullptr) << r.Report();
  EXPECT_EQ(r.FindChange("tivrak_sdk_thing.a")->action, Action::kDeleteThenCreate);
  // Ids come from a counter that is saved in the backend file, so the replacement gets a new one
  // even though another process created the first thing.
  EXPECT_NE(d->StateString("tivrak_sdk_thing.a", "id"), id);
  auto after_replace = d->Plan(kV3);
  EXPECT_TRUE(after_replace.Empty()) << after_replace.Report();

  r = d->Destroy(kV3);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_TRUE(d->state().empty());
  EXPECT_EQ(Things(), 0u);
}

TEST_F(SdkBinaryTest, ImportAndUpgradeFromVersionZeroPlanNothing) {
  std::string id;
  {
    // The inner scope drops the creating driver and its state. Only the id and the backend file
    // carry over, as for a thing that this driver has never seen.
    auto creator = Make();
    auto r = creator->Apply(kV1);
    ASSERT_TRUE(r.ok()) << r.Report();
    id = creator->StateString("tivrak_sdk_thing.a", "id");
  }
  auto d = Make();
  auto imp = d->Import(kV1, "tivrak_sdk_thing.a", id);
  ASSERT_TRUE(imp.ok()) << imp.Report();
  EXPECT_EQ(d->StateString("tivrak_sdk_thing.a", "name"), "web");
  auto plan = d->Plan(kV1);
  EXPECT_TRUE(plan.Empty()) << plan.Report();

  // auto_pin must be true here because the upgrade from version 1 sets it to true where it is
  // absent; any other value would leave a difference in the plan below. The new name also replaces
  // the imported thing.
  const std::string cfg = Config(R"({"name": "old", "group_id": "7", "auto_pin": true})");
  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  // The stored object as version 0 wrote it.
  ASSERT_NE(d->state().Find("tivrak_sdk_thing.a"), nullptr);
  tfdriver::ObjectState o = *d->state().Find("tivrak_sdk_thing.a");
  o.schema_version = 0;
  // Holds "group" instead of "group_id" and no auto_pin, so both upgraders have work to do: "7"
  // becomes "grp_7", then auto_pin becomes true. The real id is kept so that reading still finds
  // the thing in the backend.
  o.attributes_json = R"({"id":")" + d->StateString("tivrak_sdk_thing.a", "id") + R"(","name":"old","group":"7","rule":[],"host":[],"version":1})";
  d->state().Set(o);
  auto upgraded = d->Plan(cfg);
  EXPECT_TRUE(upgraded.Empty()) << upgraded.Report();
  auto refresh = d->Refresh(cfg);
  ASSERT_TRUE(refresh.ok()) << refresh.Report();
  ASSERT_NE(d->state().Find("tivrak_sdk_thing.a"), nullptr);
  // After the refresh the state must hold the upgraded object under the current schema version,
  // not the version 0 text set above.
  EXPECT_EQ(d->state().Find("tivrak_sdk_thing.a")->schema_version, 2);
  EXPECT_EQ(d->StateString("tivrak_sdk_thing.a", "group_id"), "grp_7");
}

TEST(SdkBackendTest, SaveLoadRoundTripAndRejectsMalformed) {
  Backend a;
  Thing t;
  t.name = "n";
  t.group = "7";
  t.rules = {{80, "tcp"}, {53, "udp"}};
  t.hosts = {{"a", "b"}};
  t.tags = {{"env", "x"}};
  t.auto_pin = true;
  t.version = 4;
  a.things["3"] = t;
  a.next_id = 4;
  Backend b;
  ASSERT_TRUE(LoadBackend(SaveBackend(a), b));
  // Comparing the saved text covers all saved fields at once, including those not checked one by
  // one below, such as hosts and tags.
  EXPECT_EQ(SaveBackend(b), SaveBackend(a));
  ASSERT_EQ(b.things.count("3"), 1u);
  EXPECT_EQ(b.things["3"].rules[1].proto, "udp");
  EXPECT_EQ(b.things["3"].version, 4);
  EXPECT_EQ(b.next_id, 4);

  // This one is valid JSON but its thing lacks the required keys, so the load fails after parsing;
  // the next input already fails in the parser.
  EXPECT_FALSE(LoadBackend("{\"things\": {\"1\": {}}}", b));
  EXPECT_FALSE(LoadBackend("[", b));
  EXPECT_EQ(b.things.size(), 1u);  // unchanged after a failed load
}

}  // namespace
}  // namespace tivrak::testing::sdktestprovider
