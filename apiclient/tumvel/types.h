// Records of the property-configuration API, by operation family. Generated once from a table of
// fields and kept by hand since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "apiclient/tumvel/errors.h"

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::tumvel {

// Replies embed this as a member, not as a base, so shared fields are reached through it, as in
// reply.Response.Etag. Several replies also carry an Etag of their own beside it, and the two are
// separate strings. Other replies, such as GetContractsResponse, declare AccountID directly and
// have no Response at all, so generic code cannot rely on this member being present.
struct Response {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string Etag;
  // Errors and warnings share one element type here. UpdateRulesResponse instead uses RuleError
  // and RuleWarnings, so code handling one form does not accept the other.
  json::List<tumvel::Error> Errors;
  json::List<tumvel::Error> Warnings;
  // The macro argument is the enclosing struct's own name, so a record made by copying another has
  // to change it here as well as in the struct line.
  TIVRAK_JSON_RECORD(Response);
};

// A string wrapper with its own C++ type, which lets a signature tell a network from an activation
// type or a certificate type although each is text underneath. The type itself does not close the
// set of values to the constants below. It has to stay default-constructible, because records hold
// it as a plain member without an initializer.
struct ActivationNetwork : json::NamedString {
  using NamedString::NamedString;
};
// Being inline, the constant is one object shared by the translation units that include this
// header. Without the keyword, a const at namespace scope would have internal linkage and each
// unit would get its own copy.
inline const ActivationNetwork kActivationNetworkStaging{"STAGING"};
inline const ActivationNetwork kActivationNetworkProduction{"PRODUCTION"};

// Tells activation from deactivation inside one Activation record. Includes split the same choice
// into two request types, ActivateIncludeRequest and DeactivateIncludeRequest, which have no such
// field.
struct ActivationType : json::NamedString {
  using NamedString::NamedString;
};
inline const ActivationType kActivationTypeActivate{"ACTIVATE"};
inline const ActivationType kActivationTypeDeactivate{"DEACTIVATE"};

// This header defines no constants for the status, so code that branches on it has to compare
// against text and needs a path for values it does not know.
struct ActivationStatus : json::NamedString {
  using NamedString::NamedString;
};

// First alternative of the ComplianceRecord variant, and therefore the one a default-constructed
// variant holds. Moving it from first place would silently change what that default means. An
// empty optional is something else: ComplianceRecordJSON turns it into empty JSON, while an
// engaged default is a real record whose reason is NONE.
struct ComplianceRecordNone {
  std::string CustomerEmail;
  std::string PeerReviewedBy;
  // The explicit false matters because a bool without an initializer would hold an indeterminate
  // value in a default-constructed record. The scalar fields in the records below follow the same
  // rule.
  bool UnitTested = false;
  std::string TicketID;
  std::string NoncomplianceReason;
  // The constructor fills in the reason so that choosing the type also sets the matching text; the
  // other strings start empty and UnitTested starts false. Having a constructor stops the struct
  // from being an aggregate, so it cannot be brace-initialized field by field. The reason stays a
  // public string: assigning OTHER to it changes the text but leaves the variant at index 0.
  ComplianceRecordNone() : NoncomplianceReason("NONE") {}
  TIVRAK_JSON_RECORD(ComplianceRecordNone);
};

// Two reason fields with different roles: NoncomplianceReason is preset to OTHER by the
// constructor, while OtherNoncomplianceReason starts empty and is left to the caller. In the
// variant this kind has index 1.
struct ComplianceRecordOther {
  std::string OtherNoncomplianceReason;
  std::string TicketID;
  std::string NoncomplianceReason;
  ComplianceRecordOther() : NoncomplianceReason("OTHER") {}
  TIVRAK_JSON_RECORD(ComplianceRecordOther);
};

// Has no reason text beyond the preset one, so a caller sets at most the ticket. Its variant index
// is 2.
struct ComplianceRecordNoProductionTraffic {
  std::string TicketID;
  std::string NoncomplianceReason;
  ComplianceRecordNoProductionTraffic() : NoncomplianceReason("NO_PRODUCTION_TRAFFIC") {}
  TIVRAK_JSON_RECORD(ComplianceRecordNoProductionTraffic);
};

// Same fields as the no-production-traffic kind, but a distinct type. That is what lets std::visit
// or std::holds_alternative tell the two apart without reading the reason string.
struct ComplianceRecordEmergency {
  std::string TicketID;
  std::string NoncomplianceReason;
  ComplianceRecordEmergency() : NoncomplianceReason("EMERGENCY") {}
  TIVRAK_JSON_RECORD(ComplianceRecordEmergency);
};

// One of the four kinds, or none.
using ComplianceRecord = std::variant<ComplianceRecordNone, ComplianceRecordOther, ComplianceRecordNoProductionTraffic, ComplianceRecordEmergency>;
// The JSON form of a compliance record; empty for none.
json::Raw ComplianceRecordJSON(const std::optional<ComplianceRecord>& record);

// Activation and IncludeActivation both hold this as an optional, so its absence differs from a
// record full of defaults. Within it, a false flag or a zero number cannot be told from one that
// was never filled in.
struct ActivationFallbackInfo {
  bool FastFallbackAttempted = false;
  int64_t FallbackVersion = 0;
  bool CanFastFallback = false;
  // This and the expiration are bare int64_t numbers, not the Time type used by certificate
  // records, so they cannot be compared with a Time without a conversion.
  int64_t SteadyStateTime = 0;
  int64_t FastFallbackExpirationTime = 0;
  // May be missing even when the surrounding fallback record exists, so a reader has two optionals
  // to test: FallbackInfo first, then this one.
  std::optional<std::string> FastFallbackRecoveryState;
  TIVRAK_JSON_RECORD(ActivationFallbackInfo);
};

// Serves both directions: CreateActivationRequest carries one outward, and ActivationsItems
// returns a list of them. Fields for either use live side by side, so a change made for requests
// also changes what replies hold. Types held by value or in an optional, such as
// ActivationFallbackInfo, must be complete before this point, which fixes the order of
// declarations.
struct Activation {
  std::string AccountID;
  std::string ActivationID;
  // The tumvel:: qualifier is needed because the member has the same name as its type. Written
  // unqualified, the name would change meaning inside the class and the declaration would be
  // ill-formed. The same pattern recurs throughout the header.
  tumvel::ActivationType ActivationType;
  bool UseFastFallback = false;
  std::optional<tumvel::ActivationFallbackInfo> FallbackInfo;
  json::List<std::string> AcknowledgeWarnings;
  bool AcknowledgeAllWarnings = false;
  bool FastPush = false;
  std::string FMAActivationState;
  std::string GroupID;
  // A plain bool, so unset and false are the same here. The include requests use
  // std::optional<bool> for the field of this name and can tell them apart.
  bool IgnoreHTTPErrors = false;
  std::string PropertyName;
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  tumvel::ActivationNetwork Network;
  tumvel::ActivationStatus Status;
  // Dates in this record are strings and sort or compare as text. HostnameActivationListItem uses
  // Time for its fields of the same names.
  std::string SubmitDate;
  std::string UpdateDate;
  std::string Note;
  json::List<std::string> NotifyEmails;
  // Two levels of choice: the optional says whether there is a record, and the variant says which
  // kind. Emplacing a ComplianceRecordEmergency, for example, gives an engaged optional at variant
  // index 3 with the reason EMERGENCY. Test the optional before visiting the variant.
  std::optional<tumvel::ComplianceRecord> ComplianceRecord;
  // Has the type that ComplianceRecordJSON returns. It is stored apart from the typed field above,
  // and assigning to one does not by itself change the other.
  json::Raw ComplianceRecordWire;
  TIVRAK_JSON_RECORD(Activation);
};

struct ActivationsItems {
  json::List<tumvel::Activation> Items;
  TIVRAK_JSON_RECORD(ActivationsItems);
};

// The identifiers sit outside Activation, and this outer struct declares no JSON record, while
// Activation does. Activation also has a PropertyID and a GroupID; they are different fields from
// the ones here, and setting one pair leaves the other untouched.
struct CreateActivationRequest {
  std::string PropertyID;
  std::string ContractID;
  std::string GroupID;
  tumvel::Activation Activation;
  // Construction does not run this check, so a request can be built field by field and be
  // incomplete until it is called. It is const and reports through the returned Status, which the
  // caller has to look at.
  tivrak::Status Validate() const;
};

// RemovePropertyRequest is an alias of this struct, not a copy. A field or check added for listing
// activations therefore applies to removing a property too, and overloads cannot distinguish the
// two requests.
struct GetActivationsRequest {
  std::string PropertyID;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

struct GetActivationRequest {
  std::string PropertyID;
  std::string ContractID;
  std::string GroupID;
  std::string ActivationID;
  tivrak::Status Validate() const;
};

struct CancelActivationRequest {
  std::string PropertyID;
  std::string ActivationID;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

// Carries an identifier and a link rather than an Activation, so the record's state has to be
// obtained through a separate request.
struct CreateActivationResponse {
  tumvel::Response Response;
  std::string ActivationID;
  std::string ActivationLink;
  TIVRAK_JSON_RECORD(CreateActivationResponse);
};

struct GetActivationsResponse {
  tumvel::Response Response;
  tumvel::ActivationsItems Activations;
  // Starts at 0, which also stands for a reply that gave no value. The type records no unit.
  int64_t RetryAfter = 0;
  TIVRAK_JSON_RECORD(GetActivationsResponse);
};

// Wraps the whole list reply instead of repeating its fields, so the retry value is read as
// GetActivationsResponse.RetryAfter. The single Activation is optional and must be tested before
// use; the list inside the wrapper may be empty on its own account.
struct GetActivationResponse {
  tumvel::GetActivationsResponse GetActivationsResponse;
  std::optional<tumvel::Activation> Activation;
  TIVRAK_JSON_RECORD(GetActivationResponse);
};

// Returns a list even though the request names one ActivationID, so callers must allow for zero or
// several items.
struct CancelActivationResponse {
  tumvel::ActivationsItems Activations;
  TIVRAK_JSON_RECORD(CancelActivationResponse);
};

struct HostnameCnameType : json::NamedString {
  using NamedString::NamedString;
};
inline const HostnameCnameType kHostnameCnameTypeEdgeHostname{"EDGE_HOSTNAME"};

// HostnameItem, HostnameAdd and the bucket records use this type, whereas Hostname,
// HostnameResponseItem and the account-wide items hold certificate types as plain strings. Moving
// a value between the two groups needs a conversion.
struct CertType : json::NamedString {
  using NamedString::NamedString;
};
inline const CertType kCertTypeHarloManaged{"HARLO_MANAGED"};
inline const CertType kCertTypeDefault{"DEFAULT"};
inline const CertType kCertTypeOstrel{"OSTREL"};

// Field and direction travel together in one string. The ascending constant is the complete text
// hostname:a, so comparing a value with just a, or prefixing the field name again, would not
// match.
struct SortOrder : json::NamedString {
  using NamedString::NamedString;
};
inline const SortOrder kSortAscending{"hostname:a"};
inline const SortOrder kSortDescending{"hostname:d"};

struct VersionStatus : json::NamedString {
  using NamedString::NamedString;
};

// A struct around a single string. CertStatusItem keeps a list of these per network, so a reader
// goes through the list and then through Status.
struct StatusItem {
  std::string Status;
  TIVRAK_JSON_RECORD(StatusItem);
};

struct ValidationCname {
  std::string Hostname;
  std::string Target;
  TIVRAK_JSON_RECORD(ValidationCname);
};

// Timestamp is a plain Time, so this struct cannot show that it is missing. The enclosing DNS01
// and HTTP01 optionals are what mark a result as absent.
struct AuthorizationResult {
  std::string Message;
  std::string Source;
  Time Timestamp;
  TIVRAK_JSON_RECORD(AuthorizationResult);
};

struct DNSAuthorization {
  tumvel::AuthorizationResult Result;
  std::string Value;
  TIVRAK_JSON_RECORD(DNSAuthorization);
};

struct HTTPAuthorization {
  std::string Body;
  tumvel::AuthorizationResult Result;
  std::string URL;
  TIVRAK_JSON_RECORD(HTTPAuthorization);
};

// The DNS and HTTP parts are independent optionals: neither, one or both may be set, and the type
// does not make them exclusive. ValidUntil may be missing as well, so test it before comparing it
// with the current time.
struct Authorization {
  std::optional<tumvel::DNSAuthorization> DNS01;
  std::optional<tumvel::HTTPAuthorization> HTTP01;
  std::string Status;
  std::optional<Time> ValidUntil;
  TIVRAK_JSON_RECORD(Authorization);
};

// Staging and production are separate lists and need not have the same length, so do not pair
// their entries by index. CertStatusPatchBucketItem has the same fields except Authorization.
struct CertStatusItem {
  tumvel::ValidationCname ValidationCname;
  json::List<tumvel::StatusItem> Staging;
  json::List<tumvel::StatusItem> Production;
  std::optional<tumvel::Authorization> Authorization;
  TIVRAK_JSON_RECORD(CertStatusItem);
};

struct OSTRELCertStatus {
  std::string ECDSAProductionStatus;
  std::string ECDSAStagingStatus;
  std::string RSAProductionStatus;
  std::string RSAStagingStatus;
  TIVRAK_JSON_RECORD(OSTRELCertStatus);
};

// The list form of certificate status: one entry has one key type and one network.
// OSTRELCertStatus spreads the same two dimensions over four named strings, ECDSA and RSA by
// staging and production.
struct OSTRELCertStatusItem {
  std::string KeyType;
  std::string Network;
  std::string Status;
  TIVRAK_JSON_RECORD(OSTRELCertStatusItem);
};

// Used in hostname requests and, through inheritance, in replies. A field added here appears in
// both.
struct OSTRELCertificates {
  std::string ECDSACertID;
  std::string RSACertID;
  TIVRAK_JSON_RECORD(OSTRELCertificates);
  tivrak::Status Validate() const;
};

// Extends the request form with links. Validate is inherited and not virtual, so it sees the two
// certificate IDs and knows nothing of the links. Copying an object of this type into an
// OSTRELCertificates, as when a reply is turned into a request, keeps the IDs and drops the links.
struct OSTRELCertificatesResp : public tumvel::OSTRELCertificates {
  std::string ECDSACertLink;
  std::string RSACertLink;
  TIVRAK_JSON_RECORD(OSTRELCertificatesResp);
};

struct MTLS {
  std::string CASetID;
  bool CheckClientOCSP = false;
  bool SendCASetClient = false;
  TIVRAK_JSON_RECORD(MTLS);
  tivrak::Status Validate() const;
};

// Same arrangement as OSTRELCertificatesResp: assigning it to an MTLS keeps the set ID and both
// flags and slices off the link. That suits hostname requests, whose field is the base type.
struct MTLSResp : public tumvel::MTLS {
  std::string CASetLink;
  TIVRAK_JSON_RECORD(MTLSResp);
};

// Shared unchanged by hostname requests and replies, unlike MTLS, which has a separate reply type.
// Its users hold it in an optional, so no configuration at all differs from one with empty strings
// and false flags.
struct TLSConfiguration {
  std::string CipherProfile;
  json::List<std::string> DisallowedTLSVersions;
  bool StapleServerOcspResponse = false;
  bool FIPSMode = false;
  TIVRAK_JSON_RECORD(TLSConfiguration);
};

struct FileContentMethod {
  std::string Body;
  std::string URL;
  TIVRAK_JSON_RECORD(FileContentMethod);
};

struct RedirectMethod {
  std::string HTTPRedirectFrom;
  std::string HTTPRedirectTo;
  TIVRAK_JSON_RECORD(RedirectMethod);
};

// Both methods are plain members, so both are present whenever this struct is. To find out whether
// one was supplied, a reader has to look at its strings.
struct ValidationHTTP {
  tumvel::FileContentMethod FileContentMethod;
  tumvel::RedirectMethod RedirectMethod;
  TIVRAK_JSON_RECORD(ValidationHTTP);
};

struct ValidationTXT {
  std::string ChallengeToken;
  std::string Hostname;
  TIVRAK_JSON_RECORD(ValidationTXT);
};

// Offset and Limit are plain integers starting at 0, so the request cannot express unset
// separately from zero. Sort and Network are wrapper types, while Hostname and CnameTo are free
// text.
struct ListActivePropertyHostnamesRequest {
  std::string PropertyID;
  int64_t Offset = 0;
  int64_t Limit = 0;
  tumvel::SortOrder Sort;
  std::string Hostname;
  std::string CnameTo;
  tumvel::ActivationNetwork Network;
  std::string ContractID;
  std::string GroupID;
  bool IncludeCertStatus = false;
  tivrak::Status Validate() const;
};

struct GetActivePropertyHostnamesDiffRequest {
  std::string PropertyID;
  int64_t Offset = 0;
  int64_t Limit = 0;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

// Mirrors the per-property listing but has neither PropertyID nor IncludeCertStatus. The two are
// separate types, so a new filter has to be added to each by hand.
struct ListActiveAccountHostnamesRequest {
  int64_t Offset = 0;
  int64_t Limit = 0;
  tumvel::SortOrder Sort;
  std::string Hostname;
  std::string CnameTo;
  tumvel::ActivationNetwork Network;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

// Staging and production have their own certificate type, target and edge hostname ID, but they
// share one CnameType. HostnameDiffItem splits that field by network too, so copying a diff item
// into this form can lose a difference.
struct HostnameItem {
  std::optional<tumvel::OSTRELCertStatus> OSTRELCertStatus;
  std::optional<tumvel::OSTRELCertificatesResp> OSTRELCertificates;
  // Optional here but a plain member in HostnameResponseItem and PropertyHostnameItem. Code shared
  // between them cannot use one presence test.
  std::optional<tumvel::CertStatusItem> CertStatus;
  std::string CnameFrom;
  tumvel::HostnameCnameType CnameType;
  std::optional<tumvel::MTLSResp> MTLS;
  tumvel::CertType ProductionCertType;
  std::string ProductionCnameTo;
  std::string ProductionEdgeHostnameID;
  tumvel::CertType StagingCertType;
  std::string StagingCnameTo;
  std::string StagingEdgeHostnameID;
  std::optional<tumvel::TLSConfiguration> TLSConfiguration;
  TIVRAK_JSON_RECORD(HostnameItem);
};

// One page of results. The counts are stored fields, not computed from Items, so changing the list
// does not update them. The links are optional, which keeps a missing link distinct from an empty
// one.
struct HostnamesResponseItems {
  json::List<tumvel::HostnameItem> Items;
  int64_t CurrentItemCount = 0;
  std::optional<std::string> NextLink;
  std::optional<std::string> PreviousLink;
  int64_t TotalItems = 0;
  TIVRAK_JSON_RECORD(HostnamesResponseItems);
};

// Sort values are typed as SortOrder here, so CurrentSort can be compared with the constants above
// or put straight into a new request. The account-wide reply holds them as plain strings.
struct ListActivePropertyHostnamesResponse {
  std::string AccountID;
  json::List<tumvel::SortOrder> AvailableSort;
  std::string ContractID;
  tumvel::SortOrder CurrentSort;
  tumvel::SortOrder DefaultSort;
  std::string GroupID;
  std::string PropertyID;
  std::string PropertyName;
  tumvel::HostnamesResponseItems Hostnames;
  TIVRAK_JSON_RECORD(ListActivePropertyHostnamesResponse);
};

struct HostnameDiffItem {
  std::string CnameFrom;
  tumvel::CertType ProductionCertProvisioningType;
  std::string ProductionCnameTo;
  tumvel::HostnameCnameType ProductionCnameType;
  std::string ProductionEdgeHostnameID;
  tumvel::CertType StagingCertProvisioningType;
  std::string StagingCnameTo;
  tumvel::HostnameCnameType StagingCnameType;
  std::string StagingEdgeHostnameID;
  TIVRAK_JSON_RECORD(HostnameDiffItem);
};

struct HostnamesDiffResponseItems {
  json::List<tumvel::HostnameDiffItem> Items;
  int64_t CurrentItemCount = 0;
  std::optional<std::string> NextLink;
  std::optional<std::string> PreviousLink;
  int64_t TotalItems = 0;
  TIVRAK_JSON_RECORD(HostnamesDiffResponseItems);
};

struct GetActivePropertyHostnamesDiffResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string PropertyID;
  tumvel::HostnamesDiffResponseItems Hostnames;
  TIVRAK_JSON_RECORD(GetActivePropertyHostnamesDiffResponse);
};

// The per-network fields are optional strings: test each before use, since one network's being set
// says nothing in the type about the other. Certificate and cname types are not wrapped here, in
// contrast to HostnameItem.
struct ActiveAccountHostnameItem {
  std::string CnameFrom;
  std::string ContractID;
  std::string GroupID;
  int64_t LatestVersion = 0;
  std::string PropertyID;
  std::string PropertyName;
  std::string PropertyType;
  std::optional<std::string> ProductionCertType;
  std::optional<std::string> ProductionCnameTo;
  std::optional<std::string> ProductionCnameType;
  std::optional<std::string> ProductionEdgeHostnameID;
  std::optional<std::string> ProductionProductID;
  std::optional<std::string> StagingCertType;
  std::optional<std::string> StagingCnameTo;
  std::optional<std::string> StagingCnameType;
  std::optional<std::string> StagingEdgeHostnameID;
  std::optional<std::string> StagingProductID;
  TIVRAK_JSON_RECORD(ActiveAccountHostnameItem);
};

struct ActiveAccountHostnames {
  json::List<tumvel::ActiveAccountHostnameItem> Items;
  int64_t CurrentItemCount = 0;
  std::optional<std::string> NextLink;
  std::optional<std::string> PreviousLink;
  int64_t TotalItems = 0;
  TIVRAK_JSON_RECORD(ActiveAccountHostnames);
};

struct ListActiveAccountHostnamesResponse {
  std::string AccountID;
  json::List<std::string> AvailableSort;
  std::string CurrentSort;
  std::string DefaultSort;
  tumvel::ActiveAccountHostnames Hostnames;
  TIVRAK_JSON_RECORD(ListActiveAccountHostnamesResponse);
};

// LatestVersion is a plain number, while the two network versions are optional. A version that is
// absent on a network therefore stays distinct from version 0; replacing a missing value with 0
// would erase that.
struct Property {
  std::string AccountID;
  std::string AssetID;
  std::string ContractID;
  std::string GroupID;
  int64_t LatestVersion = 0;
  std::string Note;
  std::optional<int64_t> ProductionVersion;
  std::string PropertyID;
  std::string PropertyName;
  std::optional<int64_t> StagingVersion;
  std::optional<std::string> PropertyType;
  TIVRAK_JSON_RECORD(Property);
};

struct PropertiesItems {
  json::List<tumvel::Property> Items;
  TIVRAK_JSON_RECORD(PropertiesItems);
};

// Names its source by property and version, with the source version's etag as a separate string.
// Held as an optional in PropertyCreate, so leaving it unset is how a property is described with
// no clone source.
struct PropertyCloneFrom {
  std::string CloneFromVersionEtag;
  bool CopyHostnames = false;
  std::string PropertyID;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(PropertyCloneFrom);
};

struct PropertyCreate {
  std::optional<tumvel::PropertyCloneFrom> CloneFrom;
  std::string ProductID;
  std::string PropertyName;
  std::string RuleFormat;
  bool UseHostnameBucket = false;
  TIVRAK_JSON_RECORD(PropertyCreate);
};

// Referred to elsewhere by its ContractID string, including in Group, whose ContractIDs list may
// name several contracts.
struct Contract {
  std::string ContractID;
  std::string ContractTypeName;
  TIVRAK_JSON_RECORD(Contract);
};

struct ContractsItems {
  json::List<tumvel::Contract> Items;
  TIVRAK_JSON_RECORD(ContractsItems);
};

// The tree is flat data: a group points to its parent by ID and does not contain it or its
// children. Building the hierarchy means indexing the list by GroupID first, and allowing for a
// parent that is not in the list.
struct Group {
  std::string GroupID;
  std::string GroupName;
  std::string ParentGroupID;
  json::List<std::string> ContractIDs;
  TIVRAK_JSON_RECORD(Group);
};

struct GroupItems {
  json::List<tumvel::Group> Items;
  TIVRAK_JSON_RECORD(GroupItems);
};

struct ProductItem {
  std::string ProductName;
  std::string ProductID;
  TIVRAK_JSON_RECORD(ProductItem);
};

struct ProductsItems {
  json::List<tumvel::ProductItem> Items;
  TIVRAK_JSON_RECORD(ProductsItems);
};

struct ClientSettingsBody {
  std::string RuleFormat;
  bool UsePrefixes = false;
  TIVRAK_JSON_RECORD(ClientSettingsBody);
};

// GetCPCodesRequest is an alias of this struct, so its fields and its Validate serve both calls. A
// rule meant for properties alone would also be imposed on CP codes.
struct GetPropertiesRequest {
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

// The body is the nested PropertyCreate, which has the JSON record. ContractID and GroupID stay
// outside it, and the one Validate for the call is on this outer type.
struct CreatePropertyRequest {
  std::string ContractID;
  std::string GroupID;
  tumvel::PropertyCreate Property;
  tivrak::Status Validate() const;
};

struct GetPropertyRequest {
  std::string ContractID;
  std::string GroupID;
  std::string PropertyID;
  tivrak::Status Validate() const;
};

using RemovePropertyRequest = GetActivationsRequest;

// The inverse of MapPropertyIDToNameRequest. The input is a Name in one and a PropertyID in the
// other, next to the same contract and group, and since both are strings the compiler will not
// notice a name and an ID being swapped.
struct MapPropertyNameToIDRequest {
  std::string GroupID;
  std::string ContractID;
  std::string Name;
  tivrak::Status Validate() const;
};

struct MapPropertyIDToNameRequest {
  std::string GroupID;
  std::string ContractID;
  std::string PropertyID;
  tivrak::Status Validate() const;
};

struct GetProductsRequest {
  std::string ContractID;
  tivrak::Status Validate() const;
};

struct GetPropertiesResponse {
  tumvel::PropertiesItems Properties;
  TIVRAK_JSON_RECORD(GetPropertiesResponse);
};

struct CreatePropertyResponse {
  tumvel::Response Response;
  std::string PropertyID;
  std::string PropertyLink;
  TIVRAK_JSON_RECORD(CreatePropertyResponse);
};

// Keeps both the list and one optional Property. An empty list and an unset Property are separate
// conditions, and the optional has to be tested before it is dereferenced.
struct GetPropertyResponse {
  tumvel::Response Response;
  tumvel::PropertiesItems Properties;
  std::optional<tumvel::Property> Property;
  TIVRAK_JSON_RECORD(GetPropertyResponse);
};

struct RemovePropertyResponse {
  std::string Message;
  TIVRAK_JSON_RECORD(RemovePropertyResponse);
};

struct GetContractsResponse {
  std::string AccountID;
  tumvel::ContractsItems Contracts;
  TIVRAK_JSON_RECORD(GetContractsResponse);
};

struct GetGroupsResponse {
  std::string AccountID;
  std::string AccountName;
  tumvel::GroupItems Groups;
  TIVRAK_JSON_RECORD(GetGroupsResponse);
};

struct GetProductsResponse {
  std::string AccountID;
  std::string ContractID;
  tumvel::ProductsItems Products;
  TIVRAK_JSON_RECORD(GetProductsResponse);
};

using GetCPCodesRequest = GetPropertiesRequest;

// CPCodeID is a string here, whereas UpdateCPCodeRequest and CPCodeDetailResponse hold a 64-bit
// integer ID. Going from one to the other takes an explicit conversion that can fail on text that
// is not a number.
struct GetCPCodeRequest {
  std::string CPCodeID;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

struct CPCode {
  std::string ID;
  std::string Name;
  std::string CreatedDate;
  json::List<std::string> ProductIDs;
  TIVRAK_JSON_RECORD(CPCode);
};

struct CPCodeItems {
  json::List<tumvel::CPCode> Items;
  TIVRAK_JSON_RECORD(CPCodeItems);
};

// The single CPCode is a plain member, so it exists even when nothing filled it and then has empty
// strings. Check CPCode.ID or the CPCodes list to learn whether a result came back.
struct GetCPCodesResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  tumvel::CPCodeItems CPCodes;
  tumvel::CPCode CPCode;
  TIVRAK_JSON_RECORD(GetCPCodesResponse);
};

struct CreateCPCode {
  std::string ProductID;
  std::string CPCodeName;
  TIVRAK_JSON_RECORD(CreateCPCode);
};

// The type CreateCPCode is the body held in CPCode; this outer struct adds the contract and group.
// Note that CPCode as a member here is not the CPCode record returned by lookups.
struct CreateCPCodeRequest {
  std::string ContractID;
  std::string GroupID;
  tumvel::CreateCPCode CPCode;
  tivrak::Status Validate() const;
};

struct CreateCPCodeResponse {
  std::string CPCodeLink;
  std::string CPCodeID;
  TIVRAK_JSON_RECORD(CreateCPCodeResponse);
};

struct CPCodeContract {
  std::string ContractID;
  std::string Status;
  TIVRAK_JSON_RECORD(CPCodeContract);
};

struct CPCodeProduct {
  std::string ProductID;
  std::string ProductName;
  TIVRAK_JSON_RECORD(CPCodeProduct);
};

struct CPCodeTimeZone {
  std::string TimeZoneID;
  std::string TimeZoneValue;
  TIVRAK_JSON_RECORD(CPCodeTimeZone);
};

// GroupID is an optional integer here, unlike the string GroupID of the other records. A missing
// group therefore stays distinct from group 0.
struct AccessGroup {
  std::string ContractID;
  std::optional<int64_t> GroupID;
  TIVRAK_JSON_RECORD(AccessGroup);
};

// Richer than CPCode and shaped differently: the ID is a number, and products are records with a
// name instead of bare ID strings.
struct CPCodeDetailResponse {
  int64_t ID = 0;
  std::string Name;
  bool Purgeable = false;
  std::string AccountID;
  std::string DefaultTimeZone;
  tumvel::CPCodeTimeZone OverrideTimeZone;
  std::string Type;
  json::List<tumvel::CPCodeContract> Contracts;
  json::List<tumvel::CPCodeProduct> Products;
  tumvel::AccessGroup AccessGroup;
  TIVRAK_JSON_RECORD(CPCodeDetailResponse);
};

// Both the JSON body and the request type, so ID and the editable fields sit in one record. It
// reuses the contract, product and time zone structs of CPCodeDetailResponse, which makes it
// natural to read the details, change them and send them back.
struct UpdateCPCodeRequest {
  int64_t ID = 0;
  std::string Name;
  // Three states: unset, false and true. Assigning the plain bool from CPCodeDetailResponse
  // engages the optional even when the value is false, so copying it is not the same as leaving it
  // out.
  std::optional<bool> Purgeable;
  // The detail reply has this as a plain struct. Copying that over gives an engaged optional even
  // if both strings are empty; test TimeZoneID first when an empty zone should stay unset.
  std::optional<tumvel::CPCodeTimeZone> OverrideTimeZone;
  json::List<tumvel::CPCodeContract> Contracts;
  json::List<tumvel::CPCodeProduct> Products;
  TIVRAK_JSON_RECORD(UpdateCPCodeRequest);
  tivrak::Status Validate() const;
};

struct GetEdgeHostnamesRequest {
  std::string ContractID;
  std::string GroupID;
  std::string Options;
  tivrak::Status Validate() const;
};

struct GetEdgeHostnameRequest {
  std::string EdgeHostnameID;
  std::string ContractID;
  std::string GroupID;
  std::string Options;
  tivrak::Status Validate() const;
};

struct PolicyAttribute {
  std::string AttributeType;
  std::string Code;
  std::string Name;
  TIVRAK_JSON_RECORD(PolicyAttribute);
};

struct DeliveryPolicy {
  std::string PolicyType;
  json::List<tumvel::PolicyAttribute> PolicyAttributes;
  TIVRAK_JSON_RECORD(DeliveryPolicy);
};

struct UseCase {
  std::string Option;
  std::string Type;
  std::string UseCaseName;
  TIVRAK_JSON_RECORD(UseCase);
};

// The read form of an edge hostname; EdgeHostnameCreate is the write form and is a separate type.
// HTTPSServiceBinding is optional here but a plain string there, so an absent value and an empty
// one merge when copied across.
struct EdgeHostnameGetItem {
  std::string ID;
  std::string Domain;
  std::string ProductID;
  std::optional<tumvel::DeliveryPolicy> DeliveryPolicy;
  std::string DomainPrefix;
  std::string DomainSuffix;
  std::string Status;
  bool Secure = false;
  std::string IPVersionBehavior;
  json::List<tumvel::UseCase> UseCases;
  std::optional<std::string> HTTPSServiceBinding;
  // The MapDetails values are stored side by side with their own optionals, not grouped in a
  // struct. One may be set without the others, so test each one that is read.
  std::optional<int64_t> MapDetailsSerialNumber;
  std::optional<int64_t> MapDetailsSlotNumber;
  std::optional<std::string> MapDetailsMapDomain;
  TIVRAK_JSON_RECORD(EdgeHostnameGetItem);
};

struct EdgeHostnameItems {
  json::List<tumvel::EdgeHostnameGetItem> Items;
  TIVRAK_JSON_RECORD(EdgeHostnameItems);
};

// As with CP codes, the single EdgeHostname is a plain member and is default-constructed when not
// filled, so its presence has to be judged from its contents or from the list.
struct GetEdgeHostnamesResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  tumvel::EdgeHostnameItems EdgeHostnames;
  tumvel::EdgeHostnameGetItem EdgeHostname;
  TIVRAK_JSON_RECORD(GetEdgeHostnamesResponse);
};

// Zero in SlotNumber or CertEnrollmentID is also the default, so this type cannot tell a chosen
// zero from a field nobody set.
struct EdgeHostnameCreate {
  std::string ProductID;
  std::string DomainPrefix;
  std::string DomainSuffix;
  bool Secure = false;
  std::string SecureNetwork;
  int64_t SlotNumber = 0;
  std::string IPVersionBehavior;
  int64_t CertEnrollmentID = 0;
  json::List<tumvel::UseCase> UseCases;
  std::string HTTPSServiceBinding;
  TIVRAK_JSON_RECORD(EdgeHostnameCreate);
};

struct CreateEdgeHostnameRequest {
  std::string ContractID;
  std::string GroupID;
  tumvel::EdgeHostnameCreate EdgeHostname;
  tivrak::Status Validate() const;
};

struct CreateEdgeHostnameResponse {
  std::string EdgeHostnameLink;
  std::string EdgeHostnameID;
  TIVRAK_JSON_RECORD(CreateEdgeHostnameResponse);
};

struct ValidateDomainsOwnershipRequestBody {
  json::List<std::string> Hostnames;
  TIVRAK_JSON_RECORD(ValidateDomainsOwnershipRequestBody);
};

// RefreshToken is outside Body, and Body is the part with the JSON record. Putting a hostname in
// the request means adding to Body.Hostnames.
struct ValidateDomainsOwnershipRequest {
  bool RefreshToken = false;
  tumvel::ValidateDomainsOwnershipRequestBody Body;
  tivrak::Status Validate() const;
};

// Repeats the expiry date and the three validation forms of DomainOwnershipVerification as
// separate optionals. More than one form may be set at once, so reading them as exclusive
// alternatives would skip data.
struct HostnameValidationDetails {
  std::string Hostname;
  std::string DomainValidationStatus;
  std::optional<std::string> ValidationScope;
  std::optional<Time> ChallengeTokenExpiryDate;
  std::optional<tumvel::ValidationCname> ValidationCname;
  std::optional<tumvel::ValidationTXT> ValidationTXT;
  std::optional<tumvel::ValidationHTTP> ValidationHTTP;
  TIVRAK_JSON_RECORD(HostnameValidationDetails);
};

struct ValidateDomainsOwnershipResponse {
  std::string AccountID;
  json::List<tumvel::HostnameValidationDetails> Hostnames;
  TIVRAK_JSON_RECORD(ValidateDomainsOwnershipResponse);
};

struct RuleCriteriaMustSatisfy : json::NamedString {
  using NamedString::NamedString;
};

struct RuleOptions {
  bool IsSecure = false;
  TIVRAK_JSON_RECORD(RuleOptions);
};

// One type serves both the Behaviors and the Criteria of a rule, so the list an object is in
// decides which it is. Validate is not told which list that was.
struct RuleBehavior {
  bool Locked = false;
  std::string Name;
  // Options are keyed values of json::Any, so neither the names nor the value types are checked by
  // the compiler. Code that reads one has to handle a missing key and an unexpected type.
  json::Map<json::Any> Options;
  std::string UUID;
  std::string TemplateUuid;
  TIVRAK_JSON_RECORD(RuleBehavior);
  tivrak::Status Validate() const;
};

struct RuleCustomOverride {
  std::string Name;
  std::string OverrideID;
  TIVRAK_JSON_RECORD(RuleCustomOverride);
  tivrak::Status Validate() const;
};

// Description and Value are optional, which keeps a variable without a value distinct from one
// whose value is an empty string. Preserve that difference when copying variables between trees.
struct RuleVariable {
  std::optional<std::string> Description;
  bool Hidden = false;
  std::string Name;
  bool Sensitive = false;
  std::optional<std::string> Value;
  TIVRAK_JSON_RECORD(RuleVariable);
  tivrak::Status Validate() const;
};

// A node of the rule tree, with the root and the nested rules sharing one type. The same struct is
// read in rule-tree replies and sent back through RulesUpdate, for properties and includes alike.
// Code that walks it has to recurse through Children; the depth is not limited by the type.
struct Rules {
  std::string AdvancedOverride;
  json::List<tumvel::RuleBehavior> Behaviors;
  // At this point Rules is still an incomplete type, so the member works only through a container
  // that accepts an incomplete element type. A std::optional<Rules> or a direct Rules member here
  // would not compile.
  json::List<tumvel::Rules> Children;
  std::string Comments;
  json::List<tumvel::RuleBehavior> Criteria;
  bool CriteriaLocked = false;
  std::optional<tumvel::RuleCustomOverride> CustomOverride;
  std::string Name;
  tumvel::RuleOptions Options;
  std::string UUID;
  std::string TemplateUuid;
  std::string TemplateLink;
  json::List<tumvel::RuleVariable> Variables;
  tumvel::RuleCriteriaMustSatisfy CriteriaMustSatisfy;
  TIVRAK_JSON_RECORD(Rules);
  tivrak::Status Validate() const;
};

// Has two places for comments: this outer field and Rules.Comments on the root node. They are
// independent strings. GetRuleTreeResponse has the same pair, so copy each to its counterpart when
// sending a fetched tree back.
struct RulesUpdate {
  std::string Comments;
  tumvel::Rules Rules;
  TIVRAK_JSON_RECORD(RulesUpdate);
  tivrak::Status Validate() const;
};

struct GetRuleTreeRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;
  std::string ValidateMode;
  bool ValidateRules = false;
  std::string RuleFormat;
  // Unset, false and true are three different requests. ValidateRules above is a plain bool, for
  // which leaving it alone and setting false are the same.
  std::optional<bool> OriginalInput;
  tivrak::Status Validate() const;
};

// DryRun and ValidateRules start as false, so a default request asks for neither. The tree is
// inside Rules.Rules: the first is the RulesUpdate body, the second its root node.
struct UpdateRulesRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  bool DryRun = false;
  std::string GroupID;
  std::string ValidateMode;
  bool ValidateRules = false;
  tumvel::RulesUpdate Rules;
  tivrak::Status Validate() const;
};

// Etag and Response.Etag are two fields, and nothing in the type keeps them equal. Code that
// passes an etag on should settle on one of them.
struct GetRuleTreeResponse {
  tumvel::Response Response;
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string Etag;
  std::string RuleFormat;
  tumvel::Rules Rules;
  std::string Comments;
  TIVRAK_JSON_RECORD(GetRuleTreeResponse);
};

struct RuleError {
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  TIVRAK_JSON_RECORD(RuleError);
};

// The name is plural but one object is one warning; UpdateRulesResponse holds a list of them.
struct RuleWarnings {
  std::string Title;
  std::string Type;
  std::string ErrorLocation;
  std::string Detail;
  std::string CurrentRuleFormat;
  std::string SuggestedRuleFormat;
  TIVRAK_JSON_RECORD(RuleWarnings);
};

// Flat, with no embedded Response: account, contract and group are direct members. Errors and
// warnings arrive in the same struct as the updated tree, so a decoded reply can still report
// errors and both lists need checking.
struct UpdateRulesResponse {
  std::string AccountID;
  std::string ContractID;
  std::string Comments;
  std::string GroupID;
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string Etag;
  std::string RuleFormat;
  tumvel::Rules Rules;
  json::List<tumvel::RuleError> Errors;
  json::List<tumvel::RuleWarnings> Warnings;
  TIVRAK_JSON_RECORD(UpdateRulesResponse);
};

struct RuleFormatItems {
  json::List<std::string> Items;
  TIVRAK_JSON_RECORD(RuleFormatItems);
};

struct GetRuleFormatsResponse {
  tumvel::RuleFormatItems RuleFormats;
  TIVRAK_JSON_RECORD(GetRuleFormatsResponse);
};

// Carried by includes, their versions and their activations alike, so adding a constant below
// makes it usable with each of those records.
struct IncludeType : json::NamedString {
  using NamedString::NamedString;
};
inline const IncludeType kIncludeTypeMicroServices{"MICROSERVICES"};
inline const IncludeType kIncludeTypeCommonSettings{"COMMON_SETTINGS"};

// Like Property, it keeps the two network versions optional beside a plain LatestVersion, so a
// version that is absent is not confused with version 0.
struct Include {
  std::string AccountID;
  std::string AssetID;
  std::string ContractID;
  std::string GroupID;
  std::string IncludeID;
  std::string IncludeName;
  tumvel::IncludeType IncludeType;
  int64_t LatestVersion = 0;
  std::optional<int64_t> ProductionVersion;
  std::optional<std::string> PropertyType;
  std::optional<int64_t> StagingVersion;
  TIVRAK_JSON_RECORD(Include);
};

struct IncludeItems {
  json::List<tumvel::Include> Items;
  TIVRAK_JSON_RECORD(IncludeItems);
};

// A property seen from the include side. It resembles Property but lacks LatestVersion, Note and
// PropertyType, and it is a separate type, so functions taking a Property do not accept it.
struct ParentProperty {
  std::string AccountID;
  std::string AssetID;
  std::string ContractID;
  std::string GroupID;
  std::optional<int64_t> ProductionVersion;
  std::string PropertyID;
  std::string PropertyName;
  std::optional<int64_t> StagingVersion;
  TIVRAK_JSON_RECORD(ParentProperty);
};

struct ParentPropertyItems {
  json::List<tumvel::ParentProperty> Items;
  TIVRAK_JSON_RECORD(ParentPropertyItems);
};

struct CloneIncludeFrom {
  std::string CloneFromVersionEtag;
  std::string IncludeID;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(CloneIncludeFrom);
};

struct ListIncludesRequest {
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

// DeleteIncludeRequest is an alias of this struct. The same Validate therefore guards a read and a
// deletion, and relaxing it for the listing relaxes it for the deletion.
struct ListIncludeParentsRequest {
  std::string ContractID;
  std::string GroupID;
  std::string IncludeID;
  tivrak::Status Validate() const;
};

struct GetIncludeRequest {
  std::string ContractID;
  std::string GroupID;
  std::string IncludeID;
  tivrak::Status Validate() const;
};

// Contract and group are in the same struct as the body fields, and the JSON record is declared on
// the whole. CreatePropertyRequest differs: it keeps the body in a nested struct of its own.
struct CreateIncludeRequest {
  std::string ContractID;
  std::string GroupID;
  std::string IncludeName;
  tumvel::IncludeType IncludeType;
  std::string ProductID;
  std::string RuleFormat;
  std::optional<tumvel::CloneIncludeFrom> CloneIncludeFrom;
  TIVRAK_JSON_RECORD(CreateIncludeRequest);
  tivrak::Status Validate() const;
};

using DeleteIncludeRequest = ListIncludeParentsRequest;

struct ListIncludesResponse {
  tumvel::IncludeItems Includes;
  TIVRAK_JSON_RECORD(ListIncludesResponse);
};

struct ListIncludeParentsResponse {
  tumvel::ParentPropertyItems Properties;
  TIVRAK_JSON_RECORD(ListIncludeParentsResponse);
};

// Include is a plain member, whereas GetPropertyResponse makes its single Property optional. An
// empty IncludeID is the hint that nothing was filled in; there is no optional to test.
struct GetIncludeResponse {
  tumvel::IncludeItems Includes;
  tumvel::Include Include;
  TIVRAK_JSON_RECORD(GetIncludeResponse);
};

// Declares no JSON record, unlike the response that holds it. The limits are kept as strings, so
// parse them, and allow for empty text, before doing arithmetic.
struct CreateIncludeResponseHeaders {
  std::string IncludesLimitTotal;
  std::string IncludesLimitRemaining;
};

struct CreateIncludeResponse {
  std::string IncludeID;
  std::string IncludeLink;
  tumvel::CreateIncludeResponseHeaders ResponseHeaders;
  TIVRAK_JSON_RECORD(CreateIncludeResponse);
};

struct DeleteIncludeResponse {
  std::string Message;
  TIVRAK_JSON_RECORD(DeleteIncludeResponse);
};

// The include counterpart of GetRuleTreeRequest, with IncludeID and IncludeVersion as the address.
// It has no OriginalInput field.
struct GetIncludeRuleTreeRequest {
  std::string ContractID;
  std::string GroupID;
  std::string IncludeID;
  int64_t IncludeVersion = 0;
  std::string RuleFormat;
  std::string ValidateMode;
  bool ValidateRules = false;
  tivrak::Status Validate() const;
};

struct UpdateIncludeRuleTreeRequest {
  std::string ContractID;
  bool DryRun = false;
  std::string GroupID;
  std::string IncludeID;
  int64_t IncludeVersion = 0;
  tumvel::RulesUpdate Rules;
  std::string ValidateMode;
  bool ValidateRules = false;
  tivrak::Status Validate() const;
};

// Remaining and total values come in pairs of strings. Comparing them as text misleads: the string
// 9 sorts after 100, so convert both before comparing.
struct UpdateIncludeResponseHeaders {
  std::string ElementsPerPropertyRemaining;
  std::string ElementsPerPropertyTotal;
  std::string MaxNestedRulesPerIncludeRemaining;
  std::string MaxNestedRulesPerIncludeTotal;
};

struct GetIncludeRuleTreeResponse {
  tumvel::Response Response;
  std::string Comments;
  std::string Etag;
  std::string IncludeID;
  std::string IncludeName;
  tumvel::IncludeType IncludeType;
  int64_t IncludeVersion = 0;
  std::string RuleFormat;
  tumvel::Rules Rules;
  TIVRAK_JSON_RECORD(GetIncludeRuleTreeResponse);
};

// Matches GetIncludeRuleTreeResponse and adds ResponseHeaders. Since the two are unrelated types,
// a field added to one does not reach the other.
struct UpdateIncludeRuleTreeResponse {
  tumvel::Response Response;
  tumvel::UpdateIncludeResponseHeaders ResponseHeaders;
  std::string Comments;
  std::string Etag;
  std::string IncludeID;
  std::string IncludeName;
  tumvel::IncludeType IncludeType;
  int64_t IncludeVersion = 0;
  std::string RuleFormat;
  tumvel::Rules Rules;
  TIVRAK_JSON_RECORD(UpdateIncludeRuleTreeResponse);
};

// Has the same fields as DeactivateIncludeRequest, yet the two are separate structs and not
// aliases. The type itself expresses the operation, so the overloads differ and each has its own
// Validate. A field needed for both has to be added twice.
struct ActivateIncludeRequest {
  std::string IncludeID;
  int64_t Version = 0;
  tumvel::ActivationNetwork Network;
  std::string Note;
  json::List<std::string> NotifyEmails;
  json::List<std::string> AcknowledgeWarnings;
  bool AcknowledgeAllWarnings = false;
  // Unset differs from false here. Copying the plain bool of an Activation into it engages the
  // optional in either case.
  std::optional<bool> IgnoreHTTPErrors;
  // Uses the same optional variant as Activation, but there is no companion raw JSON field in this
  // record.
  std::optional<tumvel::ComplianceRecord> ComplianceRecord;
  TIVRAK_JSON_RECORD(ActivateIncludeRequest);
  tivrak::Status Validate() const;
};

struct DeactivateIncludeRequest {
  std::string IncludeID;
  int64_t Version = 0;
  tumvel::ActivationNetwork Network;
  std::string Note;
  json::List<std::string> NotifyEmails;
  json::List<std::string> AcknowledgeWarnings;
  bool AcknowledgeAllWarnings = false;
  std::optional<bool> IgnoreHTTPErrors;
  std::optional<tumvel::ComplianceRecord> ComplianceRecord;
  TIVRAK_JSON_RECORD(DeactivateIncludeRequest);
  tivrak::Status Validate() const;
};

struct ActivationIncludeResponse {
  std::string ActivationID;
  std::string ActivationLink;
  TIVRAK_JSON_RECORD(ActivationIncludeResponse);
};

struct DeactivationIncludeResponse {
  std::string ActivationID;
  std::string ActivationLink;
  TIVRAK_JSON_RECORD(DeactivationIncludeResponse);
};

struct CancelIncludeActivationRequest {
  std::string ContractID;
  std::string GroupID;
  std::string IncludeID;
  std::string ActivationID;
  tivrak::Status Validate() const;
};

// Needs two identifiers and has no contract or group, unlike the cancel request, so one cannot
// stand in for the other.
struct GetIncludeActivationRequest {
  std::string IncludeID;
  std::string ActivationID;
  tivrak::Status Validate() const;
};

// ListIncludeVersionsRequest is an alias of this struct, so listing activations and listing
// versions take the same fields and run the same check.
struct ListIncludeActivationsRequest {
  std::string IncludeID;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

// Holds both ActivationID and IncludeActivationID as separate strings; the type does not tie them
// together. The requests above take the one called ActivationID.
struct IncludeActivation {
  std::string ActivationID;
  tumvel::ActivationNetwork Network;
  tumvel::ActivationType ActivationType;
  tumvel::ActivationStatus Status;
  std::string SubmitDate;
  std::string UpdateDate;
  std::string Note;
  json::List<std::string> NotifyEmails;
  std::string FMAActivationState;
  std::optional<tumvel::ActivationFallbackInfo> FallbackInfo;
  std::string IncludeID;
  std::string IncludeName;
  tumvel::IncludeType IncludeType;
  int64_t IncludeVersion = 0;
  std::string IncludeActivationID;
  TIVRAK_JSON_RECORD(IncludeActivation);
};

struct IncludeActivationsRes {
  json::List<tumvel::IncludeActivation> Items;
  TIVRAK_JSON_RECORD(IncludeActivationsRes);
};

struct CancelIncludeActivationResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  tumvel::IncludeActivationsRes Activations;
  TIVRAK_JSON_RECORD(CancelIncludeActivationResponse);
};

struct ListIncludeActivationsResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  tumvel::IncludeActivationsRes Activations;
  TIVRAK_JSON_RECORD(ListIncludeActivationsResponse);
};

// A summary that was never filled in has 0 percent and false flags, which looks like one that has
// just begun with no problems. Check that the enclosing optional in GetIncludeActivationResponse
// is set before drawing conclusions from it.
struct ValidationSummary {
  double CompletePercent = 0;
  bool HasValidationError = false;
  bool HasValidationWarning = false;
  bool HasSystemError = false;
  bool HasClientError = false;
  std::string MessageState;
  std::string ErrorMessage;
  TIVRAK_JSON_RECORD(ValidationSummary);
};

struct ErrorItem {
  int64_t VersionID = 0;
  std::string PropertyName;
  int64_t VersionNumber = 0;
  bool HasValidationError = false;
  bool HasValidationWarning = false;
  std::string ValidationResultsLink;
  TIVRAK_JSON_RECORD(ErrorItem);
};

struct ValidationProgress {
  json::List<tumvel::ErrorItem> ErrorItems;
  TIVRAK_JSON_RECORD(ValidationProgress);
};

struct Validations {
  tumvel::ValidationSummary ValidationSummary;
  // Despite its name this is one ValidationProgress struct; the list is its ErrorItems member.
  tumvel::ValidationProgress ValidationProgressItemList;
  tumvel::ActivationNetwork Network;
  TIVRAK_JSON_RECORD(Validations);
};

// Two presence rules in one reply: Validations is optional and can be tested, while Activation is
// a plain member that exists even when the Activations list is empty.
struct GetIncludeActivationResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  tumvel::IncludeActivationsRes Activations;
  std::optional<tumvel::Validations> Validations;
  tumvel::IncludeActivation Activation;
  TIVRAK_JSON_RECORD(GetIncludeActivationResponse);
};

// Has the same two fields as PropertyVersionCreate but no Validate of its own. Checks on an
// include version start from the enclosing CreateIncludeVersionRequest.
struct IncludeVersionRequest {
  int64_t CreateFromVersion = 0;
  std::string CreateFromVersionEtag;
  TIVRAK_JSON_RECORD(IncludeVersionRequest);
};

struct CreateIncludeVersionRequest {
  std::string IncludeID;
  tumvel::IncludeVersionRequest IncludeVersionRequest;
  TIVRAK_JSON_RECORD(CreateIncludeVersionRequest);
  tivrak::Status Validate() const;
};

struct GetIncludeVersionRequest {
  std::string IncludeID;
  int64_t Version = 0;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

using ListIncludeVersionsRequest = ListIncludeActivationsRequest;

// ListAvailableBehaviorsRequest is an alias of this struct, so both listings are addressed by
// include and version alone.
struct ListAvailableCriteriaRequest {
  std::string IncludeID;
  int64_t Version = 0;
  tivrak::Status Validate() const;
};

using ListAvailableBehaviorsRequest = ListAvailableCriteriaRequest;

struct IncludeVersion {
  std::string UpdatedByUser;
  std::string UpdatedDate;
  tumvel::VersionStatus ProductionStatus;
  std::string Etag;
  std::string ProductID;
  std::string Note;
  std::string RuleFormat;
  int64_t IncludeVersionNumber = 0;
  tumvel::VersionStatus StagingStatus;
  TIVRAK_JSON_RECORD(IncludeVersion);
};

struct Versions {
  json::List<tumvel::IncludeVersion> Items;
  TIVRAK_JSON_RECORD(Versions);
};

struct ListIncludeVersionsResponse {
  std::string IncludeID;
  std::string IncludeName;
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string AssetID;
  tumvel::IncludeType IncludeType;
  tumvel::Versions IncludeVersions;
  TIVRAK_JSON_RECORD(ListIncludeVersionsResponse);
};

// Repeats ListIncludeVersionsResponse and adds one IncludeVersion as a plain member, which has
// version number 0 and empty strings unless filled.
struct GetIncludeVersionResponse {
  std::string IncludeID;
  std::string IncludeName;
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string AssetID;
  tumvel::IncludeType IncludeType;
  tumvel::Versions IncludeVersions;
  tumvel::IncludeVersion IncludeVersion;
  TIVRAK_JSON_RECORD(GetIncludeVersionResponse);
};

struct CreateIncludeVersionResponse {
  std::string VersionLink;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(CreateIncludeVersionResponse);
};

struct Criteria {
  std::string Name;
  std::string SchemaLink;
  TIVRAK_JSON_RECORD(Criteria);
};

struct Behavior {
  std::string Name;
  std::string SchemaLink;
  TIVRAK_JSON_RECORD(Behavior);
};

struct AvailableCriteria {
  json::List<tumvel::Criteria> Items;
  TIVRAK_JSON_RECORD(AvailableCriteria);
};

struct AvailableBehaviors {
  json::List<tumvel::Behavior> Items;
  TIVRAK_JSON_RECORD(AvailableBehaviors);
};

// The include listings and the property listings have separate reply types, this one and
// GetCriteriaResponse, with matching fields. The AvailableCriteria inside is shared, so code that
// works on that member serves both.
struct AvailableCriteriaResponse {
  std::string ContractID;
  std::string GroupID;
  std::string ProductID;
  std::string RuleFormat;
  tumvel::AvailableCriteria AvailableCriteria;
  TIVRAK_JSON_RECORD(AvailableCriteriaResponse);
};

struct AvailableBehaviorsResponse {
  std::string ContractID;
  std::string GroupID;
  std::string ProductID;
  std::string RuleFormat;
  tumvel::AvailableBehaviors AvailableBehaviors;
  TIVRAK_JSON_RECORD(AvailableBehaviorsResponse);
};

struct PropertyVersionGetItem {
  std::string Etag;
  std::string Note;
  std::string ProductID;
  tumvel::VersionStatus ProductionStatus;
  int64_t PropertyVersion = 0;
  std::string RuleFormat;
  tumvel::VersionStatus StagingStatus;
  std::string UpdatedByUser;
  std::string UpdatedDate;
  TIVRAK_JSON_RECORD(PropertyVersionGetItem);
};

struct PropertyVersionItems {
  json::List<tumvel::PropertyVersionGetItem> Items;
  TIVRAK_JSON_RECORD(PropertyVersionItems);
};

// Serves a list through Versions and a single item through Version. The latter is not optional, so
// a default item with PropertyVersion 0 is what a caller sees when it was not filled.
struct GetPropertyVersionsResponse {
  std::string PropertyID;
  std::string PropertyName;
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string AssetID;
  std::optional<std::string> PropertyType;
  tumvel::PropertyVersionItems Versions;
  tumvel::PropertyVersionGetItem Version;
  TIVRAK_JSON_RECORD(GetPropertyVersionsResponse);
};

// Unlike IncludeVersionRequest, this body has its own Validate besides the one on
// CreatePropertyVersionRequest.
struct PropertyVersionCreate {
  int64_t CreateFromVersion = 0;
  std::string CreateFromVersionEtag;
  TIVRAK_JSON_RECORD(PropertyVersionCreate);
  tivrak::Status Validate() const;
};

struct CreatePropertyVersionResponse {
  std::string VersionLink;
  int64_t PropertyVersion = 0;
  TIVRAK_JSON_RECORD(CreatePropertyVersionResponse);
};

struct GetBehaviorsResponse {
  std::string ContractID;
  std::string GroupID;
  std::string ProductID;
  std::string RuleFormat;
  tumvel::AvailableBehaviors AvailableBehaviors;
  TIVRAK_JSON_RECORD(GetBehaviorsResponse);
};

struct GetCriteriaResponse {
  std::string ContractID;
  std::string GroupID;
  std::string ProductID;
  std::string RuleFormat;
  tumvel::AvailableCriteria AvailableCriteria;
  TIVRAK_JSON_RECORD(GetCriteriaResponse);
};

struct ExternalIncludeData {
  std::string IncludeID;
  std::string IncludeName;
  tumvel::IncludeType IncludeType;
  std::string FileName;
  std::string ProductName;
  std::string RuleFormat;
  TIVRAK_JSON_RECORD(ExternalIncludeData);
};

// Holds a std::vector and declares no JSON record, where neighbouring replies use json::List and
// do declare one. Its element type does have a JSON record, so the items can be handled one by
// one.
struct ListAvailableIncludesResponse {
  std::vector<tumvel::ExternalIncludeData> AvailableIncludes;
};

struct ListReferencedIncludesResponse {
  tumvel::IncludeItems Includes;
  TIVRAK_JSON_RECORD(ListReferencedIncludesResponse);
};

// Status values are plain strings here, while the version records use VersionStatus. Compare
// across them by converting one side.
struct SearchItem {
  std::string AccountID;
  std::string AssetID;
  std::string ContractID;
  std::string EdgeHostname;
  std::string GroupID;
  std::string Hostname;
  std::string ProductionStatus;
  std::string PropertyID;
  std::string PropertyName;
  int64_t PropertyVersion = 0;
  std::string StagingStatus;
  std::string UpdatedByUser;
  std::string UpdatedDate;
  TIVRAK_JSON_RECORD(SearchItem);
};

struct SearchItems {
  json::List<tumvel::SearchItem> Items;
  TIVRAK_JSON_RECORD(SearchItems);
};

struct SearchResponse {
  tumvel::SearchItems Versions;
  TIVRAK_JSON_RECORD(SearchResponse);
};

struct GetPropertyVersionsRequest {
  std::string PropertyID;
  std::string ContractID;
  std::string GroupID;
  int64_t Limit = 0;
  int64_t Offset = 0;
  tivrak::Status Validate() const;
};

// ActivatedOn is a plain string with no type linking it to the ActivationNetwork constants, so the
// compiler accepts text of any kind there.
struct GetLatestVersionRequest {
  std::string PropertyID;
  std::string ActivatedOn;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

// Three aliases use this struct: the requests for available behaviors, available criteria and
// available includes. Changing its fields or its Validate affects those calls as well as the
// version lookup.
struct GetPropertyVersionRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

struct CreatePropertyVersionRequest {
  std::string PropertyID;
  std::string ContractID;
  std::string GroupID;
  tumvel::PropertyVersionCreate Version;
  tivrak::Status Validate() const;
};

using GetAvailableBehaviorsRequest = GetPropertyVersionRequest;

using GetAvailableCriteriaRequest = GetPropertyVersionRequest;

using ListAvailableIncludesRequest = GetPropertyVersionRequest;

// Has the same four fields as GetPropertyVersionRequest but is a type of its own, not a further
// alias. It keeps its own Validate, and a change there does not carry over.
struct ListReferencedIncludesRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

// One key and one value, so a request expresses a single condition; several conditions mean
// several requests whose results are combined by the caller.
struct SearchRequest {
  std::string Key;
  std::string Value;
  tivrak::Status Validate() const;
};

// The entry type of a hostname update. Certificates can be named through the optional
// OSTRELCertificates or through the OSTRELCertID string, and the struct allows both at once.
struct Hostname {
  tumvel::HostnameCnameType CnameType;
  std::string EdgeHostnameID;
  std::string CnameFrom;
  std::string CnameTo;
  std::string CertProvisioningType;
  std::optional<tumvel::OSTRELCertificates> OSTRELCertificates;
  std::string OSTRELCertID;
  std::optional<tumvel::MTLS> MTLS;
  std::optional<tumvel::TLSConfiguration> TLSConfiguration;
  TIVRAK_JSON_RECORD(Hostname);
  tivrak::Status Validate() const;
};

// Holds the same field names as Hostname but types CertProvisioningType as CertType, not as a
// string. The two structs are unrelated, so entries cannot be moved between an update and a patch
// without copying the fields.
struct HostnameAdd {
  std::string CnameFrom;
  tumvel::HostnameCnameType CnameType;
  std::string CnameTo;
  tumvel::CertType CertProvisioningType;
  std::string EdgeHostnameID;
  std::optional<tumvel::MTLS> MTLS;
  std::optional<tumvel::TLSConfiguration> TLSConfiguration;
  std::optional<tumvel::OSTRELCertificates> OSTRELCertificates;
  std::string OSTRELCertID;
  TIVRAK_JSON_RECORD(HostnameAdd);
  tivrak::Status Validate() const;
};

// The two lists differ in kind: additions are full records, removals are bare strings. Either list
// may be empty as far as the type is concerned.
struct PatchPropertyVersionHostnamesRequestBody {
  json::List<tumvel::HostnameAdd> Add;
  json::List<std::string> Remove;
  TIVRAK_JSON_RECORD(PatchPropertyVersionHostnamesRequestBody);
  tivrak::Status Validate() const;
};

struct GetPropertyVersionHostnamesRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;
  bool ValidateHostnames = false;
  bool IncludeCertStatus = false;
  tivrak::Status Validate() const;
};

struct UpdatePropertyVersionHostnamesRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;
  bool ValidateHostnames = false;
  bool IncludeCertStatus = false;
  json::List<tumvel::Hostname> Hostnames;
  tivrak::Status Validate() const;
};

struct PatchPropertyVersionHostnamesRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;
  bool ValidateHostnames = false;
  bool IncludeCertStatus = false;
  tumvel::PatchPropertyVersionHostnamesRequestBody Body;
  tivrak::Status Validate() const;
};

