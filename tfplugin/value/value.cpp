/*
 * Builds, reads, compares and prints values, which are shared pointers to a node with a type, a
 * state (null, unknown or known) and the content. The factories settle the types first: a null or
 * unknown without a type takes the declared one, and a dynamic declaration gives way to the types
 * of the actual values. They then store the content in a fixed order, names and keys sorted and a
 * set with a separate sort index where needed. Lookups, comparison and equality rely on that
 * order, and identical nodes let comparisons stop early.
 */
#include "tfplugin/value/value.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <numeric>
#include <ostream>
#include <stdexcept>
#include <variant>

#include "tfplugin/value/json_internal.h"
#include "tfplugin/value/value_internal.h"

namespace tivrak::tfplugin::value {

namespace {
// The order of the enumerators is the sort order in CompareValues(): null before unknown before
// known.
enum class State : uint8_t { kNull, kUnknown, kKnown };
using ElemVec = std::vector<Value>;
// An object's attribute values in its type's name order; the names are the type's.
struct Attrs {
  // One entry per attribute, at the index AttributeIndex() gives for its name. An unset attribute
  // is a null here, not a gap.
  ElemVec values;
};
// A map's keys in order, and their values.
struct MapEntries {
  // Sorted and without repeats, since they are taken from a std::map; Entries::find() searches
  // them. The value of keys[i] is values[i].
  std::vector<std::string> keys;
  ElemVec values;
};
}  // namespace

// A null node_ is the null of dynamic type, the default value. Nodes are the bulk of a decoded
// value's memory: a set's sort order is kept apart, only when it is not the given order.
struct Value::Node {
  Type type;
  State state = State::kNull;
  // Worked out once when the node is built, so IsWhollyKnown() needs no walk. It stays false for
  // nulls too, which IsWhollyKnown() recognizes by their state.
  bool wholly_known = false;
  // Holds monostate for nulls and unknowns. Lists, sets and tuples share ElemVec, so the content
  // alone does not tell them apart; the type does.
  std::variant<std::monostate, std::string, Number, bool, ElemVec, Attrs, MapEntries> data;
  // Sets: element indexes in CompareValues order; null when that is the given order.
  std::unique_ptr<uint32_t[]> order;
};

struct ValueAccess {
  static const Value::Node* node(const Value& v) { return v.node_.get(); }
  static Value Make(std::shared_ptr<const Value::Node> n) { return Value(std::move(n)); }
};

namespace {

const Value::Node* N(const Value& v) { return ValueAccess::node(v); }

State StateOf(const Value& v) {
  const Value::Node* n = N(v);
  return n ? n->state : State::kNull;
}

Value MakeValue(Type type, State state) {
  auto n = std::make_shared<Value::Node>();
  n->type = std::move(type);
  n->state = state;
  return ValueAccess::Make(std::move(n));
}

// A known value; its content is built in place in the node.
template <typename T>
Value MakeKnown(Type type, T&& data, bool wholly) {
  auto n = std::make_shared<Value::Node>();
  n->type = std::move(type);
  n->state = State::kKnown;
  n->wholly_known = wholly;
  n->data.template emplace<std::decay_t<T>>(std::forward<T>(data));
  return ValueAccess::Make(std::move(n));
}

bool AllWhollyKnown(const ElemVec& e) {
  return std::all_of(e.begin(), e.end(), [](const Value& v) { return v.IsWhollyKnown(); });
}

// Types built apart may still be equal; most are the very same node.
bool SameType(const Type& a, const Type& b) { return TypeAccess::node(a) == TypeAccess::node(b) || a == b; }

// A null or unknown without a type of its own (Value(), Unknown(Dynamic())) placed where a
// concrete type is declared becomes the null or unknown of that type, as a conversion would.
void Conform(Value& v, const Type& declared) {
  const Value::Node* n = N(v);
  // A known value has a concrete type that must not be overwritten; a mismatch with the
  // declaration is left to the caller, which then adapts its own type.
  if (n && n->state == State::kKnown) return;
  if (!v.type().IsDynamic() || declared.IsDynamic()) return;
  v = v.IsNull() ? Value::Null(declared) : Value::Unknown(declared);
}

// Values carry concrete types: a collection declared with a dynamic element type takes the type
// of its elements. Reuses the declared type when the elements agree with it.
Type ElementTypeOf(const Type& declared, std::vector<Value>& elems) {
  // Conforming first matters: with string declared, a bare null becomes a null string and does not
  // count as a disagreement.
  bool agree = true;
  for (Value& v : elems) {
    Conform(v, declared);
    agree = agree && SameType(v.type(), declared);
  }
  if (agree || elems.empty()) return declared;
  // The first element with a concrete type decides. For a dynamic declaration and the elements
  // null and "x", the result is string, and the null, still without a type, becomes a null string.
  for (const Value& v : elems) {
    if (v.type().IsDynamic()) continue;
    Type concrete = v.type();
    for (Value& e : elems) Conform(e, concrete);
    return concrete;
  }
  return declared;
}

// Whether a set's elements are already in CompareValues order with no wholly known duplicates.
bool SortedWithoutDuplicates(const ElemVec& e) {
  // Equal neighbours pass when they hold unknowns, as two unknown strings do, because the set
  // keeps both. Starting at 1 lets empty and single-element sets through.
  for (size_t k = 1; k < e.size(); ++k) {
    int c = internal::CompareValues(e[k - 1], e[k]);
    if (c > 0 || (c == 0 && e[k].IsWhollyKnown())) return false;
  }
  return true;
}

template <typename T>
const T& Empty() {
  static const T t{};
  return t;
}

}  // namespace

Value::Value() = default;

namespace {

// Primitive and dynamic types have one node each, so their nulls and unknowns can be shared:
// most attributes of a large plan are one of these.
Value NullOrUnknown(Type type, State state) {
  // Four types by two states, built on first use. The order of types[] has to match the slot
  // numbers in the switch below, or a null string would come out with another type.
  static const auto shared = [] {
    std::array<std::array<Value, 2>, 4> v;
    const Type types[] = {Type::String(), Type::Number(), Type::Bool(), Type::Dynamic()};
    for (size_t i = 0; i < 4; ++i) {
      v[i][0] = MakeValue(types[i], State::kNull);
      v[i][1] = MakeValue(types[i], State::kUnknown);
    }
    return v;
  }();
  size_t slot;
  switch (type.kind()) {
    case TypeKind::kString: slot = 0; break;
    case TypeKind::kNumber: slot = 1; break;
    case TypeKind::kBool: slot = 2; break;
    case TypeKind::kDynamic: slot = 3; break;
    default: return MakeValue(type.WithoutOptionalAttributes(), state);
  }
  return shared[slot][state == State::kNull ? 0 : 1];
}

}  // namespace

Value Value::Null(Type type) { return NullOrUnknown(std::move(type), State::kNull); }
Value Value::Unknown(Type type) { return NullOrUnknown(std::move(type), State::kUnknown); }
Value Value::String(std::string s) { return MakeKnown(Type::String(), std::move(s), true); }
Value Value::NumberValue(Number n) { return MakeKnown(Type::Number(), std::move(n), true); }
Value Value::Int(int64_t v) { return NumberValue(Number::FromInt64(v)); }
Value Value::Float(double v) { return NumberValue(Number::FromDouble(v)); }
Value Value::Bool(bool b) {
  static const Value t = MakeKnown(Type::Bool(), true, true);
  static const Value f = MakeKnown(Type::Bool(), false, true);
  return b ? t : f;
}

Value Value::List(Type element, std::vector<Value> elements) {
  return internal::CollectionOf(Type::List(element.WithoutOptionalAttributes()), std::move(elements));
}

Value Value::Set(Type element, std::vector<Value> elements) {
  return internal::CollectionOf(Type::Set(element.WithoutOptionalAttributes()), std::move(elements));
}

// Common path for lists and sets; the type passed must be one of these and have no optional
// markers. Element types are settled first, since comparing elements looks at their types.
Value internal::CollectionOf(const Type& collection, std::vector<Value> elements) {
  Type et = ElementTypeOf(collection.Element(), elements);
  // Keeps the caller's type node when the element type is unchanged, so that many collections of
  // one declaration share it and compare quickly.
  Type ct = TypeAccess::node(et) == TypeAccess::node(collection.Element())
                ? collection
                : (collection.kind() == TypeKind::kSet ? Type::Set(et) : Type::List(et));
  // Lists keep their order; so do sets given sorted and without duplicates, as Terraform sends them.
  if (collection.kind() != TypeKind::kSet || SortedWithoutDuplicates(elements)) {
    bool wholly = AllWhollyKnown(elements);
    return MakeKnown(std::move(ct), std::move(elements), wholly);
  }
  // Sorts indexes, not the elements, so the set keeps the order it was given for Elements() and
  // output. The sort is stable: among equal elements the earlier one comes first.
  auto sorted_order = [](const ElemVec& e) {
    std::vector<uint32_t> order(e.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return internal::CompareValues(e[a], e[b]) < 0;
    });
    return order;
  };
  std::vector<uint32_t> order = sorted_order(elements);
  // Equal wholly known elements collapse to the first one given. Elements holding unknowns stay
  // apart: they may still turn out different once known.
  std::vector<bool> drop;
  // Example: for b, a, b the order is 1, 0, 2. At k = 2 both neighbours are b, so element 2 is
  // marked for dropping and order[2] becomes 0, which lets a further b be compared with the first
  // one. The set ends up as b, a with the order 1, 0.
  for (size_t k = 1; k < order.size(); ++k) {
    const Value& prev = elements[order[k - 1]];
    const Value& cur = elements[order[k]];
    // Checking cur is enough, because two values that compare equal have the same states
    // throughout.
    if (cur.IsWhollyKnown() && internal::CompareValues(prev, cur) == 0) {
      if (drop.empty()) drop.resize(elements.size(), false);
      drop[std::max(order[k - 1], order[k])] = true;
      // Keep the earlier of the two as the run's representative.
      order[k] = std::min(order[k - 1], order[k]);
    }
  }
  if (!drop.empty()) {
    ElemVec kept;
    for (size_t k = 0; k < elements.size(); ++k) {
      if (!drop[k]) kept.push_back(std::move(elements[k]));
    }
    elements = std::move(kept);
    // Dropping elements shifts the indexes behind them, so the old order no longer fits.
    order = sorted_order(elements);
  }
  bool wholly = AllWhollyKnown(elements);
  auto n = std::make_shared<Value::Node>();
  n->type = std::move(ct);
  n->state = State::kKnown;
  n->wholly_known = wholly;
  n->data = std::move(elements);
  n->order = std::make_unique<uint32_t[]>(order.size());
  std::copy(order.begin(), order.end(), n->order.get());
  return ValueAccess::Make(std::move(n));
}

