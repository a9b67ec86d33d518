// tivrak_property, tivrak_property_bootstrap and the property data sources under the test driver,
// in process (the binary flow also through the plug-in binary), against a model of the property API. Every apply is
// followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "provider/products/property/property.h"
#include "provider/products/property/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::property {
namespace {

using Json = nlohmann::json;
using testsupport::FakeAPI;

// Config, BootstrapConfig and SiteHCL all give the property the label `p`, and state is looked up
// by this address. A label changed in one of them must be changed here too, or the lookups find
// nothing.
constexpr const char* kAddr = "tivrak_property.p";

// Fixture for every test here: it runs the property subprovider and holds a model of the
// platform's API. A test applies a configuration through a driver, then compares what the model
// holds with what the state holds, and it changes the model directly to play what happens outside
// Terraform.
class PropertyE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  PropertyE2E() : ProductE2E({NewSubprovider()}) {}
  // The base set-up runs first because it may skip the test. A skipped test gets no model, so
  // `api_` stays null there.
  void SetUp() override {
    ProductE2E::SetUp();
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }
  std::string ID(tfdriver::Driver& d) { return d.StateString(kAddr, "id"); }
  // Returns -1 when the attribute is missing, unknown, null or no 64-bit integer. Zero would not
  // do for that, since it is a value the tests expect: the import test wants `read_version` 0 for
  // forms that name no fixed version.
  int64_t StateInt(tfdriver::Driver& d, const char* attr) {
    auto v = d.StateAttr(kAddr, attr);
    return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(-1) : -1;
  }
  // Null until SetUp has run to its end. The test bodies use it without a check.
  std::unique_ptr<FakeAPI> api_;
};

// The keys are those of the Terraform schema. The model holds the platform's spelling, so a test
// that reads a hostname back from it asks for `cnameFrom` or `cnameTo`.
Json Hostname(const std::string& from, const std::string& to, const std::string& type = "HARLO_MANAGED") {
  return {{"cname_from", from}, {"cname_to", to}, {"cert_provisioning_type", type}};
}

// The property is set last, so a `tivrak_property` entry in `more_resources` would be replaced,
// not merged. Both arguments are taken by value and the caller's JSON stays as it was, which lets
// a test go on editing it for its next step.
std::string Config(Json attrs, Json more_resources = Json::object()) {
  Json resources = more_resources;
  resources["tivrak_property"] = {{"p", std::move(attrs)}};
  return Json{{"provider", {{"tivrak", Json::object()}}}, {"resource", resources}}.dump();
}

// The smallest configuration most tests start from: two hostnames and no `rules`.
Json Base(Json extra = Json::object()) {
  Json p = {{"name", "site"},
            {"contract_id", "ctr_1-ABC"},
            {"group_id", "grp_100"},
            {"product_id", "prd_Fresca"},
            {"hostnames", Json::array({Hostname("www.example.com", "www.example.com.edge.tivrak.net"),
                                       Hostname("api.example.com", "api.example.com.edge.tivrak.net")})}};
  // update() works on top-level keys only, so an extra `hostnames` replaces both default ones
  // instead of adding to them. A null value would be stored as null, not remove the key; a test
  // that needs an attribute left out erases it from the result.
  p.update(extra);
  return p;
}

// Holds what kRulesRewritten leaves out, a null option and an empty `children` list, next to real
// content on two levels. A comparison that only sorted keys would still see a difference between
// the two.
const char* kRules = R"({
  "rules": {
    "name": "default",
    "behaviors": [
      {"name": "origin", "options": {"hostname": "origin.example.com", "httpPort": 80, "cacheKeyHostname": null}},
      {"name": "caching", "options": {"behavior": "MAX_AGE", "ttl": "1d"}}
    ],
    "children": [
      {"name": "images", "criteria": [{"name": "fileExtension", "options": {"values": ["jpg", "png"]}}],
       "behaviors": [{"name": "caching", "options": {"behavior": "MAX_AGE", "ttl": "7d"}}], "children": []}
    ],
    "options": {}
  }
})";

// The same tree: other key order and layout, IDs, empty lists and null options as the platform
// leaves them out.
const char* kRulesRewritten =
    R"({"rules":{"options":{},"children":[{"behaviors":[{"options":{"ttl":"7d","behavior":"MAX_AGE"},"name":"caching"}],)"
    R"("criteria":[{"options":{"values":["jpg","png"]},"name":"fileExtension"}],"name":"images"}],)"
    R"("behaviors":[{"options":{"httpPort":80,"hostname":"origin.example.com"},"name":"origin"},)"
    R"({"name":"caching","options":{"ttl":"1d","behavior":"MAX_AGE"}}],"name":"default","variables":[],"criteria":[]}})";

