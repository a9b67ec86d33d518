// tivrak_property_include and the include data sources under the test driver, in process (the
// binary flow also through the plug-in binary), against the model of the include API. Every apply is followed by a
// plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "provider/products/property/property.h"
#include "provider/products/property/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::property {
namespace {

using Json = nlohmann::json;
using testsupport::FakeAPI;

// The address of the resource that Config writes under the name i; tests that build other
// resources use their own addresses.
constexpr const char* kAddr = "tivrak_property_include.i";

// Each test gets its own API model on top of the base fixture's fp_, so includes and recorded
// requests do not carry over from one test to the next.
class IncludeE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  IncludeE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip in the base SetUp does not stop this function, so the model is built only when the
    // test will run; otherwise api_ stays null.
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }
  // Counts the recorded requests with exactly this method whose path contains path_part anywhere.
  // A path part that ends in an include id therefore also counts requests for what lies below that
  // include, such as its versions.
  size_t Count(const std::string& method, const std::string& path_part) const {
    size_t n = 0;
    for (const auto& r : fp_.Requests())
      n += r.method == method && r.path.find(path_part) != std::string::npos;
    return n;
  }
  std::unique_ptr<FakeAPI> api_;
};

// Builds a rule tree with one behavior. The null option is there on purpose: the platform drops
// it, and the plans that follow must not take that for a change. Keys in extra replace whole
// entries of the tree and are not merged into them, so an extra "behaviors" would replace the
// array.
Json Rules(const std::string& behavior, Json extra = Json::object()) {
  Json rules = {{"name", "default"},
                {"behaviors",
                 Json::array({{{"name", behavior}, {"options", {{"enabled", true}, {"gone", nullptr}}}}})}};
  rules.update(extra);
  return {{"rules", rules}};
}

// A complete configuration with one include, in which attrs replaces or adds single attributes.
// The contract, group and product are given without their prefixes so that the tests also cover
// how those are handled. A default can be replaced but not taken out; a test that needs an
// attribute missing has to erase it from the result.
std::string Config(Json attrs) {
  Json i = {{"contract_id", "1-ABC"}, {"group_id", "100"},       {"product_id", "Fresca"},
            {"name", "shared-rules"}, {"type", "MICROSERVICES"}, {"rule_format", "v2026-01-02"}};
  i.update(attrs);
  return Json{{"provider", {{"tivrak", Json::object()}}},
              {"resource", {{"tivrak_property_include", {{"i", i}}}}}}
      .dump();
}

// The rules attribute is JSON text inside the JSON configuration, so the tree is dumped to a
// string first. It replaces any rules already in attrs.
std::string WithRules(const Json& rules, Json attrs = Json::object()) {
  attrs["rules"] = rules.dump();
  return Config(attrs);
}

// Gives -1 when the attribute is missing, unknown, null or not a whole number, so a comparison
// with a real version fails cleanly. It cannot tell those cases apart; a test that must see null
// reads StateAttr itself.
int64_t Int(tfdriver::Driver& d, const char* address, const char* path) {
  auto v = d.StateAttr(address, path);
  return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(-1) : -1;
}

