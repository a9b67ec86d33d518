// The configuration, its policies and match targets under the test driver, against the model's
// configurations and versions: created, updated, imported in each ID form and destroyed (the binary
// flow also through the plug-in binary; the Terraform flow under the CLI as well), what only the
// create takes, and a configuration gone, tainted, not shown yet or read again after a 503.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::AppSecE2E;
using testsupport::ConfigurationBody;
using testsupport::FakeAppSec;
using testsupport::kConfigRef;
using testsupport::PolicyBody;
using tivrak::testing::producte2e::Config;

constexpr const char* kConfig = "tivrak_appsec_configuration.c";
constexpr const char* kPolicy = "tivrak_appsec_security_policy.p";
constexpr const char* kTarget = "tivrak_appsec_match_target.t";

// The first configuration the model makes, and the first policy made in it.
constexpr int64_t kFirstConfig = 1000;
constexpr const char* kFirstPolicy = "MAIN_100001";

std::string TargetJSON(std::vector<std::string> hosts) {
  return json{{"type", "website"},
              {"hostnames", std::move(hosts)},
              {"filePaths", {"/*"}},
              {"isNegativeFileExtensionMatch", false},
              {"isNegativePathMatch", false},
              {"securityPolicy", {{"policyId", kFirstPolicy}}},
              {"sequence", 0}}
      .dump();
}

// The configuration "site" alone, as the flows of its life write it.
std::string OneConfiguration() {
  return Config()
      .Resource("tivrak_appsec_configuration", "c", ConfigurationBody("site", {"a.example.com"}))
      .str();
}

