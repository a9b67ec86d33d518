// The SIEM settings, the IP/geo firewall, bypass network lists, malware policies with their
// actions and the IP/geo and malware protection switches under the test driver, against the
// security model.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::FakeAppSec;
using tivrak::testing::producte2e::Config;

// Resource addresses as the driver's state and plans key them: type, dot, name. The "f" and "b"
// must match the name each test gives to Config().Resource, or StateString and FindChange look up
// an address that was never applied. The ten-writer test names its resources after policies, so it
// does not use these.
constexpr const char* kIPGeo = "tivrak_appsec_ip_geo.f";
constexpr const char* kBypass = "tivrak_appsec_bypass_network_lists.b";

// Starts each test with one configuration that holds the single security policy P1. The tests
// write through a driver and then read the platform's own documents back, so a wrong write and a
// wrong read cannot cancel out. Further policies have to be added by the test that needs them.
class PolicyFirewallE2E : public testsupport::AppSecE2E {
 protected:
  // A derived fixture that passes its own Start replaces this default whole, the site included, so
  // it must name P1 again if its tests use that policy.
  explicit PolicyFirewallE2E(testsupport::Start start = {.site = testsupport::Site{{}, {{"P1", "One"}}}})
      : AppSecE2E(std::move(start)) {}
  // Reads version 1 and P1, whatever the newest version is. That fits tests that never make
  // version 1 live; once a write has gone to a clone, the clone's version has to be read instead,
  // as the ten-writer test does with version 3.
  json Protections() const { return api_->GetConfig(config_id_)->versions.at(1).policies.at("P1").protections; }
};

// The exceptions object as an attribute: every protection written, null where none is given.
json Exceptions(const json& given) {
  json out = given;
  // Given members win and the rest are filled in as null: {"rate": ["block"]} comes back with
  // "rate" untouched and ten nulls beside it. A protection added to the schema has to be added
  // here too, or the object is no longer complete.
  for (const char* p : {"ip_geo", "bot_management", "rate", "url_protection", "slow_post", "custom_rules", "waf",
                        "api_request_constraints", "client_rep", "malware_protection", "kelvor_protection"}) {
    if (!out.contains(p)) out[p] = nullptr;
  }
  return out;
}

// Takes the optional flags through left out, written, and true turned to false, with an import
// after each. The driver `d` carries its state from the create to the destroy, while each import
// uses a new driver, so it can only know what the platform answers.
TEST_P(PolicyFirewallE2E, SiemSettings) {
  const std::string addr = "tivrak_appsec_siem_settings.s";
  json siem = {{"config_id", config_id_},
               {"enable_siem", true},
               {"enable_for_all_policies", false},
               {"security_policy_ids", {"P1"}},
               {"siem_id", 2},
               {"exceptions", json::array({Exceptions({{"ip_geo", {"alert", "deny"}}, {"waf", {"*"}}})})}};
  auto d = NewDriver();
  std::string cfg = Config().Resource("tivrak_appsec_siem_settings", "s", siem).str();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  json held = Document("siem");
  EXPECT_EQ(held["siemDefinitionId"], 2);
  // Only the action types are sorted, since their order carries no meaning. The exceptions keep
  // the order in which they were sent, so the comparison below also fixes ip_geo before waf, and
  // shows that the nine null protections send no entry at all.
  for (json& e : held["exceptions"]) std::sort(e["actionTypes"].begin(), e["actionTypes"].end());  // sets
  EXPECT_EQ(held["exceptions"], json::parse(R"([{"protection": "ipgeo", "actionTypes": ["alert", "deny"]},
                                                {"protection": "waf", "actionTypes": ["*"]}])"));
  // Asked with contains because operator[] on a non-const json would insert the missing key as
  // null and so hide the difference between absent and null.
  EXPECT_FALSE(held.contains("includeJA4FingerprintToSiem")) << "not written, not sent";
  EXPECT_EQ(d->StateString(addr, "id"), std::to_string(config_id_));
  // An import stores what the platform answers: the bot-management flag it always answers, false
  // here, where the create that left it out holds none; the same configuration plans nothing
  // after either.
  auto taken = NewDriver();
  ASSERT_TRUE(taken->Import(cfg, addr, std::to_string(config_id_)).ok());
  // The text form tells false from null, which is the point here: the configuration leaves the
  // flag out, the imported state holds false, and the plan below must still be empty.
  EXPECT_EQ(taken->StateAttr(addr, "enable_truvam_siem")->DebugString(), "false");
  EXPECT_TRUE(IsNull(*taken, addr, "include_ja4_fingerprint_to_siem")) << "not answered";
  ExpectEmptyPlan(*taken, cfg);

  // Written false is sent false.
  siem["include_ja4_fingerprint_to_siem"] = false;
  siem["enable_truvam_siem"] = true;
  // `siem` is edited in place, so every later configuration in this test is without exceptions as
  // well. The check near the end that none are held uses the document read after this apply, not a
  // later one.
  siem.erase("exceptions");
  cfg = Config().Resource("tivrak_appsec_siem_settings", "s", siem).str();
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  held = Document("siem");
  EXPECT_EQ(held["includeJA4FingerprintToSiem"], false);
  EXPECT_EQ(held["enabledTruvamSiemEvents"], true);

  auto imported = NewDriver();
  ASSERT_TRUE(imported->Import(cfg, addr, std::to_string(config_id_)).ok());
  ExpectEmptyPlan(*imported, cfg);

  // The platform's false is stored as false: an import under a configuration that writes false
  // plans nothing.
  siem["enable_truvam_siem"] = false;
  cfg = Config().Resource("tivrak_appsec_siem_settings", "s", siem).str();
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(Document("siem")["enabledTruvamSiemEvents"], false);
  auto falsely = NewDriver();
  ASSERT_TRUE(falsely->Import(cfg, addr, std::to_string(config_id_)).ok());
  for (const char* flag : {"enable_truvam_siem", "include_ja4_fingerprint_to_siem"}) {
    EXPECT_EQ(falsely->StateAttr(addr, flag)->DebugString(), "false") << flag;
  }
  ExpectEmptyPlan(*falsely, cfg);

  // Each row is a patch laid over a configuration that is otherwise accepted, so the error can
  // only come from the patched member. A siem_id of 0 is reported as not given.
  for (const auto& [name, bad, error] : std::vector<std::tuple<std::string, json, std::string>>{
           {"no SIEM definition", {{"siem_id", 0}}, "value not found: siem_id"},
           {"an unknown action type", {{"exceptions", json::array({Exceptions({{"rate", {"block"}}})})}},
            "value 'block' is invalid"}}) {
    json wrong = siem;
    // A merge patch deletes members patched with null, but it replaces an array whole. The nulls
    // that Exceptions fills in therefore survive inside the "exceptions" array.
    wrong.merge_patch(bad);
    auto refused = NewDriver()->Apply(Config().Resource("tivrak_appsec_siem_settings", "x", wrong).str());
    EXPECT_TRUE(refused.HasError(error)) << name << refused.Report();
  }

  // Exceptions dropped are sent as none; destroy switches SIEM off.
  EXPECT_FALSE(held.contains("exceptions"));
  ASSERT_TRUE(d->Destroy(cfg).ok());
  // The document is still there after the destroy; it is the switch inside it that has turned
  // false.
  EXPECT_EQ(Document("siem")["enableSiem"], false);
  ExpectSigned();
}

