/*
 * Checks both NullIfEmpty overloads on missing, empty and ordinary text.
 */
#include "provider/core/common/convert/convert.h"

#include <gtest/gtest.h>

namespace tivrak::provider::common::convert {
namespace {

using tfplugin::framework::String;

TEST(ConvertTest, AMissingOrEmptyTextIsNull) {
  // The explicit std::string and std::optional wrappers pick the overload; a bare literal would be
  // ambiguous, as it converts to both.
  EXPECT_EQ(NullIfEmpty(std::string()), String::Null());
  EXPECT_EQ(NullIfEmpty(std::string("x")), String::Known("x"));
  EXPECT_EQ(NullIfEmpty(std::string(" ")), String::Known(" ")) << "a blank is a text";
  EXPECT_EQ(NullIfEmpty(std::optional<std::string>()), String::Null());
  EXPECT_EQ(NullIfEmpty(std::optional<std::string>("")), String::Null());
  EXPECT_EQ(NullIfEmpty(std::optional<std::string>("x")), String::Known("x"));
}

}  // namespace
}  // namespace tivrak::provider::common::convert
