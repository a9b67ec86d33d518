// What an import stored, and the plan after it, held to what the type declares an import stores
// otherwise than a create or a configuration writes it (value::ImportStores) and to what the
// platform never receives.
#pragma once

#include <map>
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
// What an import stored in one of the type's objects otherwise than its create did: each
// top-level attribute, computed ones included, whose imported value is neither the one the create
// stored (`created`) nor the one the refresh after it stored (`refreshed`), a null being no empty
// list, but for the difference its ImportStores names for it and what the platform never
// receives. An argument (what is not computed, at every depth) stored in its empty form (an empty
// text or collection, false, 0) where the create stored null, or the reverse, is the plan's to
// judge. By the attribute's name (empty for the whole object), each with how it differs; empty
// where the import stored what the create did.
std::map<std::string, std::string> ImportedOtherwise(const tfplugin::value::Value& created,
                                           const tfplugin::value::Value& refreshed,
                                           const tfplugin::value::Value& imported, const TypeInfo& t);
// The plan after an import of the objects at `imported`: no change but such an update of them. A
// failure's text; empty when it holds.
std::string PlannedAfterImport(const tfdriver::RunResult& r, const std::vector<std::string>& imported,
                               const TypeInfo& t);

}  // namespace tivrak::docsgen::lifecycle
