/*
 * Runs the imaging client against a fake platform that gives canned JSON answers and records what
 * it was sent. Cases() is the shared table of operations, and three tests walk it: one for the
 * plain exchange, one for the headers and one for unexpected statuses. The remaining tests set
 * their own expectations for error bodies, invalid requests, special paths and policies that
 * cannot be decoded. The JSON constants serve several tests at once, so a change to one shifts the
 * expected texts elsewhere. Platforms are local to a test or to one pass of its loop, so request
 * counts start from zero.
 */
#include <gtest/gtest.h>

#include "apiclient/imaging/imaging.h"
#include "base/json.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::imaging {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;

using Case = apitest::Operation<Imaging>;

constexpr char kContract[] = "C-0A1B";
constexpr char kSet[] = "ps_2";

// The "video":false member is what makes the decoder choose the image kind. The times agree with
// each other: 1773480413 - 1773476813 = 3600, the rolloutDuration. GetPolicy's row names this text
// twice, so editing it changes both places together.
const std::string kImagePolicy =
    R"({"breakpoints":{"widths":[320,640,1280]},"dateCreated":"2026-03-14 09:26:53+0000","id":"spring/hero",)"
    R"("output":{"perceptualQuality":"mediumHigh"},"previousVersion":1,"rolloutInfo":{"endTime":1773480413,)"
    R"("rolloutDuration":3600,"startTime":1773476813},"transformations":[{"height":{"var":"h"},)"
    R"("transformation":"Crop","width":1200}],"user":"jdoe","version":2,"video":false})";
// The "video":true counterpart of the image policy. It is listed beside it in the ListPolicies
// answer, and read alone in the last test, which expects version 1.
const std::string kVideoPolicy =
    R"({"dateCreated":"2026-03-14 09:26:53+0000","id":"trailer","output":{"videoAdaptiveQuality":"high"},)"
    R"("previousVersion":0,"rolloutInfo":{"endTime":1773480413,"rolloutDuration":3600,"startTime":1773476813},)"
    R"("user":"jdoe","version":1,"video":true})";
const std::string kPolicyResponse =
    R"({"description":"Policy spring/hero updated.","id":"spring/hero","operationPerformed":"UPDATED"})";
// The activationId is 2^53 + 1, a whole number that a double cannot hold. Reading it by way of
// floating point would turn it into 9007199254740992.
const std::string kSetJSON =
    R"({"id":"ps_2","name":"Spring","region":"EMEA","type":"IMAGE","user":"jdoe","properties":["prp_1"],)"
    R"("environments":[{"workspaceName":"ws","environmentName":"prod","environmentLink":"/env/1","activations":)"
    R"([{"network":"PRODUCTION","activationId":9007199254740993,"activationLink":"/act/1","workspaceName":"ws"}]}],)"
    R"("lastModified":"2026-03-14 09:26:53+0000"})";
// The error body carries no "status": the HTTP status is the record's.
const std::string kProblem =
    R"({"type":"https://problems.example.net/imaging/not-found","title":"Not Found",)"
    R"("detail":"Policy spring/hero does not exist.","instance":"/imaging/v2/network/production/policies/x",)"
    R"("problemId":"a1b2","requestId":"r-9","extensionFields":{"b":"2","a":"1"}})";

// A policy to send, with a seed above 2^31-1.
const std::string kInputJSON =
    R"({"output":{"quality":80},"rolloutDuration":3600,"transformations":[{"seed":3000000000,"transformation":"Goop"}]})";
// The record must have its kind before FromJson, which refuses a record of no kind. EXPECT is used
// because gtest's ASSERT macros need a function that returns void.
PolicyInput Input() {
  PolicyInput p = Record::Of("PolicyInputImage");
  EXPECT_TRUE(p.FromJson(kInputJSON).ok());
  return p;
}

// Names the same policy, contract and set for all its callers, so that only the network varies.
// The slash in the ID is deliberate: it has to reach the path as %2F and not split the segment.
PolicyRequest Policy(PolicyNetwork network = kPolicyNetworkProduction) {
  return {"spring/hero", std::move(network), kContract, kSet};
}

