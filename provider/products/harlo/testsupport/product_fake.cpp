#include "provider/products/harlo/testsupport/product_fake.h"

#include "provider/products/harlo/testsupport/fake_api.h"

namespace tivrak::provider::products::harlo::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;

namespace {

// What the examples read: third-party enrollment 12345 of ctr_1-ABCDE, with a change waiting
// for its certificates to be signed.
void HoldExampleReads(FakeAPI& api) {
  api.NumberFrom(12345);
  api.OpenChange(api.Add(StoredEnrollment("third-party", false), "ctr_1-ABCDE"));
}

fake::HeldWork<FakeAPI> Held(std::vector<std::string> types, std::string running) {
  return {.types = std::move(types),
          .hold = [running](FakeAPI& api) { api.HoldChanges({running}); },
          .end = [](FakeAPI& api) { api.EndChanges(); }};
}

}  // namespace

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  auto made = std::make_unique<fake::ModelFake<FakeAPI>>(
      fp, fake::ModelFake<FakeAPI>::Table{
              .example_reads = HoldExampleReads,
              .reads = {
                  // A contract the platform knows, with no enrollment.
                  {"tivrak_harlo_enrollments", Holding::kNothing,
                   [](FakeAPI& api, fake::FakePlatform&) {
                     api.AddContract("ctr_1-ABCDE");
                     return Arguments{};
                   }},
              },
              // A change stays at the status each type waits on until ended: the safety checks of
              // an enrollment's change, the validation of its challenges, the verification of an
              // upload.
              .work = {Held({"tivrak_harlo_dv_enrollment", "tivrak_harlo_third_party_enrollment"},
                            "pre-verification-safety-checks"),
                       Held({"tivrak_harlo_dv_validation"}, "validating"),
                       Held({"tivrak_harlo_upload_certificate"}, "verify-third-party-cert")}});
  // Every upload stops for the review of the warning the example approves, so that its create
  // acknowledges the warning after the certificates are taken: a second write, as often on the
  // platform.
  made->api.set_upload_review_warnings(
      "The trust chain includes a standard root certificate. This is not a typical practice.");
  return made;
}

}  // namespace tivrak::provider::products::harlo::testsupport
