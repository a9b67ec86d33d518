#include "provider/core/common/jsonutil/jsonutil.h"

#include <gtest/gtest.h>

namespace tivrak::provider::common::jsonutil {
namespace {

TEST(EqualIgnoringArrayOrderTest, Table) {
  struct Case {
    const char* a;
    const char* b;
    bool want;
  };
  const Case cases[] = {
      {"[1,2]", "[2,1]", true},
      {R"({"x":[1,2],"y":{"z":["a","b"]}})", R"({ "y": {"z": ["b","a"]}, "x": [2, 1] })", true},
      {R"([{"a":[1,2]},{"b":1}])", R"([{"b":1},{"a":[2,1]}])", true},
      {"[1,1,2]", "[1,2,2]", false},
      {"[1,2]", "[1,2,2]", false},
      {"[1]", "[1.0]", false},
      {"1e2", "100", false},
      {"1.50", "1.50", true},
      {R"({"a":1})", R"({"a":1,"b":null})", false},
      {R"({"a":null})", R"({"b":null})", false},
      {"null", "null", true},
      {"true", "false", false},
      {"\"1\"", "1", false},
      {"{", "{", false},
      {"", "", false},
      {"[1] trailing", "[1]", true},
      {"123456789012345678901234567890", "123456789012345678901234567890", true},
      {"123456789012345678901234567890", "123456789012345678901234567891", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualIgnoringArrayOrder(c.a, c.b), c.want) << c.a << " vs " << c.b;
    EXPECT_EQ(EqualIgnoringArrayOrder(c.b, c.a), c.want) << c.b << " vs " << c.a;
  }
}

// Equal texts nested far deeper than any document are not compared (the comparison would recurse
// that deep); at the limit they still are.
TEST(EqualIgnoringArrayOrderTest, DepthIsBounded) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(EqualIgnoringArrayOrder(nested(10000), nested(10000)));
  EXPECT_FALSE(EqualIgnoringArrayOrder(nested(50000), nested(50000)));
}

}  // namespace
}  // namespace tivrak::provider::common::jsonutil
