// Behavioral DDoS profiles and their actions under the test driver, against the behavioral DDoS
// area of the security model.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using tivrak::testing::producte2e::Config;

// The state addresses end in the resource names, so a test that uses these constants has to call
// its profile "p" and its action "a".
constexpr const char* kProfile = "tivrak_appsec_behavioral_ddos_profile.p";
constexpr const char* kAction = "tivrak_appsec_behavioral_ddos_action.a";

// Shared setup: a site with the policy P1, which the action test refers to, and the behavioral
// DDoS part of the model switched on. The tests look at both sides, the driver's state and what
// the platform holds in ddos_.
class DDoSE2E : public testsupport::AppSecE2E {
 protected:
  DDoSE2E() : AppSecE2E({.site = testsupport::Site{{}, {{"P1", "One"}}}, .behavioral_ddos = true}) {}
  // The starting configuration. It leaves out optional parts on purpose for the checks: no
  // description, no index on the conditions, no hosts in the exception and no path in the
  // override. Tests change their own copy.
  json Profile() const {
    json p = json::parse(R"({
      "name": "shop", "sensitivity": "MODERATE", "hostnames": ["a.example.com", "b.example.com"],
      "bypass_conditions": [{"type": "RequestHeaderCondition", "names": ["X-Bypass"]},
                            {"type": "NetworkListCondition", "values": ["1_NL"], "check_ips": "xff",
                             "positive_match": false}],
      "exceptions": [{"paths": ["/health"]}],
      "sensitivity_overrides": [{"host": "a.example.com", "sensitivity": "STRICT"}],
      "suspend": {"hostnames": ["b.example.com"], "from_date": "2026-09-07T01:01:15Z",
                  "to_date": "2026-10-21T01:01:15Z"}})");
    // Added after parsing because the ID belongs to the fixture and can't stand in the literal.
    p["config_id"] = config_id_;
    return p;
  }
  // The ID the platform gave the profile, read from state. It needs the profile to be in state,
  // since the attribute is dereferenced unchecked; a number that doesn't fit int64 gives 0.
  int64_t StoredID(tfdriver::Driver& d) const {
    return d.StateAttr(kProfile, "behavioral_ddos_profile_id")->AsNumber().ToInt64().value_or(0);
  }
};

// One profile goes through create, update, drift, clearing, import and destroy. The steps build on
// each other's state, so their order matters.
TEST_P(DDoSE2E, ProfileThroughItsLifecycle) {
  auto d = NewDriver();
  json profile = Profile();
  std::string cfg = Config().Resource("tivrak_appsec_behavioral_ddos_profile", "p", profile).str();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t pid = StoredID(*d);
  const json sent = ddos_->Written().back();
  // Compares the whole object, so a default sent for an unset field would fail it. It also pins
  // the renaming: type becomes className, names becomes name and check_ips becomes checkIps.
  EXPECT_EQ(sent["bypassCondition"], json::parse(R"({"atomicConditions": [
    {"className": "RequestHeaderCondition", "name": ["X-Bypass"]},
    {"className": "NetworkListCondition", "value": ["1_NL"], "checkIps": "xff", "positiveMatch": false}]})"))
      << "only what is configured";
  EXPECT_EQ(sent["sensitivityOverrides"], json::parse(R"([{"host": "a.example.com", "sensitivity": "STRICT"}])"))
      << "no path";
  EXPECT_FALSE(sent.contains("description"));
  EXPECT_EQ(d->StateAttr(kProfile, "description")->IsNull(), true) << "the platform has none";
  EXPECT_EQ(d->StateString(kProfile, "created_by"), "api-client");
  const std::string made_at = d->StateString(kProfile, "update_date");

  // Every updatable attribute; the suspension dropped.
  profile["name"] = "shop-2";
  profile["description"] = "the shop";
  profile["sensitivity"] = "STRICT";
  // The braces make a JSON array with one element, not a plain string.
  profile["hostnames"] = {"a.example.com"};
  // One condition in place of two, now with an explicit index, which is looked for in the stored
  // object below.
  profile["bypass_conditions"] = json::parse(R"([{"type": "NetworkListCondition", "values": ["2_NL"], "index": 4}])");
  profile.erase("suspend");
  cfg = Config().Resource("tivrak_appsec_behavioral_ddos_profile", "p", profile).str();
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // Has to be an update in place; a replacement would give the profile a new ID, which the
  // comparison with pid further down would also catch.
  EXPECT_EQ(updated.FindChange(kProfile)->action, tfdriver::Action::kUpdate);
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(StoredID(*d), pid);
  // Reads version 1, where the profile was created: the update went into the same version.
  json stored = ddos_->Object(config_id_, 1, pid);
  EXPECT_EQ(stored["name"], "shop-2");
  EXPECT_EQ(stored["bypassCondition"]["atomicConditions"][0]["index"], 4);
  EXPECT_FALSE(stored.contains("suspend"));
  EXPECT_EQ(d->StateString(kProfile, "updated_by"), "api-client");
  const std::string updated_at = d->StateString(kProfile, "update_date");
  EXPECT_NE(updated_at, made_at) << "every write moves it on";

  // The platform's lists are read back.
  ddos_->Edit(config_id_, 1, pid, [](json& p) { p["hostnames"] = {"c.example.com"}; });
  auto drift = d->Plan(cfg);
  ASSERT_NE(drift.FindChange(kProfile), nullptr) << drift.Report();
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(ddos_->Object(config_id_, 1, pid)["hostnames"], json({"a.example.com"}));
  EXPECT_NE(d->StateString(kProfile, "update_date"), updated_at) << "the second update moves it on too";
  ExpectEmptyPlan(*d, cfg);

  // A description written null after it held one is planned cleared, as the update clears it on
  // the platform (it takes the profile whole), also beside a change of another attribute.
  json cleared = profile;
  cleared["description"] = nullptr;
  cleared["name"] = "shop-3";
  const std::string cleared_cfg =
      Config().Resource("tivrak_appsec_behavioral_ddos_profile", "p", cleared).str();
  auto clearing = d->Plan(cleared_cfg);
  ASSERT_NE(clearing.FindChange(kProfile), nullptr) << clearing.Report();
  EXPECT_TRUE(clearing.FindChange(kProfile)->after.GetAttr("description").IsNull()) << clearing.Report();
  ASSERT_TRUE(d->Apply(cleared_cfg).ok());
  ExpectEmptyPlan(*d, cleared_cfg);
  EXPECT_FALSE(ddos_->Object(config_id_, 1, pid).contains("description"));
  EXPECT_TRUE(d->StateAttr(kProfile, "description")->IsNull());
  // Back to the configuration with the description, which the import, the plan after it and the
  // destroy below use.
  ASSERT_TRUE(d->Apply(cfg).ok());

  // A second driver starts without state, so what it holds after the import comes from the
  // platform. The ID has the form configID:profileID.
  auto imported = NewDriver();
  auto import = imported->Import(cfg, kProfile, std::to_string(config_id_) + ":" + std::to_string(pid));
  ASSERT_TRUE(import.ok()) << import.Report();
  EXPECT_EQ(imported->StateString(kProfile, "exceptions[0].paths[0]"), "/health");
  ExpectEmptyPlan(*imported, cfg);

  // Another configuration ID is refused in the plan; it doesn't lead to a replacement.
  json moved = profile;
  moved["config_id"] = config_id_ + 1;
  EXPECT_FALSE(d->Plan(Config().Resource("tivrak_appsec_behavioral_ddos_profile", "p", moved).str()).ok());

  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_TRUE(ddos_->Object(config_id_, 1, pid).is_null());
  ExpectSigned();
}

