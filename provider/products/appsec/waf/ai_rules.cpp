// tivrak_appsec_waf_ai_rules: either the status of a policy's AI rules (ENABLED or DISABLED) or
// the action of one AI rule, never both. An AI rule's action is set on its current version, which
// the resource keeps in private state ("rule_version"). Destroy disables the AI rules, or sets the
// rule's action to "none". The data source of that name lists the policy's AI rules.
#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/importid/importid.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/typed.h"
#include "provider/core/validators/validators.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/templates.h"
#include "provider/products/appsec/versions.h"
#include "provider/products/appsec/waf/policy_settings.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
using framework::Int64;
using framework::Nested;
using framework::String;
using typed::Op;

// KeepRuleVersion writes the version under this key as decimal text and StoredRuleVersion parses
// it back. Both have to use the same key, because Update and Delete have no other source for the
// rule version.
constexpr std::string_view kRuleVersionKey = "rule_version";

// A read that finds the policy out of AI rules, or its rule no longer listed: the object is gone.
const Error kNotEnrolled = Error::New("not enrolled in AI rules");
// Read hands both of these errors back without adding a diagnostic, and the resource's `gone` list
// names them. That pairing is what turns them into a removal from state, so another such constant
// has to be added to the list too.
const Error kRuleGone = Error::New("AI rule not listed");

// One record serves both modes, and a null ai_rule_status is what marks the action mode. After a
// write, the attributes of the mode not in use are null: a status leaves rule_id, action and
// rule_description null, and an action leaves ai_rule_status null.
struct AIRulesModel {
  Int64 config_id;
  String security_policy_id;
  String ai_rule_status;
  Int64 rule_id;
  String action;
  String rule_description;
  TIVRAK_MODEL(AIRulesModel, config_id, security_policy_id, ai_rule_status, rule_id, action, rule_description)
};

// One row of the data source's list. The condition exceptions are held as JSON text, not as nested
// attributes, so their shape can change without a change to the schema.
struct AIRuleEntry {
  Int64 rule_id;
  Int64 rule_version;
  String title;
  String risk_score_group;
  String rule_description;
  String action;
  String condition_exception;
  TIVRAK_MODEL(AIRuleEntry, rule_id, rule_version, title, risk_score_group, rule_description, action,
               condition_exception)
};

// Only config_id and security_policy_id are inputs; ReadAll fills in the rest.
struct AIRulesListModel {
  Int64 config_id;
  String security_policy_id;
  String ai_rule_status;
  Nested<std::vector<AIRuleEntry>> ai_rules;
  String output_text;
  String id;
  TIVRAK_MODEL(AIRulesListModel, config_id, security_policy_id, ai_rule_status, ai_rules, output_text, id)
};

// Create, Read, Update and Delete all branch on this one test. A model with everything null would
// count as action mode, which is why ModeChecks refuses such a configuration beforehand.
bool StatusMode(const AIRulesModel& m) { return !m.ai_rule_status.IsNull(); }

bool Absent(const Error& err) { return Is(err, api::StatusError(404)); }

// Finds a rule by listing the policy's rules in the given configuration version and scanning for
// the ID. Create, Read and Import share it, and they need the whole rule: the version for later
// writes, the action and description for state.
Result<api::PolicyAIRule> FindAIRule(const Op& op, api::APPSEC& client, int64_t config_id, int64_t version,
                                     const std::string& policy_id, int64_t rule_id) {
  // The request is made before the rehearsal test, so a rehearsal passes through this call as well
  // and only its result is ignored.
  Result<api::ListAIRulesResponse> listed = client.ListAIRules(op.ctx, {config_id, version, policy_id});
  // Nothing answers a rehearsal: the rule asked for stands in the listing, so that the record of
  // its action is checked, before a version is cloned for it.
  if (Rehearsal::Active(op.ctx)) {
    api::PolicyAIRule asked;
    asked.RuleID = rule_id;
    asked.RuleVersion = kRehearsedVersion;
    return asked;
  }
  if (!listed.ok()) return Errorf("looking up AI rules: {}", listed.error());
  for (const api::PolicyAIRule& r : listed->AIRules) {
    if (r.RuleID == rule_id) return r;
  }
  // An empty list ends here too. Wrapping kRuleGone lets Read recognise the case with Is() while
  // the message still names the rule and the policy.
  return Error::Wrapping(fmt::format("AI rule {} not found in policy {}", rule_id, Quote(policy_id)),
                         {kRuleGone});
}