// One include goes through its whole life, and each step starts from the state and the versions
// left by the one before, so the steps cannot be reordered. It starts with version 1 edited in
// place, goes on to version 2 once version 1 is live, and ends with a destroy that is first
// refused and then allowed.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(IncludeE2E, CreateEditInPlaceThenInANewVersionOnceActiveAndDestroy) {
  auto d = NewDriver();
  const std::string cfg = WithRules(Rules("caching"));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kAddr, "id");
  ASSERT_TRUE(api_->HasInclude(id)) << id;
  // The configuration says 1-ABC, 100 and Fresca, while the state holds the prefixed ids. The
  // empty plan further down shows that this difference does not count as a change.
  EXPECT_EQ(d->StateString(kAddr, "contract_id"), "ctr_1-ABC");
  EXPECT_EQ(d->StateString(kAddr, "group_id"), "grp_100");
  EXPECT_EQ(d->StateString(kAddr, "product_id"), "prd_Fresca");
  EXPECT_EQ(d->StateString(kAddr, "staging_version"), "");
  EXPECT_FALSE(d->StateString(kAddr, "asset_id").empty());
  EXPECT_EQ(Int(*d, kAddr, "latest_version"), 1);
  auto v1 = api_->GetIncludeVersion(id, 1);
  ASSERT_TRUE(v1);
  EXPECT_EQ(v1->rule_format, "v2026-01-02") << "the rule format travels as the media type";
  EXPECT_EQ(v1->rules["behaviors"][0]["name"], "caching");
  // Creating the include with rules takes exactly one write of the rule tree.
  EXPECT_EQ(Count("PUT", "/rules"), 1u);
  // The platform drops null options and adds its match mode: still no change.
  ExpectEmptyPlan(*d, cfg);

  // Version 1 is inactive on both networks: it is edited in place.
  const std::string edited = WithRules(Rules("gzip"));
  auto in_place = d->Apply(edited);
  ASSERT_TRUE(in_place.ok()) << in_place.Report();
  // The version number staying at 1 while the behavior changes is what shows an edit in place.
  EXPECT_EQ(api_->IncludeLatestVersion(id), 1);
  EXPECT_EQ(api_->GetIncludeVersion(id, 1)->rules["behaviors"][0]["name"], "gzip");
  EXPECT_EQ(Int(*d, kAddr, "latest_version"), 1);
  ExpectEmptyPlan(*d, edited);

  // Active on staging: the next edit goes into a new version made from it.
  api_->ActivateInclude(id, 1, "STAGING");
  // The activation was made directly in the model, so the state learns of it only through this
  // refresh.
  auto refreshed = d->Refresh(edited);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(d->StateString(kAddr, "staging_version"), "1");
  const std::string second = WithRules(Rules("brotli"));
  auto planned = d->Plan(second);
  ASSERT_TRUE(planned.ok()) << planned.Report();
  // At plan time latest_version must be unknown: version 1 is live, so the apply will end with
  // version 2, and a plan that promised 1 would not agree with that result.
  EXPECT_FALSE(planned.FindChange(kAddr)->after.GetAttr("latest_version").IsKnown())
      << "the version number may move";
  auto new_version = d->Apply(second);
  ASSERT_TRUE(new_version.ok()) << new_version.Report();
  EXPECT_EQ(api_->IncludeLatestVersion(id), 2);
  EXPECT_EQ(api_->GetIncludeVersion(id, 1)->rules["behaviors"][0]["name"], "gzip")
      << "the live version is kept";
  EXPECT_EQ(api_->GetIncludeVersion(id, 2)->rules["behaviors"][0]["name"], "brotli");
  EXPECT_EQ(Int(*d, kAddr, "latest_version"), 2);
  EXPECT_EQ(api_->LiveWrites(), 0);
  ExpectEmptyPlan(*d, second);

  // A new rule format alone is written in place into the inactive version 2.
  const std::string reformatted = WithRules(Rules("brotli"), {{"rule_format", "v2026-03-04"}});
  // Version 1 is still live on staging, but the edit goes to the latest version, 2, which is
  // active nowhere. No version 3 appears.
  auto formatted = d->Apply(reformatted);
  ASSERT_TRUE(formatted.ok()) << formatted.Report();
  EXPECT_EQ(api_->IncludeLatestVersion(id), 2);
  EXPECT_EQ(api_->GetIncludeVersion(id, 2)->rule_format, "v2026-03-04");
  EXPECT_EQ(d->StateString(kAddr, "rule_format"), "v2026-03-04");
  ExpectEmptyPlan(*d, reformatted);

  // Refused while a version is live; allowed once it is deactivated.
  api_->ActivateInclude(id, 2, "PRODUCTION");
  auto refused = d->Destroy(reformatted);
  ASSERT_FALSE(refused.ok());
  const auto errors = refused.Errors();
  // One heading and then one error for each live version: version 1 has been on staging since the
  // earlier step, and version 2 was just put on production. The count is asserted because the
  // lines below index into the list.
  ASSERT_EQ(errors.size(), 3u) << refused.Report();
  EXPECT_EQ(errors[0].summary, "Include '" + id + "' could not be deleted due to the following reason(s):");
  EXPECT_EQ(errors[1].summary, "version '1' is active on 'STAGING' network");
  EXPECT_EQ(errors[2].summary, "version '2' is active on 'PRODUCTION' network");
  // A refused destroy must leave both the include and its state entry, or the second destroy would
  // have nothing to delete.
  EXPECT_TRUE(api_->HasInclude(id));
  EXPECT_TRUE(d->StateValue(kAddr));
  // Both have to be deactivated, since each live version was a reason for refusal of its own.
  api_->ActivateInclude(id, 1, "STAGING", "DEACTIVATE");
  api_->ActivateInclude(id, 2, "PRODUCTION", "DEACTIVATE");
  auto destroyed = d->Destroy(reformatted);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasInclude(id));
  EXPECT_FALSE(d->StateValue(kAddr));
  ExpectSigned();
}

