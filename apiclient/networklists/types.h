// Records of the network-list API. Request fields that only fill the path, or that the API does not
// take, have no JSON member.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::networklists {

// ---- requests ----

// Filters the answer on the client; nothing of it is sent.
struct GetNetworkListsRequest {
  std::string Name;
  std::string Type;
};

struct GetNetworkListRequest {
  std::string UniqueID;
  Status Validate() const;
};
using RemoveNetworkListRequest = GetNetworkListRequest;

struct CreateNetworkListRequest {
  std::string Name;
  std::string Type;
  std::string Description;
  std::string ContractID;
  int64_t GroupID = 0;
  json::List<std::string> List;
  TIVRAK_JSON_RECORD(CreateNetworkListRequest);
  Status Validate() const;
};

struct UpdateNetworkListRequest {
  std::string Name;
  std::string Type;
  std::string Description;
  std::string ContractID;
  int64_t GroupID = 0;
  int64_t SyncPoint = 0;
  json::List<std::string> List;
  std::string UniqueID;  // the path and the body
  TIVRAK_JSON_RECORD(UpdateNetworkListRequest);
  Status Validate() const;
};

struct GetNetworkListDescriptionRequest {
  std::string UniqueID;
  std::string Name;
  std::string Description;
  Status Validate() const;
};

struct UpdateNetworkListDescriptionRequest {
  std::string UniqueID;  // the path only
  std::string Name;
  std::string Description;
  TIVRAK_JSON_RECORD(UpdateNetworkListDescriptionRequest);
  Status Validate() const;
};

// E-mail recipients of the change notices of some lists. The read sends neither.
struct NetworkListSubscription {
  json::List<std::string> Recipients;
  json::List<std::string> UniqueIDs;
  TIVRAK_JSON_RECORD(NetworkListSubscription);
};
using GetNetworkListSubscriptionRequest = NetworkListSubscription;
using UpdateNetworkListSubscriptionRequest = NetworkListSubscription;
using RemoveNetworkListSubscriptionRequest = NetworkListSubscription;

struct GetActivationsRequest {
  std::string UniqueID;
  std::string Action;
  std::string Network;  // "STAGING" or "PRODUCTION"
  int64_t ActivationID = 0;
  Status Validate() const;
};

struct GetActivationRequest {
  int64_t ActivationID = 0;
  Status Validate() const;
};

struct CreateActivationsRequest {
  std::string UniqueID;  // the path only
  std::string Action;    // not sent
  std::string Network;   // the path and the body
  std::string Comments;
  json::List<std::string> NotificationRecipients;
  TIVRAK_JSON_RECORD(CreateActivationsRequest);
};

struct RemoveActivationsRequest {
  std::string UniqueID;  // the path only
  int64_t ActivationID = 0;  // not sent
  std::string Action;
  std::string Network;  // the path and the body
  std::string Comments;
  json::List<std::string> NotificationRecipients;
  TIVRAK_JSON_RECORD(RemoveActivationsRequest);
};

// ---- answers ----

struct LinkInfo {
  std::string Href, Method;
  TIVRAK_JSON_RECORD(LinkInfo);
};
struct NetworkListsResponseLinks {
  std::optional<LinkInfo> Create;
  TIVRAK_JSON_RECORD(NetworkListsResponseLinks);
};
struct NetworkListsLinks {
  std::optional<LinkInfo> ActivateInProduction, ActivateInStaging, AppendItems, Retrieve, StatusInProduction,
      StatusInStaging, Update;
  TIVRAK_JSON_RECORD(NetworkListsLinks);
};
struct GetNetworkListsResponseListElement {
  int64_t ElementCount = 0;
  std::optional<NetworkListsLinks> Links;
  std::string Name, NetworkListType;
  bool ReadOnly = false, Shared = false;
  int64_t SyncPoint = 0;
  std::string Type, UniqueID, AccessControlGroup, Description;
  TIVRAK_JSON_RECORD(GetNetworkListsResponseListElement);
};
struct GetNetworkListsResponse {
  std::optional<NetworkListsResponseLinks> Links;
  json::List<GetNetworkListsResponseListElement> NetworkLists;
  TIVRAK_JSON_RECORD(GetNetworkListsResponse);
};

