// tivrak_appsec_export_configuration: the whole record of one configuration version as JSON, and
// the output templates named in `search` rendered over it, the configuration-text ones writing a
// resource block per object with the command that imports it.
#include <fmt/format.h>

#include <set>

#include "apiclient/appsec/appsec.h"
#include "apiclient/appsec/export_types.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/templates.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// Templates of types this provider does not offer: what they would write could not be applied.
const std::set<std::string, std::less<>>& Unoffered() {
  static const std::set<std::string, std::less<>> names = {"FZQSelectedHostnames.tf", "SelectedHostname.tf"};
  return names;
}

// Fetches the record once and uses it for both the JSON and the templates, so the two outputs
// describe the same answer.
Result<Output> ReadExport(Reading& r) {
  const Step& s = r.step;
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, RequiredInt(r.d, "version"));
  auto req = VersionRequest<api::GetExportConfigurationRequest>(r.config_id, version);
  TIVRAK_ASSIGN_OR_RETURN(api::GetExportConfigurationResponse record,
                          s.Call("getExportConfiguration", s.client->GetExportConfiguration(s.ctx, req)));
  TIVRAK_ASSIGN_OR_RETURN(std::string json, json::Marshal(record));
  // The ID comes from the answer's own ConfigID, not from the argument.
  Output out{.json = std::move(json), .id = std::to_string(record.ConfigID)};
  std::string text;
  const auto view = provider::templates::Value::Of(record);
  for (const sdk::Val& v : r.d.Get("search").List()) {
    const std::string& name = v.String();
    // A skipped name costs a warning, not the read. Searching for SecurityPolicy.tf and
    // FZQSelectedHostnames.tf still writes the policy text, with one warning for the other.
    if (Unoffered().count(name) > 0) {
      out.notes.AddWarning(
          fmt::format("Template {} is not exported", name),
          fmt::format("{} writes a resource type this provider does not offer; it is left out.", name));
      continue;
    }
    Result<std::string> piece = RenderTemplate(name, view);
    // Any other failure ends the read, and since `output_text` is set only after the loop, no
    // partial text is stored.
    if (!piece.ok())
      return Errorf("template {} cannot be rendered over the export: {}", name, Text{piece.error()});
    // Pieces follow the order of `search` with nothing put between them, so line breaks have to
    // come from the templates. A name listed twice is rendered twice.
    text += *piece;
  }
  // With no search names, or only skipped ones, `output_text` is left unset instead of being set
  // to an empty string.
  if (!text.empty()) TIVRAK_RETURN_IF_ERROR(Set(r.d, "output_text", text));
  return out;
}

}  // namespace

// `version` is a required argument that ReadExport reads itself, which is why `latest_version` is
// off.
sdk::Resource ExportConfigurationDataSource() {
  return DataSource({
      .name = "dataSourceExportConfigurationRead",
      .schema =
          {
              {"config_id", ConfigIDArg()},
              {"version", sdk::Int().Required().Description(
                              "Version number of the security configuration to be exported")},
              {"search",
               sdk::ListOf(sdk::String())
                   .Optional()
                   .Description(
                       "List of template files indicating resources to be exported for later import")},
              {"json", JSONAttr()},
              {"output_text", OutputTextAttr()},
          },
      .latest_version = false,
      .nothing_matches = NothingMatches::Empty().UnmatchedFails({"version"}),
      .read = ReadExport,
  });
}

}  // namespace tivrak::provider::products::appsec
