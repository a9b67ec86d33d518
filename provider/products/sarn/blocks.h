// Nested blocks of the traffic-management resources as the toolkit hands them over: one field
// table per block kind, blocks compared regardless of their order, and the platform's items
// merged into the state's blocks by an identifying attribute.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "provider/core/schemamap/attrs.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::provider::products::sarn {

using tfplugin::sdk::Val;
using Block = std::map<std::string, Val>;

// ---- one attribute of a nested block and the record member it copies ----

template <typename R>
struct Field {
  std::string key;
  std::function<Val(const R&)> get;
  std::function<void(const Val&, R&)> put;
};

template <typename R, typename G>
Field<R> F(std::string key, G R::*m) {
  return {std::move(key), [m](const R& r) { return schemamap::detail::ToVal(r.*m); },
          [m](const Val& v, R& r) { schemamap::detail::FromVal(v, r.*m); }};
}

inline std::vector<std::string> Strings(const Val& v) {
  std::vector<std::string> out;
  const std::vector<Val> items = v.AsSet()                      ? v.AsSet()->List()
                                 : v.kind() == Val::Kind::kList ? v.List()
                                                                : std::vector<Val>{};
  for (const Val& e : items) out.push_back(e.kind() == Val::Kind::kString ? e.String() : std::string());
  return out;
}

inline const Val& At(const Val& block, std::string_view key) {
  static const Val kNil;
  if (block.kind() != Val::Kind::kMap) return kNil;
  const auto& m = block.Map();
  auto it = m.find(std::string(key));
  return it == m.end() ? kNil : it->second;
}

// ---- order-insensitive comparison of the two block lists ----

inline std::vector<Val> SortedBy(std::vector<Val> blocks, std::string_view key) {
  std::stable_sort(blocks.begin(), blocks.end(), [key](const Val& a, const Val& b) {
    const Val &x = At(a, key), &y = At(b, key);
    if (x.kind() == Val::Kind::kString)
      return x.String() < (y.kind() == Val::Kind::kString ? y.String() : "");
    return (x.IsNil() ? 0 : x.Int()) < (y.IsNil() ? 0 : y.Int());
  });
  return blocks;
}

inline bool SameBlocks(const Val& prior, const Val& planned, std::string_view key,
                       const std::function<bool(const std::string&, const Val&, const Val&)>& equal) {
  if (prior.kind() != Val::Kind::kList || planned.kind() != Val::Kind::kList) return false;
  if (planned.Len() == 0 || prior.Len() != planned.Len()) return false;
  const std::vector<Val> a = SortedBy(prior.List(), key), b = SortedBy(planned.List(), key);
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind() != Val::Kind::kMap) return false;
    for (const auto& [k, v] : a[i].Map()) {
      if (!equal(k, v, At(b[i], k))) return false;
    }
  }
  return true;
}

// The record's items merged into the state's blocks: a block the record still holds keeps its
// place and takes the record's values (`fill`), one the record lacks is dropped, and the
// record's new items follow in its order.
template <typename T>
Val Merged(const Val& held, const json::List<T>& items, std::string_view key,
           const std::function<std::string(const T&)>& key_of,
           const std::function<Block(const Val& held_block, const T&)>& fill) {
  std::map<std::string, const T*> index;
  for (const T& it : items) index[key_of(it)] = &it;
  std::vector<Val> out;
  for (const Val& blk : held.kind() == Val::Kind::kList ? held.List() : std::vector<Val>{}) {
    auto it = index.find(At(blk, key).ToString());
    if (it == index.end()) continue;
    out.push_back(Val(fill(blk, *it->second)));
    index.erase(it);
  }
  for (const T& it : items) {
    if (index.erase(key_of(it))) out.push_back(Val(fill(Val(), it)));
  }
  return Val(out);
}

// Two sets with the same members: texts, or numbers (an AS map's), each compared by its text.
inline bool ServersEqual(const Val& a, const Val& b) {
  const auto texts = [](const Val& v) {
    std::vector<std::string> out;
    const std::vector<Val> items = v.AsSet()                      ? v.AsSet()->List()
                                   : v.kind() == Val::Kind::kList ? v.List()
                                                                  : std::vector<Val>{};
    for (const Val& e : items) out.push_back(e.ToString());
    return out;
  };
  const std::vector<std::string> x = texts(a), y = texts(b);
  if (x.size() != y.size()) return false;
  return std::all_of(y.begin(), y.end(),
                     [&x](const std::string& s) { return std::find(x.begin(), x.end(), s) != x.end(); });
}

}  // namespace tivrak::provider::products::sarn
