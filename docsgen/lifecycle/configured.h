// A block of a configuration as the plug-in reads it: the value a plan sends for it, each
// reference in it unknown. What the state holds at an argument is arguments.h's (StoredAt).
#pragma once

#include <string>

#include "docsgen/lifecycle/arguments.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::docsgen::lifecycle {

// The value `cfg` gives the block at `address` ("tivrak_x.name", "data.tivrak_x.name") of schema
// `block`, each reference in it unknown: the configuration a plan sends the plug-in. Null where
// `cfg` holds no such block.
tfplugin::value::Value ConfiguredValue(const Json& cfg, const std::string& address,
                                       const tfplugin::value::Block& block);

}  // namespace tivrak::docsgen::lifecycle
