/*
 * Drives the client against a fake platform and checks the requests it sends, the results it
 * decodes and the sentinels its errors match. Cases() is the central table: a row holds a call,
 * the request expected from it, a canned answer and the operation's sentinel, and two tests run
 * over it, one with the right status and one with wrong ones. Requests that must be refused have a
 * table of their own. The other tests set a Platform's reply before the call and read
 * LastRequest() after it, or build Error records by hand to try the matching rules.
 */
#include "apiclient/morviks/morviks.h"

#include <gtest/gtest.h>

#include "apiclient/http/message.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::morviks {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Encoded;
using apitest::Platform;
using tivrak::testing::fakeplatform::RecordedRequest;
using tivrak::testing::fakeplatform::Reply;

using Case = apitest::Operation<Morviks>;
using Bad = apitest::Invalid<Morviks>;

// Five rows rest on this body: create, clone, read and update get it as the whole answer, and the
// list of identities gets it inside an array. A field added here has to be known to the record
// that all five decode.
const std::string kIdentity =
    R"({"morvikId":42,"name":"hello","accountId":"A-1","groupId":100,"resourceTierId":200,"sourceMorvikId":7,)"
    R"("createdBy":"jdoe","createdTime":"2024-05-01T10:00:00Z","lastModifiedBy":"jdoe",)"
    R"("lastModifiedTime":"2024-05-02T10:00:00Z"})";
// The version holds a slash. In a body it stays plain, while the rows that read or delete the
// version by path expect 1.0%2Fa.
const std::string kVersion =
    R"({"morvikId":42,"version":"1.0/a","accountId":"A-1","checksum":"abc","sequenceNumber":3,"createdBy":"jdoe",)"
    R"("createdTime":"2024-05-01T10:00:00Z"})";
// The same activation answers the POST with 201 and the read and the cancel with 200, and the list
// row wraps it in "activations".
const std::string kActivation =
    R"({"accountId":"A-1","activationId":9,"createdBy":"jdoe","createdTime":"2024-05-01T10:00:00Z","morvikId":42,)"
    R"("lastModifiedTime":"2024-05-01T10:05:00Z","network":"STAGING","status":"PENDING","version":"1.0","note":"n"})";
// Used like the activation: 201 for the POST, 200 for the read, and inside "deactivations" for the
// list.
const std::string kDeactivation =
    R"({"morvikId":42,"version":"1.0","deactivationId":5,"accountId":"A-1","status":"COMPLETE",)"
    R"("network":"PRODUCTION","note":"bye","createdBy":"jdoe","createdTime":"2024-05-01T10:00:00Z",)"
    R"("lastModifiedTime":"2024-05-01T10:05:00Z"})";
// One body for two operations: the status read answers it with 200, the initializing PUT with 201.
const std::string kInit =
    R"({"accountStatus":"INITIALIZED","cpcode":"123","productionStatus":"INITIALIZED","stagingStatus":"PENDING"})";
// Serves the read and the update of a namespace. The answer is canned, so the update row gets
// retention 0 back although it sends 86400.
const std::string kNamespace =
    R"({"namespace":"ns1","geoLocation":"US","retentionInSeconds":0,"groupId":0,)"
    R"("scheduledDeleteTime":"2024-05-01T10:05:30Z","namespaceStatus":"READY"})";
// Answers both the creation and the read of a token. Its permissions, r and w, are those of the
// canned token and not the r and d that TokenReq() asks for.
const std::string kToken =
    R"({"allowOnProduction":true,"allowOnStaging":false,"cpcode":"123","expiry":"2025-01-01","issueDate":"2024-01-01",)"
    R"("latestRefreshDate":"2024-06-01","name":"tok","namespacePermissions":{"ns1":["r","w"]},)"
    R"("nextScheduledRefreshDate":"2024-07-01","restrictToMorvikIds":["42"],"tokenActivationStatus":"IN_PROGRESS",)"
    R"("uuid":"u-1"})";
// Stands alone as the tier of one function and inside "resourceTiers" for the list of tiers.
const std::string kTier =
    R"({"resourceTierId":200,"resourceTierName":"Dynamic Compute","morvikLimits":[{"limitName":"cpu",)"
    R"("limitValue":10,"limitUnit":"ms"}]})";
// The two kinds of entry differ in shape: one under onClientRequest has a status, execDuration and
// memory, while one under init has initDuration and neither status nor memory. Both are nested in
// the data of a single function, 42.
const std::string kReport =
    R"({"reportId":2,"name":"r","description":"d","start":"2024-05-01T10:00:00Z","end":"2024-05-02T10:00:00Z",)"
    R"("data":[{"morvikId":42,"data":{"onClientRequest":[{"status":"success","startDateTime":"2024-05-01T10:00:00Z",)"
    R"("morvikVersion":"1.0","execDuration":{"avg":1.5,"min":1,"max":2},"invocations":4,)"
    R"("memory":{"avg":10,"min":5,"max":20}}],"init":[{"startDateTime":"2024-05-01T10:00:00Z",)"
    R"("morvikVersion":"1.0","initDuration":{"avg":1,"min":1,"max":1},"invocations":1}]}}]})";

// The namespace and the group each hold a character that means something in a URL. Left plain, the
// slash in ns/1 would add a path segment and the question mark in g?1 would start the query, so
// kItems has them as ns%2F1 and g%3F1.
ItemsRequestParams Params() { return {"staging", "ns/1", "g?1"}; }
// Must be kept in step with Params(), whose values it spells out escaped. It is a plain pointer,
// so a row that appends "/items/..." wraps it in std::string first; a pointer and a literal cannot
// be added.
constexpr const char* kItems = "/pellor/v1/networks/staging/namespaces/ns%2F1/groups/g%3F1";

// A request that passes validation, which the refusal table also takes as a start and then spoils
// in one place. One of the two allow flags is enough. AllowOnProduction is left unset and still
// goes out as false, and the list of restricted ids, also unset, goes out as null.
CreatePellorAccessTokenRequest TokenReq() {
  CreatePellorAccessTokenRequest r;
  r.AllowOnStaging = true;
  r.Name = "tok";
  r.NamespacePermissions["ns1"] = std::vector<Permission>{"r", "d"};
  return r;
}

// The answer's bytes as the table compares them.
Result<std::string> Quoted(const Result<std::string>& r) {
  // An error is passed on untouched, so the caller can still match its sentinel. A text is turned
  // into a JSON string, which is why the table expects gzip-bytes with quotes around it.
  if (!r.ok()) return r.error();
  return json::Marshal(*r);
}

