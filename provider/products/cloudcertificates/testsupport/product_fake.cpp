/*
 * Describes FakeAPI to the fake platform: which lineages to set up for reads and how to keep slow
 * work unfinished. Each entry's function gets the FakeAPI it is to fill or steer, and those for
 * reads return the arguments that address what they just made, so no ID is fixed outside the
 * example setup. The two work entries pair a hold, which makes new work stay unfinished, with an
 * end, which completes it.
 */
#include "provider/products/cloudcertificates/testsupport/product_fake.h"

#include "provider/products/cloudcertificates/testsupport/fake_api.h"

namespace tivrak::provider::products::cloudcertificates::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;

namespace {

// What the examples read: lineage 4321, whose generations went to production twice (8764, with
// activation 24680, then 8765: the rollback candidate and the current one) and whose head (8766)
// is on staging.
void HoldExampleReads(FakeAPI& api) {
  // Numbering comes first because IDs are handed out as things are made. Counting on from here,
  // the two renewals get 8765 and 8766, and the later promotions 24681 and 24682.
  api.NumberFrom(4321, 8764, 24680);
  const int64_t lineage = api.AddLineage("storefront-production");
  api.PromoteHead(lineage);
  api.Renew(lineage);
  // PromoteHead acts on the current head, so this has to run between the two renewals: it is what
  // puts 8765 on production.
  api.PromoteHead(lineage);
  api.Renew(lineage);
  api.PromoteHead(lineage, "STAGING");
}

}  // namespace

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  // A lineage with nothing in its history yet.
  const auto new_lineage = [](FakeAPI& api, fake::FakePlatform&) {
    return Arguments{{"lineage_id", api.AddLineage("held")}};
  };
  return fake::Modelled<FakeAPI>(
      fp, {.example_reads = HoldExampleReads,
           .reads = {
               {"tivrak_cloudcertificates_activations", Holding::kNothing, new_lineage},
               {"tivrak_cloudcertificates_activity", Holding::kNothing, new_lineage},
               {"tivrak_cloudcertificates_archived_generations", Holding::kNothing, new_lineage},
               {"tivrak_cloudcertificates_bindings", Holding::kNothing, new_lineage},
               {"tivrak_cloudcertificates_activation_status", Holding::kOthers,
                [](FakeAPI& api, fake::FakePlatform&) {
                  const int64_t lineage = api.AddLineage("held");
                  return Arguments{{"lineage_id", lineage}, {"activation_id", api.PromoteHead(lineage)}};
                }},
               {"tivrak_cloudcertificates_generation", Holding::kOthers,
                [](FakeAPI& api, fake::FakePlatform&) {
                  const int64_t lineage = api.AddLineage("held");
                  // The head can be dereferenced because AddLineage makes the lineage with a head
                  // generation.
                  return Arguments{{"lineage_id", lineage}, {"generation_id", *api.Head(lineage)}};
                }},
           },
           // A promotion's activations stay running, as an accepted upload stays processing, until ended.
           .work = {{.types = {"tivrak_cloudcertificates_activation"},
                     .hold = [](FakeAPI& api) { api.set_activate_after(fake::kHeldOpen); },
                     .end =
                         [](FakeAPI& api) {
                           // Both calls are needed: EndActivations ends those already running, and
                           // the zero makes those started later end at once.
                           api.set_activate_after(0);
                           api.EndActivations();
                         }},
                    {.types = {"tivrak_cloudcertificates_upload"},
                     .hold = [](FakeAPI& api) { api.set_sign_after(fake::kHeldOpen); },
                     .end =
                         [](FakeAPI& api) {
                           api.set_sign_after(0);
                           // EndSigning reaches uploads already accepted; the zero set before it
                           // covers later ones.
                           api.EndSigning();
                         }}}});
}

}  // namespace tivrak::provider::products::cloudcertificates::testsupport
