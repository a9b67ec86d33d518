// User look-ups in the typed style: one user in full, the users of the account or of a group, the
// users who may own API clients, and the users of a property.
#include <fmt/format.h>

#include "apiclient/iam/iam.h"
#include "provider/core/common/str/str.h"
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

// ---- auth grants: the grant and 50 levels of sub-groups in the schema, 49 filled ----

struct AuthGrantModel {
  // The scalar fields of a grant are copied by their rows from `api::AuthGrant`. The same model
  // serves `UserModel` and `UserItemModel`, so a change here alters the schema of both
  // `tivrak_iam_user` and `tivrak_iam_users`.
  Int64 group_id;
  String group_name;
  Bool is_blocked;
  String role_description;
  Int64 role_id;
  String role_name;
  // The type holds itself, as a group may have sub-groups to some depth, while a schema must be
  // finite. The depth is therefore bounded outside the struct: `GrantTree` repeats the attributes
  // for the schema and `ReadAuthGrants` stops at the limit when it fills the values.
  Nested<std::vector<AuthGrantModel>> sub_groups;
  // The `sub_groups` row has no `Copy`, so copying a grant by its rows does not descend;
  // `FillTree` does that. Its `Inner(NoAttributes)` keeps the row from asking for the attributes
  // of its own type, and `GrantTree` puts the real ones in by the name "sub_groups", which must
  // stay equal to the field's name.
  TIVRAK_ROWS(
      AuthGrantModel,
      TIVRAK_ATTR(group_id).Computed("The numeric ID of the group.").Copy(&api::AuthGrant::GroupID),
      TIVRAK_ATTR(group_name)
          .Computed("The name the group is shown under in the account's group tree.")
          .Copy(&api::AuthGrant::GroupName),
      TIVRAK_ATTR(is_blocked)
          .Computed("Whether the user's access to the group is blocked.")
          .Copy(&api::AuthGrant::IsBlocked),
      TIVRAK_ATTR(role_description)
          .Computed("What the role that the user holds in the group is for, as the role describes it.")
          .Copy(&api::AuthGrant::RoleDescription),
      TIVRAK_ATTR(role_id)
          .Computed(
              "The numeric ID of the role that the user holds in the group; null when the grant names none.")
          .Copy(&api::AuthGrant::RoleID),
      TIVRAK_ATTR(role_name)
          .Computed("The name of the role that the user holds in the group.")
          .Copy(&api::AuthGrant::RoleName),
      TIVRAK_ATTR(sub_groups).Computed("A user's role assignments, per group.").Inner(NoAttributes))
};

// Builds the schema of `auth_grants` by nesting the grant's attributes in their own "sub_groups".
// It takes one level more than the limit given to `FillTree`, so the schema reaches deeper than
// the values do. Keep both tied to `kSubgroupLimit`: values deeper than the schema would not fit
// it.
std::vector<fw::Attribute> GrantTree() {
  static const std::vector<fw::Attribute> kTree =
      Levels(typed::Attributes<AuthGrantModel>(), "sub_groups", kSubgroupLimit + 1);
  // The tree is built once, on the first call, since nesting the attributes this deep is repeated
  // work and two models use it. Returning by value gives the caller a copy, so the shared tree
  // stays as built.
  return kTree;
}

// A user's grants, 49 levels filled.
Status ReadAuthGrants(Op& op, const json::List<api::AuthGrant>& grants, Nested<std::vector<AuthGrantModel>>& out) {
  // `FillTree` follows the `Subgroups` member from grant to grant and writes the rows to `out`.
  // Grants nested beyond the limit end in an error with this text and not in a shortened tree, so
  // the caller must pass the returned status on.
  return FillTree(op, grants, &api::AuthGrant::Subgroups, kSubgroupLimit,
                  "AuthGrant {} contains more subgroups and exceed total supported limit of nesting {}.", false, out);
}

// ---- one user ----