// Builds the rows anew for each test. A row holds the operation's name, the call, the method and
// path, the body, the status with its answer, and the sentinel expected on failure. The name
// matters beyond messages, because the header test derives its expectation from it.
std::vector<Case> Cases() {
  return {
      {"ListPolicies",
       [](Imaging& c) {
         // The braces fill ListPoliciesRequest in its declared order: network, contract, set. The
         // network becomes a path segment, while contract and set travel as headers.
         return Encoded(c.ListPolicies(Bg(), {kPolicyNetworkStaging, kContract, kSet}));
       },
       "GET", "/imaging/v2/network/staging/policies", "", "", 200,
       R"({"itemKind":"POLICY","items":[)" + kImagePolicy + "," + kVideoPolicy + R"(],"totalItems":2})", "",
       &ErrListPolicies},
      {"GetPolicy", [](Imaging& c) { return Encoded(c.GetPolicy(Bg(), Policy())); }, "GET",
       "/imaging/v2/network/production/policies/spring%2Fhero", "", "", 200, kImagePolicy, kImagePolicy,
       &ErrGetPolicy},
      {"UpsertPolicy",
       [](Imaging& c) {
         // UpsertPolicyRequest derives from PolicyRequest, so the first initializer fills that
         // base and the second the policy. The body in this row is the same kInputJSON the policy
         // was decoded from, which ties decoding and encoding together: the seed 3000000000 has to
         // come back digit for digit.
         UpsertPolicyRequest r{Policy(kPolicyNetworkStaging), Input()};
         return Encoded(c.UpsertPolicy(Bg(), r));
       },
       "PUT", "/imaging/v2/network/staging/policies/spring%2Fhero", "", kInputJSON, 200, kPolicyResponse, "",
       &ErrUpsertPolicy, 202},
      {"DeletePolicy", [](Imaging& c) { return Encoded(c.DeletePolicy(Bg(), Policy())); }, "DELETE",
       "/imaging/v2/network/production/policies/spring%2Fhero", "", "", 200, kPolicyResponse, "",
       &ErrDeletePolicy},
      {"GetPolicyHistory",
       [](Imaging& c) { return Encoded(c.GetPolicyHistory(Bg(), Policy(kPolicyNetworkStaging))); }, "GET",
       "/imaging/v2/network/staging/policies/history/spring%2Fhero", "", "", 200,
       R"({"itemKind":"POLICY_HISTORY","totalItems":1,"items":[{"id":"spring/hero","dateCreated":"2026-03-14",)"
       R"("policy":"{\"version\":2}","action":"UPSERT","user":"jdoe","version":2}]})",
       "", &ErrGetPolicyHistory},
      {"RollbackPolicy",
       [](Imaging& c) { return Encoded(c.RollbackPolicy(Bg(), Policy(kPolicyNetworkStaging))); }, "PUT",
       "/imaging/v2/network/staging/policies/rollback/spring%2Fhero", "", "", 200, kPolicyResponse, "",
       &ErrRollbackPolicy},
      {"ListPolicySets",
       [](Imaging& c) {
         // kNetworkBoth is the empty network, and the path then has no network segment at all.
         return Encoded(c.ListPolicySets(Bg(), {kContract, kNetworkBoth}));
       },
       "GET", "/imaging/v2/policysets", "", "", 200, "[" + kSetJSON + "]", "", &ErrListPolicySets},
      {"GetPolicySet",
       [](Imaging& c) {
         // With a network given, the path gains "network/staging" before "policysets"; compare the
         // list above, which asks for both networks.
         return Encoded(c.GetPolicySet(Bg(), {kSet, kContract, kNetworkStaging}));
       },
       "GET", "/imaging/v2/network/staging/policysets/ps_2", "", "", 200, kSetJSON, "", &ErrGetPolicySet},
      {"CreatePolicySet",
       [](Imaging& c) {
         // The inner braces fill the CreatePolicySet base, which is the body. The contract stands
         // outside them and is absent from the JSON this row expects.
         CreatePolicySetRequest r{{"Spring", Region("EMEA"), kMediaTypeImage, Input()}, kContract};
         return Encoded(c.CreatePolicySet(Bg(), r));
       },
       "POST", "/imaging/v2/policysets", "",
       R"({"name":"Spring","region":"EMEA","type":"IMAGE","defaultPolicy":)" + kInputJSON + "}", 201,
       kSetJSON, "", &ErrCreatePolicySet},
      {"UpdatePolicySet",
       [](Imaging& c) {
         // The name and region in the inner braces form the body. The set's ID goes into the path
         // instead and does not appear in the JSON.
         UpdatePolicySetRequest r{{"Spring 2026", Region("US")}, kSet, kContract};
         return Encoded(c.UpdatePolicySet(Bg(), r));
       },
       "PUT", "/imaging/v2/policysets/ps_2", "", R"({"name":"Spring 2026","region":"US"})", 200, kSetJSON, "",
       &ErrUpdatePolicySet},
      {"DeletePolicySet",
       [](Imaging& c) {
         // The 204 answer has an empty body, so success here must not depend on decoding anything.
         return Encoded(c.DeletePolicySet(Bg(), {kSet, kContract}));
       },
       "DELETE", "/imaging/v2/policysets/ps_2", "", "", 204, "", "", &ErrDeletePolicySet},
  };
}

