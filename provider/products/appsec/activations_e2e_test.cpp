// Activations of a configuration version under the test driver, against the model's activations
// and their history: polled until live and deactivated, a note changed alone, a failed activation,
// a host move, a live version adopted and imported, one taken off elsewhere, a configuration gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::AppSecE2E;
using testsupport::ActivationBody;
using tivrak::testing::producte2e::Config;

constexpr const char* kActivation = "tivrak_appsec_activations.a";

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
  EXPECT_GE(Calls("GET", "/activations/"), 3u) << "followed to its end";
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
    const size_t sent = Calls("POST", "/activations");
    auto quiet = d->Apply(ActivationConfig(noted));
    ASSERT_TRUE(quiet.ok()) << quiet.Report();
    ASSERT_EQ(Calls("POST", "/activations"), sent);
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
      ASSERT_EQ(Calls("POST", "/activations"), sent + 1);
      json body;
      for (const auto& r : fp_.Requests()) {
        if (r.method == "POST" && r.path.ends_with("/activations")) body = json::parse(r.body);
      }
      EXPECT_EQ(body["network"], c.network);
      EXPECT_EQ(body["note"], "second");
      EXPECT_EQ(body["notificationEmails"], json::array({"dev@example.com"}));
    } else {
      EXPECT_EQ(Calls("POST", "/activations"), sent);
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
  EXPECT_EQ(Number(*d, kActivation, "version"), "1");
  EXPECT_EQ(d->StateString(kActivation, "status"), "ACTIVATED");
  EXPECT_EQ(api_->GetConfig(id)->staging_version, 1);
  auto again = d->Plan(live.str());
  ASSERT_NE(again.FindChange(kActivation), nullptr);
  EXPECT_EQ(again.FindChange(kActivation)->action, tfdriver::Action::kUpdate);
  ExpectSigned();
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
  EXPECT_EQ(Calls("POST", "/activations-with-host-move"), 1u);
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
  EXPECT_EQ(Calls("POST", "/activations"), 0u);
  EXPECT_EQ(d->StateString(kActivation, "status"), "ACTIVATED");
  ExpectEmptyPlan(*d, cfg);

  // The import reads the activation's addresses and no note: the configured ones are stored and
  // send nothing.
  auto fresh = NewDriver();
  auto imported = fresh->Import(cfg, kActivation, std::to_string(id) + ":1:PRODUCTION");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_TRUE(IsNull(*fresh, kActivation, "note"));
  // The plan after it adds the note alone, as the page's import section says.
  auto added = fresh->Plan(cfg);
  ASSERT_NE(added.FindChange(kActivation), nullptr) << added.Report();
  EXPECT_EQ(added.FindChange(kActivation)->action, tfdriver::Action::kUpdate);
  const auto says = ActivationsResource({}).import_stores.attributes;
  EXPECT_NE(std::find(says.begin(), says.end(), tfplugin::value::StoredAttribute{"note"}), says.end());
  auto stored = fresh->Apply(cfg);
  ASSERT_TRUE(stored.ok()) << stored.Report();
  EXPECT_EQ(Calls("POST", "/activations"), 0u);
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
  ASSERT_EQ(Calls("POST", "/activations"), 1u);
  api_->TakeOff(id, "STAGING");
  auto destroyed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Calls("POST", "/activations"), 1u) << "no deactivation sent";
  EXPECT_FALSE(d->StateValue(kActivation).has_value());

  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_EQ(Calls("POST", "/activations"), 2u);
  EXPECT_EQ(api_->GetConfig(id)->staging_version, 1);
  ExpectEmptyPlan(*d, cfg);
}

// ---- data sources ----

}  // namespace
}  // namespace tivrak::provider::products::appsec
