/*
 * Follows an attribute path through the schema's type tree to see whether it exists, and through
 * the value to read or change it. A change goes down step by step in ReplaceFrom, which builds
 * each enclosing object, list or map anew on the way back. Snapshot takes the result as its raw
 * value only when the whole walk succeeded, so a failed write leaves the old value standing.
 */
#include "tfplugin/framework/snapshot.h"

namespace tivrak::tfplugin::framework {

std::shared_ptr<const ResolvedSchema> ResolvedSchema::Resolve(Schema s) {
  auto r = std::make_shared<ResolvedSchema>();
  r->type = s.Type();
  // Type and empty object are taken before the schema is moved from on the next line.
  r->empty = EmptyObject(s);
  r->schema = std::move(s);
  return r;
}

// An empty path gives the root type itself; an index or key step on a set gives nullptr.
const value::Type* TypeAtPath(const value::Type& root, const AttributePath& path) {
  const value::Type* t = &root;
  for (const value::PathStep& s : path.steps()) {
    switch (s.kind) {
      case value::PathStep::Kind::kAttribute:
        t = t->AttributeType(s.name);
        break;
      case value::PathStep::Kind::kIntKey:
        if (t->kind() != value::TypeKind::kList) return nullptr;
        t = &t->Element();
        break;
      case value::PathStep::Kind::kStringKey:
        if (t->kind() != value::TypeKind::kMap) return nullptr;
        t = &t->Element();
        break;
    }
    if (!t) return nullptr;
  }
  return t;
}

namespace {

Result<value::Value> ReplaceFrom(const value::Value& cur, const value::Type& type,
                                 const std::vector<value::PathStep>& steps, size_t i, const value::Value& v) {
  if (i == steps.size()) return v;
  const value::PathStep& s = steps[i];
  // Only steps below an unknown value are refused; an unknown value at the end of the path was
  // already replaced by the return above.
  if (!cur.IsNull() && !cur.IsKnown()) return Errorf("cannot set a value inside an unknown value");
  switch (s.kind) {
    case value::PathStep::Kind::kAttribute: {
      const value::Type* at = type.AttributeType(s.name);
      if (!at) return Errorf("no attribute \"{}\"", s.name);
      value::Value obj = cur.IsNull() ? value::Value::Object(type, {}) : cur;
      TIVRAK_ASSIGN_OR_RETURN(value::Value child, ReplaceFrom(obj.GetAttr(s.name), *at, steps, i + 1, v));
      return obj.WithAttr(s.name, std::move(child));
    }
    case value::PathStep::Kind::kIntKey: {
      if (type.kind() != value::TypeKind::kList) return Errorf("an index step needs a list");
      // A list cannot grow through a path: with length 2, indexes 0 and 1 work and 2 fails.
      if (cur.IsNull() || s.index < 0 || size_t(s.index) >= cur.Length()) {
        return Errorf("list index {} is out of range", s.index);
      }
      std::vector<value::Value> elems = cur.Elements();
      TIVRAK_ASSIGN_OR_RETURN(elems[size_t(s.index)], ReplaceFrom(elems[size_t(s.index)], type.Element(), steps, i + 1, v));
      return value::Value::List(type.Element(), std::move(elems));
    }
    case value::PathStep::Kind::kStringKey: {
      if (type.kind() != value::TypeKind::kMap) return Errorf("a key step needs a map");
      std::map<std::string, value::Value> elems;
      if (!cur.IsNull()) elems = cur.MapElements();
      // A missing key starts from null, so a map, unlike a list, can gain an entry.
      value::Value child = elems.count(s.name) ? elems.at(s.name) : value::Value::Null(type.Element());
      TIVRAK_ASSIGN_OR_RETURN(elems[s.name], ReplaceFrom(child, type.Element(), steps, i + 1, v));
      return value::Value::Map(type.Element(), std::move(elems));
    }
  }
  return cur;
}

}  // namespace

Result<value::Value> ReplaceAtPath(const value::Value& root, const AttributePath& path, const value::Value& v) {
  return ReplaceFrom(root, root.type(), path.steps(), 0, v);
}

Diagnostics Snapshot::NoSuchPath(const AttributePath& path) {
  Diagnostics d;
  d.push_back(ValueConversionError(path, "the schema has no attribute at this path."));
  return d;
}

Diagnostics Snapshot::Lookup(const AttributePath& path, value::Value* out) const {
  if (!TypeAtPath(schema_->type, path)) return NoSuchPath(path);
  std::optional<value::Value> v = path.Apply(raw_);
  if (!v) return NoSuchPath(path);
  *out = std::move(*v);
  return {};
}

Diagnostics Snapshot::Replace(const AttributePath& path, const value::Value& v) {
  // Starting from the prepared empty object keeps unset list and set blocks empty, where
  // ReplaceFrom on a null root would leave them null.
  value::Value root = raw_.IsNull() ? schema_->empty : raw_;
  Result<value::Value> r = ReplaceAtPath(root, path, v);
  if (!r.ok()) {
    Diagnostics d;
    // The period closes the detail, because ValueConversionError puts another sentence after it.
    d.push_back(ValueConversionError(path, r.error().Message() + "."));
    return d;
  }
  raw_ = std::move(r).value();
  return {};
}

}  // namespace tivrak::tfplugin::framework