// A row reads: name, call, method, path, query, request body, success status, answer body,
// expected result, sentinel. The four operations that yield plain text or bytes (DeleteItem,
// GetMorvikVersionContent, GetItem, UpsertItem) state the expected result, as a JSON string; the
// others leave it empty. Lambdas take the client as an argument, so the table can be built before
// there is one.
std::vector<Case> Cases() {
  // This is 2024-05-01T10:05:30Z, the instant that the reschedule row near the end sends and gets
  // back. FromUnix yields a result that has to be unwrapped.
  const Time at = *Time::FromUnix(1714557930);
  // Expected queries are in order of parameter name, and a space is written "+" there but %20 in a
  // path: "ws 1" gives ws+1, "ns 1" gives ns%201. What an empty value does depends on the field: a
  // group id of 0 drops out of the ListMorviksID query, yet a namespace is created with both zeros
  // in its body, and ListEnvironments sends activeOnly=false. The version upload gives its length,
  // 6, because the bytes include a zero that would end a C string.
  return {
      {"ActivateVersion",
       [](Morviks& c) { return Encoded(c.ActivateVersion(Bg(), {42, {std::nullopt, "STAGING", "1.0", ""}})); },
       "POST", "/morviks/v1/ids/42/activations", "", R"({"network":"STAGING","version":"1.0"})", 201, kActivation, "",
       &ErrActivateVersion},
      {"CancelPendingActivation", [](Morviks& c) { return Encoded(c.CancelPendingActivation(Bg(), {42, 9})); },
       "DELETE", "/morviks/v1/ids/42/activations/9", "", "", 200, kActivation, "", &ErrCancelPendingActivation},
      {"CancelScheduledNamespaceDelete",
       [](Morviks& c) { return Encoded(c.CancelScheduledNamespaceDelete(Bg(), {"production", "ns#1"})); }, "DELETE",
       "/pellor/v1/networks/production/namespaces/ns%231/status/scheduled-delete", "", "", 204, "", "",
       &ErrCancelScheduledNamespaceDelete},
      {"CloneMorvikID", [](Morviks& c) { return Encoded(c.CloneMorvikID(Bg(), {{"copy", 100, 200}, 7})); }, "POST",
       "/morviks/v1/ids/7/clone", "", R"({"name":"copy","groupId":100,"resourceTierId":200})", 200, kIdentity, "",
       &ErrCloneMorvikID},
      {"CreatePellorAccessToken", [](Morviks& c) { return Encoded(c.CreatePellorAccessToken(Bg(), TokenReq())); },
       "POST", "/pellor/v1/tokens", "",
       R"({"allowOnProduction":false,"allowOnStaging":true,"name":"tok","namespacePermissions":{"ns1":["r","d"]},)"
       R"("restrictToMorvikIds":null})",
       200, kToken, "", &ErrCreatePellorAccessToken},
      {"CreatePellorNamespace",
       [](Morviks& c) { return Encoded(c.CreatePellorNamespace(Bg(), {"staging", {"ns1", "", 0, 0}})); }, "POST",
       "/pellor/v1/networks/staging/namespaces", "", R"({"namespace":"ns1","retentionInSeconds":0,"groupId":0})", 200,
       R"({"namespace":"ns1","geoLocation":"US","retentionInSeconds":0,"groupId":0})", "", &ErrCreatePellorNamespace},
      {"CreateMorvikID", [](Morviks& c) { return Encoded(c.CreateMorvikID(Bg(), {"hello", 100, 200})); }, "POST",
       "/morviks/v1/ids", "", R"({"name":"hello","groupId":100,"resourceTierId":200})", 201, kIdentity, "",
       &ErrCreateMorvikID},
      {"CreateMorvikVersion",
       [](Morviks& c) { return Encoded(c.CreateMorvikVersion(Bg(), {42, Bundle::Of(std::string("\x1f\x8b\0tar", 6))})); },
       "POST", "/morviks/v1/ids/42/versions", "", std::string("\x1f\x8b\0tar", 6), 201, kVersion, "",
       &ErrCreateMorvikVersion},
      {"CreateSecureToken",
       [](Morviks& c) { return Encoded(c.CreateSecureToken(Bg(), {"", 0, "www.example.com", "STAGING", "", ""})); },
       "POST", "/morviks/v1/secure-token", "", R"({"hostname":"www.example.com","network":"STAGING"})", 201,
       R"({"tivrakMvxTrace":"st=1~exp=2~hmac=3"})", "", &ErrCreateSecureToken},
      {"DeactivateVersion", [](Morviks& c) { return Encoded(c.DeactivateVersion(Bg(), {42, {"PRODUCTION", "bye", "1.0"}})); },
       "POST", "/morviks/v1/ids/42/deactivations", "", R"({"network":"PRODUCTION","note":"bye","version":"1.0"})", 201,
       kDeactivation, "", &ErrDeactivateVersion},
      {"DeletePellorAccessToken", [](Morviks& c) { return Encoded(c.DeletePellorAccessToken(Bg(), {"to/k"})); },
       "DELETE", "/pellor/v1/tokens/to%2Fk", "", "", 200, R"({"name":"to/k","uuid":"u-1"})", "",
       &ErrDeletePellorAccessToken},
      {"DeletePellorNamespace", [](Morviks& c) { return Encoded(c.DeletePellorNamespace(Bg(), {"staging", "ns1", false})); },
       "DELETE", "/pellor/v1/networks/staging/namespaces/ns1", "", "", 202,
       R"({"scheduledDeleteTime":"2024-05-01T10:05:30Z"})", "", &ErrDeletePellorNamespace},
      {"DeleteMorvikID", [](Morviks& c) { return Encoded(c.DeleteMorvikID(Bg(), {42})); }, "DELETE",
       "/morviks/v1/ids/42", "", "", 204, "", "", &ErrDeleteMorvikID},
      {"DeleteMorvikVersion", [](Morviks& c) { return Encoded(c.DeleteMorvikVersion(Bg(), {42, "1.0/a"})); }, "DELETE",
       "/morviks/v1/ids/42/versions/1.0%2Fa", "", "", 204, "", "", &ErrDeleteMorvikVersion},
      {"DeleteItem", [](Morviks& c) { return Quoted(c.DeleteItem(Bg(), {"k#1", Params()})); }, "DELETE",
       std::string(kItems) + "/items/k%231", "", "", 200, "Item was marked for deletion from database",
       R"("Item was marked for deletion from database")", &ErrDeleteItem},
      {"GetActivation", [](Morviks& c) { return Encoded(c.GetActivation(Bg(), {42, 9})); }, "GET",
       "/morviks/v1/ids/42/activations/9", "", "", 200, kActivation, "", &ErrGetActivation},
      {"GetDeactivation", [](Morviks& c) { return Encoded(c.GetDeactivation(Bg(), {42, 5})); }, "GET",
       "/morviks/v1/ids/42/deactivations/5", "", "", 200, kDeactivation, "", &ErrGetDeactivation},
      {"GetPellorAccessToken", [](Morviks& c) { return Encoded(c.GetPellorAccessToken(Bg(), {"tok"})); }, "GET",
       "/pellor/v1/tokens/tok", "", "", 200, kToken, "", &ErrGetPellorAccessToken},
      {"GetPellorInitializationStatus", [](Morviks& c) { return Encoded(c.GetPellorInitializationStatus(Bg())); },
       "GET", "/pellor/v1/initialize", "", "", 200, kInit, "", &ErrGetPellorInitializationStatus},
      {"GetPellorNamespace", [](Morviks& c) { return Encoded(c.GetPellorNamespace(Bg(), {"staging", "ns1"})); }, "GET",
       "/pellor/v1/networks/staging/namespaces/ns1", "", "", 200, kNamespace, "", &ErrGetPellorNamespace},
      {"GetMorvikID", [](Morviks& c) { return Encoded(c.GetMorvikID(Bg(), {42})); }, "GET", "/morviks/v1/ids/42", "",
       "", 200, kIdentity, "", &ErrGetMorvikID},
      {"GetMorvikVersion", [](Morviks& c) { return Encoded(c.GetMorvikVersion(Bg(), {42, "1.0/a"})); }, "GET",
       "/morviks/v1/ids/42/versions/1.0%2Fa", "", "", 200, kVersion, "", &ErrGetMorvikVersion},
      {"GetMorvikVersionContent",
       [](Morviks& c) -> Result<std::string> {
         // The download yields a Bundle, not a text, so it has to be read out before it can be
         // compared. A failed call leaves through the macro with its error, which the test of
         // unexpected statuses relies on.
         TIVRAK_ASSIGN_OR_RETURN(Bundle b, c.GetMorvikVersionContent(Bg(), {42, "1.0"}));
         // ReadAll can fail in its own right, and Quoted passes that error on too.
         return Quoted(b.ReadAll());
       },
       "GET", "/morviks/v1/ids/42/versions/1.0/content", "", "", 200, "gzip-bytes", R"("gzip-bytes")",
       &ErrGetMorvikVersionContent},
      {"GetItem", [](Morviks& c) { return Encoded(c.GetItem(Bg(), {"k1", Params()})); }, "GET",
       std::string(kItems) + "/items/k1", "", "", 200, R"({ "a" : 1 })", R"("{ \"a\" : 1 }")", &ErrGetItem},
      {"GetNamespaceScheduledDeleteTime",
       [](Morviks& c) { return Encoded(c.GetNamespaceScheduledDeleteTime(Bg(), {"staging", "ns1"})); }, "GET",
       "/pellor/v1/networks/staging/namespaces/ns1/status/scheduled-delete", "", "", 200,
       R"({"scheduledDeleteTime":"2024-05-01T10:05:30Z"})", "", &ErrGetNamespaceScheduledDeleteTime},
      {"GetPermissionGroup", [](Morviks& c) { return Encoded(c.GetPermissionGroup(Bg(), {"grp/1"})); }, "GET",
       "/morviks/v1/groups/grp%2F1", "", "", 200,
       R"({"groupId":100,"groupName":"Group","capabilities":["MORVIK_CREATE","MORVIK_VIEW"]})", "",
       &ErrGetPermissionGroup},
      {"GetReport",
       [](Morviks& c) {
         // The empty end and the absent event handler leave no trace in the query, which holds
         // just morvik, start and status. The colons of the time are escaped as %3A.
         return Encoded(c.GetReport(Bg(), {2, "2024-05-01T10:00:00Z", "", "42", std::string("success"), std::nullopt}));
       },
       "GET", "/morviks/v1/reports/2", "morvik=42&start=2024-05-01T10%3A00%3A00Z&status=success", "", 200, kReport, "",
       &ErrGetReport},
      {"GetResourceTier", [](Morviks& c) { return Encoded(c.GetResourceTier(Bg(), {42})); }, "GET",
       "/morviks/v1/ids/42/resource-tier", "", "", 200, kTier, "", &ErrGetResourceTier},
      {"GetSummaryReport",
       [](Morviks& c) {
         // The summary is report 1, fixed in the path and not part of the request, and GetReport
         // accepts ids from 2 up. The fraction .250 in the end time is sent as written, and the
         // absent status is left out.
         return Encoded(c.GetSummaryReport(
             Bg(), {"2024-05-01T10:00:00Z", "2024-05-02T10:00:00.250Z", "42", std::nullopt, std::string("onClientRequest")}));
       },
       "GET", "/morviks/v1/reports/1",
       "end=2024-05-02T10%3A00%3A00.250Z&eventHandler=onClientRequest&morvik=42&start=2024-05-01T10%3A00%3A00Z", "",
       200,
       R"({"reportId":1,"name":"Summary","description":"d","start":"2024-05-01T10:00:00Z","end":"2024-05-02T10:00:00Z",)"
       R"("data":{"memory":{"avg":1,"min":1,"max":1},"successes":{"total":3},"errors":{"total":1},)"
       R"("invocations":{"total":4}},"unavailable":false})",
       "", &ErrGetSummaryReport},
      {"InitializePellor", [](Morviks& c) { return Encoded(c.InitializePellor(Bg())); }, "PUT",
       "/pellor/v1/initialize", "", "", 201, kInit, "", &ErrInitializePellor},
      {"ListActivations",
       [](Morviks& c) { return Encoded(c.ListActivations(Bg(), {42, "1.0", true, "STAGING"})); }, "GET",
       "/morviks/v1/ids/42/activations", "activeOnNetwork=true&network=STAGING&version=1.0", "", 200,
       R"({"activations":[)" + kActivation + "]}", "", &ErrListActivations},
      {"ListContracts", [](Morviks& c) { return Encoded(c.ListContracts(Bg())); }, "GET", "/morviks/v1/contracts", "",
       "", 200, R"({"contractIds":["1-ABC","1-DEF"]})", "", &ErrListContracts},
      {"ListDeactivations", [](Morviks& c) { return Encoded(c.ListDeactivations(Bg(), {42, ""})); }, "GET",
       "/morviks/v1/ids/42/deactivations", "", "", 200, R"({"deactivations":[)" + kDeactivation + "]}", "",
       &ErrListDeactivations},
      {"ListPellorAccessToken", [](Morviks& c) { return Encoded(c.ListPellorAccessTokens(Bg(), {true})); }, "GET",
       "/pellor/v1/tokens", "includeExpired=true", "", 200,
       R"({"tokens":[{"expiry":"2025-01-01","name":"tok","uuid":"u-1","tokenActivationStatus":"COMPLETE"}]})", "",
       &ErrListPellorAccessTokens},
      {"ListPellorNamespaces", [](Morviks& c) { return Encoded(c.ListPellorNamespaces(Bg(), {"production", true})); },
       "GET", "/pellor/v1/networks/production/namespaces", "details=on", "", 200,
       R"({"namespaces":[{"namespace":"ns1","geoLocation":"EU","retentionInSeconds":86400,"groupId":5}]})", "",
       &ErrListPellorNamespaces},
      {"ListMorvikLocationsForEnvironment",
       [](Morviks& c) { return Encoded(c.ListMorvikLocationsForEnvironment(Bg(), {42, "ws 1", "env&1", 3})); }, "GET",
       "/morviks/v1/ids/42/environments/morvik-locations", "environmentName=env%261&environmentVersion=3&workspaceName=ws+1",
       "", 200, R"({"locations":[{"location":"us-east","continueOnError":true}]})", "",
       &ErrListMorvikLocationsForEnvironment},
      {"ListMorvikVersions", [](Morviks& c) { return Encoded(c.ListMorvikVersions(Bg(), {42})); }, "GET",
       "/morviks/v1/ids/42/versions", "", "", 200, R"({"versions":[)" + kVersion + "]}", "", &ErrListMorvikVersions},
      {"ListMorviksID", [](Morviks& c) { return Encoded(c.ListMorviksID(Bg(), {0, 200})); }, "GET", "/morviks/v1/ids",
       "resourceTierId=200", "", 200, R"({"morvikIds":[)" + kIdentity + "]}", "", &ErrListMorviksID},
      {"ListEnvironments", [](Morviks& c) { return Encoded(c.ListEnvironments(Bg(), {42, false})); }, "GET",
       "/morviks/v1/ids/42/environments", "activeOnly=false", "", 200,
       R"({"limitedAccessToEnvironments":true,"environments":[{"environmentName":"e","environmentDisplayName":"E",)"
       R"("profileType":"p","workspaceName":"w","workspaceDisplayName":"W","latestVersion":4,"productionVersion":3,)"
       R"("productionVersionLink":"/v/3"}]})",
       "", &ErrListEnvironments},
      {"ListGroupsWithinNamespace",
       [](Morviks& c) { return Encoded(c.ListGroupsWithinNamespace(Bg(), {"qa", "ns 1"})); }, "GET",
       "/pellor/v1/networks/qa/namespaces/ns%201/groups", "", "", 200, R"(["g1","g2"])", "",
       &ErrListGroupsWithinNamespace},
      {"ListItems", [](Morviks& c) { return Encoded(c.ListItems(Bg(), {Params()})); }, "GET", kItems, "", "", 200,
       R"(["k1","k2"])", "", &ErrListItems},
      {"ListPermissionGroups", [](Morviks& c) { return Encoded(c.ListPermissionGroups(Bg())); }, "GET",
       "/morviks/v1/groups", "", "", 200, R"({"groups":[{"groupId":100,"groupName":"G","capabilities":["X"]}]})", "",
       &ErrListPermissionGroups},
      {"ListProperies", [](Morviks& c) { return Encoded(c.ListProperties(Bg(), {42, true})); }, "GET",
       "/morviks/v1/ids/42/properties", "activeOnly=true", "", 200,
       R"({"properties":[{"propertyId":1,"propertyName":"p","stagingVersion":2,"productionVersion":1,)"
       R"("latestVersion":3}],"limitedAccessToProperties":false})",
       "", &ErrListProperties},
      {"ListReports", [](Morviks& c) { return Encoded(c.ListReports(Bg())); }, "GET", "/morviks/v1/reports", "", "",
       200, R"({"reports":[{"reportId":1,"name":"Summary","description":"d","unavailable":false}]})", "",
       &ErrListReports},
      {"ListResourceTiers", [](Morviks& c) { return Encoded(c.ListResourceTiers(Bg(), {"1-ABC"})); }, "GET",
       "/morviks/v1/resource-tiers", "contractId=1-ABC", "", 200, R"({"resourceTiers":[)" + kTier + "]}", "",
       &ErrListResourceTiers},
      {"RescheduleNamespaceDelete",
       [at](Morviks& c) {
         // at is captured by value, since the row is called after Cases() has returned and its
         // locals are gone. The body is held by a shared_ptr, so that a request can also lack one,
         // as a row of the refusal table does.
         return Encoded(c.RescheduleNamespaceDelete(
             Bg(), {"staging", "ns1", std::make_shared<ScheduledDeleteTimeRequest>(ScheduledDeleteTimeRequest{at})}));
       },
       "PUT", "/pellor/v1/networks/staging/namespaces/ns1/status/scheduled-delete", "",
       R"({"scheduledDeleteTime":"2024-05-01T10:05:30Z"})", 200, R"({"scheduledDeleteTime":"2024-05-01T10:05:30Z"})",
       "", &ErrRescheduleNamespaceDelete},
      {"UpdatePellorNamespace",
       [](Morviks& c) { return Encoded(c.UpdatePellorNamespace(Bg(), {"staging", {"ns1", 86400, 0}})); }, "PUT",
       "/pellor/v1/networks/staging/namespaces/ns1", "", R"({"namespace":"ns1","retentionInSeconds":86400,"groupId":0})",
       200, kNamespace, "", &ErrUpdatePellorNamespace},
      {"UpdateMorvikID", [](Morviks& c) { return Encoded(c.UpdateMorvikID(Bg(), {{"renamed", 100, 200}, 42})); }, "PUT",
       "/morviks/v1/ids/42", "", R"({"name":"renamed","groupId":100,"resourceTierId":200})", 200, kIdentity, "",
       &ErrUpdateMorvikID},
      {"UpsertItem", [](Morviks& c) { return Quoted(c.UpsertItem(Bg(), {"k1", "plain words", Params()})); }, "PUT",
       std::string(kItems) + "/items/k1", "", "plain words", 200, "Item was upserted in database",
       R"("Item was upserted in database")", &ErrUpsertItem},
      {"ValidateBundle", [](Morviks& c) { return Encoded(c.ValidateBundle(Bg(), {Bundle::Of("bundle-bytes")})); },
       "POST", "/morviks/v1/validations", "", "bundle-bytes", 200,
       R"({"errors":[],"warnings":[{"type":"STATIC_VALIDATION","message":"unused import"}]})", "",
       &ErrValidateBundle},
  };
}

TEST(MorviksTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  const std::vector<Case> cases = Cases();
  // Counts the rows, so one dropped by mistake shows up. The number is written by hand and has to
  // grow with each operation that gets a row.
  EXPECT_EQ(cases.size(), 50u) << "one row per operation of the interface";
  apitest::ExpectEachOperation(apitest::Rows(cases, Client));
}

// The one success status only: another 2xx, or 404, is the error record behind the sentinel.
TEST(MorviksTest, AnyOtherStatusIsAnErrorRecordBehindTheSentinel) {
  // Not const here, because one row needs another wrong status before the table is run.
  std::vector<Case> cases = Cases();
  for (Case& c : cases) {
    // The row asks for the asynchronous form, which wants 202. Only the name ties this line to its
    // row, so renaming the row would silently leave its wrong status unchanged.
    if (c.name == "DeletePellorNamespace") c.wrong = 200;  // the synchronous form's status
  }
  // The body carries the key-value code but no status. Status must therefore come from the answer,
  // and whether ErrNotFound matches depends on the HTTP status alone as long as this body is
  // served.
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(cases, Client), ErrStructValidation,
      R"({"type":"/pellor/error-types/not-found","title":"Not Found","detail":"nothing here","errorCode":"PLRX_9000"})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        // Only the environment operations keep their sentinel matchable around an API error.
        const bool newer = c.name == "ListEnvironments" || c.name == "ListMorvikLocationsForEnvironment";
        // For the other operations the sentinel is present in the text only, so Is on it must be
        // false even though the message begins with its words. A caller of those has to look at
        // the record or at the sentinels for status and code.
        EXPECT_EQ(Is(err, *c.sentinel), newer);
        const Error* rec = As<Error>(err);
        // A fatal failure here leaves this callback only, not the whole test, and keeps the lines
        // below from using a null record.
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->Status, r.status) << "without a body status, the answer's";
        // Holds for both kinds of operation: the sentinel's text, a colon, a space and then the
        // record's own text.
        EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
        // The rule needs both the code, which is in the problem body, and status 404, so either
        // one alone is not enough.
        EXPECT_EQ(Is(err, ErrNotFound), r.problem && r.status == 404);
      });
}

