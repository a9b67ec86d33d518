// List and map utilities.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/result.h"

namespace tivrak::provider::common::collections {

const Error& ErrDuplicateKey();  // "duplicate key"

inline bool StringInSlice(const std::vector<std::string>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Copies `source` into `target`; stops at the first key already present (entries copied before
// stay) with ErrDuplicateKey.
template <typename K, typename V, typename C>
Status AddMap(std::map<K, V, C>& target, const std::map<K, V, C>& source) {
  for (const auto& [k, v] : source) {
    if (!target.emplace(k, v).second) return ErrDuplicateKey();
  }
  return Ok();
}

// Replaces every element by `fn` of it, in place, and returns the list.
template <typename T, typename F>
std::vector<T>& ForEachInSlice(std::vector<T>& list, F fn) {
  for (T& e : list) e = fn(e);
  return list;
}

}  // namespace tivrak::provider::common::collections
