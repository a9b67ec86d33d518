// References to copies, for optional request fields.
#pragma once

#include <memory>

namespace tivrak::provider::common::ptr {

template <typename T>
std::shared_ptr<T> To(T v) {
  return std::make_shared<T>(std::move(v));
}

}  // namespace tivrak::provider::common::ptr