// The list form ("Field: message; ...") unless the operation's platform words it in blocks.
TEST(MorviksTest, InvalidRequestsAreRefusedBeforeSending) {
  // A row has a title, a call and the entire message: the operation's text, "struct validation"
  // and the reasons. Reasons are sorted by field name, not by position in the request, so GroupID
  // comes before Name although the name is given first. Two layouts occur: reasons joined by "; "
  // with a closing full stop, or one on each line without it. Some operations also put a line
  // break before the first reason. The messages are compared as texts, so these details count.
  const std::vector<Bad> bad = {
      {"zero id", [](Morviks& c) { return apitest::Drop(c.GetMorvikID(Bg(), {0})); },
       "get an Morvik ID: struct validation: MorvikID: cannot be blank."},
      {"create without name and group",
       [](Morviks& c) { return apitest::Drop(c.CreateMorvikID(Bg(), {"", 0, 200})); },
       "create an Morvik ID: struct validation:\nGroupID: cannot be blank; Name: cannot be blank."},
      {"update without id", [](Morviks& c) { return apitest::Drop(c.UpdateMorvikID(Bg(), {{"n", 1, 2}, 0})); },
       "update an Morvik ID: struct validation:\nMorvikID: cannot be blank."},
      {"version upload without bundle", [](Morviks& c) { return apitest::Drop(c.CreateMorvikVersion(Bg(), {42, {}})); },
       "create an Morvik Version: struct validation:\nContentBundle: cannot be blank."},
      {"locations, version -1",
       [](Morviks& c) { return apitest::Drop(c.ListMorvikLocationsForEnvironment(Bg(), {42, "w", "e", -1})); },
       "list morvik locations for environment: struct validation: EnvironmentVersion: must be no less than 0"},
      {"locations, three blank",
       [](Morviks& c) { return apitest::Drop(c.ListMorvikLocationsForEnvironment(Bg(), {0, "", "", 5})); },
       "list morvik locations for environment: struct validation: EnvironmentName: cannot be blank\n"
       "MorvikID: cannot be blank\nWorkspaceName: cannot be blank"},
      {"tiers without contract", [](Morviks& c) { return apitest::Drop(c.ListResourceTiers(Bg(), {""})); },
       "list resource tiers: struct validation: ContractID: cannot be blank."},
      {"report start without time",
       [](Morviks& c) {
         // The date alone misses the required format. The empty end is accepted, and so would be
         // an absent status, as the summary row in Cases() shows; a status that is given but empty
         // is refused.
         return apitest::Drop(c.GetSummaryReport(Bg(), {"2024-05-01", "", "42", std::string(""), std::nullopt}));
       },
       "get summary overview for Morvik reports: struct validation: Start: value '2024-05-01' is invalid. It must "
       "have format '2006-01-02T15:04:05.999Z'; Status: cannot be blank."},
      {"report id 1, bad handler",
       [](Morviks& c) {
         // Three faults in one call. Id 1 is that of the summary report, so 2 is the lowest
         // allowed. 30 February has the right shape but is no date, which shows that the check
         // goes beyond the pattern. The handler is not one of the five names.
         return apitest::Drop(
             c.GetReport(Bg(), {1, "2024-02-30T10:00:00Z", "", "42", std::nullopt, std::string("onNothing")}));
       },
       "get an Morvik report: struct validation: EventHandler: value 'onNothing' is invalid. Must be one of: "
       "'onClientRequest', 'onOriginRequest', 'onOriginResponse', 'onClientResponse', 'responseProvider'; "
       "ReportID: must be no less than 2; Start: value '2024-02-30T10:00:00Z' is invalid. It must have format "
       "'2006-01-02T15:04:05.999Z'."},
      {"secure token, nothing to sign",
       [](Morviks& c) { return apitest::Drop(c.CreateSecureToken(Bg(), {"/*", 721, "", "staging", "", "/a"})); },
       "create secure token: struct validation:\nACL: If you specify an acl don't specify a url.; Expiry: must be no "
       "greater than 720; Hostname: To create an authentication token, provide either the hostname, or the "
       "propertyId; Network: value 'staging' is invalid. Must be one of: 'STAGING', 'PRODUCTION' or '' (empty); "
       "PropertyID: To create an authentication token, provide either the hostname, or the propertyId; URL:  If you "
       "specify a url don't specify an acl."},
      {"bundle validation without reader", [](Morviks& c) { return apitest::Drop(c.ValidateBundle(Bg(), {})); },
       "validate a bundle: struct validation: Bundle.Reader: is required."},
      {"activation without anything", [](Morviks& c) { return apitest::Drop(c.ActivateVersion(Bg(), {})); },
       "activate version: struct validation: ActivateVersion: (Network: cannot be blank; Version: cannot be "
       "blank.); MorvikID: cannot be blank."},
      {"activations, lower-case network",
       [](Morviks& c) { return apitest::Drop(c.ListActivations(Bg(), {42, "", false, "staging"})); },
       "list activations: struct validation: Network: value 'staging' is invalid. Must be one of: 'STAGING' or "
       "'PRODUCTION'."},
      {"namespace read, qa and no name",
       [](Morviks& c) { return apitest::Drop(c.GetPellorNamespace(Bg(), {"qa", ""})); },
       "get an Pellor namespace: struct validation: Name: cannot be blank; Network: value 'qa' is invalid. Must be "
       "one of: 'staging' or 'production'."},
      {"namespace create, bad retention and group",
       [](Morviks& c) {
         // Values just past their limits: 33 characters against 32, 86399 seconds against a
         // shortest retention of 86400, and -1 where 0 is the lowest group. "Staging" fails
         // because of its capital letter. A retention of 0 would pass, since the range applies to
         // non-zero values only.
         return apitest::Drop(c.CreatePellorNamespace(Bg(), {"Staging", {std::string(33, 'n'), "", 86399, -1}}));
       },
       "create an Pellor namespace: struct validation: GroupID: cannot be less than 0; Name: the length must be "
       "between 1 and 32; Network: value 'Staging' is invalid. Must be one of: 'staging' or 'production'; "
       "Retention: a non zero value specified for retention period cannot be less than 86400 or more than "
       "315360000."},
      {"namespace update, absent values",
       [](Morviks& c) {
         // Absent is not the same as zero here: the update row in Cases() sends a group of 0 and
         // is accepted, while nullopt is refused. An optional is what lets the request tell the
         // two apart.
         return apitest::Drop(c.UpdatePellorNamespace(Bg(), {"staging", {"ns", std::nullopt, std::nullopt}}));
       },
       "update an Pellor namespace: struct validation: GroupID: cannot be blank; Retention: cannot be blank."},
      {"reschedule without body",
       [](Morviks& c) { return apitest::Drop(c.RescheduleNamespaceDelete(Bg(), {"staging", "ns", nullptr})); },
       "change the scheduled time of an Pellor namespace delete: struct validation: Body: cannot be blank."},
      {"groups, nothing set",
       [](Morviks& c) { return apitest::Drop(c.ListGroupsWithinNamespace(Bg(), {"", ""})); },
       "list groups within namespace: struct validation:\nNamespaceID: cannot be blank\nNetwork: cannot be blank"},
      {"item read without group",
       [](Morviks& c) { return apitest::Drop(c.GetItem(Bg(), {"k", {"staging", "ns", ""}})); },
       "get item: struct validation: ItemsRequestParams: (GroupID: cannot be blank.)."},
      {"item write, empty value, qa",
       [](Morviks& c) { return apitest::Drop(c.UpsertItem(Bg(), {"k", "", {"qa", "ns", "g"}})); },
       "create or update item: struct validation: ItemData: cannot be blank; ItemsRequestParams: (Network: value "
       "'qa' is invalid. Must be one of: 'staging' or 'production'.)."},
      {"token create, nothing set",
       [](Morviks& c) { return apitest::Drop(c.CreatePellorAccessToken(Bg(), {})); },
       "create an Pellor access token: struct validation: AllowOnProduction: at least one of AllowOnProduction or "
       "AllowOnStaging has to be provided; AllowOnStaging: at least one of AllowOnProduction or AllowOnStaging has "
       "to be provided; Name: cannot be blank; NamespacePermissions: cannot be blank; NamespacePermissions.Names: "
       "cannot be blank."},
      {"token create, unknown permission",
       [](Morviks& c) {
         // Starts from a request that is valid, so the permission is the one thing that can be
         // refused.
         CreatePellorAccessTokenRequest r = TokenReq();
         // Replaces the list r, d for the same namespace. The message leads to the bad entry by
         // namespace and index, hence "ns1: (0: ...".
         r.NamespacePermissions["ns1"] = std::vector<Permission>{"x"};
         return apitest::Drop(c.CreatePellorAccessToken(Bg(), r));
       },
       "create an Pellor access token: struct validation: NamespacePermissions: (ns1: (0: must be a valid "
       "value.).)."},
      {"token read, 33 bytes",
       [](Morviks& c) { return apitest::Drop(c.GetPellorAccessToken(Bg(), {std::string(33, 't')})); },
       "get an Pellor access token: struct validation: TokenName: the length must be between 1 and 32."},
      {"token delete, empty",
       [](Morviks& c) { return apitest::Drop(c.DeletePellorAccessToken(Bg(), {""})); },
       "delete an Pellor access token: struct validation:\nTokenName: cannot be blank."},
  };
  apitest::ExpectEachInvalid(apitest::Rows(bad, Client), ErrStructValidation);
}

