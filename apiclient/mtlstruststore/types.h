// Records of the mutual-TLS edge truststore API: CA sets, their versions and certificates,
// activations, associations, activities and the certificate check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::mtlstruststore {

// ---- enumerations ----

// The network filter of ListCASets.
struct Network : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};

struct AssociationType : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};

struct ActivationNetwork : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
inline const ActivationNetwork kStaging{"STAGING"};
inline const ActivationNetwork kProduction{"PRODUCTION"};

// The certificate filter of GetCASetVersionCertificates; a combined value is one value.
struct CertificateStatus : json::NamedString {
  using NamedString::NamedString;
};

// Statuses the resources look at.
inline constexpr std::string_view kNotDeleted = "NOT_DELETED";
inline constexpr std::string_view kDeleted = "DELETED";
inline constexpr std::string_view kDeleting = "DELETING";
inline constexpr std::string_view kInProgress = "IN_PROGRESS";
inline constexpr std::string_view kComplete = "COMPLETE";
inline constexpr std::string_view kFailed = "FAILED";
inline constexpr std::string_view kActivate = "ACTIVATE";
inline constexpr std::string_view kDeactivate = "DEACTIVATE";
inline constexpr std::string_view kActive = "ACTIVE";

// ---- CA sets ----

struct CASetResponse {
  std::string AccountID;
  std::string CASetID;
  std::string CASetLink;
  std::string CASetName;
  std::string CASetStatus;
  std::optional<std::string> Description;
  std::optional<std::string> LatestVersionLink;
  std::optional<int64_t> LatestVersion;
  std::optional<std::string> StagingVersionLink;
  std::optional<int64_t> StagingVersion;
  std::optional<std::string> ProductionVersionLink;
  std::optional<int64_t> ProductionVersion;
  std::string VersionsLink;
  Time CreatedDate;
  std::string CreatedBy;
  std::optional<Time> DeletedDate;
  std::optional<std::string> DeletedBy;
  std::optional<Time> RemovalDate;
  TIVRAK_JSON_RECORD(CASetResponse);
};
using CreateCASetResponse = CASetResponse;
using GetCASetResponse = CASetResponse;
using CloneCASetResponse = CASetResponse;

struct CreateCASetRequest {
  std::string CASetName;
  std::optional<std::string> Description;
  TIVRAK_JSON_RECORD(CreateCASetRequest);
  Status Validate() const;
};

struct GetCASetRequest {
  std::string CASetID;
  Status Validate() const;
};

struct ListCASetsRequest {
  std::string CASetNamePrefix;
  mtlstruststore::Network ActivatedOn;
  json::List<std::string> CASetStatuses;
  Status Validate() const;
};

struct ListCASetsResponse {
  json::List<CASetResponse> CASets;
  TIVRAK_JSON_RECORD(ListCASetsResponse);
};

using DeleteCASetRequest = GetCASetRequest;

struct CloneCASetRequest {
  std::string CloneFromSetID;
  int64_t CloneFromVersion = 0;
  std::string NewCASetName;
  std::optional<std::string> NewDescription;
  TIVRAK_JSON_RECORD(CloneCASetRequest);
  Status Validate() const;
};

struct ListCASetAssociationsRequest {
  std::string CASetID;
  mtlstruststore::AssociationType AssociationType;
  Status Validate() const;
};

struct AssociationHostname {
  std::string Hostname;
  std::string Network;
  std::string Status;
  TIVRAK_JSON_RECORD(AssociationHostname);
};

struct AssociationProperty {
  std::string PropertyID;
  std::optional<std::string> PropertyName;
  std::string PropertyLink;
  std::optional<int64_t> AssetID;
  std::optional<int64_t> GroupID;
  json::List<AssociationHostname> Hostnames;
  TIVRAK_JSON_RECORD(AssociationProperty);
};

struct AssociationEnrollment {
  int64_t EnrollmentID = 0;
  std::string EnrollmentLink;
  json::List<int64_t> StagingSlots;
  json::List<int64_t> ProductionSlots;
  std::string CN;
  TIVRAK_JSON_RECORD(AssociationEnrollment);
};

struct Associations {
  json::List<AssociationProperty> Properties;
  json::List<AssociationEnrollment> Enrollments;
  TIVRAK_JSON_RECORD(Associations);
};

struct ListCASetAssociationsResponse {
  mtlstruststore::Associations Associations;
  TIVRAK_JSON_RECORD(ListCASetAssociationsResponse);
};

