// Model records: a struct declares its members once and TIVRAK_MODEL binds each to the attribute
// of the same name, so the framework converts between the struct and the schema's object value.
//
//   struct CPCodeModel {
//     String cp_code_id;
//     String cp_code_name;
//     TIVRAK_MODEL(CPCodeModel, cp_code_id, cp_code_name)
//   };
//
// A record whose member names differ from its attributes lists `Field("attr", &Model::member)`
// pairs in its own `static constexpr auto Fields()`.
//
// Field types: the framework values (String, Int64, Bool, Float64, List, Set, Map, Object), any
// custom value with static FromTerraform and ToTerraform, value::Value, Nested<T> (a nested
// attribute or block: null, unknown or a known record or vector of records), std::vector<T> (list
// or set), std::map<std::string, T>, std::optional<T> of a plain value (null <-> nullopt), and the
// plain std::string, int64_t, bool and double. Plain types, records and vectors cannot hold null
// or unknown: converting one into them is an error unless the options allow it.
#pragma once

#include <cassert>
#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/foreach.h"
#include "tfplugin/framework/types.h"

namespace tivrak::tfplugin::framework {

template <typename M, typename F>
struct FieldDef {
  const char* name;
  F M::*member;
};

template <typename M, typename F>
constexpr FieldDef<M, F> Field(const char* name, F M::*member) {
  return {name, member};
}

template <typename T>
concept ModelRecord = requires { T::Fields(); };

// Declares `Fields()` inside a record from its member names (up to 342):
//   struct GroupModel { Int64 id; String name; TIVRAK_MODEL(GroupModel, id, name) };
#define TIVRAK_MODEL(Model, ...)                                                    \
  static constexpr auto Fields() {                                                 \
    using TivrakModelSelf = Model;                                                 \
    return std::make_tuple(TIVRAK_FOR_EACH_LIST(TIVRAK_MODEL_FIELD_, __VA_ARGS__)); \
  }
#define TIVRAK_MODEL_FIELD_(member) ::tivrak::tfplugin::framework::Field(#member, &TivrakModelSelf::member)

// A nested attribute or block in a model: null, unknown, or a known `T` (a model record or a
// std::vector of them). Unlike a bare record it keeps a plan's unknown object unknown.
template <typename T>
class Nested {
 public:
  Nested() = default;  // null
  // Implicit, since a known value reads best as `m.contract = ContractModel{...}`.
  Nested(T v) : state_(ValueState::kKnown), v_(std::move(v)) {}  // NOLINT
  static Nested Null() { return Nested(); }
  static Nested Unknown() {
    Nested n;
    n.state_ = ValueState::kUnknown;
    return n;
  }
  bool IsNull() const { return state_ == ValueState::kNull; }
  bool IsUnknown() const { return state_ == ValueState::kUnknown; }
  bool IsKnown() const { return state_ == ValueState::kKnown; }
  bool IsNullOrUnknown() const { return !IsKnown(); }
  ValueState state() const { return state_; }

  // The known value. Writing through these into a null or unknown value would be lost, so they
  // are for known values only; `emplace` makes a value known.
  T& operator*() & {
    assert(IsKnown());
    return v_;
  }
  const T& operator*() const& {
    assert(IsKnown());
    return v_;
  }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }
  // The known value, or an empty `T` when null or unknown.
  const T& ValueOrEmpty() const& { return v_; }
  T& emplace(T v = T{}) {
    state_ = ValueState::kKnown;
    v_ = std::move(v);
    return v_;
  }

 private:
  ValueState state_ = ValueState::kNull;
  T v_{};
};

template <typename T>
concept TerraformConvertible = requires(const T& t, const value::Value& v) {
  { T::FromTerraform(v) } -> std::same_as<Result<T>>;
  { t.ToTerraform() } -> std::convertible_to<value::Value>;
};

struct ConversionOptions {
  // Leave the target at its zero value instead of failing on null or unknown.
  bool unhandled_null_as_empty = false;
  bool unhandled_unknown_as_empty = false;
};

namespace detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsNested : std::false_type {};
template <typename T>
struct IsNested<Nested<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
// A record, or a vector of records: what a nested attribute or block holds.
template <typename T>
struct IsNestedValue : std::bool_constant<ModelRecord<T>> {};
template <typename T>
struct IsNestedValue<std::vector<T>> : std::bool_constant<ModelRecord<T>> {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};

// Non-template helpers keep the instantiated code small.
bool CheckPresent(const value::Value& v, const AttributePath& path, const ConversionOptions& opts, Diagnostics* diags);
bool CheckKind(const value::Value& v, std::initializer_list<value::TypeKind> kinds, const char* want,
               const AttributePath& path, Diagnostics* diags);
