// A block's literal arguments, each with the value a change gives it, as the walks that change them
// while values are unknown play them, and the configurations that move them there and back. Which
// value a change takes is values.h's (Derived) or the second configuration's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/late.h"

namespace tivrak::docsgen::lifecycle {

// A literal argument of a block, as created, with the value a change gives it.
struct Changeable : Argument {
  std::string name{};  // its path, after its block's address for a block of another use than the first
  std::optional<Json> changed{};  // none where neither its kind nor the second configuration gives one
  Late AsCreated() const { return {*this, value}; }
  Late AsChanged() const { return {*this, *changed}; }
};

// Each of `group`, as created.
std::vector<Late> AsCreated(const std::vector<const Changeable*>& group);
// `cfg` with each of `group` that has a changed value at it.
Json WithChanges(Json cfg, const std::vector<const Changeable*>& group);
// `now` with each of `group` at its other value: the changed one where `now` holds the example's,
// else the example's.
Json Flipped(const Json& now, const std::vector<const Changeable*>& group);

}  // namespace tivrak::docsgen::lifecycle
