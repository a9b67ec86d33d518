#include "provider/products/clientlists/testsupport/product_fake.h"

#include "provider/products/clientlists/testsupport/fake_api.h"

namespace tivrak::provider::products::clientlists::testsupport {

namespace fake = testing::fakeplatform;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(
      fp, {.examples =
               [](FakeAPI& api, fake::Seeds seeds) {
                 // Under other IDs: the numbers a fresh fake gives first are spent.
                 if (seeds == fake::Seeds::kOtherIDs) {
                   for (int i = 0; i < 2; ++i) api.RemoveList(api.AddList({.name = "Spent", .type = "IP"}));
                 }
                 // The IP lists the security examples exempt by name.
                 for (const char* name : {"Trusted", "Partners"}) api.AddList({.name = name, .type = "IP"});
               },
           // The list the examples read by its ID.
           .example_reads =
               [](FakeAPI& api) {
                 api.PutList("12345_STOREFRONTBLOCKED",
                             {.name = "Storefront blocked addresses",
                              .type = "IP",
                              .contract_id = "ctr_1-ABCDE",
                              .group_id = 12345,
                              .items = {{.value = "192.0.2.0/24", .description = "Scraper network"}}});
               },
           .others = [](FakeAPI& api) { api.AddList({.name = "Other list", .type = "IP"}); }});
}

}  // namespace tivrak::provider::products::clientlists::testsupport
