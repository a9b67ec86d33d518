// Records of the account-protection API. Requests only fill the path, and the payload the body;
// answers are JSON objects passed through unread, or lists of them.
#pragma once

#include <cstdint>
#include <string>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::kelvor {

// A JSON object as the platform answers it; JSON null leaves it absent.
using Object = json::Map<json::Any>;

// ---- requests: every field is required ----
//
// Each shape adds to the one it derives from; the bot-management client's requests use the same
// shapes.

// A configuration version.
struct ConfigRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  Status Validate() const;
};
using GetUserAllowListIDRequest = ConfigRequest;
using DeleteUserAllowListIDRequest = ConfigRequest;
using GetUserRiskResponseStrategyRequest = ConfigRequest;

// A configuration version and the document to store there.
struct ConfigPayloadRequest : ConfigRequest {
  json::Raw JsonPayload;
  Status Validate() const;
};
using UpsertUserAllowListIDRequest = ConfigPayloadRequest;
using UpsertUserRiskResponseStrategyRequest = ConfigPayloadRequest;

// A security policy of a configuration version.
struct PolicyRequest : ConfigRequest {
  std::string SecurityPolicyID;
  Status Validate() const;
};
using GetGeneralSettingsRequest = PolicyRequest;
using ListProtectedOperationsRequest = PolicyRequest;

struct PolicyPayloadRequest : PolicyRequest {
  json::Raw JsonPayload;
  Status Validate() const;
};
using UpsertGeneralSettingsRequest = PolicyPayloadRequest;
using CreateProtectedOperationsRequest = PolicyPayloadRequest;

// One protected operation of a security policy.
struct OperationRequest : PolicyRequest {
  std::string OperationID;
  Status Validate() const;
};
using GetProtectedOperationByIDRequest = OperationRequest;
using RemoveProtectedOperationRequest = OperationRequest;

struct UpdateProtectedOperationRequest : OperationRequest {
  json::Raw JsonPayload;
  Status Validate() const;
};

// ---- answers ----

struct Metadata {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string SecurityPolicyID;
  TIVRAK_JSON_RECORD(Metadata);
};

// The protected operations of a policy, each an object that carries its ID under "operationId".
struct ListProtectedOperationsResponse {
  kelvor::Metadata Metadata;
  json::List<Object> Operations;
  TIVRAK_JSON_RECORD(ListProtectedOperationsResponse);
};

}  // namespace tivrak::apiclient::kelvor
