// Records of the access-application API other than the application itself (app_types.h):
// paging, certificates, points of presence, connectors, registration tokens, identity providers
// and access control. Members without a JSON key go into the path or the query.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apiclient/quinby/app_types.h"
#include "apiclient/quinby/scalars.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::quinby {

// The "meta" of every list answer; a list operation returns one page.
struct PaginationMeta {
  int64_t Limit = 0;
  std::optional<std::string> Next;  // null on the last page
  int64_t Offset = 0;
  std::optional<std::string> Previous;
  int64_t TotalCount = 0;
  TIVRAK_JSON_RECORD(PaginationMeta);
};
// One page of a list: where it stands, and its objects as `Member`.
#define TIVRAK_QUINBY_PAGE(Name, T, Member) \
  struct Name {                             \
    PaginationMeta Meta;                    \
    json::List<T> Member;                   \
    TIVRAK_JSON_RECORD(Name);               \
  };

// ---- applications: requests and small results ----

struct GetApplicationRequest {
  std::string AppUUIDURL;
  std::string ContractID;
  tivrak::Status Validate() const;
};
using DeleteApplicationRequest = GetApplicationRequest;
using RevokeApplicationRequest = GetApplicationRequest;

struct DeployApplicationBody {
  std::string DeployNote;
  TIVRAK_JSON_RECORD(DeployApplicationBody);
};
struct DeployApplicationRequest {
  std::string AppUUIDURL;
  std::string ContractID;
  DeployApplicationBody Body;
  tivrak::Status Validate() const;
};
struct UpdateQELTRequest {
  std::string AppUUIDURL;
  tivrak::Status Validate() const;
};
struct ListApplicationsRequest {
  std::string ContractID;
  int64_t Limit = 0;
  int64_t Offset = 0;
  tivrak::Status Validate() const;
};
struct ListAppBundlesRequest {
  int64_t Offset = 0;
  int64_t Limit = 0;
  std::string ContractID;
  tivrak::Status Validate() const;
};
struct ListAppCategoriesRequest {
  std::string ContractID;
};

struct DeployApplicationResponse {
  std::string CMDID;
  TIVRAK_JSON_RECORD(DeployApplicationResponse);
};
struct RevokeApplicationResponse {
  std::string Status;
  TIVRAK_JSON_RECORD(RevokeApplicationResponse);
};
// The generated signature-header settings, the key among them: never logged.
struct UpdateQELTResponse {
  std::string QELTEnabled;
  std::string QELTNonce;
  std::string QELTKey;
  TIVRAK_JSON_RECORD(UpdateQELTResponse);
};
struct App {
  std::string Name;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(App);
};
TIVRAK_QUINBY_PAGE(ListApplicationsResponse, App, Objects)
struct AppBundleDetail {
  bool AppDeployed = false;
  int64_t AppOperational = 0;
  int64_t AppProfile = 0;
  int64_t AppStatus = 0;
  int64_t AppType = 0;
  std::string Localization;
  std::string Name;
  bool SingleHostContentRW = false;
  std::string SingleHostPath;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AppBundleDetail);
};
struct ResourceURI {
  std::string Directories, Sites, Pop, Href, Groups, Services;
  TIVRAK_JSON_RECORD(ResourceURI);
};
struct AppBundle {
  json::List<AppBundleDetail> AppDetails;
  Timestamp CreatedAt;
  std::string Description;
  json::List<std::string> GroupApps;
  Timestamp ModifiedAt;
  std::string Name;
  quinby::ResourceURI ResourceURI;
  bool SingleHostEnable = false;
  std::string SingleHostFQDN;
  int64_t Status = 0;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AppBundle);
};
TIVRAK_QUINBY_PAGE(ListAppBundlesResponse, AppBundle, Objects)
TIVRAK_QUINBY_PAGE(ListAppCategoriesResponse, AppCategory, Categories)

// ---- certificates ----

