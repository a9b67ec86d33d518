/*
 * Converts private state between Terraform's opaque bytes and a map of keys to JSON texts,
 * checking the JSON on the way in so that encoding can rely on it.
 */
#include "tfplugin/framework/private_state.h"

#include <nlohmann/json.hpp>

namespace tivrak::tfplugin::framework {

Result<PrivateState> PrivateState::Decode(std::string_view bytes) {
  PrivateState p;
  if (bytes.empty()) return p;
  nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    return Error::New("private state is not a JSON object");
  }
  for (const auto& [k, v] : doc.items()) p.keys_.emplace(k, v.dump());
  return p;
}

std::string PrivateState::Encode() const {
  if (keys_.empty()) return {};
  nlohmann::json doc = nlohmann::json::object();
  // Each stored text came from dump() in Decode or SetKey, so it parses again here.
  for (const auto& [k, v] : keys_) doc[k] = nlohmann::json::parse(v);
  return doc.dump();
}

std::optional<std::string> PrivateState::GetKey(std::string_view key) const {
  auto it = keys_.find(key);
  if (it == keys_.end()) return std::nullopt;
  return it->second;
}

value::Diagnostics PrivateState::SetKey(const std::string& key, std::string_view json) {
  value::Diagnostics diags;
  if (json.empty()) {
    keys_.erase(key);
    return diags;
  }
  nlohmann::json v = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (v.is_discarded()) {
    diags.AddError("Invalid Private State Value",
                   "The value for private state key \"" + key + "\" is not valid JSON. This is a bug in the provider.");
    return diags;
  }
  // Storing the dumped form drops the caller's spacing, so { "a": 1 } and {"a":1} become the same
  // text and compare equal.
  keys_[key] = v.dump();
  return diags;
}

}  // namespace tivrak::tfplugin::framework
