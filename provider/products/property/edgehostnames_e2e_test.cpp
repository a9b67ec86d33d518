// Edge hostnames, CP codes, domain ownership and the contract look-ups under the test driver, in
// process (the binary flow also through the plug-in binary), against a stateful model of their
// APIs. Every apply is followed by a plan that must be empty. In process the sub-provider runs on
// short timings (the binary keeps the product's).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "provider/products/property/property.h"
#include "provider/products/property/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::property {
namespace {

using namespace std::chrono_literals;
using tivrak::testing::producte2e::Mode;
using Json = nlohmann::json;
using ::testing::HasSubstr;

// Starts from the product's defaults and replaces four timing records, so the rest of the
// configuration is the product's. The propagation poll goes from 5 ms pauses to 1 ms ones after 10
// ms, which lets a short test cross the threshold. defaultPollTimeout stays at 30 minutes: the
// validation test that wants a time-out sets its own `create` limit and moves the test clock.
SubproviderConfig Fast() {
  SubproviderConfig c = DefaultSubproviderConfig();
  c.cpCode = {.updatePollMinimum = 5ms, .updatePollInterval = 1ms, .cpCodeResourceUpdateTimeout = 300ms};
  c.domainValidation = {.searchInterval = 5ms, .defaultPollTimeout = 30min};
  c.lateValidation = {.searchInterval = 5ms};
  c.edgeHostName = {.edgeHostnamePollInterval = 5ms,
                    .dorvuPropagationPollIntervalThreshold = 10ms,
                    .dorvuPropagationPollIntervalAfterThreshold = 1ms,
                    .getEdgeHostnamePollInterval = 5ms,
                    // Its polls are short; the bound is for a hang, and a loaded machine needs seconds.
                    .edgeHostnameReadTimeout = 10s};
  return c;
}

// The product's record on short timings, without the rule-tree data sources, whose large
// schemas these flows do not need (the binary serves them all).
subprovider::Subprovider Product() {
  subprovider::Subprovider s = NewSubproviderWithConfig(Fast());
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test on
  // the data source's name. A flow that uses one of the erased data sources would not find it in
  // process, although the binary serves it.
  std::erase_if(s.sdk_data_sources,
                [](const auto& entry) { return entry.first.rfind("tivrak_property_rule", 0) == 0; });
  return s;
}

// Waits over several polls run on the short timings; tables of refused or varied input need no
// second run through the binary, whose every command pays for the product's whole schema.
constexpr const char* kInProcessOnly = "in process only";

// Fixture for both modes: the test parameter says whether the provider runs in process, on the
// record from Product(), or as the plug-in binary. Each test gets its own fixture object and with
// it a fresh model of the APIs, while the drivers made within one test share that model. A second
// driver therefore starts with empty state but sees the same platform objects, which the import
// checks rely on.
class EdgeHostnamesE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  EdgeHostnamesE2E() : ProductE2E({Product()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one still runs and has to
    // ask. The model is then not built; the test body does not run either, so nothing uses the
    // null pointer.
    if (!IsSkipped()) api_ = std::make_unique<testsupport::FakeAPI>(fp_);
  }
  bool Binary() const { return GetParam() == Mode::kBinary; }
  // Looks for the text anywhere in a warning's summary; the detail is not searched, so a test that
  // cares about the detail has to read it itself.
  static bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
    for (const auto& w : r.Warnings()) {
      if (w.summary.find(summary) != std::string::npos) return true;
    }
    return false;
  }
  // The next GET of a path matching `pattern` answers 404, as when the platform does not show the
  // object yet.
  void NotFoundOnce(const std::string& pattern) {
    // Answers a single request. Later GETs of the path reach the stateful model again, so a test
    // can watch the failure and the recovery in one flow. It has to be called before the apply
    // whose read is to fail.
    fp_.ExpectMatching("GET", pattern)
        .Reply(404, R"({"type":"/problems/not-found","title":"Not Found","status":404})")
        .Times(1);
  }
  // The requests the fake saw for `path` (and method), as "METHOD target".
  std::vector<std::string> Sent(const std::string& method, const std::string& path) {
    // Requests are picked by path without the query, but returned as the full target, so a caller
    // can check the query as well. They stay in the order in which the fake received them, which
    // makes the last entry the latest request.
    std::vector<std::string> out;
    for (const auto& r : fp_.Requests()) {
      if (r.method == method && r.path == path) out.push_back(r.Target());
    }
    return out;
  }
  // Owned by the fixture and built on the base's `fp_`. Tests use it to prepare the platform, to
  // change it behind the provider's back and to read what it holds.
  std::unique_ptr<testsupport::FakeAPI> api_;
};

// Builds the JSON form of a Terraform configuration with an empty provider block. A block is left
// out when its argument is empty; `{}` passed for the resources is JSON null, which counts as
// empty too, so data-only configurations can be written as `Config({}, data)`.
std::string Config(const Json& resources, const Json& data = Json::object()) {
  Json cfg = {{"provider", {{"tivrak", Json::object()}}}};
  if (!resources.empty()) cfg["resource"] = resources;
  if (!data.empty()) cfg["data"] = data;
  return cfg.dump();
}

// ---- contracts, groups, products ----

