// The error record and the operations that depart from the common steps.
#include <gtest/gtest.h>

#include "apiclient/iam/iam.h"
#include "apiclient/iam/test_records.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::iam {
namespace {

using tivrak::testing::apitest::Platform;
using tivrak::testing::fakeplatform::RecordedRequest;
using tivrak::testing::fakeplatform::Reply;

Context Ctx() { return Context::Background(); }

// Digs the API record out of a failed status. When the status is ok or its error holds no such
// record, the result is the shared empty record, whose StatusCode is 0, so a test expecting 404 or
// 502 fails on the comparison instead of crashing on a null pointer. Otherwise the reference
// points into the error that `st` holds, which is why the tests keep the Status in a named
// variable while they use the record.
const Error& RecordOf(const Status& st) {
  static const Error none;
  if (st.ok()) return none;
  const Error* rec = As<Error>(st.error());
  return rec ? *rec : none;
}

// With nothing in the body, the three text members still appear in the message as empty strings,
// because they are described without the omit-empty option; the other empty members are dropped.
// The 404 comes from the HTTP answer, since the body names no status.
TEST(ErrorRecordTest, EmptyBodyStillCarriesTheStatus) {
  Platform p;
  p.AnswerAll(404, "{}");
  Status st = Client(p.session)->RemoveGroup(Ctx(), {11});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(RecordOf(st).Message(),
            "API error: \n{\n\t\"type\": \"\",\n\t\"title\": \"\",\n\t\"detail\": \"\",\n\t\"statusCode\": 404\n}");
  // The operation's name is put before the record's text, yet the next check shows that this
  // prefix does not make the error match the operation's own value.
  EXPECT_EQ(st.error().Message(), "remove group: " + RecordOf(st).Message());
  EXPECT_FALSE(Is(st.error(), ErrRemoveGroup));
}

// The body claims statusCode 418 while the answer is a 404, so the record must end with 404 in
// StatusCode. HTTPStatus is a separate member that keeps what the body gave.
TEST(ErrorRecordTest, HTTPStatusWinsOverTheBodyAndOtherMembersAreKept) {
  Platform p;
  p.AnswerAll(404,
            R"({"type":"t","title":"Not found","detail":"d","instance":"i","statusCode":418,"httpStatus":404,)"
            R"("errors":[{"x":1}],"behaviorName":"b","errorLocation":"l"})");
  Status st = Client(p.session)->DeleteRole(Ctx(), {12});
  const Error& rec = RecordOf(st);
  EXPECT_EQ(rec.StatusCode, 404);
  EXPECT_EQ(rec.HTTPStatus, 404);
  // The raw member keeps the exact text it arrived with; only the message below lays it out again
  // with tabs. "warnings" was not in the body, so it does not appear there.
  EXPECT_EQ(rec.Errors.text, R"([{"x":1}])");
  EXPECT_EQ(rec.Message(),
            "API error: \n{\n\t\"type\": \"t\",\n\t\"title\": \"Not found\",\n\t\"detail\": \"d\",\n\t\"instance\": "
            "\"i\",\n\t\"behaviorName\": \"b\",\n\t\"errorLocation\": \"l\",\n\t\"statusCode\": 404,\n\t\"errors\": "
            "[\n\t\t{\n\t\t\t\"x\": 1\n\t\t}\n\t],\n\t\"httpStatus\": 404\n}");
}

// A gateway may answer with an HTML page, which cannot be decoded as a record. The caller then
// still gets a record: the real status, a fixed title, and the page as Detail with its entities
// resolved, so `&amp;` reads as `&`.
TEST(ErrorRecordTest, APageInsteadOfJSONIsKeptUnescapedAndLogged) {
  Platform p;
  p.AnswerAll(502, "<html><body>Tom &amp; Jerry</body></html>", "text/html");
  Status st = Client(p.session)->DisableIPAllowlist(Ctx());
  const Error& rec = RecordOf(st);
  EXPECT_EQ(rec.StatusCode, 502);
  EXPECT_EQ(rec.Title, "Failed to unmarshal error body. IAM API failed. Check details for more information.");
  EXPECT_EQ(rec.Detail, "<html><body>Tom & Jerry</body></html>");
  EXPECT_NE(p.lines.All().find("could not unmarshal API error"), std::string::npos);
}

TEST(ErrorRecordTest, MatchesTheSameStatusAndTextOnly) {
  Platform p;
  int status = 403;
  // The handler captures `status` by reference, so assigning to the variable later changes the
  // answers that follow without a new handler. The body stays the same, which leaves the status as
  // the only difference between the records.
  p.fp.Handle("", ".*", [&](const RecordedRequest&) { return Reply(status, R"({"title":"Forbidden"})"); });
  auto c = Client(p.session);
  Status a = c->DisableIPAllowlist(Ctx());
  Status b = c->EnableIPAllowlist(Ctx());
  status = 401;
  Status other = c->EnableIPAllowlist(Ctx());
  ASSERT_FALSE(a.ok());
  ASSERT_FALSE(b.ok());
  ASSERT_FALSE(other.ok());
  EXPECT_TRUE(Is(a.error(), b.error())) << "two records from equal answers match";
  // Matching compares content, not identity: an error built afresh from a copy of the first record
  // matches as well.
  EXPECT_TRUE(Is(b.error(), tivrak::Error::FromRecord(RecordOf(a))));
  EXPECT_FALSE(Is(a.error(), other.error())) << "same body, another status";
  EXPECT_FALSE(Is(a.error(), ErrStructValidation));
  // Equal text is not enough; the target must itself be an API record or a status target.
  EXPECT_FALSE(Is(a.error(), tivrak::Error::New(RecordOf(a).Message()))) << "a plain error with the same text";
  // The status target is found through the wrapping that Errorf adds, so callers can test for a
  // status after adding their own context.
  EXPECT_TRUE(Is(Errorf("read: {}", a.error()), StatusError(403))) << "any text, the same status";
  EXPECT_FALSE(Is(a.error(), StatusError(404)));
  EXPECT_FALSE(Is(tivrak::Error::New("transport"), StatusError(403)));
}

// A 2xx body that does not decode is a transport failure, behind the operation's value.
TEST(FailureTextTest, UndecodableSuccessBody) {
  Platform p;
  // The status is accepted but groupId holds a string where a number is expected, so decoding
  // fails after the status check. That is why no API record can be found in the error, while
  // ErrGetGroup can.
  p.AnswerAll(200, R"({"groupId":"eleven"})");
  auto c = Client(p.session);
  Result<Group> g = c->GetGroup(Ctx(), {11, false});
  ASSERT_FALSE(g.ok());
  EXPECT_TRUE(Is(g.error(), ErrGetGroup));
  // `rfind(text, 0) == 0` tests for a prefix. The decoder's own wording after it is left open, so
  // only the part that the client composes is pinned.
  EXPECT_EQ(g.error().Message().rfind("get group: request failed: unmarshaling output: ", 0), 0u) << g.error();
  EXPECT_EQ(As<Error>(g.error()), nullptr);

  p.fp.Reset();
  // An object where a list is expected is an error too, not an empty list. The cause follows
  // "request failed:" on a new line here and on the same line for GetGroup above: the two
  // operations use different error styles, and both layouts must stay.
  p.AnswerAll(200, "{}");
  Result<std::vector<UserListItem>> users = c->ListUsers(Ctx(), {});
  ASSERT_FALSE(users.ok());
  EXPECT_TRUE(Is(users.error(), ErrListUsers));
  EXPECT_EQ(users.error().Message().rfind("list users: request failed:\nunmarshaling output: ", 0), 0u)
      << users.error();
}

// Each pass builds its own platform and client, so no answer carries over from 200 to 204. The
// body is empty in both cases, so these operations must not try to decode one.
TEST(StatusTest, RemoveLockAndUnlockAcceptBothSuccessStatuses) {
  for (int status : {200, 204}) {
    SCOPED_TRACE(status);
    Platform p;
    p.AnswerAll(status, "");
    auto c = Client(p.session);
    EXPECT_TRUE(c->RemoveUser(Ctx(), {"u1"}).ok());
    EXPECT_TRUE(c->LockUser(Ctx(), {"u1"}).ok());
    EXPECT_TRUE(c->UnlockUser(Ctx(), {"u1"}).ok());
  }
}

// The two variants accept different statuses: 204 when the password is mailed, 200 when it is
// returned. Each is tried against both answers, so four calls cover the right and the wrong
// pairings.
TEST(StatusTest, ResetPasswordChoosesItsStatusByTheEmail) {
  Platform p;
  int status = 204;
  // A body goes out only with 200. The lambda reads `status` at the time of each request, so the
  // assignment further down switches the answers.
  p.fp.Handle("", ".*", [&](const RecordedRequest&) { return Reply(status, status == 200 ? R"({"newPassword":"x"})" : ""); });
  auto c = Client(p.session);
  Result<ResetUserPasswordResponse> mailed = c->ResetUserPassword(Ctx(), {"u1", true});
  ASSERT_TRUE(mailed.ok()) << mailed.error();
  EXPECT_EQ(mailed->NewPassword, "");
  EXPECT_EQ(p.fp.LastRequest().raw_query, "sendEmail=true");
  Result<ResetUserPasswordResponse> unmailed = c->ResetUserPassword(Ctx(), {"u1", false});
  ASSERT_FALSE(unmailed.ok());
  // Even a 2xx status becomes an API error when the operation does not accept it, and the record
  // then carries that status.
  EXPECT_EQ(RecordOf(unmailed.error()).StatusCode, 204);

  status = 200;
  EXPECT_FALSE(c->ResetUserPassword(Ctx(), {"u1", true}).ok()) << "a password in the answer to a mailed reset";
  Result<ResetUserPasswordResponse> generated = c->ResetUserPassword(Ctx(), {"u1", false});
  ASSERT_TRUE(generated.ok());
  EXPECT_EQ(generated->NewPassword, "x");
}

// The nanosecond that UpdateCredential adds applies only to whole seconds. Here the fraction is
// .5, so the time must go out as given, with its +02:00 offset and no extra digits.
TEST(RequestTest, ExpiryWithAFractionIsSentUnchanged) {
  Platform p;
  p.AnswerAll(200, R"({"status":"ACTIVE"})");
  auto c = Client(p.session);
  UpdateCredentialRequest r{9, "", {"note", *ParseRFC3339("2026-01-02T03:04:05.5+02:00"), kCredentialInactive}};
  ASSERT_TRUE(c->UpdateCredential(Ctx(), r).ok());
  EXPECT_EQ(p.fp.LastRequest().body,
            R"({"description":"note","expiresOn":"2026-01-02T03:04:05.5+02:00","status":"INACTIVE"})");
  // The empty client ID in the request turns into "self" in the path, and the credential's ID 9
  // appears only there, not in the body.
  EXPECT_EQ(p.fp.LastRequest().raw_path, "/identity-management/v3/api-clients/self/credentials/9");
}

// Guards the difference between a value left out and one sent empty. Bodies keep empty strings and
// false; in queries, flags are always written while empty text parameters disappear.
TEST(RequestTest, PresentButEmptyValuesAreSent) {
  Platform p;
  p.AnswerAll(201, "{}");
  auto c = Client(p.session);
  ASSERT_TRUE(c->CreateCIDRBlock(Ctx(), {"10.0.0.0/8", "", false}).ok());
  EXPECT_EQ(p.fp.LastRequest().body, R"({"cidrBlock":"10.0.0.0/8","comments":"","enabled":false})");

  p.fp.Reset();
  p.AnswerAll(200, "[]");
  // A list has two empty forms. Empty() is a list that was given and has no elements, written as
  // `[]`; a default one was never given and is written as `null`. Both pass validation, so
  // collapsing the two would change what the API is told.
  ASSERT_TRUE(c->UpdateBlockedProperties(Ctx(), {"u1", 3, json::List<int64_t>::Empty()}).ok());
  EXPECT_EQ(p.fp.LastRequest().body, "[]");
  Result<std::vector<int64_t>> none = c->UpdateBlockedProperties(Ctx(), {"u1", 3, {}});
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(p.fp.LastRequest().body, "null") << "a list never given";
  EXPECT_TRUE(none->empty());

  p.fp.Reset();
  p.AnswerAll(200, "[]");
  ASSERT_TRUE(c->ListAllowedCPCodes(Ctx(), {"jdoe", {kAPIClientClientType, {}}}).ok());
  EXPECT_EQ(p.fp.LastRequest().body, R"({"clientType":"CLIENT","groups":null})");
  ASSERT_TRUE(c->ListAccountSwitchKeys(Ctx(), {}).ok());
  // The target includes the query, so this also shows that an empty search adds no `?search=`.
  EXPECT_EQ(p.fp.LastRequest().Target(), "/identity-management/v3/api-clients/self/account-switch-keys");
  ASSERT_TRUE(c->ListUsers(Ctx(), {}).ok());
  EXPECT_EQ(p.fp.LastRequest().raw_query, "actions=false&authGrants=false");
  ASSERT_TRUE(c->ListRoles(Ctx(), {}).ok());
  EXPECT_EQ(p.fp.LastRequest().raw_query, "actions=false&ignoreContext=false&users=false");
  ASSERT_TRUE(c->ListProperties(Ctx(), {}).ok());
  EXPECT_EQ(p.fp.LastRequest().raw_query, "actions=false");
  ASSERT_TRUE(c->ListAffectedUsers(Ctx(), {7, 5, ""}).ok());
  // 7 and 5 go into the path and the user type is empty, which leaves no query at all.
  EXPECT_EQ(p.fp.LastRequest().raw_query, "");
  ASSERT_TRUE(c->ListAllowedAPIs(Ctx(), {"jdoe", "", false}).ok());
  EXPECT_EQ(p.fp.LastRequest().raw_query, "allowAccountSwitch=false");
}

// The answer spells the key with two letters f and the decoder ignores it as unknown, so CaseDiff
// stays 0. MinLength is checked beside it to show that the rest of the body was decoded.
TEST(DecodeTest, PolicyKeyIsSpelledWithOneF) {
  Platform p;
  p.AnswerAll(200, R"({"caseDiff":5,"minLength":8})");
  Result<GetPasswordPolicyResponse> r = Client(p.session)->GetPasswordPolicy(Ctx());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->CaseDiff, 0);
  EXPECT_EQ(r->MinLength, 8);
}

