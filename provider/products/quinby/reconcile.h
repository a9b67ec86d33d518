// The areas of an application that live beside its body on the platform (connectors, the identity
// provider with its directories and groups, the access-control service with its rules) share one
// shape: checked at validation, brought into line with the plan after the body is sent, and read
// back into state. A step whose planned value equals the prior one makes no call.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apiclient/quinby/quinby.h"
#include "provider/core/typed/equal.h"
#include "provider/core/typed/typed.h"
#include "tfplugin/framework/model.h"

namespace tivrak::provider::products::quinby {

// The application a step works on.
struct AppRef {
  std::string uuid, contract;
};

template <typename V>
struct ReconcileStep {
  // Configuration checks beyond single attributes; may be null.
  void (*validate)(const V& config, tfplugin::framework::Diagnostics* diags) = nullptr;
  // What `validate` holds the value to, as the application's page says it.
  const char* rule = nullptr;
  // Makes the platform follow `planned`; `prior` is null on create. True when the step assigned
  // anew something whose values the platform regenerates.
  Result<bool> (*reconcile)(typed::Op& op, apiclient::quinby::QUINBY& client, const AppRef& app,
                            const V& planned, const V* prior) = nullptr;
  // The value as the platform holds it, from `current` (the plan after an apply, the state on a
  // refresh, the bare identity after an import).
  Result<V> (*read)(typed::Op& op, apiclient::quinby::QUINBY& client, const AppRef& app, const V& current,
                    bool importing) = nullptr;

  void Validate(const V& config, tfplugin::framework::Diagnostics* diags) const {
    if (validate) validate(config, diags);
  }
  Result<bool> Reconcile(typed::Op& op, apiclient::quinby::QUINBY& client, const AppRef& app,
                         const V& planned, const V* prior) const {
    if (prior && typed::Same(planned, *prior)) return false;
    return reconcile(op, client, app, planned, prior);
  }
  Status Read(typed::Op& op, apiclient::quinby::QUINBY& client, const AppRef& app, V& value,
              bool importing) const {
    TIVRAK_ASSIGN_OR_RETURN(V got, read(op, client, app, value, importing));
    value = std::move(got);
    return Ok();
  }
};

// "application %s: %s" with the error's text.
inline std::string AppDetail(const std::string& uuid, const Error& e) {
  return fmt::format("application {}: {}", uuid, e.Message());
}

// The elements of a list or set block; none when it is null or unknown.
template <typename T>
const std::vector<T>& Elements(const tfplugin::framework::Nested<std::vector<T>>& n) {
  return n.ValueOrEmpty();
}

// `items` (as the API lists them) in the order of `order`: items whose key `order` holds come
// first, at the first place of their key; the rest follow in the API's order. Equal places keep
// the API's order.
template <typename T, typename Key>
std::vector<T> OrderLike(std::vector<T> items, const std::vector<std::string>& order, Key key) {
  std::map<std::string, int64_t> pos;
  for (const std::string& k : order) pos.emplace(k, static_cast<int64_t>(pos.size()));
  auto place = [&](const T& t) {
    auto it = pos.find(key(t));
    return it == pos.end() ? static_cast<int64_t>(pos.size()) : it->second;
  };
  std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return place(a) < place(b); });
  return items;
}

}  // namespace tivrak::provider::products::quinby
