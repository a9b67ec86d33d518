// What an import writes into the state that a configuration has to match for the next plan to
// change nothing: keys the import makes up, every entry the platform holds, an order of the
// platform's own, a form its read gives. Declared beside the import that stores it; the import
// section of the type's reference page states it. It is the plug-in's own knowledge: no schema
// answer carries it.
#pragma once

#include <string>
#include <vector>

namespace tivrak::tfplugin::value {

struct ImportStores {
  std::string stores{};  // what the import stores, as sentences
  std::string apply{};   // what an apply under a configuration that differs then does
  std::string match{};   // how to write the configuration that then plans nothing
  // The top-level attributes the plan after an import may update under a configuration that
  // differs: what the sentences are about.
  std::vector<std::string> attributes{};

  bool empty() const { return stores.empty() && apply.empty() && match.empty() && attributes.empty(); }
};

}  // namespace tivrak::tfplugin::value
