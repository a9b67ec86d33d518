/*
 * Runs the client against a scripted platform and compares requests, decoded answers and error
 * texts. Two tables drive most of it: Cases has a row for each operation, and InvalidCases has
 * rows for requests that must be refused. Shared helpers walk the tables, and Cases is used again
 * for unexpected statuses and for a failing transport. Single tests cover what a row can't
 * express, such as a null answer or the 404 of a policy read. The JSON samples at the top are
 * shared, so a change to one reaches many tests.
 */
#include "apiclient/fennics/v3/v3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apiclient/http/client.h"
#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::fennics::v3 {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;

// A macro and not a constant, so that the compiler can join it with the string literals around it
// in kPolicy and in the rows.
#define ACTIVATION                                                                                              \
  R"({"createdBy":"jdoe","createdDate":"2024-01-02T03:04:05Z","finishDate":null,"id":5,"network":"STAGING",)" \
  R"("operation":"ACTIVATION","policyId":11,"status":"IN_PROGRESS","policyVersion":3,"policyVersionDeleted":false,)" \
  R"("links":[{"href":"/fennics/v3/policies/11/activations/5","rel":"self"}]})"

// Covers both shapes of ActivationInfo: production has null on both sides, staging has the same
// activation twice. The keys stand in the order in which the Policy record lists its members.
const std::string kPolicy =
    R"({"fennicType":"SKLV","createdBy":"jdoe","createdDate":"2024-01-02T03:04:05Z","currentActivations":)"
    R"({"production":{"effective":null,"latest":null},"staging":{"effective":)" ACTIVATION R"(,"latest":)" ACTIVATION
    R"(}},"description":null,"groupId":3,"id":11,"links":[{"href":"/fennics/v3/policies/11","rel":"self"}],)"
    R"("modifiedBy":"jdoe","modifiedDate":"2024-01-03T03:04:05Z","name":"p1","policyType":"SHARED"})";

// A rule of each of the six types.
#define EVERY_RULE                                                                                             \
  R"([{"name":"q","type":"qenlMatchRule","passThroughPercent":12.5},)"                                         \
  R"({"name":"w","type":"wstmMatchRule","matches":[{"matchType":"range","caseSensitive":false,"negate":false,)" \
  R"("objectMatchValue":{"type":"range","value":[1,5]}}],"forwardSettings":{"originId":"o2"}},)"                \
  R"({"name":"b","type":"brodMatchRule","forwardSettings":{"originId":"o3","percent":20}},)"                     \
  R"({"name":"r","type":"sklvMatchRule","matches":[{"matchType":"query","caseSensitive":false,"negate":false,)" \
  R"("objectMatchValue":{"name":"q","type":"object","nameCaseSensitive":false,"nameHasWildcard":false}}],)"     \
  R"("statusCode":302,"redirectURL":"/n","useIncomingQueryString":true,"useIncomingSchemeAndHost":false},)"    \
  R"({"name":"t","type":"tazmMatchRule","forwardSettings":{"pathAndQS":"/p"}},)"                                 \
  R"({"name":"g","type":"gorvMatchRule","matchesAlways":true,"allowDeny":"denybranded"}])"

// Has no "modifiedDate", so it covers the version record with that member left out. The other
// members are all present.
const std::string kVersion =
    R"({"createdBy":"jdoe","createdDate":"2024-01-02T03:04:05Z","description":"v2","id":77,"immutable":false,)"
    R"("matchRules":)" EVERY_RULE R"(,"matchRulesWarnings":[{"detail":"d","jsonPointer":"/matchRules/0","title":"t",)"
    R"("type":"w"}],"modifiedBy":"jdoe","policyId":11,"version":2})";

// Just the member, without braces or commas, because its place differs: first in the activation
// and property lists, last in the policy and version lists.
#define PAGE R"("page":{"number":0,"size":10,"totalElements":1,"totalPages":1})"

