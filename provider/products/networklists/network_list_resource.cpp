// tivrak_networklist_network_list: one list of IP addresses or locations, whose configured
// elements replace, are added to or are removed from those on the platform.
#include <fmt/format.h>

#include "apiclient/networklists/networklists.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/networklists/networklists.h"
#include "provider/products/networklists/shared.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::networklists {

namespace {

namespace nl = apiclient::networklists;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

struct Attrs {
  std::string name, list_type, description, contract_id, mode;
  int64_t group_id = 0;
};

Result<int64_t> IntOrZero(std::string_view key, const sdk::Fetcher& d) {
  Result<int64_t> v = tf::GetIntValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return int64_t{0};
  return v;
}

Result<Attrs> GetAttributes(const sdk::ResourceData& d) {
  Attrs a;
  TIVRAK_ASSIGN_OR_RETURN(a.name, StringOrEmpty("name", d));
  TIVRAK_ASSIGN_OR_RETURN(a.list_type, StringOrEmpty("type", d));
  TIVRAK_ASSIGN_OR_RETURN(a.description, StringOrEmpty("description", d));
  TIVRAK_ASSIGN_OR_RETURN(a.contract_id, StringOrEmpty("contract_id", d));
  TIVRAK_ASSIGN_OR_RETURN(a.group_id, IntOrZero("group_id", d));
  TIVRAK_ASSIGN_OR_RETURN(a.mode, StringOrEmpty("mode", d));
  return a;
}

Status CheckContractAndGroup(const Attrs& a) {
  if ((!a.contract_id.empty() && a.group_id == 0) || (a.contract_id.empty() && a.group_id > 0)) {
    return Error::New("If either a contract_id or group_id is provided, both must be provided");
  }
  return Ok();
}

std::vector<std::string> ConfiguredElements(const sdk::Reader& d) {
  std::vector<std::string> out;
  for (const sdk::Val& v : d.Get("list").List()) out.push_back(v.String());
  return out;
}

Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = LoggerOf(meta, "resourceNetworkListCreate");
  auto client = ClientOf(meta);
  TIVRAK_ASSIGN_OR_RETURN(Attrs a, GetAttributes(d));
  TIVRAK_RETURN_IF_ERROR(CheckContractAndGroup(a));
  // Lists that already bear the name and type are looked up, but a new list starts from the
  // configured elements alone: nothing of another list is copied into it.
  if (auto same = client->GetNetworkLists(ctx, {a.name, a.list_type}); !same.ok()) {
    log->Errorf("calling 'getNetworkLists': {}", same.error().Message());
    return same.error();
  }
  nl::CreateNetworkListRequest req{a.name, a.list_type, a.description, a.contract_id, a.group_id,
                                   json::List<std::string>(ElementsToCreate(a.mode, ConfiguredElements(d)))};
  auto made = client->CreateNetworkList(ctx, std::move(req));
  if (!made.ok()) {
    log->Errorf("calling 'createNetworkList': {}", made.error().Message());
    return made.error();
  }
  d.SetId(made->UniqueID);  // from here on a failure keeps the new list in state
  Status st = tf::SetAttrs(d, {{"name", made->Name},
                               {"sync_point", made->SyncPoint},
                               {"uniqueid", made->UniqueID},
                               {"network_list_id", made->UniqueID},
                               {"mode", a.mode},
                               {"contract_id", a.contract_id},
                               {"group_id", a.group_id}});
  return st.ok() ? Ok() : Status(SetFailed(st.error()));
}

Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = LoggerOf(meta, "resourceNetworkListUpdate");
  auto client = ClientOf(meta);
  TIVRAK_ASSIGN_OR_RETURN(Attrs a, GetAttributes(d));
  TIVRAK_RETURN_IF_ERROR(CheckContractAndGroup(a));
  auto current = client->GetNetworkList(ctx, {d.Id()});
  if (!current.ok()) {
    log->Errorf("calling 'getNetworkList': {}", current.error().Message());
    return current.error();
  }
  TIVRAK_ASSIGN_OR_RETURN(int64_t sync_point, IntOrZero("sync_point", d));
  nl::UpdateNetworkListRequest req{a.name, a.list_type, a.description, a.contract_id, a.group_id, sync_point,
                                   json::List<std::string>(ElementsToUpdate(a.mode, ConfiguredElements(d), current->List)),
                                   d.Id()};
  if (auto updated = client->UpdateNetworkList(ctx, std::move(req)); !updated.ok()) {
    log->Errorf("calling 'updateNetworkList': {}", updated.error().Message());
    return updated.error();
  }
  Status st = tf::SetAttrs(d, {{"contract_id", a.contract_id}, {"group_id", a.group_id}});
  return st.ok() ? Ok() : Status(SetFailed(st.error()));
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = LoggerOf(meta, "resourceNetworkListRead");
  TIVRAK_ASSIGN_OR_RETURN(std::string mode, StringOrEmpty("mode", d));
  auto got = ClientOf(meta)->GetNetworkList(ctx, {d.Id()});
  if (!got.ok()) {
    log->Errorf("calling 'getNetworkList': {}", got.error().Message());
    return got.error();
  }
  const std::vector<std::string> elements = ElementsToState(mode, ConfiguredElements(d), got->List);
  Status st = tf::SetAttrs(d, {{"sync_point", got->SyncPoint},
                               {"name", got->Name},
                               {"type", got->Type},
                               {"contract_id", got->ContractID},
                               {"group_id", got->GroupID},
                               {"description", got->Description},
                               {"list", sdk::Val(elements)},
                               {"mode", mode.empty() ? "REPLACE" : mode},
                               {"uniqueid", got->UniqueID},
                               {"network_list_id", got->UniqueID}});
  if (!st.ok()) return SetFailed(st.error());
  d.SetId(got->UniqueID);
  return Ok();
}

