/*
 * Sends the truststore calls over a shared session and turns refused answers into Error records
 * that callers can match against sentinels. operations.def is read twice here, inside Impl for the
 * declarations and after it for the bodies, while two status reads are written out because they
 * also take a time from a response header. Requests that fail their own checks use
 * ErrStructValidation; refused answers go through DecodeError. Error::Is then judges a record by
 * the problem table of the header, whose row order counts.
 */
#include "apiclient/mtlstruststore/mtlstruststore.h"

#include <fmt/format.h>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/texts/texts.h"

namespace tivrak::apiclient::mtlstruststore {

TIVRAK_JSON_DESCRIBE(ErrorItem, .Fields(TIVRAK_JSON_MEMBERS(Detail, Pointer, ContextInfo, Title, Type)))
TIVRAK_JSON_DESCRIBE(Error, .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail, Status, ContextInfo, Instance,
                                                        Errors, Pointer)))

// ---- error record ----

namespace {

struct Problem {
  const tivrak::Error& sentinel;
  int64_t status;
  std::string_view type;
};

#define TIVRAK_TRUSTSTORE_ROW(name_, text_, status_, type_) Problem{name_, status_, type_},
const Problem kProblems[] = {TIVRAK_TRUSTSTORE_PROBLEMS(TIVRAK_TRUSTSTORE_ROW)};
#undef TIVRAK_TRUSTSTORE_ROW

}  // namespace

std::string Error::Message() const { return frame::ApiErrorText(*this); }

// The length is compared as well because prefix and suffix alone would let text in between pass.
// Example: for ErrForbidden the type must be the prefix plus the 9 characters of "forbidden"; the
// prefix plus "not-forbidden" starts and ends right but is 4 too long.
bool Error::Is(const tivrak::Error& target) const {
  for (const Problem& p : kProblems) {
    if (!tivrak::Is(target, p.sentinel)) continue;
    // The first row the target names decides, even where a later row has the same text.
    return Status == p.status && Type.size() == kProblemTypePrefix.size() + p.type.size() &&
           Type.starts_with(kProblemTypePrefix) && Type.ends_with(p.type);
  }
  const Error* other = As<Error>(target);
  // Message() prints the record's described fields, so records outside the table are equal only if
  // all of these agree.
  return other != nullptr && (other == this || (other->Status == Status && other->Message() == Message()));
}

// ---- client ----

namespace {

constexpr frame::ErrorStyle kStyle = [] {
  frame::ErrorStyle s = frame::kNewer;
  s.status_bare = true;
  return s;
}();

// The Retry-After header of a status read, an HTTP date; absent leaves the zero time.
Status ReadRetryAfter(const tivrak::Error& sentinel, const http::Response& answer, Time* out) {
  const std::string header = answer.header.Get("Retry-After");
  if (header.empty()) return Ok();
  Result<Time> at = ParseHTTPDate(header);
  // Wrapping the operation's sentinel keeps the failure matchable by it; *out is still untouched
  // at this point. A count of seconds such as "120" isn't an HTTP date and ends here.
  if (!at.ok()) return Errorf("{}: failed to parse Retry-After header: {}", sentinel, at.error());
  *out = *at;
  return Ok();
}

class Impl final : public MTLSTruststore, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/mtls-edge-truststore/v2";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    // Naming Status as the member to set puts the HTTP status over any status in the body.
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "mTLS Truststore", &Error::Status));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/mtlstruststore/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/mtlstruststore/operations.def"

Result<GetCASetDeletionStatusResponse> Impl::GetCASetDeletionStatus(const Context& ctx,
                                                                    GetCASetDeletionStatusRequest req) {
  return frame::Run<GetCASetDeletionStatusResponse>(
      ctx, *this, kGetCASetDeletionStatus,
      frame::Call::For(kBase, req).Path("/ca-sets/{}/status/delete", req.CASetID),
      [](GetCASetDeletionStatusResponse& r, const http::Response& answer) {
        return ReadRetryAfter(ErrGetCASetDeletionStatus, answer, &r.RetryAfter);
      });
}

Result<GetCASetVersionActivationResponse> Impl::GetCASetVersionActivation(const Context& ctx,
                                                                          GetCASetVersionActivationRequest req) {
  return frame::Run<GetCASetVersionActivationResponse>(
      ctx, *this, kGetCASetVersionActivation,
      frame::Call::For(kBase, req)
          .Path("/ca-sets/{}/versions/{}/activations/{}", req.CASetID, req.Version, req.ActivationID),
      [](GetCASetVersionActivationResponse& r, const http::Response& answer) {
        return ReadRetryAfter(ErrGetCASetVersionActivation, answer, &r.RetryAfter);
      });
}

}  // namespace

std::unique_ptr<MTLSTruststore> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::mtlstruststore
