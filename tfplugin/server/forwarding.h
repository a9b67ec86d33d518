// A server that hands every call on to another one as it is: the base of a server that watches or
// changes a few calls. It overrides those only; the rest, and every call added to ProviderServer
// later, go on without a line of its own (a call added there is forwarded here, once).
#pragma once

#include <memory>

#include "tfplugin/server/provider.h"

namespace tivrak::tfplugin::server {

class ForwardingServer : public ProviderServer {
 public:
  explicit ForwardingServer(std::shared_ptr<ProviderServer> inner) : inner_(std::move(inner)) {}

  GetMetadataResponse GetMetadata(const Context& ctx, const GetMetadataRequest& req) override;
  GetProviderSchemaResponse GetProviderSchema(const Context& ctx,
                                              const GetProviderSchemaRequest& req) override;
  ValidateProviderConfigResponse ValidateProviderConfig(const Context& ctx,
                                                        const ValidateProviderConfigRequest& req) override;
  ConfigureProviderResponse ConfigureProvider(const Context& ctx,
                                              const ConfigureProviderRequest& req) override;
  StopProviderResponse StopProvider(const Context& ctx, const StopProviderRequest& req) override;
  ValidateResourceConfigResponse ValidateResourceConfig(const Context& ctx,
                                                        const ValidateResourceConfigRequest& req) override;
  ValidateDataResourceConfigResponse ValidateDataResourceConfig(
      const Context& ctx, const ValidateDataResourceConfigRequest& req) override;
  UpgradeResourceStateResponse UpgradeResourceState(const Context& ctx,
                                                    const UpgradeResourceStateRequest& req) override;
  ReadResourceResponse ReadResource(const Context& ctx, const ReadResourceRequest& req) override;
  PlanResourceChangeResponse PlanResourceChange(const Context& ctx,
                                                const PlanResourceChangeRequest& req) override;
  ApplyResourceChangeResponse ApplyResourceChange(const Context& ctx,
                                                  const ApplyResourceChangeRequest& req) override;
  ImportResourceStateResponse ImportResourceState(const Context& ctx,
                                                  const ImportResourceStateRequest& req) override;
  ReadDataSourceResponse ReadDataSource(const Context& ctx, const ReadDataSourceRequest& req) override;
  ValidateActionConfigResponse ValidateActionConfig(const Context& ctx,
                                                    const ValidateActionConfigRequest& req) override;
  PlanActionResponse PlanAction(const Context& ctx, const PlanActionRequest& req) override;
  InvokeActionResponse InvokeAction(const Context& ctx, const InvokeActionRequest& req,
                                    const InvokeActionProgressFn& progress) override;

 protected:
  ForwardingServer() = default;
  // The server a call goes on to: the one given. A server that comes by it only at the call
  // (one built late) says which here; where there is none, it fills `unreached` with the error
  // every call then answers (StopProvider with its detail as the error).
  virtual ProviderServer* Inner(value::Diagnostic* unreached);

 private:
  template <typename Response, typename... Params, typename... Args>
  Response Forward(Response (ProviderServer::*call)(const Context&, Params...), const Context& ctx,
                   const Args&... args);

  std::shared_ptr<ProviderServer> inner_;
};

}  // namespace tivrak::tfplugin::server
