/*
 * Maps optional numbers and texts to framework strings, keeping absence as null rather than as a
 * known empty value.
 */
#include "provider/core/common/convert/convert.h"

#include <string>

namespace tivrak::provider::common::convert {

tfplugin::framework::String Int64PtrToStringValue(const std::optional<int64_t>& v) {
  // Only absence gives null: a present 0 becomes the known text "0".
  return v ? tfplugin::framework::String::Known(std::to_string(*v)) : tfplugin::framework::String::Null();
}

tfplugin::framework::String NullIfEmpty(const std::string& s) {
  return s.empty() ? tfplugin::framework::String::Null() : tfplugin::framework::String::Known(s);
}
tfplugin::framework::String NullIfEmpty(const std::optional<std::string>& s) {
  return s ? NullIfEmpty(*s) : tfplugin::framework::String::Null();
}

}  // namespace tivrak::provider::common::convert
