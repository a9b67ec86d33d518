// tivrak_appsec_configuration: one security configuration, new or cloned from a version of
// another. Update renames it and, when they changed, selects new hostnames in its editable
// version; delete is refused while any version has been live.
#include <fmt/format.h>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/suppress.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
using sdk::Val;

Result<int64_t> GroupNumber(std::string_view group) {
  if (group.starts_with("grp_")) group.remove_prefix(4);
  return ParseID(group);
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceConfigurationRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ParseConfigID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(api::GetConfigurationResponse c,
                          s.Call("getConfiguration", s.client->GetConfiguration(s.ctx, {config_id})));
  TIVRAK_RETURN_IF_ERROR(
      SetAll(d, {{"name", c.Name}, {"description", c.Description}, {"config_id", Val::Int64(c.ID)}}));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(config_id));
  auto req = VersionRequest<api::GetSelectedHostnamesRequest>(config_id, version);
  TIVRAK_ASSIGN_OR_RETURN(api::GetSelectedHostnamesResponse hosts,
                          s.CallListed("getSelectedHostname", "the selected hostnames", config_id, version,
                                       "", s.client->GetSelectedHostnames(s.ctx, req)));
  std::vector<std::string> names;
  for (const api::Hostname& h : hosts.HostnameList) names.push_back(h.Hostname);
  return Set(d, "host_names", names);
}

Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceConfigurationCreate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(std::string name, RequiredString(d, "name"));
  TIVRAK_ASSIGN_OR_RETURN(std::string description, RequiredString(d, "description"));
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, RequiredString(d, "contract_id"));
  TIVRAK_ASSIGN_OR_RETURN(std::string group, RequiredString(d, "group_id"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t group_id, GroupNumber(group));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> hosts, RequiredStrings(d, "host_names"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t from_config, OptionalInt(d, "create_from_config_id"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t from_version, OptionalInt(d, "create_from_version"));

  int64_t config_id = 0;
  if (from_config > 0 && from_version > 0) {
    Rehearsal::Wrote(s.ctx, "create_from_config_id", "CreateFromConfigID");
    api::CreateConfigurationCloneRequest req{name,     description, contract,
                                             group_id, hosts,       {from_config, from_version}};
    TIVRAK_ASSIGN_OR_RETURN(
        auto made, s.Call("createConfigurationClone", s.client->CreateConfigurationClone(s.ctx, req)));
    config_id = made.ConfigID;
  } else {
    api::CreateConfigurationRequest req{name, description, contract, group_id, hosts};
    TIVRAK_ASSIGN_OR_RETURN(auto made,
                            s.Call("createConfiguration", s.client->CreateConfiguration(s.ctx, req)));
    config_id = made.ConfigID;
  }
  // The configuration exists from here on: with its ID in state a later failure taints it
  // instead of leaving it unknown to Terraform.
  d.SetId(std::to_string(config_id));
  TIVRAK_RETURN_IF_ERROR(Set(d, "config_id", Val::Int64(config_id)));
  if (group_id >= 1) TIVRAK_RETURN_IF_ERROR(Set(d, "group_id", std::to_string(group_id)));
  return Ok();
}

Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceConfigurationUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ParseConfigID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(std::string name, RequiredString(d, "name"));
  TIVRAK_ASSIGN_OR_RETURN(std::string description, RequiredString(d, "description"));
  for (const char* op : {"UpdateConfiguration", "UpdateSelectedHostnames"})
    Rehearsal::Filled(s.ctx, "ConfigID", "the configuration's ID, in the resource's ID", op);
  api::UpdateConfigurationRequest req{config_id, name, description};
  TIVRAK_RETURN_IF_ERROR(s.Send("updateConfiguration", s.client->UpdateConfiguration(s.ctx, req)));
  if (!d.HasChange("host_names")) return Ok();

  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> hosts, RequiredStrings(d, "host_names"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(config_id, "configuration"));
  auto hreq = VersionRequest<api::UpdateSelectedHostnamesRequest>(config_id, version);
  for (std::string& h : hosts) hreq.HostnameList.push_back(api::Hostname{std::move(h)});
  hreq.HostnameList.MarkSet();
  Result<api::UpdateSelectedHostnamesResponse> updated = s.client->UpdateSelectedHostnames(s.ctx, hreq);
  if (!updated.ok())
    return Errorf("{}: {}", common::tf::ErrValueSet(),
                  Text{s.Calling("UpdateSelectedHostnames", updated.error())});
  return Ok();
}

Status Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceConfigurationDelete");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ParseConfigID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(api::GetConfigurationVersionsResponse versions,
                          s.client->GetConfigurationVersions(s.ctx, {config_id, 0}));
  for (const auto& v : versions.VersionList) {
    if (v.Production.Status != "Inactive" || v.Staging.Status != "Inactive") {
      return Errorf("cannot delete configuration '{}' as version {} has been active in staging or production",
                    versions.ConfigName, v.Version);
    }
  }
  return s.Send("removeConfiguration", s.client->RemoveConfiguration(s.ctx, {config_id}));
}

