/*
 * Reads typed values out of resource data or raw configuration, and turns identifiers into the
 * form that is stored and compared in plans. The typed getters pass through Lookup, which sorts
 * out empty keys and absent values, and then check the exact kind without converting. RawConfig
 * serves the same getters by walking the configuration along a dotted key and converting what it
 * finds. An absent value is told from a wrong type with Is and ErrNotFound, and the functions that
 * try another key do so only for an absent one. Further functions build state and diff-suppress
 * functions that own their captured prefix or list.
 */
#include "provider/core/common/tf/tf.h"

#include "base/abort.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"

namespace tivrak::provider::common::tf {

namespace sdk = tfplugin::sdk;

namespace value = tfplugin::value;

const Error& ErrEmptyKey() {
  static const Error e = Error::New("provided key cannot be empty");
  return e;
}
const Error& ErrNotFound() {
  static const Error e = Error::New("value not found");
  return e;
}
const Error& ErrValueShouldBeType() {
  static const Error e = Error::New("value must be of the specified type");
  return e;
}
const Error& ErrEmptyPath() {
  static const Error e = Error::New("path cannot be empty");
  return e;
}
const Error& ErrValueSet() {
  static const Error e = Error::New("setting property value");
  return e;
}

namespace detail {
Error TypeError(std::string_view key, std::string_view type) {
  return Errorf("{}: {}, {}", ErrValueShouldBeType(), key, Quote(type));
}
}  // namespace detail

namespace {

// The collection types as the messages of the product code name them.
constexpr std::string_view kSetTypeName = "*schema.Set";
constexpr std::string_view kListTypeName = "[]interface{}";
constexpr std::string_view kMapTypeName = "map[string]interface{}";

// Keeps ErrNotFound() in front of the key, which the fallbacks below test for with Is.
Error NotFound(std::string_view key) { return Errorf("{}: {}", ErrNotFound(), key); }

// Steps 1 and 2 of every getter; `ignore_found` is the boolean getter's rule.
Result<Val> Lookup(std::string_view key, const ResourceDataFetcher& d, bool ignore_found = false) {
  if (key.empty()) return Errorf("{}: ", ErrEmptyKey());
  auto [v, ok] = d.GetOk(key);
  // A nil or unknown value counts as absent whatever the flag says. ignore_found waives only the
  // flag, so a false that the fetcher reports as not set still comes back as false.
  if ((!ok && !ignore_found) || v.IsNil() || v.IsUnknown()) return NotFound(key);
  return v;
}

template <typename T>
Result<T> Typed(std::string_view key, const ResourceDataFetcher& d, Val::Kind kind, std::string_view type_name,
                T (*get)(const Val&), bool ignore_found = false) {
  TIVRAK_ASSIGN_OR_RETURN(Val v, Lookup(key, d, ignore_found));
  // The kinds must match exactly: an Int64 value read with the int getter is a type error, not a
  // conversion. `get` runs only after this check.
  if (v.kind() != kind) return detail::TypeError(key, type_name);
  return get(v);
}

// Raw configuration value -> loose value; nullopt when it cannot be converted.
std::optional<Val> Convert(const value::Value& v) {
  // Nil here is a successful conversion, unlike nullopt; GetOk passes it on as found and Lookup
  // then reports it as not found.
  if (v.IsNull()) return Val();
  if (!v.IsKnown()) return std::nullopt;
  const value::Type& t = v.type();
  switch (t.kind()) {
    case value::TypeKind::kBool:
      return Val(v.AsBool());
    case value::TypeKind::kNumber: {
      const value::Number& n = v.AsNumber();
      // 5 becomes an Int64 value, while 2.5 or an integer beyond 64 bits becomes a double. Whole
      // numbers from a raw configuration are therefore read with GetInt64Value, not GetIntValue.
      if (std::optional<int64_t> i = n.ToInt64(); i && n.IsInteger()) return Val::Int64(*i);
      return Val(n.ToDouble());
    }
    case value::TypeKind::kString:
      return Val(v.AsString());
    case value::TypeKind::kList:
    case value::TypeKind::kSet: {
      // Sets come out as lists too, which is why GetRawSetValue reads the raw side with
      // GetListValue.
      if (v.Length() == 0) {
        // An empty list of blocks reads as no value, as the toolkit's look-up gives it.
        if (t.Element().kind() == value::TypeKind::kObject) return Val();
        // An empty list of other elements stays a value, so GetListValue returns it empty.
        return Val(std::vector<Val>{});
      }
      std::vector<Val> out;
      for (const value::Value& e : v.Elements()) {
        std::optional<Val> c = Convert(e);
        // One unknown element makes the whole collection unreadable, at whatever depth, so a
        // caller never takes part of it for all of it.
        if (!c) return std::nullopt;
        out.push_back(std::move(*c));
      }
      return Val(std::move(out));
    }
    case value::TypeKind::kMap:
    case value::TypeKind::kObject: {
      std::map<std::string, Val> out;
      for (const auto& [k, e] : v.MapElements()) {
        std::optional<Val> c = Convert(e);
        if (!c) return std::nullopt;
        out.emplace(k, std::move(*c));
      }
      return Val(std::move(out));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::pair<Val, bool> RawConfig::GetOk(std::string_view key) const {
  value::Value cur = data_;
  // Each part of the key moves one level down: "rule.0.name" takes attribute rule, element 0, then
  // attribute name.
  for (const std::string& part : tivrak::Split(key, ".")) {
    if (!cur.IsKnown()) return {Val(), false};
    Result<int64_t> index = ParseInt(part, 10, 64);
    const value::Type& t = cur.type();
    if (index.ok()) {
      // A part that parses as a number is only an index, so a map key such as "1" is not found,
      // and neither is a set element, as sets have no positions.
      if (t.kind() != value::TypeKind::kList && t.kind() != value::TypeKind::kTuple) return {Val(), false};
      if (cur.IsNull() || *index < 0 || static_cast<size_t>(*index) >= cur.Length()) return {Val(), false};
      cur = cur.Index(static_cast<size_t>(*index));
    } else if (t.kind() == value::TypeKind::kObject) {
      if (cur.IsNull() || !t.AttributeType(part)) return {Val(), false};
      cur = cur.GetAttr(part);
    } else if (t.kind() == value::TypeKind::kMap) {
      if (cur.IsNull()) return {Val(), false};
      std::optional<value::Value> e = cur.MapElement(part);
      if (!e) return {Val(), false};
      cur = *e;
    } else {
      return {Val(), false};
    }
  }
  std::optional<Val> out = Convert(cur);
  if (!out) return {Val(), false};
  return {std::move(*out), true};
}

RawConfig NewRawConfig(const sdk::Reader& d) { return RawConfig(d.GetRawConfig()); }

Result<std::string> GetStringValue(std::string_view key, const ResourceDataFetcher& d) {
  return Typed<std::string>(key, d, Val::Kind::kString, "string", [](const Val& v) { return v.String(); });
}

Result<int64_t> GetIntValue(std::string_view key, const ResourceDataFetcher& d) {
  return Typed<int64_t>(key, d, Val::Kind::kInt, "int", [](const Val& v) { return v.Int(); });
}

Result<int64_t> GetIntValueAsInt64(std::string_view key, const ResourceDataFetcher& d) { return GetIntValue(key, d); }

Result<int64_t> GetInt64Value(std::string_view key, const ResourceDataFetcher& d) {
  return Typed<int64_t>(key, d, Val::Kind::kInt64, "int64", [](const Val& v) { return v.Int(); });
}

Result<double> GetFloat64Value(std::string_view key, const ResourceDataFetcher& d) {
  return Typed<double>(key, d, Val::Kind::kFloat, "float64", [](const Val& v) { return v.Float(); });
}

Result<float> GetFloat32Value(std::string_view key, const ResourceDataFetcher& d) {
  // The toolkit holds every float in 64 bits and no value is ever a 32-bit float, so a value that
  // is found is always of another type. Narrowing it here would hand back a value the callers'
  // schemas never promised.
  Result<Val> v = Lookup(key, d);
  if (!v.ok()) return v.error();
  return detail::TypeError(key, "float32");
}

Result<bool> GetBoolValue(std::string_view key, const ResourceDataFetcher& d) {
  return Typed<bool>(key, d, Val::Kind::kBool, "bool", [](const Val& v) { return v.Bool(); }, true);
}

Result<sdk::Set> GetSetValue(std::string_view key, const ResourceDataFetcher& d) {
  TIVRAK_ASSIGN_OR_RETURN(Val v, Lookup(key, d));
  if (v.kind() != Val::Kind::kSet) return detail::TypeError(key, kSetTypeName);
  // An empty set counts as absent, so GetExactlyOneOf moves on to its next key; GetSetAsListValue
  // has no such check and can return an empty list.
  if (v.AsSet()->Len() == 0) return NotFound(key);
  return *v.AsSet();
}

Result<std::vector<Val>> GetListValue(std::string_view key, const ResourceDataFetcher& d) {
  TIVRAK_ASSIGN_OR_RETURN(Val v, Lookup(key, d));
  if (v.kind() != Val::Kind::kList) return detail::TypeError(key, kListTypeName);
  return v.List();
}

Result<std::vector<Val>> GetInterfaceArrayValue(std::string_view key, const ResourceDataFetcher& d) {
  return GetListValue(key, d);
}

Result<std::map<std::string, Val>> GetMapValue(std::string_view key, const ResourceDataFetcher& d) {
  TIVRAK_ASSIGN_OR_RETURN(Val v, Lookup(key, d));
  if (v.kind() != Val::Kind::kMap) return detail::TypeError(key, kMapTypeName);
  return v.Map();
}

Result<std::vector<Val>> GetSetAsListValue(std::string_view key, const ResourceDataFetcher& d) {
  TIVRAK_ASSIGN_OR_RETURN(Val v, Lookup(key, d));
  if (v.kind() != Val::Kind::kSet) return Errorf("{}: {}, expected {}", ErrValueShouldBeType(), key, kSetTypeName);
  return v.AsSet()->List();
}

Result<std::vector<Val>> GetRawSetValue(std::string_view key, const ResourceDataFetcher& d, const RawConfig& raw) {
  Result<sdk::Set> set = GetSetValue(key, d);
  Result<std::vector<Val>> list = GetListValue(key, raw);
  if (set.ok() && list.ok()) {
    // With both readable, the elements come from the configuration but go through a set with the
    // hash of the one read from `d`, so that order and duplicates follow the same rule as there.
    sdk::Set written(set->hash());
    for (const Val& e : *list) written.Add(e);
    return written.List();
  }
  if (set.ok()) return set->List();
  // Here no hash is at hand, so the configuration's order and duplicates stay.
  if (list.ok()) return list;
  return Errorf("was not able to read {} value, {}: {}", key, set.error(), Text(list.error()));
}

Result<std::string> ResolveKeyStringState(const ResourceDataFetcher& d, std::string_view key,
                                          std::string_view fallback_key) {
  Result<std::string> v = GetStringValue(key, d);
  // Only absence leads to the fallback key; a wrong type under the first key is returned as its
  // error rather than hidden.
  if (v.ok() || !Is(v.error(), ErrNotFound())) return v;
  return GetStringValue(fallback_key, d);
}

Result<std::pair<std::string, sdk::Set>> GetExactlyOneOf(const ResourceDataFetcher& d,
                                                         const std::vector<std::string>& keys) {
  // Keys are tried in the order given and the first non-empty set wins; later keys are not read. A
  // value of another type ends the search with its error.
  for (const std::string& key : keys) {
    Result<sdk::Set> s = GetSetValue(key, d);
    if (s.ok()) return std::make_pair(key, std::move(s).value());
    if (!Is(s.error(), ErrNotFound())) return s.error();
  }
  return ErrNotFound();
}

Status SetAttrs(sdk::ResourceData& d, const std::map<std::string, Val>& attrs) {
  // Stops at the first failure, leaving the attributes before it, in key order, already set.
  for (const auto& [k, v] : attrs) TIVRAK_RETURN_IF_ERROR(d.Set(k, v));
  return Ok();
}

Status RestoreOldValues(sdk::ResourceData& d, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (!d.HasChange(key)) continue;
    // GetChange gives the old value first and the new one second. On failure the keys after this
    // one are not restored.
    TIVRAK_RETURN_IF_ERROR(d.Set(key, d.GetChange(key).first));
  }
  return Ok();
}

// Here and below, the schema guarantees the types of the values read; anything else is a bug that
// must not be papered over.
bool StringFieldHasChangesWithStateFunc(const sdk::Reader& d, std::string_view key, const sdk::StateFunc& state_func) {
  if (!d.HasChange(key)) return false;
  auto [old_value, new_value] = d.GetChange(key);
  if (old_value.kind() != Val::Kind::kString) Abort("value type is not a string: " + old_value.TypeName());
  // The old value is taken as already transformed, so only the new one goes through state_func.
  // With StateUpper, old "ABC" and new "abc" are no change.
  return old_value.String() != state_func(new_value);
}

std::string StateNetwork(const Val& v) {
  if (v.kind() != Val::Kind::kString) Abort("value type is not a string: " + v.TypeName());
  const std::string& s = v.String();
  // Case does not matter and the short forms are expanded: "P" or "Prod" gives "production". Text
  // that matches neither list is returned as written.
  for (const char* p : {"p", "prod", "production"}) {
    if (EqualFold(s, p)) return "production";
  }
  for (const char* p : {"s", "stag", "staging"}) {
    if (EqualFold(s, p)) return "staging";
  }
  return s;
}

std::string StateUpper(const Val& v) {
  if (v.kind() != Val::Kind::kString) Abort("value type is not a string: " + v.TypeName());
  return ToUpperASCII(v.String());
}

sdk::StateFunc AddPrefix(std::string prefix) {
  // An empty text stays empty, so an unset field does not turn into a bare prefix.
  return [prefix = std::move(prefix)](const Val& v) { return str::AddPrefix(v.String(), prefix); };
}

namespace {

// Equal once both are in the form `state` gives them.
sdk::DiffSuppressFunc SameOnceStored(sdk::StateFunc state) {
  return [state = std::move(state)](std::string_view, std::string_view old_value, std::string_view new_value,
                                    const sdk::ResourceData&) {
    // With the prefix "grp_", WithPrefix turns both "12" and "grp_12" into "grp_12", so no
    // difference shows.
    return state(Val(std::string(old_value))) == state(Val(std::string(new_value)));
  };
}

}  // namespace

sdk::StoredForm WithoutPrefix(std::string prefix) {
  sdk::StateFunc state = [prefix = std::move(prefix)](const Val& v) {
    const std::string_view rest = str::TrimPrefix(v.String(), prefix);
    // Numbers are written back in one form: "ctr_007" gives "7" under the prefix "ctr_".
    // "ctr_1-AB" is not a number and gives "1-AB".
    if (Result<int64_t> n = ParseInt(rest); n.ok()) return std::to_string(*n);
    return std::string(rest);
  };
  return {state, SameOnceStored(state)};
}

sdk::StoredForm WithPrefix(std::string prefix) {
  sdk::StateFunc state = AddPrefix(std::move(prefix));
  return {state, SameOnceStored(state)};
}

// No state function, so no other form is stored in place of the text. Only the prefix is ignored
// in the comparison: "007" and "7" still differ, unlike with WithoutPrefix.
sdk::StoredForm AsWritten(std::string prefix) { return {nullptr, FieldPrefixSuppress(std::move(prefix))}; }

sdk::StoredForm Upper() {
  return {StateUpper, [](std::string_view, std::string_view old_value, std::string_view new_value,
                         const sdk::ResourceData&) { return EqualFold(old_value, new_value); }};
}

sdk::DiffSuppressFunc FieldPrefixSuppress(std::string prefix) {
  return [prefix = std::move(prefix)](std::string_view, std::string_view old_value, std::string_view new_value,
                                      const sdk::ResourceData&) {
    return str::TrimPrefix(old_value, prefix) == str::TrimPrefix(new_value, prefix);
  };
}

sdk::DiffSuppressFunc DiffSuppressAny(std::vector<sdk::DiffSuppressFunc> fns) {
  return [fns = std::move(fns)](std::string_view key, std::string_view old_value, std::string_view new_value,
                                const sdk::ResourceData& d) {
    // Stops at the first function that agrees; an empty list suppresses nothing.
    for (const auto& f : fns) {
      if (f(key, old_value, new_value, d)) return true;
    }
    return false;
  };
}

Result<std::string> GetSchemaFieldNameFromPath(const value::AttributePath& path) {
  if (path.empty()) return ErrEmptyPath();
  const value::PathStep& last = path.steps().back();
  // Only the last step counts: a path that ends in an index or a key has no field name to give.
  if (last.kind != value::PathStep::Kind::kAttribute) return ErrValueShouldBeType();
  return last.name;
}

std::vector<std::string> SetToStringSlice(const sdk::Set& s) { return InterfaceSliceToStringSlice(s.List()); }

std::vector<std::string> InterfaceSliceToStringSlice(const std::vector<Val>& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const Val& v : list) {
    if (v.kind() != Val::Kind::kString) Abort("value type is not a string: " + v.TypeName());
    out.push_back(v.String());
  }
  return out;
}

std::vector<int64_t> ConvertListOfIntToInt64(const std::vector<Val>& list) {
  std::vector<int64_t> out;
  out.reserve(list.size());
  for (const Val& v : list) {
    // Both integer kinds are accepted, as v.Int() reads either; the typed getters use it the same
    // way.
    if (v.kind() != Val::Kind::kInt && v.kind() != Val::Kind::kInt64) {
      Abort("value type is not an int: " + v.TypeName());
    }
    out.push_back(v.Int());
  }
  return out;
}

Duration MaxDuration(Duration a, Duration b) { return a >= b ? a : b; }

}  // namespace tivrak::provider::common::tf
