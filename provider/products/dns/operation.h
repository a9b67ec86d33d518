// What every DNS operation starts with, and how it reports a failure.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "apiclient/dns/dns.h"
#include "apiclient/log/log.h"
#include "base/context.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/core/schemamap/schemamap.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::meta {
class Meta;
}

namespace tivrak::provider::products::dns {

// The logger for the operation's name, a request context carrying it (so the client logs
// through it too) and the DNS client over the configure call's session.
struct Operation {
  Operation(const Context& ctx, const tfplugin::sdk::Meta& meta, std::string_view name);
  std::shared_ptr<meta::Meta> m;
  std::shared_ptr<apiclient::log::Interface> log;
  Context ctx;
  std::shared_ptr<apiclient::dns::DNS> client;
};

// One error diagnostic.
using schemamap::Fail;
// A state write that failed: "setting property value: <why>".
using schemamap::SetFailed;
// An object gone on the platform: out of state with the warning "<name> not found".
using schemamap::RemoveGone;

}  // namespace tivrak::provider::products::dns
