/*
 * Pins down the edge cases of the list and map helpers: exact matching, what a rejected merge
 * leaves behind, and in-place replacement.
 */
#include "provider/core/common/collections/collections.h"

#include <gtest/gtest.h>

namespace tivrak::provider::common::collections {
namespace {

TEST(CollectionsTest, StringInSlice) {
  EXPECT_TRUE(StringInSlice({"a", "b"}, "b"));
  // Matching is by exact characters, so case counts.
  EXPECT_FALSE(StringInSlice({"a", "b"}, "B"));
  EXPECT_FALSE(StringInSlice({}, ""));
}

TEST(CollectionsTest, AddMapStopsAtADuplicate) {
  std::map<std::string, int> target{{"b", 1}};
  Status s = AddMap(target, std::map<std::string, int>{{"a", 2}, {"c", 3}});
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(target.size(), 3u);
  s = AddMap(target, std::map<std::string, int>{{"b", 9}});
  ASSERT_FALSE(s.ok());
  // The sentinel itself comes back, so a caller can recognise this failure by comparison.
  EXPECT_EQ(s.error(), ErrDuplicateKey());
  EXPECT_EQ(target["b"], 1) << "the existing entry is kept";
}

TEST(CollectionsTest, ForEachInSliceReplacesInPlace) {
  std::vector<std::string> v{"a", "b"};
  std::vector<std::string>& out = ForEachInSlice(v, [](const std::string& s) { return s + s; });
  // Equal addresses show that the returned reference is the caller's own list.
  EXPECT_EQ(&out, &v);
  EXPECT_EQ(v, (std::vector<std::string>{"aa", "bb"}));
}

}  // namespace
}  // namespace tivrak::provider::common::collections
