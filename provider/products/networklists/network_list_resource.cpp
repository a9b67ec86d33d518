// tivrak_networklist_network_list: one list of IP addresses or locations, whose configured
// elements replace, are added to or are removed from those on the platform.
#include <fmt/format.h>

#include "apiclient/networklists/networklists.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/networklists/networklists.h"
#include "provider/products/networklists/shared.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::networklists {

namespace {

namespace nl = apiclient::networklists;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// Shown only when the value is set or cleared.
bool SuppressContractID(std::string_view, std::string_view old_value, std::string_view new_value,
                        const sdk::ResourceData&) {
  return old_value.empty() == new_value.empty();
}

bool SuppressGroupID(std::string_view, std::string_view old_value, std::string_view new_value,
                     const sdk::ResourceData&) {
  auto positive = [](std::string_view v) {
    Result<int64_t> n = ParseInt(v);
    return n.ok() && *n > 0;
  };
  return positive(old_value) == positive(new_value);
}

// What the line of `contract_id` and `group_id` says.
std::string OwnerKept(std::string_view what, std::string_view word) {
  return fmt::format("{}. The platform keeps the list's {}: taken out of the configuration, it stays as it is and "
                     "plans nothing.",
                     what, word);
}

using Create = nl::CreateNetworkListRequest;
using Update = nl::UpdateNetworkListRequest;
using Got = nl::GetNetworkListResponse;
using Made = nl::CreateNetworkListResponse;

const schemamap::Attrs& Rows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("name", tf::RequiredText("The name to be assigned to the network list"))
          .From(&Got::Name)
          .From(&Made::Name)
          .To(&Create::Name)
          .To(&Update::Name),
      schemamap::Attr("type", sdk::String()
                                  .Required()
                                  .Validate(sdk::StringInSlice({"IP", "GEO"}, false))
                                  .Description("The type of the network list; must be either 'IP' or 'GEO'"))
          .From(&Got::Type)
          .To(&Create::Type)
          .To(&Update::Type),
      schemamap::Attr("description",
                      sdk::String().Required().Description("A description of the network list"))
          .From(&Got::Description)
          .To(&Create::Description)
          .To(&Update::Description),
      // The elements and the mode are worked out by hand (elements.cpp).
      schemamap::Attr("list",
                      sdk::SetOf(sdk::String())
                          .Optional()
                          .Description("A list of IP addresses or locations to be included in the list, "
                                       "added to an existing list, or removed from an existing list")),
      schemamap::Attr("mode",
                      sdk::String()
                          .Required()
                          .Validate(sdk::StringInSlice({"APPEND", "REPLACE", "REMOVE"}, false))
                          .Description("A string specifying the interpretation of the `list` parameter. Must "
                                       "be 'APPEND', 'REPLACE', or 'REMOVE'")),
      schemamap::Attr("uniqueid", sdk::String().Computed().Description("unique ID"))
          .From(&Got::UniqueID)
          .From(&Made::UniqueID),
      schemamap::Attr("network_list_id", sdk::String().Computed().Description("network list ID"))
          .From(&Got::UniqueID)
          .From(&Made::UniqueID),
      // New elements make a new sync point, which the activation resource activates; any other
      // update writes the whole list too, and the platform may count that as a new sync point.
      schemamap::Attr("sync_point", sdk::Int().Computed().UnknownOnUpdate().Description("sync point"))
          .From(&Got::SyncPoint)
          .From(&Made::SyncPoint)
          .To(&Update::SyncPoint),
      // The platform keeps a list's contract and group: taken out of the configuration, they stay
      // in state as the read gives them, and plan nothing.
      schemamap::Attr("contract_id", sdk::String()
                                         .Optional()
                                         .Computed()
                                         .DiffSuppress(SuppressContractID)
                                         .Description(OwnerKept("contract ID", "contract")))
          .From(&Got::ContractID)
          .To(&Create::ContractID)
          .To(&Update::ContractID),
      schemamap::Attr("group_id", sdk::Int()
                                      .Optional()
                                      .Computed()
                                      .DiffSuppress(SuppressGroupID)
                                      .Description(OwnerKept("group ID", "group")))
          .From(&Got::GroupID)
          .To(&Create::GroupID)
          .To(&Update::GroupID),
  }};
  return rows;
}

