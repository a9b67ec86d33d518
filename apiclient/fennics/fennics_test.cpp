#include "apiclient/fennics/fennics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apiclient/http/client.h"
#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::fennics {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Strings;

// ---- answers ----

#define ACTIVATION                                                                                         \
  R"({"apiVersion":"2.0","network":"staging","policyInfo":{"policyId":11,"name":"p1","version":2,)"       \
  R"("status":"active","activatedBy":"jdoe","activationDate":1700000000},"propertyInfo":{"name":"www",)" \
  R"("version":4,"groupId":3,"status":"active","activatedBy":"jdoe","activationDate":1700000000}})"

// The ACTIVATION literal is pasted in by the preprocessor, so editing it changes the policy
// answers and the activation lists together. createDate has a fraction and lastModifiedDate has
// none, so both number forms go through the decoder.
const std::string kPolicy =
    R"({"location":"/fennics/api/v2/policies/11","policyId":11,"groupId":3,"name":"p1","description":"d",)"
    R"("createdBy":"jdoe","createDate":1700000000.5,"lastModifiedBy":"jdoe","lastModifiedDate":1700000001,)"
    R"("activations":[)" ACTIVATION R"(],"fennicId":5,"fennicCode":"SKLV","apiVersion":"2.0","deleted":false})";

// A rule of every type, as the platform lists them.
#define EVERY_RULE                                                                                                   \
  R"([{"name":"lb","type":"crvnMatchRule","matches":[{"matchType":"range","caseSensitive":false,"negate":false,)"   \
  R"("objectMatchValue":{"type":"range","value":[1,10]}}],"matchesAlways":false,"forwardSettings":{"originId":"o1"}},)" \
  R"({"name":"q","type":"qenlMatchRule","passThroughPercent":50},)"                                                  \
  R"({"name":"w","type":"wstmMatchRule","forwardSettings":{"pathAndQS":"/a","originId":"o2"}},)"                      \
  R"({"name":"b","type":"brodMatchRule","forwardSettings":{"originId":"o3","percent":20},"matchesAlways":true},)"      \
  R"({"name":"r","type":"sklvMatchRule","matches":[{"matchType":"header","caseSensitive":false,"negate":false,)"     \
  R"("objectMatchValue":{"name":"X-A","type":"object","nameCaseSensitive":false,"nameHasWildcard":false,)"           \
  R"("options":{"value":["1"]}}}],"statusCode":301,"redirectURL":"/new","useIncomingQueryString":false,)"           \
  R"("useIncomingSchemeAndHost":false,"tivrakRuleId":"r1"},)"                                                         \
  R"({"name":"t","type":"tazmMatchRule","forwardSettings":{"originId":"o4"}},)"                                       \
  R"({"name":"g","type":"gorvMatchRule","allowDeny":"deny","location":"/x"},)"                                        \
  R"({"name":"z","type":"zevloMatchRule","matches":[{"matchType":"path","matchValue":"/q","caseSensitive":true,)"   \
  R"("negate":false}],"passThroughPercent":-1}])"

// The order of the eight rules matters: VersionAnswersHoldRulesOfEveryType checks them by
// position. Adding or moving a rule in EVERY_RULE means changing the list of types there and the
// index 6 it uses.
const std::string kVersion =
    R"({"location":"/fennics/api/v2/policies/11/versions/2","revisionId":9,"policyId":11,"version":2,)"
    R"("description":"v2","createdBy":"jdoe","createDate":1700000000,"lastModifiedBy":"jdoe",)"
    R"("lastModifiedDate":1700000001,"rulesLocked":false,"activations":[],"matchRules":)" EVERY_RULE
    R"(,"matchRuleFormat":"1.0","warnings":[{"detail":"d","jsonPointer":"/matchRules/0","status":400,"title":"t","type":"w"}]})";

// Answers the get, create and update of a single rule. It has a name and a tivrakRuleId that the
// rule from Allow() does not send, so the answer can be told from the request body.
const std::string kRule =
    R"({"name":"g","type":"gorvMatchRule","allowDeny":"allow","tivrakRuleId":"r9"})";

// Shared by the create, get and update rows for origins. It has no hostname; the ListOrigins row
// brings its own body, which does.
const std::string kOrigin = R"({"originId":"lb-1","description":"my lb","tivrakzed":false,"checksum":"abc","type":"CORVANE"})";

// What Version1() has to encode to, so the two change together. The flags deleted, immutable and
// cloudService are sent as false although Version1() does not set them, while the unset author,
// date and version number are left out. It is a macro so that it can be used as a plain literal.
#define LB_VERSION_BODY                                                                                              \
  R"({"balancingType":"WEIGHTED","dataCenters":[{"city":"NY","cloudService":false,"continent":"NA","country":"US",)" \
  R"("latitude":40.5,"longitude":-74,"originId":"dc1","percent":100}],"deleted":false,"description":"v1",)"         \
  R"("immutable":false,"livenessSettings":{"hostHeader":"h","interval":60,"path":"/health","port":443,)"             \
  R"("protocol":"HTTPS","timeout":10}})"

// The version from LB_VERSION_BODY with the author, date, origin and version number that the
// platform adds. The key is "originID" at the top level but "originId" inside a data center; keep
// both spellings when editing.
const std::string kLBVersion =
    R"({"balancingType":"WEIGHTED","createdBy":"jdoe","createdDate":"2024-01-02T03:04:05Z","dataCenters":[{"city":"NY",)"
    R"("cloudService":false,"continent":"NA","country":"US","latitude":40.5,"longitude":-74,"originId":"dc1",)"
    R"("percent":100}],"deleted":false,"description":"v1","immutable":false,"livenessSettings":{"hostHeader":"h",)"
    R"("interval":60,"path":"/health","port":443,"protocol":"HTTPS","timeout":10},"originID":"lb-1","version":1})";

