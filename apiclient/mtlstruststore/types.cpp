/*
 * Gives the CA set API types their JSON field mappings and gives the request types the checks that
 * a caller's values must pass. The describe macros at the top bind struct members to JSON names.
 * Below them, small helpers in the anonymous namespace hold the rules that several requests share,
 * such as those for names, descriptions and status lists. Each Validate method runs its rules for
 * every field it covers, collects the results under the member names in a v::Errors, and turns
 * that collection into one Status, so one bad field does not stop the others from being checked.
 * The code keeps no mutable state, but one check reads the system clock.
 */
#include "apiclient/mtlstruststore/types.h"

#include <re2/re2.h>

#include <chrono>

#include <fmt/format.h>

#include "base/validate.h"

namespace tivrak::apiclient::mtlstruststore {

// Members listed through TIVRAK_JSON_MEMBERS take their JSON name from the macro, while Field()
// spells the name by hand where the two must differ, as in "certificatePem" for CertificatePEM or
// "caSetName" for NewCASetName. Renaming a member in the first group can therefore change the
// JSON, but in the second it cannot. Optional descriptions in request bodies carry kOmitEmpty, so
// an unset one is left out instead of being sent as an empty value.
TIVRAK_JSON_DESCRIBE(CASetResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, CASetID, CASetLink, CASetName, CASetStatus,
                                                 Description, LatestVersionLink, LatestVersion,
                                                 StagingVersionLink, StagingVersion, ProductionVersionLink,
                                                 ProductionVersion, VersionsLink, CreatedDate, CreatedBy,
                                                 DeletedDate, DeletedBy, RemovalDate)))
TIVRAK_JSON_DESCRIBE(CreateCASetRequest, .Fields(TIVRAK_JSON_MEMBERS(CASetName))
                                             .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Description)))
TIVRAK_JSON_DESCRIBE(ListCASetsResponse, .Fields(TIVRAK_JSON_MEMBERS(CASets)))
TIVRAK_JSON_DESCRIBE(CloneCASetRequest,
    .Field("caSetName", &CloneCASetRequest::NewCASetName)
    .Field("description", &CloneCASetRequest::NewDescription))
TIVRAK_JSON_DESCRIBE(AssociationHostname, .Field("hostName", &AssociationHostname::Hostname)
                                              .Fields(TIVRAK_JSON_MEMBERS(Network, Status)))
TIVRAK_JSON_DESCRIBE(AssociationProperty, .Fields(TIVRAK_JSON_MEMBERS(PropertyID, PropertyName, PropertyLink,
                                                                      AssetID, GroupID, Hostnames)))
TIVRAK_JSON_DESCRIBE(AssociationEnrollment, .Fields(TIVRAK_JSON_MEMBERS(EnrollmentID, EnrollmentLink,
                                                                        StagingSlots, ProductionSlots, CN)))
TIVRAK_JSON_DESCRIBE(Associations, .Fields(TIVRAK_JSON_MEMBERS(Properties, Enrollments)))
TIVRAK_JSON_DESCRIBE(ListCASetAssociationsResponse, .Fields(TIVRAK_JSON_MEMBERS(Associations)))
TIVRAK_JSON_DESCRIBE(CASetNetworkDeleteStatus,
                     .Fields(TIVRAK_JSON_MEMBERS(Network, PercentComplete, Status, FailureReason)))
TIVRAK_JSON_DESCRIBE(GetCASetDeletionStatusResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Status, StatusLink, CASetLink, ResourceMethod, CASetID,
                                                 CASetName, EstimatedEndTime, EndTime, FailureReason,
                                                 StartTime, Deletions, RemovalDate)))
TIVRAK_JSON_DESCRIBE(CASetActivity,
                     .Fields(TIVRAK_JSON_MEMBERS(Type, Network, Version, ActivityDate, ActivityBy)))
TIVRAK_JSON_DESCRIBE(ListCASetActivitiesResponse,
                     .Field("caSetID", &ListCASetActivitiesResponse::CASetID)
                         .Fields(TIVRAK_JSON_MEMBERS(CASetLink, CASetName, CreatedDate, CreatedBy,
                                                     CASetStatus, DeletedDate, DeletedBy, Activities)))
