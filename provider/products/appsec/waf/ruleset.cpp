// tivrak_appsec_waf_ruleset: the actions and condition exceptions of any number of rules and
// attack groups of one policy, sent in one composite-ruleset update. Only listed entries are
// managed, and only entries the ruleset has; one that leaves the configuration, and every entry
// on destroy, goes back to "none". The data source of that name lists every entry.
//
// Rules and attack groups are handled alike: each kind is a traits record (Rules, Groups) over
// which the checks, the change list and the refresh are written once.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"
#include "base/text.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/typed.h"
#include "provider/core/validators/validators.h"
#include "provider/products/appsec/normalize.h"
#include "provider/products/appsec/import_id.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/versions.h"
#include "provider/products/appsec/waf/condition_exception.h"
#include "provider/products/appsec/waf/typed_steps.h"
#include "provider/products/appsec/waf/waf.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
using framework::Int64;
using framework::Nested;
using framework::String;
using typed::Op;

// One element of the `rules` attribute, used for configuration, plan and state as well as for the
// data source's output. Any field may be null or unknown while a plan is made, so code that runs
// then has to ask before it reads a value.
struct RuleEntry {
  Int64 rule_id;
  String rule_action;
  // JSON text. The resource takes it from the answer in compact form and holds null for no
  // exception; the data source holds it indented, with the text "null" for none.
  String condition_exception;
  TIVRAK_MODEL(RuleEntry, rule_id, rule_action, condition_exception)
};

// The attack-group counterpart of RuleEntry, keyed by name instead of number. Its condition
// exception is parsed into a different record than a rule's, so texts must not be carried from one
// kind to the other.
struct GroupEntry {
  String attack_group;
  String attack_group_action;
  String condition_exception;
  TIVRAK_MODEL(GroupEntry, attack_group, attack_group_action, condition_exception)
};

// The one model of the resource and the data source: both schemas use these attribute names, so
// renaming a field here touches both.
struct RulesetModel {
  Int64 config_id;
  String security_policy_id;
  // Null means the attribute is left out, which is not the same as an empty list: Refresh leaves a
  // null list null, so entries the configuration never named do not slip into state.
  Nested<std::vector<RuleEntry>> rules;
  Nested<std::vector<GroupEntry>> attack_groups;
  TIVRAK_MODEL(RulesetModel, config_id, security_policy_id, rules, attack_groups)
};

// ---- the two kinds of entry ----

struct Rules {
  using Entry = RuleEntry;
  using Update = api::WAFCompositeRuleUpdate;
  using Answer = api::WAFCompositeRule;
  using Exception = api::RuleConditionException;
  using Key = int64_t;
  // Tells ConditionExceptionsEqual which kind of condition exception it compares.
  static constexpr ExceptionOf kOf = ExceptionOf::kRule;
  static constexpr const char* kLabel = "rule";  // in "rule[%d]: ..."
  static constexpr const char* kKeyAttr = "rule_id";
  static constexpr const char* kActionAttr = "rule_action";
  static constexpr const char* kWhat = "rule";
  // The attribute that RulesetChecks puts its error on, so it has to match the name in
  // ResourceSchema.
  static constexpr const char* kSetAttr = "rules";

  // A pointer to member, so `m.*K::Listed()` reaches the right list of a model for reading and for
  // writing, and the templates need no branch on the kind.
  static Nested<std::vector<Entry>> RulesetModel::*Listed() { return &RulesetModel::rules; }
  static const json::List<Answer>& Of(const api::CompositeRulesetResponse& r) { return r.Rules; }
  static json::List<Update>& Into(api::UpdateWAFCompositeRulesetRequest& r) { return r.Rules; }
  // The two overloads give the same Key type for a configured entry and for one in the answer,
  // which lets both be looked up in the same map or set.
  static Key KeyOf(const Entry& e) { return e.rule_id.ValueInt64(); }
  static Key KeyOf(const Answer& a) { return a.RuleID; }
  static std::string Show(Key k) { return std::to_string(k); }
  static const String& Action(const Entry& e) { return e.rule_action; }
  // Ask this before Missing: an unknown key is not IsKnown either, so Missing alone would report a
  // key that is merely not computed yet.
  static bool KeyKnownLater(const Entry& e) { return e.rule_id.IsUnknown(); }
  // A rule_id that is null or 0 is missing.
  static bool Missing(const Entry& e) { return !e.rule_id.IsKnown() || e.rule_id.ValueInt64() == 0; }
  // ID and action come from the answer, but the exception text comes from the caller, because
  // state wants it compact and the data source wants it indented.
  static Entry Make(const Answer& a, String exception) {
    return {Int64::Known(a.RuleID), String::Known(a.Action), std::move(exception)};
  }
  // `e` has two ways of being empty: nullopt leaves the exception unset, as resets to "none" do,
  // while a set but blank record is passed on as a record.
  static Update MakeUpdate(Key k, std::string action, std::optional<Exception> e) {
    Update u;
    u.RuleID = k;
    u.Action = std::move(action);
    u.ConditionException = std::move(e);
    return u;
  }
  // The opening word "Rule " is also what the apply-time rule in WAFRulesetResource names in Says,
  // so change the two together.
  static std::string Absent(Key k) {
    return fmt::format(
        "Rule {} does not exist in the WAF ruleset for the specified config version and policy. Terraform can only "
        "manage rules that are already present in the ruleset. Remove this rule from the Terraform configuration or "
        "ensure it exists in the WAF ruleset.",
        k);
  }
  // `j` is the index where the key was first seen and `i` that of the repeat.
  static std::string Duplicate(Key k, size_t j, size_t i) {
    return fmt::format("duplicate rule_id {} found at indices {} and {}", k, j, i);
  }
  static constexpr const char* kUnique = "Each rule_id must be unique within the rules list.";
  static constexpr const char* kMissing = "rule_id cannot be empty or zero";
};

