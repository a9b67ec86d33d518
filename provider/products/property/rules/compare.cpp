/*
 * Decides whether two rule trees mean the same, so that differences in form alone do not show up
 * as changes. SameRules and the diff suppressor pass JSON text to RulesJSONEqual, which decodes
 * both sides and lets RulesEqual compare them level by level. Null options count as absent
 * throughout. RemoveNils strips such nulls in place, while the comparison skips them without
 * copying, and the two must keep the same idea of which nulls count.
 */
#include "provider/products/property/rules/compare.h"

#include <vector>

#include "apiclient/tumvel/types.h"
#include "provider/core/log/log.h"
#include "provider/products/property/rules/decoded.h"

namespace tivrak::provider::products::property::rules {

namespace tumvel = apiclient::tumvel;
using json::Any;

namespace {

// The value without null members, at every depth of objects and of objects in arrays.
Any WithoutNulls(const Any& v) {
  if (v.kind() == Any::Kind::kObject) {
    Any::Object out;
    for (const auto& [k, m] : v.Members()) {
      // Drops the member by its value before the recursion: {"a": {"b": null}} becomes {"a": {}},
      // and the emptied object stays.
      if (!m.IsNull()) out.emplace(k, WithoutNulls(m));
    }
    return out;
  }
  if (v.kind() == Any::Kind::kArray) {
    Any::Array out;
    // Null elements stay, since dropping one would shift the others. Arrays directly inside arrays
    // are copied as they are, nulls in their objects included.
    for (const Any& e : v.Elements()) out.push_back(e.kind() == Any::Kind::kObject ? WithoutNulls(e) : e);
    return out;
  }
  return v;
}

bool EqualWithoutNulls(const Any& a, const Any& b);

// Sorted maps walked side by side, null members skipped, so nothing is copied.
template <typename M>
bool MembersEqual(const M& a, const M& b) {
  auto ia = a.begin(), ib = b.begin();
  for (;;) {
    while (ia != a.end() && ia->second.IsNull()) ++ia;
    while (ib != b.end() && ib->second.IsNull()) ++ib;
    // Both sides have passed their nulls, so they are equal only if both ended together: {"a":
    // null, "b": 1} equals {"b": 1}.
    if (ia == a.end() || ib == b.end()) return ia == a.end() && ib == b.end();
    if (ia->first != ib->first || !EqualWithoutNulls(ia->second, ib->second)) return false;
    ++ia;
    ++ib;
  }
}

// Equality after RemoveNils of both sides.
bool EqualWithoutNulls(const Any& a, const Any& b) {
  const Any::Kind ka = a.kind(), kb = b.kind();
  if (ka == Any::Kind::kObject && kb == Any::Kind::kObject) return MembersEqual(a.Members(), b.Members());
  if (ka == Any::Kind::kArray && kb == Any::Kind::kArray) {
    const Any::Array &ea = a.Elements(), &eb = b.Elements();
    if (ea.size() != eb.size()) return false;
    for (size_t i = 0; i < ea.size(); ++i) {
      // Only pairs of objects ignore nulls; all other elements, nested arrays among them, are
      // compared strictly, matching what WithoutNulls strips.
      const bool objects = ea[i].kind() == Any::Kind::kObject && eb[i].kind() == Any::Kind::kObject;
      if (objects ? !EqualWithoutNulls(ea[i], eb[i]) : !(ea[i] == eb[i])) return false;
    }
    return true;
  }
  return a == b;  // numbers compare by value, so 1 equals 1.0
}

bool BehaviorEqual(const tumvel::RuleBehavior& a, const tumvel::RuleBehavior& b) {
  return a.Locked == b.Locked && a.Name == b.Name && a.UUID == b.UUID && a.TemplateUuid == b.TemplateUuid &&
         MembersEqual(a.Options, b.Options);
}

// Order matters here. Both lists must have the same length, which RulesEqual checks first; the
// loop indexes b by the size of a.
bool BehaviorsEqual(const std::vector<tumvel::RuleBehavior>& a, const std::vector<tumvel::RuleBehavior>& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (!BehaviorEqual(a[i], b[i])) return false;
  }
  return true;
}

// The same variables in any order, each matched once.
bool VariablesEqual(const std::vector<tumvel::RuleVariable>& a, const std::vector<tumvel::RuleVariable>& b) {
  // Marks what is already matched, so duplicates count: x, x against x, y fails at the second x.
  // Equal lengths, checked by the caller, make a one-way search enough.
  std::vector<bool> used(b.size(), false);
  for (const auto& v : a) {
    size_t j = 0;
    while (j < b.size() && (used[j] || !(b[j] == v))) ++j;
    if (j == b.size()) return false;
    used[j] = true;
  }
  return true;
}

}  // namespace

