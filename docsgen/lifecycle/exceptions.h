// The table of the steps a type cannot pass for good, which every walk keeps alike, each entry with
// its reason. A type must fail where an entry says: one that passes fails the test until its entry
// goes, so no entry outlives its reason. A fault a step finds has no table: it fails the walk until
// it is mended.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "docsgen/catalog.h"

namespace tivrak::docsgen::lifecycle {

// A step a type fails, and why; `at` names the step as the walk does ("change of name"), and
// `fails_with` a short fragment of the failure's own words that the failure there must hold, so
// that another failure at the same step is not taken for the one the entry knows.
struct Exception {
  std::string at;
  const char* reason;
  const char* fails_with = nullptr;
};
// By the type's key in its walk's tables (TableKey).
using Exceptions = std::multimap<std::string, Exception>;

// The key a type goes by in the tables: its name, a data source's "data.<name>" and an action's
// "action.<name>", since types of two kinds may share a name.
std::string TableKey(Kind kind, const std::string& name);

// A step's name in the tables: `step`, or for one thing the step does over, "<step> of <what>"
// ("change of timeouts[0].default", "empty of name").
std::string StepOf(const std::string& step, const std::string& what = "");

// A type's failures, by the step's name, weighed against its entries: `wrong` holds what fails
// without an entry, every entry that no longer fails ("passes ... now: remove its ... entry") and
// every failure at an entry's step that does not hold the entry's text (saying both), `excepted`
// what the entries cover, with how each fails, for whoever mends it.
struct Verdict {
  std::string wrong, excepted;
};
Verdict VerdictOn(const std::string& key, std::map<std::string, std::string> failed,
                  const Exceptions& cannot);

// The walks' tables, as each walk registers them (RegisterTables) for the test that holds every
// entry of them alike.
struct RegisteredTables {
  std::string walk;          // "sweep"
  std::vector<Kind> kinds;   // the kinds of the types its keys name
  const Exceptions& (*cannot)();
};
// Registers a walk's tables; true, for a namespace-scope constant's initialiser.
bool RegisterTables(std::string walk, std::vector<Kind> kinds, const Exceptions& (*cannot)());
const std::vector<RegisteredTables>& EveryWalksTables();

}  // namespace tivrak::docsgen::lifecycle
