/*
 * Runs the date functions over layouts, texts and expected results. Successful parses are printed
 * back as RFC 3339, which checks the instant, the fraction and the zone in one comparison;
 * failures are compared by full message and by sentinel. The other tests cover formatting, the
 * zero time, the year limit and the capping of durations.
 */
#include "provider/core/common/date/date.h"

#include <gtest/gtest.h>

namespace tivrak::provider::common::date {
namespace {

TEST(DateTest, ParseLayouts) {
  struct Case {
    std::string layout, text, want;  // want: RFC 3339 nano text
  };
  // The cases include a fraction absent from the layout, a zone given as an offset or as Z, a leap
  // day, a 12-hour clock and a two-digit year.
  const Case cases[] = {
      {std::string(kUTCLayout), "2024-03-01T12:00:00Z", "2024-03-01T12:00:00Z"},
      {std::string(kUTCLayout), "2024-03-01T12:00:00.25Z", "2024-03-01T12:00:00.25Z"},
      {"2006-01-02T15:04:05Z07:00", "2024-03-01T12:00:00+02:00", "2024-03-01T12:00:00+02:00"},
      {"2006-01-02T15:04:05Z07:00", "2024-03-01T12:00:00Z", "2024-03-01T12:00:00Z"},
      {"2006-01-02T15:04:05.000-0700", "2020-02-29T23:59:59.123-0130", "2020-02-29T23:59:59.123-01:30"},
      {"Jan 2, 2006 at 3:04pm (MST)", "Feb 3, 2013 at 7:54pm (UTC)", "2013-02-03T19:54:00Z"},
      {"Monday, 02-Jan-06 15:04:05", "Tuesday, 05-Mar-24 00:00:01", "2024-03-05T00:00:01Z"},
      {"2006-01-02", "1999-12-31", "1999-12-31T00:00:00Z"},
  };
  for (const Case& c : cases) {
    auto t = ParseFormat(c.layout, c.text);
    ASSERT_TRUE(t.ok()) << c.layout << " / " << c.text << ": " << t.error();
    // The date:: prefix names the variant under test; the one in tivrak does not give empty text
    // for the zero time.
    EXPECT_EQ(date::FormatRFC3339Nano(*t), c.want) << c.layout << " / " << c.text;
  }
}

TEST(DateTest, ParseFailuresWrapTheSentinel) {
  struct Case {
    std::string text, want;
  };
  // The quoted remainder shows how far the parse got: nothing is left where "T" is due in the
  // first case, and the whole text is left in the second, as two digits cannot fill a four-digit
  // year.
  const Case cases[] = {
      {"2024-03-01", "unable to parse date: parsing time \"2024-03-01\" as \"2006-01-02T15:04:05Z\": cannot parse \"\" as \"T\""},
      {"24-03-01T00:00:00Z",
       "unable to parse date: parsing time \"24-03-01T00:00:00Z\" as \"2006-01-02T15:04:05Z\": cannot parse "
       "\"24-03-01T00:00:00Z\" as \"2006\""},
      {"2024-13-01T00:00:00Z", "unable to parse date: parsing time \"2024-13-01T00:00:00Z\": month out of range"},
      {"2023-02-29T00:00:00Z", "unable to parse date: parsing time \"2023-02-29T00:00:00Z\": day out of range"},
      {"2024-03-01T00:00:00Zjunk", "unable to parse date: parsing time \"2024-03-01T00:00:00Zjunk\": extra text: \"junk\""},
  };
  for (const Case& c : cases) {
    auto t = Parse(c.text);
    ASSERT_FALSE(t.ok()) << c.text;
    EXPECT_EQ(t.error().Message(), c.want);
    EXPECT_TRUE(Is(t.error(), ErrParseDate()));
  }
}

TEST(DateTest, ToStringAndFormats) {
  // 1709294400 is 2024-03-01T12:00:00Z; the offset of 3600 seconds moves the printed hour to 13
  // without changing the instant.
  Time t = *Time::FromUnix(1709294400, 500000000, 3600);
  auto s = ToString(t);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(*s, "2024-03-01T13:00:00.5+01:00");
  EXPECT_EQ(date::FormatRFC3339(t), "2024-03-01T13:00:00+01:00");
  EXPECT_EQ(*ToString(*Time::FromUnix(1709294400)), "2024-03-01T12:00:00Z");
  EXPECT_EQ(date::FormatRFC3339Nano(*Time::FromUnix(1709294400, 120000000)), "2024-03-01T12:00:00.12Z");
  // The zero time is no date at all, except where a time is marshalled as such.
  EXPECT_EQ(date::FormatRFC3339Nano(Time()), "");
  EXPECT_EQ(date::FormatRFC3339(Time()), "0001-01-01T00:00:00Z");
  EXPECT_EQ(*ToString(Time()), "0001-01-01T00:00:00Z");

  // This is the first second past year 9999, so it tests the upper limit exactly.
  auto far = ToString(*Time::FromUnix(253402300800));  // year 10000
  ASSERT_FALSE(far.ok());
  EXPECT_TRUE(Is(far.error(), ErrMarshalDate()));
  EXPECT_EQ(far.error().Message(), "unable to marshal date: Time.MarshalText: year outside of range [0,9999]");
}

TEST(DateTest, CapDuration) {
  using std::chrono::minutes;
  EXPECT_EQ(CapDuration(minutes(8), minutes(5)), minutes(5));
  EXPECT_EQ(CapDuration(minutes(2), minutes(5)), minutes(2));
  EXPECT_EQ(CapDuration(minutes(5), minutes(5)), minutes(5));
}

}  // namespace
}  // namespace tivrak::provider::common::date
