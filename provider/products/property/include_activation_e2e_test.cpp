// tivrak_property_include_activation under the test driver, in process (the binary flow also
// through the plug-in binary), against the model of the include API. Every apply is followed by a plan that must be
// empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "provider/products/property/property.h"
#include "provider/products/property/testsupport/fake_api.h"
#include "provider/products/property/testsupport/refused.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::property {
namespace {

using Json = nlohmann::json;
using testsupport::FakeAPI;
using namespace std::chrono_literals;

constexpr const char* kAddr = "tivrak_property_include_activation.a";

class IncludeActivationE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  IncludeActivationE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
    include_ = api_->AddInclude("shared-rules", 2);
  }
  size_t Count(const std::string& method, const std::string& path) const {
    size_t n = 0;
    for (const auto& r : fp_.Requests()) n += r.method == method && r.path == path;
    return n;
  }
  std::string ActivationsPath() const { return "/tumvel/v1/includes/" + include_ + "/activations"; }
  std::string ID(const std::string& network = "STAGING") const {
    return "ctr_1-ABC:grp_100:" + include_ + ":" + network;
  }

  std::unique_ptr<FakeAPI> api_;
  std::string include_;
};

std::string Config(Json attrs) {
  return Json{{"provider", {{"tivrak", Json::object()}}},
              {"resource", {{"tivrak_property_include_activation", {{"a", std::move(attrs)}}}}}}
      .dump();
}

Json Activation(const std::string& include_id, int64_t version, Json extra = Json::object()) {
  Json a = {{"include_id", include_id},     {"contract_id", "1-ABC"}, {"group_id", "100"},
            {"version", version},           {"network", "STAGING"},   {"notify_emails", {"ops@example.com"}}};
  a.update(extra);
  return a;
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(IncludeActivationE2E, ActivateChangeVersionAndDeactivateOnDestroy) {
  auto d = NewDriver();
  const std::string bare = include_.substr(4);
  const std::string cfg = Config(Activation(bare, 1, {{"note", "first"}}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(kAddr, "id"), ID());
  EXPECT_EQ(d->StateString(kAddr, "include_id"), include_);
  EXPECT_EQ(api_->ActiveIncludeVersion(include_, "STAGING"), 1);
  EXPECT_EQ(api_->IncludeActivationRequests(), 1);
  EXPECT_EQ(api_->IncludeActivations(include_)[0]["note"], "first");
  EXPECT_EQ(Json::parse(d->StateString(kAddr, "validations"))["validationSummary"]["messageState"], "COMPLETE");
  ExpectEmptyPlan(*d, cfg);
  // A new note or address list alone does not activate again: it is stored and sends nothing.
  const std::string noted = Config(Activation(bare, 1, {{"note", "other"}, {"notify_emails", {"dev@example.com"}}}));
  auto stored = d->Apply(noted);
  ASSERT_TRUE(stored.ok()) << stored.Report();
  EXPECT_EQ(stored.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->IncludeActivationRequests(), 1);
  EXPECT_EQ(d->StateString(kAddr, "note"), "other");
  ExpectEmptyPlan(*d, noted);

  const std::string two = Config(Activation(bare, 2, {{"note", "second"}, {"notify_emails", {"dev@example.com"}}}));
  auto changed = d->Apply(two);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  EXPECT_EQ(changed.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->ActiveIncludeVersion(include_, "STAGING"), 2);
  EXPECT_EQ(api_->IncludeActivationRequests(), 2);
  EXPECT_EQ(api_->IncludeActivations(include_)[0]["notifyEmails"], Json::array({"dev@example.com"}));
  ExpectEmptyPlan(*d, two);

  auto destroyed = d->Destroy(two);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->IncludeActivations(include_)[0]["activationType"], "DEACTIVATE");
  EXPECT_EQ(api_->ActiveIncludeVersion(include_, "STAGING"), 0);
  EXPECT_EQ(api_->IncludeActivationRequests(), 3);
  EXPECT_FALSE(d->StateValue(kAddr));
  ExpectSigned();
}

// A new note and addresses applied alone (stored, nothing sent), then a plan where the version is
// known only at apply: the plan at apply agrees with the first, whether an activation then goes
// out (it sends the stored note and addresses) or not.
TEST_P(IncludeActivationE2E, ANoteChangedAloneAgreesWithAVersionKnownOnlyAtApply) {
  const Json noted = {{"note", "second"}, {"notify_emails", {"dev@example.com"}}};
  for (const int64_t version : {1, 2}) {
    SCOPED_TRACE(version == 1 ? "the same version" : "another version");
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(Config(Activation(include_, 1, {{"note", "first"}}))).ok());
    const int sent = api_->IncludeActivationRequests();
    const std::string stored = Config(Activation(include_, 1, noted));
    auto quiet = d->Apply(stored);
    ASSERT_TRUE(quiet.ok()) << quiet.Report();
    ASSERT_EQ(api_->IncludeActivationRequests(), sent);
    EXPECT_EQ(d->StateString(kAddr, "note"), "second");
    ASSERT_TRUE(d->Refresh(stored).ok());
    EXPECT_EQ(d->StateString(kAddr, "note"), "second") << "the refresh keeps the stored note";

    const std::string known = Config(Activation(include_, version, noted));
    Json later = Activation(include_, version, noted);
    later["version"] = Json::parse(tfdriver::Unknown(std::to_string(version)));
    auto changed = d->Apply(Config(later));
    ASSERT_TRUE(changed.ok()) << changed.Report();
    if (version == 2) {
      ASSERT_EQ(api_->IncludeActivationRequests(), sent + 1);
      EXPECT_EQ(api_->IncludeActivations(include_)[0]["note"], "second");
      EXPECT_EQ(api_->IncludeActivations(include_)[0]["notifyEmails"], Json::array({"dev@example.com"}));
    } else {
      EXPECT_EQ(api_->IncludeActivationRequests(), sent);
    }
    EXPECT_EQ(d->StateString(kAddr, "note"), "second");
    ExpectEmptyPlan(*d, known);
    ASSERT_TRUE(d->Destroy(known).ok());
    EXPECT_EQ(api_->IncludeActivations(include_)[0]["note"], "second") << "the deactivation sends the stored note";
  }
}

