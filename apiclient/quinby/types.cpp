#include "apiclient/quinby/types.h"

#include "base/validate.h"

namespace tivrak::apiclient::quinby {

namespace v = tivrak::validation;

TIVRAK_JSON_DESCRIBE(PaginationMeta,
    .Field("limit", &PaginationMeta::Limit)
    .Field("next", &PaginationMeta::Next)
    .Field("offset", &PaginationMeta::Offset)
    .Field("previous", &PaginationMeta::Previous)
    .Field("total_count", &PaginationMeta::TotalCount))
// A page: "meta" and its objects under "objects".
#define TIVRAK_QUINBY_PAGE_JSON(Name, Member) \
  TIVRAK_JSON_DESCRIBE(Name, .Field("meta", &Name::Meta).Field("objects", &Name::Member))

// ---- applications ----

TIVRAK_JSON_DESCRIBE(DeployApplicationBody, .Field("deploy_note", &DeployApplicationBody::DeployNote))
TIVRAK_JSON_DESCRIBE(DeployApplicationResponse, .Field("cmdid", &DeployApplicationResponse::CMDID))
TIVRAK_JSON_DESCRIBE(RevokeApplicationResponse, .Field("status", &RevokeApplicationResponse::Status))
TIVRAK_JSON_DESCRIBE(UpdateQELTResponse,
    .Field("qelt_enabled", &UpdateQELTResponse::QELTEnabled)
    .Field("qelt_nonce", &UpdateQELTResponse::QELTNonce)
    .Field("qelt_key", &UpdateQELTResponse::QELTKey))
TIVRAK_JSON_DESCRIBE(App, .Field("name", &App::Name).Field("uuid_url", &App::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(ListApplicationsResponse, Objects)
TIVRAK_JSON_DESCRIBE(AppBundleDetail,
    .Field("app_deployed", &AppBundleDetail::AppDeployed)
    .Field("app_operational", &AppBundleDetail::AppOperational)
    .Field("app_profile", &AppBundleDetail::AppProfile)
    .Field("app_status", &AppBundleDetail::AppStatus)
    .Field("app_type", &AppBundleDetail::AppType)
    .Field("localization", &AppBundleDetail::Localization)
    .Field("name", &AppBundleDetail::Name)
    .Field("single_host_content_rw", &AppBundleDetail::SingleHostContentRW)
    .Field("single_host_path", &AppBundleDetail::SingleHostPath)
    .Field("uuid_url", &AppBundleDetail::UUIDURL))
TIVRAK_JSON_DESCRIBE(ResourceURI,
    .Field("directories", &ResourceURI::Directories)
    .Field("sites", &ResourceURI::Sites)
    .Field("pop", &ResourceURI::Pop)
    .Field("href", &ResourceURI::Href)
    .Field("groups", &ResourceURI::Groups)
    .Field("services", &ResourceURI::Services))
TIVRAK_JSON_DESCRIBE(AppBundle,
    .Field("app_details", &AppBundle::AppDetails)
    .Field("created_at", &AppBundle::CreatedAt)
    .Field("description", &AppBundle::Description)
    .Field("group_apps", &AppBundle::GroupApps)
    .Field("modified_at", &AppBundle::ModifiedAt)
    .Field("name", &AppBundle::Name)
    .Field("resource_uri", &AppBundle::ResourceURI)
    .Field("single_host_enable", &AppBundle::SingleHostEnable)
    .Field("single_host_fqdn", &AppBundle::SingleHostFQDN)
    .Field("status", &AppBundle::Status)
    .Field("uuid_url", &AppBundle::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(ListAppBundlesResponse, Objects)
TIVRAK_QUINBY_PAGE_JSON(ListAppCategoriesResponse, Categories)

tivrak::Status GetApplicationRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required())});
}
tivrak::Status DeployApplicationRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required()),
                                            {"DeployNote", v::Validate(Body.DeployNote, v::Required())}});
}
tivrak::Status UpdateQELTRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required())});
}
tivrak::Status ListApplicationsRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(Limit, v::Min(0)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}
tivrak::Status ListAppBundlesRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(Limit, v::Min(0)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}

// ---- certificates ----

