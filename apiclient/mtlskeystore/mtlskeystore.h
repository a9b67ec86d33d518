// Client of the mutual-TLS origin keystore: client certificates (create, list, read, rename),
// their versions (list, rotate, delete, upload of a signed certificate) and the account's CA
// certificates.
#pragma once

#include <memory>
#include <string>

#include "apiclient/frame/table.h"
#include "apiclient/mtlskeystore/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::mtlskeystore {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/mtlskeystore/operations.def"

// API errors an Error record is, by its status and problem type.
inline const tivrak::Error ErrClientCertificateNotFound =
    tivrak::Error::New("the requested resource could not be found on the serve");
inline const tivrak::Error ErrInvalidCertificate =
    tivrak::Error::New("certificate is either invalid or cannot not be accepted");
inline const tivrak::Error ErrCertificateNameExists = tivrak::Error::New("certificate with same name already exists");

// The API error record; Status is always the answer's HTTP status.
class Error final : public ErrorRecord {
 public:
  std::string Title;
  std::string Type;
  std::string Detail;
  int64_t Status = 0;
  std::string ProblemID;
  std::string Instance;
  std::string Field;
  std::string Parameter;
  std::string Value;
  json::List<Error> Errors;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  // 404 "resource-not-found" is ErrClientCertificateNotFound; 400 "bad-request" is both
  // ErrInvalidCertificate and ErrCertificateNameExists; otherwise an equal record.
  bool Is(const tivrak::Error& target) const override;
};

class MTLSKeystore {
 public:
  virtual ~MTLSKeystore() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/mtlskeystore/operations.def"
};

// A client over the shared session.
std::unique_ptr<MTLSKeystore> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::mtlskeystore
