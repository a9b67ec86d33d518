#include "docsgen/lifecycle/changes.h"

namespace tivrak::docsgen::lifecycle {

std::vector<Late> AsCreated(const std::vector<const Changeable*>& group) {
  std::vector<Late> out;
  for (const Changeable* a : group) out.push_back(a->AsCreated());
  return out;
}

Json WithChanges(Json cfg, const std::vector<const Changeable*>& group) {
  for (const Changeable* a : group) {
    if (a->changed) cfg[a->where] = *a->changed;
  }
  return cfg;
}

Json Flipped(const Json& now, const std::vector<const Changeable*>& group) {
  Json out = now;
  for (const Changeable* a : group) out[a->where] = now.at(a->where) == a->value ? *a->changed : a->value;
  return out;
}

}  // namespace tivrak::docsgen::lifecycle
