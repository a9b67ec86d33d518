// Client of the access-application API: applications with their deployment, bundles and
// categories, certificates, points of presence, connectors and their assignment, registration
// tokens, identity providers with their directories and groups, and access-control services and
// rules. Lists answer one page each; the caller moves the offset.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "apiclient/frame/table.h"
#include "apiclient/quinby/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::apiclient::quinby {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
// Matched by the API error of any operation answered 404.
inline const tivrak::Error ErrNotFound = tivrak::Error::New("not found");
// Matched by a 403 whose detail names the certificate-deployment feature key.
inline const tivrak::Error ErrCertificateDeploymentNotEnabled =
    tivrak::Error::New("certificate deployment not enabled for tenant");
inline constexpr std::string_view kCertDeploymentFeatureKey = "DecoupleCertAppFeatureKey";
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/quinby/operations.def"

// The API error record, decoded from a problem body whose detail may come under "message";
// StatusCode is the HTTP status. Its text is "Title: %s; Type: %s; Detail: %s" (without the
// detail part when that is empty).
class Error final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string ProblemID;
  int64_t StatusCode = 0;
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  // ErrNotFound on a 404, ErrCertificateDeploymentNotEnabled on a 403 naming the feature key,
  // and a target record by each of its non-empty type, title and status.
  bool Is(const tivrak::Error& target) const override;
};

class QUINBY {
 public:
  virtual ~QUINBY() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/quinby/operations.def"
};

// The members of this API whose values are secret, which every trace dump of its requests masks
// beside the secret words (whatever a member is called).
std::span<const std::string_view> SecretMembers();

// A client over the shared session; it keeps nothing else, so it is cheap to make.
std::unique_ptr<QUINBY> Client(std::shared_ptr<session::Session> session);

}  // namespace tivrak::apiclient::quinby
