// The further protections on the wire: API endpoints and constraints, the IP/geo firewall, malware
// and URL protection, bypass lists, behavioral DDoS, client-side protection and SIEM.
#include <gtest/gtest.h>

#include "apiclient/appsec/coverage_types.h"
#include "apiclient/appsec/test_support.h"

namespace tivrak::apiclient::appsec {
namespace {

using namespace testing;  // NOLINT: the shared test vocabulary
using apitest::Platform;
using C = ClientRecord;

// Configuration 5 and version 3 are the first two values of nearly every request below. The paths
// are compared as text, so changing a number here means changing those requests too.
constexpr const char* kVersion = "/appsec/v1/configs/5/versions/3";
// The same prefix down to policy "p". At joins a suffix to it, so At(kPolicy,
// "/malware-policies/7") ends in /security-policies/p/malware-policies/7.
constexpr const char* kPolicy = "/appsec/v1/configs/5/versions/3/security-policies/p";

// One malware policy, served alone to get, create and update and wrapped in a list for
// GetMalwarePolicies. Adjacent raw strings are joined with nothing between them, so the comma that
// ends each piece is part of the JSON.
const std::string kMalware =
    R"({"id":7,"name":"m","description":"d","hostnames":["a.example.com"],"paths":["/up"],)"
    R"("contentTypes":[{"name":"application/pdf","encodedContentAttributes":[{"path":"$.file","encoding":["base64"]}]}],)"
    R"("logFilename":true,"allowListId":"A_1","blockListId":"B_1"})";
// A fully populated policy that answers get, create and update, and the list when wrapped. It
// holds far more than the create and update rows send, such as the "used" flag and the creation
// and update stamps, so those rows also check that the answer is read independently of the
// request.
const std::string kURLProtection =
    R"({"policyId":11,"configId":5,"configVersion":3,"name":"u","description":"d","bypassCondition":{)"
    R"("atomicConditions":[{"checkIps":"connecting","className":"RequestHeaderCondition","index":1,"name":["X-A"],)"
    R"("nameWildcard":false,"positiveMatch":true,"value":["v"],"valueCase":false,"valueWildcard":true}]},)"
    R"("rateThreshold":100,"apiDefinitions":[{"apiDefinitionId":7,"definedResources":true,"resourceIds":[70],)"
    R"("undefinedResources":false}],"hostnamePaths":[{"hostname":"a.example.com","paths":["/a"]}],)"
    R"("protectionType":"ORIGIN","intelligentLoadShedding":true,"sheddingThresholdHitsPerSec":50,)"
    R"("categories":[{"type":"BOTS","positiveMatch":true,"listIds":["1_A"]}],"used":true,"createDate":"c",)"
    R"("createdBy":"u1","updateDate":"d","updatedBy":"u2"})";
// A fully populated profile. Its bypass condition is written without spaces; the client keeps that
// member as JSON text instead of decoding it into fields, so its spelling here carries through to
// the result.
const std::string kDDoSProfile =
    R"({"profileId":4,"name":"b","description":"d","used":true,"configId":5,"configVersion":3,)"
    R"("hostnames":["a.example.com"],"sensitivity":"HIGH","bypassCondition":{"atomicConditions":[)"
    R"({"className":"NetworkListCondition","value":["1_A"]}]},"exceptions":[{"hosts":["a.example.com"],)"
    R"("paths":["/x"]}],"sensitivityOverrides":[{"host":"a.example.com","path":"/y","sensitivity":"LOW"}],)"
    R"("suspend":{"hostnames":["a.example.com"],"fromDate":"2024-01-01","toDate":"2024-01-02"},)"
    R"("createDate":"c","createdBy":"u1","updateDate":"d","updatedBy":"u2"})";
// One action entry for profile 4. The GetBehavioralDDoSAction row places it between an entry for
// profile 3 and a second one for profile 4, and expects exactly this one back.
const std::string kDDoSAction =
    R"({"action":"alert","hostnameCount":2,"name":"b","profileId":4,"sensitivity":"HIGH"})";
// One rule with ID 1. The list operation answers with a bare array of these, "[" + kRule + "]",
// where the other lists sit under a key. Of the three conditions, the script one alone has a
// scriptType.
const std::string kRule =
    R"({"ruleId":1,"ruleName":"r","description":"d","conditions":{"page":{"condition":"contains",)"
    R"("values":["/checkout"]},"script":{"scriptType":"first","condition":"is","values":["a.js"]},)"
    R"("activityTypeValues":{"condition":"is","values":["x"]}},"activityType":"form","action":"alert"})";
// An answer holding the configuration ID 77, which the update request must leave out. Serving it
// for the update shows that the ID is read from an answer though it is not written to a request.
const std::string kClientSide =
    R"({"edgeInjection":{"clientSideProtectionConfigId":77,"loadScriptAsync":true},"edgeTestParameters":{)"
    R"("disableInjectionKey":"a","disableInjectionValue":"b","forceInjectionKey":"c","forceInjectionValue":"d"},)"
    R"("injectionCriteria":{"injectionPathIncludes":"/x","injectionPathExcludes":"/y","injectionPercent":50,)"
    R"("injectionPolicy":"p","scriptTagAttributes":["async"]}})";
// Settings with every switch present and one exception. The update row sends fewer keys than this
// and gets this back, so what it expects in the body and what it decodes from the answer differ on
// purpose.
const std::string kSiem =
    R"({"enableForAllPolicies":false,"enableSiem":true,"enabledTruvamSiemEvents":true,)"
    R"("includeJA4FingerprintToSiem":true,"siemDefinitionId":1,"firewallPolicyIds":["p"],)"
    R"("exceptions":[{"protection":"waf","actionTypes":["alert"]}],"usernameToSiem":false})";

// A policy with a name and a threshold, nothing else set.
URLProtectionPolicyRequestBody URLPolicy(std::string name, int64_t threshold) {
  // Members are set by name on a default object so the optional ones stay unset and out of the
  // JSON. The load shedding switch is no such member: it is written as false even though nobody
  // set it.
  URLProtectionPolicyRequestBody b;
  b.Name = std::move(name);
  b.MaxRateThreshold = threshold;
  return b;
}
// Takes the bypass condition as JSON text. An empty string leaves the key out of the request,
// valid JSON is sent compacted, and text such as "{nope" makes the request impossible to build.
BehavioralDDoSProfileDetails DDoSProfile(std::string bypass) {
  BehavioralDDoSProfileDetails b;
  b.Name = "b";
  // The braces initialize the wrapper around the JSON text; its string is the member read back as
  // BypassCondition.text at the end of the file.
  b.BypassCondition = {std::move(bypass)};
  return b;
}
// Leaves the three conditions at their defaults, which still go out, each as "condition":"" and
// "values":null. Empty strings for name and action give the invalid request used further down.
ClientSideProtectionRuleBody Rule(std::string name, std::string activity, std::string action) {
  ClientSideProtectionRuleBody b;
  b.RuleName = std::move(name);
  b.ActivityType = std::move(activity);
  b.Action = std::move(action);
  return b;
}
// The percentage is the one thing that varies, because its limits are what the callers probe: 0 is
// accepted and sent, while -1 and 101 are refused before sending.
UpdateClientsideProtectionConfigurationRequest ClientSideUpdate(int64_t percent) {
  UpdateClientsideProtectionConfigurationRequest r;
  r.ConfigID = 5;
  r.Version = 3;
  r.SecurityPolicyID = "p";
  // Only the script switch of the edge injection is set. The configuration ID beside it stays
  // unset, which is what the update row relies on to show that it is absent from the body.
  r.Body.EdgeInjection.LoadScriptAsync = true;
  r.Body.InjectionCriteria.InjectionPercent = percent;
  return r;
}
// Valid apart from the exceptions, so when a request made here is refused, the exceptions are the
// cause. An empty list is valid too and leaves the "exceptions" key out.
UpdateSiemSettingsRequest Siem(json::List<appsec::Exception> exceptions) {
  UpdateSiemSettingsRequest r;
  r.ConfigID = 5;
  r.Version = 3;
  // The two optional switches and the all-policies flag are left alone. The flag is still sent, as
  // false, while the unset optional switches are omitted.
  r.EnableSiem = true;
  r.SiemDefinitionID = 1;
  r.FirewallPolicyIDs = {"p"};
  r.Exceptions = std::move(exceptions);
  return r;
}

// The table of operations, one row each. A row gives, in order, the operation's name, the call,
// the HTTP method, the path, the query, the request body, the answer's status, the answer's body
// and the words that open the operation's failure. Requests are filled by position, so adding a
// field in the middle of a request type shifts the values here.
std::vector<Case> Cases() {
  // Decoded states the expected result where it is not simply the answer's own JSON. Among the
  // first rows, GetApiEndpoints passes 9 as its last value and still gets endpoint 7, so that
  // value does not narrow the list. The match target row passes an empty hostname and still
  // expects "hostname=" in the query: the key is sent even without a value.
  return {
      // ---- API endpoints and coverage ----
      Row("GetApiEndpoints", [](C& c) { return Encoded(c.GetApiEndpoints(Ctx(), {5, 3, "", "p", 9})); }, "GET",
          At(kPolicy, "/api-endpoints"), "", "", 200,
          R"({"apiEndpoints":[{"id":7,"name":"a","basePath":"/api","apiEndPointHosts":["a.example.com"],)"
          R"("stagingVersion":{"status":"ACTIVE","versionNumber":2},"productionVersion":{"status":"INACTIVE",)"
          R"("versionNumber":1},"requestConstraintsEnabled":true}]})",
          "get API endpoints request failed"),
      Row("GetApiHostnameCoverage", [](C& c) { return Encoded(c.GetApiHostnameCoverage(Ctx(), {})); }, "GET",
          "/appsec/v1/hostname-coverage", "", "", 200,
          R"({"hostnameCoverage":[{"configuration":{"id":5,"name":"c","version":3},"status":"covered",)"
          R"("hasMatchTarget":true,"hostname":"a.example.com","policyNames":["p"]}]})",
          "get API hostname coverage request failed"),
      // An API target is any JSON, kept as it is.
      Row("GetApiHostnameCoverageMatchTargets",
          [](C& c) { return Encoded(c.GetApiHostnameCoverageMatchTargets(Ctx(), {5, 3, ""})); }, "GET",
          At(kVersion, "/hostname-coverage/match-targets"), "hostname=", "", 200,
          R"({"matchTargets":{"websiteTargets":[{"type":"website","bypassNetworkLists":[{"id":"1_A","name":"n"}],)"
          R"("configId":5,"configVersion":3,"defaultFile":"NO_MATCH","effectiveSecurityControls":{)"
          R"("applyAccountProtectionControls":true,"applyApplicationLayerControls":true,"applyTruvamControls":false,)"
          R"("applyNetworkLayerControls":true,"applyRateControls":true,"applyReputationControls":false,)"
          R"("applySlowPostControls":true},"filePaths":["/*"],"hostnames":["a.example.com"],)"
          R"("isNegativeFileExtensionMatch":false,"isNegativePathMatch":false,"securityPolicy":{"policyId":"p"},)"
          R"("sequence":1,"targetId":12}],"apiTargets":[{"nested":{"a":[1,{"b":null}]}},"free"]}})",
          "get API hostname coverage match targets request failed"),
      Row("GetApiHostnameCoverageOverlapping",
          [](C& c) { return Encoded(c.GetApiHostnameCoverageOverlapping(Ctx(), {5, 3, "a.example.com"})); }, "GET",
          At(kVersion, "/hostname-coverage/overlapping"), "hostname=a.example.com", "", 200,
          R"({"overLappingList":[{"configId":6,"configName":"o","configVersion":2,"contractId":"C-1",)"
          R"("contractName":"k","versionTags":["PRODUCTION"]}]})",
          "get API hostname coverage overlapping request failed"),
      // ---- API request constraints ----
      Row("GetApiRequestConstraints",
          [](C& c) { return Encoded(c.GetApiRequestConstraints(Ctx(), {5, 3, "p", 0})); }, "GET",
          At(kPolicy, "/api-request-constraints"), "", "", 200,
          R"({"apiEndpoints":[{"id":7,"action":"alert"},{"id":8,"action":"deny"}]})",
          "get API request constraints request failed"),
      // One endpoint; the action alone is sent.
      Row("UpdateApiRequestConstraints",
          [](C& c) { return Encoded(c.UpdateApiRequestConstraints(Ctx(), {5, 3, "p", 42, "deny"})); }, "PUT",
          At(kPolicy, "/api-request-constraints/42"), "", R"({"action":"deny"})", 200, R"({"action":"deny"})",
          "update API request constraints request failed")
          .Wrong(204),
      // Every endpoint of the policy.
      Row("RemoveApiRequestConstraints",
          [](C& c) { return Encoded(c.RemoveApiRequestConstraints(Ctx(), {5, 3, "p", 0, "none"})); }, "PUT",
          At(kPolicy, "/api-request-constraints"), "", R"({"action":"none"})", 201, R"({"action":"none"})",
          "remove API request constraints request failed")
          .Wrong(204),
      // ---- IP/geo firewall ----
      Row("GetIPGeo", [](C& c) { return Encoded(c.GetIPGeo(Ctx(), {5, 3, "p"})); }, "GET",
          At(kPolicy, "/ip-geo-firewall"), "", "", 200,
          R"({"block":"blockSpecificIPGeo","blockAllAction":"deny","geoControls":{"blockedIPNetworkLists":{)"
          R"("networkList":["GEO_1"],"action":"deny"}},"ipControls":{"allowedIPNetworkLists":{"networkList":["IP_1"]},)"
          R"("blockedIPNetworkLists":{"networkList":["IP_2"],"action":"alert"}},"asnControls":{)"
          R"("blockedIPNetworkLists":{"networkList":["ASN_1"],"action":"deny"}},"ukraineGeoControl":{"action":"alert"}})",
          "get IPGeo request failed"),
      // Only what is set, the country control's empty action included.
      Row("UpdateIPGeo",
          [](C& c) {
            // Separates "not set" from "set but empty". The empty block-all action and the empty
            // action in the allowed list are dropped, and the nullopt groups leave no key. The
            // country control is present with an empty action, so it is written as {"action":""}.
            return Encoded(c.UpdateIPGeo(Ctx(), {5, 3, "p", "blockSpecificIPGeo", "", std::nullopt,
                                                 IPGeoIPControls{IPGeoNetworkLists{{"IP_1"}, ""}, std::nullopt},
                                                 std::nullopt, UkraineGeoControl{""}}));
          },
          "PUT", At(kPolicy, "/ip-geo-firewall"), "",
          R"({"block":"blockSpecificIPGeo","ipControls":{"allowedIPNetworkLists":{"networkList":["IP_1"]}},)"
          R"("ukraineGeoControl":{"action":""}})",
          201, R"({"block":"blockSpecificIPGeo","ipControls":{"allowedIPNetworkLists":{"networkList":["IP_1"]}}})",
          "update IPGeo request failed")
          .Wrong(204),
      // ---- malware ----
      Row("GetMalwareContentTypes", [](C& c) { return Encoded(c.GetMalwareContentTypes(Ctx(), {5, 3})); }, "GET",
          At(kVersion, "/malware-policies/content-types"), "", "", 200,
          R"({"malwareContentTypes":["application/pdf","application/zip"]})",
          "get malware content types request failed"),
      // The list has no key of its own: read in any case, written as its name.
      Row("GetMalwarePolicies", [](C& c) { return Encoded(c.GetMalwarePolicies(Ctx(), {5, 3, 0})); }, "GET",
          At(kVersion, "/malware-policies"), "", "", 200, R"({"malwarePolicies":[)" + kMalware + "]}",
          "get malware policies request failed")
          .Decoded(R"({"MalwarePolicies":[)" + kMalware + "]}"),
      Row("GetMalwarePolicy", [](C& c) { return Encoded(c.GetMalwarePolicy(Ctx(), {5, 3, 7})); }, "GET",
          At(kVersion, "/malware-policies/7"), "", "", 200, kMalware, "get malware policy request failed"),
      // "id" is written at 0; lists never set are null.
      Row("CreateMalwarePolicy",
          [](C& c) {
            // The three {} lists do not behave alike: hostnames and paths have no value and are
            // written as null, while the content types are left out. The empty description, the
            // false file name switch and the two empty list IDs are left out as well.
            return Encoded(c.CreateMalwarePolicy(Ctx(), {5, 3, MalwarePolicyBody{0, "m", "", {}, {}, {}, false, "", ""}}));
          },
          "POST", At(kVersion, "/malware-policies"), "", R"({"id":0,"name":"m","hostnames":null,"paths":null})", 201,
          kMalware, "create malware policy request failed")
          .Wrong(202),
      Row("UpdateMalwarePolicy",
          [](C& c) {
            // Empty() is a list that was set and holds nothing, so hostnames goes out as [] where
            // the create row above has null. The policy ID is given twice: the third value of the
            // request forms the path, and the one in the body forms "id".
            return Encoded(c.UpdateMalwarePolicy(
                Ctx(), {5, 3, 7,
                        MalwarePolicyBody{7, "m", "", json::List<std::string>::Empty(), {"/up"}, {}, false, "", ""}}));
          },
          "PUT", At(kVersion, "/malware-policies/7"), "", R"({"id":7,"name":"m","hostnames":[],"paths":["/up"]})", 200,
          kMalware, "update malware policy request failed")
          .Wrong(204),
      Row("RemoveMalwarePolicy", [](C& c) { return Encoded(c.RemoveMalwarePolicy(Ctx(), {5, 3, 7})); }, "DELETE",
          At(kVersion, "/malware-policies/7"), "", "", 204, "", "remove malware policy request failed")
          .Wrong(201),
      Row("GetMalwarePolicyActions",
          [](C& c) { return Encoded(c.GetMalwarePolicyActions(Ctx(), {5, 3, "p", 0})); }, "GET",
          At(kPolicy, "/malware-policies"), "", "", 200,
          R"({"malwarePolicyActions":[{"id":7,"action":"alert","unscannedAction":"deny"}]})",
          "get malware policy actions request failed"),
      // The identifiers travel in the body too.
      Row("UpdateMalwarePolicyAction",
          [](C& c) { return Encoded(c.UpdateMalwarePolicyAction(Ctx(), {5, 3, "p", 7, "alert", "deny"})); }, "PUT",
          At(kPolicy, "/malware-policies/7"), "",
          R"({"configID":5,"version":3,"policyID":"p","id":7,"action":"alert","unscannedAction":"deny"})", 200,
          R"({"action":"alert","unscannedAction":"deny"})", "update malware policy action request failed"),
      Row("UpdateMalwarePolicyActions",
          [](C& c) {
            // The caller hands over the body as raw JSON text. The space after the first colon is
            // there to be removed: what is sent is the compacted form, without any typed structure
            // in between.
            return Encoded(c.UpdateMalwarePolicyActions(
                Ctx(), {5, 3, "p", {R"({"malwarePolicyActions": [{"id":7,"action":"deny"}]})"}}));
          },
          "PUT", At(kPolicy, "/malware-policies"), "", R"({"malwarePolicyActions":[{"id":7,"action":"deny"}]})", 200,
          R"({"malwarePolicyActions":[{"id":7,"action":"deny","unscannedAction":"alert"}]})",
          "update malware policy actions request failed"),
      // ---- URL protection ----
      Row("ListURLProtectionPolicies",
          [](C& c) { return Encoded(c.ListURLProtectionPolicies(Ctx(), {5, 3})); }, "GET",
          At(kVersion, "/url-protections"), "", "", 200, R"({"urlProtectionPolicies":[)" + kURLProtection + "]}",
          "get url protection policies request failed"),
      Row("GetURLProtectionPolicy",
          [](C& c) { return Encoded(c.GetURLProtectionPolicy(Ctx(), {5, 3, 11})); }, "GET",
          At(kVersion, "/url-protections/11"), "", "", 200, kURLProtection,
          "get url protection policy response failed"),
      // A name and a threshold: three keys.
      Row("CreateURLProtectionPolicy",
          [](C& c) { return Encoded(c.CreateURLProtectionPolicy(Ctx(), {5, 3, URLPolicy("u", 100)})); }, "POST",
          At(kVersion, "/url-protections"), "", R"({"name":"u","rateThreshold":100,"intelligentLoadShedding":false})",
          201, kURLProtection, "create url protection policy request failed"),
      Row("UpdateURLProtectionPolicy",
          [](C& c) { return Encoded(c.UpdateURLProtectionPolicy(Ctx(), {5, 3, 11, URLPolicy("u", 100)})); }, "PUT",
          At(kVersion, "/url-protections/11"), "",
          R"({"name":"u","rateThreshold":100,"intelligentLoadShedding":false})", 200, kURLProtection,
          "update url protection policy request failed"),
      Row("RemoveURLProtectionPolicy",
          [](C& c) { return Encoded(c.RemoveURLProtectionPolicy(Ctx(), {5, 3, 11})); }, "DELETE",
          At(kVersion, "/url-protections/11"), "", "", 204, "", "remove url protection policy request failed"),
      Row("ListURLProtectionPoliciesActions",
          [](C& c) { return Encoded(c.ListURLProtectionPoliciesActions(Ctx(), {5, 3, "p"})); }, "GET",
          At(kPolicy, "/url-protections"), "", "", 200,
          R"({"urlProtectionActions":[{"policyId":11,"action":"deny","loadSheddingAction":"alert"}]})",
          "get url protection policies actions request failed"),
      // The first entry of the policy asked for.
      Row("GetURLProtectionPolicyActions",
          [](C& c) { return Encoded(c.GetURLProtectionPolicyActions(Ctx(), {5, 3, "p", 11})); }, "GET",
          At(kPolicy, "/url-protections"), "", "", 200,
          R"({"urlProtectionActions":[{"policyId":10,"action":"none"},{"policyId":11,"action":"deny",)"
          R"("loadSheddingAction":"alert"},{"policyId":11,"action":"alert"}]})",
          "get url protection policy actions request failed")
          .Decoded(R"({"action":"deny","loadSheddingAction":"alert"})"),
      Row("UpdateURLProtectionPolicyActions",
          [](C& c) { return Encoded(c.UpdateURLProtectionPolicyActions(Ctx(), {5, 3, "p", 11, {"deny", ""}})); },
          "PUT", At(kPolicy, "/url-protections/11"), "", R"({"action":"deny"})", 200, R"({"action":"deny"})",
          "update url protection policy action request failed"),
      // ---- bypass network lists ----
      Row("GetFZQBypassNetworkLists",
          [](C& c) { return Encoded(c.GetFZQBypassNetworkLists(Ctx(), {5, 3, "p"})); }, "GET",
          At(kPolicy, "/bypass-network-lists"), "", "", 200, R"({"networkLists":[{"name":"n","id":"1_A"}]})",
          "get FZQ bypass network lists request failed"),
      Row("UpdateFZQBypassNetworkLists",
          [](C& c) { return Encoded(c.UpdateFZQBypassNetworkLists(Ctx(), {5, 3, "p", {"1_A"}})); }, "PUT",
          At(kPolicy, "/bypass-network-lists"), "", R"({"policyId":"p","networkLists":["1_A"]})", 200,
          R"({"block":"blockSpecificIPGeo","geoControls":{"networkList":{"networkList":["G_1"]}},)"
          R"("ipControls":{"allowedIPNetworkLists":{"networkList":["1_A"]},"blockedIPNetworkLists":{"networkList":[]}}})",
          "update FZQ bypass network lists request failed")
          .Wrong(204),
      Row("RemoveFZQBypassNetworkLists",
          [](C& c) {
            // The request needs an explicit Empty() so that the body says "networkLists":[], which
            // is how the bypass lists are cleared. Removal is a PUT to the address the update
            // uses, and the policy ID is in both path and body.
            return Encoded(c.RemoveFZQBypassNetworkLists(Ctx(), {5, 3, "p", json::List<std::string>::Empty()}));
          },
          "PUT", At(kPolicy, "/bypass-network-lists"), "", R"({"policyId":"p","networkLists":[]})", 201,
          R"({"networkLists":[]})", "remove FZQ bypass network lists request failed")
          .Wrong(204),
      // ---- behavioral DDoS ----
      Row("ListBehavioralDDoSProfiles",
          [](C& c) { return Encoded(c.ListBehavioralDDoSProfiles(Ctx(), {5, 3})); }, "GET",
          At(kVersion, "/behavioral-ddos"), "", "", 200, R"({"behavioralDdosProfiles":[)" + kDDoSProfile + "]}",
          "list behavioral DDoS profiles request failed"),
      Row("GetBehavioralDDoSProfile", [](C& c) { return Encoded(c.GetBehavioralDDoSProfile(Ctx(), {5, 3, 4})); },
          "GET", At(kVersion, "/behavioral-ddos/4"), "", "", 200, kDDoSProfile,
          "get behavioral DDoS profile request failed"),
      // The bypass condition goes as its JSON, compacted.
      Row("CreateBehavioralDDoSProfile",
          [](C& c) {
            // The spaces inside the braces make the compaction visible, since compact input would
            // pass unchanged either way. This applies to requests; a condition that arrives in an
            // answer keeps its spacing.
            return Encoded(
                c.CreateBehavioralDDoSProfile(Ctx(), {5, 3, DDoSProfile(R"({ "atomicConditions": [ ] })")}));
          },
          "POST", At(kVersion, "/behavioral-ddos"), "", R"({"name":"b","bypassCondition":{"atomicConditions":[]}})",
          201, kDDoSProfile, "create behavioral DDoS profile request failed")
          .Wrong(202),
      Row("UpdateBehavioralDDoSProfile",
          [](C& c) { return Encoded(c.UpdateBehavioralDDoSProfile(Ctx(), {5, 3, 4, DDoSProfile("")})); }, "PUT",
          At(kVersion, "/behavioral-ddos/4"), "", R"({"name":"b"})", 200, kDDoSProfile,
          "update behavioral DDoS profile request failed"),
      Row("DeleteBehavioralDDoSProfile",
          [](C& c) { return Encoded(c.DeleteBehavioralDDoSProfile(Ctx(), {5, 3, 4})); }, "DELETE",
          At(kVersion, "/behavioral-ddos/4"), "", "", 204, "", "delete behavioral DDoS profile request failed")
          .Wrong(201),
      Row("ListBehavioralDDoSActions",
          [](C& c) { return Encoded(c.ListBehavioralDDoSActions(Ctx(), {5, 3, "p"})); }, "GET",
          At(kPolicy, "/behavioral-ddos"), "", "", 200, R"({"behavioralDdosActions":[)" + kDDoSAction + "]}",
          "list behavioral DDoS actions request failed"),
      // The list's first entry for the profile; its failures behind this operation's words.
      Row("GetBehavioralDDoSAction",
          [](C& c) { return Encoded(c.GetBehavioralDDoSAction(Ctx(), {5, 3, "p", 4})); }, "GET",
          At(kPolicy, "/behavioral-ddos"), "", "", 200,
          R"({"behavioralDdosActions":[{"profileId":3,"action":"deny"},)" + kDDoSAction +
              R"(,{"profileId":4,"action":"none"}]})",
          "get behavioral DDoS action request failed")
          .Decoded(kDDoSAction)
          .Composed(),
      Row("UpdateBehavioralDDoSAction",
          [](C& c) { return Encoded(c.UpdateBehavioralDDoSAction(Ctx(), {5, 3, "p", 4, {"deny"}})); }, "PUT",
          At(kPolicy, "/behavioral-ddos/4"), "", R"({"action":"deny"})", 201, kDDoSAction,
          "update behavioral DDoS action request failed")
          .Wrong(204),
      // ---- client-side protection ----
      Row("ListClientSideProtectionRules",
          [](C& c) { return Encoded(c.ListClientSideProtectionRules(Ctx(), {5, 3, "p"})); }, "GET",
          At(kPolicy, "/client-side-protection-rules"), "", "", 200, "[" + kRule + "]",
          "list client-side protection rules request failed"),
      Row("CreateClientSideProtectionRule",
          [](C& c) {
            // The script condition goes out without a scriptType because that member is empty,
            // while its empty "condition" is still written. The rule's ID is first known from the
            // answer, so the request has no place for it.
            return Encoded(c.CreateClientSideProtectionRule(Ctx(), {5, 3, "p", Rule("r", "form", "alert")}));
          },
          "POST", At(kPolicy, "/client-side-protection-rules"), "",
          R"({"ruleName":"r","conditions":{"page":{"condition":"","values":null},"script":{"condition":"",)"
          R"("values":null},"activityTypeValues":{"condition":"","values":null}},"activityType":"form","action":"alert"})",
          201, kRule, "create client-side protection rule request failed")
          .Wrong(202),
      Row("UpdateClientSideProtectionRule",
          [](C& c) {
            // The rule ID 1 goes into the path and not into the body. The request sends "deny"
            // while the canned answer says "alert", so the row would fail if the result were
            // filled from the request instead of the answer.
            return Encoded(c.UpdateClientSideProtectionRule(Ctx(), {5, 3, "p", 1, Rule("r", "form", "deny")}));
          },
          "PUT", At(kPolicy, "/client-side-protection-rules/1"), "",
          R"({"ruleName":"r","conditions":{"page":{"condition":"","values":null},"script":{"condition":"",)"
          R"("values":null},"activityTypeValues":{"condition":"","values":null}},"activityType":"form","action":"deny"})",
          200, kRule, "update client-side protection rule request failed"),
      Row("DeleteClientSideProtectionRule",
          [](C& c) { return Encoded(c.DeleteClientSideProtectionRule(Ctx(), {5, 3, "p", 1})); }, "DELETE",
          At(kPolicy, "/client-side-protection-rules/1"), "", "", 204, "",
          "delete client-side protection rule request failed")
          .Wrong(201),
      Row("GetClientsideProtectionConfiguration",
          [](C& c) { return Encoded(c.GetClientsideProtectionConfiguration(Ctx(), {5, 3, "p"})); }, "GET",
          At(kPolicy, "/client-side-protection"), "", "", 200, kClientSide,
          "get clientside protection configuration request failed"),
      // The configuration's own ID is never sent.
      Row("UpdateClientsideProtectionConfiguration",
          [](C& c) { return Encoded(c.UpdateClientsideProtectionConfiguration(Ctx(), ClientSideUpdate(0))); }, "PUT",
          At(kPolicy, "/client-side-protection"), "",
          R"({"edgeInjection":{"loadScriptAsync":true},"edgeTestParameters":{"disableInjectionKey":"",)"
          R"("disableInjectionValue":"","forceInjectionKey":"","forceInjectionValue":""},)"
          R"("injectionCriteria":{"injectionPercent":0}})",
          201, kClientSide, "update clientside protection configuration request failed")
          .Wrong(204),
      // ---- SIEM ----
      Row("GetSiemDefinitions", [](C& c) { return Encoded(c.GetSiemDefinitions(Ctx(), {0, ""})); }, "GET",
          "/appsec/v1/siem-definitions", "", "", 200,
          R"({"siemDefinitions":[{"id":1,"name":"SIEM"},{"id":2,"name":"siem"}]})",
          "get siem definitions request failed"),
      Row("GetSiemSettings", [](C& c) { return Encoded(c.GetSiemSettings(Ctx(), {5, 3})); }, "GET",
          At(kVersion, "/siem"), "", "", 200, kSiem, "get siem settings request failed"),
      // Absent switches and exceptions are left out; the policy IDs always go.
      Row("UpdateSiemSettings", [](C& c) { return Encoded(c.UpdateSiemSettings(Ctx(), Siem({}))); }, "PUT",
          At(kVersion, "/siem"), "",
          R"({"enableForAllPolicies":false,"enableSiem":true,"siemDefinitionId":1,"firewallPolicyIds":["p"]})", 200,
          kSiem, "update siem settings request failed")
          .Wrong(204),
      Row("RemoveSiemSettings",
          [](C& c) { return Encoded(c.RemoveSiemSettings(Ctx(), {5, 3, true, false, true, true, 1, {"p"}})); }, "PUT",
          At(kVersion, "/siem"), "", R"({"enableSiem":false})", 201,
          R"({"enableForAllPolicies":false,"enableSiem":false,"enabledTruvamSiemEvents":null,)"
          R"("includeJA4FingerprintToSiem":null,"siemDefinitionId":0,"firewallPolicyIds":null})",
          "remove siem settings request failed")
          .Wrong(204),
  };
}

// Drives the whole table through the shared checker, so a new operation needs a row and no test of
// its own. The final row is worth knowing: its RemoveSiemSettings request sets switches, a
// definition ID and a policy, yet the body is expected to be {"enableSiem":false} and nothing
// more.
TEST(ProtectionsTest, EachOperation) { ExpectEachCase(Cases()); }

// Each entry holds an operation, a call with bad values and the exact text of the refusal. Failing
// fields are listed by name in alphabetical order, not in the order of the request: UpdateIPGeo
// takes Version before PolicyID but reports PolicyID first. Most operations join the fields with
// "; " and end with a period, while the URL protection ones use line breaks and no period.
TEST(ProtectionsTest, InvalidRequestsAreNotSent) {
  // The accepted action types in the order the refusal prints them. They are matched in exact
  // case, so "Deny" is refused although "deny" is in the list.
  const std::string action_types = "[alert deny all_custom abort allow delay ignore monitor slow tarpit *]";
  // A number left at 0 counts as blank, which differs from a value out of range: in the
  // client-side entry, configuration -5 gives "must be no less than 1" while version 0 gives
  // "cannot be blank". In the SIEM entries checking stops at the first bad value: {"waf", {"*"}}
  // passes, then in {"alert", "Deny", "x"} the refusal names "Deny" and says nothing of "x".
  ExpectEachInvalid({
      {"GetApiEndpoints", [](C& c) { return Drop(c.GetApiEndpoints(Ctx(), {0, 0, "", "", 0})); },
       "struct validation: ConfigID: cannot be blank; Version: cannot be blank."},
      // The path needs both.
      {"GetApiHostnameCoverageMatchTargets",
       [](C& c) { return Drop(c.GetApiHostnameCoverageMatchTargets(Ctx(), {0, 3, "h"})); },
       "struct validation: ConfigID: cannot be blank."},
      {"GetApiHostnameCoverageOverlapping",
       [](C& c) { return Drop(c.GetApiHostnameCoverageOverlapping(Ctx(), {5, 0, "h"})); },
       "struct validation: Version: cannot be blank."},
      {"GetApiRequestConstraints", [](C& c) { return Drop(c.GetApiRequestConstraints(Ctx(), {5, 3, "", 0})); },
       "struct validation: PolicyID: cannot be blank."},
      {"UpdateIPGeo",
       [](C& c) {
         // Configuration 5 is good, so the version and the policy are the two fields reported. The
         // empty mode and the absent control groups are not complained about, which means an
         // update may leave them all out.
         return Drop(c.UpdateIPGeo(Ctx(), {5, 0, "", "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
       },
       "struct validation: PolicyID: cannot be blank; Version: cannot be blank."},
      {"CreateMalwarePolicy", [](C& c) { return Drop(c.CreateMalwarePolicy(Ctx(), {5, 3, std::nullopt})); },
       "struct validation: Policy: cannot be blank."},
      {"GetMalwarePolicy", [](C& c) { return Drop(c.GetMalwarePolicy(Ctx(), {5, 0, 0})); },
       "struct validation: ConfigVersion: cannot be blank; MalwarePolicyID: cannot be blank."},
      {"UpdateMalwarePolicyAction",
       [](C& c) { return Drop(c.UpdateMalwarePolicyAction(Ctx(), {5, 3, "p", 7, "alert", ""})); },
       "struct validation: UnscannedAction: cannot be blank."},
      {"UpdateMalwarePolicyActions", [](C& c) { return Drop(c.UpdateMalwarePolicyActions(Ctx(), {5, 3, "p", {}})); },
       "struct validation: MalwarePolicyActions: cannot be blank."},
      // The body's own check nests in the block.
      {"CreateURLProtectionPolicy",
       [](C& c) { return Drop(c.CreateURLProtectionPolicy(Ctx(), {5, 3, URLPolicy("", 0)})); },
       "struct validation: Body: {\n\tMaxRateThreshold: cannot be blank\n\tName: cannot be blank\n}"},
      {"GetURLProtectionPolicy", [](C& c) { return Drop(c.GetURLProtectionPolicy(Ctx(), {0, 3, 0})); },
       "struct validation: ConfigID: cannot be blank\nURLProtectionPolicyID: cannot be blank"},
      {"GetURLProtectionPolicyActions",
       [](C& c) { return Drop(c.GetURLProtectionPolicyActions(Ctx(), {5, 3, "p", 0})); },
       "struct validation: URLProtectionPolicyID: cannot be blank"},
      {"UpdateURLProtectionPolicyActions",
       [](C& c) { return Drop(c.UpdateURLProtectionPolicyActions(Ctx(), {5, 3, "p", 11, {"", "alert"}})); },
       "struct validation: Body: {\n\tMaxRateThresholdAction: cannot be blank\n}"},
      {"UpdateFZQBypassNetworkLists", [](C& c) { return Drop(c.UpdateFZQBypassNetworkLists(Ctx(), {0, 3, "p", {}})); },
       "struct validation: ConfigID: cannot be blank."},
      {"CreateBehavioralDDoSProfile",
       [](C& c) { return Drop(c.CreateBehavioralDDoSProfile(Ctx(), {0, 3, DDoSProfile("")})); },
       "struct validation: ConfigID: cannot be blank"},
      {"GetBehavioralDDoSAction", [](C& c) { return Drop(c.GetBehavioralDDoSAction(Ctx(), {5, 3, "p", 0})); },
       "struct validation: ProfileID: cannot be blank"},
      {"UpdateBehavioralDDoSAction",
       [](C& c) { return Drop(c.UpdateBehavioralDDoSAction(Ctx(), {5, 3, "p", 4, {""}})); },
       "struct validation: Body.Action: cannot be blank"},
      {"CreateClientSideProtectionRule",
       [](C& c) { return Drop(c.CreateClientSideProtectionRule(Ctx(), {5, 3, "p", Rule("", "form", "")})); },
       "struct validation: Body.Action: cannot be blank; Body.RuleName: cannot be blank."},
      {"UpdateClientSideProtectionRule",
       [](C& c) { return Drop(c.UpdateClientSideProtectionRule(Ctx(), {5, 3, "p", 0, Rule("r", "form", "alert")})); },
       "struct validation: RuleID: cannot be blank."},
      {"DeleteClientSideProtectionRule",
       [](C& c) { return Drop(c.DeleteClientSideProtectionRule(Ctx(), {5, 3, "", 1})); },
       "struct validation: PolicyID: cannot be blank."},
      {"GetClientsideProtectionConfiguration",
       [](C& c) { return Drop(c.GetClientsideProtectionConfiguration(Ctx(), {-5, 0, "p"})); },
       "struct validation: ConfigID: must be no less than 1; Version: cannot be blank."},
      {"UpdateClientsideProtectionConfiguration",
       [](C& c) { return Drop(c.UpdateClientsideProtectionConfiguration(Ctx(), ClientSideUpdate(101))); },
       "struct validation: Body.InjectionCriteria.InjectionPercent: must be no greater than 100."},
      {"UpdateClientsideProtectionConfiguration",
       [](C& c) { return Drop(c.UpdateClientsideProtectionConfiguration(Ctx(), ClientSideUpdate(-1))); },
       "struct validation: Body.InjectionCriteria.InjectionPercent: must be no less than 0."},
      {"GetSiemSettings", [](C& c) { return Drop(c.GetSiemSettings(Ctx(), {})); },
       "struct validation: ConfigID: cannot be blank; Version: cannot be blank."},
      // The exceptions in order, the first failing one alone.
      {"UpdateSiemSettings",
       [](C& c) { return Drop(c.UpdateSiemSettings(Ctx(), Siem({{"WAF", {"alert"}}, {"", {}}}))); },
       "struct validation: Protection: value 'WAF' is invalid. Must be one of: 'botmanagement', 'ipgeo', 'rate', "
       "'urlProtection', 'slowpost', 'customrules', 'waf', 'apirequestconstraints', 'clientrep', "
       "'malwareprotection', 'kelvorProtection'."},
      {"UpdateSiemSettings",
       [](C& c) { return Drop(c.UpdateSiemSettings(Ctx(), Siem({{"waf", {"*"}}, {"waf", {"alert", "Deny", "x"}}}))); },
       "struct validation: ActionTypes: (actionTypes: value 'Deny' is invalid. Must be one of: " + action_types +
           ".)."},
      {"UpdateSiemSettings", [](C& c) { return Drop(c.UpdateSiemSettings(Ctx(), Siem({{"waf", {}}}))); },
       "struct validation: ActionTypes: (actionTypes: cannot be blank.)."},
      {"RemoveSiemSettings",
       [](C& c) { return Drop(c.RemoveSiemSettings(Ctx(), {0, 3, false, false, std::nullopt, std::nullopt, 0, {}})); },
       "struct validation: ConfigID: cannot be blank."},
  });
}

// Whether an error with this text is among the causes.
bool Behind(const tivrak::Error& err, const std::string& text) {
  // The error passed in is not compared itself, only what lies beneath it. The search goes depth
  // first: if err is caused by A and A by B, the text of B is found through the recursive call on
  // A.
  for (const tivrak::Error& c : err.Causes()) {
    if (c.Message() == text || Behind(c, text)) return true;
  }
  // Reached when no branch matched, and at once for an error without causes, which is what ends
  // the recursion.
  return false;
}

// The URL protection checks keep their own error behind the sentinel; elsewhere only the sentinel
// is.
TEST(ProtectionsTest, URLProtectionChecksStayMatchable) {
  Platform p;
  auto c = Client(p.session);
  // The request is kept in a variable because it is used twice: once for the call and once to
  // validate it directly, which yields the text to look for among the causes.
  const CreateURLProtectionPolicyRequest url_req{5, 3, URLPolicy("", 0)};
  Status url = Drop(c->CreateURLProtectionPolicy(Ctx(), url_req));
  ASSERT_FALSE(url.ok());
  // Both families must match the general sentinel, so callers can test for an invalid request
  // without knowing which operation refused it.
  EXPECT_TRUE(Is(url.error(), ErrStructValidation));
  // The expected text is taken from Validate instead of being spelled out, so rewording a check
  // does not break this test; losing the cause does.
  EXPECT_TRUE(Behind(url.error(), url_req.Validate().error().Message())) << url.error();
  // The counterpart from another family: policy ID 0 is blank, so this request fails validation as
  // well.
  const GetMalwarePolicyRequest malware_req{5, 3, 0};
  Status malware = Drop(c->GetMalwarePolicy(Ctx(), malware_req));
  ASSERT_FALSE(malware.ok());
  EXPECT_TRUE(Is(malware.error(), ErrStructValidation));
  // Here the check's own error must not be found among the causes. Giving every operation the URL
  // protection behaviour would make this line fail.
  EXPECT_FALSE(Behind(malware.error(), malware_req.Validate().error().Message()));
}

// The endpoints of the policy or of the version, narrowed to a name in its exact case.
TEST(ProtectionsTest, EndpointsTakeTheirScopeAndName) {
  Platform p;
  // Two endpoints are named "a" and one "A". One body answers every request, so differences
  // between the results below come from the client's own filtering.
  p.AnswerAll(200, R"({"apiEndpoints":[{"id":1,"name":"a"},{"id":2,"name":"A"},{"id":3,"name":"a"}]})");
  auto c = Client(p.session);
  // The name is "a" and the policy is empty. Endpoints 1 and 3 match and 2 does not, its name
  // being in upper case. The trailing 2 in the request must not select endpoint 2 either.
  Result<GetApiEndpointsResponse> got = c->GetApiEndpoints(Ctx(), {5, 3, "a", "", 2});
  ASSERT_TRUE(got.ok()) << got.error();
  // Without a policy, the endpoints are read straight below the version, with no security-policies
  // segment.
  EXPECT_EQ(p.fp.LastRequest().raw_path, At(kVersion, "/api-endpoints"));
  ASSERT_EQ(got->APIEndpoints.size(), 2u);
  // Checking the second entry shows that a later match is kept and that the order of the answer
  // survives the filter.
  EXPECT_EQ(got->APIEndpoints[1].ID, 3);
  // The policy ID holds a slash on purpose. It has to be escaped as %2F so that it stays a single
  // path segment; left as it is, it would address a different resource.
  got = c->GetApiEndpoints(Ctx(), {5, 3, "b", "pol/1", 0});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(p.fp.LastRequest().raw_path, At(kVersion, "/security-policies/pol%2F1/api-endpoints"));
  // No endpoint is named "b". The call still succeeds, and a list narrowed to nothing is encoded
  // as null, not as [].
  EXPECT_EQ(Encoded(got).value(), R"({"apiEndpoints":null})");
}

// Each list narrows to what was asked, in the answer's order.
TEST(ProtectionsTest, ListsNarrowToWhatWasAskedFor) {
  Platform p;
  // The platform is set up to answer with both endpoints whatever was asked for, so narrowing has
  // to happen in the client.
  p.fp.Handle("GET", ".*/api-request-constraints", [](const auto&) {
    return tivrak::testing::fakeplatform::Reply(200, R"({"apiEndpoints":[{"id":7},{"id":8}]})");
  });
  // Two addresses end in malware-policies, so each pattern includes the segment before it: the
  // version for the policies, the security policy for their actions. With a looser pattern, one
  // could answer for the other.
  p.fp.Handle("GET", ".*/versions/3/malware-policies", [](const auto&) {
    // ID 7 appears twice, around an 8, so that keeping every match can be told from keeping the
    // first.
    return tivrak::testing::fakeplatform::Reply(200, R"({"malwarePolicies":[{"id":7,"name":"a"},{"id":8},{"id":7,"name":"b"}]})");
  });
  p.fp.Handle("GET", ".*/security-policies/p/malware-policies", [](const auto&) {
    return tivrak::testing::fakeplatform::Reply(200, R"({"malwarePolicyActions":[{"id":7},{"id":8}]})");
  });
  p.fp.Handle("GET", ".*/siem-definitions", [](const auto&) {
    return tivrak::testing::fakeplatform::Reply(200, R"({"siemDefinitions":[{"id":1,"name":"SIEM"},{"id":2,"name":"siem"}]})");
  });
  auto c = Client(p.session);
  // Asks for endpoint 9 where the platform has 7 and 8. The result is a success with an empty
  // list, unlike the operations that pick a single entry and fail when there is none.
  Result<GetApiRequestConstraintsResponse> constraints = c->GetApiRequestConstraints(Ctx(), {5, 3, "p", 9});
  ASSERT_TRUE(constraints.ok()) << constraints.error();
  EXPECT_TRUE(constraints->APIEndpoints.empty());
  Result<MalwarePoliciesResponse> malware = c->GetMalwarePolicies(Ctx(), {5, 3, 7});
  ASSERT_TRUE(malware.ok()) << malware.error();
  // Of the IDs 7, 8, 7 both sevens must remain, and the name "b" on the second shows that it is
  // the later entry and not a copy of the first.
  ASSERT_EQ(malware->MalwarePolicies.size(), 2u);
  EXPECT_EQ(malware->MalwarePolicies[1].Name, "b");
  // Picks the second of the two actions, so a filter that let the first entry through would show
  // in the size and in the ID.
  Result<GetMalwarePolicyActionsResponse> actions = c->GetMalwarePolicyActions(Ctx(), {5, 3, "p", 8});
  ASSERT_TRUE(actions.ok()) << actions.error();
  ASSERT_EQ(actions->MalwarePolicyActions.size(), 1u);
  EXPECT_EQ(actions->MalwarePolicyActions[0].MalwarePolicyID, 8);
  // The names differ in case alone. "siem" must give definition 2; a comparison that ignored case
  // would return both. The leading 0 is the request's other value, and it does not narrow the
  // result.
  Result<GetSiemDefinitionsResponse> siem = c->GetSiemDefinitions(Ctx(), {0, "siem"});
  ASSERT_TRUE(siem.ok()) << siem.error();
  ASSERT_EQ(siem->SiemDefinitions.size(), 1u);
  EXPECT_EQ(siem->SiemDefinitions[0].ID, 2);
}

// Picking from a list: none found is its own text, with nothing else to match; a refused list is
// the API error.
TEST(ProtectionsTest, PickedEntriesThatAreMissing) {
  Platform p;
  // One body serves both operations: each reads its own key and ignores the other's. The entries
  // present are 11 and 4, so the 42 asked for below is in neither list.
  p.AnswerAll(200, R"({"urlProtectionActions":[{"policyId":11}],"behavioralDdosActions":[{"profileId":4}]})");
  auto c = Client(p.session);
  Result<GetURLProtectionPolicyActionsResponse> url = c->GetURLProtectionPolicyActions(Ctx(), {5, 3, "p", 42});
  ASSERT_FALSE(url.ok());
  // The full text is compared because there is nothing else to go by: a missing entry comes with
  // no status and no error record.
  EXPECT_EQ(url.error().Message(), "incorrect URLProtectionPolicyID 42 or no actions found for the specified policy");
  // The platform answered 200, so there is no API error to find. Callers tell a missing entry from
  // a refusal by this absence.
  EXPECT_EQ(As<Error>(url.error()), nullptr);
  // The same situation through the composed operation, which fetches its list with another public
  // call. That list succeeds, so the failure is this operation's own and carries no API record
  // either.
  Result<BehavioralDDoSActionDetails> ddos = c->GetBehavioralDDoSAction(Ctx(), {5, 3, "p", 42});
  ASSERT_FALSE(ddos.ok());
  EXPECT_EQ(ddos.error().Message(), "get behavioral DDoS action: profile with ID 42 not found");
  EXPECT_EQ(As<Error>(ddos.error()), nullptr);
  const std::string lines = p.lines.All();
  // The list operation's name in the log shows that the action was looked up through it and not
  // through a request of its own.
  EXPECT_NE(lines.find("ListBehavioralDDoSActions"), std::string::npos) << lines;

  Platform refused;
  // A second platform, because now the list itself is refused. The 404 here comes from the
  // platform and must not be confused with the missing entry above, although both mean that
  // nothing was found.
  refused.AnswerAll(404, kProblem);
  url = Client(refused.session)->GetURLProtectionPolicyActions(Ctx(), {5, 3, "p", 42});
  ASSERT_FALSE(url.ok());
  // The lookup for 42 never starts: the list's failure is passed on with its record, from which
  // the status 404 can be read.
  ASSERT_NE(url.error().Record<Error>(), nullptr) << url.error();
  EXPECT_EQ(url.error().Record<Error>()->StatusCode, 404);
}

// The client-side operations read a refusal's "details" first; any other body as the rest of the
// client does.
TEST(ProtectionsTest, ClientSideRefusalsReadTheirDetails) {
  // A refusal's body, with the title and detail that a reader of "details" should take from it.
  struct Want {
    std::string body;
    std::string title;
    std::string detail;
  };
  // The bodies cover each way through the decoder: usable details, details that are present but
  // empty, the singular "detail", and text that is not JSON. The first is decoded by the
  // client-side rules, and the other three fall back to the package's decoder.
  for (const Want& w : std::vector<Want>{
           {R"({"title":"Bad rule","details":"name taken"})", "Bad rule", "name taken"},
           {R"({"title":"Bad rule","details":""})", "Bad rule", ""},
           {R"({"title":"Not here","detail":"d"})", "Not here", "d"},
           {"not json", "", ""},
       }) {
    // Adds the body to any failure message, since all four run through the same assertions.
    SCOPED_TRACE(w.body);
    Platform p;
    // Each pass has its own platform, so an answer set for one body cannot reach the next.
    p.AnswerAll(400, w.body);
    Result<ListClientSideProtectionRulesResponse> got = Client(p.session)->ListClientSideProtectionRules(Ctx(), {5, 3, "p"});
    ASSERT_FALSE(got.ok());
    const Error* rec = got.error().Record<Error>();
    ASSERT_NE(rec, nullptr) << got.error();
    // Holds for all four bodies: the status comes from the response itself, not from anything in
    // its text.
    EXPECT_EQ(rec->StatusCode, 400);
    // The package's decoder for the same body, through an operation outside the family.
    Platform other;
    // Sends the identical refusal to an operation that decodes in the usual way. Its record is the
    // reference for the fallback, so the package's wording for such bodies does not have to be
    // repeated here.
    other.AnswerAll(400, w.body);
    Result<GetIPGeoResponse> plain = Client(other.session)->GetIPGeo(Ctx(), {5, 3, "p"});
    ASSERT_FALSE(plain.ok());
    const Error* package = plain.error().Record<Error>();
    ASSERT_NE(package, nullptr);
    // True for the first body alone, the one whose details are not empty.
    if (w.detail == "name taken") {
      EXPECT_EQ(rec->Title, w.title);
      EXPECT_EQ(rec->Detail, w.detail);
      // The usual decoder must not come up with "name taken" from the same body. If it did, this
      // case would no longer show that the client-side operations decode differently.
      EXPECT_NE(package->Detail, w.detail);
    } else {
      // With empty or missing details the two families must agree in title, detail and whole
      // message. The second body is the subtle one: it parses and has a title, but the empty
      // "details" still sends it to the package's decoder.
      EXPECT_EQ(rec->Title, package->Title);
      EXPECT_EQ(rec->Detail, package->Detail);
      EXPECT_EQ(got.error().Message(), plain.error().Message());
    }
  }
  Platform empty;
  // The rules arrive as a bare array, so the response is itself a list. An empty one must decode
  // to a success without entries.
  empty.AnswerAll(200, "[]");
  Result<ListClientSideProtectionRulesResponse> none =
      Client(empty.session)->ListClientSideProtectionRules(Ctx(), {5, 3, "p"});
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_TRUE(none->empty());
  // A refusal quoting the credential is read with it redacted, as every other operation's is.
  Platform echo;
  // Builds a refusal that repeats the client token in its "details". The token is read from the
  // fake platform's credentials, so the body holds the very value the client signs with.
  echo.AnswerAll(401, R"({"title":"Bad signature","details":"token )" + echo.fp.credentials().client_token + R"("})");
  Result<ListClientSideProtectionRulesResponse> denied =
      Client(echo.session)->ListClientSideProtectionRules(Ctx(), {5, 3, "p"});
  ASSERT_FALSE(denied.ok());
  ASSERT_NE(denied.error().Record<Error>(), nullptr) << denied.error();
  // The words around the token survive and only the token is replaced. It matters here because
  // this family builds its own record from the body and could otherwise carry the value into the
  // error.
  EXPECT_EQ(denied.error().Record<Error>()->Detail, "token [REDACTED]");
}

// These requests pass validation, since the texts are not blank, and fail one step later when the
// body is built. That makes them a case apart from the invalid requests above.
TEST(ProtectionsTest, PayloadsThatAreNotJSONAreNotSent) {
  // "{nope" and "[" are broken in different places, one in a key and the other by ending too
  // early. Each goes in through a member that takes the caller's raw JSON.
  ExpectEachUnbuilt({
      {"CreateBehavioralDDoSProfile",
       [](C& c) { return Drop(c.CreateBehavioralDDoSProfile(Ctx(), {5, 3, DDoSProfile("{nope")})); }},
      {"UpdateMalwarePolicyActions", [](C& c) { return Drop(c.UpdateMalwarePolicyActions(Ctx(), {5, 3, "p", {"["}})); }},
  });
}

// What a caller's JSON holds, and what it does not, reaches the platform as it is.
TEST(ProtectionsTest, BodiesKeepWhatTheCallerSet) {
  Platform p;
  // An empty object is enough of an answer, as the request body is what is examined.
  p.AnswerAll(201, "{}");
  auto c = Client(p.session);
  URLProtectionPolicyRequestBody body = URLPolicy("u", 1);
  // An empty description is assigned on purpose: once set, it is sent as "", whereas the policies
  // in the table never set it and have no such key.
  body.Description = "";
  // A condition with nothing filled in still writes "className":"" and "value":null. Its index,
  // name and flags were never set and leave no key, so the members follow two different rules.
  body.BypassCondition = BypassCondition{{AtomicCondition{"", {}, std::nullopt, {}, std::nullopt, std::nullopt}}};
  // The missing positiveMatch is written as null and not left out, unlike the optional members of
  // the condition above, while the empty list of IDs is dropped.
  body.Categories = {Category{"BOTS", std::nullopt, {}}};
  ASSERT_TRUE(c->CreateURLProtectionPolicy(Ctx(), {5, 3, body}).ok());
  // Compared as text, so the order of the keys counts as well as their presence. The threshold 1
  // comes from URLPolicy, and the false switch from its default.
  EXPECT_EQ(p.fp.LastRequest().body,
            R"({"name":"u","description":"","bypassCondition":{"atomicConditions":[{"className":"","value":null}]},)"
            R"("rateThreshold":1,"intelligentLoadShedding":false,"categories":[{"type":"BOTS","positiveMatch":null}]})");

  // An answer's bypass condition comes back byte for byte.
  Platform answer;
  // The spacing around the braces and the colon is irregular, and the array holds a plain number
  // where a condition would be, so decoding the value and writing it again would show.
  answer.AnswerAll(200, R"({"profileId":4,"bypassCondition":{ "atomicConditions" : [1] }})");
  Result<BehavioralDDoSProfileDetails> profile = Client(answer.session)->GetBehavioralDDoSProfile(Ctx(), {5, 3, 4});
  ASSERT_TRUE(profile.ok()) << profile.error();
  // The text must match to the last space. The client therefore keeps an answer's condition
  // unparsed, and a caller gets elements it has no type for.
  EXPECT_EQ(profile->BypassCondition.text, R"({ "atomicConditions" : [1] })");
  // A profile with nothing set has no keys at all. In particular the empty bypass text is left
  // out; writing it as it stands would give broken JSON.
  EXPECT_EQ(json::Marshal(BehavioralDDoSProfileDetails{}).value(), "{}");
}

}  // namespace
}  // namespace tivrak::apiclient::appsec
