// Group look-ups in the typed style: the groups a user can reach, one group with its tree, and the
// users a move of a group would affect. Trees are filled 50 levels deep; a deeper one is refused
// with a diagnostic rather than cut short.
#include <fmt/format.h>

#include "apiclient/iam/iam.h"
#include "provider/core/typed/typed.h"
#include "provider/products/iam/api_client_model.h"
#include "provider/products/iam/data_models.h"
#include "provider/products/iam/shared.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::iam {

namespace {

namespace api = apiclient::iam;
namespace fw = tfplugin::framework;
using fw::Bool;
using fw::Int64;
using fw::Nested;
using fw::String;
using typed::Op;
using typed::Use;

// ---- accessible groups ----

struct AccessibleSubgroupModel {
  Int64 group_id;
  String group_name;
  Int64 parent_group_id;
  // The type contains itself, so its rows cannot spell out the attributes of this field without
  // never ending. The row gives NoAttributes as a placeholder, and SubgroupTree supplies the real
  // nesting to a fixed depth.
  Nested<std::vector<AccessibleSubgroupModel>> sub_groups;
  // One table drives both directions: typed::Attributes builds the schema from these rows, and
  // typed::FromAPI fills the fields from the API members named in Copy. A row with no Copy, such
  // as sub_groups, has no API member to read from, so the read code has to fill that field itself.
  TIVRAK_ROWS(
      AccessibleSubgroupModel,
      TIVRAK_ATTR(group_id).Computed("The numeric ID of the group.").Copy(&api::AccessibleSubGroup::GroupID),
      TIVRAK_ATTR(group_name)
          .Computed("The name the group is shown under in the account's group tree.")
          .Copy(&api::AccessibleSubGroup::GroupName),
      TIVRAK_ATTR(parent_group_id)
          .Computed("The ID of the group it hangs under.")
          .Copy(&api::AccessibleSubGroup::ParentGroupID),
      TIVRAK_ATTR(sub_groups)
          .Computed("Children of the parent group. Current maximal depth of subgroups is 50.")
          .Inner(NoAttributes))
};

// Turns the flat attribute list of one subgroup into a finite tree by nesting it under
// "sub_groups" again and again. With the limit at 50, Levels is asked for 52. The depth here must
// not fall below what FillTree may fill, or the data would have levels the schema does not
// describe.
std::vector<fw::Attribute> SubgroupTree() {
  // Two levels more than are filled, as the schema has always had.
  static const std::vector<fw::Attribute> kTree =
      Levels(typed::Attributes<AccessibleSubgroupModel>(), "sub_groups", kSubgroupLimit + 2);
  // The tree is built on the first call only, and each caller gets its own copy, so changing the
  // returned list cannot alter the cached one.
  return kTree;
}

struct AccessibleGroupModel {
  Int64 group_id;
  String group_name;
  Bool is_blocked;
  String role_description;
  Int64 role_id;
  String role_name;
  // Inner takes SubgroupTree here rather than NoAttributes, because this type is the root and does
  // not contain itself: the whole expanded tree hangs below this one field.
  Nested<std::vector<AccessibleSubgroupModel>> sub_groups;
  TIVRAK_ROWS(
      AccessibleGroupModel,
      TIVRAK_ATTR(group_id).Computed("The numeric ID of the group.").Copy(&api::AccessibleGroup::GroupID),
      TIVRAK_ATTR(group_name)
          .Computed("The name the group is shown under in the account's group tree.")
          .Copy(&api::AccessibleGroup::GroupName),
      TIVRAK_ATTR(is_blocked)
          .Computed("Whether the user's access to the group is blocked.")
          .Copy(&api::AccessibleGroup::IsBlocked),
      TIVRAK_ATTR(role_description)
          .Computed("What the role that the user holds in the group is for, as the role describes it.")
          .Copy(&api::AccessibleGroup::RoleDescription),
      TIVRAK_ATTR(role_id)
          .Computed("The numeric ID of the role that the user holds in the group.")
          .Copy(&api::AccessibleGroup::RoleID),
      TIVRAK_ATTR(role_name)
          .Computed("The name of the role that the user holds in the group.")
          .Copy(&api::AccessibleGroup::RoleName),
      TIVRAK_ATTR(sub_groups).Computed("Children of the parent group.").Inner(SubgroupTree))
};

struct AccessibleGroupsModel {
  String username;
  Nested<std::vector<AccessibleGroupModel>> accessible_groups;
  TIVRAK_ROWS(AccessibleGroupsModel,
              TIVRAK_ATTR(username).Required("The user name whose accessible groups are listed.").With(typed::NotEmpty),
              TIVRAK_ATTR(accessible_groups).Computed("The groups the user can reach."))
};

// Makes one API call, then converts the reply group by group: FromAPI copies the flat fields and
// FillTree adds the descendants. The first tree that fails ends the read with its error, and the
// groups converted before it are dropped with the local vector.
Status ReadAccessibleGroups(Op& op, AccessibleGroupsModel& m) {
  auto got = op.Client(api::Client)->ListAccessibleGroups(op.ctx, {m.username.ValueString()});
  if (!got.ok()) return op.AddAPIError("Reading IAM Accessible Groups failed", got.error());
  std::vector<AccessibleGroupModel> groups;
  for (const api::AccessibleGroup& g : *got) {
    // This reference is good only until the next emplace_back, which may move the vector's
    // storage, so it must not be kept beyond this pass of the loop.
    AccessibleGroupModel& a = groups.emplace_back();
    typed::FromAPI(g, a);
    a.sub_groups = Nested<std::vector<AccessibleSubgroupModel>>::Null();
    // The accessible group is not counted as a level here, so the full limit applies to what lies
    // below it: 50 levels of subgroups under each group. GroupDataSource counts its root and
    // passes one less.
    TIVRAK_RETURN_IF_ERROR(FillTree(op, g.SubGroups, &api::AccessibleSubGroup::SubGroups, kSubgroupLimit,
                                    "Subgroup {} contains more subgroups and exceed total supported limit of nesting {}.",
                                    true, a.sub_groups));
  }
  // Assigned only after every tree has been filled, so a failed read leaves the model's list as it
  // was. When the user reaches no groups this stores an empty list, not null, in line with
  // NothingMatches::Empty in the data source below.
  m.accessible_groups = std::move(groups);
  return Ok();
}

// ---- one group ----

struct GroupDataModel {
  // Computed in the rows because the same type also describes every subgroup, where the ID is a
  // result. GroupSchema makes it an input for the outermost group alone.
  Int64 group_id;
  String group_name;
  Nested<ActionsModel> actions;
  String created_by, created_date, modified_by, modified_date;
  Int64 parent_group_id;
  Nested<std::vector<GroupDataModel>> sub_groups;
  using G = api::Group;
  TIVRAK_ROWS(
      GroupDataModel, TIVRAK_ATTR(group_id).Computed("The numeric ID of the group.").Copy(&G::GroupID),
      TIVRAK_ATTR(group_name)
          .Computed("The name the group is shown under in the account's group tree.")
          .Copy(&G::GroupName),
      TIVRAK_ATTR(actions)
          .Computed("What you may do with the group; it cannot be removed while it holds resources or "
                    "sub-groups or users have roles on it.")
          .Copy(&G::Actions),
      TIVRAK_ATTR(created_by).Computed("The user who created the group.").Copy(&G::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("When the group was created.").Copy(&G::CreatedDate).Nano(),
      TIVRAK_ATTR(modified_by).Computed("The user who last changed the group.").Copy(&G::ModifiedBy),
      TIVRAK_ATTR(modified_date).Computed("When the group was last changed.").Copy(&G::ModifiedDate).Nano(),
      TIVRAK_ATTR(parent_group_id)
          .Computed("The ID of the parent group within the tree.")
          .Copy(&G::ParentGroupID),
      TIVRAK_ATTR(sub_groups)
          .Computed("Children of the parent group. Maximal depth of subgroups is 50.")
          .Inner(NoAttributes))
};

// Expands the tree first and changes group_id afterwards. Making it Required in the rows instead
// would carry the requirement into every nested sub_groups level, where nobody supplies an ID.
fw::Schema GroupSchema() {
  fw::Schema s{.description = "IAM Group data source.",
               .attributes = Levels(typed::Attributes<GroupDataModel>(), "sub_groups", kSubgroupLimit + 2)};
  for (fw::Attribute& a : s.attributes) {
    // The loop visits the top-level attributes only, so nested group_id attributes stay Computed.
    // The attribute is replaced whole, description included, so the text in the rows shows up only
    // for subgroups.
    if (a.name == "group_id")
      a = fw::Int64Attribute("group_id").Required().Description("The numeric ID of the group to read.");
  }
  return s;
}

// ---- users affected by a move ----

fw::Attribute UserTypeRule(fw::Attribute a) {
  // An empty string passes validation alongside the two named values, so a configuration may set
  // user_type to "" without an error.
  return std::move(a).Validators({fw::StringOneOf({"lostAccess", "gainAccess", ""})});
}

struct AffectedUserModel {
  String account_id, email, first_name, last_login_date, last_name, ui_identity_id, ui_username;
  TIVRAK_ROWS(AffectedUserModel,
              TIVRAK_ATTR(account_id)
                  .Computed("The ID of the account that the user belongs to.")
                  .Copy(&api::GroupUser::AccountID),
              TIVRAK_ATTR(email).Computed("The user's e-mail address.").Copy(&api::GroupUser::Email),
              TIVRAK_ATTR(first_name)
                  .Computed("The first name in the user's profile.")
                  .Copy(&api::GroupUser::FirstName),
              TIVRAK_ATTR(last_login_date)
                  .Computed("When the user last signed in, as RFC 3339 text; empty when the user never has.")
                  .Copy(&api::GroupUser::LastLoginDate)
                  .Nano(),
              TIVRAK_ATTR(last_name).Computed("The user's surname.").Copy(&api::GroupUser::LastName),
              TIVRAK_ATTR(ui_identity_id)
                  .Computed("The user's identity ID (also called contact ID), which `tivrak_iam_user` takes.")
                  .Copy(&api::GroupUser::IdentityID),
              TIVRAK_ATTR(ui_username)
                  .Computed("The user's sign-in name in Helmcourt.")
                  .Copy(&api::GroupUser::UserName))
};

struct AffectedUsersModel {
  Int64 source_group_id, destination_group_id;
  String user_type;
  // Has no Copy source, since it comes from the whole reply and not from one member of it; the
  // read function adds one entry per returned user.
  Nested<std::vector<AffectedUserModel>> users;
  TIVRAK_ROWS(AffectedUsersModel, TIVRAK_ATTR(source_group_id).Required("The group that would be moved."),
              TIVRAK_ATTR(destination_group_id).Required("The group it would be moved into."),
              TIVRAK_ATTR(user_type)
                  .Optional("Only the users who would lose access (lostAccess) or gain it (gainAccess).")
                  .With(UserTypeRule),
              TIVRAK_ATTR(users).Computed("The users the move would affect."))
};

}  // namespace

fw::DataSourceFactory AccessibleGroupsDataSource() {
  return typed::NewDataSource<AccessibleGroupsModel>(
      {.type_name = "tivrak_iam_accessible_groups",
       .name = "IAM Accessible Groups",
       .schema = typed::RowsSchema<AccessibleGroupsModel>(
           "Lists the groups a user can reach, with the user's role in each."),
       .nothing_matches = typed::NothingMatches::Empty("accessible_groups").UnknownParent({"username"}),
       .read = ReadAccessibleGroups});
}

fw::DataSourceFactory GroupDataSource() {
  // Uses GroupSchema instead of typed::RowsSchema, since the rows alone would leave no attribute
  // for the caller to name the group with.
  return typed::NewDataSource<GroupDataModel>(
      {.type_name = "tivrak_iam_group",
       .name = "IAM Group",
       .schema = GroupSchema,
       .nothing_matches = typed::NothingMatches::Error(),
       .stated = {tfplugin::value::Stated::Text("sub_groups",
                                                "Null for a group without sub-groups, at every level.")},
       .read = [](Op& op, GroupDataModel& m) -> Status {
         auto got = op.Client(api::Client)->GetGroup(op.ctx, {m.group_id.ValueInt64(), true});
         if (!got.ok()) return op.AddAPIError("Fetching IAM group failed", got.error());
         // Filled apart from m, which still holds the requested ID. If FillTree fails, m is
         // unchanged; on success it is replaced as a whole, so group_id then comes from the reply.
         GroupDataModel read;
         typed::FromAPI(*got, read);
         // The group itself is the first level.
         TIVRAK_RETURN_IF_ERROR(FillTree(
             op, got->SubGroups, &api::Group::SubGroups, kSubgroupLimit - 1,
             "Subgroup {} contains more subgroups and exceeds the total supported limit of nesting {}.", true,
             read.sub_groups));
         m = std::move(read);
         return Ok();
       }});
}

fw::DataSourceFactory UsersAffectedByMovingGroupDataSource() {
  return typed::NewDataSource<AffectedUsersModel>(
      {.type_name = "tivrak_iam_users_affected_by_moving_group",
       .name = "IAM Users affected by moving group",
       .schema = typed::RowsSchema<AffectedUsersModel>(
           "Lists the users who would lose or gain access if a group moved under another."),
       .nothing_matches = typed::NothingMatches::Null("users").UnknownParent({"source_group_id", "destination_group_id"}),
       .read = [](Op& op, AffectedUsersModel& m) -> Status {
         // The request is filled by position with the destination first, the reverse of the order
         // in the model. Moving group 12 into group 40 sends {40, 12, ...}. Both are integers, so
         // swapping them would still compile and would ask about the opposite move.
         auto got = op.Client(api::Client)
                        ->ListAffectedUsers(op.ctx, {m.destination_group_id.ValueInt64(), m.source_group_id.ValueInt64(),
                                                     m.user_type.ValueString()});
         if (!got.ok())
           return op.AddAPIError("Reading IAM Users affected by moving group failed", got.error());
         // Returns before emplace, so users is not turned into an empty list when nobody is
         // affected. This goes with NothingMatches::Null("users") above, unlike the accessible
         // groups, which report an empty list.
         if (got->empty()) return Ok();
         // emplace makes the list present and hands back the vector inside it, so the rows are
         // built in place and need no final assignment.
         auto& users = m.users.emplace();
         for (const api::GroupUser& u : *got) typed::FromAPI(u, users.emplace_back());
         return Ok();
       }});
}

}  // namespace tivrak::provider::products::iam