struct UserActionsModel {
  // `delete` is a C++ keyword, hence the trailing underscore of the first field. Terraform still
  // sees "delete", because its row is written with `typed::Attr` and an explicit name where the
  // other rows take the name from the field.
  Bool delete_, api_client, edit, is_cloneable, reset_password, third_party_access;
  TIVRAK_ROWS(UserActionsModel,
              typed::Attr("delete", &UserActionsModel::delete_)
                  .Computed("Whether the user can be deleted.")
                  .Copy(&api::UserActions::Delete),
              TIVRAK_ATTR(api_client)
                  .Computed("Whether an administrator can create an API client for the user.")
                  .Copy(&api::UserActions::APIClient),
              TIVRAK_ATTR(edit).Computed("Whether the user can be edited.").Copy(&api::UserActions::Edit),
              TIVRAK_ATTR(is_cloneable)
                  .Computed("Whether a new user can be created with permissions cloned from this one.")
                  .Copy(&api::UserActions::IsCloneable),
              TIVRAK_ATTR(reset_password)
                  .Computed("Whether an administrator can send the user a password or see a one-time token.")
                  .Copy(&api::UserActions::ResetPassword),
              TIVRAK_ATTR(third_party_access)
                  .Computed("Whether an administrator can manage extended access.")
                  .Copy(&api::UserActions::ThirdPartyAccess))
};

struct OptionsModel {
  // The attribute names differ from the API's fields here:
  // `api_client_credential_expiry_notification` comes from `APIClientCredentialExpiry` and
  // `new_user_notification` from `NewUser`. The pairing exists only in the rows below.
  Bool api_client_credential_expiry_notification, new_user_notification, password_expiry;
  // Plain lists, not nested rows: the entries are products, with no attributes of their own.
  fw::List proactive, upgrade;
  TIVRAK_ROWS(OptionsModel,
              TIVRAK_ATTR(api_client_credential_expiry_notification)
                  .Computed("Notices of expiring API client credentials.")
                  .Copy(&api::UserNotificationOptions::APIClientCredentialExpiry),
              TIVRAK_ATTR(new_user_notification)
                  .Computed("Whether group administrators are told when the user creates users.")
                  .Copy(&api::UserNotificationOptions::NewUser),
              TIVRAK_ATTR(password_expiry)
                  .Computed("Notices of password expiry.")
                  .Copy(&api::UserNotificationOptions::PasswordExpiry),
              TIVRAK_ATTR(proactive)
                  .Computed("Products with notices of service issues.")
                  .Copy(&api::UserNotificationOptions::Proactive),
              TIVRAK_ATTR(upgrade).Computed("Products with notices of upgrades.").Copy(&api::UserNotificationOptions::Upgrade))
};

// Unlike the grants, this branch has a fixed depth: user, notifications, options. `Copy` rows
// therefore cover it down to the last field, and `ReadUser` needs no code of its own for it.
struct NotificationsModel {
  Bool enable_email_notifications;
  Nested<OptionsModel> options;
  TIVRAK_ROWS(NotificationsModel,
              TIVRAK_ATTR(enable_email_notifications)
                  .Computed("Whether e-mail notifications are on.")
                  .Copy(&api::UserNotifications::EnableEmail),
              TIVRAK_ATTR(options).Computed("The notification choices.").Copy(&api::UserNotifications::Options))
};

