// The API-definitions types under the test driver, against the fake platform's model of the two
// APIs. Waits are milliseconds in process; every apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "provider/products/apidefinitions/apidefinitions.h"
#include "provider/products/apidefinitions/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::apidefinitions {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using testsupport::FakeAPI;
namespace fp = tivrak::testing::fakeplatform;
using tivrak::testing::producte2e::Config;

constexpr const char* kAPI = "tivrak_apidefinitions_api.a";
constexpr const char* kActivation = "tivrak_apidefinitions_activation.s";
constexpr const char* kOps = "tivrak_apidefinitions_resource_operations.o";

Settings Fast() { return {.activation_retry = std::chrono::milliseconds(1), .poll_interval = std::chrono::milliseconds(1)}; }

class APIDefinitionsE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  APIDefinitionsE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }

  int64_t Int(tfdriver::Driver& d, const char* address, const char* attr) {
    auto v = d.StateAttr(address, attr);
    return v && v->IsKnown() && !v->IsNull() ? std::stoll(v->DebugString()) : -1;
  }
  bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
    for (const auto& w : r.Warnings())
      if (w.summary == summary) return true;
    return false;
  }

  std::unique_ptr<FakeAPI> api_;
};

// Resources "/b" before "/a" and two hostnames: the platform answers them in another order.
std::string Document(const std::string& name, const std::string& description = "") {
  ordered_json d = {{"name", name}, {"hostnames", {"b.example.com", "a.example.com"}}};
  if (!description.empty()) d["description"] = description;
  ordered_json get = {{"parameters", ordered_json::array({{{"name", "id"}, {"type", "integer"}, {"in", "path"}}})}};
  d["resources"] = ordered_json::object();
  d["resources"]["/b"] = {{"name", "b"}};
  d["resources"]["/a"] = {{"name", "a"}, {"get", get}};
  return d.dump(2);
}

std::string APIConfig(const std::string& doc, const std::string& contract = "C-1", int64_t group = 5) {
  return Config().Resource("tivrak_apidefinitions_api", "a", {{"api", doc}, {"contract_id", contract}, {"group_id", group}}).str();
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(APIDefinitionsE2E, APICreateUpdateImportVanishAndDestroy) {
  auto d = NewDriver();
  const std::string cfg = APIConfig(Document("pets"));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const int64_t id = Int(*d, kAPI, "id");
  ASSERT_TRUE(api_->HasAPI(id));
  EXPECT_EQ(Int(*d, kAPI, "latest_version"), 1);
  EXPECT_EQ(Int(*d, kAPI, "staging_version"), -1) << "null";
  auto sent = fp_.Requests();
  auto post = std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.method == "POST"; });
  ASSERT_NE(post, sent.end());
  EXPECT_THAT(post->body, HasSubstr(R"("resources":{"/b":{"name":"b"},"/a":)")) << "the user's key order is sent";
  EXPECT_THAT(post->body, HasSubstr(R"("contractId":"C-1","groupId":5)"));
  // The platform answers sorted hostnames, an empty base path, reversed resources and members of
  // its own in every object of the document, though not among the resources' paths.
  const ordered_json held = api_->Document(id, 1);
  EXPECT_TRUE(held.contains(fp::kPlatformMember)) << held.dump();
  EXPECT_TRUE(held["resources"]["/a"]["get"]["parameters"][0].contains(fp::kPlatformMember)) << held.dump();
  EXPECT_FALSE(held["resources"].contains(fp::kPlatformMember)) << held.dump();
  ExpectEmptyPlan(*d, cfg);

  // Edits go into the unlocked latest version.
  const std::string edited = APIConfig(Document("pets", "now described"));
  auto updated = d->Apply(edited);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(api_->Versions(id), std::vector<int64_t>{1});
  EXPECT_EQ(api_->Document(id, 1).value("description", ""), "now described");
  ExpectEmptyPlan(*d, edited);

  // A change of contract is refused.
  auto refused = d->Plan(APIConfig(Document("pets", "now described"), "C-2"));
  EXPECT_TRUE(refused.HasError("Update not Supported")) << refused.Report();

  // Import in its one form, into a fresh state.
  auto other = NewDriver();
  auto imported = other->Import(edited, kAPI, std::to_string(id) + ":1");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(other->StateString(kAPI, "contract_id"), "C-1");
  ExpectEmptyPlan(*other, edited);

  // Gone outside Terraform: removed from state with a warning, and planned again.
  api_->RemoveAPI(id);
  auto refreshed = d->Refresh(edited);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "API not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAPI).has_value());
  auto again = d->Apply(edited);
  ASSERT_TRUE(again.ok()) << again.Report();
  const int64_t second = Int(*d, kAPI, "id");
  ASSERT_NE(second, id);
  ExpectEmptyPlan(*d, edited);

  // Never activated: destroy deletes it.
  auto destroyed = d->Destroy(edited);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasAPI(second));
  ExpectSigned();
}

