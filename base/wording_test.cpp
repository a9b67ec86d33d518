#include "base/wording.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tivrak {
namespace {

// A row of texts as products declare them: each checked against its arguments when built.
struct Texts {
  Wording<std::string> calling;
  Wording<int64_t, int64_t, std::string> found;
  Wording<int64_t> plain;
};

constexpr Texts kTexts{.calling = "calling 'GetThing': {}",
                       .found = "Found thing for config {} version {} policy {}",
                       .plain = "no value is shown"};

TEST(WordingTest, FillsItsArgumentsInOrder) {
  EXPECT_EQ(kTexts.calling("403 Forbidden"), "calling 'GetThing': 403 Forbidden");
  EXPECT_EQ(kTexts.found(7, 3, "p_1"), "Found thing for config 7 version 3 policy p_1");
  EXPECT_EQ(kTexts.plain(42), "no value is shown") << "an argument the text does not show is left out";
  EXPECT_EQ(kTexts.calling.text(), "calling 'GetThing': {}");
  EXPECT_FALSE(kTexts.calling.empty());
  EXPECT_TRUE(Wording<std::string>().empty());
  // A text with braces that are not a placeholder keeps them.
  constexpr Wording<std::string> braces = "{{literal}} {}";
  EXPECT_EQ(braces("x"), "{literal} x");
}

}  // namespace
}  // namespace tivrak
