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

// Before the destroy sent anything a not-found is the object gone; once its own request went out,
// the same error is a failed read, worded and matched as before otherwise.
TEST(GoneTest, ADeleteTakesNotFoundAsDoneOnlyBeforeItsOwnRequest) {
  const Error wrapped = Errorf("polling: {}", Error::FromRecord(Answer{}));
  const struct {
    const char* name;
    Error err;
    bool sent;
    bool done;
  } cases[] = {
      {"not found", kNotFound, false, true},
      {"a record that counts as not found", wrapped, false, true},
      {"another failure", kOther, false, false},
      {"not found after the send", kNotFound, true, false},
      {"a record after the send", wrapped, true, false},
      {"another failure after the send", kOther, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Destroy destroy;
    if (c.sent) destroy.Sent();
    EXPECT_EQ(destroy.Gone(c.err, {kNotFound}), c.done);
    const Status outcome = destroy.Deleted(Status(c.err), {kNotFound});
    EXPECT_EQ(outcome.ok(), c.done);
    // What the delete hands on is never taken as done further up.
    if (!outcome.ok()) {
      EXPECT_FALSE(Matches(outcome.error(), {kNotFound}));
      EXPECT_FALSE(Deleted(outcome, {kNotFound}).ok());
    }
  }
  Destroy settled;
  settled.Sent();
  settled.Settled();
  EXPECT_TRUE(settled.Deleted(Status(kNotFound), {kNotFound}).ok())
      << "a request after the wait finds it gone";
  EXPECT_TRUE(Destroy().Deleted(Ok(), {kNotFound}).ok());
  Destroy sent;
  sent.Sent();
  EXPECT_TRUE(sent.Deleted(Ok(), {kNotFound}).ok());
}

TEST(GoneTest, AFailureAfterTheSendKeepsItsTextAndWhatItWraps) {
  const Error wrapped = Errorf("polling: {}", Error::FromRecord(Answer{}));
  Destroy destroy;
  destroy.Sent();
  // Handed on through a second delete that follows the same request, it is marked again.
  const Status once = destroy.Deleted(Status(wrapped), {kNotFound});
  ASSERT_FALSE(once.ok());
  EXPECT_EQ(once.error().Message(), "polling: API error: 404");
  const Status twice = destroy.Deleted(once, {kNotFound});
  ASSERT_FALSE(twice.ok());
  const Error marked = twice.error();
  EXPECT_EQ(marked.Message(), "polling: API error: 404");
  EXPECT_TRUE(Is(marked, wrapped));
  EXPECT_TRUE(Is(marked, kNotFound)) << "a product's own test still sees the 404";
  ASSERT_NE(As<Answer>(marked), nullptr);
  EXPECT_EQ(As<Answer>(marked)->status, 404);
}

// A listed member that does not read is never the object gone, also where its failure is the
// API's not-found; its words name it, and a product's own test still sees the 404.
TEST(GoneTest, AListedMemberThatDoesNotReadIsNoObjectGone) {
  const Error wrapped = Errorf("polling: {}", Error::FromRecord(Answer{}));
  const Error unread = ListedUnread("version 3 of policy 7", wrapped);
  EXPECT_EQ(unread.Message(),
            "could not read version 3 of policy 7, which the platform lists: polling: API error: 404");
  EXPECT_FALSE(Matches(unread, {kNotFound}));
  EXPECT_FALSE(Deleted(Status(unread), {kNotFound}).ok());
  EXPECT_TRUE(Is(unread, kNotFound));
  ASSERT_NE(As<Answer>(unread), nullptr);
  EXPECT_TRUE(Matches(wrapped, {kNotFound})) << "the failure it wraps is left as it was";
}

}  // namespace
}  // namespace tivrak::provider::common::gone
