#include "docsgen/lifecycle/shards.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "docsgen/example_plugins.h"

namespace tivrak::docsgen::lifecycle {
namespace {

std::vector<Named> Resources(std::vector<std::string> names) {
  std::vector<Named> out;
  for (std::string& n : names) out.emplace_back(Kind::kResource, std::move(n));
  return out;
}

// Shard s of n takes the cases at the positions j % n == s: the s-th run of the sorted names, the
// longer runs first.
TEST(Shards, EachTakesARunOfTheSortedNames) {
  const std::vector<Named> sorted = Resources({"a1", "a2", "a3", "b1", "b2", "c1", "c2"});
  const std::vector<Named> out = InShards(sorted, 3);
  ASSERT_EQ(out.size(), sorted.size());
  std::map<size_t, std::vector<std::string>> shards;
  for (size_t j = 0; j < out.size(); ++j) shards[j % 3].push_back(out[j].second);
  EXPECT_THAT(shards[0], ::testing::ElementsAre("a1", "a2", "a3"));
  EXPECT_THAT(shards[1], ::testing::ElementsAre("b1", "b2"));
  EXPECT_THAT(shards[2], ::testing::ElementsAre("c1", "c2"));
  EXPECT_EQ(InShards(sorted, 1), sorted);
  EXPECT_EQ(InShards(Resources({"a1"}), 4), Resources({"a1"})) << "fewer names than shards";
}

// Every served type once, the types of one product together.
TEST(Shards, TheServedTypesAreOrderedByProduct) {
  const std::vector<Named> all = ByProduct({Kind::kResource, Kind::kDataSource});
  EXPECT_EQ(all.size(), ServedNames(Kind::kResource).size() + ServedNames(Kind::kDataSource).size());
  std::vector<std::string> products;
  for (const Named& n : all) {
    const std::string& p = TheOwners().at(n).package;
    if (products.empty() || products.back() != p) products.push_back(p);
  }
  const std::set<std::string> distinct(products.begin(), products.end());
  EXPECT_EQ(products.size(), distinct.size()) << "a product's types apart from each other";
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