TEST_P(IncludeE2E, WithoutRulesTheDefaultTreeIsKeptAndRuleErrorsAreReported) {
  // Set before the apply, so that the reads made during the create already return the error.
  api_->SetRuleErrors(Json::array({{{"type", "https://problems.example/missing"},
                                    {"title", "Missing option"},
                                    {"detail", "origin is required"},
                                    {"errorLocation", "#/rules/behaviors/0"}}}));
  auto d = NewDriver();
  const std::string cfg = Config(Json::object());
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // Without a rules attribute the provider must not write a tree of its own. The state then shows
  // the default tree the include was created with.
  EXPECT_EQ(Count("PUT", "/rules"), 0u) << "nothing to write";
  EXPECT_EQ(Json::parse(d->StateString(kAddr, "rules"))["rules"]["name"], "default");
  const std::string errors = d->StateString(kAddr, "rule_errors");
  // The errors are kept as JSON text holding an array, so the test parses it before looking at the
  // first entry. They are reported in the state and do not fail the apply.
  EXPECT_EQ(Json::parse(errors)[0]["detail"], "origin is required");
  // Looks for a line that starts with two spaces and an opening brace, which is how the first
  // entry of the array appears when indented by two.
  EXPECT_NE(errors.find("\n  {"), std::string::npos) << "indented by two spaces: " << errors;
  EXPECT_EQ(d->StateString(kAddr, "rule_warnings"), "");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// Each refusal names the attribute it refused.
TEST_P(IncludeE2E, RefusedConfigurations) {
  // All cases only plan, and each changes a single attribute of a valid configuration, so an error
  // can come from that attribute alone.
  auto d = NewDriver();
  struct Case {
    Json attrs;
    std::string error;
  };
  // The name lengths are taken right at the limits: 2 and 86 characters are refused here, while 3
  // and 85 are accepted further down.
  const std::vector<Case> cases = {
      {{{"name", "ab"}}, "a name must be longer than 2 characters and shorter than 86 characters"},
      {{{"name", std::string(86, 'a')}},
       "a name must be longer than 2 characters and shorter than 86 characters"},
      {{{"name", "two words"}}, "a name must only contain letters, numbers, and these characters: . _ -"},
      {{{"rule_format", "latest"}}, "\"rule_format\" 'latest' is not valid"},
      {{{"rule_format", ""}}, "provided value cannot be blank"},
      {{{"type", "microservices"}}, "expected type to be one of"},
      {{{"rules", "{not json"}}, "\"rules\" contains an invalid JSON"},
  };
  for (const Case& c : cases) {
    auto r = d->Plan(Config(c.attrs));
    EXPECT_TRUE(r.HasError(c.error)) << c.attrs.dump() << "\n" << r.Report();
    for (const auto& e : r.Errors()) {
      // The only key in attrs is the attribute that was changed, so it is also the path expected
      // on every error. An error without a path compares as an empty string and fails.
      EXPECT_EQ(e.path ? e.path->ToString() : "", c.attrs.begin().key()) << e.summary;
    }
  }
  for (const std::string& name : {std::string("abc"), std::string(85, 'a')}) {
    auto r = d->Plan(Config({{"name", name}}));
    EXPECT_TRUE(r.ok()) << name << "\n" << r.Report();
  }
  // Config always puts product_id in, so it is erased from the finished configuration. This case
  // uses Apply because the message speaks of what is required during create.
  Json without_product = Json::parse(Config(Json::object()));
  without_product["resource"]["tivrak_property_include"]["i"].erase("product_id");
  auto no_product = d->Apply(without_product.dump());
  EXPECT_TRUE(no_product.HasError(
      "The argument \"product_id\" is required during create, but no definition was found"))
      << no_product.Report();
  // Counts over the whole test, so it covers the refused plans as well as the failed apply.
  EXPECT_EQ(Count("POST", "/tumvel/v1/includes"), 0u) << "refused before any call";
  EXPECT_FALSE(d->StateValue(kAddr));
  ExpectSigned();
}

// Follows one include through an import, an import with an incomplete id, and its removal behind
// the provider's back.
TEST_P(IncludeE2E, ImportAndAnIncludeGoneOutsideTerraform) {
  auto d = NewDriver();
  const std::string cfg = WithRules(Rules("caching"));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(kAddr, "id");

  // Only the state is cleared; the include stays in the model, as if it had been created by other
  // means.
  d->state() = {};
  auto imported = d->Import(cfg, kAddr, "ctr_1-ABC:grp_100:" + id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(d->StateString(kAddr, "contract_id"), "ctr_1-ABC") << "kept as given";
  EXPECT_EQ(d->StateString(kAddr, "name"), "shared-rules");
  EXPECT_EQ(d->StateString(kAddr, "product_id"), "prd_Fresca");
  // The import was given prefixed ids and the configuration has bare ones, yet nothing may be
  // planned.
  ExpectEmptyPlan(*d, cfg);

  // Cleared again so that the address is free for the next import. That id has two parts where
  // three are needed, and the message must repeat it as given.
  d->state() = {};
  auto short_id = d->Import(cfg, kAddr, "ctr_1-ABC:" + id);
  EXPECT_TRUE(
      short_id.HasError("property include import: invalid import id 'ctr_1-ABC:" + id +
                        "'- colon separated list of contract ID, group ID and property include ID has to be "
                        "supplied"))
      << short_id.Report();

  // Puts the include back into the state, because the refresh below needs an entry to find
  // missing.
  ASSERT_TRUE(d->Import(cfg, kAddr, "ctr_1-ABC:grp_100:" + id).ok());
  api_->RemoveInclude(id);
  auto gone = d->Refresh(cfg);
  ASSERT_TRUE(gone.ok()) << gone.Report();
  // An include that is gone is dropped from the state with a single warning and no error, so the
  // next plan creates it again.
  EXPECT_FALSE(d->StateValue(kAddr));
  ASSERT_EQ(gone.Warnings().size(), 1u) << gone.Report();
  EXPECT_EQ(gone.Warnings()[0].summary, "Property Include not found");
  auto planned = d->Plan(cfg);
  ASSERT_TRUE(planned.ok()) << planned.Report();
  EXPECT_EQ(planned.FindChange(kAddr)->action, tfdriver::Action::kCreate);
  ExpectSigned();
}

// Removed outside Terraform, then destroyed without a refresh: the delete's look-up finds it gone
// and the destroy succeeds.
// The latest version the include lists answering 404, or its rules, says nothing of the include
// being gone: the refresh fails naming what did not read and keeps it.
TEST_P(IncludeE2E, AListedVersionThatDoesNotReadKeepsTheInclude) {
  // Each case pairs the end of the path that will answer 404 with the start of the error expected
  // for it, so the two reads are told apart by their messages.
  const struct {
    const char* missed;
    const char* named;
  } cases[] = {
      {"/versions/1", "could not read version 1 of include "},
      {"/versions/1/rules", "could not read the rules of version 1 of include "},
  };
  // Every pass has its own driver and its own include, and destroys that include at the end, so
  // the passes do not meet.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missed);
    auto d = NewDriver();
    const std::string cfg = WithRules(Rules("caching"));
    ASSERT_TRUE(d->Apply(cfg).ok());
    const std::string id = d->StateString(kAddr, "id");
    fp_.MissReadOf(".*/includes/" + id + c.missed);
    auto refreshed = d->Refresh(cfg);
    EXPECT_TRUE(refreshed.HasError(c.named + id)) << refreshed.Report();
    EXPECT_FALSE(refreshed.HasWarning("not found")) << refreshed.Report();
    // Dropping the include here would make the next plan create a second one while the first still
    // exists.
    EXPECT_EQ(d->StateString(kAddr, "id"), id);
    ExpectEmptyPlan(*d, cfg);
    ASSERT_TRUE(d->Destroy(cfg).ok());
  }
}

// The refresh has to be left out: it would drop the missing include from the state, and the delete
// under test would never run.
TEST_P(IncludeE2E, ADeleteThatFindsTheIncludeGoneSucceeds) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config(Json::object())).ok());
  api_->RemoveInclude(d->StateString(kAddr, "id"));
  auto destroyed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  ExpectSigned();
}

