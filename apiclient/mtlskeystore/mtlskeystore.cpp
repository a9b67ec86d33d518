/*
 * Implements the keystore client on top of the shared frame layer: a call checks its request,
 * sends it through the session and returns either a decoded result or an error that may carry an
 * Error record. The operation table is expanded inside Impl for the declarations and again after
 * it for the bodies, so both follow one list. Version deletion has its body written out here
 * because its result can be empty. Two error styles set the wording, one of them for the
 * certificate version operations.
 */
#include "apiclient/mtlskeystore/mtlskeystore.h"

#include <fmt/format.h>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/texts/texts.h"

namespace tivrak::apiclient::mtlskeystore {

TIVRAK_JSON_DESCRIBE(Error,
                     .Fields(TIVRAK_JSON_MEMBERS(Title, Type, Detail, Status, ProblemID, Instance))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Field, Parameter, Value, Errors)))

// ---- error record ----

std::string Error::Message() const { return frame::ApiErrorText(*this); }

// The sentinel branches return at once, so a sentinel target does not reach the record comparison
// at the end. Both Status and Type must fit: a 404 of type "not-found" is not
// ErrClientCertificateNotFound.
bool Error::Is(const tivrak::Error& target) const {
  if (tivrak::Is(target, ErrClientCertificateNotFound)) return Status == 404 && Type == "resource-not-found";
  if (tivrak::Is(target, ErrInvalidCertificate) || tivrak::Is(target, ErrCertificateNameExists)) {
    return Status == 400 && Type == "bad-request";
  }
  // Two separate records are equal when status and rendered text agree; comparing the object with
  // itself skips the rendering.
  const Error* other = As<Error>(target);
  return other != nullptr && (other == this || (other->Status == Status && other->Message() == Message()));
}

// ---- client ----

namespace {

constexpr frame::ErrorStyle kStyle = frame::kNewer;
// Style of the version operations, built from kNewer so that settings not named here stay the
// same. A failed listing then reads "fetching client certificate versions: request execution
// failed: ...", and status_bare hands back the error record without the operation's sentinel in
// front.
constexpr frame::ErrorStyle kVersionStyle = [] {
  frame::ErrorStyle s = frame::kNewer.WithInvalidWords("validation failed");
  s.build_words = "failed to create HTTP request";
  s.transport_words = "request execution failed";
  s.status_bare = true;
  return s;
}();

// The patch body as sent: an e-mail list that is given but empty is left out.
struct PatchWire {
  std::optional<std::string> CertificateName;
  json::List<std::string> NotificationEmails;
  TIVRAK_JSON_RECORD(PatchWire);
};
TIVRAK_JSON_DESCRIBE(PatchWire,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CertificateName, NotificationEmails)))

PatchWire PatchBody(const PatchClientCertificateRequestBody& b) {
  PatchWire w{b.CertificateName, {}};
  // An empty list leaves the default in place, which kOmitEmpty drops, so a patch giving just an
  // empty list is sent as {}.
  if (b.NotificationEmails && !b.NotificationEmails->empty()) w.NotificationEmails = *b.NotificationEmails;
  return w;
}

class Impl final : public MTLSKeystore, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/mtls-origin-keystore/v1";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    // The pointer to Status lets the answer's HTTP status replace the one in the body. The name
    // passed here shows up in the title made for unreadable bodies.
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "mTLS Keystore", &Error::Status));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/mtlskeystore/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/mtlskeystore/operations.def"

// A 204 answer carries no record: the result is empty then.
Result<DeleteClientCertificateVersionResult> Impl::DeleteClientCertificateVersion(
    const Context& ctx, DeleteClientCertificateVersionRequest req) {
  // Run returns just the decoded record, which does not tell a 204 from an answer with a body, so
  // the callback copies the status out while the answer is at hand.
  int status = 0;
  TIVRAK_ASSIGN_OR_RETURN(
      DeleteClientCertificateVersionResponse r,
      frame::Run<DeleteClientCertificateVersionResponse>(
          ctx, *this, kDeleteClientCertificateVersion,
          frame::Call::For(kBase, req).Path("/client-certificates/{}/versions/{}", req.CertificateID, req.Version),
          [&status](DeleteClientCertificateVersionResponse&, const http::Response& answer) {
            status = answer.status_code;
            return Ok();
          }));
  if (status == 204) return DeleteClientCertificateVersionResult();
  return DeleteClientCertificateVersionResult(std::move(r));
}

}  // namespace

// The client takes a share in the session, which therefore lives at least as long as the client.
std::unique_ptr<MTLSKeystore> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::mtlskeystore
