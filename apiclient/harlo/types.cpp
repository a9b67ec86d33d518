/*
 * Gives each record of the API its JSON form and checks requests before they are sent. The
 * descriptions fix the names and order of keys and which empty or null values are left out, and
 * the same description serves reading and writing. EnrollmentRequestBody and Enrollment share a
 * hand-written builder, because one extends the other and mixes its keys in between. The Validate
 * methods gather every fault in an Errors map, nested records included, and Filter turns it into a
 * status that is an error only if some entry failed.
 */
#include "apiclient/harlo/types.h"

#include <type_traits>

#include "base/validate.h"

namespace tivrak::apiclient::harlo {

namespace v = validation;
using json::kOmitEmpty;
using json::kOmitNull;

// Keys are written in the order of the calls, which is why CSR needs three of them: C may be
// dropped, CN is written even if blank, and the rest may be dropped again. TIVRAK_JSON_MEMBERS
// derives a key from the member's name, so SNIOnly becomes "sniOnly"; keys such as
// "sendCaListToClient" and "disallowedTlsVersions" are spelled out by hand. Moving a member
// between groups changes both its place and whether its empty value is sent.
TIVRAK_JSON_DESCRIBE(Contact,
                     .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(AddressLineOne, AddressLineTwo, City, Country,
                                                             Email, FirstName, LastName, OrganizationName,
                                                             Phone, PostalCode, Region, Title)))
TIVRAK_JSON_DESCRIBE(Org, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(AddressLineOne, AddressLineTwo, City,
                                                                  Country, Name, Phone, PostalCode, Region)))
TIVRAK_JSON_DESCRIBE(CSR,
                     .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(C))
                         .Fields(TIVRAK_JSON_MEMBERS(CN))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(L, O, OU, PreferredTrustChain, SANS, ST)))
TIVRAK_JSON_DESCRIBE(OCSP, .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Enabled)))
TIVRAK_JSON_DESCRIBE(AuthenticationOptions,
                     .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(OCSP))
                         .Field("sendCaListToClient", &AuthenticationOptions::SendCAListToClient, kOmitNull))
TIVRAK_JSON_DESCRIBE(ClientMutualAuthentication,
                     .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(AuthenticationOptions))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(SetID)))
TIVRAK_JSON_DESCRIBE(DNSNameSettings, .Field("cloneDnsNames", &DNSNameSettings::CloneDNSNames)
                                          .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(DNSNames)))
TIVRAK_JSON_DESCRIBE(
    NetworkConfiguration,
    .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(ClientMutualAuthentication))
        .Field("disallowedTlsVersions", &NetworkConfiguration::DisallowedTLSVersions, kOmitEmpty)
        .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(DNSNameSettings))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Geography, MustHaveCiphers, OCSPStapling, PreferredCiphers))
        .Fields(TIVRAK_JSON_MEMBERS(QuicEnabled))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(SecureNetwork))
        .Fields(TIVRAK_JSON_MEMBERS(SNIOnly)))
TIVRAK_JSON_DESCRIBE(ThirdParty, .Field("excludeSans", &ThirdParty::ExcludeSANS))
TIVRAK_JSON_DESCRIBE(PendingChange, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(ChangeType, Location)))

