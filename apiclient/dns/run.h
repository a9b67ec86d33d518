// The DNS operation steps on the shared frame's rows and calls. DNS operations word their build
// and transport failures with texts of their own ("failed to create GetRecord request: %w",
// "GetRecord request failed: %w") rather than behind their sentinel, and return the API error
// record unwrapped; the rest (validation text, request building, statuses) is the frame's.
#pragma once

#include <functional>
#include <string_view>

#include "apiclient/frame/frame.h"

namespace tivrak::apiclient::dns::internal {

// The debug line and failure texts of one operation. Most are "<Name>", "failed to create <Name>
// request" and "<Name> request failed"; the others are listed in run.cpp.
struct Words {
  std::string_view log, build, transport;
  bool sentinel_on_invalid = true;  // "%s: %w: %s"; without it "%w: %s"
};
Words WordsOf(std::string_view op);

// The debug line naming the operation.
void Announce(const Context& ctx, const frame::Client& client, const frame::Op& op);
// A failed validation as the operation words it.
Status Check(const frame::Client& client, const frame::Op& op, const Status& valid);
// Announce, then Check.
Status Start(const Context& ctx, const frame::Client& client, const frame::Op& op, const Status& valid);

// Builds, sends and checks the status; `post` runs on a success before the body is closed.
Status Send(const Context& ctx, const frame::Client& client, const frame::Op& op, const frame::Call& call,
            frame::Target out, const std::function<Status(const http::Response&)>& post = nullptr);

// Start, then Send. Run<void> is for operations without a result record.
template <typename R>
frame::Answer<R> Run(const Context& ctx, const frame::Client& client, const frame::Op& op,
                     const frame::Call& call) {
  TIVRAK_RETURN_IF_ERROR(Start(ctx, client, op, call.valid));
  if constexpr (std::is_void_v<R>) {
    return Send(ctx, client, op, call, frame::Target{});
  } else {
    R out{};
    TIVRAK_RETURN_IF_ERROR(Send(ctx, client, op, call, frame::Target{&out, &json::CodecFor<R>()}));
    return out;
  }
}

}  // namespace tivrak::apiclient::dns::internal

// A table line's body, as TIVRAK_OP_BODY writes it, on the DNS steps.
#define TIVRAK_DNS_OP_BODY(class_, name_, result_, request_, text_, row_, ...)                     \
  __VA_OPT__(TIVRAK_OP_SIGNATURE(class_::name_, result_, request_) {                               \
    return ::tivrak::apiclient::dns::internal::Run<result_>(                                       \
        ctx, *this, k##name_,                                                                      \
        ::tivrak::apiclient::frame::Call::For(kBase TIVRAK_OP_REQUEST_ARG(request_)).__VA_ARGS__); \
  })
