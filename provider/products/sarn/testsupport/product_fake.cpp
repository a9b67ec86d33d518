#include "provider/products/sarn/testsupport/product_fake.h"

#include "provider/products/sarn/testsupport/fake_sarn.h"

namespace tivrak::provider::products::sarn::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  fake::ModelFake<FakeSARN>::Table table{
      .others =
          [](FakeSARN& api) {
            api.AddDomain("other.sarn.net");
            api.AddDatacenter("other.sarn.net", {{"nickname", "other"}});
          },
      .reads = {{"tivrak_sarn_datacenter", Holding::kOthers, [](FakeSARN& api, fake::FakePlatform&) {
                   return Arguments{
                       {"domain", "other.sarn.net"},
                       {"datacenter_id", api.AddDatacenter("other.sarn.net", {{"nickname", "held"}})}};
                 }}}};
  // A domain with nothing in it.
  for (const char* type : {"tivrak_sarn_datacenters", "tivrak_sarn_geomaps", "tivrak_sarn_resources"}) {
    table.reads.push_back({type, Holding::kNothing, [](FakeSARN& api, fake::FakePlatform&) {
                             api.AddDomain("storefront.sarn.net");
                             return Arguments{{"domain", "storefront.sarn.net"}};
                           }});
  }
  // One object of a domain's kind, read by its name.
  for (const auto& [type, kind, argument] :
       std::initializer_list<std::tuple<const char*, const char*, const char*>>{
           {"tivrak_sarn_asmap", "as-maps", "map_name"},
           {"tivrak_sarn_cidrmap", "cidr-maps", "map_name"},
           {"tivrak_sarn_geomap", "geographic-maps", "map_name"},
           {"tivrak_sarn_resource", "resources", "resource_name"}}) {
    table.reads.push_back({type, Holding::kOthers, [kind, argument](FakeSARN& api, fake::FakePlatform&) {
                             api.PutObject("other.sarn.net", kind, {{"name", "held"}});
                             return Arguments{{"domain", "other.sarn.net"}, {argument, "held"}};
                           }});
  }
  return fake::Modelled<FakeSARN>(fp, std::move(table));
}

}  // namespace tivrak::provider::products::sarn::testsupport
