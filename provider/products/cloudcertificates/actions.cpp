// The cloud-certificate actions: one-off acts on a lineage that write no state. Rollback and
// replace-staging start an activation and wait for it; renew and delete-generation make one
// call. Each reports its steps as progress and ends with a warning naming the next step.
#include <fmt/format.h>

#include "provider/products/cloudcertificates/cloudcertificates.h"
#include "provider/products/cloudcertificates/internal.h"
#include "tfplugin/framework/timeouts.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::cloudcertificates {

// The mapping shared by activations is asked first, and the table here is reached only when that
// added no error. All texts are formatted before FirstMatch is called, so each must be able to
// format whatever err is. The last two arguments serve errors that no row names, and pass on the
// client's message so that its cause is not lost.
Diagnostics rollbackLineageErrorDiagnostics(const Error& err, int64_t l, int64_t g) {
  Diagnostics d = sharedActivationErrorDiagnostics(err, l, "rollback");
  if (d.HasError()) return d;
  return FirstMatch(
      err,
      {{&api::ErrRollbackUnavailable, "Rollback Unavailable",
        fmt::format("Lineage {} has no previous production generation to roll back to.", l)},
       {&api::ErrLineageBadRequest, "Invalid Rollback Request",
        fmt::format("Generation {} is not a valid rollback target for lineage {} - it must be the "
                    "lineage's previous production generation. {}",
                    g, l, err.Message())}},
      "Failed To Roll Back Lineage",
      fmt::format("Failed to roll back lineage {} to generation {}: {}", l, g, err.Message()));
}

// Uses the same two steps as the rollback mapping. The rule for a valid source differs: staging
// can be replaced from the current or the previous production generation, while a rollback takes
// only the previous one, so the bad-request texts cannot be shared.
Diagnostics replaceStagingLineageErrorDiagnostics(const Error& err, int64_t l, int64_t g) {
  Diagnostics d = sharedActivationErrorDiagnostics(err, l, "replace-staging operation");
  if (d.HasError()) return d;
  return FirstMatch(
      err,
      {{&api::ErrNoCurrentStaging, "No Current Staging",
        fmt::format("Lineage {} has no current staging generation to replace.", l)},
       {&api::ErrReplaceStagingHeadNotOnStaging, "Invalid Replace Staging Request",
        fmt::format("Replacing staging for lineage {} is not valid in its current state. {}", l,
                    err.Message())},
       {&api::ErrLineageBadRequest, "Invalid Replace Staging Request",
        fmt::format("Generation {} is not a valid replace-staging source for lineage {} - it must be the "
                    "lineage's current or previous production generation. {}",
                    g, l, err.Message())}},
      "Failed To Replace Staging",
      fmt::format("Failed to replace staging for lineage {} with generation {}: {}", l, g, err.Message()));
}

// Does not go through the shared activation mapping, so it needs a Lineage Not Found row of its
// own. Two rows tell the user how to go on, and the names in them must follow the code:
// confirm_abandon_head is the attribute in RenewActionModel, and the replace-staging action is
// named by its type_name.
Diagnostics renewLineageErrorDiagnostics(const Error& err, int64_t l) {
  return FirstMatch(
      err,
      {{&api::ErrLineageNotFound, "Lineage Not Found",
        fmt::format("No certificate lineage found with ID {}.", l)},
       {&api::ErrRenewBlockedHeadOnStaging, "Head Deployed On Staging",
        fmt::format("Lineage {}'s head generation is currently deployed on staging. Use the "
                    "tivrak_cloudcertificates_replace_staging action to free it up, then renew again.",
                    l)},
       {&api::ErrConfirmationRequired, "Confirmation Required",
        fmt::format("Lineage {}'s head generation has a still-valid, unexpired certificate. Set "
                    "confirm_abandon_head to true and invoke the action again to abandon it and renew.",
                    l)}},
      "Failed To Renew Lineage", fmt::format("Failed to renew lineage {}: {}", l, err.Message()));
}

