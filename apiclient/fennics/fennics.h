// Client of the older edge-policy API ("/fennics/api/v2"): policies, their versions with the match
// rules, single rules of a version, the properties and activations of policies, and load-balancer
// origins with their versions and activations. The shared-policy API is fennics/v3.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "apiclient/fennics/types.h"
#include "apiclient/frame/table.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::fennics {

// The cause of every refused request record.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");

// One sentinel per operation (ErrGetPolicy: "get policy"), wrapped by its build and transport
// failures and printed in front of the others.
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/fennics/operations.def"

// The API error record, from a problem-details body; StatusCode is always the answer's status.
// Its text is "API error: " and the record as tab-indented JSON. It matches another record when
// that is the same record or has the same status and text.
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
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

class Fennics {
 public:
  virtual ~Fennics() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/fennics/operations.def"
};

// A client over the shared session.
std::shared_ptr<Fennics> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::fennics
