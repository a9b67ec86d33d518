// Records of the cloud-certificate API: lineages, their generations and algorithm instances,
// activations, activity and hostname bindings, with the request records and their rules.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::cloudcertificates {

// "must not contain an empty key": a map of signed certificates keyed by an empty algorithm.
inline const tivrak::Error ErrEmptyKey = tivrak::Error::New("must not contain an empty key");

// ---- enumerations ----

#define TIVRAK_CC_ENUM(Name)                   \
  struct Name : json::NamedString {            \
    using NamedString::NamedString;            \
    tivrak::Status Validate() const;           \
  };
// The macro gives each of these types the constructors of NamedString and a declared Validate.
// Construction checks nothing, so an object can hold an unlisted spelling until Validate is
// called. A name added here needs its own Validate definition with the allowed values, or code
// that calls it won't link.
TIVRAK_CC_ENUM(CryptographicAlgorithm)
TIVRAK_CC_ENUM(KeySize)
TIVRAK_CC_ENUM(SecureNetwork)
TIVRAK_CC_ENUM(GeoClass)
TIVRAK_CC_ENUM(ExpandGenerations)
TIVRAK_CC_ENUM(LineageType)
TIVRAK_CC_ENUM(StackMode)
TIVRAK_CC_ENUM(GenerationStatus)
TIVRAK_CC_ENUM(TargetNetwork)
TIVRAK_CC_ENUM(SortOrder)
#undef TIVRAK_CC_ENUM

inline const TargetNetwork kStaging{"STAGING"};
// The spelling has to match the list in TargetNetwork::Validate. Being inline, the constant is one
// shared object across the program even though it is defined in a header.
inline const TargetNetwork kProduction{"PRODUCTION"};

// ---- request bodies ----

struct KeySpec {
  // Part of the JSON even when empty, since the descriptor gives this pair no kOmitEmpty;
  // KeySpec::Validate is what demands both members.
  CryptographicAlgorithm KeyType;
  // The type is qualified because the member has the same name. Written plainly, KeySize would
  // change its meaning inside the struct, which compilers may reject. The same pattern recurs in
  // the records below.
  cloudcertificates::KeySize KeySize;
  TIVRAK_JSON_RECORD(KeySpec);
  tivrak::Status Validate() const;
};

// Used in both directions: optional in a create request, a plain member in the returned Lineage.
// Empty members are left out when it is written, but the limits in Validate are meant for what a
// caller sends.
struct Subject {
  std::string CommonName;
  std::string Organization;
  std::string OrganizationalUnit;
  // Exactly two characters long, by Length(2, 2).
  std::string Country;
  std::string State;
  std::string Locality;
  TIVRAK_JSON_RECORD(Subject);
  tivrak::Status Validate() const;
};

struct CreateLineageRequestBody {
  std::string ContractID;
  // Zero stands for "not set", the case that Required is there to catch.
  int64_t GroupID = 0;
  // May be empty. Under STANDARD_TLS the two narrower classes are refused, so changing
  // SecureNetwork can make an unchanged class invalid.
  cloudcertificates::GeoClass GeoClass;
  // Up to 270 characters; when empty it is dropped from the JSON instead of being sent as an empty
  // string.
  std::string LineageName;
  cloudcertificates::LineageType LineageType;
  cloudcertificates::SecureNetwork SecureNetwork;
  json::List<KeySpec> KeySpecs;
  json::List<std::string> SANs;
  // An absent subject is neither validated nor written. One that is present but blank is still
  // validated.
  std::optional<cloudcertificates::Subject> Subject;
  TIVRAK_JSON_RECORD(CreateLineageRequestBody);
  tivrak::Status Validate() const;
};

struct SignedCertificate {
  std::string SignedCertificatePEM;
  // Optional; an empty chain does not appear in the JSON.
  std::string TrustChainPEM;
  TIVRAK_JSON_RECORD(SignedCertificate);
  tivrak::Status Validate() const;
};

using SignedCertificates = json::Map<SignedCertificate, CryptographicAlgorithm>;

// The no-empty-key rule of the signed-certificate maps.
tivrak::Status validateAlgorithmKeysNotEmpty(const SignedCertificates& algorithms);

