/*
 * Works out the plan for a change to a resource, and also validates a configuration and keeps
 * prior values that mean the same as new ones. PlanChange fills in defaults, tries whether the
 * attribute modifiers undo the whole difference, and otherwise marks computed values unknown and
 * runs the modifiers for good; the resource's own step comes last. Defaults, marking and modifiers
 * share one shape: they recurse through attributes and blocks, ForEachElement matches nested
 * elements with their counterparts in the configuration and the prior state, and ObjectEdit
 * rebuilds an object if something changed. Diagnostics gather in a list handed down the recursion,
 * and errors after the defaults or the modifiers end the plan early.
 */
#include "tfplugin/framework/plan.h"

#include <algorithm>

#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/value/whole_number.h"

namespace tivrak::tfplugin::framework {

namespace {

// The gate in front of the code here that looks inside a value: callers return early or fall back
// to a null when it is false.
bool Usable(const value::Value& v) { return !v.IsNull() && v.IsKnown(); }

// Puts each diagnostic from index `from` that names a path below `set` on `set` itself: no path
// Terraform resolves steps into a set's element, and one that tries is shown at the resource.
void HoldAtSet(const AttributePath& set, size_t from, Diagnostics* diags) {
  const auto& steps = set.steps();
  for (size_t i = from; i < diags->size(); ++i) {
    std::optional<AttributePath>& at = (*diags)[i].attribute;
    // The length is compared first, so std::equal cannot run past the end of a shorter path, and a
    // diagnostic already on the set is left as it is. With the set at `rules`, one at `rules.port`
    // moves to `rules`, while one at `name` stays.
    if (at && at->steps().size() > steps.size() &&
        std::equal(steps.begin(), steps.end(), at->steps().begin())) {
      at = set;
    }
  }
}

// The attribute of an object value, or a null of `type` when the object is absent.
value::Value AttrOf(const value::Value& obj, const std::string& name, const value::Type& type) {
  // A value that is not of an object type counts as an absent object, and is caught before GetAttr
  // is asked for a name.
  if (obj.type().kind() != value::TypeKind::kObject) return value::Value::Null(type);
  // An unknown object makes its attributes unknown, not null. ApplyDefaults and
  // MarkComputedUnknown act where the configuration is null, so they leave such attributes alone.
  if (!obj.IsNull() && !obj.IsKnown()) return value::Value::Unknown(type);
  if (obj.IsNull()) return value::Value::Null(type);
  return obj.GetAttr(name);
}

value::Value ElementAt(const value::Value& list, size_t i, const value::Type& type) {
  // The plan may hold more elements than the configuration or the prior state. Index 2 against a
  // prior list of two gives a null, which is how a new element looks to the callbacks.
  if (!Usable(list) || i >= list.Length()) return value::Value::Null(type);
  return list.Elements()[i];
}

value::Value EntryAt(const value::Value& map, const std::string& key, const value::Type& type) {
  if (!Usable(map)) return value::Value::Null(type);
  std::optional<value::Value> v = map.MapElement(key);
  return v ? *v : value::Value::Null(type);
}

// Whether `candidate` could be the counterpart of `elem` in another set: every attribute that
// only the configuration sets is equal. Computed values may differ.
bool SameConfiguredContent(const ObjectSchema& os, const value::Value& elem, const value::Value& candidate) {
  // When either side is null or unknown there are no attributes to compare, so plain equality
  // decides: two nulls match, a null and an object do not.
  if (!Usable(elem) || !Usable(candidate)) return elem == candidate;
  for (const Attribute& a : *os.attributes) {
    // An element with name "a" and an unknown id thus matches one with name "a" and id "7",
    // provided that id is computed.
    if (a.computed) continue;
    if (elem.GetAttr(a.name) != candidate.GetAttr(a.name)) return false;
  }
  if (os.blocks) {
    for (const Block& b : *os.blocks) {
      if (elem.GetAttr(b.name) != candidate.GetAttr(b.name)) return false;
    }
  }
  return true;
}

// Pairs each element of `elems` with an element of `others` (exact matches first, then by
// configured content); unpaired ones get a null.
std::vector<value::Value> PairSetElements(const ObjectSchema& os, const std::vector<value::Value>& elems,
                                          const value::Value& others, const value::Type& elem_type) {
  std::vector<value::Value> out(elems.size(), value::Value::Null(elem_type));
  if (!Usable(others)) return out;
  const std::vector<value::Value>& cands = others.Elements();
  std::vector<bool> used(cands.size(), false), done(elems.size(), false);
  // Exact matches are settled for all elements before any looser match is tried. Otherwise, with
  // the elements {a, id null} and {a, id 7} against the single candidate {a, id 7}, the first
  // would take the candidate that belongs to the second. `used` lets each candidate be given out
  // once.
  for (size_t i = 0; i < elems.size(); ++i) {
    for (size_t j = 0; j < cands.size(); ++j) {
      if (!used[j] && cands[j] == elems[i]) {
        out[i] = cands[j];
        used[j] = done[i] = true;
        break;
      }
    }
  }
  // The leftovers take the first free candidate with the same configured content. Slots in `out`
  // keep the index of their element, so callers can read both vectors side by side.
  for (size_t i = 0; i < elems.size(); ++i) {
    if (done[i]) continue;
    for (size_t j = 0; j < cands.size(); ++j) {
      if (!used[j] && SameConfiguredContent(os, elems[i], cands[j])) {
        out[i] = cands[j];
        used[j] = true;
        break;
      }
    }
  }
  return out;
}

// Walks the nested elements of an attribute or block value, calling `fn(elem_schema, config_elem,
// plan_elem, prior_elem, path, replace_path)` on each and rebuilding the collection from the results.
enum class Nesting { kSingle, kList, kSet, kMap };

// Kinds without nesting also end up as kSingle, so callers ask IsNested() before they rely on the
// answer.
Nesting NestingOf(const Attribute& a) {
  switch (a.kind) {
    case AttrKind::kListNested: return Nesting::kList;
    case AttrKind::kSetNested: return Nesting::kSet;
    case AttrKind::kMapNested: return Nesting::kMap;
    default: return Nesting::kSingle;
  }
}

Nesting NestingOf(const Block& b) {
  switch (b.nesting) {
    case BlockNesting::kList: return Nesting::kList;
    case BlockNesting::kSet: return Nesting::kSet;
    case BlockNesting::kSingle: return Nesting::kSingle;
  }
  return Nesting::kSingle;
}

using ElementFn = std::function<value::Value(const value::Value& config, const value::Value& plan,
                                             const value::Value& prior, const AttributePath& path,
                                             const AttributePath& replace_path)>;

value::Value ForEachElement(Nesting nesting, const ObjectSchema& os, const value::Type& obj_type,
                            const value::Value& config, const value::Value& plan, const value::Value& prior,
                            const AttributePath& path, const AttributePath& replace_path, const ElementFn& fn) {
  // The plan decides which elements exist. Elements found only in the configuration or the prior
  // state are not visited, and a plan element without a counterpart gets a typed null in its
  // place. A null or unknown plan has no elements and is returned untouched.
  if (!Usable(plan)) return plan;
  switch (nesting) {
    case Nesting::kSingle:
      return fn(config, plan, prior, path, replace_path);
    case Nesting::kList: {
      const std::vector<value::Value>& elems = plan.Elements();
      std::vector<value::Value> out;
      out.reserve(elems.size());
      bool changed = false;
      for (size_t i = 0; i < elems.size(); ++i) {
        AttributePath p = path.Index(int64_t(i));
        value::Value v = fn(ElementAt(config, i, obj_type), elems[i], ElementAt(prior, i, obj_type), p, p);
        changed = changed || v != elems[i];
        out.push_back(std::move(v));
      }
      return changed ? value::Value::List(obj_type, std::move(out)) : plan;
    }
    case Nesting::kMap: {
      std::map<std::string, value::Value> out;
      bool changed = false;
      for (const auto& [k, e] : plan.MapElements()) {
        AttributePath p = path.Key(k);
        value::Value v = fn(EntryAt(config, k, obj_type), e, EntryAt(prior, k, obj_type), p, p);
        changed = changed || v != e;
        // The entries come in key order from a std::map, so every insertion belongs at the end and
        // the hint spares the search.
        out.emplace_hint(out.end(), k, std::move(v));
      }
      return changed ? value::Value::Map(obj_type, std::move(out)) : plan;
    }
    case Nesting::kSet: {
      const std::vector<value::Value>& elems = plan.Elements();
      // A set has neither index nor key, so counterparts are found by content, separately for the
      // configuration and the prior state. This happens before any callback runs, so the pairing
      // rests on the elements as they came in.
      std::vector<value::Value> configs = PairSetElements(os, elems, config, obj_type);
      std::vector<value::Value> priors = PairSetElements(os, elems, prior, obj_type);
      std::vector<value::Value> out;
      out.reserve(elems.size());
      bool changed = false;
      // Set elements have no path step: diagnostics and replacements point at the set.
      for (size_t i = 0; i < elems.size(); ++i) {
        value::Value v = fn(configs[i], elems[i], priors[i], path, replace_path);
        changed = changed || v != elems[i];
        out.push_back(std::move(v));
      }
      return changed ? value::Value::Set(obj_type, std::move(out)) : plan;
    }
  }
  return plan;
}

// Rebuilds an object with some attributes replaced; no copy when nothing changed.
class ObjectEdit {
 public:
  explicit ObjectEdit(const value::Value& obj) : obj_(obj) {}
  // Compares with the original object, not with an earlier edit: setting a name back to its
  // original value after changing it has no effect. Callers therefore set a name at most once per
  // edit. The attribute map is copied at the first real change.
  void Set(const std::string& name, value::Value v) {
    if (obj_.GetAttr(name) == v) return;
    if (!attrs_) attrs_ = obj_.MapElements();
    (*attrs_)[name] = std::move(v);
  }
  value::Value Done() const {
    if (!attrs_) return obj_;
    return value::Value::Object(obj_.type(), *attrs_);
  }

