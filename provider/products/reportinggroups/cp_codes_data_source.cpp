// tivrak_reportinggroups_cp_codes: the CP codes a filter selects, in the answer's order.
#include "apiclient/reportinggroups/reportinggroups.h"
#include "provider/core/typed/typed.h"
#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

namespace {

namespace framework = tfplugin::framework;
namespace rg = apiclient::reportinggroups;

struct CPCodesModel {
  framework::String contract_id, group_id, product_id, cp_code_name;
  framework::Nested<std::vector<CPCodeModel>> cp_codes;
  TIVRAK_MODEL(CPCodesModel, contract_id, group_id, product_id, cp_code_name, cp_codes)
};

framework::Schema Schema() {
  return {.description = "Lists detailed information about CP codes available within account and contract.",
          .attributes = {
              framework::StringAttribute("contract_id")
                  .Optional()
                  .Description("Identifies the contract to filter data by."),
              framework::StringAttribute("group_id")
                  .Optional()
                  .Description("Identifies the access group to filter data by."),
              framework::StringAttribute("product_id")
                  .Optional()
                  .Description("Identifies the product or service to filter data by."),
              framework::StringAttribute("cp_code_name")
                  .Optional()
                  .Description("The name of the CP code to filter data by."),
              Computed(framework::ListNestedAttribute("cp_codes", CPCodeAttributes(false)),
                       "A collection of CP codes available for your contract."),
          }};
}

Status Read(typed::Op& op, CPCodesModel& m) {
  auto got = op.Client(rg::Client)
                 ->ListCPCodes(op.ctx, {m.contract_id.ValueString(), m.group_id.ValueString(),
                                        m.product_id.ValueString(), m.cp_code_name.ValueString()});
  if (!got.ok()) return op.AddAPIError("Failed to retrieve CP codes detail", got.error());
  auto& codes = m.cp_codes.emplace();
  for (const rg::CPCodeDetails& d : got->CPCodes) {
    CPCodeModel& c = codes.emplace_back();
    c.cp_code_id = framework::Int64::Known(d.CPCodeID);
    PopulateCPCode(d, &c);
  }
  return Ok();
}

}  // namespace

framework::DataSourceFactory CPCodesDataSource() {
  return typed::NewDataSource<CPCodesModel>(
      {.type_name = "tivrak_reportinggroups_cp_codes", .name = "CP Codes", .schema = Schema, .read = Read});
}

}  // namespace tivrak::provider::products::reportinggroups
