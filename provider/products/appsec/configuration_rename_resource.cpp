// tivrak_appsec_configuration_rename: the name and description of a configuration Terraform need
// not have made. Create and update send them; delete only forgets the resource.
#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/step.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// Works from the resource's ID alone, so it can fill a state that holds nothing else, as after an
// import: the ID "1000" gives config_id 1000, and the platform's answer gives the name and
// description.
Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceConfigurationRenameRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ParseConfigID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(api::GetConfigurationResponse c,
                          s.Call("getConfiguration", s.client->GetConfiguration(s.ctx, {config_id})));
  return SetAll(
      d, {{"config_id", sdk::Val::Int64(config_id)}, {"name", c.Name}, {"description", c.Description}});
}

Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceConfigurationRenameCreate");
  s.Enter();
  // No resource ID exists yet, so the configuration is taken from config_id; Read and Update take
  // it from the ID set below.
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(d));
  TIVRAK_ASSIGN_OR_RETURN(std::string name, RequiredString(d, "name"));
  TIVRAK_ASSIGN_OR_RETURN(std::string description, RequiredString(d, "description"));
  // No version is looked up: the configuration itself is renamed.
  Rehearsal::Wrote(s.ctx, "config_id", "ConfigID");
  // Stays ahead of SetId: when the update fails, the function returns with no ID set, so Terraform
  // records no rename that did not happen.
  TIVRAK_RETURN_IF_ERROR(
      s.Send("updateConfiguration", s.client->UpdateConfiguration(s.ctx, {config_id, name, description})));
  // The configuration's number in decimal is the whole ID, 1000 becoming "1000", which
  // ParseConfigID turns back into a number in Read and Update.
  d.SetId(std::to_string(config_id));
  return Ok();
}

Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceConfigurationRenameUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ParseConfigID(d.Id()));
  // Name and description travel in one request, so both are read even when only one changed: a new
  // description goes out with the current name beside it.
  TIVRAK_ASSIGN_OR_RETURN(std::string name, OptionalString(d, "name"));
  TIVRAK_ASSIGN_OR_RETURN(std::string description, OptionalString(d, "description"));
  Rehearsal::Wrote(s.ctx, "config_id", "ConfigID");
  return s.Send("updateConfiguration", s.client->UpdateConfiguration(s.ctx, {config_id, name, description}));
}

}  // namespace

sdk::Resource ConfigurationRenameResource() {
  // One wrapped read serves refresh, create and update alike, so after a write the state holds
  // what the platform answers.
  sdk::CrudFunc read = ReadOrRemove("Security Configuration", Read);
  return SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"name", sdk::String().Required().Description("New name for the security configuration")},
                 {"description",
                  sdk::String().Required().Description("Brief description of the security configuration")}},
      .create = schemamap::ThenRead(Create, read),
      .read = read,
      .update = UpdateThenRead(Update, read),
      .delete_ = Forget(),
      .destroys = tfplugin::value::Destroys::OnlyForgets("the configuration keeps the name and description "
                                                         "last written"),
      .import_id = tfplugin::value::ImportID("config_id"),
      .not_empty = {"name", "description"},
  });
}

}  // namespace tivrak::provider::products::appsec
