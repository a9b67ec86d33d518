// tivrak_appsec_rapid_rules: whether a policy's rapid rules are on, their default action, and the
// action, lock and condition exception of the rules the user lists in `rule_definitions`.
// Switching them on, the default action and each rule are separate calls, so a create or update
// that stops part-way stores what reached the platform: the next plan shows the rest and the next
// apply completes it. The data source of that name lists the policy's rapid rules.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "base/wording.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/typed.h"
#include "provider/core/validators/validators.h"
#include "provider/products/appsec/import_id.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "provider/products/appsec/templates.h"
#include "provider/products/appsec/versions.h"
#include "provider/products/appsec/waf/rapid_rules.h"
#include "provider/products/appsec/waf/typed_steps.h"
#include "tfplugin/framework/planmodifiers.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
using framework::Bool;
using framework::Int64;
using framework::Nested;
using framework::String;
using typed::Op;

constexpr const char* kLabel = "rapidRules";

// One shape serves the configuration, the plan and the state. `rule_definitions` is JSON text here
// and becomes a list only inside an operation or a check, so whoever changes the list must also
// write the text back.
struct RapidRulesResourceModel {
  String id;
  Bool enabled;
  Int64 config_id;
  String security_policy_id;
  String default_action;
  String rule_definitions;
  TIVRAK_MODEL(RapidRulesResourceModel, id, enabled, config_id, security_policy_id, default_action, rule_definitions)
};

// ---- configuration checks ----

const std::vector<std::string>& RuleActions() {
  static const std::vector<std::string> kActions = {"alert", "deny", "none"};
  return kActions;
}
// Wider than RuleActions by `tivrak_managed`: that word passes as the default action but is
// refused for a single rule.
const std::vector<std::string>& DefaultActions() {
  static const std::vector<std::string> kActions = {"tivrak_managed", "alert", "deny", "none"};
  return kActions;
}

// An allowed word, or "deny_custom_" and a custom deny ID ("deny_custom_" may appear once only).
void ValidateAction(const std::optional<std::string>& action, const std::vector<std::string>& allowed,
                    const Wording<std::string>& format, framework::Diagnostics* diags) {
  auto add = [&](const std::string& what) { diags->AddError(format(what), ""); };
  // Only an absent action is blank. An empty string is a present value and fails further down with
  // the list of words.
  if (!action) return add("action: cannot be blank");
  for (const std::string& a : allowed) {
    if (*action == a) return;
  }
  // rfind gives the last place of the prefix: 0 for "deny_custom_5", which passes, but 12 for
  // "deny_custom_deny_custom_5", which is refused.
  if (action->rfind("deny_custom_") == 0) return;
  // A copy, because `allowed` is the shared static list and must not gain the placeholder.
  std::vector<std::string> listed = allowed;
  listed.push_back("deny_custom_{custom_deny_id}");
  add("action may only contain " + Join(listed, ", "));
}

// Gathers every problem instead of stopping at the first: an entry {} gives three errors, for its
// ID, action and lock. A null or empty list gives none. When it reports nothing, every definition
// has all three, which ApplyDefinition relies on when it dereferences the ID.
framework::Diagnostics ValidateRuleDefinitions(const RuleDefinitions& defs) {
  framework::Diagnostics diags;
  constexpr Wording<std::string> kFormat = "Rule definitions validation error: {}";
  for (const api::RuleDefinition& d : defs) {
    if (!d.ID) diags.AddError(kFormat("rapid rule id: cannot be blank"), "");
    ValidateAction(d.Action, RuleActions(), kFormat, &diags);
    if (!d.Lock) diags.AddError(kFormat("rapid rule action lock: cannot be blank"), "");
  }
  return diags;
}

framework::AttributePath DefinitionsPath() { return framework::AttributePath::Root().Attr("rule_definitions"); }

// The definitions of `rule_definitions`: absent when it is null, unknown, empty or the JSON null.
Result<RuleDefinitions> DefinitionsOf(Op* op, framework::Diagnostics* diags, const String& text) {
  // Callers pass exactly one of `op` and `diags`: the operations have an Op to report to, the
  // configuration check only its diagnostics. A null or unknown text gives a null list, as the
  // text "null" does.
  if (!text.IsKnown()) return RuleDefinitions{};
  Result<RuleDefinitions> defs = DeserializeRuleDefinitions(text.ValueString());
  if (!defs.ok()) {
    std::string detail =
        "Invalid rule definition JSON file: The configuration contains undefined or unrecognized fields.\n"
        "Please review and ensure the JSON conforms to the expected format.";
    // The Op path returns what AddError gives, so the calling operation can pass it on without
    // reporting again. The `diags` path falls through and returns the decoding error, which
    // Definitions uses only as a sign to stop.
    if (op != nullptr) return op->AddError(defs.error().Message(), std::move(detail), DefinitionsPath());
    diags->AddError(defs.error().Message(), std::move(detail), DefinitionsPath());
  }
  return defs;
}

