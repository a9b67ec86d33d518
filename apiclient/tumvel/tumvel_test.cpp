/*
 * Drives the client end to end against a fake platform that records requests and plays back canned
 * answers. Rows() is a table with one valid call per operation; one test checks the exact request
 * and the decoded answer, and another replays the same calls with a wrong status to check the
 * error chain. The remaining tests hold smaller tables for empty lists, special statuses,
 * validation, response links and headers. Cases mostly build their own Platform, so request counts
 * and last requests belong to a single call. Expected messages and bodies are compared as whole
 * text, so a change of wording, member order or separator shows up here.
 */
#include "apiclient/tumvel/tumvel.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "apiclient/tumvel/link.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::tumvel {
namespace {

using tivrak::testing::apitest::Platform;
using tivrak::testing::fakeplatform::RecordedRequest;
using tivrak::testing::fakeplatform::Reply;
using Headers = std::vector<std::pair<std::string, std::string>>;
using Texts = std::vector<std::string>;

// One context serves the calls of this file; none of the tests cancels it or sets a deadline on
// it.
const Context kCtx = Context::Background();

// Throws the decoded answer away and keeps success or failure. Operations return different Result
// types, and this lets their calls sit in one table of std::function<Status(...)>.
template <typename T>
Status Drop(const Result<T>& r) {
  // The error is passed on as it is, so Is() and As() still see the whole chain. The explicit
  // Status gives both branches of the conditional one type.
  return r.ok() ? Ok() : Status(r.error());
}

// Runs a call and, when it succeeds, checks the decoded answer.
template <typename T, typename F>
Status Check(const Result<T>& r, F check) {
  // Returning first keeps the check away from a failed Result, which has no value to look at. The
  // failure tests rely on this too: they run the same calls and the lambdas are skipped.
  if (!r.ok()) return r.error();
  // The check reports through the test framework, not through the Status: a failed EXPECT or
  // ASSERT inside it marks the test as failed, yet Ok() is still returned. An ASSERT there leaves
  // just the lambda.
  check(*r);
  return Ok();
}

// One row per operation: a valid request, what it must send, and a realistic answer.
struct Row {
  // Besides labelling the trace, the name selects the operations with special messages in
  // UnexpectedStatusIsTheApiErrorRecord, so renaming a row there changes what is expected of it.
  std::string name;
  // Points at the header's inline value, which is one object for the whole program, and is used
  // both for its text and for matching with Is().
  const tivrak::Error* sentinel;
  // True when the sentinel stays matchable behind an API error. False means that just its words
  // are in the message, and the tests assert that Is() fails.
  bool newer;
  std::function<Status(TUMVEL&)> call;
  // Compared as raw text. Path and query are in their escaped form, parameters are in name order,
  // and the body must have its members in the exact order sent. An empty body means that nothing
  // is sent.
  std::string method, path, query, body;
  // The one status the operation accepts in this table: 201 for creations that answer with a link,
  // 200 for the rest, searches and updates included. The bucket patch is a 201 as well.
  int status;
  std::string answer;
  // Extra answer headers; the default lets rows that need none leave it out.
  Headers headers = {};
};

// Builds the table afresh for each caller. Adding an operation means adding a row here, and the
// success and wrong-status tests both pick it up.
std::vector<Row> Rows() {
  // A complete record: both addresses are filled in and UnitTested is true, so a production
  // activation passes validation. The validation test uses an empty one to provoke the complaints.
  ComplianceRecordNone none;
  none.CustomerEmail = "c@example.com";
  none.PeerReviewedBy = "p@example.com";
  none.UnitTested = true;
  return {
      {"ActivateInclude", &ErrActivateInclude, false,
       [none](TUMVEL& c) {
         // The acknowledgeAllWarnings and ignoreHttpErrors members in the expected body are not
         // set here, so the row also pins the record's defaults: false and true. The "NONE" reason
         // comes from the type of the compliance record.
         ActivateIncludeRequest r;
         r.IncludeID = "inc_1";
         r.Version = 2;
         r.Network = kActivationNetworkProduction;
         r.Note = "go";
         r.NotifyEmails = {"a@example.com"};
         r.ComplianceRecord = none;
         return Check(c.ActivateInclude(kCtx, r), [](const ActivationIncludeResponse& a) {
           // The ID is cut from the link: the last path segment, with "?contractId=ctr_1" dropped.
           // The link itself is kept whole.
           EXPECT_EQ(a.ActivationID, "atv_9");
           EXPECT_EQ(a.ActivationLink, "/tumvel/v1/includes/inc_1/activations/atv_9?contractId=ctr_1");
         });
       },
       "POST", "/tumvel/v1/includes/inc_1/activations", "",
       R"({"includeVersion":2,"network":"PRODUCTION","note":"go","notifyEmails":["a@example.com"],)"
       R"("acknowledgeAllWarnings":false,"ignoreHttpErrors":true,"complianceRecord":{"customerEmail":"c@example.com",)"
       R"("peerReviewedBy":"p@example.com","unitTested":true,"noncomplianceReason":"NONE"},"activationType":"ACTIVATE"})",
       201, R"({"activationLink":"/tumvel/v1/includes/inc_1/activations/atv_9?contractId=ctr_1"})"},
      {"CancelActivation", &ErrCancelActivation, false,
       [](TUMVEL& c) {
         // The braces fill the members in declaration order, here property, activation, contract,
         // group. The order differs between request records, and since the members are strings a
         // mix-up shows only in the path and query.
         return Check(c.CancelActivation(kCtx, {"prp_1", "atv_2", "ctr_1", "grp_1"}), [](const CancelActivationResponse& r) {
           ASSERT_EQ(r.Activations.Items.size(), 1u);
           EXPECT_EQ(r.Activations.Items[0].Status.str(), "ABORTED");
         });
       },
       "DELETE", "/tumvel/v1/properties/prp_1/activations/atv_2", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"activations":{"items":[{"activationId":"atv_2","status":"ABORTED","network":"STAGING"}]}})"},
      {"CancelIncludeActivation", &ErrCancelIncludeActivation, false,
       [](TUMVEL& c) {
         // Contract and group come first in this record, unlike in CancelActivation just above.
         return Check(c.CancelIncludeActivation(kCtx, {"ctr_1", "grp_1", "inc_1", "atv_3"}),
                      [](const CancelIncludeActivationResponse& r) {
                        EXPECT_EQ(r.AccountID, "act_1");
                        ASSERT_EQ(r.Activations.Items.size(), 1u);
                        EXPECT_EQ(r.Activations.Items[0].IncludeVersion, 4);
                      });
       },
       "DELETE", "/tumvel/v1/includes/inc_1/activations/atv_3", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"accountId":"act_1","activations":{"items":[{"activationId":"atv_3","includeVersion":4}]}})"},
      {"CancelPropertyHostnameActivation", &ErrCancelPropertyHostnameActivation, false,
       [](TUMVEL& c) {
         return Check(c.CancelPropertyHostnameActivation(kCtx, {"prp_1", "hxn_1", "ctr_1", "grp_1"}),
                      [](const CancelPropertyHostnameActivationResponse& r) {
                        EXPECT_EQ(r.ContractID, "ctr_1");
                        // The answer lists two activations and the second, "hxn_0", must be
                        // ignored: the operation lifts the first item into HostnameActivation.
                        EXPECT_EQ(r.HostnameActivation.HostnameActivationID, "hxn_1");
                        EXPECT_EQ(r.HostnameActivation.PropertyVersion, 3);
                        EXPECT_EQ(r.HostnameActivation.Status, "ABORTED");
                      });
       },
       "DELETE", "/tumvel/v1/properties/prp_1/hostname-activations/hxn_1", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"contractId":"ctr_1","hostnameActivations":{"items":[{"hostnameActivationId":"hxn_1","status":"ABORTED",)"
       R"("propertyVersion":3,"submitDate":"2025-01-01T00:00:00Z","updateDate":"2025-01-01T00:00:01Z"},)"
       R"({"hostnameActivationId":"hxn_0"}]}})"},
      {"CreateActivation", &ErrCreateActivation, false,
       [](TUMVEL& c) {
         // The nested activation starts empty and is filled by name. The body carries "ACTIVATE"
         // although the row does not set a type, and a contract and group that go into the query,
         // not the body.
         CreateActivationRequest r{"prp_1", "ctr_1", "grp_1", {}};
         r.Activation.PropertyVersion = 3;
         r.Activation.Network = kActivationNetworkStaging;
         r.Activation.NotifyEmails = {"a@example.com"};
         return Check(c.CreateActivation(kCtx, r), [](const CreateActivationResponse& a) {
           EXPECT_EQ(a.ActivationID, "atv_5");
         });
       },
       "POST", "/tumvel/v1/properties/prp_1/activations", "contractId=ctr_1&groupId=grp_1",
       R"({"activationType":"ACTIVATE","useFastFallback":false,"acknowledgeAllWarnings":false,"propertyVersion":3,)"
       R"("network":"STAGING","notifyEmails":["a@example.com"]})",
       201, R"({"activationLink":"/tumvel/v1/properties/prp_1/activations/atv_5?contractId=ctr_1&groupId=grp_1"})"},
      {"CreateCPCode", &ErrCreateCPCode, false,
       [](TUMVEL& c) {
         return Check(c.CreateCPCode(kCtx, {"ctr_1", "grp_1", {"prd_Web", "site"}}),
                      [](const CreateCPCodeResponse& r) { EXPECT_EQ(r.CPCodeID, "cpc_7"); });
       },
       "POST", "/tumvel/v1/cpcodes", "contractId=ctr_1&groupId=grp_1", R"({"productId":"prd_Web","cpcodeName":"site"})",
       201, R"({"cpcodeLink":"/tumvel/v1/cpcodes/cpc_7?contractId=ctr_1&groupId=grp_1"})"},
      {"CreateEdgeHostname", &ErrCreateEdgeHostname, false,
       [](TUMVEL& c) {
         CreateEdgeHostnameRequest r{"ctr_1", "grp_1", {}};
         r.EdgeHostname.ProductID = "prd_Web";
         r.EdgeHostname.DomainPrefix = "www.example.com";
         r.EdgeHostname.DomainSuffix = std::string(kStandardTLSSuffix);
         r.EdgeHostname.SecureNetwork = "STANDARD_TLS";
         r.EdgeHostname.IPVersionBehavior = "IPV4";
         return Check(c.CreateEdgeHostname(kCtx, r), [](const CreateEdgeHostnameResponse& e) {
           EXPECT_EQ(e.EdgeHostnameID, "ehn_8");
         });
       },
       "POST", "/tumvel/v1/edgehostnames", "contractId=ctr_1&groupId=grp_1",
       R"({"productId":"prd_Web","domainPrefix":"www.example.com","domainSuffix":"edge.tivrak.net",)"
       R"("secureNetwork":"STANDARD_TLS","ipVersionBehavior":"IPV4"})",
       201, R"({"edgeHostnameLink":"/tumvel/v1/edgehostnames/ehn_8?contractId=ctr_1"})"},
      {"CreateInclude", &ErrCreateInclude, false,
       [](TUMVEL& c) {
         CreateIncludeRequest r;
         r.ContractID = "ctr_1";
         r.GroupID = "grp_1";
         r.IncludeName = "common";
         r.IncludeType = kIncludeTypeMicroServices;
         r.ProductID = "prd_Web";
         return Check(c.CreateInclude(kCtx, r), [](const CreateIncludeResponse& i) {
           EXPECT_EQ(i.IncludeID, "inc_4");
           // The limits travel in answer headers, not in the body. The two headers below are
           // spelled in different cases on purpose for this check: the look-up must ignore case.
           // The values stay text.
           EXPECT_EQ(i.ResponseHeaders.IncludesLimitTotal, "500");
           EXPECT_EQ(i.ResponseHeaders.IncludesLimitRemaining, "499");
         });
       },
       "POST", "/tumvel/v1/includes", "contractId=ctr_1&groupId=grp_1",
       R"({"includeName":"common","includeType":"MICROSERVICES","productId":"prd_Web"})", 201,
       R"({"includeLink":"/tumvel/v1/includes/inc_4?contractId=ctr_1&groupId=grp_1"})",
       {{"X-Limit-Includes-Per-Contract-Limit", "500"}, {"x-limit-includes-per-contract-remaining", "499"}}},
      {"CreateIncludeVersion", &ErrCreateIncludeVersion, false,
       [](TUMVEL& c) {
         // The empty second member is the etag; it is left out of the body rather than sent as "".
         // The new version, 3, is read from the link and turned into a number.
         return Check(c.CreateIncludeVersion(kCtx, {"inc_1", {2, ""}}),
                      [](const CreateIncludeVersionResponse& v) { EXPECT_EQ(v.Version, 3); });
       },
       "POST", "/tumvel/v1/includes/inc_1/versions", "", R"({"createFromVersion":2})", 201,
       R"({"versionLink":"/tumvel/v1/includes/inc_1/versions/3?contractId=ctr_1"})"},
      {"CreateProperty", &ErrCreateProperty, false,
       [](TUMVEL& c) {
         CreatePropertyRequest r{"ctr_1", "grp_1", {}};
         r.Property.ProductID = "prd_Web";
         r.Property.PropertyName = "site";
         // A present but empty clone source shows which members are kept: propertyId and version
         // are sent even as "" and 0, while the false flag and the empty text are dropped.
         r.Property.CloneFrom = PropertyCloneFrom{"", false, "", 0};
         return Check(c.CreateProperty(kCtx, r), [](const CreatePropertyResponse& p) { EXPECT_EQ(p.PropertyID, "prp_6"); });
       },
       "POST", "/tumvel/v1/properties", "contractId=ctr_1&groupId=grp_1",
       R"({"cloneFrom":{"propertyId":"","version":0},"productId":"prd_Web","propertyName":"site"})", 201,
       R"({"propertyLink":"/tumvel/v1/properties/prp_6?contractId=ctr_1&groupId=grp_1"})"},
      {"CreatePropertyVersion", &ErrCreatePropertyVersion, false,
       [](TUMVEL& c) {
         // The empty group disappears from the query instead of being sent as "groupId=". The
         // query in the answer's link has no bearing on the version, which comes from the path.
         return Check(c.CreatePropertyVersion(kCtx, {"prp_1", "ctr_1", "", {4, "e1"}}),
                      [](const CreatePropertyVersionResponse& v) { EXPECT_EQ(v.PropertyVersion, 5); });
       },
       "POST", "/tumvel/v1/properties/prp_1/versions", "contractId=ctr_1",
       R"({"createFromVersion":4,"createFromVersionEtag":"e1"})", 201,
       R"({"versionLink":"/tumvel/v1/properties/prp_1/versions/5?contractId=ctr_1&groupId=grp_1"})"},
      {"DeactivateInclude", &ErrDeactivateInclude, false,
       [](TUMVEL& c) {
         DeactivateIncludeRequest r;
         r.IncludeID = "inc_1";
         r.Version = 2;
         r.Network = kActivationNetworkStaging;
         r.NotifyEmails = {"a@example.com"};
         // Turns off a default that is true, so the body must show false; a writer that dropped
         // false values would make the platform fall back to its own choice. The empty note is
         // sent as "" too.
         r.IgnoreHTTPErrors = false;
         return Check(c.DeactivateInclude(kCtx, r),
                      [](const DeactivationIncludeResponse& a) { EXPECT_EQ(a.ActivationID, "atv_10"); });
       },
       "POST", "/tumvel/v1/includes/inc_1/activations", "",
       R"({"includeVersion":2,"network":"STAGING","note":"","notifyEmails":["a@example.com"],)"
       R"("acknowledgeAllWarnings":false,"ignoreHttpErrors":false,"activationType":"DEACTIVATE"})",
       201, R"({"activationLink":"/tumvel/v1/includes/inc_1/activations/atv_10"})"},
      {"DeleteInclude", &ErrDeleteInclude, false,
       [](TUMVEL& c) {
         // Contract and group are optional for this call; with both empty there is no query at
         // all.
         return Check(c.DeleteInclude(kCtx, {"", "", "inc_1"}),
                      [](const DeleteIncludeResponse& d) { EXPECT_EQ(d.Message, "Deletion Successful."); });
       },
       "DELETE", "/tumvel/v1/includes/inc_1", "", "", 200, R"({"message":"Deletion Successful."})"},
      {"GetActivation", &ErrGetActivation, false,
       [](TUMVEL& c) {
         return Check(c.GetActivation(kCtx, {"prp_1", "ctr_1", "grp_1", "atv_2"}), [](const GetActivationResponse& a) {
           // The list holds two items and the first one is lifted out. Activation is optional, so
           // its presence is asserted before it is dereferenced.
           ASSERT_TRUE(a.Activation.has_value());
           EXPECT_EQ(a.Activation->ActivationID, "atv_2");
           // The single read wraps the list answer, so the account and the retry delay are reached
           // through the nested record.
           EXPECT_EQ(a.GetActivationsResponse.Response.AccountID, "act_1");
           EXPECT_EQ(a.GetActivationsResponse.RetryAfter, 30);
         });
       },
       "GET", "/tumvel/v1/properties/prp_1/activations/atv_2", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"accountId":"act_1","activations":{"items":[{"activationId":"atv_2","status":"PENDING"},{"activationId":"x"}]}})",
       {{"Retry-After", "30"}}},
      {"GetActivations", &ErrGetActivations, false,
       [](TUMVEL& c) {
         return Check(c.GetActivations(kCtx, {"prp_1", "", ""}), [](const GetActivationsResponse& a) {
           EXPECT_EQ(a.Activations.Items.size(), 2u);
           // The row sends the same Retry-After header as the single read, so the 0 shows that the
           // header was ignored and not merely absent.
           EXPECT_EQ(a.RetryAfter, 0) << "only the single read looks at Retry-After";
         });
       },
       "GET", "/tumvel/v1/properties/prp_1/activations", "", "", 200,
       R"({"activations":{"items":[{"activationId":"a"},{"activationId":"b"}]}})", {{"Retry-After", "30"}}},
      {"GetActivePropertyHostnamesDiff", &ErrGetActivePropertyHostnamesDiff, false,
       [](TUMVEL& c) {
         // The 0 is the offset and is left out of the query, while the limit of 10 is sent.
         return Check(c.GetActivePropertyHostnamesDiff(kCtx, {"prp_1", 0, 10, "ctr_1", ""}),
                      [](const GetActivePropertyHostnamesDiffResponse& r) {
                        ASSERT_EQ(r.Hostnames.Items.size(), 1u);
                        EXPECT_EQ(r.Hostnames.Items[0].StagingCnameTo, "s.edge.tivrak.net");
                        EXPECT_EQ(r.Hostnames.TotalItems, 1);
                      });
       },
       "GET", "/tumvel/v1/properties/prp_1/hostnames/diff", "contractId=ctr_1&limit=10", "", 200,
       R"({"hostnames":{"items":[{"cnameFrom":"www.example.com","stagingCnameTo":"s.edge.tivrak.net"}],"totalItems":1}})"},
      {"GetAuditHistory", &ErrGetAuditHistory, true,
       [](TUMVEL& c) {
         return Check(c.GetAuditHistory(kCtx, {"www.example.com"}), [](const GetAuditHistoryResponse& r) {
           ASSERT_EQ(r.History.Items.size(), 1u);
           // The audit timestamp is kept as the text received. Dates of hostname activations are
           // parsed instead and must be formatted before comparing.
           EXPECT_EQ(r.History.Items[0].Timestamp, "2025-01-01T00:00:00Z");
         });
       },
       "GET", "/tumvel/v1/hostnames/www.example.com/audit-history", "", "", 200,
       R"({"hostname":"www.example.com","history":{"items":[{"action":"ADD","timestamp":"2025-01-01T00:00:00Z"}]}})"},
      {"GetAvailableBehaviors", &ErrGetAvailableBehaviors, false,
       [](TUMVEL& c) {
         return Check(c.GetAvailableBehaviors(kCtx, {"prp_1", 2, "", ""}), [](const GetBehaviorsResponse& r) {
           // The member is called "behaviors" in the answer and AvailableBehaviors in the record,
           // so the check guards the name mapping as well as the item.
           ASSERT_EQ(r.AvailableBehaviors.Items.size(), 1u);
           EXPECT_EQ(r.AvailableBehaviors.Items[0].Name, "caching");
         });
       },
       "GET", "/tumvel/v1/properties/prp_1/versions/2/available-behaviors", "", "", 200,
       R"({"ruleFormat":"latest","behaviors":{"items":[{"name":"caching","schemaLink":"/s"}]}})"},
      {"GetAvailableCriteria", &ErrGetAvailableCriteria, false,
       [](TUMVEL& c) {
         return Check(c.GetAvailableCriteria(kCtx, {"prp_1", 2, "ctr_1", "grp_1"}), [](const GetCriteriaResponse& r) {
           ASSERT_EQ(r.AvailableCriteria.Items.size(), 1u);
           EXPECT_EQ(r.AvailableCriteria.Items[0].Name, "path");
         });
       },
       "GET", "/tumvel/v1/properties/prp_1/versions/2/available-criteria", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"criteria":{"items":[{"name":"path"}]}})"},
      {"GetCPCode", &ErrGetCPCode, false,
       [](TUMVEL& c) {
         return Check(c.GetCPCode(kCtx, {"cpc_1", "ctr_1", "grp_1"}), [](const GetCPCodesResponse& r) {
           // CPCode is the first item, and the complete list stays available beside it with both
           // entries. The conversion to Texts lets the IDs be compared with a plain list.
           EXPECT_EQ(r.CPCode.ID, "cpc_1");
           EXPECT_EQ(Texts(r.CPCode.ProductIDs), (Texts{"prd_Web"}));
           EXPECT_EQ(r.CPCodes.Items.size(), 2u);
         });
       },
       "GET", "/tumvel/v1/cpcodes/cpc_1", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"cpcodes":{"items":[{"cpcodeId":"cpc_1","cpcodeName":"a","productIds":["prd_Web"]},{"cpcodeId":"cpc_2"}]}})"},
      {"GetCPCodeDetail", &ErrGetCPCodeDetail, false,
       [](TUMVEL& c) {
         return Check(c.GetCPCodeDetail(kCtx, 123), [](const CPCodeDetailResponse& r) {
           EXPECT_EQ(r.ID, 123);
           EXPECT_EQ(r.OverrideTimeZone.TimeZoneID, "1");
           // A JSON null leaves the optional empty, so "no group" can be told apart from a group
           // numbered 0.
           EXPECT_FALSE(r.AccessGroup.GroupID.has_value());
         });
       },
       "GET", "/vemra/v1/cpcodes/123", "", "", 200,
       R"({"cpcodeId":123,"cpcodeName":"a","overrideTimezone":{"timezoneId":"1"},"accessGroup":{"contractId":"ctr_1","groupId":null}})"},
      {"GetCPCodes", &ErrGetCPCodes, false,
       [](TUMVEL& c) {
         return Check(c.GetCPCodes(kCtx, {"ctr_1", "grp_1"}),
                      [](const GetCPCodesResponse& r) { EXPECT_EQ(r.CPCodes.Items.size(), 1u); });
       },
       "GET", "/tumvel/v1/cpcodes", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"cpcodes":{"items":[{"cpcodeId":"cpc_1","createdDate":"2025-01-01T00:00:00Z"}]}})"},
      {"GetClientSettings", &ErrGetClientSettings, false,
       [](TUMVEL& c) {
         return Check(c.GetClientSettings(kCtx), [](const ClientSettingsBody& s) {
           EXPECT_EQ(s.RuleFormat, "v2024-02-12");
           // This is the setting stored on the platform. It is independent of the
           // "TUMVEL-Use-Prefixes" header, which comes from the flag given to Client().
           EXPECT_TRUE(s.UsePrefixes);
         });
       },
       "GET", "/tumvel/v1/client-settings", "", "", 200, R"({"ruleFormat":"v2024-02-12","usePrefixes":true})"},
      {"GetContracts", &ErrGetContracts, false,
       [](TUMVEL& c) {
         return Check(c.GetContracts(kCtx), [](const GetContractsResponse& r) {
           ASSERT_EQ(r.Contracts.Items.size(), 1u);
           EXPECT_EQ(r.Contracts.Items[0].ContractTypeName, "DIRECT");
         });
       },
       "GET", "/tumvel/v1/contracts", "", "", 200,
       R"({"accountId":"act_1","contracts":{"items":[{"contractId":"ctr_1","contractTypeName":"DIRECT"}]}})"},
      {"GetEdgeHostname", &ErrGetEdgeHostname, false,
       [](TUMVEL& c) {
         return Check(c.GetEdgeHostname(kCtx, {"ehn_1", "ctr_1", "grp_1", "mapDetails"}),
                      [](const GetEdgeHostnamesResponse& r) {
                        EXPECT_EQ(r.EdgeHostname.ID, "ehn_1");
                        // The names in the answer contain a colon, "mapDetails:serialNumber", and
                        // sit flat in the item rather than in a nested object; the decoder has to
                        // take the whole text as the key.
                        EXPECT_EQ(r.EdgeHostname.MapDetailsSerialNumber, 1234);
                        EXPECT_EQ(r.EdgeHostname.MapDetailsMapDomain, "m.example.net");
                      });
       },
       "GET", "/tumvel/v1/edgehostnames/ehn_1", "contractId=ctr_1&groupId=grp_1&options=mapDetails", "", 200,
       R"({"edgeHostnames":{"items":[{"edgeHostnameId":"ehn_1","mapDetails:serialNumber":1234,)"
       R"("mapDetails:mapDomain":"m.example.net"}]}})"},
      {"GetEdgeHostnames", &ErrGetEdgeHostnames, false,
       [](TUMVEL& c) {
         return Check(c.GetEdgeHostnames(kCtx, {"ctr_1", "grp_1", ""}),
                      [](const GetEdgeHostnamesResponse& r) { EXPECT_EQ(r.EdgeHostnames.Items.size(), 2u); });
       },
       "GET", "/tumvel/v1/edgehostnames", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"edgeHostnames":{"items":[{"edgeHostnameId":"ehn_1"},{"edgeHostnameId":"ehn_2"}]}})"},
      {"GetGroups", &ErrGetGroups, false,
       [](TUMVEL& c) {
         return Check(c.GetGroups(kCtx), [](const GetGroupsResponse& r) {
           ASSERT_EQ(r.Groups.Items.size(), 1u);
           EXPECT_EQ(Texts(r.Groups.Items[0].ContractIDs), (Texts{"ctr_1", "ctr_2"}));
         });
       },
       "GET", "/tumvel/v1/groups", "", "", 200,
       R"({"accountName":"A","groups":{"items":[{"groupId":"grp_1","contractIds":["ctr_1","ctr_2"]}]}})"},
      {"GetInclude", &ErrGetInclude, false,
       [](TUMVEL& c) {
         // Two includes come back and the first must be chosen for Include, while Includes keeps
         // both.
         return Check(c.GetInclude(kCtx, {"ctr_1", "grp_1", "inc_1"}), [](const GetIncludeResponse& r) {
           EXPECT_EQ(r.Include.IncludeName, "first");
           EXPECT_EQ(r.Include.StagingVersion, 2);
           EXPECT_EQ(r.Includes.Items.size(), 2u);
         });
       },
       "GET", "/tumvel/v1/includes/inc_1", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"includes":{"items":[{"includeId":"inc_1","includeName":"first","stagingVersion":2},{"includeName":"second"}]}})"},
      {"GetIncludeActivation", &ErrGetIncludeActivation, false,
       [](TUMVEL& c) {
         return Check(c.GetIncludeActivation(kCtx, {"inc_1", "atv_1"}), [](const GetIncludeActivationResponse& r) {
           EXPECT_EQ(r.Activation.ActivationID, "atv_1");
           ASSERT_TRUE(r.Validations.has_value());
           // A validation warning does not make the read fail. IncludeActivationValidationMessages
           // covers the summaries whose error flags do.
           EXPECT_TRUE(r.Validations->ValidationSummary.HasValidationWarning);
         });
       },
       "GET", "/tumvel/v1/includes/inc_1/activations/atv_1", "", "", 200,
       R"({"validations":{"validationSummary":{"hasValidationWarning":true,"completePercent":100.0}},)"
       R"("activations":{"items":[{"activationId":"atv_1"}]}})"},
      {"GetIncludeRuleTree", &ErrGetIncludeRuleTree, false,
       [](TUMVEL& c) {
         // The last member, false, must reach the query as validateRules=false. The rule format
         // does not appear in the query.
         GetIncludeRuleTreeRequest r{"ctr_1", "grp_1", "inc_1", 2, "v2024-02-12", "fast", false};
         return Check(c.GetIncludeRuleTree(kCtx, r), [](const GetIncludeRuleTreeResponse& t) {
           EXPECT_EQ(t.Rules.Name, "default");
           EXPECT_EQ(t.Etag, "e2");
           EXPECT_EQ(t.Response.Etag, "") << "the answer's etag is the record's own";
           // The errors arrive in a 200 answer and are data about the tree, so the call succeeds
           // and the caller has to look at them.
           ASSERT_EQ(t.Response.Errors.size(), 1u);
           EXPECT_EQ(t.Response.Errors[0].Title, "bad option");
         });
       },
       "GET", "/tumvel/v1/includes/inc_1/versions/2/rules",
       "contractId=ctr_1&groupId=grp_1&validateMode=fast&validateRules=false", "", 200,
       R"({"etag":"e2","rules":{"name":"default"},"errors":[{"type":"t","title":"bad option","detail":"d"}]})"},
      {"GetIncludeVersion", &ErrGetIncludeVersion, false,
       [](TUMVEL& c) {
         return Check(c.GetIncludeVersion(kCtx, {"inc_1", 2, "ctr_1", "grp_1"}), [](const GetIncludeVersionResponse& r) {
           EXPECT_EQ(r.IncludeVersion.IncludeVersionNumber, 2);
           EXPECT_EQ(r.IncludeVersion.StagingStatus.str(), "ACTIVE");
           // The answer has no note, and the field is then an empty string rather than a failure
           // to decode.
           EXPECT_EQ(r.IncludeVersion.Note, "");
         });
       },
       "GET", "/tumvel/v1/includes/inc_1/versions/2", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"versions":{"items":[{"includeVersion":2,"stagingStatus":"ACTIVE"},{"includeVersion":1}]}})"},
      {"GetLatestVersion", &ErrGetLatestVersion, false,
       [](TUMVEL& c) {
         // The network goes into the query as activatedOn, and "latest" takes the place of the
         // version number in the path.
         return Check(c.GetLatestVersion(kCtx, {"prp_1", "STAGING", "", ""}), [](const GetPropertyVersionsResponse& r) {
           EXPECT_EQ(r.Version.PropertyVersion, 7);
         });
       },
       "GET", "/tumvel/v1/properties/prp_1/versions/latest", "activatedOn=STAGING", "", 200,
       R"({"versions":{"items":[{"propertyVersion":7}]}})"},
      {"GetProducts", &ErrGetProducts, false,
       [](TUMVEL& c) {
         return Check(c.GetProducts(kCtx, {"ctr_1"}), [](const GetProductsResponse& r) {
           ASSERT_EQ(r.Products.Items.size(), 1u);
           EXPECT_EQ(r.Products.Items[0].ProductName, "Web");
         });
       },
       "GET", "/tumvel/v1/products", "contractId=ctr_1", "", 200,
       R"({"products":{"items":[{"productId":"prd_Web","productName":"Web"}]}})"},
      {"GetProperties", &ErrGetProperties, false,
       [](TUMVEL& c) {
         return Check(c.GetProperties(kCtx, {"ctr_1", "grp_1"}), [](const GetPropertiesResponse& r) {
           ASSERT_EQ(r.Properties.Items.size(), 1u);
           // The property was not active in production, so the answer has no version for it. The
           // empty optional keeps that apart from version 0.
           EXPECT_FALSE(r.Properties.Items[0].ProductionVersion.has_value());
         });
       },
       "GET", "/tumvel/v1/properties", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"properties":{"items":[{"propertyId":"prp_1","propertyName":"site","latestVersion":3}]}})"},
      {"GetProperty", &ErrGetProperty, false,
       [](TUMVEL& c) {
         return Check(c.GetProperty(kCtx, {"", "", "prp_1"}), [](const GetPropertyResponse& r) {
           ASSERT_TRUE(r.Property.has_value());
           EXPECT_EQ(r.Property->PropertyName, "site");
           // An optional compares equal to 2 only when it holds 2, so this single line also checks
           // that the value is present.
           EXPECT_EQ(r.Property->ProductionVersion, 2);
         });
       },
       "GET", "/tumvel/v1/properties/prp_1", "", "", 200,
       R"({"properties":{"items":[{"propertyId":"prp_1","propertyName":"site","productionVersion":2}]}})"},
      {"GetPropertyHostnameActivation", &ErrGetPropertyHostnameActivation, false,
       [](TUMVEL& c) {
         // The closing true adds includeHostnames=true; the two empty strings before it are
         // contract and group.
         return Check(c.GetPropertyHostnameActivation(kCtx, {"prp_1", "hxn_1", "", "", true}),
                      [](const GetPropertyHostnameActivationResponse& r) {
                        EXPECT_EQ(r.HostnameActivation.HostnameActivationID, "hxn_1");
                        // The date is parsed into a time, so the test formats it back and expects
                        // the same UTC text.
                        EXPECT_EQ(FormatRFC3339(r.HostnameActivation.SubmitDate), "2025-01-01T00:00:00Z");
                        // The answer wraps these hostnames in an object with "items", but the
                        // record holds the list directly. The decoder removes that level for the
                        // nested list.
                        ASSERT_EQ(r.HostnameActivation.Hostnames.size(), 1u);
                        EXPECT_EQ(r.HostnameActivation.Hostnames[0].CnameFrom, "www.example.com");
                      });
       },
       "GET", "/tumvel/v1/properties/prp_1/hostname-activations/hxn_1", "includeHostnames=true", "", 200,
       R"({"accountId":"act_1","hostnameActivations":{"items":[{"hostnameActivationId":"hxn_1",)"
       R"("submitDate":"2025-01-01T00:00:00Z","updateDate":"2025-01-01T00:00:00Z",)"
       R"("hostnames":{"items":[{"cnameFrom":"www.example.com","action":"ADD"}]}}]}})"},
      {"GetPropertyVersion", &ErrGetPropertyVersion, false,
       [](TUMVEL& c) {
         return Check(c.GetPropertyVersion(kCtx, {"prp_1", 3, "ctr_1", "grp_1"}),
                      [](const GetPropertyVersionsResponse& r) {
                        EXPECT_EQ(r.Version.PropertyVersion, 3);
                        EXPECT_EQ(r.Version.ProductionStatus.str(), "INACTIVE");
                        EXPECT_EQ(r.Versions.Items.size(), 2u);
                      });
       },
       "GET", "/tumvel/v1/properties/prp_1/versions/3", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"versions":{"items":[{"propertyVersion":3,"productionStatus":"INACTIVE"},{"propertyVersion":9}]}})"},
      {"GetPropertyVersionHostnames", &ErrGetPropertyVersionHostnames, false,
       [](TUMVEL& c) {
         // Both flags are false and both still appear in the query. For this read false is an
         // explicit choice, unlike the empty contract and group, which are dropped.
         return Check(c.GetPropertyVersionHostnames(kCtx, {"prp_1", 3, "", "", false, false}),
                      [](const GetPropertyVersionHostnamesResponse& r) {
                        ASSERT_EQ(r.Hostnames.Items.size(), 1u);
                        const HostnameResponseItem& h = r.Hostnames.Items[0];
                        EXPECT_EQ(h.CertStatus.ValidationCname.Target, "t.example.net");
                        // No ownership data was sent, so the optional must stay empty instead of
                        // holding a blank record.
                        EXPECT_FALSE(h.DomainOwnershipVerification.has_value());
                      });
       },
       "GET", "/tumvel/v1/properties/prp_1/versions/3/hostnames", "includeCertStatus=false&validateHostnames=false",
       "", 200,
       R"({"hostnames":{"items":[{"cnameFrom":"www.example.com","certStatus":{"validationCname":{"target":"t.example.net"}}}]}})"},
      {"GetPropertyVersions", &ErrGetPropertyVersions, false,
       [](TUMVEL& c) {
         // Limit and offset are the last two members here, whereas the hostname diff has them
         // right after the property, offset first.
         return Check(c.GetPropertyVersions(kCtx, {"prp_1", "", "", 10, 20}), [](const GetPropertyVersionsResponse& r) {
           EXPECT_EQ(r.Versions.Items.size(), 0u);
           EXPECT_EQ(r.Version.PropertyVersion, 0) << "the list read picks no version";
         });
       },
       "GET", "/tumvel/v1/properties/prp_1/versions", "limit=10&offset=20", "", 200, R"({"versions":{"items":[]}})"},
      {"GetRuleFormats", &ErrGetRuleFormats, false,
       [](TUMVEL& c) {
         return Check(c.GetRuleFormats(kCtx), [](const GetRuleFormatsResponse& r) {
           EXPECT_EQ(Texts(r.RuleFormats.Items), (Texts{"latest", "v2024-02-12"}));
         });
       },
       "GET", "/tumvel/v1/rule-formats", "", "", 200, R"({"ruleFormats":{"items":["latest","v2024-02-12"]}})"},
      {"GetRuleTree", &ErrGetRuleTree, false,
       [](TUMVEL& c) {
         // The two flags behave differently in the query: true for validating rules is left out,
         // and false for original input is sent as originalInput=false. The empty format in
         // between would otherwise choose the Accept header.
         GetRuleTreeRequest r{"prp_1", 3, "", "", "", true, "", false};
         return Check(c.GetRuleTree(kCtx, r), [](const GetRuleTreeResponse& t) {
           ASSERT_EQ(t.Rules.Behaviors.size(), 1u);
           // Numbers inside free-form options decode as floating point, so the JSON 3600 has to be
           // compared with 3600.0.
           EXPECT_EQ(t.Rules.Behaviors[0].Options.at("ttl"), json::Any(3600.0));
           EXPECT_EQ(t.Etag, "e3");
         });
       },
       "GET", "/tumvel/v1/properties/prp_1/versions/3/rules", "originalInput=false", "", 200,
       R"({"etag":"e3","rules":{"name":"default","behaviors":[{"name":"caching","options":{"ttl":3600}}]}})"},
      {"ListActiveAccountHostnames", &ErrListActiveAccountHostnames, true,
       [](TUMVEL& c) {
         ListActiveAccountHostnamesRequest r;
         // The sort value contains a colon, and the query must carry it escaped: "hostname:a"
         // becomes "hostname%3Aa".
         r.Sort = kSortAscending;
         r.Network = kActivationNetworkProduction;
         return Check(c.ListActiveAccountHostnames(kCtx, r), [](const ListActiveAccountHostnamesResponse& a) {
           ASSERT_EQ(a.Hostnames.Items.size(), 1u);
           EXPECT_EQ(a.Hostnames.Items[0].ProductionCnameTo, "p.edge.tivrak.net");
           // The answer has an explicit null for staging, which decodes to an empty optional.
           EXPECT_FALSE(a.Hostnames.Items[0].StagingCnameTo.has_value());
         });
       },
       "GET", "/tumvel/v1/hostnames", "network=PRODUCTION&sort=hostname%3Aa", "", 200,
       R"({"hostnames":{"items":[{"cnameFrom":"www.example.com","productionCnameTo":"p.edge.tivrak.net","stagingCnameTo":null}]}})"},
      {"ListActivePropertyHostnames", &ErrListActivePropertyHostnames, false,
       [](TUMVEL& c) {
         ListActivePropertyHostnamesRequest r;
         r.PropertyID = "prp_1";
         r.Hostname = "www";
         r.IncludeCertStatus = true;
         return Check(c.ListActivePropertyHostnames(kCtx, r), [](const ListActivePropertyHostnamesResponse& a) {
           ASSERT_EQ(a.Hostnames.Items.size(), 1u);
           EXPECT_EQ(a.Hostnames.Items[0].StagingCnameTo, "s.edge.tivrak.net") << "key matched without case";
         });
       },
       "GET", "/tumvel/v1/properties/prp_1/hostnames", "hostname=www&includeCertStatus=true", "", 200,
       R"({"hostnames":{"items":[{"cnameFrom":"www.example.com","stagingCnameTo":"s.edge.tivrak.net"}]}})"},
      {"ListAvailableIncludes", &ErrListAvailableIncludes, false,
       [](TUMVEL& c) {
         return Check(c.ListAvailableIncludes(kCtx, {"prp_1", 2, "", ""}), [](const ListAvailableIncludesResponse& r) {
           ASSERT_EQ(r.AvailableIncludes.size(), 2u);
           // The platform sends an object keyed by "a" and "b", and the operation turns it into a
           // list. No order is promised, so the IDs are compared as a set, after the size check
           // that makes both indexes valid.
           std::set<std::string> ids{r.AvailableIncludes[0].IncludeID, r.AvailableIncludes[1].IncludeID};
           EXPECT_EQ(ids, (std::set<std::string>{"inc_1", "inc_2"}));
         });
       },
       "GET", "/tumvel/v1/properties/prp_1/versions/2/external-resources", "", "", 200,
       R"({"externalResources":{"include":{"a":{"id":"inc_1","name":"one"},"b":{"id":"inc_2","name":"two"}}}})"},
      {"ListIncludeActivations", &ErrListIncludeActivations, false,
       [](TUMVEL& c) {
         return Check(c.ListIncludeActivations(kCtx, {"inc_1", "ctr_1", "grp_1"}),
                      [](const ListIncludeActivationsResponse& r) { EXPECT_EQ(r.Activations.Items.size(), 1u); });
       },
       "GET", "/tumvel/v1/includes/inc_1/activations", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"activations":{"items":[{"activationId":"atv_1","network":"STAGING"}]}})"},
      {"ListIncludeParents", &ErrListIncludeParents, false,
       [](TUMVEL& c) {
         return Check(c.ListIncludeParents(kCtx, {"", "", "inc_1"}), [](const ListIncludeParentsResponse& r) {
           ASSERT_EQ(r.Properties.Items.size(), 1u);
           EXPECT_EQ(r.Properties.Items[0].PropertyName, "site");
         });
       },
       "GET", "/tumvel/v1/includes/inc_1/parents", "", "", 200,
       R"({"properties":{"items":[{"propertyId":"prp_1","propertyName":"site"}]}})"},
      {"ListIncludeVersionAvailableBehaviors", &ErrListIncludeVersionAvailableBehaviors, false,
       [](TUMVEL& c) {
         return Check(c.ListIncludeVersionAvailableBehaviors(kCtx, {"inc_1", 2}),
                      [](const AvailableBehaviorsResponse& r) { EXPECT_EQ(r.AvailableBehaviors.Items.size(), 1u); });
       },
       "GET", "/tumvel/v1/includes/inc_1/versions/2/available-behaviors", "", "", 200,
       R"({"behaviors":{"items":[{"name":"origin"}]}})"},
      {"ListIncludeVersionAvailableCriteria", &ErrListIncludeVersionAvailableCriteria, false,
       [](TUMVEL& c) {
         return Check(c.ListIncludeVersionAvailableCriteria(kCtx, {"inc_1", 2}),
                      [](const AvailableCriteriaResponse& r) { EXPECT_EQ(r.AvailableCriteria.Items.size(), 1u); });
       },
       "GET", "/tumvel/v1/includes/inc_1/versions/2/available-criteria", "", "", 200,
       R"({"criteria":{"items":[{"name":"path"}]}})"},
      {"ListIncludeVersions", &ErrListIncludeVersions, false,
       [](TUMVEL& c) {
         return Check(c.ListIncludeVersions(kCtx, {"inc_1", "ctr_1", "grp_1"}),
                      [](const ListIncludeVersionsResponse& r) { EXPECT_EQ(r.IncludeVersions.Items.size(), 2u); });
       },
       "GET", "/tumvel/v1/includes/inc_1/versions", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"versions":{"items":[{"includeVersion":2},{"includeVersion":1}]}})"},
      {"ListIncludes", &ErrListIncludes, false,
       [](TUMVEL& c) {
         return Check(c.ListIncludes(kCtx, {"ctr_1", ""}),
                      [](const ListIncludesResponse& r) { EXPECT_EQ(r.Includes.Items.size(), 1u); });
       },
       "GET", "/tumvel/v1/includes", "contractId=ctr_1", "", 200, R"({"includes":{"items":[{"includeId":"inc_1"}]}})"},
      {"ListPropertyHostnameActivations", &ErrListPropertyHostnameActivations, false,
       [](TUMVEL& c) {
         // A limit and offset of 0 mean "not set": they pass validation and are left out. A limit
         // of -1 is refused, as the validation table shows.
         return Check(c.ListPropertyHostnameActivations(kCtx, {"prp_1", 0, 0, "", ""}),
                      [](const ListPropertyHostnameActivationsResponse& r) {
                        EXPECT_EQ(r.HostnameActivations.TotalItems, 1);
                        ASSERT_EQ(r.HostnameActivations.Items.size(), 1u);
                        EXPECT_EQ(r.HostnameActivations.Items[0].Network.str(), "STAGING");
                      });
       },
       "GET", "/tumvel/v1/properties/prp_1/hostname-activations", "", "", 200,
       R"({"hostnameActivations":{"items":[{"hostnameActivationId":"hxn_1","network":"STAGING",)"
       R"("submitDate":"2025-01-01T00:00:00Z","updateDate":"2025-01-01T00:00:00Z"}],"totalItems":1}})"},
      {"ListReferencedIncludes", &ErrListReferencedIncludes, false,
       [](TUMVEL& c) {
         return Check(c.ListReferencedIncludes(kCtx, {"prp_1", 2, "ctr_1", "grp_1"}),
                      [](const ListReferencedIncludesResponse& r) { EXPECT_EQ(r.Includes.Items.size(), 1u); });
       },
       "GET", "/tumvel/v1/properties/prp_1/versions/2/includes", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"includes":{"items":[{"includeId":"inc_1"}]}})"},
      {"MapPropertyNameToID", &ErrMapPropertyNameToID, false,
       [](TUMVEL& c) {
         // Sends one request, the property listing, and searches the answer on the client side.
         // The list has "Site", "site" and "site": the first fails on case and the second wins.
         auto r = c.MapPropertyNameToID(kCtx, {"grp_1", "ctr_1", "site"});
         return Check(r, [](const std::string& id) { EXPECT_EQ(id, "prp_2") << "the first of two with the name"; });
       },
       "GET", "/tumvel/v1/properties", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"properties":{"items":[{"propertyId":"prp_1","propertyName":"Site"},{"propertyId":"prp_2","propertyName":"site"},)"
       R"({"propertyId":"prp_3","propertyName":"site"}]}})"},
      {"MapPropertyIDToName", &ErrMapPropertyIDToName, false,
       [](TUMVEL& c) {
         // A free function and not a member, so the client is passed as an argument. The request
         // on the wire is that of GetProperty.
         return Check(MapPropertyIDToName(kCtx, c, {"grp_1", "ctr_1", "prp_1"}),
                      [](const std::string& name) { EXPECT_EQ(name, "site"); });
       },
       "GET", "/tumvel/v1/properties/prp_1", "contractId=ctr_1&groupId=grp_1", "", 200,
       R"({"properties":{"items":[{"propertyId":"prp_1","propertyName":"site"}]}})"},
      {"PatchPropertyHostnameBucket", &ErrPatchPropertyHostnameBucket, false,
       [](TUMVEL& c) {
         PatchPropertyHostnameBucketRequest r;
         r.PropertyID = "prp_1";
         // The members are edge hostname, certificate type, CNAME type and source name; the
         // constants supply the exact texts the platform expects.
         r.Body.Add = {{"ehn_1", kCertTypeDefault, kHostnameCnameTypeEdgeHostname, "www.example.com"}};
         r.Body.Network = kActivationNetworkStaging;
         return Check(c.PatchPropertyHostnameBucket(kCtx, r), [](const PatchPropertyHostnameBucketResponse& b) {
           // The link ends in "other" while activationId says "hxn_4", which shows that the ID is
           // taken from the member and not cut from the link as elsewhere.
           EXPECT_EQ(b.ActivationID, "hxn_4");
           ASSERT_EQ(b.Hostnames.size(), 1u);
           EXPECT_EQ(b.Hostnames[0].Action, "ADD");
         });
       },
       "PATCH", "/tumvel/v1/properties/prp_1/hostnames", "",
       R"({"add":[{"edgeHostnameId":"ehn_1","certProvisioningType":"DEFAULT","cnameType":"EDGE_HOSTNAME",)"
       R"("cnameFrom":"www.example.com"}],"network":"STAGING"})",
       201,
       R"({"activationLink":"/tumvel/v1/properties/prp_1/hostname-activations/other","activationId":"hxn_4",)"
       R"("hostnames":[{"cnameFrom":"www.example.com","action":"ADD"}]})"},
      {"PatchPropertyVersionHostnames", &ErrPatchPropertyVersionHostnames, true,
       [](TUMVEL& c) {
         PatchPropertyVersionHostnamesRequest r;
         r.PropertyID = "prp_1";
         r.PropertyVersion = 3;
         r.ValidateHostnames = true;
         // With nothing to add, the "add" member is left out of the body entirely. Just the flag
         // that is true reaches the query.
         r.Body.Remove = {"old.example.com"};
         return Check(c.PatchPropertyVersionHostnames(kCtx, r),
                      [](const PatchPropertyVersionHostnamesResponse& p) { EXPECT_EQ(p.Etag, "e4"); });
       },
       "PATCH", "/tumvel/v1/properties/prp_1/versions/3/hostnames", "validateHostnames=true",
       R"({"remove":["old.example.com"]})", 200, R"({"etag":"e4","hostnames":{"items":[]}})"},
      {"RemoveProperty", &ErrRemoveProperty, false,
       [](TUMVEL& c) {
         return Check(c.RemoveProperty(kCtx, {"prp_1", "ctr_1", ""}),
                      [](const RemovePropertyResponse& r) { EXPECT_EQ(r.Message, "Deletion Successful."); });
       },
       "DELETE", "/tumvel/v1/properties/prp_1", "contractId=ctr_1", "", 200, R"({"message":"Deletion Successful."})"},
      {"SearchProperties", &ErrSearchProperties, false,
       [](TUMVEL& c) {
         // The search key becomes the member name in the body: {"propertyName":"site"}. It is a
         // POST that creates nothing, so the expected status is 200.
         return Check(c.SearchProperties(kCtx, {"propertyName", "site"}), [](const SearchResponse& r) {
           ASSERT_EQ(r.Versions.Items.size(), 1u);
           EXPECT_EQ(r.Versions.Items[0].PropertyVersion, 2);
         });
       },
       "POST", "/tumvel/v1/search/find-by-value", "", R"({"propertyName":"site"})", 200,
       R"({"versions":{"items":[{"propertyId":"prp_1","propertyVersion":2}]}})"},
      {"UpdateCPCode", &ErrUpdateCPCode, false,
       [](TUMVEL& c) {
         UpdateCPCodeRequest r;
         r.ID = 123;
         r.Name = "renamed";
         // The false must be sent, not dropped, because this PUT replaces the stored values. The
         // empty contract and product names beside it are left out.
         r.Purgeable = false;
         r.Contracts = {{"ctr_1", ""}};
         r.Products = {{"prd_Web", ""}};
         return Check(c.UpdateCPCode(kCtx, r), [](const CPCodeDetailResponse& d) { EXPECT_EQ(d.Name, "renamed"); });
       },
       "PUT", "/vemra/v1/cpcodes/123", "",
       R"({"cpcodeId":123,"cpcodeName":"renamed","purgeable":false,"contracts":[{"contractId":"ctr_1"}],)"
       R"("products":[{"productId":"prd_Web"}]})",
       200, R"({"cpcodeId":123,"cpcodeName":"renamed"})"},
      {"UpdateClientSettings", &ErrUpdateClientSettings, false,
       [](TUMVEL& c) {
         return Check(c.UpdateClientSettings(kCtx, {"latest", false}),
                      [](const ClientSettingsBody& s) { EXPECT_EQ(s.RuleFormat, "latest"); });
       },
       "PUT", "/tumvel/v1/client-settings", "", R"({"ruleFormat":"latest","usePrefixes":false})", 200,
       R"({"ruleFormat":"latest","usePrefixes":false})"},
      {"UpdateIncludeRuleTree", &ErrUpdateIncludeRuleTree, false,
       [](TUMVEL& c) {
         // The first true is the dry run and reaches the query as dryRun=true. The last one asks
         // for rule validation, which is left out when true.
         UpdateIncludeRuleTreeRequest r{"ctr_1", true, "grp_1", "inc_1", 2, {}, "", true};
         r.Rules.Rules.Name = "default";
         return Check(c.UpdateIncludeRuleTree(kCtx, r), [](const UpdateIncludeRuleTreeResponse& t) {
           EXPECT_EQ(t.ResponseHeaders.ElementsPerPropertyRemaining, "10");
           EXPECT_EQ(t.ResponseHeaders.ElementsPerPropertyTotal, "20");
           // One of the four header values is not sent and must come out as empty text without
           // failing the call. The three that are sent are each spelled in a different case.
           EXPECT_EQ(t.ResponseHeaders.MaxNestedRulesPerIncludeRemaining, "");
           EXPECT_EQ(t.ResponseHeaders.MaxNestedRulesPerIncludeTotal, "5");
           EXPECT_EQ(t.Response.Warnings.size(), 1u);
         });
       },
       "PUT", "/tumvel/v1/includes/inc_1/versions/2/rules", "contractId=ctr_1&dryRun=true&groupId=grp_1",
       R"({"rules":{"name":"default","options":{}}})", 200,
       R"({"rules":{"name":"default"},"warnings":[{"type":"w","detail":"d"}]})",
       {{"X-Limit-Elements-Per-Property-Remaining", "10"},
        {"x-limit-elements-per-property-limit", "20"},
        {"X-LIMIT-MAX-NESTED-RULES-PER-INCLUDE-LIMIT", "5"}}},
      {"UpdatePropertyVersionHostnames", &ErrUpdatePropertyVersionHostnames, false,
       [](TUMVEL& c) {
         // No hostname is set, and the body is then an empty array "[]": the list itself is the
         // body, with no object around it and no null.
         UpdatePropertyVersionHostnamesRequest r;
         r.PropertyID = "prp_1";
         r.PropertyVersion = 3;
         return Check(c.UpdatePropertyVersionHostnames(kCtx, r), [](const UpdatePropertyVersionHostnamesResponse& u) {
           EXPECT_EQ(u.PropertyVersion, 3);
         });
       },
       "PUT", "/tumvel/v1/properties/prp_1/versions/3/hostnames", "includeCertStatus=false&validateHostnames=false", "[]",
       200, R"({"propertyVersion":3,"hostnames":{"items":[]}})"},
      {"UpdateRuleTree", &ErrUpdateRuleTree, false,
       [](TUMVEL& c) {
         UpdateRulesRequest r{"prp_1", 3, "", false, "", "full", true, {}};
         r.Rules.Comments = "c";
         r.Rules.Rules.Name = "default";
         r.Rules.Rules.Options.IsSecure = true;
         RuleBehavior b;
         b.Name = "caching";
         // The options are written z before a, and the body must have them sorted, so that the
         // same tree gives the same text whatever order it was built in.
         b.Options = {{"z", json::Any(1)}, {"a", json::Any("x")}};
         r.Rules.Rules.Behaviors = {b};
         return Check(c.UpdateRuleTree(kCtx, r), [](const UpdateRulesResponse& u) {
           // A tree with mistakes is still answered with 200; the errors are part of the result
           // and the Status is ok.
           ASSERT_EQ(u.Errors.size(), 1u);
           EXPECT_EQ(u.Errors[0].ErrorLocation, "#/rules/behaviors/0");
         });
       },
       "PUT", "/tumvel/v1/properties/prp_1/versions/3/rules", "validateMode=full",
       R"({"comments":"c","rules":{"behaviors":[{"name":"caching","options":{"a":"x","z":1}}],"name":"default",)"
       R"("options":{"is_secure":true}}})",
       200, R"({"rules":{"name":"default"},"errors":[{"errorLocation":"#/rules/behaviors/0"}]})"},
      {"ValidateDomainsOwnership", &ErrValidateDomainsOwnership, true,
       [](TUMVEL& c) {
         return Check(c.ValidateDomainsOwnership(kCtx, {false, {{"www.example.com"}}}),
                      [](const ValidateDomainsOwnershipResponse& r) {
                        ASSERT_EQ(r.Hostnames.size(), 1u);
                        const HostnameValidationDetails& h = r.Hostnames[0];
                        // The empty object {} gives a record that is present with blank fields,
                        // and the null for the TXT record gives an absent one. Both cases are in
                        // one answer so that they cannot be confused.
                        ASSERT_TRUE(h.ValidationCname.has_value());
                        EXPECT_EQ(h.ValidationCname->Hostname, "");
                        EXPECT_FALSE(h.ValidationTXT.has_value());
                        ASSERT_TRUE(h.ChallengeTokenExpiryDate.has_value());
                      });
       },
       "POST", "/tumvel/v1/domain-challenges", "refreshToken=false", R"({"hostnames":["www.example.com"]})", 200,
       R"({"hostnames":[{"hostname":"www.example.com","validationCname":{},"validationTxt":null,)"
       R"("challengeTokenExpiryDate":"2025-02-01T00:00:00Z"}]})"},
  };
}

