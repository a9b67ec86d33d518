// The further protections under the test driver, against the security model of the fake
// platform: API endpoints and hostname coverage read by their data sources, and API request
// constraints created, changed, drifted, replaced, imported, gone and destroyed.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using tivrak::testing::producte2e::Config;

using ProtectionsE2E = testsupport::AppSecE2E;

// Parses the "json" attribute of the state at addr, so that checks compare values and not text:
// key order and spacing don't matter. Text that is not JSON makes json::parse throw, which ends
// the test there.
json StateJSON(tfdriver::Driver& d, const std::string& addr) {
  return json::parse(d.StateString(addr, "json"));
}

TEST_P(ProtectionsE2E, EndpointsAndHostnameCoverage) {
  // The hostnames overlap on purpose: a.example.com is in both configurations, b.example.com in
  // "site" alone. Coverage therefore gives three covered entries from these two calls, and the
  // overlap asked for "site" has exactly "other" to report.
  const int64_t id = api_->AddConfig("site", {"a.example.com", "b.example.com"});
  const int64_t other = api_->AddConfig("other", {"a.example.com"});
  api_->AddPolicy(id, 1, "P1", "Main");
  api_->AddApiEndpoint(id, 1, 10, "pets", {"P1"});
  // Differs from endpoint 10 in the case of its name and belongs to no policy. So one fixture
  // separates the filters: P1 gives 10 alone, "Pets" gives 11 alone, and "PETS" gives nothing.
  api_->AddApiEndpoint(id, 1, 11, "Pets", {});
  const std::string cfg =
      Config()
          .Data("tivrak_appsec_api_endpoints", "all", {{"config_id", id}})
          .Data("tivrak_appsec_api_endpoints", "policy", {{"config_id", id}, {"security_policy_id", "P1"}})
          .Data("tivrak_appsec_api_endpoints", "named", {{"config_id", id}, {"api_name", "Pets"}})
          .Data("tivrak_appsec_api_endpoints", "none", {{"config_id", id}, {"api_name", "PETS"}})
          .Data("tivrak_appsec_hostname_coverage", "c", json::object())
          .Data("tivrak_appsec_hostname_coverage_match_targets", "t",
                {{"config_id", id}, {"hostname", "a.example.com"}})
          .Data("tivrak_appsec_hostname_coverage_overlapping", "o",
                {{"config_id", id}, {"hostname", "a.example.com"}})
          .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();

  // Without a policy the version's endpoints, with one the policy's; names match exactly.
  const std::string all = "data.tivrak_appsec_api_endpoints.all";
  // id_list holds numbers, which Elements renders bare; string elements come back with their
  // quotes, as "\"GEO_1\"" does in the firewall test.
  EXPECT_EQ(Elements(*d, all, "id_list"), (std::vector<std::string>{"10", "11"}));
  // The data source has no ID of its own to show, so with several endpoints the first one's
  // serves: 10 out of 10 and 11.
  EXPECT_EQ(d->StateString(all, "id"), "10");
  EXPECT_EQ(StateJSON(*d, all)["apiEndpoints"][1]["basePath"], "/Pets");
  // The padding is part of the expected text, so this also pins the width of the name column and
  // not just the row's presence.
  EXPECT_NE(d->StateString(all, "output_text").find("| 11 | Pets          |"), std::string::npos)
      << d->StateString(all, "output_text");
  EXPECT_EQ(Elements(*d, "data.tivrak_appsec_api_endpoints.policy", "id_list"),
            std::vector<std::string>{"10"});
  EXPECT_EQ(Elements(*d, "data.tivrak_appsec_api_endpoints.named", "id_list"),
            std::vector<std::string>{"11"});
  EXPECT_EQ(d->StateString("data.tivrak_appsec_api_endpoints.named", "id"), "11");
  const std::string none = "data.tivrak_appsec_api_endpoints.none";
  EXPECT_TRUE(Elements(*d, none, "id_list").empty());
  // No match keeps the key and gives null, neither an empty array nor an empty object. The
  // comparison is of the whole document, so either of those would fail it.
  EXPECT_EQ(StateJSON(*d, none), json::parse(R"({"apiEndpoints": null})"));
  EXPECT_EQ(d->StateString(none, "id"), std::to_string(id)) << "no endpoint: the configuration's ID";

  // The last covered entry names the ID; the uncovered host after it changes nothing.
  const std::string coverage = "data.tivrak_appsec_hostname_coverage.c";
  EXPECT_EQ(d->StateString(coverage, "id"), std::to_string(other));
  const json entries = StateJSON(*d, coverage)["hostnameCoverage"];
  // Stops the test here if the count is wrong, because entries is const and indexing a const array
  // past its end is undefined in nlohmann::json. Four are two for "site", one for "other" and the
  // uncovered host.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0]["configuration"], json({{"id", id}, {"name", "site"}, {"version", 1}}));
  EXPECT_FALSE(entries[3].contains("configuration")) << "left out when absent";

  EXPECT_EQ(d->StateString("data.tivrak_appsec_hostname_coverage_match_targets.t", "id"), std::to_string(id));
  const json overlap = StateJSON(*d, "data.tivrak_appsec_hostname_coverage_overlapping.o")["overLappingList"];
  // A misspelt or renamed key would show up here: operator[] on the temporary returned by
  // StateJSON inserts a null for a key that is absent, and the size of null is 0.
  ASSERT_EQ(overlap.size(), 1u);
  EXPECT_EQ(overlap[0]["configId"], other);
  EXPECT_EQ(overlap[0]["configName"], "other");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(ProtectionsE2E, CoverageByHostnameNeedsAHostname) {
  const int64_t id = api_->AddConfig("site", {"a.example.com"});
  for (const char* type :
       {"tivrak_appsec_hostname_coverage_match_targets", "tivrak_appsec_hostname_coverage_overlapping"}) {
    // Refused while the configuration is validated, with nothing asked of the platform.
    const size_t asked = fp_.RequestCount();
    auto failed = NewDriver()->Validate(Config().Data(type, "x", {{"config_id", id}, {"hostname", ""}}).str());
    EXPECT_TRUE(failed.HasError("expected \"hostname\" to not be an empty string")) << type << failed.Report();
    EXPECT_EQ(fp_.RequestCount(), asked) << type;
  }
}

TEST_P(ProtectionsE2E, FirewallMalwareAndSiemDataSources) {
  const int64_t id = api_->AddConfig("site");
  api_->AddPolicy(id, 1, "P1", "One");
  api_->AddPolicy(id, 1, "P2", "Two");
  // Three shapes of a blocked list in one document: geoControls has an entry, asnControls has no
  // networkList at all, and ipControls has an empty one. They must read as a filled block, no
  // block and a block with an empty list.
  api_->SetDocument(id, 1, "security-policies/P1/ip-geo-firewall", json::parse(R"({
    "block": "blockSpecificIPGeo",
    "geoControls": {"blockedIPNetworkLists": {"networkList": ["GEO_1"], "action": "deny"}},
    "asnControls": {"blockedIPNetworkLists": {"action": "alert"}},
    "ipControls": {"blockedIPNetworkLists": {"networkList": [], "action": "deny"}},
    "ukraineGeoControl": {"action": ""}})"));
  // geoControls is filled in here although the mode allows only listed addresses. It is there to
  // be ignored: the checks of "allow" below expect no geo_controls block, with blockAllAction and
  // the allowed list read instead.
  api_->SetDocument(id, 1, "security-policies/P2/ip-geo-firewall", json::parse(R"({
    "block": "blockAllTrafficExceptAllowedIPs", "blockAllAction": "deny",
    "geoControls": {"blockedIPNetworkLists": {"networkList": ["GEO_1"], "action": "deny"}},
    "ipControls": {"allowedIPNetworkLists": {"networkList": ["A_1", "A_2"]}}})"));
  api_->SetDocument(id, 1, "security-policies/P1/bypass-network-lists",
                    {{"networkLists", {{{"name", "Partners"}, {"id", "123_PARTNERS"}}}}});
  // An object without networkLists, as opposed to one with an empty array. Its data source must
  // still succeed, with an empty bypass_network_list and a null networkLists in its JSON.
  api_->SetDocument(id, 1, "security-policies/P2/bypass-network-lists", json::object());
  api_->SetDocument(id, 1, "malware-policies/content-types", {{"malwareContentTypes", {"application/pdf"}}});
  api_->SetDocument(id, 1, "malware-policies", json::parse(R"({"malwarePolicies": [
    {"id": 7, "name": "uploads", "hostnames": ["a.example.com"], "paths": ["/up"]},
    {"id": 8, "name": "forms", "hostnames": ["b.example.com"], "paths": ["/f"], "logFilename": true}]})"));
  // Lists policies 7 and 8 only. The "unlisted" data source asks for 9, which is in neither this
  // document nor the one above, and must read as an empty result and not as an error.
  api_->SetDocument(
      id, 1, "security-policies/P1/malware-policies",
      json::parse(R"({"malwarePolicyActions": [{"id": 7, "action": "alert", "unscannedAction": "deny"},
                                                             {"id": 8, "action": "deny", "unscannedAction": "none"}]})"));
  // Holds no JA4 field, so that the settings data source has an absent value to pass on, which is
  // checked as null below.
  api_->SetDocument(id, 1, "siem", json::parse(R"({"enableForAllPolicies": false, "enableSiem": true,
    "enabledTruvamSiemEvents": true, "siemDefinitionId": 1, "firewallPolicyIds": ["P1"]})"));
  const json p1 = {{"config_id", id}, {"security_policy_id", "P1"}};
  const json p2 = {{"config_id", id}, {"security_policy_id", "P2"}};
  const std::string cfg =
      Config()
          .Data("tivrak_appsec_ip_geo", "block", p1)
          .Data("tivrak_appsec_ip_geo", "allow", p2)
          .Data("tivrak_appsec_bypass_network_lists", "some", p1)
          .Data("tivrak_appsec_bypass_network_lists", "none", p2)
          .Data("tivrak_appsec_malware_content_types", "t", {{"config_id", id}})
          .Data("tivrak_appsec_malware_policies", "all", {{"config_id", id}})
          .Data("tivrak_appsec_malware_policies", "one", {{"config_id", id}, {"malware_policy_id", 8}})
          .Data("tivrak_appsec_malware_policy_actions", "all", p1)
          .Data("tivrak_appsec_malware_policy_actions", "unlisted",
                {{"config_id", id}, {"security_policy_id", "P1"}, {"malware_policy_id", 9}})
          .Data("tivrak_appsec_siem_definitions", "named", {{"siem_definition_name", "SIEM Version 02"}})
          .Data("tivrak_appsec_siem_definitions", "none", {{"siem_definition_name", "siem version 02"}})
          .Data("tivrak_appsec_siem_settings", "s", {{"config_id", id}})
          .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();

  // Block mode: a blocked list without its array gives no block, an empty array an empty one.
  const std::string block = "data.tivrak_appsec_ip_geo.block";
  EXPECT_EQ(d->StateString(block, "mode"), "block");
  EXPECT_EQ(Elements(*d, block, "geo_controls[0].geo_network_lists"), std::vector<std::string>{"\"GEO_1\""});
  EXPECT_EQ(d->StateString(block, "geo_controls[0].action"), "deny");
  EXPECT_TRUE(Elements(*d, block, "asn_controls").empty());
  // Separates an empty block from a missing one: the block count is asserted before its list is
  // looked into, since an empty ip_network_lists alone would not tell the two apart.
  ASSERT_EQ(Elements(*d, block, "ip_controls").size(), 1u);
  EXPECT_TRUE(Elements(*d, block, "ip_controls[0].ip_network_lists").empty());
  EXPECT_EQ(d->StateString(block, "ukraine_geo_control_action"), "");
  EXPECT_TRUE(Elements(*d, block, "exception_ip_network_lists").empty());
  EXPECT_EQ(d->StateString(block, "block_action"), "");
  // Allow mode: the action and the exceptions, no control blocks.
  const std::string allow = "data.tivrak_appsec_ip_geo.allow";
  EXPECT_EQ(d->StateString(allow, "mode"), "allow");
  EXPECT_EQ(d->StateString(allow, "block_action"), "deny");
  EXPECT_TRUE(Elements(*d, allow, "geo_controls").empty());
  EXPECT_EQ(Elements(*d, allow, "exception_ip_network_lists"),
            (std::vector<std::string>{"\"A_1\"", "\"A_2\""}));

  EXPECT_EQ(Elements(*d, "data.tivrak_appsec_bypass_network_lists.some", "bypass_network_list"),
            std::vector<std::string>{"\"123_PARTNERS\""});
  EXPECT_TRUE(Elements(*d, "data.tivrak_appsec_bypass_network_lists.none", "bypass_network_list").empty());
  EXPECT_EQ(StateJSON(*d, "data.tivrak_appsec_bypass_network_lists.none"),
            json::parse(R"({"networkLists": null})"));

  EXPECT_EQ(StateJSON(*d, "data.tivrak_appsec_malware_content_types.t")["malwareContentTypes"],
            json({"application/pdf"}));
  const json all = StateJSON(*d, "data.tivrak_appsec_malware_policies.all");
  // The list's JSON uses a key with a capital M, unlike the platform document above. The assertion
  // must come before the indexing below, because all is const and a const operator[] on a missing
  // key is undefined.
  ASSERT_TRUE(all.contains("MalwarePolicies")) << all;
  EXPECT_EQ(all["MalwarePolicies"].size(), 2u);
  EXPECT_EQ(d->StateString("data.tivrak_appsec_malware_policies.all", "id"), std::to_string(id));
  // With a policy ID given, the JSON is that policy's own object, with its name at the top level
  // and no list around it. The state ID then joins both parts, configuration and policy, as in
  // "<config>:8".
  EXPECT_EQ(StateJSON(*d, "data.tivrak_appsec_malware_policies.one")["name"], "forms");
  EXPECT_EQ(d->StateString("data.tivrak_appsec_malware_policies.one", "id"), std::to_string(id) + ":8");
  EXPECT_NE(d->StateString("data.tivrak_appsec_malware_policy_actions.all", "output_text").find("alert"),
            std::string::npos);
  EXPECT_EQ(d->StateString("data.tivrak_appsec_malware_policy_actions.unlisted", "output_text").find("alert"),
            std::string::npos)
      << "an empty list of actions";

  // Definitions are matched by exact name: "SIEM Version 02" finds number 2, while the same words
  // in lower case find nothing and leave a null list.
  EXPECT_EQ(d->StateString("data.tivrak_appsec_siem_definitions.named", "id"), "2");
  EXPECT_EQ(StateJSON(*d, "data.tivrak_appsec_siem_definitions.none"),
            json::parse(R"({"siemDefinitions": null})"));
  const std::string siem = "data.tivrak_appsec_siem_settings.s";
  EXPECT_TRUE(StateJSON(*d, siem)["includeJA4FingerprintToSiem"].is_null());
  const std::string text = d->StateString(siem, "output_text");
  // The report is two tables in one text, and their order is part of the output: the settings come
  // before the policies.
  EXPECT_LT(text.find("siemsettingsDS"), text.find("siempoliciesDS")) << text;
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(ProtectionsE2E, BehavioralDDoSProfilesAndActions) {
  const int64_t id = api_->AddConfig("site");
  api_->AddPolicy(id, 1, "P1", "One");
  // Profile 1 is made of edge values: empty texts, empty arrays, absent flags and a configId of
  // 777 that is not this configuration's. Profile 2 has the ordinary values, "used" set, and a
  // bypassCondition whose list of conditions is empty.
  api_->SetDocument(id, 1, "behavioral-ddos", json::parse(R"({"behavioralDdosProfiles": [
    {"profileId": 1, "name": "", "description": "", "sensitivity": "MODERATE", "hostnames": [], "createdBy": "",
     "configId": 777,
     "bypassCondition": {"atomicConditions": [
       {"className": "RequestHeaderCondition", "name": [], "index": 0},
       {"className": "NetworkListCondition", "checkIps": "xff", "value": ["1_NL"], "positiveMatch": true,
        "index": 1, "nameWildcard": true}]},
     "exceptions": [{"hosts": [], "paths": ["/x"]}],
     "sensitivityOverrides": [{"host": "a.example.com", "path": "/p", "sensitivity": "STRICT"}],
     "suspend": {"fromDate": "2026-01-01", "toDate": "2026-02-01"}},
    {"profileId": 2, "name": "second", "description": "d", "sensitivity": "STRICT",
     "hostnames": ["a.example.com", "b.example.com"], "used": true, "bypassCondition": {"atomicConditions": []}}]})"));
  // The first action carries a name, sensitivity and host count that contradict profile 2, so a
  // reader that trusted the action's copy would be caught. The second refers to profile 99, which
  // the profile document does not have.
  api_->SetDocument(id, 1, "security-policies/P1/behavioral-ddos", json::parse(R"({"behavioralDdosActions": [
    {"profileId": 2, "action": "deny", "name": "stale", "sensitivity": "LOW", "hostnameCount": 9},
    {"profileId": 99, "action": "alert"}]})"));
  const std::string cfg =
      Config()
          .Data("tivrak_appsec_behavioral_ddos_profile", "one",
                {{"config_id", id}, {"behavioral_ddos_profile_id", 1}})
          .Data("tivrak_appsec_behavioral_ddos_profile", "two",
                {{"config_id", id}, {"behavioral_ddos_profile_id", 2}})
          .Data("tivrak_appsec_behavioral_ddos_profiles", "all", {{"config_id", id}})
          .Data("tivrak_appsec_behavioral_ddos_action", "a",
                {{"config_id", id}, {"security_policy_id", "P1"}, {"behavioral_ddos_profile_id", 2}})
          .Data("tivrak_appsec_behavioral_ddos_actions", "all",
                {{"config_id", id}, {"security_policy_id", "P1"}})
          .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();

  // Empty texts stay, an empty description and empty lists are null; absent flags are null.
  const std::string one = "data.tivrak_appsec_behavioral_ddos_profile.one";
  EXPECT_EQ(d->StateString(one, "name"), "");
  // Null and the empty string are different values in Terraform state, so being empty and being
  // not null are checked separately.
  EXPECT_FALSE(IsNull(*d, one, "name"));
  EXPECT_FALSE(IsNull(*d, one, "created_by"));
  EXPECT_TRUE(IsNull(*d, one, "description"));
  EXPECT_TRUE(IsNull(*d, one, "hostnames"));
  // Two absent flags are exceptions to the null rule: "used" here and "positive_match" further
  // down read as false, while an absent nameWildcard stays null.
  EXPECT_EQ(d->StateAttr(one, "used")->DebugString(), "false");
  // The record says 777; what is stored must be the config_id the data source was given, otherwise
  // its state would disagree with its configuration.
  EXPECT_EQ(d->StateAttr(one, "config_id")->DebugString(), std::to_string(id))
      << "the caller's, not the record's";
  EXPECT_EQ(d->StateString(one, "bypass_conditions[0].type"), "RequestHeaderCondition");
  EXPECT_TRUE(Elements(*d, one, "bypass_conditions[0].names").empty());
  // The lists inside a condition follow another rule than the profile's own: "name": [] stays an
  // empty list here, while the profile's empty hostnames and the empty hosts of an exception
  // become null. A list absent from the condition, like value, is null.
  EXPECT_FALSE(IsNull(*d, one, "bypass_conditions[0].names")) << "an empty array is an empty list";
  EXPECT_TRUE(IsNull(*d, one, "bypass_conditions[0].values"));
  EXPECT_TRUE(IsNull(*d, one, "bypass_conditions[0].check_ips"));
  EXPECT_TRUE(IsNull(*d, one, "bypass_conditions[0].name_wildcard"));
  EXPECT_EQ(d->StateAttr(one, "bypass_conditions[0].positive_match")->DebugString(), "false");
  EXPECT_EQ(d->StateString(one, "bypass_conditions[1].check_ips"), "xff");
  EXPECT_EQ(Elements(*d, one, "bypass_conditions[1].values"), std::vector<std::string>{"\"1_NL\""});
  EXPECT_EQ(d->StateAttr(one, "bypass_conditions[1].index")->DebugString(), "1");
  EXPECT_TRUE(IsNull(*d, one, "exceptions[0].hosts"));
  EXPECT_EQ(Elements(*d, one, "exceptions[0].paths"), std::vector<std::string>{"\"/x\""});
  EXPECT_EQ(d->StateString(one, "sensitivity_overrides[0].sensitivity"), "STRICT");
  // suspend is a single object, so its path has no index, unlike exceptions[0] or
  // sensitivity_overrides[0]. The document gives it two dates and no hostnames, hence the null.
  EXPECT_TRUE(IsNull(*d, one, "suspend.hostnames"));
  EXPECT_EQ(d->StateString(one, "suspend.to_date"), "2026-02-01");

  const std::string two = "data.tivrak_appsec_behavioral_ddos_profile.two";
  EXPECT_TRUE(IsNull(*d, two, "bypass_conditions")) << "no atomic condition";
  EXPECT_TRUE(IsNull(*d, two, "exceptions"));
  EXPECT_TRUE(IsNull(*d, two, "suspend"));
  EXPECT_EQ(d->StateString(two, "description"), "d");
  EXPECT_EQ(d->StateAttr(two, "used")->DebugString(), "true");
  const std::string all = "data.tivrak_appsec_behavioral_ddos_profiles.all";
  EXPECT_EQ(Elements(*d, all, "behavioral_ddos_profiles").size(), 2u);
  EXPECT_EQ(d->StateString(all, "behavioral_ddos_profiles[1].name"), "second");

  // Name, sensitivity and host count come from the profile; a profile the list lacks is empty.
  const std::string a = "data.tivrak_appsec_behavioral_ddos_action.a";
  EXPECT_EQ(d->StateString(a, "action"), "deny");
  // Each of these three differs from what the action document says: "second" against "stale",
  // "STRICT" against "LOW", and 2, the length of profile 2's hostnames, against 9.
  EXPECT_EQ(d->StateString(a, "profile_name"), "second");
  EXPECT_EQ(d->StateString(a, "sensitivity"), "STRICT");
  EXPECT_EQ(d->StateAttr(a, "hostname_count")->DebugString(), "2");
  const std::string actions = "data.tivrak_appsec_behavioral_ddos_actions.all";
  // An action whose profile is unknown is kept in the list with its own action. Only the joined
  // values fall back, to an empty name and a host count of 0, so the list still has two entries.
  ASSERT_EQ(Elements(*d, actions, "behavioral_ddos_actions").size(), 2u);
  EXPECT_EQ(d->StateString(actions, "behavioral_ddos_actions[0].profile_name"), "second");
  EXPECT_EQ(d->StateAttr(actions, "behavioral_ddos_actions[0].hostname_count")->DebugString(), "2");
  EXPECT_EQ(d->StateString(actions, "behavioral_ddos_actions[1].action"), "alert");
  EXPECT_EQ(d->StateString(actions, "behavioral_ddos_actions[1].profile_name"), "");
  EXPECT_EQ(d->StateAttr(actions, "behavioral_ddos_actions[1].hostname_count")->DebugString(), "0");
  ExpectEmptyPlan(*d, cfg);

  // No action for the profile in the policy; a bypass condition that is not a condition document.
  auto none = NewDriver()->Apply(
      Config()
          .Data("tivrak_appsec_behavioral_ddos_action", "a",
                {{"config_id", id}, {"security_policy_id", "P1"}, {"behavioral_ddos_profile_id", 1}})
          .str());
  // Profile 1 exists, but P1's actions name only 2 and 99. Asking for a single action that is not
  // there is an error, unlike the list, which returns whatever it finds.
  EXPECT_TRUE(none.HasError("calling 'GetBehavioralDDoSAction'")) << none.Report();
  // A configuration of its own keeps the broken document away from the one read above. A
  // bypassCondition that is a string can't be read as conditions, and both the single read and the
  // listing must fail, each with its own message, and not drop the condition quietly.
  const int64_t bad = api_->AddConfig("bad");
  api_->SetDocument(
      bad, 1, "behavioral-ddos",
      json::parse(R"({"behavioralDdosProfiles": [{"profileId": 3, "bypassCondition": "garbage"}]})"));
  auto invalid = NewDriver()->Apply(Config()
                                        .Data("tivrak_appsec_behavioral_ddos_profile", "p",
                                              {{"config_id", bad}, {"behavioral_ddos_profile_id", 3}})
                                        .str());
  EXPECT_TRUE(invalid.HasError("reading behavioral DDoS profile")) << invalid.Report();
  auto listed = NewDriver()->Apply(
      Config().Data("tivrak_appsec_behavioral_ddos_profiles", "p", {{"config_id", bad}}).str());
  EXPECT_TRUE(listed.HasError("listing behavioral DDoS profiles")) << listed.Report();
  ExpectSigned();
}