// The private key and the password are user secrets, passed through and never logged.
struct CreateCertificateBody {
  std::string HostName;
  int64_t CertType = 0;
  std::string Name;
  std::string Cert;
  std::string PrivateKey;
  std::optional<std::string> Password;
  TIVRAK_JSON_RECORD(CreateCertificateBody);
  tivrak::Status Validate() const;
};
struct CreateCertificateRequest {
  CreateCertificateBody Body;
  std::string ContractID;
  tivrak::Status Validate() const;
};
struct UpdateCertificateBody {
  std::string Name;
  std::string Cert;
  std::string PrivateKey;  // always sent, empty included
  std::optional<std::string> Password;
  int64_t CertType = 0;
  TIVRAK_JSON_RECORD(UpdateCertificateBody);
  tivrak::Status Validate() const;
};
struct UpdateCertificateRequest {
  std::string CertUUIDURL;
  std::string ContractID;
  UpdateCertificateBody Body;
  tivrak::Status Validate() const;
};
struct GetCertificateRequest {
  std::string CertUUIDURL;
  std::string ContractID;
  bool Expand = false;
  tivrak::Status Validate() const;
};
struct CertificateRequest {
  std::string CertUUIDURL;
  std::string ContractID;
  tivrak::Status Validate() const;
};
using DeleteCertificateRequest = CertificateRequest;
using DeployCertificateRequest = CertificateRequest;
struct ListCertificatesRequest {
  std::string ContractID;
  int64_t CertType = 0;
  std::string Search;
  int64_t Limit = 0;
  int64_t Offset = 0;
  tivrak::Status Validate() const;
};
using ListThinCertificatesRequest = ListCertificatesRequest;

struct CertificateResourceURI {
  std::string Href;
  TIVRAK_JSON_RECORD(CertificateResourceURI);
};
struct AssociatedCertificateObject {
  std::string Name;
  std::string UUIDURL;
  int64_t AppStatus = 0;
  int64_t IDPStatus = 0;
  TIVRAK_JSON_RECORD(AssociatedCertificateObject);
};
struct CertificateResponse {
  int64_t AppCount = 0;
  std::string Cert;
  int64_t CertType = 0;
  std::optional<std::string> CertFile;
  std::string CN;
  Timestamp CreatedAt;
  int64_t DaysLeft = 0;
  std::optional<std::string> Description;
  int64_t DirCount = 0;
  Timestamp ExpiredAt;
  std::optional<std::string> HostName;
  Timestamp IssuedAt;
  std::string Issuer;
  Timestamp ModifiedAt;
  std::string Name;
  std::string Resource;
  CertificateResourceURI ResourceURI;
  int64_t Status = 0;
  std::string Subject;
  std::optional<std::string> Uploaded;
  std::string UUIDURL;
  json::List<AssociatedCertificateObject> Apps;
  json::List<AssociatedCertificateObject> IDPs;
  json::List<AssociatedCertificateObject> CertIDPs;
  json::List<AssociatedCertificateObject> ClientCertIDPs;
  json::List<AssociatedCertificateObject> SAMLCertIDPs;
  json::List<AssociatedCertificateObject> SAMLCustomSignCertIDPs;
  TIVRAK_JSON_RECORD(CertificateResponse);
};
struct CreateCertificateResponse : CertificateResponse {
  std::optional<std::string> Password;
  TIVRAK_JSON_RECORD(CreateCertificateResponse);
};
TIVRAK_QUINBY_PAGE(ListCertificatesResponse, CertificateResponse, Objects)
struct CertificateDeployStatus {
  std::string LogicalPopID;
  std::string PopName;
  int64_t Status = 0;
  TIVRAK_JSON_RECORD(CertificateDeployStatus);
};
struct ThinCertificateResponse {
  std::string Name;
  std::string UUIDURL;
  int64_t CertType = 0;
  Timestamp ExpiredAt;
  Timestamp CreatedAt;
  std::optional<bool> Associated;
  json::List<CertificateDeployStatus> DeployStatus;
  TIVRAK_JSON_RECORD(ThinCertificateResponse);
};
TIVRAK_QUINBY_PAGE(ListThinCertificatesResponse, ThinCertificateResponse, Objects)

// ---- points of presence ----