// Must offer the same names as Rules, since the templates below are instantiated with both; a
// member added for one kind is needed in the other as soon as a shared template uses it.
struct Groups {
  using Entry = GroupEntry;
  using Update = api::WAFCompositeAttackGroupUpdate;
  using Answer = api::WAFCompositeAttackGroup;
  using Exception = api::AttackGroupConditionException;
  using Key = std::string;
  static constexpr ExceptionOf kOf = ExceptionOf::kAttackGroup;
  static constexpr const char* kLabel = "attack_group";
  static constexpr const char* kKeyAttr = "attack_group";
  static constexpr const char* kActionAttr = "attack_group_action";
  static constexpr const char* kWhat = "attack group";
  static constexpr const char* kSetAttr = "attack_groups";

  static Nested<std::vector<Entry>> RulesetModel::*Listed() { return &RulesetModel::attack_groups; }
  static const json::List<Answer>& Of(const api::CompositeRulesetResponse& r) { return r.AttackGroups; }
  static json::List<Update>& Into(api::UpdateWAFCompositeRulesetRequest& r) { return r.AttackGroups; }
  static Key KeyOf(const Entry& e) { return e.attack_group.ValueString(); }
  static Key KeyOf(const Answer& a) { return a.Group; }
  static std::string Show(const Key& k) { return k; }
  static const String& Action(const Entry& e) { return e.attack_group_action; }
  static bool KeyKnownLater(const Entry& e) { return e.attack_group.IsUnknown(); }
  // An empty name counts as missing, the way 0 does for a rule. An unknown name would count too,
  // so KeyKnownLater goes first.
  static bool Missing(const Entry& e) { return !e.attack_group.IsKnown() || e.attack_group.ValueString().empty(); }
  static Entry Make(const Answer& a, String exception) {
    return {String::Known(a.Group), String::Known(a.Action), std::move(exception)};
  }
  static Update MakeUpdate(Key k, std::string action, std::optional<Exception> e) {
    Update u;
    u.Group = std::move(k);
    u.Action = std::move(action);
    u.ConditionException = std::move(e);
    return u;
  }
  // Begins with "Attack group ", the words that the matching apply-time rule in WAFRulesetResource
  // names in Says.
  static std::string Absent(const Key& k) {
    return fmt::format(
        "Attack group {} does not exist in the WAF ruleset for the specified config version and policy. Terraform "
        "can only manage attack groups that are already present in the ruleset. Remove this attack group from the "
        "Terraform configuration or ensure it exists in the WAF ruleset.",
        k);
  }
  static std::string Duplicate(const Key& k, size_t j, size_t i) {
    return fmt::format("duplicate attack_group '{}' found at indices {} and {}", k, j, i);
  }
  static constexpr const char* kUnique = "Each attack_group name must be unique within the attack_groups list.";
  static constexpr const char* kMissing = "attack_group cannot be empty";
};

// ---- configuration checks ----

bool KnownAction(std::string_view a) {
  // Custom denies are recognised by their prefix, so "deny_custom_842" passes. The comparison is
  // case-sensitive: "Deny" is refused.
  return a == "alert" || a == "deny" || a == "none" || a.starts_with("deny_custom_");
}

// Every problem of the listed entries, one error each; nothing stops the loop.
template <typename K>
framework::Diagnostics CheckEntries(const std::vector<typename K::Entry>& entries) {
  framework::Diagnostics diags;
  auto add = [&](std::string message, std::string detail = {}) {
    diags.AddError(fmt::format("WAF ruleset validation error: {}", message), std::move(detail));
  };
  // Maps each key to the index where it first appears. An emplace of a repeat leaves that index
  // alone, so the same rule_id at 0, 2 and 4 gives two errors, "0 and 2" and "0 and 4".
  std::map<typename K::Key, size_t> first;
  for (size_t i = 0; i < entries.size(); ++i) {
    const typename K::Entry& e = entries[i];
    // A key known only at apply is judged then, by this check on the configuration it has there.
    if (K::KeyKnownLater(e)) {
    } else if (!K::Missing(e)) {
      auto [at, fresh] = first.emplace(K::KeyOf(e), i);
      if (!fresh) add(K::Duplicate(K::KeyOf(e), at->second, i), K::kUnique);
    } else {
      add(fmt::format("{}[{}]: {}", K::kLabel, i, K::kMissing));
    }
    const String& action = K::Action(e);
    // A null or unknown action is passed over here; only a value that is there can be judged.
    if (action.IsKnown() && !KnownAction(action.ValueString())) {
      add(fmt::format("{}[{}]: invalid {} '{}'", K::kLabel, i, K::kActionAttr, action.ValueString()),
          "Action must be one of: alert, deny, deny_custom_{custom_deny_id}, none");
    }
    const String& ce = e.condition_exception;
    // A null exception is simply left out, and an unknown one cannot be parsed yet, so neither is
    // an error.
    if (ce.IsKnown()) {
      const std::string& text = ce.ValueString();
      if (text.empty() || text == "{}") {
        add(fmt::format("{}[{}]: condition_exception cannot be empty or an empty object", K::kLabel, i),
            "Condition exception must contain valid conditions or exceptions, or be omitted entirely.");
      } else {
        // The record is thrown away; only whether the text parses strictly matters here. ToUpdates
        // parses the text again when it builds the request.
        typename K::Exception record;
        if (Status st = UnmarshalStrict(text, record); !st.ok()) {
          add(fmt::format("{}[{}]: condition_exception must be valid JSON matching the {} condition exception schema",
                          K::kLabel, i, K::kWhat),
              st.error().Message());
        }
      }
      // Empty text was reported just above, so it is not reported twice. With action "none", the
      // text "{}" gets both errors, while "" gets only the first.
      if (action.IsKnown() && action.ValueString() == "none" && !text.empty()) {
        add(fmt::format("{}[{}]: condition exceptions cannot be applied when action is 'none'", K::kLabel, i),
            fmt::format("Remove the condition_exception or change the {} to a value other than 'none'.",
                        K::kActionAttr));
      }
    }
  }
  return diags;
}

