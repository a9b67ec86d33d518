/*
 * Maps the keystore's request and answer structs to JSON and checks requests before they are sent.
 * The descriptions come first and fix the key order and which members may be left out. Below them,
 * small rule helpers feed the Validate methods: a request collects one entry per checked field,
 * nested bodies and enumerated values add the result of their own Validate, and the failures are
 * merged into one Status. Nothing here keeps state, so the checks can run in any order.
 */
#include "apiclient/mtlskeystore/types.h"

#include <fmt/format.h>

#include "base/validate.h"

namespace tivrak::apiclient::mtlskeystore {

// Members are written in the order listed, so moving one changes the JSON text. That is why the
// create request switches between plain and kOmitEmpty groups instead of gathering the optional
// members at the end. Keys are derived from member names, CertificateID giving "certificateId"; a
// single Field call names the key itself where needed, as for "preferredCa", "versionGuid" and
// "properties".
TIVRAK_JSON_DESCRIBE(Certificate,
                     .Fields(TIVRAK_JSON_MEMBERS(CertificateID, CertificateName, CreatedBy, CreatedDate,
                                                 Geography, KeyAlgorithm, NotificationEmails, SecureNetwork,
                                                 Signer, Subject)))
TIVRAK_JSON_DESCRIBE(ClientCertificateVersionSummary,
                     .Fields(TIVRAK_JSON_MEMBERS(AssociationsCount, ExpiryDate, PropertiesCount, Version)))
TIVRAK_JSON_DESCRIBE(ListClientCertificatesResponseItem,
                     .Base<Certificate>().Fields(TIVRAK_JSON_MEMBERS(AssociationsCount, PropertiesCount,
                                                                     Versions)))
TIVRAK_JSON_DESCRIBE(ListClientCertificatesResponse, .Fields(TIVRAK_JSON_MEMBERS(Certificates)))
TIVRAK_JSON_DESCRIBE(CreateClientCertificateRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(CertificateName, ContractID, Geography, GroupID))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(KeyAlgorithm))
                         .Fields(TIVRAK_JSON_MEMBERS(NotificationEmails))
                         .Field("preferredCa", &CreateClientCertificateRequest::PreferredCA, json::kOmitEmpty)
                         .Fields(TIVRAK_JSON_MEMBERS(SecureNetwork, Signer))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Subject)))
TIVRAK_JSON_DESCRIBE(CertificateBlock, .Fields(TIVRAK_JSON_MEMBERS(Certificate, KeyAlgorithm, TrustChain)))
TIVRAK_JSON_DESCRIBE(CSRBlock, .Fields(TIVRAK_JSON_MEMBERS(CSR, KeyAlgorithm)))
TIVRAK_JSON_DESCRIBE(ValidationDetail, .Fields(TIVRAK_JSON_MEMBERS(Message, Reason, Type)))
TIVRAK_JSON_DESCRIBE(ValidationResult, .Fields(TIVRAK_JSON_MEMBERS(Errors, Warnings)))
TIVRAK_JSON_DESCRIBE(AssociatedProperty,
                     .Fields(TIVRAK_JSON_MEMBERS(AssetID, GroupID, PropertyName, PropertyVersion)))
TIVRAK_JSON_DESCRIBE(AssociatedEnvironment,
                     .Fields(TIVRAK_JSON_MEMBERS(WorkspaceDisplayName, WorkspaceName, EnvironmentDisplayName,
                                                 EnvironmentName, EnvironmentVersion)))
TIVRAK_JSON_DESCRIBE(CertificateVersionAssociations, .Fields(TIVRAK_JSON_MEMBERS(Properties, Environments)))
TIVRAK_JSON_DESCRIBE(ClientCertificateVersion,
                     .Fields(TIVRAK_JSON_MEMBERS(Version))
                         .Field("versionGuid", &ClientCertificateVersion::VersionGUID)
                         .Fields(TIVRAK_JSON_MEMBERS(VersionAlias, CertificateBlock, CertificateSubmittedBy,
                                                     CertificateSubmittedDate, CreatedBy, CreatedDate,
                                                     CSRBlock, DeleteRequestedDate, ExpiryDate, IssuedDate,
                                                     Issuer, KeyAlgorithm, EllipticCurve, KeySizeInBytes,
                                                     ScheduledDeleteDate, SignatureAlgorithm, Status, Subject,
                                                     Validation))
                         .Field("properties", &ClientCertificateVersion::AssociatedProperties)
                         .Fields(TIVRAK_JSON_MEMBERS(Associations)))
