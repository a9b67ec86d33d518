// The origin-cache wrapper types under the test driver, against the fake platform's model of the
// API, with the waits' intervals in milliseconds. Every apply is followed by a plan that must be
// empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "provider/products/parvex/parvex.h"
#include "provider/products/parvex/testsupport/fake_api.h"
#include "testing/producte2e/error_at.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::parvex {
namespace {

using tivrak::testing::producte2e::ErrorAt;

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::FakeAPI;
using tivrak::testing::producte2e::Config;
using ::testing::HasSubstr;

// These are the state addresses that Cfg() and Both() produce. The labels c and a there must stay
// in step with these constants, or the lookups in plans and state find nothing.
constexpr const char* kConfig = "tivrak_parvex_configuration.c";
constexpr const char* kActivation = "tivrak_parvex_activation.a";

// Only the polling intervals shrink. The timeouts keep their defaults of 120 and 240 minutes, so a
// test that wants a wait to expire sets its own limit under timeouts and moves a WaitClock instead
// of sleeping.
Timings Fast() {
  Timings t;
  t.deletion_interval = 5ms;
  t.activation_interval = 5ms;
  return t;
}

// Each test talks to a FakeAPI laid over the base fixture's platform fp_. Tests set up or change
// the platform's side through api_, act through a driver, and then compare three views: the
// driver's state, the model's contents and the requests recorded in fp_.
class ParvexE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  ParvexE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // The base SetUp may skip the test, and then api_ stays null. The model is attached after the
    // base has run, because it is built on the base's fp_.
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }
  // Counts over all requests recorded so far, not since the last step, so a test that wants the
  // effect of one step takes the count before it and compares afterwards. The path part matches
  // anywhere in the path, so ending it with an ID narrows the count to one configuration.
  size_t Count(const std::string& method, const std::string& path_part) const {
    size_t n = 0;
    // The comparison is a bool, which adds 1 for a match and 0 otherwise.
    for (const auto& r : fp_.Requests()) n += r.method == method && r.path.find(path_part) != std::string::npos;
    return n;
  }
  // A slash occurs in every request path, so this counts all POST, PUT and DELETE requests
  // whatever they address. Reads stay out of it, which lets a test show that a step refreshed
  // without changing anything.
  size_t Writes() const { return Count("POST", "/") + Count("PUT", "/") + Count("DELETE", "/"); }
  // The loop keeps overwriting its result, so the latest request with that method wins. The result
  // is null when there was none, and a discarded value when the body is not JSON, since parsing is
  // told not to throw.
  json LastBody(const std::string& method) const {
    json out;
    for (const auto& r : fp_.Requests()) {
      if (r.method == method) out = json::parse(r.body, nullptr, false);
    }
    return out;
  }
  // The number is read back from its printed form. An absent ID gives 0, which callers can tell
  // from a real one, as the ASSERT_NE after the first create in the configuration test does.
  int64_t ConfigID(tfdriver::Driver& d) {
    auto v = d.StateAttr(kConfig, "id");
    return v ? std::stoll(v->DebugString()) : 0;
  }

  std::unique_ptr<FakeAPI> api_;
};

// Uses the Terraform attribute names. Bodies given straight to the model use the platform's names
// instead, such as trafficTypeId, and the tests compare the two sides.
json Location(int64_t traffic_type, const std::string& comments, int64_t value, const std::string& unit) {
  return {{"traffic_type_id", traffic_type}, {"comments", comments}, {"capacity", {{"value", value}, {"unit", unit}}}};
}

// The values are chosen to be awkward. One property ID has its prefix and the other has none, the
// e-mail addresses are out of alphabetical order, and traffic type 7 comes before 3. An empty plan
// after an apply therefore also shows that spelling and order cause no lasting difference.
json ConfigBody(const std::string& name = "edge", int64_t capacity = 10) {
  return {{"config_name", name},
          {"contract_id", "ctr_C-1"},
          {"property_ids", {"prp_100", "200"}},
          {"comments", "edge tier"},
          {"capacity_alerts_threshold", 75},
          {"notification_emails", {"b@example.com", "a@example.com"}},
          {"location", {Location(7, "west", capacity, "TB"), Location(3, "east", 5, "GB")}}};
}

std::string Cfg(json config) { return Config().Resource("tivrak_parvex_configuration", "c", std::move(config)).str(); }

// The configuration and an activation that follows its revision.
std::string Both(json config, json activation_extra = json::object()) {
  // Both arguments are references, so the activation is ordered after the configuration, and a new
  // revision of the configuration reaches the activation within the same plan.
  json a{{"config_id", "${tivrak_parvex_configuration.c.id}"}, {"revision", "${tivrak_parvex_configuration.c.revision}"}};
  // Keys in activation_extra replace those set above, so a test can add timeouts or override a
  // reference.
  a.update(activation_extra);
  return Config()
      .Resource("tivrak_parvex_configuration", "c", std::move(config))
      .Resource("tivrak_parvex_activation", "a", std::move(a))
      .str();
}

