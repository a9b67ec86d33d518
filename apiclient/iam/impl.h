// The client record behind IAM: its rows and overrides from operations.def.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/iam/iam.h"

namespace tivrak::apiclient::iam::internal {

// Invalid requests: "%s: %w: %s" or, with the detail on its own lines, "%s: %w:\n%s".
inline constexpr frame::ErrorStyle kSameLine = frame::kOlder;
inline constexpr frame::ErrorStyle kNewLine = frame::kOlder.WithDetailOnNewLine();
// Operations that never validate.
inline constexpr frame::ErrorStyle kNone = frame::kOlder;
inline constexpr frame::ErrorStyle kNoneCauseOnNewLine = kNone.WithCauseOnNewLine();
inline constexpr frame::ErrorStyle kNewLineErrorAsText = kNewLine.WithAPIErrorAsText();

// An API client's ID; empty names the signing client itself.
inline std::string_view Self(const std::string& id) { return id.empty() ? std::string_view("self") : id; }

class Impl final : public ClientRecord, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/identity-management/v3";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override;
  const std::shared_ptr<session::Session>& session() const override { return SessionClient::session(); }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/iam/operations.def"

  // A reset that mails the password is answered with 204.
  static constexpr frame::Op kResetUserPasswordMailed =
      frame::Op::Of("ResetUserPassword", ErrResetUserPassword, frame::Post(204, kNewLine));
  static constexpr frame::Op kMapPropertyNameToID =
      frame::Op::Of("MapPropertyNameToID", ErrMapPropertyNameToID, frame::Composed(kNewLine));
  Result<int64_t> MapPropertyNameToID(const Context& ctx, MapPropertyNameToIDRequest name) override;
};

}  // namespace tivrak::apiclient::iam::internal