TEST(TumvelOperationsTest, EachSendsItsRequestAndDecodesItsAnswer) {
  // The temporary table lives until the loop ends, so the reference to a row is valid in the
  // handler and the call below.
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    Platform p;
    // The handler takes whatever method and path arrive, so a wrong request is reported by the
    // comparisons below with both texts, not as an unanswered call.
    p.fp.Handle("", ".*", [&](const RecordedRequest&) { return Reply(row.status, row.answer, row.headers); });
    auto client = Client(p.session, true);
    Status st = row.call(*client);
    // Stops the test here, because the checks below need a request that was sent and answered;
    // SCOPED_TRACE names the row.
    ASSERT_TRUE(st.ok()) << st.error();
    // One request exactly: an operation must not repeat a call or read something extra behind the
    // caller's back.
    ASSERT_EQ(p.fp.RequestCount(), 1u);
    RecordedRequest r = p.fp.LastRequest();
    EXPECT_EQ(r.method, row.method);
    // The raw form is compared so that missing or double escaping is caught; a decoded path would
    // hide it.
    EXPECT_EQ(r.raw_path, row.path);
    EXPECT_EQ(r.raw_query, row.query);
    EXPECT_EQ(r.body, row.body);
    EXPECT_EQ(r.Header("TUMVEL-Use-Prefixes"), "true");
    // The platform verifies the signature against the request as received, so this fails if the
    // client alters the path, query or body after signing.
    EXPECT_TRUE(r.signature_ok) << r.signature_problem;
  }
}

