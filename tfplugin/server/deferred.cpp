#include "tfplugin/server/deferred.h"

#include <mutex>
#include <utility>

#include "tfplugin/server/forwarding.h"

namespace tivrak::tfplugin::server {

namespace {

class DeferredServer final : public ForwardingServer {
 public:
  explicit DeferredServer(ProviderBuilder build) : build_(std::move(build)) {}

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

 protected:
  ProviderServer* Inner(value::Diagnostic* unreached) override {
    const Result<std::shared_ptr<ProviderServer>>& p = Built();
    if (p.ok()) return p->get();
    *unreached = value::Diagnostic::Error("Provider start failed", p.error().Message());
    return nullptr;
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
