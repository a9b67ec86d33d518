/*
 * Finds the lists of objects in chosen blocks of a configuration and reverses one of them. Lists
 * looks up each address's body and skips those it does not find, and ListsIn walks the body
 * recursively, collecting pointers that Reversed can take as they are.
 */
#include "docsgen/lifecycle/lists.h"

#include <algorithm>
#include <optional>

#include "testing/tfdriver/config.h"
#include "testing/tfdriver/functions.h"

namespace tivrak::docsgen::lifecycle {

namespace {

// The lists of blocks or objects within a body, outermost first.
void ListsIn(const Json& body, const Pointer& where, std::vector<Pointer>& out) {
  if (!body.is_object()) return;
  for (auto it = body.begin(); it != body.end(); ++it) {
    if (IsMeta(it.key())) continue;
    const Json& v = it.value();
    const bool blocks = v.is_object() && v.contains(tfdriver::kBlocksMarker);
    // Native blocks sit in an array under the marker key, so the pointer must include that key to
    // reach the array itself.
    const Json& elements = blocks ? v.at(tfdriver::kBlocksMarker) : v;
    const Pointer at = blocks ? where / it.key() / std::string(tfdriver::kBlocksMarker) : where / it.key();
    if (elements.is_array()) {
      const bool objects =
          !elements.empty() && std::all_of(elements.begin(), elements.end(), [](const Json& e) {
            return e.is_object() && !e.contains(tfdriver::kUnknownMarker) &&
                   !e.contains(tfdriver::kCallMarker);
          });
      if (!objects) continue;
      // A list of one has no other order, so it is not reported, but its element may still hold
      // longer lists and is walked too.
      if (elements.size() >= 2) out.push_back(at);
      for (size_t i = 0; i < elements.size(); ++i) ListsIn(elements[i], at / i, out);
    } else if (v.is_object() && !v.contains(tfdriver::kUnknownMarker) && !v.contains(tfdriver::kCallMarker)) {
      ListsIn(v, at, out);
    }
  }
}

}  // namespace

std::vector<Pointer> Lists(const Json& cfg, const std::vector<std::string>& addresses) {
  std::vector<Pointer> out;
  for (const std::string& address : addresses) {
    if (const std::optional<Pointer> body = BodyAt(cfg, address)) ListsIn(cfg.at(*body), *body, out);
  }
  return out;
}

// Reversing an outer list moves the lists inside it: what was under element 0 of two is then under
// element 1, so inner pointers taken earlier no longer match.
Json Reversed(Json cfg, const Pointer& where) {
  Json& list = cfg[where];
  if (list.is_array()) std::reverse(list.begin(), list.end());
  return cfg;
}

}  // namespace tivrak::docsgen::lifecycle
