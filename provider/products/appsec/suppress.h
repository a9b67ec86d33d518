// Diff suppressions of the security resources: whether the stored value (old) and the configured
// one (new) mean the same, so that no change is planned. Texts that cannot be read count as a
// difference, so Terraform shows the planned change rather than hiding one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "provider/products/appsec/normalize.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::appsec {

#define APPSEC_SUPPRESS(name)                                                             \
  bool name(std::string_view key, std::string_view old_value, std::string_view new_value, \
            const tfplugin::sdk::ResourceData& d)

// JSON of the same meaning: key order and white space aside, numbers as doubles, array order kept.
APPSEC_SUPPRESS(SuppressEquivalentJSONDiffsGeneric);
// Rate policies, with the platform's defaults (counter type, penalty box duration) filled in and
// the members it sets itself (the IDs, `used`) left out.
APPSEC_SUPPRESS(SuppressRatePolicyDiffs);
// Reputation profiles: identity fields equal and conditions equivalent (flags the platform sets
// may be left out of the configuration; value lists compared without regard to case).
APPSEC_SUPPRESS(SuppressEquivalentReputationProfileDiffs);
// HTTP header logging, header value lists compared as sorted lists.
APPSEC_SUPPRESS(SuppressEquivalentLoggingSettingsDiffs);
// Attack payload logging: both off, a policy-level setting neither side overrides, or equal.
APPSEC_SUPPRESS(SuppressEquivalentAttackPayloadLoggingSettingsDiffs);
APPSEC_SUPPRESS(SuppressEquivalentPenaltyBoxConditionsDiffs);
// Custom deny actions, parameters in any order.
APPSEC_SUPPRESS(SuppressCustomDenyJSONDiffs);
APPSEC_SUPPRESS(SuppressEquivalentJSONDiffsConditionException);
APPSEC_SUPPRESS(SuppressEquivalentMalwarePolicyJSONDiffs);
// Match targets: lists in any order, `sequence` and `targetId` ignored.
APPSEC_SUPPRESS(SuppressEquivalentMatchTargetDiffs);
// `ukraine_geo_control_action`, read from the resource data's change.
APPSEC_SUPPRESS(SuppressDiffUkraineGeoControlAction);
// A configuration brought in by import has no contract or group in state; the group may also be
// written with a prefix ("grp_12345" for 12345).
APPSEC_SUPPRESS(SuppressFieldForContractID);
APPSEC_SUPPRESS(SuppressFieldForPrefixedGroupID);

// A custom rule, read back as its record: members the record does not know, at any depth, count
// for nothing (they are sent as written, and no read gives them back); arrays in any order.
APPSEC_SUPPRESS(SuppressEquivalentCustomRuleDiffs);

#undef APPSEC_SUPPRESS

// A document whose state is the canonical text of the record R read back: the configured text is
// read as that record and written as the read writes it, so a member it leaves out counts as the
// empty value (none, "", false, 0) the record stores when the platform gives none, and a member
// the record does not know, at any depth, counts for nothing (it is sent as written, and no read
// gives it back). Values, array order and values of another kind still count. Both texts are read
// so: a refresh right after a write compares the state, which keeps the configured text, with the
// platform's form of it.
template <typename R>
bool SuppressEquivalentRecordDiffs(std::string_view, std::string_view old_value, std::string_view new_value,
                                   const tfplugin::sdk::ResourceData&) {
  if (JSONBytesEqual(old_value, new_value)) return true;
  const auto as_stored = [](std::string_view text) -> std::optional<std::string> {
    R record;
    if (!json::Unmarshal(text, record).ok()) return std::nullopt;
    Result<std::string> out = MarshalNormalize(record);
    return out.ok() ? std::optional<std::string>(*out) : std::nullopt;
  };
  const std::optional<std::string> before = as_stored(old_value), after = as_stored(new_value);
  return before && after && JSONBytesEqual(*before, *after);
}

// The match-target comparison behind SuppressEquivalentMatchTargetDiffs.
bool CompareMatchTargetsJSON(std::string_view old_value, std::string_view new_value);

}  // namespace tivrak::provider::products::appsec