TIVRAK_JSON_DESCRIBE(Warning, .Fields(TIVRAK_JSON_MEMBERS(ContextInfo, Type, Title, Detail, Pointer)))
TIVRAK_JSON_DESCRIBE(Validation, .Fields(TIVRAK_JSON_MEMBERS(Warnings)))
TIVRAK_JSON_DESCRIBE(CertificateResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Subject, Issuer, EndDate, StartDate, Fingerprint))
                         .Field("certificatePem", &CertificateResponse::CertificatePEM)
                         .Fields(TIVRAK_JSON_MEMBERS(SerialNumber, SignatureAlgorithm, CreatedDate, CreatedBy,
                                                     Description)))
TIVRAK_JSON_DESCRIBE(CASetVersion,
                     .Fields(TIVRAK_JSON_MEMBERS(CASetID, Version, CASetName, VersionLink, Description))
                         .Field("allowInsecureSha1", &CASetVersion::AllowInsecureSHA1)
                         .Fields(TIVRAK_JSON_MEMBERS(StagingStatus, ProductionStatus, CreatedDate, CreatedBy,
                                                     ModifiedDate, ModifiedBy, Certificates, Validation,
                                                     RemovalDate, CASetVersionStatus)))
TIVRAK_JSON_DESCRIBE(CertificateRequest, .Field("certificatePem", &CertificateRequest::CertificatePEM)
                                             .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Description)))
TIVRAK_JSON_DESCRIBE(CreateCASetVersionRequestBody,
                     .Field("allowInsecureSha1", &CreateCASetVersionRequestBody::AllowInsecureSHA1)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Description))
                         .Fields(TIVRAK_JSON_MEMBERS(Certificates)))
TIVRAK_JSON_DESCRIBE(UpdateCASetVersionRequestBody,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Description))
                         .Field("allowInsecureSha1", &UpdateCASetVersionRequestBody::AllowInsecureSHA1)
                         .Fields(TIVRAK_JSON_MEMBERS(Certificates)))
TIVRAK_JSON_DESCRIBE(ListCASetVersionsResponse, .Fields(TIVRAK_JSON_MEMBERS(Versions)))
TIVRAK_JSON_DESCRIBE(GetCASetVersionCertificatesResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(CASetID, Version, CASetName, Certificates)))
TIVRAK_JSON_DESCRIBE(ActivateCASetVersionResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ActivationID, ActivationLink, CASetID, CASetName, CASetLink,
                                                 CreatedBy, CreatedDate, FailureReason, ModifiedBy,
                                                 ModifiedDate, Network, ActivationStatus, ActivationType,
                                                 PercentComplete, Version, VersionLink, Validation)))
TIVRAK_JSON_DESCRIBE(ActivationRequest, .Fields(TIVRAK_JSON_MEMBERS(Network)))
TIVRAK_JSON_DESCRIBE(ListCASetActivationsResponse, .Fields(TIVRAK_JSON_MEMBERS(Activations)))
TIVRAK_JSON_DESCRIBE(ValidateCertificate, .Field("certificatePem", &ValidateCertificate::CertificatePEM)
                                              .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Description)))
TIVRAK_JSON_DESCRIBE(ValidateCertificatesRequest,
                     .Field("allowInsecureSha1", &ValidateCertificatesRequest::AllowInsecureSHA1)
                         .Fields(TIVRAK_JSON_MEMBERS(Certificates)))
TIVRAK_JSON_DESCRIBE(ValidateCertificateResponse,
                     .Field("certificatePem", &ValidateCertificateResponse::CertificatePEM)
                         .Fields(TIVRAK_JSON_MEMBERS(EndDate, Fingerprint, Issuer, SerialNumber,
                                                     SignatureAlgorithm, StartDate, Subject, Description)))
TIVRAK_JSON_DESCRIBE(ValidateCertificatesResponse,
                     .Field("allowInsecureSha1", &ValidateCertificatesResponse::AllowInsecureSHA1)
                         .Fields(TIVRAK_JSON_MEMBERS(Certificates, Validation)))

// ---- validation ----

namespace v = tivrak::validation;

