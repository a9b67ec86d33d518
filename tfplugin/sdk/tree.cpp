/*
 * Converts resource data between wire values (value::Value), in-memory trees (Val) and flat maps
 * with dotted keys (FlatMap), with the schema steering every step. FromValue and ToValue cross
 * between wire and tree, while Flatten and Unflatten cross between tree and flat map. Coerce
 * brings loosely typed values to the schema's types, and Materialise replaces nil and unknown with
 * zeros. Lookup, SchemaPath and KeyToPath share the dotted key grammar of Flatten: list elements
 * go by position, set elements by hash code, and "#" or "%" names a count. Functions recurse in
 * pairs, one for a single schema and one for the fields of an object.
 */
#include "tfplugin/sdk/tree.h"

#include <charconv>
#include <cstdlib>
#include <unordered_map>

namespace tivrak::tfplugin::sdk::internal {

namespace {

// SchemaPath and Lookup hand out pointers to this schema, so it has to be a static that outlives
// the call and not a temporary.
const Schema& StringElem() {
  static const Schema s = sdk::String();
  return s;
}

// A collection that declares no element schema is treated as holding strings.
const Schema& ElemSchema(const Schema& s) { return s.elem_schema ? *s.elem_schema : StringElem(); }

// A real nested block on the wire: never null, published as a block.
bool IsCoreBlock(const Schema& s) {
  // A block in kAttr mode, or one that is computed and not optional, does not count here, so
  // ToValue may send it as null.
  return s.IsBlock() && s.config_mode != ConfigMode::kAttr && !(s.computed && !s.optional);
}

// The whole text must be one number that fits: "12" gives 12, while "", "12x" and a value beyond
// int64 give nullopt.
std::optional<int64_t> ParseInt(std::string_view t) {
  int64_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseFloat(std::string_view t) {
  if (t.empty()) return std::nullopt;
  // strtod needs a terminated string, which a string_view does not promise, hence the copy. The
  // end check then refuses trailing text such as "1.5x".
  std::string s(t);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// "rule.0.name" gives "rule", "0", "name". An empty key gives no parts at all, not one empty part,
// and callers test for that. Empty segments are kept, so "a." gives "a" and "".
std::vector<std::string> SplitKey(std::string_view key) {
  std::vector<std::string> out;
  if (key.empty()) return out;
  size_t start = 0;
  while (true) {
    size_t dot = key.find('.', start);
    out.emplace_back(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

bool IsIndex(std::string_view part) {
  if (part.empty()) return false;
  // Set codes are ints and may be negative, so "-12" is an index. A lone "-" is not.
  size_t i = part[0] == '-' ? 1 : 0;
  if (i == part.size()) return false;
  for (; i < part.size(); ++i) {
    if (part[i] < '0' || part[i] > '9') return false;
  }
  return true;
}

namespace {

// Nested blocks are shared by many attributes (the rule-format tables hold one block per
// behavior, used by every format): each block's type is made once per conversion, and the values
// built of it then share its nodes, which compare by pointer.
using BlockTypes = std::unordered_map<const Resource*, value::Type>;

value::Type ObjectTypeOf(const SchemaMap& m, BlockTypes& done);

value::Type BlockTypeOf(const Resource& r, BlockTypes& done) {
  // The cache is keyed by the Resource's address, which is sound because it lives for one
  // conversion only. The entry is added after the nested types are complete, so a block must not
  // contain itself.
  if (auto it = done.find(&r); it != done.end()) return it->second;
  value::Type t = ObjectTypeOf(r.schema, done);
  done.emplace(&r, t);
  return t;
}

value::Type TypeOf(const Schema& s, BlockTypes& done) {
  switch (s.type) {
    case Type::kString:
      return value::Type::String();
    case Type::kInt:
    case Type::kFloat:
      // Ints and floats share one wire type, so only the schema can tell them apart on the way
      // back in FromValue.
      return value::Type::Number();
    case Type::kBool:
      return value::Type::Bool();
    case Type::kList:
      return value::Type::List(s.IsBlock() ? BlockTypeOf(*s.elem_resource, done)
                                           : TypeOf(ElemSchema(s), done));
    case Type::kSet:
      return value::Type::Set(s.IsBlock() ? BlockTypeOf(*s.elem_resource, done)
                                          : TypeOf(ElemSchema(s), done));
    case Type::kMap:
      return value::Type::Map(TypeOf(ElemSchema(s), done));
    case Type::kInvalid:
      break;
  }
  return value::Type::Dynamic();
}

value::Type ObjectTypeOf(const SchemaMap& m, BlockTypes& done) {
  std::map<std::string, value::Type> attrs;
  // The schema map iterates in name order, so each new name belongs at the end and the hint saves
  // a search.
  for (const auto& [name, s] : m) attrs.emplace_hint(attrs.end(), name, TypeOf(s, done));
  return value::Type::Object(std::move(attrs));
}

}  // namespace

value::Type TypeOf(const Schema& s) {
  BlockTypes done;
  return TypeOf(s, done);
}

value::Type ObjectTypeOf(const SchemaMap& m) {
  BlockTypes done;
  return ObjectTypeOf(m, done);
}

// Unknown is tested before null, and both before the type switch, which may then read the content.
// A value whose kind does not fit the schema becomes nil and not an error.
Val FromValue(const value::Value& v, const Schema& s, bool defaults) {
  if (!v.IsKnown()) return Val::Unknown();
  if (v.IsNull()) {
    if (defaults && s.default_value) {
      // The default goes through Coerce so that it has the schema's type, for example "5" on an
      // int attribute becomes 5. If that fails, the error is dropped and the attribute stays nil.
      auto c = Coerce(*s.default_value, s, "");
      if (c.ok()) return *c;
    }
    return Val();
  }
  const value::Type& t = v.type();
  switch (s.type) {
    case Type::kString:
      if (t.kind() == value::TypeKind::kString) return Val(v.AsString());
      if (t.kind() == value::TypeKind::kNumber) return Val(v.AsNumber().ToString());
      if (t.kind() == value::TypeKind::kBool) return Val(v.AsBool() ? "true" : "false");
      return Val();
    case Type::kInt:
      if (t.kind() == value::TypeKind::kNumber) {
        auto i = v.AsNumber().ToInt64();
        if (i) return Val(static_cast<long long>(*i));
        // Validation refuses what no int64 holds; a fraction is cut toward zero.
        const double d = v.AsNumber().ToDouble();
        // Casting a double outside the int64 range is undefined, so the range is checked first.
        // The upper bound is strict because 2^63 itself does not fit, and the negated form also
        // turns NaN away. In range, 2.7 gives 2 and -2.7 gives -2.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return Val();
        return Val(static_cast<long long>(d));
      }
      return Val();
    case Type::kFloat:
      if (t.kind() == value::TypeKind::kNumber) return Val(v.AsNumber().ToDouble());
      return Val();
    case Type::kBool:
      if (t.kind() == value::TypeKind::kBool) return Val(v.AsBool());
      return Val();
    case Type::kList:
    case Type::kSet: {
      // Tuples are accepted next to real collections, so elements may come without a common type.
      if (!t.IsCollection() && t.kind() != value::TypeKind::kTuple) return Val();
      std::vector<Val> elems;
      for (const value::Value& e : v.Elements()) {
        elems.push_back(s.IsBlock() ? ObjectFromValue(e, s.elem_resource->schema, defaults)
                                    : FromValue(e, ElemSchema(s), defaults));
      }
      if (s.type == Type::kList) return Val(std::move(elems));
      // The wire carries no hash codes, so the set is built anew with the schema's hash over the
      // converted elements.
      return Val(Set(s.SetHash(), elems));
    }
    case Type::kMap: {
      if (t.kind() != value::TypeKind::kMap && t.kind() != value::TypeKind::kObject) return Val();
      std::map<std::string, Val> m;
      for (const auto& [k, e] : v.MapElements()) m.emplace(k, FromValue(e, ElemSchema(s), defaults));
      return Val(std::move(m));
    }
    case Type::kInvalid:
      break;
  }
  return Val();
}

// The schema decides which fields exist: attributes it does not name are dropped, and ones missing
// from the value read as null, so they can still take a default. A null object becomes nil as a
// whole, without defaults inside.
Val ObjectFromValue(const value::Value& obj, const SchemaMap& m, bool defaults) {
  if (!obj.IsKnown()) return Val::Unknown();
  if (obj.IsNull()) return Val();
  std::map<std::string, Val> out;
  if (obj.type().kind() != value::TypeKind::kObject) {
    for (const auto& [name, s] : m) out.emplace(name, FromValue(obj.GetAttr(name), s, defaults));
    return Val(std::move(out));
  }
  // Both are in name order: walk them side by side (an attribute the type lacks reads as null).
  const value::Entries attrs = obj.MapElements();
  // One pass over both maps. With attributes a, c and schema names b, c: for b the iterator skips
  // a and stops at c, so b reads as null; for c it matches. The iterator never moves back, so this
  // depends on both sides being sorted alike.
  auto it = attrs.begin();
  for (const auto& [name, s] : m) {
    while (it != attrs.end() && it->first < name) ++it;
    const bool has = it != attrs.end() && it->first == name;
    out.emplace_hint(out.end(), name, FromValue(has ? it->second : value::Value(), s, defaults));
  }
  return Val(std::move(out));
}

namespace {

// Where a value sits: inside a block element, and inside a computed-only block.
struct Within {
  // Set once the walk enters a block element and kept for everything below it.
  bool element = false;
  bool computed_only = false;
};

bool ComputedOnly(const Schema& s) { return s.computed && !s.optional && !s.required; }

// A collection only the provider writes, inside a block element, is empty where the provider
// left it unset, as a configurable block is: configurations then walk a leaf's collection
// (`[for s in g.sub_groups : ...]`) without meeting a null. Top-level attributes keep null.
bool EmptyWhenUnset(const Schema& s, Within at) {
  if (IsCoreBlock(s)) return true;
  return at.element && s.IsCollection() && (at.computed_only || ComputedOnly(s));
}

value::Value ObjectToValue(const Val& obj, const SchemaMap& m, const value::Type& t, Within at);

// The type t must be the one made from s, since the element and attribute types are taken from it.
// The result has type t also when it is unknown, null or empty.
value::Value ToValue(const Val& v, const Schema& s, const value::Type& t, Within at) {
  if (v.IsUnknown()) return value::Value::Unknown(t);
  if (v.IsNil()) {
    // An unset computed list at top level is sent as null, but the same list inside a block
    // element is sent as empty.
    if (EmptyWhenUnset(s, at)) {
      if (s.type == Type::kMap) return value::Value::Map(t.Element(), {});
      return s.type == Type::kSet ? value::Value::Set(t.Element(), {}) : value::Value::List(t.Element(), {});
    }
    return value::Value::Null(t);
  }
  switch (s.type) {
    case Type::kString:
      return value::Value::String(v.kind() == Val::Kind::kString ? v.String() : v.ToString());
    case Type::kInt:
      // A string may sit in an int attribute. Text that ParseInt refuses is sent as null, as there
      // is no error path here.
      if (v.kind() == Val::Kind::kString) {
        if (auto i = ParseInt(v.String())) return value::Value::Int(*i);
        return value::Value::Null(t);
      }
      return value::Value::Int(v.Int());
    case Type::kFloat:
      // Integers are sent as integers, since a detour through double would lose precision above
      // 2^53.
      if (v.kind() == Val::Kind::kInt || v.kind() == Val::Kind::kInt64) return value::Value::Int(v.Int());
      return value::Value::Float(v.Float());
    case Type::kBool:
      return value::Value::Bool(v.Bool());
    case Type::kList:
    case Type::kSet: {
      // The computed_only flag is sticky: once a block is written only by the provider, the blocks
      // nested in it count as such whatever their own flags say. Elements that are not blocks get
      // the outer position instead, because they do not open a new object.
      const Within inner{true, at.computed_only || ComputedOnly(s)};
      std::vector<value::Value> elems;
      for (const Val& e : v.List()) {
        elems.push_back(s.IsBlock() ? ObjectToValue(e, s.elem_resource->schema, t.Element(), inner)
                                    : ToValue(e, ElemSchema(s), t.Element(), at));
      }
      if (s.type == Type::kList) return value::Value::List(t.Element(), std::move(elems));
      return value::Value::Set(t.Element(), std::move(elems));
    }
    case Type::kMap: {
      std::map<std::string, value::Value> m;
      for (const auto& [k, e] : v.Map()) m.emplace(k, ToValue(e, ElemSchema(s), t.Element(), at));
      return value::Value::Map(t.Element(), std::move(m));
    }
    case Type::kInvalid:
      break;
  }
  return value::Value::Null(t);
}

value::Value ObjectToValue(const Val& obj, const SchemaMap& m, const value::Type& t, Within at) {
  if (obj.IsUnknown()) return value::Value::Unknown(t);
  std::map<std::string, value::Value> attrs;
  // The attribute type is dereferenced without a test, so t must have an attribute for every name
  // in the schema.
  for (const auto& [name, s] : m)
    attrs.emplace_hint(attrs.end(), name, ToValue(obj[name], s, *t.AttributeType(name), at));
  return value::Value::Object(t, std::move(attrs));
}

}  // namespace

// Starts at top level with both flags off, which is what keeps unset computed collections null
// there.
value::Value ToValue(const Val& v, const Schema& s, const value::Type& t) {
  return ToValue(v, s, t, Within{});
}

// Nil and unknown both end up as the schema's zero, so the result no longer shows whether a value
// was set, known or really zero.
Val Materialise(const Val& v, const Schema& s) {
  if (v.IsNil() || v.IsUnknown()) return s.Zero();
  switch (s.type) {
    case Type::kList: {
      std::vector<Val> out;
      for (const Val& e : v.List()) {
        out.push_back(s.IsBlock() ? MaterialiseObject(e, s.elem_resource->schema) : Materialise(e, ElemSchema(s)));
      }
      return Val(std::move(out));
    }
    case Type::kSet: {
      // Elements are added to a fresh set because filling in zeros can change what the hash sees.
      // Codes of the old set must not be carried over.
      Set out(s.SetHash());
      for (const Val& e : v.List()) {
        out.Add(s.IsBlock() ? MaterialiseObject(e, s.elem_resource->schema) : Materialise(e, ElemSchema(s)));
      }
      return Val(out);
    }
    case Type::kMap: {
      std::map<std::string, Val> out;
      for (const auto& [k, e] : v.Map()) out.emplace(k, Materialise(e, ElemSchema(s)));
      return Val(std::move(out));
    }
    default:
      return v;
  }
}

Val MaterialiseObject(const Val& obj, const SchemaMap& m) {
  std::map<std::string, Val> out;
  // Goes by the schema's names and not the object's, so fields the object lacks are filled in as
  // well.
  for (const auto& [name, s] : m) out.emplace(name, Materialise(obj[name], s));
  return Val(std::move(out));
}

bool ContainsUnknown(const Val& v) {
  if (v.IsUnknown()) return true;
  // Both loops run whatever the kind, which relies on List() and Map() being empty for values that
  // hold no such children. List() also covers sets.
  for (const Val& e : v.List()) {
    if (ContainsUnknown(e)) return true;
  }
  for (const auto& [k, e] : v.Map()) {
    if (ContainsUnknown(e)) return true;
  }
  return false;
}

namespace {
Error TypeError(std::string_view key, std::string_view expected, const Val& v) {
  return Errorf("{}: '{}' expected type '{}', got unconvertible type '{}'", key, v.ToString(), expected, v.TypeName());
}

// An unknown element passes through, but a nil one is refused because it is not a map. The object
// is rebuilt from the schema, so keys the schema does not name are dropped without an error.
Result<Val> CoerceObject(const Val& v, const SchemaMap& m, const std::string& key) {
  if (v.IsUnknown()) return v;
  if (v.kind() != Val::Kind::kMap) return TypeError(key, "map", v);
  std::map<std::string, Val> out;
  for (const auto& [name, s] : m) {
    TIVRAK_ASSIGN_OR_RETURN(Val c, Coerce(v[name], s, key + "." + name));
    out.emplace(name, std::move(c));
  }
  return Val(std::move(out));
}
}  // namespace

// Nil and unknown pass unchanged, so neither turns into a zero here. The key serves only the error
// text and grows on the way down, as in "rule.0.name", and the first failure ends the whole
// conversion.
Result<Val> Coerce(const Val& v, const Schema& s, std::string_view key) {
  if (v.IsNil() || v.IsUnknown()) return v;
  const Val::Kind k = v.kind();
  switch (s.type) {
    case Type::kString:
      if (k == Val::Kind::kString) return v;
      if (k == Val::Kind::kBool || k == Val::Kind::kInt || k == Val::Kind::kInt64 || k == Val::Kind::kFloat) {
        return Val(v.ToString());
      }
      return TypeError(key, "string", v);
    case Type::kInt:
      if (k == Val::Kind::kInt) return v;
      if (k == Val::Kind::kInt64 || k == Val::Kind::kFloat) return Val(static_cast<long long>(v.Int()));
      if (k == Val::Kind::kBool) return Val(v.Bool() ? 1 : 0);
      if (k == Val::Kind::kString) {
        // An empty string counts as zero, and as false for a bool. Other text must parse as a
        // whole, so the string "4.2" is an error for an int.
        if (v.String().empty()) return Val(0);
        if (auto i = ParseInt(v.String())) return Val(static_cast<long long>(*i));
        return Errorf("{}: cannot parse '{}' as int", key, v.String());
      }
      return TypeError(key, "int", v);
    case Type::kFloat:
      if (k == Val::Kind::kFloat) return v;
      if (k == Val::Kind::kInt || k == Val::Kind::kInt64) return Val(v.Float());
      if (k == Val::Kind::kString) {
        if (v.String().empty()) return Val(0.0);
        if (auto f = ParseFloat(v.String())) return Val(*f);
        return Errorf("{}: cannot parse '{}' as float", key, v.String());
      }
      return TypeError(key, "float", v);
    case Type::kBool:
      if (k == Val::Kind::kBool) return v;
      if (k == Val::Kind::kInt || k == Val::Kind::kInt64) return Val(v.Int() != 0);
      if (k == Val::Kind::kString) {
        const std::string& t = v.String();
        // Only these spellings are accepted; "yes" or "TRUE" is an error.
        if (t.empty() || t == "false" || t == "0") return Val(false);
        if (t == "true" || t == "1") return Val(true);
        return Errorf("{}: cannot parse '{}' as bool", key, t);
      }
      return TypeError(key, "bool", v);
    case Type::kList:
    case Type::kSet: {
      // Lists and sets are accepted for one another, as the result is rebuilt in the schema's
      // type.
      if (k != Val::Kind::kList && k != Val::Kind::kSet) return TypeError(key, "list", v);
      std::vector<Val> out;
      const auto& elems = v.List();
      for (size_t i = 0; i < elems.size(); ++i) {
        // The number is the position in the sequence, for a set too, so error keys for sets do not
        // show hash codes.
        std::string ek = std::string(key) + "." + std::to_string(i);
        if (s.IsBlock()) {
          TIVRAK_ASSIGN_OR_RETURN(Val c, CoerceObject(elems[i], s.elem_resource->schema, ek));
          out.push_back(std::move(c));
        } else {
          TIVRAK_ASSIGN_OR_RETURN(Val c, Coerce(elems[i], ElemSchema(s), ek));
          out.push_back(std::move(c));
        }
      }
      if (s.type == Type::kList) return Val(std::move(out));
      // Hashing comes after coercion, so 80 and "80" in a set of strings are hashed as the same
      // text.
      return Val(Set(s.SetHash(), out));
    }
    case Type::kMap: {
      if (k != Val::Kind::kMap) return TypeError(key, "map", v);
      std::map<std::string, Val> out;
      for (const auto& [mk, e] : v.Map()) {
        TIVRAK_ASSIGN_OR_RETURN(Val c, Coerce(e, ElemSchema(s), std::string(key) + "." + mk));
        out.emplace(mk, std::move(c));
      }
      return Val(std::move(out));
    }
    case Type::kInvalid:
      break;
  }
  return TypeError(key, "valid type", v);
}

// Lists the schemas met along a key: "rule.0.name" gives rule and name, "tags.k" gives tags and
// its element schema, and "rule.#" gives just rule. An unknown name, or a step below a scalar,
// gives an empty list.
std::vector<const Schema*> SchemaPath(const SchemaMap& m, const std::vector<std::string>& parts) {
  std::vector<const Schema*> out;
  const SchemaMap* fields = &m;
  size_t i = 0;
  while (i < parts.size()) {
    if (!fields) return {};
    auto it = fields->find(parts[i]);
    if (it == fields->end()) return {};
    const Schema* s = &it->second;
    out.push_back(s);
    ++i;
    fields = nullptr;
    if (i == parts.size()) break;
    if (!s->IsCollection()) return {};
    if (parts[i] == "#" || parts[i] == "%") break;
    // The index or map key is skipped unread, since the schema is the same for every element. A
    // key that ends here on a block element, such as "rule.0", adds nothing beyond the block
    // itself.
    ++i;
    if (s->IsBlock()) {
      fields = &s->elem_resource->schema;
      if (i == parts.size()) break;
      continue;
    }
    out.push_back(&ElemSchema(*s));
    break;
  }
  return out;
}

// Walks value and schema together, where fields is set only while the next part must be an
// attribute name. A key that does not fit the schema gives an empty Found. One that fits but has
// no value still returns its schema, with exists false.
Found Lookup(const Val& root, const SchemaMap& m, std::string_view key) {
  std::vector<std::string> parts = SplitKey(key);
  Found f;
  if (parts.empty()) return f;
  Val cur = root;
  const SchemaMap* fields = &m;
  const Schema* s = nullptr;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (fields) {
      auto it = fields->find(p);
      if (it == fields->end()) return Found{};
      s = &it->second;
      // What lies below an unknown value is unknown too, so cur is kept while the schema walk goes
      // on.
      cur = cur.IsUnknown() ? cur : cur[p];
      fields = nullptr;
      continue;
    }
    if (!s || !s->IsCollection()) return Found{};
    bool unknown = cur.IsUnknown();
    if (p == "#" || p == "%") {
      // A count has nothing below it, so "rule.#.x" is not found.
      if (i + 1 != parts.size()) return Found{};
      Found c;
      c.exists = !cur.IsNil();
      c.value = unknown ? Val::Unknown() : Val(static_cast<long long>(cur.Len()));
      return c;
    }
    if (s->type == Type::kMap) {
      // Map keys may contain dots, so the remaining parts are joined again: "tags.a.b" looks up
      // "a.b" in tags. The key is then used up and the walk ends.
      std::string rest = p;
      for (size_t j = i + 1; j < parts.size(); ++j) rest += "." + parts[j];
      cur = unknown ? cur : cur[rest];
      s = &ElemSchema(*s);
      break;
    }
    if (!IsIndex(p)) return Found{};
    if (!unknown) {
      if (s->type == Type::kList) {
        auto idx = ParseInt(p);
        // A negative or unreadable position gives nil and does not end the walk, so the schema is
        // still found.
        cur = (idx && *idx >= 0) ? cur[static_cast<size_t>(*idx)] : Val();
      } else {
        const Set* set = cur.AsSet();
        // In a set the number is the element's hash code and not its position, so "ports.0" is not
        // the first element.
        auto code = ParseInt(p);
        Val found;
        if (set && code) {
          auto it = set->items().find(static_cast<int>(*code));
          if (it != set->items().end()) found = it->second;
        }
        cur = found;
      }
    }
    if (s->IsBlock()) {
      fields = &s->elem_resource->schema;
    } else {
      s = &ElemSchema(*s);
    }
  }
  f.value = cur;
  // Either schema or fields is set, not both: "rule" ends on a schema, while "rule.0" ends on a
  // block element, which has fields but no schema of its own.
  f.schema = fields ? nullptr : s;
  f.fields = fields;
  f.exists = !cur.IsNil();
  return f;
}

std::string FlatText(const Val& v) {
  switch (v.kind()) {
    case Val::Kind::kBool:
      return v.Bool() ? "true" : "false";
    case Val::Kind::kInt:
    case Val::Kind::kInt64:
      return std::to_string(v.Int());
    case Val::Kind::kFloat:
      return FormatFloatG(v.Float());
    case Val::Kind::kString:
      return v.String();
    default:
      return v.ToString();
  }
}

std::string ZeroText(const Schema& s) {
  switch (s.type) {
    case Type::kInt:
    case Type::kFloat:
      return "0";
    case Type::kBool:
      return "false";
    // Strings and collections have empty text as their zero.
    default:
      return "";
  }
}

// The prefix is put straight before the name, so for a nested object it must end in a dot, as in
// "rule.0.".
void FlattenObject(const Val& obj, const SchemaMap& m, const std::string& prefix, FlatMap& out) {
  for (const auto& [name, s] : m) Flatten(obj[name], s, prefix + name, out);
}

// A list of two blocks gives "rule.#" = "2", then "rule.0.name" and "rule.1.name". Nil writes
// nothing, so a missing count means unset while a count of "0" means empty, and Unflatten depends
// on that difference.
void Flatten(const Val& v, const Schema& s, const std::string& key, FlatMap& out) {
  if (v.IsNil()) return;
  const bool coll = s.IsCollection();
  if (v.IsUnknown()) {
    // An unknown collection has no elements to list, so its count key alone carries the mark.
    out[coll ? key + (s.type == Type::kMap ? ".%" : ".#") : key] = FlatEntry{"", true};
    return;
  }
  switch (s.type) {
    case Type::kList: {
      const auto& elems = v.List();
      out[key + ".#"] = FlatEntry{std::to_string(elems.size())};
      for (size_t i = 0; i < elems.size(); ++i) {
        std::string ek = key + "." + std::to_string(i);
        if (s.IsBlock()) {
          if (elems[i].IsUnknown()) {
            // A block element has no count key, so the mark goes on the bare "rule.0", where
            // UnflattenObject looks for it.
            out[ek] = FlatEntry{"", true};
          } else {
            FlattenObject(elems[i], s.elem_resource->schema, ek + ".", out);
          }
        } else {
          Flatten(elems[i], ElemSchema(s), ek, out);
        }
      }
      return;
    }
    case Type::kSet: {
      const Set* set = v.AsSet();
      out[key + ".#"] = FlatEntry{std::to_string(v.Len())};
      // Without a Set there are no hash codes to form element keys from, so only the count is
      // written.
      if (!set) return;
      for (const auto& [code, e] : set->items()) {
        std::string ek = key + "." + std::to_string(code);
        if (s.IsBlock()) {
          FlattenObject(e, s.elem_resource->schema, ek + ".", out);
        } else {
          Flatten(e, ElemSchema(s), ek, out);
        }
      }
      return;
    }
    case Type::kMap: {
      out[key + ".%"] = FlatEntry{std::to_string(v.Len())};
      for (const auto& [k, e] : v.Map()) Flatten(e, ElemSchema(s), key + "." + k, out);
      return;
    }
    default:
      out[key] = FlatEntry{FlatText(v)};
  }
}

namespace {
// A number that does not parse becomes nil and not an error. For a bool only "true" counts as
// true, which matches the text FlatText writes.
Val UnflattenPrimitive(const FlatEntry& e, const Schema& s) {
  if (e.unknown) return Val::Unknown();
  switch (s.type) {
    case Type::kInt:
      if (auto i = ParseInt(e.text)) return Val(static_cast<long long>(*i));
      return Val();
    case Type::kFloat:
      if (auto f = ParseFloat(e.text)) return Val(*f);
      return Val();
    case Type::kBool:
      return Val(e.text == "true");
    default:
      return Val(e.text);
  }
}

Val UnflattenObject(const FlatMap& f, const SchemaMap& m, const std::string& prefix) {
  // Drops the final dot, so "rule.0." checks "rule.0", the key Flatten uses to mark an unknown
  // element.
  auto u = f.find(prefix.substr(0, prefix.size() - 1));
  if (u != f.end() && u->second.unknown) return Val::Unknown();
  std::map<std::string, Val> out;
  for (const auto& [name, s] : m) out.emplace(name, Unflatten(f, s, prefix + name));
  return Val(std::move(out));
}

// The distinct next key segments under `prefix` ("a.b." -> "0", "1", "#").
std::vector<std::string> Children(const FlatMap& f, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto it = f.lower_bound(prefix); it != f.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    std::string rest = it->first.substr(prefix.size());
    std::string seg = rest.substr(0, rest.find('.'));
    // Comparing with the last segment is enough because the map is sorted and equal indexes lie
    // together: "." sorts before the digits, so the keys of "1." end before those of "10." begin.
    if (out.empty() || out.back() != seg) out.push_back(seg);
  }
  return out;
}
}  // namespace

Val Unflatten(const FlatMap& f, const Schema& s, const std::string& key) {
  switch (s.type) {
    case Type::kList:
    case Type::kSet: {
      auto c = f.find(key + ".#");
      if (c == f.end()) return Val();
      if (c->second.unknown) return Val::Unknown();
      // A count that does not parse is taken as 0, which gives an empty collection and not nil.
      auto n = ParseInt(c->second.text).value_or(0);
      std::vector<Val> elems;
      if (s.type == Type::kList) {
        // The count decides a list's length. An index below it that has no keys still gives an
        // element, so later ones keep their positions.
        for (int64_t i = 0; i < n; ++i) {
          std::string ek = key + "." + std::to_string(i);
          elems.push_back(s.IsBlock() ? UnflattenObject(f, s.elem_resource->schema, ek + ".")
                                      : Unflatten(f, ElemSchema(s), ek));
        }
        return Val(std::move(elems));
      }
      // Hash codes cannot be derived from the count, so a set's elements are found from the keys
      // present.
      for (const std::string& code : Children(f, key + ".")) {
        if (code == "#" || !IsIndex(code)) continue;
        std::string ek = key + "." + code;
        elems.push_back(s.IsBlock() ? UnflattenObject(f, s.elem_resource->schema, ek + ".")
                                    : Unflatten(f, ElemSchema(s), ek));
      }
      // The codes in the keys serve only to group fields by element; the new set hashes the
      // rebuilt elements itself.
      return Val(Set(s.SetHash(), elems));
    }
    case Type::kMap: {
      auto c = f.find(key + ".%");
      if (c == f.end()) return Val();
      if (c->second.unknown) return Val::Unknown();
      std::map<std::string, Val> m;
      std::string prefix = key + ".";
      for (auto it = f.lower_bound(prefix); it != f.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        // The rest of the key is taken whole, so "tags.a.b" gives the map key "a.b", as in Lookup.
        std::string mk = it->first.substr(prefix.size());
        if (mk == "%") continue;
        m.emplace(mk, UnflattenPrimitive(it->second, ElemSchema(s)));
      }
      return Val(std::move(m));
    }
    default: {
      auto it = f.find(key);
      if (it == f.end()) return Val();
      return UnflattenPrimitive(it->second, s);
    }
  }
}

// Turns "rule.0.name" into attribute rule, index 0, attribute name. Where the key cannot be
// followed further, the path so far is returned, so a diagnostic can still point at the nearest
// parent: "rule.#" gives rule.
value::AttributePath KeyToPath(const SchemaMap& m, std::string_view key) {
  std::vector<std::string> parts = SplitKey(key);
  value::AttributePath path;
  const SchemaMap* fields = &m;
  const Schema* s = nullptr;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (fields) {
      auto it = fields->find(p);
      if (it == fields->end()) return path;
      s = &it->second;
      path = path.Attr(p);
      fields = nullptr;
      continue;
    }
    if (!s || !s->IsCollection() || p == "#" || p == "%") return path;
    if (s->type == Type::kMap) {
      std::string rest = p;
      for (size_t j = i + 1; j < parts.size(); ++j) rest += "." + parts[j];
      return path.Key(rest);
    }
    // A hash code is not a position and says nothing about the element's value, so the path stops
    // at the set itself.
    if (s->type == Type::kSet) return path;
    path = path.Index(ParseInt(p).value_or(0));
    if (s->IsBlock()) {
      fields = &s->elem_resource->schema;
    } else {
      return path;
    }
  }
  return path;
}

}  // namespace tivrak::tfplugin::sdk::internal