TEST_P(EdgeHostnamesE2E, ContractGroupAndProductLookUps) {
  auto d = NewDriver();
  // The IDs go in without their prefixes and come back with them: "1-ABC" is stored as
  // "ctr_1-ABC". One contract is looked up by group ID and the other by group name, and each
  // result also fills in the half that was not configured.
  const std::string cfg = Config(
      {}, {{"tivrak_contract", {{"by_id", {{"group_id", "100"}}}, {"by_name", {{"group_name", "child"}}}}},
           {"tivrak_contracts", {{"all", Json::object()}}},
           {"tivrak_group", {{"g", {{"group_name", "child"}, {"contract_id", "2"}}}}},
           {"tivrak_groups", {{"all", Json::object()}}},
           {"tivrak_property_products", {{"p", {{"contract_id", "1-ABC"}}}}}});
  auto r = d->Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(d->StateString("data.tivrak_contract.by_id", "id"), "ctr_1-ABC");
  EXPECT_EQ(d->StateString("data.tivrak_contract.by_id", "group_name"), "top");
  EXPECT_EQ(d->StateString("data.tivrak_contract.by_name", "id"), "ctr_2");
  EXPECT_EQ(d->StateString("data.tivrak_contract.by_name", "group_id"), "grp_11");
  EXPECT_EQ(d->StateString("data.tivrak_contracts.all", "id"), "act_1");
  EXPECT_EQ(d->StateString("data.tivrak_contracts.all", "contracts[0].contract_id"), "ctr_1-ABC");
  EXPECT_EQ(d->StateString("data.tivrak_contracts.all", "contracts[1].contract_type_name"), "INDIRECT");
  EXPECT_EQ(d->StateString("data.tivrak_group.g", "id"), "grp_11");
  EXPECT_EQ(d->StateString("data.tivrak_groups.all", "groups[1].parent_group_id"), "grp_100");
  // A group without a parent reads as an empty string here, while the second group names its
  // parent with the prefixed ID.
  EXPECT_EQ(d->StateString("data.tivrak_groups.all", "groups[0].parent_group_id"), "");
  EXPECT_EQ(d->StateAttr("data.tivrak_groups.all", "groups[0].contract_ids")->DebugString(),
            R"(["ctr_1-ABC", "ctr_2"])");
  EXPECT_EQ(d->StateString("data.tivrak_property_products.p", "id"), "ctr_1-ABC");
  EXPECT_EQ(d->StateString("data.tivrak_property_products.p", "products[1].product_id"), "prd_Download");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// Each failing look-up must be told apart by its message. The group "child" exists but belongs to
// contract 2, so asking for it in 1-ABC gives a different error from a name that no group has, and
// the group "empty" exists without a contract. The two cases after these fail over their
// arguments: both ways of naming the group at once, and a blank contract.
TEST_P(EdgeHostnamesE2E, LookUpsThatFindNothing) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  struct Case {
    Json data;
    std::string error;
  } cases[] = {
      {{{"tivrak_group", {{"g", {{"group_name", "nope"}, {"contract_id", "1-ABC"}}}}}}, "no groups found: nope"},
      {{{"tivrak_group", {{"g", {{"group_name", "child"}, {"contract_id", "ctr_1-ABC"}}}}}},
       "group does not belong to contract"},
      {{{"tivrak_contract", {{"c", {{"group_name", "empty"}}}}}}, "no contracts were found"},
      {{{"tivrak_contract", {{"c", {{"group_id", "grp_99"}}}}}}, "no groups found: grp_99"},
      {{{"tivrak_contract", {{"c", {{"group_id", "100"}, {"group_name", "top"}}}}}}, "only one of"},
      {{{"tivrak_property_products", {{"p", {{"contract_id", ""}}}}}}, "provided value cannot be blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.dump());
    // A plan is enough: the arguments are all known, so the data sources are read while planning.
    // Each case has its own driver, so no state passes from one to the next.
    auto r = NewDriver()->Plan(Config({}, c.data));
    EXPECT_TRUE(r.HasError(c.error)) << r.Report();
  }
}

// ---- CP codes ----

constexpr const char* kCPCode = "tivrak_cp_code.c";

// The key "c" has to match the address in kCPCode. The IDs are written without prefixes on
// purpose, so that the tests also cover how they are completed: the default product "Web" is
// stored as "prd_Web".
Json CPCode(const std::string& name, const std::string& product = "Web") {
  return {{"tivrak_cp_code",
           {{"c", {{"name", name}, {"contract_id", "1-ABC"}, {"group_id", "100"}, {"product_id", product}}}}}};
}

// One CP code goes through its whole life, and each step builds on the state left by the step
// before. The ID read after the create is the thread: the rename and the adoption after the
// destroy must both keep it.
TEST_P(EdgeHostnamesE2E, CPCodeCreateRenameImportVanishAndDestroy) {
  auto d = NewDriver();
  auto created = d->Apply(Config(CPCode("site")));
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kCPCode, "id");
  EXPECT_EQ(api_->CPCodeName(id), "site");
  EXPECT_EQ(d->StateString(kCPCode, "contract_id"), "ctr_1-ABC");
  EXPECT_EQ(d->StateString(kCPCode, "product_id"), "prd_Web");
  ExpectEmptyPlan(*d, Config(CPCode("site")));
  // The prefixed form of the same IDs is no change.
  ExpectEmptyPlan(*d, Config({{"tivrak_cp_code",
                               {{"c",
                                 {{"name", "site"},
                                  {"contract_id", "ctr_1-ABC"},
                                  {"group_id", "grp_100"},
                                  {"product_id", "prd_Web"}}}}}}));

  auto renamed = d->Apply(Config(CPCode("site-2")));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  // The rename must be an update in place. A replacement could not work as one, since the old CP
  // code stays on the platform whatever Terraform does.
  EXPECT_EQ(renamed.FindChange(kCPCode)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->CPCodeName(id), "site-2");
  EXPECT_EQ(d->StateString(kCPCode, "id"), id);
  ExpectEmptyPlan(*d, Config(CPCode("site-2")));

  // Planned and never applied: a change of product needs a new CP code, and the steps below still
  // count on the single one that exists.
  auto moved = d->Plan(Config(CPCode("site-2", "Download")));
  ASSERT_TRUE(moved.ok()) << moved.Report();
  EXPECT_EQ(moved.FindChange(kCPCode)->action, tfdriver::Action::kDeleteThenCreate);

  // The same object is named in two ways, for example "cpc_123,ctr_1-ABC,grp_100" and "123, 1-ABC,
  // 100". Dropping four characters removes the "cpc_" prefix, and the second form also has blanks
  // after its commas, so the import has to complete the prefixes and trim the parts.
  for (const std::string& import_id : {id + ",ctr_1-ABC,grp_100", id.substr(4) + ", 1-ABC, 100"}) {
    SCOPED_TRACE(import_id);
    auto fresh = NewDriver();
    auto imported = fresh->Import(Config(CPCode("site-2")), kCPCode, import_id);
    ASSERT_TRUE(imported.ok()) << imported.Report();
    EXPECT_EQ(fresh->StateString(kCPCode, "product_id"), "prd_Web");
    ExpectEmptyPlan(*fresh, Config(CPCode("site-2")));
  }

  auto destroyed = d->Destroy(Config(CPCode("site-2")));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // Destroy succeeds and takes the object out of state, but the warning has to tell the user that
  // the CP code lives on. The count of 1 proves that it does, and the next apply depends on it.
  EXPECT_TRUE(Warned(destroyed, "is kept on the platform")) << destroyed.Report();
  EXPECT_EQ(api_->CPCodeCount(), 1u) << "nothing can delete a CP code";

  // Adopted again rather than made twice, then gone behind Terraform's back.
  auto again = d->Apply(Config(CPCode("site-2")));
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_EQ(d->StateString(kCPCode, "id"), id);
  EXPECT_EQ(api_->CPCodeCount(), 1u);
  api_->RemoveCPCode(id);
  // With the CP code removed from the model, the refresh must not fail. It warns and drops the
  // object from state, so that a later plan can create it again.
  auto refreshed = d->Refresh(Config(CPCode("site-2")));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "CP Code not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kCPCode).has_value());
  ExpectSigned();
}

// Right after the create the property API does not show the new CP code (404): the apply fails
// and keeps it, tainted; the next apply adopts the same CP code (nothing can delete one).
TEST_P(EdgeHostnamesE2E, CPCodeNotShownRightAfterItsCreateStaysInState) {
  // Queued before the apply, so that it meets the read that follows the create. The create request
  // itself goes through to the model, which is why the CP code exists afterwards.
  NotFoundOnce("/tumvel/v1/cpcodes/cpc_\\d+");
  auto d = NewDriver();
  const std::string cfg = Config(CPCode("site"));
  auto failed = d->Apply(cfg);
  EXPECT_TRUE(failed.HasError("CP Code not found")) << failed.Report();
  ASSERT_NE(d->state().Find(kCPCode), nullptr) << "the CP code made is never orphaned";
  EXPECT_TRUE(d->state().Find(kCPCode)->tainted);
  const std::string id = d->StateString(kCPCode, "id");
  EXPECT_EQ(api_->CPCodeName(id), "site");

  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  // The tainted object is replaced, yet the ID stays the same: the delete leaves the CP code on
  // the platform, and the create then finds one of the same name and product and takes it over.
  // The count would be 2 if the create had made another.
  EXPECT_EQ(replaced.FindChange(kCPCode)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_EQ(d->StateString(kCPCode, "id"), id);
  EXPECT_EQ(api_->CPCodeCount(), 1u);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_FALSE(d->StateValue(kCPCode).has_value());
  EXPECT_EQ(api_->CPCodeCount(), 1u) << "nothing can delete a CP code";
  ExpectSigned();
}

TEST_P(EdgeHostnamesE2E, CPCodeOfAnotherProductIsNotAdopted) {
  // The name matches the configuration but the product does not: "prd_Download" against the
  // configured "Web". Adoption by name alone would put a CP code of the wrong product into state,
  // so a second one has to be made and the count becomes 2.
  const std::string other = api_->AddCPCode("site", "prd_Download");
  auto d = NewDriver();
  auto created = d->Apply(Config(CPCode("site")));
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_NE(d->StateString(kCPCode, "id"), other);
  EXPECT_EQ(api_->CPCodeCount(), 2u);
}

TEST_P(EdgeHostnamesE2E, CPCodeRenameWaitsUntilThePropertyAPIShowsIt) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  // The wait's 300 ms limit and its pauses run on the test's clock: reads slowed by a loaded
  // machine cannot use it up.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config(CPCode("site"))).ok());
  // Set after the create, so that it affects the rename alone. Three late reads fit easily into
  // the 300 ms limit: even at pauses of 5 ms they take some 15 ms of the test's clock.
  api_->set_rename_reads(3);
  auto renamed = d->Apply(Config(CPCode("site-2")));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  EXPECT_EQ(d->StateString(kCPCode, "name"), "site-2");
  ExpectEmptyPlan(*d, Config(CPCode("site-2")));

  // At the shortest configured pause of 1 ms the 300 ms limit leaves room for about 300 reads, so
  // a million can't be reached and the wait has to end with its time-out.
  api_->set_rename_reads(1000000);
  auto late = d->Apply(Config(CPCode("site-3")));
  EXPECT_TRUE(late.HasError("cp code update timeout")) << late.Report();
  // The state must not take over the planned "site-3": the next plan then still shows the rename
  // instead of hiding that it was not confirmed.
  EXPECT_EQ(d->StateString(kCPCode, "name"), "site-2") << "a failed update keeps the prior state";
}

// ---- edge hostnames ----

constexpr const char* kEH = "tivrak_edge_hostname.e";

