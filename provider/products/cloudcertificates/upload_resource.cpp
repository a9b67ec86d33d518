// tivrak_cloudcertificates_upload: the signed certificates of one generation of a lineage. It
// binds to the lineage's head (or, for a lineage without one, to the head that completing the
// production generation makes) and never moves: a plan that would need another generation
// replaces it. Deleting it only forgets it; the certificates stay on the platform.
#include <fmt/format.h>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/retry/poll.h"
#include "provider/core/validators/validators.h"
#include "provider/products/cloudcertificates/cloudcertificates.h"
#include "provider/products/cloudcertificates/internal.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/timeouts.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::cloudcertificates {

namespace {

namespace hostlog = tfplugin::hostlog;
using framework::Bool;
using framework::Int64;
using framework::String;

// The lineage lookups here ask for both, because the code prefers the head and turns to the
// production generation only when there is no head.
const std::vector<api::ExpandGenerations> kHeadAndProduction = {"HEAD", "CURRENT_PRODUCTION"};

// An upload belongs to one lineage for life, so a changed ID replaces the resource instead of
// updating it.
framework::Attribute LineageRules(framework::Attribute a) {
  return std::move(a).Validators({framework::Int64AtLeast(1)}).PlanModifiers({framework::RequiresReplace()});
}
// With a default, acknowledge_warnings has a definite value in the plan even when the
// configuration leaves it out, and the requests can send it as a plain bool.
framework::Attribute DefaultFalse(framework::Attribute a) { return std::move(a).Default(framework::StaticBool(false)); }
// The keys must be the platform's own key type names, since they are compared directly with the
// KeyType of a generation's algorithms. An empty map is refused, so an upload has at least one
// certificate to send and wait for.
framework::Attribute AlgorithmsRules(framework::Attribute a) {
  return std::move(a).Validators({framework::MapSizeBetween(1, 2), framework::MapKeysOneOf({"RSA", "ECDSA"})});
}
std::string PEMMessage(std::string_view pattern) { return fmt::format("must be in PEM format: '{}'", pattern); }

// The algorithm attributes as this resource uses them: the certificate and its chain given, the
// rest reported.
std::vector<framework::Attribute> AlgorithmAttributes() {
  // The attributes come from the model shared with other code; only the two settable ones get a
  // use here. The loop then finds those two by name to give them this resource's description and
  // validators, so renaming either in the model would silently skip its checks.
  std::vector<framework::Attribute> attrs = typed::Attributes<algorithmModel>(
      {{"signed_certificate_pem", typed::Use::kRequired}, {"trust_chain_pem", typed::Use::kOptional}});
  for (framework::Attribute& a : attrs) {
    if (a.name == "signed_certificate_pem") {
      a.description = "PEM-encoded signed certificate for this key type.";
      a.validators = {framework::StringLengthAtLeast(1),
                      framework::StringRegexMatches(std::string(validators::kCertificatePattern),
                                                    PEMMessage(validators::kCertificatePattern))};
    } else if (a.name == "trust_chain_pem") {
      a.description = "PEM-encoded trust chain uploaded with the certificate.";
      a.validators = {framework::StringRegexMatches(std::string(validators::kCertificateChainPattern),
                                                    PEMMessage(validators::kCertificateChainPattern))};
    }
  }
  return attrs;
}

constexpr const char* kTimeoutText =
    "Optional configurable timeout for polling until the uploaded certificate(s) finish processing "
    "server-side.";
// The defaults stated in the schema come from a default-built uploadResourceConfig, while the
// waits in Create and Update fall back to the pollTimeout of the config given to the factory.
// Change the default in the struct and both follow.
std::vector<framework::Attribute> TimeoutEntries() {
  return framework::TimeoutsAttribute({.create = true,
                                       .update = true,
                                       .descriptions = {{"create", kTimeoutText}, {"update", kTimeoutText}},
                                       .defaults = {{"create", uploadResourceConfig{}.pollTimeout},
                                                    {"update", uploadResourceConfig{}.pollTimeout}}})
      .attributes;
}

// Plan, state and configuration of the resource in one model. The attributes marked KeepState are
// fixed for a given generation, so an update plans them with their prior values; status, promotion
// and modification values can change under the same generation and are not kept. ModifyPlan undoes
// the kept generation_id when the upload has to be replaced.
struct uploadResourceModel {
  Int64 lineage_id, generation_id;
  Bool acknowledge_warnings;
  String generation_status, first_promoted_to_production_at, generation_created_by, generation_created_time,
      generation_modified_by, generation_modified_time;
  framework::Nested<AlgorithmMap> algorithms;
  framework::Timeouts timeouts;
  TIVRAK_ROWS(
      uploadResourceModel, TIVRAK_ATTR(lineage_id).Required("Lineage to upload to.").With(LineageRules),
      TIVRAK_ATTR(generation_id)
          .Computed("Generation the resource is bound to; set on create and never changed afterwards.")
          .KeepState(),
      TIVRAK_ATTR(acknowledge_warnings)
          .OptionalComputed("Acknowledge non-fatal warnings of the upload or completion request. Changing it never "
                            "uploads again.")
          .With(DefaultFalse),
      TIVRAK_ATTR(generation_status).Computed("Status of the generation."),
      TIVRAK_ATTR(first_promoted_to_production_at)
          .Computed("First promotion to production, RFC 3339; null if never promoted."),
      TIVRAK_ATTR(generation_created_by).Computed("User who created the generation.").KeepState(),
      TIVRAK_ATTR(generation_created_time).Computed("Creation time, RFC 3339.").KeepState(),
      TIVRAK_ATTR(generation_modified_by).Computed("User who last modified the generation."),
      TIVRAK_ATTR(generation_modified_time).Computed("Last modification time, RFC 3339."),
      TIVRAK_ATTR(algorithms)
          .Required("Signed certificate material keyed by key type, at most one RSA and one ECDSA entry.")
          .Inner(AlgorithmAttributes)
          .With(AlgorithmsRules),
      TIVRAK_ATTR(timeouts).Optional("Create and update timeouts.").Inner(TimeoutEntries))
};

// Only null means that there is no certificate: an unknown one counts as present.
bool HasPEM(const algorithmModel& a) { return !a.signed_certificate_pem.IsNull(); }
// Null and unknown both become empty text, so a chain left out compares equal to an empty one and
// is sent as empty.
std::string Text(const String& s) { return s.IsKnown() ? s.ValueString() : ""; }

// What separates the configured algorithms from those that exist, by key type. toAdd and changed
// hold the configured entries, ready to be sent or named; removed holds the existing ones. A key
// type that is the same on both sides is in none of them.
struct Diff {
  AlgorithmMap toAdd, changed, removed;
};

// Compares by key type, counting an existing entry without a certificate as missing. With RSA and
// ECDSA configured, and existing entries of an identical RSA certificate and an ECDSA key that has
// only its CSR, toAdd gets ECDSA and the other two sets stay empty. Create compares with the
// platform's generation, Update and ModifyPlan with the prior state.
Diff diffAlgorithms(const AlgorithmMap& desired, const AlgorithmMap& existing) {
  Diff d;
  for (const auto& [key, want] : desired) {
    auto it = existing.find(key);
    if (it == existing.end() || !HasPEM(it->second)) {
      d.toAdd[key] = want;
      continue;
    }
    // A value not known until apply cannot be compared, so the entry is left out of all three sets
    // instead of being reported as a change.
    if (want.signed_certificate_pem.IsUnknown() || want.trust_chain_pem.IsUnknown()) continue;
    // The comparison is of exact text: the same certificate with different line breaks counts as
    // changed. A different chain alone is enough too.
    if (Text(want.signed_certificate_pem) != Text(it->second.signed_certificate_pem) ||
        Text(want.trust_chain_pem) != Text(it->second.trust_chain_pem)) {
      d.changed[key] = want;
    }
  }
  for (const auto& [key, have] : existing) {
    // An existing algorithm without a certificate is not a removal, since leaving it out of the
    // configuration takes nothing away.
    if (HasPEM(have) && !desired.contains(key)) d.removed[key] = have;
  }
  return d;
}

// Shapes entries for a request: key type to certificate and chain. It sends whatever it is given,
// so callers choose between the whole configuration and just the toAdd part.
api::SignedCertificates Certificates(const AlgorithmMap& entries) {
  api::SignedCertificates out;
  for (const auto& [key, a] : entries) out[key] = {Text(a.signed_certificate_pem), Text(a.trust_chain_pem)};
  return out;
}

// Gives the known upload errors a title and text of their own; another error is reported under the
// general title with its own message. Create and Update share it, so the wording must fit both a
// first upload and an added algorithm.
Diagnostics uploadCertificateErrorDiagnostics(const Error& err, int64_t lineage, int64_t generation) {
  return FirstMatch(
      err,
      {{&api::ErrGenerationImmutable, "Generation Immutable",
        fmt::format("Generation {} of lineage {} has already been promoted to production and can no longer be "
                    "modified directly.",
                    generation, lineage)},
       {&api::ErrCertAlreadyUploaded, "Certificate Already Uploaded",
        "A signed certificate was already uploaded for this algorithm instance."},
       {&api::ErrLineageNotFound, "Lineage Not Found", fmt::format("No certificate lineage found with ID {}.", lineage)},
       {&api::ErrCertificateNotFound, "Generation Not Found",
        fmt::format("No generation {} found for lineage {}.", generation, lineage)},
       {&api::ErrCertExpiryInvalid, "Invalid Certificate Validity",
        "The uploaded certificate's validity dates are invalid."},
       {&api::ErrCertParseError, "Certificate Parse Error",
        "The uploaded certificate is malformed or could not be parsed."},
       {&api::ErrCertCSRMismatch, "Certificate/CSR Mismatch",
        "The uploaded certificate's public key does not match the stored CSR."},
       {&api::ErrUnknownKeyType, "Unknown Key Type", "The given key type is not part of the lineage's key specs."},
       {&api::ErrDomainNotValidatedUploadFailed, "Domain Not Validated",
        "One or more SANs are not yet Domain Validated."}},
      "Failed to upload signed certificate", err.Message());
}

// Completion has its own table because it acts on the lineage: when it fails there is no new
// generation whose ID a message could name.
Diagnostics completeLineageErrorDiagnostics(const Error& err, int64_t lineage) {
  return FirstMatch(
      err,
      {{&api::ErrLineageNotFound, "Lineage Not Found", fmt::format("No certificate lineage found with ID {}.", lineage)},
       {&api::ErrNoCurrentProduction, "No Current Production",
        fmt::format("Lineage {} has no current production generation to complete.", lineage)},
       {&api::ErrCompletePreconditionFailed, "Complete Precondition Failed",
        "A pending head generation already exists, or no unique CSR_READY algorithm matching the given key type "
        "was found on production."},
       {&api::ErrCertParseError, "Certificate Parse Error",
        "The uploaded certificate is malformed or could not be parsed."},
       {&api::ErrCertCSRMismatch, "Certificate/CSR Mismatch",
        "The uploaded certificate's public key does not match the stored CSR."}},
      "Failed to complete lineage", err.Message());
}

// The generation's signed algorithms that are configured (every signed one when `desired` is
// absent), and its other values.
void mapGenerationToUploadModel(int64_t lineage, const api::GetGenerationResponse& g, const AlgorithmMap* desired,
                                uploadResourceModel& m) {
  m.lineage_id = Int64::Known(lineage);
  m.generation_id = Int64::Known(g.GenerationID);
  m.generation_status = String::Known(g.GenerationStatus);
  m.first_promoted_to_production_at = TimeText(g.FirstPromotedToProductionTime);
  m.generation_created_time = TimeText(g.GenerationCreatedTime);
  m.generation_modified_time = TimeText(g.GenerationModifiedTime);
  m.generation_created_by = String::FromPointer(g.GenerationCreatedBy);
  m.generation_modified_by = String::FromPointer(g.GenerationModifiedBy);
  // Algorithms that are still unsigned are dropped, so state lists accepted certificates only.
  // With a desired map, signed ones outside it are dropped as well: if RSA is configured and the
  // generation has RSA and ECDSA signed, state gets RSA alone and the plan shows no difference for
  // ECDSA.
  std::vector<api::Algorithm> kept;
  for (const api::Algorithm& a : g.Algorithms) {
    if (a.SignedCertificatePEM && (desired == nullptr || desired->contains(a.KeyType))) kept.push_back(a);
  }
  m.algorithms = mapLineageAlgorithms(kept);
}

// The two numbers are in the order UploadImportID reads them; the third part is left out, so an
// import done this way does not acknowledge warnings. The resource address is left for the user to
// fill in.
std::string Recover(int64_t lineage, int64_t generation) {
  return fmt::format("terraform import <resource address> {},{}", lineage, generation);
}

// What wrote each member of an upload or a completion (base/rehearsal.h).
void TieUpload(const Context& ctx) {
  Rehearsal::Wrote(ctx, "lineage_id", "LineageID");
  // No attribute of the configuration supplies this member, so it is recorded as filled in, with
  // where its value comes from, and not as written by an attribute.
  Rehearsal::Filled(ctx, "GenerationID", "the generation the lineage's head gives, or the one in state");
  Rehearsal::Wrote(ctx, "algorithms", "Body.Algorithms");
  Rehearsal::Wrote(ctx, "algorithms.*.signed_certificate_pem", "Body.Algorithms.*.SignedCertificatePEM");
}

// The resource's operations. ModifyPlan decides whether a change can stay on the bound generation;
// if so Update adds the missing algorithms there, and if not a fresh Create binds to another
// generation. Create and Update need the polling settings and are members, while the rest are
// static. The object is not changed after construction, so one instance can serve many resources.
class Steps {
 public:
  explicit Steps(uploadResourceConfig config) : config_(config) {}