TEST_P(APIDefinitionsE2E, ALockedVersionIsClonedAndAnActivatedAPIIsHidden) {
  auto d = NewDriver();
  const std::string cfg = APIConfig(Document("pets"));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = Int(*d, kAPI, "id");
  api_->ActivateOutside(id, "STAGING", 1);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(Int(*d, kAPI, "staging_version"), 1);
  ExpectEmptyPlan(*d, cfg);

  const std::string edited = APIConfig(Document("pets", "after activation"));
  auto updated = d->Apply(edited);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(api_->Versions(id), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(Int(*d, kAPI, "latest_version"), 2);
  EXPECT_EQ(api_->Document(id, 2).value("description", ""), "after activation");
  EXPECT_EQ(api_->Document(id, 1).value("description", ""), "") << "the locked version is untouched";
  ExpectEmptyPlan(*d, edited);

  // Destroy deactivates where active, then hides what was ever activated.
  auto destroyed = d->Destroy(edited);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(api_->HasAPI(id));
  EXPECT_TRUE(api_->Hidden(id));
  EXPECT_EQ(api_->Network(id, "STAGING").status, "DEACTIVATED");
  ExpectSigned();
}

std::string ActivationConfig(int64_t id, int64_t version, bool ack = false, const std::string& notes = "n") {
  return Config()
      .Resource("tivrak_apidefinitions_activation", "s",
                {{"api_id", id}, {"version", version}, {"network", "STAGING"}, {"notes", notes},
                 {"notification_recipients", {"ops@example.com"}}, {"auto_acknowledge_warnings", ack}})
      .str();
}

// What a client would refuse in a create is refused by the create's plan at its attribute, before
// anything is sent: a group of 0, and a recipient the client does not take as an address.
TEST_P(APIDefinitionsE2E, WhatTheClientRefusesIsRefusedAtPlanAtItsAttribute) {
  const auto with_recipient = [](const std::string& r) {
    json cfg = json::parse(ActivationConfig(7, 1));
    cfg["resource"]["tivrak_apidefinitions_activation"]["s"]["notification_recipients"] = {r};
    return cfg.dump();
  };
  struct Case {
    std::string name, cfg, at, detail;
  };
  const Case cases[] = {
      {"group of 0", APIConfig(Document("pets"), "C-1", 0), "group_id", "group_id cannot be blank"},
      {"API of 0", ActivationConfig(0, 1), "api_id", "api_id cannot be blank"},
      {"blank after the address", with_recipient("ops@example.com "), "notification_recipients",
       "is not valid: must be a valid email address"},
      {"display name", with_recipient("Ops <ops@example.com>"), "notification_recipients",
       "is not valid: must be a valid email address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto planned = NewDriver()->Plan(c.cfg);
    ASSERT_EQ(planned.Errors().size(), 1u) << planned.Report();
    EXPECT_THAT(planned.Errors()[0].detail, HasSubstr(c.detail));
    ASSERT_TRUE(planned.Errors()[0].path.has_value());
    EXPECT_THAT(planned.Errors()[0].path->ToString(), ::testing::StartsWith(c.at));
  }
  EXPECT_TRUE(fp_.Requests().empty()) << "nothing is sent";
}

TEST_P(APIDefinitionsE2E, ActivationRetriesServerErrorsFollowsDriftImportsAndDeactivates) {
  const int64_t id = api_->AddAPI(ordered_json::parse(Document("pets")), "C-1", 5);
  auto d = NewDriver();

  // Warnings stop an activation until acknowledged.
  api_->SetAlerts(json::array({{{"detail", "w1"}, {"severity", "WARNING"}}}));
  auto warned = d->Apply(ActivationConfig(id, 1));
  EXPECT_TRUE(warned.HasError("set auto_acknowledge_warnings")) << warned.Report();
  EXPECT_FALSE(api_->Network(id, "STAGING").status.has_value());

  // Two server errors before the start succeeds.
  api_->FailStarts(2, 503);
  const std::string cfg = ActivationConfig(id, 1, true);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(kActivation, "status"), "ACTIVE");
  size_t starts = 0;
  for (const auto& r : fp_.Requests()) starts += r.path.ends_with("/versions/1/activate");
  EXPECT_EQ(starts, 3u);
  auto sent = fp_.Requests();
  auto start = std::find_if(sent.rbegin(), sent.rend(), [](const auto& r) { return r.path.ends_with("/activate"); });
  EXPECT_EQ(start->body, R"({"networks":["STAGING"],"notes":"n","notificationRecipients":["ops@example.com"]})");
  ExpectEmptyPlan(*d, cfg);

  // Another version activated outside Terraform is a change of `version` in the next plan.
  api_->SetOperations(id, 2, ordered_json::object());
  api_->ActivateOutside(id, "STAGING", 2);
  auto drift = d->Plan(cfg);
  ASSERT_TRUE(drift.ok()) << drift.Report();
  ASSERT_NE(drift.FindChange(kActivation), nullptr);
  EXPECT_EQ(drift.FindChange(kActivation)->action, tfdriver::Action::kUpdate);
  auto back = d->Apply(cfg);
  ASSERT_TRUE(back.ok()) << back.Report();
  EXPECT_EQ(api_->Network(id, "STAGING").version, 1);
  ExpectEmptyPlan(*d, cfg);

  // A change of network is refused in the plan.
  std::string production = cfg;
  production.replace(production.find("STAGING"), 7, "PRODUCTION");
  EXPECT_TRUE(d->Plan(production).HasError("Update not Supported"));

  // Import by API and network.
  auto other = NewDriver();
  const std::string imported_cfg =
      Config().Resource("tivrak_apidefinitions_activation", "s", {{"api_id", id}, {"version", 1}, {"network", "STAGING"}}).str();
  auto imported = other->Import(imported_cfg, kActivation, std::to_string(id) + ":STAGING");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(Int(*other, kActivation, "version"), 1);
  ExpectEmptyPlan(*other, imported_cfg);
  for (const auto& [bad, text] : std::vector<std::pair<std::string, std::string>>{
           {"12", "incorrectly formatted: should be 'API_ID:NETWORK'"},
           {"x:STAGING", "invalid API id 'x'"},
           {std::to_string(id) + ":staging", "invalid network value staging; must be either STAGING or PRODUCTION"},
           {std::to_string(id) + ":PRODUCTION", "API is not active on the network PRODUCTION"}}) {
    auto third = NewDriver();
    EXPECT_TRUE(third->Import(imported_cfg, kActivation, bad).HasError(text)) << bad;
  }

  // Destroy takes the network's version off it.
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->Network(id, "STAGING").status, "DEACTIVATED");

  // Vanished: removed with a warning. The other state's activation went with the destroy, so its
  // apply activates again (without warnings to acknowledge now).
  api_->SetAlerts(json::array());
  auto reactivated = other->Apply(imported_cfg);
  ASSERT_TRUE(reactivated.ok()) << reactivated.Report();
  api_->RemoveAPI(id);
  auto refreshed = other->Refresh(imported_cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "API activation not found")) << refreshed.Report();
  EXPECT_FALSE(other->StateValue(kActivation).has_value());
  ExpectSigned();
}

