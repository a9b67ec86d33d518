// Terraform's value model: types, values with null and unknown, and their structural operations.
// Values are immutable and cheap to copy (shared nodes); safe to share between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace tivrak::tfplugin::value {

// Implementation access for the codecs (defined in the .cpp files).
struct TypeAccess;
struct NumberAccess;
struct ValueAccess;
class Entries;

enum class TypeKind { kString, kNumber, kBool, kList, kSet, kMap, kObject, kTuple, kDynamic };

class Type {
 public:
  Type();  // dynamic
  static Type String();
  static Type Number();
  static Type Bool();
  static Type Dynamic();
  static Type List(Type element);
  static Type Set(Type element);
  static Type Map(Type element);
  // `optional` names attributes that may be left out of configuration (type constraints only;
  // value encodings use the type without them).
  static Type Object(std::map<std::string, Type> attributes, std::set<std::string> optional = {});
  static Type Tuple(std::vector<Type> elements);

  TypeKind kind() const;
  bool IsPrimitive() const;   // string, number, bool
  bool IsCollection() const;  // list, set, map
  bool IsDynamic() const { return kind() == TypeKind::kDynamic; }
  const Type& Element() const;                              // list, set, map
  const std::map<std::string, Type>& Attributes() const;    // object
  const std::set<std::string>& OptionalAttributes() const;  // object
  const std::vector<Type>& TupleElements() const;           // tuple
  // The type of attribute `name` of an object type; nullptr when absent or not an object.
  const Type* AttributeType(std::string_view name) const;
  Type WithoutOptionalAttributes() const;  // deep

  bool operator==(const Type& other) const;
  bool operator!=(const Type& other) const { return !(*this == other); }

  // The JSON type constraint of the protocol: "string", ["list","string"], ["object",{...},[...]].
  std::string ToJSON() const;
  static Result<Type> FromJSON(std::string_view json);
  // Readable name for messages: "string", "list of string", "object", ...
  std::string FriendlyName() const;

  struct Node;

 private:
  friend struct TypeAccess;
  explicit Type(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
  std::shared_ptr<const Node> node_;
};

// An arbitrary-precision number as Terraform carries it: exact for every int64, uint64 and
// float64, and for decimal texts of any length.
class Number {
 public:
  Number();  // 0
  static Number FromInt64(int64_t v);
  static Number FromUint64(uint64_t v);
  static Number FromDouble(double v);
  // Decimal text as JSON or HCL writes it ("12", "-1.5", "0.1", "1e400"); error when malformed.
  static Result<Number> Parse(std::string_view text);

  bool IsInt64() const;  // an integer inside the int64 range
  std::optional<int64_t> ToInt64() const;
  double ToDouble() const;  // nearest float64
  bool IsInteger() const;
  // Plain decimal text without exponent: "300", "-5", "1.5", "0.1", "18446744073709551616".
  std::string ToString() const;

  bool operator==(const Number& other) const;  // numeric equality
  bool operator!=(const Number& other) const { return !(*this == other); }
  bool operator<(const Number& other) const;

  struct Rep;

 private:
  friend struct NumberAccess;
  // int64 and float64 values live inline; only exact decimals need shared storage (rep_).
  uint8_t form_ = 0;
  union {
    int64_t i_ = 0;
    double d_;
  };
  std::shared_ptr<const Rep> rep_;
};

class Value {
 public:
  Value();  // null of dynamic type
  static Value Null(Type type);
  static Value Unknown(Type type);
  static Value String(std::string s);
  static Value NumberValue(Number n);
  static Value Int(int64_t v);
  static Value Float(double v);
  static Value Bool(bool b);
  static Value List(Type element, std::vector<Value> elements);
  // Duplicate elements (by operator==) collapse; element order is kept as given otherwise.
  static Value Set(Type element, std::vector<Value> elements);
  static Value Map(Type element, std::map<std::string, Value> elements);
  // An object of exactly `type`'s attributes: attributes missing from `attributes` become null
  // of their type; names not in the type are dropped.
  static Value Object(const Type& type, std::map<std::string, Value> attributes);
  // An object whose type is derived from the given attribute values.
  static Value ObjectOf(std::map<std::string, Value> attributes);
  static Value Tuple(std::vector<Value> elements);

