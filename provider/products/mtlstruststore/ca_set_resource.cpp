// tivrak_mtlstruststore_ca_set: a CA set with the content of its latest version. A version that
// was ever activated is never edited: a content change then goes into a clone of it, which
// becomes the latest version.
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "base/rehearsal.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/customtypes/customtypes.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/typed.h"
#include "provider/products/mtlstruststore/internal.h"
#include "provider/products/mtlstruststore/mtlstruststore.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::mtlstruststore {

namespace {

namespace framework = tfplugin::framework;
namespace hostlog = tfplugin::hostlog;
using framework::Bool;
using framework::Int64;
using framework::String;
using typed::Op;
using Certs = framework::Nested<std::vector<CertificateModel>>;

// Used twice, as the default the schema states and as the fallback that Delete hands to the
// timeouts block, so both change together.
constexpr Duration kDeleteTimeout = std::chrono::minutes(60);
// The line feed after the BEGIN line and the one before the END line are literal; between them
// come base64 characters and white space, so the body may be wrapped at any width.
constexpr const char* kPEMPattern = "-----BEGIN CERTIFICATE-----\n[0-9A-Za-z+/=\\s]+\n-----END CERTIFICATE-----";

// ValidateConfig searches the name for this text and the rule text in NewCASetResource quotes it,
// so the check and its description cannot drift apart.
constexpr const char* kThreePeriods = "...";

// These rules need nothing but the value. The ban on three periods in a row is not among them:
// ValidateConfig applies it, and then only once the provider is configured.
framework::Attribute NameRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringLengthBetween(3, 64), framework::StringRegexMatches(kNamePattern, kNamePatternMessage)})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}
// Each is null in a create that leaves it out; later, left out, it keeps what the platform holds
// (a new version the description of the one it follows).
framework::Attribute DescriptionRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringLengthBetween(1, 255)})
      .Default(planmodifiers::NullString())
      .PlanModifiers({planmodifiers::KeptWhenLeftOut(), planmodifiers::PreventStringUpdate()});
}
// Unlike the CA set's own description this one may change: it belongs to a version, and Update
// sends it with every version it writes.
framework::Attribute VersionDescriptionRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringLengthBetween(1, 255)})
      .Default(planmodifiers::NullString())
      .PlanModifiers({planmodifiers::KeptWhenLeftOut()});
}
// At least one certificate is required, and the upper bound of 300 also bounds the pairwise
// comparisons in SameCertificates.
framework::Attribute CertificatesRules(framework::Attribute a) {
  return std::move(a).Validators({framework::SetSizeBetween(1, 300)});
}

// The configured part of a certificate: its PEM text (compared without trailing white space)
// and description; the rest is the platform's.
std::vector<framework::Attribute> CertificateAttributes() {
  auto attrs = typed::Attributes<CertificateModel>(
      {{"certificate_pem", typed::Use::kRequired}, {"description", typed::Use::kOptional}});
  // The rules are attached by attribute name, so renaming a member of CertificateModel without
  // changing the texts here would drop its rules without any error.
  for (framework::Attribute& a : attrs) {
    if (a.name == "certificate_pem") {
      // The attribute is moved through the builder calls and assigned back to its own slot, so the
      // list keeps its order and length.
      a = std::move(a)
              .Validators({framework::StringRegexMatches(kPEMPattern, "Certificate must be in PEM format")})
              .CustomType(customtypes::NewIgnoreTrailingWhitespaceType());
    } else if (a.name == "description") {
      a = std::move(a).Validators({framework::StringLengthBetween(1, 255)});
    }
  }
  return attrs;
}

// Shared by the schema block and by Import, which needs the same options to build a null timeouts
// value.
const framework::TimeoutsOptions kTimeouts{
    .del = true,
    .descriptions = {{"delete", "Optional configurable resource delete timeout."}},
    .defaults = {{"delete", kDeleteTimeout}}};
std::vector<framework::Attribute> DeleteTimeout() { return framework::TimeoutsAttribute(kTimeouts).attributes; }

