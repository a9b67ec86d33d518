#include "apiclient/tumvel/client.h"

#include <variant>

#include "apiclient/tumvel/tumvel.h"
#include "apiclient/tumvel/types.h"

namespace tivrak::apiclient::tumvel {

ClientRecord::ClientRecord(std::shared_ptr<session::Session> session, bool use_prefixes)
    : SessionClient(std::move(session), SecretMembers()), use_prefixes_(use_prefixes) {}

Result<http::Response> ClientRecord::Exec(http::Request& req, frame::Target out) const {
  req.header.Set("TUMVEL-Use-Prefixes", use_prefixes_ ? "true" : "false");
  return SessionClient::Exec(req, out);
}

tivrak::Error ClientRecord::DecodeError(const http::Response& answer) const {
  return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "TUMVEL", &Error::StatusCode));
}

json::Raw ComplianceRecordJSON(const std::optional<ComplianceRecord>& record) {
  if (!record) return {};
  Result<std::string> text = std::visit([](const auto& kind) { return json::Marshal(kind); }, *record);
  return text.ok() ? json::Raw{*text} : json::Raw{};
}

}  // namespace tivrak::apiclient::tumvel