// The delete conflict is shown as a request for confirmation, because the user can answer it:
// setting acknowledge_rollback_candidate_removal makes InvokeDeleteGeneration send true with the
// next call. The rows for a deployed and for a last generation offer no such switch. Most texts
// here name the generation first, so their arguments run g, l, unlike the lineage-only row.
Diagnostics deleteGenerationErrorDiagnostics(const Error& err, int64_t l, int64_t g) {
  return FirstMatch(
      err,
      {{&api::ErrLineageNotFound, "Lineage Not Found",
        fmt::format("No certificate lineage found with ID {}.", l)},
       {&api::ErrGenerationNotFound, "Generation Not Found",
        fmt::format("No generation {} found for lineage {}.", g, l)},
       {&api::ErrGenerationDeployed, "Generation Deployed",
        fmt::format(
            "Generation {} of lineage {} is currently deployed on staging or production and cannot be "
            "deleted.",
            g, l)},
       {&api::ErrGenerationDeleteConflict, "Confirmation Required",
        fmt::format(
            "Generation {} of lineage {} is the lineage's previous production generation (the rollback "
            "candidate). Set acknowledge_rollback_candidate_removal to true and invoke the action again "
            "to delete it.",
            g, l)},
       {&api::ErrLastGeneration, "Last Generation",
        fmt::format("Generation {} is the only remaining generation in lineage {}; delete the lineage itself "
                    "instead.",
                    g, l)}},
      "Failed To Delete Generation",
      fmt::format("Failed to delete generation {} of lineage {}: {}", g, l, err.Message()));
}

