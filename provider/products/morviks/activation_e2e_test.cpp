// The activation resource under the test driver, against the fake platform's model of the
// edge-compute API: activations and deactivations complete after a few reads, which in process
// are a millisecond apart. Each apply is followed by a plan that must be empty.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/testsupport/bundles.h"
#include "provider/products/morviks/testsupport/fake_morviks.h"
#include "provider/products/morviks/testsupport/fast.h"
#include "testing/producte2e/error_at.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::morviks {
namespace {

using nlohmann::json;
using testsupport::FakeMorviks;
namespace producte2e = tivrak::testing::producte2e;
using producte2e::Config;
using producte2e::ErrorAt;

constexpr const char* kAct = "tivrak_morviks_activation.a";

using testsupport::Fast;

class ActivationE2E : public producte2e::ProductE2E {
 protected:
  ActivationE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeMorviks>(fp_);
    id_ = api_->AddFunction("fn1", 42, 100);
    api_->AddVersion(id_, testsupport::Bundle({{"main.js", "1"}}));
    api_->AddVersion(id_, testsupport::Bundle({{"main.js", "2"}}));
    api_->set_activation_reads(2);
    api_->set_deactivation_reads(2);
  }
  std::string Cfg(const std::string& version, const std::string& network = "STAGING", json extra = json::object()) {
    json body{{"morvik_id", id_}, {"version", version}, {"network", network}};
    body.update(extra);
    return Config().Resource("tivrak_morviks_activation", "a", body).str();
  }
  std::string Active(const std::string& network) const {
    std::string version;
    std::string at;
    for (const auto& a : api_->Activations(id_)) {
      if (a.network == network && a.status == "COMPLETE") version = a.version, at = a.created;
    }
    for (const auto& d : api_->Deactivations(id_)) {
      if (d.network == network && d.version == version && d.status == "COMPLETE" && d.created > at) version.clear();
    }
    return version;
  }
  int64_t ActivationID(const tfdriver::Driver& d) const {
    return *d.StateAttr(kAct, "activation_id")->AsNumber().ToInt64();
  }

  std::unique_ptr<FakeMorviks> api_;
  int64_t id_ = 0;
};

bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
  for (const auto& w : r.Warnings()) {
    if (w.summary == summary) return true;
  }
  return false;
}

