// Records of configurations and their versions, activations and host moves, failover, selectable
// and selected hostnames, and version notes.
#pragma once

#include <cstdint>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::appsec {

// The answer of an operation that returns nothing but success: any JSON object (or null) decodes.
struct EmptyResponse {
  // This line declares the record's JSON side, and an APPSEC_DESCRIBE in config_types.cpp supplies
  // the keys. The two go together: a new member needs an entry there before it takes part in the
  // JSON.
  TIVRAK_JSON_RECORD(EmptyResponse);
};

// ---- requests that name only where they act ----
// A configuration version, a security policy in it, or a rule of that policy. A failed check is
// worded on one line, or, by the Block records, one line per field.

struct VersionRequest {
  // Zero stands for not set, here and in the other numeric identifiers that the checks require.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  // Several operations share this check through the aliases of VersionRequest, among them reading
  // and removing a version and reading its notes.
  Status Validate() const;
};

// Has the same members as VersionRequest but is a type of its own, because the type decides which
// form the error text takes.
struct VersionBlockRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  Status Validate() const;
};

struct PolicyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  // A string, unlike the numeric identifiers beside it, so not set means empty here and not 0.
  std::string PolicyID;
  Status Validate() const;
};

struct PolicyBlockRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // Checks the same three fields as PolicyRequest; pick between the two records by the error
  // layout an operation has to give.
  Status Validate() const;
};

struct PolicyRuleRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // Counts as missing while it is 0, just as the configuration and version do.
  int64_t RuleID = 0;
  Status Validate() const;
};

// ---- configurations ----

struct GetConfigurationsRequest {
  // This record has neither a JSON descriptor nor a check, so both members may be left unset
  // without an error from here.
  int64_t ConfigID = 0;
  std::string Name;
};

struct GetConfigurationResponse {
  std::string Description;
  std::string FileType;
  int64_t ID = 0;
  // Three version numbers describe one configuration: this one, StagingVersion and
  // ProductionVersion. They are separate members and may differ, so don't use one in place of
  // another.
  int64_t LatestVersion = 0;
  std::string Name;
  int64_t StagingVersion = 0;
  std::string TargetProduct;
  json::List<std::string> ProductionHostnames;
  int64_t ProductionVersion = 0;
  TIVRAK_JSON_RECORD(GetConfigurationResponse);
};

struct GetConfigurationsResponse {
  // Holds full GetConfigurationResponse records, so a change to that record's keys affects the
  // list and the single read alike.
  json::List<GetConfigurationResponse> Configurations;
  TIVRAK_JSON_RECORD(GetConfigurationsResponse);
};

struct GetConfigurationRequest {
  int64_t ConfigID = 0;
  Status Validate() const;
};
using RemoveConfigurationRequest = GetConfigurationRequest;
using RemoveConfigurationResponse = EmptyResponse;

// Has no Validate method, so missing fields are not caught by this record.
struct CreateConfigurationRequest {
  std::string Name;
  std::string Description;
  std::string ContractID;
  int64_t GroupID = 0;
  json::List<std::string> Hostnames;
  TIVRAK_JSON_RECORD(CreateConfigurationRequest);
};

// Also the answer to cloning a configuration, through the alias below. A member added for one of
// the two operations shows up in the other.
struct CreateConfigurationResponse {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string Description;
  std::string Name;
  TIVRAK_JSON_RECORD(CreateConfigurationResponse);
};
using CreateConfigurationCloneResponse = CreateConfigurationResponse;

struct UpdateConfigurationRequest {
  // Needed by Validate but absent from the descriptor, so it tells which configuration is meant
  // without being part of the JSON.
  int64_t ConfigID = 0;
  std::string Name;
  std::string Description;
  TIVRAK_JSON_RECORD(UpdateConfigurationRequest);
  Status Validate() const;
};

struct UpdateConfigurationResponse {
  std::string Name;
  std::string Description;
  TIVRAK_JSON_RECORD(UpdateConfigurationResponse);
};

// ---- clones and versions ----

// The version a new configuration copies.
struct CreateConfigurationCloneCreateFrom {
  // The request that holds this record reports it as CreateFromConfigID when it is missing.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  TIVRAK_JSON_RECORD(CreateConfigurationCloneCreateFrom);
};