// One attribute error for the first set that has problems.
struct RulesetChecks {
  // Does nothing when the diagnostics already hold an error. Groups are checked only once the
  // rules pass, so a configuration with mistakes in both lists shows those of the rules first.
  static void Run(const typed::Checked<RulesetModel>& c, framework::Diagnostics* diags) {
    const RulesetModel& m = c.m;
    if (diags->HasError()) return;
    if (Check<Rules>(m, diags)) Check<Groups>(m, diags);
  }

 private:
  // False when the set had problems.
  template <typename K>
  static bool Check(const RulesetModel& m, framework::Diagnostics* diags) {
    const auto& listed = m.*K::Listed();
    // A null, unknown or empty list has no entries to judge and counts as passing, so the check
    // moves on to the other kind.
    if (!listed.IsKnown() || listed->empty()) return true;
    framework::Diagnostics found = CheckEntries<K>(*listed);
    if (!found.HasError()) return true;
    // CheckEntries may have found several problems; their texts are joined into a single error
    // that sits on the whole attribute rather than on one entry.
    diags->AddError("Invalid configuration attribute", ExtractErrors(found),
                    framework::AttributePath::Root().Attr(K::kSetAttr));
    return false;
  }
};

// ---- from entries to update records ----

// The entries as update records: each must be in the ruleset; an entry without a condition
// exception is sent with an empty one, unless its action is "none".
template <typename K>
Status ToUpdates(Op& op, const std::vector<typename K::Entry>& entries, const std::set<typename K::Key>& existing,
                 json::List<typename K::Update>& out) {
  // Stops at the first entry that fails, possibly with earlier records already in `out`. That is
  // harmless only as long as callers return the error before Send, as Create and Update do.
  for (const typename K::Entry& e : entries) {
    const typename K::Key key = K::KeyOf(e);
    // Compared with the ruleset as read in this same operation, so an entry the policy lacks is
    // refused by name before any update is sent.
    if (!existing.count(key)) return op.AddError(K::Absent(key));
    const std::string action = K::Action(e).ValueString();
    std::optional<typename K::Exception> exception;
    const std::string& text = e.condition_exception.ValueString();
    if (!text.empty()) {
      // emplace sets the optional and hands its fresh record to the parser, so the text is parsed
      // in place.
      Status st = json::Unmarshal(text, exception.emplace());
      if (!st.ok())
        return op.AddError(fmt::format("parsing {} {} condition exception", K::kWhat, K::Show(key)),
                           st.error().Message());
    } else if (action != "none") {
      // Set but blank, unlike nullopt. An entry with action "deny" and no exception carries an
      // empty record; the same entry with action "none" carries nothing.
      exception.emplace();
    }
    out.push_back(K::MakeUpdate(key, action, std::move(exception)));
  }
  return Ok();
}

// Whether an entry needs sending. Actions are compared as text but exceptions by meaning, so a
// JSON document that was only reindented does not cause an update. Diagnostics of the comparison
// are dropped, since this only answers yes or no.
template <typename K>
bool Changed(const typename K::Entry& prior, const typename K::Entry& planned) {
  if (K::Action(prior).ValueString() != K::Action(planned).ValueString()) return true;
  framework::Diagnostics ignored;
  return !ConditionExceptionsEqual(K::kOf, prior.condition_exception, planned.condition_exception, &ignored);
}