// Two drivers with separate states share one platform. The first creates, updates and destroys;
// the second imports the same pair and is left holding it, so that its later refresh meets a
// configuration that the first has deleted.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(ParvexE2E, ActivateChangeImportVanishAndDestroy) {
  auto d = NewDriver();
  const std::string cfg = Both(ConfigBody());
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = ConfigID(*d);
  // The model records one inner list for each activation call, holding the IDs that the call
  // named. Here that is a single call for a single configuration.
  EXPECT_EQ(api_->Activations(), (std::vector<std::vector<int64_t>>{{id}}));
  EXPECT_EQ(api_->Get(id)->at("status"), "ACTIVE");
  // The activation's own ID is a constant, the type's name, so it does not tell which
  // configuration is active. That is what config_id is for.
  EXPECT_EQ(d->StateString(kActivation, "id"), "tivrak_parvex_activation");
  EXPECT_EQ(d->StateString(kActivation, "revision"), d->StateString(kConfig, "revision"));

  // One plan: the configuration's update and the activation it calls for.
  const std::string bigger = Both(ConfigBody("edge", 20));
  auto plan = d->Plan(bigger);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  ASSERT_NE(plan.FindChange(kConfig), nullptr);
  ASSERT_NE(plan.FindChange(kActivation), nullptr);
  EXPECT_EQ(plan.FindChange(kConfig)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(plan.FindChange(kActivation)->action, tfdriver::Action::kUpdate);
  // The activation can be planned in the same run only because the configuration's new revision is
  // computed during planning. If it stayed unknown until apply, this plan could not show the value
  // that the activation will get.
  EXPECT_EQ(plan.FindChange(kActivation)->after.GetAttr("revision"),
            plan.FindChange(kConfig)->after.GetAttr("revision"));
  auto changed = d->Apply(bigger);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  EXPECT_EQ(api_->Activations().size(), 2u);
  EXPECT_EQ(api_->Get(id)->at("status"), "ACTIVE");
  ExpectEmptyPlan(*d, bigger);

  // Both imported by number: nothing to do afterwards.
  auto fresh = NewDriver();
  auto imported_config = fresh->Import(bigger, kConfig, std::to_string(id));
  ASSERT_TRUE(imported_config.ok()) << imported_config.Report();
  // The activation is imported by the configuration's number, not by the constant that its id
  // attribute holds in state.
  auto imported_activation = fresh->Import(bigger, kActivation, std::to_string(id));
  ASSERT_TRUE(imported_activation.ok()) << imported_activation.Report();
  ExpectEmptyPlan(*fresh, bigger);
  // Still the two activations from the create and the update: importing reads the platform and
  // activates nothing.
  EXPECT_EQ(api_->Activations().size(), 2u);

  // Destroyed: the deletion waits until the configuration is gone; nothing deactivates.
  auto destroyed = d->Destroy(bigger);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->size(), 0u);
  EXPECT_EQ(Count("DELETE", "/configurations/"), 1u);
  // Destroying the activation sends nothing to the platform, so a warning is the user's only sign
  // that the configuration was not deactivated. The loop looks for it among all warnings, as the
  // configuration's deletion adds its own.
  bool deactivation_warned = false;
  for (const auto& w : destroyed.Warnings()) deactivation_warned |= w.summary == "Deactivation is not Available";
  EXPECT_TRUE(deactivation_warned) << destroyed.Report();

  // The imported pair now names a configuration the platform no longer has: both leave state.
  auto refreshed = fresh->Refresh(bigger);
  // A vanished configuration is a warning and not an error, so the refresh succeeds. There is one
  // warning for each of the two addresses, and both name the configuration's number.
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ASSERT_EQ(refreshed.Warnings().size(), 2u) << refreshed.Report();
  for (const auto& w : refreshed.Warnings()) {
    EXPECT_EQ(w.summary, "Configuration not found");
    EXPECT_THAT(w.detail, HasSubstr(std::to_string(id)));
  }
  EXPECT_FALSE(fresh->StateValue(kConfig).has_value());
  EXPECT_FALSE(fresh->StateValue(kActivation).has_value());
  ExpectSigned();
}

// State written by a plug-in that hashed the parts without separators: the refresh rewrites both
// revisions from the platform, and nothing is sent.
TEST_P(ParvexE2E, ARevisionStoredBeforeTheUpgradeActivatesNothing) {
  auto d = NewDriver();
  const std::string cfg = Both(ConfigBody());
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string revision = d->StateString(kConfig, "revision");
  // Both entries get the same outdated revision, so they still agree with each other and differ
  // only from what the platform's settings give. The replacement has 20 characters, the length of
  // a real revision. The state entry is copied, edited as JSON and set again, since its attributes
  // are held as text.
  for (const char* address : {kConfig, kActivation}) {
    tfdriver::ObjectState o = *d->state().Find(address);
    json attrs = json::parse(o.attributes_json);
    attrs["revision"] = "0123456789abcdef0123";
    o.attributes_json = attrs.dump();
    d->state().Set(o);
  }
  // Taken after the first apply, whose create and activation are writes too; from here on the
  // count must not move.
  const size_t writes = Writes();
  ExpectEmptyPlan(*d, cfg);
  // The plan was empty, yet the apply still has work to do: it stores the refreshed revisions, and
  // the two checks at the end read them from state.
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(d->StateString(kConfig, "revision"), revision);
  EXPECT_EQ(d->StateString(kActivation, "revision"), revision);
}

// The platform took the activation: the state keeps it (tainted), and once the activation
// ends the next apply succeeds.
TEST_P(ParvexE2E, AnActivationThatOutlastsItsTimeoutStaysInState) {
  // A number of reads far beyond what the wait can make, so the activation stays pending until the
  // time limit ends it.
  api_->set_activation_reads(1000000);
  // The activation's five minutes run out while its wait pauses, never in real time.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  UseClock(clock);
  auto d = NewDriver();
  // The limit equals the clock's advance below. Fast() leaves the activation timeout at 240
  // minutes, which a step of five minutes would not reach.
  const std::string cfg = Both(ConfigBody(), {{"timeouts", {{"create", "5m"}}}});
  // The apply blocks in its wait, so the clock has to be moved from outside it. The second
  // function returns once a pause is being held, and only then does the third advance the time.
  // Advancing earlier could move the clock before the wait had begun to measure its limit.
  auto r = tivrak::testing::producte2e::WhenThere([&] { return d->Apply(cfg); }, [&] { return clock->AwaitHeld(); },
                                                  [&] { clock->Advance(std::chrono::minutes(5)); });
  EXPECT_TRUE(r.HasError("Reached Activation Timeout")) << r.Report();
  EXPECT_TRUE(r.HasError("context deadline exceeded")) << r.Report();
  EXPECT_TRUE(d->StateValue(kConfig).has_value());
  // The activation call had already been accepted when the wait gave up. If the failed create left
  // nothing in state, Terraform would lose track of an activation that is under way on the
  // platform. The tainted mark records that the create did not finish, so the next apply replaces
  // the entry.
  const auto* kept = d->state().Find(kActivation);
  ASSERT_NE(kept, nullptr) << "the activation the platform took is not forgotten";
  EXPECT_TRUE(kept->tainted);
  EXPECT_EQ(api_->Activations().size(), 1u);

  // The activation may now end at once, and the clock no longer holds pauses. Both are needed
  // before the second apply, which would otherwise wait again with nobody advancing the time.
  api_->set_activation_reads(0);
  clock->Pass();
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_FALSE(d->state().Find(kActivation)->tainted);
  ExpectEmptyPlan(*d, cfg);
}

