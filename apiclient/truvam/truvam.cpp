#include "apiclient/truvam/truvam.h"

#include <cstdint>
#include <string>

#include "apiclient/truvam/impl.h"

namespace tivrak::apiclient::truvam {

std::string IdOf(const Object& entry, std::string_view key) {
  auto it = entry.find(std::string(key));
  if (it == entry.end()) return {};
  const json::Any& id = it->second;
  switch (id.kind()) {
    case json::Any::Kind::kString:
      return id.AsString();
    // The platform names some objects by number: its digits are the ID the resources store.
    case json::Any::Kind::kInt:
      return std::to_string(id.AsInt());
    case json::Any::Kind::kUint:
      return std::to_string(id.AsUint());
    case json::Any::Kind::kFloat: {
      const double v = id.AsFloat();
      if (v > -9007199254740992.0 && v < 9007199254740992.0 && v == static_cast<double>(static_cast<int64_t>(v))) {
        return std::to_string(static_cast<int64_t>(v));
      }
      return {};
    }
    default:
      return {};
  }
}

tivrak::Error Impl::DecodeError(const http::Response& answer) const {
  return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "Vastrel", &Error::StatusCode));
}

std::shared_ptr<Truvam> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::truvam
