// The product's settings with every wait a millisecond long, for flows in process.
#pragma once

#include <chrono>

#include "provider/products/morviks/morviks.h"

namespace tivrak::provider::products::morviks::testsupport {

inline SubproviderConfig Fast() {
  const Duration ms = std::chrono::milliseconds(1);
  SubproviderConfig c;
  c.activation = {.poll_minimum = ms, .poll_interval = ms};
  c.pellor = {.poll_interval = ms, .init_window = ms, .delete_timeout = std::chrono::milliseconds(300)};
  c.pellor_group_items = {.poll_interval = ms};
  return c;
}

}  // namespace tivrak::provider::products::morviks::testsupport