std::string SiteConfig(json configuration, json policy, std::string target) {
  return Config()
      .Resource("tivrak_appsec_configuration", "c", std::move(configuration))
      .Resource("tivrak_appsec_security_policy", "p", std::move(policy))
      .Resource("tivrak_appsec_match_target", "t",
                {{"config_id", kConfigRef}, {"match_target", std::move(target)}})
      .str();
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(AppSecE2E, ConfigurationPolicyAndMatchTargetLifecycle) {
  auto d = NewDriver();
  std::string cfg =
      SiteConfig(ConfigurationBody("site", {"b.example.com", "a.example.com"}),
                 PolicyBody(kConfigRef, "Main"), TargetJSON({"b.example.com", "a.example.com"}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The platform sorts the hostnames and adds members of its own; the group ID is kept prefixed.
  // A refresh right after the create finds nothing changed outside Terraform.
  tfdriver::PlanOptions refresh_only;
  refresh_only.refresh_only = true;
  auto drift = d->Plan(cfg, refresh_only);
  EXPECT_TRUE(drift.Empty()) << drift.Report();
  ExpectEmptyPlan(*d, cfg);
  ASSERT_EQ(d->StateString(kConfig, "id"), std::to_string(kFirstConfig));
  EXPECT_EQ(d->StateString(kPolicy, "id"), "1000:MAIN_100001");
  EXPECT_EQ(d->StateString(kTarget, "id"), "1000:500");
  auto made = api_->GetConfig(kFirstConfig);
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->name, "site");
  EXPECT_EQ(made->group, 12345) << "sent without its prefix";
  ASSERT_EQ(made->versions.size(), 1u) << "nothing live: every write goes to version 1";
  EXPECT_EQ(made->versions.at(1).policies.at(kFirstPolicy).name, "Main");
  EXPECT_EQ(made->versions.at(1).targets.at(500)["hostnames"], json({"a.example.com", "b.example.com"}));

  // The same documents in another key order and layout plan nothing.
  json reordered = json::parse(TargetJSON({"a.example.com", "b.example.com"}));
  std::string spaced = "{\n  \"sequence\": 0,\n";
  for (auto it = reordered.items().begin(); it != reordered.items().end(); ++it) {
    if (it.key() != "sequence") spaced += "  \"" + it.key() + "\" : " + it.value().dump() + ",\n";
  }
  spaced.replace(spaced.size() - 2, 2, "\n}\n");
  const std::string same = SiteConfig(ConfigurationBody("site", {"a.example.com", "b.example.com"}),
                                      PolicyBody(kConfigRef, "Main"), spaced);
  ExpectEmptyPlan(*d, same);

  // Every updatable attribute in place.
  cfg = SiteConfig(ConfigurationBody("site 2", {"a.example.com", "c.example.com"}, "renamed"),
                   PolicyBody(kConfigRef, "Main 2"), TargetJSON({"c.example.com"}));
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  for (const char* addr : {kConfig, kPolicy, kTarget}) {
    ASSERT_NE(updated.FindChange(addr), nullptr) << addr;
    EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate) << addr;
  }
  ExpectEmptyPlan(*d, cfg);
  made = api_->GetConfig(kFirstConfig);
  EXPECT_EQ(made->name, "site 2");
  EXPECT_EQ(made->description, "renamed");
  EXPECT_EQ(made->versions.at(1).hostnames, (std::vector<std::string>{"a.example.com", "c.example.com"}));
  EXPECT_EQ(made->versions.at(1).policies.at(kFirstPolicy).name, "Main 2");
  EXPECT_EQ(made->versions.at(1).targets.at(500)["hostnames"], json({"c.example.com"}));
  EXPECT_EQ(d->StateString(kPolicy, "id"), "1000:MAIN_100001");

  // A policy cannot move to another configuration.
  auto moved = d->Plan(SiteConfig(ConfigurationBody("site 2", {"a.example.com", "c.example.com"}, "renamed"),
                                  PolicyBody(2000, "Main 2"), TargetJSON({"c.example.com"})));
  EXPECT_TRUE(
      moved.HasError("config_id value 2000 specified in configuration differs from resource ID's value 1000"))
      << moved.Report();
  ExpectEmptyPlan(*d, cfg);

  // Import in each ID form, then nothing to do.
  auto fresh = NewDriver();
  for (auto [addr, id] : {std::pair{kConfig, "1000"}, {kPolicy, "1000:MAIN_100001"}, {kTarget, "1000:500"}}) {
    auto imported = fresh->Import(cfg, addr, id);
    ASSERT_TRUE(imported.ok()) << addr << ": " << imported.Report();
  }
  EXPECT_EQ(Strings(*fresh, kConfig, "host_names"),
            (std::vector<std::string>{"a.example.com", "c.example.com"}));
  // The import stores the whole target as the read writes it, which compares as the same record:
  // the plan after it changes nothing, as the page says.
  ExpectEmptyPlan(*fresh, cfg);
  auto malformed = NewDriver()->Import(cfg, kPolicy, "1000");
  EXPECT_TRUE(malformed.HasError("should be of form 'configID:policyID'")) << malformed.Report();

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->GetConfig(kFirstConfig).has_value());
  EXPECT_FALSE(d->StateValue(kConfig).has_value());
  ExpectSigned();
}

TEST_P(AppSecE2E, ConfigurationVanishesOrCannotBeDeleted) {
  auto d = NewDriver();
  const std::string cfg = OneConfiguration();
  ASSERT_TRUE(d->Apply(cfg).ok());

  // A version that has been live cannot be deleted: the configuration stays in state.
  api_->SetLive(kFirstConfig, 1, "STAGING");
  auto refused = d->Destroy(cfg);
  EXPECT_TRUE(refused.HasError("cannot delete configuration 'site' as version 1 has been active"))
      << refused.Report();
  EXPECT_EQ(d->StateString(kConfig, "id"), "1000");
  EXPECT_TRUE(api_->GetConfig(kFirstConfig).has_value());

  // Gone on the platform: removed from state with a warning, planned again.
  api_->RemoveConfig(kFirstConfig);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Security Configuration not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kConfig).has_value());
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kConfig), nullptr);
  EXPECT_EQ(plan.FindChange(kConfig)->action, tfdriver::Action::kCreate);
  ExpectSigned();
}