// One driver walks a single resource from block mode through drift to allow mode and destroy, each
// stage starting from what the last left on the platform. The braces matter: the outermost pair
// around a control makes a list with one block in it, not an object.
TEST_P(PolicyFirewallE2E, IPGeoThroughBothModes) {
  json block = {{"config_id", config_id_},
                {"security_policy_id", "P1"},
                {"mode", "block"},
                {"geo_controls", {{{"geo_network_lists", {"GEO_1"}}}}},
                {"ip_controls", {{{"ip_network_lists", {"IP_1"}}, {"action", "alert"}}}},
                {"exception_ip_network_lists", {"OK_1"}},
                {"ukraine_geo_control_action", "alert"}};
  auto d = NewDriver();
  std::string cfg = Config().Resource("tivrak_appsec_ip_geo", "f", block).str();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);  // the geo block's action left out, though "deny" was sent and read back
  const std::string path = "security-policies/P1/ip-geo-firewall";
  // The whole document is compared, so an unexpected member fails as well. Mode "block" becomes
  // "blockSpecificIPGeo", and the exception lists land under ipControls as the allowed lists, next
  // to the blocked ones.
  EXPECT_EQ(Document(path), json::parse(R"({"block": "blockSpecificIPGeo",
    "geoControls": {"blockedIPNetworkLists": {"networkList": ["GEO_1"], "action": "deny"}},
    "ipControls": {"allowedIPNetworkLists": {"networkList": ["OK_1"]},
                   "blockedIPNetworkLists": {"networkList": ["IP_1"], "action": "alert"}},
    "ukraineGeoControl": {"action": "alert"}})"))
      << "the geo block's action is deny when left out";
  EXPECT_EQ(d->StateString(kIPGeo, "id"), std::to_string(config_id_) + ":P1");

  // An action the platform no longer holds shows as drift and is written again.
  api_->SetDocument(config_id_, 1, path, json::parse(R"({"block": "blockSpecificIPGeo",
    "geoControls": {"blockedIPNetworkLists": {"networkList": ["GEO_1"], "action": "deny"}},
    "ipControls": {"allowedIPNetworkLists": {"networkList": ["OK_1"]},
                   "blockedIPNetworkLists": {"networkList": ["IP_1"], "action": "alert"}}})"));
  auto drift = d->Plan(cfg);
  ASSERT_NE(drift.FindChange(kIPGeo), nullptr) << drift.Report();
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(Document(path)["ukraineGeoControl"]["action"], "alert");
  ExpectEmptyPlan(*d, cfg);

  auto imported = NewDriver();
  ASSERT_TRUE(imported->Import(cfg, kIPGeo, std::to_string(config_id_) + ":P1").ok());
  ExpectEmptyPlan(*imported, cfg);

  // Allow mode sends the exceptions and the action for the rest ("deny" when left out) alone.
  const json allow = {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"mode", "allow"},
                      {"exception_ip_network_lists", {"OK_1", "OK_2"}}};
  cfg = Config().Resource("tivrak_appsec_ip_geo", "f", allow).str();
  auto switched = d->Plan(cfg);
  ASSERT_TRUE(switched.ok()) << switched.Report();
  ASSERT_NE(switched.FindChange(kIPGeo), nullptr) << switched.Report();
  // The action has to be unknown in the plan because the apply ends with "deny" in state, as
  // checked below. Terraform rejects a value that was planned as null and comes back set.
  EXPECT_FALSE(switched.FindChange(kIPGeo)->after.GetAttr("block_action").IsKnown())
      << "left out, allow mode reads back the action it sends";
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // The geo controls, the blocked IP lists and the Ukraine action of block mode are gone, so a
  // change of mode replaces the document and does not merge into it.
  EXPECT_EQ(Document(path), json::parse(R"({"block": "blockAllTrafficExceptAllowedIPs", "blockAllAction": "deny",
    "ipControls": {"allowedIPNetworkLists": {"networkList": ["OK_1", "OK_2"]}}})"));
  EXPECT_EQ(d->StateString(kIPGeo, "block_action"), "deny");
  ExpectEmptyPlan(*d, cfg);

  // An existing firewall cannot be pointed at another policy: the plan fails instead of proposing
  // a replacement. `cfg` still names P1, so the destroy below acts on the original resource.
  json moved = allow;
  moved["security_policy_id"] = "P2";
  auto refused = d->Plan(Config().Resource("tivrak_appsec_ip_geo", "f", moved).str());
  EXPECT_TRUE(refused.HasError("security_policy_id value P2 specified in configuration differs from resource ID's value P1"))
      << refused.Report();

  // Destroy switches the network layer off and leaves the lists.
  ASSERT_TRUE(d->Destroy(cfg).ok());
  // The fallback is true, so a flag missing from the protections fails the check just as one left
  // on would.
  EXPECT_EQ(Protections().value("applyNetworkLayerControls", true), false);
  EXPECT_EQ(Document(path)["block"], "blockAllTrafficExceptAllowedIPs");
  ExpectSigned();
}

