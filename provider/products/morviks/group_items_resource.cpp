// tivrak_pellor_group_items: every item of one group of a key-value namespace. The group exists
// while it holds an item; the resource owns all of them: a read brings in keys written by others,
// an update deletes the keys the configuration no longer names, a delete removes every item. The
// store is eventually consistent, so every write is read back until it shows.
#include <fmt/format.h>

#include <algorithm>

#include "base/rehearsal.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/shared.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::morviks {

namespace {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

const schemamap::Attrs& Rows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("namespace_name", tf::RequiredText("The name for the Pellor namespace.").ForceNew()),
      schemamap::Attr("network", NetworkSchema("The network against which to execute the API request.").ForceNew()),
      schemamap::Attr("group_name", tf::RequiredText("The name of the Pellor group.").ForceNew()),
      // An item without a value cannot be written (the map then reads as empty at create).
      schemamap::Attr("items", sdk::MapOf(sdk::String().Validate(tf::NotBlank()))
                                   .Required()
                                   .Validate(tf::ValidateMapMinimalLength(1))
                                   .Description("A map of items within the specified group. Each item consists of "
                                                "an item key and a value.")),
      schemamap::Attr("timeouts", timeouts::Block("Enables to set timeout for processing")),
  }};
  return rows;
}

struct GroupItemsAttrs {
  std::string namespace_name, group_name;
  api::ItemNetwork network;
  std::map<std::string, std::string> items;
  api::ItemsRequestParams Params() const { return {network, namespace_name, group_name}; }
};

Result<GroupItemsAttrs> GetAttributes(const sdk::ResourceData& d) {
  GroupItemsAttrs a;
  auto text = [&d](std::string_view key, std::string& out) -> Status {
    Result<std::string> v = tf::GetStringValue(key, d);
    if (!v.ok()) return Errorf("could not get '{}' attribute: {}", key, v.error());
    out = std::move(*v);
    return Ok();
  };
  TIVRAK_RETURN_IF_ERROR(text("namespace_name", a.namespace_name));
  TIVRAK_RETURN_IF_ERROR(text("network", a.network.value));
  TIVRAK_RETURN_IF_ERROR(text("group_name", a.group_name));
  Result<std::map<std::string, sdk::Val>> items = tf::GetMapValue("items", d);
  if (!items.ok()) return Errorf("could not get 'items' attribute: {}", items.error());
  for (const auto& [k, v] : *items) a.items[k] = v.String();
  return a;
}

Result<GroupItemsAttrs> Attributes(const sdk::ResourceData& d) {
  Result<GroupItemsAttrs> a = GetAttributes(d);
  if (!a.ok()) return Errorf("could not get attributes: {}", a.error());
  return a;
}

Status Upsert(const Calls& c, const GroupItemsAttrs& a, const std::string& key, const std::string& value) {
  // What wrote each member of the item (base/rehearsal.h).
  Rehearsal::Wrote(c.ctx, "network", "ItemsRequestParams.Network");
  Rehearsal::Wrote(c.ctx, "namespace_name", "ItemsRequestParams.NamespaceID");
  Rehearsal::Wrote(c.ctx, "group_name", "ItemsRequestParams.GroupID");
  Rehearsal::Wrote(c.ctx, "items", "ItemID");
  Rehearsal::Wrote(c.ctx, "items", "ItemData");
  if (auto done = c.client->UpsertItem(c.ctx, {key, value, a.Params()}); !done.ok()) {
    return Errorf("could not upsert an item with key '{}': {}", key, done.error());
  }
  return Ok();
}

Result<api::ListItemsResponse> ListItems(const Calls& c, const api::ItemsRequestParams& params) {
  Result<api::ListItemsResponse> keys = c.client->ListItems(c.ctx, {params});
  if (!keys.ok()) return Errorf("could not list items: {}", keys.error());
  return keys;
}