// The network is in capitals here, as in the activation request. The filter of
// ListLoadBalancerActivations is the other way round: InvalidCases() shows it refusing "STAGING",
// while the activation refuses "staging".
const std::string kLBActivation =
    R"({"activatedBy":"jdoe","activatedDate":"2024-01-02T03:04:05Z","network":"STAGING","originId":"lb-1",)"
    R"("status":"PENDING","dryrun":true,"version":3})";

// Inserted three times into the GetPolicyProperties answer, as newestVersion, production and
// staging. Its activationDate is a text, whereas the one in ACTIVATION is a number.
const std::string kNetworkStatus =
    R"({"activatedBy":"jdoe","activationDate":"2024-01-02","version":4,"fennicsOrigins":{"o1":{"id":"o1",)"
    R"("hostname":"o1.example.com","type":"CUSTOMER","checksum":"c","description":"d"}},"referencedPolicies":["p1"]})";

// ---- requests ----

LoadBalancerVersion Version1() {
  // This is the valid starting point for both tables: Cases() sends it unchanged and
  // InvalidCases() spoils chosen fields of a new one. Each value therefore has to pass validation,
  // or the expected error texts would gain lines that their rows did not cause.
  LoadBalancerVersion v;
  v.BalancingType = "WEIGHTED";
  DataCenter dc;
  dc.City = "NY";
  dc.Continent = "NA";
  dc.Country = "US";
  dc.Latitude = 40.5;
  dc.Longitude = -74;
  dc.OriginID = "dc1";
  // The highest share that validation accepts; a row in InvalidCases() goes over it with 100.5.
  dc.Percent = 100;
  v.DataCenters = std::vector<DataCenter>{dc};
  v.Description = "v1";
  LivenessSettings l;
  l.HostHeader = "h";
  // Within the limits that InvalidCases() shows: an interval of at least 10 and a timeout of at
  // most 60.
  l.Interval = 60;
  l.Path = "/health";
  l.Port = 443;
  // With HTTPS the request and response strings may stay blank, as they do here. Under TCP both
  // become required, which the liveness row in InvalidCases() relies on.
  l.Protocol = "HTTPS";
  l.Timeout = 10;
  v.LivenessSettings = l;
  return v;
}

// Rules are held by shared pointers to their base type, which lets one list mix rule classes. Type
// is the text sent as "type", so it has to agree with the class created here.
MatchRules OneRedirect() {
  auto r = std::make_shared<MatchRuleSKLV>();
  r->Type = "sklvMatchRule";
  r->StatusCode = 301;
  r->RedirectURL = "/new";
  return MatchRules{r};
}
// The encoded form of OneRedirect(). The two useIncoming flags are sent as false though they are
// not set there, while the unset name, matches and rule ID are left out.
#define ONE_REDIRECT \
  R"([{"type":"sklvMatchRule","statusCode":301,"redirectURL":"/new","useIncomingQueryString":false,"useIncomingSchemeAndHost":false}])"

// Returns the base pointer, so the result fits a single-rule request as well as a MatchRules list.
// AllowDeny has to be set, since validation refuses a blank one.
std::shared_ptr<MatchRule> Allow() {
  auto r = std::make_shared<MatchRuleGVNT>();
  r->Type = "gorvMatchRule";
  r->AllowDeny = "allow";
  return r;
}

using Case = apitest::Operation<Fennics>;

