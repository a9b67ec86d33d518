/*
 * Decides whether the stored and the configured value of a security setting mean the same, where
 * true hides the difference from the plan and false shows it. The JSON comparisons mostly decode
 * both texts into the API client's record, level out what does not count (list order, IDs,
 * platform defaults) on local copies, and compare the records. DecodedMatch carries the shared
 * path of decoding, and the functions with rules of their own pass it a comparison. Text that does
 * not decode ends as a difference, except that DecodedMatch accepts two identical texts before
 * decoding. The last three functions compare plain attributes and take further context, such as
 * the resource's ID, from the ResourceData.
 */
#include "provider/products/appsec/suppress.h"

#include <fmt/format.h>

#include <algorithm>
#include <tuple>

#include "apiclient/appsec/appsec.h"
#include "apiclient/appsec/policy_types.h"
#include "apiclient/appsec/protection_types.h"
#include "apiclient/appsec/rate_types.h"
#include "apiclient/appsec/settings_types.h"
#include "apiclient/appsec/waf_types.h"
#include "base/text.h"
#include "provider/core/common/jsonutil/jsonutil.h"
#include "provider/core/log/log.h"
#include "provider/products/appsec/normalize.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// A comparison can only answer true or false, so the reason why a text could not be compared goes
// to the log as a warning, under the name given in `where`.
void Note(std::string_view where, std::string message) {
  provider::log::Get({"APPSEC", std::string(where)})->Warn(message);
}

// Drops the error's text. Comparisons that report why decoding failed call json::Unmarshal
// themselves and pass the error to Note.
template <typename T>
bool Decode(std::string_view text, T& out) {
  return json::Unmarshal(text, out).ok();
}

// Both texts decode into T and `same` says they match; identical texts always match.
template <typename T, typename Same>
bool DecodedMatch(std::string_view a, std::string_view b, Same same) {
  // Comes before decoding, so two identical texts match even when neither fits T. `same` then sees
  // only records that both decoded, the one from `a` (the stored text) first.
  if (a == b) return true;
  T x, y;
  if (!Decode(a, x) || !Decode(b, y)) return false;
  return same(x, y);
}

// For records that need no levelling: T's own equality decides, so spacing and member order in the
// texts do not count.
template <typename T>
bool DecodedEqual(std::string_view a, std::string_view b) {
  return DecodedMatch<T>(a, b, [](const T& x, const T& y) { return x == y; });
}

void Sort(json::List<std::string>& l) { std::sort(l.begin(), l.end()); }

// Tells a bare numeric ID such as "123" from a prefixed one such as "grp_123", which does not
// parse as a base 10 number.
bool IsDecimal(std::string_view s) { return ParseInt(s, 10, 64).ok(); }

// A reputation profile condition's own positive-match flag: absent or null is true.
std::optional<bool> PositiveMatch(const std::optional<json::Raw>& raw) {
  // The member is kept as raw JSON text and compared literally, so true and false are the only
  // values read as flags. A quoted "true" still has its quotes here and gives no value, which the
  // caller treats as a difference.
  if (!raw || raw->text.empty() || raw->text == "null") return true;
  if (raw->text == "true") return true;
  if (raw->text == "false") return false;
  return std::nullopt;
}

// A stored list and a configured one: the same length, and every stored element found in the
// configured list without regard to case.
bool SameTexts(const json::List<std::string>& stored, const json::List<std::string>& configured) {
  // With the lengths equal, order and case are free: stored ["A.com", "b.com"] matches configured
  // ["B.com", "a.com"].
  if (stored.size() != configured.size()) return false;
  return std::all_of(stored.begin(), stored.end(), [&](const std::string& s) {
    return std::any_of(configured.begin(), configured.end(),
                       [&](const std::string& c) { return EqualFold(s, c); });
  });
}

// A flag the platform set in the stored profile may be left out of the configuration; the
// reverse is a difference.
bool FlagMatches(bool stored, bool configured) { return stored == configured || stored; }