// Both configurations are planned against the state of one create. Nothing is applied in between,
// so a difference in spelling, order or layout that the provider failed to see through would show
// as a change.
TEST_P(PropertyE2E, CreateWithHostnamesAndRulesThenNoDiffForEquivalentConfigurations) {
  auto d = NewDriver();
  const std::string cfg = Config(Base({{"rules", kRules}}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = ID(*d);
  ASSERT_TRUE(api_->HasProperty(id)) << id;
  EXPECT_EQ(d->StateString(kAddr, "group_id"), "grp_100");
  EXPECT_EQ(StateInt(*d, "latest_version"), 1);
  auto v1 = api_->GetVersion(id, 1);
  ASSERT_TRUE(v1);
  EXPECT_EQ(v1->hostnames.size(), 2u);
  EXPECT_EQ(v1->rules["behaviors"][0]["options"]["hostname"], "origin.example.com");
  ExpectEmptyPlan(*d, cfg);

  // IDs without prefixes, hostnames in another order, the tree rewritten.
  Json other = Base(
      {{"rules", kRulesRewritten}, {"contract_id", "1-ABC"}, {"group_id", "100"}, {"product_id", "Fresca"}});
  // The order becomes api, www while the state was made from www, api. The swap comes after Base,
  // which always builds them in the first order.
  std::swap(other["hostnames"][0], other["hostnames"][1]);
  ExpectEmptyPlan(*d, Config(other));
  EXPECT_EQ(api_->LatestVersion(id), 1);
  ExpectSigned();
}

// A hostname's certificate status without validation details stores them empty, not null; a
// state an older version stored with nulls there plans nothing and is read back empty.
TEST_P(PropertyE2E, AStateStoredWithNullValidationDetailsPlansNothing) {
  auto d = NewDriver();
  const std::string cfg = Config(Base({{"rules", kRules}}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // Collects one `authorization` value for each certificate status of each hostname. It holds the
  // driver by reference and parses the state at each call, so the same lambda shows the state
  // before the edit and after the refresh.
  const auto details = [&d] {
    Json out = Json::array();
    const Json attrs = Json::parse(d->state().Find(kAddr)->attributes_json);
    for (const Json& h : attrs["hostnames"]) {
      for (const Json& status : h["cert_status"]) out.push_back(status["authorization"]);
    }
    return out;
  };
  // Two hostnames with one status each give `[[], []]`. This also proves that there are statuses
  // to edit: with none, the loop below would set no null and the rest of the test would pass
  // without testing anything.
  ASSERT_EQ(details(), Json::array({Json::array(), Json::array()}));

  // A copy is edited and put back whole. The attributes are kept as JSON text, so they have to be
  // parsed, changed and dumped again before Set.
  tfdriver::ObjectState stored = *d->state().Find(kAddr);
  Json attrs = Json::parse(stored.attributes_json);
  for (Json& h : attrs["hostnames"]) {
    for (Json& status : h["cert_status"]) status["authorization"] = nullptr;
  }
  stored.attributes_json = attrs.dump();
  d->state().Set(stored);
  // Planned while the nulls are still in the state. The refresh comes afterwards because it stores
  // the empty lists again, and the case would be gone.
  ExpectEmptyPlan(*d, cfg);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(details(), Json::array({Json::array(), Json::array()}));
  ExpectEmptyPlan(*d, cfg);
}

// Trees from here differ in nothing but the ttl, so the tests tell versions apart by
// `behaviors[0].options.ttl`. The text is put in as it is and must need no JSON escaping. The
// result begins with the opening brace, which VersionNotesGoWithARuleChange cuts off to add a key
// in front.
std::string Tree(const std::string& ttl) {
  return R"({"rules":{"name":"default","behaviors":[{"name":"caching","options":{"behavior":"MAX_AGE","ttl":")" +
         ttl + R"("}}],"options":{}}})";
}

// One property goes through five trees. 1d and 2d land in version 1, 3d and 4d in version 2, and
// 5d in version 3. A new version appears only when the latest one is live or has been live.
TEST_P(PropertyE2E, RuleChangesEditAnInactiveVersionAndNeverALiveOne) {
  auto d = NewDriver();
  auto created = d->Apply(Config(Base({{"rules", Tree("1d")}})));
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = ID(*d);

  // Version 1 is inactive on both networks: edited in place.
  const std::string two = Config(Base({{"rules", Tree("2d")}}));
  auto edited = d->Apply(two);
  ASSERT_TRUE(edited.ok()) << edited.Report();
  EXPECT_EQ(edited.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->LatestVersion(id), 1);
  EXPECT_EQ(api_->GetVersion(id, 1)->rules["behaviors"][0]["options"]["ttl"], "2d");
  ExpectEmptyPlan(*d, two);

  // Once version 1 is live, a change makes version 2 from it; version 1 keeps its tree.
  api_->Activate(id, 1, "STAGING");
  const std::string three = Config(Base({{"rules", Tree("3d")}}));
  auto versioned = d->Apply(three);
  ASSERT_TRUE(versioned.ok()) << versioned.Report();
  EXPECT_EQ(api_->LatestVersion(id), 2);
  EXPECT_EQ(api_->GetVersion(id, 1)->rules["behaviors"][0]["options"]["ttl"], "2d");
  EXPECT_EQ(api_->GetVersion(id, 2)->rules["behaviors"][0]["options"]["ttl"], "3d");
  // The configuration's hostnames did not change, so no step of this apply had a reason to add
  // them. Two hostnames in version 2 mean it was made as a copy and not empty.
  EXPECT_EQ(api_->GetVersion(id, 2)->hostnames.size(), 2u) << "the new version starts from the live one";
  EXPECT_EQ(StateInt(*d, "latest_version"), 2);
  // The activation was made on the model, not by this resource, so the state can have the 1 only
  // from reading the platform.
  EXPECT_EQ(StateInt(*d, "staging_version"), 1);
  ExpectEmptyPlan(*d, three);

  // Version 2 is not live: the next change edits it.
  const std::string four = Config(Base({{"rules", Tree("4d")}}));
  ASSERT_TRUE(d->Apply(four).ok());
  EXPECT_EQ(api_->LatestVersion(id), 2);
  EXPECT_EQ(api_->GetVersion(id, 2)->rules["behaviors"][0]["options"]["ttl"], "4d");

  // A version once live on production and since deactivated is not edited either.
  api_->Activate(id, 2, "PRODUCTION");
  // Activating version 1 on the same network takes version 2 off it. Version 2 is then the latest
  // and live nowhere, so a check of the current status alone would take it for editable and
  // overwrite 4d with 5d.
  api_->Activate(id, 1, "PRODUCTION");
  const std::string five = Config(Base({{"rules", Tree("5d")}}));
  ASSERT_TRUE(d->Apply(five).ok());
  EXPECT_EQ(api_->LatestVersion(id), 3);
  EXPECT_EQ(api_->GetVersion(id, 2)->rules["behaviors"][0]["options"]["ttl"], "4d");
  ExpectEmptyPlan(*d, five);
  EXPECT_EQ(api_->LiveWrites(), 0) << "no write ever reached a live version";
  ExpectSigned();
}

// Version notes are the tree's comments on the platform: a rule change written with new notes
// makes the version with them (its plan keeps the configured tree), and plans nothing after it.
TEST_P(PropertyE2E, VersionNotesGoWithARuleChange) {
  // The last check needs a tree with comments of its own. It cuts the opening brace off Tree("2d")
  // and puts `{"comments":"mine",` in front, which gives a tree with `comments` beside `rules`.
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config(Base({{"rules", Tree("1d")}, {"version_notes", "first"}}))).ok());
  const std::string id = ID(*d);
  // With version 1 live the rule change has to make version 2, so the notes are seen to go to a
  // new version and not to an edited one.
  api_->Activate(id, 1, "STAGING");
  const std::string two = Config(Base({{"rules", Tree("2d")}, {"version_notes", "second"}}));
  auto applied = d->Apply(two);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->LatestVersion(id), 2);
  EXPECT_EQ(api_->GetVersion(id, 2)->rules["behaviors"][0]["options"]["ttl"], "2d");
  EXPECT_EQ(d->StateString(kAddr, "version_notes"), "second");
  ExpectEmptyPlan(*d, two);
  // The tree's own comments are the notes then: other ones written plan nothing.
  ExpectEmptyPlan(*d, Config(Base({{"rules", R"({"comments":"mine",)" + Tree("2d").substr(1)},
                                   {"version_notes", "second"}})));
}

