#include "provider/core/timeouts/timeouts.h"

#include <nlohmann/json.hpp>

namespace tivrak::provider::timeouts {

namespace sdk = tfplugin::sdk;

sdk::Diagnostics ValidateDurationFormat(const sdk::Val& v, const tfplugin::value::AttributePath&) {
  if (v.kind() != sdk::Val::Kind::kString) return {sdk::Diagnostic::Error("incorrect format: expected duration")};
  Result<Duration> d = sdk::ParseDuration(v.String());
  if (!d.ok()) return {sdk::Diagnostic::Error("provided incorrect duration: " + d.error().Message())};
  return {};
}

sdk::StateUpgradeFunc MigrateToExplicit() {
  return [](const Context&, nlohmann::json raw, const sdk::Meta&) -> Result<nlohmann::json> {
    if (raw.is_object()) {
      auto it = raw.find("timeouts");
      if (it != raw.end() && !it->is_null()) *it = nlohmann::json::array({*it});
    }
    return raw;
  };
}

sdk::Schema Block(std::string description) { return Block(std::move(description), {"default"}); }

sdk::Schema Block(std::string description, const std::vector<std::string>& keys) {
  sdk::SchemaMap fields;
  for (const std::string& key : keys) {
    // "default" covers the operations without an entry of their own.
    const std::string what = key != "default"    ? "the " + key + " operation"
                             : keys.size() == 1 ? std::string("each operation")
                                                : std::string("an operation without an entry of its own");
    fields.emplace(key, sdk::String()
                            .Optional()
                            .Description("How long " + what +
                                         " may take, as a duration such as \"30m\" or \"1h30m\".")
                            .Validate(sdk::ValidateDiagFunc(ValidateDurationFormat)));
  }
  return sdk::ListOf(sdk::Block(std::move(fields))).Optional().MaxItems(1).Description(std::move(description));
}

}  // namespace tivrak::provider::timeouts