namespace {

// A member of the body as a member of R (the body itself or the enrollment that extends it).
template <typename R, typename T, typename B>
T R::*M(T B::*m) {
  // Converting from a base member to a member of the derived class is valid for any object of R,
  // and when R is the body itself the cast changes nothing. It gives the builder for R pointers of
  // a single class.
  return static_cast<T R::*>(m);
}

// The body's keys; an enrollment adds its own between them and always writes "orgId".
template <typename R>
const json::RecordType* DescribeEnrollment(const char* name) {
  using B = EnrollmentRequestBody;
  // Decides at compile time which keys are added. The branches must be if constexpr, because they
  // name members such as PendingChanges that the plain request body doesn't have and that wouldn't
  // compile for it.
  constexpr bool kEnrollment = std::is_same_v<R, Enrollment>;
  // The builder is used across several statements: each std::move(d) only allows the chained call,
  // and d goes on collecting fields. The order of the statements is therefore the order of the
  // keys.
  json::Describe<R> d(name);
  // An enrollment starts with its ID and slots, written even when the lists are empty; a request
  // body starts with adminContact.
  if constexpr (kEnrollment) {
    std::move(d).Fields(TIVRAK_JSON_MEMBERS_OF(R, ID, ProductionSlots, StagingSlots, AssignedSlots));
  }
  std::move(d)
      .Field("adminContact", M<R>(&B::AdminContact))
      .Field("autoRenewalStartTime", M<R>(&B::AutoRenewalStartTime), kOmitEmpty)
      .Field("certificateChainType", M<R>(&B::CertificateChainType), kOmitEmpty)
      .Field("certificateType", M<R>(&B::CertificateType))
      .Field("changeManagement", M<R>(&B::ChangeManagement))
      .Field("csr", M<R>(&B::CSR))
      .Field("enableMultiStackedCertificates", M<R>(&B::EnableMultiStackedCertificates));
  // These keys belong between enableMultiStackedCertificates and networkConfiguration, so this
  // block can't be merged with the first one without moving them. Empty values leave no key.
  if constexpr (kEnrollment) {
    std::move(d).Fields(kOmitEmpty,
                        TIVRAK_JSON_MEMBERS_OF(R, Location, MaxAllowedSanNames, MaxAllowedWildcardSanNames));
  }
  // Without an OrgID a request body has no "orgId" key at all, while an enrollment gets
  // "orgId":null.
  std::move(d)
      .Field("networkConfiguration", M<R>(&B::NetworkConfiguration))
      .Field("org", M<R>(&B::Org))
      .Field("orgId", M<R>(&B::OrgID), kEnrollment ? json::kNone : kOmitNull);
  // Stands between orgId and ra, and an enrollment with no pending changes has no such key.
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

// The description is built on the first call and kept for the life of the program. The
// initialization of a local static is thread-safe, so clients on several threads may get here
// first at the same time.
const json::RecordType& EnrollmentRequestBody::JsonType() {
  static const json::RecordType* const t = DescribeEnrollment<EnrollmentRequestBody>("EnrollmentRequestBody");
  return *t;
}
// Needs its own description although it extends the request body: with the inherited one an
// enrollment would lose its ID, slots, location and pending changes.
const json::RecordType& Enrollment::JsonType() {
  static const json::RecordType* const t = DescribeEnrollment<Enrollment>("Enrollment");
  return *t;
}

// From here on most records come from the service and carry no omit flags, so empty values keep
// their keys. The exceptions are the dates of a schedule, the error of a StatusInfo and the trust
// chain of an uploaded certificate. CreateEnrollmentResponse::ID is left out of its description
// because the client works it out from the location after decoding.
TIVRAK_JSON_DESCRIBE(ListEnrollmentsResponse, .Fields(TIVRAK_JSON_MEMBERS(Enrollments)))
TIVRAK_JSON_DESCRIBE(CreateEnrollmentResponse, .Fields(TIVRAK_JSON_MEMBERS(Enrollment, Changes)))
TIVRAK_JSON_DESCRIBE(RemoveEnrollmentResponse, .Fields(TIVRAK_JSON_MEMBERS(Enrollment, Changes)))

// ---- changes ----

TIVRAK_JSON_DESCRIBE(Acknowledgement, .Field("acknowledgement", &Acknowledgement::Value))
TIVRAK_JSON_DESCRIBE(DeploymentSchedule, .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(NotAfter, NotBefore)))
TIVRAK_JSON_DESCRIBE(StatusInfoError, .Fields(TIVRAK_JSON_MEMBERS(Code, Description, Timestamp)))
TIVRAK_JSON_DESCRIBE(StatusInfo, .Fields(TIVRAK_JSON_MEMBERS(DeploymentSchedule, Description))
                                     .Fields(kOmitNull, TIVRAK_JSON_MEMBERS(Error))
                                     .Fields(TIVRAK_JSON_MEMBERS(State, Status)))
TIVRAK_JSON_DESCRIBE(AllowedInput, .Fields(TIVRAK_JSON_MEMBERS(Info, RequiredToProceed, Type, Update)))
TIVRAK_JSON_DESCRIBE(Change, .Fields(TIVRAK_JSON_MEMBERS(AllowedInput, StatusInfo)))
TIVRAK_JSON_DESCRIBE(CancelChangeResponse, .Fields(TIVRAK_JSON_MEMBERS(Change)))
TIVRAK_JSON_DESCRIBE(PendingCertificate,
                     .Fields(TIVRAK_JSON_MEMBERS(CertificateType, FullCertificate, OCSPStapled))
                         .Field("ocspUris", &PendingCertificate::OCSPURIs)
                         .Fields(TIVRAK_JSON_MEMBERS(SignatureAlgorithm, KeyAlgorithm)))
TIVRAK_JSON_DESCRIBE(PendingNetworkConfiguration,
                     .Fields(TIVRAK_JSON_MEMBERS(DNSNameSettings, MustHaveCiphers, NetworkType, OCSPStapling,
                                                 PreferredCiphers, QUICEnabled, SNIOnly))
                         .Field("disallowedTlsVersions", &PendingNetworkConfiguration::DisallowedTLSVersions))
TIVRAK_JSON_DESCRIBE(PendingState,
                     .Fields(TIVRAK_JSON_MEMBERS(PendingCertificates, PendingNetworkConfiguration)))
TIVRAK_JSON_DESCRIBE(ValidationMessage, .Fields(TIVRAK_JSON_MEMBERS(Message, MessageCode)))
TIVRAK_JSON_DESCRIBE(ValidationResult, .Fields(TIVRAK_JSON_MEMBERS(Errors, Warnings)))
TIVRAK_JSON_DESCRIBE(ChangeManagementInfoResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AcknowledgementDeadline, ValidationResultHash, PendingState,
                                                 ValidationResult)))