// Notes changed alone wait for the next rule write. A rule tree then known only after apply (a
// neighbour changed in the same apply) may or may not bring that write, so the final plan must
// agree with the first whichever tree comes, and a write carries the configured notes.
TEST_P(PropertyE2E, NotesChangedAloneThenARuleTreeKnownOnlyAfterApply) {
  // The state starts with ttl 1d. The tree that turns up at apply is 2d, which needs a write, or
  // 1d again, which needs none.
  struct Case {
    const char* ttl;
    bool writes;
  };
  for (const Case& c : {Case{"2d", true}, Case{"1d", false}}) {
    SCOPED_TRACE(c.ttl);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(Config(Base({{"rules", Tree("1d")}, {"version_notes", "first"}}))).ok());
    const std::string id = ID(*d);
    const Json notes = Base({{"rules", Tree("1d")}, {"version_notes", "second"}});
    // The state still says `first` here while the configuration says `second`, and that difference
    // must not plan a change.
    ExpectEmptyPlan(*d, Config(notes));

    Json later = notes;
    // The `$unknown` marker has the driver hide the value from the first plan and give it at
    // apply. The plan therefore cannot tell whether a rule write will come.
    later["rules"] = {{"$unknown", Tree(c.ttl)}};
    auto applied = d->Apply(Config(later));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    const auto v1 = api_->GetVersion(id, 1);
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->rules["behaviors"][0]["options"]["ttl"], c.ttl);
    // The create wrote the tree once. With 2d the apply writes it again, which makes 2; with 1d
    // the count stays at 1. Version 1 was never activated, so both writes go to the same version.
    EXPECT_EQ(v1->rule_writes, c.writes ? 2 : 1);
    EXPECT_EQ(v1->comments, c.writes ? "second" : "first");
    // Without a write the state keeps `first`, the notes the platform really has, although the
    // configuration says `second`. Storing the configured text would claim a change that was never
    // sent.
    EXPECT_EQ(d->StateString(kAddr, "version_notes"), c.writes ? "second" : "first");
    ExpectEmptyPlan(*d, Config(Base({{"rules", Tree(c.ttl)}, {"version_notes", "second"}})));
  }
}

// Notes made from another object's value are known only at apply once that value is given anew
// (the same text or a new one): they are written all the same, so the stored tree's comments (the
// version's notes) plan no change of `rules`, and the plan at apply agrees with the first. New
// notes alone wait for the next rule write, as written ones do.
TEST_P(PropertyE2E, NotesKnownOnlyAtApplyAreWrittenNotes) {
  struct Case {
    const char* name;
    // The new arguments of `terraform_data.up`, which starts with input 1 and trigger a. A new
    // trigger replaces the object, so its output is unknown at plan time even though it ends as 1
    // again. A new input updates it, and the output becomes 2.
    Json upstream;
  } cases[] = {
      {"the same text", {{"input", "1"}, {"triggers_replace", "b"}}},
      {"a new text", {{"input", "2"}, {"triggers_replace", "a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Config returns text, so its result is parsed again to add the `terraform_data` object that
    // the notes refer to.
    const auto cfg = [](Json upstream) {
      Json root = Json::parse(
          Config(Base({{"rules", Tree("1d")}, {"version_notes", "release ${terraform_data.up.output}"}})));
      root["resource"]["terraform_data"]["up"] = std::move(upstream);
      return root.dump();
    };
    auto d = NewDriver();
    const std::string first = cfg({{"input", "1"}, {"triggers_replace", "a"}});
    auto created = d->Apply(first);
    ASSERT_TRUE(created.ok()) << created.Report();
    const std::string id = ID(*d);
    ASSERT_EQ(api_->GetVersion(id, 1)->comments, "release 1");
    ExpectEmptyPlan(*d, first);

    const std::string next = cfg(c.upstream);
    auto applied = d->Apply(next);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    // The one write is the create's. In the second case the configured notes have become `release
    // 2`, but the tree is the same, so nothing is sent and the version keeps `release 1`.
    EXPECT_EQ(api_->GetVersion(id, 1)->rule_writes, 1);
    EXPECT_EQ(api_->GetVersion(id, 1)->comments, "release 1");
    ExpectEmptyPlan(*d, next);
  }
}

TEST_P(PropertyE2E, HostnamesAddedAndRemoved) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config(Base({{"rules", Tree("1d")}}))).ok());
  const std::string id = ID(*d);

  Json more = Base({{"rules", Tree("1d")}});
  // The only hostname with the DEFAULT certificate type in this test. Its validation record is
  // what the search for `_acme-challenge.img.example.com` finds in the state below.
  more["hostnames"].push_back(Hostname("img.example.com", "img.example.com.edge.tivrak.net", "DEFAULT"));
  auto added = d->Apply(Config(more));
  ASSERT_TRUE(added.ok()) << added.Report();
  // Without `version_notes` the notes are the state's: the plan shows no change of them.
  const auto change = added.FindChange(kAddr);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->after.GetAttr("version_notes"), change->before.GetAttr("version_notes"))
      << change->after.GetAttr("version_notes").DebugString();
  // Still version 1: it was never activated, so adding a hostname edits it in place.
  EXPECT_EQ(api_->GetVersion(id, 1)->hostnames.size(), 3u);
  auto status = d->StateAttr(kAddr, "hostnames");
  ASSERT_TRUE(status);
  EXPECT_THAT(status->DebugString(), ::testing::HasSubstr("_acme-challenge.img.example.com"));
  ExpectEmptyPlan(*d, Config(more));

  // Starts from Base again, so `img` and the rules are both left out. With `www` erased as well,
  // only `api` stays configured, and the platform must go from three hostnames to that one.
  Json fewer = Base();
  fewer["hostnames"].erase(0);
  ASSERT_TRUE(d->Apply(Config(fewer)).ok());
  auto stored = api_->GetVersion(id, 1)->hostnames;
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["cnameFrom"], "api.example.com");
  ExpectEmptyPlan(*d, Config(fewer));

  // Removing every hostname of a property is refused at plan time.
  Json none = Base();
  // The key itself is erased. The attribute is then absent from the configuration, which is not
  // the same as an empty list.
  none.erase("hostnames");
  // A plan is enough, since the error must come before an apply could send anything.
  auto refused = d->Plan(Config(none));
  EXPECT_TRUE(refused.HasError(
      "hostnames exist on server and cannot be updated to empty for property with id '" + id + "'"))
      << refused.Report();
  ExpectSigned();
}