// A row holds a name, the call, the expected method, path, query and body, then the status and
// body to answer with, and the operation's sentinel. Requests are filled by position, so
// reordering members of a request type can shift values without a compile error wherever the types
// still convert. The list is built anew on each call, so tests may filter their own copy.
std::vector<Case> Cases() {
  // The rows also fix how unset values travel. An optional page size of 0 is sent as "pageSize=0",
  // while nullopt adds no key. CreatePolicy sends "fennicId":0 but drops the blank property name,
  // and an UpdateOrigin with a blank description sends "{}". Path values are escaped, so the
  // origin "lb 1/x" becomes "lb%201%2Fx" and its slash cannot add a path segment.
  return {
      {"ActivateLoadBalancerVersion",
       [](Fennics& c) { return Encoded(c.ActivateLoadBalancerVersion(Bg(), {{"STAGING", true, 3}, "lb-1", false})); },
       "POST", "/fennics/api/v2/origins/lb-1/activations", "async=false",
       R"({"network":"STAGING","dryrun":true,"version":3})", 200, kLBActivation, "", &ErrActivateLoadBalancerVersion},
      // Every status below 400 is success; Async reaches no part of the request.
      {"ActivatePolicyVersion",
       [](Fennics& c) {
         // The inner braces are the JSON body; after them come policy 11, Async true and version
         // 2. The IDs appear in the path "/policies/11/versions/2/activations" and not in the
         // body.
         return Encoded(c.ActivatePolicyVersion(Bg(), {{"staging", Strings({"www"})}, 11, true, 2}));
       },
       "POST", "/fennics/api/v2/policies/11/versions/2/activations", "",
       R"({"network":"staging","additionalPropertyNames":["www"]})", 202, "[" ACTIVATION "]", "",
       &ErrActivatePolicyVersion, 400},
      {"CreateLoadBalancerVersion",
       [](Fennics& c) { return Encoded(c.CreateLoadBalancerVersion(Bg(), {"lb 1/x", Version1()})); }, "POST",
       "/fennics/api/v2/origins/lb%201%2Fx/versions", "", LB_VERSION_BODY, 201, kLBVersion, "",
       &ErrCreateLoadBalancerVersion},
      {"CreateOrigin", [](Fennics& c) { return Encoded(c.CreateOrigin(Bg(), {"lb-1", "my lb"})); }, "POST",
       "/fennics/api/v2/origins", "", R"({"originId":"lb-1","description":"my lb"})", 201, kOrigin, "",
       &ErrCreateOrigin},
      {"CreatePolicy", [](Fennics& c) { return Encoded(c.CreatePolicy(Bg(), {"p1", 0, "d", "", 3})); }, "POST",
       "/fennics/api/v2/policies", "", R"({"name":"p1","fennicId":0,"description":"d","groupId":3})", 201, kPolicy, "",
       &ErrCreatePolicy},
      {"CreatePolicyVersion",
       [](Fennics& c) { return Encoded(c.CreatePolicyVersion(Bg(), {{"v2", "1.0", OneRedirect()}, 11})); }, "POST",
       "/fennics/api/v2/policies/11/versions", "",
       R"({"description":"v2","matchRuleFormat":"1.0","matchRules":)" ONE_REDIRECT "}", 201, kVersion, "",
       &ErrCreatePolicyVersion},
      {"CreatePolicyVersionRule",
       [](Fennics& c) { return Encoded(c.CreatePolicyVersionRule(Bg(), {2, 11, 3, Allow()})); }, "POST",
       "/fennics/api/v2/policies/11/versions/2/rules", "index=3", R"({"type":"gorvMatchRule","allowDeny":"allow"})",
       200, kRule, "", &ErrCreatePolicyVersionRule},
      {"DeletePolicyProperty", [](Fennics& c) { return Encoded(c.DeletePolicyProperty(Bg(), {11, 77, "staging"})); },
       "DELETE", "/fennics/api/v2/policies/11/properties/77", "async=true&network=staging", "", 204, "", "",
       &ErrDeletePolicyProperty},
      {"DeletePolicyVersion", [](Fennics& c) { return Encoded(c.DeletePolicyVersion(Bg(), {11, 2})); }, "DELETE",
       "/fennics/api/v2/policies/11/versions/2", "", "", 204, "", "", &ErrDeletePolicyVersion},
      {"GetLoadBalancerVersion", [](Fennics& c) { return Encoded(c.GetLoadBalancerVersion(Bg(), {"lb-1", 1, true})); },
       "GET", "/fennics/api/v2/origins/lb-1/versions/1", "validate=true", "", 200, kLBVersion, "",
       &ErrGetLoadBalancerVersion},
      {"GetOrigin", [](Fennics& c) { return Encoded(c.GetOrigin(Bg(), {"o/.."})); }, "GET",
       "/fennics/api/v2/origins/o%2F..", "", "", 200, kOrigin, "", &ErrGetOrigin},
      {"GetPolicy", [](Fennics& c) { return Encoded(c.GetPolicy(Bg(), {11})); }, "GET", "/fennics/api/v2/policies/11",
       "", "", 200, kPolicy, "", &ErrGetPolicy},
      {"GetPolicyProperties", [](Fennics& c) { return Encoded(c.GetPolicyProperties(Bg(), {11})); }, "GET",
       "/fennics/api/v2/policies/11/properties", "", "", 200,
       R"({"www":{"groupId":3,"id":77,"name":"www","newestVersion":)" + kNetworkStatus + R"(,"production":)" +
           kNetworkStatus + R"(,"staging":)" + kNetworkStatus + "}}",
       "", &ErrGetPolicyProperties},
      {"GetPolicyVersion", [](Fennics& c) { return Encoded(c.GetPolicyVersion(Bg(), {11, 2, false})); }, "GET",
       "/fennics/api/v2/policies/11/versions/2", "omitRules=false", "", 200, kVersion, "", &ErrGetPolicyVersion},
      {"GetPolicyVersionRule", [](Fennics& c) { return Encoded(c.GetPolicyVersionRule(Bg(), {"r 1", 2, 11})); }, "GET",
       "/fennics/api/v2/policies/11/versions/2/rules/r%201", "", "", 200, kRule, "", &ErrGetPolicyVersionRule},
      {"ListLoadBalancerActivations",
       [](Fennics& c) { return Encoded(c.ListLoadBalancerActivations(Bg(), {"lb-1", "prod", true, 0, std::nullopt})); },
       "GET", "/fennics/api/v2/origins/lb-1/activations", "latestOnly=true&network=prod&pageSize=0", "", 200,
       "[" + kLBActivation + "]", "", &ErrListLoadBalancerActivations},
      {"ListLoadBalancerVersions", [](Fennics& c) { return Encoded(c.ListLoadBalancerVersions(Bg(), {"lb-1"})); }, "GET",
       "/fennics/api/v2/origins/lb-1/versions", "includeModel=true", "", 200, "[" + kLBVersion + "]", "",
       &ErrListLoadBalancerVersions},
      {"ListOrigins", [](Fennics& c) { return Encoded(c.ListOrigins(Bg(), {"CORVANE"})); }, "GET",
       "/fennics/api/v2/origins", "type=CORVANE", "", 200,
       R"([{"hostname":"lb.example.com","originId":"lb-1","description":"my lb","tivrakzed":true,"checksum":"abc","type":"CORVANE"}])",
       "", &ErrListOrigins},
      {"ListPolicies", [](Fennics& c) { return Encoded(c.ListPolicies(Bg(), {0, false, 0, std::nullopt})); }, "GET",
       "/fennics/api/v2/policies", "fennicId=0&includeDeleted=false&offset=0", "", 200, "[" + kPolicy + "]", "",
       &ErrListPolicies},
      {"ListPolicyActivations", [](Fennics& c) { return Encoded(c.ListPolicyActivations(Bg(), {11, "prod", "www"})); },
       "GET", "/fennics/api/v2/policies/11/activations", "network=prod&propertyName=www", "", 200, "[" ACTIVATION "]",
       "", &ErrListPolicyActivations},
      {"ListPolicyVersions",
       [](Fennics& c) { return Encoded(c.ListPolicyVersions(Bg(), {11, true, false, true, 5, 10})); }, "GET",
       "/fennics/api/v2/policies/11/versions",
       "includeActivations=true&includeDeleted=false&includeRules=true&offset=5&pageSize=10", "", 200,
       "[" + kVersion + "]", "", &ErrListPolicyVersions},
      {"RemovePolicy", [](Fennics& c) { return Encoded(c.RemovePolicy(Bg(), {11})); }, "DELETE",
       "/fennics/api/v2/policies/11", "", "", 204, "", "", &ErrRemovePolicy},
      {"UpdateLoadBalancerVersion",
       [](Fennics& c) { return Encoded(c.UpdateLoadBalancerVersion(Bg(), {"lb-1", false, 1, Version1()})); }, "PUT",
       "/fennics/api/v2/origins/lb-1/versions/1", "", LB_VERSION_BODY, 200, kLBVersion, "",
       &ErrUpdateLoadBalancerVersion},
      {"UpdateOrigin", [](Fennics& c) { return Encoded(c.UpdateOrigin(Bg(), {{""}, "lb-1"})); }, "PUT",
       "/fennics/api/v2/origins/lb-1", "", "{}", 200, kOrigin, "", &ErrUpdateOrigin},
      // Only what is set is sent; the policy ID is in the path alone.
      {"UpdatePolicy", [](Fennics& c) { return Encoded(c.UpdatePolicy(Bg(), {{"", "d2", "", 4, false}, 11})); }, "PUT",
       "/fennics/api/v2/policies/11", "", R"({"description":"d2","groupId":4})", 200, kPolicy, "", &ErrUpdatePolicy},
      {"UpdatePolicyVersion",
       [](Fennics& c) { return Encoded(c.UpdatePolicyVersion(Bg(), {{"", "", OneRedirect(), false}, 11, 2})); }, "PUT",
       "/fennics/api/v2/policies/11/versions/2", "", R"({"matchRules":)" ONE_REDIRECT R"(,"deleted":false})", 200,
       kVersion, "", &ErrUpdatePolicyVersion},
      {"UpdatePolicyVersionRule",
       [](Fennics& c) { return Encoded(c.UpdatePolicyVersionRule(Bg(), {"r9", 2, 11, Allow()})); }, "PUT",
       "/fennics/api/v2/policies/11/versions/2/rules/r9", "", R"({"type":"gorvMatchRule","allowDeny":"allow"})", 200,
       kRule, "", &ErrUpdatePolicyVersionRule},
  };
}

