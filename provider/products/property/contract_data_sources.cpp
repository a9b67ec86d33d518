// tivrak_contract, tivrak_contracts, tivrak_group, tivrak_groups and tivrak_property_products: the
// account's contracts, groups and products, as the first look-ups of any configuration.
#include "apiclient/tumvel/tumvel.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/property/edgehostnames.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
using common::str::AddPrefix;

namespace {

// Answers five look-ups of the account's contracts, groups and products from the property API. The
// three lists are driven by tables: a row table describes one item, an outer table nests it, and
// op.Write fills the attributes from the response. The contract and group look-ups instead scan
// the full list of groups and pick a match themselves. Each read sets the data source's ID last,
// after its values are in place. The DataSource functions at the end pair each read with its
// schema and with what happens when nothing matches.
std::shared_ptr<tumvel::TUMVEL> Client(const schemamap::Op& op) { return op.Client(tumvel::Client, true); }

// Stops at the first attribute that fails to set; those set before it, in key order, keep their
// new values.
Status SetAll(sdk::ResourceData& d, const std::map<std::string, sdk::Val>& attrs) {
  for (const auto& [k, v] : attrs) TIVRAK_RETURN_IF_ERROR(d.Set(k, v));
  return Ok();
}

sdk::Schema ComputedString(std::string description) {
  return sdk::String().Computed().Description(std::move(description));
}

// One entry serves twice: Schema() on the table gives the attributes of the nested block, and From
// names the API member that fills each of them. The table is static because ContractsRows keeps
// its address.
const schemamap::Attrs& ContractRows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("contract_id", ComputedString("The contract's ID, such as ctr_1-ABCDE."))
          .From(&tumvel::Contract::ContractID),
      schemamap::Attr("contract_type_name",
                      ComputedString("The name of the contract's type, as the API gives it."))
          .From(&tumvel::Contract::ContractTypeName),
  }};
  return rows;
}

// Describes one group for GroupsRows. The IDs of its contracts are a plain list of strings, so
// they need no nested table of their own.
const schemamap::Attrs& GroupRows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("group_id", ComputedString("The group's ID, such as grp_12345."))
          .From(&tumvel::Group::GroupID),
      schemamap::Attr("group_name", ComputedString("The name the group is shown with in the account."))
          .From(&tumvel::Group::GroupName),
      schemamap::Attr("parent_group_id", ComputedString("The ID of the group this group sits in; empty for a "
                                                        "top-level group."))
          .From(&tumvel::Group::ParentGroupID),
      schemamap::Attr("contract_ids", sdk::ListOf(sdk::String())
                                          .Computed()
                                          .Description("The IDs of the contracts that the group belongs to."))
          .From(&tumvel::Group::ContractIDs),
  }};
  return rows;
}

// The member pointers belong to ProductItem, the element type of the list that ProductsRows nests.
const schemamap::Attrs& ProductRows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("product_name", ComputedString("The product's display name."))
          .From(&tumvel::ProductItem::ProductName),
      schemamap::Attr("product_id", ComputedString("The product's ID, such as prd_Download_Delivery, as a "
                                                   "property's product_id takes it."))
          .From(&tumvel::ProductItem::ProductID),
  }};
  return rows;
}

// The block's schema and the nested mapping must come from the same row table, or the list would
// declare attributes other than those it is filled with. The root type is ContractsItems, which is
// why the read passes got.Contracts to Write and not the whole response.
const schemamap::Attrs& ContractsRows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr(
          "contracts",
          sdk::ListOf(sdk::Block(ContractRows().Schema())).Computed().Description("List of contracts"))
          .Nested(&tumvel::ContractsItems::Items, &ContractRows()),
  }};
  return rows;
}

// Rooted at GroupItems, so the matching read hands over got.Groups.
const schemamap::Attrs& GroupsRows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("groups",
                      sdk::ListOf(sdk::Block(GroupRows().Schema())).Computed().Description("List of groups"))
          .Nested(&tumvel::GroupItems::Items, &GroupRows()),
  }};
  return rows;
}

