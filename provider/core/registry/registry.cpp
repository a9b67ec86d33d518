#include "provider/core/registry/registry.h"

namespace tivrak::provider::registry {

void Registry::Register(SubproviderPtr s) {
  std::lock_guard<std::mutex> lock(mu_);
  entries_.push_back(std::move(s));
}

std::vector<SubproviderPtr> Registry::List() const {
  std::lock_guard<std::mutex> lock(mu_);
  return entries_;
}

Registry& Global() {
  static Registry* const kRegistry = new Registry();
  return *kRegistry;
}

void RegisterSubprovider(SubproviderPtr s) { Global().Register(std::move(s)); }

std::vector<SubproviderPtr> Subproviders() { return Global().List(); }

}  // namespace tivrak::provider::registry