// One driver goes through four situations in turn, each building on the state left by the one
// before: a change of timeouts alone, an activation lost on the platform, its renewal, and a move
// to another configuration.
TEST_P(ParvexE2E, ActivationTimeoutsReplacementInactiveAndRefusedImports) {
  auto d = NewDriver();
  const std::string cfg = Both(ConfigBody());
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = ConfigID(*d);

  // Only the timeouts: a warning and no call.
  const std::string slower = Both(ConfigBody(), {{"timeouts", {{"update", "5h"}}}});
  auto plan = d->Plan(slower);
  // Exactly one warning is expected, because only the activation changes; the configuration in
  // this plan is the same as before.
  ASSERT_EQ(plan.Warnings().size(), 1u) << plan.Report();
  EXPECT_EQ(plan.Warnings()[0].summary, "Update with no API calls");
  // The ID is the type's name, known in every plan.
  ASSERT_NE(plan.FindChange(kActivation), nullptr) << plan.Report();
  // DebugString prints a string with its quotes, hence the escaped ones in the expected text.
  EXPECT_EQ(plan.FindChange(kActivation)->after.GetAttr("id").DebugString(), "\"tivrak_parvex_activation\"");
  // The timeouts live only in Terraform's state. The apply has to store the new value, as the
  // check of timeouts.update shows, while the number of writes stays as it is.
  const size_t writes = Writes();
  ASSERT_TRUE(d->Apply(slower).ok());
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(d->StateString(kActivation, "timeouts.update"), "5h");
  ExpectEmptyPlan(*d, slower);

  // Not active at refresh: out of state, and the next plan activates again.
  api_->Change(id, [](json& c) { c["status"] = "SAVED"; });
  auto refreshed = d->Refresh(slower);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  // The same inactive status is handled in two ways. A refresh drops the activation quietly so
  // that it can be planned again, whereas an import has nothing active to adopt and fails.
  EXPECT_FALSE(d->StateValue(kActivation).has_value());
  // A fresh driver is used for each refused import, so that the entries in the main driver's state
  // play no part in the result.
  EXPECT_TRUE(NewDriver()->Import(slower, kActivation, std::to_string(id)).HasError("Import Failed"));
  EXPECT_TRUE(NewDriver()->Import(slower, kActivation, "abc").HasError("Activation Resource ID has incorrect Value"));
  auto again = d->Apply(slower);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_EQ(api_->Activations().size(), 2u);
  ExpectEmptyPlan(*d, slower);

  // Another configuration: the activation is replaced, and nothing deactivates the first.
  const int64_t other = api_->Add(*api_->Get(id));
  api_->Change(other, [](json& c) { c["configName"] = "other"; });
  // The revision is written as a plain value taken from the first configuration, while config_id
  // names the copy. The empty plan at the end relies on that revision fitting the copy as well,
  // whose settings are the same apart from the name.
  json pointed{{"config_id", other}, {"revision", d->StateString(kConfig, "revision")}};
  const std::string moved = Config()
                                .Resource("tivrak_parvex_configuration", "c", ConfigBody())
                                .Resource("tivrak_parvex_activation", "a", pointed)
                                .str();
  auto replace_plan = d->Plan(moved);
  ASSERT_NE(replace_plan.FindChange(kActivation), nullptr) << replace_plan.Report();
  // A changed config_id cannot be handled as an update, unlike a changed revision. The delete half
  // of the replacement sends nothing that deactivates, so the first configuration remains active
  // afterwards.
  EXPECT_EQ(replace_plan.FindChange(kActivation)->action, tfdriver::Action::kDeleteThenCreate);
  ASSERT_TRUE(d->Apply(moved).ok());
  EXPECT_EQ(api_->Activations().back(), std::vector<int64_t>{other});
  EXPECT_EQ(api_->Get(id)->at("status"), "ACTIVE");
  ExpectEmptyPlan(*d, moved);
}

// Follows a configuration without an activation, so each POST and PUT seen here belongs to the
// configuration itself.
TEST_P(ParvexE2E, ConfigurationCreateUpdateReplaceAndDestroy) {
  auto d = NewDriver();
  const std::string cfg = Cfg(ConfigBody());
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = ConfigID(*d);
  // ConfigID() returns 0 for a missing ID. Stopping here keeps the lookups below from
  // dereferencing an empty result.
  ASSERT_NE(id, 0);
  const json sent = LastBody("POST");
  // The contract and the properties are treated differently on the way out: the contract keeps its
  // prefix in the request and it is the platform that stores C-1, while prp_100 is sent as 100.
  EXPECT_EQ(sent["contractId"], "ctr_C-1") << "the contract goes as configured";
  EXPECT_EQ(sent["propertyIds"], json({"100", "200"})) << "property IDs go without their prefix";
  EXPECT_EQ(Count("POST", "/configurations"), 1u);
  EXPECT_EQ(api_->Get(id)->at("contractId"), "C-1");
  EXPECT_EQ(d->StateString(kConfig, "contract_id"), "ctr_C-1") << "the configured form stays";
  EXPECT_EQ(d->StateString(kConfig, "revision").size(), 20u);
  // The configuration never sets this attribute, so state must hold its default of false and not
  // null; otherwise a plan could keep showing a difference.
  EXPECT_EQ(d->StateAttr(kConfig, "retain_idle_objects"), tfplugin::value::Value::Bool(false));

  // Writing the prefixes the other way round is no change.
  json respelled = ConfigBody();
  respelled["contract_id"] = "C-1";
  respelled["property_ids"] = {"100", "prp_200"};
  ExpectEmptyPlan(*d, Cfg(respelled));

  // A capacity changes in place with a new revision known in the plan.
  const std::string old_revision = d->StateString(kConfig, "revision");
  const std::string bigger = Cfg(ConfigBody("edge", 20));
  auto plan = d->Plan(bigger);
  ASSERT_NE(plan.FindChange(kConfig), nullptr) << plan.Report();
  EXPECT_EQ(plan.FindChange(kConfig)->action, tfdriver::Action::kUpdate);
  const tfplugin::value::Value planned_revision = plan.FindChange(kConfig)->after.GetAttr("revision");
  // An activation that refers to this revision can be planned together with the update only if the
  // value is known here. The check after the apply then holds the provider to it: the stored
  // revision must be the planned one.
  ASSERT_TRUE(planned_revision.IsKnown()) << "the new revision is known before apply";
  EXPECT_NE(planned_revision.AsString(), old_revision);
  auto updated = d->Apply(bigger);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(Count("PUT", "/configurations/" + std::to_string(id)), 1u);
  EXPECT_EQ(d->StateString(kConfig, "revision"), planned_revision.AsString());
  // The name is left out of updates. A different name leads to a replacement instead, as the
  // rename further down shows.
  EXPECT_FALSE(LastBody("PUT").contains("configName"));
  ExpectEmptyPlan(*d, bigger);

  // Only the timeouts: a warning and no call.
  json slower = ConfigBody("edge", 20);
  slower["timeouts"] = {{"delete", "3h"}};
  const std::string slow = Cfg(slower);
  auto timeouts_plan = d->Plan(slow);
  ASSERT_EQ(timeouts_plan.Warnings().size(), 1u) << timeouts_plan.Report();
  EXPECT_EQ(timeouts_plan.Warnings()[0].summary, "Update with no API calls");
  const size_t writes = Writes();
  auto local = d->Apply(slow);
  ASSERT_TRUE(local.ok()) << local.Report();
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(d->StateString(kConfig, "timeouts.delete"), "3h");
  ExpectEmptyPlan(*d, slow);

  // A new name replaces the configuration.
  json renamed = slower;
  renamed["config_name"] = "edge2";
  const std::string rename = Cfg(renamed);
  auto replace_plan = d->Plan(rename);
  ASSERT_NE(replace_plan.FindChange(kConfig), nullptr);
  EXPECT_EQ(replace_plan.FindChange(kConfig)->action, tfdriver::Action::kDeleteThenCreate);
  auto replaced = d->Apply(rename);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  // The replacement deletes first and then creates, so the old number has to be gone once the
  // apply returns.
  EXPECT_FALSE(api_->Get(id).has_value());
  ExpectEmptyPlan(*d, rename);

  // Keeps the deleted configuration visible for a few reads, so the destroy has to poll and cannot
  // rely on the answer to its DELETE request.
  api_->set_deletion_reads(2);
  auto destroyed = d->Destroy(rename);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  ASSERT_FALSE(destroyed.Warnings().empty());
  EXPECT_EQ(destroyed.Warnings()[0].summary, "Deletion May Not Succeed");
  EXPECT_EQ(api_->size(), 0u);
  EXPECT_FALSE(d->StateValue(kConfig).has_value());
  ExpectSigned();
}