  // Picks the generation by what the lineage has: a head is uploaded to directly, a lineage with
  // only a production generation is completed, which makes a head, and one with neither is an
  // error. Both working branches leave the generation ID and the key types to wait for, and the
  // shared tail binds the state and polls.
  Status Create(Op& op, uploadResourceModel& m) const {
    hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Upload Resource Create");
    const AlgorithmMap desired = m.algorithms.ValueOrEmpty();
    const int64_t lineage = m.lineage_id.ValueInt64();
    auto client = op.Client(api::Client);
    TieUpload(op.ctx);
    // A rehearsal's lineage has no head to find: the upload the configuration decides is played alone.
    if (Rehearsal::Active(op.ctx)) {
      // Generation 0 stands in for the head that was not looked up, and warnings are not
      // acknowledged. Only an error of the played request matters: the model is left as it was and
      // MarkCreated is not reached.
      auto played = client->UploadSignedCertificate(op.ctx, {lineage, 0, false, {Certificates(desired), {}}});
      if (!played.ok()) return played.error();
      return Ok();
    }
    auto got = client->GetLineage(op.ctx, {lineage, kHeadAndProduction});
    if (!got.ok()) return op.AddError("Failed to look up lineage head generation", got.error().Message());
    int64_t generation = 0;
    std::vector<std::string> wanted;
    if (got->Head) {
      generation = got->Head->HeadGenerationID;
      auto head = client->GetGeneration(op.ctx, {lineage, generation});
      if (!head.ok()) return op.AddError("Failed to read head generation", head.error().Message());
      const Diff d = diffAlgorithms(desired, mapLineageAlgorithms(head->Algorithms).ValueOrEmpty());
      // A head that holds the configured certificates, and only those, is this upload done (one
      // whose wait ran out before the platform signed them): it is taken as it is.
      const bool done = d.toAdd.empty() && d.changed.empty() && d.removed.empty();
      // Unless the head matches completely, one signed certificate on it is enough to refuse. With
      // RSA and ECDSA configured and only the same RSA signed on the head, toAdd holds ECDSA, so
      // done is false and the error names RSA. Such a generation is to be imported, after which an
      // update can add ECDSA.
      for (const api::Algorithm& a : head->Algorithms) {
        if (!a.SignedCertificatePEM || done) continue;
        return op.AddError("Head Generation Already Has A Signed Certificate",
                           fmt::format("Generation {} of lineage {} already has an accepted signed certificate for the "
                                       "{} algorithm. Import the existing upload instead: {}",
                                       generation, lineage, a.KeyType, Recover(lineage, generation)));
      }
      if (!done) {
        // The whole configuration can be sent because the loop above has returned if the head had
        // any signed certificate.
        auto uploaded = client->UploadSignedCertificate(
            op.ctx, {lineage, generation, m.acknowledge_warnings.ValueBool(), {Certificates(desired), {}}});
        if (!uploaded.ok()) return op.Append(uploadCertificateErrorDiagnostics(uploaded.error(), lineage, generation));
        addUploadValidationWarnings(op, uploaded->ValidationResults);
      }
      // Filled in for a finished head as well: its certificates already show, so the wait below
      // ends with its first successful read, which also supplies the values for the state.
      for (const auto& [key, a] : desired) wanted.push_back(key);
    } else if (got->CurrentProduction) {
      // Without a head, the certificates go in through completion, which starts from the
      // production generation. That generation is read first to learn which of the configured ones
      // it already holds.
      const int64_t production = got->CurrentProduction->ProductionGenerationID;
      auto current = client->GetGeneration(op.ctx, {lineage, production});
      if (!current.ok()) return op.AddError("Failed to read current production generation", current.error().Message());
      const Diff d = diffAlgorithms(desired, mapLineageAlgorithms(current->Algorithms).ValueOrEmpty());
      // Completion only adds algorithms, so a configured certificate that differs from the
      // accepted one could not take effect. Stopping here comes before anything is sent.
      if (!d.changed.empty()) {
        return op.AddError("Algorithm Change Not Supported",
                           fmt::format("the {} algorithm instance already has an accepted signed certificate; it "
                                       "cannot be replaced or have its trust chain changed",
                                       d.changed.begin()->first));
      }
      // A signed algorithm that is not configured is refused as well, with an import of the
      // production generation as the way on.
      if (!d.removed.empty()) {
        return op.AddError("Current Production Generation Already Has A Signed Certificate",
                           fmt::format("Generation {} of lineage {} already has an accepted signed certificate for the "
                                       "{} algorithm, which isn't configured here. Import the existing upload "
                                       "instead: {}",
                                       production, lineage, d.removed.begin()->first, Recover(lineage, production)));
      }
      // Only what production lacks is sent. If it has the configured RSA certificate and ECDSA is
      // missing, the request carries ECDSA alone.
      api::CompleteLineageRequest req{lineage, m.acknowledge_warnings.ValueBool(), {production, Certificates(d.toAdd), {}}};
      auto completed = client->CompleteLineage(op.ctx, std::move(req));
      if (!completed.ok()) return op.Append(completeLineageErrorDiagnostics(completed.error(), lineage));
      // The answer's head is the only source of the new generation's ID, and without it there is
      // nothing to bind the state to.
      if (!completed->Head) {
        return op.AddError("Failed to complete lineage",
                           fmt::format("Lineage {} has no head generation after completion.", lineage));
      }
      // The resource binds to the head that completion made, not to the production generation it
      // started from. The wait covers just the key types sent, while the mapping at the end still
      // looks for all configured ones.
      generation = completed->Head->HeadGenerationID;
      for (const auto& [key, a] : d.toAdd) wanted.push_back(key);
    } else {
      return op.AddError("No Head Or Production Generation",
                         fmt::format("Lineage {} has no head or current production generation to upload a certificate "
                                     "to.",
                                     lineage));
    }
    // The platform holds the certificates now: whatever fails next, the state names the
    // generation, so Terraform taints the upload instead of forgetting it.
    m.generation_id = Int64::Known(generation);
    op.MarkCreated();
    // The timeout is read only after MarkCreated, so even an unusable timeout value leaves the
    // accepted upload in state.
    Duration timeout{};
    TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Create(config_.pollTimeout, &timeout)));
    auto signed_generation =
        waitForSignedAlgorithms(op.ctx, *client, lineage, generation, wanted, config_.pollInterval, timeout);
    if (!signed_generation.ok()) {
      return op.AddError("Failed to read generation after upload",
                         fmt::format("The certificate was uploaded to generation {} of lineage {}, but reading it back "
                                     "failed: {}. To recover, import the newly created upload resource: {}",
                                     generation, lineage, signed_generation.error().Message(),
                                     Recover(lineage, generation)));
    }
    mapGenerationToUploadModel(lineage, *signed_generation, &desired, m);
    return Ok();
  }

  // Refreshes the state from the bound generation. A missing lineage or generation, or a retired
  // generation, takes the upload out of state with a warning; other errors are reported and leave
  // the resource in place, so a passing API failure does not make Terraform plan a new upload.
  static Status Read(Op& op, uploadResourceModel& m) {
    hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Upload Resource Read");
    const int64_t lineage = m.lineage_id.ValueInt64(), generation = m.generation_id.ValueInt64();
    auto client = op.Client(api::Client);
    auto got = client->GetGeneration(op.ctx, {lineage, generation});
    if (!got.ok()) {
      // Tested apart from a missing generation because a lineage that is gone has no other
      // generation to suggest for import, so no further lookup is made.
      if (Is(got.error(), api::ErrLineageNotFound)) {
        return op.RemoveWithWarning(
            "Lineage Not Found",
            fmt::format("Removing upload {},{} (generation {} of lineage {}) since the lineage "
                        "is gone: {}.",
                        lineage, generation, generation, lineage, got.error().Message()));
      }
      if (Is(got.error(), api::ErrGenerationNotFound)) {
        return handleGenerationGone(op, *client, lineage, generation, "it no longer exists");
      }
      return op.AddError("Failed to read generation", got.error().Message());
    }
    // A generation with either status can still be read, but it is treated like a missing one: the
    // user is pointed to the lineage's current generation if there is one.
    if (got->GenerationStatus == "ARCHIVED" || got->GenerationStatus == "ABANDONED") {
      return handleGenerationGone(op, *client, lineage, generation,
                                  fmt::format("the generation has been {}", got->GenerationStatus));
    }
    // The algorithms in state limit what is reported, so a key type signed elsewhere does not
    // appear as drift. Import leaves algorithms unset; with no known map, null is passed and every
    // signed algorithm is taken in.
    const AlgorithmMap prior = m.algorithms.ValueOrEmpty();
    mapGenerationToUploadModel(lineage, *got, m.algorithms.IsKnown() ? &prior : nullptr, m);
    return Ok();
  }

  // Adds missing algorithms to the generation already bound, or only stores changed local
  // settings. It does not look for the head itself: choosing between an update and a replacement
  // is ModifyPlan's work.
  Status Update(Op& op, uploadResourceModel& m, const uploadResourceModel& prior) const {
    hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Upload Resource Update");
    const AlgorithmMap planned = m.algorithms.ValueOrEmpty();
    const Diff d = diffAlgorithms(planned, prior.algorithms.ValueOrEmpty());
    // ModifyPlan makes the same check, but it returns early when the whole algorithms map is
    // unknown at plan time. In that case this is the first time the refusals are applied, and it
    // has to happen before any request.
    if (Status st = ChangeRefused(op, d); !st.ok()) return st;
    // Both IDs come from the prior state, which names the generation the upload is bound to
    // whatever the plan holds.
    const int64_t lineage = prior.lineage_id.ValueInt64(), generation = prior.generation_id.ValueInt64();
    auto client = op.Client(api::Client);
    TieUpload(op.ctx);
    // The starting error is only there because a Result needs a value. Each branch below either
    // assigns a successful read or returns, so it does not reach the mapping.
    Result<api::GetGenerationResponse> read = Error::New("not read");
    // Changed and removed certificates were refused above, so an empty toAdd means that the
    // certificates are the same. The generation is still read, to give the computed attributes
    // their current values.
    if (d.toAdd.empty()) {
      op.AddWarning("Local Update Only", "Only acknowledge_warnings or timeouts has changed, no API call will be made.");
      read = client->GetGeneration(op.ctx, {lineage, generation});
      if (!read.ok()) return op.AddError("Failed to read generation after update", read.error().Message());
    } else {
      // Sends the added algorithms alone; those accepted earlier would be refused as already
      // uploaded. With RSA in state and ECDSA added, only ECDSA goes out and only ECDSA is waited
      // for.
      auto uploaded = client->UploadSignedCertificate(
          op.ctx, {lineage, generation, m.acknowledge_warnings.ValueBool(), {Certificates(d.toAdd), {}}});
      if (!uploaded.ok()) return op.Append(uploadCertificateErrorDiagnostics(uploaded.error(), lineage, generation));
      addUploadValidationWarnings(op, uploaded->ValidationResults);
      Duration timeout{};
      TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Update(config_.pollTimeout, &timeout)));
      std::vector<std::string> wanted;
      for (const auto& [key, a] : d.toAdd) wanted.push_back(key);
      read = waitForSignedAlgorithms(op.ctx, *client, lineage, generation, wanted, config_.pollInterval, timeout);
      if (!read.ok()) {
        return op.AddError("Failed to read generation after update",
                           fmt::format("The certificate was uploaded to generation {} of lineage {}, but reading it "
                                       "back failed: {}. To recover, import the upload resource: {}",
                                       generation, lineage, read.error().Message(), Recover(lineage, generation)));
      }
    }
    // Maps with the full plan, not just the added part, so the earlier algorithms stay in state
    // beside the new ones.
    mapGenerationToUploadModel(lineage, *read, &planned, m);
    return Ok();
  }

  static Status Delete(Op& op, const uploadResourceModel&) {
    hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Upload Resource Delete");
    return Ok();
  }

  // An import without the third part does not acknowledge warnings.
  static const importid::Format& UploadImportID() {
    // Built once and used for two things, parsing an import here and describing the ID in the
    // resource definition, so the two cannot drift apart. "4321,8766" leaves acknowledge_warnings
    // false and "4321,8766,true" sets it.
    static const importid::Format kID =
        importid::Format(
            ",", {ImportedID("lineage_id").Attribute("lineage_id"),
                  ImportedID("generation_id").Attribute("generation_id"),
                  importid::Part("acknowledge_warnings")
                      .Bool()
                      .Say({"Invalid Import ID", "expected a boolean acknowledge_warnings, got: {value:q}"})
                      .Attribute("acknowledge_warnings")
                      .Implied("false")})
            .Optional(2)
            .Listed("lineageID,generationID[,acknowledgeWarnings]", "Incorrect import ID");
    return kID;
  }

  // Fills in only what the ID says and makes no request. The algorithms and the generation's other
  // values are left for Read, which needs just the two IDs set here.
  static Status Import(Op& op, std::string_view id, uploadResourceModel& m) {
    Result<importid::Parts> parts = UploadImportID().Parse(id);
    if (!parts.ok()) return importid::Report(op, parts.error());
    m.lineage_id = Int64::Known(parts->Int(0));
    m.generation_id = Int64::Known(parts->Int(1));
    // The third part is asked for only if it was given; without it the result is false, the same
    // as the schema's default.
    m.acknowledge_warnings = Bool::Known(parts->Has(2) && parts->Bool(2));
    // The platform knows nothing of timeouts, so they start as null. The null value still names
    // the create and update entries, to have the same shape as the schema's attribute.
    m.timeouts = framework::Timeouts::Null({.create = true, .update = true});
    return Ok();
  }

  // Decides at plan time whether an update can stay on its generation, by asking the platform
  // where that generation now stands. The outcome is a replacement, an error, or a plan whose
  // unchanged algorithms are carried over from state.
  static Status ModifyPlan(Op& op, typed::Change<uploadResourceModel>& c) {
    // Creating and destroying have no bound generation to compare with a planned one, and without
    // a configured provider the platform cannot be asked.
    if (!c.IsUpdate() || !op.Configured()) return Ok();
    uploadResourceModel& plan = *c.plan;
    // With the whole map unknown the key types are unknown too, so nothing can be compared; the
    // plan is left as it is and Update makes the checks.
    if (plan.algorithms.IsUnknown()) return Ok();
    const AlgorithmMap planned = plan.algorithms.ValueOrEmpty();
    const AlgorithmMap existing = c.prior->algorithms.ValueOrEmpty();
    const Diff d = diffAlgorithms(planned, existing);
    const int64_t lineage = c.prior->lineage_id.ValueInt64(), generation = c.prior->generation_id.ValueInt64();
    auto got = op.Client(api::Client)->GetLineage(op.ctx, {lineage, kHeadAndProduction});
    if (!got.ok()) {
      return op.AddError("Failed To Check Lineage Head Generation",
                         fmt::format("Could not determine whether lineage {}'s head generation has moved on: {}.",
                                     lineage, got.error().Message()));
    }
    bool replace = false;
    if (got->Head) {
      // The head must be the very generation in state. Bound to 8765 with 8766 now the head, for
      // example after a renewal, the upload is replaced; with 8765 still the head it is updated in
      // place.
      replace = got->Head->HeadGenerationID != generation;
    } else if (got->CurrentProduction && got->CurrentProduction->ProductionGenerationID == generation) {
      replace = !d.toAdd.empty();  // a promoted generation takes no new algorithm: completion makes a new one
    } else {
      // Reached when there is no head and production is another generation or none, such as an
      // upload bound to 8765 after production went back to 8764. The plan stops instead of
      // replacing, because the right generation to manage is for the user to choose.
      return op.AddError(
          "Generation No Longer Current",
          fmt::format("Generation {} of lineage {} is no longer the lineage's head or current production generation. "
                      "This can happen after an out-of-band rollback moved production onto a different generation. "
                      "Import the generation that's now current instead: terraform import <resource address> "
                      "{},<current generation ID>",
                      generation, lineage, lineage));
    }
    if (replace) {
      // KeepState has carried the old ID into the plan, and Terraform replaces for a listed path
      // only if its planned value differs from the prior one. Both the unknown value and the path
      // are therefore needed. It is also honest: the new ID is not known until Create has run.
      plan.generation_id = Int64::Unknown();
      c.requires_replace->push_back(framework::AttributePath::Root().Attr("generation_id"));
      return Ok();
    }
    // Comes after the replacement has returned, and the order matters: a new certificate is fine
    // for an upload that moves to a new head, as after a renewal, but cannot replace an accepted
    // one on the same generation.
    TIVRAK_RETURN_IF_ERROR(ChangeRefused(op, d));
    AlgorithmMap kept = planned;
    for (const auto& [key, have] : existing) {
      // Takes the whole prior entry, computed values included, for each algorithm that stays.
      // Otherwise adding ECDSA would show RSA's reported values as unknown as well. Added
      // algorithms have no prior certificate and keep their planned entry.
      if (HasPEM(have) && kept.contains(key) && !d.changed.contains(key)) kept[key] = have;
    }
    plan.algorithms = std::move(kept);
    return Ok();
  }

 private:
  // The one place that says which differences an existing upload cannot take, shared by plan and
  // update so that both give the same answer. Changes are reported before removals, and only the
  // first key type found is named. Added algorithms pass.
  static Status ChangeRefused(Op& op, const Diff& d) {
    if (!d.changed.empty()) {
      return op.AddError("Algorithm Change Not Supported",
                         fmt::format("The {} algorithm instance already has an accepted signed certificate; it cannot "
                                     "be replaced or have its trust chain changed.",
                                     d.changed.begin()->first));
    }
    if (!d.removed.empty()) {
      return op.AddError("Algorithm Change Not Supported",
                         fmt::format("Removing the {} algorithm from an existing upload is not supported.",
                                     d.removed.begin()->first));
    }
    return Ok();
  }

  // Both ways out remove the upload from state; the lineage is looked up only to make the warning
  // more useful. A failed lookup adds a warning of its own and does not stop the removal.
  static Status handleGenerationGone(Op& op, api::CloudCertificates& client, int64_t lineage, int64_t generation,
                                     const std::string& reason) {
    auto got = client.GetLineage(op.ctx, {lineage, kHeadAndProduction});
    // A lineage that turns out to be missing gets no extra warning: there is simply no generation
    // to suggest, and the last message covers that.
    if (!got.ok() && !Is(got.error(), api::ErrLineageNotFound)) {
      op.AddWarning("Failed To Check Lineage For Import Target",
                    fmt::format("Could not determine whether lineage {} has a current generation to import instead: "
                                "{}.",
                                lineage, got.error().Message()));
    }
    if (got.ok()) {
      std::optional<int64_t> current;
      // The same preference as in Create, so the suggested import names the generation a new
      // upload would start from: the head, or production when there is no head.
      if (got->Head) current = got->Head->HeadGenerationID;
      if (!current && got->CurrentProduction) current = got->CurrentProduction->ProductionGenerationID;
      if (current) {
        return op.RemoveWithWarning(
            "Generation No Longer Current",
            fmt::format("Removing upload for generation {} of lineage {} since the generation is gone: {}. Lineage {} "
                        "now has generation {} as its head or current production generation - import that instead: {}",
                        generation, lineage, reason, lineage, *current, Recover(lineage, *current)));
      }
    }
    return op.RemoveWithWarning(
        "Generation Not Found",
        fmt::format("Removing upload {},{} (lineage {}, generation {}) from state; {}.", lineage, generation,
                    lineage, generation, reason));
  }

  // The interval between reads and the timeout used when the configuration sets none.
  uploadResourceConfig config_;
};

}  // namespace