  // The value's type; for a known value of a dynamic attribute, its concrete type.
  const Type& type() const;
  bool IsNull() const;
  bool IsKnown() const;        // this value itself is not unknown (it may contain unknowns)
  bool IsWhollyKnown() const;  // known at every depth
  bool IsNullOrUnknown() const { return IsNull() || !IsKnown(); }

  // Accessors; calling one on a null, unknown or differently typed value is a programming error
  // (asserts in debug, returns an empty result in release).
  const std::string& AsString() const;
  const Number& AsNumber() const;
  bool AsBool() const;
  const std::vector<Value>& Elements() const;  // list, set, tuple
  Entries MapElements() const;                 // map, object (attributes)
  size_t Length() const;  // elements of a collection or tuple, attributes of an object
  // Attribute of an object value. On a null (unknown) object: a null (unknown) of the
  // attribute's type. Value() when the type has no such attribute.
  Value GetAttr(std::string_view name) const;
  // Element `i` of a list or tuple; Value() when out of range.
  Value Index(size_t i) const;
  // Element `key` of a map; nullopt when absent.
  std::optional<Value> MapElement(std::string_view key) const;

  // A copy of this object value with attribute `name` replaced.
  Value WithAttr(std::string_view name, Value v) const;

  // Exact equality: same type, same nullness and knownness, equal content (sets ignore order).
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

  // Readable form for messages and test output: `"a"`, `1.5`, `true`, `null`,
  // `(known after apply)`, `["a", "b"]`, `{ id = "x" }`.
  std::string DebugString() const;

  struct Node;

 private:
  friend struct ValueAccess;
  explicit Value(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
  std::shared_ptr<const Node> node_;
};

// The elements of a map or the attributes of an object in name order, as (name, value) pairs: a
// read-only view into the value, valid while the value lives (as a reference into it would be).
// Objects hold their attributes beside their type's names rather than in a map of their own.
class Entries {
 public:
  using key_type = std::string;
  using mapped_type = Value;
  using value_type = std::pair<const std::string&, const Value&>;

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entries::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = value_type;
    struct pointer {
      value_type entry;
      const value_type* operator->() const { return &entry; }
    };

    iterator() = default;
    iterator(const std::string* key, const Value* value) : key_(key), value_(value) {}
    value_type operator*() const { return {*key_, *value_}; }
    pointer operator->() const { return {**this}; }
    iterator& operator++() {
      ++key_;
      ++value_;
      return *this;
    }
    iterator operator++(int) {
      iterator t = *this;
      ++*this;
      return t;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.key_ == b.key_; }

   private:
    const std::string* key_ = nullptr;
    const Value* value_ = nullptr;
  };
  using const_iterator = iterator;

  Entries() = default;
  Entries(const std::string* keys, const Value* values, size_t size)
      : keys_(keys), values_(values), size_(size) {}

  iterator begin() const { return {keys_, values_}; }
  iterator end() const { return {keys_ + size_, values_ + size_}; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  iterator find(std::string_view key) const;
  size_t count(std::string_view key) const { return find(key) == end() ? 0 : 1; }
  bool contains(std::string_view key) const { return count(key) != 0; }
  // Throws std::out_of_range when absent, as std::map::at does.
  const Value& at(std::string_view key) const;
  // A copy to edit.
  operator std::map<std::string, Value>() const;  // NOLINT(google-explicit-constructor)

 private:
  const std::string* keys_ = nullptr;
  const Value* values_ = nullptr;
  size_t size_ = 0;
};

// For test output: a value prints as DebugString(), a type as its JSON.
std::ostream& operator<<(std::ostream& os, const Value& v);
std::ostream& operator<<(std::ostream& os, const Type& t);
std::ostream& operator<<(std::ostream& os, const Number& n);

}  // namespace tivrak::tfplugin::value