// The state of `tivrak_iam_user`: `ui_identity_id` is the one input, the rest is computed. The
// rows draw on two API types, `api::User` for account matters and `api::UserBasicInfo` for the
// profile, yet a single `FromAPI` call on the user fills both kinds. `additional_authentication`
// and `auth_grants` have no `Copy` and are set by `ReadUser`; a new row without `Copy` needs a
// line there too.
struct UserModel {
  String ui_identity_id, account_id;
  Nested<UserActionsModel> actions;
  // Not copied by its row: the API holds the method as a type of its own, which `ReadUser` turns
  // into text with `str()`.
  String additional_authentication;
  Bool additional_authentication_configured;
  String address;
  // The row takes its inner attributes from `GrantTree`, not from the model's own rows, which end
  // at the first `sub_groups`.
  Nested<std::vector<AuthGrantModel>> auth_grants;
  String city, contact_type, country, email;
  Bool email_update_pending;
  String first_name;
  Bool is_locked;
  // `last_login_date`, like `password_expiry_date` below, is a time in the API and text in the
  // state; `Nano()` on the row picks the text form. A user who never signed in has an empty text
  // here, so a configuration should not parse it unchecked.
  String job_title, last_login_date, last_name, mobile_phone;
  Nested<NotificationsModel> notifications;
  String password_expiry_date, phone, preferred_language, secondary_email;
  Int64 session_timeout;
  String state;
  Bool tfa_configured, tfa_enabled;
  String time_zone, ui_user_name, zip_code;
  using U = api::User;
  using B = api::UserBasicInfo;
  // `ui_identity_id` is both `Required` and copied from the answer, so after a read the state
  // holds the ID as the API returned it.
  TIVRAK_ROWS(
      UserModel,
      TIVRAK_ATTR(ui_identity_id)
          .Required("The identity ID (also called contact ID) of the user to read.")
          .With(typed::NotEmpty)
          .Copy(&U::IdentityID),
      TIVRAK_ATTR(account_id).Computed("The ID of the account that the user belongs to.").Copy(&U::AccountID),
      TIVRAK_ATTR(actions).Computed("What you may do with the user.").Copy(&U::Actions),
      TIVRAK_ATTR(additional_authentication).Computed("The user's multi-factor authentication method."),
      TIVRAK_ATTR(additional_authentication_configured)
          .Computed("Whether multi-factor authentication is configured.")
          .Copy(&U::AdditionalAuthenticationConfigured),
      TIVRAK_ATTR(address).Computed("The user's street address.").Copy(&B::Address),
      TIVRAK_ATTR(auth_grants).Computed("A user's role assignments, per group.").Inner(GrantTree),
      TIVRAK_ATTR(city).Computed("The city of the user's address.").Copy(&B::City),
      TIVRAK_ATTR(contact_type)
          .Computed("What characterises the user, one of the values of `tivrak_iam_contact_types`.")
          .Copy(&B::ContactType),
      TIVRAK_ATTR(country)
          .Computed("The country of the user's location, one of the values of `tivrak_iam_countries`.")
          .Copy(&B::Country),
      TIVRAK_ATTR(email).Computed("The user's e-mail address.").Copy(&B::Email),
      TIVRAK_ATTR(email_update_pending)
          .Computed("Whether a change of the e-mail address is pending.")
          .Copy(&U::EmailUpdatePending),
      TIVRAK_ATTR(first_name).Computed("The first name in the user's profile.").Copy(&B::FirstName),
      TIVRAK_ATTR(is_locked).Computed("Whether the account is locked.").Copy(&U::IsLocked),
      TIVRAK_ATTR(job_title).Computed("The user's position at the company.").Copy(&B::JobTitle),
      TIVRAK_ATTR(last_login_date)
          .Computed("When the user last signed in, as RFC 3339 text; empty when the user never has.")
          .Copy(&U::LastLoginDate)
          .Nano(),
      TIVRAK_ATTR(last_name).Computed("The user's surname.").Copy(&B::LastName),
      TIVRAK_ATTR(mobile_phone).Computed("The user's mobile phone number.").Copy(&B::MobilePhone),
      TIVRAK_ATTR(notifications)
          .Computed("The e-mail notifications the user receives.")
          .Copy(&U::Notifications),
      TIVRAK_ATTR(password_expiry_date)
          .Computed("When the user's password expires.")
          .Copy(&U::PasswordExpiryDate)
          .Nano(),
      TIVRAK_ATTR(phone).Computed("The user's main phone number.").Copy(&B::Phone),
      TIVRAK_ATTR(preferred_language)
          .Computed("The language the user prefers, one of the values of `tivrak_iam_supported_langs`.")
          .Copy(&B::PreferredLanguage),
      TIVRAK_ATTR(secondary_email).Computed("The user's alternate e-mail address.").Copy(&B::SecondaryEmail),
      TIVRAK_ATTR(session_timeout)
          .Computed("Seconds of inactivity before the user's Helmcourt session ends.")
          .Copy(&B::SessionTimeOut),
      TIVRAK_ATTR(state).Computed("The user's state or province (for the USA and Canada).").Copy(&B::State),
      TIVRAK_ATTR(tfa_configured)
          .Computed("Whether two-factor authentication is configured.")
          .Copy(&U::TFAConfigured),
      TIVRAK_ATTR(tfa_enabled).Computed("Whether two-factor authentication is enabled.").Copy(&B::TFAEnabled),
      TIVRAK_ATTR(time_zone)
          .Computed("The time zone the user works in, one of the values of `tivrak_iam_timezones`.")
          .Copy(&B::TimeZone),
      TIVRAK_ATTR(ui_user_name).Computed("The user's sign-in name in Helmcourt.").Copy(&B::UserName),
      TIVRAK_ATTR(zip_code).Computed("The user's postal code.").Copy(&B::ZipCode))
};