// Run as the `.rules` of RapidRulesResource on the configuration, before an operation starts.
// Values that are not known yet are let through here; PlannedDefinitions looks at the definitions
// again at apply.
struct RapidRulesChecks {
  static void DefaultAction(const typed::Checked<RapidRulesResourceModel>& c, framework::Diagnostics* diags) {
    if (!c.m.default_action.IsKnown()) return;
    framework::Diagnostics found;
    ValidateAction(c.m.default_action.ValueString(), DefaultActions(),
                   "Rapid rules default action validation error: {}", &found);
    if (found.HasError())
      diags->AddError("Invalid configuration attribute", ExtractErrors(found),
                      framework::AttributePath::Root().Attr("default_action"));
  }
  static void Definitions(const typed::Checked<RapidRulesResourceModel>& c, framework::Diagnostics* diags) {
    Result<RuleDefinitions> defs = DefinitionsOf(nullptr, diags, c.m.rule_definitions);
    // A failed decoding is already in `diags`, and a null list means the user manages no single
    // rule.
    if (!defs.ok() || defs->IsNull()) return;
    // Null and [] part here: the first is allowed, the second is an error. The entry checks below
    // would find nothing to object to in an empty list.
    if (defs->empty()) return diags->AddError("JSON cannot be empty", "Invalid rule definition file", DefinitionsPath());
    framework::Diagnostics found = ValidateRuleDefinitions(*defs);
    if (found.HasError()) diags->AddError("Invalid configuration attribute", ExtractErrors(found), DefinitionsPath());
  }
};

// The planned definitions, checked again: a text unknown while the configuration was validated
// reaches the apply unchecked, and nothing of it may be sent then.
Result<RuleDefinitions> PlannedDefinitions(Op& op, const String& text) {
  // Create and Update call this before Editable, so a refused text ends them before a version is
  // asked for or a request is sent.
  TIVRAK_ASSIGN_OR_RETURN(RuleDefinitions defs, DefinitionsOf(&op, nullptr, text));
  framework::Diagnostics found = ValidateRuleDefinitions(defs);
  if (found.HasError()) return op.AddError("Invalid configuration attribute", ExtractErrors(found), DefinitionsPath());
  return defs;
}

// ---- the calls ----

using Policy = PolicyAt;

// Fills the three fields that say which policy in which version is meant, for any request type
// with these member names. The caller sets the rest.
template <typename R>
R At(const Policy& p) {
  R r;
  r.ConfigID = p.config_id;
  r.Version = p.version;
  r.PolicyID = p.policy_id;
  return r;
}

Status SetStatus(Op& op, const Policy& p, bool on) {
  auto req = At<api::UpdateRapidRulesStatusRequest>(p);
  Rehearsal::Filled(op.ctx, "Body.Enabled", "on for create and update, off for destroy",
                    "UpdateRapidRulesStatus");
  req.Body.Enabled = on;
  Result<api::UpdateRapidRulesStatusResponse> r = op.Client(api::Client)->UpdateRapidRulesStatus(op.ctx, req);
  if (!r.ok()) return op.AddAPIError("Unable to update rapid rules status", r.error());
  return Ok();
}

Result<std::string> GetDefaultAction(Op& op, const Policy& p) {
  auto r = op.Client(api::Client)->GetRapidRulesDefaultAction(op.ctx, At<api::GetRapidRulesDefaultActionRequest>(p));
  if (!r.ok()) return op.AddAPIError("calling 'GetRapidRulesDefaultAction'", r.error());
  return r->Action;
}

// What the policy holds of rapid rules: on or off, and the default action while on ("unknown" while
// off, so the next apply switches them on). A 404 is returned as it is, for the base to take the
// policy as gone.
struct RapidStatus {
  bool enabled = false;
  std::string default_action = "unknown";
};
Result<RapidStatus> ReadStatus(Op& op, const Policy& p) {
  auto status = op.Client(api::Client)->GetRapidRulesStatus(op.ctx, At<api::GetRapidRulesStatusRequest>(p));
  if (!status.ok()) {
    // The 404 named in the resource's `.gone`. It has to leave before AddAPIError, which would
    // turn a vanished policy into a failed read.
    if (Is(status.error(), api::StatusError(404))) return status.error();
    return op.AddAPIError("Unable to read rapid rules status", status.error());
  }
  RapidStatus h{.enabled = status->Enabled};
  if (h.enabled) {
    TIVRAK_ASSIGN_OR_RETURN(h.default_action, GetDefaultAction(op, p));
  }
  return h;
}

Status SetDefaultAction(Op& op, const Policy& p, std::string action) {
  auto req = At<api::UpdateRapidRulesDefaultActionRequest>(p);
  Rehearsal::Wrote(op.ctx, "default_action", "Body.Action", "UpdateRapidRulesDefaultAction");
  req.Body.Action = std::move(action);
  auto r = op.Client(api::Client)->UpdateRapidRulesDefaultAction(op.ctx, req);
  if (!r.ok()) return op.AddAPIError("Unable to update rapid rules default action", r.error());
  return Ok();
}

// `failure` empty: a 404 is returned as it is, so the base removes the resource.
Result<api::GetRapidRulesResponse> GetRules(Op& op, const Policy& p) {
  // Sets no RuleID, unlike the data source with `rule_id`, because the operations look up several
  // rules in one answer, and SetAction takes each rule's version from it.
  auto r = op.Client(api::Client)->GetRapidRules(op.ctx, At<api::GetRapidRulesRequest>(p));
  if (!r.ok()) return op.AddAPIError("Unable to read rapid rules", r.error());
  return r;
}

