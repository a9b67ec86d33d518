/*
 * Implements the client as one class over the shared session. The operations table is included
 * twice, first to declare the methods and then to give them bodies, with TIVRAK_OP defined
 * differently each time. Refused answers pass through DecodeError into the Error record, and
 * GetPolicy is written out by hand so that its 404 can carry a separate sentinel.
 */
#include "apiclient/fennics/v3/v3.h"

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"

namespace tivrak::apiclient::fennics::v3 {

// ---- the API error record ----

TIVRAK_JSON_DESCRIBE(Error,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Type, Title, Instance, Status, Errors))
                         .Fields(TIVRAK_JSON_MEMBERS(Detail))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(RequestID, RequestTime))
                         .Field("clientIp", &Error::ClientIP, json::kOmitEmpty)
                         .Field("serverIp", &Error::ServerIP, json::kOmitEmpty)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Method)))

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const { return errs::SameStatusAndText(*this, &Error::Status, target); }

// ---- client ----

namespace {

using frame::kOlder;
// The version operations put their validation text on a new line.
constexpr frame::ErrorStyle kNewLine = kOlder.WithDetailOnNewLine();

// A policy read answered 404 says so by a sentinel of its own, the API error as its text.
class PolicyReads final : public frame::Delegating {
 public:
  using Delegating::Delegating;
  // Errorf wraps the sentinel but takes the API error as text, so a 404 matches ErrPolicyNotFound
  // and yields no Error record. Other statuses keep the record.
  tivrak::Error DecodeError(const http::Response& answer) const override {
    tivrak::Error api = base().DecodeError(answer);
    if (answer.status_code != 404) return api;
    return Errorf("{}: {}", ErrPolicyNotFound, Text(api));
  }
};

class Impl final : public Fennics, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/fennics/v3";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  // Passing &Error::Status lets the answer's status replace the body's: a 404 whose body says 500
  // is recorded as 404.
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "Fennics", &Error::Status));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/fennics/v3/operations.def"

 private:
  // Activation and deactivation differ only in the operation the body names.
  static PolicyActivationBody ActivationBody(const char* operation, const ActivatePolicyRequest& req) {
    return {operation, req.Network, req.PolicyVersion};
  }
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/fennics/v3/operations.def"

// The PolicyReads temporary lives until the return statement ends, which covers the whole run.
Result<Policy> Impl::GetPolicy(const Context& ctx, GetPolicyRequest req) {
  return frame::Run<Policy>(ctx, PolicyReads(*this), kGetPolicy,
                            frame::Call::For(kBase, req).Path("/policies/{}", req.PolicyID));
}

}  // namespace

std::shared_ptr<Fennics> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::fennics::v3
