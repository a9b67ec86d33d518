// The client record behind APPSEC: its styles, how its tables word their rows, and the rows and
// overrides of every operations table.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "apiclient/appsec/appsec.h"
#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"

namespace tivrak::apiclient::appsec::internal {

// The frame's sentinel slot of every row: no failure of this client prints or matches it, as its
// texts name the operation instead.
inline const tivrak::Error kNoSentinel = tivrak::Error::New("security configuration");

// An operations table's texts as the row's words. The table gives the words of the transport
// failure, then, after a "|", those of the build failure where they are not `build` ("failed to
// create <name> request"). Words that begin with "%w" are led by the package's value for that
// failure (ErrHTTPRequestFailure, ErrAPICallFailure), kept matchable; "%w" alone is that value
// and nothing else.
constexpr std::string_view Unled(std::string_view words) {
  if (!words.starts_with("%w")) return words;
  words.remove_prefix(2);
  if (words.starts_with(": ")) words.remove_prefix(2);
  return words;
}
constexpr frame::Row Said(frame::Row row, std::string_view build, std::string_view texts) {
  const size_t bar = texts.find('|');
  const std::string_view transport = texts.substr(0, bar);
  if (bar != std::string_view::npos) build = texts.substr(bar + 1);
  row.style = row.style.Worded(Unled(build), Unled(transport));
  if (build.starts_with("%w")) row.style.build_lead = frame::Lead::Value(ErrHTTPRequestFailure);
  if (transport.starts_with("%w")) row.style.transport_lead = frame::Lead::Value(ErrAPICallFailure);
  return row;
}
#define APPSEC_OP_ROW(name_, text_, row_)                                           \
  ::tivrak::apiclient::frame::Op::Of(                                               \
      #name_, kNoSentinel,                                                          \
      ::tivrak::apiclient::appsec::internal::Said(::tivrak::apiclient::frame::row_, \
                                                  "failed to create " #name_ " request", text_))
// The table's expansion inside the implementation class: the row and the override.
#define APPSEC_OP_OVERRIDE(name_, result_, request_, text_, row_, ...)                          \
  static constexpr ::tivrak::apiclient::frame::Op k##name_ = APPSEC_OP_ROW(name_, text_, row_); \
  TIVRAK_OP_SIGNATURE(name_, result_, request_) override;

// "struct validation: <the check's text>", only "struct validation" matchable; build and transport
// causes kept; the API error returned as it is.
inline constexpr frame::ErrorStyle kStyle = [] {
  frame::ErrorStyle s = frame::kOlder;
  s.invalid_bare = true;
  s.build_cause = s.transport_cause = frame::Arg::kWrap;
  s.status_bare = true;
  return s;
}();
// The check's error matchable too.
inline constexpr frame::ErrorStyle kWrapped = [] {
  frame::ErrorStyle s = kStyle;
  s.invalid_detail = frame::Arg::kWrap;
  return s;
}();
// Build and transport causes kept as text only.
inline constexpr frame::ErrorStyle kCausesAsText = [] {
  frame::ErrorStyle s = kStyle;
  s.build_cause = s.transport_cause = frame::Arg::kText;
  return s;
}();

class Impl final : public ClientRecord, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/appsec/v1";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override;

#define TIVRAK_OP APPSEC_OP_OVERRIDE
#include "apiclient/appsec/config.def"
#define TIVRAK_OP APPSEC_OP_OVERRIDE
#include "apiclient/appsec/policy.def"
#define TIVRAK_OP APPSEC_OP_OVERRIDE
#include "apiclient/appsec/switches.def"
#define TIVRAK_OP APPSEC_OP_OVERRIDE
#include "apiclient/appsec/waf.def"
#define TIVRAK_OP APPSEC_OP_OVERRIDE
#include "apiclient/appsec/custom.def"
#define TIVRAK_OP APPSEC_OP_OVERRIDE
#include "apiclient/appsec/settings.def"
#define TIVRAK_OP APPSEC_OP_OVERRIDE
#include "apiclient/appsec/rate.def"
#define TIVRAK_OP APPSEC_OP_OVERRIDE
#include "apiclient/appsec/protections.def"
#define TIVRAK_OP APPSEC_OP_OVERRIDE
#include "apiclient/appsec/clientside.def"

  // Offered beside the interface.
  static constexpr frame::Op kGetMalwareProtections =
      APPSEC_OP_ROW(GetMalwareProtections, "get malware protections request failed", Get(200, kStyle));
  Result<GetMalwareProtectionsResponse> GetMalwareProtections(const Context& ctx,
                                                              GetMalwareProtectionsRequest req) override;

  Result<CreateActivationsResponse> CreateActivations(const Context& ctx, CreateActivationsRequest req,
                                                      bool acknowledge_warnings) override;
  static constexpr frame::Op kCreateActivations =
      APPSEC_OP_ROW(CreateActivations, "create activations request failed", Post(200, kStyle));
  // The read-back writes no debug line of its own.
  static constexpr frame::Op kGetActivation =
      APPSEC_OP_ROW(GetActivation, "get activation request failed", Get(200, kStyle).Quiet());

 private:
  // An operation whose answer is not read: success gives an empty record.
  template <typename R>
  Result<R> Unread(const Context& ctx, const frame::Op& op, frame::Call call) const {
    TIVRAK_RETURN_IF_ERROR(frame::Run<void>(ctx, *this, op, std::move(call)));
    return R{};
  }
  // The one operation of the protection switches: the policy's switches read, or written from the
  // request's own.
  template <typename R, typename Req>
  Result<R> Switch(const Context& ctx, const frame::Op& op, const Req& req) const;
  // The writes of API request constraints, for one endpoint or all of them.
  template <typename R>
  Result<R> Constraints(const Context& ctx, const frame::Op& op,
                        const UpdateApiRequestConstraintsRequest& req) const;

  // The client-side protection operations decode their answers' errors first in a shape of their own.
  class ClientSide final : public frame::Delegating {
   public:
    using Delegating::Delegating;
    tivrak::Error DecodeError(const http::Response& answer) const override;
  };
  const ClientSide client_side_{*this};
};

// A read narrowed on the client: with `narrow` false the answer as it is, else a new record holding
// the entries of `list` that `keep` accepts, in order (none: a list never set, as a new record's).
template <typename R, typename T, typename Keep>
frame::PostProcess<R> Narrowed(json::List<T> R::*list, bool narrow, Keep keep) {
  return [=](R& r, const http::Response&) {
    if (!narrow) return Ok();
    R out{};
    for (T& e : r.*list) {
      if (keep(e)) (out.*list).push_back(std::move(e));
    }
    r = std::move(out);
    return Ok();
  };
}

// The row for a body that wrote its debug line already.
frame::Op Quiet(const frame::Op& op);
// The package's decoding of an error answer whose body was read (or could not be).
tivrak::Error Problem(const frame::Client& client, const http::Response& answer,
                      const Result<std::string>& body);

}  // namespace tivrak::apiclient::appsec::internal