TEST_P(ParvexE2E, ConfigurationImportVanishRefusedDeletionAndDrift) {
  // Placed in the model directly, under the platform's field names, to stand for a configuration
  // that Terraform never created.
  const int64_t id = api_->Add({{"configName", "outside"},
                                {"contractId", "C-1"},
                                {"comments", "made elsewhere"},
                                {"propertyIds", {"100"}},
                                {"retainIdleObjects", true},
                                {"notificationEmails", json::array()},
                                {"status", "ACTIVE"},
                                {"locations", {{{"comments", "west"},
                                                {"trafficTypeId", 7},
                                                {"capacity", {{"value", 1}, {"unit", "TB"}}},
                                                {"mapName", "map-7"}}}}});
  // Leaves out what the platform reports beyond the user's settings, such as the map name and the
  // status. The platform's list of notification e-mails is empty and the attribute is not written
  // here at all; the empty plan after the import shows that the two count as equal.
  json body{{"config_name", "outside"},
            {"contract_id", "C-1"},
            {"property_ids", {"prp_100"}},
            {"comments", "made elsewhere"},
            {"retain_idle_objects", true},
            {"location", {Location(7, "west", 1, "TB")}}};
  const std::string cfg = Cfg(body);
  auto d = NewDriver();
  auto imported = d->Import(cfg, kConfig, std::to_string(id));
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(d->StateString(kConfig, "config_name"), "outside");
  ExpectEmptyPlan(*d, cfg);

  // A lenient number parser would stop at the letter and read this as 12. The whole text has to be
  // a number, so the import is refused for its form, while 999 is well formed and fails only
  // because no such configuration exists.
  EXPECT_TRUE(NewDriver()->Import(cfg, kConfig, "12a").HasError("Incorrect ID"));
  EXPECT_TRUE(NewDriver()->Import(cfg, kConfig, "999").HasError("Cannot Find Configuration"));

  // Multi-CDN settings on the platform: a refresh fails and keeps the state.
  api_->Change(id, [](json& c) { c["multiCdnSettings"] = {{"enableSoftAlerts", true}}; });
  // The resource cannot represent these settings, so the refresh is an error and not a warning.
  // The configuration still exists, and dropping it from state would make Terraform plan to create
  // it a second time.
  auto drifted = d->Refresh(cfg);
  EXPECT_TRUE(drifted.HasError("Configuration Contains Multi CDN Settings")) << drifted.Report();
  EXPECT_TRUE(d->StateValue(kConfig).has_value());
  EXPECT_TRUE(NewDriver()->Import(cfg, kConfig, std::to_string(id)).HasError("Cannot Import"));
  // Removes the settings again, because the destroy and the import that follow need a
  // configuration that the resource can read.
  api_->Change(id, [](json& c) { c.erase("multiCdnSettings"); });

  // A refused deletion leaves the platform's configuration and says so.
  api_->set_refuse_deletion(true);
  auto refused = d->Destroy(cfg);
  // The refusal does not fail the destroy. The entry leaves state and the warning carries the ID,
  // which the user needs because Terraform no longer knows the configuration.
  ASSERT_TRUE(refused.ok()) << refused.Report();
  bool warned = false;
  for (const auto& w : refused.Warnings()) {
    warned = warned || (w.summary == "Deletion Unsuccessful" &&
                        w.detail == "Configuration only removed from state. To completely remove this configuration [id=" +
                                        std::to_string(id) + "], contact your tivrak representative.");
  }
  EXPECT_TRUE(warned) << refused.Report();
  EXPECT_TRUE(api_->Get(id).has_value());
  EXPECT_FALSE(d->StateValue(kConfig).has_value());

  // Gone on the platform: out of state with a warning naming it.
  api_->set_refuse_deletion(false);
  // The refused deletion emptied the state, so the configuration, which is still on the platform,
  // is imported again before it is removed there.
  ASSERT_TRUE(d->Import(cfg, kConfig, std::to_string(id)).ok());
  api_->Remove(id);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  EXPECT_THAT(refreshed.Warnings()[0].summary, HasSubstr("Configuration not found"));
  EXPECT_THAT(refreshed.Warnings()[0].detail, HasSubstr(std::to_string(id)));
  EXPECT_FALSE(d->StateValue(kConfig).has_value());
  ExpectSigned();
}

// Removed outside Terraform, then destroyed without a refresh: the delete's read finds it gone, and
// the destroy succeeds.
TEST_P(ParvexE2E, ADeleteThatFindsTheConfigurationGoneSucceeds) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Cfg(ConfigBody())).ok());
  // Only the platform's copy goes; the state still lists the configuration. An ordinary destroy
  // would refresh first and drop the entry, so the delete itself would never run. Skipping the
  // refresh is what makes the delete meet the missing configuration.
  api_->Remove(ConfigID(*d));
  auto destroyed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(kConfig).has_value());
  ExpectSigned();
}