Value Value::Map(Type element, std::map<std::string, Value> elements) {
  return internal::MapOf(Type::Map(element.WithoutOptionalAttributes()), std::move(elements));
}

// The same typing as for lists and sets, over a map's values. A map declared dynamic with a = null
// and b = 1 becomes a map of number, and the null becomes a null number.
Value internal::MapOf(const Type& map_type, std::map<std::string, Value> elements) {
  Type et = map_type.Element();
  bool agree = true;
  for (auto& [k, v] : elements) {
    Conform(v, et);
    agree = agree && SameType(v.type(), et);
  }
  if (!agree) {
    for (const auto& [k, v] : elements) {
      if (!v.type().IsDynamic()) {
        et = v.type();
        break;
      }
    }
    for (auto& [k, v] : elements) Conform(v, et);
  }
  MapEntries entries;
  entries.keys.reserve(elements.size());
  entries.values.reserve(elements.size());
  for (auto& [k, v] : elements) {
    entries.keys.push_back(k);
    entries.values.push_back(std::move(v));
  }
  bool wholly = AllWhollyKnown(entries.values);
  Type mt = agree ? map_type : Type::Map(std::move(et));
  return MakeKnown(std::move(mt), std::move(entries), wholly);
}

Value Value::Object(const Type& type, std::map<std::string, Value> attributes) {
  if (type.kind() != TypeKind::kObject) return ObjectOf(std::move(attributes));
  Type declared = type.WithoutOptionalAttributes();
  const std::vector<std::string>& names = internal::AttributeNames(declared);
  ElemVec values;
  values.reserve(names.size());
  // Both are in name order: walk them side by side.
  auto it = attributes.begin();
  // Example: for the names a and c and the attributes b and c, a gets the shared null, b is
  // skipped because it sorts before c, and c is moved over. Names the type does not have are thus
  // dropped without an error.
  for (size_t i = 0; i < names.size(); ++i) {
    while (it != attributes.end() && it->first < names[i]) ++it;
    if (it != attributes.end() && it->first == names[i]) {
      values.push_back(std::move(it->second));
      ++it;
    } else {
      values.push_back(internal::AttributeNull(declared, i));
    }
  }
  return internal::ObjectOfType(declared, std::move(values));
}