// State addresses made of the resource type and the names "endpoint" and "whole" that Cfg gives
// its two resources. Changing a name in one place means changing it in the other.
constexpr const char* kEndpoint = "tivrak_appsec_api_request_constraints.endpoint";
constexpr const char* kWhole = "tivrak_appsec_api_request_constraints.whole";

// Fixture with one configuration and the policies P1 and P2, two endpoints each. Endpoint and
// Whole build the attributes of the two forms of the resource, Cfg turns them into a
// configuration, and Actions reads what the platform holds. The tests can so compare three views
// that may differ: configuration, state and platform.
class ConstraintsE2E : public testsupport::AppSecE2E {
 protected:
  ConstraintsE2E() : AppSecE2E({.site = testsupport::Site{{}, {{"P1", "One"}, {"P2", "Two"}}}}) {}
  // Two endpoints per policy are the least that tells a policy-wide write from a write to one
  // endpoint: after the first both hold the action, after the second only one does. No action is
  // set here.
  void Hold() override {
    api_->AddApiEndpoint(config_id_, 1, 10, "pets", {"P1"});
    api_->AddApiEndpoint(config_id_, 1, 11, "toys", {"P1"});
    api_->AddApiEndpoint(config_id_, 1, 12, "food", {"P2"});
    api_->AddApiEndpoint(config_id_, 1, 13, "beds", {"P2"});
  }
  // A null argument leaves that resource out, which is what passing nullptr does. Leaving out a
  // resource that is already in the state would plan its destruction, so tests that go on with the
  // same driver pass both.
  std::string Cfg(json endpoint, json whole) const {
    Config c;
    if (!endpoint.is_null())
      c.Resource("tivrak_appsec_api_request_constraints", "endpoint", std::move(endpoint));
    if (!whole.is_null()) c.Resource("tivrak_appsec_api_request_constraints", "whole", std::move(whole));
    return c.str();
  }
  json Endpoint(int64_t api, const std::string& action) const {
    return {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"api_endpoint_id", api}, {"action", action}};
  }
  // The default policy is P2 while Endpoint is fixed to P1, so by default the two resources touch
  // different endpoints. Tests of the overlap pass "P1" here.
  json Whole(const std::string& action, const std::string& policy = "P2") const {
    return {{"config_id", config_id_}, {"security_policy_id", policy}, {"action", action}};
  }
  // Returns a copy of the platform's map from endpoint ID, as a string, to action, without going
  // through the provider. An endpoint nobody has written to is missing from it: after a create for
  // endpoint 10 alone, P1 gives {"10": "deny"} with no entry for 11. A policy without entries
  // gives an empty object.
  json Actions(const std::string& policy) const {
    return api_->GetConfig(config_id_)->versions.at(1).further["constraints"].value(policy, json::object());
  }
};

