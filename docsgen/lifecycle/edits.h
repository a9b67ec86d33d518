// Edits on a configuration's JSON, what every configuration a walk builds is made of: a place
// written or left out (Edit), a create and the update after it (Candidate), and how they go
// together. What to write where is the builders' (builder.h, breaker.h); this only combines.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "docsgen/lifecycle/arguments.h"

namespace tivrak::docsgen::lifecycle {

// Whether `inner` is at or within `outer`.
bool Within(const Pointer& inner, const Pointer& outer);

// One change of a configuration: a value written at `where`, or (none) what is there left out.
struct Edit {
  Pointer where{};
  std::optional<Json> value{};
  // Of an update: written as the state after its create holds it, which only a play under the
  // driver knows (Breaker::Resolved); until then unknown.
  bool as_stored = false;
  bool operator==(const Edit&) const = default;
};

// A configuration built on the example: `edits` on it, and `changes` on top of them, applied as
// an update of what the edits made (none: a create).
struct Candidate {
  std::vector<Edit> edits{}, changes{};
  bool update() const { return !changes.empty(); }
  // Every place it writes.
  std::vector<Pointer> Touches() const;
};

// `a` and `b` together; none where they write one place two ways.
std::optional<Candidate> Merged(const Candidate& a, const Candidate& b);
// Every pairing of one of `a` with one of `b` that writes no place two ways, at most `cap`.
std::vector<Candidate> Product(const std::vector<Candidate>& a, const std::vector<Candidate>& b,
                               size_t cap = 48);
// `cfg` with `edits` made in order.
Json Edited(Json cfg, const std::vector<Edit>& edits);
// Whether `a` and `b` write no place at or within another's.
bool Disjoint(const Candidate& a, const Candidate& b);
// Each of `ways` once, in order.
std::vector<Candidate> Once(std::vector<Candidate> ways);

}  // namespace tivrak::docsgen::lifecycle
