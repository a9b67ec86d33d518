// Records of the certificate-provisioning API: enrollments, their pending changes and the inputs
// those wait for, deployments and histories. Body records list their JSON keys once in types.cpp;
// request records carry only path and query values besides an embedded body.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::harlo {

// ---- enrollments ----

struct Contact {
  // Plain strings cannot tell a value that was never set from an empty one. Where the difference
  // must survive, the records here use std::optional instead.
  std::string AddressLineOne{}, AddressLineTwo{}, City{}, Country{}, Email{}, FirstName{}, LastName{},
      OrganizationName{}, Phone{}, PostalCode{}, Region{}, Title{};
  TIVRAK_JSON_RECORD(Contact);
};

struct Org {
  std::string AddressLineOne{}, AddressLineTwo{}, City{}, Country{}, Name{}, Phone{}, PostalCode{}, Region{};
  TIVRAK_JSON_RECORD(Org);
};

struct CSR {
  std::string C{}, CN{}, L{}, O{}, OU{}, PreferredTrustChain{};
  json::List<std::string> SANS{};
  std::string ST{};
  TIVRAK_JSON_RECORD(CSR);
  Status Validate() const;
};

struct OCSP {
  // Three states: unset, false and true. Testing the optional itself is true for a stored false,
  // so read the value after checking that there is one.
  std::optional<bool> Enabled{};
  TIVRAK_JSON_RECORD(OCSP);
};

struct AuthenticationOptions {
  // The qualifier is needed because the member has the name of its type. Once declared, plain OCSP
  // means the member inside this struct. The other harlo:: members follow the same rule, while
  // AdminContact can use plain Contact because the names differ.
  std::optional<harlo::OCSP> OCSP{};
  std::optional<bool> SendCAListToClient{};
  TIVRAK_JSON_RECORD(AuthenticationOptions);
};

struct ClientMutualAuthentication {
  // From NetworkConfiguration down to the OCSP flag there are four optionals in a row:
  // ClientMutualAuthentication, AuthenticationOptions, OCSP and Enabled. Check each before going
  // deeper, since dereferencing an empty one is undefined behaviour.
  std::optional<harlo::AuthenticationOptions> AuthenticationOptions{};
  std::string SetID{};
  TIVRAK_JSON_RECORD(ClientMutualAuthentication);
};

struct DNSNameSettings {
  bool CloneDNSNames = false;
  json::List<std::string> DNSNames{};
  TIVRAK_JSON_RECORD(DNSNameSettings);
};

// "on", "off" or "not-set".
struct OCSPStapling : json::NamedString {
  using NamedString::NamedString;
};

// Network settings take three shapes in this file: this one, PendingNetworkConfiguration and
// DeploymentNetworkConfiguration. They share many names but not types or nesting, so copying
// between them needs a conversion field by field.
struct NetworkConfiguration {
  std::optional<harlo::ClientMutualAuthentication> ClientMutualAuthentication{};
  json::List<std::string> DisallowedTLSVersions{};
  std::optional<harlo::DNSNameSettings> DNSNameSettings{};
  std::string Geography{};
  std::string MustHaveCiphers{};
  harlo::OCSPStapling OCSPStapling{};
  std::string PreferredCiphers{};
  // Spelled QuicEnabled here but QUICEnabled in the pending and deployed shapes. As a plain bool
  // it starts as false, and a caller cannot see whether false was chosen.
  bool QuicEnabled = false;
  std::string SecureNetwork{};
  bool SNIOnly = false;
  TIVRAK_JSON_RECORD(NetworkConfiguration);
  Status Validate() const;
};

struct ThirdParty {
  bool ExcludeSANS = false;
  TIVRAK_JSON_RECORD(ThirdParty);
};

struct PendingChange {
  std::string ChangeType{};
  std::string Location{};
  TIVRAK_JSON_RECORD(PendingChange);
};

