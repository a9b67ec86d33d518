#include "apiclient/tumvel/tumvel.h"
#include "base/text.h"
#include "provider/core/common/hash/hash.h"
#include "provider/core/meta/meta.h"
#include "provider/products/property/property.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;

namespace {

sdk::Diagnostics DataPropertyRuleFormatsRead(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
  auto op = meta::Must(m);
  op->Log({"TUMVEL", "dataPropertyRuleFormatsRead"})->Debug("Listing rule formats");
  auto resp = op->Client()->Get(apiclient::tumvel::Client, true)->GetRuleFormats(ctx);
  if (!resp.ok()) return sdk::DiagFromErr(resp.error());
  const std::vector<std::string>& items = resp->RuleFormats.Items;
  if (items.empty()) return sdk::DiagFromErr(Error::New("no rule formats found"));
  if (Status s = d.Set("rule_format", items); !s.ok()) return sdk::DiagFromErr(s.error());
  d.SetId(common::hash::GetSHAString(Join(items, ",")));
  return {};
}

}  // namespace

sdk::Resource DataSourcePropertyRuleFormats() {
  sdk::Resource r;
  r.schema = {{"rule_format", sdk::ListOf(sdk::String()).Computed()}};
  r.read = DataPropertyRuleFormatsRead;
  return r;
}

}  // namespace tivrak::provider::products::property