// What identifies a property on the platform is refused as an update before anything is written,
// each in its own words; the state keeps what was created.
TEST_P(PropertyE2E, WhatCannotChangeIsRefusedBeforeTheUpdate) {
  // No `property_id` is configured here. The third case below is therefore an attribute added
  // after the create, while the first two change a configured value.
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config(Base())).ok());
  const std::string id = ID(*d);
  for (const auto& [key, value] : std::vector<std::pair<std::string, Json>>{
           {"contract_id", "ctr_2-XYZ"}, {"product_id", "prd_Other"}, {"property_id", "prp_9"}}) {
    SCOPED_TRACE(key);
    // Remembers where the request log stands. Only what the refused apply sent is looked at, and
    // the writes of the create above do not count.
    const size_t before = fp_.RequestCount();
    auto refused = d->Apply(Config(Base({{key, value}})));
    EXPECT_TRUE(refused.HasError("property attribute \"" + key + "\" cannot be changed after creation (immutable)"))
        << refused.Report();
    const auto sent = fp_.Requests();
    // Reads are allowed, since planning may refresh the property. Any other method would mean that
    // part of the change had been sent before the refusal.
    for (size_t i = before; i < sent.size(); ++i) EXPECT_EQ(sent[i].method, "GET") << sent[i].path;
    EXPECT_EQ(d->StateString(kAddr, "product_id"), "prd_Fresca");
  }
  EXPECT_EQ(ID(*d), id);
}

TEST_P(PropertyE2E, AdoptsAnExistingPropertyAndLeavesItOnDestroy) {
  // Made on the model directly, so the property exists before Terraform knows of it.
  const std::string id = api_->AddProperty("existing");
  auto d = NewDriver();
  // `property_id` is what makes the create take an existing property over. The ID in the state
  // must then be the same one, and the hostnames and the tree go into its version 1.
  const std::string cfg = Config(Base({{"name", "existing"}, {"property_id", id}, {"rules", Tree("1h")}}));
  auto adopted = d->Apply(cfg);
  ASSERT_TRUE(adopted.ok()) << adopted.Report();
  EXPECT_EQ(ID(*d), id);
  EXPECT_EQ(api_->GetVersion(id, 1)->hostnames.size(), 2u);
  EXPECT_EQ(api_->GetVersion(id, 1)->rules["behaviors"][0]["options"]["ttl"], "1h");
  ExpectEmptyPlan(*d, cfg);

  // A property that this resource created itself is deleted by a destroy, as
  // RefreshAfterThePropertyVanishedAndDestroy checks. This one is only dropped from the state.
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(api_->HasProperty(id)) << "a taken-over property stays on the platform";
  ExpectSigned();
}

