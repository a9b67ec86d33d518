// The common steps against the local platform: accepted statuses, the debug line, and how each
// style words and wraps the four failures.
#include "apiclient/frame/frame.h"

#include <gtest/gtest.h>

#include "apiclient/frame/session_client.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "base/validate.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::frame {
namespace {

using tivrak::testing::apitest::Platform;

// The tests look for this sentinel in two ways, as the "do thing: " prefix of a message and as a
// match with Is. The two are separate: under kOlder an invalid request has the prefix and still
// does not match.
const Error kDoThing = Error::New("do thing");
const Error kStructValidation = Error::New("struct validation");
// Takes the sentinel's place in the `led` style of the styles test. The other styles there must
// not match it.
const Error kPackage = Error::New("API call failure");

// Carries the status out of the decoder, so a test can get it back with As and see which answer
// was decoded as well as how it was worded.
struct Problem : ErrorRecord {
  explicit Problem(int s) : status(s) {}
  int status;
  std::string Message() const override { return "problem " + std::to_string(status); }
};

// Supplies the two values a failed call takes from its client: the record for an answer whose
// status is not accepted, and the sentinel for a request that fails validation. The record is
// built from the status alone, so the bodies the tests answer with do not affect its text.
class TestClient : public SessionClient {
 public:
  using SessionClient::SessionClient;
  Error DecodeError(const http::Response& answer) const override {
    return Error::FromRecord(Problem(answer.status_code));
  }
  const Error& StructValidation() const override { return kStructValidation; }
};

// Makes one call through a new client on the platform's session. The platform stays with the
// caller, who can then read its log lines and request count.
Result<std::vector<int64_t>> Call1(Platform& p, const Op& op, Call call) {
  TestClient client(p.session);
  return Run<std::vector<int64_t>>(Context::Background(), client, op, std::move(call));
}

TEST(FrameTest, AcceptsTheRowsStatusesOnly) {
  struct Case {
    // A 0 in `also` or `third` means no further status, but it is still passed to Or. The row
    // {200, 201, 204, true, 204} fills both places, so 204 is accepted through the second Or.
    int status, also, answered;
    bool ok;
    int third = 0;
  };
  for (const Case& c : std::vector<Case>{{200, 0, 200, true},
                                         {200, 0, 204, false},
                                         {204, 0, 200, false},
                                         {200, 204, 200, true},
                                         {200, 204, 204, true},
                                         {200, 204, 201, false},
                                         {200, 201, 204, true, 204},
                                         {200, 201, 202, false, 204}}) {
    SCOPED_TRACE(::testing::Message() << c.status << "/" << c.also << "/" << c.third << " answered " << c.answered);
    Platform p;
    // A 204 carries no content, so its body is left empty.
    p.AnswerAll(c.answered, c.answered == 204 ? "" : "[1,2]");
    const Op op = Op::Of("DoThing", kDoThing, Delete(c.status, kOlder).Or(c.also).Or(c.third));
    TestClient client(p.session);
    // Run<void> gives back a bare Status with no list to decode, so the outcome depends on the
    // status code.
    Status st = frame::Run<void>(Context::Background(), client, op, Call{Ok(), "/things/1"});
    ASSERT_EQ(st.ok(), c.ok) << (st.ok() ? "" : st.error().Message());
    if (!c.ok) {
      // A status outside the row must reach DecodeError: the record holds the answered code, and
      // its text follows the sentinel's. For {200, 204, 201} that is "do thing: problem 201".
      const Problem* rec = As<Problem>(st.error());
      ASSERT_NE(rec, nullptr);
      EXPECT_EQ(rec->status, c.answered);
      EXPECT_EQ(st.error().Message(), "do thing: problem " + std::to_string(c.answered));
    }
  }
}

// A Raw row's answer is its body's bytes, whatever they hold; the session does not decode them.
TEST(FrameTest, ARawRowAnswersWithTheBodysBytes) {
  Platform p;
  // The text is not valid JSON, so a call that tried to decode it would fail instead of returning
  // it.
  p.AnswerAll(200, "not JSON {", "text/plain");
  TestClient client(p.session);
  const Op op = Op::Of("GetThing", kDoThing, Get(200, kOlder).Raw("failed to fetch data"));
  Result<std::string> got = frame::Run<std::string>(Context::Background(), client, op, Call{Ok(), "/things/1"});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(*got, "not JSON {");
}

class BrokenBody final : public http::Reader {
 public:
  // Fails on the first read, before a single byte is delivered.
  Result<size_t> Read(char*, size_t) override { return Error::New("connection reset"); }
};

// A client whose answers arrive with a body that breaks off.
class BrokenBodyClient final : public TestClient {
 public:
  using TestClient::TestClient;
  // Replaces the sending step, so nothing reaches the platform. The status is one the row accepts;
  // with another, the call would end in DecodeError and the body's failure would not be the one
  // reported.
  Result<http::Response> Exec(http::Request&, Target) const override {
    http::Response r;
    r.status_code = 200;
    r.body = std::make_shared<BrokenBody>();
    return r;
  }
};

TEST(FrameTest, ARawBodyThatCannotBeReadIsWordedByItsRow) {
  Platform p;
  BrokenBodyClient client(p.session);
  const Op op = Op::Of("GetThing", kDoThing, Get(200, kOlder).Raw("failed to fetch data"));
  Result<std::string> got = frame::Run<std::string>(Context::Background(), client, op, Call{Ok(), "/things/1"});
  ASSERT_FALSE(got.ok());
  // The message has three parts in order: the sentinel, the words given to Raw, and the reader's
  // own error.
  EXPECT_EQ(got.error().Message(), "do thing: failed to fetch data: connection reset");
  EXPECT_TRUE(Is(got.error(), kDoThing));
}

// The requests below are chosen against these rules. "abcdefg" has 7 characters and breaks
// Length(1, 5), "" breaks Required, and "abc" with size 3 meets them all.
struct ThingRequest {
  std::string name;
  int64_t size = 0;
  Status Validate() const {
    return validation::Errors{TIVRAK_VALIDATE(name, validation::Required(), validation::Length(1, 5)),
                              TIVRAK_VALIDATE(size, validation::Max(10))}
        .Filter();
  }
};

// A rehearsal sends nothing and keeps each request's verdict, going on past a refused one with its
// zero answer; an explained one keeps each member's rules. Outside a rehearsal a refused request is
// handed to the context's watch, and is not sent either.
TEST(FrameTest, ARehearsalKeepsEachVerdictAndAWatchHearsARefusalAsItIsSent) {
  Platform p;
  p.AnswerAll(200, "[1]");
  TestClient client(p.session);
  const Op put = Op::Of("PutThing", kDoThing, Put(200, kOlder));
  auto watch = std::make_shared<Rehearsal::Watch>(/*explain=*/true);
  const Context ctx = Rehearsal::Watched(Context::Background(), watch);
  std::vector<bool> went_on;
  // With `explain` set, the body is expected to run twice, giving two entries in `went_on` and two
  // recorded rehearsals. The first is read for its refusals and the second for the rules of each
  // member. A body that counts or collects something must allow for this.
  Rehearsal::Play(ctx, [&](const Context& c) {
    const ThingRequest refused{"abcdefg", 3};
    went_on.push_back(frame::Run<std::vector<int64_t>>(c, client, put, Call::For("/things", refused)).ok());
  });
  // Both runs report success although "abcdefg" is refused, because the rehearsal hands back a
  // zero answer in place of the failure.
  EXPECT_EQ(went_on, (std::vector<bool>{true, true}));
  const std::vector<std::shared_ptr<const Rehearsal>> played = watch->played();
  // A fatal assertion, since the lines after it index into the list; the other size checks here
  // guard their indexing in the same way.
  ASSERT_EQ(played.size(), 2u);
  ASSERT_EQ(played[0]->refusals().size(), 1u);
  EXPECT_EQ(played[0]->refusals()[0].member, "name");
  const std::vector<Rehearsal::Request> explained = played[1]->requests();
  ASSERT_EQ(explained.size(), 1u);
  EXPECT_EQ(explained[0].op, "PutThing");
  ASSERT_FALSE(explained[0].members.empty());
  EXPECT_EQ(explained[0].members[0].path, "name");
  // The two rules declared on `name`: Required and Length.
  EXPECT_EQ(explained[0].members[0].rules.size(), 2u);
  EXPECT_EQ(p.fp.RequestCount(), 0u);

  // This is outside Play but uses the same context, so the watch still listens while calls are
  // real. The empty name must now fail the call.
  EXPECT_FALSE(
      frame::Run<std::vector<int64_t>>(ctx, client, put, Call::For("/things", ThingRequest{"", 3})).ok());
  ASSERT_TRUE(
      frame::Run<std::vector<int64_t>>(ctx, client, put, Call::For("/things", ThingRequest{"abc", 3})).ok());
  // One entry, for the empty name. The refusal of "abcdefg" during the rehearsal is not added
  // here; it stays with the rehearsal it belongs to.
  ASSERT_EQ(watch->refused().size(), 1u);
  EXPECT_EQ(watch->refused()[0].member, "name");
  EXPECT_EQ(watch->refused()[0].message, "cannot be blank");
  EXPECT_EQ(p.fp.RequestCount(), 1u);  // the refused one was not sent
}

// Asks the op directly, without a platform or a call. The last line drops the second Or and shows
// that 204 is then refused.
TEST(FrameTest, ARowTakesUpToTwoMoreStatuses) {
  const Op op = Op::Of("DoThing", kDoThing, Put(200, kOlder).Or(201).Or(204));
  for (int code : {200, 201, 204}) EXPECT_TRUE(op.Accepts(code)) << code;
  for (int code : {0, 202, 205}) EXPECT_FALSE(op.Accepts(code)) << code;
  EXPECT_FALSE(Op::Of("DoThing", kDoThing, Put(200, kOlder).Or(201)).Accepts(204));
}

// The limit itself is outside the range: 399 is accepted and 400 is not.
TEST(FrameTest, ARowMayAcceptEveryStatusBelowALimit) {
  const Op op = Op::Of("DoThing", kDoThing, Post(200, kOlder).Below(400));
  for (int code : {200, 202, 204, 302, 399}) EXPECT_TRUE(op.Accepts(code)) << code;
  for (int code : {400, 404, 500}) EXPECT_FALSE(op.Accepts(code)) << code;
}

TEST(FrameTest, QuietRowsWriteNoDebugLine) {
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    Platform p;
    p.AnswerAll(200, "[7]");
    Result<std::vector<int64_t>> got =
        Call1(p, Op{.name = "DoThing", .sentinel = kDoThing, .method = "GET", .status = 200, .quiet = quiet},
              Call{Ok(), "/things"});
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, std::vector<int64_t>{7});
    // Compares two booleans, so one line covers both passes: the name must be in the log when
    // `quiet` is false and absent when it is true.
    EXPECT_EQ(p.lines.All().find("DoThing") != std::string::npos, !quiet) << p.lines.All();
  }
}