namespace {

namespace hostlog = tfplugin::hostlog;
using framework::Bool;
using framework::Int64;

// Refuses IDs below 1 through the schema's validators, which is why the invoke functions read the
// IDs without a range check of their own.
framework::Attribute AtLeastOne(framework::Attribute a) {
  return std::move(a).Validators({framework::Int64AtLeast(1)});
}
// An unknown value reads as false, so a confirmation counts only when it is known to be true. Both
// users of this guard something that cannot be undone.
bool Flag(const Bool& b) { return b.IsKnown() && b.ValueBool(); }

// ---- rollback and replace staging ----

struct activationActionModel {
  // Both waiting actions share this model. Its rows carry no descriptions because the texts differ
  // between the two; WaitingSchema fills them in.
  Int64 lineage_id, generation_id;
  framework::Timeouts timeouts;
  TIVRAK_ROWS(activationActionModel, TIVRAK_ATTR(lineage_id).Required().With(AtLeastOne),
              TIVRAK_ATTR(generation_id).Required().With(AtLeastOne), TIVRAK_ATTR(timeouts).Optional())
};

// What tells the two waiting actions apart.
struct WaitingAction {
  // Rollback and ReplaceStaging set these fields with designated initializers, which C++ requires
  // in declaration order. Moving a field here means moving it in both of them too.
  std::string type_name, name, description, lineage_text, generation_text, timeout_text, debug_line;
  // The numbers are all int64_t, so swapped arguments compile without complaint. The callbacks
  // take the lineage before the generation, but `submitted` takes the activation first and then
  // the lineage.
  std::function<std::string(int64_t lineage, int64_t generation)> first_progress;
  // The pointer in the result points into the optional passed as the last argument, which the
  // caller owns and must keep alive while it uses the pointer. A null pointer without an error
  // means there was nothing to start.
  std::function<Result<api::ActivationsResponse*>(api::CloudCertificates&, const Context&, int64_t, int64_t,
                                                  std::optional<api::ActivationsResponse>&)>
      call;
  // Maps a failure of the start call only; a failure during the wait comes with diagnostics of its
  // own.
  std::function<Diagnostics(const Error&, int64_t lineage, int64_t generation)> errors;
  std::string not_needed_summary;
  std::function<std::string(int64_t lineage, int64_t generation)> not_needed;
  // Has to name the network on which `call` starts its activation, since the wait is given this
  // name together with the started items.
  std::string network;
  std::function<std::string(int64_t activation, int64_t lineage)> submitted;
  std::function<std::string(int64_t lineage, int64_t generation, const std::string& status)> finished;
  std::function<std::string(int64_t lineage, int64_t generation)> closing;
};

// Builds the common schema from the model's rows, then writes the action's own texts into it.
framework::Schema WaitingSchema(const WaitingAction& a) {
  framework::Schema s = typed::SchemaOf<activationActionModel>(a.description);
  for (framework::Attribute& attr : s.attributes) {
    // Attributes are matched by name as plain strings. If a field of the model is renamed and
    // these strings are not, the loop passes it by and its description stays empty, with no error.
    if (attr.name == "lineage_id") attr.description = a.lineage_text;
    if (attr.name == "generation_id") attr.description = a.generation_text;
    if (attr.name == "timeouts") {
      // Replaces the whole attribute, not just its text. The default shown comes from a
      // default-constructed config, whereas InvokeWaiting uses the config it is given, so a
      // caller's own defaultTimeout changes the wait but not the schema.
      attr =
          framework::TimeoutsAttribute({.invoke = true,
                                        .descriptions = {{"invoke", a.timeout_text}},
                                        .defaults = {{"invoke", activationPollingConfig{}.defaultTimeout}}});
    }
  }
  return s;
}

// Runs either waiting action from start to end: read the timeout, start the activation, wait for
// it, then warn about the state. What differs between the two comes in through `a`, so a change
// here affects both.
Status InvokeWaiting(const WaitingAction& a, const activationPollingConfig& config, Op& op,
                     const activationActionModel& m) {
  Duration timeout{};
  // Comes before any request, so a timeout that cannot be read ends the action with nothing
  // started.
  TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Invoke(config.defaultTimeout, &timeout)));
  hostlog::FromContext(op.ctx)->Debug(a.debug_line);
  auto client = op.Client(api::Client);
  const int64_t lineage = m.lineage_id.ValueInt64(), generation = m.generation_id.ValueInt64();
  // One deadline covers both the start call and the wait. With a timeout of 45 minutes, a start
  // that takes one minute leaves 44 for the polling.
  auto bounded = op.ctx.WithTimeout(timeout);
  op.Progress(a.first_progress(lineage, generation));
  // Holds the response that `started` points into, so it must stay in scope until the wait below
  // has been given its Items.
  std::optional<api::ActivationsResponse> answer;
  auto started = a.call(*client, bounded.ctx, lineage, generation, answer);
  if (!started.ok()) return op.Append(a.errors(started.error(), lineage, generation));
  // Having nothing to do is a success with a warning. The return is needed, since the code below
  // dereferences the pointer, and the warning about Terraform state would be untrue here as
  // nothing changed.
  if (*started == nullptr) {
    op.AddWarning(a.not_needed_summary, a.not_needed(lineage, generation));
    return Ok();
  }
  // Takes the activations that the start call returned, so the wait follows those for the given
  // network. The callback reports the activation's number while the wait is still running, which
  // gives the user something to look up if it takes long.
  AwaitResult r =
      awaitNetworkActivation(bounded.ctx, *client, lineage, a.network, (*started)->Items, config.pollInterval,
                             [&](int64_t activation) { op.Progress(a.submitted(activation, lineage)); });
  // Must stay ahead of the next line, which reads r.activation without a check and so counts on an
  // unsuccessful wait having reported an error here.
  TIVRAK_RETURN_IF_ERROR(op.Append(r.diagnostics));
  // Prints the status that the wait returned instead of assuming one.
  op.Progress(a.finished(lineage, generation, r.activation->ActivationStatus));
  op.AddWarning("Terraform State Not Updated", a.closing(lineage, generation));
  return Ok();
}

// The answer of an activation kind: the started activations, or none when there is nothing to do.
template <typename Call>
auto Started(Call call) {
  // The client call is captured by value because the lambda outlives this function. The return
  // type is written out, since the body returns an error in one place and a pointer or nullptr in
  // another.
  return [call](api::CloudCertificates& c, const Context& ctx, int64_t lineage, int64_t generation,
                std::optional<api::ActivationsResponse>& keep) -> Result<api::ActivationsResponse*> {
    // Stores the response in the caller's optional rather than in a local, which would be gone by
    // the time the returned pointer is used. An error returns from here and leaves the mapping to
    // `errors`.
    TIVRAK_ASSIGN_OR_RETURN(keep, call(c, ctx, lineage, generation));
    return keep ? &*keep : nullptr;
  };
}