// Polls the generation until every wanted key type shows a signed certificate; the first failed
// read ends it, and so does the timeout.
Result<api::GetGenerationResponse> waitForSignedAlgorithms(const Context& ctx, api::CloudCertificates& client,
                                                           int64_t lineage, int64_t generation,
                                                           const std::vector<std::string>& wanted, Duration interval,
                                                           Duration timeout) {
  retry::PollingOpts<api::GetGenerationResponse> opts;
  // The lambdas refer to this function's parameters and must not outlive it. They do not, since
  // Poll has its final result before the function returns.
  opts.fn = [&](const Context& c) -> retry::Fetched<api::GetGenerationResponse> {
    auto got = client.GetGeneration(c, {lineage, generation});
    if (!got.ok()) return got.error();
    return *std::move(got);
  };
  // True means read again. With RSA and ECDSA wanted and only RSA signed, ECDSA keeps the polling
  // going; a key type the generation does not list at all does the same, until the timeout. An
  // empty list is satisfied by the first successful read.
  opts.should_retry_data = [&wanted](const api::GetGenerationResponse& g) {
    for (const std::string& key : wanted) {
      bool done = false;
      for (const api::Algorithm& a : g.Algorithms) done = done || (a.KeyType == key && a.SignedCertificatePEM);
      if (!done) return true;
    }
    return false;
  };
  opts.interval = interval;
  // This is a length of time, not a point in time: callers pass the configured timeout, and the
  // polling options take it as their limit.
  opts.deadline = timeout;
  retry::Fetched<api::GetGenerationResponse> polled = retry::Poll(ctx, opts);
  // A failed read and a timeout both come out as an error here, and no half-finished generation is
  // handed back. The callers then explain that the upload itself went through and how to import
  // it.
  if (!polled.ok()) return *polled.error;
  return *std::move(polled.value);
}

