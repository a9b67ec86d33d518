// Records of the client-list API. A record "at the top level" of another is a base class whose
// members are written into the same JSON object. Members without a JSON key of their own go
// under their field name.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::clientlists {

// ---- enumerations ----

struct ClientListType : json::NamedString {
  using NamedString::NamedString;
};
inline const ClientListType kIP{"IP"}, kGEO{"GEO"}, kASN{"ASN"}, kTLSFingerprint{"TLS_FINGERPRINT"},
    kFileHash{"FILE_HASH"}, kUserID{"USER_ID"}, kDomain{"DOMAIN"}, kRequestHeaderNameValue{"REQUEST_HEADER_NAME_VALUE"};
// Every list type, in the platform's order.
inline const std::vector<ClientListType> kClientListTypes = {
    kIP, kGEO, kASN, kTLSFingerprint, kFileHash, kUserID, kDomain, kRequestHeaderNameValue};

struct ActivationNetwork : json::NamedString {
  using NamedString::NamedString;
  // A non-empty value must be one of the two networks.
  Status Validate() const;
};
inline const ActivationNetwork kStaging{"STAGING"}, kProduction{"PRODUCTION"};

struct ActivationAction : json::NamedString {
  using NamedString::NamedString;
};
inline const ActivationAction kActivate{"ACTIVATE"}, kDeactivate{"DEACTIVATE"};

// As the platform sends it: "ACTIVE", "PENDING_ACTIVATION", "PENDING_DEACTIVATION", "DEACTIVATED",
// "FAILED", ...
struct ActivationStatus : json::NamedString {
  using NamedString::NamedString;
};

// ---- lists and items ----

struct ListContent {
  std::string Name;
  ClientListType Type;
  std::string Notes;
  json::List<std::string> Tags;
  std::string ListID;
  int64_t Version = 0, ItemsCount = 0;
  std::string CreateDate, CreatedBy, UpdateDate, UpdatedBy, ProductionActivationStatus, StagingActivationStatus;
  int64_t ProductionActiveVersion = 0, StagingActiveVersion = 0;
  std::string ListType;
  bool Shared = false, ReadOnly = false, Deprecated = false;
  TIVRAK_JSON_RECORD(ListContent);
};

// An item as the API returns it.
struct ListItemContent {
  std::string Value, Key;
  json::List<std::string> Values;
  std::string Username;
  json::List<std::string> Tags;
  std::string Description, ExpirationDate, CreateDate, CreatedBy;
  int64_t CreatedVersion = 0;
  std::string ProductionStatus, StagingStatus;
  ClientListType Type;
  std::string UpdateDate, UpdatedBy;
  TIVRAK_JSON_RECORD(ListItemContent);
};

// An item as the client sends it: Key and Values for request-header lists, Value for the others.
struct ListItemPayload {
  std::string Value, Key;
  json::List<std::string> Values;
  json::List<std::string> Tags;
  std::string Description, ExpirationDate;
  TIVRAK_JSON_RECORD(ListItemPayload);
};

struct ClientList : ListContent {
  json::List<ListItemContent> Items;
  TIVRAK_JSON_RECORD(ClientList);
};

struct GetClientListResponse : ListContent {
  std::string ContractID;
  int64_t GroupID = 0;
  std::string GroupName;
  json::List<ListItemContent> Items;
  TIVRAK_JSON_RECORD(GetClientListResponse);
};
using CreateClientListResponse = GetClientListResponse;

struct UpdateClientListResponse : ListContent {
  std::string ContractID, GroupName;
  int64_t GroupID = 0;
  TIVRAK_JSON_RECORD(UpdateClientListResponse);
};

struct GetClientListsResponse {
  json::List<ClientList> Content;
  TIVRAK_JSON_RECORD(GetClientListsResponse);
};

struct GetClientListItemsResponse {
  json::List<ListItemContent> Items;
  TIVRAK_JSON_RECORD(GetClientListItemsResponse);
};