// Three destroys of one configuration: the first is answered with an error, the second is accepted
// but runs out of time, and the third finds the deletion already under way. State must keep the
// configuration until the third one has seen it gone.
TEST_P(ParvexE2E, AFailedOrUnfinishedDeletionKeepsTheConfiguration) {
  // Pauses pass at once, but for the unfinished deletion's, which wait for its five minutes.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  json body = ConfigBody();
  body["timeouts"] = {{"delete", "5m"}};
  const std::string cfg = Cfg(body);
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = ConfigID(*d);
  // Takes precedence over the model for a single DELETE of this configuration. The next destroy
  // reaches the model again, which accepts the request.
  fp_.Expect("DELETE", "/parvex/v1/configurations/" + std::to_string(id))
      .Reply(500, R"({"type":"/parvex/error-types/internal","title":"Internal","status":500})")
      .Times(1);
  auto failed = d->Destroy(cfg);
  EXPECT_TRUE(failed.HasError("Deletion Failed")) << failed.Report();
  EXPECT_TRUE(d->StateValue(kConfig).has_value());

  // The platform takes longer than the configured limit.
  api_->set_deletion_reads(1000000);
  // From here on pauses are held until the clock is advanced, so the second destroy stops in its
  // wait for the deletion. The advance of five minutes equals the delete limit set above.
  clock->Hold();
  auto unfinished = tivrak::testing::producte2e::WhenThere([&] { return d->Destroy(cfg); },
                                                           [&] { return clock->AwaitHeld(); },
                                                           [&] { clock->Advance(std::chrono::minutes(5)); });
  EXPECT_TRUE(unfinished.HasError("Deletion Terminated")) << unfinished.Report();
  EXPECT_TRUE(d->StateValue(kConfig).has_value());
  // The request did reach the platform even though the destroy reported an error. That status is
  // what the third destroy has to recognise.
  EXPECT_EQ(api_->Get(id)->at("status"), "DELETE_IN_PROGRESS");

  // Already being deleted: no second request, only the wait.
  api_->set_deletion_reads(0);
  clock->Pass();
  // Requests from the first two destroys are already in the record, so the third is measured
  // against this count and not against zero.
  const size_t deletes = Count("DELETE", "/configurations/");
  auto finished = d->Destroy(cfg);
  ASSERT_TRUE(finished.ok()) << finished.Report();
  EXPECT_EQ(Count("DELETE", "/configurations/"), deletes);
  EXPECT_FALSE(api_->Get(id).has_value());
}

// Each row is checked by Validate alone, and the last line shows that none of them reached the
// platform.
TEST_P(ParvexE2E, ConfigurationValidation) {
  struct Row {
    std::string name;
    json body;
    std::string error;  // empty: valid
  };
  json no_location = ConfigBody();
  no_location.erase("location");
  json no_capacity = ConfigBody();
  no_capacity["location"] = {{{"traffic_type_id", 7}, {"comments", "west"}}};
  // Builds each row from a new copy of the valid body, so a row differs from it in one attribute
  // and its error can come from nothing else.
  const auto with = [](const char* key, json v) {
    json b = ConfigBody();
    b[key] = std::move(v);
    return b;
  };
  json lower_unit = ConfigBody();
  // Units are compared with their letter case: GB is accepted in the valid body and gb is not.
  lower_unit["location"][0]["capacity"]["unit"] = "gb";
  const std::vector<Row> rows = {
      {"threshold 49", with("capacity_alerts_threshold", 49), "value must be between 50 and 100"},
      {"threshold 50", with("capacity_alerts_threshold", 50), ""},
      {"threshold 100", with("capacity_alerts_threshold", 100), ""},
      {"threshold 101", with("capacity_alerts_threshold", 101), "value must be between 50 and 100"},
      {"unit gb", lower_unit, "value must be one of"},
      {"no location", no_location, "Missing Attribute Configuration"},
      {"no capacity", no_capacity, "Missing Attribute Configuration"},
      {"empty comments", with("comments", ""), "string length must be at least 1"},
  };
  // A row with no error text must validate. The threshold rows stand on both sides of each limit:
  // 50 and 100 pass, 49 and 101 do not.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto v = NewDriver()->Validate(Cfg(r.body));
    if (r.error.empty()) {
      EXPECT_TRUE(v.ok()) << v.Report();
    } else {
      EXPECT_TRUE(v.HasError(r.error)) << v.Report();
    }
  }
  EXPECT_EQ(fp_.Requests().size(), 0u);
}

// What the API client refuses of a location is refused at plan, at the location, in a create and in
// an update; a value known only at apply is refused then, before anything is sent.
TEST_P(ParvexE2E, TheClientsChecksRefuseAtTheLocationBeforeAnyWrite) {
  auto d = NewDriver();
  // Replaces the second location and leaves the first one valid, so an error has to come from the
  // location under test.
  const auto with_location = [](json location) {
    json b = ConfigBody();
    b["location"][1] = std::move(location);
    return b;
  };
  // For these fields a zero counts as not set, so 0 is refused as blank and not as too small. The
  // last case is one more than the largest capacity allowed, 10000000000.
  const struct {
    json location;
    std::string refusal;
  } cases[] = {
      {Location(0, "east", 5, "GB"), "location.traffic_type_id cannot be blank"},
      {Location(3, "east", 0, "GB"), "location.capacity.value cannot be blank"},
      {Location(3, "east", int64_t{10000000001}, "GB"),
       "location.capacity.value must be no greater than 10000000000"},
  };
  for (const auto& c : cases) {
    auto plan = d->Plan(Cfg(with_location(c.location)));
    // Looks the error up by the attribute it is attached to, so a refusal that names no location
    // would not be enough.
    const tfdriver::Problem* at = ErrorAt(plan, "location");
    ASSERT_NE(at, nullptr) << plan.Report();
    // Compares the detail only up to its first colon; what follows is left out of the comparison.
    // Without a colon the whole detail is compared, since substr then runs to the end.
    EXPECT_EQ(at->detail.substr(0, at->detail.find(':')), c.refusal) << at->detail;
  }

  json late = with_location(Location(3, "east", 5, "GB"));
  // The value 0 is hidden from the plan and revealed at apply. The plan cannot refuse it, so the
  // same check has to run again before the create request goes out.
  late["location"][1]["traffic_type_id"] = json::parse(tfdriver::Unknown("0"));
  auto applied = d->Apply(Cfg(late));
  ASSERT_NE(ErrorAt(applied, "location"), nullptr) << applied.Report();
  // Covers the refused plans as well as the failed apply: none of them has sent a write so far.
  EXPECT_EQ(Writes(), 0u);

  // The same check has to hold once a configuration exists, when the plan is an update. The
  // refused plan must leave no trace, so the valid configuration still plans empty afterwards.
  const std::string cfg = Cfg(ConfigBody());
  ASSERT_TRUE(d->Apply(cfg).ok());
  auto update = d->Plan(Cfg(with_location(Location(0, "east", 5, "GB"))));
  ASSERT_NE(ErrorAt(update, "location"), nullptr) << update.Report();
  ExpectEmptyPlan(*d, cfg);
}