struct ActivationActionLink {
  std::string Href, Method;
  TIVRAK_JSON_RECORD(ActivationActionLink);
};
struct ActivationLink {
  std::string Href;
  TIVRAK_JSON_RECORD(ActivationLink);
};
struct NetworkListLinks {
  ActivationActionLink ActivateInProduction, ActivateInStaging, AppendItems;
  ActivationLink Retrieve, StatusInProduction, StatusInStaging;
  ActivationActionLink Update;
  TIVRAK_JSON_RECORD(NetworkListLinks);
};

struct GetNetworkListResponse {
  std::string Name, UniqueID, ContractID;
  int64_t GroupID = 0, SyncPoint = 0;
  std::string Type, Description, NetworkListType;
  int64_t ElementCount = 0;
  bool ReadOnly = false, Shared = false;
  json::List<std::string> List;
  NetworkListLinks Links;
  TIVRAK_JSON_RECORD(GetNetworkListResponse);
};

struct CreateNetworkListResponse {
  std::string Name, Description, UniqueID;
  int64_t SyncPoint = 0;
  std::string Type, NetworkListType;
  int64_t ElementCount = 0;
  bool ReadOnly = false, Shared = false;
  json::List<std::string> List;
  NetworkListLinks Links;
  TIVRAK_JSON_RECORD(CreateNetworkListResponse);
};

struct NetworkListCreateLink {
  ActivationActionLink Create;
  TIVRAK_JSON_RECORD(NetworkListCreateLink);
};
struct NetworkListItem {
  int64_t ElementCount = 0;
  NetworkListLinks Links;
  std::string Name, NetworkListType;
  bool ReadOnly = false, Shared = false;
  int64_t SyncPoint = 0;
  std::string Type, UniqueID, AccessControlGroup, Description;
  TIVRAK_JSON_RECORD(NetworkListItem);
};
struct UpdateNetworkListResponse {
  NetworkListCreateLink Links;
  json::List<NetworkListItem> NetworkLists;
  TIVRAK_JSON_RECORD(UpdateNetworkListResponse);
};
using GetNetworkListSubscriptionResponse = UpdateNetworkListResponse;

struct RemoveNetworkListResponse {
  int64_t Status = 0;
  std::string UniqueID;
  int64_t SyncPoint = 0;
  TIVRAK_JSON_RECORD(RemoveNetworkListResponse);
};

struct GetNetworkListDescriptionResponse {
  std::string Name, UniqueID, Description;
  int64_t SyncPoint = 0;
  std::string Type, NetworkListType;
  int64_t ElementCount = 0;
  bool ReadOnly = false, Shared = false;
  json::List<std::string> List;
  NetworkListLinks Links;
  TIVRAK_JSON_RECORD(GetNetworkListDescriptionResponse);
};

// The answer of a write that carries nothing the client reads; any JSON object decodes into it.
struct Empty {
  TIVRAK_JSON_RECORD(Empty);
};
using UpdateNetworkListDescriptionResponse = Empty;
using UpdateNetworkListSubscriptionResponse = Empty;
using RemoveNetworkListSubscriptionResponse = Empty;

struct ActivationNetworkListLinks {
  ActivationActionLink AppendItems;
  ActivationLink Retrieve, StatusInProduction, StatusInStaging, SyncPointHistory;
  ActivationActionLink Update;
  TIVRAK_JSON_RECORD(ActivationNetworkListLinks);
};
struct ActivationLinks : ActivationNetworkListLinks {
  ActivationLink ActivationDetails;
  TIVRAK_JSON_RECORD(ActivationLinks);
};

struct GetActivationsResponse {
  int64_t ActivationID = 0;
  std::string ActivationComments, ActivationStatus;
  int64_t SyncPoint = 0;
  std::string UniqueID;
  bool Fast = false;
  int64_t DispatchCount = 0;
  ActivationLinks Links;
  TIVRAK_JSON_RECORD(GetActivationsResponse);
};
using CreateActivationsResponse = GetActivationsResponse;
using RemoveActivationsResponse = GetActivationsResponse;

struct ActivationNetworkList {
  std::string ActivationComments, ActivationStatus;
  ActivationNetworkListLinks Links;
  int64_t SyncPoint = 0;
  std::string UniqueID;
  TIVRAK_JSON_RECORD(ActivationNetworkList);
};
struct GetActivationResponse {
  int64_t ActivationID = 0;
  Time CreateDate;
  std::string CreatedBy, Environment;
  bool Fast = false;
  std::string ActivationStatus;  // the member "status"
  ActivationNetworkList NetworkList;
  TIVRAK_JSON_RECORD(GetActivationResponse);
};

}  // namespace tivrak::apiclient::networklists
