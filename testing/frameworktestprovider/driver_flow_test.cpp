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
using ::testing::Field;
using ::testing::IsEmpty;

tfdriver::Options DirectOptions() {
  tfdriver::Options o;
  o.provider_name = "fwtest";
  o.provider_address = "registry.terraform.io/example/fwtest";
  o.direct = true;
  return o;
}

// A driver whose every walk serves a new provider object on `store`.
tfdriver::Driver OnStore(std::shared_ptr<Store> store) {
  return tfdriver::Driver([store] { return std::make_shared<tfplugin::framework::Provider>(NewProvider(store)); },
                          DirectOptions());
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
  tfdriver::Driver d = OnStore(store);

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
  tfdriver::Driver d2 = OnStore(store);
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

// Terraform keeps the warnings of a destroy's refresh only when the refresh fails: the read of a
// widget deleted outside Terraform warns in a plan, not in a destroy.
TEST(FrameworkDriverTest, DestroyDropsTheWarningsOfItsRefresh) {
  auto store = std::make_shared<Store>();
  tfdriver::Driver d = OnStore(store);
  const std::string cfg = Config("one", "eu");
  ASSERT_TRUE(d.Apply(cfg).ok());
  ASSERT_TRUE(store->Delete(d.StateString("fwtest_widget.w", "id")));
  auto plan = d.Plan(cfg);
  ASSERT_THAT(plan.Warnings(), ElementsAre(Field(&tfdriver::Problem::summary, "Widget not found"))) << plan.Report();
  auto destroy = d.Destroy(cfg);
  ASSERT_TRUE(destroy.ok()) << destroy.Report();
  EXPECT_THAT(destroy.Warnings(), IsEmpty()) << destroy.Report();
  EXPECT_TRUE(d.state().empty());
}

// Terraform plans a tainted object's replacement as a create, without the object's private
// bytes, and deletes the object with what that plan returned: a widget, whose delete needs the
// bytes its create stored, cannot be replaced once tainted. One that is gone is created anew.
TEST(FrameworkDriverTest, TaintedObjectIsPlannedWithoutItsPrivateBytes) {
  auto store = std::make_shared<Store>();
  tfdriver::Driver d = OnStore(store);
  const std::string cfg = Config("one", "eu");
  ASSERT_TRUE(d.Apply(cfg).ok());
  tfdriver::ObjectState tainted = *d.state().Find("fwtest_widget.w");
  tainted.tainted = true;
  d.state().Set(tainted);
  auto replaced = d.Apply(cfg);
  ASSERT_NE(replaced.FindChange("fwtest_widget.w"), nullptr) << replaced.Report();
  EXPECT_EQ(replaced.FindChange("fwtest_widget.w")->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_TRUE(replaced.HasError("Missing rule_version")) << replaced.Report();
  EXPECT_EQ(store->Count("eu"), 1u) << "the old widget stays";

  // Once it is gone there is nothing to replace: a plain create.
  ASSERT_TRUE(store->Delete(d.StateString("fwtest_widget.w", "id")));
  auto plan = d.Plan(cfg);
  ASSERT_NE(plan.FindChange("fwtest_widget.w"), nullptr) << plan.Report();
  EXPECT_EQ(plan.FindChange("fwtest_widget.w")->action, tfdriver::Action::kCreate);
}

}  // namespace
}  // namespace tivrak::testing::fwtest