// The include removed outside Terraform, then the activation destroyed without a refresh: nothing
// is left to deactivate.
TEST_P(IncludeActivationE2E, ADeactivationThatFindsTheIncludeGoneSucceeds) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config(Activation(include_, 1))).ok());
  api_->RemoveInclude(include_);
  auto destroyed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  ExpectSigned();
}

// The active activation the include's history lists answering 404 says nothing of the activation
// being gone: the refresh fails naming it and keeps it, where it would be activated again.
TEST_P(IncludeActivationE2E, AListedActivationThatDoesNotReadStaysInState) {
  auto d = NewDriver();
  const std::string cfg = Config(Activation(include_, 1));
  ASSERT_TRUE(d->Apply(cfg).ok());
  fp_.MissReadOf(ActivationsPath() + "/[^/]+");
  auto refreshed = d->Refresh(cfg);
  EXPECT_TRUE(refreshed.HasError("could not read activation ")) << refreshed.Report();
  EXPECT_TRUE(refreshed.HasError("of include " + include_)) << refreshed.Report();
  EXPECT_FALSE(refreshed.HasWarning("Property Include Activation not found")) << refreshed.Report();
  EXPECT_TRUE(d->StateValue(kAddr).has_value());
  ExpectEmptyPlan(*d, cfg);
}

// An activation sent, then its include's history answers 404: the apply cannot tell the
// activation ended, so it fails rather than passing off the unread history as nothing pending.
TEST_P(IncludeActivationE2E, AnUnreadHistoryAfterTheActivationWasSentFailsTheApply) {
  const std::string none = R"({"activations":{"items":[]}})";
  // The wait before the request and the check for an active version see no activation.
  fp_.Expect("GET", ActivationsPath()).Reply(200, none).Times(2);
  fp_.Expect("GET", ActivationsPath())
      .Reply(404, R"({"title":"Not Found","detail":"include history not found"})")
      .Times(1);
  auto d = NewDriver();
  auto applied = d->Apply(Config(Activation(include_, 1)));
  EXPECT_TRUE(applied.HasError("include history not found")) << applied.Report();
  EXPECT_EQ(api_->IncludeActivationRequests(), 1);
  EXPECT_EQ(Count("GET", ActivationsPath()), 3u) << "nothing is read after the failed wait";
  ExpectSigned();
}

