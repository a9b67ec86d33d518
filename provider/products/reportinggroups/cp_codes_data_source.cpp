// tivrak_reportinggroups_cp_codes: the CP codes a filter selects, in the answer's order.
#include "apiclient/reportinggroups/reportinggroups.h"
#include "provider/core/typed/typed.h"
#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

namespace {

namespace framework = tfplugin::framework;
namespace rg = apiclient::reportinggroups;

// The four strings are optional filters and cp_codes is the result. Fields() serves both as the
// schema and as the mapping to the request: Copy names the request member that ToAPI fills from
// each filter, so a new filter needs a member here and an entry with its own Copy.
struct CPCodesModel {
  framework::String contract_id, group_id, product_id, cp_code_name;
  framework::Nested<std::vector<CPCodeModel>> cp_codes;
  static constexpr auto Fields() {
    using M = CPCodesModel;
    using Q = rg::ListCPCodesRequest;
    return std::tuple{typed::Attr("contract_id", &M::contract_id)
                          .Optional("Identifies the contract to filter data by.")
                          .Copy(&Q::ContractID),
                      typed::Attr("group_id", &M::group_id)
                          .Optional("Identifies the access group to filter data by.")
                          .Copy(&Q::GroupID),
                      typed::Attr("product_id", &M::product_id)
                          .Optional("Identifies the product or service to filter data by.")
                          .Copy(&Q::ProductID),
                      typed::Attr("cp_code_name", &M::cp_code_name)
                          .Optional("The name of the CP code to filter data by.")
                          .Copy(&Q::CPCodeName),
                      typed::Attr("cp_codes", &M::cp_codes)
                          .Computed("A collection of CP codes available for your contract.")};
  }
};

Status Read(typed::Op& op, CPCodesModel& m) {
  rg::ListCPCodesRequest filter;
  typed::ToAPI(m, filter);
  auto got = op.Client(rg::Client)->ListCPCodes(op.ctx, std::move(filter));
  if (!got.ok()) return op.AddAPIError("Failed to retrieve CP codes detail", got.error());
  // The list is created before the loop, so an answer without CP codes yields an empty list and
  // not an unset one.
  auto& codes = m.cp_codes.emplace();
  for (const rg::CPCodeDetails& d : got->CPCodes) {
    // The reference is good only until the next emplace_back, which may reallocate the vector, so
    // it must not outlive the iteration.
    CPCodeModel& c = codes.emplace_back();
    // The ID is taken from each entry of the answer, since no single configured ID exists to carry
    // over.
    c.cp_code_id = framework::Int64::Known(d.CPCodeID);
    PopulateCPCode(d, &c);
  }
  return Ok();
}

}  // namespace

// Finding nothing is a valid result for this list, whereas the single CP code source treats it as
// an error. The name passed to Empty has to match the attribute name in Fields().
framework::DataSourceFactory CPCodesDataSource() {
  return typed::NewDataSource<CPCodesModel>(
      {.type_name = "tivrak_reportinggroups_cp_codes",
       .name = "CP Codes",
       .schema =
           [] {
             return typed::SchemaOf<CPCodesModel>(
                 "Lists detailed information about CP codes available within account and contract.");
           },
       .nothing_matches = typed::NothingMatches::Empty("cp_codes"),
       .read = Read});
}

}  // namespace tivrak::provider::products::reportinggroups
