// Terraform's built-in provider as the driver serves it: the managed resource `terraform_data`,
// which a configuration uses to pass one object's result into another, its `output` known only
// once applied. It runs inside the driver as Terraform's own does, beside the plug-in and never
// launched; a configuration names it without a provider block, and a flow written with it runs
// under the Terraform CLI unchanged.
#pragma once

#include <memory>
#include <string_view>

#include "tfplugin/server/provider.h"
#include "tfplugin/value/schema.h"

namespace tivrak::tfdriver {

// The provider configuration its objects belong to (in place of an alias: no alias can be
// written this way), and the address Terraform gives it in messages and state.
inline constexpr std::string_view kBuiltinProvider = "terraform.io/builtin/terraform";
inline constexpr std::string_view kTerraformData = "terraform_data";

inline bool IsBuiltinType(std::string_view type) { return type == kTerraformData; }

// The schema of `type` (one IsBuiltinType accepts): input, output and triggers_replace of any
// type, and a computed id.
const tfplugin::value::Schema& BuiltinSchema(std::string_view type);

// The provider object, as Terraform's own: `terraform_data` plans `output` unknown on a create
// and wherever `input` changes (null for a null input on a create), replaces the object where
// `triggers_replace` changes, and applies `output` as the input's value and `id` as a new UUID.
std::shared_ptr<tfplugin::server::ProviderServer> NewBuiltinProvider();

}  // namespace tivrak::tfdriver