// An item's bytes go out unchanged; only a value that is no JSON value says "text/plain".
TEST(MorviksTest, ItemWritesNameTheirContentType) {
  // What counts is whether the data is a whole JSON value, not whether it is an object: 42 and
  // null are, while {a:1} has no quotes around its key and is sent as plain text.
  const struct {
    std::string data, type;
  } cases[] = {
      {R"({"a":1})", "application/json"},  {"42", "application/json"},         {R"("quoted")", "application/json"},
      {"plain words", "text/plain"},       {"{a:1}", "text/plain"},            {"null", "application/json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    // A new platform for each value, so LastRequest() can only be the request of this case.
    Platform p;
    // The answer is empty and no JSON, yet the call must succeed: an upsert returns the answer's
    // text and does not parse it.
    p.AnswerAll(200, "", "text/plain");
    auto client = Client(p.session);
    Result<std::string> got = client->UpsertItem(Bg(), {"k", c.data, {"production", "ns", "g"}});
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, "") << "an empty answer is an empty text";
    EXPECT_EQ(p.fp.LastRequest().Header("Content-Type"), c.type);
    // Data that is already JSON must not be encoded a second time: "quoted" arrives with its own
    // pair of quotes and no more.
    EXPECT_EQ(p.fp.LastRequest().body, c.data);
  }
}