Status Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = LoggerOf(meta, "resourceNetworkListRemove");
  // A list the platform refuses to remove stays in state, so the next destroy tries again.
  if (auto removed = ClientOf(meta)->RemoveNetworkList(ctx, {d.Id()}); !removed.ok()) {
    log->Errorf("calling 'removeNetworkList': {}", removed.error().Message());
    return removed.error();
  }
  d.SetId("");
  return Ok();
}

// A contract or group that moves from one set value to another is refused; setting or clearing
// one is a change like any other. The new value is the configured one: the diff suppression
// below keeps a value-to-value change out of the plan.
Status VerifyContractGroupUnchanged(const Context&, sdk::ResourceDiff& d, const sdk::Meta& meta) {
  auto refuse = [&](std::string_view key, const std::string& configured, const std::string& stored) {
    Error e = Error::New(fmt::format("{} value {} specified in configuration differs from resource ID's value {}",
                                     key, configured, stored));
    LoggerOf(meta, "VerifyContractGroupUnchanged")->Errorf("{}", e.Message());
    return e;
  };
  const tf::RawConfig raw = tf::NewRawConfig(d);
  const std::string old_contract = d.GetChange("contract_id").first.String();
  TIVRAK_ASSIGN_OR_RETURN(std::string new_contract, StringOrEmpty("contract_id", raw));
  if (!old_contract.empty() && !new_contract.empty() && old_contract != new_contract) {
    return refuse("contract_id", new_contract, old_contract);
  }
  const int64_t old_group = d.GetChange("group_id").first.Int();
  Result<int64_t> configured_group = tf::GetInt64Value("group_id", raw);
  const int64_t new_group = configured_group.ok() ? *configured_group : 0;
  if (old_group > 0 && new_group > 0 && old_group != new_group) {
    return refuse("group_id", FormatInt(new_group), FormatInt(old_group));
  }
  return Ok();
}

// New elements make a new sync point, which the activation resource activates.
Status MarkSyncPointComputedIfListModified(const Context&, sdk::ResourceDiff& d, const sdk::Meta& meta) {
  if (!d.HasChange("list")) return Ok();
  LoggerOf(meta, "MarkSyncPointComputedIfListModified")->Debug("setting sync_point as new computed");
  return d.SetNewComputed("sync_point");
}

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

}  // namespace

sdk::Resource NetworkListResource() {
  sdk::Resource r;
  r.schema = {
      {"name", sdk::String().Required().Description("The name to be assigned to the network list")},
      {"type", sdk::String()
                   .Required()
                   .Validate(sdk::StringInSlice({"IP", "GEO"}, false))
                   .Description("The type of the network list; must be either 'IP' or 'GEO'")},
      {"description", sdk::String().Required().Description("A description of the network list")},
      {"list", sdk::SetOf(sdk::String())
                   .Optional()
                   .Description("A list of IP addresses or locations to be included in the list, added to an "
                                "existing list, or removed from an existing list")},
      {"mode", sdk::String()
                   .Required()
                   .Validate(sdk::StringInSlice({"APPEND", "REPLACE", "REMOVE"}, false))
                   .Description("A string specifying the interpretation of the `list` parameter. Must be "
                                "'APPEND', 'REPLACE', or 'REMOVE'")},
      {"uniqueid", sdk::String().Computed().Description("unique ID")},
      {"network_list_id", sdk::String().Computed().Description("network list ID")},
      {"sync_point", sdk::Int().Computed().Description("sync point")},
      {"contract_id", sdk::String().Optional().DiffSuppress(SuppressContractID).Description("contract ID")},
      {"group_id", sdk::Int().Optional().DiffSuppress(SuppressGroupID).Description("group ID")},
  };
  r.read = schemamap::ReadOrRemove("Network List", Gone(), Read);
  // The read after a write reports a failure instead of forgetting the list.
  const sdk::CrudFunc read_back = schemamap::Run(Read);
  r.create = schemamap::ThenRead(Create, read_back);
  r.update = schemamap::ThenRead(schemamap::KeepStateOnFailure(Update), read_back);
  r.delete_ = schemamap::Run(Delete);
  r.importer = sdk::PassthroughImporter();
  r.customize_diff = sdk::CustomizeDiffAll({VerifyContractGroupUnchanged, MarkSyncPointComputedIfListModified});
  return r;
}

}  // namespace tivrak::provider::products::networklists
