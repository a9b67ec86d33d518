/*
 * Sends the operations of the Morviks interface over a shared session and sorts the platform's
 * error records by sentinel. The table operations.def is included twice here, once for the
 * overrides and once for the bodies; the operations written out by hand need more than a fixed
 * path and status, such as a status that depends on the request or a header of the answer. Each of
 * those builds a frame::Call and gives it with *this to frame::Run. An unexpected answer becomes
 * an Error record through DecodeError, and a later Is on it is settled by Error::Is and the Rules
 * table.
 */
#include "apiclient/morviks/morviks.h"

#include <array>
#include <utility>

#include "apiclient/errs/problem.h"
#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/http/message.h"

namespace tivrak::apiclient::morviks {

using json::kOmitEmpty;

// An empty Additional encodes as {}, and Error writes it even so, since AdditionalDetail alone is
// described without kOmitEmpty.
TIVRAK_JSON_DESCRIBE(Additional, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(RequestID)))
TIVRAK_JSON_DESCRIBE(Error, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Type, Title, Detail, Instance, Status,
                                                                    ErrorCode, Method))
                                .Field("serverIp", &Error::ServerIP, kOmitEmpty)
                                .Field("clientIp", &Error::ClientIP, kOmitEmpty)
                                .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(RequestID, RequestTime, AuthzRealm))
                                .Fields(TIVRAK_JSON_MEMBERS(AdditionalDetail)))

// ---- error record ----

std::string Error::Message() const { return frame::ApiErrorText(*this); }

namespace {

// Three sentinels share this code, so their rules also need the status, and the two for 400 the
// detail.
constexpr std::string_view kKeyValueCode = "PLRX_9000";

struct Rule {
  const tivrak::Error* sentinel;
  bool (*matches)(const Error& e);
};
// In this order: the first sentinel the target is decides alone.
const std::array<Rule, 9>& Rules() {
  static const std::array<Rule, 9> rules{{
      {&ErrNotFound, [](const Error& e) { return e.Status == 404 && e.ErrorCode == kKeyValueCode; }},
      {&ErrNoCurrentScheduledDelete,
       [](const Error& e) {
         // The phrase may stand anywhere in the detail, so a text that goes on with a name still
         // matches.
         return e.Status == 400 && e.ErrorCode == kKeyValueCode &&
                e.Detail.find("No current scheduled delete") != std::string::npos;
       }},
      {&ErrNamespaceNotFound,
       [](const Error& e) {
         // The whole detail must be equal; without the final full stop it does not match.
         return e.Status == 400 && e.ErrorCode == kKeyValueCode &&
                e.Detail == "The requested namespace does not exist.";
       }},
      {&ErrVersionBeingDeactivated, [](const Error& e) { return e.ErrorCode == "MVX1031"; }},
      {&ErrVersionAlreadyDeactivated, [](const Error& e) { return e.ErrorCode == "MVX1032"; }},
      {&ErrEnvironmentsAPINotEnabled, [](const Error& e) { return e.ErrorCode == "MVX0601"; }},
      {&ErrWorkspaceNameRequired, [](const Error& e) { return e.ErrorCode == "MVX0602"; }},
      {&ErrEnvironmentNameRequired, [](const Error& e) { return e.ErrorCode == "MVX0603"; }},
      {&ErrEnvironmentVersionRequired, [](const Error& e) { return e.ErrorCode == "MVX0604"; }},
  }};
  return rules;
}

}  // namespace

tivrak::Error StatusError(int64_t http_status) { return errs::StatusTarget(http_status); }

// A status target is compared by number alone. A target found in Rules() is settled by its rule,
// with no fallback to the text: 404 with another code is not ErrNotFound. What is left must carry
// an Error that is this object or has the same Status and text.
bool Error::Is(const tivrak::Error& target) const {
  if (std::optional<int64_t> s = errs::TargetStatus(target)) return *s == Status;
  for (const Rule& r : Rules()) {
    // Qualified, because a plain Is would name this member function.
    if (tivrak::Is(target, *r.sentinel)) return r.matches(*this);
  }
  const Error* t = As<Error>(target);
  if (t == nullptr) return false;
  return t == this || (t->Status == Status && t->Message() == Message());
}

// ---- client ----

