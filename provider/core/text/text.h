// Import-ID splitting and small text operations of the typed resources.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tivrak::provider::text {

// Splits an import ID of comma-separated parts, e.g. "lineageID,activationID[,activationID]".
// Built in steps that each return a new splitter:
//   ImportIDSplitter("uuid_url,contract_id").AcceptLen(2).Split(id)
class IDSplitter {
 public:
  IDSplitter AcceptLen(int count) const;
  // The trimmed parts, or an error that shows the format hint.
  Result<std::vector<std::string>> Split(std::string_view import_id) const;

  const std::string& format_hint() const { return hint_; }
  const std::vector<int>& accepted_lengths() const { return accepted_; }

 private:
  friend IDSplitter ImportIDSplitter(std::string format_hint);
  std::string hint_;
  std::vector<int> accepted_;
};

IDSplitter ImportIDSplitter(std::string format_hint);

// Without trailing spaces, line feeds, carriage returns and tabs (only these four).
std::string_view TrimRightWhitespace(std::string_view s);

// The values' texts in order with `sep` between them. T is any string-based type (plain text or
// an enumeration convertible to std::string_view).
template <typename T>
std::string JoinStringBased(const std::vector<T>& values, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += sep;
    out += std::string_view(values[i]);
  }
  return out;
}

}  // namespace tivrak::provider::text
