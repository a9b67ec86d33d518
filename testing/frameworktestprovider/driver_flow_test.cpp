// The test provider under the test driver: Terraform's walks on fresh provider objects, with every
// consistency check Terraform applies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/frameworktestprovider/test_provider.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/framework/provider.h"

namespace tivrak::testing::fwtest {
namespace {

using ::testing::ElementsAre;

tfdriver::Options DirectOptions() {
  tfdriver::Options o;
  o.provider_name = "fwtest";
  o.provider_address = "registry.terraform.io/example/fwtest";
  o.direct = true;
  return o;
}

std::string Config(const std::string& name, const std::string& zone, const std::string& timeouts = "") {
  return R"({"provider":{"fwtest":{}},
    "resource":{"fwtest_widget":{"w":{"name":")" + name + R"(","zone":")" + zone +
         R"(","owner":"usr_bob","tags":[{"code":"tag_a"},{"code":"tag_b"}],"rule":[{"port":443}])" +
         (timeouts.empty() ? "" : R"(,"timeouts":{"create":")" + timeouts + R"("})") + R"(}}},
    "data":{"fwtest_zone":{"z":{"name":")" + zone + R"(","depends_on":["fwtest_widget.w"]}}},
    "action":{"fwtest_ping":{"p":{"config":{"target":"w"}}}}})";
}

TEST(FrameworkDriverTest, CreatePlanUpdateReplaceImportDestroyInvoke) {
  auto store = std::make_shared<Store>();
  tfdriver::Driver d([store] { return std::make_shared<tfplugin::framework::Provider>(NewProvider(store)); },
                     DirectOptions());

  auto create = d.Apply(Config("one", "eu"));
  ASSERT_TRUE(create.ok()) << create.Report();
  EXPECT_EQ(d.StateString("fwtest_widget.w", "owner"), "usr_bob");
  auto again = d.Plan(Config("one", "eu"));
  EXPECT_TRUE(again.Empty()) << again.Report();

  auto update = d.Apply(Config("two", "eu"));
  ASSERT_TRUE(update.ok()) << update.Report();
  ASSERT_NE(update.FindChange("fwtest_widget.w"), nullptr);
  EXPECT_EQ(update.FindChange("fwtest_widget.w")->action, tfdriver::Action::kUpdate);

  int calls = store->api_calls();
  auto timeouts = d.Apply(Config("two", "eu", "30m"));
  ASSERT_TRUE(timeouts.ok()) << timeouts.Report();
  EXPECT_EQ(store->api_calls(), calls);

  std::string old_id = d.StateString("fwtest_widget.w", "id");
  auto replace = d.Apply(Config("two", "us", "30m"));
  ASSERT_TRUE(replace.ok()) << replace.Report();
  EXPECT_EQ(replace.FindChange("fwtest_widget.w")->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_NE(d.StateString("fwtest_widget.w", "id"), old_id);

  // Import the same widget into a second, empty state.
  std::string id = d.StateString("fwtest_widget.w", "id");
  tfdriver::Driver d2([store] { return std::make_shared<tfplugin::framework::Provider>(NewProvider(store)); },
                      DirectOptions());
  auto imp = d2.Import(Config("two", "us", "30m"), "fwtest_widget.w", "us:" + id);
  ASSERT_TRUE(imp.ok()) << imp.Report();
  EXPECT_EQ(d2.StateString("fwtest_widget.w", "owner"), "bob");
  auto after = d2.Apply(Config("two", "us", "30m"));
  EXPECT_TRUE(after.ok()) << after.Report();

  auto invoke = d.Invoke(Config("two", "us", "30m"), "action.fwtest_ping.p");
  ASSERT_TRUE(invoke.ok()) << invoke.Report();
  EXPECT_THAT(invoke.progress(), ElementsAre("pinging w", "pong from w"));

  auto destroy = d.Destroy(Config("two", "us", "30m"));
  ASSERT_TRUE(destroy.ok()) << destroy.Report();
  EXPECT_EQ(store->Count("us"), 0u);
}

}  // namespace
}  // namespace tivrak::testing::fwtest
