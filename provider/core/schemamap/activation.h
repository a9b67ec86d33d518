// What an activation sends beside what makes one: a note, its recipients. A change of such an
// argument alone is planned as written, though it activates nothing: the update stores it and
// sends nothing, and the next activation sends what is stored. Kept out of the plan instead, its
// value would flip between the first plan and the plan at apply wherever what activates is known
// only then ("Provider produced inconsistent final plan").
//
//   .update = schemamap::ActivatingOn(kActivating, Activate),
//   r.stated = {schemamap::StoredUntilActivation("notes", kActivating)};
#pragma once

#include <string>
#include <vector>

#include "provider/core/schemamap/resource.h"

namespace tivrak::provider::schemamap {

// The page's line for an argument that travels with the activation a change of any of
// `activating` makes.
tfplugin::value::Stated StoredUntilActivation(std::string path, const std::vector<std::string>& activating);

// An update that runs `activate` only where one of `activating` changes; any other keeps what
// the plan stores (then read back as usual) and sends nothing.
OpFunc ActivatingOn(std::vector<std::string> activating, OpFunc activate);

}  // namespace tivrak::provider::schemamap
