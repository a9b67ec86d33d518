// tivrak_appsec_configuration finds a configuration by name (or lists them all);
// tivrak_appsec_configuration_version gives the versions of one and the statuses of one version.
// Both read the platform directly, not the cached versions.
#include <fmt/format.h>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
using sdk::Val;

// Works in two modes. Without a name it shows every configuration and sets none of the computed
// version, ID or host attributes; with one it sets them from the matching configuration and shows
// that one alone. Both modes start from the same full list, as the request carries no filter.
Result<Output> ReadConfigurations(Reading& r) {
  const Step& s = r.step;
  TIVRAK_ASSIGN_OR_RETURN(std::string name, OptionalString(r.d, "name"));
  TIVRAK_ASSIGN_OR_RETURN(api::GetConfigurationsResponse all,
                          s.Call("getConfiguration", s.client->GetConfigurations(s.ctx, {})));
  api::GetConfigurationsResponse shown;
  std::string id;
  if (name.empty()) {
    // The ID has to be taken before the next line moves the list away. It is that of the first
    // configuration listed: IDs 7 and 9 give "7", and an empty list gives "0", so a read that
    // finds nothing still has an ID.
    id = std::to_string(all.Configurations.empty() ? 0 : all.Configurations.front().ID);
    shown = std::move(all);
  } else {
    // The comparison is exact, including case, and the first match wins.
    auto it = std::find_if(all.Configurations.begin(), all.Configurations.end(),
                           [&name](const api::GetConfigurationResponse& c) { return c.Name == name; });
    // Fails before any attribute is set, so an unknown name leaves no half-filled result.
    if (it == all.Configurations.end()) return Errorf("configuration '{}' not found", name);
    // Refers into `all`, which stays intact in this branch; moving `all` before the last use below
    // would leave the reference dangling or empty.
    const api::GetConfigurationResponse& c = *it;
    TIVRAK_RETURN_IF_ERROR(SetAll(r.d, {{"config_id", Val::Int64(c.ID)},
                                        {"latest_version", Val::Int64(c.LatestVersion)},
                                        {"staging_version", Val::Int64(c.StagingVersion)},
                                        {"production_version", Val::Int64(c.ProductionVersion)}}));
    // The hosts are those of the latest version, which may differ from the versions active in
    // staging and production.
    auto req = VersionRequest<api::GetSelectedHostnamesRequest>(c.ID, c.LatestVersion);
    TIVRAK_ASSIGN_OR_RETURN(api::GetSelectedHostnamesResponse hosts,
                            s.Call("GetSelectedHostnames", s.client->GetSelectedHostnames(s.ctx, req)));
    std::vector<std::string> names;
    for (const api::Hostname& h : hosts.HostnameList) names.push_back(h.Hostname);
    TIVRAK_RETURN_IF_ERROR(Set(r.d, "host_names", names));
    id = std::to_string(c.ID);
    // Added as a copy, so the output text has the same shape as the full listing, with one
    // element.
    shown.Configurations.push_back(c);
  }
  TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(shown), "configuration", false));
  out.id = std::move(id);
  return out;
}

// Sets the latest version whatever the answer lists, and the two statuses only when the wanted
// version is in the list. With versions 3 and 4 listed and 5 asked for, the loop sets nothing and
// the read still succeeds.
Result<Output> ReadVersions(Reading& r) {
  const Step& s = r.step;
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, OptionalInt(r.d, "version"));
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetConfigurationVersionsResponse versions,
      s.Call("getConfigurationVersion", s.client->GetConfigurationVersions(s.ctx, {r.config_id, version})));
  TIVRAK_RETURN_IF_ERROR(Set(r.d, "latest_version", Val::Int64(versions.LastCreatedVersion)));
  for (const auto& v : versions.VersionList) {
    if (v.Version != version) continue;
    TIVRAK_RETURN_IF_ERROR(SetAll(r.d, {{"config_id", Val::Int64(v.ConfigID)},
                                        {"staging_status", v.Staging.Status},
                                        {"production_status", v.Production.Status}}));
  }
  // The answer names the configuration; an answer without one is the configuration asked for.
  const int64_t id = versions.ConfigID != 0 ? versions.ConfigID : r.config_id;
  // Moves `versions` away, so the ID above must be worked out first.
  TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(versions), "configurationVersion", false));
  out.id = std::to_string(id);
  return out;
}

}  // namespace

// The name is the only input; `config_id` is computed here, whereas the version data source takes
// it as an argument. The rule that an unmatched `name` fails mirrors the error
// `ReadConfigurations` returns, so the two must change together.
sdk::Resource ConfigurationDataSource() {
  return DataSource({
      .name = "dataSourceConfigurationRead",
      .schema =
          {
              {"name", sdk::String().Optional().Description(
                           "Name of a specific security information for which to retrieve information")},
              {"config_id",
               sdk::Int().Computed().Description("Unique identifier of the security configuration")},
              {"latest_version",
               sdk::Int().Computed().Description("Latest version of the security configuration")},
              {"staging_version", sdk::Int().Computed().Description(
                                      "Version of the security configuration currently deployed in staging")},
              {"production_version",
               sdk::Int().Computed().Description(
                   "Version of the security configuration currently deployed in production")},
              {"host_names", sdk::ListOf(sdk::String())
                                 .Computed()
                                 .Description("Hostnames to be protected by the new configuration")},
              {"output_text", OutputTextAttr()},
          },
      // Without a name it lists every configuration and names no hosts; a name is looked for
      // among them.
      .nothing_matches = NothingMatches::Null("host_names").UnmatchedFails({"name"}),
      .read = ReadConfigurations,
  });
}

// Declares an empty result as acceptable, unlike the look-up by name, because `ReadVersions`
// returns no error for a version that is not listed. Code that uses the statuses must therefore
// allow for their being unset.
sdk::Resource ConfigurationVersionDataSource() {
  return DataSource({
      .name = "dataSourceConfigurationVersionRead",
      .schema =
          {
              {"config_id", ConfigIDArg()},
              {"version", sdk::Int().Optional().Description(
                              "Version of the security configuration for which to return information")},
              {"latest_version",
               sdk::Int().Computed().Description("Latest version of the security configuration")},
              {"staging_status",
               sdk::String().Computed().Description("Status of the specified version in staging")},
              {"production_status",
               sdk::String().Computed().Description("Status of the specified version in production")},
              {"output_text", OutputTextAttr()},
          },
      .latest_version = false,
      .nothing_matches = NothingMatches::Empty(),
      .read = ReadVersions,
  });
}

}  // namespace tivrak::provider::products::appsec