TEST_P(IncludeE2E, TenIncludesInParallel) {
  // Config writes one resource only, so the blocks are put together here. Each include has its own
  // name and its own behavior, b0 to b9, so rules that end up in the wrong include are noticed.
  Json blocks = Json::object();
  for (int i = 0; i < 10; ++i) {
    blocks["i" + std::to_string(i)] = {{"contract_id", "1-ABC"},
                                       {"group_id", "100"},
                                       {"product_id", "Fresca"},
                                       {"name", "rules-" + std::to_string(i)},
                                       {"type", "COMMON_SETTINGS"},
                                       {"rule_format", "v2026-01-02"},
                                       {"rules", Rules("b" + std::to_string(i)).dump()}};
  }
  const std::string cfg =
      Json{{"provider", {{"tivrak", Json::object()}}}, {"resource", {{"tivrak_property_include", blocks}}}}
          .dump();
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  for (int i = 0; i < 10; ++i) {
    const std::string addr = "tivrak_property_include.i" + std::to_string(i);
    // The include is found through the id stored at its own address, which checks the state and
    // the written rules against each other.
    auto v = api_->GetIncludeVersion(d->StateString(addr, "id"), 1);
    ASSERT_TRUE(v) << addr;
    EXPECT_EQ(v->rules["behaviors"][0]["name"], "b" + std::to_string(i));
  }
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  ExpectSigned();
}

