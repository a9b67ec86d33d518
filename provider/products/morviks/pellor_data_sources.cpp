// tivrak_pellor_groups and tivrak_pellor_group_items: the groups of a namespace and the items of
// one group, read without changing them.
#include <fmt/format.h>

#include "provider/core/common/tf/tf.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/shared.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::morviks {

namespace {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

const char* const kNamespace = "The name of an Pellor namespace.";
const char* const kNetwork = "The network against which to execute the API request.";

Status ReadGroups(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Calls c(ctx, meta, LoggerOf(meta, "dataPellorGroupsRead"));
  c.log->Debug("Reading Pellor namespace groups");
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("namespace_name", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string network, tf::GetStringValue("network", d));
  TIVRAK_ASSIGN_OR_RETURN(api::ListGroupsResponse groups, c.client->ListGroupsWithinNamespace(c.ctx, {network, name}));
  TIVRAK_RETURN_IF_ERROR(d.Set("groups", sdk::Val(std::vector<std::string>(groups.begin(), groups.end()))));
  d.SetId(fmt::format("{}:{}", name, network));
  return Ok();
}

Status ReadGroupItems(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Calls c(ctx, meta, LoggerOf(meta, "dataPellorGroupItems"));
  c.log->Debug("Reading Pellor group items");
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("namespace_name", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string network, tf::GetStringValue("network", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string group, tf::GetStringValue("group_name", d));
  const api::ItemsRequestParams params{network, name, group};
  Result<api::ListItemsResponse> keys = c.client->ListItems(c.ctx, {params});
  if (!keys.ok()) return Errorf("could not list items: {}", keys.error());
  TIVRAK_ASSIGN_OR_RETURN(auto items, GetItems(c.ctx, *keys, *c.client, params));
  TIVRAK_RETURN_IF_ERROR(d.Set("items", ItemsVal(items)));
  d.SetId(fmt::format("{}:{}:{}", name, network, group));
  return Ok();
}

}  // namespace

sdk::Resource PellorGroupsDataSource() {
  sdk::Resource r;
  r.description = "List pellor groups for given namespace and network";
  r.schema = {
      {"namespace_name", sdk::String().Required().Description(kNamespace)},
      {"network", NetworkSchema(kNetwork)},
      {"groups", sdk::ListOf(sdk::String()).Computed().Description(
                     "A list of groups within the specified namespace that contain Pellor items.")},
  };
  r.read = schemamap::Run(ReadGroups);
  return r;
}

sdk::Resource PellorGroupItemsDataSource() {
  sdk::Resource r;
  r.description = "This data source can be used to retrieve all items which belong to the selected group.";
  r.schema = {
      {"namespace_name", sdk::String().Required().Description(kNamespace)},
      {"network", NetworkSchema(kNetwork)},
      {"group_name", sdk::String().Required().Description("The name of the Pellor group.")},
      {"items", sdk::MapOf(sdk::String()).Computed().Description(
                    "A map of items within the specified group. Each item consists of an item key and a value.")},
  };
  r.read = schemamap::Run(ReadGroupItems);
  return r;
}

}  // namespace tivrak::provider::products::morviks
