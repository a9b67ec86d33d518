/*
 * Prepares one DNS operation; the initializers build on each other in member order: meta first,
 * then its logger, then the context carrying that logger, then the client.
 */
#include "provider/products/dns/operation.h"

#include "apiclient/session/session.h"
#include "provider/core/meta/meta.h"

namespace tivrak::provider::products::dns {

Operation::Operation(const Context& ctx, const tfplugin::sdk::Meta& meta, std::string_view name)
    : m(meta::Must(meta)),
      log(m->Log({"TivrakDNS", std::string(name)})),
      ctx(apiclient::session::ContextWithOptions(ctx, {apiclient::session::WithContextLog(log)})),
      client(m->Client()->Get(apiclient::dns::Client)) {}

}  // namespace tivrak::provider::products::dns
