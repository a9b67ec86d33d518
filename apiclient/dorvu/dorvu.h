// Client of the edge-hostname API: reads edge hostnames and their certificates, changes them by
// JSON patch, deletes them, and reads the change requests that carry such changes out.
#pragma once

#include <memory>
#include <string>

#include "apiclient/dorvu/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::dorvu {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
inline const tivrak::Error ErrDeleteEdgeHostname = tivrak::Error::New("delete edge hostname");
inline const tivrak::Error ErrGetEdgeHostname = tivrak::Error::New("get edge hostname");
inline const tivrak::Error ErrUpdateEdgeHostname = tivrak::Error::New("update edge hostname");
inline const tivrak::Error ErrGetCertificate = tivrak::Error::New("get edge hostname certificate");
inline const tivrak::Error ErrNotFound = tivrak::Error::New("not found");
inline const tivrak::Error ErrGetChangeRequest = tivrak::Error::New("get change request");
inline const tivrak::Error ErrListChangeRequests = tivrak::Error::New("list change requests");
inline const tivrak::Error ErrListChangeRequestsPerEdgeHostname =
    tivrak::Error::New("list change requests per edge hostname");

struct ErrorItem {
  std::string Key, Value;
  TIVRAK_JSON_RECORD(ErrorItem);
};

// The API error record. Any record with status 404 matches ErrNotFound; otherwise it matches an
// equal record (same status and text).
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string RequestInstance;
  std::string Method;
  std::optional<Time> RequestTime;  // left out of the text when absent or the zero instant
  std::string BehaviorName;
  std::string ErrorLocation;
  int64_t Status = 0;
  std::string DomainPrefix;
  std::string DomainSuffix;
  json::List<ErrorItem> Errors;
  std::string ChangeID;
  json::List<ErrorItem> ExtensionFields;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

class DORVU {
 public:
  virtual ~DORVU() = default;
  virtual Result<DeleteEdgeHostnameResponse> DeleteEdgeHostname(const Context& ctx, DeleteEdgeHostnameRequest req) = 0;
  virtual Result<GetCertificateResponse> GetCertificate(const Context& ctx, GetCertificateRequest req) = 0;
  virtual Result<GetChangeRequestResponse> GetChangeRequest(const Context& ctx, GetChangeRequestRequest req) = 0;
  virtual Result<GetEdgeHostnameResponse> GetEdgeHostname(const Context& ctx, GetEdgeHostnameRequest req) = 0;
  virtual Result<ListChangeRequestsResponse> ListChangeRequests(const Context& ctx, ListChangeRequestsRequest req) = 0;
  virtual Result<ListChangeRequestsPerEdgeHostnameResponse> ListChangeRequestsPerEdgeHostname(
      const Context& ctx, ListChangeRequestsPerEdgeHostnameRequest req) = 0;
  virtual Result<UpdateEdgeHostnameResponse> UpdateEdgeHostname(const Context& ctx, UpdateEdgeHostnameRequest req) = 0;
};

std::unique_ptr<DORVU> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::dorvu
