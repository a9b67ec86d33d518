// The client-list types under the test driver, against the fake platform's model of the API.
// Every flow runs on an in-process provider (with short activation waits), the binary flow also
// through the plug-in binary, whose waits are 30 s. Each apply is followed by a plan that must be
// empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "provider/products/clientlists/clientlists.h"
#include "provider/products/clientlists/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::clientlists {
namespace {

using nlohmann::json;
using testsupport::FakeAPI;
namespace producte2e = tivrak::testing::producte2e;
using ::testing::HasSubstr;

// Addresses that the helpers rely on: ListConfig declares its list as `l`, and ActivationConfig
// adds an activation `a` that refers to it.
constexpr const char* kList = "tivrak_clientlist_list.l";
constexpr const char* kActivation = "tivrak_clientlist_activation.a";
// Version-4 UUIDs, as the platform names users.
constexpr const char* kAlice = "3f2c8e1a-5b7d-4c9e-8a1f-2d3e4f5a6b7c";
constexpr const char* kBob = "9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d";

// Short waits for the in-process provider. With three attempts a request pauses 5 ms and 15 ms,
// well inside its 2 s, and 5 s of waiting hold up to 1000 intervals of 5 ms. The plug-in binary
// does not see these values.
ActivationSettings Fast() {
  using std::chrono::milliseconds;
  return {.poll_interval = milliseconds(5), .retry_base_delay = milliseconds(5), .wait_timeout = std::chrono::seconds(5),
          .retry_max_attempts = 3, .retry_timeout = std::chrono::seconds(2)};
}

// Runs each flow against a fake API made anew for the test, so lists, activations and counters do
// not carry over from one test to another. Within one test they do: several drivers, each with a
// state of its own, can work on the same platform.
class ClientListsE2E : public producte2e::ProductE2E {
 protected:
  ClientListsE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip in the base class returns from its own SetUp only. Without this check the rest would
    // still run for a mode that is not going to be tested.
    if (IsSkipped()) return;
    // In process, the waits' pauses and their limits run on the test's clock, so reads slowed by
    // a loaded machine never use up the seconds the limits allow.
    auto clock = std::make_shared<tivrak::testing::WaitClock>();
    clock->Pass();
    UseClock(clock);
    // Two users the platform knows, so that USER_ID lists can be written with names as well as
    // with IDs. Any other value, such as "no-name" further down, stays without a name.
    api_ = std::make_unique<FakeAPI>(fp_);
    api_->AddUser("alice", kAlice);
    api_->AddUser("bob", kBob);
  }
  bool InProcess() const { return GetParam() == producte2e::Mode::kInProcess; }
  // Requests sent since `from`, as "METHOD path".
  std::vector<std::string> Sent(size_t from = 0) const {
    // `from` is a request count read before the step under test. When nothing was sent since, the
    // loop does not run and the result is empty, so a check that loops over it passes.
    std::vector<std::string> out;
    auto all = fp_.Requests();
    for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].method + " " + all[i].path);
    return out;
  }
  // Searches from the newest request back, since an earlier step of the same test may have used
  // the same path. Without a match the result is a JSON null, whose members read as null and whose
  // size is 0. A check for an empty "append" alone would pass on it, so tests also check a part
  // that must be filled.
  json LastBody(const std::string& method, const std::string& path) const {
    auto all = fp_.Requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->method == method && it->path == path) return json::parse(it->body);
    }
    return nullptr;
  }

  std::unique_ptr<FakeAPI> api_;
};

using producte2e::Config;

// The platform lists that the import tests add by hand repeat these values (notes "notes", tag t1,
// contract C-1, group 12). Change one here and the plans after those imports are no longer empty.
json ListBody(const std::string& name, const std::string& type, json items, const std::string& notes = "notes") {
  return {{"name", name}, {"type", type}, {"notes", notes}, {"tags", {"t1"}}, {"contract_id", "C-1"},
          {"group_id", 12}, {"items", std::move(items)}};
}

std::string ListConfig(json body) { return Config().Resource("tivrak_clientlist_list", "l", std::move(body)).str(); }

// Yields -1 where the attribute is absent, unknown, null or no whole number, so a comparison with
// a real version or count fails instead of reading a missing value.
int64_t Number(tfdriver::Driver& d, const std::string& addr, const std::string& attr) {
  auto v = d.StateAttr(addr, attr);
  return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(-1) : -1;
}

// A set, so neither order nor repetition shows: two equal items count as one. Where the number of
// items matters, the tests ask the fake API or read items_count. Header lists pass "key", as their
// items have no value.
std::set<std::string> ItemValues(tfdriver::Driver& d, const std::string& field = "value") {
  std::set<std::string> out;
  auto items = d.StateAttr(kList, "items");
  if (!items) return out;
  for (const auto& e : items->Elements()) out.insert(e.GetAttr(field).AsString());
  return out;
}

// Each step starts from the state the one before left, with `items` and `cfg` changed along the
// way. The order matters: version 1 must survive the notes and the description for the added item
// to give version 2.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(ClientListsE2E, ListWithItemsUpdatedInPlace) {
  // 16:58:39.225 at +01:00 is 15:58:39.225 in UTC, the second spelling used below. Items are told
  // apart by the instant and not by the text, so swapping one for the other must not plan a
  // change.
  json items = {{{"value", "1.2.3.4"}, {"description", "one"}, {"tags", {"a"}}},
                {{"value", "10.0.0.0/8"}, {"expiration_date", "2028-09-06T16:58:39.225+01:00"}}};
  auto d = NewDriver();
  std::string cfg = ListConfig(ListBody("blocked", "IP", items));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kList, "id");
  EXPECT_EQ(d->StateString(kList, "list_id"), id);
  EXPECT_EQ(Number(*d, kList, "version"), 1);
  EXPECT_EQ(Number(*d, kList, "items_count"), 2);
  // The request uses the API's own spelling, contractId and groupId, where the configuration has
  // contract_id and group_id.
  json sent = LastBody("POST", "/client-list/v1/lists");
  EXPECT_EQ(sent["contractId"], "C-1");
  EXPECT_EQ(sent["groupId"], 12);
  EXPECT_EQ(sent["items"].size(), 2u);
  ExpectEmptyPlan(*d, cfg);
  // The same instant written in another zone plans nothing.
  items[1]["expiration_date"] = "2028-09-06T15:58:39.225Z";
  ExpectEmptyPlan(*d, ListConfig(ListBody("blocked", "IP", items)));

  // Notes alone: one update of the list, none of its items, the same version.
  size_t before = fp_.RequestCount();
  cfg = ListConfig(ListBody("blocked", "IP", items, "other notes"));
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Compared as a whole: the name and the tags go along although only the notes changed, and type,
  // contract, group and items are absent.
  EXPECT_EQ(LastBody("PUT", "/client-list/v1/lists/" + id), json({{"name", "blocked"}, {"notes", "other notes"},
                                                                   {"tags", {"t1"}}}));
  for (const std::string& r : Sent(before)) EXPECT_THAT(r, ::testing::Not(HasSubstr("/items"))) << r;
  EXPECT_EQ(api_->GetList(id).notes, "other notes");
  EXPECT_EQ(Number(*d, kList, "version"), 1);
  ExpectEmptyPlan(*d, cfg);

  // An item's description: an item update, and a version that stays known.
  items[0]["description"] = "first";
  cfg = ListConfig(ListBody("blocked", "IP", items, "other notes"));
  auto plan = d->Plan(cfg);
  // FindChange gives null when the plan leaves the object alone, so this has to stop the test
  // before the pointer is followed below.
  ASSERT_NE(plan.FindChange(kList), nullptr) << plan.Report();
  // A description is not among the things that make a new list version, so the plan can already
  // state the number. If it were left unknown, whatever refers to the version, such as an
  // activation, would be planned as changing too.
  EXPECT_TRUE(plan.FindChange(kList)->after.GetAttr("version").IsKnown());
  ASSERT_TRUE(d->Apply(cfg).ok());
  json changed = LastBody("POST", "/client-list/v1/lists/" + id + "/items");
  EXPECT_EQ(changed["append"].size(), 0u);
  ASSERT_EQ(changed["update"].size(), 1u);
  EXPECT_EQ(changed["update"][0]["description"], "first");
  EXPECT_EQ(changed["delete"].size(), 0u);
  EXPECT_EQ(Number(*d, kList, "version"), 1);
  ExpectEmptyPlan(*d, cfg);

  // One more item: a new version, unknown until applied.
  items.push_back({{"value", "192.168.0.1"}});
  cfg = ListConfig(ListBody("blocked", "IP", items, "other notes"));
  plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kList), nullptr);
  // An added identifier makes a version whose number the platform gives, so the plan must leave it
  // open. After the apply it reads 2.
  EXPECT_FALSE(plan.FindChange(kList)->after.GetAttr("version").IsKnown());
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(Number(*d, kList, "version"), 2);
  EXPECT_EQ(ItemValues(*d), (std::set<std::string>{"1.2.3.4", "10.0.0.0/8", "192.168.0.1"}));
  ExpectEmptyPlan(*d, cfg);

  // Another type replaces the list.
  const std::string geo = ListConfig(ListBody("blocked", "GEO", json::array({{{"value", "US"}}})));
  // Planned and not applied: the state still holds the IP list, which is why the destroy below
  // uses `cfg` and checks `id`.
  plan = d->Plan(geo);
  ASSERT_NE(plan.FindChange(kList), nullptr);
  EXPECT_EQ(plan.FindChange(kList)->action, tfdriver::Action::kDeleteThenCreate);

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasList(id));
  ExpectSigned();
}