// The body of a create or an update.
struct EnrollmentRequestBody {
  std::optional<Contact> AdminContact{};
  std::string AutoRenewalStartTime{};
  std::string CertificateChainType{};
  std::string CertificateType{};
  bool ChangeManagement = false;
  std::optional<harlo::CSR> CSR{};
  bool EnableMultiStackedCertificates = false;
  std::optional<harlo::NetworkConfiguration> NetworkConfiguration{};
  std::optional<harlo::Org> Org{};
  // Optional so that an absent ID stays distinct from 0, unlike the plain IDs of the request
  // records.
  std::optional<int64_t> OrgID{};
  std::string RA{};
  std::string SignatureAlgorithm{};
  std::optional<Contact> TechContact{};
  std::optional<harlo::ThirdParty> ThirdParty{};
  std::string ValidationType{};
  TIVRAK_JSON_RECORD(EnrollmentRequestBody);
  // Not virtual. The create and update requests declare their own Validate, which hides this one,
  // so a call through an EnrollmentRequestBody reference runs only the body's checks and leaves
  // out those of the derived request.
  Status Validate() const;
};

// An enrollment as the service returns it: the body's fields and what the service adds.
struct Enrollment : EnrollmentRequestBody {
  // Because the body is the base, assigning an Enrollment to the EnrollmentRequestBody part of an
  // update copies the body's fields and drops those below. The ID is dropped too, so
  // UpdateEnrollmentRequest::EnrollmentID must be set separately.
  int64_t ID = 0;
  json::List<int64_t> ProductionSlots{}, StagingSlots{}, AssignedSlots{};
  std::string Location{};
  int64_t MaxAllowedSanNames = 0;
  int64_t MaxAllowedWildcardSanNames = 0;
  json::List<PendingChange> PendingChanges{};
  TIVRAK_JSON_RECORD(Enrollment);
};
using GetEnrollmentResponse = Enrollment;

struct ListEnrollmentsRequest {
  std::string ContractID{};
  Status Validate() const;
};
struct ListEnrollmentsResponse {
  json::List<Enrollment> Enrollments{};
  TIVRAK_JSON_RECORD(ListEnrollmentsResponse);
};
struct GetEnrollmentRequest {
  int64_t EnrollmentID = 0;
  Status Validate() const;
};
// The members added here travel beside the body, so unlike Enrollment this type declares no JSON
// record of its own. A new body field belongs in EnrollmentRequestBody, where create, update and
// the returned enrollment all gain it.
struct CreateEnrollmentRequest : EnrollmentRequestBody {
  std::string ContractID{};
  std::string DeployNotAfter{};
  std::string DeployNotBefore{};
  bool AllowDuplicateCN = false;
  Status Validate() const;
};
// The answer of a create, update or removal: where the enrollment and its new changes are.
struct CreateEnrollmentResponse {
  // Stays 0 until it is derived from the Enrollment string. Inside this struct Enrollment names
  // that string and hides the record of the same name.
  int64_t ID = 0;  // taken from Enrollment, not sent by the service
  std::string Enrollment{};
  json::List<std::string> Changes{};
  TIVRAK_JSON_RECORD(CreateEnrollmentResponse);
};
using UpdateEnrollmentResponse = CreateEnrollmentResponse;
struct UpdateEnrollmentRequest : EnrollmentRequestBody {
  int64_t EnrollmentID = 0;
  // Left unset, an option can be told from an explicit false, which a plain bool such as
  // AllowDuplicateCN cannot express.
  std::optional<bool> AllowCancelPendingChanges{};
  std::optional<bool> AllowStagingBypass{};
  std::string DeployNotAfter{};
  std::string DeployNotBefore{};
  std::optional<bool> ForceRenewal{};
  std::optional<bool> RenewalDateCheckOverride{};
  Status Validate() const;
};
struct RemoveEnrollmentRequest {
  int64_t EnrollmentID = 0;
  std::optional<bool> AllowCancelPendingChanges{};
  std::string DeployNotAfter{};
  std::string DeployNotBefore{};
  Status Validate() const;
};
// Has the strings of CreateEnrollmentResponse but no ID, and is a type of its own, so code written
// for one does not accept the other.
struct RemoveEnrollmentResponse {
  std::string Enrollment{};
  json::List<std::string> Changes{};
  TIVRAK_JSON_RECORD(RemoveEnrollmentResponse);
};

// ---- changes ----

struct GetChangeRequest {
  int64_t EnrollmentID = 0;
  int64_t ChangeID = 0;
  Status Validate() const;
};
using GetChangeStatusRequest = GetChangeRequest;
using CancelChangeRequest = GetChangeRequest;

