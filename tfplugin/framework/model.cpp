/*
 * Checks and converts single values for the Decode and Encode templates, which handle the
 * recursion through records and collections. On decoding, presence is checked first, then the
 * kind, then for records the field names, and only then is the content read. On encoding, a scalar
 * is wrapped and fitted to the schema's type. Failures are appended to the shared diagnostics with
 * their path, so sibling fields are still converted and one pass can report several problems.
 */
#include "tfplugin/framework/model.h"

#include <set>

namespace tivrak::tfplugin::framework::detail {

// True does not mean there is a value: with the options set, null or unknown passes too, so
// callers test for both again before reading.
bool CheckPresent(const value::Value& v, const AttributePath& path, const ConversionOptions& opts, Diagnostics* diags) {
  if (v.IsNull() && !opts.unhandled_null_as_empty) {
    diags->push_back(ValueConversionError(
        path, "received a null value, but the target cannot hold null (use a framework value or std::optional)."));
    return false;
  }
  if (!v.IsNull() && !v.IsKnown() && !opts.unhandled_unknown_as_empty) {
    diags->push_back(ValueConversionError(
        path, "received an unknown value, but the target cannot hold unknown (use a framework value)."));
    return false;
  }
  return true;
}

bool CheckKind(const value::Value& v, std::initializer_list<value::TypeKind> kinds, const char* want,
               const AttributePath& path, Diagnostics* diags) {
  for (value::TypeKind k : kinds) {
    if (v.type().kind() == k) return true;
  }
  diags->push_back(ValueConversionError(path, std::string("expected ") + want + ", got " + v.type().FriendlyName() + "."));
  return false;
}

// Needs an object type, so the kind is checked beforehand. Names must match both ways: fields {id,
// name} against attributes {id, tags} report name as lacking an attribute and tags as lacking a
// field.
bool CheckModelFields(const value::Value& v, const std::vector<const char*>& names, const AttributePath& path,
                      Diagnostics* diags) {
  const auto& attrs = v.type().Attributes();
  std::set<std::string> fields(names.begin(), names.end());
  std::string missing, extra;
  for (const std::string& f : fields) {
    if (!attrs.count(f)) missing += (missing.empty() ? "" : ", ") + f;
  }
  for (const auto& [name, t] : attrs) {
    if (!fields.count(name)) extra += (extra.empty() ? "" : ", ") + name;
  }
  if (missing.empty() && extra.empty()) return true;
  std::string detail = "the model record does not match the object:";
  if (!missing.empty()) detail += " fields without attribute: " + missing + ".";
  if (!extra.empty()) detail += " attributes without field: " + extra + ".";
  diags->push_back(ValueConversionError(path, detail));
  return false;
}

bool DecodeScalar(const value::Value& v, const AttributePath& path, std::string* out, Diagnostics* diags) {
  if (!CheckKind(v, {value::TypeKind::kString}, "string", path, diags)) return false;
  *out = v.AsString();
  return true;
}

bool DecodeScalar(const value::Value& v, const AttributePath& path, int64_t* out, Diagnostics* diags) {
  if (!CheckKind(v, {value::TypeKind::kNumber}, "number", path, diags)) return false;
  // A fraction such as 1.5, or 9223372036854775808, one past the largest int64_t, is an error
  // rather than being cut to fit; `out` then keeps its old value.
  std::optional<int64_t> i = v.AsNumber().ToInt64();
  if (!i) {
    diags->push_back(ValueConversionError(path, "the number " + v.AsNumber().ToString() + " is not a 64-bit whole number."));
    return false;
  }
  *out = *i;
  return true;
}

bool DecodeScalar(const value::Value& v, const AttributePath& path, bool* out, Diagnostics* diags) {
  if (!CheckKind(v, {value::TypeKind::kBool}, "bool", path, diags)) return false;
  *out = v.AsBool();
  return true;
}

bool DecodeScalar(const value::Value& v, const AttributePath& path, double* out, Diagnostics* diags) {
  if (!CheckKind(v, {value::TypeKind::kNumber}, "number", path, diags)) return false;
  *out = v.AsNumber().ToDouble();
  return true;
}

// Encode casts other integer types to int64_t first, since a plain int would be ambiguous between
// the int64_t, bool and double overloads.
value::Value EncodeScalar(const std::string& v) { return value::Value::String(v); }
value::Value EncodeScalar(int64_t v) { return value::Value::Int(v); }
value::Value EncodeScalar(bool v) { return value::Value::Bool(v); }
value::Value EncodeScalar(double v) { return value::Value::Float(v); }

// A mismatch is reported and replaced by a null of `type`, so the enclosing object or collection
// can still be built.
value::Value FitType(value::Value v, const value::Type& type, const AttributePath& path, Diagnostics* diags) {
  if (type.IsDynamic() || v.type() == type) return v;
  // Only an untyped null is retyped silently; a null string where a number is expected is a
  // mismatch.
  if (v.IsNull() && v.type().IsDynamic()) return value::Value::Null(type);
  diags->push_back(ValueConversionError(
      path, "a value of type " + v.type().FriendlyName() + " cannot be stored where " + type.FriendlyName() + " is expected."));
  return value::Value::Null(type);
}

// A null result has already been reported, so the caller just leaves the field out.
const value::Type* AttributeTypeOf(const value::Type& object, const char* name, const AttributePath& path,
                                   Diagnostics* diags) {
  const value::Type* t = object.AttributeType(name);
  if (!t) {
    diags->push_back(ValueConversionError(path, std::string("the model field \"") + name + "\" has no attribute in " +
                                                    object.FriendlyName() + "."));
  }
  return t;
}

void ReportConversion(const AttributePath& path, const Error& err, Diagnostics* diags) {
  diags->push_back(ValueConversionError(path, err.Message() + "."));
}

}  // namespace tivrak::tfplugin::framework::detail
