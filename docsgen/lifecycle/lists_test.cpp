// The lists a type's blocks write (lists.h).
#include "docsgen/lifecycle/lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tivrak::docsgen::lifecycle {
namespace {

TEST(Lists, OfTwoOrMoreBlocksOrObjectsAreReversed) {
  // "target" has two blocks, and the first of them holds "w" with two objects, so both lists
  // count. "one" has a single block and "tags" holds strings, so neither is expected.
  const Json cfg = Json::parse(R"({"$native_syntax": true, "resource": {"tivrak_x": {"a": {
      "target": {"$blocks": [{"id": 1, "w": [{"k": 1}, {"k": 2}]}, {"id": 2}]},
      "one": {"$blocks": [{"id": 3}]}, "tags": ["b", "a"], "objs": [{"n": 1}, {"n": 2}, {"n": 3}]}}}})");
  std::vector<std::string> got;
  for (const Pointer& p : Lists(cfg, {"tivrak_x.a"})) got.push_back(p.to_string());
  // The matcher ignores order, so this checks which lists are found and not that outer ones come
  // first. Block lists are expected with "$blocks" in their pointer.
  EXPECT_THAT(got, ::testing::UnorderedElementsAre("/resource/tivrak_x/a/target/$blocks",
                                                   "/resource/tivrak_x/a/target/$blocks/0/w",
                                                   "/resource/tivrak_x/a/objs"));
  const Json reversed = Reversed(cfg, Pointer("/resource/tivrak_x/a/objs"));
  EXPECT_EQ(reversed.at(Pointer("/resource/tivrak_x/a/objs")),
            Json::parse(R"([{"n": 3}, {"n": 2}, {"n": 1}])"));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