struct ListPopsRequest {
  std::string Shared, Partner, GlobalShared, Q, Localization, Expand;
  int64_t Limit = 0;
  int64_t Offset = 0;
  tivrak::Status Validate() const;
};
struct PopResourceURI {
  std::string Href;
  std::optional<std::string> LogicalPops;
  TIVRAK_JSON_RECORD(PopResourceURI);
};
struct Pop {
  Timestamp CreatedAt;
  std::optional<std::string> Description;
  std::string Facility;
  Timestamp ModifiedAt;
  std::string Name;
  json::List<std::string> PopCategory;
  std::string PopType;
  std::string Region;
  std::string RelatedFailoverPop;
  std::string RelatedFailoverName;
  PopResourceURI ResourceURI;
  json::Raw Settings;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(Pop);
};
TIVRAK_QUINBY_PAGE(ListPopsResponse, Pop, Pops)

// ---- connectors and their assignment to applications ----

struct ConnAdvancedSettings {
  json::List<std::string> NetworkInfo;
  TIVRAK_JSON_RECORD(ConnAdvancedSettings);
  tivrak::Status Validate() const;
};
struct Connector {
  std::string Name;
  std::optional<std::string> ActivationCode;
  ConnAdvancedSettings AdvancedSettings;
  int64_t AgentInfraType = 0;
  int64_t AgentType = 0;
  bool AgentUpgradeEnabled = false;
  bool AgentUpgradeSuspended = false;
  std::optional<std::string> AgentVersion;
  std::optional<std::string> CPU;
  bool DataService = false;
  bool DebugChannelPermitted = false;
  std::optional<std::string> Description;
  std::string DHCP;
  std::optional<std::string> DiskSize;
  std::optional<std::string> DownloadURL;
  std::optional<std::string> Gateway;
  std::optional<std::string> GeoLocation;
  std::optional<std::string> Hostname;
  std::optional<std::string> IPAddr;
  std::optional<Timestamp> LastCheckin;
  std::optional<std::string> LoadStatus;
  std::optional<std::string> MAC;
  bool ManualOverride = false;
  bool OSUpgradesUpToDate = false;
  std::optional<std::string> OSVersion;
  int64_t Package = 0;
  std::string Policy;
  std::optional<std::string> PrivateIP;
  std::optional<std::string> PublicIP;
  std::optional<std::string> RAMSize;
  int64_t Reach = 0;
  std::optional<std::string> Region;
  int64_t State = 0;
  int64_t Status = 0;
  std::optional<std::string> Subnet;
  std::optional<std::string> Timezone;
  int64_t UnificationStatus = 0;
  int64_t UpAppsCount = 0;
  int64_t UpDirCount = 0;
  std::string UUID;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(Connector);
};
struct CreateConnectorBody {
  std::string Name;
  std::optional<std::string> Description;
  int64_t Status = 0;
  ConnAdvancedSettings AdvancedSettings;
  bool AuthService = false;
  bool DataService = false;
  bool DebugChannelPermitted = false;
  int64_t Package = 0;
  TIVRAK_JSON_RECORD(CreateConnectorBody);
  tivrak::Status Validate() const;
};
struct UpdateConnectorBody {
  std::string Name;
  std::optional<std::string> Description;
  ConnAdvancedSettings AdvancedSettings;
  bool DebugChannelPermitted = false;
  int64_t Package = 0;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(UpdateConnectorBody);
  tivrak::Status Validate() const;
};
struct ApproveConnectorResponse {
  std::string Message;
  TIVRAK_JSON_RECORD(ApproveConnectorResponse);
};
TIVRAK_QUINBY_PAGE(ListConnectorsResponse, Connector, Connectors)
struct AgentUUIDURL {
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AgentUUIDURL);
};
struct AssignAgentsBody {
  json::List<AgentUUIDURL> Agents;
  TIVRAK_JSON_RECORD(AssignAgentsBody);
};
struct UnAssignAgentsBody {
  json::List<std::string> Agents;
  TIVRAK_JSON_RECORD(UnAssignAgentsBody);
};
struct AppAgent {
  std::string Name;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AppAgent);
};
struct AppAgentResourceURI {
  std::string Href;
  TIVRAK_JSON_RECORD(AppAgentResourceURI);
};
struct AppAgentObject {
  AppAgent Agent;
  AppAgentResourceURI ResourceURI;
  TIVRAK_JSON_RECORD(AppAgentObject);
};
TIVRAK_QUINBY_PAGE(ListAppAgentsResponse, AppAgentObject, Agents)
using AssignAgentsResponse = json::List<AppAgentObject>;

