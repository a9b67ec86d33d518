// tivrak_property_activation and its data source under the test driver, in process (the binary
// flow also through the plug-in binary), against the model of the property API. The model's activations end as they
// are made unless a test says otherwise, so no flow waits for a poll it does not need. Every
// apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>

#include "provider/products/property/property.h"
#include "provider/products/property/testsupport/fake_api.h"
#include "provider/products/property/testsupport/refused.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::property {
namespace {

using Json = nlohmann::json;
using testsupport::FakeAPI;
using tivrak::testing::producte2e::Mode;
using namespace std::chrono_literals;

constexpr const char* kAddr = "tivrak_property_activation.a";

class ActivationE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  ActivationE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
    property_ = api_->AddProperty("site");
  }
  int64_t StateInt(tfdriver::Driver& d, const char* attr) {
    auto v = d.StateAttr(kAddr, attr);
    return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(-1) : -1;
  }
  size_t Count(const std::string& method, const std::string& path) const {
    size_t n = 0;
    for (const auto& r : fp_.Requests()) n += r.method == method && r.path == path;
    return n;
  }
  std::string ActivationsPath() const { return "/tumvel/v1/properties/" + property_ + "/activations"; }

  std::unique_ptr<FakeAPI> api_;
  std::string property_;
};

std::string Config(Json attrs, Json data = nullptr) {
  Json out = {{"provider", {{"tivrak", Json::object()}}},
              {"resource", {{"tivrak_property_activation", {{"a", std::move(attrs)}}}}}};
  if (!data.is_null()) out["data"] = {{"tivrak_property_activation", {{"d", std::move(data)}}}};
  return out.dump();
}

