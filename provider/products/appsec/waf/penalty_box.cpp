// The penalty boxes of a policy, the one in force and the evaluation one: each a switch and an
// action (tivrak_appsec_penalty_box, _eval_penalty_box), and the conditions that decide who goes
// in (tivrak_appsec_penalty_box_conditions, _eval_penalty_box_conditions). The twins are rows over
// the same steps; destroy switches the box off with the action "none", or clears the conditions.
#include <fmt/format.h>

#include <string>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/decoded/decoded.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/appsec/normalize.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/suppress.h"
#include "provider/products/appsec/waf/policy_settings.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
using settings::Send;
using settings::Where;

// What the two penalty boxes differ in.
struct Box {
  // One row of the table. The strings up to `label`, and `calls`, are handed on unchanged to
  // settings::Member, so what a row says there is what the built resource carries.
  std::string type, name, title, label;
  // The create, update, remove and get names. One write function serves the first three, and the
  // name it receives as `call` is what tells them apart in s.Send.
  settings::Calls calls;
  std::string action_text, enabled_text, table_text, template_key;
};

// What destroy writes: the box off, taking no action; no conditions.
constexpr std::string_view kResetAction = "none";
// An operator goes out even with nothing to combine, because a conditions record with a blank
// conditionOperator is refused by the client.
constexpr std::string_view kNoConditionsOperator = "AND";

// Update and Get are pointers to members of the client given as template arguments, so the lambdas
// below can use them without capturing anything. Each twin is its own instantiation and reaches
// only its own pair of client methods.
template <auto Update, auto Get>
settings::Built BoxOf(Box b) {
  // The one write that input and reset share. It takes both values every time, so a change of the
  // action alone still sends the switch: from {false, deny} to {false, deny_custom_12} the request
  // carries false again. It captures nothing, which lets it be copied into lambdas that live on
  // after BoxOf has returned.
  auto send = [](const Step& s, const Where& at, std::string_view call, std::string action, bool enabled) {
    auto req = VersionRequest<api::UpdatePenaltyBoxRequest>(at.config_id, at.version, at.policy_id);
    // Ties the attribute to the request member it fills, under the context that the client call
    // below also receives, so it has to come before that call.
    Rehearsal::Wrote(s.ctx, "penalty_box_action", "Action");
    req.Action = std::move(action);
    req.PenaltyBoxProtection = enabled;
    return s.Send(call, (s.client.get()->*Update)(s.ctx, std::move(req)));
  };
  // With data_json off, the data source has no `json` attribute and offers `action` and `enabled`
  // instead. The resource and the data source read through the same `get`, but store the response
  // under different attribute names.
  return settings::Build(settings::Member<api::GetPenaltyBoxResponse>{
      .type = b.type,
      .name = b.name,
      .title = b.title,
      .label = b.label,
      .style = settings::Style::kPolicy,
      .calls = b.calls,
      .attrs = {{"penalty_box_protection",
                 sdk::Bool().Required().Description(
                     "Whether to enable the penalty box for the specified security policy")},
                {"penalty_box_action",
                 sdk::String()
                     .Required()
                     .Validate(ValidateActions())
                     .Description("The action to be taken when the penalty box is triggered")}},
      .input = [send](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        // Both values are read before a Send exists. If either read fails, its error is returned
        // and there is nothing to run.
        TIVRAK_ASSIGN_OR_RETURN(bool enabled, OptionalBool(d, "penalty_box_protection"));
        TIVRAK_ASSIGN_OR_RETURN(std::string action, RequiredString(d, "penalty_box_action"));
        // Captures copies of the two values and no reference to `d`, so the Send does not depend
        // on the resource data when it is run later.
        return Send([send, enabled, action](const Step& s, const Where& at, std::string_view call) {
          return send(s, at, call, action, enabled);
        });
      },
      .reset = [send](const Step& s, const Where& at,
                      std::string_view call) { return send(s, at, call, std::string(kResetAction), false); },
      .reset_writes = fmt::format("`penalty_box_protection = false` with `penalty_box_action = \"{}\"`", kResetAction),
      .get =
          [](const Step& s, const Where& at) {
            auto req = VersionRequest<api::GetPenaltyBoxRequest>(at.config_id, at.version, at.policy_id);
            return (s.client.get()->*Get)(s.ctx, req);
          },
      .store =
          [](sdk::ResourceData& d, const api::GetPenaltyBoxResponse& r, const Where&) {
            // Both attributes come from the response, so an import fills them without any
            // configuration and a change made on the platform shows up in the next plan.
            return SetAll(
                d, {{"penalty_box_protection", r.PenaltyBoxProtection}, {"penalty_box_action", r.Action}});
          },
      .template_key = settings::Template(b.template_key),
      .text_description = b.table_text,
      .data_json = false,
      .data_attrs = {{"action", sdk::String().Computed().Description(b.action_text)},
                     {"enabled", sdk::Bool().Computed().Description(b.enabled_text)}},
      .data_store =
          [](sdk::ResourceData& d, const api::GetPenaltyBoxResponse& r) {
            // The same two response members as in `store`, under the shorter names that data_attrs
            // declares. A name changed in one place must be changed in the other.
            return SetAll(d, {{"action", r.Action}, {"enabled", r.PenaltyBoxProtection}});
          },
  });
}

