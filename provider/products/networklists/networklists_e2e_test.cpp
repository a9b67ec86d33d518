// The network-list types under the test driver, against the fake platform's model of the API.
// Every flow runs on an in-process provider (with short activation waits), the binary flow also
// through the plug-in binary; each apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>

#include "provider/products/networklists/networklists.h"
#include "provider/products/networklists/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::networklists {
namespace {

using nlohmann::json;
using testsupport::FakeAPI;
namespace producte2e = tivrak::testing::producte2e;

// Drives plan, apply, refresh, import and destroy through the provider and compares the state the
// driver holds, the model the fake API holds and the requests that were sent. SetUp gives each
// test its own FakeAPI; tests alter that model directly to play changes made outside Terraform,
// and use fp_.Expect to script single answers. The helpers build configurations with fixed labels,
// "l" for a list and "a" for an activation, which these two addresses rely on. Many tests run as
// one long sequence in which a step starts from the state and model the step before left behind.
constexpr const char* kList = "tivrak_networklist_network_list.l";
constexpr const char* kActivation = "tivrak_networklist_activations.a";

// Lowers the default waits of a minute between polls and 10 seconds before a retry to
// milliseconds, so polling and retrying can run inside a test. min_poll_interval has to go down
// with poll_interval, since it is the floor for the pause. Retry pauses double from 5 to 10 to 20
// ms and then stay at 20.
ActivationSettings Fast() {
  using std::chrono::milliseconds;
  return {.poll_interval = milliseconds(5), .min_poll_interval = milliseconds(5), .first_retry = milliseconds(5),
          .max_retry = milliseconds(20)};
}

// The short settings reach the in-process provider only. The plug-in binary keeps its long waits,
// so a test that depends on polling or retries asks InProcess() first and adapts or skips.
class NetworkListsE2E : public producte2e::ProductE2E {
 protected:
  NetworkListsE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip raised in the base SetUp returns from that function only, so control still arrives
    // here; the model is built just for tests that go on to run.
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }
  bool InProcess() const { return GetParam() == producte2e::Mode::kInProcess; }

  std::unique_ptr<FakeAPI> api_;
};

using producte2e::Config;

json ListBody(const std::string& name, const std::string& type, const std::string& mode,
              std::vector<std::string> elements, const std::string& description = "a list") {
  // nlohmann::json builds an object from these braces because each inner pair starts with a
  // string; the key is the first part and the value the second.
  return {{"name", name}, {"type", type}, {"description", description}, {"mode", mode}, {"list", elements}};
}

std::string ListConfig(json body) { return Config().Resource("tivrak_networklist_network_list", "l", body).str(); }

// A missing attribute and a null one both give the empty set, just like an empty list, so a test
// that must tell them apart asks StateAttr itself. Order is dropped, which suits comparing
// elements but can't show a wrong order.
std::set<std::string> StateSet(tfdriver::Driver& d, const std::string& addr, const std::string& attr) {
  std::set<std::string> out;
  auto v = d.StateAttr(addr, attr);
  if (!v || v->IsNull()) return out;
  for (const auto& e : v->Elements()) out.insert(e.AsString());
  return out;
}

// Gives the number as text, and "" when the attribute is missing, unknown or null, so that a
// comparison with "1" fails as an ordinary expectation.
std::string StateNumber(tfdriver::Driver& d, const std::string& addr, const std::string& attr) {
  auto v = d.StateAttr(addr, attr);
  return v && v->IsKnown() && !v->IsNull() ? v->DebugString() : "";
}

std::set<std::string> AsSet(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

// Searches from the newest request backwards, so of several matching requests the last one sent is
// returned. `path_part` may stand anywhere in the path, which lets a caller pass just a list ID.
// With no match the result is a null JSON value, and looking up a key in it gives null again, so
// the caller's comparison fails instead of throwing.
json LastBody(const tivrak::testing::fakeplatform::FakePlatform& fp, const std::string& method,
              const std::string& path_part) {
  auto sent = fp.Requests();
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    if (it->method == method && it->path.find(path_part) != std::string::npos) return json::parse(it->body);
  }
  return nullptr;
}

