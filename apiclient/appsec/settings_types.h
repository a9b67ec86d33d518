// Records of the advanced settings: the UKW penalty box, attack payload logging, evasive path
// match, the JA4 fingerprint, HTTP header logging, personal-data learning, the pragma header,
// prefetch, request body inspection, and URL evasion defense.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apiclient/appsec/config_types.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::appsec {

// ---- the identifiers of a setting ----

// A configuration-level setting; checked in the rules' one-line text.
struct GetAdvancedSettingsUkwPenaltyBoxRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  Status Validate() const;
};
using RemoveAdvancedSettingsUkwPenaltyBoxRequest = GetAdvancedSettingsUkwPenaltyBoxRequest;

// ... checked in the block text.
struct GetAdvancedSettingsJA4FingerprintRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  Status Validate() const;
};
using RemoveAdvancedSettingsJA4FingerprintRequest = GetAdvancedSettingsJA4FingerprintRequest;
using GetAdvancedSettingsPIILearningRequest = GetAdvancedSettingsJA4FingerprintRequest;

// A setting of the configuration (empty PolicyID) or of one policy; one-line text.
struct GetAdvancedSettingsLoggingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  Status Validate() const;
};
using GetAdvancedSettingsEvasivePathMatchRequest = GetAdvancedSettingsLoggingRequest;

// ... block text.
struct GetAdvancedSettingsAttackPayloadLoggingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  Status Validate() const;
};
using GetAdvancedSettingsRequestBodyRequest = GetAdvancedSettingsAttackPayloadLoggingRequest;

// Group is carried, not used; prefetch has no policy scope.
struct GetAdvancedSettingsPragmaRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Group;
  Status Validate() const;
};
using GetAdvancedSettingsPrefetchRequest = GetAdvancedSettingsPragmaRequest;

// The setting is the caller's JSON, sent as it is.
struct UpdateAdvancedSettingsLoggingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  json::Raw JsonPayloadRaw;
  Status Validate() const;
};
using UpdateAdvancedSettingsPragmaRequest = UpdateAdvancedSettingsLoggingRequest;

// ---- UKW penalty box ----

struct QualificationExclusions {
  json::List<std::string> AttackGroups;
  json::List<int64_t> Rules;
  TIVRAK_JSON_RECORD(QualificationExclusions);
};

// The exclusions the platform manages itself.
struct TivrakManagedExclusions {
  json::List<int64_t> Rules;
  std::string LastUpdated;
  TIVRAK_JSON_RECORD(TivrakManagedExclusions);
};

struct UpdateAdvancedSettingsUkwPenaltyBoxRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  int64_t BlockDuration = 0;  // minutes
  std::optional<appsec::QualificationExclusions> QualificationExclusions;
  TIVRAK_JSON_RECORD(UpdateAdvancedSettingsUkwPenaltyBoxRequest);
  Status Validate() const;
};

struct GetAdvancedSettingsUkwPenaltyBoxResponse {
  int64_t RequestCount = 0;
  int64_t BlockDuration = 0;
  json::List<std::string> ClientIdentifiers;
  std::optional<appsec::TivrakManagedExclusions> TivrakManagedExclusions;
  std::optional<appsec::QualificationExclusions> QualificationExclusions;
  TIVRAK_JSON_RECORD(GetAdvancedSettingsUkwPenaltyBoxResponse);
};
using UpdateAdvancedSettingsUkwPenaltyBoxResponse = GetAdvancedSettingsUkwPenaltyBoxResponse;
using RemoveAdvancedSettingsUkwPenaltyBoxResponse = GetAdvancedSettingsUkwPenaltyBoxResponse;

// ---- attack payload logging ----

// What is logged of a body; "ATTACK_PAYLOAD" is the platform's usual value.
struct AttackPayloadType : json::NamedString {
  using NamedString::NamedString;
};

struct AttackPayloadLoggingRequestBody {
  AttackPayloadType Type;
  TIVRAK_JSON_RECORD(AttackPayloadLoggingRequestBody);
};
using AttackPayloadLoggingResponseBody = AttackPayloadLoggingRequestBody;

