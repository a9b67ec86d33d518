/*
 * Turns calls on the account-protection interface into HTTP exchanges over a shared session, with
 * the operations kept as rows of operations.def. That table is included three times here, with
 * TIVRAK_OP meaning something else each time: the sentinels, the overrides declared inside Impl,
 * and the bodies of those overrides. Each request shape lists its own field rules in Validate, and
 * Client wraps a session in an Impl that callers see only as the interface.
 */
#include "apiclient/kelvor/kelvor.h"

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "base/validate.h"

namespace tivrak::apiclient::kelvor {

namespace v = tivrak::validation;

// ---- records ----

TIVRAK_JSON_DESCRIBE(Metadata, .Fields(TIVRAK_JSON_MEMBERS(ConfigID, ConfigVersion, SecurityPolicyID)))
TIVRAK_JSON_DESCRIBE(ListProtectedOperationsResponse, .Fields(TIVRAK_JSON_MEMBERS(Metadata, Operations)))

// ---- validation: every field required, the rules' own one-line text ----

Status ConfigRequest::Validate() const {
  // Required counts 0 as blank, so {0, 0} fails on both fields, while a negative ID such as -1234
  // passes.
  return v::Errors{TIVRAK_VALIDATE(ConfigID, v::Required()), TIVRAK_VALIDATE(Version, v::Required())}.Filter();
}
// Validate is not virtual: this one hides ConfigRequest's and repeats the inherited rules. A field
// added to a base shape needs its rule in each derived list too.
Status ConfigPayloadRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ConfigID, v::Required()), TIVRAK_VALIDATE(Version, v::Required()),
                   TIVRAK_VALIDATE(JsonPayload, v::Required())}
      .Filter();
}
Status PolicyRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ConfigID, v::Required()), TIVRAK_VALIDATE(Version, v::Required()),
                   TIVRAK_VALIDATE(SecurityPolicyID, v::Required())}
      .Filter();
}
Status PolicyPayloadRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ConfigID, v::Required()), TIVRAK_VALIDATE(Version, v::Required()),
                   TIVRAK_VALIDATE(SecurityPolicyID, v::Required()), TIVRAK_VALIDATE(JsonPayload, v::Required())}
      .Filter();
}
Status OperationRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ConfigID, v::Required()), TIVRAK_VALIDATE(Version, v::Required()),
                   TIVRAK_VALIDATE(SecurityPolicyID, v::Required()), TIVRAK_VALIDATE(OperationID, v::Required())}
      .Filter();
}
Status UpdateProtectedOperationRequest::Validate() const {
  // The order of this list does not reach the message, which sorts by field name: JsonPayload is
  // reported before OperationID.
  return v::Errors{TIVRAK_VALIDATE(ConfigID, v::Required()), TIVRAK_VALIDATE(Version, v::Required()),
                   TIVRAK_VALIDATE(SecurityPolicyID, v::Required()), TIVRAK_VALIDATE(OperationID, v::Required()),
                   TIVRAK_VALIDATE(JsonPayload, v::Required())}
      .Filter();
}

// ---- client ----

namespace {

constexpr frame::ErrorStyle kStyle = frame::kNewer;

// Path templates after the base, filled with the configuration, the version, then the IDs.
constexpr std::string_view kSettings = "/{}/versions/{}/security-policies/{}/account-protection-settings";
constexpr std::string_view kOperations =
    "/{}/versions/{}/security-policies/{}/transactional-endpoints/account-protection";
// The operation ID is escaped to stay one path segment: op/1 ends the path as op%2F1.
constexpr std::string_view kOperation =
    "/{}/versions/{}/security-policies/{}/transactional-endpoints/account-protection/{}";
// This template and the next take two values only, since these settings belong to the version and
// not to a policy.
constexpr std::string_view kAllowList = "/{}/versions/{}/advanced-settings/account-protection/user-allow-list-id";
constexpr std::string_view kStrategy =
    "/{}/versions/{}/advanced-settings/account-protection/user-risk-response-strategy";

// No text shows them (the rows are Named); the rows need one each.
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/kelvor/operations.def"

class Impl final : public AccountProtection, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/appsec/v1/configs";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    // The typed record stays inside the error, so callers get it back with Record<Error>(). The
    // name passed here shows up in the fallback title when the body is not JSON.
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "Vastrel", &Error::StatusCode));
  }

// The interface in kelvor.h draws its methods from the same table, so a new row extends both.
#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/kelvor/operations.def"
};

// Puts the class name in front of the row's own arguments, because these bodies are defined
// outside the class.
#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/kelvor/operations.def"

}  // namespace

std::shared_ptr<AccountProtection> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::kelvor