// Built on the first call and never deleted. The lambdas made in NewWaiting keep a reference to
// it, so it has to outlast each factory made from it. As a local static it is initialised once,
// even with concurrent callers.
const WaitingAction& Rollback() {
  static const auto* const kAction = new WaitingAction{
      .type_name = "tivrak_cloudcertificates_rollback",
      .name = "Rollback",
      .description = "Rolls a lineage's production generation back to its previous production generation.",
      .lineage_text = "The unique identifier of the lineage to roll back.",
      .generation_text =
          "The unique identifier of the generation to roll back to. It must be the lineage's previous "
          "production generation.",
      .timeout_text =
          "Timeout for waiting on the rollback's activation to reach a terminal status. "
          "Accepts a duration string, e.g. \"45m\" or \"1h\".",
      .debug_line = "Cloud Certificates Rollback Action Invoke",
      .first_progress =
          [](int64_t l, int64_t g) {
            return fmt::format("Rolling back lineage {} to generation {}...", l, g);
          },
      .call = Started([](api::CloudCertificates& c, const Context& ctx, int64_t l, int64_t g) {
        // Both request values are integers given by position, lineage first; the compiler would
        // not notice a swap.
        return c.RollbackLineage(ctx, {l, g});
      }),
      .errors = rollbackLineageErrorDiagnostics,
      .not_needed_summary = "Rollback Not Needed",
      .not_needed =
          [](int64_t l, int64_t g) {
            // Shown when the client answers without activations. The sentence names the generation
            // first, so the arguments are turned round against the parameters.
            return fmt::format(
                "Generation {} is already the current production generation for lineage {}; nothing "
                "to roll back.",
                g, l);
          },
      .network = "PRODUCTION",
      .submitted =
          [](int64_t a, int64_t l) {
            return fmt::format(
                "Rollback submitted as activation {} for lineage {}; waiting for it to complete...", a, l);
          },
      .finished =
          [](int64_t l, int64_t g, const std::string& status) {
            return fmt::format("Rollback of lineage {} to generation {} finished with status {}.", l, g,
                               status);
          },
      .closing =
          [](int64_t l, int64_t g) {
            // Numbered placeholders let the generation appear several times from one argument.
            // With lineage 12 and generation 3, each {0} becomes 12 and each {1} becomes 3, so the
            // order l, g below must stay as it is. The text names other resources and their
            // attributes and has to be kept in step with them.
            return fmt::format(
                "Lineage {0}'s production generation was rolled back to generation {1} outside of Terraform. "
                "On the "
                "next plan, an tivrak_cloudcertificates_upload resource bound to the previously current "
                "production "
                "generation will hard-error in ModifyPlan, since that generation no longer matches the "
                "lineage's head "
                "or current production generation - and even if it could be silently reconciled, its "
                "configured "
                "signed_certificate_pem/trust_chain_pem are still the old generation's real certificate "
                "text, which "
                "can't express generation {1}'s content. An tivrak_cloudcertificates_activation resource "
                "computing "
                "production_generation_id from the lineage's current production generation won't warn you at "
                "plan "
                "time either: it quietly recomputes to generation {1} and the plan looks like a normal "
                "reconciliation - only apply fails, rejected since promotion requires the target to already "
                "be head "
                "and generation {1} reached production via rollback, not a fresh promotion, with a generic "
                "error "
                "giving no hint a rollback happened. Run a full export for this lineage to re-derive its "
                "Terraform-managed resources from live state before running another apply, rather than "
                "hand-patching the existing config.",
                l, g);
          }};
  return *kAction;
}

