// Records of the mutual-TLS origin keystore API: client certificates, their versions and the
// account's CA certificates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::mtlskeystore {

// ---- enumerations ----

struct Geography : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
// inline gives each constant external linkage, so all source files that include the header share
// one object; a plain namespace-scope const would give each of them its own copy.
inline const Geography kGeographyCore{"CORE"};
inline const Geography kGeographyRussiaAndCore{"RUSSIA_AND_CORE"};
inline const Geography kGeographyChinaAndCore{"CHINA_AND_CORE"};

struct SecureNetwork : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
inline const SecureNetwork kStandardTLS{"STANDARD_TLS"};
inline const SecureNetwork kEnhancedTLS{"ENHANCED_TLS"};

struct Signer : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
inline const Signer kSignerTivrak{"TIVRAK"};
inline const Signer kSignerThirdParty{"THIRD_PARTY"};

struct CryptographicAlgorithm : json::NamedString {
  using NamedString::NamedString;
};

// The status of an account CA certificate, a filter of ListAccountCACertificates.
struct CertificateStatus : json::NamedString {
  using NamedString::NamedString;
};

// Version statuses the resources look at.
inline constexpr std::string_view kAwaitingSignedCertificate = "AWAITING_SIGNED_CERTIFICATE";
// Plain views rather than a NamedString type: the version records keep Status as std::string,
// which compares with them directly, and such a member can hold a status that has no constant
// here.
inline constexpr std::string_view kDeploymentPending = "DEPLOYMENT_PENDING";
inline constexpr std::string_view kDeployed = "DEPLOYED";
inline constexpr std::string_view kDeletePending = "DELETE_PENDING";

// ---- client certificates ----

struct Certificate {
  int64_t CertificateID = 0;
  std::string CertificateName;
  std::string CreatedBy;
  Time CreatedDate;
  // A plain string here, though a create request takes the Geography type, so an answer may carry
  // a value with no constant above. The member also hides the type of that name inside this struct
  // and those derived from it.
  std::string Geography;
  std::string KeyAlgorithm;
  json::List<std::string> NotificationEmails;
  std::string SecureNetwork;
  std::string Signer;
  // "/C=US/O=.../OU=<account> <contract> <group>/CN=<name>/"
  std::string Subject;
  TIVRAK_JSON_RECORD(Certificate);
};
using GetClientCertificateResponse = Certificate;
using CreateClientCertificateResponse = Certificate;

struct ClientCertificateVersionSummary {
  int64_t AssociationsCount = 0;
  std::optional<Time> ExpiryDate;
  int64_t PropertiesCount = 0;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(ClientCertificateVersionSummary);
};

// Being derived from Certificate, an item can be passed wherever a single certificate is read.
// Copying one into a Certificate by value drops the two counts and Versions.
struct ListClientCertificatesResponseItem : Certificate {
  int64_t AssociationsCount = 0;
  int64_t PropertiesCount = 0;
  json::List<ClientCertificateVersionSummary> Versions;
  TIVRAK_JSON_RECORD(ListClientCertificatesResponseItem);
};

struct ListClientCertificatesResponse {
  json::List<ListClientCertificatesResponseItem> Certificates;
  TIVRAK_JSON_RECORD(ListClientCertificatesResponse);
};

// No Validate is needed: either value of the flag is a legal request.
struct ListClientCertificatesRequest {
  bool IncludeVersions = false;
};

// RotateClientCertificateVersionRequest is an alias of this struct, so a field or a check added
// here applies to the rotation as well.
struct GetClientCertificateRequest {
  int64_t CertificateID = 0;
  Status Validate() const;
};

