/*
 * Defines the API's error record, builds clients over a shared session, and spells out the
 * operations that need more than their table entry. A direct operation gathers path, query and
 * body in a frame::Call and hands it to frame::Run with the row that fixes its rules. The two
 * property look-ups instead call another operation of the same client and keep one member of its
 * result. Answers that an operation does not accept become Error records through DecodeError.
 */
#include "apiclient/iam/impl.h"

#include "apiclient/errs/problem.h"

namespace tivrak::apiclient::iam {

// ---- error record ----

TIVRAK_JSON_DESCRIBE(Error, .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail))
                                .Fields(json::kOmitEmpty,
                                        TIVRAK_JSON_MEMBERS(Instance, BehaviorName, ErrorLocation, StatusCode,
                                                            Errors, Warnings, HTTPStatus)))

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const { return errs::SameStatusAndText(*this, &Error::StatusCode, target); }

tivrak::Error StatusError(int64_t http_status) { return errs::StatusTarget(http_status); }

std::span<const std::string_view> SecretMembers() {
  // An API client's tokens, secret and service address, and a user's new password.
  static constexpr std::string_view kMembers[] = {"accessToken", "baseURL",     "clientToken",
                                                  "clientSecret", "serviceConsumerToken", "newPassword"};
  return kMembers;
}

std::unique_ptr<ClientRecord> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<internal::Impl>(std::move(session), SecretMembers());
}

namespace internal {

// The member pointer names where the HTTP status is stored, so a 404 whose body says 418 yields
// 404.
tivrak::Error Impl::DecodeError(const http::Response& answer) const {
  return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "IAM", &Error::StatusCode));
}

// ---- operations: the table's, then those written by hand ----

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/iam/operations.def"

Result<UpdateCredentialResponse> Impl::UpdateCredential(const Context& ctx, UpdateCredentialRequest req) {
  auto c = frame::Call::For(kBase, req).Path("/api-clients/{}/credentials/{}", Self(req.ClientID), req.CredentialID);
  // An expiry in whole seconds gets one nanosecond, so it is always sent with a fraction.
  Time& expires = req.Body.ExpiresOn;
  // `expires` refers into the request, so this must happen before the body is moved. 12:00:00
  // becomes 12:00:00.000000001 with its offset kept; 12:00:00.5 is left alone.
  if (expires.Nanosecond() == 0) expires = *Time::FromUnix(expires.Unix(), 1, expires.Offset());
  c.Body(std::move(req.Body));
  return frame::Run<UpdateCredentialResponse>(ctx, *this, kUpdateCredential, std::move(c));
}

Result<ResetUserPasswordResponse> Impl::ResetUserPassword(const Context& ctx, ResetUserPasswordRequest req) {
  auto c = frame::Call::For(kBase, req)
               .Path("/user-admin/ui-identities/{}/reset-password", req.IdentityID)
               .Query("sendEmail", req.SendEmail);
  // Both rows carry the same name and error value and differ in the accepted status, so a mailed
  // reset answered with 200 fails.
  return frame::Run<ResetUserPasswordResponse>(ctx, *this, req.SendEmail ? kResetUserPasswordMailed : kResetUserPassword,
                                               std::move(c));
}

Result<std::string> Impl::MapPropertyIDToName(const Context& ctx, MapPropertyIDToNameRequest req) {
  const frame::Op& op = kMapPropertyIDToName;
  // Validating first reports a bad request under this operation's name rather than GetProperty's.
  TIVRAK_RETURN_IF_ERROR(frame::Start(ctx, *this, op, req.Validate()));
  Result<GetPropertyResponse> property = GetProperty(ctx, GetPropertyRequest{req.PropertyID, req.GroupID});
  // The look-up's own failure survives only as text.
  if (!property.ok()) return Failed(op, frame::Failure::kTransport, property.error());
  return std::move(property->PropertyName);
}

Result<int64_t> Impl::MapPropertyNameToID(const Context& ctx, MapPropertyNameToIDRequest name) {
  const frame::Op& op = kMapPropertyNameToID;
  // This operation does not go through frame::Start, so it logs its name and checks its argument
  // itself.
  Log(ctx)->Debug(op.name);
  if (name.empty()) return Failed(op, frame::Failure::kInvalid, tivrak::Error::New(" name cannot be blank"));
  // The whole list is fetched on each call; nothing is cached, so mapping many names costs one
  // request each.
  Result<ListPropertiesResponse> all = ListProperties(ctx, ListPropertiesRequest{0, false});
  if (!all.ok()) return Failed(op, frame::Failure::kTransport, all.error());
  for (const Property& p : *all) {
    if (p.PropertyName == name.str()) return p.PropertyID;
  }
  // Returned without Failed, so it matches ErrNoSuchProperty but not ErrMapPropertyNameToID.
  return Errorf("{}: {}", ErrNoSuchProperty, name.str());
}

}  // namespace internal
}  // namespace tivrak::apiclient::iam