// One model filled from two records: the source named in a row's Copy decides which typed::FromAPI
// call sets it. A CASetResponse gives the identity and the version numbers, a CASetVersion gives
// the certificates and the other version data. A step that has read just one of them must fill or
// keep the rest itself. The version's computed rows have no KeepState, so ModifyPlan decides when
// they keep their stored value.
struct CASetModel {
  String name, description, account_id, id, created_by, created_date, version_created_by, version_created_date,
      version_modified_by, version_modified_date;
  Bool allow_insecure_sha1;
  String version_description;
  // A null latest_version means the CA set exists but has no version yet. Update and ModifyPlan
  // both branch on it. The other two are null where no version is active on that network.
  Int64 latest_version, staging_version, production_version;
  Certs certificates;
  framework::Timeouts timeouts;
  TIVRAK_ROWS(
      CASetModel,
      TIVRAK_ATTR(name)
          .Required("The name of the CA set: 3 to 64 letters, digits, `_`, `-`, `%` or `.`. It "
                    "cannot change after creation.")
          .With(NameRules)
          .Copy(&api::CASetResponse::CASetName),
      TIVRAK_ATTR(description)
          .OptionalComputed("Comments on the CA set.")
          .With(DescriptionRules)
          .Copy(&api::CASetResponse::Description),
      TIVRAK_ATTR(account_id)
          .Computed("The account that owns the CA set.")
          .KeepState()
          .Copy(&api::CASetResponse::AccountID),
      TIVRAK_ATTR(id).Computed("The CA set's ID.").KeepState().Copy(&api::CASetResponse::CASetID),
      TIVRAK_ATTR(created_by)
          .Computed("Who created the CA set.")
          .KeepState()
          .Copy(&api::CASetResponse::CreatedBy),
      TIVRAK_ATTR(created_date)
          .Computed("When the CA set was created.")
          .KeepState()
          .Nano()
          .Copy(&api::CASetResponse::CreatedDate),
      TIVRAK_ATTR(version_created_by)
          .Computed("Who created the latest version.")
          .Copy(&api::CASetVersion::CreatedBy),
      TIVRAK_ATTR(version_created_date)
          .Computed("When the latest version was created.")
          .Nano()
          .Copy(&api::CASetVersion::CreatedDate),
      TIVRAK_ATTR(version_modified_by)
          .Computed("Who last modified the latest version.")
          .Copy(&api::CASetVersion::ModifiedBy),
      TIVRAK_ATTR(version_modified_date)
          .Computed("When the latest version was last modified.")
          .Nano()
          .Copy(&api::CASetVersion::ModifiedDate),
      TIVRAK_ATTR(allow_insecure_sha1)
          .OptionalComputed("Allows certificates with SHA-1 signatures. Left out, a change that writes a "
                            "new version writes it `false`; a plan that changes nothing else keeps the "
                            "platform's value.")
          .Copy(&api::CASetVersion::AllowInsecureSHA1),
      TIVRAK_ATTR(version_description)
          .OptionalComputed("The description of the latest version.")
          .With(VersionDescriptionRules)
          .Copy(&api::CASetVersion::Description),
      TIVRAK_ATTR(latest_version)
          .Computed("The latest version, the one created or cloned last.")
          .Copy(&api::CASetResponse::LatestVersion),
      TIVRAK_ATTR(staging_version)
          .Computed("The version active on staging.")
          .Copy(&api::CASetResponse::StagingVersion),
      TIVRAK_ATTR(production_version)
          .Computed("The version active on production.")
          .Copy(&api::CASetResponse::ProductionVersion),
      TIVRAK_ATTR(certificates)
          .Required("The certificates that are valid, non-expired, root, or intermediate.")
          .AsSet()
          .Inner(CertificateAttributes)
          .With(CertificatesRules)
          .Copy(&api::CASetVersion::Certificates),
      TIVRAK_ATTR(timeouts)
          .Optional("How long the deletion may take before it fails.")
          .AsBlock()
          .Inner(DeleteTimeout))
};

// Strips spaces, tabs, carriage returns and line feeds from the end only: "abc \r\n" gives "abc",
// and a text of nothing else gives an empty one. Leading and inner white space stays, so two PEM
// texts that are wrapped differently still differ.
std::string TrimTrailing(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return std::string(s);
}

// Null, unknown and false all count as false. Callers send !False(x), so SHA-1 signatures are
// allowed only by an explicit true.
bool False(const Bool& b) { return b.IsNullOrUnknown() || !b.ValueBool(); }

// The platform's refusal of a deletion in its words, not as its record, and what to do about one
// that a running activation or deactivation makes.
std::string Refusal(const api::Error& e) {
  // The detail is added only when it says more than the title: title "Conflict" with detail "Name
  // in use" gives "Conflict: Name in use", while an empty or identical detail gives just
  // "Conflict".
  std::string text =
      e.Detail.empty() || e.Detail == e.Title ? e.Title : fmt::format("{}: {}", e.Title, e.Detail);
  if (e.Is(api::ErrCASetDeletionInProgressActivations)) {
    text += ": an activation or deactivation of one of its versions is running, and the platform deletes the "
            "CA set only once it has ended. Destroy it again then.";
  }
  return text;
}
// A refused write of a version, in the platform's words as the deletion's; any other failure as
// the client words it.
Status RefusedWrite(Op& op, const std::string& summary, const Error& err) {
  const api::Error* refused = As<api::Error>(err);
  // A null result means the error carries no platform record, for example a failed connection, so
  // there is no refusal to word.
  if (refused == nullptr) return op.AddAPIError(summary, err);
  return op.AddError(summary, Refusal(*refused));
}
// Null becomes an absent member, while unknown becomes an empty text. The unknown case matters
// during validation, where a description may not be known yet; Issues later leaves an empty
// description out of its message.
std::optional<std::string> Text(const String& s) {
  if (s.IsNull()) return std::nullopt;
  return s.IsUnknown() ? std::string() : s.ValueString();
}

// Compares the platform's members too, not just the configured two. A planned certificate whose
// computed members are still unknown therefore differs from its stored twin, which is why
// ModifyPlan runs KeepStoredCertificates before it compares content.
bool SameCertificate(const CertificateModel& a, const CertificateModel& b) {
  return a.certificate_pem == b.certificate_pem && a.description == b.description && a.created_by == b.created_by &&
         a.created_date == b.created_date && a.start_date == b.start_date && a.end_date == b.end_date &&
         a.fingerprint == b.fingerprint && a.issuer == b.issuer && a.serial_number == b.serial_number &&
         a.signature_algorithm == b.signature_algorithm && a.subject == b.subject;
}