struct CreateConfigurationCloneRequest {
  std::string Name;
  std::string Description;
  std::string ContractID;
  int64_t GroupID = 0;
  json::List<std::string> Hostnames;
  // Held by value, so it exists even when the caller never fills it in; its ConfigID is then 0,
  // and that is what Validate tests.
  CreateConfigurationCloneCreateFrom CreateFrom;
  TIVRAK_JSON_RECORD(CreateConfigurationCloneRequest);
  Status Validate() const;
};

struct ConfigurationCloneProduction {
  // The member takes the name of the Status result type and hides it inside the record. A Validate
  // method added here would have to qualify its return type.
  std::string Status;
  // The type is qualified because the member is called Time too; the bare name would clash with it
  // within the record.
  tivrak::Time Time;
  TIVRAK_JSON_RECORD(ConfigurationCloneProduction);
};

// Carries no time, unlike the production side, which is why the clone answer uses two types where
// the other version records use EnvironmentStatus twice.
struct ConfigurationCloneStaging {
  std::string Status;
  TIVRAK_JSON_RECORD(ConfigurationCloneStaging);
};

// One version of a configuration.
struct GetConfigurationVersionCloneResponse {
  // This record answers reading a version, reading a clone and creating one, by way of the aliases
  // below, so its keys have to suit all three.
  int64_t ConfigID = 0;
  std::string ConfigName;
  int64_t Version = 0;
  std::string VersionNotes;
  tivrak::Time CreateDate;
  std::string CreatedBy;
  // Number of the version this one was made from, within the meaning of the basedOn key; it stays
  // 0 until something is decoded into it.
  int64_t BasedOn = 0;
  ConfigurationCloneProduction Production;
  ConfigurationCloneStaging Staging;
  TIVRAK_JSON_RECORD(GetConfigurationVersionCloneResponse);
};
using GetConfigurationCloneResponse = GetConfigurationVersionCloneResponse;
using CreateConfigurationVersionCloneResponse = GetConfigurationVersionCloneResponse;

// A version addressed by its configuration and number.
using GetConfigurationVersionRequest = VersionRequest;
using GetConfigurationCloneRequest = GetConfigurationVersionRequest;
using GetConfigurationVersionCloneRequest = GetConfigurationVersionRequest;
using RemoveConfigurationVersionCloneRequest = GetConfigurationVersionRequest;
using RemoveConfigurationVersionCloneResponse = EmptyResponse;

// Has no check of its own, so ConfigID 0 is not caught here as it is in VersionRequest.
struct GetConfigurationVersionsRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
};

// The state of a version on one network.
struct EnvironmentStatus {
  std::string Status;
  tivrak::Time Time;
  TIVRAK_JSON_RECORD(EnvironmentStatus);
};

// A shorter form of GetConfigurationVersionResponse for lists: it has no creation data or notes,
// so those have to come from reading the single version.
struct GetConfigurationVersionsResponseVersionListItem {
  int64_t ConfigID = 0;
  EnvironmentStatus Production;
  EnvironmentStatus Staging;
  int64_t Version = 0;
  int64_t BasedOn = 0;
  TIVRAK_JSON_RECORD(GetConfigurationVersionsResponseVersionListItem);
};

struct GetConfigurationVersionsResponse {
  int64_t ConfigID = 0;
  std::string ConfigName;
  // Belongs to the configuration as a whole and not to the page, so it need not be among the
  // entries of VersionList.
  int64_t LastCreatedVersion = 0;
  int64_t Page = 0;
  int64_t PageSize = 0;
  // Kept apart from PageSize, and VersionList may hold fewer entries than this; use the list's own
  // size to walk it.
  int64_t TotalSize = 0;
  json::List<GetConfigurationVersionsResponseVersionListItem> VersionList;
  TIVRAK_JSON_RECORD(GetConfigurationVersionsResponse);
};

struct GetConfigurationVersionResponse {
  int64_t BasedOn = 0;
  int64_t ConfigID = 0;
  std::string ConfigName;
  tivrak::Time CreateDate;
  std::string CreatedBy;
  EnvironmentStatus Production;
  EnvironmentStatus Staging;
  int64_t Version = 0;
  std::string VersionNotes;
  TIVRAK_JSON_RECORD(GetConfigurationVersionResponse);
};

