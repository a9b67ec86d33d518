// Client of the bot-management API: the account's bot catalogue, and the bot-management objects of
// a security configuration version and its security policies (object kinds with their five
// operations, policy actions, settings documents, orders). Documents travel as raw JSON and come
// back as JSON objects.
#pragma once

#include <memory>

#include "apiclient/errs/problem.h"
#include "apiclient/truvam/table.h"
#include "apiclient/truvam/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::truvam {

// The cause of every refused request record; the package has no sentinel per operation.
inline const tivrak::Error ErrInvalidStruct = tivrak::Error::New("struct validation");

// The API error record (type, title, detail, sub-errors, and the HTTP status as StatusCode, whatever
// the body says); any status but an operation's own comes back as this record, unwrapped. Its text
// is "Title: %s; Type: %s; Detail: %s", the detail followed by the sub-errors' details. It matches
// an equal one (same status and text).
using Error = errs::NestedProblem;

class Truvam {
 public:
  virtual ~Truvam() = default;
#define TRUVAM_OP TRUVAM_OP_METHOD
#define TRUVAM_LIST TRUVAM_LIST_METHOD
#include "apiclient/truvam/kinds_as_ops.inc"
#include "apiclient/truvam/ops.def"
};

// A client over the shared session.
std::shared_ptr<Truvam> Client(std::shared_ptr<session::Session> session);

// An object's ID as the platform gives it: a text as it is, a whole number in exact decimal
// (never as 1.234567e+06). Anything else names no object and is refused. List reads filter by it.
Result<std::string> IDText(const json::Any& id);

}  // namespace tivrak::apiclient::truvam