// One list goes through all three modes in turn, then changes type and is destroyed. `cfg` holds
// the configuration applied last, and SetElements plays edits made elsewhere between the applies.
TEST_P(NetworkListsE2E, ElementsReplacedAppendedAndRemovedIgnoringCase) {
  auto d = NewDriver();
  std::string cfg = ListConfig(ListBody("countries", "GEO", "REPLACE", {"US", "CA"}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const std::string id = d->StateString(kList, "id");
  EXPECT_EQ(d->StateString(kList, "uniqueid"), id);
  EXPECT_EQ(d->StateString(kList, "network_list_id"), id);
  EXPECT_EQ(AsSet(api_->GetList(id).elements), (std::set<std::string>{"us", "ca"})) << "sent in lower case";
  EXPECT_EQ(StateSet(*d, kList, "list"), (std::set<std::string>{"US", "CA"})) << "shown as configured";
  EXPECT_EQ(StateNumber(*d, kList, "sync_point"), "1");

  // APPEND: the missing configured elements join the current ones.
  api_->SetElements(id, {"US", "CA"});
  cfg = ListConfig(ListBody("countries", "GEO", "APPEND", {"ca", "MX"}));
  auto appended = d->Apply(cfg);
  ASSERT_TRUE(appended.ok()) << appended.Report();
  // "ca" and "CA" count as the same element, so only MX is missing. The merge keeps the current
  // order, appends what is missing and lowers the case: US, CA plus MX gives us, ca, mx. The
  // comparison is on JSON arrays, so the order matters here.
  EXPECT_EQ(LastBody(fp_, "PUT", id)["list"], json({"us", "ca", "mx"}));
  // The create made sync point 1, the edit through SetElements the second and the update the
  // third.
  EXPECT_EQ(StateNumber(*d, kList, "sync_point"), "3");
  ExpectEmptyPlan(*d, cfg);

  // Elements others add do not show in APPEND mode.
  api_->SetElements(id, {"us", "ca", "mx", "fr"});
  ExpectEmptyPlan(*d, cfg);

  // REMOVE, letter case ignored: what is left keeps its case.
  api_->SetElements(id, {"US", "ca", "Fr", "mx"});
  cfg = ListConfig(ListBody("countries", "GEO", "REMOVE", {"us", "FR"}));
  auto removed = d->Apply(cfg);
  ASSERT_TRUE(removed.ok()) << removed.Report();
  EXPECT_EQ(api_->GetList(id).elements, (std::vector<std::string>{"ca", "mx"}));
  // In REMOVE mode the state shows configured elements, not what is left on the list. Neither us
  // nor FR is still there, so both are shown as configured, and the plan that follows finds no
  // difference.
  EXPECT_EQ(StateSet(*d, kList, "list"), (std::set<std::string>{"us", "FR"}));
  ExpectEmptyPlan(*d, cfg);

  // One removed element comes back on the platform: the plan removes it again.
  api_->SetElements(id, {"ca", "mx", "fr"});
  // Now the state shows only FR, the configured element that came back, while the configuration
  // names us and FR. That difference is what makes the plan an update; without it the returned
  // element would go unnoticed.
  auto plan = d->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  ASSERT_NE(plan.FindChange(kList), nullptr);
  EXPECT_EQ(plan.FindChange(kList)->action, tfdriver::Action::kUpdate);
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(api_->GetList(id).elements, (std::vector<std::string>{"ca", "mx"}));
  ExpectEmptyPlan(*d, cfg);

  // A new type, name and description in place, with exactly the configured elements.
  cfg = ListConfig(ListBody("blocked", "IP", "REPLACE", {"10.0.0.0/8", "2001:DB8::/32"}, "now addresses"));
  auto retyped = d->Apply(cfg);
  ASSERT_TRUE(retyped.ok()) << retyped.Report();
  ASSERT_NE(retyped.FindChange(kList), nullptr);
  // An update and not a replacement: a new list would have another ID, and whatever refers to the
  // old one would be left pointing at nothing. The unchanged ID is checked next.
  EXPECT_EQ(retyped.FindChange(kList)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(d->StateString(kList, "id"), id);
  const FakeAPI::List now = api_->GetList(id);
  EXPECT_EQ(now.type, "IP");
  EXPECT_EQ(now.name, "blocked");
  EXPECT_EQ(now.description, "now addresses");
  // The two views differ on purpose. The platform gets 2001:db8::/32 in lower case, while the
  // state keeps 2001:DB8::/32 as configured, since a state in lower case would show a difference
  // at each plan.
  EXPECT_EQ(AsSet(now.elements), (std::set<std::string>{"10.0.0.0/8", "2001:db8::/32"}));
  EXPECT_EQ(StateSet(*d, kList, "list"), (std::set<std::string>{"10.0.0.0/8", "2001:DB8::/32"}));
  ExpectEmptyPlan(*d, cfg);

  // A change of the elements alone leaves the sync point unknown until applied.
  const std::string more = ListConfig(ListBody("blocked", "IP", "REPLACE", {"10.0.0.0/8"}, "now addresses"));
  auto shrink = d->Plan(more);
  ASSERT_TRUE(shrink.ok()) << shrink.Report();
  ASSERT_NE(shrink.FindChange(kList), nullptr);
  // The number after the update comes from the platform. Planning the old one as known would
  // contradict the value found after the apply, and an activation that refers to it would not see
  // that it changes.
  EXPECT_FALSE(shrink.FindChange(kList)->after.GetAttr("sync_point").IsKnown());

  // The smaller configuration was only planned, so `cfg` still describes what is applied.
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasList(id));
  ExpectSigned();
}

// Covers three rules for the owner of a list: contract and group are given together, neither can
// be changed afterwards, and leaving both out later keeps what the platform has.
TEST_P(NetworkListsE2E, ContractAndGroupGoTogetherAndCannotMove) {
  auto d = NewDriver();
  json body = ListBody("owned", "IP", "REPLACE", {"1.2.3.4"});
  json half = body;
  half["contract_id"] = "C-1";
  // The configuration alone decides it: the plan refuses it already.
  auto refused = d->Plan(ListConfig(half));
  EXPECT_TRUE(refused.HasError("If either a contract_id or group_id is provided, both must be provided"))
      << refused.Report();
  half.erase("contract_id");
  half["group_id"] = 42;
  EXPECT_TRUE(d->Apply(ListConfig(half)).HasError("both must be provided"));
  // The count covers both refusals above, the plan with only a contract and the apply with only a
  // group. It has to be checked before the first apply that succeeds, which sends requests of its
  // own.
  EXPECT_EQ(fp_.RequestCount(), 0u) << "refused before any request";

  body["contract_id"] = "C-1";
  body["group_id"] = 42;
  std::string cfg = ListConfig(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->GetList(d->StateString(kList, "id")).contract_id, "C-1");
  ExpectEmptyPlan(*d, cfg);

  json moved = body;
  moved["contract_id"] = "C-2";
  auto contract = d->Plan(ListConfig(moved));
  // A different contract fails the plan with both values in the message, C-2 from the
  // configuration and C-1 from the list. A planned replacement would instead remove the list and
  // make another one.
  EXPECT_TRUE(contract.HasError("contract_id value C-2 specified in configuration differs from resource ID's value C-1"))
      << contract.Report();
  moved = body;
  moved["group_id"] = 43;
  auto group = d->Plan(ListConfig(moved));
  EXPECT_TRUE(group.HasError("group_id value 43 specified in configuration differs from resource ID's value 42"))
      << group.Report();
  // The refusals happened while planning, so state and platform still hold C-1 and 42 and the
  // first configuration fits them as before.
  ExpectEmptyPlan(*d, cfg);

  // Taken out of the configuration, they stay on the platform, and so in state: nothing is planned,
  // and a change of anything else leaves them as they are.
  json taken = body;
  taken.erase("contract_id");
  taken.erase("group_id");
  ExpectEmptyPlan(*d, ListConfig(taken));
  taken["description"] = "still owned";
  const std::string changed = ListConfig(taken);
  auto updated = d->Apply(changed);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, changed);
  // The update was sent from a configuration that names neither attribute. Checking state and
  // platform separately shows that the old values were neither dropped from the state nor cleared
  // by the request.
  EXPECT_EQ(d->StateString(kList, "contract_id"), "C-1");
  EXPECT_EQ(api_->GetList(d->StateString(kList, "id")).contract_id, "C-1");
  EXPECT_EQ(api_->GetList(d->StateString(kList, "id")).group_id, 42);
  ExpectSigned();
}

TEST_P(NetworkListsE2E, AFailedDeleteKeepsTheList) {
  auto d = NewDriver();
  const std::string cfg = ListConfig(ListBody("keep", "IP", "REPLACE", {"1.2.3.4"}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(kList, "id");
  // From here the fake refuses to delete a list until the flag is cleared, so the same destroy can
  // be tried twice: once refused, once accepted.
  api_->set_refuse_removal(true);
  auto refused = d->Destroy(cfg);
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(refused.HasError("the list is in use by a security configuration")) << refused.Report();
  // Had the failed destroy dropped the list from state, it would stay on the platform with nothing
  // managing it, and the second destroy would have nothing to do.
  EXPECT_EQ(d->StateString(kList, "id"), id) << "still in state";
  EXPECT_TRUE(api_->HasList(id));
  api_->set_refuse_removal(false);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasList(id));
  EXPECT_FALSE(d->StateValue(kList).has_value());
  ExpectSigned();
}

// A subscription whose list vanished, and a list removed elsewhere after the refresh read it: the
// platform answers 404, the object is where the destroy wants it, and the destroy succeeds. A
// refused unsubscribe keeps the subscription, which a later destroy removes.
TEST_P(NetworkListsE2E, ADestroyWhoseObjectIsGoneSucceeds) {
  const std::string id = api_->AddList({.name = "watched", .type = "IP", .elements = {"1.1.1.1"}});
  const std::string sub = "tivrak_networklist_subscription.s";
  const std::string sub_cfg = Config()
                                  .Resource("tivrak_networklist_subscription", "s",
                                            {{"recipients", {"a@example.com"}}, {"network_list", {id}}})
                                  .str();
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(sub_cfg).ok());
  // The scripted answer holds for one request. The next unsubscribe reaches the fake's own model
  // again, so the second destroy isn't stopped by this 403.
  fp_.Expect("POST", "/network-list/v2/notifications/unsubscribe")
      .Reply(403, R"({"title":"Forbidden","detail":"no access to notifications"})")
      .Times(1);
  auto refused = d->Destroy(sub_cfg);
  EXPECT_TRUE(refused.HasError("no access to notifications")) << refused.Report();
  // A 403 says nothing about whether the subscription still exists, so unlike a 404 it must not
  // count as already gone.
  EXPECT_TRUE(d->StateValue(sub).has_value());

  api_->RemoveList(id);
  auto unsubscribed = d->Destroy(sub_cfg);
  ASSERT_TRUE(unsubscribed.ok()) << unsubscribed.Report();
  EXPECT_FALSE(d->StateValue(sub).has_value());

  const std::string cfg = ListConfig(ListBody("gone", "IP", "REPLACE", {"1.2.3.4"}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string list = d->StateString(kList, "id");
  // The list stays in the fake's model, so the read before the destroy still finds it; only the
  // DELETE itself gets the 404. Removing it with RemoveList would let the refresh notice first and
  // the delete would not be tried.
  fp_.Expect("DELETE", "/network-list/v2/network-lists/" + list)
      .Reply(404, R"({"title":"Not Found","detail":"network list )" + list + R"( not found"})")
      .Times(1);
  auto removed = d->Destroy(cfg);
  ASSERT_TRUE(removed.ok()) << removed.Report();
  EXPECT_FALSE(d->StateValue(kList).has_value());
  ExpectSigned();
}

// One of a subscription's lists vanished: the platform refuses the whole unsubscribe with 404, so
// the destroy unsubscribes the lists one by one, and the list still there loses its recipients.
TEST_P(NetworkListsE2E, ADestroyWithOneOfItsListsGoneUnsubscribesTheOthers) {
  const std::string kept = api_->AddList({.name = "kept", .type = "IP", .elements = {"1.1.1.1"}});
  const std::string gone = api_->AddList({.name = "gone", .type = "IP", .elements = {"2.2.2.2"}});
  const std::string sub = "tivrak_networklist_subscription.s";
  // The vanished list is named first. If unsubscribing one by one stopped at the first 404, the
  // list after it would keep its recipients and the check for no subscriptions would fail.
  const std::string cfg = Config()
                              .Resource("tivrak_networklist_subscription", "s",
                                        {{"recipients", {"a@example.com", "b@example.com"}},
                                         {"network_list", {gone, kept}}})
                              .str();
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Subscriptions are counted as pairs of recipient and list: two recipients on two lists make
  // four.
  ASSERT_EQ(api_->Subscriptions().size(), 4u);

  api_->RemoveList(gone);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(api_->Subscriptions().empty());
  EXPECT_FALSE(d->StateValue(sub).has_value());
  ExpectSigned();
}

// An update unsubscribes what it takes out: a recipient from every list, a list from every
// recipient that stays.
TEST_P(NetworkListsE2E, AnUpdateUnsubscribesWhatItTakesOut) {
  const std::string one = api_->AddList({.name = "one", .type = "IP", .elements = {}});
  const std::string two = api_->AddList({.name = "two", .type = "IP", .elements = {}});
  // Takes recipients and lists separately, so each step below can drop from one side, or change
  // both at once.
  const auto cfg = [](std::vector<std::string> recipients, std::vector<std::string> lists) {
    return Config().Resource("tivrak_networklist_subscription", "s", {{"recipients", recipients}, {"network_list", lists}}).str();
  };
  using Pairs = std::set<std::pair<std::string, std::string>>;
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg({"a@example.com", "b@example.com"}, {one, two})).ok());
  ASSERT_EQ(api_->Subscriptions().size(), 4u);

  const std::string fewer = cfg({"a@example.com"}, {one, two});
  auto dropped = d->Apply(fewer);
  ASSERT_TRUE(dropped.ok()) << dropped.Report();
  // Dropping b takes out (b, one) and (b, two), which leaves two of the four pairs. Without the
  // unsubscribe both would stay on the platform, though the configuration no longer names b.
  EXPECT_EQ(api_->Subscriptions(), (Pairs{{"a@example.com", one}, {"a@example.com", two}}));
  ExpectEmptyPlan(*d, fewer);

  const std::string moved = cfg({"a@example.com", "c@example.com"}, {two});
  auto changed = d->Apply(moved);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  // Both sides change in one update: list one leaves and c joins. The pair (a, one) has to go and
  // (c, two) has to come, while (a, two) stays. An exact set also catches c being subscribed to
  // the list that was taken out.
  EXPECT_EQ(api_->Subscriptions(), (Pairs{{"a@example.com", two}, {"c@example.com", two}}));
  ExpectEmptyPlan(*d, moved);
}

TEST_P(NetworkListsE2E, ImportThenTheListVanishes) {
  const std::string id = api_->AddList({.name = "outside", .type = "GEO", .description = "made elsewhere",
                                        .elements = {"us", "Ca"}});
  // The configuration repeats name, type and description as the fake holds them, and the elements
  // in another letter case. The plan after the import is therefore empty only if all of them were
  // read back.
  const std::string cfg = ListConfig(ListBody("outside", "GEO", "REPLACE", {"US", "CA"}, "made elsewhere"));
  auto d = NewDriver();
  auto imported = d->Import(cfg, kList, id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  // The import has no configuration to take the mode from, so REPLACE is filled in. In that mode
  // the state shows every element of the list, here us and Ca written as US and CA.
  EXPECT_EQ(d->StateString(kList, "mode"), "REPLACE");
  EXPECT_EQ(StateSet(*d, kList, "list"), (std::set<std::string>{"US", "CA"})) << "upper case without a configuration";
  ExpectEmptyPlan(*d, cfg);

  api_->RemoveList(id);
  // A list that vanished is no error at refresh: it leaves the state with a warning, and the next
  // plan creates it again.
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  bool warned = false;
  for (const auto& w : refreshed.Warnings()) warned |= w.summary == "Network List not found";
  EXPECT_TRUE(warned) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kList).has_value());
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kList), nullptr);
  EXPECT_EQ(plan.FindChange(kList)->action, tfdriver::Action::kCreate);

  // An import has to fail where a refresh would only warn, since there is no object to take into
  // state. The new driver starts without any state.
  auto missing = NewDriver()->Import(cfg, kList, "404_NONE");
  EXPECT_TRUE(missing.HasError("Cannot import non-existent remote object")) << missing.Report();
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(NetworkListsE2E, DescriptionAndSubscription) {
  const std::string id = api_->AddList({.name = "old", .type = "IP", .elements = {"1.1.1.1"}});
  const std::string other = api_->AddList({.name = "other", .type = "IP", .elements = {}});
  // The description text follows from the name, so one argument changes both. The subscription
  // covers both lists, while the description resource manages only the first.
  auto config = [&](const std::string& name, std::vector<std::string> recipients) {
    return Config()
        .Resource("tivrak_networklist_description", "d",
                  {{"network_list_id", id}, {"name", name}, {"description", "about " + name}})
        .Resource("tivrak_networklist_subscription", "s",
                  {{"recipients", recipients}, {"network_list", {id, other}}})
        .str();
  };
  auto d = NewDriver();
  std::string cfg = config("new", {"a@example.com", "b@example.com"});
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->GetList(id).name, "new");
  EXPECT_EQ(api_->GetList(id).description, "about new");
  // Two recipients on two lists, so four pairs.
  EXPECT_EQ(api_->Subscriptions().size(), 4u);
  const std::string sub_id = d->StateString("tivrak_networklist_subscription.s", "id");
  // MatchesRegex compares the whole string, so the ID must be exactly two groups of 40 lower-case
  // hexadecimal digits around a colon. The value is kept to see later whether an update changes
  // it.
  EXPECT_THAT(sub_id, ::testing::MatchesRegex("[0-9a-f]{40}:[0-9a-f]{40}"));
  ExpectEmptyPlan(*d, cfg);

  // A subscription read that fails is an error, and the subscription stays.
  fp_.Expect("GET", "/network-list/v2/notifications/subscriptions")
      .Reply(403, R"({"title":"Forbidden","detail":"no access to notifications"})")
      .Times(1);
  // The 403 must not be taken for a missing subscription. That would drop it from state, and the
  // next apply would subscribe the same recipients again.
  auto unreadable = d->Refresh(cfg);
  EXPECT_TRUE(unreadable.HasError("no access to notifications")) << unreadable.Report();
  EXPECT_EQ(d->StateString("tivrak_networklist_subscription.s", "id"), sub_id);

  // Another order of recipients is another subscription.
  cfg = config("newer", {"b@example.com", "a@example.com"});
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(api_->GetList(id).name, "newer");
  // The same two recipients in another order give another ID, so the ID depends on the order as
  // configured, not on the set of addresses.
  EXPECT_NE(d->StateString("tivrak_networklist_subscription.s", "id"), sub_id);
  ExpectEmptyPlan(*d, cfg);

  // Destroy: the subscription goes, the list keeps its name.
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(api_->Subscriptions().empty());
  EXPECT_EQ(api_->GetList(id).name, "newer");

  // An imported description holds only the ID until applied.
  auto fresh = NewDriver();
  const std::string only = Config()
                               .Resource("tivrak_networklist_description", "d",
                                         {{"network_list_id", id}, {"name", "again"}, {"description", "x"}})
                               .str();
  auto imported = fresh->Import(only, "tivrak_networklist_description.d", id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  // Name and description are not in the imported state, so the plan has to show a change. Applying
  // it is what writes "again" over "newer" on the platform.
  auto plan = fresh->Plan(only);
  ASSERT_NE(plan.FindChange("tivrak_networklist_description.d"), nullptr) << plan.Report();
  ASSERT_TRUE(fresh->Apply(only).ok());
  EXPECT_EQ(api_->GetList(id).name, "again");
  ExpectEmptyPlan(*fresh, only);
  ExpectSigned();
}

