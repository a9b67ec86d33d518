// tivrak_networklist_network_lists: one list by its ID, or every list matching a name and type,
// as IDs, JSON and a text table.
#include "apiclient/networklists/networklists.h"
#include "base/json.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/templates/funcs.h"
#include "provider/core/templates/output.h"
#include "provider/products/networklists/networklists.h"
#include "provider/products/networklists/shared.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::networklists {

namespace {

namespace nl = apiclient::networklists;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
namespace tpl = templates;

// Read chooses between two paths by whether network_list_id is set: ReadOne fetches that one list,
// ReadAll hands name and type to the client and takes every list that comes back. Both finish by
// storing the same three results: indented JSON, the IDs and a rendered table. ReadOne copies its
// answer into a one-element list response so that OutputText serves both paths.
// NetworkListsDataSource binds Read to the schema, whose attribute names must match the keys the
// two paths write.
constexpr std::string_view kTemplateKey = "networkListsDS";

Result<std::string> OutputText(const nl::GetNetworkListsResponse& lists) {
  // The six fields between the bars stand in the order of the header names, so a column is added
  // or moved in both strings. {{if $index}} is false for index 0, which puts a comma before each
  // row but the first: two lists give "A|1|...,B|2|...".
  const tpl::OutputTemplates registry = {
      {std::string(kTemplateKey),
       {"networkLists", std::string(tpl::kTabular), "Name|ID|Type|ElementCount|SyncPoint|ReadOnly",
        "{{range $index, $element := .NetworkLists}}{{if $index}},{{end}}"
        "{{.Name}}|{{.UniqueID}}|{{.Type}}|{{.ElementCount}}|{{.SyncPoint}}|{{.ReadOnly}}{{end}}"}}};
  return tpl::RenderOutput(registry, kTemplateKey, tpl::Value::Of(lists), tpl::CommonFuncs(),
                           {.title = tpl::TitleFrom::kKey});
}

template <typename T>
Result<std::string> Indented(const T& v) {
  return json::MarshalIndent(v, "", "  ");
}

Status ReadOne(const Context& ctx, sdk::ResourceData& d, nl::NetworkList& client,
               const std::shared_ptr<apiclient::log::Interface>& log, const std::string& id) {
  auto got = client.GetNetworkList(ctx, {id});
  if (!got.ok()) {
    log->Errorf("calling 'GetNetworkList': {}", got.error().Message());
    return got.error();
  }
  d.SetId(got->UniqueID);
  // This JSON is made from the single answer itself, so the list's fields sit at the top level.
  // ReadAll's JSON holds them one level down, under networkLists.
  TIVRAK_ASSIGN_OR_RETURN(std::string text, Indented(*got));
  nl::GetNetworkListsResponse one;
  nl::GetNetworkListsResponseListElement e;
  e.ElementCount = got->ElementCount;
  e.Name = got->Name;
  e.NetworkListType = got->NetworkListType;
  e.ReadOnly = got->ReadOnly;
  e.Shared = got->Shared;
  e.SyncPoint = got->SyncPoint;
  e.Type = got->Type;
  e.UniqueID = got->UniqueID;
  e.Description = got->Description;
  one.NetworkLists.push_back(std::move(e));
  TIVRAK_ASSIGN_OR_RETURN(std::string output, OutputText(one));
  // group_id and contract_id are written on this path alone; after ReadAll they stay null.
  Status st = tf::SetAttrs(d, {{"network_list_id", got->UniqueID},
                               {"group_id", got->GroupID},
                               {"contract_id", got->ContractID},
                               {"sync_point", got->SyncPoint},
                               {"json", text},
                               {"list", sdk::Val(std::vector<std::string>{got->UniqueID})},
                               {"output_text", output}});
  return st.ok() ? Ok() : Status(SetFailed(st.error()));
}

Status ReadAll(const Context& ctx, sdk::ResourceData& d, nl::NetworkList& client,
               const std::shared_ptr<apiclient::log::Interface>& log, std::string name, std::string type) {
  auto got = client.GetNetworkLists(ctx, {std::move(name), std::move(type)});
  if (!got.ok()) {
    log->Errorf("calling 'GetNetworkLists': {}", got.error().Message());
    return got.error();
  }
  if (!got->NetworkLists.empty()) {
    // With several lists, the first one returned gives both the ID and sync_point; the sync points
    // of the others appear only in the JSON and the table. When nothing came back, sync_point is
    // left unset.
    d.SetId(got->NetworkLists.front().UniqueID);
    if (Status st = d.Set("sync_point", got->NetworkLists.front().SyncPoint); !st.ok()) return SetFailed(st.error());
  } else {
    d.SetId("-");  // the placeholder of a data source that found nothing to name it by
  }
  TIVRAK_ASSIGN_OR_RETURN(std::string text, Indented(*got));
  std::vector<std::string> ids;
  // With no lists this stays an empty vector, so "list" is stored as an empty list, the attribute
  // that nothing_matches watches.
  for (const auto& l : got->NetworkLists) ids.push_back(l.UniqueID);
  TIVRAK_ASSIGN_OR_RETURN(std::string output, OutputText(*got));
  Status st = tf::SetAttrs(d, {{"json", text}, {"list", sdk::Val(ids)}, {"output_text", output}});
  return st.ok() ? Ok() : Status(SetFailed(st.error()));
}

Status Read(schemamap::Op& op) {
  const Context& ctx = op.ctx;
  sdk::ResourceData& d = op.d;
  const std::shared_ptr<apiclient::log::Interface>& log = op.logger();
  auto client = ClientOf(op.meta);
  // StringOrEmpty turns an unset attribute into "", so an empty network_list_id counts as not
  // given.
  TIVRAK_ASSIGN_OR_RETURN(std::string name, StringOrEmpty("name", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string type, StringOrEmpty("type", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string id, StringOrEmpty("network_list_id", d));
  // An ID wins over the filters: with both network_list_id and name configured, name is read and
  // then ignored.
  if (!id.empty()) return ReadOne(ctx, d, *client, log, id);
  return ReadAll(ctx, d, *client, log, std::move(name), std::move(type));
}

}  // namespace

sdk::Resource NetworkListsDataSource() {
  // The `false` given to StringInSlice keeps letter case significant, so "ip" is refused where
  // "IP" passes. network_list_id is Optional and Computed because the user may give it and ReadOne
  // also writes it back from the answer.
  return schemamap::NewDataSource(
      {.log_key = "NETWORKLIST",
       .log_name = "dataSourceNetworkListRead",
       .description = "Reads network lists: one by its ID, or all of them, narrowed by name and type.",
       .schema =
           {
               {"name", sdk::String().Optional().Description("Name of the network lists to return")},
               {"type", sdk::String()
                            .Optional()
                            .Validate(sdk::StringInSlice({"IP", "GEO"}, false))
                            .Description("Type of the network lists to return: 'IP' or 'GEO'")},
               {"network_list_id",
                sdk::String().Optional().Computed().Description(
                    "The ID of a specific network list to retrieve. If not supplied, information about "
                    "all network lists will be returned.")},
               {"contract_id", sdk::String().Computed().Description("Contract ID")},
               {"group_id", sdk::Int().Computed().Description("Group ID")},
               {"json", sdk::String().Computed().Description("JSON representation")},
               {"output_text", sdk::String().Computed().Description("Text Export representation")},
               {"list", sdk::ListOf(sdk::String()).Computed().Description(
                            "Unique identifiers of the network lists found")},
               {"sync_point",
                sdk::Int().Computed().Description(
                    "Sync Point identifies each version of the network list, which increments each time it's "
                    "modified")},
           },
       // The filters select from the lists; an ID is asked for directly.
       .nothing_matches =
           schemamap::NothingMatches::Empty("list").UnmatchedFails({"network_list_id"}),
       .read = Read});
}

}  // namespace tivrak::provider::products::networklists
