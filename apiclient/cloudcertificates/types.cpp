/*
 * Maps the certificate API's records to and from JSON and checks requests before they are used.
 * The descriptors come first and fix the wire names; the rules follow, from single values up
 * through bodies to whole requests. A request's Validate builds a map of field name to result,
 * puts its body's own result under "Body" where it has one, and folds the map into one Status with
 * ParseValidationErrors. Bodies and their nested records end with Filter instead, because their
 * result becomes an entry in an outer map. No state is kept between calls, so the checks can run
 * in any order.
 */
#include "apiclient/cloudcertificates/types.h"

#include <fmt/format.h>

#include <string_view>

#include "base/validate.h"

namespace tivrak::apiclient::cloudcertificates {

// TIVRAK_JSON_MEMBERS receives nothing but member names, so renaming a member listed that way also
// changes its JSON name. Members whose wire spelling is written by hand go through .Field, such as
// SANs as "sans", CSRPEM as "csrPem" and LineageBinding::Networks as the singular "network".
// kOmitEmpty covers just the group or field it is passed with, which is why one record may need
// several .Fields calls in a row to keep its members in order.
TIVRAK_JSON_DESCRIBE(KeySpec, .Fields(TIVRAK_JSON_MEMBERS(KeyType, KeySize)))
TIVRAK_JSON_DESCRIBE(Subject, .Fields(json::kOmitEmpty,
                                      TIVRAK_JSON_MEMBERS(CommonName, Organization, OrganizationalUnit,
                                                          Country, State, Locality)))
TIVRAK_JSON_DESCRIBE(CreateLineageRequestBody,
                     .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(GeoClass, LineageName, LineageType))
                         .Fields(TIVRAK_JSON_MEMBERS(SecureNetwork, KeySpecs))
                         .Field("sans", &CreateLineageRequestBody::SANs)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Subject)))
TIVRAK_JSON_DESCRIBE(SignedCertificate,
    .Field("signedCertificatePem", &SignedCertificate::SignedCertificatePEM)
    .Field("trustChainPem", &SignedCertificate::TrustChainPEM, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CompleteLineageRequestBody,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(SourceGenerationID))
                         .Fields(TIVRAK_JSON_MEMBERS(Algorithms))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AutoActivate)))
TIVRAK_JSON_DESCRIBE(
    UploadSignedCertificateRequestBody,
    .Fields(TIVRAK_JSON_MEMBERS(Algorithms)).Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AutoActivate)))
TIVRAK_JSON_DESCRIBE(ValidationResultItem,
                     .Fields(TIVRAK_JSON_MEMBERS(Context, Detail, Instance, Status, Title, Type)))
TIVRAK_JSON_DESCRIBE(ValidationResults, .Fields(TIVRAK_JSON_MEMBERS(Warnings)))
TIVRAK_JSON_DESCRIBE(UploadValidationResults, .Fields(TIVRAK_JSON_MEMBERS(Errors, Notices, Warnings)))
TIVRAK_JSON_DESCRIBE(
    Algorithm,
    .Fields(TIVRAK_JSON_MEMBERS(AlgorithmInstanceCreatedBy, AlgorithmInstanceCreatedTime, AlgorithmInstanceID,
                                AlgorithmInstanceModifiedBy, AlgorithmInstanceModifiedTime, CertificateStatus,
                                CSRExpirationDate))
        .Field("csrPem", &Algorithm::CSRPEM)
        .Fields(TIVRAK_JSON_MEMBERS(KeyType, SignedCertificateIssuer, SignedCertificateNotValidAfterDate,
                                    SignedCertificateNotValidBeforeDate))
        .Field("signedCertificatePem", &Algorithm::SignedCertificatePEM)
        .Fields(TIVRAK_JSON_MEMBERS(SignedCertificateSerialNumber))
        .Field("signedCertificateSha256Fingerprint", &Algorithm::SignedCertificateSHA256Fingerprint)
        .Field("trustChainPem", &Algorithm::TrustChainPEM))
TIVRAK_JSON_DESCRIBE(Generation, .Fields(TIVRAK_JSON_MEMBERS(Algorithms, FirstPromotedToProductionTime,
                                                             GenerationCreatedBy, GenerationCreatedTime,
                                                             GenerationModifiedBy, GenerationModifiedTime)))
TIVRAK_JSON_DESCRIBE(HeadGeneration,
                     .Base<Generation>().Fields(TIVRAK_JSON_MEMBERS(HeadGenerationID, HeadGenerationStatus)))
