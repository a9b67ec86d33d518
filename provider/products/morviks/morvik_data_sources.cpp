// The read-only types of functions: a function with its newest bundle written to a local file,
// the version live on a network, environments and the places a function is configured in them,
// resource tiers by name, and the property rule that enables a function.
#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "apiclient/http/message.h"
#include "base/json.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/morviks/activations.h"
#include "provider/products/morviks/bundle.h"
#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/shared.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::morviks {

namespace {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
namespace framework = tfplugin::framework;

// ---- tivrak_morvik ----

Result<int64_t> GetMorvikIDByName(const Calls& c, const std::string& name) {
  TIVRAK_ASSIGN_OR_RETURN(api::ListMorviksIDResponse all, c.client->ListMorviksID(c.ctx, {}));
  std::vector<int64_t> found;
  for (const api::MorvikID& f : all.Morviks) {
    if (f.Name == name) found.push_back(f.MorvikId);
  }
  if (found.empty()) return Errorf("no morviks found with the given name: {}", name);
  if (found.size() > 1) {
    return Errorf("multiple morviks found with the given name: {}. Try using the morvik ID instead", name);
  }
  return found.front();
}

// Truncated or made, with the directories it lives in.
Status WriteBundleFile(const std::string& path, const std::string& bytes) {
  if (path.find('/') != std::string::npos) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) return Errorf("could not create a file with specified path ({}): {}", path, ec.message());
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Errorf("could not create a file with specified path ({}): {}", path, std::strerror(errno));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return Errorf("could not copy bundle content to file: ({}): {}", path, std::strerror(errno));
  return Ok();
}

Status ReadMorvik(schemamap::Op& op) {
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Reading Morvik");
  Result<int64_t> id = tf::GetIntValue("morvik_id", op.d);
  if (!id.ok()) {
    if (!Is(id.error(), tf::ErrNotFound())) return Errorf("could not read morvik ID: {}", id.error());
    Result<std::string> name = tf::GetStringValue("name", op.d);
    if (!name.ok()) return Errorf("could not get morvik name: {}", name.error());
    id = GetMorvikIDByName(c, *name);
    if (!id.ok()) return Errorf("could not get morvik by name: {}", id.error());
  }
  Result<api::MorvikID> got = c.client->GetMorvikID(c.ctx, {*id});
  if (!got.ok()) return Errorf("could not get morvik by ID: {}: {}", *id, got.error());
  Result<api::ListMorvikVersionsResponse> versions = c.client->ListMorvikVersions(c.ctx, {*id});
  if (!versions.ok()) return Errorf("could not list morvik versions: {}", versions.error());

  std::map<std::string, sdk::Val> attrs = {{"morvik_id", sdk::Val::Int64(got->MorvikId)},
                                           {"name", sdk::Val(got->Name)},
                                           {"group_id", sdk::Val(std::to_string(got->GroupID))},
                                           {"resource_tier_id", sdk::Val::Int64(got->ResourceTierID)}};
  if (!versions->MorvikVersions.empty()) {
    Result<std::string> latest = GetLatestMorvikIDBundleVersion(*versions);
    if (!latest.ok()) return Errorf("could not indicate the latest version for morvik bundle: {}", latest.error());
    Result<api::Bundle> content = c.client->GetMorvikVersionContent(c.ctx, {*id, *latest});
    if (!content.ok()) return Errorf("coult not get version content: {}", content.error());
    // Held once: hashed, written and validated from the same bytes.
    Result<std::string> bytes = content->ReadAll();
    if (!bytes.ok()) return Errorf("could not read content of a bundle: {}", bytes.error());
    Result<std::string> hash = GetSHAFromBundleBytes(*bytes);
    if (!hash.ok()) return Errorf("could not calculate bundle hash:  {}", hash.error());
    Result<std::string> path = tf::GetStringValue("local_bundle", op.d);
    if (!path.ok()) return Errorf("could not get local bundle: {}", path.error());
    TIVRAK_RETURN_IF_ERROR(WriteBundleFile(*path, *bytes));
    Result<api::ValidateBundleResponse> checked = c.client->ValidateBundle(c.ctx, {api::Bundle::Of(*bytes)});
    if (!checked.ok()) return Errorf("could not validate a bundle: {}", checked.error());
    if (!checked->Errors.empty()) return Errorf("local bundle is not valid: {}", FormatIssues(checked->Errors));
    Result<std::vector<std::string>> warnings = ConvertWarningsToListOfStrings(*checked);
    if (!warnings.ok()) return Errorf("cannot marshal json: {}", warnings.error());
    attrs["local_bundle_hash"] = sdk::Val(*hash);
    attrs["version"] = sdk::Val(*latest);
    attrs["warnings"] = sdk::Val(*warnings);
  }
  if (Status set = tf::SetAttrs(op.d, attrs); !set.ok())
    return Errorf("could not set attributes: {}:", set.error());
  op.d.SetId(std::to_string(got->MorvikId));
  return Ok();
}

