// Unknown values found and made null, and null collections of nested blocks made empty.
#include "testing/tfdriver/checks.h"

#include <map>

#include "testing/tfdriver/checks_shared.h"

namespace tivrak::tfdriver {

namespace {

// Walks depth first and appends to `out`, so paths come in the order the elements are visited. An
// unknown value is reported at its own path and not entered: {a: unknown, b: [1, unknown]} gives a
// and b[1].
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
      // Set elements have no index or key, so the path step carries the element itself, unknown
      // parts included.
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

std::vector<ValuePath> UnknownPaths(const Value& v) {
  std::vector<ValuePath> out;
  Unknowns(v, ValuePath(), out);
  return out;
}

Value UnknownAsNull(const Value& v) {
  // The null keeps the unknown's type, so the collection rebuilt around it still fits its declared
  // element type.
  if (!v.IsKnown()) return Value::Null(v.type());
  // Past this line the value has an unknown somewhere inside, so only those branches are rebuilt.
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

// `changed` is only ever set to true, so the caller must start it at false; it may then be shared
// across several calls.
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
        // An empty collection needs an element type, which a dynamic type cannot give, so such a
        // null stays null.
        if (bv.IsNull() && t.kind() != TypeKind::kDynamic) {
          *changed = true;
          out = out.WithAttr(nb.type_name, nb.nesting == NestingMode::kList ? Value::List(t.Element(), {}) : Value::Set(t.Element(), {}));
        } else if (bv.IsKnown() && !bv.IsNull() && t.kind() != TypeKind::kDynamic) {
          // The elements are rebuilt even when none of them differs; `changed` alone tells whether
          // a null was replaced.
          std::vector<Value> elems;
          for (const Value& e : bv.Elements()) elems.push_back(NormalizeNullBlocks(inner, e, changed));
          out = out.WithAttr(nb.type_name, nb.nesting == NestingMode::kList ? Value::List(t.Element(), std::move(elems))
                                                                            : Value::Set(t.Element(), std::move(elems)));
        }
        break;
      case NestingMode::kSingle:
      // A null single block stays null, since the recursive call returns null and unknown objects
      // as they came.
      case NestingMode::kGroup:
        out = out.WithAttr(nb.type_name, NormalizeNullBlocks(inner, bv, changed));
        break;
      // Blocks of other nestings, maps among them, pass through with their contents unvisited.
      default:
        break;
    }
  }
  return out;
}

}  // namespace tivrak::tfdriver
