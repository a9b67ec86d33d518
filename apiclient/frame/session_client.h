// The frame's Client over the shared session: every API client implementation derives from it
// and adds its own error decoder (and, where needed, its own Exec wrapper), and names its API's
// secret members, which every trace dump of its requests masks.
#pragma once

#include <memory>

#include "apiclient/frame/frame.h"
#include "apiclient/session/session.h"

namespace tivrak::apiclient::frame {

class SessionClient : public Client {
 public:
  explicit SessionClient(std::shared_ptr<session::Session> session, session::SecretMembers secret_members = {})
      : session_(std::move(session)), secret_members_(secret_members) {}

  std::shared_ptr<log::Interface> Log(const Context& ctx) const override { return session_->Log(ctx); }
  Result<http::Response> Exec(http::Request& req, Target out) const override;
  std::vector<std::string> Secrets() const override { return session_->Secrets(); }
  const std::shared_ptr<session::Session>& session() const { return session_; }
  session::SecretMembers secret_members() const override { return secret_members_; }

 private:
  std::shared_ptr<session::Session> session_;
  session::SecretMembers secret_members_;
};

}  // namespace tivrak::apiclient::frame
