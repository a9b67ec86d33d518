/*
 * Gives the two error records their JSON form, their text and their matching rules. A record's
 * text comes from the frame's ApiErrorText, and two separate records match when their statuses and
 * these texts agree. Error tries its sentinels first, so records are compared only for a target
 * that is none of the sentinels it tests.
 */
#include "apiclient/tumvel/errors.h"

#include "apiclient/frame/frame.h"

namespace tivrak::apiclient::tumvel {

// Title is described between Type and Detail to keep that order in the output. Type and Detail are
// written even when empty, while an empty Title is left out.
TIVRAK_JSON_DESCRIBE(Error, .Fields(TIVRAK_JSON_MEMBERS(Type))
                                .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Title))
                                .Fields(TIVRAK_JSON_MEMBERS(Detail))
                                .Fields(json::kOmitEmpty,
                                        TIVRAK_JSON_MEMBERS(Instance, BehaviorName, ErrorLocation, StatusCode,
                                                            Errors, Warnings, LimitKey, Limit, Remaining,
                                                            RedirectLink, ActivationLink)))
TIVRAK_JSON_DESCRIBE(ActivationErrorMessage, .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail)))
TIVRAK_JSON_DESCRIBE(ActivationError,
                     .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Instance, Status, Errors, MessageID, Result)))

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const {
  // The first rule whose sentinel the target is decides alone.
  if (tivrak::Is(target, ErrSBDNotEnabled)) {
    return StatusCode == 403 && Type == std::string(kProblemTypeHost) + std::string(kSBDNotEnabledPath);
  }
  // Remaining must be present and zero: a 429 with the right LimitKey but no Remaining does not
  // match.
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
  // A target that carries no Error record ends here as no match.
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  return other == this || (other->StatusCode == StatusCode && other->Message() == Message());
}

std::string ActivationError::Message() const { return frame::ApiErrorText(*this); }

bool ActivationError::Is(const tivrak::Error& target) const {
  // The MessageID alone decides for this sentinel; Status is not looked at.
  if (tivrak::Is(target, ErrMissingComplianceRecord)) return MessageID == "missing_compliance_record";
  const ActivationError* other = As<ActivationError>(target);
  if (other == nullptr) return false;
  return other == this || (other->Status == Status && other->Message() == Message());
}

}  // namespace tivrak::apiclient::tumvel
