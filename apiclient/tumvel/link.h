// The identifier of a new object, taken from the link that a creation answers with.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tivrak::apiclient::tumvel {

// The last segment of the link's decoded path: the query and fragment play no part, a path ending
// in "/" and an empty link give an empty text. A link that is not a URL gives the parser's error.
Result<std::string> ResponseLinkParse(std::string_view link);

}  // namespace tivrak::apiclient::tumvel
