// A provider built at the first call that needs it. The plug-in answers its handshake before any
// type exists: registering products, building both providers and joining them costs with every
// type, and Terraform waits for the handshake line of every start.
#pragma once

#include <functional>
#include <memory>

#include "base/result.h"
#include "tfplugin/server/provider.h"

namespace tivrak::tfplugin::server {

using ProviderBuilder = std::function<Result<std::shared_ptr<ProviderServer>>()>;

// Every method builds the provider once (callers on other threads wait for that build) and hands
// the call on. A failed build is kept: every call then answers with one error diagnostic,
// "Provider start failed" with the error's text (StopProvider with the text as its error). A
// StopProvider before the build builds nothing: there is nothing running to stop.
std::shared_ptr<ProviderServer> Deferred(ProviderBuilder build);

}  // namespace tivrak::tfplugin::server
