#include "provider/products/dns/operation.h"

#include "apiclient/session/session.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/meta/meta.h"

namespace tivrak::provider::products::dns {

Operation::Operation(const Context& ctx, const tfplugin::sdk::Meta& meta, std::string_view name)
    : m(meta::Must(meta)),
      log(m->Log({"TivrakDNS", std::string(name)})),
      ctx(apiclient::session::ContextWithOptions(ctx, {apiclient::session::WithContextLog(log)})),
      client(m->Client()->Get(apiclient::dns::Client)) {}

tfplugin::sdk::Diagnostics Fail(std::string summary, std::string detail) {
  tfplugin::sdk::Diagnostics d;
  d.AddError(std::move(summary), std::move(detail));
  return d;
}

tfplugin::sdk::Diagnostics RemoveGone(tfplugin::sdk::ResourceData& d, std::string_view name) {
  auto [summary, detail] = common::gone::Warning(name, d.Id());
  d.SetId("");
  tfplugin::sdk::Diagnostics out;
  out.AddWarning(std::move(summary), std::move(detail));
  return out;
}

}  // namespace tivrak::provider::products::dns