// The deactivation sent (201) and read once as PENDING, then the include's history answers 404:
// the destroy cannot tell the deactivation ended, so it fails and the activation stays in state.
// The next destroy finds it deactivated.
TEST_P(IncludeActivationE2E, AnUnreadHistoryAfterTheDeactivationWasSentFailsTheDestroy) {
  auto d = NewDriver();
  const std::string cfg = Config(Activation(include_, 1));
  ASSERT_TRUE(d->Apply(cfg).ok());
  // The wait before the request and the check for the active version read the history as it is.
  const std::string history = Json{{"contractId", "ctr_1-ABC"},
                                   {"groupId", "grp_100"},
                                   {"activations", {{"items", api_->IncludeActivations(include_)}}}}
                                  .dump();
  fp_.Expect("GET", ActivationsPath()).Reply(200, history).Times(2);
  fp_.Expect("GET", ActivationsPath())
      .Reply(404, R"({"title":"Not Found","detail":"include history not found"})")
      .Times(1);
  api_->SetActivationReads(1);
  const size_t reads = Count("GET", ActivationsPath());
  auto destroyed = DestroyWithoutRefresh(*d);
  EXPECT_TRUE(destroyed.HasError("include history not found")) << destroyed.Report();
  EXPECT_EQ(api_->IncludeActivationRequests(), 2) << "the deactivation was sent";
  EXPECT_EQ(api_->IncludeActivations(include_)[0]["activationType"], "DEACTIVATE");
  EXPECT_EQ(api_->IncludeActivations(include_)[0]["status"], "PENDING");
  EXPECT_EQ(Count("GET", ActivationsPath()), reads + 3) << "nothing is read after the failed wait";
  EXPECT_TRUE(d->StateValue(kAddr).has_value()) << "a destroy that failed keeps the object";

  auto again = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_EQ(api_->IncludeActivationRequests(), 2) << "nothing sent twice";
  EXPECT_EQ(api_->ActiveIncludeVersion(include_, "STAGING"), 0);
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  ExpectSigned();
}

