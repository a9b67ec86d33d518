// The wire-table checks fail where a client is wrong: a path, a lost answer member, a status it
// should have refused, a missing debug line; so do the checks of refused requests and error records.
#include "testing/apitest/apitest.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"

namespace tivrak::testing::apitest {
namespace {

namespace frame = apiclient::frame;

// The same words stand in kChecks.prefix, followed by a colon and a space; change both together,
// or the refused-request checks compare against the wrong text.
const Error kStructValidation = Error::New("struct validation");
const Error kGetThing = Error::New("get thing");

struct Thing {
  std::string name;
  TIVRAK_JSON_RECORD(Thing);
};
// Only `name` is described, so an answer's other members are lost when it is decoded and encoded
// again.
TIVRAK_JSON_DESCRIBE(Thing, .Field("name", &Thing::name))

// A client whose one operation is as right or as wrong as its settings.
struct Client final : frame::SessionClient {
  using SessionClient::SessionClient;
  // The defaults make a client that agrees with the row in RowsFor; each of the setters below
  // spoils at most one of them.
  std::string path = "/things/1";
  int also = 0;
  bool quiet = false;
  Error DecodeError(const apiclient::http::Response& a) const override { return Errorf("status {}", a.status_code); }
  const Error& StructValidation() const override { return kStructValidation; }
  Result<Thing> GetThing() const {
    const frame::Op op{.name = "GetThing", .sentinel = kGetThing, .method = "GET", .status = 200, .also_status = also,
                       .quiet = quiet};
    return frame::Run<Thing>(Context::Background(), *this, op, frame::Call(Ok(), path));
  }
};

// The row expects /things/1 and status 200 whatever `set` does to the client, so a changed setting
// shows up as a disagreement with the table. With `decoded` empty, `answer` is also what the
// result is compared with.
std::vector<Row> RowsFor(void (*set)(Client&), std::string answer = R"({"name":"a"})") {
  std::vector<Operation<Client>> ops = {{"GetThing", [](Client& c) { return Encoded(c.GetThing()); }, "GET",
                                         "/things/1", "", "", 200, std::move(answer), "", &kGetThing}};
  return Rows(ops, [set](const SessionPtr& s) {
    // Made afresh for each call, since the row receives its session only then. Rows dereferences
    // the returned pointer within one expression, which keeps the client alive until its call has
    // returned.
    auto c = std::make_unique<Client>(s);
    set(*c);
    return c;
  });
}

void Right(Client&) {}
void WrongPath(Client& c) { c.path = "/things/2"; }
void AcceptsAny2xx(Client& c) { c.also = 201; }
void Quiet(Client& c) { c.quiet = true; }
void NoCheck(const Row&, const Refusal&, const Error&) {}

TEST(ApiTestTest, ARightClientPasses) {
  ExpectEachOperation(RowsFor(Right));
  ExpectEachUnexpectedStatus(RowsFor(Right), kStructValidation, "{}", NoCheck);
}

// EXPECT_NONFATAL_FAILURE demands exactly one failure holding the given text, so each mistake must
// trip a single check.
TEST(ApiTestTest, EachMistakeFails) {
  EXPECT_NONFATAL_FAILURE(ExpectEachOperation(RowsFor(WrongPath)), "/things/2");
  // The answer {"name":"a","size":3} comes back from Thing as {"name":"a"}, so `size` is the lost
  // member.
  EXPECT_NONFATAL_FAILURE(ExpectEachOperation(RowsFor(Right, R"({"name":"a","size":3})")), "$.size is missing");
  EXPECT_NONFATAL_FAILURE(ExpectEachOperation(RowsFor(Quiet)), "the debug line names the operation");
  // The client is right and logs its line; listing the operation as quiet turns that line into the
  // mistake.
  EXPECT_NONFATAL_FAILURE(ExpectEachOperation(RowsFor(Right), {"GetThing"}), "writes no debug line");
  // EXPECT_FATAL_FAILURE runs its statement in a static function, so the statement can use globals
  // and free functions but no locals of the test.
  EXPECT_FATAL_FAILURE(ExpectEachUnexpectedStatus(RowsFor(AcceptsAny2xx), kStructValidation, "{}", NoCheck),
                       "answered 201");
}

// Refused requests: right, sent anyway, in other words, with a further cause.
const InvalidChecks kChecks{.prefix = "struct validation: ", .only_cause = true};
std::vector<InvalidRow> InvalidFor(Status (*call)(const SessionPtr&)) {
  return {{"PutThing", call, "Name: cannot be blank"}};
}
// Formatting the error value itself, not its text, keeps it as a cause that Is can find.
Status Refuses(const SessionPtr&) { return Errorf("{}: Name: cannot be blank", kStructValidation); }
Status SendsAnyway(const SessionPtr& s) {
  (void)Client(s).GetThing();
  // The refusal itself is in order, so the request already sent is the only thing wrong.
  return Refuses(s);
}
Status OtherWords(const SessionPtr&) { return Errorf("{}: Name: is required", kStructValidation); }
Status TwoCauses(const SessionPtr&) {
  // The text equals that of Refuses; only the second error value, a further cause, sets it apart.
  return Errorf("{}: {}", kStructValidation, Error::New("Name: cannot be blank"));
}

TEST(ApiTestTest, RefusedRequestChecks) {
  ExpectEachInvalid(InvalidFor(Refuses), kStructValidation, kChecks);
  EXPECT_NONFATAL_FAILURE(ExpectEachInvalid(InvalidFor(SendsAnyway), kStructValidation, kChecks),
                          "is not sent");
  EXPECT_NONFATAL_FAILURE(ExpectEachInvalid(InvalidFor(OtherWords), kStructValidation, kChecks),
                          "is required");
  EXPECT_NONFATAL_FAILURE(ExpectEachInvalid(InvalidFor(Refuses), kGetThing, kChecks),
                          "Is(st.error(), struct_validation)");
  EXPECT_NONFATAL_FAILURE(ExpectEachInvalid(InvalidFor(TwoCauses), kStructValidation, kChecks),
                          "only the struct-validation value is a cause");
}

// An error record with a status, which matches records of its status (or, loosely, any of its type).
struct Problem final : ErrorRecord {
  int64_t StatusCode = 0;
  std::string Title;
  bool loose = false;
  std::string Message() const override { return "problem " + Title; }
  // A target that holds no Problem never matches. `loose` counts on this side only, so a loose
  // record can match a strict one that does not match it back.
  bool Is(const Error& target) const override {
    const Problem* o = As<Problem>(target);
    return o != nullptr && (loose || (o->StatusCode == StatusCode && o->Message() == Message()));
  }
};
Problem Of(int64_t status, std::string title, bool loose = false) {
  Problem p;
  p.StatusCode = status;
  p.Title = std::move(title);
  p.loose = loose;
  return p;
}
void StrictRecord() { ExpectMatchesItsEqualsOnly(Of(404, "a"), Of(404, "a"), {Of(410, "a"), Of(404, "b")}); }
// The loose 404 record also matches the 410 one, which should differ; a single entry in the list
// keeps this to one failure.
void LooseRecord() { ExpectMatchesItsEqualsOnly(Of(404, "a", true), Of(404, "a"), {Of(410, "a")}); }
void Record(const Error& err) {
  IsTheRecord<Problem>("problem a")(RowsFor(Right).front(), Refusal{404, true}, err);
}

TEST(ApiTestTest, ErrorRecordChecks) {
  StrictRecord();
  Record(Error::FromRecord(Of(404, "a")));
  EXPECT_NONFATAL_FAILURE(LooseRecord(), "problem a");
  // Record<Rec>() does not look through the wrapping, so the null check ends the helper before it
  // reads the status.
  EXPECT_FATAL_FAILURE(Record(Errorf("wrapped: {}", Error::FromRecord(Of(404, "a")))),
                       "not the record itself");
  // The text is right and the status wrong; in the next line it is the reverse, so each trips one
  // check.
  EXPECT_NONFATAL_FAILURE(Record(Error::FromRecord(Of(500, "a"))), "the HTTP status replaces the body's");
  EXPECT_NONFATAL_FAILURE(Record(Error::FromRecord(Of(404, "b"))), "problem b");
}

}  // namespace
}  // namespace tivrak::testing::apitest