// Items written in another order than the state while a value of one is known only at apply: the
// plan at apply agrees with the first, whether the value then changes the item, leaves it as it
// was, or names a new one.
TEST_P(ClientListsE2E, ReorderedItemsAgreeWithAValueKnownOnlyAtApply) {
  // Builds a value that the plan sees as unknown and the apply as `v`. The text is dumped to JSON
  // first, because Unknown takes and returns JSON text, and the result is parsed to fit into a
  // configuration.
  const auto unknown = [](const std::string& v) { return json::parse(tfdriver::Unknown(json(v).dump())); };
  struct Case {
    std::string name, field, value;
  };
  for (const Case& c : {Case{"a new description", "description", "changed"},
                        Case{"the same description", "description", "two"},
                        Case{"a new value", "value", "10.0.0.3"}}) {
    SCOPED_TRACE(c.name);
    const json items = {{{"value", "10.0.0.1"}, {"description", "one"}},
                        {{"value", "10.0.0.2"}, {"description", "two"}},
                        {{"value", "10.0.0.9"}, {"description", "nine"}}};
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(ListConfig(ListBody("reordered", "IP", items))).ok());
    json known = json::array({items[2], items[1], items[0]});
    known[1][c.field] = c.value;
    // The same configuration twice: `later` hides one value until the apply, `known` states it.
    // What the first leaves in the state must then plan nothing against the second.
    json later = known;
    later[1][c.field] = unknown(c.value);
    auto applied = d->Apply(ListConfig(ListBody("reordered", "IP", later)));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(ItemValues(*d, c.field).count(c.value), 1u);
    ExpectEmptyPlan(*d, ListConfig(ListBody("reordered", "IP", known)));
  }
}

// Items of which nothing is known at plan are planned apart, each as written, though they hash
// alike then: the plan at apply, which knows them, has as many.
TEST_P(ClientListsE2E, ItemsKnownOnlyAtApplyArePlannedApart) {
  const auto unknown = [](const std::string& v) { return json::parse(tfdriver::Unknown(json(v).dump())); };
  const json items = {{{"value", unknown("10.0.0.1")}, {"description", unknown("one")}},
                      {{"value", unknown("10.0.0.2")}, {"description", unknown("two")}}};
  auto d = NewDriver();
  auto applied = d->Apply(ListConfig(ListBody("late", "IP", items)));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(ItemValues(*d), (std::set<std::string>{"10.0.0.1", "10.0.0.2"}));
  // Counted on the platform as well, because the set above would hide an item that was sent twice.
  EXPECT_EQ(api_->GetList(d->StateString(kList, "id")).items.size(), 2u);
}

// Items of a list whose type is known only at apply are checked against that type once it is
// known: header items plan, and a value item in a header list is refused before anything is sent.
TEST_P(ClientListsE2E, ItemsOfATypeKnownOnlyAtApplyAreCheckedAgainstIt) {
  struct Case {
    std::string name;
    json items;
    // Empty where the apply must succeed, otherwise the text its error must hold.
    std::string refused;
  };
  for (const Case& c :
       {Case{"header items", {{{"key", "X-Client"}, {"values", {"a"}}}}, ""},
        Case{"a value item", {{{"value", "1.2.3.4"}}}, "invalid item: missing required field 'key'"}}) {
    SCOPED_TRACE(c.name);
    // The empty type does not reach the provider; the next line puts the late one in its place.
    json body = ListBody("late type", "", c.items);
    body["type"] = json::parse(tfdriver::Unknown(json("REQUEST_HEADER_NAME_VALUE").dump()));
    auto d = NewDriver();
    const size_t before = fp_.RequestCount();
    auto applied = d->Apply(ListConfig(body));
    if (c.refused.empty()) {
      ASSERT_TRUE(applied.ok()) << applied.Report();
      // Reading the key from the state shows that the items were stored as header items, though
      // the plan could not yet tell which kind they were.
      EXPECT_EQ(ItemValues(*d, "key"), std::set<std::string>{"X-Client"});
      continue;
    }
    EXPECT_TRUE(applied.HasError(c.refused)) << applied.Report();
    // The type becomes known during the apply, so the refusal comes later than a plan-time check.
    // It must still come before the create, hence no client-list request at all may follow
    // `before`.
    for (const std::string& r : Sent(before)) EXPECT_THAT(r, ::testing::Not(HasSubstr("/client-list/"))) << r;
  }
}

