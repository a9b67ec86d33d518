// The model of tivrak_iam_api_client: its rows give the schema; the 50-level group tree is
// the group rows nested once per level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apiclient/iam/types.h"
#include "base/result.h"
#include "provider/core/typed/attrs.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/schema.h"

namespace tivrak::provider::products::iam {

namespace fw = tfplugin::framework;

// Rules of the rows (api_client_resource.cpp).
fw::Attribute NotEmptyRule(fw::Attribute a);
fw::Attribute AccessLevelRule(fw::Attribute a);
// Holds the list at exactly one non-empty name. The resource's checks against the platform ask
// about the first user of the list, which under this rule is the sole one.
fw::Attribute AuthorizedUsersRule(fw::Attribute a);
fw::Attribute ClientNameRule(fw::Attribute a);
// A description left out of the configuration is planned as the empty text, yet an empty text
// written there is refused. Both hold together because validators look at the configured value,
// and the default is filled in later, during the plan.
fw::Attribute ClientDescriptionRule(fw::Attribute a);
// Used by the three switches that may be left out: allow_account_switch,
// can_auto_create_credential and lock. Taking one of them out of the configuration plans false
// rather than the value last stored, so dropping `lock = true` unlocks the client.
fw::Attribute FalseByDefault(fw::Attribute a);
// Builds the empty list from the attribute's own element type. The cp_codes row therefore names
// its type with Of before it applies this rule; keep that order when adding a list of numbers.
fw::Attribute EmptyListByDefault(fw::Attribute a);
// Asks for at least one entry and no empty entry. The form of an address or block is not checked
// here, so a mistyped one gets as far as the request.
fw::Attribute CIDRRule(fw::Attribute a);
fw::Attribute GroupNameRule(fw::Attribute a);
fw::Attribute ClientTypeRule(fw::Attribute a);
fw::Attribute CredentialStatusRule(fw::Attribute a);
fw::Attribute ExpiryRule(fw::Attribute a);
// The group levels below `groups`, 50 deep.
std::vector<fw::Attribute> GroupTree();
// Ends the recursion of the group rows. GroupModel contains itself, so its sub_groups row has to
// name its inner rows explicitly; this empty list is what the deepest level keeps.
std::vector<fw::Attribute> NoAttributes();

// Shared by the schema builder (GroupLevel) and the reader of answers (ReadLevel), which must
// agree: a reader that went deeper would produce values the schema has no place for. Top-level
// groups are level 1, so a group at level 50 can be stored but its sub-groups cannot.
inline constexpr int kGroupDepth = 50;
// The element type of cp_codes. IntList builds its lists with the same Number type, and the two
// have to stay equal for a list read from an answer to fit the schema.
inline tfplugin::value::Type Int64Element() { return tfplugin::value::Type::Number(); }

// One entry of api_access.apis. A request carries just api_id and access_level; the other fields
// come from the platform's answer. APIAccessFrom fills the struct by position, and five of the six
// fields are strings, so reordering them would still compile and put texts under the wrong names.
struct APIModel {
  fw::String access_level;
  fw::Int64 api_id;
  fw::String api_name, description, documentation_url, endpoint;
  TIVRAK_ROWS(
      APIModel,
      TIVRAK_ATTR(access_level)
          .Required("The API client's access level on an API basis.")
          .With(AccessLevelRule),
      TIVRAK_ATTR(api_id).Required("A unique identifier for each API."),
      TIVRAK_ATTR(api_name).Computed("A human-readable name for the API.").With(NotEmptyRule),
      TIVRAK_ATTR(description).Computed("A human-readable description for the API.").With(NotEmptyRule),
      TIVRAK_ATTR(documentation_url).Computed("A link to more information about the API.").With(NotEmptyRule),
      TIVRAK_ATTR(endpoint).Computed("Specifies where the API can access resources.").With(NotEmptyRule))
};

// The switch and the list exclude each other: the configuration rules want a non-empty list when
// the switch is false and refuse one when it is true. Body follows the same split and sends no
// list when the switch is true.
struct APIAccessModel {
  fw::Bool all_accessible_apis;
  // Held as a set, so an entry has no stable position. ModifyPlan therefore pairs planned and
  // prior entries by API ID and access level, not by index as it does for groups.
  fw::Nested<std::vector<APIModel>> apis;
  TIVRAK_ROWS(APIAccessModel,
              TIVRAK_ATTR(all_accessible_apis)
                  .Required("Enables the API client to access a full set of available APIs."),
              TIVRAK_ATTR(apis)
                  .OptionalComputed(
                      "The set of APIs the API client can access when `all_accessible_apis` is disabled.")
                  .AsSet()
                  .KeepState())
};

// A group together with the role the client has in it. Just the two IDs and the sub-groups are
// sent; names, parent and blocking come back in the answer. ReadLevel fills the fields by
// position, so their order here is part of its contract.
struct GroupModel {
  fw::Int64 group_id;
  fw::String group_name;
  fw::Bool is_blocked;
  // Follows from where the group sits in the tree, so it can change although the group's own ID
  // does not. UnknownWhereChanged resets it when either this group or the one directly above it
  // changed.
  fw::Int64 parent_group_id;
  fw::String role_description;
  fw::Int64 role_id;
  fw::String role_name;
  // The model refers to itself here, which works because the nested groups sit in a vector and not
  // directly in the struct.
  fw::Nested<std::vector<GroupModel>> sub_groups;
  // KeepState on the computed rows carries prior values over by list position. After a reorder or
  // a replacement that would show one group's name beside another group's ID, which is why
  // ModifyPlan runs UnknownWhereChanged over the planned tree.
  TIVRAK_ROWS(
      GroupModel, TIVRAK_ATTR(group_id).Required("A unique identifier for the group."),
      TIVRAK_ATTR(group_name).Computed("A descriptive label for the group.").With(GroupNameRule).KeepState(),
      TIVRAK_ATTR(is_blocked)
          .Computed("Blocks the API client access to the group's child groups.")
          .KeepState(),
      TIVRAK_ATTR(parent_group_id)
          .Computed("A unique identifier for the parent group within the group tree.")
          .KeepState(),
      TIVRAK_ATTR(role_description)
          .Computed("A descriptive label for the role.")
          .With(GroupNameRule)
          .KeepState(),
      TIVRAK_ATTR(role_id).Required("A unique identifier for the role."),
      TIVRAK_ATTR(role_name).Computed("A descriptive label for the role.").With(GroupNameRule).KeepState(),
      // The innermost level's; each level above gets the next one (GroupTree).
      TIVRAK_ATTR(sub_groups)
          .OptionalComputed("Groups the API client can access.")
          .KeepState()
          .Inner(NoAttributes))
};

// With the clone switch on, the groups are the platform's to fill and the configuration may not
// list any. With it off, at least one group is required. Turning it on in an update makes the
// planned groups unknown until the apply.
struct GroupAccessModel {
  fw::Bool clone_authorized_user_groups;
  fw::Nested<std::vector<GroupModel>> groups;
  // The groups row takes its inner rows from GroupTree, the full nesting, instead of from
  // GroupModel's own rows, which stop after one level.
  TIVRAK_ROWS(
      GroupAccessModel,
      TIVRAK_ATTR(clone_authorized_user_groups)
          .Required("Sets the API client's group access the same as the authorized user."),
      TIVRAK_ATTR(groups).OptionalComputed("Groups the API client can access.").KeepState().Inner(GroupTree))
};

// Optional as a whole and not computed: without the block no list is sent, and an answer without
// one is stored as null by IPACLFrom, so the two agree.
struct IPACLModel {
  fw::List cidr;
  fw::Bool enable;
  TIVRAK_ROWS(
      IPACLModel,
      TIVRAK_ATTR(cidr).Required("IP addresses or CIDR blocks the API client can access.").With(CIDRRule),
      TIVRAK_ATTR(enable).Required("Enables the API client to access the IP access control list (ACL)."))
};

// The code list defaults to empty when left out, which keeps the plan free of an unknown value. A
// list with codes is refused while the switch for all current and new codes is on.
struct CPCodeAccessModel {
  fw::Bool all_current_and_new_cp_codes;
  fw::List cp_codes;
  TIVRAK_ROWS(
      CPCodeAccessModel,
      TIVRAK_ATTR(all_current_and_new_cp_codes).Required("Enables purging by all current and new CP codes."),
      TIVRAK_ATTR(cp_codes)
          .OptionalComputed("CP codes the API client can purge.")
          .Of(Int64Element)
          .With(EmptyListByDefault))
};

// Required by the configuration rules when the client reaches all APIs. With a chosen list of APIs
// it is accepted only if that list holds the content-purge API, which CheckAPIs finds out from the
// platform during the apply.
struct PurgeOptionsModel {
  fw::Bool can_purge_by_cache_tag, can_purge_by_cp_code;
  fw::Nested<CPCodeAccessModel> cp_code_access;
  TIVRAK_ROWS(PurgeOptionsModel,
              TIVRAK_ATTR(can_purge_by_cache_tag).Required("Enables purging content by cache tag."),
              TIVRAK_ATTR(can_purge_by_cp_code).Required("Enables purging content by CP code."),
              TIVRAK_ATTR(cp_code_access).Required("CP codes the API client can purge."))
};

// Flags the platform answers about the client itself. ClientActionsFrom sets all eleven by
// position, and since they share one type a swapped pair would compile unnoticed.
struct ClientActionsModel {
  // The first member ends in an underscore because `delete` is a C++ keyword. Its row therefore
  // spells out the attribute's name instead of using the macro that takes the name from the
  // member.
  fw::Bool delete_, deactivate_all, edit, edit_apis, edit_auth, edit_groups, edit_ip_acl, edit_switch_account,
      lock, transfer, unlock;
  // None of these rows has KeepState. ModifyPlan copies the prior flags instead, and leaves
  // unknown the ones that a lock or a credential status change may alter.
  TIVRAK_ROWS(
      ClientActionsModel,
      typed::Attr("delete", &ClientActionsModel::delete_).Computed("Whether you can remove the API client."),
      TIVRAK_ATTR(deactivate_all).Computed("Whether you can deactivate the API client's credentials."),
      TIVRAK_ATTR(edit).Computed("Whether you can update the API client."),
      TIVRAK_ATTR(edit_apis).Computed(
          "Whether you can update the `apis` the API client can access, same as `edit_auth`."),
      TIVRAK_ATTR(edit_auth).Computed(
          "Whether you can update the `apis` the API client can access, same as `edit_apis`."),
      TIVRAK_ATTR(edit_groups).Computed("Whether you can update the `groups` the API client can access."),
      TIVRAK_ATTR(edit_ip_acl).Computed("Whether you can update the `ip_acl` the API client can access."),
      TIVRAK_ATTR(edit_switch_account)
          .Computed("Whether you can update the API client's option to manage many accounts."),
      TIVRAK_ATTR(lock).Computed("Whether you can lock the API client."),
      TIVRAK_ATTR(transfer).Computed("Whether you can transfer the API client to a new owner."),
      TIVRAK_ATTR(unlock).Computed("Whether you can unlock the API client."))
};

struct CredentialActionsModel {
  fw::Bool delete_, activate, deactivate, edit_description, edit_expiration;
  TIVRAK_ROWS(CredentialActionsModel,
              typed::Attr("delete", &CredentialActionsModel::delete_)
                  .Computed("Whether you can remove the credential.")
                  .KeepState(),
              TIVRAK_ATTR(activate).Computed("Whether you can activate the credential.").KeepState(),
              TIVRAK_ATTR(deactivate).Computed("Whether you can deactivate the credential.").KeepState(),
              TIVRAK_ATTR(edit_description)
                  .Computed("Whether you can modify the credential's description.")
                  .KeepState(),
              TIVRAK_ATTR(edit_expiration)
                  .Computed("Whether you can modify the credential's expiration date.")
                  .KeepState())
};

// The one credential the resource follows, although a client may have several. SetCredential
// chooses it, and on later reads finds it again by credential_id. CredentialFrom fills the fields
// by position.
struct CredentialModel {
  fw::Nested<CredentialActionsModel> actions;
  // The secret cannot be read back, so each refresh copies it from the model already held. Code
  // that rebuilds this struct from an answer must carry client_secret over or it is lost for good.
  fw::String client_token, client_secret, created_on;
  fw::Int64 credential_id;
  fw::String description, expires_on, status;
  // The actions row lacks KeepState, unlike its neighbours. An update therefore starts with
  // unknown actions, and ModifyPlan uses that to decide whether the whole prior credential can be
  // put back.
  TIVRAK_ROWS(
      CredentialModel, TIVRAK_ATTR(actions).Computed("Actions available on the API client's credential."),
      TIVRAK_ATTR(client_token)
          .Computed("The part of the credential that identifies the API client.")
          .Sensitive()
          .KeepState(),
      TIVRAK_ATTR(client_secret)
          .Computed("The secret that signs the credential's requests; only the create answers it, so the "
                    "state keeps it and it is null after an import.")
          .Sensitive()
          .KeepState(),
      TIVRAK_ATTR(created_on)
          .Computed("The ISO 8601 timestamp indicating when the credential was created.")
          .KeepState(),
      TIVRAK_ATTR(credential_id).Computed("A unique identifier of the API client's credential.").KeepState(),
      TIVRAK_ATTR(description)
          .OptionalComputed("A human-readable description for the credential.")
          .KeepState(),
      TIVRAK_ATTR(expires_on)
          .OptionalComputed("The ISO 8601 timestamp indicating when the credential expires.")
          .With(ExpiryRule)
          .KeepState(),
      TIVRAK_ATTR(status)
          .OptionalComputed("Whether a credential is 'ACTIVE', 'INACTIVE', or 'DELETED'. Can be updated to "
                            "'ACTIVE' or 'INACTIVE' only.")
          .With(CredentialStatusRule)
          .KeepState())
};

// The whole resource, used for plan, state and configuration alike. A field can thus be null (not
// set), unknown (decided by the apply) or known, and code must check which before it reads a
// value.
struct APIClientModel {
  fw::Bool allow_account_switch;
  fw::Nested<APIAccessModel> api_access;
  fw::List authorized_users;
  fw::Bool can_auto_create_credential;
  fw::String client_description, client_name, client_type;
  fw::Nested<GroupAccessModel> group_access;
  fw::Nested<IPACLModel> ip_acl;
  fw::List notification_emails;
  fw::Nested<PurgeOptionsModel> purge_options;
  // Not part of the client's request body. Create and update turn it into separate lock and unlock
  // calls, placed so that the client is unlocked while its other settings are written.
  fw::Bool lock;
  fw::String access_token;
  fw::Nested<ClientActionsModel> actions;
  // Kept from the state, except when the tracked credential's status is planned to change, since
  // that may add or remove an active credential.
  fw::Int64 active_credential_count;
  fw::String base_url, client_id, created_by, created_date;
  fw::Nested<CredentialModel> credential;
  // Holds the same text as client_id; SetData writes both from one answer field. Steps of the
  // resource address the client by client_id.
  fw::String id;
  TIVRAK_ROWS(
      APIClientModel,
      TIVRAK_ATTR(allow_account_switch)
          .OptionalComputed("Enables the API client to manage more than one account.")
          .With(FalseByDefault),
      TIVRAK_ATTR(api_access).Required("The APIs the API client can access."),
      TIVRAK_ATTR(authorized_users)
          .Required("The API client's valid users. When the 'client_type' is either 'CLIENT' or "
                    "'USER_CLIENT', you need to specify a single username in an array.")
          .With(AuthorizedUsersRule),
      TIVRAK_ATTR(can_auto_create_credential)
          .OptionalComputed("Whether the API client can create a credential for a new API client.")
          .With(FalseByDefault),
      TIVRAK_ATTR(client_description)
          .OptionalComputed("A human-readable description of the API client.")
          .With(ClientDescriptionRule),
      TIVRAK_ATTR(client_name).Required("A human-readable name for the API client.").With(ClientNameRule),
      TIVRAK_ATTR(client_type)
          .Required("Specifies the API client's ownership and credential management. 'CLIENT' indicates the "
                    "creator owns and manages the credentials. 'USER_CLIENT' indicates another user owns the "
                    "client and manages the credentials.")
          .With(ClientTypeRule),
      TIVRAK_ATTR(group_access).Required("Specifies the API client's group access.").KeepState(),
      TIVRAK_ATTR(ip_acl).Optional("Specifies the API client's IP list restriction."),
      TIVRAK_ATTR(notification_emails)
          .OptionalComputed("Email addresses to notify users when credentials expire.")
          .With(EmptyListByDefault),
      TIVRAK_ATTR(purge_options)
          .Optional("Configures the API client to access the Flurrin API. Provide it only if the `apis` "
                    "attribute includes an `api_name` of `KLENDO API`."),
      TIVRAK_ATTR(lock).OptionalComputed("Whether to lock or unlock the API client.").With(FalseByDefault),
      TIVRAK_ATTR(access_token)
          .Computed("The part of the client secret that identifies your API client and lets you access "
                    "applications and resources.")
          .Sensitive()
          .KeepState(),
      TIVRAK_ATTR(actions).Computed("Specifies activities available for the API client."),
      TIVRAK_ATTR(active_credential_count)
          .Computed("The number of credentials active for the API client. When the count is zero, you can "
                    "delete the API client without interruption.")
          .KeepState(),
      TIVRAK_ATTR(base_url)
          .Computed("The URL that the API client's signed requests go to; part of its credentials, so never "
                    "shown in plan output.")
          .Sensitive()
          .KeepState(),
      TIVRAK_ATTR(client_id).Computed("A unique identifier for the API client.").KeepState(),
      TIVRAK_ATTR(created_by).Computed("The user who created the API client.").KeepState(),
      TIVRAK_ATTR(created_date)
          .Computed("The ISO 8601 timestamp indicating when the API client was created.")
          .KeepState(),
      TIVRAK_ATTR(credential)
          .Required("The credential that the resource tracks, the first one made on create or the oldest one "
                    "after an import; its description, expiry and status can be set here.")
          .KeepState(),
      TIVRAK_ATTR(id).Computed("The resource ID, the same as `client_id`.").KeepState())
};

// Answer to model, shared by the resource and the data sources.
fw::List IntList(const json::List<int64_t>& l);
// RFC 3339 with the fraction it has; the zero time is shown, not left empty.
std::string TimeText(const Time& t);
// Refused when the tree is deeper than the schema's kGroupDepth levels.
Result<std::vector<GroupModel>> ReadGroups(const json::List<apiclient::iam::ClientGroup>& groups);
CredentialActionsModel CredentialActions(const apiclient::iam::CredentialActions& a);
// An absent value in the answer becomes a null object here, as in the two functions below, rather
// than an object filled with false.
fw::Nested<ClientActionsModel> ClientActionsFrom(const std::optional<apiclient::iam::APIClientActions>& actions);
fw::Nested<PurgeOptionsModel> PurgeOptionsFrom(const std::optional<apiclient::iam::PurgeOptions>& options);
fw::Nested<IPACLModel> IPACLFrom(const std::optional<apiclient::iam::IPACL>& acl);
APIAccessModel APIAccessFrom(const apiclient::iam::APIAccess& access);

}  // namespace tivrak::provider::products::iam