// Reads in three steps: the rows copy what maps one to one, then the authentication method is
// turned into text, then the grant tree is filled. An error in the request or in the tree becomes
// the status of the whole read.
Status ReadUser(Op& op, UserModel& m) {
  // The rows make `ui_identity_id` required and not empty, so its value is used here without a
  // further check.
  auto got = op.Client(api::Client)->GetUser(op.ctx, {m.ui_identity_id.ValueString(), true, true, true});
  // Returning here leaves `m` as it was; `*got` may be used only after this check.
  if (!got.ok()) return op.AddAPIError("IAM get user failed:", got.error());
  const api::User& u = *got;
  typed::FromAPI(u, m);
  // Set as a known value whatever the text is, so an empty method shows as "" and not as null.
  m.additional_authentication = String::Known(u.AdditionalAuthentication.str());
  // Grants nested too deep fail the read although the rest of the user is already in `m`.
  return ReadAuthGrants(op, u.AuthGrants, m.auth_grants);
}

// ---- users ----

struct UserListActionsModel {
  // Has the six actions of `UserActionsModel` and four more: `can_edit_mfa`, `can_edit_none`,
  // `can_edit_tfa` and `edit_profile`. Both models copy from `api::UserActions`, but the rows are
  // also the schema, so merging the two would add attributes to `tivrak_iam_user`.
  Bool delete_, api_client, can_edit_mfa, can_edit_none, can_edit_tfa, edit, edit_profile, is_cloneable,
      reset_password, third_party_access;
  using A = api::UserActions;
  TIVRAK_ROWS(UserListActionsModel,
              typed::Attr("delete", &UserListActionsModel::delete_)
                  .Computed("Whether the user can be deleted.")
                  .Copy(&A::Delete),
              TIVRAK_ATTR(api_client)
                  .Computed("Whether an administrator can create an API client for the user.")
                  .Copy(&A::APIClient),
              TIVRAK_ATTR(can_edit_mfa)
                  .Computed("Whether the user can switch the multi-factor setting on or off.")
                  .Copy(&A::CanEditMFA),
              TIVRAK_ATTR(can_edit_none)
                  .Computed("Whether the user can switch additional authentication off.")
                  .Copy(&A::CanEditNone),
              TIVRAK_ATTR(can_edit_tfa)
                  .Computed("Whether the user can switch two-factor authentication on or off.")
                  .Copy(&A::CanEditTFA),
              TIVRAK_ATTR(edit).Computed("Whether the user can be edited.").Copy(&A::Edit),
              TIVRAK_ATTR(edit_profile).Computed("Whether the user can edit the profile.").Copy(&A::EditProfile),
              TIVRAK_ATTR(is_cloneable)
                  .Computed("Whether a new user can be created with permissions cloned from this one.")
                  .Copy(&A::IsCloneable),
              TIVRAK_ATTR(reset_password)
                  .Computed("Whether an administrator can send the user a password or see a one-time token.")
                  .Copy(&A::ResetPassword),
              TIVRAK_ATTR(third_party_access)
                  .Computed("Whether an administrator can manage extended access.")
                  .Copy(&A::ThirdPartyAccess))
};

