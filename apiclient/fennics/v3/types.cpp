// Field lists and request checks of the shared-policy API's records.
#include "apiclient/fennics/v3/types.h"

#include <fmt/format.h>

#include "base/validate.h"

namespace tivrak::apiclient::fennics::v3 {

namespace v = tivrak::validation;

namespace {

constexpr unsigned kOmit = json::kOmitEmpty;

// A policy's name, with the value in the message.
v::Rule NameFormat(const std::string& name) {
  static const v::Rule pattern = v::Match("^[a-z_A-Z0-9]+$");
  return pattern.Error(fmt::format("value '{}' is invalid. Must be of format: ^[a-z_A-Z0-9]+$", name));
}

v::Errors::Map::value_type RulesOf(const MatchRules& rules) {
  return {"MatchRules", rules.size() > 5000 ? Status(tivrak::Error::New("the length must be no more than 5000"))
                                            : rules.Validate()};
}

}  // namespace

// ---- shared records ----

TIVRAK_JSON_DESCRIBE(Link, .Field("href", &Link::Href).Field("rel", &Link::Rel))
TIVRAK_JSON_DESCRIBE(Page,
    .Field("number", &Page::Number)
    .Field("size", &Page::Size)
    .Field("totalElements", &Page::TotalElements)
    .Field("totalPages", &Page::TotalPages))
TIVRAK_JSON_DESCRIBE(ListFennicsItem,
    .Field("fennicName", &ListFennicsItem::FennicName)
    .Field("fennicType", &ListFennicsItem::FennicType))
TIVRAK_JSON_DESCRIBE(PolicyActivation,
    .Field("createdBy", &PolicyActivation::CreatedBy)
    .Field("createdDate", &PolicyActivation::CreatedDate)
    .Field("finishDate", &PolicyActivation::FinishDate)
    .Field("id", &PolicyActivation::ID)
    .Field("network", &PolicyActivation::Network)
    .Field("operation", &PolicyActivation::Operation)
    .Field("policyId", &PolicyActivation::PolicyID)
    .Field("status", &PolicyActivation::Status)
    .Field("policyVersion", &PolicyActivation::PolicyVersion)
    .Field("policyVersionDeleted", &PolicyActivation::PolicyVersionDeleted)
    .Field("links", &PolicyActivation::Links))

// ---- policies ----

TIVRAK_JSON_DESCRIBE(ActivationInfo,
    .Field("effective", &ActivationInfo::Effective)
    .Field("latest", &ActivationInfo::Latest))
TIVRAK_JSON_DESCRIBE(CurrentActivations,
    .Field("production", &CurrentActivations::Production)
    .Field("staging", &CurrentActivations::Staging))
TIVRAK_JSON_DESCRIBE(Policy,
    .Field("fennicType", &Policy::FennicType)
    .Field("createdBy", &Policy::CreatedBy)
    .Field("createdDate", &Policy::CreatedDate)
    .Field("currentActivations", &Policy::CurrentActivations)
    .Field("description", &Policy::Description)
    .Field("groupId", &Policy::GroupID)
    .Field("id", &Policy::ID)
    .Field("links", &Policy::Links)
    .Field("modifiedBy", &Policy::ModifiedBy)
    .Field("modifiedDate", &Policy::ModifiedDate, kOmit)
    .Field("name", &Policy::Name)
    .Field("policyType", &Policy::PolicyType))
TIVRAK_JSON_DESCRIBE(ListPoliciesResponse,
    .Field("content", &ListPoliciesResponse::Content)
    .Field("links", &ListPoliciesResponse::Links)
    .Field("page", &ListPoliciesResponse::Page))
TIVRAK_JSON_DESCRIBE(CreatePolicyRequest,
    .Field("fennicType", &CreatePolicyRequest::FennicType)
    .Field("description", &CreatePolicyRequest::Description, kOmit)
    .Field("groupId", &CreatePolicyRequest::GroupID)
    .Field("name", &CreatePolicyRequest::Name)
    .Field("policyType", &CreatePolicyRequest::PolicyType, kOmit))
TIVRAK_JSON_DESCRIBE(UpdatePolicyRequestBody,
    .Field("groupId", &UpdatePolicyRequestBody::GroupID)
    .Field("description", &UpdatePolicyRequestBody::Description, kOmit))
TIVRAK_JSON_DESCRIBE(ClonePolicyRequestBody,
    .Field("additionalVersions", &ClonePolicyRequestBody::AdditionalVersions, kOmit)
    .Field("groupId", &ClonePolicyRequestBody::GroupID, kOmit)
    .Field("newName", &ClonePolicyRequestBody::NewName))

Status ListPoliciesRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(Page, v::Min(0)), TIVRAK_VALIDATE(Size, v::Min(10))});
}

Status CreatePolicyRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(FennicType, v::Required(),
                      v::OneOf({"QENL", "WSTM", "BROD", "SKLV", "TAZM", "GORV"})
                          .Error("value '{{.value}}' is invalid. Must be one of: 'QENL', 'WSTM', 'BROD', 'SKLV', "
                                 "'TAZM', 'GORV'")),
      TIVRAK_VALIDATE(Name, v::Required(), v::Length(0, 64), NameFormat(Name)),
      TIVRAK_VALIDATE(GroupID, v::Required()),
      TIVRAK_VALIDATE(Description, v::Length(0, 255)),
      TIVRAK_VALIDATE(PolicyType, v::OneOf({"SHARED"}).Error("value '{{.value}}' is invalid. Must be 'SHARED'")),
  });
}