// Lock, SetAction and SetException return plain errors and report nothing. Their callers add the
// heading, which lets ManageRulesRemovedFromPlan report a failure and go on with the next step.
Status Lock(Op& op, const Policy& p, int64_t rule, bool locked) {
  auto req = At<api::UpdateRapidRuleActionLockRequest>(p);
  Rehearsal::Document(op.ctx, "rule_definitions", "RuleID", "UpdateRapidRuleActionLock");
  // The definition's lock, or the unlock before its action is set: the definitions decide both.
  Rehearsal::Document(op.ctx, "rule_definitions", "Body.Enabled", "UpdateRapidRuleActionLock");
  req.RuleID = rule;
  req.Body.Enabled = locked;
  auto r = op.Client(api::Client)->UpdateRapidRuleActionLock(op.ctx, req);
  if (!r.ok()) return Errorf("calling 'UpdateRapidRuleActionLock': {}", Text{r.error()});
  return Ok();
}

Status SetAction(Op& op, const Policy& p, const api::GetRapidRulesResponse& rules, int64_t rule, std::string action) {
  const api::PolicyRapidRule* held = nullptr;
  // The update request needs the rule's version, which the definition does not carry, so the rule
  // is looked up in the answer of GetRules.
  for (const auto& r : rules.Rules) {
    if (r.ID == rule) {
      held = &r;
      break;
    }
  }
  // Nothing answers a rehearsal: the rule stands in a stand-in version, so that its action's
  // record is checked.
  const bool rehearsed = held == nullptr && Rehearsal::Active(op.ctx);
  // With rules 1 and 2 on the platform, a definition for 99 ends here and no action request is
  // sent.
  if (held == nullptr && !rehearsed)
    return Errorf("cannot find latest rule version: rapid rule with ID: {} doesn't exist", rule);
  auto req = At<api::UpdateRapidRuleActionRequest>(p);
  Rehearsal::Document(op.ctx, "rule_definitions", "RuleID", "UpdateRapidRuleAction");
  Rehearsal::Document(op.ctx, "rule_definitions", "Body.Action", "UpdateRapidRuleAction");
  Rehearsal::Filled(op.ctx, "RuleVersion", "the rule's current version, which the policy's rapid rules give");
  req.RuleID = rule;
  // `held` is dereferenced only when `rehearsed` is false, and then the check above has made sure
  // it is not null.
  req.RuleVersion = rehearsed ? kRehearsedVersion : held->Version;
  req.Body.Action = std::move(action);
  auto r = op.Client(api::Client)->UpdateRapidRuleAction(op.ctx, req);
  if (!r.ok()) return Errorf("calling 'UpdateRapidRuleAction': {}", Text{r.error()});
  return Ok();
}

// An empty condition exception clears the rule's.
Status SetException(Op& op, const Policy& p, int64_t rule, api::RuleConditionException ce) {
  auto req = At<api::UpdateRapidRuleExceptionRequest>(p);
  Rehearsal::Document(op.ctx, "rule_definitions", "RuleID", "UpdateRapidRuleException");
  req.RuleID = rule;
  req.Body = std::move(ce);
  auto r = op.Client(api::Client)->UpdateRapidRuleException(op.ctx, req);
  if (!r.ok()) return Errorf("calling 'UpdateRapidRuleException': {}", Text{r.error()});
  return Ok();
}

// ---- what reached the platform ----

// The definitions the platform holds as far as this apply got, kept in the model as it goes, so
// that a failure stores them (Op::KeepModel).
class Reached {
 public:
  // Holds the model by reference, so it must not outlive it, but the list by value:
  // ManageRulesRemovedFromPlan can loop over the stored list while Drop erases here. Create starts
  // from a null list, Update from the stored one.
  Reached(RapidRulesResourceModel& m, RuleDefinitions defs) : m_(m), defs_(std::move(defs)) {}
  // Call it only after the platform took the whole definition. It replaces the entry with that ID
  // in place or appends a new one: with 1 and 2 held, putting 2 changes the second entry and
  // putting 3 adds a third.
  Status Put(const api::RuleDefinition& d) {
    for (auto& held : defs_) {
      if (held.ID == d.ID) {
        held = d;
        return Write();
      }
    }
    defs_.push_back(d);
    return Write();
  }
  Status Drop(int64_t id) {
    std::erase_if(defs_, [id](const api::RuleDefinition& d) { return d.ID == id; });
    return Write();
  }
  // The rest of the entry stays, so the stored text still shows the action and lock when only the
  // exception is gone.
  Status ClearException(int64_t id) {
    for (auto& held : defs_) {
      if (held.ID == id) held.ConditionException.reset();
    }
    return Write();
  }

 private:
  // Runs after each change to bring the model's text up to date. If serializing fails, the model
  // keeps its previous text.
  Status Write() {
    TIVRAK_ASSIGN_OR_RETURN(std::string text, SerializeRuleDefinitions(defs_));
    m_.rule_definitions = String::Known(text);
    return Ok();
  }
  RapidRulesResourceModel& m_;
  RuleDefinitions defs_;
};

