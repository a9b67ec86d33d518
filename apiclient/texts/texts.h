// Joining of text-based values (enumerations) into one text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tivrak::apiclient::texts {

// Each value as its text, in order, with `sep` between neighbours.
template <typename T>
std::string JoinStringBased(const std::vector<T>& values, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += sep;
    out += std::string_view(values[i]);
  }
  return out;
}

}  // namespace tivrak::apiclient::texts