TEST_P(IncludeActivationE2E, AnActiveVersionIsAdoptedAndImportedWithoutARequest) {
  api_->ActivateInclude(include_, 2, "PRODUCTION");
  auto d = NewDriver();
  const std::string cfg = Config(Activation(include_, 2, {{"network", "PRODUCTION"},
                                                          {"notify_emails", {"someone@example.com"}}}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(kAddr, "id"), ID("PRODUCTION"));
  EXPECT_EQ(api_->IncludeActivationRequests(), 0);
  ExpectEmptyPlan(*d, cfg);

  d->state() = {};
  auto imported = d->Import(cfg, kAddr, ID("PRODUCTION"));
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(d->StateString(kAddr, "id"), ID("PRODUCTION"));
  ExpectEmptyPlan(*d, cfg);
  for (const std::string& bad : std::vector<std::string>{"ctr_1-ABC:grp_100:" + include_, ID() + ":x"}) {
    d->state() = {};
    auto refused = d->Import(cfg, kAddr, bad);
    EXPECT_TRUE(refused.HasError("invalid include activation identifier: " + bad)) << refused.Report();
  }
  EXPECT_EQ(api_->IncludeActivationRequests(), 0);
  ExpectSigned();
}

// An include's activation records do not say whether the warnings were acknowledged: the import
// stores nothing for it, so a configuration that acknowledges them (as the activation was made)
// plans nothing, where a stored false refused that plan, and the next activation sends the
// configured value and stores it.
TEST_P(IncludeActivationE2E, ImportOfAnActivationThatAcknowledgedTheWarningsPlansNothing) {
  const auto acknowledged = [&] {
    std::vector<bool> out;
    for (const auto& r : fp_.Requests()) {
      if (r.method == "POST" && r.path == ActivationsPath()) {
        out.push_back(Json::parse(r.body).value("acknowledgeAllWarnings", false));
      }
    }
    return out;
  };
  auto d = NewDriver();
  const std::string cfg = Config(Activation(include_, 1, {{"auto_acknowledge_rule_warnings", true}}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  d->state() = {};
  auto imported = d->Import(cfg, kAddr, ID());
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*d, cfg);
  ExpectEmptyPlan(*d, Config(Activation(include_, 1)));

  const std::string two = Config(Activation(include_, 2, {{"auto_acknowledge_rule_warnings", true}}));
  auto changed = d->Apply(two);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  EXPECT_EQ(acknowledged(), std::vector<bool>({true, true}));
  auto stored = d->StateAttr(kAddr, "auto_acknowledge_rule_warnings");
  ASSERT_TRUE(stored && stored->IsKnown() && !stored->IsNull());
  EXPECT_TRUE(stored->AsBool());
  ExpectEmptyPlan(*d, two);
  // Stored now, it is held to the rule again.
  auto refused = d->Plan(Config(Activation(include_, 2)));
  EXPECT_TRUE(refused.HasError("'auto_acknowledge_rule_warnings' attribute cannot be updated"))
      << refused.Report();
}

TEST_P(IncludeActivationE2E, RefusedChangesAndRefreshAfterChangesOutsideTerraform) {
  auto d = NewDriver();
  const std::string cfg = Config(Activation(include_, 1));
  ASSERT_TRUE(d->Apply(cfg).ok());
  auto refused = d->Apply(Config(Activation(include_, 1, {{"auto_acknowledge_rule_warnings", true}})));
  EXPECT_TRUE(refused.HasError("'auto_acknowledge_rule_warnings' attribute cannot be updated after resource "
                               "creation without 'version' attribute modification"))
      << refused.Report();
  auto lower = d->Plan(Config(Activation(include_, 1, {{"network", "staging"}})));
  EXPECT_TRUE(lower.HasError("expected network to be one of")) << lower.Report();
  EXPECT_EQ(api_->IncludeActivationRequests(), 1);

  // Another version activated outside Terraform: the state follows it.
  api_->ActivateInclude(include_, 2, "STAGING");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  auto v = d->StateAttr(kAddr, "version");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->AsNumber().ToInt64().value_or(-1), 2);

  // Deactivated outside Terraform: the resource leaves the state with a warning, and the next plan
  // activates.
  api_->ActivateInclude(include_, 2, "STAGING", "DEACTIVATE");
  auto gone = d->Refresh(cfg);
  ASSERT_TRUE(gone.ok()) << gone.Report();
  EXPECT_TRUE(gone.HasWarning("Property Include Activation not found")) << gone.Report();
  EXPECT_FALSE(d->StateValue(kAddr));
  auto planned = d->Plan(cfg);
  ASSERT_TRUE(planned.ok()) << planned.Report();
  EXPECT_EQ(planned.FindChange(kAddr)->action, tfdriver::Action::kCreate);
  ExpectSigned();
}

// What the client would refuse of the activation's request the plan refuses at the attribute the
// configuration names.
TEST_P(IncludeActivationE2E, ARequestTheClientRefusesIsRefusedAtPlan) {
  const auto record = [](Json none) {
    return Json::array({{{"noncompliance_reason_none", Json::array({none})}}});
  };
  const Json tested =
      record({{"customer_email", "ops@example.com"}, {"peer_reviewed_by", "Lee"}, {"unit_tested", true}});
  const Json untested = record({{"customer_email", "ops@example.com"}, {"peer_reviewed_by", "Lee"}});
  struct Case {
    const char* name;
    Json extra;
    std::string refused;  // "<summary> at <attribute>"; empty when the plan passes
  };
  const Case cases[] = {
      {"version 0", {{"version", 0}}, "Invalid Attribute Value at version"},
      {"no customer", {{"compliance_record", record({{"peer_reviewed_by", "Lee"}})}},
       "customer_email cannot be blank at compliance_record[0].noncompliance_reason_none[0].customer_email"},
      {"not unit tested on PRODUCTION", {{"network", "PRODUCTION"}, {"compliance_record", untested}},
       "unit_tested must be true on the PRODUCTION network at "
       "compliance_record[0].noncompliance_reason_none[0].unit_tested"},
      {"not unit tested on staging", {{"compliance_record", untested}}, ""},
      {"unit tested on PRODUCTION", {{"network", "PRODUCTION"}, {"compliance_record", tested}}, ""},
  };
  auto d = NewDriver();
  for (const Case& c : cases) {
    auto r = d->Plan(Config(Activation(include_, 1, c.extra)));
    EXPECT_EQ(testsupport::RefusalOf(r), c.refused) << c.name << "\n" << r.Report();
  }
  // Known only at apply, the version is refused then, before anything is sent.
  auto late = d->Apply(Config(Activation(include_, 1, {{"version", {{"$unknown", 0}}}})));
  EXPECT_EQ(testsupport::RefusalOf(late), "Invalid Attribute Value at version") << late.Report();
  EXPECT_THAT(WritesSince(0), ::testing::IsEmpty());
  EXPECT_EQ(api_->IncludeActivationRequests(), 0);
}

// Another version activated and then deactivated outside Terraform, with no refresh since: the
// network holds nothing live, so the destroy sends nothing.
TEST_P(IncludeActivationE2E, ADestroyThatFindsNothingLiveSendsNothing) {
  auto d = NewDriver();
  const std::string cfg = Config(Activation(include_, 1));
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->ActivateInclude(include_, 2, "STAGING");
  api_->ActivateInclude(include_, 2, "STAGING", "DEACTIVATE");
  const int sent = api_->IncludeActivationRequests();
  auto destroyed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->IncludeActivationRequests(), sent);
  EXPECT_EQ(Count("POST", ActivationsPath()), 1u) << "only the create's activation";
  EXPECT_FALSE(d->StateValue(kAddr));
}

