// tivrak_property_hostname_bucket under the test driver, in process (the binary flow also through
// the plug-in binary), against the model of the hostname-bucket API. Every apply is followed by a plan that
// must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "provider/products/property/property.h"
#include "provider/products/property/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::property {
namespace {

using Json = nlohmann::json;
using testsupport::FakeAPI;
using namespace std::chrono_literals;

constexpr const char* kAddr = "tivrak_property_hostname_bucket.b";

class HostnameBucketE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  HostnameBucketE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
    property_ = api_->AddProperty("bucket-site", "grp_100", "prd_Fresca", true);
  }
  size_t Count(const std::string& method, const std::string& part) const {
    size_t n = 0;
    for (const auto& r : fp_.Requests()) n += r.method == method && r.path.find(part) != std::string::npos;
    return n;
  }
  // The names on STAGING, as the platform lists them.
  std::vector<std::string> Staged() const {
    std::vector<std::string> out;
    for (const Json& h : api_->BucketHostnames(property_)) {
      if (!h.value("stagingEdgeHostnameId", "").empty()) out.push_back(h["cnameFrom"]);
    }
    return out;
  }
  std::string Config(const Json& hostnames, Json attrs = Json::object()) const {
    Json b = {{"property_id", property_.substr(4)}, {"network", "STAGING"}, {"hostnames", hostnames}};
    b.update(attrs);
    return Json{{"provider", {{"tivrak", Json::object()}}},
                {"resource", {{"tivrak_property_hostname_bucket", {{"b", b}}}}}}
        .dump();
  }
  // The body of the last bucket patch received.
  Json LastPatch() const {
    Json last;
    for (const auto& r : fp_.Requests()) {
      if (r.method == "PATCH") last = Json::parse(r.body);
    }
    return last;
  }
  std::unique_ptr<FakeAPI> api_;
  std::string property_;
};

std::string Name(int i) { return "h" + std::to_string(10000 + i) + ".example.com"; }

Json Many(int n, const std::string& type = "HARLO_MANAGED") {
  Json out = Json::object();
  for (int i = 0; i < n; ++i)
    out[Name(i)] = {{"cert_provisioning_type", type}, {"edge_hostname_id", std::to_string(i + 1)}};
  return out;
}

// An attribute of one entry of the stored hostnames map, "" when absent.
std::string Entry(tfdriver::Driver& d, const std::string& name, const char* attr) {
  auto map = d.StateAttr(kAddr, "hostnames");
  if (!map || !map->IsKnown() || map->IsNull()) return "";
  auto it = map->MapElements().find(name);
  return it == map->MapElements().end() ? "" : it->second.GetAttr(attr).AsString();
}

int64_t Int(tfdriver::Driver& d, const char* path) {
  auto v = d.StateAttr(kAddr, path);
  return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(-1) : -1;
}

