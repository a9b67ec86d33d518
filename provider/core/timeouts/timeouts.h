// Timeout attributes of schema-map resources: the duration check and the state upgrade that
// turned the toolkit's implicit timeouts block into an explicit "timeouts" attribute (a list of
// one block).
#pragma once

#include <string>
#include <vector>

#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::timeouts {

// Text in duration syntax ("30m", "1h30m", "90s", "0"): "provided incorrect duration: <parser
// error>"; a value that is not text: "incorrect format: expected duration".
tfplugin::sdk::Diagnostics ValidateDurationFormat(const tfplugin::sdk::Val& v,
                                                  const tfplugin::value::AttributePath& path);

// The upgrade step: a non-null "timeouts" of the raw state becomes a one-element list holding
// it; anything else passes unchanged. Never fails.
tfplugin::sdk::StateUpgradeFunc MigrateToExplicit();

// The optional "timeouts" attribute: a list of at most one block with an optional `default`
// duration, checked as above.
tfplugin::sdk::Schema Block(std::string description);
// The same with these duration keys ({"default", "delete"}).
tfplugin::sdk::Schema Block(std::string description, const std::vector<std::string>& keys);

}  // namespace tivrak::provider::timeouts
