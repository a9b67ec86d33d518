// Conversions between the API's records and typed values, and the version look-up, that the
// typed protection types share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"
#include "provider/core/typed/typed.h"
#include "provider/products/appsec/versions.h"
#include "tfplugin/framework/schema.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::products::appsec {

// A list of texts; null when the JSON never held one.
inline tfplugin::framework::List TextList(const json::List<std::string>& texts) {
  namespace value = tfplugin::value;
  if (texts.IsNull()) return tfplugin::framework::List::Null(value::Type::String());
  std::vector<value::Value> out;
  for (const auto& t : texts) out.push_back(value::Value::String(t));
  return tfplugin::framework::List::Known(value::Type::String(), std::move(out));
}
// The same, and null when empty too.
inline tfplugin::framework::List TextListOrNull(const json::List<std::string>& texts) {
  if (texts.empty()) return tfplugin::framework::List::Null(tfplugin::value::Type::String());
  return TextList(texts);
}

inline tfplugin::framework::List NumberList(const std::vector<int64_t>& numbers) {
  namespace value = tfplugin::value;
  std::vector<value::Value> out;
  for (int64_t n : numbers) out.push_back(value::Value::Int(n));
  return tfplugin::framework::List::Known(value::Type::Number(), std::move(out));
}

// The texts of a known list; a null or unknown one is absent (JSON null).
inline json::List<std::string> TextsOf(const tfplugin::framework::List& list) {
  if (!list.IsKnown()) return {};
  std::vector<std::string> out;
  for (const auto& e : list.Elements()) out.push_back(e.IsKnown() && !e.IsNull() ? e.AsString() : "");
  return out;
}

inline json::List<int64_t> NumbersOf(const tfplugin::framework::List& list) {
  if (!list.IsKnown()) return {};
  std::vector<int64_t> out;
  for (const auto& e : list.Elements())
    out.push_back(e.IsKnown() && !e.IsNull() ? e.AsNumber().ToInt64().value_or(0) : 0);
  return out;
}

inline tfplugin::framework::Bool OptionalBool(const std::optional<bool>& b) {
  return b ? tfplugin::framework::Bool::Known(*b) : tfplugin::framework::Bool::Null();
}

using tfplugin::framework::Computed;
inline tfplugin::framework::Attribute ComputedStrings(const char* name, const char* description) {
  return tfplugin::framework::ListAttribute(name, tfplugin::value::Type::String()).Computed().Description(description);
}
inline tfplugin::framework::Attribute ComputedBool(const char* name, const char* description) {
  return tfplugin::framework::BoolAttribute(name).Computed().Description(description);
}

// The configuration's latest version; its failure is reported under `summary`.
inline Result<int64_t> LatestVersion(typed::Op& op, apiclient::appsec::APPSEC& client, int64_t config_id,
                                     const std::string& summary) {
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, client, *op.Cache());
  if (!version.ok()) return op.AddAPIError(summary, version.error());
  return version;
}

}  // namespace tivrak::provider::products::appsec