Json Activation(const std::string& property_id, int64_t version, Json extra = Json::object()) {
  Json a = {{"property_id", property_id}, {"version", version}, {"contact", {"ops@example.com"}}};
  a.update(extra);
  return a;
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(ActivationE2E, ActivateChangeVersionAndDeactivateOnDestroy) {
  auto d = NewDriver();
  // The ID without its prefix is stored and sent with it.
  const std::string bare = property_.substr(4);
  const std::string cfg = Config(Activation(bare, 1, {{"note", "first"}}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(kAddr, "id"), property_ + ":STAGING");
  EXPECT_EQ(d->StateString(kAddr, "property_id"), property_);
  EXPECT_EQ(d->StateString(kAddr, "status"), "ACTIVE");
  EXPECT_EQ(api_->ActiveVersion(property_, "STAGING"), 1);
  EXPECT_EQ(api_->ActivationRequests(), 1);
  const Json sent = api_->Activations(property_)[0];
  EXPECT_EQ(sent["note"], "first");
  EXPECT_EQ(sent["notifyEmails"], Json::array({"ops@example.com"}));
  EXPECT_EQ(d->StateString(kAddr, "activation_id"), sent["activationId"]);
  ExpectEmptyPlan(*d, cfg);

  // A new note or contact alone is not worth an activation: it is stored, sends nothing and goes
  // with the next one.
  const std::string noted = Config(Activation(bare, 1, {{"note", "second"}, {"contact", {"dev@example.com"}}}));
  auto stored = d->Apply(noted);
  ASSERT_TRUE(stored.ok()) << stored.Report();
  EXPECT_EQ(stored.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->ActivationRequests(), 1);
  EXPECT_EQ(d->StateString(kAddr, "note"), "second");
  ExpectEmptyPlan(*d, noted);
  // The network's short form names the same network.
  ExpectEmptyPlan(*d, Config(Activation(bare, 1, {{"note", "second"}, {"contact", {"dev@example.com"}},
                                                  {"network", "stage"}})));

  // A new version is activated with the note and contacts now written.
  api_->AddVersion(property_);
  const std::string two = Config(Activation(bare, 2, {{"note", "second"}, {"contact", {"dev@example.com"}}}));
  auto changed = d->Apply(two);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  EXPECT_EQ(changed.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->ActiveVersion(property_, "STAGING"), 2);
  EXPECT_EQ(api_->ActivationRequests(), 2);
  EXPECT_EQ(api_->Activations(property_)[0]["note"], "second");
  EXPECT_EQ(api_->Activations(property_)[0]["notifyEmails"], Json::array({"dev@example.com"}));
  EXPECT_EQ(StateInt(*d, "version"), 2);
  ExpectEmptyPlan(*d, two);

  // A re-apply of the same configuration sends nothing.
  auto again = d->Apply(two);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_EQ(api_->ActivationRequests(), 2);

  auto destroyed = d->Destroy(two);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->ActiveVersion(property_, "STAGING"), 0);
  EXPECT_EQ(api_->Activations(property_)[0]["activationType"], "DEACTIVATE");
  EXPECT_EQ(api_->ActivationRequests(), 3);
  EXPECT_FALSE(d->StateValue(kAddr));
  ExpectSigned();
}

// A new note and contacts applied alone (stored, nothing sent), then a plan where what makes an
// activation is known only at apply: the plan at apply agrees with the first, whether an
// activation then goes out (it sends the stored note and contacts) or not.
TEST_P(ActivationE2E, ANoteChangedAloneAgreesWithAnActivationKnownOnlyAtApply) {
  api_->AddVersion(property_);
  const Json noted = {{"note", "second"}, {"contact", {"dev@example.com"}}};
  struct Case {
    const char* name;
    const char* key;  // known only at apply, as `value`
    Json value;
    bool activates;
  } cases[] = {
      {"the same version", "version", 1, false},
      {"another version", "version", 2, true},
      {"the same network", "network", "STAGING", false},
      // Last: it leaves STAGING active, which no later case may meet.
      {"another network", "network", "PRODUCTION", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(Config(Activation(property_, 1, {{"note", "first"}}))).ok());
    const int sent = api_->ActivationRequests();
    const std::string stored = Config(Activation(property_, 1, noted));
    auto quiet = d->Apply(stored);
    ASSERT_TRUE(quiet.ok()) << quiet.Report();
    ASSERT_EQ(api_->ActivationRequests(), sent);
    EXPECT_EQ(d->StateString(kAddr, "note"), "second");
    ASSERT_TRUE(d->Refresh(stored).ok());
    EXPECT_EQ(d->StateString(kAddr, "note"), "second") << "the refresh keeps the stored note";

    Json known = Activation(property_, 1, noted);
    known[c.key] = c.value;
    Json later = known;
    later[c.key] = Json::parse(tfdriver::Unknown(c.value.dump()));
    auto changed = d->Apply(Config(later));
    ASSERT_TRUE(changed.ok()) << changed.Report();
    if (c.activates) {
      ASSERT_EQ(api_->ActivationRequests(), sent + 1);
      EXPECT_EQ(api_->Activations(property_)[0]["note"], "second");
      EXPECT_EQ(api_->Activations(property_)[0]["notifyEmails"], Json::array({"dev@example.com"}));
    } else {
      EXPECT_EQ(api_->ActivationRequests(), sent);
    }
    EXPECT_EQ(d->StateString(kAddr, "note"), "second");
    ExpectEmptyPlan(*d, Config(known));
    ASSERT_TRUE(d->Destroy(Config(known)).ok());
    EXPECT_EQ(api_->Activations(property_)[0]["note"], "second") << "the deactivation sends the stored note";
  }
}

// Another version is another activation, and the ID names the network: a CP code whose name
// refers to the activation's ID or to the ID follows the update that gives it anew.
TEST_P(ActivationE2E, ValuesAnUpdateGivesAnewReachReferringObjects) {
  api_->AddVersion(property_);
  struct Case {
    const char* name;
    const char* attr;
    Json after;
  } cases[] = {{"a new version's activation", "activation_id", Activation(property_, 2)},
               {"the ID on another network", "id", Activation(property_, 1, {{"network", "PRODUCTION"}})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewDriver();
    const auto cfg = [&](const std::string& words, bool updated) {
      Json root = Json::parse(Config(updated ? c.after : Activation(property_, 1)));
      root["resource"]["tivrak_cp_code"]["c"] = {
          {"name", words}, {"contract_id", "1-ABC"}, {"group_id", "100"}, {"product_id", "Web"}};
      return root.dump();
    };
    ExpectReferenceFollowsUpdate(*d, cfg, kAddr, c.attr, "tivrak_cp_code.c", "name");
    auto destroyed = d->Destroy(cfg("gone", true));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  }
}

// A new name replaces the property, and its activation with it: the old version is deactivated
// before the property goes (the platform keeps a property with an active version), and the new
// property's version is activated. The same where the property is a bootstrap's, which the
// property resource takes over.
TEST_P(ActivationE2E, APropertyReplacedUnderItsActivationTakesItAlong) {
  const Json in_group = {{"contract_id", "ctr_1-ABC"}, {"group_id", "grp_100"}, {"product_id", "prd_Fresca"}};
  const auto with = [&](Json attrs) {
    attrs.update(in_group);
    return attrs;
  };
  struct Case {
    const char* name;
    const char* replaced;  // the address of what the name replaces
    std::function<Json(const std::string&)> resources;
  } cases[] = {
      {"a property", "tivrak_property.p",
       [&](const std::string& name) { return Json{{"tivrak_property", {{"p", with({{"name", name}})}}}}; }},
      {"a bootstrap's property", "tivrak_property_bootstrap.b",
       [&](const std::string& name) {
         return Json{{"tivrak_property_bootstrap", {{"b", with({{"name", name}})}}},
                     {"tivrak_property",
                      {{"p", with({{"name", name}, {"property_id", "${tivrak_property_bootstrap.b.id}"}})}}}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cfg = [&](const std::string& name) {
      Json resources = c.resources(name);
      resources["tivrak_property_activation"]["a"] = {{"property_id", "${tivrak_property.p.id}"},
                                                      {"version", "${tivrak_property.p.latest_version}"},
                                                      {"contact", {"ops@example.com"}}};
      return Json{{"provider", {{"tivrak", Json::object()}}}, {"resource", resources}}.dump();
    };
    auto d = NewDriver();
    auto created = d->Apply(cfg("one.example.com"));
    ASSERT_TRUE(created.ok()) << created.Report();
    const std::string old_id = d->StateString(kAddr, "property_id");
    ASSERT_EQ(api_->ActiveVersion(old_id, "STAGING"), 1);

    const std::string renamed = cfg("two.example.com");
    auto replaced = d->Apply(renamed);
    ASSERT_TRUE(replaced.ok()) << replaced.Report();
    for (const char* address : {c.replaced, "tivrak_property.p", kAddr}) {
      ExpectAction(replaced, address, tfdriver::Action::kDeleteThenCreate);
    }
    EXPECT_FALSE(api_->HasProperty(old_id));
    const std::string new_id = d->StateString(kAddr, "property_id");
    EXPECT_NE(new_id, old_id);
    EXPECT_EQ(api_->ActiveVersion(new_id, "STAGING"), 1);
    ExpectEmptyPlan(*d, renamed);
    auto destroyed = d->Destroy(renamed);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(api_->HasProperty(new_id));
  }
}

TEST_P(ActivationE2E, WarningsCannotBeAcknowledgedAnewOnAnActiveVersion) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config(Activation(property_, 1))).ok());
  auto refused = d->Apply(Config(Activation(property_, 1, {{"auto_acknowledge_rule_warnings", true}})));
  EXPECT_TRUE(refused.HasError("Cannot update 'auto_acknowledge_rule_warnings' field(s) while property version is "
                               "ACTIVE. Deactivate the current version to update, or create a new property version "
                               "activation."))
      << refused.Report();
  auto v = d->StateAttr(kAddr, "auto_acknowledge_rule_warnings");
  ASSERT_TRUE(v);
  EXPECT_FALSE(v->AsBool()) << "the refused change is not stored";
  EXPECT_EQ(api_->ActivationRequests(), 1);
  ExpectSigned();
}

TEST_P(ActivationE2E, TenActivationsInParallel) {
  Json resources = Json::object();
  std::vector<std::string> ids;
  for (int i = 0; i < 10; ++i) {
    ids.push_back(api_->AddProperty("site-" + std::to_string(i)));
    resources["a" + std::to_string(i)] = Activation(ids.back(), 1);
  }
  const std::string cfg =
      Json{{"provider", {{"tivrak", Json::object()}}}, {"resource", {{"tivrak_property_activation", resources}}}}
          .dump();
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  for (const std::string& id : ids) EXPECT_EQ(api_->ActiveVersion(id, "STAGING"), 1) << id;
  EXPECT_EQ(api_->ActivationRequests(), 10);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  for (const std::string& id : ids) EXPECT_EQ(api_->ActiveVersion(id, "STAGING"), 0) << id;
  EXPECT_EQ(api_->ActivationRequests(), 20);
  ExpectSigned();
}

TEST_P(ActivationE2E, ProductionActivationCarriesTheComplianceRecord) {
  auto d = NewDriver();
  const std::string cfg = Config(Activation(
      property_, 1,
      {{"network", "PRODUCTION"},
       {"compliance_record", {{{"noncompliance_reason_other", {{{"ticket_id", "T-1"},
                                                               {"other_noncompliance_reason", "hotfix"}}}}}}}}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->ActiveVersion(property_, "PRODUCTION"), 1);
  EXPECT_EQ(api_->ActiveVersion(property_, "STAGING"), 0);
  EXPECT_EQ(api_->Activations(property_)[0]["complianceRecord"],
            (Json{{"noncomplianceReason", "OTHER"}, {"otherNoncomplianceReason", "hotfix"}, {"ticketId", "T-1"}}));
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// What the client would refuse of the activation's request, after the property it activates was
// made in the same apply, the plan refuses at the attribute the configuration names.
TEST_P(ActivationE2E, ARequestTheClientRefusesIsRefusedAtPlan) {
  const Json none = {{"ticket_id", "CHG-1"},
                     {"customer_email", "ops@example.com"},
                     {"peer_reviewed_by", "Lee"},
                     {"unit_tested", true}};
  const auto without = [&](const char* drop) {
    Json record = none;
    record.erase(drop);
    return Json{{"noncompliance_reason_none", Json::array({record})}};
  };
  constexpr const char* kNone = "compliance_record[0].noncompliance_reason_none[0]";
  struct Case {
    const char* name;
    std::string network;
    Json record;          // the compliance record block
    std::string refused;  // "<summary> at <attribute>"; empty when the plan passes
  };
  const Case cases[] = {
      {"no customer on PRODUCTION", "PRODUCTION", without("customer_email"),
       std::string("customer_email cannot be blank at ") + kNone + ".customer_email"},
      {"no reviewer on staging", "STAGING", without("peer_reviewed_by"),
       std::string("peer_reviewed_by cannot be blank at ") + kNone + ".peer_reviewed_by"},
      {"not unit tested on a short form of PRODUCTION", "prod", without("unit_tested"),
       std::string("unit_tested must be true on the PRODUCTION network at ") + kNone + ".unit_tested"},
      {"another reason without its reason", "P",
       {{"noncompliance_reason_other", Json::array({{{"ticket_id", "CHG-1"}}})}},
       "other_noncompliance_reason cannot be blank at "
       "compliance_record[0].noncompliance_reason_other[0].other_noncompliance_reason"},
      {"a network the platform does not know", "PRE", Json(), "network not recognized: \"PRE\" at network"},
      {"not unit tested on staging", "stage", without("unit_tested"), ""},
      {"a whole record on PRODUCTION", "PRODUCTION",
       {{"noncompliance_reason_none", Json::array({none})}}, ""},
  };
  auto d = NewDriver();
  for (const Case& c : cases) {
    Json a = Activation(property_, 1, {{"network", c.network}});
    if (!c.record.is_null()) a["compliance_record"] = Json::array({c.record});
    auto r = d->Plan(Config(a));
    EXPECT_EQ(testsupport::RefusalOf(r), c.refused) << c.name << "\n" << r.Report();
  }
  EXPECT_THAT(WritesSince(0), ::testing::IsEmpty());
  EXPECT_EQ(api_->ActivationRequests(), 0);
}

// The platform names each activation: a written `activation_id` is refused by the type's rule
// before anything is sent, but the one the state holds, while the version stays.
TEST_P(ActivationE2E, AWrittenActivationIDIsThePlatforms) {
  auto d = NewDriver();
  const auto refused = [&](const Json& a) {
    auto r = d->Plan(Config(a));
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_EQ(r.Errors()[0].summary, "activation_id is given by the platform");
    EXPECT_TRUE(r.Errors()[0].by_rule);
  };
  refused(Activation(property_, 1, {{"activation_id", "atv_1"}}));
  ASSERT_TRUE(d->Apply(Config(Activation(property_, 1))).ok());
  const std::string id = d->StateString(kAddr, "activation_id");
  ASSERT_FALSE(id.empty());
  ExpectEmptyPlan(*d, Config(Activation(property_, 1, {{"activation_id", id}})));
  refused(Activation(property_, 1, {{"activation_id", id + "9"}}));
  api_->AddVersion(property_);
  refused(Activation(property_, 2, {{"activation_id", id}}));
  EXPECT_EQ(api_->ActivationRequests(), 1);
}

TEST_P(ActivationE2E, ImportByPropertyAndNetworkThenNoChange) {
  api_->Activate(property_, 1, "STAGING");
  auto d = NewDriver();
  const std::string cfg = Config(Activation(property_, 1, {{"contact", {"someone@example.com"}}}));
  for (const std::string& id : std::vector<std::string>{property_.substr(4) + ":staging", property_ + ":STAGING"}) {
    d->state() = {};
    auto imported = d->Import(cfg, kAddr, id);
    ASSERT_TRUE(imported.ok()) << id << ": " << imported.Report();
    EXPECT_EQ(d->StateString(kAddr, "id"), property_ + ":STAGING") << id;
    EXPECT_EQ(StateInt(*d, "version"), 1);
    auto rule_errors = d->StateAttr(kAddr, "rule_errors");
    ASSERT_TRUE(rule_errors);
    EXPECT_TRUE(rule_errors->IsKnown() && !rule_errors->IsNull() && rule_errors->Length() == 0);
    ExpectEmptyPlan(*d, cfg);
  }
  // No read gives `timeouts` back: the update that stores them after an import sends nothing.
  const std::string timed = Config(Activation(property_, 1, {{"contact", {"someone@example.com"}},
                                                            {"timeouts", Json::array({{{"default", "2h"}}})}}));
  auto stored = d->Apply(timed);
  ASSERT_TRUE(stored.ok()) << stored.Report();
  EXPECT_EQ(stored.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  ExpectEmptyPlan(*d, timed);
  EXPECT_EQ(api_->ActivationRequests(), 0);

  for (const std::string& bad : std::vector<std::string>{property_, property_ + ":STAGING:x"}) {
    d->state() = {};
    auto refused = d->Import(cfg, kAddr, bad);
    EXPECT_TRUE(refused.HasError("invalid property activation identifier: " + bad)) << refused.Report();
  }
  ExpectSigned();
}

// The activation record says whether the rule warnings were acknowledged: an import stores it as
// the activation was made, so the configuration that made it plans nothing, where a stored false
// under a configured true planned an update that the platform refuses while the version is active.
TEST_P(ActivationE2E, ImportStoresWhetherTheActivationAcknowledgedTheWarnings) {
  for (const bool acknowledged : {true, false}) {
    SCOPED_TRACE(acknowledged ? "acknowledged" : "not acknowledged");
    const std::string property = acknowledged ? property_ : api_->AddProperty("other");
    auto d = NewDriver();
    const std::string cfg = Config(Activation(property, 1, {{"auto_acknowledge_rule_warnings", acknowledged}}));
    auto created = d->Apply(cfg);
    ASSERT_TRUE(created.ok()) << created.Report();
    EXPECT_EQ(api_->Activations(property)[0]["acknowledgeAllWarnings"], acknowledged);
    d->state() = {};
    auto imported = d->Import(cfg, kAddr, property + ":STAGING");
    ASSERT_TRUE(imported.ok()) << imported.Report();
    auto stored = d->StateAttr(kAddr, "auto_acknowledge_rule_warnings");
    ASSERT_TRUE(stored && stored->IsKnown() && !stored->IsNull());
    EXPECT_EQ(stored->AsBool(), acknowledged);
    ExpectEmptyPlan(*d, cfg);
  }
  EXPECT_EQ(api_->ActivationRequests(), 2);
}

TEST_P(ActivationE2E, StateOfSchemaVersionZeroKeepsItsTimeouts) {
  api_->Activate(property_, 1, "STAGING");
  auto d = NewDriver();
  tfdriver::ObjectState old;
  old.address = kAddr;
  old.type = "tivrak_property_activation";
  old.schema_version = 0;
  old.attributes_json = Json{{"id", property_ + ":STAGING"},
                             {"property_id", property_},
                             {"version", 1},
                             {"network", "STAGING"},
                             {"contact", {"someone@example.com"}},
                             {"auto_acknowledge_rule_warnings", false},
                             {"status", "ACTIVE"},
                             {"timeouts", {{"default", "2h"}}}}
                            .dump();
  d->state().Set(old);
  const std::string cfg =
      Config(Activation(property_, 1, {{"contact", {"someone@example.com"}}, {"timeouts", {{{"default", "2h"}}}}}));
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(d->state().Find(kAddr)->schema_version, 1);
  EXPECT_EQ(d->StateString(kAddr, "timeouts[0].default"), "2h");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(ActivationE2E, RefreshRemovesADeactivatedOrVanishedActivation) {
  auto d = NewDriver();
  const std::string cfg = Config(Activation(property_, 1));
  ASSERT_TRUE(d->Apply(cfg).ok());

  // Active only on the other network now: the STAGING resource leaves the state with a warning.
  api_->AddVersion(property_);
  api_->Activate(property_, 2, "PRODUCTION");
  ASSERT_EQ(api_->ActiveVersion(property_, "STAGING"), 1);
  auto kept = d->Refresh(cfg);
  ASSERT_TRUE(kept.ok()) << kept.Report();
  EXPECT_TRUE(d->StateValue(kAddr)) << "the PRODUCTION activation does not concern it";

  api_->RemoveProperty(property_);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAddr));
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  EXPECT_EQ(refreshed.Warnings()[0].summary, "Property Activation not found");
  EXPECT_THAT(refreshed.Warnings()[0].detail, ::testing::HasSubstr(property_ + ":STAGING"));
  ExpectSigned();
}

// The property removed outside Terraform, then its activation destroyed without a refresh:
// nothing is left active, and the destroy succeeds.
TEST_P(ActivationE2E, ADeactivationThatFindsThePropertyGoneSucceeds) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config(Activation(property_, 1))).ok());
  api_->RemoveProperty(property_);
  auto destroyed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  ExpectSigned();
}

// Once the deactivation went out, a status read that answers 404 is a read that failed, not the
// property gone: the destroy fails and keeps the object, and the next destroy sends nothing more.
TEST_P(ActivationE2E, ANotFoundWhileFollowingTheDeactivationFailsTheDestroy) {
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  const std::string cfg = Config(Activation(property_, 1));
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->SetActivationReads(1000);
  clock->Hold();
  auto failed = tivrak::testing::producte2e::WhenThere(
      [&] { return d->Destroy(cfg); }, [&] { return clock->AwaitHeld(); },
      [&] {
        fp_.Expect("GET", ActivationsPath() + "/atv_2").Reply(404, R"({"title":"Not Found"})").Times(1);
        clock->Pass();
      });
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(d->StateValue(kAddr).has_value()) << failed.Report();
  EXPECT_EQ(api_->ActivationRequests(), 2);

  api_->EndPendingActivations();
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(kAddr));
  EXPECT_EQ(api_->ActivationRequests(), 2);
  EXPECT_EQ(api_->ActiveVersion(property_, "STAGING"), 0);
}