TEST(FennicsTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  // The loops run over whatever the table holds, so a dropped row would pass unnoticed without
  // this count. Raise it together with each operation added.
  ASSERT_EQ(Cases().size(), 27u);
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

TEST(FennicsTest, VersionAnswersHoldRulesOfEveryType) {
  apitest::Platform p;
  // The test needs just the one answer, so the request itself is not examined here; the
  // GetPolicyVersion row in Cases() does that.
  p.AnswerAll(200, kVersion);
  Result<PolicyVersion> v = Client(p.session)->GetPolicyVersion(Bg(), {11, 2, false});
  // An ASSERT, because the lines below read through v, which holds a version only on success.
  ASSERT_TRUE(v.ok()) << v.error();
  std::vector<model::PolicyType> types;
  // Collecting the types first lets one comparison cover the number of rules, their order and the
  // class each was decoded to.
  for (const auto& r : v->MatchRules) types.push_back(r->policy());
  using model::PolicyType;
  // Two enumerators do not follow the spelling on the wire: "brodMatchRule" is kBRND and
  // "gorvMatchRule" is kGVNT.
  EXPECT_EQ(types, (std::vector<PolicyType>{PolicyType::kCRVN, PolicyType::kQENL, PolicyType::kWSTM, PolicyType::kBRND,
                                            PolicyType::kSKLV, PolicyType::kTAZM, PolicyType::kGVNT, PolicyType::kZEVLO}));
  // Index 6 is the "gorvMatchRule" entry of EVERY_RULE, the one with "location":"/x". The cast is
  // not checked at run time, so the index has to follow any change to that list.
  EXPECT_EQ(static_cast<const MatchRuleGVNT&>(*v->MatchRules[6]).Location, "/x");
}

TEST(FennicsTest, AnUnknownRuleTypeFailsTheAnswer) {
  apitest::Platform p;
  // The status is 200 and the JSON is well formed; the type name alone is what the decoder cannot
  // accept. The caller then gets an error instead of a version with a shorter rule list.
  p.AnswerAll(200, R"({"policyId":11,"matchRules":[{"type":"nopeMatchRule"}]})");
  Result<PolicyVersion> v = Client(p.session)->GetPolicyVersion(Bg(), {11, 2, true});
  ASSERT_FALSE(v.ok());
  // A body that fails to decode is reported like a failed request and wraps the operation's
  // sentinel. A refused status does not do so for this operation, as
  // UnexpectedStatusesGiveTheErrorRecord checks.
  EXPECT_TRUE(Is(v.error(), ErrGetPolicyVersion));
  // The sentinel's text is the plural "get policy versions", although the operation reads a single
  // version.
  EXPECT_NE(v.error().Message().find("get policy versions: request failed: "), std::string::npos) << v.error();
  // The two parts are searched for separately, so words that the layers between them add do not
  // break the test.
  EXPECT_NE(v.error().Message().find("unmarshalling MatchRules: unsupported match rule type: nopeMatchRule"),
            std::string::npos)
      << v.error();
}

// The networks of activations read as "staging" and "prod" whatever form the platform sends.
TEST(FennicsTest, ActivationNetworksReadLeniently) {
  // Each pair is the spelling sent and the name it has to read as. "PROD" is not among the
  // accepted ones; the second loop expects it to be refused.
  for (const auto& [sent, read] : std::vector<std::pair<std::string, std::string>>{
           {"staging", "staging"}, {"STAGING", "staging"}, {"prod", "prod"}, {"production", "prod"}, {"PRODUCTION", "prod"}}) {
    apitest::Platform p;
    // For "STAGING" the body is [{"network":"STAGING"}]. The other members of an activation may be
    // missing without failing the decoding.
    p.AnswerAll(200, R"([{"network":")" + sent + R"("}])");
    // Blank filters are valid for this operation, so the request passes validation and the answer
    // decides the outcome.
    auto got = Client(p.session)->ListPolicyActivations(Bg(), {11, "", ""});
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got->at(0).Network.value, read) << sent;
    // Encoding writes the name that was read, not the one sent: "PRODUCTION" goes back out as
    // "prod".
    EXPECT_EQ(*json::Marshal(got->at(0).Network), "\"" + read + "\"");
  }
  // Spellings are compared exactly and not by ignoring case, so "Production" is refused even
  // though "production" and "PRODUCTION" are read. A blank and a null are errors too, not an unset
  // network.
  for (const std::string sent : {R"("Production")", R"("PROD")", R"("")", "null"}) {
    apitest::Platform p;
    // The strings in the list bring their own quotes, which lets null go into the body as a bare
    // JSON value.
    p.AnswerAll(200, R"([{"network":)" + sent + "}]");
    auto got = Client(p.session)->ListPolicyActivations(Bg(), {11, "", ""});
    ASSERT_FALSE(got.ok()) << sent;
    // One unreadable network fails the whole list, and the failure wraps the sentinel as other
    // decoding errors do.
    EXPECT_TRUE(Is(got.error(), ErrListPolicyActivations));
    // The message puts quotes around the bare value, even around null, so a string's own quotes
    // come off first. For "PROD", six characters with its quotes, this is substr(1, 4); for the
    // blank one it is substr(1, 0), an empty text.
    std::string stripped = sent == "null" ? "null" : sent.substr(1, sent.size() - 2);
    EXPECT_NE(got.error().Message().find("cannot unmarshall PolicyActivationNetwork: \"" + stripped + "\""),
              std::string::npos)
        << got.error();
  }
}

