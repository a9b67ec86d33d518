// The plan after an import, held to what the type declares an import stores otherwise than a
// configuration writes it (value::ImportStores) and to what the platform never receives.
#pragma once

#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {

// What the plan after an import updates in one of the type's objects otherwise than the type
// declares: each top-level attribute whose planned value is not what the import stored where it
// is known, but for the difference its ImportStores names for it and what the platform never
// receives. Empty where the update differs only so. An unknown in the planned value stands for
// any value there and skips nothing else.
std::vector<std::string> Undeclared(const tfdriver::Change& c, const TypeInfo& t);
// The plan after an import of the objects at `imported`: no change but such an update of them. A
// failure's text; empty when it holds.
std::string PlannedAfterImport(const tfdriver::RunResult& r, const std::vector<std::string>& imported,
                               const TypeInfo& t);

}  // namespace tivrak::docsgen::lifecycle