TEST_P(ConstraintsE2E, OneEndpointAndAWholePolicyThroughTheirLifecycle) {
  auto d = NewDriver();
  std::string cfg = Cfg(Endpoint(10, "deny"), Whole("alert"));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const std::string c = std::to_string(config_id_);
  // The ID's number of parts tells the two forms apart: configuration, policy and endpoint for one
  // endpoint, and only the first two for a whole policy. Import takes the same strings.
  EXPECT_EQ(d->StateString(kEndpoint, "id"), c + ":P1:10");
  EXPECT_EQ(d->StateString(kWhole, "id"), c + ":P2");
  EXPECT_EQ(Actions("P1"), json({{"10", "deny"}}));
  EXPECT_EQ(Actions("P2"), json({{"12", "alert"}, {"13", "alert"}})) << "the whole policy takes the action";
  // An import stores what the create stored: the whole policy has no endpoint.
  auto taken = NewDriver();
  ASSERT_TRUE(taken->Import(Cfg(nullptr, Whole("alert")), kWhole, c + ":P2").ok());
  // Comparing the whole values covers every attribute at once, including the endpoint ID that has
  // to stay unset for a whole policy.
  EXPECT_EQ(taken->StateValue(kWhole)->DebugString(), d->StateValue(kWhole)->DebugString());

  cfg = Cfg(Endpoint(10, "alert"), Whole("deny_custom_77"));
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // Only the action differs, and it is not part of the ID, so the resource is updated in place and
  // keeps its address and ID.
  EXPECT_EQ(updated.FindChange(kEndpoint)->action, tfdriver::Action::kUpdate);
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(Actions("P1"), json({{"10", "alert"}}));
  EXPECT_EQ(Actions("P2"), json({{"12", "deny_custom_77"}, {"13", "deny_custom_77"}}));

  // An endpoint's action changed elsewhere is read back; the whole policy's is what it wrote, so
  // a change to it elsewhere is not seen.
  api_->SetConstraintAction(config_id_, 1, "P1", 10, "none");
  api_->SetPolicyConstraintAction(config_id_, 1, "P2", "none");
  auto drift = d->Plan(cfg);
  ASSERT_TRUE(drift.ok()) << drift.Report();
  ExpectAction(drift, kEndpoint, tfdriver::Action::kUpdate);
  ExpectAction(drift, kWhole, tfdriver::Action::kNoOp);
  // Writes endpoint 10 alone. P2 was planned as unchanged, so its endpoints keep the "none" set
  // above while the state goes on saying "deny_custom_77". The checks after the destroy rely on
  // that difference.
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(Actions("P1")["10"], "alert");
  EXPECT_EQ(d->StateString(kWhole, "action"), "deny_custom_77");

  // Destroy: the endpoint's action becomes "none", the policy's protection is turned off and its
  // actions stay.
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Actions("P1")["10"], "none");
  EXPECT_EQ(Actions("P2")["12"], "none") << "what the change elsewhere left";
  const json protections = api_->GetConfig(config_id_)->versions.at(1).policies.at("P2").protections;
  // Asserted before the indexing below because protections is const. An absent switch and one set
  // to false are different outcomes here: P2 must have it written as false, P1 must not have it at
  // all.
  ASSERT_TRUE(protections.contains("applyApiConstraints")) << protections;
  EXPECT_EQ(protections["applyApiConstraints"], false);
  EXPECT_EQ(api_->GetConfig(config_id_)->versions.at(1).policies.at("P1").protections.count("applyApiConstraints"),
            0u)
      << "the endpoint's destroy leaves the switch alone";
  ExpectSigned();
}

