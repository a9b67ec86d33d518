#include "provider/products/mtlstruststore/testsupport/product_fake.h"

#include "provider/products/mtlstruststore/testsupport/fake_api.h"

namespace tivrak::provider::products::mtlstruststore::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  // A CA set that exists, named `name`, which is then read by that name (and `more`).
  const auto ca_set = [](std::string name, Arguments more = {}) {
    return [name = std::move(name), more = std::move(more)](FakeAPI& api, fake::FakePlatform&) {
      api.AddCASet(name, {});
      Arguments with = more;
      with.emplace("name", name);
      return with;
    };
  };
  return fake::Modelled<FakeAPI>(
      fp,
      {// What the examples read: the CA set "storefront-api-clients", active on staging by activation
       // 67890 and on production, used by an enrollment.
       .example_reads =
           [](FakeAPI& api) {
             const std::string set = api.AddCASet("storefront-api-clients", {});
             api.NumberActivationsFrom(67890);
             api.ActivateOutside(set, 1, "STAGING");
             api.ActivateOutside(set, 1, "PRODUCTION");
             api.AddEnrollment(set, 12345, "www.example.com");
           },
       .others = [](FakeAPI& api) { api.AddCASet("other-ca-set", {}); },
       .reads = {
           // A CA set that exists, never activated; one activated, whose activations the
           // arguments are tried on.
           {"tivrak_mtlstruststore_ca_set_activations", Holding::kNothing,
            [](FakeAPI& api, fake::FakePlatform&) {
              api.AddCASet("storefront-api-clients", {});
              return Arguments{{"ca_set_name", "storefront-api-clients"}, {"network", "PRODUCTION"}};
            }},
           {"tivrak_mtlstruststore_ca_set_activations", Holding::kOthers,
            [](FakeAPI& api, fake::FakePlatform&) {
              api.ActivateOutside(api.AddCASet("held-ca-set", {}), 1, "PRODUCTION");
              return Arguments{{"ca_set_name", "held-ca-set"}, {"network", "PRODUCTION"}};
            }},
           {"tivrak_mtlstruststore_ca_set_activation", Holding::kOthers,
            [](FakeAPI& api, fake::FakePlatform&) {
              const std::string set = api.AddCASet("held-ca-set", {});
              return Arguments{{"ca_set_name", "held-ca-set"},
                               {"id", api.ActivateOutside(set, 1, "STAGING")}};
            }},
           // A CA set nothing uses.
           {"tivrak_mtlstruststore_ca_set_associations", Holding::kNothing, ca_set("storefront-api-clients")},
           {"tivrak_mtlstruststore_ca_set_associations", Holding::kOthers,
            fake::Naming{{{"name", "other-ca-set"}}}},
           // A CA set whose only version was never active.
           {"tivrak_mtlstruststore_ca_set_versions", Holding::kNothing,
            ca_set("storefront-api-clients", {{"active_versions_only", true}})},
           {"tivrak_mtlstruststore_ca_set_versions", Holding::kOthers,
            fake::Naming{{{"name", "other-ca-set"}}}},
       },
       // An activation stays in progress until ended.
       .work = {{.types = {"tivrak_mtlstruststore_ca_set_activation"},
                 .hold = [](FakeAPI& api) { api.set_activation_reads(fake::kHeldOpen); },
                 .end =
                     [](FakeAPI& api) {
                       api.set_activation_reads(1);
                       api.EndActivations();
                     }}}});
}

}  // namespace tivrak::provider::products::mtlstruststore::testsupport