// "acknowledge" or "deny". The member cannot bear the record's own name in C++.
struct Acknowledgement {
  std::string Value{};
  TIVRAK_JSON_RECORD(Acknowledgement);
  Status Validate() const;
};
// Compare these with Value, a std::string, so that == compares the text. Between two const char*
// it would compare addresses.
inline constexpr const char* kAcknowledge = "acknowledge";
inline constexpr const char* kDeny = "deny";

// The base is the body and the two IDs say which change it answers. This Validate hides the one of
// Acknowledgement, so a call through the base checks the answer without the IDs.
struct AcknowledgementRequest : Acknowledgement {
  int64_t EnrollmentID = 0;
  int64_t ChangeID = 0;
  Status Validate() const;
};

struct DeploymentSchedule {
  // Optional strings, unlike DeployNotAfter and DeployNotBefore of the enrollment requests: here
  // an unset bound and an empty one are different values.
  std::optional<std::string> NotAfter{};
  std::optional<std::string> NotBefore{};
  TIVRAK_JSON_RECORD(DeploymentSchedule);
};

struct StatusInfoError {
  std::string Code{}, Description{}, Timestamp{};
  TIVRAK_JSON_RECORD(StatusInfoError);
};

struct StatusInfo {
  std::optional<harlo::DeploymentSchedule> DeploymentSchedule{};
  std::string Description{};
  std::optional<StatusInfoError> Error{};
  std::string State{};
  // From here on, Status inside this struct means the string and no longer the result type that
  // Validate returns elsewhere. Challenge, DV, DomainHistory and ChangeHistory have such a member
  // too, and a method added to them must qualify the type.
  std::string Status{};
  TIVRAK_JSON_RECORD(StatusInfo);
};

struct AllowedInput {
  std::string Info{};
  bool RequiredToProceed = false;
  std::string Type{};
  std::string Update{};
  TIVRAK_JSON_RECORD(AllowedInput);
};

struct Change {
  json::List<harlo::AllowedInput> AllowedInput{};
  // May be absent, so check it before reading State or Status.
  std::optional<harlo::StatusInfo> StatusInfo{};
  TIVRAK_JSON_RECORD(Change);
};

struct CancelChangeResponse {
  std::string Change{};
  TIVRAK_JSON_RECORD(CancelChangeResponse);
};

struct PendingCertificate {
  std::string CertificateType{}, FullCertificate{}, OCSPStapled{};
  json::List<std::string> OCSPURIs{};
  std::string SignatureAlgorithm{}, KeyAlgorithm{};
  TIVRAK_JSON_RECORD(PendingCertificate);
};

struct PendingNetworkConfiguration {
  std::optional<harlo::DNSNameSettings> DNSNameSettings{};
  // The last two are flags in the other network records but text here. A test for non-empty would
  // take the text "false" as set, so compare the words.
  std::string MustHaveCiphers{}, NetworkType{}, OCSPStapling{}, PreferredCiphers{}, QUICEnabled{}, SNIOnly{};
  json::List<std::string> DisallowedTLSVersions{};
  TIVRAK_JSON_RECORD(PendingNetworkConfiguration);
};

struct PendingState {
  json::List<PendingCertificate> PendingCertificates{};
  // Held by value, so it exists even when nothing was filled in, and then its strings and lists
  // are empty. ValidationResult in the response below is optional and can be missing altogether.
  harlo::PendingNetworkConfiguration PendingNetworkConfiguration{};
  TIVRAK_JSON_RECORD(PendingState);
};

struct ValidationMessage {
  std::string Message{}, MessageCode{};
  TIVRAK_JSON_RECORD(ValidationMessage);
};

struct ValidationResult {
  json::List<ValidationMessage> Errors{}, Warnings{};
  TIVRAK_JSON_RECORD(ValidationResult);
};

struct ChangeManagementInfoResponse {
  std::optional<std::string> AcknowledgementDeadline{};
  std::string ValidationResultHash{};
  harlo::PendingState PendingState{};
  std::optional<harlo::ValidationResult> ValidationResult{};
  TIVRAK_JSON_RECORD(ChangeManagementInfoResponse);
};