// Pairs conditions by ClassName, not by position. It walks the stored list only, so the caller
// must compare the two list sizes first; otherwise a configured condition of a class the stored
// profile lacks would go unnoticed.
bool AtomicConditionsMatch(const api::CreateReputationProfileResponse& stored,
                           const api::CreateReputationProfileResponse& configured) {
  for (const auto& s : stored.Condition.AtomicConditions) {
    bool seen = false;
    for (const auto& c : configured.Condition.AtomicConditions) {
      if (c.ClassName != s.ClassName) continue;
      seen = true;
      // The configuration may leave out CheckIps and flags that are set in the stored profile:
      // stored NameCase true with configured false matches, stored false with configured true does
      // not. For a HostCondition the positive-match flag does not count at all.
      const bool ok = (c.CheckIps == s.CheckIps || c.CheckIps.empty()) &&
                      FlagMatches(s.NameCase, c.NameCase) && FlagMatches(s.NameWildcard, c.NameWildcard) &&
                      FlagMatches(s.ValueCase, c.ValueCase) &&
                      FlagMatches(s.ValueWildcard, c.ValueWildcard) &&
                      (FlagMatches(s.PositiveMatch, c.PositiveMatch) || s.ClassName == "HostCondition") &&
                      SameTexts(s.Value, c.Value) && SameTexts(s.Host, c.Host);
      if (!ok) return false;
    }
    // A stored condition whose class the configuration does not have is a difference.
    if (!seen) return false;
  }
  return true;
}

// Brings a match target into a form where equality ignores list order. It changes its argument, so
// it must be given a copy or a record nobody reads afterwards.
void SortMatchTarget(api::CreateMatchTargetResponse& t) {
  Sort(t.FilePaths);
  Sort(t.FileExtensions);
  Sort(t.Hostnames);
  // TargetID and Sequence are set to 0 on both sides, so a difference in either does not count.
  t.TargetID = 0;
  t.Sequence = 0;
  // Ordered by ID first, with Name deciding between equal IDs, so both sides line up entry by
  // entry.
  std::sort(t.Apis.begin(), t.Apis.end(),
            [](const auto& a, const auto& b) { return std::tie(a.ID, a.Name) < std::tie(b.ID, b.Name); });
  std::sort(t.BypassNetworkLists.begin(), t.BypassNetworkLists.end(),
            [](const auto& a, const auto& b) { return std::tie(a.ID, a.Name) < std::tie(b.ID, b.Name); });
}

}  // namespace

// Works on the whole documents without a record type, so no member is left out or given a default
// here.
bool SuppressEquivalentJSONDiffsGeneric(std::string_view, std::string_view old_value,
                                        std::string_view new_value, const sdk::ResourceData&) {
  return JSONBytesEqual(old_value, new_value);
}

