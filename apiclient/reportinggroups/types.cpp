#include "apiclient/reportinggroups/types.h"

#include "base/validate.h"

namespace tivrak::apiclient::reportinggroups {

TIVRAK_JSON_DESCRIBE(AccessGroup,
    .Field("contractId", &AccessGroup::ContractID)
    .Field("groupId", &AccessGroup::GroupID))
TIVRAK_JSON_DESCRIBE(CPCode,
    .Field("cpcodeId", &CPCode::CPCodeID)
    .Field("cpcodeName", &CPCode::CPCodeName))
TIVRAK_JSON_DESCRIBE(Contract,
    .Field("contractId", &Contract::ContractID)
    .Field("cpcodes", &Contract::CPCodes))
TIVRAK_JSON_DESCRIBE(CPCodeCreate, .Field("cpcodeId", &CPCodeCreate::CPCodeID))
TIVRAK_JSON_DESCRIBE(ContractCreate,
    .Field("contractId", &ContractCreate::ContractID)
    .Field("cpcodes", &ContractCreate::CPCodes))
TIVRAK_JSON_DESCRIBE(ReportingGroup,
    .Field("accessGroup", &ReportingGroup::AccessGroup)
    .Field("contracts", &ReportingGroup::Contracts)
    .Field("reportingGroupId", &ReportingGroup::ReportingGroupID)
    .Field("reportingGroupName", &ReportingGroup::ReportingGroupName))
TIVRAK_JSON_DESCRIBE(Product,
    .Field("productId", &Product::ProductID)
    .Field("productName", &Product::ProductName))
TIVRAK_JSON_DESCRIBE(CPCodeContract,
    .Field("contractId", &CPCodeContract::ContractID)
    .Field("status", &CPCodeContract::Status, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CPCodeTimeZone,
    .Field("timezoneId", &CPCodeTimeZone::TimeZoneID)
    .Field("timezoneValue", &CPCodeTimeZone::TimeZoneValue))
TIVRAK_JSON_DESCRIBE(CPCodeDetails,
    .Field("accessGroup", &CPCodeDetails::AccessGroup)
    .Field("accountId", &CPCodeDetails::AccountID)
    .Field("contracts", &CPCodeDetails::Contracts)
    .Field("cpcodeId", &CPCodeDetails::CPCodeID)
    .Field("cpcodeName", &CPCodeDetails::CPCodeName)
    .Field("defaultTimezone", &CPCodeDetails::DefaultTimeZone)
    .Field("overrideTimezone", &CPCodeDetails::OverrideTimeZone)
    .Field("products", &CPCodeDetails::Products)
    .Field("purgeable", &CPCodeDetails::Purgeable)
    .Field("type", &CPCodeDetails::Type))

TIVRAK_JSON_DESCRIBE(CreateReportingGroupRequest,
    .Field("accessGroup", &CreateReportingGroupRequest::AccessGroup)
    .Field("contracts", &CreateReportingGroupRequest::Contracts)
    .Field("reportingGroupName", &CreateReportingGroupRequest::ReportingGroupName))
TIVRAK_JSON_DESCRIBE(GetReportingGroupsRequest,
    .Field("reportingGroupId", &GetReportingGroupsRequest::ReportingGroupID, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ListReportingGroupsRequest,
    .Field("contractId", &ListReportingGroupsRequest::ContractID, json::kOmitEmpty)
    .Field("groupId", &ListReportingGroupsRequest::GroupID, json::kOmitEmpty)
    .Field("reportingGroupName", &ListReportingGroupsRequest::ReportingGroupName, json::kOmitEmpty)
    .Field("cpcodeId", &ListReportingGroupsRequest::CPCodeID, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(UpdateReportingGroupRequest,
    .Field("reportingGroupId", &UpdateReportingGroupRequest::ReportingGroupID)
    .Field("reportingGroupName", &UpdateReportingGroupRequest::ReportingGroupName, json::kOmitEmpty)
    .Field("contracts", &UpdateReportingGroupRequest::Contracts, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(DeleteReportingGroupRequest,
    .Field("reportingGroupId", &DeleteReportingGroupRequest::ReportingGroupID))
TIVRAK_JSON_DESCRIBE(ListProductsRequest, .Field("reportingGroupId", &ListProductsRequest::ReportingGroupID))
TIVRAK_JSON_DESCRIBE(UpdateCPCodeRequest,
    .Field("cpcodeId", &UpdateCPCodeRequest::CPCodeID)
    .Field("cpcodeName", &UpdateCPCodeRequest::CPCodeName)
    .Field("purgeable", &UpdateCPCodeRequest::Purgeable, json::kOmitEmpty)
    .Field("overrideTimezone", &UpdateCPCodeRequest::OverrideTimeZone, json::kOmitEmpty)
    .Field("contracts", &UpdateCPCodeRequest::Contracts)
    .Field("products", &UpdateCPCodeRequest::Products))

TIVRAK_JSON_DESCRIBE(CreateReportingGroupResponse, .Base<ReportingGroup>())
TIVRAK_JSON_DESCRIBE(ListReportingGroupsResponse, .Field("groups", &ListReportingGroupsResponse::Groups))
TIVRAK_JSON_DESCRIBE(ListProductsResponse, .Field("products", &ListProductsResponse::Products))
TIVRAK_JSON_DESCRIBE(WaterMarkLimits,
    .Field("currentCapacity", &WaterMarkLimits::CurrentCapacity)
    .Field("limit", &WaterMarkLimits::Limit)
    .Field("limitType", &WaterMarkLimits::LimitType))
TIVRAK_JSON_DESCRIBE(ListCPCodesResponse, .Field("cpcodes", &ListCPCodesResponse::CPCodes))

// ---- validation ----
//
// Domain records return their failing fields (nested under the field that holds them); request
// records render the whole collection in the block layout.

namespace v = tivrak::validation;

Status AccessGroup::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ContractID, v::Required()), TIVRAK_VALIDATE(GroupID, v::Required())}.Filter();
}
Status CPCode::Validate() const { return v::Errors{TIVRAK_VALIDATE(CPCodeID, v::Required())}.Filter(); }
Status Contract::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ContractID, v::Required()), TIVRAK_VALIDATE(CPCodes, v::Required())}.Filter();
}
Status CPCodeCreate::Validate() const { return v::Errors{TIVRAK_VALIDATE(CPCodeID, v::Required())}.Filter(); }
Status ContractCreate::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ContractID, v::Required()), TIVRAK_VALIDATE(CPCodes, v::Required())}.Filter();
}
Status Product::Validate() const { return v::Errors{TIVRAK_VALIDATE(ProductID, v::Required())}.Filter(); }
tivrak::Status CPCodeContract::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ContractID, v::Required())}.Filter();
}
Status CPCodeTimeZone::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(TimeZoneID, v::Required())}.Filter();
}