TEST_P(ActivationE2E, RuleErrorsStopTheActivationBeforeAnythingIsSent) {
  api_->SetRuleErrors(Json::array({{{"type", "https://problems.example/rules/missing"},
                                    {"title", "Missing behavior"},
                                    {"detail", "The origin behavior is required"},
                                    {"errorLocation", "#/rules/behaviors"}}}));
  auto d = NewDriver();
  auto failed = d->Apply(Config(Activation(property_, 1)));
  ASSERT_FALSE(failed.ok());
  ASSERT_EQ(failed.Errors().size(), 1u) << failed.Report();
  const std::string summary = failed.Errors()[0].summary;
  EXPECT_THAT(summary, ::testing::StartsWith("activation cannot continue due to rule errors: [\n\t{\n"));
  EXPECT_THAT(summary, ::testing::HasSubstr("\t\t\"detail\": \"The origin behavior is required\",\n"));
  EXPECT_THAT(summary, ::testing::HasSubstr("\t\t\"status_code\": 0,\n"));
  EXPECT_EQ(api_->ActivationRequests(), 0);
  EXPECT_EQ(Count("POST", ActivationsPath()), 0u);
  EXPECT_FALSE(d->StateValue(kAddr));
  ExpectSigned();
}

TEST_P(ActivationE2E, ALostAnswerIsFoundInTheHistoryAndNotSentAgain) {
  // The platform carries out the request but the answer is a 500: the history shows the request,
  // which is followed instead of a second one.
  api_->LoseActivationAnswers(1);
  auto d = NewDriver();
  const std::string cfg = Config(Activation(property_, 1));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->ActivationRequests(), 1);
  EXPECT_EQ(Count("POST", ActivationsPath()), 1u);
  EXPECT_EQ(api_->ActiveVersion(property_, "STAGING"), 1);
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(ActivationE2E, AFailedActivationIsAnErrorAndLeavesNothingInState) {
  api_->SetActivationOutcome("FAILED");
  auto d = NewDriver();
  auto failed = d->Apply(Config(Activation(property_, 1)));
  EXPECT_TRUE(failed.HasError("activation request failed in downstream system")) << failed.Report();
  EXPECT_FALSE(d->StateValue(kAddr));
  EXPECT_EQ(api_->ActiveVersion(property_, "STAGING"), 0);
  ExpectSigned();
}