// New and changed entries of the plan, then a reset to "none" of every entry that left it.
template <typename K>
Status ChangeList(Op& op, const std::vector<typename K::Entry>& state, const std::vector<typename K::Entry>& plan,
                  const std::set<typename K::Key>& existing, json::List<typename K::Update>& out) {
  // Example: state holds 1 deny, 2 alert, 3 deny and the plan 1 deny, 2 deny, 4 alert. The list
  // becomes 2 deny, 4 alert, then 3 none; rule 1 is unchanged and is not sent. The maps point into
  // the vectors passed in, so they must not be kept beyond this call.
  std::map<typename K::Key, const typename K::Entry*> before, after;
  for (const auto& e : state) before[K::KeyOf(e)] = &e;
  for (const auto& e : plan) after[K::KeyOf(e)] = &e;
  for (const auto& e : plan) {
    auto was = before.find(K::KeyOf(e));
    if (was != before.end() && !Changed<K>(*was->second, e)) continue;
    // Goes through ToUpdates one entry at a time, so a new or changed entry gets the same
    // existence check and exception handling as on create.
    TIVRAK_RETURN_IF_ERROR(ToUpdates<K>(op, {e}, existing, out));
  }
  for (const auto& e : state) {
    // A reset carries no exception, in line with the rule in CheckEntries that "none" and a
    // condition exception do not go together.
    if (!after.count(K::KeyOf(e))) out.push_back(K::MakeUpdate(K::KeyOf(e), "none", std::nullopt));
  }
  return Ok();
}

// The keys the platform has for one kind, whatever their action. An entry set to "none" is still
// in the ruleset and can therefore be managed.
template <typename K>
std::set<typename K::Key> Existing(const api::CompositeRulesetResponse& r) {
  std::set<typename K::Key> keys;
  for (const auto& a : K::Of(r)) keys.insert(K::KeyOf(a));
  return keys;
}

// ---- from the answer to state ----

// The condition exception as compact JSON; none or an empty record is null.
template <typename E>
Result<String> ExceptionText(Op& op, const std::optional<E>& e, std::string_view what) {
  if (!e) return String::Null();
  Result<std::string> text = json::Marshal(*e);
  if (!text.ok()) return op.AddError(fmt::format("marshaling {} condition exception", what), text.error().Message());
  // An entry without an exception is sent with a blank record, which marshals to "{}". Turning
  // that back into null makes state agree with a configuration that leaves condition_exception
  // out; otherwise the next plan would show a difference.
  return *text == "{}" ? String::Null() : String::Known(*text);
}

// The listed entries the answer has, in the listed order, as the platform holds them.
template <typename K>
Status Refresh(Op& op, RulesetModel& m, const api::CompositeRulesetResponse& answer) {
  auto& listed = m.*K::Listed();
  // A null list is not managed, so it stays null however many entries the answer has.
  if (!listed.IsKnown()) return Ok();
  std::map<typename K::Key, const typename K::Answer*> held;
  // Points into `answer`, which has to outlive the loop below.
  for (const auto& a : K::Of(answer)) held[K::KeyOf(a)] = &a;
  std::vector<typename K::Entry> out;
  for (const auto& e : *listed) {
    auto it = held.find(K::KeyOf(e));
    // A listed entry the platform no longer has is dropped from the result. With [3, 1] listed and
    // 1 and 2 held, the result is [1]: 3 is gone, and 2 was never listed.
    if (it == held.end()) continue;
    TIVRAK_ASSIGN_OR_RETURN(String text, ExceptionText(op, it->second->ConditionException, K::kWhat));
    out.push_back(K::Make(*it->second, std::move(text)));
  }
  // Assigned only after the loop, which still reads the old list. If no listed entry is held, the
  // result is an empty list and not null.
  listed = std::move(out);
  return Ok();
}

// The usual last step of Create, Read and Update: it rewrites both lists of the model from one
// answer. An error in the rules returns before the groups are touched.
Status RefreshAll(Op& op, RulesetModel& m, const api::CompositeRulesetResponse& answer) {
  TIVRAK_RETURN_IF_ERROR(Refresh<Rules>(op, m, answer));
  return Refresh<Groups>(op, m, answer);
}

// Every entry whose action is not "none"; null when there is none.
template <typename K>
Status Adopt(Op& op, RulesetModel& m, const api::CompositeRulesetResponse& answer) {
  // Import has no configured list to go by, as Refresh does, so the action decides: an entry at
  // "none" is in the state that a reset would give it and is left out.
  std::vector<typename K::Entry> out;
  for (const auto& a : K::Of(answer)) {
    if (a.Action == "none") continue;
    TIVRAK_ASSIGN_OR_RETURN(String text, ExceptionText(op, a.ConditionException, K::kWhat));
    out.push_back(K::Make(a, std::move(text)));
  }
  // Null rather than an empty list, because a configuration without this attribute reads as null
  // and would otherwise differ from the imported state.
  if (out.empty()) {
    m.*K::Listed() = Nested<std::vector<typename K::Entry>>::Null();
  } else {
    m.*K::Listed() = std::move(out);
  }
  return Ok();
}

// ---- the plan ----

// A planned condition exception of the same meaning as a stored one plans the stored text, so a
// reformatted document is no change. The stored entry is found by the meaning alone, never by the
// key: a key known only at apply would otherwise find none at plan and its own at apply, and the
// plan at apply would disagree with the first. A text stored as it is planned is kept as it is.
template <typename K>
void KeepStoredTexts(Nested<std::vector<typename K::Entry>>& plan, const Nested<std::vector<typename K::Entry>>& prior) {
  // Without a known list on both sides there is nothing to match, and the plan stays as written.
  if (!plan.IsKnown() || !prior.IsKnown()) return;
  for (auto& e : *plan) {
    if (!e.condition_exception.IsKnown()) continue;
    const String* same = nullptr;
    for (const auto& p : *prior) {
      const String& was = p.condition_exception;
      if (!was.IsKnown()) continue;
      // An exact match ends the search and drops any earlier match by meaning. If the stored texts
      // are A and B, equal in meaning, and the plan says B, A is found first but B is kept.
      if (was.ValueString() == e.condition_exception.ValueString()) {
        same = nullptr;
        break;
      }
      framework::Diagnostics ignored;
      // The first stored text of the same meaning wins; later ones are compared only to see
      // whether they match exactly.
      if (same == nullptr && ConditionExceptionsEqual(K::kOf, was, e.condition_exception, &ignored)) same = &was;
    }
    // The stored wording replaces the planned one, so the two compare equal as plain text too.
    if (same != nullptr) e.condition_exception = *same;
  }
}