struct UpdateAdvancedSettingsAttackPayloadLoggingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  json::Raw JSONPayloadRaw;
  Status Validate() const;
};

// Sent whole: the identifiers travel as "ConfigID", "Version" and "PolicyID" too.
struct RemoveAdvancedSettingsAttackPayloadLoggingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool Override = false;
  bool Enabled = false;
  AttackPayloadLoggingRequestBody RequestBody;
  AttackPayloadLoggingResponseBody ResponseBody;
  TIVRAK_JSON_RECORD(RemoveAdvancedSettingsAttackPayloadLoggingRequest);
  Status Validate() const;
};

struct GetAdvancedSettingsAttackPayloadLoggingResponse {
  bool Override = false;
  bool Enabled = false;
  AttackPayloadLoggingRequestBody RequestBody;
  AttackPayloadLoggingResponseBody ResponseBody;
  TIVRAK_JSON_RECORD(GetAdvancedSettingsAttackPayloadLoggingResponse);
};
using UpdateAdvancedSettingsAttackPayloadLoggingResponse = GetAdvancedSettingsAttackPayloadLoggingResponse;
using RemoveAdvancedSettingsAttackPayloadLoggingResponse = GetAdvancedSettingsAttackPayloadLoggingResponse;

// ---- evasive path match ----

// The removal ignores EnablePathMatch: it switches matching off.
struct UpdateAdvancedSettingsEvasivePathMatchRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool EnablePathMatch = false;
  TIVRAK_JSON_RECORD(UpdateAdvancedSettingsEvasivePathMatchRequest);
  Status Validate() const;
};
using RemoveAdvancedSettingsEvasivePathMatchRequest = UpdateAdvancedSettingsEvasivePathMatchRequest;

struct GetAdvancedSettingsEvasivePathMatchResponse {
  bool EnablePathMatch = false;
  TIVRAK_JSON_RECORD(GetAdvancedSettingsEvasivePathMatchResponse);
};
using UpdateAdvancedSettingsEvasivePathMatchResponse = GetAdvancedSettingsEvasivePathMatchResponse;

// The removal's result names its scope.
struct RemoveAdvancedSettingsEvasivePathMatchResponse {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool EnablePathMatch = false;
  TIVRAK_JSON_RECORD(RemoveAdvancedSettingsEvasivePathMatchResponse);
};

// ---- JA4 fingerprint ----

// Sent whole: the identifiers travel as "ConfigID" and "Version" too.
struct UpdateAdvancedSettingsJA4FingerprintRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  json::List<std::string> HeaderNames;
  TIVRAK_JSON_RECORD(UpdateAdvancedSettingsJA4FingerprintRequest);
  Status Validate() const;
};

struct GetAdvancedSettingsJA4FingerprintResponse {
  json::List<std::string> HeaderNames;
  TIVRAK_JSON_RECORD(GetAdvancedSettingsJA4FingerprintResponse);
};
using UpdateAdvancedSettingsJA4FingerprintResponse = GetAdvancedSettingsJA4FingerprintResponse;
using RemoveAdvancedSettingsJA4FingerprintResponse = GetAdvancedSettingsJA4FingerprintResponse;

// ---- HTTP header logging ----

struct RemoveAdvancedSettingsLoggingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool Override = false;
  bool AllowSampling = false;
  TIVRAK_JSON_RECORD(RemoveAdvancedSettingsLoggingRequest);
  Status Validate() const;
};

// A selection of headers or cookies whose type is always written.
struct AdvancedSettingsCookies {
  std::string Type;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(AdvancedSettingsCookies);
};
using AdvancedSettingsLoggingHeader = AdvancedSettingsCookies;

struct AdvancedSettingsCustomHeaders {
  std::string Type;
  json::List<std::string> Values;
  TIVRAK_JSON_RECORD(AdvancedSettingsCustomHeaders);
};
using AdvancedSettingsStandardHeaders = AdvancedSettingsCustomHeaders;

struct RemoveAdvancedSettingsLoggingCookies {
  std::string Type;
  TIVRAK_JSON_RECORD(RemoveAdvancedSettingsLoggingCookies);
};