// New notes and recipients applied alone (stored, nothing started), then a plan where the version
// is known only at apply: the plan at apply agrees with the first, whether an activation then
// starts (it sends the stored notes) or not.
TEST_P(APIDefinitionsE2E, NotesChangedAloneAgreeWithAVersionKnownOnlyAtApply) {
  for (const int64_t version : {1, 2}) {
    SCOPED_TRACE(version);
    const int64_t id = api_->AddAPI(ordered_json::parse(Document("pets")), "C-1", 5);
    api_->SetOperations(id, 2, ordered_json::object());
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(ActivationConfig(id, 1, true)).ok());
    const auto starts = [&] {
      std::vector<std::string> out;
      for (const auto& r : fp_.Requests()) {
        if (r.method == "POST" && r.path.ends_with("/activate")) out.push_back(r.body);
      }
      return out;
    };
    const size_t before = starts().size();
    ASSERT_TRUE(d->Apply(ActivationConfig(id, 1, true, "second")).ok());
    ASSERT_EQ(starts().size(), before);

    const std::string known = ActivationConfig(id, version, true, "second");
    json later = json::parse(known);
    later["resource"]["tivrak_apidefinitions_activation"]["s"]["version"] =
        json::parse(tfdriver::Unknown(std::to_string(version)));
    auto changed = d->Apply(later.dump());
    ASSERT_TRUE(changed.ok()) << changed.Report();
    ASSERT_EQ(starts().size(), before + (version == 2 ? 1 : 0));
    if (version == 2) {
      EXPECT_THAT(starts().back(), HasSubstr(R"("notes":"second")"));
    }
    EXPECT_EQ(d->StateString(kActivation, "notes"), "second");
    ExpectEmptyPlan(*d, known);
    ASSERT_TRUE(d->Destroy(known).ok());
  }
}

// Deactivated outside Terraform: the network shows the version as deactivated, which is no
// activation. The refresh removes it with a warning and the next plan activates it again.
TEST_P(APIDefinitionsE2E, DeactivatedOutsideIsNoActivation) {
  const int64_t id = api_->AddAPI(ordered_json::parse(Document("pets")), "C-1", 5);
  const std::string cfg = ActivationConfig(id, 1, true);
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->DeactivateOutside(id, "STAGING");
  auto plan = d->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  EXPECT_TRUE(plan.HasWarning("API activation not found")) << plan.Report();
  ASSERT_NE(plan.FindChange(kActivation), nullptr) << plan.Report();
  EXPECT_EQ(plan.FindChange(kActivation)->action, tfdriver::Action::kCreate);
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_EQ(api_->Network(id, "STAGING").status, "ACTIVE");
  ExpectEmptyPlan(*d, cfg);
}

// A failed version is activated through a clone; state keeps the configured number.
TEST_P(APIDefinitionsE2E, AFailedVersionIsActivatedThroughACloneAndStaysSettled) {
  const int64_t id = api_->AddAPI(ordered_json::parse(Document("pets")), "C-1", 5);
  api_->FailOnNetwork(id, "STAGING", 1);
  auto d = NewDriver();
  const std::string cfg = ActivationConfig(id, 1, true);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->Versions(id), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(api_->Network(id, "STAGING").version, 2) << "the clone was activated";
  EXPECT_EQ(Int(*d, kActivation, "version"), 1);
  EXPECT_EQ(d->StateString(kActivation, "status"), "ACTIVE");
  ExpectEmptyPlan(*d, cfg);

  // A change of notes alone leaves the clone active: the failed version is not started again.
  auto activations = [&] {
    size_t n = 0;
    for (const auto& r : fp_.Requests()) n += r.method == "POST" && r.path.ends_with("/activate");
    return n;
  };
  const size_t before = activations();
  const std::string renoted = ActivationConfig(id, 1, true, "renoted");
  auto updated = d->Apply(renoted);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(activations(), before);
  EXPECT_EQ(api_->Network(id, "STAGING").version, 2);
  ExpectEmptyPlan(*d, renoted);

  // Another version activated outside Terraform still shows as a change.
  api_->SetOperations(id, 3, ordered_json::object());
  api_->ActivateOutside(id, "STAGING", 3);
  auto drift = d->Plan(renoted);
  ASSERT_TRUE(drift.ok()) << drift.Report();
  ASSERT_NE(drift.FindChange(kActivation), nullptr);
  EXPECT_EQ(drift.FindChange(kActivation)->action, tfdriver::Action::kUpdate);
  auto back = d->Apply(renoted);
  ASSERT_TRUE(back.ok()) << back.Report();
  EXPECT_EQ(api_->Network(id, "STAGING").version, 1);
  ExpectEmptyPlan(*d, renoted);
  ExpectSigned();
}

