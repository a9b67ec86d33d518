// Per-resource private state: keys with JSON values, kept by Terraform as opaque bytes and handed
// back on the next call (import -> read -> plan -> apply, destroy plans included).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "tfplugin/value/path.h"

namespace tivrak::tfplugin::framework {

class PrivateState {
 public:
  PrivateState() = default;
  // Empty bytes are an empty state; anything else must be a JSON object of our own encoding.
  static Result<PrivateState> Decode(std::string_view bytes);
  // Empty bytes when no key is set.
  std::string Encode() const;

  // The JSON text stored under `key`; nullopt when unset.
  std::optional<std::string> GetKey(std::string_view key) const;
  // Stores `json` (which must be valid JSON) under `key`; an empty text removes the key.
  value::Diagnostics SetKey(const std::string& key, std::string_view json);
  bool empty() const { return keys_.empty(); }
  bool operator==(const PrivateState&) const = default;

 private:
  std::map<std::string, std::string, std::less<>> keys_;  // key -> compact JSON
};

}  // namespace tivrak::tfplugin::framework
