#include "tfplugin/server/deferred.h"

#include <mutex>
#include <utility>

namespace tivrak::tfplugin::server {

namespace {

class DeferredServer final : public ProviderServer {
 public:
  explicit DeferredServer(ProviderBuilder build) : build_(std::move(build)) {}

  GetMetadataResponse GetMetadata(const Context& ctx, const GetMetadataRequest& req) override {
    return Forward(&ProviderServer::GetMetadata, ctx, req);
  }
  GetProviderSchemaResponse GetProviderSchema(const Context& ctx, const GetProviderSchemaRequest& req) override {
    return Forward(&ProviderServer::GetProviderSchema, ctx, req);
  }
  ValidateProviderConfigResponse ValidateProviderConfig(const Context& ctx,
                                                        const ValidateProviderConfigRequest& req) override {
    return Forward(&ProviderServer::ValidateProviderConfig, ctx, req);
  }
  ConfigureProviderResponse ConfigureProvider(const Context& ctx, const ConfigureProviderRequest& req) override {
    return Forward(&ProviderServer::ConfigureProvider, ctx, req);
  }
  StopProviderResponse StopProvider(const Context& ctx, const StopProviderRequest& req) override {
    std::shared_ptr<ProviderServer> built;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (!done_) return {};
      if (!built_.ok()) return StopProviderResponse{built_.error().Message()};
      built = *built_;
    }
    return built->StopProvider(ctx, req);
  }
  ValidateResourceConfigResponse ValidateResourceConfig(const Context& ctx,
                                                        const ValidateResourceConfigRequest& req) override {
    return Forward(&ProviderServer::ValidateResourceConfig, ctx, req);
  }
  ValidateDataResourceConfigResponse ValidateDataResourceConfig(const Context& ctx,
                                                                const ValidateDataResourceConfigRequest& req) override {
    return Forward(&ProviderServer::ValidateDataResourceConfig, ctx, req);
  }
  UpgradeResourceStateResponse UpgradeResourceState(const Context& ctx, const UpgradeResourceStateRequest& req) override {
    return Forward(&ProviderServer::UpgradeResourceState, ctx, req);
  }
  ReadResourceResponse ReadResource(const Context& ctx, const ReadResourceRequest& req) override {
    return Forward(&ProviderServer::ReadResource, ctx, req);
  }
  PlanResourceChangeResponse PlanResourceChange(const Context& ctx, const PlanResourceChangeRequest& req) override {
    return Forward(&ProviderServer::PlanResourceChange, ctx, req);
  }
  ApplyResourceChangeResponse ApplyResourceChange(const Context& ctx, const ApplyResourceChangeRequest& req) override {
    return Forward(&ProviderServer::ApplyResourceChange, ctx, req);
  }
  ImportResourceStateResponse ImportResourceState(const Context& ctx, const ImportResourceStateRequest& req) override {
    return Forward(&ProviderServer::ImportResourceState, ctx, req);
  }
  ReadDataSourceResponse ReadDataSource(const Context& ctx, const ReadDataSourceRequest& req) override {
    return Forward(&ProviderServer::ReadDataSource, ctx, req);
  }
  ValidateActionConfigResponse ValidateActionConfig(const Context& ctx, const ValidateActionConfigRequest& req) override {
    return Forward(&ProviderServer::ValidateActionConfig, ctx, req);
  }
  PlanActionResponse PlanAction(const Context& ctx, const PlanActionRequest& req) override {
    return Forward(&ProviderServer::PlanAction, ctx, req);
  }
  InvokeActionResponse InvokeAction(const Context& ctx, const InvokeActionRequest& req,
                                    const InvokeActionProgressFn& progress) override {
    const Result<std::shared_ptr<ProviderServer>>& p = Built();
    if (!p.ok()) return Failed<InvokeActionResponse>(p.error());
    return (*p)->InvokeAction(ctx, req, progress);
  }

 private:
  const Result<std::shared_ptr<ProviderServer>>& Built() {
    std::call_once(once_, [this] {
      Result<std::shared_ptr<ProviderServer>> b = build_();
      if (b.ok() && !*b) b = Error::New("the provider was not built");
      std::lock_guard<std::mutex> lock(mu_);
      built_ = std::move(b);
      done_ = true;
      build_ = nullptr;  // what the build captured is not needed again
    });
    return built_;
  }

  template <typename Response>
  static Response Failed(const Error& err) {
    Response r;
    r.diagnostics.AddError("Provider start failed", err.Message());
    return r;
  }

  template <typename Response, typename Request>
  Response Forward(Response (ProviderServer::*method)(const Context&, const Request&), const Context& ctx,
                   const Request& req) {
    const Result<std::shared_ptr<ProviderServer>>& p = Built();
    if (!p.ok()) return Failed<Response>(p.error());
    return ((**p).*method)(ctx, req);
  }

  ProviderBuilder build_;
  std::once_flag once_;
  std::mutex mu_;  // done_ and built_ for StopProvider, which never builds
  bool done_ = false;
  Result<std::shared_ptr<ProviderServer>> built_ = Error::New("not built");
};

}  // namespace

std::shared_ptr<ProviderServer> Deferred(ProviderBuilder build) {
  return std::make_shared<DeferredServer>(std::move(build));
}

}  // namespace tivrak::tfplugin::server
