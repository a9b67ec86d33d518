/*
 * Turns the paths ConflictingWith names for an argument into edits that remove those standing
 * beside it in the configuration.
 */
#include "docsgen/lifecycle/alternatives.h"

namespace tivrak::docsgen::lifecycle {

std::vector<Edit> WithoutAlternatives(const TypeInfo& t, const Json& cfg, const std::string& schema,
                                      const Pointer& where) {
  std::vector<Edit> out;
  const size_t dot = schema.rfind('.');
  for (const std::string& other : ConflictingWith(t, schema)) {
    // Keeps siblings only: `origin.socket` for `origin.port`, not `token`. Without a dot, `dot +
    // 1` wraps to 0 and the prefixes compared are empty.
    if (other.rfind('.') != dot || other.compare(0, dot + 1, schema, 0, dot + 1) != 0) continue;
    const Pointer at = where.parent_pointer() / other.substr(dot + 1);
    if (cfg.contains(at)) out.push_back({at, std::nullopt});
  }
  return out;
}

}  // namespace tivrak::docsgen::lifecycle
