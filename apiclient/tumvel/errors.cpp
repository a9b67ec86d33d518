#include "apiclient/tumvel/errors.h"

#include "apiclient/frame/frame.h"

namespace tivrak::apiclient::tumvel {

TIVRAK_JSON_DESCRIBE(Error,
    .Field("type", &Error::Type)
    .Field("title", &Error::Title, json::kOmitEmpty)
    .Field("detail", &Error::Detail)
    .Field("instance", &Error::Instance, json::kOmitEmpty)
    .Field("behaviorName", &Error::BehaviorName, json::kOmitEmpty)
    .Field("errorLocation", &Error::ErrorLocation, json::kOmitEmpty)
    .Field("statusCode", &Error::StatusCode, json::kOmitEmpty)
    .Field("errors", &Error::Errors, json::kOmitEmpty)
    .Field("warnings", &Error::Warnings, json::kOmitEmpty)
    .Field("limitKey", &Error::LimitKey, json::kOmitEmpty)
    .Field("limit", &Error::Limit, json::kOmitEmpty)
    .Field("remaining", &Error::Remaining, json::kOmitEmpty)
    .Field("redirectLink", &Error::RedirectLink, json::kOmitEmpty)
    .Field("activationLink", &Error::ActivationLink, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ActivationErrorMessage,
    .Field("type", &ActivationErrorMessage::Type)
    .Field("title", &ActivationErrorMessage::Title)
    .Field("detail", &ActivationErrorMessage::Detail))
TIVRAK_JSON_DESCRIBE(ActivationError,
    .Field("type", &ActivationError::Type)
    .Field("title", &ActivationError::Title)
    .Field("instance", &ActivationError::Instance)
    .Field("status", &ActivationError::Status)
    .Field("errors", &ActivationError::Errors)
    .Field("messageId", &ActivationError::MessageID)
    .Field("result", &ActivationError::Result))

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const {
  // The first rule whose sentinel the target is decides alone.
  if (tivrak::Is(target, ErrSBDNotEnabled)) {
    return StatusCode == 403 && Type == std::string(kProblemTypeHost) + std::string(kSBDNotEnabledPath);
  }
  if (tivrak::Is(target, ErrDefaultCertLimitReached)) {
    return StatusCode == 429 && LimitKey == "DEFAULT_CERTS_PER_CONTRACT" && Remaining.has_value() && *Remaining == 0;
  }
  if (tivrak::Is(target, ErrNotFound)) return StatusCode == 404;
  if (tivrak::Is(target, ErrActivationTooFar)) {
    return StatusCode == 400 && Title == "Error canceling Activation" &&
           Detail == "cancellation_failed.error.activation.toofar";
  }
  if (tivrak::Is(target, ErrActivationAlreadyActive)) {
    return StatusCode == 422 && Title == "Activation Unprocessable";
  }
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  return other == this || (other->StatusCode == StatusCode && other->Message() == Message());
}

std::string ActivationError::Message() const { return frame::ApiErrorText(*this); }

bool ActivationError::Is(const tivrak::Error& target) const {
  if (tivrak::Is(target, ErrMissingComplianceRecord)) return MessageID == "missing_compliance_record";
  const ActivationError* other = As<ActivationError>(target);
  if (other == nullptr) return false;
  return other == this || (other->Status == Status && other->Message() == Message());
}

}  // namespace tivrak::apiclient::tumvel