// Ten profiles in one apply, the version live: one clone serves them all and each keeps its own ID.
TEST_P(DDoSE2E, TenAtOnceShareTheEditableVersion) {
  // A live version can't be edited, so the first write has to make version 2, and the other nine
  // must find and share it.
  api_->SetLive(config_id_, 1, "PRODUCTION");
  Config c;
  for (int i = 0; i < 10; ++i) {
    json profile = Profile();
    profile["name"] = "shop-" + std::to_string(i);
    c.Resource("tivrak_appsec_behavioral_ddos_profile", "p" + std::to_string(i), profile);
  }
  const std::string cfg = c.str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->Clones(), 1u) << "one clone for ten writers";
  std::vector<int64_t> ids;
  for (int i = 0; i < 10; ++i) {
    const std::string addr = "tivrak_appsec_behavioral_ddos_profile.p" + std::to_string(i);
    ids.push_back(d->StateAttr(addr, "behavioral_ddos_profile_id")->AsNumber().ToInt64().value_or(0));
    // Looks in version 2 under the ID just read from state; a mix-up of IDs between the writers
    // would show as a wrong name.
    EXPECT_EQ(ddos_->Object(config_id_, 2, ids.back())["name"], "shop-" + std::to_string(i)) << "written to the clone";
  }
  // std::unique drops only equal neighbours, so the IDs are sorted first. It returns the end of
  // the range when nothing was dropped, which means no ID occurs twice.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "each profile its own object";
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  ExpectSigned();
}

