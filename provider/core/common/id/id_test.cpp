/*
 * Checks that splitting keeps empty pieces, returns them in order and words a wrong count with the
 * caller's hint.
 */
#include "provider/core/common/id/id.h"

#include <gtest/gtest.h>

namespace tivrak::provider::common::id {
namespace {

TEST(IDTest, Split) {
  auto r = Split("a::b", 3, "x:y:z");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, (std::vector<std::string>{"a", "", "b"}));
  r = Split("12:34", 2, "configID:securityPolicyID");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, (std::vector<std::string>{"12", "34"}));
  r = Split("a:b", 3, "configID:securityPolicyID:ruleID");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "id 'a:b' is incorrectly formatted: should be of form 'configID:securityPolicyID:ruleID'");
  // An empty id cannot yield two pieces, so it takes the same error path.
  EXPECT_FALSE(Split("", 2, "a:b").ok());
}

}  // namespace
}  // namespace tivrak::provider::common::id
