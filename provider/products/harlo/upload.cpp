// tivrak_harlo_upload_certificate: hands a third-party enrollment's pending change the
// certificates an outside authority signed, follows the change through verification, review
// and change management as the configuration allows, and reads the last upload back from the
// change history. It owns nothing on the service: its ID is the enrollment's, and destroying it
// only forgets it.
#include <fmt/format.h>

#include <chrono>

#include "apiclient/harlo/harlo.h"
#include "apiclient/log/log.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/harlo/harlo.h"
#include "provider/products/harlo/shared.h"

namespace tivrak::provider::products::harlo {

namespace api = apiclient::harlo;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
using sdk::Val;

namespace {

// These texts are compared as they stand with the status the service answers. Upsert uploads at
// kWaitUpload, waits for the change to pass kVerify, handles warnings at kReview and acknowledges
// at kAckChangeManagement.
constexpr const char* kWaitUpload = "wait-upload-third-party";
constexpr const char* kVerify = "verify-third-party-cert";
constexpr const char* kReview = "wait-review-third-party-cert";
constexpr const char* kAckChangeManagement = "wait-ack-change-management";
constexpr const char* kNotDeployed =
    "The certificate for the latest version of enrollment has not been deployed yet.";

// The four attributes that hold what was uploaded. AttrsFromChangeHistory gives each one a value,
// HoldsConfigured looks each one up, and Read and Update loop over them, so another PEM attribute
// has to be listed here to be compared, cleared and noticed as changed.
const std::vector<std::string> kPEMs = {"certificate_ecdsa_pem", "trust_chain_ecdsa_pem",
                                        "certificate_rsa_pem", "trust_chain_rsa_pem"};

// This looks at State, not Status: a change can already be at kReview while its state is still
// another one. Upsert then waits before it asks for the warnings.
bool Settled(const api::StatusInfo& s) { return s.State == "awaiting-input" || s.State == "completed"; }
// The two statuses in which Update still hands over to Upsert. Upsert itself tells them apart: at
// kWaitUpload it uploads outright, at kReview only when the history holds other certificates than
// the configured ones.
bool TakesUpload(const std::string& status) { return status == kWaitUpload || status == kReview; }

// Sends the acknowledgement without looking at the status first, so both callers wait for
// kAckChangeManagement before they call it.
Status SendAckChangeManagement(const Context& ctx, api::HARLO& client, int64_t id, int64_t change) {
  if (Status st = client.AcknowledgeChangeManagement(ctx, Acknowledge(id, change)); !st.ok())
    return Refused("could not acknowledge change management", st.error());
  return Ok();
}

// Asks for the change once, without waiting. An answer without status information comes back as an
// error from StatusInfoOf, so callers can read Status without checking for its absence.
Result<api::StatusInfo> ChangeStatus(const Context& ctx, api::HARLO& client, int64_t id, int64_t change) {
  TIVRAK_ASSIGN_OR_RETURN(api::Change c, client.GetChangeStatus(ctx, {id, change}));
  return StatusInfoOf(ctx, c, id, change);
}

// Upsert calls this with the change at kReview. It reads the warnings, decides from the
// configuration whether they may be acknowledged, acknowledges them, and returns once the change
// has left the review. If they may not be, nothing is sent and the change stays in review, where a
// later apply can pick it up.
Status ProcessPostVerificationWarnings(const schemamap::Op& op, const Context& ctx, api::HARLO& client,
                                       int64_t id, int64_t change, Duration interval) {
  Result<api::PostVerificationWarnings> w = client.GetChangePostVerificationWarnings(ctx, {id, change});
  if (!w.ok()) return Failed("could not get post verification warnings", w.error());
  op.log().Debugf("Post-verification warnings: {}", w->Warnings);
  Result<bool> acknowledge = OptionalBool("acknowledge_post_verification_warnings", op.d);
  if (!acknowledge.ok())
    return Failed("could not get `acknowledge_post_verification_warnings` attribute", acknowledge.error());
  Result<std::vector<std::string>> auto_approve = OptionalStrings("auto_approve_warnings", op.d);
  if (!auto_approve.ok())
    return Failed("could not get `auto_approve_warnings` attribute", auto_approve.error());
  // With no warnings there is nothing to acknowledge, so neither the approval check nor the wait
  // below runs.
  if (w->Warnings.empty()) return Ok();
  // The flag covers whatever warnings there are, and the list is then not consulted. With the flag
  // off, CanApproveWarnings has to accept the warnings against `auto_approve_warnings`; an error
  // from it stops the step before the acknowledgement is sent.
  if (!*acknowledge) {
    if (Status st = CanApproveWarnings(*auto_approve, w->Warnings); !st.ok())
      return Failed("not every warning has been acknowledged", st.error());
  }
  if (Status st = client.AcknowledgePostVerificationWarnings(ctx, Acknowledge(id, change)); !st.ok())
    return Refused("could not acknowledge post verification warnings", st.error());
  // The acknowledgement alone does not show that the change has moved. Waiting for kReview to pass
  // lets the caller's next wait start from a later status.
  if (auto passed = WaitUntilStatusPasses(ctx, client, id, change, kReview, interval); !passed.ok())
    return Errorf("status {} did not pass: {}", kReview, Text{passed.error()});
  return Ok();
}

// With `wait_for_deployment`, a create or an update follows the change until the certificate is
// deployed (or until it waits for the change-management acknowledgement the configuration does
// not give); a change that waits for an upload or a review deploys nothing, so it is not waited for.
Status AwaitDeployment(Duration interval, schemamap::Op& op, api::HARLO& client, int64_t id) {
  Result<bool> wait = tf::GetBoolValue("wait_for_deployment", op.d);
  if (!wait.ok()) return Failed("could not get `wait for deployment` attribute", wait.error());
  if (!*wait) return Ok();
  // The enrollment is read again instead of being passed in, because the change may have ended
  // during the caller's waits. A change that is gone by now counts as finished.
  Result<api::Enrollment> e = client.GetEnrollment(op.ctx, {id});
  if (!e.ok()) return Failed("could not get an enrollment", e.error());
  Result<int64_t> change = GetChangeIDFromPendingChanges(e->PendingChanges);
  if (!change.ok()) {
    if (Is(change.error(), ErrNoPendingChanges)) return Ok();
    return Failed("could not get changeID of an enrollment", change.error());
  }
  TIVRAK_ASSIGN_OR_RETURN(api::StatusInfo status, ChangeStatus(op.ctx, client, id, *change));
  if (TakesUpload(status.Status)) return Ok();
  Result<bool> ack = tf::GetBoolValue("acknowledge_change_management", op.d);
  if (!ack.ok()) return Failed("could not get `acknowledge change management` attribute", ack.error());
  // Without the acknowledgement, a change under change management would not reach "complete", so
  // the wait ends where the acknowledgement is due. For example, flag off and ChangeManagement
  // true gives kAckChangeManagement; flag on, or ChangeManagement false, gives "complete".
  const char* target = !*ack && e->ChangeManagement ? kAckChangeManagement : "complete";
  TIVRAK_RETURN_IF_ERROR(WaitForTerminalChangeStatus(op.ctx, client, id, *change, interval, {target}));
  return Ok();
}

// The upload of the configured certificates to `change`, saying what wrote its members
// (base/rehearsal.h): the first entry is the ECDSA certificate where there is one.
api::UploadThirdPartyCertAndTrustChainRequest UploadRequest(const Context& ctx, const UploadAttrs& a,
                                                            int64_t change) {
  Rehearsal::Wrote(ctx, "enrollment_id", "EnrollmentID");
  Rehearsal::Filled(ctx, "ChangeID", "the enrollment's pending change");
  Rehearsal::Filled(ctx, "Acknowledgement.Acknowledgement", "the acknowledgement the step gives");
  Rehearsal::Filled(ctx, "Certificates", "the certificates configured");
  Rehearsal::Filled(ctx, "Certificates.CertificatesAndTrustChains.*.KeyAlgorithm",
                    "the key algorithm of the attribute that holds the certificate");
  // The entry numbers follow the order in which UploadBody pushes the certificates. With both
  // configured, ECDSA is entry 0 and RSA entry 1; with RSA alone, RSA is entry 0. Changing the
  // order there means changing it here.
  const bool ecdsa = !a.certificate_ecdsa.empty();
  Rehearsal::Wrote(ctx, ecdsa ? "certificate_ecdsa_pem" : "certificate_rsa_pem",
                   "Certificates.CertificatesAndTrustChains.0.Certificate");
  if (ecdsa)
    Rehearsal::Wrote(ctx, "certificate_rsa_pem", "Certificates.CertificatesAndTrustChains.1.Certificate");
  api::UploadThirdPartyCertAndTrustChainRequest req;
  req.EnrollmentID = a.enrollment_id;
  req.ChangeID = change;
  req.Certificates = UploadBody(a);
  return req;
}

// Whether the last upload the history holds is the configured certificates.
bool HoldsConfigured(const AttrMap& uploaded, const sdk::ResourceData& d) {
  // All four values must match, apart from whitespace at their ends, so a configured RSA
  // certificate does not match a history that holds the same one plus an ECDSA certificate. `at`
  // throws on a missing key: `uploaded` has to come from AttrsFromChangeHistory, which sets all
  // four.
  return std::all_of(kPEMs.begin(), kPEMs.end(), [&](const std::string& key) {
    return WhitespaceDiffSuppress(key, uploaded.at(key).String(), d.Get(key).String(), d);
  });
}

// The upload of create, and of an update while the change still takes certificates.
Status Upsert(Duration interval, schemamap::Op& op) {
  // `client` refers to what `owned` holds, so `owned` has to stay in scope for as long as the
  // client is used.
  const auto owned = ClientOf(op.meta);
  api::HARLO& client = *owned;
  TIVRAK_ASSIGN_OR_RETURN(UploadAttrs a, GetUploadAttrs(op.d));
  // This runs ahead of the rehearsal branch, so a rehearsal reports a trust chain without its
  // certificate as well.
  TIVRAK_RETURN_IF_ERROR(CheckForTrustChainWithoutCert(a));
  // A rehearsal's enrollment lists no change: the upload the configuration decides is played alone.
  if (Rehearsal::Active(op.ctx))
    return client.UploadThirdPartyCertAndTrustChain(op.ctx, UploadRequest(op.ctx, a, 0));
  Result<api::Enrollment> e = client.GetEnrollment(op.ctx, {a.enrollment_id});
  if (!e.ok()) return Failed("could not get an enrollment", e.error());
  Result<int64_t> change = GetChangeIDFromPendingChanges(e->PendingChanges);
  if (!change.ok()) {
    // Only the absence of a pending change leads on to the history; another error from the lookup
    // ends the step. If the history does not hold the configured certificates, there is no change
    // left to take them and the step fails.
    if (!Is(change.error(), ErrNoPendingChanges)) return Failed("could not get change ID", change.error());
    // The change took these certificates and ended (an upload whose wait ran out): it is done.
    Result<api::GetChangeHistoryResponse> history = client.GetChangeHistory(op.ctx, {a.enrollment_id});
    if (!history.ok()) return Failed("could not get change history", history.error());
    if (!HoldsConfigured(AttrsFromChangeHistory(*history), op.d))
      return Error::New("provided enrollment has no pending changes");
    // Nothing is uploaded on this path. Setting the ID is enough to record the resource, since
    // Read finds the certificates in the history through it.
    op.d.SetId(FormatInt(a.enrollment_id));
    return Ok();
  }
  // A change past the upload took these certificates in an apply whose later step was refused (a
  // review or an acknowledgement): the retry goes on from what the change waits for now. One that
  // waits for their review takes others in their place, but these again would be a second upload,
  // its verification started over.
  TIVRAK_ASSIGN_OR_RETURN(api::StatusInfo now, ChangeStatus(op.ctx, client, a.enrollment_id, *change));
  // The cases are: at kWaitUpload, upload. At kReview, upload only if the history holds other
  // certificates. At a later status such as kAckChangeManagement, go on without an upload if the
  // history holds the configured ones, and fail otherwise.
  bool upload = now.Status == kWaitUpload;
  if (!upload) {
    Result<api::GetChangeHistoryResponse> history = client.GetChangeHistory(op.ctx, {a.enrollment_id});
    if (!history.ok()) return Failed("could not get change history", history.error());
    const bool taken = HoldsConfigured(AttrsFromChangeHistory(*history), op.d);
    if (!taken && now.Status != kReview)
      return Errorf("cannot make changes to the certificate with current status: {}", now.Status);
    // Here either the certificates were taken, which gives false, or the change is at kReview with
    // others, which gives true. The check above has already returned for the remaining case.
    upload = !taken;
  }
  if (upload) {
    if (Status st = client.UploadThirdPartyCertAndTrustChain(op.ctx, UploadRequest(op.ctx, a, *change));
        !st.ok())
      return Refused("could not upload third party certificate and trust chain", st.error());
  }
  // The platform has the certificates: a wait that ends first keeps the upload in state (a
  // create's tainted), so the apply after the change ends finds it done.
  op.d.SetId(FormatInt(a.enrollment_id));
  op.Accepted();
  // This also runs when the upload was skipped, so a resumed change and a fresh one take the same
  // path from here. The status it returns is the one the change reached after verification, and it
  // decides whether there is a review to handle.
  Result<api::StatusInfo> passed =
      WaitUntilStatusPasses(op.ctx, client, a.enrollment_id, *change, kVerify, interval);
  if (!passed.ok()) return Failed("incorrect status of a change", passed.error());
  if (passed->Status == kReview) {
    // The status can reach kReview before the change awaits input. The warnings are asked for only
    // after this wait, when the review is ready to be answered.
    if (!Settled(*passed)) {
      TIVRAK_RETURN_IF_ERROR(
          WaitForTerminalChangeStatus(op.ctx, client, a.enrollment_id, *change, interval, {kReview}));
    }
    if (Status st = ProcessPostVerificationWarnings(op, op.ctx, client, a.enrollment_id, *change, interval);
        !st.ok())
      return Failed("could not process post verification warnings", st.error());
  }
  // With ChangeManagement on and both flags off, this block is skipped, AwaitDeployment returns at
  // once, and the step ends without following the change any further. Either flag makes the step
  // wait until the acknowledgement is due.
  if (e->ChangeManagement && (a.ack_change_management || a.wait_for_deployment)) {
    TIVRAK_RETURN_IF_ERROR(WaitForTerminalChangeStatus(op.ctx, client, a.enrollment_id, *change, interval,
                                                       {kAckChangeManagement}));
    // With only `wait_for_deployment` set, nothing is acknowledged, and AwaitDeployment then picks
    // kAckChangeManagement as its own target. With the acknowledgement sent, it waits for
    // "complete" instead.
    if (a.ack_change_management)
      TIVRAK_RETURN_IF_ERROR(SendAckChangeManagement(op.ctx, client, a.enrollment_id, *change));
  }
  return AwaitDeployment(interval, op, client, a.enrollment_id);
}

Status Create(Duration interval, schemamap::Op& op) {
  op.log().Debug("Creating upload certificate");
  return Upsert(interval, op);
}

// The resource ID is the enrollment's, so it leads to the enrollment, its pending change and its
// change history. Only the four PEM attributes are written back; the flags are left as the state
// has them.
Status Read(schemamap::Op& op) {
  op.log().Debug("Reading upload certificate");
  const auto owned = ClientOf(op.meta);
  api::HARLO& client = *owned;
  Result<int64_t> id = ParseInt(op.d.Id());
  if (!id.ok()) return Failed("could not get resource id", id.error());
  Result<api::Enrollment> e = client.GetEnrollment(op.ctx, {*id});
  // Wrapped, not only worded: a vanished enrollment removes the resource with a warning.
  if (!e.ok()) return Errorf("could not get an enrollment: {}", e.error());
  Result<int64_t> change = GetChangeIDFromPendingChanges(e->PendingChanges);
  // Having no pending change is the normal case after a deployment, so it is let through and the
  // history is read as usual. Other lookup errors end the refresh.
  if (!change.ok() && !Is(change.error(), ErrNoPendingChanges))
    return Failed("could not get changeID of an enrollment", change.error());
  // A refresh reads the change once: waiting for the deployment is the create's and the update's.
  bool awaits_upload = false;
  if (change.ok()) {
    TIVRAK_ASSIGN_OR_RETURN(api::StatusInfo status, ChangeStatus(op.ctx, client, *id, *change));
    // The warning is given at both statuses, but the certificates are cleared only at kWaitUpload.
    // At kReview the change already has an upload, so what the history returns is stored as it is.
    if (TakesUpload(status.Status)) op.AddWarning(kNotDeployed);
    awaits_upload = status.Status == kWaitUpload;
  }
  Result<api::GetChangeHistoryResponse> history = client.GetChangeHistory(op.ctx, {*id});
  if (!history.ok()) return Failed("could not get change history", history.error());
  AttrMap attrs = AttrsFromChangeHistory(*history);
  // The history's certificates are an earlier change's: the one that waits (an update of the
  // enrollment, a renewal) holds none yet, so the plan uploads the configured ones to it.
  if (awaits_upload) {
    for (const std::string& key : kPEMs) attrs[key] = std::string();
  }
  if (Status st = schemamap::SetAttrs(op.d, attrs); !st.ok())
    return Failed("could not set attributes", st.error());
  return Ok();
}

// Sorts an update by two questions: did a PEM attribute change, and is a change pending? An update
// that still can reach the upload goes to Upsert. After that point only the change-management
// acknowledgement and the wait for deployment can still have an effect.
Status Update(Duration interval, schemamap::Op& op) {
  op.log().Debug("Updating upload certificate");
  const auto owned = ClientOf(op.meta);
  api::HARLO& client = *owned;
  Result<int64_t> id = tf::GetIntValue("enrollment_id", op.d);
  if (!id.ok()) return Failed("could not get `enrollment_id` attribute", id.error());
  Result<api::Enrollment> e = client.GetEnrollment(op.ctx, {*id});
  if (!e.ok()) return Failed("could not get an enrollment", e.error());
  bool pem_changed = false;
  for (const std::string& key : kPEMs) pem_changed = pem_changed || op.d.HasChange(key);
  const bool pending = !e->PendingChanges.empty();
  // New certificates need a pending change to go to. Without one the update fails here, before
  // anything is sent but the read of the enrollment.
  if (pem_changed && !pending) {
    return Error::New(
        "cannot make changes to certificate that is already on staging and/or production network, need to "
        "create "
        "new enrollment");
  }
  if (!pem_changed) {
    op.log().Debug("Certificate does not have to be updated.");
    // Only flags differ and no change is left for them to steer, so the update succeeds without a
    // write to the service.
    if (!pending) {
      op.log().Warn(
          "There are no pending changes, the certificate is already deployed. Changing only local state.");
      op.SkipReadBack();
      return Ok();
    }
  }
  // Both cases without a pending change have returned above, so an error here is reported whatever
  // its kind.
  Result<int64_t> change = GetChangeIDFromPendingChanges(e->PendingChanges);
  if (!change.ok()) return Failed("could not get changeID", change.error());
  TIVRAK_ASSIGN_OR_RETURN(api::StatusInfo status, ChangeStatus(op.ctx, client, *id, *change));
  // This is taken even when no PEM attribute changed. Suppose a create stopped at kReview on an
  // unapproved warning and the user then sets `acknowledge_post_verification_warnings`: Upsert
  // finds the certificates in the history, skips the upload and answers the review with the new
  // setting.
  if (TakesUpload(status.Status)) return Upsert(interval, op);
  // From here on the change no longer takes certificates, so new ones are refused with the status
  // that prevents it.
  if (pem_changed)
    return Errorf("cannot make changes to the certificate with current status: {}", status.Status);

  // The review is behind the change at this point, so these two attributes have nothing left to
  // act on. The update logs that and goes on with the others.
  if (op.d.HasChange("acknowledge_post_verification_warnings") || op.d.HasChange("auto_approve_warnings")) {
    op.log().Warn(
        "Post-verification warnings has either already been accepted or didn't occur - ignoring change in "
        "this "
        "flag.");
  }
  if (op.d.HasChange("acknowledge_change_management") && e->ChangeManagement) {
    Result<bool> ack = tf::GetBoolValue("acknowledge_change_management", op.d);
    if (!ack.ok()) return Failed("could not get `acknowledge_change_management` attribute", ack.error());
    // Turning the flag off cannot take effect on this change. The step returns here, so
    // `wait_for_deployment` is not looked at either.
    if (!*ack) {
      op.log().Warn(
          "The certificate is either already on production network or is scheduled to be deployed. Change in "
          "change-management flag won't be applied in this enrollment. To apply it, remove enrollment and "
          "create a "
          "new one.");
      op.SkipReadBack();
      return Ok();
    }
    // The change may not have reached the acknowledgement yet, so the step waits for that status
    // before sending it.
    TIVRAK_RETURN_IF_ERROR(
        WaitForTerminalChangeStatus(op.ctx, client, *id, *change, interval, {kAckChangeManagement}));
    TIVRAK_RETURN_IF_ERROR(SendAckChangeManagement(op.ctx, client, *id, *change));
  }
  // Reached after the acknowledgement above, and also when another flag changed. An update that
  // only turns on `wait_for_deployment` does its waiting here.
  return AwaitDeployment(interval, op, client, *id);
}

// Builds the whole state from an enrollment ID such as "12345": the certificates from the change
// history, the flags from fixed defaults. It is called with a context and not an Op, so it sets up
// its own logger and puts it in the context for its requests.
Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = meta::Must(meta)->Log({"HARLO", "resourceHARLOUploadCertificateImport"});
  log->Debug("Importing upload certificate");
  if (d.Id().empty()) return Error::New("didn't provide enrollment id");
  Result<int64_t> id = ParseInt(d.Id());
  if (!id.ok()) return Failed("enrollment ID must be a number", id.error());
  const Context with_log = LoggingContext(ctx, log);
  const auto owned = ClientOf(meta);
  api::HARLO& client = *owned;
  Result<api::Enrollment> e = client.GetEnrollment(with_log, {*id});
  if (!e.ok()) return Failed("unable to fetch enrollment", e.error());
  // Uploads belong to third-party enrollments, so one with another validation type, such as "dv",
  // is refused before its history is read.
  if (e->ValidationType != "third-party") {
    return Error::New(fmt::format("unable to import: wrong validation type: expected 'third-party', got '{}'",
                                  e->ValidationType));
  }
  Result<api::GetChangeHistoryResponse> history = client.GetChangeHistory(with_log, {*id});
  if (!history.ok()) return Failed("unable to fetch certificates upload history", history.error());
  AttrMap attrs = AttrsFromChangeHistory(*history);
  // One certificate of either kind is enough. If both are empty, no change in the history held a
  // certificate and there is nothing to import.
  if (attrs["certificate_rsa_pem"].String().empty() && attrs["certificate_ecdsa_pem"].String().empty())
    return Error::New("no certificate was yet uploaded");
  // The service has no values for these attributes, so the import stores what an unset
  // configuration gives: false for the three flags and an empty set for the approved warnings.
  attrs["acknowledge_post_verification_warnings"] = false;
  attrs["auto_approve_warnings"] = Val(std::vector<Val>{});
  attrs["acknowledge_change_management"] = false;
  attrs["wait_for_deployment"] = false;
  attrs["enrollment_id"] = *id;
  if (Status st = schemamap::SetAttrs(d, attrs); !st.ok())
    return Failed("could not set attributes", st.error());
  return Ok();
}

// The rows are built on the first call and kept for the life of the program, because the resource
// holds a pointer to them.
const schemamap::Attrs& Rows() {
  using schemamap::Attr;
  // Shared by the four PEM attributes so that they all ignore whitespace at the ends of a value.
  // Each is optional alone; the two certificate rows add AtLeastOneOf, which asks for an ECDSA or
  // an RSA certificate.
  auto pem = [](const char* description) {
    return sdk::String().Optional().DiffSuppress(WhitespaceDiffSuppress).Description(description);
  };
  // `enrollment_id` is ForceNew because it is also the resource's ID: pointing the resource at
  // another enrollment replaces it. The PEM attributes are not, since Update can upload new ones
  // while the change takes them.
  static const schemamap::Attrs rows{{
      Attr("enrollment_id",
           sdk::Int().Required().ForceNew().Validate(tf::NotZero()).Description(
               "The unique identifier of the enrollment")),
      Attr("certificate_ecdsa_pem", pem("ECDSA certificate in pem format to be uploaded")
                                        .AtLeastOneOf({"certificate_ecdsa_pem", "certificate_rsa_pem"})),
      Attr("certificate_rsa_pem", pem("RSA certificate in pem format to be uploaded")
                                      .AtLeastOneOf({"certificate_ecdsa_pem", "certificate_rsa_pem"})),
      Attr("trust_chain_ecdsa_pem", pem("Trust chain in pem format for provided ECDSA certificate")),
      Attr("trust_chain_rsa_pem", pem("Trust chain in pem format for provided RSA certificate")),
      Attr("acknowledge_post_verification_warnings",
           sdk::Bool().Optional().Default(false).Description(
               "Whether to acknowledge post-verification warnings")),
      Attr("auto_approve_warnings", sdk::SetOf(sdk::String())
                                        .Optional()
                                        .Description("List of post-verification warnings to be automatically "
                                                     "acknowledged")),
      Attr("acknowledge_change_management",
           sdk::Bool().Optional().Default(false).Description("Whether to acknowledge change management")),
      Attr("wait_for_deployment", sdk::Bool().Optional().Default(false).Description(
                                      "Whether to wait for certificate to be deployed")),
      Attr("timeouts", timeouts::Block("Enables to set timeout for processing")),
  }};
  return rows;
}

}  // namespace

