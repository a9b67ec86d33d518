/*
 * Builds the type descriptions that values carry, compares them, and turns them into Terraform's
 * JSON notation and back. A type is a shared pointer to a node, so copying one is cheap and two
 * types with the same node are equal without a walk. The factories fill in a node completely,
 * including flags that tell whether an optional marker or a dynamic type sits anywhere inside, so
 * that such questions need no walk either. Object nodes also keep a sorted name index, which the
 * attribute lookups search, and a lazily filled table of default values.
 */
#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "tfplugin/value/codec_internal.h"
#include "tfplugin/value/json_internal.h"
#include "tfplugin/value/value.h"
#include "tfplugin/value/value_internal.h"

namespace tivrak::tfplugin::value {

using internal::JsonNode;

// A null node_ is the dynamic type, so default construction never allocates or recurses.
struct Type::Node {
  TypeKind kind = TypeKind::kDynamic;
  Type element;
  std::map<std::string, Type> attributes;
  std::set<std::string> optional;
  std::vector<Type> tuple;
  bool has_optional = false;  // anywhere inside
  bool has_dynamic = false;   // anywhere inside
  // Objects: the attribute names and types in name order, so that an object value holds its
  // attributes as a vector in the same order and finds one by a search without allocating.
  std::vector<std::string> names;
  // Points into attributes above, whose map entries keep their addresses; the map must not change
  // once these are taken.
  std::vector<const Type*> attribute_types;
  // The null and the empty collection of each attribute's type, made on first use and shared by
  // every object of this type: most attributes of a large configuration are one of them. An
  // object type may own them (their types are its attributes'); a type could not own its own.
  mutable std::once_flag defaults_once;
  mutable std::vector<Value> nulls;
  // Real values for list, set and map attributes; the other slots hold a default Value() so that
  // the indexes still line up.
  mutable std::vector<Value> empties;
};

namespace {

const Type& DynamicType() {
  static const Type t;
  return t;
}

// Called once per primitive type, from the static in its factory below, so that a primitive type
// has a single node and node comparison settles most equality checks.
std::shared_ptr<const Type::Node> Primitive(TypeKind k) {
  auto n = std::make_shared<Type::Node>();
  n->kind = k;
  return n;
}

}  // namespace

Type::Type() = default;

Type Type::String() {
  static const Type t(Primitive(TypeKind::kString));
  return t;
}
Type Type::Number() {
  static const Type t(Primitive(TypeKind::kNumber));
  return t;
}
Type Type::Bool() {
  static const Type t(Primitive(TypeKind::kBool));
  return t;
}
Type Type::Dynamic() { return Type(); }

namespace {
std::shared_ptr<Type::Node> Collection(TypeKind k, Type element) {
  auto n = std::make_shared<Type::Node>();
  n->kind = k;
  // Both flags are read before the element is moved into the node; afterwards the parameter no
  // longer holds the type they describe.
  n->has_optional = internal::HasOptional(element);
  n->has_dynamic = internal::HasDynamic(element);
  n->element = std::move(element);
  return n;
}
}  // namespace

Type Type::List(Type element) { return Type(Collection(TypeKind::kList, std::move(element))); }
Type Type::Set(Type element) { return Type(Collection(TypeKind::kSet, std::move(element))); }
Type Type::Map(Type element) { return Type(Collection(TypeKind::kMap, std::move(element))); }

Type Type::Object(std::map<std::string, Type> attributes, std::set<std::string> optional) {
  auto n = std::make_shared<Node>();
  n->kind = TypeKind::kObject;
  for (const auto& [name, t] : attributes) {
    n->has_optional |= internal::HasOptional(t);
    n->has_dynamic |= internal::HasDynamic(t);
  }
  // Optional names that are not attributes mean nothing; keep only real ones.
  for (const auto& name : optional) {
    if (attributes.count(name)) n->optional.insert(name);
  }
  // The object's own markers count too, after the filter above: naming just an absent attribute as
  // optional leaves the flag as it was.
  n->has_optional |= !n->optional.empty();
  n->attributes = std::move(attributes);
  n->names.reserve(n->attributes.size());
  n->attribute_types.reserve(n->attributes.size());
  for (const auto& [name, t] : n->attributes) {
    n->names.push_back(name);
    n->attribute_types.push_back(&t);
  }
  return Type(std::move(n));
}

Type Type::Tuple(std::vector<Type> elements) {
  auto n = std::make_shared<Node>();
  n->kind = TypeKind::kTuple;
  for (const auto& t : elements) {
    n->has_optional |= internal::HasOptional(t);
    n->has_dynamic |= internal::HasDynamic(t);
  }
  n->tuple = std::move(elements);
  return Type(std::move(n));
}

TypeKind Type::kind() const { return node_ ? node_->kind : TypeKind::kDynamic; }

bool Type::IsPrimitive() const {
  TypeKind k = kind();
  return k == TypeKind::kString || k == TypeKind::kNumber || k == TypeKind::kBool;
}

bool Type::IsCollection() const {
  TypeKind k = kind();
  return k == TypeKind::kList || k == TypeKind::kSet || k == TypeKind::kMap;
}

const Type& Type::Element() const { return node_ ? node_->element : DynamicType(); }

const std::map<std::string, Type>& Type::Attributes() const {
  static const std::map<std::string, Type> empty;
  return node_ ? node_->attributes : empty;
}

const std::set<std::string>& Type::OptionalAttributes() const {
  static const std::set<std::string> empty;
  return node_ ? node_->optional : empty;
}

const std::vector<Type>& Type::TupleElements() const {
  static const std::vector<Type> empty;
  return node_ ? node_->tuple : empty;
}

// A type without attributes has no names and so finds no index, which is why node_ can be used
// unchecked on the other branch. The pointer returned is into the node and lasts as long as it
// does.
const Type* Type::AttributeType(std::string_view name) const {
  size_t i = internal::AttributeIndex(*this, name);
  return i == internal::kNoAttribute ? nullptr : node_->attribute_types[i];
}

const std::vector<std::string>& internal::AttributeNames(const Type& object) {
  static const std::vector<std::string> none;
  const Type::Node* n = TypeAccess::node(object);
  return n ? n->names : none;
}

// Binary search over the sorted names, comparing views so that no string is built. With names a
// and c, looking for b stops at c; the equality test then turns that into kNoAttribute. A type
// that is not an object has an empty list and gives the same answer.
size_t internal::AttributeIndex(const Type& object, std::string_view name) {
  const std::vector<std::string>& names = AttributeNames(object);
  auto it = std::lower_bound(names.begin(), names.end(), name, [](const std::string& a, std::string_view b) {
    return std::string_view(a) < b;
  });
  return it != names.end() && *it == name ? static_cast<size_t>(it - names.begin()) : kNoAttribute;
}

const Type& internal::AttributeTypeAt(const Type& object, size_t i) {
  return *TypeAccess::node(object)->attribute_types[i];
}

namespace {

// Fills the default tables of an object type on first use and returns its node. The type must have
// a node, so a dynamic type may not be passed. call_once makes concurrent first users wait until
// both tables are complete; after that they are read without a lock.
const Type::Node& Defaults(const Type& object) {
  const Type::Node& n = *TypeAccess::node(object);
  std::call_once(n.defaults_once, [&n] {
    n.nulls.reserve(n.names.size());
    n.empties.reserve(n.names.size());
    for (const Type* t : n.attribute_types) {
      // Values have types without optional markers, so the defaults must too. With no marker
      // inside, this is the attribute's own node and later type comparisons stop at the pointer.
      const Type plain = t->WithoutOptionalAttributes();
      n.nulls.push_back(Value::Null(plain));
      switch (plain.kind()) {
        case TypeKind::kList:
        case TypeKind::kSet:
          n.empties.push_back(internal::CollectionOf(plain, {}));
          break;
        case TypeKind::kMap:
          n.empties.push_back(internal::MapOf(plain, {}));
          break;
        default:
          // Keeps empties the same length as nulls. It is not an empty collection, so
          // AttributeEmpty() is meaningful for list, set and map attributes alone.
          n.empties.emplace_back();
          break;
      }
    }
  });
  return n;
}

}  // namespace

const Value& internal::AttributeNull(const Type& object, size_t i) { return Defaults(object).nulls[i]; }
const Value& internal::AttributeEmpty(const Type& object, size_t i) { return Defaults(object).empties[i]; }

// Rebuilds just the branches that contain a marker. A subtree without one comes back as the same
// node, so calling this again on a result costs nothing and keeps node comparison working.
Type Type::WithoutOptionalAttributes() const {
  if (!node_ || !node_->has_optional) return *this;
  switch (node_->kind) {
    case TypeKind::kList:
      return List(node_->element.WithoutOptionalAttributes());
    case TypeKind::kSet:
      return Set(node_->element.WithoutOptionalAttributes());
    case TypeKind::kMap:
      return Map(node_->element.WithoutOptionalAttributes());
    case TypeKind::kObject: {
      std::map<std::string, Type> attrs;
      for (const auto& [name, t] : node_->attributes) attrs.emplace(name, t.WithoutOptionalAttributes());
      // Passing no optional set is what removes the object's own markers; the names and their
      // order stay, so attribute indexes remain valid for the stripped type.
      return Object(std::move(attrs));
    }
    case TypeKind::kTuple: {
      std::vector<Type> elems;
      elems.reserve(node_->tuple.size());
      for (const auto& t : node_->tuple) elems.push_back(t.WithoutOptionalAttributes());
      return Tuple(std::move(elems));
    }
    default:
      return *this;
  }
}

// A total order over types, used to sort set elements and, through a zero result, as type
// equality. The kind decides first, in enum order; then the contents. Objects compare by attribute
// count, then name and type pairwise, then optional names, so {a, b} sorts after {z} although a
// comes before z.
int internal::CompareTypes(const Type& a, const Type& b) {
  const Type::Node* x = TypeAccess::node(a);
  const Type::Node* y = TypeAccess::node(b);
  if (x == y) return 0;
  TypeKind ka = a.kind(), kb = b.kind();
  if (ka != kb) return ka < kb ? -1 : 1;
  if (!x || !y) return 0;  // both dynamic
  switch (ka) {
    case TypeKind::kList:
    case TypeKind::kSet:
    case TypeKind::kMap:
      return CompareTypes(x->element, y->element);
    case TypeKind::kObject: {
      if (x->attributes.size() != y->attributes.size()) {
        return x->attributes.size() < y->attributes.size() ? -1 : 1;
      }
      for (auto i = x->attributes.begin(), j = y->attributes.begin(); i != x->attributes.end(); ++i, ++j) {
        if (int c = i->first.compare(j->first)) return c < 0 ? -1 : 1;
        if (int c = CompareTypes(i->second, j->second)) return c;
      }
      // Two objects that differ just in which attributes are optional are different types.
      if (x->optional != y->optional) return x->optional < y->optional ? -1 : 1;
      return 0;
    }
    case TypeKind::kTuple: {
      if (x->tuple.size() != y->tuple.size()) return x->tuple.size() < y->tuple.size() ? -1 : 1;
      for (size_t i = 0; i < x->tuple.size(); ++i) {
        if (int c = CompareTypes(x->tuple[i], y->tuple[i])) return c;
      }
      return 0;
    }
    default:
      return 0;
  }
}

// The null node is the dynamic type: it has no optional marker but does count as dynamic, hence
// the opposite answers for a missing node.
bool internal::HasOptional(const Type& t) { auto* n = TypeAccess::node(t); return n && n->has_optional; }
bool internal::HasDynamic(const Type& t) { auto* n = TypeAccess::node(t); return !n || n->has_dynamic; }

// Whether two types could describe the same value once dynamic parts are filled in. Dynamic
// matches anything: a list of dynamic unifies with a list of string, but not with a set of string.
// This is not an equivalence, since string and number each unify with dynamic and not with one
// another. Optional markers are not compared.
bool internal::Unifies(const Type& a, const Type& b) {
  if (TypeAccess::node(a) == TypeAccess::node(b) || a.IsDynamic() || b.IsDynamic()) return true;
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case TypeKind::kList:
    case TypeKind::kSet:
    case TypeKind::kMap:
      return Unifies(a.Element(), b.Element());
    case TypeKind::kObject: {
      const auto& x = a.Attributes();
      const auto& y = b.Attributes();
      if (x.size() != y.size()) return false;
      for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
        if (i->first != j->first || !Unifies(i->second, j->second)) return false;
      }
      return true;
    }
    case TypeKind::kTuple: {
      const auto& x = a.TupleElements();
      const auto& y = b.TupleElements();
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i) {
        if (!Unifies(x[i], y[i])) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

bool Type::operator==(const Type& other) const { return internal::CompareTypes(*this, other) == 0; }

namespace {

void AppendTypeJSON(std::string& out, const Type& t) {
  switch (t.kind()) {
    case TypeKind::kString: out += "\"string\""; return;
    case TypeKind::kNumber: out += "\"number\""; return;
    case TypeKind::kBool: out += "\"bool\""; return;
    case TypeKind::kDynamic: out += "\"dynamic\""; return;
    case TypeKind::kList:
    case TypeKind::kSet:
    case TypeKind::kMap:
      out += t.kind() == TypeKind::kList ? "[\"list\"," : t.kind() == TypeKind::kSet ? "[\"set\"," : "[\"map\",";
      AppendTypeJSON(out, t.Element());
      out += ']';
      return;
    case TypeKind::kObject: {
      out += "[\"object\",{";
      bool first = true;
      for (const auto& [name, at] : t.Attributes()) {
        if (!first) out += ',';
        first = false;
        internal::AppendJsonString(out, name);
        out += ':';
        AppendTypeJSON(out, at);
      }
      out += '}';
      // The third item is written just when there are optional names, so an object without them
      // has the two-item form that TypeFromJsonNode() also reads.
      if (!t.OptionalAttributes().empty()) {
        out += ",[";
        first = true;
        for (const auto& name : t.OptionalAttributes()) {
          if (!first) out += ',';
          first = false;
          internal::AppendJsonString(out, name);
        }
        out += ']';
      }
      out += ']';
      return;
    }
    case TypeKind::kTuple: {
      out += "[\"tuple\",[";
      bool first = true;
      for (const auto& et : t.TupleElements()) {
        if (!first) out += ',';
        first = false;
        AppendTypeJSON(out, et);
      }
      out += "]]";
      return;
    }
  }
}

}  // namespace

// Turns a parsed description into a type, calling itself for element types. A string is a
// primitive or dynamic type; an array is [kind, argument], with a third item allowed for objects.
Result<Type> internal::TypeFromJsonNode(const JsonNode& n) {
  using K = JsonNode::Kind;
  if (n.kind == K::kString) {
    if (n.text == "string") return Type::String();
    if (n.text == "number") return Type::Number();
    if (n.text == "bool") return Type::Bool();
    if (n.text == "dynamic") return Type::Dynamic();
    return Errorf("invalid primitive type name {}", internal::Quote(n.text));
  }
  if (n.kind == K::kObject) return Error::New("invalid complex type description");
  if (n.kind != K::kArray) return Error::New("invalid type description");
  if (n.items.empty() || n.items[0].kind != K::kString) {
    return Error::New("invalid complex type kind name");
  }
  const std::string& kind = n.items[0].text;
  // The number of items allowed. Just an object with exactly three items raises it, so four items
  // keep it at 2 and fail the extra data check below.
  size_t want = 2;
  if (kind == "object" && n.items.size() == 3) want = 3;
  bool known = kind == "list" || kind == "set" || kind == "map" || kind == "object" || kind == "tuple";
  if (!known) return Error::New("invalid complex type kind name");
  if (n.items.size() < 2) return Errorf("missing element type in {} type description", kind);
  if (n.items.size() > want) return Error::New("unexpected extra data in type description");
  const JsonNode& arg = n.items[1];
  if (kind == "list" || kind == "set" || kind == "map") {
    TIVRAK_ASSIGN_OR_RETURN(Type et, internal::TypeFromJsonNode(arg));
    if (kind == "list") return Type::List(std::move(et));
    if (kind == "set") return Type::Set(std::move(et));
    return Type::Map(std::move(et));
  }
  if (kind == "tuple") {
    if (arg.kind != K::kArray) return Error::New("tuple element types must be an array");
    std::vector<Type> elems;
    elems.reserve(arg.items.size());
    for (const auto& item : arg.items) {
      TIVRAK_ASSIGN_OR_RETURN(Type et, internal::TypeFromJsonNode(item));
      elems.push_back(std::move(et));
    }
    return Type::Tuple(std::move(elems));
  }
  if (arg.kind != K::kObject) return Error::New("object attribute types must be an object");
  std::map<std::string, Type> attrs;
  for (const auto& [name, item] : arg.members) {
    TIVRAK_ASSIGN_OR_RETURN(Type at, internal::TypeFromJsonNode(item));
    attrs.insert_or_assign(name, std::move(at));
  }
  std::set<std::string> optional;
  if (want == 3) {
    const JsonNode& opt = n.items[2];
    if (opt.kind != K::kArray) return Error::New("optional attribute names must be an array of strings");
    for (const auto& item : opt.items) {
      if (item.kind != K::kString) return Error::New("optional attribute names must be an array of strings");
      // Stricter than Type::Object(), which drops such names silently: here they are an error in
      // the text.
      if (!attrs.count(item.text)) {
        return Errorf("optional attribute {} is not an attribute of the object", internal::Quote(item.text));
      }
      optional.insert(item.text);
    }
  }
  return Type::Object(std::move(attrs), std::move(optional));
}

std::string Type::ToJSON() const {
  std::string out;
  AppendTypeJSON(out, *this);
  return out;
}

Result<Type> Type::FromJSON(std::string_view json) {
  size_t trailing = 0;
  TIVRAK_ASSIGN_OR_RETURN(JsonNode n, internal::ParseJson(json, &trailing));
  // Parsing stops after one value, and anything left over is an error. Which message is used
  // depends on what came first: a bare name such as "string" or an array.
  if (trailing < json.size()) {
    return Error::New(n.kind == JsonNode::Kind::kString ? "extraneous data after type description"
                                                        : "unexpected extra data in type description");
  }
  return internal::TypeFromJsonNode(n);
}

std::string Type::FriendlyName() const {
  switch (kind()) {
    case TypeKind::kString: return "string";
    case TypeKind::kNumber: return "number";
    case TypeKind::kBool: return "bool";
    case TypeKind::kDynamic: return "dynamic";
    case TypeKind::kList: return "list of " + Element().FriendlyName();
    case TypeKind::kSet: return "set of " + Element().FriendlyName();
    case TypeKind::kMap: return "map of " + Element().FriendlyName();
    case TypeKind::kObject: return "object";
    case TypeKind::kTuple: return "tuple";
  }
  return "dynamic";
}

}  // namespace tivrak::tfplugin::value