// Any status but the one expected is the API error behind the operation's words; newer
// operations keep their own value matchable too.
TEST(TumvelOperationsTest, UnexpectedStatusIsTheApiErrorRecord) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    Platform p;
    // Rows that expect 200 get 409, and rows that expect 201 get 200. The second half shows that
    // the exact status counts and not just its class.
    const int status = row.status == 200 ? 409 : 200;  // 200 is as wrong as any for a creation
    // The body quotes a credential, as a signature complaint does: it is never read in the clear.
    const std::string token = p.fp.credentials().client_token;
    // The status goes into the HTTP reply while the body claims 500, so the two disagree and the
    // test can see which one is believed.
    p.fp.Handle("", ".*", [&](const RecordedRequest&) {
      return Reply(status, R"({"type":"https://problems.example/conflict","title":"Conflict","detail":"busy )" +
                               token + R"(","statusCode":500})");
    });
    auto client = Client(p.session, true);
    Status st = row.call(*client);
    ASSERT_FALSE(st.ok());
    // Error without a namespace is this API's record with status, title and detail. The sentinels
    // are of the general type, written tivrak::Error in this file.
    const Error* rec = As<Error>(st.error());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->StatusCode, status) << "the HTTP status wins over the body's";
    EXPECT_EQ(rec->Title, "Conflict");
    // The client token was quoted in the detail and must be masked in the record itself, before
    // the text can reach a message or a log.
    EXPECT_EQ(rec->Detail, "busy [REDACTED]");
    // The usual shape is the operation's words, a colon and the record's own message. The lines
    // below adjust it for three rows.
    std::string prefix = row.sentinel->Message() + ": ";
    if (row.name == "GetEdgeHostname") prefix = "";  // the record itself
    // The look-ups are built on another operation, so its words appear between their own and the
    // record: "map property by name: fetching properties: ...".
    if (row.name == "MapPropertyNameToID") prefix += "fetching properties: ";
    if (row.name == "MapPropertyIDToName") prefix += "fetching property: ";
    EXPECT_EQ(st.error().Message(), prefix + rec->Message());
    // Compares two booleans, so both directions are checked: newer operations must match their
    // value, and the older ones must not.
    EXPECT_EQ(Is(st.error(), *row.sentinel), row.newer);
    // A platform refusal must not look like a failed validation, since callers use that value to
    // tell that nothing was sent.
    EXPECT_FALSE(Is(st.error(), ErrStructValidation));
  }
}