TIVRAK_JSON_DESCRIBE(ListClientCertificateVersionsResponse, .Fields(TIVRAK_JSON_MEMBERS(Versions)))
TIVRAK_JSON_DESCRIBE(RotateClientCertificateVersionResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Version))
                         .Field("versionGuid", &RotateClientCertificateVersionResponse::VersionGUID)
                         .Fields(TIVRAK_JSON_MEMBERS(VersionAlias, CertificateBlock, CreatedBy, CreatedDate,
                                                     CSRBlock, ExpiryDate, IssuedDate, Issuer, KeyAlgorithm,
                                                     EllipticCurve, KeySizeInBytes, SignatureAlgorithm,
                                                     Status, Subject)))
TIVRAK_JSON_DESCRIBE(DeleteClientCertificateVersionResponse, .Fields(TIVRAK_JSON_MEMBERS(Message)))
TIVRAK_JSON_DESCRIBE(
    UploadSignedClientCertificateRequestBody,
    .Fields(TIVRAK_JSON_MEMBERS(Certificate)).Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(TrustChain)))
TIVRAK_JSON_DESCRIBE(AccountCACertificate,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, Certificate, CommonName, CreatedBy, CreatedDate,
                                                 ExpiryDate, ID, IssuedDate, KeyAlgorithm, KeySizeInBytes,
                                                 QualificationDate, SignatureAlgorithm, Status, Subject,
                                                 Version)))
TIVRAK_JSON_DESCRIBE(ListAccountCACertificatesResponse, .Fields(TIVRAK_JSON_MEMBERS(Certificates)))

// ---- validation ----

namespace v = tivrak::validation;

namespace {

// "value 'x' is invalid. Must be one of: 'A', 'B'": every choice quoted, comma-separated.
v::Rule Member(std::vector<std::string_view> allowed) {
  // Grows to "'STANDARD_TLS', 'ENHANCED_TLS'" for two choices; the separator is left out while the
  // list is still empty.
  std::string list;
  std::vector<v::Choice> choices;
  for (std::string_view a : allowed) {
    list += fmt::format("{}'{}'", list.empty() ? "" : ", ", a);
    choices.emplace_back(a);
  }
  // The message is joined with + and not formatted, so the doubled braces reach the validation
  // library, which puts the refused value in their place.
  return v::OneOf(std::move(choices)).Error("value '{{.value}}' is invalid. Must be one of: " + list);
}

// An unset algorithm passes because the member is optional. The comparison is case-sensitive, so
// "rsa" is refused, and so is an empty string that was explicitly given.
Status KeyAlgorithmRule(const std::optional<CryptographicAlgorithm>& alg) {
  if (!alg || alg->value == "RSA" || alg->value == "ECDSA") return Ok();
  return Error::New(fmt::format("value '{}' is invalid. Must be one of: 'RSA', 'ECDSA'", alg->value));
}

// Looks at two fields, which a rule on a single member cannot do, so it takes the whole request.
// It runs independently of the Signer check: with a preferred CA and an empty signer, both fields
// report an error.
Status PreferredCARule(const CreateClientCertificateRequest& r) {
  if (!r.PreferredCA || r.Signer.value == kSignerTivrak.value) return Ok();
  return Error::New(fmt::format("preferredCA can only be set when Signer is 'TIVRAK', but got '{}'", r.Signer.value));
}

// The error text below picks these out by index, so adding a status also means extending that
// format string.
constexpr std::string_view kStatuses[] = {"CURRENT", "EXPIRED", "PREVIOUS", "QUALIFYING"};

// An empty list passes, which means no filter. The check ends at the first unknown element but
// quotes the complete list: for CURRENT and current the message shows '[CURRENT current]' and
// names 'current'.
Status StatusRule(const std::vector<CertificateStatus>& list) {
  for (const CertificateStatus& s : list) {
    bool known = false;
    for (std::string_view k : kStatuses) known = known || s.value == k;
    if (known) continue;
    std::string all;
    // The separator is chosen from the text gathered so far, giving single spaces between elements
    // and none in front.
    for (const CertificateStatus& e : list) all += (all.empty() ? "" : " ") + e.value;
    return Error::New(fmt::format(
        "list '[{}]' contains invalid element '{}'. Each element must be one of: '{}', '{}', '{}', or '{}'", all,
        s.value, kStatuses[0], kStatuses[1], kStatuses[2], kStatuses[3]));
  }
  return Ok();
}

}  // namespace