std::string OpsConfig(int64_t id, const std::string& ops) {
  return Config().Resource("tivrak_apidefinitions_resource_operations", "o", {{"api_id", id}, {"resource_operations", ops}}).str();
}

TEST_P(APIDefinitionsE2E, ResourceOperationsWrittenReorderedImportedAndDeleted) {
  const int64_t id = api_->AddAPI(ordered_json::parse(Document("pets")), "C-1", 5);
  auto d = NewDriver();
  const std::string ops =
      R"({"operations":{"/login":{"sign in":{"method":"POST","purpose":"LOGIN","parameters":{"user":{"path":["u"]}}}}}})";
  const std::string cfg = OpsConfig(id, ops);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(Int(*d, kOps, "version"), 1);
  EXPECT_EQ(api_->Operations(id, 1)["/login"]["sign in"]["purpose"], "LOGIN");
  ExpectEmptyPlan(*d, cfg);
  // The same operations written in another order and layout plan nothing.
  ExpectEmptyPlan(*d, OpsConfig(id, R"({ "operations": { "/login": { "sign in": { "purpose": "LOGIN",)"
                                    R"( "parameters": {"user": {"path": ["u"]}}, "method": "POST" } } } })"));

  // The newest version locked: the change goes into a clone.
  api_->ActivateOutside(id, "STAGING", 1);
  const std::string changed =
      OpsConfig(id, R"({"operations":{"/login":{"sign in":{"method":"PUT","purpose":"LOGIN"}}}})");
  auto updated = d->Apply(changed);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(Int(*d, kOps, "version"), 2);
  EXPECT_EQ(api_->Operations(id, 2)["/login"]["sign in"]["method"], "PUT");
  ExpectEmptyPlan(*d, changed);

  // Import in its one form.
  auto other = NewDriver();
  auto imported = other->Import(changed, kOps, std::to_string(id) + ":2");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*other, changed);
  auto bad = NewDriver();
  EXPECT_TRUE(bad->Import(changed, kOps, "x:2").HasError("invalid API ID 'x'"));

  // A newer version made outside Terraform: destroy clears the version in state only.
  api_->SetOperations(id, 3, ordered_json::parse(R"({"/other":{}})"));
  auto destroyed = d->Destroy(changed);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(api_->Operations(id, 2).empty());
  EXPECT_FALSE(api_->Operations(id, 3).empty());

  // Gone: removed with a warning.
  api_->RemoveAPI(id);
  auto refreshed = other->Refresh(changed);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "API resource operations not found")) << refreshed.Report();
  EXPECT_FALSE(other->StateValue(kOps).has_value());
  ExpectSigned();
}

// No write carries the active versions: a configured one is refused at plan unless it is what the
// platform has active there, which the state holds after a refresh.
TEST_P(APIDefinitionsE2E, AConfiguredActiveVersionIsHeldToThePlatforms) {
  const auto cfg = [](const std::string& attr, int64_t version) {
    return Config()
        .Resource("tivrak_apidefinitions_api", "a",
                  {{"api", Document("pets")}, {"contract_id", "C-1"}, {"group_id", 5}, {attr, version}})
        .str();
  };
  for (const std::string attr : {"staging_version", "production_version"}) {
    SCOPED_TRACE(attr);
    auto d = NewDriver();
    const size_t before = fp_.RequestCount();
    auto refused = d->Plan(cfg(attr, 1));
    ASSERT_FALSE(refused.ok());
    ASSERT_FALSE(refused.Errors().empty());
    EXPECT_TRUE(refused.Errors().front().by_rule) << refused.Report();
    EXPECT_TRUE(refused.HasError(attr + " cannot be set to 1")) << refused.Report();
    EXPECT_EQ(fp_.RequestCount(), before) << "refused before anything is sent";

    ASSERT_TRUE(d->Apply(APIConfig(Document("pets"))).ok());
    const int64_t id = Int(*d, kAPI, "id");
    api_->ActivateOutside(id, attr == "staging_version" ? "STAGING" : "PRODUCTION", 1);
    ASSERT_TRUE(d->Refresh(APIConfig(Document("pets"))).ok());
    ExpectEmptyPlan(*d, cfg(attr, 1));
    EXPECT_TRUE(d->Plan(cfg(attr, 2)).HasError(attr + " cannot be set to 2"));
    ASSERT_TRUE(d->Destroy(APIConfig(Document("pets"))).ok());
  }
}

// An activation locks the version the operations were written to: the platform takes no write
// there, so the destroy leaves the operations as they are and forgets them, saying so; the next
// destroy has nothing left to fail on.
TEST_P(APIDefinitionsE2E, TheDestroyOfOperationsOnALockedVersionForgetsThem) {
  const int64_t id = api_->AddAPI(ordered_json::parse(Document("pets")), "C-1", 5);
  auto d = NewDriver();
  const std::string cfg = OpsConfig(id, R"({"operations":{"/login":{"sign in":{"method":"POST","purpose":"LOGIN"}}}})");
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->ActivateOutside(id, "STAGING", 1);
  ASSERT_TRUE(api_->Locked(id, 1));

  const size_t before = fp_.RequestCount();
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(Warned(destroyed, "Resource operations left on a locked version")) << destroyed.Report();
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty()) << "nothing is sent to a locked version";
  EXPECT_EQ(api_->Operations(id, 1)["/login"]["sign in"]["purpose"], "LOGIN") << "kept as the platform locked it";
  EXPECT_FALSE(d->StateValue(kOps).has_value());
  ExpectSigned();
}

