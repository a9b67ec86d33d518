/*
 * Drives the client against a fake platform that records requests and plays back canned replies.
 * The table from Cases holds one valid call per operation with the request it must produce, and it
 * is run three times: with a good answer, with a 404 and with a success status whose body is not
 * JSON. The remaining tests cover decoded fields, wrong statuses and validation. Loops over a
 * table build a new Platform for each row, so handlers, the last request and the request count
 * never carry over.
 */
#include "apiclient/dorvu/dorvu.h"

#include <gtest/gtest.h>

#include <functional>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::dorvu {
namespace {

using tivrak::testing::apitest::Platform;
using tivrak::testing::fakeplatform::RecordedRequest;
using tivrak::testing::fakeplatform::Reply;

// Discards the typed value and keeps only success or the error, so operations with different
// result types fit the one function signature used in the tables.
template <typename T>
Status Drop(const Result<T>& r) {
  return r.ok() ? Ok() : Status(r.error());
}

// Serves as the answer to every operation that returns a change, and as the list element too. It
// has no "slotNumber", which lets a test check that a missing optional key stays absent.
constexpr const char* kChange =
    R"({"action":"EDIT","changeId":42,"status":"PENDING","submitDate":"2024-05-06T07:08:09Z",)"
    R"("edgeHostnames":[{"edgeHostnameId":7,"recordName":"www","dnsZone":"edge.tivrak.net","ttl":300,)"
    R"("chinaCdn":{"isChinaCdn":false},"useCases":[{"type":"GLOBAL","option":"BACKGROUND","useCase":"Download_Mode"}]}]})";

struct Case {
  std::string name;
  // Points at the constant from the header, which outlives the table.
  const tivrak::Error* sentinel;
  std::function<Status(DORVU&)> call;
  // Path and query are the escaped forms, as they are compared with the raw request.
  std::string method, path, query, body, content_type;
  // The status the operation counts as success. The undecodable-answer test sends it too, so that
  // only the body is at fault there.
  int status;
  std::string answer;
};

// The lambdas capture the context by value because they run after this function has returned.
std::vector<Case> Cases() {
  const Context bg = Context::Background();
  return {
      {"DeleteEdgeHostname", &ErrDeleteEdgeHostname,
       [=](DORVU& c) {
         // The names are chosen to need escaping: the space, the slash and the comma between the
         // two addresses must arrive as "%20", "%2F" and "%2C". The expected query has "comments"
         // first although the client adds it last.
         return Drop(c.DeleteEdgeHostname(bg, {"edge suite.net", "www/a", {"a@example.com", "b@example.com"}, "bye"}));
       },
       "DELETE", "/dorvu/v1/dns-zones/edge%20suite.net/edge-hostnames/www%2Fa",
       "comments=bye&statusUpdateEmail=a%40example.com%2Cb%40example.com", "", "application/json", 202, kChange},
      {"GetCertificate", &ErrGetCertificate,
       [=](DORVU& c) { return Drop(c.GetCertificate(bg, {"secure.tivrak.net", "www"})); }, "GET",
       "/dorvu/v1/dns-zones/secure.tivrak.net/edge-hostnames/www/certificate", "", "", "application/json", 200,
       R"({"certificateId":"c-1","slotNumber":12,"availableDomains":["a.example.com"]})"},
      {"GetChangeRequest", &ErrGetChangeRequest,
       [=](DORVU& c) { return Drop(c.GetChangeRequest(bg, {42, false})); }, "GET", "/dorvu/v1/change-requests/42",
       "includeDeliveryPolicy=false", "", "application/json", 200, kChange},
      {"GetEdgeHostname", &ErrGetEdgeHostname,
       [=](DORVU& c) { return Drop(c.GetEdgeHostname(bg, {7, true})); }, "GET", "/dorvu/v1/edge-hostnames/7",
       "includeDeliveryPolicy=true", "", "application/json", 200, R"({"edgeHostnameId":7,"ttl":300})"},
      {"ListChangeRequests", &ErrListChangeRequests,
       [=](DORVU& c) { return Drop(c.ListChangeRequests(bg, {kChangeRequestPending, std::nullopt})); }, "GET",
       "/dorvu/v1/change-requests", "status=PENDING", "", "application/json", 200,
       std::string(R"({"changeRequests":[)") + kChange + "]}"},
      {"ListChangeRequestsPerEdgeHostname", &ErrListChangeRequestsPerEdgeHostname,
       [=](DORVU& c) { return Drop(c.ListChangeRequestsPerEdgeHostname(bg, {"secure.tivrak.net", "www", std::nullopt})); },
       "GET", "/dorvu/v1/dns-zones/secure.tivrak.net/edge-hostnames/www/change-requests", "", "", "application/json", 200,
       R"({"changeRequests":[]})"},
      {"UpdateEdgeHostname", &ErrUpdateEdgeHostname,
       [=](DORVU& c) {
         // The empty recipient list and empty comment must leave the query empty, whereas the
         // empty value of the remove item must still be written into the patch.
         return Drop(c.UpdateEdgeHostname(
             bg, {"secure.tivrak.net", "www", {}, "", {{"replace", "/ttl", "600"}, {"remove", "/httpsServiceBinding", ""}}}));
       },
       "PATCH", "/dorvu/v1/dns-zones/secure.tivrak.net/edge-hostnames/www", "",
       R"([{"op":"replace","path":"/ttl","value":"600"},{"op":"remove","path":"/httpsServiceBinding","value":""}])",
       "application/json-patch+json", 202, kChange},
  };
}

TEST(DorvuTest, EachOperationSendsItsRequest) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Platform p;
    // Answers whatever arrives, so a wrong verb or path shows up in the comparisons below rather
    // than as a missing reply.
    p.fp.Handle("", ".*", [&](const RecordedRequest&) { return Reply(c.status, c.answer); });
    // The temporary client lives until the end of this statement, so it is still there while the
    // call runs.
    Status st = c.call(*Client(p.session));
    ASSERT_TRUE(st.ok()) << st.error();
    RecordedRequest r = p.fp.LastRequest();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.raw_path, c.path);
    EXPECT_EQ(r.raw_query, c.query);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.Header("Content-Type"), c.content_type);
    EXPECT_TRUE(r.signature_ok) << r.signature_problem;
  }
}