// ---- tivrak_morvik_activation ----

Status ReadMorvikActivation(schemamap::Op& op, const ActivationResourceConfig& config) {
  sdk::ResourceData& d = op.d;
  Calls c(op.ctx, op.meta, op.logger());
  c.log->Debug("Reading Morvik Activations");
  Result<int64_t> id = tf::GetIntValue("morvik_id", d);
  if (!id.ok()) return Errorf("could not get morvik_id: {}", id.error());
  Result<std::string> network = tf::GetStringValue("network", d);
  if (!network.ok()) return Errorf("could not get network: {}", network.error());
  Result<api::Activation> current = GetCurrentActivation(c.ctx, *c.client, *id, *network, false, config);
  if (current.ok()) {
    if (Status st = d.Set("activation_id", sdk::Val::Int64(current->ActivationID)); !st.ok()) {
      return Errorf("could not set activation_id: {}", st.error());
    }
    if (Status st = d.Set("version", sdk::Val(current->Version)); !st.ok()) {
      return Errorf("could not set version: {}", st.error());
    }
  } else if (!Is(current.error(), ErrMorvikNotActive)) {
    return Errorf("could not get current activation: {}", current.error());
  }
  d.SetId(fmt::format("{}:{}", *id, *network));
  return Ok();
}

// ---- tivrak_morviks_resource_tier ----

Status ReadResourceTier(schemamap::Op& op) {
  op.log().Debug("Reading Resource Tier");
  auto client = op.Client(api::Client);
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, tf::GetStringValue("contract_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("resource_tier_name", op.d));
  api::ListResourceTiersRequest req;
  req.ContractID = std::string(common::str::TrimPrefix(contract, "ctr_"));
  TIVRAK_ASSIGN_OR_RETURN(api::ListResourceTiersResponse tiers, client->ListResourceTiers(op.ctx, req));
  for (const api::ResourceTier& tier : tiers.ResourceTiers) {
    if (tier.Name != name) continue;
    TIVRAK_RETURN_IF_ERROR(op.d.Set("resource_tier_id", sdk::Val::Int64(tier.ID)));
    op.d.SetId(fmt::format("{}:{}", contract, name));
    return Ok();
  }
  return Errorf("Resource tier with name: '{}' was not found", name);
}

// ---- tivrak_morviks_property_rules ----

struct RuleOptions {
  bool Enabled = true;
  std::string MorvikID;
  TIVRAK_JSON_RECORD(RuleOptions);
};
struct PropertyRule {
  std::string Name = "morvik";
  RuleOptions Options;
  TIVRAK_JSON_RECORD(PropertyRule);
};

TIVRAK_JSON_DESCRIBE(RuleOptions, .Fields(TIVRAK_JSON_MEMBERS(Enabled, MorvikID)))
TIVRAK_JSON_DESCRIBE(PropertyRule, .Fields(TIVRAK_JSON_MEMBERS(Name, Options)))

Status ReadPropertyRules(schemamap::Op& op) {
  op.log().Debug("Generating Morvik rules JSON");
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, tf::GetIntValue("morvik_id", op.d));
  PropertyRule rule;
  // The rule format takes the function's ID as text.
  rule.Options.MorvikID = std::to_string(id);
  TIVRAK_ASSIGN_OR_RETURN(std::string text, json::MarshalIndent(rule, "", "  "));
  if (Status st = op.d.Set("json", sdk::Val(text)); !st.ok())
    return Errorf("{}: {}", tf::ErrValueSet(), st.error());
  op.d.SetId(std::to_string(id));
  return Ok();
}