TIVRAK_JSON_DESCRIBE(CreateCertificateBody,
    .Field("host_name", &CreateCertificateBody::HostName, json::kOmitEmpty)
    .Field("cert_type", &CreateCertificateBody::CertType)
    .Field("name", &CreateCertificateBody::Name, json::kOmitEmpty)
    .Field("cert", &CreateCertificateBody::Cert, json::kOmitEmpty)
    .Field("private_key", &CreateCertificateBody::PrivateKey, json::kOmitEmpty)
    .Field("password", &CreateCertificateBody::Password, json::kOmitNull))
TIVRAK_JSON_DESCRIBE(UpdateCertificateBody,
    .Field("name", &UpdateCertificateBody::Name, json::kOmitEmpty)
    .Field("cert", &UpdateCertificateBody::Cert, json::kOmitEmpty)
    .Field("private_key", &UpdateCertificateBody::PrivateKey)
    .Field("password", &UpdateCertificateBody::Password, json::kOmitNull)
    .Field("cert_type", &UpdateCertificateBody::CertType))
TIVRAK_JSON_DESCRIBE(CertificateResourceURI, .Field("href", &CertificateResourceURI::Href))
TIVRAK_JSON_DESCRIBE(AssociatedCertificateObject,
    .Field("name", &AssociatedCertificateObject::Name)
    .Field("uuid_url", &AssociatedCertificateObject::UUIDURL)
    .Field("app_status", &AssociatedCertificateObject::AppStatus)
    .Field("idp_status", &AssociatedCertificateObject::IDPStatus))
TIVRAK_JSON_DESCRIBE(CertificateResponse,
    .Field("app_count", &CertificateResponse::AppCount)
    .Field("cert", &CertificateResponse::Cert)
    .Field("cert_type", &CertificateResponse::CertType)
    .Field("cert_file_name", &CertificateResponse::CertFile)
    .Field("cn", &CertificateResponse::CN)
    .Field("created_at", &CertificateResponse::CreatedAt)
    .Field("days_left", &CertificateResponse::DaysLeft)
    .Field("description", &CertificateResponse::Description)
    .Field("dir_count", &CertificateResponse::DirCount)
    .Field("expired_at", &CertificateResponse::ExpiredAt)
    .Field("host_name", &CertificateResponse::HostName)
    .Field("issued_at", &CertificateResponse::IssuedAt)
    .Field("issuer", &CertificateResponse::Issuer)
    .Field("modified_at", &CertificateResponse::ModifiedAt)
    .Field("name", &CertificateResponse::Name)
    .Field("resource", &CertificateResponse::Resource)
    .Field("resource_uri", &CertificateResponse::ResourceURI)
    .Field("status", &CertificateResponse::Status)
    .Field("subject", &CertificateResponse::Subject)
    .Field("uploaded", &CertificateResponse::Uploaded)
    .Field("uuid_url", &CertificateResponse::UUIDURL)
    .Field("apps", &CertificateResponse::Apps)
    .Field("idps", &CertificateResponse::IDPs)
    .Field("cert_idps", &CertificateResponse::CertIDPs)
    .Field("client_cert_idps", &CertificateResponse::ClientCertIDPs)
    .Field("saml_cert_idps", &CertificateResponse::SAMLCertIDPs)
    .Field("saml_custom_sign_cert_idps", &CertificateResponse::SAMLCustomSignCertIDPs))
TIVRAK_JSON_DESCRIBE(CreateCertificateResponse,
    .Base<CertificateResponse>()
    .Field("password", &CreateCertificateResponse::Password))
TIVRAK_QUINBY_PAGE_JSON(ListCertificatesResponse, Objects)
TIVRAK_JSON_DESCRIBE(CertificateDeployStatus,
    .Field("logical_pop_id", &CertificateDeployStatus::LogicalPopID)
    .Field("pop_name", &CertificateDeployStatus::PopName)
    .Field("status", &CertificateDeployStatus::Status))
TIVRAK_JSON_DESCRIBE(ThinCertificateResponse,
    .Field("name", &ThinCertificateResponse::Name)
    .Field("uuid_url", &ThinCertificateResponse::UUIDURL)
    .Field("cert_type", &ThinCertificateResponse::CertType)
    .Field("expired_at", &ThinCertificateResponse::ExpiredAt)
    .Field("created_at", &ThinCertificateResponse::CreatedAt)
    .Field("associated", &ThinCertificateResponse::Associated)
    .Field("deploy_status", &ThinCertificateResponse::DeployStatus))
TIVRAK_QUINBY_PAGE_JSON(ListThinCertificatesResponse, Objects)

