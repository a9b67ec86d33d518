/*
 * Runs a table of inputs through UnescapeContent and compares the results byte for byte, covering
 * named, decimal and hexadecimal references as well as text that has to come back as it went in.
 */
#include "apiclient/errs/errs.h"

#include <gtest/gtest.h>

namespace tivrak::apiclient::errs {
namespace {

TEST(UnescapeContentTest, References) {
  struct Case {
    const char* in;
    // Expected bytes are UTF-8: a NUL or a surrogate such as D800 gives U+FFFD, written ef bf bd.
    const char* want;
  } cases[] = {
      {"AT&amp;T", "AT&T"},
      {"&lt;b&gt;bold&lt;/b&gt;", "<b>bold</b>"},
      {"plain text, no references", "plain text, no references"},
      {"<html><body><h1>502 Bad Gateway</h1></body></html>", "<html><body><h1>502 Bad Gateway</h1></body></html>"},
      {"&#65;&#x42;&#X43;", "ABC"},
      {"&#128;", "\xe2\x82\xac"},         // Windows-1252 reading of 0x80
      {"&#0;&#xD800;", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"caf&eacute; &notit;", "caf\xc3\xa9 \xc2\xacit;"},  // legacy reference without ";"
      {"&NotEqualTilde;", "\xe2\x89\x82\xcc\xb8"},         // two code points
      {"&unknown; & &# &#; tail&", "&unknown; & &# &#; tail&"},
      {"&copy2024", "\xc2\xa9" "2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnescapeContent(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace tivrak::apiclient::errs