// One definition: an action is set on an unlocked rule, then the definition's lock, then its
// condition exception.
Status ApplyDefinition(Op& op, const Policy& p, const api::GetRapidRulesResponse& rules, const api::RuleDefinition& d,
                       std::string_view exception_failure) {
  // Set for sure: the definitions come from PlannedDefinitions, which refuses a missing ID.
  const int64_t id = *d.ID;
  if (d.Action) {
    // Unlocks whatever the lock was before. For {"id":7,"action":"deny","lock":true} the calls are
    // unlock 7, set deny, lock 7; sending the definition's lock first would have this unlock undo
    // it.
    if (Status st = Lock(op, p, id, false); !st.ok())
      return op.AddAPIError("Update rapid rule action lock failure", st.error());
    if (Status st = SetAction(op, p, rules, id, *d.Action); !st.ok())
      return op.AddAPIError("Update rapid rule action failure", st.error());
  }
  if (d.Lock) {
    if (Status st = Lock(op, p, id, *d.Lock); !st.ok())
      return op.AddAPIError("Update rapid rule action lock failure", st.error());
  }
  // An absent exception sends nothing. In an update ManageRulesRemovedFromPlan has cleared it by
  // then if the stored definition had one.
  if (d.ConditionException) {
    if (Status st = SetException(op, p, id, *d.ConditionException); !st.ok())
      return op.AddAPIError(std::string(exception_failure), st.error());
  }
  return Ok();
}

// Returns a pointer into `defs`, so `defs` must outlive its use, or null when the ID is not
// listed.
const api::RuleDefinition* FindDefinition(const RuleDefinitions& defs, int64_t id) {
  for (const auto& d : defs) {
    if (d.ID == id) return &d;
  }
  return nullptr;
}

// A rule that left the list goes back to "none", unlocked; one whose condition exception left has
// it cleared. Every failure is reported before the update stops.
Status ManageRulesRemovedFromPlan(Op& op, const Policy& p, const RuleDefinitions& state, const RuleDefinitions& plan,
                                  const api::GetRapidRulesResponse& rules, Reached& reached) {
  // Remembers a failure while the loop goes on, so that one rule that cannot be reset does not
  // keep the others from being tried.
  bool failed = false;
  for (const auto& was : state) {
    const int64_t id = *was.ID;
    // Stored 1, 2, 3 against planned 1, 3: rule 2 gets null and is reset, 1 and 3 stay, and 3
    // loses its exception if only the stored entry had one. A null plan finds nothing, so every
    // stored rule is reset.
    const api::RuleDefinition* now = FindDefinition(plan, id);
    if (now == nullptr) {
      bool ok = true;
      if (Status st = Lock(op, p, id, false); !st.ok()) {
        ok = false;
        op.AddAPIError("Update rapid rule action lock failure", st.error());
      }
      if (Status st = SetAction(op, p, rules, id, "none"); !st.ok()) {
        ok = false;
        op.AddAPIError("Update rapid rule action failure", st.error());
      }
      if (Status st = Lock(op, p, id, false); !st.ok()) {
        ok = false;
        op.AddAPIError("Update rapid rule action lock failure", st.error());
      }
      // Only a rule whose steps all passed leaves the model. Otherwise it stays in the stored
      // text, so the next plan still shows its removal.
      if (ok) TIVRAK_RETURN_IF_ERROR(reached.Drop(id));
      failed = failed || !ok;
    } else if (!now->ConditionException && was.ConditionException) {
      if (Status st = SetException(op, p, id, {}); !st.ok()) {
        failed = true;
        op.AddAPIError("update rapid rule exception failure:", st.error());
      } else {
        TIVRAK_RETURN_IF_ERROR(reached.ClearException(id));
      }
    }
  }
  // The failures are already reported, so this status only stops Update before it applies the
  // planned definitions.
  return failed ? Status(typed::ErrReported) : Ok();
}

// The platform's rules as definitions: a condition exception as answered, where it holds conditions,
// exceptions or both.
RuleDefinitions ToRuleDefinitions(const api::GetRapidRulesResponse& rules) {
  // Starts from an empty list, not a null one, so a policy without rules is imported as an empty
  // list.
  RuleDefinitions out = RuleDefinitions::Empty();
  for (const auto& r : rules.Rules) {
    api::RuleDefinition d;
    d.ID = r.ID;
    d.Action = r.Action;
    d.Lock = r.Lock;
    // An answered exception with none of the three parts is dropped. Kept, it would be a present
    // member against an absent one, and the comparison would show a difference where the user
    // wrote no exception.
    if (r.ConditionException && (r.ConditionException->Conditions || r.ConditionException->Exception ||
                                 r.ConditionException->AdvancedExceptionsList))
      d.ConditionException = r.ConditionException;
    out.push_back(std::move(d));
  }
  return out;
}

// Gives the version that may be written to, where Read takes the latest one from LatestForRead.
// `failure` is the heading of the error, which differs between Create and the other two callers.
Result<Policy> Editable(Op& op, const RapidRulesResourceModel& m, std::string_view failure) {
  auto client = op.Client(api::Client);
  Result<int64_t> v = GetModifiableConfigVersion(op.ctx, m.config_id.ValueInt64(), kLabel, *client, *op.Cache());
  if (!v.ok()) return op.AddAPIError(std::string(failure), v.error());
  return Policy{m.config_id.ValueInt64(), *v, m.security_policy_id.ValueString()};
}

// Config 7 and policy "p1" give 7:p1. Both members must be known by now, so Import sets them
// first. The same two parts are the resource's `.identity`.
void PopulateResourceID(RapidRulesResourceModel& m) {
  m.id = String::Known(fmt::format("{}:{}", m.config_id.ValueInt64(), m.security_policy_id.ValueString()));
}

// ---- the operations ----