// ---- refused requests ----

std::vector<apitest::Invalid<Fennics>> InvalidCases() {
  // Lets a row state only what differs from the valid version. It captures nothing, and the rows
  // copy it, as they copy many and no_allow, because their calls run after this function has
  // returned.
  auto version_with = [](auto change) {
    LoadBalancerVersion v = Version1();
    change(v);
    return v;
  };
  MatchRules many;
  // One rule more than the 5000 that validation allows. Each rule is valid in itself, so the
  // length is the only thing left to complain about.
  for (int i = 0; i < 5001; ++i) many.push_back(Allow());
  // AllowDeny is left unset on purpose of the row that uses it: the expected text names that field
  // as the rule's single failure.
  auto no_allow = std::make_shared<MatchRuleGVNT>();
  no_allow->Type = "gorvMatchRule";
  // A request may break several rules at once, and the expected text lists them all, sorted by
  // field name. The rows of CreatePolicy and UpdatePolicy keep them on one line, joined by "; "
  // and closed by a period; the others put each field on a line of its own, as the client's
  // kNewLine style asks for. Row names are labels, so several may call the same operation.
  return {
      {"CreatePolicy", [](Fennics& c) { return Drop(c.CreatePolicy(Bg(), {"a-b", 14, std::string(256, 'd'), "", 0})); },
       "create policy: struct validation: Description: the length must be no more than 255; FennicID: must be no "
       "greater than 13; Name: must be in a valid format."},
      {"CreatePolicyNameBlank", [](Fennics& c) { return Drop(c.CreatePolicy(Bg(), {"", -1, "", "a b", 0})); },
       "create policy: struct validation: FennicID: must be no less than 0; Name: cannot be blank; PropertyName: must be "
       "in a valid format."},
      {"UpdatePolicy", [](Fennics& c) { return Drop(c.UpdatePolicy(Bg(), {{std::string(65, 'n'), "", "x\n", 0, false}, 11})); },
       "update policy: struct validation: Name: the length must be no more than 64; PropertyName: must be in a valid "
       "format."},
      {"ListPolicyVersions", [](Fennics& c) { return Drop(c.ListPolicyVersions(Bg(), {0, false, false, false, -1, {}})); },
       "list policy versions: struct validation:\nOffset: must be no less than 0\nPolicyID: cannot be blank"},
      {"CreatePolicyVersionFormat",
       [](Fennics& c) { return Drop(c.CreatePolicyVersion(Bg(), {{"", "2.0", OneRedirect()}, 11})); },
       "create policy versions: struct validation:\nMatchRuleFormat: value '2.0' is invalid. Must be one of: '1.0' or '' "
       "(empty)"},
      {"CreatePolicyVersionTooManyRules",
       [many](Fennics& c) { return Drop(c.CreatePolicyVersion(Bg(), {{"", "", many}, 11})); },
       "create policy versions: struct validation:\nMatchRules: the length must be no more than 5000"},
      {"UpdatePolicyVersionInvalidRule",
       [no_allow](Fennics& c) {
         // Two failures at different depths: 256 characters against a limit of 255, and a rule
         // inside the list. The rule is reported under its position, MatchRules[0], with its
         // fields indented by a tab.
         return Drop(c.UpdatePolicyVersion(Bg(), {{std::string(256, 'd'), "", MatchRules{no_allow}, true}, 11, 2}));
       },
       "update policy versions: struct validation:\nDescription: the length must be no more than 255\n"
       "MatchRules: MatchRules[0]: {\n\tAllowDeny: cannot be blank\n}"},
      {"GetPolicyVersionRule", [](Fennics& c) { return Drop(c.GetPolicyVersionRule(Bg(), {"", 0, 0})); },
       "get policy version rule: struct validation:\nPolicyID: cannot be blank\nTivrakRuleID: cannot be blank\n"
       "Version: cannot be blank"},
      {"CreatePolicyVersionRule", [](Fennics& c) { return Drop(c.CreatePolicyVersionRule(Bg(), {-1, 1, -1, nullptr})); },
       "create policy version rule: struct validation:\nIndex: must be no less than 0\nVersion: must be no less than 1"},
      {"UpdatePolicyVersionRule", [](Fennics& c) { return Drop(c.UpdatePolicyVersionRule(Bg(), {"", 1, 1, Allow()})); },
       "update policy version rule: struct validation:\nTivrakRuleID: cannot be blank"},
      {"DeletePolicyProperty", [](Fennics& c) { return Drop(c.DeletePolicyProperty(Bg(), {0, 0, ""})); },
       "delete policy property: struct validation:\nPolicyID: cannot be blank\nPropertyID: cannot be blank"},
      {"ListPolicyActivations", [](Fennics& c) { return Drop(c.ListPolicyActivations(Bg(), {1, "PROD", ""})); },
       "list policy activations: struct validation:\nNetwork: value 'PROD' is invalid. Must be one of: 'staging', "
       "'prod' or '' (empty)"},
      {"ActivatePolicyVersion",
       [](Fennics& c) { return Drop(c.ActivatePolicyVersion(Bg(), {{"STAGING", {}}, 1, false, 0})); },
       "activate policy version: struct validation:\nRequestBody.AdditionalPropertyNames: cannot be blank\n"
       "RequestBody.Network: value 'STAGING' is invalid. Must be one of: 'staging' or 'prod'\nVersion: cannot be blank"},
      {"ListOrigins", [](Fennics& c) { return Drop(c.ListOrigins(Bg(), {"corvane"})); },
       "list origins: struct validation:\nType: value 'corvane' is invalid. Must be one of: 'CUSTOMER', 'CORVANE', "
       "'DRAVIK' or '' (empty)"},
      // Nothing reaches ".../origins/" for a blank origin.
      {"GetOriginBlank", [](Fennics& c) { return Drop(c.GetOrigin(Bg(), {""})); },
       "get origin: struct validation:\nOriginID: cannot be blank"},
      {"CreateOrigin", [](Fennics& c) { return Drop(c.CreateOrigin(Bg(), {"a", std::string(256, 'd')})); },
       "create origin: struct validation:\nDescription: the length must be no more than 255\nOriginID: the length must "
       "be between 2 and 63"},
      {"UpdateOrigin", [](Fennics& c) { return Drop(c.UpdateOrigin(Bg(), {{""}, ""})); },
       "update origin: struct validation:\nOriginID: cannot be blank"},
      {"CreateLoadBalancerVersionBlankOrigin",
       [](Fennics& c) { return Drop(c.CreateLoadBalancerVersion(Bg(), {"", Version1()})); },
       "create origin version: struct validation:\nOriginID: cannot be blank"},
      {"CreateLoadBalancerVersionDataCenter",
       [version_with](Fennics& c) {
         // The change runs each time the call does, on a new version whose single data center
         // comes from Version1(), which is why index 0 exists.
         return Drop(c.CreateLoadBalancerVersion(Bg(), {"lb-1", version_with([](LoadBalancerVersion& v) {
                                                          v.DataCenters[0].Continent = "XX";
                                                          // A coordinate that is missing reads "is required",
                                                          // unlike a blank text or a zero ID, which read
                                                          // "cannot be blank".
                                                          v.DataCenters[0].Latitude.reset();
                                                          // Half a degree below the lower limit of -180.
                                                          v.DataCenters[0].Longitude = -180.5;
                                                          // The fraction matters: cut down to a whole number
                                                          // this would be 100 and would pass.
                                                          v.DataCenters[0].Percent = 100.5;
                                                          // Three letters where the length has to be exactly
                                                          // 2.
                                                          v.DataCenters[0].Country = "USA";
                                                          // The date is checked even though the platform is
                                                          // the one to supply it in answers such as
                                                          // kLBVersion.
                                                          v.CreatedDate = "yesterday";
                                                        })}));
       },
       "create origin version: struct validation:\nLoadBalancerVersion: {\n\tCreatedDate: must be a valid date\n"
       "\tDataCenters[0]: {\n\t\tContinent: value 'XX' is invalid. Must be one of: 'AF', 'AS', 'EU', 'NA', 'OC', 'OT' "
       "or 'SA'\n\t\tCountry: the length must be exactly 2\n\t\tLatitude: is required\n\t\tLongitude: must be no less "
       "than -180\n\t\tPercent: must be no greater than 100\n\t}\n}"},
      {"UpdateLoadBalancerVersionLiveness",
       [version_with](Fennics& c) {
         // The members are reached through LivenessSettings directly, which depends on Version1()
         // having filled it.
         return Drop(c.UpdateLoadBalancerVersion(Bg(), {"lb-1", true, 1, version_with([](LoadBalancerVersion& v) {
                                                          // TCP is what brings in the two complaints about
                                                          // RequestString and ResponseString, both unset in
                                                          // Version1().
                                                          v.LivenessSettings->Protocol = "TCP";
                                                          // The blank path draws no complaint here, as the
                                                          // expected text shows: it has no line for Path when
                                                          // the protocol is TCP.
                                                          v.LivenessSettings->Path = "";
                                                          // Below the minimum of 10, while the timeout on the
                                                          // next line is one above its maximum of 60.
                                                          v.LivenessSettings->Interval = 5;
                                                          v.LivenessSettings->Timeout = 61;
                                                          // Only "Host" is reported, for 300 characters
                                                          // against a maximum of 256. The blank values of
                                                          // "host" and "X" draw no complaint, and the two
                                                          // spellings of the name are separate keys.
                                                          v.LivenessSettings->AdditionalHeaders = json::Map<std::string>{
                                                              {"Host", std::string(300, 'h')}, {"host", ""}, {"X", ""}};
                                                          // The warnings differ in their title alone, so the
                                                          // report has to name index 1 and leave out index 0.
                                                          // A status of 0 and a blank second member are
                                                          // accepted.
                                                          v.Warnings = std::vector<Warning>{{"d", "", 0, "t", "w"},
                                                                                            {"d", "", 0, "", "w"}};
                                                        })}));
       },
       "update origin version: struct validation:\nLoadBalancerVersion: {\n\tLivenessSettings: {\n"
       "\t\tAdditionalHeaders: {\n\t\t\tHost: the length must be between 1 and 256\n\t\t}\n"
       "\t\tInterval: must be no less than 10\n\t\tRequestString: cannot be blank\n\t\tResponseString: cannot be blank\n"
       "\t\tTimeout: must be no greater than 60\n\t}\n\tWarnings[1]: {\n\t\tTitle: cannot be blank\n\t}\n}"},
      {"CreateLoadBalancerVersionTooManyDataCenters",
       [version_with](Fennics& c) {
         return Drop(c.CreateLoadBalancerVersion(Bg(), {"lb-1", version_with([](LoadBalancerVersion& v) {
                                                          // One more than the 199 allowed. The data centers
                                                          // are blank and would fail on their own, yet the
                                                          // expected text names just the length: the elements
                                                          // of an overlong list are not reported.
                                                          v.DataCenters = std::vector<DataCenter>(200);
                                                        })}));
       },
       "create origin version: struct validation:\nLoadBalancerVersion: {\n\tDataCenters: the length must be between 1 "
       "and 199\n}"},
      {"GetLoadBalancerVersion", [](Fennics& c) { return Drop(c.GetLoadBalancerVersion(Bg(), {"l", -1, false})); },
       "get origin version: struct validation:\nOriginID: the length must be between 2 and 62\nVersion: must be no less "
       "than 0"},
      {"ListLoadBalancerVersions", [](Fennics& c) { return Drop(c.ListLoadBalancerVersions(Bg(), {""})); },
       "list origin versions: struct validation:\nOriginID: cannot be blank"},
      {"ListLoadBalancerActivations",
       [](Fennics& c) { return Drop(c.ListLoadBalancerActivations(Bg(), {"", "STAGING", false, {}, {}})); },
       "list load balancer activations: struct validation:\nNetwork: value 'STAGING' is invalid. Must be one of: "
       "'staging', 'prod' or '' (empty)\nOriginID: cannot be blank"},
      {"ActivateLoadBalancerVersion",
       [](Fennics& c) { return Drop(c.ActivateLoadBalancerVersion(Bg(), {{"staging", false, -1}, "", false})); },
       "activate load balancer version: struct validation:\nOriginID: cannot be blank\nParams: {\n\tNetwork: value "
       "'staging' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'\n\tVersion: must be no less than 0\n}"},
  };
}