// The data source is named d, so its attributes are read at data.<type>.d.
std::string DataConfig(const std::string& type, Json attrs) {
  return Json{{"provider", {{"tivrak", Json::object()}}}, {"data", {{type, {{"d", std::move(attrs)}}}}}}
      .dump();
}

TEST_P(IncludeE2E, DataSourcesOfOneIncludeAndItsRules) {
  const std::string id = api_->AddInclude("shared-rules", 2);
  // Only production gets a live version; staging is left without one to see how the data source
  // shows that.
  api_->ActivateInclude(id, 2, "PRODUCTION");
  auto d = NewDriver();
  const Json where = {{"contract_id", "ctr_1-ABC"}, {"group_id", "grp_100"}, {"include_id", id}};
  auto one = d->Apply(DataConfig("tivrak_property_include", where));
  ASSERT_TRUE(one.ok()) << one.Report();
  const char* ds = "data.tivrak_property_include.d";
  EXPECT_EQ(d->StateString(ds, "id"), id);
  EXPECT_EQ(d->StateString(ds, "name"), "shared-rules");
  EXPECT_EQ(d->StateString(ds, "type"), "MICROSERVICES");
  EXPECT_EQ(Int(*d, ds, "latest_version"), 2);
  EXPECT_EQ(Int(*d, ds, "production_version"), 2);
  // Read directly and not through Int, which would give -1 for a missing attribute as well as for
  // null.
  auto staging = d->StateAttr(ds, "staging_version");
  ASSERT_TRUE(staging);
  EXPECT_TRUE(staging->IsNull()) << "no version is live on staging";

  Json rules_where = where;
  // Asks for version 1 although 2 is the latest, so the id ending in :1 shows that the version
  // asked for was used.
  rules_where["version"] = 1;
  auto rules = d->Apply(DataConfig("tivrak_property_include_rules", rules_where));
  ASSERT_TRUE(rules.ok()) << rules.Report();
  const char* rds = "data.tivrak_property_include_rules.d";
  EXPECT_EQ(d->StateString(rds, "id"), id + ":1");
  const std::string text = d->StateString(rds, "rules");
  EXPECT_EQ(Json::parse(text)["rules"]["name"], "default");
  EXPECT_EQ(text.substr(0, 3), "{\n ") << "indented by one space: " << text;
  EXPECT_EQ(d->StateString(rds, "rule_errors"), "");
  EXPECT_EQ(d->StateString(rds, "rule_format"), "latest");

  // Here an unknown include is an error, unlike the refresh of the resource, which only warns and
  // drops it.
  auto missing = d->Apply(
      DataConfig("tivrak_property_include",
                 {{"contract_id", "ctr_1-ABC"}, {"group_id", "grp_100"}, {"include_id", "inc_404"}}));
  EXPECT_TRUE(missing.HasError("fetching property include failed")) << missing.Report();
  ExpectSigned();
}

