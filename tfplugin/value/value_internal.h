// Helpers shared by the value implementation files; not part of the public interface.
#pragma once

#include <unordered_map>

#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value {

struct TypeAccess {
  static const Type::Node* node(const Type& t) { return t.node_.get(); }
};

namespace internal {

// Total orders consistent with operator== (used for sets: dedupe and order-free equality).
int CompareTypes(const Type& a, const Type& b);
int CompareValues(const Value& a, const Value& b);

bool HasOptional(const Type& t);  // optional attribute markers anywhere inside
bool HasDynamic(const Type& t);   // dynamic anywhere inside (or itself)
// Value::List/Set/Map given the whole collection type, whose node is reused when the elements
// agree with it (the decoders' fast path).
Value CollectionOf(const Type& list_or_set, std::vector<Value> elements);
Value MapOf(const Type& map_type, std::map<std::string, Value> elements);
// The concrete object types one decode made, by declared type: objects whose dynamic attributes
// hold values of the same types then share one type, which later compares by pointer.
struct ObjectTypeCache {
  std::unordered_map<const Type::Node*, Type> last;
};
// Value::Object for the values of `object_type`'s attributes in name order (a type without
// optional markers).
Value ObjectOfType(const Type& object_type, std::vector<Value> attributes, ObjectTypeCache* cache = nullptr);

// An object type's attributes by position in name order.
constexpr size_t kNoAttribute = static_cast<size_t>(-1);
const std::vector<std::string>& AttributeNames(const Type& object);
size_t AttributeIndex(const Type& object, std::string_view name);  // kNoAttribute when absent
const Type& AttributeTypeAt(const Type& object, size_t i);
// The null, and the empty collection (Value() for other types), of attribute `i`'s type, shared
// by all objects of the type.
const Value& AttributeNull(const Type& object, size_t i);
const Value& AttributeEmpty(const Type& object, size_t i);

// Whether values of `a` and `b` can be elements of one collection (dynamic matches anything).
bool Unifies(const Type& a, const Type& b);

}  // namespace internal
}  // namespace tivrak::tfplugin::value

namespace tivrak::tfplugin::value {

// A number in exact decimal form: (-1)^neg × digits × 10^exp, digits without leading or trailing
// zeros ("" for zero).
struct Decimal {
  bool neg = false;
  std::string digits;
  int64_t exp = 0;
};

struct NumberAccess {
  enum class Form : uint8_t { kInt, kDouble, kDecimal };
  static Form form(const Number& n);
  static int64_t int_value(const Number& n);         // kInt
  static double double_value(const Number& n);       // kDouble
  static const Decimal& decimal(const Number& n);    // kDecimal
  static bool IsInfinity(const Number& n);
  struct Make;  // the canonical constructors (number.cpp)
};

}  // namespace tivrak::tfplugin::value