bool Listed(const std::vector<std::string>& list, const std::string& key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// Until the group is listed (`present`) or no longer listed.
Status WaitForGroup(const Calls& c, const GroupItemsAttrs& a, bool present, const PellorGroupItemsResourceConfig& config) {
  for (;;) {
    if (!c.ctx.Sleep(config.poll_interval).ok()) return Error::New("retry timeout reached for list groups");
    Result<api::ListGroupsResponse> groups =
        c.client->ListGroupsWithinNamespace(c.ctx, {a.network.value, a.namespace_name});
    std::vector<std::string> names;
    if (groups.ok()) {
      names = std::move(*groups);
    } else if (c.ctx.Done()) {
      // A read that the end of the context cut short ends the wait as a pause would have.
      return Error::New("retry timeout reached for list groups");
    } else if (!Is(groups.error(), api::ErrNotFound)) {
      return Errorf("could not list groups within network: `{}` and namespace_name: `{}`: {}", a.network.value,
                    a.namespace_name, groups.error());
    }
    if (Listed(names, a.group_name) == present) return Ok();
  }
}

// Until every configured value reads back equal and every removed key reads as missing.
Status WaitForConsistentPellorDatabase(const Calls& c, const GroupItemsAttrs& a,
                                       const std::vector<std::string>& removed,
                                       const PellorGroupItemsResourceConfig& config) {
  // Done when the read says so; a read error other than not-found ends the wait.
  auto until = [&](const std::string& key, auto done) -> Status {
    for (;;) {
      if (!c.ctx.Sleep(config.poll_interval).ok()) return Error::New("retry timeout reached for get an item");
      Result<api::Item> got = c.client->GetItem(c.ctx, {key, a.Params()});
      if (!got.ok() && c.ctx.Done()) return Error::New("retry timeout reached for get an item");
      if (!got.ok() && !Is(got.error(), api::ErrNotFound)) {
        return Errorf("could not get an item with key '{}': {}", key, got.error());
      }
      if (done(got)) return Ok();
    }
  };
  for (const auto& [key, value] : a.items) {
    TIVRAK_RETURN_IF_ERROR(until(key, [&](const Result<api::Item>& got) { return got.ok() && got->value == value; }));
  }
  for (const std::string& key : removed) {
    TIVRAK_RETURN_IF_ERROR(until(key, [](const Result<api::Item>& got) { return !got.ok(); }));
  }
  return Ok();
}

Status Create(schemamap::Op& op, const PellorGroupItemsResourceConfig& config) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Creating Pellor group items");
  TIVRAK_ASSIGN_OR_RETURN(GroupItemsAttrs a, Attributes(op.d));
  // From the first item written on, a failure keeps the group in state (tainted) with the items
  // written so far, so the next apply removes them instead of leaving them behind.
  std::map<std::string, std::string> written;
  for (const auto& [key, value] : a.items) {
    if (Status st = Upsert(c, a, key, value); !st.ok()) {
      if (!written.empty()) {
        if (Status kept = tf::SetAttrs(op.d, {{"items", ItemsVal(written)}}); !kept.ok()) return kept;
        op.d.SetId(fmt::format("{}:{}:{}", a.namespace_name, a.network.value, a.group_name));
      }
      return st;
    }
    written[key] = value;
  }
  op.d.SetId(fmt::format("{}:{}:{}", a.namespace_name, a.network.value, a.group_name));
  if (Status st = WaitForGroup(c, a, true, config); !st.ok()) {
    return Errorf("waitForPellorGroupCreation error: {}", st.error());
  }
  if (Status st = WaitForConsistentPellorDatabase(c, a, {}, config); !st.ok()) {
    return Errorf("waitForConsistentPellorDatabase error: {}", st.error());
  }
  return Ok();
}

const importid::Format& GroupItemsImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("namespace_name").Attribute("namespace_name"),
                             importid::Part("network").Attribute("network"),
                             importid::Part("group_name").Attribute("group_name")})
          .WrongCount({"incorrect resource id format: must be `{form}`"})
          .Whole("id");
  return kID;
}

Status Read(schemamap::Op& op) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Reading Pellor group items");
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts id, GroupItemsImportID().Parse(op.d.Id()));
  const std::vector<std::string>& parts = id.Texts();
  const api::ItemsRequestParams params{parts[1], parts[0], parts[2]};
  TIVRAK_ASSIGN_OR_RETURN(api::ListItemsResponse keys, ListItems(c, params));
  // Only a group no longer listed is gone: a listed key that does not read yet is left out, so a
  // configured one plans its write again and one written by others shows at a later refresh.
  TIVRAK_ASSIGN_OR_RETURN(auto items, GetItems(c.ctx, keys, *c.client, params, /*unread_left_out=*/true));
  Status st = tf::SetAttrs(
      op.d, {{"namespace_name", parts[0]}, {"network", parts[1]}, {"group_name", parts[2]}, {"items", ItemsVal(items)}});
  if (!st.ok()) return Errorf("could not set attributes: {}", st.error());
  return Ok();
}

