// The schemas of small made-up types, for the tests of the walks and their library.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tfplugin/value/schema.h"

namespace tivrak::docsgen::lifecycle::test_schema {

// An attribute of `type`, required or else optional.
inline tfplugin::value::Attribute Attr(std::string name, tfplugin::value::Type type, bool required = false) {
  tfplugin::value::Attribute a;
  a.name = std::move(name);
  a.type = std::move(type);
  a.required = required;
  a.optional = !required;
  return a;
}

// Blocks of `name` holding `attributes`.
inline tfplugin::value::NestedBlock Blocks(
    std::string name, std::vector<tfplugin::value::Attribute> attributes,
    tfplugin::value::NestingMode nesting = tfplugin::value::NestingMode::kList) {
  auto block = std::make_shared<tfplugin::value::Block>();
  block->attributes = std::move(attributes);
  tfplugin::value::NestedBlock b;
  b.type_name = std::move(name);
  b.block = std::move(block);
  b.nesting = nesting;
  return b;
}

// A text attribute, optional and computed as given: what a data source's results are made of.
inline tfplugin::value::Attribute Text(std::string name, bool optional, bool computed) {
  tfplugin::value::Attribute a;
  a.name = std::move(name);
  a.type = tfplugin::value::Type::String();
  a.optional = optional;
  a.computed = computed;
  return a;
}

// A data source's schema: `domain` to write, `status` computed, `region` either, and blocks
// `datacenters` of a computed `name`.
inline tfplugin::value::Block Results() {
  auto datacenters = std::make_shared<tfplugin::value::Block>();
  datacenters->attributes = {Text("name", false, true)};
  tfplugin::value::Block b;
  b.attributes = {Text("domain", true, false), Text("status", false, true), Text("region", true, true)};
  b.block_types = {tfplugin::value::NestedBlock{.type_name = "datacenters",
                                                .block = std::move(datacenters),
                                                .nesting = tfplugin::value::NestingMode::kList}};
  return b;
}

}  // namespace tivrak::docsgen::lifecycle::test_schema
