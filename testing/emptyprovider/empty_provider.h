// A provider with no resources, data sources or configuration: enough to start a plug-in
// process and drive the protocol's provider-level calls.
#pragma once

#include <atomic>

#include "tfplugin/server/provider.h"

namespace tivrak::testing::emptyprovider {

class EmptyProvider : public tfplugin::server::ProviderServer {
 public:
  tfplugin::server::GetProviderSchemaResponse GetProviderSchema(
      const Context& ctx, const tfplugin::server::GetProviderSchemaRequest& req) override;
  tfplugin::server::ValidateProviderConfigResponse ValidateProviderConfig(
      const Context& ctx, const tfplugin::server::ValidateProviderConfigRequest& req) override;
  tfplugin::server::ConfigureProviderResponse ConfigureProvider(
      const Context& ctx, const tfplugin::server::ConfigureProviderRequest& req) override;
  tfplugin::server::StopProviderResponse StopProvider(const Context& ctx,
                                                      const tfplugin::server::StopProviderRequest& req) override;

  int configure_calls() const { return configure_calls_.load(); }
  int stop_calls() const { return stop_calls_.load(); }

 private:
  std::atomic<int> configure_calls_{0};
  std::atomic<int> stop_calls_{0};
};

}  // namespace tivrak::testing::emptyprovider