struct CompleteLineageRequestBody {
  // Kept optional so that "not given" differs from a number; when absent the field is omitted from
  // the body.
  std::optional<int64_t> SourceGenerationID;
  // Must hold exactly one certificate, keyed by its algorithm, and the key must not be empty.
  SignedCertificates Algorithms;
  // Omitted from the JSON when empty, so leaving it alone asks for no automatic activation by
  // name.
  json::List<TargetNetwork> AutoActivate;
  TIVRAK_JSON_RECORD(CompleteLineageRequestBody);
  tivrak::Status Validate() const;
};

// Close to the body for completing a lineage, but without a source generation and without the
// limit of one certificate. The two share the key check, so a change to that rule reaches both.
struct UploadSignedCertificateRequestBody {
  SignedCertificates Algorithms;
  json::List<TargetNetwork> AutoActivate;
  TIVRAK_JSON_RECORD(UploadSignedCertificateRequestBody);
  tivrak::Status Validate() const;
};

// ---- requests ----

struct CreateLineageRequest {
  // Validated on its own first; the outcome is then reported under "Body".
  CreateLineageRequestBody Body;
  tivrak::Status Validate() const;
};

struct GetLineageRequest {
  // The default of zero counts as missing, so a request must set it before Validate can pass. The
  // other lineage requests follow the same convention.
  int64_t LineageID = 0;
  std::vector<cloudcertificates::ExpandGenerations> ExpandGenerations;
  tivrak::Status Validate() const;
};

struct ListLineagesRequest {
  std::string ContractID;
  std::string LineageName;
  // Given (even empty) means checked: at least one ID, each at least 1.
  std::optional<std::vector<int64_t>> LineageIDs;
  cloudcertificates::SecureNetwork SecureNetwork;
  cloudcertificates::StackMode StackMode;
  cloudcertificates::LineageType LineageType;
  std::string Domain;
  std::vector<cloudcertificates::GenerationStatus> GenerationStatus;
  // Optional so that zero days can be told apart from no filter; Validate does not look at it.
  std::optional<int> ExpiringInDays;
  CryptographicAlgorithm KeyType;
  std::string Issuer;
  std::vector<cloudcertificates::ExpandGenerations> ExpandGenerations;
  // Limited to the range 0 to 100; the default of 0 is a valid "no preference" from the caller's
  // side.
  int PageSize = 0;
  std::string After;
  // A free string that is not checked, unlike ListLineageBindingsRequest::Sort, which is
  // restricted to ASC and DESC.
  std::string Sort;
  tivrak::Status Validate() const;
};

struct RenameLineageRequest {
  int64_t LineageID = 0;
  // Needs at least one character, although a lineage may be created without a name.
  std::string LineageName;
  tivrak::Status Validate() const;
};

struct DeleteLineageRequest {
  int64_t LineageID = 0;
  tivrak::Status Validate() const;
};

struct RenewLineageRequest {
  int64_t LineageID = 0;
  // Starts as false, so the caller has to opt in explicitly. Validate accepts both settings.
  bool ConfirmAbandonHead = false;
  tivrak::Status Validate() const;
};

struct CompleteLineageRequest {
  int64_t LineageID = 0;
  // Sits beside Body and not in it, so it is not part of the JSON that the body's descriptor
  // produces.
  bool AcknowledgeWarnings = false;
  CompleteLineageRequestBody Body;
  tivrak::Status Validate() const;
};

// Rolling back a lineage and replacing its staging generation use this same type through aliases.
// A rule added to its Validate would apply to those operations too.
struct GetGenerationRequest {
  int64_t LineageID = 0;
  int64_t GenerationID = 0;
  tivrak::Status Validate() const;
};

struct DeleteGenerationRequest {
  int64_t LineageID = 0;
  int64_t GenerationID = 0;
  // Off by default and not checked, so a missing acknowledgement does not show up as a validation
  // error.
  bool AcknowledgeRollbackCandidateRemoval = false;
  tivrak::Status Validate() const;
};