// Has the same shape and lifetime as Rollback. Its activation runs on STAGING, and its closing
// text differs because replacing staging leaves the lineage's head alone, so an upload resource
// stays bound.
const WaitingAction& ReplaceStaging() {
  static const auto* const kAction = new WaitingAction{
      .type_name = "tivrak_cloudcertificates_replace_staging",
      .name = "Replace Staging",
      .description =
          "Replaces the generation currently deployed on staging with the lineage's current production or "
          "previous production generation.",
      .lineage_text = "The unique identifier of the lineage.",
      .generation_text =
          "The unique identifier of the generation to use as the source for the replace-staging "
          "operation. It must be the lineage's current production or previous production generation.",
      .timeout_text =
          "Timeout for waiting on the replace-staging activation to reach a terminal status. Accepts "
          "a duration string, e.g. \"45m\" or \"1h\".",
      .debug_line = "Cloud Certificates Replace Staging Action Invoke",
      .first_progress =
          [](int64_t l, int64_t g) {
            // The generation comes first in this sentence, so the arguments are g, l, while the
            // parameters keep the common order.
            return fmt::format("Replacing staging generation with generation {} for lineage {}...", g, l);
          },
      .call = Started([](api::CloudCertificates& c, const Context& ctx, int64_t l, int64_t g) {
        return c.ReplaceStagingLineage(ctx, {l, g});
      }),
      .errors = replaceStagingLineageErrorDiagnostics,
      .not_needed_summary = "Replace Staging Not Needed",
      .not_needed =
          [](int64_t l, int64_t g) {
            return fmt::format(
                "Generation {} is already the current staging generation for lineage {}; nothing to "
                "replace.",
                g, l);
          },
      .network = "STAGING",
      .submitted =
          [](int64_t a, int64_t l) {
            return fmt::format(
                "Replace-staging submitted as activation {} for lineage {}; waiting for it to "
                "complete...",
                a, l);
          },
      .finished =
          [](int64_t l, int64_t g, const std::string& status) {
            return fmt::format("Replace-staging of lineage {} to generation {} finished with status {}.", l,
                               g, status);
          },
      .closing =
          [](int64_t l, int64_t g) {
            // As in the rollback text, {0} is the lineage and {1} the generation. The advice
            // depends on how staging_generation_id is set: a reference to the upload resource
            // follows the next head by itself, a fixed value does not.
            return fmt::format(
                "Lineage {0}'s staging generation was replaced with generation {1} outside of Terraform. "
                "Unlike "
                "tivrak_cloudcertificates_rollback, this doesn't disturb tivrak_cloudcertificates_upload - "
                "replace-staging never touches head, so upload stays correctly bound. If you renew and sign "
                "a new "
                "head next, staging reconciles forward automatically, but only when staging_generation_id "
                "references the upload resource's generation_id (the recommended wiring), not a fixed value "
                "- "
                "promoting a fresh head to staging always succeeds regardless of what staging transiently "
                "served "
                "here. If staging_generation_id is pinned to a fixed value instead, a plain terraform apply "
                "sees no "
                "difference and does nothing until you update it manually to the newly signed head's "
                "generation ID. "
                "Absent a renewal, manually setting staging_generation_id to {1} on an "
                "tivrak_cloudcertificates_activation resource will fail since promotion requires the target "
                "to "
                "already be the lineage's head; run a full export for this lineage to re-derive the "
                "activation "
                "resource from live state (finding the real current staging activation) instead of "
                "hand-patching "
                "the existing config.",
                l, g);
          }};
  return *kAction;
}

// The lambdas hold `a` by reference, so only an object that is never destroyed may be passed, as
// Rollback() and ReplaceStaging() return. The config is copied into the lambda because the
// parameter ends with this call, long before the action is invoked.
framework::ActionFactory NewWaiting(const WaitingAction& a, activationPollingConfig config) {
  return typed::NewAction<activationActionModel>(
      {.type_name = a.type_name,
       .name = a.name,
       .schema = [&a] { return WaitingSchema(a); },
       .invoke = [&a, config](Op& op,
                              const activationActionModel& m) { return InvokeWaiting(a, config, op, m); }});
}

// ---- renew ----