// A conditions text must decode into the conditions record whole: a member the record does not
// know, at any depth, is refused with its name rather than dropped on the way to the platform.
// The check of the configuration and the write (the one a plan rehearses) read the same text: one
// decoding of it serves both.
Result<std::shared_ptr<const api::PenaltyBoxConditionsPayload>> DecodeConditions(std::string_view text) {
  // Empty text is answered before the kept decodings are consulted. The message is only a
  // predicate, since each caller puts the attribute name in front: the check yields
  // `"penalty_box_conditions" cannot be empty`, the write `penalty_box_conditions: cannot be
  // empty`.
  if (text.empty()) return Error::New("cannot be empty");
  // Static in a function that is no template, so both twins use this one store. The record is
  // handed out as a pointer to const: a caller that wants to change or move it must take a copy
  // first.
  static common::decoded::Kept<api::PenaltyBoxConditionsPayload> kept;
  return kept.Get(text, [](std::string_view t) -> Result<api::PenaltyBoxConditionsPayload> {
    api::PenaltyBoxConditionsPayload payload;
    // A text with an unknown member ends here with the decoder's message, such as `json: unknown
    // field "ipz"`, and no payload is returned.
    TIVRAK_RETURN_IF_ERROR(UnmarshalStrict(t, payload));
    return payload;
  });
}

// Runs in two stages. Text that is no JSON stops at the first, so `{not json` gets the JSON
// message alone; `[]` is valid JSON, passes it, and is refused by the decoding.
sdk::Diagnostics CheckConditions(const sdk::Val& v, const tfplugin::value::AttributePath& path) {
  sdk::Diagnostics diags = sdk::ToDiagFunc(sdk::StringIsJSON())(v, path);
  // A value that is no string here, such as one not known until apply, has no text to decode. It
  // passes this check, and the same decoding happens in `input` once the text is there.
  if (diags.HasError() || v.kind() != sdk::Val::Kind::kString) return diags;
  if (auto st = DecodeConditions(v.String()); !st.ok()) {
    diags.AddError(fmt::format("{} {}", Quote("penalty_box_conditions"), st.error().Message()));
  }
  return diags;
}

// The row for a conditions resource. It has no texts for an action or a switch because
// ConditionsOf declares no data source attributes of its own.
struct Conditions {
  std::string type, name, title, label;
  settings::Calls calls;
  std::string conditions_text, table_text, template_key;
};

// Same scheme as BoxOf, with a single JSON document in place of the two values. The differences
// lie in the validation, the diff suppression and the record that destroy sends.
template <auto Update, auto Get>
settings::Built ConditionsOf(Conditions c) {
  // Takes the payload by value and moves it into the request, so the caller decides whether to
  // give up its record or a copy of it.
  auto send = [](const Step& s, const Where& at, std::string_view call,
                 api::PenaltyBoxConditionsPayload payload) {
    auto req = VersionRequest<api::UpdatePenaltyBoxConditionsRequest>(at.config_id, at.version, at.policy_id);
    // The attribute stands for the whole ConditionsPayload rather than one value of it. A refusal
    // by the client, say of a blank conditionOperator, is then reported at
    // `penalty_box_conditions` with the member named in the message.
    Rehearsal::Document(s.ctx, "penalty_box_conditions", "ConditionsPayload");
    req.ConditionsPayload = std::move(payload);
    return s.Send(call, (s.client.get()->*Update)(s.ctx, std::move(req)));
  };
  // data_source_id_with_policy makes the data source's id `configID:policyID`, where the box data
  // sources use the config id alone. Changing it would change ids already in users' state.
  return settings::Build(settings::Member<api::GetPenaltyBoxConditionsResponse>{
      .type = c.type,
      .name = c.name,
      .title = c.title,
      .label = c.label,
      .style = settings::Style::kPolicy,
      .calls = c.calls,
      .attrs = {{"penalty_box_conditions", sdk::String()
                                               .Required()
                                               .Validate(sdk::Accepting(
                                                   {},
                                                   fmt::format("{} A member that penalty-box conditions do not "
                                                               "have, at any depth, is refused.",
                                                               common::tf::kJSONDocument),
                                                   CheckConditions))
                                               .DiffSuppress(SuppressEquivalentPenaltyBoxConditionsDiffs)
                                               // a refresh right after the write finds no change
                                               .DiffSuppressOnRefresh()
                                               .Description(c.conditions_text)}},
      .input = [send](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        // Text that was unknown at plan is decoded here for the first time, so this can still fail
        // although the configuration was accepted. The error comes before a Send is returned,
        // hence before any write.
        TIVRAK_ASSIGN_OR_RETURN(std::string text, OptionalString(d, "penalty_box_conditions"));
        auto decoded = DecodeConditions(text);
        if (!decoded.ok()) return Errorf("penalty_box_conditions: {}", decoded.error().Message());
        // Holds the shared record, not a copy of its content.
        return Send([send, payload = *decoded](const Step& s, const Where& at, std::string_view call) {
          // Dereferencing copies the record into the by-value parameter. `send` moves from that
          // copy, which leaves the kept decoding whole for the next run or the next reader of the
          // same text.
          return send(s, at, call, *payload);
        });
      },
      // No conditions: "AND" over an empty list (sent as [], not null).
      .reset =
          [send](const Step& s, const Where& at, std::string_view call) {
            return send(s, at, call,
                        {.ConditionOperator = std::string(kNoConditionsOperator), .Conditions = api::RuleConditions::Empty()});
          },
      .reset_writes = fmt::format("no conditions (`{}` over an empty list)", kNoConditionsOperator),
      .get =
          [](const Step& s, const Where& at) {
            // Filled by position: config id, version, policy id. The order must follow the members
            // of the request type.
            return (s.client.get()->*Get)(s.ctx, {at.config_id, at.version, at.policy_id});
          },
      .store = [](sdk::ResourceData& d, const api::GetPenaltyBoxConditionsResponse& r,
                  const Where&) { return SetNormalized(d, "penalty_box_conditions", r); },
      .template_key = settings::Template(c.template_key),
      .data_source_id_with_policy = true,
      .text_description = c.table_text,
  });
}

}  // namespace

