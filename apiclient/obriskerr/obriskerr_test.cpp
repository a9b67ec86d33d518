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

}  // namespace
}  // namespace tivrak::apiclient::obriskerr
