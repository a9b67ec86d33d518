/*
 * Serves a Terraform data source that asks the platform for its rule formats and stores their
 * names as one list. The resource definition binds the schema to the read function, which fetches
 * the names, stores them and then derives the ID from the same list.
 */
#include "apiclient/tumvel/tumvel.h"
#include "base/text.h"
#include "provider/core/common/hash/hash.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/property/property.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;

namespace {

Status DataPropertyRuleFormatsRead(schemamap::Op& op) {
  op.log().Debug("Listing rule formats");
  TIVRAK_ASSIGN_OR_RETURN(auto resp, op.Client(apiclient::tumvel::Client, true)->GetRuleFormats(op.ctx));
  const std::vector<std::string>& items = resp.RuleFormats.Items;
  // An empty answer ends in an error before anything is stored.
  if (items.empty()) return Error::New("no rule formats found");
  TIVRAK_RETURN_IF_ERROR(op.d.Set("rule_format", items));
  // Joining keeps the order, so the same names in another order give another ID.
  op.d.SetId(common::hash::GetSHAString(Join(items, ",")));
  return Ok();
}

}  // namespace

sdk::Resource DataSourcePropertyRuleFormats() {
  return schemamap::NewDataSource({.log_key = "TUMVEL",
                                   .log_name = "dataPropertyRuleFormatsRead",
                                   .description = "Lists the rule formats the platform offers.",
                                   .schema = {{"rule_format", sdk::ListOf(sdk::String()).Computed().Description(
                                                                  "The names of the rule formats")}},
                                   .nothing_matches = schemamap::NothingMatches::Error(),
                                   .read = DataPropertyRuleFormatsRead});
}

}  // namespace tivrak::provider::products::property