// Returns the query of the latest request to exactly this path, undecoded and in the order it was
// sent. It is empty both when the request had no query and when there was no such request.
std::string Queries(const tivrak::testing::fakeplatform::FakePlatform& fp, const std::string& path) {
  std::string out;
  for (const auto& r : fp.Requests()) {
    if (r.path == path) out = r.raw_query;
  }
  return out;
}

TEST_P(ParvexE2E, DataSources) {
  // This configuration lacks the optional fields (the activation data, the alert threshold and the
  // multi-CDN settings), so that the checks below can tell an absent value from an empty one.
  const int64_t plain = api_->Add({{"configName", "plain"},
                                   {"contractId", "C-1"},
                                   {"comments", "c"},
                                   {"propertyIds", {"100"}},
                                   {"notificationEmails", {"a@example.com"}},
                                   {"status", "SAVED"},
                                   {"lastUpdatedBy", "u"},
                                   {"lastUpdatedDate", "2024-01-01T00:00:00Z"},
                                   {"locations", {{{"comments", "west"},
                                                   {"trafficTypeId", 7},
                                                   {"capacity", {{"value", 1}, {"unit", "TB"}}},
                                                   {"mapName", "map-7"}}}}});
  // A copy of the first configuration with the optional fields filled in. Unlike the resource, the
  // data sources must be able to read multi-CDN settings.
  json multi = *api_->Get(plain);
  multi["configName"] = "multi";
  multi["capacityAlertsThreshold"] = 60;
  multi["status"] = "ACTIVE";
  multi["lastActivatedBy"] = "a";
  multi["lastActivatedDate"] = "2024-02-01T00:00:00Z";
  multi["multiCdnSettings"] = {
      {"enableSoftAlerts", true},
      {"vraq", {{"enabled", true}, {"forwardType", "ALL"}, {"requestType", "GET"}, {"samplingFrequency", "1"}}},
      {"cdns",
       {{{"cdnCode", "dn1"},
         {"enabled", true},
         {"ipAclCidrs", {"10.0.0.0/8"}},
         {"cdnAuthKeys", {{{"authKeyName", "k"}, {"secret", "012345678901234567890123"}}}}}}},
      {"larkflows", {{"enabled", true}, {"larkflowIds", {5, 6}}, {"samplingRate", 10}}},
      {"origins", {{{"hostname", "o.example.com"}, {"originId", "o1"}, {"propertyId", 100}}}}};
  const int64_t with_cdn = api_->Add(multi);

  const std::string cfg =
      Config()
          .Data("tivrak_parvex_configuration", "plain", {{"id", plain}})
          .Data("tivrak_parvex_configuration", "multi", {{"id", with_cdn}})
          .Data("tivrak_parvex_configurations", "all", json::object())
          .Data("tivrak_parvex_capacities", "caps", {{"contract_ids", {"ctr_C-1", "C-2"}}})
          .Data("tivrak_parvex_properties", "props", {{"contract_ids", {"ctr_C-1", "C-2"}}})
          .Data("tivrak_parvex_locations", "locs", json::object())
          .Data("tivrak_parvex_location", "live", {{"location_name", "US East"}, {"traffic_type", "LIVE_VOD"}})
          .str();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  ExpectEmptyPlan(*d, cfg);

  // Returns an optional, which the checks below dereference, so the address and the attribute must
  // exist in state.
  const auto attr = [&](const char* address, const char* path) { return d->StateAttr(address, path); };
  const char* kPlain = "data.tivrak_parvex_configuration.plain";
  const char* kMulti = "data.tivrak_parvex_configuration.multi";
  EXPECT_EQ(d->StateString(kPlain, "config_name"), "plain");
  EXPECT_EQ(d->StateString(kPlain, "contract_id"), "C-1") << "as the platform writes it";
  // What the platform does not report is null and not a default: a threshold of 0 or an empty
  // settings object would claim something that the platform never said.
  EXPECT_TRUE(attr(kPlain, "multi_cdn_settings")->IsNull());
  EXPECT_TRUE(attr(kPlain, "last_activated_by")->IsNull());
  EXPECT_TRUE(attr(kPlain, "capacity_alerts_threshold")->IsNull());
  ASSERT_EQ(attr(kPlain, "locations")->Elements().size(), 1u);
  EXPECT_EQ(attr(kPlain, "locations")->Elements()[0].GetAttr("map_name").AsString(), "map-7");
  EXPECT_EQ(d->StateString(kMulti, "last_activated_by"), "a");
  const tfplugin::value::Value settings = *attr(kMulti, "multi_cdn_settings");
  ASSERT_FALSE(settings.IsNull());
  EXPECT_EQ(settings.GetAttr("vraq").GetAttr("forward_type").AsString(), "ALL");
  ASSERT_EQ(settings.GetAttr("cdns").Elements().size(), 1u);
  const tfplugin::value::Value cdn = settings.GetAttr("cdns").Elements()[0];
  EXPECT_EQ(cdn.GetAttr("ip_acl_cidrs").Elements().size(), 1u);
  EXPECT_EQ(cdn.GetAttr("cdn_auth_keys").Elements()[0].GetAttr("secret").AsString(), "012345678901234567890123");
  EXPECT_EQ(settings.GetAttr("larkflows").GetAttr("larkflow_ids").Elements().size(), 2u);
  EXPECT_EQ(settings.GetAttr("origins").Elements()[0].GetAttr("origin_id").AsString(), "o1");

  // The list follows the order in which the configurations were added, and multi-CDN settings are
  // null or filled for each entry on its own.
  const tfplugin::value::Value all = *attr("data.tivrak_parvex_configurations.all", "configurations");
  ASSERT_EQ(all.Elements().size(), 2u);
  EXPECT_EQ(all.Elements()[0].GetAttr("config_name").AsString(), "plain");
  EXPECT_TRUE(all.Elements()[0].GetAttr("multi_cdn_settings").IsNull());
  EXPECT_FALSE(all.Elements()[1].GetAttr("multi_cdn_settings").IsNull());

  EXPECT_EQ(Queries(fp_, "/parvex/v1/capacity"), "contractIds=C-1&contractIds=C-2")
      << "capacities drop the prefix";
  // The two data sources build their queries differently. Capacities send C-1 for ctr_C-1, while
  // properties send it unchanged and add the unused flag even when the user did not set it.
  EXPECT_EQ(Queries(fp_, "/parvex/v1/properties"), "contractIds=ctr_C-1&contractIds=C-2&unused=false")
      << "properties send the IDs as given, and unused always";
  ASSERT_EQ(attr("data.tivrak_parvex_capacities.caps", "capacities")->Elements().size(), 1u);
  EXPECT_EQ(attr("data.tivrak_parvex_capacities.caps", "capacities")->Elements()[0].GetAttr("unassigned").GetAttr("value"),
            tfplugin::value::Value::NumberValue(tfplugin::value::Number::FromInt64(90)));
  EXPECT_EQ(attr("data.tivrak_parvex_properties.props", "properties")->Elements()[0].GetAttr("property_name").AsString(),
            "media.example.com");
  const tfplugin::value::Value locations = *attr("data.tivrak_parvex_locations.locs", "locations");
  ASSERT_EQ(locations.Elements().size(), 2u);
  EXPECT_EQ(locations.Elements()[0].GetAttr("traffic_types").Elements().size(), 2u);
  // Despite its name, location_id holds the map name of the chosen traffic type and not the
  // location's own number.
  EXPECT_EQ(d->StateString("data.tivrak_parvex_location.live", "location_id"), "map-8");
  EXPECT_EQ(attr("data.tivrak_parvex_location.live", "traffic_type_id"),
            tfplugin::value::Value::NumberValue(tfplugin::value::Number::FromInt64(8)));
}