Status DeletePolicyRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required())});
}


Status UpdatePolicyRequestBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(GroupID, v::Required()), TIVRAK_VALIDATE(Description, v::Length(0, 255))}.Filter();
}

Status UpdatePolicyRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Body)});
}

Status ClonePolicyRequestBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(NewName, v::Required(), v::Length(0, 64), NameFormat(NewName))}.Filter();
}

Status ClonePolicyRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Body)});
}

// ---- versions ----

TIVRAK_JSON_DESCRIBE(MatchRulesWarning,
    .Field("detail", &MatchRulesWarning::Detail)
    .Field("jsonPointer", &MatchRulesWarning::JSONPointer, kOmit)
    .Field("title", &MatchRulesWarning::Title)
    .Field("type", &MatchRulesWarning::Type))
TIVRAK_JSON_DESCRIBE(PolicyVersion,
    .Field("createdBy", &PolicyVersion::CreatedBy)
    .Field("createdDate", &PolicyVersion::CreatedDate)
    .Field("description", &PolicyVersion::Description)
    .Field("id", &PolicyVersion::ID)
    .Field("immutable", &PolicyVersion::Immutable)
    .Field("matchRules", &PolicyVersion::MatchRules)
    .Field("matchRulesWarnings", &PolicyVersion::MatchRulesWarnings)
    .Field("modifiedBy", &PolicyVersion::ModifiedBy)
    .Field("modifiedDate", &PolicyVersion::ModifiedDate, kOmit)
    .Field("policyId", &PolicyVersion::PolicyID)
    .Field("version", &PolicyVersion::Version))
TIVRAK_JSON_DESCRIBE(ListPolicyVersionsItem,
    .Field("createdBy", &ListPolicyVersionsItem::CreatedBy)
    .Field("createdDate", &ListPolicyVersionsItem::CreatedDate)
    .Field("description", &ListPolicyVersionsItem::Description)
    .Field("id", &ListPolicyVersionsItem::ID)
    .Field("immutable", &ListPolicyVersionsItem::Immutable)
    .Field("links", &ListPolicyVersionsItem::Links)
    .Field("modifiedBy", &ListPolicyVersionsItem::ModifiedBy)
    .Field("modifiedDate", &ListPolicyVersionsItem::ModifiedDate, kOmit)
    .Field("policyId", &ListPolicyVersionsItem::PolicyID)
    .Field("version", &ListPolicyVersionsItem::PolicyVersion))
TIVRAK_JSON_DESCRIBE(ListPolicyVersions,
    .Field("content", &ListPolicyVersions::PolicyVersions)
    .Field("links", &ListPolicyVersions::Links)
    .Field("page", &ListPolicyVersions::Page))
TIVRAK_JSON_DESCRIBE(CreatePolicyVersion,
    .Field("description", &CreatePolicyVersion::Description, kOmit)
    .Field("matchRules", &CreatePolicyVersion::MatchRules))

Status ListPolicyVersionsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Size, v::Min(10)),
                                            TIVRAK_VALIDATE(Page, v::Min(0))});
}

Status CreatePolicyVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()),
                                            TIVRAK_VALIDATE(Description, v::Length(0, 255)), RulesOf(MatchRules)});
}

Status DeletePolicyVersionRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(PolicyVersion, v::Required())});
}

Status UpdatePolicyVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()),
                                            TIVRAK_VALIDATE(PolicyVersion, v::Required()),
                                            TIVRAK_VALIDATE(Description, v::Length(0, 255)), RulesOf(MatchRules)});
}

// ---- activations and properties ----

TIVRAK_JSON_DESCRIBE(PolicyActivations,
    .Field("page", &PolicyActivations::Page)
    .Field("content", &PolicyActivations::Activations)
    .Field("links", &PolicyActivations::Links))
TIVRAK_JSON_DESCRIBE(PolicyActivationBody,
    .Field("operation", &PolicyActivationBody::Operation)
    .Field("network", &PolicyActivationBody::Network)
    .Field("policyVersion", &PolicyActivationBody::PolicyVersion))
TIVRAK_JSON_DESCRIBE(ListPolicyPropertiesItem,
    .Field("groupId", &ListPolicyPropertiesItem::GroupID)
    .Field("id", &ListPolicyPropertiesItem::ID)
    .Field("name", &ListPolicyPropertiesItem::Name)
    .Field("network", &ListPolicyPropertiesItem::Network)
    .Field("version", &ListPolicyPropertiesItem::PolicyVersion))
TIVRAK_JSON_DESCRIBE(ListActivePolicyPropertiesResponse,
    .Field("page", &ListActivePolicyPropertiesResponse::Page)
    .Field("content", &ListActivePolicyPropertiesResponse::PolicyProperties)
    .Field("links", &ListActivePolicyPropertiesResponse::Links))

Status PagedPolicyRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Page, v::Min(0)),
                                            TIVRAK_VALIDATE(Size, v::Min(10))});
}

Status ActivatePolicyRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(PolicyID, v::Required()),
      TIVRAK_VALIDATE(PolicyVersion, v::Required()),
      TIVRAK_VALIDATE(Network, v::Required(),
                      v::OneOf({"STAGING", "PRODUCTION"})
                          .Error("value '{{.value}}' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'")),
  });
}

Status GetPolicyActivationRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(ActivationID, v::Required())});
}

}  // namespace tivrak::apiclient::fennics::v3