// Builds a list and an activation that refers to it. The references make Terraform apply the list
// first and hand its new sync point to the activation, so a change of `elements` is enough to
// cause a new activation. Empty notes are left out of the configuration altogether, which lets the
// provider's own comment text apply.
std::string ActivationConfig(const std::vector<std::string>& elements, const std::string& network,
                             const std::string& notes = "",
                             const std::vector<std::string>& emails = {"ops@example.com"}) {
  json activation = {{"network_list_id", "${tivrak_networklist_network_list.l.uniqueid}"},
                     {"sync_point", "${tivrak_networklist_network_list.l.sync_point}"},
                     {"network", network},
                     {"notification_emails", emails}};
  if (!notes.empty()) activation["notes"] = notes;
  return Config()
      .Resource("tivrak_networklist_network_list", "l", ListBody("active", "IP", "REPLACE", elements))
      .Resource("tivrak_networklist_activations", "a", activation)
      .str();
}

// A new sync point is activated anew, and a new recipient is a new subscription: another list's
// description that refers to the activation's or the subscription's ID follows.
TEST_P(NetworkListsE2E, IDsAnUpdateGivesAnewReachReferringObjects) {
  struct Case {
    const char* name;
    const char* address;
  } cases[] = {{"the activation's ID", kActivation}, {"the subscription's ID", "tivrak_networklist_subscription.s"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewDriver();
    // `updated` changes two things together: the second element gives the list a new sync point
    // and so a new activation, and the second recipient gives a new subscription. One
    // configuration thus serves both cases. `words` becomes the description of list r, where the
    // reference to the ID is placed.
    const auto cfg = [](const std::string& words, bool updated) {
      const std::vector<std::string> elements =
          updated ? std::vector<std::string>{"1.2.3.4", "5.6.7.8"} : std::vector<std::string>{"1.2.3.4"};
      const std::vector<std::string> recipients =
          updated ? std::vector<std::string>{"a@example.com", "b@example.com"} : std::vector<std::string>{"a@example.com"};
      // The finished configuration is parsed back into JSON so that two more resources can be
      // added to the same document.
      json root = json::parse(ActivationConfig(elements, "STAGING"));
      root["resource"]["tivrak_networklist_subscription"]["s"] = {
          {"recipients", recipients}, {"network_list", {"${tivrak_networklist_network_list.l.uniqueid}"}}};
      root["resource"]["tivrak_networklist_network_list"]["r"] =
          ListBody("referring", "IP", "REPLACE", {"9.9.9.9"}, words);
      return root.dump();
    };
    ExpectReferenceFollowsUpdate(*d, cfg, c.address, "id", "tivrak_networklist_network_list.r", "description");
    // The destroy uses the updated form, which is the one applied last. Both cases share one fake,
    // so the objects of the first are removed before the second starts.
    auto destroyed = d->Destroy(cfg("", true));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  }
}

// A description moved to another list takes that list's ID: a list whose description names it
// follows in the same apply.
TEST_P(NetworkListsE2E, ADescriptionMovedToAnotherListGivesItsIDAnew) {
  const std::string first = api_->AddList({.name = "first", .type = "IP", .elements = {"1.1.1.1"}});
  const std::string second = api_->AddList({.name = "second", .type = "IP", .elements = {"2.2.2.2"}});
  auto d = NewDriver();
  // `updated` changes only which list the description points to; its name and text stay the same.
  // The new ID is therefore the one thing that can make list r change.
  const auto cfg = [&](const std::string& words, bool updated) {
    return Config()
        .Resource("tivrak_networklist_description", "d",
                  {{"network_list_id", updated ? second : first}, {"name", "named"}, {"description", "described"}})
        .Resource("tivrak_networklist_network_list", "r", ListBody("referring", "IP", "REPLACE", {"9.9.9.9"}, words))
        .str();
  };
  ExpectReferenceFollowsUpdate(*d, cfg, "tivrak_networklist_description.d", "id", "tivrak_networklist_network_list.r",
                               "description");
  // The move has to write the name onto the second list, not merely change the ID in state.
  EXPECT_EQ(api_->GetList(second).name, "named");
  auto destroyed = d->Destroy(cfg("", true));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
}

// Any update of the list, not only new elements, makes a new sync point: the activation that
// refers to it activates that one, and another list's description that names it follows.
TEST_P(NetworkListsE2E, SyncPointOfAnyUpdateReachesReferringObjects) {
  auto d = NewDriver();
  // Only the description of list l differs between the two forms and its element stays the same,
  // so a sync point tied to changes of elements alone would miss this update.
  const auto cfg = [](const std::string& words, bool updated) {
    json root = json::parse(ActivationConfig({"1.2.3.4"}, "STAGING"));
    root["resource"]["tivrak_networklist_network_list"]["l"]["description"] = updated ? "renamed" : "a list";
    root["resource"]["tivrak_networklist_network_list"]["r"] =
        ListBody("referring", "IP", "REPLACE", {"9.9.9.9"}, words);
    return root.dump();
  };
  ExpectReferenceFollowsUpdate(*d, cfg, kList, "sync_point", "tivrak_networklist_network_list.r", "description");
  // One activation for the first sync point and one for the second. A third would mean that an
  // apply activated something that had not changed.
  ASSERT_EQ(api_->Activations().size(), 2u);
  EXPECT_EQ(api_->Activations().back().sync_point, 2);
}

TEST_P(NetworkListsE2E, ActivationFollowsTheSyncPoint) {
  // In process the activation is pending for two reads, so it is polled; the binary waits a
  // minute between polls, so there it is active at once.
  api_->set_pending_reads(InProcess() ? 2 : 0);
  auto d = NewDriver();
  std::string cfg = ActivationConfig({"1.2.3.4"}, "STAGING");
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(kActivation, "status"), "ACTIVATED");
  ASSERT_EQ(api_->Activations().size(), 1u);
  FakeAPI::Activation first = api_->Activations()[0];
  EXPECT_EQ(first.network, "STAGING");
  // The configuration has no notes, so this is the text the provider sends in their place.
  EXPECT_EQ(first.comments, "Activation Comments");
  EXPECT_EQ(first.recipients, std::vector<std::string>{"ops@example.com"});
  // The fake numbers activations upwards from 1000, so the ID in state tells which one is held:
  // 1000 for the first, 1001 for the second and 1002 for the third.
  EXPECT_EQ(d->StateString(kActivation, "id"), "1000");
  ExpectEmptyPlan(*d, cfg);

  // New notes alone are kept for the next activation and send nothing.
  auto noted = d->Apply(ActivationConfig({"1.2.3.4"}, "STAGING", "other words"));
  ASSERT_TRUE(noted.ok()) << noted.Report();
  // The notes are in state, yet there is still one activation and its ID is unchanged, so the
  // update made no request to activate.
  EXPECT_EQ(api_->Activations().size(), 1u);
  EXPECT_EQ(d->StateString(kActivation, "notes"), "other words");
  EXPECT_EQ(d->StateString(kActivation, "id"), "1000");

  // New elements make a new sync point, which is activated again.
  cfg = ActivationConfig({"1.2.3.4", "5.6.7.8"}, "STAGING");
  auto changed = d->Apply(cfg);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  ASSERT_EQ(api_->Activations().size(), 2u);
  // The list's update raised its sync point from 1 to 2, and the reference carried that number
  // into the new activation.
  EXPECT_EQ(api_->Activations()[1].sync_point, 2);
  EXPECT_EQ(d->StateString(kActivation, "id"), "1001");
  ExpectEmptyPlan(*d, cfg);

  // Another network takes the new notes with it.
  cfg = ActivationConfig({"1.2.3.4", "5.6.7.8"}, "PRODUCTION", "to production");
  auto moved = d->Apply(cfg);
  ASSERT_TRUE(moved.ok()) << moved.Report();
  // The elements are as before, so the change of network is enough by itself to activate again,
  // and the notes go out with that request.
  ASSERT_EQ(api_->Activations().size(), 3u);
  EXPECT_EQ(api_->Activations()[2].network, "PRODUCTION");
  EXPECT_EQ(api_->Activations()[2].comments, "to production");
  ExpectEmptyPlan(*d, cfg);

  // A refused request fails the apply with the API's message; the activation stays as it was.
  api_->RefuseActivations(400, 1);
  // A 400 is not among the statuses that are retried, which are 409, 422 and 5xx, so one refusal
  // ends the apply. The list is updated before the activation is tried, so the platform already
  // has its new sync point.
  auto refused = d->Apply(ActivationConfig({"1.2.3.4"}, "PRODUCTION", "to production"));
  EXPECT_TRUE(refused.HasError("create activation failed: Title: Activation refused")) << refused.Report();
  EXPECT_EQ(d->StateString(kActivation, "id"), "1002");
  // The activation in state still has the old sync point while the list has moved on. That
  // difference brings the failed update back in the next plan.
  auto again = d->Plan(ActivationConfig({"1.2.3.4"}, "PRODUCTION", "to production"));
  ASSERT_NE(again.FindChange(kActivation), nullptr) << "the activation that failed is planned again";
  EXPECT_EQ(again.FindChange(kActivation)->action, tfdriver::Action::kUpdate);

  // Destroy forgets the activation with a warning and asks nothing of the platform about it.
  const size_t before = api_->Activations().size();
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  bool warned = false;
  for (const auto& w : destroyed.Warnings()) {
    warned |= w.summary == "removing activation resource (will be removed from local state only)";
  }
  EXPECT_TRUE(warned) << destroyed.Report();
  EXPECT_EQ(api_->Activations().size(), before);
  // Looks through the whole test's requests, not only those of the destroy, so a deactivation sent
  // at any earlier step would show as well.
  for (const auto& r : fp_.Requests()) EXPECT_EQ(r.path.find("deactivate"), std::string::npos);
  ExpectSigned();
}