struct CreateConfigurationVersionCloneRequest {
  // Checked but not part of the JSON, whose two keys are createFromVersion and ruleUpdate.
  int64_t ConfigID = 0;
  // A failed check calls this field Version, so search for that word when tracing an error back to
  // it.
  int64_t CreateFromVersion = 0;
  bool RuleUpdate = false;
  TIVRAK_JSON_RECORD(CreateConfigurationVersionCloneRequest);
  Status Validate() const;
};

// ---- contracts and groups ----

// ContractID and GroupID narrow the answer; nothing of the record is sent.
struct GetContractsGroupsRequest {
  // The record has no JSON descriptor and no check, so unset members raise no error here.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string ContractID;
  int64_t GroupID = 0;
};

struct ContractGroup {
  std::string ContractID;
  std::string DisplayName;
  int64_t GroupID = 0;
  TIVRAK_JSON_RECORD(ContractGroup);
};

struct GetContractsGroupsResponse {
  json::List<ContractGroup> ContractGroups;
  TIVRAK_JSON_RECORD(GetContractsGroupsResponse);
};

// ---- activations ----

struct GetActivationsRequest {
  // Validate requires it, and a failure names it activationid.
  int64_t ActivationID = 0;
  Status Validate() const;
};

// One configuration version of an activation request.
struct ActivationConfigResponseItem {
  int64_t ConfigID = 0;
  std::string ConfigName;
  int64_t ConfigVersion = 0;
  // Present in answers only; ActivationConfigRequestItem has no such member, so a caller can't
  // send it.
  int64_t PreviousConfigVersion = 0;
  TIVRAK_JSON_RECORD(ActivationConfigResponseItem);
};

// One activation request as the API reports it.
struct GetActivationsResponse {
  int64_t DispatchCount = 0;
  // Creating and removing an activation yield this same record through the aliases below, so this
  // identifier can be put in a GetActivationsRequest to ask for the state later.
  int64_t ActivationID = 0;
  std::string Action;
  std::string Status;
  std::string Network;
  std::string Estimate;
  std::string CreatedBy;
  tivrak::Time CreateDate;
  json::List<ActivationConfigResponseItem> ActivationConfigs;
  TIVRAK_JSON_RECORD(GetActivationsResponse);
};
using CreateActivationsResponse = GetActivationsResponse;
using RemoveActivationsResponse = GetActivationsResponse;

// Names the version by its two numbers alone. The answer's counterpart adds the configuration's
// name and the previous version, so the two can't be swapped.
struct ActivationConfigRequestItem {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  TIVRAK_JSON_RECORD(ActivationConfigRequestItem);
};

struct CreateActivationsRequest {
  std::string Action;
  std::string Network;
  std::string Note;
  json::List<std::string> NotificationEmails;
  // A list, so one request can cover versions of several configurations, for instance version 3 of
  // one and version 8 of another.
  json::List<ActivationConfigRequestItem> ActivationConfigs;
  TIVRAK_JSON_RECORD(CreateActivationsRequest);
};

// Posted to the activations like a creation; Action tells the API what to do.
struct RemoveActivationsRequest {
  // Left out of the descriptor, so setting it does not change the JSON; the configurations meant
  // are given in ActivationConfigs.
  int64_t ActivationID = 0;
  std::string Action;
  std::string Network;
  std::string Note;
  json::List<std::string> NotificationEmails;
  json::List<ActivationConfigRequestItem> ActivationConfigs;
  TIVRAK_JSON_RECORD(RemoveActivationsRequest);
};

struct GetActivationHistoryRequest {
  int64_t ConfigID = 0;
  // Requires ConfigID alone, as the history covers the configuration and not a single version.
  Status Validate() const;
};

// One entry of the activation history.
struct Activation {
  int64_t ActivationID = 0;
  // The configuration version this entry is about; the configuration itself is named once, in the
  // enclosing answer.
  int64_t Version = 0;
  std::string Status;
  std::string Network;
  std::string ActivatedBy;
  tivrak::Time ActivationDate;
  std::string Notes;
  json::List<std::string> NotificationEmails;
  TIVRAK_JSON_RECORD(Activation);
};