// A policy-wide action with one endpoint of the same policy set otherwise. The platform's
// policy-wide write sets every endpoint, so the endpoint's is written after it (depends_on).
TEST_P(ConstraintsE2E, AWholePolicyAndOneOfItsEndpointsLiveSideBySide) {
  json endpoint = Endpoint(10, "alert");
  // Orders the two creates. The policy-wide write sets 10 and 11 to "deny", then the endpoint's
  // sets 10 to "alert". The other way round the policy-wide write would come last and leave "deny"
  // on both.
  endpoint["depends_on"] = {kWhole};
  const std::string cfg = Cfg(endpoint, Whole("deny", "P1"));
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(Actions("P1"), json({{"10", "alert"}, {"11", "deny"}}));
  EXPECT_EQ(d->StateString(kWhole, "action"), "deny");
  ExpectEmptyPlan(*d, cfg);

  // A policy-wide write made elsewhere sets the endpoint too: its own resource writes it back,
  // the policy's keeps what it wrote.
  api_->SetPolicyConstraintAction(config_id_, 1, "P1", "none");
  auto drift = d->Plan(cfg);
  ASSERT_TRUE(drift.ok()) << drift.Report();
  ExpectAction(drift, kWhole, tfdriver::Action::kNoOp);
  ExpectAction(drift, kEndpoint, tfdriver::Action::kUpdate);
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // Only the endpoint's resource was planned for an update, so 10 returns to "alert" and 11 keeps
  // the "none" written elsewhere.
  EXPECT_EQ(Actions("P1"), json({{"10", "alert"}, {"11", "none"}}));
  ExpectEmptyPlan(*d, cfg);

  // A change of the policy-wide action in the configuration is written to the whole policy.
  const std::string alerting = Cfg(endpoint, Whole("deny_custom_5", "P1"));
  auto changed = d->Apply(alerting);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  // Unlike the write made elsewhere, this change is visible to the plan: the configured
  // "deny_custom_5" differs from the "deny" the state has kept, so an update follows.
  ExpectAction(changed, kWhole, tfdriver::Action::kUpdate);
  EXPECT_EQ(Actions("P1")["11"], "deny_custom_5");
  ExpectSigned();
}