// The ruleset owns every rule and attack group of its policy; the resources of one rule or group
// would fight it over the same entry, each apply putting back what the other reset.
constexpr const char* kOwnsItsEntries =
    "The ruleset owns every rule and attack group of its policy: an update sets each entry the "
    "configuration no longer lists to `none`, so it is not combined with `tivrak_appsec_rule` or "
    "`tivrak_appsec_attack_group` for the same entries. A plan that sets to `none` an entry the refresh "
    "found set warns, naming it.";

// The stored entries, as the refresh found them, that the plan drops though their action is not
// "none": the update sets each to "none". Empty while the planned list is known only at apply.
template <typename K>
std::vector<std::string> DroppedWhileSet(const Nested<std::vector<typename K::Entry>>& plan,
                                         const Nested<std::vector<typename K::Entry>>& prior) {
  std::vector<std::string> out;
  // A null plan is let through and read as an empty list, so removing the whole attribute names
  // each stored entry that is still set.
  if (plan.IsUnknown() || !prior.IsKnown()) return out;
  std::set<typename K::Key> kept;
  for (const auto& e : plan.ValueOrEmpty()) {
    // One unknown key is enough to give up: it may turn out to be any of the stored keys, and the
    // warning could then name an entry that is in fact kept.
    if (K::KeyKnownLater(e)) return {};
    kept.insert(K::KeyOf(e));
  }
  for (const auto& e : *prior) {
    // Stored 10 deny, 11 none and 12 alert against a plan of only 12 gives "10": 12 is kept, and
    // 11 is at "none" already.
    if (!kept.count(K::KeyOf(e)) && K::Action(e).ValueString() != "none") out.push_back(K::Show(K::KeyOf(e)));
  }
  return out;
}

// Only warns; the plan itself is left as it is. Both kinds are gathered first so that the user
// gets a single warning.
void WarnOfDropped(Op& op, const RulesetModel& plan, const RulesetModel& prior) {
  std::vector<std::string> parts;
  const std::vector<std::string> rules = DroppedWhileSet<Rules>(plan.rules, prior.rules);
  const std::vector<std::string> groups = DroppedWhileSet<Groups>(plan.attack_groups, prior.attack_groups);
  if (!rules.empty())
    parts.push_back(fmt::format("{} {}", rules.size() == 1 ? "rule" : "rules", Join(rules, ", ")));
  if (!groups.empty()) {
    parts.push_back(
        fmt::format("{} {}", groups.size() == 1 ? "attack group" : "attack groups", Join(groups, ", ")));
  }
  if (parts.empty()) return;
  // Rules 10 and 11 with group G1 read "This plan sets rules 10, 11 and attack group G1 to `none`:
  // the refresh found them set". "it" is used only when the two kinds together come to one entry.
  op.AddWarning(
      "WAF ruleset entries set to none",
      fmt::format("This plan sets {0} to `none`: the refresh found {1} set, and the configuration no "
                  "longer lists {1}. {2}",
                  Join(parts, " and "), rules.size() + groups.size() == 1 ? "it" : "them", kOwnsItsEntries));
}

// Limited to updates, because both steps compare the plan with a prior state and dereference the
// two. The steps do not depend on each other: the warning looks at keys and actions, not at
// exception texts.
Status ModifyPlan(Op& op, typed::Change<RulesetModel>& c) {
  if (!c.IsUpdate()) return Ok();
  KeepStoredTexts<Rules>(c.plan->rules, c.prior->rules);
  KeepStoredTexts<Groups>(c.plan->attack_groups, c.prior->attack_groups);
  WarnOfDropped(op, *c.plan, *c.prior);
  return Ok();
}

// ---- the operations ----

struct Ruleset {
  // Where a ruleset lives. The version is settled once per operation and carried here, so the read
  // that checks for existing entries and the update that follows address the same version.
  int64_t config_id = 0;
  int64_t version = 0;
  std::string policy_id{};
};

// The version that writes go to. Read does not use it but asks LatestForRead, so a refresh does
// not go through the search for an editable version.
Result<int64_t> EditableVersion(Op& op, const RulesetModel& m) {
  auto client = op.Client(api::Client);
  Result<int64_t> v = GetModifiableConfigVersion(op.ctx, m.config_id.ValueInt64(), "wafRuleset", *client, *op.Cache());
  if (!v.ok()) return op.AddAPIError("Unable to read latest config version from API", v.error());
  return v;
}