// What an import stores of the items is what the create stored, the members left out included.
TEST_P(ClientListsE2E, AnImportStoresTheItemsAsTheCreateDid) {
  // One item with nothing but its value and one with all its members, so the import has to match
  // the create both for what is set and for what is left out.
  const json items = {{{"value", "1.2.3.4"}},
                      {{"value", "10.0.0.0/8"},
                       {"description", "net"},
                       {"tags", {"a"}},
                       {"expiration_date", "2028-09-06T15:58:39.225Z"}}};
  const std::string cfg = ListConfig(ListBody("stored", "IP", items));
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // A driver with an empty state, so what it holds afterwards comes from the import alone and not
  // from the create.
  auto fresh = NewDriver();
  ASSERT_TRUE(fresh->Import(cfg, kList, d->StateString(kList, "id")).ok());
  ASSERT_TRUE(d->StateAttr(kList, "items").has_value());
  // The two sets are compared whole, as text, which is stricter than the empty plan below: that
  // one allows for differences the provider treats as equal, such as two spellings of one instant.
  EXPECT_EQ(fresh->StateAttr(kList, "items")->DebugString(), d->StateAttr(kList, "items")->DebugString());
  ExpectEmptyPlan(*fresh, cfg);
}

TEST_P(ClientListsE2E, ItemsAreCheckedBeforeAnythingIsSent) {
  auto d = NewDriver();
  struct Refusal {
    std::string name, type;
    json items;
    std::string text;
  };
  // Each row breaks one rule. Two are easy to misread: "alice" and her ID count as one identifier,
  // because a name stands for the ID the platform gives it, and 39.2251 has four decimals where
  // milliseconds have three.
  for (const Refusal& r : std::vector<Refusal>{
           {"duplicate value", "IP", {{{"value", "1.2.3.4"}, {"description", "a"}}, {{"value", "1.2.3.4"}, {"description", "b"}}},
            "'Items' collection contains duplicate values for 'value' field. Duplicate value: 1.2.3.4"},
           {"duplicate key", "REQUEST_HEADER_NAME_VALUE",
            {{{"key", "X-A"}, {"values", {"1"}}}, {{"key", "X-A"}, {"values", {"2"}}}},
            "'Items' collection contains duplicate values for 'key' field. Duplicate value: X-A"},
           {"a name and its ID", "USER_ID", {{{"value", "alice"}}, {{"value", kAlice}}},
            "'Items' collection contains duplicate values for 'value' field"},
           {"a key in a value list", "IP", {{{"value", "1.2.3.4"}, {"key", "k"}}}, "invalid item: unsupported field 'key'"},
           {"a header without values", "REQUEST_HEADER_NAME_VALUE", {{{"key", "X-A"}}},
            "invalid item: missing required field 'values'"},
           {"a date too precise", "IP", {{{"value", "1.2.3.4"}, {"expiration_date", "2028-09-06T15:58:39.2251Z"}}},
            "must not be more precise than milliseconds"},
           {"a type in lower case", "ip", json::array(), "expected type to be one of"},
       }) {
    SCOPED_TRACE(r.name);
    auto refused = d->Apply(ListConfig(ListBody("x", r.type, r.items)));
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.HasError(r.text)) << refused.Report();
  }
  // An item's refusal is at the items it is one of.
  auto dated = d->Plan(ListConfig(
      ListBody("x", "IP", {{{"value", "1.2.3.4"}, {"expiration_date", "2028-09-06T15:58:39.2251Z"}}})));
  // One error, not one for each item or rule, and its path ends at `items` without naming an
  // element.
  ASSERT_EQ(dated.Errors().size(), 1u) << dated.Report();
  ASSERT_TRUE(dated.Errors()[0].path.has_value()) << dated.Report();
  EXPECT_EQ(dated.Errors()[0].path->ToString(), "items");
  // Looks for client-list requests only. Others may be sent, such as the user search that turns a
  // name like "alice" into an ID before duplicates can be found.
  for (const std::string& r : Sent()) EXPECT_THAT(r, ::testing::Not(HasSubstr("/client-list/"))) << r;
  json nameless = ListBody("", "IP", json::array());
  EXPECT_TRUE(d->Apply(ListConfig(nameless)).HasError("provided value cannot be blank"));
  // None of the refused applies may leave a list in the state, as the next plan would then take it
  // for an existing object.
  EXPECT_FALSE(d->StateValue(kList).has_value());
  ExpectSigned();
}

// A group of 0 names no group, and the toolkit reads it as none: a list moved to it would be
// deleted and then refused its create. The plan refuses it at `group_id`, and the list stays.
TEST_P(ClientListsE2E, AGroupOfZeroIsRefusedAtPlanBeforeTheListIsReplaced) {
  auto d = NewDriver();
  const std::string cfg = ListConfig(ListBody("kept", "IP", json::array()));
  ASSERT_TRUE(d->Apply(cfg).ok());
  json moved = ListBody("kept", "IP", json::array());
  moved["group_id"] = 0;
  // Taken after the create, so that its own POST does not count as a write of the refused change.
  const size_t before = fp_.Requests().size();
  const auto refused = d->Apply(ListConfig(moved));
  EXPECT_TRUE(refused.HasError("provided value cannot be 0")) << refused.Report();
  ASSERT_EQ(refused.Errors().size(), 1u) << refused.Report();
  ASSERT_TRUE(refused.Errors()[0].path.has_value()) << refused.Report();
  EXPECT_EQ(refused.Errors()[0].path->ToString(), "group_id");
  // Reads are allowed, as an existing list is refreshed before it is planned. A DELETE here would
  // be the first half of the replacement, with the list already lost.
  for (size_t i = before; i < fp_.Requests().size(); ++i) EXPECT_EQ(fp_.Requests()[i].method, "GET");
  // The old configuration still fits, so the refusal changed neither the platform nor the state.
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(ClientListsE2E, AThousandItemsChangeByOneDifference) {
  // The driver pairs set elements as Terraform does, pair by pair: one run is enough.
  if (!InProcess()) GTEST_SKIP() << "a thousand items are checked once, in process";
  json items = json::array();
  for (int i = 0; i < 1000; ++i) {
    items.push_back({{"value", "10." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ".1"},
                     {"description", "item " + std::to_string(i)}});
  }
  auto d = NewDriver();
  std::string cfg = ListConfig(ListBody("big", "IP", items));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kList, "id");
  EXPECT_EQ(api_->GetList(id).items.size(), 1000u);
  ExpectEmptyPlan(*d, cfg);

  json next = json::array();
  // Of the 900 items kept, those from 100 to 149 get another description and 850 stay as they
  // were. With the 100 new ones the list is back at 1000, so its size alone would not show whether
  // the right items changed.
  for (int i = 100; i < 1000; ++i) {  // the first 100 go
    json item = items[static_cast<size_t>(i)];
    if (i < 150) item["description"] = "changed";  // 50 change
    next.push_back(item);
  }
  for (int i = 0; i < 100; ++i) next.push_back({{"value", "172.16." + std::to_string(i) + ".1"}});  // 100 come
  cfg = ListConfig(ListBody("big", "IP", next));
  const size_t before = fp_.RequestCount();
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // The 850 untouched items must appear in none of the three parts. Sending them as updates would
  // give the same list in the end, and only these counts would tell.
  json sent = LastBody("POST", "/client-list/v1/lists/" + id + "/items");
  EXPECT_EQ(sent["append"].size(), 100u);
  EXPECT_EQ(sent["update"].size(), 50u);
  EXPECT_EQ(sent["delete"].size(), 100u);
  size_t item_posts = 0;
  // Adds 1 for each request that equals the whole text. All 250 differences must go in one
  // request: split into several, they could make several versions.
  for (const std::string& r : Sent(before)) item_posts += r == "POST /client-list/v1/lists/" + id + "/items";
  EXPECT_EQ(item_posts, 1u);
  EXPECT_EQ(api_->GetList(id).items.size(), 1000u);
  // One step from version 1, however many items came and went.
  EXPECT_EQ(Number(*d, kList, "version"), 2);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  ExpectSigned();
}

