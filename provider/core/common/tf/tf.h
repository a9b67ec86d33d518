// Attribute helpers of schema-map resources: typed getters with one convention for absent
// attributes (the "value not found" error), the configuration as written (RawConfig), bulk
// writes and restores, and small schema functions.
//
//   auto name = tf::GetStringValue("name", d);
//   if (!name.ok() && !Is(name.error(), tf::ErrNotFound())) return tfplugin::sdk::DiagFromErr(name.error());
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/clock.h"
#include "base/result.h"
#include "tfplugin/framework/types.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::common::tf {
using tfplugin::sdk::Val;

// Sentinels, matched with Is().
const Error& ErrEmptyKey();           // "provided key cannot be empty"
const Error& ErrNotFound();           // "value not found"
inline const Error& ErrValueNotFound() { return ErrNotFound(); }  // the same sentinel
const Error& ErrValueShouldBeType();  // "value must be of the specified type"
const Error& ErrEmptyPath();          // "path cannot be empty"
// Product code puts it in front of a failed attribute write: Errorf("{}: {}", ErrValueSet(), Text{err}).
const Error& ErrValueSet();  // "setting property value"

// Anything that looks up an attribute by key ("origin.0.hostname"): resource data, a resource
// diff, or a RawConfig.
using ResourceDataFetcher = tfplugin::sdk::Fetcher;
// GetChange/HasChange and GetRawConfig: resource data and resource diffs.
using ResourceChangeFetcher = tfplugin::sdk::Reader;
using RawConfigGetter = tfplugin::sdk::Reader;

// The configuration as the user wrote it. Its GetOk tells a value written as "", 0 or false
// apart from one not written: numbers come back as 64-bit integers (read them with
// GetInt64Value) or floats, null as (nil, found), and anything not reachable or not yet known
// as (nil, not found).
class RawConfig final : public tfplugin::sdk::Fetcher {
 public:
  explicit RawConfig(tfplugin::value::Value data) : data_(std::move(data)) {}
  std::pair<Val, bool> GetOk(std::string_view key) const override;
  const tfplugin::value::Value& data() const { return data_; }

 private:
  tfplugin::value::Value data_;
};

RawConfig NewRawConfig(const tfplugin::sdk::Reader& d);

// Typed getters: an empty key gives "provided key cannot be empty: "; an unset value (the
// toolkit counts "", 0, false and empty collections as unset) gives "value not found: <key>";
// a value of another kind "value must be of the specified type: <key>, \"<type>\"" (collections
// named "*schema.Set", "[]interface{}" and "map[string]interface{}").
Result<std::string> GetStringValue(std::string_view key, const ResourceDataFetcher& d);
// The toolkit's integer.
Result<int64_t> GetIntValue(std::string_view key, const ResourceDataFetcher& d);
Result<int64_t> GetIntValueAsInt64(std::string_view key, const ResourceDataFetcher& d);
// The 64-bit integer a RawConfig produces.
Result<int64_t> GetInt64Value(std::string_view key, const ResourceDataFetcher& d);
Result<double> GetFloat64Value(std::string_view key, const ResourceDataFetcher& d);
// The toolkit's floats hold 64 bits, so any value found fails with the type error ("float32").
Result<float> GetFloat32Value(std::string_view key, const ResourceDataFetcher& d);
// False or left out reads false without error; only a missing value is "value not found".
Result<bool> GetBoolValue(std::string_view key, const ResourceDataFetcher& d);
Result<tfplugin::sdk::Set> GetSetValue(std::string_view key, const ResourceDataFetcher& d);
Result<std::vector<Val>> GetListValue(std::string_view key, const ResourceDataFetcher& d);
Result<std::vector<Val>> GetInterfaceArrayValue(std::string_view key, const ResourceDataFetcher& d);
Result<std::map<std::string, Val>> GetMapValue(std::string_view key, const ResourceDataFetcher& d);
// A set's elements in set order.
Result<std::vector<Val>> GetSetAsListValue(std::string_view key, const ResourceDataFetcher& d);

namespace detail {
Error TypeError(std::string_view key, std::string_view type);
inline bool ElementAs(const Val& v, std::string* out) {
  if (v.kind() != Val::Kind::kString) return false;
  *out = v.String();
  return true;
}
inline bool ElementAs(const Val& v, int64_t* out) {
  if (v.kind() != Val::Kind::kInt && v.kind() != Val::Kind::kInt64) return false;
  *out = v.Int();
  return true;
}
inline bool ElementAs(const Val& v, bool* out) {
  if (v.kind() != Val::Kind::kBool) return false;
  *out = v.Bool();
  return true;
}
inline bool ElementAs(const Val& v, double* out) {
  if (v.kind() != Val::Kind::kFloat) return false;
  *out = v.Float();
  return true;
}
inline const char* ElementTypeName(const std::string*) { return "string"; }
inline const char* ElementTypeName(const int64_t*) { return "int"; }
inline const char* ElementTypeName(const bool*) { return "bool"; }
inline const char* ElementTypeName(const double*) { return "float64"; }
}  // namespace detail