// One entry of the list, copied from `api::UserListItem`. It carries no address, phone or
// notification data; a configuration that needs those passes `ui_identity_id` on to
// `tivrak_iam_user`. As in `UserModel`, the authentication method and the grants have no `Copy`
// and are set by the reader.
struct UserItemModel {
  String account_id;
  Nested<UserListActionsModel> actions;
  String additional_authentication;
  Bool additional_authentication_configured;
  Nested<std::vector<AuthGrantModel>> auth_grants;
  String email, first_name, last_name;
  Bool is_locked;
  String last_login_date;
  Bool tfa_configured, tfa_enabled;
  String ui_identity_id, ui_user_name;
  using I = api::UserListItem;
  TIVRAK_ROWS(
      UserItemModel,
      TIVRAK_ATTR(account_id).Computed("The ID of the account that the user belongs to.").Copy(&I::AccountID),
      TIVRAK_ATTR(actions).Computed("What you may do with the user in the group.").Copy(&I::Actions),
      TIVRAK_ATTR(additional_authentication).Computed("The multi-factor authentication method."),
      TIVRAK_ATTR(additional_authentication_configured)
          .Computed("Whether multi-factor authentication is configured.")
          .Copy(&I::AdditionalAuthenticationConfigured),
      TIVRAK_ATTR(auth_grants).Computed("A user's role assignments, per group.").Inner(GrantTree),
      TIVRAK_ATTR(email).Computed("The user's e-mail address.").Copy(&I::Email),
      TIVRAK_ATTR(first_name).Computed("The first name in the user's profile.").Copy(&I::FirstName),
      TIVRAK_ATTR(last_name).Computed("The surname.").Copy(&I::LastName),
      TIVRAK_ATTR(is_locked).Computed("Whether the account is locked.").Copy(&I::IsLocked),
      TIVRAK_ATTR(last_login_date)
          .Computed("When the user last signed in, as RFC 3339 text; empty when the user never has.")
          .Copy(&I::LastLoginDate)
          .Nano(),
      TIVRAK_ATTR(tfa_configured)
          .Computed("Whether two-factor authentication is configured.")
          .Copy(&I::TFAConfigured),
      TIVRAK_ATTR(tfa_enabled).Computed("Whether two-factor authentication is enabled.").Copy(&I::TFAEnabled),
      TIVRAK_ATTR(ui_identity_id)
          .Computed("The user's identity ID (also called contact ID), which `tivrak_iam_user` takes.")
          .Copy(&I::IdentityID),
      TIVRAK_ATTR(ui_user_name).Computed("The sign-in name in Helmcourt.").Copy(&I::UserName))
};

struct UsersModel {
  // The only input. It is an ID and not a name, and leaving it out widens the list to the account.
  Int64 group_id;
  Nested<std::vector<UserItemModel>> users;
  TIVRAK_ROWS(UsersModel, TIVRAK_ATTR(group_id).Optional("Lists only the users of this group."),
              TIVRAK_ATTR(users).Computed(
                  "The users of the account, or of `group_id` when it is set; null when there are none."))
};

// Asks for the list once and converts it entry by entry, in the order of the answer. `m.users` is
// written only at the end, so it is either the full list or untouched.
Status ReadUsers(Op& op, UsersModel& m) {
  // Grants and actions are asked for explicitly because `UserItemModel` has attributes for both.
  api::ListUsersRequest req{.GroupID = std::nullopt, .AuthGrants = true, .Actions = true};
  // The test is for a value being set, not for its being non-zero: without one, `GroupID` stays
  // `nullopt` and no group narrows the list, while a configured 54321 is sent as it is.
  if (m.group_id.IsKnown()) req.GroupID = m.group_id.ValueInt64();
  auto got = op.Client(api::Client)->ListUsers(op.ctx, std::move(req));
  if (!got.ok()) return op.AddAPIError("list users failed: ", got.error());
  // An empty answer is a success that leaves `users` null, as the schema promises. Going on would
  // store an empty list instead, which a configuration can tell from null.
  if (got->empty()) return Ok();
  std::vector<UserItemModel> users;
  for (const api::UserListItem& u : *got) {
    // The reference holds only until the next `emplace_back`, which may move the vector's storage.
    // It is used within this pass alone.
    UserItemModel& item = users.emplace_back();
    typed::FromAPI(u, item);
    // One user with grants nested too deep ends the read for the whole list; no entry is skipped
    // silently.
    TIVRAK_RETURN_IF_ERROR(ReadAuthGrants(op, u.AuthGrants, item.auth_grants));
    item.additional_authentication = String::Known(u.AdditionalAuthentication.str());
  }
  // Reached only when the conversion of the whole list succeeded.
  m.users = std::move(users);
  return Ok();
}

// ---- authorized users ----