TEST(FrameTest, TheDebugLineCarriesTheCallsFields) {
  Platform p;
  p.AnswerAll(200, "[7]");
  Call call{Ok(), "/things"};
  // LogField returns the call, so fields can be chained; one text and one integer are used to
  // cover both kinds of value.
  call.LogField("ThingID", std::string("t-9")).LogField("Count", int64_t{3});
  ASSERT_TRUE(Call1(p, Op{.name = "DoThing", .sentinel = kDoThing, .method = "GET", .status = 200}, call).ok());
  ASSERT_EQ(p.lines.Get().size(), 1u);
  const std::string line = p.lines.Get()[0];
  EXPECT_NE(line.find("DoThing"), std::string::npos) << line;
  EXPECT_NE(line.find("ThingID"), std::string::npos) << line;
  EXPECT_NE(line.find("t-9"), std::string::npos) << line;
  EXPECT_NE(line.find("Count"), std::string::npos) << line;
  // The fields belong to the log line alone, so the query string must stay empty.
  EXPECT_EQ(p.fp.LastRequest().raw_query, "") << "a field is not sent";
}

// By default the line is written before the request is checked, as the next test shows.
// LogAfterValidation reverses that order, so an invalid request leaves no line at all.
TEST(FrameTest, ARowMayLogOnlyAValidRequest) {
  const Op op = Op::Of("DoThing", kDoThing, Get(200, kOlder).LogAfterValidation());
  for (bool valid : {true, false}) {
    SCOPED_TRACE(valid);
    Platform p;
    p.AnswerAll(200, "[7]");
    Result<std::vector<int64_t>> got =
        Call1(p, op, Call{valid ? Ok() : Status(Error::New("id: cannot be blank.")), "/things"});
    EXPECT_EQ(got.ok(), valid);
    EXPECT_EQ(p.lines.All().find("DoThing") != std::string::npos, valid) << p.lines.All();
  }
}