// Called once the rule's version is known to be current: after a successful write in Create, and
// after each successful look-up of a rule in Read and Import.
Status KeepRuleVersion(Op& op, int64_t version) {
  return op.Append(op.private_state->SetKey(std::string(kRuleVersionKey), std::to_string(version)));
}

// Takes the version from private state instead of listing the rules again. A text that is no
// base-10 64-bit integer is reported here, and Update and Delete then return before any action is
// sent.
Result<int64_t> StoredRuleVersion(Op& op) {
  std::optional<std::string> stored = op.private_state->GetKey(kRuleVersionKey);
  Result<int64_t> version = ParseInt(stored.value_or(""), 10, 64);
  if (!version.ok()) return op.AddAPIError("parsing rule version from private state", version.error());
  return *version;
}

// Shared by WriteStatus and Delete, which differ in the status they send and in the summary shown
// when the call fails. The error is already reported when this returns, so callers just pass it
// on.
Status SetStatus(Op& op, api::APPSEC& client, const AIRulesModel& m, int64_t version, std::string status,
                 std::string_view summary) {
  auto req = VersionRequest<api::UpdateAIRulesStatusRequest>(m.config_id.ValueInt64(), version,
                                                             m.security_policy_id.ValueString());
  // The path names the request field assigned on the next line, so the two have to be changed
  // together.
  Rehearsal::Wrote(op.ctx, "ai_rule_status", "Body.AIRuleStatus");
  req.Body.AIRuleStatus = std::move(status);
  Result<api::UpdateAIRulesStatusResponse> sent = client.UpdateAIRulesStatus(op.ctx, req);
  if (!sent.ok()) return op.AddAPIError(std::string(summary), sent.error());
  return Ok();
}

// `version` is the configuration version to edit and `rule_version` is the version of the AI rule
// itself. Both are int64_t and stand side by side, so swapping them compiles without complaint and
// addresses the wrong thing.
Status SetAction(Op& op, api::APPSEC& client, const AIRulesModel& m, int64_t version, int64_t rule_version,
                 std::string action, std::string_view verb) {
  auto req = VersionRequest<api::UpdateAIRuleActionRequest>(m.config_id.ValueInt64(), version,
                                                            m.security_policy_id.ValueString());
  Rehearsal::Wrote(op.ctx, "rule_id", "RuleID");
  // RuleVersion is recorded as filled, not written, because no attribute of the model supplies it;
  // it comes from FindAIRule or from private state.
  Rehearsal::Filled(op.ctx, "RuleVersion", "the AI rule's current version, which its listing gives");
  Rehearsal::Wrote(op.ctx, "action", "Body.Action");
  req.RuleID = m.rule_id.ValueInt64();
  req.RuleVersion = rule_version;
  req.Body.Action = std::move(action);
  Result<api::UpdateAIRuleActionResponse> sent = client.UpdateAIRuleAction(op.ctx, req);
  if (!sent.ok())
    return op.AddAPIError(fmt::format("{} action for AI rule {}", verb, req.RuleID), sent.error());
  return Ok();
}

// Every write asks for its configuration version here, whereas reads use the latest one. It runs
// before the mode is looked at, since both modes need an editable version. A failure is reported
// here, so callers only return it.
Result<int64_t> Modifiable(Op& op, api::APPSEC& client, const AIRulesModel& m) {
  Result<int64_t> version =
      GetModifiableConfigVersion(op.ctx, m.config_id.ValueInt64(), "wafAIRules", client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("fetching modifiable config version", version.error());
  return version;
}

// A 404 goes back without a diagnostic, because Read passes it on and the `gone` list then matches
// it. Any other failure is reported here. Import and ReadAll call GetLatestConfigVersion
// themselves, since for them a missing configuration is an error to show.
Result<int64_t> Latest(Op& op, api::APPSEC& client, int64_t config_id) {
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, client, *op.Cache());
  if (!version.ok()) {
    if (Absent(version.error())) return version.error();
    return op.AddAPIError("fetching latest config version", version.error());
  }
  return version;
}