struct DeploymentNetworkConfiguration {
  std::string Geography{}, MustHaveCiphers{}, OCSPStapling{}, PreferredCiphers{};
  bool QUICEnabled = false;
  std::string SecureNetwork{};
  bool SNIOnly = false;
  // The names are a flat list here, while the requested and pending shapes keep them inside
  // DNSNameSettings.
  json::List<std::string> DisallowedTLSVersions{}, DNSNames{};
  TIVRAK_JSON_RECORD(DeploymentNetworkConfiguration);
};

struct DeploymentCertificate {
  std::string Certificate{}, Expiry{}, KeyAlgorithm{}, SignatureAlgorithm{}, TrustChain{};
  TIVRAK_JSON_RECORD(DeploymentCertificate);
};

// A certificate as deployed, or as change management will deploy it.
struct Deployment {
  // An optional flag here, but a string in PendingCertificate.
  std::optional<bool> OCSPStapled{};
  json::List<std::string> OCSPURIs{};
  DeploymentNetworkConfiguration NetworkConfiguration{};
  DeploymentCertificate PrimaryCertificate{};
  // Kept apart from PrimaryCertificate: code that must visit every certificate of a deployment
  // reads both members.
  json::List<DeploymentCertificate> MultiStackedCertificates{};
  TIVRAK_JSON_RECORD(Deployment);
};
using ChangeDeploymentInfoResponse = Deployment;
using GetProductionDeploymentResponse = Deployment;
using GetStagingDeploymentResponse = Deployment;

struct ValidationRecord {
  json::List<std::string> Authorities{};
  // Port is text, so it needs parsing before any numeric use.
  std::string Hostname{}, Port{};
  json::List<std::string> ResolvedIP{};
  std::string TriedIP{}, URL{}, UsedIP{};
  TIVRAK_JSON_RECORD(ValidationRecord);
};

struct Challenge {
  std::string Error{}, FullPath{}, RedirectFullPath{}, ResponseBody{}, Status{}, Token{}, Type{};
  json::List<ValidationRecord> ValidationRecords{};
  TIVRAK_JSON_RECORD(Challenge);
};

struct DV {
  json::List<Challenge> Challenges{};
  std::string Domain{}, Error{}, Expires{}, RequestTimestamp{}, Status{}, ValidatedTimestamp{},
      ValidationStatus{};
  TIVRAK_JSON_RECORD(DV);
};

struct DVArray {
  json::List<harlo::DV> DV{};
  TIVRAK_JSON_RECORD(DVArray);
};

// All warnings of a change in one text.
struct PreVerificationWarnings {
  std::string Warnings{};
  TIVRAK_JSON_RECORD(PreVerificationWarnings);
};
using PostVerificationWarnings = PreVerificationWarnings;

struct CertSigningRequest {
  // CSR is a string here, not the CSR record that an enrollment request carries.
  std::string CSR{}, KeyAlgorithm{};
  TIVRAK_JSON_RECORD(CertSigningRequest);
};

struct ThirdPartyCSRResponse {
  json::List<CertSigningRequest> CSRs{};
  TIVRAK_JSON_RECORD(ThirdPartyCSRResponse);
};

struct CertificateAndTrustChain {
  // KeyAlgorithm is also a field of CertSigningRequest, so a certificate can be paired with the
  // request that has the same algorithm.
  std::string Certificate{}, TrustChain{}, KeyAlgorithm{};
  TIVRAK_JSON_RECORD(CertificateAndTrustChain);
  Status Validate() const;
};

struct ThirdPartyCertificates {
  json::List<CertificateAndTrustChain> CertificatesAndTrustChains{};
  TIVRAK_JSON_RECORD(ThirdPartyCertificates);
  Status Validate() const;
};

struct UploadThirdPartyCertAndTrustChainRequest {
  int64_t EnrollmentID = 0;
  int64_t ChangeID = 0;
  // The body is a member here rather than a base as in AcknowledgementRequest, so it is this field
  // that gets serialized, not the whole request.
  ThirdPartyCertificates Certificates{};
  Status Validate() const;
};

// ---- deployments, schedules and histories ----

struct EnrollmentOnlyRequest {
  // The aliases below all name this one type. The compiler will not catch a request passed to the
  // wrong call, and overloads that differ only in the alias would clash.
  int64_t EnrollmentID = 0;
  Status Validate() const;
};
using ListDeploymentsRequest = EnrollmentOnlyRequest;
using GetDeploymentRequest = EnrollmentOnlyRequest;
using GetDVHistoryRequest = EnrollmentOnlyRequest;
using GetCertificateHistoryRequest = EnrollmentOnlyRequest;
using GetChangeHistoryRequest = EnrollmentOnlyRequest;

