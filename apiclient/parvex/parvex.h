// Client of the origin-cache wrapper API: reads, lists, creates, updates, deletes and activates
// configurations, and lists capacities, locations, multi-CDN auth keys and providers, properties
// and the origins of a property.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "apiclient/frame/table.h"
#include "apiclient/parvex/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::parvex {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/parvex/operations.def"
// Matched by the API error of a configuration that does not exist (404, the not-found type).
inline const tivrak::Error ErrConfigurationNotFound = tivrak::Error::New("configuration not found");
// Matched by the API error of a refused deletion (403, the forbidden type).
inline const tivrak::Error ErrDeletionNotAllowed = tivrak::Error::New("deletion not allowed");

struct ErrorItem {
  std::string Type, Title, Detail;
  json::Any IllegalValue;
  std::string IllegalParameter;
  TIVRAK_JSON_RECORD(ErrorItem);
};

// The API error record, decoded from a problem-details body. Its Status is the body's "status"
// (the HTTP status only where the body could not be read or decoded).
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Instance;
  int64_t Status = 0;
  std::string Detail;
  json::List<ErrorItem> Errors;
  std::string Method;
  std::string ServerIP;
  std::string ClientIP;
  std::string RequestID;
  std::string RequestTime;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

class Parvex {
 public:
  virtual ~Parvex() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/parvex/operations.def"
};

// The members of this API whose values are secret, which every trace dump of its requests masks
// beside the secret words (whatever a member is called).
std::span<const std::string_view> SecretMembers();

// A client over the shared session.
std::unique_ptr<Parvex> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::parvex
