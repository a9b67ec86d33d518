/*
 * Provides the data source that reads the rule tree of a property's latest version as JSON. The
 * schema at the end hands each read to DataPropertyRulesRead, which checks the configuration,
 * looks up the latest version, checks a requested rule format and only then fetches the tree. The
 * version lookup has to come first, because it supplies the version number and any contract or
 * group left out. Results reach the state only after every request has succeeded.
 */
#include <algorithm>

#include "apiclient/tumvel/tumvel.h"
#include "base/json.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/property/errors.h"
#include "provider/products/property/internal.h"
#include "provider/products/property/property.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;

namespace tumvel = apiclient::tumvel;

namespace {

// Each of `keys` that is configured needs all the others too.
sdk::Diagnostics RequiredTogether(const tfplugin::value::Value& config, const std::vector<std::string>& keys) {
  sdk::Diagnostics out;
  // Without a known configuration there are no attributes to look at, so nothing is reported.
  if (config.IsNullOrUnknown()) return out;
  std::vector<std::string> set;
  for (const auto& k : keys) {
    // Only null counts as left out; an empty text counts as configured.
    if (!config.GetAttr(k).IsNull()) set.push_back(k);
  }
  // None set is as good as all set; only a mix is refused.
  if (set.empty() || set.size() == keys.size()) return out;
  // One error for each key that is present, placed on that key: with only contract_id set, there
  // is a single error on contract_id.
  for (const auto& k : set) {
    out.AddError("\"" + k + "\": all of `" + Join(keys, ",") + "` must be specified", "",
                 tfplugin::value::AttributePath().Attr(k));
  }
  return out;
}

Status DataPropertyRulesRead(schemamap::Op& op) {
  // Checked here: the toolkit runs checks of the whole configuration for resources only.
  if (auto both = RequiredTogether(op.d.GetRawConfig(), {"contract_id", "group_id"}); both.HasError()) {
    return op.Append(both);
  }
  op.log().Debug("Reading property rules");
  auto client = op.Client(apiclient::tumvel::Client, true);
  // Identifiers in their stored form, as the state functions write them.
  const std::string property_id = common::str::AddPrefix(op.d.Get("property_id").String(), "prp_");
  // Either ID may be left out, and the empty checks after the version lookup depend on an empty ID
  // staying empty here.
  std::string contract_id = common::str::AddPrefix(op.d.Get("contract_id").String(), "ctr_");
  std::string group_id = common::str::AddPrefix(op.d.Get("group_id").String(), "grp_");

  // Always the latest version: the schema says a version of one's own is not supported.
  auto latest = client->GetLatestVersion(op.ctx, {property_id, "", contract_id, group_id});
  if (!latest.ok()) return latest.error();
  // A configured ID wins; the property's own is taken only where none was given.
  if (contract_id.empty()) contract_id = latest->ContractID;
  if (group_id.empty()) group_id = latest->GroupID;

  const std::string rule_format = op.d.Get("rule_format").String();
  // A rule format is optional. When one is given, it is checked against the list from the service,
  // so a wrong name fails with the available ones instead of a failed tree request.
  if (!rule_format.empty()) {
    auto formats = client->GetRuleFormats(op.ctx);
    if (!formats.ok()) return formats.error();
    const auto& items = formats->RuleFormats.Items;
    if (std::find(items.begin(), items.end(), rule_format) == items.end()) {
      return Errorf("rule format {} is not available; available: {}", Quote(rule_format), Join(items, ", "));
    }
  }

  tumvel::GetRuleTreeRequest req;
  req.PropertyID = property_id;
  // Pins the tree to the version just looked up, and the same number is written to the state
  // below, so the two agree.
  req.PropertyVersion = latest->Version.PropertyVersion;
  req.ContractID = contract_id;
  req.GroupID = group_id;
  // Asks the service to validate the rules along with the read; its findings fill the "errors"
  // attribute.
  req.ValidateRules = true;
  req.RuleFormat = rule_format;
  auto tree = client->GetRuleTree(op.ctx, req);
  // Any failure of this request is reported under ErrRulesNotFound, with the cause appended.
  if (!tree.ok()) return Errorf("{}: {}", ErrRulesNotFound, Text{tree.error()});

  // Only the comments and the rules go into the JSON, not the rest of the response.
  tumvel::RulesUpdate update;
  update.Comments = tree->Comments;
  update.Rules = tree->Rules;
  // The indent is part of the text kept in the state, so changing it changes the value for
  // existing users.
  auto rules = json::MarshalIndent(update, "", " ");
  if (!rules.ok()) return rules.error();
  // Validation errors in the tree do not fail the read. They are stored as JSON, and the attribute
  // stays an empty text when there are none.
  std::string errors;
  if (!tree->Response.Errors.empty()) {
    auto e = json::MarshalIndent(tree->Response.Errors, "", "  ");
    if (!e.ok()) return e.error();
    errors = std::move(*e);
  }

  // The contract and group may come from the version lookup, so they are given their prefix again
  // before being stored.
  for (const auto& [key, v] : std::vector<std::pair<const char*, sdk::Val>>{
           {"property_id", property_id},
           {"contract_id", common::str::AddPrefix(contract_id, "ctr_")},
           {"group_id", common::str::AddPrefix(group_id, "grp_")},
           {"version", sdk::Val::Int64(req.PropertyVersion)},
           {"rules", *rules},
           {"errors", errors}}) {
    // Stops at the first attribute that cannot be set, before the ID is assigned.
    TIVRAK_RETURN_IF_ERROR(op.d.Set(key, v));
  }
  op.d.SetId(property_id);
  return Ok();
}

}  // namespace

// The contract and group are computed as well as optional, because the read writes them back even
// when the configuration leaves them out.
sdk::Resource DataSourcePropertyRules() {
  namespace tf = common::tf;
  return schemamap::NewDataSource(
      {.log_key = "TUMVEL",
       .log_name = "dataPropertyRulesRead",
       .description = "Reads the rule tree of a property's latest version.",
       .schema =
           {
               {"contract_id", PrefixedID(kContractPrefix)
                                   .Optional()
                                   .Computed()
                                   .Validate(tf::NotBlank())
                                   .Description("The ID of the property's contract, with or without the ctr_ "
                                                "prefix; give it together "
                                                "with `group_id`. Read from the property when left out.")},
               {"group_id",
                PrefixedID(kGroupPrefix)
                    .Optional()
                    .Computed()
                    .Validate(tf::NotBlank())
                    .Description(
                        "The ID of the property's group, with or without the grp_ prefix; give it together "
                        "with `contract_id`. Read from the property when left out.")},
               {"property_id", RequiredID(kPropertyPrefix)
                                   .Description("ID of the property whose rules to read")},
               {"version", sdk::Int().Optional().Computed().Description(
                               "This is a computed value - provider will always use 'latest' version, "
                               "providing own version "
                               "number is not supported")},
               {"rules", sdk::String().Computed().Description("JSON Rule representation")},
               {"rule_format", sdk::String().Optional().Description("Rule format")},
               {"errors", sdk::String().Computed().Description("Rule validation errors, as JSON")},
           },
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = DataPropertyRulesRead});
}

}  // namespace tivrak::provider::products::property
