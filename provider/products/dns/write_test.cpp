// Record writes and their retries, in virtual time.
#include <gtest/gtest.h>

#include "provider/products/dns/records.h"
#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::dns {
namespace {

namespace api = apiclient::dns;

constexpr const char* kPath = "/config-dns/v2/zones/example.com/names/www.example.com/types/A";
// Answered with status 409, this is the refusal that is retried with the same body.
constexpr const char* kConflict = R"({"title":"Conflict","detail":"a concurrent change is in progress"})";
// Answered with status 400. Other 400 answers are final, so a retry depends on what this text
// says.
constexpr const char* kSerial =
    R"({"title":"Invalid change","detail":"SOA serial number must be incremented"})";

class WriteRecordTest : public ::testing::Test {
 protected:
  // The two times are the waits after a conflict (100 ms) and after a serial refusal (5 s). They
  // differ so that the total slept shows which of them was taken.
  Write Make(WriteOp op, std::vector<std::string> rdata = {"192.0.2.1"}) {
    Write w{op,
            api::RecordBody{"www.example.com", "A", 300, false, std::move(rdata)},
            "example.com",
            std::chrono::milliseconds(100),
            std::chrono::seconds(5),
            nullptr};
    w.bump_serial = [this]() -> Result<api::RecordBody> {
      ++bumps_;
      return api::RecordBody{"www.example.com", "A", 300, false, std::vector<std::string>{"192.0.2.9"}};
    };
    return w;
  }
  // Calls the code under test with the given context; the overload below uses the fixture's
  // context and its fake clock.
  Status Run(Write w, const Context& ctx) {
    return WriteRecord(ctx, *client_, std::move(w), *apiclient::log::Default());
  }
  Status Run(Write w) { return Run(std::move(w), ctx_); }
  size_t Sent(const std::string& method) const {
    size_t n = 0;
    // Counts the requests that the platform received, by method; the comparison adds 0 or 1.
    for (const auto& r : platform_.fp.Requests()) n += r.method == method;
    return n;
  }

  tivrak::testing::apitest::Platform platform_;
  std::shared_ptr<api::DNS> client_ = api::Client(platform_.session);
  // Waits run on this clock: Slept gives their sum, and no test really waits.
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
  int bumps_ = 0;
};

TEST_F(WriteRecordTest, ConflictsAreRetriedAfterTheirWait) {
  platform_.fp.Expect("POST", kPath).Reply(409, kConflict).Times(3);
  platform_.fp.Expect("POST", kPath).Reply(201, "");
  ASSERT_TRUE(Run(Make(WriteOp::kCreate)).ok());
  EXPECT_EQ(Sent("POST"), 4u);
  // Three refusals mean three waits of 100 ms; none follows the accepted fourth attempt.
  EXPECT_EQ(clock_->Slept(), std::chrono::milliseconds(300));
  for (const auto& r : platform_.fp.Requests())
    EXPECT_EQ(r.body, platform_.fp.Requests()[0].body) << "the same body";
}

TEST_F(WriteRecordTest, SixAttemptsAtMost) {
  // Without Times the refusal is repeated for as long as requests come, so the limit on attempts
  // has to end the write.
  platform_.fp.Expect("PUT", kPath).Reply(409, kConflict);
  Status st = Run(Make(WriteOp::kUpdate));
  ASSERT_FALSE(st.ok());
  const auto* e = As<api::Error>(st.error());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->StatusCode, 409);
  EXPECT_EQ(Sent("PUT"), 6u);
  // Six attempts have five waits of 100 ms between them; the last refusal is returned without
  // another wait.
  EXPECT_EQ(clock_->Slept(), std::chrono::milliseconds(500));
}

TEST_F(WriteRecordTest, SerialRefusalRaisesTheSerialAndSendsTheNewBody) {
  platform_.fp.Expect("PUT", kPath).Reply(400, kSerial).Times(1);
  platform_.fp.Expect("PUT", kPath).Reply(200, "");
  ASSERT_TRUE(Run(Make(WriteOp::kUpdate)).ok());
  EXPECT_EQ(bumps_, 1);
  // Exactly the wait for a serial refusal, with no conflict wait added to it.
  EXPECT_EQ(clock_->Slept(), std::chrono::seconds(5));
  ASSERT_EQ(Sent("PUT"), 2u);
  // The second request carries the body that bump_serial returned, not the one the write started
  // with.
  EXPECT_NE(platform_.fp.Requests()[1].body.find("192.0.2.9"), std::string::npos)
      << platform_.fp.Requests()[1].body;
}

TEST_F(WriteRecordTest, AFailedSerialRaiseEndsTheWrite) {
  platform_.fp.Expect("POST", kPath).Reply(400, kSerial);
  Write w = Make(WriteOp::kCreate);
  w.bump_serial = [] {
    return Result<api::RecordBody>(Error::New("error looking up SOA record for www.example.com: gone"));
  };
  Status st = Run(std::move(w));
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "error looking up SOA record for www.example.com: gone");
  // The error of bump_serial is returned as it is, and nothing is sent after it.
  EXPECT_EQ(Sent("POST"), 1u);
}

TEST_F(WriteRecordTest, OtherRefusalsAreNotRetried) {
  struct C {
    WriteOp op;
    std::string method, body;
    int status;
  };
  const std::vector<C> cases = {
      {WriteOp::kCreate, "POST", R"({"title":"Invalid rdata"})", 400},
      {WriteOp::kUpdate, "PUT", R"({"title":"Not Found"})", 404},
      // A delete never raises a serial.
      {WriteOp::kDelete, "DELETE", kSerial, 400},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.method);
    // Clears the requests of the row before, so that Sent counts this row alone.
    platform_.fp.Reset();
    platform_.fp.Expect(c.method, kPath).Reply(c.status, c.body);
    EXPECT_FALSE(Run(Make(c.op)).ok());
    EXPECT_EQ(Sent(c.method), 1u);
  }
  // Checked after the loop, over all rows: none of them raised a serial or waited.
  EXPECT_EQ(bumps_, 0);
  EXPECT_EQ(clock_->Slept(), Duration(0));
}

TEST_F(WriteRecordTest, DeletingWhatIsGoneSucceeds) {
  // The 404 that fails an update in the table above counts as success for a delete, since the
  // record set is gone either way.
  platform_.fp.Expect("DELETE", kPath).Reply(404, R"({"title":"Not Found"})");
  EXPECT_TRUE(Run(Make(WriteOp::kDelete)).ok());
}

TEST_F(WriteRecordTest, AWaitEndsWithTheContext) {
  platform_.fp.Expect("POST", kPath).Reply(409, kConflict);
  // The deadline also bounds the real request, so it is far above what one takes on a busy
  // machine; the retry's wait (virtual) is longer still.
  auto [ctx, cancel] = ctx_.WithTimeout(std::chrono::seconds(20));
  Write w = Make(WriteOp::kCreate);
  // 60 seconds of waiting against a deadline of 20, so the context ends during the first wait and
  // no second request goes out.
  w.conflict_retry_interval = std::chrono::seconds(60);
  Status st = Run(std::move(w), ctx);
  cancel();
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(
      st.error().Message(),
      "CREATE of record set www.example.com A in zone example.com stopped while waiting to retry: context "
      "deadline exceeded");
  // The message is wrapped around the context's error, which callers can still find with Is.
  EXPECT_TRUE(Is(st.error(), ErrDeadlineExceeded()));
  EXPECT_EQ(Sent("POST"), 1u);
}

}  // namespace
}  // namespace tivrak::provider::products::dns
