// Client of the shared-policy edge-policy API ("/fennics/v3"): policy types, policies with their
// clones, versions with the match rules, activations and deactivations, and the properties a
// policy is active on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "apiclient/fennics/v3/types.h"
#include "apiclient/frame/table.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::fennics::v3 {

// The cause of every refused request record.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
// Wrapped by GetPolicy's failure when the policy does not exist (404).
inline const tivrak::Error ErrPolicyNotFound = tivrak::Error::New("policy not found");

// One sentinel per operation (ErrGetPolicy: "get shared policy"), wrapped by its build and
// transport failures and printed in front of the others.
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/fennics/v3/operations.def"

// The API error record, from a problem-details body; Status is always the answer's status and
// "detail" is always written. Its text is "API error: " and the record as tab-indented JSON. It
// matches another record when that is the same record or has the same status and text.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Instance;
  int64_t Status = 0;
  json::Raw Errors;
  std::string Detail;
  std::string RequestID;
  std::string RequestTime;
  std::string ClientIP;
  std::string ServerIP;
  std::string Method;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

class Fennics {
 public:
  virtual ~Fennics() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/fennics/v3/operations.def"
};

// A client over the shared session.
std::shared_ptr<Fennics> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::fennics::v3
