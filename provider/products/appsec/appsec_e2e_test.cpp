// The security-configuration types under the test driver, against the fake platform's model of
// configurations, versions, policies, match targets and activations. Every flow runs on an
// in-process provider (with short activation waits), the binary flow also through the plug-in
// binary; each apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "provider/products/appsec/testsupport/fake_replies.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::FakeAppSec;
namespace producte2e = tivrak::testing::producte2e;
using producte2e::Config;

constexpr const char* kConfig = "tivrak_appsec_configuration.c";
constexpr const char* kPolicy = "tivrak_appsec_security_policy.p";
constexpr const char* kTarget = "tivrak_appsec_match_target.t";
constexpr const char* kActivation = "tivrak_appsec_activations.a";

SubproviderConfig Fast() {
  using std::chrono::milliseconds;
  return {.activation = {.poll_time_unit = milliseconds(2), .create_activation_retry = milliseconds(2)}};
}

class AppSecE2E : public producte2e::ProductE2E {
 protected:
  AppSecE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (!IsSkipped()) api_ = std::make_unique<FakeAppSec>(fp_);
  }
  bool InProcess() const { return GetParam() == producte2e::Mode::kInProcess; }

  std::unique_ptr<FakeAppSec> api_;
};

json ConfigurationBody(const std::string& name, std::vector<std::string> hosts,
                       const std::string& description = "the main site") {
  return {{"name", name},
          {"description", description},
          {"contract_id", "C-1"},
          {"group_id", "grp_12345"},
          {"host_names", std::move(hosts)}};
}

json PolicyBody(json config_id, const std::string& name, const std::string& prefix = "MAIN") {
  return {{"config_id", std::move(config_id)},
          {"security_policy_name", name},
          {"security_policy_prefix", prefix}};
}

// The first configuration the model makes, and the first policy made in it.
constexpr int64_t kFirstConfig = 1000;
constexpr const char* kFirstPolicy = "MAIN_100001";
const std::string kConfigRef = "${tivrak_appsec_configuration.c.config_id}";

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

std::string SiteConfig(json configuration, json policy, std::string target) {
  return Config()
      .Resource("tivrak_appsec_configuration", "c", std::move(configuration))
      .Resource("tivrak_appsec_security_policy", "p", std::move(policy))
      .Resource("tivrak_appsec_match_target", "t",
                {{"config_id", kConfigRef}, {"match_target", std::move(target)}})
      .str();
}

std::vector<std::string> StateStrings(tfdriver::Driver& d, const std::string& addr, const std::string& attr) {
  std::vector<std::string> out;
  auto v = d.StateAttr(addr, attr);
  if (!v || v->IsNull()) return out;
  for (const auto& e : v->Elements()) out.push_back(e.AsString());
  return out;
}

std::string StateNumber(tfdriver::Driver& d, const std::string& addr, const std::string& attr) {
  auto v = d.StateAttr(addr, attr);
  return v && v->IsKnown() && !v->IsNull() ? v->DebugString() : "";
}

bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
  for (const auto& w : r.Warnings()) {
    if (w.summary == summary) return true;
  }
  return false;
}

