#include "provider/products/property/testsupport/product_fake.h"

#include "provider/products/property/testsupport/fake_api.h"

namespace tivrak::provider::products::property::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;
using nlohmann::json;

namespace {

constexpr const char* kSecondDomain = "example.net";

// The model, holding for the examples the account they are written against (its own account is
// left without it: a read that names the examples' contract or group finds nothing there).
class Fake final : public fake::ModelFake<FakeAPI> {
 public:
  using ModelFake::ModelFake;
  void HoldExamples(fake::Seeds seeds) override {
    (void)seeds;  // contracts and groups keep their IDs on every platform
    // A second contract, group and product beside the examples' own, each holding the others, so
    // that an object moved to another of them is made again there.
    const std::vector<std::string> products = {"prd_Download_Delivery", "prd_Download2_Delivery"};
    api.AddContract({"ctr_1-ABCDE", "DIRECT", products});
    api.AddContract({"ctr_2-ABCDE", "DIRECT", products});
    api.AddGroup({"grp_12345", "Downloads", "", {"ctr_1-ABCDE", "ctr_2-ABCDE"}});
    api.AddGroup({"grp_12346", "Downloads two", "", {"ctr_1-ABCDE", "ctr_2-ABCDE"}});
    // A second domain the account registered, at two scopes, not validated yet.
    for (const char* scope : {"DOMAIN", "HOST"}) api.AddDomain(kSecondDomain, scope, false);
  }
};

// The group "Storefront"; in grp_12345, CP code "storefront", the edge hostname
// downloads.example.com.secure.tivrak.net, and property prp_123456 "downloads.example.com" (a
// hostname bucket), active on production, whose hostname downloads.example.com went to staging by
// hostname activation hxn_123456, and whose rule tree uses include inc_123456 of two versions,
// the second active on staging; the domain example.com.
void HoldExampleReads(FakeAPI& api) {
  api.AddGroup({"grp_54321", "Storefront", "", {"ctr_1-ABCDE"}});
  api.MakeIn("ctr_1-ABCDE", "grp_12345");
  api.AddCPCode("storefront", "prd_Download_Delivery");
  const std::string edge = api.AddEdgeHostname("downloads.example.com", "secure.tivrak.net", "prd_Download_Delivery");
  api.NumberFrom(123456);
  const std::string property = api.AddProperty("downloads.example.com", "", "prd_Download_Delivery", /*bucket=*/true);
  api.Activate(property, 1, "PRODUCTION");
  api.ActivateBucketHostname(property, "hxn_123456", "STAGING", "downloads.example.com", edge);
  api.NumberFrom(123456);
  const std::string include = api.AddInclude("downloads_include", 2);
  api.ActivateInclude(include, 2, "STAGING");
  api.ReferenceInclude(property, 1, include);
  api.AddDomain("example.com", "DOMAIN", true);
}

}  // namespace

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  // A contract and group the platform knows, with `more`.
  const auto in_group = [](Arguments more) {
    more.emplace("contract_id", "ctr_1-ABC");
    more.emplace("group_id", "grp_100");
    return more;
  };
  return std::make_unique<Fake>(
      fp, Fake::Table{// What the examples read in the account they are written against.
           .example_reads = HoldExampleReads,
           // Besides the contracts, groups and products the model holds from the start.
           .others =
               [](FakeAPI& api) {
                 api.AddProperty("other.example.org");
                 api.AddCPCode("other", "prd_Web");
                 api.AddEdgeHostname("other.example.org", "edge.tivrak.net", "prd_Web");
                 api.AddInclude("other_include");
                 api.AddDomain("other.example.org", "DOMAIN", false);
               },
           .reads = {
               // An account without the second domain of the examples' own.
               {"tivrak_property_domainownership_domains", Holding::kNothing,
                [](FakeAPI& api, fake::FakePlatform&) {
                  for (const char* scope : {"DOMAIN", "HOST"}) api.RemoveDomain(kSecondDomain, scope);
                  return Arguments{};
                }},
               // A contract and group with no include.
               {"tivrak_property_includes", std::nullopt, fake::Naming{in_group({})}},
               // The contract and group of the others, so that a contract or group the platform
               // does not know is each one's own miss.
               {"tivrak_cp_codes", Holding::kOthers, fake::Naming{in_group({})}},
               {"tivrak_edge_hostnames", Holding::kOthers, fake::Naming{in_group({})}},
               {"tivrak_properties", Holding::kOthers, fake::Naming{in_group({})}},
               {"tivrak_contracts", Holding::kNothing,
                fake::Answering{"/tumvel/v1/contracts",
                                {{"accountId", "act_1"}, {"contracts", {{"items", json::array()}}}}}},
               {"tivrak_groups", Holding::kNothing,
                fake::Answering{"/tumvel/v1/groups",
                                {{"accountId", "act_1"}, {"groups", {{"items", json::array()}}}}}},
               // A platform that offers no rule format.
               {"tivrak_property_rule_formats", Holding::kNothing,
                fake::Answering{"/tumvel/v1/rule-formats", {{"ruleFormats", {{"items", json::array()}}}}}},
               // A contract the platform knows, with no product.
               {"tivrak_property_products", Holding::kNothing, fake::Naming{{{"contract_id", "ctr_2"}}}},
               // A property that exists, with no hostname activation.
               {"tivrak_property_hostname_activations", Holding::kNothing,
                [](FakeAPI& api, fake::FakePlatform&) {
                  return Arguments{{"property_id", api.AddProperty("held.example.com", "grp_100",
                                                                   "prd_Fresca", /*bucket=*/true)},
                                   {"network", "STAGING"}};
                }},
               // A property with no hostname.
               {"tivrak_property_hostnames", Holding::kNothing,
                [=](FakeAPI& api, fake::FakePlatform&) {
                  return in_group({{"property_id", api.AddProperty("held.example.com")}});
                }},
               {"tivrak_property_hostnames_diff", Holding::kNothing,
                [=](FakeAPI& api, fake::FakePlatform&) {
                  return in_group({{"property_id", api.AddProperty("held.example.com")}});
                }},
               // An include never activated.
               {"tivrak_property_include_activation", Holding::kNothing,
                [=](FakeAPI& api, fake::FakePlatform&) {
                  return in_group({{"include_id", api.AddInclude("held_include")}, {"network", "STAGING"}});
                }},
               // An include no property uses.
               {
                   "tivrak_property_include_parents", Holding::kNothing,
                   [=](FakeAPI& api, fake::FakePlatform&) {
                     return in_group({{"include_id", api.AddInclude("held_include")}});
                   }},
           },
           // Activations, edge-hostname change requests and domain validations run on until ended.
           .work = {{.types = {"tivrak_property_activation", "tivrak_property_include_activation"},
                     .hold = [](FakeAPI& api) { api.SetActivationReads(fake::kHeldOpen); },
                     .end =
                         [](FakeAPI& api) {
                           api.SetActivationReads(0);
                           api.EndPendingActivations();
                         }},
                    {.types = {"tivrak_edge_hostname"},
                     .hold =
                         [](FakeAPI& api) {
                           api.set_listing_reads(fake::kHeldOpen);
                           api.set_pending_reads(fake::kHeldOpen);
                         },
                     .end =
                         [](FakeAPI& api) {
                           api.set_listing_reads(0);
                           api.set_pending_reads(0);
                           api.EndChanges();
                         }},
                    {.types = {"tivrak_property_domainownership_validation",
                               "tivrak_property_domainownership_late_validation"},
                     .hold = [](FakeAPI& api) { api.set_searches_until_validated(-1); },
                     .end =
                         [](FakeAPI& api) {
                           api.set_searches_until_validated(0);
                           api.EndValidations();
                         }}}});
}

}  // namespace tivrak::provider::products::property::testsupport