struct AuthorizedUserModel {
  // Each of the five fields is text with a `Copy` row, so `FromAPI` fills the model completely.
  // The sign-in name is `username` here but `ui_user_name` in the other user models of these data
  // sources.
  String email, first_name, last_name, ui_identity_id, username;
  using A = api::AuthorizedUser;
  TIVRAK_ROWS(AuthorizedUserModel, TIVRAK_ATTR(email).Computed("The user's e-mail address.").Copy(&A::Email),
              TIVRAK_ATTR(first_name).Computed("The first name in the user's profile.").Copy(&A::FirstName),
              TIVRAK_ATTR(last_name).Computed("The surname.").Copy(&A::LastName),
              TIVRAK_ATTR(ui_identity_id)
                  .Computed("The user's identity ID, also called contact ID.")
                  .Copy(&A::UIIdentityID),
              TIVRAK_ATTR(username).Computed("The sign-in name in Helmcourt.").Copy(&A::Username))
};

struct AuthorizedUsersModel {
  // No input stands beside the list: the look-up has no filter. It stays null when the API names
  // no user.
  Nested<std::vector<AuthorizedUserModel>> authorized_users;
  TIVRAK_ROWS(AuthorizedUsersModel,
              TIVRAK_ATTR(authorized_users).Computed("The users who may own API clients."))
};

// ---- property users ----

fw::Attribute AssetIDRule(fw::Attribute a) {
  // The anchors make the pattern cover the whole text: "123456" and "aid_123456" pass, while
  // "aid_", "prp_123456" and "-5" do not. The number of digits is not limited, so a value that
  // passes may still be too large for an integer, and `ReadPropertyUsers` checks its parse result
  // for that reason.
  return std::move(a).Validators(
      {fw::StringRegexMatches(R"(^(aid_)?\d+$)", R"(must be a number with the optional "aid_" prefix)")});
}
fw::Attribute PropertyUserTypeRule(fw::Attribute a) {
  // `ReadPropertyUsers` hands the word to the API's `PropertyUserType` unchanged, so these are the
  // API's own values, in lower case. A new kind of access needs its word here and in the
  // description of `user_type`.
  return std::move(a).Validators({fw::StringOneOf({"all", "blocked", "assigned"})});
}

// `is_blocked` concerns the property asked about, not the user's account; `is_locked` in the other
// models is the account's lock.
struct PropertyUserModel {
  String first_name, last_name;
  Bool is_blocked;
  String ui_identity_id, ui_user_name;
  using P = api::UsersForProperty;
  TIVRAK_ROWS(PropertyUserModel,
              TIVRAK_ATTR(first_name).Computed("The first name in the user's profile.").Copy(&P::FirstName),
              TIVRAK_ATTR(last_name).Computed("The surname.").Copy(&P::LastName),
              TIVRAK_ATTR(is_blocked)
                  .Computed("Whether the user's access to the property is blocked.")
                  .Copy(&P::IsBlocked),
              TIVRAK_ATTR(ui_identity_id)
                  .Computed("The user's identity ID (also called contact ID), which `tivrak_iam_user` takes.")
                  .Copy(&P::UIIdentityID),
              TIVRAK_ATTR(ui_user_name).Computed("The sign-in name in Helmcourt.").Copy(&P::UIUserName))
};

struct PropertyUsersModel {
  // Both inputs keep the text of the configuration, because the read writes neither back:
  // "aid_123456" stays so in the state although the request carries the number 123456.
  String asset_id, user_type;
  Nested<std::vector<PropertyUserModel>> users;
  TIVRAK_ROWS(
      PropertyUsersModel,
      TIVRAK_ATTR(asset_id)
          .Required(
              "The property's or include's identifier in this API, with or without the \"aid_\" prefix.")
          .With(AssetIDRule),
      TIVRAK_ATTR(user_type)
          .Optional("Lists only the users with this access to the property: all, blocked or assigned.")
          .With(PropertyUserTypeRule),
      TIVRAK_ATTR(users).Computed("The users of the property or include, those of `user_type` when it is "
                                  "set; null when there are none."))
};