size_t Sent(const tivrak::testing::fakeplatform::FakePlatform& fp, const std::string& method,
            const std::string& path_part) {
  size_t n = 0;
  for (const auto& r : fp.Requests()) n += r.method == method && r.path.find(path_part) != std::string::npos;
  return n;
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(AppSecE2E, ConfigurationPolicyAndMatchTargetLifecycle) {
  auto d = NewDriver();
  std::string cfg =
      SiteConfig(ConfigurationBody("site", {"b.example.com", "a.example.com"}),
                 PolicyBody(kConfigRef, "Main"), TargetJSON({"b.example.com", "a.example.com"}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The platform sorts the hostnames and adds members of its own; the group ID is kept prefixed.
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
  EXPECT_EQ(StateStrings(*fresh, kConfig, "host_names"),
            (std::vector<std::string>{"a.example.com", "c.example.com"}));
  ExpectEmptyPlan(*fresh, cfg);
  auto malformed = NewDriver()->Import(cfg, kPolicy, "1000");
  EXPECT_TRUE(malformed.HasError("should be of form 'configID:policyID'")) << malformed.Report();

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->GetConfig(kFirstConfig).has_value());
  EXPECT_FALSE(d->StateValue(kConfig).has_value());
  ExpectSigned();
}

json Protections(int64_t config_id, const std::string& policy, bool rate) {
  json p = {{"config_id", config_id}, {"security_policy_id", policy}};
  for (const char* s : {"account_protection", "truvam", "malware", "network_layer", "reputation", "slow_post",
                        "url_protection"}) {
    p["apply_" + std::string(s) + "_controls"] = false;
  }
  p["apply_api_constraints"] = false;
  p["apply_application_layer_controls"] = true;
  p["apply_rate_controls"] = rate;
  return p;
}

TEST_P(AppSecE2E, NotesRenamesHostnamesProtectionsAndSequence) {
  const int64_t id = api_->AddConfig("outside", {"a.example.com", "b.example.com"});
  api_->AddPolicy(id, 1, "ABCD_1", "first");
  api_->AddPolicy(id, 1, "ABCD_2", "second");
  auto config = [&](const std::string& name, bool rate, std::vector<std::string> sequence) {
    json order = json::array();
    for (size_t i = 0; i < sequence.size(); ++i)
      order.push_back({{"targetId", std::stoll(sequence[i])}, {"sequence", i + 1}});
    return Config()
        .Resource("tivrak_appsec_version_notes", "n",
                  {{"config_id", id}, {"version_notes", "notes of " + name}})
        .Resource("tivrak_appsec_configuration_rename", "r",
                  {{"config_id", id}, {"name", name}, {"description", "about " + name}})
        .Resource(
            "tivrak_appsec_security_policy_rename", "pr",
            {{"config_id", id}, {"security_policy_id", "ABCD_1"}, {"security_policy_name", name + " policy"}})
        .Resource("tivrak_appsec_security_policy_default_protections", "dp",
                  PolicyBody(id, "defaults", "DFLT"))
        .Resource("tivrak_appsec_qzb_selected_hostnames", "h",
                  {{"config_id", id},
                   {"security_policy_id", "ABCD_2"},
                   {"protected_hosts", {"b.example.com", "a.example.com"}},
                   {"evaluated_hosts", json::array()}})
        .Resource("tivrak_appsec_security_policy_protections", "pp", Protections(id, "ABCD_2", rate))
        .Resource("tivrak_appsec_match_target_sequence", "s",
                  {{"config_id", id},
                   {"match_target_sequence", json{{"type", "website"}, {"targetSequence", order}}.dump()}})
        .str();
  };
  auto d = NewDriver();
  std::string cfg = config("renamed", false, {"1", "2"});
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, cfg);
  auto c = api_->GetConfig(id);
  ASSERT_EQ(c->versions.size(), 1u);
  const auto& v = c->versions.at(1);
  EXPECT_EQ(v.notes, "notes of renamed");
  EXPECT_EQ(c->name, "renamed");
  EXPECT_EQ(c->description, "about renamed");
  EXPECT_EQ(v.policies.at("ABCD_1").name, "renamed policy");
  ASSERT_EQ(v.policies.count("DFLT_100003"), 1u)
      << d->StateString("tivrak_appsec_security_policy_default_protections.dp", "id");
  EXPECT_EQ(v.policies.at("DFLT_100003").protections["applyApplicationLayerControls"], true);
  std::vector<std::string> protected_hosts = v.policies.at("ABCD_2").protected_hosts;
  std::sort(protected_hosts.begin(), protected_hosts.end());
  EXPECT_EQ(protected_hosts, (std::vector<std::string>{"a.example.com", "b.example.com"}));
  EXPECT_EQ(v.policies.at("ABCD_2").protections["applyApplicationLayerControls"], true);
  EXPECT_EQ(v.policies.at("ABCD_2").protections["applyRateControls"], false);
  EXPECT_EQ(v.sequences.at("website")["targetSequence"][1]["targetId"], 2);

  cfg = config("again", true, {"2", "1"});
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg);
  c = api_->GetConfig(id);
  EXPECT_EQ(c->versions.at(1).notes, "notes of again");
  EXPECT_EQ(c->name, "again");
  EXPECT_EQ(c->versions.at(1).policies.at("ABCD_1").name, "again policy");
  EXPECT_EQ(c->versions.at(1).policies.at("ABCD_2").protections["applyRateControls"], true);
  EXPECT_EQ(c->versions.at(1).sequences.at("website")["targetSequence"][0]["targetId"], 2);

  // A policy that is already someone's cannot become another's.
  std::string other = cfg;
  auto moved = d->Plan(other.replace(other.find("\"ABCD_2\""), 8, "\"ABCD_1\""));
  EXPECT_TRUE(moved.HasError("differs from resource ID's value ABCD_2")) << moved.Report();

  auto fresh = NewDriver();
  const std::string pair = std::to_string(id) + ":ABCD_2";
  for (auto [addr, import_id] :
       {std::pair{std::string("tivrak_appsec_version_notes.n"), std::to_string(id)},
        {"tivrak_appsec_configuration_rename.r", std::to_string(id)},
        {"tivrak_appsec_security_policy_default_protections.dp", std::to_string(id) + ":DFLT_100003"},
        {"tivrak_appsec_qzb_selected_hostnames.h", pair},
        {"tivrak_appsec_security_policy_protections.pp", pair}}) {
    auto imported = fresh->Import(cfg, addr, import_id);
    ASSERT_TRUE(imported.ok()) << addr << ": " << imported.Report();
  }
  EXPECT_EQ(fresh->StateString("tivrak_appsec_version_notes.n", "version_notes"), "notes of again");
  EXPECT_EQ(fresh->StateString("tivrak_appsec_configuration_rename.r", "name"), "again");
  EXPECT_EQ(
      fresh->StateString("tivrak_appsec_security_policy_default_protections.dp", "security_policy_name"),
      "defaults");
  EXPECT_EQ(StateStrings(*fresh, "tivrak_appsec_qzb_selected_hostnames.h", "protected_hosts").size(), 2u);
  EXPECT_EQ(
      fresh->StateAttr("tivrak_appsec_security_policy_protections.pp", "apply_rate_controls")->DebugString(),
      "true");

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  c = api_->GetConfig(id);
  EXPECT_EQ(c->versions.at(1).policies.count("DFLT_100003"), 0u);
  EXPECT_EQ(c->versions.at(1).policies.at("ABCD_2").protections["applyApplicationLayerControls"], false)
      << "destroy switches every protection off";
  EXPECT_EQ(c->name, "again") << "a rename is only forgotten";
  ExpectSigned();
}

TEST_P(AppSecE2E, AWriteAfterTheVersionWentLiveClonesItFirst) {
  const int64_t id = api_->AddConfig("outside", {"a.example.com"});
  api_->SetLive(id, 1, "STAGING");
  auto policy = [&](const std::string& name) {
    return Config().Resource("tivrak_appsec_security_policy", "p", PolicyBody(id, name)).str();
  };
  auto d = NewDriver();
  std::string cfg = policy("Main");
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->Clones(), 1u);
  auto c = api_->GetConfig(id);
  ASSERT_EQ(c->versions.size(), 2u);
  EXPECT_TRUE(c->versions.at(1).policies.empty()) << "the live version is left alone";
  EXPECT_EQ(c->versions.at(2).policies.size(), 1u);
  ExpectEmptyPlan(*d, cfg);

  // Version 2 is editable: a rename goes there, no new clone.
  cfg = policy("Main 2");
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(api_->Clones(), 1u);
  EXPECT_EQ(api_->GetConfig(id)->versions.at(2).policies.begin()->second.name, "Main 2");
  ExpectEmptyPlan(*d, cfg);

  // Destroy while the latest version is live: the policy leaves a new clone, so it is really gone
  // once that clone goes live.
  api_->SetLive(id, 2, "PRODUCTION");
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  c = api_->GetConfig(id);
  EXPECT_EQ(api_->Clones(), 2u);
  ASSERT_EQ(c->versions.size(), 3u);
  EXPECT_EQ(c->versions.at(2).policies.size(), 1u) << "the live version is left alone";
  EXPECT_TRUE(c->versions.at(3).policies.empty());
  ExpectSigned();
}