// The smallest rule list the tests send: one rule that matches everything and denies. Its name
// stays unset and is therefore missing from the JSON below.
MatchRules OneDeny() {
  auto r = std::make_shared<MatchRuleGVNT>();
  r->Type = "gorvMatchRule";
  r->AllowDeny = "deny";
  r->MatchesAlways = true;
  return MatchRules{r};
}
// The JSON that OneDeny must produce. Change the two together.
#define ONE_DENY R"([{"type":"gorvMatchRule","matchesAlways":true,"allowDeny":"deny"}])"

using Case = apitest::Operation<Fennics>;

// Each row gives a name, the call, the expected method, path, query and body, then the status and
// body to answer with, and at the end the operation's sentinel. Page 2 with size 50 must give
// "page=2&size=50", while page 0 with size 10 gives "size=10" for activations. The row names are
// also used in checks: the unexpected-status test looks for "GetPolicy".
std::vector<Case> Cases() {
  return {
      {"ActivatePolicy", [](Fennics& c) { return Encoded(c.ActivatePolicy(Bg(), {11, "PRODUCTION", 3})); }, "POST",
       "/fennics/v3/policies/11/activations", "", R"({"operation":"ACTIVATION","network":"PRODUCTION","policyVersion":3})",
       202, ACTIVATION, "", &ErrActivatePolicy},
      {"ClonePolicy", [](Fennics& c) { return Encoded(c.ClonePolicy(Bg(), {11, {{}, 0, "copy"}})); }, "POST",
       "/fennics/v3/policies/11/clone", "", R"({"newName":"copy"})", 200, kPolicy, "", &ErrClonePolicy},
      {"CreatePolicy", [](Fennics& c) { return Encoded(c.CreatePolicy(Bg(), {"SKLV", std::nullopt, 3, "p1", ""})); },
       "POST", "/fennics/v3/policies", "", R"({"fennicType":"SKLV","groupId":3,"name":"p1"})", 201, kPolicy, "",
       &ErrCreatePolicy},
      {"CreatePolicyVersion", [](Fennics& c) { return Encoded(c.CreatePolicyVersion(Bg(), {{std::nullopt, OneDeny()}, 11})); },
       "POST", "/fennics/v3/policies/11/versions", "", R"({"matchRules":)" ONE_DENY "}", 201, kVersion, "",
       &ErrCreatePolicyVersion},
      {"DeactivatePolicy", [](Fennics& c) { return Encoded(c.DeactivatePolicy(Bg(), {11, "STAGING", 3})); }, "POST",
       "/fennics/v3/policies/11/activations", "", R"({"operation":"DEACTIVATION","network":"STAGING","policyVersion":3})",
       202, ACTIVATION, "", &ErrDeactivatePolicy},
      {"DeletePolicy", [](Fennics& c) { return Encoded(c.DeletePolicy(Bg(), {11})); }, "DELETE",
       "/fennics/v3/policies/11", "", "", 204, "", "", &ErrDeletePolicy},
      {"DeletePolicyVersion", [](Fennics& c) { return Encoded(c.DeletePolicyVersion(Bg(), {11, 2})); }, "DELETE",
       "/fennics/v3/policies/11/versions/2", "", "", 204, "", "", &ErrDeletePolicyVersion},
      {"GetPolicy", [](Fennics& c) { return Encoded(c.GetPolicy(Bg(), {11})); }, "GET", "/fennics/v3/policies/11", "",
       "", 200, kPolicy, "", &ErrGetPolicy},
      {"GetPolicyActivation", [](Fennics& c) { return Encoded(c.GetPolicyActivation(Bg(), {11, 5})); }, "GET",
       "/fennics/v3/policies/11/activations/5", "", "", 200, ACTIVATION, "", &ErrGetPolicyActivation},
      // Nothing is validated: version 0 is sent as it is.
      {"GetPolicyVersion", [](Fennics& c) { return Encoded(c.GetPolicyVersion(Bg(), {11, 0})); }, "GET",
       "/fennics/v3/policies/11/versions/0", "", "", 200, kVersion, "", &ErrGetPolicyVersion},
      {"ListActivePolicyProperties", [](Fennics& c) { return Encoded(c.ListActivePolicyProperties(Bg(), {11, 2, 50})); },
       "GET", "/fennics/v3/policies/11/properties", "page=2&size=50", "", 200,
       R"({)" PAGE R"(,"content":[{"groupId":3,"id":99,"name":"www","network":"PRODUCTION","version":3}],"links":[]})", "",
       &ErrListActivePolicyProperties},
      {"ListFennics", [](Fennics& c) { return Encoded(c.ListFennics(Bg())); }, "GET", "/fennics/v3/fennic-info", "", "",
       200, R"([{"fennicName":"Redirect","fennicType":"SKLV"},{"fennicName":"Allow/deny","fennicType":"GORV"}])", "",
       &ErrListFennics},
      {"ListPolicies", [](Fennics& c) { return Encoded(c.ListPolicies(Bg(), {0, 0})); }, "GET", "/fennics/v3/policies",
       "", "", 200, R"({"content":[)" + kPolicy + R"(],"links":[],)" PAGE "}", "", &ErrListPolicies},
      {"ListPolicyActivations", [](Fennics& c) { return Encoded(c.ListPolicyActivations(Bg(), {11, 0, 10})); }, "GET",
       "/fennics/v3/policies/11/activations", "size=10", "", 200,
       R"({)" PAGE R"(,"content":[)" ACTIVATION R"(],"links":[]})", "", &ErrListPolicyActivations},
      // The page is always sent.
      {"ListPolicyVersions", [](Fennics& c) { return Encoded(c.ListPolicyVersions(Bg(), {11, 0, 0})); }, "GET",
       "/fennics/v3/policies/11/versions", "page=0", "", 200,
       R"({"content":[{"createdBy":"jdoe","createdDate":"2024-01-02T03:04:05Z","description":null,"id":77,)"
       R"("immutable":true,"links":[],"modifiedBy":"jdoe","policyId":11,"version":2}],"links":[],)" PAGE "}",
       "", &ErrListPolicyVersions},
      {"UpdatePolicy", [](Fennics& c) { return Encoded(c.UpdatePolicy(Bg(), {11, {4, "d"}})); }, "PUT",
       "/fennics/v3/policies/11", "", R"({"groupId":4,"description":"d"})", 200, kPolicy, "", &ErrUpdatePolicy},
      {"UpdatePolicyVersion", [](Fennics& c) { return Encoded(c.UpdatePolicyVersion(Bg(), {{"d", OneDeny()}, 11, 2})); },
       "PUT", "/fennics/v3/policies/11/versions/2", "", R"({"description":"d","matchRules":)" ONE_DENY "}", 200, kVersion,
       "", &ErrUpdatePolicyVersion},
  };
}

