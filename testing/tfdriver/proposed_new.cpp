// The proposed new state Terraform sends with a plan request, from the prior state and the
// configuration.
#include "testing/tfdriver/checks.h"

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>

#include "testing/tfdriver/checks_shared.h"

namespace tivrak::tfdriver {

namespace {

// Declared ahead because the functions recurse through each other: attributes may hold nested
// objects, whose attributes are merged by the same code, and blocks may hold further blocks.
Value ProposedNewBlock(const value::Block& schema, const Value& prior, const Value& config);
Value ProposedNewNestedType(const value::NestedObject& obj, const Value& prior, const Value& config);

bool HasNonComputed(const value::NestedObject& obj, const Value& v);

// Null and unknown values count as holding nothing. A computed attribute doesn't count by itself,
// but a nested one is searched, since an attribute inside it may be non-computed.
bool HasNonComputedIn(const value::Attribute& a, const Value& v) {
  if (v.IsNull() || !v.IsKnown()) return false;
  if (!a.computed) return true;
  if (a.nested) return HasNonComputed(*a.nested, v);
  return false;
}

// Whether an object of `obj` somewhere in `v` has a non-null attribute that is not computed.
bool HasNonComputed(const value::NestedObject& obj, const Value& v) {
  if (v.IsNull() || !v.IsKnown()) return false;
  auto in_object = [&](const Value& o) {
    if (o.IsNull() || !o.IsKnown()) return false;
    for (const auto& a : obj.attributes) {
      if (HasNonComputedIn(a, o.GetAttr(a.name))) return true;
    }
    return false;
  };
  switch (obj.nesting) {
    case NestingMode::kSingle:
    case NestingMode::kGroup:
      return in_object(v);
    case NestingMode::kList:
    case NestingMode::kSet:
      // One element with a configured attribute is enough to answer for the whole collection.
      for (const Value& e : v.Elements()) {
        if (in_object(e)) return true;
      }
      return false;
    case NestingMode::kMap:
      for (const auto& [k, e] : v.MapElements()) {
        if (in_object(e)) return true;
      }
      return false;
    case NestingMode::kInvalid:
      break;
  }
  return false;
}

// config must be a known, non-null object. prior may be null, for instance when ProposedNewSet
// found no match, which is why it is read through GetAttrOrNull with the attribute's type.
std::map<std::string, Value> ProposedNewAttributes(const std::vector<value::Attribute>& attrs, const Type& type,
                                                   const Value& prior, const Value& config) {
  std::map<std::string, Value> out;
  for (const auto& a : attrs) {
    const Type& t = AttrType(type, a.name);
    Value priorV = GetAttrOrNull(prior, a.name, t);
    Value configV = config.GetAttr(a.name);
    Value newV;
    // An unset computed attribute keeps its prior value; otherwise the configuration decides. With
    // prior id "i-1" and name "a" and both unset in the configuration, a computed id stays "i-1"
    // while a plain name becomes null. An unknown configured value isn't null, so it isn't
    // replaced by the prior.
    if (a.computed && configV.IsNull()) {
      newV = priorV;
      // A prior value holding non-computed attributes came from configuration that is now gone.
      if (a.optional && a.nested && HasNonComputed(*a.nested, priorV)) newV = configV;
    } else if (a.nested) {
      newV = ProposedNewNestedType(*a.nested, priorV, configV);
    } else {
      newV = configV;
    }
    out[a.name] = newV;
  }
  return out;
}

// Whether `prior` could have been planned from `config` (it differs only in computed values).
bool ValidPriorFromConfig(const value::Block& schema, const Value& prior, const Value& config);

// Exactly one of attr and nb is non-null. The order of the checks carries the rules: equal values
// pass first, then differing sets and plain attributes are settled, and what remains is compared
// by its contents.
bool ValidPriorNested(const value::Attribute* attr, const value::NestedBlock* nb, const Value& p, const Value& c) {
  if (p == c) return true;
  // Set elements have no index or key to pair them by, so a nested set is compared as a whole: a
  // known, non-null one that differs rules the prior out.
  if (c.IsKnown() && !c.IsNull() && c.type().kind() == TypeKind::kSet) return false;
  if (attr && !attr->nested) {
    // A difference is allowed where the provider filled in a value the configuration left unset.
    // Prior "x" against null passes if the attribute is computed; prior "x" against "y" fails even
    // then.
    return attr->computed && c.IsNull();
  }
  if (p.IsNull() || !p.IsKnown()) return true;  // nothing inside to compare
  // The prior has contents here, and the configuration has none they could have come from.
  if (c.IsNull() || !c.IsKnown()) return false;
  NestingMode mode = attr ? attr->nested->nesting : nb->nesting;
  value::Block inner = attr ? AsBlock(*attr->nested) : *nb->block;
  switch (mode) {
    case NestingMode::kSingle:
    case NestingMode::kGroup:
      return ValidPriorFromConfig(inner, p, c);
    case NestingMode::kList:
      // The prior may be shorter than the configuration but not longer: two prior elements against
      // three configured ones compare the first two, while three against two fail. Maps follow the
      // same rule by key.
      for (size_t i = 0; i < p.Elements().size(); ++i) {
        if (i >= c.Elements().size()) return false;
        if (!ValidPriorFromConfig(inner, p.Elements()[i], c.Elements()[i])) return false;
      }
      return true;
    case NestingMode::kMap:
      for (const auto& [k, pe] : p.MapElements()) {
        auto it = c.MapElements().find(k);
        if (it == c.MapElements().end()) return false;
        if (!ValidPriorFromConfig(inner, pe, it->second)) return false;
      }
      return true;
    case NestingMode::kSet:
    case NestingMode::kInvalid:
      return false;
  }
  return false;
}

// Both values must be objects of this schema. A single attribute or block that doesn't fit rejects
// the whole prior.
bool ValidPriorFromConfig(const value::Block& schema, const Value& prior, const Value& config) {
  if (prior == config) return true;
  // A null or unknown prior fits any configuration. ProposedNewSet relies on this when it collects
  // such priors in fits_any.
  if (prior.IsNull() || !prior.IsKnown()) return true;
  if (config.IsNull() || !config.IsKnown()) return false;
  for (const auto& a : schema.attributes) {
    if (!ValidPriorNested(&a, nullptr, prior.GetAttr(a.name), config.GetAttr(a.name))) return false;
  }
  for (const auto& nb : schema.block_types) {
    if (!ValidPriorNested(nullptr, &nb, prior.GetAttr(nb.type_name), config.GetAttr(nb.type_name))) return false;
  }
  return true;
}

using ObjectMerge = std::function<Value(const Value& prior, const Value& config)>;

// Pairs elements by index, and the result has the configuration's length. Prior [a, b] with
// configuration [a, c, d] gives merge(a, a), merge(b, c) and d as configured; prior elements past
// the configuration's end are dropped.
Value ProposedNewList(const Value& prior, const Value& config, const ObjectMerge& merge) {
  if (config.IsNull() || !config.IsKnown() || config.Elements().empty()) return config;
  std::vector<Value> out;
  for (size_t i = 0; i < config.Elements().size(); ++i) {
    const Value& ce = config.Elements()[i];
    // A null or shorter prior leaves the configured element as it is. An unknown prior is
    // different: its length can't be read, so each element is merged with an unknown of its type.
    if (prior.IsKnown() && (prior.IsNull() || i >= prior.Elements().size())) {
      out.push_back(ce);
      continue;
    }
    Value pe = prior.IsKnown() ? prior.Elements()[i] : Value::Unknown(ce.type());
    out.push_back(merge(pe, ce));
  }
  // A tuple's elements may differ in type, so it can't be rebuilt as a list, which takes one
  // element type.
  if (config.type().kind() == TypeKind::kTuple) return Value::Tuple(std::move(out));
  return Value::List(config.type().Element(), std::move(out));
}

// Pairs elements by key. Keys found only in the prior are dropped, and keys only in the
// configuration are taken as configured.
Value ProposedNewMap(const Value& prior, const Value& config, const ObjectMerge& merge) {
  if (config.IsNull() || !config.IsKnown() || config.MapElements().empty()) return config;
  std::map<std::string, Value> out;
  for (const auto& [k, ce] : config.MapElements()) {
    if (prior.IsKnown() && (prior.IsNull() || !prior.MapElements().count(k))) {
      out[k] = ce;
      continue;
    }
    // at() finds its key here, because the branch above has handled the keys that a known prior
    // lacks.
    Value pe = prior.IsKnown() ? prior.MapElements().at(k) : Value::Unknown(ce.type());
    out[k] = merge(pe, ce);
  }
  if (config.type().kind() == TypeKind::kObject) return Value::ObjectOf(std::move(out));
  return Value::Map(config.type().Element(), std::move(out));
}

// What a prior set element must hold as configured to match a configuration element: the
// attributes that are neither computed nor nested match only when equal. Known strings and bools
// count by value, anything else by its kind, so equal values always give equal keys.
std::string MatchKey(const value::Block& inner, const Value& v) {
  // With name "web", enabled true and port 80 the key is "sweb", "t" and "*", each followed by the
  // separator. Ports 80 and 81 thus share a key, and ValidPriorFromConfig tells them apart later.
  // A shared key costs one more comparison; differing keys for equal values would lose a match.
  std::string key;
  for (const auto& a : inner.attributes) {
    // Must agree with ValidPriorNested, which demands equality for plain attributes that aren't
    // computed. If that rule is loosened, the attribute has to leave the key as well.
    if (a.computed || a.nested) continue;
    const Value x = v.GetAttr(a.name);
    if (!x.IsKnown()) {
      key += "?\x1f";
    } else if (x.IsNull()) {
      key += "-\x1f";
    } else if (x.type().kind() == TypeKind::kString) {
      key += "s" + x.AsString() + "\x1f";
    } else if (x.type().kind() == TypeKind::kBool) {
      key += x.AsBool() ? "t\x1f" : "f\x1f";
    } else {
      key += "*\x1f";
    }
  }
  return key;
}

// Set elements have no position or key, so each configured element looks for a prior it could have
// come from and takes over that one's computed values.
Value ProposedNewSet(const value::Block& inner, const Value& prior, const Value& config, const ObjectMerge& merge) {
  if (config.IsNull() || !config.IsKnown() || config.Elements().empty()) return config;
  std::vector<Value> priors;
  if (prior.IsKnown() && !prior.IsNull()) priors = prior.Elements();
  // A prior is used up by the first element that takes it, so two configured elements cannot
  // inherit the same computed values.
  std::vector<bool> used(priors.size(), false);
  // Each configuration element takes the first unused prior it could have been planned from.
  // Only priors with its key can be that, and null or unknown ones, which fit any: the key
  // narrows the search without changing which prior is taken.
  std::unordered_map<std::string, std::vector<size_t>> by_key;
  std::vector<size_t> fits_any;
  for (size_t i = 0; i < priors.size(); ++i) {
    if (priors[i].IsNull() || !priors[i].IsKnown()) {
      fits_any.push_back(i);
    } else {
      by_key[MatchKey(inner, priors[i])].push_back(i);
    }
  }
  std::vector<Value> out;
  const Type& et = config.type().Element();
  for (const Value& ce : config.Elements()) {
    // A null or unknown element is compared with every prior.
    std::vector<size_t> candidates;
    if (ce.IsNull() || !ce.IsKnown()) {
      candidates.resize(priors.size());
      for (size_t i = 0; i < priors.size(); ++i) candidates[i] = i;
    } else {
      candidates = fits_any;
      if (auto it = by_key.find(MatchKey(inner, ce)); it != by_key.end()) {
        candidates.insert(candidates.end(), it->second.begin(), it->second.end());
        // Restores the order of the priors, as the first fit wins. With fits_any {1} and a bucket
        // of {0, 2} the joined list is 1, 0, 2 and has to be tried as 0, 1, 2.
        std::sort(candidates.begin(), candidates.end());
      }
    }
    // Without a match the element is merged with a null prior, so there are no earlier computed
    // values for it to take over.
    Value pe = Value::Null(et);
    for (size_t i : candidates) {
      if (used[i]) continue;
      if (ValidPriorFromConfig(inner, priors[i], ce)) {
        pe = priors[i];
        used[i] = true;
        break;
      }
    }
    out.push_back(merge(pe, ce));
  }
  return Value::Set(et, std::move(out));
}

Value ProposedNewNestedType(const value::NestedObject& obj, const Value& prior, const Value& config) {
  if (!config.IsKnown()) return config;
  value::Block inner = AsBlock(obj);
  Type objType = value::ImpliedType(inner);
  // Captures locals by reference, so the merge must not outlive this call; the helpers below use
  // it before they return. Null and unknown elements pass through, because ProposedNewAttributes
  // needs an object to read from.
  ObjectMerge merge = [&](const Value& p, const Value& c) -> Value {
    if (c.IsNull()) return c;
    if (!c.IsKnown()) return c;
    return Value::Object(objType, ProposedNewAttributes(obj.attributes, objType, p, c));
  };
  switch (obj.nesting) {
    case NestingMode::kSingle:
    case NestingMode::kGroup:
      if (config.IsNull()) return config;
      return merge(prior, config);
    case NestingMode::kList:
      return ProposedNewList(prior, config, merge);
    case NestingMode::kMap:
      return ProposedNewMap(prior, config, merge);
    case NestingMode::kSet:
      // Sets also need the schema itself, which ProposedNewSet uses to match elements before
      // merging them.
      return ProposedNewSet(inner, prior, config, merge);
    case NestingMode::kInvalid:
      break;
  }
  return config;
}

// Does for blocks what ProposedNewNestedType does for nested attributes, with ProposedNewBlock as
// the merge so that blocks inside blocks are followed too.
Value ProposedNewNestedBlock(const value::NestedBlock& nb, const Value& prior, const Value& config) {
  if (!config.IsKnown()) return config;
  const value::Block& inner = *nb.block;
  ObjectMerge merge = [&](const Value& p, const Value& c) { return ProposedNewBlock(inner, p, c); };
  switch (nb.nesting) {
    case NestingMode::kSingle:
      if (config.IsNull()) return config;
      return ProposedNewBlock(inner, prior, config);
    // Unlike kSingle, a null configuration isn't returned here: ProposedNewBlock answers it with
    // the prior.
    case NestingMode::kGroup:
      return ProposedNewBlock(inner, prior, config);
    case NestingMode::kList:
      return ProposedNewList(prior, config, merge);
    case NestingMode::kMap:
      return ProposedNewMap(prior, config, merge);
    case NestingMode::kSet:
      return ProposedNewSet(inner, prior, config, merge);
    case NestingMode::kInvalid:
      break;
  }
  return config;
}

Value ProposedNewBlock(const value::Block& schema, const Value& prior, const Value& config) {
  // With no configuration to read attributes from, the prior stands. This also decides the result
  // when ProposedNew gets a null configuration and a non-null prior.
  if (config.IsNull() || !config.IsKnown()) return prior;
  Type type = value::ImpliedType(schema);
  // Attributes and nested blocks share one map, because the implied object type holds both under
  // their names.
  std::map<std::string, Value> attrs = ProposedNewAttributes(schema.attributes, type, prior, config);
  for (const auto& nb : schema.block_types) {
    const Type& t = AttrType(type, nb.type_name);
    attrs[nb.type_name] = ProposedNewNestedBlock(nb, GetAttrOrNull(prior, nb.type_name, t), config.GetAttr(nb.type_name));
  }
  return Value::Object(type, std::move(attrs));
}

}  // namespace

// With prior id "i-1" and name "a", and a configuration setting only name "b", the result is id
// "i-1" and name "b" if id is computed. With a null prior, as for a new object, id comes out null.
Value ProposedNew(const value::Block& schema, const Value& prior, const Value& config) {
  if (config.IsNull() && prior.IsNull()) return prior;
  Value p = prior;
  if (p.IsNull()) {
    // As if an empty block had been decoded: every attribute null, no nested blocks.
    Type type = value::ImpliedType(schema);
    std::map<std::string, Value> attrs;
    for (const auto& a : schema.attributes) attrs[a.name] = Value::Null(AttrType(type, a.name));
    for (const auto& nb : schema.block_types) attrs[nb.type_name] = Value::Null(AttrType(type, nb.type_name));
    p = Value::Object(type, std::move(attrs));
  }
  return ProposedNewBlock(schema, p, config);
}

}  // namespace tivrak::tfdriver
