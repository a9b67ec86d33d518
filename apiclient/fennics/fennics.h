// Client of the older edge-policy API ("/fennics/api/v2"): policies, their versions with the match
// rules, single rules of a version, the properties and activations of policies, and load-balancer
// origins with their versions and activations. The shared-policy API is fennics/v3.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "apiclient/errs/problem.h"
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
struct ErrorRules;
using Error = errs::FullProblem<ErrorRules>;
struct ErrorRules {
  static constexpr json::FieldFlags kProblemFields = json::kOmitEmpty;
  static std::string Message(const Error& e);
  static bool Is(const Error& e, const tivrak::Error& target);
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
