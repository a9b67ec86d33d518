// Field lists and request checks of the shared-policy API's records.
#include "apiclient/fennics/v3/types.h"

#include <fmt/format.h>

#include "base/validate.h"

namespace tivrak::apiclient::fennics::v3 {

namespace v = tivrak::validation;

namespace {

// Marks a group of members that stay out of the JSON when empty. Records split their Fields calls
// around it, so the flag covers just those members and the written order still follows the list. A
// create request with no description and an empty policy type is sent as
// {"fennicType":"SKLV","groupId":3,"name":"p1"}.
constexpr unsigned kOmit = json::kOmitEmpty;

// A policy's name, with the value in the message.
v::Rule NameFormat(const std::string& name) {
  // The pattern rule is static, so it is built on the first call and shared by later ones. It has
  // to stay free of any one name; the text with the value is made anew on each call.
  static const v::Rule pattern = v::Match("^[a-z_A-Z0-9]+$");
  return pattern.Error(fmt::format("value '{}' is invalid. Must be of format: ^[a-z_A-Z0-9]+$", name));
}

// Builds the map entry by hand instead of through TIVRAK_VALIDATE, because the limit counts rules
// and has a message of its own. The key is the field name that is printed in front of the message.
v::Errors::Map::value_type RulesOf(const MatchRules& rules) {
  // The size is tested first, so a list of 5001 rules gives the length message alone and its rules
  // are not checked one by one. A list of exactly 5000 goes on to its own validation, and so does
  // an empty one, which passes.
  return {"MatchRules", rules.size() > 5000 ? Status(tivrak::Error::New("the length must be no more than 5000"))
                                            : rules.Validate()};
}

}  // namespace

// ---- shared records ----

TIVRAK_JSON_DESCRIBE(Link, .Fields(TIVRAK_JSON_MEMBERS(Href, Rel)))
TIVRAK_JSON_DESCRIBE(Page, .Fields(TIVRAK_JSON_MEMBERS(Number, Size, TotalElements, TotalPages)))
TIVRAK_JSON_DESCRIBE(ListFennicsItem, .Fields(TIVRAK_JSON_MEMBERS(FennicName, FennicType)))
TIVRAK_JSON_DESCRIBE(PolicyActivation,
                     .Fields(TIVRAK_JSON_MEMBERS(CreatedBy, CreatedDate, FinishDate, ID, Network, Operation,
                                                 PolicyID, Status, PolicyVersion, PolicyVersionDeleted,
                                                 Links)))

// ---- policies ----

TIVRAK_JSON_DESCRIBE(ActivationInfo, .Fields(TIVRAK_JSON_MEMBERS(Effective, Latest)))
TIVRAK_JSON_DESCRIBE(CurrentActivations, .Fields(TIVRAK_JSON_MEMBERS(Production, Staging)))
TIVRAK_JSON_DESCRIBE(Policy,
                     .Fields(TIVRAK_JSON_MEMBERS(FennicType, CreatedBy, CreatedDate, CurrentActivations,
                                                 Description, GroupID, ID, Links, ModifiedBy))
                         .Fields(kOmit, TIVRAK_JSON_MEMBERS(ModifiedDate))
                         .Fields(TIVRAK_JSON_MEMBERS(Name, PolicyType)))
TIVRAK_JSON_DESCRIBE(ListPoliciesResponse, .Fields(TIVRAK_JSON_MEMBERS(Content, Links, Page)))
TIVRAK_JSON_DESCRIBE(CreatePolicyRequest, .Fields(TIVRAK_JSON_MEMBERS(FennicType))
                                              .Fields(kOmit, TIVRAK_JSON_MEMBERS(Description))
                                              .Fields(TIVRAK_JSON_MEMBERS(GroupID, Name))
                                              .Fields(kOmit, TIVRAK_JSON_MEMBERS(PolicyType)))
TIVRAK_JSON_DESCRIBE(UpdatePolicyRequestBody,
                     .Fields(TIVRAK_JSON_MEMBERS(GroupID)).Fields(kOmit, TIVRAK_JSON_MEMBERS(Description)))
TIVRAK_JSON_DESCRIBE(ClonePolicyRequestBody, .Fields(kOmit, TIVRAK_JSON_MEMBERS(AdditionalVersions, GroupID))
                                                 .Fields(TIVRAK_JSON_MEMBERS(NewName)))

Status ListPoliciesRequest::Validate() const {
  // A zero counts as not given, so page 0 with size 0 passes although the minimum size is 10. Page
  // -1 with size 5 is refused on both counts.
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(Page, v::Min(0)), TIVRAK_VALIDATE(Size, v::Min(10))});
}

Status CreatePolicyRequest::Validate() const {
  // The problems of all fields are gathered into one error and printed by field name, not in the
  // order written here: Description comes before FennicType. Description and PolicyType lack the
  // Required rule, so an empty policy type passes while "OWN" is refused.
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

// Reading a policy uses this check too, since GetPolicyRequest is the same type. An ID of 0 counts
// as blank, so a request whose ID was left unset is refused.
Status DeletePolicyRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required())});
}


// Returns the filtered errors without ParseValidationErrors, because this body is checked as a
// field of UpdatePolicyRequest, and that outer check turns the whole set into the final text. The
// inner messages then appear indented between "Body: {" and "}".
Status UpdatePolicyRequestBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(GroupID, v::Required()), TIVRAK_VALIDATE(Description, v::Length(0, 255))}.Filter();
}