// The planned status, written; the mode's other attributes are null in state.
Status WriteStatus(Op& op, api::APPSEC& client, AIRulesModel& m, int64_t version) {
  TIVRAK_RETURN_IF_ERROR(
      SetStatus(op, client, m, version, m.ai_rule_status.ValueString(), "Error updating AI Rules status"));
  // Reached only when the status was accepted. rule_description is computed and may still be
  // unknown in the plan; Terraform accepts no unknown value after an apply, so it has to be
  // settled here, as null.
  m.rule_id = Int64::Null();
  m.action = String::Null();
  m.rule_description = String::Null();
  return Ok();
}

// In action mode the rule is looked up in the same configuration version that is then edited, so
// the rule version sent is the one listed there. The steps are: editable version, rule look-up,
// action, then state.
Status Create(Op& op, AIRulesModel& m) {
  auto client = op.Client(api::Client);
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Modifiable(op, *client, m));
  if (StatusMode(m)) return WriteStatus(op, *client, m, version);
  Result<api::PolicyAIRule> rule = FindAIRule(op, *client, m.config_id.ValueInt64(), version,
                                              m.security_policy_id.ValueString(), m.rule_id.ValueInt64());
  // A rule that is not listed is an ordinary error here, unlike in Read: there is nothing in state
  // yet that could be dropped.
  if (!rule.ok()) return op.AddAPIError("resolving rule version", rule.error());
  TIVRAK_RETURN_IF_ERROR(
      SetAction(op, *client, m, version, rule->RuleVersion, m.action.ValueString(), "updating"));
  // The description comes from the look-up made before the write, so no second listing is needed
  // to settle the computed attribute.
  m.ai_rule_status = String::Null();
  m.rule_description = String::Known(rule->RuleDescription);
  // Stored last, so that a refused action leaves no version behind in private state.
  return KeepRuleVersion(op, rule->RuleVersion);
}

// Refreshes only the attributes of the mode the state is in: the status alone, or the rule's
// action, description and stored version. Changes made elsewhere then show up as a difference in
// the next plan.
Status Read(Op& op, AIRulesModel& m) {
  auto client = op.Client(api::Client);
  const std::string policy_id = m.security_policy_id.ValueString();
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Latest(op, *client, m.config_id.ValueInt64()));
  if (StatusMode(m)) {
    Result<api::GetAIRulesStatusResponse> got =
        client->GetAIRulesStatus(op.ctx, {m.config_id.ValueInt64(), version, policy_id});
    // A policy out of AI rules shows itself in two ways, as a 404 or as a successful answer of
    // NOT_ENROLLED, and both end in kNotEnrolled. This test has to stay ahead of the general error
    // check below, which would report the 404 as a failure.
    if ((!got.ok() && Absent(got.error())) || (got.ok() && got->AIRuleStatus == "NOT_ENROLLED")) {
      op.AddWarning("AI rules are no longer enrolled",
                    fmt::format("Security policy {} is no longer enrolled in AI rules; removing the resource "
                                "from state.",
                                Quote(policy_id)));
      return kNotEnrolled;
    }
    if (!got.ok()) return op.AddAPIError("reading AI rules status", got.error());
    m.ai_rule_status = String::Known(got->AIRuleStatus);
    return Ok();
  }
  Result<api::PolicyAIRule> rule =
      FindAIRule(op, *client, m.config_id.ValueInt64(), version, policy_id, m.rule_id.ValueInt64());
  if (!rule.ok()) {
    // These two go back unreported so that the resource is dropped from state. Anything else, such
    // as a failed listing, is reported and must not look like a missing rule.
    if (Is(rule.error(), kRuleGone) || Absent(rule.error())) return rule.error();
    return op.AddAPIError("reading AI rule", rule.error());
  }
  m.action = String::Known(rule->Action);
  m.rule_description = String::Known(rule->RuleDescription);
  // Keeps the stored version in step with the rule. If the rule moves from version 3 to 4, a
  // refresh stores 4 and the next Update or Delete sends 4.
  return KeepRuleVersion(op, rule->RuleVersion);
}

