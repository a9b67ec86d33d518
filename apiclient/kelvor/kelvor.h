// Client of the account-protection API: the account-protection settings and the protected
// operations of a security policy, and the user allow-list ID and user risk response strategy of a
// security configuration version. Documents travel as raw JSON and come back as JSON objects.
#pragma once

#include <memory>

#include "apiclient/errs/problem.h"
#include "apiclient/frame/table.h"
#include "apiclient/kelvor/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::kelvor {

// The cause of every refused request record; the package has no sentinel per operation.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");

// The API error record (type, title, detail, sub-errors, and the HTTP status as StatusCode, whatever
// the body says); any status but an operation's own comes back as this record, unwrapped. Its text
// is "Title: %s; Type: %s; Detail: %s", the detail followed by the sub-errors' details. It matches
// an equal one (same status and text).
using Error = errs::NestedProblem;

class AccountProtection {
 public:
  virtual ~AccountProtection() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/kelvor/operations.def"
};

// A client over the shared session.
std::shared_ptr<AccountProtection> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::kelvor