void RemoveNils(std::map<std::string, Any>& options) {
  for (auto it = options.begin(); it != options.end();) {
    if (it->second.IsNull()) {
      // Erasing returns the next position, so the loop must not advance again in this branch.
      it = options.erase(it);
    } else {
      it->second = WithoutNulls(it->second);
      ++it;
    }
  }
}

bool RulesEqual(const tumvel::Rules& a, const tumvel::Rules& b) {
  // Comes first because it is cheap and because the list comparisons below rely on equal sizes.
  if (a.Behaviors.size() != b.Behaviors.size() || a.Criteria.size() != b.Criteria.size() ||
      a.Variables.size() != b.Variables.size() || a.Children.size() != b.Children.size()) {
    return false;
  }
  // An old "all" equals a new side that leaves the setting out. The reverse counts as a
  // difference, so the order of the arguments matters.
  const bool match_all = a.CriteriaMustSatisfy.value == "all" && b.CriteriaMustSatisfy.empty();
  if (!match_all && a.CriteriaMustSatisfy != b.CriteriaMustSatisfy) return false;
  if (a.AdvancedOverride != b.AdvancedOverride || a.Comments != b.Comments || a.CriteriaLocked != b.CriteriaLocked ||
      a.CustomOverride != b.CustomOverride || a.Name != b.Name || !(a.Options == b.Options) || a.UUID != b.UUID ||
      a.TemplateUuid != b.TemplateUuid || a.TemplateLink != b.TemplateLink) {
    return false;
  }
  if (!BehaviorsEqual(a.Behaviors, b.Behaviors) || !BehaviorsEqual(a.Criteria, b.Criteria) ||
      !VariablesEqual(a.Variables, b.Variables)) {
    return false;
  }
  // Children are compared by position, so reordering them is a change.
  for (size_t i = 0; i < a.Children.size(); ++i) {
    if (!RulesEqual(a.Children[i], b.Children[i])) return false;
  }
  return true;
}

Result<bool> RulesJSONEqual(std::string_view old_json, std::string_view new_json, bool comments) {
  // An empty text is not decoded: it equals only another empty text.
  if (old_json.empty() || new_json.empty()) return old_json.empty() && new_json.empty();
  // Identical texts are equal without decoding, even if they are not valid rules.
  if (old_json == new_json) return true;
  auto old_rules = DecodeRules(old_json);
  if (!old_rules.ok()) return Errorf("'old' = {}, unmarshal: {}", old_json, old_rules.error());
  auto new_rules = DecodeRules(new_json);
  if (!new_rules.ok()) return Errorf("'new' = {}, unmarshal: {}", new_json, new_rules.error());
  // Concerns only the comments beside the rule tree; those of each rule are compared in either
  // case.
  if (comments && (*old_rules)->Comments != (*new_rules)->Comments) return false;
  return RulesEqual((*old_rules)->Rules, (*new_rules)->Rules);
}

bool DiffSuppressPropertyRules(std::string_view, std::string_view old_value, std::string_view new_value,
                               const tfplugin::sdk::ResourceData&) {
  return SameRules(old_value, new_value, /*comments=*/true);
}

// Text that cannot be decoded is logged and counts as different, so the suppressor leaves the
// change visible instead of hiding it.
bool SameRules(std::string_view old_value, std::string_view new_value, bool comments) {
  Result<bool> equal = RulesJSONEqual(old_value, new_value, comments);
  if (!equal.ok()) {
    log::Get({"TUMVEL", "diffSuppressPropertyRules"})->Error(equal.error().Message());
    return false;
  }
  return *equal;
}

}  // namespace tivrak::provider::products::property::rules