std::vector<std::string> ConfiguredElements(const sdk::Reader& d) {
  std::vector<std::string> out;
  for (const sdk::Val& v : d.Get("list").List()) out.push_back(v.String());
  return out;
}

Status CreateList(schemamap::Op& op) {
  auto client = ClientOf(op.meta);
  Create req = op.Fill<Create>();
  Rehearsal::Wrote(op.ctx, "name", "Name");
  TIVRAK_ASSIGN_OR_RETURN(std::string mode, StringOrEmpty("mode", op.d));
  // Lists that already bear the name and type are looked up, but a new list starts from the
  // configured elements alone: nothing of another list is copied into it.
  TIVRAK_RETURN_IF_ERROR(
      op.Calling("getNetworkLists", client->GetNetworkLists(op.ctx, {req.Name, req.Type})));
  req.List = json::List<std::string>(ElementsToCreate(mode, ConfiguredElements(op.d)));
  const std::string contract_id = req.ContractID;
  const int64_t group_id = req.GroupID;
  TIVRAK_ASSIGN_OR_RETURN(auto made,
                          op.Calling("createNetworkList", client->CreateNetworkList(op.ctx, std::move(req))));
  Rehearsal::Filled(op.ctx, "UniqueID", "the list's ID its create answers");
  op.d.SetId(made.UniqueID);  // from here on a failure keeps the new list in state
  return op.Write(made, {{"mode", mode}, {"contract_id", contract_id}, {"group_id", group_id}});
}

Status UpdateList(schemamap::Op& op) {
  auto client = ClientOf(op.meta);
  Update req = op.Fill<Update>();
  Rehearsal::Wrote(op.ctx, "name", "Name");
  Rehearsal::Filled(op.ctx, "UniqueID", "the list's ID in state");
  TIVRAK_ASSIGN_OR_RETURN(std::string mode, StringOrEmpty("mode", op.d));
  TIVRAK_ASSIGN_OR_RETURN(auto current,
                          op.Calling("getNetworkList", client->GetNetworkList(op.ctx, {op.d.Id()})));
  req.List = json::List<std::string>(ElementsToUpdate(mode, ConfiguredElements(op.d), current.List));
  req.UniqueID = op.d.Id();
  const std::string contract_id = req.ContractID;
  const int64_t group_id = req.GroupID;
  TIVRAK_RETURN_IF_ERROR(op.Calling("updateNetworkList", client->UpdateNetworkList(op.ctx, std::move(req))));
  return op.Set({{"contract_id", contract_id}, {"group_id", group_id}});
}

Status ReadList(schemamap::Op& op) {
  TIVRAK_ASSIGN_OR_RETURN(std::string mode, StringOrEmpty("mode", op.d));
  TIVRAK_ASSIGN_OR_RETURN(
      Got got, op.Calling("getNetworkList", ClientOf(op.meta)->GetNetworkList(op.ctx, {op.d.Id()})));
  const std::vector<std::string> elements = ElementsToState(mode, ConfiguredElements(op.d), got.List);
  TIVRAK_RETURN_IF_ERROR(
      op.Write(got, {{"list", sdk::Val(elements)}, {"mode", mode.empty() ? "REPLACE" : mode}}));
  op.d.SetId(got.UniqueID);
  return Ok();
}

Status RemoveList(schemamap::Op& op) {
  // A list the platform refuses to remove stays in state, so the next destroy tries again.
  TIVRAK_RETURN_IF_ERROR(
      op.Calling("removeNetworkList", ClientOf(op.meta)->RemoveNetworkList(op.ctx, {op.d.Id()})));
  op.d.SetId("");
  return Ok();
}

