// The key-value types under the test driver, against the fake platform's model of the store.
// In process the waits are a millisecond long; the binary flows run with the plug-in's own
// settings. Each apply is followed by a plan that must be empty.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/testsupport/fake_morviks.h"
#include "provider/products/morviks/testsupport/fast.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::morviks {
namespace {

using nlohmann::json;
using testsupport::FakeMorviks;
namespace producte2e = tivrak::testing::producte2e;
using producte2e::Config;

constexpr const char* kNamespace = "tivrak_pellor.ns";
constexpr const char* kItems = "tivrak_pellor_group_items.g";

using testsupport::Fast;

class PellorE2E : public producte2e::ProductE2E {
 protected:
  PellorE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (!IsSkipped()) api_ = std::make_unique<FakeMorviks>(fp_);
  }
  bool InProcess() const { return GetParam() == producte2e::Mode::kInProcess; }

  std::unique_ptr<FakeMorviks> api_;
};
class NamespaceE2E : public PellorE2E {};
class GroupItemsE2E : public PellorE2E {};

std::string NamespaceConfig(json body) { return Config().Resource("tivrak_pellor", "ns", std::move(body)).str(); }
json Namespace(const std::string& name, int64_t retention, int64_t group) {
  return {{"namespace_name", name}, {"network", "staging"}, {"retention_in_seconds", retention}, {"group_id", group}};
}

std::string ItemsConfig(json items, json extra = json::object()) {
  json body{{"namespace_name", "ns1"}, {"network", "staging"}, {"group_name", "g1"}, {"items", std::move(items)}};
  body.update(extra);
  return Config().Resource("tivrak_pellor_group_items", "g", body).str();
}

// One value of a map attribute, "" when absent.
std::string MapValue(const tfdriver::Driver& d, const std::string& addr, const std::string& attr,
                     const std::string& key) {
  auto m = d.StateAttr(addr, attr);
  if (!m || m->IsNull()) return "";
  auto v = m->MapElement(key);
  return v ? v->AsString() : "";
}

bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
  for (const auto& w : r.Warnings()) {
    if (w.summary == summary) return true;
  }
  return false;
}

json LastBody(const tivrak::testing::fakeplatform::FakePlatform& fp, const std::string& method,
              const std::string& path_end) {
  auto sent = fp.Requests();
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    if (it->method == method && it->path.ends_with(path_end)) return json::parse(it->body);
  }
  return nullptr;
}

// ---- namespaces ----

TIVRAK_PRODUCT_E2E_BINARY_FLOW(NamespaceE2E, NamespaceCreateUpdateImportVanishAndDestroy) {
  auto d = NewDriver();
  // A group id of 0 is a value: it is sent, and so is a retention of 0.
  std::string cfg = NamespaceConfig(Namespace("ns1", 0, 0));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_TRUE(Warned(created, R"(Attribute "group_id" is required in order to support the next Pellor API release. Currently the value is not used.)"))
      << created.Report();
  EXPECT_EQ(LastBody(fp_, "POST", "/namespaces"), json({{"namespace", "ns1"}, {"retentionInSeconds", 0}, {"groupId", 0}}));
  EXPECT_EQ(d->StateString(kNamespace, "id"), "ns1:staging");
  EXPECT_EQ(d->StateString(kNamespace, "geo_location"), "US") << "the location the platform chose";
  ExpectEmptyPlan(*d, cfg);

  // The retention changes in place and sends the stored group id; a new group id changes nothing.
  cfg = NamespaceConfig(Namespace("ns1", 86400, 7));
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ASSERT_NE(updated.FindChange(kNamespace), nullptr);
  EXPECT_EQ(updated.FindChange(kNamespace)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(LastBody(fp_, "PUT", "/namespaces/ns1"),
            json({{"namespace", "ns1"}, {"retentionInSeconds", 86400}, {"groupId", 0}}));
  EXPECT_EQ(api_->GetNamespace("staging", "ns1")->group_id, 0);
  ExpectEmptyPlan(*d, cfg);

  // Imported by "namespace:network" into a fresh state.
  auto other = NewDriver();
  auto imported = other->Import(cfg, kNamespace, "ns1:staging");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(other->StateString(kNamespace, "network"), "staging");
  ExpectEmptyPlan(*other, cfg);

  // The deletion is scheduled, moved forward and waited for.
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->GetNamespace("staging", "ns1").has_value());
  EXPECT_FALSE(LastBody(fp_, "PUT", "/status/scheduled-delete").is_null()) << "the schedule was moved";

  // Gone behind the other state's back: removed with a warning, so its next plan creates it again.
  auto refreshed = other->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Pellor not found")) << refreshed.Report();
  EXPECT_FALSE(other->StateValue(kNamespace).has_value());
  auto again = other->Plan(cfg);
  ASSERT_NE(again.FindChange(kNamespace), nullptr) << again.Report();
  EXPECT_EQ(again.FindChange(kNamespace)->action, tfdriver::Action::kCreate);
  ExpectSigned();
}

