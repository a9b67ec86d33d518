/*
 * Pins down the exact output, accepted syntax and error wording of the text helpers, and of the
 * time type and its parsers and formatters from base/time.h. Many tests walk a table of inputs
 * with expected results. Where a row holds a Result, an ASSERT on ok() comes before the value or
 * error is read, so a wrong outcome ends that test instead of reading the side that is absent. The
 * tests share no state and can run in any order. Non-ASCII input is spelled as byte escapes, so
 * the expected bytes do not depend on the encoding of the source.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "base/time.h"

namespace tivrak {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(QuoteTest, EscapesLikePercentQ) {
  struct Case {
    std::string in, want;
  };
  // The control-byte row passes a length of 3 because a plain literal would end at its leading
  // NUL. The last row holds four kinds of invalid UTF-8: a stray byte, a character cut short, an
  // encoded surrogate (ed a0 80) and an overlong form (c0 af). Their bytes come out as \x escapes,
  // while a correctly encoded U+FFFD stays as text, so the two cannot be confused.
  for (const Case& c : std::vector<Case>{
           {"", R"("")"},
           {"hello", R"("hello")"},
           {"a\"b\\c", R"("a\"b\\c")"},
           {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
           {std::string("\x00\x1f\x7f", 3), R"("\x00\x1f\x7f")"},
           {"h\xC3\xA9llo \xE2\x98\xBA", "\"h\xC3\xA9llo \xE2\x98\xBA\""},  // é and ☺ stay
           {"\xC2\xA0|\xC2\xAD|\xE2\x80\xA8|\xEF\xBB\xBF", R"("\u00a0|\u00ad|\u2028|\ufeff")"},
           {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},  // emoji is printable
           {"\xF3\xA0\x80\x81|\xF4\x8F\xBF\xBF", R"("\U000e0001|\U0010ffff")"},
           {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},  // a real U+FFFD
           {"\xff|\xe2\x98|\xed\xa0\x80|\xc0\xaf", R"("\xff|\xe2\x98|\xed\xa0\x80|\xc0\xaf")"},
       }) {
    EXPECT_EQ(Quote(c.in), c.want);
  }
}

TEST(DurationTest, FormatsLikeDurationString) {
  struct Case {
    Duration d;
    std::string want;
  };
  // Units below a second use one fractional number, 1100ns giving 1.1µs, while from a minute up
  // the smaller units are written even when zero, as in 24h0m0s. The last row is the int64
  // minimum, whose magnitude is one more than the maximum, so negating it as a signed value would
  // overflow.
  for (const Case& c : std::vector<Case>{
           {Duration(0), "0s"},
           {nanoseconds(1), "1ns"},
           {nanoseconds(1100), "1.1\xC2\xB5s"},
           {nanoseconds(2'200'000), "2.2ms"},
           {milliseconds(100), "100ms"},
           {seconds(1), "1s"},
           {milliseconds(1500), "1.5s"},
           {seconds(100), "1m40s"},
           {minutes(90), "1h30m0s"},
           {hours(24), "24h0m0s"},
           {hours(1) + minutes(2) + milliseconds(3004), "1h2m3.004s"},
           {seconds(-2), "-2s"},
           {nanoseconds(std::numeric_limits<int64_t>::max()), "2562047h47m16.854775807s"},
           {nanoseconds(std::numeric_limits<int64_t>::min()), "-2562047h47m16.854775808s"},
       }) {
    EXPECT_EQ(FormatDuration(c.d), c.want);
  }
  // Only zero units at the end go away: 1h0m5s keeps its zero minutes because seconds follow. 20m
  // also shows that the cut stops at the unit and does not eat the zero of 20.
  for (const Case& c : std::vector<Case>{{minutes(90), "1h30m"},
                                         {hours(24), "24h"},
                                         {minutes(20), "20m"},
                                         {seconds(100), "1m40s"},
                                         {hours(1) + seconds(5), "1h0m5s"}}) {
    EXPECT_EQ(FormatShortDuration(c.d), c.want);
  }
}

TEST(DurationTest, ParsesDurationSyntax) {
  struct Case {
    std::string in;
    Duration want;
  };
  // Digits may be absent on one side of the point, as in .5s and 1.s, but not on both. Units add
  // up, so 1h30m is 60 + 30 = 90 minutes. The sign applies to the whole sum, and the int64 minimum
  // has to parse even though its magnitude does not fit a positive int64.
  for (const Case& c : std::vector<Case>{
           {"0", Duration(0)},
           {"90m", minutes(90)},
           {"1h30m", minutes(90)},
           {"2.5s", milliseconds(2500)},
           {"-1.5h", -minutes(90)},
           {"+5s", seconds(5)},
           {".5s", milliseconds(500)},
           {"1.s", seconds(1)},
           {"1us", nanoseconds(1000)},
           {"1\xC2\xB5s", nanoseconds(1000)},
           {"300ms2ns", milliseconds(300) + nanoseconds(2)},
           {"-9223372036854775808ns", nanoseconds(std::numeric_limits<int64_t>::min())},
       }) {
    auto got = ParseDuration(c.in);
    ASSERT_TRUE(got.ok()) << c.in << ": " << got.error();
    EXPECT_EQ(*got, c.want) << c.in;
  }
  struct Bad {
    std::string in, err;
  };
  // A number without a unit, an unknown unit and plain bad syntax have separate messages, and each
  // quotes the whole input. The last row is one nanosecond above the int64 maximum: it is refused,
  // not wrapped to a negative duration.
  for (const Bad& c : std::vector<Bad>{
           {"", R"(time: invalid duration "")"},
           {"1", R"(time: missing unit in duration "1")"},
           {"1x", R"(time: unknown unit "x" in duration "1x")"},
           {"s", R"(time: invalid duration "s")"},
           {".s", R"(time: invalid duration ".s")"},
           {"-", R"(time: invalid duration "-")"},
           {"9223372036854775808ns", R"(time: invalid duration "9223372036854775808ns")"},
       }) {
    auto got = ParseDuration(c.in);
    ASSERT_FALSE(got.ok()) << c.in;
    EXPECT_EQ(got.error().Message(), c.err);
  }
}

TEST(FormatTest, FloatsAndValuesRenderLikePercentV) {
  struct Case {
    double v;
    std::string g, e, f;
  };
  // The rows sit on both sides of the points where 'g' changes form: 123456 has exponent 5 and
  // stays plain, 1e6 has exponent 6 and becomes 1e+06; 0.0001 has exponent -4 and stays plain,
  // 0.00001 becomes 1e-05. Negative zero keeps its sign in all three forms, and an exponent is
  // padded to two digits.
  for (const Case& c : std::vector<Case>{
           {0, "0", "0e+00", "0"},
           {-0.0, "-0", "-0e+00", "-0"},
           {100, "100", "1e+02", "100"},
           {123456, "123456", "1.23456e+05", "123456"},
           {1e6, "1e+06", "1e+06", "1000000"},
           {1234.5, "1234.5", "1.2345e+03", "1234.5"},
           {0.0001, "0.0001", "1e-04", "0.0001"},
           {0.00001, "1e-05", "1e-05", "0.00001"},
           {1.0 / 3, "0.3333333333333333", "3.333333333333333e-01", "0.3333333333333333"},
           {1e21, "1e+21", "1e+21", "1000000000000000000000"},
       }) {
    EXPECT_EQ(FormatFloat(c.v, 'g'), c.g);
    EXPECT_EQ(FormatFloat(c.v, 'e'), c.e);
    EXPECT_EQ(FormatFloat(c.v, 'f'), c.f);
  }
  EXPECT_EQ(FormatV(std::nan("")), "NaN");
  EXPECT_EQ(FormatV(-HUGE_VAL), "-Inf");
  // FormatV widens the float to double but passes 32 bits along. Without that the shortest double
  // text would show the widening error, 0.10000000149011612.
  EXPECT_EQ(FormatV(0.1f), "0.1") << "float32 uses its own shortest form";
  EXPECT_EQ(FormatV(true), "true");
  // int8_t is a character type underneath, so this guards that it is printed as a number and not
  // as a byte.
  EXPECT_EQ(FormatV(int8_t{-5}), "-5");
  EXPECT_EQ(FormatV(uint64_t{18446744073709551615ULL}), "18446744073709551615");
  EXPECT_EQ(FormatV(std::vector<int>{1, 2, 3}), "[1 2 3]");
  EXPECT_EQ(FormatV(std::vector<std::string>{}), "[]");
  EXPECT_EQ(FormatV(std::vector<std::string>{"a", "b c"}), "[a b c]");
  // The initializer lists b first; the output follows the key order of std::map, which makes the
  // text repeatable.
  EXPECT_EQ(FormatV(std::map<std::string, int>{{"b", 2}, {"a", 1}}), "map[a:1 b:2]");
  EXPECT_EQ(FormatV(std::optional<int>()), "<nil>");
  // The Duration branch of FormatV has to catch this type, as a chrono duration is neither an
  // integral type nor convertible to text.
  EXPECT_EQ(FormatV(Duration(seconds(30))), "30s");
}

TEST(ParseTest, IntegersFollowStrconvRules) {
  struct Case {
    std::string in;
    int base, bits;
    bool ok;
    int64_t want;  // value, when ok
    std::string err;
  };
  // The pairs of equal text with different bases carry the main rule: 1_000 fails in base 10 but
  // gives 1000 in base 0, which alone takes prefixes and underscores. A leading 0 means octal
  // there, so 017 is 1 * 8 + 7 = 15. An 8-bit size accepts -128 and refuses -129 with a range
  // message, distinct from the one for bad syntax. Spaces are not skipped, and a lone sign is no
  // number.
  for (const Case& c : std::vector<Case>{
           {"123", 10, 64, true, 123, ""},
           {"+7", 10, 64, true, 7, ""},
           {"-9223372036854775808", 10, 64, true, std::numeric_limits<int64_t>::min(), ""},
           {"9223372036854775808", 10, 64, false, 0,
            R"("9223372036854775808" is outside the range of 64-bit whole numbers)"},
           {"-129", 10, 8, false, 0, R"("-129" is outside the range of 8-bit whole numbers)"},
           {"-128", 10, 8, true, -128, ""},
           {"12a", 10, 64, false, 0, R"("12a" is not a whole number)"},
           {"", 10, 64, false, 0, R"("" is not a whole number)"},
           {"+", 10, 64, false, 0, R"("+" is not a whole number)"},
           {" 1", 10, 64, false, 0, R"(" 1" is not a whole number)"},
           {"1_000", 10, 64, false, 0, R"("1_000" is not a whole number)"},
           {"1_000", 0, 64, true, 1000, ""},
           {"0x1f", 0, 64, true, 31, ""},
           {"-0b101", 0, 64, true, -5, ""},
           {"0o17", 0, 64, true, 15, ""},
           {"017", 0, 64, true, 15, ""},
           {"0", 0, 64, true, 0, ""},
           {"_1", 0, 64, false, 0, R"("_1" is not a whole number)"},
           {"1__0", 0, 64, false, 0, R"("1__0" is not a whole number)"},
           {"ff", 16, 64, true, 255, ""},
       }) {
    auto got = ParseInt(c.in, c.base, c.bits);
    ASSERT_EQ(got.ok(), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(*got, c.want) << c.in;
    } else {
      EXPECT_EQ(got.error().Message(), c.err);
    }
  }
  EXPECT_EQ(Atoi("x").error().Message(), R"("x" is not a whole number)");
  // This is the largest uint64 value, 2^64 - 1, which a path through int64 could not carry. The
  // next check shows that a minus sign is a syntax error for unsigned parsing, with wording of its
  // own.
  EXPECT_EQ(*ParseUint("18446744073709551615"), 18446744073709551615ULL);
  EXPECT_EQ(ParseUint("-1").error().Message(), R"("-1" is not a whole number of 0 or more)");
}

TEST(ParseTest, BoolsAndFloats) {
  for (std::string t : {"1", "t", "T", "TRUE", "true", "True"}) EXPECT_TRUE(*ParseBool(t)) << t;
  for (std::string f : {"0", "f", "F", "FALSE", "false", "False"}) EXPECT_FALSE(*ParseBool(f)) << f;
  // Mixed case such as tRUE is refused: the accepted spellings form a fixed list, not a
  // case-insensitive match.
  for (std::string bad : {"", "yes", "tRUE", " true"}) EXPECT_FALSE(ParseBool(bad).ok()) << bad;
  EXPECT_EQ(ParseBool("yes").error().Message(), R"("yes" is not true or false)");

  struct Case {
    std::string in;
    double want;
  };
  // The results are compared exactly, so each expected value is one a double holds without
  // rounding. In hexadecimal floats the p exponent is a power of two: 0x1p-2 is 1/4, and 0x1.8p1
  // is 1.5 * 2 = 3. Underflow is not an error, so 1e-400 gives 0, unlike 1e400 below.
  for (const Case& c : std::vector<Case>{{"1.5", 1.5},
                                         {"-1e3", -1000},
                                         {".5", 0.5},
                                         {"5.", 5},
                                         {"1_000.5", 1000.5},
                                         {"0x1p-2", 0.25},
                                         {"0x1.8p1", 3},
                                         {"1e-400", 0},
                                         {"inf", HUGE_VAL},
                                         {"-Infinity", -HUGE_VAL}}) {
    auto got = ParseFloat(c.in);
    ASSERT_TRUE(got.ok()) << c.in << ": " << got.error();
    EXPECT_EQ(*got, c.want) << c.in;
  }
  // NaN compares unequal to itself, so it cannot be a row in the table above.
  EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
  // A hexadecimal float needs its p exponent, which is why 0x1 fails here although ParseInt takes
  // such text in base 0. A sign is allowed before inf but not before nan.
  for (std::string bad : {"", "abc", "1e", "0x1", "+nan", "1.2.3", "1__0", "infin", "1 "}) {
    auto got = ParseFloat(bad);
    ASSERT_FALSE(got.ok()) << bad;
    EXPECT_EQ(got.error().Message(), Quote(bad) + " is not a number");
  }
  EXPECT_EQ(ParseFloat("1e400").error().Message(),
            R"("1e400" is outside the range of 64-bit floating-point numbers)");
  // The largest finite 32-bit float is about 3.4028e38, so this value overflows at 32 bits while
  // it would fit a double.
  EXPECT_FALSE(ParseFloat("3.5e38", 32).ok());
}

TEST(StringsTest, TrimSplitJoinFoldAndHeaderNames) {
  EXPECT_EQ(TrimSpace(" \t a b \n"), "a b");
  // The text is wrapped in U+00A0 and U+3000, white space of two and three bytes, so trimming has
  // to work on characters and not on bytes.
  EXPECT_EQ(TrimSpace("\xC2\xA0x\xE3\x80\x80"), "x");
  EXPECT_EQ(TrimSpace("   "), "");
  EXPECT_EQ(TrimSpace("\xC3\xA9"), "\xC3\xA9");

  // Valid characters of every width count once; each byte of a broken one counts alone.
  EXPECT_EQ(RuneCount(""), 0u);
  // One character each of one, two, three and four bytes: ten bytes, four characters.
  EXPECT_EQ(RuneCount("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4u);
  EXPECT_EQ(RuneCount("\xE2\x82"), 2u);
  EXPECT_EQ(RuneCount("\xED\xA0\x80"), 3u);
  // The literal is split because a hex escape takes every hex digit that follows, and the letter a
  // is one.
  EXPECT_EQ(RuneCount("\xFF" "a"), 2u);

  using V = std::vector<std::string>;
  // Neighbouring separators keep the empty part between them, so joining the parts with the same
  // separator gives the text back.
  EXPECT_EQ(Split("a,b,,c", ","), (V{"a", "b", "", "c"}));
  EXPECT_EQ(Split("", ","), (V{""}));
  EXPECT_EQ(Split("a\xC3\xA9", ""), (V{"a", "\xC3\xA9"}));
  EXPECT_EQ(Split("a::b", "::"), (V{"a", "b"}));
  EXPECT_EQ(SplitN("a,b,c", ",", 2), (V{"a", "b,c"}));
  EXPECT_EQ(SplitN("a,b,c", ",", 0), V{});
  EXPECT_EQ(Join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(Join({}, ","), "");
  // The special last separator replaces the ordinary one before the final part. With two parts
  // only that one appears, and with a single part neither does.
  EXPECT_EQ(Join({"a", "b", "c"}, ", ", " and "), "a, b and c");
  EXPECT_EQ(Join({"a", "b"}, ", ", " and "), "a and b");
  EXPECT_EQ(Join({"a"}, ", ", " and "), "a");

  EXPECT_TRUE(EqualFold("Content-TYPE", "content-type"));
  EXPECT_FALSE(EqualFold("ab", "abc"));
  EXPECT_FALSE(EqualFold("a-", "a_"));
  // The two odd bytes are U+017F, a long s that full Unicode case rules relate to the letter s. It
  // must pass through unchanged.
  EXPECT_EQ(ToLowerASCII("Oracle_Cloud_\xC5\xBFtorage"), "oracle_cloud_\xC5\xBFtorage") << "only ASCII letters change";
  EXPECT_EQ(ToUpperASCII("Oracle_Cloud_Storage 3"), "ORACLE_CLOUD_STORAGE 3");

  EXPECT_EQ(CanonicalHeaderKey("content-type"), "Content-Type");
  EXPECT_EQ(CanonicalHeaderKey("tumvel-use-prefixes"), "Tumvel-Use-Prefixes");
  // Letters after the first of each dash-separated word are lowered too, so input in any letter
  // case reaches one form. The two names that follow hold a space and a non-ASCII byte, and come
  // back untouched.
  EXPECT_EQ(CanonicalHeaderKey("X-RATELIMIT-NEXT"), "X-Ratelimit-Next");
  EXPECT_EQ(CanonicalHeaderKey("foo bar"), "foo bar");
  EXPECT_EQ(CanonicalHeaderKey("caf\xC3\xA9"), "caf\xC3\xA9");
}

TEST(TimeTest, FormatsRfc3339WithOffsets) {
  EXPECT_TRUE(Time().IsZero());
  // A default Time stands at the start of year 1, not at 1970, and its zero fraction is left out
  // even by the nano form.
  EXPECT_EQ(FormatRFC3339(Time()), "0001-01-01T00:00:00Z");
  EXPECT_EQ(FormatRFC3339Nano(Time()), "0001-01-01T00:00:00Z");
  // 1700000000 is 22:13:20 UTC on 14 November 2023. The offset of 19800 seconds moves the printed
  // clock by 5h30m, past midnight into the next day.
  Time t = *Time::FromUnix(1700000000, 500000000, 5 * 3600 + 1800);
  EXPECT_EQ(FormatRFC3339(t), "2023-11-15T03:43:20+05:30");
  EXPECT_EQ(FormatRFC3339Nano(t), "2023-11-15T03:43:20.5+05:30");
  // 120 nanoseconds are 000000120 as nine digits. Only the zero at the end is dropped, as the
  // leading ones carry the scale.
  EXPECT_EQ(FormatRFC3339Nano(*Time::FromUnix(0, 120, -3600)), "1969-12-31T23:00:00.00000012-01:00");
  EXPECT_EQ(FormatRFC3339(Time::FromTimePoint(TimePoint(seconds(86400)))), "1970-01-02T00:00:00Z");
}

// Past the seconds the count from year 1 holds (or the local time at an offset), the time is
// refused rather than wrapped.
TEST(TimeTest, FromUnixRefusesSecondsOutOfRange) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kLast = kMax - 62135596800;  // seconds from year 1 to 1970
  // The lower limit leaves 2^31 seconds of room, enough for the most negative int32 offset to be
  // added without overflow.
  constexpr int64_t kFirst = kMin + (int64_t{1} << 31);
  ASSERT_TRUE(Time::FromUnix(kLast, 999999999).ok());
  EXPECT_EQ(Time::FromUnix(kLast)->Unix(), kLast);
  ASSERT_TRUE(Time::FromUnix(kFirst, 0, -(1 << 30)).ok());
  EXPECT_EQ(Time::FromUnix(kFirst)->Unix(), kFirst);
  EXPECT_EQ(Time::FromUnix(-1, -1)->Unix(), -2) << "a negative fraction borrows a second";
  EXPECT_EQ(Time::FromUnix(-1, -1)->Nanosecond(), 999999999);
  // Rows with zero nanos are out of range by their seconds alone. In others the fraction decides:
  // kLast with 1000000000 nanos carries one second past the limit, and kFirst with -1 borrows one
  // below it. The rows that pair kMax and kMin with extreme nanos would overflow int64 if the
  // carry were added unchecked.
  struct Case {
    int64_t seconds;
    int32_t nanos;
  } refused[] = {{kLast + 1, 0}, {kLast, 1000000000}, {kMax, 0}, {kMax, std::numeric_limits<int32_t>::max()},
                 {kFirst - 1, 0}, {kFirst, -1}, {kMin, 0}, {kMin, std::numeric_limits<int32_t>::min()}};
  for (const Case& c : refused) {
    Result<Time> t = Time::FromUnix(c.seconds, c.nanos);
    ASSERT_FALSE(t.ok()) << c.seconds << " " << c.nanos;
    EXPECT_EQ(t.error().Message(),
              fmt::format("time out of range: {} seconds and {} nanoseconds since 1970", c.seconds, c.nanos));
  }
}

TEST(TimeTest, ParsesHTTPDates) {
  struct D {
    const char* text;
    int64_t unix;  // -1: refused
  };
  // 120 and the RFC 3339 text are shorter than the 29 characters of a date in this form. The PST
  // row has the right shape and fails on its zone, and 31 Feb fails on the length of the month.
  for (const D& d : std::vector<D>{{"Wed, 21 Oct 2015 07:28:00 GMT", 1445412480},
                                   {"Thu, 29 Feb 2024 23:59:59 UTC", 1709251199},
                                   {"120", -1},
                                   {"Wed, 21 Oct 2015 07:28:00 PST", -1},
                                   {"Wed, 31 Feb 2015 07:28:00 GMT", -1},
                                   {"2015-10-21T07:28:00Z", -1}}) {
    SCOPED_TRACE(d.text);
    auto got = ParseHTTPDate(d.text);
    // -1 marks refusal, so a row expected to parse needs a time at or after 1970.
    ASSERT_EQ(got.ok(), d.unix >= 0);
    if (got.ok()) {
      EXPECT_EQ(got->Unix(), d.unix);
    }
  }
}

TEST(TimeTest, ParsesRfc3339) {
  // Each text must come back byte for byte, so the rows are in the form the formatter writes: no
  // zeros at the end of a fraction, and Z for a zero offset.
  for (std::string text : {"2024-02-29T12:00:00.123456789-07:00", "2023-11-15T03:43:20Z",
                           "1999-12-31T23:59:59.5+14:00", "0001-01-01T00:00:00Z"}) {
    auto got = ParseRFC3339(text);
    ASSERT_TRUE(got.ok()) << text << ": " << got.error();
    EXPECT_EQ(FormatRFC3339Nano(*got), text);
  }
  EXPECT_TRUE(ParseRFC3339("0001-01-01T00:00:00Z")->IsZero());
  EXPECT_EQ(ParseRFC3339("2023-11-15T03:43:20Z")->Unix(), 1700019800);
  // The tenth digit is dropped.
  EXPECT_EQ(ParseRFC3339("2023-01-01T00:00:00.1234567891Z")->Nanosecond(), 123456789);

  // 05:30 at +05:30 is midnight UTC, the same instant as b, so Equal holds although the stored
  // offsets differ.
  Time a = *ParseRFC3339("2024-01-01T05:30:00+05:30");
  Time b = *ParseRFC3339("2024-01-01T00:00:00Z");
  EXPECT_TRUE(a.Equal(b));
  EXPECT_FALSE(a == b) << "records compare the offset too";
  EXPECT_TRUE(b.Before(*ParseRFC3339("2024-01-01T00:00:00.000000001Z")));

  struct Bad {
    std::string in, err;
  };
  const std::string as = R"( as "2006-01-02T15:04:05Z07:00": )";
  // Messages quote the rest of the text from the start of the element that failed, so a missing
  // zone shows as an empty quote. A two-digit year fails at position 0 and quotes the whole text.
  for (const Bad& c : std::vector<Bad>{
           {"2023-02-29T00:00:00Z", "day out of range"},
           {"2023-13-01T00:00:00Z", "month out of range"},
           {"2023-01-01T24:00:00Z", "hour out of range"},
           {"2023-01-01 00:00:00Z", R"(cannot parse " 00:00:00Z" as "T")"},
           {"2023-01-01T00:00:00", R"(cannot parse "" as "Z07:00")"},
           {"2023-01-01T00:00:00+0100", R"(cannot parse "+0100" as "Z07:00")"},
           {"23-01-01T00:00:00Z", R"(cannot parse "23-01-01T00:00:00Z" as "2006")"},
       }) {
    auto got = ParseRFC3339(c.in);
    ASSERT_FALSE(got.ok()) << c.in;
    EXPECT_EQ(got.error().Message(), "parsing time " + Quote(c.in) + as + c.err);
  }
}

}  // namespace
}  // namespace tivrak