// A contract or group that moves from one set value to another is refused; giving one where there
// was none is a change like any other. The new value is the configured one: the diff suppression
// above keeps a value-to-value change out of the plan.
void VerifyContractGroupUnchanged(const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
  const sdk::Reader* d = sdk::ReaderOf(v);
  if (!d || v.creating()) return;
  auto refuse = [&](const char* key, const std::string& configured, const std::string& stored) {
    const std::string e =
        fmt::format("{} value {} specified in configuration differs from resource ID's value {}", key, configured, stored);
    if (const sdk::Meta* meta = sdk::MetaOf(v)) LoggerOf(*meta, "VerifyContractGroupUnchanged")->Errorf("{}", e);
    out->AddError(e, "", v.PathOf(key));
  };
  const tf::RawConfig raw = tf::NewRawConfig(*d);
  const std::string old_contract = d->GetChange("contract_id").first.String();
  Result<std::string> new_contract = StringOrEmpty("contract_id", raw);
  if (!new_contract.ok()) return out->AddError(new_contract.error().Message());
  if (!old_contract.empty() && !new_contract->empty() && old_contract != *new_contract) {
    return refuse("contract_id", *new_contract, old_contract);
  }
  const int64_t old_group = d->GetChange("group_id").first.Int();
  Result<int64_t> configured_group = tf::GetInt64Value("group_id", raw);
  const int64_t new_group = configured_group.ok() ? *configured_group : 0;
  if (old_group > 0 && new_group > 0 && old_group != new_group) {
    return refuse("group_id", FormatInt(new_group), FormatInt(old_group));
  }
}

// The debug line of a new list of elements; the row's rule plans the sync point unknown.
Status LogNewSyncPoint(const Context&, sdk::ResourceDiff& d, const sdk::Meta& meta) {
  if (d.HasChange("list")) LoggerOf(meta, "MarkSyncPointComputedIfListModified")->Debug("setting sync_point as new computed");
  return Ok();
}

}  // namespace

sdk::Resource NetworkListResource() {
  sdk::Resource r =
      schemamap::NewResource({.log_key = "NETWORKLIST",
                              .name = "Network List",
                              .log_names = {{schemamap::Verb::kDelete, "resourceNetworkListRemove"}},
                              .gone = Gone(),
                              .import_id = tfplugin::value::ImportID({"id", "UNIQUE_ID"}),
                              .attrs = &Rows(),
                              .create = CreateList,
                              .read = ReadList,
                              .update = UpdateList,
                              .delete_ = RemoveList,
                              .destroys = tfplugin::value::Destroys::Deletes("the list")});
  r.description = "Manages a network list: a named list of IP addresses and CIDR blocks, or of geographic locations.";
  r.importer = sdk::PassthroughImporter();
  // With no configured elements and no mode to follow, the read writes every element in upper case
  // (ElementsToState).
  r.import_stores = {
      .stores = "An import stores every element of the list in upper case, and `mode` as `REPLACE`.",
      .apply = "A configuration that writes an element in lower case (an IPv6 address, a location) plans the list "
               "changed; the apply sends the configured elements, and the next plan is empty. Under `mode` `APPEND` "
               "or `REMOVE` the state holds only the configured elements, so the plan after the import shows the "
               "list's other elements removed from `list`: the apply keeps them on the platform, as the mode says "
               "(`APPEND` sends the list with the missing configured elements added, `REMOVE` without the "
               "configured ones).",
      .match = "To plan nothing, write the elements in upper case.",
      .attributes = {{"list", tfplugin::value::Stored::kOtherCase}}};
  r.stated = {tfplugin::value::Stated::NeverSentText(
                  "mode", "How the plug-in reads `list`: the elements to add, to remove or to hold. The "
                          "platform never receives it, only the list it makes of them."),
              tfplugin::value::Stated::StoredByImport("mode")};
  r.customize_diff = LogNewSyncPoint;
  using tfplugin::value::Rule;
  r.rules = {Rule::Together({"contract_id", "group_id"})
                 .Says("If either a contract_id or group_id is provided, both must be provided"),
             Rule::Check("Once the list has a contract or a group, an update cannot name another one.",
                         VerifyContractGroupUnchanged)
                 .About({"contract_id", "group_id"})
                 .At(tfplugin::value::RuleStep::kPlan)};
  return r;
}

}  // namespace tivrak::provider::products::networklists