// The rule version is the one last read: an action update after a refresh uses the rule's
// current version.
Status Update(Op& op, AIRulesModel& m, const AIRulesModel&) {
  auto client = op.Client(api::Client);
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Modifiable(op, *client, m));
  // The mode is that of the planned model; the prior state, the unnamed parameter, is not
  // consulted.
  if (StatusMode(m)) return WriteStatus(op, *client, m, version);
  TIVRAK_ASSIGN_OR_RETURN(int64_t rule_version, StoredRuleVersion(op));
  TIVRAK_RETURN_IF_ERROR(
      SetAction(op, *client, m, version, rule_version, m.action.ValueString(), "updating"));
  // rule_description is left as planned: its UseStateForUnknown modifier has already carried the
  // prior text into the plan.
  m.ai_rule_status = String::Null();
  return Ok();
}

// Nothing is removed on the server. Destroy writes a neutral value into an editable configuration
// version, so it needs the same version look-up as Create, and in action mode the stored rule
// version as well.
Status Delete(Op& op, const AIRulesModel& m) {
  auto client = op.Client(api::Client);
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Modifiable(op, *client, m));
  // "DISABLED" here and "none" below are also spelled out in the resource's `destroys` text, which
  // has to change with them.
  if (StatusMode(m)) return SetStatus(op, *client, m, version, "DISABLED", "disabling AI rules");
  TIVRAK_ASSIGN_OR_RETURN(int64_t rule_version, StoredRuleVersion(op));
  return SetAction(op, *client, m, version, rule_version, "none", "resetting");
}

// "configID:policyID" imports the status, "configID:policyID:ruleID" one rule's action. The rule's
// ID is read after the version look-up.
const importid::Format& AIRulesImportID() {
  // Built once, on first use, and shared by Import and the resource registration. Parts count from
  // zero, so Optional(2) makes RULE_ID the one that may be left out: "42:pol" and "42:pol:7" both
  // fit. RULE_ID has no Int() here because Import parses it itself, after the version look-up.
  static const importid::Format kID =
      importid::Format(":", {importid::Part("CONFIG_ID")
                                 .Int()
                                 .Say({"invalid config id {value:q}"})
                                 .Attribute("config_id"),
                             importid::Part("POLICY_ID")
                                 .NotEmpty()
                                 .Say({"invalid security policy id", "policy ID cannot be empty"})
                                 .Attribute("security_policy_id"),
                             importid::Part("RULE_ID").Attribute("rule_id")})
          .Optional(2)
          .WrongCount(
              {"ID {id:q} incorrectly formatted",
               "Expected CONFIG_ID:POLICY_ID (status mode) or CONFIG_ID:POLICY_ID:RULE_ID (action mode)."});
  return kID;
}