TEST_P(IncludeE2E, IncludesListedFilteredByTypeAndByParentProperty) {
  const std::string a = api_->AddInclude("a-rules");
  const std::string b = api_->AddInclude("b-rules");
  auto d = NewDriver();
  // The third include is made through the resource, which can set the type COMMON_SETTINGS; the
  // two added directly to the model count as MICROSERVICES in the cases below.
  ASSERT_TRUE(d->Apply(Config({{"name", "c-rules"}, {"type", "COMMON_SETTINGS"}})).ok());
  const std::string c = d->StateString(kAddr, "id");
  const std::string property = api_->AddProperty("site");
  const char* ds = "data.tivrak_property_includes.d";
  // Reads the state anew on each call, so it gives the list of the latest apply. With no list in
  // the state the result is empty.
  const auto ids = [&]() {
    std::vector<std::string> out;
    auto list = d->StateAttr(ds, "includes");
    for (size_t i = 0; list && i < list->Length(); ++i)
      out.push_back(list->Index(i).GetAttr("id").AsString());
    return out;
  };
  struct Case {
    Json filters;
    std::vector<std::string> ids;
    std::string id;
  };
  // The expected id starts with contract and group; the type and then the property with its
  // version are added only when that filter is set. Type MICROSERVICES with version 1 of the
  // property ends in :MICROSERVICES:, the property id and :1.
  const std::vector<Case> cases = {
      {Json::object(), {a, b, c}, "ctr_1-ABC:grp_100"},
      {{{"type", "COMMON_SETTINGS"}}, {c}, "ctr_1-ABC:grp_100:COMMON_SETTINGS"},
      {{{"parent_property", {{{"id", property}, {"version", 1}}}}},
       {a, b, c},
       "ctr_1-ABC:grp_100:" + property + ":1"},
      {{{"type", "MICROSERVICES"}, {"parent_property", {{{"id", property}, {"version", 1}}}}},
       {a, b},
       "ctr_1-ABC:grp_100:MICROSERVICES:" + property + ":1"},
  };
  for (const Case& k : cases) {
    Json attrs = {{"contract_id", "ctr_1-ABC"}, {"group_id", "grp_100"}};
    attrs.update(k.filters);
    Json cfg = Json::parse(DataConfig("tivrak_property_includes", attrs));
    // The resource has to stay in the configuration: the driver's state still holds it, so an
    // apply without it would destroy the third include and the lists would lack it.
    cfg["resource"] = Json::parse(Config({{"name", "c-rules"}, {"type", "COMMON_SETTINGS"}}))["resource"];
    auto r = d->Apply(cfg.dump());
    ASSERT_TRUE(r.ok()) << k.filters.dump() << "\n" << r.Report();
    // Compared without regard to order, so the test does not depend on the order of the list.
    EXPECT_THAT(ids(), ::testing::UnorderedElementsAreArray(k.ids)) << k.filters.dump();
    EXPECT_EQ(d->StateString(ds, "id"), k.id);
  }
  // The count runs over all four cases, two of which filter by parent property. Requests below the
  // include's path are counted too, hence a lower bound and not an exact number.
  const size_t gets = Count("GET", "/tumvel/v1/includes/" + a);
  EXPECT_GE(gets, 2u) << "one look-up per available include";
  auto refused =
      d->Plan(DataConfig("tivrak_property_includes",
                         {{"contract_id", "ctr_1-ABC"}, {"group_id", "grp_100"}, {"type", "OTHER"}}));
  EXPECT_TRUE(refused.HasError("expected type to be one of ['MICROSERVICES', 'COMMON_SETTINGS'], got OTHER"))
      << refused.Report();
  ExpectSigned();
}

// The bodies written with TEST_P run only for a suite that is instantiated, so the fixture has to
// be named here.
TIVRAK_PRODUCT_E2E_MODES(IncludeE2E);

}  // namespace
}  // namespace tivrak::provider::products::property