struct GetAuditHistoryRequest {
  std::string Hostname;
  tivrak::Status Validate() const;
};

struct DomainOwnershipVerification {
  std::string Status;
  std::optional<Time> ChallengeTokenExpiryDate;
  std::optional<tumvel::ValidationCname> ValidationCname;
  std::optional<tumvel::ValidationHTTP> ValidationHTTP;
  std::optional<tumvel::ValidationTXT> ValidationTXT;
  TIVRAK_JSON_RECORD(DomainOwnershipVerification);
};

// The reply form of a hostname. CnameType is plain text here, while the request forms use
// HostnameCnameType. The certificate and MTLS parts are the reply types with links, which slice
// down to the request types when copied back.
struct HostnameResponseItem {
  std::string CnameType;
  std::string EdgeHostnameID;
  std::string CnameFrom;
  std::string CnameTo;
  std::string CertProvisioningType;
  tumvel::CertStatusItem CertStatus;
  std::optional<tumvel::OSTRELCertStatus> OSTRELCertStatus;
  std::optional<tumvel::OSTRELCertificatesResp> OSTRELCertificates;
  std::optional<std::string> OSTRELCertID;
  std::optional<std::string> OSTRELCertLink;
  // A list alongside the optional OSTRELCertStatus. The two are filled independently as far as the
  // type goes, so an empty list does not imply that the other is unset.
  json::List<tumvel::OSTRELCertStatusItem> OSTRELCertStatuses;
  std::optional<tumvel::MTLSResp> MTLS;
  std::optional<tumvel::TLSConfiguration> TLSConfiguration;
  std::optional<tumvel::DomainOwnershipVerification> DomainOwnershipVerification;
  TIVRAK_JSON_RECORD(HostnameResponseItem);
};

