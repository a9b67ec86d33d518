/*
 * Builds the package's entry for the provider: one action, four resources and five data sources,
 * the SDK ones keyed by type name. The caller's waits go in as each type is made: change_status to
 * the action and all four resources, get_enrollment to the two enrollment resources alone, and
 * none to the data sources.
 */
#include "provider/products/harlo/harlo.h"

namespace tivrak::provider::products::harlo {

// The types of the package in their order.
subprovider::Subprovider NewSubprovider(Timings t) {
  // SubproviderTest compares the names in this order, so a type added or moved here changes there
  // too.
  return {.framework_actions = {ForceCertificateRenewalAction(t.change_status)},
          .sdk_resources = {{"tivrak_harlo_dv_enrollment",
                             DVEnrollmentResource(t.change_status, t.get_enrollment)},
                            {"tivrak_harlo_dv_validation", DVValidationResource(t.change_status)},
                            {"tivrak_harlo_third_party_enrollment",
                             ThirdPartyEnrollmentResource(t.change_status, t.get_enrollment)},
                            {"tivrak_harlo_upload_certificate", UploadCertificateResource(t.change_status)}},
          .sdk_data_sources = {{"tivrak_harlo_csr", CSRDataSource()},
                               {"tivrak_harlo_deployments", DeploymentsDataSource()},
                               {"tivrak_harlo_enrollment", EnrollmentDataSource()},
                               {"tivrak_harlo_enrollments", EnrollmentsDataSource()},
                               {"tivrak_harlo_warnings", WarningsDataSource()}}};
}

}  // namespace tivrak::provider::products::harlo