// `extra` is merged over the defaults, so a key it shares with them wins: {"ip_behavior", "IPV5"}
// replaces "IPV4". It can add or replace but not remove, which is why a configuration without a
// product has to be written out in full. The key "e" has to match the address in kEH.
Json EdgeHostname(const std::string& name, const Json& extra = Json::object()) {
  Json e = {{"contract_id", "1-ABC"},
            {"group_id", "100"},
            {"product_id", "Web"},
            {"edge_hostname", name},
            {"ip_behavior", "IPV4"}};
  e.update(extra);
  return {{"tivrak_edge_hostname", {{"e", e}}}};
}

TEST_P(EdgeHostnamesE2E, EdgeHostnameOfEachSuffixKind) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  // `stored` is the name expected in state and `network_suffix` the suffix the platform must have
  // received. Only the first case lacks a platform suffix and gets the standard one; the other
  // three have to stay as written, each with its own suffix. The name that ends in
  // `secure.tivrak.net` also needs a certificate.
  struct Case {
    std::string name, stored, network_suffix;
    Json extra;
  } cases[] = {
      {"www.example.com", "www.example.com.edge.tivrak.net", "edge.tivrak.net", Json::object()},
      {"shop.example.com.edge.tivrak.net",
       "shop.example.com.edge.tivrak.net",
       "edge.tivrak.net",
       {{"use_cases", R"([{"option":"BACKGROUND","type":"GLOBAL","useCase":"Download_Mode"}])"}}},
      {"abcd.shared.tivrak.net", "abcd.shared.tivrak.net", "shared.tivrak.net", Json::object()},
      {"pay.example.com.secure.tivrak.net",
       "pay.example.com.secure.tivrak.net",
       "secure.tivrak.net",
       {{"certificate", 123456}, {"https_service_binding", "H2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewDriver();
    const std::string cfg = Config(EdgeHostname(c.name, c.extra));
    auto created = d->Apply(cfg);
    ASSERT_TRUE(created.ok()) << created.Report();
    EXPECT_EQ(d->StateString(kEH, "edge_hostname"), c.stored);
    // Looked up by the ID in state, so the check also proves that the stored ID is that of the
    // object the platform made.
    auto eh = api_->EdgeHostname(d->StateString(kEH, "id"));
    ASSERT_TRUE(eh.has_value());
    EXPECT_EQ((*eh)["suffix"], c.network_suffix);
    EXPECT_EQ(d->StateString(kEH, "product_id"), "prd_Web");
    auto ttl = d->StateAttr(kEH, "ttl");
    EXPECT_TRUE(!ttl || ttl->IsNull()) << "the product's default time to live stays out of state";
    ExpectEmptyPlan(*d, cfg);
    // Each case has a driver of its own but they all share one model. Without this destroy the
    // count after the loop could not be 0, and the loop would leave an object behind for each
    // case.
    ASSERT_TRUE(d->Destroy(cfg).ok());
  }
  EXPECT_EQ(api_->EdgeHostnameCount(), 0u);
  ExpectSigned();
}

// Follows one edge hostname through create, changes in place, import, destroy and disappearance.
// The configurations are kept in variables because later steps go back to them: `third` serves the
// imports and the destroy, and `first` creates the hostname anew for the last step.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(EdgeHostnamesE2E, EdgeHostnameChangesImportVanishAndDestroy) {
  auto d = NewDriver();
  const std::string first = Config(EdgeHostname("www.example.com", {{"ttl", 600}}));
  auto created = d->Apply(first);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kEH, "id");
  // The time to live travels in a request of its own after the create, so the create already
  // accounts for one patch. The count of patches further down includes it.
  EXPECT_EQ((*api_->EdgeHostname(id))["ttl"], 600) << "a configured time to live is set after the create";
  auto created_binding = d->StateAttr(kEH, "https_service_binding");
  // An unset binding is stored as null. Its absence decides the operation later: the first binding
  // goes out as an "add", not as a "replace".
  ASSERT_TRUE(created_binding && created_binding->IsNull());
  ExpectEmptyPlan(*d, first);

  // Time to live, IP behaviour and binding in one change request.
  const std::string second =
      Config(EdgeHostname("www.example.com", {{"ttl", 900},
                                              {"ip_behavior", "IPV6_COMPLIANCE"},
                                              {"https_service_binding", "H3"},
                                              {"status_update_email", {"ops@example.com"}}}));
  auto changed = d->Apply(second);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  EXPECT_EQ(changed.FindChange(kEH)->action, tfdriver::Action::kUpdate);
  auto patches = api_->Patches();
  // One patch comes from the create's time to live and one from this update. Three separate
  // requests for the three changed fields would give four.
  ASSERT_EQ(patches.size(), 2u);
  // The time to live is sent as the string "900", although the model holds a number. The two
  // fields that had a value are replaced and the binding, which had none, is added; the order of
  // the operations is part of the comparison.
  EXPECT_EQ(patches[1], Json::parse(R"([{"op":"replace","path":"/ttl","value":"900"},
      {"op":"replace","path":"/ipVersionBehavior","value":"IPV6_COMPLIANCE"},
      {"op":"add","path":"/httpsServiceBinding","value":"H3"}])"));
  // The last PATCH is the one of this update. The e-mail goes into the query and not into the
  // patch body, with its at sign encoded as %40.
  EXPECT_THAT(Sent("PATCH", "/dorvu/v1/dns-zones/edge.tivrak.net/edge-hostnames/www.example.com").back(),
              HasSubstr("statusUpdateEmail=ops%40example.com"));
  EXPECT_EQ((*api_->EdgeHostname(id))["ipVersionBehavior"], "IPV6_COMPLIANCE");
  ExpectEmptyPlan(*d, second);

  auto cleared =
      d->Apply(Config(EdgeHostname("www.example.com", {{"ttl", 900}, {"ip_behavior", "IPV6_COMPLIANCE"}})));
  ASSERT_TRUE(cleared.ok()) << cleared.Report();
  // Dropping the binding gives a single "remove" with an empty value. The configuration also drops
  // the e-mail in the same step, and that adds no operation of its own.
  EXPECT_EQ(api_->Patches().back(),
            Json::parse(R"([{"op":"remove","path":"/httpsServiceBinding","value":""}])"));
  const std::string third =
      Config(EdgeHostname("www.example.com", {{"ttl", 900}, {"ip_behavior", "IPV6_COMPLIANCE"}}));
  ExpectEmptyPlan(*d, third);

  // Only planned: a new name can't be patched in, so the hostname would have to be replaced, and
  // the import checks below still need the old one.
  auto renamed =
      d->Plan(Config(EdgeHostname("web.example.com", {{"ttl", 900}, {"ip_behavior", "IPV6_COMPLIANCE"}})));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  EXPECT_EQ(renamed.FindChange(kEH)->action, tfdriver::Action::kDeleteThenCreate);

  // Again the prefixed and the bare form of one import ID; dropping four characters removes
  // "ehn_". Each import uses a fresh driver, so the state it checks comes from the platform and
  // not from the earlier applies.
  for (const std::string& import_id : {id + ",ctr_1-ABC,grp_100", id.substr(4) + ",1-ABC,100"}) {
    SCOPED_TRACE(import_id);
    auto fresh = NewDriver();
    auto imported = fresh->Import(third, kEH, import_id);
    ASSERT_TRUE(imported.ok()) << imported.Report();
    EXPECT_EQ(fresh->StateString(kEH, "edge_hostname"), "www.example.com.edge.tivrak.net");
    // Stored as a create without a binding or use cases stores them: null, not "".
    for (const char* attr : {"https_service_binding", "use_cases"}) {
      auto stored = fresh->StateAttr(kEH, attr);
      EXPECT_TRUE(stored && stored->IsNull()) << attr;
      auto created = d->StateAttr(kEH, attr);
      EXPECT_TRUE(created && created->IsNull()) << attr << " at the create";
    }
    // The decisive check of the import: the read values have to agree with the configuration that
    // made the object, or the user would face a change right after importing.
    ExpectEmptyPlan(*fresh, third);
  }
  // The ID is well formed but no such object exists, so the import has to fail and name it instead
  // of storing an empty object.
  auto missing = NewDriver()->Import(third, kEH, "ehn_999999,ctr_1-ABC,grp_100");
  EXPECT_TRUE(missing.HasError("edge hostname ehn_999999 not found")) << missing.Report();

  // Left out, the time to live stays as the platform has it; no API restores the default.
  const size_t patches_before = api_->Patches().size();
  const std::string no_ttl = Config(EdgeHostname("www.example.com", {{"ip_behavior", "IPV6_COMPLIANCE"}}));
  auto dropped = d->Apply(no_ttl);
  ASSERT_TRUE(dropped.ok()) << dropped.Report();
  // The count was taken just before the apply, since earlier steps sent patches too. That it does
  // not grow shows that leaving out the time to live sends nothing, and the platform's 900 stays.
  EXPECT_EQ(api_->Patches().size(), patches_before);
  EXPECT_EQ((*api_->EdgeHostname(id))["ttl"], 900);
  ExpectEmptyPlan(*d, no_ttl);

  auto destroyed = d->Destroy(third);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->EdgeHostname(id).has_value());

  // The hostname was destroyed above, so it is made again under a new ID, and the removal below
  // reads that ID from state rather than using `id`.
  ASSERT_TRUE(d->Apply(first).ok());
  api_->RemoveEdgeHostname(d->StateString(kEH, "id"));
  auto refreshed = d->Refresh(first);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  // A refresh that meets the vanished hostname succeeds with a warning and forgets it. An error
  // here would keep the user from planning its re-creation.
  EXPECT_TRUE(Warned(refreshed, "Edge Hostname not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kEH).has_value());
  ExpectSigned();
}

TEST_P(EdgeHostnamesE2E, EdgeHostnameWaitsForListingChangeAndPropagation) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  // The pauses pass on the test's clock: only they use up the 200 ms limit below, so it ends the
  // propagation wait and nothing before it.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  // Three delays in a row, each with its own count: the property API lists the hostname late, the
  // change request stays pending, and the changed record answers 404 for a while. The create has
  // to outlast all three before it may report success.
  api_->set_listing_reads(2);
  api_->set_pending_reads(2);
  api_->set_propagation_404s(2);
  auto d = NewDriver();
  const std::string cfg = Config(EdgeHostname("www.example.com", {{"ttl", 60}}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateAttr(kEH, "ttl")->DebugString(), "60");
  size_t change_reads = 0;
  // The comparison adds 1 for each request whose path begins with the change-request prefix and 0
  // for the others. Two pending answers and the final one make 3: fewer would mean that the wait
  // stopped early, more that it went on after the end.
  for (const auto& req : fp_.Requests()) change_reads += req.path.rfind("/dorvu/v1/change-requests/", 0) == 0;
  EXPECT_EQ(change_reads, 3u) << "PENDING twice, then done";
  ExpectEmptyPlan(*d, cfg);

  // A change that never shows ends with the time-out, naming the change.
  api_->set_propagation_404s(1000000);
  // With pauses of at least 1 ms no more than about 200 reads fit into the 200 ms limit, so the
  // million 404s can't run out and the time-out has to end the wait.
  auto late = d->Apply(
      Config(EdgeHostname("www.example.com", {{"ttl", 60},
                                              {"ip_behavior", "IPV6_PERFORMANCE"},
                                              {"timeouts", Json::array({{{"default", "200ms"}}})}})));
  EXPECT_TRUE(late.HasError("update edge hostname: ")) << late.Report();
}

// The change API may not know a hostname the property API has just listed. Without a time to
// live the state keeps nothing of its record, so its 404 neither fails the create nor taints it.
TEST_P(EdgeHostnamesE2E, EdgeHostnameNotYetKnownToTheChangeAPIIsCreated) {
  // Meant for the read of the record that follows the create. The pattern takes bare digits, as
  // this API names a hostname without the "ehn_" prefix.
  NotFoundOnce("/dorvu/v1/edge-hostnames/\\d+");
  auto d = NewDriver();
  const std::string cfg = Config(EdgeHostname("www.example.com"));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The flag is checked apart from the result of the apply: a tainted object would be replaced by
  // the next apply although nothing is wrong with it.
  EXPECT_FALSE(d->state().Find(kEH)->tainted);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_EQ(api_->EdgeHostnameCount(), 0u);
  ExpectSigned();
}

TEST_P(EdgeHostnamesE2E, EdgeHostnameChangeThatFailsEndsTheWait) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  // The 20 s limit is of the test's clock, which only the pauses move: a loaded machine cannot
  // reach it.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  // The create has to succeed first, since it sends a time to live too. If the failure were set
  // before it, the create would be the one to fail and no update could be tested.
  ASSERT_TRUE(d->Apply(Config(EdgeHostname("www.example.com", {{"ttl", 60}}))).ok());
  api_->set_change_failure("FAILED", "TTL 61 is not allowed for this zone");
  // The time-out is far off: only the failed state can end the wait before it.
  auto failed = d->Apply(Config(
      EdgeHostname("www.example.com", {{"ttl", 61}, {"timeouts", Json::array({{{"default", "20s"}}})}})));
  EXPECT_TRUE(failed.HasError("update edge hostname: ")) << failed.Report();
  // The platform's status and its own message have to reach the user, as they alone say why the
  // change was refused. The check before this one only proves which operation failed.
  EXPECT_TRUE(failed.HasError("ended in status FAILED: TTL 61 is not allowed for this zone")) << failed.Report();
  EXPECT_EQ(d->StateAttr(kEH, "ttl")->DebugString(), "60") << "the failed change is not recorded";
}

