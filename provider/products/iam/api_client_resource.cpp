// tivrak_iam_api_client: one API client with its first credential, whose secret only the
// create answer carries: the state is the only place it survives.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "apiclient/iam/iam.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "base/time.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/typed.h"
#include "provider/core/validators/validators.h"
#include "provider/products/iam/api_client_model.h"
#include "provider/products/iam/data_models.h"
#include "provider/products/iam/shared.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::iam {

namespace api = apiclient::iam;
namespace value = tfplugin::value;
using typed::Op;

// ---- schema rules ----

fw::Attribute NotEmptyRule(fw::Attribute a) {
  // The attribute is taken by value, moved through the builder and returned, so a rule can be
  // handed to a row as a plain function and rules can be nested in one another.
  return std::move(a).Validators({validators::NotEmptyString()});
}
fw::Attribute GroupNameRule(fw::Attribute a) { return NotEmptyRule(std::move(a)); }
fw::Attribute AccessLevelRule(fw::Attribute a) {
  return std::move(a).Validators(
      {fw::StringOneOf({"READ-ONLY", "READ-WRITE", "CREDENTIAL-READ-ONLY", "CREDENTIAL-READ-WRITE"})});
}
fw::Attribute AuthorizedUsersRule(fw::Attribute a) {
  return std::move(a).Validators({fw::ListSizeBetween(1, 1), fw::ValuesAre({fw::StringLengthAtLeast(1)})});
}
fw::Attribute ClientNameRule(fw::Attribute a) {
  return std::move(a)
      .Validators({validators::NotEmptyString()})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}
fw::Attribute ClientDescriptionRule(fw::Attribute a) {
  return std::move(a).Validators({validators::NotEmptyString()}).Default(fw::StaticString(""));
}
fw::Attribute FalseByDefault(fw::Attribute a) { return std::move(a).Default(fw::StaticBool(false)); }
fw::Attribute EmptyListByDefault(fw::Attribute a) {
  // The type has to be copied out first, because the next statement moves the attribute away and
  // its element_type could no longer be relied on.
  const value::Type element = a.element_type;
  return std::move(a).Default(fw::StaticValue(value::Value::List(element, {})));
}
fw::Attribute CIDRRule(fw::Attribute a) {
  return std::move(a).Validators({fw::ListSizeAtLeast(1), fw::ValuesAre({fw::StringLengthAtLeast(1)})});
}
namespace {

// Used when a configured or stored expiry is about to be sent. The validator has already refused
// bad literal texts, but a value unknown at validation is parsed here for the first time, so
// callers still have to handle the error.
Result<Time> ParseExpiry(const fw::String& text) {
  Result<Time> t = ParseRFC3339(text.ValueString());
  if (!t.ok()) return Errorf("unable to parse date: {}", t.error().Message());
  return t;
}

constexpr const char* kInvalidExpiry = "Invalid expires_on";

// Why `text` is no expiry, in a user's words; nullopt where it is one.
std::optional<std::string> ExpiryRefused(const std::string& text) {
  if (ParseRFC3339(text).ok()) return std::nullopt;
  return fmt::format(
      "{} is not a time in RFC 3339 form, such as 2027-01-02T03:04:05Z or "
      "2027-01-02T03:04:05.5+02:00.",
      Quote(text));
}

constexpr const char* kInvalidStatus = "Invalid credential status";

// Compares against the two statuses that can be set. For example \"DELETED\" gets the sentence
// back even though an answer may hold it, while \"ACTIVE\" gives nullopt, meaning no objection.
std::optional<std::string> StatusRefused(const std::string& status) {
  if (status == api::kCredentialActive.str() || status == api::kCredentialInactive.str()) return std::nullopt;
  return fmt::format("A credential's status can be set to \"ACTIVE\" or \"INACTIVE\" only, not {}.",
                     Quote(status));
}

}  // namespace

// The values the client's own checks take: what it could not send is refused while the
// configuration is validated.
fw::Attribute ClientTypeRule(fw::Attribute a) {
  return std::move(a).Validators(
      {fw::StringOneOf({api::kAPIClientClientType.str(), api::kServiceAccountClientType.str(),
                        api::kUserClientClientType.str()})});
}
// The platform takes a credential's status as ACTIVE or INACTIVE only; DELETED is one it answers.
fw::Attribute CredentialStatusRule(fw::Attribute a) {
  static constexpr const char* kSentence = "One of ACTIVE and INACTIVE.";
  return std::move(a).Validators({fw::Accepting(
      {api::kCredentialActive.str(), api::kCredentialInactive.str()}, "",
      fw::MakeValidator<fw::String>(
          kSentence, [](const Context&, const fw::TypedValidatorRequest<fw::String>& r, fw::Diagnostics* d) {
            // Null means the setting was left to the platform, and unknown means its text does not
            // exist yet. Neither can be judged at this point, so both pass.
            if (!r.config_value.IsKnown()) return;
            if (std::optional<std::string> why = StatusRefused(r.config_value.ValueString()))
              d->AddError(kInvalidStatus, *why, r.path);
          }))});
}
fw::Attribute ExpiryRule(fw::Attribute a) {
  static constexpr const char* kSentence = "An RFC 3339 time, such as 2027-01-02T03:04:05Z.";
  return std::move(a).Validators({fw::Accepting(
      {}, kSentence,
      fw::MakeValidator<fw::String>(
          kSentence, [](const Context&, const fw::TypedValidatorRequest<fw::String>& r, fw::Diagnostics* d) {
            // As with the status, null and unknown pass. A known text must hold a date, a time and
            // an offset: 2027-01-02 alone is refused.
            if (!r.config_value.IsKnown()) return;
            if (std::optional<std::string> why = ExpiryRefused(r.config_value.ValueString()))
              d->AddError(kInvalidExpiry, *why, r.path);
          }))});
}
std::vector<fw::Attribute> NoAttributes() { return {}; }

namespace {

// Level `depth` of the tree: the group rows, their sub-groups one level down.
std::vector<fw::Attribute> GroupLevel(int depth) {
  // Takes a fresh copy of the group rows for this level, in which sub_groups still has no inner
  // rows. The copy is then completed below, so the shared row definitions stay untouched.
  std::vector<fw::Attribute> attrs = typed::Attributes<GroupModel>();
  // Depth counts down to 1 here, whereas ReadLevel counts up to kGroupDepth. GroupLevel(2) gives
  // group rows whose sub_groups hold one further set of group rows, and the sub_groups of those
  // stay empty.
  if (depth > 1) {
    for (fw::Attribute& a : attrs) {
      // The row is found by its name. Renaming sub_groups in the model without changing this text
      // would leave the schema with a single level of groups and no error to show for it.
      if (a.name == "sub_groups") a.attributes = GroupLevel(depth - 1);
    }
  }
  return attrs;
}

const fw::Schema& APIClientSchema() {
  // Built on first use and then kept for the life of the process, since the rows include the group
  // tree fifty levels deep. Initialization of a local static is thread-safe in C++, so concurrent
  // first calls build it once.
  static const fw::Schema kSchema = typed::SchemaOf<APIClientModel>(
      "Manages an API client of the account, with its API and group access and its first credential.");
  return kSchema;
}
const value::Type& APIClientType() {
  // Depends on the schema above and is cached the same way. BodyChanged and CheckLocked pass it
  // when they turn models into comparable values, so both sides of a comparison have the same
  // type.
  static const value::Type kType = APIClientSchema().Type();
  return kType;
}
}  // namespace

std::vector<fw::Attribute> GroupTree() {
  // The tree is computed once; callers get a copy, because the function returns by value.
  static const std::vector<fw::Attribute> kTree = GroupLevel(kGroupDepth);
  return kTree;
}

