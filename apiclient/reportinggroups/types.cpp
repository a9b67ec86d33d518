/*
 * Maps the API's records to their JSON names and checks requests for required fields. The
 * descriptions serve both directions, encoding request bodies and decoding answers, and their
 * order is the order of members in an encoded body. Validation runs from the outside in: a request
 * checks its own fields, the records held in them report theirs through their own Validate, and
 * the request turns the collected result into one text.
 */
#include "apiclient/reportinggroups/types.h"

#include "base/validate.h"

namespace tivrak::apiclient::reportinggroups {

// Names listed through TIVRAK_JSON_MEMBERS get their key from the member name, as ContractID
// becomes "contractId"; the CP code and time zone members have their keys written out, as in
// "cpcodeId". A member marked kOmitEmpty is left out when empty, but an optional that holds false
// is not empty and is written. Reordering entries changes the encoded text, which the tests
// compare exactly.
TIVRAK_JSON_DESCRIBE(AccessGroup, .Fields(TIVRAK_JSON_MEMBERS(ContractID, GroupID)))
TIVRAK_JSON_DESCRIBE(CPCode,
    .Field("cpcodeId", &CPCode::CPCodeID)
    .Field("cpcodeName", &CPCode::CPCodeName))
TIVRAK_JSON_DESCRIBE(Contract, .Fields(TIVRAK_JSON_MEMBERS(ContractID)).Field("cpcodes", &Contract::CPCodes))
TIVRAK_JSON_DESCRIBE(CPCodeCreate, .Field("cpcodeId", &CPCodeCreate::CPCodeID))
TIVRAK_JSON_DESCRIBE(ContractCreate,
                     .Fields(TIVRAK_JSON_MEMBERS(ContractID)).Field("cpcodes", &ContractCreate::CPCodes))
TIVRAK_JSON_DESCRIBE(ReportingGroup, .Fields(TIVRAK_JSON_MEMBERS(AccessGroup, Contracts, ReportingGroupID,
                                                                 ReportingGroupName)))
TIVRAK_JSON_DESCRIBE(Product, .Fields(TIVRAK_JSON_MEMBERS(ProductID, ProductName)))
TIVRAK_JSON_DESCRIBE(CPCodeContract, .Fields(TIVRAK_JSON_MEMBERS(ContractID))
                                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Status)))
TIVRAK_JSON_DESCRIBE(CPCodeTimeZone,
    .Field("timezoneId", &CPCodeTimeZone::TimeZoneID)
    .Field("timezoneValue", &CPCodeTimeZone::TimeZoneValue))
TIVRAK_JSON_DESCRIBE(CPCodeDetails, .Fields(TIVRAK_JSON_MEMBERS(AccessGroup, AccountID, Contracts))
                                        .Field("cpcodeId", &CPCodeDetails::CPCodeID)
                                        .Field("cpcodeName", &CPCodeDetails::CPCodeName)
                                        .Field("defaultTimezone", &CPCodeDetails::DefaultTimeZone)
                                        .Field("overrideTimezone", &CPCodeDetails::OverrideTimeZone)
                                        .Fields(TIVRAK_JSON_MEMBERS(Products, Purgeable, Type)))

TIVRAK_JSON_DESCRIBE(CreateReportingGroupRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(AccessGroup, Contracts, ReportingGroupName)))
TIVRAK_JSON_DESCRIBE(GetReportingGroupsRequest,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ReportingGroupID)))
TIVRAK_JSON_DESCRIBE(ListReportingGroupsRequest,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ContractID, GroupID, ReportingGroupName))
                         .Field("cpcodeId", &ListReportingGroupsRequest::CPCodeID, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(UpdateReportingGroupRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(ReportingGroupID))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ReportingGroupName, Contracts)))
