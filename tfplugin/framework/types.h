// Typed values of the framework: each is null, unknown or known. Model records hold these as
// fields; the framework converts them to and from the wire values of the schema.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/result.h"
#include "tfplugin/value/path.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::framework {

using value::AttributePath;
using value::Diagnostic;
using value::Diagnostics;

enum class ValueState : uint8_t { kNull, kUnknown, kKnown };

// Shared shape of the primitive values. `T` is the C++ type of a known value.
template <typename T>
class Primitive {
 public:
  Primitive() = default;  // null
  static Primitive Null() { return Primitive(); }
  static Primitive Unknown() {
    Primitive p;
    p.state_ = ValueState::kUnknown;
    return p;
  }
  static Primitive Known(T v) {
    Primitive p;
    p.state_ = ValueState::kKnown;
    p.v_ = std::move(v);
    return p;
  }
  bool IsNull() const { return state_ == ValueState::kNull; }
  bool IsUnknown() const { return state_ == ValueState::kUnknown; }
  bool IsKnown() const { return state_ == ValueState::kKnown; }
  bool IsNullOrUnknown() const { return !IsKnown(); }
  ValueState state() const { return state_; }
  // The known value, or T's zero value when null or unknown. On a temporary, a copy, so nothing
  // dangles (the same holds for every accessor below that returns a reference).
  const T& Get() const& { return v_; }
  T Get() && { return std::move(v_); }
  std::optional<T> GetPointer() const { return IsKnown() ? std::optional<T>(v_) : std::nullopt; }
  bool operator==(const Primitive& o) const { return state_ == o.state_ && (!IsKnown() || v_ == o.v_); }

 protected:
  ValueState state_ = ValueState::kNull;
  T v_{};
};

class String : public Primitive<std::string> {
 public:
  String() = default;
  String(const Primitive<std::string>& p) : Primitive(p) {}  // NOLINT: same value
  static String Known(std::string v) { return Primitive::Known(std::move(v)); }
  static String Null() { return Primitive::Null(); }
  static String Unknown() { return Primitive::Unknown(); }
  // Null for nullopt, else known.
  static String FromPointer(const std::optional<std::string>& v) { return v ? Known(*v) : Null(); }
  const std::string& ValueString() const& { return v_; }
  std::string ValueString() && { return std::move(v_); }
  std::optional<std::string> ValueStringPointer() const { return GetPointer(); }

  value::Value ToTerraform() const;
  static Result<String> FromTerraform(const value::Value& v);
  std::string DebugString() const;
};

class Int64 : public Primitive<int64_t> {
 public:
  Int64() = default;
  Int64(const Primitive<int64_t>& p) : Primitive(p) {}  // NOLINT
  static Int64 Known(int64_t v) { return Primitive::Known(v); }
  static Int64 Null() { return Primitive::Null(); }
  static Int64 Unknown() { return Primitive::Unknown(); }
  int64_t ValueInt64() const { return v_; }
  std::optional<int64_t> ValueInt64Pointer() const { return GetPointer(); }

  value::Value ToTerraform() const;
  // Fails on a number that is not a whole number inside the int64 range.
  static Result<Int64> FromTerraform(const value::Value& v);
  std::string DebugString() const;
};

class Bool : public Primitive<bool> {
 public:
  Bool() = default;
  Bool(const Primitive<bool>& p) : Primitive(p) {}  // NOLINT
  static Bool Known(bool v) { return Primitive::Known(v); }
  static Bool Null() { return Primitive::Null(); }
  static Bool Unknown() { return Primitive::Unknown(); }
  bool ValueBool() const { return v_; }
  std::optional<bool> ValueBoolPointer() const { return GetPointer(); }

  value::Value ToTerraform() const;
  static Result<Bool> FromTerraform(const value::Value& v);
  std::string DebugString() const;
};

class Float64 : public Primitive<double> {
 public:
  Float64() = default;
  Float64(const Primitive<double>& p) : Primitive(p) {}  // NOLINT
  static Float64 Known(double v) { return Primitive::Known(v); }
  static Float64 Null() { return Primitive::Null(); }
  static Float64 Unknown() { return Primitive::Unknown(); }
  double ValueFloat64() const { return v_; }
  std::optional<double> ValueFloat64Pointer() const { return GetPointer(); }

  value::Value ToTerraform() const;
  static Result<Float64> FromTerraform(const value::Value& v);
  std::string DebugString() const;
};

// Collections and objects keep the wire value with its type. A default-constructed one is a null
// whose type is not known yet; writing it into a model or state gives a null of the schema's type.
class Collection {
 public:
  bool IsNull() const { return v_.IsNull(); }
  bool IsUnknown() const { return !v_.IsKnown(); }
  bool IsKnown() const { return !v_.IsNull() && v_.IsKnown(); }
  bool IsNullOrUnknown() const { return !IsKnown(); }
  // True for a default-constructed value (null of no particular type).
  bool IsUntyped() const { return v_.IsNull() && v_.type().IsDynamic(); }
  const value::Value& ToTerraform() const& { return v_; }
  value::Value ToTerraform() && { return std::move(v_); }
  std::string DebugString() const { return v_.DebugString(); }
  bool operator==(const Collection& o) const { return v_ == o.v_; }

 protected:
  Collection() = default;
  explicit Collection(value::Value v) : v_(std::move(v)) {}
  value::Value v_;
};

