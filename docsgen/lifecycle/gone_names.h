// What the gone warning of an object the platform no longer holds names it by: the import ID its
// type forms from its state, whole, each part with or without its platform prefix.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "docsgen/catalog.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {

// An import ID ("prp_1:STAGING:ctr_C-1", its parts split at ":", "," and "#") cut after its first
// `parts` parts; the whole ID where it has no more.
std::string Leading(const std::string& id, size_t parts);
// How many parts of an import ID's form ("PROPERTY_ID:NETWORK[:CONTRACT_ID]") lead before the
// first one an ID may leave out.
size_t RequiredParts(const std::string& form);
// The spellings of an import ID that name its object: each part with or without its platform
// prefix ("prp_1:STAGING" also as "1:STAGING").
std::vector<std::string> Spellings(const std::string& id);
// Whether `text` holds `id` whole: not inside a longer ID ("v-2#example.com#example.com" does not
// name "example.com"), though a sentence may end after it.
bool HoldsWhole(std::string_view text, const std::string& id);
// A warning that says an object is gone: "not found", in any letter case, in its summary or
// detail, as every base's gone warning (common::gone::Warning) and some types' own texts say.
bool SaysGone(const tfdriver::Problem& w);
// What the gone warning names each of the objects at `addresses` in `d`'s state by: the import ID
// its type's declaration forms from that state (the `id` of a type that is not imported); empty
// where none is formed.
std::map<std::string, std::string> GoneNames(const TypeInfo& t, const tfdriver::Driver& d,
                                             const std::vector<std::string>& addresses);

// How each object (`names`, by address: GoneNames) is named among `warnings` (a refresh's on a
// platform that no longer holds it): by a warning at its address that says it is gone and names
// it as the user imports it again, the name whole in any of its spellings. Each text says which
// objects fail, and how; empty where every object holds.
struct GoneNaming {
  std::string unnamed;  // named by less than its import ID's leading parts, or not at all
  std::string partly;   // named by those leading parts only
};
GoneNaming GoneNamed(const TypeInfo& t, const std::vector<tfdriver::Problem>& warnings,
                     const std::map<std::string, std::string>& names);

}  // namespace tivrak::docsgen::lifecycle