// Every combination of a policy-wide action and endpoint resources of the same policy (each
// endpoint written after the policy's, depends_on) plans nothing once applied, nor when applied
// again, and so after a change of all of them in one apply.
TEST_P(ConstraintsE2E, NoCombinationOfAWholePolicyAndItsEndpointsFlips) {
  using Endpoints = std::map<int64_t, std::string>;
  // One combination of resources and the outcome expected from it. An endpoint in endpoints has a
  // resource of its own; one left out has only the policy-wide action, if there is one.
  struct Case {
    const char* name;
    std::string whole;  // empty: no policy-wide resource
    Endpoints endpoints;
    json held;  // what the platform holds for P1 once applied
  };
  // In held an endpoint's own action wins over the policy-wide one. For "whole_and_one_endpoint",
  // "deny" goes to 10 and 11 and then "alert" to 10, which gives {"10": "alert", "11": "deny"}.
  // The nested braces become a JSON object because each inner pair starts with a string.
  const Case cases[] = {
      {"whole_alone", "deny", {}, {{"10", "deny"}, {"11", "deny"}}},
      {"whole_and_one_endpoint", "deny", {{10, "alert"}}, {{"10", "alert"}, {"11", "deny"}}},
      {"whole_and_the_same_on_an_endpoint", "deny", {{10, "deny"}}, {{"10", "deny"}, {"11", "deny"}}},
      {"whole_and_every_endpoint", "deny", {{10, "alert"}, {11, "alert"}}, {{"10", "alert"}, {"11", "alert"}}},
      {"whole_and_every_endpoint_otherwise", "deny", {{10, "alert"}, {11, "none"}},
       {{"10", "alert"}, {"11", "none"}}},
      {"two_endpoints_alone", "", {{10, "alert"}, {11, "deny_custom_5"}}, {{"10", "alert"}, {"11", "deny_custom_5"}}},
  };
  const auto cfg = [&](const std::string& whole, const Endpoints& endpoints) {
    Config c;
    if (!whole.empty()) c.Resource("tivrak_appsec_api_request_constraints", "whole", Whole(whole, "P1"));
    for (const auto& [api, action] : endpoints) {
      json e = Endpoint(api, action);
      // Added only when the policy-wide resource is declared, since Terraform refuses a depends_on
      // that names a resource the configuration does not have.
      if (!whole.empty()) e["depends_on"] = {kWhole};
      c.Resource("tivrak_appsec_api_request_constraints", "e" + std::to_string(api), e);
    }
    return c.str();
  };
  // The same resources with every action another.
  const auto other = [](const std::string& action) { return action == "alert" ? "none" : "alert"; };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases share one configuration on the platform, and destroying a policy-wide resource
    // leaves its actions in place. Both endpoints are reset so that no case starts from what the
    // previous one left, and the new driver below starts with an empty state.
    for (const char* e : {"10", "11"}) api_->SetConstraintAction(config_id_, 1, "P1", std::stoll(e), "none");
    auto d = NewDriver();
    const std::string first = cfg(k.whole, k.endpoints);
    auto created = d->Apply(first);
    ASSERT_TRUE(created.ok()) << created.Report();
    EXPECT_EQ(Actions("P1"), k.held);
    ExpectEmptyPlan(*d, first);
    auto reapplied = d->Apply(first);
    ASSERT_TRUE(reapplied.ok()) << reapplied.Report();
    // A second apply must change nothing, for each resource by itself. If the two forms undid each
    // other's writes, an update would show up here.
    for (const auto& c : reapplied.changes()) EXPECT_EQ(c.action, tfdriver::Action::kNoOp) << c.address;

    Endpoints changed;
    json held = k.held;
    // Works out what the platform should hold after the change. Endpoints with their own resource
    // take their new action first. For "whole_and_one_endpoint", 10 goes from "alert" to "none".
    for (const auto& [api, action] : k.endpoints) {
      changed[api] = other(action);
      held[std::to_string(api)] = changed[api];
    }
    const std::string whole = k.whole.empty() ? "" : other(k.whole);
    if (!whole.empty()) {
      for (const char* e : {"10", "11"}) {
        // Only endpoints without a resource of their own follow the policy-wide action. In the
        // same example 11 goes from "deny" to "alert", which gives {"10": "none", "11": "alert"};
        // where both endpoints have resources, nothing is changed here.
        if (!changed.count(std::stoll(e))) held[e] = whole;
      }
    }
    const std::string second = cfg(whole, changed);
    auto updated = d->Apply(second);
    ASSERT_TRUE(updated.ok()) << updated.Report();
    EXPECT_EQ(Actions("P1"), held);
    ExpectEmptyPlan(*d, second);
    ASSERT_TRUE(d->Destroy(second).ok());
  }
  ExpectSigned();
}

