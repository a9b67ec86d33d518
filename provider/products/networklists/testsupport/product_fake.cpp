#include "provider/products/networklists/testsupport/product_fake.h"

#include "provider/products/networklists/testsupport/fake_api.h"

namespace tivrak::provider::products::networklists::testsupport {

namespace fake = testing::fakeplatform;
using fake::Holding;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  return fake::Modelled<FakeAPI>(
      fp, {.examples =
               [](FakeAPI& api, fake::Seeds seeds) {
                 // The lists the examples describe by their IDs (the second where a description is
                 // moved to another list); elsewhere, the same lists under other IDs.
                 for (const char* id : {"12345_BLOCKEDRANGES", "12345_ALLOWEDRANGES"}) {
                   FakeAPI::List list{.name = "Refused ranges", .type = "IP", .elements = {"192.0.2.0/24"}};
                   if (seeds == fake::Seeds::kFirst) {
                     api.PutList(id, std::move(list));
                   } else {
                     api.AddList(std::move(list));
                   }
                 }
               },
           .others = [](FakeAPI& api) { api.AddList({.name = "Other list", .type = "IP"}); },
           .reads = {{"tivrak_networklist_network_lists", Holding::kOthers,
                      fake::Naming{{{"name", "Other list"}, {"type", "IP"}}}}}});
}

}  // namespace tivrak::provider::products::networklists::testsupport
