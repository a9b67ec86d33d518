// Error values of the property-configuration client: its sentinels, the API error record with
// its matching rules, and the error record that activation messages carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/json.h"

namespace tivrak::apiclient::tumvel {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
inline const tivrak::Error ErrNotFound = tivrak::Error::New("resource not found");
inline const tivrak::Error ErrInvalidResponseLink = tivrak::Error::New("response link URL is invalid");
inline const tivrak::Error ErrSBDNotEnabled = tivrak::Error::New("secure-by-default is not enabled");
inline const tivrak::Error ErrDefaultCertLimitReached =
    tivrak::Error::New("the limit for DEFAULT certificates has been reached");
inline const tivrak::Error ErrActivationTooFar = tivrak::Error::New("error activation is too far");
inline const tivrak::Error ErrActivationAlreadyActive =
    tivrak::Error::New("error canceling activation, as activation is not pending");
inline const tivrak::Error ErrMissingComplianceRecord = tivrak::Error::New("compliance record must be specified");
inline const tivrak::Error ErrNoSuchProperty = tivrak::Error::New("no such property");
inline const tivrak::Error ErrActivationAlreadyAborted = tivrak::Error::New("activation already aborted");

// The platform's problem-type host; with the path below it names unavailable default-certificate
// provisioning.
inline constexpr std::string_view kProblemTypeHost = "https://problems.api.tivrak.com";
inline constexpr std::string_view kSBDNotEnabledPath =
    "/tumvel/v0/property-version-hostname/default-cert-provisioning-unavailable";

// The API error record, decoded from any answer whose status an operation does not expect, and
// the element of the errors and warnings of several answers.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int64_t StatusCode = 0;
  json::Raw Errors;
  json::Raw Warnings;
  std::string LimitKey;
  std::optional<int64_t> Limit;
  std::optional<int64_t> Remaining;
  std::optional<std::string> RedirectLink;
  std::optional<std::string> ActivationLink;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  // Status and problem fields decide the package sentinels; any other target matches the same
  // record or one with the same status and text.
  bool Is(const tivrak::Error& target) const override;
};

struct ActivationErrorMessage {
  std::string Type, Title, Detail;
  TIVRAK_JSON_RECORD(ActivationErrorMessage);
};

// The error record some activation answers carry as JSON inside a message text.
class ActivationError final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Instance;
  int64_t Status = 0;
  json::List<ActivationErrorMessage> Errors;
  std::string MessageID;
  std::string Result;
  TIVRAK_JSON_RECORD(ActivationError);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

}  // namespace tivrak::apiclient::tumvel