// Needs one value per attribute of the type, in name order, and a type without optional markers.
// If the values fit the declaration its node is reused; otherwise a new object type is made from
// the types of the values.
Value internal::ObjectOfType(const Type& object_type, std::vector<Value> attrs, ObjectTypeCache* cache) {
  bool wholly = true;
  bool concrete_differs = false;
  auto at = object_type.Attributes().begin();
  for (Value& v : attrs) {
    Conform(v, at->second);
    wholly = wholly && v.IsWhollyKnown();
    if (!SameType(v.type(), at->second)) concrete_differs = true;
    ++at;
  }
  if (!concrete_differs) return MakeKnown(object_type, Attrs{std::move(attrs)}, wholly);
  // Values carry concrete types: a dynamic attribute takes the type of its value.
  if (cache) {
    // Many objects with a dynamic attribute would otherwise each build the same concrete type. The
    // cache keeps the last such type per declaration and reuses it when all attribute types are
    // the same nodes; an equal type with other nodes is a miss and costs a rebuild. The key is the
    // node's address, so the declared type has to live as long as its entry is used.
    auto it = cache->last.find(TypeAccess::node(object_type));
    if (it != cache->last.end() && std::equal(attrs.begin(), attrs.end(), it->second.Attributes().begin(),
                                              [](const Value& a, const auto& t) {
                                                return TypeAccess::node(a.type()) ==
                                                       TypeAccess::node(t.second);
                                              })) {
      return MakeKnown(it->second, Attrs{std::move(attrs)}, wholly);
    }
  }
  std::map<std::string, Type> types;
  size_t i = 0;
  for (const auto& [name, t] : object_type.Attributes())
    types.emplace_hint(types.end(), name, attrs[i++].type());
  Type concrete = Type::Object(std::move(types));
  if (cache) cache->last.insert_or_assign(TypeAccess::node(object_type), concrete);
  return MakeKnown(std::move(concrete), Attrs{std::move(attrs)}, wholly);
}