// The plain pass over the table, in which each operation gets the answer written in its own row.
TEST(ImagingTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// Every request names its contract; the policy operations name their policy set too.
TEST(ImagingTest, EachOperationSendsItsHeaders) {
  // The headers are checked here in a loop of their own because the rows have no column for them.
  for (const apitest::Row& row : apitest::Rows(Cases(), Client)) {
    SCOPED_TRACE(row.name);
    // A fresh platform for each row keeps the count at one and makes LastRequest the request of
    // this row.
    Platform p;
    // The row's own status and answer let the call succeed, so that a failure below is about
    // headers and not about decoding.
    p.AnswerAll(row.status, row.answer);
    ASSERT_TRUE(row.call(p.session).ok());
    ASSERT_EQ(p.fp.RequestCount(), 1u);
    const auto r = p.fp.LastRequest();
    EXPECT_EQ(r.Header("Contract"), kContract);
    // Tells the two groups apart by name: "ListPolicySets" contains "PolicySet", while
    // "ListPolicies" and "GetPolicyHistory" do not. An operation added to Cases() is sorted by the
    // same test, so its name has to fit.
    bool set_operation = row.name.find("PolicySet") != std::string::npos;
    // Equality checks both directions: a policy operation must send the header, and a policy-set
    // operation must leave it out.
    EXPECT_EQ(r.HasHeader("Policy-Set"), !set_operation);
    if (!set_operation) {
      EXPECT_EQ(r.Header("Policy-Set"), kSet);
    }
    // Expected of the operations without a body as well, such as the GET and DELETE rows.
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
  }
}

// The helper supplies the refusals; the lambda judges the error each one produces. Two things must
// be found in the same error: the operation's sentinel, and the Error record with the details.
TEST(ImagingTest, AnyOtherStatusIsAnErrorRecordBehindTheSentinel) {
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation, kProblem,
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        EXPECT_TRUE(Is(err, *c.sentinel));
        const Error* rec = As<Error>(err);
        // A fatal check leaves just this lambda, which is enough to keep the lines below from
        // using a null record.
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->Status, r.status) << "a body without \"status\" gives the HTTP status";
        // Title and problem ID come from kProblem, so they can be compared only for refusals that
        // carry that body.
        if (r.problem) {
          EXPECT_EQ(rec->Title, "Not Found");
          EXPECT_EQ(rec->ProblemID, "a1b2");
        }
        // The sentinel's text comes first and the record's after a colon. Comparing against
        // rec->Message() keeps this check independent of how the record is formatted.
        EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
        EXPECT_EQ(Is(err, StatusError(404)), r.status == 404) << "a policy gone is recognised by its status";
      });
}

