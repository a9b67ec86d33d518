// Joins several protocol-6 servers behind one, so Terraform sees a single provider: calls about a
// type go to the server that declares it, provider-level calls go to every server in order, and
// schemas, metadata and capabilities are merged.
//
// Types are routed by the names the servers' metadata gives; their schemas are joined at the first
// schema call. The provider block is published from the first server; the others must declare a
// block of the same value type (their own checks still run in ValidateProviderConfig), or the
// joined schema carries an error. ConfigureProvider runs the servers in order and stops at the
// first that reports an error. Identical diagnostics from several servers are reported once.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/context.h"
#include "base/result.h"
#include "tfplugin/server/provider.h"

namespace tivrak::tfplugin::mux {

using ServerFactory = std::function<std::shared_ptr<server::ProviderServer>()>;

// Builds each server once and learns its type names (no schema is built). Fails when two servers
// declare one type name.
Result<std::shared_ptr<server::ProviderServer>> New(const Context& ctx, std::vector<ServerFactory> factories);

// The union of diagnostics without repeats, in first-seen order.
void AppendUnique(server::Diagnostics& into, const server::Diagnostics& from);

}  // namespace tivrak::tfplugin::mux