// First the input that plan, validate and import refuse, each with a new driver so that no state
// plays a part; then a policy that disappears beneath an applied resource.
TEST_P(PolicyFirewallE2E, IPGeoChecksAndAPolicyGone) {
  auto refused = NewDriver()->Plan(
      Config().Resource("tivrak_appsec_ip_geo", "f", {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"mode", "Block"}}).str());
  EXPECT_FALSE(refused.ok()) << "the mode's case counts";
  // The list has one item, so it is the empty string itself that is refused here and not the
  // length of the list.
  auto empty = NewDriver()->Plan(Config()
                                     .Resource("tivrak_appsec_ip_geo", "f",
                                               {{"config_id", config_id_},
                                                {"security_policy_id", "P1"},
                                                {"mode", "allow"},
                                                {"exception_ip_network_lists", {""}}})
                                     .str());
  EXPECT_TRUE(empty.HasError("empty or invalid string value for config parameter exception_ip_network_lists"))
      << empty.Report();
  // A control block without its lists would be written as no block, which the read then clears:
  // refused at validate, at the lists' path, however they are missing.
  for (const char* block : {"geo_controls", "ip_controls", "asn_controls"}) {
    // The attribute's name is derived from the block's: "geo_controls" is cut at its first
    // underscore to "geo", which gives "geo_network_lists". The same rule gives "ip_network_lists"
    // and "asn_network_lists".
    const std::string lists = std::string(block).substr(0, std::string(block).find('_')) + "_network_lists";
    // Left out (none), written null, empty.
    for (const std::optional<json>& missing : {std::optional<json>(), std::optional<json>(nullptr),
                                               std::optional<json>(json::array())}) {
      SCOPED_TRACE(std::string(block) + " " + (missing ? missing->dump() : "left out"));
      json control = {{"action", "deny"}};
      // The condition asks whether the optional holds anything, not what the json in it is. An
      // empty optional leaves the key out, while one that holds a json null writes the key with
      // null, so the two remain separate cases.
      if (missing) control[lists] = *missing;
      auto validated = NewDriver()->Validate(
          Config()
              .Resource("tivrak_appsec_ip_geo", "f",
                        {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"mode", "block"}, {block, json::array({control})}})
              .str());
      const auto errors = validated.Errors();
      // Exactly one error is required, so a missing list is not reported twice. This has to be an
      // ASSERT, since the lines below index errors[0].
      ASSERT_EQ(errors.size(), 1u) << validated.Report();
      EXPECT_EQ(errors[0].summary, lists + ": attribute supports 1 item as a minimum, config has 0 declared");
      ASSERT_TRUE(errors[0].path.has_value()) << errors[0].ToString();
      // For the geo block the path reads "geo_controls[0].geo_network_lists", which points at the
      // attribute inside the first block and not at the block.
      EXPECT_EQ(errors[0].path->ToString(), std::string(block) + "[0]." + lists);
    }
  }
  // The configuration's ID alone does not say which policy's firewall is meant, so the import
  // refuses it.
  auto bare = NewDriver()->Import(
      Config().Resource("tivrak_appsec_ip_geo", "f", {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"mode", "block"}}).str(),
      kIPGeo, std::to_string(config_id_));
  EXPECT_TRUE(bare.HasError("should be of form 'configID:securityPolicyID'")) << bare.Report();

  const std::string cfg =
      Config().Resource("tivrak_appsec_ip_geo", "f", {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"mode", "block"}}).str();
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Block mode without any control sends the mode alone; no empty geoControls or ipControls
  // objects go with it.
  EXPECT_EQ(Document("security-policies/P1/ip-geo-firewall"), json({{"block", "blockSpecificIPGeo"}}));
  // The policy is removed on the platform directly, so the driver's state still holds the firewall
  // when the refresh runs.
  api_->Edit(config_id_, [](FakeAppSec::Config& c) { c.versions.at(1).policies.erase("P1"); });
  auto refreshed = d->Refresh(cfg);
  // A firewall whose policy is gone must not fail the refresh: it gives a warning and the resource
  // leaves the state.
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "IPGeo not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kIPGeo).has_value());
}