struct RenewActionModel {
  // The rows below carry their descriptions, unlike those of the waiting model, because only one
  // action uses them; RowsSchema can then build the schema with no step to fill in texts.
  Int64 lineage_id;
  Bool confirm_abandon_head;
  TIVRAK_ROWS(
      RenewActionModel,
      TIVRAK_ATTR(lineage_id).Required("The unique identifier of the lineage to renew.").With(AtLeastOne),
      TIVRAK_ATTR(confirm_abandon_head)
          .Optional("Whether to confirm abandoning the existing head generation when it already has a "
                    "still-valid, unexpired certificate. Defaults to false."))
};

// Makes a single call and waits for nothing, so it has no timeout attribute and passes op.ctx on
// as it is. Each successful run creates another head generation, so running it twice is not the
// same as running it once.
Status InvokeRenew(Op& op, const RenewActionModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Renew Action Invoke");
  auto client = op.Client(api::Client);
  const int64_t l = m.lineage_id.ValueInt64();
  // Kept in a local because it is used twice: it goes out with the request, and it decides below
  // whether the warning speaks of an abandoned head.
  const bool confirm = Flag(m.confirm_abandon_head);
  op.Progress(fmt::format("Renewing lineage {}...", l));
  auto renewed = client->RenewLineage(op.ctx, {l, confirm});
  // Returns before the follow-up texts, which are true only of a lineage that was renewed.
  if (!renewed.ok()) {
    return op.Append(renewLineageErrorDiagnostics(renewed.error(), l));
  }
  if (!renewed->Head) {
    // The platform did renew: an error here would invite a second renewal on the next run.
    op.AddWarning(
        "Unexpected Response",
        fmt::format("Lineage {} was renewed, but the response did not include a new head generation.", l));
    return Ok();
  }
  // Safe to dereference only after the check above. This is the new generation's ID, which the
  // user needs if the activation's IDs are set by hand.
  const int64_t h = renewed->Head->HeadGenerationID;
  op.Progress(fmt::format(
      "Lineage {} renewed: new head generation {} created with fresh CSRs for every algorithm.", l, h));
  // Here {0} is the lineage and {1} the new head, not a generation the user passed in. Both the
  // upload and the activation resource are covered, since a new head cannot be deployed until it
  // is signed and uploaded.
  std::string detail = fmt::format(
      "Lineage {0}'s new head generation {1} still needs to be signed before it can be deployed. Retrieve "
      "its CSRs "
      "(for example via the signing_target attribute of the tivrak_cloudcertificates_lineage resource or "
      "data "
      "source), get them signed by your CA, then update tivrak_cloudcertificates_upload with the newly "
      "signed "
      "certificates and run terraform apply - the upload resource will detect that the head moved and "
      "recreate "
      "itself for generation {1}. If tivrak_cloudcertificates_activation's "
      "staging_generation_id/production_generation_id reference the upload resource's generation_id (the "
      "recommended wiring), promotion to staging and/or production then happens automatically on that same "
      "apply; "
      "otherwise, update those IDs manually to {1}.",
      l, h);
  // confirm says only that abandoning was allowed, not that there was a head to abandon. The code
  // does not check which it was, so the added sentence begins with "If".
  if (confirm) {
    detail +=
        " If a previous head generation existed, it was abandoned (along with any uploaded certificates) and "
        "cannot be recovered.";
  }
  op.AddWarning("Manual Follow-Up Required", detail);
  return Ok();
}

// ---- delete generation ----

struct DeleteGenerationActionModel {
  // The flag's name also stands in the error text for the delete conflict and in the closing
  // warning, so a rename has to reach all three.
  Int64 lineage_id, generation_id;
  Bool acknowledge_rollback_candidate_removal;
  TIVRAK_ROWS(
      DeleteGenerationActionModel,
      TIVRAK_ATTR(lineage_id)
          .Required("The unique identifier of the lineage the generation belongs to.")
          .With(AtLeastOne),
      TIVRAK_ATTR(generation_id)
          .Required("The unique identifier of the generation to delete.")
          .With(AtLeastOne),
      TIVRAK_ATTR(acknowledge_rollback_candidate_removal)
          .Optional("Whether to confirm deleting the generation even though it is the lineage's previous "
                    "production generation (the rollback candidate). Defaults to false."))
};

