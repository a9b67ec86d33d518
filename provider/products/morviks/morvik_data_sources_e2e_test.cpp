// The function data sources under the test driver, against the fake platform's model of the
// edge-compute API. Each apply is followed by a plan that must be empty.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/morviks/bundle.h"
#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/testsupport/bundles.h"
#include "provider/products/morviks/testsupport/fake_morviks.h"
#include "provider/products/morviks/testsupport/fast.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::morviks {
namespace {

using nlohmann::json;
using testsupport::Bundle;
using testsupport::FakeMorviks;
namespace producte2e = tivrak::testing::producte2e;
using producte2e::Config;

using testsupport::Fast;

// Seeds a fake platform with functions, versions, activations, tiers and environments, reads them
// back through data sources, and compares the driver's state with what was seeded. Platform data
// has to be in api_ before the apply that reads it. ApplyAndSettle carries the successful reads,
// and the tests then look at state attributes, at files under dir_, or at the requests recorded by
// fp_ when the query sent is what matters. Expected failures run on a driver of their own and are
// matched by error text, so they leave the state of the main driver alone.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string, so a bundle that was never written shows
  // up as a content mismatch.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DataSourcesE2E : public producte2e::ProductE2E {
 protected:
  DataSourcesE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip raised in the base SetUp only leaves that function, so it has to be checked again
    // here. Returning early keeps dir_ empty, which TearDown relies on.
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeMorviks>(fp_);
    std::string tmpl = (std::filesystem::temp_directory_path() / "morvik-ds-XXXXXX").string();
    // mkdtemp replaces the trailing X characters in place, so it needs the writable buffer of tmpl
    // rather than a constant string.
    dir_ = mkdtemp(tmpl.data());
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // Plans, applies and plans again: a data source must read the same both times.
  tfdriver::RunResult ApplyAndSettle(tfdriver::Driver& d, const std::string& cfg) {
    // The second plan runs only after a successful apply. A failed one is returned as it is, so
    // the caller can assert on its errors and print its report.
    auto applied = d.Apply(cfg);
    if (applied.ok()) ExpectEmptyPlan(d, cfg);
    return applied;
  }
  // An attribute that is absent, null or unknown becomes nullopt, so comparing it with a number
  // fails the expectation instead of converting a value that is not there.
  static std::optional<int64_t> Int(const tfdriver::Driver& d, const std::string& addr, const std::string& attr) {
    auto v = d.StateAttr(addr, attr);
    if (!v || v->IsNullOrUnknown()) return std::nullopt;
    return v->AsNumber().ToInt64();
  }

  std::unique_ptr<FakeMorviks> api_;
  std::string dir_;
};

