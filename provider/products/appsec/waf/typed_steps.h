// What the typed firewall resources share: the one detail text of their configuration checks,
// the import ID "CONFIG_ID:SECURITY_POLICY_ID" and the latest version a read looks at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "provider/core/typed/typed.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::products::appsec {

// The summaries and non-empty details of the error diagnostics, in order, one a line.
std::string ExtractErrors(const tfplugin::framework::Diagnostics& diags);

// A policy in a version of a configuration.
struct PolicyAt {
  int64_t config_id = 0;
  int64_t version = 0;
  std::string policy_id{};
};

// The configuration and policy of an import ID, in the latest version; a malformed ID or a failed
// look-up is reported ("ID '...' incorrectly formatted: ...", "invalid configuration id '...'",
// "invalid security policy id '...'", "invalid config version: ").
Result<PolicyAt> ImportedPolicy(typed::Op& op, std::string_view id);

// The latest version for a read: a configuration that is gone (404) is returned as the error
// itself, so the base removes the resource; other failures are reported.
Result<int64_t> LatestForRead(typed::Op& op, int64_t config_id);

}  // namespace tivrak::provider::products::appsec