TEST_P(EdgeHostnamesE2E, EdgeHostnameFailuresKeepWhatExists) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  // Neither Pass nor Hold is called on the clock here, and its pauses are held: the apply below
  // stops in its first wait until the test moves the time.
  UseClock(clock);
  auto d = NewDriver();
  const std::string cfg = Config(EdgeHostname("www.example.com"));
  // Created, but never listed within the read time-out (its ten seconds pass while the listing
  // wait pauses): kept, tainted, and replaced next time.
  api_->set_listing_reads(1000000);
  // Runs the apply, waits until the clock holds a pause, then moves the time by ten seconds. That
  // figure is edgeHostnameReadTimeout from Fast(), so the two have to change together: a smaller
  // step would leave the wait running. Advancing only once the wait is held keeps the outcome
  // independent of the machine's speed.
  auto unlisted = tivrak::testing::producte2e::WhenThere([&] { return d->Apply(cfg); },
                                                         [&] { return clock->AwaitHeld(); },
                                                         [&] { clock->Advance(std::chrono::seconds(10)); });
  EXPECT_TRUE(unlisted.HasError("get edge hostname context terminated")) << unlisted.Report();
  const std::string first = d->StateString(kEH, "id");
  EXPECT_FALSE(first.empty()) << "the created edge hostname is not orphaned";

  // Both lines are needed before the next apply: the listing has to answer at once, and pauses
  // must pass by themselves again because nothing advances the clock from here on.
  api_->set_listing_reads(0);
  clock->Pass();
  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_EQ(replaced.FindChange(kEH)->action, tfdriver::Action::kDeleteThenCreate);
  // The failed create left an object in state, so the next apply deletes that one before it makes
  // another. Without the stored ID it would have stayed on the platform unseen.
  EXPECT_FALSE(api_->EdgeHostname(first).has_value());

  // Refuses one DELETE with a server error and then lets the model answer again, so the second
  // destroy can succeed. The path names the hostname by its zone and record name, not by its ID.
  fp_.Expect("DELETE", "/dorvu/v1/dns-zones/edge.tivrak.net/edge-hostnames/www.example.com")
      .Reply(500, R"({"type":"/problems/500","title":"Internal Server Error","status":500})")
      .Times(1);
  auto refused = d->Destroy(cfg);
  EXPECT_TRUE(refused.HasError("delete edge hostname")) << refused.Report();
  EXPECT_TRUE(d->StateValue(kEH).has_value()) << "a failed delete keeps the object";
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_EQ(api_->EdgeHostnameCount(), 0u);
}