// The group is written with its prefix and stored as the number the platform knows; the contract
// is kept as written. A second configuration that takes both from the first is planned with the
// stored forms, so its plan holds at apply.
TEST_P(AppSecE2E, ReferencesSeeTheStoredGroupAndContract) {
  json first = ConfigurationBody("site", {"a.example.com"});
  first["contract_id"] = "ctr_C-1";
  json second = ConfigurationBody("mirror", {"b.example.com"});
  second["contract_id"] = "${tivrak_appsec_configuration.c.contract_id}";
  second["group_id"] = "${tivrak_appsec_configuration.c.group_id}";
  const std::string cfg = Config()
                              .Resource("tivrak_appsec_configuration", "c", first)
                              .Resource("tivrak_appsec_configuration", "m", second)
                              .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, cfg);
  for (const char* address : {kConfig, "tivrak_appsec_configuration.m"}) {
    EXPECT_EQ(d->StateString(address, "group_id"), "12345") << address;
    EXPECT_EQ(d->StateString(address, "contract_id"), "ctr_C-1") << address;
  }
}

// The platform takes a configuration's contract, group and clone source only when it makes it: a
// later contract or group is refused at plan by the type's rule, with nothing sent, and another
// clone source plans nothing, the state keeping the one the configuration was made from; after
// an import, which reads none of them, the configured ones plan nothing either.
TEST_P(AppSecE2E, WhatOnlyTheCreateTakesIsRefusedOrPlansNothingAfterIt) {
  const int64_t source = api_->AddConfig("source", {"a.example.com"});
  json body = ConfigurationBody("site", {"a.example.com"});
  body["create_from_config_id"] = source;
  body["create_from_version"] = 1;
  const auto cfg = [](const json& b) { return Config().Resource("tivrak_appsec_configuration", "c", b).str(); };
  auto d = NewDriver();
  auto created = d->Apply(cfg(body));
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(Calls("POST", "/appsec/v1/configs"), 1u);
  const std::string id = d->StateString(kConfig, "id");

  for (const auto& [attr, other] : {std::pair<std::string, json>{"contract_id", "C-2"}, {"group_id", "grp_999"}}) {
    json changed = body;
    changed[attr] = other;
    const size_t sent = fp_.Requests().size();
    auto refused = d->Plan(cfg(changed));
    EXPECT_TRUE(refused.HasError(attr + " cannot be changed")) << refused.Report();
    for (const tfdriver::Problem& p : refused.Errors()) EXPECT_TRUE(p.by_rule) << p.ToString();
    for (size_t i = sent; i < fp_.Requests().size(); ++i) EXPECT_TRUE(fp_.Requests()[i].read) << fp_.Requests()[i].path;
  }
  json prefixed = body;
  prefixed["group_id"] = "12345";
  ExpectEmptyPlan(*d, cfg(prefixed));

  json other_source = body;
  other_source["create_from_config_id"] = source + 100;
  other_source["create_from_version"] = 2;
  ExpectEmptyPlan(*d, cfg(other_source));
  EXPECT_EQ(d->StateInt(kConfig, "create_from_config_id"), source) << "the source it was made from";

  auto fresh = NewDriver();
  auto imported = fresh->Import(cfg(body), kConfig, id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, cfg(body));
}

// A group the create cannot read as a number is refused at plan at `group_id`, in words that name
// it, before anything is sent.
TEST_P(AppSecE2E, AGroupThatIsNoNumberIsRefusedAtItsAttribute) {
  for (const char* group : {"grp_x", "12a", "grp_"}) {
    SCOPED_TRACE(group);
    json body = ConfigurationBody("site", {"a.example.com"});
    body["group_id"] = group;
    auto plan = NewDriver()->Plan(Config().Resource("tivrak_appsec_configuration", "c", body).str());
    const tfdriver::Problem* at = ErrorAt(plan, "group_id");
    ASSERT_NE(at, nullptr) << plan.Report();
    EXPECT_NE((at->summary + at->detail).find("group_id"), std::string::npos) << at->ToString();
  }
  EXPECT_EQ(fp_.RequestCount(), 0u);
}

