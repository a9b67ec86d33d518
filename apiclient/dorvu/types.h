// Records of the edge-hostname API.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::dorvu {

// Any text can be held, "pending" included; the accepted value is enforced only by the list
// request's Validate.
struct ChangeRequestStatus : json::NamedString {
  using NamedString::NamedString;
};
inline const ChangeRequestStatus kChangeRequestPending{"PENDING"};

// ---- requests ----

struct GetEdgeHostnameRequest {
  // Zero means unset and is refused by Validate.
  int64_t EdgeHostnameID = 0;
  // Has three states: absent leaves the parameter out, while true and false are both sent
  // explicitly.
  std::optional<bool> IncludeDeliveryPolicy;
  Status Validate() const;
};

struct DeleteEdgeHostnameRequest {
  std::string DNSZone;
  std::string RecordName;
  // Sent as one comma-separated query parameter, or left out when the list is empty.
  std::vector<std::string> StatusUpdateEmail;
  // Travels in the query rather than in a body, and is left out when empty.
  std::string Comments;
  Status Validate() const;
};

// One operation of the JSON patch; all three keys are always written.
struct UpdateEdgeHostnameRequestBody {
  // Which operations are allowed depends on Path: "/ttl" and "/ipVersionBehavior" take only
  // "replace", while "/httpsServiceBinding" also takes "add" and "remove".
  std::string Op;
  std::string Path;
  // A string even for numeric settings, so a TTL of 600 is sent as "600". It may be empty only for
  // a "remove".
  std::string Value;
  TIVRAK_JSON_RECORD(UpdateEdgeHostnameRequestBody);
};

struct UpdateEdgeHostnameRequest {
  std::string DNSZone;
  std::string RecordName;
  std::vector<std::string> StatusUpdateEmail;
  std::string Comments;
  // Items are sent in this order, and an empty vector is sent as an empty array.
  std::vector<UpdateEdgeHostnameRequestBody> Body;
  Status Validate() const;
};

struct GetCertificateRequest {
  std::string DNSZone;
  std::string RecordName;
  Status Validate() const;
};

struct GetChangeRequestRequest {
  int64_t ChangeID = 0;
  std::optional<bool> IncludeDeliveryPolicy;
  Status Validate() const;
};

struct ListChangeRequestsRequest {
  ChangeRequestStatus Status;
  std::optional<bool> IncludeDeliveryPolicy;
  // The return type is qualified because the member named Status hides the type of that name
  // inside this struct.
  tivrak::Status Validate() const;
};

struct ListChangeRequestsPerEdgeHostnameRequest {
  std::string DNSZone;
  std::string RecordName;
  std::optional<bool> IncludeDeliveryPolicy;
  Status Validate() const;
};

// ---- answers ----

struct ChinaCDN {
  bool IsChinaCDN = false;
  std::optional<std::string> CustomChinaCDNMap, ChinaPartner, SARNDomain;
  TIVRAK_JSON_RECORD(ChinaCDN);
};
struct UseCase {
  std::string Type, Option;
  std::string UseCaseName;  // "useCase"
  TIVRAK_JSON_RECORD(UseCase);
};
struct DeliveryPolicyAttribute {
  std::optional<std::string> AttributeType;
  std::string Code;
  std::optional<std::string> Name;
  TIVRAK_JSON_RECORD(DeliveryPolicyAttribute);
};
struct DeliveryPolicy {
  std::string PolicyType;
  json::List<DeliveryPolicyAttribute> PolicyAttributes;
  TIVRAK_JSON_RECORD(DeliveryPolicy);
};

// Returned on its own when a single hostname is read, and nested as a list inside change requests.
struct EdgeHostname {
  int64_t EdgeHostnameID = 0;
  std::string RecordName;
  std::string DNSZone;
  std::string SecurityType;
  bool UseDefaultTTL = false;
  bool UseDefaultMap = false;
  int64_t TTL = 0;
  std::string Map;
  // Empty when the answer has no such key, so a missing slot can be told from slot zero.
  std::optional<int64_t> SlotNumber;
  std::string IPVersionBehavior;
  std::string Comments;
  // The type is qualified because the member has the same name; unqualified, that name would
  // change its meaning within the struct.
  dorvu::ChinaCDN ChinaCDN;
  std::optional<std::string> CustomTarget;
  std::optional<bool> IsEdgeIPBindingEnabled;
  std::optional<std::string> MapAlias;
  std::string ProductID;
  int64_t SerialNumber = 0;
  json::List<dorvu::UseCase> UseCases;
  std::optional<std::string> HTTPSServiceBinding;
  std::optional<dorvu::DeliveryPolicy> DeliveryPolicy;
  std::optional<int64_t> DNSSerial;
  TIVRAK_JSON_RECORD(EdgeHostname);
};
using GetEdgeHostnameResponse = EdgeHostname;

// Answers both the reading of a single change and an update, and is the element type of the two
// lists.
struct ChangeRequest {
  std::string Action;
  int64_t ChangeID = 0;
  std::string Comments;
  json::List<EdgeHostname> EdgeHostnames;
  std::string Status;
  std::string StatusMessage;
  std::optional<std::string> StatusUpdateEmail;
  Time StatusUpdateDate;
  Time SubmitDate;
  std::string Submitter;
  std::string SubmitterEmail;
  std::optional<std::string> OptimizationStatus;
  TIVRAK_JSON_RECORD(ChangeRequest);
};
using GetChangeRequestResponse = ChangeRequest;
using UpdateEdgeHostnameResponse = ChangeRequest;

// Has the same fields as ChangeRequest except OptimizationStatus.
struct DeleteEdgeHostnameResponse {
  std::string Action;
  int64_t ChangeID = 0;
  std::string Comments;
  std::string Status;
  std::string StatusMessage;
  Time StatusUpdateDate;
  std::optional<std::string> StatusUpdateEmail;
  Time SubmitDate;
  std::string Submitter;
  std::string SubmitterEmail;
  json::List<EdgeHostname> EdgeHostnames;
  TIVRAK_JSON_RECORD(DeleteEdgeHostnameResponse);
};

// Shared by the list of all changes and the list for one hostname.
struct ListChangeRequestsResponse {
  json::List<ChangeRequest> ChangeRequests;
  TIVRAK_JSON_RECORD(ListChangeRequestsResponse);
};
using ListChangeRequestsPerEdgeHostnameResponse = ListChangeRequestsResponse;

struct GetCertificateResponse {
  json::List<std::string> AvailableDomains;
  std::string CertificateID;
  std::string CertificateType;
  std::string CommonName;
  Time ExpirationDate;
  std::string SerialNumber;
  // A plain integer here, unlike the optional in EdgeHostname, so it starts at zero.
  int64_t SlotNumber = 0;
  std::string Status;
  std::string ValidationType;
  TIVRAK_JSON_RECORD(GetCertificateResponse);
};

}  // namespace tivrak::apiclient::dorvu