Value Value::ObjectOf(std::map<std::string, Value> attributes) {
  std::map<std::string, Type> types;
  ElemVec values;
  values.reserve(attributes.size());
  bool wholly = true;
  for (auto& [name, v] : attributes) {
    // The type is read before the value is moved out two lines down.
    types.emplace_hint(types.end(), name, v.type());
    wholly = wholly && v.IsWhollyKnown();
    values.push_back(std::move(v));
  }
  return MakeKnown(Type::Object(std::move(types)), Attrs{std::move(values)}, wholly);
}

Value Value::Tuple(std::vector<Value> elements) {
  std::vector<Type> types;
  types.reserve(elements.size());
  for (const auto& v : elements) types.push_back(v.type());
  bool wholly = AllWhollyKnown(elements);
  return MakeKnown(Type::Tuple(std::move(types)), std::move(elements), wholly);
}

const Type& Value::type() const { return node_ ? node_->type : Empty<Type>(); }
bool Value::IsNull() const { return StateOf(*this) == State::kNull; }
// True for nulls as well: a null is a known absence. Code that wants content has to check IsNull()
// too.
bool Value::IsKnown() const { return StateOf(*this) != State::kUnknown; }
bool Value::IsWhollyKnown() const {
  // A null is wholly known.
  return !node_ || node_->state == State::kNull || node_->wholly_known;
}

const std::string& Value::AsString() const {
  // A wrong kind, a null or an unknown stops at the assert in debug builds; with NDEBUG the caller
  // gets an empty string.
  const auto* p = node_ ? std::get_if<std::string>(&node_->data) : nullptr;
  assert(p && "AsString on a value that is not a known string");
  return p ? *p : Empty<std::string>();
}