// What the write cannot send as written is refused before anything is asked of the platform, with
// one error each: a member the records do not take or spell otherwise, at any depth, one the write
// leaves out, and text after the document. Every member they take is written and planned as it
// stands.
TEST_P(APIDefinitionsE2E, ResourceOperationsTheWriteCannotSendAreRefusedBeforeAnyRequest) {
  const int64_t id = api_->AddAPI(ordered_json::parse(Document("pets")), "C-1", 5);
  const auto login = [](const std::string& members) {
    return R"({"operations":{"/login":{"sign in":{"method":"POST","purpose":"LOGIN")" + members + "}}}}";
  };
  const struct {
    const char* name;
    std::string text, detail;
  } refused[] = {
      {"a mistyped member of an operation", login(R"(,"bogus":1)"), R"(json: unknown field "bogus")"},
      {"a member in another letter case", login(R"(,"MultistepGroupName":"g")"), R"(unknown field "MultistepGroupName")"},
      {"a member of a parameter", login(R"(,"parameters":{"user":{"path":["u"],"required":true}})"),
       R"(operations "/login" "sign in" parameter "user": json: unknown field "required")"},
      {"a member of a condition", login(R"(,"successConditions":[{"headerName":"x","regex":"y"}])"),
       R"(unknown field "regex")"},
      {"a member beside the operations", R"({"operations":{},"version":2})", R"(unknown field "version")"},
      {"an empty list the write leaves out", login(R"(,"conditions":[])"), "would send it otherwise"},
      {"a null the write leaves out", login(R"(,"multistepGroupName":null)"), "would send it otherwise"},
      {"text after the document", R"({"operations":{}} {"operations":{}})", "after top-level value"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const size_t before = fp_.RequestCount();
    auto d = NewDriver();
    auto applied = d->Apply(OpsConfig(id, c.text));
    EXPECT_EQ(applied.Errors().size(), 1u) << applied.Report();
    EXPECT_TRUE(applied.HasError("Invalid JSON provided")) << applied.Report();
    EXPECT_THAT(applied.Report(), HasSubstr(c.detail));
    EXPECT_EQ(fp_.RequestCount(), before) << "nothing is asked of the platform";
    EXPECT_FALSE(d->StateValue(kOps).has_value());
  }

  const std::string every = login(
      R"(,"multistepGroupName":"g","parameters":{"user":{"path":["u"],"location":"body",)"
      R"("referenceParameterLocation":"header","usedForLogin":true}},)"
      R"("conditions":[{"path":["p"],"location":"query","positiveMatch":true,"values":["v"]}],)"
      R"("failureConditions":[{"headerName":"h","positiveMatch":false,"suppressFromClientResponse":true,)"
      R"("type":"HEADER","valueCase":true,"valueWildcard":false,"xPath":"/x","values":["no"]}],)"
      R"("successConditions":[{"type":"STATUS","values":["200"]}],)"
      R"("stepSuccessConditions":[{"type":"STATUS","values":["302"]}],)"
      R"("originUserIdCondition":{"headerName":"user"})");
  auto d = NewDriver();
  auto written = d->Apply(OpsConfig(id, every));
  ASSERT_TRUE(written.ok()) << written.Report();
  EXPECT_EQ(api_->Operations(id, 1)["/login"]["sign in"]["parameters"]["user"]["usedForLogin"], true);
  ExpectEmptyPlan(*d, OpsConfig(id, every));
}

// The members the write always sends go as null where the text leaves them out, and the platform
// answers with that null: the text is stored as written and plans nothing, nor does its import.
TEST_P(APIDefinitionsE2E, ResourceOperationsWithoutMembersTheWriteSendsAsNull) {
  const int64_t id = api_->AddAPI(ordered_json::parse(Document("pets")), "C-1", 5);
  auto d = NewDriver();
  const std::string none = OpsConfig(id, "{}");
  auto created = d->Apply(none);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(kOps, "resource_operations"), "{}");
  EXPECT_TRUE(api_->Operations(id, 1).is_null()) << api_->Operations(id, 1).dump();
  ExpectEmptyPlan(*d, none);

  const std::string ops =
      R"({"operations":{"/login":{"sign in":{"purpose":"LOGIN"},"look up":{"method":"GET"}}}})";
  const std::string halves = OpsConfig(id, ops);
  auto updated = d->Apply(halves);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(d->StateString(kOps, "resource_operations"), ops);
  const ordered_json held = api_->Operations(id, 1);
  EXPECT_TRUE(held["/login"]["sign in"]["method"].is_null()) << held.dump();
  EXPECT_TRUE(held["/login"]["look up"]["purpose"].is_null()) << held.dump();
  ExpectEmptyPlan(*d, halves);

  auto other = NewDriver();
  auto imported = other->Import(halves, kOps, std::to_string(id) + ":1");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*other, halves);
  ASSERT_TRUE(d->Destroy(halves).ok());
}