// Read at apply (an argument known only then, or after a change each depends on), every data
// source's list of results plans unknown, not empty, and the read gives what the platform holds.
TEST_P(ParvexE2E, ResultsPlanUnknownWhenTheReadWaitsForApply) {
  // These data sources take no argument that could be unknown, so a dependency on a resource that
  // is still to be created is what delays their read until apply.
  const json after_c = {{"depends_on", {"tivrak_parvex_configuration.c"}}};
  // Takes the contract IDs as a parameter, so the same configuration can be planned with a value
  // that is unknown until apply and later with the known one.
  const auto cfg = [&](json contracts) {
    return Config()
        .Resource("tivrak_parvex_configuration", "c", ConfigBody())
        .Data("tivrak_parvex_configuration", "one", {{"id", "${tivrak_parvex_configuration.c.id}"}})
        .Data("tivrak_parvex_configurations", "all", after_c)
        .Data("tivrak_parvex_capacities", "caps", {{"contract_ids", contracts}})
        .Data("tivrak_parvex_properties", "props", {{"contract_ids", contracts}})
        .Data("tivrak_parvex_locations", "locs", after_c)
        .str();
  };
  const json contracts = {"ctr_C-1"};
  const struct {
    const char* address;
    const char* results;
    std::string holds;  // a text the read puts there
  } kReads[] = {
      {"data.tivrak_parvex_configuration.one", "locations", "west"},
      {"data.tivrak_parvex_configurations.all", "configurations", "edge tier"},
      {"data.tivrak_parvex_capacities.caps", "capacities", "C-1"},
      {"data.tivrak_parvex_properties.props", "properties", "media.example.com"},
      {"data.tivrak_parvex_locations.locs", "locations", "LIVE_VOD"},
  };
  auto d = NewDriver();
  // Wraps the list in a marker for the driver: the value is unknown while planning and becomes
  // this list at apply.
  const std::string later = cfg(json{{"$unknown", contracts}});
  auto planned = d->Plan(later);
  ASSERT_TRUE(planned.ok()) << planned.Report();
  for (const auto& r : kReads) {
    SCOPED_TRACE(r.address);
    const auto* read = planned.FindChange(r.address);
    ASSERT_NE(read, nullptr) << planned.Report();
    EXPECT_EQ(read->action, tfdriver::Action::kRead);
    // An empty list here would be a promise that the apply then breaks, and anything referring to
    // the results would be planned from the wrong value.
    EXPECT_FALSE(read->after.GetAttr(r.results).IsKnown()) << read->after.GetAttr(r.results).DebugString();
  }
  auto applied = d->Apply(later);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  for (const auto& r : kReads) {
    auto held = d->StateAttr(r.address, r.results);
    ASSERT_TRUE(held) << r.address;
    EXPECT_THAT(held->DebugString(), ::testing::HasSubstr(r.holds)) << r.address;
  }
  // Uses the plain list, because an unknown argument would put the reads off again and the plan
  // would not be empty.
  ExpectEmptyPlan(*d, cfg(contracts));
}

TEST_P(ParvexE2E, DataSourceLookUpsAndEmptyAnswers) {
  // The same name twice: the first location, in the API's order, that has the traffic type.
  api_->set_locations(json::array(
      {{{"locationId", 1}, {"locationName", "Dup"}, {"trafficTypes", {{{"trafficTypeId", 1}, {"trafficType", "LIVE"}, {"mapName", "m1"}}}}},
       {{"locationId", 2}, {"locationName", "Dup"}, {"trafficTypes", {{{"trafficTypeId", 2}, {"trafficType", "LIVE_VOD"}, {"mapName", "m2"}}}}},
       {{"locationId", 3}, {"locationName", "Dup"}, {"trafficTypes", {{{"trafficTypeId", 3}, {"trafficType", "LIVE_VOD"}, {"mapName", "m3"}}}}},
       {{"locationId", 4}, {"locationName", "Empty"}, {"trafficTypes", json::array()}}}));
  api_->set_properties(json::array());
  struct Row {
    std::string name;
    json location;
    std::string map, error;
  };
  // In the first row, location 1 has the right name but offers only LIVE, so the search moves on
  // to location 2 and stops there: the result is m2 and not m3. In the second, LIVE does exist
  // under Dup, so only the letter case can make the lookup fail. In the third, the name matches
  // but there is no traffic type to choose.
  const std::vector<Row> rows = {
      {"first with the type", {{"location_name", "Dup"}, {"traffic_type", "LIVE_VOD"}}, "m2", ""},
      {"letter case", {{"location_name", "dup"}, {"traffic_type", "LIVE"}}, "", "No matching location"},
      {"no traffic types", {{"location_name", "Empty"}, {"traffic_type", "LIVE"}}, "", "No matching location"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto d = NewDriver();
    const std::string cfg = Config().Data("tivrak_parvex_location", "l", r.location).str();
    auto read = d->Apply(cfg);
    if (!r.error.empty()) {
      EXPECT_TRUE(read.HasError(r.error)) << read.Report();
      continue;
    }
    ASSERT_TRUE(read.ok()) << read.Report();
    EXPECT_EQ(d->StateString("data.tivrak_parvex_location.l", "location_id"), r.map);
  }

  auto d = NewDriver();
  // No contract IDs are given, so the query below consists of the unused flag alone.
  const std::string empty = Config()
                                .Data("tivrak_parvex_properties", "p", {{"unused", true}})
                                .Data("tivrak_parvex_configurations", "all", json::object())
                                .str();
  auto read = d->Apply(empty);
  ASSERT_TRUE(read.ok()) << read.Report();
  // An answer with no entries gives an empty list that can still be iterated over.
  EXPECT_EQ(d->StateAttr("data.tivrak_parvex_properties.p", "properties")->Elements().size(), 0u);
  EXPECT_EQ(d->StateAttr("data.tivrak_parvex_configurations.all", "configurations")->Elements().size(), 0u);
  EXPECT_EQ(Queries(fp_, "/parvex/v1/properties"), "unused=true");
  ExpectEmptyPlan(*d, empty);

  auto missing = NewDriver()->Apply(Config().Data("tivrak_parvex_configuration", "c", {{"id", 999}}).str());
  EXPECT_TRUE(missing.HasError("Reading Parvex Configuration")) << missing.Report();
  EXPECT_TRUE(missing.HasError("get configuration: API error")) << missing.Report();
}

// Five configurations with an activation each: ten operations at once, each wait on its own.
TEST_P(ParvexE2E, TenInParallel) {
  // Makes each activation and deletion take several polls, so that the waits of the parallel
  // operations overlap.
  api_->set_activation_reads(2);
  api_->set_deletion_reads(2);
  Config c;
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    // Each configuration gets its own name and its own activation, whose references tie it to that
    // one alone. The five pairs have no order among them.
    c.Resource("tivrak_parvex_configuration", "c" + n, ConfigBody("edge-" + n));
    c.Resource("tivrak_parvex_activation", "a" + n,
               {{"config_id", "${tivrak_parvex_configuration.c" + n + ".id}"},
                {"revision", "${tivrak_parvex_configuration.c" + n + ".revision}"}});
  }
  auto d = NewDriver();
  auto r = d->Apply(c.str());
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(api_->size(), 5u);
  // Five separate calls, one for each activation resource; they are not merged into one call that
  // names five configurations.
  EXPECT_EQ(api_->Activations().size(), 5u);
  ExpectEmptyPlan(*d, c.str());
  ASSERT_TRUE(d->Destroy(c.str()).ok());
  EXPECT_EQ(api_->size(), 0u);
}