// New comments and recipients alone are stored and send nothing; the activation a new sync point
// then makes sends them.
TEST_P(NetworkListsE2E, NotesAndRecipientsGoWithTheNextActivation) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(ActivationConfig({"1.2.3.4"}, "STAGING", "first words")).ok());
  const std::vector<std::string> recipients = {"dev@example.com", "sec@example.com"};
  // Marks where the requests of the next apply begin. From this index on only reads are allowed,
  // as any POST or PUT would mean that the new notes were sent.
  const size_t sent = fp_.Requests().size();
  const std::string noted = ActivationConfig({"1.2.3.4"}, "STAGING", "second words", recipients);
  auto kept = d->Apply(noted);
  ASSERT_TRUE(kept.ok()) << kept.Report();
  for (size_t i = sent; i < fp_.Requests().size(); ++i) EXPECT_EQ(fp_.Requests()[i].method, "GET") << "only reads";
  ASSERT_EQ(api_->Activations().size(), 1u);
  ExpectEmptyPlan(*d, noted);

  const std::string grown = ActivationConfig({"1.2.3.4", "5.6.7.8"}, "STAGING", "second words", recipients);
  auto changed = d->Apply(grown);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  ASSERT_EQ(api_->Activations().size(), 2u);
  // The second activation was caused by the new element alone, but it must carry the notes and
  // recipients stored by the earlier apply, not those of the first activation.
  EXPECT_EQ(api_->Activations()[1].comments, "second words");
  EXPECT_EQ(AsSet(api_->Activations()[1].recipients), AsSet(recipients));
  EXPECT_EQ(d->StateString(kActivation, "notes"), "second words");
  EXPECT_EQ(StateSet(*d, kActivation, "notification_emails"), AsSet(recipients));
  ExpectEmptyPlan(*d, grown);
}

