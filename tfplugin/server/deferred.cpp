#include "tfplugin/server/deferred.h"

#include <mutex>
#include <utility>

namespace tivrak::tfplugin::server {

namespace {

class DeferredServer final : public ProviderServer {
 public:
  explicit DeferredServer(ProviderBuilder build) : build_(std::move(build)) {}

// Every method whose answer is `<Method>Response` for a `<Method>Request` is handed on as it is.
#define TIVRAK_DEFERRED_FORWARD(Method)                                                  \
  Method##Response Method(const Context& ctx, const Method##Request& req) override { \
    return Forward(&ProviderServer::Method, ctx, req);                               \
  }

  TIVRAK_DEFERRED_FORWARD(GetMetadata)
  TIVRAK_DEFERRED_FORWARD(GetProviderSchema)
  TIVRAK_DEFERRED_FORWARD(ValidateProviderConfig)
  TIVRAK_DEFERRED_FORWARD(ConfigureProvider)
  TIVRAK_DEFERRED_FORWARD(ValidateResourceConfig)
  TIVRAK_DEFERRED_FORWARD(ValidateDataResourceConfig)
  TIVRAK_DEFERRED_FORWARD(UpgradeResourceState)
  TIVRAK_DEFERRED_FORWARD(ReadResource)
  TIVRAK_DEFERRED_FORWARD(PlanResourceChange)
  TIVRAK_DEFERRED_FORWARD(ApplyResourceChange)
  TIVRAK_DEFERRED_FORWARD(ImportResourceState)
  TIVRAK_DEFERRED_FORWARD(ReadDataSource)
  TIVRAK_DEFERRED_FORWARD(ValidateActionConfig)
  TIVRAK_DEFERRED_FORWARD(PlanAction)
#undef TIVRAK_DEFERRED_FORWARD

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