Status CreateReportingGroupRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(ReportingGroupName, v::Required()),
      TIVRAK_VALIDATE(AccessGroup),
      TIVRAK_VALIDATE(Contracts, v::Required(), v::Length(1, 1)),
  });
}
Status GetReportingGroupsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ReportingGroupID, v::Required())});
}
Status UpdateReportingGroupRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(ReportingGroupID, v::Required()),
      TIVRAK_VALIDATE(ReportingGroupName, v::Required()),
      TIVRAK_VALIDATE(Contracts, v::Required(), v::Length(1, 1)),
  });
}
Status DeleteReportingGroupRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ReportingGroupID, v::Required())});
}
Status ListProductsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ReportingGroupID, v::Required())});
}
Status GetReportingGroupsWaterMarkLimitsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ContractID, v::Required())});
}
Status GetCPCodeRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CPCodeID, v::Required())});
}
Status UpdateCPCodeRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(CPCodeID, v::Required()),
      TIVRAK_VALIDATE(CPCodeName, v::Required()),
      TIVRAK_VALIDATE(Contracts, v::Required()),
      TIVRAK_VALIDATE(Products, v::Required()),
      TIVRAK_VALIDATE(OverrideTimeZone),
  });
}

}  // namespace tivrak::apiclient::reportinggroups