// New comments and recipients applied alone (stored, nothing sent), then a plan where what makes
// an activation is known only at apply: the plan at apply agrees with the first, whether an
// activation then goes out (it sends what is configured) or not.
TEST_P(NetworkListsE2E, NotesChangedAloneAgreeWithAnActivationKnownOnlyAtApply) {
  const std::vector<std::string> recipients = {"dev@example.com", "sec@example.com"};
  // The configuration with the new words, its `key` known only at apply where one is named.
  const auto later = [&](const char* key, json value, bool grown = false) {
    // Returns one configuration in two forms. The first wraps the value of `key` so that it is
    // known only during the apply; the second has the plain value, for the plan and destroy that
    // follow. Without a key the two are the same.
    json root = json::parse(ActivationConfig(grown ? std::vector<std::string>{"1.2.3.4", "5.6.7.8"}
                                                   : std::vector<std::string>{"1.2.3.4"},
                                             "STAGING", "second words", recipients));
    json& a = root["resource"]["tivrak_networklist_activations"]["a"];
    if (key != nullptr) a[key] = json::parse(tfdriver::Unknown(value.dump()));
    json known = root;
    if (key != nullptr) known["resource"]["tivrak_networklist_activations"]["a"][key] = value;
    return std::pair{root.dump(), known.dump()};
  };
  // What differs between the cases is the source of the unknown and whether its value turns out
  // new. PRODUCTION in place of STAGING must activate; STAGING again, or sync point 1 again, must
  // not.
  struct Case {
    const char* name;
    std::pair<std::string, std::string> config;  // as planned, and as known after the apply
    const char* network;                         // of the activation the apply sends; none
  } cases[] = {
      {"a list change makes the sync point unknown", later(nullptr, nullptr, true), "STAGING"},
      {"a network known at apply", later("network", "PRODUCTION"), "PRODUCTION"},
      {"a network known at apply, the same", later("network", "STAGING"), nullptr},
      {"a sync point known at apply, the same", later("sync_point", 1), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(ActivationConfig({"1.2.3.4"}, "STAGING", "first words")).ok());
    // The fake is shared by all cases and keeps its activations, so the counts below are taken
    // relative to this one, which already includes the case's first activation.
    const size_t first = api_->Activations().size();
    auto quiet = d->Apply(ActivationConfig({"1.2.3.4"}, "STAGING", "second words", recipients));
    ASSERT_TRUE(quiet.ok()) << quiet.Report();
    // The new notes and recipients are now in state but were not sent. This gap is what the next
    // plan has to handle: it can't yet tell whether an activation will carry them.
    ASSERT_EQ(api_->Activations().size(), first);

    auto changed = d->Apply(c.config.first);
    ASSERT_TRUE(changed.ok()) << changed.Report();
    // With the value known, the apply either sends exactly one activation, holding the stored
    // notes and recipients, or none at all. In both cases the notes in state are the configured
    // ones.
    if (c.network != nullptr) {
      ASSERT_EQ(api_->Activations().size(), first + 1);
      EXPECT_EQ(api_->Activations().back().network, c.network);
      EXPECT_EQ(api_->Activations().back().comments, "second words");
      EXPECT_EQ(AsSet(api_->Activations().back().recipients), AsSet(recipients));
    } else {
      EXPECT_EQ(api_->Activations().size(), first);
    }
    EXPECT_EQ(d->StateString(kActivation, "notes"), "second words");
    // The form with plain values is used here, because the wrapped one would be unknown again and
    // the plan could not be empty.
    ExpectEmptyPlan(*d, c.config.second);
    ASSERT_TRUE(d->Destroy(c.config.second).ok());
  }
}

