/*
 * Works out and judges Terraform object values against a provider schema: the state proposed for a
 * plan, whether a plan fits its configuration, whether an applied result fits its plan, and where
 * a value holds unknown, write-only or sensitive parts. The functions near the end are mostly thin
 * entries that start a recursive walk at the root path; the walkers above them follow the schema
 * and the values together, extending a ValuePath at each step. The checks gather their problems in
 * a list of PathError, and an empty list means the value is accepted. Proposing a state uses the
 * same schema walk but pairs prior with configured elements, by index, by key or, for sets, by
 * search. GoString renders the values and types that the messages quote, and all the comparisons
 * treat null and unknown as separate cases before looking at contents.
 */
#include "testing/tfdriver/checks.h"

#include <type_traits>
#include <unordered_map>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "testing/tfdriver/json.h"

namespace tivrak::tfdriver {

namespace value = tfplugin::value;

using value::NestingMode;
using value::Type;
using value::TypeKind;
using value::Value;

// ---- paths ----

ValuePath ValuePath::Attr(std::string name) const {
  // The four step builders copy the path and append to the copy, so a walker can hand an extended
  // path to a child and go on using its own for the siblings.
  ValuePath p = *this;
  p.steps_.push_back({Step::Kind::kAttr, std::move(name), 0, {}});
  return p;
}
ValuePath ValuePath::Key(std::string key) const {
  ValuePath p = *this;
  p.steps_.push_back({Step::Kind::kKey, std::move(key), 0, {}});
  return p;
}
ValuePath ValuePath::Index(int64_t i) const {
  ValuePath p = *this;
  p.steps_.push_back({Step::Kind::kIndex, {}, i, {}});
  return p;
}
// A set element has no index or key to be addressed by, so its step carries only a label for
// display. The string a is shown as ["a"] and the number 5 as [5]; bools, objects, collections,
// nulls and unknowns share the label [...], so two object elements of one set have the same path
// text.
ValuePath ValuePath::SetElement(const Value& element) const {
  ValuePath p = *this;
  std::string label = "[...]";
  if (element.IsKnown() && !element.IsNull()) {
    if (element.type().kind() == TypeKind::kString) label = "[" + QuoteJson(element.AsString()) + "]";
    if (element.type().kind() == TypeKind::kNumber) label = "[" + element.AsNumber().ToString() + "]";
  }
  p.steps_.push_back({Step::Kind::kSet, {}, 0, std::move(label)});
  return p;
}

// Every step brings its own leading dot or bracket, so steps are joined without separators:
// attribute `list`, index 0, attribute `name` gives `.list[0].name`. The root path gives an empty
// string.
std::string ValuePath::ToString() const {
  std::string out;
  for (const Step& s : steps_) {
    switch (s.kind) {
      case Step::Kind::kAttr: out += "." + s.name; break;
      case Step::Kind::kKey: out += "[" + QuoteJson(s.name) + "]"; break;
      case Step::Kind::kIndex: out += "[" + std::to_string(s.index) + "]"; break;
      case Step::Kind::kSet: out += s.set_label; break;
    }
  }
  return out;
}

// The walk ends at the first set step and drops it with everything after it, because the target
// path is built here from names, keys and indexes alone. A path shown as `.rules[...].port`
// therefore becomes just `rules`, the set as a whole.
value::AttributePath ValuePath::ToAttributePath() const {
  value::AttributePath p;
  for (const Step& s : steps_) {
    switch (s.kind) {
      case Step::Kind::kAttr: p = p.Attr(s.name); break;
      case Step::Kind::kKey: p = p.Key(s.name); break;
      case Step::Kind::kIndex: p = p.Index(s.index); break;
      case Step::Kind::kSet: return p;
    }
  }
  return p;
}

// A problem at the root has no path text, so the message stands alone instead of starting with a
// stray colon.
std::string PathError::Text() const {
  if (path.empty()) return message;
  return path.ToString() + ": " + message;
}

// The path text follows the prefix directly because it begins with its own dot or bracket: prefix
// `faulty_thing.a` and path `.name` read `faulty_thing.a.name: ...`.
std::string PathError::Prefixed(std::string_view prefix) const {
  if (path.empty()) return fmt::format("{}: {}", prefix, message);
  return fmt::format("{}{}: {}", prefix, path.ToString(), message);
}

// ---- Go syntax ----

std::string GoString(const Type& t) {
  // Element, attribute and tuple types are rendered by recursion, so a list of strings becomes
  // `cty.List(cty.String)`. Objects and tuples with no members have names of their own and return
  // before the braces are opened.
  switch (t.kind()) {
    case TypeKind::kString: return "cty.String";
    case TypeKind::kNumber: return "cty.Number";
    case TypeKind::kBool: return "cty.Bool";
    case TypeKind::kDynamic: return "cty.DynamicPseudoType";
    case TypeKind::kList: return "cty.List(" + GoString(t.Element()) + ")";
    case TypeKind::kSet: return "cty.Set(" + GoString(t.Element()) + ")";
    case TypeKind::kMap: return "cty.Map(" + GoString(t.Element()) + ")";
    case TypeKind::kObject: {
      if (t.Attributes().empty()) return "cty.EmptyObject";
      std::string out = "cty.Object(map[string]cty.Type{";
      bool first = true;
      for (const auto& [k, at] : t.Attributes()) {
        if (!first) out += ", ";
        first = false;
        out += QuoteJson(k) + ":" + GoString(at);
      }
      return out + "})";
    }
    case TypeKind::kTuple: {
      if (t.TupleElements().empty()) return "cty.EmptyTuple";
      std::string out = "cty.Tuple([]cty.Type{";
      for (size_t i = 0; i < t.TupleElements().size(); ++i) {
        if (i) out += ", ";
        out += GoString(t.TupleElements()[i]);
      }
      return out + "})";
    }
  }
  // The switch returns for each kind it lists, so only a kind outside that list gets here.
  return "cty.DynamicPseudoType";
}

// Attribute steps and index steps have different Go spellings: attribute `a` followed by index 0
// gives `cty.Path{cty.GetAttrStep{Name:"a"}, cty.IndexStep{Key:cty.NumberIntVal(0)}}`.
std::string GoString(const value::AttributePath& p) {
  std::string out = "cty.Path{";
  for (size_t i = 0; i < p.steps().size(); ++i) {
    const value::PathStep& s = p.steps()[i];
    if (i) out += ", ";
    switch (s.kind) {
      case value::PathStep::Kind::kAttribute: out += "cty.GetAttrStep{Name:" + QuoteJson(s.name) + "}"; break;
      case value::PathStep::Kind::kStringKey: out += "cty.IndexStep{Key:cty.StringVal(" + QuoteJson(s.name) + ")}"; break;
      // The doubled braces are fmt's escape for literal ones; the two cases above concatenate
      // strings and write theirs once.
      case value::PathStep::Kind::kIntKey: out += fmt::format("cty.IndexStep{{Key:cty.NumberIntVal({})}}", s.index); break;
    }
  }
  return out + "}";
}

namespace {
// Tries the spellings from narrowest to widest, taking the first that loses nothing: 7 is printed
// as `cty.NumberIntVal(7)` and 0.5 as `cty.NumberFloatVal(0.5)`. A number is printed as a float
// only if converting the double back gives the same number; otherwise its full decimal text is
// quoted, so a message never shows a rounded value as if it were the real one.
std::string GoNumber(const value::Number& n) {
  if (auto i = n.ToInt64()) return fmt::format("cty.NumberIntVal({})", *i);
  double d = n.ToDouble();
  // The finite test comes first so that a conversion that ended in infinity is not turned back
  // into a Number.
  if (std::isfinite(d) && value::Number::FromDouble(d) == n) return fmt::format("cty.NumberFloatVal({})", d);
  return fmt::format("cty.MustParseNumberVal({})", QuoteJson(n.ToString()));
}
}  // namespace

// Unknown and null are answered before the switch, since neither has contents for the cases below
// to read. Both print their type, so an unknown string reads `cty.UnknownVal(cty.String)`.
std::string GoString(const Value& v) {
  const Type& t = v.type();
  if (!v.IsKnown()) return "cty.UnknownVal(" + GoString(t) + ")";
  if (v.IsNull()) return "cty.NullVal(" + GoString(t) + ")";
  switch (t.kind()) {
    case TypeKind::kString: return "cty.StringVal(" + QuoteJson(v.AsString()) + ")";
    case TypeKind::kNumber: return GoNumber(v.AsNumber());
    case TypeKind::kBool: return v.AsBool() ? "cty.True" : "cty.False";
    case TypeKind::kList:
    case TypeKind::kSet:
    case TypeKind::kTuple: {
      const char* kind = t.kind() == TypeKind::kList ? "List" : t.kind() == TypeKind::kSet ? "Set" : "Tuple";
      // With no elements to show what the collection holds, an empty list, set or map prints its
      // element type instead. The empty tuple and the empty object have fixed names.
      if (v.Elements().empty()) {
        if (t.kind() == TypeKind::kTuple) return "cty.EmptyTupleVal";
        return fmt::format("cty.{}ValEmpty({})", kind, GoString(t.Element()));
      }
      std::string out = fmt::format("cty.{}Val([]cty.Value{{", kind);
      for (size_t i = 0; i < v.Elements().size(); ++i) {
        if (i) out += ", ";
        out += GoString(v.Elements()[i]);
      }
      return out + "})";
    }
    case TypeKind::kMap:
    case TypeKind::kObject: {
      if (v.MapElements().empty()) {
        if (t.kind() == TypeKind::kObject) return "cty.EmptyObjectVal";
        return "cty.MapValEmpty(" + GoString(t.Element()) + ")";
      }
      std::string out = t.kind() == TypeKind::kMap ? "cty.MapVal(map[string]cty.Value{" : "cty.ObjectVal(map[string]cty.Value{";
      bool first = true;
      for (const auto& [k, e] : v.MapElements()) {
        if (!first) out += ", ";
        first = false;
        out += QuoteJson(k) + ":" + GoString(e);
      }
      return out + "})";
    }
    // A value that is known and not null but still typed as dynamic has no Go spelling here and
    // falls back to its debug text.
    case TypeKind::kDynamic:
      break;
  }
  return v.DebugString();
}

// ---- equality ----

Tri Equals(const Value& a, const Value& b) {
  // Comparison has three answers, and unknown is tested before null: an unknown against a null is
  // kUnknown, not kFalse, because the unknown may still turn out to be null.
  if (!a.IsKnown() || !b.IsKnown()) return Tri::kUnknown;
  // Two nulls are equal whatever their types are, since this returns before the kinds are
  // compared. One null against a known value is a definite difference.
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull() ? Tri::kTrue : Tri::kFalse;
  const Type& t = a.type();
  // Kinds must match exactly, so a list and a tuple holding the same elements are not equal.
  if (t.kind() != b.type().kind()) return Tri::kFalse;
  switch (t.kind()) {
    case TypeKind::kString: return a.AsString() == b.AsString() ? Tri::kTrue : Tri::kFalse;
    case TypeKind::kNumber: return a.AsNumber() == b.AsNumber() ? Tri::kTrue : Tri::kFalse;
    case TypeKind::kBool: return a.AsBool() == b.AsBool() ? Tri::kTrue : Tri::kFalse;
    case TypeKind::kSet:
      // Set elements have no position by which an unknown could be lined up with a partner, so one
      // unknown anywhere in either set leaves the whole comparison undecided.
      if (!a.IsWhollyKnown() || !b.IsWhollyKnown()) return Tri::kUnknown;
      return a == b ? Tri::kTrue : Tri::kFalse;
    case TypeKind::kList:
    case TypeKind::kTuple: {
      if (a.Elements().size() != b.Elements().size()) return Tri::kFalse;
      // A definite difference outweighs an unknown, so the loop goes on after meeting an unknown.
      // [unknown, 1] against [5, 2] is kFalse because of the second pair, while [unknown, 1]
      // against [5, 1] is kUnknown.
      Tri r = Tri::kTrue;
      for (size_t i = 0; i < a.Elements().size(); ++i) {
        Tri e = Equals(a.Elements()[i], b.Elements()[i]);
        if (e == Tri::kFalse) return Tri::kFalse;
        if (e == Tri::kUnknown) r = Tri::kUnknown;
      }
      return r;
    }
    case TypeKind::kMap:
    case TypeKind::kObject: {
      const auto& am = a.MapElements();
      const auto& bm = b.MapElements();
      if (am.size() != bm.size()) return Tri::kFalse;
      Tri r = Tri::kTrue;
      for (const auto& [k, av] : am) {
        // The sizes are already equal, so finding each key of `a` in `b` proves that the key sets
        // are the same and no pass over `b` is needed. As with lists, kFalse returns at once and
        // an unknown is only remembered.
        auto it = bm.find(k);
        if (it == bm.end()) return Tri::kFalse;
        Tri e = Equals(av, it->second);
        if (e == Tri::kFalse) return Tri::kFalse;
        if (e == Tri::kUnknown) r = Tri::kUnknown;
      }
      return r;
    }
    case TypeKind::kDynamic:
      break;
  }
  return a == b ? Tri::kTrue : Tri::kFalse;
}

namespace {

// Returns a reference, so the dynamic fallback for a name the type lacks must be a static that
// outlives the call. In the other case the reference is to what AttributeType points at, which is
// why callers keep the object type in a local while they use the result.
const Type& AttrType(const Type& object, const std::string& name) {
  static const Type dynamic = Type::Dynamic();
  const Type* t = object.AttributeType(name);
  return t ? *t : dynamic;
}

// Lets the walkers descend into an object that is not there: the attributes of a null object read
// as null, and those of an unknown object as unknown, each with the type `t` the schema gives it.
// GetAttr is reached only for a known, non-null object.
Value GetAttrOrNull(const Value& obj, const std::string& name, const Type& t) {
  if (obj.IsNull()) return Value::Null(t);
  if (!obj.IsKnown()) return Value::Unknown(t);
  return obj.GetAttr(name);
}

// Objects of a nested attribute seen as a block of attributes only.
value::Block AsBlock(const value::NestedObject& o) {
  // The block types stay empty, so helpers written for blocks, such as ImpliedType, MatchKey and
  // ValidPriorFromConfig, can serve nested attributes as well.
  value::Block b;
  b.attributes = o.attributes;
  return b;
}

// ---- proposed new state ----

Value ProposedNewBlock(const value::Block& schema, const Value& prior, const Value& config);
// Declared ahead because blocks, nested attributes and the merge functions they pass to the list,
// map and set helpers call one another to the depth of the schema.
Value ProposedNewNestedType(const value::NestedObject& obj, const Value& prior, const Value& config);

bool HasNonComputed(const value::NestedObject& obj, const Value& v);

// A non-null value of an attribute that is not computed can only have been configured. A computed
// attribute proves nothing by itself, since the provider may have filled it, so it counts only if
// something configured is found inside it.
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
  // Single and group hold one object, the other nestings a collection of them; one object with a
  // configured attribute is enough, so each loop stops at the first.
  switch (obj.nesting) {
    case NestingMode::kSingle:
    case NestingMode::kGroup:
      return in_object(v);
    case NestingMode::kList:
    case NestingMode::kSet:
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

// Chooses between prior and configuration for each attribute. With prior `id` = "i-1" and nothing
// configured, a computed `id` keeps "i-1", while a `name` that is not computed becomes null, which
// is how removing it from the configuration shows up. `config` must be a known, non-null object,
// as it is read directly; `prior` may be null or unknown, since it is read through GetAttrOrNull.
std::map<std::string, Value> ProposedNewAttributes(const std::vector<value::Attribute>& attrs, const Type& type,
                                                   const Value& prior, const Value& config) {
  std::map<std::string, Value> out;
  for (const auto& a : attrs) {
    const Type& t = AttrType(type, a.name);
    Value priorV = GetAttrOrNull(prior, a.name, t);
    Value configV = config.GetAttr(a.name);
    Value newV;
    // Only a null configuration falls back to the prior value. An unknown one is still configured,
    // so it goes through the branches below and stays in the proposal as unknown.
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

// Compares one member of an object, either an attribute or a nested block: the caller passes
// exactly one of `attr` and `nb` and null for the other. `p` is the prior value and `c` the
// configured one.
bool ValidPriorNested(const value::Attribute* attr, const value::NestedBlock* nb, const Value& p, const Value& c) {
  if (p == c) return true;
  // Sets that are not equal are refused outright, because their elements cannot be paired to see
  // whether they differ only in computed values.
  if (c.IsKnown() && !c.IsNull() && c.type().kind() == TypeKind::kSet) return false;
  // A plain attribute that differs is acceptable only when it is computed and left out of the
  // configuration. This must come before the null test on `p`: otherwise a prior null against a
  // configured "x" would pass as a match.
  if (attr && !attr->nested) {
    return attr->computed && c.IsNull();
  }
  if (p.IsNull() || !p.IsKnown()) return true;  // nothing inside to compare
  if (c.IsNull() || !c.IsKnown()) return false;
  NestingMode mode = attr ? attr->nested->nesting : nb->nesting;
  value::Block inner = attr ? AsBlock(*attr->nested) : *nb->block;
  switch (mode) {
    case NestingMode::kSingle:
    case NestingMode::kGroup:
      return ValidPriorFromConfig(inner, p, c);
    case NestingMode::kList:
      // Elements are matched by position, and a prior with more elements than the configuration is
      // refused before the index could run past the configured ones.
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

// A null or unknown prior fits any configuration, and attributes that are neither computed nor
// nested must be equal. ProposedNewSet relies on both rules when it narrows its candidates with
// `fits_any` and MatchKey, so a change here has to be carried over there.
bool ValidPriorFromConfig(const value::Block& schema, const Value& prior, const Value& config) {
  if (prior == config) return true;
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

// Pairs elements by index. With one prior element and two configured ones, the first is merged and
// the second is taken as configured, so its computed attributes stay null. A null, unknown or
// empty configuration is the answer by itself, and prior elements beyond the configured count are
// dropped.
Value ProposedNewList(const Value& prior, const Value& config, const ObjectMerge& merge) {
  if (config.IsNull() || !config.IsKnown() || config.Elements().empty()) return config;
  std::vector<Value> out;
  for (size_t i = 0; i < config.Elements().size(); ++i) {
    const Value& ce = config.Elements()[i];
    // Known-ness is tested first because an unknown prior has no elements to count. Such a prior
    // is not treated as absent: each configured element is merged with an unknown counterpart,
    // from which the computed attributes come out unknown instead of null.
    if (prior.IsKnown() && (prior.IsNull() || i >= prior.Elements().size())) {
      out.push_back(ce);
      continue;
    }
    Value pe = prior.IsKnown() ? prior.Elements()[i] : Value::Unknown(ce.type());
    out.push_back(merge(pe, ce));
  }
  // The result keeps the configuration's kind. A tuple takes its type from its elements, while a
  // list is built with the declared element type.
  if (config.type().kind() == TypeKind::kTuple) return Value::Tuple(std::move(out));
  return Value::List(config.type().Element(), std::move(out));
}

// Pairs elements by key, with the same treatment of absent and unknown priors as ProposedNewList.
// The loop runs over the configuration, so keys held only by the prior disappear from the
// proposal.
Value ProposedNewMap(const Value& prior, const Value& config, const ObjectMerge& merge) {
  if (config.IsNull() || !config.IsKnown() || config.MapElements().empty()) return config;
  std::map<std::string, Value> out;
  for (const auto& [k, ce] : config.MapElements()) {
    if (prior.IsKnown() && (prior.IsNull() || !prior.MapElements().count(k))) {
      out[k] = ce;
      continue;
    }
    // `at` cannot fail here, since a known prior without this key was handled just above.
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
  // For attributes `name` = "a", `port` = 80 and `enabled` = true the key is `sa`, `*`, `t`, each
  // followed by the separator. The key may be coarser than equality but never finer: two different
  // values sharing a key cost one more comparison in ProposedNewSet, while equal values with
  // different keys would lose a match.
  std::string key;
  for (const auto& a : inner.attributes) {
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

// Set elements have neither index nor key, so each configured element searches for the prior it
// may have come from and takes over its computed values through `merge`. The search is indexed by
// MatchKey so that large sets are not compared element by element.
Value ProposedNewSet(const value::Block& inner, const Value& prior, const Value& config, const ObjectMerge& merge) {
  if (config.IsNull() || !config.IsKnown() || config.Elements().empty()) return config;
  std::vector<Value> priors;
  if (prior.IsKnown() && !prior.IsNull()) priors = prior.Elements();
  // A prior is given away once. Without this mark, two configured elements that fit the same prior
  // would both inherit its computed values, such as its id.
  std::vector<bool> used(priors.size(), false);
  // Each configuration element takes the first unused prior it could have been planned from.
  // Only priors with its key can be that, and null or unknown ones, which fit any: the key
  // narrows the search without changing which prior is taken.
  std::unordered_map<std::string, std::vector<size_t>> by_key;
  // Positions of the null and unknown priors, which have no attributes to make a key from and fit
  // any configured element.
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
      // Both lists are ascending, but joined they may not be. Fits-any priors {3} and keyed priors
      // {1, 4} are joined as 3, 1, 4, and sorting gives 1, 3, 4, so the loop below still takes the
      // earliest prior that fits.
      candidates = fits_any;
      if (auto it = by_key.find(MatchKey(inner, ce)); it != by_key.end()) {
        candidates.insert(candidates.end(), it->second.begin(), it->second.end());
        std::sort(candidates.begin(), candidates.end());
      }
    }
    // An element that matches no prior is merged with null, so its computed attributes are
    // proposed as null, as for a new object.
    Value pe = Value::Null(et);
    for (size_t i : candidates) {
      if (used[i]) continue;
      // The key only proposes candidates; this full check, which also looks at nested members,
      // numbers and collections, decides.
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
  // Null and unknown objects are handed back untouched, which also keeps the precondition of
  // ProposedNewAttributes that its configuration is a known object.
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
      return ProposedNewSet(inner, prior, config, merge);
    case NestingMode::kInvalid:
      break;
  }
  return config;
}

// The counterpart of ProposedNewNestedType for blocks. Here `merge` is ProposedNewBlock, so blocks
// inside blocks are followed to any depth.
Value ProposedNewNestedBlock(const value::NestedBlock& nb, const Value& prior, const Value& config) {
  if (!config.IsKnown()) return config;
  const value::Block& inner = *nb.block;
  ObjectMerge merge = [&](const Value& p, const Value& c) { return ProposedNewBlock(inner, p, c); };
  switch (nb.nesting) {
    case NestingMode::kSingle:
      if (config.IsNull()) return config;
      return ProposedNewBlock(inner, prior, config);
    // Unlike a single block, a group is not tested for null: ProposedNewBlock answers a null
    // configuration with the prior value.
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

// Builds an object with one entry for each attribute and block type of the schema, typed by the
// implied type. Without a known configuration there is nothing to merge and the prior value is
// returned. `type` stays a local for the whole loop because `t` refers into it.
Value ProposedNewBlock(const value::Block& schema, const Value& prior, const Value& config) {
  if (config.IsNull() || !config.IsKnown()) return prior;
  Type type = value::ImpliedType(schema);
  std::map<std::string, Value> attrs = ProposedNewAttributes(schema.attributes, type, prior, config);
  for (const auto& nb : schema.block_types) {
    const Type& t = AttrType(type, nb.type_name);
    attrs[nb.type_name] = ProposedNewNestedBlock(nb, GetAttrOrNull(prior, nb.type_name, t), config.GetAttr(nb.type_name));
  }
  return Value::Object(type, std::move(attrs));
}

// ---- plan validity ----

class PlanChecker {
 public:
  // Problems in the order the walk meets them. A problem under one attribute or block does not
  // stop the check of its siblings, so one call can report several.
  std::vector<PathError> errs;

  // Checks one object: its existence first, then its attributes, then each nested block, recursing
  // into the blocks' objects. Planned and configured must be both absent or both present, so after
  // the first three tests both exist and their members can be compared.
  void Block(const value::Block& schema, const Value& prior, const Value& config, const Value& planned,
             const ValuePath& path) {
    if (planned.IsNull() && !config.IsNull()) {
      Add(path, "planned for absence but config wants existence");
      return;
    }
    if (config.IsNull() && !planned.IsNull()) {
      Add(path, "planned for existence but config wants absence");
      return;
    }
    if (planned.IsNull()) return;
    Type type = value::ImpliedType(schema);
    Attrs(schema.attributes, type, prior, config, planned, path);
    for (const auto& nb : schema.block_types) {
      ValuePath p = path.Attr(nb.type_name);
      const Type& t = AttrType(type, nb.type_name);
      Value plannedV = GetAttrOrNull(planned, nb.type_name, t);
      Value configV = GetAttrOrNull(config, nb.type_name, t);
      Value priorV = GetAttrOrNull(prior, nb.type_name, t);
      // An identical value needs no further look. The order of the next two tests matters as well:
      // a configured block that is unknown cannot be compared element by element, so a plan that
      // is not equal to it is reported before anything indexes into it.
      if (plannedV == configV) continue;
      if (!configV.IsKnown()) {
        Add(p, fmt::format("planned value {} for unknown dynamic block", GoString(plannedV)));
        continue;
      }
      if (!plannedV.IsKnown()) {
        Add(p, "attribute representing nested block must not be unknown itself; set nested attribute values to unknown instead");
        continue;
      }
      const value::Block& inner = *nb.block;
      Type innerType = value::ImpliedType(inner);
      switch (nb.nesting) {
        case NestingMode::kSingle:
        case NestingMode::kGroup:
          Block(inner, priorV, configV, plannedV, p);
          break;
        case NestingMode::kList: {
          // No blocks is written as an empty list, so a planned null is refused even where the
          // configuration is null and counts as zero blocks below.
          if (plannedV.IsNull()) {
            Add(p, "attribute representing a list of nested blocks must be empty to indicate no blocks, not null");
            continue;
          }
          size_t pl = plannedV.Elements().size();
          size_t cl = configV.IsNull() ? 0 : configV.Elements().size();
          if (pl != cl) {
            Add(p, fmt::format("block count in plan ({}) disagrees with count in config ({})", pl, cl));
            continue;
          }
          // The counts are equal from here on, so one index serves both sides. The prior may be
          // shorter, null or unknown, and then the element is judged against a null prior of the
          // inner type.
          for (size_t i = 0; i < pl; ++i) {
            ValuePath ep = p.Index(static_cast<int64_t>(i));
            const Value& pe = plannedV.Elements()[i];
            if (!pe.IsKnown()) {
              Add(ep, "element representing nested block must not be unknown itself; set nested attribute values to unknown instead");
              continue;
            }
            Value prE = Value::Null(innerType);
            if (!priorV.IsNull() && priorV.IsKnown() && i < priorV.Elements().size()) prE = priorV.Elements()[i];
            Block(inner, prE, configV.Elements()[i], pe, ep);
          }
          break;
        }
        case NestingMode::kMap: {
          if (plannedV.IsNull()) {
            Add(p, "attribute representing a map of nested blocks must be empty to indicate no blocks, not null");
            continue;
          }
          const auto& pm = plannedV.MapElements();
          const value::Entries empty;
          const auto& cm = configV.IsNull() ? empty : configV.MapElements();
          // A map of blocks may be carried as an object instead of a map. Its keys are then
          // attribute names, which changes how the path is written, and its count is not compared,
          // so differences are reported key by key.
          bool is_object = plannedV.type().kind() == TypeKind::kObject;
          if (!is_object && pm.size() != cm.size()) {
            Add(p, fmt::format("block count in plan ({}) disagrees with count in config ({})", pm.size(), cm.size()));
            continue;
          }
          for (const auto& [k, pe] : pm) {
            ValuePath ep = is_object ? p.Attr(k) : p.Key(k);
            auto it = cm.find(k);
            if (it == cm.end()) {
              Add(is_object ? p : ep, fmt::format("block key {} from plan is not present in config", QuoteJson(k)));
              continue;
            }
            if (!pe.IsKnown()) {
              Add(ep, "element representing nested block must not be unknown itself; set nested attribute values to unknown instead");
              continue;
            }
            Value prE = Value::Null(innerType);
            if (!priorV.IsNull() && priorV.IsKnown() && priorV.MapElements().count(k)) prE = priorV.MapElements().at(k);
            Block(inner, prE, it->second, pe, ep);
          }
          // The loop above sees only keys the plan has, so equal counts can still hide a swap:
          // plan {a} against configuration {b} gives one problem for `a` there and one for `b`
          // here.
          for (const auto& [k, ce] : cm) {
            if (!pm.count(k)) Add(p, fmt::format("block key {} from config is not present in plan", QuoteJson(k)));
          }
          break;
        }
        case NestingMode::kSet:
          if (plannedV.IsNull()) {
            Add(p, "attribute representing a set of nested blocks must be empty to indicate no blocks, not null");
            continue;
          }
          // Elements of the two sets are not paired, so a planned set of blocks is held only to
          // having no element that is wholly unknown; what the elements hold is not compared with
          // the configuration.
          for (const Value& pe : plannedV.Elements()) {
            if (!pe.IsKnown()) {
              Add(p.SetElement(pe), "element representing nested block must not be unknown itself; set nested attribute values to unknown instead");
            }
          }
          break;
        case NestingMode::kInvalid:
          break;
      }
    }
  }

 private:
  void Add(const ValuePath& p, std::string m) { errs.push_back(PathError{p, std::move(m)}); }

  // All three objects are read through GetAttrOrNull, so a missing prior simply gives null priors
  // and a new object needs no separate path.
  void Attrs(const std::vector<value::Attribute>& attrs, const Type& type, const Value& prior, const Value& config,
             const Value& planned, const ValuePath& path) {
    for (const auto& a : attrs) {
      const Type& t = AttrType(type, a.name);
      AttrValue(a, GetAttrOrNull(prior, a.name, t), GetAttrOrNull(config, a.name, t), GetAttrOrNull(planned, a.name, t),
                path.Attr(a.name));
    }
  }

  // The rules run from the most permissive to the strictest, and each early return accepts the
  // value. What is left at the end is a configured value that the plan neither took over nor kept
  // from the prior state.
  void AttrValue(const value::Attribute& a, const Value& priorV, const Value& configV, const Value& plannedV,
                 const ValuePath& path) {
    // Tested before equality: a write-only value must be null in the plan even when the
    // configuration sets it, and the equality test below would accept a plan that simply copied
    // it.
    if (a.write_only) {
      if (!plannedV.IsNull()) Add(path, "planned value for write-only attribute is not null");
      return;
    }
    if (plannedV == configV) return;
    // A provider may keep the prior value in place of the configured one, for instance where it
    // holds the two spellings to mean the same. It needs both to be present, so a value newly set
    // or taken away cannot be passed off as unchanged.
    if (plannedV == priorV && !priorV.IsNull() && !configV.IsNull()) return;
    // The provider alone decides a value that can only be computed, and in the next line also one
    // that could have been configured but was not.
    if (a.computed && !a.optional) return;
    if (configV.IsNull() && a.computed) return;
    if (configV.IsNull() && !plannedV.IsNull()) {
      Add(path, a.sensitive ? std::string("planned value for a non-computed attribute")
                            : fmt::format("planned value {} for a non-computed attribute", GoString(plannedV)));
      return;
    }
    // A nested attribute that differs as a whole is opened, so that the problem is reported at the
    // inner attribute and computed members inside it are judged by their own rules.
    if (a.nested) {
      NestedObject(*a.nested, priorV, configV, plannedV, path);
      return;
    }
    // With no prior value the message leaves the prior out. Prior "a", configured "b" and planned
    // "c" end instead in "planned value cty.StringVal("c") does not match config value
    // cty.StringVal("b") nor prior value cty.StringVal("a")". For a sensitive attribute the values
    // are left out of the message.
    if (priorV.IsNull()) {
      Add(path, a.sensitive ? std::string("sensitive planned value does not match config value")
                            : fmt::format("planned value {} does not match config value {}", GoString(plannedV),
                                          GoString(configV)));
      return;
    }
    Add(path, a.sensitive ? std::string("sensitive planned value does not match config value nor prior value")
                          : fmt::format("planned value {} does not match config value {} nor prior value {}",
                                        GoString(plannedV), GoString(configV), GoString(priorV)));
  }

  // Does for a nested attribute what Block does for a nested block, with one difference at the
  // top: where something is configured, the attribute itself may not be planned unknown, only the
  // attributes inside it.
  void NestedObject(const value::NestedObject& obj, const Value& prior, const Value& config, const Value& planned,
                    const ValuePath& path) {
    if (planned.IsNull() && !config.IsNull()) {
      Add(path, "planned for absence but config wants existence");
      return;
    }
    if (config.IsNull() && !planned.IsNull()) {
      Add(path, "planned for existence but config wants absence");
      return;
    }
    if (!config.IsNull() && !planned.IsKnown()) {
      Add(path, "planned unknown for configured value");
      return;
    }
    if (planned.IsNull()) return;
    value::Block inner = AsBlock(obj);
    Type objType = value::ImpliedType(inner);
    switch (obj.nesting) {
      case NestingMode::kSingle:
      case NestingMode::kGroup:
        Attrs(obj.attributes, objType, prior, config, planned, path);
        break;
      case NestingMode::kList: {
        // An unknown configuration has no elements to count or index, so the planned ones are
        // accepted as they are. The map and set cases do the same.
        if (!config.IsKnown()) return;
        size_t pl = planned.Elements().size();
        size_t cl = config.Elements().size();
        if (pl != cl) {
          Add(path, fmt::format("count in plan (cty.NumberIntVal({})) disagrees with count in config (cty.NumberIntVal({}))", pl, cl));
          return;
        }
        for (size_t i = 0; i < pl; ++i) {
          Value prE = Value::Null(objType);
          if (!prior.IsNull() && prior.IsKnown() && i < prior.Elements().size()) prE = prior.Elements()[i];
          Attrs(obj.attributes, objType, prE, config.Elements()[i], planned.Elements()[i], path.Index(static_cast<int64_t>(i)));
        }
        break;
      }
      case NestingMode::kMap: {
        if (!config.IsKnown()) return;
        const auto& pm = planned.MapElements();
        const auto& cm = config.MapElements();
        if (pm.size() != cm.size()) {
          Add(path, fmt::format("count in plan (cty.NumberIntVal({})) disagrees with count in config (cty.NumberIntVal({}))", pm.size(), cm.size()));
          return;
        }
        // Keys missing on either side are reported one by one, as equal counts do not prove equal
        // keys. An element without a prior of the same key is judged against a null one.
        for (const auto& [k, pe] : pm) {
          auto it = cm.find(k);
          if (it == cm.end()) {
            Add(path, fmt::format("map key {} from plan is not present in config", QuoteJson(k)));
            continue;
          }
          Value prE = Value::Null(objType);
          if (!prior.IsNull() && prior.IsKnown() && prior.MapElements().count(k)) prE = prior.MapElements().at(k);
          Attrs(obj.attributes, objType, prE, it->second, pe, path.Key(k));
        }
        for (const auto& [k, ce] : cm) {
          if (!pm.count(k)) Add(path, fmt::format("map key {} from config is not present in plan", QuoteJson(k)));
        }
        break;
      }
      case NestingMode::kSet: {
        if (!config.IsKnown() || !planned.IsKnown()) return;
        // Equal config elements collapse, and unknown planned elements may still coalesce, so a
        // plan may hold fewer elements than the configuration only when unknowns are involved.
        size_t pl = planned.Elements().size();
        size_t cl = config.Elements().size();
        // With 3 configured and 2 planned this passes only if the configuration holds an unknown;
        // with 2 configured and 3 planned, only if the plan does. The elements themselves are not
        // paired or compared.
        bool ok = pl == cl || (!planned.IsWhollyKnown() && pl > cl) || (!config.IsWhollyKnown() && pl < cl);
        if (!ok) {
          Add(path, fmt::format("count in plan (cty.NumberIntVal({})) disagrees with count in config (cty.NumberIntVal({}))", pl, cl));
        }
        break;
      }
      case NestingMode::kInvalid:
        break;
    }
  }
};

// ---- compatibility ----

class CompatChecker {
 public:
  // The type cache is borrowed, not owned: it has to outlive the checker and the sub-checkers made
  // from it, which are handed the same pointer.
  explicit CompatChecker(value::ImpliedTypes* types) : types(types) {}

  // Problems found so far. The sub-checkers have lists of their own, so a caller can merge,
  // replace or merely test what they found.
  std::vector<PathError> errs;
  // Only whether there is a problem counts (set elements are being paired): stop at the first.
  bool predicate = false;
  // Shared by the checkers of one comparison: pairing set elements checks the same blocks again
  // and again.
  value::ImpliedTypes* types = nullptr;

  // Holds an applied object to its planned one: whatever the plan knew must come back the same,
  // and whatever it left unknown may become any value of the right type. Presence is settled
  // first, so past the third test both objects exist.
  void Object(const value::Block& schema, const Value& planned, const Value& actual, const ValuePath& path) {
    // The root path prints as nothing, so the message itself has to say what was absent or
    // present.
    std::string atRoot = path.empty() ? "Root object " : "";
    if (planned.IsNull() && !actual.IsNull()) {
      Add(path, atRoot + "was absent, but now present");
      return;
    }
    if (actual.IsNull() && !planned.IsNull()) {
      Add(path, atRoot + "was present, but now absent");
      return;
    }
    if (planned.IsNull()) return;
    Type type = types->Of(schema);
    for (const auto& a : schema.attributes) {
      if (predicate && !errs.empty()) return;
      const Type& t = AttrType(type, a.name);
      ValuePath p = path.Attr(a.name);
      // Each attribute is checked by its own checker so that its problems stay separate. Those of
      // a sensitive attribute are replaced by a single message without values, since the originals
      // would quote them; the others are copied over.
      CompatChecker sub(types);
      sub.predicate = predicate;
      sub.ValueCompat(GetAttrOrNull(planned, a.name, t), GetAttrOrNull(actual, a.name, t), p);
      if (a.sensitive) {
        if (!sub.errs.empty()) Add(p, "inconsistent values for sensitive attribute");
      } else {
        errs.insert(errs.end(), sub.errs.begin(), sub.errs.end());
      }
    }
    for (const auto& nb : schema.block_types) {
      if (predicate && !errs.empty()) return;
      const Type& t = AttrType(type, nb.type_name);
      Value plannedV = GetAttrOrNull(planned, nb.type_name, t);
      Value actualV = GetAttrOrNull(actual, nb.type_name, t);
      ValuePath p = path.Attr(nb.type_name);
      const value::Block& inner = *nb.block;
      switch (nb.nesting) {
        case NestingMode::kSingle:
        case NestingMode::kGroup:
          // A planned block that is unknown made no promise, so whatever came back is accepted.
          if (!plannedV.IsKnown() && actualV.IsNull()) continue;
          if (!plannedV.IsKnown()) continue;
          Object(inner, plannedV, actualV, p);
          break;
        case NestingMode::kList: {
          if (!plannedV.IsKnown() || !actualV.IsKnown() || plannedV.IsNull() || actualV.IsNull()) continue;
          size_t pl = plannedV.Elements().size(), al = actualV.Elements().size();
          // After a change of count the positions no longer correspond, so only the count is
          // reported and the elements are not compared.
          if (pl != al) {
            Add(p, [&] { return fmt::format("block count changed from {} to {}", pl, al); });
            continue;
          }
          for (size_t i = 0; i < pl; ++i) {
            Object(inner, plannedV.Elements()[i], actualV.Elements()[i], p.Index(static_cast<int64_t>(i)));
          }
          break;
        }
        case NestingMode::kMap: {
          if (!plannedV.IsKnown() || !actualV.IsKnown() || plannedV.IsNull() || actualV.IsNull()) continue;
          bool is_object = plannedV.type().kind() == TypeKind::kObject;
          const auto& pm = plannedV.MapElements();
          const auto& am = actualV.MapElements();
          // Where the map of blocks is carried as an object, its keys are written as attributes in
          // the path and the counts are not compared first. Both forms then look for vanished keys
          // and, in a second pass, for new ones.
          if (is_object) {
            for (const auto& [k, pe] : pm) {
              auto it = am.find(k);
              if (it == am.end()) {
                Add(p, [&] { return fmt::format("block key {} has vanished", QuoteJson(k)); });
                continue;
              }
              Object(inner, pe, it->second, p.Attr(k));
            }
            for (const auto& [k, ae] : am) {
              if (!pm.count(k)) Add(p, [&] { return fmt::format("new block key {} has appeared", QuoteJson(k)); });
            }
          } else {
            if (pm.size() != am.size()) {
              Add(p, [&] { return fmt::format("block count changed from {} to {}", pm.size(), am.size()); });
              continue;
            }
            // Equal counts can still hide a key swapped for another.
            for (const auto& [k, pe] : pm) {
              auto it = am.find(k);
              if (it == am.end()) {
                Add(p, [&] { return fmt::format("block key {} has vanished", QuoteJson(k)); });
                continue;
              }
              Object(inner, pe, it->second, p.Key(k));
            }
            for (const auto& [k, ae] : am) {
              if (!pm.count(k)) Add(p, [&] { return fmt::format("new block key {} has appeared", QuoteJson(k)); });
            }
          }
          break;
        }
        case NestingMode::kSet: {
          if (!plannedV.IsKnown() || !actualV.IsKnown() || plannedV.IsNull() || actualV.IsNull()) continue;
          // Only whether a pair is compatible counts here, so the sub-check needs no element path.
          SetCompat(plannedV, actualV, p, [&](const Value& pe, const Value& ae) {
            // A fresh checker answers yes or no for one pair. Its problems are thrown away,
            // because a planned element that does not fit this actual element may well fit the
            // next.
            CompatChecker sub(types);
            sub.predicate = true;
            sub.Object(inner, pe, ae, p);
            return sub.errs.empty();
          });
          size_t pl = plannedV.Elements().size(), al = actualV.Elements().size();
          // Only growth is a problem. Two planned elements with unknown attributes may turn out
          // equal and collapse into one, so going from 2 to 1 is accepted as long as both
          // correlate with the one that is left.
          if (pl < al) Add(p, [&] { return fmt::format("block set length changed from {} to {}", pl, al); });
          break;
        }
        case NestingMode::kInvalid:
          break;
      }
    }
  }

  // Compares one planned value with its result, in an order the later steps depend on: type first,
  // then unknown and null, then contents. By the time the switch is reached, both sides are known,
  // non-null and of the same kind.
  void ValueCompat(const Value& planned, const Value& actual, const ValuePath& path) {
    const Type& ty = planned.type();
    // A plan of dynamic type did not fix even the type of the result, so nothing can be held
    // against it.
    if (ty.IsDynamic()) return;
    // Checked even when the planned value is unknown, because an unknown still promises its type.
    // Only the first mismatch is reported, and its text has a path of its own, relative to this
    // value.
    auto conf = TestConformance(actual, ty);
    if (!conf.empty()) {
      Add(path, [&] { return fmt::format("wrong final value type: {}", conf[0].Text()); });
      return;
    }
    if (!planned.IsKnown()) return;  // refinements of unknowns are not carried here
    if (actual.IsNull()) {
      if (planned.IsNull()) return;
      Add(path, [&] { return fmt::format("was {}, but now null", GoString(planned)); });
      return;
    }
    if (planned.IsNull()) {
      Add(path, [&] { return fmt::format("was null, but now {}", GoString(actual)); });
      return;
    }
    // A result must settle what the plan left open, not the other way round: a value that was
    // known may not come back unknown.
    if (!actual.IsKnown()) {
      Add(path, "was known, but now unknown");
      return;
    }
    switch (ty.kind()) {
      case TypeKind::kString:
      case TypeKind::kNumber:
      case TypeKind::kBool:
        // Both values are known and not null here, so for these kinds Equals can answer only kTrue
        // or kFalse.
        if (Equals(planned, actual) != Tri::kTrue) {
          Add(path, [&] { return fmt::format("was {}, but now {}", GoString(planned), GoString(actual)); });
        }
        break;
      case TypeKind::kList:
      case TypeKind::kTuple: {
        const auto& pe = planned.Elements();
        const auto& ae = actual.Elements();
        // Elements are compared by position, vanished ones at their own path and new ones at the
        // list's path. Planned ["a", "b"] against actual ["a", "b", "c"] gives "new element
        // cty.NumberIntVal(2) has appeared".
        for (size_t i = 0; i < pe.size(); ++i) {
          ValuePath p = path.Index(static_cast<int64_t>(i));
          if (i >= ae.size()) {
            Add(p, "element has vanished");
            continue;
          }
          ValueCompat(pe[i], ae[i], p);
        }
        for (size_t i = pe.size(); i < ae.size(); ++i) {
          Add(path, [&] { return fmt::format("new element cty.NumberIntVal({}) has appeared", i); });
        }
        break;
      }
      case TypeKind::kMap: {
        const auto& pm = planned.MapElements();
        const auto& am = actual.MapElements();
        for (const auto& [k, pe] : pm) {
          ValuePath p = path.Key(k);
          auto it = am.find(k);
          if (it == am.end()) {
            Add(p, "element has vanished");
            continue;
          }
          ValueCompat(pe, it->second, p);
        }
        for (const auto& [k, ae] : am) {
          if (!pm.count(k)) Add(path, [&] { return fmt::format("new element cty.StringVal({}) has appeared", QuoteJson(k)); });
        }
        break;
      }
      case TypeKind::kObject:
        // The names come from the planned type alone. That is enough because the conformance test
        // above has already refused a result with a missing or an unsupported attribute.
        for (const auto& [name, t] : ty.Attributes()) {
          ValueCompat(planned.GetAttr(name), actual.GetAttr(name), path.Attr(name));
        }
        break;
      case TypeKind::kSet: {
        SetCompat(planned, actual, path, [&](const Value& pe, const Value& ae) {
          // As for sets of blocks, a throwaway checker judges each pair, and afterwards only a set
          // that has grown is reported, since planned elements may collapse into one.
          CompatChecker sub(types);
          sub.predicate = true;
          sub.ValueCompat(pe, ae, path);
          return sub.errs.empty();
        });
        size_t pl = planned.Elements().size(), al = actual.Elements().size();
        if (pl < al) Add(path, [&] { return fmt::format("length changed from {} to {}", pl, al); });
        break;
      }
      case TypeKind::kDynamic:
        break;
    }
  }

 private:
  // Positions of the elements of both sets, filed under their projection on one mask, so that only
  // elements with the same key are compared.
  struct PairIndex {
    std::unordered_multimap<std::string, size_t> planned, actual;
  };
  // A null string or bool counts as well, since IsKnown holds for it. Numbers and collections do
  // not: they take no part in the keys and are left to the full check of a pair.
  static bool Primitive(const Value& v) {
    const TypeKind k = v.type().kind();
    return v.IsKnown() && (k == TypeKind::kString || k == TypeKind::kBool);
  }
  // The attributes of an object element that are known text or bool values (null included).
  static std::vector<std::string> KnownPrimitives(const Value& e) {
    std::vector<std::string> out;
    if (!e.IsKnown() || e.IsNull() || e.type().kind() != TypeKind::kObject) return out;
    for (const auto& [name, v] : e.MapElements()) {
      if (Primitive(v)) out.push_back(name);
    }
    return out;
  }
  // Writes the masked attributes of an element as one text. An empty mask gives every element the
  // same empty key, so nothing is ruled out. An attribute that is missing, unknown or of another
  // kind becomes `x`, which a planned element never has under its own mask; so an actual element
  // that lost a known value falls under a different key.
  static std::string ProjectionKey(const Value& e, const std::vector<std::string>& mask) {
    std::string key;
    if (mask.empty()) return key;
    if (!e.IsKnown() || e.IsNull() || e.type().kind() != TypeKind::kObject) return "-";
    const auto& attrs = e.MapElements();
    for (const std::string& name : mask) {
      auto it = attrs.find(name);
      if (it == attrs.end() || !Primitive(it->second)) {
        key += 'x';
      } else if (it->second.IsNull()) {
        key += 'n';
      } else if (it->second.type().kind() == TypeKind::kBool) {
        key += it->second.AsBool() ? "t" : "f";
      } else {
        // The length in front keeps neighbouring strings apart: "a", "bc" gives `s1:as2:bc` and
        // "ab", "c" gives `s2:abs1:c`, where plain joining would give `abc` for both.
        key += fmt::format("s{}:{}", it->second.AsString().size(), it->second.AsString());
      }
    }
    return key;
  }

  // While pairing set elements only whether a problem exists counts: the message (which may print
  // whole values) is not built.
  template <class Message>
  void Add(const ValuePath& p, Message&& m) {
    // Callers pass either a finished text or a function that makes one. The function is called
    // only when the message will be kept, so comparing many pairs does not render whole values for
    // nothing. The problem itself is recorded in either case, as `errs` being empty is the answer.
    if constexpr (std::is_invocable_v<Message>) {
      errs.push_back(PathError{p, predicate ? std::string() : m()});
    } else {
      errs.push_back(PathError{p, std::string(std::forward<Message>(m))});
    }
  }

  // Marks each element that has at least one compatible partner on the other side, as judged by
  // `f`, and reports those left unmarked. Partners are not used up: several planned elements may
  // correlate with the same actual one. The marking goes in three passes, from cheap to costly:
  // equal elements, unmatched planned ones, then unmatched actual ones.
  void SetCompat(const Value& planned, const Value& actual, const ValuePath& path,
                 const std::function<bool(const Value&, const Value&)>& f) {
    const auto& as = planned.Elements();
    const auto& bs = actual.Elements();
    std::vector<bool> aeq(as.size()), beq(bs.size());
    // Every pair's check gives the same marks as this: an element with an equal partner is
    // compatible with it, and only the others are checked against every element of the other
    // side, so large sets that did not change cost one pass.
    std::unordered_multimap<std::string, size_t> by_text;
    // The debug text only finds candidates, and the comparison below confirms them. An equal pair
    // whose texts differed would merely go on to the slower check.
    for (size_t j = 0; j < bs.size(); ++j) by_text.emplace(bs[j].DebugString(), j);
    for (size_t i = 0; i < as.size(); ++i) {
      auto [from, to] = by_text.equal_range(as[i].DebugString());
      for (auto it = from; it != to; ++it) {
        if (as[i] == bs[it->second]) aeq[i] = beq[it->second] = true;
      }
    }
    // The rest are paired through their known text and bool attributes, which a compatible
    // partner must hold equal: a thousand elements with unknowns would be a million checks.
    std::map<std::vector<std::string>, PairIndex> by_mask;
    std::vector<const std::vector<std::string>*> mask_of(as.size());
    for (size_t i = 0; i < as.size(); ++i) {
      auto it = by_mask.try_emplace(KnownPrimitives(as[i])).first;
      it->second.planned.emplace(ProjectionKey(as[i], it->first), i);
      // The address of a map key stays valid while more masks are inserted, because std::map does
      // not move its nodes; a vector or an unordered container with the keys stored flat would not
      // allow this.
      mask_of[i] = &it->first;
    }
    for (auto& [mask, index] : by_mask) {
      // Each actual element is filed once for each distinct mask, since its key depends on which
      // attributes the planned element knew. Elements of one set often know the same attributes,
      // and those share a mask.
      for (size_t j = 0; j < bs.size(); ++j) index.actual.emplace(ProjectionKey(bs[j], mask), j);
    }
    for (size_t i = 0; i < as.size(); ++i) {
      if (aeq[i]) continue;
      const PairIndex& index = by_mask.at(*mask_of[i]);
      auto [from, to] = index.actual.equal_range(ProjectionKey(as[i], *mask_of[i]));
      // The loop does not stop at the first partner, so that every actual element compatible with
      // this planned one gets its mark.
      for (auto it = from; it != to; ++it) {
        if (f(as[i], bs[it->second])) aeq[i] = beq[it->second] = true;
      }
    }
    // Planned elements with an equal partner were skipped above, yet an actual element may be
    // compatible with one of those and nothing else. Each unmarked one is therefore looked up
    // under each mask, until a partner is found.
    for (size_t j = 0; j < bs.size(); ++j) {
      for (auto m = by_mask.begin(); m != by_mask.end() && !beq[j]; ++m) {
        auto [from, to] = m->second.planned.equal_range(ProjectionKey(bs[j], m->first));
        for (auto it = from; it != to && !beq[j]; ++it) {
          if (f(as[it->second], bs[j])) beq[j] = true;
        }
      }
    }
    // The list may already hold problems from elsewhere in the object, so the count before this
    // set is what tells whether this set added any.
    size_t before = errs.size();
    for (size_t i = 0; i < as.size(); ++i) {
      if (!aeq[i]) Add(path, [&] { return fmt::format("planned set element {} does not correlate with any element in actual", GoString(as[i])); });
    }
    // Unmatched actual elements are reported only if every planned one was matched. One changed
    // element would otherwise appear twice, as a planned element without a partner and as an
    // actual one.
    if (errs.size() > before) return;
    for (size_t j = 0; j < bs.size(); ++j) {
      if (!beq[j]) Add(path, [&] { return fmt::format("actual set element {} does not correlate with any element in plan", GoString(bs[j])); });
    }
  }
};

// Compares two types without a value, for nulls and unknowns that have nothing else to look at. A
// wanted dynamic type accepts anything; a dynamic type where a concrete one is wanted is a
// mismatch of kinds.
void TypeConformance(const Type& got, const Type& want, const ValuePath& path, std::vector<PathError>& errs) {
  if (want.IsDynamic()) return;
  if (got.kind() != want.kind()) {
    errs.push_back(PathError{path, fmt::format("{} required", want.FriendlyName())});
    return;
  }
  switch (want.kind()) {
    case TypeKind::kList:
    case TypeKind::kSet:
    case TypeKind::kMap:
      // The path is not extended, because a type has no particular element to point at.
      TypeConformance(got.Element(), want.Element(), path, errs);
      return;
    case TypeKind::kTuple: {
      const auto& g = got.TupleElements();
      const auto& w = want.TupleElements();
      if (g.size() != w.size()) {
        errs.push_back(PathError{path, fmt::format("tuple required with {} elements", w.size())});
        return;
      }
      for (size_t i = 0; i < w.size(); ++i) TypeConformance(g[i], w[i], path.Index(static_cast<int64_t>(i)), errs);
      return;
    }
    case TypeKind::kObject:
      for (const auto& [name, t] : want.Attributes()) {
        const Type* gt = got.AttributeType(name);
        if (!gt) {
          errs.push_back(PathError{path, fmt::format("attribute {} is required", QuoteJson(name))});
          continue;
        }
        TypeConformance(*gt, t, path.Attr(name), errs);
      }
      // The first loop finds attributes that are missing or of the wrong type, this one those the
      // wanted type does not have.
      for (const auto& [name, t] : got.Attributes()) {
        if (!want.AttributeType(name)) errs.push_back(PathError{path, fmt::format("unsupported attribute {}", QuoteJson(name))});
      }
      return;
    default:
      return;
  }
}

// Follows the value instead of comparing its type as a whole, so that problems name the element
// they are in and an untyped null deep inside a collection is judged by the rule for nulls.
void Conformance(const Value& v, const Type& want, const ValuePath& path, std::vector<PathError>& errs) {
  if (want.IsDynamic()) return;
  const Type& got = v.type();
  if (v.IsNull() || !v.IsKnown()) {
    // A null or unknown of no particular type encodes as a bare nil or extension, which Terraform
    // reads as a value of whatever type it expects.
    if (!got.IsDynamic()) TypeConformance(got, want, path, errs);
    return;
  }
  if (got.kind() != want.kind()) {
    errs.push_back(PathError{path, fmt::format("{} required", want.FriendlyName())});
    return;
  }
  switch (want.kind()) {
    case TypeKind::kString:
    case TypeKind::kNumber:
    case TypeKind::kBool:
      return;
    case TypeKind::kList:
    case TypeKind::kSet:
      for (size_t i = 0; i < v.Elements().size(); ++i) {
        const Value& e = v.Elements()[i];
        Conformance(e, want.Element(), want.kind() == TypeKind::kList ? path.Index(static_cast<int64_t>(i)) : path.SetElement(e), errs);
      }
      return;
    case TypeKind::kMap:
      for (const auto& [k, e] : v.MapElements()) Conformance(e, want.Element(), path.Key(k), errs);
      return;
    case TypeKind::kTuple: {
      const auto& ets = want.TupleElements();
      // Elements are matched by position, so a wrong count is reported alone and the loop below
      // can index both sides.
      if (ets.size() != v.Elements().size()) {
        errs.push_back(PathError{path, fmt::format("tuple required with {} elements", ets.size())});
        return;
      }
      for (size_t i = 0; i < ets.size(); ++i) Conformance(v.Elements()[i], ets[i], path.Index(static_cast<int64_t>(i)), errs);
      return;
    }
    case TypeKind::kObject: {
      const auto& have = v.MapElements();
      for (const auto& [name, t] : want.Attributes()) {
        auto it = have.find(name);
        if (it == have.end()) {
          errs.push_back(PathError{path, fmt::format("attribute {} is required", QuoteJson(name))});
          continue;
        }
        Conformance(it->second, t, path.Attr(name), errs);
      }
      for (const auto& [name, e] : have) {
        if (!want.AttributeType(name)) errs.push_back(PathError{path, fmt::format("unsupported attribute {}", QuoteJson(name))});
      }
      return;
    }
    case TypeKind::kDynamic:
      return;
  }
}

void WriteOnlyIn(const std::vector<value::Attribute>& attrs, const std::vector<value::NestedBlock>* blocks,
                 const Value& v, const ValuePath& path, std::vector<ValuePath>& out);

// Takes either an attribute with nested attributes or a nested block, the other pointer being
// null, and calls WriteOnlyIn for each object inside. A nested attribute cannot contain blocks, so
// `blocks` is null in that case.
void WriteOnlyInNested(const value::Attribute* a, const value::NestedBlock* nb, const Value& v, const ValuePath& path,
                       std::vector<ValuePath>& out) {
  if (v.IsNull() || !v.IsKnown()) return;
  NestingMode mode = a ? a->nested->nesting : nb->nesting;
  const auto& attrs = a ? a->nested->attributes : nb->block->attributes;
  const auto* blocks = a ? nullptr : &nb->block->block_types;
  switch (mode) {
    case NestingMode::kSingle:
    case NestingMode::kGroup:
      WriteOnlyIn(attrs, blocks, v, path, out);
      break;
    case NestingMode::kList:
      for (size_t i = 0; i < v.Elements().size(); ++i) WriteOnlyIn(attrs, blocks, v.Elements()[i], path.Index(static_cast<int64_t>(i)), out);
      break;
    case NestingMode::kSet:
      for (const Value& e : v.Elements()) WriteOnlyIn(attrs, blocks, e, path.SetElement(e), out);
      break;
    case NestingMode::kMap:
      for (const auto& [k, e] : v.MapElements()) WriteOnlyIn(attrs, blocks, e, path.Key(k), out);
      break;
    case NestingMode::kInvalid:
      break;
  }
}

void WriteOnlyIn(const std::vector<value::Attribute>& attrs, const std::vector<value::NestedBlock>* blocks,
                 const Value& v, const ValuePath& path, std::vector<ValuePath>& out) {
  if (v.IsNull() || !v.IsKnown()) return;
  for (const auto& a : attrs) {
    Value av = v.GetAttr(a.name);
    // A write-only attribute is reported at its own path and not opened, even if it has nested
    // attributes: its whole value should be absent, so there is nothing to tell apart inside.
    if (a.write_only) {
      if (!av.IsNull()) out.push_back(path.Attr(a.name));
    } else if (a.nested) {
      WriteOnlyInNested(&a, nullptr, av, path.Attr(a.name), out);
    }
  }
  if (blocks) {
    for (const auto& nb : *blocks) WriteOnlyInNested(nullptr, &nb, v.GetAttr(nb.type_name), path.Attr(nb.type_name), out);
  }
}

// An unknown collection or object is listed once at its own path, with nothing beneath it. For {a:
// unknown, b: [1, unknown]} the result is `.a` and `.b[1]`.
void Unknowns(const Value& v, const ValuePath& path, std::vector<ValuePath>& out) {
  if (!v.IsKnown()) {
    out.push_back(path);
    return;
  }
  if (v.IsNull()) return;
  switch (v.type().kind()) {
    case TypeKind::kList:
    case TypeKind::kTuple:
      for (size_t i = 0; i < v.Elements().size(); ++i) Unknowns(v.Elements()[i], path.Index(static_cast<int64_t>(i)), out);
      break;
    case TypeKind::kSet:
      for (const Value& e : v.Elements()) Unknowns(e, path.SetElement(e), out);
      break;
    case TypeKind::kMap:
      for (const auto& [k, e] : v.MapElements()) Unknowns(e, path.Key(k), out);
      break;
    case TypeKind::kObject:
      for (const auto& [k, e] : v.MapElements()) Unknowns(e, path.Attr(k), out);
      break;
    default:
      break;
  }
}

}  // namespace

// The state Terraform would propose to the provider: configuration where it is set, prior values
// for computed attributes left out. With a prior and a null configuration, as on a destroy, the
// prior comes back unchanged through ProposedNewBlock.
Value ProposedNew(const value::Block& schema, const Value& prior, const Value& config) {
  if (config.IsNull() && prior.IsNull()) return prior;
  Value p = prior;
  // On a create the merge needs an object to read from, so one is made with each member null. A
  // computed attribute that is not configured is then proposed as null, not unknown; marking it
  // unknown is left to the provider's plan.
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

// Runs one PlanChecker from the root. The list is moved out explicitly because returning a member
// of a local object would otherwise copy it.
std::vector<PathError> AssertPlanValid(const value::Block& schema, const Value& prior, const Value& config,
                                       const Value& planned) {
  PlanChecker c;
  c.Block(schema, prior, config, planned, ValuePath());
  return std::move(c.errs);
}

// Adapts AssertPlanValid to the judge interface. Each problem carries its location twice, since
// the attribute path ends before the first set element while the text keeps the whole path.
value::plan_judge::Judge TerraformPlanJudge() {
  return [](const value::Block& schema, const Value& prior, const Value& config, const Value& planned) {
    std::vector<value::plan_judge::Problem> out;
    for (const PathError& e : AssertPlanValid(schema, prior, config, planned)) {
      out.push_back({e.path.ToAttributePath(), e.path.ToString(), e.message});
    }
    return out;
  };
}

std::vector<PathError> AssertObjectCompatible(const value::Block& schema, const Value& planned, const Value& actual) {
  // One cache serves the whole comparison, including the many sub-checkers made while sets are
  // paired. It is declared before the checker that points to it, so it is destroyed after it.
  value::ImpliedTypes types;
  CompatChecker c(&types);
  c.Object(schema, planned, actual, ValuePath());
  return std::move(c.errs);
}

std::vector<PathError> TestConformance(const Value& v, const Type& want) {
  std::vector<PathError> errs;
  Conformance(v, want, ValuePath(), errs);
  return errs;
}

std::vector<ValuePath> NonNullWriteOnly(const value::Block& schema, const Value& v) {
  std::vector<ValuePath> out;
  WriteOnlyIn(schema.attributes, &schema.block_types, v, ValuePath(), out);
  return out;
}

std::vector<ValuePath> UnknownPaths(const Value& v) {
  std::vector<ValuePath> out;
  Unknowns(v, ValuePath(), out);
  return out;
}

// Replaces each unknown by a null of the same type, at any depth: {a: unknown string, b: 1}
// becomes {a: null, b: 1}. Parts without unknowns are returned as they are, so only the branches
// leading to an unknown are rebuilt.
Value UnknownAsNull(const Value& v) {
  if (!v.IsKnown()) return Value::Null(v.type());
  if (v.IsNull() || v.IsWhollyKnown()) return v;
  const Type& t = v.type();
  switch (t.kind()) {
    case TypeKind::kList:
    case TypeKind::kSet:
    case TypeKind::kTuple: {
      std::vector<Value> elems;
      for (const Value& e : v.Elements()) elems.push_back(UnknownAsNull(e));
      if (t.kind() == TypeKind::kList) return Value::List(t.Element(), std::move(elems));
      if (t.kind() == TypeKind::kSet) return Value::Set(t.Element(), std::move(elems));
      return Value::Tuple(std::move(elems));
    }
    case TypeKind::kMap:
    case TypeKind::kObject: {
      std::map<std::string, Value> elems;
      for (const auto& [k, e] : v.MapElements()) elems[k] = UnknownAsNull(e);
      if (t.kind() == TypeKind::kMap) return Value::Map(t.Element(), std::move(elems));
      return Value::Object(t, std::move(elems));
    }
    default:
      return v;
  }
}

// Turns null lists and sets of blocks into empty ones, at any depth reached through list, set,
// single and group blocks; maps of blocks are left alone. `changed` must point to a bool the
// caller has set to false: it is raised when something was replaced and never lowered here.
Value NormalizeNullBlocks(const value::Block& schema, const Value& v, bool* changed) {
  if (v.IsNull() || !v.IsKnown()) return v;
  Value out = v;
  Type type = value::ImpliedType(schema);
  for (const auto& nb : schema.block_types) {
    Value bv = v.GetAttr(nb.type_name);
    const Type& t = AttrType(type, nb.type_name);
    const value::Block& inner = *nb.block;
    switch (nb.nesting) {
      case NestingMode::kList:
      case NestingMode::kSet:
        // A block type implied as dynamic has no element type to build an empty collection with,
        // so its value is left as it is.
        if (bv.IsNull() && t.kind() != TypeKind::kDynamic) {
          *changed = true;
          out = out.WithAttr(nb.type_name, nb.nesting == NestingMode::kList ? Value::List(t.Element(), {}) : Value::Set(t.Element(), {}));
        } else if (bv.IsKnown() && !bv.IsNull() && t.kind() != TypeKind::kDynamic) {
          std::vector<Value> elems;
          for (const Value& e : bv.Elements()) elems.push_back(NormalizeNullBlocks(inner, e, changed));
          out = out.WithAttr(nb.type_name, nb.nesting == NestingMode::kList ? Value::List(t.Element(), std::move(elems))
                                                                            : Value::Set(t.Element(), std::move(elems)));
        }
        break;
      case NestingMode::kSingle:
      case NestingMode::kGroup:
        // A null or unknown block needs no test of its own here, as the call returns such a value
        // unchanged.
        out = out.WithAttr(nb.type_name, NormalizeNullBlocks(inner, bv, changed));
        break;
      default:
        break;
    }
  }
  return out;
}

namespace {
// Asks the schema alone, descending into nested attributes; no value is looked at, so the answer
// holds for every object of that schema.
bool AnySensitive(const std::vector<value::Attribute>& attrs) {
  return std::any_of(attrs.begin(), attrs.end(), [](const value::Attribute& a) {
    return a.sensitive || (a.nested && AnySensitive(a.nested->attributes));
  });
}
}  // namespace

bool HoldsSensitive(const value::Block& schema) {
  return AnySensitive(schema.attributes) ||
         std::any_of(schema.block_types.begin(), schema.block_types.end(),
                     [](const value::NestedBlock& nb) { return HoldsSensitive(*nb.block); });
}

// Follows the path down the schema, with `attrs` and `blocks` standing for the level reached so
// far. It answers true at the first write-only attribute on the way, so a path leading inside a
// write-only value counts too.
bool IsWriteOnlyPath(const value::Block& schema, const value::AttributePath& path) {
  const std::vector<value::Attribute>* attrs = &schema.attributes;
  const std::vector<value::NestedBlock>* blocks = &schema.block_types;
  for (const auto& step : path.steps()) {
    // Index and key steps select an element, but all elements share one schema, so they do not
    // move the walk: `rules[0].secret` is looked up as `rules`, then `secret`.
    if (step.kind != value::PathStep::Kind::kAttribute) continue;
    const value::Attribute* found = nullptr;
    for (const auto& a : *attrs) {
      if (a.name == step.name) found = &a;
    }
    if (found) {
      if (found->write_only) return true;
      // A plain attribute has no schema beneath it, so any steps left point inside its value and
      // nothing there can be write-only.
      if (!found->nested) return false;
      attrs = &found->nested->attributes;
      // Nested attributes have no block types, and a null here keeps the next step from being
      // searched among those of an outer level.
      blocks = nullptr;
      continue;
    }
    const value::NestedBlock* nb = nullptr;
    if (blocks) {
      for (const auto& b : *blocks) {
        if (b.type_name == step.name) nb = &b;
      }
    }
    if (!nb) return false;
    attrs = &nb->block->attributes;
    blocks = &nb->block->block_types;
  }
  return false;
}

namespace {

// What Terraform marks sensitive in a stored object from its schema (configschema's ValueMarks):
// a sensitive attribute even when null; the elements of a list or map of nested attributes or
// blocks one by one; a set that holds a sensitive member whole, since its elements have no path.
class Marks {
 public:
  // Paths are appended to the caller's vector, which must outlive the object.
  explicit Marks(std::vector<std::string>& out) : out_(out) {}

  void Block(const value::Block& b, const value::Value& v, const value::AttributePath& at) {
    // Attributes come before the null test, since a sensitive attribute is listed even if the
    // object holding it is null or unknown. Blocks need an object to descend into, so they come
    // after it.
    Attributes(b.attributes, v, at);
    if (v.IsNullOrUnknown()) return;
    for (const value::NestedBlock& nb : b.block_types) {
      // More than a shortcut: Each lists a set without looking inside, so a set of blocks with no
      // sensitive member must be filtered out here or it would be marked as well.
      if (!nb.block || !Holds(nb.block->attributes, &nb.block->block_types)) continue;
      Each(nb.nesting, v.GetAttr(nb.type_name), at.Attr(nb.type_name),
           [&](const value::Value& e, const value::AttributePath& p) { Block(*nb.block, e, p); });
    }
  }

 private:
  void Attributes(const std::vector<value::Attribute>& attrs, const value::Value& v, const value::AttributePath& at) {
    for (const value::Attribute& a : attrs) {
      if (a.sensitive) out_.push_back(at.Attr(a.name).ToString());
    }
    if (v.IsNullOrUnknown()) return;
    for (const value::Attribute& a : attrs) {
      // The same filter as for blocks, and needed for the same reason: sets of nested attributes
      // reach Each only if they hold something sensitive.
      if (!a.nested || !Holds(a.nested->attributes, nullptr)) continue;
      Each(a.nested->nesting, v.GetAttr(a.name), at.Attr(a.name),
           [&](const value::Value& e, const value::AttributePath& p) { Attributes(a.nested->attributes, e, p); });
    }
  }

  template <typename F>
  void Each(value::NestingMode nesting, const value::Value& v, const value::AttributePath& at, F&& fn) {
    // Calls `fn` for each object at its own path. A null or unknown collection has no elements to
    // name, so nothing inside it is listed, not even a set's own path.
    if (v.IsNullOrUnknown()) return;
    switch (nesting) {
      case value::NestingMode::kList:
        for (size_t i = 0; i < v.Length(); ++i) fn(v.Index(i), at.Index(static_cast<int64_t>(i)));
        break;
      case value::NestingMode::kMap:
        for (const auto& [k, e] : v.MapElements()) fn(e, at.Key(std::string(k)));
        break;
      case value::NestingMode::kSet:
        // The set's path stands for all its elements, and `fn` is not called for them.
        out_.push_back(at.ToString());
        break;
      default:
        fn(v, at);
        break;
    }
  }

  // Looks only at the schema, through nested attributes and, where `blocks` is not null, nested
  // block types, and stops at the first sensitive attribute.
  static bool Holds(const std::vector<value::Attribute>& attrs, const std::vector<value::NestedBlock>* blocks) {
    for (const value::Attribute& a : attrs) {
      if (a.sensitive || (a.nested && Holds(a.nested->attributes, nullptr))) return true;
    }
    if (blocks) {
      for (const value::NestedBlock& nb : *blocks) {
        if (nb.block && Holds(nb.block->attributes, &nb.block->block_types)) return true;
      }
    }
    return false;
  }

  std::vector<std::string>& out_;
};

}  // namespace

std::vector<std::string> SensitivePaths(const value::Block& schema, const value::Value& object) {
  std::vector<std::string> out;
  Marks(out).Block(schema, object, value::AttributePath());
  // The walk lists an object's own sensitive attributes before those nested deeper, so sorting
  // gives an order that does not depend on how the schema is laid out.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tivrak::tfdriver