// Fills the model from the ID and the server alone, and leaves the same kind of state as Create
// does. Unlike Read, it reports whatever is missing as an error, since an import has to name
// something that exists.
Status Import(Op& op, std::string_view id, AIRulesModel& m) {
  Result<importid::Parts> id_parts = AIRulesImportID().Parse(id);
  if (!id_parts.ok()) return importid::Report(op, id_parts.error());
  const std::vector<std::string>& parts = id_parts->Texts();
  const int64_t config_id = id_parts->Int(0);
  auto client = op.Client(api::Client);
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, *client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("fetching latest config version", version.error());
  m.config_id = Int64::Known(config_id);
  m.security_policy_id = String::Known(parts[1]);
  // The number of parts picks the mode: "42:pol" imports the policy's status, "42:pol:7" the
  // action of rule 7.
  if (parts.size() == 2) {
    Result<api::GetAIRulesStatusResponse> got =
        client->GetAIRulesStatus(op.ctx, {config_id, *version, parts[1]});
    // The same two signs of a policy out of AI rules as in Read, but here they refuse the import.
    if ((!got.ok() && Absent(got.error())) || (got.ok() && got->AIRuleStatus == "NOT_ENROLLED")) {
      return op.AddError("policy not enrolled in AI rules",
                         fmt::format("security policy {} is not enrolled in AI rules and cannot be imported.",
                                     Quote(parts[1])));
    }
    if (!got.ok()) return op.AddAPIError("reading AI rules status", got.error());
    m.ai_rule_status = String::Known(got->AIRuleStatus);
    return Ok();
  }
  Result<int64_t> rule_id = ParseInt(parts[2], 10, 64);
  if (!rule_id.ok()) return op.AddError(fmt::format("invalid rule id {}", Quote(parts[2])));
  Result<api::PolicyAIRule> rule = FindAIRule(op, *client, config_id, *version, parts[1], *rule_id);
  if (!rule.ok()) {
    return op.AddError(fmt::format("AI rule {} not found in policy {}", *rule_id, Quote(parts[1])),
                       rule.error().Message());
  }
  m.rule_id = Int64::Known(*rule_id);
  m.action = String::Known(rule->Action);
  m.rule_description = String::Known(rule->RuleDescription);
  // Update and Delete depend on this: an imported rule never went through Create, so its version
  // has to be stored now.
  return KeepRuleVersion(op, rule->RuleVersion);
}

// One mode or the other, whole: the status alone, or a rule with its action.
struct ModeChecks {
  // Judges the configuration in three steps: a conflict between the modes, then a stop while
  // anything is unknown, then what is missing. The order matters, as a conflict can be certain
  // before all values are known, while an absence cannot.
  static void Run(const typed::Checked<AIRulesModel>& c, framework::Diagnostics* diags) {
    const AIRulesModel& m = c.m;
    if (diags->HasError()) return;
    const auto status = framework::AttributePath::Root().Attr("ai_rule_status");
    // Two known values are enough to decide. With a status of "ENABLED" and rule_id 7 the conflict
    // stands, even if action is still unknown.
    if (m.ai_rule_status.IsKnown() && (m.rule_id.IsKnown() || m.action.IsKnown())) {
      diags->AddError("Conflicting attributes",
                      "ai_rule_status cannot be set together with rule_id or action.", status);
      return;
    }
    // An unknown value may turn out null or set later on, so nothing can be called missing yet.
    // For instance, rule_id 7 with an action taken from another resource passes for now.
    if (m.ai_rule_status.IsUnknown() || m.rule_id.IsUnknown() || m.action.IsUnknown()) return;
    // From here each attribute is either null or known. Comparing the two IsNull() results with !=
    // is an exclusive or: rule_id 7 without an action is refused, and so is an action without a
    // rule_id.
    if (m.ai_rule_status.IsNull() && m.rule_id.IsNull() && m.action.IsNull()) {
      diags->AddError("Missing required attributes",
                      "Either ai_rule_status or both rule_id and action must be provided.");
    } else if (m.ai_rule_status.IsNull() && m.rule_id.IsNull() != m.action.IsNull()) {
      diags->AddError("Incomplete rule action configuration",
                      "rule_id and action must be provided together.");
    }
  }
};

framework::Schema ResourceSchema() {
  using framework::Int64Attribute;
  using framework::StringAttribute;
  // Update sends rule_id together with a version stored for one particular rule, so the modifier
  // on rule_id matters: another ID paired with the old version would not belong together. The
  // action pattern is anchored and needs at least one character after the prefix, so
  // "deny_custom_12" passes and "deny_custom_" does not.
  return {
      .description =
          "WAF AI rules resource. This resource manages either the AI rules enable/disable status for a "
          "security policy or the action for a specific AI rule.",
      .attributes = {
          ConfigIDAttribute(Held::kToItsObject),
          PolicyIDAttribute(Held::kToItsObject),
          StringAttribute("ai_rule_status")
              .Optional()
              .Validators({framework::StringOneOf({"ENABLED", "DISABLED"})})
              .Description("AI rules status for the policy. Valid values: ENABLED, DISABLED. NOT_ENROLLED is "
                           "returned by the API when the policy is not enrolled but cannot be set. Mutually "
                           "exclusive with rule_id and action."),
          Int64Attribute("rule_id")
              .Optional()
              .PlanModifiers({planmodifiers::PreventInt64Update()})
              .Description("Unique identifier of the AI rule whose action to manage. Mutually exclusive with "
                           "ai_rule_status."),
          StringAttribute("action")
              .Optional()
              .Validators({framework::StringRegexMatches("^(alert|deny|deny_custom_.+|none)$",
                                                         "must be alert, deny, deny_custom_<id>, or none")})
              .Description("Action to set for the AI rule specified by rule_id. Valid values: alert, deny, "
                           "deny_custom_<custom_deny_id>, none. Mutually exclusive with ai_rule_status."),
          StringAttribute("rule_description")
              .Computed()
              .PlanModifiers({framework::UseStateForUnknown()})
              .Description(
                  "Description of what the AI rule detects. Populated automatically from the rule list."),
      }};
}

