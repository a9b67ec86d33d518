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

// The diagnostic Terraform shows for an RPC that ended with gRPC status `code` (a
// grpc::StatusCode value) and `message`.
tfplugin::value::Diagnostic RpcFailure(int code, std::string_view message, std::string_view rpc);

class GrpcClient final : public tfplugin::server::ProviderServer {
 public:
  GrpcClient(std::shared_ptr<grpc::Channel> channel, Duration call_timeout);
  ~GrpcClient() override;

  // GetProviderSchema without a copy: an answer is decoded once per distinct answer (its bytes)
  // for the whole test process, and every process that sends the same bytes shares it and the
  // value types it implies.
  std::shared_ptr<const tfplugin::server::GetProviderSchemaResponse> LoadSchema(const Context& ctx);
  // The schemas for encoding and decoding values; set by LoadSchema, or by the driver when a
  // process skips that call.
  void UseSchema(const std::shared_ptr<const tfplugin::server::GetProviderSchemaResponse>& schema);

  // Terraform asks for identity schemas right after the provider schema; UNIMPLEMENTED is fine.
  tfplugin::value::Diagnostics GetResourceIdentitySchemas(const Context& ctx);
  // the plug-in controller: asks the plug-in to exit; whether it answered. Terraform goes on
  // either way.
  bool Shutdown();

  tfplugin::server::GetMetadataResponse GetMetadata(const Context& ctx,
                                                    const tfplugin::server::GetMetadataRequest& req) override;
  tfplugin::server::GetProviderSchemaResponse GetProviderSchema(
      const Context& ctx, const tfplugin::server::GetProviderSchemaRequest& req) override;
  tfplugin::server::ValidateProviderConfigResponse ValidateProviderConfig(
      const Context& ctx, const tfplugin::server::ValidateProviderConfigRequest& req) override;
  tfplugin::server::ConfigureProviderResponse ConfigureProvider(
      const Context& ctx, const tfplugin::server::ConfigureProviderRequest& req) override;
  tfplugin::server::StopProviderResponse StopProvider(
      const Context& ctx, const tfplugin::server::StopProviderRequest& req) override;
  tfplugin::server::ValidateResourceConfigResponse ValidateResourceConfig(
      const Context& ctx, const tfplugin::server::ValidateResourceConfigRequest& req) override;
  tfplugin::server::ValidateDataResourceConfigResponse ValidateDataResourceConfig(
      const Context& ctx, const tfplugin::server::ValidateDataResourceConfigRequest& req) override;
  tfplugin::server::UpgradeResourceStateResponse UpgradeResourceState(
      const Context& ctx, const tfplugin::server::UpgradeResourceStateRequest& req) override;
  tfplugin::server::ReadResourceResponse ReadResource(
      const Context& ctx, const tfplugin::server::ReadResourceRequest& req) override;
  tfplugin::server::PlanResourceChangeResponse PlanResourceChange(
      const Context& ctx, const tfplugin::server::PlanResourceChangeRequest& req) override;
  tfplugin::server::ApplyResourceChangeResponse ApplyResourceChange(
      const Context& ctx, const tfplugin::server::ApplyResourceChangeRequest& req) override;
  tfplugin::server::ImportResourceStateResponse ImportResourceState(
      const Context& ctx, const tfplugin::server::ImportResourceStateRequest& req) override;
  tfplugin::server::ReadDataSourceResponse ReadDataSource(
      const Context& ctx, const tfplugin::server::ReadDataSourceRequest& req) override;
  tfplugin::server::ValidateActionConfigResponse ValidateActionConfig(
      const Context& ctx, const tfplugin::server::ValidateActionConfigRequest& req) override;
  tfplugin::server::PlanActionResponse PlanAction(const Context& ctx,
                                                  const tfplugin::server::PlanActionRequest& req) override;
  tfplugin::server::InvokeActionResponse InvokeAction(
      const Context& ctx, const tfplugin::server::InvokeActionRequest& req,
      const tfplugin::server::InvokeActionProgressFn& progress) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tivrak::tfdriver