namespace {

// ---- small conversions ----

std::vector<std::string> Strings(const fw::List& l) {
  std::vector<std::string> out;
  // A null or unknown element becomes an empty text instead of being dropped, so the result keeps
  // the length and positions of the list.
  for (const value::Value& v : l.Elements()) out.push_back(v.IsNull() || !v.IsKnown() ? "" : v.AsString());
  return out;
}
// Follows the same idea as Strings: an element that is null, unknown or does not convert to a
// 64-bit integer becomes 0, and the result is as long as the input.
std::vector<int64_t> Ints(const fw::List& l) {
  std::vector<int64_t> out;
  for (const value::Value& v : l.Elements())
    out.push_back(v.IsNullOrUnknown() ? 0 : v.AsNumber().ToInt64().value_or(0));
  return out;
}
}  // namespace

fw::List IntList(const json::List<int64_t>& l) {
  // A null list in the answer stays null, while an empty one becomes a known empty list. Terraform
  // treats the two as different values, so merging them would show up as a change.
  if (l.IsNull()) return fw::List::Null(value::Type::Number());
  std::vector<value::Value> out;
  for (int64_t n : l) out.push_back(value::Value::Int(n));
  return fw::List::Known(value::Type::Number(), std::move(out));
}
std::string TimeText(const Time& t) { return FormatRFC3339Nano(t); }

namespace {
// Equality that also covers values without a text. Null equals null and unknown equals unknown,
// but null differs from an empty text, and unknown differs from any known text. The texts are
// compared only when both sides are known, as the first two tests have by then made the sides
// alike.
bool SameText(const fw::String& a, const fw::String& b) {
  return a.IsNull() == b.IsNull() && a.IsUnknown() == b.IsUnknown() &&
         (!a.IsKnown() || a.ValueString() == b.ValueString());
}

// ---- model to request ----

json::List<api::ClientGroupRequestItem> GroupsRequest(const fw::Nested<std::vector<GroupModel>>& groups) {
  // Null, unknown and empty all give the default list, which also stops the recursion at a group
  // without sub-groups.
  if (!groups.IsKnown() || groups->empty()) return {};
  std::vector<api::ClientGroupRequestItem> out;
  for (const GroupModel& g : *groups) {
    // Sends the two IDs and the converted sub-groups, nothing the platform computes. Group 10 with
    // role 3 and one sub-group 11 with role 4 becomes {10, 3, [{11, 4, {}}]}.
    out.push_back({g.group_id.ValueInt64(), g.role_id.ValueInt64(), GroupsRequest(g.sub_groups)});
  }
  return out;
}

// Turns the model into the settings that create and update have in common. Lock and credential are
// not among them, as they have calls of their own. Blocks that are null or unknown leave the
// request's defaults in place, so an optional block is sent only when the plan holds one.
api::UpdateAPIClientRequestBody Body(const APIClientModel& m) {
  api::UpdateAPIClientRequestBody b;
  b.AllowAccountSwitch = m.allow_account_switch.ValueBool();
  if (m.api_access.IsKnown()) {
    b.APIAccess.AllAccessibleAPIs = m.api_access->all_accessible_apis.ValueBool();
    // With access to all APIs the list is left unset, even if the model still holds the entries
    // the platform answered.
    if (!b.APIAccess.AllAccessibleAPIs) {
      std::vector<api::APIRequestItem> apis;
      for (const APIModel& a : m.api_access->apis.ValueOrEmpty()) {
        if (a.api_id.IsUnknown() || a.access_level.IsUnknown()) return b;
        apis.push_back({a.api_id.ValueInt64(), api::AccessLevel(a.access_level.ValueString())});
      }
      b.APIAccess.APIs = std::move(apis);
    }
  }
  if (m.authorized_users.IsKnown()) b.AuthorizedUsers = Strings(m.authorized_users);
  b.CanAutoCreateCredential = m.can_auto_create_credential.ValueBool();
  b.ClientDescription = m.client_description.ValueString();
  b.ClientName = m.client_name.ValueString();
  b.ClientType = api::ClientType(m.client_type.ValueString());
  if (m.group_access.IsKnown()) {
    b.GroupAccess.CloneAuthorizedUserGroups = m.group_access->clone_authorized_user_groups.ValueBool();
    b.GroupAccess.Groups = GroupsRequest(m.group_access->groups);
  }
  // A null ip_acl leaves the optional member empty, so the request carries no access list at all
  // rather than a disabled one.
  if (m.ip_acl.IsKnown()) b.IPACL = api::IPACL{Strings(m.ip_acl->cidr), m.ip_acl->enable.ValueBool()};
  if (m.notification_emails.IsKnown()) b.NotificationEmails = Strings(m.notification_emails);
  if (m.purge_options.IsKnown()) {
    // The optional member is created here and filled in place. Without a purge_options block it
    // stays absent, which the request keeps apart from options that are all false.
    api::PurgeOptions& p = b.PurgeOptions.emplace();
    p.CanPurgeByCacheTag = m.purge_options->can_purge_by_cache_tag.ValueBool();
    p.CanPurgeByCPCode = m.purge_options->can_purge_by_cp_code.ValueBool();
    if (m.purge_options->cp_code_access.IsKnown()) {
      const CPCodeAccessModel& c = *m.purge_options->cp_code_access;
      p.CPCodeAccess.AllCurrentAndNewCPCodes = c.all_current_and_new_cp_codes.ValueBool();
      if (c.cp_codes.IsKnown()) p.CPCodeAccess.CPCodes = Ints(c.cp_codes);
    }
  }
  return b;
}

api::CreateAPIClientRequest CreateRequest(const APIClientModel& m) {
  // Reuses Body so that create and update cannot drift apart in how they read the model. A setting
  // added to Body still has to be copied below, or a new client would be made without it.
  api::UpdateAPIClientRequestBody b = Body(m);
  api::CreateAPIClientRequest r;
  r.AllowAccountSwitch = b.AllowAccountSwitch;
  r.APIAccess = std::move(b.APIAccess);
  r.AuthorizedUsers = std::move(b.AuthorizedUsers);
  r.CanAutoCreateCredential = b.CanAutoCreateCredential;
  r.ClientDescription = std::move(b.ClientDescription);
  r.ClientName = std::move(b.ClientName);
  r.ClientType = std::move(b.ClientType);
  // Asks for the first credential along with the client. SetCredential treats a create answer
  // without credentials as an error, and the secret is available at this moment only.
  r.CreateCredential = true;
  r.GroupAccess = std::move(b.GroupAccess);
  r.IPACL = std::move(b.IPACL);
  r.NotificationEmails = std::move(b.NotificationEmails);
  r.PurgeOptions = std::move(b.PurgeOptions);
  return r;
}

}  // namespace

// ---- answer to model ----

namespace {
// Level `depth` of the tree from the top; below the last level the schema holds nothing, so a
// deeper tree is refused rather than cut short.
Result<std::vector<GroupModel>> ReadLevel(const json::List<api::ClientGroup>& groups, int depth) {
  std::vector<GroupModel> out;
  for (const api::ClientGroup& g : groups) {
    // Checked before any conversion of the group. A group at level 50 without sub-groups is fine;
    // one with sub-groups fails the whole read, and the error names that group's ID.
    if (depth == kGroupDepth && !g.Subgroups.empty()) {
      return Errorf(
          "group_access.groups: group {} has sub-groups below the deepest of the {} levels the attribute "
          "holds",
          g.GroupID, kGroupDepth);
    }
    std::vector<GroupModel> below;
    // At the deepest level `below` simply stays empty. At the other levels an error from further
    // down is passed straight up, so no partial tree is ever returned.
    if (depth < kGroupDepth) {
      TIVRAK_ASSIGN_OR_RETURN(below, ReadLevel(g.Subgroups, depth + 1));
    }
    out.push_back({fw::Int64::Known(g.GroupID), fw::String::Known(g.GroupName), fw::Bool::Known(g.IsBlocked),
                   fw::Int64::Known(g.ParentGroupID), fw::String::Known(g.RoleDescription),
                   fw::Int64::Known(g.RoleID), fw::String::Known(g.RoleName), std::move(below)});
  }
  return out;
}
}  // namespace