// Same elements with every attribute, in any order.
bool SameCertificates(const Certs& a, const Certs& b) {
  // Known and null must agree on both sides first. Two sets that are both without a known value
  // then count as the same, and the elements are read only after that.
  if (a.IsKnown() != b.IsKnown() || a.IsNull() != b.IsNull()) return false;
  if (!a.IsKnown()) return true;
  if (a->size() != b->size()) return false;
  // Marks the elements of b that already have a partner, so duplicates are counted: {A, A} against
  // {A, B} fails at the second A. As the sizes are equal, a partner for each element of a also
  // uses up b. At 300 certificates this takes at most 90,000 comparisons.
  std::vector<bool> used(b->size());
  for (const CertificateModel& x : *a) {
    bool found = false;
    for (size_t i = 0; i < b->size() && !found; ++i) {
      if (!used[i] && SameCertificate(x, (*b)[i])) used[i] = found = true;
    }
    if (!found) return false;
  }
  return true;
}

// Covers exactly what an update of a version writes: the SHA-1 permission, the description and the
// certificates. Update and ModifyPlan both rely on it, so a new member of the version body must be
// added here too, or a change of it alone would count as no change.
bool HasEqualContent(const CASetModel& state, const CASetModel& plan) {
  return state.allow_insecure_sha1 == plan.allow_insecure_sha1 &&
         state.version_description == plan.version_description && SameCertificates(state.certificates, plan.certificates);
}

// Where the configured certificates are the stored ones, the plan keeps what the platform filled
// in them: only a certificate change makes them unknown.
void KeepStoredCertificates(const CASetModel& state, CASetModel& plan) {
  // A different count already proves a change, and an unknown set cannot be matched, so the plan
  // is then left as it is.
  if (!state.certificates.IsKnown() || !plan.certificates.IsKnown() ||
      state.certificates->size() != plan.certificates->size()) {
    return;
  }
  std::vector<bool> used(state.certificates->size());
  for (const CertificateModel& p : *plan.certificates) {
    bool found = false;
    for (size_t i = 0; i < used.size() && !found; ++i) {
      const CertificateModel& s = (*state.certificates)[i];
      // Only the configured members are compared, since the planned certificate has no platform
      // values yet. The PEM texts are trimmed first, so a line feed more or less at the end is no
      // change.
      if (!used[i] && s.certificate_pem.IsKnown() && p.certificate_pem.IsKnown() &&
          TrimTrailing(s.certificate_pem.ValueString()) == TrimTrailing(p.certificate_pem.ValueString()) &&
          s.description == p.description) {
        used[i] = found = true;
      }
    }
    // All or nothing: one certificate without a partner leaves the whole plan untouched. With A
    // and B stored and A and C planned, A's computed members stay unknown as well.
    if (!found) return;
  }
  // The stored set replaces the planned one whole, which brings back the computed members and the
  // stored PEM text with its own trailing white space.
  plan.certificates = state.certificates;
}

// The resource's operations as static functions without shared state: whatever one step passes to
// a later one goes through the model in the plan or the state. NewCASetResource registers the
// public ones, except the helpers IsActivationForVersion, ValidateCerts and Tie.
class Steps {
 public:
  static Result<bool> IsActivationForVersion(const Context& ctx, api::MTLSTruststore& client, const std::string& id,
                                             int64_t version) {
    auto listed = client.ListCASetActivations(ctx, {id});
    if (!listed.ok()) return Errorf("list CA set activations failed: {}", listed.error());
    // Any listed activation of the version counts, whatever its network or status, so a version
    // that is no longer active is still treated as activated.
    return std::any_of(listed->Activations.begin(), listed->Activations.end(),
                       [&](const api::ActivateCASetVersionResponse& a) { return a.Version == version; });
  }

  // The platform's check of the certificates to be submitted: its refusals and its warnings both
  // stop the change, each title with the certificates it names.
  static Status ValidateCerts(Op& op, api::MTLSTruststore& client, const CASetModel& m) {
    // Runs during validation and again before the writes of Create and Update, because values that
    // were unknown while the configuration was validated are known by then.
    api::ValidateCertificatesRequest req;
    req.AllowInsecureSHA1 = !False(m.allow_insecure_sha1);
    std::vector<api::ValidateCertificate> submitted;
    for (const CertificateModel& c : m.certificates.ValueOrEmpty()) {
      // A certificate known only at apply is left out of the request. The platform's pointers
      // count the submitted list, not the configured one: with A, an unknown one and B, index 1
      // means B. That is why Issues is given `submitted`.
      if (!c.certificate_pem.IsKnown()) continue;
      submitted.push_back({c.certificate_pem.ValueString(), Text(c.description)});
    }
    // With every certificate still unknown there is nothing to ask, and the check passes until a
    // later call has values.
    if (submitted.empty()) return Ok();
    req.Certificates = submitted;
    auto logger = hostlog::FromContext(op.ctx);
    auto checked = client.ValidateCertificates(op.ctx, req);
    if (!checked.ok()) {
      const api::Error* rec = As<api::Error>(checked.error());
      // A refusal that lists items is reported certificate by certificate. Without items, or
      // without a platform record at all, the error goes on the `certificates` attribute as a
      // whole.
      if (rec != nullptr && !rec->Errors.empty()) {
        std::vector<std::pair<std::string, std::string>> issues;
        for (const api::ErrorItem& e : rec->Errors) issues.emplace_back(e.Title, e.Pointer);
        return Issues(op, issues, submitted);
      }
      return op.AddError("Certificates are invalid", rec != nullptr ? rec->Title : checked.error().Message(),
                         framework::AttributePath::Root().Attr("certificates"));
    }
    if (!checked->Validation.Warnings.empty()) {
      // The warnings are logged as the platform sent them, since Issues regroups them and turns
      // them into errors.
      logger->Warn("CA set validation has warnings", {"warnings", json::Marshal(checked->Validation.Warnings).value_or("")});
      std::vector<std::pair<std::string, std::string>> issues;
      for (const api::Warning& w : checked->Validation.Warnings) issues.emplace_back(w.Title, w.Pointer);
      return Issues(op, issues, submitted);
    }
    logger->Debug("Validation succeeded");
    return Ok();
  }