TEST(TumvelOperationsTest, BuildAndTransportFailuresKeepTheOperationMatchable) {
  Platform p;
  auto client = Client(p.session, true);
  // A query in an identifier is escaped, not taken for a query.
  p.fp.Handle("", ".*", [](const RecordedRequest&) { return Reply(200, R"({"cpcodes":{"items":[{"cpcodeId":"x"}]}})"); });
  // The identifier contains the characters that would end a path or split it. They have to stay
  // within one path segment.
  ASSERT_TRUE(client->GetCPCode(kCtx, {"cpc_1?x=y/z", "ctr_1", "grp_1"}).ok());
  // The question mark becomes %3F and the slash %2F, while "=" is legal in a segment and stays as
  // it is.
  EXPECT_EQ(p.fp.LastRequest().raw_path, "/tumvel/v1/cpcodes/cpc_1%3Fx=y%2Fz");
  // The "x=y" from the identifier must not turn up here.
  EXPECT_EQ(p.fp.LastRequest().raw_query, "contractId=ctr_1&groupId=grp_1");

  // A 2xx answer that does not decode is a failure of the exchange.
  p.fp.Reset();
  // Registered again after Reset() with a body that is not JSON. The status is 200, so the failure
  // can come just from decoding.
  p.fp.Handle("", ".*", [](const RecordedRequest&) { return Reply(200, "not json"); });
  struct C {
    std::function<Status()> call;
    // Null marks an operation that does not keep its own value matchable for this kind of failure;
    // the branch below then tests the session's error instead.
    const tivrak::Error* sentinel;
    std::string prefix;
  };
  // Three styles of wrapping are sampled. GetContracts is an older operation but does match here,
  // so this is a different rule from the one for API errors.
  for (const C& c : std::vector<C>{
           {[&] { return Drop(client->GetContracts(kCtx)); }, &ErrGetContracts, "fetching contracts: request failed: "},
           {[&] { return Drop(client->GetAuditHistory(kCtx, {"h"})); }, &ErrGetAuditHistory,
            "getting audit history: request failed: "},
           {[&] { return Drop(client->ListIncludes(kCtx, {"ctr_1", ""})); }, nullptr, "list Includes: request failed: "},
       }) {
    Status st = c.call();
    ASSERT_FALSE(st.ok());
    // rfind with position 0 is a "starts with" test. The rest of the message comes from the
    // decoder and is not pinned.
    EXPECT_EQ(st.error().Message().rfind(c.prefix, 0), 0u) << st.error();
    if (c.sentinel) {
      EXPECT_TRUE(Is(st.error(), *c.sentinel));
    } else {
      // The words "list Includes" are in the message, yet the value is not in the chain. Code that
      // needs to recognise this failure must use the session's error.
      EXPECT_FALSE(Is(st.error(), ErrListIncludes)) << "this one keeps only the session's error";
      EXPECT_TRUE(Is(st.error(), session::ErrUnmarshalingOutput));
    }
  }
}

