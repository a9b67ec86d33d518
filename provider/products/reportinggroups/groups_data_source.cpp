// tivrak_reportinggroups_groups: the reporting groups a filter selects, sorted by number.
#include <algorithm>

#include "apiclient/reportinggroups/reportinggroups.h"
#include "provider/core/typed/typed.h"
#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

namespace {

namespace framework = tfplugin::framework;
namespace rg = apiclient::reportinggroups;

struct GroupsModel {
  framework::String contract_id, group_id, reporting_group_name, cp_code_id;
  framework::Nested<std::vector<GroupModel>> groups;
  TIVRAK_MODEL(GroupsModel, contract_id, group_id, reporting_group_name, cp_code_id, groups)
};

framework::Schema Schema() {
  return {
      .description =
          "List detailed information about reporting groups available for your account and contract.",
      .attributes = {
          framework::StringAttribute("contract_id")
              .Optional()
              .Description("Identifies the contract to filter reporting groups by."),
          framework::StringAttribute("group_id")
              .Optional()
              .Description("Identifies the access group to filter reporting groups by. Accepts numeric ID or "
                           "grp_ prefixed value."),
          framework::StringAttribute("reporting_group_name")
              .Optional()
              .Description("The name of the reporting group to filter by."),
          framework::StringAttribute("cp_code_id")
              .Optional()
              .Description("Identifies the CP code to filter reporting groups by."),
          Computed(framework::ListNestedAttribute("groups", GroupAttributes(false)),
                   "A list of reporting groups available for your account and contract."),
      }};
}

Status Read(typed::Op& op, GroupsModel& m) {
  auto got =
      op.Client(rg::Client)
          ->ListReportingGroups(op.ctx, {m.contract_id.ValueString(), m.group_id.ValueString(),
                                         m.reporting_group_name.ValueString(), m.cp_code_id.ValueString()});
  if (!got.ok()) return op.AddAPIError("List Reporting Groups failed", got.error());
  std::vector<rg::ReportingGroup> groups(got->Groups.begin(), got->Groups.end());
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.ReportingGroupID < b.ReportingGroupID; });
  auto& out = m.groups.emplace();
  for (const rg::ReportingGroup& g : groups) out.push_back(GroupFrom(g, true));
  return Ok();
}

}  // namespace

framework::DataSourceFactory GroupsDataSource() {
  return typed::NewDataSource<GroupsModel>({.type_name = "tivrak_reportinggroups_groups",
                                            .name = "Reporting Groups",
                                            .schema = Schema,
                                            .read = Read});
}

}  // namespace tivrak::provider::products::reportinggroups
