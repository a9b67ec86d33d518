/*
 * Runs the client against a fake platform and checks what it sends, what it decodes and how its
 * failures read. One table, Cases(), pairs each call with its expected request and canned answer;
 * the success, unexpected-status and undecodable-body tests all walk it. The remaining tests cover
 * refused requests, null against empty objects, and the error record's text, equality and
 * encoding. Error texts are compared literally, so a change of wording in the client shows up
 * here.
 */
#include "apiclient/kelvor/kelvor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::kelvor {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using tivrak::testing::fakeplatform::Reply;

// Matches the {1234, 5, "abc_123"} that the calls in Cases() pass; change both together.
const std::string kPolicy = "/appsec/v1/configs/1234/versions/5/security-policies/abc_123";
const std::string kConfig = "/appsec/v1/configs/1234/versions/5/advanced-settings/account-protection";
// Answers the create and the read by ID as well as the list.
const std::string kOperations =
    R"({"metadata":{"configId":1234,"configVersion":5,"securityPolicyId":"abc_123"},"operations":[)"
    R"({"operationId":"op/1","name":"login","traffic":{"standardAction":"alert"}},{"operationId":"op2"}]})";
const std::string kSettings = R"({"enabled":true,"userRiskResponseStrategy":"s1","pragma":{"headers":[]}})";
// Sent with blanks and "<"; goes out compact.
const json::Raw kPayload{R"({ "name" : "login",  "path": "/a<b" })"};
const std::string kSent = R"({"name":"login","path":"/a\u003cb"})";

using Case = apitest::Operation<AccountProtection>;

// A row gives the operation's name, the call, the HTTP method and path, the body sent, the one
// accepted status and the answer. The name is also the key into the words map of
// FailuresNameTheOperation, so a new row with a status other than 204 needs an entry there, or
// words.at throws.
std::vector<Case> Cases() {
  return {
      {"CreateProtectedOperations",
       [](AccountProtection& c) { return Encoded(c.CreateProtectedOperations(Bg(), {1234, 5, "abc_123", kPayload})); },
       "POST", kPolicy + "/transactional-endpoints/account-protection", "", kSent, 201, kOperations, "", nullptr},
      {"DeleteUserAllowListID", [](AccountProtection& c) { return Encoded(c.DeleteUserAllowListID(Bg(), {1234, 5})); },
       "DELETE", kConfig + "/user-allow-list-id", "", "", 204, "", "", nullptr},
      {"GetGeneralSettings",
       [](AccountProtection& c) { return Encoded(c.GetGeneralSettings(Bg(), {1234, 5, "abc_123"})); }, "GET",
       kPolicy + "/account-protection-settings", "", "", 200, kSettings, "", nullptr},
      {"GetProtectedOperationByID",
       [](AccountProtection& c) { return Encoded(c.GetProtectedOperationByID(Bg(), {1234, 5, "abc_123", "op/1"})); },
       "GET", kPolicy + "/transactional-endpoints/account-protection/op%2F1", "", "", 200, kOperations, "", nullptr},
      {"GetUserAllowListID", [](AccountProtection& c) { return Encoded(c.GetUserAllowListID(Bg(), {1234, 5})); },
       "GET", kConfig + "/user-allow-list-id", "", "", 200, R"({"userAllowListId":"12345_ALLOW"})", "", nullptr},
      {"GetUserRiskResponseStrategy",
       [](AccountProtection& c) { return Encoded(c.GetUserRiskResponseStrategy(Bg(), {1234, 5})); }, "GET",
       kConfig + "/user-risk-response-strategy", "", "", 200, R"({"traffic":{"cookieName":"risk"}})", "", nullptr},
      {"ListProtectedOperations",
       [](AccountProtection& c) { return Encoded(c.ListProtectedOperations(Bg(), {1234, 5, "abc_123"})); }, "GET",
       kPolicy + "/transactional-endpoints/account-protection", "", "", 200, kOperations, "", nullptr},
      {"RemoveProtectedOperation",
       [](AccountProtection& c) { return Encoded(c.RemoveProtectedOperation(Bg(), {1234, 5, "abc_123", "op2"})); },
       "DELETE", kPolicy + "/transactional-endpoints/account-protection/op2", "", "", 204, "", "", nullptr},
      {"UpdateProtectedOperation",
       [](AccountProtection& c) {
         // The braces fill the request from the base shape outwards: configuration, version,
         // policy, operation, payload. The blank in this policy ID has to reach the path as %20,
         // which is why the row spells its path out instead of using kPolicy.
         return Encoded(c.UpdateProtectedOperation(Bg(), {1234, 5, "abc 123", "op2", kPayload}));
       },
       "PUT", "/appsec/v1/configs/1234/versions/5/security-policies/abc%20123/transactional-endpoints/account-protection/op2",
       "", kSent, 200, R"({"operationId":"op2","name":"login"})", "", nullptr},
      {"UpsertGeneralSettings",
       [](AccountProtection& c) { return Encoded(c.UpsertGeneralSettings(Bg(), {1234, 5, "abc_123", kPayload})); },
       "PUT", kPolicy + "/account-protection-settings", "", kSent, 200, kSettings, "", nullptr},
      {"UpsertUserAllowListID",
       [](AccountProtection& c) { return Encoded(c.UpsertUserAllowListID(Bg(), {1234, 5, kPayload})); }, "PUT",
       kConfig + "/user-allow-list-id", "", kSent, 200, R"({"userAllowListId":"12345_ALLOW"})", "", nullptr},
      {"UpsertUserRiskResponseStrategy",
       [](AccountProtection& c) { return Encoded(c.UpsertUserRiskResponseStrategy(Bg(), {-1234, 5, kPayload})); },
       "PUT", "/appsec/v1/configs/-1234/versions/5/advanced-settings/account-protection/user-risk-response-strategy",
       "", kSent, 200, R"({"traffic":{"cookieName":"risk"}})", "", nullptr},
  };
}

