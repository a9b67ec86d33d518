#include "apiclient/mtlskeystore/types.h"

#include <fmt/format.h>

#include "base/validate.h"

namespace tivrak::apiclient::mtlskeystore {

TIVRAK_JSON_DESCRIBE(Certificate,
    .Field("certificateId", &Certificate::CertificateID)
    .Field("certificateName", &Certificate::CertificateName)
    .Field("createdBy", &Certificate::CreatedBy)
    .Field("createdDate", &Certificate::CreatedDate)
    .Field("geography", &Certificate::Geography)
    .Field("keyAlgorithm", &Certificate::KeyAlgorithm)
    .Field("notificationEmails", &Certificate::NotificationEmails)
    .Field("secureNetwork", &Certificate::SecureNetwork)
    .Field("signer", &Certificate::Signer)
    .Field("subject", &Certificate::Subject))
TIVRAK_JSON_DESCRIBE(ClientCertificateVersionSummary,
    .Field("associationsCount", &ClientCertificateVersionSummary::AssociationsCount)
    .Field("expiryDate", &ClientCertificateVersionSummary::ExpiryDate)
    .Field("propertiesCount", &ClientCertificateVersionSummary::PropertiesCount)
    .Field("version", &ClientCertificateVersionSummary::Version))
TIVRAK_JSON_DESCRIBE(ListClientCertificatesResponseItem,
    .Base<Certificate>()
    .Field("associationsCount", &ListClientCertificatesResponseItem::AssociationsCount)
    .Field("propertiesCount", &ListClientCertificatesResponseItem::PropertiesCount)
    .Field("versions", &ListClientCertificatesResponseItem::Versions))
TIVRAK_JSON_DESCRIBE(ListClientCertificatesResponse,
    .Field("certificates", &ListClientCertificatesResponse::Certificates))
TIVRAK_JSON_DESCRIBE(CreateClientCertificateRequest,
    .Field("certificateName", &CreateClientCertificateRequest::CertificateName)
    .Field("contractId", &CreateClientCertificateRequest::ContractID)
    .Field("geography", &CreateClientCertificateRequest::Geography)
    .Field("groupId", &CreateClientCertificateRequest::GroupID)
    .Field("keyAlgorithm", &CreateClientCertificateRequest::KeyAlgorithm, json::kOmitEmpty)
    .Field("notificationEmails", &CreateClientCertificateRequest::NotificationEmails)
    .Field("preferredCa", &CreateClientCertificateRequest::PreferredCA, json::kOmitEmpty)
    .Field("secureNetwork", &CreateClientCertificateRequest::SecureNetwork)
    .Field("signer", &CreateClientCertificateRequest::Signer)
    .Field("subject", &CreateClientCertificateRequest::Subject, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CertificateBlock,
    .Field("certificate", &CertificateBlock::Certificate)
    .Field("keyAlgorithm", &CertificateBlock::KeyAlgorithm)
    .Field("trustChain", &CertificateBlock::TrustChain))
TIVRAK_JSON_DESCRIBE(CSRBlock,
    .Field("csr", &CSRBlock::CSR)
    .Field("keyAlgorithm", &CSRBlock::KeyAlgorithm))
TIVRAK_JSON_DESCRIBE(ValidationDetail,
    .Field("message", &ValidationDetail::Message)
    .Field("reason", &ValidationDetail::Reason)
    .Field("type", &ValidationDetail::Type))
TIVRAK_JSON_DESCRIBE(ValidationResult,
    .Field("errors", &ValidationResult::Errors)
    .Field("warnings", &ValidationResult::Warnings))
TIVRAK_JSON_DESCRIBE(AssociatedProperty,
    .Field("assetId", &AssociatedProperty::AssetID)
    .Field("groupId", &AssociatedProperty::GroupID)
    .Field("propertyName", &AssociatedProperty::PropertyName)
    .Field("propertyVersion", &AssociatedProperty::PropertyVersion))
TIVRAK_JSON_DESCRIBE(AssociatedEnvironment,
    .Field("workspaceDisplayName", &AssociatedEnvironment::WorkspaceDisplayName)
    .Field("workspaceName", &AssociatedEnvironment::WorkspaceName)
    .Field("environmentDisplayName", &AssociatedEnvironment::EnvironmentDisplayName)
    .Field("environmentName", &AssociatedEnvironment::EnvironmentName)
    .Field("environmentVersion", &AssociatedEnvironment::EnvironmentVersion))
TIVRAK_JSON_DESCRIBE(CertificateVersionAssociations,
    .Field("properties", &CertificateVersionAssociations::Properties)
    .Field("environments", &CertificateVersionAssociations::Environments))
TIVRAK_JSON_DESCRIBE(ClientCertificateVersion,
    .Field("version", &ClientCertificateVersion::Version)
    .Field("versionGuid", &ClientCertificateVersion::VersionGUID)
    .Field("versionAlias", &ClientCertificateVersion::VersionAlias)
    .Field("certificateBlock", &ClientCertificateVersion::CertificateBlock)
    .Field("certificateSubmittedBy", &ClientCertificateVersion::CertificateSubmittedBy)
    .Field("certificateSubmittedDate", &ClientCertificateVersion::CertificateSubmittedDate)
    .Field("createdBy", &ClientCertificateVersion::CreatedBy)
    .Field("createdDate", &ClientCertificateVersion::CreatedDate)
    .Field("csrBlock", &ClientCertificateVersion::CSRBlock)
    .Field("deleteRequestedDate", &ClientCertificateVersion::DeleteRequestedDate)
    .Field("expiryDate", &ClientCertificateVersion::ExpiryDate)
    .Field("issuedDate", &ClientCertificateVersion::IssuedDate)
    .Field("issuer", &ClientCertificateVersion::Issuer)
    .Field("keyAlgorithm", &ClientCertificateVersion::KeyAlgorithm)
    .Field("ellipticCurve", &ClientCertificateVersion::EllipticCurve)
    .Field("keySizeInBytes", &ClientCertificateVersion::KeySizeInBytes)
    .Field("scheduledDeleteDate", &ClientCertificateVersion::ScheduledDeleteDate)
    .Field("signatureAlgorithm", &ClientCertificateVersion::SignatureAlgorithm)
    .Field("status", &ClientCertificateVersion::Status)
    .Field("subject", &ClientCertificateVersion::Subject)
    .Field("validation", &ClientCertificateVersion::Validation)
    .Field("properties", &ClientCertificateVersion::AssociatedProperties)
    .Field("associations", &ClientCertificateVersion::Associations))
TIVRAK_JSON_DESCRIBE(ListClientCertificateVersionsResponse,
    .Field("versions", &ListClientCertificateVersionsResponse::Versions))
TIVRAK_JSON_DESCRIBE(RotateClientCertificateVersionResponse,
    .Field("version", &RotateClientCertificateVersionResponse::Version)
    .Field("versionGuid", &RotateClientCertificateVersionResponse::VersionGUID)
    .Field("versionAlias", &RotateClientCertificateVersionResponse::VersionAlias)
    .Field("certificateBlock", &RotateClientCertificateVersionResponse::CertificateBlock)
    .Field("createdBy", &RotateClientCertificateVersionResponse::CreatedBy)
    .Field("createdDate", &RotateClientCertificateVersionResponse::CreatedDate)
    .Field("csrBlock", &RotateClientCertificateVersionResponse::CSRBlock)
    .Field("expiryDate", &RotateClientCertificateVersionResponse::ExpiryDate)
    .Field("issuedDate", &RotateClientCertificateVersionResponse::IssuedDate)
    .Field("issuer", &RotateClientCertificateVersionResponse::Issuer)
    .Field("keyAlgorithm", &RotateClientCertificateVersionResponse::KeyAlgorithm)
    .Field("ellipticCurve", &RotateClientCertificateVersionResponse::EllipticCurve)
    .Field("keySizeInBytes", &RotateClientCertificateVersionResponse::KeySizeInBytes)
    .Field("signatureAlgorithm", &RotateClientCertificateVersionResponse::SignatureAlgorithm)
    .Field("status", &RotateClientCertificateVersionResponse::Status)
    .Field("subject", &RotateClientCertificateVersionResponse::Subject))
TIVRAK_JSON_DESCRIBE(DeleteClientCertificateVersionResponse,
    .Field("message", &DeleteClientCertificateVersionResponse::Message))
TIVRAK_JSON_DESCRIBE(UploadSignedClientCertificateRequestBody,
    .Field("certificate", &UploadSignedClientCertificateRequestBody::Certificate)
    .Field("trustChain", &UploadSignedClientCertificateRequestBody::TrustChain, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(AccountCACertificate,
    .Field("accountId", &AccountCACertificate::AccountID)
    .Field("certificate", &AccountCACertificate::Certificate)
    .Field("commonName", &AccountCACertificate::CommonName)
    .Field("createdBy", &AccountCACertificate::CreatedBy)
    .Field("createdDate", &AccountCACertificate::CreatedDate)
    .Field("expiryDate", &AccountCACertificate::ExpiryDate)
    .Field("id", &AccountCACertificate::ID)
    .Field("issuedDate", &AccountCACertificate::IssuedDate)
    .Field("keyAlgorithm", &AccountCACertificate::KeyAlgorithm)
    .Field("keySizeInBytes", &AccountCACertificate::KeySizeInBytes)
    .Field("qualificationDate", &AccountCACertificate::QualificationDate)
    .Field("signatureAlgorithm", &AccountCACertificate::SignatureAlgorithm)
    .Field("status", &AccountCACertificate::Status)
    .Field("subject", &AccountCACertificate::Subject)
    .Field("version", &AccountCACertificate::Version))
TIVRAK_JSON_DESCRIBE(ListAccountCACertificatesResponse,
    .Field("certificates", &ListAccountCACertificatesResponse::Certificates))

// ---- validation ----

namespace v = tivrak::validation;

namespace {

// "value 'x' is invalid. Must be one of: 'A', 'B'": every choice quoted, comma-separated.
v::Rule Member(std::vector<std::string_view> allowed) {
  std::string list;
  std::vector<v::Choice> choices;
  for (std::string_view a : allowed) {
    list += fmt::format("{}'{}'", list.empty() ? "" : ", ", a);
    choices.emplace_back(a);
  }
  return v::OneOf(std::move(choices)).Error("value '{{.value}}' is invalid. Must be one of: " + list);
}

Status KeyAlgorithmRule(const std::optional<CryptographicAlgorithm>& alg) {
  if (!alg || alg->value == "RSA" || alg->value == "ECDSA") return Ok();
  return Error::New(fmt::format("value '{}' is invalid. Must be one of: 'RSA', 'ECDSA'", alg->value));
}

Status PreferredCARule(const CreateClientCertificateRequest& r) {
  if (!r.PreferredCA || r.Signer.value == kSignerTivrak.value) return Ok();
  return Error::New(fmt::format("preferredCA can only be set when Signer is 'TIVRAK', but got '{}'", r.Signer.value));
}

constexpr std::string_view kStatuses[] = {"CURRENT", "EXPIRED", "PREVIOUS", "QUALIFYING"};

Status StatusRule(const std::vector<CertificateStatus>& list) {
  for (const CertificateStatus& s : list) {
    bool known = false;
    for (std::string_view k : kStatuses) known = known || s.value == k;
    if (known) continue;
    std::string all;
    for (const CertificateStatus& e : list) all += (all.empty() ? "" : " ") + e.value;
    return Error::New(fmt::format(
        "list '[{}]' contains invalid element '{}'. Each element must be one of: '{}', '{}', '{}', or '{}'", all,
        s.value, kStatuses[0], kStatuses[1], kStatuses[2], kStatuses[3]));
  }
  return Ok();
}

}  // namespace

Status Geography::Validate() const {
  return v::Apply(*this, Member({"CORE", "RUSSIA_AND_CORE", "CHINA_AND_CORE"}));
}
Status SecureNetwork::Validate() const { return v::Apply(*this, Member({"STANDARD_TLS", "ENHANCED_TLS"})); }
Status Signer::Validate() const { return v::Apply(*this, Member({"TIVRAK", "THIRD_PARTY"})); }

Status CreateClientCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(CertificateName, v::Required(), v::Length(1, 64)),
      TIVRAK_VALIDATE(ContractID, v::Required()),
      TIVRAK_VALIDATE(Geography, v::Required()),
      TIVRAK_VALIDATE(GroupID, v::Required()),
      {"KeyAlgorithm", KeyAlgorithmRule(KeyAlgorithm)},
      TIVRAK_VALIDATE(NotificationEmails, v::Required()),
      TIVRAK_VALIDATE(SecureNetwork, v::Required()),
      TIVRAK_VALIDATE(Signer, v::Required()),
      {"PreferredCA", PreferredCARule(*this)},
  });
}

Status GetClientCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertificateID, v::Required())});
}