TIVRAK_JSON_DESCRIBE(DeleteReportingGroupRequest, .Fields(TIVRAK_JSON_MEMBERS(ReportingGroupID)))
TIVRAK_JSON_DESCRIBE(ListProductsRequest, .Fields(TIVRAK_JSON_MEMBERS(ReportingGroupID)))
TIVRAK_JSON_DESCRIBE(UpdateCPCodeRequest,
                     .Field("cpcodeId", &UpdateCPCodeRequest::CPCodeID)
                         .Field("cpcodeName", &UpdateCPCodeRequest::CPCodeName)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Purgeable))
                         .Field("overrideTimezone", &UpdateCPCodeRequest::OverrideTimeZone, json::kOmitEmpty)
                         .Fields(TIVRAK_JSON_MEMBERS(Contracts, Products)))

TIVRAK_JSON_DESCRIBE(CreateReportingGroupResponse, .Base<ReportingGroup>())
TIVRAK_JSON_DESCRIBE(ListReportingGroupsResponse, .Fields(TIVRAK_JSON_MEMBERS(Groups)))
TIVRAK_JSON_DESCRIBE(ListProductsResponse, .Fields(TIVRAK_JSON_MEMBERS(Products)))
TIVRAK_JSON_DESCRIBE(WaterMarkLimits, .Fields(TIVRAK_JSON_MEMBERS(CurrentCapacity, Limit, LimitType)))
TIVRAK_JSON_DESCRIBE(ListCPCodesResponse, .Field("cpcodes", &ListCPCodesResponse::CPCodes))

// ---- validation ----
//
// Domain records return their failing fields (nested under the field that holds them); request
// records render the whole collection in the block layout.

namespace v = tivrak::validation;

// The group ID fails both when it is absent and when it is present as 0.
Status AccessGroup::Validate() const {
  // Filter keeps only the fields that failed, so the status is ok when none did.
  return v::Errors{TIVRAK_VALIDATE(ContractID, v::Required()), TIVRAK_VALIDATE(GroupID, v::Required())}.Filter();
}
// The name is not checked: an update may send a CP code with an empty name.
Status CPCode::Validate() const { return v::Errors{TIVRAK_VALIDATE(CPCodeID, v::Required())}.Filter(); }
// An empty CP code list fails as blank; in a filled one, a bad entry is reported under its index,
// as in "CPCodes[0]".
Status Contract::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ContractID, v::Required()), TIVRAK_VALIDATE(CPCodes, v::Required())}.Filter();
}
Status CPCodeCreate::Validate() const { return v::Errors{TIVRAK_VALIDATE(CPCodeID, v::Required())}.Filter(); }
Status ContractCreate::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ContractID, v::Required()), TIVRAK_VALIDATE(CPCodes, v::Required())}.Filter();
}
// Only the ID is needed; an empty product name passes.
Status Product::Validate() const { return v::Errors{TIVRAK_VALIDATE(ProductID, v::Required())}.Filter(); }
// The status text may be empty, and is then also left out of the JSON.
tivrak::Status CPCodeContract::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ContractID, v::Required())}.Filter();
}
// Reached from an update only when the override is present; the value text is not checked.
Status CPCodeTimeZone::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(TimeZoneID, v::Required())}.Filter();
}

// The access group has no rule of its own here and is checked through its own Validate. Required
// comes before Length, so no contracts at all reads "cannot be blank", while two read "the length
// must be exactly 1".
Status CreateReportingGroupRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(ReportingGroupName, v::Required()),
      TIVRAK_VALIDATE(AccessGroup),
      TIVRAK_VALIDATE(Contracts, v::Required(), v::Length(1, 1)),
  });
}
// An ID of 0, the field's default, counts as not set.
Status GetReportingGroupsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ReportingGroupID, v::Required())});
}
// Name and contracts are required here too, although the JSON description would omit them when
// empty; so a change of name must send the contract along.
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
// Also checks the CP code water-mark request, which is an alias of this type.
Status GetReportingGroupsWaterMarkLimitsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ContractID, v::Required())});
}
Status GetCPCodeRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CPCodeID, v::Required())});
}
// Contracts and products need at least one entry each, with no upper limit, unlike the single
// contract of a reporting group. The override time zone has no Required rule: absent it passes,
// present it must have an ID. Purgeable is not checked, as absent, true and false are all valid.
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