TIVRAK_JSON_DESCRIBE(ProductionGeneration,
                     .Base<Generation>().Fields(TIVRAK_JSON_MEMBERS(ProductionGenerationID,
                                                                    ProductionGenerationStatus)))
TIVRAK_JSON_DESCRIBE(StagingGeneration,
                     .Base<Generation>().Fields(TIVRAK_JSON_MEMBERS(StagingGenerationID,
                                                                    StagingGenerationStatus)))
TIVRAK_JSON_DESCRIBE(PreviousProductionGeneration,
                     .Base<Generation>().Fields(TIVRAK_JSON_MEMBERS(PreviousProductionGenerationID,
                                                                    PreviousProductionGenerationStatus)))
TIVRAK_JSON_DESCRIBE(KeySpecResponse, .Fields(TIVRAK_JSON_MEMBERS(KeyType, KeySize)))
TIVRAK_JSON_DESCRIBE(Lineage,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ContractID, GeoClass, GroupID, Head,
                                                 CurrentProduction, PreviousProduction, CurrentStaging,
                                                 KeySpecs, LineageCreatedBy, LineageCreatedTime, LineageID,
                                                 LineageModifiedBy, LineageModifiedTime, LineageName,
                                                 LineageType))
                         .Field("sans", &Lineage::SANs)
                         .Fields(TIVRAK_JSON_MEMBERS(SecureNetwork, StackMode, Subject, ValidationResults)))
TIVRAK_JSON_DESCRIBE(GetGenerationResponse,
                     .Base<Generation>().Fields(TIVRAK_JSON_MEMBERS(GenerationID, GenerationStatus)))
TIVRAK_JSON_DESCRIBE(ListArchivedGenerationsResponse, .Fields(TIVRAK_JSON_MEMBERS(Items)))
TIVRAK_JSON_DESCRIBE(UploadSignedCertificateResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Algorithms, FirstPromotedToProductionAt, GenerationID,
                                                 GenerationModifiedBy, GenerationModifiedTime,
                                                 GenerationStatus, LineageID, ValidationResults)))
TIVRAK_JSON_DESCRIBE(ActivationError, .Fields(TIVRAK_JSON_MEMBERS(Message, Type)))
TIVRAK_JSON_DESCRIBE(GetActivationStatusResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ActivationID, LineageID, ActivationType, ActivationStatus,
                                                 GenerationID, ActivationCreatedTime, ActivationModifiedTime,
                                                 TargetEnvironment, PreEmptedBy, CreatedBy, ModifiedBy,
                                                 Errors)))
TIVRAK_JSON_DESCRIBE(ActivationsResponse, .Fields(TIVRAK_JSON_MEMBERS(Items, ValidationResults)))
TIVRAK_JSON_DESCRIBE(ListLineagesResponse, .Fields(TIVRAK_JSON_MEMBERS(Lineages, NextCursor, TotalCount)))
TIVRAK_JSON_DESCRIBE(ListActivationsResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Items, NextCursor, TotalCount, ValidationResults)))
TIVRAK_JSON_DESCRIBE(LineageActivityEvent,
                     .Fields(TIVRAK_JSON_MEMBERS(ActivityID, EventType, LineageID, GenerationID, CreatedBy,
                                                 Network, Outcome, CreatedTime)))
TIVRAK_JSON_DESCRIBE(ListLineageActivityResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Events, NextCursor, TotalCount)))
TIVRAK_JSON_DESCRIBE(LineageBinding, .Fields(TIVRAK_JSON_MEMBERS(Active, Hostname))
                                         .Field("network", &LineageBinding::Networks))
TIVRAK_JSON_DESCRIBE(ListLineageBindingsResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Bindings, NextCursor, TotalCount)))

// ---- validation ----

namespace v = tivrak::validation;

