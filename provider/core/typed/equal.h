// Equality of typed model values as Terraform compares them: two values are equal when both are
// null, both unknown, or both known and equal, nested lists and records included (a record by the
// members its rows name). Models hold Nested values, which have no operator== of their own.
#pragma once

#include <algorithm>
#include <tuple>
#include <vector>

#include "tfplugin/framework/model.h"

namespace tivrak::provider::typed {

template <typename T>
bool Same(const T& a, const T& b);
template <typename T>
bool Same(const tfplugin::framework::Nested<T>& a, const tfplugin::framework::Nested<T>& b);
template <typename T>
bool Same(const std::vector<T>& a, const std::vector<T>& b);

template <typename T>
bool Same(const tfplugin::framework::Nested<T>& a, const tfplugin::framework::Nested<T>& b) {
  if (a.state() != b.state()) return false;
  return !a.IsKnown() || Same(*a, *b);
}

template <typename T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const T& x, const T& y) { return Same(x, y); });
}

template <typename T>
bool Same(const T& a, const T& b) {
  if constexpr (requires { T::Fields(); }) {
    return std::apply([&](const auto&... row) { return (Same(a.*(row.member), b.*(row.member)) && ...); },
                      T::Fields());
  } else {
    return a == b;
  }
}

}  // namespace tivrak::provider::typed
