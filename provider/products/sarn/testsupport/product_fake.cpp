#include "provider/products/sarn/testsupport/product_fake.h"

#include "provider/products/sarn/testsupport/fake_sarn.h"

namespace tivrak::provider::products::sarn::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;
using nlohmann::json;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  fake::ModelFake<FakeSARN>::Table table{
      // What the examples read: the domain storefront.sarn.net with datacenter 3131, its default
      // datacenter 5400, the resource origin-load and the maps carriers, offices and regions.
      .example_reads =
          [](FakeSARN& api) {
            const std::string domain = "storefront.sarn.net";
            const nlohmann::json fallback = {{"datacenterId", 5400}, {"nickname", "Default Datacenter"}};
            api.AddDomain(domain);
            const int64_t boston =
                api.AddDatacenter(domain, {{"datacenterId", 3131}, {"nickname", "Boston"}, {"city", "Boston"}});
            api.AddDatacenter(domain, fallback);
            // An assignment of `values` under `key` to Boston.
            const auto to_boston = [boston](const char* key, nlohmann::json values) {
              return nlohmann::json::array(
                  {{{"datacenterId", boston}, {"nickname", "Boston"}, {key, std::move(values)}}});
            };
            api.PutObject(domain, "resources",
                          {{"name", "origin-load"}, {"type", "Download score"}, {"aggregationType", "latest"}});
            api.PutObject(domain, "as-maps",
                          {{"name", "carriers"},
                           {"defaultDatacenter", fallback},
                           {"assignments", to_boston("asNumbers", {64496})}});
            api.PutObject(domain, "cidr-maps",
                          {{"name", "offices"},
                           {"defaultDatacenter", fallback},
                           {"assignments", to_boston("blocks", {"192.0.2.0/24"})}});
            api.PutObject(domain, "geographic-maps",
                          {{"name", "regions"},
                           {"defaultDatacenter", fallback},
                           {"assignments", to_boston("countries", {"US"})}});
          },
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
  // A domain with nothing in it: for the default datacenter, none of the three, which its read makes.
  for (const char* type : {"tivrak_sarn_datacenters", "tivrak_sarn_default_datacenter", "tivrak_sarn_geomaps",
                           "tivrak_sarn_resources"}) {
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
  // A map's default datacenter that its domain does not hold: 99, below every ID the fake gives,
  // and not the maps' default (5400), which the create makes.
  for (const char* type : {"tivrak_sarn_asmap", "tivrak_sarn_cidrmap", "tivrak_sarn_geomap"}) {
    table.asked.push_back({type, "A create refuses a `default_datacenter`", [](FakeSARN&, const json&) {
                             return Arguments{{"default_datacenter",
                                               json::array({{{"datacenter_id", 99}, {"nickname", "gone"}}})}};
                           }});
  }
  return fake::Modelled<FakeSARN>(fp, std::move(table));
}

}  // namespace tivrak::provider::products::sarn::testsupport