TEST_P(HostnameBucketE2E, TwoThousandFiveHundredHostnamesCreatedChangedAndDestroyed) {
  auto d = NewDriver();
  const Json hostnames = Many(2500);
  const std::string cfg = Config(hostnames);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->BucketPatches(), 3) << "1,000, 1,000 and 500";
  EXPECT_EQ(api_->LargestPatch(), 1000u);
  EXPECT_EQ(Staged().size(), 2500u);
  EXPECT_EQ(d->StateString(kAddr, "id"), property_.substr(4) + ":STAGING");
  EXPECT_EQ(d->StateString(kAddr, "contract_id"), "ctr_1-ABC") << "from the first page of hostnames";
  EXPECT_EQ(d->StateString(kAddr, "group_id"), "grp_100");
  EXPECT_EQ(Entry(*d, Name(7), "cname_to"), "8.edge.tivrak.net");
  EXPECT_EQ(Int(*d, "hostname_count"), 2500);
  EXPECT_EQ(Int(*d, "pending_default_certs"), 0);
  EXPECT_EQ(d->StateString(kAddr, "activation_id"), "hac_3");
  ExpectEmptyPlan(*d, cfg);

  // An edge hostname written with its prefix is the same one; the note, the addresses or the
  // time-out alone are stored and send nothing.
  Json prefixed = hostnames;
  prefixed[Name(0)]["edge_hostname_id"] = "ehn_1";
  ExpectEmptyPlan(*d, Config(prefixed, {{"property_id", property_}}));
  const size_t requests = fp_.RequestCount();
  const std::string settings = Config(prefixed, {{"note", "other"},
                                                 {"notify_emails", {"dev@example.com"}},
                                                 {"timeout_for_activation", 30},
                                                 {"property_id", property_}});
  auto stored = d->Apply(settings);
  ASSERT_TRUE(stored.ok()) << stored.Report();
  EXPECT_EQ(api_->BucketPatches(), 3);
  for (size_t i = requests; i < fp_.Requests().size(); ++i) EXPECT_EQ(fp_.Requests()[i].method, "GET") << "only reads";
  EXPECT_EQ(d->StateString(kAddr, "note"), "other");
  ExpectEmptyPlan(*d, settings);

  // One changed, one added, one dropped: the changed one is removed in a patch before the rest.
  Json changed = hostnames;
  changed[Name(1)]["edge_hostname_id"] = "9999";
  changed.erase(Name(2));
  changed["new.example.com"] = {{"cert_provisioning_type", "DEFAULT"}, {"edge_hostname_id", "ehn_77"}};
  const std::string cfg2 = Config(changed, {{"note", "second"}});
  auto planned = d->Plan(cfg2);
  ASSERT_TRUE(planned.ok()) << planned.Report();
  auto after = planned.FindChange(kAddr)->after;
  EXPECT_EQ(after.GetAttr("hostname_count").AsNumber().ToInt64().value_or(-1), 2500);
  EXPECT_EQ(after.GetAttr("hostnames").MapElements().at(Name(0)).GetAttr("cname_to").AsString(),
            "1.edge.tivrak.net")
      << "an unchanged entry keeps its target";
  EXPECT_FALSE(after.GetAttr("hostnames").MapElements().at(Name(1)).GetAttr("cname_to").IsKnown());
  auto updated = d->Apply(cfg2);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(api_->BucketPatches(), 5);
  ASSERT_EQ(updated.Warnings().size(), 1u) << updated.Report();
  EXPECT_EQ(updated.Warnings()[0].summary, "there is 1 default certificate that is not active");
  std::vector<Json> patches;
  for (const auto& r : fp_.Requests()) {
    if (r.method == "PATCH") patches.push_back(Json::parse(r.body));
  }
  ASSERT_EQ(patches.size(), 5u);
  EXPECT_EQ(patches[3]["remove"], Json::array({Name(1)}));
  EXPECT_FALSE(patches[3].contains("add"));
  EXPECT_EQ(patches[4]["add"].size(), 2u);
  EXPECT_EQ(patches[4]["remove"], Json::array({Name(2)}));
  EXPECT_EQ(patches[4]["note"], "second") << "the settings go with every patch";
  EXPECT_EQ(Entry(*d, Name(1), "cname_to"), "9999.edge.tivrak.net");
  EXPECT_EQ(Int(*d, "pending_default_certs"), 1);
  EXPECT_EQ(Staged().size(), 2500u);
  ExpectEmptyPlan(*d, cfg2);

  auto destroyed = d->Destroy(cfg2);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->BucketPatches(), 8) << "three more patches remove everything";
  EXPECT_TRUE(Staged().empty());
  EXPECT_FALSE(d->StateValue(kAddr));
  ExpectSigned();
}

