// API clients and their credentials.
#include "apiclient/iam/impl.h"

namespace tivrak::apiclient::iam::internal {

namespace {

std::string ClientsPath() { return fmt::format("{}/api-clients", kBase); }
std::string ClientPath(const std::string& id) { return fmt::format("{}/api-clients/{}", kBase, ClientSegment(id)); }
std::string CredentialsPath(const std::string& id) { return ClientPath(id) + "/credentials"; }
std::string CredentialPath(const std::string& id, int64_t credential) {
  return fmt::format("{}/{}", CredentialsPath(id), credential);
}

}  // namespace

Result<ListAPIClientsResponse> Impl::ListAPIClients(const Context& ctx, ListAPIClientsRequest req) {
  frame::Call c{Ok(), ClientsPath()};
  c.Query("actions", Flag(req.Actions));
  return Run<ListAPIClientsResponse>(ctx, *this, rows::kListAPIClients, std::move(c));
}

Result<GetAPIClientResponse> Impl::GetAPIClient(const Context& ctx, GetAPIClientRequest req) {
  frame::Call c{Ok(), ClientPath(req.ClientID)};
  c.Query("actions", Flag(req.Actions))
      .Query("groupAccess", Flag(req.GroupAccess))
      .Query("apiAccess", Flag(req.APIAccess))
      .Query("credentials", Flag(req.Credentials))
      .Query("ipAcl", Flag(req.IPACL));
  return Run<GetAPIClientResponse>(ctx, *this, rows::kGetAPIClient, std::move(c));
}

Result<CreateAPIClientResponse> Impl::CreateAPIClient(const Context& ctx, CreateAPIClientRequest req) {
  frame::Call c{req.Validate(), ClientsPath()};
  c.Body(std::move(req));
  return Run<CreateAPIClientResponse>(ctx, *this, rows::kCreateAPIClient, std::move(c));
}

Result<UpdateAPIClientResponse> Impl::UpdateAPIClient(const Context& ctx, UpdateAPIClientRequest req) {
  frame::Call c{req.Validate(), ClientPath(req.ClientID)};
  c.Body(std::move(req.Body));
  return Run<UpdateAPIClientResponse>(ctx, *this, rows::kUpdateAPIClient, std::move(c));
}

Status Impl::DeleteAPIClient(const Context& ctx, DeleteAPIClientRequest req) {
  return RunNoResult(ctx, *this, rows::kDeleteAPIClient, frame::Call{Ok(), ClientPath(req.ClientID)});
}

Result<LockAPIClientResponse> Impl::LockAPIClient(const Context& ctx, LockAPIClientRequest req) {
  return Run<LockAPIClientResponse>(ctx, *this, rows::kLockAPIClient,
                                    frame::Call{Ok(), ClientPath(req.ClientID) + "/lock"});
}

Result<UnlockAPIClientResponse> Impl::UnlockAPIClient(const Context& ctx, UnlockAPIClientRequest req) {
  // The one operation here that names its client: never "self".
  frame::Call c{req.Validate(), fmt::format("{}/api-clients/{}/unlock", kBase, frame::Segment(req.ClientID))};
  return Run<UnlockAPIClientResponse>(ctx, *this, rows::kUnlockAPIClient, std::move(c));
}

Result<CreateCredentialResponse> Impl::CreateCredential(const Context& ctx, CreateCredentialRequest req) {
  return Run<CreateCredentialResponse>(ctx, *this, rows::kCreateCredential,
                                       frame::Call{Ok(), CredentialsPath(req.ClientID)});
}

Result<ListCredentialsResponse> Impl::ListCredentials(const Context& ctx, ListCredentialsRequest req) {
  frame::Call c{Ok(), CredentialsPath(req.ClientID)};
  c.Query("actions", Flag(req.Actions));
  return Run<ListCredentialsResponse>(ctx, *this, rows::kListCredentials, std::move(c));
}

Result<GetCredentialResponse> Impl::GetCredential(const Context& ctx, GetCredentialRequest req) {
  frame::Call c{req.Validate(), CredentialPath(req.ClientID, req.CredentialID)};
  c.Query("actions", Flag(req.Actions));
  return Run<GetCredentialResponse>(ctx, *this, rows::kGetCredential, std::move(c));
}

Result<UpdateCredentialResponse> Impl::UpdateCredential(const Context& ctx, UpdateCredentialRequest req) {
  frame::Call c{req.Validate(), CredentialPath(req.ClientID, req.CredentialID)};
  // An expiry in whole seconds gets one nanosecond, so it is always sent with a fraction.
  Time& expires = req.Body.ExpiresOn;
  if (expires.Nanosecond() == 0) expires = Time::FromUnix(expires.Unix(), 1, expires.Offset());
  c.Body(std::move(req.Body));
  return Run<UpdateCredentialResponse>(ctx, *this, rows::kUpdateCredential, std::move(c));
}

Status Impl::DeleteCredential(const Context& ctx, DeleteCredentialRequest req) {
  frame::Call c{req.Validate(), CredentialPath(req.ClientID, req.CredentialID)};
  return RunNoResult(ctx, *this, rows::kDeleteCredential, std::move(c));
}

Status Impl::DeactivateCredential(const Context& ctx, DeactivateCredentialRequest req) {
  frame::Call c{req.Validate(), CredentialPath(req.ClientID, req.CredentialID) + "/deactivate"};
  return RunNoResult(ctx, *this, rows::kDeactivateCredential, std::move(c));
}

Status Impl::DeactivateCredentials(const Context& ctx, DeactivateCredentialsRequest req) {
  return RunNoResult(ctx, *this, rows::kDeactivateCredentials,
                     frame::Call{Ok(), CredentialsPath(req.ClientID) + "/deactivate"});
}

}  // namespace tivrak::apiclient::iam::internal
