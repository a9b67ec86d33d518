// Terraform's JSON configuration form, as far as the driver plays it: provider blocks (with
// aliases), resource and data blocks with their meta-arguments, action blocks and import blocks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "testing/tfdriver/json.h"

namespace tivrak::tfdriver {

struct ProviderBlock {
  std::string alias;  // empty for the default configuration
  Json body;          // without "alias"
};

struct ResourceBlock {
  enum class Mode { kManaged, kData };
  Mode mode = Mode::kManaged;
  std::string type;
  std::string name;
  std::string provider_alias;           // from "provider": "tivrak.<alias>"
  std::vector<std::string> depends_on;  // addresses
  bool create_before_destroy = false;
  bool prevent_destroy = false;
  bool ignore_all_changes = false;
  std::vector<std::string> ignore_changes;  // attribute paths in Terraform's form: a.b[0]
  std::vector<std::string> replace_triggered_by;  // references: tivrak_x.name, tivrak_x.name.attr
  Json body;                                // without meta-arguments

  // "tivrak_x.name" or "data.tivrak_x.name".
  std::string Address() const;
};

struct ActionBlock {
  std::string type;
  std::string name;
  std::string provider_alias;
  Json config;  // body of the nested "config" block; empty object when absent

  std::string Address() const { return "action." + type + "." + name; }
};

struct ImportBlock {
  std::string to;  // resource address
  std::string id;
  std::string provider_alias;
};

struct Config {
  // Written in the native syntax (see kNativeSyntax): bodies tell arguments from blocks.
  bool native_syntax = false;
  std::vector<ProviderBlock> providers;
  std::vector<ResourceBlock> resources;  // managed and data, in document order
  std::vector<ActionBlock> actions;
  std::vector<ImportBlock> imports;

  const ProviderBlock* Provider(std::string_view alias) const;
  const ResourceBlock* Resource(std::string_view address) const;
  const ActionBlock* Action(std::string_view address) const;
};

// Whether a configuration text is in Terraform's JSON syntax (its first non-space character opens
// an object) rather than HCL.
inline bool IsJsonConfig(std::string_view config) {
  const size_t first = config.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && config[first] == '{';
}

// `provider_name` is the local name resources belong to ("tivrak"): provider blocks must use it.
Result<Config> ParseConfig(std::string_view json, std::string_view provider_name);

// A reference of `replace_triggered_by` split into the object's address and the attribute path
// after it (empty where it names the whole object).
struct Trigger {
  std::string address;
  std::string path;
};
Trigger SplitTrigger(std::string_view reference);

// The marker a configuration uses for a value that is unknown until apply, as a reference to an
// attribute of a not-yet-created object would be: {"$unknown": <value at apply>}.
inline constexpr std::string_view kUnknownMarker = "$unknown";
// JSON text of the marker around `json_value`.
std::string Unknown(std::string_view json_value);

// A configuration read from the native syntax says so with a top-level `"$native_syntax": true`.
// In JSON syntax an object is a block or an argument as the schema has it; in the native syntax
// the author chose, and Terraform holds them to it. Its bodies then write the blocks of one type
// as {"$blocks": [<body>, ...]}, and every other member is an argument.
inline constexpr std::string_view kNativeSyntax = "$native_syntax";
inline constexpr std::string_view kBlocksMarker = "$blocks";

}  // namespace tivrak::tfdriver
