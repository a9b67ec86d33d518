/*
 * Exercises building, wrapping and matching of errors, the value-or-error holder and its
 * early-return macro, and the call that ends the process. The error tests build chains with Errorf
 * and then search them with Is and As, expecting identity or a record's own rule to decide a
 * match, not text. The two namespace-level errors are shared by the tests and are not changed by
 * them.
 */
#include "base/error.h"

#include <gtest/gtest.h>

#include "base/abort.h"
#include "base/result.h"

namespace tivrak {
namespace {

const Error kNotFound = Error::New("not found");
const Error kOther = Error::New("not found");  // same text, different identity

// Its own Is lets a record stand for a sentinel it does not wrap: status 404 matches kNotFound,
// while the same record with 500 does not.
struct ApiError : ErrorRecord {
  int status = 0;
  std::string title;
  std::string Message() const override { return "API error: " + title; }
  bool Is(const Error& target) const override { return status == 404 && target == kNotFound; }
};

TEST(ErrorTest, ErrorfKeepsTextAndWrapsEveryErrorArgument) {
  Error inner = Errorf("{}: {}", "reading", kNotFound);
  Error validation = Error::New("struct validation");
  Error outer = Errorf("{}: {}: {}", inner, validation, "detail");
  EXPECT_EQ(outer.Message(), "reading: not found: struct validation: detail");
  EXPECT_TRUE(Is(outer, kNotFound));
  EXPECT_TRUE(Is(outer, validation));
  EXPECT_FALSE(Is(outer, kOther)) << "sentinels match by identity, not by text";
}

TEST(ErrorTest, TextArgumentIsPrintedButNotWrapped) {
  Error e = Errorf("request failed: {}", Text(kNotFound));
  EXPECT_EQ(e.Message(), "request failed: not found");
  EXPECT_FALSE(Is(e, kNotFound));
}

TEST(ErrorTest, RecordsMatchByTheirOwnRuleAndAsFindsThemAtDepth) {
  ApiError rec;
  rec.status = 404;
  rec.title = "gone";
  Error api = Error::FromRecord(rec);
  // Two layers of wrapping, so both Is and As must walk down past the first inner error.
  Error wrapped = Errorf("outer: {}", Errorf("middle: {}", api));
  EXPECT_EQ(wrapped.Message(), "outer: middle: API error: gone");
  EXPECT_TRUE(Is(wrapped, kNotFound));
  const ApiError* found = As<ApiError>(wrapped);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->status, 404);
  EXPECT_EQ(As<ApiError>(kNotFound), nullptr);

  ApiError other = rec;
  other.status = 500;
  EXPECT_FALSE(Is(Error::FromRecord(other), kNotFound));
}

TEST(ResultTest, HoldsValueOrError) {
  Result<int> good = 7;
  Result<int> bad = kNotFound;
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 7);
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(Is(bad.error(), kNotFound));
  Status s = Ok();
  EXPECT_TRUE(s.ok());
  Status f = kNotFound;
  EXPECT_FALSE(f.ok());
}

// On an error the macro returns from here at once, so the multiplication is reached only with a
// value.
Result<int> Twice(Result<int> in) {
  TIVRAK_ASSIGN_OR_RETURN(int v, std::move(in));
  return v * 2;
}

TEST(ResultTest, AssignOrReturnPropagates) {
  EXPECT_EQ(*Twice(21), 42);
  EXPECT_TRUE(Is(Twice(kNotFound).error(), kNotFound));
}

// A broken invariant of our own ends the process with its message as the last line written.
TEST(AbortDeathTest, EndsTheProcessWithTheMessageOnStandardError) {
  // The pattern ends in a newline and $, so output after the message would fail the test.
  EXPECT_DEATH(Abort("rule-format tables: behaviour \"x\" is declared twice"),
               "rule-format tables: behaviour \"x\" is declared twice\n$");
}

}  // namespace
}  // namespace tivrak
