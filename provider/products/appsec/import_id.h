// The composite IDs of the security resources, on the shared import-ID parser.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "provider/core/importid/importid.h"

namespace tivrak::provider::products::appsec {

// Exactly `parts` pieces joined by ":", else "id '<id>' is incorrectly formatted: should be of
// form '<hint>'"; the pieces at `numbers` are decimal numbers (Parts::Int gives them), and one that
// is not is refused naming the piece as the hint does, its text and what it must be.
Result<importid::Parts> ParseParts(std::string_view id, int parts, std::string_view hint,
                                   std::initializer_list<size_t> numbers);
// The format ParseParts parses by, its parts holding `attributes` in order: the import ID a type
// declares with it (importid::Format::ImportID).
importid::Format HintedFormat(int parts, std::string_view hint, std::initializer_list<size_t> numbers,
                              const std::vector<tfplugin::value::ImportID::Part>& attributes = {});

// The ID of a policy's own object, "configID:policyID" (or as `hint` names the parts) with both
// parts required and the first a number: what SplitConfigPolicyID parses, and the import ID its
// types declare (`config_id`, `security_policy_id`; the ID as imported).
importid::Format ConfigPolicyIDFormat(std::string_view hint = "configID:policyID");

// The typed resources' import ID "CONFIG_ID:SECURITY_POLICY_ID", then the parts of `more`: "ID '%s'
// incorrectly formatted: should be 'CONFIG_ID:SECURITY_POLICY_ID'", "invalid configuration id '%v'"
// for a configuration that is no number, "invalid security policy id '%v'" for an empty policy.
// The same two parts as ConfigPolicyIDFormat's: the two stay apart for the words each refuses a
// wrong ID with, which are what the users of the schema-map and of the typed types meet.
importid::Format ConfigPolicyImportID(std::vector<importid::Part> more = {});

}  // namespace tivrak::provider::products::appsec