  // Before the provider is configured nothing is checked; then the name, then the certificates
  // by the platform.
  static Status ValidateConfig(Op& op, const CASetModel& m) {
    hostlog::FromContext(op.ctx)->Debug("Validating CA set resource configuration");
    if (!op.Configured()) return Ok();
    // A name that is still unknown passes here; its text can be searched only once it is known.
    if (m.name.IsKnown() && m.name.ValueString().find(kThreePeriods) != std::string::npos) {
      return op.AddError("Invalid CA set name", "CA set name cannot contain three consecutive periods (...)",
                         framework::AttributePath::Root().Attr("name"));
    }
    return ValidateCerts(op, *op.Client(api::Client), m);
  }

  // What wrote each member of the CA set's records (base/rehearsal.h).
  static void Tie(const Context& ctx) {
    Rehearsal::Wrote(ctx, "name", "CASetName", "CreateCASet");
    // Both a CA set and a version have a member called Description, so the operation's name tells
    // which attribute wrote it.
    Rehearsal::Wrote(ctx, "description", "Description", "CreateCASet");
    for (const char* op : {"CreateCASetVersion", "UpdateCASetVersion"})
      Rehearsal::Wrote(ctx, "version_description", "Description", op);
    Rehearsal::Wrote(ctx, "certificates", "Certificates");
    Rehearsal::Wrote(ctx, "certificates.*.certificate_pem", "Certificates.*.CertificatePEM");
    Rehearsal::Wrote(ctx, "certificates.*.description", "Certificates.*.Description");
    Rehearsal::Filled(ctx, "CASetID", "the CA set's ID, from its create or the state");
    Rehearsal::Filled(ctx, "Version", "the latest version, or the one its clone gives");
  }

  // Makes the CA set, then its first version, then reads the CA set back. These are separate
  // calls, so a failure between them leaves a CA set behind, which `keep` records.
  static Status Create(Op& op, CASetModel& m) {
    hostlog::FromContext(op.ctx)->Debug("Creating CA set resource");
    Tie(op.ctx);
    auto client = op.Client(api::Client);
    // Comes before the first write, so refused certificates end the create with nothing made on
    // the platform.
    TIVRAK_RETURN_IF_ERROR(ValidateCerts(op, *client, m));
    auto made = client->CreateCASet(op.ctx, {m.name.ValueString(), Text(m.description)});
    // Nothing exists yet at this point, so the model is not kept and no state is left.
    if (!made.ok()) return op.AddAPIError("create CA set failed", made.error());
    hostlog::FromContext(op.ctx)->Debug("Created CA set", {"ca_set_id", made->CASetID});
    api::CASetResponse ca_set = *made;
    // From here on the CA set exists: whatever fails next, it stays in state.
    const auto keep = [&](const std::string& summary, const Error& err) {
      // Brings in the ID and the other values of the create's answer. Without the ID in state a
      // later destroy could not address the CA set.
      typed::FromAPI(ca_set, m);
      m.version_created_by = m.version_created_date = m.version_modified_by = m.version_modified_date = String::Null();
      // State cannot hold unknown values. A permission that was left out becomes false, the same
      // value NewVersion sends for it.
      if (m.allow_insecure_sha1.IsUnknown()) m.allow_insecure_sha1 = Bool::Known(false);
      if (m.certificates.IsKnown()) {
        for (CertificateModel& c : *m.certificates) c = PlannedOnly(c);
      }
      // Has to follow the clean-up above, as it is this model that stays in state although the
      // step returns an error.
      op.KeepModel();
      return RefusedWrite(op, summary, err);
    };
    auto version = client->CreateCASetVersion(op.ctx, NewVersion(ca_set.CASetID, m));
    if (!version.ok()) return keep("create CA set version failed", version.error());
    hostlog::FromContext(op.ctx)->Debug("Created CA set version", {"current_version", std::to_string(version->Version)});
    // The create's answer was given before the version existed, so its latest version is out of
    // date. This second read supplies the current number.
    auto read = client->GetCASet(op.ctx, {ca_set.CASetID});
    if (!read.ok()) return keep("get CA set failed", read.error());
    // The two copies fill different rows, the CA set's and the version's; both are needed for a
    // complete model.
    typed::FromAPI(*read, m);
    typed::FromAPI(*version, m);
    return Ok();
  }

