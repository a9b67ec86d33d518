// The property data sources: tivrak_properties (the properties of a contract and group),
// tivrak_properties_search (versions found by name, hostname or edge hostname) and tivrak_property
// (one property by name, at its latest or a given version).
#include "base/json.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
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

// A property that is not active on a network has no version there, and 0 stands for that.
// PropertyRows and ReadProperty both convert through this function, so the list and the single
// property report it alike.
Val ActiveVersion(const std::optional<int64_t>& v) { return Val::Int64(v.value_or(0)); }
// A property without a type is shown as empty text, so the attribute always has a value.
std::string TypeOf(const std::optional<std::string>& t) { return t.value_or(""); }

// Each row ties an attribute to the member of the record that fills it. DataSourceProperties takes
// its schema from these rows and ReadProperties its values, so an attribute added here appears in
// both at once. Rows for numbers and optional members also name the conversion that turns them
// into a value.
const schemamap::Attrs& PropertyRows() {
  using P = tumvel::Property;
  // The table is built on the first call and shared by later ones, so callers can hold the
  // returned reference. C++ makes this initialisation run once even when several threads arrive
  // together.
  static const schemamap::Attrs rows{{
      schemamap::Attr("contract_id", sdk::String().Computed().Description(
                                         "The ID of the contract that the property belongs to."))
          .From(&P::ContractID),
      schemamap::Attr("group_id", sdk::String().Computed().Description(
                                      "The ID of the group that the property belongs to."))
          .From(&P::GroupID),
      schemamap::Attr("latest_version",
                      sdk::Int().Computed().Description("The number of the property's newest version."))
          .From(&P::LatestVersion, Val::Int64),
      schemamap::Attr("note",
                      sdk::String().Computed().Description("The notes on the property's latest version."))
          .From(&P::Note),
      schemamap::Attr(
          "production_version",
          sdk::Int().Computed().Description("The version active on the production network; 0 when none is."))
          .From(&P::ProductionVersion, ActiveVersion),
      schemamap::Attr("property_id",
                      sdk::String().Computed().Description("The property's ID, such as prp_12345."))
          .From(&P::PropertyID),
      schemamap::Attr("property_name",
                      sdk::String().Computed().Description("The name the property was created with."))
          .From(&P::PropertyName),
      schemamap::Attr("staging_version", sdk::Int().Computed().Description(
                                             "The version active on the staging network; 0 when none is."))
          .From(&P::StagingVersion, ActiveVersion),
      schemamap::Attr("property_type",
                      sdk::String().Computed().Description("Specifies the type of the property."))
          .From(&P::PropertyType, TypeOf),
  }};
  return rows;
}

// The counterpart of PropertyRows for search hits, used by DataSourcePropertiesSearch and
// SearchProperties. A row describes a matched version, not a property, so a property with two
// matching versions gives two blocks with the same property_id and different property_version
// values.
const schemamap::Attrs& SearchItemRows() {
  using I = tumvel::SearchItem;
  static const schemamap::Attrs rows{{
      schemamap::Attr("account_id",
                      sdk::String().Computed().Description("The ID of the account that holds the property."))
          .From(&I::AccountID),
      schemamap::Attr("asset_id", sdk::String().Computed().Description(
                                      "The ID of the property in the Identity and Access Management API."))
          .From(&I::AssetID),
      schemamap::Attr("contract_id", sdk::String().Computed().Description(
                                         "The ID of the contract that the property belongs to."))
          .From(&I::ContractID),
      schemamap::Attr("group_id", sdk::String().Computed().Description(
                                      "The ID of the group that the property belongs to."))
          .From(&I::GroupID),
      schemamap::Attr("property_id",
                      sdk::String().Computed().Description("The property's ID, such as prp_12345."))
          .From(&I::PropertyID),
      schemamap::Attr("property_version",
                      sdk::Int().Computed().Description("The number of the version that matched the search."))
          .From(&I::PropertyVersion, Val::Int64),
      schemamap::Attr("property_name",
                      sdk::String().Computed().Description("The name the property was created with."))
          .From(&I::PropertyName),
      schemamap::Attr("edge_hostname", sdk::String().Computed().Description(
                                           "The edge hostname that matched, for a search by edge hostname."))
          .From(&I::EdgeHostname),
      schemamap::Attr("hostname", sdk::String().Computed().Description(
                                      "The hostname that matched, for a search by hostname."))
          .From(&I::Hostname),
      schemamap::Attr(
          "production_status",
          sdk::String().Computed().Description(
              "The version's activation status on the production network, such as ACTIVE or INACTIVE."))
          .From(&I::ProductionStatus),
      schemamap::Attr(
          "staging_status",
          sdk::String().Computed().Description(
              "The version's activation status on the staging network, such as ACTIVE or INACTIVE."))
          .From(&I::StagingStatus),
      schemamap::Attr("updated_by_user",
                      sdk::String().Computed().Description("The user who last changed the version."))
          .From(&I::UpdatedByUser),
      schemamap::Attr("updated_date", sdk::String().Computed().Description(
                                          "When the version was last changed, as the API gives it."))
          .From(&I::UpdatedDate),
  }};
  return rows;
}

