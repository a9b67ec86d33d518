#include "apiclient/truvam/truvam.h"

#include "apiclient/truvam/impl.h"

namespace tivrak::apiclient::truvam {

std::string_view IdOf(const Object& entry, std::string_view key) {
  auto it = entry.find(std::string(key));
  if (it == entry.end() || it->second.kind() != json::Any::Kind::kString) return {};
  return it->second.AsString();
}

tivrak::Error Impl::DecodeError(const http::Response& answer) const {
  return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "Vastrel", &Error::StatusCode));
}

std::shared_ptr<Truvam> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::truvam