TEST_P(ClientListsE2E, ImportGoneDeprecatedAndDeletedAlready) {
  const std::string id = api_->AddList({.name = "outside", .type = "GEO", .notes = "notes", .contract_id = "C-1",
                                        .group_id = 12, .tags = {"t1"}, .items = {{.value = "US"}, {.value = "CA"}}});
  // Repeats what AddList was given, so the plan after the import has nothing to change.
  const std::string cfg = ListConfig(ListBody("outside", "GEO", {{{"value", "US"}}, {{"value", "CA"}}}));
  auto d = NewDriver();
  auto imported = d->Import(cfg, kList, id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(ItemValues(*d), (std::set<std::string>{"US", "CA"}));
  ExpectEmptyPlan(*d, cfg);

  // Checks that a refresh succeeds, warns and drops the list from the state, so that the next plan
  // creates it again. An ASSERT inside the lambda leaves the lambda alone; the test goes on after
  // it.
  auto gone_with_warning = [&](const std::string& why) {
    auto refreshed = d->Refresh(cfg);
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    bool warned = false;
    for (const auto& w : refreshed.Warnings()) warned |= w.summary == "Client List not found";
    EXPECT_TRUE(warned) << why << refreshed.Report();
    EXPECT_FALSE(d->StateValue(kList).has_value()) << why;
  };
  // A deprecated list counts as gone just like one that is removed, the case checked last in this
  // test.
  api_->Deprecate(id);
  gone_with_warning("deprecated");

  // Deleted on the platform before a destroy that does not refresh: the delete still succeeds.
  const std::string again = api_->AddList({.name = "outside", .type = "GEO", .notes = "notes", .contract_id = "C-1",
                                           .group_id = 12, .tags = {"t1"}, .items = {{.value = "US"}, {.value = "CA"}}});
  // The refresh above emptied the state, so the same address is free to take an import again.
  ASSERT_TRUE(d->Import(cfg, kList, again).ok());
  api_->RemoveList(again);
  tfdriver::PlanOptions no_refresh;
  // With a refresh the list would drop out of the state first and no delete would be tried.
  // Without it the provider still believes in the list and meets its absence in the delete itself.
  no_refresh.refresh = false;
  // An empty configuration: what the state still holds is to be destroyed.
  auto removed = d->Apply(Config().str(), no_refresh);
  ASSERT_TRUE(removed.ok()) << removed.Report();
  EXPECT_FALSE(d->StateValue(kList).has_value());

  // Unlike `cfg` in name, notes and items, which does not matter here: the list is imported and
  // then removed, without a plan that would compare the two.
  const std::string third = api_->AddList({.name = "x", .type = "GEO", .items = {}});
  ASSERT_TRUE(d->Import(cfg, kList, third).ok());
  api_->RemoveList(third);
  gone_with_warning("404");
  ExpectSigned();
}

TEST_P(ClientListsE2E, UserNamesReadBackAsWritten) {
  auto d = NewDriver();
  // One user by name and one by ID, to show that each is read back in the form it was written in.
  const std::string cfg = ListConfig(ListBody("users", "USER_ID", {{{"value", "alice"}}, {{"value", kBob}}}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kList, "id");
  std::vector<std::string> stored;
  for (const auto& i : api_->GetList(id).items) stored.push_back(i.value);
  EXPECT_THAT(stored, ::testing::UnorderedElementsAre(kAlice, kBob)) << "the platform keeps IDs";
  // Only the name is looked up. The other value is an ID already and must not be sent along.
  EXPECT_EQ(LastBody("POST", "/appsec/v1/search/user/external-uuid"), json({"alice"}));
  // The platform holds two IDs by now. The state has "alice" because the configuration said so,
  // and keeps Bob's ID although his name is known.
  EXPECT_EQ(ItemValues(*d), (std::set<std::string>{"alice", kBob}));
  ExpectEmptyPlan(*d, cfg);

  // An import has no earlier spelling to follow, so both users come out by name.
  auto fresh = NewDriver();
  ASSERT_TRUE(fresh->Import(cfg, kList, id).ok());
  EXPECT_EQ(ItemValues(*fresh), (std::set<std::string>{"alice", "bob"})) << "an import shows user names";
  ExpectEmptyPlan(*fresh, ListConfig(ListBody("users", "USER_ID", {{{"value", "alice"}}, {{"value", "bob"}}})));
  // The imported state says "bob" where `cfg` has his ID. That shows as a change of the list, made
  // in place and not by replacing it.
  auto by_id = fresh->Plan(cfg);
  ASSERT_NE(by_id.FindChange(kList), nullptr) << by_id.Report();
  EXPECT_EQ(by_id.FindChange(kList)->action, tfdriver::Action::kUpdate);

  // IDs alone need no translation.
  const size_t before = fp_.RequestCount();
  auto ids = NewDriver();
  ASSERT_TRUE(ids->Apply(ListConfig(ListBody("ids", "USER_ID", {{{"value", kAlice}}}))).ok());
  for (const std::string& r : Sent(before)) EXPECT_THAT(r, ::testing::Not(HasSubstr("external-uuid")));
  ExpectSigned();
}

TEST_P(ClientListsE2E, HeaderValuesMakeANewVersion) {
  auto d = NewDriver();
  json items = {{{"key", "X-Client"}, {"values", {"a", "b"}}, {"description", "header"}}};
  std::string cfg = ListConfig(ListBody("headers", "REQUEST_HEADER_NAME_VALUE", items));
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(ItemValues(*d, "key"), std::set<std::string>{"X-Client"});
  ExpectEmptyPlan(*d, cfg);
  // The key stays, so it is the same item. Unlike a description, though, a header's values count
  // for the version, which therefore becomes unknown in the plan and 2 after the apply.
  items[0]["values"] = {"a", "c"};
  cfg = ListConfig(ListBody("headers", "REQUEST_HEADER_NAME_VALUE", items));
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kList), nullptr);
  EXPECT_FALSE(plan.FindChange(kList)->after.GetAttr("version").IsKnown());
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(Number(*d, kList, "version"), 2);
  // Compared in any order, as the test does not hold the platform to the order in which the values
  // were written.
  EXPECT_THAT(api_->GetList(d->StateString(kList, "id")).items[0].values, ::testing::UnorderedElementsAre("a", "c"));
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// A list and its activation, tied by reference. The references make the list come first on create
// and last on destroy, and carry a new version to the activation within the same apply.
std::string ActivationConfig(json items, json activation) {
  activation["list_id"] = "${tivrak_clientlist_list.l.list_id}";
  // A test may fix the version itself, as the refusal of version 7 does. Otherwise it follows the
  // list and is unknown in a plan that makes a new version.
  if (!activation.contains("version")) activation["version"] = "${tivrak_clientlist_list.l.version}";
  // Takes the network it was given, STAGING if none was.
  activation["network"] = activation.value("network", "STAGING");
  return Config()
      .Resource("tivrak_clientlist_list", "l", ListBody("active", "IP", std::move(items)))
      .Resource("tivrak_clientlist_activation", "a", std::move(activation))
      .str();
}

TEST_P(ClientListsE2E, ActivationFollowsTheListAndDeactivatesOnDestroy) {
  if (!InProcess()) GTEST_SKIP() << "the binary waits 30 s before each status read";
  api_->set_pending_reads(2);
  auto d = NewDriver();
  json items = {{{"value", "1.2.3.4"}}};
  std::string cfg = ActivationConfig(items, {{"comments", "first"}, {"notification_recipients", {"ops@example.com"}}});
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(kActivation, "status"), "ACTIVE");
  EXPECT_EQ(Number(*d, kActivation, "version"), 1);
  ASSERT_EQ(api_->Activations().size(), 1u);
  EXPECT_EQ(api_->Activations()[0].action, "ACTIVATE");
  EXPECT_EQ(api_->Activations()[0].comments, "first");
  ExpectEmptyPlan(*d, cfg);

  // New comments alone are stored for the next activation and send nothing; a refresh keeps them.
  const size_t writes = fp_.RequestCount();
  cfg = ActivationConfig(items, {{"comments", "second"}, {"notification_recipients", {"ops@example.com"}}});
  auto noted = d->Apply(cfg);
  ASSERT_TRUE(noted.ok()) << noted.Report();
  // Reads do not matter, since the apply still has to look at the list and the activation. What
  // may not happen is a write.
  EXPECT_TRUE(WritesSince(writes).empty());
  EXPECT_EQ(d->StateString(kActivation, "comments"), "second");
  ASSERT_TRUE(d->Refresh(cfg).ok());
  // The platform still holds "first", from the only activation sent so far. A refresh that took
  // the comments from there would undo the change in the state and plan it again each time.
  EXPECT_EQ(d->StateString(kActivation, "comments"), "second");
  ExpectEmptyPlan(*d, cfg);

  // New items: a new version, activated with the comments configured now.
  items.push_back({{"value", "5.6.7.8"}});
  cfg = ActivationConfig(items, {{"comments", "second"}, {"notification_recipients", {"ops@example.com"}}});
  auto changed = d->Apply(cfg);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  // One more than before: the changed comments had sent nothing, so the second activation is the
  // one for the new version.
  ASSERT_EQ(api_->Activations().size(), 2u);
  EXPECT_EQ(api_->Activations()[1].version, 2);
  EXPECT_EQ(api_->Activations()[1].comments, "second");
  EXPECT_EQ(Number(*d, kActivation, "version"), 2);
  ExpectEmptyPlan(*d, cfg);

  // A version made outside Terraform shows as the active one being older: the plan activates it.
  const std::string list_id = d->StateString(kList, "id");
  // Leaves the list with one item again, as its third version, while version 2 stays the active
  // one. List and activation must each report their own number.
  api_->SetItems(list_id, {{.value = "1.2.3.4"}});
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(Number(*d, kActivation, "version"), 2) << "the version that is active";
  EXPECT_EQ(Number(*d, kList, "version"), 3);

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // The destroy adds one last request, with the comments and recipients from the state, since a
  // destroyed resource has no configuration to take them from.
  const FakeAPI::Activation last = api_->Activations().back();
  EXPECT_EQ(last.action, "DEACTIVATE");
  EXPECT_EQ(last.comments, "second");
  EXPECT_EQ(last.recipients, std::vector<std::string>{"ops@example.com"});
  EXPECT_FALSE(d->StateValue(kActivation).has_value());
  ExpectSigned();
}