// Sends an update without items, which must pass validation and go out as "[]", then reads the
// fields of the returned change.
TEST(DorvuTest, AnswersAreDecoded) {
  Platform p;
  p.fp.Expect("PATCH", "/dorvu/v1/dns-zones/secure.tivrak.net/edge-hostnames/www").Reply(202, kChange);
  auto r = Client(p.session)->UpdateEdgeHostname(Context::Background(), {"secure.tivrak.net", "www", {}, "", {}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(p.fp.LastRequest().body, "[]");
  EXPECT_EQ(r->ChangeID, 42);
  EXPECT_EQ(FormatRFC3339(r->SubmitDate), "2024-05-06T07:08:09Z");
  ASSERT_EQ(r->EdgeHostnames.size(), 1u);
  EXPECT_EQ(r->EdgeHostnames[0].TTL, 300);
  // The key is missing from the answer, so the optional must be empty rather than zero.
  EXPECT_FALSE(r->EdgeHostnames[0].SlotNumber.has_value());
  ASSERT_EQ(r->EdgeHostnames[0].UseCases.size(), 1u);
  EXPECT_EQ(r->EdgeHostnames[0].UseCases[0].UseCaseName, "Download_Mode");
}

TEST(DorvuTest, NotFoundMatchesThroughTheRecordsStatus) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Platform p;
    // The body is deliberately not JSON, so the 404 can only come from the HTTP status and not
    // from a field of the record.
    p.fp.Handle("", ".*", [](const RecordedRequest&) { return Reply(404, "not json", {}, "text/plain"); });
    Status st = c.call(*Client(p.session));
    ASSERT_FALSE(st.ok());
    EXPECT_TRUE(Is(st.error(), *c.sentinel));
    EXPECT_TRUE(Is(st.error(), ErrNotFound));
    const Error* rec = As<Error>(st.error());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->Status, 404);
    EXPECT_EQ(rec->Title, "Failed to unmarshal error body. DORVU API failed. Check details for more information.");
    // The certificate operation puts "not found" between its sentinel and the record; the others
    // go straight from sentinel to record.
    std::string head = c.sentinel->Message() + (c.name == "GetCertificate" ? ": not found: " : ": ");
    EXPECT_EQ(st.error().Message(), head + rec->Message());
  }
}

TEST(DorvuTest, WrongSuccessStatusAndGoneAreNotNotFound) {
  Platform p;
  p.fp.Expect("DELETE", "/dorvu/v1/dns-zones/z/edge-hostnames/r").Reply(200, kChange);
  p.fp.Expect("GET", "/dorvu/v1/edge-hostnames/9").Reply(410, R"({"title":"Gone"})");
  auto client = Client(p.session);
  auto del = client->DeleteEdgeHostname(Context::Background(), {"z", "r", {}, ""});
  ASSERT_FALSE(del.ok());
  ASSERT_NE(As<Error>(del.error()), nullptr);
  // The delete expects 202, so a 200 is reported as an API error that carries the status received,
  // even though the body is a valid change.
  EXPECT_EQ(As<Error>(del.error())->Status, 200);
  auto get = client->GetEdgeHostname(Context::Background(), {9, std::nullopt});
  ASSERT_FALSE(get.ok());
  EXPECT_FALSE(Is(get.error(), ErrNotFound));
  // Pins which keys the error text keeps: "type" and "detail" appear even when empty, while the
  // empty optional ones such as "instance" are left out.
  EXPECT_EQ(As<Error>(get.error())->Message(),
            "API error: \n{\n\t\"type\": \"\",\n\t\"title\": \"Gone\",\n\t\"detail\": \"\",\n\t\"status\": 410\n}");
}

