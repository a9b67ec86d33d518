/*
 * Checks that the separator stands only between neighbours, both for JSON string types and for
 * plain strings.
 */
#include "apiclient/texts/texts.h"

#include <gtest/gtest.h>

#include "base/json.h"

namespace tivrak::apiclient::texts {
namespace {

// Inherits the constructors, so the lists below can be written from literals.
struct State : json::NamedString {
  using NamedString::NamedString;
};

TEST(JoinStringBasedTest, Joins) {
  EXPECT_EQ(JoinStringBased(std::vector<State>{"ACTIVE", "EXPIRED"}, ","), "ACTIVE,EXPIRED");
  EXPECT_EQ(JoinStringBased(std::vector<State>{"ONE"}, ","), "ONE");
  EXPECT_EQ(JoinStringBased(std::vector<State>{}, ","), "");
  EXPECT_EQ(JoinStringBased(std::vector<std::string>{"a", "b", "c"}, ", "), "a, b, c");
}

}  // namespace
}  // namespace tivrak::apiclient::texts