// The create's time to live refused after the edge hostname is made: kept tainted with what the
// platform holds, the error naming the one operation and saying what recovers it; once untainted,
// the next apply sends the one missing write in place.
TEST_P(EdgeHostnamesE2E, EdgeHostnameWhoseTTLIsRefusedAtItsCreateIsCompletedInPlace) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  auto d = NewDriver();
  const std::string cfg = Config(EdgeHostname("www.example.com", {{"ttl", 600}}));
  fp_.RefuseWrite(2);  // the create's POST is made, its PATCH of the time to live refused
  auto refused = d->Apply(cfg);
  ASSERT_FALSE(refused.ok()) << refused.Report();
  EXPECT_TRUE(refused.HasError("was created, but its time to live was not set")) << refused.Report();
  EXPECT_TRUE(refused.HasError("terraform untaint")) << refused.Report();
  // The text may appear once but not doubled, which would happen if two layers each put the same
  // operation in front of the error.
  EXPECT_FALSE(refused.HasError("update edge hostname: update edge hostname")) << refused.Report();
  const std::string id = d->StateString(kEH, "id");
  ASSERT_TRUE(api_->EdgeHostname(id).has_value());
  EXPECT_TRUE(d->state().Find(kEH)->tainted);
  // The state must show what the platform really holds and not the configured 600. Otherwise the
  // next plan would see no difference, and the refused write would never be sent.
  EXPECT_EQ(d->StateAttr(kEH, "ttl")->DebugString(), (*api_->EdgeHostname(id))["ttl"].dump())
      << "the state holds the platform's time to live";

  // Works on a copy of the object, clears the flag and puts the copy back, which is what
  // untainting does to the state. While the flag is set, the next apply would replace the hostname
  // instead of completing it.
  tfdriver::ObjectState untainted = *d->state().Find(kEH);  // terraform untaint
  untainted.tainted = false;
  d->state().Set(untainted);
  auto completed = d->Apply(cfg);
  ASSERT_TRUE(completed.ok()) << completed.Report();
  EXPECT_EQ(completed.FindChange(kEH)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ((*api_->EdgeHostname(id))["ttl"], 600);
  // Still one hostname: the second apply sent the outstanding time to live and did not create
  // anything.
  EXPECT_EQ(api_->EdgeHostnameCount(), 1u);
  ExpectEmptyPlan(*d, cfg);
}

// Each row breaks one rule. "abc" is one character short for the shared suffix, while "ab.cd" is
// long enough but has a dot, which that suffix does not allow. A lower-case "h2" is refused, so
// the binding is compared with regard to case. A certificate of 0 counts as none, and the message
// about it comes even when the prefix has an underscore.
TEST_P(EdgeHostnamesE2E, EdgeHostnameRefusedBeforeAnyRequest) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  struct Case {
    Json e;
    std::string error;
  } cases[] = {
      {EdgeHostname("abc.shared.tivrak.net"), "must be at least 4 character(s)"},
      {EdgeHostname("ab.cd.shared.tivrak.net"), "contain only letters, digits, and hyphens"},
      {EdgeHostname("bad..name"), "must begin with a letter or digit"},
      {EdgeHostname(""), "provided value cannot be blank"},
      {EdgeHostname("www.example.com", {{"https_service_binding", "h2"}}),
       "expected https_service_binding to be one of"},
      {EdgeHostname("www.example.com", {{"timeouts", Json::array({{{"default", "soon"}}})}}), "soon"},
      {EdgeHostname("pay.example.com.secure.tivrak.net"),
       "certificate is required for an edge hostname that ends in secure.tivrak.net"},
      {EdgeHostname("pay.example.com.secure.tivrak.net", {{"certificate", 0}}),
       "certificate is required for an edge hostname that ends in secure.tivrak.net"},
      {EdgeHostname("pay_1.example.com.secure.tivrak.net", {{"certificate", 0}}),
       "certificate is required for an edge hostname that ends in secure.tivrak.net"},
      {EdgeHostname("_pay.example.com"), "contain only letters, digits, dots, underscores, and hyphens"},
      // What the create's own check refuses, refused while the configuration is validated.
      {EdgeHostname("www.example.com", {{"ip_behavior", "IPV5"}}), "expected ip_behavior to be one of"},
      {EdgeHostname("www.example.com",
                    {{"use_cases", R"([{"option":"BACKGROUND","type":"REGIONAL","useCase":"Download_Mode"}])"}}),
       "use_cases: 0: Type: must be a valid value"},
      {EdgeHostname("www.example.com", {{"use_cases", R"([{"type":"GLOBAL","useCase":"Download_Mode"}])"}}),
       "use_cases: 0: Option: cannot be blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e.dump());
    // Planning alone must bring the error, so that the user learns of it before any object is
    // made.
    auto r = NewDriver()->Plan(Config(c.e));
    EXPECT_TRUE(r.HasError(c.error)) << r.Report();
  }
  // The enhanced-TLS name without its enrollment is the type's rule's, at `certificate`.
  auto secure = NewDriver()->Plan(Config(EdgeHostname("pay.example.com.secure.tivrak.net")));
  // Exactly one error: a second complaint about the same certificate from another check would
  // confuse the user. It has to come from the type's rule and point at the attribute, so that
  // Terraform can show the right place.
  ASSERT_EQ(secure.Errors().size(), 1u) << secure.Report();
  EXPECT_TRUE(secure.Errors()[0].by_rule);
  ASSERT_TRUE(secure.Errors()[0].path);
  EXPECT_EQ(secure.Errors()[0].path->ToString(), "certificate");
  // Written out in full because EdgeHostname always sets a product. Applied rather than only
  // planned, as the message is about creating the hostname.
  auto no_product = NewDriver()->Apply(Config({{"tivrak_edge_hostname",
                                                {{"e",
                                                  {{"contract_id", "1-ABC"},
                                                   {"group_id", "100"},
                                                   {"edge_hostname", "x.example.com"},
                                                   {"ip_behavior", "IPV4"}}}}}}));
  EXPECT_TRUE(no_product.HasError("product_id is required to create an edge hostname"))
      << no_product.Report();
  // Covers all drivers of this test, as they share one fake: none of the refused configurations
  // may have led to a create request.
  EXPECT_TRUE(Sent("POST", "/tumvel/v1/edgehostnames").empty());
}

TEST_P(EdgeHostnamesE2E, EdgeHostnameDataSources) {
  auto d = NewDriver();
  // A separate apply, because the data sources have only known arguments and are read while
  // planning: in a single apply the hostname would not exist yet when they look for it.
  ASSERT_TRUE(
      d
          ->Apply(Config(EdgeHostname(
              "www.example.com",
              {{"ttl", 120},
               {"https_service_binding", "H2"},
               {"use_cases", R"([{"option":"BACKGROUND","type":"GLOBAL","useCase":"Download_Mode"}])"}})))
          .ok());
  // The use cases are the same as above with their keys in another order.
  // SuppressEdgeHostnameUseCases finds such texts equal, since it compares the parsed objects and
  // not the strings.
  const std::string cfg = Config(
      EdgeHostname("www.example.com",
                   {{"ttl", 120},
                    {"https_service_binding", "H2"},
                    {"use_cases", R"([{"useCase":"Download_Mode","type":"GLOBAL","option":"BACKGROUND"}])"}}),
      {{"tivrak_edge_hostname",
        {{"one",
          {{"edge_hostname", "www.example.com.edge.tivrak.net"},
           {"contract_id", "ctr_1-ABC"},
           {"group_id", "grp_100"}}}}},
       {"tivrak_edge_hostnames",
        {{"all", {{"contract_id", "1-ABC"}, {"group_id", "100"}}},
         {"none", {{"contract_id", "1-ABC"}, {"group_id", "200"}}}}}});
  auto r = d->Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  const std::string one = "data.tivrak_edge_hostname.one";
  EXPECT_EQ(d->StateString(one, "edge_hostname_id"), d->StateString(kEH, "id"));
  EXPECT_EQ(d->StateAttr(one, "ttl")->DebugString(), "120");
  EXPECT_EQ(d->StateString(one, "dns_zone"), "edge.tivrak.net");
  EXPECT_EQ(d->StateString(one, "record_name"), "www.example.com");
  EXPECT_EQ(d->StateString(one, "https_service_binding"), "H2");
  EXPECT_EQ(d->StateString(one, "use_cases[0].use_case"), "Download_Mode");
  EXPECT_EQ(d->StateString("data.tivrak_edge_hostnames.all", "edge_hostnames[0].domain_prefix"),
            "www.example.com");
  EXPECT_EQ(d->StateAttr("data.tivrak_edge_hostnames.all", "edge_hostnames[0].secure")->DebugString(),
            "false");
  // A group without edge hostnames gives an empty list and not null or an error, so a
  // configuration can loop over the result without a special case.
  EXPECT_EQ(d->StateAttr("data.tivrak_edge_hostnames.none", "edge_hostnames")->DebugString(), "[]");
  ExpectEmptyPlan(*d, cfg);

  auto missing = NewDriver()->Plan(Config(
      {},
      {{"tivrak_edge_hostname",
        {{"x", {{"edge_hostname", "nope.edge.tivrak.net"}, {"contract_id", "1-ABC"}, {"group_id", "100"}}}}}}));
  EXPECT_TRUE(missing.HasError("edge hostname nope.edge.tivrak.net not found")) << missing.Report();
  ExpectSigned();
}