// With an empty `failure` the error is handed back without being recorded on `op`, which lets Read
// look at its status first. Otherwise it is reported under that title.
Result<api::CompositeRulesetResponse> ReadRuleset(Op& op, const Ruleset& at, std::string_view failure) {
  auto req = VersionRequest<api::GetWAFCompositeRulesetRequest>(at.config_id, at.version, at.policy_id);
  Result<api::CompositeRulesetResponse> r = op.Client(api::Client)->GetWAFCompositeRuleset(op.ctx, req);
  if (!r.ok() && !failure.empty()) return op.AddAPIError(std::string(failure), r.error());
  return r;
}

// Fills in the address itself, so callers provide only the entries. The answer holds the ruleset
// after the update and is what Create and Update refresh state from.
Result<api::CompositeRulesetResponse> Send(Op& op, const Ruleset& at, api::UpdateWAFCompositeRulesetRequest req) {
  req.ConfigID = at.config_id;
  req.Version = at.version;
  req.PolicyID = at.policy_id;
  Result<api::CompositeRulesetResponse> r = op.Client(api::Client)->UpdateWAFCompositeRuleset(op.ctx, req);
  if (!r.ok()) return op.AddAPIError("Unable to update WAF ruleset", r.error());
  return r;
}

Result<Ruleset> Editable(Op& op, const RulesetModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, EditableVersion(op, m));
  return Ruleset{m.config_id.ValueInt64(), version, m.security_policy_id.ValueString()};
}

// The ruleset is read first because ToUpdates needs the keys it has. Both lists are converted
// before Send, so one unknown rule or group stops the update as a whole instead of letting half of
// it through.
Status Create(Op& op, RulesetModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(Ruleset at, Editable(op, m));
  TIVRAK_ASSIGN_OR_RETURN(auto current, ReadRuleset(op, at, "Unable to read WAF ruleset"));
  api::UpdateWAFCompositeRulesetRequest req;
  // Each listed entry is sent, even one the platform already holds in that form; there is no prior
  // state to compare with, as ChangeList has on update.
  if (m.rules.IsKnown()) TIVRAK_RETURN_IF_ERROR(ToUpdates<Rules>(op, *m.rules, Existing<Rules>(current), req.Rules));
  if (m.attack_groups.IsKnown())
    TIVRAK_RETURN_IF_ERROR(ToUpdates<Groups>(op, *m.attack_groups, Existing<Groups>(current), req.AttackGroups));
  TIVRAK_ASSIGN_OR_RETURN(auto answer, Send(op, at, std::move(req)));
  // Marked as soon as the update went through and before RefreshAll, which can still fail on
  // marshaling an exception although the platform already has the change.
  op.MarkCreated();
  return RefreshAll(op, m, answer);
}

// Refreshes only the entries the state already lists; others in the ruleset do not appear,
// whatever their action.
Status Read(Op& op, RulesetModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, LatestForRead(op, m.config_id.ValueInt64()));
  Result<api::CompositeRulesetResponse> answer =
      ReadRuleset(op, {m.config_id.ValueInt64(), version, m.security_policy_id.ValueString()}, "");
  if (!answer.ok()) {
    // Returned as it came, without an error on `op`, so that it can be matched against the `gone`
    // list in WAFRulesetResource.
    if (Is(answer.error(), api::StatusError(404))) return answer.error();  // the base removes it
    return op.AddAPIError("Unable to read WAF ruleset", answer.error());
  }
  return RefreshAll(op, m, *answer);
}

// Sends the difference between prior state and plan. As in Create, both change lists have to be
// complete before anything goes out.
Status Update(Op& op, RulesetModel& m, const RulesetModel& prior) {
  TIVRAK_ASSIGN_OR_RETURN(Ruleset at, Editable(op, m));
  TIVRAK_ASSIGN_OR_RETURN(auto current, ReadRuleset(op, at, "Unable to read WAF ruleset"));
  api::UpdateWAFCompositeRulesetRequest req;
  // Asks about both sides because a list taken out of the configuration is null in `m` but known
  // in `prior`. It then counts as an empty plan, and ChangeList resets each entry the state had.
  if (m.rules.IsKnown() || prior.rules.IsKnown())
    TIVRAK_RETURN_IF_ERROR(ChangeList<Rules>(op, prior.rules.ValueOrEmpty(), m.rules.ValueOrEmpty(),
                                             Existing<Rules>(current), req.Rules));
  if (m.attack_groups.IsKnown() || prior.attack_groups.IsKnown())
    TIVRAK_RETURN_IF_ERROR(ChangeList<Groups>(op, prior.attack_groups.ValueOrEmpty(), m.attack_groups.ValueOrEmpty(),
                                              Existing<Groups>(current), req.AttackGroups));
  TIVRAK_ASSIGN_OR_RETURN(auto answer, Send(op, at, std::move(req)));
  return RefreshAll(op, m, answer);
}

// The ruleset itself cannot be removed, so its managed entries are written back to "none" in one
// update. No read comes first, since resets are not checked against the existing keys.
Status Delete(Op& op, const RulesetModel& state) {
  TIVRAK_ASSIGN_OR_RETURN(Ruleset at, Editable(op, state));
  api::UpdateWAFCompositeRulesetRequest req;
  for (const auto& e : state.rules.ValueOrEmpty()) req.Rules.push_back(Rules::MakeUpdate(Rules::KeyOf(e), "none", {}));
  for (const auto& e : state.attack_groups.ValueOrEmpty())
    req.AttackGroups.push_back(Groups::MakeUpdate(Groups::KeyOf(e), "none", {}));
  TIVRAK_ASSIGN_OR_RETURN(auto answer, Send(op, at, std::move(req)));
  (void)answer;
  return Ok();
}

