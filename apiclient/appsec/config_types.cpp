/*
 * Ties record members to their JSON keys and defines the checks on the requests. A descriptor
 * lists pairs of key and member, and a member it leaves out, such as ConfigID in
 * UpdateConfigurationRequest, has no place in the record's JSON. A Validate method reads nothing
 * but its own record, gathers labelled rule results and hands them to ListForm or BlockForm, which
 * turn them into a Status. No state is shared or kept between calls, so records can be checked in
 * any order and as often as needed.
 */
#include "apiclient/appsec/types.h"

// Last: it defines short macro names.
#include "apiclient/appsec/check.h"

// clang-format off
namespace tivrak::apiclient::appsec {

using internal::BlockForm;
using internal::ListForm;
using internal::PolicyIDs;
using internal::VersionIDs;
namespace v = tivrak::validation;

// The second argument is deliberately empty: the record has no members to map, yet it still needs
// a descriptor to be used like the other JSON records.
APPSEC_DESCRIBE(EmptyResponse, )

// ---- configurations ----

APPSEC_DESCRIBE(GetConfigurationResponse, O("description", Description) O("fileType", FileType) O("id", ID)
    O("latestVersion", LatestVersion) O("name", Name) O("stagingVersion", StagingVersion)
    O("targetProduct", TargetProduct) O("productionHostnames", ProductionHostnames)
    O("productionVersion", ProductionVersion))
APPSEC_DESCRIBE(GetConfigurationsResponse, O("configurations", Configurations))
APPSEC_DESCRIBE(CreateConfigurationRequest, F("name", Name) F("description", Description)
    F("contractId", ContractID) F("groupId", GroupID) F("hostnames", Hostnames))
APPSEC_DESCRIBE(CreateConfigurationResponse, F("configId", ConfigID) F("version", Version)
    F("description", Description) F("name", Name))
APPSEC_DESCRIBE(UpdateConfigurationRequest, F("name", Name) F("description", Description))
APPSEC_DESCRIBE(UpdateConfigurationResponse, F("name", Name) F("description", Description))

Status VersionRequest::Validate() const { return ListForm(VersionIDs(ConfigID, Version)); }
// Takes the same two checks as VersionRequest and differs in the wording of the failure alone, so
// swapping the record type in an operation changes its error text.
Status VersionBlockRequest::Validate() const { return BlockForm(VersionIDs(ConfigID, Version)); }
// PolicyIDs puts the policy beside the configuration and version, so a request lacking several of
// them is judged as a whole and not one field at a time.
Status PolicyRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }
Status PolicyBlockRequest::Validate() const { return BlockForm(PolicyIDs(ConfigID, Version, PolicyID)); }
Status PolicyRuleRequest::Validate() const {
  // The fourth argument adds the rule number to the three checks PolicyIDs already makes. With
  // RuleID left at 0 and the rest set, RuleID is the one field at issue.
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(RuleID)}));
}

// This check also guards removal, because RemoveConfigurationRequest is an alias of the same
// record. A rule added here applies to both operations.
Status GetConfigurationRequest::Validate() const { return ListForm({APPSEC_REQUIRED(ConfigID)}); }
// Name and Description are left out of the check, so an update with either of them empty gets
// through it.
Status UpdateConfigurationRequest::Validate() const { return ListForm({APPSEC_REQUIRED(ConfigID)}); }

// ---- clones and versions ----

APPSEC_DESCRIBE(CreateConfigurationCloneCreateFrom, F("configId", ConfigID) F("version", Version))
APPSEC_DESCRIBE(CreateConfigurationCloneRequest, F("name", Name) F("description", Description)
    F("contractId", ContractID) F("groupId", GroupID) F("hostnames", Hostnames) F("createFrom", CreateFrom))
