#include "provider/core/common/gone/gone.h"

#include <gtest/gtest.h>

namespace tivrak::provider::common::gone {
namespace {

const Error kNotFound = Error::New("resource not found");
const Error kOther = Error::New("locked");

// An API error body, as the clients' records are.
struct Answer final : ErrorRecord {
  int status = 404;
  std::string Message() const override { return "API error: 404"; }
  bool Is(const Error& target) const override { return target == kNotFound; }
};

// Before the destroy sent anything a not-found is the object gone; once a wait for its own
// request fails, the same error is a failed read, worded and matched as before otherwise.
TEST(GoneTest, ADeleteTakesNotFoundAsDoneOnlyBeforeItsOwnRequest) {
  const Error wrapped = Errorf("polling: {}", Error::FromRecord(Answer{}));
  const struct {
    const char* name;
    Error err;
    bool done;
  } cases[] = {
      {"not found", kNotFound, true},
      {"a record that counts as not found", wrapped, true},
      {"another failure", kOther, false},
      {"not found after the send", AfterSend(kNotFound), false},
      {"a record after the send", AfterSend(wrapped), false},
      {"marked twice", AfterSend(AfterSend(kNotFound)), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Matches(c.err, {kNotFound}), c.done);
    EXPECT_EQ(Deleted(Status(c.err), {kNotFound}).ok(), c.done);
  }
}

TEST(GoneTest, AMarkedFailureKeepsItsTextAndWhatItWraps) {
  const Error wrapped = Errorf("polling: {}", Error::FromRecord(Answer{}));
  const Error marked = AfterSend(wrapped);
  EXPECT_EQ(marked.Message(), "polling: API error: 404");
  EXPECT_TRUE(Is(marked, wrapped));
  EXPECT_TRUE(Is(marked, kNotFound)) << "a product's own test still sees the 404";
  ASSERT_NE(As<Answer>(marked), nullptr);
  EXPECT_EQ(As<Answer>(marked)->status, 404);
}

TEST(GoneTest, AfterSendPassesSuccessOn) {
  EXPECT_TRUE(AfterSend(Ok()).ok());
  Result<int> value = AfterSend(Result<int>(7));
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(*value, 7);
  Result<int> failed = AfterSend(Result<int>(kNotFound));
  ASSERT_FALSE(failed.ok());
  EXPECT_FALSE(Deleted(Status(failed.error()), {kNotFound}).ok());
}

}  // namespace
}  // namespace tivrak::provider::common::gone