TEST_P(AppSecE2E, TenPoliciesAtOnceShareOneClone) {
  const int64_t id = api_->AddConfig("outside");
  api_->SetLive(id, 1, "STAGING");
  Config config;
  for (int i = 0; i < 10; ++i) {
    config.Resource("tivrak_appsec_security_policy", "p" + std::to_string(i),
                    PolicyBody(id, "policy " + std::to_string(i), "P" + std::to_string(i) + "XX"));
  }
  auto d = NewDriver();
  auto created = d->Apply(config.str());
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->Clones(), 1u) << "concurrent writers of one configuration clone once";
  EXPECT_EQ(api_->GetConfig(id)->versions.at(2).policies.size(), 10u);
  ExpectEmptyPlan(*d, config.str());
  ASSERT_TRUE(d->Destroy(config.str()).ok());
  EXPECT_TRUE(api_->GetConfig(id)->versions.at(2).policies.empty());
  ExpectSigned();
}

TEST_P(AppSecE2E, ARefusedWriteClonesNothing) {
  const int64_t id = api_->AddConfig("outside");
  api_->SetLive(id, 1, "STAGING");
  const std::string cfg =
      Config()
          .Resource(
              "tivrak_appsec_match_target_sequence", "s",
              {{"config_id", id}, {"match_target_sequence", R"({"type": "website", "targetSequence": "x"})"}})
          .str();
  auto refused = NewDriver()->Apply(cfg);
  EXPECT_FALSE(refused.ok()) << refused.Report();
  EXPECT_EQ(api_->Clones(), 0u) << "the input is checked before a version is cloned";
  EXPECT_EQ(Sent(fp_, "POST", "/versions"), 0u);
}

TEST_P(AppSecE2E, ConfigurationVanishesOrCannotBeDeleted) {
  auto d = NewDriver();
  const std::string cfg =
      Config()
          .Resource("tivrak_appsec_configuration", "c", ConfigurationBody("site", {"a.example.com"}))
          .str();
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
  EXPECT_EQ(Sent(fp_, "POST", "/appsec/v1/configs"), 1u);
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

TEST_P(AppSecE2E, AFailedReadAfterCreateLeavesTheConfigurationTainted) {
  auto d = NewDriver();
  const std::string cfg =
      Config()
          .Resource("tivrak_appsec_configuration", "c", ConfigurationBody("site", {"a.example.com"}))
          .str();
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
  const std::string cfg =
      Config()
          .Resource("tivrak_appsec_configuration", "c", ConfigurationBody("site", {"a.example.com"}))
          .str();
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
  const std::string cfg =
      Config()
          .Resource("tivrak_appsec_configuration", "c", ConfigurationBody("site", {"a.example.com"}))
          .str();
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->Unavailable("GET", "/configs/1000", 1);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(d->StateString(kConfig, "name"), "site");
  ExpectSigned();
}

// ---- activations ----

json ActivationBody(int64_t config_id, int64_t version, const std::string& network = "STAGING") {
  return {{"config_id", config_id},
          {"version", version},
          {"network", network},
          {"note", "go"},
          {"notification_emails", {"ops@example.com"}}};
}

std::string ActivationConfig(json body) {
  return Config().Resource("tivrak_appsec_activations", "a", std::move(body)).str();
}

TEST_P(AppSecE2E, ActivationPollsUntilLiveAndDeactivates) {
  if (!InProcess()) GTEST_SKIP() << "the binary waits minutes between polls";
  const int64_t id = api_->AddConfig("outside");
  api_->SetActivationStatuses({"PENDING", "PENDING", "ACTIVATED"});
  auto d = NewDriver();
  const std::string cfg = ActivationConfig(ActivationBody(id, 1));
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(d->StateString(kActivation, "status"), "ACTIVATED");
  EXPECT_EQ(api_->GetConfig(id)->staging_version, 1);
  EXPECT_GE(Sent(fp_, "GET", "/activations/"), 3u) << "followed to its end";
  ExpectEmptyPlan(*d, cfg);

  // New notes go to a clone of the live version; activating that clone is an update.
  Config with_notes;
  with_notes.Resource("tivrak_appsec_version_notes", "n", {{"config_id", id}, {"version_notes", "v2"}});
  with_notes.Resource("tivrak_appsec_activations", "a", ActivationBody(id, 1));
  ASSERT_TRUE(d->Apply(with_notes.str()).ok());
  EXPECT_EQ(api_->LatestVersion(id), 2);
  with_notes.Resource("tivrak_appsec_activations", "a", ActivationBody(id, 2));
  auto moved = d->Apply(with_notes.str());
  ASSERT_TRUE(moved.ok()) << moved.Report();
  ASSERT_NE(moved.FindChange(kActivation), nullptr);
  EXPECT_EQ(moved.FindChange(kActivation)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->GetConfig(id)->staging_version, 2);
  EXPECT_EQ(api_->GetConfig(id)->versions.at(1).staging, "Deactivated");
  ExpectEmptyPlan(*d, with_notes.str());

  auto destroyed = d->Destroy(with_notes.str());
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->GetConfig(id)->staging_version, 0);
  EXPECT_EQ(api_->GetConfig(id)->versions.at(2).staging, "Deactivated");
  ExpectSigned();
}