// `contract_id` has no From: it is an input that Write does not fill, and the read takes it from
// the configuration.
const schemamap::Attrs& ProductsRows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("contract_id", sdk::String()
                                         .Required()
                                         .Validate(common::tf::NotBlank())
                                         .Description("ID of the contract whose products to list")),
      schemamap::Attr(
          "products",
          sdk::ListOf(sdk::Block(ProductRows().Schema())).Computed().Description("List of products"))
          .Nested(&tumvel::ProductsItems::Items, &ProductRows()),
  }};
  return rows;
}

// Each read logs that it started, as the property reads do.
Status DataPropertyContractRead(schemamap::Op& op) {
  op.log().Debug("Reading");
  // Fetches the whole group list; the matching by ID or name is done here.
  auto groups = Client(op)->GetGroups(op.ctx);
  if (!groups.ok()) return Errorf("{}: {}", ErrLookingUpContractForGroup, Text{groups.error()});
  // The schema allows exactly one of the two, so an empty ID means that the name was given.
  const std::string id = op.d.Get("group_id").String();
  const std::string name = op.d.Get("group_name").String();
  for (const tumvel::Group& g : groups->Groups.Items) {
    // An ID matches with or without its prefix, so "12345" finds "grp_12345", while a name has to
    // be equal to the letter.
    const bool match = id.empty() ? g.GroupName == name : g.GroupID == AddPrefix(id, "grp_");
    if (!match) continue;
    // The first matching group settles the look-up, even when a later one has the same name.
    // Without this check, front() below would be called on an empty list.
    if (g.ContractIDs.empty()) return ErrNoContractsFound;
    // Fills in both attributes, so a look-up by name also gives the group's ID and the other way
    // round. The ID comes out as the API spells it, whatever form was configured.
    TIVRAK_RETURN_IF_ERROR(SetAll(op.d, {{"group_id", g.GroupID}, {"group_name", g.GroupName}}));
    // The data source's ID is the contract and not the group. Of a group in contracts A and B, in
    // that order, it is A.
    op.d.SetId(g.ContractIDs.front());
    return Ok();
  }
  // Names whichever of the two inputs the user gave.
  return Errorf("{}: {}", ErrNoGroupsFound, id.empty() ? name : id);
}

Status DataContractsRead(schemamap::Op& op) {
  op.log().Debug("Reading");
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetContractsResponse got, Client(op)->GetContracts(op.ctx));
  TIVRAK_RETURN_IF_ERROR(op.Write(got.Contracts));
  // A list has no ID of its own, so the account's ID stands for it.
  op.d.SetId(got.AccountID);
  return Ok();
}

// Finds the group by two conditions, its name and its membership of the contract, and gives the
// group's ID as the data source's ID.
Status DataPropertyGroupRead(schemamap::Op& op) {
  op.log().Debug("Reading");
  auto groups = Client(op)->GetGroups(op.ctx);
  if (!groups.ok()) return Errorf("{}: {}", ErrLookingUpGroupByName, Text{groups.error()});
  const std::string name = op.d.Get("group_name").String();
  const std::string contract = AddPrefix(op.d.Get("contract_id").String(), "ctr_");
  // Remembers whether the name turned up at all, to tell an unknown name from a group that is in
  // other contracts.
  bool named = false;
  for (const tumvel::Group& g : groups->Groups.Items) {
    if (g.GroupName != name) continue;
    named = true;
    // Goes on instead of failing, as another group may have the same name. If the first "web" is
    // in contract A and the second in B, a look-up for B skips the first and finds the second.
    if (std::find(g.ContractIDs.begin(), g.ContractIDs.end(), contract) == g.ContractIDs.end()) continue;
    op.d.SetId(g.GroupID);
    return Ok();
  }
  if (!named) return Errorf("{}: {}", ErrNoGroupsFound, name);
  return Errorf("{}: group {} and contract {}", ErrGroupNotInContract, name, contract);
}

// An account without matching groups is no error here: the list is written as it came.
Status DataPropertyMultipleGroupsRead(schemamap::Op& op) {
  op.log().Debug("Reading");
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetGroupsResponse got, Client(op)->GetGroups(op.ctx));
  TIVRAK_RETURN_IF_ERROR(op.Write(got.Groups));
  op.d.SetId(got.AccountID);
  return Ok();
}