// A list replaced (another type) takes its activation with it: the old list is deactivated before
// it goes, and the new one is activated.
TEST_P(ClientListsE2E, AListReplacedUnderItsActivationTakesItAlong) {
  if (!InProcess()) GTEST_SKIP() << "the binary waits 30 s before each status read";
  auto d = NewDriver();
  // ActivationConfig fixes the type to IP, so the pair is put together here with the type left
  // open.
  const auto cfg = [](const std::string& type, const std::string& value) {
    json activation = {{"list_id", "${tivrak_clientlist_list.l.list_id}"},
                       {"version", "${tivrak_clientlist_list.l.version}"},
                       {"network", "STAGING"}};
    return Config()
        .Resource("tivrak_clientlist_list", "l", ListBody("active", type, {{{"value", value}}}))
        .Resource("tivrak_clientlist_activation", "a", std::move(activation))
        .str();
  };
  auto created = d->Apply(cfg("IP", "1.2.3.4"));
  ASSERT_TRUE(created.ok()) << created.Report();
  // Noted before the replacement, as the state afterwards holds only the new list's ID.
  const std::string old_list = d->StateString(kList, "list_id");

  const std::string geo = cfg("GEO", "US");
  auto replaced = d->Apply(geo);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  ExpectAction(replaced, kList, tfdriver::Action::kDeleteThenCreate);
  ExpectAction(replaced, kActivation, tfdriver::Action::kDeleteThenCreate);
  const std::string new_list = d->StateString(kList, "list_id");
  std::vector<std::string> done;
  for (const FakeAPI::Activation& a : api_->Activations()) {
    // IDs become "old" and "new" so that the sequence can be written down below. An ID that is
    // neither stays as it is and shows up in the failure message.
    const std::string list = a.list_id == old_list ? "old" : a.list_id == new_list ? "new" : a.list_id;
    done.push_back(a.action + " " + list);
  }
  // The order is the point. The deactivation must reach the old list while it still exists, and
  // the new list can be activated only once it has been created.
  EXPECT_THAT(done, ::testing::ElementsAre("ACTIVATE old", "DEACTIVATE old", "ACTIVATE new"));
  ExpectEmptyPlan(*d, geo);
  ASSERT_TRUE(d->Destroy(geo).ok());
}