// A success status whose body does not decode fails in the exchange: the operation's value and
// the session's error both stay matchable, and the two lists word it their own way.
TEST(DorvuTest, UndecodableAnswersAreTransportFailures) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Platform p;
    p.fp.Handle("", ".*", [&](const RecordedRequest&) { return Reply(c.status, "not json"); });
    Status st = c.call(*Client(p.session));
    ASSERT_FALSE(st.ok());
    // Finding the name at position 0 is a prefix test, so it is true for both list operations.
    const bool list = c.name.rfind("ListChangeRequests", 0) == 0;
    const std::string head = c.sentinel->Message() + (list ? ": request execution failed: " : ": request failed: ");
    EXPECT_EQ(st.error().Message().rfind(head, 0), 0u) << st.error();
    EXPECT_TRUE(Is(st.error(), *c.sentinel));
    EXPECT_TRUE(Is(st.error(), session::ErrUnmarshalingOutput));
    // The status was the expected one, so no API error record was ever built.
    EXPECT_EQ(As<Error>(st.error()), nullptr);
  }
}

TEST(DorvuTest, InvalidRequestsFailBeforeSending) {
  const Context bg = Context::Background();
  // Wraps a patch in an otherwise valid update, so any failure must come from the items. The
  // returned lambda holds its own copies of the body and the context.
  auto update = [&](std::vector<UpdateEdgeHostnameRequestBody> body) {
    return [=](DORVU& c) { return Drop(c.UpdateEdgeHostname(bg, {"z", "r", {}, "", body})); };
  };
  // The sentinel defaults to the update operation, so rows built by the helper above can leave it
  // out.
  struct V {
    std::string name;
    std::function<Status(DORVU&)> call;
    std::string text;
    const tivrak::Error* sentinel = &ErrUpdateEdgeHostname;
  };
  // The texts are compared in full, including the order of the entries: Op is listed before Path
  // although the client sets Path first. The row with two bad items shows that checking does not
  // stop at the first one.
  const std::vector<V> cases = {
      {"id zero", [=](DORVU& c) { return Drop(c.GetEdgeHostname(bg, {})); },
       "get edge hostname: struct validation: EdgeHostnameID: cannot be blank", &ErrGetEdgeHostname},
      {"zone and record", [=](DORVU& c) { return Drop(c.GetCertificate(bg, {})); },
       "get edge hostname certificate: struct validation: DNSZone: cannot be blank\nRecordName: cannot be blank",
       &ErrGetCertificate},
      {"status case", [=](DORVU& c) { return Drop(c.ListChangeRequests(bg, {"pending", std::nullopt})); },
       "list change requests: struct validation: Status: must be a valid value", &ErrListChangeRequests},
      {"ttl needs replace", update({{"add", "/ttl", "1"}}),
       "update edge hostname: struct validation: Body[0]: {\n\tOp: value 'add' is invalid. Must use 'replace' for "
       "'/ttl' Path\n}"},
      {"ttl needs a value", update({{"replace", "/ttl", ""}}),
       "update edge hostname: struct validation: Body[0]: {\n\tValue: cannot be blank\n}"},
      {"binding values", update({{"add", "/httpsServiceBinding", "h2"}, {"", "/other", ""}}),
       "update edge hostname: struct validation: Body[0]: {\n\tValue: value 'h2' is invalid. Must be one of: 'H2', "
       "'H3' or 'H2_AND_H3'\n}\nBody[1]: {\n\tOp: cannot be blank\n\tPath: value '/other' is invalid. Must be one of: "
       "'/ttl', '/ipVersionBehavior' or '/httpsServiceBinding'\n}"},
      {"binding op", update({{"drop", "/httpsServiceBinding", ""}}),
       "update edge hostname: struct validation: Body[0]: {\n\tOp: value 'drop' is invalid. Must use 'replace', "
       "'add' or 'remove' for '/httpsServiceBinding' Path\n}"},
  };
  for (const V& v : cases) {
    SCOPED_TRACE(v.name);
    Platform p;
    Status st = v.call(*Client(p.session));
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), v.text);
    EXPECT_TRUE(Is(st.error(), ErrStructValidation));
    EXPECT_TRUE(Is(st.error(), *v.sentinel)) << "every part of the failure stays matchable";
    // Proves that the failure was found on the client side, before any exchange.
    EXPECT_EQ(p.fp.RequestCount(), 0u);
  }
}

// Marks the limits of the patch rules: a TTL that is no number and a remove without a value are
// both accepted. The "{}" reply is enough for an answer to decode.
TEST(DorvuTest, PatchItemsThatPass) {
  Platform p;
  p.fp.Handle("", ".*", [](const RecordedRequest&) { return Reply(202, "{}"); });
  auto client = Client(p.session);
  for (auto item : std::vector<UpdateEdgeHostnameRequestBody>{
           {"replace", "/ttl", "not-a-number"}, {"remove", "/httpsServiceBinding", ""}, {"add", "/httpsServiceBinding", "H3"}}) {
    auto r = client->UpdateEdgeHostname(Context::Background(), {"z", "r", {}, "", {item}});
    EXPECT_TRUE(r.ok()) << item.Path << ": " << r.error();
  }
}

}  // namespace
}  // namespace tivrak::apiclient::dorvu
