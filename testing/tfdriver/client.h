// The driver's side of the protocol: a ProviderServer whose every call is a tfplugin6 RPC on a
// gRPC channel, encoded and decoded with the schemas the plug-in announced. gRPC failures become
// the diagnostics Terraform shows for them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "tfplugin/server/provider.h"

namespace grpc {
class Channel;
}

namespace tivrak::tfdriver {

namespace server = tfplugin::server;
namespace value = tfplugin::value;

// The diagnostic Terraform shows for an RPC that ended with gRPC status `code` (a
// grpc::StatusCode value) and `message`.
value::Diagnostic RpcFailure(int code, std::string_view message, std::string_view rpc);

class GrpcClient final : public server::ProviderServer {
 public:
  GrpcClient(std::shared_ptr<grpc::Channel> channel, Duration call_timeout);
  ~GrpcClient() override;

  // The schemas for encoding and decoding values; set by GetProviderSchema, or by the driver
  // when a process skips that call.
  void UseSchema(const server::GetProviderSchemaResponse& schema);

  // Terraform asks for identity schemas right after the provider schema; UNIMPLEMENTED is fine.
  value::Diagnostics GetResourceIdentitySchemas(const Context& ctx);
  // the plug-in controller: asks the plug-in to exit. Errors are ignored, as Terraform does.
  void Shutdown();

  server::GetMetadataResponse GetMetadata(const Context& ctx, const server::GetMetadataRequest& req) override;
  server::GetProviderSchemaResponse GetProviderSchema(const Context& ctx, const server::GetProviderSchemaRequest& req) override;
  server::ValidateProviderConfigResponse ValidateProviderConfig(const Context& ctx, const server::ValidateProviderConfigRequest& req) override;
  server::ConfigureProviderResponse ConfigureProvider(const Context& ctx, const server::ConfigureProviderRequest& req) override;
  server::StopProviderResponse StopProvider(const Context& ctx, const server::StopProviderRequest& req) override;
  server::ValidateResourceConfigResponse ValidateResourceConfig(const Context& ctx, const server::ValidateResourceConfigRequest& req) override;
  server::ValidateDataResourceConfigResponse ValidateDataResourceConfig(const Context& ctx, const server::ValidateDataResourceConfigRequest& req) override;
  server::UpgradeResourceStateResponse UpgradeResourceState(const Context& ctx, const server::UpgradeResourceStateRequest& req) override;
  server::ReadResourceResponse ReadResource(const Context& ctx, const server::ReadResourceRequest& req) override;
  server::PlanResourceChangeResponse PlanResourceChange(const Context& ctx, const server::PlanResourceChangeRequest& req) override;
  server::ApplyResourceChangeResponse ApplyResourceChange(const Context& ctx, const server::ApplyResourceChangeRequest& req) override;
  server::ImportResourceStateResponse ImportResourceState(const Context& ctx, const server::ImportResourceStateRequest& req) override;
  server::ReadDataSourceResponse ReadDataSource(const Context& ctx, const server::ReadDataSourceRequest& req) override;
  server::ValidateActionConfigResponse ValidateActionConfig(const Context& ctx, const server::ValidateActionConfigRequest& req) override;
  server::PlanActionResponse PlanAction(const Context& ctx, const server::PlanActionRequest& req) override;
  server::InvokeActionResponse InvokeAction(const Context& ctx, const server::InvokeActionRequest& req,
                                            const server::InvokeActionProgressFn& progress) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tivrak::tfdriver
