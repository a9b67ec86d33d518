// tivrak_reportinggroups_cp_code: one CP code by number.
#include "apiclient/reportinggroups/reportinggroups.h"
#include "provider/core/common/convert/convert.h"
#include "provider/core/typed/typed.h"
#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

namespace framework = tfplugin::framework;
namespace rg = apiclient::reportinggroups;
using framework::String;

std::vector<framework::Attribute> CPCodeAttributes(bool id_required) {
  framework::Attribute id =
      framework::Int64Attribute("cp_code_id").Description("The unique numeric identifier of the CP code.");
  id = id_required ? std::move(id).Required() : std::move(id).Computed();
  return {
      std::move(id),
      Computed(framework::StringAttribute("name"), "The name of the CP code."),
      Computed(framework::BoolAttribute("purgeable"), "Whether the CP code can be used to purge content."),
      Computed(framework::StringAttribute("account_id"),
               "The account identifier associated with the CP code."),
      Computed(framework::StringAttribute("default_time_zone"), "The default time zone of the CP code."),
      Computed(framework::SingleNestedAttribute(
                   "override_time_zone",
                   {Computed(framework::StringAttribute("time_zone_id"), "The time zone identifier."),
                    Computed(framework::StringAttribute("time_zone_value"), "The time zone value.")}),
               "The override time zone of the CP code."),
      Computed(framework::StringAttribute("type"), "The type of the CP code."),
      Computed(
          framework::ListNestedAttribute(
              "contracts", {Computed(framework::StringAttribute("contract_id"), "The contract identifier."),
                            Computed(framework::StringAttribute("status"), "The contract status.")}),
          "List of contracts associated with the CP code."),
      Computed(framework::ListNestedAttribute(
                   "products", {Computed(framework::StringAttribute("product_id"), "The product identifier."),
                                Computed(framework::StringAttribute("product_name"), "The product name.")}),
               "List of products associated with the CP code."),
      Computed(framework::SingleNestedAttribute(
                   "access_group", {Computed(framework::StringAttribute("contract_id"),
                                             "The contract identifier assigned to the access control group."),
                                    Computed(framework::StringAttribute("group_id"),
                                             "The access control group identifier.")}),
               "The access control group associated with the CP code."),
  };
}

void PopulateCPCode(const rg::CPCodeDetails& d, CPCodeModel* m) {
  m->name = String::Known(d.CPCodeName);
  m->purgeable = framework::Bool::Known(d.Purgeable);
  m->account_id = String::Known(d.AccountID);
  m->default_time_zone = String::Known(d.DefaultTimeZone);
  // An answer without one has empty texts, not a null object.
  m->override_time_zone = TimeZoneModel{String::Known(d.OverrideTimeZone.TimeZoneID),
                                        String::Known(d.OverrideTimeZone.TimeZoneValue)};
  m->type = String::Known(d.Type);
  auto& contracts = m->contracts.emplace();
  for (const auto& c : d.Contracts)
    contracts.push_back({String::Known(c.ContractID), String::Known(c.Status)});
  auto& products = m->products.emplace();
  for (const auto& p : d.Products)
    products.push_back({String::Known(p.ProductID), String::Known(p.ProductName)});
  m->access_group = AccessGroupModel{String::Known(d.AccessGroup.ContractID),
                                     common::convert::Int64PtrToStringValue(d.AccessGroup.GroupID)};
}

framework::DataSourceFactory CPCodeDataSource() {
  return typed::NewDataSource<CPCodeModel>({
      .type_name = "tivrak_reportinggroups_cp_code",
      .name = "CP Code",
      .schema =
          [] {
            return framework::Schema{.description = "Retrieve detailed information about a specific CP code.",
                                     .attributes = CPCodeAttributes(true)};
          },
      .read = [](typed::Op& op, CPCodeModel& m) -> Status {
        auto got = op.Client(rg::Client)->GetCPCode(op.ctx, {m.cp_code_id.ValueInt64()});
        if (!got.ok()) return op.AddAPIError("Failed to retrieve CP code detail", got.error());
        PopulateCPCode(*got, &m);
        return Ok();
      },
  });
}

}  // namespace tivrak::provider::products::reportinggroups