// Either member must be given; only the name has rules, and their own messages.
Status PatchClientCertificateRequestBody::Validate() const {
  if (!CertificateName && !NotificationEmails) {
    return Error::New("CertificateName or NotificationEmails must be provided");
  }
  if (!CertificateName) return Ok();
  return v::Errors{{"CertificateName",
                    v::Validate(*CertificateName, v::Required().Error("value is invalid"),
                                v::Length(1, 64).Error(fmt::format(
                                    "value '{}' is invalid. Must be between 1 and 64 characters", *CertificateName)))}}
      .Filter();
}

Status PatchClientCertificateRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(CertificateID, v::Required()), {"Body", Body.Validate()}});
}

Status ListClientCertificateVersionsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertificateID, v::Required())});
}
Status DeleteClientCertificateVersionRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(CertificateID, v::Required()), TIVRAK_VALIDATE(Version, v::Required())});
}

Status UploadSignedClientCertificateRequestBody::Validate() const {
  v::Errors e{TIVRAK_VALIDATE(Certificate, v::Required(), v::Length(1, 0))};
  if (TrustChain) e.Set("TrustChain", v::Validate(*TrustChain, v::Required()));
  return e.Filter();
}

Status UploadSignedClientCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertificateID, v::Required()),
                                            TIVRAK_VALIDATE(Version, v::Required()),
                                            {"Body", Body.Validate()}});
}

tivrak::Status ListAccountCACertificatesRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Status", StatusRule(Status)}});
}

}  // namespace tivrak::apiclient::mtlskeystore
