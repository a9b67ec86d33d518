#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value {
namespace {

struct ParseCase {
  const char* text;
  std::string plain;
  bool is_int64;
  bool is_integer;
};

TEST(NumberTest, ParsesDecimalTextExactly) {
  const std::string one_e400 = "1" + std::string(400, '0');
  const ParseCase cases[] = {
      {"12", "12", true, true},
      {"-5", "-5", true, true},
      {"+7", "7", true, true},
      {"1.5", "1.5", false, false},
      {"0.1", "0.1", false, false},
      {"1.50", "1.5", false, false},
      {".5", "0.5", false, false},
      {"-0", "0", true, true},
      {"0.000", "0", true, true},
      {"1e3", "1000", true, true},
      {"123.456e-2", "1.23456", false, false},
      {"1E-7", "0.0000001", false, false},
      {"9223372036854775807", "9223372036854775807", true, true},
      {"-9223372036854775808", "-9223372036854775808", true, true},
      {"9223372036854775808", "9223372036854775808", false, true},
      {"18446744073709551616", "18446744073709551616", false, true},
      {"1e400", one_e400, false, true},
      {"0.1000000000000000000000000000001", "0.1000000000000000000000000000001", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto n = Number::Parse(c.text);
    ASSERT_TRUE(n.ok()) << n.error();
    EXPECT_EQ(n->ToString(), c.plain);
    EXPECT_EQ(n->IsInt64(), c.is_int64);
    EXPECT_EQ(n->IsInteger(), c.is_integer);
  }
}

TEST(NumberTest, RejectsMalformedText) {
  for (const char* text : {"", "abc", "1e", "1.2.3", "--1", "0x10", "1 ", ".", "e5", "1e999999999", "1e10001", "1e-10001"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Number::Parse(text).ok());
  }
  EXPECT_EQ(Number::Parse("x1").error().Message(), "invalid number \"x1\"");
  EXPECT_TRUE(Number::Parse("1e10000").ok());
  EXPECT_TRUE(Number::Parse("1e-10000").ok());
  EXPECT_EQ(Number::Parse("1e10001").error().Message(), "number \"1e10001\" is out of range");
}

TEST(NumberTest, EqualityIsNumericAcrossSources) {
  auto p = [](const char* s) { return *Number::Parse(s); };
  EXPECT_EQ(Number::FromDouble(0.5), p("0.5"));
  EXPECT_EQ(Number::FromDouble(3.0), Number::FromInt64(3));
  EXPECT_EQ(Number::FromDouble(-0.0), Number::FromInt64(0));
  EXPECT_EQ(Number::FromUint64(18446744073709551615u), p("18446744073709551615"));
  EXPECT_EQ(Number::FromDouble(18446744073709551616.0), p("18446744073709551616"));
  EXPECT_EQ(p("1e2"), p("100.00"));
  // The float64 nearest to 0.1 is not the decimal 0.1.
  EXPECT_NE(Number::FromDouble(0.1), p("0.1"));
  EXPECT_EQ(Number::FromDouble(0.1), p("0.1000000000000000055511151231257827021181583404541015625"));
  EXPECT_EQ(Number(), Number::FromInt64(0));
}

TEST(NumberTest, OrdersAllFormsTogether) {
  double inf = std::numeric_limits<double>::infinity();
  auto p = [](const char* s) { return *Number::Parse(s); };
  std::vector<Number> ascending = {Number::FromDouble(-inf), p("-1e400"), Number::FromInt64(-5),
                                   p("-0.1"), Number::FromInt64(0), p("0.1"), Number::FromDouble(0.1),
                                   Number::FromDouble(1.5), Number::FromInt64(300),
                                   p("18446744073709551616"), p("1e400"), Number::FromDouble(inf)};
  for (size_t i = 0; i < ascending.size(); ++i) {
    for (size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << ascending[i].ToString() << " vs " << ascending[j].ToString();
    }
  }
}

TEST(NumberTest, ConvertsToNativeTypes) {
  auto p = [](const char* s) { return *Number::Parse(s); };
  EXPECT_EQ(p("0.1").ToDouble(), 0.1);
  EXPECT_EQ(p("-2.5e-3").ToDouble(), -0.0025);
  EXPECT_TRUE(std::isinf(p("1e400").ToDouble()));
  EXPECT_EQ(p("12").ToInt64(), 12);
  EXPECT_EQ(p("1.5").ToInt64(), std::nullopt);
  EXPECT_EQ(p("18446744073709551616").ToInt64(), std::nullopt);
  EXPECT_EQ(Number::FromDouble(std::numeric_limits<double>::infinity()).ToString(), "+Inf");
  EXPECT_EQ(Number::FromDouble(0.1).ToString(), "0.1");
  EXPECT_EQ(Number::FromDouble(1e-7).ToString(), "0.0000001");
}

}  // namespace
}  // namespace tivrak::tfplugin::value
