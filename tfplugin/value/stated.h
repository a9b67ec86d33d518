// What a type does or holds a configuration to beyond its schema's own checks (a pair that goes
// together, what fills a block left out, how it waits), said beside the code that does it. Its
// reference page states it; it is the plug-in's own knowledge: no schema answer carries it.
#pragma once

#include <string>
#include <vector>

namespace tivrak::tfplugin::value {

struct Stated {
  // Paths that are set all together or not at all: a rule of the page's Rules section.
  static Stated Together(std::vector<std::string> paths) { return {.together = std::move(paths)}; }
  // A sentence on one attribute or block (`path`), or on the type itself (empty `path`).
  static Stated Text(std::string path, std::string text) { return {.path = std::move(path), .text = std::move(text)}; }

  std::vector<std::string> together{};
  std::string path{};
  std::string text{};
};

}  // namespace tivrak::tfplugin::value