// Three policies named a, b and c get three kinds of error body: JSON with its own status, an HTML
// page, and JSON without a status.
TEST(ImagingTest, ErrorRecords) {
  Platform p;
  // The HTTP status and the body's status differ on purpose, 404 against 400, to show which of
  // them the record keeps.
  p.fp.Expect("GET", "/imaging/v2/network/staging/policies/a").Reply(404, R"({"status":400,"title":"Bad"})");
  p.fp.Expect("GET", "/imaging/v2/network/staging/policies/b")
      .Reply(tivrak::testing::fakeplatform::Reply(502, "<html><body>Bad &amp; gone</body></html>", {},
                                                  "text/html"));
  p.fp.Expect("GET", "/imaging/v2/network/staging/policies/c").Reply(404, kProblem);
  auto client = Client(p.session);
  // The lambda returns the error by value, so it outlives the temporary Result it is taken from.
  auto get = [&](std::string id) {
    return client->GetPolicy(Bg(), {std::move(id), kPolicyNetworkStaging, kContract, kSet}).error();
  };

  tivrak::Error own = get("a");
  EXPECT_EQ(As<Error>(own)->Status, 400) << "the body's own status stays";
  // Although the HTTP status was 404, matching goes by the record's status, which is 400 here.
  EXPECT_FALSE(Is(own, StatusError(404)));

  tivrak::Error page = get("b");
  const Error* html = As<Error>(page);
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(html->Title,
            "Failed to unmarshal error body. Pexmora API failed. Check details for more information.");
  // The page that is not JSON ends up in Detail, with its entity resolved: "&amp;" in the answer
  // is "&" here.
  EXPECT_EQ(html->Detail, "<html><body>Bad & gone</body></html>");
  // An HTML page has no status member, so the HTTP status 502 fills in.
  EXPECT_EQ(html->Status, 502);

  tivrak::Error gone = get("c");
  // Pins the whole text. The status 404 appears although kProblem has none, the extension fields
  // come out as a, b although the body has b, a, and members the body lacks, such as the illegal
  // value, are left out.
  EXPECT_EQ(
      gone.Message(),
      "get policy: API error: \n{\n\t\"type\": \"https://problems.example.net/imaging/not-found\",\n\t"
      "\"title\": \"Not Found\",\n\t\"detail\": \"Policy spring/hero does not exist.\",\n\t"
      "\"instance\": \"/imaging/v2/network/production/policies/x\",\n\t\"status\": 404,\n\t"
      "\"problemId\": \"a1b2\",\n\t\"requestId\": \"r-9\",\n\t\"extensionFields\": {\n\t\t\"a\": \"1\",\n\t\t"
      "\"b\": \"2\"\n\t}\n}");
  // A copy is taken so that single fields can be altered while the original stays as the one to
  // match.
  Error rec = *As<Error>(gone);
  Error other_detail = rec;
  other_detail.Detail = "another";
  Error other_status = rec;
  other_status.Status = 410;
  // The record has to match itself, but neither the copy with another Detail nor the copy with
  // status 410.
  apitest::ExpectMatchesItsEqualsOnly(rec, rec, {other_detail, other_status});
}

