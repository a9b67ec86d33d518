// Deleting an enrollment: the removal opens a deletion change that may stop on warnings, which
// are acknowledged once when the configuration allows it and the change is cancelled otherwise;
// the enrollment is gone when it no longer reads.
#include <fmt/format.h>

#include "apiclient/harlo/harlo.h"
#include "apiclient/log/log.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/harlo/harlo.h"
#include "provider/products/harlo/shared.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::provider::products::harlo {

namespace api = apiclient::harlo;
namespace tf = common::tf;

namespace {

// Whether the warnings of the deletion change were acknowledged; not yet when the change is not
// (or no longer) waiting for them.
Result<bool> HandleDeletionWarnings(const Context& ctx, api::HARLO& client, const tfplugin::sdk::Reader& d,
                                    int64_t enrollment_id, int64_t change_id) {
  Result<api::Change> change = client.GetChangeStatus(ctx, {enrollment_id, change_id});
  if (!change.ok()) {
    if (Is(change.error(), api::ErrNotFound)) return false;
    return change.error();
  }
  if (!change->StatusInfo || change->StatusInfo->Status != "wait-review-cert-warning") return false;
  TIVRAK_ASSIGN_OR_RETURN(bool acknowledge, tf::GetBoolValue("acknowledge_deletion_warnings", d));
  if (!acknowledge) {
    Result<api::CancelChangeResponse> canceled = client.CancelChange(ctx, {enrollment_id, change_id});
    if (canceled.ok()) {
      return Error::New(
          "enrollment deletion requires acknowledgement of warnings; the deletion change was canceled; set "
          "`acknowledge_deletion_warnings` to true, run 'terraform apply', then run 'terraform destroy' "
          "again");
    }
    return Errorf(
        "enrollment deletion requires acknowledgement of warnings, but canceling the deletion change failed: "
        "{}; set "
        "`acknowledge_deletion_warnings` to true, run 'terraform apply', then run 'terraform destroy' again",
        canceled.error());
  }
  if (Status st = client.AcknowledgePostVerificationWarnings(ctx, Acknowledge(enrollment_id, change_id));
      !st.ok()) {
    if (Is(st.error(), api::ErrNotFound)) return false;
    return st.error();
  }
  return true;
}

}  // namespace

Status EnrollmentDelete(schemamap::Op& op, Duration interval) {
  auto log = std::shared_ptr<apiclient::log::Interface>(&op.log(), [](auto*) {});
  const Context ctx = LoggingContext(op.ctx, log);
  auto client = ClientOf(op.meta);
  op.log().Debug("Deleting enrollment");
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, ParseInt(op.d.Id()));
  api::RemoveEnrollmentRequest req;
  req.EnrollmentID = id;
  req.AllowCancelPendingChanges = true;
  TIVRAK_ASSIGN_OR_RETURN(api::RemoveEnrollmentResponse removed, client->RemoveEnrollment(ctx, req));
  int64_t change_id = 0;
  if (!removed.Changes.empty()) {
    Result<int64_t> c = GetChangeIDFromLocation(removed.Changes.front());
    if (!c.ok()) {
      return Error::New(
          fmt::format("Unable to determine deletion change ID for enrollment {} from {}: {}. Warnings cannot "
                      "be acknowledged.",
                      id, tfplugin::sdk::QuoteGo(removed.Changes.front()), c.error().Message()));
    }
    change_id = *c;
  }
  bool handled = false;
  for (;;) {
    Result<api::Enrollment> still = client->GetEnrollment(ctx, {id});
    if (!still.ok()) {
      if (Is(still.error(), api::ErrNotFound)) {
        op.log().Debugf("Enrollment {} successfully deleted", id);
        return Ok();
      }
      // A read that the end of the context cut short ends the wait as a pause would have.
      if (std::optional<Error> ended = ctx.Err()) {
        return Error::New(fmt::format("timed out waiting for enrollment deletion: {}", ended->Message()));
      }
      return Error::New(fmt::format("error checking enrollment deletion: {}", still.error().Message()));
    }
    if (!removed.Changes.empty() && !handled) {
      TIVRAK_ASSIGN_OR_RETURN(handled, HandleDeletionWarnings(ctx, *client, op.d, id, change_id));
    }
    if (Status slept = ctx.Sleep(interval); !slept.ok()) {
      return Error::New(
          fmt::format("timed out waiting for enrollment deletion: {}", slept.error().Message()));
    }
  }
}

}  // namespace tivrak::provider::products::harlo
