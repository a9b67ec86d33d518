// tivrak_iam_role: one role, selected by its ID or by its exact name, with the roles it grants and
// the users who hold it.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "apiclient/iam/iam.h"
#include "provider/core/typed/typed.h"
#include "provider/products/iam/data_models.h"
#include "provider/products/iam/shared.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::iam {

namespace {

namespace api = apiclient::iam;
namespace fw = tfplugin::framework;
using fw::Int64;
using fw::Nested;
using fw::String;
using typed::Op;

// Set on both selectors, with both paths listed, so a configuration giving neither or both is
// refused. Read relies on this when it takes a null role_id to mean that role_name is set.
fw::Attribute OneSelector(fw::Attribute a) {
  return std::move(a).Validators(
      {fw::ExactlyOneOf({fw::PathExpression::MatchRoot("role_name"), fw::PathExpression::MatchRoot("role_id")})});
}
fw::Attribute RoleTypeRule(fw::Attribute a) {
  return std::move(a).Validators({fw::StringOneOf({"standard", "custom"})});
}

// One element of granted_roles. Its three rows each have a Copy, so Read needs no code for them:
// converting the role fills the list through RoleModel's own Copy of GrantedRoles.
struct GrantedRoleModel {
  Int64 granted_role_id;
  String granted_role_name, granted_role_description;
  TIVRAK_ROWS(GrantedRoleModel,
              TIVRAK_ATTR(granted_role_id)
                  .Computed("The numeric ID of a role that this role grants.")
                  .Copy(&api::RoleGrantedRole::RoleID),
              TIVRAK_ATTR(granted_role_name)
                  .Computed("The name of the granted role, as `tivrak_iam_role` takes it in `role_name`.")
                  .Copy(&api::RoleGrantedRole::RoleName),
              TIVRAK_ATTR(granted_role_description)
                  .Computed("What the granted role is for, as it describes itself.")
                  .Copy(&api::RoleGrantedRole::Description))
};

// One element of users. The row of last_login_date has no Copy, because its text comes from
// LongDateText; Read must set it after the conversion or it would be left without a value.
struct RoleUserModel {
  String account_id, email, first_name, last_name, last_login_date, ui_identity_id;
  TIVRAK_ROWS(
      RoleUserModel,
      TIVRAK_ATTR(account_id)
          .Computed("The ID of the account that the user belongs to.")
          .Copy(&api::RoleUser::AccountID),
      TIVRAK_ATTR(email).Computed("The user's e-mail address.").Copy(&api::RoleUser::Email),
      TIVRAK_ATTR(first_name)
          .Computed("The first name in the user's profile.")
          .Copy(&api::RoleUser::FirstName),
      TIVRAK_ATTR(last_name).Computed("The user's surname.").Copy(&api::RoleUser::LastName),
      TIVRAK_ATTR(last_login_date)
          .Computed("When the user last signed in, as date, time, offset and zone (`2024-05-01 09:30:00 "
                    "+0000 UTC`); a user who never signed in shows `0001-01-01 00:00:00 +0000 UTC`."),
      TIVRAK_ATTR(ui_identity_id)
          .Computed("The user's identity ID (also called contact ID), which `tivrak_iam_user` takes.")
          .Copy(&api::RoleUser::UIIdentityID))
};

// Schema and state in one: the rows describe the attributes, and a row with a Copy is filled by
// typed::FromAPI. The rows without one are filled by hand: role_id comes from the configuration or
// FindByName, type and users from Read. A new attribute needs a Copy or a line in Read.
struct RoleModel {
  Int64 role_id;
  String role_name, role_description, type, created_by, created_date, modified_by, modified_date;
  Nested<ActionsModel> actions;
  Nested<std::vector<GrantedRoleModel>> granted_roles;
  Nested<std::vector<RoleUserModel>> users;
  using R = api::Role;
  TIVRAK_ROWS(
      RoleModel,
      TIVRAK_ATTR(role_id)
          .OptionalComputed("The numeric ID of the role to read; set either this or `role_name`.")
          .With(OneSelector),
      TIVRAK_ATTR(role_name)
          .OptionalComputed("The exact name of the role to read, letter case included; set either this or "
                            "`role_id`. Read from the role when `role_id` is set.")
          .With(OneSelector)
          .Copy(&R::RoleName),
      TIVRAK_ATTR(role_description).Computed("What the role is for.").Copy(&R::RoleDescription),
      typed::Attr("type", &RoleModel::type)
          .Computed(
              "A standard role, defined by the platform and neither changeable nor removable, or a custom "
              "role created by a user of the account.")
          .With(RoleTypeRule),
      TIVRAK_ATTR(created_by).Computed("The user who created the role.").Copy(&R::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("When the role was created.").Copy(&R::CreatedDate).Nano(),
      TIVRAK_ATTR(modified_by).Computed("The user who last changed the role.").Copy(&R::ModifiedBy),
      TIVRAK_ATTR(modified_date).Computed("When the role was last changed.").Copy(&R::ModifiedDate).Nano(),
      TIVRAK_ATTR(actions).Computed("What you may do with the role.").Copy(&R::Actions),
      TIVRAK_ATTR(granted_roles).Computed("The roles this role grants.").EmptyNull().Copy(&R::GrantedRoles),
      TIVRAK_ATTR(users).Computed("The users of the account who hold the role; null when none does."))
};

// The one role whose name is exactly `name` (letter case counts).
Status FindByName(Op& op, api::IAM& client, RoleModel& m) {
  // The request is left at its defaults and the name is matched here, on the returned list.
  auto roles = client.ListRoles(op.ctx, {});
  if (!roles.ok()) return op.AddAPIError("listing iam roles failed", roles.error());
  const std::string name = m.role_name.ValueString();
  std::vector<int64_t> ids;
  for (const api::Role& r : *roles) {
    // An ID listed twice is kept once, so it does not look like two roles. Matches with IDs 7, 7
    // give one candidate; 7, 9 give two, which is refused below.
    if (r.RoleName == name && std::find(ids.begin(), ids.end(), r.RoleID) == ids.end()) ids.push_back(r.RoleID);
  }
  if (ids.empty()) return op.AddError("finding iam role by name failed", fmt::format("role with name '{}' not found", name));
  if (ids.size() > 1) {
    // Picking one of several would be arbitrary, so the message lists the candidates for the user
    // to choose from, such as `[7 9]` for IDs 7 and 9.
    return op.AddError("finding iam role by name failed",
                       fmt::format("multiple roles with name '{}' found. Specific roles IDs are '[{}]'. Please use "
                                   "'role_id' to select the desired role",
                                   name, fmt::join(ids, " ")));
  }
  // Exactly one ID is left here. Storing it in the model lets Read go on as if the ID had been
  // configured, and puts it in the state of a look-up by name.
  m.role_id = Int64::Known(ids.front());
  return Ok();
}

// Settles the ID, fetches the role by it, copies the plain fields and then fills in what needs
// converting. Either selector ends in the same GetRole call, so both give the same details.
Status Read(Op& op, RoleModel& m) {
  auto client = op.Client(api::Client);
  // The listing serves only to find the ID; an error from it ends the read before GetRole is
  // called with a null ID.
  if (m.role_id.IsNull()) TIVRAK_RETURN_IF_ERROR(FindByName(op, *client, m));
  // All three flags are on, and the model takes actions, granted roles and users from the answer.
  // The resource's Read sets only the second and takes only the granted roles of these.
  auto got = client->GetRole(op.ctx, {m.role_id.ValueInt64(), true, true, true});
  if (!got.ok()) return op.AddAPIError("fetching iam role failed", got.error());
  const api::Role& r = *got;
  // Fills role_name as well, which is how a read by ID comes to show the name.
  typed::FromAPI(r, m);
  m.type = String::Known(r.RoleType.str());
  // The list is created only when there is a user to put in it. Without this test a role nobody
  // holds would show an empty list instead of the null its description promises.
  if (!r.Users.empty()) {
    auto& out = m.users.emplace();
    for (const api::RoleUser& u : r.Users) {
      // The reference holds only for this round: the next emplace_back may move the elements.
      RoleUserModel& user = out.emplace_back();
      typed::FromAPI(u, user);
      // The long form, where a user who never signed in shows year 1.
      user.last_login_date = String::Known(LongDateText(u.LastLoginDate));
    }
  }
  return Ok();
}

}  // namespace

// The schema is built from the rows of the same RoleModel that Read fills, so the two cannot name
// different attributes. A selector that finds no role is an error, not an empty result.
fw::DataSourceFactory RoleDataSource() {
  return typed::NewDataSource<RoleModel>({.type_name = "tivrak_iam_role",
                                          .name = "IAM Role",
                                          .schema = typed::RowsSchema<RoleModel>("Role data source."),
                                          .nothing_matches = typed::NothingMatches::Error(),
                                          .read = Read});
}

}  // namespace tivrak::provider::products::iam