// The flag changes two things at once, the query and the wanted status. With it 200 succeeds and
// 202 fails, the reverse of the asynchronous row in Cases().
TEST(MorviksTest, SynchronousNamespaceDeleteAsksForItAndWants200) {
  Platform p;
  // An empty object is enough for success, so the answer need not name a time for the delete.
  p.AnswerAll(200, "{}");
  auto client = Client(p.session);
  ASSERT_TRUE(client->DeletePellorNamespace(Bg(), {"staging", "ns1", true}).ok());
  EXPECT_EQ(p.fp.LastRequest().raw_query, "sync=true");
  // A second platform, since the first is set to answer 200. The same request met with 202 must
  // fail: by the meaning of that status the delete was accepted but need not be finished.
  Platform q;
  q.AnswerAll(202, "{}");
  EXPECT_FALSE(Client(q.session)->DeletePellorNamespace(Bg(), {"staging", "ns1", true}).ok());
}

TEST(MorviksTest, ScheduledDeleteAnswersKeepTheirRetryAfter) {
  Platform p;
  // One handler serves both the GET and the PUT below, so the two calls see the same body and the
  // same header.
  p.fp.Handle("", ".*", [](const RecordedRequest&) {
    return Reply(200, R"({"scheduledDeleteTime":"2024-05-01T10:05:30Z"})", {{"Retry-After", "120"}});
  });
  auto client = Client(p.session);
  auto read = client->GetNamespaceScheduledDeleteTime(Bg(), {"staging", "ns1"});
  ASSERT_TRUE(read.ok()) << read.error();
  // The header is kept as text; nothing turns 120 into a number or a point in time.
  EXPECT_EQ(read->RetryAfterHeader, "120");
  // Sends back the time that was just read. The handler ignores it and answers with its fixed
  // body, so the last check below is about decoding the answer, not about an echo of the request.
  auto moved = client->RescheduleNamespaceDelete(
      Bg(), {"staging", "ns1", std::make_shared<ScheduledDeleteTimeRequest>(ScheduledDeleteTimeRequest{read->ScheduledDeleteTime})});
  ASSERT_TRUE(moved.ok()) << moved.error();
  EXPECT_EQ(moved->RetryAfterHeader, "120");
  EXPECT_EQ(moved->ScheduledDeleteTime.RetryAfterHeader, "") << "only the outer record carries the header";
  // The answer's object is flat, yet its time lands in the inner record, one level below the
  // response itself.
  EXPECT_EQ(moved->ScheduledDeleteTime.ScheduledDeleteTime, read->ScheduledDeleteTime);
}