Status Create(Op& op, RapidRulesResourceModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(RuleDefinitions defs, PlannedDefinitions(op, m.rule_definitions));
  // The steps below overwrite `m` as they go; the copy keeps the user's text and action for later.
  const RapidRulesResourceModel planned = m;
  TIVRAK_ASSIGN_OR_RETURN(Policy p, Editable(op, m, "Unable to read latest config version from API"));
  TIVRAK_RETURN_IF_ERROR(SetStatus(op, p, true));
  // Rapid rules are on: from here a failure stores what was done.
  op.MarkCreated();
  op.KeepModel();
  PopulateResourceID(m);
  m.enabled = Bool::Known(true);
  // The model may be stored from here on, and Terraform does not accept an unknown value in a
  // stored state, so an undecided action becomes null until one is set or read.
  if (!m.default_action.IsKnown()) m.default_action = String::Null();
  // No definition has been applied yet, so a stop at this point stores the text for a null list
  // and not the planned one.
  m.rule_definitions = String::Known("null");
  Reached reached(m, RuleDefinitions{});
  // A named action is written; otherwise the platform's own is read, so that the computed
  // attribute ends with a value.
  if (planned.default_action.IsKnown() && !planned.default_action.ValueString().empty()) {
    TIVRAK_RETURN_IF_ERROR(SetDefaultAction(op, p, planned.default_action.ValueString()));
    m.default_action = planned.default_action;
  } else {
    TIVRAK_ASSIGN_OR_RETURN(std::string action, GetDefaultAction(op, p));
    m.default_action = String::Known(action);
  }
  if (!defs.empty()) {
    TIVRAK_ASSIGN_OR_RETURN(auto rules, GetRules(op, p));
    for (const auto& d : defs) {
      TIVRAK_RETURN_IF_ERROR(ApplyDefinition(op, p, rules, d, "Update rapid rule exception failure"));
      // Recorded after the definition went through: of 1, 2, 3 with a failure at 3, the stored
      // text holds 1 and 2.
      TIVRAK_RETURN_IF_ERROR(reached.Put(d));
    }
    m.rule_definitions = planned.rule_definitions;  // the user's text, as written
  }
  return Ok();
}

Status Read(Op& op, RapidRulesResourceModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, LatestForRead(op, m.config_id.ValueInt64()));
  const Policy p{m.config_id.ValueInt64(), version, m.security_policy_id.ValueString()};
  TIVRAK_ASSIGN_OR_RETURN(RapidStatus status, ReadStatus(op, p));
  m.enabled = Bool::Known(status.enabled);
  TIVRAK_ASSIGN_OR_RETURN(RuleDefinitions stored, DefinitionsOf(&op, nullptr, m.rule_definitions));
  TIVRAK_ASSIGN_OR_RETURN(auto rules, GetRules(op, p));
  // The stored rules in their stored order, as the platform holds them; others are not taken.
  const RuleDefinitions held = ToRuleDefinitions(rules);
  // Left null, so a state without definitions, or one whose rules the platform no longer lists, is
  // written as null, the schema's default text.
  RuleDefinitions out;
  // Stored 5, 2 against platform 1, 2, 5 gives 5, 2: the outer loop sets the order, and rule 1
  // stays out, or the next plan would show it as one to reset.
  for (const auto& s : stored) {
    for (const auto& h : held) {
      if (h.ID == s.ID) out.push_back(h);
    }
  }
  // Compact text. Where it means the same as the stored one, the custom type's comparison lets the
  // framework keep the stored text, so layout and order show no change.
  TIVRAK_ASSIGN_OR_RETURN(std::string text, SerializeRuleDefinitions(out));
  PopulateResourceID(m);
  m.default_action = String::Known(status.default_action);
  m.rule_definitions = String::Known(text);
  return Ok();
}

Status Update(Op& op, RapidRulesResourceModel& m, const RapidRulesResourceModel& prior) {
  TIVRAK_ASSIGN_OR_RETURN(RuleDefinitions stored, DefinitionsOf(&op, nullptr, prior.rule_definitions));
  TIVRAK_ASSIGN_OR_RETURN(RuleDefinitions defs, PlannedDefinitions(op, m.rule_definitions));
  RapidRulesResourceModel planned = m;
  PopulateResourceID(planned);
  TIVRAK_ASSIGN_OR_RETURN(Policy p, Editable(op, m, "invalid config version: "));
  // From here a failure stores the prior state with what this update changed.
  m = prior;
  op.KeepModel();
  // `enabled` is computed with the default true, so it differs only when a read or an import found
  // rapid rules off. That is why the call can pass a fixed true.
  if (planned.enabled.ValueBool() != prior.enabled.ValueBool()) {
    TIVRAK_RETURN_IF_ERROR(SetStatus(op, p, true));
    m.enabled = Bool::Known(true);
  }
  // Sent only when it changed. When the user names no action, UseStateForUnknown carries the
  // stored one into the plan; the word "unknown" that ReadStatus gives for rapid rules that are
  // off then equals the prior value and is not sent.
  if (planned.default_action.IsKnown() && !planned.default_action.ValueString().empty() &&
      planned.default_action.ValueString() != prior.default_action.ValueString()) {
    TIVRAK_RETURN_IF_ERROR(SetDefaultAction(op, p, planned.default_action.ValueString()));
    m.default_action = planned.default_action;
  }
  TIVRAK_ASSIGN_OR_RETURN(auto rules, GetRules(op, p));
  // Two null lists mean that single rules were and are not managed, so none is touched.
  if (!stored.IsNull() || !defs.IsNull()) {
    Reached reached(m, stored);
    // Resets come first, and a failure among them ends the update with the planned definitions not
    // yet sent. The stored text then shows just the resets and cleared exceptions that went
    // through.
    TIVRAK_RETURN_IF_ERROR(ManageRulesRemovedFromPlan(op, p, stored, defs, rules, reached));
    // Each planned definition is sent, changed or not; there is no comparison with the stored one.
    for (const auto& d : defs) {
      TIVRAK_RETURN_IF_ERROR(ApplyDefinition(op, p, rules, d, "update rapid rule exception failure:"));
      TIVRAK_RETURN_IF_ERROR(reached.Put(d));
    }
  }
  // The final model may hold no unknown value. Here nothing was sent for the action, so `m` still
  // has the prior one.
  if (!planned.default_action.IsKnown()) planned.default_action = m.default_action;
  // Replaces the running text of Reached with the planned text, now that all of it has reached the
  // platform.
  m = planned;
  return Ok();
}

