#include "provider/core/registry/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace tivrak::provider::registry {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Empty final : public subprovider::Subprovider {
 public:
  std::vector<subprovider::framework::DataSourceFactory> FrameworkDataSources() override { return {}; }
  std::vector<subprovider::framework::ResourceFactory> FrameworkResources() override { return {}; }
  std::map<std::string, subprovider::sdk::Resource> SDKDataSources() override { return {}; }
  std::map<std::string, subprovider::sdk::Resource> SDKResources() override { return {}; }
};

TEST(RegistryTest, KeepsRegistrationOrderAndHandsOutCopies) {
  Registry r;
  EXPECT_THAT(r.List(), IsEmpty());
  auto a = std::make_shared<Empty>(), b = std::make_shared<Empty>();
  r.Register(a);
  auto before = r.List();
  r.Register(b);
  r.Register(a);  // not refused
  EXPECT_THAT(before, ElementsAre(a));
  EXPECT_THAT(r.List(), ElementsAre(a, b, a));

  auto copy = r.List();
  copy.clear();
  EXPECT_EQ(r.List().size(), 3u);
}

TEST(RegistryTest, ConcurrentRegistrationsAreAllKept) {
  Registry r;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&r] {
      for (int j = 0; j < 100; ++j) r.Register(std::make_shared<Empty>());
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(r.List().size(), 800u);
}

TEST(RegistryTest, GlobalFunctionsShareOneRegistry) {
  const size_t n = Subproviders().size();
  auto s = std::make_shared<Empty>();
  RegisterSubprovider(s);
  auto list = Subproviders();
  ASSERT_EQ(list.size(), n + 1);
  EXPECT_EQ(list.back(), s);
  EXPECT_EQ(Global().List().size(), n + 1);
}

}  // namespace
}  // namespace tivrak::provider::registry