// A new note and addresses applied alone (stored, nothing sent), then a plan where what makes an
// activation is known only at apply: the plan at apply agrees with the first, whether an
// activation then goes out (it sends the stored note and addresses) or not.
TEST_P(AppSecE2E, ANoteChangedAloneAgreesWithAnActivationKnownOnlyAtApply) {
  struct Case {
    const char* name;
    const char* key;  // known only at apply, as `value`
    json value;
    const char* network;  // of the activation the apply sends; none
  } cases[] = {
      {"the same version", "version", 1, nullptr},
      {"the same network", "network", "STAGING", nullptr},
      {"another network", "network", "PRODUCTION", "PRODUCTION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t id = api_->AddConfig(c.name);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(ActivationConfig(ActivationBody(id, 1))).ok());
    json noted = ActivationBody(id, 1);
    noted["note"] = "second";
    noted["notification_emails"] = {"dev@example.com"};
    const size_t sent = Sent(fp_, "POST", "/activations");
    auto quiet = d->Apply(ActivationConfig(noted));
    ASSERT_TRUE(quiet.ok()) << quiet.Report();
    ASSERT_EQ(Sent(fp_, "POST", "/activations"), sent);
    ASSERT_TRUE(d->Refresh(ActivationConfig(noted)).ok());
    auto emails = d->StateAttr(kActivation, "notification_emails");
    ASSERT_TRUE(emails && emails->Elements().size() == 1u);
    EXPECT_EQ(emails->Elements()[0].AsString(), "dev@example.com") << "the refresh keeps the stored addresses";

    json known = noted;
    known[c.key] = c.value;
    json later = known;
    later[c.key] = json::parse(tfdriver::Unknown(c.value.dump()));
    auto changed = d->Apply(ActivationConfig(later));
    ASSERT_TRUE(changed.ok()) << changed.Report();
    if (c.network != nullptr) {
      ASSERT_EQ(Sent(fp_, "POST", "/activations"), sent + 1);
      json body;
      for (const auto& r : fp_.Requests()) {
        if (r.method == "POST" && r.path.ends_with("/activations")) body = json::parse(r.body);
      }
      EXPECT_EQ(body["network"], c.network);
      EXPECT_EQ(body["note"], "second");
      EXPECT_EQ(body["notificationEmails"], json::array({"dev@example.com"}));
    } else {
      EXPECT_EQ(Sent(fp_, "POST", "/activations"), sent);
    }
    EXPECT_EQ(d->StateString(kActivation, "note"), "second");
    ExpectEmptyPlan(*d, ActivationConfig(known));
    ASSERT_TRUE(d->Destroy(ActivationConfig(known)).ok());
  }
  ExpectSigned();
}

// The configuration removed outside Terraform: nothing is live any more, so the activation leaves
// the state with a warning that names it as its import does, and a destroy sends nothing.
TEST_P(AppSecE2E, AnActivationOfAConfigurationGoneLeavesTheState) {
  int64_t id = api_->AddConfig("outside");
  auto d = NewDriver();
  ExpectGoneHandled(*d, {.cfg = [&] { return ActivationConfig(ActivationBody(id, 1)); },
                         .address = kActivation,
                         .warning = "Activation not found",
                         .named = [&](tfdriver::Driver&) { return std::to_string(id) + ":1:STAGING"; },
                         .vanish = [&] { api_->RemoveConfig(id); },
                         .restore = [&] { id = api_->AddConfig("outside"); }});
  ExpectSigned();
}

// The platform activates on its two networks alone, named in capitals as the import takes them:
// another name, or one in another case, is refused while the configuration is validated, not by
// the activation after the plan took it.
TEST_P(AppSecE2E, AnActivationOnANetworkThePlatformLacksIsRefusedAtValidate) {
  const int64_t id = api_->AddConfig("outside");
  auto d = NewDriver();
  for (const char* network : {"staging", "QA", ""}) {
    SCOPED_TRACE(network);
    const size_t sent = fp_.Requests().size();
    auto refused = d->Plan(ActivationConfig(ActivationBody(id, 1, network)));
    EXPECT_TRUE(refused.HasError(std::string("expected network to be one of [\"STAGING\" \"PRODUCTION\"], got ") +
                                 network))
        << refused.Report();
    EXPECT_EQ(fp_.Requests().size(), sent) << "nothing asked";
  }
  ExpectSigned();
}

TEST_P(AppSecE2E, AFailedActivationIsAnError) {
  if (!InProcess()) GTEST_SKIP() << "the binary waits minutes between polls";
  const int64_t id = api_->AddConfig("outside");
  api_->SetActivationStatuses({"PENDING", "FAILED"});
  auto d = NewDriver();
  const std::string cfg = ActivationConfig(ActivationBody(id, 1));
  auto failed = d->Apply(cfg);
  EXPECT_TRUE(failed.HasError("activation failed for version 1 on STAGING for config " + std::to_string(id)))
      << failed.Report();
  EXPECT_FALSE(d->StateValue(kActivation).has_value()) << "what did not go live is not in state";
  EXPECT_EQ(api_->GetConfig(id)->staging_version, 0);
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kActivation), nullptr);
  EXPECT_EQ(plan.FindChange(kActivation)->action, tfdriver::Action::kCreate);

  // An update that fails keeps the version that is still live.
  api_->SetActivationStatuses({"ACTIVATED"});
  ASSERT_TRUE(d->Apply(cfg).ok());
  Config live;
  live.Resource("tivrak_appsec_activations", "a", ActivationBody(id, 1));
  live.Resource("tivrak_appsec_version_notes", "n", {{"config_id", id}, {"version_notes", "v2"}});
  ASSERT_TRUE(d->Apply(live.str()).ok());
  ASSERT_EQ(api_->LatestVersion(id), 2);
  api_->SetActivationStatuses({"PENDING", "FAILED"});
  live.Resource("tivrak_appsec_activations", "a", ActivationBody(id, 2));
  auto refused = d->Apply(live.str());
  EXPECT_TRUE(refused.HasError("activation failed for version 2 on STAGING")) << refused.Report();
  EXPECT_EQ(StateNumber(*d, kActivation, "version"), "1");
  EXPECT_EQ(d->StateString(kActivation, "status"), "ACTIVATED");
  EXPECT_EQ(api_->GetConfig(id)->staging_version, 1);
  auto again = d->Plan(live.str());
  ASSERT_NE(again.FindChange(kActivation), nullptr);
  EXPECT_EQ(again.FindChange(kActivation)->action, tfdriver::Action::kUpdate);
  ExpectSigned();
}