Status Update(schemamap::Op& op, const PellorGroupItemsResourceConfig& config) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Updating Pellor group items");
  if (!op.d.HasChange("items")) return Ok();  // the read that follows is all there is to do
  TIVRAK_ASSIGN_OR_RETURN(GroupItemsAttrs a, Attributes(op.d));
  TIVRAK_ASSIGN_OR_RETURN(api::ListItemsResponse remote, ListItems(c, a.Params()));
  // Every configured key is written once: the new ones first, then the known ones in the
  // platform's order, next to the deletion of the keys the configuration dropped.
  for (const auto& [key, value] : a.items) {
    if (!Listed(remote, key)) TIVRAK_RETURN_IF_ERROR(Upsert(c, a, key, value));
  }
  std::vector<std::string> removed;
  for (const std::string& key : remote) {
    if (auto it = a.items.find(key); it != a.items.end()) {
      TIVRAK_RETURN_IF_ERROR(Upsert(c, a, key, it->second));
    } else if (auto done = c.client->DeleteItem(c.ctx, {key, a.Params()}); !done.ok()) {
      return Errorf("could not delete an item with key '{}': {}", key, done.error());
    } else {
      removed.push_back(key);
    }
  }
  if (Status st = WaitForConsistentPellorDatabase(c, a, removed, config); !st.ok()) {
    return Errorf("waitForConsistentPellorDatabase error: {}", st.error());
  }
  return Ok();
}

Status Delete(schemamap::Op& op, const PellorGroupItemsResourceConfig& config) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Deleting Pellor group items");
  TIVRAK_ASSIGN_OR_RETURN(GroupItemsAttrs a, Attributes(op.d));
  TIVRAK_ASSIGN_OR_RETURN(api::ListItemsResponse remote, ListItems(c, a.Params()));
  if (remote.size() != a.items.size()) {
    return Error::New("in order to delete whole group of items, number of items in the configuration and remote "
                      "state should be the same");
  }
  // Every key is checked before any is deleted: a refused delete leaves the group whole.
  for (const auto& [key, _] : a.items) {
    if (!Listed(remote, key)) {
      return Errorf("item with key '{}' does not exist in the remote state of the database", key);
    }
  }
  // An item gone since the listing is deleted already.
  for (const auto& [key, _] : a.items) {
    if (auto done = c.client->DeleteItem(c.ctx, {key, a.Params()}); !done.ok() && !Is(done.error(), api::ErrNotFound)) {
      return Errorf("could not delete an item with key '{}': {}", key, done.error());
    }
  }
  if (Status st = WaitForGroup(c, a, false, config); !st.ok()) {
    return Errorf("waitForPellorGroupDeletion error: {}", st.error());
  }
  op.d.SetId("");
  return Ok();
}

}  // namespace

sdk::Resource PellorGroupItemsResource(PellorGroupItemsResourceConfig config) {
  sdk::Resource r = schemamap::NewResource(
      {.log_key = "Pellor",
       .name = "Pellor Group Items",
       .gone = {api::ErrNotFound, api::ErrNamespaceNotFound},  // the group, or its namespace
       .import_id = GroupItemsImportID().ImportID(),
       .attrs = &Rows(),
       .create = [config](schemamap::Op& op) { return Create(op, config); },
       .read = Read,
       .update = [config](schemamap::Op& op) { return Update(op, config); },
       .delete_ = [config](schemamap::Op& op) { return Delete(op, config); },
       .destroys = tfplugin::value::Destroys::Deletes("every item of the group, waiting until the group is "
                                                      "gone")
                       .RefusedWhile("the group on the platform holds other items than the state, or fewer")
                       .Also("A replacement writes the same group, so with `create_before_destroy` (as "
                             "for a tainted object, after a create refused part-way) the old object's "
                             "destroy meets the new items and is refused: leave it off.")});
  // A change of the timeouts alone asks nothing of the platform, not even the read back.
  r.update = [write = std::move(r.update)](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    if (d.HasChangesExcept({"timeouts"})) return write(ctx, d, meta);
    LoggerOf(meta, "resourcePellorGroupItemsUpdate")->Debug("Only timeouts were updated, skipping");
    return sdk::Diagnostics{};
  };
  r.description = "Manages every item of one group of a key-value namespace.";
  r.importer = sdk::PassthroughImporter();
  r.timeouts = sdk::ResourceTimeout{.default_ = sdk::kDefaultTimeout};
  return r;
}

}  // namespace tivrak::provider::products::morviks