TIVRAK_JSON_DESCRIBE(DeploymentNetworkConfiguration,
                     .Fields(TIVRAK_JSON_MEMBERS(Geography, MustHaveCiphers, OCSPStapling, PreferredCiphers,
                                                 QUICEnabled, SecureNetwork, SNIOnly))
                         .Field("disallowedTlsVersions",
                                &DeploymentNetworkConfiguration::DisallowedTLSVersions)
                         .Fields(TIVRAK_JSON_MEMBERS(DNSNames)))
TIVRAK_JSON_DESCRIBE(DeploymentCertificate, .Fields(TIVRAK_JSON_MEMBERS(Certificate, Expiry, KeyAlgorithm,
                                                                        SignatureAlgorithm, TrustChain)))
TIVRAK_JSON_DESCRIBE(Deployment, .Fields(TIVRAK_JSON_MEMBERS(OCSPStapled))
                                     .Field("ocspUris", &Deployment::OCSPURIs)
                                     .Fields(TIVRAK_JSON_MEMBERS(NetworkConfiguration, PrimaryCertificate,
                                                                 MultiStackedCertificates)))
TIVRAK_JSON_DESCRIBE(ValidationRecord, .Fields(TIVRAK_JSON_MEMBERS(Authorities, Hostname, Port))
                                           .Field("resolvedIp", &ValidationRecord::ResolvedIP)
                                           .Field("triedIp", &ValidationRecord::TriedIP)
                                           .Fields(TIVRAK_JSON_MEMBERS(URL))
                                           .Field("usedIp", &ValidationRecord::UsedIP))
TIVRAK_JSON_DESCRIBE(Challenge, .Fields(TIVRAK_JSON_MEMBERS(Error, FullPath, RedirectFullPath, ResponseBody,
                                                            Status, Token, Type, ValidationRecords)))
TIVRAK_JSON_DESCRIBE(DV, .Fields(TIVRAK_JSON_MEMBERS(Challenges, Domain, Error, Expires, RequestTimestamp,
                                                     Status, ValidatedTimestamp, ValidationStatus)))
TIVRAK_JSON_DESCRIBE(DVArray, .Fields(TIVRAK_JSON_MEMBERS(DV)))
TIVRAK_JSON_DESCRIBE(PreVerificationWarnings, .Fields(TIVRAK_JSON_MEMBERS(Warnings)))
TIVRAK_JSON_DESCRIBE(CertSigningRequest, .Fields(TIVRAK_JSON_MEMBERS(CSR, KeyAlgorithm)))
TIVRAK_JSON_DESCRIBE(ThirdPartyCSRResponse, .Field("csrs", &ThirdPartyCSRResponse::CSRs))
TIVRAK_JSON_DESCRIBE(CertificateAndTrustChain, .Fields(TIVRAK_JSON_MEMBERS(Certificate))
                                                   .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(TrustChain))
                                                   .Fields(TIVRAK_JSON_MEMBERS(KeyAlgorithm)))