// Under the Terraform CLI: a configuration activated by an activation that names its ID and
// revision by reference, and a second configuration that nothing names.
std::string WrappersHCL(int64_t capacity) {
  // The capacity is inserted as a bare number and appears only in the first configuration, so a
  // new value changes that one and leaves the spare as it was.
  return R"(
resource "tivrak_parvex_configuration" "c" {
  config_name         = "edge"
  contract_id         = "ctr_C-1"
  comments            = "edge tier"
  property_ids        = ["prp_100", "200"]
  notification_emails = ["ops@example.com"]

  location {
    traffic_type_id = 7
    comments        = "west"
    capacity {
      value = )" + std::to_string(capacity) + R"(
      unit  = "TB"
    }
  }
}

resource "tivrak_parvex_activation" "a" {
  config_id = tivrak_parvex_configuration.c.id
  revision  = tivrak_parvex_configuration.c.revision
}

resource "tivrak_parvex_configuration" "spare" {
  config_name  = "spare"
  contract_id  = "C-1"
  comments     = "spare tier"
  property_ids = ["300"]

  location {
    traffic_type_id = 9
    comments        = "east"
    capacity {
      value = 5
      unit  = "GB"
    }
  }
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(ParvexE2E, ConfigurationAndActivationCreateUpdateImportVanishAndDestroy) {
  const std::string spare = "tivrak_parvex_configuration.spare";
  auto tf = NewPlayer();
  std::string hcl = WrappersHCL(10);
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kActivation, tfdriver::Action::kCreate);
  // Gives 0 when the ID is absent, unknown, null or not a whole number, so the IDs can be used in
  // the lookups below without further checks.
  const auto id_of = [&](const std::string& addr) {
    auto v = tf->StateAttr(addr, "id");
    return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(0) : 0;
  };
  const int64_t id = id_of(kConfig), spare_id = id_of(spare);
  EXPECT_EQ(api_->Activations(), (std::vector<std::vector<int64_t>>{{id}})) << "only the referenced one";
  EXPECT_EQ(api_->Get(id)->at("status"), "ACTIVE");
  // Creating a configuration does not activate it. The spare is named by no activation, so it
  // stays saved.
  EXPECT_EQ(api_->Get(spare_id)->at("status"), "SAVED");
  EXPECT_THAT(api_->Get(id)->at("propertyIds").get<std::vector<std::string>>(),
              ::testing::UnorderedElementsAre("100", "200"))
      << "sent without their prefix";
  EXPECT_EQ(tf->StateString(kActivation, "revision"), tf->StateString(kConfig, "revision"));
  ExpectEmptyPlan(*tf, hcl);

  // A capacity changes in place; the new revision activates again.
  const std::string old_revision = tf->StateString(kConfig, "revision");
  hcl = WrappersHCL(20);
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kConfig, tfdriver::Action::kUpdate);
  ExpectAction(updated, kActivation, tfdriver::Action::kUpdate);
  // The spare guards against an update that spreads: a change to one configuration must leave the
  // other without an action.
  ExpectAction(updated, spare, tfdriver::Action::kNoOp);
  EXPECT_EQ(Count("PUT", "/configurations/" + std::to_string(id)), 1u);
  EXPECT_EQ(api_->Get(id)->at("locations")[0]["capacity"]["value"], 20);
  // The same ID appears twice, once for the create and once for the update, as each new revision
  // leads to a call of its own.
  EXPECT_EQ(api_->Activations(), (std::vector<std::vector<int64_t>>{{id}, {id}}));
  EXPECT_NE(tf->StateString(kActivation, "revision"), old_revision);
  EXPECT_EQ(tf->StateString(kActivation, "revision"), tf->StateString(kConfig, "revision"));
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: nothing is written.
  const size_t writes = Writes();
  ExpectImportedAgain(*tf, hcl, kConfig, std::to_string(id));
  EXPECT_EQ(id_of(kConfig), id);
  EXPECT_EQ(Writes(), writes);

  api_->Remove(spare_id);
  ExpectPlannedAgain(*tf, hcl, spare, "Configuration not found");

  // The activation is only forgotten (the platform has no deactivation); its configuration is
  // deleted, the vanished one forgotten.
  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->size(), 0u);
  EXPECT_EQ(Count("DELETE", "/configurations/" + std::to_string(id)), 1u);
  // The counts are taken for each ID, so they show that the one DELETE went to the configuration
  // that still existed and none to the one that had vanished.
  EXPECT_EQ(Count("DELETE", "/configurations/" + std::to_string(spare_id)), 0u);
  EXPECT_EQ(api_->Activations().size(), 2u);
  // Kept in a variable because begin() and end() must come from the same object, and two calls to
  // Warnings() might return two.
  const auto warnings = destroyed.Warnings();
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                          [](const auto& w) { return w.summary == "Deactivation is not Available"; }))
      << destroyed.Report();
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(ParvexE2E);

}  // namespace
}  // namespace tivrak::provider::products::parvex