// Only switches rapid rules off: actions, locks, exceptions and the default action stay.
Status Delete(Op& op, const RapidRulesResourceModel& state) {
  TIVRAK_ASSIGN_OR_RETURN(Policy p, Editable(op, state, "invalid config version: "));
  return SetStatus(op, p, false);
}

// Imports every rapid rule of the policy as the latest version holds them. An import runs while
// Terraform plans, so it writes nothing: rapid rules that are off read as the read has them, and
// the apply after it switches them on.
Status Import(Op& op, std::string_view id, RapidRulesResourceModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(Policy p, ImportedPolicy(op, id));
  // The calls and the serializing come before `m` is touched, so a failed import leaves the model
  // as it was.
  TIVRAK_ASSIGN_OR_RETURN(RapidStatus held, ReadStatus(op, p));
  TIVRAK_ASSIGN_OR_RETURN(auto rules, GetRules(op, p));
  // Indented, where Read writes compact text. The two have the same meaning to the custom type, so
  // a read after the import keeps the indented form.
  TIVRAK_ASSIGN_OR_RETURN(std::string text, SerializeIndentRuleDefinitions(ToRuleDefinitions(rules)));
  m.config_id = Int64::Known(p.config_id);
  m.security_policy_id = String::Known(p.policy_id);
  PopulateResourceID(m);
  m.enabled = Bool::Known(held.enabled);
  m.default_action = String::Known(held.default_action);
  m.rule_definitions = String::Known(text);
  return Ok();
}

// `default_action` left out keeps its stored value through UseStateForUnknown. `rule_definitions`
// left out plans the text "null" instead, which DefinitionsOf reads as a null list: taking the
// attribute out of the configuration makes Update reset every stored rule.
framework::Schema ResourceSchema() {
  using framework::StringAttribute;
  return {.description = "Rapid rule resource.",
          .attributes = {
              ConfigIDAttribute(Held::kToItsObject, Ending::kNoFullStop),
              PolicyIDAttribute(Held::kToItsObject, Ending::kNoFullStop),
              StringAttribute("default_action")
                  .Optional()
                  .Computed()
                  .PlanModifiers({framework::UseStateForUnknown()})
                  .Description("Default action that applies to violations of all rapid rules"),
              StringAttribute("rule_definitions")
                  .Optional()
                  .Computed()
                  .CustomType(RapidRuleDefinitionsType())
                  .Validators({validators::NotEmptyString()})
                  .PlanModifiers({framework::UseStateForUnknown(), planmodifiers::StringSuppressJSONListReorder()})
                  .Default(framework::StaticString("null"))
                  .Description("JSON-formatted list of rule definition (ID, action, action lock and exception)"),
              StringAttribute("id")
                  .Computed()
                  .PlanModifiers({framework::UseStateForUnknown()})
                  .Description("Identifier of the resource"),
              framework::BoolAttribute("enabled")
                  .Computed()
                  .Default(framework::StaticBool(true))
                  .Description("Hidden attribute containing information about rapid rules status enabled/disabled"),
          }};
}

// ---- the data source ----

struct RapidRuleModel {
  Int64 id;
  String action;
  Bool lock;
  // The two exceptions are indented JSON text, and the text "null" where there is none.
  String name, attack_group, attack_group_exception, condition_exception;
  Bool expired;
  Int64 expire_in_days;
  TIVRAK_MODEL(RapidRuleModel, id, action, lock, name, attack_group, attack_group_exception, condition_exception,
               expired, expire_in_days)
};

// Configured members and results share this struct: ReadRapidRules reads `config_id`,
// `security_policy_id`, `rule_id` and `include_expiry_details` and writes the others.
struct RapidRulesDataSourceModel {
  String id;
  Int64 config_id;
  String security_policy_id;
  Int64 rule_id;
  Bool enabled;
  String default_action;
  Nested<std::vector<RapidRuleModel>> rapid_rules;
  Bool include_expiry_details;
  String output_text;
  TIVRAK_MODEL(RapidRulesDataSourceModel, id, config_id, security_policy_id, rule_id, enabled, default_action,
               rapid_rules, include_expiry_details, output_text)
};