TEST(FennicsTest, InvalidRequestsAreRefusedBeforeSending) {
  // All rows share this one cause, whatever their operation. The operation's name shows at the
  // start of the text, but its sentinel is not what a caller should match for a refused request.
  apitest::ExpectEachInvalid(apitest::Rows(InvalidCases(), Client), ErrStructValidation);
}

// ---- the API error record ----

const std::string kProblem =
    R"({"type":"https://problems.example.net/fennics/not-found","title":"Not Found","detail":"no <such> policy",)"
    R"("statusCode":500,"errors":[{"title":"x"}]})";
std::string ProblemText(int status) {
  return "API error: \n{\n\t\"type\": \"https://problems.example.net/fennics/not-found\",\n\t\"title\": \"Not Found\",\n"
         "\t\"detail\": \"no \\u003csuch\\u003e policy\",\n\t\"statusCode\": " +
         std::to_string(status) + ",\n\t\"errors\": [\n\t\t{\n\t\t\t\"title\": \"x\"\n\t\t}\n\t]\n}";
}

TEST(FennicsTest, UnexpectedStatusesGiveTheErrorRecord) {
  std::vector<apitest::Row> rows;
  for (const apitest::Row& r : apitest::Rows(Cases(), Client)) {
    // This operation accepts every status below 400 and keeps no Error record behind a refusal, so
    // the checks below would fail for it. PolicyActivationAcceptsEveryStatusBelow400 covers it
    // instead.
    if (r.name != "ActivatePolicyVersion") rows.push_back(r);
  }
  // The callback gets the row, the refusal that was answered and the error that came back, and
  // adds the checks that are particular to this API.
  apitest::ExpectEachUnexpectedStatus(
      rows, ErrStructValidation, kProblem, [](const apitest::Row& op, const apitest::Refusal& r, const tivrak::Error& err) {
        const Error* rec = As<Error>(err);
        // Inside a lambda an ASSERT returns from the lambda alone: it protects the reads of rec
        // below, while the remaining refusals are still tried.
        ASSERT_NE(rec, nullptr) << err;
        EXPECT_EQ(rec->StatusCode, r.status);
        // ProblemText() describes kProblem and nothing else, so the whole text is compared just
        // for refusals marked as carrying a problem.
        if (r.problem) {
          // For GetPolicy answered with 404 this is "get policy: API error: ", then the record
          // with "statusCode": 404.
          EXPECT_EQ(err.Message(), op.sentinel->Message() + ": " + ProblemText(r.status));
        }
        // Only a refused property deletion keeps its sentinel matchable.
        EXPECT_EQ(Is(err, *op.sentinel), op.sentinel == &ErrDeletePolicyProperty);
      });
}