const Number& Value::AsNumber() const {
  const auto* p = node_ ? std::get_if<Number>(&node_->data) : nullptr;
  assert(p && "AsNumber on a value that is not a known number");
  return p ? *p : Empty<Number>();
}

bool Value::AsBool() const {
  const auto* p = node_ ? std::get_if<bool>(&node_->data) : nullptr;
  assert(p && "AsBool on a value that is not a known bool");
  return p ? *p : false;
}

// In the order given when the value was built, also for sets; the sorted order is used for
// comparison alone.
const std::vector<Value>& Value::Elements() const {
  const auto* p = node_ ? std::get_if<ElemVec>(&node_->data) : nullptr;
  assert(p && "Elements on a value that is not a known list, set or tuple");
  return p ? *p : Empty<ElemVec>();
}

Entries Value::MapElements() const {
  if (node_) {
    if (const auto* a = std::get_if<Attrs>(&node_->data)) {
      // The result points into this value's node and its type's names and copies nothing, so it
      // may be used just as long as the node lives.
      return Entries(internal::AttributeNames(node_->type).data(), a->values.data(), a->values.size());
    }
    if (const auto* m = std::get_if<MapEntries>(&node_->data)) {
      return Entries(m->keys.data(), m->values.data(), m->values.size());
    }
  }
  assert(false && "MapElements on a value that is not a known map or object");
  return Entries();
}

// Zero for nulls, unknowns and primitives too, so zero does not prove an empty collection.
size_t Value::Length() const {
  if (!node_) return 0;
  if (const auto* e = std::get_if<ElemVec>(&node_->data)) return e->size();
  if (const auto* a = std::get_if<Attrs>(&node_->data)) return a->values.size();
  if (const auto* m = std::get_if<MapEntries>(&node_->data)) return m->values.size();
  return 0;
}

Value Value::GetAttr(std::string_view name) const {
  const Type& t = type();
  const size_t i = internal::AttributeIndex(t, name);
  if (i == internal::kNoAttribute) return Value();
  switch (StateOf(*this)) {
    case State::kNull:
      // Nulls and unknowns pass down with the attribute's own type, so a chain of GetAttr() calls
      // works through a null or unknown object.
      return internal::AttributeNull(t, i);
    case State::kUnknown:
      return Unknown(*t.AttributeType(name));
    case State::kKnown: break;
  }
  const auto* a = std::get_if<Attrs>(&node_->data);
  return a ? a->values[i] : Value();
}

Value Value::Index(size_t i) const {
  if (!node_ || node_->state != State::kKnown) return Value();
  TypeKind k = node_->type.kind();
  // Set elements have no index, so a set gives the default null, like an index past the end.
  if (k != TypeKind::kList && k != TypeKind::kTuple) return Value();
  const auto* e = std::get_if<ElemVec>(&node_->data);
  if (!e || i >= e->size()) return Value();
  return (*e)[i];
}

// An empty optional means no such key, or no known map; a key whose value is null comes back as a
// null Value.
std::optional<Value> Value::MapElement(std::string_view key) const {
  if (!node_ || node_->state != State::kKnown || node_->type.kind() != TypeKind::kMap) return std::nullopt;
  Entries entries = MapElements();
  auto it = entries.find(key);
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

// Returns a changed copy; this value keeps its node. A name the type does not have changes
// nothing.
Value Value::WithAttr(std::string_view name, Value v) const {
  const Type& t = type();
  const size_t i = internal::AttributeIndex(t, name);
  if (i == internal::kNoAttribute) return *this;
  Type declared = t.WithoutOptionalAttributes();
  ElemVec values;
  switch (StateOf(*this)) {
    case State::kKnown:
      values = std::get<Attrs>(node_->data).values;
      break;
    case State::kUnknown:
      // The other attributes stay as unknown as the object was.
      for (const auto& [n, at] : declared.Attributes()) values.push_back(Unknown(at));
      break;
    case State::kNull:
      for (size_t k = 0; k < internal::AttributeNames(declared).size(); ++k) {
        values.push_back(internal::AttributeNull(declared, k));
      }
      break;
  }
  values[i] = std::move(v);
  // The type follows the new value: a known string put where number is declared gives an object
  // type with a string there.
  return internal::ObjectOfType(declared, std::move(values));
}

namespace {

int Sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// Element `i` in comparison order: a set's sorted order, a list's or tuple's own.
const Value& Ordered(const Value::Node& n, const ElemVec& e, size_t i) {
  // Sets given as b, a and as a, b both yield a first, so equal sets compare equal whatever order
  // they were given in.
  return n.order ? e[n.order[i]] : e[i];
}

int CompareContent(const Value::Node& a, const Value::Node& b);

}  // namespace

// A total order by type, then state, then content; sets are sorted by it. Zero for two unknowns of
// one type says that they are alike, not that they will turn out equal.
int internal::CompareValues(const Value& a, const Value& b) {
  const Value::Node* x = N(a);
  const Value::Node* y = N(b);
  if (x == y) return 0;
  if (int c = CompareTypes(a.type(), b.type())) return c;
  State sa = StateOf(a), sb = StateOf(b);
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa != State::kKnown) return 0;
  return CompareContent(*x, *y);
}