APPSEC_DESCRIBE(ConfigurationCloneProduction, F("status", Status) F("time", Time))
APPSEC_DESCRIBE(ConfigurationCloneStaging, F("status", Status))
APPSEC_DESCRIBE(GetConfigurationVersionCloneResponse, F("configId", ConfigID) F("configName", ConfigName)
    F("version", Version) F("versionNotes", VersionNotes) F("createDate", CreateDate) F("createdBy", CreatedBy)
    F("basedOn", BasedOn) F("production", Production) F("staging", Staging))
APPSEC_DESCRIBE(EnvironmentStatus, O("status", Status) F("time", Time))
APPSEC_DESCRIBE(GetConfigurationVersionsResponseVersionListItem, O("configId", ConfigID)
    F("production", Production) F("staging", Staging) O("version", Version) O("basedOn", BasedOn))
APPSEC_DESCRIBE(GetConfigurationVersionsResponse, O("configId", ConfigID) O("configName", ConfigName)
    O("lastCreatedVersion", LastCreatedVersion) O("page", Page) O("pageSize", PageSize)
    O("totalSize", TotalSize) O("versionList", VersionList))
APPSEC_DESCRIBE(GetConfigurationVersionResponse, O("basedOn", BasedOn) O("configId", ConfigID)
    O("configName", ConfigName) F("createDate", CreateDate) O("createdBy", CreatedBy)
    F("production", Production) F("staging", Staging) O("version", Version) O("versionNotes", VersionNotes))
APPSEC_DESCRIBE(CreateConfigurationVersionCloneRequest, F("createFromVersion", CreateFromVersion)
    F("ruleUpdate", RuleUpdate))

Status CreateConfigurationCloneRequest::Validate() const {
  // The required field sits in the nested CreateFrom record, so its label is written by hand;
  // CreateFromConfigID is no member's name but joins the two levels.
  return ListForm({{"CreateFromConfigID", v::Validate(CreateFrom.ConfigID, v::Required())}});
}
// The version copied is reported as "Version".
Status CreateConfigurationVersionCloneRequest::Validate() const {
  // The label is spelled out since it differs from the member's name: with ConfigID 5 and
  // CreateFromVersion left at 0, the failure speaks of Version. RuleUpdate isn't checked because
  // false is a valid choice.
  return ListForm({APPSEC_REQUIRED(ConfigID), {"Version", v::Validate(CreateFromVersion, v::Required())}});
}

// ---- contracts and groups ----

APPSEC_DESCRIBE(ContractGroup, F("contractId", ContractID) F("displayName", DisplayName) F("groupId", GroupID))
APPSEC_DESCRIBE(GetContractsGroupsResponse, F("contract_groups", ContractGroups))

// ---- activations ----

APPSEC_DESCRIBE(ActivationConfigResponseItem, F("configId", ConfigID) F("configName", ConfigName)
    F("configVersion", ConfigVersion) F("previousConfigVersion", PreviousConfigVersion))
APPSEC_DESCRIBE(GetActivationsResponse, F("dispatchCount", DispatchCount) F("activationId", ActivationID)
    F("action", Action) F("status", Status) F("network", Network) F("estimate", Estimate)
    F("createdBy", CreatedBy) F("createDate", CreateDate) F("activationConfigs", ActivationConfigs))
APPSEC_DESCRIBE(ActivationConfigRequestItem, F("configId", ConfigID) F("configVersion", ConfigVersion))
APPSEC_DESCRIBE(CreateActivationsRequest, F("action", Action) F("network", Network) F("note", Note)
    F("notificationEmails", NotificationEmails) F("activationConfigs", ActivationConfigs))
APPSEC_DESCRIBE(RemoveActivationsRequest, F("action", Action) F("network", Network) F("note", Note)
    F("notificationEmails", NotificationEmails) F("activationConfigs", ActivationConfigs))
APPSEC_DESCRIBE(Activation, F("activationId", ActivationID) F("version", Version) F("status", Status)
    F("Network", Network) F("activatedBy", ActivatedBy) F("activationDate", ActivationDate) F("notes", Notes)
    F("notificationEmails", NotificationEmails))
