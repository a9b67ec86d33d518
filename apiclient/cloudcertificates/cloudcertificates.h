// Client of the cloud-certificate service: lineages and their activity, generations and their
// signed certificates, activations and hostname bindings.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "apiclient/cloudcertificates/types.h"
#include "apiclient/frame/table.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
// Declared by name alone because the interface just takes a shared_ptr to it; code that creates a
// session must include its header.
class Session;
}

namespace tivrak::apiclient::cloudcertificates {

// Stands between the operation's sentinel and the details when validation refuses a request, as in
// "renaming lineage: struct validation: LineageName: cannot be blank".
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
// Expands the operation table into one sentinel per operation, such as ErrGetLineage, which serves
// both to match an error and as the start of its message.
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/cloudcertificates/operations.def"

// The API error record; Status is always the answer's HTTP status.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  int64_t Status = 0;
  std::string Detail;
  std::string Instance;
  // Left out of the JSON text when empty, whereas the other members are written even as empty
  // strings.
  std::map<std::string, json::Any> Context;
  TIVRAK_JSON_RECORD(Error);

  // Renders the record as indented JSON after "API error:", so the text changes with its members
  // and is unsuited to matching; use Is for that.
  std::string Message() const override;
  // A target Error matches when each of its Type, Title and Status is unset or equal to ours.
  bool Is(const tivrak::Error& target) const override;
};

// An error pattern: an Error with only its problem type set.
tivrak::Error Pattern(std::string type);

// The error patterns callers match the operations' errors against.
inline const tivrak::Error ErrLineageAccountNotAllowed = Pattern("/error-types/lineage-account-not-allowed");
// These patterns set Type alone, so title and status play no part: a record of this type matches
// with status 400 or 409 alike. The comparison takes the whole string, including the
// "/error-types/" prefix, and is case-sensitive.
inline const tivrak::Error ErrCertAlreadyUploaded = Pattern("/error-types/cert-already-uploaded");
inline const tivrak::Error ErrGenerationImmutable = Pattern("/error-types/generation-immutable");
inline const tivrak::Error ErrCertExpiryInvalid = Pattern("/error-types/cert-expiry-invalid");
inline const tivrak::Error ErrCertParseError = Pattern("/error-types/cert-parse-error");
inline const tivrak::Error ErrCertCSRMismatch = Pattern("/error-types/cert-csr-mismatch");
inline const tivrak::Error ErrUnknownKeyType = Pattern("/error-types/unknown-key-type");
inline const tivrak::Error ErrDomainNotValidatedUploadFailed = Pattern("/error-types/domain-not-validated-upload-failed");
inline const tivrak::Error ErrCertificateNotFound = Pattern("/error-types/certificate-not-found");
inline const tivrak::Error ErrLineageNotFound = Pattern("/error-types/lineage-not-found");
inline const tivrak::Error ErrLineageNameConflict = Pattern("/error-types/lineage-name-conflict");
// Status does not separate this from ErrLineageNotFound; the problem type does.
inline const tivrak::Error ErrGenerationNotFound = Pattern("/error-types/generation-not-found");
inline const tivrak::Error ErrGenerationDeployed = Pattern("/error-types/generation-deployed");
inline const tivrak::Error ErrGenerationDeleteConflict = Pattern("/error-types/generation-delete-conflict");
inline const tivrak::Error ErrLastGeneration = Pattern("/error-types/last-generation");
inline const tivrak::Error ErrLineageHasActiveProduction = Pattern("/error-types/lineage-has-active-production");
inline const tivrak::Error ErrLineageHasActiveStaging = Pattern("/error-types/lineage-has-active-staging");
inline const tivrak::Error ErrPendingActivationInProgress = Pattern("/error-types/pending-activation-in-progress");
inline const tivrak::Error ErrRenewBlockedHeadOnStaging = Pattern("/error-types/renew-blocked-head-on-staging");
inline const tivrak::Error ErrConfirmationRequired = Pattern("/error-types/confirmation-required");
inline const tivrak::Error ErrNoCurrentProduction = Pattern("/error-types/no-current-production");
inline const tivrak::Error ErrCompletePreconditionFailed = Pattern("/error-types/complete-precondition-failed");
inline const tivrak::Error ErrLineageNoHeadGeneration = Pattern("/error-types/lineage-no-head-generation");
inline const tivrak::Error ErrSingleGenerationActivationNotSupported =
    Pattern("/error-types/single-generation-activation-not-supported");
inline const tivrak::Error ErrActivationCooldownInEffect = Pattern("/error-types/activation-cooldown-in-effect");
inline const tivrak::Error ErrReplaceStagingHeadNotOnStaging =
    Pattern("/error-types/replace-staging-head-not-on-staging");
inline const tivrak::Error ErrNoCurrentStaging = Pattern("/error-types/no-current-staging");
inline const tivrak::Error ErrLineageBadRequest = Pattern("/error-types/lineage-bad-request");
inline const tivrak::Error ErrIncompleteCertMaterial = Pattern("/error-types/incomplete-cert-material");
inline const tivrak::Error ErrRollbackUnavailable = Pattern("/error-types/rollback-unavailable");
inline const tivrak::Error ErrUpstreamActivationError = Pattern("/error-types/upstream-activation-error");
// A new pattern also needs a row in the test's table, which checks each listed type against each
// listed pattern and so catches two patterns that share a type.
inline const tivrak::Error ErrActivationNotFound = Pattern("/error-types/activation-not-found");

// The methods come from the table that also yields the sentinels, so a new entry there gives both
// a method and an error to match. Callers hold this interface, while the implementing class stays
// private to its source file.
class CloudCertificates {
 public:
  // Virtual because Client returns the implementation through a unique_ptr to this base, which
  // deletes it by the base type.
  virtual ~CloudCertificates() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/cloudcertificates/operations.def"
};

// A client over the shared session.
std::unique_ptr<CloudCertificates> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::cloudcertificates