namespace {

int CompareContent(const Value::Node& a, const Value::Node& b) {
  // Makes the std::get calls below valid: they throw when the other side holds a different
  // alternative.
  if (a.data.index() != b.data.index()) return a.data.index() < b.data.index() ? -1 : 1;
  if (const auto* s = std::get_if<std::string>(&a.data)) return Sign(s->compare(std::get<std::string>(b.data)));
  if (const auto* n = std::get_if<Number>(&a.data)) {
    const Number& m = std::get<Number>(b.data);
    if (*n == m) return 0;
    return *n < m ? -1 : 1;
  }
  if (const auto* v = std::get_if<bool>(&a.data)) return Sign(int(*v) - int(std::get<bool>(b.data)));
  if (const auto* e = std::get_if<ElemVec>(&a.data)) {
    const ElemVec& f = std::get<ElemVec>(b.data);
    // Element by element, then by length: 1, 2 sorts before 1, 2, 3, and a lone 3 after both.
    size_t n = std::min(e->size(), f.size());
    for (size_t i = 0; i < n; ++i) {
      if (int c = internal::CompareValues(Ordered(a, *e, i), Ordered(b, f, i))) return c;
    }
    return Sign(int(e->size() > f.size()) - int(e->size() < f.size()));
  }
  // Objects compare here only when their types are equal, so their names are the same.
  if (const auto* o = std::get_if<Attrs>(&a.data)) {
    const ElemVec& x = o->values;
    const ElemVec& y = std::get<Attrs>(b.data).values;
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
      if (int c = internal::CompareValues(x[i], y[i])) return c;
    }
    return Sign(int(x.size() > y.size()) - int(x.size() < y.size()));
  }
  if (const auto* m = std::get_if<MapEntries>(&a.data)) {
    const MapEntries& o = std::get<MapEntries>(b.data);
    size_t n = std::min(m->keys.size(), o.keys.size());
    for (size_t i = 0; i < n; ++i) {
      // The key goes before the value, so a = 2 sorts before b = 1.
      if (int c = Sign(m->keys[i].compare(o.keys[i]))) return c;
      if (int c = internal::CompareValues(m->values[i], o.values[i])) return c;
    }
    return Sign(int(m->keys.size() > o.keys.size()) - int(m->keys.size() < o.keys.size()));
  }
  return 0;
}

// Gives the yes or no that CompareValues() == 0 would, but tests lengths and keys first, so
// unequal values are told apart sooner. Declared ahead because it and EqualContent() call each
// other.
bool Equal(const Value& a, const Value& b);

bool EqualContent(const Value::Node& a, const Value::Node& b) {
  if (a.data.index() != b.data.index()) return false;
  if (const auto* s = std::get_if<std::string>(&a.data)) return *s == std::get<std::string>(b.data);
  if (const auto* n = std::get_if<Number>(&a.data)) return *n == std::get<Number>(b.data);
  if (const auto* v = std::get_if<bool>(&a.data)) return *v == std::get<bool>(b.data);
  if (const auto* e = std::get_if<ElemVec>(&a.data)) {
    const ElemVec& f = std::get<ElemVec>(b.data);
    if (e->size() != f.size()) return false;
    for (size_t i = 0; i < e->size(); ++i) {
      if (!Equal(Ordered(a, *e, i), Ordered(b, f, i))) return false;
    }
    return true;
  }
  // Objects compare here only when their types are the same, so their names are too.
  if (const auto* o = std::get_if<Attrs>(&a.data)) {
    const ElemVec& x = o->values;
    const ElemVec& y = std::get<Attrs>(b.data).values;
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
      if (!Equal(x[i], y[i])) return false;
    }
    return true;
  }
  if (const auto* m = std::get_if<MapEntries>(&a.data)) {
    const MapEntries& o = std::get<MapEntries>(b.data);
    if (m->keys != o.keys) return false;
    for (size_t i = 0; i < m->values.size(); ++i) {
      if (!Equal(m->values[i], o.values[i])) return false;
    }
    return true;
  }
  return true;
}