// The choices are quoted in the error message in the order given here. This check runs when a
// request validates its Geography member, which is why the create request lists just Required for
// it.
Status Geography::Validate() const {
  return v::Apply(*this, Member({"CORE", "RUSSIA_AND_CORE", "CHINA_AND_CORE"}));
}
Status SecureNetwork::Validate() const { return v::Apply(*this, Member({"STANDARD_TLS", "ENHANCED_TLS"})); }
Status Signer::Validate() const { return v::Apply(*this, Member({"TIVRAK", "THIRD_PARTY"})); }

// Checks the fields independently, so one call can report several failures. KeyAlgorithm and
// PreferredCA are entered as finished results of the helpers above; an Ok entry adds nothing to
// the message. A group ID of 0 and an empty e-mail list both count as blank.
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

// Zero counts as blank, so a request whose ID was not filled in is refused here instead of asking
// for certificate 0.
Status GetClientCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertificateID, v::Required())});
}

// Either member must be given; only the name has rules, and their own messages.
Status PatchClientCertificateRequestBody::Validate() const {
  // Tests whether the members are given, not whether they hold anything: an empty e-mail list is
  // enough to pass.
  if (!CertificateName && !NotificationEmails) {
    return Error::New("CertificateName or NotificationEmails must be provided");
  }
  // Returns before the name is dereferenced below, which would be undefined for an empty optional.
  if (!CertificateName) return Ok();
  // An empty name gives "value is invalid" from Required, and 65 characters give the length
  // message with the name quoted. The errors are returned through Filter, keyed by field, so that
  // the enclosing request can print them as a nested block.
  return v::Errors{{"CertificateName",
                    v::Validate(*CertificateName, v::Required().Error("value is invalid"),
                                v::Length(1, 64).Error(fmt::format(
                                    "value '{}' is invalid. Must be between 1 and 64 characters", *CertificateName)))}}
      .Filter();
}

// The ID and the body are both checked, so a zero ID and a bad name appear in one message, the
// body's error under "Body".
Status PatchClientCertificateRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(CertificateID, v::Required()), {"Body", Body.Validate()}});
}

// The two inclusion flags need no check, since either value is valid.
Status ListClientCertificateVersionsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertificateID, v::Required())});
}
// Certificate and version both form part of the path, so neither may be left at zero: {7, 0} is
// refused with "Version: cannot be blank".
Status DeleteClientCertificateVersionRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(CertificateID, v::Required()), TIVRAK_VALIDATE(Version, v::Required())});
}

Status UploadSignedClientCertificateRequestBody::Validate() const {
  // The upper bound of 0 does not cap the length: the three characters of "PEM" pass.
  v::Errors e{TIVRAK_VALIDATE(Certificate, v::Required(), v::Length(1, 0))};
  // The chain is checked only when given. Without a value it is simply left out of the JSON, but
  // an explicit empty string is refused.
  if (TrustChain) e.Set("TrustChain", v::Validate(*TrustChain, v::Required()));
  return e.Filter();
}

// The acknowledgement flag is not checked, as unset, true and false are all meaningful and lead to
// different queries.
Status UploadSignedClientCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertificateID, v::Required()),
                                            TIVRAK_VALIDATE(Version, v::Required()),
                                            {"Body", Body.Validate()}});
}

// The argument is the request's list of statuses; when it is empty, the request passes and is sent
// without a status parameter.
tivrak::Status ListAccountCACertificatesRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Status", StatusRule(Status)}});
}

}  // namespace tivrak::apiclient::mtlskeystore
