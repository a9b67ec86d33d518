// What an activation sends beside what makes one: a note, its recipients. A change of such an
// argument alone is planned as written, though it activates nothing: the update stores it and
// sends nothing, and the next activation sends what is stored. Kept out of the plan instead, its
// value would flip between the first plan and the plan at apply wherever what activates is known
// only then ("Provider produced inconsistent final plan"). The type's read leaves the stored
// values while the activation it finds is the one the state records: they wait there for the next
// one; another (made outside Terraform, or the first read of an import) brings its own.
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
// The same for a type whose steps are the toolkit's own: any other update keeps the plan and
// calls nothing.
tfplugin::sdk::CrudFunc ActivatingOn(std::vector<std::string> activating, tfplugin::sdk::CrudFunc activate);

}  // namespace tivrak::provider::schemamap