// A missing status is an error and not an empty text, because callers compare Status with the
// constants above. An empty one would match none of them and pass for a change beyond the upload.
Result<api::StatusInfo> StatusInfoOf(const Context& ctx, const api::Change& change, int64_t enrollment_id,
                                     int64_t change_id) {
  if (change.StatusInfo) return *change.StatusInfo;
  RequestCounts::Denied(ctx);
  return Error::New(fmt::format("change {} of enrollment {} was answered without status information",
                                change_id, enrollment_id));
}

// Only the ends are trimmed: "PEM\n" equals "PEM", while a difference inside the text still
// counts. HoldsConfigured uses the same comparison, so a trailing newline neither shows up in a
// plan nor causes a second upload.
bool WhitespaceDiffSuppress(std::string_view, std::string_view old_value, std::string_view new_value,
                            const sdk::ResourceData&) {
  return TrimSpace(old_value) == TrimSpace(new_value);
}

// Gathers what the upload needs in one struct; later steps take an empty string to mean that the
// certificate or chain is not configured. The two settings for post-verification warnings are not
// in it: ProcessPostVerificationWarnings reads them when it needs them.
Result<UploadAttrs> GetUploadAttrs(const sdk::Reader& d) {
  UploadAttrs a;
  Result<int64_t> id = tf::GetIntValue("enrollment_id", d);
  if (!id.ok()) return Failed("could not get `enrollment_id` attribute", id.error());
  a.enrollment_id = *id;
  // Each name is paired with the member it fills, and the loop names the failing attribute in its
  // error. The pointers lead into the local `a`, so they are used only before it is returned.
  const std::pair<const char*, std::string*> strings[] = {{"certificate_ecdsa_pem", &a.certificate_ecdsa},
                                                          {"certificate_rsa_pem", &a.certificate_rsa},
                                                          {"trust_chain_ecdsa_pem", &a.trust_chain_ecdsa},
                                                          {"trust_chain_rsa_pem", &a.trust_chain_rsa}};
  for (const auto& [key, out] : strings) {
    Result<std::string> v = OptionalString(key, d);
    if (!v.ok()) return Failed(fmt::format("could not get `{}` attribute", key), v.error());
    *out = std::move(*v);
  }
  const std::pair<const char*, bool*> flags[] = {{"acknowledge_change_management", &a.ack_change_management},
                                                 {"wait_for_deployment", &a.wait_for_deployment}};
  for (const auto& [key, out] : flags) {
    Result<bool> v = OptionalBool(key, d);
    if (!v.ok()) return Failed(fmt::format("could not get `{}` attribute", key), v.error());
    *out = *v;
  }
  return a;
}