// Override keeps whatever JSON the answer holds there.
struct GetAdvancedSettingsLoggingResponse {
  json::Raw Override;
  bool AllowSampling = false;
  std::optional<AdvancedSettingsCookies> Cookies;
  std::optional<AdvancedSettingsCustomHeaders> CustomHeaders;
  std::optional<AdvancedSettingsStandardHeaders> StandardHeaders;
  TIVRAK_JSON_RECORD(GetAdvancedSettingsLoggingResponse);
};

// Override as the read keeps it, so that any answer the read takes decodes here too.
struct UpdateAdvancedSettingsLoggingResponse {
  json::Raw Override;
  bool AllowSampling = false;
  AdvancedSettingsLoggingHeader Cookies;
  AdvancedSettingsLoggingHeader CustomHeaders;
  AdvancedSettingsLoggingHeader StandardHeaders;
  TIVRAK_JSON_RECORD(UpdateAdvancedSettingsLoggingResponse);
};

struct RemoveAdvancedSettingsLoggingResponse {
  json::Raw Override;
  bool AllowSampling = false;
  RemoveAdvancedSettingsLoggingCookies Cookies;
  AdvancedSettingsLoggingHeader CustomHeaders;
  AdvancedSettingsLoggingHeader StandardHeaders;
  TIVRAK_JSON_RECORD(RemoveAdvancedSettingsLoggingResponse);
};

// ---- personal-data learning, pragma header and prefetch ----

// Only the switch is sent.
struct UpdateAdvancedSettingsPIILearningRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  bool EnablePIILearning = false;
  TIVRAK_JSON_RECORD(UpdateAdvancedSettingsPIILearningRequest);
  Status Validate() const;
};

struct AdvancedSettingsPIILearningResponse {
  bool EnablePIILearning = false;
  TIVRAK_JSON_RECORD(AdvancedSettingsPIILearningResponse);
};

// A request the pragma action does not apply to.
struct ExcludeCondition {
  std::string Type;
  bool PositiveMatch = false;
  std::string Header;
  json::List<std::string> Value;
  std::string Name;
  bool ValueCase = false;
  bool ValueWildcard = false;
  bool UseHeaders = false;
  TIVRAK_JSON_RECORD(ExcludeCondition);
};

struct GetAdvancedSettingsPragmaResponse {
  std::string Action;
  std::string ConditionOperator;
  json::List<appsec::ExcludeCondition> ExcludeCondition;
  TIVRAK_JSON_RECORD(GetAdvancedSettingsPragmaResponse);
};

struct UpdateAdvancedSettingsPragmaResponse {
  std::string Action;
  std::string ConditionOperator;
  json::List<appsec::ExcludeCondition> ExcludeCondition;
  TIVRAK_JSON_RECORD(UpdateAdvancedSettingsPragmaResponse);
};

struct UpdateAdvancedSettingsPrefetchRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  bool AllExtensions = false;
  bool EnableAppLayer = false;
  bool EnableRateControls = false;
  json::List<std::string> Extensions;
  TIVRAK_JSON_RECORD(UpdateAdvancedSettingsPrefetchRequest);
  Status Validate() const;
};

struct GetAdvancedSettingsPrefetchResponse {
  bool AllExtensions = false;
  bool EnableAppLayer = false;
  bool EnableRateControls = false;
  json::List<std::string> Extensions;
  TIVRAK_JSON_RECORD(GetAdvancedSettingsPrefetchResponse);
};
using UpdateAdvancedSettingsPrefetchResponse = GetAdvancedSettingsPrefetchResponse;

// ---- request body inspection ----

// "default", or a number of kilobytes as text; sent as it is.
struct RequestBodySizeLimit : json::NamedString {
  using NamedString::NamedString;
};

// Sent whole: the identifiers travel as "ConfigID", "Version" and "PolicyID" too.
struct UpdateAdvancedSettingsRequestBodyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  RequestBodySizeLimit RequestBodyInspectionLimitInKB;
  bool RequestBodyInspectionLimitOverride = false;
  TIVRAK_JSON_RECORD(UpdateAdvancedSettingsRequestBodyRequest);
  Status Validate() const;
};
using RemoveAdvancedSettingsRequestBodyRequest = UpdateAdvancedSettingsRequestBodyRequest;

