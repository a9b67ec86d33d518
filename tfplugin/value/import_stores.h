// What an import writes into the state that a configuration has to match for the next plan to
// change nothing: keys the import makes up, every entry the platform holds, an order of the
// platform's own, a form its read gives. Declared beside the import that stores it; the import
// section of the type's reference page states it. It is the plug-in's own knowledge: no schema
// answer carries it.
#pragma once

#include <string>
#include <vector>

namespace tivrak::tfplugin::value {

// How what an import stores in an attribute differs from what a configuration writes there.
enum class Stored {
  kNothing,    // nothing: the platform does not answer it, so it is null or empty where it differs
  kMore,       // more: every entry or member the platform holds, those a configuration writes among them
  kOtherCase,  // the same in another letter case
  kUnprefixed, // the same without the platform's prefixes ("123456" for "cpc_123456")
  kOwnKeys,    // the same entries under keys the import makes up
  kOwnForm,    // the same in the read's own form (a user's name for the user's ID), never nothing
  kOwnOrder,   // the same elements of a list in the platform's order
};

// One attribute the plan after an import may update, and the one difference it may show there:
// a top-level attribute, or a member within one ("credential.client_secret") that the import
// stores nothing for. An attribute may be named once for each difference it may show.
struct StoredAttribute {
  std::string name;
  Stored as = Stored::kNothing;
  bool operator==(const StoredAttribute&) const = default;
};

struct ImportStores {
  std::string stores{};  // what the import stores, as sentences
  std::string apply{};   // what an apply under a configuration that differs then does
  std::string match{};   // how to write the configuration that then plans nothing
  // The top-level attributes the plan after an import may update under a configuration that
  // differs, each with how it differs: what the sentences are about.
  std::vector<StoredAttribute> attributes{};

  bool empty() const { return stores.empty() && apply.empty() && match.empty() && attributes.empty(); }

  // An import of a list the platform answers in its own order (Stored::kOwnOrder), whose
  // `elements` ("targets") a configuration's are matched with by `key`.
  static ImportStores InOwnOrder(const std::string& attribute, const std::string& elements,
                                 const std::string& key) {
    return {.stores = "An import stores `" + attribute +
                      "` in the platform's order, which may not be the configuration's: a refresh keeps the "
                      "stored order, and an import has none to keep.",
            .apply = "A configuration that writes the same " + elements +
                     " in another order plans no change: they are matched by `" + key + "`.",
            .match = "Any order plans nothing; the next apply stores the configuration's.",
            .attributes = {{attribute, Stored::kOwnOrder}}};
  }
};

}  // namespace tivrak::tfplugin::value