// Each key type is checked for itself: an RSA trust chain beside an ECDSA certificate alone is
// still refused. A certificate without a chain passes.
Status CheckForTrustChainWithoutCert(const UploadAttrs& a) {
  if (a.certificate_rsa.empty() && !a.trust_chain_rsa.empty())
    return Error::New(
        "provided RSA trust chain without RSA certificate. Please remove it or add a certificate");
  if (a.certificate_ecdsa.empty() && !a.trust_chain_ecdsa.empty())
    return Error::New(
        "provided ECDSA trust chain without ECDSA certificate. Please remove it or add a certificate");
  return Ok();
}

// ECDSA goes first when both are set, and UploadRequest counts on that order. A key type without a
// certificate gets no entry, so RSA alone makes a list of one.
api::ThirdPartyCertificates UploadBody(const UploadAttrs& a) {
  api::ThirdPartyCertificates out;
  if (!a.certificate_ecdsa.empty())
    out.CertificatesAndTrustChains.push_back({a.certificate_ecdsa, a.trust_chain_ecdsa, "ECDSA"});
  if (!a.certificate_rsa.empty())
    out.CertificatesAndTrustChains.push_back({a.certificate_rsa, a.trust_chain_rsa, "RSA"});
  return out;
}

// Turns the history into the four PEM attributes, using the first listed change that has a primary
// certificate. Read and Import store the result, and Upsert compares it with the configuration to
// see whether an upload was already taken.
AttrMap AttrsFromChangeHistory(const api::GetChangeHistoryResponse& history) {
  AttrMap out;
  // All four keys are set first, so a key type the change did not use reads as empty, and a
  // history without certificates gives four empty values instead of missing keys.
  for (const std::string& key : kPEMs) out[key] = std::string();
  auto fill = [&](const api::CertificateChangeHistory& c) {
    // Whatever is not "RSA" is stored under the ECDSA attributes.
    const bool rsa = c.KeyAlgorithm == "RSA";
    out[rsa ? "certificate_rsa_pem" : "certificate_ecdsa_pem"] = c.Certificate;
    out[rsa ? "trust_chain_rsa_pem" : "trust_chain_ecdsa_pem"] = c.TrustChain;
  };
  for (const api::ChangeHistory& change : history.Changes) {
    // A change without a primary certificate is passed over. With changes listed as [none, RSA B
    // with ECDSA C, RSA A], the result is B and C.
    if (change.PrimaryCertificate.Certificate.empty()) continue;
    fill(change.PrimaryCertificate);
    // An upload of both key types comes back as a primary certificate and a stacked one, so the
    // first stacked entry fills the other pair of attributes.
    if (!change.MultiStackedCertificates.empty()) fill(change.MultiStackedCertificates.front());
    // Stopping here keeps certificates of different changes apart: an older change's ECDSA
    // certificate must not appear beside a newer RSA one.
    break;
  }
  return out;
}