// A new note, addresses and time-out applied alone (stored, nothing sent), then a plan where an
// edge hostname is known only at apply: the plan at apply agrees with the first, whether a patch
// then goes out (it carries the stored note and addresses) or not.
TEST_P(HostnameBucketE2E, ANoteChangedAloneAgreesWithHostnamesKnownOnlyAtApply) {
  const Json noted = {{"note", "second"}, {"notify_emails", {"dev@example.com"}}, {"timeout_for_activation", 30}};
  for (const char* edge : {"1", "77"}) {
    SCOPED_TRACE(edge);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(Config(Many(1), {{"note", "first"}})).ok());
    const int patches = api_->BucketPatches();
    const std::string stored = Config(Many(1), noted);
    auto quiet = d->Apply(stored);
    ASSERT_TRUE(quiet.ok()) << quiet.Report();
    ASSERT_EQ(api_->BucketPatches(), patches);
    EXPECT_EQ(d->StateString(kAddr, "note"), "second");
    ASSERT_TRUE(d->Refresh(stored).ok());
    EXPECT_EQ(d->StateString(kAddr, "note"), "second") << "the refresh keeps the stored note";
    EXPECT_EQ(d->StateString(kAddr, "notify_emails[0]"), "dev@example.com");

    Json hostnames = Many(1);
    hostnames[Name(0)]["edge_hostname_id"] = edge;
    const std::string known = Config(hostnames, noted);
    hostnames[Name(0)]["edge_hostname_id"] = Json::parse(tfdriver::Unknown(Json(edge).dump()));
    auto changed = d->Apply(Config(hostnames, noted));
    ASSERT_TRUE(changed.ok()) << changed.Report();
    if (std::string(edge) != "1") {
      ASSERT_GT(api_->BucketPatches(), patches);
      EXPECT_EQ(LastPatch()["note"], "second");
      EXPECT_EQ(LastPatch()["notifyEmails"], Json::array({"dev@example.com"}));
    } else {
      EXPECT_EQ(api_->BucketPatches(), patches);
    }
    EXPECT_EQ(d->StateString(kAddr, "note"), "second");
    EXPECT_EQ(Int(*d, "timeout_for_activation"), 30);
    ExpectEmptyPlan(*d, known);
    ASSERT_TRUE(d->Destroy(known).ok());
    EXPECT_EQ(LastPatch()["note"], "second") << "the removal sends the stored note";
  }
}

// The property replaced in the apply that gives the bucket its new ID: the bucket is replaced with
// it, its hostnames removed from the old property and added to the new one, where an update in
// place was refused at plan ("Update not Supported") and left it in state on the removed property.
TEST_P(HostnameBucketE2E, ABucketWhosePropertyIsReplacedIsReplacedWithIt) {
  const Json bootstrap = {{"name", "bucket-site-2"}, {"contract_id", "1-ABC"}, {"group_id", "100"},
                          {"product_id", "Fresca"}, {"use_hostname_bucket", true}};
  const std::string cfg =
      Json{{"provider", {{"tivrak", Json::object()}}},
           {"resource",
            {{"tivrak_property_bootstrap", {{"p", bootstrap}}},
             {"tivrak_property_hostname_bucket",
              {{"b", {{"property_id", "${tivrak_property_bootstrap.p.id}"}, {"network", "STAGING"},
                      {"hostnames", Many(2)}}}}}}}}
          .dump();
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string old_id = d->StateString("tivrak_property_bootstrap.p", "id");
  ASSERT_EQ(api_->BucketHostnames(old_id).size(), 2u);

  auto planned = d->Plan(cfg, {.replace = {"tivrak_property_bootstrap.p"}});
  ASSERT_TRUE(planned.ok()) << planned.Report();
  ExpectAction(planned, kAddr, tfdriver::Action::kDeleteThenCreate);
  auto replaced = d->Apply(cfg, {.replace = {"tivrak_property_bootstrap.p"}});
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  const std::string new_id = d->StateString("tivrak_property_bootstrap.p", "id");
  EXPECT_NE(new_id, old_id);
  EXPECT_FALSE(api_->HasProperty(old_id));
  EXPECT_EQ(d->StateString(kAddr, "property_id"), new_id) << "not on the removed property";
  EXPECT_EQ(api_->BucketHostnames(new_id).size(), 2u);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(HostnameBucketE2E, ImportRefusedChangesAndHostnamesChangedOutsideTerraform) {
  auto d = NewDriver();
  const Json two = Many(2);
  const std::string cfg = Config(two);
  ASSERT_TRUE(d->Apply(cfg).ok());

  d->state() = {};
  auto imported = d->Import(cfg, kAddr, property_.substr(4) + ":STAGING");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(d->StateString(kAddr, "contract_id"), "ctr_1-ABC");
  EXPECT_EQ(d->StateString(kAddr, "group_id"), "grp_100");
  EXPECT_EQ(Entry(*d, Name(1), "edge_hostname_id"), "ehn_2");
  ExpectEmptyPlan(*d, cfg);
  for (const auto& [id, detail] : std::vector<std::pair<std::string, std::string>>{
           {property_ + ":STAGING:ctr_1-ABC",
            "importID must be of format 'property_id:network[:contract_id:group_id]'"},
           {property_ + ":staging", "network must have correct value of 'STAGING' or 'PRODUCTION'"}}) {
    auto fresh = NewDriver();
    auto refused = fresh->Import(cfg, kAddr, id);
    EXPECT_TRUE(refused.HasError(detail)) << id << "\n" << refused.Report();
  }

  auto other_property = d->Plan(Config(two, {{"property_id", "123"}}));
  EXPECT_TRUE(other_property.HasError("Update not Supported")) << other_property.Report();
  auto other_network = d->Plan(Config(two, {{"network", "PRODUCTION"}}));
  EXPECT_TRUE(other_network.HasError("Update not Supported")) << other_network.Report();
  auto contract_alone = d->Plan(Config(two, {{"contract_id", "ctr_1-ABC"}}));
  EXPECT_TRUE(contract_alone.HasError("Attribute group_id must be specified when contract_id is specified"))
      << contract_alone.Report();
  auto bad_edge = d->Plan(
      Config({{"x.example.com", {{"cert_provisioning_type", "DEFAULT"}, {"edge_hostname_id", "x1"}}}}));
  EXPECT_TRUE(bad_edge.HasError("must start with 'ehn_' prefix followed by digits, or be digits only"))
      << bad_edge.Report();

  // A hostname the platform lists that the state did not know joins it; one it lost leaves it.
  Json outside = api_->BucketHostnames(property_);
  outside[0]["cnameFrom"] = "outside.example.com";
  api_->SetBucketHostnames(property_, outside);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  auto map = d->StateAttr(kAddr, "hostnames");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->MapElements().count("outside.example.com"), 1u);
  EXPECT_EQ(map->MapElements().count(Name(0)), 0u);

  // Nothing left on the network: the bucket leaves the state and the next plan makes it again.
  api_->SetBucketHostnames(property_, Json::array());
  auto gone = d->Refresh(cfg);
  ASSERT_TRUE(gone.ok()) << gone.Report();
  EXPECT_FALSE(d->StateValue(kAddr));
  ASSERT_EQ(gone.Warnings().size(), 1u) << gone.Report();
  EXPECT_EQ(gone.Warnings()[0].summary, "Property Hostname Bucket not found");
  ExpectSigned();
}