TEST_P(PropertyE2E, ImportInEveryFormThenAnEmptyPlan) {
  auto d = NewDriver();
  const std::string cfg = Config(Base({{"rules", Tree("1d")}}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  // The switch is not configured, and the create stores null for it. Each import below has to
  // store the same; this check makes sure the comparison starts from null.
  auto created_bucket = d->StateAttr(kAddr, "use_hostname_bucket");
  ASSERT_TRUE(created_bucket && created_bucket->IsNull());
  const std::string id = ID(*d);
  // Cuts off the four characters of `prp_`, so `prp_12` would become `12`.
  const std::string number = id.substr(4);
  // The network names among the forms need an active version to point at. After this, `prod` and
  // `production` both mean version 1.
  api_->Activate(id, 1, "PRODUCTION");

  // Each of the four forms with and without the bootstrap suffix; versions as numbers, with the
  // prefix, as "latest" and as network names.
  struct Form {
    std::string id;
    bool bootstrap;
    // 0 for a form that names no version or the latest one, otherwise the number that the version
    // or network name leads to, which is 1 for this property.
    int64_t read_version;
  };
  const std::vector<Form> forms = {
      {number, false, 0},
      {id + ",LATEST", true, 0},
      {id + ",prod", false, 1},
      {number + ",1-ABC,100", true, 0},
      {id + ",ctr_1-ABC,grp_100,ver_1", false, 1},
      {id + ",ctr_1-ABC,grp_100,production", true, 1},
  };
  for (const Form& f : forms) {
    const std::string import_id = f.id + (f.bootstrap ? ",property-bootstrap" : "");
    SCOPED_TRACE(import_id);
    // With the suffix the import stores `property_id`, so the configuration planned afterwards has
    // to carry it as well. As an attribute that cannot change, it would otherwise stand in the way
    // of the empty plan.
    const std::string import_cfg =
        f.bootstrap ? Config(Base({{"rules", Tree("1d")}, {"property_id", id}})) : cfg;
    // A new driver has an empty state. The one that created the property already holds this
    // address, and each form has to be imported into a place that is free.
    auto fresh = NewDriver();
    auto imported = fresh->Import(import_cfg, kAddr, import_id);
    ASSERT_TRUE(imported.ok()) << imported.Report();
    EXPECT_EQ(fresh->StateString(kAddr, "id"), id);
    EXPECT_EQ(fresh->StateString(kAddr, "contract_id"), "ctr_1-ABC");
    EXPECT_EQ(StateInt(*fresh, "read_version"), f.read_version);
    EXPECT_EQ(fresh->StateString(kAddr, "property_id"), f.bootstrap ? id : "");
    // Stored as the create stored it: left out, the switch is null, not false.
    auto bucket = fresh->StateAttr(kAddr, "use_hostname_bucket");
    EXPECT_TRUE(bucket && bucket->IsNull()) << "use_hostname_bucket";
    ExpectEmptyPlan(*fresh, import_cfg);
  }

  // Three ways to be refused: `next` is no version name, five parts fit none of the forms, and
  // version 7 does not exist on a property that has only version 1.
  auto fresh = NewDriver();
  EXPECT_TRUE(
      fresh->Import(cfg, kAddr, id + ",ctr_1-ABC,grp_100,next").HasError("property version not found"));
  EXPECT_TRUE(fresh->Import(cfg, kAddr, "1,2,3,4,5").HasError(R"(invalid property identifier: "1,2,3,4,5")"));
  EXPECT_TRUE(fresh->Import(cfg, kAddr, id + ",7").HasError("property version not found"));
  ExpectSigned();
}

TEST_P(PropertyE2E, StateOfSchemaVersionZeroIsUpgraded) {
  const std::string id = api_->AddProperty("legacy");
  auto d = NewDriver();
  // The state is written by hand because the provider no longer stores this layout. The version 0
  // given to it is what makes the upgrade run.
  tfdriver::ObjectState old;
  old.address = kAddr;
  old.type = "tivrak_property";
  old.schema_version = 0;
  // The nested braces make `hostnames` an object that maps the source name to the target, unlike
  // today's list of blocks. `contract`, `group` and `product` also have their old names and no
  // prefixes; the upgrade turns `1-ABC` into `contract_id` with `ctr_1-ABC`.
  old.attributes_json = Json{
      {"id", id},
      {"name", "legacy"},
      {"contract", "1-ABC"},
      {"group", "100"},
      {"product", "Fresca"},
      {"account", "act_1"},
      {"version", 3},
      {"rulessha", "abc"},
      {"hostnames", {{"www.example.com", "www.example.com.edge.tivrak.net"}}},
      {"contact", {"ops@example.com"}},
      {"staging_version", 0},
      {"production_version",
       0}}.dump();
  d->state().Set(old);
  const std::string cfg = Config(Base({{"name", "legacy"}}));
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(d->StateString(kAddr, "contract_id"), "ctr_1-ABC");
  EXPECT_EQ(d->StateString(kAddr, "group_id"), "grp_100");
  EXPECT_EQ(d->state().Find(kAddr)->schema_version, 1);
  // The property on the model was added without hostnames, so one real change is left. An update,
  // not a replacement, shows that the upgraded identifiers match the configured ones.
  auto planned = d->Plan(cfg);
  ASSERT_TRUE(planned.ok()) << planned.Report();
  EXPECT_EQ(planned.FindChange(kAddr)->action, tfdriver::Action::kUpdate)
      << "only the configured hostnames to add";
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(PropertyE2E, GroupMoveOfAnActivatedProperty) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config(Base())).ok());
  const std::string id = ID(*d);

  // Never activated: refused, and the state keeps the old group.
  const std::string moved = Config(Base({{"group_id", "200"}}));
  auto refused = d->Apply(moved);
  EXPECT_TRUE(refused.HasError("moving properties that have never been activated is not supported"))
      << refused.Report();
  EXPECT_EQ(d->StateString(kAddr, "group_id"), "grp_100");
  // The refusal has to come before a move is asked for, not as an answer to one.
  EXPECT_EQ(api_->Moves(), 0);

  // The activation is the only thing that changes between the two applies. The same configuration
  // that was refused above now goes through.
  api_->Activate(id, 1, "STAGING");
  api_->SetMoveDelay(2);
  auto applied = d->Apply(moved);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->GroupOf(id), "grp_200");
  EXPECT_EQ(d->StateString(kAddr, "group_id"), "grp_200");
  EXPECT_EQ(api_->LatestVersion(id), 1) << "a move alone edits no version";
  ExpectEmptyPlan(*d, moved);
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(PropertyE2E, RefreshAfterThePropertyVanishedAndDestroy) {
  auto d = NewDriver();
  const std::string cfg = Config(Base());
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = ID(*d);

  // The property was created by this resource, with no `property_id` configured, so the destroy
  // removes it from the platform.
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasProperty(id));

  ASSERT_TRUE(d->Apply(cfg).ok());
  // Reads the ID again because the apply above created a second property. `id` still names the one
  // already destroyed.
  api_->RemoveProperty(ID(*d));
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  // The refresh succeeds and drops the object. The warning is the only sign of it that the user
  // gets, so exactly one is expected.
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  EXPECT_EQ(refreshed.Warnings()[0].summary, "Property not found");
  auto again = d->Plan(cfg);
  EXPECT_EQ(again.FindChange(kAddr)->action, tfdriver::Action::kCreate);
  ExpectSigned();
}

TEST_P(PropertyE2E, FailuresAfterCreateTaintAndAFailedDeleteKeepsTheProperty) {
  auto d = NewDriver();
  // The create itself still works with this off. Only the hostname with the DEFAULT type is
  // refused, in a request that follows the create, and so the apply fails halfway.
  api_->SetSecureByDefault(false);
  Json with_default = Base();
  with_default["hostnames"].push_back(
      Hostname("img.example.com", "img.example.com.edge.tivrak.net", "DEFAULT"));
  auto failed = d->Apply(Config(with_default));
  EXPECT_TRUE(
      failed.HasError("updating hostnames: not possible to use cert_provisioning_type = 'DEFAULT' as "
                      "secure-by-default is not enabled in this account"))
      << failed.Report();
  const tfdriver::ObjectState* kept = d->state().Find(kAddr);
  ASSERT_NE(kept, nullptr) << "the property exists: it stays in state";
  // Were the object left out of the state, the property would stay on the platform with nothing to
  // manage it. Tainted, it is still known and marked for replacement.
  EXPECT_TRUE(kept->tainted);
  EXPECT_TRUE(api_->HasProperty(ID(*d)));

  // The next apply replaces the tainted property.
  api_->SetSecureByDefault(true);
  // Taken before the next apply, which puts the ID of the new property in its place.
  const std::string old_id = ID(*d);
  auto replaced = d->Apply(Config(with_default));
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_FALSE(api_->HasProperty(old_id));
  const std::string id = ID(*d);

  // The platform keeps a property with an active version: the destroy fails and the state keeps it.
  api_->Activate(id, 1, "PRODUCTION");
  auto refused = d->Destroy(Config(with_default));
  EXPECT_TRUE(refused.HasError("a property with an active version cannot be removed")) << refused.Report();
  // The object must still be in the state after the failed delete, or a later destroy would have
  // nothing to delete.
  EXPECT_EQ(ID(*d), id);
  ExpectSigned();
}

