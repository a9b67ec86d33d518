// The cloud-access data sources: keys by name, their versions, the properties and environments
// that use a version. Each read is one look-up (the properties one, one call per version).
#include <fmt/format.h>

#include "apiclient/cloudaccess/cloudaccess.h"
#include "apiclient/log/log.h"
#include "provider/core/common/date/date.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/cloudaccess/cloudaccess.h"

namespace tivrak::provider::products::cloudaccess {

namespace {

namespace api = apiclient::cloudaccess;
namespace framework = tfplugin::framework;
namespace value = tfplugin::value;
using framework::Int64;
using framework::String;
using typed::Op;

template <typename T>
using Objects = framework::Nested<std::vector<T>>;

// A list built by appending: null when nothing was appended.
template <typename T>
Objects<T> Appended(std::vector<T> items) {
  if (items.empty()) return Objects<T>();
  return Objects<T>(std::move(items));
}


struct GroupModel {
  Int64 group_id;
  String group_name;
  framework::List contracts_ids;
  TIVRAK_ROWS(GroupModel,
              TIVRAK_ATTR(group_id)
                  .Computed("The ID of a group that the key is assigned to.")
                  .Copy(&api::Group::GroupID),
              TIVRAK_ATTR(group_name).Computed("The name of that group.").Copy(&api::Group::GroupName),
              TIVRAK_ATTR(contracts_ids).Computed("The contracts of the key for that group."))
};

struct NetworkModel {
  String additional_cdn, security_network;
  TIVRAK_ROWS(NetworkModel, TIVRAK_ATTR(additional_cdn).Computed("RUSSIA_CDN or CHINA_CDN when set."),
              TIVRAK_ATTR(security_network).Computed("STANDARD_TLS or ENHANCED_TLS."))
};

struct KeyModel {
  String access_key_name;
  Int64 access_key_uid;
  String authentication_method, created_time, created_by;
  Int64 latest_version;
  Objects<GroupModel> groups;
  framework::Nested<NetworkModel> network_configuration;
  using K = api::AccessKeyResponse;
  TIVRAK_ROWS(KeyModel,
              TIVRAK_ATTR(access_key_name).Required("Name of the key to find.").Copy(&K::AccessKeyName),
              TIVRAK_ATTR(access_key_uid).Computed("Identifier of the key found.").Copy(&K::AccessKeyUID),
              TIVRAK_ATTR(authentication_method)
                  .Computed("The signing process that the key is used with, such as `AWS4_HMAC_SHA256`.")
                  .Copy(&K::AuthenticationMethod),
              TIVRAK_ATTR(created_time).Computed("Creation time as RFC 3339 text."),
              TIVRAK_ATTR(created_by).Computed("User name of the creator.").Copy(&K::CreatedBy),
              TIVRAK_ATTR(latest_version)
                  .Computed("The number of the key's most recent version.")
                  .Copy(&K::LatestVersion),
              TIVRAK_ATTR(groups).Computed("The groups the key is assigned to."),
              TIVRAK_ATTR(network_configuration).Computed("The secure network the key is deployed to."))
};

struct KeysModel {
  Objects<KeyModel> access_keys;
  TIVRAK_ROWS(KeysModel,
              TIVRAK_ATTR(access_keys).Computed("Every access key of the account, one entry each."))
};

struct VersionModel {
  String cloud_access_key_id, created_time, created_by, deployment_status;
  Int64 version;
  String version_guid;
  using V = api::AccessKeyVersion;
  TIVRAK_ROWS(VersionModel,
              TIVRAK_ATTR(cloud_access_key_id)
                  .Computed("Key ID issued by the cloud provider.")
                  .Copy(&V::CloudAccessKeyID),
              TIVRAK_ATTR(created_time).Computed("Creation time as RFC 3339 text."),
              TIVRAK_ATTR(created_by).Computed("User name of the creator.").Copy(&V::CreatedBy),
              TIVRAK_ATTR(deployment_status).Computed("PENDING_DELETION, ACTIVE or PENDING_ACTIVATION."),
              TIVRAK_ATTR(version).Computed("The number of the key version.").Copy(&V::Version),
              TIVRAK_ATTR(version_guid)
                  .Computed("The globally unique identifier of the key version.")
                  .Copy(&V::VersionGUID))
};

struct VersionsModel {
  String access_key_name;
  Int64 access_key_uid;
  Objects<VersionModel> access_key_versions;
  TIVRAK_ROWS(VersionsModel, TIVRAK_ATTR(access_key_name).Required("Name of the key whose versions are listed."),
              TIVRAK_ATTR(access_key_uid).Computed("Identifier of that key."),
              TIVRAK_ATTR(access_key_versions).Computed("The key's versions, in the platform's order."))
};

struct PropertyModel {
  Int64 access_key_version;
  String property_id, property_name;
  Int64 staging_version, production_version;
  using P = api::Property;
  TIVRAK_ROWS(
      PropertyModel, TIVRAK_ATTR(access_key_version).Computed("The key version that the property uses."),
      TIVRAK_ATTR(property_id).Computed("The ID of a property that uses the key.").Copy(&P::PropertyID),
      TIVRAK_ATTR(property_name).Computed("The name of that property.").Copy(&P::PropertyName),
      TIVRAK_ATTR(staging_version).Computed("The property version on staging.").Copy(&P::StagingVersion),
      TIVRAK_ATTR(production_version)
          .Computed("The property version on production.")
          .Copy(&P::ProductionVersion))
};

struct PropertiesModel {
  String access_key_name;
  Objects<PropertyModel> properties;
  Int64 access_key_uid;
  TIVRAK_ROWS(PropertiesModel, TIVRAK_ATTR(access_key_name).Required("Name of the key."),
              TIVRAK_ATTR(properties).Computed("One entry per property found."),
              TIVRAK_ATTR(access_key_uid).Computed("Identifier of that key."))
};

struct AssociatedPropertyModel {
  String property_id, property_name;
  Int64 staging_version, production_version;
  using P = api::AssociatedProperty;
  TIVRAK_ROWS(
      AssociatedPropertyModel,
      TIVRAK_ATTR(property_id)
          .Computed("The ID of a property that uses the key version.")
          .Copy(&P::PropertyID),
      TIVRAK_ATTR(property_name).Computed("The name of that property.").Copy(&P::PropertyName),
      TIVRAK_ATTR(staging_version).Computed("The property version on staging.").Copy(&P::StagingVersion),
      TIVRAK_ATTR(production_version)
          .Computed("The property version on production.")
          .Copy(&P::ProductionVersion))
};

struct EnvironmentModel {
  String workspace_name, workspace_display_name, environment_name, environment_display_name;
  Int64 staging_version, production_version;
  using E = api::AssociatedEnvironment;
  TIVRAK_ROWS(
      EnvironmentModel,
      TIVRAK_ATTR(workspace_name)
          .Computed("The name of the Zimbrel workspace of an environment that uses the key version.")
          .Copy(&E::WorkspaceName),
      TIVRAK_ATTR(workspace_display_name)
          .Computed("The workspace's name as shown to users.")
          .Copy(&E::WorkspaceDisplayName),
      TIVRAK_ATTR(environment_name)
          .Computed("The name of the environment that uses the key version.")
          .Copy(&E::EnvironmentName),
      TIVRAK_ATTR(environment_display_name)
          .Computed("The environment's name as shown to users.")
          .Copy(&E::EnvironmentDisplayName),
      TIVRAK_ATTR(staging_version).Computed("The environment version on staging.").Copy(&E::StagingVersion),
      TIVRAK_ATTR(production_version)
          .Computed("The environment version on production.")
          .Copy(&E::ProductionVersion))
};

struct AssociationModel {
  Objects<AssociatedPropertyModel> properties;
  Objects<EnvironmentModel> environments;
  using U = api::UsageAssociations;
  TIVRAK_ROWS(AssociationModel,
              TIVRAK_ATTR(properties).Computed("The properties using the version.").Copy(&U::Properties),
              TIVRAK_ATTR(environments).Computed("The environments using the version.").Copy(&U::Environments))
};

struct AssociationsModel {
  Int64 access_key_uid, version;
  Objects<AssociationModel> associations;
  using A = api::GetAccessKeyVersionAssociationsResponse;
  TIVRAK_ROWS(AssociationsModel, TIVRAK_ATTR(access_key_uid).Required("Identifier of the key."),
              TIVRAK_ATTR(version).Required("The key version."),
              TIVRAK_ATTR(associations).Computed("Where the version is used.").Copy(&A::Associations))
};

void Debug(const Op& op, const char* line) { apiclient::log::FromContext(op.ctx)->Debug(line); }

Result<String> Written(Op& op, const Time& t) {
  Result<std::string> text = common::date::ToString(t);
  if (!text.ok()) return op.AddError("error parsing date:", text.error().Message());
  return String::Known(*text);
}

Result<KeyModel> KeyFrom(Op& op, const api::AccessKeyResponse& k) {
  KeyModel m;
  typed::FromAPI(k, m);
  TIVRAK_ASSIGN_OR_RETURN(m.created_time, Written(op, k.CreatedTime));
  std::vector<GroupModel> groups;
  for (const api::Group& g : k.Groups) {
    GroupModel& gm = groups.emplace_back();
    typed::FromAPI(g, gm);
    std::vector<value::Value> ids;
    for (const std::string& c : g.ContractIDs) ids.push_back(value::Value::String(c));
    gm.contracts_ids = framework::List::Known(value::Type::String(), std::move(ids));
  }
  m.groups = Appended(std::move(groups));
  if (k.NetworkConfiguration) {
    const api::SecureNetwork& n = *k.NetworkConfiguration;
    m.network_configuration = NetworkModel{
        n.AdditionalCDN ? String::Known(n.AdditionalCDN->str()) : String::Null(), String::Known(n.SecurityNetwork.str())};
  }
  return m;
}

Result<api::ListAccessKeysResponse> ListKeys(Op& op, const std::string& summary) {
  auto keys = op.Client(api::Client)->ListAccessKeys(op.ctx, {});
  if (!keys.ok()) return op.AddError(summary, keys.error().Message());
  return keys;
}

// The first key of that exact name, in the platform's order.
const api::AccessKeyResponse* Named(const api::ListAccessKeysResponse& keys, const std::string& name) {
  for (const api::AccessKeyResponse& k : keys.AccessKeys) {
    if (k.AccessKeyName == name) return &k;
  }
  return nullptr;
}

Status ReadKey(Op& op, KeyModel& m) {
  Debug(op, "CloudAccess Key DataSource Read");
  TIVRAK_ASSIGN_OR_RETURN(auto keys, ListKeys(op, "reading cloud access key"));
  const api::AccessKeyResponse* k = Named(keys, m.access_key_name.ValueString());
  if (!k) return op.AddError("No matching key", "no key with given name");
  TIVRAK_ASSIGN_OR_RETURN(m, KeyFrom(op, *k));
  return Ok();
}

Status ReadKeys(Op& op, KeysModel& m) {
  Debug(op, "CloudAccess Keys DataSource Read");
  TIVRAK_ASSIGN_OR_RETURN(auto keys, ListKeys(op, "cloud access keys: ListAccessKeys failed:"));
  std::vector<KeyModel> out;
  for (const api::AccessKeyResponse& k : keys.AccessKeys) {
    TIVRAK_ASSIGN_OR_RETURN(KeyModel km, KeyFrom(op, k));
    out.push_back(std::move(km));
  }
  m.access_keys = Appended(std::move(out));
  return Ok();
}

Status ReadVersions(Op& op, VersionsModel& m) {
  Debug(op, "CloudAccess Key Versions DataSource Read");
  TIVRAK_ASSIGN_OR_RETURN(auto keys, ListKeys(op, "reading cloud access key"));
  const api::AccessKeyResponse* k = Named(keys, m.access_key_name.ValueString());
  if (!k || k->AccessKeyUID == 0) return op.AddError("No matching key", "no key with given name");
  auto versions = op.Client(api::Client)->ListAccessKeyVersions(op.ctx, {k->AccessKeyUID});
  if (!versions.ok()) return op.AddError("reading cloud access key versions", versions.error().Message());
  std::vector<VersionModel> out;
  for (const api::AccessKeyVersion& v : versions->AccessKeyVersions) {
    VersionModel& vm = out.emplace_back();
    typed::FromAPI(v, vm);
    TIVRAK_ASSIGN_OR_RETURN(vm.created_time, Written(op, v.CreatedTime));
    vm.deployment_status = String::Known(v.DeploymentStatus.str());
  }
  m.access_key_versions = Appended(std::move(out));
  m.access_key_uid = Int64::Known(k->AccessKeyUID);
  return Ok();
}

Status ReadProperties(Op& op, PropertiesModel& m) {
  Debug(op, "CloudAccess Key Properties DataSource Read");
  constexpr const char* kWhat = "cloud access key properties";
  TIVRAK_ASSIGN_OR_RETURN(auto keys, ListKeys(op, fmt::format("{}: ListAccessKeys failed:", kWhat)));
  const api::AccessKeyResponse* k = Named(keys, m.access_key_name.ValueString());
  if (!k) {
    return op.AddError(fmt::format("{}:", kWhat),
                       fmt::format("access key with name: '{}' does not exist", m.access_key_name.ValueString()));
  }
  m.access_key_uid = Int64::Known(k->AccessKeyUID);
  auto client = op.Client(api::Client);
  auto versions = client->ListAccessKeyVersions(op.ctx, {k->AccessKeyUID});
  if (!versions.ok()) {
    return op.AddError(fmt::format("{}: ListAccessKeyVersions failed:", kWhat), versions.error().Message());
  }
  std::vector<PropertyModel> out;
  for (const api::AccessKeyVersion& v : versions->AccessKeyVersions) {
    auto found = client->LookupProperties(op.ctx, {k->AccessKeyUID, v.Version});
    if (!found.ok()) return op.AddError(fmt::format("{}: LookupProperties failed:", kWhat), found.error().Message());
    for (const api::Property& p : found->Properties) {
      if (!p.StagingVersion && !p.ProductionVersion) continue;
      PropertyModel& pm = out.emplace_back();
      typed::FromAPI(p, pm);
      pm.access_key_version = Int64::Known(v.Version);
    }
  }
  m.properties = Appended(std::move(out));
  return Ok();
}

Status ReadAssociations(Op& op, AssociationsModel& m) {
  Debug(op, "CloudAccess Key Version Associations DataSource Read");
  auto got = op.Client(api::Client)
                 ->GetAccessKeyVersionAssociations(op.ctx, {m.access_key_uid.ValueInt64(), m.version.ValueInt64()});
  if (!got.ok()) {
    return op.AddError("cloud access key associations: GetAccessKeyVersionAssociations failed:", got.error().Message());
  }
  typed::FromAPI(*got, m);  // always lists, empty when the platform sends none
  return Ok();
}

}  // namespace

framework::DataSourceFactory NewKeyDataSource() {
  return typed::NewDataSource<KeyModel>(
      {.type_name = "tivrak_cloudaccess_key",
       .name = "Access Key",
       .schema = [] { return typed::SchemaOf<KeyModel>("Reads one cloud access key by its name."); },
       .nothing_matches = typed::NothingMatches::Error(),
       .read = ReadKey});
}

framework::DataSourceFactory NewKeysDataSource() {
  return typed::NewDataSource<KeysModel>(
      {.type_name = "tivrak_cloudaccess_keys",
       .name = "Access Keys",
       .schema = [] { return typed::SchemaOf<KeysModel>("Lists the account's cloud access keys."); },
       .nothing_matches = typed::NothingMatches::Null("access_keys"),
       .read = ReadKeys});
}

framework::DataSourceFactory NewKeyVersionsDataSource() {
  return typed::NewDataSource<VersionsModel>(
      {.type_name = "tivrak_cloudaccess_key_versions",
       .name = "Access Key Versions",
       .schema = [] { return typed::SchemaOf<VersionsModel>("Lists the versions of a cloud access key."); },
       .nothing_matches = typed::NothingMatches::Null("access_key_versions").UnmatchedFails({"access_key_name"}),
       .read = ReadVersions});
}

framework::DataSourceFactory NewKeyPropertiesDataSource() {
  return typed::NewDataSource<PropertiesModel>(
      {.type_name = "tivrak_cloudaccess_key_properties",
       .name = "Access Key Properties",
       .schema =
           [] {
             framework::Schema s = typed::SchemaOf<PropertiesModel>("Lists the properties that use a cloud access key.");
             s.deprecation_message =
                 "This data source is deprecated. Use `tivrak_cloudaccess_key_version_associations` instead.";
             return s;
           },
       .nothing_matches = typed::NothingMatches::Null("properties").UnmatchedFails({"access_key_name"}),
       .read = ReadProperties});
}

framework::DataSourceFactory NewKeyAssociationsDataSource() {
  return typed::NewDataSource<AssociationsModel>(
      {.type_name = "tivrak_cloudaccess_key_version_associations",
       .name = "Access Key Version Associations",
       .schema =
           [] {
             return typed::SchemaOf<AssociationsModel>(
                 "Lists the properties and environments that use a version of a cloud access key.");
           },
       .nothing_matches =
           typed::NothingMatches::Empty("associations").UnknownParent({"access_key_uid", "version"}),
       .read = ReadAssociations});
}

}  // namespace tivrak::provider::products::cloudaccess
