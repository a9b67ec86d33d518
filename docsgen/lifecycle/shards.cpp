/*
 * Orders served types so that gtest's round-robin sharding keeps a product's types together.
 * ByProduct sorts them by package, and InShards cuts that list into one run per shard and
 * interleaves the runs.
 */
#include "docsgen/lifecycle/shards.h"

#include <algorithm>
#include <cstdlib>

#include "docsgen/example_plugins.h"

namespace tivrak::docsgen::lifecycle {

std::vector<std::string> ShardedByProduct() {
  std::vector<std::string> out;
  for (auto& [kind, name] : ShardedByProduct({Kind::kResource})) out.push_back(std::move(name));
  return out;
}

std::vector<Named> ShardedByProduct(const std::vector<Kind>& kinds) {
  const char* total = std::getenv("GTEST_TOTAL_SHARDS");
  // An unset, zero, negative or non-numeric variable gives one shard, which leaves the sorted
  // order as it is.
  return InShards(ByProduct(kinds), total ? std::max(1L, std::strtol(total, nullptr, 10)) : 1);
}

std::vector<Named> ByProduct(const std::vector<Kind>& kinds) {
  std::vector<Named> names;
  for (const Kind k : kinds) {
    for (std::string& n : ServedNames(k)) names.emplace_back(k, std::move(n));
  }
  // A stable sort keeps the order of `kinds`, and of ServedNames within a kind, inside each
  // product.
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return TheOwners().at(a).package < TheOwners().at(b).package;
  });
  return names;
}

std::vector<Named> InShards(const std::vector<Named>& sorted, size_t shards) {
  if (shards <= 1) return sorted;
  // The longer runs come first, so that the position j of every name is one of its shard's.
  const size_t base = sorted.size() / shards, longer = sorted.size() % shards;
  std::vector<std::vector<Named>> runs(shards);
  size_t next = 0;
  for (size_t s = 0; s < shards; ++s) {
    const size_t n = base + (s < longer ? 1 : 0);
    runs[s].assign(sorted.begin() + next, sorted.begin() + next + n);
    next += n;
  }
  std::vector<Named> out;
  // Seven names over 3 shards make runs of 3, 2 and 2; round `base` (2) emits only the longer
  // run's last name.
  for (size_t i = 0; i <= base; ++i) {
    for (size_t s = 0; s < shards; ++s) {
      if (i < runs[s].size()) out.push_back(runs[s][i]);
    }
  }
  return out;
}

}  // namespace tivrak::docsgen::lifecycle