// Three names differ only by case or position: "WWW" is 1, and "www" is both 2 and 3. The look-up
// must skip the first and stop at the second, giving 2. "Www" equals none of them.
TEST(MapPropertyTest, ByNameTakesTheFirstExactMatch) {
  Platform p;
  p.AnswerAll(200,
            R"([{"propertyId":1,"propertyName":"WWW"},{"propertyId":2,"propertyName":"www"},)"
            R"({"propertyId":3,"propertyName":"www"}])");
  auto c = Client(p.session);
  Result<int64_t> id = c->MapPropertyNameToID(Ctx(), "www");
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_EQ(*id, 2);
  RecordedRequest r = p.fp.LastRequest();
  // The look-up lists properties with a zero in its request, and that zero must not show up as a
  // query parameter.
  EXPECT_EQ(r.Target(), "/identity-management/v3/user-admin/properties?actions=false");

  Result<int64_t> missing = c->MapPropertyNameToID(Ctx(), "Www");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "no such property: Www");
  EXPECT_TRUE(Is(missing.error(), ErrNoSuchProperty));
  // A missing name is not a failed look-up: it matches its own cause and not the operation's
  // value, so callers can tell the two apart.
  EXPECT_FALSE(Is(missing.error(), ErrMapPropertyNameToID));
  EXPECT_NE(p.lines.All().find("MapPropertyNameToID"), std::string::npos);

  p.fp.Reset();
  p.AnswerAll(500, R"({"title":"boom"})");
  Result<int64_t> failed = c->MapPropertyNameToID(Ctx(), "www");
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(Is(failed.error(), ErrMapPropertyNameToID));
  // The listing failed with an API record, but this operation passes on only its text. The status
  // can be read in the message and no longer matched.
  EXPECT_EQ(As<Error>(failed.error()), nullptr);
  EXPECT_EQ(failed.error().Message().rfind("map property by name: request failed: list properties: API error: ", 0),
            0u);
}