struct HostnameResponseItems {
  json::List<tumvel::HostnameResponseItem> Items;
  TIVRAK_JSON_RECORD(HostnameResponseItems);
};

struct GetPropertyVersionHostnamesResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string Etag;
  std::string PropertyName;
  tumvel::HostnameResponseItems Hostnames;
  TIVRAK_JSON_RECORD(GetPropertyVersionHostnamesResponse);
};

struct UpdatePropertyVersionHostnamesResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string Etag;
  std::string PropertyName;
  tumvel::HostnameResponseItems Hostnames;
  TIVRAK_JSON_RECORD(UpdatePropertyVersionHostnamesResponse);
};

struct PatchPropertyVersionHostnamesResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string Etag;
  std::string PropertyID;
  std::string PropertyName;
  int64_t PropertyVersion = 0;
  tumvel::HostnameResponseItems Hostnames;
  TIVRAK_JSON_RECORD(PatchPropertyVersionHostnamesResponse);
};

struct HostnameHistoryItem {
  std::string Action;
  std::string CertProvisioningType;
  std::string CnameTo;
  std::string ContractID;
  std::string EdgeHostnameID;
  std::string GroupID;
  std::string Network;
  std::string PropertyID;
  std::string Timestamp;
  std::string User;
  TIVRAK_JSON_RECORD(HostnameHistoryItem);
};

