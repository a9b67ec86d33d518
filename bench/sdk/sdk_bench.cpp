// Writing a tree of nested sets (a chain of groups, one element a level) into resource data:
// prints "name value unit" lines, one per depth. The cost should grow with the depth, not double
// with every level.
#include <chrono>
#include <cstdio>
#include <memory>

#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"

namespace sdk = tivrak::tfplugin::sdk;

namespace {

sdk::Schema Tree(int depth) {
  sdk::SchemaMap group = {{"name", sdk::String().Computed()}, {"group_id", sdk::String().Computed()}};
  if (depth > 1) group.emplace("sub_groups", Tree(depth - 1));
  return sdk::SetOf(sdk::Block(std::move(group))).Computed();
}

sdk::Val Chain(int depth) {
  std::map<std::string, sdk::Val> g = {{"name", "g" + std::to_string(depth)}, {"group_id", std::to_string(depth)}};
  if (depth > 1) g.emplace("sub_groups", sdk::Val(std::vector<sdk::Val>{Chain(depth - 1)}));
  return sdk::Val(std::move(g));
}

}  // namespace

int main() {
  for (int depth : {4, 10, 20, 50}) {
    auto r = std::make_shared<sdk::Resource>();
    r->schema = {{"groups", Tree(depth)}};
    const sdk::Val value(std::vector<sdk::Val>{Chain(depth)});
    constexpr int kRuns = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
      sdk::ResourceData d = sdk::ResourceData::ForState(r, tivrak::tfplugin::value::Value());
      if (!d.Set("groups", value).ok()) return 1;
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kRuns;
    std::printf("nested_set_write_depth_%d %.1f us\n", depth, us);
    std::fflush(stdout);
  }
  return 0;
}
