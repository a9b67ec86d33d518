// The account's group tree and the look-ups of what a user may reach or hand on.
#include "apiclient/iam/impl.h"

namespace tivrak::apiclient::iam::internal {

namespace {

std::string GroupsPath() { return fmt::format("{}/user-admin/groups", kBase); }
std::string GroupPath(int64_t id) { return fmt::format("{}/{}", GroupsPath(), id); }
// The name is caller's text, so it goes through frame::Segment before it becomes part of the path;
// `what` is a fixed word from the callers below. These paths start at "/users" directly under the
// base, not under "/user-admin" like the groups.
std::string UserPath(const std::string& name, std::string_view what) {
  return fmt::format("{}/users/{}/{}", kBase, frame::Segment(name), what);
}

}  // namespace

Result<Group> Impl::CreateGroup(const Context& ctx, GroupRequest req) {
  // The ID is read for the path and the request validated before the body takes the request over.
  frame::Call c{req.Validate(), GroupPath(req.GroupID)};
  c.Body(std::move(req));
  return Run<Group>(ctx, *this, rows::kCreateGroup, std::move(c));
}

Result<Group> Impl::GetGroup(const Context& ctx, GetGroupRequest req) {
  frame::Call c{req.Validate(), GroupPath(req.GroupID)};
  c.Query("actions", Flag(req.Actions));
  return Run<Group>(ctx, *this, rows::kGetGroup, std::move(c));
}

// A flag is the only input, so there is nothing to validate.
Result<std::vector<Group>> Impl::ListGroups(const Context& ctx, ListGroupsRequest req) {
  frame::Call c{Ok(), GroupsPath()};
  c.Query("actions", Flag(req.Actions));
  return Run<std::vector<Group>>(ctx, *this, rows::kListGroups, std::move(c));
}

// Builds exactly the same call as CreateGroup, from the same request type. Only the row tells the
// two apart, so passing the wrong one would turn a rename into a creation.
Result<Group> Impl::UpdateGroupName(const Context& ctx, GroupRequest req) {
  frame::Call c{req.Validate(), GroupPath(req.GroupID)};
  c.Body(std::move(req));
  return Run<Group>(ctx, *this, rows::kUpdateGroupName, std::move(c));
}

Status Impl::RemoveGroup(const Context& ctx, RemoveGroupRequest req) {
  return RunNoResult(ctx, *this, rows::kRemoveGroup, frame::Call{req.Validate(), GroupPath(req.GroupID)});
}

Status Impl::MoveGroup(const Context& ctx, MoveGroupRequest req) {
  frame::Call c{req.Validate(), GroupsPath() + "/move"};
  // The path is the same for every move, so the groups concerned are named only in the body.
  c.Body(req);
  return RunNoResult(ctx, *this, rows::kMoveGroup, std::move(c));
}

Result<std::vector<GroupUser>> Impl::ListAffectedUsers(const Context& ctx, ListAffectedUsersRequest req) {
  frame::Call c{req.Validate(),
                fmt::format("{}/move/{}/{}/affected-users", GroupsPath(), req.SourceGroupID, req.DestinationGroupID)};
  // An empty user type is left out instead of being sent as an empty filter.
  c.QueryIfSet("userType", req.UserType);
  return Run<std::vector<GroupUser>>(ctx, *this, rows::kListAffectedUsers, std::move(c));
}

Result<ListAllowedCPCodesResponse> Impl::ListAllowedCPCodes(const Context& ctx, ListAllowedCPCodesRequest req) {
  frame::Call c{req.Validate(), UserPath(req.UserName, "allowed-cpcodes")};
  // The user name has already gone into the path; only the inner Body is sent. Groups that were
  // never given are written there as `null`.
  c.Body(std::move(req.Body));
  return Run<ListAllowedCPCodesResponse>(ctx, *this, rows::kListAllowedCPCodes, std::move(c));
}

Result<ListAuthorizedUsersResponse> Impl::ListAuthorizedUsers(const Context& ctx) {
  return Run<ListAuthorizedUsersResponse>(ctx, *this, rows::kListAuthorizedUsers,
                                          frame::Call{Ok(), fmt::format("{}/users", kBase)});
}

Result<ListAllowedAPIsResponse> Impl::ListAllowedAPIs(const Context& ctx, ListAllowedAPIsRequest req) {
  frame::Call c{req.Validate(), UserPath(req.UserName, "allowed-apis")};
  // An empty client type drops its parameter, while the flag is always present, so the shortest
  // query is `allowAccountSwitch=false`.
  c.QueryIfSet("clientType", req.ClientType.str()).Query("allowAccountSwitch", Flag(req.AllowAccountSwitch));
  return Run<ListAllowedAPIsResponse>(ctx, *this, rows::kListAllowedAPIs, std::move(c));
}

// The user name is the only input and travels in the path, so the call has neither query nor body.
Result<ListAccessibleGroupsResponse> Impl::ListAccessibleGroups(const Context& ctx,
                                                                ListAccessibleGroupsRequest req) {
  frame::Call c{req.Validate(), UserPath(req.UserName, "group-access")};
  return Run<ListAccessibleGroupsResponse>(ctx, *this, rows::kListAccessibleGroups, std::move(c));
}

}  // namespace tivrak::apiclient::iam::internal