TEST_P(DDoSE2E, ProfileImportsGoneAndTainted) {
  const std::string cfg = Config().Resource("tivrak_appsec_behavioral_ddos_profile", "p", Profile()).str();
  // Too few parts, too many parts, and then a non-number in either place, each with the error it
  // must give.
  for (const auto& [id, error] : std::vector<std::pair<std::string, std::string>>{
           {"12345", "invalid import ID"},
           {"1:2:3", "invalid import ID"},
           {"abc:678", "\"abc\" is not a valid int64"},
           {"12345:x", "invalid profile ID"}}) {
    auto refused = NewDriver()->Import(cfg, kProfile, id);
    EXPECT_TRUE(refused.HasError(error)) << id << refused.Report();
  }

  // A known empty list of conditions is sent as {}, and what the platform answers for it is no
  // change.
  json empty = Profile();
  // An empty list is not the same as leaving the attribute out: it is a value the user has set,
  // and it must survive the round trip.
  empty["bypass_conditions"] = json::array();
  const std::string empty_cfg = Config().Resource("tivrak_appsec_behavioral_ddos_profile", "p", empty).str();
  auto e = NewDriver();
  auto made = e->Apply(empty_cfg);
  ASSERT_TRUE(made.ok()) << made.Report();
  EXPECT_EQ(ddos_->Written().back()["bypassCondition"], json::object());
  ExpectEmptyPlan(*e, empty_cfg);
  ASSERT_TRUE(e->Destroy(empty_cfg).ok());

  // Only GET requests are affected, so the create itself succeeds and the read after it fails. The
  // profile then exists on the platform and must not be lost from state.
  api_->Unavailable("GET", "/behavioral-ddos/", 1);
  auto d = NewDriver();
  auto failed = d->Apply(cfg);
  EXPECT_TRUE(failed.HasError("reading behavioral DDoS profile after creation")) << failed.Report();
  ASSERT_TRUE(d->StateValue(kProfile).has_value()) << "kept, tainted, not orphaned";
  // Kept to prove below that the second apply removed the first object and didn't just add
  // another.
  const int64_t first = StoredID(*d);
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_TRUE(ddos_->Object(config_id_, 1, first).is_null()) << "the tainted one replaced";

  // Removed outside the driver: the refresh must warn and drop the profile from state instead of
  // failing.
  ddos_->Remove(config_id_, 1, StoredID(*d));
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Behavioral DDoS Profile not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kProfile).has_value());
  ExpectSigned();
}

// Takes an action through create, update, import, destroy and the loss of its profile.
TEST_P(DDoSE2E, ActionThroughItsLifecycle) {
  json record = {{"name", "shop"}, {"sensitivity", "MODERATE"}, {"hostnames", {"a.example.com", "b.example.com"}}};
  // The profile is put straight on the platform, so the configuration holds the action alone and
  // destroying it can be shown to leave the profile in place.
  const int64_t profile = ddos_->Add(config_id_, 1, record);
  auto action = [&](const std::string& a) {
    return json{{"config_id", config_id_}, {"security_policy_id", "P1"}, {"behavioral_ddos_profile_id", profile}, {"action", a}};
  };
  auto d = NewDriver();
  std::string cfg = Config().Resource("tivrak_appsec_behavioral_ddos_action", "a", action("deny")).str();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(ddos_->Actions(config_id_, 1, "P1", profile), json({{"action", "deny"}}));
  // The name and the count are not configured; they come from the profile record added above,
  // whose two hostnames give 2.
  EXPECT_EQ(d->StateString(kAction, "profile_name"), "shop");
  EXPECT_EQ(d->StateAttr(kAction, "hostname_count")->DebugString(), "2");

  cfg = Config().Resource("tivrak_appsec_behavioral_ddos_action", "a", action("alert")).str();
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(ddos_->Actions(config_id_, 1, "P1", profile)["action"], "alert");

  const std::string c = std::to_string(config_id_);
  auto imported = NewDriver();
  ASSERT_TRUE(imported->Import(cfg, kAction, c + ":P1:" + std::to_string(profile)).ok());
  ExpectEmptyPlan(*imported, cfg);
  // The first ID lacks a part; the others have three parts with one bad value each, and the error
  // must name that part.
  for (const auto& [id, error] : std::vector<std::pair<std::string, std::string>>{
           {"1:policy1", "invalid import ID \"1:policy1\""},
           {"x:policy1:678", "invalid configuration id 'x'"},
           {"1::678", "invalid security policy id ''"},
           {"1:policy1:y", "invalid behavioral DDoS profile id 'y'"}}) {
    auto refused = NewDriver()->Import(cfg, kAction, id);
    EXPECT_TRUE(refused.HasError(error)) << id << refused.Report();
  }
  auto refused = NewDriver()->Plan(Config().Resource("tivrak_appsec_behavioral_ddos_action", "a", action("block")).str());
  EXPECT_FALSE(refused.ok()) << "an action outside alert, deny and none";

  ASSERT_TRUE(d->Destroy(cfg).ok());
  // Destroy doesn't delete the record but writes the action none into it.
  EXPECT_EQ(ddos_->Actions(config_id_, 1, "P1", profile)["action"], "none");
  EXPECT_FALSE(ddos_->Object(config_id_, 1, profile).is_null()) << "the profile stays";

  // A profile gone from the version takes its action out of state.
  ASSERT_TRUE(d->Apply(cfg).ok());
  // The action was applied again just before, because the destroy had taken it out of state and
  // the refresh needs something to drop.
  ddos_->Remove(config_id_, 1, profile);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Behavioral DDoS Action not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAction).has_value());
  ExpectSigned();
}

// TEST_P only defines the tests; they run for the modes this line instantiates, so it has to name
// the fixture.
TIVRAK_PRODUCT_E2E_MODES(DDoSE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