 private:
  // A reference, so the object must outlive the edit; a temporary passed to the constructor would
  // be gone before Done() reads it.
  const value::Value& obj_;
  std::optional<std::map<std::string, value::Value>> attrs_;
};

// ---- defaults ----

struct Walk {
  const Context& ctx;
  Diagnostics* diags;
};

value::Value ApplyDefaults(const Walk& w, const ObjectSchema& os, const value::Value& config, const value::Value& plan,
                           const AttributePath& path) {
  if (!Usable(plan)) return plan;
  ObjectEdit edit(plan);
  for (const Attribute& a : *os.attributes) {
    value::Type t = a.Type();
    value::Value c = AttrOf(config, a.name, t);
    value::Value p = plan.GetAttr(a.name);
    AttributePath ap = path.Attr(a.name);
    // The configuration decides, not the proposed value: if it leaves an attribute null, the
    // default wins even when the proposed plan carries a value there. With a default of 3 and a
    // proposed 5, the plan gets 3. An unknown configuration is not null and keeps what was
    // proposed.
    if (a.default_value && c.IsNull()) {
      DefaultResponse r{value::Value::Null(t), {}};
      a.default_value->DefaultValue(w.ctx, DefaultRequest{ap}, &r);
      w.diags->Append(r.diagnostics);
      // A null without a type is accepted as "no value". Anything else of another type is
      // reported, and the attribute keeps its proposed value.
      if (r.value.type() != t && !(r.value.IsNull() && r.value.type().IsDynamic())) {
        w.diags->AddError("Invalid Attribute Default",
                          "The default of " + ap.ToString() + " is " + r.value.type().FriendlyName() +
                              " but the attribute is " + t.FriendlyName() + ". This is a bug in the provider.",
                          ap);
        continue;
      }
      // The untyped null is replaced by one of the attribute's type, so the object keeps the type
      // its schema declares.
      edit.Set(a.name, r.value.type() == t ? r.value : value::Value::Null(t));
      // A default on a nested attribute is taken whole; the defaults of the attributes inside it
      // are not applied on top.
      continue;
    }
    if (a.IsNested()) {
      ObjectSchema nos = ObjectSchema::Of(a);
      // Defaults take no account of the prior state, so an empty value is passed for it and the
      // callback ignores that argument.
      value::Value np = ForEachElement(
          NestingOf(a), nos, a.NestedObjectType(), c, p, value::Value(), ap, ap,
          [&](const value::Value& ce, const value::Value& pe, const value::Value&, const AttributePath& ep,
              const AttributePath&) { return ApplyDefaults(w, nos, ce, pe, ep); });
      edit.Set(a.name, std::move(np));
    }
  }
  if (os.blocks) {
    for (const Block& b : *os.blocks) {
      ObjectSchema bos = ObjectSchema::Of(b);
      AttributePath bp = path.Attr(b.name);
      value::Value np = ForEachElement(
          NestingOf(b), bos, b.ObjectType(), AttrOf(config, b.name, b.Type()), plan.GetAttr(b.name), value::Value(), bp,
          bp,
          [&](const value::Value& ce, const value::Value& pe, const value::Value&, const AttributePath& ep,
              const AttributePath&) { return ApplyDefaults(w, bos, ce, pe, ep); });
      edit.Set(b.name, std::move(np));
    }
  }
  return edit.Done();
}

// ---- computed values that the apply will decide ----

value::Value MarkComputedUnknown(const ObjectSchema& os, const value::Value& config, const value::Value& plan) {
  if (!Usable(plan)) return plan;
  ObjectEdit edit(plan);
  for (const Attribute& a : *os.attributes) {
    value::Type t = a.Type();
    value::Value c = AttrOf(config, a.name, t);
    // Has to run after ApplyDefaults, whose values it leaves in place by skipping attributes with
    // a default. A computed attribute the configuration sets also keeps its value. What remains
    // becomes unknown as a whole, without a look at anything nested in it.
    if (a.computed && c.IsNull() && !a.default_value) {
      edit.Set(a.name, value::Value::Unknown(t));
      continue;
    }
    if (a.IsNested()) {
      ObjectSchema nos = ObjectSchema::Of(a);
      // The paths are empty because this pass reports nothing.
      value::Value np = ForEachElement(
          NestingOf(a), nos, a.NestedObjectType(), c, plan.GetAttr(a.name), value::Value(), {}, {},
          [&](const value::Value& ce, const value::Value& pe, const value::Value&, const AttributePath&,
              const AttributePath&) { return MarkComputedUnknown(nos, ce, pe); });
      edit.Set(a.name, std::move(np));
    }
  }
  if (os.blocks) {
    for (const Block& b : *os.blocks) {
      ObjectSchema bos = ObjectSchema::Of(b);
      value::Value np = ForEachElement(
          NestingOf(b), bos, b.ObjectType(), AttrOf(config, b.name, b.Type()), plan.GetAttr(b.name), value::Value(),
          {}, {},
          [&](const value::Value& ce, const value::Value& pe, const value::Value&, const AttributePath&,
              const AttributePath&) { return MarkComputedUnknown(bos, ce, pe); });
      edit.Set(b.name, std::move(np));
    }
  }
  return edit.Done();
}

// ---- attribute plan modifiers ----

struct ModifierWalk {
  const Context& ctx;
  const Config* config;
  // The plan as it stood when the pass began. What modifiers change during the pass reaches later
  // ones of the same attribute through the request's plan value, not through this.
  const Plan* plan;
  const State* state;
  const PrivateState* private_state;
  Diagnostics* diags;
  // Replacement paths gathered over the whole walk; RunChain adds a path at most once.
  std::vector<AttributePath>* replace;
};

value::Value RunChain(const ModifierWalk& w, const std::vector<PlanModifierPtr>& mods, const AttributePath& path,
                      const AttributePath& replace_path, const value::Value& c, const value::Value& p,
                      const value::Value& s) {
  // Runs the modifiers in their declared order, each seeing the plan value the one before it left,
  // while the configuration and state values stay the same for all.
  if (mods.empty()) return p;
  PlanModifierResponse resp{p, false, {}};
  for (const PlanModifierPtr& m : mods) {
    PlanModifierRequest req{path, c, resp.plan_value, s, w.config, w.plan, w.state, w.private_state};
    // One response serves the whole chain. Its diagnostics are appended after each modifier, so
    // without this an earlier warning would be reported again. The replace flag is not reset, so
    // once raised it lasts unless a later modifier lowers it.
    resp.diagnostics.clear();
    m->Modify(w.ctx, req, &resp);
    // A modifier that states its rule refuses as a declared rule does.
    if (resp.diagnostics.HasError() && m->StatedRule(path.ToString())) {
      for (value::Diagnostic& d : resp.diagnostics) d.by_rule = d.severity == value::Severity::kError;
    }
    w.diags->Append(resp.diagnostics);
    // An error ends the chain, yet the value and the replace flag reached so far still count
    // below.
    if (resp.diagnostics.HasError()) break;
  }
  // The search avoids duplicates: three elements of one set that all ask for replacement report
  // the same path, and it is listed once.
  if (resp.requires_replace && std::find(w.replace->begin(), w.replace->end(), replace_path) == w.replace->end()) {
    w.replace->push_back(replace_path);
  }
  return resp.plan_value;
}

// `replace_path` is where a replacement is reported: it follows `path` until a set element,
// whose members all report at the set (`in_set`).
value::Value RunModifiers(const ModifierWalk& w, const ObjectSchema& os, const value::Value& config,
                          const value::Value& plan, const value::Value& prior, const AttributePath& path,
                          const AttributePath& replace_path, bool in_set) {
  if (!Usable(plan)) return plan;
  ObjectEdit edit(plan);
  for (const Attribute& a : *os.attributes) {
    value::Type t = a.Type();
    AttributePath ap = path.Attr(a.name);
    // For `port` in an element of the set `rules`, diagnostics start out at `rules.port` while a
    // replacement is reported at `rules`.
    AttributePath rp = in_set ? replace_path : replace_path.Attr(a.name);
    value::Value c = AttrOf(config, a.name, t);
    value::Value s = AttrOf(prior, a.name, t);
    // The attribute's own modifiers come first, and the walk then enters the value they returned.
    // If they make a nested attribute null or unknown, the modifiers inside it do not run.
    value::Value p = RunChain(w, a.plan_modifiers, ap, rp, c, plan.GetAttr(a.name), s);
    if (a.IsNested()) {
      ObjectSchema nos = ObjectSchema::Of(a);
      p = ForEachElement(NestingOf(a), nos, a.NestedObjectType(), c, p, s, ap, rp,
                         [&](const value::Value& ce, const value::Value& pe, const value::Value& se,
                             const AttributePath& ep, const AttributePath& erp) {
                           return RunModifiers(w, nos, ce, pe, se, ep, erp, in_set || a.kind == AttrKind::kSetNested);
                         });
    }
    edit.Set(a.name, std::move(p));
  }
  if (os.blocks) {
    for (const Block& b : *os.blocks) {
      value::Type t = b.Type();
      AttributePath bp = path.Attr(b.name);
      AttributePath rp = in_set ? replace_path : replace_path.Attr(b.name);
      value::Value c = AttrOf(config, b.name, t);
      value::Value s = AttrOf(prior, b.name, t);
      value::Value p = RunChain(w, b.plan_modifiers, bp, rp, c, plan.GetAttr(b.name), s);
      ObjectSchema bos = ObjectSchema::Of(b);
      p = ForEachElement(NestingOf(b), bos, b.ObjectType(), c, p, s, bp, rp,
                         [&](const value::Value& ce, const value::Value& pe, const value::Value& se,
                             const AttributePath& ep, const AttributePath& erp) {
                           return RunModifiers(w, bos, ce, pe, se, ep, erp, in_set || b.nesting == BlockNesting::kSet);
                         });
      edit.Set(b.name, std::move(p));
    }
  }
  return edit.Done();
}

// ---- semantic equality ----

bool HasSemantic(const Attribute& a) { return a.custom_type && a.custom_type->HasSemanticEquality(); }

value::Value SemanticObject(const Walk& w, const ObjectSchema& os, const value::Value& prior,
                            const value::Value& proposed);

// Whether a prior set element and a new one are the same element: each attribute the user may
// set is equal, semantically equal, or was unknown in the prior (planned) value. Values only the
// provider computes may change between the two.
bool ElementsCorrespond(const Walk& w, const ObjectSchema& os, const value::Value& prior, const value::Value& proposed);

bool NestedCorrespond(const Walk& w, Nesting nesting, const ObjectSchema& os, const value::Value& p,
                      const value::Value& n) {
  if (p == n) return true;
  // An unknown prior made no promise about the value, so whatever came back corresponds to it. A
  // null prior did, and corresponds to another null alone.
  if (!p.IsNull() && !p.IsKnown()) return true;
  if (!Usable(p) || !Usable(n)) return false;
  switch (nesting) {
    case Nesting::kSingle: return ElementsCorrespond(w, os, p, n);
    case Nesting::kList: {
      if (p.Length() != n.Length()) return false;
      for (size_t i = 0; i < p.Length(); ++i) {
        if (!ElementsCorrespond(w, os, p.Elements()[i], n.Elements()[i])) return false;
      }
      return true;
    }
    case Nesting::kMap: {
      if (p.Length() != n.Length()) return false;
      // With equal lengths, finding every prior key in the new map is enough to show that both
      // have the same keys.
      for (const auto& [k, e] : p.MapElements()) {
        std::optional<value::Value> ne = n.MapElement(k);
        if (!ne || !ElementsCorrespond(w, os, e, *ne)) return false;
      }
      return true;
    }
    case Nesting::kSet: {
      if (p.Length() != n.Length()) return false;
      std::vector<bool> used(p.Length(), false);
      // Looks for a partner for each new element in any position, and uses each prior element
      // once, so {a, b} corresponds to {b, a}.
      for (const value::Value& ne : n.Elements()) {
        bool found = false;
        for (size_t j = 0; j < p.Length() && !found; ++j) {
          if (!used[j] && ElementsCorrespond(w, os, p.Elements()[j], ne)) used[j] = found = true;
        }
        if (!found) return false;
      }
      return true;
    }
  }
  return false;
}

bool ElementsCorrespond(const Walk& w, const ObjectSchema& os, const value::Value& prior, const value::Value& proposed) {
  if (prior == proposed) return true;
  if (!prior.IsNull() && !prior.IsKnown()) return true;
  if (!Usable(prior) || !Usable(proposed)) return false;
  for (const Attribute& a : *os.attributes) {
    // Skips attributes that are computed but not optional, which the user cannot set: {host "a",
    // id 1} and {host "a", id 2} are then the same element. An optional computed attribute is
    // still compared.
    if (a.computed && !a.optional) continue;
    value::Value p = prior.GetAttr(a.name);
    value::Value n = proposed.GetAttr(a.name);
    if (p == n || (!p.IsNull() && !p.IsKnown())) continue;
    if (!Usable(p) || !Usable(n)) return false;
    if (HasSemantic(a)) {
      Diagnostics ignored;  // reported when the pair is merged
      if (!a.custom_type->SemanticEquals(w.ctx, p, n, &ignored)) return false;
    } else if (!a.IsNested() || !NestedCorrespond(w, NestingOf(a), ObjectSchema::Of(a), p, n)) {
      return false;
    }
  }
  if (os.blocks) {
    for (const Block& b : *os.blocks) {
      if (!NestedCorrespond(w, NestingOf(b), ObjectSchema::Of(b), prior.GetAttr(b.name), proposed.GetAttr(b.name))) {
        return false;
      }
    }
  }
  return true;
}

value::Value SemanticNested(const Walk& w, Nesting nesting, const ObjectSchema& os, const value::Type& obj_type,
                            const value::Value& prior, const value::Value& proposed) {
  // With a null or unknown on either side there is nothing to merge, and the new value stands.
  if (!Usable(prior) || !Usable(proposed)) return proposed;
  switch (nesting) {
    case Nesting::kSingle: return SemanticObject(w, os, prior, proposed);
    case Nesting::kList: {
      std::vector<value::Value> out = proposed.Elements();
      bool changed = false;
      // Lists pair by position up to the shorter length; further new elements stay as they came.
      for (size_t i = 0; i < out.size() && i < prior.Length(); ++i) {
        value::Value v = SemanticObject(w, os, prior.Elements()[i], out[i]);
        if (v != out[i]) out[i] = std::move(v), changed = true;
      }
      return changed ? value::Value::List(obj_type, std::move(out)) : proposed;
    }
    case Nesting::kMap: {
      std::map<std::string, value::Value> out = proposed.MapElements();
      bool changed = false;
      for (auto& [k, e] : out) {
        std::optional<value::Value> pe = prior.MapElement(k);
        if (!pe) continue;
        value::Value v = SemanticObject(w, os, *pe, e);
        if (v != e) e = std::move(v), changed = true;
      }
      return changed ? value::Value::Map(obj_type, std::move(out)) : proposed;
    }
    case Nesting::kSet: {
      // Pair by content: the API may return elements in any order.
      const std::vector<value::Value>& pes = prior.Elements();
      std::vector<value::Value> out = proposed.Elements();
      std::vector<bool> used(pes.size(), false), done(out.size(), false);
      // Equal elements are paired off first. They need no merging, and taking them out of play
      // keeps a merely similar element from claiming a prior that has an exact partner.
      for (size_t i = 0; i < out.size(); ++i) {
        for (size_t j = 0; j < pes.size(); ++j) {
          if (!used[j] && pes[j] == out[i]) {
            used[j] = done[i] = true;
            break;
          }
        }
      }
      bool changed = false;
      for (size_t i = 0; i < out.size(); ++i) {
        if (done[i]) continue;
        for (size_t j = 0; j < pes.size(); ++j) {
          // ElementsCorrespond may be asked about many pairs and throws its diagnostics away. The
          // merge that follows compares the chosen pair again and reports for real.
          if (used[j] || !ElementsCorrespond(w, os, pes[j], out[i])) continue;
          used[j] = true;
          value::Value v = SemanticObject(w, os, pes[j], out[i]);
          if (v != out[i]) out[i] = std::move(v), changed = true;
          break;
        }
      }
      return changed ? value::Value::Set(obj_type, std::move(out)) : proposed;
    }
  }
  return proposed;
}

value::Value SemanticObject(const Walk& w, const ObjectSchema& os, const value::Value& prior,
                            const value::Value& proposed) {
  if (!Usable(prior) || !Usable(proposed)) return proposed;
  ObjectEdit edit(proposed);
  for (const Attribute& a : *os.attributes) {
    value::Value p = prior.GetAttr(a.name);
    value::Value n = proposed.GetAttr(a.name);
    if (p == n || !Usable(p) || !Usable(n)) continue;
    // Tested before the nesting, so a nested attribute whose custom type brings its own equality
    // is judged as a whole and not entered.
    if (HasSemantic(a)) {
      // The prior value replaces the new one when the type calls them equal. If it treats two
      // spellings of a JSON text alike, the spelling already in the state stays and no difference
      // shows.
      if (a.custom_type->SemanticEquals(w.ctx, p, n, w.diags)) edit.Set(a.name, p);
    } else if (a.IsNested()) {
      edit.Set(a.name, SemanticNested(w, NestingOf(a), ObjectSchema::Of(a), a.NestedObjectType(), p, n));
    }
  }
  if (os.blocks) {
    for (const Block& b : *os.blocks) {
      value::Value p = prior.GetAttr(b.name);
      value::Value n = proposed.GetAttr(b.name);
      if (p == n) continue;
      edit.Set(b.name, SemanticNested(w, NestingOf(b), ObjectSchema::Of(b), b.ObjectType(), p, n));
    }
  }
  return edit.Done();
}

// ---- validation ----

// `sensitive` holds for values of a sensitive attribute and everything nested in one.
void ValidateObject(const Context& ctx, const Config& config, const ObjectSchema& os, const value::Value& obj,
                    const AttributePath& path, bool sensitive, Diagnostics* diags);

void ValidateValue(const Context& ctx, const Config& config, const std::vector<ValidatorPtr>& validators,
                   const std::shared_ptr<const AttrType>& custom, const std::string& deprecation,
                   const value::Value& v, const AttributePath& path, bool sensitive, Diagnostics* diags) {
  ValidatorRequest req{path, v, &config, sensitive};
  const size_t before = diags->size();
  // Validators also see null and unknown values and have to cope with them, while the custom
  // type's own check is spared both.
  for (const ValidatorPtr& val : validators) val->Validate(ctx, req, diags);
  if (custom && Usable(v)) custom->ValidateValue(ctx, v, path, diags);
  // Whatever the check, its findings point at the attribute it checked.
  diags->PlaceOn(path, before);
  if (!deprecation.empty() && !v.IsNull()) {
    // A list or set block left out of the configuration arrives as an empty collection, not as
    // null, so emptiness must not count as use. IsKnown() comes first because an unknown
    // collection has no length to ask for.
    bool empty_block = v.IsKnown() && v.type().IsCollection() && v.Length() == 0;
    if (!empty_block) diags->AddWarning("Attribute Deprecated", deprecation, path);
  }
}

void ValidateElements(const Context& ctx, const Config& config, Nesting nesting, const ObjectSchema& os,
                      const value::Value& v, const AttributePath& path, bool sensitive, Diagnostics* diags) {
  if (!Usable(v)) return;
  switch (nesting) {
    case Nesting::kSingle: ValidateObject(ctx, config, os, v, path, sensitive, diags); return;
    case Nesting::kList:
      for (size_t i = 0; i < v.Length(); ++i) {
        ValidateObject(ctx, config, os, v.Elements()[i], path.Index(int64_t(i)), sensitive, diags);
      }
      return;
    case Nesting::kSet: {
      const size_t before = diags->size();
      for (const value::Value& e : v.Elements()) ValidateObject(ctx, config, os, e, path, sensitive, diags);
      // The elements were checked under the set's own path, so findings inside them sit at paths
      // like `rules.port` and are pulled back to `rules`. Starting from `before` leaves earlier
      // diagnostics where they were.
      HoldAtSet(path, before, diags);
      return;
    }
    case Nesting::kMap:
      for (const auto& [k, e] : v.MapElements()) ValidateObject(ctx, config, os, e, path.Key(k), sensitive, diags);
      return;
  }
}

void ValidateObject(const Context& ctx, const Config& config, const ObjectSchema& os, const value::Value& obj,
                    const AttributePath& path, bool sensitive, Diagnostics* diags) {
  if (!Usable(obj)) return;
  for (const Attribute& a : *os.attributes) {
    value::Value v = obj.GetAttr(a.name);
    AttributePath ap = path.Attr(a.name);
    // Sensitivity is inherited downwards: once an outer attribute has it, everything nested keeps
    // it, whatever the inner schema says.
    bool s = sensitive || a.sensitive;
    // A missing value gives this one error and skips the validators, which would otherwise
    // complain about the same null. An unknown value passes, since it may still turn out to be
    // set.
    if (a.required && v.IsNull()) {
      // Terraform takes `null` for a required argument as written; the plug-in refuses it.
      diags->AddError("Missing Configuration for Required Attribute",
                      "Must set a configuration value for the " + ap.ToString() +
                          " attribute as the provider has marked it as required.\n\nRefer to the provider "
                          "documentation or contact the provider developers for additional information about "
                          "configurable attributes that are required.",
                      ap);
      continue;
    }
    // For example 9223372036854775808, one more than the largest int64. Skipping the rest keeps
    // validators from reading such a number.
    if (a.kind == AttrKind::kInt64 && value::OutsideInt64(v)) {
      // Refused here, before a reader wraps it.
      diags->push_back(value::WholeNumberOutOfRange(ap, v.AsNumber(), s));
      continue;
    }
    ValidateValue(ctx, config, a.validators, a.custom_type, a.deprecation_message, v, ap, s, diags);
    if (a.IsNested()) ValidateElements(ctx, config, NestingOf(a), ObjectSchema::Of(a), v, ap, s, diags);
  }
  if (os.blocks) {
    for (const Block& b : *os.blocks) {
      value::Value v = obj.GetAttr(b.name);
      AttributePath bp = path.Attr(b.name);
      ValidateValue(ctx, config, b.validators, nullptr, b.deprecation_message, v, bp, sensitive, diags);
      ValidateElements(ctx, config, NestingOf(b), ObjectSchema::Of(b), v, bp, sensitive, diags);
    }
  }
}

}  // namespace

// A plan the type's own step turned into a change, where the toolkit had found none: what the write
// then changes is planned as for any other change (computed values unknown, but where an attribute's
// modifier keeps the state's), except what the step set itself.
value::Value UnknownWhereTheWriteDecides(const Context& ctx, const ObjectSchema& root, const Config& cfg,
                                        const State& state, const PrivateState& private_state,
                                        const value::Value& before, const value::Value& after) {
  const value::Value config = cfg.Raw();
  // First every computed value the configuration leaves open becomes unknown, then the modifiers
  // may bring back what they keep from the state, and last the changes made by the resource's own
  // step are laid on top.
  const value::Value marked = MarkComputedUnknown(root, config, after);
  // The modifiers ran on this plan already; only what they keep of the state is wanted again.
  Plan plan(cfg.resolved(), marked);
  Diagnostics ignored;
  std::vector<AttributePath> replace;
  PrivateState priv = private_state;
  ModifierWalk mw{ctx, &cfg, &plan, &state, &priv, &ignored, &replace};
  value::Value kept = RunModifiers(mw, root, config, marked, state.Raw(), {}, {}, false);
  ObjectEdit edit(kept);
  // Compares top-level names only, and a changed one is taken whole from `after`. If the step
  // raised size from 1 to 2, size stays 2, while a computed etag it left alone stays unknown
  // unless a modifier kept it.
  for (const auto& [name, v] : after.MapElements()) {
    if (v != before.GetAttr(name)) edit.Set(name, v);
  }
  return edit.Done();
}

PlanResult PlanChange(const Context& ctx, const std::shared_ptr<const ResolvedSchema>& schema,
                      const value::Value& prior, const value::Value& config, const value::Value& proposed,
                      PrivateState private_state, const ModifyPlanFn& modify_plan, const PlanStepSeen& ran) {
  PlanResult out;
  out.private_state = std::move(private_state);
  const value::Type& type = schema->type;
  // An absent prior may come as a null without the schema's type; giving it that type here spares
  // the later steps the distinction.
  value::Value prior_v = prior.IsNull() ? value::Value::Null(type) : prior;

  if (proposed.IsNull()) {
    // Destroy: nothing to plan but the resource's own checks and warnings.
    out.planned = value::Value::Null(type);
    if (modify_plan) {
      ModifyPlanRequest req{Config(schema, value::Value::Null(type)), Plan(schema, out.planned), State(schema, prior_v),
                            out.private_state};
      // The response starts out with the plan it was asked about, so a step that does nothing
      // leaves the destroy as it is.
      ModifyPlanResponse resp{req.plan, {}, out.private_state, {}};
      modify_plan(ctx, req, &resp);
      out.planned = resp.plan.Raw();
      out.private_state = std::move(resp.private_state);
      out.diagnostics.Append(resp.diagnostics);
    }
    return out;
  }

  ObjectSchema root = ObjectSchema::Of(schema->schema);
  Walk w{ctx, &out.diagnostics};
  value::Value planned = ApplyDefaults(w, root, config, proposed, {});
  // The modifiers would run on values that a failed default left unfinished, so the plan ends here
  // with what there is.
  if (out.diagnostics.HasError()) {
    out.planned = planned;
    return out;
  }
  Config cfg(schema, config);
  State state(schema, prior_v);
  bool settled = false;
  // Only an update that differs from the state needs the trial. A create has nothing to fall back
  // to, and an equal plan is already settled as far as marking goes.
  if (!prior_v.IsNull() && planned != prior_v) {
    // A difference that the attribute modifiers take back (a prefix, a reordered JSON text) is
    // no change: computed values then stay as they are instead of becoming unknown.
    Plan trial_plan(schema, planned);
    // The trial writes to lists of its own, so if it is discarded, its diagnostics and
    // replacements do not appear a second time beside those of the real run.
    Diagnostics trial_diags;
    std::vector<AttributePath> trial_replace;
    ModifierWalk trial{ctx, &cfg, &trial_plan, &state, &out.private_state, &trial_diags, &trial_replace};
    value::Value v = RunModifiers(trial, root, config, planned, prior_v, {}, {}, false);
    // The trial counts if the entire object is back at the prior value without an error; a partly
    // undone difference is planned anew below. Its warnings are kept, while the replacement paths
    // are dropped, as nothing changes.
    if (v == prior_v && !trial_diags.HasError()) {
      // What the modifiers took back is theirs, as a diff suppression's is: judged as they are.
      if (ran) ran("its attribute plan modifiers", planned, v);
      planned = std::move(v);
      out.diagnostics.Append(trial_diags);
      settled = true;
    }
  }
  if (!settled) {
    // Computed values become unknown on a create or a real difference. If the plan equals the
    // state they stay known; otherwise a run without changes would still show some.
    if (prior_v.IsNull() || planned != prior_v) planned = MarkComputedUnknown(root, config, planned);
    // Taken after the marking, so that the modifiers see the unknown values and can put the
    // state's value back where they wish to keep it.
    Plan plan_before(schema, planned);
    ModifierWalk mw{ctx, &cfg, &plan_before, &state, &out.private_state, &out.diagnostics, &out.requires_replace};
    value::Value modified = RunModifiers(mw, root, config, planned, prior_v, {}, {}, false);
    if (ran) ran("its attribute plan modifiers", planned, modified);
    planned = std::move(modified);
  }
  out.planned = planned;
  if (out.diagnostics.HasError()) return out;

  if (modify_plan) {
    ModifyPlanRequest req{cfg, Plan(schema, planned), state, out.private_state};
    // Carries over the replacement paths found so far, so the resource's step can remove some as
    // well as add its own.
    ModifyPlanResponse resp{req.plan, out.requires_replace, out.private_state, {}};
    modify_plan(ctx, req, &resp);
    out.planned = resp.plan.Raw();
    // Applies when the plan matched the state until the step changed it: the computed values were
    // then never marked unknown. Had there been a difference before, the marking above would have
    // dealt with them already.
    if (!prior_v.IsNull() && planned == prior_v && out.planned != prior_v && !resp.diagnostics.HasError()) {
      out.planned = UnknownWhereTheWriteDecides(ctx, root, cfg, state, out.private_state, planned, out.planned);
    }
    out.private_state = std::move(resp.private_state);
    out.diagnostics.Append(resp.diagnostics);
    // The step's list takes the place of the earlier one instead of being added to it, which is
    // what makes its removals count. Duplicates are dropped and the first occurrence keeps its
    // position.
    out.requires_replace.clear();
    for (AttributePath& p : resp.requires_replace) {
      if (std::find(out.requires_replace.begin(), out.requires_replace.end(), p) == out.requires_replace.end()) {
        out.requires_replace.push_back(std::move(p));
      }
    }
  }
  return out;
}

// The new value is returned unchanged except where its parts are semantically equal to the
// prior's, which then keep the prior form. Messages from the custom types' comparisons go to
// `diags`.
value::Value ApplySemanticEquality(const Context& ctx, const ObjectSchema& schema, const value::Value& prior,
                                   const value::Value& proposed, Diagnostics* diags) {
  Walk w{ctx, diags};
  return SemanticObject(w, schema, prior, proposed);
}

void ValidateAgainstSchema(const Context& ctx, const Config& config, Diagnostics* diags) {
  // Starts at the root with an empty path and nothing sensitive; both build up as the walk goes
  // down.
  ValidateObject(ctx, config, ObjectSchema::Of(config.schema()), config.Raw(), {}, false, diags);
}

}  // namespace tivrak::tfplugin::framework
