// tivrak_iam_api_client and tivrak_iam_api_clients: one API client in full (your own without an
// ID) in the resource's object types, and the account's API clients in summary. Tokens and the
// base URL are sensitive.
#include "apiclient/iam/iam.h"
#include "provider/core/typed/typed.h"
#include "provider/products/iam/api_client_model.h"
#include "provider/products/iam/data_models.h"
#include "provider/products/iam/shared.h"

namespace tivrak::provider::products::iam {

namespace {

namespace api = apiclient::iam;
using fw::Bool;
using fw::Int64;
using fw::Nested;
using fw::String;
using typed::Op;

struct ClientCredentialModel {
  // The order of these fields is a contract with ReadClient, which fills a credential by position
  // in one braced list. Several neighbours share the type String, so swapping two of them, such as
  // client_token and created_on, would still compile and put values under the wrong attributes.
  Nested<CredentialActionsModel> actions;
  String client_token, created_on;
  Int64 credential_id;
  String description, expires_on, status;
  // No row has a Copy, because ReadClient builds this model without FromAPI. client_token is
  // marked sensitive, so Terraform hides it in plan output.
  TIVRAK_ROWS(ClientCredentialModel,
              TIVRAK_ATTR(actions)
                  .Computed("What you may do with the credential.")
                  .Inner(typed::ReadOnlyAttributes<CredentialActionsModel>),
              TIVRAK_ATTR(client_token)
                  .Computed("The part of the credential that identifies the API client.")
                  .Sensitive(),
              TIVRAK_ATTR(created_on).Computed("When the credential was created."),
              TIVRAK_ATTR(credential_id).Computed("The numeric ID of the credential."),
              TIVRAK_ATTR(description).Computed("The label that the credential's owner gave it."),
              TIVRAK_ATTR(expires_on).Computed("When the credential expires."),
              TIVRAK_ATTR(status).Computed("ACTIVE, INACTIVE or DELETED."))
};

struct ClientModel {
  // Fields are filled in two ways. Those with a Copy in the rows are set by FromAPI; the ten
  // without one are set by hand in ReadClient, where they go through a conversion, a nested model
  // or a choice between null and a value. A new field needs one or the other.
  String client_id, access_token;
  Nested<ClientActionsModel> actions;
  Int64 active_credential_count;
  Bool allow_account_switch;
  Nested<APIAccessModel> api_access;
  fw::List authorized_users;
  String base_url;
  Bool can_auto_create_credential;
  String client_description, client_name, client_type, created_by, created_date;
  Nested<std::vector<ClientCredentialModel>> credentials;
  Nested<GroupAccessModel> group_access;
  Nested<IPACLModel> ip_acl;
  Bool is_locked;
  fw::List notification_emails;
  Nested<PurgeOptionsModel> purge_options;
  using G = api::GetAPIClientResponse;
  // client_id is both input and output: a configured value selects the client, and without one the
  // Copy brings in the ID of the client that was returned. Nested models shared with the resource
  // go through ReadOnlyAttributes, since nothing inside them can be configured in a data source.
  TIVRAK_ROWS(
      ClientModel,
      TIVRAK_ATTR(client_id)
          .OptionalComputed("The API client's ID; without it, the API client you sign with.")
          .Copy(&G::ClientID),
      TIVRAK_ATTR(access_token)
          .Computed("The part of the client secret that identifies the API client.")
          .Sensitive()
          .Copy(&G::AccessToken),
      TIVRAK_ATTR(actions)
          .Computed("What you may do with the API client.")
          .Inner(typed::ReadOnlyAttributes<ClientActionsModel>),
      TIVRAK_ATTR(active_credential_count)
          .Computed("The number of active credentials.")
          .Copy(&G::ActiveCredentialCount),
      TIVRAK_ATTR(allow_account_switch)
          .Computed("Whether the API client can manage more than one account.")
          .Copy(&G::AllowAccountSwitch),
      TIVRAK_ATTR(api_access)
          .Computed("The APIs the API client can reach.")
          .Inner(typed::ReadOnlyAttributes<APIAccessModel>),
      TIVRAK_ATTR(authorized_users).Computed("The user names of the users who own the API client."),
      TIVRAK_ATTR(base_url)
          .Computed("The URL that the API client's signed requests go to; part of its credentials, so never "
                    "shown in plan output.")
          .Sensitive()
          .Copy(&G::BaseURL),
      TIVRAK_ATTR(can_auto_create_credential)
          .Computed("Whether the API client can create a credential for a new API client.")
          .Copy(&G::CanAutoCreateCredential),
      TIVRAK_ATTR(client_description)
          .Computed("What the API client is for; empty when it has no description.")
          .Copy(&G::ClientDescription),
      TIVRAK_ATTR(client_name).Computed("The human-readable name of the API client.").Copy(&G::ClientName),
      TIVRAK_ATTR(client_type)
          .Computed("Ownership and credential management: CLIENT, USER_CLIENT or SERVICE_ACCOUNT."),
      TIVRAK_ATTR(created_by).Computed("The user who created the API client.").Copy(&G::CreatedBy),
      // The zero time too is shown in full.
      TIVRAK_ATTR(created_date).Computed("When the API client was created."),
      TIVRAK_ATTR(credentials)
          .Computed("Every credential of the API client, active or not; null when it has none."),
      TIVRAK_ATTR(group_access)
          .Computed("The groups the API client can reach.")
          .Inner(typed::ReadOnlyAttributes<GroupAccessModel>),
      TIVRAK_ATTR(ip_acl)
          .Computed("The addresses the API client may come from.")
          .Inner(typed::ReadOnlyAttributes<IPACLModel>),
      TIVRAK_ATTR(is_locked).Computed("Whether the API client is locked.").Copy(&G::IsLocked),
      TIVRAK_ATTR(notification_emails).Computed("Addresses told when credentials expire."),
      TIVRAK_ATTR(purge_options)
          .Computed("The API client's rights on the content-purge API.")
          .Inner(typed::ReadOnlyAttributes<PurgeOptionsModel>))
};

// Fetches one API client with a single request and builds the whole model from the response. A
// failed request or a failed group conversion ends the read with an error.
Status ReadClient(Op& op, ClientModel& m) {
  auto got = op.Client(api::Client)->GetAPIClient(op.ctx, {m.client_id.ValueString(), true, true, true, true, true});
  if (!got.ok()) return op.AddAPIError("IAM get API Client failed", got.error());
  const api::GetAPIClientResponse& c = *got;
  // Sets the fields that have a Copy, client_id among them. The assignments below cover the
  // remaining ten, so a field whose Copy is removed needs a line here.
  typed::FromAPI(c, m);
  // ClientType is a type of its own in the API package, so the text comes from str().
  m.client_type = String::Known(c.ClientType.str());
  m.created_date = String::Known(TimeText(c.CreatedDate));
  m.notification_emails = TextList(c.NotificationEmails);
  m.authorized_users = TextList(c.AuthorizedUsers);
  m.actions = ClientActionsFrom(c.Actions);
  m.api_access = APIAccessFrom(c.APIAccess);
  m.ip_acl = IPACLFrom(c.IPACL);
  m.purge_options = PurgeOptionsFrom(c.PurgeOptions);
  // ReadGroups converts the group tree and can fail on its shape. The error is added with
  // AddError, not AddAPIError, because the request itself succeeded and the trouble lies in
  // turning its answer into the model.
  Result<std::vector<GroupModel>> groups = ReadGroups(c.GroupAccess.Groups);
  if (!groups.ok()) return op.AddError("unsupported subgroup depth", groups.error().Message());
  // Filled by position, the flag first and the groups second. The vector is moved out of the
  // result, so groups must not be read after this line.
  m.group_access = GroupAccessModel{Bool::Known(c.GroupAccess.CloneAuthorizedUserGroups), std::move(*groups)};
  // Without credentials the list is never created and the attribute stays null, as its description
  // says. Creating it before the test would give an empty list instead.
  if (!c.Credentials.empty()) {
    auto& out = m.credentials.emplace();
    for (const api::APIClientCredential& r : c.Credentials) {
      // The values follow the field order of ClientCredentialModel. Both times go through TimeText
      // and the status through str(), as the model holds plain text.
      out.push_back({CredentialActions(r.Actions), String::Known(r.ClientToken), String::Known(TimeText(r.CreatedOn)),
                     Int64::Known(r.CredentialID), String::Known(r.Description), String::Known(TimeText(r.ExpiresOn)),
                     String::Known(r.Status.str())});
    }
  }
  return Ok();
}

struct ListActionsModel {
  // delete is a C++ keyword, so the field is delete_ and its row states the attribute name through
  // typed::Attr; the other rows get theirs from the field.
  Bool delete_, deactivate_all, edit, lock, transfer, unlock;
  using A = api::ListAPIClientsActions;
  TIVRAK_ROWS(ListActionsModel,
              typed::Attr("delete", &ListActionsModel::delete_)
                  .Computed("Whether you can remove the API client.")
                  .Copy(&A::Delete),
              TIVRAK_ATTR(deactivate_all)
                  .Computed("Whether you can deactivate the API client's credentials.")
                  .Copy(&A::DeactivateAll),
              TIVRAK_ATTR(edit).Computed("Whether you can update the API client.").Copy(&A::Edit),
              TIVRAK_ATTR(lock).Computed("Whether you can lock the API client.").Copy(&A::Lock),
              TIVRAK_ATTR(transfer).Computed("Whether you can transfer the API client to a new owner.").Copy(&A::Transfer),
              TIVRAK_ATTR(unlock).Computed("Whether you can unlock the API client.").Copy(&A::Unlock))
};

struct ClientSummaryModel {
  // The short form used in the listing. Its rows copy straight from the list item, nested actions
  // and both text lists included, with client_type as the single exception that the read function
  // sets. Credentials, API and group access, the IP list and purge options are found just in
  // ClientModel.
  String access_token;
  Nested<ListActionsModel> actions;
  Int64 active_credential_count;
  Bool allow_account_switch;
  fw::List authorized_users;
  Bool can_auto_create_credential;
  String client_description, client_id, client_name, client_type, created_by, created_date;
  Bool is_locked;
  fw::List notification_emails;
  String service_consumer_token;
  using I = api::ListAPIClientsItem;
  // access_token and service_consumer_token are marked sensitive one by one, so the rest of a
  // summary remains readable in plan output.
  TIVRAK_ROWS(
      ClientSummaryModel,
      TIVRAK_ATTR(access_token)
          .Computed("The part of the client secret that identifies the API client.")
          .Sensitive()
          .Copy(&I::AccessToken),
      TIVRAK_ATTR(actions).Computed("What you may do with the API client.").Copy(&I::Actions),
      TIVRAK_ATTR(active_credential_count)
          .Computed("The number of active credentials.")
          .Copy(&I::ActiveCredentialCount),
      TIVRAK_ATTR(allow_account_switch)
          .Computed("Whether the API client can manage more than one account.")
          .Copy(&I::AllowAccountSwitch),
      TIVRAK_ATTR(authorized_users)
          .Computed("The user names of the users who own the API client.")
          .Copy(&I::AuthorizedUsers),
      TIVRAK_ATTR(can_auto_create_credential)
          .Computed("Whether the API client can create a credential for a new API client.")
          .Copy(&I::CanAutoCreateCredential),
      TIVRAK_ATTR(client_description)
          .Computed("What the API client is for; empty when it has no description.")
          .Copy(&I::ClientDescription),
      TIVRAK_ATTR(client_id)
          .Computed("The API client's ID, which `tivrak_iam_api_client` takes in `client_id`.")
          .Copy(&I::ClientID),
      TIVRAK_ATTR(client_name).Computed("The human-readable name of the API client.").Copy(&I::ClientName),
      TIVRAK_ATTR(client_type).Computed("CLIENT, USER_CLIENT or SERVICE_ACCOUNT."),
      TIVRAK_ATTR(created_by).Computed("The user who created the API client.").Copy(&I::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("When the API client was created.").Copy(&I::CreatedDate).Nano(),
      TIVRAK_ATTR(is_locked).Computed("Whether the API client is locked.").Copy(&I::IsLocked),
      TIVRAK_ATTR(notification_emails)
          .Computed("Addresses told when credentials expire.")
          .Copy(&I::NotificationEmails),
      TIVRAK_ATTR(service_consumer_token)
          .Computed("The token that identifies the service hostname.")
          .Sensitive()
          .Copy(&I::ServiceConsumerToken))
};

struct ClientsModel {
  // There is no input beside it to narrow the listing, and it has no Copy: the read function
  // creates and fills it.
  Nested<std::vector<ClientSummaryModel>> api_clients;
  TIVRAK_ROWS(ClientsModel, TIVRAK_ATTR(api_clients).Computed("Every API client of the account, in summary."))
};

}  // namespace

// Asking for a client that does not exist is an error, whereas the listing below treats an empty
// answer as a normal result.
fw::DataSourceFactory APIClientDataSource() {
  return typed::NewDataSource<ClientModel>(
      {.type_name = "tivrak_iam_api_client",
       .name = "IAM API Client",
       .schema = typed::RowsSchema<ClientModel>("Reads an API client of the account, or the one in use."),
       .nothing_matches = typed::NothingMatches::Error(),
       .read = ReadClient});
}

// Makes one list request and builds the summaries from it, with no further request per client.
fw::DataSourceFactory APIClientsDataSource() {
  return typed::NewDataSource<ClientsModel>(
      {.type_name = "tivrak_iam_api_clients",
       .name = "IAM API Clients",
       .schema = typed::RowsSchema<ClientsModel>("Lists the API clients of the account."),
       .nothing_matches = typed::NothingMatches::Null("api_clients"),
       .read = [](Op& op, ClientsModel& m) -> Status {
         auto got = op.Client(api::Client)->ListAPIClients(op.ctx, {true});
         if (!got.ok()) return op.AddAPIError("IAM list API Clients failed", got.error());
         // An empty answer returns before the list is created, which leaves api_clients null in
         // line with NothingMatches::Null.
         if (got->empty()) return Ok();
         auto& out = m.api_clients.emplace();
         for (const api::ListAPIClientsItem& c : *got) {
           // The reference serves for this round of the loop; the next emplace_back may move the
           // elements, so it must not be kept.
           ClientSummaryModel& s = out.emplace_back();
           typed::FromAPI(c, s);
           // Fills the one field without a Copy, which FromAPI leaves unset.
           s.client_type = String::Known(c.ClientType.str());
         }
         return Ok();
       }});
}

}  // namespace tivrak::provider::products::iam