// hostname_count is the plan's: a configured count other than the number of hostnames is
// refused before anything is asked, one that matches is kept as written, and while the hostnames
// are not known yet neither is their count.
TEST_P(HostnameBucketE2E, AConfiguredHostnameCountIsTheHostnamesCount) {
  auto d = NewDriver();
  const auto expect_refused = [&](int hostnames, int count) {
    const size_t asked = fp_.RequestCount();
    auto r = d->Plan(Config(Many(hostnames), {{"hostname_count", count}}));
    EXPECT_FALSE(r.HasError("Provider produced invalid plan")) << r.Report();
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_EQ(r.Errors()[0].summary, "Invalid hostname_count");
    EXPECT_EQ(r.Errors()[0].detail, fmt::format("hostname_count is {}, but hostnames has {} entries. Leave "
                                                "hostname_count unset: the plan counts the hostnames.",
                                                count, hostnames));
    EXPECT_EQ(fp_.RequestCount(), asked) << "nothing is asked";
  };
  expect_refused(3, 5);
  // A create counts its hostnames in the plan, as an update does.
  auto create = d->Plan(Config(Many(3)));
  ASSERT_TRUE(create.ok()) << create.Report();
  const auto counted = create.FindChange(kAddr)->after.GetAttr("hostname_count");
  ASSERT_TRUE(counted.IsKnown()) << "known after apply at create";
  EXPECT_EQ(counted.AsNumber().ToInt64(), 3);
  ASSERT_TRUE(d->Apply(Config(Many(3))).ok());
  EXPECT_EQ(Int(*d, "hostname_count"), 3);
  // Configured 5 while the hostnames stay, and once they change.
  expect_refused(3, 5);
  expect_refused(4, 5);

  const std::string four = Config(Many(4), {{"hostname_count", 4}});
  auto planned = d->Plan(four);
  ASSERT_TRUE(planned.ok()) << planned.Report();
  EXPECT_EQ(planned.FindChange(kAddr)->after.GetAttr("hostname_count").AsNumber().ToInt64(), 4);
  ASSERT_TRUE(d->Apply(four).ok());
  EXPECT_EQ(Int(*d, "hostname_count"), 4);
  ExpectEmptyPlan(*d, four);

  Json six = Many(6);
  for (auto& [name, entry] : six.items()) entry["cname_to"] = nullptr;  // a value of the map's own type
  const std::string later = Config(Json{{"$unknown", six}});
  auto unknown = d->Plan(later);
  ASSERT_TRUE(unknown.ok()) << unknown.Report();
  EXPECT_FALSE(unknown.FindChange(kAddr)->after.GetAttr("hostname_count").IsKnown());
  auto applied = d->Apply(later);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Int(*d, "hostname_count"), 6);
  ExpectEmptyPlan(*d, Config(Many(6)));
}