// Values an update gives anew: each activation has its own ID, a setting's text is rendered from
// what the write stored, and an evaluation or upgrade moves the rule set on. Another configuration's notes that name the value follow the update.
TEST_P(AppSecE2E, ValuesAnUpdateGivesAnewReachReferringObjects) {
  struct Case {
    const char* type;
    const char* attr;
    std::function<json(int64_t config_id, bool updated)> body;
  } cases[] = {
      {"tivrak_appsec_activations", "id",
       [](int64_t id, bool updated) { return ActivationBody(id, 1, updated ? "PRODUCTION" : "STAGING"); }},
      {"tivrak_appsec_version_notes", "output_text",
       [](int64_t id, bool updated) { return json{{"config_id", id}, {"version_notes", updated ? "later" : "first"}}; }},
      {"tivrak_appsec_waf_mode", "output_text",
       [](int64_t id, bool updated) {
         return json{{"config_id", id}, {"security_policy_id", "P1"}, {"mode", updated ? "HDQ" : "VTQ"}};
       }},
  };
  const auto switched = [](int64_t id, bool updated) {
    return json{{"config_id", id}, {"security_policy_id", "P1"}, {"enabled", updated}};
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Completing an evaluation makes the evaluated rule set the current one and ends the evaluation.
  for (const char* attr : {"current_ruleset", "evaluating_ruleset", "eval_status", "expiration_date"}) {
    all.push_back({"tivrak_appsec_eval", attr, [](int64_t id, bool updated) {
                     return json{{"config_id", id}, {"security_policy_id", "P1"},
                                 {"eval_operation", updated ? "COMPLETE" : "START"}};
                   }});
  }
  all.push_back({"tivrak_appsec_rule_upgrade", "mode", [](int64_t id, bool updated) {
                   return json{{"config_id", id}, {"security_policy_id", "P1"},
                               {"upgrade_mode", updated ? "UKW_AUTO" : "UKW_MANUAL"}};
                 }});
  for (const char* type : {"tivrak_appsec_waf_protection", "tivrak_appsec_malware_protection",
                           "tivrak_appsec_ip_geo_protection", "tivrak_appsec_rate_protection",
                           "tivrak_appsec_reputation_protection"}) {
    all.push_back({type, "output_text", switched});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.type);
    const int64_t id = api_->AddConfig(std::string("site of ") + c.type);
    api_->AddPolicy(id, 1, "P1", "One");
    const int64_t other = api_->AddConfig(std::string("notes of ") + c.type);
    auto d = NewDriver();
    const auto cfg = [&](const std::string& words, bool updated) {
      return Config()
          .Resource(c.type, "x", c.body(id, updated))
          .Resource("tivrak_appsec_version_notes", "ref", {{"config_id", other}, {"version_notes", words}})
          .str();
    };
    ExpectReferenceFollowsUpdate(*d, cfg, std::string(c.type) + ".x", c.attr, "tivrak_appsec_version_notes.ref",
                                 "version_notes");
  }
}

// A policy, then its configuration, replaced in the apply that gives their children a new ID to
// name: the children are replaced with them, where an update in place was refused by the apply's
// final plan once the new parent was made (or, for the configuration's ID, by the plan), and
// none stays in state on the removed parent. Each family of children is here: a setting, an
// action on a policy's child, the IP/geo firewall, a typed type and a version object.
TEST_P(AppSecE2E, ChildrenAreReplacedWithTheParentTheyName) {
  const std::string policy_ref = "${tivrak_appsec_security_policy.p.security_policy_id}";
  const std::vector<std::pair<std::string, json>> children = {
      {"tivrak_appsec_waf_mode", {{"mode", "VTQ"}}},
      {"tivrak_appsec_attack_group", {{"attack_group", "SQL"}, {"attack_group_action", "deny"}}},
      {"tivrak_appsec_ip_geo", {{"mode", "allow"}, {"block_action", "deny"}}},
      {"tivrak_appsec_security_policy_protections", [] {
         json switches = json::object();
         for (const char* s : {"application_layer_controls", "network_layer_controls", "rate_controls",
                               "reputation_controls", "slow_post_controls", "api_constraints",
                               "account_protection_controls", "truvam_controls", "malware_controls",
                               "url_protection_controls"}) {
           switches[std::string("apply_") + s] = true;
         }
         return switches;
       }()},
      {"tivrak_appsec_advanced_settings_request_body", {{"request_body_inspection_limit", "32"}}},
  };
  Config config;
  config.Resource("tivrak_appsec_configuration", "c", ConfigurationBody("site", {"a.example.com"}))
      .Resource("tivrak_appsec_security_policy", "p", PolicyBody(kConfigRef, "Main"));
  for (const auto& [type, body] : children) {
    json b = body;
    b["config_id"] = kConfigRef;
    b["security_policy_id"] = policy_ref;
    config.Resource(type, "x", b);
  }
  const std::string cfg = config.str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, cfg);

  for (const char* parent : {kPolicy, kConfig}) {
    SCOPED_TRACE(parent);
    const int64_t old_config = d->StateInt(kConfig, "config_id");
    const std::string old_policy = d->StateString(kPolicy, "security_policy_id");
    auto planned = d->Plan(cfg, {.replace = {parent}});
    ASSERT_TRUE(planned.ok()) << planned.Report();
    for (const auto& [type, body] : children) {
      const tfdriver::Change* c = planned.FindChange(type + ".x");
      ASSERT_NE(c, nullptr) << type << "\n" << planned.Report();
      EXPECT_EQ(c->action, tfdriver::Action::kDeleteThenCreate) << type << "\n" << planned.Report();
    }
    auto replaced = d->Apply(cfg, {.replace = {parent}});
    ASSERT_TRUE(replaced.ok()) << replaced.Report();
    const int64_t new_config = d->StateInt(kConfig, "config_id");
    const std::string new_policy = d->StateString(kPolicy, "security_policy_id");
    EXPECT_TRUE(parent == std::string(kPolicy) ? new_policy != old_policy : new_config != old_config);
    for (const auto& [type, body] : children) {
      EXPECT_EQ(d->StateInt(type + ".x", "config_id"), new_config) << type;
      EXPECT_EQ(d->StateString(type + ".x", "security_policy_id"), new_policy) << type << ": not on the removed one";
    }
    ExpectEmptyPlan(*d, cfg);
  }
  auto destroyed = d->Destroy(cfg);
  EXPECT_TRUE(destroyed.ok()) << destroyed.Report();
}

TEST_P(AppSecE2E, AHostMoveIsReported) {
  if (!InProcess()) GTEST_SKIP() << "the binary waits minutes between polls";
  const int64_t from = api_->AddConfig("old", {"a.example.com"});
  const int64_t id = api_->AddConfig("new", {"a.example.com"});
  api_->SetHostsToMove({"a.example.com"}, from);
  auto d = NewDriver();
  auto applied = d->Apply(ActivationConfig(ActivationBody(id, 1)));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_TRUE(Warned(applied, "Host Move Detected")) << applied.Report();
  EXPECT_EQ(Sent(fp_, "POST", "/activations-with-host-move"), 1u);
  EXPECT_EQ(api_->GetConfig(id)->staging_version, 1);
}