Result<std::vector<GroupModel>> ReadGroups(const json::List<api::ClientGroup>& groups) {
  // Top-level groups count as level 1, which makes the limit in ReadLevel match the number of
  // levels GroupTree builds.
  return ReadLevel(groups, 1);
}

CredentialActionsModel CredentialActions(const api::CredentialActions& a) {
  return {fw::Bool::Known(a.Delete), fw::Bool::Known(a.Activate), fw::Bool::Known(a.Deactivate),
          fw::Bool::Known(a.EditDescription), fw::Bool::Known(a.EditExpiration)};
}

fw::Nested<ClientActionsModel> ClientActionsFrom(const std::optional<api::APIClientActions>& actions) {
  if (!actions) return fw::Nested<ClientActionsModel>::Null();
  const api::APIClientActions& a = *actions;
  return ClientActionsModel{fw::Bool::Known(a.Delete),    fw::Bool::Known(a.DeactivateAll),
                            fw::Bool::Known(a.Edit),      fw::Bool::Known(a.EditAPIs),
                            fw::Bool::Known(a.EditAuth),  fw::Bool::Known(a.EditGroups),
                            fw::Bool::Known(a.EditIPACL), fw::Bool::Known(a.EditSwitchAccount),
                            fw::Bool::Known(a.Lock),      fw::Bool::Known(a.Transfer),
                            fw::Bool::Known(a.Unlock)};
}

fw::Nested<PurgeOptionsModel> PurgeOptionsFrom(const std::optional<api::PurgeOptions>& options) {
  if (!options) return fw::Nested<PurgeOptionsModel>::Null();
  const api::PurgeOptions& p = *options;
  return PurgeOptionsModel{fw::Bool::Known(p.CanPurgeByCacheTag), fw::Bool::Known(p.CanPurgeByCPCode),
                           CPCodeAccessModel{fw::Bool::Known(p.CPCodeAccess.AllCurrentAndNewCPCodes),
                                             IntList(p.CPCodeAccess.CPCodes)}};
}

fw::Nested<IPACLModel> IPACLFrom(const std::optional<api::IPACL>& acl) {
  if (!acl) return fw::Nested<IPACLModel>::Null();
  // The CIDR list and the switch are copied by position into the model, the list first.
  return IPACLModel{TextList(acl->CIDR), fw::Bool::Known(acl->Enable)};
}

APIAccessModel APIAccessFrom(const api::APIAccess& access) {
  std::vector<APIModel> apis;
  for (const api::API& a : access.APIs) {
    apis.push_back({fw::String::Known(a.AccessLevel), fw::Int64::Known(a.APIID), fw::String::Known(a.APIName),
                    fw::String::Known(a.Description), fw::String::Known(a.DocumentationURL),
                    fw::String::Known(a.Endpoint)});
  }
  // The list is known even when it has no entries, so a client without listed APIs is stored with
  // an empty set and not with null.
  return APIAccessModel{fw::Bool::Known(access.AllAccessibleAPIs), std::move(apis)};
}

