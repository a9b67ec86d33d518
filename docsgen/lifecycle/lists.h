// The lists a type's blocks write, as a walk reorders them while a value is unknown: each list of
// two or more blocks or objects (Lists), and the configuration with one reversed (Reversed).
#pragma once

#include <string>
#include <vector>

#include "docsgen/lifecycle/arguments.h"

namespace tivrak::docsgen::lifecycle {

// Where the blocks at `addresses` write a list of two or more blocks or objects: each such list's
// pointer in `cfg`, outermost first.
std::vector<Pointer> Lists(const Json& cfg, const std::vector<std::string>& addresses);
// `cfg` with the elements of the list at `where` in reverse order.
Json Reversed(Json cfg, const Pointer& where);

}  // namespace tivrak::docsgen::lifecycle