// A version already live is adopted without a new activation; import finds it by its history.
TEST_P(AppSecE2E, ALiveVersionIsAdoptedAndImported) {
  const int64_t id = api_->AddConfig("outside");
  api_->SetLive(id, 1, "PRODUCTION");
  const std::string cfg = ActivationConfig(ActivationBody(id, 1, "PRODUCTION"));
  auto d = NewDriver();
  auto adopted = d->Apply(cfg);
  ASSERT_TRUE(adopted.ok()) << adopted.Report();
  EXPECT_EQ(Sent(fp_, "POST", "/activations"), 0u);
  EXPECT_EQ(d->StateString(kActivation, "status"), "ACTIVATED");
  ExpectEmptyPlan(*d, cfg);

  // The import reads the activation's addresses and no note: the configured ones are stored and
  // send nothing.
  auto fresh = NewDriver();
  auto imported = fresh->Import(cfg, kActivation, std::to_string(id) + ":1:PRODUCTION");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  auto stored = fresh->Apply(cfg);
  ASSERT_TRUE(stored.ok()) << stored.Report();
  EXPECT_EQ(Sent(fp_, "POST", "/activations"), 0u);
  ExpectEmptyPlan(*fresh, cfg);
  auto wrong = NewDriver()->Import(cfg, kActivation, std::to_string(id) + ":1:QA");
  EXPECT_TRUE(wrong.HasError("bad network value QA")) << wrong.Report();

  // Taken off the network elsewhere: removed from state with a warning, planned again.
  api_->TakeOff(id, "PRODUCTION");
  auto gone = d->Refresh(cfg);
  ASSERT_TRUE(gone.ok()) << gone.Report();
  EXPECT_TRUE(Warned(gone, "Activation not found")) << gone.Report();
  EXPECT_FALSE(d->StateValue(kActivation).has_value());
  ExpectSigned();
}

// Taken off the network elsewhere, with no refresh since: the history lists the finished
// deactivation first, so nothing is live. The destroy sends nothing, and an activation of the same
// version is sent again rather than adopted from the entry behind it.
TEST_P(AppSecE2E, ATakenOffVersionIsNoActivation) {
  const int64_t id = api_->AddConfig("taken off");
  const std::string cfg = ActivationConfig(ActivationBody(id, 1));
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  ASSERT_EQ(Sent(fp_, "POST", "/activations"), 1u);
  api_->TakeOff(id, "STAGING");
  auto destroyed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Sent(fp_, "POST", "/activations"), 1u) << "no deactivation sent";
  EXPECT_FALSE(d->StateValue(kActivation).has_value());

  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_EQ(Sent(fp_, "POST", "/activations"), 2u);
  EXPECT_EQ(api_->GetConfig(id)->staging_version, 1);
  ExpectEmptyPlan(*d, cfg);
}

// ---- data sources ----

TEST_P(AppSecE2E, DataSourcesWithTheirFilters) {
  const int64_t id = api_->AddConfig("outside", {"a.example.com", "b.example.com"});
  api_->AddConfig("another");
  api_->AddPolicy(id, 1, "ABCD_1", "made elsewhere");
  const json target = {
      {"type", "website"}, {"hostnames", {"a.example.com"}}, {"securityPolicy", {{"policyId", "ABCD_1"}}}};
  const std::string cfg =
      Config()
          .Resource("tivrak_appsec_security_policy", "p", PolicyBody(id, "Main"))
          .Resource("tivrak_appsec_match_target", "t", {{"config_id", id}, {"match_target", target.dump()}})
          .Data("tivrak_appsec_match_targets", "one",
                {{"config_id", id}, {"match_target_id", "${tivrak_appsec_match_target.t.match_target_id}"}})
          .Data("tivrak_appsec_security_policy_protections", "pp",
                {{"config_id", id}, {"security_policy_id", "ABCD_1"}})
          .Data("tivrak_appsec_qzb_selected_hostnames", "h",
                {{"config_id", id}, {"security_policy_id", "ABCD_1"}})
          .Data("tivrak_appsec_version_notes", "n", {{"config_id", id}})
          .Data("tivrak_appsec_failover_hostnames", "f", {{"config_id", id}})
          .Data("tivrak_appsec_configuration", "by_name", {{"name", "outside"}})
          .Data("tivrak_appsec_configuration", "all", json::object())
          .Data("tivrak_appsec_configuration_version", "v", {{"config_id", id}, {"version", 1}})
          .Data("tivrak_appsec_security_policy", "named",
                {{"config_id", id},
                 {"security_policy_name", "${tivrak_appsec_security_policy.p.security_policy_name}"}})
          .Data("tivrak_appsec_selectable_hostnames", "s", {{"config_id", id}})
          .Data("tivrak_appsec_selectable_hostnames", "staging",
                {{"config_id", id}, {"active_in_staging", true}})
          .Data("tivrak_appsec_selectable_hostnames", "by_contract",
                {{"contractid", "C-1"}, {"groupid", 67890}})
          .Data("tivrak_appsec_contracts_groups", "g", {{"contractid", "C-1"}, {"groupid", 67890}})
          .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(StateNumber(*d, "data.tivrak_appsec_configuration.by_name", "config_id"), std::to_string(id));
  EXPECT_EQ(StateNumber(*d, "data.tivrak_appsec_configuration.by_name", "latest_version"), "1");
  EXPECT_EQ(StateStrings(*d, "data.tivrak_appsec_configuration.by_name", "host_names"),
            (std::vector<std::string>{"a.example.com", "b.example.com"}));
  EXPECT_NE(d->StateString("data.tivrak_appsec_configuration.all", "output_text").find("another"),
            std::string::npos);
  EXPECT_EQ(d->StateString("data.tivrak_appsec_configuration_version.v", "staging_status"), "Inactive");
  EXPECT_EQ(d->StateString("data.tivrak_appsec_security_policy.named", "security_policy_id"), "MAIN_100002");
  EXPECT_EQ(StateStrings(*d, "data.tivrak_appsec_security_policy.named", "security_policy_id_list"),
            (std::vector<std::string>{"ABCD_1", "MAIN_100002"}));
  EXPECT_EQ(StateStrings(*d, "data.tivrak_appsec_selectable_hostnames.s", "hostnames"),
            (std::vector<std::string>{"a.example.com", "b.example.com", "spare.example.com"}));
  EXPECT_EQ(StateStrings(*d, "data.tivrak_appsec_selectable_hostnames.staging", "hostnames"),
            (std::vector<std::string>{"a.example.com", "b.example.com"}));
  EXPECT_EQ(StateStrings(*d, "data.tivrak_appsec_selectable_hostnames.by_contract", "hostnames"),
            (std::vector<std::string>{"free.example.com"}));
  EXPECT_EQ(StateNumber(*d, "data.tivrak_appsec_contracts_groups.g", "default_groupid"), "67890");
  const json one = json::parse(d->StateString("data.tivrak_appsec_match_targets.one", "json"));
  ASSERT_EQ(one["matchTargets"]["websiteTargets"].size(), 1u) << one.dump();
  EXPECT_EQ(one["matchTargets"]["websiteTargets"][0]["targetId"], 500);
  EXPECT_NE(d->StateString("data.tivrak_appsec_match_targets.one", "output_text").find("ABCD_1"),
            std::string::npos);
  EXPECT_EQ(
      d->StateAttr("data.tivrak_appsec_security_policy_protections.pp", "apply_rate_controls")->DebugString(),
      "false");
  EXPECT_TRUE(StateStrings(*d, "data.tivrak_appsec_qzb_selected_hostnames.h", "protected_hosts").empty());
  EXPECT_TRUE(d->StateValue("data.tivrak_appsec_version_notes.n").has_value());
  EXPECT_TRUE(StateStrings(*d, "data.tivrak_appsec_failover_hostnames.f", "hostnames").empty());
  ExpectEmptyPlan(*d, cfg);

  auto missing =
      NewDriver()->Plan(Config().Data("tivrak_appsec_configuration", "x", {{"name", "nowhere"}}).str());
  EXPECT_TRUE(missing.HasError("configuration 'nowhere' not found")) << missing.Report();
  // A contract's group the account does not hold has no hostnames to select: the platform's 404.
  for (const json& unheld :
       {json{{"contractid", "C-9"}, {"groupid", 67890}}, json{{"contractid", "C-1"}, {"groupid", 5}}}) {
    auto elsewhere =
        NewDriver()->Plan(Config().Data("tivrak_appsec_selectable_hostnames", "x", unheld).str());
    EXPECT_TRUE(elsewhere.HasError("404")) << unheld.dump() << ": " << elsewhere.Report();
  }
  // Without a configuration, and without a contract and its group, nothing names the hostnames:
  // refused while the configuration is validated, naming `config_id`.
  for (const json& unnamed : {json{{"config_id", nullptr}}, json{{"contractid", "C-1"}}, json{{"groupid", 67890}}}) {
    SCOPED_TRACE(unnamed.dump());
    auto validated = NewDriver()->Validate(Config().Data("tivrak_appsec_selectable_hostnames", "x", unnamed).str());
    const auto errors = validated.Errors();
    ASSERT_EQ(errors.size(), 1u) << validated.Report();
    EXPECT_EQ(errors[0].summary, "either config_id or both contractid and groupdid must be supplied");
    ASSERT_TRUE(errors[0].path.has_value()) << errors[0].ToString();
    EXPECT_EQ(errors[0].path->ToString(), "config_id");
  }
  ExpectSigned();
}