namespace {

// Converts a credential as a read answers it. The secret is set to null because this answer has
// none, and the expiry is the platform's own text. SetCredential replaces both where it knows
// better, so other callers should not store the result unchanged if a secret is held.
CredentialModel CredentialFrom(const api::APIClientCredential& r) {
  return {CredentialActions(r.Actions),
          fw::String::Known(r.ClientToken),
          fw::String::Null(),
          fw::String::Known(TimeText(r.CreatedOn)),
          fw::Int64::Known(r.CredentialID),
          fw::String::Known(r.Description),
          fw::String::Known(TimeText(r.ExpiresOn)),
          fw::String::Known(r.Status.str())};
}

// The expiry the model holds where the platform answers the same instant: the client sends an
// expiry in whole seconds one nanosecond later (the platform wants a fraction), and a platform that
// echoes what it got would otherwise give back another text than the one configured. Without a
// text to keep (an import), such an answer is the whole second a configuration writes.
fw::String Expiry(const fw::Nested<CredentialModel>& held, const Time& answered) {
  // Needs a held text that parses; otherwise the answer decides. Equal instants written
  // differently also keep the held text: 2027-01-02T03:04:05+02:00 stays as it is when the answer
  // is 2027-01-02T01:04:05Z.
  if (held.IsKnown() && held->expires_on.IsKnown()) {
    if (Result<Time> t = ParseRFC3339(held->expires_on.ValueString()); t.ok()) {
      // The tolerance is narrow on purpose of the comparison: the held time must have no fraction,
      // the answer exactly one nanosecond, and the seconds must match. Held 03:04:05Z against
      // 03:04:05.000000001Z passes; against 03:04:05.000000002Z it does not, and the answer's text
      // is stored.
      const bool nudged = t->Nanosecond() == 0 && answered.Nanosecond() == 1 && answered.Unix() == t->Unix();
      if (t->Equal(answered) || nudged) return held->expires_on;
    }
  }
  // An answer with exactly one nanosecond is written without its fraction; any other answer keeps
  // the fraction it has.
  return fw::String::Known(answered.Nanosecond() == 1 ? FormatRFC3339(answered) : TimeText(answered));
}

// The credential the resource tracks: the create answer's first, the model's, or the oldest.
Status SetCredential(const api::GetAPIClientResponse& got, const api::CreateAPIClientResponse* made,
                     APIClientModel& m) {
  // Looks an ID up among the credentials just read. The pointer refers into `got`, so it is valid
  // as long as that answer lives, and it is null when the platform no longer lists the credential.
  auto find = [&](int64_t id) -> const api::APIClientCredential* {
    for (const api::APIClientCredential& c : got.Credentials) {
      if (c.CredentialID == id) return &c;
    }
    return nullptr;
  };
  // After a create, two answers are merged: the create's first credential supplies token, secret,
  // creation time and ID, and the read supplies the rest, such as actions and status.
  if (made != nullptr) {
    if (made->Credentials.empty()) return Error::New("no credentials found in the create response");
    const api::CreateAPIClientCredential& c = made->Credentials.front();
    const api::APIClientCredential* r = find(c.CredentialID);
    // If the read does not list the new credential yet, a blank one stands in. The fields known
    // from the create are written over it below, so the secret is stored in either case.
    CredentialModel cm = CredentialFrom(r ? *r : api::APIClientCredential{});
    // The model still holds the planned credential here, so the configured text of the expiry can
    // be kept. This has to happen before m.credential is overwritten at the end of the branch.
    if (r != nullptr) cm.expires_on = Expiry(m.credential, r->ExpiresOn);
    cm.client_token = fw::String::Known(c.ClientToken);
    cm.client_secret = fw::String::Known(c.ClientSecret);
    cm.created_on = fw::String::Known(TimeText(c.CreatedOn));
    cm.credential_id = fw::Int64::Known(c.CredentialID);
    m.credential = std::move(cm);
    return Ok();
  }
  // The usual path of a refresh or an update: the credential is followed by its ID, whatever
  // others the client has gained since.
  if (m.credential.IsKnown()) {
    const api::APIClientCredential* r = find(m.credential->credential_id.ValueInt64());
    // The tracked credential is gone from the client. It becomes null instead of being replaced by
    // another one in the same read, so the plan can show that it vanished.
    if (r == nullptr) {
      m.credential = fw::Nested<CredentialModel>::Null();
      return Ok();
    }
    CredentialModel cm = CredentialFrom(*r);
    cm.expires_on = Expiry(m.credential, r->ExpiresOn);
    // The one place where the secret survives a read: it is copied from the held model into the
    // newly built credential.
    cm.client_secret = m.credential->client_secret;
    // No answer will ever supply an unknown secret, and Terraform does not accept unknown values
    // in a state, so it is settled as null.
    if (cm.client_secret.IsUnknown()) cm.client_secret = fw::String::Null();
    m.credential = std::move(cm);
    return Ok();
  }
  if (got.Credentials.empty()) {
    m.credential = fw::Nested<CredentialModel>::Null();
    return Ok();
  }
  // Reached when the model holds no known credential, as after an import. The comparison is in
  // whole seconds and strict, so of two credentials made within the same second the one listed
  // first is taken.
  const api::APIClientCredential* oldest = &got.Credentials.front();
  for (const api::APIClientCredential& c : got.Credentials) {
    if (c.CreatedOn.Unix() < oldest->CreatedOn.Unix()) oldest = &c;
  }
  m.credential = CredentialFrom(*oldest);
  // There is no configured text to respect on this path, so Expiry is given a null credential and
  // formats the answer itself.
  m.credential->expires_on = Expiry(fw::Nested<CredentialModel>::Null(), oldest->ExpiresOn);
  return Ok();
}

// Copies a full answer into the model. `made` is the create's answer, or null on a read or update.
// The credential already in `m` is input as well as output, so callers must not clear it
// beforehand. On an error the fields written so far remain changed.
Status SetData(const api::GetAPIClientResponse& got, const api::CreateAPIClientResponse* made,
               APIClientModel& m) {
  m.client_id = fw::String::Known(got.ClientID);
  m.id = fw::String::Known(got.ClientID);
  m.client_type = fw::String::Known(got.ClientType.str());
  m.client_name = fw::String::Known(got.ClientName);
  m.client_description = fw::String::Known(got.ClientDescription);
  m.created_by = fw::String::Known(got.CreatedBy);
  m.created_date = fw::String::Known(TimeText(got.CreatedDate));
  m.can_auto_create_credential = fw::Bool::Known(got.CanAutoCreateCredential);
  m.access_token = fw::String::Known(got.AccessToken);
  m.lock = fw::Bool::Known(got.IsLocked);
  m.allow_account_switch = fw::Bool::Known(got.AllowAccountSwitch);
  m.base_url = fw::String::Known(got.BaseURL);
  m.active_credential_count = fw::Int64::Known(got.ActiveCredentialCount);
  m.authorized_users = TextList(got.AuthorizedUsers);
  m.notification_emails = TextList(got.NotificationEmails);
  m.purge_options = PurgeOptionsFrom(got.PurgeOptions);
  m.ip_acl = IPACLFrom(got.IPACL);
  // The groups can fail on a tree that is too deep. The error is returned at once, leaving the old
  // group_access, credential and API access in the model.
  TIVRAK_ASSIGN_OR_RETURN(std::vector<GroupModel> groups, ReadGroups(got.GroupAccess.Groups));
  m.group_access =
      GroupAccessModel{fw::Bool::Known(got.GroupAccess.CloneAuthorizedUserGroups), std::move(groups)};
  m.actions = ClientActionsFrom(got.Actions);
  // Runs on the model's held credential and reads its ID, secret and expiry text before replacing
  // them.
  TIVRAK_RETURN_IF_ERROR(SetCredential(got, made, m));
  m.api_access = APIAccessFrom(got.APIAccess);
  return Ok();
}

// Turns on all five switches of the read request. SetData fills the entire model from a single
// answer, so a part that was not asked for would be stored as absent.
api::GetAPIClientRequest Everything(const std::string& id) { return {id, true, true, true, true, true}; }

Status CheckAllowed(Op& op, const APIClientModel& m);

// ---- the steps ----

// What wrote each member of the client's body (base/rehearsal.h): `prefix` is "" in the create's
// record and "Body." in an update's.
void TieBody(const Context& ctx, const std::string& prefix, const std::string& op) {
  // Pairs of a configuration attribute and the request member Body fills from it. When Body starts
  // sending an attribute from another member, the pair here has to follow.
  const std::pair<const char*, const char*> ties[] = {
      {"api_access.apis", "APIAccess.APIs"},
      {"api_access.apis.*.api_id", "APIAccess.APIs.*.APIID"},
      {"api_access.apis.*.access_level", "APIAccess.APIs.*.AccessLevel"},
      {"authorized_users", "AuthorizedUsers"},
      {"client_name", "ClientName"},
      {"client_type", "ClientType"},
      {"group_access.groups", "GroupAccess.Groups"},
      {"group_access.groups.*.group_id", "GroupAccess.Groups.*.GroupID"},
      {"group_access.groups.*.role_id", "GroupAccess.Groups.*.RoleID"},
      {"purge_options.cp_code_access.cp_codes", "PurgeOptions.CPCodeAccess.CPCodes"},
  };
  // The prefix is joined directly to the member, so it must bring its own dot: \"Body.\" and
  // \"ClientName\" give \"Body.ClientName\".
  for (const auto& [attribute, member] : ties) Rehearsal::Wrote(ctx, attribute, prefix + member, op);
}

// The credential's settings as an update of it sends them; the expiry and the status where the
// configuration leaves them out are the platform's.
void TieCredential(const Context& ctx, const char* id_from) {
  Rehearsal::Filled(ctx, "CredentialID", id_from, "UpdateCredential");
  Rehearsal::Wrote(ctx, "credential.expires_on", "Body.ExpiresOn", "UpdateCredential");
  Rehearsal::Wrote(ctx, "credential.status", "Body.Status", "UpdateCredential");
}

// What the platform's lists decide is asked of the platform, which a rehearsal does not ask.
Status CheckAllowedWhenSent(Op& op, const APIClientModel& m) {
  // A rehearsal passes without a check, which means it can succeed where the real apply is refused
  // for lack of grants.
  if (Rehearsal::Active(op.ctx)) return Ok();
  return CheckAllowed(op, m);
}

// The order matters: check the grants, create the client, record its ID, adjust the credential,
// clear the notification emails, lock, and finally read everything back. Locking comes after the
// changes, because a locked client accepts none, and the closing read picks up what the earlier
// calls did.
Status Create(Op& op, APIClientModel& m) {
  TieBody(op.ctx, "", "CreateAPIClient");
  // The create may be followed by an update of the same client, to clear its emails, so the
  // members are recorded for both operations.
  TieBody(op.ctx, "Body.", "UpdateAPIClient");
  TieCredential(op.ctx, "the credential the create made");
  // Comes before the first request that writes, so a refusal leaves nothing behind on the
  // platform.
  TIVRAK_RETURN_IF_ERROR(CheckAllowedWhenSent(op, m));
  auto client = op.Client(api::Client);
  auto failed = [&](const Error& err) { return op.AddAPIError("Creating API Client Resource failed", err); };
  api::CreateAPIClientRequest req = CreateRequest(m);
  // Noted before the create and acted on after it: an empty email list is sent again in an update
  // of its own below.
  const bool no_emails = req.NotificationEmails.empty();
  Result<api::CreateAPIClientResponse> made = client->CreateAPIClient(op.ctx, req);
  if (!made.ok()) return failed(made.error());
  const std::string id = made->ClientID;
  // The client exists from here: a failing step leaves it tainted in state, not orphaned.
  m.client_id = fw::String::Known(id);
  // Set together with client_id, right after the create succeeded, so both identity attributes are
  // known in the state if a later step fails.
  m.id = fw::String::Known(id);
  // A rehearsal's answer holds no credential: the update of one is played all the same.
  const bool rehearsed = Rehearsal::Active(op.ctx);
  if (m.credential.IsKnown()) {
    const CredentialModel& c = *m.credential;
    // Only what the configuration sets; the rest is the platform's.
    if (c.description.IsKnown() || c.expires_on.IsKnown() || c.status.IsKnown()) {
      // Settings for the credential were configured but the answer has no credential to apply them
      // to. Outside a rehearsal that is an error, since going on would drop them silently.
      if (made->Credentials.empty() && !rehearsed)
        return failed(Error::New("no credentials found in the create response"));
      const api::CreateAPIClientCredential first =
          made->Credentials.empty() ? api::CreateAPIClientCredential{} : made->Credentials.front();
      // Addresses the new credential by its own ID and the new client's ID. The request always
      // carries all three settings, so each one below needs a value even if the configuration
      // names just one of them.
      api::UpdateCredentialRequest u{first.CredentialID, id, {}};
      u.Body.Description = c.description.IsKnown() ? c.description.ValueString() : "";
      // With only status = INACTIVE configured, the request has an empty description, INACTIVE,
      // and the expiry the create answered. Status and expiry fall back to the create's values.
      u.Body.Status = c.status.IsKnown() ? api::CredentialStatus(c.status.ValueString()) : first.Status;
      u.Body.ExpiresOn = first.ExpiresOn;
      // Replaces the platform's expiry by the configured one. A text that was unknown during
      // validation can still fail to parse here, and then the client already exists and the error
      // is reported against it.
      if (c.expires_on.IsKnown()) {
        Result<Time> t = ParseExpiry(c.expires_on);
        if (!t.ok()) return failed(Errorf("failed to parse expires on date: {}", t.error().Message()));
        u.Body.ExpiresOn = *t;
      }
      Result<api::UpdateCredentialResponse> done = client->UpdateCredential(op.ctx, std::move(u));
      if (!done.ok()) return failed(done.error());
    }
  }
  if (no_emails) {
    api::UpdateAPIClientRequestBody body = Body(m);
    // The list is written out as an explicit empty one, over whatever Body derived from the model.
    body.NotificationEmails = json::List<std::string>(std::vector<std::string>{});
    Result<api::UpdateAPIClientResponse> done = client->UpdateAPIClient(op.ctx, {id, std::move(body)});
    if (!done.ok()) return failed(done.error());
  }
  // A null lock counts as false, so no call is made. The lock goes on after the credential and
  // email updates above, which a locked client would not take.
  if (m.lock.ValueBool()) {
    Result<api::LockAPIClientResponse> locked = client->LockAPIClient(op.ctx, {id});
    if (!locked.ok()) return failed(locked.error());
  }
  Result<api::GetAPIClientResponse> got = client->GetAPIClient(op.ctx, Everything(id));
  if (!got.ok()) return failed(got.error());
  // Passes the create's answer along with the read, because the secret and token are taken from
  // it.
  if (Status st = SetData(*got, &*made, m); !st.ok())
    return failed(Errorf("failed to set data: {}", st.error()));
  return Ok();
}

// Shared by the refresh and the update; `summary` names the operation in the diagnostics. It reads
// by client_id, so that field must be set before the call.
Status ReadInto(Op& op, APIClientModel& m, const char* summary) {
  Result<api::GetAPIClientResponse> got =
      op.Client(api::Client)->GetAPIClient(op.ctx, Everything(m.client_id.ValueString()));
  if (!got.ok()) {
    // An error that means the client no longer exists is returned as it came, without a
    // diagnostic, so the caller can tell it from a failed read.
    if (common::gone::Matches(got.error(), Gone())) return got.error();
    return op.AddAPIError(summary, got.error());
  }
  if (Status st = SetData(*got, nullptr, m); !st.ok()) {
    return op.AddAPIError(summary, Errorf("failed to set data: {}", st.error()));
  }
  return Ok();
}

Status Read(Op& op, APIClientModel& m) { return ReadInto(op, m, "Reading API Client Resource failed"); }

// Whether anything but the credential, the actions and the credential count changed.
bool BodyChanged(APIClientModel plan, APIClientModel prior) {
  // Both models were passed by value, so clearing fields here leaves the caller's plan and state
  // alone. The credential has its own request, and actions and count are answers, so none of them
  // should cause an update of the client.
  for (APIClientModel* m : {&plan, &prior}) {
    m->credential = fw::Nested<CredentialModel>::Null();
    m->actions = fw::Nested<ClientActionsModel>::Null();
    m->active_credential_count = fw::Int64::Null();
  }
  // Compares the models as framework values of one type instead of field by field, so a newly
  // added attribute is covered without a change here. A new description of the credential alone
  // gives false; a changed client_description gives true.
  value::Value a, b;
  (void)fw::ValueFrom(plan, APIClientType(), &a);
  (void)fw::ValueFrom(prior, APIClientType(), &b);
  return a != b;
}

// The steps run in a fixed order: unlock, update the credential, update or re-read the client,
// lock again. Unlocking first and locking last keeps the client open for the changes between them.
Status UpdateSteps(Op& op, APIClientModel& m, const APIClientModel& prior) {
  TieBody(op.ctx, "Body.", "UpdateAPIClient");
  TieCredential(op.ctx, "the tracked credential's ID in state");
  Rehearsal::Filled(op.ctx, "ClientID", "the client's ID in state", "UnlockAPIClient");
  TIVRAK_RETURN_IF_ERROR(CheckAllowedWhenSent(op, m));
  auto client = op.Client(api::Client);
  auto failed = [&](const Error& err) { return op.AddAPIError("Updating API Client Resource failed", err); };
  // The ID comes from the prior state, the one place sure to name the existing client, and is
  // copied into the model because ReadInto reads it there.
  const std::string id = prior.client_id.ValueString();
  m.client_id = prior.client_id;
  // The wish of the plan; the reads below replace m.lock with what the platform holds.
  const bool lock = m.lock.ValueBool();
  // Done only when the lock is really being taken off. A client that was not locked gets no
  // needless call.
  if (!lock && prior.lock.ValueBool()) {
    Result<api::UnlockAPIClientResponse> unlocked = client->UnlockAPIClient(op.ctx, {id});
    if (!unlocked.ok()) return failed(unlocked.error());
  }
  // Without a tracked credential on both sides there is none to compare or to address, so the
  // credential request is skipped.
  if (m.credential.IsKnown() && prior.credential.IsKnown()) {
    const CredentialModel& p = *m.credential;
    const CredentialModel& s = *prior.credential;
    const bool description = !SameText(p.description, s.description);
    const bool expires = !SameText(p.expires_on, s.expires_on);
    const bool status = !SameText(p.status, s.status);
    // One changed setting is enough to send the request, and the request then carries all three.
    // Each comes from the plan if it changed and from the state if not.
    if (description || expires || status) {
      api::UpdateCredentialRequest u{s.credential_id.ValueInt64(), id, {}};
      u.Body.Description = (description ? p.description : s.description).ValueString();
      u.Body.Status = api::CredentialStatus((status ? p.status : s.status).ValueString());
      // The expiry is parsed even when it did not change, as the request has to repeat it. Going
      // from ACTIVE to INACTIVE alone sends the stored description and the stored expiry again.
      Result<Time> t = ParseExpiry(expires ? p.expires_on : s.expires_on);
      if (!t.ok()) return failed(Errorf("failed to parse 'expires_on' date: {}", t.error().Message()));
      u.Body.ExpiresOn = *t;
      Result<api::UpdateCredentialResponse> done = client->UpdateCredential(op.ctx, std::move(u));
      if (!done.ok()) return failed(done.error());
    }
  }
  // A changed lock counts as a difference too, so locking or unlocking alone also sends the
  // settings once.
  if (BodyChanged(m, prior)) {
    Result<api::UpdateAPIClientResponse> done = client->UpdateAPIClient(op.ctx, {id, Body(m)});
    if (!done.ok()) return failed(done.error());
    // The update's answer is used directly in place of a second read. There is no create answer,
    // so the secret is carried over from the planned credential.
    if (Status st = SetData(*done, nullptr, m); !st.ok())
      return failed(Errorf("failed to set data: {}", st.error()));
  } else {
    // Nothing of the client itself was sent, but a credential update may have changed its actions
    // and counts, so the model is read afresh.
    TIVRAK_RETURN_IF_ERROR(ReadInto(op, m, "Updating API Client Resource failed"));
  }
  // Placed after the writes above, and skipped if the client was locked already.
  if (lock && !prior.lock.ValueBool()) {
    Result<api::LockAPIClientResponse> locked = client->LockAPIClient(op.ctx, {id});
    if (!locked.ok()) return failed(locked.error());
  }
  // What was stored above was answered before the lock call, so lock and actions would be out of
  // date. Another read brings them in line.
  if (lock) TIVRAK_RETURN_IF_ERROR(ReadInto(op, m, "Updating API Client Resource failed"));
  return Ok();
}

// The names a group and a role have on the platform belong to their own resources, which may
// rename them in the same apply: where the plan knew a name (the group or role it names did not
// change here), the state keeps it, and the next refresh reads the new one.
void KeepPlannedNames(std::vector<GroupModel>& stored, const std::vector<GroupModel>& planned) {
  // Walks both trees side by side by index. Terraform rejects an apply whose result differs from a
  // value the plan showed as known, so a name changed meanwhile by another resource has to wait
  // for the next refresh.
  for (size_t i = 0; i < stored.size() && i < planned.size(); ++i) {
    GroupModel& g = stored[i];
    const GroupModel& p = planned[i];
    // Different groups at the same position share nothing, so neither the names nor the sub-groups
    // below them are compared.
    if (!(g.group_id == p.group_id)) continue;
    if (p.group_name.IsKnown()) g.group_name = p.group_name;
    // The role's texts are kept only if the role is the same as well. A group whose role changed
    // from 3 to 4 keeps its planned group name but takes the new role's name from the answer.
    if (g.role_id == p.role_id) {
      if (p.role_name.IsKnown()) g.role_name = p.role_name;
      if (p.role_description.IsKnown()) g.role_description = p.role_description;
    }
    if (g.sub_groups.IsKnown() && p.sub_groups.IsKnown()) KeepPlannedNames(*g.sub_groups, *p.sub_groups);
  }
}

Status Update(Op& op, APIClientModel& m, const APIClientModel& prior) {
  // Copied before the steps run, because SetData overwrites m.group_access and the planned names
  // would be lost.
  const fw::Nested<GroupAccessModel> planned = m.group_access;
  TIVRAK_RETURN_IF_ERROR(UpdateSteps(op, m, prior));
  if (planned.IsKnown() && planned->groups.IsKnown() && m.group_access.IsKnown() &&
      m.group_access->groups.IsKnown())
    KeepPlannedNames(*m.group_access->groups, *planned->groups);
  return Ok();
}

Status Delete(Op& op, const APIClientModel& m) {
  auto client = op.Client(api::Client);
  const std::string id = m.client_id.ValueString();
  // Only an active credential is deactivated ahead of the delete. A credential that is null or has
  // another status goes straight to the delete call.
  if (m.credential.IsKnown() && m.credential->status.ValueString() == "ACTIVE") {
    const int64_t credential = m.credential->credential_id.ValueInt64();
    Status st = client->DeactivateCredential(op.ctx, {credential, id});
    // A credential gone already needs no deactivation; the client's own delete says whether it is there.
    if (!st.ok() && !Is(st.error(), api::StatusError(404)))
      return op.AddAPIError(fmt::format("Deactivating Credential {} failed", credential), st.error());
  }
  Status st = client->DeleteAPIClient(op.ctx, {id});
  if (!st.ok())
    return op.AddAPIError(fmt::format("Deleting API Client Resource {} failed", Quote(id)), st.error());
  return Ok();
}

// The credential's secret comes only with its create.
tfplugin::value::ImportStores ImportedClient() {
  return {.stores =
              "An import stores no `credential.client_secret`: the platform shows a secret only when it "
              "creates the credential. The credential it tracks is the client's oldest.",
          .apply = "The secret is no argument: no configuration plans a change of it.",
          .match = "Nothing to match; keep the secret a create gave where it is needed.",
          .attributes = {{"credential.client_secret", tfplugin::value::Stored::kNothing}}};
}

// An empty ID names the provider's own API client.
Status Import(Op& op, std::string_view import_id, APIClientModel& m) {
  // Blanks around the ID are removed first, so an ID of blanks alone counts as empty.
  const std::string id(TrimSpace(import_id));
  Result<api::GetAPIClientResponse> got = op.Client(api::Client)->GetAPIClient(op.ctx, Everything(id));
  if (!got.ok()) return op.AddAPIError("Importing API Client Resource failed", got.error());
  // The import needs a credential to track, so a client without one is refused here rather than
  // stored with a null credential.
  if (got->Credentials.empty())
    return op.AddError("Importing API Client Resource failed", "API client has no credentials");
  // Prefers the ID in the answer. When the import was given an empty ID, this is what fills in the
  // real one for the read that follows.
  m.client_id = fw::String::Known(got->ClientID.empty() ? id : got->ClientID);
  // Terraform reads an imported resource right after this step. The parts left unknown here are
  // filled by that read, and the unknown credential leads SetCredential to choose the oldest one.
  m.credential = fw::Nested<CredentialModel>::Unknown();
  m.actions = fw::Nested<ClientActionsModel>::Unknown();
  m.api_access = fw::Nested<APIAccessModel>::Unknown();
  m.purge_options = fw::Nested<PurgeOptionsModel>::Unknown();
  m.ip_acl = fw::Nested<IPACLModel>::Unknown();
  m.group_access = fw::Nested<GroupAccessModel>::Unknown();
  // Lists need their element type even while unknown, so both are declared as lists of strings to
  // match the schema.
  m.notification_emails = fw::List::Unknown(value::Type::String());
  m.authorized_users = fw::List::Unknown(value::Type::String());
  return Ok();
}

// ---- checks against the platform ----

// The configured purge options need the content-purge API among the configured ones, and every
// configured API must be allowed for the client's user.
Status CheckAPIs(Op& op, const APIClientModel& m) {
  // Skips the check unless purge_options is set and there is a known, non-empty list of APIs with
  // a known user and client type. With access to all APIs there is no list to compare, so nothing
  // is asked.
  if (!m.api_access.IsKnown() || !m.api_access->all_accessible_apis.IsKnown() ||
      m.api_access->all_accessible_apis.ValueBool() || m.purge_options.IsNull() ||
      !m.api_access->apis.IsKnown() || m.api_access->apis->empty() || !m.authorized_users.IsKnown() ||
      !m.client_type.IsKnown()) {
    return Ok();
  }
  const std::vector<std::string> users = Strings(m.authorized_users);
  if (users.empty()) return Ok();
  const fw::AttributePath at = fw::AttributePath().Attr("api_access");
  Result<api::ListAllowedAPIsResponse> allowed =
      op.Client(api::Client)
          ->ListAllowedAPIs(op.ctx, {users.front(), api::ClientType(m.client_type.ValueString()), false});
  if (!allowed.ok()) {
    return op.AddError(
        "API Validation Error",
        fmt::format("Could not verify APIs due to an unexpected error: failed to list allowed APIs: {}",
                    allowed.error().Message()),
        at);
  }
  // Maps each allowed API's ID to its endpoint, which serves two tests at once: whether the ID is
  // allowed at all, and whether it is the purge API.
  std::map<int64_t, std::string> endpoints;
  for (const api::AllowedAPI& a : *allowed) endpoints[a.APIID] = a.Endpoint;
  bool purge_api = false;
  std::vector<std::string> refused;
  for (const APIModel& a : *m.api_access->apis) {
    // An ID that is not known yet could be anything, including the purge API, so no verdict is
    // possible and the check ends without an error.
    if (a.api_id.IsUnknown()) return Ok();
    auto it = endpoints.find(a.api_id.ValueInt64());
    if (it == endpoints.end()) {
      refused.push_back(FormatInt(a.api_id.ValueInt64()));
    } else if (ToLowerASCII(it->second).starts_with("/klendo")) {
      purge_api = true;
    }
  }
  // Every refused ID is collected before reporting, so one run names them all. This comes ahead of
  // the purge test, whose result would mean little with IDs the user may not use.
  if (!refused.empty()) {
    return op.AddError(
        "API Validation Error",
        fmt::format("Could not verify APIs due to an unexpected error: the following API IDs are "
                    "configured but not allowed for the user '{}': {}",
                    users.front(), fmt::join(refused, ", ")),
        at);
  }
  if (!purge_api) {
    return op.AddError(
        "Invalid configuration attribute",
        "'purge_options' can only be specified when either 'all_accessible_apis' is set to true or "
        "the 'apis' list contains KLENDO API.",
        at);
  }
  return Ok();
}

// The CP codes offered for purging must be ones the user may purge in the client's groups.
Status CheckCPCodes(Op& op, const APIClientModel& m) {
  // Needs known codes, a known user and groups that are not unknown. Null groups are let through,
  // and GroupsRequest then sends an empty list for them.
  if (!m.purge_options.IsKnown() || !m.purge_options->cp_code_access.IsKnown() || !m.group_access.IsKnown() ||
      !m.purge_options->cp_code_access->cp_codes.IsKnown() || m.group_access->groups.IsUnknown() ||
      !m.authorized_users.IsKnown()) {
    return Ok();
  }
  const std::vector<std::string> users = Strings(m.authorized_users);
  if (users.empty()) return Ok();
  api::ListAllowedCPCodesRequest req;
  req.UserName = users.front();
  req.Body.ClientType = api::ClientType(m.client_type.ValueString());
  // The groups go along because the codes a user may purge depend on them; the same user can get a
  // different answer for other groups.
  req.Body.Groups = GroupsRequest(m.group_access->groups);
  Result<api::ListAllowedCPCodesResponse> allowed =
      op.Client(api::Client)->ListAllowedCPCodes(op.ctx, std::move(req));
  if (!allowed.ok()) return op.AddAPIError("API Client resource ModifyPlan failed", allowed.error());
  std::set<int64_t> codes;
  for (const api::NamedValue& v : *allowed) codes.insert(v.Value);
  // The first code that is not allowed ends the check, since its message speaks of the list as a
  // whole. An empty list passes, after the platform has been asked.
  for (int64_t code : Ints(m.purge_options->cp_code_access->cp_codes)) {
    if (codes.contains(code)) continue;
    return op.AddError(
        "provided invalid data",
        fmt::format("cp codes provided in 'purge_options.cp_code_access.cp_codes' are not available "
                    "for 'authorized_users' [{}] for given groups",
                    fmt::join(users, " ")),
        fw::AttributePath().Attr("group_id"));
  }
  return Ok();
}

// What the first authorized user may use follows their grants, which a user or role of the same
// configuration may change in this apply: asked when the client is written, after those updates
// and before anything of the client is sent.
Status CheckAllowed(Op& op, const APIClientModel& m) {
  // The APIs are checked first, and the CP codes only if that succeeded, so a single apply reports
  // one of the two problems at a time.
  TIVRAK_RETURN_IF_ERROR(CheckAPIs(op, m));
  return CheckCPCodes(op, m);
}

// ---- plan ----

// The names the platform gives a group and a role follow their IDs, which the prior state keeps
// only position by position: a group or role changed in place is named anew by the apply, and so
// is the parent of the groups below a changed group.
void UnknownWhereChanged(std::vector<GroupModel>& planned, const std::vector<GroupModel>& prior,
                         bool parent_changed) {
  // Covers the positions both lists have. Prior groups 10 and 20 planned as 20 and 10 differ at
  // both positions, so both names become unknown instead of being shown swapped. Groups past the
  // end of the prior list have no old values to correct.
  for (size_t i = 0; i < planned.size() && i < prior.size(); ++i) {
    GroupModel& g = planned[i];
    const GroupModel& p = prior[i];
    const bool group_changed = !(g.group_id == p.group_id);
    if (group_changed) g.group_name = fw::String::Unknown();
    // Two causes lead to a new parent: another group stands in this place, or the group directly
    // above was replaced. In the second case the name stays, as the group itself is the same.
    if (group_changed || parent_changed) g.parent_group_id = fw::Int64::Unknown();
    // The role is judged apart from the group: a new role in the same group resets the role's
    // texts and leaves group_name alone.
    if (!(g.role_id == p.role_id)) {
      g.role_name = fw::String::Unknown();
      g.role_description = fw::String::Unknown();
    }
    // Hands down only whether this very group changed. A grandchild's parent is the child, so a
    // change two levels up does not affect it.
    if (g.sub_groups.IsKnown() && p.sub_groups.IsKnown())
      UnknownWhereChanged(*g.sub_groups, *p.sub_groups, group_changed);
  }
}

Status ModifyPlan(Op&, typed::Change<APIClientModel>& c) {
  // A create has no prior state to keep values from and a delete has no plan, so only updates are
  // adjusted.
  if (!c.IsUpdate()) return Ok();
  APIClientModel& plan = *c.plan;
  const APIClientModel& prior = *c.prior;
  // An imported client's credential stays untracked.
  if (prior.credential.IsNull() && plan.credential.IsUnknown()) plan.credential = prior.credential;
  // The credential: unchanged settings keep the prior object; a new status recounts.
  bool status_changed = false;
  // Both sides must be known before they are dereferenced. If either is null or unknown, the
  // credential is left as the plan has it.
  if (prior.credential.IsKnown() && plan.credential.IsKnown()) {
    CredentialModel& p = *plan.credential;
    const CredentialModel& s = *prior.credential;
    const bool same = SameText(p.description, s.description) && SameText(p.expires_on, s.expires_on) &&
                      SameText(p.status, s.status);
    status_changed = !SameText(p.status, s.status);
    // With no setting changed, the whole prior object is put back, including the actions that the
    // plan had left unknown. Otherwise an unrelated edit would show the credential as changing.
    if (same && p.actions.IsUnknown()) {
      p = s;
    } else if (status_changed) {
      // For instance, ACTIVE to INACTIVE lowers the number of active credentials. The actions stay
      // as planned too, since what can be done with a credential depends on its status.
      plan.active_credential_count = fw::Int64::Unknown();
    } else {
      // A new description or expiry does not affect what may be done with the credential, so its
      // actions are taken from the state.
      p.actions = s.actions;
    }
  }
  // The client's actions follow the lock and the credential's status.
  if (plan.lock.IsKnown() && prior.lock.IsKnown()) {
    // Starts from the prior flags, so that an update which touches neither lock nor status shows
    // no change in them.
    plan.actions = prior.actions;
    // Locking or unlocking changes which of the two is possible next, so these two flags are left
    // for the apply to answer.
    if (plan.lock.ValueBool() != prior.lock.ValueBool() && prior.actions.IsKnown()) {
      plan.actions->lock = fw::Bool::Unknown();
      plan.actions->unlock = fw::Bool::Unknown();
    }
  }
  // Whether the client can be deleted, or its credentials deactivated, depends on a credential
  // being active, so a new status makes these two flags unknown.
  if (status_changed && prior.actions.IsKnown()) {
    ClientActionsModel a = *prior.actions;
    a.delete_ = fw::Bool::Unknown();
    a.deactivate_all = fw::Bool::Unknown();
    plan.actions = a;
  }
  if (plan.group_access.IsKnown() && prior.group_access.IsKnown()) {
    GroupAccessModel& g = *plan.group_access;
    const fw::Bool& before = prior.group_access->clone_authorized_user_groups;
    const fw::Bool& after = g.clone_authorized_user_groups;
    // Looks for a real flip of the switch. If either side is unknown, no conclusion is drawn and
    // the planned groups stay.
    if (before.IsKnown() && after.IsKnown() && before.ValueBool() != after.ValueBool()) {
      if (!after.ValueBool() && g.groups.IsKnown() && !g.groups->empty()) {
        GroupModel& first = g.groups->front();
        first.group_name = fw::String::Unknown();
        first.parent_group_id = fw::Int64::Unknown();
        first.role_description = fw::String::Unknown();
        first.role_name = fw::String::Unknown();
      } else if (after.ValueBool()) {
        // From false to true: the platform will copy the user's groups, and the old list kept from
        // the state would be a wrong promise.
        g.groups = fw::Nested<std::vector<GroupModel>>::Unknown();
      }
    }
    // Runs after the switch was handled, so groups just made unknown are skipped here.
    if (g.groups.IsKnown() && prior.group_access->groups.IsKnown())
      UnknownWhereChanged(*g.groups, *prior.group_access->groups, false);
  }
  // An API the prior state holds keeps the names the platform gave it.
  if (plan.api_access.IsKnown() && prior.api_access.IsKnown() && plan.api_access->apis.IsKnown()) {
    // The planned entry has unknown names where the configuration gives only the ID and level. A
    // prior entry with the same ID and level replaces it whole, which fills them in. An API whose
    // level goes from READ-ONLY to READ-WRITE finds no match and stays as planned.
    for (APIModel& a : *plan.api_access->apis) {
      for (const APIModel& p : prior.api_access->apis.ValueOrEmpty()) {
        if (p.api_id == a.api_id && p.access_level == a.access_level) a = p;
      }
    }
  }
  if (plan.api_access.IsKnown() && prior.api_access.IsKnown()) {
    const fw::Bool& before = prior.api_access->all_accessible_apis;
    const fw::Bool& after = plan.api_access->all_accessible_apis;
    // Acts only on the step from false to true, where the platform decides the list. In the other
    // direction the configuration has to supply it.
    if (before.IsKnown() && after.IsKnown() && before.ValueBool() != after.ValueBool() && after.ValueBool()) {
      plan.api_access->apis = fw::Nested<std::vector<APIModel>>::Unknown();
    }
  }
  return Ok();
}

// A locked client takes no change while it stays locked: the plan against the prior state, once
// the plan steps have kept what did not change.
void CheckLocked(const typed::Checked<APIClientModel>& c, fw::Diagnostics* out) {
  // Without a prior state the client is being created, and creating it locked is allowed.
  if (c.prior == nullptr) return;
  const auto locked = [](const fw::Bool& b) { return b.IsKnown() && b.ValueBool(); };
  // Both sides have to be locked. A plan that sets lock to false may change other things with it,
  // and one that turns the lock on may too, because the update locks last.
  if (!locked(c.prior->lock) || !locked(c.m.lock)) return;
  value::Value planned, prior, config;
  // A value known only at apply may come to the stored one: the apply decides.
  (void)fw::ValueFrom(c.config, APIClientType(), &config);
  if (!config.IsWhollyKnown()) return;
  (void)fw::ValueFrom(c.m, APIClientType(), &planned);
  (void)fw::ValueFrom(*c.prior, APIClientType(), &prior);
  // Relies on ModifyPlan having run: values it did not carry over from the state would still be
  // unknown and count as changes to a locked client.
  if (planned == prior) return;
  out->AddError("lock", "You cannot change API client without unlocking it first.",
                fw::AttributePath().Attr("lock"));
}

// ---- configuration ----

// What a configuration's lists must hold beside their switches, a rule each, in the words the
// platform's own validation uses; then `others`.
tfplugin::value::Rules ConfigRules(tfplugin::value::Rules others) {
  using value::Rule;
  using value::When;
  // Receives the number of elements as text. A list written as [] thus counts as not given: it
  // fails where a list is required, and passes where a list is refused.
  const auto empty = [](const std::string& elements) { return elements == "0"; };
  constexpr const char* kInvalid = "Invalid configuration attribute";
  constexpr const char* kClone = "group_access.clone_authorized_user_groups";
  constexpr const char* kAll = "api_access.all_accessible_apis";
  constexpr const char* kAllCodes = "purge_options.cp_code_access.all_current_and_new_cp_codes";
  // The first four rules come in pairs, one for each position of a switch, so a list is either
  // demanded or refused. Clone set to false with groups = [] is an error; clone set to true with
  // groups = [] is accepted.
  tfplugin::value::Rules out = {
      Rule::RequiredWhen("group_access.groups", When::Is(kClone, {"false"}))
          .Missing(empty)
          .Says(kInvalid, "You must specify at least one group when 'clone_authorized_user_groups' is false"),
      Rule::RefusedWhen("group_access.groups", When::Is(kClone, {"true"}))
          .Missing(empty)
          .Says(kInvalid, "You cannot specify any group when 'clone_authorized_user_groups' is true"),
      Rule::RequiredWhen("api_access.apis", When::Is(kAll, {"false"}))
          .Missing(empty)
          .Says(kInvalid, "You must specify at least one API when 'all_accessible_apis' is false"),
      Rule::RefusedWhen("api_access.apis", When::Is(kAll, {"true"}))
          .Missing(empty)
          .Says(kInvalid, "You cannot specify any API when 'all_accessible_apis' is true"),
      Rule::RequiredWhen("purge_options", When::Is(kAll, {"true"}))
          .Says(kInvalid, "You must specify 'purge_options' when 'all_accessible_apis' is true"),
      Rule::RefusedWhen("purge_options.cp_code_access.cp_codes", When::Is(kAllCodes, {"true"}))
          .Missing(empty)
          .Says(kInvalid, "You cannot specify any CP Code when 'all_current_and_new_cp_codes' is true"),
  };
  // The rules passed in go after the ones above, each moved out of the local copy.
  for (Rule& r : others) out.push_back(std::move(r));
  return out;
}

constexpr std::string_view kAsGrantedThen =
    " The user's grants are read when the client is written, after a change of the user or a role in "
    "the same apply, so they can change together.";

// Adds the shared sentence to a rule's own. That sentence begins with a space, so the rule's text
// should end with its full stop and nothing after it.
std::string AsGrantedThen(std::string_view rule) { return std::string(rule) + std::string(kAsGrantedThen); }

}  // namespace

