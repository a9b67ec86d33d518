// Records of the CP-code and reporting-group API.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::reportinggroups {

// ---- domain records ----

struct AccessGroup {
  std::string ContractID;
  // Absent when an answer carries no "groupId", which keeps that apart from 0. In a create request
  // it must be present and not 0.
  std::optional<int64_t> GroupID;
  TIVRAK_JSON_RECORD(AccessGroup);
  Status Validate() const;
};

struct CPCode {
  int64_t CPCodeID = 0;
  // Filled in answers; in an update it may stay empty and is sent as "".
  std::string CPCodeName;
  TIVRAK_JSON_RECORD(CPCode);
  Status Validate() const;
};

struct Contract {
  std::string ContractID;
  // Must not be empty when the contract is part of an update request.
  json::List<CPCode> CPCodes;
  TIVRAK_JSON_RECORD(Contract);
  Status Validate() const;
};

// Has the ID alone, so that a create body holds no "cpcodeName" key; CPCode would write one even
// when empty.
struct CPCodeCreate {
  int64_t CPCodeID = 0;
  TIVRAK_JSON_RECORD(CPCodeCreate);
  Status Validate() const;
};

struct ContractCreate {
  std::string ContractID;
  json::List<CPCodeCreate> CPCodes;
  TIVRAK_JSON_RECORD(ContractCreate);
  Status Validate() const;
};

// Serves as the answer of get and update and as the base of the create answer. It is not sent as a
// request, so it has no Validate.
struct ReportingGroup {
  // The type is qualified because the member has the same name and hides it within the struct.
  reportinggroups::AccessGroup AccessGroup;
  json::List<Contract> Contracts;
  int64_t ReportingGroupID = 0;
  std::string ReportingGroupName;
  TIVRAK_JSON_RECORD(ReportingGroup);
};

struct Product {
  std::string ProductID;
  std::string ProductName;
  TIVRAK_JSON_RECORD(Product);
  Status Validate() const;
};

struct CPCodeContract {
  std::string ContractID;
  std::string Status;
  TIVRAK_JSON_RECORD(CPCodeContract);
  // Qualified because the member Status hides the type name in this struct; a plain Status would
  // name the text field.
  tivrak::Status Validate() const;
};

struct CPCodeTimeZone {
  std::string TimeZoneID;
  std::string TimeZoneValue;
  TIVRAK_JSON_RECORD(CPCodeTimeZone);
  Status Validate() const;
};

struct CPCodeDetails {
  reportinggroups::AccessGroup AccessGroup;
  std::string AccountID;
  json::List<CPCodeContract> Contracts;
  int64_t CPCodeID = 0;
  std::string CPCodeName;
  std::string DefaultTimeZone;
  CPCodeTimeZone OverrideTimeZone;  // empty texts when the API sends none
  json::List<Product> Products;
  bool Purgeable = false;
  std::string Type;
  TIVRAK_JSON_RECORD(CPCodeDetails);
};

// Filled from the create answer's headers only.
struct ResourceLimitsMetadata {
  // Absent means the header was missing or not a number; 0 is a real count and must not be read as
  // absent.
  std::optional<int64_t> ReportingGroupsLimitTotal;
  std::optional<int64_t> ReportingGroupsLimitRemaining;
  bool operator==(const ResourceLimitsMetadata&) const = default;
};

// ---- requests ----

struct CreateReportingGroupRequest {
  reportinggroups::AccessGroup AccessGroup;
  // Exactly one contract is accepted, though the field is a list.
  json::List<ContractCreate> Contracts;
  std::string ReportingGroupName;
  TIVRAK_JSON_RECORD(CreateReportingGroupRequest);
  Status Validate() const;
};

struct GetReportingGroupsRequest {
  int64_t ReportingGroupID = 0;
  TIVRAK_JSON_RECORD(GetReportingGroupsRequest);
  Status Validate() const;
};

// Filters for the query. There is no Validate because each may be empty, and an empty one is left
// out: with only a group and a CP code set, the query is "cpcodeId=99&groupId=grp_1".
struct ListReportingGroupsRequest {
  std::string ContractID;
  // Text rather than a number, so that a prefixed form such as "grp_1" can be given.
  std::string GroupID;
  std::string ReportingGroupName;
  std::string CPCodeID;
  TIVRAK_JSON_RECORD(ListReportingGroupsRequest);
};

struct UpdateReportingGroupRequest {
  int64_t ReportingGroupID = 0;
  std::string ReportingGroupName;
  // Exactly one contract, with at least one CP code in it.
  json::List<Contract> Contracts;
  TIVRAK_JSON_RECORD(UpdateReportingGroupRequest);
  Status Validate() const;
};

struct DeleteReportingGroupRequest {
  int64_t ReportingGroupID = 0;
  TIVRAK_JSON_RECORD(DeleteReportingGroupRequest);
  Status Validate() const;
};

struct ListProductsRequest {
  int64_t ReportingGroupID = 0;
  TIVRAK_JSON_RECORD(ListProductsRequest);
  Status Validate() const;
};

// Has no JSON form, since the contract ID goes into the path, escaped there if it holds a slash.
struct GetReportingGroupsWaterMarkLimitsRequest {
  std::string ContractID;
  Status Validate() const;
};

// Becomes the query, with empty filters left out, and so has neither a JSON description nor a
// Validate.
struct ListCPCodesRequest {
  std::string ContractID;
  std::string GroupID;
  std::string ProductID;
  std::string CPCodeName;
};

using GetCPCodesWaterMarkLimitsRequest = GetReportingGroupsWaterMarkLimitsRequest;

struct GetCPCodeRequest {
  int64_t CPCodeID = 0;
  Status Validate() const;
};

struct UpdateCPCodeRequest {
  int64_t CPCodeID = 0;
  std::string CPCodeName;
  // Absent leaves the key out of the body; false is sent as "purgeable":false.
  std::optional<bool> Purgeable;
  // Absent leaves the key out. Once present, its time zone ID must not be empty.
  std::optional<CPCodeTimeZone> OverrideTimeZone;
  json::List<CPCodeContract> Contracts;
  json::List<Product> Products;
  TIVRAK_JSON_RECORD(UpdateCPCodeRequest);
  Status Validate() const;
};

// ---- answers ----

struct CreateReportingGroupResponse : ReportingGroup {
  // The JSON description covers the base record only, so decoding the body does not fill this.
  ResourceLimitsMetadata ResourceLimits;  // from headers
  TIVRAK_JSON_RECORD(CreateReportingGroupResponse);
};
using GetReportingGroupResponse = ReportingGroup;
using UpdateReportingGroupResponse = ReportingGroup;

struct ListReportingGroupsResponse {
  json::List<ReportingGroup> Groups;
  TIVRAK_JSON_RECORD(ListReportingGroupsResponse);
};

struct ListProductsResponse {
  json::List<Product> Products;
  TIVRAK_JSON_RECORD(ListProductsResponse);
};

// One shape for both water-mark reads, of reporting groups and of CP codes; LimitType carries the
// kind, such as "reporting-groups".
struct WaterMarkLimits {
  int64_t CurrentCapacity = 0;
  int64_t Limit = 0;
  std::string LimitType;
  TIVRAK_JSON_RECORD(WaterMarkLimits);
};
using GetReportingGroupsWaterMarkLimitsResponse = WaterMarkLimits;
using GetCPCodesWaterMarkLimitsResponse = WaterMarkLimits;

struct ListCPCodesResponse {
  json::List<CPCodeDetails> CPCodes;
  TIVRAK_JSON_RECORD(ListCPCodesResponse);
};

}  // namespace tivrak::apiclient::reportinggroups
