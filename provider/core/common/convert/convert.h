// Conversions between optional API fields and typed-framework values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tfplugin/framework/types.h"

namespace tivrak::provider::common::convert {

// Null for a missing number, else its decimal text.
tfplugin::framework::String Int64PtrToStringValue(const std::optional<int64_t>& v);
// Null for a missing or empty text, else the text: the platform answers "" for a text it holds
// none of.
tfplugin::framework::String NullIfEmpty(const std::string& s);
tfplugin::framework::String NullIfEmpty(const std::optional<std::string>& s);

}  // namespace tivrak::provider::common::convert