using ListConnectorsRequest = ListAppBundlesRequest;
struct ConnectorRequest {
  std::string ConnectorUUIDURL;
  std::string ContractID;
  tivrak::Status Validate() const;
};
using GetConnectorRequest = ConnectorRequest;
using DeleteConnectorRequest = ConnectorRequest;
using ApproveConnectorRequest = ConnectorRequest;
struct CreateConnectorRequest {
  std::string ContractID;
  CreateConnectorBody Body;
  tivrak::Status Validate() const;
};
struct UpdateConnectorRequest {
  std::string ConnectorUUIDURL;
  std::string ContractID;
  UpdateConnectorBody Body;
  tivrak::Status Validate() const;
};
struct ListAppAgentsRequest {
  std::string AppUUIDURL;
  std::string ContractID;
  int64_t Limit = 0;
  int64_t Offset = 0;
  tivrak::Status Validate() const;
};
struct AssignAgentsRequest {
  std::string AppUUIDURL;
  AssignAgentsBody Body;
  std::string ContractID;
  tivrak::Status Validate() const;
};
struct UnAssignAgentsRequest {
  std::string AppUUIDURL;
  UnAssignAgentsBody Body;
  std::string ContractID;
  tivrak::Status Validate() const;
};

// ---- registration tokens ----

struct RegistrationToken {
  std::string UUIDURL;
  std::string Name;
  int64_t MaxUse = 0;
  std::string ConnectorPool;
  json::List<std::string> Agents;
  Timestamp ExpiresAt;
  std::string ImageURL;
  std::string Token;  // a credential, passed through
  int64_t UsedCount = 0;
  std::string TokenSuffix;
  Timestamp ModifiedAt;
  bool GenerateEmbeddedImg = false;
  TIVRAK_JSON_RECORD(RegistrationToken);
};
struct CreateRegistrationTokenRequest {
  std::string Name;
  int64_t MaxUse = 0;
  Timestamp ExpiresAt;
  std::string ConnectorPool;
  bool GenerateEmbeddedImg = false;
  TIVRAK_JSON_RECORD(CreateRegistrationTokenRequest);
  tivrak::Status Validate() const;
};
struct ListRegistrationTokensRequest {
  std::string ConnectorPoolUUID;
  std::string ContractID;
  tivrak::Status Validate() const;
};
struct DeleteRegistrationTokenByUUIDRequest {
  std::string TokenUUID;
  std::string ContractID;
  tivrak::Status Validate() const;
};
TIVRAK_QUINBY_PAGE(ListRegistrationTokensResponse, RegistrationToken, Tokens)

// ---- identity providers, directories and groups ----