// Lists are set, shortened and emptied. An empty list is refused in a configuration, yet it is
// exactly what the destroy writes, so removing the resource is the way to clear the lists.
TEST_P(PolicyFirewallE2E, BypassNetworkLists) {
  auto lists = [&](json ids) {
    return Config()
        .Resource("tivrak_appsec_bypass_network_lists", "b",
                  {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"bypass_network_list", std::move(ids)}})
        .str();
  };
  auto d = NewDriver();
  std::string cfg = lists({"1_A", "2_B"});
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  // Unlike the IP/geo firewall's ID, this one does not contain the policy.
  EXPECT_EQ(d->StateString(kBypass, "id"), std::to_string(config_id_)) << "the configuration's ID alone";
  const std::string path = "security-policies/P1/bypass-network-lists";
  EXPECT_EQ(Document(path)["networkLists"].size(), 2u);

  cfg = lists({"2_B"});
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  // The name is not part of the configuration; the platform adds it to each entry. It must not
  // show up as a difference, which the empty plan above confirms.
  EXPECT_EQ(Document(path), json::parse(R"({"networkLists": [{"id": "2_B", "name": "List 2_B"}]})"));

  auto empty = NewDriver()->Apply(lists(json::array()));
  EXPECT_TRUE(empty.HasError("bypass_network_list")) << empty.Report();
  EXPECT_FALSE(NewDriver()->Import(cfg, kBypass, std::to_string(config_id_)).ok()) << "the type has no import";

  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_EQ(Document(path), json({{"networkLists", json::array()}}));
  ExpectSigned();
}