struct ListArchivedGenerationsRequest {
  int64_t LineageID = 0;
  bool IncludeAlgorithms = false;
  tivrak::Status Validate() const;
};

struct UploadSignedCertificateRequest {
  int64_t LineageID = 0;
  int64_t GenerationID = 0;
  bool AcknowledgeWarnings = false;
  // Carries the certificates by algorithm; the two IDs that say where they belong stay outside the
  // JSON body.
  UploadSignedCertificateRequestBody Body;
  tivrak::Status Validate() const;
};

struct PromoteLineageRequest {
  int64_t LineageID = 0;
  int64_t GenerationID = 0;
  // A list, so one request can name both staging and production; kStaging and kProduction supply
  // the accepted spellings.
  std::vector<TargetNetwork> Networks;
  tivrak::Status Validate() const;
};

using RollbackLineageRequest = GetGenerationRequest;

using ReplaceStagingLineageRequest = GetGenerationRequest;

struct GetActivationStatusRequest {
  int64_t LineageID = 0;
  int64_t ActivationID = 0;
  tivrak::Status Validate() const;
};

// Also the request for listing lineage activity, by alias, so both share the page limit and the
// lineage ID rule.
struct ListActivationsRequest {
  int64_t LineageID = 0;
  int PageSize = 0;
  std::string Cursor;
  tivrak::Status Validate() const;
};

using ListLineageActivityRequest = ListActivationsRequest;

struct ListLineageBindingsRequest {
  int64_t LineageID = 0;
  // A single optional network, in contrast to the list in a promotion; left empty, it names none.
  TargetNetwork Network;
  int PageSize = 0;
  std::string After;
  SortOrder Sort;
  tivrak::Status Validate() const;
};

// ---- responses ----

struct ValidationResultItem {
  // Values of any JSON kind under string names, because the details differ from one message to
  // another.
  json::Map<json::Any> Context;
  std::string Detail;
  std::string Instance;
  // This member hides tivrak::Status inside the struct, so a method added here that returns a
  // status must use the qualified name.
  int Status = 0;
  std::string Title;
  std::string Type;
  TIVRAK_JSON_RECORD(ValidationResultItem);
};

struct ValidationResults {
  json::List<ValidationResultItem> Warnings;
  TIVRAK_JSON_RECORD(ValidationResults);
};

// Has three lists where ValidationResults has warnings alone, so the two are separate types and
// not interchangeable.
struct UploadValidationResults {
  json::List<ValidationResultItem> Errors;
  json::List<ValidationResultItem> Notices;
  json::List<ValidationResultItem> Warnings;
  TIVRAK_JSON_RECORD(UploadValidationResults);
};

// One record serves both before and after signing. Members that depend on a signed certificate are
// optional, which keeps a missing value apart from an empty string or a zero time.
struct Algorithm {
  std::string AlgorithmInstanceCreatedBy;
  std::optional<Time> AlgorithmInstanceCreatedTime;
  int64_t AlgorithmInstanceID = 0;
  std::optional<std::string> AlgorithmInstanceModifiedBy;
  std::optional<Time> AlgorithmInstanceModifiedTime;
  std::string CertificateStatus;
  std::optional<Time> CSRExpirationDate;
  std::string CSRPEM;
  // Responses use plain strings where requests use the checked types, so a value outside the
  // request lists can still be held here.
  std::string KeyType;
  std::optional<std::string> SignedCertificateIssuer;
  std::optional<Time> SignedCertificateNotValidAfterDate;
  std::optional<Time> SignedCertificateNotValidBeforeDate;
  std::optional<std::string> SignedCertificatePEM;
  std::optional<std::string> SignedCertificateSerialNumber;
  std::optional<std::string> SignedCertificateSHA256Fingerprint;
  std::optional<std::string> TrustChainPEM;
  TIVRAK_JSON_RECORD(Algorithm);
};

// What every generation carries.
struct Generation {
  json::List<Algorithm> Algorithms;
  // Absent when no such promotion time is given, so test it before reading.
  std::optional<Time> FirstPromotedToProductionTime;
  std::optional<std::string> GenerationCreatedBy;
  std::optional<Time> GenerationCreatedTime;
  std::optional<std::string> GenerationModifiedBy;
  std::optional<Time> GenerationModifiedTime;
  TIVRAK_JSON_RECORD(Generation);
};