// A group id known only at apply, alone or with a retention that is sent: it is fixed at creation
// as a known one is, so the namespace is neither replaced nor given the new id, where the unknown
// planned a replacement that deleted the namespace and made it anew.
TEST_P(NamespaceE2E, AGroupIDKnownOnlyAtApplyChangesNothing) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(NamespaceConfig(Namespace("ns1", 0, 1))).ok());
  const auto created = [&] {
    size_t n = 0;
    for (const auto& r : fp_.Requests()) n += r.method == "POST" && r.path.ends_with("/namespaces");
    return n;
  };
  struct Case {
    std::string name;
    int64_t retention;
  };
  for (const Case& c : {Case{"alone", 0}, Case{"with a new retention", 86400}}) {
    SCOPED_TRACE(c.name);
    json later = Namespace("ns1", c.retention, 7);
    later["group_id"] = json::parse(tfdriver::Unknown("7"));
    auto planned = d->Plan(NamespaceConfig(later));
    ASSERT_TRUE(planned.ok()) << planned.Report();
    const tfdriver::Change* change = planned.FindChange(kNamespace);
    if (change != nullptr) {
      EXPECT_NE(change->action, tfdriver::Action::kDeleteThenCreate) << planned.Report();
    }
    auto applied = d->Apply(NamespaceConfig(later));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(created(), 1u) << "the namespace made once";
    EXPECT_EQ(api_->GetNamespace("staging", "ns1")->group_id, 1);
    EXPECT_EQ(api_->GetNamespace("staging", "ns1")->retention, c.retention);
    ExpectEmptyPlan(*d, NamespaceConfig(Namespace("ns1", c.retention, 7)));
  }
  EXPECT_EQ(LastBody(fp_, "PUT", "/namespaces/ns1"),
            json({{"namespace", "ns1"}, {"retentionInSeconds", 86400}, {"groupId", 1}}))
      << "the stored group id";
}

TEST_P(NamespaceE2E, CreateInitialisesTheStoreAndDeleteWaitsForTheSchedule) {
  api_->set_account_status("UNINITIALIZED");
  api_->set_pending_reads(2);
  auto d = NewDriver();
  const std::string cfg = NamespaceConfig(Namespace("ns1", 315360000, 3));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->AccountStatus(), "INITIALIZED");
  ExpectEmptyPlan(*d, cfg);

  // The platform knows the scheduled deletion only after two tries, and shows the namespace
  // for three more reads.
  api_->set_reschedule_refusals(2);
  api_->set_reads_until_gone(3);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->GetNamespace("staging", "ns1").has_value());
  size_t reschedules = 0;
  for (const auto& r : fp_.Requests()) reschedules += r.method == "PUT" && r.path.ends_with("/scheduled-delete");
  EXPECT_EQ(reschedules, 3u);
  ExpectSigned();
}

