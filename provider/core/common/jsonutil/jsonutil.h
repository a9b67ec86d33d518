// JSON documents compared by meaning, with arrays as unordered collections at every depth.
#pragma once

#include <string_view>

namespace tivrak::provider::common::jsonutil {

// Both texts decode (the first value of each; numbers compared as their decimal text, so 1 and
// 1.0 differ) and are equal with array elements paired regardless of order, repeats counted.
// False when either text is not JSON.
bool EqualIgnoringArrayOrder(std::string_view a, std::string_view b);

}  // namespace tivrak::provider::common::jsonutil