TEST_P(ActivationE2E, A429ToTheStatusReadIsRetried) {
  EnableRetries({.wait_max = std::chrono::seconds(1)});
  // The retry's backoff passes on the test's clock, not in real time.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  fp_.Expect("GET", ActivationsPath() + "/atv_1").Reply(429, R"({"title":"Too Many Requests"})").Times(1);
  const std::string cfg = Config(Activation(property_, 1));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(Count("GET", ActivationsPath() + "/atv_1"), 2u);
  EXPECT_EQ(d->StateString(kAddr, "status"), "ACTIVE");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(ActivationE2E, ATimeOutWhilePollingEndsTheApplyAndTheNextApplyResumes) {
  api_->SetActivationReads(1000);
  // The poll's minute is held: only the deadline, five minutes on, ends it.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  UseClock(clock);
  auto d = NewDriver();
  auto timed_out = tivrak::testing::producte2e::WhenThere(
      [&] { return d->Apply(Config(Activation(property_, 1, {{"timeouts", {{{"default", "5m"}}}}}))); },
      [&] { return clock->AwaitHeld(); }, [&] { clock->Advance(5min); });
  ASSERT_FALSE(timed_out.ok());
  ASSERT_EQ(timed_out.Errors().size(), 1u) << timed_out.Report();
  EXPECT_EQ(timed_out.Errors()[0].summary, "Timeout waiting for activation status");
  EXPECT_THAT(timed_out.Errors()[0].detail, ::testing::HasSubstr("You may retry the operation"));
  EXPECT_EQ(api_->ActivationRequests(), 1);

  // The request ends on the platform meanwhile; the next apply follows it instead of sending
  // another one.
  EXPECT_FALSE(d->StateValue(kAddr));
  api_->EndPendingActivations();
  clock->Pass();
  const std::string cfg = Config(Activation(property_, 1));
  auto resumed = d->Apply(cfg);
  ASSERT_TRUE(resumed.ok()) << resumed.Report();
  EXPECT_EQ(api_->ActivationRequests(), 1);
  EXPECT_EQ(Count("POST", ActivationsPath()), 1u);
  EXPECT_EQ(d->StateString(kAddr, "status"), "ACTIVE");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// A stop that finds the poll in its minute's pause, or with the next status read in flight.
TEST_P(ActivationE2E, StopProviderEndsALongPollAtOnce) {
  api_->SetActivationReads(1000);
  const std::string cfg = Config(Activation(property_, 1));
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "pausing");
    auto clock = std::make_shared<tivrak::testing::WaitClock>();
    UseClock(clock);
    auto d = NewDriver();
    size_t at_stop = 0;
    auto r = tivrak::testing::producte2e::WhenThere(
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
    EXPECT_EQ(r.Errors()[0].summary, "Operation canceled while waiting for activation status");
    EXPECT_EQ(fp_.RequestCount(), at_stop) << "nothing is sent after the stop";
    EXPECT_EQ(api_->ActivationRequests(), 1) << "the pending request is never sent twice";
  }
  ExpectSigned();
}

TEST_P(ActivationE2E, DataSourceReportsTheActivationOfTheActiveVersion) {
  api_->Activate(property_, 1, "STAGING");
  api_->AddVersion(property_);
  api_->Activate(property_, 2, "PRODUCTION");
  auto d = NewDriver();
  const std::string cfg =
      Config(Activation(property_, 1, {{"contact", {"someone@example.com"}}}),
             {{"property_id", property_.substr(4)}, {"network", "P"}});
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(api_->ActivationRequests(), 0) << "version 1 is already active on STAGING";
  const char* ds = "data.tivrak_property_activation.d";
  EXPECT_EQ(d->StateString(ds, "id"), property_ + ":PRODUCTION");
  EXPECT_EQ(d->StateString(ds, "status"), "ACTIVE");
  EXPECT_EQ(d->StateString(ds, "property_id"), property_);
  auto version = d->StateAttr(ds, "version");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->AsNumber().ToInt64().value_or(-1), 2);

  auto never = d->Plan(Config(Activation(property_, 1), {{"property_id", property_}, {"version", 2}}));
  EXPECT_TRUE(never.HasError("there is no active version on STAGING network")) << never.Report();
  ExpectSigned();
}