TIVRAK_JSON_DESCRIBE(ThirdPartyCertificates, .Fields(TIVRAK_JSON_MEMBERS(CertificatesAndTrustChains)))

// ---- deployments, schedules and histories ----

TIVRAK_JSON_DESCRIBE(ListDeploymentsResponse, .Fields(TIVRAK_JSON_MEMBERS(Production, Staging)))
TIVRAK_JSON_DESCRIBE(UpdateDeploymentScheduleResponse, .Fields(TIVRAK_JSON_MEMBERS(Change)))
TIVRAK_JSON_DESCRIBE(DomainHistory,
                     .Fields(TIVRAK_JSON_MEMBERS(Domain, Challenges, Error, Expires, FullPath,
                                                 RedirectFullPath, RequestTimestamp, ResponseBody, Status,
                                                 Token, ValidatedTimestamp, ValidationRecords,
                                                 ValidationStatus)))
TIVRAK_JSON_DESCRIBE(HistoryResult, .Fields(TIVRAK_JSON_MEMBERS(Domain, DomainHistory)))
TIVRAK_JSON_DESCRIBE(GetDVHistoryResponse, .Fields(TIVRAK_JSON_MEMBERS(Results)))
TIVRAK_JSON_DESCRIBE(CertificateObject,
                     .Fields(TIVRAK_JSON_MEMBERS(Certificate, Expiry, KeyAlgorithm, TrustChain)))
TIVRAK_JSON_DESCRIBE(HistoryCertificate,
                     .Fields(TIVRAK_JSON_MEMBERS(DeploymentStatus, Geography, MultiStackedCertificates,
                                                 PrimaryCertificate, RA, Slots, StagingStatus, Type)))
TIVRAK_JSON_DESCRIBE(GetCertificateHistoryResponse, .Fields(TIVRAK_JSON_MEMBERS(Certificates)))
TIVRAK_JSON_DESCRIBE(CertificateChangeHistory,
                     .Fields(TIVRAK_JSON_MEMBERS(Certificate, TrustChain, CSR, KeyAlgorithm)))
TIVRAK_JSON_DESCRIBE(CertificateOrderDetails, .Fields(TIVRAK_JSON_MEMBERS(OrderID)))
TIVRAK_JSON_DESCRIBE(ChangeHistory, .Fields(TIVRAK_JSON_MEMBERS(Action, ActionDescription, BusinessCaseID,
                                                                CreatedBy, CreatedOn, LastUpdated,
                                                                MultiStackedCertificates, PrimaryCertificate,
                                                                PrimaryCertificateOrderDetails, RA, Status)))
TIVRAK_JSON_DESCRIBE(GetChangeHistoryResponse, .Fields(TIVRAK_JSON_MEMBERS(Changes)))

// ---- validation: the one-line text of validation::Errors, except for the upload ----

Status CSR::Validate() const { return v::Errors{{"cn", v::Validate(CN, v::Required())}}.Filter(); }

// An empty value passes, so the setting may be left out; a value that is given must be one of the
// three exactly, and "ON" is refused.
Status NetworkConfiguration::Validate() const {
  return v::Errors{{"ocspStapling", v::Apply(OCSPStapling, v::In({"on", "off", "not-set"}))}}.Filter();
}

// Presence and content are checked together: a missing CSR gives "csr: cannot be blank", while a
// CSR without a common name gives the nested "csr: (cn: cannot be blank.)" from its own Validate.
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
    // The CSR is optional in the type, so it is tested before it is read; when it is missing, the
    // entry above already reports that. With "third-party" and a chain of "x" the entry fails,
    // with "dv" the rule isn't applied, and an empty chain passes for either type.
    e.Set("csr.preferredTrustChain",
          v::Validate(CSR->PreferredTrustChain,
                      v::When(ValidationType != "dv",
                              {v::Empty().Error("must be blank when 'validationType' is not 'dv'")})));
  }
  // Entries whose check passed are dropped here, so a body without faults ends as an OK status.
  return e.Filter();
}