namespace {
// The fields a certificate of each type needs beyond its type.
v::Errors CertificateFields(int64_t type, bool create, const std::string& name, const std::string& cert,
                            const std::string& key, const std::string& host) {
  v::Errors e{{"CertType", v::Validate(type, v::Required(), v::In({1, 2, 3, 4, 5, 6}))}};
  if (type < 1 || type > 6) return e;
  if (type == 5 && create) {
    e.Set("HostName", v::Validate(host, v::Required()));
    return e;
  }
  e.Set("Name", v::Validate(name, v::Required()));
  e.Set("Cert", v::Validate(cert, v::Required()));
  if (type == 1) e.Set("PrivateKey", v::Validate(key, v::Required()));
  return e;
}
}  // namespace

tivrak::Status CreateCertificateBody::Validate() const {
  return CertificateFields(CertType, true, Name, Cert, PrivateKey, HostName).Filter();
}
tivrak::Status CreateCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body", Body.Validate()}});
}
tivrak::Status UpdateCertificateBody::Validate() const {
  return CertificateFields(CertType, false, Name, Cert, PrivateKey, "").Filter();
}
tivrak::Status UpdateCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertUUIDURL, v::Required()), {"Body", Body.Validate()}});
}
tivrak::Status GetCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertUUIDURL, v::Required())});
}
tivrak::Status CertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertUUIDURL, v::Required())});
}
tivrak::Status ListCertificatesRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(Limit, v::Required(), v::Min(1)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}

// ---- points of presence ----

TIVRAK_JSON_DESCRIBE(PopResourceURI,
    .Field("href", &PopResourceURI::Href)
    .Field("logicalpops", &PopResourceURI::LogicalPops))
TIVRAK_JSON_DESCRIBE(Pop,
    .Field("created_at", &Pop::CreatedAt)
    .Field("description", &Pop::Description)
    .Field("facility", &Pop::Facility)
    .Field("modified_at", &Pop::ModifiedAt)
    .Field("name", &Pop::Name)
    .Field("pop_category", &Pop::PopCategory)
    .Field("pop_type", &Pop::PopType)
    .Field("region", &Pop::Region)
    .Field("related_failover_pop", &Pop::RelatedFailoverPop)
    .Field("related_failover_pop_name", &Pop::RelatedFailoverName)
    .Field("resource_uri", &Pop::ResourceURI)
    .Field("settings", &Pop::Settings)
    .Field("uuid_url", &Pop::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(ListPopsResponse, Pops)

tivrak::Status ListPopsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(Shared, v::In({"true"})),
      TIVRAK_VALIDATE(Partner, v::In({"true"})),
      TIVRAK_VALIDATE(GlobalShared, v::In({"true"})),
      TIVRAK_VALIDATE(Localization, v::In({"DF", "CN"})),
      TIVRAK_VALIDATE(Expand, v::In({"true"})),
      TIVRAK_VALIDATE(Limit, v::Min(0)),
      TIVRAK_VALIDATE(Offset, v::Min(0)),
  });
}

// ---- connectors ----

TIVRAK_JSON_DESCRIBE(ConnAdvancedSettings, .Field("network_info", &ConnAdvancedSettings::NetworkInfo))
TIVRAK_JSON_DESCRIBE(Connector,
    .Field("name", &Connector::Name)
    .Field("activation_code", &Connector::ActivationCode)
    .Field("advanced_settings", &Connector::AdvancedSettings)
    .Field("agent_infra_type", &Connector::AgentInfraType)
    .Field("agent_type", &Connector::AgentType)
    .Field("agent_upgrade_enabled", &Connector::AgentUpgradeEnabled)
    .Field("agent_upgrade_suspended", &Connector::AgentUpgradeSuspended)
    .Field("agent_version", &Connector::AgentVersion)
    .Field("cpu", &Connector::CPU)
    .Field("data_service", &Connector::DataService)
    .Field("debug_channel_permitted", &Connector::DebugChannelPermitted)
    .Field("description", &Connector::Description)
    .Field("dhcp", &Connector::DHCP)
    .Field("disk_size", &Connector::DiskSize)
    .Field("download_url", &Connector::DownloadURL)
    .Field("gateway", &Connector::Gateway)
    .Field("geo_location", &Connector::GeoLocation)
    .Field("hostname", &Connector::Hostname)
    .Field("ip_addr", &Connector::IPAddr)
    .Field("last_checkin", &Connector::LastCheckin)
    .Field("load_status", &Connector::LoadStatus)
    .Field("mac", &Connector::MAC)
    .Field("manual_override", &Connector::ManualOverride)
    .Field("os_upgrades_up_to_date", &Connector::OSUpgradesUpToDate)
    .Field("os_version", &Connector::OSVersion)
    .Field("package", &Connector::Package)
    .Field("policy", &Connector::Policy)
    .Field("private_ip", &Connector::PrivateIP)
    .Field("public_ip", &Connector::PublicIP)
    .Field("ram_size", &Connector::RAMSize)
    .Field("reach", &Connector::Reach)
    .Field("region", &Connector::Region)
    .Field("state", &Connector::State)
    .Field("status", &Connector::Status)
    .Field("subnet", &Connector::Subnet)
    .Field("tz", &Connector::Timezone)
    .Field("unification_status", &Connector::UnificationStatus)
    .Field("up_apps_count", &Connector::UpAppsCount)
    .Field("up_dir_count", &Connector::UpDirCount)
    .Field("uuid", &Connector::UUID)
    .Field("uuid_url", &Connector::UUIDURL))
