#include "apiclient/truvam/truvam.h"

#include <fmt/format.h>

#include "apiclient/truvam/impl.h"

namespace tivrak::apiclient::truvam {

std::string Error::Message() const {
  std::string detail = Detail;
  if (!Errors.empty()) {
    std::vector<std::string_view> details;
    for (const Error& e : Errors) details.push_back(e.Detail);
    detail += fmt::format(": [{} ]", fmt::join(details, ", "));
  }
  return fmt::format("Title: {}; Type: {}; Detail: {}", Title, Type, detail);
}

bool Error::Is(const tivrak::Error& target) const {
  const Error* other = As<Error>(target);
  return other != nullptr &&
         (other == this || (other->StatusCode == StatusCode && other->Message() == Message()));
}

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