// Ten writers of one live version in one apply: the configuration's SIEM settings, the IP/geo
// firewall of five policies and the bypass lists of four. One clone serves them all and no write is
// lost; once that clone is live too, changing all ten clones once more; destroying them writes to
// the newest clone without another.
TEST_P(PolicyFirewallE2E, TenWritersInOneApplyShareOneClone) {
  const std::vector<std::string> policies = {"P1", "P2", "P3", "P4", "P5"};
  // Starts at 1 because the fixture already made P1. The policies are added to version 1 before
  // the first apply, since the clone that takes the writes has to contain them.
  for (size_t i = 1; i < policies.size(); ++i) api_->AddPolicy(config_id_, 1, policies[i], "Policy " + policies[i]);
  // Being live is what forces the clone: the writes may not touch version 1, which is checked
  // after the first apply.
  api_->SetLive(config_id_, 1, "STAGING");
  // Round `r`'s writers: the network lists and the SIEM definition carry its number.
  const auto writers = [&](int r) {
    const std::string n = std::to_string(r);
    Config c;
    c.Resource("tivrak_appsec_siem_settings", "s",
               {{"config_id", config_id_},
                {"enable_siem", true},
                {"enable_for_all_policies", false},
                {"security_policy_ids", policies},
                {"siem_id", r}});
    // The writers add up to ten: one SIEM settings, five firewalls and four bypass lists. In round
    // 1, P1, P3 and P5 block lists such as GEO_P1_1, P2 and P4 allow lists such as OK_P2_1, and P2
    // to P5 bypass lists such as BY_P2_1. The round number at the end tells a new write from an
    // old one.
    for (size_t i = 0; i < policies.size(); ++i) {
      const std::string& p = policies[i];
      c.Resource("tivrak_appsec_ip_geo", p,
                 i % 2 == 0 ? json{{"config_id", config_id_}, {"security_policy_id", p}, {"mode", "block"},
                                   {"geo_controls", {{{"geo_network_lists", {"GEO_" + p + "_" + n}}, {"action", "alert"}}}}}
                            : json{{"config_id", config_id_}, {"security_policy_id", p}, {"mode", "allow"},
                                   {"exception_ip_network_lists", {"OK_" + p + "_" + n}}, {"block_action", "deny"}});
      // P1 gets no bypass lists. For the other policies two resources write to the same policy in
      // one apply, which is where one write could undo the other.
      if (i > 0) {
        c.Resource("tivrak_appsec_bypass_network_lists", p,
                   {{"config_id", config_id_}, {"security_policy_id", p}, {"bypass_network_list", {"BY_" + p + "_" + n}}});
      }
    }
    return c.str();
  };
  const auto doc = [&](int64_t version, const std::string& path) {
    // A document that does not exist is read as null, so a lost SIEM or bypass write appears as a
    // failed comparison that shows what was held.
    return api_->Document(config_id_, version, path).value_or(json());
  };
  // Every writer's object in `version` as round `r` wrote it.
  const auto expect_held = [&](int64_t version, int r) {
    const std::string n = std::to_string(r);
    // The checks run for versions 2 and 3 from the same lines, so the trace is what tells in a
    // failure which version was wrong.
    SCOPED_TRACE("version " + std::to_string(version));
    json siem_policies = doc(version, "siem")["firewallPolicyIds"];
    // The platform's order of the policies does not count; `policies` is already in sorted order,
    // so sorting this side is enough.
    std::sort(siem_policies.begin(), siem_policies.end());
    EXPECT_EQ(siem_policies, json(policies));
    EXPECT_EQ(doc(version, "siem")["siemDefinitionId"], r);
    for (size_t i = 0; i < policies.size(); ++i) {
      const std::string& p = policies[i];
      SCOPED_TRACE(p);
      const json firewall = doc(version, "security-policies/" + p + "/ip-geo-firewall");
      if (i % 2 == 0) {
        EXPECT_EQ(firewall["geoControls"]["blockedIPNetworkLists"]["networkList"], json({"GEO_" + p + "_" + n}));
      } else {
        EXPECT_EQ(firewall["ipControls"]["allowedIPNetworkLists"]["networkList"], json({"OK_" + p + "_" + n}));
      }
      if (i > 0) {
        const std::string list = "BY_" + p + "_" + n;
        EXPECT_EQ(doc(version, "security-policies/" + p + "/bypass-network-lists"),
                  json({{"networkLists", {{{"id", list}, {"name", "List " + list}}}}}));
      }
    }
  };
  auto d = NewDriver();
  const std::string cfg = writers(1);
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->Clones(), 1u) << "one clone for ten writers";
  ASSERT_EQ(api_->LatestVersion(config_id_), 2);
  expect_held(2, 1);
  EXPECT_FALSE(api_->Document(config_id_, 1, "siem").has_value()) << "the live version untouched";
  ExpectEmptyPlan(*d, cfg);

  // With version 2 live as well, the second round needs a new clone. The clone used in round 1
  // must not be taken again.
  api_->SetLive(config_id_, 2, "PRODUCTION");
  const std::string changed = writers(2);
  applied = d->Apply(changed);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->Clones(), 2u) << "one more clone for ten updates";
  ASSERT_EQ(api_->LatestVersion(config_id_), 3);
  expect_held(3, 2);
  // Version 2 still holds round 1's values after round 2 went to version 3, so the live version
  // was not written to by the updates.
  expect_held(2, 1);
  ExpectEmptyPlan(*d, changed);

  auto destroyed = d->Destroy(changed);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // Version 3 was never made live, so the destroy writes to it directly and the count stays at
  // two.
  EXPECT_EQ(api_->Clones(), 2u) << "the newest clone is still editable";
  EXPECT_EQ(doc(3, "siem")["enableSiem"], false);
  const auto held = api_->GetConfig(config_id_)->versions.at(3).policies;
  for (size_t i = 0; i < policies.size(); ++i) {
    const std::string& p = policies[i];
    // Destroying the firewalls turns the switch off in every policy. A flag that is missing counts
    // as on here and fails.
    EXPECT_EQ(held.at(p).protections.value("applyNetworkLayerControls", true), false) << p;
    if (i > 0) {
      EXPECT_EQ(doc(3, "security-policies/" + p + "/bypass-network-lists"), json({{"networkLists", json::array()}}))
          << p;
    }
  }
  ExpectSigned();
}

