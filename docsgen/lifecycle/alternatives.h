// What may not be written beside an argument: the other arguments of its block that the type's
// rules across attributes (conflicting, exactly or at most one of them) keep apart from it, as
// edits that leave them out. Which value goes at the argument is the builder's (builder.h).
#pragma once

#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/edits.h"

namespace tivrak::docsgen::lifecycle {

// What may not be set beside the argument at `schema` (exactly or at most one of them, by the
// type's rules across attributes), written in `cfg` beside it at `where`, left out.
std::vector<Edit> WithoutAlternatives(const TypeInfo& t, const Json& cfg, const std::string& schema,
                                      const Pointer& where);

}  // namespace tivrak::docsgen::lifecycle