// ---- the export ----

// An export whose names would break configuration text that did not escape them.
constexpr const char* kExport = R"({
  "configId": 1000, "configName": "site", "version": 3,
  "securityPolicies": [{"id": "MAIN_100001", "name": "Main \"site\" ${var.x}"}],
  "matchTargets": {"websiteTargets": [{"type": "website", "id": 7, "sequence": 1,
    "hostnames": ["a.example.com"], "securityPolicy": {"policyId": "MAIN_100001"}}]},
  "selectedHosts": ["a.example.com"]
})";

TEST_P(AppSecE2E, ExportWritesJSONAndConfigurationText) {
  api_->SetExport(kExport);
  const std::string cfg = Config()
                              .Data("tivrak_appsec_export_configuration", "e",
                                    {{"config_id", 1000},
                                     {"version", 3},
                                     {"search", {"SecurityPolicy.tf", "FZQSelectedHostnames.tf"}}})
                              .str();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_TRUE(Warned(read, "Template FZQSelectedHostnames.tf is not exported")) << read.Report();
  const std::string addr = "data.tivrak_appsec_export_configuration.e";
  EXPECT_EQ(
      d->StateString(addr, "output_text"),
      "\n\n"
      "// terraform import tivrak_appsec_security_policy.tivrak_appsec_security_policy 1000:MAIN_100001\n"
      "resource \"tivrak_appsec_security_policy\" \"tivrak_appsec_security_policy\" {\n"
      "  config_id = 1000\n"
      "  security_policy_name = \"Main \\\"site\\\" $${var.x}\"\n"
      "  security_policy_prefix = \"MAIN\"\n"
      "  default_settings = true\n"
      "}\n");
  const json exported = json::parse(d->StateString(addr, "json"));
  EXPECT_EQ(exported["configId"], 1000);
  // The record writes every member it has, the ones the platform left out as their zero values.
  EXPECT_EQ(exported["securityPolicies"], json::parse(R"([{
    "id": "MAIN_100001", "name": "Main \"site\" ${var.x}", "clientReputation": {}, "hasRatePolicyWithApiKey": false,
    "securityControls": {"applyAccountProtectionControls": false, "applyApiConstraints": false,
      "applyApplicationLayerControls": false, "applyMalwareControls": false, "applyNetworkLayerControls": false,
      "applyRateControls": false, "applyReputationControls": false, "applySlowPostControls": false,
      "applyTruvamControls": false, "applyUrlProtectionControls": false},
    "webApplicationFirewall": {"threatIntel": ""}}])"));
  EXPECT_EQ(exported["matchTargets"]["websiteTargets"][0].value("id", 0), 7);
  EXPECT_EQ(exported["selectedHosts"], json({"a.example.com"}));
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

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
  security_policy_prefix = "ALT"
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
  EXPECT_EQ(q_id.rfind("ALT_", 0), 0u) << q_id;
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

