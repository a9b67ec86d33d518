// A final value (after apply, or from the apply-time re-plan) against the planned one.
#include "testing/tfdriver/checks.h"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <type_traits>

#include "testing/tfdriver/checks_shared.h"
#include "testing/tfdriver/json.h"

namespace tivrak::tfdriver {

namespace {

// Walks a planned and a final value side by side and collects errors where the final one departs
// from the plan; an unknown in the plan leaves the final value open. Object follows a schema's
// attributes and nested blocks and hands the attributes to ValueCompat, which follows the value's
// type instead. Both use SetCompat for sets, whose elements have no key or position to pair by,
// and it calls back into fresh checkers in predicate mode to judge single pairs. `errs` fills in
// the order of the walk, and an empty list means compatible.
class CompatChecker {
 public:
  explicit CompatChecker(value::ImpliedTypes* types) : types(types) {}

  std::vector<PathError> errs;
  // Only whether there is a problem counts (set elements are being paired): stop at the first.
  bool predicate = false;
  // Shared by the checkers of one comparison: pairing set elements checks the same blocks again
  // and again.
  value::ImpliedTypes* types = nullptr;

  void Object(const value::Block& schema, const Value& planned, const Value& actual, const ValuePath& path) {
    std::string atRoot = path.empty() ? "Root object " : "";
    // A null on one side only settles the whole block: it gives one error and the children are not
    // compared. Past these three tests both sides are present.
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
      // A checker for each attribute keeps its errors apart from the rest, so they can be judged
      // as a group before they are passed on.
      CompatChecker sub(types);
      sub.predicate = predicate;
      sub.ValueCompat(GetAttrOrNull(planned, a.name, t), GetAttrOrNull(actual, a.name, t), p);
      // The detailed messages print planned and final values. Three mismatches inside a sensitive
      // attribute therefore become one error at the attribute's own path, without the values.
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
          if (!plannedV.IsKnown() && actualV.IsNull()) continue;
          if (!plannedV.IsKnown()) continue;
          Object(inner, plannedV, actualV, p);
          break;
        case NestingMode::kList: {
          // An unknown or null list on either side gives no error here. `continue` goes on to the
          // next block type, while `break` only leaves the switch.
          if (!plannedV.IsKnown() || !actualV.IsKnown() || plannedV.IsNull() || actualV.IsNull()) continue;
          size_t pl = plannedV.Elements().size(), al = actualV.Elements().size();
          // With different counts, a position no longer tells which blocks belong together, so 2
          // planned and 3 final blocks give one count error and no comparison of their contents.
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
          // Blocks nested by key can come as an object value as well as a map. The object form
          // names its children by attribute in the path, the map form by key, and only the map
          // form compares the counts first.
          bool is_object = plannedV.type().kind() == TypeKind::kObject;
          const auto& pm = plannedV.MapElements();
          const auto& am = actualV.MapElements();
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
            // With planned keys a and b and final keys a and c, the loop above reports b as
            // vanished and this one reports c as new.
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
            CompatChecker sub(types);
            sub.predicate = true;
            sub.Object(inner, pe, ae, p);
            return sub.errs.empty();
          });
          // SetCompat lets several final blocks match the same planned one, so growth has to be
          // caught by count. A smaller set passes if each planned block found a partner, since
          // blocks with unknowns may turn out equal and merge into one.
          size_t pl = plannedV.Elements().size(), al = actualV.Elements().size();
          if (pl < al) Add(p, [&] { return fmt::format("block set length changed from {} to {}", pl, al); });
          break;
        }
        case NestingMode::kInvalid:
          break;
      }
    }
  }

  void ValueCompat(const Value& planned, const Value& actual, const ValuePath& path) {
    const Type& ty = planned.type();
    // A planned value of dynamic type promises not even a type, so this return comes before the
    // type check.
    if (ty.IsDynamic()) return;
    // The type comes first because the code below reads the final value by the planned type. It
    // also comes before the return for unknowns, so a planned unknown string still refuses a final
    // number. Only the first mismatch is put in the message.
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
    if (!actual.IsKnown()) {
      Add(path, "was known, but now unknown");
      return;
    }
    // From here on both values are known and not null, which reading their contents below relies
    // on.
    switch (ty.kind()) {
      case TypeKind::kString:
      case TypeKind::kNumber:
      case TypeKind::kBool:
        // Equals has more answers than yes and no; anything but a certain yes counts as a
        // difference.
        if (Equals(planned, actual) != Tri::kTrue) {
          Add(path, [&] { return fmt::format("was {}, but now {}", GoString(planned), GoString(actual)); });
        }
        break;
      case TypeKind::kList:
      case TypeKind::kTuple: {
        const auto& pe = planned.Elements();
        const auto& ae = actual.Elements();
        // Elements are paired by position alone. Planned [a, b] against final [x, a, b] gives
        // three errors: index 0 changed, index 1 changed, and new element 2.
        for (size_t i = 0; i < pe.size(); ++i) {
          ValuePath p = path.Index(static_cast<int64_t>(i));
          if (i >= ae.size()) {
            Add(p, "element has vanished");
            continue;
          }
          ValueCompat(pe[i], ae[i], p);
        }
        // A vanished element is reported at its own path, but a new one at the path of the list,
        // with its index in the text.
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
        for (const auto& [name, t] : ty.Attributes()) {
          ValueCompat(planned.GetAttr(name), actual.GetAttr(name), path.Attr(name));
        }
        break;
      case TypeKind::kSet: {
        SetCompat(planned, actual, path, [&](const Value& pe, const Value& ae) {
          CompatChecker sub(types);
          sub.predicate = true;
          sub.ValueCompat(pe, ae, path);
          return sub.errs.empty();
        });
        // Planned {unknown} against final {1, 2}: both final elements match the one planned
        // element, so only this count reports the growth from 1 to 2.
        size_t pl = planned.Elements().size(), al = actual.Elements().size();
        if (pl < al) Add(path, [&] { return fmt::format("length changed from {} to {}", pl, al); });
        break;
      }
      // Dynamic types have already returned at the top; the case only completes the switch.
      case TypeKind::kDynamic:
        break;
    }
  }

 private:
  // Positions of the planned and final elements under their projection key, for one mask, which is
  // a list of attribute names. Multimaps, because several elements can share a key.
  struct PairIndex {
    std::unordered_multimap<std::string, size_t> planned, actual;
  };
  // Numbers and nested values do not qualify. They are left to the full check, for which the keys
  // only narrow the candidates.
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
  // Two elements get the same key when they agree on the masked attributes. The length before each
  // string keeps neighbours from running together: "x", "yz" gives `s1:xs2:yz`, but "xy", "z"
  // gives `s2:xys1:z`.
  static std::string ProjectionKey(const Value& e, const std::vector<std::string>& mask) {
    std::string key;
    // With no attribute to go by, all elements get the same key, so each one is a candidate for
    // all those on the other side.
    if (mask.empty()) return key;
    if (!e.IsKnown() || e.IsNull() || e.type().kind() != TypeKind::kObject) return "-";
    const auto& attrs = e.MapElements();
    for (const std::string& name : mask) {
      auto it = attrs.find(name);
      // A planned element's own mask holds only known attributes, so this marker is not in its
      // key. A final element with an unknown there is thus no candidate, and the full check would
      // refuse it anyway as known turned unknown.
      if (it == attrs.end() || !Primitive(it->second)) {
        key += 'x';
      } else if (it->second.IsNull()) {
        key += 'n';
      } else if (it->second.type().kind() == TypeKind::kBool) {
        key += it->second.AsBool() ? "t" : "f";
      } else {
        key += fmt::format("s{}:{}", it->second.AsString().size(), it->second.AsString());
      }
    }
    return key;
  }

  // While pairing set elements only whether a problem exists counts: the message (which may print
  // whole values) is not built.
  template <class Message>
  void Add(const ValuePath& p, Message&& m) {
    // A message comes as text or as a function that builds it. In predicate mode the error is
    // still added, with blank text, because the callers ask whether `errs` is empty.
    if constexpr (std::is_invocable_v<Message>) {
      errs.push_back(PathError{p, predicate ? std::string() : m()});
    } else {
      errs.push_back(PathError{p, std::string(std::forward<Message>(m))});
    }
  }

  // Marks the planned elements (aeq) and final elements (beq) that have at least one compatible
  // partner, then reports those without. The pairing is not one to one, since an element may be
  // partner to several, which is why both callers compare the lengths afterwards.
  void SetCompat(const Value& planned, const Value& actual, const ValuePath& path,
                 const std::function<bool(const Value&, const Value&)>& f) {
    const auto& as = planned.Elements();
    const auto& bs = actual.Elements();
    std::vector<bool> aeq(as.size()), beq(bs.size());
    // Every pair's check gives the same marks as this: an element with an equal partner is
    // compatible with it, and only the others are checked against every element of the other
    // side, so large sets that did not change cost one pass.
    std::unordered_multimap<std::string, size_t> by_text;
    for (size_t j = 0; j < bs.size(); ++j) by_text.emplace(bs[j].DebugString(), j);
    for (size_t i = 0; i < as.size(); ++i) {
      auto [from, to] = by_text.equal_range(as[i].DebugString());
      for (auto it = from; it != to; ++it) {
        // Equal text only proposes a pair and == decides, so values that print alike but differ
        // are not marked here.
        if (as[i] == bs[it->second]) aeq[i] = beq[it->second] = true;
      }
    }
    // The rest are paired through their known text and bool attributes, which a compatible
    // partner must hold equal: a thousand elements with unknowns would be a million checks.
    std::map<std::vector<std::string>, PairIndex> by_mask;
    // Points at keys inside by_mask. A std::map does not move its entries when others are added,
    // so the pointers stay valid while the loop below fills it.
    std::vector<const std::vector<std::string>*> mask_of(as.size());
    for (size_t i = 0; i < as.size(); ++i) {
      // Elements with the same known attributes share one index: a thousand elements with an
      // unknown id and a known name need just the one for {name}.
      auto it = by_mask.try_emplace(KnownPrimitives(as[i])).first;
      // Planned elements that already have an equal partner are indexed too, because a final
      // element left over may be compatible with one of them.
      it->second.planned.emplace(ProjectionKey(as[i], it->first), i);
      mask_of[i] = &it->first;
    }
    // Runs after the loop above, when all masks are known, since each final element needs a key
    // under each mask.
    for (auto& [mask, index] : by_mask) {
      for (size_t j = 0; j < bs.size(); ++j) index.actual.emplace(ProjectionKey(bs[j], mask), j);
    }
    for (size_t i = 0; i < as.size(); ++i) {
      if (aeq[i]) continue;
      const PairIndex& index = by_mask.at(*mask_of[i]);
      auto [from, to] = index.actual.equal_range(ProjectionKey(as[i], *mask_of[i]));
      for (auto it = from; it != to; ++it) {
        // Does not stop at the first match: each further one marks another final element, which
        // then needs no search below.
        if (f(as[i], bs[it->second])) aeq[i] = beq[it->second] = true;
      }
    }
    // A final element still unmarked may fit a planned one that the loop above skipped for having
    // an equal partner. It is tried under each mask, as it cannot tell which attributes the plan
    // knew, and one match is enough.
    for (size_t j = 0; j < bs.size(); ++j) {
      for (auto m = by_mask.begin(); m != by_mask.end() && !beq[j]; ++m) {
        auto [from, to] = m->second.planned.equal_range(ProjectionKey(bs[j], m->first));
        for (auto it = from; it != to && !beq[j]; ++it) {
          if (f(as[it->second], bs[j])) beq[j] = true;
        }
      }
    }
    size_t before = errs.size();
    for (size_t i = 0; i < as.size(); ++i) {
      if (!aeq[i]) Add(path, [&] { return fmt::format("planned set element {} does not correlate with any element in actual", GoString(as[i])); });
    }
    // `errs` may hold errors from earlier parts of the walk, hence the comparison with the saved
    // size. Planned {a} against final {b} reports only a, as the leftover b follows from the same
    // mismatch.
    if (errs.size() > before) return;
    for (size_t j = 0; j < bs.size(); ++j) {
      if (!beq[j]) Add(path, [&] { return fmt::format("actual set element {} does not correlate with any element in plan", GoString(bs[j])); });
    }
  }
};

}  // namespace

std::vector<PathError> AssertObjectCompatible(const value::Block& schema, const Value& planned, const Value& actual) {
  // The checker and its sub-checkers hold only a pointer to this, so it has to outlive them all.
  // It is declared first and lasts for this one comparison.
  value::ImpliedTypes types;
  CompatChecker c(&types);
  c.Object(schema, planned, actual, ValuePath());
  // A plain return of a member would copy the list; std::move hands it over.
  return std::move(c.errs);
}

}  // namespace tivrak::tfdriver