TEST(FennicsV3Test, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  // Guards against a row getting lost, which the loop over the table would not notice. A new
  // operation needs a row here and a higher count.
  ASSERT_EQ(Cases().size(), 17u);
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// The first half sends an empty rule list and reads back one rule of each type; the second half
// has an answer with a type that is not supported.
TEST(FennicsV3Test, VersionsCarryRulesOfTheSixTypes) {
  apitest::Platform p;
  p.AnswerAll(201, kVersion);
  // The list is built from an empty vector on purpose, to show that an empty list is still sent,
  // as [], and not dropped from the body.
  auto v = Client(p.session)->CreatePolicyVersion(Bg(), {{std::nullopt, MatchRules(std::vector<std::shared_ptr<MatchRule>>{})}, 11});
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ(p.fp.LastRequest().body, R"({"matchRules":[]})");
  ASSERT_EQ(v->MatchRules.size(), 6u);
  // The rules keep their order: index 3 is the fourth rule of EVERY_RULE, the one named "r". The
  // cast shows that the type string picked the matching class.
  EXPECT_NE(dynamic_cast<const MatchRuleSKLV*>(v->MatchRules[3].get()), nullptr);
  EXPECT_EQ(v->Version, 2);

  apitest::Platform q;
  // The status is a good one, so the failure comes from decoding the body. It must still match the
  // operation's sentinel and name the unknown type.
  q.AnswerAll(200, R"({"matchRules":[{"type":"crvnMatchRule"}]})");
  auto refused = Client(q.session)->GetPolicyVersion(Bg(), {11, 2});
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(Is(refused.error(), ErrGetPolicyVersion));
  EXPECT_NE(refused.error().Message().find("unmarshalling MatchRules: unsupported match rule type: crvnMatchRule"),
            std::string::npos)
      << refused.error();
}

TEST(FennicsV3Test, AListOfVersionsAnsweredNullIsAbsent) {
  apitest::Platform p;
  p.AnswerAll(200, "null");
  // The call succeeds, yet holds no list. Callers have to test has_value() after ok() before they
  // touch the versions.
  auto got = Client(p.session)->ListPolicyVersions(Bg(), {11, 1, 0});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_FALSE(got->has_value());
}

TEST(FennicsV3Test, AMissingPolicyIsToldApart) {
  apitest::Platform p;
  // The body claims status 500 while the answer is a 404. The text expected below shows 404, so
  // the answer's own status wins.
  p.AnswerAll(404, R"({"title":"Not Found","detail":"no policy 11","status":500})");
  Status gone = Drop(Client(p.session)->GetPolicy(Bg(), {11}));
  ASSERT_FALSE(gone.ok());
  // One more layer is wrapped around the error to show that the sentinel is found at depth and not
  // just at the top.
  EXPECT_TRUE(Is(Errorf("reading: {}", gone.error()), ErrPolicyNotFound));
  // The API error went into the message as text, so there is no record to take out of this
  // failure. Its status and detail can be read in the message alone.
  EXPECT_EQ(As<Error>(gone.error()), nullptr);
  // The text builds up from the outside in: operation, sentinel, then the API record. Empty
  // members such as the type do not appear in it.
  EXPECT_EQ(gone.error().Message(), "get shared policy: policy not found: API error: \n{\n\t\"title\": \"Not Found\",\n"
                                    "\t\"status\": 404,\n\t\"detail\": \"no policy 11\"\n}");

  apitest::Platform q;
  q.AnswerAll(403, R"({"title":"Forbidden"})");
  // The counterpart to the 404: any other refusal of the same read leaves the sentinel out and
  // keeps the record, with its status open to the caller.
  Status forbidden = Drop(Client(q.session)->GetPolicy(Bg(), {11}));
  ASSERT_FALSE(forbidden.ok());
  EXPECT_FALSE(Is(forbidden.error(), ErrPolicyNotFound));
  ASSERT_NE(As<Error>(forbidden.error()), nullptr);
  EXPECT_EQ(As<Error>(forbidden.error())->Status, 403);

  // Only the policy read gives 404 that meaning.
  apitest::Platform r;
  // The same status on a version read must not match, since that operation does not go through the
  // PolicyReads wrapper.
  r.AnswerAll(404, R"({"title":"Not Found"})");
  Status version = Drop(Client(r.session)->GetPolicyVersion(Bg(), {11, 2}));
  EXPECT_FALSE(Is(version.error(), ErrPolicyNotFound));
}

// ---- refused requests ----

std::vector<apitest::Invalid<Fennics>> InvalidCases() {
  MatchRules many;
  // One rule more than the limit of 5000. Each turn copies the shared pointer out of a temporary
  // list, so the rule outlives that list.
  for (int i = 0; i < 5001; ++i) many.push_back(OneDeny()[0]);
  // Each row pairs a call with the complete text it must fail with, so a changed message or field
  // order shows up here. Fields come sorted by name, one to a line. The version operations break
  // the line after "struct validation:", the others go on after a space. ListFennics and
  // GetPolicyVersion have no row, as neither has anything to check.
  return {
      {"ListPolicies", [](Fennics& c) { return Drop(c.ListPolicies(Bg(), {-1, 5})); },
       "list shared policies: struct validation: Page: must be no less than 0\nSize: must be no less than 10"},
      {"CreatePolicy", [](Fennics& c) { return Drop(c.CreatePolicy(Bg(), {"REDIRECT", std::string(256, 'd'), 0, "a-b", "OWN"})); },
       "create shared policy: struct validation: Description: the length must be no more than 255\n"
       "FennicType: value 'REDIRECT' is invalid. Must be one of: 'QENL', 'WSTM', 'BROD', 'SKLV', 'TAZM', 'GORV'\n"
       "GroupID: cannot be blank\nName: value 'a-b' is invalid. Must be of format: ^[a-z_A-Z0-9]+$\n"
       "PolicyType: value 'OWN' is invalid. Must be 'SHARED'"},
      {"CreatePolicyBlank", [](Fennics& c) { return Drop(c.CreatePolicy(Bg(), {"", std::nullopt, 1, std::string(65, 'n'), ""})); },
       "create shared policy: struct validation: FennicType: cannot be blank\nName: the length must be no more than 64"},
      {"DeletePolicy", [](Fennics& c) { return Drop(c.DeletePolicy(Bg(), {0})); },
       "delete shared policy: struct validation: PolicyID: cannot be blank"},
      {"GetPolicy", [](Fennics& c) { return Drop(c.GetPolicy(Bg(), {0})); },
       "get shared policy: struct validation: PolicyID: cannot be blank"},
      {"UpdatePolicy", [](Fennics& c) { return Drop(c.UpdatePolicy(Bg(), {11, {0, std::string(256, 'd')}})); },
       "update shared policy: struct validation: Body: {\n\tDescription: the length must be no more than 255\n"
       "\tGroupID: cannot be blank\n}"},
      {"ClonePolicy", [](Fennics& c) { return Drop(c.ClonePolicy(Bg(), {0, {{}, 0, "new name"}})); },
       "clone policy: struct validation: Body: {\n\tNewName: value 'new name' is invalid. Must be of format: "
       "^[a-z_A-Z0-9]+$\n}\nPolicyID: cannot be blank"},
      {"ListPolicyVersions", [](Fennics& c) { return Drop(c.ListPolicyVersions(Bg(), {11, 0, 9})); },
       "list policy versions: struct validation:\nSize: must be no less than 10"},
      {"CreatePolicyVersion",
       [](Fennics& c) { return Drop(c.CreatePolicyVersion(Bg(), {{std::string(256, 'd'), {}}, 11})); },
       "create policy versions: struct validation:\nDescription: the length must be no more than 255"},
      {"CreatePolicyVersionTooManyRules", [many](Fennics& c) { return Drop(c.CreatePolicyVersion(Bg(), {{{}, many}, 11})); },
       "create policy versions: struct validation:\nMatchRules: the length must be no more than 5000"},
      {"UpdatePolicyVersion",
       [](Fennics& c) {
         // Builds a rule that fails two levels down, to pin the nested form of the message, where
         // each level adds a tab.
         auto bad = std::make_shared<MatchRuleWSTM>();
         bad->Type = "wstmMatchRule";
         // Sets the match type and nothing else. With neither a value nor an object value, both
         // members are reported, each naming the other.
         bad->Matches.emplace_back().MatchType = "path";
         // Version 0 is wrong as well, so the expected text has the nested block and a plain line
         // side by side.
         return Drop(c.UpdatePolicyVersion(Bg(), {{{}, MatchRules{bad}}, 11, 0}));
       },
       "update policy versions: struct validation:\nMatchRules: MatchRules[0]: {\n\tMatches[0]: {\n"
       "\t\tMatchValue: cannot be blank when ObjectMatchValue is blank\n"
       "\t\tObjectMatchValue: cannot be blank when MatchValue is blank\n\t}\n}\nPolicyVersion: cannot be blank"},
      {"DeletePolicyVersion", [](Fennics& c) { return Drop(c.DeletePolicyVersion(Bg(), {11, 0})); },
       "delete policy versions: struct validation:\nPolicyVersion: cannot be blank"},
      {"ListPolicyActivations", [](Fennics& c) { return Drop(c.ListPolicyActivations(Bg(), {0, -1, 9})); },
       "list policy activations: struct validation: Page: must be no less than 0\nPolicyID: cannot be blank\n"
       "Size: must be no less than 10"},
      {"ListActivePolicyProperties", [](Fennics& c) { return Drop(c.ListActivePolicyProperties(Bg(), {11, 0, 9})); },
       "list active policy properties: struct validation: Size: must be no less than 10"},
      {"ActivatePolicy", [](Fennics& c) { return Drop(c.ActivatePolicy(Bg(), {11, "staging", 0})); },
       "activate policy: struct validation: Network: value 'staging' is invalid. Must be one of: 'STAGING' or "
       "'PRODUCTION'\nPolicyVersion: cannot be blank"},
      {"DeactivatePolicy", [](Fennics& c) { return Drop(c.DeactivatePolicy(Bg(), {11, "", 1})); },
       "deactivate policy: struct validation: Network: cannot be blank"},
      {"GetPolicyActivation", [](Fennics& c) { return Drop(c.GetPolicyActivation(Bg(), {11, 0})); },
       "get policy activation: struct validation: ActivationID: cannot be blank"},
  };
}

// Every row must fail with ErrStructValidation as the cause. The operation's text stands in front
// of it in the message.
TEST(FennicsV3Test, InvalidRequestsAreRefusedBeforeSending) {
  apitest::ExpectEachInvalid(apitest::Rows(InvalidCases(), Client), ErrStructValidation);
}

// ---- the API error record ----

const std::string kProblem =
    R"({"type":"https://problems.example.net/fennics/bad","title":"Bad","status":500,"errors":[{"detail":"x"}],)"
    R"("requestId":"r1","method":"GET"})";
// The status is a parameter because the 500 in kProblem gives way to the status of the answer.
// "detail" appears as an empty string although the body has none, and the raw "errors" value is
// indented along with the rest.
std::string ProblemText(int status) {
  return "API error: \n{\n\t\"type\": \"https://problems.example.net/fennics/bad\",\n\t\"title\": \"Bad\",\n"
         "\t\"status\": " +
         std::to_string(status) +
         ",\n\t\"errors\": [\n\t\t{\n\t\t\t\"detail\": \"x\"\n\t\t}\n\t],\n\t\"detail\": \"\",\n\t\"requestId\": "
         "\"r1\",\n\t\"method\": \"GET\"\n}";
}

TEST(FennicsV3Test, UnexpectedStatusesGiveTheErrorRecord) {
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation, kProblem,
      [](const apitest::Row& op, const apitest::Refusal& r, const tivrak::Error& err) {
        // The message starts with the sentinel's text, but the error does not match the sentinel.
        // Callers can therefore tell a refusal by the API from a failure to build or send the
        // request.
        EXPECT_FALSE(Is(err, *op.sentinel));
        // The one exception in the table. It has to return early, because this error holds no
        // record and the checks below would fail on it.
        if (op.name == "GetPolicy" && r.status == 404) {
          EXPECT_TRUE(Is(err, ErrPolicyNotFound));
          EXPECT_EQ(err.Message(), "get shared policy: policy not found: " + ProblemText(404));
          return;
        }
        // The record must come out of the wrapped error with the status that was answered,
        // whatever the body said.
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr) << err;
        EXPECT_EQ(rec->Status, r.status);
        // The full text is compared just for refusals flagged as a problem, where it follows from
        // kProblem. For the rest the status check above has to do.
        if (r.problem) {
          EXPECT_EQ(err.Message(), op.sentinel->Message() + ": " + ProblemText(r.status));
        }
      });
}

