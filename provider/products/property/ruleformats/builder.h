// The rules builder: one format block of the rules builder's configuration, as written, turned
// into a rule tree in the platform's spelling (see registry.h for the format's mappings).
#pragma once

#include <string>
#include <vector>

#include "apiclient/tumvel/types.h"
#include "base/json.h"
#include "base/result.h"
#include "provider/products/property/ruleformats/registry.h"
#include "tfplugin/value/value.h"

namespace tivrak::provider::products::property::ruleformats {

// What the rules builder outputs: the rule tree beside the name of its format, so that a parent
// can check the formats of its children.
struct RulesUpdateWithFormat : apiclient::tumvel::RulesUpdate {
  std::string RuleFormat;  // "v2026-09-30"
  TIVRAK_JSON_RECORD(RulesUpdateWithFormat);
};

// One behavior or criterion as written: its table name and its options that hold a value (the
// configuration's nulls and unwritten lists of blocks left out), with the tables' names.
struct RuleItem {
  std::string Name;
  json::Any::Object Item;
};

// "expected 1 element(s), got 2 - [a, b]": a list element that gives more than one behavior or
// criterion.
Error TooManyElementsError(const std::vector<std::string>& names);

// The items of a rule's "behavior" or "criterion" list, one per element (an element that gives
// none is skipped). `key` names the list in errors ("rules_v2026_09_30.0.criterion"), each
// wrapped as "<key>.<index>: ...".
Result<std::vector<RuleItem>> GetItemList(const tfplugin::value::Value& list, const std::string& key);

// Option keys in lower camel case at every depth, then the format's names; options without a
// value dropped.
json::Any::Object MapKeysToCamelCase(const json::Any::Object& options, const RuleFormat& f);
// Walks options under the dotted rule-tree path `path`: names the format maps by their parent
// renamed, flattened options written as their single block (nothing for none), and values the
// format writes otherwise replaced; nested blocks walked the same way.
json::Any::Object RemapOptionValues(const std::string& path, const json::Any::Object& options,
                                    const RuleFormat& f);
// Rule-tree behaviors (or criteria) in the order written, with locked, uuid and template_uuid
// lifted out of the options.
std::vector<apiclient::tumvel::RuleBehavior> BuildRuleBehaviors(std::vector<RuleItem> items, const RuleFormat& f);

class RulesBuilder {
 public:
  explicit RulesBuilder(const RuleFormat& f) : f_(f) {}
  // The rule tree of the format's block (the value under the format's key in the configuration:
  // a list of at most one rule). Children are the texts other builders produced; each must use
  // this format.
  Result<RulesUpdateWithFormat> Build(const tfplugin::value::Value& block) const;

 private:
  const RuleFormat& f_;
};

}  // namespace tivrak::provider::products::property::ruleformats
