#include "apiclient/obriskerr/obriskerr.h"

#include <gtest/gtest.h>

namespace tivrak::apiclient::obriskerr {
namespace {

using validation::Errors;

TEST(ParseValidationErrorsTest, LayoutAndPurge) {
  Errors items{{"0", Errors{{"Label", Error::New("cannot be blank")}}}, {"1", Ok()}};
  Errors e{
      {"Colour", Error::New("cannot be blank")},
      {"Items", items},
      {"Owner", Errors{{"Email", Error::New("must be in a valid format")}}},
      {"Zones", Errors{{"2", Error::New("must be a valid value")}}},
      {"Extra", Ok()},
  };
  Status st = obriskerr::ParseValidationErrors(e);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(),
            "Colour: cannot be blank\n"
            "Items[0]: {\n"
            "\tLabel: cannot be blank\n"
            "}\n"
            "Owner: {\n"
            "\tEmail: must be in a valid format\n"
            "}\n"
            "2: must be a valid value");
  EXPECT_EQ(e.entries().count("Extra"), 0u);  // the caller's map lost its passing fields

  Errors all_ok{{"A", Ok()}, {"B", Ok()}};
  EXPECT_TRUE(obriskerr::ParseValidationErrors(all_ok).ok());
  EXPECT_TRUE(all_ok.entries().empty());
}

TEST(ParseValidationErrorsTest, OrderNestingAndLineFeeds) {
  struct Case {
    const char* name;
    Errors in;
    const char* want;
  } cases[] = {
      {"list keys in byte order",
       Errors{{"L", Errors{{"2", Errors{{"A", Error::New("x")}}}, {"10", Errors{{"A", Error::New("y")}}}}}},
       "L[10]: {\n\tA: y\n}\nL[2]: {\n\tA: x\n}"},
      {"record that became empty prints nothing",
       Errors{{"A", Error::New("a")}, {"R", Errors{{"X", Ok()}}}},
       "A: a"},
      {"own trailing line feed: only the last one goes",
       Errors{{"A", Error::New("one\n")}, {"B", Error::New("two\n")}},
       "A: one\n\nB: two\n"},
      {"two levels of nesting",
       Errors{{"Outer", Errors{{"Inner", Errors{{"Leaf", Error::New("bad")}}}, {"List", Errors{{"0", Errors{{"K", Error::New("k")}}}}}}}},
       "Outer: {\n\tInner: {\n\t\tLeaf: bad\n\t}\n\tList[0]: {\n\t\tK: k\n\t}\n}"},
      {"signed numeric keys count as positions",
       Errors{{"L", Errors{{"+1", Errors{{"A", Error::New("a")}}}, {"-1", Error::New("m")}}}},
       "L[+1]: {\n\tA: a\n}\n-1: m"},
  };
  for (auto& c : cases) {
    Status st = obriskerr::ParseValidationErrors(c.in);
    ASSERT_FALSE(st.ok()) << c.name;
    EXPECT_EQ(st.error().Message(), c.want) << c.name;
  }
}

}  // namespace
}  // namespace tivrak::apiclient::obriskerr