TEST_P(PolicyFirewallE2E, IPGeoAndMalwareSwitches) {
  // Pairs a resource type with the member of the policy's protections that it switches. Both types
  // go through the same steps, so another switch of this kind needs only one more entry in the
  // loop.
  struct Member {
    const char* type;
    const char* flag;
  };
  for (const Member& m : {Member{"tivrak_appsec_ip_geo_protection", "applyNetworkLayerControls"},
                          Member{"tivrak_appsec_malware_protection", "applyMalwareControls"}}) {
    const std::string addr = std::string(m.type) + ".s";
    auto cfg = [&](bool on) {
      return Config().Resource(m.type, "s", {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"enabled", on}}).str();
    };
    auto d = NewDriver();
    auto created = d->Apply(cfg(false));
    ASSERT_TRUE(created.ok()) << m.type << created.Report();
    ExpectEmptyPlan(*d, cfg(false));
    // A missing flag would read as null, which is not equal to false, so the member has to be
    // present and not merely unset.
    EXPECT_EQ(Protections()[m.flag], false) << m.type;
    ASSERT_TRUE(d->Apply(cfg(true)).ok());
    EXPECT_EQ(Protections()[m.flag], true) << m.type;
    EXPECT_NE(d->StateString(addr, "output_text").find("true"), std::string::npos)
        << m.type << " shows every switch: " << d->StateString(addr, "output_text");

    // Turned off elsewhere, then imported.
    api_->Edit(config_id_, [&](FakeAppSec::Config& c) { c.versions.at(1).policies.at("P1").protections[m.flag] = false; });
    // The platform now says false while state and configuration say true, so the plan must contain
    // a change. The apply that follows sets the flag again, which the import with cfg(true) then
    // depends on.
    auto drift = d->Plan(cfg(true));
    ASSERT_NE(drift.FindChange(addr), nullptr) << m.type << drift.Report();
    ASSERT_TRUE(d->Apply(cfg(true)).ok());
    auto imported = NewDriver();
    ASSERT_TRUE(imported->Import(cfg(true), addr, std::to_string(config_id_) + ":P1").ok()) << m.type;
    ExpectEmptyPlan(*imported, cfg(true));

    ASSERT_TRUE(d->Destroy(cfg(true)).ok());
    // Destroy leaves the protection switched off; the flag remains in the protections with the
    // value false.
    EXPECT_EQ(Protections()[m.flag], false) << m.type;
  }
  ExpectSigned();
}

// Addresses for the malware tests; "m", "a" and "all" must match the names given to
// Config().Resource there.
constexpr const char* kMalware = "tivrak_appsec_malware_policy.m";
constexpr const char* kMalwareAction = "tivrak_appsec_malware_policy_action.a";
constexpr const char* kMalwareActions = "tivrak_appsec_malware_policy_actions.all";

// The same single-policy site with the malware side switched on, which gives the tests `malware_`
// to look at and change policies and actions behind the driver's back.
class MalwareE2E : public PolicyFirewallE2E {
 protected:
  MalwareE2E() : PolicyFirewallE2E({.site = testsupport::Site{{}, {{"P1", "One"}}}, .malware = true}) {}
};

// The policy is one JSON text in the configuration, so the test is about which differences in that
// text count. The same driver then goes through update, removal on the platform, creation again
// and destroy.
TEST_P(MalwareE2E, PolicyAsADocument) {
  auto policy = [&](const std::string& text) {
    return Config().Resource("tivrak_appsec_malware_policy", "m", {{"config_id", config_id_}, {"malware_policy", text}}).str();
  };
  auto d = NewDriver();
  std::string cfg = policy(R"({"name": "uploads", "hostnames": ["a.example.com"], "paths": ["/up"], "id": 0,
                               "operationId": "x"})");
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);  // members outside the policy and its ID do not count
  // The text form of the number supplies the second half of the resource's ID, and is turned back
  // into a number where the platform's object is looked up.
  const std::string mid = d->StateAttr(kMalware, "malware_policy_id")->DebugString();
  EXPECT_EQ(d->StateString(kMalware, "id"), std::to_string(config_id_) + ":" + mid);
  EXPECT_EQ(json::parse(d->StateString(kMalware, "malware_policy"))["operationId"], "x") << "stored as planned";
  // Until this refresh the state holds the text as it was planned, "operationId" included. The
  // refresh replaces it with what the platform answers, without the ID and without the foreign
  // member.
  ASSERT_TRUE(d->Refresh(cfg).ok());
  EXPECT_EQ(json::parse(d->StateString(kMalware, "malware_policy")),
            json::parse(R"({"name": "uploads", "hostnames": ["a.example.com"], "paths": ["/up"]})"))
      << "read without the ID";
  // The same document in another layout plans nothing; another order of a list is a change.
  ExpectEmptyPlan(*d, policy(R"({"paths":["/up"],"hostnames":["a.example.com"],"name":"uploads"})"));
  cfg = policy(R"({"name": "uploads", "hostnames": ["b.example.com", "a.example.com"], "paths": ["/up"],
                   "logFilename": true})");
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // It has to be an update and not a replacement: the policy keeps its ID, and the lookup and
  // import below still use `mid`.
  EXPECT_EQ(updated.FindChange(kMalware)->action, tfdriver::Action::kUpdate);
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(malware_->Object(config_id_, 1, std::stoll(mid))["logFilename"], true);

  auto imported = NewDriver();
  ASSERT_TRUE(imported->Import(cfg, kMalware, std::to_string(config_id_) + ":" + mid).ok());
  ExpectEmptyPlan(*imported, cfg);
  EXPECT_FALSE(NewDriver()->Import(cfg, kMalware, std::to_string(config_id_)).ok()) << "an ID without the policy part";
  auto invalid = NewDriver()->Plan(policy("{not json"));
  EXPECT_TRUE(invalid.HasError("\"malware_policy\" contains an invalid JSON")) << invalid.Report();

  // Deleted on the platform while the state still has it. The refresh warns and drops it, so the
  // next apply creates the policy anew.
  malware_->Remove(config_id_, 1, std::stoll(mid));
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Malware Policy not found")) << refreshed.Report();
  ASSERT_TRUE(d->Apply(cfg).ok()) << "made again";
  // The ID is read again because the policy was created a second time; checking `mid` after the
  // destroy would only find the object that was removed earlier.
  const std::string again = d->StateAttr(kMalware, "malware_policy_id")->DebugString();
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_TRUE(malware_->Object(config_id_, 1, std::stoll(again)).is_null());
  ExpectSigned();
}

