#include "apiclient/mtlstruststore/types.h"

#include <re2/re2.h>

#include <chrono>

#include <fmt/format.h>

#include "base/validate.h"

namespace tivrak::apiclient::mtlstruststore {

TIVRAK_JSON_DESCRIBE(CASetResponse,
    .Field("accountId", &CASetResponse::AccountID)
    .Field("caSetId", &CASetResponse::CASetID)
    .Field("caSetLink", &CASetResponse::CASetLink)
    .Field("caSetName", &CASetResponse::CASetName)
    .Field("caSetStatus", &CASetResponse::CASetStatus)
    .Field("description", &CASetResponse::Description)
    .Field("latestVersionLink", &CASetResponse::LatestVersionLink)
    .Field("latestVersion", &CASetResponse::LatestVersion)
    .Field("stagingVersionLink", &CASetResponse::StagingVersionLink)
    .Field("stagingVersion", &CASetResponse::StagingVersion)
    .Field("productionVersionLink", &CASetResponse::ProductionVersionLink)
    .Field("productionVersion", &CASetResponse::ProductionVersion)
    .Field("versionsLink", &CASetResponse::VersionsLink)
    .Field("createdDate", &CASetResponse::CreatedDate)
    .Field("createdBy", &CASetResponse::CreatedBy)
    .Field("deletedDate", &CASetResponse::DeletedDate)
    .Field("deletedBy", &CASetResponse::DeletedBy)
    .Field("removalDate", &CASetResponse::RemovalDate))
TIVRAK_JSON_DESCRIBE(CreateCASetRequest,
    .Field("caSetName", &CreateCASetRequest::CASetName)
    .Field("description", &CreateCASetRequest::Description, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ListCASetsResponse, .Field("caSets", &ListCASetsResponse::CASets))
TIVRAK_JSON_DESCRIBE(CloneCASetRequest,
    .Field("caSetName", &CloneCASetRequest::NewCASetName)
    .Field("description", &CloneCASetRequest::NewDescription))
TIVRAK_JSON_DESCRIBE(AssociationHostname,
    .Field("hostName", &AssociationHostname::Hostname)
    .Field("network", &AssociationHostname::Network)
    .Field("status", &AssociationHostname::Status))
TIVRAK_JSON_DESCRIBE(AssociationProperty,
    .Field("propertyId", &AssociationProperty::PropertyID)
    .Field("propertyName", &AssociationProperty::PropertyName)
    .Field("propertyLink", &AssociationProperty::PropertyLink)
    .Field("assetId", &AssociationProperty::AssetID)
    .Field("groupId", &AssociationProperty::GroupID)
    .Field("hostnames", &AssociationProperty::Hostnames))
TIVRAK_JSON_DESCRIBE(AssociationEnrollment,
    .Field("enrollmentId", &AssociationEnrollment::EnrollmentID)
    .Field("enrollmentLink", &AssociationEnrollment::EnrollmentLink)
    .Field("stagingSlots", &AssociationEnrollment::StagingSlots)
    .Field("productionSlots", &AssociationEnrollment::ProductionSlots)
    .Field("cn", &AssociationEnrollment::CN))
TIVRAK_JSON_DESCRIBE(Associations,
    .Field("properties", &Associations::Properties)
    .Field("enrollments", &Associations::Enrollments))
TIVRAK_JSON_DESCRIBE(ListCASetAssociationsResponse,
    .Field("associations", &ListCASetAssociationsResponse::Associations))
TIVRAK_JSON_DESCRIBE(CASetNetworkDeleteStatus,
    .Field("network", &CASetNetworkDeleteStatus::Network)
    .Field("percentComplete", &CASetNetworkDeleteStatus::PercentComplete)
    .Field("status", &CASetNetworkDeleteStatus::Status)
    .Field("failureReason", &CASetNetworkDeleteStatus::FailureReason))
TIVRAK_JSON_DESCRIBE(GetCASetDeletionStatusResponse,
    .Field("status", &GetCASetDeletionStatusResponse::Status)
    .Field("statusLink", &GetCASetDeletionStatusResponse::StatusLink)
    .Field("caSetLink", &GetCASetDeletionStatusResponse::CASetLink)
    .Field("resourceMethod", &GetCASetDeletionStatusResponse::ResourceMethod)
    .Field("caSetId", &GetCASetDeletionStatusResponse::CASetID)
    .Field("caSetName", &GetCASetDeletionStatusResponse::CASetName)
    .Field("estimatedEndTime", &GetCASetDeletionStatusResponse::EstimatedEndTime)
    .Field("endTime", &GetCASetDeletionStatusResponse::EndTime)
    .Field("failureReason", &GetCASetDeletionStatusResponse::FailureReason)
    .Field("startTime", &GetCASetDeletionStatusResponse::StartTime)
    .Field("deletions", &GetCASetDeletionStatusResponse::Deletions)
    .Field("removalDate", &GetCASetDeletionStatusResponse::RemovalDate))
TIVRAK_JSON_DESCRIBE(CASetActivity,
    .Field("type", &CASetActivity::Type)
    .Field("network", &CASetActivity::Network)
    .Field("version", &CASetActivity::Version)
    .Field("activityDate", &CASetActivity::ActivityDate)
    .Field("activityBy", &CASetActivity::ActivityBy))
TIVRAK_JSON_DESCRIBE(ListCASetActivitiesResponse,
    .Field("caSetID", &ListCASetActivitiesResponse::CASetID)
    .Field("caSetLink", &ListCASetActivitiesResponse::CASetLink)
    .Field("caSetName", &ListCASetActivitiesResponse::CASetName)
    .Field("createdDate", &ListCASetActivitiesResponse::CreatedDate)
    .Field("createdBy", &ListCASetActivitiesResponse::CreatedBy)
    .Field("caSetStatus", &ListCASetActivitiesResponse::CASetStatus)
    .Field("deletedDate", &ListCASetActivitiesResponse::DeletedDate)
    .Field("deletedBy", &ListCASetActivitiesResponse::DeletedBy)
    .Field("activities", &ListCASetActivitiesResponse::Activities))
TIVRAK_JSON_DESCRIBE(Warning,
    .Field("contextInfo", &Warning::ContextInfo)
    .Field("type", &Warning::Type)
    .Field("title", &Warning::Title)
    .Field("detail", &Warning::Detail)
    .Field("pointer", &Warning::Pointer))
TIVRAK_JSON_DESCRIBE(Validation, .Field("warnings", &Validation::Warnings))
TIVRAK_JSON_DESCRIBE(CertificateResponse,
    .Field("subject", &CertificateResponse::Subject)
    .Field("issuer", &CertificateResponse::Issuer)
    .Field("endDate", &CertificateResponse::EndDate)
    .Field("startDate", &CertificateResponse::StartDate)
    .Field("fingerprint", &CertificateResponse::Fingerprint)
    .Field("certificatePem", &CertificateResponse::CertificatePEM)
    .Field("serialNumber", &CertificateResponse::SerialNumber)
    .Field("signatureAlgorithm", &CertificateResponse::SignatureAlgorithm)
    .Field("createdDate", &CertificateResponse::CreatedDate)
    .Field("createdBy", &CertificateResponse::CreatedBy)
    .Field("description", &CertificateResponse::Description))
TIVRAK_JSON_DESCRIBE(CASetVersion,
    .Field("caSetId", &CASetVersion::CASetID)
    .Field("version", &CASetVersion::Version)
    .Field("caSetName", &CASetVersion::CASetName)
    .Field("versionLink", &CASetVersion::VersionLink)
    .Field("description", &CASetVersion::Description)
    .Field("allowInsecureSha1", &CASetVersion::AllowInsecureSHA1)
    .Field("stagingStatus", &CASetVersion::StagingStatus)
    .Field("productionStatus", &CASetVersion::ProductionStatus)
    .Field("createdDate", &CASetVersion::CreatedDate)
    .Field("createdBy", &CASetVersion::CreatedBy)
    .Field("modifiedDate", &CASetVersion::ModifiedDate)
    .Field("modifiedBy", &CASetVersion::ModifiedBy)
    .Field("certificates", &CASetVersion::Certificates)
    .Field("validation", &CASetVersion::Validation)
    .Field("removalDate", &CASetVersion::RemovalDate)
    .Field("caSetVersionStatus", &CASetVersion::CASetVersionStatus))
TIVRAK_JSON_DESCRIBE(CertificateRequest,
    .Field("certificatePem", &CertificateRequest::CertificatePEM)
    .Field("description", &CertificateRequest::Description, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CreateCASetVersionRequestBody,
    .Field("allowInsecureSha1", &CreateCASetVersionRequestBody::AllowInsecureSHA1)
    .Field("description", &CreateCASetVersionRequestBody::Description, json::kOmitEmpty)
    .Field("certificates", &CreateCASetVersionRequestBody::Certificates))
TIVRAK_JSON_DESCRIBE(UpdateCASetVersionRequestBody,
    .Field("description", &UpdateCASetVersionRequestBody::Description, json::kOmitEmpty)
    .Field("allowInsecureSha1", &UpdateCASetVersionRequestBody::AllowInsecureSHA1)
    .Field("certificates", &UpdateCASetVersionRequestBody::Certificates))
TIVRAK_JSON_DESCRIBE(ListCASetVersionsResponse, .Field("versions", &ListCASetVersionsResponse::Versions))
TIVRAK_JSON_DESCRIBE(GetCASetVersionCertificatesResponse,
    .Field("caSetId", &GetCASetVersionCertificatesResponse::CASetID)
    .Field("version", &GetCASetVersionCertificatesResponse::Version)
    .Field("caSetName", &GetCASetVersionCertificatesResponse::CASetName)
    .Field("certificates", &GetCASetVersionCertificatesResponse::Certificates))
TIVRAK_JSON_DESCRIBE(ActivateCASetVersionResponse,
    .Field("activationId", &ActivateCASetVersionResponse::ActivationID)
    .Field("activationLink", &ActivateCASetVersionResponse::ActivationLink)
    .Field("caSetId", &ActivateCASetVersionResponse::CASetID)
    .Field("caSetName", &ActivateCASetVersionResponse::CASetName)
    .Field("caSetLink", &ActivateCASetVersionResponse::CASetLink)
    .Field("createdBy", &ActivateCASetVersionResponse::CreatedBy)
    .Field("createdDate", &ActivateCASetVersionResponse::CreatedDate)
    .Field("failureReason", &ActivateCASetVersionResponse::FailureReason)
    .Field("modifiedBy", &ActivateCASetVersionResponse::ModifiedBy)
    .Field("modifiedDate", &ActivateCASetVersionResponse::ModifiedDate)
    .Field("network", &ActivateCASetVersionResponse::Network)
    .Field("activationStatus", &ActivateCASetVersionResponse::ActivationStatus)
    .Field("activationType", &ActivateCASetVersionResponse::ActivationType)
    .Field("percentComplete", &ActivateCASetVersionResponse::PercentComplete)
    .Field("version", &ActivateCASetVersionResponse::Version)
    .Field("versionLink", &ActivateCASetVersionResponse::VersionLink)
    .Field("validation", &ActivateCASetVersionResponse::Validation))
TIVRAK_JSON_DESCRIBE(ActivationRequest, .Field("network", &ActivationRequest::Network))
TIVRAK_JSON_DESCRIBE(ListCASetActivationsResponse, .Field("activations", &ListCASetActivationsResponse::Activations))
TIVRAK_JSON_DESCRIBE(ValidateCertificate,
    .Field("certificatePem", &ValidateCertificate::CertificatePEM)
    .Field("description", &ValidateCertificate::Description, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ValidateCertificatesRequest,
    .Field("allowInsecureSha1", &ValidateCertificatesRequest::AllowInsecureSHA1)
    .Field("certificates", &ValidateCertificatesRequest::Certificates))
TIVRAK_JSON_DESCRIBE(ValidateCertificateResponse,
    .Field("certificatePem", &ValidateCertificateResponse::CertificatePEM)
    .Field("endDate", &ValidateCertificateResponse::EndDate)
    .Field("fingerprint", &ValidateCertificateResponse::Fingerprint)
    .Field("issuer", &ValidateCertificateResponse::Issuer)
    .Field("serialNumber", &ValidateCertificateResponse::SerialNumber)
    .Field("signatureAlgorithm", &ValidateCertificateResponse::SignatureAlgorithm)
    .Field("startDate", &ValidateCertificateResponse::StartDate)
    .Field("subject", &ValidateCertificateResponse::Subject)
    .Field("description", &ValidateCertificateResponse::Description))
TIVRAK_JSON_DESCRIBE(ValidateCertificatesResponse,
    .Field("allowInsecureSha1", &ValidateCertificatesResponse::AllowInsecureSHA1)
    .Field("certificates", &ValidateCertificatesResponse::Certificates)
    .Field("validation", &ValidateCertificatesResponse::Validation))

// ---- validation ----

namespace v = tivrak::validation;

namespace {

const re2::RE2& NamePattern() {
  static const re2::RE2 kPattern("^[%.a-zA-Z0-9_-]+$");
  return kPattern;
}

v::Rule NameCharacters() {
  return v::Match(NamePattern())
      .Error("allowed characters are alphanumerics (a-z, A-Z, 0-9), underscore (_), hyphen (-), percent (%) and "
             "period (.)");
}

v::Rule NoThreePeriods() {
  return v::StringRule([](std::string_view s) { return s.find("...") == std::string_view::npos; },
                       "cannot contain three consecutive periods (...)");
}

Status NameRules(const std::string& name) {
  return v::Validate(name, v::Required(), v::Length(3, 64), NameCharacters(), NoThreePeriods());
}

Status OptionalDescription(const std::optional<std::string>& d) {
  return v::Validate(d, v::NilOrNotEmpty(), v::Length(1, 255));
}

// "value 'x' is invalid. Must be one of: 'A', 'B' or 'C'" and the given ending; empty passes.
Status Member(std::string_view value, std::initializer_list<std::string_view> allowed, std::string_view ending) {
  if (value.empty()) return Ok();
  for (std::string_view a : allowed) {
    if (a == value) return Ok();
  }
  return Error::New(v::OneOfMessage(value, allowed) + std::string(ending));
}

// Each element must be one of the allowed statuses.
Status EachStatus(const std::vector<std::string>& list, std::initializer_list<std::string_view> allowed) {
  for (const std::string& s : list) {
    bool known = false;
    for (std::string_view a : allowed) known = known || s == a;
    if (known) continue;
    std::string all;
    for (std::string_view a : allowed) all += fmt::format("{}'{}'", all.empty() ? "" : ", ", a);
    return Error::New(fmt::format("list element '{}' is invalid. Each element must be one of: {}", s, all));
  }
  return Ok();
}

Status RequiredID(const std::string& id) { return v::Validate(id, v::Required(), v::Length(1, 0)); }

Status Certificates(const json::List<CertificateRequest>& certs) { return v::Validate(certs, v::Required()); }

constexpr std::string_view kCertificateStatuses[] = {"EXPIRING",       "EXPIRED", "EXPIRING,EXPIRED",
                                                     "EXPIRED,EXPIRING", "ACTIVE",  "ACTIVE,EXPIRED",
                                                     "EXPIRED,ACTIVE"};

Status StatusForThreshold(const std::optional<CertificateStatus>& status,
                          std::initializer_list<std::string_view> allowed) {
  if (!status) return Error::New("CertificateStatus must be provided with this field");
  std::string list;
  for (std::string_view a : allowed) {
    if (status->value == a) return Ok();
    list += fmt::format("{}{}", list.empty() ? "" : " ", a);
  }
  return Error::New(fmt::format("with this field CertificateStatus must be one of: [{}]", list));
}

}  // namespace

Status Network::Validate() const {
  return Member(value,
                {"INACTIVE", "STAGING", "PRODUCTION", "STAGING+PRODUCTION", "PRODUCTION+STAGING", "STAGING,PRODUCTION",
                 "PRODUCTION,STAGING"},
                ".");
}
Status AssociationType::Validate() const { return Member(value, {"enrollments", "properties"}, "."); }
Status ActivationNetwork::Validate() const { return Member(value, {"STAGING", "PRODUCTION"}, ""); }

Status CreateCASetRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{{"CASetName", NameRules(CASetName)}, {"Description", OptionalDescription(Description)}});
}
Status GetCASetRequest::Validate() const { return v::ParseValidationErrors(v::Errors{{"CASetID", RequiredID(CASetID)}}); }
Status ListCASetActivitiesRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"CASetID", RequiredID(CASetID)}});
}
Status ListCASetAssociationsRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{{"CASetID", RequiredID(CASetID)}, {"AssociationType", AssociationType.Validate()}});
}

