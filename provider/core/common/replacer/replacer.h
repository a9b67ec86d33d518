// Keeps the spelling a user wrote (a property ID with or without "prp_") when the API returns an
// equivalent value, so that no difference shows in the plan.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tivrak::provider::common::replacer {

struct Replacer {
  std::vector<std::string> values;     // the values to output
  std::vector<std::string> preferred;  // the spellings to prefer
  // (preferred spelling, value) -> same meaning; may be missing.
  std::function<bool(const std::string& preferred, const std::string& value)> equal{};

  // `values` with each element replaced by the first preferred spelling equal to it.
  std::vector<std::string> Replace() const;
};

}  // namespace tivrak::provider::common::replacer
