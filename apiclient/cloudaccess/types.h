// Records of the cloud-access-key API. Members without a JSON key are path or query parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::cloudaccess {

// ---- enumerations: values outside the lists are carried as they are ----

struct AuthType : json::NamedString {
  using NamedString::NamedString;
};
// RequestInformation holds its method as an AuthType, but CreateAccessKeyRequest and
// AccessKeyResponse hold a plain std::string, so these constants do not constrain what those two
// carry.
inline const AuthType kAuthAWS{"AWS4_HMAC_SHA256"};
inline const AuthType kAuthGoogle{"GOOG4_HMAC_SHA256"};
inline const AuthType kAuthZeqor{"ZEQOR4_HMAC_SHA256"};
inline const AuthType kAuthCloudinary{"KOVRAD_CLOUDINARY"};
inline const AuthType kAuthQueueIt{"ZEVLO_QUEUE_IT"};
inline const AuthType kAuthQelt{"QELT"};

struct NetworkType : json::NamedString {
  using NamedString::NamedString;
};
struct CDNType : json::NamedString {
  using NamedString::NamedString;
};
// "DONE" and "FAILED" end a create request; anything else means it is still being processed.
struct ProcessingType : json::NamedString {
  using NamedString::NamedString;
};
inline const ProcessingType kProcessingDone{"DONE"};
inline const ProcessingType kProcessingFailed{"FAILED"};
struct DeploymentStatus : json::NamedString {
  using NamedString::NamedString;
};
// Code that branches on a deployment status needs a default case besides these constants, since an
// unlisted value reaches it unchanged.
inline const DeploymentStatus kActive{"ACTIVE"};
inline const DeploymentStatus kPendingActivation{"PENDING_ACTIVATION"};
inline const DeploymentStatus kPendingDeletion{"PENDING_DELETION"};
struct LookupStatus : json::NamedString {
  using NamedString::NamedString;
};

// ---- shared records ----

struct SecureNetwork {
  std::optional<CDNType> AdditionalCDN;
  NetworkType SecurityNetwork;
  TIVRAK_JSON_RECORD(SecureNetwork);
  Status Validate() const;
};

// A credential pair as the API takes it; both members are user input.
struct Credentials {
  std::string CloudAccessKeyID;
  std::string CloudSecretAccessKey;
  TIVRAK_JSON_RECORD(Credentials);
};

struct KeyLink {
  int64_t AccessKeyUID = 0;
  std::string Link;
  TIVRAK_JSON_RECORD(KeyLink);
};

struct KeyVersion {
  int64_t AccessKeyUID = 0;
  std::string Link;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(KeyVersion);
};

// Has the members of CreateAccessKeyRequest except Credentials, so a status answer that carries
// this record has no field for the secret.
struct RequestInformation {
  std::string AccessKeyName;
  AuthType AuthenticationMethod;
  std::string ContractID;
  int64_t GroupID = 0;
  // Optional here although the create request always has a network record, so test it before
  // reading.
  std::optional<SecureNetwork> NetworkConfiguration;
  TIVRAK_JSON_RECORD(RequestInformation);
};

struct Group {
  json::List<std::string> ContractIDs;
  int64_t GroupID = 0;
  std::optional<std::string> GroupName;
  TIVRAK_JSON_RECORD(Group);
};

// Serves both as the answer for a single key, through the GetAccessKeyResponse alias, and as the
// element of ListAccessKeysResponse; a member added for one appears in the other.
struct AccessKeyResponse {
  int64_t AccessKeyUID = 0;
  std::string AccessKeyName;
  std::string AuthenticationMethod;
  std::optional<SecureNetwork> NetworkConfiguration;
  int64_t LatestVersion = 0;
  json::List<Group> Groups;
  std::string CreatedBy;
  Time CreatedTime;
  std::optional<std::string> Note;
  TIVRAK_JSON_RECORD(AccessKeyResponse);
};
using GetAccessKeyResponse = AccessKeyResponse;