// Each property has values made from its own number: p3 is `site-3` with ttl `3h` and hostname
// `h3.example.com`. An answer or a write that went to the wrong one of the ten would show as a
// wrong number.
TEST_P(PropertyE2E, TenPropertiesInParallel) {
  Json many = Json::object();
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i);
    Json p = Base({{"name", "site-" + n}, {"rules", Tree(n + "h")}});
    // Replaces the two hostnames of Base, which would be the same for all ten.
    p["hostnames"] =
        Json::array({Hostname("h" + n + ".example.com", "h" + n + ".example.com.edge.tivrak.net")});
    many["p" + n] = p;
  }
  // Built here because Config puts in a single property under the label `p`.
  const std::string cfg =
      Json{{"provider", {{"tivrak", Json::object()}}}, {"resource", {{"tivrak_property", many}}}}.dump();
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  for (int i = 0; i < 10; ++i) {
    const std::string id = d->StateString("tivrak_property.p" + std::to_string(i), "id");
    auto v = api_->GetVersion(id, 1);
    ASSERT_TRUE(v) << i;
    EXPECT_EQ(v->rules["behaviors"][0]["options"]["ttl"], std::to_string(i) + "h");
    EXPECT_EQ(v->hostnames[0]["cnameFrom"], "h" + std::to_string(i) + ".example.com");
  }
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  // An empty ID means that no property has this name any more.
  EXPECT_EQ(api_->IDByName("site-3"), "");
  ExpectSigned();
}

TEST_P(PropertyE2E, AGetAnsweredWith503IsRetried) {
  EnableRetries({.wait_max = std::chrono::seconds(1)});
  // The retry's backoff passes on the test's clock, not in real time.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  const std::string cfg = Config(Base());
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Set after the create, since the path needs the ID that the create gave. The 503 is used up by
  // one request, so the repeated GET reaches the model, and the refresh gets its answer from
  // there.
  fp_.Expect("GET", "/tumvel/v1/properties/" + ID(*d))
      .Reply(503, R"({"title":"Service Unavailable"})")
      .Times(1);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(d->StateString(kAddr, "name"), "site");
  ExpectSigned();
}

// ---- tivrak_property_bootstrap ----

constexpr const char* kBootstrap = "tivrak_property_bootstrap.b";

// With `with_property` a property resource takes the bootstrapped one over by reference, so
// Terraform makes it after the bootstrap and destroys it before. `attrs` must contain `name`,
// because both resources use it.
std::string BootstrapConfig(Json attrs, bool with_property = false) {
  Json resources = {{"tivrak_property_bootstrap", {{"b", attrs}}}};
  if (with_property) {
    // `group_id` follows the bootstrap by reference. When a test moves the bootstrap to another
    // group, the property resource sees the new group in the same apply and must agree with the
    // move instead of undoing it.
    resources["tivrak_property"] = {{"p", Base({{"name", attrs["name"]},
                                                {"property_id", "${tivrak_property_bootstrap.b.id}"},
                                                {"group_id", "${tivrak_property_bootstrap.b.group_id}"},
                                                {"rules", Tree("1m")}})}};
  }
  return Json{{"provider", {{"tivrak", Json::object()}}}, {"resource", resources}}.dump();
}

// The IDs come without prefixes while the state holds them with prefixes, so every empty plan made
// from this also checks that the two spellings count as equal.
Json Bare(Json extra = Json::object()) {
  Json b = {{"name", "bare"}, {"contract_id", "1-ABC"}, {"group_id", "100"}, {"product_id", "Fresca"}};
  b.update(extra);
  return b;
}

// Removed outside Terraform, then destroyed without a refresh: the delete meets the 404 itself and
// succeeds, for a property and for a bootstrapped one.
TEST_P(PropertyE2E, ADeleteThatFindsThePropertyGoneSucceeds) {
  // The bootstrap case leaves the property resource out, so the delete that meets the missing
  // property is the bootstrap's own.
  for (const auto& [address, cfg] : std::vector<std::pair<std::string, std::string>>{
           {kAddr, Config(Base())}, {kBootstrap, BootstrapConfig(Bare())}}) {
    SCOPED_TRACE(address);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(cfg).ok());
    api_->RemoveProperty(d->StateString(address, "id"));
    // A refresh would notice the missing property and drop it from the state, and the delete would
    // never be sent.
    auto destroyed = DestroyWithoutRefresh(*d);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(d->StateValue(address).has_value());
  }
  ExpectSigned();
}

TEST_P(PropertyE2E, BootstrapCreateRefuseAndMove) {
  auto d = NewDriver();
  const std::string cfg = BootstrapConfig(Bare(), true);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kBootstrap, "id");
  EXPECT_EQ(d->StateString(kBootstrap, "asset_id"), api_->AssetOf(id));
  EXPECT_EQ(d->StateString(kAddr, "id"), id) << "the property resource took the bootstrap property over";
  EXPECT_EQ(api_->GetVersion(id, 1)->rules["behaviors"][0]["options"]["ttl"], "1m");
  ExpectEmptyPlan(*d, cfg);
  // The same IDs with prefixes, planned against the state made from the short ones.
  ExpectEmptyPlan(*d, BootstrapConfig(Bare({{"group_id", "grp_100"}, {"contract_id", "ctr_1-ABC"}}), true));

  auto refused = d->Plan(BootstrapConfig(Bare({{"product_id", "Web"}}), true));
  EXPECT_TRUE(refused.HasError("Update not Supported")) << refused.Report();
  // Only planned, so the property stays for the steps below. The property resource is not in this
  // configuration, and the check looks at the bootstrap's change alone.
  auto renamed = d->Plan(BootstrapConfig(Bare({{"name", "other"}})));
  ASSERT_TRUE(renamed.FindChange(kBootstrap)) << renamed.Report();
  EXPECT_EQ(renamed.FindChange(kBootstrap)->action, tfdriver::Action::kDeleteThenCreate);

  // A group that is no number is refused before anything moves.
  auto unparsed = d->Apply(BootstrapConfig(Bare({{"group_id", "grp_x"}}), true));
  EXPECT_TRUE(unparsed.HasError("An error occurred while parsing the group ids: grp_100, grp_x.")) << unparsed.Report();
  // The message names `grp_100` as well, which parses. Both IDs are read before a move is asked
  // for, so the group must be unchanged.
  EXPECT_EQ(api_->GroupOf(id), "grp_100");

  // A move to another group in place.
  api_->Activate(id, 1, "STAGING");
  const std::string moved = BootstrapConfig(Bare({{"group_id", "grp_200"}}), true);
  auto applied = d->Apply(moved);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(applied.FindChange(kBootstrap)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->GroupOf(id), "grp_200");
  ExpectEmptyPlan(*d, moved);
  ExpectSigned();
}