TEST_P(IncludeActivationE2E, ALostAnswerIsFoundInTheHistoryAndNotSentAgain) {
  api_->LoseActivationAnswers(1);
  auto d = NewDriver();
  const std::string cfg = Config(Activation(include_, 1));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->IncludeActivationRequests(), 1);
  EXPECT_EQ(Count("POST", ActivationsPath()), 1u);
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(IncludeActivationE2E, ATimeOutOrAStopEndsThePollAtOnce) {
  namespace producte2e = tivrak::testing::producte2e;
  api_->SetActivationReads(1000);
  // The poll's minute is held: only the deadline or the stop ends it.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  UseClock(clock);
  auto d = NewDriver();
  auto timed_out = producte2e::WhenThere(
      [&] { return d->Apply(Config(Activation(include_, 1, {{"timeouts", {{{"default", "5m"}}}}}))); },
      [&] { return clock->AwaitHeld(); }, [&] { clock->Advance(5min); });
  ASSERT_EQ(timed_out.Errors().size(), 1u) << timed_out.Report();
  EXPECT_EQ(timed_out.Errors()[0].summary, "timeout waiting for activation status: current status: PENDING");
  EXPECT_FALSE(d->StateValue(kAddr));

  // The next apply waits for the request still pending; a stop ends that wait, whether it finds
  // it pausing or with the next status read in flight.
  const std::string cfg = Config(Activation(include_, 1));
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "pausing");
    clock->Hold();
    size_t at_stop = 0;
    auto r = producte2e::WhenThere(
        [&] { return d->Apply(cfg); },
        [&] {
          bool there = clock->AwaitHeld();
          if (there && reading) {
            fp_.Expect("GET", ActivationsPath() + "/atv_1").Reply(tivrak::testing::fakeplatform::Silence()).Times(1);
            clock->Pass();
            there = fp_.AwaitStalled();
          }
          at_stop = fp_.RequestCount();
          return there;
        },
        [&] { d->Interrupt(); });
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_EQ(r.Errors()[0].summary,
              "operation canceled while waiting for activation status, current status: PENDING");
    EXPECT_EQ(fp_.RequestCount(), at_stop) << "nothing is sent after the stop";
  }
  EXPECT_EQ(api_->IncludeActivationRequests(), 1) << "the pending request is never sent twice";
  ExpectSigned();
}

