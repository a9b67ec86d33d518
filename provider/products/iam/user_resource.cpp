// tivrak_iam_user: one user of the account with the roles it holds per group, its notification
// settings, its lock and an initial or new password.
#include <re2/re2.h>

#include "apiclient/iam/iam.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "base/time.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/iam/normalise.h"
#include "provider/products/iam/shared.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::iam {

namespace {

namespace api = apiclient::iam;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
using Info = api::UserBasicInfo;

// ---- attribute hooks ----

std::string PhoneState(const sdk::Val& v) { return CanonicalPhone(v.String()); }
// Used by both `email` and `secondary_email`. BasicInfo applies the same LowerEmail before
// sending, so the state and the request agree on the form; change one and the other must follow.
std::string EmailState(const sdk::Val& v) { return LowerEmail(v.String()); }
// Gives the form in which `auth_grants_json` is kept in state. Read passes the platform's answer
// through the same GrantsStateForm, so configured and answered grants end up as comparable text.
std::string GrantsState(const sdk::Val& v) { return GrantsStateForm(v.String()); }

// Findings go into the second member of the result and the first stays empty. The key is handed on
// so that ValidatePhone can name the attribute, as `phone` and `mobile_phone` share this check.
sdk::ValidateResult PhoneValid(const sdk::Val& v, std::string_view key) {
  return {{}, ValidatePhone(v.String(), key)};
}
// Unlike PhoneValid this has the diagnostics signature already, so GrantsCheck passes it on
// without ToDiagFunc. The error is tied to the attribute's path, and valid grants return an empty
// list.
sdk::Diagnostics GrantsValid(const sdk::Val& v, const tfplugin::value::AttributePath& path) {
  sdk::Diagnostics d;
  if (Status st = ValidateGrants(v.String()); !st.ok()) d.AddError(st.error().Message(), "", path);
  return d;
}
// The checks as the page states them.
sdk::ValidateDiagFunc PhoneCheck() { return sdk::Accepting({}, kPhoneRule, sdk::ToDiagFunc(PhoneValid)); }
// Pairs the stated rule text with the function that enforces it. The two are separate, so a change
// to what GrantsValid accepts needs the text in kGrantsRule changed with it.
sdk::ValidateDiagFunc GrantsCheck() { return sdk::Accepting({}, kGrantsRule, GrantsValid); }
// The three Suppress functions are the second half of each `.Stored` pair: the first half gives
// the form kept in state, this half answers true when stored and planned text mean the same and no
// change should be planned. The attribute name and the resource data play no part in the decision.
bool SuppressPhone(std::string_view, std::string_view stored, std::string_view planned,
                   const sdk::ResourceData&) {
  return SamePhoneDigits(stored, planned);
}
bool SuppressEmail(std::string_view, std::string_view stored, std::string_view planned,
                   const sdk::ResourceData&) {
  return SameEmail(stored, planned);
}
// Compares grants by meaning, not by text, so rewriting the JSON in an equivalent way plans no
// update. Read uses the same SameGrants to decide whether the stored text may stay.
bool SuppressGrants(std::string_view, std::string_view stored, std::string_view planned,
                    const sdk::ResourceData&) {
  return SameGrants(stored, planned);
}

// The update leaves out an empty phone, so the platform keeps what it holds: left out, the plan
// keeps it too.
sdk::Schema Phone(std::string description) {
  return sdk::String()
      .Optional()
      .Computed()
      .Validate(PhoneCheck())
      .Stored({PhoneState, SuppressPhone})
      .Description(std::move(description));
}

// The block nested in `user_notifications`. Read builds a map with these same six names by hand,
// so an attribute added or renamed here has to be changed there as well.
sdk::Resource NotificationBlock() {
  return sdk::Block({
      {"enable_email_notifications",
       sdk::Bool().Required().Description("Whether the user receives e-mail notifications at all.")},
      {"password_expiry", sdk::Bool().Required().Description(
                              "Enables notifications when the user's password is about to expire.")},
      {"proactive", sdk::ListOf(sdk::String())
                        .Required()
                        .Description("Products for which the user gets notifications for service issues.")},
      {"upgrade", sdk::ListOf(sdk::String())
                      .Required()
                      .Description("Products for which the user receives notifications for upgrades.")},
      {"api_client_credential_expiry_notification",
       sdk::Bool().Optional().Default(false).Description(
           "Enables notifications for the expiry of API client credentials.")},
      {"new_user_notification",
       sdk::Bool().Optional().Default(true).Description(
           "Enables notifications for group administrators when the user creates new users.")},
  });
}

// The copies of the basic information; everything else is worked out below.
const schemamap::Attrs& Rows() {
  using schemamap::Attr;
  // A row with `.Copy` is tied to a member of Info, which BasicInfo gets through `op.Fill` and
  // Read hands back through `op.Write`. A row without it is carried by hand: a new one needs its
  // own code in the request steps and an entry in the map Read passes to Write. `password` is the
  // one row that has neither, since the platform never answers it.
  static const schemamap::Attrs rows{{
      Attr("first_name", tf::RequiredText("The first name in the user's profile")).Copy(&Info::FirstName),
      Attr("last_name", tf::RequiredText("The user's surname")).Copy(&Info::LastName),
      Attr("email", sdk::String()
                        .Required()
                        .Validate(tf::BareEmail())
                        .Stored({EmailState, SuppressEmail})
                        .Description("The user's email address"))
          .Copy(&Info::Email),
      Attr("country", tf::RequiredText("As part of the user's location, the value can be any that are "
                                       "available from the view-supported-countries operation"))
          .Copy(&Info::Country),
      Attr("phone", Phone("The user's main phone number")).Copy(&Info::Phone),
      Attr("enable_tfa",
           sdk::Bool().Optional().Description("Indicates whether two-factor authentication is allowed"))
          .Copy(&Info::TFAEnabled),
      Attr("enable_mfa",
           sdk::Bool().Optional().Description("Indicates whether multi-factor authentication is allowed")),
      Attr("auth_grants_json", sdk::String()
                                   .Required()
                                   .Validate(GrantsCheck())
                                   .Stored({GrantsState, SuppressGrants})
                                   .Description("A user's per-account role assignments, in JSON form")),
      Attr("contact_type", sdk::String().Optional().Computed().Description("To help characterize the user"))
          .Copy(&Info::ContactType),
      Attr("job_title", sdk::String().Optional().Description("The user's position at your company"))
          .Copy(&Info::JobTitle),
      Attr("time_zone",
           sdk::String()
               .Optional()
               .Computed()
               .Validate(tf::NotBlank())
               .Description("The time zone the user works in, one of the values of `tivrak_iam_timezones`; "
                            "the platform's choice when not set"))
          .Copy(&Info::TimeZone),
      Attr("secondary_email", sdk::String()
                                  .Optional()
                                  .Validate(tf::NotBlank())
                                  .Stored({EmailState, SuppressEmail})
                                  .Description("The user's secondary email address")),
      Attr("mobile_phone", Phone("The user's mobile phone number")).Copy(&Info::MobilePhone),
      Attr("address", sdk::String().Optional().Computed().Description("The user's street address"))
          .Copy(&Info::Address),
      Attr("city", sdk::String().Optional().Description(
                       "The city of the user's address; without it the profile has none"))
          .Copy(&Info::City),
      Attr("state",
           sdk::String().Optional().Description("The state or province of the user's address, one of the "
                                                "values of `tivrak_iam_states` for the country"))
          .Copy(&Info::State),
      Attr("zip_code", sdk::String().Optional().Description("The user's five-digit ZIP code"))
          .Copy(&Info::ZipCode),
      Attr("preferred_language",
           sdk::String()
               .Optional()
               .Computed()
               .Validate(tf::NotBlank())
               .Description("The language the user prefers, one of the values of "
                            "`tivrak_iam_supported_langs`; the platform's choice when not set"))
          .Copy(&Info::PreferredLanguage),
      Attr("session_timeout",
           sdk::Int().Optional().Computed().Validate(sdk::IntAtLeast(1)).Description(
               "The number of seconds it takes for the user's Control Center session to time out "
               "if there hasn't been any activity")),
      Attr("user_name", sdk::String().Computed().Description(
                            "The user's sign-in name, usually the e-mail address; the platform sets it"))
          .Copy(&Info::UserName),
      Attr("last_login", sdk::String().Computed().Description("The last time a user logged in")),
      Attr("password_expired_after",
           sdk::String().Computed().Description("The date a user's password expires")),
      Attr("tfa_configured",
           sdk::Bool().Computed().Description("Indicates whether two-factor authentication is configured")),
      Attr("email_update_pending",
           sdk::Bool().Computed().Description("Indicates whether email update is pending")),
      Attr("lock", sdk::Bool().Optional().Default(false).Description("Flag to block a user account")),
      Attr("password", sdk::String().Optional().Sensitive().Description("New password for a user.")),
      Attr("user_notifications",
           sdk::ListOf(NotificationBlock())
               .Optional()
               .Computed()
               .MaxItems(1)
               .Description("Specifies email notifications the user receives for products.")),
  }};
  // UserResource stores the address of this object in the resource, so it must be the function's
  // static and not a temporary.
  return rows;
}

// ---- request pieces ----

// Both true is refused by the type's rule before a create or an update gets here.
Result<api::Authentication> AuthenticationMethod(const sdk::Reader& d) {
  // An attribute that is not set has no bool kind, so the kind is tested before Bool() is called
  // and an unset switch counts as off. For example, `enable_tfa` unset with `enable_mfa` true
  // gives kMFA, and both unset or false give kNoAuthentication.
  const bool tfa = d.Get("enable_tfa").kind() == sdk::Val::Kind::kBool && d.Get("enable_tfa").Bool();
  const bool mfa = d.Get("enable_mfa").kind() == sdk::Val::Kind::kBool && d.Get("enable_mfa").Bool();
  if (tfa) return api::kTFA;
  if (mfa) return api::kMFA;
  return api::kNoAuthentication;
}

// Builds the part of the request that create and update have in common: first the copied rows,
// then the members that need a canonical form or a decision. `creating` affects the secondary
// e-mail only. Grants, notifications, password and lock are not part of it and go their own way in
// Create and Update.
Info BasicInfo(const schemamap::Op& op, api::Authentication method, bool creating) {
  Info info = op.Fill<Info>();
  // The platform gets the forms the plan shows.
  info.Email = LowerEmail(info.Email);
  // Both numbers get the form PhoneState puts into the state, so what is sent matches what the
  // plan showed.
  info.Phone = CanonicalPhone(info.Phone);
  info.MobilePhone = CanonicalPhone(info.MobilePhone);
  // The kind is checked first because an unset attribute is not a string; it then counts as empty
  // text.
  const std::string secondary = op.d.Get("secondary_email").kind() == sdk::Val::Kind::kString
                                    ? op.d.Get("secondary_email").String()
                                    : std::string();
  // On create an empty secondary address is left out of the request. On update the member is set
  // even when empty, because otherwise removing `secondary_email` from the configuration would
  // never reach the platform.
  if (!creating || !secondary.empty()) info.SecondaryEmail = LowerEmail(secondary);
  const sdk::Val timeout = op.d.Get("session_timeout");
  // Either integer kind is accepted; Read itself stores the value with Val::Int64. Zero means no
  // timeout is known: Read writes 0 when the platform answers none, and the schema accepts only 1
  // or more. So a state holding 0 leaves the member out, while 900 is sent as 900.
  if ((timeout.kind() == sdk::Val::Kind::kInt || timeout.kind() == sdk::Val::Kind::kInt64) &&
      timeout.Int() != 0) {
    info.SessionTimeOut = timeout.Int();
  }
  info.AdditionalAuthentication = std::move(method);
  return info;
}

// Turns the JSON text of `auth_grants_json` into the list the requests carry. Create and Update
// both call it before the API call that needs the list, so text that cannot be decoded stops the
// step before that call is made.
Result<json::List<api::AuthGrantRequest>> Grants(const schemamap::Op& op) {
  const sdk::Val v = op.d.Get("auth_grants_json");
  Result<std::vector<api::AuthGrantRequest>> grants =
      DecodeGrants(v.kind() == sdk::Val::Kind::kString ? v.String() : std::string());
  if (!grants.ok()) {
    op.log().Error("auth_grants is not valid", "error", grants.error().Message());
    return Errorf("auth_grants is not valid: {}", grants.error().Message());
  }
  if (grants->empty()) return json::List<api::AuthGrantRequest>();
  return json::List<api::AuthGrantRequest>(std::move(*grants));
}

// Has three outcomes: an attribute that is not found gives an empty optional, any other reading
// error is returned, and a present list is converted. Only Create uses it, since there the
// notifications may simply be left out of the request; Update always has to send a value.
Result<std::optional<api::UserNotifications>> Notifications(const sdk::Reader& d) {
  Result<std::vector<sdk::Val>> list = tf::GetListValue("user_notifications", d);
  if (!list.ok()) {
    if (Is(list.error(), tf::ErrNotFound())) return std::optional<api::UserNotifications>();
    return list.error();
  }
  TIVRAK_ASSIGN_OR_RETURN(api::UserNotifications n, NotificationsFrom(sdk::Val(std::move(*list))));
  return std::optional<api::UserNotifications>(std::move(n));
}

// A tip naming the look-up data source of the attribute an API refusal is about.
std::string Advice(std::string_view message) {
  // An RE2 can be neither copied nor moved, so the entries are constructed in place in the array.
  // The array is static, so the patterns are compiled once, on the first call.
  struct Tip {
    RE2 pattern;
    const char* text;
  };
  static const Tip kTips[] = {
      {RE2(R"(\b(preferredLanguage|[pP]referred [lL]anguage)\b)"),
       R"(Tip: Use the "tivrak_iam_supported_langs" data source to get possible values for "preferred_language")"},
      {RE2(R"(\b(contactType|[cC]ontact [tT]ype)\b)"),
       R"(Tip: Use the "tivrak_iam_contact_types" data source to get possible values for "contact_type")"},
      {RE2(R"(\b[cC]ountry\b)"),
       R"(Tip: Use the "tivrak_iam_countries" data source to get possible values for "country")"},
      {RE2(R"(\b(sessionTimeOut|[sS]ession [tT]ime ?[oO]ut)\b)"),
       R"(Tip: Use the "tivrak_iam_timeout_policies" data source to get possible values for "session_timeout")"},
      {RE2(R"(\b[sS]tate\b)"),
       R"(Tip: Use the "tivrak_iam_states" data source to get possible values for "state")"},
  };
  // The first matching entry wins, so the order of the table counts. A message that mentions both
  // Country and State gets the country tip, as that entry stands earlier. The word boundaries keep
  // longer words out: "States" does not match the state pattern. With no match the result is
  // empty.
  for (const Tip& t : kTips) {
    if (RE2::PartialMatch(message, t.pattern)) return t.text;
  }
  return std::string();
}

// Create calls this with the new user's ID, Update with the ID from state. The ID is a parameter
// because both steps share the code.
Status SetPassword(const schemamap::Op& op, api::IAM& client, const std::string& identity) {
  Result<std::string> password = tf::GetStringValue("password", op.d);
  // No password in the configuration is not an error: the function returns without an API call.
  // This also covers Update after `password` was removed, where the attribute counts as changed
  // but the user keeps the password in force.
  if (!password.ok()) return Is(password.error(), tf::ErrNotFound()) ? Ok() : Status(password.error());
  Status st = client.SetUserPassword(op.ctx, {identity, *password});
  if (!st.ok()) {
    op.log().Error("failed to set user password", "error", st.error().Message());
    return Errorf("failed to set user password: {}", st.error().Message());
  }
  return Ok();
}

// With `only_when_set` an unlocked result makes no call. Create passes true, so a new user with
// `lock` false causes no request and one with `lock` true is locked. Update passes false, as going
// from true to false has to call UnlockUser.
Status ApplyLock(const schemamap::Op& op, api::IAM& client, const std::string& identity, bool only_when_set) {
  Result<bool> lock = tf::GetBoolValue("lock", op.d);
  // A missing value is let through and read as false; only other errors end the step. The next
  // line tests ok() before it takes the value, since a failed result holds none.
  if (!lock.ok() && !Is(lock.error(), tf::ErrNotFound())) return lock.error();
  const bool on = lock.ok() && *lock;
  if (only_when_set && !on) return Ok();
  return on ? client.LockUser(op.ctx, {identity}) : client.UnlockUser(op.ctx, {identity});
}

// A zero time stands for a date the platform did not give, and becomes empty text in state instead
// of a formatted date that means nothing.
std::string TimeText(const Time& t) { return t.IsZero() ? std::string() : FormatRFC3339Nano(t); }

// ---- the steps ----

// What wrote each member of the user's records (base/rehearsal.h).
void TieUser(const Context& ctx) {
  const std::pair<const char*, const char*> ties[] = {
      {"country", "Country"},
      {"email", "Email"},
      {"first_name", "FirstName"},
      {"last_name", "LastName"},
      {"time_zone", "TimeZone"},
      {"preferred_language", "PreferredLanguage"},
      {"session_timeout", "SessionTimeOut"},
      {"user_notifications", "Notifications"},
      {"password", "NewPassword"},
      // The method the two switches choose.
      {"enable_tfa", "AdditionalAuthentication"},
  };
  // Each pair is the attribute name followed by the member name. Both are plain strings the
  // compiler cannot check, so renaming an attribute or a request member means correcting the table
  // by hand.
  for (const auto& [attribute, member] : ties) Rehearsal::Wrote(ctx, attribute, member);
  Rehearsal::Document(ctx, "auth_grants_json", "AuthGrants");
  Rehearsal::Filled(ctx, "IdentityID", "the ID the platform gives the user, kept in state");
}

Status Create(schemamap::Op& op) {
  op.log().Debug("Creating User");
  TieUser(op.ctx);
  auto client = ClientOf(op.meta);
  // Grants, the authentication method and the notifications are all worked out before CreateUser
  // is called. An error in one of them therefore ends the step while no user exists yet.
  TIVRAK_ASSIGN_OR_RETURN(auto grants, Grants(op));
  TIVRAK_ASSIGN_OR_RETURN(api::Authentication method, AuthenticationMethod(op.d));
  api::CreateUserRequest req;
  // Assigns only the Info part of the request. The members that CreateUserRequest adds to it are
  // set separately below.
  static_cast<Info&>(req) = BasicInfo(op, std::move(method), true);
  req.AuthGrants = std::move(grants);
  TIVRAK_ASSIGN_OR_RETURN(req.Notifications, Notifications(op.d));
  req.SendEmail = true;
  Result<api::User> made = client->CreateUser(op.ctx, std::move(req));
  if (!made.ok()) {
    op.log().Error("failed to create user", "error", made.error().Message());
    return Errorf("failed to create user: {}\n{}", made.error().Message(), Advice(made.error().Message()));
  }
  // From here the user exists: a failing password or lock step leaves it tainted in state
  // rather than orphaned on the platform.
  op.d.SetId(made->IdentityID);
  TIVRAK_RETURN_IF_ERROR(SetPassword(op, *client, made->IdentityID));
  return ApplyLock(op, *client, made->IdentityID, true);
}

// Fetches the user by the ID in state and rewrites the attributes from the answer. An import
// relies on it as well: the importer supplies just the ID, and this step fills in the rest.
Status Read(schemamap::Op& op) {
  op.log().Debug("Reading User");
  Result<api::User> got = ClientOf(op.meta)->GetUser(op.ctx, {op.d.Id(), false, true, true});
  if (!got.ok()) {
    op.log().Error("failed to fetch user", "error", got.error().Message());
    // Passes the error itself and not just its text, as Delete does, so that the base can still
    // recognise a user that no longer exists.
    return Errorf("failed to fetch user: {}", got.error());
  }
  std::string grants;
  // When the answer has no grants, `grants` stays empty and that is what is written, so a user who
  // lost every role shows up as a change.
  if (!got->AuthGrants.empty()) {
    Result<std::string> encoded = json::Marshal(got->AuthGrants);
    if (!encoded.ok()) {
      op.log().Error("could not marshal AuthGrants", "error", encoded.error().Message());
      return Errorf("could not marshal AuthGrants: {}", encoded.error().Message());
    }
    grants = GrantsStateForm(*encoded);
    // The platform may answer the grants in another order: the same grants keep the stored text,
    // so a refresh shows no change outside Terraform.
    const sdk::Val held = op.d.Get("auth_grants_json");
    if (held.kind() == sdk::Val::Kind::kString && !held.String().empty() && SameGrants(held.String(), grants))
      grants = held.String();
  }
  const api::UserNotificationOptions& o = got->Notifications.Options;
  // A list holding exactly one block, to fit the limit of one on `user_notifications`. It is
  // written even if the configuration has no such block, which the attribute allows by being
  // computed.
  const sdk::Val notifications(std::vector<sdk::Val>{sdk::Val(std::map<std::string, sdk::Val>{
      {"enable_email_notifications", got->Notifications.EnableEmail},
      {"api_client_credential_expiry_notification", o.APIClientCredentialExpiry},
      {"new_user_notification", o.NewUser},
      {"password_expiry", o.PasswordExpiry},
      {"proactive", sdk::Val(std::vector<std::string>(o.Proactive.begin(), o.Proactive.end()))},
      {"upgrade", sdk::Val(std::vector<std::string>(o.Upgrade.begin(), o.Upgrade.end()))},
  })});
  // The first argument covers the rows with `.Copy`, the map the others. `enable_tfa` comes from
  // the copied TFAEnabled, while `enable_mfa` has no member of its own and is derived by comparing
  // the authentication method with kMFA.
  Status st = op.Write(static_cast<const Info&>(*got),
                       {{"enable_mfa", got->AdditionalAuthentication.str() == api::kMFA.str()},
                        {"secondary_email", got->SecondaryEmail.value_or("")},
                        {"session_timeout", sdk::Val::Int64(got->SessionTimeOut.value_or(0))},
                        {"last_login", TimeText(got->LastLoginDate)},
                        {"password_expired_after", TimeText(got->PasswordExpiryDate)},
                        {"tfa_configured", got->TFAConfigured},
                        {"email_update_pending", got->EmailUpdatePending},
                        {"auth_grants_json", grants},
                        {"lock", got->IsLocked},
                        {"user_notifications", notifications}});
  if (!st.ok()) {
    op.log().Error("could not save attributes to state", "error", st.error().Message());
    return Errorf("could not save attributes to state: {}", st.error().Message());
  }
  return Ok();
}

// Each part of the user has its own API call, made only if its attributes changed. They run in the
// order basic information, grants, notifications, password, lock. The first failure ends the
// update, and calls made before it stand.
Status Update(schemamap::Op& op) {
  op.log().Debug("Updating User");
  TieUser(op.ctx);
  auto client = ClientOf(op.meta);
  // Logs the failure and builds the returned error with the same wording. `advise` appends a
  // look-up tip and is used for the basic information alone, as the tips are about attributes sent
  // there.
  auto failed = [&](std::string_view what, const Error& err, bool advise) {
    op.log().Error(what, "error", err.Message());
    if (advise) return Errorf("{}: {}\n{}", what, err.Message(), Advice(err.Message()));
    return Errorf("{}: {}", what, err.Message());
  };
  // These are the attributes BasicInfo sends, apart from `email`, whose change is refused by a
  // rule in UserResource, and `user_name`, which the platform sets. An attribute newly sent by
  // BasicInfo must be added here, or changing it alone would not trigger the call.
  const bool info_changed =
      op.d.HasChanges({"first_name", "last_name", "phone", "time_zone", "job_title", "enable_tfa",
                       "enable_mfa", "secondary_email", "mobile_phone", "address", "city", "state",
                       "zip_code", "country", "contact_type", "preferred_language", "session_timeout"});
  TIVRAK_ASSIGN_OR_RETURN(api::Authentication method, AuthenticationMethod(op.d));
  const std::string id = op.d.Id();
  if (info_changed) {
    // The request carries the complete basic information and not just the changed attributes, so
    // one changed name sends the other values along as well.
    Result<Info> updated = client->UpdateUserInfo(op.ctx, {id, BasicInfo(op, std::move(method), false)});
    if (!updated.ok()) return failed("failed to update user", updated.error(), true);
  }
  if (op.d.HasChange("auth_grants_json")) {
    TIVRAK_ASSIGN_OR_RETURN(auto grants, Grants(op));
    Result<std::vector<api::AuthGrant>> set = client->UpdateUserAuthGrants(op.ctx, {id, std::move(grants)});
    if (!set.ok()) return failed("failed to update user AuthGrants", set.error(), false);
  }
  if (op.d.HasChange("user_notifications")) {
    Result<std::vector<sdk::Val>> list = tf::GetListValue("user_notifications", op.d);
    // A missing list is not a failure here. NotificationsFrom then receives an empty list and its
    // result is sent, whereas Create would leave the notifications out.
    if (!list.ok() && !Is(list.error(), tf::ErrNotFound())) return list.error();
    Result<api::UserNotifications> n =
        NotificationsFrom(sdk::Val(list.ok() ? *list : std::vector<sdk::Val>{}));
    if (!n.ok()) return Errorf("failed to extract user notifications: {}", n.error().Message());
    Result<api::UserNotifications> set = client->UpdateUserNotifications(op.ctx, {id, std::move(*n)});
    if (!set.ok()) return failed("failed to update user notifications", set.error(), false);
  }
  if (op.d.HasChange("password")) TIVRAK_RETURN_IF_ERROR(SetPassword(op, *client, id));
  if (op.d.HasChange("lock")) TIVRAK_RETURN_IF_ERROR(ApplyLock(op, *client, id, false));
  // A lock alone changes nothing a read would show otherwise: the planned values stand.
  if (!info_changed && !op.d.HasChanges({"auth_grants_json", "user_notifications", "password"})) op.SkipReadBack();
  return Ok();
}

Status Delete(schemamap::Op& op) {
  op.log().Debug("Deleting User");
  Status st = ClientOf(op.meta)->RemoveUser(op.ctx, {op.d.Id()});
  if (!st.ok()) {
    op.log().Error("could not remove user", "error", st.error().Message());
    // Wrapped, so that the base takes a user gone already as deleted.
    return Errorf("could not remove user: {}", st.error());
  }
  return Ok();
}

}  // namespace