// GetListValue with every element checked to be a T (std::string, int64_t, bool or double); the
// first one that is not names the list's key.
template <typename T>
Result<std::vector<T>> GetTypedListValue(std::string_view key, const ResourceDataFetcher& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<Val> list, GetListValue(key, d));
  std::vector<T> out;
  out.reserve(list.size());
  for (const Val& v : list) {
    T t{};
    if (!detail::ElementAs(v, &t)) return detail::TypeError(key, detail::ElementTypeName(&t));
    out.push_back(std::move(t));
  }
  return out;
}

// The elements of a set as the user wrote them (no defaults or computed elements), in set order:
// the raw configuration's list added to a set with the state set's hash. Falls back to whichever
// of the two reads succeeds.
Result<std::vector<Val>> GetRawSetValue(std::string_view key, const ResourceDataFetcher& d,
                                        const RawConfig& raw);
// GetStringValue of `key`, or of `fallback_key` when `key` is not found.
Result<std::string> ResolveKeyStringState(const ResourceDataFetcher& d, std::string_view key,
                                          std::string_view fallback_key);
// The first key whose set is non-empty, with that set; the bare "value not found" when none.
Result<std::pair<std::string, tfplugin::sdk::Set>> GetExactlyOneOf(const ResourceDataFetcher& d,
                                                         const std::vector<std::string>& keys);

// Writes every entry; returns the first error, later entries unwritten.
Status SetAttrs(tfplugin::sdk::ResourceData& d, const std::map<std::string, Val>& attrs);
// Writes the old value back for each key that has a change, so a refused change does not reach
// the state.
Status RestoreOldValues(tfplugin::sdk::ResourceData& d, const std::vector<std::string>& keys);
// True when `key` changed and the old text differs from `state_func` of the new value. The schema
// guarantees an old text; another type ends the process.
bool StringFieldHasChangesWithStateFunc(const tfplugin::sdk::Reader& d, std::string_view key,
                                        const tfplugin::sdk::StateFunc& state_func);

// Network attribute state: "p", "prod", "production" -> "production"; "s", "stag", "staging" ->
// "staging" (any letter case); other text unchanged. The schema guarantees text.
std::string StateNetwork(const Val& v);
// The stored form of a code the platform answers in upper case ("sklv" -> "SKLV"). The schema
// guarantees text.
std::string StateUpper(const Val& v);
// A state func that puts `prefix` in front unless present (str::AddPrefix; empty stays empty).
tfplugin::sdk::StateFunc AddPrefix(std::string prefix);

// Stored forms, for a row's `.Stored(...)`. Which one a prefixed ID takes is written in
// docs/dev/architecture.md ("Plan-time rules"). Each compares in its own form, so a prior text
// in another form (written with or without the prefix, or by an older version) plans no change.
//
// The ID as an API answers it that names it without its prefix: "grp_15", "grp_015" and "15"
// are stored as "15" (one leading prefix removed, a number in plain decimal form); another text
// loses the prefix alone.
tfplugin::sdk::StoredForm WithoutPrefix(std::string prefix);
// The ID as an API answers it that names it with its prefix: "1-AB" and "ctr_1-AB" are stored
// as "ctr_1-AB"; empty stays empty.
tfplugin::sdk::StoredForm WithPrefix(std::string prefix);
// The text as the configuration wrote it, for an ID that no read gives back: equal to another
// once both lose one leading `prefix`.
tfplugin::sdk::StoredForm AsWritten(std::string prefix);
// A code the platform answers in upper case, written in any case (StateUpper, equal ignoring case).
tfplugin::sdk::StoredForm Upper();
// Suppresses a difference that disappears once `prefix` is removed from both sides.
tfplugin::sdk::DiffSuppressFunc FieldPrefixSuppress(std::string prefix);
// Suppresses when any of `fns`, tried in order, does; with none, never.
tfplugin::sdk::DiffSuppressFunc DiffSuppressAny(std::vector<tfplugin::sdk::DiffSuppressFunc> fns);

// One warning whose summary is the formatted text.
template <typename... Args>
tfplugin::sdk::Diagnostics DiagWarningf(fmt::format_string<Args...> format, Args&&... args) {
  return {tfplugin::sdk::Diagnostic::Warning(fmt::format(format, std::forward<Args>(args)...))};
}

// The last step of a path when it is an attribute name; "path cannot be empty" for an empty
// path and "value must be of the specified type" when it ends in an element index.
Result<std::string> GetSchemaFieldNameFromPath(const tfplugin::value::AttributePath& path);

// Neither null nor unknown (typed-framework values).
template <typename V>
bool IsKnown(const V& v) {
  return !v.IsNull() && !v.IsUnknown();
}

// Element conversions whose types the schemas guarantee.
std::vector<std::string> SetToStringSlice(const tfplugin::sdk::Set& s);
std::vector<std::string> InterfaceSliceToStringSlice(const std::vector<Val>& list);
std::vector<int64_t> ConvertListOfIntToInt64(const std::vector<Val>& list);

// The longer of two spans (the first when equal).
Duration MaxDuration(Duration a, Duration b);

}  // namespace tivrak::provider::common::tf
