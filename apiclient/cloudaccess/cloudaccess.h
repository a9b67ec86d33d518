// Client of the cloud-access-key API: creates keys and key versions (asynchronously: the API
// answers a request ID to follow), reads their creation status, reads, lists, renames and deletes
// keys and versions, and tells which properties and environments use a version.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "apiclient/cloudaccess/types.h"
#include "apiclient/frame/table.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::cloudaccess {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
// Matched by the API error of any operation when the platform says the key does not exist.
inline const tivrak::Error ErrAccessKeyNotFound = tivrak::Error::New("access key not found");
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/cloudaccess/operations.def"

struct ErrorItem {
  std::string Detail, Title, Type;
  TIVRAK_JSON_RECORD(ErrorItem);
};

// The API error record, decoded from a problem-details body; Status is always the HTTP status.
// It matches ErrAccessKeyNotFound on a 404 whose type says the key does not exist, and an equal
// record (same status and text).
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  int64_t Status = 0;
  int64_t AccessKeyUID = 0;
  std::string AccessKeyName;
  std::string ProblemID;
  int64_t Version = 0;
  json::List<ErrorItem> Errors;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

inline constexpr std::string_view kKeyNotFoundType = "/quessar/error-types/access-key-does-not-exist";

class CloudAccess {
 public:
  virtual ~CloudAccess() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/cloudaccess/operations.def"
};

// The members of this API whose values are secret, which every trace dump of its requests masks
// beside the secret words (whatever a member is called).
std::span<const std::string_view> SecretMembers();

// A client over the shared session.
std::unique_ptr<CloudAccess> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::cloudaccess
