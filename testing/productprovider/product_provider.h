// An in-process provider that serves product sub-providers against a fake platform: both styles
// behind the multiplexer, each configure call making a session signed for the fake platform, as
// the plug-in binary makes one from the environment's credentials.
//
//   tfdriver::Driver d([&] { return productprovider::New(fp, {reportinggroups::NewSubprovider()}); });
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/clock.h"
#include "provider/core/clients/clients.h"
#include "provider/core/registry/registry.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "tfplugin/server/provider.h"

namespace tivrak::testing::productprovider {

// The plug-in's retrying transport (on unless TIVRAK_RETRY_DISABLED): zero waits are its defaults.
struct Retries {
  Duration wait_min{0};
  Duration wait_max{0};
};

struct Options {
  // Runs on each configure call's client factory before it is handed out: a test installs its
  // doubles here.
  std::function<void(provider::clients::Client&)> clients{};
  // Sessions retry as the plug-in's do; without, a failed request fails at once.
  std::optional<Retries> retries{};
};

// Two sub-providers declaring one type name are a mistake in the test and end the process.
std::shared_ptr<tfplugin::server::ProviderServer> New(const fakeplatform::FakePlatform& fp,
                                                      provider::registry::SubproviderList subproviders,
                                                      Options options = {});

}  // namespace tivrak::testing::productprovider