// A key version; the secret is never part of it.
struct AccessKeyVersion {
  int64_t AccessKeyUID = 0;
  // May be absent, so test it first; Credentials and the version request body carry the same
  // member as a plain string.
  std::optional<std::string> CloudAccessKeyID;
  std::string CreatedBy;
  Time CreatedTime;
  // The type is qualified because the member has the same name. Using the bare name and then
  // redeclaring it within the class would change its meaning, which C++ forbids.
  cloudaccess::DeploymentStatus DeploymentStatus;
  int64_t Version = 0;
  std::string VersionGUID;
  TIVRAK_JSON_RECORD(AccessKeyVersion);
};
using GetAccessKeyVersionResponse = AccessKeyVersion;
using DeleteAccessKeyVersionResponse = AccessKeyVersion;

struct AssociatedProperty {
  std::string PropertyID;
  std::string PropertyName;
  // Each network has its own optional version: an absent one is distinct from version 0, and one
  // can be set without the other.
  std::optional<int64_t> StagingVersion;
  std::optional<int64_t> ProductionVersion;
  TIVRAK_JSON_RECORD(AssociatedProperty);
};

struct AssociatedEnvironment {
  std::string WorkspaceName;
  std::string WorkspaceDisplayName;
  std::string EnvironmentName;
  std::string EnvironmentDisplayName;
  std::optional<int64_t> StagingVersion;
  std::optional<int64_t> ProductionVersion;
  TIVRAK_JSON_RECORD(AssociatedEnvironment);
};

struct UsageAssociations {
  json::List<AssociatedProperty> Properties;
  json::List<AssociatedEnvironment> Environments;
  TIVRAK_JSON_RECORD(UsageAssociations);
};

// Unlike AssociatedProperty, each row repeats the key and version it belongs to, so a row can be
// used apart from the list that held it.
struct Property {
  int64_t AccessKeyUID = 0;
  int64_t Version = 0;
  std::string PropertyID;
  std::string PropertyName;
  std::optional<int64_t> ProductionVersion;
  std::optional<int64_t> StagingVersion;
  TIVRAK_JSON_RECORD(Property);
};

// ---- requests ----

struct CreateAccessKeyRequest {
  std::string AccessKeyName;
  std::string AuthenticationMethod;
  std::string ContractID;
  cloudaccess::Credentials Credentials;
  int64_t GroupID = 0;
  SecureNetwork NetworkConfiguration;
  TIVRAK_JSON_RECORD(CreateAccessKeyRequest);
  Status Validate() const;
};

// Has no JSON record, since the ID is not sent in a body. The same type, under an alias, serves
// the status of a version request, so the compiler does not tell the two kinds of request ID
// apart.
struct GetAccessKeyStatusRequest {
  int64_t RequestID = 0;
  Status Validate() const;
};

// Names one key for reading, renaming and deletion.
struct AccessKeyRequest {
  int64_t AccessKeyUID = 0;
  Status Validate() const;
};

struct UpdateAccessKeyRequest {
  std::string AccessKeyName;
  TIVRAK_JSON_RECORD(UpdateAccessKeyRequest);
  Status Validate() const;
};

// The two records of a rename: the new name (the body) and the key; the key is validated first.
struct UpdateAccessKeyArgs {
  // Declared before the key, so braced initialisation takes the new name first although validation
  // starts with the key.
  UpdateAccessKeyRequest Request;
  AccessKeyRequest Key;
  Status Validate() const;
};

struct ListAccessKeysRequest {
  std::string VersionGUID;  // "versionGuid" when not empty
};

using GetAccessKeyVersionStatusRequest = GetAccessKeyStatusRequest;

// Holds the same pair as Credentials but as members of the body itself, while
// CreateAccessKeyRequest nests the pair one level down.
struct CreateAccessKeyVersionRequestBody {
  std::string CloudAccessKeyID;
  std::string CloudSecretAccessKey;
  TIVRAK_JSON_RECORD(CreateAccessKeyVersionRequestBody);
  Status Validate() const;
};

struct CreateAccessKeyVersionRequest {
  int64_t AccessKeyUID = 0;
  CreateAccessKeyVersionRequestBody Body;
  Status Validate() const;
};