bool Equal(const Value& a, const Value& b) {
  const Value::Node* x = N(a);
  const Value::Node* y = N(b);
  if (x == y) return true;
  // A null string and a null number are therefore different, and two unknowns of one type are
  // equal.
  if (StateOf(a) != StateOf(b) || !SameType(a.type(), b.type())) return false;
  if (StateOf(a) != State::kKnown) return true;
  return EqualContent(*x, *y);
}

void AppendDebug(std::string& out, const Value& v) {
  // Nulls go first because IsKnown() is true for them. Past both checks the value is known and has
  // a node. The text omits types, so a null string and a null number look alike.
  if (v.IsNull()) {
    out += "null";
    return;
  }
  if (!v.IsKnown()) {
    out += "(known after apply)";
    return;
  }
  const Value::Node& n = *N(v);
  if (const auto* s = std::get_if<std::string>(&n.data)) {
    internal::AppendQuoted(out, *s);
  } else if (const auto* num = std::get_if<Number>(&n.data)) {
    out += num->ToString();
  } else if (const auto* b = std::get_if<bool>(&n.data)) {
    out += *b ? "true" : "false";
  } else if (const auto* e = std::get_if<ElemVec>(&n.data)) {
    out += '[';
    for (size_t i = 0; i < e->size(); ++i) {
      if (i) out += ", ";
      AppendDebug(out, (*e)[i]);
    }
    out += ']';
  } else if (std::holds_alternative<Attrs>(n.data) || std::holds_alternative<MapEntries>(n.data)) {
    const Entries m = v.MapElements();
    if (m.empty()) {
      out += "{}";
      return;
    }
    // Map keys are data and are quoted, attribute names are not: { "a" = 1 } is a map and { a = 1
    // } an object.
    bool is_map = n.type.kind() == TypeKind::kMap;
    out += "{ ";
    bool first = true;
    for (const auto& [k, ev] : m) {
      if (!first) out += ", ";
      first = false;
      if (is_map) {
        internal::AppendQuoted(out, k);
      } else {
        out += k;
      }
      out += " = ";
      AppendDebug(out, ev);
    }
    out += " }";
  }
}

}  // namespace

bool Value::operator==(const Value& other) const { return Equal(*this, other); }

std::string Value::DebugString() const {
  std::string out;
  AppendDebug(out, *this);
  return out;
}

Entries::iterator Entries::find(std::string_view key) const {
  // Both arrays run in parallel, so the position of the key gives the value. The keys must be
  // sorted, which the factories see to.
  const std::string* k =
      std::lower_bound(keys_, keys_ + size_, key,
                       [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
  if (k == keys_ + size_ || *k != key) return end();
  return iterator(k, values_ + (k - keys_));
}

const Value& Entries::at(std::string_view key) const {
  auto it = find(key);
  // Throws as std::map::at does; find() is the one to use where a missing key is expected.
  if (it == end()) throw std::out_of_range("no entry " + std::string(key));
  return it->second;
}

Entries::operator std::map<std::string, Value>() const {
  std::map<std::string, Value> out;
  // The entries arrive in key order, so the hint at the end spares each insertion a search.
  for (const auto& [k, v] : *this) out.emplace_hint(out.end(), k, v);
  return out;
}

std::ostream& operator<<(std::ostream& os, const Value& v) { return os << v.DebugString(); }
std::ostream& operator<<(std::ostream& os, const Type& t) { return os << t.ToJSON(); }
std::ostream& operator<<(std::ostream& os, const Number& n) { return os << n.ToString(); }

}  // namespace tivrak::tfplugin::value