// A network other than the two is refused before anything is sent.
TEST_P(NetworkListsE2E, AnotherNetworkIsRefusedAtPlan) {
  auto d = NewDriver();
  auto refused = d->Plan(ActivationConfig({"1.2.3.4"}, "STAGE"));
  EXPECT_TRUE(refused.HasError(R"(expected network to be one of ["STAGING" "PRODUCTION"], got STAGE)"))
      << refused.Report();
  // The list in the same configuration is valid, yet it isn't created either: the refusal stops
  // the plan as a whole.
  EXPECT_EQ(fp_.RequestCount(), 0u);
}

// An empty recipient set, which the create sends as an empty list, goes out with every later
// activation as well.
TEST_P(NetworkListsE2E, AnEmptyRecipientSetIsSentWithEveryActivation) {
  auto d = NewDriver();
  // The empty vector becomes an empty array in the configuration, so the attribute is present but
  // without entries, which differs from leaving it out.
  const std::string cfg = ActivationConfig({"1.2.3.4"}, "STAGING", "", {});
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  const std::string grown = ActivationConfig({"1.2.3.4", "5.6.7.8"}, "STAGING", "", {});
  auto changed = d->Apply(grown);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  ASSERT_EQ(api_->Activations().size(), 2u);
  for (const FakeAPI::Activation& a : api_->Activations()) EXPECT_TRUE(a.recipients.empty());
  // Compares with an empty array and not with null. LastBody gives null for a field that is
  // absent, so this fails if the update leaves the recipients out.
  EXPECT_EQ(LastBody(fp_, "POST", "/activate")["notificationRecipients"], json::array());
  ExpectEmptyPlan(*d, grown);
}

