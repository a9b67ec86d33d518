#include "apiclient/larkflow/common.h"

#include <re2/re2.h>

#include <algorithm>
#include <vector>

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

// Which modes of the destination table's resource column are sensitive.
#define LARKFLOW_SECRET_Req false
#define LARKFLOW_SECRET_Secret true
#define LARKFLOW_SECRET_Opt false
#define LARKFLOW_SECRET_OptSecret true
#define LARKFLOW_SECRET_Empty false
#define LARKFLOW_SECRET_SecretEmpty true
#define LARKFLOW_SECRET_On false
#define LARKFLOW_SECRET_Off false

std::span<const std::string_view> SecretMembers() {
  struct Row {
    std::string_view key;
    bool secret;
  };
  static constexpr Row kRows[] = {
#define LARKFLOW_DESTINATION(...)
#define LARKFLOW_FIELD(member_, key_, attribute_, type_, sent_, check_, sent4_, check4_, mode_, ...) \
  {key_, LARKFLOW_SECRET_##mode_},
#define LARKFLOW_END
#include "apiclient/larkflow/destinations.def"
  };
  static const std::vector<std::string_view> kSecret = [] {
    std::vector<std::string_view> out;
    for (const Row& r : kRows) {
      if (r.secret && std::find(out.begin(), out.end(), r.key) == out.end()) out.push_back(r.key);
    }
    return out;
  }();
  return kSecret;
}

}  // namespace tivrak::apiclient::larkflow::common