// Fills the model from the ID and one read. The lists are taken whole by Adopt, so they can hold
// more than the configuration names; the import texts in WAFRulesetResource tell users what that
// means for the next apply.
Status Import(Op& op, std::string_view id, RulesetModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(PolicyAt at, ImportedPolicy(op, id));
  TIVRAK_ASSIGN_OR_RETURN(auto answer, ReadRuleset(op, {at.config_id, at.version, at.policy_id}, "Unable to read WAF ruleset"));
  m.config_id = Int64::Known(at.config_id);
  m.security_policy_id = String::Known(at.policy_id);
  TIVRAK_RETURN_IF_ERROR(Adopt<Rules>(op, m, answer));
  return Adopt<Groups>(op, m, answer);
}

// Both lists are set attributes, so reordering entries in the configuration is no change. That is
// also why the code finds entries by key or by meaning and never by position.
framework::Schema ResourceSchema() {
  using framework::StringAttribute;
  // Shared by both lists; `of` has to go to the type and to the plan modifier alike, so that both
  // treat the text as the same kind of exception.
  auto entry_exception = [](ExceptionOf of, std::string description) {
    return StringAttribute("condition_exception")
        .Optional()
        .CustomType(ConditionExceptionType(of))
        .PlanModifiers({ConditionExceptionPlanModifier(of)})
        .Description(std::move(description));
  };
  return {.description = "WAF ruleset resource.",
          .attributes = {
              ConfigIDAttribute(Held::kToItsObject, Ending::kNoFullStop),
              StringAttribute("security_policy_id")
                  .Required()
                  .Validators({validators::NotEmptyString()})
                  .PlanModifiers({framework::UseStateForUnknown(),
                                  planmodifiers::PreventStringUpdateIfKnown("security_policy_id"),
                                  planmodifiers::ReplacedWhenUnknown()})
                  .Description("Unique identifier of the security policy"),
              framework::SetNestedAttribute(
                  "rules",
                  {framework::Int64Attribute("rule_id").Required().Description("Unique identifier for a rule"),
                   StringAttribute("rule_action")
                       .Required()
                       .Validators({validators::NotEmptyString()})
                       .Description("Action taken when the rule is triggered (alert, deny, "
                                    "deny_custom_{custom_deny_id}, none)"),
                   entry_exception(ExceptionOf::kRule, "Conditions and exceptions associated with the rule")})
                  .Optional()
                  .Description("List of rule objects including action and condition exceptions"),
              framework::SetNestedAttribute(
                  "attack_groups",
                  {StringAttribute("attack_group")
                       .Required()
                       .Validators({validators::NotEmptyString()})
                       .Description("Unique name of the attack group"),
                   StringAttribute("attack_group_action")
                       .Required()
                       .Validators({validators::NotEmptyString()})
                       .Description("Action taken when the attack group is triggered (alert, deny, "
                                    "deny_custom_{custom_deny_id}, none)"),
                   entry_exception(ExceptionOf::kAttackGroup,
                                   "JSON-formatted conditions and exceptions associated with the attack group")})
                  .Optional()
                  .Description("List of attack group objects including action and condition exceptions"),
          }};
}

// ---- the data source ----

// An entry's condition exception indented by two spaces; the JSON null when it has none.
template <typename E>
Result<std::string> IndentedException(const std::optional<E>& e) {
  // The text "null", not a null attribute, so the output is valid JSON in each entry.
  if (!e) return std::string("null");
  return json::MarshalIndent(*e, "", "  ");
}

// Unlike Refresh and Adopt this takes each entry of the latest version, including those at "none",
// since nothing is being managed here.
Status ReadAll(Op& op, RulesetModel& m) {
  auto client = op.Client(api::Client);
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, m.config_id.ValueInt64(), *client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("retrieving config version", version.error());
  auto req = VersionRequest<api::GetWAFCompositeRulesetRequest>(m.config_id.ValueInt64(), *version,
                                                                m.security_policy_id.ValueString());
  Result<api::CompositeRulesetResponse> answer = client->GetWAFCompositeRuleset(op.ctx, req);
  if (!answer.ok()) return op.AddAPIError("calling 'GetWAFCompositeRuleset'", answer.error());
  std::vector<GroupEntry> groups;
  for (const auto& g : answer->AttackGroups) {
    Result<std::string> text = IndentedException(g.ConditionException);
    if (!text.ok()) return op.AddAPIError("marshaling attack group condition exception", text.error());
    groups.push_back(Groups::Make(g, String::Known(*text)));
  }
  // Names compare byte by byte, so "G10" comes before "G2". A fixed order keeps the output the
  // same from one read to the next, whatever order the platform answers in.
  std::stable_sort(groups.begin(), groups.end(), [](const GroupEntry& a, const GroupEntry& b) {
    return a.attack_group.ValueString() < b.attack_group.ValueString();
  });
  std::vector<RuleEntry> rules;
  for (const auto& r : answer->Rules) {
    Result<std::string> text = IndentedException(r.ConditionException);
    if (!text.ok()) return op.AddAPIError("marshaling rule condition exception", text.error());
    rules.push_back(Rules::Make(r, String::Known(*text)));
  }
  // Rule IDs compare as numbers, so 9 comes before 10.
  std::stable_sort(rules.begin(), rules.end(), [](const RuleEntry& a, const RuleEntry& b) {
    return a.rule_id.ValueInt64() < b.rule_id.ValueInt64();
  });
  // The model is filled only once both lists are complete. An empty answer gives empty lists here,
  // where Adopt would give null.
  m.attack_groups = std::move(groups);
  m.rules = std::move(rules);
  return Ok();
}