TEST(KelvorTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// Each operation accepts its one status only (201 for the create, 204 for the deletes); any other
// answer is the API error record itself.
TEST(KelvorTest, AnyOtherStatusIsTheErrorRecordUnwrapped) {
  // The body's status of 500 leaves no trace in the expected text, which is built from title, type
  // and detail alone. Without sub-errors the detail ends at "d", with no bracketed list.
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation,
      R"({"type":"https://problems.example.net/nope","title":"Not here","detail":"d","status":500})",
      apitest::IsTheRecord<Error>("Title: Not here; Type: https://problems.example.net/nope; Detail: d"));
}

// Build and exchange failures carry each operation's own words and keep their cause.
TEST(KelvorTest, FailuresNameTheOperation) {
  // For each operation, the words for a failure while the request is made, then those for a failed
  // exchange. The first is empty where no payload is sent. The phrasing varies between operations
  // ("Request failed", "Request request failed"), so the entries are literal and cannot be derived
  // from the name.
  const std::map<std::string, std::pair<std::string, std::string>> words = {
      {"CreateProtectedOperations",
       {"failed to create CreateProtectedOperationsRequest", "CreateProtectedOperationsRequest failed"}},
      {"GetGeneralSettings", {"", "GetGeneralSettingsRequest failed"}},
      {"GetProtectedOperationByID", {"", "GetProtectedOperationByIDRequest request failed"}},
      {"GetUserAllowListID", {"", "GetUserAllowListID request failed"}},
      {"GetUserRiskResponseStrategy", {"", "GetUserRiskResponseStrategy request failed"}},
      {"ListProtectedOperations", {"", "ListProtectedOperationsRequest request failed"}},
      {"UpdateProtectedOperation",
       {"failed to create UpdateProtectedOperationRequest", "UpdateProtectedOperationRequest request failed"}},
      {"UpsertGeneralSettings", {"failed to create UpsertGeneralSettingsRequest", "UpsertGeneralSettingsRequest failed"}},
      {"UpsertUserAllowListID",
       {"failed to create UpsertUserAllowListIDRequest request", "UpsertUserAllowListIDRequest request failed"}},
      {"UpsertUserRiskResponseStrategy",
       {"failed to create UpsertUserRiskResponseStrategyRequest request", "UpsertUserRiskResponseStrategyRequest failed"}},
  };
  for (const Case& c : Cases()) {
    // The skip also keeps words.at below from throwing, as the deletes have no entry in the map.
    if (c.status == 204) continue;  // nothing to decode
    SCOPED_TRACE(c.name);
    Platform p;
    // The expected status gets past the status check, so the empty body fails in decoding and
    // brings out the exchange wording.
    p.AnswerAll(c.status, "");
    // The temporary client lives until the end of this full expression, so the reference given to
    // the call stays valid throughout it.
    Result<std::string> got = c.call(*Client(p.session));
    ASSERT_FALSE(got.ok()) << "an empty body is no object";
    // Searching backwards from position 0 can match only at the start, so a result of 0 means
    // "begins with". GetUserAllowListID must begin with "GetUserAllowListID request failed:
    // unmarshaling output: "; what follows is left open.
    EXPECT_EQ(got.error().Message().rfind(words.at(c.name).second + ": unmarshaling output: ", 0), 0u) << got.error();
    EXPECT_TRUE(Is(got.error(), session::ErrUnmarshalingOutput));
  }
  // A payload that is not JSON is refused while the request is made, before anything is sent.
  auto bad = [](AccountProtection& c) -> Status {
    // The IDs are nonzero and the payload is not blank, so validation passes and the failure comes
    // from encoding the body.
    return Drop(c.UpsertUserAllowListID(Bg(), {1, 2, json::Raw{"{not json"}}));
  };
  // A fresh platform, so the request count checked at the end covers this one call.
  Platform p;
  Status st = bad(*Client(p.session));
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message().rfind(words.at("UpsertUserAllowListID").first + ": failed to marshal request body: ", 0),
            0u)
      << st.error();
  EXPECT_TRUE(Is(st.error(), session::ErrMarshalingInput));
  EXPECT_EQ(p.fp.RequestCount(), 0u);
}

