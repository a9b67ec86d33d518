#include "provider/core/text/text.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/text.h"

namespace tivrak::provider::text {

IDSplitter ImportIDSplitter(std::string format_hint) {
  IDSplitter s;
  s.hint_ = std::move(format_hint);
  return s;
}

IDSplitter IDSplitter::AcceptLen(int count) const {
  IDSplitter s = *this;
  s.accepted_.push_back(count);
  return s;
}

Result<std::vector<std::string>> IDSplitter::Split(std::string_view import_id) const {
  if (hint_.empty()) {
    return Error::New(
        "no format hint defined for importID; you need to provide a format hint using ImportIDSplitter method");
  }
  if (accepted_.empty()) {
    return Error::New(
        "no accepted lengths defined for importID; you need to provide at least one accepted length using "
        "AcceptLen method");
  }
  std::string_view id = TrimSpace(import_id);
  if (id.empty()) {
    return Error::New(fmt::format("importID cannot be empty; you need to provide an importID in the format '{}'", hint_));
  }
  std::vector<std::string> parts = tivrak::Split(id, ",");
  int n = static_cast<int>(parts.size());
  if (std::find(accepted_.begin(), accepted_.end(), n) == accepted_.end()) {
    return Error::New(fmt::format(
        "invalid number of importID parts: {}; you need to provide an importID in the format '{}'", n, hint_));
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    parts[i] = std::string(TrimSpace(parts[i]));
    if (parts[i].empty()) {
      return Error::New(fmt::format(
          "importID part {} cannot be empty; you need to provide an importID in the format '{}'", i + 1, hint_));
    }
  }
  return parts;
}

std::string_view TrimRightWhitespace(std::string_view s) {
  size_t end = s.find_last_not_of(" \n\r\t");
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

}  // namespace tivrak::provider::text