TIVRAK_JSON_DESCRIBE(CreateConnectorBody,
    .Field("name", &CreateConnectorBody::Name)
    .Field("description", &CreateConnectorBody::Description)
    .Field("status", &CreateConnectorBody::Status)
    .Field("advanced_settings", &CreateConnectorBody::AdvancedSettings)
    .Field("auth_service", &CreateConnectorBody::AuthService)
    .Field("data_service", &CreateConnectorBody::DataService)
    .Field("debug_channel_permitted", &CreateConnectorBody::DebugChannelPermitted)
    .Field("package", &CreateConnectorBody::Package))
TIVRAK_JSON_DESCRIBE(UpdateConnectorBody,
    .Field("name", &UpdateConnectorBody::Name)
    .Field("description", &UpdateConnectorBody::Description)
    .Field("advanced_settings", &UpdateConnectorBody::AdvancedSettings)
    .Field("debug_channel_permitted", &UpdateConnectorBody::DebugChannelPermitted)
    .Field("package", &UpdateConnectorBody::Package)
    .Field("uuid_url", &UpdateConnectorBody::UUIDURL))
TIVRAK_JSON_DESCRIBE(ApproveConnectorResponse, .Field("message", &ApproveConnectorResponse::Message))
TIVRAK_QUINBY_PAGE_JSON(ListConnectorsResponse, Connectors)
TIVRAK_JSON_DESCRIBE(AgentUUIDURL, .Field("uuid_url", &AgentUUIDURL::UUIDURL))
TIVRAK_JSON_DESCRIBE(AssignAgentsBody, .Field("agents", &AssignAgentsBody::Agents))
TIVRAK_JSON_DESCRIBE(UnAssignAgentsBody, .Field("agents", &UnAssignAgentsBody::Agents))
TIVRAK_JSON_DESCRIBE(AppAgent, .Field("name", &AppAgent::Name).Field("uuid_url", &AppAgent::UUIDURL))
TIVRAK_JSON_DESCRIBE(AppAgentResourceURI, .Field("href", &AppAgentResourceURI::Href))
TIVRAK_JSON_DESCRIBE(AppAgentObject,
    .Field("agent", &AppAgentObject::Agent)
    .Field("resource_uri", &AppAgentObject::ResourceURI))
TIVRAK_QUINBY_PAGE_JSON(ListAppAgentsResponse, Agents)

tivrak::Status ConnAdvancedSettings::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(NetworkInfo, v::Each({v::Required()}))}.Filter();
}
tivrak::Status CreateConnectorBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Package, v::Required()),
                   {"AdvancedSettings", AdvancedSettings.Validate()}}
      .Filter();
}
tivrak::Status UpdateConnectorBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Package, v::Required()),
                   {"AdvancedSettings", AdvancedSettings.Validate()}}
      .Filter();
}
tivrak::Status ConnectorRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ConnectorUUIDURL, v::Required())});
}
tivrak::Status CreateConnectorRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body", Body.Validate()}});
}
tivrak::Status UpdateConnectorRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(ConnectorUUIDURL, v::Required()), {"Body", Body.Validate()}});
}
tivrak::Status ListAppAgentsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required()),
                                            TIVRAK_VALIDATE(Limit, v::Min(0)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}
tivrak::Status AssignAgentsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required()),
                                            {"Body.Agents", v::Validate(Body.Agents.size(), v::Required())}});
}
tivrak::Status UnAssignAgentsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required()),
                                            {"Body.Agents", v::Validate(Body.Agents.size(), v::Required())}});
}