// Joins each rule with the exception of its attack group, which comes from a separate call. Both
// the table and the nested list are made from this one result, so they show the same rules.
std::vector<api::RapidRuleDetails> ConvertGetRapidRulesResponseToRapidRules(const api::GetRapidRulesResponse& rules,
                                                                            const api::GetAttackGroupsResponse& groups,
                                                                            bool expiry) {
  std::vector<api::RapidRuleDetails> out;
  for (const auto& r : rules.Rules) {
    api::RapidRuleDetails d;
    d.ID = r.ID;
    d.Action = r.Action;
    d.Lock = r.Lock;
    d.Name = r.Name;
    // The first group counts, and a rule without groups gets an empty name.
    d.AttackGroup = r.RiskScoreGroups.empty() ? "" : r.RiskScoreGroups.front();
    // A group that is not found leaves the exception absent, which Indented later writes as
    // "null".
    for (const auto& g : groups.AttackGroups) {
      if (g.Group == d.AttackGroup) {
        d.AttackGroupException = g.ConditionException;
        break;
      }
    }
    d.ConditionException = r.ConditionException;
    if (expiry) {
      // A false or missing flag is left absent, so `expired` comes out as true or null, never
      // false.
      if (r.Expired.value_or(false)) d.Expired = true;
      d.ExpireInDays = r.ExpireInDays;
    }
    out.push_back(std::move(d));
  }
  return out;
}

template <typename E>
Result<String> Indented(const std::optional<E>& e) {
  // An absent exception gives the four letters null, not a null attribute, so the text is JSON in
  // each case and Terraform's jsondecode can read it.
  if (!e) return String::Known("null");
  TIVRAK_ASSIGN_OR_RETURN(std::string text, json::MarshalIndent(*e, "", "  "));
  return String::Known(text);
}

Result<std::vector<RapidRuleModel>> GenerateOutputRapidRules(const std::vector<api::RapidRuleDetails>& details) {
  std::vector<RapidRuleModel> out;
  for (const auto& d : details) {
    RapidRuleModel r;
    r.id = Int64::Known(d.ID);
    r.action = String::Known(d.Action);
    r.lock = Bool::Known(d.Lock);
    r.name = String::Known(d.Name);
    r.attack_group = String::Known(d.AttackGroup);
    TIVRAK_ASSIGN_OR_RETURN(r.attack_group_exception, Indented(d.AttackGroupException));
    TIVRAK_ASSIGN_OR_RETURN(r.condition_exception, Indented(d.ConditionException));
    r.expired = d.Expired ? Bool::Known(*d.Expired) : Bool::Null();
    r.expire_in_days = d.ExpireInDays ? Int64::Known(*d.ExpireInDays) : Int64::Null();
    out.push_back(std::move(r));
  }
  return out;
}

Status ReadRapidRules(Op& op, RapidRulesDataSourceModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, *client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("invalid config version", version.error());
  const Policy p{config_id, *version, m.security_policy_id.ValueString()};
  // The policy ID in the framework's display form: quoted, with escapes.
  m.id = String::Known(fmt::format("{}:{}", config_id, Quote(p.policy_id)));
  // The switch is asked first, because with rapid rules off the rules, the default action and the
  // groups are not fetched at all.
  auto status = client->GetRapidRulesStatus(op.ctx, At<api::GetRapidRulesStatusRequest>(p));
  if (!status.ok()) return op.AddAPIError("calling 'GetRapidRulesStatus'", status.error());
  if (!status->Enabled) {
    // Sets each remaining result itself, as the function ends here: sentences for the two texts,
    // and a null list where an empty one would suggest that rapid rules are on but none were
    // found.
    m.default_action = String::Known("No default action. Rapid rules is turned off.");
    m.enabled = Bool::Known(false);
    m.output_text = String::Known("Rapid rules is turned off.");
    m.rapid_rules = Nested<std::vector<RapidRuleModel>>::Null();
    return Ok();
  }
  // A null flag counts as false, and the request and the conversion both use this one value.
  const bool expiry = m.include_expiry_details.IsKnown() && m.include_expiry_details.ValueBool();
  auto req = At<api::GetRapidRulesRequest>(p);
  if (m.rule_id.IsKnown()) req.RuleID = m.rule_id.ValueInt64();
  req.IncludeExpiryDetails = expiry;
  auto rules = client->GetRapidRules(op.ctx, req);
  if (!rules.ok()) return op.AddAPIError("calling 'GetRapidRules'", rules.error());
  auto action = client->GetRapidRulesDefaultAction(op.ctx, At<api::GetRapidRulesDefaultActionRequest>(p));
  if (!action.ok()) return op.AddAPIError("calling 'getRapidRulesDefaultAction'", action.error());
  auto groups = client->GetAttackGroups(op.ctx, At<api::GetAttackGroupsRequest>(p));
  if (!groups.ok()) return op.AddAPIError("calling 'GetAttackGroups'", groups.error());
  const std::vector<api::RapidRuleDetails> details = ConvertGetRapidRulesResponseToRapidRules(*rules, *groups, expiry);
  // Everything that can still fail runs before the remaining results are stored in `m`.
  Result<std::string> table = RenderTemplate("RapidRulesWithConditionExceptionDS", details);
  if (!table.ok()) return op.AddError(table.error().Message());
  Result<std::vector<RapidRuleModel>> listed = GenerateOutputRapidRules(details);
  if (!listed.ok()) return op.AddAPIError("generating output_rapid_rules error", listed.error());
  m.enabled = Bool::Known(true);
  m.default_action = String::Known(action->Action);
  m.output_text = String::Known(*table);
  m.rapid_rules = std::move(*listed);
  return Ok();
}