Status ListCASetsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      {"CASetNamePrefix", v::Validate(CASetNamePrefix, v::Length(0, 64), NameCharacters(), NoThreePeriods())},
      {"ActivatedOn", ActivatedOn.Validate()},
      {"CASetStatuses", EachStatus(CASetStatuses, {"NOT_DELETED", "DELETED", "DELETING"})},
  });
}

Status CloneCASetRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(CloneFromSetID, v::Required()),
      TIVRAK_VALIDATE(CloneFromVersion, v::Min(1)),
      {"NewCASetName", NameRules(NewCASetName)},
      {"NewDescription", OptionalDescription(NewDescription)},
  });
}

Status CertificateRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(CertificatePEM, v::Required()), {"Description", OptionalDescription(Description)}}
      .Filter();
}

Status CreateCASetVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(CASetID, v::Required()),
      {"Description", OptionalDescription(Body.Description)},
      {"Certificates", Certificates(Body.Certificates)},
  });
}

Status UpdateCASetVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(CASetID, v::Required()),
      TIVRAK_VALIDATE(Version, v::Required()),
      {"Description", OptionalDescription(Body.Description)},
      {"Certificates", Certificates(Body.Certificates)},
  });
}

Status CASetVersionRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(CASetID, v::Required()), TIVRAK_VALIDATE(Version, v::Required())});
}