// ---- typed: tivrak_morviks_environments ----

using framework::Bool;
using framework::Int64;
using framework::String;

struct EnvironmentModel {
  String environment_name, environment_display_name, profile_type, workspace_name, workspace_display_name;
  Int64 latest_version, staging_version;
  String staging_version_link;
  Int64 production_version;
  String production_version_link;
  Int64 dev_test_version;
  String dev_test_version_link;
  TIVRAK_ROWS(EnvironmentModel,
              TIVRAK_ATTR(environment_name)
                  .Computed("Unique internal name of the environment.")
                  .Copy(&api::Environment::EnvironmentName),
              TIVRAK_ATTR(environment_display_name)
                  .Computed("Human-readable display name of the environment.")
                  .Copy(&api::Environment::EnvironmentDisplayName),
              TIVRAK_ATTR(profile_type)
                  .Computed("Type of the environment profile (e.g. Production, Dev-test, Load-test).")
                  .Copy(&api::Environment::ProfileType),
              TIVRAK_ATTR(workspace_name)
                  .Computed("Unique internal name of the workspace in Tarnly.")
                  .Copy(&api::Environment::WorkspaceName),
              TIVRAK_ATTR(workspace_display_name)
                  .Computed("Human-readable display name of the workspace.")
                  .Copy(&api::Environment::WorkspaceDisplayName),
              TIVRAK_ATTR(latest_version)
                  .Computed("Most recently created version of the environment.")
                  .Copy(&api::Environment::LatestVersion),
              TIVRAK_ATTR(staging_version)
                  .Computed("Version currently active on the staging network. Null if no version is active on "
                            "staging.")
                  .Copy(&api::Environment::StagingVersion),
              TIVRAK_ATTR(staging_version_link)
                  .Computed("Link to the generated rule tree for the staging version. Null if no version is active "
                            "on staging.")
                  .Copy(&api::Environment::StagingVersionLink),
              TIVRAK_ATTR(production_version)
                  .Computed("Version currently active on the production network. Null if no version is active on "
                            "production.")
                  .Copy(&api::Environment::ProductionVersion),
              TIVRAK_ATTR(production_version_link)
                  .Computed("Link to the generated rule tree for the production version. Null if no version is "
                            "active on production.")
                  .Copy(&api::Environment::ProductionVersionLink),
              TIVRAK_ATTR(dev_test_version)
                  .Computed("Version currently active on the dev-test network. Null if no version is active on "
                            "dev-test.")
                  .Copy(&api::Environment::DevTestVersion),
              TIVRAK_ATTR(dev_test_version_link)
                  .Computed("Link to the generated rule tree for the dev-test version. Null if no version is active "
                            "on dev-test.")
                  .Copy(&api::Environment::DevTestVersionLink))
};