// Namespaces created in one apply on a store not yet initialised: one initialisation, which the
// platform takes once only, and every namespace made after it.
TEST_P(NamespaceE2E, NamespacesCreatedTogetherInitialiseTheStoreOnce) {
  api_->set_account_status("UNINITIALIZED");
  api_->set_pending_reads(1);
  auto d = NewDriver();
  Config c;
  for (const char* name : {"ns1", "ns2", "ns3", "ns4"}) c.Resource("tivrak_pellor", name, Namespace(name, 0, 1));
  const std::string cfg = c.str();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  size_t initialisations = 0;
  for (const auto& r : fp_.Requests()) initialisations += r.method == "PUT" && r.path.ends_with("/initialize");
  EXPECT_EQ(initialisations, 1u);
  for (const char* name : {"ns1", "ns2", "ns3", "ns4"}) EXPECT_TRUE(api_->GetNamespace("staging", name).has_value());
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(NamespaceE2E, RefusedAndReplacingChanges) {
  auto d = NewDriver();
  // Invalid values are refused before anything is sent.
  json bad = Namespace("ns1", 1, -1);
  bad["network"] = "Staging";
  auto refused = d->Plan(NamespaceConfig(bad));
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(refused.HasError(R"(expected network to be one of ["staging" "production"], got Staging)"))
      << refused.Report();
  EXPECT_TRUE(refused.HasError("expected retention_in_seconds to be one of [0], got 1")) << refused.Report();
  EXPECT_TRUE(refused.HasError("expected retention_in_seconds to be at least (86400), got 1")) << refused.Report();
  EXPECT_TRUE(refused.HasError("expected group_id to be at least (0), got -1")) << refused.Report();
  EXPECT_EQ(fp_.RequestCount(), 0u);

  ASSERT_TRUE(d->Apply(NamespaceConfig(Namespace("ns1", 0, 1))).ok());
  // Another name is another namespace.
  auto renamed = d->Plan(NamespaceConfig(Namespace("ns2", 0, 1)));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  ASSERT_NE(renamed.FindChange(kNamespace), nullptr);
  EXPECT_EQ(renamed.FindChange(kNamespace)->action, tfdriver::Action::kDeleteThenCreate);

  // A delete that cannot finish keeps the namespace in state.
  api_->set_deletion_stuck(true);
  api_->PutItem("staging", "ns1", "g", "k", "v");
  auto stuck = d->Destroy(NamespaceConfig(Namespace("ns1", 0, 1)));
  EXPECT_FALSE(stuck.ok());
  EXPECT_TRUE(stuck.HasError("namespace 'ns1' in network 'staging' has groups, please remove all items from this "
                             "namespace before trying to delete the resource"))
      << stuck.Report();
  EXPECT_TRUE(d->StateValue(kNamespace).has_value());
}

// ---- group items ----

TIVRAK_PRODUCT_E2E_BINARY_FLOW(GroupItemsE2E, GroupItemsCreateChangeImportVanishAndDestroy) {
  api_->AddNamespace("staging", "ns1", {});
  if (InProcess()) api_->set_item_lag(1);  // through the binary every read-back costs 5 s
  auto d = NewDriver();
  std::string cfg = ItemsConfig({{"a", "1"}, {"b", R"({"x":1})"}});
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->Items("staging", "ns1", "g1"), (std::map<std::string, std::string>{{"a", "1"}, {"b", R"({"x":1})"}}));
  EXPECT_EQ(d->StateString(kItems, "id"), "ns1:staging:g1");
  ExpectEmptyPlan(*d, cfg);

  // A changed value and b renamed to c.
  cfg = ItemsConfig({{"a", "one"}, {"c", "plain text"}});
  auto changed = d->Apply(cfg);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  EXPECT_EQ(api_->Items("staging", "ns1", "g1"),
            (std::map<std::string, std::string>{{"a", "one"}, {"c", "plain text"}}));
  ExpectEmptyPlan(*d, cfg);

  // Imported by "namespace:network:group" with every item of the group.
  auto other = NewDriver();
  auto imported = other->Import(cfg, kItems, "ns1:staging:g1");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(MapValue(*other, kItems, "items", "c"), "plain text");
  ExpectEmptyPlan(*other, cfg);

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(api_->Items("staging", "ns1", "g1").empty());

  // The group gone behind the other state's back: removed with a warning, written again next.
  auto refreshed = other->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Pellor Group Items not found")) << refreshed.Report();
  auto again = other->Plan(cfg);
  ASSERT_NE(again.FindChange(kItems), nullptr) << again.Report();
  EXPECT_EQ(again.FindChange(kItems)->action, tfdriver::Action::kCreate);
  ExpectSigned();
}

TEST_P(GroupItemsE2E, KeysWrittenByOthersAreRemoved) {
  api_->AddNamespace("staging", "ns1", {});
  api_->set_item_lag(2);
  auto d = NewDriver();
  const std::string cfg = ItemsConfig({{"a", "1"}, {"c", "3"}, {"d", "plain text"}});
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  // A key written by someone else shows in the plan, which removes it.
  api_->PutItem("staging", "ns1", "g1", "other", "x");
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kItems), nullptr) << plan.Report();
  EXPECT_EQ(plan.FindChange(kItems)->action, tfdriver::Action::kUpdate);
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(api_->Items("staging", "ns1", "g1").count("other"), 0u);
  ExpectEmptyPlan(*d, cfg);

  const std::vector<std::string> types = api_->WriteTypes();
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.front(), "application/json") << "a JSON value goes out as JSON";
  EXPECT_EQ(types.back(), "text/plain") << "plain words are plain text";
}

