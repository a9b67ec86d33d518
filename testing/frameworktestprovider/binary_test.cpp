// The typed test provider launched as a real plug-in: every call crosses the handshake, mTLS and
// the msgpack/JSON codecs, which the direct mode skips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/frameworktestprovider/test_provider.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::testing::fwtest {
namespace {

using ::testing::ElementsAre;

// Builds one configuration with a widget, a zone data source that waits for the widget through
// depends_on, and a ping action. The arguments are spliced into the JSON unescaped, so they must
// hold no quotes or backslashes. An empty timeouts leaves the block out, while "30m" adds
// "timeouts":{"create":"30m"} to the widget.
std::string Config(const std::string& name, const std::string& zone, const std::string& timeouts = "") {
  return R"({"provider":{"fwtest":{}},
    "resource":{"fwtest_widget":{"w":{"name":")" + name + R"(","zone":")" + zone +
         R"(","owner":"usr_bob","tags":[{"code":"tag_a"},{"code":"tag_b"}],"rule":[{"port":443}])" +
         (timeouts.empty() ? "" : R"(,"timeouts":{"create":")" + timeouts + R"("})") + R"(}}},
    "data":{"fwtest_zone":{"z":{"name":")" + zone + R"(","depends_on":["fwtest_widget.w"]}}},
    "action":{"fwtest_ping":{"p":{"config":{"target":"w"}}}}})";
}

// Gives each test its own directory with one store file. That file is how the test sees what the
// plug-in did, since the plug-in runs in another process and shares no memory with it.
class FrameworkBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running in parallel from sharing a store.
    dir_ = std::filesystem::temp_directory_path() /
           ("fwtest-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    store_path_ = (dir_ / "store.json").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Each driver starts with its own empty state, but all get the same store path, so a second
  // driver can find widgets the first one created.
  std::unique_ptr<tfdriver::Driver> Make() {
    tfdriver::Options o;
    o.provider_name = "fwtest";
    o.provider_address = "registry.terraform.io/example/fwtest";
    auto d = std::make_unique<tfdriver::Driver>(FWTEST_BINARY, o);
    d->Env("FWTEST_STORE", store_path_);
    return d;
  }
  // What the plug-in processes left in the fake API.
  std::unique_ptr<Store> Saved() const {
    // Reads the file afresh on every call, so the result is a snapshot that later applies don't
    // change. A failed load marks the test as failed but still returns the store.
    auto s = std::make_unique<Store>();
    std::ifstream in(store_path_);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(s->Load(text.str())) << text.str();
    return s;
  }

  std::filesystem::path dir_;
  std::string store_path_;
};

// The steps build on one another's state and store, so their order matters and a failed ASSERT
// ends the test.
TEST_F(FrameworkBinaryTest, CreatePlanUpdateReplaceImportInvokeDestroy) {
  auto d = Make();
  auto create = d->Apply(Config("one", "eu"));
  ASSERT_TRUE(create.ok()) << create.Report();
  ASSERT_NE(create.FindChange("fwtest_widget.w"), nullptr) << create.Report();
  EXPECT_EQ(create.FindChange("fwtest_widget.w")->action, tfdriver::Action::kCreate);
  // State keeps the configured prefix, although the API holds plain "bob", as the import below
  // shows.
  EXPECT_EQ(d->StateString("fwtest_widget.w", "owner"), "usr_bob");
  EXPECT_EQ(Saved()->Count("eu"), 1u);
  // Planning the same configuration again must find nothing to change.
  auto again = d->Plan(Config("one", "eu"));
  EXPECT_TRUE(again.Empty()) << again.Report();

  auto update = d->Apply(Config("two", "eu"));
  ASSERT_TRUE(update.ok()) << update.Report();
  ASSERT_NE(update.FindChange("fwtest_widget.w"), nullptr);
  EXPECT_EQ(update.FindChange("fwtest_widget.w")->action, tfdriver::Action::kUpdate);
  auto after_update = d->Plan(Config("two", "eu"));
  EXPECT_TRUE(after_update.Empty()) << after_update.Report();

  // A timeouts block alone changes state only, never the API.
  int calls = Saved()->api_calls();
  auto timeouts = d->Apply(Config("two", "eu", "30m"));
  ASSERT_TRUE(timeouts.ok()) << timeouts.Report();
  EXPECT_EQ(Saved()->api_calls(), calls);

  // Taken before the apply, which puts the new widget's id in the state.
  std::string old_id = d->StateString("fwtest_widget.w", "id");
  // Only the zone differs from the last apply, so the move from eu to us alone must force the
  // replacement.
  auto replace = d->Apply(Config("two", "us", "30m"));
  ASSERT_TRUE(replace.ok()) << replace.Report();
  ASSERT_NE(replace.FindChange("fwtest_widget.w"), nullptr) << replace.Report();
  EXPECT_EQ(replace.FindChange("fwtest_widget.w")->action, tfdriver::Action::kDeleteThenCreate);
  std::string id = d->StateString("fwtest_widget.w", "id");
  EXPECT_NE(id, old_id);
  auto after_replace = d->Plan(Config("two", "us", "30m"));
  EXPECT_TRUE(after_replace.Empty()) << after_replace.Report();

  // The same widget imported into a second, empty state. The API keeps tags unprefixed and in its
  // own order, which a set of objects cannot hide, so the first apply after import rewrites them.
  auto d2 = Make();
  // The import id is the zone and the widget id joined by a colon.
  auto imp = d2->Import(Config("two", "us", "30m"), "fwtest_widget.w", "us:" + id);
  ASSERT_TRUE(imp.ok()) << imp.Report();
  EXPECT_EQ(d2->StateString("fwtest_widget.w", "owner"), "bob");
  auto after_import = d2->Apply(Config("two", "us", "30m"));
  EXPECT_TRUE(after_import.ok()) << after_import.Report();

  auto invoke = d->Invoke(Config("two", "us", "30m"), "action.fwtest_ping.p");
  ASSERT_TRUE(invoke.ok()) << invoke.Report();
  // ElementsAre also checks the order of the messages.
  EXPECT_THAT(invoke.progress(), ElementsAre("pinging w", "pong from w"));

  auto destroy = d->Destroy(Config("two", "us", "30m"));
  ASSERT_TRUE(destroy.ok()) << destroy.Report();
  EXPECT_TRUE(d->state().empty()) << d->state().ToJSON();
  // The us count shows that destroy reached the API, and the eu count that the replacement removed
  // the old widget.
  EXPECT_EQ(Saved()->Count("us"), 0u);
  EXPECT_EQ(Saved()->Count("eu"), 0u);
}

// The two stores share nothing but the saved text, so whatever b returns has passed through it.
TEST(FrameworkStoreTest, SaveLoadRoundTripAndRejectsMalformed) {
  Store a;
  WidgetRecord r;
  r.zone = "eu";
  r.name = "n";
  r.owner = "bob";
  r.tags = {"a", "b"};
  r.ports = {443, 80};
  r.revision = 3;
  std::string id = a.Create(r);
  Store b;
  ASSERT_TRUE(b.Load(a.Save()));
  WidgetRecord got;
  ASSERT_TRUE(b.Get(id, &got));
  EXPECT_EQ(got.tags, r.tags);
  EXPECT_EQ(got.ports, r.ports);
  EXPECT_EQ(got.revision, 3);
  EXPECT_EQ(b.api_calls(), 1);
  // A counter that restarted after loading could hand out an id already in use.
  EXPECT_NE(b.Create(r), id);  // the id counter travels too

  // Well-formed JSON with a number under widgets, then text that isn't JSON at all: both must be
  // refused.
  EXPECT_FALSE(b.Load("{\"widgets\": 1}"));
  EXPECT_FALSE(b.Load("not json"));
  EXPECT_TRUE(b.Get(id, &got));  // unchanged after a failed load
}

}  // namespace
}  // namespace tivrak::testing::fwtest