// Ties the steps of this resource to its schema, rules and texts. The grant rules listed here
// describe checks that CheckAllowed carries out during the apply; their titles match the ones used
// in the errors there, so a change on one side needs the same on the other.
fw::ResourceFactory APIClientResource() {
  return typed::NewResource<APIClientModel>(
      {.type_name = "tivrak_iam_api_client",
       .name = "API Client",
       .identity = {"client_id", "id"},
       .import_id = {",", {"client_id"}},
       .gone = Gone(),
       .schema = [] { return APIClientSchema(); },
       .create = Create,
       .read = Read,
       .update = Update,
       .delete_ = Delete,
       .destroys = tfplugin::value::Destroys::Deletes("the API client")
                       .After({"POST", "/identity-management/v3/api-clients/*/credentials/*/deactivate",
                               "deactivating its credential first while it is active"}),
       .import = Import,
       .import_stores = ImportedClient(),
       .modify_plan = ModifyPlan,
       .rules = ConfigRules(
           {typed::Check<APIClientModel>("While `lock` is true and stays so, a plan that changes "
                                         "anything else is refused (one that sets `lock` to false "
                                         "may change the rest with it).",
                                         typed::ModelCheckFn<APIClientModel>(CheckLocked))
                .About({"lock"})
                .At({tfplugin::value::RuleStep::kPlan, tfplugin::value::RuleStep::kApply}),
            // What the apply checks against the platform's lists for the first authorized user, as
            // that user's grants stand after the rest of the same apply.
            tfplugin::value::Rule::Asks(AsGrantedThen("Each API of `api_access.apis` is one the first of "
                                                      "`authorized_users` may use."))
                .Says("API Validation Error")
                .About({"api_access"})
                .At(tfplugin::value::RuleStep::kApply),
            // One sentence of the grants for the two rules of `purge_options`, said by the second.
            tfplugin::value::Rule::Asks("`purge_options` is set only with `all_accessible_apis` "
                                        "true or the content-purge API among `api_access.apis`.")
                .Says("Invalid configuration attribute")
                .About({"purge_options"})
                .At(tfplugin::value::RuleStep::kApply),
            tfplugin::value::Rule::Asks(
                AsGrantedThen("Each CP code of `purge_options.cp_code_access.cp_codes` "
                              "is one the first of `authorized_users` may reach in "
                              "the groups of `group_access`."))
                .Says("provided invalid data")
                .About({"purge_options"})
                .At(tfplugin::value::RuleStep::kApply)})});
}

}  // namespace tivrak::provider::products::iam