// The four generation pointers of a lineage, seen alike.
class GenerationPointer {
 public:
  // Virtual, so that deleting a concrete generation through a pointer to this interface runs the
  // right destructor.
  virtual ~GenerationPointer() = default;
  // Returns by value: the caller gets its own copy, algorithms included, which stays valid after
  // the lineage is gone. Keep the result instead of calling this repeatedly in a loop.
  virtual Generation Common() const = 0;
  virtual int64_t ID() const = 0;
  virtual std::string Status() const = 0;
};

// The four types differ in the names of their ID and status members, since those names also shape
// the JSON, while ID() and Status() give uniform access. Common() copies the Generation base
// alone, so the ID and status are not in its result and have to be read through the other two
// methods. Generation is a separate base from the interface, which lets the descriptors reuse its
// fields through .Base<Generation>().
#define TIVRAK_CC_POINTER(Name, IDField, StatusField)                         \
  struct Name final : Generation, GenerationPointer {                          \
    int64_t IDField = 0;                                                       \
    std::string StatusField;                                                   \
    TIVRAK_JSON_RECORD(Name);                                                  \
    Generation Common() const override { return static_cast<const Generation&>(*this); } \
    int64_t ID() const override { return IDField; }                            \
    std::string Status() const override { return StatusField; }               \
  };
// The ID member comes before the status member in the arguments. Both names must match those
// listed in the type's JSON descriptor.
TIVRAK_CC_POINTER(HeadGeneration, HeadGenerationID, HeadGenerationStatus)
TIVRAK_CC_POINTER(ProductionGeneration, ProductionGenerationID, ProductionGenerationStatus)
TIVRAK_CC_POINTER(StagingGeneration, StagingGenerationID, StagingGenerationStatus)
TIVRAK_CC_POINTER(PreviousProductionGeneration, PreviousProductionGenerationID, PreviousProductionGenerationStatus)
#undef TIVRAK_CC_POINTER

struct KeySpecResponse {
  std::string KeyType;
  std::string KeySize;
  TIVRAK_JSON_RECORD(KeySpecResponse);
};

struct Lineage {
  std::string AccountID;
  std::string ContractID;
  std::string GeoClass;
  int64_t GroupID = 0;
  // This and the three pointers after it are optional, as a lineage need not have a generation in
  // every role. Check each one before using it as a GenerationPointer.
  std::optional<HeadGeneration> Head;
  std::optional<ProductionGeneration> CurrentProduction;
  std::optional<PreviousProductionGeneration> PreviousProduction;
  std::optional<StagingGeneration> CurrentStaging;
  json::List<KeySpecResponse> KeySpecs;
  std::string LineageCreatedBy;
  Time LineageCreatedTime;
  int64_t LineageID = 0;
  std::string LineageModifiedBy;
  Time LineageModifiedTime;
  std::string LineageName;
  std::string LineageType;
  json::List<std::string> SANs;
  std::string SecureNetwork;
  std::string StackMode;
  // Not optional here, unlike in the create request: a lineage without subject data has one whose
  // strings are empty.
  cloudcertificates::Subject Subject;
  std::optional<cloudcertificates::ValidationResults> ValidationResults;
  TIVRAK_JSON_RECORD(Lineage);
};
using CreateLineageResponse = Lineage;
using GetLineageResponse = Lineage;
using RenameLineageResponse = Lineage;
using RenewLineageResponse = Lineage;
using CompleteLineageResponse = Lineage;

// Stands for any generation, whatever its role, so it has neutral ID and status names and does not
// implement GenerationPointer. The entries of the archive listing are the same type.
struct GetGenerationResponse : Generation {
  int64_t GenerationID = 0;
  std::string GenerationStatus;
  TIVRAK_JSON_RECORD(GetGenerationResponse);
};
using ArchivedGeneration = GetGenerationResponse;

struct ListArchivedGenerationsResponse {
  json::List<ArchivedGeneration> Items;
  TIVRAK_JSON_RECORD(ListArchivedGenerationsResponse);
};