// Another version is another activation, and the ID names the network: a group item that refers
// to the activation's number or ID follows the update that gives it anew.
TEST_P(ActivationE2E, ValuesAnUpdateGivesAnewReachReferringObjects) {
  api_->AddNamespace("staging", "ns1", {});
  struct Case {
    const char* name;
    const char* attr;
    const char* version;
    const char* network;
  } cases[] = {{"a new version's activation", "activation_id", "2", "STAGING"},
               {"the ID on another network", "id", "1", "PRODUCTION"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewDriver();
    const auto cfg = [&](const std::string& words, bool updated) {
      json root = json::parse(updated ? Cfg(c.version, c.network) : Cfg("1"));
      root["resource"]["tivrak_pellor_group_items"]["g"] = {
          {"namespace_name", "ns1"}, {"network", "staging"}, {"group_name", "g1"}, {"items", {{"note", words}}}};
      return root.dump();
    };
    ExpectReferenceFollowsUpdate(*d, cfg, kAct, c.attr, "tivrak_pellor_group_items.g", "items[\"note\"]");
    auto destroyed = d->Destroy(cfg("gone", true));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  }
}

// `auto_pin` or `version` known only at apply, as another object's result gives them: the plan
// refuses nothing, and the apply refuses `auto_pin` changed alone before anything is sent, or
// applies what is allowed.
TEST_P(ActivationE2E, AutoPinKnownOnlyAtApplyIsJudgedThen) {
  struct Case {
    const char* name;
    json late;            // what `terraform_data` passes, known only at apply
    json known;           // what the update writes as it is
    std::string refused;  // empty: the update applies
    std::string active;   // the version active on STAGING afterwards
    size_t activated;     // activations the apply sends
  };
  const std::string alone = "'auto_pin' can only be changed together with";
  const Case cases[] = {
      {"auto_pin alone", {{"auto_pin", false}}, json::object(), alone, "1", 0},
      {"auto_pin with a new version", {{"auto_pin", false}}, {{"version", "2"}}, "", "2", 1},
      {"auto_pin the stored value", {{"auto_pin", true}}, json::object(), "", "1", 0},
      {"the stored version beside auto_pin changed",
       {{"version", "1"}},
       {{"auto_pin", false}},
       alone,
       "1",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cfg = [&](bool late) {
      json root = json::parse(Cfg("1"));
      if (late) {
        json& a = root["resource"]["tivrak_morviks_activation"]["a"];
        a.update(c.known);
        for (const auto& [attr, value] : c.late.items())
          a[attr] = "${terraform_data.late.output." + attr + "}";
      }
      root["resource"]["terraform_data"]["late"] = {{"input", c.late},
                                                    {"triggers_replace", late ? "b" : "a"}};
      return root.dump();
    };
    auto d = NewDriver();
    auto created = d->Apply(cfg(false));
    ASSERT_TRUE(created.ok()) << created.Report();
    const size_t sent = api_->ActivationBodies().size();

    auto planned = d->Plan(cfg(true));
    ASSERT_TRUE(planned.ok()) << planned.Report();
    const size_t from = fp_.RequestCount();
    auto applied = d->Apply(cfg(true));
    if (c.refused.empty()) {
      ASSERT_TRUE(applied.ok()) << applied.Report();
      ExpectEmptyPlan(*d, cfg(true));
    } else {
      EXPECT_TRUE(applied.HasError(c.refused)) << applied.Report();
      EXPECT_TRUE(WritesSince(from).empty());
    }
    EXPECT_EQ(Active("STAGING"), c.active);
    EXPECT_EQ(api_->ActivationBodies().size() - sent, c.activated);
    // As first written: the refused change is no longer asked for.
    auto destroyed = d->Destroy(cfg(false));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  }
}

// A function ID of zero names none: refused at `morvik_id` by the requests' own check, at plan, or,
// known only at apply, then before anything is sent.
TEST_P(ActivationE2E, AZeroFunctionIDIsRefusedAtItsArgumentBeforeAnyWrite) {
  const auto cfg = [&](json id) {
    json root = json::parse(Cfg("1"));
    root["resource"]["tivrak_morviks_activation"]["a"]["morvik_id"] = std::move(id);
    return root.dump();
  };
  auto d = NewDriver();
  auto planned = d->Plan(cfg(0));
  const tfdriver::Problem* at = ErrorAt(planned, "morvik_id");
  ASSERT_NE(at, nullptr) << planned.Report();
  EXPECT_NE(at->detail.find("cannot be blank"), std::string::npos) << at->detail;

  const size_t from = fp_.RequestCount();
  auto applied = d->Apply(cfg({{"$unknown", 0}}));
  ASSERT_NE(ErrorAt(applied, "morvik_id"), nullptr) << applied.Report();
  EXPECT_TRUE(WritesSince(from).empty());
  EXPECT_FALSE(d->StateValue(kAct).has_value());
}

TEST_P(ActivationE2E, ActivateChangeVersionAndDeactivate) {
  auto d = NewDriver();
  std::string cfg = Cfg("1", "STAGING", {{"note", "first"}});
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(Active("STAGING"), "1");
  EXPECT_EQ(d->StateString(kAct, "id"), std::to_string(id_) + ":STAGING");
  EXPECT_EQ(d->StateString(kAct, "note"), "first");
  ASSERT_EQ(api_->ActivationBodies().size(), 1u);
  EXPECT_EQ(api_->ActivationBodies()[0],
            json({{"network", "STAGING"}, {"version", "1"}, {"note", "first"}, {"autoPin", true}}));
  ExpectEmptyPlan(*d, cfg);

  // A note alone is stored and sends nothing, and a refresh keeps it; with a new version it
  // travels, and auto_pin false is sent.
  const size_t writes = fp_.RequestCount();
  auto noted = d->Apply(Cfg("1", "STAGING", {{"note", "second"}}));
  ASSERT_TRUE(noted.ok()) << noted.Report();
  EXPECT_TRUE(WritesSince(writes).empty());
  EXPECT_EQ(d->StateString(kAct, "note"), "second");
  ASSERT_TRUE(d->Refresh(Cfg("1", "STAGING", {{"note", "second"}})).ok());
  EXPECT_EQ(d->StateString(kAct, "note"), "second");
  ExpectEmptyPlan(*d, Cfg("1", "STAGING", {{"note", "second"}}));
  cfg = Cfg("2", "STAGING", {{"note", "second"}, {"auto_pin", false}});
  auto changed = d->Apply(cfg);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  EXPECT_EQ(Active("STAGING"), "2");
  ASSERT_EQ(api_->ActivationBodies().size(), 2u);
  EXPECT_EQ(api_->ActivationBodies()[1],
            json({{"network", "STAGING"}, {"version", "2"}, {"note", "second"}, {"autoPin", false}}));
  ExpectEmptyPlan(*d, cfg);

  // auto_pin alone is refused at planning; a version the function lacks at apply.
  auto pin_only = d->Plan(Cfg("2", "STAGING", {{"note", "second"}, {"auto_pin", true}}));
  EXPECT_TRUE(pin_only.HasError("morvik activation: 'auto_pin' can only be changed together with 'version', "
                                "'network', or 'morvik_id'"))
      << pin_only.Report();
  auto unknown = d->Apply(Cfg("9", "STAGING", {{"note", "second"}, {"auto_pin", false}}));
  EXPECT_TRUE(unknown.HasError("morvik activation: version '9' is not valid for morvik with id=" + std::to_string(id_)))
      << unknown.Report();
  EXPECT_EQ(api_->ActivationBodies().size(), 2u);

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Active("STAGING"), "");
  EXPECT_FALSE(d->StateValue(kAct).has_value());
  ExpectSigned();
}

// A new note applied alone (stored, nothing sent), then a plan where what makes an activation is
// known only at apply: the plan at apply agrees with the first, whether an activation then goes
// out (it sends the stored note) or not.
TEST_P(ActivationE2E, ANoteChangedAloneAgreesWithAnActivationKnownOnlyAtApply) {
  struct Case {
    const char* name;
    const char* key;      // known only at apply
    const char* version;  // as it comes out at apply
    const char* network;
    bool activates;
  } cases[] = {
      {"the same version", "version", "1", "STAGING", false},
      {"another version", "version", "2", "STAGING", true},
      {"the same network", "network", "1", "STAGING", false},
      {"another network", "network", "1", "PRODUCTION", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(Cfg("1", "STAGING", {{"note", "first"}})).ok());
    auto quiet = d->Apply(Cfg("1", "STAGING", {{"note", "second"}}));
    ASSERT_TRUE(quiet.ok()) << quiet.Report();
    const size_t sent = api_->ActivationBodies().size();

    const std::string known = Cfg(c.version, c.network, {{"note", "second"}});
    json later = json::parse(known);
    json& a = later["resource"]["tivrak_morviks_activation"]["a"];
    a[c.key] = json::parse(tfdriver::Unknown(a[c.key].dump()));
    auto changed = d->Apply(later.dump());
    ASSERT_TRUE(changed.ok()) << changed.Report();
    if (c.activates) {
      ASSERT_EQ(api_->ActivationBodies().size(), sent + 1);
      EXPECT_EQ(api_->ActivationBodies().back(),
                json({{"network", c.network}, {"version", c.version}, {"note", "second"}, {"autoPin", true}}));
    } else {
      EXPECT_EQ(api_->ActivationBodies().size(), sent);
    }
    EXPECT_EQ(d->StateString(kAct, "note"), "second");
    ExpectEmptyPlan(*d, known);
    ASSERT_TRUE(d->Destroy(known).ok());
    EXPECT_EQ(api_->Deactivations(id_).back().note, "second") << "the deactivation sends the stored note";
  }
}

// The live activation's own note (none) is not the configured one, which the state keeps for
// the next activation.
TEST_P(ActivationE2E, AVersionAlreadyLiveIsNotActivatedAgain) {
  const int64_t live = api_->AddActivation(id_, "2", "PRODUCTION");
  auto d = NewDriver();
  const std::string cfg = Cfg("2", "PRODUCTION", {{"note", "mine"}});
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  for (const std::string& w : created.legacy_warnings()) EXPECT_EQ(w.find(".note"), std::string::npos) << w;
  EXPECT_TRUE(api_->ActivationBodies().empty());
  EXPECT_EQ(ActivationID(*d), live);
  EXPECT_EQ(d->StateString(kAct, "note"), "mine");
  ExpectEmptyPlan(*d, cfg);
  auto next = d->Apply(Cfg("1", "PRODUCTION", {{"note", "mine"}}));
  ASSERT_TRUE(next.ok()) << next.Report();
  ASSERT_EQ(api_->ActivationBodies().size(), 1u);
  EXPECT_EQ(api_->ActivationBodies()[0]["note"], "mine");
  auto missing = NewDriver()->Plan(Config().Resource("tivrak_morviks_activation", "a",
                                                     {{"morvik_id", 999}, {"version", "1"}, {"network", "STAGING"}})
                                       .str());
  EXPECT_TRUE(missing.HasError("morvik activation: morvik with id=999 was not found")) << missing.Report();
}

TEST_P(ActivationE2E, ImportInItsThreeFormsAndItsRefusals) {
  api_->AddActivation(id_, "1", "STAGING");
  api_->AddActivation(id_, "2", "PRODUCTION");
  const std::string id = std::to_string(id_);
  struct Case {
    std::string import_id, network, cfg;
    bool auto_pin;
  };
  const std::vector<Case> cases = {
      {id + ":STAGING", "STAGING", Cfg("1", "STAGING"), true},
      {id + ":PRODUCTION:false", "PRODUCTION", Cfg("2", "PRODUCTION", {{"auto_pin", false}}), false},
      {id + ":PRODUCTION:T", "PRODUCTION", Cfg("2", "PRODUCTION"), true},
  };
  for (const Case& c : cases) {
    auto d = NewDriver();
    auto imported = d->Import(c.cfg, kAct, c.import_id);
    ASSERT_TRUE(imported.ok()) << c.import_id << ": " << imported.Report();
    EXPECT_EQ(d->StateString(kAct, "id"), id + ":" + c.network) << c.import_id;
    EXPECT_EQ(d->StateAttr(kAct, "auto_pin")->AsBool(), c.auto_pin) << c.import_id;
    ExpectEmptyPlan(*d, c.cfg);
  }
  const std::string prefix = "morvik activation import: ";
  const std::vector<std::pair<std::string, std::string>> refused = {
      {id, "invalid import id '" + id + "'"},
      {id + ":STAGING:true:x", "invalid import id"},
      {"x:STAGING", "morvik id must be an integer, got 'x'"},
      {id + ":staging", "network must be 'STAGING' or 'PRODUCTION', got 'staging'"},
      {id + ":STAGING:yes", "auto_pin must be a boolean, got 'yes'"},
  };
  for (const auto& [import_id, message] : refused) {
    auto d = NewDriver();
    auto r = d->Import(Cfg("1"), kAct, import_id);
    EXPECT_TRUE(r.HasError(prefix + message)) << import_id << ": " << r.Report();
  }
}

TEST_P(ActivationE2E, StatesOfVersionsZeroAndOneAreUpgraded) {
  api_->AddActivation(id_, "1", "STAGING");
  struct Case {
    int version;
    json attributes;
    bool timeouts;
  };
  const std::string id = std::to_string(id_) + ":STAGING";
  const std::vector<Case> cases = {
      {0, {{"id", id}, {"morvik_id", id_}, {"version", "1"}, {"network", "STAGING"}, {"activation_id", 1},
           {"timeouts", {{"default", "1h"}}}}, true},
      {0, {{"id", id}, {"morvik_id", id_}, {"version", "1"}, {"network", "STAGING"}, {"activation_id", 1}}, false},
      {1, {{"id", id}, {"morvik_id", id_}, {"version", "1"}, {"network", "STAGING"}, {"activation_id", 1},
           {"note", ""}, {"timeouts", json::array({{{"default", "1h"}}})}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes.dump());
    auto d = NewDriver();
    tfdriver::ObjectState old;
    old.address = kAct;
    old.type = "tivrak_morviks_activation";
    old.schema_version = c.version;
    old.attributes_json = c.attributes.dump();
    d->state().Set(old);
    const std::string cfg =
        c.timeouts ? Cfg("1", "STAGING", {{"timeouts", json::array({{{"default", "1h"}}})}}) : Cfg("1");
    auto refreshed = d->Refresh(cfg);
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    EXPECT_EQ(d->state().Find(kAct)->schema_version, 2);
    EXPECT_TRUE(d->StateAttr(kAct, "auto_pin")->AsBool());
    EXPECT_EQ(d->StateString(kAct, "timeouts[0].default"), c.timeouts ? "1h" : "");
    ExpectEmptyPlan(*d, cfg);
  }
}

TEST_P(ActivationE2E, DeactivatedOutsideIsRemovedThenActivatedAgain) {
  auto d = NewDriver();
  const std::string cfg = Cfg("1");
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->AddDeactivation(id_, "1", "STAGING");
  ASSERT_EQ(Active("STAGING"), "");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Morviks Activation not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAct).has_value());
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_EQ(Active("STAGING"), "1");
  EXPECT_EQ(api_->ActivationBodies().size(), 2u);
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(ActivationE2E, AVanishedFunctionTakesItsActivationOutOfTheState) {
  auto d = NewDriver();
  const std::string cfg = Cfg("1");
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->RemoveFunction(id_);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Morviks Activation not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAct).has_value());
  auto plan = d->Plan(cfg);
  EXPECT_TRUE(plan.HasError("morvik activation: morvik with id=" + std::to_string(id_) + " was not found"))
      << plan.Report();
}

