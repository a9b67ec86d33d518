/*
 * Checks the text operations on record values with a table that holds the function itself next to
 * its input and exact output. IsQuoted has its own test because it answers with a bool and does
 * not fit the table.
 */
#include <gtest/gtest.h>

#include "provider/products/dns/records.h"

namespace tivrak::provider::products::dns {
namespace {

TEST(ValuesTest, TextOperations) {
  struct C {
    std::string name;
    // One signature for the whole table: functions that take a string_view and return a string.
    std::function<std::string(std::string_view)> op;
    std::string in, out;
  };
  const std::vector<C> cases = {
      {"full IPv6", ExpandAddress, "2001:db8::1", "2001:0db8:0000:0000:0000:0000:0000:0001"},
      {"IPv4-mapped IPv6", ExpandAddress, "::ffff:192.0.2.1", "0000:0000:0000:0000:0000:ffff:c000:0201"},
      {"IPv4 as its mapped form", ExpandAddress, "192.0.2.1", "0000:0000:0000:0000:0000:ffff:c000:0201"},
      {"no address: unchanged", ExpandAddress, "host.example", "host.example"},
      {"quote a text with a blank", QuoteIfHasWhitespace, "PC Intel", R"("PC Intel")"},
      {"quote a text with a tab, escapes doubled", QuoteIfHasWhitespace, "a\t\\\"b", "\"a\t\\\\\\\"b\""},
      {"already quoted: unchanged", QuoteIfHasWhitespace, R"("PC Intel")", R"("PC Intel")"},
      {"no blank: unchanged", QuoteIfHasWhitespace, "INTEL", "INTEL"},
      {"escape a blank", EscapeSpaces, "admin team.example", R"(admin\ team.example)"},
      {"escaped blank stays once", EscapeSpaces, R"(admin\ team x)", R"(admin\ team\ x)"},
      {"unquote with an escaped quote", UnquoteValue, R"("say \"hi\" \\ \n")", R"(say "hi" \ \n)"},
      {"unquote leaves an unquoted text", UnquoteValue, R"(plain "x")", R"(plain "x")"},
      {"closing dot", WithClosingDot, "host.example", "host.example."},
      {"closing dot once", WithClosingDot, "host.example.", "host.example."},
      {"closing dot of nothing", WithClosingDot, "", "."},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.op(c.in), c.out);
  }
}

TEST(ValuesTest, IsQuoted) {
  EXPECT_TRUE(IsQuoted(R"("")"));
  EXPECT_TRUE(IsQuoted(R"("a \"b\"")"));
  // A single character, which is the opening and the closing quote at once.
  EXPECT_FALSE(IsQuoted(R"(")"));
  EXPECT_FALSE(IsQuoted(R"("a"b")")) << "an unescaped quote inside";
  // The backslash takes the last quote as text, so the string is never closed.
  EXPECT_FALSE(IsQuoted(R"("a\")")) << "the closing quote is escaped";
  EXPECT_FALSE(IsQuoted("abc"));
}

}  // namespace
}  // namespace tivrak::provider::products::dns