// With HTTP tracing on, requests and answers are dumped to the log; the secrets in them are not.
TEST(SecretsTest, TraceDumpsMaskSecretsAndPasswords) {
  Platform p({session::WithHTTPTracing(true)});
  auto& fp = p.fp;
  // Three of the secrets arrive in answers, whereas the chosen password leaves in a request, so
  // masking has to work in both directions.
  fp.Expect("POST", "/identity-management/v3/api-clients")
      .Reply(201, R"({"clientId":"c1","credentials":[{"clientToken":"tok-1","clientSecret":"very-secret-1"}]})");
  fp.Expect("POST", "/identity-management/v3/api-clients/self/credentials")
      .Reply(201, R"({"clientToken":"tok-2","clientSecret":"very-secret-2"})");
  fp.Expect("POST", "/identity-management/v3/user-admin/ui-identities/u1/set-password").Reply(204);
  fp.Expect("POST", "/identity-management/v3/user-admin/ui-identities/u1/reset-password")
      .Reply(200, R"({"newPassword":"generated-pw-3"})");
  auto c = Client(p.session);
  Result<CreateAPIClientResponse> made = c->CreateAPIClient(Ctx(), fixtures::ValidCreateAPIClient());
  ASSERT_TRUE(made.ok()) << made.error();
  ASSERT_EQ(made->Credentials.size(), 1u);
  // Masking touches only the log; the decoded result must keep the real value, since the caller
  // has to store it.
  EXPECT_EQ(made->Credentials[0].ClientSecret, "very-secret-1") << "the caller gets the secret";
  ASSERT_TRUE(c->CreateCredential(Ctx(), {}).ok());
  ASSERT_TRUE(c->SetUserPassword(Ctx(), {"u1", "chosen-pw-4"}).ok());
  ASSERT_TRUE(c->ResetUserPassword(Ctx(), {"u1", false}).ok());

  const std::string log = p.lines.All();
  // The absence checks below would also pass on an empty log, so a masked value is looked for
  // first to show that something was dumped.
  EXPECT_NE(log.find(R"("clientSecret":"[REDACTED]")"), std::string::npos) << "answers are dumped:\n" << log;
  EXPECT_NE(log.find(R"({"newPassword":"[REDACTED]"})"), std::string::npos) << "requests are dumped:\n" << log;
  // The list mixes values from bodies with the client secret that the session itself signs with,
  // which must stay out of the log as well.
  for (const char* secret : {"very-secret-1", "very-secret-2", "chosen-pw-4", "generated-pw-3", "tok-1",
                             fp.credentials().client_secret.c_str()}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
  }
}

}  // namespace
}  // namespace tivrak::apiclient::iam
