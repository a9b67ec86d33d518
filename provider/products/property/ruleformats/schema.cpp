/*
 * Turns the option tables behind Formats() into provider schema records, once, at the first call
 * of FormatSchemas(). An entry becomes a list block through EntrySchema, and OptionSchema and
 * OptionsMap call each other to build the options and their nested fields. Results are cached by
 * the address of the table or entry, so formats that share a table share its map as well. The
 * FormatSchema records point into that cache, which is never freed.
 */
#include "provider/products/property/ruleformats/schema.h"

#include <map>

#include "provider/products/property/ruleformats/validators.h"

namespace tivrak::provider::products::property::ruleformats {

namespace sdk = tfplugin::sdk;

namespace {

// The one place that names the toolkit's validator slot.
sdk::Schema WithCheck(sdk::Schema s, const Check& check) {
  return std::move(s).Validate(MakeValidator(check));
}

sdk::SchemaMap OptionsMap(const std::vector<Option>& options);

sdk::Schema OptionSchema(const Option& o) {
  sdk::Schema s;
  switch (o.kind) {
    case Kind::kBool:
      s = sdk::Bool();
      break;
    case Kind::kString:
      s = sdk::String();
      break;
    case Kind::kInt:
      s = sdk::Int();
      break;
    case Kind::kFloat:
      s = sdk::Float();
      break;
    case Kind::kStringList:
      s = sdk::ListOf(sdk::String());
      break;
    case Kind::kBlock:
      // A single block is a list capped at one element; kBlockList below sets no cap, which leaves
      // max_items at 0.
      s = sdk::ListOf(sdk::Block(OptionsMap(o.fields))).MaxItems(1);
      break;
    case Kind::kBlockList:
      s = sdk::ListOf(sdk::Block(OptionsMap(o.fields)));
      break;
  }
  s = std::move(s).Optional().Description(o.description);
  if (o.sensitive) s = std::move(s).Sensitive();
  if (o.check) s = WithCheck(std::move(s), *o.check);
  return s;
}

sdk::SchemaMap OptionsMap(const std::vector<Option>& options) {
  sdk::SchemaMap m;
  // emplace keeps the first of two equal names and drops the second silently, so names must be
  // unique by now; the table loader rejects duplicates.
  for (const Option& o : options) m.emplace(o.name, OptionSchema(o));
  return m;
}

sdk::Schema EntrySchema(const Entry& e) {
  return sdk::ListOf(sdk::Block(OptionsMap(e.options))).Optional().MaxItems(1).Description(e.description);
}

struct Built {
  // FormatSchema holds pointers to these maps. Nodes of a std::map do not move, so the pointers
  // stay valid while later tables are added.
  std::map<const Table*, sdk::SchemaMap> maps;
  std::vector<FormatSchema> formats;
};

// Criteria that several tables share are built once too.
const sdk::SchemaMap& MapOf(const Table& t, Built& b, std::map<const Entry*, sdk::Schema>& entries) {
  auto [it, fresh] = b.maps.try_emplace(&t);
  if (fresh) {
    for (const auto& e : t.entries) {
      auto [ent, new_entry] = entries.try_emplace(e.get());
      if (new_entry) ent->second = EntrySchema(*e);
      it->second.emplace(e->name, ent->second);
    }
  }
  return it->second;
}

sdk::Schema ListOfBlocks(const sdk::SchemaMap& blocks, const char* description) {
  return sdk::ListOf(sdk::Block(blocks)).Optional().Description(description);
}

}  // namespace

const std::vector<FormatSchema>& FormatSchemas() {
  static const Built* built = [] {
    auto* b = new Built();
    std::map<const Entry*, sdk::Schema> entries;
    // Keyed by table like Built::maps, so that formats with the same table get copies of one list
    // record and share its elem_resource.
    std::map<const Table*, sdk::Schema> behavior_lists, criterion_lists;
    for (const FormatTables& f : Formats()) {
      FormatSchema fs;
      fs.tables = &f;
      fs.behaviors = &MapOf(*f.behaviors, *b, entries);
      fs.criteria = &MapOf(*f.criteria, *b, entries);
      auto [bl, new_bl] = behavior_lists.try_emplace(f.behaviors.get());
      if (new_bl) bl->second = ListOfBlocks(*fs.behaviors, "The list of behaviors for a rule");
      auto [cl, new_cl] = criterion_lists.try_emplace(f.criteria.get());
      if (new_cl) cl->second = ListOfBlocks(*fs.criteria, "The list of criteria for a rule");
      fs.behavior_list = bl->second;
      fs.criterion_list = cl->second;
      b->formats.push_back(std::move(fs));
    }
    return b;
  }();
  return built->formats;
}

const FormatSchema* FindFormatSchema(std::string_view key) {
  for (const FormatSchema& f : FormatSchemas()) {
    if (f.tables->key == key) return &f;
  }
  return nullptr;
}

}  // namespace tivrak::provider::products::property::ruleformats
