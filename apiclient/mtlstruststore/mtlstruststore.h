// Client of the mutual-TLS edge truststore: CA sets (create, read, list, clone, delete, their
// associations, activities and deletion status), their versions and certificates, activations of
// a version on a network, and the check of certificates before they go into a version.
#pragma once

#include <memory>
#include <string>

#include "apiclient/frame/table.h"
#include "apiclient/mtlstruststore/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
// A declaration is enough, as the header only passes a shared_ptr to the session around. Code that
// creates a session or calls its members includes apiclient/session/session.h itself.
class Session;
}

namespace tivrak::apiclient::mtlstruststore {

// Shared by the operations: a request refused by its own checks carries this sentinel together
// with that of the operation, as in "create ca set failed: struct validation: CASetName: ...". A
// refusal by the platform carries neither and is an Error record instead.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
// Expands the list of operations into one sentinel for each. The macro is defined again further
// down for the same list without an #undef in between, so the list itself has to undefine
// TIVRAK_OP at its end; two different definitions in a row are an error.
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/mtlstruststore/operations.def"

// The problems the platform reports, in matching order: sentinel, text, status and problem type
// (after "/mtls-edge-truststore/error-types/"). An Error record counts as the first row whose
// sentinel the target is, exactly when its status and type are the row's; several rows share a
// text or a type.
#define TIVRAK_TRUSTSTORE_PROBLEMS(X)                                                                                \
  X(ErrCASetNotFound, "ca set not found", 404, "ca-set-not-found")                                                   \
  X(ErrCASetVersionNotFound, "ca set version not found", 404, "ca-set-version-not-found")                            \
  X(ErrCASetActivationNotFound, "ca set activation not found", 404, "activation-or-deactivation-request-not-found")  \
  X(ErrDeleteCASetNotFound, "ca set not found", 404, "ca-set-not-found")                                             \
  X(ErrCASetDeletionInProgressActivations, "ca set cannot be deleted due to in progress activations", 409,           \
    "ca-set-cannot-be-deleted-in-progress-version-activations")                                                      \
  X(ErrDeleteCASetRequestInProgress, "delete ca set request in progress", 409, "delete-ca-set-request-in-progress")  \
  X(ErrCASetVersionIsActive, "ca set version is currently active", 422, "ca-set-version-is-active")                  \
  X(ErrCASetVersionIsActiveOnNetwork, "ca set version is currently active on network", 409,                          \
    "ca-set-version-already-active-on-network")                                                                      \
  X(ErrCASetVersionAlreadyActive, "ca set version cannot be activated as it is already active on the network", 409,  \
    "ca-set-version-already-active-on-network")                                                                      \
  X(ErrCASetVersionWasPreviouslyActive, "ca set version was previously active", 422,                                 \
    "ca-set-version-was-previously-active")                                                                          \
  X(ErrCertificateValidationCreate, "one or more certificates is invalid", 400,                                      \
    "certificate-validation-failure-create")                                                                         \
  X(ErrCertificateValidationUpdate, "one or more certificates is invalid", 400,                                      \
    "certificate-validation-failure-update")                                                                         \
  X(ErrCertificateValidationActivate, "one or more certificates is invalid", 400,                                    \
    "certificate-validation-failure-activate")                                                                       \
  X(ErrCertificateLimitReached, "submitted certificates exceed the maximum allowed certificates limit", 422,         \
    "certificate-limit-reached")                                                                                     \
  X(ErrCASetVersionLimitReached, "maximum allowed ca set version's limit has been reached", 422,                     \
    "ca-set-version-limit-reached")                                                                                  \
  X(ErrDuplicateCASetVersion, "a version with same certificates exists in the ca set", 422,                          \
    "duplicate-ca-set-version")                                                                                      \
  X(ErrCASetInUseByEnrollments, "ca set bound to slot in HARLO", 409, "ca-set-in-use-by-enrollments")                \
  X(ErrCASetLinkedToHostnamesNotEnrollments, "ca set linked to hostnames and not to enrollments", 409,               \
    "ca-set-in-use-by-ostrel-hostnames-and-not-harlo-enrollments")                                                   \
  X(ErrCASetBoundToHostname, "ca set bound to hostname", 409, "ca-set-bound-to-hostname")                            \
  X(ErrCASetInUseByHostnames, "ca set already in use by hostnames", 409, "ca-set-in-use-by-hostnames")               \
  X(ErrCASetInUseByEnrollmentsAndHostnames, "ca set is linked to both enrollments and hostnames", 409,               \
    "ca-set-in-use-by-both-enrollments-and-hostnames")                                                               \
  X(ErrAnotherActivationInProgress, "another activation request in progress in the ca set", 409,                     \
    "another-activation-request-in-progress-in-the-ca-set")                                                          \
  X(ErrAnotherDeactivationInProgress, "another deactivation request in progress in the ca set", 409,                 \
    "another-deactivation-request-in-progress-in-the-ca-set")                                                        \
  X(ErrCASetVersionNotActiveOnNetwork, "ca set version not active on network", 409,                                  \
    "ca-set-version-not-active-on-network")                                                                          \
  X(ErrCASetVersionCannotBeDeactivated, "ca set version cannot be deactivated as it is not active on the network",   \
    409, "ca-set-version-not-active-on-network")                                                                     \
  X(ErrAssociationsTimeout, "fetching associations for ca set got timed out", 504,                                   \
    "cannot-get-ca-set-associations-timeout")                                                                        \
  X(ErrMissingCASetVersion, "ca set does not contain any version", 400, "missing-caset-version")                     \
  X(ErrCASetNameNotUnique, "ca set name is not unique", 409, "ca-set-name-is-not-unique")                            \
  X(ErrCASetLimitReached, "reached ca set limit", 422, "ca-set-limit-reached")                                       \
  X(ErrNoActiveCASetDeletion, "no active ca set deletion", 400, "no-active-cert-deletions")                          \
  X(ErrCertificateValidationFailure, "certificates validation failed", 400, "certificate-validation-failure")        \
  X(ErrUnknownQueryParameters, "the query parameter is not allowed", 400, "unknown-query-parameters")                \
  X(ErrJSONSchemaValidation, "JSON schema is not valid", 409, "json-schema-validation-error")                        \
  X(ErrAnotherActivationJustCompleted, "another activation request in progress in the ca set", 400,                  \
    "another-activation-just-completed-in-the-ca-set")                                                               \
  X(ErrPathVariableTypeMismatch, "path variable query parameter type mismatch", 400,                                 \
    "path-variable-query-param-type-mismatch")                                                                       \
  X(ErrUnauthorized, "unauthorized request", 401, "unauthorized")                                                    \
  X(ErrInternal, "internal error", 500, "internal-error")                                                            \
  X(ErrForbidden, "forbidden request", 403, "forbidden")                                                             \
  X(ErrFindAssociationsEnrollmentsWithHostnames, "ca set is linked to hostnames and could be linked to enrollments", \
    500, "find-associations-failed-for-enrollments-with-hostnames-linked")                                           \
  X(ErrFindAssociationsFailed, "ca set could be linked to hostnames", 500, "find-associations-failed")               \
  X(ErrCASetDeletionActiveVersions, "ca set cannot be deleted due to active versions", 400,                          \
    "ca-set-cannot-be-deleted-active-versions")                                                                      \
  X(ErrFindAssociationsHostnamesWithEnrollments, "ca set is linked to enrollments and could be linked to hostnames", \
    500, "find-associations-failed-for-hostnames-with-enrollments-linked")                                           \
  X(ErrFetchAssociationsHostnames, "fetch complete association details for hostnames is not possible", 500,          \
    "fetch-associations-failed-for-hostnames")                                                                       \
  X(ErrFetchAssociationsEnrollments, "fetch complete association details for enrollments is not possible", 500,      \
    "fetch-associations-failed-for-enrollments")                                                                     \
  X(ErrFetchAssociations, "fetch complete association details is not possible", 500, "fetch-associations-failed")   \
  X(ErrFindAssociationsEmptyHostnames, "ca set could be linked to hostnames", 500,                                   \
    "find-associations-failed-for-enrollments-with-empty-hostnames")                                                 \
  X(ErrCASetNotLinkedToEnrollments, "ca set is not linked to enrollments and could be linked to hostnames", 500,     \
    "find-associations-failed-for-ostrel-hostnames-but-harlo-enrollments-not-linked-to-ca-set")                      \
  X(ErrMediaTypeNotSupported, "media type is not supported", 415, "media-type-not-supported")                        \
  X(ErrMediaTypeNotAcceptable, "media type is not acceptable", 406, "media-type-not-acceptable")                     \
  X(ErrInvalidJSON, "invalid json", 400, "invalid-json")                                                             \
  X(ErrInvalidField, "invalid field", 400, "invalid-field")                                                          \
  X(ErrMissingRequiredQueryParameter, "missing required query parameter", 400, "missing-required-query-parameter")   \
  X(ErrCASetNameValidation, "ca set name validation failure", 400, "ca-set-name-validation-failure")

// Uses only the name and the text of a row; status and type serve Error::Is, which works on an
// array built from the same table. Example: the row of ErrInternal becomes inline const
// tivrak::Error ErrInternal = tivrak::Error::New("internal error"). So a new row adds the sentinel
// and its matching rule together, and a name used twice fails to compile.
#define TIVRAK_TRUSTSTORE_SENTINEL(name_, text_, status_, type_) inline const tivrak::Error name_ = tivrak::Error::New(text_);
// Two sentinels with one text are still different errors. ErrAnotherActivationInProgress and
// ErrAnotherActivationJustCompleted read alike, yet the first needs status 409 and the second 400
// with another type. In the other direction a 409 with ca-set-version-already-active-on-network
// matches both ErrCASetVersionIsActiveOnNetwork and ErrCASetVersionAlreadyActive, so a chain of
// tests on these sentinels takes the branch that comes first. Callers must not tell the problems
// apart by message.
TIVRAK_TRUSTSTORE_PROBLEMS(TIVRAK_TRUSTSTORE_SENTINEL)
#undef TIVRAK_TRUSTSTORE_SENTINEL

inline constexpr std::string_view kProblemTypePrefix = "/mtls-edge-truststore/error-types/";

// One entry of Error::Errors. Its Type is not looked at when a record is matched with the problem
// table, which reads only the type and status of the record itself; entries count only where two
// records are compared by their whole text.
struct ErrorItem {
  std::string Detail;
  std::string Pointer;
  json::Map<json::Any> ContextInfo;
  std::string Title;
  std::string Type;
  TIVRAK_JSON_RECORD(ErrorItem);
};

// The API error record; Status is always the answer's HTTP status.
class Error final : public ErrorRecord {
 public:
  // Must hold the full path, prefix included, to match a row: with status 404,
  // "/mtls-edge-truststore/error-types/ca-set-not-found" matches ErrCASetNotFound, while the bare
  // "ca-set-not-found" matches no row and leaves only the comparison with an equal record.
  std::string Type;
  std::string Title;
  std::string Detail;
  // The status in the body loses: a 404 answer whose body says 500 gives 404 here. Matching
  // depends on it, since a row needs both its status and its type; the type
  // json-schema-validation-error counts as ErrJSONSchemaValidation with 409 but not with 400.
  int64_t Status = 0;
  // Values of any JSON kind by key, so a reader has to check the kind of a value before using it.
  // A default record prints the map as null rather than as an empty object.
  json::Map<json::Any> ContextInfo;
  std::string Instance;
  json::List<ErrorItem> Errors;
  std::string Pointer;
  // The described fields are listed a second time in the source file, and Message() prints from
  // that description. A member added here alone would be missing from the JSON and from the text
  // by which Is compares two records.
  TIVRAK_JSON_RECORD(Error);

  // The whole record as indented JSON after the line "API error: ", with empty members written
  // too, so two records have the same text only when their fields agree.
  std::string Message() const override;
  // By the problem table above; otherwise an equal record (same status and text).
  bool Is(const tivrak::Error& target) const override;
};

// What callers hold: they see the operations and nothing of the HTTP side, which lives in the
// class behind Client(). That also lets another implementation stand in for it.
class MTLSTruststore {
 public:
  // Needed because Client() returns the implementation as a pointer to this base; without a
  // virtual destructor deleting it would be undefined behaviour, and its share in the session
  // might not be released.
  virtual ~MTLSTruststore() = default;
// One method for each entry of the operation list, the same list that makes the sentinels above.
// An added entry therefore changes the interface and the implementing class together; an operation
// with a special answer, such as the two that read Retry-After, needs a body written by hand.
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/mtlstruststore/operations.def"
};

// A client over the shared session.
std::unique_ptr<MTLSTruststore> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::mtlstruststore