// ---- data source ----

Result<std::vector<AIRuleEntry>> ToWAFAIRuleModels(const json::List<api::PolicyAIRule>& rules) {
  // Keeps the order of the listing. One rule whose exceptions cannot be marshalled fails the whole
  // conversion, so the list is never returned with gaps.
  std::vector<AIRuleEntry> out;
  for (const api::PolicyAIRule& r : rules) {
    // None is an empty list, never null.
    json::List<api::AIRuleConditionException> held = r.ConditionExceptions;
    // `held` is a copy, so marking it leaves the caller's rule as it was. Once marked, a missing
    // list marshals as [] instead of null.
    if (held.IsNull()) held.MarkSet();
    Result<std::string> exceptions = json::MarshalIndent(held, "", "  ");
    if (!exceptions.ok())
      return Errorf("marshaling condition exceptions for rule {}: {}", r.RuleID, exceptions.error());
    // Designated initialisers have to follow the order in which AIRuleEntry declares its fields;
    // moving a field there means moving it here.
    out.push_back({.rule_id = Int64::Known(r.RuleID),
                   .rule_version = Int64::Known(r.RuleVersion),
                   .title = String::Known(r.Title),
                   .risk_score_group = String::Known(r.RiskScoreGroup),
                   .rule_description = String::Known(r.RuleDescription),
                   .action = String::Known(r.Action),
                   .condition_exception = String::Known(*exceptions)});
  }
  return out;
}

// A policy whose rule list is a 404 has no rules; its status then comes from the status call,
// and is NOT_ENROLLED when that is a 404 too.
Status ReadAll(Op& op, AIRulesListModel& m) {
  // One listing normally supplies both the status and the rules, and the status call is made only
  // when that listing is a 404. The model is filled at the very end, after rendering and
  // conversion have succeeded, so a failure leaves its computed fields untouched.
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  const std::string policy_id = m.security_policy_id.ValueString();
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, *client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("fetching latest config version", version.error());
  api::ListAIRulesResponse listed;
  Result<api::ListAIRulesResponse> got = client->ListAIRules(op.ctx, {config_id, *version, policy_id});
  if (got.ok()) {
    listed = std::move(*got);
  } else if (!Absent(got.error())) {
    // Only a 404 leads on to the status call; any other failure of the listing ends the read.
    return op.AddAPIError("calling 'ListAIRules'", got.error());
  } else {
    Result<api::GetAIRulesStatusResponse> status =
        client->GetAIRulesStatus(op.ctx, {config_id, *version, policy_id});
    if (status.ok()) {
      listed.AIRuleStatus = status->AIRuleStatus;
    } else if (Absent(status.error())) {
      listed.AIRuleStatus = "NOT_ENROLLED";
    } else {
      return op.AddAPIError("calling 'GetAIRulesStatus'", status.error());
    }
  }
  // In the fallback case the list is still empty, and the template and the conversion run on it
  // all the same, so both outputs are set.
  Result<std::string> text = RenderTemplate("AIRulesDS", listed.AIRules);
  if (!text.ok()) return op.AddAPIError("generating output_text", text.error());
  Result<std::vector<AIRuleEntry>> rules = ToWAFAIRuleModels(listed.AIRules);
  if (!rules.ok()) return op.AddAPIError("mapping AI rules", rules.error());
  // Configuration 42 and policy "pol" give "42:pol", the same form that imports the resource's
  // status.
  m.id = String::Known(fmt::format("{}:{}", config_id, policy_id));
  m.ai_rule_status = String::Known(listed.AIRuleStatus);
  m.ai_rules = std::move(*rules);
  m.output_text = String::Known(*text);
  return Ok();
}

