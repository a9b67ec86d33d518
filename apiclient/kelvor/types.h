// Records of the account-protection API. Requests only fill the path, and the payload the body;
// answers are JSON objects passed through unread, or lists of them.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::kelvor {

// A JSON object as the platform answers it; JSON null leaves it absent.
using Object = json::Map<json::Any>;

// ---- requests: every field is required ----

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
struct ConfigPayloadRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  json::Raw JsonPayload;
  Status Validate() const;
};
using UpsertUserAllowListIDRequest = ConfigPayloadRequest;
using UpsertUserRiskResponseStrategyRequest = ConfigPayloadRequest;

// A security policy of a configuration version.
struct PolicyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;
  Status Validate() const;
};
using GetGeneralSettingsRequest = PolicyRequest;
using ListProtectedOperationsRequest = PolicyRequest;

struct PolicyPayloadRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;
  json::Raw JsonPayload;
  Status Validate() const;
};
using UpsertGeneralSettingsRequest = PolicyPayloadRequest;
using CreateProtectedOperationsRequest = PolicyPayloadRequest;

// One protected operation of a security policy.
struct OperationRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;
  std::string OperationID;
  Status Validate() const;
};
using GetProtectedOperationByIDRequest = OperationRequest;
using RemoveProtectedOperationRequest = OperationRequest;

struct UpdateProtectedOperationRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;
  std::string OperationID;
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
