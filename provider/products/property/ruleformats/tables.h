// The rule-format tables as data: the behaviors and criteria of every rule format, read from the
// JSON compiled into the plug-in (data/*.json) and interpreted by one loader. The schema builder
// (schema.h) turns them into schema-map records; the rules builder reads names and rule-tree
// spellings from them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tivrak::provider::products::property::ruleformats {

// One value check of an option. Enumerations compare letter case exactly everywhere.
struct Check {
  enum class Kind { kOneOf, kIntRange, kIntOneOf, kLength, kEmpty, kPattern, kPatternOrVariable, kAnyOf };
  Kind kind = Kind::kEmpty;
  std::vector<std::string> strings;  // kOneOf: the accepted texts in order; the pattern kinds: the pattern
  std::vector<int64_t> ints;   // kIntOneOf: the accepted integers in order; kIntRange, kLength: low, high
  std::vector<Check> members;  // kAnyOf, in order
};

enum class Kind { kBool, kString, kInt, kFloat, kStringList, kBlock, kBlockList };

struct Option {
  std::string name;
  Kind kind = Kind::kString;
  std::string description;
  bool sensitive = false;
  std::optional<Check> check;
  std::vector<Option> fields;  // of a block or list of blocks, shared shapes written out
  std::string tree_name;       // the rule-tree name where the naming rule would give another one
  std::map<std::string, int64_t> tree_values;  // values the rule tree writes as these integers
};

// One behavior or criterion: an optional block of at most one element holding its options, the
// three common ones (locked, uuid, template_uuid) first.
struct Entry {
  std::string name;
  std::string description;
  std::string tree_name;  // as Option::tree_name
  std::vector<Option> options;
};

struct Table {
  std::vector<std::shared_ptr<const Entry>> entries;  // in table order; tables of formats share them
  const Entry* Find(std::string_view name) const;
};

// The tables one rule format offers. Formats whose tables are the same share one Table.
struct FormatTables {
  std::string key;  // the format's block key, as "rules_v2026_09_30"
  std::shared_ptr<const Table> behaviors;
  std::shared_ptr<const Table> criteria;
};

// Calls f for every option of the entry and every field of its nested blocks, depth first in
// table order, with the dotted path of names from the entry ("custom_certificates.subject_rdns.cn").
void VisitOptions(const Entry& e, const std::function<void(const Option& o, const std::string& path)>& f);

// The 23 formats in date order, "rules_v2023_01_05" first, read from the data at the first call
// and never changed afterwards (safe to read from any thread).
const std::vector<FormatTables>& Formats();
// nullptr for a key that names no format.
const FormatTables* FindFormat(std::string_view key);

// The loader behind Formats(), for data other than the compiled-in copy. An error names the data
// and the place that is wrong.
Result<std::vector<FormatTables>> LoadFormats(std::string_view behaviors_json, std::string_view criteria_json,
                                              std::string_view formats_json);

}  // namespace tivrak::provider::products::property::ruleformats
