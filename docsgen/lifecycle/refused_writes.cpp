/*
 * Wraps a provider server so that the writes made during a refused plan or apply of one type end
 * up in a shared RefusedWrites. Each call notes the platform's request count, forwards to the
 * inner server and, on an error, keeps the writes recorded since that count. The count belongs to
 * the whole platform, so calls must not overlap.
 */
#include "docsgen/lifecycle/refused_writes.h"

#include <utility>

#include "docsgen/lifecycle/runs.h"
#include "tfplugin/server/forwarding.h"

namespace tivrak::docsgen::lifecycle {

namespace {

namespace server = tfplugin::server;

// Holds the platform by reference, so the platform must outlive every server the factory made.
class Keeper final : public server::ForwardingServer {
 public:
  Keeper(std::shared_ptr<server::ProviderServer> inner, const testing::fakeplatform::FakePlatform& fp,
         std::string type, std::shared_ptr<RefusedWrites> into)
      : ForwardingServer(std::move(inner)), fp_(fp), type_(std::move(type)), into_(std::move(into)) {}

  server::PlanResourceChangeResponse PlanResourceChange(
      const Context& ctx, const server::PlanResourceChangeRequest& req) override {
    const size_t since = fp_.RequestCount();
    server::PlanResourceChangeResponse r = ForwardingServer::PlanResourceChange(ctx, req);
    // Warnings do not count as a refusal, and a call of another type leaves nothing behind.
    if (req.type_name == type_ && r.diagnostics.HasError()) Keep(since);
    return r;
  }
  server::ApplyResourceChangeResponse ApplyResourceChange(
      const Context& ctx, const server::ApplyResourceChangeRequest& req) override {
    // Taken before forwarding; taken later, it would miss the writes that this call sends before
    // it fails.
    const size_t since = fp_.RequestCount();
    server::ApplyResourceChangeResponse r = ForwardingServer::ApplyResourceChange(ctx, req);
    if (req.type_name == type_ && r.diagnostics.HasError()) Keep(since);
    return r;
  }

 private:
  void Keep(size_t since) {
    std::vector<std::string> writes;
    for (const testing::fakeplatform::RecordedRequest& w : WritesOf(fp_, since))
      writes.push_back(RequestText(w));
    into_->Keep(std::move(writes));
  }

  const testing::fakeplatform::FakePlatform& fp_;
  std::string type_;
  std::shared_ptr<RefusedWrites> into_;
};

}  // namespace

std::function<std::shared_ptr<server::ProviderServer>()> RefusedWrites::Keeping(
    std::shared_ptr<server::ProviderServer> inner, const testing::fakeplatform::FakePlatform& fp,
    std::string type, std::shared_ptr<RefusedWrites> into) {
  // Each call makes a new Keeper over the same inner server and the same list, so writes add up
  // across them until Clear.
  return [inner = std::move(inner), fp = &fp, type = std::move(type), into = std::move(into)] {
    return std::make_shared<Keeper>(inner, *fp, type, into);
  };
}

std::vector<std::string> RefusedWrites::seen() const {
  std::lock_guard hold(mu_);
  return seen_;
}

void RefusedWrites::Clear() {
  std::lock_guard hold(mu_);
  seen_.clear();
}

// Appends to what earlier calls left; a refusal without writes adds nothing.
void RefusedWrites::Keep(std::vector<std::string> writes) {
  std::lock_guard hold(mu_);
  for (std::string& w : writes) seen_.push_back(std::move(w));
}

}  // namespace tivrak::docsgen::lifecycle