TEST(FennicsV3Test, ErrorBodiesThatAreNoJSONKeepTheirText) {
  apitest::Platform p;
  // An HTML page, as a gateway might send, instead of the JSON record. Its escaped brackets serve
  // the detail check below.
  p.AnswerAll(502, "<html><body>Gateway &lt;down&gt;</body></html>", "text/html");
  Status st = Drop(Client(p.session)->ListFennics(Bg()));
  const Error* rec = As<Error>(st.error());
  ASSERT_NE(rec, nullptr) << st.error();
  EXPECT_EQ(rec->Status, 502);
  // With no JSON to read, the title is a fixed sentence containing the API name that the client
  // passes to DecodeProblem.
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body. Fennics API failed. Check details for more information.");
  // "&lt;down&gt;" in the page must come out as "<down>", so the detail holds readable text and
  // not the escaped source.
  EXPECT_NE(rec->Detail.find("Gateway <down>"), std::string::npos) << rec->Detail;
  // rfind with position 0 matches at the start alone, so this tests the beginning of the message
  // and leaves the rest open.
  EXPECT_EQ(st.error().Message().rfind("list fennics: API error: \n", 0), 0u);
}

// Fails each round trip without an answer, so the calls end in a transport error and there is no
// status to decode.
class RefusingTransport final : public http::RoundTripper {
 public:
  Result<http::Response> RoundTrip(http::Request&) override { return tivrak::Error::New("connection refused"); }
};