using GetCASetDeletionStatusRequest = GetCASetRequest;

struct CASetNetworkDeleteStatus {
  std::string Network;
  int64_t PercentComplete = 0;
  std::string Status;
  std::optional<std::string> FailureReason;
  TIVRAK_JSON_RECORD(CASetNetworkDeleteStatus);
};

struct GetCASetDeletionStatusResponse {
  std::string Status;
  std::string StatusLink;
  std::string CASetLink;
  std::optional<std::string> ResourceMethod;
  std::string CASetID;
  std::string CASetName;
  std::optional<Time> EstimatedEndTime;
  std::optional<Time> EndTime;
  std::optional<std::string> FailureReason;
  Time StartTime;
  json::List<CASetNetworkDeleteStatus> Deletions;
  // From the Retry-After header; the zero time without one.
  Time RetryAfter;
  std::optional<Time> RemovalDate;
  TIVRAK_JSON_RECORD(GetCASetDeletionStatusResponse);
};

struct ListCASetActivitiesRequest {
  std::string CASetID;
  Time Start;
  Time End;
  Status Validate() const;
};

struct CASetActivity {
  std::string Type;
  std::optional<std::string> Network;
  std::optional<int64_t> Version;
  Time ActivityDate;
  std::string ActivityBy;
  TIVRAK_JSON_RECORD(CASetActivity);
};

struct ListCASetActivitiesResponse {
  std::string CASetID;
  std::string CASetLink;
  std::string CASetName;
  Time CreatedDate;
  std::string CreatedBy;
  std::string CASetStatus;
  std::optional<Time> DeletedDate;
  std::optional<std::string> DeletedBy;
  json::List<CASetActivity> Activities;
  TIVRAK_JSON_RECORD(ListCASetActivitiesResponse);
};

// ---- versions and certificates ----

struct Warning {
  json::Map<json::Any> ContextInfo;
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Pointer;
  TIVRAK_JSON_RECORD(Warning);
};

struct Validation {
  json::List<Warning> Warnings;
  TIVRAK_JSON_RECORD(Validation);
};

struct CertificateResponse {
  std::string Subject;
  std::string Issuer;
  Time EndDate;
  Time StartDate;
  std::string Fingerprint;
  std::string CertificatePEM;
  std::string SerialNumber;
  std::string SignatureAlgorithm;
  Time CreatedDate;
  std::string CreatedBy;
  std::optional<std::string> Description;
  TIVRAK_JSON_RECORD(CertificateResponse);
};

struct CASetVersion {
  std::string CASetID;
  int64_t Version = 0;
  std::string CASetName;
  std::string VersionLink;
  std::optional<std::string> Description;
  bool AllowInsecureSHA1 = false;
  std::string StagingStatus;
  std::string ProductionStatus;
  Time CreatedDate;
  std::string CreatedBy;
  std::optional<Time> ModifiedDate;
  std::optional<std::string> ModifiedBy;
  json::List<CertificateResponse> Certificates;
  std::optional<mtlstruststore::Validation> Validation;
  std::optional<Time> RemovalDate;
  std::string CASetVersionStatus;
  TIVRAK_JSON_RECORD(CASetVersion);
};
using CreateCASetVersionResponse = CASetVersion;
using CloneCASetVersionResponse = CASetVersion;
using GetCASetVersionResponse = CASetVersion;
using UpdateCASetVersionResponse = CASetVersion;

struct CertificateRequest {
  std::string CertificatePEM;
  std::optional<std::string> Description;
  TIVRAK_JSON_RECORD(CertificateRequest);
  Status Validate() const;
};

struct CreateCASetVersionRequestBody {
  bool AllowInsecureSHA1 = false;
  std::optional<std::string> Description;
  json::List<CertificateRequest> Certificates;
  TIVRAK_JSON_RECORD(CreateCASetVersionRequestBody);
};

struct CreateCASetVersionRequest {
  std::string CASetID;
  CreateCASetVersionRequestBody Body;
  Status Validate() const;
};

struct UpdateCASetVersionRequestBody {
  std::optional<std::string> Description;
  bool AllowInsecureSHA1 = false;
  json::List<CertificateRequest> Certificates;
  TIVRAK_JSON_RECORD(UpdateCASetVersionRequestBody);
};

struct UpdateCASetVersionRequest {
  std::string CASetID;
  int64_t Version = 0;
  UpdateCASetVersionRequestBody Body;
  Status Validate() const;
};