  static Status Read(Op& op, CASetModel& m) {
    auto logger = hostlog::FromContext(op.ctx);
    logger->Debug("Reading CA Set Resource");
    auto client = op.Client(api::Client);
    const std::string id = m.id.ValueString();
    auto got = client->GetCASet(op.ctx, {id});
    if (!got.ok()) {
      // Only the platform's own not-found answer drops the resource. Any other failure is an error
      // and leaves the state alone, so an outage does not lead to a second CA set.
      if (Is(got.error(), api::ErrCASetNotFound)) {
        logger->Debug("CA set is not found, we can mark the resource as deleted");
        return op.RemoveWithWarning(
            "CA set is not found, we can mark the resource as deleted",
            fmt::format("CA set with ID {} is not found. It may have been deleted outside of Terraform.", id));
      }
      return op.AddAPIError("read CA set error", got.error());
    }
    // A deleted CA set stays readable for a while; kept in state it would never be created again.
    if (got->CASetStatus == api::kDeleted || got->CASetStatus == api::kDeleting) {
      logger->Debug("CA set is deleted, we can mark the resource as deleted");
      return op.RemoveWithWarning(
          "CA set is deleted, we can mark the resource as deleted",
          fmt::format("CA set with ID {} has status {}. It may have been deleted outside of Terraform.", id,
                      got->CASetStatus));
    }
    // Comes before the check for a version, so that the CA set's own rows are up to date even when
    // there is no version to read.
    typed::FromAPI(*got, m);
    if (!got->LatestVersion) {
      // No version yet (its create refused it, or an import found none): no version's content is
      // held, so the plan shows the configuration's and the next apply writes the first version.
      logger->Debug("CA set has no version");
      WithoutVersion(m);
      return Ok();
    }
    auto version = client->GetCASetVersion(op.ctx, {id, *got->LatestVersion});
    if (!version.ok()) {
      // The CA set lists it as its latest: the CA set is there, whatever the version's read says.
      return op.AddAPIError(
          "read CA set error",
          common::gone::ListedUnread(fmt::format("version {} of CA set {}", *got->LatestVersion, id),
                                     version.error()));
    }
    typed::FromAPI(*version, m);
    return Ok();
  }

  // Writes the planned content into the latest version if that was never activated, otherwise into
  // a clone of it. A change of timeouts alone makes no call.
  static Status Update(Op& op, CASetModel& plan, const CASetModel& prior) {
    auto logger = hostlog::FromContext(op.ctx);
    logger->Debug("Updating CA Set Resource");
    if (HasEqualContent(prior, plan) && !(prior.timeouts == plan.timeouts)) {
      // Saved first because the next line overwrites the whole plan. Starting from the prior state
      // gives every computed value back as stored, and only the timeouts are new.
      framework::Timeouts timeouts = plan.timeouts;
      plan = prior;
      plan.timeouts = timeouts;
      return Ok();
    }
    Tie(op.ctx);
    auto client = op.Client(api::Client);
    TIVRAK_RETURN_IF_ERROR(ValidateCerts(op, *client, plan));
    const std::string id = prior.id.ValueString();
    if (prior.latest_version.IsNull()) {
      // A CA set without a version gets its first one, as its create would have given it.
      auto version = client->CreateCASetVersion(op.ctx, NewVersion(id, plan));
      if (!version.ok()) return RefusedWrite(op, "create CA set version failed", version.error());
      auto read = client->GetCASet(op.ctx, {id});
      if (!read.ok()) return op.AddAPIError("get CA set failed", read.error());
      typed::FromAPI(*read, plan);
      typed::FromAPI(*version, plan);
      return Ok();
    }
    // The CA set's name and description cannot change, so what is left to write is a version's
    // content.
    const int64_t current = prior.latest_version.ValueInt64();
    // The state does not record whether a version was activated, so the platform is asked again
    // here, as ModifyPlan did for the plan.
    auto activated = IsActivationForVersion(op.ctx, *client, id, current);
    if (!activated.ok()) {
      return op.AddAPIError(fmt::format("failed to check if latest version {} has activation", current),
                            activated.error());
    }
    int64_t target = current;
    // With version 3 as the latest and once activated, the clone becomes version 4, `target` is 4
    // and the new content goes there, while 3 stays as it was activated. Had 3 never been
    // activated, `target` would stay 3 and be overwritten.
    if (*activated) {
      auto clone = client->CloneCASetVersion(op.ctx, {id, current});
      if (!clone.ok()) return op.AddAPIError("clone CA set version failed", clone.error());
      // Warnings about the clone are only logged: it still holds the old content, which the update
      // below replaces with content that ValidateCerts has already passed.
      if (clone->Validation && !clone->Validation->Warnings.empty()) {
        logger->Warn("CA set version cloning has warnings",
                     {"warnings", json::Marshal(clone->Validation->Warnings).value_or("")});
      }
      target = clone->Version;
      logger->Debug(
          "Current version is or was activated on staging or production, creating a new version by cloning current one.",
          {"ca_set_id", id, "current_version", std::to_string(current), "new_version", std::to_string(target)});
    } else {
      logger->Debug("Current version is not activated in staging or production, updating the current version.",
                    {"ca_set_id", id, "current_version", std::to_string(current)});
    }
    // The update answers with a version record, and latest_version is a row of the CA set's
    // record, so the number must be set by hand.
    plan.latest_version = Int64::Known(target);
    api::UpdateCASetVersionRequest req{id, target, {}};
    req.Body.Description = Text(plan.version_description);
    req.Body.AllowInsecureSHA1 = !False(plan.allow_insecure_sha1);
    // The body carries the complete certificate list, not the difference from the stored one.
    req.Body.Certificates = Requests(plan);
    auto updated = client->UpdateCASetVersion(op.ctx, req);
    if (!updated.ok()) return RefusedWrite(op, "update CA set version failed", updated.error());
    // These two rows also come from the CA set's record, which is not read here. Writing a
    // version's content activates nothing, so the prior values still hold.
    plan.staging_version = prior.staging_version;
    plan.production_version = prior.production_version;
    typed::FromAPI(*updated, plan);
    return Ok();
  }

