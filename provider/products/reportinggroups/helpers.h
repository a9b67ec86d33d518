// Small text helpers of the reporting-group types.
#pragma once

#include <string_view>

namespace tivrak::provider::products::reportinggroups {

// `s` without one leading `prefix`, when it has one: the API takes identifiers unprefixed.
std::string_view TrimPrefixOnce(std::string_view s, std::string_view prefix);

}  // namespace tivrak::provider::products::reportinggroups