struct IDPData {
  std::string Name;
  std::string UUIDURL;
  json::List<std::string> DirectoryUUIDs;
  TIVRAK_JSON_RECORD(IDPData);
};
struct GroupData {
  std::string Name;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(GroupData);
};
struct DirectoryData {
  std::string Name;
  std::string UUID;  // travels as "uuid_url"
  json::List<GroupData> Groups;
  TIVRAK_JSON_RECORD(DirectoryData);
};
TIVRAK_QUINBY_PAGE(ListIDPsResponse, IDPData, IDPs)
TIVRAK_QUINBY_PAGE(ListIDPDirectoriesResponse, DirectoryData, Directories)
struct AppMembership {
  std::string AppUUIDURL, Name;
  TIVRAK_JSON_RECORD(AppMembership);
};
struct IDPMembership {
  std::string IDPUUIDURL, Name;
  TIVRAK_JSON_RECORD(IDPMembership);
};
struct DirectoryMembership {
  std::string DirectoryUUIDURL, Name;
  TIVRAK_JSON_RECORD(DirectoryMembership);
};
struct GroupMembership {
  std::string DirName, DirUUIDURL, GroupUUIDURL, GroupName;
  TIVRAK_JSON_RECORD(GroupMembership);
};
struct AppIDPMembership {
  AppMembership App;
  std::string EnableMFA;
  IDPMembership IDP;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AppIDPMembership);
};
struct AppDirectoryMembership {
  AppMembership App;
  DirectoryMembership Directory;
  std::string EnableMFA;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AppDirectoryMembership);
};
struct AppGroupMembership {
  AppMembership App;
  std::string EnableMFA;
  GroupMembership Group;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AppGroupMembership);
};
TIVRAK_QUINBY_PAGE(ListAppIDPMembershipResponse, AppIDPMembership, AppIDPMemberships)
TIVRAK_QUINBY_PAGE(ListAppDirectoryMembershipResponse, AppDirectoryMembership, AppDirectoryMemberships)
TIVRAK_QUINBY_PAGE(ListAppGroupMembershipResponse, AppGroupMembership, AppGroupMemberships)
struct AssignAppIDPBody {
  std::string App;
  std::string IDP;
  TIVRAK_JSON_RECORD(AssignAppIDPBody);
};
struct AssignAppIDPApp {
  std::string AppUUIDURL, Name;
  TIVRAK_JSON_RECORD(AssignAppIDPApp);
};
struct AssignAppIDPIDP {
  std::string IDPUUIDURL, Name;
  TIVRAK_JSON_RECORD(AssignAppIDPIDP);
};
struct AssignAppIDPResourceURI {
  std::string Apps, Href, IDP;
  TIVRAK_JSON_RECORD(AssignAppIDPResourceURI);
};
struct AssignAppIDPResponse {
  AssignAppIDPApp App;
  std::string EnableMFA;
  AssignAppIDPIDP IDP;
  std::string Resource;
  AssignAppIDPResourceURI ResourceURI;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AssignAppIDPResponse);
};
struct BulkUnAssignAppIDPBody {
  json::List<std::string> AppIDPUUIDURLs;
  TIVRAK_JSON_RECORD(BulkUnAssignAppIDPBody);
};
struct DirectoryAssignment {
  std::string UUIDURL;
  std::string EnableMFA;
  TIVRAK_JSON_RECORD(DirectoryAssignment);
  tivrak::Status Validate() const;
};
using AppGroupAssignment = DirectoryAssignment;
struct AssignIDPDirectoryBodyItem {
  json::List<std::string> Apps;
  json::List<DirectoryAssignment> Directories;
  TIVRAK_JSON_RECORD(AssignIDPDirectoryBodyItem);
  tivrak::Status Validate() const;
};
struct AssignIDPDirectoryBody {
  json::List<AssignIDPDirectoryBodyItem> Data;
  TIVRAK_JSON_RECORD(AssignIDPDirectoryBody);
  tivrak::Status Validate() const;
};
struct AssignIDPDirectoryGroupsBodyItem {
  json::List<std::string> Apps;
  json::List<AppGroupAssignment> Groups;
  TIVRAK_JSON_RECORD(AssignIDPDirectoryGroupsBodyItem);
  tivrak::Status Validate() const;
};
struct AssignIDPDirectoryGroupsBody {
  json::List<AssignIDPDirectoryGroupsBodyItem> Data;
  TIVRAK_JSON_RECORD(AssignIDPDirectoryGroupsBody);
  tivrak::Status Validate() const;
};
struct AssignIDPDirectoryResourceURI {
  std::string Apps, Directories, Href;
  TIVRAK_JSON_RECORD(AssignIDPDirectoryResourceURI);
};
struct AppDirectoryAssignment {
  std::string App, Directory, EnableMFA, Resource;
  AssignIDPDirectoryResourceURI ResourceURI;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AppDirectoryAssignment);
};
struct AppGroupResourceURI {
  std::string Apps, Groups, Href;
  TIVRAK_JSON_RECORD(AppGroupResourceURI);
};
struct AppGroupObject {
  std::string App, EnableMFA, Group;
  AppGroupResourceURI ResourceURI;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AppGroupObject);
};
using AssignIDPDirectoryResponse = json::List<AppDirectoryAssignment>;
using AssignIDPDirectoryGroupsResponse = json::List<AppGroupObject>;

