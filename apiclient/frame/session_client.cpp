#include "apiclient/frame/session_client.h"

namespace tivrak::apiclient::frame {

Result<http::Response> SessionClient::Exec(http::Request& req, Target out) const {
  session::JsonOut decode;
  if (!out.empty()) {
    decode.decode = [out](std::string_view text) { return json::UnmarshalWith(text, out.value, *out.codec); };
  }
  if (!secret_members_.empty()) req.ctx = session::WithSecretMembers(req.ctx, secret_members_);
  return session_->Exec(req, std::move(decode));
}

}  // namespace tivrak::apiclient::frame