// Ten policies in one apply, the version live: one clone serves them all and each keeps its own ID.
TEST_P(MalwareE2E, TenAtOnceShareTheEditableVersion) {
  api_->SetLive(config_id_, 1, "PRODUCTION");
  Config c;
  for (int i = 0; i < 10; ++i) {
    // The records differ in nothing but the name, p0 to p9, so a mix-up between creates that run
    // together would show as a shared ID.
    const json record = {{"name", "p" + std::to_string(i)}, {"hostnames", {"a.example.com"}}, {"paths", {"/"}}};
    c.Resource("tivrak_appsec_malware_policy", "m" + std::to_string(i),
               {{"config_id", config_id_}, {"malware_policy", record.dump()}});
  }
  const std::string cfg = c.str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->Clones(), 1u) << "one clone for ten writers";
  std::vector<std::string> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(d->StateString("tivrak_appsec_malware_policy.m" + std::to_string(i), "id"));
  std::sort(ids.begin(), ids.end());
  // unique only finds equal neighbours, so the IDs are sorted first. It returns the end when
  // nothing was dropped, which means all ten are distinct.
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "each policy its own object";
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  ExpectSigned();
}

// One resource sets the action of a single malware policy, the other those of several, both under
// P1. They are kept on different policies, m1 and later m4 for the first, m2 and m3 for the
// second, so that neither overwrites the other.
TEST_P(MalwareE2E, ActionsOneByOneAndTogether) {
  const json record = {{"name", "p"}, {"hostnames", {"a.example.com"}}, {"paths", {"/"}}};
  const int64_t m1 = malware_->Add(config_id_, 1, record), m2 = malware_->Add(config_id_, 1, record),
                m3 = malware_->Add(config_id_, 1, record), m4 = malware_->Add(config_id_, 1, record);
  auto one = [&](int64_t malware, const std::string& action) {
    return json{{"config_id", config_id_}, {"security_policy_id", "P1"}, {"malware_policy_id", malware},
                {"action", action}, {"unscanned_action", "none"}};
  };
  // Only the action for m2 varies. Its unscanned action stays at alert and m3 stays at alert and
  // deny, so even bulk("none") describes a document with actions in it.
  auto bulk = [&](const std::string& action) {
    const json doc = {{"malwarePolicyActions",
                       {{{"id", m2}, {"action", action}, {"unscannedAction", "alert"}},
                        {{"id", m3}, {"action", "alert"}, {"unscannedAction", "deny"}}}}};
    return json{{"config_id", config_id_}, {"security_policy_id", "P1"}, {"malware_policy_actions", doc.dump(2)}};
  };
  auto cfg = [&](const json& a, const json& all) {
    return Config()
        .Resource("tivrak_appsec_malware_policy_action", "a", a)
        .Resource("tivrak_appsec_malware_policy_actions", "all", all)
        .str();
  };
  // Imported, the document holds the malware policies the security policy acts on: the platform
  // lists the others (other sites') at none.
  malware_->SetActions(config_id_, 1, "P1", m2, {{"action", "none"}, {"unscannedAction", "alert"}});
  // One of the two values differing from none is enough to be listed: m2 has action none but
  // unscanned action alert. The policies m1, m3 and m4 have both at none and are left out.
  const json acted = {{"malwarePolicyActions", {{{"action", "none"}, {"id", m2}, {"unscannedAction", "alert"}}}}};
  const std::string all = Config()
                              .Resource("tivrak_appsec_malware_policy_actions", "all",
                                        {{"config_id", config_id_}, {"security_policy_id", "P1"}, {"malware_policy_actions", acted.dump()}})
                              .str();
  auto imported_all = NewDriver();
  ASSERT_TRUE(imported_all->Import(all, kMalwareActions, std::to_string(config_id_) + ":P1").ok());
  EXPECT_EQ(json::parse(imported_all->StateString(kMalwareActions, "malware_policy_actions")), acted);
  ExpectEmptyPlan(*imported_all, all);
  malware_->SetActions(config_id_, 1, "P1", m2, {{"action", "none"}, {"unscannedAction", "none"}});
  // Acting on none of them, it holds none.
  const std::string nothing = Config()
                                  .Resource("tivrak_appsec_malware_policy_actions", "all",
                                            {{"config_id", config_id_}, {"security_policy_id", "P1"},
                                             {"malware_policy_actions", R"({"malwarePolicyActions":[]})"}})
                                  .str();
  auto imported_none = NewDriver();
  ASSERT_TRUE(imported_none->Import(nothing, kMalwareActions, std::to_string(config_id_) + ":P1").ok());
  ExpectEmptyPlan(*imported_none, nothing);

  auto d = NewDriver();
  std::string c = cfg(one(m1, "deny_custom_9"), bulk("deny"));
  auto created = d->Apply(c);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, c);
  EXPECT_EQ(malware_->Actions(config_id_, 1, "P1", m1).value("action", ""), "deny_custom_9");
  EXPECT_EQ(malware_->Actions(config_id_, 1, "P1", m2).value("unscannedAction", ""), "alert");
  // The ID has three parts: configuration, security policy and malware policy. The last part is
  // why a change of malware policy further down means another object.
  EXPECT_EQ(d->StateString(kMalwareAction, "id"), std::to_string(config_id_) + ":P1:" + std::to_string(m1));

  c = cfg(one(m1, "alert"), bulk("none"));
  ASSERT_TRUE(d->Apply(c).ok());
  ExpectEmptyPlan(*d, c);
  EXPECT_EQ(malware_->Actions(config_id_, 1, "P1", m1).value("action", ""), "alert");

  // Another malware policy is another object.
  c = cfg(one(m4, "alert"), bulk("none"));
  auto moved = d->Apply(c);
  ASSERT_TRUE(moved.ok()) << moved.Report();
  // The delete has to reset m1 before the create sets m4. An update in place would leave m1 with
  // its alert.
  EXPECT_EQ(moved.FindChange(kMalwareAction)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_EQ(malware_->Actions(config_id_, 1, "P1", m1).value("action", ""), "none") << "the old one reset";
  ExpectEmptyPlan(*d, c);

  // The action is matched exactly: a trailing space, upper case and an unknown word are each
  // refused at plan, before anything is written.
  for (const char* bad : {"alert ", "DENY", "block"}) {
    auto refused = NewDriver()->Plan(cfg(one(m1, bad), bulk("none")));
    EXPECT_TRUE(refused.HasError("\"action\" may only contain alert, deny, deny_custom_{custom_deny_id}, none"))
        << bad << refused.Report();
  }
  auto imported = NewDriver();
  // Holds the single action alone. With the bulk resource in it as well, the plan after the import
  // would show that one as still to be created.
  const std::string single = Config().Resource("tivrak_appsec_malware_policy_action", "a", one(m4, "alert")).str();
  ASSERT_TRUE(imported->Import(single, kMalwareAction, std::to_string(config_id_) + ":P1:" + std::to_string(m4)).ok());
  ExpectEmptyPlan(*imported, single);

  // Actions changed elsewhere: those the document names show as drift.
  malware_->SetActions(config_id_, 1, "P1", m2, {{"action", "deny"}, {"unscannedAction", "deny"}});
  auto drift = d->Plan(c);
  // The document asks for none and alert on m2, while the platform now has deny for both, so the
  // bulk resource must show a change; the apply puts the document's values back.
  ASSERT_NE(drift.FindChange(kMalwareActions), nullptr) << drift.Report();
  ASSERT_TRUE(d->Apply(c).ok());

  // Destroy resets both: the single one's malware policy, and those the document names.
  ASSERT_TRUE(d->Destroy(c).ok());
  // m2 and m3 are reset through the bulk document and m4 through the single resource. m1 was
  // already reset when the single resource moved away from it.
  for (int64_t m : {m2, m3, m4}) {
    EXPECT_EQ(malware_->Actions(config_id_, 1, "P1", m).value("action", ""), "none") << m;
    EXPECT_EQ(malware_->Actions(config_id_, 1, "P1", m).value("unscannedAction", ""), "none") << m;
  }
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(PolicyFirewallE2E);
// googletest instantiates parameterized tests by fixture name, so the derived fixture needs its
// own line; without it the MalwareE2E tests would not run.
TIVRAK_PRODUCT_E2E_MODES(MalwareE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