// New comments, recipients and ticket applied alone (stored, nothing sent), then a plan where
// what makes an activation, or a parameter, is known only at apply: the plan at apply agrees with
// the first, whether an activation then goes out (it sends what is configured) or not.
TEST_P(ClientListsE2E, ParametersChangedAloneAgreeWithAnActivationKnownOnlyAtApply) {
  if (!InProcess()) GTEST_SKIP() << "the binary waits 30 s before each status read";
  const json one = {{{"value", "1.2.3.4"}}};
  const json two = {{{"value", "1.2.3.4"}}, {{"value", "5.6.7.8"}}};
  // Changes all three parameters at once. None of them makes an activation by itself, so they wait
  // in the state for the next one.
  const json noted = {{"comments", "second"},
                      {"notification_recipients", {"dev@example.com", "sec@example.com"}},
                      {"siebel_ticket_id", "T-2"}};
  struct Case {
    const char* name;
    json items;
    const char* key;  // known only at apply, with `value`; none
    json value;
    const char* network;   // of the activation the apply sends; none
    const char* comments;  // stored after it
  } cases[] = {
      {"a list change makes the version unknown", two, nullptr, nullptr, "STAGING", "second"},
      {"a version known at apply, the same", one, "version", 1, nullptr, "second"},
      {"a network known at apply, the same", one, "network", "STAGING", nullptr, "second"},
      {"a network known at apply, another", one, "network", "PRODUCTION", "PRODUCTION", "second"},
      {"comments known at apply", one, "comments", "third", nullptr, "third"},
  };
  // Version 1 and STAGING are what is active already, so learning them at apply sends nothing.
  // PRODUCTION and the list's new version each send one activation, with the parameters stored
  // before. Comments that turn into "third" are stored and wait.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(ActivationConfig(one, {{"comments", "first"}})).ok());
    // The driver is new for each case but the fake platform is not, so activations of earlier
    // cases are still counted. The checks below compare with this number and not with 1.
    const size_t first = api_->Activations().size();
    auto quiet = d->Apply(ActivationConfig(one, noted));
    ASSERT_TRUE(quiet.ok()) << quiet.Report();
    ASSERT_EQ(api_->Activations().size(), first);

    // ActivationConfig returns text; it is parsed so that one attribute can be replaced in two
    // copies, stated in `known` and hidden until the apply in `later`.
    json known = json::parse(ActivationConfig(c.items, noted));
    json later = known;
    if (c.key != nullptr) {
      known["resource"]["tivrak_clientlist_activation"]["a"][c.key] = c.value;
      later["resource"]["tivrak_clientlist_activation"]["a"][c.key] = json::parse(tfdriver::Unknown(c.value.dump()));
    }
    auto changed = d->Apply(later.dump());
    ASSERT_TRUE(changed.ok()) << changed.Report();
    if (c.network != nullptr) {
      // Exactly one request, also for the move to PRODUCTION: no deactivation is sent for STAGING.
      ASSERT_EQ(api_->Activations().size(), first + 1);
      const FakeAPI::Activation sent = api_->Activations().back();
      EXPECT_EQ(sent.network, c.network);
      EXPECT_EQ(sent.comments, c.comments);
      // Compared as sets, so the order in which the recipients were sent does not matter.
      EXPECT_EQ(std::set<std::string>(sent.recipients.begin(), sent.recipients.end()),
                (std::set<std::string>{"dev@example.com", "sec@example.com"}));
      EXPECT_EQ(sent.siebel_ticket_id, "T-2");
    } else {
      EXPECT_EQ(api_->Activations().size(), first);
    }
    EXPECT_EQ(d->StateString(kActivation, "comments"), c.comments);
    EXPECT_EQ(d->StateString(kActivation, "siebel_ticket_id"), "T-2");
    // Checked against the configuration that states the late value, so a plan that had stored
    // something else in the first apply would show here.
    ExpectEmptyPlan(*d, known.dump());
    ASSERT_TRUE(d->Destroy(known.dump()).ok());
    EXPECT_EQ(api_->Activations().back().comments, c.comments) << "the deactivation sends the stored comments";
  }
}

// Deactivated outside Terraform: the network's active version reads 0, so the plan activates
// again; a destroy that was not refreshed finds nothing active and sends nothing.
TEST_P(ClientListsE2E, DeactivatedOutsideIsNoActivation) {
  if (!InProcess()) GTEST_SKIP() << "the binary waits 30 s before each status read";
  auto d = NewDriver();
  const std::string cfg = ActivationConfig({{{"value", "1.2.3.4"}}}, json::object());
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string list_id = d->StateString(kList, "id");
  api_->AddActivation({list_id, "DEACTIVATE", "STAGING", "by hand", "", {}, 1, 0, false});
  auto plan = d->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  ASSERT_NE(plan.FindChange(kActivation), nullptr) << plan.Report();
  // An update and no create: the activation stays in the state, with a version that no longer fits
  // the configured 1.
  EXPECT_EQ(plan.FindChange(kActivation)->action, tfdriver::Action::kUpdate);

  const size_t before = api_->Activations().size();
  // Without a refresh the state still takes the activation for active, so the destroy itself has
  // to ask the platform before it sends anything.
  auto destroyed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->Activations().size(), before) << "no deactivation sent";
  EXPECT_FALSE(d->StateValue(kActivation).has_value());
}