// ---- registration tokens ----

TIVRAK_JSON_DESCRIBE(RegistrationToken,
    .Field("uuid_url", &RegistrationToken::UUIDURL)
    .Field("name", &RegistrationToken::Name)
    .Field("max_use", &RegistrationToken::MaxUse)
    .Field("connector_pool", &RegistrationToken::ConnectorPool)
    .Field("agents", &RegistrationToken::Agents)
    .Field("expires_at", &RegistrationToken::ExpiresAt)
    .Field("image_url", &RegistrationToken::ImageURL)
    .Field("token", &RegistrationToken::Token)
    .Field("used_count", &RegistrationToken::UsedCount)
    .Field("token_suffix", &RegistrationToken::TokenSuffix)
    .Field("modified_at", &RegistrationToken::ModifiedAt)
    .Field("generate_embedded_img", &RegistrationToken::GenerateEmbeddedImg))
TIVRAK_JSON_DESCRIBE(CreateRegistrationTokenRequest,
    .Field("name", &CreateRegistrationTokenRequest::Name)
    .Field("max_use", &CreateRegistrationTokenRequest::MaxUse)
    .Field("expires_at", &CreateRegistrationTokenRequest::ExpiresAt)
    .Field("connector_pool", &CreateRegistrationTokenRequest::ConnectorPool)
    .Field("generate_embedded_img", &CreateRegistrationTokenRequest::GenerateEmbeddedImg))
TIVRAK_QUINBY_PAGE_JSON(ListRegistrationTokensResponse, Tokens)

tivrak::Status CreateRegistrationTokenRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(Name, v::Required()),
      TIVRAK_VALIDATE(ConnectorPool, v::Required()),
      {"ExpiresAt", ExpiresAt.IsZero() ? tivrak::Status(Error::New("cannot be blank")) : Ok()},
  });
}
tivrak::Status ListRegistrationTokensRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ConnectorPoolUUID, v::Required())});
}
tivrak::Status DeleteRegistrationTokenByUUIDRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(TokenUUID, v::Required())});
}

// ---- identity providers ----

TIVRAK_JSON_DESCRIBE(IDPData,
    .Field("name", &IDPData::Name)
    .Field("uuid_url", &IDPData::UUIDURL)
    .Field("directory_list", &IDPData::DirectoryUUIDs))
TIVRAK_JSON_DESCRIBE(GroupData, .Field("name", &GroupData::Name).Field("uuid_url", &GroupData::UUIDURL))
TIVRAK_JSON_DESCRIBE(DirectoryData,
    .Field("name", &DirectoryData::Name)
    .Field("uuid_url", &DirectoryData::UUID)
    .Field("groups", &DirectoryData::Groups))
TIVRAK_QUINBY_PAGE_JSON(ListIDPsResponse, IDPs)
TIVRAK_QUINBY_PAGE_JSON(ListIDPDirectoriesResponse, Directories)
TIVRAK_JSON_DESCRIBE(AppMembership, .Field("app_uuid_url", &AppMembership::AppUUIDURL).Field("name", &AppMembership::Name))
TIVRAK_JSON_DESCRIBE(IDPMembership, .Field("idp_uuid_url", &IDPMembership::IDPUUIDURL).Field("name", &IDPMembership::Name))
TIVRAK_JSON_DESCRIBE(DirectoryMembership,
    .Field("directory_uuid_url", &DirectoryMembership::DirectoryUUIDURL)
    .Field("name", &DirectoryMembership::Name))
TIVRAK_JSON_DESCRIBE(GroupMembership,
    .Field("dir_name", &GroupMembership::DirName)
    .Field("dir_uuid_url", &GroupMembership::DirUUIDURL)
    .Field("group_uuid_url", &GroupMembership::GroupUUIDURL)
    .Field("name", &GroupMembership::GroupName))
TIVRAK_JSON_DESCRIBE(AppIDPMembership,
    .Field("app", &AppIDPMembership::App)
    .Field("enable_mfa", &AppIDPMembership::EnableMFA)
    .Field("idp", &AppIDPMembership::IDP)
    .Field("uuid_url", &AppIDPMembership::UUIDURL))
