/*
 * Removes each named data block whose address appears nowhere in the configuration's serialized
 * text, leaving emptied type objects in place. The text is taken once, before anything is erased,
 * so a reference from a data block that is itself removed still counts.
 */
#include "docsgen/lifecycle/unread_data.h"

#include <iterator>
#include <string>

namespace tivrak::docsgen::lifecycle {

Json WithoutUnreadData(Json cfg) {
  if (!cfg.contains("data")) return cfg;
  const std::string all = cfg.dump();
  const auto referred = [&](const std::string& address) {
    // The character after the address ends the name, so "data.t.ab" does not count as a reference
    // to "data.t.a".
    for (const char* after : {".", "}", "[", "\""}) {
      if (all.find(address + after) != std::string::npos) return true;
    }
    return false;
  };
  // Each of Terraform's JSON forms: an object of blocks by name, or a list of such objects.
  const auto each = [](Json& v, const auto& fn) {
    if (v.is_array()) {
      for (Json& e : v) fn(e);
    } else {
      fn(v);
    }
  };
  each(cfg["data"], [&](Json& types) {
    if (!types.is_object()) return;
    for (auto type = types.begin(); type != types.end(); ++type) {
      each(type.value(), [&](Json& names) {
        if (!names.is_object()) return;
        for (auto name = names.begin(); name != names.end();) {
          name = referred("data." + type.key() + "." + name.key()) ? std::next(name) : names.erase(name);
        }
      });
    }
  });
  return cfg;
}

}  // namespace tivrak::docsgen::lifecycle
