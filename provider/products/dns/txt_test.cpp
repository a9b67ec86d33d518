/*
 * Checks the canonical form of TXT targets from the outside, through NormalizeTarget alone. A
 * table pairs inputs with their exact output, including those that succeed only when read again as
 * a literal; the other tests cover the length limit and which writings count as equal.
 */
#include "provider/products/dns/txt.h"

#include <gtest/gtest.h>

namespace tivrak::provider::products::dns {
namespace {

TEST(NormalizeTargetTest, CanonicalForms) {
  struct C {
    std::string name, in, out;
  };
  // The rows that expect a doubled backslash or an escaped quote fail the first reading. For x\1
  // the escape is cut short, so the whole text is quoted and the backslash comes out as a
  // character of its own: "x\\1".
  const std::vector<C> cases = {
      {"empty", "", R"("")"},
      {"blanks only", "   ", R"("")"},
      {"bare words are strings of their own", "v=spf1 include:example ~all",
       R"("v=spf1" "include:example" "~all")"},
      {"one quoted string", R"("v=spf1 include:example ~all")", R"("v=spf1 include:example ~all")"},
      {"blanks between strings", R"("a"    "b")", R"("a" "b")"},
      {"unbalanced quote: read once more as one literal", R"(abc"def)", R"("abc\"def")"},
      {"decimal escape", R"(\065)", R"("A")"},
      {"escape beyond a byte: a literal backslash", R"(\256)", R"("\\256")"},
      {"escape cut short at the end", R"(x\1)", R"("x\\1")"},
      {"escaped quote inside quotes", R"("say \"hi\"")", R"("say \"hi\"")"},
      {"non-ASCII as its code point", "\xC3\xA9", R"("\233")"},
      {"DEL", "\x7f", R"("\127")"},
      {"close parenthesis alone: a literal", "a)", R"x("a)")x"},
      {"parentheses group bare words", "(a b)", R"("a" "b")"},
      {"adjacent quoted and bare", R"(abc"def")", R"("abc" "def")"},
      {"empty quoted string", R"("")", R"("")"},
      // A semicolon is text: nothing after it is lost.
      {"semicolon in a bare word", "a;b", R"("a;b")"},
      {"DKIM record written bare", "v=DKIM1; k=rsa; p=MIGfMA0G", R"("v=DKIM1;" "k=rsa;" "p=MIGfMA0G")"},
      {"DKIM record quoted", R"("v=DKIM1; k=rsa; p=MIGfMA0G")", R"("v=DKIM1; k=rsa; p=MIGfMA0G")"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    Result<std::string> got = NormalizeTarget(c.in);
    // ASSERT and not EXPECT, because the next line dereferences the result.
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, c.out);
  }
}

TEST(NormalizeTargetTest, StringsOfAtMost255Bytes) {
  // 255 is the longest length accepted, and 256 further down the shortest refused, so the two
  // together pin the limit.
  const std::string word(255, 'x');
  Result<std::string> ok = NormalizeTarget(word);
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(*ok, "\"" + word + "\"");

  // Longer data is written as several strings; none is split or joined.
  const std::string two = "\"" + std::string(200, 'a') + "\" \"" + std::string(200, 'b') + "\"";
  // 400 bytes in all pass, since the limit holds for each string and not for the whole target.
  Result<std::string> split = NormalizeTarget(two);
  ASSERT_TRUE(split.ok()) << split.error();
  EXPECT_EQ(*split, two);

  // Reading it again as a literal cannot help here: the string is just as long, so this error
  // reaches the caller.
  Result<std::string> too_long = NormalizeTarget(std::string(256, 'x'));
  ASSERT_FALSE(too_long.ok());
  const std::string text = too_long.error().Message();
  // rfind with position 0 matches only at the start, so this is a test of the prefix.
  EXPECT_EQ(text.rfind("normalizing txt record target '", 0), 0u) << text;
  EXPECT_NE(text.find("text string longer than 255 characters"), std::string::npos) << text;
}

TEST(NormalizeTargetTest, EquivalentWritingsMeetAndDifferentDataDoesNot) {
  EXPECT_EQ(*NormalizeTarget("word"), *NormalizeTarget(R"("word")"));
  EXPECT_EQ(*NormalizeTarget(R"(a "b c")"), *NormalizeTarget(R"("a"  "b c")"));
  // Two strings of one letter against one string of three characters: the blank between bare words
  // separates, the one inside quotes is data.
  EXPECT_NE(*NormalizeTarget("a b"), *NormalizeTarget(R"("a b")"));
}

}  // namespace
}  // namespace tivrak::provider::products::dns