TIVRAK_JSON_DESCRIBE(AppDirectoryMembership,
    .Field("app", &AppDirectoryMembership::App)
    .Field("directory", &AppDirectoryMembership::Directory)
    .Field("enable_mfa", &AppDirectoryMembership::EnableMFA)
    .Field("uuid_url", &AppDirectoryMembership::UUIDURL))
TIVRAK_JSON_DESCRIBE(AppGroupMembership,
    .Field("app", &AppGroupMembership::App)
    .Field("enable_mfa", &AppGroupMembership::EnableMFA)
    .Field("group", &AppGroupMembership::Group)
    .Field("uuid_url", &AppGroupMembership::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(ListAppIDPMembershipResponse, AppIDPMemberships)
TIVRAK_QUINBY_PAGE_JSON(ListAppDirectoryMembershipResponse, AppDirectoryMemberships)
TIVRAK_QUINBY_PAGE_JSON(ListAppGroupMembershipResponse, AppGroupMemberships)
TIVRAK_JSON_DESCRIBE(AssignAppIDPBody, .Field("app", &AssignAppIDPBody::App).Field("idp", &AssignAppIDPBody::IDP))
TIVRAK_JSON_DESCRIBE(AssignAppIDPApp, .Field("app_uuid_url", &AssignAppIDPApp::AppUUIDURL).Field("name", &AssignAppIDPApp::Name))
TIVRAK_JSON_DESCRIBE(AssignAppIDPIDP, .Field("idp_uuid_url", &AssignAppIDPIDP::IDPUUIDURL).Field("name", &AssignAppIDPIDP::Name))
TIVRAK_JSON_DESCRIBE(AssignAppIDPResourceURI,
    .Field("apps", &AssignAppIDPResourceURI::Apps)
    .Field("href", &AssignAppIDPResourceURI::Href)
    .Field("idp", &AssignAppIDPResourceURI::IDP))
TIVRAK_JSON_DESCRIBE(AssignAppIDPResponse,
    .Field("app", &AssignAppIDPResponse::App)
    .Field("enable_mfa", &AssignAppIDPResponse::EnableMFA)
    .Field("idp", &AssignAppIDPResponse::IDP)
    .Field("resource", &AssignAppIDPResponse::Resource)
    .Field("resource_uri", &AssignAppIDPResponse::ResourceURI)
    .Field("uuid_url", &AssignAppIDPResponse::UUIDURL))
TIVRAK_JSON_DESCRIBE(BulkUnAssignAppIDPBody, .Field("deleted_objects", &BulkUnAssignAppIDPBody::AppIDPUUIDURLs))
TIVRAK_JSON_DESCRIBE(DirectoryAssignment,
    .Field("uuid_url", &DirectoryAssignment::UUIDURL)
    .Field("enable_mfa", &DirectoryAssignment::EnableMFA))
TIVRAK_JSON_DESCRIBE(AssignIDPDirectoryBodyItem,
    .Field("apps", &AssignIDPDirectoryBodyItem::Apps)
    .Field("directories", &AssignIDPDirectoryBodyItem::Directories, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(AssignIDPDirectoryBody, .Field("data", &AssignIDPDirectoryBody::Data))
TIVRAK_JSON_DESCRIBE(AssignIDPDirectoryGroupsBodyItem,
    .Field("apps", &AssignIDPDirectoryGroupsBodyItem::Apps)
    .Field("groups", &AssignIDPDirectoryGroupsBodyItem::Groups, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(AssignIDPDirectoryGroupsBody, .Field("data", &AssignIDPDirectoryGroupsBody::Data))
TIVRAK_JSON_DESCRIBE(AssignIDPDirectoryResourceURI,
    .Field("apps", &AssignIDPDirectoryResourceURI::Apps)
    .Field("directories", &AssignIDPDirectoryResourceURI::Directories)
    .Field("href", &AssignIDPDirectoryResourceURI::Href))
TIVRAK_JSON_DESCRIBE(AppDirectoryAssignment,
    .Field("app", &AppDirectoryAssignment::App)
    .Field("directory", &AppDirectoryAssignment::Directory)
    .Field("enable_mfa", &AppDirectoryAssignment::EnableMFA)
    .Field("resource", &AppDirectoryAssignment::Resource)
    .Field("resource_uri", &AppDirectoryAssignment::ResourceURI)
    .Field("uuid_url", &AppDirectoryAssignment::UUIDURL))
TIVRAK_JSON_DESCRIBE(AppGroupResourceURI,
    .Field("apps", &AppGroupResourceURI::Apps)
    .Field("groups", &AppGroupResourceURI::Groups)
    .Field("href", &AppGroupResourceURI::Href))
TIVRAK_JSON_DESCRIBE(AppGroupObject,
    .Field("app", &AppGroupObject::App)
    .Field("enable_mfa", &AppGroupObject::EnableMFA)
    .Field("group", &AppGroupObject::Group)
    .Field("resource_uri", &AppGroupObject::ResourceURI)
    .Field("uuid_url", &AppGroupObject::UUIDURL))

tivrak::Status DirectoryAssignment::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(UUIDURL, v::Required()),
                   TIVRAK_VALIDATE(EnableMFA, v::Required(), v::In({"inherit", "enable", "disable"}))}
      .Filter();
}
tivrak::Status AssignIDPDirectoryBodyItem::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Apps, v::Each({v::Required()})), TIVRAK_VALIDATE(Directories)}.Filter();
}
tivrak::Status AssignIDPDirectoryBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Data, v::Required())}.Filter();
}
tivrak::Status AssignIDPDirectoryGroupsBodyItem::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Apps, v::Each({v::Required()})), TIVRAK_VALIDATE(Groups)}.Filter();
}
tivrak::Status AssignIDPDirectoryGroupsBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Data, v::Required())}.Filter();
}
tivrak::Status ListIDPDirectoriesRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(IDPUUID, v::Required()),
                                            TIVRAK_VALIDATE(Limit, v::Min(0)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}