struct UploadSignedCertificateResponse {
  json::List<Algorithm> Algorithms;
  // The name ends in At, not in Time as in Generation, and the JSON name differs with it. The
  // record therefore lists its fields itself and does not derive from Generation.
  std::optional<Time> FirstPromotedToProductionAt;
  int64_t GenerationID = 0;
  std::string GenerationModifiedBy;
  Time GenerationModifiedTime;
  std::string GenerationStatus;
  int64_t LineageID = 0;
  std::optional<UploadValidationResults> ValidationResults;
  TIVRAK_JSON_RECORD(UploadSignedCertificateResponse);
};

struct ActivationError {
  std::string Message;
  std::string Type;
  TIVRAK_JSON_RECORD(ActivationError);
};

struct GetActivationStatusResponse {
  int64_t ActivationID = 0;
  int64_t LineageID = 0;
  std::string ActivationType;
  std::string ActivationStatus;
  int64_t GenerationID = 0;
  Time ActivationCreatedTime;
  Time ActivationModifiedTime;
  std::string TargetEnvironment;
  // Optional, so an activation that was not pre-empted is distinct from one with a zero value.
  std::optional<int64_t> PreEmptedBy;
  std::string CreatedBy;
  std::string ModifiedBy;
  // Holds the activation's own problems, separate from the validation results that accompany the
  // list as a whole.
  json::List<ActivationError> Errors;
  TIVRAK_JSON_RECORD(GetActivationStatusResponse);
};

// The answer of the three activation kinds.
struct ActivationsResponse {
  json::List<GetActivationStatusResponse> Items;
  // Belongs to the whole answer, not to a single activation in Items.
  std::optional<cloudcertificates::ValidationResults> ValidationResults;
  TIVRAK_JSON_RECORD(ActivationsResponse);
};
// Absent when the platform answered 204: nothing was started.
using PromoteLineageResponse = std::optional<ActivationsResponse>;
using RollbackLineageResponse = std::optional<ActivationsResponse>;
using ReplaceStagingLineageResponse = std::optional<ActivationsResponse>;

struct ListLineagesResponse {
  json::List<Lineage> Lineages;
  // Optional, so that a missing cursor differs from an empty one; test it before reading.
  std::optional<std::string> NextCursor;
  int64_t TotalCount = 0;
  TIVRAK_JSON_RECORD(ListLineagesResponse);
};

// Carries the same items as ActivationsResponse with paging added, and is returned as a plain
// record, not wrapped in an optional.
struct ListActivationsResponse {
  json::List<GetActivationStatusResponse> Items;
  std::optional<std::string> NextCursor;
  int64_t TotalCount = 0;
  std::optional<cloudcertificates::ValidationResults> ValidationResults;
  TIVRAK_JSON_RECORD(ListActivationsResponse);
};

struct LineageActivityEvent {
  int64_t ActivityID = 0;
  std::string EventType;
  int64_t LineageID = 0;
  // Optional because an event may concern the lineage without pointing to a generation.
  std::optional<int64_t> GenerationID;
  std::string CreatedBy;
  std::optional<std::string> Network;
  std::optional<std::string> Outcome;
  Time CreatedTime;
  TIVRAK_JSON_RECORD(LineageActivityEvent);
};

struct ListLineageActivityResponse {
  json::List<LineageActivityEvent> Events;
  std::optional<std::string> NextCursor;
  int64_t TotalCount = 0;
  TIVRAK_JSON_RECORD(ListLineageActivityResponse);
};

struct LineageBinding {
  bool Active = false;
  std::string Hostname;
  // A list, although its JSON name is the singular "network". The descriptor spells that out by
  // hand, so renaming this member leaves the wire format as it is.
  json::List<std::string> Networks;
  TIVRAK_JSON_RECORD(LineageBinding);
};

struct ListLineageBindingsResponse {
  json::List<LineageBinding> Bindings;
  std::optional<std::string> NextCursor;
  int64_t TotalCount = 0;
  TIVRAK_JSON_RECORD(ListLineageBindingsResponse);
};

}  // namespace tivrak::apiclient::cloudcertificates