// The API removed outside Terraform and then destroyed without a refresh: each delete meets the
// 404 itself and succeeds. An API that goes between the look-up and the deactivation is deactivated
// already; a refused deactivation fails and keeps the activation.
TEST_P(APIDefinitionsE2E, ADeleteThatFindsTheAPIGoneSucceeds) {
  const auto made = [&] { return api_->AddAPI(ordered_json::parse(Document("pets")), "C-1", 5); };
  const std::vector<std::pair<const char*, std::function<std::string(int64_t)>>> cases = {
      {kActivation, [](int64_t id) { return ActivationConfig(id, 1, true); }},
      {kOps,
       [](int64_t id) {
         return OpsConfig(id, R"({"operations":{"/login":{"sign in":{"method":"POST","purpose":"LOGIN"}}}})");
       }},
  };
  for (const auto& [addr, cfg] : cases) {
    SCOPED_TRACE(addr);
    const int64_t id = made();
    auto d = NewDriver();
    auto created = d->Apply(cfg(id));
    ASSERT_TRUE(created.ok()) << created.Report();
    api_->RemoveAPI(id);
    auto destroyed = DestroyWithoutRefresh(*d);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(d->StateValue(addr).has_value());
  }
  {
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(APIConfig(Document("gone"))).ok());
    api_->RemoveAPI(Int(*d, kAPI, "id"));
    auto destroyed = DestroyWithoutRefresh(*d);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(d->StateValue(kAPI).has_value());
  }
  for (int status : {404, 409}) {
    SCOPED_TRACE(status);
    const int64_t id = made();
    auto d = NewDriver();
    const std::string cfg = ActivationConfig(id, 1, true);
    ASSERT_TRUE(d->Apply(cfg).ok());
    fp_.Expect("POST", "/api-definitions/v2/endpoints/" + std::to_string(id) + "/versions/1/deactivate")
        .Reply(status,
               R"({"title":"Refused","detail":"no such endpoint","status":)" + std::to_string(status) + "}")
        .Times(1);
    auto destroyed = d->Destroy(cfg);
    EXPECT_EQ(destroyed.ok(), status == 404) << destroyed.Report();
    EXPECT_EQ(d->StateValue(kActivation).has_value(), status != 404);
    EXPECT_EQ(destroyed.HasError("Deactivation on Staging Failed"), status != 404) << destroyed.Report();
  }
  ExpectSigned();
}

TEST_P(APIDefinitionsE2E, DataSources) {
  // More endpoints contain the name than one page holds; the exact one is on the second page.
  for (int i = 0; i < 1000; ++i) api_->AddAPI({{"name", "pets-" + std::to_string(i)}, {"hostnames", {"h"}}}, "C-1", 5);
  const int64_t id = api_->AddAPI(ordered_json::parse(Document("pets")), "C-9", 7);
  api_->ActivateOutside(id, "PRODUCTION", 1);
  api_->SetSearch(json::parse(R"({"apiEndPoints":[{"apiEndPointId":)" + std::to_string(id) +
                              R"(,"productionVersion":{"versionNumber":1}}],"operations":[)"
                              R"({"apiEndPointId":)" + std::to_string(id) +
                              R"(,"apiResourceId":1,"apiResourceLogicId":11,"operationId":"o1","operationName":"login",)"
                              R"("operationPurpose":"LOGIN","metadata":{"isActive":true}},)"
                              R"({"apiEndPointId":)" + std::to_string(id) +
                              R"(,"apiResourceLogicId":12,"operationId":"o2","metadata":{"isActive":true}},)"
                              R"({"apiEndPointId":)" + std::to_string(id) +
                              R"(,"apiResourceLogicId":11,"operationId":"o3","metadata":{"isActive":false}}],)"
                              R"("resources":[{"apiResourceLogicId":11,"resourcePath":"/login","apiResourceName":"login"},)"
                              R"({"apiResourceLogicId":12,"resourcePath":"/logout","apiResourceName":"logout"}]})"));
  const std::string file = ::testing::TempDir() + "/apidefinitions-openapi.yaml";
  std::ofstream(file) << "openapi: 3.0.0\n";

  auto d = NewDriver();
  const std::string cfg = Config()
                              .Data("tivrak_apidefinitions_api", "by_name", {{"name", "pets"}})
                              .Data("tivrak_apidefinitions_api", "by_id", {{"id", id}})
                              .Data("tivrak_apidefinitions_resource_operations", "all", {{"api_id", id}})
                              .Data("tivrak_apidefinitions_resource_operations", "login",
                                    {{"api_id", id}, {"resource_path", "/login"}})
                              .Data("tivrak_apidefinitions_resource_operations", "none",
                                    {{"api_id", id}, {"resource_name", "nothing"}})
                              .Data("tivrak_apidefinitions_openapi", "f", {{"file_path", file}})
                              .str();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(Int(*d, "data.tivrak_apidefinitions_api.by_name", "id"), id);
  EXPECT_EQ(d->StateString("data.tivrak_apidefinitions_api.by_name", "contract_id"), "C-9");
  EXPECT_EQ(Int(*d, "data.tivrak_apidefinitions_api.by_id", "production_version"), 1);
  EXPECT_THAT(d->StateString("data.tivrak_apidefinitions_api.by_id", "api"), HasSubstr("\n  \"name\": \"pets\""));
  EXPECT_FALSE(d->StateAttr("data.tivrak_apidefinitions_api.by_id", "name")->IsKnown() &&
               !d->StateAttr("data.tivrak_apidefinitions_api.by_id", "name")->IsNull());
  size_t pages = 0;
  for (const auto& r : fp_.Requests())
    pages += r.path == "/api-definitions/v2/endpoints" && r.raw_query.find("contains=pets") != std::string::npos;
  EXPECT_EQ(pages, 2u);

  EXPECT_EQ(Int(*d, "data.tivrak_apidefinitions_resource_operations.all", "version"), 1);
  const json all = json::parse(d->StateString("data.tivrak_apidefinitions_resource_operations.all", "resource_operations"));
  ASSERT_EQ(all.size(), 2u) << "the inactive operation is left out";
  EXPECT_EQ(all[0]["resource_path"], "/login");
  EXPECT_EQ(all[1]["id"], "o2");
  const json login =
      json::parse(d->StateString("data.tivrak_apidefinitions_resource_operations.login", "resource_operations"));
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(login[0]["name"], "login");
  EXPECT_EQ(d->StateString("data.tivrak_apidefinitions_resource_operations.none", "resource_operations"), "null");

  EXPECT_THAT(d->StateString("data.tivrak_apidefinitions_openapi.f", "api"), HasSubstr("\"name\": \"imported\""));
  EXPECT_THAT(api_->LastImport(), HasSubstr("filename=\"api.json\""));
  EXPECT_THAT(api_->LastImport(), HasSubstr("openapi: 3.0.0\n"));

  // Exactly one of id and name; a name that differs in case finds nothing; a missing file.
  auto refused = NewDriver()->Plan(Config().Data("tivrak_apidefinitions_api", "x", {{"id", id}, {"name", "pets"}}).str());
  EXPECT_FALSE(refused.ok());
  auto wrong_case = NewDriver()->Apply(Config().Data("tivrak_apidefinitions_api", "x", {{"name", "PETS"}}).str());
  EXPECT_TRUE(wrong_case.HasError("unable to find API with Name PETS")) << wrong_case.Report();
  auto unknown = NewDriver()->Apply(Config().Data("tivrak_apidefinitions_api", "x", {{"id", 99}}).str());
  EXPECT_TRUE(unknown.HasError("unable to find API with ID 99")) << unknown.Report();
  auto missing = NewDriver()->Plan(Config().Data("tivrak_apidefinitions_openapi", "f", {{"file_path", file + ".no"}}).str());
  EXPECT_TRUE(missing.HasError("The provided path does not refer to a readable file")) << missing.Report();
  auto directory = NewDriver()->Apply(Config().Data("tivrak_apidefinitions_openapi", "f", {{"file_path", ::testing::TempDir()}}).str());
  EXPECT_TRUE(directory.HasError("Unable to read file content")) << directory.Report();
  std::remove(file.c_str());
  ExpectSigned();
}