struct HostnameHistory {
  json::List<tumvel::HostnameHistoryItem> Items;
  TIVRAK_JSON_RECORD(HostnameHistory);
};

struct GetAuditHistoryResponse {
  std::string Hostname;
  tumvel::HostnameHistory History;
  TIVRAK_JSON_RECORD(GetAuditHistoryResponse);
};

// Smaller than HostnameAdd: it points to its target by EdgeHostnameID and has no CnameTo, MTLS or
// TLS fields, so converting a HostnameAdd to it drops those.
struct PatchPropertyHostnameBucketAdd {
  std::string EdgeHostnameID;
  tumvel::CertType CertProvisioningType;
  tumvel::HostnameCnameType CnameType;
  std::string CnameFrom;
  TIVRAK_JSON_RECORD(PatchPropertyHostnameBucketAdd);
  tivrak::Status Validate() const;
};

struct PatchPropertyHostnameBucketBody {
  json::List<tumvel::PatchPropertyHostnameBucketAdd> Add;
  json::List<std::string> Remove;
  // A single network covers the whole body, both Add and Remove. The same change on staging and
  // production therefore takes two bodies.
  tumvel::ActivationNetwork Network;
  json::List<std::string> NotifyEmails;
  std::string Note;
  TIVRAK_JSON_RECORD(PatchPropertyHostnameBucketBody);
  tivrak::Status Validate() const;
};

