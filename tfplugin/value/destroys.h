// What destroying an object of a type does on the platform: whether it deletes the object,
// deactivates what it activated, writes back the values the object stood in for, or only
// removes it from the state. The type says it beside its delete; its reference page states it,
// and the lifecycle sweep holds the requests a destroy sends to it. It is the plug-in's own
// knowledge: no schema answer carries it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tfplugin/value/rule_text.h"

namespace tivrak::tfplugin::value {

struct Destroys {
  enum class Kind {
    kUnsaid,          // not declared
    kDeletes,         // the object is deleted: a DELETE goes out
    kDeactivates,     // what it activated is deactivated: a write goes out, the object stays
    kWritesDefaults,  // nothing is deleted: a write puts back what stands without the object
    kOnlyForgets,     // nothing is sent: the object stays on the platform as it is
  };

  // `what`, where it says more than "it": "the zone and every record in it".
  static Destroys Deletes(std::string what = "") { return {Kind::kDeletes, std::move(what)}; }
  // `what`: "the version on its network".
  static Destroys Deactivates(std::string what = "") { return {Kind::kDeactivates, std::move(what)}; }
  // `what` it writes, and where: "in the editable configuration version it writes `enabled = false`".
  static Destroys WritesDefaults(std::string what) { return {Kind::kWritesDefaults, std::move(what)}; }
  // `what` the platform keeps: "the policy keeps the configuration last written".
  static Destroys OnlyForgets(std::string what = "") { return {Kind::kOnlyForgets, std::move(what)}; }

  // The destroy fails, and the object stays in the state, while `condition` holds: "it holds a
  // policy other than `.auto`".
  Destroys RefusedWhile(std::string condition) && {
    refused_while = std::move(condition);
    return std::move(*this);
  }
  // Deletes through a request of the platform's own (a deletion request it then follows, an
  // unsubscribe) instead of a DELETE.
  Destroys ByRequest() && {
    by_request = true;
    return std::move(*this);
  }
  // What else a user must know of the destroy, as its own sentence.
  Destroys Also(std::string sentence) && {
    also = std::move(sentence);
    return std::move(*this);
  }

  // A request the destroy sends before its DELETE (or its deactivating write): its `method`, a
  // `path` pattern the request's path matches, with `*` for a segment where an ID stands
  // ("/streams/*/deactivate"), and the page's words for it, which follow `what`: "deactivating it
  // first while it is active".
  struct Step {
    std::string method;
    std::string path;
    std::string sentence;
  };
  // The destroy sends `step` first, after the steps declared before it.
  Destroys After(Step step) && {
    before.push_back(std::move(step));
    return std::move(*this);
  }

  bool declared() const { return kind != Kind::kUnsaid; }

  // The page's sentences; empty when nothing is declared.
  std::string Text() const;

  Kind kind = Kind::kUnsaid;
  std::string what{};
  std::string refused_while{};
  std::string also{};
  std::vector<Step> before{};
  bool by_request = false;
};

}  // namespace tivrak::tfplugin::value
