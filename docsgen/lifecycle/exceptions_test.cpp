/*
 * Checks how failures are weighed against a table of exceptions, and how its keys and steps are
 * spelled. One small table serves every row of the first test; each row gives a type's key and its
 * failures, and the fragments that the two texts of the verdict must hold.
 */
#include "docsgen/lifecycle/exceptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::docsgen::lifecycle {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A type's failures against its entries: each failure an entry names is excepted with its
// reason, and every other failure, and every entry whose step passes, is wrong.
TEST(Verdicts, WeighEachFailureAgainstTheTypesEntriesAlone) {
  // `tivrak_x` has two entries, so both must be weighed under one key. The entry of `tivrak_w`
  // leaves `fails_with` null, so it can excuse no failure.
  const Exceptions cannot{{"tivrak_x", {"refresh", "never gone", "kept"}},
                          {"tivrak_x", {"change of name", "the platform holds one name", "sent nothing"}},
                          {"tivrak_y", {"refresh", "never gone", "kept"}},
                          {"tivrak_w", {"refresh", "never gone"}}};
  struct Case {
    const char* what;
    std::string key;
    std::map<std::string, std::string> failed;
    // An empty list means that the verdict's text must be empty too, not that it goes unchecked.
    std::vector<const char*> wrong, excepted;  // what each says, in part
  };
  // In the row of another type's entry, `tivrak_y` is wrong twice: its own refresh entry no longer
  // fails, and its failed change of name is not excused by the entry `tivrak_x` has for that step.
  const std::vector<Case> cases = {
      {"no failure and no entry", "tivrak_z", {}, {}, {}},
      {"a failure without an entry", "tivrak_z", {{"apply", "refused"}}, {"tivrak_z fails at the apply:\nrefused"}, {}},
      {"each entry's failure",
       "tivrak_x",
       {{"refresh", "kept"}, {"change of name", "sent nothing"}},
       {},
       {"refresh, for good: never gone\nkept", "change of name, for good: the platform holds one name\nsent nothing"}},
      {"an entry that passes now",
       "tivrak_x",
       {{"refresh", "kept"}},
       {"tivrak_x passes the change of name now: remove its cannot entry (\"the platform holds one name\")"},
       {"refresh, for good"}},
      {"another type's entry", "tivrak_y", {{"change of name", "sent nothing"}},
       {"tivrak_y passes the refresh now: remove its cannot entry", "tivrak_y fails at the change of name"}, {}},
      // A new failure at an entry's step is not the one the entry knows.
      {"another failure at an entry's step",
       "tivrak_x",
       {{"refresh", "kept"}, {"change of name", "the apply of \"b\" sent no write that carries \"b\""}},
       {"tivrak_x fails at the change of name otherwise than its cannot entry says (\"the platform holds one name\"): "
        "the failure does not hold \"sent nothing\":\nthe apply of \"b\" sent no write"},
       {"refresh, for good: never gone\nkept"}},
      {"an entry that names no text", "tivrak_w", {{"refresh", "kept"}},
       {"tivrak_w fails at the refresh otherwise than its cannot entry says (\"never gone\"): the failure does not "
        "hold the text its entry names, since it names none:\nkept"},
       {}},
  };
  for (const Case& c : cases) {
    const Verdict v = VerdictOn(c.key, c.failed, cannot);
    if (c.wrong.empty()) {
      EXPECT_THAT(v.wrong, IsEmpty()) << c.what;
    }
    // Fragments are enough, since one verdict joins the lines of several steps.
    for (const char* w : c.wrong) EXPECT_THAT(v.wrong, HasSubstr(w)) << c.what;
    if (c.excepted.empty()) {
      EXPECT_THAT(v.excepted, IsEmpty()) << c.what;
    }
    for (const char* x : c.excepted) EXPECT_THAT(v.excepted, HasSubstr(x)) << c.what;
  }
}

// The prefixes keep a resource, a data source and an action of one name apart in a table.
TEST(Verdicts, KeysAndStepsAreNamedAsTheTablesNameThem) {
  EXPECT_EQ(TableKey(Kind::kResource, "tivrak_x"), "tivrak_x");
  EXPECT_EQ(TableKey(Kind::kDataSource, "tivrak_x"), "data.tivrak_x");
  EXPECT_EQ(TableKey(Kind::kAction, "tivrak_x"), "action.tivrak_x");
  EXPECT_EQ(StepOf("change", "timeouts[0].default"), "change of timeouts[0].default");
  // Without a second argument the step stands alone, with no "of".
  EXPECT_EQ(StepOf("destroy"), "destroy");
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
