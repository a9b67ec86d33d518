// Records of the edge-compute function API ("/morviks/v1") and of the key-value store API
// ("/pellor/v1"), served together by one client.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::http {
class Reader;
}

namespace tivrak::apiclient::morviks {

// ---- named texts ----

// "STAGING" or "PRODUCTION": the network of an activation or deactivation.
struct ActivationNetwork : json::NamedString {
  using NamedString::NamedString;
};
// "staging" or "production": the network a key-value namespace lives on.
struct NamespaceNetwork : json::NamedString {
  using NamedString::NamedString;
};
// "staging" or "production": the network of an item request.
struct ItemNetwork : json::NamedString {
  using NamedString::NamedString;
};
// An item's value exactly as stored.
struct Item : json::NamedString {
  using NamedString::NamedString;
};
// "r", "w" or "d".
struct Permission : json::NamedString {
  using NamedString::NamedString;
};
using NamespacePermissions = json::Map<json::List<Permission>>;

// ---- code bundles ----

// The bytes of a gzip-compressed tar archive, behind a reader; the client never opens it.
struct Bundle {
  std::shared_ptr<http::Reader> Reader;
  // A bundle over bytes held in memory.
  static Bundle Of(std::string bytes);
  // The rest of the bundle, read to its end.
  Result<std::string> ReadAll() const;
};

struct ValidateBundleRequest {
  morviks::Bundle Bundle;
  Status Validate() const;
};

// ---- function identities and versions ----

// The member is MorvikId: a member may not share its class's name.
struct MorvikID {
  int64_t MorvikId = 0;
  std::string Name;
  std::string AccountID;
  int64_t GroupID = 0;
  int64_t ResourceTierID = 0;
  int64_t SourceMorvikID = 0;
  std::string CreatedBy;
  std::string CreatedTime;
  std::string LastModifiedBy;
  std::string LastModifiedTime;
  TIVRAK_JSON_RECORD(MorvikID);
};

struct MorvikIDRequestBody {
  std::string Name;
  int64_t GroupID = 0;
  int64_t ResourceTierID = 0;
  TIVRAK_JSON_RECORD(MorvikIDRequestBody);
};

struct MorvikVersion {
  int64_t MorvikID = 0;
  std::string Version;
  std::string AccountID;
  std::string Checksum;
  int64_t SequenceNumber = 0;
  std::string CreatedBy;
  std::string CreatedTime;
  TIVRAK_JSON_RECORD(MorvikVersion);
};

struct ListMorviksIDResponse {
  json::List<MorvikID> Morviks;
  TIVRAK_JSON_RECORD(ListMorviksIDResponse);
};
struct ListMorvikVersionsResponse {
  json::List<MorvikVersion> MorvikVersions;
  TIVRAK_JSON_RECORD(ListMorvikVersionsResponse);
};

struct GetMorvikIDRequest {
  int64_t MorvikID = 0;
  Status Validate() const;
};
struct ListMorviksIDRequest {
  int64_t GroupID = 0;
  int64_t ResourceTierID = 0;
};
struct CreateMorvikIDRequest {
  std::string Name;
  int64_t GroupID = 0;
  int64_t ResourceTierID = 0;
  TIVRAK_JSON_RECORD(CreateMorvikIDRequest);
  Status Validate() const;
};
struct UpdateMorvikIDRequest {
  MorvikIDRequestBody Body;
  int64_t MorvikID = 0;
  Status Validate() const;
};
using CloneMorvikIDRequest = UpdateMorvikIDRequest;
using DeleteMorvikIDRequest = GetMorvikIDRequest;
struct GetMorvikVersionRequest {
  int64_t MorvikID = 0;
  std::string Version;
  Status Validate() const;
};
using ListMorvikVersionsRequest = GetMorvikIDRequest;
using GetMorvikVersionContentRequest = GetMorvikVersionRequest;
struct CreateMorvikVersionRequest {
  int64_t MorvikID = 0;
  Bundle ContentBundle;
  Status Validate() const;
};
using DeleteMorvikVersionRequest = GetMorvikVersionRequest;

// ---- environments, locations, tiers, permission groups, properties ----

struct Environment {
  std::string EnvironmentName;
  std::string EnvironmentDisplayName;
  std::string ProfileType;
  std::string WorkspaceName;
  std::string WorkspaceDisplayName;
  int64_t LatestVersion = 0;
  std::optional<int64_t> StagingVersion;
  std::optional<std::string> StagingVersionLink;
  std::optional<int64_t> ProductionVersion;
  std::optional<std::string> ProductionVersionLink;
  std::optional<int64_t> DevTestVersion;
  std::optional<std::string> DevTestVersionLink;
  TIVRAK_JSON_RECORD(Environment);
};
struct ListEnvironmentsResponse {
  bool LimitedAccessToEnvironments = false;
  json::List<Environment> Environments;
  TIVRAK_JSON_RECORD(ListEnvironmentsResponse);
};
struct MorvikLocation {
  std::string Location;
  bool ContinueOnError = false;
  TIVRAK_JSON_RECORD(MorvikLocation);
};
struct ListMorvikLocationsForEnvironmentResponse {
  json::List<MorvikLocation> Locations;
  TIVRAK_JSON_RECORD(ListMorvikLocationsForEnvironmentResponse);
};
struct MorvikLimit {
  std::string LimitName;
  int64_t LimitValue = 0;
  std::string LimitUnit;
  TIVRAK_JSON_RECORD(MorvikLimit);
};
struct ResourceTier {
  int64_t ID = 0;
  std::string Name;
  json::List<MorvikLimit> MorvikLimits;
  TIVRAK_JSON_RECORD(ResourceTier);
};
struct ListResourceTiersResponse {
  json::List<ResourceTier> ResourceTiers;
  TIVRAK_JSON_RECORD(ListResourceTiersResponse);
};
struct PermissionGroup {
  int64_t ID = 0;
  std::string Name;
  json::List<std::string> Capabilities;
  TIVRAK_JSON_RECORD(PermissionGroup);
};
struct ListPermissionGroupsResponse {
  json::List<PermissionGroup> PermissionGroups;
  TIVRAK_JSON_RECORD(ListPermissionGroupsResponse);
};
struct Property {
  int64_t ID = 0;
  std::string Name;
  int64_t StagingVersion = 0;
  int64_t ProductionVersion = 0;
  int64_t LatestVersion = 0;
  TIVRAK_JSON_RECORD(Property);
};
struct ListPropertiesResponse {
  json::List<Property> Properties;
  bool LimitedAccessToProperties = false;
  TIVRAK_JSON_RECORD(ListPropertiesResponse);
};

struct ListEnvironmentsRequest {
  int64_t MorvikID = 0;
  bool ActiveOnly = false;
  Status Validate() const;
};
struct ListMorvikLocationsForEnvironmentRequest {
  int64_t MorvikID = 0;
  std::string WorkspaceName;
  std::string EnvironmentName;
  int64_t EnvironmentVersion = 0;
  Status Validate() const;
};
struct ListResourceTiersRequest {
  std::string ContractID;
  Status Validate() const;
};
using GetResourceTierRequest = GetMorvikIDRequest;
struct GetPermissionGroupRequest {
  std::string GroupID;
  Status Validate() const;
};
struct ListPropertiesRequest {
  int64_t MorvikID = 0;
  bool ActiveOnly = false;
  Status Validate() const;
};

// ---- reports, secure tokens, bundle validation ----

struct GetSummaryReportRequest {
  std::string Start;
  std::string End;
  std::string Morvik;
  std::optional<std::string> Status;
  std::optional<std::string> EventHandler;
  tivrak::Status Validate() const;
};
struct GetReportRequest {
  int64_t ReportID = 0;
  std::string Start;
  std::string End;
  std::string Morvik;
  std::optional<std::string> Status;
  std::optional<std::string> EventHandler;
  tivrak::Status Validate() const;
};
struct ReportResponse {
  int64_t ReportID = 0;
  std::string Name;
  std::string Description;
  bool Unavailable = false;
  TIVRAK_JSON_RECORD(ReportResponse);
};
struct ListReportsResponse {
  json::List<ReportResponse> Reports;
  TIVRAK_JSON_RECORD(ListReportsResponse);
};
struct Summary {
  double Avg = 0, Min = 0, Max = 0;
  TIVRAK_JSON_RECORD(Summary);
};
// The member is Count: a member may not share its class's name.
struct Total {
  int64_t Count = 0;
  TIVRAK_JSON_RECORD(Total);
};
struct DataSummary {
  std::optional<Summary> Memory;
  std::optional<morviks::Total> Successes;
  std::optional<Summary> InitDuration;
  std::optional<Summary> ExecDuration;
  std::optional<morviks::Total> Errors;
  std::optional<morviks::Total> Invocations;
  TIVRAK_JSON_RECORD(DataSummary);
};
struct GetSummaryReportResponse {
  int64_t ReportID = 0;
  std::string Name;
  std::string Description;
  std::string Start;
  std::string End;
  DataSummary Data;
  std::optional<bool> Unavailable;
  TIVRAK_JSON_RECORD(GetSummaryReportResponse);
};
struct OnRequestAndResponse {
  std::optional<std::string> Status;
  std::string StartDateTime;
  std::string MorvikVersion;
  std::optional<Summary> ExecDuration;
  int64_t Invocations = 0;
  std::optional<Summary> Memory;
  TIVRAK_JSON_RECORD(OnRequestAndResponse);
};
struct InitObject {
  std::string StartDateTime;
  std::string MorvikVersion;
  Summary InitDuration;
  int64_t Invocations = 0;
  TIVRAK_JSON_RECORD(InitObject);
};
struct Data {
  std::optional<json::List<OnRequestAndResponse>> OnClientRequest;
  std::optional<json::List<OnRequestAndResponse>> OnOriginRequest;
  std::optional<json::List<OnRequestAndResponse>> OnOriginResponse;
  std::optional<json::List<OnRequestAndResponse>> OnClientResponse;
  std::optional<json::List<OnRequestAndResponse>> ResponseProvider;
  std::optional<json::List<InitObject>> Init;
  TIVRAK_JSON_RECORD(Data);
};
struct ReportData {
  int64_t MorvikID = 0;
  morviks::Data Data;
  TIVRAK_JSON_RECORD(ReportData);
};
struct GetReportResponse {
  int64_t ReportID = 0;
  std::string Name;
  std::string Description;
  std::string Start;
  std::string End;
  json::List<ReportData> Data;
  TIVRAK_JSON_RECORD(GetReportResponse);
};

struct CreateSecureTokenRequest {
  std::string ACL;
  int64_t Expiry = 0;
  std::string Hostname;
  ActivationNetwork Network;
  std::string PropertyID;
  std::string URL;
  TIVRAK_JSON_RECORD(CreateSecureTokenRequest);
  Status Validate() const;
};
struct CreateSecureTokenResponse {
  std::string TivrakMVXTrace;
  TIVRAK_JSON_RECORD(CreateSecureTokenResponse);
};
struct ValidationIssue {
  std::string Type;
  std::string Message;
  TIVRAK_JSON_RECORD(ValidationIssue);
};
struct ValidateBundleResponse {
  json::List<ValidationIssue> Errors;
  json::List<ValidationIssue> Warnings;
  TIVRAK_JSON_RECORD(ValidateBundleResponse);
};

// ---- activations, deactivations, contracts ----

struct Activation {
  std::string AccountID;
  int64_t ActivationID = 0;
  std::string CreatedBy;
  std::string CreatedTime;
  int64_t MorvikID = 0;
  std::string LastModifiedTime;
  std::string Network;
  std::string Status;
  std::string Version;
  std::string Note;
  TIVRAK_JSON_RECORD(Activation);
};
struct Deactivation {
  int64_t MorvikID = 0;
  std::string Version;
  int64_t DeactivationID = 0;
  std::string AccountID;
  std::string Status;
  ActivationNetwork Network;
  std::string Note;
  std::string CreatedBy;
  std::string CreatedTime;
  std::string LastModifiedTime;
  TIVRAK_JSON_RECORD(Deactivation);
};
struct ActivateVersion {
  std::optional<bool> AutoPin;
  ActivationNetwork Network;
  std::string Version;
  std::string Note;
  TIVRAK_JSON_RECORD(ActivateVersion);
  tivrak::Status Validate() const;
};
struct DeactivateVersion {
  ActivationNetwork Network;
  std::string Note;
  std::string Version;
  TIVRAK_JSON_RECORD(DeactivateVersion);
  tivrak::Status Validate() const;
};
struct ListActivationsResponse {
  json::List<Activation> Activations;
  TIVRAK_JSON_RECORD(ListActivationsResponse);
};
struct ListDeactivationsResponse {
  json::List<Deactivation> Deactivations;
  TIVRAK_JSON_RECORD(ListDeactivationsResponse);
};
struct ListContractsResponse {
  json::List<std::string> ContractIDs;
  TIVRAK_JSON_RECORD(ListContractsResponse);
};

struct ListActivationsRequest {
  int64_t MorvikID = 0;
  std::string Version;
  bool ActiveOnNetwork = false;
  ActivationNetwork Network;
  Status Validate() const;
};
struct GetActivationRequest {
  int64_t MorvikID = 0;
  int64_t ActivationID = 0;
  Status Validate() const;
};
struct ActivateVersionRequest {
  int64_t MorvikID = 0;
  morviks::ActivateVersion ActivateVersion;
  Status Validate() const;
};
using CancelActivationRequest = GetActivationRequest;
struct ListDeactivationsRequest {
  int64_t MorvikID = 0;
  std::string Version;
  Status Validate() const;
};
struct DeactivateVersionRequest {
  int64_t MorvikID = 0;
  morviks::DeactivateVersion DeactivateVersion;
  Status Validate() const;
};
struct GetDeactivationRequest {
  int64_t MorvikID = 0;
  int64_t DeactivationID = 0;
  Status Validate() const;
};

// ---- key-value initialisation, namespaces, scheduled deletion ----

struct PellorInitializationStatus {
  std::string AccountStatus;
  std::string CPCode;
  std::string ProductionStatus;
  std::string StagingStatus;
  TIVRAK_JSON_RECORD(PellorInitializationStatus);
};
struct NamespaceRequest {
  std::string Name;
  std::string GeoLocation;
  std::optional<int64_t> Retention;
  std::optional<int64_t> GroupID;
  TIVRAK_JSON_RECORD(NamespaceRequest);
};
struct Namespace {
  std::string Name;
  std::string GeoLocation;
  std::optional<int64_t> Retention;
  std::optional<int64_t> GroupID;
  TIVRAK_JSON_RECORD(Namespace);
};
// The answer of a read and of an update.
struct GetNamespaceResponse {
  std::string Name;
  std::string GeoLocation;
  std::optional<int64_t> Retention;
  std::optional<int64_t> GroupID;
  std::optional<Time> ScheduledDeleteTime;
  std::string NamespaceStatus;
  TIVRAK_JSON_RECORD(GetNamespaceResponse);
};
using UpdateNamespaceResponse = GetNamespaceResponse;
struct UpdateNamespace {
  std::string Name;
  std::optional<int64_t> Retention;
  std::optional<int64_t> GroupID;
  TIVRAK_JSON_RECORD(UpdateNamespace);
};
struct ListPellorNamespacesResponse {
  json::List<Namespace> Namespaces;
  TIVRAK_JSON_RECORD(ListPellorNamespacesResponse);
};
struct DeletePellorNamespacesResponse {
  std::optional<Time> ScheduledDeleteTime;
  TIVRAK_JSON_RECORD(DeletePellorNamespacesResponse);
};
struct ScheduledDeleteTimeRequest {
  Time ScheduledDeleteTime;
  TIVRAK_JSON_RECORD(ScheduledDeleteTimeRequest);
};
struct ScheduledDeleteTimeResponse {
  Time ScheduledDeleteTime;
  std::string RetryAfterHeader;  // the raw "Retry-After" header, not a body member
  TIVRAK_JSON_RECORD(ScheduledDeleteTimeResponse);
};
struct RescheduleNamespaceDeleteResponse {
  ScheduledDeleteTimeResponse ScheduledDeleteTime;  // the whole body
  std::string RetryAfterHeader;
  TIVRAK_JSON_RECORD(RescheduleNamespaceDeleteResponse);
};

struct ListPellorNamespacesRequest {
  NamespaceNetwork Network;
  bool Details = false;
  Status Validate() const;
};
struct GetPellorNamespaceRequest {
  NamespaceNetwork Network;
  std::string Name;
  Status Validate() const;
};
struct CreatePellorNamespaceRequest {
  NamespaceNetwork Network;
  NamespaceRequest Namespace;
  Status Validate() const;
};
struct UpdatePellorNamespaceRequest {
  NamespaceNetwork Network;
  UpdateNamespace Namespace;  // its Name also names the namespace in the path
  Status Validate() const;
};
struct DeletePellorNamespaceRequest {
  NamespaceNetwork Network;
  std::string Name;
  bool Sync = false;
  Status Validate() const;
};
using GetScheduledDeleteTimeRequest = GetPellorNamespaceRequest;
struct RescheduleNamespaceDeleteRequest {
  NamespaceNetwork Network;
  std::string Name;
  std::shared_ptr<ScheduledDeleteTimeRequest> Body;
  Status Validate() const;
};
using CancelScheduledNamespaceDeleteRequest = GetPellorNamespaceRequest;

// ---- key-value groups, items, access tokens ----

using ListItemsResponse = json::List<std::string>;
using ListGroupsResponse = json::List<std::string>;

struct ListGroupsWithinNamespaceRequest {
  NamespaceNetwork Network;
  std::string NamespaceID;
  Status Validate() const;
};
struct ItemsRequestParams {
  ItemNetwork Network;
  std::string NamespaceID;
  std::string GroupID;
  Status Validate() const;
};
struct ListItemsRequest {
  morviks::ItemsRequestParams ItemsRequestParams;
  Status Validate() const;
};
struct GetItemRequest {
  std::string ItemID;
  morviks::ItemsRequestParams ItemsRequestParams;
  Status Validate() const;
};
struct UpsertItemRequest {
  std::string ItemID;
  Item ItemData;
  morviks::ItemsRequestParams ItemsRequestParams;
  Status Validate() const;
};
using DeleteItemRequest = GetItemRequest;

struct CreatePellorAccessTokenRequest {
  bool AllowOnProduction = false;
  bool AllowOnStaging = false;
  std::string Name;
  morviks::NamespacePermissions NamespacePermissions;
  json::List<std::string> RestrictToMorvikIDs;
  TIVRAK_JSON_RECORD(CreatePellorAccessTokenRequest);
  Status Validate() const;
};
struct PellorAccessTokenDetails {
  bool AllowOnProduction = false;
  bool AllowOnStaging = false;
  std::string CPCode;
  std::string Expiry;
  std::string IssueDate;
  std::optional<std::string> LatestRefreshDate;
  std::string Name;
  morviks::NamespacePermissions NamespacePermissions;
  std::string NextScheduledRefreshDate;
  json::List<std::string> RestrictToMorvikIDs;
  std::string TokenActivationStatus;
  std::string UUID;
  TIVRAK_JSON_RECORD(PellorAccessTokenDetails);
};
using CreatePellorAccessTokenResponse = PellorAccessTokenDetails;
using GetPellorAccessTokenResponse = PellorAccessTokenDetails;
struct PellorAccessToken {
  std::string Expiry;
  std::string Name;
  std::string UUID;
  std::optional<std::string> TokenActivationStatus;
  std::optional<std::string> IssueDate;
  std::optional<std::string> LatestRefreshDate;
  std::optional<std::string> NextScheduledRefreshDate;
  TIVRAK_JSON_RECORD(PellorAccessToken);
};
struct ListPellorAccessTokensResponse {
  json::List<PellorAccessToken> Tokens;
  TIVRAK_JSON_RECORD(ListPellorAccessTokensResponse);
};
struct DeletePellorAccessTokenResponse {
  std::string Name;
  std::string UUID;
  TIVRAK_JSON_RECORD(DeletePellorAccessTokenResponse);
};
struct GetPellorAccessTokenRequest {
  std::string TokenName;
  Status Validate() const;
};
using DeletePellorAccessTokenRequest = GetPellorAccessTokenRequest;
struct ListPellorAccessTokensRequest {
  bool IncludeExpired = false;
};

}  // namespace tivrak::apiclient::morviks