// `rule_id` and `include_expiry_details` are optional without being computed, so left out they
// stay null: ReadRapidRules then sends no rule filter and asks for no expiry details.
framework::Schema DataSourceSchema() {
  using framework::BoolAttribute;
  using framework::Int64Attribute;
  using framework::StringAttribute;
  return {
      .description = "Rapid rules data source.",
      .attributes = {
          ConfigIDAttribute(Held::kNot, Ending::kNoFullStop),
          PolicyIDAttribute(Held::kNot, Ending::kNoFullStop),
          Int64Attribute("rule_id")
              .Optional()
              .Description("Unique identifier of a specific rapid rule for which to retrieve information"),
          BoolAttribute("include_expiry_details")
              .Optional()
              .Description("Whether to return expiry details, including `expired` and `expire_in_days` attributes, "
                           "for each rapid rule. Defaults to `false` if not set."),
          BoolAttribute("enabled").Computed().Description("The rapid rules status."),
          StringAttribute("default_action").Computed().Description("The default action for new rapid rules."),
          framework::ListNestedAttribute(
              "rapid_rules",
              {Int64Attribute("id").Computed().Description("The unique identifier of rapid rule."),
               StringAttribute("action").Computed().Description("The rapid rule action."),
               BoolAttribute("lock").Computed().Description("The the rapid rule action lock."),
               StringAttribute("name").Computed().Description("The rapid rule name."),
               StringAttribute("attack_group")
                   .Computed()
                   .Description("The unique identifier of attack group, rapid rule belongs to."),
               StringAttribute("attack_group_exception").Computed().Description("The attack group exception."),
               StringAttribute("condition_exception").Computed().Description("The rapid rule exception."),
               BoolAttribute("expired").Computed().Description("Whether the rule has already expired."),
               Int64Attribute("expire_in_days")
                   .Computed()
                   .Description("Number of days remaining before the rule expires. This field is present only if the "
                                "rule has not yet expired.")})
              .Computed()
              .Description("A list of rapid rules detailed information include action, lock, attack group, "
                           "exceptions; null when rapid rules are off (`enabled` is false)"),
          StringAttribute("output_text").Computed().Description("Text representation"),
          StringAttribute("id").Computed().MarkdownDescription("Identifier of the data source"),
      }};
}

}  // namespace

// Binds the functions above to the resource type. `.gone` names the 404 that ReadStatus lets
// through, `.rules` run on the configuration before the operations, and `.import_stores` tells
// users what Import does, so its text has to follow any change to Import or
// ManageRulesRemovedFromPlan.
framework::ResourceFactory RapidRulesResource() {
  return typed::NewResource<RapidRulesResourceModel>({
      .type_name = "tivrak_appsec_rapid_rules",
      .name = "Rapid Rules",
      .identity = {"config_id", "security_policy_id"},
      .import_id = ConfigPolicyImportID().ImportID(),
      .gone = {api::StatusError(404)},
      .schema = ResourceSchema,
      .create = Create,
      .read = Read,
      .update = Update,
      .delete_ = Delete,
      .destroys = tfplugin::value::Destroys::WritesDefaults("in the editable configuration version it "
                                                            "switches the policy's rapid rules off"),
      .import = Import,
      .import_stores =
          {.stores =
               "An import stores in `rule_definitions` every rapid rule of the policy, each with its action, "
               "its lock and its condition exception.",
           .apply =
               "Rapid rules that are off are imported off, and the apply after the import switches them on. "
               "An apply under a `rule_definitions` that leaves some of them out resets each rule left out "
               "to "
               "the action `none` and unlocks it; the plan shows that only as entries missing from the JSON "
               "list.",
           .match = "To plan nothing, copy the imported `rule_definitions` (`terraform state show` prints "
                    "them) into "
                    "the configuration and change only the rules you mean to.",
           .attributes = {{"rule_definitions", tfplugin::value::Stored::kMore}}},
      .stated = {tfplugin::value::Stated::Record(
          "rule_definitions", [] { return tfplugin::value::DocumentOf(json::CodecFor<RuleDefinitions>()); })},
      .rules = {typed::Check<RapidRulesResourceModel>("`default_action` is an action a rapid rule takes.",
                                                      RapidRulesChecks::DefaultAction)
                    .About({"default_action"}),
                typed::Check<RapidRulesResourceModel>("`rule_definitions`, when set, is a non-empty JSON "
                                                      "list whose entries each give a rule's `id`, "
                                                      "an action it takes and its `lock`.",
                                                      RapidRulesChecks::Definitions)
                    .About({"rule_definitions"})},
  });
}

// Has the resource's type name, which Terraform allows because resources and data sources are
// looked up separately.
framework::DataSourceFactory RapidRulesDataSource() {
  return typed::NewDataSource<RapidRulesDataSourceModel>({
      .type_name = "tivrak_appsec_rapid_rules",
      .name = "Rapid Rules",
      .schema = DataSourceSchema,
      .nothing_matches =
          typed::NothingMatches::Empty("rapid_rules")
              .UnknownParent({"config_id", "security_policy_id"})
              .UnmatchedFails({"rule_id"}),
      .read = ReadRapidRules,
  });
}

}  // namespace tivrak::provider::products::appsec