struct CASetVersionRequest {
  std::string CASetID;
  int64_t Version = 0;
  Status Validate() const;
};
using CloneCASetVersionRequest = CASetVersionRequest;
using GetCASetVersionRequest = CASetVersionRequest;
using DeleteCASetVersionRequest = CASetVersionRequest;

struct ListCASetVersionsRequest {
  std::string CASetID;
  bool IncludeCertificates = false;
  bool ActiveVersionsOnly = false;
  json::List<std::string> CASetVersionStatuses;
  Status Validate() const;
};

struct ListCASetVersionsResponse {
  json::List<CASetVersion> Versions;
  TIVRAK_JSON_RECORD(ListCASetVersionsResponse);
};

struct GetCASetVersionCertificatesRequest {
  std::string CASetID;
  int64_t Version = 0;
  std::optional<mtlstruststore::CertificateStatus> CertificateStatus;
  std::optional<int64_t> ExpiryThresholdInDays;
  Time ExpiryThresholdTimestamp;
  Status Validate() const;
};

struct GetCASetVersionCertificatesResponse {
  std::string CASetID;
  int64_t Version = 0;
  std::string CASetName;
  json::List<CertificateResponse> Certificates;
  TIVRAK_JSON_RECORD(GetCASetVersionCertificatesResponse);
};

// ---- activations and the certificate check ----

struct ActivateCASetVersionResponse {
  int64_t ActivationID = 0;
  std::string ActivationLink;
  std::string CASetID;
  std::string CASetName;
  std::string CASetLink;
  std::string CreatedBy;
  Time CreatedDate;
  std::optional<std::string> FailureReason;
  std::optional<std::string> ModifiedBy;
  std::optional<Time> ModifiedDate;
  std::string Network;
  std::string ActivationStatus;
  std::string ActivationType;
  int64_t PercentComplete = 0;
  int64_t Version = 0;
  std::string VersionLink;
  // From the Retry-After header of a status read; the zero time elsewhere.
  Time RetryAfter;
  std::optional<mtlstruststore::Validation> Validation;
  TIVRAK_JSON_RECORD(ActivateCASetVersionResponse);
};
using DeactivateCASetVersionResponse = ActivateCASetVersionResponse;
using GetCASetVersionActivationResponse = ActivateCASetVersionResponse;

struct ActivationRequest {
  std::string CASetID;
  int64_t Version = 0;
  ActivationNetwork Network;
  TIVRAK_JSON_RECORD(ActivationRequest);
  Status Validate() const;
};
using ActivateCASetVersionRequest = ActivationRequest;
using DeactivateCASetVersionRequest = ActivationRequest;

struct GetCASetVersionActivationRequest {
  std::string CASetID;
  int64_t Version = 0;
  int64_t ActivationID = 0;
  Status Validate() const;
};

using ListCASetVersionActivationsRequest = CASetVersionRequest;

struct ListCASetActivationsRequest {
  std::string CASetID;
  Status Validate() const;
};

struct ListCASetActivationsResponse {
  json::List<ActivateCASetVersionResponse> Activations;
  TIVRAK_JSON_RECORD(ListCASetActivationsResponse);
};
using ListCASetVersionActivationsResponse = ListCASetActivationsResponse;

struct ValidateCertificate {
  std::string CertificatePEM;
  std::optional<std::string> Description;
  TIVRAK_JSON_RECORD(ValidateCertificate);
  Status Validate() const;
};

struct ValidateCertificatesRequest {
  bool AllowInsecureSHA1 = false;
  json::List<ValidateCertificate> Certificates;
  TIVRAK_JSON_RECORD(ValidateCertificatesRequest);
  Status Validate() const;
};

struct ValidateCertificateResponse {
  std::string CertificatePEM;
  Time EndDate;
  std::string Fingerprint;
  std::string Issuer;
  std::string SerialNumber;
  std::string SignatureAlgorithm;
  Time StartDate;
  std::string Subject;
  std::optional<std::string> Description;
  TIVRAK_JSON_RECORD(ValidateCertificateResponse);
};

struct ValidateCertificatesResponse {
  bool AllowInsecureSHA1 = false;
  json::List<ValidateCertificateResponse> Certificates;
  mtlstruststore::Validation Validation;
  TIVRAK_JSON_RECORD(ValidateCertificatesResponse);
};

}  // namespace tivrak::apiclient::mtlstruststore
