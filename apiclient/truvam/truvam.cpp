/*
 * Turns object IDs into text for the filtering of list reads, decodes API error records and builds
 * the client.
 */
#include "apiclient/truvam/truvam.h"

#include <cstdint>
#include <string>

#include "apiclient/truvam/impl.h"

namespace tivrak::apiclient::truvam {

Result<std::string> IDText(const json::Any& id) {
  switch (id.kind()) {
    case json::Any::Kind::kString:
      if (!id.AsString().empty()) return id.AsString();
      break;
    case json::Any::Kind::kInt:
      return std::to_string(id.AsInt());
    case json::Any::Kind::kUint:
      return std::to_string(id.AsUint());
    case json::Any::Kind::kFloat: {
      // Whole numbers within a double's exact range, written as digits.
      const double v = id.AsFloat();
      // The range test comes first because casting a double outside int64_t is undefined; NaN
      // fails it too. 1234567.0 gives 1234567, while 1.5 truncates to 1 and is refused.
      if (v > -9007199254740992.0 && v < 9007199254740992.0 && v == static_cast<double>(static_cast<int64_t>(v))) {
        return std::to_string(static_cast<int64_t>(v));
      }
      break;
    }
    default:
      break;
  }
  TIVRAK_ASSIGN_OR_RETURN(std::string text, json::Marshal(id));
  return tivrak::Error::New(text + " is no object ID");
}

std::string IdOf(const Object& entry, std::string_view key) {
  auto it = entry.find(std::string(key));
  if (it == entry.end()) return {};
  Result<std::string> id = IDText(it->second);
  // A refused ID becomes empty text, which matches no filter, since RunList compares only when its
  // filter is not empty.
  return id.ok() ? *id : std::string();
}

tivrak::Error Impl::DecodeError(const http::Response& answer) const {
  return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "Vastrel", &Error::StatusCode));
}

std::shared_ptr<Truvam> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::truvam
