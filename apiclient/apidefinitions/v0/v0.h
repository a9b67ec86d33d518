// Client of the version-0 API-definitions API: registers an API from its document, reads and
// replaces the document of one version, converts an OpenAPI file into a document and exports a
// version as one, and reads, replaces and clears the resource operations of a version.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "apiclient/apidefinitions/v0/document.h"
#include "apiclient/frame/table.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::apidefinitions::v0 {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");

// The API error record, decoded from a problem-details body; Status is always the answer's HTTP
// status. It matches another record with the same status and text (and a status target).
class Error final : public ErrorRecord {
 public:
  std::string Type, Title, Detail, Instance;
  int64_t Status = 0;
  std::optional<std::string> RequestInstance, Method, RequestTime, BehaviorName, ErrorLocation, DomainPrefix,
      DomainSuffix, Severity, Field;
  std::optional<json::Any> RejectedValue;
  std::optional<std::string> AuthzRealm, ServerIP, ClientIP, RequestID, Network;
  std::optional<int64_t> VersionNumber, EndpointID;
  std::optional<std::string> EndpointName;
  json::List<Error> Errors;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

struct FromOpenAPIFileResponse {
  json::List<Error> Problems;
  APIAttributes API;
  TIVRAK_JSON_RECORD(FromOpenAPIFileResponse);
};

#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/apidefinitions/v0/operations.def"

class APIDefinitions {
 public:
  virtual ~APIDefinitions() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/apidefinitions/v0/operations.def"
};

// A client over the shared session.
std::unique_ptr<APIDefinitions> Client(std::shared_ptr<session::Session> session);

// The multipart form of an import: the file part "importFile" named "api.json", then the field
// "root" when a root file is given; `boundary` separates the parts.
std::string ImportForm(const FromOpenAPIFileRequest& req, std::string_view boundary);

}  // namespace tivrak::apiclient::apidefinitions::v0