struct UpdateClientListItemsResponse {
  json::List<ListItemContent> Appended, Updated, Deleted;
  TIVRAK_JSON_RECORD(UpdateClientListItemsResponse);
};

// ---- list requests ----

// All of it goes into the query.
struct GetClientListsRequest {
  std::vector<ClientListType> Type;
  std::string Name, Search;
  bool IncludeItems = false, IncludeDeprecated = false, IncludeNetworkList = false;
  std::optional<int64_t> Page, PageSize;
  std::vector<std::string> Sort;
  Status Validate() const;
};

struct GetClientListRequest {
  std::string ListID;
  bool IncludeItems = false;
  Status Validate() const;
};

struct CreateClientListRequest {
  std::string ContractID;
  int64_t GroupID = 0;
  std::string Name;
  ClientListType Type;
  std::string Notes;
  json::List<std::string> Tags;
  json::List<ListItemPayload> Items;
  TIVRAK_JSON_RECORD(CreateClientListRequest);
  Status Validate() const;
};

struct UpdateClientList {
  std::string Name, Notes;
  json::List<std::string> Tags;
  TIVRAK_JSON_RECORD(UpdateClientList);
};
struct UpdateClientListRequest : UpdateClientList {
  std::string ListID;
  Status Validate() const;
};

struct UpdateClientListItems {
  json::List<ListItemPayload> Append, Update, Delete;
  TIVRAK_JSON_RECORD(UpdateClientListItems);
};
struct UpdateClientListItemsRequest : UpdateClientListItems {
  std::string ListID;
  Status Validate() const;
};

// DeleteClientList and GetClientListItems name the list only.
struct ListRequest {
  std::string ListID;
  Status Validate() const;
};
using DeleteClientListRequest = ListRequest;
using GetClientListItemsRequest = ListRequest;

// User names, sent as a JSON array.
struct TranslateUsernamesRequest : std::vector<std::string> {
  using vector::vector;
  Status Validate() const;
};
// User name -> user ID.
using TranslateUsernamesResponse = std::map<std::string, std::string>;

// ---- activations ----

struct ActivationParams {
  ActivationAction Action;
  std::string Comments;
  ActivationNetwork Network;
  json::List<std::string> NotificationRecipients;
  std::string SiebelTicketID;
  TIVRAK_JSON_RECORD(ActivationParams);
};
// Activation and deactivation send the same request; its Action tells them apart.
struct CreateActivationRequest : ActivationParams {
  std::string ListID;
  Status Validate() const;
};
using CreateDeactivationRequest = CreateActivationRequest;

struct CreateActivationResponse {
  ActivationAction Action;
  int64_t ActivationID = 0;
  clientlists::ActivationStatus ActivationStatus;
  std::string Comments, CreateDate, CreatedBy, ListID;
  ActivationNetwork Network;
  json::List<std::string> NotificationRecipients;
  std::string SiebelTicketID;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(CreateActivationResponse);
};
using CreateDeactivationResponse = CreateActivationResponse;
using GetActivationStatusResponse = CreateActivationResponse;

// Sent whole as the body of its GET, under the field name.
struct GetActivationRequest {
  int64_t ActivationID = 0;
  TIVRAK_JSON_RECORD(GetActivationRequest);
  Status Validate() const;
};

struct GetActivationResponse : ActivationParams {
  int64_t ActivationID = 0;
  std::string CreateDate, CreatedBy;
  bool Fast = false, InitialActivation = false;
  clientlists::ActivationStatus ActivationStatus;
  std::string ListID;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(GetActivationResponse);
};

// Sent whole as the body of its GET, under the field names.
struct GetActivationStatusRequest {
  std::string ListID;
  ActivationNetwork Network;
  TIVRAK_JSON_RECORD(GetActivationStatusRequest);
  Status Validate() const;
};

}  // namespace tivrak::apiclient::clientlists