// A property the bootstrap made has the platform's rule format: the one the configuration names
// is the version's after the apply that takes the property over, with no tree written.
TEST_P(PropertyE2E, ATakenOverPropertyTakesItsRuleFormatWithoutRules) {
  Json resources = {{"tivrak_property_bootstrap", {{"b", Bare()}}}};
  Json p = Base({{"name", "bare"},
                 {"property_id", "${tivrak_property_bootstrap.b.id}"},
                 {"rule_format", "v2025-01-13"}});
  // Base has no `rules`, and with the hostnames gone too, `rule_format` is the only thing left to
  // write to the version. BootstrapConfig is not used because it always adds a tree.
  p.erase("hostnames");
  resources["tivrak_property"] = {{"p", p}};
  const std::string cfg = Json{{"provider", {{"tivrak", Json::object()}}}, {"resource", resources}}.dump();
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kBootstrap, "id");
  EXPECT_EQ(api_->GetVersion(id, 1)->rule_format, "v2025-01-13");
  EXPECT_EQ(d->StateString(kAddr, "rule_format"), "v2025-01-13");
  // Had the apply only stored the format and not sent it, reading the version back would give a
  // change here.
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(PropertyE2E, BootstrapImportAndRefreshAfterThePropertyVanished) {
  const std::string id = api_->AddProperty("bare", "grp_200");
  const std::string cfg = BootstrapConfig(Bare({{"group_id", "grp_200"}}));
  // The bare ID, and the number with contract and group, all three without prefixes. Both forms
  // must give the same state.
  for (const std::string& import_id : {id, id.substr(4) + ",1-ABC,200"}) {
    SCOPED_TRACE(import_id);
    auto d = NewDriver();
    auto imported = d->Import(cfg, kBootstrap, import_id);
    ASSERT_TRUE(imported.ok()) << imported.Report();
    // No part of the import ID names the product, so it can only come from the platform.
    EXPECT_EQ(d->StateString(kBootstrap, "product_id"), "prd_Fresca");
    EXPECT_EQ(d->StateString(kBootstrap, "asset_id"), api_->AssetOf(id));
    ExpectEmptyPlan(*d, cfg);
  }
  auto d = NewDriver();
  // Two parts have a contract but no group, and four parts are one too many. Neither leaves
  // anything in the state, so the same driver can import the property below.
  EXPECT_TRUE(d->Import(cfg, kBootstrap, "prp_1,ctr_2").HasError("missing group id or contract id"));
  EXPECT_TRUE(d->Import(cfg, kBootstrap, "1,2,3,4").HasError("invalid property identifier: 1,2,3,4"));

  ASSERT_TRUE(d->Import(cfg, kBootstrap, id).ok());
  api_->RemoveProperty(id);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kBootstrap).has_value()) << "gone on the platform: removed from state";
  ExpectSigned();
}

TEST_P(PropertyE2E, BootstrapDestroyRemovesThePropertyTheResourceTookOver) {
  auto d = NewDriver();
  const std::string cfg = BootstrapConfig(Bare(), true);
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(kBootstrap, "id");
  // The property resource goes first and, having taken the property over, only forgets it. The
  // bootstrap follows and deletes it. Deleted in both steps, it would be missing at the second.
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasProperty(id));
  ExpectSigned();
}

// ---- data sources ----

TEST_P(PropertyE2E, PropertyDataSources) {
  const std::string id = api_->AddProperty("listed");
  // In another group than the one listed, so the single entry expected below shows that the list
  // is limited to the group.
  api_->AddProperty("elsewhere", "grp_200");
  api_->Activate(id, 1, "STAGING");
  // `latest` names no version and `one` names version 1. The property has just that version, so
  // both must find it.
  Json data = {
      {"tivrak_properties", {{"all", {{"group_id", "100"}, {"contract_id", "ctr_1-ABC"}}}}},
      {"tivrak_properties_search", {{"by_name", {{"key", "propertyName"}, {"value", "listed"}}}}},
      {"tivrak_property", {{"latest", {{"name", "listed"}}}, {"one", {{"name", "listed"}, {"version", 1}}}}},
  };
  const std::string cfg = Json{{"provider", {{"tivrak", Json::object()}}}, {"data", data}}.dump();
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();

  // Group and contract ID are joined with nothing between them. The group was configured as `100`,
  // so the prefix is added before the ID is made.
  EXPECT_EQ(d->StateString("data.tivrak_properties.all", "id"), "grp_100ctr_1-ABC");
  auto listed = d->StateAttr("data.tivrak_properties.all", "properties");
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->Length(), 1u) << listed->DebugString();
  EXPECT_EQ(listed->Index(0).GetAttr("property_name").AsString(), "listed");
  EXPECT_EQ(listed->Index(0).GetAttr("staging_version").AsNumber().ToInt64(), 1);
  // A network with no active version reads as 0, not null. The property was activated on staging
  // only.
  EXPECT_EQ(listed->Index(0).GetAttr("production_version").AsNumber().ToInt64(), 0);

  EXPECT_EQ(d->StateString("data.tivrak_properties_search.by_name", "id"), "propertyName:listed");
  auto found = d->StateAttr("data.tivrak_properties_search.by_name", "properties");
  ASSERT_TRUE(found && found->Length() == 1) << (found ? found->DebugString() : "");
  EXPECT_EQ(found->Index(0).GetAttr("staging_status").AsString(), "ACTIVE");

  const std::string one = "data.tivrak_property.one";
  EXPECT_EQ(d->StateString(one, "id"), id);
  EXPECT_EQ(d->StateString(one, "product_id"), "prd_Fresca");
  EXPECT_EQ(d->StateString(one, "rule_format"), "latest");
  // The attribute is a string of JSON, so it has to be parsed before a part of it can be compared.
  auto rules = Json::parse(d->StateString(one, "rules"));
  EXPECT_EQ(rules["propertyId"], id) << "the whole rule-tree answer";
  EXPECT_EQ(rules["rules"]["name"], "default");
  EXPECT_EQ(d->StateString("data.tivrak_property.latest", "property_id"), id);
  ExpectEmptyPlan(*d, cfg);

  // One search has both a wrong key and an empty value. Both errors must come from the same plan,
  // so the first does not hide the second.
  auto bad = d->Plan(Json{{"provider", {{"tivrak", Json::object()}}},
                          {"data", {{"tivrak_properties_search", {{"s", {{"key", "name"}, {"value", ""}}}}}}}}
                         .dump());
  EXPECT_TRUE(
      bad.HasError("expected key to be one of ['edgeHostname', 'hostname', 'propertyName'], got name"))
      << bad.Report();
  EXPECT_TRUE(bad.HasError("provided value cannot be blank")) << bad.Report();
  auto missing = d->Plan(Json{{"provider", {{"tivrak", Json::object()}}},
                              {"data", {{"tivrak_property", {{"x", {{"name", "nothing"}}}}}}}}
                             .dump());
  EXPECT_TRUE(missing.HasError("property not found: nothing")) << missing.Report();
  ExpectSigned();
}

