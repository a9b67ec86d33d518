// How deep JSON text may nest. Every reader refuses deeper text (Terraform's own JSON decoding
// stops at the same depth), so nothing that walks a decoded value recurses further.
#pragma once

#include "base/error.h"

namespace tivrak::json {

inline constexpr int kMaxDepth = 10000;
// The error for deeper text: "JSON nested deeper than 10000 levels".
Error TooDeep();

}  // namespace tivrak::json