// Deactivated outside Terraform: the activation's record keeps its own status, but the list's
// status on the network beside it is inactive. The refresh removes the activation with a warning
// and the next plan activates the list again.
TEST_P(NetworkListsE2E, DeactivatedOutsideIsNoActivation) {
  auto d = NewDriver();
  const std::string cfg = ActivationConfig({"1.2.3.4"}, "STAGING");
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Changes the fake's model only, so the state still holds the activation until the refresh looks
  // at it.
  api_->Deactivate(d->StateString(kList, "id"), "STAGING");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(refreshed.HasWarning("Network List Activation not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kActivation).has_value());
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  // If the newest entry were still a deactivation, the second apply would not have activated the
  // list again.
  EXPECT_FALSE(api_->Activations().back().deactivation);
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(NetworkListsE2E, BusyActivationsAreRetriedAndAReadFailureKeepsTheActivation) {
  if (!InProcess()) GTEST_SKIP() << "the binary pauses 10 s and more between attempts";
  auto d = NewDriver();
  const std::string cfg = ActivationConfig({"1.2.3.4"}, "STAGING");
  // 409 is a status that is retried. The first two attempts are refused, with pauses of 5 and 10
  // ms after them, and the third goes through, so the apply succeeds without an error.
  api_->RefuseActivations(409, 2);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->Activations().size(), 1u) << "two refusals, then one activation";
  ExpectEmptyPlan(*d, cfg);

  // The status read right after a request fails: the requested activation is kept and polled,
  // and no second one is requested.
  auto list_status = [&] {
    size_t n = 0;
    // The comparison counts as 0 or 1, so this adds up the requests whose path holds "/status".
    // Reads of an activation by its ID have no such part and are not counted.
    for (const auto& r : fp_.Requests()) n += r.path.find("/status") != std::string::npos;
    return n;
  };
  const size_t reads = list_status();
  // Fails just the one status read after the request; the activation itself has been made by then.
  // Treating this as a failed request would send a second activation for the same sync point.
  fp_.Expect("GET", "/network-list/v2/network-lists/" + d->StateString(kList, "id") + "/environments/STAGING/status")
      .Reply(503, R"({"title":"Service Unavailable"})")
      .Times(1);
  const std::string grown = ActivationConfig({"1.2.3.4", "9.9.9.9"}, "STAGING");
  auto kept = d->Apply(grown);
  ASSERT_TRUE(kept.ok()) << kept.Report();
  // One more status read than before: the failed one isn't repeated. Its result had the
  // activation's ID and an empty status, so the waiting went on by that ID.
  EXPECT_EQ(list_status(), reads + 1);
  EXPECT_EQ(api_->Activations().size(), 2u);
  EXPECT_EQ(d->StateString(kActivation, "id"), "1001");
  ExpectEmptyPlan(*d, grown);

  // A gone activation leaves the state at refresh.
  fp_.Expect("GET", "/network-list/v2/activations/1001").Reply(404, R"({"title":"Not Found"})").Times(1);
  auto refreshed = d->Refresh(grown);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kActivation).has_value());
  ExpectSigned();
}

TEST_P(NetworkListsE2E, DataSourceByIDAndByFilter) {
  // The name holds a comma and a bar, the characters the table template uses between rows and
  // between fields. The value still has to come out whole in a single cell.
  const std::string a = api_->AddList({.name = "west, east|edge", .type = "IP", .contract_id = "C-1", .group_id = 7,
                                       .elements = {"1.2.3.4"}});
  const std::string b = api_->AddList({.name = "countries", .type = "GEO", .elements = {"us", "ca"}});
  // Four reads of the same two lists: by ID with a name that doesn't match and must be ignored,
  // without filters, by type, and by a name that differs only in its first letter's case.
  // json::object() stands for an empty block, since empty braces would make a null.
  const std::string cfg = Config()
                              .Data("tivrak_networklist_network_lists", "one", {{"network_list_id", a}, {"name", "x"}})
                              .Data("tivrak_networklist_network_lists", "all", json::object())
                              .Data("tivrak_networklist_network_lists", "geo", {{"type", "GEO"}})
                              .Data("tivrak_networklist_network_lists", "none", {{"name", "Countries"}})
                              .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  const std::string one = "data.tivrak_networklist_network_lists.one";
  EXPECT_EQ(d->StateString(one, "id"), a);
  EXPECT_EQ(d->StateString(one, "contract_id"), "C-1");
  EXPECT_EQ(StateNumber(*d, one, "group_id"), "7");
  EXPECT_EQ(d->StateString(one, "list[0]"), a);
  EXPECT_EQ(json::parse(d->StateString(one, "json"))["name"], "west, east|edge");
  // Checks the two-space indentation as well as the field, since parsing the JSON would hide a
  // change of layout.
  EXPECT_THAT(d->StateString(one, "json"), ::testing::HasSubstr("\n  \"uniqueId\": "));
  // The whole table is compared, borders included. These are drawn for an ID of nine characters,
  // so a fake that hands out longer or shorter IDs would change the expected text.
  EXPECT_EQ(d->StateString(one, "output_text"),
            "\n"
            "+--------------------------------------------------------------------------+\n"
            "| networkListsDS                                                           |\n"
            "+-----------------+-----------+------+--------------+-----------+----------+\n"
            "| NAME            | ID        | TYPE | ELEMENTCOUNT | SYNCPOINT | READONLY |\n"
            "+-----------------+-----------+------+--------------+-----------+----------+\n"
            "| west, east|edge | " + a + " | IP   | 1            | 1         | false    |\n"
            "+-----------------+-----------+------+--------------+-----------+----------+\n");

  const std::string all = "data.tivrak_networklist_network_lists.all";
  EXPECT_EQ(d->StateAttr(all, "list")->Length(), 2u);
  EXPECT_EQ(d->StateString(all, "id"), a) << "the first list names the data source";
  // A search doesn't set the contract, even though the first list found has one.
  EXPECT_TRUE(d->StateAttr(all, "contract_id")->IsNull());
  EXPECT_EQ(json::parse(d->StateString(all, "json"))["networkLists"].size(), 2u);
  const std::string geo = "data.tivrak_networklist_network_lists.geo";
  EXPECT_EQ(d->StateString(geo, "list[0]"), b);
  EXPECT_EQ(d->StateAttr(geo, "list")->Length(), 1u);

  const std::string none = "data.tivrak_networklist_network_lists.none";
  EXPECT_EQ(d->StateString(none, "id"), "-") << "names compare exactly";
  // The list is present with no entries, not null, so a configuration can take its length or loop
  // over it when nothing matched.
  EXPECT_EQ(d->StateAttr(none, "list")->Length(), 0u);
  // Without rows each column shrinks to its header plus one space on each side: NAME and TYPE give
  // six dashes, ID gives four. One blank row still follows the header.
  EXPECT_THAT(d->StateString(none, "output_text"), ::testing::HasSubstr("+------+----+------+"));
  EXPECT_THAT(d->StateString(none, "output_text"), ::testing::HasSubstr("\n|      |    |      |"));
  // With no query string on any request, the narrowing by name and type happens on the provider's
  // side, after all lists were fetched.
  for (const auto& r : fp_.Requests()) EXPECT_EQ(r.raw_query, "") << "filters are never sent";
  ExpectEmptyPlan(*d, cfg);

  // The type is checked with its letter case, so "ip" fails the plan instead of quietly matching
  // no list.
  auto lower = d->Plan(Config().Data("tivrak_networklist_network_lists", "x", {{"type", "ip"}}).str());
  EXPECT_TRUE(lower.HasError("expected type to be one of")) << lower.Report();
  ExpectSigned();
}

