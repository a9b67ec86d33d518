// The few Terraform functions a flow's configuration calls (`jsonencode`, `tonumber`, `tostring`,
// `trimprefix`), evaluated as Terraform evaluates them once their arguments are known. A
// configuration writes a call as {"$call": ["name", <argument>...]} (testing/hcl writes the
// calls of an HCL file so); each argument is a JSON value with templates and references.
#pragma once

#include <string_view>
#include <vector>

#include "base/result.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfdriver {

inline constexpr std::string_view kCallMarker = "$call";

// Whether the driver knows a function of that name.
bool KnownFunction(std::string_view name);

// The result of `name(args...)`: unknown when an argument is not wholly known. The error is
// Terraform's detail of "Invalid function argument".
Result<tfplugin::value::Value> CallFunction(std::string_view name, const std::vector<tfplugin::value::Value>& args);

}  // namespace tivrak::tfdriver
