#include "tfplugin/server/forwarding.h"

namespace tivrak::tfplugin::server {

namespace {

template <typename Response>
Response Unreached(value::Diagnostic d) {
  Response r;
  r.diagnostics.push_back(std::move(d));
  return r;
}
template <>
StopProviderResponse Unreached<StopProviderResponse>(value::Diagnostic d) {
  return {std::move(d.detail)};
}

}  // namespace

ProviderServer* ForwardingServer::Inner(value::Diagnostic* unreached) {
  if (!inner_) *unreached = value::Diagnostic::Error("No provider to hand the call on to");
  return inner_.get();
}

template <typename Response, typename... Params, typename... Args>
Response ForwardingServer::Forward(Response (ProviderServer::*call)(const Context&, Params...),
                                   const Context& ctx, const Args&... args) {
  value::Diagnostic unreached;
  ProviderServer* inner = Inner(&unreached);
  if (!inner) return Unreached<Response>(std::move(unreached));
  return (inner->*call)(ctx, args...);
}

GetMetadataResponse ForwardingServer::GetMetadata(const Context& ctx, const GetMetadataRequest& req) {
  return Forward(&ProviderServer::GetMetadata, ctx, req);
}
GetProviderSchemaResponse ForwardingServer::GetProviderSchema(const Context& ctx,
                                                              const GetProviderSchemaRequest& req) {
  return Forward(&ProviderServer::GetProviderSchema, ctx, req);
}
ValidateProviderConfigResponse ForwardingServer::ValidateProviderConfig(
    const Context& ctx, const ValidateProviderConfigRequest& req) {
  return Forward(&ProviderServer::ValidateProviderConfig, ctx, req);
}
ConfigureProviderResponse ForwardingServer::ConfigureProvider(const Context& ctx,
                                                              const ConfigureProviderRequest& req) {
  return Forward(&ProviderServer::ConfigureProvider, ctx, req);
}
StopProviderResponse ForwardingServer::StopProvider(const Context& ctx, const StopProviderRequest& req) {
  return Forward(&ProviderServer::StopProvider, ctx, req);
}
ValidateResourceConfigResponse ForwardingServer::ValidateResourceConfig(
    const Context& ctx, const ValidateResourceConfigRequest& req) {
  return Forward(&ProviderServer::ValidateResourceConfig, ctx, req);
}
ValidateDataResourceConfigResponse ForwardingServer::ValidateDataResourceConfig(
    const Context& ctx, const ValidateDataResourceConfigRequest& req) {
  return Forward(&ProviderServer::ValidateDataResourceConfig, ctx, req);
}
UpgradeResourceStateResponse ForwardingServer::UpgradeResourceState(const Context& ctx,
                                                                    const UpgradeResourceStateRequest& req) {
  return Forward(&ProviderServer::UpgradeResourceState, ctx, req);
}
ReadResourceResponse ForwardingServer::ReadResource(const Context& ctx, const ReadResourceRequest& req) {
  return Forward(&ProviderServer::ReadResource, ctx, req);
}
PlanResourceChangeResponse ForwardingServer::PlanResourceChange(const Context& ctx,
                                                                const PlanResourceChangeRequest& req) {
  return Forward(&ProviderServer::PlanResourceChange, ctx, req);
}
ApplyResourceChangeResponse ForwardingServer::ApplyResourceChange(const Context& ctx,
                                                                  const ApplyResourceChangeRequest& req) {
  return Forward(&ProviderServer::ApplyResourceChange, ctx, req);
}
ImportResourceStateResponse ForwardingServer::ImportResourceState(const Context& ctx,
                                                                  const ImportResourceStateRequest& req) {
  return Forward(&ProviderServer::ImportResourceState, ctx, req);
}
ReadDataSourceResponse ForwardingServer::ReadDataSource(const Context& ctx,
                                                        const ReadDataSourceRequest& req) {
  return Forward(&ProviderServer::ReadDataSource, ctx, req);
}
ValidateActionConfigResponse ForwardingServer::ValidateActionConfig(const Context& ctx,
                                                                    const ValidateActionConfigRequest& req) {
  return Forward(&ProviderServer::ValidateActionConfig, ctx, req);
}
PlanActionResponse ForwardingServer::PlanAction(const Context& ctx, const PlanActionRequest& req) {
  return Forward(&ProviderServer::PlanAction, ctx, req);
}
InvokeActionResponse ForwardingServer::InvokeAction(const Context& ctx, const InvokeActionRequest& req,
                                                    const InvokeActionProgressFn& progress) {
  return Forward(&ProviderServer::InvokeAction, ctx, req, progress);
}

}  // namespace tivrak::tfplugin::server
