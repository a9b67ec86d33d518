// tivrak_appsec_version_notes: the note of the editable version, written by the resource and read
// back from the latest version; the data source of that name reads the latest version's note.
#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/templates.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceVersionNotesRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ParseConfigID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(config_id));
  TIVRAK_ASSIGN_OR_RETURN(api::GetVersionNotesResponse notes,
                          s.CallListed("getVersionNotes", "the version notes", config_id, version, "",
                                       s.client->GetVersionNotes(s.ctx, {config_id, version})));
  TIVRAK_RETURN_IF_ERROR(
      SetAll(d, {{"config_id", sdk::Val::Int64(config_id)}, {"version_notes", notes.Notes}}));
  TIVRAK_ASSIGN_OR_RETURN(std::string text, RenderTemplate("versionNotesDS", notes));
  return Set(d, "output_text", text);
}

// Create and update differ in where the configuration comes from. The empty note is a note the
// platform takes, which an update sends to clear one, so a create sends it too. The note is read
// first: a write refused for its input clones no version.
Status Write(const Step& s, sdk::ResourceData& d, int64_t config_id, std::string_view call) {
  TIVRAK_ASSIGN_OR_RETURN(std::string notes, OptionalString(d, "version_notes"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(config_id, "editVersionNotes"));
  return s.Send(call, s.client->UpdateVersionNotes(s.ctx, {config_id, version, notes}));
}

Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceVersionNotesCreate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(s, d));
  TIVRAK_RETURN_IF_ERROR(Write(s, d, config_id, "createVersionNotes"));
  d.SetId(std::to_string(config_id));
  return Ok();
}

Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceVersionNotesUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ParseConfigID(d.Id()));
  return Write(s, d, config_id, "updateVersionNotes");
}

}  // namespace

sdk::Resource VersionNotesResource() {
  sdk::CrudFunc read = ReadOrRemove("Version Notes", Read);
  return SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"version_notes", sdk::String().Required().Description(
                                       "Brief description of the security configuration version")},
                 {"output_text", OutputTextAttr()}},
      .create = schemamap::ThenRead(Create, read),
      .read = read,
      .update = UpdateThenRead(Update, read),
      .delete_ = Forget(),
      .destroys = tfplugin::value::Destroys::OnlyForgets("the version keeps the notes last written"),
      .import_id = tfplugin::value::ImportID("config_id"),
  });
}

sdk::Resource VersionNotesDataSource() {
  return DataSource({
      .name = "dataSourceVersionNotesRead",
      .schema = {{"config_id", ConfigIDArg()},
                 {"json", JSONAttr("JSON List of Notes")},
                 {"output_text", OutputTextAttr()}},
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r) -> Result<Output> {
        TIVRAK_ASSIGN_OR_RETURN(api::GetVersionNotesResponse notes,
                                r.step.Call("getVersionNotes", r.step.client->GetVersionNotes(
                                                                   r.step.ctx, {r.config_id, r.version})));
        return Show(std::move(notes), "versionNotesDS");
      },
  });
}

}  // namespace tivrak::provider::products::appsec