APPSEC_DESCRIBE(GetActivationHistoryResponse, F("configId", ConfigID) O("activationHistory", ActivationHistory))

Status GetActivationsRequest::Validate() const {
  // The label is part of the error text and is all lower case here, unlike the member's name.
  // Anything that compares messages depends on this spelling.
  return ListForm({{"activationid", v::Validate(ActivationID, v::Required())}});
}
Status GetActivationHistoryRequest::Validate() const {
  // Labelled like the JSON key, not like the member, so the text differs from that of the checks
  // made with APPSEC_REQUIRED(ConfigID).
  return ListForm({{"configId", v::Validate(ConfigID, v::Required())}});
}

// ---- host moves ----

APPSEC_DESCRIBE(ConfigInfo, F("configId", ConfigID) F("configName", ConfigName)
    F("configVersion", ConfigVersion) F("invalidHosts", InvalidHosts))
APPSEC_DESCRIBE(HostToMove, F("allowed", Allowed) F("fromConfig", FromConfig) F("host", Host)
    F("toConfig", ToConfig))
APPSEC_DESCRIBE(GetHostMoveValidationResponse, F("hostsToMove", HostsToMove) F("network", Network))
APPSEC_DESCRIBE(AcknowledgedInvalidHostsByConfig, F("configId", ConfigID) F("invalidHosts", InvalidHosts))
APPSEC_DESCRIBE(CreateActivationsWithHostMoveRequest, F("action", Action) F("network", Network) F("note", Note)
    F("notificationEmails", NotificationEmails) F("acknowledgedInvalidHosts", AcknowledgedInvalidHosts)
    F("acknowledgedInvalidHostsByConfig", AcknowledgedInvalidHostsByConfig) F("hostsToMove", HostsToMove)
    F("supportId", SupportID))
APPSEC_DESCRIBE(ActivationConfig, F("configId", ConfigID) F("configName", ConfigName)
    F("configVersion", ConfigVersion))
APPSEC_DESCRIBE(CreateActivationsWithHostMoveResponse, F("action", Action)
    F("activationConfigs", ActivationConfigs) F("activationId", ActivationID) F("createDate", CreateDate)
    F("createdBy", CreatedBy) F("network", Network) F("status", Status))

namespace {
// A network the host moves admit, compared exactly.
v::Errors::Map::value_type NetworkRule(const std::string& network) {
  // Returns a finished entry for the callers' brace lists, so both host move requests admit the
  // same two names. "STAGING" passes and "staging" fails. Required stands next to the list so that
  // an empty network doesn't depend on how the list rule treats it.
  return {"Network", v::Validate(network, v::Required(), v::In({"PRODUCTION", "STAGING"}))};
}
}  // namespace

Status GetHostMoveValidationRequest::Validate() const {
  // The entries in the braces are evaluated before BlockForm is called, so a bad network is still
  // looked at when ConfigID is missing too.
  return BlockForm({APPSEC_REQUIRED(ConfigID), APPSEC_REQUIRED(ConfigVersion), NetworkRule(Network)});
}
Status CreateActivationsWithHostMoveRequest::Validate() const {
  // Action must be present, but its text is not compared with a list as the network is. The note,
  // emails, host lists and SupportID are not examined, so they may stay empty.
  return BlockForm({APPSEC_REQUIRED(ConfigID), APPSEC_REQUIRED(ConfigVersion), APPSEC_REQUIRED(Action),
                    NetworkRule(Network)});
}

// ---- failover hostnames and export ----

APPSEC_DESCRIBE(HostnameListItem, F("hostname", Hostname))
APPSEC_DESCRIBE(GetFailoverHostnamesResponse, F("hostnameList", HostnameList))

Status GetExportConfigurationRequest::Validate() const {
  // There is no Required rule, which is what lets an empty Source through. "TF" passes as well,
  // while "tf" or another format gets the custom message with the value filled in.
  return BlockForm({TIVRAK_VALIDATE(
      Source, v::OneOf({"TF"}).Error("value '{{.value}}' is invalid. Must be one of: 'TF' or empty"))});
}

