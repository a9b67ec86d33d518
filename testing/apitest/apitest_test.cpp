// The wire-table checks fail where a client is wrong: a path, a lost answer member, a status it
// should have refused, a missing debug line.
#include "testing/apitest/apitest.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"

namespace tivrak::testing::apitest {
namespace {

namespace frame = apiclient::frame;

const Error kStructValidation = Error::New("struct validation");
const Error kGetThing = Error::New("get thing");

struct Thing {
  std::string name;
  TIVRAK_JSON_RECORD(Thing);
};
TIVRAK_JSON_DESCRIBE(Thing, .Field("name", &Thing::name))

// A client whose one operation is as right or as wrong as its settings.
struct Client final : frame::SessionClient {
  using SessionClient::SessionClient;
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

std::vector<Row> RowsFor(void (*set)(Client&), std::string answer = R"({"name":"a"})") {
  std::vector<Operation<Client>> ops = {{"GetThing", [](Client& c) { return Encoded(c.GetThing()); }, "GET",
                                         "/things/1", "", "", 200, std::move(answer), "", &kGetThing}};
  return Rows(ops, [set](const SessionPtr& s) {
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

TEST(ApiTestTest, EachMistakeFails) {
  EXPECT_NONFATAL_FAILURE(ExpectEachOperation(RowsFor(WrongPath)), "/things/2");
  EXPECT_NONFATAL_FAILURE(ExpectEachOperation(RowsFor(Right, R"({"name":"a","size":3})")), "$.size is missing");
  EXPECT_NONFATAL_FAILURE(ExpectEachOperation(RowsFor(Quiet)), "the debug line names the operation");
  EXPECT_NONFATAL_FAILURE(ExpectEachOperation(RowsFor(Right), {"GetThing"}), "writes no debug line");
  EXPECT_FATAL_FAILURE(ExpectEachUnexpectedStatus(RowsFor(AcceptsAny2xx), kStructValidation, "{}", NoCheck),
                       "answered 201");
}

}  // namespace
}  // namespace tivrak::testing::apitest