// Reads the two required IDs, asks for the properties of that pair and stores them as blocks. A
// failed step returns at once, and the order of the steps means that a failed request leaves
// neither an ID nor a list behind.
Status ReadProperties(schemamap::Op& op) {
  op.log().Debug("Listing Properties");
  TIVRAK_ASSIGN_OR_RETURN(std::string group_id, tf::GetStringValue("group_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string contract_id, tf::GetStringValue("contract_id", op.d));
  // Users may leave the prefixes out, so 15 and 1 are sent as grp_15 and ctr_1. This has to come
  // before both the request and SetId, which use the completed forms.
  group_id = AddPrefix(group_id, kGroupPrefix);
  contract_id = AddPrefix(contract_id, kContractPrefix);
  // The request takes the contract first and the group second. Both are strings, so swapping them
  // would still compile and ask for the wrong pair.
  Result<tumvel::GetPropertiesResponse> got =
      TUMVELClient(*meta::Must(op.meta))->GetProperties(op.ctx, {contract_id, group_id});
  if (!got.ok()) return Errorf("error listing properties: {}", Text(got.error()));
  // The ID is the group followed by the contract with nothing between them, such as grp_15ctr_1. A
  // change to this form would change the ID of data sources that users already have in their
  // state.
  op.d.SetId(group_id + contract_id);
  if (Status st = op.d.Set("properties", PropertyRows().Blocks(got->Properties.Items)); !st.ok()) {
    return Errorf("error setting properties: {}", Text(st.error()));
  }
  return Ok();
}

// Passes the key and value to the search as they are, without adding a prefix or changing the
// case. The schema in DataSourcePropertiesSearch limits the key to three names, so no check is
// repeated here.
Status SearchProperties(schemamap::Op& op) {
  op.log().Debug("Searching properties");
  TIVRAK_ASSIGN_OR_RETURN(std::string key, tf::GetStringValue("key", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string value, tf::GetStringValue("value", op.d));
  Result<tumvel::SearchResponse> found =
      TUMVELClient(*meta::Must(op.meta))->SearchProperties(op.ctx, {key, value});
  if (!found.ok()) return Errorf("could not load properties: {}", Text(found.error()));
  // The ID records the question and not the answer: key propertyName with value site gives
  // propertyName:site, however many versions were found.
  op.d.SetId(key + ":" + value);
  // The hits are stored in the order of the answer, one block for each. Nothing is merged, so a
  // reader who wants distinct properties has to reduce the list by property_id.
  if (Status st = op.d.Set("properties", SearchItemRows().Blocks(found->Versions.Items)); !st.ok()) {
    return Errorf("error setting properties: {}", Text(st.error()));
  }
  return Ok();
}

// Finds the property by name, settles which version to read, then makes two more requests: one for
// the rule tree and one for the version's own details. The tree goes into the rules attribute
// before the second request, and the ID is set at the very end.
Status ReadProperty(schemamap::Op& op) {
  auto m = meta::Must(op.meta);
  const Context& c = op.ctx;
  op.log().Debug("Reading Property");
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("name", op.d));
  // FindProperty searches by exact property name and fetches the first hit in full. The contract
  // and group used by the later requests come from this record, so the user has to give a name and
  // nothing else.
  TIVRAK_ASSIGN_OR_RETURN(tumvel::Property property, FindProperty(c, name, *m));
  // The version is optional, so a not-found error here is the normal case and keeps the latest
  // version that FindProperty returned. Other errors, such as a value of the wrong type, must not
  // be taken for a missing version and are returned.
  Result<int64_t> version = tf::GetIntValue("version", op.d);
  if (version.ok()) {
    // From here on LatestVersion means the version to read, not necessarily the newest one. With
    // version = 3 on a property whose newest version is 5, both requests below ask for 3, and the
    // latest_version attribute is set from the same field.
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
  // The package error heads the message, followed by what the API reported, so the user sees which
  // of the requests failed.
  if (!tree.ok()) return Errorf("{}: {}", ErrRulesNotFound, Text(tree.error()));
  // The whole answer, with its property, version, etag and rule format, not only the tree.
  TIVRAK_ASSIGN_OR_RETURN(std::string rules_json, json::Marshal(*tree));
  // The rules are one JSON string, so they are set apart from the plain attributes below.
  if (Status st = op.d.Set("rules", rules_json); !st.ok()) {
    return Errorf("{}: {}", tf::ErrValueSet(), Quote(st.error().Message()));
  }

  // The note, product ID and rule format belong to a version and not to the property, so they need
  // this request of their own. The values are given by position: property ID, version, contract
  // and group.
  Result<tumvel::GetPropertyVersionsResponse> got = TUMVELClient(*m)->GetPropertyVersion(
      c, {property.PropertyID, property.LatestVersion, property.ContractID, property.GroupID});
  if (!got.ok()) return Errorf("{}: {}", ErrVersionNotFound, Text(got.error()));

  // The attributes come from two sources: the note, product_id and rule_format from the version
  // just read, the others from the property record. The names must match the schema in
  // DataSourceProperty. Optional members are replaced here by 0 or empty text, as in the list of
  // properties.
  Status st = tf::SetAttrs(op.d, {{"asset_id", property.AssetID},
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
  // The ID is set once everything else has succeeded, so a read that fails halfway does not leave
  // a data source with an ID and part of its values.
  op.d.SetId(property.PropertyID);
  return Ok();
}

}  // namespace

// Both inputs are required and must not be blank, since ReadProperties would otherwise add a
// prefix to empty text and send a bare grp_ or ctr_. The nested schema comes from PropertyRows,
// the same table that fills the list.
sdk::Resource DataSourceProperties() {
  // The settings are named initialisers, and C++ demands that they keep the order in which the
  // struct declares its members. A new setting has to go in its proper place, not simply at the
  // end.
  return schemamap::NewDataSource(
      {.log_key = "TUMVEL",
       .log_name = "dataPropertiesRead",
       .description = "Lists the properties of a contract and group.",
       .client_logs_with_step = true,
       .schema =
           {
               {"group_id",
                sdk::String()
                    .Required()
                    .Validate(tf::NotBlank())
                    .Description(
                        "The ID of the group whose properties are listed, with or without the grp_ prefix.")},
               {"contract_id", sdk::String()
                                   .Required()
                                   .Validate(tf::NotBlank())
                                   .Description("The ID of the contract whose properties are listed, with or "
                                                "without the ctr_ prefix.")},
               {"properties", sdk::ListOf(sdk::Block(PropertyRows().Schema()))
                                  .Computed()
                                  .Description("List of properties")},
           },
       .nothing_matches =
           schemamap::NothingMatches::Empty("properties").UnknownParent({"contract_id", "group_id"}),
       .read = ReadProperties});
}

// The three accepted keys are the names that the search API itself uses, because SearchProperties
// sends the key unchanged; a renamed or added key has to be valid there too. A search without hits
// is treated as an empty list, not as an error.
sdk::Resource DataSourcePropertiesSearch() {
  return schemamap::NewDataSource(
      {.log_key = "TUMVEL",
       .log_name = "dataPropertiesSearchRead",
       .description = "Finds the properties that use an edge hostname or hostname, or that have a name.",
       .schema =
           {
               {"key",
                sdk::String()
                    .Required()
                    .Validate(tf::ValidateStringInSlice({"edgeHostname", "hostname", "propertyName"}))
                    .Description(
                        "Key must have one of three values: 'edgeHostname', 'hostname' or 'propertyName'")},
               {"value", sdk::String().Required().Validate(tf::NotBlank()).Description("Value of Search")},
               {"properties", sdk::ListOf(sdk::Block(SearchItemRows().Schema()))
                                  .Computed()
                                  .Description("List of properties")},
           },
       .nothing_matches = schemamap::NothingMatches::Empty("properties"),
       .read = SearchProperties});
}

// The name is the one required input. Leaving version out is what ReadProperty sees as not found
// and answers with the latest version. Unlike the two list sources, this one uses the error form
// of nothing_matches, because a single named property has no empty result to give.
sdk::Resource DataSourceProperty() {
  // The computed attributes have to stay in step with ReadProperty: rules is filled by its own Set
  // call and the rest through SetAttrs. An attribute added here also needs a value there.
  return schemamap::NewDataSource(
      {.log_key = "TUMVEL",
       .log_name = "dataPropertyRead",
       .description = "Reads a property by its name, with one of its versions or the latest.",
       .client_logs_with_step = true,
       .schema =
           {
               {"name", sdk::String().Required().Description("The name of property.")},
               {"version", sdk::Int().Optional().Description("The current version of the property.")},
               {"contract_id", sdk::String().Computed().Description("Contract ID assigned to the property.")},
               {"group_id", sdk::String().Computed().Description("Group ID assigned to the property.")},
               {"latest_version", sdk::Int().Computed().Description("Property's current latest version.")},
               {"note", sdk::String().Computed().Description("The client property notes.")},
               {"production_version",
                sdk::Int().Computed().Description("Property's version currently activated in production "
                                                  "(zero when not active in production).")},
               {"product_id", sdk::String().Computed().Description("Product ID assigned to the property.")},
               {"property_id", sdk::String().Computed().Description("The identifier of the property.")},
               {"rules", sdk::String().Computed().Description("Property rules as JSON.")},
               {"rule_format", sdk::String().Computed().Description("Rule format version.")},
               {"staging_version",
                sdk::Int().Computed().Description(
                    "Property's version currently activated in staging (zero when not active in staging).")},
               {"asset_id", sdk::String().Computed().Description(
                                "ID of the property in the Identity and Access Management API.")},
               {"property_type", sdk::String().Computed().Description("Specifies the type of the property.")},
           },
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = ReadProperty});
}

}  // namespace tivrak::provider::products::property