// The keys in this group are the API's own spellings, such as "contractId", and show up unchanged
// in the error text.
Status ListEnrollmentsRequest::Validate() const {
  return v::Errors{{"contractId", v::Validate(ContractID, v::Required())}}.Filter();
}
// Zero counts as blank for a number, so a request whose ID was not filled in is refused instead of
// asking for enrollment 0.
Status GetEnrollmentRequest::Validate() const {
  return v::Errors{{"enrollmentId", v::Validate(EnrollmentID, v::Required())}}.Filter();
}
Status RemoveEnrollmentRequest::Validate() const {
  return v::Errors{{"enrollmentId", v::Validate(EnrollmentID, v::Required())}}.Filter();
}
// The call must name the base class, because a bare Validate() would call this method again
// without end. The body's faults become one nested entry, "enrollment: (...)", beside contractId.
Status CreateEnrollmentRequest::Validate() const {
  return v::Errors{{"enrollment", EnrollmentRequestBody::Validate()},
                   {"contractId", v::Validate(ContractID, v::Required())}}
      .Filter();
}
// Checks the whole body just as for a create, since an update sends the complete enrollment; the
// ID takes the place of the contract.
Status UpdateEnrollmentRequest::Validate() const {
  return v::Errors{{"enrollment", EnrollmentRequestBody::Validate()},
                   {"enrollmentId", v::Validate(EnrollmentID, v::Required())}}
      .Filter();
}

// TIVRAK_VALIDATE uses the member's name as the key, so these errors read "ChangeID: cannot be
// blank" and not "changeId".
Status GetChangeRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(EnrollmentID, v::Required()), TIVRAK_VALIDATE(ChangeID, v::Required())}
      .Filter();
}
// Required comes first, so an empty value is reported as "cannot be blank" and not as an invalid
// one. The comparison respects case: "acknowledge" passes, "Acknowledge" doesn't.
Status Acknowledgement::Validate() const {
  return v::Errors{{"Acknowledgement", v::Validate(Value, v::Required(), v::In({kAcknowledge, kDeny}))}}
      .Filter();
}
// Names the base class to reach its check and not this one. Both levels use the same key, hence
// the doubled text "Acknowledgement: (Acknowledgement: must be a valid value.)".
Status AcknowledgementRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(EnrollmentID, v::Required()),
                   TIVRAK_VALIDATE(ChangeID, v::Required()),
                   {"Acknowledgement", Acknowledgement::Validate()}}
      .Filter();
}

// The trust chain has no rule, so a certificate may come without one. In the message {{.value}} is
// replaced by the refused value: "DSA" gives "value 'DSA' is invalid".
Status CertificateAndTrustChain::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(Certificate, v::Required()),
      TIVRAK_VALIDATE(
          KeyAlgorithm, v::Required(),
          v::OneOf({"RSA", "ECDSA"}).Error("value '{{.value}}' is invalid. Must be one of: 'RSA', 'ECDSA'"))}
      .Filter();
}
// The list has no rule of its own, but the elements' Validate methods still run, and their faults
// are reported with the index, as in "CertificatesAndTrustChains[1]".
Status ThirdPartyCertificates::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(CertificatesAndTrustChains)}.Filter();
}
// ParseValidationErrors takes the place of Filter and lays the faults out over indented lines in
// braces, so that a fault deep in a certificate list shows its path. Callers who compare the text
// must expect line breaks from this request alone.
Status UploadThirdPartyCertAndTrustChainRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(EnrollmentID, v::Required()),
                                            TIVRAK_VALIDATE(ChangeID, v::Required()),
                                            TIVRAK_VALIDATE(Certificates, v::Required())});
}

// The key is "EnrollmentID" here, while GetEnrollmentRequest reports the same fault under
// "enrollmentId"; the tests compare these texts in full.
Status EnrollmentOnlyRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(EnrollmentID, v::Required())}.Filter();
}
// Both IDs are checked even if the first one fails, so {0, 0} reports the two faults in one error.
Status GetDeploymentScheduleRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ChangeID, v::Required()), TIVRAK_VALIDATE(EnrollmentID, v::Required())}
      .Filter();
}
// Only the IDs are required. A schedule may carry either date alone, and one left null is dropped
// from the body.
Status UpdateDeploymentScheduleRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ChangeID, v::Required()), TIVRAK_VALIDATE(EnrollmentID, v::Required())}
      .Filter();
}

}  // namespace tivrak::apiclient::harlo
