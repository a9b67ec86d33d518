// Records of the bot-management API. Objects are JSON documents the client passes through:
// requests carry them as raw JSON, answers give them as JSON objects. Request fields only fill the
// path, except where a record is sent as a body (only its members with a JSON key). Every field is
// required, but the ID of a list request, which filters the answer on the client.
#pragma once

#include <cstdint>
#include <string>

#include "apiclient/kelvor/types.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::truvam {

// A JSON object as the platform answers it; JSON null or no body leaves it absent.
using Object = json::Map<json::Any>;

// ---- the common request shapes, those of the account-protection client ----

// A configuration version.
using ConfigVersion = kelvor::ConfigRequest;
// ... and the document to store there.
using ConfigPayload = kelvor::ConfigPayloadRequest;
// A security policy of a configuration version.
using PolicyVersion = kelvor::PolicyRequest;
using PolicyPayload = kelvor::PolicyPayloadRequest;

// Lists of policy actions, keyed "actions".
struct ActionList {
  json::List<Object> Actions;
  TIVRAK_JSON_RECORD(ActionList);
};

// ---- the object kinds (kinds.def) ----

#define TRUVAM_SCOPE_Config ConfigVersion
#define TRUVAM_SCOPE_Policy PolicyVersion
#define TRUVAM_PAYLOAD_Config ConfigPayload
#define TRUVAM_PAYLOAD_Policy PolicyPayload

// One object, the list (its ID the filter, so only the scope is checked), and the replacement of
// one object.
#define TRUVAM_ID_RECORDS(kind_, scope_, id_)                  \
  struct Get##kind_##Request : TRUVAM_SCOPE_##scope_ {         \
    std::string id_;                                           \
    Status Validate() const;                                   \
  };                                                           \
  struct Get##kind_##ListRequest : TRUVAM_SCOPE_##scope_ {     \
    std::string id_;                                           \
  };                                                           \
  struct Update##kind_##Request : Get##kind_##Request {        \
    json::Raw JsonPayload;                                     \
    Status Validate() const;                                   \
  };
#define TRUVAM_KIND(kind_, scope_, id_, key_, list_, list_key_, path_) \
  TRUVAM_ID_RECORDS(kind_, scope_, id_)                                \
  using Create##kind_##Request = TRUVAM_PAYLOAD_##scope_;              \
  using Remove##kind_##Request = Get##kind_##Request;                  \
  struct Get##kind_##ListResponse {                                    \
    json::List<Object> list_;                                          \
    TIVRAK_JSON_RECORD(Get##kind_##ListResponse);                      \
  };
#define TRUVAM_TYPED_KIND(...)
#define TRUVAM_ACTIONS(kind_, scope_, id_, key_, path_) \
  TRUVAM_ID_RECORDS(kind_, scope_, id_)                 \
  using Get##kind_##ListResponse = ActionList;
#include "apiclient/truvam/kinds.def"
#undef TRUVAM_ID_RECORDS
#undef TRUVAM_SCOPE_Config
#undef TRUVAM_SCOPE_Policy
#undef TRUVAM_PAYLOAD_Config
#undef TRUVAM_PAYLOAD_Policy

// A predefined bot moved into a custom bot category.
struct RecategorizedTivrakDefinedBotResponse {
  std::string BotID;
  std::string CategoryID;
  TIVRAK_JSON_RECORD(RecategorizedTivrakDefinedBotResponse);
};
struct GetRecategorizedTivrakDefinedBotListResponse {
  json::List<RecategorizedTivrakDefinedBotResponse> Bots;
  TIVRAK_JSON_RECORD(GetRecategorizedTivrakDefinedBotListResponse);
};
struct GetRecategorizedTivrakDefinedBotRequest : ConfigVersion {
  std::string BotID;
  Status Validate() const;
};
using RemoveRecategorizedTivrakDefinedBotRequest = GetRecategorizedTivrakDefinedBotRequest;
struct GetRecategorizedTivrakDefinedBotListRequest : ConfigVersion {
  std::string BotID;
};
// Sent as the body: the bot and its category only.
struct CreateRecategorizedTivrakDefinedBotRequest : ConfigVersion {
  std::string BotID;
  std::string CategoryID;
  TIVRAK_JSON_RECORD(CreateRecategorizedTivrakDefinedBotRequest);
  Status Validate() const;
};
using UpdateRecategorizedTivrakDefinedBotRequest = CreateRecategorizedTivrakDefinedBotRequest;

// ---- the account's catalogue ----

struct GetTivrakBotCategoryListRequest {
  std::string CategoryName;
};
using GetTivrakBotCategoryListResponse = GetCustomBotCategoryListResponse;  // "categories"
struct GetTivrakDefinedBotListRequest {
  std::string BotName;
};
using GetTivrakDefinedBotListResponse = GetCustomDefinedBotListResponse;  // "bots"
struct GetBotDetectionListRequest {
  std::string DetectionName;
};
struct GetBotDetectionListResponse {
  json::List<Object> Detections;
  TIVRAK_JSON_RECORD(GetBotDetectionListResponse);
};
// Both IDs or neither: one configuration version, or the whole account.
struct GetBotEndpointCoverageReportRequest : ConfigVersion {
  std::string OperationID;
  Status Validate() const;
};
using GetBotEndpointCoverageReportResponse = GetTransactionalEndpointListResponse;  // "operations"

