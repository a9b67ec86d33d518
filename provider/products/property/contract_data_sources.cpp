// tivrak_contract, tivrak_contracts, tivrak_group, tivrak_groups and tivrak_property_products: the
// account's contracts, groups and products, as the first look-ups of any configuration.
#include "apiclient/tumvel/tumvel.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/products/property/edgehostnames.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
using common::str::AddPrefix;

namespace {

// A read that either fails with one error or sets its attributes and ID.
using Read = std::function<Status(const Context&, sdk::ResourceData&, tumvel::TUMVEL&)>;

sdk::CrudFunc Reader(std::string name, Read read) {
  return [name = std::move(name), read = std::move(read)](const Context& ctx, sdk::ResourceData& d,
                                                          const sdk::Meta& m) -> sdk::Diagnostics {
    auto op = meta::Must(m);
    op->Log({"TUMVEL", name})->Debug("Reading");
    auto client = op->Client()->Get(tumvel::Client, true);
    if (Status s = read(ctx, d, *client); !s.ok()) return sdk::DiagFromErr(s.error());
    return {};
  };
}

Status SetAll(sdk::ResourceData& d, const std::map<std::string, sdk::Val>& attrs) {
  for (const auto& [k, v] : attrs) TIVRAK_RETURN_IF_ERROR(d.Set(k, v));
  return Ok();
}

sdk::Val Strings(const std::vector<std::string>& items) { return sdk::Val(items); }

Status DataPropertyContractRead(const Context& ctx, sdk::ResourceData& d, tumvel::TUMVEL& client) {
  auto groups = client.GetGroups(ctx);
  if (!groups.ok()) return Errorf("{}: {}", ErrLookingUpContractForGroup, Text{groups.error()});
  const std::string id = d.Get("group_id").String();
  const std::string name = d.Get("group_name").String();
  for (const tumvel::Group& g : groups->Groups.Items) {
    const bool match = id.empty() ? g.GroupName == name : g.GroupID == AddPrefix(id, "grp_");
    if (!match) continue;
    if (g.ContractIDs.empty()) return ErrNoContractsFound;
    TIVRAK_RETURN_IF_ERROR(SetAll(d, {{"group_id", g.GroupID}, {"group_name", g.GroupName}}));
    d.SetId(g.ContractIDs.front());
    return Ok();
  }
  return Errorf("{}: {}", ErrNoGroupsFound, id.empty() ? name : id);
}

Status DataContractsRead(const Context& ctx, sdk::ResourceData& d, tumvel::TUMVEL& client) {
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetContractsResponse got, client.GetContracts(ctx));
  std::vector<sdk::Val> contracts;
  for (const tumvel::Contract& c : got.Contracts.Items) {
    contracts.push_back(std::map<std::string, sdk::Val>{{"contract_id", c.ContractID},
                                                        {"contract_type_name", c.ContractTypeName}});
  }
  TIVRAK_RETURN_IF_ERROR(d.Set("contracts", contracts));
  d.SetId(got.AccountID);
  return Ok();
}

Status DataPropertyGroupRead(const Context& ctx, sdk::ResourceData& d, tumvel::TUMVEL& client) {
  auto groups = client.GetGroups(ctx);
  if (!groups.ok()) return Errorf("{}: {}", ErrLookingUpGroupByName, Text{groups.error()});
  const std::string name = d.Get("group_name").String();
  const std::string contract = AddPrefix(d.Get("contract_id").String(), "ctr_");
  bool named = false;
  for (const tumvel::Group& g : groups->Groups.Items) {
    if (g.GroupName != name) continue;
    named = true;
    if (std::find(g.ContractIDs.begin(), g.ContractIDs.end(), contract) == g.ContractIDs.end()) continue;
    d.SetId(g.GroupID);
    return Ok();
  }
  if (!named) return Errorf("{}: {}", ErrNoGroupsFound, name);
  return Errorf("{}: group {} and contract {}", ErrGroupNotInContract, name, contract);
}

Status DataPropertyMultipleGroupsRead(const Context& ctx, sdk::ResourceData& d, tumvel::TUMVEL& client) {
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetGroupsResponse got, client.GetGroups(ctx));
  std::vector<sdk::Val> groups;
  for (const tumvel::Group& g : got.Groups.Items) {
    groups.push_back(std::map<std::string, sdk::Val>{{"group_id", g.GroupID},
                                                     {"group_name", g.GroupName},
                                                     {"parent_group_id", g.ParentGroupID},
                                                     {"contract_ids", Strings(g.ContractIDs)}});
  }
  TIVRAK_RETURN_IF_ERROR(d.Set("groups", groups));
  d.SetId(got.AccountID);
  return Ok();
}

Status DataPropertyProductsRead(const Context& ctx, sdk::ResourceData& d, tumvel::TUMVEL& client) {
  const std::string contract = AddPrefix(d.Get("contract_id").String(), "ctr_");
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetProductsResponse got, client.GetProducts(ctx, {.ContractID = contract}));
  std::vector<sdk::Val> products;
  for (const tumvel::ProductItem& p : got.Products.Items) {
    products.push_back(
        std::map<std::string, sdk::Val>{{"product_name", p.ProductName}, {"product_id", p.ProductID}});
  }
  TIVRAK_RETURN_IF_ERROR(d.Set("products", products));
  d.SetId(contract);
  return Ok();
}

sdk::Schema ComputedString() { return sdk::String().Computed(); }

}  // namespace

sdk::Resource DataSourcePropertyContract() {
  sdk::Resource r;
  r.schema = {
      {"group_id", sdk::String().Optional().Computed().ExactlyOneOf({"group_id", "group_name"})},
      {"group_name", sdk::String().Optional().Computed().ExactlyOneOf({"group_id", "group_name"})},
  };
  r.read = Reader("dataPropertyContractRead", DataPropertyContractRead);
  return r;
}

sdk::Resource DataSourceContracts() {
  sdk::Resource r;
  r.schema = {{"contracts", sdk::ListOf(sdk::Block({{"contract_id", ComputedString()},
                                                    {"contract_type_name", ComputedString()}}))
                                .Computed()
                                .Description("List of contracts")}};
  r.read = Reader("dataContractsRead", DataContractsRead);
  return r;
}

sdk::Resource DataSourcePropertyGroup() {
  sdk::Resource r;
  r.schema = {{"group_name", sdk::String().Required()}, {"contract_id", sdk::String().Required()}};
  r.read = Reader("dataPropertyGroupRead", DataPropertyGroupRead);
  return r;
}

sdk::Resource DataSourcePropertyMultipleGroups() {
  sdk::Resource r;
  r.schema = {{"groups", sdk::ListOf(sdk::Block({{"group_id", ComputedString()},
                                                 {"group_name", ComputedString()},
                                                 {"parent_group_id", ComputedString()},
                                                 {"contract_ids", sdk::ListOf(sdk::String()).Computed()}}))
                             .Computed()
                             .Description("List of groups")}};
  r.read = Reader("dataPropertyMultipleGroupsRead", DataPropertyMultipleGroupsRead);
  return r;
}

sdk::Resource DataSourcePropertyProducts() {
  sdk::Resource r;
  r.schema = {
      {"contract_id", sdk::String().Required().Validate(sdk::ValidateDiagFunc(common::tf::IsNotBlank))},
      {"products",
       sdk::ListOf(sdk::Block({{"product_name", ComputedString()}, {"product_id", ComputedString()}}))
           .Computed()
           .Description("List of products")},
  };
  r.read = Reader("dataPropertyProductsRead", DataPropertyProductsRead);
  return r;
}

}  // namespace tivrak::provider::products::property
