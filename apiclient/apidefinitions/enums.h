// The enumeration check both API generations share: an empty value passes, any other must be one
// of the allowed texts, else the format's message with the value and then the allowed texts in
// place of its placeholders (%s or %v).
#pragma once

#include <initializer_list>
#include <string_view>

#include "base/result.h"

namespace tivrak::apiclient::apidefinitions {

Status CheckEnum(std::string_view value, std::initializer_list<std::string_view> allowed, std::string_view format);

}  // namespace tivrak::apiclient::apidefinitions