namespace {

constexpr frame::ErrorStyle kOlder = frame::kOlder;
constexpr frame::ErrorStyle kNewLine = frame::kOlder.WithDetailOnNewLine();
constexpr frame::ErrorStyle kNewer = frame::kNewer;

// A whole JSON value (object, array, text, number, true, false or null), nothing after it.
bool IsJSON(std::string_view text) { return json::Any::Parse(text).ok(); }

class Impl final : public Morviks, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "";
  // Each {} takes one escaped segment: the namespace ns/1 goes out as ns%2F1.
  static constexpr std::string_view kItemPath = "/pellor/v1/networks/{}/namespaces/{}/groups/{}/items/{}";
  static constexpr std::string_view kScheduledDelete = "/pellor/v1/networks/{}/namespaces/{}/status/scheduled-delete";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    // With kBodyFirst a 404 whose body says 400 gives Status 400, and the sentinels then go by
    // 400.
    return tivrak::Error::FromRecord(frame::DecodeProblem<Error>(*this, answer, "Morviks", &Error::Status,
                                                                 frame::ProblemStatus::kBodyFirst));
  }

// operations.def has to undefine TIVRAK_OP at its end, since a different definition follows below.
#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/morviks/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/morviks/operations.def"

// The "Retry-After" header of an answer, as it came.
frame::PostProcess<ScheduledDeleteTimeResponse> RetryAfter() {
  return [](ScheduledDeleteTimeResponse& r, const http::Response& answer) {
    r.RetryAfterHeader = answer.header.Get("Retry-After");
    return Ok();
  };
}

Result<DeletePellorNamespacesResponse> Impl::DeletePellorNamespace(const Context& ctx,
                                                                    DeletePellorNamespaceRequest req) {
  frame::Op op = kDeletePellorNamespace;
  // The wanted status follows the request: 200 when the delete is synchronous, otherwise 202. op
  // is a copy, so the shared constant stays as it is.
  op.status = req.Sync ? 200 : 202;
  return frame::Run<DeletePellorNamespacesResponse>(
      ctx, *this, op,
      frame::Call::For(kBase, req)
          .Path("/pellor/v1/networks/{}/namespaces/{}", req.Network.value, req.Name)
          .QueryIf(req.Sync, "sync", "true"));
}

Result<Bundle> Impl::GetMorvikVersionContent(const Context& ctx, GetMorvikVersionContentRequest req) {
  TIVRAK_ASSIGN_OR_RETURN(
      std::string bytes,
      frame::Run<std::string>(ctx, *this, kGetMorvikVersionContent,
                              frame::Call::For(kBase, req)
                                  .Path("/morviks/v1/ids/{}/versions/{}/content", req.MorvikID, req.Version)
                                  .Header("Accept", "application/gzip")));
  // Only a success gets here; the macro has already returned any error.
  return Bundle::Of(std::move(bytes));
}

Result<ScheduledDeleteTimeResponse> Impl::GetNamespaceScheduledDeleteTime(const Context& ctx,
                                                                           GetScheduledDeleteTimeRequest req) {
  return frame::Run<ScheduledDeleteTimeResponse>(
      ctx, *this, kGetNamespaceScheduledDeleteTime,
      frame::Call::For(kBase, req).Path(kScheduledDelete, req.Network.value, req.Name), RetryAfter());
}

Result<RescheduleNamespaceDeleteResponse> Impl::RescheduleNamespaceDelete(const Context& ctx,
                                                                          RescheduleNamespaceDeleteRequest req) {
  auto call = frame::Call::For(kBase, req).Path(kScheduledDelete, req.Network.value, req.Name);
  // A null Body gets this far, as nothing above returns early; the request is refused with "Body:
  // cannot be blank" and not sent.
  if (req.Body) call.Body(*req.Body);
  return frame::Run<RescheduleNamespaceDeleteResponse>(
      ctx, *this, kRescheduleNamespaceDelete, std::move(call),
      [](RescheduleNamespaceDeleteResponse& r, const http::Response& answer) {
        // Set on the outer record only; the ScheduledDeleteTime inside it keeps its own field
        // empty.
        r.RetryAfterHeader = answer.header.Get("Retry-After");
        return Ok();
      });
}

}  // namespace

std::unique_ptr<Morviks> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

tivrak::Error DecodeError(std::shared_ptr<session::Session> session, const http::Response& answer) {
  return Impl(std::move(session)).DecodeRedacted(answer);
}

}  // namespace tivrak::apiclient::morviks
