// tivrak_reportinggroups_groups: the reporting groups a filter selects, sorted by number.
#include <algorithm>

#include "apiclient/reportinggroups/reportinggroups.h"
#include "provider/core/typed/typed.h"
#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

namespace {

namespace framework = tfplugin::framework;
namespace rg = apiclient::reportinggroups;

// Four optional filters and the list they select. Each filter's Copy ties it to a member of the
// list request; `groups` has none, so it is output only and Read fills it.
struct GroupsModel {
  framework::String contract_id, group_id, reporting_group_name, cp_code_id;
  framework::Nested<std::vector<GroupModel>> groups;
  static constexpr auto Fields() {
    using M = GroupsModel;
    using Q = rg::ListReportingGroupsRequest;
    return std::tuple{
        typed::Attr("contract_id", &M::contract_id)
            .Optional("Identifies the contract to filter reporting groups by.")
            .Copy(&Q::ContractID),
        typed::Attr("group_id", &M::group_id)
            .Optional("Identifies the access group to filter reporting groups by. Accepts numeric ID or grp_ "
                      "prefixed value.")
            .Copy(&Q::GroupID),
        typed::Attr("reporting_group_name", &M::reporting_group_name)
            .Optional("The name of the reporting group to filter by.")
            .Copy(&Q::ReportingGroupName),
        typed::Attr("cp_code_id", &M::cp_code_id)
            .Optional("Identifies the CP code to filter reporting groups by.")
            .Copy(&Q::CPCodeID),
        typed::Attr("groups", &M::groups)
            .Computed("A list of reporting groups available for your account and contract.")
            .Inner([] { return GroupAttributes(false); })};
  }
};

// Turns the filters into one list request, then sorts and converts the answer. `m` keeps its
// configured filters, as only `groups` is written.
Status Read(typed::Op& op, GroupsModel& m) {
  rg::ListReportingGroupsRequest filter;
  typed::ToAPI(m, filter);
  auto got = op.Client(rg::Client)->ListReportingGroups(op.ctx, std::move(filter));
  if (!got.ok()) return op.AddAPIError("List Reporting Groups failed", got.error());
  std::vector<rg::ReportingGroup> groups(got->Groups.begin(), got->Groups.end());
  // Ordered by numeric ID, so the list does not depend on the order of the answer; the CP codes
  // inside each group are sorted by GroupFrom.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.ReportingGroupID < b.ReportingGroupID; });
  // Set before the loop, so an answer without groups gives an empty list rather than an unset one.
  auto& out = m.groups.emplace();
  // Passing true leaves `contract` unset for a group with two contracts, although the single-group
  // data source would show the first of them.
  for (const rg::ReportingGroup& g : groups) out.push_back(GroupFrom(g, true));
  return Ok();
}

}  // namespace

framework::DataSourceFactory GroupsDataSource() {
  // A filter that matches nothing is declared as an empty `groups`, whereas the single-group data
  // source declares it an error.
  return typed::NewDataSource<GroupsModel>(
      {.type_name = "tivrak_reportinggroups_groups",
       .name = "Reporting Groups",
       .schema =
           [] {
             return typed::SchemaOf<GroupsModel>(
                 "List detailed information about reporting groups available "
                 "for your account and contract.");
           },
       .nothing_matches = typed::NothingMatches::Empty("groups"),
       .read = Read});
}

}  // namespace tivrak::provider::products::reportinggroups