using ListIDPsRequest = ListApplicationsRequest;
struct ListIDPDirectoriesRequest {
  std::string IDPUUID;
  std::string ContractID;
  int64_t Limit = 0;
  int64_t Offset = 0;
  tivrak::Status Validate() const;
};
using AppMembershipRequest = ListAppAgentsRequest;
using ListAppIDPMembershipRequest = AppMembershipRequest;
using ListAppDirectoryMembershipRequest = AppMembershipRequest;
using ListAppGroupMembershipRequest = AppMembershipRequest;
struct AssignAppIDPRequest {
  AssignAppIDPBody Body;
  std::string ContractID;
  tivrak::Status Validate() const;
};
struct BulkUnAssignAppIDPRequest {
  BulkUnAssignAppIDPBody Body;
  std::string ContractID;
  tivrak::Status Validate() const;
};
struct AssignIDPDirectoryRequest {
  AssignIDPDirectoryBody Body;
  std::string ContractID;
  tivrak::Status Validate() const;
};
struct AssignIDPDirectoryGroupsRequest {
  AssignIDPDirectoryGroupsBody Body;
  std::string ContractID;
  tivrak::Status Validate() const;
};

// ---- access-control services and rules ----

// One condition of a rule. Its value is read whatever JSON type it comes as: a string as its text,
// anything else as its JSON text.
struct ACLSetting {
  std::string Operator;
  std::string Type;
  std::string Value;
  Result<std::string> ToJson() const;
  Status FromJson(std::string_view text);
  bool operator==(const ACLSetting&) const = default;
  tivrak::Status Validate() const;
};
// The 16 attribute types a condition may compare.
const std::vector<std::string_view>& ACLSettingTypes();

struct RuleBody {
  int64_t Action = 0;
  std::optional<std::string> Description;
  bool GlobalRule = false;
  bool MergeGlobal = false;
  std::string Name;
  int64_t RuleType = 0;
  json::List<ACLSetting> Settings;  // never set: left out; set empty: []
  int64_t Status = 0;
  TIVRAK_JSON_RECORD(RuleBody);
  tivrak::Status Validate() const;
};
struct RuleResourceURI {
  std::string Href, Service;
  TIVRAK_JSON_RECORD(RuleResourceURI);
};
struct ServiceRuleResponse {
  int64_t Action = 0;
  std::optional<std::string> Description;
  bool GlobalRule = false;
  bool MergeGlobal = false;
  Timestamp ModifiedAt;
  std::string Name;
  quinby::RuleResourceURI ResourceURI;
  int64_t RuleType = 0;
  json::List<ACLSetting> Settings;
  int64_t Status = 0;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(ServiceRuleResponse);
};
struct AccessRule {
  std::string Name;
  int64_t Status = 0;
  json::List<ACLSetting> Settings;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AccessRule);
  tivrak::Status Validate() const;
};
TIVRAK_QUINBY_PAGE(ListAccessControlRulesResponse, AccessRule, ACLRules)
struct AppService {
  std::string Name;
  int64_t ServiceType = 0;
  std::string Status;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AppService);
  tivrak::Status Validate() const;
};
struct GetACLServiceObject {
  AppService Service;
  int64_t Status = 0;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(GetACLServiceObject);
};
TIVRAK_QUINBY_PAGE(GetACLServiceResponse, GetACLServiceObject, Objects)
struct ServiceBody {
  std::string Name;
  std::string Status;  // "on" or "off"
  TIVRAK_JSON_RECORD(ServiceBody);
  tivrak::Status Validate() const;
};
struct ModifyRuleResponse {
  std::optional<std::string> Description;
  std::string Name;
  int64_t ServiceType = 0;
  json::Raw Settings;
  std::string Status;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(ModifyRuleResponse);
};

using GetACLServiceRequest = ListAppAgentsRequest;
struct ListAccessControlRulesRequest {
  std::string ServiceUUIDURL;
  std::string ContractID;
  int64_t Limit = 0;
  int64_t Offset = 0;
  tivrak::Status Validate() const;
};
struct CreateAccessRuleRequest {
  std::string ServiceUUIDURL;
  std::string ContractID;
  RuleBody Body;
  tivrak::Status Validate() const;
};
struct ModifyAccessRuleRequest {
  std::string ServiceUUIDURL;
  std::string RuleUUIDURL;
  std::string ContractID;
  RuleBody Body;
  tivrak::Status Validate() const;
};
struct DeleteAccessRuleRequest {
  std::string ServiceUUIDURL;
  std::string RuleUUIDURL;
  std::string ContractID;
  tivrak::Status Validate() const;
};
struct ModifyRuleRequest {
  std::string ServiceUUIDURL;
  std::string ContractID;
  ServiceBody Body;
  tivrak::Status Validate() const;
};

}  // namespace tivrak::apiclient::quinby