// Start is Run's first two steps, for bodies that do more before sending; Quiet() then keeps Run
// from writing the debug line again.
TEST(FrameTest, StartWritesTheDebugLineThenChecksTheRequest) {
  const Op op = Op::Of("DoThing", kDoThing, Get(200, kOlder).DebugLine("Do Thing"));
  // DebugLine replaces the name that is logged; without it the op keeps the name given to Op::Of.
  EXPECT_EQ(op.name, "Do Thing");
  EXPECT_EQ(Op::Of("DoThing", kDoThing, Get(200, kOlder)).name, "DoThing");
  Platform p;
  p.AnswerAll(200, "[1]");
  TestClient client(p.session);

  // The request is invalid, yet one line is expected below, which fixes the order: the line is
  // written first and the check follows.
  Status invalid = Start(Context::Background(), client, op, Error::New("Name: cannot be blank"));
  ASSERT_FALSE(invalid.ok());
  EXPECT_EQ(invalid.error().Message(), "do thing: struct validation: Name: cannot be blank");
  EXPECT_TRUE(Is(invalid.error(), kStructValidation));
  EXPECT_EQ(p.lines.Get().size(), 1u);
  EXPECT_NE(p.lines.All().find("Do Thing"), std::string::npos) << p.lines.All();

  // A valid request adds the second line. The quiet Start and the quiet Run after it add none, so
  // the count is still 2 at the end.
  ASSERT_TRUE(Start(Context::Background(), client, op, Ok()).ok());
  EXPECT_EQ(p.lines.Get().size(), 2u);
  ASSERT_TRUE(Start(Context::Background(), client, op.Quiet(), Ok()).ok());
  Result<std::vector<int64_t>> got = Call1(p, op.Quiet(), Call{Ok(), "/things"});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(p.lines.Get().size(), 2u) << "a quiet copy writes no line";
  // Three calls of Start and one of Run have been made, and the single request comes from Run.
  EXPECT_EQ(p.fp.RequestCount(), 1u) << "Start sends nothing";
}

