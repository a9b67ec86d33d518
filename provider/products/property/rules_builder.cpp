#include <algorithm>

#include "base/json.h"
#include "provider/core/common/hash/hash.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/property/property.h"
#include "provider/products/property/ruleformats/builder.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;

namespace rf = ruleformats;

namespace {

Status DataSourcePropertyRulesBuilderRead(schemamap::Op& op) {
  // The configuration as written: an option left out must stay out of the rule tree, while a
  // written false, 0 or "" is part of it.
  const tfplugin::value::Value config = op.d.GetRawConfig();
  // Checked here: the toolkit runs checks of the whole configuration for resources only.
  if (sdk::Diagnostics one = rf::ValidateOneFormat(config); one.HasError()) return op.Append(one);
  const auto& formats = rf::RuleFormats();
  auto f = std::find_if(formats.begin(), formats.end(), [&](const rf::RuleFormat& f) {
    const tfplugin::value::Value block = config.GetAttr(f.version);
    return block.IsKnown() && !block.IsNull() && block.Length() > 0;
  });
  if (f == formats.end()) return Error::New("no rule format block given");
  auto built = rf::RulesBuilder(*f).Build(config.GetAttr(f->version));
  if (!built.ok()) return built.error();
  auto text = json::MarshalIndent(*built, "", "  ");
  if (!text.ok()) return text.error();
  for (const auto& [key, v] : {std::pair{"json", *text}, std::pair{"rule_format", built->RuleFormat}}) {
    if (Status s = op.d.Set(key, v); !s.ok()) return s.error();
  }
  op.d.SetId(common::hash::GetSHAString(*text));
  return Ok();
}

}  // namespace

sdk::Resource DataSourcePropertyRulesBuilder() {
  // The 23 formats' tables are built at the first call that needs the schema, not at start.
  return schemamap::NewDataSource(
      {.description =
           "Builds a property's rule tree from typed blocks: one block per rule format, such as `rules_v2026_09_30`, "
           "exactly one of them given, holding a rule with its criteria, behaviors, variables and child rules. "
           "`json` is the rule tree as JSON with its rule format, for the `rules` of a property or an include.",
       .schema_func =
           [] {
             sdk::SchemaMap m = rf::Schemas();
             m.emplace("json",
                       sdk::String().Computed().Description("The rule tree as JSON, with its rule format"));
             m.emplace("rule_format",
                       sdk::String().Computed().Description("The rule format the rule tree is written in, "
                                                            "such as v2026-09-30, from the block given"));
             return m;
           },
       .nothing_matches = schemamap::NothingMatches::Local(),
       .read = DataSourcePropertyRulesBuilderRead});
}

}  // namespace tivrak::provider::products::property
