#include "apiclient/iam/impl.h"

namespace tivrak::apiclient::iam {

// ---- error record ----

TIVRAK_JSON_DESCRIBE(Error, .Field("type", &Error::Type)
                                .Field("title", &Error::Title)
                                .Field("detail", &Error::Detail)
                                .Field("instance", &Error::Instance, json::kOmitEmpty)
                                .Field("behaviorName", &Error::BehaviorName, json::kOmitEmpty)
                                .Field("errorLocation", &Error::ErrorLocation, json::kOmitEmpty)
                                .Field("statusCode", &Error::StatusCode, json::kOmitEmpty)
                                .Field("errors", &Error::Errors, json::kOmitEmpty)
                                .Field("warnings", &Error::Warnings, json::kOmitEmpty)
                                .Field("httpStatus", &Error::HTTPStatus, json::kOmitEmpty))

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const {
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  return other == this || (other->StatusCode == StatusCode && other->Message() == Message());
}

namespace internal {

tivrak::Error Impl::DecodeError(const http::Response& answer) const {
  return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "IAM", &Error::StatusCode));
}

}  // namespace internal

std::unique_ptr<ClientRecord> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<internal::Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::iam