// A bundle read is the body's bytes; an error answer is still decoded from them.
TEST(MorviksTest, BundleDownloadAsksForGzipAndDecodesItsRefusal) {
  Platform p;
  // The body gives the same status as the answer, 404, and a code that belongs to none of the
  // sentinels' rules.
  p.fp.Expect("GET", "/morviks/v1/ids/42/versions/1.0/content")
      .Reply(404, R"({"title":"Not Found","status":404,"errorCode":"MVX0404","detail":"no such version"})");
  auto got = Client(p.session)->GetMorvikVersionContent(Bg(), {42, "1.0"});
  ASSERT_FALSE(got.ok());
  // The header is checked on a call that failed, which works because the request went out before
  // the refusal came back.
  EXPECT_EQ(p.fp.LastRequest().Header("Accept"), "application/gzip");
  // A successful answer to this operation is raw bytes, so the error path must not treat the body
  // the same way: it still has to be parsed into a record.
  const Error* rec = As<Error>(got.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Detail, "no such version");
  // The text in front is that of the operation's sentinel, as in the table of unexpected statuses.
  EXPECT_EQ(got.error().Message(), "get an Morvik Version Content Bundle: " + rec->Message());
}

// ---- the error record ----

Error Decoded(int status, const std::string& body, const std::string& content_type = "application/json") {
  // Gets a record the way a caller would, through an ordinary operation whose answer is the given
  // one. The record is returned by copy, because the original belongs to the result, which ends
  // with this function. If the error holds no record, a default Error comes back, and the callers'
  // checks on Status and Title show that.
  Platform p;
  p.AnswerAll(status, body, content_type);
  auto got = Client(p.session)->GetPellorNamespace(Bg(), {"staging", "ns1"});
  EXPECT_FALSE(got.ok());
  // EXPECT_FALSE does not stop the function, so a result that is ok still gets here and must not
  // be asked for its error.
  const Error* rec = got.ok() ? nullptr : As<Error>(got.error());
  return rec ? *rec : Error{};
}