TEST_P(ActivationE2E, DataSourceSkipsLaterAttemptsOnTheActiveVersion) {
  // Version 3 is active on STAGING; a later attempt on it failed and a deactivation of it was
  // aborted. Without a version the data source reports the activation that made it active.
  const auto record = [](const std::string& id, const std::string& type, const std::string& status,
                         const std::string& date) {
    return Json{{"activationId", id},  {"activationType", type}, {"propertyId", "prp_7"},
                {"propertyVersion", 3}, {"network", "STAGING"},   {"status", status},
                {"submitDate", date},   {"updateDate", date},     {"notifyEmails", {"a@example.com"}},
                {"note", id}};
  };
  fp_.Expect("GET", "/tumvel/v1/properties/prp_7/versions/latest")
      .WithQuery("activatedOn=STAGING")
      .Reply(200, Json{{"propertyId", "prp_7"}, {"versions", {{"items", {{{"propertyVersion", 3}}}}}}}.dump());
  fp_.Expect("GET", "/tumvel/v1/properties/prp_7/activations")
      .Reply(200, Json{{"activations",
                        {{"items",
                          {record("atv_aborted", "DEACTIVATE", "ABORTED", "2026-01-05T00:00:00Z"),
                           record("atv_failed", "ACTIVATE", "FAILED", "2026-01-04T00:00:00Z"),
                           record("atv_made", "ACTIVATE", "ACTIVE", "2026-01-03T00:00:00Z"),
                           record("atv_older", "ACTIVATE", "ACTIVE", "2026-01-01T00:00:00Z")}}}}}
                       .dump());
  auto d = NewDriver();
  const Json out = {{"provider", {{"tivrak", Json::object()}}},
                    {"data", {{"tivrak_property_activation", {{"d", {{"property_id", "prp_7"}}}}}}}};
  auto read = d->Apply(out.dump());
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(d->StateString("data.tivrak_property_activation.d", "activation_id"), "atv_made");
  EXPECT_EQ(d->StateString("data.tivrak_property_activation.d", "note"), "atv_made");
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(ActivationE2E);

}  // namespace
}  // namespace tivrak::provider::products::property
