// Conversions between optional API fields and typed-framework values.
#pragma once

#include <cstdint>
#include <optional>

#include "tfplugin/framework/types.h"

namespace tivrak::provider::common::convert {

// Null for a missing number, else its decimal text.
tfplugin::framework::String Int64PtrToStringValue(const std::optional<int64_t>& v);

}  // namespace tivrak::provider::common::convert
