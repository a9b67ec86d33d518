// What the cloud-certificate types share: the package values, the attribute sets of algorithm
// instances, generations and activations with their record-to-model mappings, the warnings an
// answer carries, and the activation wait.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/cloudcertificates/cloudcertificates.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/core/importid/importid.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "tfplugin/framework/model.h"

namespace tivrak::provider::products::cloudcertificates {

namespace api = apiclient::cloudcertificates;
namespace framework = tfplugin::framework;
using typed::Op;

// ---- package values ----

// Key sizes by key type, in the order messages list them.
const std::vector<std::pair<std::string, std::vector<std::string>>>& keySizesByKeyType();

inline constexpr std::string_view notBlankPattern = R"(\S)";
inline constexpr std::string_view noOuterWhitespacePattern = R"(^\S(.*\S)?$)";
inline constexpr std::string_view lineageNameCharsPattern = R"(^[0-9a-zA-Z _.-]*$)";
inline constexpr std::string_view domainNamePattern = R"(^(\*\.)?([a-z0-9]([a-z0-9-]*[a-z0-9])?\.)+[a-z]{2,}$)";
inline constexpr std::string_view noLeadingWhitespacePattern = R"(^\S.*$)";
inline constexpr std::string_view twoLettersPattern = R"(^[A-Za-z]{2}$)";

// Key types known to keySizesByKeyType, each value a size of its key type.
framework::ValidatorPtr keySpecsValidator();

// ---- models ----

// Second-precision RFC 3339 text, or null for an absent time.
framework::String TimeText(const std::optional<Time>& t);
framework::String TimeText(const Time& t);

// One algorithm instance of a generation.
struct algorithmModel {
  framework::Int64 algorithm_instance_id;
  framework::String algorithm_instance_created_by, algorithm_instance_created_time, algorithm_instance_modified_by,
      algorithm_instance_modified_time, certificate_status, csr_expiration_date, csr_pem, signed_certificate_issuer,
      signed_certificate_not_valid_after_date, signed_certificate_not_valid_before_date, signed_certificate_pem,
      signed_certificate_serial_number, signed_certificate_sha256_fingerprint, trust_chain_pem;
  TIVRAK_ROWS(
      algorithmModel,
      TIVRAK_ATTR(algorithm_instance_id).Computed("Unique identifier of the algorithm instance."),
      TIVRAK_ATTR(algorithm_instance_created_by).Computed("Username of the person who created the algorithm instance."),
      TIVRAK_ATTR(algorithm_instance_created_time)
          .Computed("Time the algorithm instance was created, in RFC3339 format."),
      TIVRAK_ATTR(algorithm_instance_modified_by)
          .Computed("Username of the person who last modified the algorithm instance. Null if never modified."),
      TIVRAK_ATTR(algorithm_instance_modified_time)
          .Computed("Time the algorithm instance was last modified, in RFC3339 format. Null if never modified."),
      TIVRAK_ATTR(certificate_status)
          .Computed("Status of the certificate for this key type: `CSR_READY`, `CERT_UPLOAD_PROCESSING`, "
                    "`READY_FOR_USE`, or `ABANDONED`."),
      TIVRAK_ATTR(csr_expiration_date).Computed("Date when the CSR expires, in RFC3339 format."),
      TIVRAK_ATTR(csr_pem).Computed("PEM-encoded certificate signing request."),
      TIVRAK_ATTR(signed_certificate_issuer)
          .Computed("Issuer field of the signed certificate. Null until a certificate is uploaded."),
      TIVRAK_ATTR(signed_certificate_not_valid_after_date)
          .Computed("Expiration date of the signed certificate, in RFC3339 format. Null until a certificate is "
                    "uploaded."),
      TIVRAK_ATTR(signed_certificate_not_valid_before_date)
          .Computed("Start of validity of the signed certificate, in RFC3339 format. Null until a certificate is "
                    "uploaded."),
      TIVRAK_ATTR(signed_certificate_pem)
          .Computed("PEM-encoded signed certificate. Null until a certificate is uploaded."),
      TIVRAK_ATTR(signed_certificate_serial_number)
          .Computed("Serial number of the signed certificate in hex format. Null until a certificate is uploaded."),
      TIVRAK_ATTR(signed_certificate_sha256_fingerprint)
          .Computed("SHA-256 fingerprint of the signed certificate. Null until a certificate is uploaded."),
      TIVRAK_ATTR(trust_chain_pem)
          .Computed("PEM-encoded trust chain uploaded alongside the signed certificate. Null if none was uploaded."))
};
using AlgorithmMap = std::map<std::string, algorithmModel>;

// The values every generation shows, for the models that carry them.
#define TIVRAK_CC_GENERATION_FIELDS                                                                       \
  framework::Nested<AlgorithmMap> algorithms;                                                             \
  framework::String first_promoted_to_production_time, generation_created_by, generation_created_time, \
      generation_modified_by, generation_modified_time;
#define TIVRAK_CC_GENERATION_ROWS                                                                              \
  TIVRAK_ATTR(algorithms)                                                                                      \
      .Computed("Per key-type (RSA or ECDSA) certificate details for this generation, keyed by key_type. "     \
                "Populated only when expand_generations is true."),                                            \
      TIVRAK_ATTR(first_promoted_to_production_time)                                                           \
          .Computed("Time the generation was first promoted to production, in RFC3339 format. Null if never "  \
                    "promoted, or if not requested via expand_generations."),                                  \
      TIVRAK_ATTR(generation_created_by)                                                                       \
          .Computed("Username of the person who created this generation. Populated only when "                 \
                    "expand_generations is true."),                                                            \
      TIVRAK_ATTR(generation_created_time)                                                                     \
          .Computed("Time the generation was created, in RFC3339 format. Populated only when "                 \
                    "expand_generations is true."),                                                            \
      TIVRAK_ATTR(generation_modified_by)                                                                      \
          .Computed("Username of the person who last modified this generation. Populated only when "           \
                    "expand_generations is true."),                                                            \
      TIVRAK_ATTR(generation_modified_time)                                                                    \
          .Computed("Time the generation was last modified, in RFC3339 format. Null if not requested via "     \
                    "expand_generations, or if the generation has never been modified since creation.")

// A generation a lineage points at (head, production, staging, previous production).
struct generationPointerModel {
  framework::Int64 generation_id;
  framework::String generation_status;
  TIVRAK_CC_GENERATION_FIELDS
  TIVRAK_ROWS(generationPointerModel, TIVRAK_ATTR(generation_id).Computed("Unique identifier of the generation."),
              TIVRAK_ATTR(generation_status).Computed("Status of the generation."), TIVRAK_CC_GENERATION_ROWS)
};

// The generation values of `g` into a model that carries them.
template <typename M>
void mapCommonGeneration(const api::Generation& g, M& m);

struct activationErrorModel {
  framework::String message, type;
  TIVRAK_ROWS(activationErrorModel,
              TIVRAK_ATTR(message)
                  .Computed("Error message information when the activation failed.")
                  .Copy(&api::ActivationError::Message),
              TIVRAK_ATTR(type)
                  .Computed("Error type information when the activation failed.")
                  .Copy(&api::ActivationError::Type))
};

// The values every activation shows, for the models that carry them, copied from the activation's
// answer.
#define TIVRAK_CC_ACTIVATION_FIELDS                                                                       \
  framework::String activation_type, activation_status;                                                   \
  framework::Int64 generation_id;                                                                         \
  framework::String activation_created_time, activation_modified_time, created_by, modified_by;           \
  framework::Int64 pre_empted_by;                                                                         \
  framework::Nested<std::vector<activationErrorModel>> errors;
#define TIVRAK_CC_ACTIVATION_ROWS                                                                              \
  TIVRAK_ATTR(activation_type)                                                                                 \
      .Computed("The type of the activation operation: `PROMOTE`, `ROLLBACK`, or `REPLACE_STAGING`.")          \
      .Copy(&api::GetActivationStatusResponse::ActivationType),                                                \
      TIVRAK_ATTR(activation_status)                                                                           \
          .Computed("The status of the activation request: `INIT`, `PENDING`, `IN_PROGRESS`, `DELAYED`, "      \
                    "`COMPLETE`, `PARTIAL_SUCCESS`, `FAILED`, `ABORTED`, or `PRE_EMPTED`.")                    \
          .Copy(&api::GetActivationStatusResponse::ActivationStatus),                                          \
      TIVRAK_ATTR(generation_id)                                                                               \
          .Computed("The unique identifier of the generation being activated.")                                \
          .Copy(&api::GetActivationStatusResponse::GenerationID),                                              \
      TIVRAK_ATTR(activation_created_time)                                                                     \
          .Computed("The time the activation request was created.")                                            \
          .Copy(&api::GetActivationStatusResponse::ActivationCreatedTime),                                     \
      TIVRAK_ATTR(activation_modified_time)                                                                    \
          .Computed("The time the activation request was last modified.")                                      \
          .Copy(&api::GetActivationStatusResponse::ActivationModifiedTime),                                    \
      TIVRAK_ATTR(created_by)                                                                                  \
          .Computed("The user who created the activation request.")                                            \
          .Copy(&api::GetActivationStatusResponse::CreatedBy),                                                 \
      TIVRAK_ATTR(modified_by)                                                                                 \
          .Computed("The user who last modified the activation request.")                                      \
          .Copy(&api::GetActivationStatusResponse::ModifiedBy),                                                \
      TIVRAK_ATTR(pre_empted_by)                                                                               \
          .Computed("The activation request that pre-empted (superseded) this one, or null if this "           \
                    "activation was not pre-empted.")                                                          \
          .Copy(&api::GetActivationStatusResponse::PreEmptedBy),                                               \
      TIVRAK_ATTR(errors)                                                                                      \
          .Computed("Errors recorded while processing the activation. Null when there are none.")             \
          .EmptyNull()                                                                                         \
          .Copy(&api::GetActivationStatusResponse::Errors)

// The activation values, then its ID: what the activation resource tracks per network.
struct networkActivationModel {
  TIVRAK_CC_ACTIVATION_FIELDS
  framework::Int64 activation_id;
  TIVRAK_ROWS(networkActivationModel, TIVRAK_CC_ACTIVATION_ROWS,
              TIVRAK_ATTR(activation_id)
                  .Computed("The unique identifier of the activation.")
                  .Copy(&api::GetActivationStatusResponse::ActivationID))
};

// ---- mappings ----

// Null for an empty list; a later entry of a key type replaces an earlier one.
framework::Nested<AlgorithmMap> mapLineageAlgorithms(const std::vector<api::Algorithm>& algorithms);
generationPointerModel mapGenerationPointer(const api::GenerationPointer& pointer);
template <typename P>
framework::Nested<generationPointerModel> mapOptionalPointer(const std::optional<P>& pointer) {
  if (!pointer) return {};
  return mapGenerationPointer(*pointer);
}
// What every lineage model shows alike: its settings, users and times, its key specs and its
// generation pointers (the signing target the head, else current production). The SANs and the
// subject differ by model and are the caller's.
template <typename M>
Status mapLineageCore(Op& op, const api::Lineage& l, M& m) {
  m.account_id = framework::String::Known(l.AccountID);
  m.contract_id = framework::String::Known(l.ContractID);
  m.geo_class = framework::String::Known(l.GeoClass);
  m.group_id = framework::Int64::Known(l.GroupID);
  m.lineage_name = framework::String::Known(l.LineageName);
  m.lineage_type = framework::String::Known(l.LineageType);
  m.secure_network = framework::String::Known(l.SecureNetwork);
  m.stack_mode = framework::String::Known(l.StackMode);
  m.lineage_created_by = framework::String::Known(l.LineageCreatedBy);
  m.lineage_modified_by = framework::String::Known(l.LineageModifiedBy);
  m.lineage_created_time = TimeText(l.LineageCreatedTime);
  m.lineage_modified_time = TimeText(l.LineageModifiedTime);
  std::map<std::string, std::string> specs;
  for (const api::KeySpecResponse& k : l.KeySpecs) specs[k.KeyType] = k.KeySize;
  TIVRAK_RETURN_IF_ERROR(op.Append(framework::MapValueFrom(tfplugin::value::Type::String(), specs, &m.key_specs)));
  m.head = mapOptionalPointer(l.Head);
  m.current_production = mapOptionalPointer(l.CurrentProduction);
  m.previous_production = mapOptionalPointer(l.PreviousProduction);
  m.current_staging = mapOptionalPointer(l.CurrentStaging);
  m.signing_target = l.Head ? m.head : (l.CurrentProduction ? m.current_production : decltype(m.head)());
  return Ok();
}

// The activation's common values and its ID.
networkActivationModel mapActivationCore(const api::GetActivationStatusResponse& a);

template <typename M>
void mapCommonGeneration(const api::Generation& g, M& m) {
  m.algorithms = mapLineageAlgorithms(g.Algorithms);
  m.first_promoted_to_production_time = TimeText(g.FirstPromotedToProductionTime);
  m.generation_created_by = framework::String::FromPointer(g.GenerationCreatedBy);
  m.generation_created_time = TimeText(g.GenerationCreatedTime);
  m.generation_modified_by = framework::String::FromPointer(g.GenerationModifiedBy);
  m.generation_modified_time = TimeText(g.GenerationModifiedTime);
}

// What the platform reports of an accepted write (common::reported): one warning per item, summary
// its title, detail its detail; an upload's errors and notices as well as its warnings.
void addValidationWarnings(Op& op, const std::optional<api::ValidationResults>& results);
void addUploadValidationWarnings(Op& op, const std::optional<api::UploadValidationResults>& results);

// ---- activations ----

using Diagnostics = tfplugin::value::Diagnostics;

struct AwaitResult {
  std::optional<api::GetActivationStatusResponse> activation;
  Diagnostics diagnostics;
};

// Follows the activation of `network` among `activations` until it reaches a final status or
// the context ends; `on_found` hears its ID first.
AwaitResult awaitNetworkActivation(const Context& ctx, api::CloudCertificates& client, int64_t lineage_id,
                                   std::string_view network, const std::vector<api::GetActivationStatusResponse>& activations,
                                   Duration poll_interval, const std::function<void(int64_t)>& on_found = nullptr);
Diagnostics activationTerminalStatusDiagnostics(const api::GetActivationStatusResponse& a);
// Whether an activation's status is one it ends in.
bool activationEnded(const std::string& status);
// The activation that made `generation` live on `network`: the lineage's newest activation
// there that ended COMPLETE or PARTIAL_SUCCESS, when it is of that generation; none otherwise.
Result<std::optional<api::GetActivationStatusResponse>> doneActivation(const Context& ctx,
                                                                       api::CloudCertificates& client,
                                                                       int64_t lineage, int64_t generation,
                                                                       std::string_view network);
// The failures every activation-starting call can meet; empty when `err` is none of them.
Diagnostics sharedActivationErrorDiagnostics(const Error& err, int64_t lineage_id, std::string_view operation);

// Polls the generation every `interval` until each wanted key type shows a signed certificate;
// the first failed read ends it, and so does `timeout`.
Result<api::GetGenerationResponse> waitForSignedAlgorithms(const Context& ctx, api::CloudCertificates& client,
                                                           int64_t lineage, int64_t generation,
                                                           const std::vector<std::string>& wanted, Duration interval,
                                                           Duration timeout);

// One row of a table that words an API error: the first pattern the error matches gives the one
// error diagnostic.
struct ErrorRow {
  const Error* pattern;
  std::string summary, detail;
};
Diagnostics FirstMatch(const Error& err, const std::vector<ErrorRow>& rows, std::string otherwise_summary,
                       std::string otherwise_detail);

// How the actions word the platform's refusals: the shared activation errors first where the
// action starts an activation, then the action's own patterns, then a generic failure.
Diagnostics rollbackLineageErrorDiagnostics(const Error& err, int64_t lineage, int64_t generation);
Diagnostics replaceStagingLineageErrorDiagnostics(const Error& err, int64_t lineage, int64_t generation);
Diagnostics renewLineageErrorDiagnostics(const Error& err, int64_t lineage);
Diagnostics deleteGenerationErrorDiagnostics(const Error& err, int64_t lineage, int64_t generation);

// ---- import IDs ----

// A part of an import ID that is a positive decimal ID, refused with "Invalid Import ID" naming
// `what`.
importid::Part ImportedID(const std::string& what);

}  // namespace tivrak::provider::products::cloudcertificates