bool CheckModelFields(const value::Value& v, const std::vector<const char*>& names, const AttributePath& path,
                      Diagnostics* diags);
bool DecodeScalar(const value::Value& v, const AttributePath& path, std::string* out, Diagnostics* diags);
bool DecodeScalar(const value::Value& v, const AttributePath& path, int64_t* out, Diagnostics* diags);
bool DecodeScalar(const value::Value& v, const AttributePath& path, bool* out, Diagnostics* diags);
bool DecodeScalar(const value::Value& v, const AttributePath& path, double* out, Diagnostics* diags);
value::Value EncodeScalar(const std::string& v);
value::Value EncodeScalar(int64_t v);
value::Value EncodeScalar(bool v);
value::Value EncodeScalar(double v);
// A value produced by a field, fitted to the schema's type: untyped nulls take `type`, other
// mismatches are reported.
value::Value FitType(value::Value v, const value::Type& type, const AttributePath& path, Diagnostics* diags);
const value::Type* AttributeTypeOf(const value::Type& object, const char* name, const AttributePath& path,
                                   Diagnostics* diags);
void ReportConversion(const AttributePath& path, const Error& err, Diagnostics* diags);

template <typename M>
std::vector<const char*> FieldNames() {
  std::vector<const char*> names;
  std::apply([&](const auto&... f) { (names.push_back(f.name), ...); }, M::Fields());
  return names;
}

template <typename T>
void Decode(const value::Value& v, const AttributePath& path, const ConversionOptions& opts, T* out,
            Diagnostics* diags);

template <typename T>
value::Value Encode(const T& in, const value::Type& type, const AttributePath& path, Diagnostics* diags);

template <typename T>
void Decode(const value::Value& v, const AttributePath& path, const ConversionOptions& opts, T* out,
            Diagnostics* diags) {
  if constexpr (std::is_same_v<T, value::Value>) {
    *out = v;
  } else if constexpr (TerraformConvertible<T>) {
    Result<T> r = T::FromTerraform(v);
    if (!r.ok()) {
      ReportConversion(path, r.error(), diags);
      return;
    }
    *out = std::move(r).value();
  } else if constexpr (IsNested<T>::value) {
    if (v.IsNull()) {
      *out = T::Null();
    } else if (!v.IsKnown()) {
      *out = T::Unknown();
    } else {
      Decode(v, path, opts, &out->emplace(), diags);
    }
  } else if constexpr (IsOptional<T>::value) {
    static_assert(!IsNestedValue<typename T::value_type>::value,
                  "write a nested attribute or block as Nested<T>: it keeps an unknown value unknown");
    if (v.IsNull()) {
      out->reset();
      return;
    }
    typename T::value_type inner{};
    Decode(v, path, opts, &inner, diags);
    *out = std::move(inner);
  } else if constexpr (ModelRecord<T>) {
    if (!CheckPresent(v, path, opts, diags)) return;
    if (v.IsNull() || !v.IsKnown()) return;  // allowed as empty by the options
    if (!CheckKind(v, {value::TypeKind::kObject}, "object", path, diags)) return;
    if (!CheckModelFields(v, FieldNames<T>(), path, diags)) return;
    std::apply([&](const auto&... f) { (Decode(v.GetAttr(f.name), path.Attr(f.name), opts, &(out->*(f.member)), diags), ...); },
               T::Fields());
  } else if constexpr (IsVector<T>::value) {
    if (!CheckPresent(v, path, opts, diags)) return;
    out->clear();
    if (v.IsNull() || !v.IsKnown()) return;
    if (!CheckKind(v, {value::TypeKind::kList, value::TypeKind::kSet, value::TypeKind::kTuple}, "list or set", path,
                   diags)) {
      return;
    }
    bool indexed = v.type().kind() != value::TypeKind::kSet;
    const std::vector<value::Value>& elems = v.Elements();
    out->resize(elems.size());
    for (size_t i = 0; i < elems.size(); ++i) {
      Decode(elems[i], indexed ? path.Index(int64_t(i)) : path, opts, &(*out)[i], diags);
    }
  } else if constexpr (IsStringMap<T>::value) {
    if (!CheckPresent(v, path, opts, diags)) return;
    out->clear();
    if (v.IsNull() || !v.IsKnown()) return;
    if (!CheckKind(v, {value::TypeKind::kMap, value::TypeKind::kObject}, "map", path, diags)) return;
    for (const auto& [k, e] : v.MapElements()) Decode(e, path.Key(k), opts, &(*out)[k], diags);
  } else {
    if (!CheckPresent(v, path, opts, diags)) return;
    if (v.IsNull() || !v.IsKnown()) {
      *out = T{};
      return;
    }
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      int64_t i = 0;
      if (DecodeScalar(v, path, &i, diags)) *out = static_cast<T>(i);
    } else {
      DecodeScalar(v, path, out, diags);
    }
  }
}

