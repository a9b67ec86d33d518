// The order of a walk's cases: gtest's shards take every n-th case, and each set of products'
// plug-in is built once per process, so the types of one product go to one shard as far as they
// fill it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "docsgen/catalog.h"

namespace tivrak::docsgen::lifecycle {

using Named = std::pair<Kind, std::string>;

// The served resource types in that order, for the shards GTEST_TOTAL_SHARDS says.
std::vector<std::string> ShardedByProduct();
// The same over the served types of every kind in `kinds`, the types of one product together
// whatever their kind.
std::vector<Named> ShardedByProduct(const std::vector<Kind>& kinds);
// The served types of every kind in `kinds`, the types of one product together, by the names of
// their products' folders.
std::vector<Named> ByProduct(const std::vector<Kind>& kinds);
// `sorted` (in runs of one product each) in an order in which shard s of `shards`, taking the
// cases at the positions j with j % shards == s, takes the s-th of `shards` runs of it as even as
// they divide, the longer first.
std::vector<Named> InShards(const std::vector<Named>& sorted, size_t shards);

}  // namespace tivrak::docsgen::lifecycle
