// The property data sources: tivrak_properties (the properties of a contract and group),
// tivrak_properties_search (versions found by name, hostname or edge hostname) and tivrak_property
// (one property by name, at its latest or a given version).
#include "base/json.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/property/errors.h"
#include "provider/products/property/internal.h"
#include "provider/products/property/property.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
namespace tf = common::tf;
using common::str::AddPrefix;
using sdk::Val;

namespace {

Val ActiveVersion(const std::optional<int64_t>& v) { return Val::Int64(v.value_or(0)); }

Status ReadProperties(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto m = meta::Must(meta);
  auto logger = m->Log({"TUMVEL", "dataPropertiesRead"});
  const Context c = WithOperationLog(ctx, logger);
  logger->Debug("Listing Properties");
  TIVRAK_ASSIGN_OR_RETURN(std::string group_id, tf::GetStringValue("group_id", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string contract_id, tf::GetStringValue("contract_id", d));
  group_id = AddPrefix(group_id, kGroupPrefix);
  contract_id = AddPrefix(contract_id, kContractPrefix);
  Result<tumvel::GetPropertiesResponse> got = TUMVELClient(*m)->GetProperties(c, {contract_id, group_id});
  if (!got.ok()) return Errorf("error listing properties: {}", Text(got.error()));
  d.SetId(group_id + contract_id);
  std::vector<Val> properties;
  for (const tumvel::Property& p : got->Properties.Items) {
    properties.push_back(Val(std::map<std::string, Val>{
        {"contract_id", p.ContractID},
        {"group_id", p.GroupID},
        {"latest_version", Val::Int64(p.LatestVersion)},
        {"note", p.Note},
        {"production_version", ActiveVersion(p.ProductionVersion)},
        {"property_id", p.PropertyID},
        {"property_name", p.PropertyName},
        {"staging_version", ActiveVersion(p.StagingVersion)},
        {"property_type", p.PropertyType.value_or("")},
    }));
  }
  if (Status st = d.Set("properties", Val(std::move(properties))); !st.ok()) {
    return Errorf("error setting properties: {}", Text(st.error()));
  }
  return Ok();
}

Status SearchProperties(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto m = meta::Must(meta);
  m->Log({"TUMVEL", "dataPropertiesSearchRead"})->Debug("Searching properties");
  TIVRAK_ASSIGN_OR_RETURN(std::string key, tf::GetStringValue("key", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string value, tf::GetStringValue("value", d));
  Result<tumvel::SearchResponse> found = TUMVELClient(*m)->SearchProperties(ctx, {key, value});
  if (!found.ok()) return Errorf("could not load properties: {}", Text(found.error()));
  d.SetId(key + ":" + value);
  std::vector<Val> properties;
  for (const tumvel::SearchItem& i : found->Versions.Items) {
    properties.push_back(Val(std::map<std::string, Val>{
        {"account_id", i.AccountID},
        {"asset_id", i.AssetID},
        {"contract_id", i.ContractID},
        {"group_id", i.GroupID},
        {"property_id", i.PropertyID},
        {"property_version", Val::Int64(i.PropertyVersion)},
        {"property_name", i.PropertyName},
        {"edge_hostname", i.EdgeHostname},
        {"hostname", i.Hostname},
        {"production_status", i.ProductionStatus},
        {"staging_status", i.StagingStatus},
        {"updated_by_user", i.UpdatedByUser},
        {"updated_date", i.UpdatedDate},
    }));
  }
  if (Status st = d.Set("properties", Val(std::move(properties))); !st.ok()) {
    return Errorf("error setting properties: {}", Text(st.error()));
  }
  return Ok();
}

Status ReadProperty(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto m = meta::Must(meta);
  auto logger = m->Log({"TUMVEL", "dataPropertyRead"});
  const Context c = WithOperationLog(ctx, logger);
  logger->Debug("Reading Property");
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("name", d));
  TIVRAK_ASSIGN_OR_RETURN(tumvel::Property property, FindProperty(c, name, *m));
  Result<int64_t> version = tf::GetIntValue("version", d);
  if (version.ok()) {
    property.LatestVersion = *version;
  } else if (!Is(version.error(), tf::ErrNotFound())) {
    return version.error();
  }

  tumvel::GetRuleTreeRequest tree_req;
  tree_req.PropertyID = property.PropertyID;
  tree_req.PropertyVersion = property.LatestVersion;
  tree_req.ContractID = property.ContractID;
  tree_req.GroupID = property.GroupID;
  Result<tumvel::GetRuleTreeResponse> tree = TUMVELClient(*m)->GetRuleTree(c, tree_req);
  if (!tree.ok()) return Errorf("{}: {}", ErrRulesNotFound, Text(tree.error()));
  // The whole answer, with its property, version, etag and rule format, not only the tree.
  TIVRAK_ASSIGN_OR_RETURN(std::string rules_json, json::Marshal(*tree));
  if (Status st = d.Set("rules", rules_json); !st.ok()) {
    return Errorf("{}: {}", tf::ErrValueSet(), Quote(st.error().Message()));
  }

  Result<tumvel::GetPropertyVersionsResponse> got = TUMVELClient(*m)->GetPropertyVersion(
      c, {property.PropertyID, property.LatestVersion, property.ContractID, property.GroupID});
  if (!got.ok()) return Errorf("{}: {}", ErrVersionNotFound, Text(got.error()));

  Status st = tf::SetAttrs(d, {{"asset_id", property.AssetID},
                               {"contract_id", property.ContractID},
                               {"group_id", property.GroupID},
                               {"property_id", property.PropertyID},
                               {"latest_version", Val::Int64(property.LatestVersion)},
                               {"production_version", ActiveVersion(property.ProductionVersion)},
                               {"staging_version", ActiveVersion(property.StagingVersion)},
                               {"property_type", property.PropertyType.value_or("")},
                               {"note", got->Version.Note},
                               {"product_id", got->Version.ProductID},
                               {"rule_format", got->Version.RuleFormat}});
  if (!st.ok()) return Errorf("{}: {}", tf::ErrValueSet(), Quote(st.error().Message()));
  d.SetId(property.PropertyID);
  return Ok();
}

}  // namespace

sdk::Resource DataSourceProperties() {
  sdk::Resource r;
  r.schema = {
      {"group_id", sdk::String().Required().Validate(tf::IsNotBlank)},
      {"contract_id", sdk::String().Required().Validate(tf::IsNotBlank)},
      {"properties",
       sdk::ListOf(
           sdk::Block({
               {"contract_id", sdk::String().Computed()},
               {"group_id", sdk::String().Computed()},
               {"latest_version", sdk::Int().Computed()},
               {"note", sdk::String().Computed()},
               {"production_version", sdk::Int().Computed()},
               {"property_id", sdk::String().Computed()},
               {"property_name", sdk::String().Computed()},
               {"staging_version", sdk::Int().Computed()},
               {"property_type", sdk::String().Computed().Description("Specifies the type of the property.")},
           }))
           .Computed()
           .Description("List of properties")},
  };
  r.read = schemamap::Run(ReadProperties);
  return r;
}

sdk::Resource DataSourcePropertiesSearch() {
  sdk::Resource block = sdk::Block({
      {"account_id", sdk::String().Computed()},
      {"asset_id", sdk::String().Computed()},
      {"contract_id", sdk::String().Computed()},
      {"group_id", sdk::String().Computed()},
      {"property_id", sdk::String().Computed()},
      {"property_version", sdk::Int().Computed()},
      {"property_name", sdk::String().Computed()},
      {"edge_hostname", sdk::String().Computed()},
      {"hostname", sdk::String().Computed()},
      {"production_status", sdk::String().Computed()},
      {"staging_status", sdk::String().Computed()},
      {"updated_by_user", sdk::String().Computed()},
      {"updated_date", sdk::String().Computed()},
  });
  sdk::Resource r;
  r.schema = {
      {"key",
       sdk::String()
           .Required()
           .Validate(tf::ValidateStringInSlice({"edgeHostname", "hostname", "propertyName"}))
           .Description("Key must have one of three values: 'edgeHostname', 'hostname' or 'propertyName'")},
      {"value", sdk::String().Required().Validate(tf::IsNotBlank).Description("Value of Search")},
      {"properties", sdk::ListOf(std::move(block)).Computed().Description("List of properties")},
  };
  r.read = schemamap::Run(SearchProperties);
  return r;
}

sdk::Resource DataSourceProperty() {
  sdk::Resource r;
  r.schema = {
      {"name", sdk::String().Required().Description("The name of property.")},
      {"version", sdk::Int().Optional().Description("The current version of the property.")},
      {"contract_id", sdk::String().Computed().Description("Contract ID assigned to the property.")},
      {"group_id", sdk::String().Computed().Description("Group ID assigned to the property.")},
      {"latest_version", sdk::Int().Computed().Description("Property's current latest version.")},
      {"note", sdk::String().Computed().Description("The client property notes.")},
      {"production_version",
       sdk::Int().Computed().Description(
           "Property's version currently activated in production (zero when not active in production).")},
      {"product_id", sdk::String().Computed().Description("Product ID assigned to the property.")},
      {"property_id", sdk::String().Computed().Description("The identifier of the property.")},
      {"rules", sdk::String().Computed().Description("Property rules as JSON.")},
      {"rule_format", sdk::String().Computed().Description("Rule format version.")},
      {"staging_version",
       sdk::Int().Computed().Description(
           "Property's version currently activated in staging (zero when not active in staging).")},
      {"asset_id",
       sdk::String().Computed().Description("ID of the property in the Identity and Access Management API.")},
      {"property_type", sdk::String().Computed().Description("Specifies the type of the property.")},
  };
  r.read = schemamap::Run(ReadProperty);
  return r;
}

}  // namespace tivrak::provider::products::property