TEST_P(ConstraintsE2E, AnotherEndpointReplacesAndAnotherPolicyIsRefused) {
  auto d = NewDriver();
  std::string cfg = Cfg(Endpoint(10, "alert"), Whole("deny_custom_77"));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string c = std::to_string(config_id_);

  // Another endpoint is another object.
  cfg = Cfg(Endpoint(11, "alert"), Whole("deny_custom_77"));
  auto moved = d->Apply(cfg);
  ASSERT_TRUE(moved.ok()) << moved.Report();
  // The endpoint is part of the ID, so moving from 10 to 11 can't be an update. The delete comes
  // first and sets 10 to "none"; the create then sets 11 to "alert".
  EXPECT_EQ(moved.FindChange(kEndpoint)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_EQ(d->StateString(kEndpoint, "id"), c + ":P1:11");
  EXPECT_EQ(Actions("P1"), json({{"10", "none"}, {"11", "alert"}})) << "the old endpoint was reset";
  ExpectEmptyPlan(*d, cfg);

  // Another policy is refused at plan.
  auto refused = d->Plan(Cfg(Endpoint(11, "alert"), Whole("deny_custom_77", "P1")));
  // The policy is part of the ID too, but a change of it is an error and not a replacement. The
  // message gives the configured P1 first and then P2, from the ID in the state.
  EXPECT_TRUE(refused.HasError(
      "security_policy_id value P1 specified in configuration differs from resource ID's value P2"))
      << refused.Report();
  ExpectSigned();
}

TEST_P(ConstraintsE2E, ImportInBothFormsAndAnEndpointThatVanished) {
  api_->SetConstraintAction(config_id_, 1, "P1", 11, "deny");
  // Both endpoints of P2 get the same action, which gives the import of the whole policy one value
  // to store. What happens when they disagree has a test of its own below.
  api_->SetConstraintAction(config_id_, 1, "P2", 12, "alert");
  api_->SetConstraintAction(config_id_, 1, "P2", 13, "alert");
  const std::string cfg = Cfg(Endpoint(11, "deny"), Whole("alert"));
  auto d = NewDriver();
  const std::string c = std::to_string(config_id_);
  auto one = d->Import(cfg, kEndpoint, c + ":P1:11");
  ASSERT_TRUE(one.ok()) << one.Report();
  auto whole = d->Import(cfg, kWhole, c + ":P2");
  ASSERT_TRUE(whole.ok()) << whole.Report();
  EXPECT_EQ(d->StateString(kWhole, "action"), "alert");
  ExpectEmptyPlan(*d, cfg);

  // Too few parts, and an endpoint part that is not a number. Each attempt uses a new driver, so
  // the state that d has imported is left alone for the refresh below.
  for (const std::string& bad : {c, c + ":P1:x"}) {
    auto refused = NewDriver()->Import(cfg, kEndpoint, bad);
    EXPECT_FALSE(refused.ok()) << bad;
  }

  // An object gone from the platform is no failure: the refresh warns and drops it from the state.
  // The policy-wide resource stays, as it belongs to P2 and never referred to endpoint 11.
  api_->RemoveApiEndpoint(config_id_, 1, 11);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "API Request Constraints not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kEndpoint).has_value());
  EXPECT_TRUE(d->StateValue(kWhole).has_value());
  ExpectSigned();
}

// Imported beside an endpoint with an action of its own, a policy-wide action has no one value to
// read. The apply after the import takes the configured one as the endpoints carrying it show it,
// and overrides no endpoint; where none carries it, it is written to every endpoint.
TEST_P(ConstraintsE2E, AnImportedPolicyWideActionOverridesNoEndpoint) {
  json endpoint = Endpoint(10, "deny");
  endpoint["depends_on"] = {kWhole};
  struct Case {
    std::string name, other;  // what endpoint 11 holds
    json held;                // what the platform holds for P1 after the apply
    // Whether the apply after the import may send anything that changes the platform.
    bool written;
  };
  // "alert" is configured for the whole of P1 in both cases. In the first, 11 already holds it, so
  // nothing is sent and 10 keeps "deny". In the second neither 10 ("deny") nor 11 ("none") holds
  // it, so it is written to both, 10 included.
  for (const Case& c : {Case{"carried", "alert", {{"10", "deny"}, {"11", "alert"}}, false},
                        Case{"carried by none", "none", {{"10", "alert"}, {"11", "alert"}}, true}}) {
    SCOPED_TRACE(c.name);
    api_->SetConstraintAction(config_id_, 1, "P1", 10, "deny");
    api_->SetConstraintAction(config_id_, 1, "P1", 11, c.other);
    const std::string cfg = Cfg(endpoint, Whole("alert", "P1"));
    auto d = NewDriver();
    const std::string ref = std::to_string(config_id_);
    ASSERT_TRUE(d->Import(cfg, kEndpoint, ref + ":P1:10").ok());
    ASSERT_TRUE(d->Import(cfg, kWhole, ref + ":P1").ok());
    // The endpoints disagree: no action is stored, not an empty one that its own check refuses
    // in the configuration Terraform generates from the import.
    EXPECT_TRUE(d->StateValue(kWhole)->GetAttr("action").IsNull()) << d->StateValue(kWhole)->DebugString();
    // The requests of the two imports are left out of the count that follows, which starts from
    // this index.
    const size_t before = fp_.RequestCount();
    auto applied = d->Apply(cfg);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(Actions("P1"), c.held);
    size_t writes = 0;
    const auto all = fp_.Requests();
    // Adds one for each request that is not a GET. Only whether there was a write is compared, so
    // the test does not depend on how many requests one takes.
    for (size_t i = before; i < all.size(); ++i) writes += all[i].method != "GET";
    EXPECT_EQ(writes > 0, c.written);
    // Stored in both cases, even where nothing was sent: the apply replaces the null left by the
    // import with the configured action.
    EXPECT_EQ(d->StateString(kWhole, "action"), "alert");
    // After a policy-wide write 10 holds "alert" while its own resource asks for "deny", so the
    // next plan has an update to make and can't be empty.
    if (!c.written) ExpectEmptyPlan(*d, cfg);
  }
}

TEST_P(ConstraintsE2E, ActionsAreCheckedAndListed) {
  // Wrong case, a custom action without its ID, and an unknown word. All must be refused at plan,
  // before an apply could send them.
  for (const char* action : {"Deny", "deny_custom_", "block"}) {
    auto refused = NewDriver()->Plan(Cfg(Endpoint(10, action), nullptr));
    EXPECT_TRUE(
        refused.HasError("\"action\" may only contain alert, deny, deny_custom_{custom_deny_id}, none"))
        << action << refused.Report();
  }
  auto created = NewDriver()->Plan(Cfg(Endpoint(10, "deny_custom_12"), nullptr));
  EXPECT_TRUE(created.ok()) << created.Report();

  api_->SetConstraintAction(config_id_, 1, "P1", 10, "deny");
  const std::string cfg = Config()
                              .Data("tivrak_appsec_api_request_constraints", "all",
                                    {{"config_id", config_id_}, {"security_policy_id", "P1"}})
                              .Data("tivrak_appsec_api_request_constraints", "one",
                                    {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"api_id", 10}})
                              .Data("tivrak_appsec_api_request_constraints", "missing",
                                    {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"api_id", 99}})
                              .str();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  // Endpoint 11 never had an action set, yet it is listed, with "none". Listing by policy
  // therefore goes through the policy's endpoints and not only those with an action.
  EXPECT_EQ(StateJSON(*d, "data.tivrak_appsec_api_request_constraints.all"),
            json::parse(R"({"apiEndpoints": [{"id": 10, "action": "deny"}, {"id": 11, "action": "none"}]})"));
  EXPECT_EQ(StateJSON(*d, "data.tivrak_appsec_api_request_constraints.one"),
            json::parse(R"({"apiEndpoints": [{"id": 10, "action": "deny"}]})"));
  // An unknown api_id gives an empty object, not the null list that the API endpoints data source
  // gives when nothing matches.
  EXPECT_EQ(StateJSON(*d, "data.tivrak_appsec_api_request_constraints.missing"), json::object());
  EXPECT_EQ(d->StateString("data.tivrak_appsec_api_request_constraints.one", "id"), std::to_string(config_id_));
  ExpectSigned();
}

