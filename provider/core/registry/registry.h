// The sub-provider registry: the ordered list the two providers are built from. Products are
// registered from one explicit list (main/products.cpp) rather than static initialisers, which
// the linker drops from static libraries and which run in no defined order.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "provider/core/subprovider/subprovider.h"

namespace tivrak::provider::registry {

using SubproviderPtr = std::shared_ptr<subprovider::Subprovider>;

class Registry {
 public:
  // Appends; nothing is checked (a second registration is simply appended again).
  void Register(SubproviderPtr s);
  // A copy of the entries in registration order.
  std::vector<SubproviderPtr> List() const;

 private:
  mutable std::mutex mu_;
  std::vector<SubproviderPtr> entries_;
};

// The process-wide registry.
Registry& Global();
void RegisterSubprovider(SubproviderPtr s);
std::vector<SubproviderPtr> Subproviders();

}  // namespace tivrak::provider::registry