// The removal sent, then its hostname activation answers 404: the destroy cannot tell the removal
// took effect, so it fails and the bucket stays in state.
TEST_P(HostnameBucketE2E, AnUnreadRemovalFailsTheDestroy) {
  auto d = NewDriver();
  const std::string cfg = Config(Many(3));
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->SetHostnameActivationReads(1);
  fp_.ExpectMatching("GET", "/tumvel/v1/properties/[^/]+/hostname-activations/[^/]+")
      .Reply(404, R"({"title":"Not Found","status":404,"detail":"no such hostname activation"})")
      .Times(1);
  auto destroyed = d->Destroy(cfg);
  EXPECT_TRUE(destroyed.HasError("Delete Property Hostname Bucket Resource error")) << destroyed.Report();
  EXPECT_TRUE(destroyed.HasError("no such hostname activation")) << destroyed.Report();
  EXPECT_EQ(api_->BucketPatches(), 2) << "the removal was sent";
  EXPECT_EQ(Staged().size(), 3u) << "and is still pending";
  EXPECT_TRUE(d->StateValue(kAddr)) << "a destroy that failed keeps the bucket";
  ExpectSigned();
}

// A stop that finds the activation wait pausing, or with its status read in flight.
TEST_P(HostnameBucketE2E, AStopEndsTheActivationWaitAtOnce) {
  api_->SetHostnameActivationReads(1000);
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "pausing");
    // A property of its own: the first one's activation stays pending.
    if (reading) property_ = api_->AddProperty("bucket-site-2", "grp_100", "prd_Fresca", true);
    const std::string cfg = Config(Many(3));
    auto clock = std::make_shared<tivrak::testing::WaitClock>();
    if (reading) {
      clock->Pass();
      fp_.ExpectMatching("GET", "/tumvel/v1/properties/[^/]+/hostname-activations/[^/]+")
          .Reply(tivrak::testing::fakeplatform::Silence())
          .Times(1);
    }
    UseClock(clock);
    auto d = NewDriver();
    const int patches = api_->BucketPatches();
    size_t at_stop = 0;
    auto r = tivrak::testing::producte2e::WhenThere(
        [&] { return d->Apply(cfg); },
        [&] {
          const bool there = reading ? fp_.AwaitStalled() : clock->AwaitHeld();
          at_stop = fp_.RequestCount();
          return there;
        },
        [&] { d->Interrupt(); });
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_EQ(r.Errors()[0].summary, "Create Property Hostname Bucket error");
    EXPECT_THAT(r.Errors()[0].detail,
                ::testing::HasSubstr("operation canceled while waiting for hostname activation"));
    EXPECT_EQ(api_->BucketPatches() - patches, 1);
    EXPECT_EQ(fp_.RequestCount(), at_stop) << "nothing is sent after the stop";
    // The patch went out: the bucket is kept (tainted), never lost.
    EXPECT_TRUE(d->StateValue(kAddr));
  }
  ExpectSigned();
}

std::string DataConfig(const std::string& type, Json attrs) {
  return Json{{"provider", {{"tivrak", Json::object()}}}, {"data", {{type, {{"d", std::move(attrs)}}}}}}
      .dump();
}

