// The frame's Client over the shared session: every API client implementation derives from it
// and adds its own error decoder (and, where needed, its own Exec wrapper).
#pragma once

#include <memory>

#include "apiclient/frame/frame.h"
#include "apiclient/session/session.h"

namespace tivrak::apiclient::frame {

class SessionClient : public Client {
 public:
  explicit SessionClient(std::shared_ptr<session::Session> session) : session_(std::move(session)) {}

  std::shared_ptr<log::Interface> Log(const Context& ctx) const override { return session_->Log(ctx); }
  Result<http::Response> Exec(http::Request& req, Target out) const override;
  std::vector<std::string> Secrets() const override { return session_->Secrets(); }
  const std::shared_ptr<session::Session>& session() const { return session_; }

 private:
  std::shared_ptr<session::Session> session_;
};

}  // namespace tivrak::apiclient::frame