// Ten resources in one apply with no depends_on between them, so nothing fixes their order. All
// write to the same configuration version, each to its own policy and endpoint: for i = 3,
// endpoint 103 of Q3. A write that lost another's would leave one of the ten without its "deny".
TEST_P(ConstraintsE2E, TenAtOnce) {
  Config c;
  for (int i = 0; i < 10; ++i) {
    const std::string policy = "Q" + std::to_string(i);
    api_->AddPolicy(config_id_, 1, policy, policy);
    api_->AddApiEndpoint(config_id_, 1, 100 + i, "e" + std::to_string(i), {policy});
    c.Resource("tivrak_appsec_api_request_constraints", "r" + std::to_string(i),
               {{"config_id", config_id_},
                {"security_policy_id", policy},
                {"api_endpoint_id", 100 + i},
                {"action", "deny"}});
  }
  auto d = NewDriver();
  auto applied = d->Apply(c.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, c.str());
  // Reads the platform and not the state, since the state would show "deny" even if a write had
  // been lost. A missing entry reads as null and fails the comparison.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Actions("Q" + std::to_string(i))[std::to_string(100 + i)], "deny");
  ASSERT_TRUE(d->Destroy(c.str()).ok());
  ExpectSigned();
}

// The bodies written with TEST_P run only for a suite that is instantiated, so a new fixture in
// this file needs a line of its own here.
TIVRAK_PRODUCT_E2E_MODES(ProtectionsE2E);
TIVRAK_PRODUCT_E2E_MODES(ConstraintsE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
