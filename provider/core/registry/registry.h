// The sub-provider registry: the ordered list the two providers are built from. Products are
// registered from one explicit list (main/products.cpp) rather than static initialisers, which
// the linker drops from static libraries and which run in no defined order.
#pragma once

#include <mutex>
#include <vector>

#include "provider/core/subprovider/subprovider.h"

namespace tivrak::provider::registry {

using SubproviderList = std::vector<subprovider::Subprovider>;

class Registry {
 public:
  // Appends; nothing is checked (a second registration is simply appended again).
  void Register(subprovider::Subprovider s);
  // A copy of the entries in registration order.
  SubproviderList List() const;
  // The entries in registration order, moved out: the registry is empty afterwards. The plug-in
  // builds its providers from the list once and keeps no second copy of every type.
  SubproviderList Take();

 private:
  mutable std::mutex mu_;
  SubproviderList entries_;
};

// The process-wide registry.
Registry& Global();
void RegisterSubprovider(subprovider::Subprovider s);
SubproviderList Subproviders();
SubproviderList TakeSubproviders();

}  // namespace tivrak::provider::registry