// A list answered for a single read with nothing in it is "not found", whatever the status said.
TEST(TumvelOperationsTest, SingleItemReadsOfAnEmptyList) {
  // Holds the answer to play back and the complete message expected for it.
  struct C {
    std::function<Status(TUMVEL&)> call;
    std::string answer, text;
  };
  // Some answers have an empty list and some are just {}; both must count as "nothing found" and
  // not as a decoding failure. The messages name the identifier, and for a property version the
  // number too: "Version 3 for PropertyID: prp_1".
  const std::vector<C> cases = {
      {[](TUMVEL& c) { return Drop(c.GetActivation(kCtx, {"prp_1", "", "", "atv_1"})); },
       R"({"activations":{"items":[]}})", "fetching activation: resource not found: ActivationID: atv_1"},
      {[](TUMVEL& c) { return Drop(c.GetProperty(kCtx, {"", "", "prp_1"})); }, R"({"properties":{"items":[]}})",
       "fetching property: resource not found: PropertyID: prp_1"},
      {[](TUMVEL& c) { return Drop(MapPropertyIDToName(kCtx, c, {"", "", "prp_1"})); },
       R"({"properties":{"items":[]}})", "map property by ID: fetching property: resource not found: PropertyID: prp_1"},
      {[](TUMVEL& c) { return Drop(c.GetCPCode(kCtx, {"cpc_1", "c", "g"})); }, R"({"cpcodes":{"items":[]}})",
       "fetching CP Code: resource not found: CPCodeID: cpc_1"},
      {[](TUMVEL& c) { return Drop(c.GetEdgeHostname(kCtx, {"ehn_1", "c", "g", ""})); }, R"({})",
       "fetching edge hostname: resource not found: EdgeHostnameID: ehn_1"},
      {[](TUMVEL& c) { return Drop(c.GetInclude(kCtx, {"c", "g", "inc_1"})); }, R"({"includes":{"items":[]}})",
       "get an Include: resource not found: IncludeID: inc_1"},
      {[](TUMVEL& c) { return Drop(c.GetIncludeActivation(kCtx, {"inc_1", "atv_1"})); }, R"({})",
       "get include activation: resource not found: ActivationID: atv_1"},
      {[](TUMVEL& c) { return Drop(c.GetIncludeVersion(kCtx, {"inc_1", 3, "c", "g"})); }, R"({"versions":{"items":[]}})",
       "get an include version: resource not found: IncludeID: inc_1"},
      {[](TUMVEL& c) { return Drop(c.GetPropertyVersion(kCtx, {"prp_1", 3, "", ""})); }, R"({"versions":{"items":[]}})",
       "fetching property version: resource not found: Version 3 for PropertyID: prp_1"},
      {[](TUMVEL& c) { return Drop(c.GetLatestVersion(kCtx, {"prp_1", "", "", ""})); }, R"({"versions":{"items":[]}})",
       "fetching latest property version: resource not found: latest version for PropertyID: prp_1"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.text);
    Platform p;
    // The status is a plain 200, so the client itself has to notice that there is no first item
    // before it picks one.
    p.fp.Handle("", ".*", [&](const RecordedRequest&) { return Reply(200, c.answer); });
    auto client = Client(p.session, true);
    Status st = c.call(*client);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), c.text);
    // Callers can test for ErrNotFound in the same way whether the platform sent an empty list or
    // a 404.
    EXPECT_TRUE(Is(st.error(), ErrNotFound));
  }
}

