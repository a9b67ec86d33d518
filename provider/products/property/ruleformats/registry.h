// The rule-format registry: one record per format, in date order, holding the schemas the rules
// builder declares and what the builder needs to write the rule tree in the platform's spelling:
// renamed names, options written as a single object, and values written as integers. The records
// are derived from the tables (tree_name, tree_values, block options), so a format with tables of
// its own gets its mappings with them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "provider/products/property/ruleformats/schema.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::property::ruleformats {

struct RuleFormat {
  std::string version;  // the block key, as "rules_v2026_09_30"
  const tfplugin::sdk::SchemaMap* behaviors_schemas = nullptr;
  const tfplugin::sdk::SchemaMap* criteria_schemas = nullptr;
  // Rule-tree option path joined with a value ("adScalerCircuitBreaker.returnErrorResponseCodeBased.408")
  // -> the value written instead.
  std::map<std::string, json::Any> type_mappings;
  // Lower-camel name ("subjectCn"), or parent and name where the name is renamed only under some
  // parents ("subjectRDNs.name") -> the rule-tree name.
  std::map<std::string, std::string> name_mappings;
  // Dotted rule-tree paths of the options that hold one block, written as that block itself.
  std::set<std::string> should_flatten;
  const FormatSchema* schema = nullptr;
};

// The 23 formats in date order, built at the first call (the first rules-builder read, not the
// schema) and never changed afterwards.
const std::vector<RuleFormat>& RuleFormats();
// nullptr for a key that names no format.
const RuleFormat* FindRuleFormat(std::string_view key);

// The platform's name of a format: "rules_v2026_09_30" -> "v2026-09-30".
std::string FormatName(std::string_view key);

// The snake-case names of the tables in the rule tree's lower camel case: blanks around the name
// dropped; "_", " ", "-" and "." dropped with the next letter raised; a letter after a digit raised;
// the first letter lowered; a capital right after a capital of the name lowered; other characters
// dropped.
std::string LowerCamel(std::string_view name);

// The rules builder's blocks: one optional list of at most one rule per format, under its key.
// A rule holds name, comments, uuid, template_uuid, template_link, advanced_override, is_secure,
// criteria_locked, criteria_must_satisfy, custom_override, variable, children (rule-tree texts of
// other builders), and the format's criterion and behavior lists.
tfplugin::sdk::SchemaMap Schemas();
// Checks that exactly one format block is given; one error naming the keys otherwise.
tfplugin::sdk::Diagnostics ValidateOneFormat(const tfplugin::value::Value& config);

}  // namespace tivrak::provider::products::property::ruleformats