// ---- CP code data sources ----

TEST_P(EdgeHostnamesE2E, CPCodeDataSourcesWithTheirFilters) {
  // Three CP codes, of which two share the name and two share the product. That way each filter
  // has something to leave out: all three without a filter, two by the name "alpha", and one by
  // that name together with the product.
  const std::string a = api_->AddCPCode("alpha", "prd_Web");
  const std::string b = api_->AddCPCode("beta", "prd_Download");
  api_->AddCPCode("alpha", "prd_Download");
  auto d = NewDriver();
  const std::string cfg =
      Config({}, {{"tivrak_cp_code",
                   {{"by_name", {{"name", "beta"}, {"contract_id", "1-ABC"}, {"group_id", "100"}}},
                    {"by_id", {{"name", a.substr(4)}, {"contract_id", "ctr_1-ABC"}, {"group_id", "grp_100"}}}}},
                  {"tivrak_cp_codes",
                   {{"all", {{"contract_id", "1-ABC"}, {"group_id", "100"}}},
                    {"named", {{"contract_id", "1-ABC"}, {"group_id", "100"}, {"filter_by_name", "alpha"}}},
                    {"product",
                     {{"contract_id", "1-ABC"},
                      {"group_id", "100"},
                      {"filter_by_name", "alpha"},
                      {"filter_by_product_id", "Download"}}}}}});
  auto r = d->Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(d->StateString("data.tivrak_cp_code.by_name", "id"), b);
  EXPECT_EQ(d->StateAttr("data.tivrak_cp_code.by_name", "product_ids")->DebugString(), R"(["prd_Download"])");
  // The `name` of this data source was given as the ID without its "cpc_" prefix. Digits alone are
  // taken for an ID and not for a name, so the result has to be "alpha" although that name was
  // never configured.
  EXPECT_EQ(d->StateString("data.tivrak_cp_code.by_id", "id"), a);
  EXPECT_EQ(d->StateAttr("data.tivrak_cp_codes.all", "cp_codes")->Length(), 3u);
  EXPECT_EQ(d->StateAttr("data.tivrak_cp_codes.named", "cp_codes")->Length(), 2u);
  EXPECT_EQ(d->StateAttr("data.tivrak_cp_codes.product", "cp_codes")->Length(), 1u);
  EXPECT_EQ(d->StateString("data.tivrak_cp_codes.product", "cp_codes[0].product_ids[0]"), "prd_Download");
  ExpectEmptyPlan(*d, cfg);

  // The same rule when nothing is found: "gamma" is searched as a name and "12345" as an ID, and
  // the error has to say which of the two searches failed.
  for (const char* name : {"gamma", "12345"}) {
    auto missing = NewDriver()->Plan(Config(
        {}, {{"tivrak_cp_code", {{"x", {{"name", name}, {"contract_id", "1-ABC"}, {"group_id", "100"}}}}}}));
    EXPECT_TRUE(missing.HasError(std::string(name) == "gamma" ? "looking up cp code by name"
                                                              : "looking up cp code by id"))
        << missing.Report();
  }
  ExpectSigned();
}

// ---- domains ----

constexpr const char* kDomains = "tivrak_property_domainownership_domains.d";

// Takes pairs of name and scope, since a domain is identified by both together. The key "d" has to
// match the address in kDomains.
Json Domains(const std::vector<std::pair<std::string, std::string>>& list) {
  Json domains = Json::array();
  for (const auto& [name, scope] : list)
    domains.push_back({{"domain_name", name}, {"validation_scope", scope}});
  return {{"tivrak_property_domainownership_domains", {{"d", {{"domains", domains}}}}}};
}

TEST_P(EdgeHostnamesE2E, DomainsRegisteredInPartStayInStateAsRegistered) {
  // Refuses one of the two domains below, so the create succeeds in part. This has to be set up
  // before the apply.
  api_->RefuseDomain("bad.example.com");
  auto d = NewDriver();
  const std::string cfg = Config(Domains({{"a.example.com", "HOST"}, {"bad.example.com", "DOMAIN"}}));
  auto partial = d->Apply(cfg);
  EXPECT_TRUE(partial.HasError("Domain is not allowed")) << partial.Report();
  // Errors write a domain as "name (SCOPE)", whereas the object's ID joins the same two with a
  // colon. The message has to name the refused domain, because the other one was registered.
  EXPECT_TRUE(partial.HasError("bad.example.com (DOMAIN)")) << partial.Report();
  // The ID lists what the platform accepted, not what was configured. The next apply can then
  // delete this domain before it registers the new list.
  EXPECT_EQ(d->StateString(kDomains, "id"), "a.example.com:HOST") << "the accepted domain is not orphaned";
  EXPECT_TRUE(api_->HasDomain("a.example.com", "HOST"));

  // The refused domain dropped from the configuration: the tainted object is replaced.
  const std::string good = Config(Domains({{"a.example.com", "HOST"}, {"b.example.com", "WILDCARD"}}));
  auto replaced = d->Apply(good);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_EQ(d->StateString(kDomains, "id"), "a.example.com:HOST,b.example.com:WILDCARD");
  ExpectEmptyPlan(*d, good);

  // Compared with the list before, this drops a.example.com, keeps b.example.com and adds
  // c.example.com, so one update has to cover removal, retention and registration.
  const std::string moved = Config(Domains({{"b.example.com", "WILDCARD"}, {"c.example.com", "DOMAIN"}}));
  auto updated = d->Apply(moved);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  const tfdriver::Change* change = updated.FindChange(kDomains);
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->action, tfdriver::Action::kUpdate);
  // The domain it keeps is planned as stored, not as replaced; only the new one waits for the
  // platform's answer.
  const auto element = [](const tfplugin::value::Value& set, const std::string& name) {
    for (const auto& e : set.GetAttr("domains").Elements()) {
      if (e.GetAttr("domain_name").IsKnown() && e.GetAttr("domain_name").AsString() == name) return e;
    }
    return tfplugin::value::Value();
  };
  EXPECT_EQ(element(change->after, "b.example.com"), element(change->before, "b.example.com"))
      << element(change->after, "b.example.com").DebugString();
  // The new domain must still have unknown parts in the plan, since its challenge and status come
  // from the platform only when it is registered.
  EXPECT_FALSE(element(change->after, "c.example.com").IsWhollyKnown());
  EXPECT_FALSE(api_->HasDomain("a.example.com", "HOST"));
  EXPECT_TRUE(api_->HasDomain("c.example.com", "DOMAIN"));
  ExpectEmptyPlan(*d, moved);

  auto fresh = NewDriver();
  // The import ID lists the domains in the opposite order to the configuration, and the plan after
  // it has to be empty all the same: the order of domains carries no meaning.
  auto imported = fresh->Import(moved, kDomains, "c.example.com:DOMAIN,b.example.com:WILDCARD");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, moved);
  // An ID without a scope is ambiguous, because one name can be registered at several scopes. The
  // error shows the expected form instead of picking one.
  EXPECT_TRUE(NewDriver()->Import(moved, kDomains, "c.example.com").HasError("name:SCOPE"));

  auto destroyed = d->Destroy(moved);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasDomain("b.example.com", "WILDCARD"));

  ASSERT_TRUE(d->Apply(moved).ok());
  // Both domains are removed, so nothing of the object is left on the platform and the refresh
  // reports the whole of it as not found.
  api_->RemoveDomain("b.example.com", "WILDCARD");
  api_->RemoveDomain("c.example.com", "DOMAIN");
  auto refreshed = d->Refresh(moved);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Domains not found")) << refreshed.Report();
  ExpectSigned();
}

// Deregistered outside Terraform: a destroy that meets the 404 succeeds, and takes along those
// still registered; a refresh drops them and the next plan registers them again.
TEST_P(EdgeHostnamesE2E, DomainsGoneOnThePlatformLeaveTheStateAndTheirDestroySucceeds) {
  const std::string cfg = Config(Domains({{"a.example.com", "HOST"}, {"b.example.com", "DOMAIN"}}));
  auto d = NewDriver();
  // The shared check gets the steps as functions, as it decides when they run: `vanish` removes
  // both domains behind Terraform's back, and `named` reads the ID while the object is still in
  // state. The case with one domain gone and one left follows below.
  ExpectGoneHandled(*d, {.cfg = [&] { return cfg; },
                         .address = kDomains,
                         .warning = "Domains not found",
                         .named = [](tfdriver::Driver& d) { return d.StateString(kDomains, "id"); },
                         .vanish =
                             [&] {
                               api_->RemoveDomain("a.example.com", "HOST");
                               api_->RemoveDomain("b.example.com", "DOMAIN");
                             }});
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->RemoveDomain("b.example.com", "DOMAIN");
  // Without a refresh the state still lists both domains, so the delete itself meets the one that
  // is gone. A refresh first would notice the loss beforehand, and that path would stay untested.
  auto destroyed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasDomain("a.example.com", "HOST")) << "the one still registered is not left behind";
  ExpectSigned();
}

