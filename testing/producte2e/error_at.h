// The error a run reports at one attribute, for tests that hold a refusal to its argument.
#pragma once

#include <string_view>

#include "testing/tfdriver/result.h"

namespace tivrak::testing::producte2e {

// The first error at `path` ("credential.status", "group_access.groups[0].group_id"), or null.
inline const tfdriver::Problem* ErrorAt(const tfdriver::RunResult& r, std::string_view path) {
  for (const tfdriver::Problem& p : r.problems()) {
    if (p.severity == tfplugin::value::Severity::kError && p.path && p.path->ToString() == path) return &p;
  }
  return nullptr;
}

}  // namespace tivrak::testing::producte2e
