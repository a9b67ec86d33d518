// tivrak_harlo_dv_validation: tells the service that the challenges of an enrollment's pending
// change are published, waits until the change has passed or stops on post-verification
// warnings, and acknowledges those when allowed. It owns nothing on the service: destroying it
// only forgets it.
#include <fmt/format.h>

#include <chrono>

#include "apiclient/harlo/harlo.h"
#include "apiclient/log/log.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/harlo/harlo.h"
#include "provider/products/harlo/shared.h"

namespace tivrak::provider::products::harlo {

namespace api = apiclient::harlo;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

namespace {

Status SendPostVerificationAcknowledgement(const Context& ctx, api::HARLO& client, int64_t enrollment_id,
                                           int64_t change_id) {
  if (Status st = client.AcknowledgePostVerificationWarnings(ctx, Acknowledge(enrollment_id, change_id));
      !st.ok()) {
    return Error::New(
        fmt::format("could not acknowledge post-verification warnings: {}", st.error().Message()));
  }
  return Ok();
}

// The enrollment and the ID of its pending change; no change is ErrNoPendingChanges.
struct Pending {
  int64_t enrollment_id = 0;
  Result<int64_t> change_id = ErrNoPendingChanges;
};
Result<Pending> FindChange(const Context& ctx, api::HARLO& client, const sdk::Reader& d) {
  Pending p;
  TIVRAK_ASSIGN_OR_RETURN(p.enrollment_id, tf::GetIntValue("enrollment_id", d));
  TIVRAK_ASSIGN_OR_RETURN(api::Enrollment e, client.GetEnrollment(ctx, {p.enrollment_id}));
  p.change_id = GetChangeIDFromPendingChanges(e.PendingChanges);
  if (!p.change_id.ok() && !Is(p.change_id.error(), ErrNoPendingChanges)) return p.change_id.error();
  return p;
}

// The change's status once the validation is through, stored: the read that follows leaves it once
// the change is done, since the enrollment lists it no more. After an acknowledgement the change
// has moved on from `reached`; a change that no longer reads keeps that one.
Status StoreStatus(schemamap::Op& op, const Context& ctx, api::HARLO& client, int64_t enrollment_id,
                   int64_t change_id, const api::StatusInfo& reached) {
  Result<api::Change> now = client.GetChangeStatus(ctx, {enrollment_id, change_id});
  const bool read = now.ok() && now->StatusInfo.has_value();
  return op.Set({{"status", read ? now->StatusInfo->Status : reached.Status}});
}

Status Create(Duration interval, schemamap::Op& op) {
  op.log().Debug("Creating dv validation");
  // What wrote each member of the acknowledgements (base/rehearsal.h).
  Rehearsal::Wrote(op.ctx, "enrollment_id", "EnrollmentID");
  Rehearsal::Filled(op.ctx, "ChangeID", "the enrollment's pending change");
  Rehearsal::Filled(op.ctx, "Acknowledgement.Acknowledgement", "the acknowledgement the step gives");
  auto log = std::shared_ptr<apiclient::log::Interface>(&op.log(), [](auto*) {});
  const Context ctx = LoggingContext(op.ctx, log);
  auto client = ClientOf(op.meta);
  TIVRAK_ASSIGN_OR_RETURN(Pending p, FindChange(ctx, *client, op.d));
  const std::string id = FormatInt(p.enrollment_id);
  if (!p.change_id.ok()) {
    op.log().Debug("No pending changes found on the enrollment");
    op.d.SetId(id);
    return Ok();
  }
  const int64_t change_id = *p.change_id;
  TIVRAK_ASSIGN_OR_RETURN(
      api::StatusInfo reached,
      WaitForTerminalChangeStatus(
          ctx, *client, p.enrollment_id, change_id, interval,
          {"coodinate-domain-validation", "coordinate-domain-validation", "wait-review-cert-warning"}));
  TIVRAK_ASSIGN_OR_RETURN(bool acknowledge, tf::GetBoolValue("acknowledge_post_verification_warnings", op.d));
  if (reached.Status == "wait-review-cert-warning" && acknowledge) {
    TIVRAK_RETURN_IF_ERROR(SendPostVerificationAcknowledgement(ctx, *client, p.enrollment_id, change_id));
    op.d.SetId(id);
    return StoreStatus(op, ctx, *client, p.enrollment_id, change_id, reached);
  }
  // The service may not take the go-ahead at once: it is sent again until the deadline.
  Status sent = client->AcknowledgeDVChallenges(ctx, Acknowledge(p.enrollment_id, change_id));
  if (!sent.ok()) op.log().Debugf("error sending acknowledgement request: {}", sent.error().Message());
  while (!sent.ok()) {
    if (!ctx.Sleep(interval).ok()) {
      return Error::New(fmt::format("retry timeout reached - error sending acknowledgement request: {}",
                                    sent.error().Message()));
    }
    sent = client->AcknowledgeDVChallenges(ctx, Acknowledge(p.enrollment_id, change_id));
  }
  // The platform validates now: a wait that ends first keeps the validation in state (tainted).
  op.d.SetId(id);
  TIVRAK_ASSIGN_OR_RETURN(
      reached, WaitForTerminalChangeStatus(ctx, *client, p.enrollment_id, change_id, interval,
                                           {"wait-review-cert-warning", "complete",
                                            "coordinate-domain-validation", "coodinate-domain-validation"}));
  op.d.SetId(id);
  if (reached.Status == "wait-review-cert-warning" && acknowledge) {
    TIVRAK_RETURN_IF_ERROR(SendPostVerificationAcknowledgement(ctx, *client, p.enrollment_id, change_id));
    return StoreStatus(op, ctx, *client, p.enrollment_id, change_id, reached);
  }
  return op.Set({{"status", reached.Status}});
}

Status Read(schemamap::Op& op) {
  op.log().Debug("Reading dv validation");
  auto log = std::shared_ptr<apiclient::log::Interface>(&op.log(), [](auto*) {});
  const Context ctx = LoggingContext(op.ctx, log);
  auto client = ClientOf(op.meta);
  TIVRAK_ASSIGN_OR_RETURN(Pending p, FindChange(ctx, *client, op.d));
  if (!p.change_id.ok()) {
    op.log().Debug("No pending changes found on the enrollment");
    return Ok();
  }
  TIVRAK_ASSIGN_OR_RETURN(api::Change change, client->GetChangeStatus(ctx, {p.enrollment_id, *p.change_id}));
  op.d.SetId(FormatInt(p.enrollment_id));
  if (change.StatusInfo) return op.Set({{"status", change.StatusInfo->Status}});
  return Ok();
}

Status Update(schemamap::Op& op) {
  if (op.d.HasChangesExcept({"timeouts"})) return Error::New("Update in this resource is not allowed");
  op.log().Debug("Only timeouts were updated, skipping");
  // The deadline is the plug-in's own: the platform is not asked, not even for the read back.
  op.SkipReadBack();
  return Ok();
}

const schemamap::Attrs& Rows() {
  using schemamap::Attr;
  static const schemamap::Attrs rows{{
      Attr("enrollment_id",
           sdk::Int().Required().ForceNew().Validate(tf::NotZero()).Description(
               "The unique identifier of enrollment")),
      Attr("sans", sdk::SetOf(sdk::String()).Optional().ForceNew().Description("List of SANs")),
      Attr("status", sdk::String().Computed().Description("Status of validation")),
      Attr("acknowledge_post_verification_warnings",
           sdk::Bool().Optional().Default(false).Description(
               "Whether to acknowledge all post-verification warnings")),
      Attr("timeouts", timeouts::Block("Enables to set timeout for processing")),
  }};
  return rows;
}

}  // namespace

sdk::Resource DVValidationResource(Duration change_status) {
  sdk::Resource r = schemamap::NewResource(
      {.log_key = "HARLO",
       .name = "HARLO DV Validation",
       .gone = {api::ErrNotFound},
       .attrs = &Rows(),
       .create = [change_status](schemamap::Op& op) { return Create(change_status, op); },
       .read = Read,
       .update = Update,
       .delete_ =
           [](schemamap::Op& op) {
             op.d.SetId("");
             return Ok();
           },
       .destroys = tfplugin::value::Destroys::OnlyForgets("the validation it completed stays done, and the "
                                                          "enrollment keeps its change")});
  r.description =
      "Completes the domain validation of an enrollment's pending change once its challenges are published, "
      "and waits until the change has passed it.";
  r.timeouts = sdk::ResourceTimeout{.default_ = std::chrono::minutes(20)};
  // The one argument that does not replace: the plan refuses its change, which the update would.
  r.rules = {tfplugin::value::Rule::NotChangeable("acknowledge_post_verification_warnings")
                 .Says("Update in this resource is not allowed")};
  // States before version 1 hold the toolkit's single timeouts block.
  r.schema_version = 1;
  r.state_upgraders = {{.version = 0, .upgrade = timeouts::MigrateToExplicit()}};
  return r;
}

}  // namespace tivrak::provider::products::harlo