TEST(KelvorTest, InvalidRequestsFailBeforeSending) {
  // Each expected text names just the blank fields, sorted by name, joined with "; " and closed by
  // one period. Version 2 in the update row is filled in and so is not reported. Drop reduces a
  // result to its Status; the removal returns a Status already and needs no Drop.
  const std::vector<apitest::Invalid<AccountProtection>> cases = {
      {"no version", [](AccountProtection& c) { return Drop(c.GetUserAllowListID(Bg(), {0, 0})); },
       "struct validation: ConfigID: cannot be blank; Version: cannot be blank."},
      {"update without operation and payload",
       [](AccountProtection& c) { return Drop(c.UpdateProtectedOperation(Bg(), {1, 2, "p", "", {}})); },
       "struct validation: JsonPayload: cannot be blank; OperationID: cannot be blank."},
      {"every field of a create",
       [](AccountProtection& c) { return Drop(c.CreateProtectedOperations(Bg(), {})); },
       "struct validation: ConfigID: cannot be blank; JsonPayload: cannot be blank; SecurityPolicyID: cannot be "
       "blank; Version: cannot be blank."},
      {"removal", [](AccountProtection& c) { return c.RemoveProtectedOperation(Bg(), {1, 2, "", "op"}); },
       "struct validation: SecurityPolicyID: cannot be blank."},
      {"strategy payload",
       [](AccountProtection& c) { return Drop(c.UpsertUserRiskResponseStrategy(Bg(), {1, 2, {}})); },
       "struct validation: JsonPayload: cannot be blank."},
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation, {.only_cause = true});
}

TEST(KelvorTest, ObjectsTellNullFromEmpty) {
  // Pairs of the platform's answer and the decoded object encoded again. A null answer is a
  // success that stays null and does not turn into {}. In the last pair the members come back
  // sorted by key, a before b, with the array's order kept.
  for (const auto& [answer, encoded] : std::vector<std::pair<std::string, std::string>>{
           {"null", "null"}, {"{}", "{}"}, {R"({"b":1,"a":[true,1.5]})", R"({"a":[true,1.5],"b":1})"}}) {
    SCOPED_TRACE(answer);
    Platform p;
    p.AnswerAll(200, answer);
    Result<Object> got = Client(p.session)->GetGeneralSettings(Bg(), {1, 2, "p"});
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*json::Marshal(*got), encoded);
  }
}

TEST(KelvorTest, ErrorRecords) {
  Platform p;
  // The answer is an HTML page, so there is no JSON error record to read and the client has to
  // fill one in itself.
  p.fp.Expect("GET", "/appsec/v1/configs/1/versions/2/advanced-settings/account-protection/user-allow-list-id")
      .Reply(Reply(404, "<html><b>Not &amp; found</b></html>", {}, "text/html"));
  Result<Object> got = Client(p.session)->GetUserAllowListID(Bg(), {1, 2});
  ASSERT_FALSE(got.ok());
  const Error* rec = got.error().Record<Error>();
  // Asserted, not expected, because the checks below dereference the pointer.
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->StatusCode, 404);
  EXPECT_EQ(rec->Type, "");
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body. Vastrel API failed. Check details for more information.");
  // The page becomes the detail with its tags kept and its entity decoded: &amp; turns into &.
  EXPECT_EQ(rec->Detail, "<html><b>Not & found</b></html>");

  Error nested;
  ASSERT_TRUE(json::Unmarshal(R"({"title":"Bad","type":"t","detail":"x","status":400,"errors":[)"
                              R"({"detail":"a","title":"ignored","errors":[{"detail":"deeper"}]},{"detail":"b"}]})",
                              nested)
                  .ok());
  // Only the details of the first level of sub-errors are listed, in order: a, then b. The
  // "ignored" title and the "deeper" detail are dropped, and the blank before the closing bracket
  // is part of the text.
  EXPECT_EQ(nested.Message(), "Title: Bad; Type: t; Detail: x: [a, b ]");

  Error a;
  a.StatusCode = 409;
  a.Title = "Conflict";
  Error b = a;
  Error c = a;
  // Only the status differs now. The text, built from title, type and detail, is the same for all
  // three records, so the status alone has to tell c apart from a.
  c.StatusCode = 410;
  apitest::ExpectMatchesItsEqualsOnly(a, b, {c});
  // Empty type and detail are still written as empty strings, and StatusCode goes out as "status".
  EXPECT_EQ(*json::Marshal(a), R"({"type":"","title":"Conflict","detail":"","status":409})")
      << "no sub-errors, no member";
}

}  // namespace
}  // namespace tivrak::apiclient::kelvor