Status DataPropertyProductsRead(schemamap::Op& op) {
  op.log().Debug("Reading");
  const std::string contract = AddPrefix(op.d.Get("contract_id").String(), "ctr_");
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetProductsResponse got,
                          Client(op)->GetProducts(op.ctx, {.ContractID = contract}));
  TIVRAK_RETURN_IF_ERROR(op.Write(got.Products));
  // The ID gets the prefixed form, while `contract_id` keeps the spelling from the configuration.
  op.d.SetId(contract);
  return Ok();
}

// Sets what the five data sources share. The caller still has to add a description and either
// `schema` or `attrs` before NewDataSource takes the definition.
schemamap::DataSourceDef Def(std::string log_name, schemamap::NothingMatches nothing_matches,
                             schemamap::OpFunc read) {
  return {.log_key = "TUMVEL",
          .log_name = std::move(log_name),
          .nothing_matches = std::move(nothing_matches),
          .read = std::move(read)};
}

}  // namespace

sdk::Resource DataSourcePropertyContract() {
  schemamap::DataSourceDef def =
      Def("dataPropertyContractRead", schemamap::NothingMatches::Error(), DataPropertyContractRead);
  def.description =
      "Reads the contract of a group, given by its ID or its name: of a group in several contracts, the first "
      "the platform lists.";
  // Both attributes are computed as well as optional, since the read writes the one the user left
  // out. ExactlyOneOf stands on both, and the read relies on it when it takes an empty ID to mean
  // a look-up by name.
  def.schema = {
      {"group_id", sdk::String().Optional().Computed().ExactlyOneOf({"group_id", "group_name"}).Description(
                       "ID of the group whose contract to read")},
      {"group_name", sdk::String().Optional().Computed().ExactlyOneOf({"group_id", "group_name"}).Description(
                         "Name of the group whose contract to read")},
  };
  return schemamap::NewDataSource(std::move(def));
}

// No contracts gives an empty `contracts` list and not an error, in line with a read that does not
// check for emptiness.
sdk::Resource DataSourceContracts() {
  schemamap::DataSourceDef def =
      Def("dataContractsRead", schemamap::NothingMatches::Empty("contracts"), DataContractsRead);
  def.description = "Lists the contracts of the account.";
  def.attrs = &ContractsRows();
  return schemamap::NewDataSource(std::move(def));
}

// Uses a plain schema without a table, because the read sets nothing but the ID. A name that
// matches no group is an error.
sdk::Resource DataSourcePropertyGroup() {
  schemamap::DataSourceDef def =
      Def("dataPropertyGroupRead", schemamap::NothingMatches::Error(), DataPropertyGroupRead);
  def.description = "Reads a group of a contract by its name.";
  def.schema = {
      {"group_name", sdk::String().Required().Description("The name of the group to find, matched exactly.")},
      {"contract_id", sdk::String().Required().Description("ID of the contract the group belongs to")}};
  return schemamap::NewDataSource(std::move(def));
}

sdk::Resource DataSourcePropertyMultipleGroups() {
  schemamap::DataSourceDef def =
      Def("dataPropertyMultipleGroupsRead", schemamap::NothingMatches::Empty("groups"),
          DataPropertyMultipleGroupsRead);
  def.description = "Lists the groups of the account, with their contracts.";
  def.attrs = &GroupsRows();
  return schemamap::NewDataSource(std::move(def));
}

// Also names `contract_id` as the parent that may be unknown, as the products are listed within
// that contract.
sdk::Resource DataSourcePropertyProducts() {
  schemamap::DataSourceDef def =
      Def("dataPropertyProductsRead", schemamap::NothingMatches::Empty("products").UnknownParent({"contract_id"}),
          DataPropertyProductsRead);
  def.description = "Lists the products a contract offers for properties.";
  def.attrs = &ProductsRows();
  return schemamap::NewDataSource(std::move(def));
}

}  // namespace tivrak::provider::products::property