bool SuppressRatePolicyDiffs(std::string_view, std::string_view old_value, std::string_view new_value,
                             const sdk::ResourceData&) {
  constexpr std::string_view kWhere = "suppressRatePolicyDiffs";
  // From here on the configured record is adjusted towards the stored one, never the reverse;
  // whatever still differs afterwards is a real change.
  api::CreateRatePolicyResponse stored, configured;
  if (Status st = json::Unmarshal(old_value, stored); !st.ok()) {
    Note(kWhere, fmt::format("unable to unmarshal old rate policy: {}", st.error().Message()));
    return false;
  }
  if (Status st = json::Unmarshal(new_value, configured); !st.ok()) {
    Note(kWhere, fmt::format("unable to unmarshal new rate policy: {}", st.error().Message()));
    return false;
  }
  // Members the platform sets itself, whatever the configuration writes: it assigns the IDs, and
  // the stored document never holds `used`.
  configured.ID = stored.ID;
  configured.ConfigID = stored.ConfigID;
  configured.ConfigVersion = stored.ConfigVersion;
  configured.Used = stored.Used;
  // What the platform fills in when the configuration leaves them out.
  if (configured.CounterType.empty() && configured.CounterType != stored.CounterType) {
    // The default is filled in, not the stored value copied: a configuration without CounterType
    // matches a stored "per_edge", while any other stored value stays a difference. When both are
    // empty nothing is filled in.
    configured.CounterType = "per_edge";
  }
  if (configured.PenaltyBoxDuration.empty() && configured.PenaltyBoxDuration != stored.PenaltyBoxDuration) {
    // The same rule as for CounterType: leaving the duration out matches a stored "TEN_MINUTES"
    // and differs from any other stored duration.
    configured.PenaltyBoxDuration = "TEN_MINUTES";
  }
  // Both records are written out again through the same type, so the comparison sees the adjusted
  // members and not the original texts.
  Result<std::string> a = json::Marshal(configured);
  if (!a.ok()) {
    Note(kWhere, fmt::format("unable to marshal new rate policy: {}", a.error().Message()));
    return false;
  }
  Result<std::string> b = json::Marshal(stored);
  if (!b.ok()) {
    Note(kWhere, fmt::format("unable to marshal old rate policy: {}", b.error().Message()));
    return false;
  }
  return JSONBytesEqual(*a, *b);
}

namespace {
// A rule's text as the read writes one back: through the response record, which drops the members
// it does not know, leaves out what is empty and writes `tag` and `conditions` null where none are
// given. A text the record does not take stays as it is.
std::string AsReadBack(std::string_view text) {
  api::GetCustomRuleResponse rule;
  if (!json::Unmarshal(text, rule).ok()) return std::string(text);
  Result<std::string> written = json::Marshal(rule);
  // A record that cannot be written falls back to the original text too, so the caller always has
  // something to compare.
  return written.ok() ? *written : std::string(text);
}
}  // namespace

bool SuppressEquivalentCustomRuleDiffs(std::string_view, std::string_view old_value, std::string_view new_value,
                                       const sdk::ResourceData&) {
  // AsReadBack passes on a text it cannot decode, so a configured text that is not JSON has to be
  // turned away here; it then shows as a difference.
  if (!ParseJSON(new_value).ok()) return false;
  // Both sides take the same round trip, so members that the read would drop or write as null do
  // not count. Array order is ignored as well: conditions [A, B] equal [B, A].
  return common::jsonutil::EqualIgnoringArrayOrder(AsReadBack(old_value), AsReadBack(new_value));
}

bool SuppressEquivalentReputationProfileDiffs(std::string_view, std::string_view old_value,
                                              std::string_view new_value, const sdk::ResourceData&) {
  api::CreateReputationProfileResponse stored, configured;
  if (Status st = json::Unmarshal(old_value, stored); !st.ok()) {
    Note("suppressEquivalentReputationProfileDiffs",
         fmt::format("unable to unmarshal old reputation profile: {}", st.error().Message()));
    return false;
  }
  if (Status st = json::Unmarshal(new_value, configured); !st.ok()) {
    Note("suppressEquivalentReputationProfileDiffs",
         fmt::format("unable to unmarshal new reputation profile: {}", st.error().Message()));
    return false;
  }
  // These members must match exactly, with no allowance for case or for members left out; only the
  // condition below is compared more loosely.
  if (stored.Context != configured.Context || stored.Name != configured.Name ||
      stored.SharedIPHandling != configured.SharedIPHandling || stored.Threshold != configured.Threshold ||
      stored.Enabled != configured.Enabled || stored.Description != configured.Description) {
    return false;
  }
  const std::optional<bool> sp = PositiveMatch(stored.Condition.PositiveMatch);
  const std::optional<bool> cp = PositiveMatch(configured.Condition.PositiveMatch);
  // The first two tests ask whether a flag could be read, the last compares the values. A flag
  // that could not be read is a difference even when both sides hold the same text. Absent on one
  // side and true on the other match, since PositiveMatch reads absent as true.
  if (!sp || !cp || *sp != *cp) return false;
  // Needed by AtomicConditionsMatch, which looks only for stored conditions in the configuration.
  if (stored.Condition.AtomicConditions.size() != configured.Condition.AtomicConditions.size()) return false;
  return AtomicConditionsMatch(stored, configured);
}