// A key version by key and number: read, delete, associations and property look-ups.
struct KeyVersionRequest {
  // The order matters in braced initialisation: both members are int64_t, so {2, 7} means key 2,
  // version 7, and a swapped pair still compiles.
  int64_t AccessKeyUID = 0;
  int64_t Version = 0;
  Status Validate() const;
};
using GetAccessKeyVersionRequest = KeyVersionRequest;
using DeleteAccessKeyVersionRequest = KeyVersionRequest;
using GetAccessKeyVersionAssociationsRequest = KeyVersionRequest;
using LookupPropertiesRequest = KeyVersionRequest;
using GetAsyncPropertiesLookupIDRequest = KeyVersionRequest;

using ListAccessKeyVersionsRequest = AccessKeyRequest;

struct PerformAsyncPropertiesLookupRequest {
  int64_t LookupID = 0;
  Status Validate() const;
};

// ---- answers ----

struct CreateAccessKeyResponse {
  // Identifies the create request, not the key: it goes into GetAccessKeyStatusRequest, whose
  // answer can then carry the key's AccessKeyUID.
  int64_t RequestID = 0;
  int64_t RetryAfter = 0;  // milliseconds to wait before the first status read
  std::string Location;    // the answer's Location header, not its body
  TIVRAK_JSON_RECORD(CreateAccessKeyResponse);
};

// Has no Location member, unlike the answer for a new key, so RequestID is the handle for
// following the request.
struct CreateAccessKeyVersionResponse {
  int64_t RequestID = 0;
  int64_t RetryAfter = 0;  // milliseconds
  TIVRAK_JSON_RECORD(CreateAccessKeyVersionResponse);
};

struct GetAccessKeyStatusResponse {
  // AccessKey and AccessKeyVersion are separate optionals; test each before use, since the type
  // does not tie one to the other.
  std::optional<KeyLink> AccessKey;
  std::optional<KeyVersion> AccessKeyVersion;
  ProcessingType ProcessingStatus;
  std::optional<RequestInformation> Request;
  Time RequestDate;
  int64_t RequestID = 0;
  std::string RequestedBy;
  TIVRAK_JSON_RECORD(GetAccessKeyStatusResponse);
};

// Leaves out the RequestID and the request details that the key's status answer has, so a caller
// that polls several requests must remember which ID it asked for.
struct GetAccessKeyVersionStatusResponse {
  std::optional<KeyVersion> AccessKeyVersion;
  ProcessingType ProcessingStatus;
  Time RequestDate;
  std::string RequestedBy;
  TIVRAK_JSON_RECORD(GetAccessKeyVersionStatusResponse);
};

struct ListAccessKeysResponse {
  json::List<AccessKeyResponse> AccessKeys;
  TIVRAK_JSON_RECORD(ListAccessKeysResponse);
};

struct UpdateAccessKeyResponse {
  int64_t AccessKeyUID = 0;
  std::string AccessKeyName;
  TIVRAK_JSON_RECORD(UpdateAccessKeyResponse);
};

struct ListAccessKeyVersionsResponse {
  json::List<AccessKeyVersion> AccessKeyVersions;
  TIVRAK_JSON_RECORD(ListAccessKeyVersionsResponse);
};

struct GetAccessKeyVersionAssociationsResponse {
  int64_t AccessKeyUID = 0;
  int64_t Version = 0;
  json::List<UsageAssociations> Associations;
  TIVRAK_JSON_RECORD(GetAccessKeyVersionAssociationsResponse);
};

struct LookupPropertiesResponse {
  json::List<Property> Properties;
  TIVRAK_JSON_RECORD(LookupPropertiesResponse);
};

// The LookupID goes into PerformAsyncPropertiesLookupRequest, whose answer carries the status and
// the properties.
struct GetAsyncPropertiesLookupIDResponse {
  int64_t LookupID = 0;
  int64_t RetryAfter = 0;
  TIVRAK_JSON_RECORD(GetAsyncPropertiesLookupIDResponse);
};

struct PerformAsyncPropertiesLookupResponse {
  int64_t LookupID = 0;
  // No constants are declared for this status, so a caller compares its text. Read it along with
  // Properties, because an empty list does not say by itself how the lookup stands.
  cloudaccess::LookupStatus LookupStatus;
  json::List<Property> Properties;
  TIVRAK_JSON_RECORD(PerformAsyncPropertiesLookupResponse);
};

}  // namespace tivrak::apiclient::cloudaccess