struct PatchPropertyHostnameBucketRequest {
  std::string PropertyID;
  std::string ContractID;
  std::string GroupID;
  tumvel::PatchPropertyHostnameBucketBody Body;
  tivrak::Status Validate() const;
};

struct GetPropertyHostnameActivationRequest {
  std::string PropertyID;
  std::string HostnameActivationID;
  std::string ContractID;
  std::string GroupID;
  bool IncludeHostnames = false;
  tivrak::Status Validate() const;
};

struct ListPropertyHostnameActivationsRequest {
  std::string PropertyID;
  int64_t Offset = 0;
  int64_t Limit = 0;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

// Contains the same identifiers as the lookup request without the IncludeHostnames flag. The ID is
// a HostnameActivationID, which is a different field from the ActivationID of property
// activations.
struct CancelPropertyHostnameActivationRequest {
  std::string PropertyID;
  std::string HostnameActivationID;
  std::string ContractID;
  std::string GroupID;
  tivrak::Status Validate() const;
};

struct CertStatusPatchBucketItem {
  tumvel::ValidationCname ValidationCname;
  json::List<tumvel::StatusItem> Staging;
  json::List<tumvel::StatusItem> Production;
  TIVRAK_JSON_RECORD(CertStatusPatchBucketItem);
};

struct PatchHostnameItem {
  tumvel::CertType CertProvisioningType;
  std::string CnameFrom;
  std::string CnameTo;
  tumvel::HostnameCnameType CnameType;
  std::string EdgeHostnameID;
  tumvel::CertStatusPatchBucketItem CertStatus;
  std::string Action;
  TIVRAK_JSON_RECORD(PatchHostnameItem);
};

struct PatchPropertyHostnameBucketResponse {
  std::string ActivationLink;
  std::string ActivationID;
  json::List<tumvel::PatchHostnameItem> Hostnames;
  TIVRAK_JSON_RECORD(PatchPropertyHostnameBucketResponse);
};

// Base for the lookup and cancel items, so a field added here appears in listings, lookups and
// cancellations. Its dates are Time values, whereas its type and status are plain strings.
struct HostnameActivationListItem {
  std::string ActivationType;
  std::string HostnameActivationID;
  std::string PropertyName;
  std::string PropertyID;
  tumvel::ActivationNetwork Network;
  std::string Status;
  Time SubmitDate;
  Time UpdateDate;
  std::string Note;
  json::List<std::string> NotifyEmails;
  TIVRAK_JSON_RECORD(HostnameActivationListItem);
};

struct PropertyHostnameItem {
  tumvel::CertType CertProvisioningType;
  std::string CnameFrom;
  std::string CnameTo;
  std::string EdgeHostnameID;
  tumvel::CertStatusItem CertStatus;
  std::string Action;
  TIVRAK_JSON_RECORD(PropertyHostnameItem);
};

// Adds the hostnames to the list item. Storing one in a HostnameActivationListItem, or in a list
// of them, copies the base part and loses Hostnames.
struct HostnameActivationGetItem : public tumvel::HostnameActivationListItem {
  json::List<tumvel::PropertyHostnameItem> Hostnames;
  TIVRAK_JSON_RECORD(HostnameActivationGetItem);
};

// Adds a PropertyVersion to the list item instead of hostnames. It is a sibling of
// HostnameActivationGetItem, and neither converts to the other.
struct HostnameActivationCancelItem : public tumvel::HostnameActivationListItem {
  int64_t PropertyVersion = 0;
  TIVRAK_JSON_RECORD(HostnameActivationCancelItem);
};

struct GetPropertyHostnameActivationResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  tumvel::HostnameActivationGetItem HostnameActivation;
  TIVRAK_JSON_RECORD(GetPropertyHostnameActivationResponse);
};

struct CancelPropertyHostnameActivationResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  tumvel::HostnameActivationCancelItem HostnameActivation;
  TIVRAK_JSON_RECORD(CancelPropertyHostnameActivationResponse);
};

// Repeats the paging fields of the hostname lists without a common base, so paging code has to be
// a template or be written per type. CurrentItemCount describes the page, not the live size of
// Items after a caller edits it.
struct HostnameActivationsList {
  json::List<tumvel::HostnameActivationListItem> Items;
  int64_t TotalItems = 0;
  int64_t CurrentItemCount = 0;
  std::optional<std::string> NextLink;
  std::optional<std::string> PreviousLink;
  TIVRAK_JSON_RECORD(HostnameActivationsList);
};

struct ListPropertyHostnameActivationsResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  tumvel::HostnameActivationsList HostnameActivations;
  TIVRAK_JSON_RECORD(ListPropertyHostnameActivationsResponse);
};

}  // namespace tivrak::apiclient::tumvel