struct GetDeploymentScheduleRequest {
  // ChangeID comes first here, but second in GetChangeRequest. Both are int64_t, so braces filled
  // by position compile either way: {7, 9} means change 7 of enrollment 9 here, and enrollment 7
  // with change 9 there. Set the fields by name.
  int64_t ChangeID = 0;
  int64_t EnrollmentID = 0;
  Status Validate() const;
};
// The schedule alone is the body; it is not checked.
struct UpdateDeploymentScheduleRequest : DeploymentSchedule {
  int64_t ChangeID = 0;
  int64_t EnrollmentID = 0;
  Status Validate() const;
};

struct ListDeploymentsResponse {
  // Each network is optional on its own, so one can be present without the other.
  std::optional<Deployment> Production{};
  std::optional<Deployment> Staging{};
  TIVRAK_JSON_RECORD(ListDeploymentsResponse);
};

struct UpdateDeploymentScheduleResponse {
  std::string Change{};
  TIVRAK_JSON_RECORD(UpdateDeploymentScheduleResponse);
};

struct DomainHistory {
  std::string Domain{};
  json::List<Challenge> Challenges{};
  // Several of these names also occur in Challenge, such as Token, Status and ResponseBody. They
  // are separate values, and filling Challenges does not fill them.
  std::string Error{}, Expires{}, FullPath{}, RedirectFullPath{}, RequestTimestamp{}, ResponseBody{},
      Status{}, Token{}, ValidatedTimestamp{};
  json::List<ValidationRecord> ValidationRecords{};
  std::string ValidationStatus{};
  TIVRAK_JSON_RECORD(DomainHistory);
};

struct HistoryResult {
  std::string Domain{};
  json::List<harlo::DomainHistory> DomainHistory{};
  TIVRAK_JSON_RECORD(HistoryResult);
};

struct GetDVHistoryResponse {
  json::List<HistoryResult> Results{};
  TIVRAK_JSON_RECORD(GetDVHistoryResponse);
};

struct CertificateObject {
  // Like DeploymentCertificate but without SignatureAlgorithm, so the two are not interchangeable.
  std::string Certificate{}, Expiry{}, KeyAlgorithm{}, TrustChain{};
  TIVRAK_JSON_RECORD(CertificateObject);
};

struct HistoryCertificate {
  std::string DeploymentStatus{}, Geography{};
  json::List<CertificateObject> MultiStackedCertificates{};
  CertificateObject PrimaryCertificate{};
  std::string RA{};
  json::List<int64_t> Slots{};
  std::string StagingStatus{}, Type{};
  TIVRAK_JSON_RECORD(HistoryCertificate);
};

struct GetCertificateHistoryResponse {
  json::List<HistoryCertificate> Certificates{};
  TIVRAK_JSON_RECORD(GetCertificateHistoryResponse);
};

struct CertificateChangeHistory {
  std::string Certificate{}, TrustChain{}, CSR{}, KeyAlgorithm{};
  TIVRAK_JSON_RECORD(CertificateChangeHistory);
};

struct CertificateOrderDetails {
  std::string OrderID{};
  TIVRAK_JSON_RECORD(CertificateOrderDetails);
};

struct ChangeHistory {
  // CreatedOn and LastUpdated are kept as text and not parsed, so == compares their spelling and
  // not the moments they stand for.
  std::string Action{}, ActionDescription{}, BusinessCaseID{}, CreatedBy{}, CreatedOn{}, LastUpdated{};
  json::List<CertificateChangeHistory> MultiStackedCertificates{};
  // Held by value and thus present even for a change without a certificate. Look at its
  // Certificate string for being empty.
  CertificateChangeHistory PrimaryCertificate{};
  CertificateOrderDetails PrimaryCertificateOrderDetails{};
  std::string RA{}, Status{};
  TIVRAK_JSON_RECORD(ChangeHistory);
};

struct GetChangeHistoryResponse {
  json::List<ChangeHistory> Changes{};
  TIVRAK_JSON_RECORD(GetChangeHistoryResponse);
};

}  // namespace tivrak::apiclient::harlo
