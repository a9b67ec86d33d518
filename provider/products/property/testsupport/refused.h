// What a plan refused, for the tables of configurations a product's flows hold to their refusals.
#pragma once

#include <string>

#include "testing/tfdriver/result.h"

namespace tivrak::provider::products::property::testsupport {

// "<summary> at <attribute>" of a plan's one error, every summary where there are more, and empty
// where the plan passed.
inline std::string RefusalOf(const tfdriver::RunResult& r) {
  const std::vector<tfdriver::Problem> errors = r.Errors();
  if (errors.size() == 1) {
    return errors[0].summary + " at " + (errors[0].path ? errors[0].path->ToString() : std::string("(none)"));
  }
  std::string out;
  for (const tfdriver::Problem& p : errors) out += (out.empty() ? "" : "; ") + p.summary;
  return out;
}

}  // namespace tivrak::provider::products::property::testsupport