namespace {

// "value 'x' is invalid. Must be either 'A' or 'B'", or "Must be one of: 'A', 'B', or 'C'".
v::Rule Enum(std::initializer_list<std::string_view> allowed) {
  // The loop builds two things from the same list, the choices to compare with and the wording of
  // the message, so the two can't drift apart when a value is added.
  std::vector<v::Choice> choices;
  std::string list;
  size_t i = 0;
  for (std::string_view a : allowed) {
    choices.emplace_back(a);
    // The wording depends on the size of the whole list, not on the position. Two values give
    // "either 'ASC' or 'DESC'"; a list of one would take the other branch and read "one of: 'A'".
    if (allowed.size() == 2) {
      list += fmt::format("{}'{}'", i == 0 ? "either " : " or ", a);
    } else {
      // With three values, i = 0 writes "one of: ", i = 1 writes ", " because 1 + 1 is not 3, and
      // i = 2 writes ", or " because 2 + 1 is 3.
      list += fmt::format("{}'{}'", i == 0 ? "one of: " : (i + 1 == allowed.size() ? ", or " : ", "), a);
    }
    ++i;
  }
  // The text is joined with + and not passed through fmt::format, which would turn the doubled
  // braces into single ones and break the {{.value}} placeholder. The placeholder stays in the
  // rule's message for the validation library, since the rejected value isn't known here.
  return v::OneOf(std::move(choices)).Error("value '{{.value}}' is invalid. Must be " + list);
}

// True as soon as one character is not a space, tab, newline, form feed or carriage return. An
// empty string has no such character and gives false; " a" finds one at index 1 and gives true.
bool NotBlank(std::string_view s) { return s.find_first_not_of(" \t\n\f\r") != std::string_view::npos; }
// Length alone would accept a string of three spaces as three characters; this rule is paired with
// it in Subject::Validate to turn such values down.
v::Rule NonBlank() { return v::StringRule(NotBlank, "must be in a valid format"); }

// Returns a ready map entry so that it can stand in a v::Errors initializer list next to the
// TIVRAK_VALIDATE entries. The key is fixed as "PageSize", so a request can use it once and should
// pass its field of that name. Zero, the default of those fields, lies within the bounds; 101 does
// not.
v::Errors::Map::value_type Page(int size) {
  return {"PageSize", v::Validate(size, v::Min(0), v::Max(100))};
}

}  // namespace

// This value is both a key type in KeySpec and the map key of the signed certificates, so a new
// algorithm added here affects both uses.
Status CryptographicAlgorithm::Validate() const { return v::Apply(*this, Enum({"RSA", "ECDSA"})); }
// One flat list holds the numeric RSA sizes and the curve names. Whether a size suits the chosen
// KeyType is not compared here or in KeySpec::Validate.
Status KeySize::Validate() const { return v::Apply(*this, Enum({"2048", "4096", "P-256", "P-384"})); }
Status SecureNetwork::Validate() const { return v::Apply(*this, Enum({"ENHANCED_TLS", "STANDARD_TLS"})); }
// Limits the spelling alone. Which of these values may go with which network is decided in
// CreateLineageRequestBody::Validate, where both fields are in view.
Status GeoClass::Validate() const {
  return v::Apply(*this, Enum({"STANDARD_WORLDWIDE", "CONTIGUOUS_US", "RESERVED_GLOBAL"}));
}
// These four values correspond to the optional Head, CurrentProduction, CurrentStaging and
// PreviousProduction members of Lineage.
Status ExpandGenerations::Validate() const {
  return v::Apply(*this, Enum({"HEAD", "CURRENT_PRODUCTION", "CURRENT_STAGING", "PREVIOUS_PRODUCTION"}));
}
Status LineageType::Validate() const { return v::Apply(*this, Enum({"MULTIPLE_GENERATION", "SINGLE_GENERATION"})); }
Status StackMode::Validate() const { return v::Apply(*this, Enum({"SINGLE_STACK", "MULTIPLE_STACK"})); }
Status GenerationStatus::Validate() const {
  return v::Apply(*this, Enum({"CSR_READY", "READY_FOR_USE", "ACTIVE", "ARCHIVED", "ABANDONED"}));
}
Status TargetNetwork::Validate() const { return v::Apply(*this, Enum({"STAGING", "PRODUCTION"})); }
Status SortOrder::Validate() const { return v::Apply(*this, Enum({"ASC", "DESC"})); }

// Required covers the missing case, while the permitted spellings are kept in the Validate methods
// of the two member types.
Status KeySpec::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(KeyType, v::Required()), TIVRAK_VALIDATE(KeySize, v::Required())}.Filter();
}

// The limits apply per field: 64 for the two names, exactly 2 for the country, 128 for state and
// locality. A country of "USA" has length 3 and fails Length(2, 2). NonBlank is added after each
// length so that whitespace doesn't count as content.
Status Subject::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(CommonName, v::Length(1, 64), NonBlank()),
      TIVRAK_VALIDATE(Organization, v::Length(1, 64), NonBlank()),
      TIVRAK_VALIDATE(Country, v::Length(2, 2), NonBlank()),
      TIVRAK_VALIDATE(State, v::Length(1, 128), NonBlank()),
      TIVRAK_VALIDATE(Locality, v::Length(1, 128), NonBlank()),
  }
      .Filter();
}

