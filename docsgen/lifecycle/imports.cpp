/*
 * Judges the plan made after an import and lets through only the differences the type accounts
 * for. PlannedAfterImport passes over no-ops and reads, hands the update of an imported object to
 * Undeclared, and reports other changes by their action. Undeclared compares each top-level
 * attribute strictly first, then by the difference declared for it. Both comparisons go through
 * Agrees, which descends into nested values. For both functions an empty result means that the
 * plan holds.
 */
#include "docsgen/lifecycle/imports.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "docsgen/example_plugins.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/text.h"

namespace tivrak::docsgen::lifecycle {

namespace {

namespace value = tfplugin::value;

// How an attribute the plan after an import updates may differ from what the import stored.
// An unknown in the planned value stands for any value: what the update gives anew.
enum class Holds { kSame, kNothing, kMore, kOtherCase, kUnprefixed, kOwnKeys };

// kOwnForm has no comparison of its own and ends as kSame. Undeclared handles it before it would
// call this.
Holds HoldsFor(value::Stored s) {
  switch (s) {
    case value::Stored::kNothing: return Holds::kNothing;
    case value::Stored::kMore: return Holds::kMore;
    case value::Stored::kOtherCase: return Holds::kOtherCase;
    case value::Stored::kUnprefixed: return Holds::kUnprefixed;
    case value::Stored::kOwnKeys: return Holds::kOwnKeys;
    case value::Stored::kOwnForm: break;
  }
  return Holds::kSame;
}

// Numbers, booleans, objects and tuples are not empty here, so a stored 0 or false does not pass
// as kNothing. An unknown is not empty either, since it may turn out to be any value.
bool IsEmptyValue(const value::Value& v) {
  if (v.IsNull()) return true;
  if (!v.IsKnown()) return false;
  switch (v.type().kind()) {
    case value::TypeKind::kString: return v.AsString().empty();
    case value::TypeKind::kList:
    case value::TypeKind::kSet:
    case value::TypeKind::kMap: return v.Length() == 0;
    default: return false;
  }
}

// A JSON document holds another: each of the other's members and elements is among its own.
bool HoldsDocument(const Json& stored, const Json& planned) {
  // Members that only `stored` has are ignored: {"name":"bot","id":7} holds {"name":"bot"}, while
  // {} does not, as it lacks the name.
  if (planned.is_object()) {
    if (!stored.is_object()) return false;
    for (auto it = planned.begin(); it != planned.end(); ++it) {
      if (!stored.contains(it.key()) || !HoldsDocument(stored.at(it.key()), it.value())) return false;
    }
    return true;
  }
  if (planned.is_array()) {
    if (!stored.is_array()) return false;
    // Array order does not count, but an element can be matched once only: a planned [1,1] is held
    // by [1,2,1] and not by [1,2].
    std::vector<bool> taken(stored.size());
    for (const Json& p : planned) {
      bool found = false;
      for (size_t i = 0; i < stored.size() && !found; ++i) {
        if (!taken[i] && HoldsDocument(stored[i], p)) found = taken[i] = true;
      }
      if (!found) return false;
    }
    return true;
  }
  return stored == planned;
}

// Declared ahead because Paired and Agrees call each other for nested collections.
bool Agrees(const value::Value& stored, const value::Value& planned, Holds how);

// Each element of `planned` agrees with one of `stored` of its own; with `all`, none of `stored`
// is left over.
bool Paired(const std::vector<value::Value>& stored, const std::vector<value::Value>& planned, Holds how, bool all) {
  // With equal sizes, giving each planned element a partner of its own leaves none of `stored`
  // over, so `all` needs no check after the loop.
  if (all ? stored.size() != planned.size() : stored.size() < planned.size()) return false;
  std::vector<bool> taken(stored.size());
  for (const value::Value& p : planned) {
    bool found = false;
    for (size_t i = 0; i < stored.size() && !found; ++i) {
      if (!taken[i] && Agrees(stored[i], p, how)) found = taken[i] = true;
    }
    if (!found) return false;
  }
  return true;
}

// The order of the first checks matters. A planned unknown passes whatever was stored, then
// kNothing accepts an empty stored value whatever is planned, and only then are nulls and kinds
// compared. The mode is handed down, so an empty member within an object passes under kNothing
// too.
bool Agrees(const value::Value& stored, const value::Value& planned, Holds how) {
  if (!planned.IsKnown()) return true;
  if (how == Holds::kNothing && IsEmptyValue(stored)) return true;
  // A null on one side only passes in a single case: under kMore, where something is stored and
  // null is planned.
  if (planned.IsNull() || stored.IsNull()) return planned.IsNull() && (stored.IsNull() || how == Holds::kMore);
  if (!stored.IsKnown()) return false;
  switch (planned.type().kind()) {
    case value::TypeKind::kString: {
      if (stored.type().kind() != value::TypeKind::kString) return false;
      const std::string& s = stored.AsString();
      const std::string& p = planned.AsString();
      if (how == Holds::kOtherCase) return ToLowerASCII(s) == ToLowerASCII(p);
      if (how == Holds::kUnprefixed) return WithoutPlatformPrefix(s) == WithoutPlatformPrefix(p);
      // Texts that differ are compared as JSON documents. Parsing is told not to throw, so text
      // that is no JSON comes back discarded and the two do not agree.
      if (how == Holds::kMore && s != p) {
        const Json sd = Json::parse(s, nullptr, false), pd = Json::parse(p, nullptr, false);
        return !sd.is_discarded() && !pd.is_discarded() && HoldsDocument(sd, pd);
      }
      return s == p;
    }
    case value::TypeKind::kList:
    case value::TypeKind::kTuple:
      // Under kMore a list is matched without regard to order and may hold extra elements. In the
      // other modes elements are compared position by position.
      if (how == Holds::kMore) return Paired(stored.Elements(), planned.Elements(), how, false);
      if (stored.Length() != planned.Length()) return false;
      for (size_t i = 0; i < planned.Length(); ++i) {
        if (!Agrees(stored.Elements()[i], planned.Elements()[i], how)) return false;
      }
      return true;
    case value::TypeKind::kSet: return Paired(stored.Elements(), planned.Elements(), how, how != Holds::kMore);
    case value::TypeKind::kMap:
      // The keys are dropped and the values paired in any order, each strictly and with none left
      // over: {"a":1,"b":2} agrees with {"x":2,"y":1}.
      if (how == Holds::kOwnKeys) {
        std::vector<value::Value> s, p;
        for (const auto& [k, v] : stored.MapElements()) s.push_back(v);
        for (const auto& [k, v] : planned.MapElements()) p.push_back(v);
        return Paired(s, p, Holds::kSame, true);
      }
      [[fallthrough]];
    case value::TypeKind::kObject: {
      // Equal lengths, together with each planned key being found below, mean that both sides have
      // the same keys. Under kMore `stored` may have more.
      if (how != Holds::kMore && stored.Length() != planned.Length()) return false;
      for (const auto& [k, v] : planned.MapElements()) {
        // A map can lack the key, which leaves `s` without a value and fails the comparison.
        const std::optional<value::Value> s = planned.type().kind() == value::TypeKind::kObject
                                                  ? std::optional(stored.GetAttr(k))
                                                  : stored.MapElement(k);
        if (!s || !Agrees(*s, v, how)) return false;
      }
      return true;
    }
    default: return stored == planned;
  }
}

// `after` with `before`'s values at `path` (an attribute within objects and lists of them): what
// the platform never receives within an attribute is no difference an import made.
value::Value Keeping(const value::Value& before, const value::Value& after, std::string_view path) {
  if (path.empty()) return before;
  if (before.IsNullOrUnknown() || after.IsNullOrUnknown()) return after;
  const size_t dot = path.find('.');
  const std::string name(path.substr(0, dot));
  const std::string_view rest = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  const value::TypeKind kind = after.type().kind();
  if (kind == value::TypeKind::kObject && after.type().AttributeType(name) && before.type().AttributeType(name)) {
    return after.WithAttr(name, Keeping(before.GetAttr(name), after.GetAttr(name), rest));
  }
  if (kind == value::TypeKind::kList && before.Length() == after.Length()) {
    std::vector<value::Value> out;
    // A list uses up no name, so the same path goes on into each element. Elements are paired by
    // position, hence the equal lengths required above.
    for (size_t i = 0; i < after.Length(); ++i) out.push_back(Keeping(before.Elements()[i], after.Elements()[i], path));
    return value::Value::List(after.type().Element(), std::move(out));
  }
  return after;
}

}  // namespace

std::vector<std::string> Undeclared(const tfdriver::Change& c, const TypeInfo& t) {
  std::vector<std::string> out;
  // Without a known object on both sides there are no attributes to compare, so the object is
  // reported as a whole.
  if (c.before.IsNullOrUnknown() || !c.after.IsKnown() || c.after.IsNull()) return {"the whole object"};
  bool differs = false;
  for (const auto& [name, planned] : c.after.MapElements()) {
    const value::Value before = c.before.GetAttr(name);
    value::Value after = planned;
    for (const std::string& p : t.never_sent) {
      // The dot keeps "host" from matching a path under "hostnames". Several paths within one
      // attribute add up, as each call works on the result of the last.
      if (p.starts_with(name + ".")) after = Keeping(before, after, std::string_view(p).substr(name.size() + 1));
    }
    if (Agrees(before, after, Holds::kSame)) continue;
    // Set before the declaration is looked up, so an update made only of declared differences is
    // not reported below as one of unknowns alone.
    differs = true;
    const auto declared = std::find_if(t.import_stores.attributes.begin(), t.import_stores.attributes.end(),
                                       [&](const value::StoredAttribute& a) { return a.name == name; });
    if (declared != t.import_stores.attributes.end()) {
      // For kOwnForm it is enough that the import stored something, since the two forms cannot be
      // compared. Other kinds are held to the comparison HoldsFor picks.
      const bool agrees = declared->as == value::Stored::kOwnForm ? !IsEmptyValue(before)
                                                                  : Agrees(before, after, HoldsFor(declared->as));
      if (agrees) continue;
      out.push_back(name + " (" + before.DebugString() + " planned as " + after.DebugString() +
                    ", which is not the difference its ImportStores names)");
      continue;
    }
    // What the platform never receives no import reads.
    if (NeverReceived(t, name)) continue;
    out.push_back(name + " (" + before.DebugString() + " planned as " + after.DebugString() + ")");
  }
  if (!differs) out.push_back("nothing that differs where it is known (an update of unknowns alone)");
  return out;
}

std::string PlannedAfterImport(const tfdriver::RunResult& r, const std::vector<std::string>& imported,
                               const TypeInfo& t) {
  // A failed run has no plan worth judging, so its report is the failure.
  if (!r.ok()) return r.Report();
  std::string out;
  for (const tfdriver::Change& c : r.changes()) {
    if (c.action == tfdriver::Action::kNoOp || c.action == tfdriver::Action::kRead) continue;
    const bool own = std::find(imported.begin(), imported.end(), c.address) != imported.end();
    // Only an update of an object that was imported can be excused. Creates, deletes and
    // replacements of it, and changes to other objects, are reported below.
    if (own && c.action == tfdriver::Action::kUpdate) {
      const std::vector<std::string> undeclared = Undeclared(c, t);
      if (undeclared.empty()) continue;
      out += c.address + ": updates\n" + Lines(undeclared) + "  which its ImportStores does not declare\n";
      continue;
    }
    out += c.address + ": " + std::string(tfdriver::ActionName(c.action)) + "\n";
  }
  // The run's full report is added only once something failed, so that an empty text keeps meaning
  // success.
  return out.empty() ? "" : out + r.Report();
}

}  // namespace tivrak::docsgen::lifecycle