// The clone's source is the create's alone: once the configuration exists a change of it plans
// nothing, and the state keeps the source the configuration was made from.
bool OnlyAtCreate(std::string_view, std::string_view, std::string_view, const sdk::ResourceData& d) {
  return !d.Id().empty();
}

// What the platform takes only when it makes the configuration: an update sends the name and
// the description alone.
tfplugin::value::Rule MadeWith(const std::string& attribute, std::string_view what) {
  return tfplugin::value::Rule::NotChangeable(attribute).Says(
      attribute + " cannot be changed",
      fmt::format("The platform takes a configuration's {} only when the configuration is created; an update sends "
                  "its name and description alone.",
                  what));
}

// As create stores a group: the number alone, whether written with "grp_" or without, compared
// by the family's own rule, which also keeps a group an import left empty.
sdk::StoredForm GroupNumber() {
  sdk::StoredForm f = common::tf::WithoutPrefix("grp_");
  f.same = SuppressFieldForPrefixedGroupID;
  return f;
}

}  // namespace

sdk::Resource ConfigurationResource() {
  // A write reads back through the read that forgets a gone object; the base reports it.
  sdk::Resource r;
  r.schema = {
      {"name", sdk::String().Required().Description("Name of the new configuration")},
      {"description", sdk::String().Required().Description("Brief description of the new configuration")},
      {"contract_id",
       sdk::String()
           .Required()
           .DiffSuppress(SuppressFieldForContractID)
           .Description("Unique identifier of the Tivrak contract associated with the new configuration")},
      {"group_id",
       sdk::String()
           .Required()
           .Validate(
               common::tf::AggregateValidations({common::tf::NotBlank(), common::tf::PrefixedNumber("grp_")}))
           .Stored(GroupNumber())
           .Description("Unique identifier of the contract group associated with the new configuration")},
      {"host_names", sdk::SetOf(sdk::String())
                         .Required()
                         .Description("Hostnames to be protected by the new configuration")},
      {"create_from_config_id",
       sdk::Int().Optional().DiffSuppress(OnlyAtCreate).Description(
           "Unique identifier of the existing configuration being cloned to create the new configuration")},
      {"create_from_version",
       sdk::Int().Optional().DiffSuppress(OnlyAtCreate).Description(
           "Version number of the existing configuration being cloned to create the new configuration")},
      {"config_id", sdk::Int().Computed().Description("Unique identifier of the new security configuration")},
  };
  // Create reads each of them, and takes an empty one for unset.
  RefuseEmpty(r.schema, {"name", "description", "contract_id", "group_id", "host_names"});
  r.read = ReadOrRemove("Security Configuration", Read);
  r.create = schemamap::ThenRead(Create, r.read);
  r.update = UpdateThenRead(Update, r.read);
  r.delete_ = RunDelete(Delete);
  r.destroys = tfplugin::value::Destroys::Deletes("the security configuration")
                   .RefusedWhile("any version of it has been active on the staging or production network");
  r.importer = sdk::PassthroughImporter();
  r.import_id = tfplugin::value::ImportID("config_id").Whole("id");
  // The platform never answers the contract or the group, so no import can store a configuration
  // that names them: the user writes them in.
  r.import_stores = {
      .stores =
          "An import stores no `contract_id` and no `group_id`: the platform's read does not give them back.",
      .apply = "A plan after it shows no change for the configured ones, and an apply sends neither.",
      .match = "Write the contract and the group the security configuration was created in, also in the "
               "configuration `terraform plan -generate-config-out` writes, which leaves both out.",
      .attributes = {{"contract_id", tfplugin::value::Stored::kNothing},
                     {"group_id", tfplugin::value::Stored::kNothing}}};
  // The read gives neither back, and their comparisons take an empty stored value as the same.
  r.rules = {MadeWith("contract_id", "contract"), MadeWith("group_id", "group")};
  r.stated = {tfplugin::value::Stated::Unplanned(
                  "contract_id", "An import stores no contract, which the platform's read does not give back; a plan "
                                 "after it shows no change for the configured one."),
              tfplugin::value::Stated::Unplanned(
                  "group_id", "An import stores no group, which the platform's read does not give back; a plan after "
                              "it shows no change for the configured one.")};
  for (const char* source : {"create_from_config_id", "create_from_version"}) {
    tfplugin::value::Stated create_only = tfplugin::value::Stated::NeverSentText(
        source, "Sent only when the configuration is created, as the clone's source: a change of it after that plans "
                "nothing, and an import, which cannot read it back, stores none.");
    // Its comparison keeps a value the state lacks out of the plan, as after an import.
    create_only.unplanned = true;
    r.stated.push_back(std::move(create_only));
  }
  return r;
}

}  // namespace tivrak::provider::products::appsec