// Statuses with a meaning of their own for one operation.
TEST(TumvelOperationsTest, StatusesThatAreNotApiErrors) {
  // The client must map these statuses itself, so a row has the status to send, the full message
  // and the value it has to match.
  struct C {
    std::function<Status(TUMVEL&)> call;
    int status;
    std::string text;
    const tivrak::Error* matches;
  };
  // Filled before the table is built and captured by copy, so validation passes and the 404 from
  // the platform is what the call reports.
  CreatePropertyRequest create{"ctr_1", "grp_1", {}};
  create.Property.ProductID = "prd_Web";
  create.Property.PropertyName = "site";
  // The wording differs between operations: the hostname read ends at "resource not found", and
  // property creation appends the status text, "404 Not Found".
  const std::vector<C> cases = {
      // The cancel of a hostname activation that already ended.
      {[](TUMVEL& c) { return Drop(c.CancelPropertyHostnameActivation(kCtx, {"prp_1", "hxn_1", "", ""})); }, 204,
       "canceling hostname activation: activation already aborted", &ErrActivationAlreadyAborted},
      {[](TUMVEL& c) { return Drop(c.GetPropertyVersionHostnames(kCtx, {"prp_1", 3, "", "", false, false})); }, 404,
       "fetching hostnames: resource not found", &ErrNotFound},
      {[create](TUMVEL& c) { return Drop(c.CreateProperty(kCtx, create)); }, 404,
       "creating property: resource not found: 404 Not Found", &ErrNotFound},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.text);
    Platform p;
    // A 204 has no content by definition, so its body must be empty; the others get an empty
    // object.
    p.fp.Handle("", ".*", [&](const RecordedRequest&) { return Reply(c.status, c.status == 204 ? "" : "{}"); });
    auto client = Client(p.session, true);
    Status st = c.call(*client);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), c.text);
    EXPECT_TRUE(Is(st.error(), *c.matches));
    // Separates these cases from the API errors: code that looks for the record must be ready for
    // a null pointer here.
    EXPECT_EQ(As<Error>(st.error()), nullptr) << "no error record was decoded";
  }
  // The same 404 elsewhere is the API error record, still matching "resource not found".
  Platform p;
  // The body is empty too, so the record has to be built from the status alone.
  p.fp.Handle("", ".*", [](const RecordedRequest&) { return Reply(404, ""); });
  auto client = Client(p.session, true);
  UpdatePropertyVersionHostnamesRequest update;
  update.PropertyID = "prp_1";
  update.PropertyVersion = 3;
  Status st = Drop(client->UpdatePropertyVersionHostnames(kCtx, update));
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(Is(st.error(), ErrNotFound));
  ASSERT_NE(As<Error>(st.error()), nullptr);
  // The expected text is made from the record found in the chain, so the test fixes the prefix and
  // not the wording of a record without a title.
  EXPECT_EQ(st.error().Message(), "updating hostnames: " + As<Error>(st.error())->Message());
}

// The API's own error values, matched through the operations' wrapping.
TEST(TumvelOperationsTest, FixedErrorValuesMatchThroughWrapping) {
  // The body holds just the members needed to recognise the problem, and the status is part of the
  // match as well.
  struct C {
    int status;
    std::string body;
    std::function<Status(TUMVEL&)> call;
    const tivrak::Error* matches;
  };
  // The problem type is a full identifier made of a host and a path, and is joined here from the
  // same constants the client exports.
  const std::string sbd = std::string(kProblemTypeHost) + std::string(kSBDNotEnabledPath);
  UpdatePropertyVersionHostnamesRequest update;
  update.PropertyID = "prp_1";
  update.PropertyVersion = 3;
  // One call serves two rows, with different answers to the same request. The request is captured
  // by copy and needs no hostname to be valid.
  auto update_call = [update](TUMVEL& c) { return Drop(c.UpdatePropertyVersionHostnames(kCtx, update)); };
  // Problems are recognised from different parts of the answer: a type for 403, a limit key with
  // nothing remaining for 429, a title with a detail for 400, a title for 422 and just the status
  // for 404.
  const std::vector<C> cases = {
      {403, R"({"type":")" + sbd + R"("})", update_call, &ErrSBDNotEnabled},
      {429, R"({"limitKey":"DEFAULT_CERTS_PER_CONTRACT","remaining":0})", update_call, &ErrDefaultCertLimitReached},
      {400, R"({"title":"Error canceling Activation","detail":"cancellation_failed.error.activation.toofar"})",
       [](TUMVEL& c) { return Drop(c.CancelPropertyHostnameActivation(kCtx, {"prp_1", "hxn_1", "", ""})); },
       &ErrActivationTooFar},
      {422, R"({"title":"Activation Unprocessable"})",
       [](TUMVEL& c) { return Drop(c.CancelActivation(kCtx, {"prp_1", "atv_1", "", ""})); }, &ErrActivationAlreadyActive},
      {422, R"({"title":"Activation Unprocessable"})",
       [](TUMVEL& c) { return Drop(c.CancelIncludeActivation(kCtx, {"c", "g", "inc_1", "atv_1"})); },
       &ErrActivationAlreadyActive},
      {404, "", [](TUMVEL& c) { return Drop(c.ValidateDomainsOwnership(kCtx, {true, {{"a.example.com"}}})); },
       &ErrNotFound},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.matches->Message());
    Platform p;
    p.fp.Handle("", ".*", [&](const RecordedRequest&) { return Reply(c.status, c.body); });
    auto client = Client(p.session, true);
    Status st = c.call(*client);
    ASSERT_FALSE(st.ok());
    EXPECT_TRUE(Is(st.error(), *c.matches));
    // Wraps the error once more, as calling code would, and the match has to survive that extra
    // layer.
    EXPECT_TRUE(Is(Errorf("caller: {}", st.error()), *c.matches));
  }
}