struct GetActivationHistoryResponse {
  int64_t ConfigID = 0;
  json::List<Activation> ActivationHistory;
  TIVRAK_JSON_RECORD(GetActivationHistoryResponse);
};

// ---- host moves ----

struct GetHostMoveValidationRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string Network;  // "PRODUCTION" or "STAGING"
  Status Validate() const;
};

// Describes either side of a move, so HostToMove holds it twice, as the source and as the target.
struct ConfigInfo {
  int64_t ConfigID = 0;
  std::string ConfigName;
  int64_t ConfigVersion = 0;
  json::List<std::string> InvalidHosts;
  TIVRAK_JSON_RECORD(ConfigInfo);
};

// A hostname that the version would take over from another configuration.
struct HostToMove {
  // Starts as false, so a record that was never filled in does not claim that the move is allowed.
  bool Allowed = false;
  ConfigInfo FromConfig;
  std::string Host;
  ConfigInfo ToConfig;
  TIVRAK_JSON_RECORD(HostToMove);
};

struct GetHostMoveValidationResponse {
  // The entries have the same type as those in CreateActivationsWithHostMoveRequest, so they can
  // be copied from this answer into that request unchanged.
  json::List<HostToMove> HostsToMove;
  std::string Network;
  TIVRAK_JSON_RECORD(GetHostMoveValidationResponse);
};

struct AcknowledgedInvalidHostsByConfig {
  int64_t ConfigID = 0;
  json::List<std::string> InvalidHosts;
  TIVRAK_JSON_RECORD(AcknowledgedInvalidHostsByConfig);
};

struct CreateActivationsWithHostMoveRequest {
  // This and ConfigVersion are required by Validate but missing from the descriptor, so the JSON
  // does not carry them at the top level.
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string Action;
  std::string Network;
  std::string Note;
  json::List<std::string> NotificationEmails;
  json::List<std::string> AcknowledgedInvalidHosts;
  // Qualified because the member has the same name as its element type. The list keeps hosts per
  // configuration, while AcknowledgedInvalidHosts is a flat list of names.
  json::List<appsec::AcknowledgedInvalidHostsByConfig> AcknowledgedInvalidHostsByConfig;
  json::List<HostToMove> HostsToMove;
  std::string SupportID;
  TIVRAK_JSON_RECORD(CreateActivationsWithHostMoveRequest);
  Status Validate() const;
};

struct ActivationConfig {
  int64_t ConfigID = 0;
  std::string ConfigName;
  int64_t ConfigVersion = 0;
  TIVRAK_JSON_RECORD(ActivationConfig);
};

struct CreateActivationsWithHostMoveResponse {
  std::string Action;
  json::List<ActivationConfig> ActivationConfigs;
  int64_t ActivationID = 0;
  tivrak::Time CreateDate;
  std::string CreatedBy;
  std::string Network;
  std::string Status;
  TIVRAK_JSON_RECORD(CreateActivationsWithHostMoveResponse);
};

// ---- failover hostnames ----

struct GetFailoverHostnamesRequest {
  int64_t ConfigID = 0;
};

struct HostnameListItem {
  std::string Hostname;
  TIVRAK_JSON_RECORD(HostnameListItem);
};

// ConfigID is the configuration asked for; no version is known.
struct GetFailoverHostnamesResponse {
  // Has no key in the descriptor, so decoding doesn't fill it; the code that makes the request has
  // to set it.
  int64_t ConfigID = 0;
  // Also without a key, so it stays 0 after decoding and must not be read as a version number.
  int64_t ConfigVersion = 0;
  json::List<HostnameListItem> HostnameList;
  TIVRAK_JSON_RECORD(GetFailoverHostnamesResponse);
};

// ---- export ----

struct GetExportConfigurationRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string Source;  // empty or "TF"
  Status Validate() const;
};

// ---- selectable and selected hostnames ----

// The hostnames of a configuration version (ConfigID set) or of a contract and group.
struct GetSelectableHostnamesRequest {
  // Decides between the two routes: nonzero means the configuration version, and then ContractID
  // and GroupID play no part in the check. Leave it at 0 to ask by contract and group.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string ContractID;
  int64_t GroupID = 0;
  Status Validate() const;
};

