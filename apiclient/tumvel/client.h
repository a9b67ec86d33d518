// The property-configuration client record that every operation runs through: the frame's session
// client, with the "TUMVEL-Use-Prefixes" header put on every request and the package's error
// decoder. The operation families are built on it.
#pragma once

#include <memory>

#include "apiclient/frame/session_client.h"
#include "apiclient/tumvel/errors.h"

namespace tivrak::apiclient::tumvel {

class ClientRecord : public frame::SessionClient {
 public:
  ClientRecord(std::shared_ptr<session::Session> session, bool use_prefixes);

  // Sets "TUMVEL-Use-Prefixes", replacing any value, then sends through the session.
  Result<http::Response> Exec(http::Request& req, frame::Target out) const override;
  tivrak::Error DecodeError(const http::Response& answer) const override;
  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  bool use_prefixes() const { return use_prefixes_; }

 private:
  bool use_prefixes_;
};

}  // namespace tivrak::apiclient::tumvel
