// A small made-up type's example as the walks read it, for the tests of the walks' library.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/arguments.h"
#include "testing/hcl/hcl.h"

namespace tivrak::docsgen::lifecycle::test_example {

// The example `hcl` of `t` (its block `tivrak_x.example`) as the walks read it: its JSON and
// every argument a user may write in it. Empty, failing the test, where it does not read.
inline std::pair<Json, std::vector<Argument>> ExampleOf(const TypeInfo& t, const std::string& hcl) {
  auto parsed = hcl::Parse(hcl, "resource.tf");
  if (!parsed.ok()) {
    ADD_FAILURE() << parsed.error().Message();
    return {};
  }
  auto config = hcl::ToTerraformJson({*parsed});
  if (!config.ok()) {
    ADD_FAILURE() << config.error().Message();
    return {};
  }
  const LoadedExample ex{
      .config = *config, .plan = *config, .run = *config, .main_addresses = {"tivrak_x.example"}};
  return {Json::parse(ex.run.json()), EveryArgument(ex, t)};
}

}  // namespace tivrak::docsgen::lifecycle::test_example
