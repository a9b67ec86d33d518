// tivrak_appsec_eval: the evaluation operation last sent for a policy (START, STOP, RESTART,
// UPDATE, COMPLETE), with the evaluation's status read back; destroy stops the evaluation. The
// data source of that name shows the status as a table.
#include <string>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/waf/policy_settings.h"
#include "provider/products/appsec/waf/waf.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
using settings::Send;
using settings::Where;

// The operation destroy sends, which ends the evaluation.
constexpr std::string_view kStop = "STOP";

// The one place where an evaluation request is built, for writes and for destroy alike. Both calls
// take the same request type; remove only chooses between RemoveEval and UpdateEval, and call is
// the name the step is given for it. The version is the caller's, taken from at, so none is looked
// up here.
Status SendEval(const Step& s, const Where& at, std::string_view call, std::string operation, bool remove) {
  auto req = VersionRequest<api::UpdateEvalRequest>(at.config_id, at.version, at.policy_id);
  req.Eval = std::move(operation);
  return remove ? s.Send(call, s.client->RemoveEval(s.ctx, std::move(req)))
                : s.Send(call, s.client->UpdateEval(s.ctx, std::move(req)));
}

}  // namespace

// Describes the setting to the shared builder as a set of functions: input turns the configuration
// into a deferred write, reset is the write of a destroy, and get and store make up the read. What
// the builder's description does not cover is added to the finished resource afterwards.
settings::Built Evaluation() {
  settings::Built built = settings::Build(settings::Member<api::GetEvalResponse>{
      .type = "tivrak_appsec_eval",
      .name = "Eval",
      .title = "Eval",
      .label = "ruleevaluation",
      .style = settings::Style::kPolicy,
      .calls = {"createEval", "updateEval", "removeEval", "getEval"},
      .attrs = {{"eval_operation",
                 sdk::String()
                     .Required()
                     .Validate(sdk::ToDiagFunc(
                         sdk::StringInSlice({"START", "STOP", "RESTART", "UPDATE", "COMPLETE"}, false)))
                     .Description("Evaluation mode operation (START, STOP, RESTART, UPDATE or COMPLETE)")},
                // Stored as configured; the evaluation request carries the operation alone.
                {"eval_mode",
                 sdk::String()
                     .Optional()
                     .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"UKW_MANUAL", "UKW_AUTO"}, false)))
                     .Description("Evaluation mode (UKW_AUTO or UKW_MANUAL)")},
                // An operation moves the evaluation on: the read after it shows where it stands now.
                {"current_ruleset",
                 sdk::String().Computed().UnknownOnUpdate().Description(
                     "Versioning information for the Nemba Rule Set currently in use in production")},
                {"evaluating_ruleset", sdk::String().Computed().UnknownOnUpdate().Description(
                                           "Versioning information for the Nemba Rule Set being evaluated")},
                {"eval_status", sdk::String().Computed().UnknownOnUpdate().Description(
                                    "Whether an evaluation is currently in progress")},
                {"expiration_date",
                 sdk::String().Computed().UnknownOnUpdate().Description("Date when the evaluation period ends")}},
      .input = [](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        // Read before the deferred write exists, so a missing operation is reported without
        // anything being sent.
        TIVRAK_ASSIGN_OR_RETURN(std::string operation, RequiredString(d, "eval_operation"));
        // The operation is captured by value because the returned function runs after this lambda
        // and its local variable are gone. The capture stays constant, so SendEval receives a copy
        // and the function could be called again with the same result.
        return Send([operation](const Step& s, const Where& at, std::string_view call) {
          return SendEval(s, at, call, operation, false);
        });
      },
      .reset = [](const Step& s, const Where& at,
                  std::string_view call) { return SendEval(s, at, call, std::string(kStop), true); },
      .reset_writes = fmt::format("the `{}` operation, which ends the evaluation", kStop),
      .get =
          [](const Step& s, const Where& at) {
            // Borrows the request builder of the firewall mode, since this read is addressed by
            // the same three values: configuration, version and policy.
            return s.client->GetEval(s.ctx, ModeRequest(at.config_id, at.version, at.policy_id));
          },
      .store =
          [](sdk::ResourceData& d, const api::GetEvalResponse& r, const Where&) {
            // The names do not line up one to one: eval_status is the answer's Eval, while
            // evaluating_ruleset is its Evaluating. eval_operation and eval_mode are left out on
            // purpose, so the read does not overwrite what the configuration gave.
            return SetAll(d, {{"current_ruleset", r.Current},
                              {"eval_status", r.Eval},
                              {"evaluating_ruleset", r.Evaluating},
                              {"expiration_date", r.Expires}});
          },
      .template_key = settings::Template("EvalDS"),
      .data_json = false,
  });
  // Appended, so statements the builder may have added stay in place; import_stores below is
  // assigned as a whole and replaces its earlier value. Both texts depend on input sending the
  // operation alone and on store skipping the two attributes, so a change there has to be carried
  // over here.
  built.resource.stated.push_back(tfplugin::value::Stated::NeverSentText(
      "eval_mode", "Stored as configured: the evaluation request carries the operation alone, so the platform never "
                   "receives it. A change of it alone still updates the resource, which sends the configured "
                   "`eval_operation` again: the platform refuses it where that operation does not apply then "
                   "(a `COMPLETE` once no evaluation is in progress)."));
  // The platform keeps no record of the operation last sent, and no read gives the mode.
  built.resource.import_stores = {
      .stores = "An import stores neither `eval_operation` nor `eval_mode`: the platform keeps no record of the "
                "operation last sent, and the mode is the configuration's own.",
      .apply = "The first apply after an import sends the configured `eval_operation` again and stores both.",
      .match = "Write the operation the evaluation should take next; the plan after that apply is empty.",
      .attributes = {{"eval_operation", tfplugin::value::Stored::kNothing},
                      {"eval_mode", tfplugin::value::Stored::kNothing}}};
  return built;
}

}  // namespace tivrak::provider::products::appsec