// A destroy once the function is gone: its refresh plans the configuration, which the look-up of
// the function refuses, as the page says; without the refresh, the deactivation meets the function
// gone, which leaves nothing to deactivate.
TEST_P(ActivationE2E, ADestroyOnceTheFunctionIsGoneGoesWithoutTheRefresh) {
  auto d = NewDriver();
  const std::string cfg = Cfg("1");
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->RemoveFunction(id_);
  auto refused = d->Destroy(cfg);
  EXPECT_TRUE(refused.HasError("morvik activation: morvik with id=" + std::to_string(id_) + " was not found"))
      << refused.Report();
  auto destroyed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(kAct).has_value());
}

// An activation under way that the list names but whose read answers 404 fails the refresh with
// that error and stays in state: read as gone, it would be planned and activated again.
TEST_P(ActivationE2E, AListedActivationThatDoesNotReadStaysInState) {
  auto d = NewDriver();
  const std::string cfg = Cfg("1");
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->AddActivation(id_, "2", "STAGING", "PENDING");
  api_->set_activation_read_failures(1, 404);
  auto refreshed = d->Refresh(cfg);
  EXPECT_TRUE(refreshed.HasError("could not read activation")) << refreshed.Report();
  EXPECT_FALSE(Warned(refreshed, "Morviks Activation not found")) << refreshed.Report();
  EXPECT_TRUE(d->StateValue(kAct).has_value());
}