bool SuppressEquivalentLoggingSettingsDiffs(std::string_view, std::string_view old_value,
                                            std::string_view new_value, const sdk::ResourceData&) {
  // The lambda takes its records by value because it sorts their lists before comparing.
  return DecodedMatch<api::UpdateAdvancedSettingsLoggingResponse>(old_value, new_value, [](auto a, auto b) {
    if (a.Override != b.Override || a.AllowSampling != b.AllowSampling || a.Cookies.Type != b.Cookies.Type ||
        a.CustomHeaders.Type != b.CustomHeaders.Type || a.StandardHeaders.Type != b.StandardHeaders.Type) {
      return false;
    }
    // Puts the cookie and header names of both copies in the same order, so ["a", "b"] and ["b",
    // "a"] count as equal.
    for (auto* r : {&a, &b}) {
      Sort(r->Cookies.Values);
      Sort(r->CustomHeaders.Values);
      Sort(r->StandardHeaders.Values);
    }
    return a == b;
  });
}

bool SuppressEquivalentAttackPayloadLoggingSettingsDiffs(std::string_view, std::string_view old_value,
                                                         std::string_view new_value,
                                                         const sdk::ResourceData& d) {
  return DecodedMatch<api::UpdateAdvancedSettingsAttackPayloadLoggingResponse>(
      old_value, new_value, [&d](const auto& a, const auto& b) {
        // While logging is off on both sides, the remaining members do not matter: two disabled
        // settings with different RequestBody types still match.
        if (!a.Enabled && !b.Enabled) return true;
        // A policy-level setting that follows the configuration-wide one.
        if (!d.Get("security_policy_id").String().empty() && !a.Override && !b.Override) return true;
        if (a.RequestBody.Type != b.RequestBody.Type || a.ResponseBody.Type != b.ResponseBody.Type)
          return false;
        return a == b;
      });
}

bool SuppressEquivalentPenaltyBoxConditionsDiffs(std::string_view, std::string_view old_value,
                                                 std::string_view new_value, const sdk::ResourceData&) {
  return DecodedEqual<api::GetPenaltyBoxConditionsResponse>(old_value, new_value);
}

// Only Description, Name and the parameters' names and values count; a difference in another
// member of the record is hidden.
bool SuppressCustomDenyJSONDiffs(std::string_view, std::string_view old_value, std::string_view new_value,
                                 const sdk::ResourceData&) {
  // Compact runs first on both texts, and a failure is a difference. There is no shortcut for
  // identical texts here, so two equal texts that are not JSON do not match.
  Result<std::string> a = json::Compact(old_value);
  Result<std::string> b = json::Compact(new_value);
  if (!a.ok() || !b.ok()) return false;
  api::GetCustomDenyResponse x, y;
  if (!Decode(*a, x) || !Decode(*b, y)) return false;
  using Param = std::pair<std::string, std::string>;
  // Sorted by name and then value, so parameter order does not count, while a repeated parameter
  // still does because duplicates are kept.
  auto params = [](const api::GetCustomDenyResponse& r) {
    std::vector<Param> out;
    for (const auto& p : r.Parameters) out.emplace_back(p.Name, p.Value);
    std::sort(out.begin(), out.end());
    return out;
  };
  // params gives an empty list for null and for [] alike, so the separate IsNull test is what
  // keeps those two apart.
  return x.Description == y.Description && x.Name == y.Name &&
         x.Parameters.IsNull() == y.Parameters.IsNull() && params(x) == params(y);
}