struct CreateClientCertificateRequest {
  std::string CertificateName;
  std::string ContractID;
  // The type is written with its namespace because the member takes the same name. An unqualified
  // Geography would mean the type before this line and the member after it within one class, which
  // the language forbids.
  mtlskeystore::Geography Geography;
  int64_t GroupID = 0;
  std::optional<CryptographicAlgorithm> KeyAlgorithm;
  json::List<std::string> NotificationEmails;
  std::optional<std::string> PreferredCA;
  mtlskeystore::SecureNetwork SecureNetwork;
  mtlskeystore::Signer Signer;
  std::optional<std::string> Subject;
  TIVRAK_JSON_RECORD(CreateClientCertificateRequest);
  Status Validate() const;
};

// nullopt means that the caller doesn't mention the field. Example: NotificationEmails holding an
// empty vector has a value, so has_value() is true although the body then carries no list; code
// that asks whether anything was given must test the optional and not the vector's size.
struct PatchClientCertificateRequestBody {
  std::optional<std::string> CertificateName;
  // Given but empty counts as given; the body leaves an empty list out.
  std::optional<std::vector<std::string>> NotificationEmails;
  Status Validate() const;
};

struct PatchClientCertificateRequest {
  int64_t CertificateID = 0;
  PatchClientCertificateRequestBody Body;
  Status Validate() const;
};

// ---- versions ----

struct CertificateBlock {
  std::string Certificate;
  std::string KeyAlgorithm;
  std::string TrustChain;
  TIVRAK_JSON_RECORD(CertificateBlock);
};

struct CSRBlock {
  std::string CSR;
  std::string KeyAlgorithm;
  TIVRAK_JSON_RECORD(CSRBlock);
};

struct ValidationDetail {
  std::string Message;
  std::string Reason;
  std::string Type;
  TIVRAK_JSON_RECORD(ValidationDetail);
};

struct ValidationResult {
  json::List<ValidationDetail> Errors;
  json::List<ValidationDetail> Warnings;
  TIVRAK_JSON_RECORD(ValidationResult);
};

struct AssociatedProperty {
  int64_t AssetID = 0;
  int64_t GroupID = 0;
  std::string PropertyName;
  int64_t PropertyVersion = 0;
  TIVRAK_JSON_RECORD(AssociatedProperty);
};

struct AssociatedEnvironment {
  // The display names may be absent while WorkspaceName and EnvironmentName are plain strings, so
  // code that shows an association needs the plain name as its fallback.
  std::optional<std::string> WorkspaceDisplayName;
  std::string WorkspaceName;
  std::optional<std::string> EnvironmentDisplayName;
  std::string EnvironmentName;
  int64_t EnvironmentVersion = 0;
  TIVRAK_JSON_RECORD(AssociatedEnvironment);
};

struct CertificateVersionAssociations {
  json::List<AssociatedProperty> Properties;
  json::List<AssociatedEnvironment> Environments;
  TIVRAK_JSON_RECORD(CertificateVersionAssociations);
};

struct ClientCertificateVersion {
  int64_t Version = 0;
  std::string VersionGUID;
  std::optional<std::string> VersionAlias;
  // An empty optional means there is no block, and dereferencing it is undefined behaviour, so
  // test it before reading the certificate or its chain.
  std::optional<mtlskeystore::CertificateBlock> CertificateBlock;
  std::optional<std::string> CertificateSubmittedBy;
  std::optional<Time> CertificateSubmittedDate;
  std::string CreatedBy;
  Time CreatedDate;
  std::optional<mtlskeystore::CSRBlock> CSRBlock;
  std::optional<Time> DeleteRequestedDate;
  std::optional<Time> ExpiryDate;
  std::optional<Time> IssuedDate;
  std::optional<std::string> Issuer;
  std::string KeyAlgorithm;
  std::optional<std::string> EllipticCurve;
  // Text here, whereas AccountCACertificate keeps its member of the same name as an integer;
  // comparing the two needs a conversion.
  std::optional<std::string> KeySizeInBytes;
  std::optional<Time> ScheduledDeleteDate;
  std::optional<std::string> SignatureAlgorithm;
  std::string Status;
  std::optional<std::string> Subject;
  ValidationResult Validation;
  json::List<AssociatedProperty> AssociatedProperties;
  std::optional<CertificateVersionAssociations> Associations;
  TIVRAK_JSON_RECORD(ClientCertificateVersion);
};

