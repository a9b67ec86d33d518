// The access key's checks and waits without Terraform: the plan and configuration rules row by
// row, the slots filled from the platform's versions, and the waits on a fake clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "provider/products/cloudaccess/key.h"
#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::cloudaccess::key {
namespace {

using namespace std::chrono_literals;
using framework::Bool;
using framework::Int64;
using framework::String;
using ::testing::HasSubstr;

String S(const char* v) { return String::Known(v); }
const String kNull = String::Null();
const String kUnknown = String::Unknown();

// A version of 0 stands for a slot as a plan holds it, with version and GUID still unknown. Any
// other number gives a slot as the state holds it, with that version and the GUID "g", which is
// the same text for every slot built here.
CredentialsModel Slot(String id, String secret, bool primary = false, int64_t version = 0) {
  return {std::move(id), std::move(secret), Bool::Known(primary),
          version ? Int64::Known(version) : Int64::Unknown(), version ? S("g") : String::Unknown()};
}

// A slot passed as nullopt is left at the model's default, which the rules treat as not
// configured. The method defaults to one that requires a key id, so rows about null key ids under
// other methods must name theirs.
KeyModel Key(std::optional<CredentialsModel> a, std::optional<CredentialsModel> b, const char* method = "AWS4_HMAC_SHA256") {
  KeyModel m;
  m.authentication_method = S(method);
  if (a) m.credentials_a = *a;
  if (b) m.credentials_b = *b;
  m.network_configuration = NetworkModel{kNull, S("STANDARD_TLS")};
  return m;
}

constexpr const char* kCrossed = "cannot change order of `credentials_a` and `credentials_b`";
constexpr const char* kSecretOnly =
    "cannot update cloud access secret without update of cloud access key id, expect update of secret after import "
    "with no API calls";

// PlanProblem compares the prior state with the plan. A row without a prior is a create and one
// without a plan is a destroy, and the expected detail is compared as a whole, so a change of
// wording in the rule must be repeated here.
TEST(KeyPlanTest, EachRule) {
  struct Row {
    std::string name;
    std::optional<KeyModel> prior, plan;
    std::string detail;  // empty: the plan passes
  };
  // These are the slots as the state holds them, A with version 1 and primary, B with version 2.
  // The planned slots in the rows leave the version out, so the rules have to recognise a swap by
  // key id or secret and not by version number.
  const auto a = Slot(S("A"), S("sa"), true, 1);
  const auto b = Slot(S("B"), S("sb"), false, 2);
  // Swaps are judged by key id first: A/B planned as B/A is crossed, while A/B planned as C/B is a
  // replacement and passes. With both key ids null the secrets decide, so x/y planned as y/x is
  // crossed, but x/x planned as x/x passes because nothing tells the slots apart. A secret may
  // change under an unchanged key id only if the new one is unknown or the prior one is the empty
  // text left by an import.
  const std::vector<Row> rows = {
      {"create without slots", std::nullopt, Key(std::nullopt, std::nullopt), "`credentials_a` or `credentials_b` must be specified"},
      {"create with slot B only", std::nullopt, Key(std::nullopt, Slot(S("B"), S("s"))), ""},
      {"removing both slots later passes", Key(a, b), Key(std::nullopt, std::nullopt), ""},
      {"destroy", Key(a, b), std::nullopt, ""},
      {"two primaries", std::nullopt, Key(Slot(S("A"), S("s"), true), Slot(S("B"), S("s"), true)),
       "only one pair of access key version can have 'primary_key' set as 'true'"},
      {"no primary", std::nullopt, Key(Slot(S("A"), S("s")), Slot(S("B"), S("s"))), ""},
      {"same key ids", std::nullopt, Key(Slot(S("X"), S("s1")), Slot(S("X"), S("s2"))),
       "'cloud_access_key_id' should be unique for each pair of credentials"},
      {"both key ids unknown", std::nullopt, Key(Slot(kUnknown, S("s1")), Slot(kUnknown, S("s2"))), ""},
      {"one unknown key id", std::nullopt, Key(Slot(kUnknown, S("s1")), Slot(S("X"), S("s2"))), ""},
      {"swapped slots", Key(a, b), Key(Slot(S("B"), S("sb")), Slot(S("A"), S("sa"), true)), kCrossed},
      {"one slot's key id replaced is no swap", Key(a, b), Key(Slot(S("C"), S("sc"), true), Slot(S("B"), S("sb"))), ""},
      {"swapped with one null key id", Key(Slot(kNull, S("sa"), true, 1), b), Key(Slot(S("B"), S("sb"), true), Slot(kNull, S("sa"))),
       kCrossed},
      {"null key ids, secrets swapped", Key(Slot(kNull, S("x"), true, 1), Slot(kNull, S("y"), false, 2)),
       Key(Slot(kNull, S("y"), true), Slot(kNull, S("x"))), kCrossed},
      {"null key ids, same secrets", Key(Slot(kNull, S("x"), true, 1), Slot(kNull, S("x"), false, 2)),
       Key(Slot(kNull, S("x"), true), Slot(kNull, S("x"))), ""},
      {"secret changed under the same key id", Key(a, b), Key(Slot(S("A"), S("new"), true), Slot(S("B"), S("sb"))), kSecretOnly},
      {"unknown secret under the same key id", Key(a, b), Key(Slot(S("A"), kUnknown, true), Slot(S("B"), S("sb"))), ""},
      {"secret after import", Key(Slot(S("A"), S(""), false, 1), std::nullopt), Key(Slot(S("A"), S("new")), std::nullopt), ""},
      {"secret with a new key id", Key(a, b), Key(Slot(S("C"), S("new"), true), Slot(S("B"), S("sb"))), ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The optionals become pointers here, null for the missing side. At most one problem comes
    // back, so a row that breaks several rules could only check one of them.
    std::optional<Problem> p = PlanProblem(r.prior ? &*r.prior : nullptr, r.plan ? &*r.plan : nullptr);
    if (r.detail.empty()) {
      // The streamed message is evaluated only when the expectation fails, so p is not
      // dereferenced while it is empty.
      EXPECT_FALSE(p.has_value()) << p->summary << ": " << p->detail;
    } else {
      // ASSERT rather than EXPECT, because the next lines dereference p. A failure here leaves the
      // whole test, and the rows after it do not run.
      ASSERT_TRUE(p.has_value());
      EXPECT_EQ(p->detail, r.detail);
      // Plan problems concern the resource as a whole and name no attribute, unlike the
      // configuration problems below, which each carry a path.
      EXPECT_FALSE(p->path.has_value());
    }
  }
}

// ConfigProblems returns a list instead of a single problem, so each row gives the details
// expected in order, and an empty list means the configuration passes.
TEST(KeyConfigTest, EachRule) {
  struct Row {
    std::string name;
    KeyModel config;
    std::vector<std::string> details;
  };
  // The model is taken by value, so the row gets its own changed copy. The network block must be
  // present, which Key() ensures.
  auto with_cdn = [](KeyModel m) {
    m.network_configuration->additional_cdn = S("CHINA_CDN");
    return m;
  };
  // These are the two ends of the secret's allowed length under QELT. The failing row uses 31 and
  // 65, one step outside each end.
  const std::string s32(32, 's'), s64(64, 's');
  // Under QELT one configuration can yield several details, slot A before slot B and the key id
  // before the secret. The long and short row shows it: 9 characters and 31 in slot A give two
  // details, then 65 in slot B gives the third, while B's one-character key id passes. Length is
  // counted in bytes: five "é" take two bytes each in UTF-8, so 10 exceeds the limit of 8.
  const std::vector<Row> rows = {
      {"key id missing", Key(Slot(kNull, S("s")), Slot(S("B"), S("s"))),
       {"for the selected authentication method `cloud_access_key_id` in `credentials_a` cannot be empty"}},
      {"unknown key id passes", Key(Slot(kUnknown, S("s")), std::nullopt), {}},
      {"no key id needed", Key(Slot(kNull, S("s")), std::nullopt, "KOVRAD_CLOUDINARY"), {}},
      {"unknown method", Key(Slot(kNull, S("s")), std::nullopt, ""), {}},
      {"additional CDN refused", with_cdn(Key(Slot(kNull, S("s")), std::nullopt, "ZEVLO_QUEUE_IT")),
       {"for the selected authentication method `additional_cdn` must not be specified"}},
      {"additional CDN allowed", with_cdn(Key(Slot(S("A"), S("s")), std::nullopt)), {}},
      {"additional CDN unknown", Key(Slot(kNull, S("s")), std::nullopt, "ZEVLO_QUEUE_IT"), {}},
      {"QELT bounds pass", Key(Slot(S("1"), String::Known(s32)), Slot(S("12345678"), String::Known(s64)), "QELT"), {}},
      {"QELT too long, too short",
       Key(Slot(S("123456789"), String::Known(std::string(31, 's'))), Slot(S("B"), String::Known(std::string(65, 's'))), "QELT"),
       {"for the selected authentication method `cloud_access_key_id` in `credentials_a` should be between 1 and 8 characters long",
        "for the selected authentication method `cloud_secret_access_key` in `credentials_a` should be between 32 and 64 characters long",
        "for the selected authentication method `cloud_secret_access_key` in `credentials_b` should be between 32 and 64 characters long"}},
      {"QELT counts bytes", Key(Slot(S("ééééé"), String::Known(s32)), std::nullopt, "QELT"),
       {"for the selected authentication method `cloud_access_key_id` in `credentials_a` should be between 1 and 8 characters long"}},
      {"QELT empty key id", Key(Slot(S(""), String::Known(s32)), std::nullopt, "QELT"),
       {"for the selected authentication method `cloud_access_key_id` in `credentials_a` should be between 1 and 8 characters long"}},
  };
  // Each row is copied, since the table is const and two rows are patched before use.
  for (Row r : rows) {
    SCOPED_TRACE(r.name);
    // Key() takes the method as plain text and cannot express an unknown value, so this row and
    // the next are patched by name. Renaming such a row without changing the match leaves its
    // value unpatched, and it then tests something else.
    if (r.name == "unknown method") r.config.authentication_method = kUnknown;
    if (r.name == "additional CDN unknown") r.config.network_configuration->additional_cdn = kUnknown;
    std::vector<std::string> got;
    for (const Problem& p : ConfigProblems(r.config)) {
      got.push_back(p.detail);
      EXPECT_TRUE(p.path.has_value());
    }
    // Comparing whole vectors checks the number and order of the problems as well as their text.
    EXPECT_EQ(got, r.details);
  }
}

// The GUID follows from the number, so V(5, "y") carries "g5". A nullopt id is a version for which
// the platform names no key id.
api::AccessKeyVersion V(int64_t n, std::optional<std::string> id) {
  api::AccessKeyVersion v;
  v.Version = n;
  v.VersionGUID = "g" + std::to_string(n);
  v.CloudAccessKeyID = std::move(id);
  return v;
}

TEST(KeyModelTest, SlotsComeFromTheVersionsLowestFirst) {
  KeyModel fresh;
  // The versions arrive out of order on purpose. Sorted they are 3, 5 and 9, so slot A takes 3,
  // slot B takes 5 and 9 finds no slot.
  PopulateFromVersions(fresh, {V(9, "x"), V(3, std::nullopt), V(5, "y")});
  ASSERT_TRUE(fresh.credentials_a.IsKnown() && fresh.credentials_b.IsKnown());
  EXPECT_EQ(fresh.credentials_a->version.ValueInt64(), 3);
  EXPECT_TRUE(fresh.credentials_a->cloud_access_key_id.IsNull());
  // A slot filled from a version has the empty text as its secret, not null. The plan rules rely
  // on that value to let the real secret be added after an import.
  EXPECT_EQ(fresh.credentials_a->cloud_secret_access_key, S(""));
  EXPECT_EQ(fresh.credentials_b->version.ValueInt64(), 5) << "the third is ignored";

  // A slot keeps its own version, secret and primary mark; one whose version is gone is refilled.
  KeyModel known = Key(Slot(S("old"), S("sa"), false, 4), Slot(S("B"), S("sb"), true, 5));
  // Only version 5 is left. Slot B matches it by number and takes the new key id "B2", while slot
  // A's version 4 has no match and no spare version remains to refill it.
  PopulateFromVersions(known, {V(5, "B2")});
  EXPECT_FALSE(known.credentials_a.IsKnown()) << "slot A's version is gone";
  ASSERT_TRUE(known.credentials_b.IsKnown());
  EXPECT_EQ(known.credentials_b->cloud_access_key_id, S("B2"));
  EXPECT_EQ(known.credentials_b->cloud_secret_access_key, S("sb"));
  SetupPrimaryGUID(known);
  // The expected text is the "g" slot B started with, not the "g5" of the answered version, so the
  // refresh is expected to leave the slot's GUID alone.
  EXPECT_EQ(known.primary_guid, S("g"));
  known.credentials_b->primary_key = Bool::Known(false);
  SetupPrimaryGUID(known);
  EXPECT_EQ(known.primary_guid, S("")) << "no primary: the empty text";
}

// ---- waits ----

class KeyWaitTest : public ::testing::Test {
 protected:
  KeyWaitTest() : client_(api::Client(platform_.session)) {}

  // Answers are used up in the order they are registered: first in_progress times IN_PROGRESS,
  // then the final status for every later read. The final answer has to repeat, because the wait
  // reads the status again while the version is not yet active.
  void StatusReplies(int in_progress, const char* final_status = "DONE") {
    platform_.fp.Expect("GET", "/quessar/v1/access-key-create-requests/5")
        .Reply(200, R"({"processingStatus":"IN_PROGRESS","requestId":5})")
        .Times(in_progress);
    platform_.fp.Expect("GET", "/quessar/v1/access-key-create-requests/5")
        .Reply(200, std::string(R"({"processingStatus":")") + final_status +
                        R"(","requestId":5,"accessKey":{"accessKeyUid":7},"accessKeyVersion":{"accessKeyUid":7,"version":1}})");
  }
  // Each call queues one answer, so a test calls it once for every version read it expects, in
  // order.
  void VersionReply(const char* status) {
    platform_.fp.Expect("GET", "/quessar/v1/access-keys/7/versions/1")
        .Reply(200, std::string(R"({"version":1,"versionGuid":"g-1","deploymentStatus":")") + status + R"("})")
        .Times(1);
  }
  // Request ID 5 matches the path in StatusReplies, and the polling interval is fixed at one
  // minute, which the expected sleep times build on. The result lands in slot A of model_.
  Status Await(const Context& ctx, int64_t retry_after_ms) {
    typed::Op op(ctx, &diags_, nullptr, nullptr, nullptr);
    api::CreateAccessKeyResponse answer;
    answer.RequestID = 5;
    answer.RetryAfter = retry_after_ms;
    return AwaitKey({op, ctx, *client_, 1min}, answer, model_, Slot::kA);
  }
  // Only the first diagnostic is reported, so a test that runs a second wait has to clear diags_
  // first or it would see the old error.
  std::string Error() const {
    return diags_.empty() ? "" : diags_.front().summary + ": " + diags_.front().detail;
  }
  size_t StatusReads() const {
    size_t n = 0;
    for (const auto& r : platform_.fp.Requests()) n += r.path == "/quessar/v1/access-key-create-requests/5";
    return n;
  }

  // The platform must stay declared before client_, because members are initialised in declaration
  // order and the constructor builds the client from the platform's session.
  testing::apitest::Platform platform_;
  std::unique_ptr<api::CloudAccess> client_;
  // The clock is shared with every context a test makes, and Slept() adds up over the whole test,
  // not per wait.
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  framework::Diagnostics diags_;
  // Slot A is present from the start because the wait writes the version number and GUID into an
  // existing slot.
  KeyModel model_ = Key(Slot(S("A"), S("s")), std::nullopt);
};

// Reads one and two find the request in progress, read three finds it done but the version
// pending, and read four finds it active. That makes three one-minute gaps after the 1.5 second
// pause.
TEST_F(KeyWaitTest, ThePauseThenAPollEveryIntervalUntilTheVersionIsActive) {
  StatusReplies(2);
  VersionReply("PENDING_ACTIVATION");
  VersionReply("ACTIVE");
  auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(60min);
  ASSERT_TRUE(Await(ctx, 1500).ok()) << Error();
  cancel();
  EXPECT_EQ(clock_->Slept(), 1500ms + 3min) << "the answered pause, then a minute between reads";
  EXPECT_EQ(StatusReads(), 4u) << "status first, also after a version that is not active yet";
  EXPECT_EQ(model_.access_key_uid, Int64::Known(7));
  EXPECT_EQ(model_.credentials_a->version, Int64::Known(1));
  EXPECT_EQ(model_.credentials_a->version_guid, S("g-1"));
}

TEST_F(KeyWaitTest, AFailedRequestEndsTheWait) {
  // The first read already says FAILED, so the wait must end without sleeping and without reading
  // the version, for which no answer is registered.
  StatusReplies(0, "FAILED");
  auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(60min);
  EXPECT_FALSE(Await(ctx, 0).ok());
  cancel();
  EXPECT_EQ(Error(), "access key creation failed: Processing failed, retry the terraform apply and verify you've "
                     "properly formatted the resource arguments.");
  EXPECT_EQ(clock_->Slept(), 0s) << "a pause of 0 polls at once";
}

TEST_F(KeyWaitTest, TheLimitEndsTheWait) {
  // A thousand answers are far more than the limit allows, so the context ends the wait and not a
  // lack of replies.
  StatusReplies(1000);
  auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(60min);
  EXPECT_FALSE(Await(ctx, 0).ok());
  cancel();
  EXPECT_EQ(Error(), "reached activation timeout: context deadline exceeded");
  EXPECT_EQ(clock_->Slept(), 60min);
  // Reads fall at minutes 0 to 59. The sleep after the sixtieth reaches the limit, and no read
  // follows it.
  EXPECT_EQ(StatusReads(), 60u);
}

// The answered pause watches the context: a pause longer than the limit ends at the limit, and a
// stopped operation does not pause at all.
TEST_F(KeyWaitTest, TheAnsweredPauseEndsWithTheContext) {
  // The platform would answer with success at once, so the failures below can only come from the
  // pause.
  StatusReplies(0);
  VersionReply("ACTIVE");
  {
    auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(60min);
    // Ten hours in milliseconds, well past the 60 minute limit.
    EXPECT_FALSE(Await(ctx, 10 * 3600 * 1000).ok());
    cancel();
    EXPECT_EQ(Error(), "reached activation timeout: context deadline exceeded");
    EXPECT_EQ(clock_->Slept(), 60min);
  }
  // Without this, Error() would still return the deadline message of the first wait.
  diags_ = {};
  auto [stopped, stop] = Context::WithClock(clock_).WithCancel();
  stop();
  EXPECT_FALSE(Await(stopped, 10 * 3600 * 1000).ok());
  EXPECT_EQ(Error(), "reached activation timeout: context canceled");
  EXPECT_EQ(clock_->Slept(), 60min) << "no further pause";
  // The count covers both waits: neither got past its pause to a status read.
  EXPECT_EQ(StatusReads(), 0u);
}

TEST_F(KeyWaitTest, AStopWhilePollingEndsTheWaitAtOnce) {
  auto [ctx, stop] = Context::WithClock(clock_).WithTimeout(60min);
  int reads = 0;
  // The init-capture copies stop, because a structured binding cannot be captured by the plain [&]
  // before C++20.
  platform_.fp.Handle("GET", "/quessar/v1/access-key-create-requests/5", [&, stop = stop](const auto&) {
    // The stop comes in the middle of the third read, so the reads fall at minutes 0, 1 and 2,
    // which gives two minutes of sleep and no fourth read.
    if (++reads == 3) stop();
    return tivrak::testing::fakeplatform::Reply(200, R"({"processingStatus":"IN_PROGRESS"})");
  });
  EXPECT_FALSE(Await(ctx, 0).ok());
  EXPECT_EQ(Error(), "reached activation timeout: context canceled");
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(clock_->Slept(), 2min);
}

TEST_F(KeyWaitTest, DeletionWaitsListUntilTheVersionIsGone) {
  platform_.fp.Expect("DELETE", "/quessar/v1/access-keys/7/versions/1").Reply(202, R"({"version":1})");
  platform_.fp.Expect("GET", "/quessar/v1/access-keys/7/versions/1").Reply(200, R"({"version":1,"deploymentStatus":"PENDING_DELETION"})");
  // Two lists still show version 1 and the third shows only version 2. With the first list at
  // once, the third comes after two minutes.
  platform_.fp.Expect("GET", "/quessar/v1/access-keys/7/versions").Reply(200, R"({"accessKeyVersions":[{"version":1}]})").Times(2);
  platform_.fp.Expect("GET", "/quessar/v1/access-keys/7/versions").Reply(200, R"({"accessKeyVersions":[{"version":2}]})");
  auto [ctx, cancel] = Context::WithClock(clock_).WithTimeout(60min);
  typed::Op op(ctx, &diags_, nullptr, nullptr, nullptr);
  EXPECT_TRUE(DeleteKeyVersion({op, ctx, *client_, 1min}, 7, 1).ok()) << Error();
  EXPECT_EQ(clock_->Slept(), 2min) << "the first list at once";

  // The key is listed on every read, so this wait can only end with the context. It shares the
  // context with the deletion above, which has already used two of the 60 minutes.
  platform_.fp.Handle("GET", "/quessar/v1/access-keys", [](const auto&) {
    return tivrak::testing::fakeplatform::Reply(200, R"({"accessKeys":[{"accessKeyUid":7}]})");
  });
  EXPECT_FALSE(AwaitKeyGone({op, ctx, *client_, 1min}, 7).ok());
  cancel();
  // The key's wait reports this fixed text in place of the context's own reason, which the
  // creation waits do quote.
  EXPECT_EQ(Error(), "deletion terminated: context terminated the wait for deletion to finish");
}

}  // namespace
}  // namespace tivrak::provider::products::cloudaccess::key