// The names here, including those of the nested attributes, match the fields of AIRulesListModel
// and AIRuleEntry; a field added there needs its attribute here.
framework::Schema DataSourceSchema() {
  using framework::Int64Attribute;
  using framework::StringAttribute;
  return {.description = "WAF AI rules data source.",
          .attributes = {
              ConfigIDAttribute(Held::kNot),
              PolicyIDAttribute(Held::kNot),
              StringAttribute("ai_rule_status")
                  .Computed()
                  .Description("Whether AI rules are enabled, disabled, or not enrolled for the policy."),
              framework::ListNestedAttribute(
                  "ai_rules",
                  {Int64Attribute("rule_id").Computed().Description("Unique identifier of the AI rule."),
                   Int64Attribute("rule_version").Computed().Description("Version of the AI rule."),
                   StringAttribute("title").Computed().Description("Name of the AI rule."),
                   StringAttribute("risk_score_group")
                       .Computed()
                       .Description("Risk score group the AI rule belongs to."),
                   StringAttribute("rule_description")
                       .Computed()
                       .Description("Description of what the AI rule detects."),
                   StringAttribute("action").Computed().Description(
                       "Action taken when the AI rule is triggered. Possible values: alert, deny, "
                       "deny_custom_<custom_deny_id>, none."),
                   StringAttribute("condition_exception")
                       .Computed()
                       .Description(
                           "JSON-encoded list of group-level condition exceptions inherited by this AI "
                           "rule. These are read-only and can only be set via the Tivrak Helmcourt UI on "
                           "the attack group. Cannot be managed via Terraform.")})
                  .Computed()
                  .Description("List of AI rules for the security policy."),
              StringAttribute("output_text").Computed().Description("Text representation of the AI rules."),
              StringAttribute("id").Computed().MarkdownDescription("Identifier of the data source."),
          }};
}

}  // namespace

framework::ResourceFactory WAFAIRulesResource() {
  // `gone` holds the errors Read returns without reporting them: a 404, kNotEnrolled and
  // kRuleGone. The import ID is the same object Import parses with, so the declared format and the
  // parser cannot drift apart.
  return typed::NewResource<AIRulesModel>({
      .type_name = "tivrak_appsec_waf_ai_rules",
      .name = "WAF AI Rules",
      .identity = {"config_id", "security_policy_id", "rule_id"},
      // The AI rules of the policy, or one rule's action.
      .import_id = AIRulesImportID().ImportID(),
      .gone = {api::StatusError(404), kNotEnrolled, kRuleGone},
      .schema = ResourceSchema,
      .create = Create,
      .read = Read,
      .update = Update,
      .delete_ = Delete,
      .destroys = tfplugin::value::Destroys::WritesDefaults("in the editable configuration version it writes "
                                                            "`ai_rule_status = \"DISABLED\"`, or the rule's "
                                                            "`action = \"none\"`"),
      .import = Import,
      .rules = {typed::Check<AIRulesModel>(
                    "Either `ai_rule_status`, or `rule_id` and `action` together, is set.", ModeChecks::Run)
                    .About({"ai_rule_status", "rule_id", "action"})},
  });
}

framework::DataSourceFactory WAFAIRulesDataSource() {
  // Has no part in the resource's private state or modes: ReadAll looks everything up afresh from
  // the two inputs.
  return typed::NewDataSource<AIRulesListModel>({
      .type_name = "tivrak_appsec_waf_ai_rules",
      .name = "WAF AI Rules",
      .schema = DataSourceSchema,
      // A policy the platform has no rules for lists none.
      .nothing_matches = typed::NothingMatches::Empty("ai_rules").UnknownParent({"config_id"}),
      .read = ReadAll,
  });
}

}  // namespace tivrak::provider::products::appsec