TEST_P(DataSourcesE2E, FunctionByIDOrNameWritesItsNewestBundle) {
  const int64_t id = api_->AddFunction("fn1", 42, 100);
  // The two versions differ in their main.js text, so the byte comparison with the newest bundle
  // tells which one was written.
  api_->AddVersion(id, Bundle({{"main.js", "old and longer content"}}));
  const std::string newest = Bundle({{"main.js", "new"}});
  api_->AddVersion(id, newest);
  // The error list is empty and the warning list is not: the read must succeed and still report
  // the warning.
  api_->set_validation(json::array(), json::array({{{"type", "W"}, {"message", "m"}}}));
  // Neither "missing" nor "missing/dir" exists in the fresh directory, so the read has to create
  // the parents before it can write the file.
  const std::string path = dir_ + "/missing/dir/bundle.tgz";
  auto d = NewDriver();
  const std::string cfg = Config().Data("tivrak_morvik", "f", {{"morvik_id", id}, {"local_bundle", path}}).str();
  auto read = ApplyAndSettle(*d, cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const char* addr = "data.tivrak_morvik.f";
  EXPECT_EQ(ReadFile(path), newest) << "the newest version by creation time, and only it";
  EXPECT_EQ(d->StateString(addr, "version"), "2");
  EXPECT_EQ(d->StateString(addr, "local_bundle_hash"), *GetSHAFromBundleBytes(newest));
  EXPECT_EQ(d->StateString(addr, "group_id"), "42");
  // The order of the keys matters in this text comparison: type comes before message, whereas
  // nlohmann's default object would dump them alphabetically, message first.
  EXPECT_EQ(d->StateString(addr, "warnings[0]"), R"({"type":"W","message":"m"})");
  EXPECT_EQ(d->StateString(addr, "id"), std::to_string(id));

  // By name; a second function of the same name makes the name ambiguous.
  auto by_name = NewDriver();
  const std::string named = Config().Data("tivrak_morvik", "f", {{"name", "fn1"}, {"local_bundle", path}}).str();
  auto found = ApplyAndSettle(*by_name, named);
  ASSERT_TRUE(found.ok()) << found.Report();
  EXPECT_EQ(Int(*by_name, addr, "morvik_id"), id);
  // Names match by exact case: "FN1" does not find "fn1".
  auto none = NewDriver()->Apply(Config().Data("tivrak_morvik", "f", {{"name", "FN1"}}).str());
  EXPECT_TRUE(none.HasError("could not get morvik by name: no morviks found with the given name: FN1")) << none.Report();
  // The second "fn1" is in group 7, not 42, and the name is still ambiguous, so the group does not
  // narrow the lookup. The configuration is the one that succeeded above; only the platform has
  // changed.
  api_->AddFunction("fn1", 7, 100);
  auto twice = NewDriver()->Apply(named);
  EXPECT_TRUE(twice.HasError("multiple morviks found with the given name: fn1. Try using the morvik ID instead"))
      << twice.Report();
}

TEST_P(DataSourcesE2E, FunctionWithoutVersionsWritesNoFile) {
  // With no version there is no bundle to fetch. The read still succeeds with local_bundle set,
  // leaves the path absent and stores an empty hash.
  const int64_t id = api_->AddFunction("bare", 42, 100);
  const std::string path = dir_ + "/bare.tgz";
  auto d = NewDriver();
  const std::string cfg = Config().Data("tivrak_morvik", "f", {{"morvik_id", id}, {"local_bundle", path}}).str();
  auto read = ApplyAndSettle(*d, cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(d->StateString("data.tivrak_morvik.f", "name"), "bare");
  EXPECT_EQ(d->StateString("data.tivrak_morvik.f", "local_bundle_hash"), "");
}

TEST_P(DataSourcesE2E, ActivationOfANetwork) {
  const int64_t id = api_->AddFunction("fn1", 42, 100);
  api_->AddVersion(id, Bundle({{"main.js", "1"}}));
  // Only production gets an activation, so the two data sources below, which differ just in
  // network, must give different answers for one function.
  const int64_t live = api_->AddActivation(id, "1", "PRODUCTION");
  auto d = NewDriver();
  const std::string cfg = Config()
                              .Data("tivrak_morvik_activation", "p", {{"morvik_id", id}, {"network", "PRODUCTION"}})
                              .Data("tivrak_morvik_activation", "s", {{"morvik_id", id}, {"network", "STAGING"}})
                              .str();
  auto read = ApplyAndSettle(*d, cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(Int(*d, "data.tivrak_morvik_activation.p", "activation_id"), live);
  EXPECT_EQ(d->StateString("data.tivrak_morvik_activation.p", "version"), "1");
  // Never activated on staging: no failure, nothing live.
  EXPECT_EQ(d->StateString("data.tivrak_morvik_activation.s", "id"), std::to_string(id) + ":STAGING");
  // Both a null activation_id and a stored 0 pass here, since value_or turns the missing number
  // into 0.
  EXPECT_EQ(Int(*d, "data.tivrak_morvik_activation.s", "activation_id").value_or(0), 0);
  EXPECT_EQ(d->StateString("data.tivrak_morvik_activation.s", "version"), "");
  // The network is checked by exact case, and already at plan: "Staging" is refused although
  // "STAGING" is accepted.
  auto refused = NewDriver()->Plan(
      Config().Data("tivrak_morvik_activation", "x", {{"morvik_id", id}, {"network", "Staging"}}).str());
  EXPECT_TRUE(refused.HasError("expected network to be one of [\"STAGING\" \"PRODUCTION\"], got Staging"))
      << refused.Report();
}

TEST_P(DataSourcesE2E, ResourceTierByContractAndName) {
  // Tiers 200 and 300 share a name, so the order of this list decides the result: "Dynamic
  // Compute" must give 200.
  api_->set_resource_tiers({{"resourceTiers",
                             {{{"resourceTierId", 100}, {"resourceTierName", "Basic Compute"}},
                              {{"resourceTierId", 200}, {"resourceTierName", "Dynamic Compute"}},
                              {{"resourceTierId", 300}, {"resourceTierName", "Dynamic Compute"}}}}});
  auto d = NewDriver();
  // The contract is written once with its ctr_ prefix and once without. Both must be queried as
  // 1-ABC, while the id of "a" keeps the prefix as configured.
  const std::string cfg =
      Config()
          .Data("tivrak_morviks_resource_tier", "a", {{"contract_id", "ctr_1-ABC"}, {"resource_tier_name", "Dynamic Compute"}})
          .Data("tivrak_morviks_resource_tier", "b", {{"contract_id", "1-ABC"}, {"resource_tier_name", "Basic Compute"}})
          .str();
  auto read = ApplyAndSettle(*d, cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(Int(*d, "data.tivrak_morviks_resource_tier.a", "resource_tier_id"), 200) << "the first of equal names";
  EXPECT_EQ(d->StateString("data.tivrak_morviks_resource_tier.a", "id"), "ctr_1-ABC:Dynamic Compute");
  EXPECT_EQ(Int(*d, "data.tivrak_morviks_resource_tier.b", "resource_tier_id"), 100);
  for (const auto& r : fp_.Requests()) {
    if (r.path == "/morviks/v1/resource-tiers") {
      EXPECT_EQ(r.raw_query, "contractId=1-ABC");
    }
  }
  // Tier names are compared by exact case too, so "basic compute" misses "Basic Compute".
  auto missing = NewDriver()->Apply(
      Config().Data("tivrak_morviks_resource_tier", "c", {{"contract_id", "1-ABC"}, {"resource_tier_name", "basic compute"}})
          .str());
  EXPECT_TRUE(missing.HasError("Resource tier with name: 'basic compute' was not found")) << missing.Report();
}

TEST_P(DataSourcesE2E, PropertyRuleNamesTheFunctionAsText) {
  // No function is added to the fake, so the rule must come from the configured number alone,
  // without needing function 42 to exist.
  auto d = NewDriver();
  const std::string cfg = Config().Data("tivrak_morviks_property_rules", "r", {{"morvik_id", 42}}).str();
  auto read = ApplyAndSettle(*d, cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  // The whole text is compared, including indentation and key order, and the number 42 must come
  // out as the string "42".
  EXPECT_EQ(d->StateString("data.tivrak_morviks_property_rules.r", "json"),
            "{\n  \"name\": \"morvik\",\n  \"options\": {\n    \"enabled\": true,\n    \"morvikId\": \"42\"\n  }\n}");
  EXPECT_EQ(d->StateString("data.tivrak_morviks_property_rules.r", "id"), "42");
}

TEST_P(DataSourcesE2E, EnvironmentsAndTheirFunctionLocations) {
  const int64_t id = api_->AddFunction("fn1", 42, 100);
  // The environment has production fields but no staging ones, which is what the null checks below
  // depend on.
  api_->set_environments({{"limitedAccessToEnvironments", true},
                          {"environments",
                           {{{"environmentName", "prod"},
                             {"environmentDisplayName", "Production"},
                             {"profileType", "Production"},
                             {"workspaceName", "ws"},
                             {"workspaceDisplayName", "Workspace"},
                             {"latestVersion", 5},
                             {"productionVersion", 4},
                             {"productionVersionLink", "https://rules/4"}}}}});
  api_->set_locations({{"locations", {{{"location", "/rules/children/0"}, {"continueOnError", true}}}}});
  auto d = NewDriver();
  const std::string cfg = Config()
                              .Data("tivrak_morviks_environments", "e", {{"morvik_id", id}})
                              .Data("tivrak_morviks_environment_morvik_locations", "l",
                                    {{"morvik_id", id},
                                     {"workspace_name", "ws"},
                                     {"environment_name", "prod"},
                                     {"environment_version", 4}})
                              .str();
  auto read = ApplyAndSettle(*d, cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const char* env = "data.tivrak_morviks_environments.e";
  EXPECT_TRUE(d->StateAttr(env, "limited_access_to_environments")->AsBool());
  EXPECT_EQ(d->StateString(env, "environments[0].environment_display_name"), "Production");
  EXPECT_EQ(Int(*d, env, "environments[0].latest_version"), 5);
  EXPECT_EQ(Int(*d, env, "environments[0].production_version"), 4);
  EXPECT_EQ(d->StateString(env, "environments[0].production_version_link"), "https://rules/4");
  // A missing staging version must stay null; a 0 would read as a real version number.
  EXPECT_TRUE(d->StateAttr(env, "environments[0].staging_version")->IsNull()) << "nothing on staging";
  EXPECT_TRUE(d->StateAttr(env, "environments[0].staging_version_link")->IsNull());
  const char* loc = "data.tivrak_morviks_environment_morvik_locations.l";
  EXPECT_EQ(d->StateString(loc, "locations[0].location"), "/rules/children/0");
  EXPECT_TRUE(d->StateAttr(loc, "locations[0].continue_on_error")->AsBool());
  std::vector<std::string> queries;
  for (const auto& r : fp_.Requests()) {
    // The recorded requests also include those of the locations data source, so only this
    // function's environments path is collected.
    if (r.path == "/morviks/v1/ids/" + std::to_string(id) + "/environments") queries.push_back(r.raw_query);
  }
  // This has to be an ASSERT: calling front() on an empty vector is undefined, so the test must
  // stop here if nothing was requested.
  ASSERT_FALSE(queries.empty());
  // The parameter is sent explicitly as false even though the configuration leaves it out.
  EXPECT_EQ(queries.front(), "activeOnly=false") << "active_only left out";

  // An empty workspace_name is refused by the plan itself, with an error that names the argument.
  auto empty_name = NewDriver()->Plan(Config()
                                          .Data("tivrak_morviks_environment_morvik_locations", "l",
                                                {{"morvik_id", id},
                                                 {"workspace_name", ""},
                                                 {"environment_name", "prod"},
                                                 {"environment_version", 4}})
                                          .str());
  EXPECT_FALSE(empty_name.ok());
  EXPECT_TRUE(empty_name.HasError("workspace_name")) << empty_name.Report();
}

// gtest runs TEST_P bodies only for a suite that has been instantiated with parameters, so a
// fixture without such a line would run none of its tests.
TIVRAK_PRODUCT_E2E_MODES(DataSourcesE2E);

}  // namespace
}  // namespace tivrak::provider::products::morviks