  // Goes from associations to status, then the delete request, then polling until the platform
  // reports an end. A deletion that someone else started is joined rather than requested again.
  static Status Delete(Op& op, const CASetModel& m) {
    auto logger = hostlog::FromContext(op.ctx);
    logger->Debug("Deleting CA Set Resource");
    auto client = op.Client(api::Client);
    const std::string id = m.id.ValueString();
    auto assoc = client->ListCASetAssociations(op.ctx, {id, {}});
    if (!assoc.ok()) {
      if (Is(assoc.error(), api::ErrCASetNotFound)) {
        logger->Debug("CA set is not found, we can mark the resource as deleted");
        // A CA set that is already gone is what a destroy wants, so it ends without an error.
        return Ok();
      }
      return op.AddAPIError("delete CA set resource failed", assoc.error());
    }
    // Stops before the delete request and names what uses the CA set. ModifyPlan makes the same
    // check but only warns, since the associations may be gone by the time of the apply.
    if (HasAssociations(*assoc)) return op.AddError("CA set is in use and cannot be deleted", GetAssociationDetails(*assoc));
    auto got = client->GetCASet(op.ctx, {id});
    if (!got.ok()) return op.AddAPIError(fmt::format("get CA set {} failed", id), got.error());
    if (got->CASetStatus == api::kDeleted) {
      logger->Debug(fmt::format("CA set {} is already deleted", id));
      return Ok();
    }
    // Only a CA set not yet being deleted gets the request. One with a deletion under way skips
    // this block and goes straight to the polling.
    if (got->CASetStatus == api::kNotDeleted) {
      if (Status st = client->DeleteCASet(op.ctx, {id}); !st.ok()) {
        const std::string summary = fmt::format("delete CA set {} failed", id);
        const api::Error* refused = As<api::Error>(st.error());
        // A platform refusal is put in its own words by Refusal; a not-found answer and errors
        // without a platform record go through the client's wording.
        if (refused == nullptr || Is(st.error(), api::ErrCASetNotFound)) {
          return op.AddAPIError(summary, st.error());
        }
        return op.AddError(summary, Refusal(*refused));
      }
      // A deletion of its own, not one found under way: a 404 while it is followed is a read
      // that failed, not the CA set gone.
      op.Sent();
    }
    Duration timeout{};
    TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Delete(kDeleteTimeout, &timeout)));
    // The timeout starts here, so it bounds the polling and not the calls before it, which run
    // under op.ctx.
    auto bounded = op.ctx.WithTimeout(timeout);
    const Context& ctx = bounded.ctx;
    // The first pause is very short, so a deletion that ends at once is noticed at once. After an
    // answer of "in progress" the pause is 10 seconds or what the platform asks for.
    Duration wait = std::chrono::milliseconds(10);
    while (true) {
      if (Status st = ctx.Sleep(wait); !st.ok()) {
        return op.AddError("delete CA set context terminated", ctx.Err().value_or(st.error()).Message());
      }
      auto status = client->GetCASetDeletionStatus(ctx, {id});
      // A read that the end of the context cut short ends the wait as a pause would have.
      if (!status.ok() && ctx.Done()) return op.AddError("delete CA set context terminated", ctx.Err()->Message());
      if (!status.ok()) {
        return op.AddAPIError(fmt::format("get CA set {} deletion status failed", id), status.error());
      }
      if (status->Status == api::kComplete) return Ok();
      if (status->Status == api::kFailed) {
        return op.AddError(fmt::format("delete CA set {} failed", id),
                           "contact support team to resolve the issue. " + status->FailureReason.value_or(""));
      }
      if (status->Status == api::kInProgress) {
        logger->Debug(fmt::format("delete CA set {} in progress", id));
        wait = std::chrono::seconds(10);
        if (!status->RetryAfter.IsZero()) {
          // RetryAfter is a point in time, so the pause is the difference from now: 30 seconds
          // ahead gives 30 seconds. The lower bound turns a time already past into zero instead of
          // a negative pause.
          wait = std::max<Duration>(Duration::zero(), status->RetryAfter.ToTimePoint() - ctx.Now());
        }
      }
    }
  }

  // Fills only the ID, the timeouts, the latest version and the certificates. Terraform reads an
  // imported resource right afterwards, and Read fills in the rest.
  static Status Import(Op& op, std::string_view id, CASetModel& m) {
    hostlog::FromContext(op.ctx)->Debug("Importing CA Set Resource");
    if (id.empty()) return op.AddError("empty import ID", "Import ID cannot be empty");
    auto client = op.Client(api::Client);
    auto got = client->GetCASet(op.ctx, {std::string(id)});
    if (!got.ok()) return op.AddAPIError("import CA set resource failed", got.error());
    m.id = String::Known(std::string(id));
    // An import has no configuration to take timeouts from. The null value is built from the
    // schema's options so that its shape fits the block.
    m.timeouts = framework::Timeouts::Null(kTimeouts);
    // Without a version (its first one refused at create) the plan after the import writes one.
    if (!got->LatestVersion) return Ok();
    auto version = client->GetCASetVersion(op.ctx, {std::string(id), *got->LatestVersion});
    if (!version.ok()) return op.AddAPIError("read CA set version error", version.error());
    m.latest_version = Int64::Known(*got->LatestVersion);
    std::vector<CertificateModel> certs;
    for (const api::CertificateResponse& c : version->Certificates) {
      CertificateModel e;
      typed::FromAPI(c, e);
      // One line feed at the end, whatever the platform kept.
      e.certificate_pem = String::Known(TrimTrailing(c.CertificatePEM) + "\n");
      certs.push_back(std::move(e));
    }
    m.certificates = std::move(certs);
    return Ok();
  }

  // Settles which computed values the plan can already show. The order matters: stored
  // certificates and the SHA-1 permission are put back first, because the content comparison
  // further down would otherwise see unknown values as changes.
  static Status ModifyPlan(Op& op, typed::Change<CASetModel>& c) {
    if (!op.Configured()) return Ok();
    // A destroy has no planned model, so only the prior one is read here.
    if (c.IsDestroy()) {
      const std::string id = c.prior->id.ValueString();
      auto assoc = op.Client(api::Client)->ListCASetAssociations(op.ctx, {id, {}});
      if (!assoc.ok()) {
        if (Is(assoc.error(), api::ErrCASetNotFound)) {
          hostlog::FromContext(op.ctx)->Debug("CA set is not found, we can mark the resource as deleted");
          return Ok();
        }
        return op.AddAPIError("CA set resource ModifyPlan failed", assoc.error());
      }
      if (HasAssociations(*assoc)) {
        hostlog::FromContext(op.ctx)->Warn(
            "CA set is in use, cannot delete it",
            {"ca_set_id", id, "enrollments", std::to_string(assoc->Associations.Enrollments.size()), "properties",
             std::to_string(assoc->Associations.Properties.size())});
        // A warning, not an error: the same plan may remove the associations before the CA set's
        // turn comes. Delete checks again and refuses then.
        op.AddWarning("CA set has active associations", AssociationsWarning(id, *assoc));
      }
      return Ok();
    }
    // A create plans the configuration as written: a description known only at apply stays
    // unknown, as the configuration has it.
    if (c.IsCreate()) return Ok();
    CASetModel& plan = *c.plan;
    const CASetModel& state = *c.prior;
    KeepStoredCertificates(state, plan);
    // Left out of the configuration, the SHA-1 permission is unknown in any plan that changes
    // something, and the version written then gets false. A plan that changes no content writes
    // no version, so there it keeps the stored value.
    if (c.config && c.config->allow_insecure_sha1.IsNull() && plan.allow_insecure_sha1.IsUnknown()) {
      // The stored permission is tried on a copy first. If the rest of the content is equal too,
      // the real plan takes it; if a certificate or the description changed, the plan stays
      // unknown and the write sends false. A stored true is thus reset by such a change.
      CASetModel same = plan;
      same.allow_insecure_sha1 = state.allow_insecure_sha1;
      if (HasEqualContent(state, same)) plan.allow_insecure_sha1 = state.allow_insecure_sha1;
    }
    // Nothing this resource does activates a version, so the stored numbers can be shown even when
    // the content changes.
    plan.staging_version = state.staging_version;
    plan.production_version = state.production_version;
    // Without a version the next apply writes the first one: what it holds is known only then.
    if (state.latest_version.IsNull()) return Ok();
    const int64_t current = state.latest_version.ValueInt64();
    auto activated = IsActivationForVersion(op.ctx, *op.Client(api::Client), state.id.ValueString(), current);
    if (!activated.ok()) {
      return op.AddAPIError(fmt::format("failed to check if latest version {} has activation", current),
                            activated.error());
    }
    const bool equal = HasEqualContent(state, plan);
    // The version number stays if the version can be edited in place or nothing changes. With
    // latest version 5, never activated, and a changed certificate, the plan shows 5 and leaves
    // only the modification data unknown. Had 5 been activated, its number and creation data would
    // stay unknown, since the clone supplies them.
    if (!*activated || equal) {
      plan.latest_version = state.latest_version;
      plan.version_created_by = state.version_created_by;
      plan.version_created_date = state.version_created_date;
    } else if (current >= 100) {
      return op.AddError("Cannot update CA set", "Cannot create more than 100 versions for a CA Set.");
    }
    if (equal) {
      plan.version_modified_by = state.version_modified_by;
      plan.version_modified_date = state.version_modified_date;
      // Equal content with other timeouts is exactly the case in which Update returns before its
      // first call.
      if (!(state.timeouts == plan.timeouts)) {
        op.AddWarning("Local update only", "Only the timeout settings have changed, no API call will be made.");
      }
    }
    return Ok();
  }

 private:
  // The version `m` configures, as the CA set `id`'s new one.
  static api::CreateCASetVersionRequest NewVersion(const std::string& id, const CASetModel& m) {
    api::CreateCASetVersionRequest req{id, {}};
    req.Body.AllowInsecureSHA1 = !False(m.allow_insecure_sha1);
    req.Body.Description = Text(m.version_description);
    req.Body.Certificates = Requests(m);
    return req;
  }

  // What a CA set without a version holds of one: nothing.
  static void WithoutVersion(CASetModel& m) {
    m.certificates = Certs::Null();
    m.allow_insecure_sha1 = Bool::Null();
    m.version_description = m.version_created_by = m.version_created_date = m.version_modified_by =
        m.version_modified_date = String::Null();
  }

  // A planned certificate as stored after a failed create: what was configured, nothing else.
  static CertificateModel PlannedOnly(const CertificateModel& c) {
    CertificateModel out;
    out.certificate_pem = c.certificate_pem;
    // State cannot hold an unknown description, so it is stored as null.
    out.description = c.description.IsUnknown() ? String::Null() : c.description;
    return out;
  }

  // Skips no certificate, unlike ValidateCerts: it runs during an apply, when the configured
  // values are known. A null set gives an empty list.
  static json::List<api::CertificateRequest> Requests(const CASetModel& m) {
    std::vector<api::CertificateRequest> out;
    for (const CertificateModel& c : m.certificates.ValueOrEmpty()) {
      out.push_back({c.certificate_pem.ValueString(), Text(c.description)});
    }
    return out;
  }

  // The issues by title, each with the submitted certificates its pointers name.
  static Status Issues(Op& op, const std::vector<std::pair<std::string, std::string>>& issues,
                       const std::vector<api::ValidateCertificate>& submitted) {
    const auto at = framework::AttributePath::Root().Attr("certificates");
    // The pointers refer to elements of `submitted`, so that list must outlive this map and must
    // not grow meanwhile. Both hold, as it is the caller's finished list.
    std::map<std::string, std::vector<const api::ValidateCertificate*>> by_title;
    // A map sorts its keys, so this list keeps the titles in the order in which the platform gave
    // them.
    std::vector<std::string> titles;
    for (const auto& [title, pointer] : issues) {
      constexpr std::string_view kPrefix = "/certificates/";
      std::string_view index_text = pointer;
      // "/certificates/2" leaves "2", the third submitted certificate. A pointer without the
      // prefix is parsed as it stands.
      if (pointer.size() >= kPrefix.size() && pointer.starts_with(kPrefix)) index_text.remove_prefix(kPrefix.size());
      int64_t index = 0;
      auto parsed = tivrak::ParseInt(index_text);
      if (!parsed.ok()) {
        op.AddError("Certificates are invalid. Unknown pointer: " + pointer,
                    fmt::format("the certificate index {} is not a whole number", Quote(index_text)), at);
        // An unusable pointer gets an error of its own and the loop goes on, so the remaining
        // issues are still reported.
        continue;
      }
      index = *parsed;
      // With two certificates submitted, 0 and 1 pass. The check protects the element access below
      // from an index that the platform counted differently.
      if (index < 0 || index >= static_cast<int64_t>(submitted.size())) {
        op.AddError("Certificates are invalid. Invalid pointer: " + pointer, "index out of range", at);
        continue;
      }
      // Has to come before the next line, whose operator[] inserts the title; the other way round
      // no title would be listed.
      if (!by_title.contains(title)) titles.push_back(title);
      by_title[title].push_back(&submitted[static_cast<size_t>(index)]);
    }
    for (const std::string& title : titles) {
      std::string detail;
      for (const api::ValidateCertificate* c : by_title[title]) {
        // The description goes above the PEM text to help find the certificate in the
        // configuration. A missing or still unknown one is left out.
        if (c->Description && !c->Description->empty()) detail += *c->Description + "\n";
        detail += c->CertificatePEM + "\n\n";
      }
      op.AddError("Certificates validation failed - " + title, detail);
    }
    // The diagnostics are already on `op`. This status only makes the calling step stop, and it
    // does so for the platform's warnings as well.
    return typed::ErrReported;
  }
};

}  // namespace

