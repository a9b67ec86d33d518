/*
 * Builds the harlo client's requests, decodes its errors and reads enrollment IDs out of
 * locations. Client wraps the shared session in an Impl, whose methods come from the rows of
 * operations.def except where a body is written out here. CreateEnrollment and UpdateEnrollment
 * fill a Call and hand it to frame::Run together with TakeID, which works on the decoded answer.
 * DecodeError makes the Error record of a refused answer, and ErrorRules settles its text and what
 * it matches.
 */
#include "apiclient/harlo/impl.h"
#include "apiclient/http/url.h"
#include "base/text.h"

namespace tivrak::apiclient::harlo {

std::string ErrorRules::Message(const Error& e) { return frame::ApiErrorText(e); }

// A not-found target is settled by status and title alone, so a 404 with another title doesn't
// match. Any other target must hold an Error record that is this very object or equals it in
// status and text.
bool ErrorRules::Is(const Error& e, const tivrak::Error& target) {
  if (tivrak::Is(target, ErrNotFound)) return e.StatusCode == 404 && e.Title == "Not Found";
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  return other == &e || (other->StatusCode == e.StatusCode && other->Message() == e.Message());
}

std::unique_ptr<HARLO> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<internal::Impl>(std::move(session));
}

Result<int64_t> GetIDFromLocation(std::string_view location) {
  TIVRAK_ASSIGN_OR_RETURN(http::Url url, http::ParseUrl(location));
  const size_t slash = url.path.rfind('/');
  // "/harlo/v2/enrollments/10002" yields 10002. A path without a slash is parsed whole, and one
  // ending in a slash leaves empty text for Atoi.
  return Atoi(slash == std::string::npos ? std::string_view(url.path)
                                         : std::string_view(url.path).substr(slash + 1));
}

namespace internal {

std::string Accept(std::string_view kind) {
  return "application/vnd.tivrak.harlo." + std::string(kind) + "+json";
}
std::string Type(std::string_view kind) { return Accept(kind) + "; charset=utf-8"; }

tivrak::Error Impl::DecodeError(const http::Response& answer) const {
  return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "HARLO", &Error::StatusCode));
}

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/harlo/operations.def"

namespace {

// The ID of the enrollment a create or update answered with.
frame::PostProcess<CreateEnrollmentResponse> TakeID(const tivrak::Error& sentinel) {
  // The sentinel is captured by reference, so it must outlive the returned function; both callers
  // pass namespace-level error values.
  return [&sentinel](CreateEnrollmentResponse& out, const http::Response&) -> Status {
    Result<int64_t> id = GetIDFromLocation(out.Enrollment);
    if (!id.ok()) {
      return frame::Compose({{sentinel, frame::Arg::kWrap},
                             ": ",
                             {ErrLocationURLInvalid, frame::Arg::kWrap},
                             ": ",
                             {id.error(), frame::Arg::kWrap}});
    }
    out.ID = *id;
    return Ok();
  };
}

}  // namespace

Result<CreateEnrollmentResponse> Impl::CreateEnrollment(const Context& ctx, CreateEnrollmentRequest req) {
  // Body gets a copy of the base part of the request only, so the contract ID and the query
  // settings stay out of the JSON.
  auto c = frame::Call::For(kBase, req)
               .Query("contractId", req.ContractID)
               .QueryIfSet("deploy-not-after", req.DeployNotAfter)
               .QueryIfSet("deploy-not-before", req.DeployNotBefore)
               .QueryIf(req.AllowDuplicateCN, "allow-duplicate-cn", "true")
               .Header("Accept", Accept("enrollment-status.v1"))
               .Header("Content-Type", Type("enrollment.v11"))
               .Body(EnrollmentRequestBody(req));
  return frame::Run<CreateEnrollmentResponse>(ctx, *this, kCreateEnrollment, std::move(c),
                                              TakeID(ErrCreateEnrollment));
}

Result<UpdateEnrollmentResponse> Impl::UpdateEnrollment(const Context& ctx, UpdateEnrollmentRequest req) {
  // The optional flags go through QueryIfSet, so a flag set to false is still sent, as in
  // "force-renewal=false", while an unset one leaves no parameter.
  auto c = frame::Call::For(kBase, req)
               .Path("/{}", req.EnrollmentID)
               .QueryIfSet("allow-cancel-pending-changes", req.AllowCancelPendingChanges)
               .QueryIfSet("allow-staging-bypass", req.AllowStagingBypass)
               .QueryIfSet("deploy-not-after", req.DeployNotAfter)
               .QueryIfSet("deploy-not-before", req.DeployNotBefore)
               .QueryIfSet("force-renewal", req.ForceRenewal)
               .QueryIfSet("renewal-date-check-override", req.RenewalDateCheckOverride)
               .Header("Accept", Accept("enrollment-status.v1"))
               .Header("Content-Type", Type("enrollment.v11"))
               .Body(EnrollmentRequestBody(req));
  return frame::Run<UpdateEnrollmentResponse>(ctx, *this, kUpdateEnrollment, std::move(c),
                                              TakeID(ErrUpdateEnrollment));
}

}  // namespace internal
}  // namespace tivrak::apiclient::harlo
