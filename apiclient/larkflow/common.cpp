#include "apiclient/larkflow/common.h"

#include <re2/re2.h>

namespace tivrak::apiclient::larkflow::common {

validation::Rule HeaderName() {
  static const re2::RE2 pattern("^[A-Za-z0-9_-]+$");
  return validation::Match(pattern);
}

bool SaysStreamIsGone(std::string_view detail) {
  // The platform's words for a gone stream, at the start of the detail; only a parenthesised
  // part may stand between "stream" and the verb, and anything may follow.
  static const re2::RE2 pattern(
      R"((?i)^\s*(?:the\s+)?stream(?:\s*\([^)\r\n]*\))?\s+(?:does not exist|(?:is\s+)?already deleted)\b)");
  return re2::RE2::PartialMatch(re2::StringPiece(detail.data(), detail.size()), pattern);
}

}  // namespace tivrak::apiclient::larkflow::common