TEST(FennicsTest, ErrorBodiesThatAreNoJSONKeepTheirText) {
  apitest::Platform p;
  // An HTML body cannot be decoded as a problem record, so the client falls back to keeping its
  // text. The "&amp;" shows that character references are replaced on the way.
  p.AnswerAll(500, "<html><body>Bad &amp; worse</body></html>", "text/html");
  Status st = Drop(Client(p.session)->GetPolicy(Bg(), {11}));
  ASSERT_FALSE(st.ok());
  const Error* rec = As<Error>(st.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->StatusCode, 500);
  // A fixed title marks the fallback. The word "Fennics" in it is the name that the client's
  // DecodeError passes to frame::DecodeProblem.
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body. Fennics API failed. Check details for more information.");
  // The detail is searched and not compared whole, because replacing references leaves the markup
  // around the words in place.
  EXPECT_NE(rec->Detail.find("Bad & worse"), std::string::npos) << rec->Detail;
}

// Activations succeed on every status below 400; at 400 only the sentinel stays matchable.
TEST(FennicsTest, PolicyActivationAcceptsEveryStatusBelow400) {
  // 204 is the special one: it comes without a body and still has to succeed, giving an empty list
  // and not a decoding error.
  for (int status : {200, 201, 203, 204}) {
    apitest::Platform p;
    p.AnswerAll(status, status == 204 ? "" : "[" ACTIVATION "]");
    auto got = Client(p.session)->ActivatePolicyVersion(Bg(), {{"prod", Strings({"www"})}, 11, false, 2});
    // The streamed message is evaluated only when the assertion fails, which is when there is an
    // error to read.
    ASSERT_TRUE(got.ok()) << status << ": " << got.error().Message();
    EXPECT_EQ(got->size(), status == 204 ? 0u : 1u) << status;
  }
  apitest::Platform p;
  // The first status that counts as a refusal for this operation. The body still claims 500, so
  // the text checked below also proves which status was used.
  p.AnswerAll(400, kProblem);
  auto got = Client(p.session)->ActivatePolicyVersion(Bg(), {{"prod", Strings({"www"})}, 11, false, 2});
  ASSERT_FALSE(got.ok());
  EXPECT_TRUE(Is(got.error(), ErrActivatePolicyVersion));
  // The client's kActivation style turns the API error into text. A caller can match the sentinel
  // but cannot get the status or the title from a record here.
  EXPECT_EQ(As<Error>(got.error()), nullptr);
  // Nothing is lost for a human reader: the text is the same as if the record were still attached.
  EXPECT_EQ(got.error().Message(), "activate policy version: " + ProblemText(400));
}