// Both domains use the same method. The default for `timeouts` is JSON null, which leaves the
// block out altogether, so the resource's own limit applies.
Json Validation(const std::string& method, const Json& timeouts = Json()) {
  Json v = {
      {"domains",
       {{{"domain_name", "a.example.com"}, {"validation_scope", "HOST"}, {"validation_method", method}},
        {{"domain_name", "b.example.com"}, {"validation_scope", "DOMAIN"}, {"validation_method", method}}}}};
  if (!timeouts.is_null()) v["timeouts"] = timeouts;
  return {{"tivrak_property_domainownership_validation", {{"v", v}}}};
}

// Names the clients would refuse before sending are refused while the configuration is validated:
// a CP code without a name, a domain to register or validate that begins with `*` or a blank.
TEST_P(EdgeHostnamesE2E, NamesTheClientsWouldRefuseAreRefusedAtValidate) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  // Starts from a valid configuration and replaces one name, so the wildcard is the only thing
  // that can be refused.
  Json wildcard = Validation("DNS_TXT");
  wildcard["tivrak_property_domainownership_validation"]["v"]["domains"][0]["domain_name"] = "*.example.com";
  const struct {
    const char* name;
    Json resources;
    std::string error;
  } cases[] = {
      {"a CP code without a name", CPCode(""), "provided value cannot be blank"},
      {"a validation of a wildcard", wildcard, "must not begin with '*', nor begin or end with a blank"},
      {"a domain that begins with a blank", Domains({{" a.example.com", "HOST"}}),
       "must not begin with '*', nor begin or end with a blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Validation alone, without a plan, has to find the fault: it is the earliest point at which
    // Terraform can report it.
    const auto validated = NewDriver()->Validate(Config(c.resources));
    EXPECT_TRUE(validated.HasError(c.error)) << validated.Report();
  }
  // Each hostname of a late validation is searched as the domain-validation API takes it, a
  // wildcard's `*.` aside.
  for (const std::string& hostname :
       {std::string(""), std::string(" www.example.com"), std::string("www.example.com "),
        std::string("*www.example.com"), std::string("*.*.example.com"), "*." + std::string(201, 'a')}) {
    SCOPED_TRACE("late validation of '" + hostname + "'");
    const auto validated = NewDriver()->Validate(
        Config({{"tivrak_property_domainownership_late_validation", {{"l", {{"hostnames", {hostname}}}}}}}));
    EXPECT_TRUE(validated.HasError("neither begins with `*` nor begins or ends with a blank")) << validated.Report();
  }
  // Nothing above may have asked the platform: validation has to work from the configuration
  // alone.
  EXPECT_EQ(fp_.RequestCount(), 0u);
}

TEST_P(EdgeHostnamesE2E, ValidationReachesValidatedOverPolls) {
  // Both domains are registered but not yet validated, as the last argument says; the validation
  // resource does not register them itself.
  api_->AddDomain("a.example.com", "HOST", false);
  api_->AddDomain("b.example.com", "DOMAIN", false);
  // The binary keeps the product's own pauses, so there the first search already has to succeed.
  // In process the wait goes through several polls.
  api_->set_searches_until_validated(Binary() ? 0 : 3);
  // In process, pauses pass at once until the late validation below holds them.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  const std::string cfg = Config(Validation("DNS_TXT"));
  auto validated = d->Apply(cfg);
  ASSERT_TRUE(validated.ok()) << validated.Report();
  // Three searches that still find the domains unvalidated and a fourth that finds them done make
  // at least 4. The bound is open above, because reads outside the wait may search too.
  EXPECT_GE(Sent("POST", "/domain-validation/v1/domains/search").size(), Binary() ? 1u : 4u);
  ExpectEmptyPlan(*d, cfg);

  // A domain invalidated outside Terraform: the warning names what no longer holds, and takes
  // nothing for deleted.
  api_->Invalidate("b.example.com", "DOMAIN");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ASSERT_TRUE(Warned(refreshed, "Domain Validation no longer holds: a domain is no longer validated"))
      << refreshed.Report();
  const std::string detail = refreshed.Warnings().front().detail;
  EXPECT_THAT(detail, ::testing::HasSubstr("a.example.com:HOST,b.example.com:DOMAIN no longer holds on the "
                                           "platform:\n  b.example.com (DOMAIN): "));
  // The domain that still holds does appear in the text, as part of the ID "a.example.com:HOST".
  // The check therefore looks for the form with the scope in brackets, which is used for the
  // domains listed as lost.
  EXPECT_THAT(detail, ::testing::Not(::testing::HasSubstr("a.example.com (HOST)")));
  EXPECT_THAT(detail, ::testing::Not(::testing::HasSubstr("deleted")));
  if (Binary()) return;

  // From here on no number of searches turns a domain validated, so the wait can end only by its
  // time-out. The first domain keeps the validation it already has.
  api_->set_searches_until_validated(-1);
  // The create's five minutes run out while the wait pauses after a search.
  clock->Hold();
  // The step of five minutes equals the configured "5m", so the limit is reached exactly while the
  // wait is held in a pause. No request is under way at that moment, and the error has to be the
  // time-out with the status of the domain that is still open.
  auto late = tivrak::testing::producte2e::WhenThere(
      [&] { return d->Apply(Config(Validation("DNS_TXT", {{"create", "5m"}}))); },
      [&] { return clock->AwaitHeld(); }, [&] { clock->Advance(std::chrono::minutes(5)); });
  EXPECT_TRUE(late.HasError("Domain validation timed out")) << late.Report();
  EXPECT_TRUE(late.HasError("b.example.com (DOMAIN): VALIDATION_IN_PROGRESS")) << late.Report();
  EXPECT_FALSE(late.HasError("a.example.com (HOST)")) << "a validated domain is not listed";
}

TEST_P(EdgeHostnamesE2E, LateValidationOfPropertyHostnames) {
  // As in the validation test, the binary gets its answer at the first search since its pauses are
  // long, while the run in process has to poll.
  api_->set_searches_until_validated(Binary() ? 0 : 2);
  auto d = NewDriver();
  const std::string cfg = Config({{"tivrak_property_domainownership_late_validation",
                                   {{"l", {{"hostnames", {"www.example.com", "shop.example.com"}}}}}}});
  auto validated = d->Apply(cfg);
  ASSERT_TRUE(validated.ok()) << validated.Report();
  const std::string addr = "tivrak_property_domainownership_late_validation.l";
  // The challenges follow the configured order of the hostnames: "www" was named first and comes
  // first, although "shop" sorts before it.
  EXPECT_EQ(d->StateString(addr, "challenges[0].validation_txt.challenge_token"), "tok-www.example.com");
  // Exactly one request for challenges, however many searches the wait makes. It asks not to
  // refresh the token, so that a record the user has already published stays valid.
  EXPECT_EQ(Sent("POST", "/tumvel/v1/domain-challenges"),
            std::vector<std::string>{"/tumvel/v1/domain-challenges?refreshToken=false"});
  ExpectEmptyPlan(*d, cfg);
}