TEST_P(AppSecE2E, AFailedReadAfterCreateLeavesTheConfigurationTainted) {
  auto d = NewDriver();
  const std::string cfg = OneConfiguration();
  api_->Unavailable("GET", "/configs/1000", 1);
  auto failed = d->Apply(cfg);
  EXPECT_FALSE(failed.ok()) << failed.Report();
  ASSERT_NE(d->state().Find(kConfig), nullptr) << "the configuration made is never orphaned";
  EXPECT_TRUE(d->state().Find(kConfig)->tainted);
  EXPECT_EQ(d->StateString(kConfig, "id"), "1000");
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kConfig), nullptr) << plan.Report();
  EXPECT_EQ(plan.FindChange(kConfig)->action, tfdriver::Action::kDeleteThenCreate);
  ExpectSigned();
}

// Right after the create the platform does not show the configuration yet (404): the apply
// fails and keeps it, tainted, so the next apply replaces it and a destroy leaves nothing.
TEST_P(AppSecE2E, AConfigurationNotShownRightAfterItsCreateStaysInState) {
  auto d = NewDriver();
  const std::string cfg = OneConfiguration();
  fp_.ExpectMatching("GET", "/appsec/v1/configs/1000")
      .Reply(404, R"({"type":"/problems/not-found","title":"Not Found","status":404})")
      .Times(1);
  auto failed = d->Apply(cfg);
  EXPECT_TRUE(failed.HasError("Security Configuration not found")) << failed.Report();
  EXPECT_TRUE(failed.Warnings().empty()) << failed.Report();
  ASSERT_NE(d->state().Find(kConfig), nullptr) << "the configuration made is never orphaned";
  EXPECT_TRUE(d->state().Find(kConfig)->tainted);
  EXPECT_EQ(d->StateString(kConfig, "id"), "1000");

  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_EQ(replaced.FindChange(kConfig)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_FALSE(api_->GetConfig(kFirstConfig).has_value());
  EXPECT_EQ(api_->ConfigCount(), 1u);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_EQ(api_->ConfigCount(), 0u);
  ExpectSigned();
}

TEST_P(AppSecE2E, AGetAnsweredWith503IsRetried) {
  EnableRetries({.wait_max = std::chrono::seconds(1)});
  // The retry's backoff passes on the test's clock, not in real time.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  const std::string cfg = OneConfiguration();
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->Unavailable("GET", "/configs/1000", 1);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(d->StateString(kConfig, "name"), "site");
  ExpectSigned();
}

// An apply that changes nothing clones no live latest version; a member the configuration stops
// writing plans its removal.
TEST_P(AppSecE2E, AnApplyThatChangesNothingClonesNothingAMemberTakenOutPlansItsRemoval) {
  const int64_t id = api_->AddConfig("outside", {"a.example.com"});
  api_->AddPolicy(id, 1, "P_1", "main");
  auto cfg = [&](std::optional<std::string> default_file) {
    json target = {{"type", "website"},
                   {"hostnames", {"a.example.com"}},
                   {"filePaths", {"/*"}},
                   {"securityPolicy", {{"policyId", "P_1"}}}};
    if (default_file) target["defaultFile"] = *default_file;
    return Config().Resource("tivrak_appsec_match_target", "t", {{"config_id", id}, {"match_target", target.dump()}}).str();
  };
  auto d = NewDriver();
  const std::string plain = cfg(std::nullopt);
  auto created = d->Apply(plain);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, plain);

  api_->SetLive(id, 1, "STAGING");
  const size_t before = fp_.RequestCount();
  auto again = d->Apply(plain);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_EQ(api_->Clones(), 0u) << "an apply with nothing changed clones no version";
  for (const auto& r : fp_.RequestsSince(before)) EXPECT_TRUE(r.read) << r.method << " " << r.path;

  const std::string written = cfg("index.html");
  ASSERT_TRUE(d->Apply(written).ok());
  ExpectEmptyPlan(*d, written);
  auto removed = d->Plan(plain);
  ASSERT_TRUE(removed.ok()) << removed.Report();
  ASSERT_NE(removed.FindChange(kTarget), nullptr) << "taking the member out plans its removal";
  EXPECT_EQ(removed.FindChange(kTarget)->action, tfdriver::Action::kUpdate);
  ASSERT_TRUE(d->Apply(plain).ok());
  EXPECT_FALSE(api_->GetConfig(id)->versions.rbegin()->second.targets.begin()->second.contains("defaultFile"));
  ExpectEmptyPlan(*d, plain);
}

