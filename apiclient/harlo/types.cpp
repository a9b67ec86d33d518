#include "apiclient/harlo/types.h"

#include <type_traits>

#include "base/validate.h"

namespace tivrak::apiclient::harlo {

namespace v = validation;
using json::kOmitEmpty;
using json::kOmitNull;

TIVRAK_JSON_DESCRIBE(Contact, .Field("addressLineOne", &Contact::AddressLineOne, kOmitEmpty)
                                  .Field("addressLineTwo", &Contact::AddressLineTwo, kOmitEmpty)
                                  .Field("city", &Contact::City, kOmitEmpty)
                                  .Field("country", &Contact::Country, kOmitEmpty)
                                  .Field("email", &Contact::Email, kOmitEmpty)
                                  .Field("firstName", &Contact::FirstName, kOmitEmpty)
                                  .Field("lastName", &Contact::LastName, kOmitEmpty)
                                  .Field("organizationName", &Contact::OrganizationName, kOmitEmpty)
                                  .Field("phone", &Contact::Phone, kOmitEmpty)
                                  .Field("postalCode", &Contact::PostalCode, kOmitEmpty)
                                  .Field("region", &Contact::Region, kOmitEmpty)
                                  .Field("title", &Contact::Title, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(Org, .Field("addressLineOne", &Org::AddressLineOne, kOmitEmpty)
                              .Field("addressLineTwo", &Org::AddressLineTwo, kOmitEmpty)
                              .Field("city", &Org::City, kOmitEmpty)
                              .Field("country", &Org::Country, kOmitEmpty)
                              .Field("name", &Org::Name, kOmitEmpty)
                              .Field("phone", &Org::Phone, kOmitEmpty)
                              .Field("postalCode", &Org::PostalCode, kOmitEmpty)
                              .Field("region", &Org::Region, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CSR, .Field("c", &CSR::C, kOmitEmpty)
                              .Field("cn", &CSR::CN)
                              .Field("l", &CSR::L, kOmitEmpty)
                              .Field("o", &CSR::O, kOmitEmpty)
                              .Field("ou", &CSR::OU, kOmitEmpty)
                              .Field("preferredTrustChain", &CSR::PreferredTrustChain, kOmitEmpty)
                              .Field("sans", &CSR::SANS, kOmitEmpty)
                              .Field("st", &CSR::ST, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(OCSP, .Field("enabled", &OCSP::Enabled, kOmitNull))
TIVRAK_JSON_DESCRIBE(AuthenticationOptions,
                     .Field("ocsp", &AuthenticationOptions::OCSP, kOmitNull)
                         .Field("sendCaListToClient", &AuthenticationOptions::SendCAListToClient, kOmitNull))
TIVRAK_JSON_DESCRIBE(ClientMutualAuthentication,
                     .Field("authenticationOptions", &ClientMutualAuthentication::AuthenticationOptions,
                            kOmitNull)
                         .Field("setId", &ClientMutualAuthentication::SetID, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(DNSNameSettings, .Field("cloneDnsNames", &DNSNameSettings::CloneDNSNames)
                                          .Field("dnsNames", &DNSNameSettings::DNSNames, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(NetworkConfiguration,
                     .Field("clientMutualAuthentication", &NetworkConfiguration::ClientMutualAuthentication,
                            kOmitNull)
                         .Field("disallowedTlsVersions", &NetworkConfiguration::DisallowedTLSVersions,
                                kOmitEmpty)
                         .Field("dnsNameSettings", &NetworkConfiguration::DNSNameSettings, kOmitNull)
                         .Field("geography", &NetworkConfiguration::Geography, kOmitEmpty)
                         .Field("mustHaveCiphers", &NetworkConfiguration::MustHaveCiphers, kOmitEmpty)
                         .Field("ocspStapling", &NetworkConfiguration::OCSPStapling, kOmitEmpty)
                         .Field("preferredCiphers", &NetworkConfiguration::PreferredCiphers, kOmitEmpty)
                         .Field("quicEnabled", &NetworkConfiguration::QuicEnabled)
                         .Field("secureNetwork", &NetworkConfiguration::SecureNetwork, kOmitEmpty)
                         .Field("sniOnly", &NetworkConfiguration::SNIOnly))
TIVRAK_JSON_DESCRIBE(ThirdParty, .Field("excludeSans", &ThirdParty::ExcludeSANS))
TIVRAK_JSON_DESCRIBE(PendingChange, .Field("changeType", &PendingChange::ChangeType, kOmitEmpty)
                                        .Field("location", &PendingChange::Location, kOmitEmpty))

namespace {

// A member of the body as a member of R (the body itself or the enrollment that extends it).
template <typename R, typename T, typename B>
T R::*M(T B::*m) {
  return static_cast<T R::*>(m);
}

// The body's keys; an enrollment adds its own between them and always writes "orgId".
template <typename R>
const json::RecordType* DescribeEnrollment(const char* name) {
  using B = EnrollmentRequestBody;
  constexpr bool kEnrollment = std::is_same_v<R, Enrollment>;
  json::Describe<R> d(name);
  if constexpr (kEnrollment) {
    std::move(d)
        .Field("id", &R::ID)
        .Field("productionSlots", &R::ProductionSlots)
        .Field("stagingSlots", &R::StagingSlots)
        .Field("assignedSlots", &R::AssignedSlots);
  }
  std::move(d)
      .Field("adminContact", M<R>(&B::AdminContact))
      .Field("autoRenewalStartTime", M<R>(&B::AutoRenewalStartTime), kOmitEmpty)
      .Field("certificateChainType", M<R>(&B::CertificateChainType), kOmitEmpty)
      .Field("certificateType", M<R>(&B::CertificateType))
      .Field("changeManagement", M<R>(&B::ChangeManagement))
      .Field("csr", M<R>(&B::CSR))
      .Field("enableMultiStackedCertificates", M<R>(&B::EnableMultiStackedCertificates));
  if constexpr (kEnrollment) {
    std::move(d)
        .Field("location", &R::Location, kOmitEmpty)
        .Field("maxAllowedSanNames", &R::MaxAllowedSanNames, kOmitEmpty)
        .Field("maxAllowedWildcardSanNames", &R::MaxAllowedWildcardSanNames, kOmitEmpty);
  }
  std::move(d)
      .Field("networkConfiguration", M<R>(&B::NetworkConfiguration))
      .Field("org", M<R>(&B::Org))
      .Field("orgId", M<R>(&B::OrgID), kEnrollment ? json::kNone : kOmitNull);
  if constexpr (kEnrollment) std::move(d).Field("pendingChanges", &R::PendingChanges, kOmitEmpty);
  return std::move(d)
      .Field("ra", M<R>(&B::RA))
      .Field("signatureAlgorithm", M<R>(&B::SignatureAlgorithm), kOmitEmpty)
      .Field("techContact", M<R>(&B::TechContact))
      .Field("thirdParty", M<R>(&B::ThirdParty), kOmitNull)
      .Field("validationType", M<R>(&B::ValidationType))
      .Build();
}

}  // namespace

const json::RecordType& EnrollmentRequestBody::JsonType() {
  static const json::RecordType* const t = DescribeEnrollment<EnrollmentRequestBody>("EnrollmentRequestBody");
  return *t;
}
const json::RecordType& Enrollment::JsonType() {
  static const json::RecordType* const t = DescribeEnrollment<Enrollment>("Enrollment");
  return *t;
}

TIVRAK_JSON_DESCRIBE(ListEnrollmentsResponse, .Field("enrollments", &ListEnrollmentsResponse::Enrollments))
TIVRAK_JSON_DESCRIBE(CreateEnrollmentResponse, .Field("enrollment", &CreateEnrollmentResponse::Enrollment)
                                                   .Field("changes", &CreateEnrollmentResponse::Changes))
TIVRAK_JSON_DESCRIBE(RemoveEnrollmentResponse, .Field("enrollment", &RemoveEnrollmentResponse::Enrollment)
                                                   .Field("changes", &RemoveEnrollmentResponse::Changes))

// ---- changes ----

TIVRAK_JSON_DESCRIBE(Acknowledgement, .Field("acknowledgement", &Acknowledgement::Value))
TIVRAK_JSON_DESCRIBE(DeploymentSchedule, .Field("notAfter", &DeploymentSchedule::NotAfter, kOmitNull)
                                             .Field("notBefore", &DeploymentSchedule::NotBefore, kOmitNull))
TIVRAK_JSON_DESCRIBE(StatusInfoError, .Field("code", &StatusInfoError::Code)
                                          .Field("description", &StatusInfoError::Description)
                                          .Field("timestamp", &StatusInfoError::Timestamp))
TIVRAK_JSON_DESCRIBE(StatusInfo, .Field("deploymentSchedule", &StatusInfo::DeploymentSchedule)
                                     .Field("description", &StatusInfo::Description)
                                     .Field("error", &StatusInfo::Error, kOmitNull)
                                     .Field("state", &StatusInfo::State)
                                     .Field("status", &StatusInfo::Status))
TIVRAK_JSON_DESCRIBE(AllowedInput, .Field("info", &AllowedInput::Info)
                                       .Field("requiredToProceed", &AllowedInput::RequiredToProceed)
                                       .Field("type", &AllowedInput::Type)
                                       .Field("update", &AllowedInput::Update))
TIVRAK_JSON_DESCRIBE(Change,
                     .Field("allowedInput", &Change::AllowedInput).Field("statusInfo", &Change::StatusInfo))
TIVRAK_JSON_DESCRIBE(CancelChangeResponse, .Field("change", &CancelChangeResponse::Change))
TIVRAK_JSON_DESCRIBE(PendingCertificate,
                     .Field("certificateType", &PendingCertificate::CertificateType)
                         .Field("fullCertificate", &PendingCertificate::FullCertificate)
                         .Field("ocspStapled", &PendingCertificate::OCSPStapled)
                         .Field("ocspUris", &PendingCertificate::OCSPURIs)
                         .Field("signatureAlgorithm", &PendingCertificate::SignatureAlgorithm)
                         .Field("keyAlgorithm", &PendingCertificate::KeyAlgorithm))
TIVRAK_JSON_DESCRIBE(PendingNetworkConfiguration,
                     .Field("dnsNameSettings", &PendingNetworkConfiguration::DNSNameSettings)
                         .Field("mustHaveCiphers", &PendingNetworkConfiguration::MustHaveCiphers)
                         .Field("networkType", &PendingNetworkConfiguration::NetworkType)
                         .Field("ocspStapling", &PendingNetworkConfiguration::OCSPStapling)
                         .Field("preferredCiphers", &PendingNetworkConfiguration::PreferredCiphers)
                         .Field("quicEnabled", &PendingNetworkConfiguration::QUICEnabled)
                         .Field("sniOnly", &PendingNetworkConfiguration::SNIOnly)
                         .Field("disallowedTlsVersions", &PendingNetworkConfiguration::DisallowedTLSVersions))
TIVRAK_JSON_DESCRIBE(PendingState,
                     .Field("pendingCertificates", &PendingState::PendingCertificates)
                         .Field("pendingNetworkConfiguration", &PendingState::PendingNetworkConfiguration))
TIVRAK_JSON_DESCRIBE(ValidationMessage, .Field("message", &ValidationMessage::Message)
                                            .Field("messageCode", &ValidationMessage::MessageCode))
TIVRAK_JSON_DESCRIBE(ValidationResult, .Field("errors", &ValidationResult::Errors)
                                           .Field("warnings", &ValidationResult::Warnings))
TIVRAK_JSON_DESCRIBE(ChangeManagementInfoResponse,
                     .Field("acknowledgementDeadline", &ChangeManagementInfoResponse::AcknowledgementDeadline)
                         .Field("validationResultHash", &ChangeManagementInfoResponse::ValidationResultHash)
                         .Field("pendingState", &ChangeManagementInfoResponse::PendingState)
                         .Field("validationResult", &ChangeManagementInfoResponse::ValidationResult))
TIVRAK_JSON_DESCRIBE(DeploymentNetworkConfiguration,
                     .Field("geography", &DeploymentNetworkConfiguration::Geography)
                         .Field("mustHaveCiphers", &DeploymentNetworkConfiguration::MustHaveCiphers)
                         .Field("ocspStapling", &DeploymentNetworkConfiguration::OCSPStapling)
                         .Field("preferredCiphers", &DeploymentNetworkConfiguration::PreferredCiphers)
                         .Field("quicEnabled", &DeploymentNetworkConfiguration::QUICEnabled)
                         .Field("secureNetwork", &DeploymentNetworkConfiguration::SecureNetwork)
                         .Field("sniOnly", &DeploymentNetworkConfiguration::SNIOnly)
                         .Field("disallowedTlsVersions",
                                &DeploymentNetworkConfiguration::DisallowedTLSVersions)
                         .Field("dnsNames", &DeploymentNetworkConfiguration::DNSNames))
TIVRAK_JSON_DESCRIBE(DeploymentCertificate,
                     .Field("certificate", &DeploymentCertificate::Certificate)
                         .Field("expiry", &DeploymentCertificate::Expiry)
                         .Field("keyAlgorithm", &DeploymentCertificate::KeyAlgorithm)
                         .Field("signatureAlgorithm", &DeploymentCertificate::SignatureAlgorithm)
                         .Field("trustChain", &DeploymentCertificate::TrustChain))
TIVRAK_JSON_DESCRIBE(Deployment,
                     .Field("ocspStapled", &Deployment::OCSPStapled)
                         .Field("ocspUris", &Deployment::OCSPURIs)
                         .Field("networkConfiguration", &Deployment::NetworkConfiguration)
                         .Field("primaryCertificate", &Deployment::PrimaryCertificate)
                         .Field("multiStackedCertificates", &Deployment::MultiStackedCertificates))
TIVRAK_JSON_DESCRIBE(ValidationRecord, .Field("authorities", &ValidationRecord::Authorities)
                                           .Field("hostname", &ValidationRecord::Hostname)
                                           .Field("port", &ValidationRecord::Port)
                                           .Field("resolvedIp", &ValidationRecord::ResolvedIP)
                                           .Field("triedIp", &ValidationRecord::TriedIP)
                                           .Field("url", &ValidationRecord::URL)
                                           .Field("usedIp", &ValidationRecord::UsedIP))
TIVRAK_JSON_DESCRIBE(Challenge, .Field("error", &Challenge::Error)
                                    .Field("fullPath", &Challenge::FullPath)
                                    .Field("redirectFullPath", &Challenge::RedirectFullPath)
                                    .Field("responseBody", &Challenge::ResponseBody)
                                    .Field("status", &Challenge::Status)
                                    .Field("token", &Challenge::Token)
                                    .Field("type", &Challenge::Type)
                                    .Field("validationRecords", &Challenge::ValidationRecords))
TIVRAK_JSON_DESCRIBE(DV, .Field("challenges", &DV::Challenges)
                             .Field("domain", &DV::Domain)
                             .Field("error", &DV::Error)
                             .Field("expires", &DV::Expires)
                             .Field("requestTimestamp", &DV::RequestTimestamp)
                             .Field("status", &DV::Status)
                             .Field("validatedTimestamp", &DV::ValidatedTimestamp)
                             .Field("validationStatus", &DV::ValidationStatus))
TIVRAK_JSON_DESCRIBE(DVArray, .Field("dv", &DVArray::DV))
TIVRAK_JSON_DESCRIBE(PreVerificationWarnings, .Field("warnings", &PreVerificationWarnings::Warnings))
TIVRAK_JSON_DESCRIBE(CertSigningRequest, .Field("csr", &CertSigningRequest::CSR)
                                             .Field("keyAlgorithm", &CertSigningRequest::KeyAlgorithm))
TIVRAK_JSON_DESCRIBE(ThirdPartyCSRResponse, .Field("csrs", &ThirdPartyCSRResponse::CSRs))
TIVRAK_JSON_DESCRIBE(CertificateAndTrustChain,
                     .Field("certificate", &CertificateAndTrustChain::Certificate)
                         .Field("trustChain", &CertificateAndTrustChain::TrustChain, kOmitEmpty)
                         .Field("keyAlgorithm", &CertificateAndTrustChain::KeyAlgorithm))
TIVRAK_JSON_DESCRIBE(ThirdPartyCertificates, .Field("certificatesAndTrustChains",
                                                    &ThirdPartyCertificates::CertificatesAndTrustChains))

// ---- deployments, schedules and histories ----

TIVRAK_JSON_DESCRIBE(ListDeploymentsResponse, .Field("production", &ListDeploymentsResponse::Production)
                                                  .Field("staging", &ListDeploymentsResponse::Staging))
TIVRAK_JSON_DESCRIBE(UpdateDeploymentScheduleResponse,
                     .Field("change", &UpdateDeploymentScheduleResponse::Change))
TIVRAK_JSON_DESCRIBE(DomainHistory, .Field("domain", &DomainHistory::Domain)
                                        .Field("challenges", &DomainHistory::Challenges)
                                        .Field("error", &DomainHistory::Error)
                                        .Field("expires", &DomainHistory::Expires)
                                        .Field("fullPath", &DomainHistory::FullPath)
                                        .Field("redirectFullPath", &DomainHistory::RedirectFullPath)
                                        .Field("requestTimestamp", &DomainHistory::RequestTimestamp)
                                        .Field("responseBody", &DomainHistory::ResponseBody)
                                        .Field("status", &DomainHistory::Status)
                                        .Field("token", &DomainHistory::Token)
                                        .Field("validatedTimestamp", &DomainHistory::ValidatedTimestamp)
                                        .Field("validationRecords", &DomainHistory::ValidationRecords)
                                        .Field("validationStatus", &DomainHistory::ValidationStatus))
TIVRAK_JSON_DESCRIBE(HistoryResult, .Field("domain", &HistoryResult::Domain)
                                        .Field("domainHistory", &HistoryResult::DomainHistory))
TIVRAK_JSON_DESCRIBE(GetDVHistoryResponse, .Field("results", &GetDVHistoryResponse::Results))
TIVRAK_JSON_DESCRIBE(CertificateObject, .Field("certificate", &CertificateObject::Certificate)
                                            .Field("expiry", &CertificateObject::Expiry)
                                            .Field("keyAlgorithm", &CertificateObject::KeyAlgorithm)
                                            .Field("trustChain", &CertificateObject::TrustChain))
TIVRAK_JSON_DESCRIBE(HistoryCertificate,
                     .Field("deploymentStatus", &HistoryCertificate::DeploymentStatus)
                         .Field("geography", &HistoryCertificate::Geography)
                         .Field("multiStackedCertificates", &HistoryCertificate::MultiStackedCertificates)
                         .Field("primaryCertificate", &HistoryCertificate::PrimaryCertificate)
                         .Field("ra", &HistoryCertificate::RA)
                         .Field("slots", &HistoryCertificate::Slots)
                         .Field("stagingStatus", &HistoryCertificate::StagingStatus)
                         .Field("type", &HistoryCertificate::Type))
TIVRAK_JSON_DESCRIBE(GetCertificateHistoryResponse,
                     .Field("certificates", &GetCertificateHistoryResponse::Certificates))
TIVRAK_JSON_DESCRIBE(CertificateChangeHistory,
                     .Field("certificate", &CertificateChangeHistory::Certificate)
                         .Field("trustChain", &CertificateChangeHistory::TrustChain)
                         .Field("csr", &CertificateChangeHistory::CSR)
                         .Field("keyAlgorithm", &CertificateChangeHistory::KeyAlgorithm))
TIVRAK_JSON_DESCRIBE(CertificateOrderDetails, .Field("orderId", &CertificateOrderDetails::OrderID))
TIVRAK_JSON_DESCRIBE(ChangeHistory,
                     .Field("action", &ChangeHistory::Action)
                         .Field("actionDescription", &ChangeHistory::ActionDescription)
                         .Field("businessCaseId", &ChangeHistory::BusinessCaseID)
                         .Field("createdBy", &ChangeHistory::CreatedBy)
                         .Field("createdOn", &ChangeHistory::CreatedOn)
                         .Field("lastUpdated", &ChangeHistory::LastUpdated)
                         .Field("multiStackedCertificates", &ChangeHistory::MultiStackedCertificates)
                         .Field("primaryCertificate", &ChangeHistory::PrimaryCertificate)
                         .Field("primaryCertificateOrderDetails",
                                &ChangeHistory::PrimaryCertificateOrderDetails)
                         .Field("ra", &ChangeHistory::RA)
                         .Field("status", &ChangeHistory::Status))
TIVRAK_JSON_DESCRIBE(GetChangeHistoryResponse, .Field("changes", &GetChangeHistoryResponse::Changes))

// ---- validation: the one-line text of validation::Errors, except for the upload ----

Status CSR::Validate() const { return v::Errors{{"cn", v::Validate(CN, v::Required())}}.Filter(); }

Status NetworkConfiguration::Validate() const {
  return v::Errors{{"ocspStapling", v::Apply(OCSPStapling, v::In({"on", "off", "not-set"}))}}.Filter();
}

Status EnrollmentRequestBody::Validate() const {
  v::Errors e{
      {"adminContact", v::Validate(AdminContact, v::Required())},
      {"certificateType", v::Validate(CertificateType, v::Required())},
      {"csr", v::Validate(CSR, v::Required())},
      {"networkConfiguration", v::Validate(NetworkConfiguration, v::Required())},
      {"org", v::Validate(Org, v::Required())},
      {"ra", v::Validate(RA, v::Required())},
      {"techContact", v::Validate(TechContact, v::Required())},
      {"validationType", v::Validate(ValidationType, v::Required())},
  };
  // A preferred trust chain is for Let's Encrypt certificates only.
  if (CSR) {
    e.Set("csr.preferredTrustChain",
          v::Validate(CSR->PreferredTrustChain,
                      v::When(ValidationType != "dv",
                              {v::Empty().Error("must be blank when 'validationType' is not 'dv'")})));
  }
  return e.Filter();
}

Status ListEnrollmentsRequest::Validate() const {
  return v::Errors{{"contractId", v::Validate(ContractID, v::Required())}}.Filter();
}
Status GetEnrollmentRequest::Validate() const {
  return v::Errors{{"enrollmentId", v::Validate(EnrollmentID, v::Required())}}.Filter();
}
Status RemoveEnrollmentRequest::Validate() const {
  return v::Errors{{"enrollmentId", v::Validate(EnrollmentID, v::Required())}}.Filter();
}
Status CreateEnrollmentRequest::Validate() const {
  return v::Errors{{"enrollment", EnrollmentRequestBody::Validate()},
                   {"contractId", v::Validate(ContractID, v::Required())}}
      .Filter();
}
Status UpdateEnrollmentRequest::Validate() const {
  return v::Errors{{"enrollment", EnrollmentRequestBody::Validate()},
                   {"enrollmentId", v::Validate(EnrollmentID, v::Required())}}
      .Filter();
}

Status GetChangeRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(EnrollmentID, v::Required()), TIVRAK_VALIDATE(ChangeID, v::Required())}
      .Filter();
}
Status Acknowledgement::Validate() const {
  return v::Errors{{"Acknowledgement", v::Validate(Value, v::Required(), v::In({kAcknowledge, kDeny}))}}
      .Filter();
}
Status AcknowledgementRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(EnrollmentID, v::Required()),
                   TIVRAK_VALIDATE(ChangeID, v::Required()),
                   {"Acknowledgement", Acknowledgement::Validate()}}
      .Filter();
}

Status CertificateAndTrustChain::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(Certificate, v::Required()),
      TIVRAK_VALIDATE(
          KeyAlgorithm, v::Required(),
          v::OneOf({"RSA", "ECDSA"}).Error("value '{{.value}}' is invalid. Must be one of: 'RSA', 'ECDSA'"))}
      .Filter();
}
Status ThirdPartyCertificates::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(CertificatesAndTrustChains)}.Filter();
}
Status UploadThirdPartyCertAndTrustChainRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(EnrollmentID, v::Required()),
                                            TIVRAK_VALIDATE(ChangeID, v::Required()),
                                            TIVRAK_VALIDATE(Certificates, v::Required())});
}

Status EnrollmentOnlyRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(EnrollmentID, v::Required())}.Filter();
}
Status GetDeploymentScheduleRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ChangeID, v::Required()), TIVRAK_VALIDATE(EnrollmentID, v::Required())}
      .Filter();
}
Status UpdateDeploymentScheduleRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ChangeID, v::Required()), TIVRAK_VALIDATE(EnrollmentID, v::Required())}
      .Filter();
}

}  // namespace tivrak::apiclient::harlo