// A file known only at apply: the read waits for it, and the document it gives is planned unknown,
// not null, so the API made from it applies (its final plan agreeing with the first) and the next
// plan is empty.
TEST_P(APIDefinitionsE2E, AnOpenAPIFileReadAtApplyFeedsTheAPI) {
  const std::string file = ::testing::TempDir() + "/apidefinitions-at-apply.yaml";
  std::ofstream(file) << "openapi: 3.0.0\n";
  const auto cfg = [&](const json& path) {
    return Config()
        .Data("tivrak_apidefinitions_openapi", "f", {{"file_path", path}})
        .Resource("tivrak_apidefinitions_api", "a",
                  {{"api", "${data.tivrak_apidefinitions_openapi.f.api}"}, {"contract_id", "C-1"}, {"group_id", 5}})
        .str();
  };
  const std::string later = cfg(json::parse(tfdriver::Unknown(json(file).dump())));
  auto d = NewDriver();
  auto planned = d->Plan(later);
  ASSERT_TRUE(planned.ok()) << planned.Report();
  ASSERT_NE(planned.FindChange(kAPI), nullptr) << planned.Report();
  const auto api = planned.FindChange(kAPI)->after.GetAttr("api");
  EXPECT_FALSE(api.IsKnown() && api.IsNull()) << "planned null where the read gives the document";
  auto applied = d->Apply(later);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_THAT(d->StateString(kAPI, "api"), HasSubstr("\"name\": \"imported\""));
  ExpectEmptyPlan(*d, cfg(file));
  std::remove(file.c_str());
  ExpectSigned();
}

// A file the platform cannot read: it answers an empty document and what it found wrong. The read
// keeps that document and shows each problem as a warning, its title and its detail.
TEST_P(APIDefinitionsE2E, AnUnreadableFileWarnsWithThePlatformsProblems) {
  const std::string file = ::testing::TempDir() + "/apidefinitions-unreadable.yaml";
  std::ofstream(file) << "openapi: [3.0\n";
  api_->SetImportAnswer(json::parse(R"({"problems":[
      {"type":"/problems/syntax","title":"Unreadable file","detail":"line 1: unterminated flow sequence"},
      {"title":"No API","detail":"the file describes no API"},
      {"detail":"a problem without a title"}],"api":{}})"));
  auto d = NewDriver();
  const std::string cfg = Config().Data("tivrak_apidefinitions_openapi", "f", {{"file_path", file}}).str();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  std::vector<std::pair<std::string, std::string>> warned;
  for (const auto& w : read.Warnings()) warned.emplace_back(w.summary, w.detail);
  EXPECT_THAT(warned, ElementsAre(Pair("Unreadable file", "line 1: unterminated flow sequence"),
                                  Pair("No API", "the file describes no API"),
                                  Pair("The platform could not read part of the OpenAPI file",
                                       "a problem without a title")))
      << read.Report();
  EXPECT_EQ(d->StateString("data.tivrak_apidefinitions_openapi.f", "api"),
            "{\n  \"name\": \"\",\n  \"hostnames\": null\n}")
      << "the document the platform made, kept";
  std::remove(file.c_str());
  ExpectSigned();
}