// The box in force. Only the row and the two client methods differ from EvalPenaltyBox; behaviour
// meant for both belongs in BoxOf.
settings::Built PenaltyBox() {
  return BoxOf<&api::APPSEC::UpdatePenaltyBox, &api::APPSEC::GetPenaltyBox>(
      {.type = "tivrak_appsec_penalty_box",
       .name = "PenaltyBox",
       .title = "Penalty Box",
       .label = "penaltyBoxAction",
       .calls = {"createPenaltyBox", "updatePenaltyBox", "removePenaltyBox", "getPenaltyBox"},
       .action_text = "Penalty Box action",
       .enabled_text = "Penalty Box enabled",
       .table_text = "Text representation",
       .template_key = "penaltyBoxDS"});
}

// The attribute names are those of the box in force, so the resource type alone decides which of
// the two a configuration writes.
settings::Built EvalPenaltyBox() {
  return BoxOf<&api::APPSEC::UpdateEvalPenaltyBox, &api::APPSEC::GetEvalPenaltyBox>(
      {.type = "tivrak_appsec_eval_penalty_box",
       .name = "EvalPenaltyBox",
       .title = "Eval Penalty Box",
       .label = "evalPenaltyBox",
       .calls = {"createEvalPenaltyBox", "updateEvalPenaltyBox", "removeEvalPenaltyBox", "getEvalPenaltyBox"},
       .action_text = "Action to be applied to requests from clients in the penalty box",
       .enabled_text = "Whether the penalty box is enabled for the specified security policy",
       .table_text = "Text output in tabular form",
       .template_key = "evalPenaltyBoxDS"});
}

// Conditions are a resource apart from the box: destroying one writes an empty list to the
// conditions endpoint and leaves the box's switch and action as they are.
settings::Built PenaltyBoxConditions() {
  return ConditionsOf<&api::APPSEC::UpdatePenaltyBoxConditions, &api::APPSEC::GetPenaltyBoxConditions>(
      {.type = "tivrak_appsec_penalty_box_conditions",
       .name = "PenaltyBoxConditions",
       .title = "Penalty Box Conditions",
       .label = "penaltyBoxConditions",
       .calls = {"createPenaltyBoxConditions", "UpdatePenaltyBoxConditions", "UpdatePenaltyBoxConditions",
                 "getPenaltyBoxConditions"},
       .conditions_text = "Describes the conditions and the operator to be applied for penalty box",
       .table_text = "Text representation",
       .template_key = "penaltyBoxConditionsDS"});
}

// Shares the decoding, the diff suppression and the reset with PenaltyBoxConditions, so the same
// document is accepted or refused alike by both.
settings::Built EvalPenaltyBoxConditions() {
  return ConditionsOf<&api::APPSEC::UpdateEvalPenaltyBoxConditions,
                      &api::APPSEC::GetEvalPenaltyBoxConditions>(
      {.type = "tivrak_appsec_eval_penalty_box_conditions",
       .name = "EvalPenaltyBoxConditions",
       .title = "Eval Penalty Box Conditions",
       .label = "evalPenaltyBoxConditions",
       .calls = {"createEvalPenaltyBoxConditions", "updateEvalPenaltyBoxConditions",
                 "removeEvalPenaltyBoxConditions", "GetEvalPenaltyBoxConditions"},
       .conditions_text = "Description of evaluation penalty box conditions",
       .table_text = "Text output in tabular form",
       .template_key = "evalPenaltyBoxConditionsDS"});
}

}  // namespace tivrak::provider::products::appsec