struct GetAdvancedSettingsRequestBodyResponse {
  RequestBodySizeLimit RequestBodyInspectionLimitInKB;
  bool RequestBodyInspectionLimitOverride = false;
  TIVRAK_JSON_RECORD(GetAdvancedSettingsRequestBodyResponse);
};
using UpdateAdvancedSettingsRequestBodyResponse = GetAdvancedSettingsRequestBodyResponse;
using RemoveAdvancedSettingsRequestBodyResponse = GetAdvancedSettingsRequestBodyResponse;

// ---- URL evasion defense ----

using GetAdvancedSettingsURLEvasionDefenseRequest = VersionBlockRequest;

// One typed match condition; a type permits only its own fields beside Type and PositiveMatch.
struct AdvancedSettingsURLEvasionDefenseRuleCondition {
  std::string Type;
  json::List<std::string> Extensions;
  json::List<std::string> Filenames;
  json::List<std::string> Hosts;
  json::List<std::string> IPs;
  json::List<std::string> Methods;
  json::List<std::string> Paths;
  std::string Header;
  bool CaseSensitive = false;
  std::string Name;
  bool NameCase = false;
  bool PositiveMatch = false;
  std::string Value;
  bool Wildcard = false;
  bool ValueCase = false;
  bool ValueWildcard = false;
  bool UseHeaders = false;
  json::List<std::string> ClientLists;
  TIVRAK_JSON_RECORD(AdvancedSettingsURLEvasionDefenseRuleCondition);
  Status Validate() const;
};

struct AdvancedSettingsURLEvasionDefenseRuleResponse {
  int64_t RuleID = 0;
  std::optional<std::string> ConditionOperator;
  json::List<AdvancedSettingsURLEvasionDefenseRuleCondition> Conditions;
  std::optional<std::string> Action;
  std::string Name;
  std::string Description;
  std::string DefaultAction;
  TIVRAK_JSON_RECORD(AdvancedSettingsURLEvasionDefenseRuleResponse);
};

struct GetAdvancedSettingsURLEvasionDefenseResponse {
  std::string Status;
  int64_t LockVersion = 0;
  json::List<std::string> BypassLists;
  json::List<AdvancedSettingsURLEvasionDefenseRuleResponse> Rules;
  TIVRAK_JSON_RECORD(GetAdvancedSettingsURLEvasionDefenseResponse);
};
using UpdateAdvancedSettingsURLEvasionDefenseResponse = GetAdvancedSettingsURLEvasionDefenseResponse;

// "enabled" or "disabled".
struct AdvancedSettingsURLEvasionDefenseStatus : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};
// "AND" (all conditions match) or "OR" (any does).
struct AdvancedSettingsURLEvasionDefenseConditionOperator : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};

struct AdvancedSettingsURLEvasionDefenseRuleRequest {
  int64_t RuleID = 0;
  std::optional<AdvancedSettingsURLEvasionDefenseConditionOperator> ConditionOperator;
  json::List<AdvancedSettingsURLEvasionDefenseRuleCondition> Conditions;
  std::string Action;
  TIVRAK_JSON_RECORD(AdvancedSettingsURLEvasionDefenseRuleRequest);
  Status Validate() const;
};

struct UpdateAdvancedSettingsURLEvasionDefenseRequestBody {
  AdvancedSettingsURLEvasionDefenseStatus Status;
  int64_t LockVersion = 0;
  json::List<std::string> BypassLists;
  json::List<AdvancedSettingsURLEvasionDefenseRuleRequest> Rules;
  TIVRAK_JSON_RECORD(UpdateAdvancedSettingsURLEvasionDefenseRequestBody);
  tivrak::Status Validate() const;
};

struct UpdateAdvancedSettingsURLEvasionDefenseRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  bool DisableLegacyEvasivePathMatch = false;  // sent as a query value
  UpdateAdvancedSettingsURLEvasionDefenseRequestBody Body;
  Status Validate() const;
};

}  // namespace tivrak::apiclient::appsec
