// What a rule's sentence names, read the one way (sentences.h).
#include "docsgen/lifecycle/sentences.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tivrak::docsgen::lifecycle {
namespace {

// What a sentence quotes, each once, an argument with its value by its name; the assignments it
// writes; an unclosed backtick quotes nothing.
TEST(Sentences, QuoteNamesAssignmentsAndWords) {
  struct Row {
    const char* sentence;
    std::vector<std::string> quoted;
    std::vector<std::string> assigned;  // "name=value"
  };
  const std::vector<Row> rows = {
      {"With `flag = true`, `port` is at most `80`.", {"flag", "port", "80"}, {"flag=true"}},
      {"`port` and `port = 1` and `name`.", {"port", "name"}, {"port=1"}},
      {"`Flag = true` and `a b = c` name nothing.", {"Flag = true", "a b = c"}, {}},
      {"`HINFO` records have `cpu`, and `os", {"HINFO", "cpu"}, {}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Quoted(r.sentence), r.quoted) << r.sentence;
    std::vector<std::string> assigned;
    for (const Assignment& a : Assignments(r.sentence)) assigned.push_back(a.name + "=" + a.value);
    EXPECT_EQ(assigned, r.assigned) << r.sentence;
  }
}

// The count a check's sentence states of the lists it names, up to the end of its clause; not a
// count of bytes, nor a word for a number.
TEST(Sentences, StateACountOfTheListsTheyName) {
  struct Row {
    const char* sentence;
    std::optional<size_t> limit;
    std::vector<std::string> lists;
  };
  const std::vector<Row> rows = {
      {"With `wide = true`, at most 3 `items` and `tags` together.", 3, {"items", "tags"}},
      {"At most 1,000 `items`; `tags` is another matter.", 1000, {"items"}},
      {"Each of `items` is at most 255 bytes.", std::nullopt, {}},
      {"At most one `items` is primary.", std::nullopt, {}},
      {"`items` is not blank.", std::nullopt, {}},
  };
  for (const Row& r : rows) {
    std::vector<std::string> lists;
    EXPECT_EQ(StatedLimit(r.sentence, &lists), r.limit) << r.sentence;
    EXPECT_EQ(lists, r.lists) << r.sentence;
  }
}

// A sentence says several things where it goes on after a semicolon that is no value's.
TEST(Sentences, SaySeveralThingsAfterASemicolonOutsideTheirValues) {
  EXPECT_TRUE(SaysSeveralThings("`groups` lists groups; `apis` lists APIs."));
  EXPECT_FALSE(SaysSeveralThings("`groups` lists groups, and `apis` APIs."));
  EXPECT_FALSE(SaysSeveralThings("A target is `\"v=DKIM1; k=rsa\"` or `x; y`."));
  EXPECT_FALSE(SaysSeveralThings("A list of `a;b` ends in a semicolon;"));
}

TEST(Sentences, RefuseALeadingDigitWhereTheySaySo) {
  EXPECT_TRUE(RefusesLeadingDigit("An `aws` connector's `name` does not start with a digit."));
  EXPECT_TRUE(RefusesLeadingDigit("A `name` that starts with a digit is refused."));
  EXPECT_FALSE(RefusesLeadingDigit("A `name` has at most one digit."));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