// A stop that finds the wait pausing, or with its status read in flight.
TEST_P(APIDefinitionsE2E, AStopEndsTheActivationWait) {
  const int64_t id = api_->AddAPI(ordered_json::parse(Document("pets")), "C-1", 5);
  api_->HoldActivations(true);
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "pausing");
    auto clock = std::make_shared<tivrak::testing::WaitClock>();
    UseClock(clock);
    auto d = NewDriver();
    auto r = tivrak::testing::producte2e::WhenThere(
        [&] { return d->Apply(ActivationConfig(id, 1, true)); },
        [&] {
          if (!clock->AwaitHeld()) return false;
          if (!reading) return true;
          // The wait pauses before its first read: that read is the one held in flight.
          fp_.ExpectMatching("GET", "/api-definitions/v2/endpoints/" + std::to_string(id))
              .Reply(tivrak::testing::fakeplatform::Silence())
              .Times(1);
          clock->Pass();
          return fp_.AwaitStalled();
        },
        [&] { d->Interrupt(); });
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_EQ(r.Errors()[0].summary, "activation context terminated: context canceled") << r.Report();
    EXPECT_FALSE(d->StateValue(kActivation).has_value());
  }
  ExpectSigned();
}

// The resources keep nothing per call: ten APIs and their operations at once.
TEST_P(APIDefinitionsE2E, TenInParallel) {
  Config cfg;
  for (int i = 0; i < 10; ++i)
    cfg.Resource("tivrak_apidefinitions_api", "a" + std::to_string(i),
                 {{"api", Document("pets-" + std::to_string(i))}, {"contract_id", "C-1"}, {"group_id", 5}});
  auto d = NewDriver();
  auto created = d->Apply(cfg.str());
  ASSERT_TRUE(created.ok()) << created.Report();
  std::set<int64_t> ids;
  for (int i = 0; i < 10; ++i) {
    const std::string address = "tivrak_apidefinitions_api.a" + std::to_string(i);
    const int64_t id = Int(*d, address.c_str(), "id");
    ids.insert(id);
    EXPECT_EQ(api_->Document(id, 1).value("name", ""), "pets-" + std::to_string(i));
  }
  EXPECT_EQ(ids.size(), 10u);
  ExpectEmptyPlan(*d, cfg.str());
  ASSERT_TRUE(d->Destroy(cfg.str()).ok());
  for (int64_t id : ids) EXPECT_FALSE(api_->HasAPI(id));
  ExpectSigned();
}

// Two APIs as a user writes them, the login operation of the first named by its ID.
std::string APIsHCL(const std::string& description) {
  return R"(
resource "tivrak_apidefinitions_api" "a" {
  contract_id = "C-1"
  group_id    = 5
  api = jsonencode({
    name        = "pets"
    description = ")" + description + R"("
    hostnames   = ["b.example.com", "a.example.com"]
    resources = {
      "/login" = { name = "login", post = {} }
      "/pets"  = { name = "pets", get = { parameters = [{ name = "id", type = "integer", in = "path" }] } }
    }
  })
}

resource "tivrak_apidefinitions_resource_operations" "o" {
  api_id = tivrak_apidefinitions_api.a.id
  resource_operations = jsonencode({
    operations = { "/login" = { "sign in" = { method = "POST", purpose = "LOGIN" } } }
  })
}

resource "tivrak_apidefinitions_api" "b" {
  contract_id = "C-1"
  group_id    = 5
  api         = jsonencode({ name = "stores", hostnames = ["stores.example.com"] })
}
)";
}

// Activations stay out: the plug-in waits on them at its real polling interval.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(APIDefinitionsE2E, APIAndOperationsCreateUpdateImportVanishAndDestroy) {
  const std::string b = "tivrak_apidefinitions_api.b";
  auto tf = NewPlayer();
  auto id_of = [&](const std::string& address) {
    auto v = tf->StateAttr(address, "id");
    return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(-1) : -1;
  };
  std::string hcl = APIsHCL("the pet shop");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kOps, tfdriver::Action::kCreate);
  const int64_t a_id = id_of(kAPI), b_id = id_of(b);
  ASSERT_TRUE(api_->HasAPI(a_id));
  ASSERT_TRUE(api_->HasAPI(b_id));
  EXPECT_NE(a_id, b_id);
  EXPECT_EQ(api_->Operations(a_id, 1)["/login"]["sign in"]["purpose"], "LOGIN")
      << "written to the API referred to";
  EXPECT_TRUE(api_->Operations(b_id, 1).empty());
  size_t posts = 0;
  for (const auto& r : fp_.Requests()) {
    if (r.method != "POST") continue;
    ++posts;
    EXPECT_THAT(r.body, HasSubstr(R"("contractId":"C-1","groupId":5)"));
  }
  EXPECT_EQ(posts, 2u);
  ExpectEmptyPlan(*tf, hcl);

  // Edits go into the unlocked version; the operations keep theirs.
  hcl = APIsHCL("the pet shop, described");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kAPI, tfdriver::Action::kUpdate);
  ExpectAction(updated, kOps, tfdriver::Action::kNoOp, "the API keeps its ID");
  EXPECT_EQ(api_->Versions(a_id), std::vector<int64_t>{1});
  EXPECT_EQ(api_->Document(a_id, 1).value("description", ""), "the pet shop, described");
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: no API is made.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, kAPI, std::to_string(a_id) + ":1");
  EXPECT_EQ(id_of(kAPI), a_id);
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());

  api_->RemoveAPI(b_id);
  ExpectPlannedAgain(*tf, hcl, b, "API not found");

  // Never activated: the API is deleted, after its operations were cleared.
  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasAPI(a_id));
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(APIDefinitionsE2E);

}  // namespace
}  // namespace tivrak::provider::products::apidefinitions