Status CreateLineageRequestBody::Validate() const {
  // The two narrower classes need the enhanced network.
  const bool standard = SecureNetwork.value == "STANDARD_TLS";
  // The rule is switched on by the network but reported on GeoClass. With STANDARD_TLS and
  // CONTIGUOUS_US the message reads "value 'CONTIGUOUS_US' is only valid when secureNetwork is
  // 'ENHANCED_TLS'"; with ENHANCED_TLS the inner rule is not applied. The lambda holds a pointer
  // to this body, so the rule must not be kept longer than the body itself.
  v::Rule geo = v::When(
      standard, {v::By(
                    [this]() -> Status {
                      // The value is read from the body through the captured pointer, not from an
                      // argument. An empty class or STANDARD_WORLDWIDE falls through to Ok.
                      if (GeoClass.value == "CONTIGUOUS_US" || GeoClass.value == "RESERVED_GLOBAL") {
                        return Error::New(fmt::format("value '{}' is only valid when secureNetwork is '{}'",
                                                      GeoClass.value, "ENHANCED_TLS"));
                      }
                      return Ok();
                    },
                    {"CONTIGUOUS_US", "RESERVED_GLOBAL"})});
  // The errors are held in a named variable because the subject's entry is added conditionally
  // afterwards. LineageName has a lower bound of 0, so a lineage may be created without a name,
  // and the descriptor then leaves the field out of the JSON. Renaming is stricter and asks for at
  // least one character.
  v::Errors e{
      TIVRAK_VALIDATE(ContractID, v::Required()),
      TIVRAK_VALIDATE(GroupID, v::Required()),
      TIVRAK_VALIDATE(GeoClass, geo),
      TIVRAK_VALIDATE(LineageName, v::Length(0, 270)),
      TIVRAK_VALIDATE(LineageType),
      TIVRAK_VALIDATE(SecureNetwork, v::Required()),
      TIVRAK_VALIDATE(KeySpecs, v::Required()),
      TIVRAK_VALIDATE(SANs, v::Required()),
  };
  // The subject is optional, and reading through it when absent would be undefined behaviour,
  // hence the test. When present, its own result is nested under "Subject", so its field errors
  // stay grouped.
  if (Subject) e.Set("Subject", Subject->Validate());
  return e.Filter();
}

// The trust chain has no rule because it may be missing; its descriptor drops it from the JSON
// when empty.
Status SignedCertificate::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(SignedCertificatePEM, v::Required())}.Filter();
}

// Shared by the bodies for completing a lineage and uploading a certificate. An empty map passes,
// since the loop never runs; the callers list Required before this rule to deal with that case.
Status validateAlgorithmKeysNotEmpty(const SignedCertificates& algorithms) {
  for (const auto& [key, value] : algorithms) {
    // The loop stops at the first empty key and returns the shared ErrEmptyKey, so the message is
    // the same whichever body is being checked.
    if (key.value.empty()) return ErrEmptyKey;
  }
  return Ok();
}

Status CompleteLineageRequestBody::Validate() const {
  // Length(1, 1) demands exactly one certificate, so a map holding both RSA and ECDSA is refused
  // here although the upload body would accept that count. The lambda captures this because the
  // key rule needs the typed map.
  return v::Errors{
      TIVRAK_VALIDATE(Algorithms, v::Required(), v::Length(1, 1),
                      v::By([this] { return validateAlgorithmKeysNotEmpty(Algorithms); })),
      TIVRAK_VALIDATE(AutoActivate),
  }
      .Filter();
}

Status UploadSignedCertificateRequestBody::Validate() const {
  // Unlike completing a lineage, an upload sets no upper limit on the number of algorithms: one
  // entry or two both satisfy Required, and the keys are then checked for emptiness.
  return v::Errors{
      TIVRAK_VALIDATE(Algorithms, v::Required(), v::By([this] { return validateAlgorithmKeysNotEmpty(Algorithms); })),
      TIVRAK_VALIDATE(AutoActivate),
  }
      .Filter();
}