tivrak::Status AssignAppIDPRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body.App", v::Validate(Body.App, v::Required())},
                                            {"Body.IDP", v::Validate(Body.IDP, v::Required())}});
}
tivrak::Status BulkUnAssignAppIDPRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{{"Body.AppIDPUUIDURLs", v::Validate(Body.AppIDPUUIDURLs.size(), v::Required())}});
}
tivrak::Status AssignIDPDirectoryRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body", Body.Validate()}});
}
tivrak::Status AssignIDPDirectoryGroupsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body", Body.Validate()}});
}

// ---- access control ----

const std::vector<std::string_view>& ACLSettingTypes() {
  static const std::vector<std::string_view> kTypes = {
      "url",     "group",  "user",   "clientip",           "country",
      "time",    "method", "browser", "os",                "device",
      "QUINBYClientAppHost", "QUINBYClientAppPort", "QUINBYClientAppProtocol", "DevicePostureRiskAssessment",
      "device_risk_tier", "device_risk_tag"};
  return kTypes;
}

Result<std::string> ACLSetting::ToJson() const {
  return "{\"operator\":" + json::QuoteString(Operator) + ",\"type\":" + json::QuoteString(Type) +
         ",\"value\":" + json::QuoteString(Value) + "}";
}

namespace {
// A condition as it travels: the value kept as its raw JSON text.
struct WireACLSetting {
  std::string Operator;
  std::string Type;
  json::Raw Value;
  TIVRAK_JSON_RECORD(WireACLSetting);
};
}  // namespace
TIVRAK_JSON_DESCRIBE(WireACLSetting,
    .Field("operator", &WireACLSetting::Operator)
    .Field("type", &WireACLSetting::Type)
    .Field("value", &WireACLSetting::Value))

Status ACLSetting::FromJson(std::string_view text) {
  if (text == "null") return Ok();
  WireACLSetting w;
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, w));
  Operator = std::move(w.Operator);
  Type = std::move(w.Type);
  Value.clear();
  if (w.Value.text.empty() || w.Value.text == "null") return Ok();
  // A string gives its text; any other JSON value its own text, as sent.
  if (!json::Unmarshal(w.Value.text, Value).ok()) Value = w.Value.text;
  return Ok();
}

tivrak::Status ACLSetting::Validate() const {
  std::vector<v::Choice> types(ACLSettingTypes().begin(), ACLSettingTypes().end());
  return v::Errors{TIVRAK_VALIDATE(Operator, v::Required(), v::In({"==", "!="})),
                   TIVRAK_VALIDATE(Type, v::Required(), v::In(types)), TIVRAK_VALIDATE(Value, v::Required())}
      .Filter();
}

TIVRAK_JSON_DESCRIBE(RuleBody,
    .Field("action", &RuleBody::Action)
    .Field("description", &RuleBody::Description)
    .Field("global_rule", &RuleBody::GlobalRule)
    .Field("merge_global", &RuleBody::MergeGlobal)
    .Field("name", &RuleBody::Name, json::kOmitEmpty)
    .Field("rule_type", &RuleBody::RuleType)
    .Field("settings", &RuleBody::Settings, json::kOmitNull)
    .Field("status", &RuleBody::Status))