// ---- settings: one document per configuration version or policy ----

using GetBotCategoryExceptionRequest = PolicyVersion;
using UpdateBotCategoryExceptionRequest = PolicyPayload;
using GetBotManagementSettingRequest = PolicyVersion;
using UpdateBotManagementSettingRequest = PolicyPayload;
using GetJavascriptInjectionRequest = PolicyVersion;
using UpdateJavascriptInjectionRequest = PolicyPayload;
using GetBotAnalyticsCookieRequest = ConfigVersion;
using UpdateBotAnalyticsCookieRequest = ConfigPayload;
using GetBotAnalyticsSettingsRequest = ConfigVersion;
struct UpdateBotAnalyticsSettingsRequest : ConfigVersion {
  json::Raw JSONPayload;
  Status Validate() const;
};
using GetClientSideSecurityRequest = ConfigVersion;
using UpdateClientSideSecurityRequest = ConfigPayload;
using GetCustomCodeRequest = ConfigVersion;
using UpdateCustomCodeRequest = ConfigPayload;
using GetTransactionalEndpointProtectionRequest = ConfigVersion;
using UpdateTransactionalEndpointProtectionRequest = ConfigPayload;
// These two report their failures one field a line.
struct GetChallengeInjectionRulesRequest : ConfigVersion {
  Status Validate() const;
};
struct UpdateChallengeInjectionRulesRequest : ConfigPayload {
  Status Validate() const;
};

// The reCAPTCHA secret key of a challenge action, sent as the body's only member.
struct UpdateGoogleReCaptchaSecretKeyRequest : ConfigVersion {
  std::string ActionID;
  std::string SecretKey;
  TIVRAK_JSON_RECORD(UpdateGoogleReCaptchaSecretKeyRequest);
  Status Validate() const;
};

// ---- orders: lists of IDs, sent and returned as given ----

struct UUIDSequence {
  json::List<std::string> Sequence;
  TIVRAK_JSON_RECORD(UUIDSequence);
};
using CustomBotCategorySequenceResponse = UUIDSequence;
using GetCustomBotCategoryItemSequenceResponse = UUIDSequence;
using UpdateCustomBotCategoryItemSequenceResponse = UUIDSequence;

using GetCustomBotCategorySequenceRequest = ConfigVersion;
// Sent as the body: the sequence only.
struct UpdateCustomBotCategorySequenceRequest : ConfigVersion {
  json::List<std::string> Sequence;
  TIVRAK_JSON_RECORD(UpdateCustomBotCategorySequenceRequest);
  Status Validate() const;
};
// The item orders report their failures one field a line.
struct GetCustomBotCategoryItemSequenceRequest : ConfigVersion {
  std::string CategoryID;
  Status Validate() const;
};
struct UpdateCustomBotCategoryItemSequenceRequest : GetCustomBotCategoryItemSequenceRequest {
  UUIDSequence Sequence;
  Status Validate() const;
};

struct ContentProtectionRuleUUIDSequence {
  json::List<std::string> ContentProtectionRuleSequence;
  TIVRAK_JSON_RECORD(ContentProtectionRuleUUIDSequence);
};
using GetContentProtectionRuleSequenceResponse = ContentProtectionRuleUUIDSequence;
using UpdateContentProtectionRuleSequenceResponse = ContentProtectionRuleUUIDSequence;
using GetContentProtectionRuleSequenceRequest = PolicyVersion;
struct UpdateContentProtectionRuleSequenceRequest : PolicyVersion {
  truvam::ContentProtectionRuleUUIDSequence ContentProtectionRuleSequence;
  Status Validate() const;
};

// The custom clients' order, answered with the platform's report on it. Both report their
// failures one field a line.
struct GetCustomClientSequenceRequest : ConfigVersion {
  Status Validate() const;
};
struct UpdateCustomClientSequenceRequest : ConfigVersion {
  json::List<std::string> Sequence;
  TIVRAK_JSON_RECORD(UpdateCustomClientSequenceRequest);
  Status Validate() const;
};
struct ValidationDetail {
  std::string Title, Type, Detail;
  TIVRAK_JSON_RECORD(ValidationDetail);
};
struct ValidationResponse {
  json::List<ValidationDetail> Errors, Notices, Warnings;
  TIVRAK_JSON_RECORD(ValidationResponse);
};
struct CustomClientSequenceResponse {
  json::List<std::string> Sequence;
  ValidationResponse Validation;
  TIVRAK_JSON_RECORD(CustomClientSequenceResponse);
};

// ---- the response actions of a configuration version, of every kind ----

// Only the scope is checked.
struct GetResponseActionListRequest : ConfigVersion {
  std::string ActionID;
};
struct GetResponseActionListResponse {
  json::List<Object> ResponseActions;
  TIVRAK_JSON_RECORD(GetResponseActionListResponse);
};

}  // namespace tivrak::apiclient::truvam