TEST(FennicsV3Test, SentinelsMatchThroughWrapping) {
  // Puts the refusing transport under the session, so each row of the table can be run again and
  // has to fail while sending.
  apitest::Platform p({session::WithClient(std::make_shared<http::Client>(std::make_shared<RefusingTransport>()))});
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Result<std::string> got = c.call(*Client(p.session));
    ASSERT_FALSE(got.ok());
    // A transport failure prints the operation's text, then "request failed: ", then the cause.
    // Only the beginning is compared.
    EXPECT_EQ(got.error().Message().rfind(c.sentinel->Message() + ": request failed: ", 0), 0u) << got.error();
    // Unlike a refusal by status, this failure does match the operation's sentinel, even with
    // another layer around it.
    EXPECT_TRUE(Is(Errorf("outer: {}", got.error()), *c.sentinel));
    EXPECT_FALSE(Is(got.error(), ErrStructValidation));
  }
  // ID 0 fails the check before the transport is reached, and the two sentinels swap roles: the
  // validation cause matches, the operation's does not, although its text is printed in front.
  Status invalid = Drop(Client(p.session)->GetPolicy(Bg(), {0}));
  EXPECT_TRUE(Is(Errorf("outer: {}", invalid.error()), ErrStructValidation));
  EXPECT_FALSE(Is(invalid.error(), ErrGetPolicy));
}

// The two variants each differ from the first record in one point. A different status is enough to
// break the match, and so is a different detail, since the detail is part of the record's text.
TEST(FennicsV3Test, ErrorRecordsMatchTheirEqualsOnly) {
  Error a;
  a.Title = "Bad";
  a.Status = 400;
  Error other_status = a;
  other_status.Status = 409;
  Error other_detail = a;
  other_detail.Detail = "d";
  apitest::ExpectMatchesItsEqualsOnly(a, a, {other_status, other_detail});
}

}  // namespace
}  // namespace tivrak::apiclient::fennics::v3