// Under the Terraform CLI: a CP code, an edge hostname, a property whose hostname points at the
// edge hostname and whose rule tree bills to the CP code, and the activation of its latest version,
// all by reference. The fake's activations end as they are made, so the plug-in's minute between
// two status reads never comes.
std::string SiteHCL(const std::string& cp_code_name, const std::string& ttl) {
  // Both arguments are put into the HCL as they are and must contain nothing that needs escaping.
  // The `cpCode` behavior comes first and `caching` second, so the ttl is at `behaviors[1]` here,
  // not at `behaviors[0]` as in Tree. The activation takes its version from `latest_version`, so a
  // rule change that makes a new version also changes the activation.
  return R"(
resource "tivrak_cp_code" "c" {
  name        = ")" + cp_code_name + R"("
  contract_id = "ctr_1-ABC"
  group_id    = "grp_100"
  product_id  = "prd_Fresca"
}

resource "tivrak_edge_hostname" "e" {
  contract_id   = "ctr_1-ABC"
  group_id      = "grp_100"
  product_id    = "prd_Fresca"
  edge_hostname = "www.example.com.edge.tivrak.net"
  ip_behavior   = "IPV4"
}

resource "tivrak_property" "p" {
  name        = "site"
  contract_id = "ctr_1-ABC"
  group_id    = "grp_100"
  product_id  = "prd_Fresca"

  hostnames {
    cname_from             = "www.example.com"
    cname_to               = tivrak_edge_hostname.e.edge_hostname
    cert_provisioning_type = "HARLO_MANAGED"
  }

  rules = jsonencode({
    rules = {
      name = "default"
      behaviors = [
        { name = "cpCode", options = { value = { id = tonumber(trimprefix(tivrak_cp_code.c.id, "cpc_")) } } },
        { name = "caching", options = { behavior = "MAX_AGE", ttl = ")" + ttl + R"(" } },
      ]
      options = {}
    }
  })
}

resource "tivrak_property_activation" "a" {
  property_id = tivrak_property.p.id
  version     = tivrak_property.p.latest_version
  network     = "STAGING"
  contact     = ["ops@example.com"]
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(PropertyE2E, SiteCreateUpdateImportVanishAndDestroy) {
  const std::string c = "tivrak_cp_code.c", e = "tivrak_edge_hostname.e", a = "tivrak_property_activation.a";
  auto tf = NewPlayer();
  std::string hcl = SiteHCL("downloads", "1d");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, a, tfdriver::Action::kCreate);
  // Kept for the whole test. The checks after the update use these same IDs, so a replaced object
  // would fail them.
  const std::string cp_code = tf->StateString(c, "id"), edge_hostname = tf->StateString(e, "id");
  const std::string id = tf->StateString(kAddr, "id");
  EXPECT_EQ(api_->CPCodeName(cp_code), "downloads");
  ASSERT_TRUE(api_->EdgeHostname(edge_hostname).has_value());
  auto v1 = api_->GetVersion(id, 1);
  ASSERT_TRUE(v1);
  ASSERT_EQ(v1->hostnames.size(), 1u);
  EXPECT_EQ(v1->hostnames[0]["cnameTo"], "www.example.com.edge.tivrak.net");
  // Cuts off the four characters of `cpc_` and compares a number, as the HCL does with trimprefix
  // and tonumber. A text value in the tree would not be equal.
  EXPECT_EQ(v1->rules["behaviors"][0]["options"]["value"]["id"], std::stoll(cp_code.substr(4)))
      << "the CP code by reference";
  EXPECT_EQ(api_->ActiveVersion(id, "STAGING"), 1);
  ExpectEmptyPlan(*tf, hcl);

  // The CP code renamed; version 1 is active, so the rule change makes version 2, which the
  // activation follows.
  hcl = SiteHCL("downloads-2", "2d");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // One edit has to reach three objects: the CP code through its new name, the property through
  // its ttl, and the activation through the version number that follows from it.
  for (const std::string& changed : {c, std::string(kAddr), a}) {
    ExpectAction(updated, changed, tfdriver::Action::kUpdate, changed);
  }
  ExpectAction(updated, e, tfdriver::Action::kNoOp);
  EXPECT_EQ(api_->CPCodeName(cp_code), "downloads-2");
  EXPECT_EQ(api_->LatestVersion(id), 2);
  EXPECT_EQ(api_->GetVersion(id, 1)->rules["behaviors"][1]["options"]["ttl"], "1d") << "the live version kept";
  EXPECT_EQ(api_->GetVersion(id, 2)->rules["behaviors"][1]["options"]["ttl"], "2d");
  EXPECT_EQ(api_->LiveWrites(), 0);
  EXPECT_EQ(api_->ActiveVersion(id, "STAGING"), 2);
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: only reads reach the platform.
  const size_t before = fp_.RequestCount();
  // This import ID names no version. The latest one, version 2, holds the configured tree, so
  // there is nothing to write afterwards.
  ExpectImportedAgain(*tf, hcl, kAddr, id + ",ctr_1-ABC,grp_100");
  EXPECT_EQ(tf->StateString(kAddr, "id"), id);
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());

  // Gone outside Terraform; the property names it by the configured name, so nothing else changes.
  api_->RemoveEdgeHostname(edge_hostname);
  ExpectPlannedAgain(*tf, hcl, e, "Edge Hostname not found");

  // Deactivated, then the property deleted; the CP code, which the platform keeps, and the vanished
  // edge hostname are only forgotten.
  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // The deactivation has to come before the delete, because the platform refuses to remove a
  // property with an active version.
  EXPECT_EQ(api_->ActiveVersion(id, "STAGING"), 0);
  EXPECT_FALSE(api_->HasProperty(id));
  EXPECT_EQ(api_->CPCodeName(cp_code), "downloads-2");
  // Version 1 activated on staging, then version 2, then the deactivation made by the destroy. The
  // import and the plans in between asked for none.
  EXPECT_EQ(api_->ActivationRequests(), 3);
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(PropertyE2E);

}  // namespace
}  // namespace tivrak::provider::products::property
