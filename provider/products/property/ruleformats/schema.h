// The schema builder: table rows as schema-map records. Each behavior or criterion is an optional
// block of at most one element holding its options (locked, uuid, template_uuid first); nothing
// is required, computed or defaulted, and each option carries at most its own check.
#pragma once

#include <string_view>
#include <vector>

#include "provider/products/property/ruleformats/tables.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::property::ruleformats {

// What the rules builder declares for one format.
struct FormatSchema {
  const FormatTables* tables = nullptr;
  const tfplugin::sdk::SchemaMap* behaviors = nullptr;  // behavior name -> block
  const tfplugin::sdk::SchemaMap* criteria = nullptr;   // criterion name -> block
  // A rule's "behavior" and "criterion" lists: any number of elements, each holding the blocks of
  // the format's table (one of them per element is the reader's rule).
  tfplugin::sdk::Schema behavior_list;
  tfplugin::sdk::Schema criterion_list;
};

// The 23 formats in date order. Built at the first call, which compiles the patterns and makes the
// validators; every table is built once and shared by the formats that offer it.
const std::vector<FormatSchema>& FormatSchemas();
// nullptr for a key that names no format.
const FormatSchema* FindFormatSchema(std::string_view key);

}  // namespace tivrak::provider::products::property::ruleformats
