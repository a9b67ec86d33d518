// Composite resource identifiers: parts joined with ":".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tivrak::provider::common::id {

// Exactly `parts` pieces (empty ones kept), else "id '<id>' is incorrectly formatted: should be
// of form '<hint>'".
Result<std::vector<std::string>> Split(std::string_view id, int parts, std::string_view format_hint);

}  // namespace tivrak::provider::common::id
