/*
 * Walks a schema over three values in step, the prior state, the plan and the applied result, and
 * collects the computed attributes that were planned unknown yet came back equal to the prior
 * value. UnmovedValues starts InBlock at the root, which handles a block's attributes and then its
 * nested blocks, while Attributes goes into nested attributes. Both descend through Paired, which
 * lines up the elements and extends the display path, and both append to the same result vector.
 */
#include "docsgen/lifecycle/moved.h"

#include <optional>

namespace tivrak::docsgen::lifecycle {

namespace {

namespace value = tfplugin::value;
using value::Value;

// At the root `at` is empty and the name stands alone; below it, "rule[0]" and "id" give
// "rule[0].id".
std::string Join(const std::string& at, const std::string& name) {
  return at.empty() ? name : at + "." + name;
}

// `walk` over each object of a nested attribute or block that the three hold at the same place;
// none of a set, whose elements pair by value.
template <typename Walk>
void Paired(value::NestingMode nesting, const Value& prior, const Value& planned, const Value& applied,
            const std::string& at, const Walk& walk) {
  // A null or unknown side has no elements to line up, so the whole subtree is skipped before its
  // length or elements are read.
  if (prior.IsNullOrUnknown() || planned.IsNullOrUnknown() || applied.IsNullOrUnknown()) return;
  switch (nesting) {
    case value::NestingMode::kSingle:
    case value::NestingMode::kGroup:
      walk(prior, planned, applied, at);
      return;
    case value::NestingMode::kList:
      // Once the lengths differ, an index need not mean the same element on each side, so the
      // entire list is skipped: one prior rule against two planned ones compares nothing, not even
      // index 0.
      if (prior.Length() != planned.Length() || applied.Length() != planned.Length()) return;
      for (size_t i = 0; i < planned.Length(); ++i) {
        walk(prior.Elements()[i], planned.Elements()[i], applied.Elements()[i],
             at + "[" + std::to_string(i) + "]");
      }
      return;
    case value::NestingMode::kMap:
      for (const auto& [key, p] : planned.MapElements()) {
        // A key names its element whatever else was added or removed, so only the keys missing
        // from the prior state or the result are skipped, not the whole map.
        const std::optional<Value> before = prior.MapElement(key), after = applied.MapElement(key);
        if (before && after) walk(*before, p, *after, at + "[\"" + key + "\"]");
      }
      return;
    default:
      return;
  }
}

void Attributes(const std::vector<value::Attribute>& attributes, const Value& prior, const Value& planned,
                const Value& applied, const std::string& at, std::vector<UnmovedValue>& out) {
  for (const value::Attribute& a : attributes) {
    const Value before = prior.GetAttr(a.name), plan = planned.GetAttr(a.name),
                after = applied.GetAttr(a.name);
    const std::string path = Join(at, a.name);
    if (!plan.IsKnown()) {
      // An unknown plan has nothing beneath it to walk, so a nested attribute is reported whole,
      // under its own path. With a prior version of 3, an unknown plan and a result of 3, this
      // adds {"version", "3"}. An unknown argument that is not computed is ignored, even if its
      // value did not change.
      if (a.computed && after == before) out.push_back({path, before.DebugString()});
    } else if (a.nested) {
      Paired(a.nested->nesting, before, plan, after, path,
             [&](const Value& p, const Value& q, const Value& r, const std::string& where) {
               Attributes(a.nested->attributes, p, q, r, where, out);
             });
    }
  }
}

void InBlock(const value::Block& b, const Value& prior, const Value& planned, const Value& applied,
             const std::string& at, std::vector<UnmovedValue>& out) {
  Attributes(b.attributes, prior, planned, applied, at, out);
  for (const value::NestedBlock& nb : b.block_types) {
    Paired(nb.nesting, prior.GetAttr(nb.type_name), planned.GetAttr(nb.type_name),
           applied.GetAttr(nb.type_name), Join(at, nb.type_name),
           [&](const Value& p, const Value& q, const Value& r, const std::string& where) {
             InBlock(*nb.block, p, q, r, where, out);
           });
  }
}

}  // namespace

std::vector<UnmovedValue> UnmovedValues(const value::Block& schema, const Value& prior, const Value& planned,
                                        const Value& applied) {
  std::vector<UnmovedValue> out;
  if (prior.IsNullOrUnknown() || planned.IsNullOrUnknown() || applied.IsNullOrUnknown()) return out;
  InBlock(schema, prior, planned, applied, "", out);
  return out;
}

}  // namespace tivrak::docsgen::lifecycle
