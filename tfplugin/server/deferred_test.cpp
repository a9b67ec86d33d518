#include "tfplugin/server/deferred.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tivrak::tfplugin::server {
namespace {

using ::testing::ElementsAre;

// Answers with what it was asked, so a forwarded call shows in the answer.
class Echo : public ProviderServer {
 public:
  GetProviderSchemaResponse GetProviderSchema(const Context&, const GetProviderSchemaRequest&) override {
    GetProviderSchemaResponse r;
    r.resource_schemas["tivrak_thing"] = {};
    return r;
  }
  ReadResourceResponse ReadResource(const Context&, const ReadResourceRequest& req) override {
    ReadResourceResponse r;
    r.private_ = "read " + req.type_name;
    return r;
  }
  StopProviderResponse StopProvider(const Context&, const StopProviderRequest&) override {
    ++stops;
    return {};
  }
  InvokeActionResponse InvokeAction(const Context&, const InvokeActionRequest& req,
                                    const InvokeActionProgressFn& progress) override {
    progress({"started " + req.action_type});
    return {};
  }
  std::atomic<int> stops{0};
};

TEST(DeferredTest, BuildsAtTheFirstCallOnlyAndForwards) {
  int builds = 0;
  auto echo = std::make_shared<Echo>();
  std::shared_ptr<ProviderServer> p = Deferred([&]() -> Result<std::shared_ptr<ProviderServer>> {
    ++builds;
    return std::shared_ptr<ProviderServer>(echo);
  });
  EXPECT_EQ(builds, 0);
  // Nothing runs before the build, so a stop has nothing to reach and builds nothing.
  EXPECT_EQ(p->StopProvider(Context::Background(), {}).error, "");
  EXPECT_EQ(builds, 0);

  // The default GetMetadata of the built server is reached through the deferred one.
  EXPECT_THAT(p->GetMetadata(Context::Background(), {}).resources, ElementsAre("tivrak_thing"));
  EXPECT_EQ(builds, 1);
  ReadResourceRequest read;
  read.type_name = "tivrak_thing";
  EXPECT_EQ(p->ReadResource(Context::Background(), read).private_, "read tivrak_thing");
  std::vector<std::string> progress;
  InvokeActionRequest invoke;
  invoke.action_type = "tivrak_act";
  p->InvokeAction(Context::Background(), invoke, [&](const InvokeActionProgress& m) { progress.push_back(m.message); });
  EXPECT_THAT(progress, ElementsAre("started tivrak_act"));
  p->StopProvider(Context::Background(), {});
  EXPECT_EQ(echo->stops, 1);
  EXPECT_EQ(builds, 1);
}

TEST(DeferredTest, ConcurrentFirstCallsShareOneBuild) {
  constexpr int kCallers = 8;
  std::mutex mu;
  std::condition_variable cv;
  bool release = false;
  int builds = 0;
  int started = 0;
  std::shared_ptr<ProviderServer> p = Deferred([&]() -> Result<std::shared_ptr<ProviderServer>> {
    std::unique_lock<std::mutex> lock(mu);
    ++builds;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });  // held until every caller has made its call
    return std::shared_ptr<ProviderServer>(std::make_shared<Echo>());
  });
  std::atomic<int> answered{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&] {
      {
        std::lock_guard<std::mutex> lock(mu);
        ++started;
      }
      cv.notify_all();
      if (p->GetProviderSchema(Context::Background(), {}).resource_schemas.count("tivrak_thing")) ++answered;
    });
  }
  {
    // A build is running and every caller is on its way into the provider.
    std::unique_lock<std::mutex> lock(mu);
    cv.wait(lock, [&] { return builds > 0 && started == kCallers; });
    release = true;
  }
  cv.notify_all();
  for (auto& t : callers) t.join();
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(answered, kCallers);
}

TEST(DeferredTest, AFailedBuildAnswersEveryCallWithItsError) {
  int builds = 0;
  std::shared_ptr<ProviderServer> p = Deferred([&]() -> Result<std::shared_ptr<ProviderServer>> {
    ++builds;
    return Error::New("resource type tivrak_x is implemented by more than one server (0 and 1)");
  });
  const auto schema = p->GetProviderSchema(Context::Background(), {});
  ASSERT_EQ(schema.diagnostics.size(), 1u);
  EXPECT_EQ(schema.diagnostics[0].severity, value::Severity::kError);
  EXPECT_EQ(schema.diagnostics[0].summary, "Provider start failed");
  EXPECT_EQ(schema.diagnostics[0].detail, "resource type tivrak_x is implemented by more than one server (0 and 1)");
  EXPECT_TRUE(p->ConfigureProvider(Context::Background(), {}).diagnostics.HasError());
  EXPECT_TRUE(p->InvokeAction(Context::Background(), {}, [](const InvokeActionProgress&) {}).diagnostics.HasError());
  EXPECT_EQ(p->StopProvider(Context::Background(), {}).error,
            "resource type tivrak_x is implemented by more than one server (0 and 1)");
  EXPECT_EQ(builds, 1);
}

TEST(DeferredTest, ABuildThatYieldsNoServerIsAFailure) {
  std::shared_ptr<ProviderServer> p =
      Deferred([]() -> Result<std::shared_ptr<ProviderServer>> { return std::shared_ptr<ProviderServer>(); });
  EXPECT_TRUE(p->GetMetadata(Context::Background(), {}).diagnostics.HasError());
}

}  // namespace
}  // namespace tivrak::tfplugin::server