// Someone removed the object, or its configuration, between the refresh and the delete: the
// delete's write is answered 404 and the destroy succeeds. Any other refusal fails it and keeps the
// object, which a later destroy deletes.
TEST_P(AppSecE2E, ADeleteThatFindsItsObjectGoneSucceedsAnotherFailureKeepsIt) {
  struct Case {
    const char* type;
    std::function<json(int64_t config_id)> body;
    const char* method;
    std::string path;  // a pattern; "{}" is the configuration's ID
    int status = 404;
  };
  const auto on_policy = [](json more) {
    return [more](int64_t id) {
      json b = more;
      b["config_id"] = id;
      b["security_policy_id"] = "P1";
      return b;
    };
  };
  const std::string below = "/appsec/v1/configs/{}/.+";
  const json target = {{"type", "website"},
                       {"hostnames", {"a.example.com"}},
                       {"filePaths", {"/*"}},
                       {"isNegativeFileExtensionMatch", false},
                       {"isNegativePathMatch", false},
                       {"securityPolicy", {{"policyId", "P1"}}},
                       {"sequence", 0}};
  const json siem = {{"enable_siem", true},
                     {"enable_for_all_policies", false},
                     {"security_policy_ids", {"P1"}},
                     {"siem_id", 2}};
  const auto with_config = [](json b) {
    return [b](int64_t id) {
      json out = b;
      out["config_id"] = id;
      return out;
    };
  };
  const std::vector<Case> cases = {
      {"tivrak_appsec_configuration",
       [](int64_t) { return ConfigurationBody("made here", {"b.example.com"}); }, "DELETE",
       "/appsec/v1/configs/[0-9]+"},
      {"tivrak_appsec_security_policy", [](int64_t id) { return PolicyBody(id, "second", "ABCD"); }, "DELETE",
       below},
      {"tivrak_appsec_match_target", with_config({{"match_target", target.dump()}}), "DELETE", below},
      {"tivrak_appsec_siem_settings", with_config(siem), "PUT", below},
      {"tivrak_appsec_ip_geo", on_policy({{"mode", "block"}}), "PUT", below},
      {"tivrak_appsec_bypass_network_lists", on_policy({{"bypass_network_list", {"1_A"}}}), "PUT", below},
      {"tivrak_appsec_waf_protection", on_policy({{"enabled", true}}), "PUT", below},
      {"tivrak_appsec_api_request_constraints", on_policy({{"action", "alert"}}), "PUT", below},
      {"tivrak_appsec_custom_rule",
       with_config(
           {{"custom_rule",
             json{{"name", "bots"},
                  {"conditions", {{{"type", "pathMatch"}, {"positiveMatch", true}, {"value", {"/admin"}}}}},
                  {"operation", "AND"}}
                 .dump()}}),
       "DELETE", below},
      {"tivrak_appsec_activations", [](int64_t id) { return ActivationBody(id, 1); }, "POST",
       "/appsec/v1/activations"},
      {"tivrak_appsec_security_policy_protections", [](int64_t id) { return Protections(id, "P1", true); },
       "PUT", below},
      {"tivrak_appsec_siem_settings", with_config(siem), "PUT", below, 403},
      {"tivrak_appsec_security_policy", [](int64_t id) { return PolicyBody(id, "second", "ABCD"); }, "DELETE",
       below, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " answered " + std::to_string(c.status));
    const int64_t id = api_->AddConfig(std::string("site of ") + c.type, {"a.example.com"});
    api_->AddPolicy(id, 1, "P1", "One");
    const std::string addr = std::string(c.type) + ".x";
    const std::string cfg = Config().Resource(c.type, "x", c.body(id)).str();
    auto d = NewDriver();
    auto applied = d->Apply(cfg);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    std::string path = c.path;
    if (auto at = path.find("{}"); at != std::string::npos) path.replace(at, 2, std::to_string(id));
    fp_.ExpectMatching(c.method, path)
        .Reply(testsupport::replies::Problem(c.status, c.status == 404 ? "Not Found" : "Refused"))
        .Times(1);
    auto destroyed = d->Destroy(cfg);
    if (c.status == 404) {
      ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
      EXPECT_FALSE(d->StateValue(addr).has_value());
      continue;
    }
    EXPECT_TRUE(destroyed.HasError("Refused")) << destroyed.Report();
    EXPECT_TRUE(d->StateValue(addr).has_value()) << "a refused delete keeps the object";
    auto again = d->Destroy(cfg);
    ASSERT_TRUE(again.ok()) << again.Report();
    EXPECT_FALSE(d->StateValue(addr).has_value());
  }
  ExpectSigned();
}

// The renames' reference examples as users copy them: each names what it renames by its ID, so
// it keeps working after its own apply (a look-up by the name it changes would find nothing).
TEST_P(AppSecE2E, TheRenameExamplesKeepWorkingAfterTheirApply) {
  struct Case {
    const char* type;
    std::function<void()> set_up;
    std::function<json()> renamed;  // the platform's record of what was renamed
    json expected;
  };
  int64_t storefront = 0;
  const Case cases[] = {  // in this order
      {"tivrak_appsec_configuration_rename", [&] { storefront = api_->AddConfig("Storefront", {}, 12345); },
       [&] {
         const auto c = api_->GetConfig(12345);
         return json{{"name", c->name}, {"description", c->description}};
       },
       {{"name", "Storefront (EU)"}, {"description", "Security configuration of the European storefront hostnames"}}},
      {"tivrak_appsec_security_policy_rename",
       [&] {
         storefront = api_->AddConfig("Storefront");
         api_->AddPolicy(storefront, 1, "shop_54321", "Storefront checkout");
       },
       [&] { return json{{"name", api_->GetConfig(storefront)->versions.at(1).policies.at("shop_54321").name}}; },
       {{"name", "Storefront checkout and payment"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    c.set_up();  // one model for both: the first renames its "Storefront" before the second adds one
    std::ifstream in(std::string(APPSEC_EXAMPLES) + "/resources/" + c.type + "/resource.tf");
    std::stringstream example;
    example << in.rdbuf();
    const std::string cfg = example.str();
    ASSERT_FALSE(cfg.empty());
    auto d = NewDriver();
    auto applied = d->Apply(cfg);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(c.renamed(), c.expected);
    ExpectEmptyPlan(*d, cfg);
    ExpectEmptyPlan(*d, cfg);
    auto destroyed = d->Destroy(cfg);
    EXPECT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_EQ(c.renamed(), c.expected) << "destroy leaves the new name";
  }
}

TIVRAK_PRODUCT_E2E_MODES(AppSecE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
