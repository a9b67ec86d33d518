// Properties as access-control objects: listing, reading, moving, blocking users, look-ups.
#include "apiclient/iam/impl.h"

namespace tivrak::apiclient::iam::internal {

namespace {

std::string PropertiesPath() { return fmt::format("{}/user-admin/properties", kBase); }
std::string PropertyPath(int64_t id) { return fmt::format("{}/{}", PropertiesPath(), id); }
std::string BlockedPath(const std::string& identity, int64_t group) {
  return fmt::format("{}/user-admin/ui-identities/{}/groups/{}/blocked-properties", kBase,
                     frame::Segment(identity), group);
}

}  // namespace

Result<ListPropertiesResponse> Impl::ListProperties(const Context& ctx, ListPropertiesRequest req) {
  frame::Call c{Ok(), PropertiesPath()};
  c.Query("actions", Flag(req.Actions)).QueryIf(req.GroupID != 0, "groupId", std::to_string(req.GroupID));
  return Run<ListPropertiesResponse>(ctx, *this, rows::kListProperties, std::move(c));
}

Result<ListUsersForPropertyResponse> Impl::ListUsersForProperty(const Context& ctx,
                                                                ListUsersForPropertyRequest req) {
  frame::Call c{req.Validate(), PropertyPath(req.PropertyID) + "/users"};
  c.QueryIfSet("userType", req.UserType.str());
  return Run<ListUsersForPropertyResponse>(ctx, *this, rows::kListUsersForProperty, std::move(c));
}

Result<GetPropertyResponse> Impl::GetProperty(const Context& ctx, GetPropertyRequest req) {
  frame::Call c{req.Validate(), PropertyPath(req.PropertyID)};
  c.Query("groupId", std::to_string(req.GroupID));
  return Run<GetPropertyResponse>(ctx, *this, rows::kGetProperty, std::move(c));
}

Status Impl::MoveProperty(const Context& ctx, MovePropertyRequest req) {
  frame::Call c{req.Validate(), PropertyPath(req.PropertyID)};
  c.Body(req.Body);
  return RunNoResult(ctx, *this, rows::kMoveProperty, std::move(c));
}

Result<BlockUsersResponse> Impl::BlockUsers(const Context& ctx, BlockUsersRequest req) {
  frame::Call c{req.Validate(), PropertyPath(req.PropertyID) + "/users/block"};
  c.Body(std::move(req.Body));
  return Run<BlockUsersResponse>(ctx, *this, rows::kBlockUsers, std::move(c));
}

Result<std::vector<int64_t>> Impl::ListBlockedProperties(const Context& ctx, ListBlockedPropertiesRequest req) {
  frame::Call c{req.Validate(), BlockedPath(req.IdentityID, req.GroupID)};
  return Run<std::vector<int64_t>>(ctx, *this, rows::kListBlockedProperties, std::move(c));
}

Result<std::vector<int64_t>> Impl::UpdateBlockedProperties(const Context& ctx, UpdateBlockedPropertiesRequest req) {
  frame::Call c{req.Validate(), BlockedPath(req.IdentityID, req.GroupID)};
  c.Body(std::move(req.Properties));
  return Run<std::vector<int64_t>>(ctx, *this, rows::kUpdateBlockedProperties, std::move(c));
}

Result<std::string> Impl::MapPropertyIDToName(const Context& ctx, MapPropertyIDToNameRequest req) {
  const frame::Op& op = rows::kMapPropertyIDToName;
  Log(ctx)->Debug(op.name);
  if (Status st = req.Validate(); !st.ok()) {
    return frame::InvalidRequest(op.style, op.sentinel, ErrStructValidation, st.error());
  }
  Result<GetPropertyResponse> property = GetProperty(ctx, GetPropertyRequest{req.PropertyID, req.GroupID});
  // The look-up's own failure survives only as text.
  if (!property.ok()) return frame::TransportFailed(op.style, op.sentinel, property.error());
  return std::move(property->PropertyName);
}

Result<int64_t> Impl::MapPropertyNameToID(const Context& ctx, MapPropertyNameToIDRequest name) {
  const frame::Op& op = rows::kMapPropertyNameToID;
  Log(ctx)->Debug(op.name);
  if (name.empty()) {
    return frame::Compose(
        {{op.sentinel, frame::Arg::kText}, ": ", {ErrStructValidation, frame::Arg::kWrap}, ":\n name cannot be blank"});
  }
  Result<ListPropertiesResponse> all = ListProperties(ctx, ListPropertiesRequest{0, false});
  if (!all.ok()) return frame::TransportFailed(op.style, op.sentinel, all.error());
  for (const Property& p : *all) {
    if (p.PropertyName == name.str()) return p.PropertyID;
  }
  return Errorf("{}: {}", ErrNoSuchProperty, name.str());
}

}  // namespace tivrak::apiclient::iam::internal