// The challenge answer says at which scope each hostname is validated: a wildcard as its domain at
// WILDCARD scope, which the search then asks for (the domain-validation API takes no "*" name).
TEST_P(EdgeHostnamesE2E, LateValidationSearchesAtTheScopeOfItsChallenge) {
  api_->set_searches_until_validated(1);
  auto d = NewDriver();
  const std::string cfg = Config({{"tivrak_property_domainownership_late_validation",
                                   {{"l", {{"hostnames", {"*.example.com", "www.example.com"}}}}}}});
  auto validated = d->Apply(cfg);
  ASSERT_TRUE(validated.ok()) << validated.Report();
  Json searched;
  // Each search overwrites the one before, so the body of the last search is compared. The wait
  // may search several times, and each of them should ask for the same domains.
  for (const auto& r : fp_.Requests()) {
    if (r.method == "POST" && r.path == "/domain-validation/v1/domains/search") searched = Json::parse(r.body);
  }
  EXPECT_EQ(searched["domains"],
            Json::parse(R"([{"domainName":"example.com","validationScope":"WILDCARD"},)"
                        R"({"domainName":"www.example.com","validationScope":"HOST"}])"));
  const std::string addr = "tivrak_property_domainownership_late_validation.l";
  // The wildcard "*.example.com" turns into the domain "example.com" at WILDCARD scope, and its
  // TXT record sits below that domain, without the star in its name.
  EXPECT_EQ(d->StateString(addr, "challenges[0].validation_scope"), "WILDCARD");
  EXPECT_EQ(d->StateString(addr, "challenges[0].validation_txt.hostname"), "_tivrak-challenge.example.com");
  ExpectEmptyPlan(*d, cfg);
  // A refresh searches the same way and keeps it.
  api_->Invalidate("example.com", "WILDCARD");
  // The domain was invalidated as "example.com" at WILDCARD scope. The refresh can notice this
  // only if it searches by the challenge's scope and not by the configured hostname.
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Hostname Validation no longer holds")) << refreshed.Report();
}

// The wait runs out: the challenges stay in state (the object tainted) with every record a user can
// publish, and once the hostname is validated the next apply succeeds.
TEST_P(EdgeHostnamesE2E, LateValidationKeepsItsChallengesWhenTheWaitRunsOut) {
  // No search will find the hostname validated, so the first apply has to run into its limit. The
  // clock holds every pause from the start and leaves it to the test to move the time.
  api_->set_searches_until_validated(-1);
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Hold();
  UseClock(clock);
  auto d = NewDriver();
  // The limit is a parameter, so both applies can use the same text. A different configuration in
  // the second apply could hide whether the kept object is what recovers.
  const auto cfg = [](const char* create) {
    return Config({{"tivrak_property_domainownership_late_validation",
                    {{"l", {{"hostnames", {"www.example.com"}}, {"timeouts", {{"create", create}}}}}}}});
  };
  // Advances by the whole configured limit of "5m" once the wait is held in a pause, so the
  // time-out comes at a known point and takes no real time.
  auto late = tivrak::testing::producte2e::WhenThere([&] { return d->Apply(cfg("5m")); },
                                                     [&] { return clock->AwaitHeld(); },
                                                     [&] { clock->Advance(std::chrono::minutes(5)); });
  EXPECT_TRUE(late.HasError("Domain validation timed out")) << late.Report();
  const std::string addr = "tivrak_property_domainownership_late_validation.l";
  ASSERT_TRUE(d->StateValue(addr).has_value()) << "the challenges were issued";
  EXPECT_EQ(d->StateString(addr, "id"), "www.example.com");
  // The attributes a user needs to prove ownership by TXT record, CNAME, file or redirect, with
  // the scope and the expiry date. Losing one of them would leave the user with no way to finish
  // the validation, as the failed apply is the only place they were handed out.
  const struct {
    const char* attribute;
    const char* value;
  } kept[] = {
      {"validation_scope", "HOST"},
      {"challenge_token_expiry_date", "2026-02-01T00:00:00Z"},
      {"validation_txt.challenge_token", "tok-www.example.com"},
      {"validation_cname.target", "www.example.com.dv.example"},
      {"validation_http.file_content_method.url", "http://www.example.com/.well-known/tivrak/tok"},
      {"validation_http.file_content_method.body", "tok-www.example.com"},
      {"validation_http.redirect_method.http_redirect_to", "http://dv.example/www.example.com"},
  };
  for (const auto& k : kept) {
    EXPECT_EQ(d->StateString(addr, std::string("challenges[0].") + k.attribute), k.value) << k.attribute;
  }

  // Pauses pass again before the second apply, as nothing advances the clock any more. The domain
  // is then added as already validated, so the search finds it done in spite of the setting above
  // that keeps others open.
  clock->Pass();
  api_->AddDomain("www.example.com", "HOST", true);
  auto again = d->Apply(cfg("5m"));
  ASSERT_TRUE(again.ok()) << again.Report();
  ExpectEmptyPlan(*d, cfg("5m"));
}

TEST_P(EdgeHostnamesE2E, DomainDataSourcesPageThroughTheList) {
  // The fake returns no more than two domains a page, whatever size is asked for. Five domains
  // then take three pages of 2, 2 and 1.
  api_->set_max_page_size(2);
  for (const char* n :
       {"a.example.com", "b.example.com", "c.example.com", "d.example.com", "e.example.com"}) {
    // Only b.example.com is added as validated, so it is the one that has a completion date for
    // the single-domain data source to report.
    api_->AddDomain(n, "HOST", std::string(n) == "b.example.com");
  }
  auto d = NewDriver();
  const std::string cfg =
      Config({}, {{"tivrak_property_domainownership_domains", {{"all", Json::object()}}},
                  {"tivrak_property_domainownership_domain",
                   {{"one",
                     {{"domain_name", "b.example.com"},
                      {"validation_scope", "HOST"},
                      {"include_domain_status_history", true}}}}},
                  {"tivrak_property_domainownership_search_domains",
                   {{"s",
                     {{"domains",
                       {{{"domain_name", "c.example.com"}, {"validation_scope", "HOST"}},
                        {{"domain_name", "z.example.com"}, {"validation_scope", "HOST"}}}}}}}}});
  auto r = d->Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(d->StateAttr("data.tivrak_property_domainownership_domains.all", "domains")->Length(), 5u);
  EXPECT_EQ(d->StateString("data.tivrak_property_domainownership_domains.all", "domains[4].domain_name"),
            "e.example.com");
  // Each request asks for 1000 domains but gets two at most. A reader that took a page shorter
  // than requested for the last one would stop after the first, with 2 domains instead of 5.
  EXPECT_THAT(Sent("GET", "/domain-validation/v1/domains"),
              ::testing::ElementsAre(HasSubstr("page=1&pageSize=1000"), HasSubstr("page=2&pageSize=1000"),
                                     HasSubstr("page=3&pageSize=1000")));
  const std::string one = "data.tivrak_property_domainownership_domain.one";
  EXPECT_EQ(d->StateString(one, "validation_completed_date"), "2026-01-02T00:00:00Z");
  EXPECT_EQ(d->StateString(one, "domain_status_history[0].message"), "Domain added");
  const std::string s = "data.tivrak_property_domainownership_search_domains.s";
  EXPECT_EQ(d->StateString(s, "domains[0].validation_level"), "FQDN");
  EXPECT_EQ(d->StateString(s, "domains[0].validation_challenge.txt_record.value"), "tok-c.example.com");
  // The search names one registered domain and one that is not. The second stays in the result
  // with a null status, so the positions still match the configured list and the read does not
  // fail.
  EXPECT_TRUE(d->StateAttr(s, "domains[1].domain_status")->IsNull()) << "not registered: nothing to report";
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// Ten objects of each resource in one apply, at Terraform's parallelism of 10.
TEST_P(EdgeHostnamesE2E, TenAtOnce) {
  // Both values start as JSON null, and the first assignment by key turns them into objects.
  Json codes, hostnames;
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i);
    codes["c" + n] = {{"name", "code-" + n}, {"contract_id", "1-ABC"}, {"group_id", "100"}, {"product_id", "Web"}};
    // Each hostname gets a time to live of its own, 100 to 109, so that results mixed up between
    // parallel creates would show: "e7" has to end up with 107.
    hostnames["e" + n] = {{"contract_id", "1-ABC"},    {"group_id", "100"},
                          {"product_id", "Web"},   {"edge_hostname", "host" + n + ".example.com"},
                          {"ip_behavior", "IPV4"}, {"ttl", 100 + i}};
  }
  const std::string cfg = Config({{"tivrak_cp_code", codes}, {"tivrak_edge_hostname", hostnames}});
  auto d = NewDriver();
  auto r = d->Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(api_->CPCodeCount(), 10u);
  EXPECT_EQ(api_->EdgeHostnameCount(), 10u);
  EXPECT_EQ(d->StateAttr("tivrak_edge_hostname.e7", "ttl")->DebugString(), "107");
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  // Only the edge hostnames are counted after the destroy. The ten CP codes stay on the platform,
  // since nothing can delete one.
  EXPECT_EQ(api_->EdgeHostnameCount(), 0u);
  ExpectSigned();
}

// Gives the suite its parameter, the mode that Binary() reads. GoogleTest runs no TEST_P without
// such an instantiation.
TIVRAK_PRODUCT_E2E_MODES(EdgeHostnamesE2E);

}  // namespace
}  // namespace tivrak::provider::products::property