namespace {

// The function-local static compiles the expression once, on first use, and C++ makes that
// initialization thread-safe. The anchors force the whole string to match, and the hyphen stands
// last in the class so that it is a literal and not a range.
const re2::RE2& NamePattern() {
  static const re2::RE2 kPattern("^[%.a-zA-Z0-9_-]+$");
  return kPattern;
}

v::Rule NameCharacters() {
  return v::Match(NamePattern())
      .Error("allowed characters are alphanumerics (a-z, A-Z, 0-9), underscore (_), hyphen (-), percent (%) and "
             "period (.)");
}

// Looks for the substring anywhere, so "a..b" passes while "a...b" and "a....b" fail. The
// character pattern cannot catch this, because it accepts a period at every position.
v::Rule NoThreePeriods() {
  return v::StringRule([](std::string_view s) { return s.find("...") == std::string_view::npos; },
                       "cannot contain three consecutive periods (...)");
}

// Rules for a full name, shared by create and clone so that both accept the same names. For
// example "ab" fails on length, "my set" fails on the space, and "a...b" meets the length and
// character rules but fails the last one.
Status NameRules(const std::string& name) {
  return v::Validate(name, v::Required(), v::Length(3, 64), NameCharacters(), NoThreePeriods());
}

// An unset description passes, but one that is set to an empty string does not. A caller with
// nothing to say must leave the optional unset.
Status OptionalDescription(const std::optional<std::string>& d) {
  return v::Validate(d, v::NilOrNotEmpty(), v::Length(1, 255));
}

// "value 'x' is invalid. Must be one of: 'A', 'B' or 'C'" and the given ending; empty passes.
Status Member(std::string_view value, std::initializer_list<std::string_view> allowed, std::string_view ending) {
  // Empty stands for "not given", which keeps filters optional. A field that must be present needs
  // a separate Required rule, since this check will not report it.
  if (value.empty()) return Ok();
  for (std::string_view a : allowed) {
    if (a == value) return Ok();
  }
  // The ending lets each caller fix its own punctuation: Network and AssociationType pass a
  // period, ActivationNetwork passes nothing.
  return Error::New(v::OneOfMessage(value, allowed) + std::string(ending));
}

// Each element must be one of the allowed statuses.
Status EachStatus(const std::vector<std::string>& list, std::initializer_list<std::string_view> allowed) {
  // Stops at the first unknown element, so a list with two bad values reports only the earlier
  // one. An empty list passes, but an empty element is rejected, unlike in Member.
  for (const std::string& s : list) {
    bool known = false;
    for (std::string_view a : allowed) known = known || s == a;
    if (known) continue;
    std::string all;
    // The separator is skipped while the text is still empty, so NOT_DELETED and DELETED come out
    // as "'NOT_DELETED', 'DELETED'".
    for (std::string_view a : allowed) all += fmt::format("{}'{}'", all.empty() ? "" : ", ", a);
    return Error::New(fmt::format("list element '{}' is invalid. Each element must be one of: {}", s, all));
  }
  return Ok();
}

Status RequiredID(const std::string& id) { return v::Validate(id, v::Required(), v::Length(1, 0)); }

Status Certificates(const json::List<CertificateRequest>& certs) { return v::Validate(certs, v::Required()); }

// Combined values are compared as whole strings and never split at the comma, so each accepted
// order needs its own entry. The error text in GetCASetVersionCertificatesRequest::Validate
// indexes these seven entries one by one and must change along with the table.
constexpr std::string_view kCertificateStatuses[] = {"EXPIRING",       "EXPIRED", "EXPIRING,EXPIRED",
                                                     "EXPIRED,EXPIRING", "ACTIVE",  "ACTIVE,EXPIRED",
                                                     "EXPIRED,ACTIVE"};

// Checks that a threshold field comes with a certificate status that fits it. The status must be
// set and equal one of the allowed strings exactly; a status that is set but empty fails too. With
// ACTIVE against EXPIRING and EXPIRED, the message ends in "[EXPIRING EXPIRED]".
Status StatusForThreshold(const std::optional<CertificateStatus>& status,
                          std::initializer_list<std::string_view> allowed) {
  // Must come first, because the loop below dereferences the optional.
  if (!status) return Error::New("CertificateStatus must be provided with this field");
  std::string list;
  for (std::string_view a : allowed) {
    if (status->value == a) return Ok();
    list += fmt::format("{}{}", list.empty() ? "" : " ", a);
  }
  return Error::New(fmt::format("with this field CertificateStatus must be one of: [{}]", list));
}

}  // namespace

