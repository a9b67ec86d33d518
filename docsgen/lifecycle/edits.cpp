/*
 * Combines edits by comparing the JSON pointers they write to, then applies them to a
 * configuration. Product pairs candidates through Merged, which looks for the very same place
 * only, so a merged candidate may still hold a place and another nested in it. Disjoint is the
 * stricter test, catching nesting through Touches and Within.
 */
#include "docsgen/lifecycle/edits.h"

#include <algorithm>
#include <utility>

namespace tivrak::docsgen::lifecycle {

bool Within(const Pointer& inner, const Pointer& outer) {
  const std::string i = inner.to_string(), o = outer.to_string();
  // The added slash makes the prefix end at a whole step, so /a/bc is not within /a/b.
  return i == o || i.starts_with(o + "/");
}

std::vector<Pointer> Candidate::Touches() const {
  std::vector<Pointer> out;
  for (const std::vector<Edit>* each : {&edits, &changes}) {
    for (const Edit& e : *each) out.push_back(e.where);
  }
  return out;
}

std::optional<Candidate> Merged(const Candidate& a, const Candidate& b) {
  Candidate out = a;
  // Edits meet only edits and changes only changes, so a place created by one and updated by the
  // other is no conflict.
  for (const auto& [from, into] : {std::pair(&b.edits, &out.edits), std::pair(&b.changes, &out.changes)}) {
    for (const Edit& e : *from) {
      const auto same =
          std::find_if(into->begin(), into->end(), [&](const Edit& o) { return o.where == e.where; });
      if (same == into->end()) {
        into->push_back(e);
      } else if (!(*same == e)) {
        return std::nullopt;
      }
    }
  }
  return out;
}

std::vector<Candidate> Product(const std::vector<Candidate>& a, const std::vector<Candidate>& b, size_t cap) {
  std::vector<Candidate> out;
  for (const Candidate& x : a) {
    for (const Candidate& y : b) {
      if (out.size() >= cap) return out;
      if (std::optional<Candidate> m = Merged(x, y)) out.push_back(std::move(*m));
    }
  }
  return out;
}

Json Edited(Json cfg, const std::vector<Edit>& edits) {
  for (const Edit& e : edits) {
    // Presence decides, so a JSON null is written, not removed.
    if (e.value) {
      cfg[e.where] = *e.value;
    } else if (cfg.contains(e.where)) {
      cfg.at(e.where.parent_pointer()).erase(e.where.back());
    }
  }
  return cfg;
}

bool Disjoint(const Candidate& a, const Candidate& b) {
  for (const Pointer& x : a.Touches()) {
    for (const Pointer& y : b.Touches()) {
      if (Within(x, y) || Within(y, x)) return false;
    }
  }
  return true;
}

std::vector<Candidate> Once(std::vector<Candidate> ways) {
  std::vector<Candidate> out;
  for (Candidate& c : ways) {
    // Order counts: the same edits listed differently are kept as two.
    const bool seen = std::any_of(out.begin(), out.end(), [&](const Candidate& o) {
      return o.edits == c.edits && o.changes == c.changes;
    });
    if (!seen) out.push_back(std::move(c));
  }
  return out;
}

}  // namespace tivrak::docsgen::lifecycle
