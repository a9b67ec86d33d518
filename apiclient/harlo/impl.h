// The client behind HARLO: its rows and overrides from operations.def.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/harlo/harlo.h"

namespace tivrak::apiclient::harlo::internal {

// "%w: %w: %w", "%w: failed to create request: %w", "%w: request failed: %w", "%w: %w".
inline constexpr frame::ErrorStyle kStyle = frame::kNewer;
// "%w: request failed: %s": the transport failure survives as text only.
inline constexpr frame::ErrorStyle kTextCause = [] {
  frame::ErrorStyle s = kStyle;
  s.transport_cause = frame::Arg::kText;
  return s;
}();
// "%w: failed to create request: %s".
inline constexpr frame::ErrorStyle kTextBuild = [] {
  frame::ErrorStyle s = kStyle;
  s.build_cause = frame::Arg::kText;
  return s;
}();

// The service's media types: "application/vnd.tivrak.harlo.<kind>+json", with a charset for a body.
std::string Accept(std::string_view kind);
std::string Type(std::string_view kind);

class Impl final : public HARLO, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/harlo/v2/enrollments";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override;

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/harlo/operations.def"
};

}  // namespace tivrak::apiclient::harlo::internal
