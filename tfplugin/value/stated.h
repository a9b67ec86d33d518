// What a type does beyond refusing configuration (what fills a block left out, how it waits),
// said beside the code that does it. Its reference page states it; it is the plug-in's own
// knowledge: no schema answer carries it. What a type refuses is a rule (rules.h).
#pragma once

#include <string>

namespace tivrak::tfplugin::value {

struct Stated {
  // A sentence on one attribute or block (`path`), or on the type itself (empty `path`).
  static Stated Text(std::string path, std::string text) { return {.path = std::move(path), .text = std::move(text)}; }

  std::string path{};
  std::string text{};
};

}  // namespace tivrak::tfplugin::value