TEST(MorviksErrorTest, StatusComesFromTheBodyOrElseTheAnswer) {
  const Error without = Decoded(404, R"({"title":"Not Found","errorCode":"PLRX_9000"})");
  EXPECT_EQ(without.Status, 404) << "a body without status takes the HTTP status";
  // Is works on tivrak::Error, so the bare record has to be wrapped again before it can be
  // matched.
  EXPECT_TRUE(Is(tivrak::Error::FromRecord(without), ErrNotFound));
  // The HTTP status says 404 and the body 400, so only one of them can end up in Status.
  const Error own = Decoded(404, R"({"title":"x","status":400,"errorCode":"PLRX_9000",)"
                                 R"("detail":"The requested namespace does not exist."})");
  EXPECT_EQ(own.Status, 400) << "a body's own status stays";
  EXPECT_FALSE(Is(tivrak::Error::FromRecord(own), ErrNotFound));
  // With 400 from the body, the rule for this exact detail applies. Had the answer's 404 been
  // taken, ErrNotFound would have matched instead, since the code is the same.
  EXPECT_TRUE(Is(tivrak::Error::FromRecord(own), ErrNamespaceNotFound));
}

TEST(MorviksErrorTest, BodiesThatAreNoProblemRecord) {
  // A page from something in front of the API, for example a gateway, is HTML and cannot be parsed
  // as a problem record. A fixed title stands in, and the page itself becomes the detail.
  const Error page = Decoded(502, "<html>Bad &amp; gateway</html>", "text/html");
  EXPECT_EQ(page.Title, "Failed to unmarshal error body. Morviks API failed. Check details for more information.");
  // The entity &amp; is decoded to a plain & while the tags stay as they are.
  EXPECT_EQ(page.Detail, "<html>Bad & gateway</html>");
  EXPECT_EQ(page.Status, 502);
  // No body at all is handled like one that cannot be parsed: it gets the same title, with nothing
  // to show as detail.
  const Error empty = Decoded(500, "");
  EXPECT_EQ(empty.Title, page.Title);
  EXPECT_EQ(empty.Detail, "");
}