struct ListClientCertificateVersionsRequest {
  int64_t CertificateID = 0;
  bool IncludeAssociatedProperties = false;
  bool IncludeAssociations = false;
  tivrak::Status Validate() const;
};

struct ListClientCertificateVersionsResponse {
  json::List<ClientCertificateVersion> Versions;
  TIVRAK_JSON_RECORD(ListClientCertificateVersionsResponse);
};

using RotateClientCertificateVersionRequest = GetClientCertificateRequest;

// Repeats a subset of the members of ClientCertificateVersion with the same types, but isn't
// related to it by inheritance. A field that both should hold has to be added to both structs and
// their JSON descriptions.
struct RotateClientCertificateVersionResponse {
  int64_t Version = 0;
  std::string VersionGUID;
  std::optional<std::string> VersionAlias;
  std::optional<mtlskeystore::CertificateBlock> CertificateBlock;
  std::string CreatedBy;
  Time CreatedDate;
  std::optional<mtlskeystore::CSRBlock> CSRBlock;
  std::optional<Time> ExpiryDate;
  std::optional<Time> IssuedDate;
  std::optional<std::string> Issuer;
  std::string KeyAlgorithm;
  std::optional<std::string> EllipticCurve;
  std::optional<std::string> KeySizeInBytes;
  std::optional<std::string> SignatureAlgorithm;
  std::string Status;
  std::optional<std::string> Subject;
  TIVRAK_JSON_RECORD(RotateClientCertificateVersionResponse);
};

// Both members are int64_t, so a braced initialiser with the two swapped still compiles; the
// certificate comes first, then the version.
struct DeleteClientCertificateVersionRequest {
  int64_t CertificateID = 0;
  int64_t Version = 0;
  Status Validate() const;
};

// The platform's message on a deletion answered with 202; a 204 gives none.
struct DeleteClientCertificateVersionResponse {
  std::string Message;
  TIVRAK_JSON_RECORD(DeleteClientCertificateVersionResponse);
};
using DeleteClientCertificateVersionResult = std::optional<DeleteClientCertificateVersionResponse>;

struct UploadSignedClientCertificateRequestBody {
  std::string Certificate;
  std::optional<std::string> TrustChain;
  TIVRAK_JSON_RECORD(UploadSignedClientCertificateRequestBody);
  Status Validate() const;
};

struct UploadSignedClientCertificateRequest {
  int64_t CertificateID = 0;
  int64_t Version = 0;
  // Three states: not given, false and true. A bare if on the optional asks whether it was given,
  // so false would count as yes; dereference it for the answer itself.
  std::optional<bool> AcknowledgeAllWarnings;
  UploadSignedClientCertificateRequestBody Body;
  Status Validate() const;
};

// ---- account CA certificates ----

struct AccountCACertificate {
  std::string AccountID;
  std::string Certificate;
  std::string CommonName;
  std::string CreatedBy;
  Time CreatedDate;
  Time ExpiryDate;
  int64_t ID = 0;
  Time IssuedDate;
  std::string KeyAlgorithm;
  int64_t KeySizeInBytes = 0;
  std::optional<Time> QualificationDate;
  std::string SignatureAlgorithm;
  std::string Status;
  std::string Subject;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(AccountCACertificate);
};

struct ListAccountCACertificatesRequest {
  std::vector<CertificateStatus> Status;
  // Written as tivrak::Status because the member Status above hides the unqualified type name
  // inside this struct.
  tivrak::Status Validate() const;
};

struct ListAccountCACertificatesResponse {
  json::List<AccountCACertificate> Certificates;
  TIVRAK_JSON_RECORD(ListAccountCACertificatesResponse);
};

}  // namespace tivrak::apiclient::mtlskeystore
