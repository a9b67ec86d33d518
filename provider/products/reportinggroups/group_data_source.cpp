// tivrak_reportinggroups_group: one reporting group, its CP codes sorted by number.
#include <algorithm>

#include "apiclient/reportinggroups/reportinggroups.h"
#include "provider/core/common/convert/convert.h"
#include "provider/core/typed/typed.h"
#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

namespace framework = tfplugin::framework;
namespace rg = apiclient::reportinggroups;
using framework::String;

// Shared by both group data sources, which differ here only in whether `reporting_group_id` is an
// input or an output. The attribute names have to match the rows of GroupModel, since GroupFrom
// fills that model for both. Unlike the resource, where `cp_codes` is a set, this schema shows it
// as a list, so the order of the codes is visible to users.
std::vector<framework::Attribute> GroupAttributes(bool id_required) {
  framework::Attribute id = framework::Int64Attribute("reporting_group_id")
                                .Description("The unique identifier for the reporting group.");
  id = id_required ? std::move(id).Required() : std::move(id).Computed();
  return {
      std::move(id),
      Computed(framework::StringAttribute("reporting_group_name"),
               "The descriptive label for the reporting group."),
      Computed(
          framework::SingleNestedAttribute(
              "access_group",
              {Computed(framework::StringAttribute("contract_id"),
                        "Identifies the contract assigned to the access control group."),
               Computed(
                   framework::StringAttribute("group_id"),
                   "Identifies the access control group. May be null if the reporting group belongs to many "
                   "groups.")}),
          "The access control group that controls access to specific CP codes."),
      Computed(framework::SingleNestedAttribute(
                   "contract",
                   {Computed(framework::StringAttribute("contract_id"),
                             "Identifies the contract assigned to the reporting group."),
                    Computed(framework::ListNestedAttribute(
                                 "cp_codes",
                                 {Computed(framework::StringAttribute("cp_code_id"), "Identifies a CP code."),
                                  Computed(framework::StringAttribute("cp_code_name"),
                                           "The descriptive label for the CP code.")}),
                             "A collection of CP codes assigned to the reporting group.")}),
               "The contract and CP codes assigned to the reporting group."),
  };
}

// The rows of GroupModel that carry a Copy (ID, name, access group) are filled by FromAPI;
// `access_group.group_id` and `contract` have none and are set by hand below.
GroupModel GroupFrom(const rg::ReportingGroup& g, bool single_contract_only) {
  GroupModel m;
  typed::FromAPI(g, m);
  // Has to follow FromAPI, which sets the `access_group` dereferenced here. The resource keeps the
  // group ID the user wrote, but a data source has no such value, so the answer's number is shown
  // as text.
  m.access_group->group_id = common::convert::Int64PtrToStringValue(g.AccessGroup.GroupID);
  // Leaves `contract` unset. With two contracts, true returns here while false goes on with the
  // first; with none, both return, which also keeps Contracts[0] below in range.
  if (single_contract_only ? g.Contracts.size() != 1 : g.Contracts.empty()) return m;
  // `g` is const, so the sort works on a copy.
  std::vector<rg::CPCode> codes(g.Contracts[0].CPCodes.begin(), g.Contracts[0].CPCodes.end());
  // Sorted as numbers, before the IDs become text: 9 comes before 10, whereas the strings would
  // sort "10" before "9".
  std::stable_sort(codes.begin(), codes.end(),
                   [](const auto& a, const auto& b) { return a.CPCodeID < b.CPCodeID; });
  ContractModel& c = m.contract.emplace();
  c.contract_id = String::Known(g.Contracts[0].ContractID);
  auto& refs = c.cp_codes.emplace();
  for (const rg::CPCode& code : codes) {
    // The ID is written as bare digits, without the `cpc_` prefix.
    refs.push_back({String::Known(std::to_string(code.CPCodeID)), String::Known(code.CPCodeName)});
  }
  return m;
}

framework::DataSourceFactory GroupDataSource() {
  return typed::NewDataSource<GroupModel>({
      .type_name = "tivrak_reportinggroups_group",
      .name = "Reporting Group",
      .schema =
          [] {
            return framework::Schema{.description = "Retrieve details of a Reporting Group.",
                                     .attributes = GroupAttributes(true)};
          },
      .nothing_matches = typed::NothingMatches::Error(),
      .read = [](typed::Op& op, GroupModel& m) -> Status {
        auto got = op.Client(rg::Client)->GetReportingGroup(op.ctx, {m.reporting_group_id.ValueInt64()});
        if (!got.ok()) return op.AddAPIError("Read Reporting Group failed", got.error());
        // Replaces the whole model, the configured ID included, with what the answer holds.
        // Passing false shows the first contract even when the group has several.
        m = GroupFrom(*got, false);
        return Ok();
      },
  });
}

}  // namespace tivrak::provider::products::reportinggroups
