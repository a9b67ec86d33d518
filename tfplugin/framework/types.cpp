/*
 * Converts between wire values and the typed values that model records hold, and supplies the
 * shared part of custom types. Each FromTerraform checks the wire type first, so even a null or
 * unknown value of another type is an error. Primitives are unpacked into a state and a C++ value;
 * lists, sets, maps and objects keep the wire value whole. StringType and MapType convert both
 * sides this way before asking the derived class whether they are equal.
 */
#include "tfplugin/framework/types.h"

#include <fmt/format.h>

namespace tivrak::tfplugin::framework {

namespace {

Error WrongType(const char* want, const value::Value& v) {
  return Errorf("expected a {} value, got {}", want, v.type().FriendlyName());
}

// Callers format the known text before the call, even for null and unknown values, where it is
// thrown away.
template <typename P>
std::string PrimitiveDebug(const P& p, const std::string& known) {
  if (p.IsNull()) return "null";
  if (p.IsUnknown()) return "(known after apply)";
  return known;
}

}  // namespace

value::Value String::ToTerraform() const {
  if (IsNull()) return value::Value::Null(value::Type::String());
  if (IsUnknown()) return value::Value::Unknown(value::Type::String());
  return value::Value::String(v_);
}

Result<String> String::FromTerraform(const value::Value& v) {
  if (v.type().kind() != value::TypeKind::kString) return WrongType("string", v);
  // Both states must be sorted out before AsString, as neither has a text to read.
  if (v.IsNull()) return String::Null();
  if (!v.IsKnown()) return String::Unknown();
  return String::Known(v.AsString());
}

// The quotes keep a known text that reads null apart from a null value.
std::string String::DebugString() const { return PrimitiveDebug(*this, fmt::format("\"{}\"", v_)); }

value::Value Int64::ToTerraform() const {
  if (IsNull()) return value::Value::Null(value::Type::Number());
  if (IsUnknown()) return value::Value::Unknown(value::Type::Number());
  return value::Value::Int(v_);
}

Result<Int64> Int64::FromTerraform(const value::Value& v) {
  if (v.type().kind() != value::TypeKind::kNumber) return WrongType("number", v);
  if (v.IsNull()) return Int64::Null();
  if (!v.IsKnown()) return Int64::Unknown();
  // 1.5 and 9223372036854775808, one past the largest int64, both end in the error below rather
  // than being rounded or wrapped.
  std::optional<int64_t> i = v.AsNumber().ToInt64();
  if (!i) return Errorf("value {} is not a 64-bit whole number", v.AsNumber().ToString());
  return Int64::Known(*i);
}

std::string Int64::DebugString() const { return PrimitiveDebug(*this, std::to_string(v_)); }

value::Value Bool::ToTerraform() const {
  if (IsNull()) return value::Value::Null(value::Type::Bool());
  if (IsUnknown()) return value::Value::Unknown(value::Type::Bool());
  return value::Value::Bool(v_);
}

Result<Bool> Bool::FromTerraform(const value::Value& v) {
  if (v.type().kind() != value::TypeKind::kBool) return WrongType("bool", v);
  if (v.IsNull()) return Bool::Null();
  if (!v.IsKnown()) return Bool::Unknown();
  return Bool::Known(v.AsBool());
}

std::string Bool::DebugString() const { return PrimitiveDebug(*this, v_ ? "true" : "false"); }

value::Value Float64::ToTerraform() const {
  if (IsNull()) return value::Value::Null(value::Type::Number());
  if (IsUnknown()) return value::Value::Unknown(value::Type::Number());
  return value::Value::Float(v_);
}

Result<Float64> Float64::FromTerraform(const value::Value& v) {
  if (v.type().kind() != value::TypeKind::kNumber) return WrongType("number", v);
  if (v.IsNull()) return Float64::Null();
  if (!v.IsKnown()) return Float64::Unknown();
  // No whole-number or range check, unlike Int64: 9007199254740993 fits an int64 but has no double
  // of its own, so digits can be lost.
  return Float64::Known(v.AsNumber().ToDouble());
}

std::string Float64::DebugString() const { return PrimitiveDebug(*this, fmt::format("{}", v_)); }

namespace {
// One shared empty vector, because Elements returns a reference and a null or unknown list or set
// has no elements to refer to.
const std::vector<value::Value>& NoElements() {
  static const std::vector<value::Value> none;
  return none;
}
}  // namespace

// Checks the kind only; the element type is left to the caller, who can read it from ElementType.
Result<List> List::FromTerraform(const value::Value& v) {
  if (v.type().kind() != value::TypeKind::kList) return WrongType("list", v);
  return List(v);
}
// A default-constructed list has no list type to ask for its element, so it gives a default Type.
value::Type List::ElementType() const { return v_.type().kind() == value::TypeKind::kList ? v_.type().Element() : value::Type(); }
// Unknown looks empty here; ask IsUnknown before treating no elements as an empty list.
const std::vector<value::Value>& List::Elements() const& { return IsKnown() ? v_.Elements() : NoElements(); }

Result<Set> Set::FromTerraform(const value::Value& v) {
  if (v.type().kind() != value::TypeKind::kSet) return WrongType("set", v);
  return Set(v);
}
value::Type Set::ElementType() const { return v_.type().kind() == value::TypeKind::kSet ? v_.type().Element() : value::Type(); }
const std::vector<value::Value>& Set::Elements() const& { return IsKnown() ? v_.Elements() : NoElements(); }

Result<Map> Map::FromTerraform(const value::Value& v) {
  if (v.type().kind() != value::TypeKind::kMap) return WrongType("map", v);
  return Map(v);
}
value::Type Map::ElementType() const { return v_.type().kind() == value::TypeKind::kMap ? v_.type().Element() : value::Type(); }
value::Entries Map::Elements() const& { return IsKnown() ? v_.MapElements() : value::Entries(); }

Result<Object> Object::FromTerraform(const value::Value& v) {
  if (v.type().kind() != value::TypeKind::kObject) return WrongType("object", v);
  return Object(v);
}
// Empty for a null or unknown object, while Attribute still answers by name with a null or unknown
// value.
value::Entries Object::Attributes() const& { return IsKnown() ? v_.MapElements() : value::Entries(); }

// ---- custom types ----

bool AttrType::SemanticEquals(const Context&, const value::Value&, const value::Value&, Diagnostics*) const {
  return false;
}

void AttrType::ValidateValue(const Context&, const value::Value&, const AttributePath&, Diagnostics*) const {}

bool StringType::SemanticEquals(const Context& ctx, const value::Value& prior, const value::Value& proposed,
                                Diagnostics* diags) const {
  Result<framework::String> p = framework::String::FromTerraform(prior);
  Result<framework::String> n = framework::String::FromTerraform(proposed);
  if (!p.ok() || !n.ok()) {
    // Names the side that failed: the proposed type when the prior converted, else the prior type,
    // also when both are wrong.
    diags->push_back(SemanticEqualityTypeMismatch(ToString(), (p.ok() ? proposed : prior).type().FriendlyName()));
    return false;
  }
  return StringSemanticEquals(ctx, *p, *n, diags);
}

// Takes the same path as StringType. Only the map kind is checked here, so the derived class gets
// the elements whatever their type.
bool MapType::SemanticEquals(const Context& ctx, const value::Value& prior, const value::Value& proposed,
                             Diagnostics* diags) const {
  Result<framework::Map> p = framework::Map::FromTerraform(prior);
  Result<framework::Map> n = framework::Map::FromTerraform(proposed);
  if (!p.ok() || !n.ok()) {
    diags->push_back(SemanticEqualityTypeMismatch(ToString(), (p.ok() ? proposed : prior).type().FriendlyName()));
    return false;
  }
  return MapSemanticEquals(ctx, *p, *n, diags);
}

Diagnostic SemanticEqualityTypeMismatch(const std::string& expected_type, const std::string& got_type) {
  return Diagnostic::Error("Semantic Equality Check Error",
                           "An unexpected value type was received while performing semantic equality checks. "
                           "Please report this to the provider developers.\n\n"
                           "Expected Value Type: " +
                               expected_type + "\nGot Value Type: " + got_type);
}

Diagnostic ValueConversionError(const AttributePath& path, const std::string& detail) {
  // An empty path means the whole object; the diagnostic then names the root and carries no
  // attribute path.
  std::string where = path.empty() ? "the root object" : path.ToString();
  // The detail must end its own sentence, since fixed text follows it.
  return Diagnostic::Error("Value Conversion Error",
                           "The provider could not convert the value at " + where + ": " + detail +
                               " This is a bug in the provider; please report it to the provider developers.",
                           path.empty() ? std::nullopt : std::optional<AttributePath>(path));
}

}  // namespace tivrak::tfplugin::framework