// Failing validation sends nothing; the older operations keep only "struct validation"
// matchable, the newer ones every part.
TEST(TumvelValidationTest, InvalidRequestsFailBeforeSending) {
  // The newer flag has the same meaning as in Row and defaults to false, so just the rows for
  // newer operations need to set it.
  struct C {
    std::string name;
    std::function<Status(TUMVEL&)> call;
    std::string text;
    const tivrak::Error* sentinel;
    bool newer = false;
  };
  // Left at its defaults: no addresses and not unit tested. Two operations are given this same
  // record and complain about different parts of it.
  ComplianceRecordNone untested;
  const std::string long_limit = "Limit: must be no greater than 999";
  // The texts are complete, including separators and the closing full stop, because operations
  // format their problems differently: some join them with "; " and others with line breaks.
  // Problems are listed in order of field name, and all of them are reported at once.
  const std::vector<C> cases = {
      {"activation answer-only fields",
       [](TUMVEL& c) {
         // The account ID is a field that comes with answers and must be blank in a request. The
         // network is compared with case, so "staging" is refused.
         CreateActivationRequest r{"prp_1", "", "", {}};
         r.Activation.AccountID = "act_1";
         r.Activation.Network = "staging";
         return Drop(c.CreateActivation(kCtx, r));
       },
       "creating activation: struct validation: Activation.AccountID: must be blank; Activation.Network: value "
       "'staging' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'.",
       &ErrCreateActivation},
      {"production activation without unit tests",
       [untested](TUMVEL& c) {
         // With PRODUCTION and this compliance record the unit-test flag must be true. The rule
         // belongs to this operation's request, and it is reported instead of the blank addresses.
         CreateActivationRequest r{"prp_1", "", "", {}};
         r.Activation.Network = kActivationNetworkProduction;
         r.Activation.ComplianceRecord = untested;
         return Drop(c.CreateActivation(kCtx, r));
       },
       "creating activation: struct validation: Activation.ComplianceRecord: for PRODUCTION activation network and "
       "nonComplianceRecord, UnitTested value has to be set to true, otherwise API will not work correctly.",
       &ErrCreateActivation},
      {"include activation compliance record",
       [untested](TUMVEL& c) {
         // The expected text lists the two blank addresses and nothing else, so neither the
         // lower-case network nor the unit-test flag is reported in this case.
         ActivateIncludeRequest r;
         r.IncludeID = "inc_1";
         r.Version = 1;
         r.Network = "production";
         r.NotifyEmails = {"a@example.com"};
         r.ComplianceRecord = untested;
         return Drop(c.ActivateInclude(kCtx, r));
       },
       "activate include: struct validation: ComplianceRecord: {\n\tCustomerEmail: cannot be blank\n\tPeerReviewedBy: "
       "cannot be blank\n}",
       &ErrActivateInclude},
      {"include activation required fields", [](TUMVEL& c) { return Drop(c.DeactivateInclude(kCtx, {})); },
       "deactivate include: struct validation: IncludeID: cannot be blank\nNetwork: cannot be blank\nNotifyEmails: "
       "cannot be blank\nVersion: cannot be blank",
       &ErrDeactivateInclude},
      {"limits and sort",
       [](TUMVEL& c) {
         // Three separate mistakes: a limit one above the maximum of 999, a negative offset and a
         // sort value in capitals. All three must appear in one message.
         ListActivePropertyHostnamesRequest r;
         r.PropertyID = "prp_1";
         r.Limit = 1000;
         r.Offset = -1;
         r.Sort = "HOSTNAME:A";
         return Drop(c.ListActivePropertyHostnames(kCtx, r));
       },
       "fetching active property hostnames: struct validation: " + long_limit +
           "; Offset: must be no less than 0; Sort: value 'HOSTNAME:A' is invalid. Must be one of: 'hostname:a' or "
           "'hostname:d'.",
       &ErrListActivePropertyHostnames},
      {"account hostnames are newer",
       [](TUMVEL& c) {
         // Uses -1 because 0 counts as "not set" and would pass. Both this value and
         // ErrStructValidation must match, as the operation is a newer one.
         ListActiveAccountHostnamesRequest r;
         r.Limit = -1;
         return Drop(c.ListActiveAccountHostnames(kCtx, r));
       },
       "fetching active account hostnames: struct validation: Limit: must be no less than 1",
       &ErrListActiveAccountHostnames, true},
      {"property creation", [](TUMVEL& c) { return Drop(c.CreateProperty(kCtx, {"ctr_1", "grp_1", {}})); },
       "creating property: struct validation:\nProperty: {\n\tProductID: cannot be blank\n\tPropertyName: cannot be "
       "blank\n}",
       &ErrCreateProperty},
      {"name look-up", [](TUMVEL& c) { return Drop(c.MapPropertyNameToID(kCtx, {"grp_1", "", ""})); },
       "map property by name: struct validation: ContractID: cannot be blank\nName: cannot be blank",
       &ErrMapPropertyNameToID},
      {"CP code creation", [](TUMVEL& c) { return Drop(c.CreateCPCode(kCtx, {"ctr_1", "grp_1", {}})); },
       "creating CP Code: struct validation: CPCode: (CPCodeName: cannot be blank; ProductID: cannot be blank.).",
       &ErrCreateCPCode},
      {"CP code update",
       [](TUMVEL& c) {
         // The contract in the list is blank, and the message gives its index, "0:". The product
         // is valid and is therefore not mentioned. A time zone that is present must have an ID,
         // although leaving it out altogether is allowed.
         UpdateCPCodeRequest r;
         r.ID = 1;
         r.Name = "n";
         r.Contracts = {{"", ""}};
         r.Products = {{"prd_1", ""}};
         r.OverrideTimeZone = CPCodeTimeZone{};
         return Drop(c.UpdateCPCode(kCtx, r));
       },
       "updating CP Code: struct validation: Contracts: (0: (ContractID: cannot be blank.).); OverrideTimeZone: "
       "(TimeZoneID: cannot be blank.).",
       &ErrUpdateCPCode},
      {"edge hostname rules",
       [](TUMVEL& c) {
         // ENHANCED_TLS changes what the other fields must hold: a certificate enrollment becomes
         // required, and 0 counts as blank, while the standard suffix is no longer valid. Problems
         // inside the use case are nested under its index.
         CreateEdgeHostnameRequest r{"ctr_1", "grp_1", {}};
         r.EdgeHostname = {"prd_1", "www", std::string(kStandardTLSSuffix), false, "ENHANCED_TLS", 0,
                           "IPV6_IPV4_DUALSTACK", 0, {{"opt", "LOCAL", "DOWNLOAD"}}, ""};
         return Drop(c.CreateEdgeHostname(kCtx, r));
       },
       "creating edge hostname: struct validation:\nEdgeHostname: {\n\tCertEnrollmentID: cannot be blank\n\t"
       "DomainSuffix: must be a valid value\n\tIPVersionBehavior: must be a valid value\n\tUseCases[0]: {\n\t\tType: "
       "must be a valid value\n\t}\n}",
       &ErrCreateEdgeHostname},
      {"domain validation is newer",
       [](TUMVEL& c) { return Drop(c.ValidateDomainsOwnership(kCtx, {false, {{"a.example.com", ""}}})); },
       "validating domains ownership: struct validation: 1: cannot be blank",
       &ErrValidateDomainsOwnership, true},
      {"include rule tree",
       [](TUMVEL& c) {
         // Version 0 counts as blank, and both texts fail on case alone: "latest" and "fast" are
         // accepted elsewhere in this file.
         return Drop(c.GetIncludeRuleTree(kCtx, {"ctr_1", "grp_1", "inc_1", 0, "LATEST", "FAST", true}));
       },
       "fetching include rule tree: struct validation: IncludeVersion: cannot be blank\nRuleFormat: must be in a valid "
       "format\nValidateMode: must be a valid value",
       &ErrGetIncludeRuleTree},
      {"include creation",
       [](TUMVEL& c) {
         CreateIncludeRequest r;
         r.ContractID = "ctr_1";
         r.GroupID = "grp_1";
         r.IncludeName = "i";
         r.ProductID = "prd_1";
         r.IncludeType = "OTHER";
         // A clone source that is present but empty is checked in depth, and its fields are
         // reported with a dotted path. Leaving it out is fine, as the CreateInclude row shows.
         r.CloneIncludeFrom = CloneIncludeFrom{};
         return Drop(c.CreateInclude(kCtx, r));
       },
       "create an Include: struct validation: CloneIncludeFrom.IncludeID: cannot be blank\nCloneIncludeFrom.Version: "
       "cannot be blank\nIncludeType: must be a valid value",
       &ErrCreateInclude},
      {"include list", [](TUMVEL& c) { return Drop(c.ListIncludes(kCtx, {})); },
       "list Includes: struct validation: ContractID: cannot be blank.", &ErrListIncludes},
      {"include version", [](TUMVEL& c) { return Drop(c.CreateIncludeVersion(kCtx, {"inc_1", {}})); },
       "create an include version: struct validation: CreateFromVersion: cannot be blank", &ErrCreateIncludeVersion},
      {"latest version network", [](TUMVEL& c) { return Drop(c.GetLatestVersion(kCtx, {"prp_1", "staging", "", ""})); },
       "fetching latest property version: struct validation: ActivatedOn: must be a valid value.", &ErrGetLatestVersion},
      {"property version creation", [](TUMVEL& c) { return Drop(c.CreatePropertyVersion(kCtx, {"prp_1", "", "", {}})); },
       "creating property version: struct validation:\nVersion: {\n\tCreateFromVersion: cannot be blank\n}",
       &ErrCreatePropertyVersion},
      {"referenced includes", [](TUMVEL& c) { return Drop(c.ListReferencedIncludes(kCtx, {"prp_1", 2, "", ""})); },
       "fetching referenced includes: struct validation: ContractID: cannot be blank; GroupID: cannot be blank.",
       &ErrListReferencedIncludes},
      {"search key", [](TUMVEL& c) { return Drop(c.SearchProperties(kCtx, {"PropertyName", "x"})); },
       "searching for properties: struct validation: SearchKey: must be a valid value.", &ErrSearchProperties},
      {"rule tree read", [](TUMVEL& c) { return Drop(c.GetRuleTree(kCtx, {})); },
       "fetching rule tree: struct validation: PropertyID: cannot be blank; PropertyVersion: cannot be blank.",
       &ErrGetRuleTree},
      {"rule tree update",
       [](TUMVEL& c) {
         // The mistake is placed in the second child so that the message must carry the right
         // index, Children[1], and descend to the variable inside it. The first child has a name
         // and is not reported.
         UpdateRulesRequest r{"prp_1", 1, "", false, "", "", true, {}};
         r.Rules.Rules.Name = "default";
         Rules child;
         child.Variables = {RuleVariable{}};
         // The variable has a name but no value, and the text is "is required" where other fields
         // say "cannot be blank".
         child.Variables[0].Name = "PMUSER_X";
         r.Rules.Rules.Children = {Rules{}, child};
         r.Rules.Rules.Children[0].Name = "first";
         return Drop(c.UpdateRuleTree(kCtx, r));
       },
       "updating rule tree: struct validation:\nRules: {\n\tRules: {\n\t\tChildren[1]: {\n\t\t\tName: cannot be "
       "blank\n\t\t\tVariables[0]: {\n\t\t\t\tValue: is required\n\t\t\t}\n\t\t}\n\t}\n}",
       &ErrUpdateRuleTree},
      {"version hostnames",
       [](TUMVEL& c) {
         UpdatePropertyVersionHostnamesRequest r;
         r.PropertyID = "prp_1";
         r.PropertyVersion = 1;
         // Two rules break on one hostname: the mTLS set ID must be digits, and mTLS settings need
         // the OSTREL certificate type, not DEFAULT. Both problems appear under Hostnames[0].
         Hostname h;
         h.CertProvisioningType = "DEFAULT";
         h.MTLS = MTLS{"abc", false, false};
         r.Hostnames = {h};
         return Drop(c.UpdatePropertyVersionHostnames(kCtx, r));
       },
       "updating hostnames: struct validation: Hostnames[0]: {\n\tMTLS: {\n\t\tCASetID: must contain digits only\n\t}\n\t"
       "ValidateOSTRELHostname: the mTLS configuration is provided without `certProvisioningType` set to `OSTREL`\n}",
       &ErrUpdatePropertyVersionHostnames},
      {"hostname patch is newer",
       [](TUMVEL& c) {
         PatchPropertyVersionHostnamesRequest r;
         r.PropertyID = "prp_1";
         r.PropertyVersion = 1;
         // The type is not the supported one, and neither a target nor an edge hostname is given.
         // The second problem concerns two fields together, so it is listed as "required
         // parameters" and not under a field name.
         HostnameAdd a;
         a.CnameFrom = "www.example.com";
         a.CnameType = "CNAME";
         r.Body.Add = {a};
         return Drop(c.PatchPropertyVersionHostnames(kCtx, r));
       },
       "patching hostnames: struct validation: Body: {\n\tAdd[0]: {\n\t\tCnameType: value 'CNAME' is invalid. There is "
       "only one supported value of: EDGE_HOSTNAME\n\t\trequired parameters: either CnameTo or EdgeHostnameID must be "
       "provided\n\t}\n}",
       &ErrPatchPropertyVersionHostnames, true},
      {"hostname bucket",
       [](TUMVEL& c) {
         // Both lists are empty, a problem of the body as a whole. It has no field name, which is
         // why the expected text has a line that starts with a bare colon.
         PatchPropertyHostnameBucketRequest r;
         r.PropertyID = "prp_1";
         r.Body.Network = "staging";
         return Drop(c.PatchPropertyHostnameBucket(kCtx, r));
       },
       "patching property hostname bucket: struct validation: Body: {\n\t: at least one hostname is required in add or "
       "remove list\n\tNetwork: value 'staging' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'\n}",
       &ErrPatchPropertyHostnameBucket},
      {"bucket addition",
       [](TUMVEL& c) {
         PatchPropertyHostnameBucketRequest r;
         r.PropertyID = "prp_1";
         r.Body.Network = kActivationNetworkStaging;
         // The row is valid except for "MANUAL", and the message lists the accepted certificate
         // types.
         r.Body.Add = {{"ehn_1", "MANUAL", kHostnameCnameTypeEdgeHostname, "www.example.com"}};
         return Drop(c.PatchPropertyHostnameBucket(kCtx, r));
       },
       "patching property hostname bucket: struct validation: Body: {\n\tAdd[0]: {\n\t\tCertProvisioningType: value "
       "'MANUAL' is invalid. Must be one of: 'HARLO_MANAGED', 'DEFAULT' or 'OSTREL'\n\t}\n}",
       &ErrPatchPropertyHostnameBucket},
      {"contract without group",
       [](TUMVEL& c) { return Drop(c.CancelPropertyHostnameActivation(kCtx, {"prp_1", "", "ctr_1", ""})); },
       "canceling hostname activation: struct validation: GroupID: cannot be blank when ContractID is provided\n"
       "HostnameActivationID: cannot be blank",
       &ErrCancelPropertyHostnameActivation},
      {"hostname activation page",
       [](TUMVEL& c) { return Drop(c.ListPropertyHostnameActivations(kCtx, {"prp_1", -1, -5, "", ""})); },
       "fetching hostname activations: struct validation: Limit: must be no less than 1\nOffset: must be no less than 0",
       &ErrListPropertyHostnameActivations},
      {"audit history is newer", [](TUMVEL& c) { return Drop(c.GetAuditHistory(kCtx, {})); },
       "getting audit history: struct validation: Hostname: cannot be blank", &ErrGetAuditHistory, true},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    // No handler is registered, since validation should stop the call before it reaches the
    // platform.
    Platform p;
    auto client = Client(p.session, true);
    Status st = c.call(*client);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), c.text);
    EXPECT_TRUE(Is(st.error(), ErrStructValidation));
    // Older operations must not match their own value here even though the message starts with its
    // words; callers of those can rely on ErrStructValidation alone.
    EXPECT_EQ(Is(st.error(), *c.sentinel), c.newer);
    // The point of the test: a refused request leaves no trace on the platform.
    EXPECT_EQ(p.fp.RequestCount(), 0u);
  }
}

// Prefix rules depend on the suffix, and length is checked separately from the characters. The
// table walks the limits from both sides.
TEST(TumvelValidationTest, EdgeHostnamePrefixes) {
  const std::string shared(kSharedCertSuffix), standard(kStandardTLSSuffix);
  // The rule text for the standard suffix. The client puts the suffix into the message, so the
  // expectation is built from the same constant.
  const std::string general_msg =
      "a prefix for the edge hostname with the \"" + standard +
      "\" suffix must begin with a letter or digit, end with a letter, digit or dot, and contain only letters, digits, "
      "dots, underscores, and hyphens, for example, abc-def.123.456., or 1abc.123-def";
  const std::string shared_msg = "a prefix for the edge hostname with the \"" + shared +
                                 "\" suffix must begin and end with a letter or digit, and contain only letters, "
                                 "digits, and hyphens, for example, abc-def, or 1abc-123";
  struct C {
    std::string prefix, suffix, network, error;  // empty error: accepted
  };
  const std::vector<C> cases = {
      {"abc", shared, "SHARED_CERT",
       "the edge hostname prefix must be at least 4 character(s) and no more than 63 characters for \"" + shared +
           "\" suffix; you provided 3 character(s)"},
      {"abcd", shared, "SHARED_CERT", ""},
      {"ab.cd", shared, "SHARED_CERT", shared_msg},
      {"-abc", shared, "SHARED_CERT", shared_msg},
      {"a", standard, "STANDARD_TLS", ""},
      {"www.1a-b.c.", standard, "STANDARD_TLS", ""},
      {"a_b", standard, "STANDARD_TLS", ""},
      {"a..b", standard, "STANDARD_TLS", general_msg},
      {".ab", standard, "STANDARD_TLS", general_msg},
      {"ab-", standard, "STANDARD_TLS", general_msg},
      {std::string(63, 'a'), standard, "STANDARD_TLS", ""},
      {std::string(64, 'a'), standard, "STANDARD_TLS",
       "the edge hostname prefix must be at least 1 character(s) and no more than 63 characters for \"" + standard +
           "\" suffix; you provided 64 character(s)"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.prefix);
    Platform p;
    // Answers with a link so that accepted prefixes complete the whole call; refused ones do not
    // get this far.
    p.fp.Handle("", ".*", [](const RecordedRequest&) { return Reply(201, R"({"edgeHostnameLink":"/e/ehn_1"})"); });
    auto client = Client(p.session, true);
    CreateEdgeHostnameRequest r{"ctr_1", "grp_1", {}};
    // The positions after the suffix are a flag, the network, the enrollment number and the IP
    // behaviour. The network changes with the suffix so that the prefix is the one thing under
    // test.
    r.EdgeHostname = {"prd_1", c.prefix, c.suffix, false, c.network, 0, "IPV4", 0, {}, ""};
    Status st = Drop(client->CreateEdgeHostname(kCtx, r));
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << st.error();
      // Accepted rows are done here; the checks below are for the refusals.
      continue;
    }
    ASSERT_FALSE(st.ok());
    // Prefix problems are returned bare, without "creating edge hostname" or "struct validation"
    // in front, and the next two checks confirm that neither value matches.
    EXPECT_EQ(st.error().Message(), c.error);
    EXPECT_FALSE(Is(st.error(), ErrCreateEdgeHostname));
    EXPECT_FALSE(Is(st.error(), ErrStructValidation));
    EXPECT_EQ(p.fp.RequestCount(), 0u);
  }
}