// `change_status` is the interval at which create and update poll the change. The lambdas capture
// it by value because they are called after this function has returned.
sdk::Resource UploadCertificateResource(Duration change_status) {
  sdk::Resource r = schemamap::NewResource(
      {.log_key = "HARLO",
       .name = "HARLO Upload Certificate",
       .gone = {api::ErrNotFound},
       .import_id = tfplugin::value::ImportID("enrollment_id"),
       .client_logs_with_step = true,
       .attrs = &Rows(),
       .create = [change_status](schemamap::Op& op) { return Create(change_status, op); },
       .read = [](schemamap::Op& op) { return Read(op); },
       .update = [change_status](schemamap::Op& op) { return Update(change_status, op); },
       .delete_ =
           [](schemamap::Op& op) {
             op.log().Debug("Deleting HARLO upload certificate configuration");
             op.log().Info(
                 "HARLO upload certificate deletion - resource will only be removed from local state");
             // No request is sent to the service; clearing the ID is what drops the resource from
             // the state.
             op.d.SetId("");
             return Ok();
           },
       .destroys = tfplugin::value::Destroys::OnlyForgets(
           "the uploaded certificates stay with the enrollment")});
  r.description = "Enables to upload a certificates and trust-chains for third-party enrollment";
  r.importer = sdk::Importer{Import};
  // The waits of create and update follow a change through several steps on the service, hence a
  // default measured in hours; the `timeouts` block in the rows lets a configuration set its own.
  r.timeouts = sdk::ResourceTimeout{.default_ = std::chrono::hours(2)};
  // A trust chain goes with its certificate (CheckForTrustChainWithoutCert, before anything is sent);
  // the rest turns on the enrollment's change as the platform holds it.
  using tfplugin::value::Rule;
  using tfplugin::value::RuleStep;
  // The Says texts repeat errors returned above, so rewording one side means rewording the other.
  // "cannot make changes to" is cut short because it is what Update's two refusals, for a deployed
  // certificate and for a change at the wrong status, have in common.
  r.rules = {Rule::Asks("The enrollment has a pending change that takes the certificates.")
                 .Says("provided enrollment has no pending changes")
                 .About({"enrollment_id"})
                 .At(RuleStep::kApply),
             Rule::Asks("An update uploads only while the change takes certificates, before the certificate is on "
                        "the staging or production network.")
                 .Says("cannot make changes to")
                 .At(RuleStep::kApply),
             Rule::Asks("Each post-verification warning the platform raises is acknowledged "
                        "(`acknowledge_post_verification_warnings`) or approved (`auto_approve_warnings`).")
                 .Says("could not process post verification warnings")
                 .About({"acknowledge_post_verification_warnings", "auto_approve_warnings"})
                 .At(RuleStep::kApply),
             tfplugin::value::Rule::RequiredWith("trust_chain_rsa_pem", {"certificate_rsa_pem"})
                 .Says("provided RSA trust chain without RSA certificate. Please remove it or add a certificate"),
             tfplugin::value::Rule::RequiredWith("trust_chain_ecdsa_pem", {"certificate_ecdsa_pem"})
                 .Says("provided ECDSA trust chain without ECDSA certificate. Please remove it or add a "
                       "certificate")};
  // Both steer what the upload does while it follows the change; the service never holds them, so
  // once the certificate is deployed a change of them is kept in the state alone.
  r.stated = {
      tfplugin::value::Stated::Text(
          "",
          "A refresh while the enrollment's pending change waits for certificates (after an update of the "
          "enrollment, or a renewal) stores none, since those it reads back are an earlier change's: the "
          "next plan uploads the configured ones to that change."),
      tfplugin::value::Stated::NeverSent(
          "acknowledge_post_verification_warnings",
          "Read only by the plug-in, which acknowledges the post-verification warnings while an upload waits for "
          "review"),
      tfplugin::value::Stated::NeverSent(
          "acknowledge_change_management",
          "Read only by the plug-in, which acknowledges the change-management step of an upload"),
      tfplugin::value::Stated::NeverSent(
          "auto_approve_warnings",
          "Read only by the plug-in, which acknowledges the post-verification warnings it lists while an "
          "upload waits for review"),
      tfplugin::value::Stated::NeverSent(
          "wait_for_deployment",
          "Read only by the plug-in, which then waits, in the create and the update, until the uploaded certificate "
          "is deployed (a refresh reads the change once and never waits)"),
      // An import stores their defaults, which the configuration Terraform generates writes.
      tfplugin::value::Stated::StoredByImport("acknowledge_post_verification_warnings"),
      tfplugin::value::Stated::StoredByImport("acknowledge_change_management"),
      tfplugin::value::Stated::StoredByImport("wait_for_deployment"),
  };
  return r;
}

}  // namespace tivrak::provider::products::harlo