TEST_P(HostnameBucketE2E, DataSourcesOfHostnameActivationsTheirHistoryAndTheAccountsHostnames) {
  auto d = NewDriver();
  Json hostnames = Many(2);
  hostnames["www.example.com"] = {{"cert_provisioning_type", "DEFAULT"}, {"edge_hostname_id", "50"}};
  ASSERT_TRUE(d->Apply(Config(hostnames)).ok());
  // The production bucket of the same property, from another state.
  auto production = NewDriver();
  ASSERT_TRUE(production->Apply(Config(hostnames, {{"network", "PRODUCTION"}})).ok());
  auto read = [&](const std::string& type, Json attrs) {
    auto fresh = NewDriver();
    auto r = fresh->Apply(DataConfig(type, attrs));
    EXPECT_TRUE(r.ok()) << type << "\n" << r.Report();
    auto v = fresh->StateValue("data." + type + ".d");
    return v ? *v : tfplugin::value::Value();
  };

  auto all = read("tivrak_property_hostname_activations", {{"property_id", property_}});
  ASSERT_EQ(all.GetAttr("hostname_activations").Length(), 2u);
  EXPECT_EQ(all.GetAttr("account_id").AsString(), "act_1");
  EXPECT_EQ(all.GetAttr("contract_id").AsString(), "ctr_1-ABC");
  EXPECT_EQ(all.GetAttr("property_name").AsString(), "bucket-site");
  auto staged =
      read("tivrak_property_hostname_activations", {{"property_id", property_}, {"network", "staging"}});
  ASSERT_EQ(staged.GetAttr("hostname_activations").Length(), 1u) << "the network in any case";
  const auto first = staged.GetAttr("hostname_activations").Index(0);
  EXPECT_EQ(first.GetAttr("network").AsString(), "STAGING");
  EXPECT_EQ(first.GetAttr("status").AsString(), "ACTIVE");
  EXPECT_EQ(first.GetAttr("notify_emails").Index(0).AsString(), "no-reply@tivrak.com");
  EXPECT_FALSE(first.GetAttr("submit_date").AsString().empty());
  const std::string activation = first.GetAttr("hostname_activation_id").AsString();

  auto bare = read("tivrak_property_hostname_activation",
                   {{"property_id", property_}, {"hostname_activation_id", activation}});
  EXPECT_EQ(bare.GetAttr("status").AsString(), "ACTIVE");
  EXPECT_EQ(bare.GetAttr("group_id").AsString(), "grp_100");
  EXPECT_EQ(bare.GetAttr("hostnames").Length(), 0u) << "hostnames only when asked for";
  auto with =
      read("tivrak_property_hostname_activation",
           {{"property_id", property_}, {"hostname_activation_id", activation}, {"include_hostnames", true}});
  ASSERT_EQ(with.GetAttr("hostnames").Length(), 3u);
  EXPECT_EQ(with.GetAttr("hostnames").Index(0).GetAttr("action").AsString(), "ADD");
  EXPECT_EQ(with.GetAttr("hostnames").Index(0).GetAttr("edge_hostname_id").AsString(), "ehn_1");

  auto history = read("tivrak_property_hostname_audit_history", {{"hostname", "www.example.com"}});
  ASSERT_EQ(history.GetAttr("history").Length(), 2u);
  EXPECT_EQ(history.GetAttr("history").Index(1).GetAttr("network").AsString(), "PRODUCTION");
  EXPECT_EQ(history.GetAttr("history").Index(0).GetAttr("cert_provisioning_type").AsString(), "DEFAULT");

  auto account = read("tivrak_property_account_hostnames", {{"sort", "hostname:d"}, {"hostname", "www.*"}});
  ASSERT_EQ(account.GetAttr("hostnames").Length(), 1u);
  const auto www = account.GetAttr("hostnames").Index(0);
  EXPECT_EQ(www.GetAttr("cname_from").AsString(), "www.example.com");
  EXPECT_EQ(www.GetAttr("staging_cert_type").AsString(), "DEFAULT");
  EXPECT_EQ(account.GetAttr("current_sort").AsString(), "hostname:d");
  EXPECT_EQ(account.GetAttr("available_sort").Length(), 2u);
  EXPECT_TRUE(account.GetAttr("network").IsNull()) << "an unset filter stays null";
  auto everything = read("tivrak_property_account_hostnames", Json::object());
  EXPECT_EQ(everything.GetAttr("hostnames").Length(), 3u);
  size_t unfiltered = 0;
  for (const auto& r : fp_.Requests()) {
    unfiltered += r.method == "GET" && r.path == "/tumvel/v1/hostnames" && r.raw_query.empty();
  }
  EXPECT_EQ(unfiltered, 1u) << "no query without filters";

  // Only on staging: the production values are null.
  ASSERT_TRUE(production->Destroy(Config(hostnames, {{"network", "PRODUCTION"}})).ok());
  auto staging_only = read("tivrak_property_account_hostnames", {{"network", "STAGING"}});
  ASSERT_EQ(staging_only.GetAttr("hostnames").Length(), 3u);
  EXPECT_TRUE(staging_only.GetAttr("hostnames").Index(0).GetAttr("production_cname_to").IsNull());
  EXPECT_EQ(staging_only.GetAttr("hostnames").Index(0).GetAttr("staging_cname_to").AsString(),
            "1.edge.tivrak.net");

  for (const auto& [type, attrs, error] : std::vector<std::tuple<std::string, Json, std::string>>{
           {"tivrak_property_account_hostnames", {{"sort", "name"}}, "sort"},
           {"tivrak_property_hostname_audit_history", {{"hostname", std::string(254, 'a')}}, "hostname"},
           {"tivrak_property_hostname_activations",
            {{"property_id", property_}, {"network", "test"}},
            "network"},
           {"tivrak_property_hostname_activation",
            {{"property_id", property_}, {"hostname_activation_id", "hac_0"}},
            "fetching hostname activation failed"},
           {"tivrak_property_hostname_audit_history",
            {{"hostname", "unknown.example.com"}},
            "Read Hostname Audit History failed"}}) {
    auto fresh = NewDriver();
    auto r = fresh->Apply(DataConfig(type, attrs));
    EXPECT_TRUE(r.HasError(error)) << type << " " << attrs.dump() << "\n" << r.Report();
  }
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(HostnameBucketE2E);

// Both networks' buckets of five properties, ten writers in one apply. Polls come quickly and each
// activation stays pending for a few of them, so the two networks of one property have
// activations pending at the same time.
class HostnameBucketsE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  HostnameBucketsE2E() : ProductE2E({NewSubproviderWithConfig(QuickPolls())}) {}
  static SubproviderConfig QuickPolls() {
    SubproviderConfig c = DefaultSubproviderConfig();
    c.hostnameBucket.getHostnameBucketActivationInterval = 5ms;
    return c;
  }
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
    api_->SetHostnameActivationReads(kPendingReads);
    for (int k = 0; k < 5; ++k) {
      properties_.push_back(api_->AddProperty("bucket-" + std::to_string(k), "grp_100", "prd_Fresca", true));
    }
  }
  // Property k's names on a network: one both networks share (its own edge hostname on each),
  // one of the network alone and, on STAGING, one more from round 1 on; round 1 drops the
  // network's own name of round 0.
  static Json Wanted(int k, const std::string& network, int round) {
    const bool staging = network == "STAGING";
    const std::string n = std::to_string(k);
    Json out = Json::object();
    // Property 1's shared name waits for its default certificate on STAGING: both networks list
    // it as pending, and the PRODUCTION activation must not settle it.
    out["both" + n + ".example.com"] = {{"cert_provisioning_type", staging && k == 1 ? "DEFAULT" : "HARLO_MANAGED"},
                                        {"edge_hostname_id", std::to_string((staging ? 100 : 200) + k)}};
    const std::string own = (staging ? "stg" : "prd") + n + (round == 0 ? "a" : "b") + ".example.com";
    out[own] = {{"cert_provisioning_type", staging && k == 0 ? "DEFAULT" : "HARLO_MANAGED"},
                {"edge_hostname_id", std::to_string((staging ? 300 : 400) + k)}};
    if (staging && round == 1) {
      out["extra" + n + ".example.com"] = {{"cert_provisioning_type", "HARLO_MANAGED"}, {"edge_hostname_id", "500"}};
    }
    return out;
  }
  std::string Buckets(int round) const {
    Json resources = Json::object();
    for (int k = 0; k < 5; ++k) {
      for (const std::string network : {"STAGING", "PRODUCTION"}) {
        resources["p" + std::to_string(k) + "_" + network] = {
            {"property_id", properties_[k]}, {"network", network}, {"hostnames", Wanted(k, network, round)}};
      }
    }
    return Json{{"provider", {{"tivrak", Json::object()}}},
                {"resource", {{"tivrak_property_hostname_bucket", resources}}}}
        .dump();
  }
  // What the platform lists of property k on a network: name -> edge hostname ID.
  std::map<std::string, std::string> Listed(int k, const std::string& network) const {
    const std::string key = network == "STAGING" ? "stagingEdgeHostnameId" : "productionEdgeHostnameId";
    std::map<std::string, std::string> out;
    for (const Json& h : api_->BucketHostnames(properties_[k])) {
      if (!h.value(key, "").empty()) out[h["cnameFrom"]] = h[key];
    }
    return out;
  }
  // Every property's buckets as the platform lists them match what round `round` wants.
  void ExpectListed(int round) const {
    for (int k = 0; k < 5; ++k) {
      for (const std::string network : {"STAGING", "PRODUCTION"}) {
        std::map<std::string, std::string> want;
        const Json wanted = Wanted(k, network, round);
        for (const auto& [name, h] : wanted.items()) want[name] = "ehn_" + h["edge_hostname_id"].get<std::string>();
        EXPECT_EQ(Listed(k, network), want) << properties_[k] << " on " << network << ", round " << round;
      }
    }
  }
  // Whether property k's second patch of the first apply went out while its first one's activation
  // was pending: fewer polls of that activation than it answers PENDING lie between the two.
  bool NetworksOverlapped(int k) const {
    int patches = 0, polls = 0;
    for (const auto& r : fp_.Requests()) {
      if (r.path.find("/properties/" + properties_[k] + "/") == std::string::npos) continue;
      if (r.method == "PATCH" && ++patches == 2) return polls <= kPendingReads;
      polls += patches == 1 && r.method == "GET" && r.path.find("/hostname-activations/hac_") != std::string::npos;
    }
    return false;
  }
  static constexpr int kPendingReads = 10;
  std::unique_ptr<FakeAPI> api_;
  std::vector<std::string> properties_;
};

