#include "docsgen/lifecycle/changes.h"

#include "docsgen/lifecycle/values.h"

namespace tivrak::docsgen::lifecycle {

std::vector<Changeable> ChangeablesAt(const TypeInfo& t, const Json& run, const std::string& address,
                                      const Given& given, const std::string& first) {
  std::vector<Changeable> out;
  for (Argument& a : ArgumentsAt(run, address)) {
    Changeable c{std::move(a)};
    c.name = address == first ? c.path : address + "." + c.path;
    if (const auto g = given.find({c.address, c.path}); g != given.end() && g->second != c.value) {
      c.changed = g->second;
    } else {
      c.changed = Derived(c.value, FactsOf(t, c.schema));
    }
    out.push_back(std::move(c));
  }
  return out;
}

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