// Calls Validate() on the hostname directly, so no client or platform is involved. The rules tie
// the certificate type to the certificate and TLS fields.
TEST(TumvelValidationTest, OstrelHostnames) {
  struct C {
    std::string type, cert_id;
    std::optional<OSTRELCertificates> certs;
    std::optional<TLSConfiguration> tls;
    // Empty means that the hostname is valid.
    std::string error;
  };
  // Present but with no cipher profile, which is an error for OSTREL; without the OSTREL type the
  // complaint is about the configuration being there at all.
  TLSConfiguration no_profile;
  // For OSTREL exactly one source must be given: a certificate ID or a certificates record with at
  // least one ID in it. Both, neither and an empty record each have a message of their own. The
  // type is compared with case, so "ostrel" with an ID counts as an ID without the type.
  const std::vector<C> cases = {
      {"OSTREL", "123", std::nullopt, std::nullopt, ""},
      {"OSTREL", "123", std::nullopt, no_profile, "the cipher profile is empty in the TLS configuration"},
      {"OSTREL", "", OSTRELCertificates{"1", "2"}, std::nullopt, ""},
      {"OSTREL", "3", OSTRELCertificates{"1", "2"}, std::nullopt,
       "provide either `ostrelCertId` or `ostrelCertificates`, not both"},
      {"OSTREL", "", OSTRELCertificates{}, std::nullopt, "either RSACertID or ECDSACertID must be provided"},
      {"OSTREL", "", std::nullopt, std::nullopt,
       "when using `certProvisioningType` set to `OSTREL`, the request body must contain either `ostrelCertId` or "
       "`ostrelCertificates` with at least `rsaCertId` or `ecdsaCertId`"},
      {"ostrel", "1", std::nullopt, std::nullopt,
       "the `ostrelCertId` is provided without `certProvisioningType` set to `OSTREL`"},
      {"", "", std::nullopt, no_profile, "the TLS configuration is provided without `certProvisioningType` set to `OSTREL`"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.type + "/" + c.cert_id + "/" + c.error);
    // Other fields stay at their defaults, and the rows without an error show that Validate()
    // accepts them so.
    Hostname h;
    h.CertProvisioningType = c.type;
    h.OSTRELCertID = c.cert_id;
    h.OSTRELCertificates = c.certs;
    h.TLSConfiguration = c.tls;
    Status st = h.Validate();
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << st.error();
    } else {
      ASSERT_FALSE(st.ok());
      // The name of the rule goes in front and a full stop at the end, as for a problem found at
      // the top level of a record.
      EXPECT_EQ(st.error().Message(), "ValidateOSTRELHostname: " + c.error + ".");
    }
  }
}

TEST(TumvelResultsTest, NewVersionWithALinkThatCannotBeRead) {
  struct C {
    std::string link, text;
  };
  // The links fail in three ways: no number, a word and a broken percent escape. The last has an
  // empty text because its detail comes from parsing the link; the common prefix is still checked
  // for it.
  for (const C& c : std::vector<C>{
           {"/tumvel/v1/properties/prp_1/versions/", "creating property version: response link URL is invalid: version "
                                                     "should be a number: "},
           {"/tumvel/v1/properties/prp_1/versions/five", "creating property version: response link URL is invalid: "
                                                         "version should be a number: five"},
           {"/tumvel/v1/properties/prp_1/versions/%zz", ""},
       }) {
    SCOPED_TRACE(c.link);
    Platform p;
    p.fp.Handle("", ".*", [&](const RecordedRequest&) {
      return Reply(201, R"({"versionLink":")" + c.link + R"("})");
    });
    auto client = Client(p.session, true);
    // The request is valid and the status is 201, so the version does exist even though the call
    // fails.
    auto r = client->CreatePropertyVersion(kCtx, {"prp_1", "", "", {1, ""}});
    ASSERT_FALSE(r.ok());
    if (!c.text.empty()) {
      EXPECT_EQ(r.error().Message(), c.text);
    }
    EXPECT_EQ(r.error().Message().rfind("creating property version: response link URL is invalid: ", 0), 0u);
    EXPECT_TRUE(Is(r.error(), ErrInvalidResponseLink));
    // Found with As(), so the record must stay in the chain behind the operation's words and
    // ErrInvalidResponseLink.
    const VersionLinkError* link = As<VersionLinkError>(r.error());
    ASSERT_NE(link, nullptr) << "the caller can still reach the new version";
    EXPECT_EQ(link->Link, c.link);
    // The client must not repeat the creation or search for the new number by itself; that
    // decision is left to the caller.
    EXPECT_EQ(p.fp.RequestCount(), 1u) << "nothing more is asked";
  }
  // The include version and other creations report a bad link without a record.
  Platform p;
  p.fp.Handle("", ".*", [](const RecordedRequest&) { return Reply(201, R"({"versionLink":"/x/versions/v3"})"); });
  auto client = Client(p.session, true);
  // The link ends in "v3", which is not a number. The same sentinel matches, so callers can treat
  // both creations alike apart from the link record.
  auto r = client->CreateIncludeVersion(kCtx, {"inc_1", {1, ""}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message().rfind("create an include version: response link URL is invalid: ", 0), 0u);
  EXPECT_TRUE(Is(r.error(), ErrInvalidResponseLink));
  p.fp.Reset();
  p.fp.Handle("", ".*", [](const RecordedRequest&) { return Reply(201, R"({"cpcodeLink":"/tumvel/v1/cpcodes/"})"); });
  auto cp = client->CreateCPCode(kCtx, {"ctr_1", "grp_1", {"prd_1", "n"}});
  // The ID is plain text here and not parsed as a number, so an empty last segment is no error.
  // Callers that need the ID have to check for an empty one.
  ASSERT_TRUE(cp.ok()) << cp.error();
  EXPECT_EQ(cp->CPCodeID, "") << "a link ending in a slash gives an empty ID";
}

// An include activation can be answered with 200 and still have failed its validation. The reason
// may be JSON buried in a sentence, so the client looks for the braces and reads what lies between
// them.
TEST(TumvelResultsTest, IncludeActivationValidationMessages) {
  struct C {
    std::string summary, text;
    // A further value that must match once the embedded text has been decoded; null for the rows
    // where that is not expected.
    const tivrak::Error* also = nullptr;
  };
  // The first two have no usable pair of braces: none at all, or the closing one first. They end
  // in the general message. The third has a pair around something that is not JSON, so just the
  // prefix is checked. The fourth holds a real record.
  const std::vector<C> cases = {
      {R"("hasSystemError":true,"errorMessage":"no braces here")", "get include activation: activation validation failed"},
      {R"("hasClientError":true,"errorMessage":"} before {")", "get include activation: activation validation failed"},
      {R"("hasValidationError":true,"errorMessage":"failed: {not json}")", ""},
      {R"("hasValidationError":true,"errorMessage":"see {\"messageId\":\"missing_compliance_record\",\"status\":400} now")",
       "", &ErrMissingComplianceRecord},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.summary);
    Platform p;
    // An activation is included in each answer, so the failure comes from the summary's flags and
    // not from an empty list.
    p.fp.Handle("", ".*", [&](const RecordedRequest&) {
      return Reply(200, R"({"validations":{"validationSummary":{)" + c.summary +
                            R"(}},"activations":{"items":[{"activationId":"atv_1"}]}})");
    });
    auto client = Client(p.session, true);
    auto r = client->GetIncludeActivation(kCtx, {"inc_1", "atv_1"});
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(Is(r.error(), ErrGetIncludeActivation));
    if (!c.text.empty()) {
      EXPECT_EQ(r.error().Message(), c.text);
    }
    EXPECT_EQ(r.error().Message().rfind("get include activation: ", 0), 0u);
    // The message ID "missing_compliance_record" selects the value to match, and the decoded
    // record is reachable beside it.
    if (c.also) {
      EXPECT_TRUE(Is(r.error(), *c.also));
      ASSERT_NE(As<ActivationError>(r.error()), nullptr);
      // The 400 comes from the embedded JSON; the HTTP status of the answer was 200.
      EXPECT_EQ(As<ActivationError>(r.error())->Status, 400);
    }
  }
}

TEST(TumvelResultsTest, NameLookUpMatchesWholeNamesOnly) {
  Platform p;
  // The one property differs from the wanted name in case alone, so a comparison that ignored case
  // would wrongly succeed.
  p.fp.Handle("", ".*", [](const RecordedRequest&) {
    return Reply(200, R"({"properties":{"items":[{"propertyId":"prp_1","propertyName":"Site"}]}})");
  });
  auto client = Client(p.session, true);
  auto r = client->MapPropertyNameToID(kCtx, {"grp_1", "ctr_1", "site"});
  ASSERT_FALSE(r.ok());
  // The message stands without "map property by name" in front, unlike the failures of the listing
  // behind it.
  EXPECT_EQ(r.error().Message(), "no such property: site");
  EXPECT_TRUE(Is(r.error(), ErrNoSuchProperty));
  // Just the listing that does the work leaves a line in the log, so one look-up is not logged
  // twice.
  EXPECT_EQ(p.lines.All().find("MapPropertyNameToID"), std::string::npos) << "the look-up logs nothing itself";
  EXPECT_NE(p.lines.All().find("GetProperties"), std::string::npos);
}

// Only the shape of a rule format is checked: "latest" or v and a year-month-day date.
TEST(TumvelValidationTest, RuleFormats) {
  // The date part is checked by its digits alone, so "v2024-99-99" passes and "v2024-2-12" does
  // not. Empty is valid because the format is optional. The "latest" with a line break guards
  // against a pattern whose end mark also accepts a trailing newline.
  for (const auto& [format, ok] : std::vector<std::pair<std::string, bool>>{
           {"latest", true}, {"v2024-02-12", true}, {"v2024-99-99", true}, {"", true},
           {"LATEST", false}, {"2024-02-12", false}, {"V2024-02-12", false}, {"v2024-2-12", false},
           {"v2024-02-12x", false}, {"latest\n", false}}) {
    SCOPED_TRACE(format);
    GetRuleTreeRequest r{"prp_1", 1, "", "", "", true, format, std::nullopt};
    // Validated directly, as no request is needed to see the answer.
    Status st = r.Validate();
    EXPECT_EQ(st.ok(), ok);
    if (!ok) {
      EXPECT_EQ(st.error().Message(), "RuleFormat: must be in a valid format.");
    }
  }
}

// A tree encodes to one text: rule options always as an object, absent behavior options as null,
// option names sorted.
TEST(TumvelRecordsTest, RuleTreeEncoding) {
  // Built by hand rather than decoded, so the text below depends on the encoder alone.
  RulesUpdate u;
  u.Rules.Name = "default";
  RuleBehavior absent, options;
  absent.Name = "origin";
  options.Name = "caching";
  // Inserted in reverse order so that the sorted result cannot come about by chance.
  options.Options["zeta"] = 1;
  options.Options["alpha"] = "x";
  u.Rules.Behaviors = {absent, options};
  // The three rules meet in one text: the behavior without options has null, the other has its
  // options sorted, and the rule's own options are {} although nothing was set.
  EXPECT_EQ(json::Marshal(u).value(),
            R"({"rules":{"behaviors":[{"name":"origin","options":null},{"name":"caching","options":{"alpha":"x",)"
            R"("zeta":1}}],"name":"default","options":{}}})");
}

TEST(TumvelResultsTest, RetryAfterAndRuleFormatHeaders) {
  // A header that is not a number gives 0 and no error, the same as no header, so the activation
  // is still returned. 0 therefore means "no usable hint" to the caller.
  for (const auto& [header, want] : std::vector<std::pair<std::string, int64_t>>{{"30", 30}, {"soon", 0}, {"", 0}}) {
    Platform p;
    Headers h;
    // The empty row adds no header at all, which tests absence and not an empty value.
    if (!header.empty()) h.emplace_back("Retry-After", header);
    p.fp.Handle("", ".*", [&](const RecordedRequest&) {
      return Reply(200, R"({"activations":{"items":[{"activationId":"atv_1"}]}})", h);
    });
    auto client = Client(p.session, false);
    auto r = client->GetActivation(kCtx, {"prp_1", "", "", "atv_1"});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->GetActivationsResponse.RetryAfter, want) << header;
    // The flag is sent as "false" when it is off; the header is not simply left out.
    EXPECT_EQ(p.fp.LastRequest().Header("TUMVEL-Use-Prefixes"), "false");
  }
  Platform p;
  p.fp.Handle("", ".*", [](const RecordedRequest&) { return Reply(200, "{}"); });
  auto client = Client(p.session, true);
  // The answer is just {}, and the read succeeds: a rule tree is not picked from a list, so there
  // is no "not found" for it.
  ASSERT_TRUE(client->GetRuleTree(kCtx, {"prp_1", 1, "", "", "", true, "v2024-02-12", std::nullopt}).ok());
  EXPECT_EQ(p.fp.LastRequest().Header("Accept"), "application/vnd.tivrak.tumvelrules.v2024-02-12+json");
  ASSERT_TRUE(client->GetRuleTree(kCtx, {"prp_1", 1, "", "", "", true, "", true}).ok());
  // Without a rule format the plain JSON type is asked for, and no media type with a gap in it is
  // built.
  EXPECT_EQ(p.fp.LastRequest().Header("Accept"), "application/json");
  // The original-input flag is true in this call and leaves no parameter; the GetRuleTree row
  // shows that false is sent.
  EXPECT_EQ(p.fp.LastRequest().raw_query, "");
}

}  // namespace
}  // namespace tivrak::apiclient::tumvel