// Puts the pieces together: the rows, the four steps, and the rules that the steps rely on.
// Create, Read, Update and Delete are reached only through the resource returned here.
sdk::Resource UserResource() {
  sdk::Resource r = schemamap::NewResource({.log_key = "IAM",
                                            .name = "IAM User",
                                            .gone = Gone(),
                                            .import_id = tfplugin::value::ImportID({"id", "IDENTITY_ID"}),
                                            .client_logs_with_step = true,
                                            .attrs = &Rows(),
                                            .create = Create,
                                            .read = Read,
                                            .update = Update,
                                            .delete_ = Delete,
                                            .destroys = tfplugin::value::Destroys::Deletes("the user")});
  // The platform never answers a password.
  r.import_stores = {
      .stores = "An import cannot read `password`: the platform never answers it, so the state holds none.",
      .apply = "Under a configuration that sets it, the plan after the import updates `password`, and the "
               "apply sets it as the user's new password.",
      .match = "To plan nothing, leave `password` out until you set a new one.",
      .attributes = {{"password", tfplugin::value::Stored::kNothing}}};
  r.description = "Manage a user in your account.";
  // Takes the ID given to the import as the resource ID unchanged, which is the value Read passes
  // to GetUser.
  r.importer = sdk::PassthroughImporter();
  r.customize_diff = CustomizeNotificationDiff;
  using tfplugin::value::Rule;
  using tfplugin::value::RuleStep;
  using tfplugin::value::When;
  // The steps depend on these rules. AuthenticationMethod would quietly prefer TFA if both
  // switches were true, and Update does not look for a changed `email`, so dropping either rule
  // calls for a change in the step concerned.
  r.rules = {Rule::RefusedWhen("enable_tfa", {"true"}, When::Is("enable_mfa", {"true"}))
                 .Says("only one of 'enable_tfa' or 'enable_mfa' can be set"),
             Rule::NotChangeable("email").At(RuleStep::kApply).Says("failed to update user: cannot change email address"),
             PasswordKept()};
  r.stated = {tfplugin::value::Stated::Text("", DefaultNotificationsText()),
              tfplugin::value::Stated::Text("user_notifications",
                                            "Left out, the plan fills it in with the block shown at the top of the page.")};
  return r;
}

}  // namespace tivrak::provider::products::iam