TIVRAK_JSON_DESCRIBE(RuleResourceURI, .Field("href", &RuleResourceURI::Href).Field("service", &RuleResourceURI::Service))
TIVRAK_JSON_DESCRIBE(ServiceRuleResponse,
    .Field("action", &ServiceRuleResponse::Action)
    .Field("description", &ServiceRuleResponse::Description)
    .Field("global_rule", &ServiceRuleResponse::GlobalRule)
    .Field("merge_global", &ServiceRuleResponse::MergeGlobal)
    .Field("modified_at", &ServiceRuleResponse::ModifiedAt)
    .Field("name", &ServiceRuleResponse::Name)
    .Field("resource_uri", &ServiceRuleResponse::ResourceURI)
    .Field("rule_type", &ServiceRuleResponse::RuleType)
    .Field("settings", &ServiceRuleResponse::Settings)
    .Field("status", &ServiceRuleResponse::Status)
    .Field("uuid_url", &ServiceRuleResponse::UUIDURL))
TIVRAK_JSON_DESCRIBE(AccessRule,
    .Field("name", &AccessRule::Name)
    .Field("status", &AccessRule::Status)
    .Field("settings", &AccessRule::Settings)
    .Field("uuid_url", &AccessRule::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(ListAccessControlRulesResponse, ACLRules)
TIVRAK_JSON_DESCRIBE(AppService,
    .Field("name", &AppService::Name)
    .Field("service_type", &AppService::ServiceType)
    .Field("status", &AppService::Status)
    .Field("uuid_url", &AppService::UUIDURL))
TIVRAK_JSON_DESCRIBE(GetACLServiceObject,
    .Field("service", &GetACLServiceObject::Service)
    .Field("status", &GetACLServiceObject::Status)
    .Field("uuid_url", &GetACLServiceObject::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(GetACLServiceResponse, Objects)
TIVRAK_JSON_DESCRIBE(ServiceBody, .Field("name", &ServiceBody::Name, json::kOmitEmpty).Field("status", &ServiceBody::Status))
TIVRAK_JSON_DESCRIBE(ModifyRuleResponse,
    .Field("description", &ModifyRuleResponse::Description)
    .Field("name", &ModifyRuleResponse::Name)
    .Field("service_type", &ModifyRuleResponse::ServiceType)
    .Field("settings", &ModifyRuleResponse::Settings)
    .Field("status", &ModifyRuleResponse::Status)
    .Field("uuid_url", &ModifyRuleResponse::UUIDURL))

namespace {
// The valid service types and statuses of an application's service.
const std::vector<v::Choice>& ServiceTypes() {
  static const std::vector<v::Choice> kTypes = {1, 2, 3, 4, 5, 6, 7};
  return kTypes;
}
}  // namespace

tivrak::Status RuleBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Settings)}.Filter();
}
tivrak::Status AccessRule::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Settings)}.Filter();
}
tivrak::Status AppService::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(ServiceType, v::In(ServiceTypes()).Error("must be a valid service type")),
      TIVRAK_VALIDATE(Status, v::Required(),
                      v::In({"on", "off", "enabled", "disabled"}).Error("must be a valid service status")),
  }
      .Filter();
}
tivrak::Status ServiceBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Status, v::Required(), v::In({"on", "off"}))}.Filter();
}
tivrak::Status ListAccessControlRulesRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ServiceUUIDURL, v::Required()),
                                            TIVRAK_VALIDATE(Limit, v::Min(0)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}
tivrak::Status CreateAccessRuleRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(ServiceUUIDURL, v::Required()), {"Body", Body.Validate()}});
}
tivrak::Status ModifyAccessRuleRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ServiceUUIDURL, v::Required()),
                                            TIVRAK_VALIDATE(RuleUUIDURL, v::Required()), {"Body", Body.Validate()}});
}
tivrak::Status DeleteAccessRuleRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(ServiceUUIDURL, v::Required()), TIVRAK_VALIDATE(RuleUUIDURL, v::Required())});
}
tivrak::Status ModifyRuleRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(ServiceUUIDURL, v::Required()), {"Body", Body.Validate()}});
}

#undef TIVRAK_QUINBY_PAGE_JSON

}  // namespace tivrak::apiclient::quinby