// The platform accepted the activation, then its wait failed: the resource stays in state
// (tainted), so dropping it from the configuration deactivates what went live.
TEST_P(ActivationE2E, AnAcceptedActivationWhoseWaitFailsStaysInStateAndIsDeactivated) {
  api_->set_activation_read_failures(1);
  auto d = NewDriver();
  auto failed = d->Apply(Cfg("1"));
  EXPECT_TRUE(failed.HasError("morvik activation: ")) << failed.Report();
  ASSERT_EQ(api_->ActivationBodies().size(), 1u);
  const tfdriver::ObjectState* kept = d->state().Find(kAct);
  ASSERT_NE(kept, nullptr) << "the accepted activation is forgotten";
  EXPECT_TRUE(kept->tainted);
  EXPECT_EQ(d->StateString(kAct, "id"), std::to_string(id_) + ":STAGING");

  auto removed = d->Apply(Config().str());
  ASSERT_TRUE(removed.ok()) << removed.Report();
  EXPECT_EQ(Active("STAGING"), "");
  EXPECT_FALSE(d->StateValue(kAct).has_value());
}

// The deactivation sent, then its status answers 404: the destroy cannot tell it ended, so it
// fails and the activation stays in state. One that was already running is followed as pending
// work before any request: its 404 leaves nothing to deactivate.
TEST_P(ActivationE2E, AnUnreadDeactivationFailsTheDestroyOnlyOnceItsOwnWasSent) {
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "already running" : "sent");
    auto d = NewDriver();
    const std::string cfg = Cfg("1");
    ASSERT_TRUE(d->Apply(cfg).ok());
    if (running) api_->AddDeactivation(id_, "1", "STAGING", "IN_PROGRESS");
    const size_t sent = api_->Deactivations(id_).size();
    fp_.ExpectMatching("GET", "/morviks/v1/ids/\\d+/deactivations/\\d+")
        .Reply(404, R"({"type":"/morviks/error-types/not-found","title":"Not Found","status":404})")
        .Times(1);
    auto destroyed = DestroyWithoutRefresh(*d);
    if (running) {
      ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
      EXPECT_EQ(api_->Deactivations(id_).size(), sent) << "nothing sent";
      EXPECT_FALSE(d->StateValue(kAct).has_value());
    } else {
      EXPECT_TRUE(destroyed.HasError("morvik deactivation: ")) << destroyed.Report();
      EXPECT_EQ(api_->Deactivations(id_).size(), sent + 1) << "the deactivation was sent";
      EXPECT_TRUE(d->StateValue(kAct).has_value()) << "a destroy that failed keeps the activation";
      ASSERT_TRUE(d->Destroy(cfg).ok());
    }
  }
  ExpectSigned();
}

TEST_P(ActivationE2E, ADeactivationOutlastingTheDeleteTimeoutWarnsTwiceAndLeavesTheState) {
  // The delete's five minutes run out while the deactivation wait pauses, never in real time.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  const std::string cfg = Cfg("1", "STAGING", {{"timeouts", json::array({{{"delete", "5m"}}})}});
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  api_->set_deactivations_stuck(true);
  clock->Hold();
  auto destroyed = tivrak::testing::producte2e::WhenThere([&] { return d->Destroy(cfg); },
                                                          [&] { return clock->AwaitHeld(); },
                                                          [&] { clock->Advance(std::chrono::minutes(5)); });
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  ASSERT_EQ(destroyed.Warnings().size(), 2u) << destroyed.Report();
  EXPECT_EQ(destroyed.Warnings()[0].summary, "morvik deactivation: morvik deactivation timeout");
  EXPECT_EQ(destroyed.Warnings()[1].summary,
            "Resource has been removed from the state, but deactivation is still ongoing on the server");
  EXPECT_FALSE(d->StateValue(kAct).has_value());
}

TIVRAK_PRODUCT_E2E_MODES(ActivationE2E);

}  // namespace
}  // namespace tivrak::provider::products::morviks
