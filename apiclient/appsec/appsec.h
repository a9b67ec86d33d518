// Client of the security-configuration API ("/appsec/v1"): configurations, their versions and
// activations, the export of a version, security policies with their protections and match
// targets, the web-application firewall's rules, groups, evaluation and penalty boxes, custom rules
// and deny actions, the advanced settings, rate, reputation and slow-POST controls, and the further
// protections (malware, URL protection, IP/geo, bypass lists, behavioral DDoS, client-side
// protection, SIEM, API endpoints and constraints). Every operation is a row of the shared frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/appsec/types.h"
#include "apiclient/frame/table.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::appsec {

// Answers that hold free-form JSON, declared in export_types.h and coverage_types.h.
struct GetExportConfigurationResponse;
struct GetApiHostnameCoverageMatchTargetsResponse;

// The cause of every invalid request; nothing is sent.
inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
// The causes of the build and transport failures of the host-move and personal-data learning
// operations; the others name themselves in those texts instead.
inline const tivrak::Error ErrHTTPRequestFailure = tivrak::Error::New("HTTP request failure");
inline const tivrak::Error ErrAPICallFailure = tivrak::Error::New("API call failure");
// Printed, not wrapped, in front of an invalid export request.
inline const tivrak::Error ErrGetExportConfiguration = tivrak::Error::New("get export configuration");

// The API error record, decoded from any answer whose status the operation does not accept and
// returned as it is. Its text is "Title: ...; Type: ...; Detail: ..."; StatusCode is the HTTP
// status. It matches the very same record, one with the same status and text, or a StatusError
// of its status.
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int64_t StatusCode = 0;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

// A target for Is that matches any API error record with this HTTP status (a gone object's 404).
tivrak::Error StatusError(int64_t http_status);

// CreateActivations' failure after the platform accepted the activation: the follow-up read's error
// (its text, matchable through it) with the accepted activation's ID, so that the caller tracks it
// instead of activating again.
class ActivationAccepted final : public ErrorRecord {
 public:
  ActivationAccepted(int64_t id, tivrak::Error cause) : ActivationID(id), cause_(std::move(cause)) {}
  int64_t ActivationID;
  std::string Message() const override { return cause_.Message(); }
  std::vector<tivrak::Error> Unwrap() const override { return {cause_}; }

 private:
  tivrak::Error cause_;
};

// The operations of the API. Each returns its result or an error, never both.
class APPSEC {
 public:
  virtual ~APPSEC() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/appsec/config.def"
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/appsec/policy.def"
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/appsec/switches.def"
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/appsec/waf.def"
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/appsec/custom.def"
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/appsec/settings.def"
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/appsec/rate.def"
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/appsec/protections.def"
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/appsec/clientside.def"

  // Posts the activation, then reads the accepted activation back. The flag changes nothing on the
  // wire.
  virtual Result<CreateActivationsResponse> CreateActivations(const Context& ctx,
                                                              CreateActivationsRequest req,
                                                              bool acknowledge_warnings) = 0;
};

// The client record: the operations of APPSEC over one shared session, and one more read of the
// malware switch.
class ClientRecord : public APPSEC {
 public:
  virtual Result<GetMalwareProtectionsResponse> GetMalwareProtections(const Context& ctx,
                                                                      GetMalwareProtectionsRequest req) = 0;
};

// A new client over the shared session. Clients keep no state, so any number may run at once.
std::shared_ptr<ClientRecord> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::appsec
