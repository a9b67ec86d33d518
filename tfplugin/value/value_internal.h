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
// Value::Object for attributes named exactly as `object_type`'s (which has no optional markers).
Value ObjectOfType(const Type& object_type, std::map<std::string, Value> attributes,
                   ObjectTypeCache* cache = nullptr);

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