// Puts the operations and the schema together. Create and Update capture the shared Steps by
// value, which keeps it alive as long as the resource uses them; the static ones are passed
// directly. The identity names the same two IDs that the import ID starts with, so a change to one
// has to be matched in the other.
framework::ResourceFactory NewUploadResource(uploadResourceConfig config) {
  auto steps = std::make_shared<const Steps>(config);
  return typed::NewResource<uploadResourceModel>(
      {.type_name = "tivrak_cloudcertificates_upload",
       .name = "Lineage Upload",
       .identity = {"lineage_id", "generation_id"},
       .import_id = Steps::UploadImportID().ImportID(),
       .schema = typed::RowsSchema<uploadResourceModel>(
           "Uploads the signed certificates (and optional trust chains) for the algorithms of one generation of "
           "a lineage. On create it binds to the lineage's head generation, or, for a lineage without a head "
           "whose current production generation lacks an algorithm, to the new head generation that completing "
           "the lineage creates. It never moves to another generation: an update can only add a missing "
           "algorithm to the same generation, and whenever it would have to bind to a different generation the "
           "plan replaces it."),
       .create = [steps](Op& op, uploadResourceModel& m) { return steps->Create(op, m); },
       .read = Steps::Read,
       .update = [steps](Op& op, uploadResourceModel& m,
                         const uploadResourceModel& prior) { return steps->Update(op, m, prior); },
       .delete_ = Steps::Delete,
       .destroys = tfplugin::value::Destroys::OnlyForgets("the uploaded certificates stay with the lineage's "
                                                          "generation on the platform"),
       .import = Steps::Import,
       // It travels with the upload of certificates; a change of it alone is kept locally.
       .stated = {tfplugin::value::Stated::NeverSent(
                      "acknowledge_warnings", "Sent only with the upload that a change of the certificates makes",
                      {.says_import = false}),
                  // ModifyPlan binds a key type added to a promoted generation to the one completion makes.
                  tfplugin::value::Stated::Replaces(
                      "algorithms", "A key type added while the upload's generation is the lineage's current "
                                    "production generation (and the lineage has no head) replaces the upload: "
                                    "completing the lineage makes a new generation for it."),
                  tfplugin::value::Stated::Text(
                      "", "A wait that runs out after the platform accepted the certificates keeps the generation in "
                          "state, tainted; the replacement then finds the head holding exactly the configured "
                          "certificates and takes it as it is, sending nothing again.")},
       .modify_plan = Steps::ModifyPlan,
       // The plan reads the lineage: where the upload stands there decides.
       .rules = {tfplugin::value::Rule::Asks("An update keeps to the generation the upload is bound to while it is "
                                             "the lineage's head or current production generation, and adds "
                                             "only an algorithm that generation lacks.")
                     .Says("Generation No Longer Current")
                     .At(tfplugin::value::RuleStep::kPlan),
                 tfplugin::value::Rule::Asks("An algorithm whose certificate the platform has accepted cannot be "
                                             "replaced or have its trust chain changed.")
                     .Says("Algorithm Change Not Supported")
                     .At(tfplugin::value::RuleStep::kPlan)}});
}

}  // namespace tivrak::provider::products::cloudcertificates
