/*
 * Checks the validators by the exact text of their diagnostics and the sentences they carry for
 * the documentation pages. Most tests feed a table of rows to RunRows, which runs one validator on
 * one path and compares the joined summaries with the expected text. Of builds table checks by
 * hand, so the MakeValidator tests do not depend on the contents of real rule-format tables. A
 * changed message wording therefore shows up here as a failed row.
 */
#include "provider/products/property/ruleformats/validators.h"

#include <gtest/gtest.h>

#include "provider/products/property/ruleformats/tables.h"
#include "tfplugin/sdk/facts.h"

namespace tivrak::provider::products::property::ruleformats {
namespace {

namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;

// Gives a path such as behavior[0].caching[0].code. It ends in an attribute step, so pattern
// messages built on it name the option.
value::AttributePath OptionPath(const std::string& option) {
  return value::AttributePath().Attr("behavior").Index(0).Attr("caching").Index(0).Attr(option);
}

// Joins the summaries in order with " | " and marks warnings with "warning: ", so one string shows
// count, order and severity. No diagnostics give "", which is how a row states that its value
// passes.
std::string Summaries(const sdk::Diagnostics& d) {
  std::string out;
  for (const auto& x : d) {
    if (!out.empty()) out += " | ";
    out += (x.severity == value::Severity::kError ? "" : "warning: ") + x.summary;
  }
  return out;
}

// The C++ type of the literal picks the type of the value: 503 and "503" are different rows, and
// type checks tell them apart.
struct Row {
  sdk::Val value;
  std::string summaries;  // "" when the value passes
};

void RunRows(const sdk::ValidateDiagFunc& f, const value::AttributePath& path, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    sdk::Diagnostics d = f(r.value, path);
    // The type and text of the value are printed on failure, since the rows carry no names.
    EXPECT_EQ(Summaries(d), r.summaries) << r.value.TypeName() << " " << r.value.ToString();
    for (const auto& x : d) {
      EXPECT_EQ(x.detail, "");
      // Must come before the dereference below. ASSERT leaves only RunRows, so the remaining rows
      // are skipped but the calling test goes on.
      ASSERT_TRUE(x.attribute.has_value());
      EXPECT_EQ(*x.attribute, path) << "every diagnostic carries the whole path it was given";
    }
  }
}

TEST(ValidatorsTest, PatternMatchesTheDefaultTextFormAnywhere) {
  // The backslash is doubled twice in the expected text: once by the quoting in the message and
  // once by the C++ literal, so \d is written with four.
  RunRows(ValidateRegex("^\\d{3}$"), OptionPath("code"),
          {
              {"503", ""},
              {"", ""},  // an empty text passes whatever the pattern
              {503, ""},
              {5030, "value code: \"5030\" does not match the pattern \"^\\\\d{3}$\""},
              {-12, "value code: \"-12\" does not match the pattern \"^\\\\d{3}$\""},
              {"503\n", ""},  // "$" before one final line feed
              {"a\"b\n\t", "value code: \"a\\\"b\\n\\t\" does not match the pattern \"^\\\\d{3}$\""},
          });
  // Floating-point values are matched in their shortest text: 300.0 reads "300" and passes, while
  // 640.5 keeps its point and 1e6 turns into "1e+06", whose letter and sign the pattern refuses.
  RunRows(ValidateRegex("^[0-9]+$"), OptionPath("width"),
          {
              {300.0, ""},
              {640.5, "value width: \"640.5\" does not match the pattern \"^[0-9]+$\""},
              {1e6, "value width: \"1e+06\" does not match the pattern \"^[0-9]+$\""},
              {true, "value width: \"true\" does not match the pattern \"^[0-9]+$\""},
          });
  // Unanchored, so text around a match does not matter.
  RunRows(ValidateRegex("[2|4|5][0-9][0-9]"), OptionPath("code"), {{1503, ""}, {"x200y", ""}, {302, "value code: \"302\" does not match the pattern \"[2|4|5][0-9][0-9]\""}});
}

// Covers the three ways of not ending in an attribute name: an index last, an empty path and a map
// key last. Each must give the message without a name, even where an attribute occurs earlier in
// the path.
TEST(ValidatorsTest, PatternMessageNamesTheAttributeOnlyWhenThePathEndsInOne) {
  auto f = ValidateRegex("^a$");
  RunRows(f, OptionPath("opt").Index(2), {{"b", "value \"b\" does not match the pattern \"^a$\""}});
  RunRows(f, value::AttributePath(), {{"b", "value \"b\" does not match the pattern \"^a$\""}});
  RunRows(f, value::AttributePath().Attr("x").Key("k"), {{"b", "value \"b\" does not match the pattern \"^a$\""}});
}

TEST(ValidatorsTest, PatternOrVariableAcceptsAReferenceAndQuotesTheWidenedPattern) {
  // The variable side is unanchored, so "x {{a}} y" passes. It needs at least one character
  // between the braces, and "." does not match a line feed, so "{{}}" and "{{\n}}" are refused.
  // "30" fails on the other side for want of a unit letter.
  RunRows(ValidateRegexOrVariable("^[0-9]+[DdHhMmSs]$"), OptionPath("ttl"),
          {
              {"30s", ""},
              {"{{user.PMUSER_TTL}}", ""},
              {"x {{a}} y", ""},
              {"", ""},
              {"30", "value ttl: \"30\" does not match the pattern \"^[0-9]+[DdHhMmSs]$|{{.+}}\""},
              {"{{}}", "value ttl: \"{{}}\" does not match the pattern \"^[0-9]+[DdHhMmSs]$|{{.+}}\""},
              {"{{\n}}", "value ttl: \"{{\\n}}\" does not match the pattern \"^[0-9]+[DdHhMmSs]$|{{.+}}\""},
          });
  // The uuid of every entry is the plain pattern: no variable alternative.
  RunRows(ValidateRegex("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"), OptionPath("uuid"),
          {
              {"0d4aa6f2-8d0a-4c1a-9f1e-3b2a9c8d7e6f", ""},
              {"0D4AA6F2-8D0A-4C1A-9F1E-3B2A9C8D7E6F",
               "value uuid: \"0D4AA6F2-8D0A-4C1A-9F1E-3B2A9C8D7E6F\" does not match the pattern "
               "\"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$\""},
              {"{{uuid}}",
               "value uuid: \"{{uuid}}\" does not match the pattern "
               "\"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$\""},
          });
}

TEST(ValidatorsTest, AnyOfStopsAtTheFirstMemberWithoutAnErrorOrReportsAllMembers) {
  // Makes a member that warns and also fails, to show that warnings are kept beside the errors
  // when every member refuses. The lambda keeps the bare pointer, which is fine for the string
  // literals passed here.
  auto fail = [](const char* text) {
    return [text](const sdk::Val&, const value::AttributePath& p) {
      sdk::Diagnostics d;
      d.AddWarning(std::string("warn ") + text, "", p);
      d.AddError(text, "", p);
      return d;
    };
  };
  // A warning alone does not count as a refusal, so this member accepts.
  auto warn_only = [](const sdk::Val&, const value::AttributePath& p) {
    sdk::Diagnostics d;
    d.AddWarning("only a warning", "", p);
    return d;
  };
  const auto path = OptionPath("x");
  // All diagnostics of the first member come before those of the second.
  RunRows(ValidateAny({fail("first"), fail("second")}), path,
          {{"v", "warning: warn first | first | warning: warn second | second"}});
  // The second member accepts, so the error of the first and the warning of the second both
  // vanish, and nothing from the third appears.
  RunRows(ValidateAny({fail("first"), warn_only, fail("third")}), path, {{"v", ""}});
  // An empty member list refuses nothing.
  RunRows(ValidateAny({}), path, {{"v", ""}});
}

// The defaults let a row give only the fields its kind reads. For kIntRange and kLength the
// integers are the lower and then the upper bound.
Check Of(Check::Kind kind, std::vector<std::string> strings = {}, std::vector<int64_t> ints = {},
         std::vector<Check> members = {}) {
  Check c;
  c.kind = kind;
  c.strings = std::move(strings);
  c.ints = std::move(ints);
  c.members = std::move(members);
  return c;
}

// What a page says of each check kind, built from the check: a pattern with a backtick in it is
// code all the same, and an empty text allowed twice is said once.
TEST(ValidatorsTest, EveryCheckKindSaysWhatItTakes) {
  using K = Check::Kind;
  // The last row shows the merging: two pattern-or-variable members each take the empty text and a
  // variable, yet both are said once, with the two patterns between them in member order.
  const struct {
    Check check;
    const char* says;
  } rows[] = {
      {Of(K::kPattern, {"^[a-z]+$"}), "Empty, or matched by the pattern `^[a-z]+$`."},
      {Of(K::kPatternOrVariable, {"^a`b$"}),
       "Empty, matched by the pattern `` ^a`b$ ``, or holding a variable reference (`{{...}}`)."},
      {Of(K::kEmpty), "Empty."},
      {Of(K::kAnyOf, {}, {}, {Of(K::kEmpty), Of(K::kLength, {}, {16, 16})}), "Empty, or exactly 16 bytes."},
      {Of(K::kAnyOf, {}, {}, {Of(K::kEmpty), Of(K::kPatternOrVariable, {"^[0-9]+$"})}),
       "Empty, matched by the pattern `^[0-9]+$`, or holding a variable reference (`{{...}}`)."},
      {Of(K::kAnyOf, {}, {}, {Of(K::kOneOf, {"A", "B"}), Of(K::kIntRange, {}, {1, 5})}),
       "One of `A` or `B`, or from 1 to 5."},
      {Of(K::kAnyOf, {}, {}, {Of(K::kPatternOrVariable, {"^[a-z.]+$"}), Of(K::kPatternOrVariable, {"^[0-9.]+$"})}),
       "Empty, matched by the pattern `^[a-z.]+$`, matched by the pattern `^[0-9.]+$`, or holding a variable "
       "reference (`{{...}}`)."},
  };
  // Reads the sentence back from the finished validator, so this covers the wrapping in
  // MakeValidator as well as the wording. For the kinds it does not wrap, the list and range rows
  // test them as members of an any-of check.
  for (const auto& r : rows) EXPECT_EQ(sdk::RuleText(MakeValidator(r.check)), r.says);
}

// Each check kind of the tables with the messages its refusals read.
TEST(ValidatorsTest, EveryCheckKindWithItsMessages) {
  using K = Check::Kind;
  const auto action = value::AttributePath().Attr("behavior").Index(0).Attr("action");
  // Unlike the pattern checks, a list refuses the empty text unless it is listed. The number 7 is
  // refused for its type, before any comparison with the list.
  RunRows(MakeValidator(Of(K::kOneOf, {"ADD", "DELETE", "MODIFY", "PASS"})), action,
          {
              {"ADD", ""},
              {"add", "expected action to be one of [\"ADD\" \"DELETE\" \"MODIFY\" \"PASS\"], got add"},
              {"", "expected action to be one of [\"ADD\" \"DELETE\" \"MODIFY\" \"PASS\"], got "},
              {7, "expected type of action to be string"},
          });
  // A path without an attribute step leaves the name empty.
  RunRows(MakeValidator(Of(K::kOneOf, {"A"})), value::AttributePath().Index(0), {{"b", "expected  to be one of [\"A\"], got b"}});
  // The name is the last attribute step, also when an index follows it.
  RunRows(MakeValidator(Of(K::kOneOf, {"A"})), action.Index(3), {{"b", "expected action to be one of [\"A\"], got b"}});

  // Both bounds belong to the range, so 0 and 300 pass while -1 and 301 do not. The text "5" is
  // refused for its type and not converted.
  RunRows(MakeValidator(Of(K::kIntRange, {}, {0, 300})), OptionPath("failover_duration"),
          {
              {0, ""},
              {300, ""},
              {-1, "expected failover_duration to be in the range (0 - 300), got -1"},
              {301, "expected failover_duration to be in the range (0 - 300), got 301"},
              {"5", "expected type of failover_duration to be integer"},
          });
  // The message lists the numbers in the order of the check, not sorted.
  RunRows(MakeValidator(Of(K::kIntOneOf, {}, {200, 404, 401})), OptionPath("response_code"),
          {
              {401, ""},
              {201, "expected response_code to be one of [200 404 401], got 201"},
          });
  // Lengths count bytes: "é" is two.
  RunRows(MakeValidator(Of(K::kAnyOf, {}, {}, {Of(K::kEmpty), Of(K::kLength, {}, {16, 16})})), OptionPath("salt"),
          {
              {"", ""},
              {"0123456789abcdef", ""},
              {"0123456789abcde\xc3\xa9", "expected \"salt\" to be an empty string: got 0123456789abcde\xc3\xa9 | "
                                          "expected length of salt to be in the range (16 - 16), got 0123456789abcde\xc3\xa9"},
              {"short", "expected \"salt\" to be an empty string: got short | "
                        "expected length of salt to be in the range (16 - 16), got short"},
          });
  RunRows(MakeValidator(Of(K::kAnyOf, {}, {},
                           {Of(K::kPatternOrVariable, {"^[a-z]+\\.[a-z]+$"}), Of(K::kPatternOrVariable, {"^[0-9.]+$"})})),
          OptionPath("hostname"),
          {
              {"a.b", ""},
              {"1.2.3.4", ""},
              {"-x", "value hostname: \"-x\" does not match the pattern \"^[a-z]+\\\\.[a-z]+$|{{.+}}\" | "
                     "value hostname: \"-x\" does not match the pattern \"^[0-9.]+$|{{.+}}\""},
          });
}

}  // namespace
}  // namespace tivrak::provider::products::property::ruleformats
