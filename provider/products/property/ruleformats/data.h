// The rule-format data files, compiled into the plug-in at build time (see CMakeLists.txt).
#pragma once

#include <string_view>

namespace tivrak::provider::products::property::ruleformats::data {

std::string_view Behaviors();
std::string_view Criteria();
std::string_view Formats();

}  // namespace tivrak::provider::products::property::ruleformats::data