struct GetSelectableHostnamesResponseAvailableSetItem {
  bool ActiveInProduction = false;
  bool ActiveInStaging = false;
  bool ArlInclusion = false;
  std::string Hostname;
  // Has no staging counterpart in this record; for staging there is just the ActiveInStaging flag.
  int64_t ConfigIDInProduction = 0;
  std::string ConfigNameInProduction;
  TIVRAK_JSON_RECORD(GetSelectableHostnamesResponseAvailableSetItem);
};

struct GetSelectableHostnamesResponse {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  bool ProtectARLInclusionHost = false;
  json::List<GetSelectableHostnamesResponseAvailableSetItem> AvailableSet;
  TIVRAK_JSON_RECORD(GetSelectableHostnamesResponse);
};

struct Hostname {
  // Stands before the member, unlike in the other records with members: once the string is
  // declared, the bare name Hostname means it and no longer the record.
  TIVRAK_JSON_RECORD(Hostname);
  std::string Hostname;
};

// The hostnames selected for a configuration version; the reads send none of them.
struct UpdateSelectedHostnamesRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  // Empty for the reads, which use this type through aliases, and filled in for the updates.
  // Validate ignores it so that both can use the same check.
  json::List<appsec::Hostname> HostnameList;
  TIVRAK_JSON_RECORD(UpdateSelectedHostnamesRequest);
  Status Validate() const;
};
using GetSelectedHostnameRequest = UpdateSelectedHostnamesRequest;
using GetSelectedHostnamesRequest = UpdateSelectedHostnamesRequest;
using UpdateSelectedHostnameRequest = UpdateSelectedHostnamesRequest;

struct GetSelectedHostnameResponse {
  json::List<appsec::Hostname> HostnameList;
  TIVRAK_JSON_RECORD(GetSelectedHostnameResponse);
};
using UpdateSelectedHostnameResponse = GetSelectedHostnameResponse;
using UpdateSelectedHostnamesResponse = GetSelectedHostnameResponse;

// Has the same member as GetSelectedHostnameResponse but is no alias of it, because its descriptor
// marks the key with O and the other with F.
struct GetSelectedHostnamesResponse {
  json::List<appsec::Hostname> HostnameList;
  TIVRAK_JSON_RECORD(GetSelectedHostnamesResponse);
};

struct GetFZQSelectedHostnamesRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;
  Status Validate() const;
};

struct GetFZQSelectedHostnamesResponse {
  // The key is protectedHostnames, and evalHostnames for the list below, so a search for the
  // member names won't find them in the JSON.
  json::List<std::string> ProtectedHosts;
  json::List<std::string> EvaluatedHosts;
  TIVRAK_JSON_RECORD(GetFZQSelectedHostnamesResponse);
};

struct UpdateFZQSelectedHostnamesRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  // Unlike ConfigID in the configuration update, it is both checked and written into the JSON, as
  // are the two numbers above it.
  std::string SecurityPolicyID;
  json::List<std::string> ProtectedHosts;
  json::List<std::string> EvaluatedHosts;
  TIVRAK_JSON_RECORD(UpdateFZQSelectedHostnamesRequest);
  Status Validate() const;
};

// Kept apart from the read's answer although the members match, since the two descriptors mark
// their keys differently.
struct UpdateFZQSelectedHostnamesResponse {
  json::List<std::string> ProtectedHosts;
  json::List<std::string> EvaluatedHosts;
  TIVRAK_JSON_RECORD(UpdateFZQSelectedHostnamesResponse);
};

// ---- version notes ----

using GetVersionNotesRequest = GetConfigurationVersionRequest;

struct GetVersionNotesResponse {
  // Updating the notes gives back this record as well, through the alias below.
  std::string Notes;
  TIVRAK_JSON_RECORD(GetVersionNotesResponse);
};
using UpdateVersionNotesResponse = GetVersionNotesResponse;

struct UpdateVersionNotesRequest {
  // This and Version are checked but not described, so notes is the one key in the JSON.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string Notes;
  TIVRAK_JSON_RECORD(UpdateVersionNotesRequest);
  Status Validate() const;
};

}  // namespace tivrak::apiclient::appsec
