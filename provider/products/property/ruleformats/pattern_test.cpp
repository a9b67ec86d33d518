#include "provider/products/property/ruleformats/pattern.h"

#include <gtest/gtest.h>

namespace tivrak::provider::products::property::ruleformats {
namespace {

struct Row {
  const char* pattern;
  std::string subject;
  bool match;
};

// The meanings the platform's own schema gives its patterns, pinned row by row.
TEST(PatternTest, AcceptanceRules) {
  const Row rows[] = {
      // "$" at the end or before one final line feed, and nowhere else.
      {"^abc$", "abc", true},
      {"^abc$", "abc\n", true},
      {"^abc$", "abc\n\n", false},
      {"^abc$", "abc\r\n", false},
      {"^abc$", "abc\nx", false},
      // \s is tab, line feed, form feed, carriage return and space: not the vertical tab.
      {"^\\s$", " ", true},
      {"^\\s$", "\t", true},
      {"^\\s$", "\f", true},
      {"^\\s$", "\r", true},
      {"^\\s$", "\v", false},
      {"^\\s$", "\xc2\xa0", false},  // no-break space
      {"^\\S$", "\v", true},
      {"^[^\\s;]+$", "a\vb", true},
      {"^[^\\s;]+$", "a\tb", false},
      {"^[^\\s;]+$", "a;b", false},
      // \d and \w are ASCII.
      {"^\\d$", "7", true},
      {"^\\d$", "\xd9\xa3", false},  // Arabic-Indic three
      {"^\\w+$", "a_Z9", true},
      {"^\\w$", "\xc3\xa9", false},  // é
      {"^\\D$", "\xc3\xa9", true},
      {"^[\\w-]+$", "geo_block-1", true},
      // The text is searched by code points, not bytes.
      {"^.$", "\xc3\xa9", true},
      {"^.{3}$", "\xc3\xa4\xc3\xb6\xc3\xbc", true},
      {"^[^/][^ ]+?[^/]$", "a\xc3\xa9", false},  // two characters, three bytes
      // A match anywhere counts; only the pattern's own anchors bind it.
      {"[2|4|5][0-9][0-9]", "1503", true},
      {"[2|4|5][0-9][0-9]", "302", false},
      {"(/\\S*)?$", "any text, with spaces", true},
      {"(http|https)://(\\w+:{0,1}\\w*@)?(\\S+)", "see https://a", true},
      {"(http|https)://(\\w+:{0,1}\\w*@)?(\\S+)", "ftp://a", false},
      // Look-ahead.
      {"^(?=.{1,3}$)[a-z]+$", "abc", true},
      {"^(?=.{1,3}$)[a-z]+$", "abcd", false},
      // The variable alternative needs one character other than a line feed between the braces.
      {"^x$|{{.+}}", "a{{v}}b", true},
      {"^x$|{{.+}}", "{{}}", false},
      {"^x$|{{.+}}", "{{\n}}", false},
      // Escapes and classes the tables hold are read literally.
      {"^[a-zA-Z0-9\\&\\'\\^\\-\\$\\!\\`\\#\\%\\.\\+\\~\\_\\|\\/]+$", "a/b|c", true},
      {"^[a-zA-Z0-9\\&\\'\\^\\-\\$\\!\\`\\#\\%\\.\\+\\~\\_\\|\\/]+$", "a,b", false},
      {"^[^()<>@,;:\\\"/\\[\\]?{}\\s]+$", "X-Header_1", true},
      {"^[^()<>@,;:\\\"/\\[\\]?{}\\s]+$", "a\"b", false},
      {"^\\d+[K,M,G,T]B$", "10,B", true},
      {"^[]a]$", "]", true},
      {"^[[:digit:]\\s]+$", "1 2", true},
  };
  for (const Row& r : rows) {
    auto p = Pattern::Compile(r.pattern);
    ASSERT_TRUE(p.ok()) << r.pattern << ": " << p.error().Message();
    EXPECT_EQ((*p)->Search(r.subject), r.match) << r.pattern << " on " << testing::PrintToString(r.subject);
  }
}

TEST(PatternTest, PinnedClassesAreWrittenOut) {
  EXPECT_EQ(*PinClasses("^\\d\\w\\s$"), "^[0-9][0-9A-Za-z_][\\t\\n\\f\\r ]$");
  EXPECT_EQ(*PinClasses("[^\\s;\\d]"), "[^\\t\\n\\f\\r ;0-9]");
  EXPECT_EQ(*PinClasses("\\S\\D\\W"), "[^\\t\\n\\f\\r ][^0-9][^0-9A-Za-z_]");
  EXPECT_EQ(*PinClasses("\\\\s\\Q\\s(\\E[]\\s]"), "\\\\s\\\\s\\([]\\t\\n\\f\\r ]");
  EXPECT_FALSE(PinClasses("[^\\S]").ok());
}

TEST(PatternTest, CompileErrorsAndSharing) {
  auto bad = Pattern::Compile("^(a$");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().Message().find("\"^(a$\" does not compile"), std::string::npos) << bad.error().Message();

  auto a = Pattern::Shared("^[0-9]+$");
  auto b = Pattern::Shared(std::string("^[0-9]+") + "$");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), Pattern::Shared("^[0-9]*$").get());
  EXPECT_EQ(a->text(), "^[0-9]+$");
}

// A counted repeat of a group inside another one is too large for PCRE2 written out; it is
// compiled as subroutine calls and accepts the same texts.
TEST(PatternTest, NestedCountedGroupsCompileAndKeepTheirBounds) {
  const char* replace =
      "^(([a-zA-Z0-9]|\\$[1-9])(([a-zA-Z0-9\\._\\-]|\\$[1-9]){0,250}([a-zA-Z0-9]|\\$[1-9]))?){1,10}$|{{.+}}";
  auto p = Pattern::Compile(replace);
  ASSERT_TRUE(p.ok()) << p.error().Message();
  EXPECT_EQ((*p)->text(), replace);
  const Row rows[] = {
      {replace, "a.b", true},
      {replace, "$1", true},
      {replace, "$1-$2", true},
      {replace, "a" + std::string(250, '.') + "b", true},
      {replace, "a" + std::string(251, '.') + "b", false},
      {replace, std::string(2520, 'a'), true},
      {replace, ".a", false},
      {replace, "a-", false},
      {replace, "$0", false},
      {replace, "a b", false},
      {replace, "x{{v}}", true},
      {"^(a|b){2,3}$", "aba", true},
      {"^(a|b){2,3}$", "abab", false},
  };
  for (const Row& r : rows) {
    auto q = Pattern::Compile(r.pattern);
    ASSERT_TRUE(q.ok()) << r.pattern;
    EXPECT_EQ((*q)->Search(r.subject), r.match) << r.pattern << " on " << r.subject.size() << " characters";
  }
}

TEST(PatternTest, InvalidUtf8IsSearchedAroundTheBrokenBytes) {
  auto p = Pattern::Compile("^a");
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE((*p)->Search("a\xff"));
  EXPECT_FALSE((*p)->Search("\xff" "a"));
}

}  // namespace
}  // namespace tivrak::provider::products::property::ruleformats