// A refused deletion reads the answer's error record too, and both it and the sentinel match.
TEST(FennicsTest, PropertyDeletionReportsTheErrorRecord) {
  apitest::Platform p;
  // The body has neither a type nor a status, so the checks below show what the client fills in
  // and what it leaves out.
  p.AnswerAll(409, R"({"title":"Conflict","detail":"still active"})");
  Status st = Client(p.session)->DeletePolicyProperty(Bg(), {11, 77, ""});
  ASSERT_FALSE(st.ok());
  // The kPropertyDeletion style wraps the sentinel next to the API error. With the other
  // operations' style this would be false, since their refusals keep only the record matchable.
  EXPECT_TRUE(Is(st.error(), ErrDeletePolicyProperty));
  const Error* rec = As<Error>(st.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->StatusCode, 409);
  // No "type" line appears, because kProblemFields leaves blank members out, while the 409 comes
  // from the answer.
  EXPECT_EQ(st.error().Message(), "delete policy property: API error: \n{\n\t\"title\": \"Conflict\",\n\t\"detail\": "
                                  "\"still active\",\n\t\"statusCode\": 409\n}");
  // "async=true" is sent although the request has no such member. The blank network adds no key;
  // with "staging" the query is "async=true&network=staging", as in Cases().
  EXPECT_EQ(p.fp.LastRequest().raw_query, "async=true");
}

// Fails each request before there is an answer, which no status set on the platform can imitate.
// It reaches the branch where an operation wraps its sentinel around a transport failure.
class RefusingTransport final : public http::RoundTripper {
 public:
  Result<http::Response> RoundTrip(http::Request&) override { return tivrak::Error::New("connection refused"); }
};

TEST(FennicsTest, SentinelsMatchThroughWrapping) {
  // Failures before an answer wrap the operation's sentinel.
  apitest::Platform p({session::WithClient(std::make_shared<http::Client>(std::make_shared<RefusingTransport>()))});
  // Here every operation has to keep its sentinel matchable, including those that hide it behind
  // an API error once an answer has arrived.
  for (const Case& c : Cases()) {
    // All rows fail on the same source lines, so the name is what tells them apart in the output.
    SCOPED_TRACE(c.name);
    // The temporary client lives until the end of this statement, which is long enough because the
    // result is a string of its own.
    Result<std::string> got = c.call(*Client(p.session));
    ASSERT_FALSE(got.ok());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // such as "get policy: request failed: ". What follows is the transport's own wording.
    EXPECT_EQ(got.error().Message().rfind(c.sentinel->Message() + ": request failed: ", 0), 0u) << got.error();
    // One more layer of text around the error must not hide the sentinel, since callers add such
    // layers.
    EXPECT_TRUE(Is(Errorf("outer: {}", got.error()), *c.sentinel));
  }

  // A second platform, as the first one refuses every connection and could not deliver the 404
  // needed below.
  apitest::Platform q;
  // The empty braces leave the policy ID at zero, which validation treats as blank. The request is
  // refused before sending, so no answer has been set yet.
  Status invalid = Drop(Client(q.session)->ListPolicyVersions(Bg(), {}));
  EXPECT_TRUE(Is(Errorf("outer: {}", invalid.error()), ErrStructValidation));
  // The text of a refused request starts with the operation's name, but its sentinel is not in the
  // chain.
  EXPECT_FALSE(Is(invalid.error(), ErrListPolicyVersions));

  q.AnswerAll(404, kProblem);
  Status status = Drop(Client(q.session)->GetPolicy(Bg(), {11}));
  // With an answer at hand the record takes the sentinel's place, so callers match the status or
  // the record.
  EXPECT_FALSE(Is(status.error(), ErrGetPolicy));
  Error same;
  same.Type = "https://problems.example.net/fennics/not-found";
  same.Title = "Not Found";
  same.Detail = "no <such> policy";
  // The answer's status, not the 500 written in kProblem; with 500 the records would not match.
  same.StatusCode = 404;
  // Needed because the comparison goes by Message(), which prints the errors. Leaving them out
  // would give a different text.
  same.Errors = json::Raw{R"([{"title":"x"}])"};
  EXPECT_TRUE(Is(Errorf("outer: {}", status.error()), tivrak::Error::FromRecord(same)));
}

TEST(FennicsTest, ErrorRecordsMatchTheirEqualsOnly) {
  Error a;
  a.Title = "Not Found";
  a.StatusCode = 404;
  // Each copy changes one thing. This one differs in status, which SameStatusAndText compares
  // first; the next keeps 404 and differs only in its detail, so the comparison of texts has to
  // catch it.
  Error other_status = a;
  other_status.StatusCode = 500;
  Error other_text = a;
  other_text.Detail = "d";
  // The record is also passed as its own equal, and the list holds those it must not match.
  apitest::ExpectMatchesItsEqualsOnly(a, a, {other_status, other_text});
}

}  // namespace
}  // namespace tivrak::apiclient::fennics