// Body is listed without rules of its own; its Validate supplies them. The path's ID and the body
// are both checked, so one refusal can name problems in each.
Status UpdatePolicyRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Body)});
}

// Looks at the new name alone. A group of 0 and an empty list of versions are allowed here, since
// both are left out of the JSON: a clone named "copy" sends just {"newName":"copy"}. Like the
// update body, it leaves the final formatting to the request around it.
Status ClonePolicyRequestBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(NewName, v::Required(), v::Length(0, 64), NameFormat(NewName))}.Filter();
}

// With policy 0 and the name "new name", the error lists the Body block first and the PolicyID
// line after it.
Status ClonePolicyRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Body)});
}

// ---- versions ----

TIVRAK_JSON_DESCRIBE(MatchRulesWarning, .Fields(TIVRAK_JSON_MEMBERS(Detail))
                                            .Fields(kOmit, TIVRAK_JSON_MEMBERS(JSONPointer))
                                            .Fields(TIVRAK_JSON_MEMBERS(Title, Type)))
TIVRAK_JSON_DESCRIBE(PolicyVersion,
                     .Fields(TIVRAK_JSON_MEMBERS(CreatedBy, CreatedDate, Description, ID, Immutable,
                                                 MatchRules, MatchRulesWarnings, ModifiedBy))
                         .Fields(kOmit, TIVRAK_JSON_MEMBERS(ModifiedDate))
                         .Fields(TIVRAK_JSON_MEMBERS(PolicyID, Version)))
TIVRAK_JSON_DESCRIBE(ListPolicyVersionsItem, .Fields(TIVRAK_JSON_MEMBERS(CreatedBy, CreatedDate, Description,
                                                                         ID, Immutable, Links, ModifiedBy))
                                                 .Fields(kOmit, TIVRAK_JSON_MEMBERS(ModifiedDate))
                                                 .Fields(TIVRAK_JSON_MEMBERS(PolicyID))
                                                 .Field("version", &ListPolicyVersionsItem::PolicyVersion))
TIVRAK_JSON_DESCRIBE(ListPolicyVersions, .Field("content", &ListPolicyVersions::PolicyVersions)
                                             .Fields(TIVRAK_JSON_MEMBERS(Links, Page)))
TIVRAK_JSON_DESCRIBE(CreatePolicyVersion,
                     .Fields(kOmit, TIVRAK_JSON_MEMBERS(Description)).Fields(TIVRAK_JSON_MEMBERS(MatchRules)))

Status ListPolicyVersionsRequest::Validate() const {
  // Size 9 is refused, while size 0 passes as not given. The policy ID has no such freedom,
  // because Required turns 0 down.
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Size, v::Min(10)),
                                            TIVRAK_VALIDATE(Page, v::Min(0))});
}

// Checks the members inherited from the body together with the ID that goes into the path. A
// description may have up to 255 characters, and one of 256 is refused.
Status CreatePolicyVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()),
                                            TIVRAK_VALIDATE(Description, v::Length(0, 255)), RulesOf(MatchRules)});
}

// Version 0 is refused as blank here, unlike in the version read, whose request has no check at
// all.
Status DeletePolicyVersionRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(PolicyVersion, v::Required())});
}

// The creation's checks plus the version number. A bad rule and a missing version are reported
// together, the rule's messages nested under "MatchRules".
Status UpdatePolicyVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()),
                                            TIVRAK_VALIDATE(PolicyVersion, v::Required()),
                                            TIVRAK_VALIDATE(Description, v::Length(0, 255)), RulesOf(MatchRules)});
}

// ---- activations and properties ----

TIVRAK_JSON_DESCRIBE(PolicyActivations, .Fields(TIVRAK_JSON_MEMBERS(Page))
                                            .Field("content", &PolicyActivations::Activations)
                                            .Fields(TIVRAK_JSON_MEMBERS(Links)))
TIVRAK_JSON_DESCRIBE(PolicyActivationBody, .Fields(TIVRAK_JSON_MEMBERS(Operation, Network, PolicyVersion)))
TIVRAK_JSON_DESCRIBE(ListPolicyPropertiesItem,
                     .Fields(TIVRAK_JSON_MEMBERS(GroupID, ID, Name, Network))
                         .Field("version", &ListPolicyPropertiesItem::PolicyVersion))
TIVRAK_JSON_DESCRIBE(ListActivePolicyPropertiesResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Page))
                         .Field("content", &ListActivePolicyPropertiesResponse::PolicyProperties)
                         .Fields(TIVRAK_JSON_MEMBERS(Links)))

Status PagedPolicyRequest::Validate() const {
  // Serves both the activation list and the property list through their aliases, so a change to
  // these limits reaches both operations.
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Page, v::Min(0)),
                                            TIVRAK_VALIDATE(Size, v::Min(10))});
}

// Deactivation shares this check. The operation is no field of the request: the client adds it
// when it builds the body, so there is nothing to check for it here.
Status ActivatePolicyRequest::Validate() const {
  // The network is compared as written, so "staging" in lower case is refused. An empty one is
  // reported as "cannot be blank", which is why Required is listed beside OneOf.
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(PolicyID, v::Required()),
      TIVRAK_VALIDATE(PolicyVersion, v::Required()),
      TIVRAK_VALIDATE(Network, v::Required(),
                      v::OneOf({"STAGING", "PRODUCTION"})
                          .Error("value '{{.value}}' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'")),
  });
}

// Both IDs become parts of the path, so a 0 in either one stops the request.
Status GetPolicyActivationRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(ActivationID, v::Required())});
}

}  // namespace tivrak::apiclient::fennics::v3
