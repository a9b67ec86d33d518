#include "provider/core/clients/clients.h"

namespace tivrak::provider::clients {

std::shared_ptr<void> Client::Double(const std::type_info& type) const {
  auto it = doubles_.find(type);
  return it == doubles_.end() ? nullptr : it->second;
}

}  // namespace tivrak::provider::clients