// A key the listing names before its read shows it (the store is eventually consistent) leaves the
// group in state: that read leaves the key out, and the next one that reads it plans what it
// needs: an outside key removed, a configured key written again.
TEST_P(GroupItemsE2E, AKeyListedBeforeItReadsKeepsTheGroup) {
  api_->AddNamespace("staging", "ns1", {});
  auto d = NewDriver();
  const std::string cfg = ItemsConfig({{"a", "1"}, {"b", "2"}});
  ASSERT_TRUE(d->Apply(cfg).ok());

  api_->PutItem("staging", "ns1", "g1", "other", "x", /*unread_for=*/1);
  auto lagging = d->Plan(cfg);
  ASSERT_TRUE(lagging.ok()) << lagging.Report();
  EXPECT_FALSE(Warned(lagging, "Pellor Group Items not found")) << lagging.Report();
  EXPECT_TRUE(lagging.Empty()) << "the key that does not read yet is not in state: " << lagging.Report();
  auto shown = d->Plan(cfg);
  ExpectAction(shown, kItems, tfdriver::Action::kUpdate, "the outside key, read now, is removed");
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(api_->Items("staging", "ns1", "g1"), (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  ExpectEmptyPlan(*d, cfg);

  // Written again by another tool: until it reads, the plan writes it as configured.
  api_->PutItem("staging", "ns1", "g1", "b", "2", /*unread_for=*/1);
  auto rewritten = d->Plan(cfg);
  ASSERT_TRUE(rewritten.ok()) << rewritten.Report();
  ExpectAction(rewritten, kItems, tfdriver::Action::kUpdate, "the configured key that does not read is written");
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(MapValue(*d, kItems, "items", "b"), "2");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// An item gone between the listing and its delete is skipped and the others are still deleted; a
// namespace removed outside Terraform is where its destroy wants it.
TEST_P(GroupItemsE2E, ADeleteThatFindsAnItemOrTheNamespaceGoneSucceeds) {
  api_->AddNamespace("staging", "ns1", {});
  auto d = NewDriver();
  const std::string cfg = ItemsConfig({{"a", "1"}, {"b", "2"}});
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->set_items_vanish_before_delete(1);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(kItems).has_value());
  EXPECT_TRUE(api_->Items("staging", "ns1", "g1").empty()) << "the other item is still deleted";

  const std::string ns = NamespaceConfig(Namespace("ns2", 0, 0));
  ASSERT_TRUE(d->Apply(ns).ok());
  api_->RemoveNamespace("staging", "ns2");
  auto removed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(removed.ok()) << removed.Report();
  EXPECT_FALSE(d->StateValue(kNamespace).has_value());
  ExpectSigned();
}

// The namespace removed outside Terraform takes its groups with it: the items leave the state,
// and a destroy that meets the namespace's answer succeeds.
TEST_P(GroupItemsE2E, ItemsOfANamespaceGoneLeaveTheState) {
  api_->AddNamespace("staging", "ns1", {});
  auto d = NewDriver();
  ExpectGoneHandled(*d, {.cfg =
                             [] {
                               return ItemsConfig({{"a", "1"}});
                             },
                         .address = kItems,
                         .warning = "Pellor Group Items not found",
                         .named = [](tfdriver::Driver&) { return std::string("ns1:staging:g1"); },
                         .vanish = [&] { api_->RemoveNamespace("staging", "ns1"); },
                         .restore = [&] { api_->AddNamespace("staging", "ns1", {}); }});
  ExpectSigned();
}

TEST_P(GroupItemsE2E, GroupItemsRefusedValuesAndTimeoutsOnly) {
  api_->AddNamespace("staging", "ns1", {});
  auto d = NewDriver();
  auto empty = d->Plan(ItemsConfig(json::object()));
  EXPECT_TRUE(empty.HasError("map must contain at least 1 element(s), but has 0")) << empty.Report();
  auto bad_timeout = d->Plan(ItemsConfig({{"a", "1"}}, {{"timeouts", json::array({{{"default", "soon"}}})}}));
  EXPECT_TRUE(bad_timeout.HasError("provided incorrect duration")) << bad_timeout.Report();

  // An empty value cannot be written: refused before anything is sent.
  auto blank = d->Apply(ItemsConfig({{"a", ""}}));
  EXPECT_TRUE(blank.HasError("provided value cannot be blank")) << blank.Report();
  EXPECT_TRUE(api_->WriteTypes().empty()) << blank.Report();

  const std::string cfg = ItemsConfig({{"a", "1"}});
  ASSERT_TRUE(d->Apply(cfg).ok());
  const size_t before = fp_.RequestCount();
  const std::string longer = ItemsConfig({{"a", "1"}}, {{"timeouts", json::array({{{"default", "2h"}}})}});
  auto timeouts_only = d->Apply(longer);
  ASSERT_TRUE(timeouts_only.ok()) << timeouts_only.Report();
  size_t writes = 0;
  for (size_t i = before; i < fp_.Requests().size(); ++i) writes += fp_.Requests()[i].method != "GET";
  EXPECT_EQ(writes, 0u) << "a change of the timeouts alone writes nothing";
  ExpectEmptyPlan(*d, longer);
}

// Ten groups side by side: every operation holds its own state.
TEST_P(GroupItemsE2E, TenGroupsInParallel) {
  api_->AddNamespace("staging", "ns1", {});
  auto d = NewDriver();
  Config c;
  for (int i = 0; i < 10; ++i) {
    c.Resource("tivrak_pellor_group_items", "g" + std::to_string(i),
               {{"namespace_name", "ns1"},
                {"network", "staging"},
                {"group_name", "group" + std::to_string(i)},
                {"items", {{"k", "v" + std::to_string(i)}}}});
  }
  auto created = d->Apply(c.str());
  ASSERT_TRUE(created.ok()) << created.Report();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(api_->Items("staging", "ns1", "group" + std::to_string(i)).at("k"), "v" + std::to_string(i));
  }
  ExpectEmptyPlan(*d, c.str());
  ASSERT_TRUE(d->Destroy(c.str()).ok());
}

// ---- data sources ----

TEST_P(GroupItemsE2E, DataSourcesReadGroupsAndTheirItems) {
  api_->AddNamespace("production", "ns1", {});
  api_->PutItem("production", "ns1", "g1", "a", "1");
  api_->PutItem("production", "ns1", "g1", "b", R"({"j":true})");
  api_->PutItem("production", "ns1", "g2", "c", "3");
  auto d = NewDriver();
  const std::string cfg =
      Config()
          .Data("tivrak_pellor_groups", "all", {{"namespace_name", "ns1"}, {"network", "production"}})
          .Data("tivrak_pellor_group_items", "one",
                {{"namespace_name", "ns1"}, {"network", "production"}, {"group_name", "g1"}})
          .str();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  auto groups = d->StateAttr("data.tivrak_pellor_groups.all", "groups");
  ASSERT_TRUE(groups.has_value());
  ASSERT_EQ(groups->Elements().size(), 2u);
  EXPECT_EQ(groups->Elements()[0].AsString(), "g1");
  EXPECT_EQ(d->StateString("data.tivrak_pellor_groups.all", "id"), "ns1:production");
  EXPECT_EQ(MapValue(*d, "data.tivrak_pellor_group_items.one", "items", "b"), R"({"j":true})");
  EXPECT_EQ(d->StateString("data.tivrak_pellor_group_items.one", "id"), "ns1:production:g1");

  // An item that cannot be read fails the whole read: no partial map is stored.
  api_->set_broken_item("b");
  auto broken = d->Refresh(cfg);
  EXPECT_TRUE(broken.HasError("could not get an item with key 'b': get item: API error")) << broken.Report();

  auto capital = d->Plan(
      Config().Data("tivrak_pellor_groups", "x", {{"namespace_name", "ns1"}, {"network", "Production"}}).str());
  EXPECT_TRUE(capital.HasError(R"(expected network to be one of ["staging" "production"], got Production)"))
      << capital.Report();
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(NamespaceE2E);
TIVRAK_PRODUCT_E2E_MODES(GroupItemsE2E);

}  // namespace
}  // namespace tivrak::provider::products::morviks
