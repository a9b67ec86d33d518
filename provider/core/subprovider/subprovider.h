// What a product package offers the two providers: one record of lists, filled by the package's
// NewSubprovider(). Types are served in list order; a product leaves out the kinds it has none of.
//
//   subprovider::Subprovider NewSubprovider() {
//     return {.framework_resources = {GroupResource()},
//             .framework_data_sources = {GroupDataSource(), GroupsDataSource()}};
//   }
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::subprovider {

// Schema-map types by type name ("tivrak_..."). A list rather than a map, so a name given twice
// reaches the duplicate check instead of being dropped.
using SDKTypes = std::vector<std::pair<std::string, tfplugin::sdk::Resource>>;

struct Subprovider {
  std::vector<tfplugin::framework::ResourceFactory> framework_resources{};
  std::vector<tfplugin::framework::DataSourceFactory> framework_data_sources{};
  std::vector<tfplugin::framework::ActionFactory> framework_actions{};
  SDKTypes sdk_resources{};
  SDKTypes sdk_data_sources{};
};

// One list of every sub-provider's entries, in order: Concat(subs, &Subprovider::framework_resources).
template <typename T>
std::vector<T> Concat(const std::vector<Subprovider>& subs, std::vector<T> Subprovider::*list) {
  std::vector<T> out;
  for (const Subprovider& s : subs) out.insert(out.end(), (s.*list).begin(), (s.*list).end());
  return out;
}

}  // namespace tivrak::provider::subprovider