// Each case pairs a call with the exact text of its refusal. The texts list fields by name and not
// in declared order: ListPoliciesRequest declares Network first, yet ContractID leads its message.
TEST(ImagingTest, InvalidRequestsAreNotSent) {
  using Invalid = apitest::Invalid<Imaging>;
  // Set takes the field's name and not its JSON key. The value 10 lies below the minimum of 3600,
  // and two cases capture this record by value.
  PolicyInput slow = Record::Of("PolicyInputVideo").Set("RolloutDuration", 10);
  const std::vector<Invalid> cases = {
      {"every field of a list empty", [](Imaging& c) { return Drop(c.ListPolicies(Bg(), {})); },
       "list policies: struct validation:\nContractID: cannot be blank\nNetwork: cannot be blank\n"
       "PolicySetID: cannot be blank"},
      {"a network in capitals",
       [](Imaging& c) { return Drop(c.GetPolicy(Bg(), Policy(PolicyNetwork("Staging")))); },
       "get policy: struct validation:\nNetwork: network has to be 'staging', 'production'"},
      {"no policy ID to read",
       [](Imaging& c) {
         return Drop(c.GetPolicy(Bg(), {"", kPolicyNetworkStaging, kContract, kSet}));
       },
       "get policy: struct validation:\nPolicyID: cannot be blank"},
      {"no policy ID to delete",
       [](Imaging& c) {
         return Drop(c.DeletePolicy(Bg(), {"", kPolicyNetworkStaging, kContract, kSet}));
       },
       "delete policy: struct validation:\nPolicyID: cannot be blank"},
      {"no policy ID for the history",
       [](Imaging& c) {
         // The last initializer is the policy set ID, left blank too, so one message has to report
         // both fields.
         return Drop(c.GetPolicyHistory(Bg(), {"", kPolicyNetworkStaging, kContract, ""}));
       },
       "get policy history: struct validation:\nPolicyID: cannot be blank\nPolicySetID: cannot be blank"},
      {"no policy ID to roll back",
       [](Imaging& c) {
         // A blank network is reported as blank, not as a value outside 'staging' and
         // 'production'.
         return Drop(c.RollbackPolicy(Bg(), {"", PolicyNetwork(""), kContract, kSet}));
       },
       "rollback policy: struct validation:\nNetwork: cannot be blank\nPolicyID: cannot be blank"},
      {"an upsert without a policy",
       [](Imaging& c) {
         // A default PolicyInput has no kind, which is how a missing policy looks to the
         // validation.
         return Drop(c.UpsertPolicy(Bg(), {Policy(), PolicyInput()}));
       },
       "upsert policy: struct validation:\nPolicy: cannot be blank"},
      {"an upsert of a policy that breaks its rules",
       [slow](Imaging& c) {
         // The inner record's failures appear in braces under the field that holds it, indented by
         // a tab.
         return Drop(c.UpsertPolicy(Bg(), {Policy(), slow}));
       },
       "upsert policy: struct validation:\nPolicy: {\n\tRolloutDuration: must be no less than 3600\n}"},
      {"an unknown network for the sets",
       [](Imaging& c) {
         // Both networks are asked for with an empty value, so the word "both" is itself an
         // unknown network.
         return Drop(c.ListPolicySets(Bg(), {kContract, Network("both")}));
       },
       "list policy sets: struct validation:\nNetwork: network has to be 'staging', 'production' or empty "
       "for both "
       "networks at the same time"},
      {"no set to read", [](Imaging& c) { return Drop(c.GetPolicySet(Bg(), {})); },
       "get policy set: struct validation:\nContractID: cannot be blank\nPolicySetID: cannot be blank"},
      {"a region and a type in other letter case",
       [](Imaging& c) {
         // Region and type are compared with regard to letter case. The empty braces for the
         // default policy add no line to the message, since that policy is optional.
         return Drop(
             c.CreatePolicySet(Bg(), {{"Spring", Region("emea"), MediaType("Image"), {}}, kContract}));
       },
       "create policy set: struct validation:\nRegion: value 'emea' is invalid. Must be one of: 'US', "
       "'EMEA', 'ASIA', "
       "'AUSTRALIA', 'JAPAN', 'CHINA'\nType: value 'Image' is invalid. Must be one of: 'IMAGE', 'VIDEO'"},
      {"a default policy that breaks its rules",
       [slow](Imaging& c) {
         // The failure inside the default policy and the blank name are reported together; neither
         // hides the other.
         return Drop(c.CreatePolicySet(Bg(), {{"", Region("US"), kMediaTypeVideo, slow}, kContract}));
       },
       "create policy set: struct validation:\nDefaultPolicy: {\n\tRolloutDuration: must be no less than "
       "3600\n}\n"
       "Name: cannot be blank"},
      // The set's ID is the last segment of the path: without one the update would address the list.
      {"an update without a set",
       [](Imaging& c) {
         return Drop(c.UpdatePolicySet(Bg(), {{"n", Region("US")}, "", kContract}));
       },
       "update policy set: struct validation:\nPolicySetID: cannot be blank"},
      {"an update without a region",
       [](Imaging& c) {
         // The set ID is given and the other three fields are blank, so the message must name
         // exactly those three.
         return Drop(c.UpdatePolicySet(Bg(), {{"", Region("")}, kSet, ""}));
       },
       "update policy set: struct validation:\nContractID: cannot be blank\nName: cannot be blank\n"
       "Region: cannot be blank"},
      {"no set to delete", [](Imaging& c) { return Drop(c.DeletePolicySet(Bg(), {})); },
       "delete policy set: struct validation:\nContractID: cannot be blank\nPolicySetID: cannot be blank"},
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

// Covers what the table leaves out: an optional network, characters that need escaping, an
// optional body member and a second success status.
TEST(ImagingTest, PathsAndBodiesFollowTheRequest) {
  Platform p;
  p.fp.Expect("GET", "/imaging/v2/network/production/policysets").Reply(200, "[]");
  // Expectations are written with the path decoded, so the blank in the set's ID stands here as it
  // is.
  p.fp.Expect("GET", "/imaging/v2/policysets/ps 2").Reply(200, kSetJSON);
  p.fp.Expect("POST", "/imaging/v2/policysets")
      .WithBody(R"({"name":"Video","region":"JAPAN","type":"VIDEO"})")
      .Reply(201, kSetJSON);
  p.fp.Expect("PUT", "/imaging/v2/network/staging/policies/..").Reply(201, kPolicyResponse);
  auto client = Client(p.session);
  Result<PolicySets> sets = client->ListPolicySets(Bg(), {kContract, kNetworkProduction});
  ASSERT_TRUE(sets.ok()) << sets.error();
  // An empty JSON array is a success with no sets, not an error.
  EXPECT_TRUE(sets->empty());
  EXPECT_TRUE(client->GetPolicySet(Bg(), {"ps 2", kContract, kNetworkBoth}).ok())
      << "no network: the set itself";
  // Without a default policy the create sends none.
  EXPECT_TRUE(
      client->CreatePolicySet(Bg(), {{"Video", Region("JAPAN"), kMediaTypeVideo, {}}, kContract}).ok());
  // 201 is a success of an upsert too, and a segment of dots stays one segment.
  Result<PolicyResponse> made = client->UpsertPolicy(
      Bg(), {{"..", kPolicyNetworkStaging, kContract, kSet}, Record::Of("PolicyInputVideo")});
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(made->OperationPerformed, "UPDATED");
  // The expectation above matched the decoded "..", while raw_path shows what was really sent. The
  // dots are escaped so that the segment is not taken as a step up to the parent path.
  EXPECT_EQ(p.fp.LastRequest().raw_path, "/imaging/v2/network/staging/policies/%2E%2E");
  // One request for each of the four expectations: the list, the read, the create and the upsert.
  EXPECT_EQ(p.fp.RequestCount(), 4u);
}

TEST(ImagingTest, PolicyAnswersThatAreNeitherImageNorVideo) {
  Platform p;
  // This policy lacks the "video" member, without which the decoder cannot choose between image
  // and video.
  p.fp.Expect("GET", "/imaging/v2/network/staging/policies/spring/hero")
      .Reply(200, R"({"id":"spring/hero"})");
  // The first item is valid and the second is not, which shows that one bad item fails the whole
  // list.
  p.fp.Expect("GET", "/imaging/v2/network/staging/policies")
      .Reply(200, R"({"items":[)" + kVideoPolicy + R"(,{}]})");
  p.fp.Expect("GET", "/imaging/v2/network/production/policies/spring/hero").Reply(200, kVideoPolicy);
  auto client = Client(p.session);

  // A single policy's failure is the model's own, without the operation's sentinel.
  Result<PolicyOutput> one = client->GetPolicy(Bg(), Policy(kPolicyNetworkStaging));
  ASSERT_FALSE(one.ok());
  EXPECT_EQ(one.error().Message(),
            "unmarshalling policy output list: policyOutput should contain 'video' field");
  EXPECT_TRUE(Is(one.error(), ErrUnmarshallingPolicyOutputList));
  EXPECT_FALSE(Is(one.error(), ErrGetPolicy));

  // In a list it fails the decoding of the answer.
  Result<ListPoliciesResponse> list = client->ListPolicies(Bg(), {kPolicyNetworkStaging, kContract, kSet});
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(
      list.error().Message(),
      "list policies: request failed: unmarshaling output: unmarshalling policy output list: policyOutput "
      "should contain 'video' field");
  EXPECT_TRUE(Is(list.error(), ErrListPolicies));

  Result<PolicyOutput> video = client->GetPolicy(Bg(), Policy());
  ASSERT_TRUE(video.ok()) << video.error();
  // The record's name shows which kind was chosen; the caller did not state it, the "video":true
  // of the answer did.
  EXPECT_EQ(video->name(), "PolicyOutputVideo");
  EXPECT_EQ(video->Get("Version").Int(), 1);
}

}  // namespace
}  // namespace tivrak::apiclient::imaging
