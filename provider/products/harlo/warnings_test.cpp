// The known-warnings table and the matching behind auto_approve_warnings.
#include <gtest/gtest.h>

#include "provider/products/harlo/harlo.h"

namespace tivrak::provider::products::harlo {
namespace {

// Pins the table's size, the number of templates that span lines and two exact texts, then what
// ConvertWarningsToRegexp makes of a template. Adding or removing a table entry means changing the
// 114, and one with a line break the 9 as well.
TEST(KnownWarningsTest, TheTableAndItsExpressions) {
  const auto& table = KnownWarnings();
  EXPECT_EQ(table.size(), 114u);
  int multi_line = 0;
  // The comparison yields a bool, so a template adds at most one: NAMED_TRUST_CHAIN_MISMATCH has
  // five line breaks and counts once.
  for (const auto& [id, tmpl] : table) multi_line += tmpl.find('\n') != std::string::npos;
  EXPECT_EQ(multi_line, 9);
  EXPECT_EQ(table.at("CERTIFICATE_ALREADY_LOADED"),
            "There is a problem deploying the '<keyAlgorithm>' certificate.  Please contact your Tivrak "
            "support team "
            "to resolve the issue.");
  EXPECT_EQ(
      table.at("NAMED_TRUST_CHAIN_MISMATCH"),
      "Expected to find trust chain:\n    <expectedName>\n    <expectedDescription>\n  Instead found:\n    "
      "<actualName>\n    <actualDescription>");
  auto expressions = ConvertWarningsToRegexp(table);
  ASSERT_TRUE(expressions.ok()) << expressions.error();
  // Brackets and the final full stop are escaped to match literally. The varying parts become
  // (?s).+?, which needs at least one character and may run over line breaks.
  EXPECT_EQ(expressions->at("CERTIFICATE_NOT_YET_VALID"),
            R"(Certificate not yet valid; issuer \[(?s).+?\] serial number \[(?s).+?\]: \[(?s).+?\]\.)");
  // The asterisk has nothing before it to repeat, and this one bad template fails the whole
  // conversion instead of being left out.
  EXPECT_FALSE(ConvertWarningsToRegexp({{"BAD", "*starts with a repetition"}}).ok())
      << "one that does not compile fails";
}

TEST(ConvertWarningsTest, TextsToIDs) {
  struct Row {
    std::string name, text;
    std::vector<std::string> ids;  // when it matches
    std::string error;             // when it does not
  };
  // Ends in a blank, so the row that adds (retrying) has further words on the same line after the
  // full stop; the expression need not cover the whole line.
  const std::string not_yet_valid =
      "Certificate not yet valid; issuer [CN=R3] serial number [0a:1b]: [NotBefore: Mon Jan 01]. ";
  // IDs come in text order and keep repeats, and an unknown line fails the whole text even next to
  // a known one. Certificate lines after the empty-chain text change the ID to the _REPORT form,
  // so the longer template must win there.
  const Row rows[] = {
      {"nothing", "", {}, ""},
      {"one known warning", "Action Retry Required", {"RETRY_REQUIRED"}, ""},
      {"a trailing line break", "Action Retry Required\n", {"RETRY_REQUIRED"}, ""},
      {"an unknown line after a known one",
       "Action Retry Required\nsomething else",
       {},
       "received warning(s) does not match any known warning: 'something else'"},
      {"two warnings, in order",
       "Certificate not yet valid; issuer [CN=R3] serial number [0a:1b]: [NotBefore: Mon Jan 01].\nTrust "
       "chain is empty.",
       {"CERTIFICATE_NOT_YET_VALID", "TRUST_CHAIN_NULL_OR_EMPTY"},
       ""},
      {"the short form", "Trust chain is empty.", {"TRUST_CHAIN_NULL_OR_EMPTY"}, ""},
      {"the form with the chain",
       "Trust chain is empty.\n-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----",
       {"TRUST_CHAIN_NULL_OR_EMPTY_REPORT"},
       ""},
      {"a known text inside a longer line", not_yet_valid + "(retrying)", {"CERTIFICATE_NOT_YET_VALID"}, ""},
      {"one ID twice",
       "Trust chain is empty.\nTrust chain is empty.",
       {"TRUST_CHAIN_NULL_OR_EMPTY", "TRUST_CHAIN_NULL_OR_EMPTY"},
       ""},
      {"a multi-line template",
       "Expected to find trust chain:\n    ISRG\n    root\n  Instead found:\n    X1\n    other",
       {"NAMED_TRUST_CHAIN_MISMATCH"},
       ""},
      {"nothing known", "bogus", {}, "received warning(s) does not match any known warning: 'bogus'"},
      {"lines before the first known one",
       "preamble\nTrust chain is empty.",
       {},
       "received warning(s) does not match any known warning: 'preamble'"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Result<std::vector<std::string>> got = ConvertWarnings(r.text);
    // The ASSERT lines leave the test at once, as a failed result has no value to compare and a
    // good one no error.
    if (r.error.empty()) {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(*got, r.ids);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message(), r.error);
    }
  }
}

TEST(DivideAndMatchTest, ALoneFirstLineLeavesNothingUnmatched) {
  auto expressions = ConvertWarningsToRegexp(KnownWarnings());
  ASSERT_TRUE(expressions.ok());
  // The last line matches nothing by itself, so it joins the warning begun on the line above:
  // three lines give two warnings.
  const auto warnings =
      DivideWarnings("Action Retry Required\nTrust chain is empty.\nchain data", *expressions);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[1], "Trust chain is empty.\nchain data");
  // Words around a known text on its own line are dropped, but a further line comes back in
  // unmatched, while the ID is still reported.
  const Matched m =
      MatchWarningToKey({"x Action Retry Required y", "Action Retry Required\nleft over"}, *expressions);
  EXPECT_EQ(m.ids, (std::vector<std::string>{"RETRY_REQUIRED", "RETRY_REQUIRED"}));
  EXPECT_EQ(m.unmatched, (std::vector<std::string>{"left over"}));
}

TEST(CanApproveWarningsTest, EveryWarningMustBeListed) {
  EXPECT_TRUE(CanApproveWarnings({"RETRY_REQUIRED"}, "Action Retry Required").ok());
  // RETRY_REQUIRED is approved, so the message leaves it out and names the other ID once per
  // occurrence: three warnings, two names.
  Status twice = CanApproveWarnings({"RETRY_REQUIRED"},
                                    "Trust chain is empty.\nAction Retry Required\nTrust chain is empty.");
  ASSERT_FALSE(twice.ok());
  EXPECT_TRUE(Is(twice.error(), ErrWarningsCannotBeApproved));
  EXPECT_EQ(twice.error().Message(),
            R"(warnings cannot be approved: "TRUST_CHAIN_NULL_OR_EMPTY", "TRUST_CHAIN_NULL_OR_EMPTY")");
  // A text that matches no known warning is refused with a different error, so a caller can tell
  // it from a known but unlisted one.
  Status unknown = CanApproveWarnings({"RETRY_REQUIRED"}, "bogus");
  ASSERT_FALSE(unknown.ok());
  EXPECT_FALSE(Is(unknown.error(), ErrWarningsCannotBeApproved));
}

}  // namespace
}  // namespace tivrak::provider::products::harlo