template <typename T>
value::Value Encode(const T& in, const value::Type& type, const AttributePath& path, Diagnostics* diags) {
  if constexpr (std::is_same_v<T, value::Value>) {
    return FitType(in, type, path, diags);
  } else if constexpr (TerraformConvertible<T>) {
    return FitType(in.ToTerraform(), type, path, diags);
  } else if constexpr (IsNested<T>::value) {
    if (in.IsNull()) return value::Value::Null(type);
    if (in.IsUnknown()) return value::Value::Unknown(type);
    return Encode(*in, type, path, diags);
  } else if constexpr (IsOptional<T>::value) {
    if (!in.has_value()) return value::Value::Null(type);
    return Encode(*in, type, path, diags);
  } else if constexpr (ModelRecord<T>) {
    std::map<std::string, value::Value> attrs;
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                if (const value::Type* at = AttributeTypeOf(type, f.name, path, diags)) {
                  attrs.emplace(f.name, Encode(in.*(f.member), *at, path.Attr(f.name), diags));
                }
              }(),
              ...);
        },
        T::Fields());
    return value::Value::Object(type, std::move(attrs));
  } else if constexpr (IsVector<T>::value) {
    value::TypeKind k = type.kind();
    if (k != value::TypeKind::kList && k != value::TypeKind::kSet) {
      ReportConversion(path, Error::New("a vector field needs a list or set type, got " + type.FriendlyName()), diags);
      return value::Value::Null(type);
    }
    std::vector<value::Value> elems;
    elems.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      elems.push_back(Encode(in[i], type.Element(), k == value::TypeKind::kList ? path.Index(int64_t(i)) : path, diags));
    }
    return k == value::TypeKind::kList ? value::Value::List(type.Element(), std::move(elems))
                                       : value::Value::Set(type.Element(), std::move(elems));
  } else if constexpr (IsStringMap<T>::value) {
    if (type.kind() != value::TypeKind::kMap) {
      ReportConversion(path, Error::New("a map field needs a map type, got " + type.FriendlyName()), diags);
      return value::Value::Null(type);
    }
    std::map<std::string, value::Value> elems;
    for (const auto& [k, e] : in) elems.emplace(k, Encode(e, type.Element(), path.Key(k), diags));
    return value::Value::Map(type.Element(), std::move(elems));
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    return FitType(EncodeScalar(static_cast<int64_t>(in)), type, path, diags);
  } else {
    return FitType(EncodeScalar(in), type, path, diags);
  }
}

}  // namespace detail

// Converts a wire value into `out` (a model record or any field type).
template <typename T>
Diagnostics ValueAs(const value::Value& v, T* out, ConversionOptions opts = {}, const AttributePath& path = {}) {
  Diagnostics diags;
  detail::Decode(v, path, opts, out, &diags);
  return diags;
}

// Converts `in` into a wire value of `type`.
template <typename T>
Diagnostics ValueFrom(const T& in, const value::Type& type, value::Value* out, const AttributePath& path = {}) {
  Diagnostics diags;
  *out = detail::Encode(in, type, path, &diags);
  return diags;
}

template <typename T>
Diagnostics ElementsAs(const List& l, std::vector<T>* out, ConversionOptions opts = {}) {
  return ValueAs(l.ToTerraform(), out, opts);
}
// A set read as a list, in the set's element order.
template <typename T>
Diagnostics ElementsAs(const Set& s, std::vector<T>* out, ConversionOptions opts = {}) {
  return ValueAs(s.ToTerraform(), out, opts);
}
template <typename T>
Diagnostics ElementsAs(const Map& m, std::map<std::string, T>* out, ConversionOptions opts = {}) {
  return ValueAs(m.ToTerraform(), out, opts);
}

template <typename T>
Diagnostics ListValueFrom(const value::Type& element, const std::vector<T>& in, List* out) {
  value::Value v;
  Diagnostics d = ValueFrom(in, value::Type::List(element), &v);
  *out = List::FromTerraform(v).value_or(List::Null(element));
  return d;
}
template <typename T>
Diagnostics SetValueFrom(const value::Type& element, const std::vector<T>& in, Set* out) {
  value::Value v;
  Diagnostics d = ValueFrom(in, value::Type::Set(element), &v);
  *out = Set::FromTerraform(v).value_or(Set::Null(element));
  return d;
}
template <typename T>
Diagnostics MapValueFrom(const value::Type& element, const std::map<std::string, T>& in, Map* out) {
  value::Value v;
  Diagnostics d = ValueFrom(in, value::Type::Map(element), &v);
  *out = Map::FromTerraform(v).value_or(Map::Null(element));
  return d;
}

}  // namespace tivrak::tfplugin::framework