// ---- activations ----

// A configuration, two policies in it and a match target for the first, as a user writes them.
std::string SiteHCL(const std::string& policy_name) {
  return R"(
resource "tivrak_appsec_configuration" "c" {
  name        = "site"
  description = "the main site"
  contract_id = "C-1"
  group_id    = "grp_12345"
  host_names  = ["b.example.com", "a.example.com"]
}

resource "tivrak_appsec_security_policy" "p" {
  config_id              = tivrak_appsec_configuration.c.config_id
  security_policy_name   = ")" + policy_name + R"("
  security_policy_prefix = "MAIN"
}

resource "tivrak_appsec_security_policy" "q" {
  config_id              = tivrak_appsec_configuration.c.config_id
  security_policy_name   = "Other"
  security_policy_prefix = "ALTS"
}

resource "tivrak_appsec_match_target" "t" {
  config_id = tivrak_appsec_configuration.c.config_id
  match_target = jsonencode({
    type                         = "website"
    hostnames                    = ["a.example.com"]
    filePaths                    = ["/*"]
    isNegativeFileExtensionMatch = false
    isNegativePathMatch          = false
    securityPolicy               = { policyId = tivrak_appsec_security_policy.p.security_policy_id }
    sequence                     = 0
  })
}
)";
}

// Activations stay out: the plug-in polls them at its real interval.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(AppSecE2E, PoliciesCreateUpdateImportVanishAndDestroy) {
  const std::string q = "tivrak_appsec_security_policy.q";
  auto tf = NewPlayer();
  std::string hcl = SiteHCL("Main");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kTarget, tfdriver::Action::kCreate);
  ASSERT_EQ(tf->StateString(kConfig, "id"), std::to_string(kFirstConfig));
  const std::string p_id = tf->StateString(kPolicy, "security_policy_id"),
                    q_id = tf->StateString(q, "security_policy_id");
  EXPECT_EQ(p_id.rfind("MAIN_", 0), 0u) << p_id;
  EXPECT_EQ(q_id.rfind("ALTS_", 0), 0u) << q_id;
  auto made = api_->GetConfig(kFirstConfig);
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->group, 12345) << "sent without its prefix";
  ASSERT_EQ(made->versions.size(), 1u);
  const auto& v1 = made->versions.at(1);
  EXPECT_EQ(v1.policies.at(p_id).name, "Main");
  EXPECT_EQ(v1.policies.at(q_id).name, "Other");
  ASSERT_EQ(v1.targets.size(), 1u);
  EXPECT_EQ(v1.targets.begin()->second["securityPolicy"]["policyId"], p_id) << "the policy referred to";
  EXPECT_EQ(tf->StateString(kTarget, "id"), "1000:" + std::to_string(v1.targets.begin()->first));
  ExpectEmptyPlan(*tf, hcl);

  hcl = SiteHCL("Main 2");
  auto renamed = tf->Apply(hcl);
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  ExpectAction(renamed, kPolicy, tfdriver::Action::kUpdate);
  ExpectAction(renamed, kTarget, tfdriver::Action::kNoOp, "the policy keeps its ID");
  EXPECT_EQ(api_->GetConfig(kFirstConfig)->versions.at(1).policies.at(p_id).name, "Main 2");
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: nothing is written.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, kPolicy, "1000:" + p_id);
  EXPECT_EQ(tf->StateString(kPolicy, "id"), "1000:" + p_id);
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());

  api_->Edit(kFirstConfig, [&](FakeAppSec::Config& c) { c.versions.at(1).policies.erase(q_id); });
  ExpectPlannedAgain(*tf, hcl, q, "Security Policy not found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->GetConfig(kFirstConfig).has_value());
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