// What the caller can match after each failure, and the exact text, per style.
TEST(FrameTest, StylesWordAndWrapEachFailure) {
  // The points at which a call can fail, in the order they are reached. The loop below provokes
  // each with one bad input: a failed validation, a path without its leading slash, a body that is
  // not JSON, or a 404.
  enum Failure { kInvalid, kBuild, kTransport, kStatus };
  struct Case {
    const char* name;
    ErrorStyle style;
    Failure failure;
    std::string text;  // a prefix for transport failures, whose cause is the decoder's
    // Whether the error must match kDoThing with Is, and whether it must yield a Problem with As.
    // Both are compared exactly, so a false here is a requirement too.
    bool sentinel, record;
    bool cause = false;  // the build or transport cause stays matchable
    bool lead = false;   // kPackage, in the sentinel's place, stays matchable
  };
  // Named takes the sentinel out of all four failures, while Worded takes it out of the build and
  // transport ones alone. A 404 thus reads "problem 404" under Named and "do thing: problem 404"
  // under Worded.
  const ErrorStyle older_named = kOlder.Named("failed to create DoThing request", "DoThing request failed");
  const ErrorStyle newer_named = kNewer.Named("failed to create DoThing request", "DoThing request failed");
  const ErrorStyle worded = kOlder.Worded("failed to create DoThing request", "DoThing request failed");
  // A package's value in the sentinel's place: before words, and alone before the cause.
  const ErrorStyle led = [] {
    // The transport words are empty, so the cause follows the lead directly: "API call failure:
    // unmarshaling output: ...". The build failure has words and puts them between the two.
    ErrorStyle s = kOlder.Worded("failed to create DoThing request", "");
    s.build_lead = s.transport_lead = Lead::Value(kPackage);
    return s;
  }();
  // One failure in words of its own, the other behind the sentinel.
  const ErrorStyle half_worded = [] {
    // Only the transport fields are changed, so a build failure still reads "do thing: failed to
    // create request: ..." and still matches the sentinel.
    ErrorStyle s = kOlder;
    s.transport_lead = Lead::Nothing();
    s.transport_words = "DoThing request failed";
    return s;
  }();
  // The older and newer styles often give the same text and differ in what can be matched. For an
  // invalid request both read "do thing: struct validation: ...", but only the newer one matches
  // kDoThing. For a named build failure, the newer one keeps the cause as an error and the older
  // one keeps just its text.
  const std::vector<Case> cases = {
      {"older invalid", kOlder, kInvalid, "do thing: struct validation: Name: cannot be blank", false, false},
      {"older invalid, new line", kOlder.WithDetailOnNewLine(), kInvalid,
       "do thing: struct validation:\nName: cannot be blank", false, false},
      {"newer invalid", kNewer, kInvalid, "do thing: struct validation: Name: cannot be blank", true, false},
      {"invalid in its own words", kNewer.WithInvalidWords("validation failed"), kInvalid,
       "do thing: validation failed: Name: cannot be blank", true, false},
      {"older build", kOlder, kBuild, "do thing: failed to create request: path must start with '/'", true, false},
      {"build, cause on new line", kOlder.WithCauseOnNewLine(), kBuild,
       "do thing: failed to create request:\npath must start with '/'", true, false},
      {"older transport", kOlder, kTransport, "do thing: request failed: unmarshaling output: ", true, false},
      {"transport, cause on new line", kOlder.WithCauseOnNewLine(), kTransport,
       "do thing: request failed:\nunmarshaling output: ", true, false},
      {"older status", kOlder, kStatus, "do thing: problem 404", false, true},
      {"newer status", kNewer, kStatus, "do thing: problem 404", true, true},
      {"status, API error as text", kOlder.WithAPIErrorAsText(), kStatus, "do thing: problem 404", true, false},
      {"bare status", [] {
         // A bare status leaves the sentinel out of both the text and the match, and passes the
         // client's record on.
         ErrorStyle s = kOlder;
         s.status_bare = true;
         return s;
       }(),
       kStatus, "problem 404", false, true},
      {"named invalid", newer_named, kInvalid, "struct validation: Name: cannot be blank", false, false},
      {"named build, cause kept", newer_named, kBuild, "failed to create DoThing request: path must start with '/'",
       false, false, true},
      {"named build, cause as text", older_named, kBuild,
       "failed to create DoThing request: path must start with '/'", false, false},
      {"named transport, cause kept", newer_named, kTransport, "DoThing request failed: unmarshaling output: ", false,
       false, true},
      {"named transport, cause as text", older_named, kTransport, "DoThing request failed: unmarshaling output: ",
       false, false},
      {"named status", older_named, kStatus, "problem 404", false, true},
      {"worded invalid keeps the sentinel", worded, kInvalid, "do thing: struct validation: Name: cannot be blank",
       false, false},
      {"worded build", worded, kBuild, "failed to create DoThing request: path must start with '/'", false, false},
      {"worded transport", worded, kTransport, "DoThing request failed: unmarshaling output: ", false, false},
      {"worded status keeps the sentinel", worded, kStatus, "do thing: problem 404", false, true},
      {"led build", led, kBuild, "API call failure: failed to create DoThing request: path must start with '/'",
       false, false, false, true},
      {"led transport without words", led, kTransport, "API call failure: unmarshaling output: ", false, false,
       false, true},
      {"half worded build keeps the sentinel", half_worded, kBuild,
       "do thing: failed to create request: path must start with '/'", true, false},
      {"half worded transport", half_worded, kTransport, "DoThing request failed: unmarshaling output: ", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Platform p;
    // The transport case is an accepted 200 whose body cannot be decoded. The request has
    // therefore been sent, and it counts as 1 in the last check of the loop.
    p.AnswerAll(c.failure == kStatus ? 404 : 200, c.failure == kTransport ? "not json" : "[]");
    Call call{c.failure == kInvalid ? Status(Error::New("Name: cannot be blank")) : Ok(),
              c.failure == kBuild ? "things" : "/things"};
    Result<std::vector<int64_t>> got =
        Call1(p, Op{.name = "DoThing", .sentinel = kDoThing, .method = "GET", .status = 200, .style = c.style},
              std::move(call));
    ASSERT_FALSE(got.ok());
    const Error& err = got.error();
    if (c.failure == kTransport) {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      EXPECT_EQ(err.Message().rfind(c.text, 0), 0u) << err.Message();
    } else {
      EXPECT_EQ(err.Message(), c.text);
    }
    EXPECT_EQ(Is(err, kDoThing), c.sentinel);
    EXPECT_EQ(As<Problem>(err) != nullptr, c.record);
    // The validation sentinel must match in the invalid cases, except where the style has words of
    // its own: with "validation failed" in its place there is nothing left to match. For the other
    // three failures it must not match.
    EXPECT_EQ(Is(err, kStructValidation), c.failure == kInvalid && c.style.invalid_words.empty());
    if (c.failure == kTransport) {
      EXPECT_EQ(Is(err, session::ErrUnmarshalingOutput), c.cause);
    }
    EXPECT_EQ(Is(err, kPackage), c.lead);
    if (c.failure == kBuild) {
      // Counts what the error wraps, so a cause that was turned into text cannot remain attached
      // unnoticed. "older build" wraps 1 (the sentinel), "named build, cause kept" wraps 1 (the
      // cause), and "named build, cause as text" wraps 0.
      EXPECT_EQ(err.Causes().size(), size_t{c.sentinel} + size_t{c.cause} + size_t{c.lead});
    }
    // Validation and building come before sending, so those two failures must leave the platform
    // untouched.
    EXPECT_EQ(p.fp.RequestCount(), c.failure == kInvalid || c.failure == kBuild ? 0u : 1u);
  }
}

// Under a context that counts what is asked, a request the client's own check refuses counts as
// such and is not sent; one sent counts with how it was answered.
TEST(FrameTest, WhatACallAsksIsCountedUnderAContextThatCounts) {
  struct Case {
    const char* name;
    bool invalid;
    int status;
    // `refused` is for requests the platform turned down and `invalids` for those stopped by the
    // client's own check. A 404 counts as both sent and refused, hence {1, 1, 0}.
    int sent, refused, invalids;
  };
  for (const Case& c : std::vector<Case>{{"invalid", true, 200, 0, 0, 1},
                                         {"answered", false, 200, 1, 0, 0},
                                         {"refused", false, 404, 1, 1, 0}}) {
    SCOPED_TRACE(c.name);
    Platform p;
    p.AnswerAll(c.status, "[]");
    TestClient client(p.session);
    // Shared with the context made by Counting, so the totals can be read here after the call. The
    // call's own result is discarded, since the counts are what is tested.
    auto counts = std::make_shared<RequestCounts>();
    Call call{c.invalid ? Status(Error::New("Name: cannot be blank")) : Ok(), "/things"};
    const Op op{.name = "DoThing", .sentinel = kDoThing, .method = "GET", .status = 200, .style = kOlder};
    (void)frame::Run<std::vector<int64_t>>(RequestCounts::Counting(Context::Background(), counts), client, op,
                                           std::move(call));
    EXPECT_EQ(counts->sent(), c.sent);
    EXPECT_EQ(counts->refused(), c.refused);
    EXPECT_EQ(counts->invalid(), c.invalids);
  }
}

// A client whose error record is the error body as its decoder reads it.
class EchoingClient final : public SessionClient {
 public:
  using SessionClient::SessionClient;
  // Turns the whole body into the error's message, so comparing the message shows exactly what a
  // decoder gets to see. If the body cannot be read, that failure is returned instead.
  Error DecodeError(const http::Response& answer) const override {
    Result<std::string> body = ReadErrorBody(answer);
    return body.ok() ? Error::New(*body) : body.error();
  }
  const Error& StructValidation() const override { return kStructValidation; }
};

// Whatever a client's decoder does with an error body, it reads the configured credentials in it
// redacted.
TEST(FrameTest, ErrorBodiesAreDecodedWithTheCredentialsRedacted) {
  Platform p;
  const auto& creds = p.fp.credentials();
  // Two credentials stand behind a `name=` and the third follows a plain word, so the masking
  // cannot depend on one form of text. The names and the punctuation around the values must
  // survive.
  const std::string body = "signature mismatch: client_token=" + creds.client_token +
                           ";access_token=" + creds.access_token + "; secret " + creds.client_secret + ".";
  p.AnswerAll(401, body, "text/plain");
  EchoingClient client(p.session);
  Status st = frame::Run<void>(Context::Background(), client, Op::Of("DoThing", kDoThing, Get(200, kOlder)),
                               Call{Ok(), "/things"});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(),
            "do thing: signature mismatch: client_token=[REDACTED];access_token=[REDACTED]; secret [REDACTED].");
}

