// tivrak_harlo_force_certificate_renewal: sends the enrollment again with its own settings and
// the force-renewal flag, waits until the new change has passed verification and says what the
// user still has to do. It has no deadline of its own: the host's cancellation ends the wait.
#include <fmt/format.h>

#include "apiclient/harlo/harlo.h"
#include "apiclient/session/session.h"
#include "base/text.h"
#include "provider/core/log/log.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/harlo/harlo.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::harlo {

namespace api = apiclient::harlo;
namespace framework = tfplugin::framework;

namespace {

// Turns away 0 and negative IDs while the configuration is validated, so Invoke never has to check
// the number itself. The attribute is moved through, so the caller has to go on with the returned
// one.
framework::Attribute AtLeastOne(framework::Attribute a) {
  return std::move(a).Validators({framework::Int64AtLeast(1)});
}

// Ties each field to its schema row, so a new input needs both a member and a TIVRAK_ATTR line.
// The two switches have no default in the schema: left out, they reach Invoke as null and read as
// false.
struct RenewalModel {
  framework::Int64 enrollment_id;
  framework::Bool cancel_pending_changes;
  framework::Bool acknowledge_pre_verification_warnings;
  TIVRAK_ROWS(
      RenewalModel,
      TIVRAK_ATTR(enrollment_id)
          .Required("The unique identifier of the HARLO enrollment for which to force certificate renewal.")
          .With(AtLeastOne),
      TIVRAK_ATTR(cancel_pending_changes)
          .Optional("Whether to cancel any pending changes for the enrollment. Defaults to false."),
      TIVRAK_ATTR(acknowledge_pre_verification_warnings)
          .Optional("Whether to acknowledge all pre-verification warnings. Defaults to false."))
};

// The comparison is exact, so "ov" is refused and so is "DV" in capitals. AddPostRenewalWarning
// treats whatever is not "third-party" as DV, so a type newly accepted here needs its own branch
// there.
Status ValidateEnrollmentType(const std::string& type) {
  if (type == "dv" || type == "third-party") return Ok();
  return Error::New(
      fmt::format("unsupported enrollment validation type {}: force renewal supports only {} and {}",
                  Quote(type), Quote("dv"), Quote("third-party")));
}

void AddPostRenewalWarning(typed::Op& op, const std::string& type, int64_t id) {
  if (type == "third-party") {
    op.AddWarning(
        "Action required: third-party certificate",
        fmt::format("Enrollment {} is a third-party enrollment. To complete the renewal, fetch the CSR via "
                    "the tivrak_harlo_csr data source, sign it with your CA, and upload the signed "
                    "certificate via the tivrak_harlo_upload_certificate resource",
                    id));
    return;
  }
  op.AddWarning(
      "Action required: DV certificate",
      fmt::format("Enrollment {} is a DV enrollment. To complete the renewal, you might need to complete "
                  "domain validation. You can fetch challenges by using the tivrak_harlo_dv_enrollment "
                  "resource or the tivrak_harlo_enrollment data source",
                  id));
}

// Reads the enrollment, checks it, sends the update, then waits. The refusals for type and pending
// changes come before the PUT, so those failures leave the enrollment as it was.
Status Invoke(Duration interval, typed::Op& op, const RenewalModel& m) {
  auto logger = log::FromContext(op.ctx, {"HARLO", "ForceCertificateRenewalAction"});
  // Derived from op.ctx, so the host's cancellation still reaches the requests and the wait made
  // with it.
  const Context ctx =
      apiclient::session::ContextWithOptions(op.ctx, {apiclient::session::WithContextLog(logger)});
  tfplugin::hostlog::FromContext(op.ctx)->Debug("HARLO Force Certificate Renewal Action Invoke");
  auto client = op.Client(api::Client);
  const int64_t id = m.enrollment_id.ValueInt64();
  const bool cancel = m.cancel_pending_changes.ValueBool();
  const bool acknowledge = m.acknowledge_pre_verification_warnings.ValueBool();

  Result<api::Enrollment> e = client->GetEnrollment(ctx, {id});
  if (!e.ok()) return op.AddAPIError("Fetching enrollment failed", e.error());
  // Checked before the pending changes: a user with an unsupported type would otherwise be told to
  // set cancel_pending_changes, which could not help.
  if (Status st = ValidateEnrollmentType(e->ValidationType); !st.ok())
    return op.AddAPIError("Forcing certificate renewal failed", st.error());
  if (!cancel && !e->PendingChanges.empty()) {
    return op.AddError(
        "Forcing certificate renewal failed",
        fmt::format("Enrollment {} has pending changes. To proceed set cancel_pending_changes to "
                    "true and invoke the action again.",
                    id));
  }

  op.Progress(fmt::format("Forcing certificate renewal for enrollment {}...", id));
  api::UpdateEnrollmentRequest req;
  // The enrollment's own settings, unchanged: only the flags ask for something new.
  static_cast<api::EnrollmentRequestBody&>(req) = static_cast<const api::EnrollmentRequestBody&>(*e);
  // The cast above copies just the request body's part of the enrollment, so the ID and the flags
  // are set on the request afterwards.
  req.EnrollmentID = id;
  // The service gets the user's choice as well, which matters for a change opened between the read
  // above and this request.
  req.AllowCancelPendingChanges = cancel;
  req.ForceRenewal = true;
  if (auto sent = client->UpdateEnrollment(ctx, req); !sent.ok())
    return op.AddAPIError("Forcing certificate renewal failed", sent.error());

  op.Progress(fmt::format(
      "Successfully sent force renewal request. Waiting for verification for enrollment {}...", id));
  // From here on the renewal has been sent, so a failure or a stop does not undo it. That is why
  // the error below speaks of a renewal that may still be pending.
  if (Status st = WaitForVerification(ctx, *logger, *client, id, acknowledge, {}, interval); !st.ok()) {
    std::string detail = st.error().Message();
    // With cancel already true the advice would name a setting the user has. Otherwise "context
    // canceled" becomes "context canceled. The renewal might still be pending. ...".
    if (!cancel) {
      detail +=
          ". The renewal might still be pending. Resolve the reported issue if possible, then retry the "
          "action "
          "with cancel_pending_changes set to true. This instructs HARLO to cancel this pending renewal "
          "before "
          "starting a new one.";
    }
    return op.AddError("Waiting for certificate verification failed", detail);
  }
  op.Progress(fmt::format("Certificate verification completed for enrollment {}.", id));
  // Uses the type read before the update, which the request sent back unchanged.
  AddPostRenewalWarning(op, e->ValidationType, id);
  return Ok();
}

}  // namespace

// The invoke lambda runs after this function has returned, so it keeps its own copy of
// change_status.
framework::ActionFactory ForceCertificateRenewalAction(Duration change_status) {
  return typed::NewAction<RenewalModel>({
      .type_name = "tivrak_harlo_force_certificate_renewal",
      .name = "Force Certificate Renewal",
      .schema =
          [] {
            return typed::SchemaOf<RenewalModel>(
                "Forces the renewal of the certificate for the given HARLO enrollment.");
          },
      .invoke = [change_status](typed::Op& op,
                                const RenewalModel& m) { return Invoke(change_status, op, m); },
  });
}

}  // namespace tivrak::provider::products::harlo
