// What the pages say across types, which belongs to no one type: which types a user needs
// together, kept as data in one place; every type named here must be served (CheckTables). What
// a type or a product says of itself (a data source's answer when nothing matches, what a product
// is) is declared with it and comes with the catalog.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "docsgen/catalog.h"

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

// What the tables name that is not served, products without their summary or without a type, and
// data sources without their answer to nothing matching or whose answer names what they do not
// have.
std::vector<std::string> CheckTables(const Catalog& c);

}  // namespace tivrak::docsgen