// Body.Validate() runs while the initializer list is built, so its finished Status is what gets
// stored under "Body".
Status CreateLineageRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body", Body.Validate()}});
}

// The lineage must be named, whereas the generations to expand are an optional extra and carry no
// Required.
Status GetLineageRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()), TIVRAK_VALIDATE(ExpandGenerations)});
}

Status ListLineagesRequest::Validate() const {
  // Nothing here is Required, so a default-constructed request describes an unfiltered listing.
  // ContractID, LineageName, Domain, ExpiringInDays, Issuer, After and Sort are not examined. The
  // map is a named variable because the LineageIDs entry depends on a condition.
  v::Errors e{
      TIVRAK_VALIDATE(SecureNetwork),
      TIVRAK_VALIDATE(StackMode),
      TIVRAK_VALIDATE(LineageType),
      TIVRAK_VALIDATE(GenerationStatus),
      TIVRAK_VALIDATE(KeyType),
      TIVRAK_VALIDATE(ExpandGenerations),
      Page(PageSize),
  };
  // An absent optional adds no entry at all, which keeps "no filter" apart from an empty filter.
  // The dereference is valid because of the test before it.
  if (LineageIDs) e.Set("LineageIDs", v::Validate(*LineageIDs, v::Required(), v::Each({v::Min(1)})));
  return v::ParseValidationErrors(std::move(e));
}

// The length range starts at 1, not at 0 as on creation: a rename to an empty name has no meaning
// here, while 270 remains the shared upper limit.
Status RenameLineageRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()),
                                            TIVRAK_VALIDATE(LineageName, v::Required(), v::Length(1, 270))});
}

// Serves requests where the lineage ID is the single checked field. Their flags, such as
// ConfirmAbandonHead and IncludeAlgorithms, are not looked at, as both settings of a bool are
// acceptable.
#define TIVRAK_CC_LINEAGE_ONLY(Request)                                                       \
  Status Request::Validate() const {                                                          \
    return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required())}); \
  }
// A request that gains a second checked field has to leave this group and get a Validate of its
// own, or move to the two-ID macro that follows.
TIVRAK_CC_LINEAGE_ONLY(DeleteLineageRequest)
TIVRAK_CC_LINEAGE_ONLY(RenewLineageRequest)
TIVRAK_CC_LINEAGE_ONLY(ListArchivedGenerationsRequest)
#undef TIVRAK_CC_LINEAGE_ONLY

#define TIVRAK_CC_TWO_IDS(Request, Second)                                               \
  Status Request::Validate() const {                                                     \
    return v::ParseValidationErrors(                                                     \
        v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()), TIVRAK_VALIDATE(Second, v::Required())}); \
  }
TIVRAK_CC_TWO_IDS(GetGenerationRequest, GenerationID)
TIVRAK_CC_TWO_IDS(DeleteGenerationRequest, GenerationID)
TIVRAK_CC_TWO_IDS(GetActivationStatusRequest, ActivationID)
#undef TIVRAK_CC_TWO_IDS

Status CompleteLineageRequest::Validate() const {
  // The ID error and the body's errors go into the same map, so a caller can learn of both from
  // one call.
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()), {"Body", Body.Validate()}});
}

Status UploadSignedCertificateRequest::Validate() const {
  // An upload targets an existing generation and therefore requires its ID, where completing a
  // lineage takes just the lineage ID plus an optional source generation in the body.
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()),
                                            TIVRAK_VALIDATE(GenerationID, v::Required()),
                                            {"Body", Body.Validate()}});
}

Status PromoteLineageRequest::Validate() const {
  // Networks is not marked Required, in contrast to the two IDs, so this list of rules does not
  // itself insist that a network be named. The permitted names are those in
  // TargetNetwork::Validate.
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()),
                                            TIVRAK_VALIDATE(GenerationID, v::Required()),
                                            TIVRAK_VALIDATE(Networks)});
}

Status ListActivationsRequest::Validate() const {
  // This also checks ListLineageActivityRequest, which is an alias of the same type. Cursor is
  // passed over unexamined.
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()), Page(PageSize)});
}


Status ListLineageBindingsRequest::Validate() const {
  // Min(1) comes on top of Required here, so a negative ID such as -5 is refused as well. Network
  // and Sort have no Required and may be left unset.
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required(), v::Min(1)),
                                            TIVRAK_VALIDATE(Network), Page(PageSize), TIVRAK_VALIDATE(Sort)});
}

}  // namespace tivrak::apiclient::cloudcertificates
