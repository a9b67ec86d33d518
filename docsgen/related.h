// What the pages say beyond what any toolkit knows, kept as data in one place: which types a user
// needs together, and what each product is. Every type named here must be served (CheckTables).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docsgen/catalog.h"
#include "tfplugin/value/nothing_matches.h"

namespace tivrak::docsgen {

// A type as the tables name it: "tivrak_x" a resource, "data.tivrak_x" a data source,
// "action.tivrak_x" an action.
struct TypeRef {
  Kind kind = Kind::kResource;
  std::string name;
  bool operator==(const TypeRef&) const = default;
};
TypeRef ParseRef(std::string_view ref);

// Types that go together, with the sentence that says how.
struct Relation {
  std::string_view why;
  std::vector<std::string_view> types;
};
const std::vector<Relation>& Relations();

// The relations a type is in.
std::vector<const Relation*> RelationsOf(const TypeInfo& t);

// The sentence a data source's page says its answer to nothing matching with; empty when it
// declares none.
std::string NoMatchText(const TypeInfo& t);

// What a product is, in one or two sentences that name its code name; empty for none.
std::string_view ProductSummary(std::string_view package);

// What the tables name that is not served, served products without a summary, and data sources
// without their answer to nothing matching or whose answer names what they do not have.
std::vector<std::string> CheckTables(const Catalog& c);

}  // namespace tivrak::docsgen