std::string DataConfig(const std::string& type, Json attrs) {
  return Json{{"provider", {{"tivrak", Json::object()}}}, {"data", {{type, {{"d", std::move(attrs)}}}}}}.dump();
}

TEST_P(IncludeActivationE2E, DataSourceReportsTheDecidingActivationOfANetwork) {
  const char* ds = "data.tivrak_property_include_activation.d";
  const auto read = [&](const std::string& network) {
    auto d = NewDriver();
    auto r = d->Apply(DataConfig("tivrak_property_include_activation", {{"contract_id", "ctr_1-ABC"},
                                                                         {"group_id", "grp_100"},
                                                                         {"include_id", include_},
                                                                         {"network", network}}));
    EXPECT_TRUE(r.ok()) << r.Report();
    return std::pair{d->StateString(ds, "version"), d->StateString(ds, "id")};
  };
  EXPECT_EQ(read("STAGING"), (std::pair<std::string, std::string>{"", include_ + ":STAGING"})) << "never activated";
  api_->ActivateInclude(include_, 1, "STAGING");
  api_->ActivateInclude(include_, 2, "PRODUCTION");
  EXPECT_EQ(read("STAGING").first, "1") << "the other network never counts";
  api_->ActivateInclude(include_, 1, "STAGING", "DEACTIVATE");
  EXPECT_EQ(read("STAGING").first, "") << "a deactivation decides";
  EXPECT_EQ(read("PRODUCTION").first, "2");
  ExpectSigned();
}

TEST_P(IncludeActivationE2E, DataSourceListsTheParentsAndWhichLiveVersionsUseTheInclude) {
  // a: version 1 (staging) references the include, version 2 (production) no longer does.
  const std::string a = api_->AddProperty("a");
  api_->AddVersion(a);
  api_->ReferenceInclude(a, 1, include_);
  api_->Activate(a, 1, "STAGING");
  api_->Activate(a, 2, "PRODUCTION");
  // b: one version live on both networks; c: live on production only.
  const std::string b = api_->AddProperty("b");
  api_->ReferenceInclude(b, 1, include_);
  api_->Activate(b, 1, "STAGING");
  api_->Activate(b, 1, "PRODUCTION");
  const std::string c = api_->AddProperty("c");
  api_->ReferenceInclude(c, 1, include_);
  api_->Activate(c, 1, "PRODUCTION");
  api_->AddProperty("unrelated");

  auto d = NewDriver();
  auto r = d->Apply(DataConfig("tivrak_property_include_parents",
                               {{"contract_id", "ctr_1-ABC"}, {"group_id", "grp_100"}, {"include_id", include_}}));
  ASSERT_TRUE(r.ok()) << r.Report();
  auto parents = d->StateAttr("data.tivrak_property_include_parents.d", "parents");
  ASSERT_TRUE(parents);
  ASSERT_EQ(parents->Length(), 3u);
  std::map<std::string, std::tuple<std::string, std::string, bool, bool>> got;
  for (const auto& p : parents->Elements()) {
    got[p.GetAttr("id").AsString()] = {p.GetAttr("staging_version").AsString(),
                                       p.GetAttr("production_version").AsString(),
                                       p.GetAttr("is_include_used_in_staging_version").AsBool(),
                                       p.GetAttr("is_include_used_in_production_version").AsBool()};
  }
  EXPECT_EQ(got[a], std::make_tuple(std::string("1"), std::string("2"), true, false));
  EXPECT_EQ(got[b], std::make_tuple(std::string("1"), std::string("1"), true, true));
  EXPECT_EQ(got[c], std::make_tuple(std::string(""), std::string("1"), false, true));
  size_t lookups_a = 0, lookups_b = 0;
  for (const auto& req : fp_.Requests()) {
    if (req.path.find("/includes") == std::string::npos || req.path.rfind("/tumvel/v1/properties/", 0) != 0) continue;
    lookups_a += req.path.find(a + "/") != std::string::npos;
    lookups_b += req.path.find(b + "/") != std::string::npos;
  }
  EXPECT_EQ(lookups_a, 2u) << "one look-up for each of the two live versions";
  EXPECT_EQ(lookups_b, 0u);
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(IncludeActivationE2E);

}  // namespace
}  // namespace tivrak::provider::products::property