// ---- selectable and selected hostnames ----

APPSEC_DESCRIBE(GetSelectableHostnamesResponseAvailableSetItem, O("activeInProduction", ActiveInProduction)
    O("activeInStaging", ActiveInStaging) O("arlInclusion", ArlInclusion) O("hostname", Hostname)
    O("configIdInProduction", ConfigIDInProduction) O("configNameInProduction", ConfigNameInProduction))
APPSEC_DESCRIBE(GetSelectableHostnamesResponse, O("configId", ConfigID) O("configVersion", ConfigVersion)
    O("protectARLInclusionHost", ProtectARLInclusionHost) O("availableSet", AvailableSet))
// The record and its one member share a name.
APPSEC_DESCRIBE(appsec::Hostname, F("hostname", Hostname))
APPSEC_DESCRIBE(UpdateSelectedHostnamesRequest, F("configId", ConfigID) F("version", Version)
    F("hostnameList", HostnameList))
APPSEC_DESCRIBE(GetSelectedHostnameResponse, F("hostnameList", HostnameList))
APPSEC_DESCRIBE(GetSelectedHostnamesResponse, O("hostnameList", HostnameList))
APPSEC_DESCRIBE(GetFZQSelectedHostnamesResponse, O("protectedHostnames", ProtectedHosts)
    O("evalHostnames", EvaluatedHosts))
APPSEC_DESCRIBE(UpdateFZQSelectedHostnamesRequest, F("configId", ConfigID) F("version", Version)
    F("securityPolicyID", SecurityPolicyID) F("protectedHostnames", ProtectedHosts)
    F("evalHostnames", EvaluatedHosts))
APPSEC_DESCRIBE(UpdateFZQSelectedHostnamesResponse, F("protectedHostnames", ProtectedHosts)
    F("evalHostnames", EvaluatedHosts))

// Either route needs every segment it sends: a version of the configuration, or a contract and group.
Status GetSelectableHostnamesRequest::Validate() const {
  // A nonzero ConfigID picks the first route and ends the check here. With ConfigID 7 and Version
  // 3 the contract and group are not looked at, even if they are set.
  if (ConfigID != 0) return ListForm({APPSEC_REQUIRED(Version)});
  // Reached with ConfigID 0. A ContractID with GroupID 0 isn't enough, as this route needs both;
  // Version is ignored.
  return ListForm({APPSEC_REQUIRED(ContractID), APPSEC_REQUIRED(GroupID)});
}
Status UpdateSelectedHostnamesRequest::Validate() const {
  // HostnameList must stay out of this check: the reads are aliases of this record and leave the
  // list empty, so requiring it would make them fail.
  return ListForm({APPSEC_REQUIRED(ConfigID), APPSEC_REQUIRED(Version)});
}
Status GetFZQSelectedHostnamesRequest::Validate() const {
  // The policy is needed on top of the version, because these lists belong to one security policy
  // and not to the whole configuration version.
  return ListForm({APPSEC_REQUIRED(ConfigID), APPSEC_REQUIRED(Version), APPSEC_REQUIRED(SecurityPolicyID)});
}
Status UpdateFZQSelectedHostnamesRequest::Validate() const {
  // Neither host list is checked, so an update may carry an empty one.
  return ListForm({APPSEC_REQUIRED(ConfigID), APPSEC_REQUIRED(Version), APPSEC_REQUIRED(SecurityPolicyID)});
}

// ---- version notes ----

APPSEC_DESCRIBE(GetVersionNotesResponse, F("notes", Notes))
APPSEC_DESCRIBE(UpdateVersionNotesRequest, F("notes", Notes))

Status UpdateVersionNotesRequest::Validate() const {
  // Notes is not required, so empty notes can be sent; a Required rule on it would rule that out.
  return ListForm({APPSEC_REQUIRED(ConfigID), APPSEC_REQUIRED(Version)});
}

}  // namespace tivrak::apiclient::appsec
// clang-format on
