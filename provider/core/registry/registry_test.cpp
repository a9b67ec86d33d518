/*
 * Checks order, copying, emptying and locking on local registries, and the free functions on the
 * process-wide one.
 */
#include "provider/core/registry/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace tivrak::provider::registry {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A sub-provider told apart by the name of its one schema-map data source.
subprovider::Subprovider Named(std::string name) { return {.sdk_data_sources = {{std::move(name), {}}}}; }

// Reads the first data source of each entry, so it suits only lists built with Named, not the
// blank entries of the concurrency test.
std::vector<std::string> Names(const SubproviderList& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(s.sdk_data_sources.front().first);
  return out;
}

TEST(RegistryTest, KeepsRegistrationOrderAndHandsOutCopies) {
  Registry r;
  EXPECT_THAT(r.List(), IsEmpty());
  r.Register(Named("a"));
  // Taken between two registrations: it must still hold only "a" after "b" is added.
  auto before = r.List();
  r.Register(Named("b"));
  r.Register(Named("a"));  // not refused
  EXPECT_THAT(Names(before), ElementsAre("a"));
  EXPECT_THAT(Names(r.List()), ElementsAre("a", "b", "a"));

  auto copy = r.List();
  copy.clear();
  EXPECT_EQ(r.List().size(), 3u);
}

TEST(RegistryTest, TakeMovesTheEntriesOutInOrder) {
  Registry r;
  r.Register(Named("a"));
  r.Register(Named("b"));
  EXPECT_THAT(Names(r.Take()), ElementsAre("a", "b"));
  EXPECT_THAT(r.List(), IsEmpty());
  r.Register(Named("c"));
  EXPECT_THAT(Names(r.Take()), ElementsAre("c"));
}

TEST(RegistryTest, ConcurrentRegistrationsAreAllKept) {
  Registry r;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&r] {
      // Eight threads appending 100 entries each must give 800; unlocked appends to one vector
      // would be a data race.
      for (int j = 0; j < 100; ++j) r.Register({});
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(r.List().size(), 800u);
}

TEST(RegistryTest, GlobalFunctionsShareOneRegistry) {
  // Counted first, as the shared registry may already hold entries; the one added here stays in it
  // afterwards.
  const size_t n = Subproviders().size();
  RegisterSubprovider(Named("global"));
  auto list = Subproviders();
  ASSERT_EQ(list.size(), n + 1);
  EXPECT_EQ(list.back().sdk_data_sources.front().first, "global");
  EXPECT_EQ(Global().List().size(), n + 1);
}

}  // namespace
}  // namespace tivrak::provider::registry