struct EnvironmentsModel {
  Int64 morvik_id;
  Bool active_only;
  Bool limited_access_to_environments;
  framework::Nested<std::vector<EnvironmentModel>> environments;
  TIVRAK_ROWS(EnvironmentsModel, TIVRAK_ATTR(morvik_id).Required("Unique identifier of the Morvik."),
              TIVRAK_ATTR(active_only)
                  .Optional("When true, filters results to include only environments where any version is currently "
                            "active on Production, Staging, or Dev-Test."),
              TIVRAK_ATTR(limited_access_to_environments)
                  .Computed("Indicates whether the results are limited due to access restrictions.")
                  .Copy(&api::ListEnvironmentsResponse::LimitedAccessToEnvironments),
              TIVRAK_ATTR(environments)
                  .Computed("List of environments where the Morvik is attached.")
                  .Copy(&api::ListEnvironmentsResponse::Environments))
};

Status ReadEnvironments(typed::Op& op, EnvironmentsModel& m) {
  api::ListEnvironmentsRequest req;
  req.MorvikID = m.morvik_id.ValueInt64();
  req.ActiveOnly = m.active_only.IsKnown() && m.active_only.ValueBool();
  Result<api::ListEnvironmentsResponse> got = op.Client(api::Client)->ListEnvironments(op.ctx, req);
  if (!got.ok()) return op.AddError("Read Environments failed", got.error().Message());
  typed::FromAPI(*got, m);
  return Ok();
}

// ---- typed: tivrak_morviks_environment_morvik_locations ----

struct LocationModel {
  String location;
  Bool continue_on_error;
  TIVRAK_ROWS(LocationModel,
              TIVRAK_ATTR(location)
                  .Computed("JSON pointer path within the ruleset where the Morvik behavior appears.")
                  .Copy(&api::MorvikLocation::Location),
              TIVRAK_ATTR(continue_on_error)
                  .Computed("Indicates whether the Morvik behavior has continue-on-error enabled.")
                  .Copy(&api::MorvikLocation::ContinueOnError))
};

struct LocationsModel {
  Int64 morvik_id;
  String workspace_name, environment_name;
  Int64 environment_version;
  framework::Nested<std::vector<LocationModel>> locations;
  TIVRAK_ROWS(LocationsModel, TIVRAK_ATTR(morvik_id).Required("Unique identifier of the Morvik."),
              TIVRAK_ATTR(workspace_name).Required("Name of the workspace in Tarnly.").With(typed::NotEmpty),
              TIVRAK_ATTR(environment_name).Required("Name of the environment within the workspace.").With(typed::NotEmpty),
              TIVRAK_ATTR(environment_version).Required("Version number of the environment."),
              TIVRAK_ATTR(locations)
                  .Computed("List of ruleset locations where the Morvik is referenced.")
                  .Copy(&api::ListMorvikLocationsForEnvironmentResponse::Locations))
};

Status ReadLocations(typed::Op& op, LocationsModel& m) {
  api::ListMorvikLocationsForEnvironmentRequest req;
  req.MorvikID = m.morvik_id.ValueInt64();
  req.WorkspaceName = m.workspace_name.ValueString();
  req.EnvironmentName = m.environment_name.ValueString();
  req.EnvironmentVersion = m.environment_version.ValueInt64();
  Result<api::ListMorvikLocationsForEnvironmentResponse> got =
      op.Client(api::Client)->ListMorvikLocationsForEnvironment(op.ctx, req);
  if (!got.ok()) return op.AddError("Read Morvik Locations in Environment failed", got.error().Message());
  typed::FromAPI(*got, m);
  return Ok();
}

}  // namespace

