// What the truststore types share: the CA set look-up by name, the association sentence of
// warnings, and the certificate record that the CA set resource and data sources show.
#pragma once

#include <string>
#include <string_view>

#include "apiclient/mtlstruststore/mtlstruststore.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/core/typed/attrs.h"
#include "tfplugin/framework/model.h"

namespace tivrak::provider::products::mtlstruststore {

namespace api = apiclient::mtlstruststore;

// The one live CA set of exactly this name.
Result<api::CASetResponse> FindNotDeletedCASetByName(const Context& ctx, api::MTLSTruststore& client,
                                                     std::string_view name);
// Who uses the CA set, for warnings and errors: the enrollments when there are any, else the
// properties.
std::string GetAssociationDetails(const api::ListCASetAssociationsResponse& r);
bool HasAssociations(const api::ListCASetAssociationsResponse& r);
// The plan-time warning of a destroy that would leave users of the CA set behind.
std::string AssociationsWarning(std::string_view ca_set_id, const api::ListCASetAssociationsResponse& r);

inline constexpr const char* kNamePattern = "^[%.a-zA-Z0-9_-]+$";
inline constexpr const char* kNamePatternMessage =
    "allowed characters are alphanumerics (a-z, A-Z, 0-9), underscore (_), hyphen (-), percent (%) and period (.)";

// One CA certificate of a version.
struct CertificateModel {
  tfplugin::framework::String certificate_pem, description, created_by, created_date, start_date, end_date,
      fingerprint, issuer, serial_number, signature_algorithm, subject;
  TIVRAK_ROWS(CertificateModel,
              TIVRAK_ATTR(certificate_pem).Computed("The certificate in PEM format.")
                  .Copy(&api::CertificateResponse::CertificatePEM),
              TIVRAK_ATTR(description).Computed("The certificate's description.")
                  .Copy(&api::CertificateResponse::Description),
              TIVRAK_ATTR(created_by).Computed("Who added the certificate.").Copy(&api::CertificateResponse::CreatedBy),
              TIVRAK_ATTR(created_date).Computed("When the certificate was added.").Nano()
                  .Copy(&api::CertificateResponse::CreatedDate),
              TIVRAK_ATTR(start_date).Computed("The start of the certificate's validity.").Nano()
                  .Copy(&api::CertificateResponse::StartDate),
              TIVRAK_ATTR(end_date).Computed("The certificate's ISO 8601 formatted expiration date.").Nano()
                  .Copy(&api::CertificateResponse::EndDate),
              TIVRAK_ATTR(fingerprint).Computed("The certificate's fingerprint.")
                  .Copy(&api::CertificateResponse::Fingerprint),
              TIVRAK_ATTR(issuer).Computed("The certificate's issuer.").Copy(&api::CertificateResponse::Issuer),
              TIVRAK_ATTR(serial_number).Computed("The certificate's serial number.")
                  .Copy(&api::CertificateResponse::SerialNumber),
              TIVRAK_ATTR(signature_algorithm).Computed("The certificate's signature algorithm.")
                  .Copy(&api::CertificateResponse::SignatureAlgorithm),
              TIVRAK_ATTR(subject).Computed("The certificate's subject.").Copy(&api::CertificateResponse::Subject))
};

}  // namespace tivrak::provider::products::mtlstruststore