Status ListCASetVersionsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(CASetID, v::Required()),
      {"CASetVersionStatuses", EachStatus(CASetVersionStatuses, {"NOT_DELETED", "DELETED"})},
  });
}

Status GetCASetVersionCertificatesRequest::Validate() const {
  v::Errors e{TIVRAK_VALIDATE(CASetID, v::Required()), TIVRAK_VALIDATE(Version, v::Required())};
  if (CertificateStatus) {
    bool known = false;
    for (std::string_view s : kCertificateStatuses) known = known || CertificateStatus->value == s;
    if (!known && !CertificateStatus->value.empty()) {
      const auto& s = kCertificateStatuses;
      e.Set("CertificateStatus",
            Error::New(fmt::format("value must be one of: '{}', '{}', '{}', '{}', '{}', '{}', or '{}'", s[0], s[1],
                                   s[2], s[3], s[4], s[5], s[6])));
    }
  }
  if (ExpiryThresholdInDays) {
    e.Set("ExpiryThresholdInDays", StatusForThreshold(CertificateStatus, {"EXPIRING", "EXPIRED", "EXPIRING,EXPIRED"}));
  }
  if (!ExpiryThresholdTimestamp.IsZero()) {
    Status st = StatusForThreshold(CertificateStatus, {"EXPIRING", "EXPIRED"});
    if (st.ok() && ExpiryThresholdInDays) {
      st = Error::New("ExpiryThresholdInDays cannot be used with ExpiryThresholdTimestamp");
    }
    if (st.ok()) {
      const Time now = Time::FromTimePoint(std::chrono::system_clock::now());
      if (CertificateStatus->value == "EXPIRED" && ExpiryThresholdTimestamp.After(now)) {
        st = Error::New("ExpiryThresholdTimestamp cannot be in the future for 'EXPIRED' CertificateStatus");
      } else if (CertificateStatus->value == "EXPIRING" && ExpiryThresholdTimestamp.Before(now)) {
        st = Error::New("ExpiryThresholdTimestamp cannot be in the past for 'EXPIRING' CertificateStatus");
      }
    }
    e.Set("ExpiryThresholdTimestamp", st);
  }
  return v::ParseValidationErrors(std::move(e));
}

Status ActivationRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(CASetID, v::Required()),
      TIVRAK_VALIDATE(Version, v::Required()),
      TIVRAK_VALIDATE(Network, v::Required()),
  });
}

Status GetCASetVersionActivationRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CASetID, v::Required()),
                                            TIVRAK_VALIDATE(Version, v::Required()),
                                            TIVRAK_VALIDATE(ActivationID, v::Required())});
}


Status ListCASetActivationsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CASetID, v::Required())});
}

Status ValidateCertificate::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(CertificatePEM, v::Required())}.Filter();
}

Status ValidateCertificatesRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(Certificates, v::Required())});
}

}  // namespace tivrak::apiclient::mtlstruststore