// An error answer that echoes the request's secret members reads as the trace shows it: the
// members the client declares and those a secret word names are masked, the rest is kept, and a
// client that delegates its decoding masks its base's members.
TEST(FrameTest, ErrorBodiesAreDecodedWithSecretMembersMasked) {
  // Adds nothing to its base, so any masking seen through it comes from the client it wraps.
  class Delegated final : public Delegating {
   public:
    using Delegating::Delegating;
  };
  // Static, so the names outlive the clients even if those keep only a view of them.
  static constexpr std::string_view kDeclared[] = {"userName"};
  Platform p;
  const std::string token = p.fp.credentials().client_token;
  // Each value tests a different reason for masking: the token is a configured credential inside a
  // longer text, `password` is masked for its name, and `userName` is masked because it is
  // declared, both in an object and in a list. `endpoint` fits none of these and must be kept.
  p.AnswerAll(400, R"({"detail":"refused )" + token + R"(","connector":{"userName":"alice","password":"pw1",)" +
                       R"("endpoint":"https://logs.example"},"users":[{"userName":"bob"}]})");
  EchoingClient client(p.session, kDeclared);
  const Delegated delegated(client);
  const Op op = Op::Of("DoThing", kDoThing, Post(200, kOlder));
  // The wrapped client and its wrapper must produce the same text to the letter.
  for (const Client* c : std::vector<const Client*>{&client, &delegated}) {
    Status st = frame::Run<void>(Context::Background(), *c, op, Call{Ok(), "/things"});
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(),
              R"(do thing: {"detail":"refused [REDACTED]","connector":{"userName":"[REDACTED]",)"
              R"("password":"[REDACTED]","endpoint":"https://logs.example"},"users":[{"userName":"[REDACTED]"}]})");
  }
  // Without the declaration only the secret words are masked, as in a trace.
  EchoingClient plain(p.session);
  Status st = frame::Run<void>(Context::Background(), plain, op, Call{Ok(), "/things"});
  ASSERT_FALSE(st.ok());
  // "alice" is now readable, which shows that the declaration did the masking above, while the
  // password is still hidden without one.
  EXPECT_NE(st.error().Message().find(R"("userName":"alice")"), std::string::npos) << st.error().Message();
  EXPECT_EQ(st.error().Message().find("pw1"), std::string::npos) << st.error().Message();
}

}  // namespace
}  // namespace tivrak::apiclient::frame