constexpr const char* kActivatedByANeighbour =
    "What the CA set's last read found: a `tivrak_mtlstruststore_ca_set_activation` that activates a version "
    "in the same apply shows here only from the next refresh on. To use the version that apply activates, "
    "refer to the activation's `version`.";

// Joins the model, the schema and the steps into one resource. The texts under `destroys`,
// `stated` and `rules` describe what Steps does, so a change of behaviour there, such as a new
// reason to refuse a deletion, needs its text changed here too.
framework::ResourceFactory NewCASetResource() {
  return typed::NewResource<CASetModel>(
      {.type_name = "tivrak_mtlstruststore_ca_set",
       .name = "CA Set",
       .identity = {"id"},
       .import_id = tfplugin::value::ImportID({"id", "CA_SET_ID"}),
       .gone = {api::ErrCASetNotFound},
       .schema =
           [] {
             // The attributes come from the rows in CASetModel; only the resource's own
             // description is given here.
             return typed::SchemaOf<CASetModel>(
                 "Manages a CA set of the mutual-TLS edge truststore and the content of its latest version.");
           },
       .create = Steps::Create,
       .read = Steps::Read,
       .update = Steps::Update,
       .delete_ = Steps::Delete,
       .destroys = tfplugin::value::Destroys::Deletes("the CA set, waiting until the deletion is done")
                       .RefusedWhile("an enrollment or a property is associated with the CA set, a version "
                                     "of it is active on a network, or an activation or deactivation of one "
                                     "is running"),
       .import = Steps::Import,
       // An activation changes them after the CA set's own apply has stored them.
       .stated = {tfplugin::value::Stated::Text("staging_version", kActivatedByANeighbour),
                  tfplugin::value::Stated::Text("production_version", kActivatedByANeighbour),
                  tfplugin::value::Stated::Text(
                      "", "A create refused after the CA set is made (its first version, or the read "
                          "after it) fails and keeps it in state, tainted. The platform holds a CA set's "
                          "name once, so with `create_before_destroy` every later apply is refused: leave "
                          "it off, and the next apply deletes the tainted CA set and creates it again.")},
       .modify_plan = Steps::ModifyPlan,
       .rules = {tfplugin::value::Rule::Asks("Once the provider is configured, `name` cannot contain three "
                                             "consecutive periods (`" +
                                             std::string(kThreePeriods) +
                                             "`), and the platform checks `certificates` while the configuration "
                                             "is validated and again before a create or an update.")
                     .About({"name", "certificates"})},
       .validate_config = Steps::ValidateConfig});
}

}  // namespace tivrak::provider::products::mtlstruststore
