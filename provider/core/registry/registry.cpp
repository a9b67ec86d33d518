/*
 * Keeps the registered sub-providers in order behind one mutex; the free functions all forward to
 * a single shared instance, so they see the same entries.
 */
#include "provider/core/registry/registry.h"

#include <utility>

namespace tivrak::provider::registry {

void Registry::Register(subprovider::Subprovider s) {
  std::lock_guard<std::mutex> lock(mu_);
  entries_.push_back(std::move(s));
}

SubproviderList Registry::List() const {
  std::lock_guard<std::mutex> lock(mu_);
  return entries_;
}

SubproviderList Registry::Take() {
  std::lock_guard<std::mutex> lock(mu_);
  return std::exchange(entries_, {});
}

Registry& Global() {
  // Built on first use, which C++ makes thread-safe, and not destroyed, so it stays usable during
  // exit.
  static Registry* const kRegistry = new Registry();
  return *kRegistry;
}

void RegisterSubprovider(subprovider::Subprovider s) { Global().Register(std::move(s)); }

SubproviderList Subproviders() { return Global().List(); }

SubproviderList TakeSubproviders() { return Global().Take(); }

}  // namespace tivrak::provider::registry