// The names match the resource's because both fill RulesetModel. These are list attributes, where
// order is visible, hence the sorting in ReadAll.
framework::Schema DataSourceSchema() {
  using framework::StringAttribute;
  return {.description = "WAF ruleset data source.",
          .attributes = {
              ConfigIDAttribute(Held::kNot, Ending::kNoFullStop),
              PolicyIDAttribute(Held::kNot, Ending::kNoFullStop),
              framework::ListNestedAttribute(
                  "attack_groups",
                  {StringAttribute("attack_group").Computed().Description("Unique name of the attack group"),
                   StringAttribute("attack_group_action")
                       .Computed()
                       .Description("Action taken when the attack group is triggered (alert, deny, "
                                    "deny_custom_{custom_deny_id}, none)"),
                   StringAttribute("condition_exception")
                       .Computed()
                       .Description("Conditions and exceptions associated with the attack group")})
                  .Computed()
                  .Description("List of attack group configurations"),
              framework::ListNestedAttribute(
                  "rules",
                  {framework::Int64Attribute("rule_id").Computed().Description("Unique identifier for a rule"),
                   StringAttribute("rule_action")
                       .Computed()
                       .Description("Action taken when the rule is triggered (alert, deny, "
                                    "deny_custom_{custom_deny_id}, none)"),
                   StringAttribute("condition_exception")
                       .Computed()
                       .Description("Conditions and exceptions associated with the rule")})
                  .Computed()
                  .Description("List of rule objects including action and condition exceptions"),
          }};
}

}  // namespace

// Ties the functions above together. The listed rules act at two stages: RulesetChecks judges the
// configuration by itself, while whether an entry exists in the ruleset is known only at apply,
// where ToUpdates raises the Absent message.
framework::ResourceFactory WAFRulesetResource() {
  return typed::NewResource<RulesetModel>({
      .type_name = "tivrak_appsec_waf_ruleset",
      .name = "WAF Ruleset",
      .identity = {"config_id", "security_policy_id"},
      .import_id = ConfigPolicyImportID().ImportID(),
      .gone = {api::StatusError(404)},
      .schema = ResourceSchema,
      .create = Create,
      .read = Read,
      .update = Update,
      .delete_ = Delete,
      .destroys = tfplugin::value::Destroys::WritesDefaults("in the editable configuration version it writes "
                                                            "the action `none` for every rule and attack "
                                                            "group the state holds"),
      .import = Import,
      .import_stores = {.stores = "An import stores in `rules` and `attack_groups` every rule and attack group of the "
                                  "policy whose action is not `none`.",
                        .apply = "An apply under a configuration that leaves some of them out sets each one left "
                                 "out to `none`, and a destroy sets every one the state holds to `none`.",
                        .match = "To plan nothing, list every rule and attack group the import stored, with the "
                                 "action and condition exception it stored (`terraform state show` prints them), "
                                 "and change only those you mean to.",
                        .attributes = {{"rules", tfplugin::value::Stored::kMore},
                                                       {"attack_groups", tfplugin::value::Stored::kMore}}},
      .stated = {tfplugin::value::Stated::Text("", kOwnsItsEntries)},
      .modify_plan = ModifyPlan,
      .rules = {typed::Check<RulesetModel>(
          "Each entry of the rule list and of the attack-group list names its rule or group once, with an action "
          "of `alert`, `deny`, `deny_custom_` and a custom deny ID, or `none`, and a `condition_exception` left out "
          "or a JSON condition exception with conditions or exceptions in it.",
          RulesetChecks::Run)
                    .About({"rules", "attack_groups"}),
                // Only what the policy's rule set holds can be managed.
                tfplugin::value::Rule::Asks("Each rule listed is one the policy's WAF rule set holds.")
                    .Says("Rule ")
                    .About({"rules"})
                    .At(tfplugin::value::RuleStep::kApply),
                tfplugin::value::Rule::Asks("Each attack group listed is one the policy's WAF rule set holds.")
                    .Says("Attack group ")
                    .About({"attack_groups"})
                    .At(tfplugin::value::RuleStep::kApply)},
  });
}

// Shares the model and the type name with the resource but has its own schema, in which the lists
// are computed.
framework::DataSourceFactory WAFRulesetDataSource() {
  return typed::NewDataSource<RulesetModel>({
      .type_name = "tivrak_appsec_waf_ruleset",
      .name = "WAF Ruleset",
      .schema = DataSourceSchema,
      // A policy always has a rule set.
      .nothing_matches = typed::NothingMatches::Empty().UnknownParent({"config_id", "security_policy_id"}),
      .read = ReadAll,
  });
}

}  // namespace tivrak::provider::products::appsec