bool SuppressEquivalentJSONDiffsConditionException(std::string_view, std::string_view old_value,
                                                   std::string_view new_value, const sdk::ResourceData&) {
  return DecodedEqual<api::RuleConditionException>(old_value, new_value);
}

bool SuppressEquivalentMalwarePolicyJSONDiffs(std::string_view, std::string_view old_value,
                                              std::string_view new_value, const sdk::ResourceData&) {
  // The stored document has no ID (it is the resource's): a configured one does not count.
  return DecodedMatch<api::MalwarePolicyBody>(old_value, new_value, [](auto a, auto b) {
    // Both are the lambda's own copies, and every member other than this ID still has to be equal.
    a.MalwarePolicyID = b.MalwarePolicyID = 0;
    return a == b;
  });
}

bool CompareMatchTargetsJSON(std::string_view old_value, std::string_view new_value) {
  return DecodedMatch<api::CreateMatchTargetResponse>(old_value, new_value, [](auto a, auto b) {
    // Sorting cannot make lists of different lengths equal, so these cases are settled before any
    // sorting is done.
    if (a.FilePaths.size() != b.FilePaths.size() || a.FileExtensions.size() != b.FileExtensions.size() ||
        a.Hostnames.size() != b.Hostnames.size() ||
        a.BypassNetworkLists.size() != b.BypassNetworkLists.size() || a.Apis.size() != b.Apis.size()) {
      return false;
    }
    SortMatchTarget(a);
    SortMatchTarget(b);
    return a == b;
  });
}

bool SuppressEquivalentMatchTargetDiffs(std::string_view, std::string_view old_value,
                                        std::string_view new_value, const sdk::ResourceData&) {
  return CompareMatchTargetsJSON(old_value, new_value);
}

bool SuppressDiffUkraineGeoControlAction(std::string_view, std::string_view, std::string_view,
                                         const sdk::ResourceData& d) {
  // The values come from the ResourceData instead of the text arguments, so their kind can be
  // checked before they are compared as strings.
  auto [old_v, new_v] = d.GetChange("ukraine_geo_control_action");
  // A value that cannot be read is a difference: hiding it could hide a real change.
  const auto log = [] { return provider::log::Get({"APPSEC", "diffSuppressRules"}); };
  if (old_v.kind() != sdk::Val::Kind::kString) {
    log()->Errorf("cannot parse ukraine_geo_control_action state properly for old value {}",
                  old_v.ToString());
    return false;
  }
  if (new_v.kind() != sdk::Val::Kind::kString) {
    log()->Errorf("cannot parse ukraine_geo_control_action state properly for new value {}",
                  new_v.ToString());
    return false;
  }
  return old_v.String() == new_v.String();
}

bool SuppressFieldForContractID(std::string_view, std::string_view old_value, std::string_view new_value,
                                const sdk::ResourceData& d) {
  // An existing resource (its ID is set) with nothing stored for this field shows no difference,
  // whatever is configured. While the resource has no ID yet, the values are compared as they are.
  if (old_value.empty() && !d.Id().empty()) return true;
  return old_value == new_value;
}

bool SuppressFieldForPrefixedGroupID(std::string_view, std::string_view old_value, std::string_view new_value,
                                     const sdk::ResourceData& d) {
  if (old_value.empty() && !d.Id().empty()) return true;
  // Handles a group stored as a bare number and configured with a prefix. An empty stored value is
  // kept out because its suffix would be just "_", and a purely numeric new value is left to the
  // plain comparison below.
  if (old_value != new_value && d.HasChange("group_id") && !old_value.empty() && !IsDecimal(new_value)) {
    // The underscore is part of the suffix so that only the whole number matches: stored "123"
    // matches "grp_123" but not "grp_9123".
    return new_value.ends_with(fmt::format("_{}", old_value));
  }
  return old_value == new_value;
}

}  // namespace tivrak::provider::products::appsec