sdk::Resource MorvikDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "Morviks",
       .log_name = "dataMorvikRead",
       .description = "Get an morvik for given MorvikID",
       .schema =
           {
               {"morvik_id", sdk::Int()
                                 .Optional()
                                 .Computed()
                                 .AtLeastOneOf({"morvik_id", "name"})
                                 .Description("The unique identifier of the Morvik")},
               {"local_bundle",
                sdk::String()
                    .Optional()
                    .Default(sdk::Val("default_name.tgz"))
                    .Description("The path where the Morviks tgz code bundle will be stored")},
               {"name", sdk::String()
                            .Optional()
                            .Computed()
                            .AtLeastOneOf({"morvik_id", "name"})
                            .Validate(sdk::StringIsNotEmpty())
                            .Description("The Morvik name")},
               {"group_id",
                sdk::String().Computed().Description("Defines the group association for the Morvik")},
               {"resource_tier_id",
                sdk::Int().Computed().Description("The unique identifier of a resource tier")},
               {"local_bundle_hash",
                sdk::String().Computed().Description("The local bundle hash for the Morvik")},
               {"version", sdk::String().Computed().Description("The bundle version")},
               {"warnings", sdk::ListOf(sdk::String())
                                .Computed()
                                .Description("The list of warnings returned by Morvik validation")},
           },
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = ReadMorvik});
}

sdk::Resource MorvikActivationDataSource(ActivationResourceConfig config) {
  return schemamap::NewDataSource(
      {.log_key = "Morviks",
       .log_name = "dataMorvikActivationsRead",
       .description = "Fetch latest activation for given MorvikID",
       .schema =
           {
               {"morvik_id", sdk::Int().Required().Description("The unique identifier of the Morvik")},
               {"network", sdk::String()
                               .Required()
                               .Validate(sdk::StringInSlice({"STAGING", "PRODUCTION"}, false))
                               .Description("The network from which the activation will be fetched")},
               {"activation_id", sdk::Int().Computed().Description("A unique identifier of the activation")},
               {"version", sdk::String().Computed().Description("The version of Morvik")},
           },
       .nothing_matches = schemamap::NothingMatches::Null("version").UnknownParent({"morvik_id"}),
       .read = [config](schemamap::Op& op) { return ReadMorvikActivation(op, config); }});
}

sdk::Resource ResourceTierDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "Morviks",
       .log_name = "dataMorviksResourceTierRead",
       .description = "Reads a resource tier of a contract by its name.",
       .schema =
           {
               {"contract_id", sdk::String()
                                   .Required()
                                   .Stored(tf::AsWritten("ctr_"))
                                   .Description("Unique identifier of a contract")},
               {"resource_tier_name",
                sdk::String().Required().Description("Unique name of the resource tier")},
               {"resource_tier_id",
                sdk::Int().Computed().Description("Unique identifier of the resource tier")},
           },
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = ReadResourceTier});
}

sdk::Resource PropertyRulesDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "Morviks",
       .log_name = "dataMorviksPropertyRulesRead",
       .description = "Builds the property rule that enables an edge-compute function.",
       .schema =
           {
               {"morvik_id", sdk::Int().Required().Description("Unique identifier of an Morvik ID")},
               {"json", sdk::String().Computed().Description("Property rule enabling a selected Morvik")},
           },
       .nothing_matches = schemamap::NothingMatches::Local(),
       .read = ReadPropertyRules});
}

framework::DataSourceFactory EnvironmentsDataSource() {
  return typed::NewDataSource<EnvironmentsModel>(
      {.type_name = "tivrak_morviks_environments",
       .name = "Morviks Environments",
       .schema = [] { return typed::SchemaOf<EnvironmentsModel>("Retrieves all environments where an Morvik is attached."); },
       .nothing_matches = typed::NothingMatches::Empty("environments").UnknownParent({"morvik_id"}),
       .read = ReadEnvironments});
}

framework::DataSourceFactory EnvironmentMorvikLocationsDataSource() {
  return typed::NewDataSource<LocationsModel>(
      {.type_name = "tivrak_morviks_environment_morvik_locations",
       .name = "Morviks Environment Morvik Locations",
       .schema =
           [] {
             return typed::SchemaOf<LocationsModel>(
                 "Lists all locations in rulesets where an Morvik is configured within a specific environment "
                 "version.");
           },
       .nothing_matches = typed::NothingMatches::Empty("locations").UnknownParent({"morvik_id"}),
       .read = ReadLocations});
}

}  // namespace tivrak::provider::products::morviks
