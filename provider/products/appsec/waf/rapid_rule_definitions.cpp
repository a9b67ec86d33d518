/*
 * Turns the JSON text of a rule list into definitions and back, and decides whether two such texts
 * mean the same. The string type passes both texts through the strict reader and hands the lists
 * to the difference finder; an empty answer counts as equal. Differences go to the log only, while
 * a text that cannot be read becomes a diagnostic.
 */
#include <fmt/format.h>

#include <algorithm>

#include "base/text.h"
#include "provider/core/log/log.h"
#include "provider/products/appsec/normalize.h"
#include "provider/products/appsec/waf/rapid_rules.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;

constexpr size_t kMaxDifferences = 10;

std::string Show(const api::RuleDefinition& d) {
  Result<std::string> text = json::Marshal(d);
  return text.ok() ? *text : "?";
}

class DefinitionsType final : public framework::StringType {
 public:
  std::string ToString() const override { return "rapidRuleDefinitionsStateType"; }
  bool Equal(const framework::AttrType& other) const override {
    return dynamic_cast<const DefinitionsType*>(&other) != nullptr;
  }
  bool StringSemanticEquals(const Context& ctx, const framework::String& prior, const framework::String& proposed,
                            framework::Diagnostics* diags) const override {
    const std::string& was = prior.ValueString();
    const std::string& now = proposed.ValueString();
    // A null value reads as empty text, so null equals null but not the text "null", and neither
    // case reaches the reader.
    if (was.empty() || now.empty()) return was == now;
    Result<RuleDefinitions> a = DeserializeRuleDefinitions(was);
    if (!a.ok()) {
      diags->AddError("Unable to deserialize API state", a.error().Message());
      return false;
    }
    Result<RuleDefinitions> b = DeserializeRuleDefinitions(now);
    if (!b.ok()) {
      diags->AddError("Unable to deserialize API state", b.error().Message());
      return false;
    }
    std::vector<std::string> found = RuleDefinitionDifferences(std::move(*b), std::move(*a));
    if (found.empty()) return true;
    std::string text = Join(found, "\n ");
    std::replace(text.begin(), text.end(), ',', '\n');
    log::FromContext(ctx)->Error(text);
    return false;
  }
};

}  // namespace

Result<RuleDefinitions> DeserializeRuleDefinitions(std::string_view text) {
  RuleDefinitions defs;
  if (text.empty()) return defs;
  TIVRAK_RETURN_IF_ERROR(UnmarshalStrict(text, defs));
  return defs;
}

Result<std::string> SerializeRuleDefinitions(const RuleDefinitions& defs) { return json::Marshal(defs); }

Result<std::string> SerializeIndentRuleDefinitions(const RuleDefinitions& defs) {
  return json::MarshalIndent(defs, "", "  ");
}

std::vector<std::string> RuleDefinitionDifferences(RuleDefinitions proposed, RuleDefinitions prior) {
  std::vector<std::string> found;
  auto unnumbered = [](const RuleDefinitions& l) {
    return std::any_of(l.begin(), l.end(), [](const api::RuleDefinition& d) { return !d.ID.has_value(); });
  };
  // Must come before the sort, whose comparison dereferences both IDs. Two identical lists
  // therefore still differ if an entry has no ID.
  if (unnumbered(proposed) || unnumbered(prior)) return {"rule_definitions: a rule definition has no id"};
  // A null list and an empty one both have size 0, so without this they would pass as equal.
  if (proposed.IsNull() != prior.IsNull())
    return {fmt::format("rule_definitions: {} != {}", proposed.IsNull() ? "null" : "a list",
                        prior.IsNull() ? "null" : "a list")};
  // Highest ID first, so an index in a message counts sorted rules: with IDs 1 and 2, [0] is rule
  // 2.
  auto by_id = [](const api::RuleDefinition& x, const api::RuleDefinition& y) { return *x.ID > *y.ID; };
  std::sort(proposed.begin(), proposed.end(), by_id);
  std::sort(prior.begin(), prior.end(), by_id);
  if (proposed.size() != prior.size())
    found.push_back(fmt::format("rule_definitions: {} rules != {} rules", proposed.size(), prior.size()));
  // Pairs go by position: IDs 3, 2, 1 against 3, 1 give the size line, then 2 against 1 at [1].
  // The size line counts towards the ten.
  for (size_t i = 0; i < std::min(proposed.size(), prior.size()) && found.size() < kMaxDifferences; ++i) {
    if (!(proposed[i] == prior[i]))
      found.push_back(fmt::format("rule_definitions[{}]: {} != {}", i, Show(proposed[i]), Show(prior[i])));
  }
  return found;
}

std::shared_ptr<const framework::StringType> RapidRuleDefinitionsType() {
  static const auto kType = std::make_shared<const DefinitionsType>();
  return kType;
}

}  // namespace tivrak::provider::products::appsec