// A new item makes a new version, which is activated anew, and counts one more: another list's
// notes that refer to the activation's ID or to the item count follow.
TEST_P(ClientListsE2E, ValuesAnUpdateGivesAnewReachReferringObjects) {
  if (!InProcess()) GTEST_SKIP() << "the binary waits 30 s before each status read";
  struct Case {
    const char* name;
    const char* address;
    const char* attr;
  } cases[] = {{"the activation's ID", kActivation, "id"}, {"the item count", kList, "items_count"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewDriver();
    // `words` becomes the notes of a third list beside the pair, where the reference under test is
    // placed. `updated` adds the second item, which raises the count from 1 to 2 and makes a new
    // version with its own activation.
    const auto cfg = [](const std::string& words, bool updated) {
      json items = {{{"value", "1.2.3.4"}}};
      if (updated) items.push_back({{"value", "5.6.7.8"}});
      json root = json::parse(ActivationConfig(items, json::object()));
      root["resource"]["tivrak_clientlist_list"]["r"] = ListBody("beside", "IP", {{{"value", "9.9.9.9"}}}, words);
      return root.dump();
    };
    // The notes must end up with the value from after the update. A plan that promised the old ID
    // or count would put a stale value in them or disagree with itself at apply.
    ExpectReferenceFollowsUpdate(*d, cfg, c.address, c.attr, "tivrak_clientlist_list.r", "notes");
    auto destroyed = d->Destroy(cfg("", true));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  }
}

TEST_P(ClientListsE2E, ActivationRefusalsRetriesAndFailures) {
  if (!InProcess()) GTEST_SKIP() << "the binary waits 30 s before each status read";
  auto d = NewDriver();
  json items = {{{"value", "1.2.3.4"}}};
  // Only the latest version is activated: nothing is sent otherwise.
  auto stale = d->Apply(ActivationConfig(items, {{"version", 7}}));
  // The list was created just now and has version 1 only. The activation is refused, but the
  // driver goes on from here and activates the real version next.
  EXPECT_TRUE(stale.HasError("only latest version can be activated")) << stale.Report();
  EXPECT_TRUE(api_->Activations().empty());

  // An internal error is tried again; the activation then goes through.
  api_->RefuseActivations(500, 1);
  const std::string cfg = ActivationConfig(items, json::object());
  auto retried = d->Apply(cfg);
  ASSERT_TRUE(retried.ok()) << retried.Report();
  EXPECT_EQ(api_->Activations().size(), 1u);
  size_t posts = 0;
  for (const std::string& r : Sent()) posts += r.find("/activations") != std::string::npos && r.rfind("POST", 0) == 0;
  // The attempt answered with 500 and the one that succeeded. The refused version 7 added none,
  // and Activations above counts only the request that was accepted.
  EXPECT_EQ(posts, 2u);
  ExpectEmptyPlan(*d, cfg);

  // A failed activation keeps its ID in state, tainted, and the next apply replaces it.
  auto fresh = NewDriver();
  api_->FailNextActivation();
  const std::string other = Config()
                                .Resource("tivrak_clientlist_list", "l", ListBody("failing", "IP", items))
                                .Resource("tivrak_clientlist_activation", "a",
                                          {{"list_id", "${tivrak_clientlist_list.l.list_id}"},
                                           {"version", "${tivrak_clientlist_list.l.version}"},
                                           {"network", "PRODUCTION"}})
                                .str();
  // A driver of its own and a list of another name, so the failure does not touch the activation
  // that `d` holds.
  auto failed = fresh->Apply(other);
  EXPECT_TRUE(failed.HasError("activation failed")) << failed.Report();
  // The activation was sent and has an ID, so the error must not drop it from the state. The
  // pointer is checked first because the next line follows it.
  ASSERT_NE(fresh->state().Find(kActivation), nullptr);
  EXPECT_TRUE(fresh->state().Find(kActivation)->tainted);
  ExpectSigned();
}

TEST_P(ClientListsE2E, ImportAnActivation) {
  const std::string list = api_->AddList({.name = "imported", .type = "IP", .notes = "notes", .contract_id = "C-1",
                                          .group_id = 12, .tags = {"t1"}, .items = {{.value = "1.2.3.4"}}});
  api_->AddActivation({list, "ACTIVATE", "PRODUCTION", "by hand", "T-1", {"ops@example.com"}, 1, 0, false});
  // Written with the list's ID and version as plain values, matching the activation that was added
  // by hand just above.
  const std::string cfg = Config()
                              .Resource("tivrak_clientlist_list", "l", ListBody("imported", "IP", {{{"value", "1.2.3.4"}}}))
                              .Resource("tivrak_clientlist_activation", "a",
                                        {{"list_id", list}, {"version", 1}, {"network", "PRODUCTION"}})
                              .str();
  auto d = NewDriver();
  ASSERT_TRUE(d->Import(cfg, kList, list).ok());
  auto imported = d->Import(cfg, kActivation, list + ":PRODUCTION");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(d->StateString(kActivation, "id"), "500");
  EXPECT_EQ(d->StateString(kActivation, "status"), "ACTIVE");
  EXPECT_EQ(d->StateString(kActivation, "comments"), "by hand");
  EXPECT_EQ(d->StateString(kActivation, "siebel_ticket_id"), "T-1");
  // The configuration leaves out the comments, recipients and ticket that the import brought in.
  // Leaving them out must not plan their removal.
  ExpectEmptyPlan(*d, cfg);

  // An activation the platform no longer knows leaves the state at refresh, with a warning.
  fp_.Expect("GET", "/client-list/v1/activations/500")
      .Reply(404, R"({"title":"Not Found"})", {{"Connection", "close"}})
      .Times(1);
  // The 404 was set up for a single read, the one this refresh makes of the activation. The list
  // is still there.
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  bool warned = false;
  for (const auto& w : refreshed.Warnings()) warned |= w.summary == "Client List Activation not found";
  EXPECT_TRUE(warned) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kActivation).has_value());

  struct Bad {
    std::string id, text;
  };
  // The last member, true here and false above, marks the activation as failed. It is the second
  // one added, which is why the message below names 501 after the 500 imported before.
  api_->AddActivation({list, "ACTIVATE", "STAGING", "", "", {}, 1, 0, true});
  for (const Bad& b : std::vector<Bad>{
           {list + ":production", "invalid network attribute: production "},
           {"a:b:c", "invalid client list activation identifier: a:b:c. Correct format is: list_id:network. For "
                     "example: 123_ABC:PRODUCTION"},
           {list + ":STAGING", "cannot import the activation of client list " + list + " on STAGING: activation 501 "
                               "failed; activate the list again instead"},
       }) {
    SCOPED_TRACE(b.id);
    // An empty state for each identifier, so the check below can show that a refused import stores
    // nothing.
    auto fresh = NewDriver();
    auto refused = fresh->Import(cfg, kActivation, b.id);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.HasError(b.text)) << refused.Report();
    EXPECT_FALSE(fresh->StateValue(kActivation).has_value());
  }
  ExpectSigned();
}

TEST_P(ClientListsE2E, DataSourcesShowTheListsAsTablesAndJSON) {
  // One item is a known user's ID and the other belongs to nobody, so both ways of showing a value
  // come up. The notes hold characters that the table and the JSON could stumble over.
  const std::string users = api_->AddList({.name = "users", .type = "USER_ID", .notes = "a|b<<>>c",
                                           .tags = {"a", "b"},
                                           .items = {{.value = kAlice, .tags = {"x"}}, {.value = "no-name"}}});
  const std::string headers = api_->AddList({.name = "headers", .type = "REQUEST_HEADER_NAME_VALUE",
                                             .items = {{.key = "X-A", .values = {"1", "2"},
                                                        .expiration_date = "2028-09-06T15:58:39Z"}}});
  const std::string cfg = Config()
                              .Data("tivrak_clientlist_list", "users", {{"list_id", users}})
                              .Data("tivrak_clientlist_list", "headers", {{"list_id", headers}})
                              .Data("tivrak_clientlist_lists", "all", json::object())
                              .Data("tivrak_clientlist_lists", "some", {{"name", "head"}, {"type", {"REQUEST_HEADER_NAME_VALUE"}}})
                              .Data("tivrak_clientlist_lists", "none", {{"type", {"ASN"}}})
                              .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();

  const std::string one = "data.tivrak_clientlist_list.users";
  EXPECT_EQ(d->StateString(one, "list.items[0].value"), std::string(kAlice) + " (alice)");
  EXPECT_EQ(d->StateString(one, "list.items[1].value"), "no-name");
  // Null and not an empty text, as an item of this type has no key. The header list below is the
  // reverse, with a null value. A missing expiration date, in contrast, reads as "".
  EXPECT_TRUE(d->StateAttr(one, "list.items[0].key")->IsNull());
  EXPECT_EQ(d->StateString(one, "list.items[0].expiration_date"), "");
  EXPECT_EQ(json::parse(d->StateString(one, "json"))["items"][0]["value"], std::string(kAlice) + " (alice)");
  // Checked on the raw text, because parsing would turn the escapes back into < and > and hide
  // whether they were written.
  EXPECT_THAT(d->StateString(one, "json"), HasSubstr("a|b\\u003c\\u003c\\u003e\\u003ec"));
  // Notes holding both separators stay in their cell; two tables, each between line breaks.
  EXPECT_EQ(d->StateString(one, "output_text"),
            "\n"
            "+-------------------------------------------------------------------------------------------------------------------------------+\n"
            "| Client list                                                                                                                   |\n"
            "+--------+-------+--------+---------+------------+---------+----------+----------------------+----------+------------+----------+\n"
            "| LISTID | NAME  | TAGS   | TYPE    | ITEMSCOUNT | VERSION | READONLY | UPDATEDATE           | STAGING  | PRODUCTION | NOTES    |\n"
            "+--------+-------+--------+---------+------------+---------+----------+----------------------+----------+------------+----------+\n"
            "| " + users + "  | users | [a, b] | USER_ID | 2          | 1       | false    | 2025-02-03T04:05:06Z | INACTIVE | INACTIVE   | a|b<<>>c |\n"
            "+--------+-------+--------+---------+------------+---------+----------+----------------------+----------+------------+----------+\n"
            "\n"
            "+----------------------------------------------------------------------------------------------------------------------------------+\n"
            "| Client list items                                                                                                                |\n"
            "+----------------------------------------------+-------------+------+----------------------+----------------------+----------------+\n"
            "| USERID/USERNAME                              | DESCRIPTION | TAGS | CREATEDATE           | UPDATEDATE           | EXPIRATIONDATE |\n"
            "+----------------------------------------------+-------------+------+----------------------+----------------------+----------------+\n"
            "| " + std::string(kAlice) + " (alice) |             | [x]  | 2025-01-02T03:04:05Z | 2025-01-02T03:04:05Z | No expiration  |\n"
            "| no-name                                      |             |      | 2025-01-02T03:04:05Z | 2025-01-02T03:04:05Z | No expiration  |\n"
            "+----------------------------------------------+-------------+------+----------------------+----------------------+----------------+\n");

  const std::string header = "data.tivrak_clientlist_list.headers";
  EXPECT_TRUE(d->StateAttr(header, "list.items[0].value")->IsNull());
  EXPECT_EQ(d->StateString(header, "list.items[0].key"), "X-A");
  // The list was added without tags and gives an empty collection.
  EXPECT_EQ(d->StateAttr(header, "list.tags")->Length(), 0u);
  EXPECT_THAT(d->StateString(header, "output_text"), HasSubstr("| X-A | [1, 2] |"));

  const std::string all = "data.tivrak_clientlist_lists.all";
  EXPECT_EQ(d->StateAttr(all, "list_ids")->Length(), 2u);
  // The lists come in the order in which the platform has them, so the one added second is at
  // index 1.
  EXPECT_EQ(d->StateString(all, "lists[1].name"), "headers");
  EXPECT_THAT(d->StateString(all, "output_text"), HasSubstr("\n| Client lists "));
  // The overview of many lists carries no items, in contrast to the single-list data source above.
  EXPECT_THAT(d->StateString(all, "json"), HasSubstr("\"Items\": null"));
  EXPECT_EQ(d->StateString("data.tivrak_clientlist_lists.some", "list_ids[0]"), headers);
  const std::string none = "data.tivrak_clientlist_lists.none";
  // No match is a valid answer: an empty array and an ID made from it, not an error.
  EXPECT_EQ(d->StateString(none, "json"), "[]");
  EXPECT_EQ(d->StateString(none, "id"), "97d170e1550eee4afc0af065b78cda302a97674c") << "SHA-1 of []";

  std::set<std::string> queries;
  for (const auto& r : fp_.Requests()) {
    if (r.method == "GET" && r.path == "/client-list/v1/lists") queries.insert(r.raw_query);
  }
  // A set, because the same reads are repeated by plan and apply. The three queries show that
  // filters are passed on to the platform, and that no filter means no query at all.
  EXPECT_EQ(queries, (std::set<std::string>{"", "name=head&type=REQUEST_HEADER_NAME_VALUE", "type=ASN"}));
  ExpectEmptyPlan(*d, cfg);

  auto lower = d->Plan(Config().Data("tivrak_clientlist_lists", "x", {{"type", {"asn"}}}).str());
  // Types are written in capitals. The lower-case one is refused at plan instead of being sent and
  // matching nothing.
  EXPECT_FALSE(lower.ok()) << lower.Report();
  ExpectSigned();
}

