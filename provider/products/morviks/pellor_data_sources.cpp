// tivrak_pellor_groups and tivrak_pellor_group_items: the groups of a namespace and the items of
// one group, read without changing them.
#include <fmt/format.h>

#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/shared.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::morviks {

namespace {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// Description texts used by the schemas of both data sources below, so the same input reads the
// same in each.
const char* const kNamespace = "The name of an Pellor namespace.";
const char* const kNetwork = "The network against which to execute the API request.";

// Lists the namespace's groups with one request and stores them as "groups". The id is set last,
// after the listing and the store have both succeeded, so a failure on the way returns before this
// read sets an id.
Status ReadGroups(schemamap::Op& op) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Reading Pellor namespace groups");
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("namespace_name", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string network, tf::GetStringValue("network", op.d));
  TIVRAK_ASSIGN_OR_RETURN(api::ListGroupsResponse groups, c.client->ListGroupsWithinNamespace(c.ctx, {network, name}));
  TIVRAK_RETURN_IF_ERROR(
      op.d.Set("groups", sdk::Val(std::vector<std::string>(groups.begin(), groups.end()))));
  // Name first, then network, as in "ns1:staging", although the request takes the network first.
  // The namespace resource builds its id in the same order.
  op.d.SetId(fmt::format("{}:{}", name, network));
  return Ok();
}

// Reads in two steps: ListItems answers with the group's keys, then GetItems turns those keys into
// a map of keys and values. An error from either step returns before "items" is set, so a map with
// some values missing because of a failure is not stored.
Status ReadGroupItems(schemamap::Op& op) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Reading Pellor group items");
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("namespace_name", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string network, tf::GetStringValue("network", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string group, tf::GetStringValue("group_name", op.d));
  // Built once and passed to both the listing and the item reads, so the two address the same
  // group on the same network.
  const api::ItemsRequestParams params{network, name, group};
  Result<api::ListItemsResponse> keys = c.client->ListItems(c.ctx, {params});
  if (!keys.ok()) return Errorf("could not list items: {}", keys.error());
  TIVRAK_ASSIGN_OR_RETURN(auto items, GetItems(c.ctx, *keys, *c.client, params));
  TIVRAK_RETURN_IF_ERROR(op.d.Set("items", ItemsVal(items)));
  // Three parts, as in "ns1:staging:g1": the id of the namespace with the group's name added.
  op.d.SetId(fmt::format("{}:{}:{}", name, network, group));
  return Ok();
}

}  // namespace

// Declares that a namespace without groups gives an empty "groups" list and not a failure, and
// names "namespace_name" as the parent that may be unknown. The items data source below declares
// an error for the same situation.
sdk::Resource PellorGroupsDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "Pellor",
       .log_name = "dataPellorGroupsRead",
       .description = "List pellor groups for given namespace and network",
       .schema =
           {
               {"namespace_name", tf::RequiredText(kNamespace)},
               {"network", NetworkSchema(kNetwork)},
               {"groups",
                sdk::ListOf(sdk::String())
                    .Computed()
                    .Description(
                        "A list of groups within the specified namespace that contain Pellor items.")},
           },
       .nothing_matches = schemamap::NothingMatches::Empty("groups").UnknownParent({"namespace_name"}),
       .read = ReadGroups});
}

// All three inputs are needed to address a group; "items" is computed and filled by
// ReadGroupItems.
sdk::Resource PellorGroupItemsDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "Pellor",
       .log_name = "dataPellorGroupItems",
       .description =
           "This data source can be used to retrieve all items which belong to the selected group.",
       .schema =
           {
               {"namespace_name", tf::RequiredText(kNamespace)},
               {"network", NetworkSchema(kNetwork)},
               {"group_name", tf::RequiredText("The name of the Pellor group.")},
               {"items", sdk::MapOf(sdk::String())
                             .Computed()
                             .Description("A map of items within the specified group. Each item consists of "
                                          "an item key and a value.")},
           },
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = ReadGroupItems});
}

}  // namespace tivrak::provider::products::morviks