// The ten lists don't refer to each other, so nothing forces an order on them. List i holds the
// one address 10.0.0.i, which makes a mix-up between operations visible in the elements.
TEST_P(NetworkListsE2E, TenListsInParallel) {
  Config c;
  for (int i = 0; i < 10; ++i) {
    c.Resource("tivrak_networklist_network_list", "l" + std::to_string(i),
               ListBody("list " + std::to_string(i), "IP", "REPLACE", {"10.0.0." + std::to_string(i)}));
  }
  auto d = NewDriver();
  auto applied = d->Apply(c.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  std::set<std::string> ids;
  for (int i = 0; i < 10; ++i) {
    const std::string addr = "tivrak_networklist_network_list.l" + std::to_string(i);
    ids.insert(d->StateString(addr, "id"));
    EXPECT_EQ(api_->GetList(d->StateString(addr, "id")).elements,
              std::vector<std::string>{"10.0.0." + std::to_string(i)});
  }
  // The set folds equal IDs together, so fewer than ten would mean that two resources ended up on
  // one list.
  EXPECT_EQ(ids.size(), 10u);
  ExpectEmptyPlan(*d, c.str());
  ASSERT_TRUE(d->Destroy(c.str()).ok());
  ExpectSigned();
}

// Under the Terraform CLI: two lists and a subscription that names the first by reference (the
// second one vanishes later).
std::string ListsHCL(const std::string& elements) {
  // `elements` is pasted between the brackets as it is, so the caller passes HCL text with its own
  // quotes and commas, such as "a", "b".
  return R"(
resource "tivrak_networklist_network_list" "l" {
  name        = "blocked"
  type        = "IP"
  description = "refused addresses"
  list        = [)" + elements + R"(]
  mode        = "REPLACE"
}

resource "tivrak_networklist_network_list" "m" {
  name        = "countries"
  type        = "GEO"
  description = "refused countries"
  list        = ["US", "CA"]
  mode        = "REPLACE"
}

resource "tivrak_networklist_subscription" "s" {
  network_list = [tivrak_networklist_network_list.l.uniqueid]
  recipients   = ["security@example.com", "noc@example.com"]
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(NetworkListsE2E, CreateUpdateImportVanishAndDestroy) {
  const std::string m = "tivrak_networklist_network_list.m", s = "tivrak_networklist_subscription.s";
  auto tf = NewPlayer();
  std::string hcl = ListsHCL(R"("192.0.2.0/24", "198.51.100.17")");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, s, tfdriver::Action::kCreate);
  const std::string l_id = tf->StateString(kList, "uniqueid"), m_id = tf->StateString(m, "uniqueid");
  ASSERT_TRUE(api_->HasList(l_id));
  ASSERT_TRUE(api_->HasList(m_id));
  EXPECT_EQ(AsSet(api_->GetList(l_id).elements), (std::set<std::string>{"192.0.2.0/24", "198.51.100.17"}));
  // Only list l is named by the subscription, so the two recipients give two pairs and list m has
  // none.
  EXPECT_EQ(api_->Subscriptions(), (std::set<std::pair<std::string, std::string>>{
                                       {"noc@example.com", l_id}, {"security@example.com", l_id}}));
  ExpectEmptyPlan(*tf, hcl);

  hcl = ListsHCL(R"("192.0.2.0/24", "198.51.100.17", "203.0.113.0/24")");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kList, tfdriver::Action::kUpdate);
  // The subscription refers to the list's ID and not to its sync point. If an update marked the ID
  // as unknown, this would turn into a needless change.
  ExpectAction(updated, s, tfdriver::Action::kNoOp, "the list keeps its ID");
  EXPECT_EQ(api_->GetList(l_id).elements.size(), 3u);
  EXPECT_EQ(LastBody(fp_, "PUT", l_id)["list"].size(), 3u);
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: no list is made.
  auto posts = [&] {
    size_t n = 0;
    // The path is compared as a whole, so only requests that create a list count; POSTs to longer
    // paths, such as those for subscriptions, are left out.
    for (const auto& r : fp_.Requests()) n += r.method == "POST" && r.path == "/network-list/v2/network-lists";
    return n;
  };
  const size_t made = posts();
  ExpectImportedAgain(*tf, hcl, kList, l_id);
  EXPECT_EQ(tf->StateString(kList, "uniqueid"), l_id);
  // The same count as before shows that the import took over the existing list and did not create
  // a second one with the same name.
  EXPECT_EQ(posts(), made);

  api_->RemoveList(m_id);
  // Only list m is removed, so its return to the plan must come with the warning that it was not
  // found, while l and the subscription are still there for the destroy below.
  ExpectPlannedAgain(*tf, hcl, m, "Network List not found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasList(l_id));
  EXPECT_TRUE(api_->Subscriptions().empty());
  // State and platform are checked separately, since a resource could leave the state while its
  // object stays behind.
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

// Supplies the modes that GetParam returns in the fixture. A parameterized test without such an
// instantiation has no values to run with.
TIVRAK_PRODUCT_E2E_MODES(NetworkListsE2E);

}  // namespace
}  // namespace tivrak::provider::products::networklists