// Sends one delete and then always closes with a warning on success, because the deletion can
// leave other resources pointing at a generation that no longer exists.
Status InvokeDeleteGeneration(Op& op, const DeleteGenerationActionModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Delete Generation Action Invoke");
  auto client = op.Client(api::Client);
  const int64_t l = m.lineage_id.ValueInt64(), g = m.generation_id.ValueInt64();
  const bool ack = Flag(m.acknowledge_rollback_candidate_removal);
  op.Progress(fmt::format("Deleting generation {} of lineage {}...", g, l));
  // The three values go by position, and the first two are both integers: lineage, then
  // generation. On failure the action ends here, without the "deleted" message or either warning.
  if (Status st = client->DeleteGeneration(op.ctx, {l, g, ack}); !st.ok()) {
    return op.Append(deleteGenerationErrorDiagnostics(st.error(), l, g));
  }
  op.Progress(fmt::format("Generation {} of lineage {} deleted.", g, l));
  // Exactly one of the two warnings is shown. The flag does not prove that the generation was the
  // rollback candidate, since it can be set for any generation, so the first text is worded as a
  // possibility.
  if (ack) {
    // Numbered the other way round from the closing texts of the waiting actions: {0} is the
    // generation and {1} the lineage, matching the arguments g, l.
    op.AddWarning(
        "Rollback Candidate Possibly Removed",
        fmt::format("Generation {0} of lineage {1} was deleted with acknowledge_rollback_candidate_removal "
                    "set. If it was the lineage's previous production generation (the rollback candidate), "
                    "the tivrak_cloudcertificates_rollback action now has no eligible target for lineage {1} "
                    "until a new promotion establishes a fresh one.",
                    g, l));
  } else {
    // Without the flag, a delete of the rollback candidate is expected to be refused with the
    // conflict mapped above, so this text turns to an upload resource bound to the deleted head
    // instead. {0} is again the generation.
    op.AddWarning(
        "Check for a Bound Upload Resource",
        fmt::format("Generation {0} of lineage {1} was deleted. If it was the lineage's head generation and "
                    "an tivrak_cloudcertificates_upload resource is bound to it, that resource's "
                    "generation_id no longer matches any valid target (head or current production) for "
                    "lineage {1}; remove or reconcile it before the next terraform plan, or its ModifyPlan "
                    "will hard-error.",
                    g, l));
  }
  return Ok();
}

}  // namespace

// Takes no polling config, as there is no activation to wait for, and hands InvokeRenew over
// directly because it needs nothing captured.
framework::ActionFactory NewRenewAction() {
  return typed::NewAction<RenewActionModel>(
      {.type_name = "tivrak_cloudcertificates_renew",
       .name = "Renew",
       .schema = typed::RowsSchema<RenewActionModel>(
           "Renews a certificate lineage: creates a new head generation with fresh private keys and "
           "CSRs for "
           "every algorithm declared in the lineage's key specs."),
       .invoke = InvokeRenew});
}

// The config sets the poll interval and the timeout used when the practitioner gives none. It is
// copied along, so the caller need not keep it.
framework::ActionFactory NewRollbackAction(activationPollingConfig config) {
  return NewWaiting(Rollback(), config);
}

// Differs from the rollback factory only in the description it passes; the model, the schema
// builder and the invoke path are the same.
framework::ActionFactory NewReplaceStagingAction(activationPollingConfig config) {
  return NewWaiting(ReplaceStaging(), config);
}

// The two limits named in the description are not checked in InvokeDeleteGeneration. They come
// back as errors from the client and are worded by deleteGenerationErrorDiagnostics.
framework::ActionFactory NewDeleteGenerationAction() {
  return typed::NewAction<DeleteGenerationActionModel>(
      {.type_name = "tivrak_cloudcertificates_delete_generation",
       .name = "Delete Generation",
       .schema = typed::RowsSchema<DeleteGenerationActionModel>(
           "Permanently deletes a single certificate generation within a lineage. The generation must "
           "not be "
           "currently deployed on staging or production, and must not be the only generation in the "
           "lineage."),
       .invoke = InvokeDeleteGeneration});
}

}  // namespace tivrak::provider::products::cloudcertificates