// Turns `asset_id` into a number, asks for the property's users with the type as filter, and
// copies the answer by rows. The three outcomes are an error, a filled list, or null `users` for
// an empty answer.
Status ReadPropertyUsers(Op& op, PropertyUsersModel& m) {
  // The text as configured is kept for the error messages, so the user sees the value from the
  // configuration, prefix included.
  const std::string asset = m.asset_id.ValueString();
  // Property numbers go beyond 32 bits.
  Result<int64_t> id = common::str::GetIntID(asset, "aid_");
  // A failed parse ends the read before any request is made, since there would be no number to put
  // in it.
  if (!id.ok()) {
    return op.AddError("Unable to read IAM Property Users DataSource",
                       fmt::format("Error occurred while parsing property id: {}. Error: {}", asset, id.error().Message()));
  }
  // No branch for an unset type: the text is passed on as it is, and the same text appears in the
  // error message below.
  const std::string type = m.user_type.ValueString();
  auto got = op.Client(api::Client)->ListUsersForProperty(op.ctx, {*id, api::PropertyUserType(type)});
  // The message is put together here and not by `AddAPIError`, so that it names the property and
  // the type along with the API's reason.
  if (!got.ok()) {
    return op.AddError("Unable to read IAM Property Users DataSource",
                       fmt::format("Error occurred while listing users for property: {} (user type: {}). Error: {}",
                                   asset, type, got.error().Message()));
  }
  // Must come before `emplace()`, which would turn the null `users` into an empty list.
  if (got->empty()) return Ok();
  // Makes the list known and empty, then the loop fills it in place. That is enough here, unlike
  // in `ReadUsers`, because copying the rows has no status that could end the loop halfway.
  auto& users = m.users.emplace();
  for (const api::UsersForProperty& u : *got) typed::FromAPI(u, users.emplace_back());
  return Ok();
}

}  // namespace

// A configuration names exactly one user here, so finding none is declared an error, where the
// three list data sources below declare null.
fw::DataSourceFactory UserDataSource() {
  return typed::NewDataSource<UserModel>(
      {.type_name = "tivrak_iam_user",
       .name = "IAM User",
       .schema = typed::RowsSchema<UserModel>("Reads a user of the account."),
       .nothing_matches = typed::NothingMatches::Error(),
       .read = ReadUser});
}

// The name given to `Null` must be that of the attribute which `ReadUsers` leaves unset for an
// empty answer.
fw::DataSourceFactory UsersDataSource() {
  return typed::NewDataSource<UsersModel>(
      {.type_name = "tivrak_iam_users",
       .name = "IAM Users",
       .schema = typed::RowsSchema<UsersModel>("Lists the users of the account, or those of one group."),
       .nothing_matches = typed::NothingMatches::Null("users"),
       .read = ReadUsers});
}

// With no input to check or convert, the read is short enough to stand inline. It follows the
// pattern of `ReadPropertyUsers`: error first, null for an empty answer, then rows copied in
// place.
fw::DataSourceFactory AuthorizedUsersDataSource() {
  return typed::NewDataSource<AuthorizedUsersModel>(
      {.type_name = "tivrak_iam_authorized_users",
       .name = "IAM Authorized Users",
       .schema = typed::RowsSchema<AuthorizedUsersModel>("Lists the users who may own API clients."),
       .nothing_matches = typed::NothingMatches::Null("authorized_users"),
       .read = [](Op& op, AuthorizedUsersModel& m) -> Status {
         auto got = op.Client(api::Client)->ListAuthorizedUsers(op.ctx);
         if (!got.ok()) return op.AddAPIError("Failed to fetch authorized users:", got.error());
         // Leaves `authorized_users` null, in agreement with the `Null("authorized_users")`
         // declared above.
         if (got->empty()) return Ok();
         auto& users = m.authorized_users.emplace();
         for (const api::AuthorizedUser& u : *got) typed::FromAPI(u, users.emplace_back());
         return Ok();
       }});
}

// Two cases are declared apart: `Null("users")` is for a property without matching users, and
// `UnknownParent` names `asset_id` as the input that identifies the property itself. Both names
// must follow the model's attributes if those are renamed.
fw::DataSourceFactory PropertyUsersDataSource() {
  return typed::NewDataSource<PropertyUsersModel>(
      {.type_name = "tivrak_iam_property_users",
       .name = "IAM Property Users",
       .schema = typed::RowsSchema<PropertyUsersModel>(
           "Lists the users of a property or include, with whether each is blocked from it."),
       .nothing_matches = typed::NothingMatches::Null("users").UnknownParent({"asset_id"}),
       .read = ReadPropertyUsers});
}

}  // namespace tivrak::provider::products::iam