// A body that breaks off on its first read without giving a byte, so the decoder has a status but
// no text to parse.
class FailingReader final : public http::Reader {
 public:
  Result<size_t> Read(char*, size_t) override { return tivrak::Error::New("connection reset"); }
};

TEST(MorviksErrorTest, UnreadableBody) {
  Platform p;
  // The answer is put together by hand and goes straight to the free DecodeError, so no request is
  // made. The session is still needed, for the log line checked at the end.
  http::Response answer;
  answer.status_code = 503;
  answer.body = std::make_shared<FailingReader>();
  tivrak::Error e = DecodeError(p.session, answer);
  const Error* rec = As<Error>(e);
  ASSERT_NE(rec, nullptr);
  // A different title from that of a body which was read but could not be parsed, so the two
  // failures can be told apart.
  EXPECT_EQ(rec->Title, "Failed to read error body");
  // With no text to quote, the detail carries the reader's own error.
  EXPECT_EQ(rec->Detail, "connection reset");
  EXPECT_EQ(rec->Status, 503);
  // The failure is also logged through the session, with a prefix that the record does not have.
  EXPECT_NE(p.lines.All().find("reading error response body: connection reset"), std::string::npos);
}

TEST(MorviksErrorTest, TextOfAnEmptyRecord) {
  // Every field of the record that is empty drops out except additionalDetail, which is described
  // without kOmitEmpty. The rest of the text is fixed: a heading, then the JSON on new lines,
  // indented by a tab.
  EXPECT_EQ(Error{}.Message(), "API error: \n{\n\t\"additionalDetail\": {}\n}");
}

TEST(MorviksErrorTest, SentinelsMatchByStatusCodeAndDetail) {
  // Sets the three parts that the rules look at and skips decoding, so combinations of status,
  // code and detail can be tried freely.
  auto rec = [](int64_t status, std::string code, std::string detail = "") {
    Error e;
    e.Status = status;
    e.ErrorCode = std::move(code);
    e.Detail = std::move(detail);
    return tivrak::Error::FromRecord(e);
  };
  // A gone function: matched by the status alone, whatever the code.
  static const tivrak::Error kGone = StatusError(404);
  // Several rows that expect false miss by one thing: another code, a detail without its final
  // full stop, or 404 where the rule wants 400. The MVX codes are tried under 409, 500 and 400, as
  // their rules do not look at the status. The rows with kGone go the other way and ignore the
  // code.
  const struct {
    tivrak::Error err;
    const tivrak::Error* sentinel;
    bool want;
  } cases[] = {
      {rec(404, "PLRX_9000"), &ErrNotFound, true},
      {rec(404, "PLRX_9000"), &ErrNamespaceNotFound, false},
      {rec(404, "OTHER"), &ErrNotFound, false},
      {rec(400, "PLRX_9000", "The requested namespace does not exist."), &ErrNamespaceNotFound, true},
      {rec(400, "PLRX_9000", "The requested namespace does not exist"), &ErrNamespaceNotFound, false},
      {rec(400, "PLRX_9000", "No current scheduled delete for ns1"), &ErrNoCurrentScheduledDelete, true},
      {rec(404, "PLRX_9000", "No current scheduled delete"), &ErrNoCurrentScheduledDelete, false},
      {rec(409, "MVX1031"), &ErrVersionBeingDeactivated, true},
      {rec(500, "MVX1032"), &ErrVersionAlreadyDeactivated, true},
      {rec(400, "MVX1031"), &ErrVersionAlreadyDeactivated, false},
      {rec(400, "MVX0601"), &ErrEnvironmentsAPINotEnabled, true},
      {rec(400, "MVX0602"), &ErrWorkspaceNameRequired, true},
      {rec(400, "MVX0603"), &ErrEnvironmentNameRequired, true},
      {rec(400, "MVX0604"), &ErrEnvironmentVersionRequired, true},
      {rec(400, "MVX0604"), &ErrEnvironmentNameRequired, false},
      {rec(404, "MVX0001"), &kGone, true},
      {rec(404, "PLRX_9000"), &kGone, true},
      {rec(400, "MVX0001"), &kGone, false},
  };
  for (const auto& c : cases) {
    // Names both sides in a failure, since the rows have no titles.
    SCOPED_TRACE(c.err.Message() + " vs " + c.sentinel->Message());
    EXPECT_EQ(Is(c.err, *c.sentinel), c.want);
    // Puts an operation's words in front, as callers see it. The record is passed as an error, so
    // it stays reachable for Is; the operation's sentinel is passed as its text alone.
    EXPECT_EQ(Is(Errorf("{}: {}", ErrGetPellorNamespace.Message(), c.err), *c.sentinel), c.want) << "when wrapped";
  }
}

TEST(MorviksErrorTest, RecordsMatchTheirEquals) {
  Error a;
  a.Status = 400;
  a.Title = "Bad";
  a.Detail = "one";
  // A copy with equal content but its own address, so it cannot match by being the same object and
  // has to match by Status and text.
  Error same = a;
  Error other = a;
  // Status stays 400 and only the text changes, which is enough to make the records differ.
  other.Detail = "two";
  Error status = a;
  // The reverse case: title and detail are kept and the status becomes 500.
  status.Status = 500;
  apitest::ExpectMatchesItsEqualsOnly(a, same, {other, status});
}

}  // namespace
}  // namespace tivrak::apiclient::morviks
