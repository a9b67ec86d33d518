/*
 * Checks how a time becomes a framework string value: text, known empty text or null.
 */
#include "provider/core/common/framework/date/date.h"

#include <gtest/gtest.h>

#include "provider/core/common/convert/convert.h"

namespace tivrak::provider::common::framework::date {
namespace {

TEST(FrameworkDateTest, Values) {
  // The 120000000 nanoseconds print as ".12" in the nano form, trailing zeros dropped, and vanish
  // in the plain form.
  const Time t = *Time::FromUnix(1709294400, 120000000);
  EXPECT_EQ(TimeRFC3339Value(t), String::Known("2024-03-01T12:00:00Z"));
  EXPECT_EQ(TimeRFC3339NanoValue(t), String::Known("2024-03-01T12:00:00.12Z"));
  EXPECT_EQ(TimeRFC3339Value(Time()), String::Known("0001-01-01T00:00:00Z"));
  // A zero time is a known empty string here; null is kept for an absent pointer.
  EXPECT_EQ(TimeRFC3339NanoValue(Time()), String::Known(""));
  EXPECT_EQ(TimeRFC3339PointerValue(std::nullopt), String::Null());
  EXPECT_EQ(TimeRFC3339NanoPointerValue(std::nullopt), String::Null());
  EXPECT_EQ(TimeRFC3339NanoPointerValue(t), String::Known("2024-03-01T12:00:00.12Z"));
  EXPECT_EQ(convert::Int64PtrToStringValue(std::nullopt), String::Null());
  EXPECT_EQ(convert::Int64PtrToStringValue(-42), String::Known("-42"));
}

}  // namespace
}  // namespace tivrak::provider::common::framework::date