// Both orders of the two networks are listed, with either a plus sign or a comma between them,
// because Member compares whole strings. INACTIVE is accepted only on its own.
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
// An empty AssociationType passes its own check, so the filter may be left out, while the CA set
// ID may not.
Status ListCASetAssociationsRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{{"CASetID", RequiredID(CASetID)}, {"AssociationType", AssociationType.Validate()}});
}

// The prefix has a minimum length of 0 where a full name needs 3, so that a short start such as
// "ab" can be used for searching. The character and period rules are the same as for full names.
Status ListCASetsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      {"CASetNamePrefix", v::Validate(CASetNamePrefix, v::Length(0, 64), NameCharacters(), NoThreePeriods())},
      {"ActivatedOn", ActivatedOn.Validate()},
      {"CASetStatuses", EachStatus(CASetStatuses, {"NOT_DELETED", "DELETED", "DELETING"})},
  });
}

// The new name and description follow the same helpers as CreateCASetRequest. Errors are keyed by
// the C++ member names, such as NewCASetName, although the JSON body calls that field caSetName.
Status CloneCASetRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(CloneFromSetID, v::Required()),
      TIVRAK_VALIDATE(CloneFromVersion, v::Min(1)),
      {"NewCASetName", NameRules(NewCASetName)},
      {"NewDescription", OptionalDescription(NewDescription)},
  });
}

// Describes one element of the certificate lists in the create and update bodies. It returns the
// filtered errors directly, while the enclosing requests pass theirs through
// ParseValidationErrors.
Status CertificateRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(CertificatePEM, v::Required()), {"Description", OptionalDescription(Description)}}
      .Filter();
}

// Description and Certificates live in Body but are keyed without that prefix, so their errors
// read like those of top-level fields.
Status CreateCASetVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(CASetID, v::Required()),
      {"Description", OptionalDescription(Body.Description)},
      {"Certificates", Certificates(Body.Certificates)},
  });
}

// Differs from the create check in also requiring Version, since an update has to name the version
// it changes.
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

// Accepts fewer statuses than ListCASetsRequest does: DELETING is valid when listing sets but is
// rejected for versions.
Status ListCASetVersionsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(CASetID, v::Required()),
      {"CASetVersionStatuses", EachStatus(CASetVersionStatuses, {"NOT_DELETED", "DELETED"})},
  });
}

// Checks each field first and then how the fields depend on each other: both expiry thresholds
// need a fitting CertificateStatus, and the two thresholds exclude one another. Results are added
// to the same error set, so a bad status and a bad threshold can both be reported.
Status GetCASetVersionCertificatesRequest::Validate() const {
  v::Errors e{TIVRAK_VALIDATE(CASetID, v::Required()), TIVRAK_VALIDATE(Version, v::Required())};
  if (CertificateStatus) {
    bool known = false;
    for (std::string_view s : kCertificateStatuses) known = known || CertificateStatus->value == s;
    // An empty status is tolerated here, but it still fails StatusForThreshold once a threshold is
    // given.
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
  // A zero timestamp means that the field was not given.
  if (!ExpiryThresholdTimestamp.IsZero()) {
    // Combined statuses are not allowed here, unlike for the day count, because the clock check
    // below needs a single direction: past for EXPIRED, future for EXPIRING.
    Status st = StatusForThreshold(CertificateStatus, {"EXPIRING", "EXPIRED"});
    // The status error takes precedence over the conflict between the thresholds. With EXPIRED, a
    // day count and a timestamp all set, the day count passes its own check and the conflict is
    // reported under ExpiryThresholdTimestamp alone.
    if (st.ok() && ExpiryThresholdInDays) {
      st = Error::New("ExpiryThresholdInDays cannot be used with ExpiryThresholdTimestamp");
    }
    // An ok result here proves that CertificateStatus is set, since StatusForThreshold fails
    // otherwise. The dereferences below rely on that.
    if (st.ok()) {
      // The clock is read once so that both comparisons use the same instant. A timestamp equal to
      // it passes either way. With EXPIRING, a request that passes now can fail later, once its
      // timestamp has gone by.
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

// CASetID and Version are required here although the JSON description of this type contains only
// Network, so these two are not part of the serialized body.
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

// AllowInsecureSHA1 is sent in the body too but has no rule here, so its value never causes an
// error.
Status ValidateCertificatesRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(Certificates, v::Required())});
}

}  // namespace tivrak::apiclient::mtlstruststore