TEST_P(HostnameBucketsE2E, TenWritersOfFivePropertiesInOneApply) {
  auto d = NewDriver();
  const std::string created_cfg = Buckets(0);
  auto created = d->Apply(created_cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->BucketPatches(), 10) << "one patch for each writer";
  ExpectListed(0);
  std::set<std::string> activations;
  for (int k = 0; k < 5; ++k) {
    for (const std::string network : {"STAGING", "PRODUCTION"}) {
      const std::string addr = "tivrak_property_hostname_bucket.p" + std::to_string(k) + "_" + network;
      activations.insert(d->StateString(addr, "activation_id"));
      EXPECT_EQ(d->StateString(addr, "id"), properties_[k] + ":" + network);
      auto count = d->StateAttr(addr, "hostname_count");
      ASSERT_TRUE(count.has_value()) << addr;
      EXPECT_EQ(count->AsNumber().ToInt64().value_or(-1), 2) << addr << ": the other network's names are not its own";
      auto pending = d->StateAttr(addr, "pending_default_certs");
      ASSERT_TRUE(pending.has_value()) << addr;
      // Property 1's PRODUCTION writer reads before or after the STAGING activation ends; the
      // refresh below settles it.
      if (k == 1 && network == "PRODUCTION") continue;
      EXPECT_EQ(pending->AsNumber().ToInt64().value_or(-1), (k == 0 && network == "STAGING") || k == 1 ? 1 : 0) << addr;
    }
  }
  EXPECT_EQ(activations.size(), 10u) << "each writer waited for its own activation";
  int overlapped = 0;
  for (int k = 0; k < 5; ++k) overlapped += NetworksOverlapped(k);
  EXPECT_GT(overlapped, 0) << "the writers ran at once";
  ExpectEmptyPlan(*d, created_cfg);
  // Once both activations have ended, the shared name's STAGING certificate is still pending: the
  // PRODUCTION activation left it as it was.
  auto refreshed = d->Refresh(created_cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  for (const std::string network : {"STAGING", "PRODUCTION"}) {
    auto pending = d->StateAttr("tivrak_property_hostname_bucket.p1_" + network, "pending_default_certs");
    ASSERT_TRUE(pending.has_value()) << network;
    EXPECT_EQ(pending->AsNumber().ToInt64().value_or(-1), 1) << network;
  }

  // Every writer removes a name and adds one at once; the shared names stay on both networks.
  const std::string changed_cfg = Buckets(1);
  auto changed = d->Apply(changed_cfg);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  EXPECT_EQ(api_->BucketPatches(), 20);
  ExpectListed(1);
  ExpectEmptyPlan(*d, changed_cfg);

  auto destroyed = d->Destroy(changed_cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->BucketPatches(), 30);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(api_->BucketHostnames(properties_[k]).empty()) << properties_[k];
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(HostnameBucketsE2E);

}  // namespace
}  // namespace tivrak::provider::products::property