TEST_P(ClientListsE2E, TenListsInParallel) {
  Config c;
  for (int i = 0; i < 10; ++i) {
    // Names and values differ from list to list, from "list 0" with 64500 to "list 9" with 64509,
    // and no list refers to another, so nothing forces an order on them.
    c.Resource("tivrak_clientlist_list", "l" + std::to_string(i),
               ListBody("list " + std::to_string(i), "ASN", {{{"value", std::to_string(64500 + i)}}}));
  }
  auto d = NewDriver();
  auto applied = d->Apply(c.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  std::set<std::string> ids;
  for (int i = 0; i < 10; ++i) ids.insert(d->StateString("tivrak_clientlist_list.l" + std::to_string(i), "id"));
  // Ten different IDs: no create was lost, and no two resources ended up with the same list.
  EXPECT_EQ(ids.size(), 10u);
  ExpectEmptyPlan(*d, c.str());
  ASSERT_TRUE(d->Destroy(c.str()).ok());
  ExpectSigned();
}

// Under the Terraform CLI: two lists, the second one's notes naming the first by reference.
std::string ListsHCL(const std::string& notes, const std::string& more_items) {
  // `notes` goes between quotes as it is, so it must not contain any itself. `more_items` is
  // placed right before the closing brace and has to be whole lines with a line break at the end,
  // or the brace would share a line with the last block.
  return R"(
resource "tivrak_clientlist_list" "l" {
  name        = "blocked"
  type        = "IP"
  notes       = ")" + notes + R"("
  tags        = ["t1"]
  contract_id = "C-1"
  group_id    = 12

  items {
    value       = "192.0.2.0/24"
    description = "scrapers"
  }
)" + more_items + R"(}

resource "tivrak_clientlist_list" "m" {
  name        = "countries"
  type        = "GEO"
  notes       = "kept beside ${tivrak_clientlist_list.l.list_id}"
  contract_id = tivrak_clientlist_list.l.contract_id
  group_id    = tivrak_clientlist_list.l.group_id

  items {
    value = "US"
  }
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(ClientListsE2E, CreateUpdateImportVanishAndDestroy) {
  const std::string m = "tivrak_clientlist_list.m";
  auto tf = NewPlayer();
  std::string hcl = ListsHCL("notes", "");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, m, tfdriver::Action::kCreate);
  const std::string l_id = tf->StateString(kList, "list_id"), m_id = tf->StateString(m, "list_id");
  ASSERT_TRUE(api_->HasList(l_id));
  // The reference in the notes was resolved with the ID that the first list got within the same
  // apply.
  EXPECT_EQ(api_->GetList(m_id).notes, "kept beside " + l_id);
  EXPECT_EQ(api_->GetList(m_id).group_id, 12);
  ExpectEmptyPlan(*tf, hcl);

  // New notes and one more item: the list is changed in place, in a new version.
  hcl = ListsHCL("other notes", "  items {\n    value = \"198.51.100.17\"\n  }\n");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kList, tfdriver::Action::kUpdate);
  // The second list refers to the first one's ID, contract and group. An update in place keeps
  // these, so it must plan nothing for the second; were the ID left unknown, that list would
  // change along.
  ExpectAction(updated, m, tfdriver::Action::kNoOp);
  EXPECT_EQ(api_->GetList(l_id).notes, "other notes");
  EXPECT_EQ(api_->GetList(l_id).items.size(), 2u);
  EXPECT_EQ(tf->StateAttr(kList, "version")->DebugString(), "2");
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: no list is made.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, kList, l_id);
  // Importing may read as often as it likes, but a POST, PUT or DELETE here would mean that the
  // list was made or changed again.
  for (const std::string& r : Sent(before)) EXPECT_THAT(r, ::testing::StartsWith("GET ")) << r;

  api_->RemoveList(m_id);
  // The second list vanished behind Terraform's back: it must be reported with this warning and
  // planned for creation again.
  ExpectPlannedAgain(*tf, hcl, m, "Client List not found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasList(l_id));
  // Covers both lists, the one just destroyed and the one removed on the platform before.
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

// Supplies the modes that GetParam returns in the tests above. GoogleTest does not run
// parameterised tests without such an instantiation.
TIVRAK_PRODUCT_E2E_MODES(ClientListsE2E);

}  // namespace
}  // namespace tivrak::provider::products::clientlists