class List : public Collection {
 public:
  List() = default;
  static List Null(const value::Type& element) { return List(value::Value::Null(value::Type::List(element))); }
  static List Unknown(const value::Type& element) {
    return List(value::Value::Unknown(value::Type::List(element)));
  }
  static List Known(const value::Type& element, std::vector<value::Value> elements) {
    return List(value::Value::List(element, std::move(elements)));
  }
  static Result<List> FromTerraform(const value::Value& v);
  value::Type ElementType() const;
  // Empty unless known.
  const std::vector<value::Value>& Elements() const&;
  std::vector<value::Value> Elements() && { return Elements(); }
  size_t Length() const { return IsKnown() ? v_.Length() : 0; }

 private:
  explicit List(value::Value v) : Collection(std::move(v)) {}
};

class Set : public Collection {
 public:
  Set() = default;
  static Set Null(const value::Type& element) { return Set(value::Value::Null(value::Type::Set(element))); }
  static Set Unknown(const value::Type& element) { return Set(value::Value::Unknown(value::Type::Set(element))); }
  static Set Known(const value::Type& element, std::vector<value::Value> elements) {
    return Set(value::Value::Set(element, std::move(elements)));
  }
  static Result<Set> FromTerraform(const value::Value& v);
  value::Type ElementType() const;
  const std::vector<value::Value>& Elements() const&;
  std::vector<value::Value> Elements() && { return Elements(); }
  size_t Length() const { return IsKnown() ? v_.Length() : 0; }

 private:
  explicit Set(value::Value v) : Collection(std::move(v)) {}
};

class Map : public Collection {
 public:
  Map() = default;
  static Map Null(const value::Type& element) { return Map(value::Value::Null(value::Type::Map(element))); }
  static Map Unknown(const value::Type& element) { return Map(value::Value::Unknown(value::Type::Map(element))); }
  static Map Known(const value::Type& element, std::map<std::string, value::Value> elements) {
    return Map(value::Value::Map(element, std::move(elements)));
  }
  static Result<Map> FromTerraform(const value::Value& v);
  value::Type ElementType() const;
  value::Entries Elements() const&;  // valid while this map lives
  std::map<std::string, value::Value> Elements() && { return Elements(); }
  size_t Length() const { return IsKnown() ? v_.Length() : 0; }

 private:
  explicit Map(value::Value v) : Collection(std::move(v)) {}
};

class Object : public Collection {
 public:
  Object() = default;
  static Object Null(const value::Type& type) { return Object(value::Value::Null(type)); }
  static Object Unknown(const value::Type& type) { return Object(value::Value::Unknown(type)); }
  // Attributes missing from `attributes` are null.
  static Object Known(const value::Type& type, std::map<std::string, value::Value> attributes) {
    return Object(value::Value::Object(type, std::move(attributes)));
  }
  static Result<Object> FromTerraform(const value::Value& v);
  const value::Type& Type() const { return v_.type(); }
  value::Entries Attributes() const&;  // valid while this object lives
  std::map<std::string, value::Value> Attributes() && { return Attributes(); }
  // Null (unknown) attribute of a null (unknown) object.
  value::Value Attribute(std::string_view name) const { return v_.GetAttr(name); }

 private:
  explicit Object(value::Value v) : Collection(std::move(v)) {}
};

// ---- custom types ----

// A custom attribute type: a wire type plus behaviour of its own. The schema names it; the
// framework asks it about semantic equality after Read, Create, Update and data-source reads.
class AttrType {
 public:
  virtual ~AttrType() = default;
  virtual value::Type TerraformType() const = 0;
  // Readable name, e.g. in diagnostics about mismatched types.
  virtual std::string ToString() const = 0;
  virtual bool Equal(const AttrType& other) const = 0;

  virtual bool HasSemanticEquality() const { return false; }
  // Asked on the prior value (state after Read, plan after Create/Update, config for data
  // sources) about the new one; both known, non-null and of TerraformType(). True keeps the prior.
  virtual bool SemanticEquals(const Context& ctx, const value::Value& prior, const value::Value& proposed,
                              Diagnostics* diags) const;
  // Extra checks of a configured value, run with the attribute's validators.
  virtual void ValidateValue(const Context& ctx, const value::Value& v, const AttributePath& path,
                             Diagnostics* diags) const;
};

// Base of custom string types: semantic equality over framework string values.
class StringType : public AttrType {
 public:
  value::Type TerraformType() const override { return value::Type::String(); }
  bool HasSemanticEquality() const override { return true; }
  bool SemanticEquals(const Context& ctx, const value::Value& prior, const value::Value& proposed,
                      Diagnostics* diags) const final;
  virtual bool StringSemanticEquals(const Context& ctx, const framework::String& prior,
                                    const framework::String& proposed, Diagnostics* diags) const = 0;
};

// Base of custom map types: semantic equality over framework map values.
class MapType : public AttrType {
 public:
  explicit MapType(value::Type element) : element_(std::move(element)) {}
  value::Type TerraformType() const override { return value::Type::Map(element_); }
  bool HasSemanticEquality() const override { return true; }
  bool SemanticEquals(const Context& ctx, const value::Value& prior, const value::Value& proposed,
                      Diagnostics* diags) const final;
  virtual bool MapSemanticEquals(const Context& ctx, const framework::Map& prior, const framework::Map& proposed,
                                 Diagnostics* diags) const = 0;
  const value::Type& ElementType() const { return element_; }

 private:
  value::Type element_;
};

// The diagnostic for a semantic-equality check handed a value of another type.
Diagnostic SemanticEqualityTypeMismatch(const std::string& expected_type, const std::string& got_type);

// The framework's diagnostic for a wire value that does not fit the target.
Diagnostic ValueConversionError(const AttributePath& path, const std::string& detail);

}  // namespace tivrak::tfplugin::framework
