// The README's table of product families, written from the products' own words (what each
// family's types manage, main/products.cpp) between two marks in README.md, so that `make docs`
// keeps it current and the pages' test finds it stale.
#pragma once

#include <string>

#include "base/result.h"
#include "docsgen/catalog.h"

namespace tivrak::docsgen {

inline constexpr const char* kFamiliesStart =
    "<!-- The table of families is written by `make docs` from main/products.cpp. -->";
inline constexpr const char* kFamiliesEnd = "<!-- End of the table of families. -->";

// One row per family, in name order (whatever the case), linking its section of docs/index.md.
std::string FamiliesTable(const Catalog& c);

// `readme` with the lines between the marks replaced by the table; an error when a mark is missing.
Result<std::string> WithFamilies(const std::string& readme, const Catalog& c);

}  // namespace tivrak::docsgen
