/*
 * Holds the JSON mappings and the local checks for the request and response types of the QUINBY
 * API. The descriptions tie members to wire keys, and the Validate methods gather rule results
 * into one Status. Body and item types finish with Filter(); request types finish with
 * ParseValidationErrors() and, where they call a body's Validate(), put its result under "Body".
 * Access conditions have handwritten ToJson and FromJson, because their value may arrive as any
 * JSON type but leaves as text. The paged responses share one macro, undefined again at the end,
 * that puts differently named members under "objects".
 */
#include "apiclient/quinby/types.h"

#include "base/validate.h"

namespace tivrak::apiclient::quinby {

namespace v = tivrak::validation;

// In these descriptions .Fields and .SnakeFields take the wire key from the member name, while
// .Field spells the key out, as for "uuid_url", or where key and member differ, as with "tz" for
// Timezone. Renaming a member listed in the first two therefore changes the JSON; renaming one
// listed with .Field does not.
TIVRAK_JSON_DESCRIBE(PaginationMeta, .Fields(TIVRAK_JSON_MEMBERS(Limit, Next, Offset, Previous))
                                         .SnakeFields(TIVRAK_JSON_MEMBERS(TotalCount)))
// A page: "meta" and its objects under "objects".
#define TIVRAK_QUINBY_PAGE_JSON(Name, Member) \
  TIVRAK_JSON_DESCRIBE(Name, .Fields(TIVRAK_JSON_MEMBERS(Meta)).Field("objects", &Name::Member))

// ---- applications ----

TIVRAK_JSON_DESCRIBE(DeployApplicationBody, .SnakeFields(TIVRAK_JSON_MEMBERS(DeployNote)))
TIVRAK_JSON_DESCRIBE(DeployApplicationResponse, .SnakeFields(TIVRAK_JSON_MEMBERS(CMDID)))
TIVRAK_JSON_DESCRIBE(RevokeApplicationResponse, .Fields(TIVRAK_JSON_MEMBERS(Status)))
TIVRAK_JSON_DESCRIBE(UpdateQELTResponse, .SnakeFields(TIVRAK_JSON_MEMBERS(QELTEnabled, QELTNonce, QELTKey)))
TIVRAK_JSON_DESCRIBE(App, .Fields(TIVRAK_JSON_MEMBERS(Name)).Field("uuid_url", &App::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(ListApplicationsResponse, Objects)
TIVRAK_JSON_DESCRIBE(AppBundleDetail,
                     .SnakeFields(TIVRAK_JSON_MEMBERS(AppDeployed, AppOperational, AppProfile, AppStatus,
                                                      AppType))
                         .Fields(TIVRAK_JSON_MEMBERS(Localization, Name))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(SingleHostContentRW, SingleHostPath))
                         .Field("uuid_url", &AppBundleDetail::UUIDURL))
TIVRAK_JSON_DESCRIBE(ResourceURI,
                     .Fields(TIVRAK_JSON_MEMBERS(Directories, Sites, Pop, Href, Groups, Services)))
TIVRAK_JSON_DESCRIBE(AppBundle,
                     .SnakeFields(TIVRAK_JSON_MEMBERS(AppDetails, CreatedAt))
                         .Fields(TIVRAK_JSON_MEMBERS(Description))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(GroupApps, ModifiedAt))
                         .Fields(TIVRAK_JSON_MEMBERS(Name))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(ResourceURI, SingleHostEnable, SingleHostFQDN))
                         .Fields(TIVRAK_JSON_MEMBERS(Status))
                         .Field("uuid_url", &AppBundle::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(ListAppBundlesResponse, Objects)
TIVRAK_QUINBY_PAGE_JSON(ListAppCategoriesResponse, Categories)

tivrak::Status GetApplicationRequest::Validate() const {
  // The identifier is the one input of this request that is checked, and a blank one is refused.
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required())});
}
tivrak::Status DeployApplicationRequest::Validate() const {
  // The note sits in Body, so its entry is written out by hand with its own name. It is reported
  // as "DeployNote", without the "Body." prefix that the agent assignment checks use.
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required()),
                                            {"DeployNote", v::Validate(Body.DeployNote, v::Required())}});
}
// Needs the application's identifier and nothing else.
tivrak::Status UpdateQELTRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required())});
}
// Zero passes for both numbers, so a request that sets neither is valid; a limit or offset of -1
// is refused.
tivrak::Status ListApplicationsRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(Limit, v::Min(0)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}
// Keeps the same paging bounds as ListApplicationsRequest; a change to one probably belongs in the
// other as well.
tivrak::Status ListAppBundlesRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(Limit, v::Min(0)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}

// ---- certificates ----

TIVRAK_JSON_DESCRIBE(CreateCertificateBody,
                     .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(HostName))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(CertType))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Name, Cert))
                         .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(PrivateKey))
                         .Fields(json::kOmitNull, TIVRAK_JSON_MEMBERS(Password)))
TIVRAK_JSON_DESCRIBE(UpdateCertificateBody, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Name, Cert))
                                                .SnakeFields(TIVRAK_JSON_MEMBERS(PrivateKey))
                                                .Fields(json::kOmitNull, TIVRAK_JSON_MEMBERS(Password))
                                                .SnakeFields(TIVRAK_JSON_MEMBERS(CertType)))
TIVRAK_JSON_DESCRIBE(CertificateResourceURI, .Fields(TIVRAK_JSON_MEMBERS(Href)))
TIVRAK_JSON_DESCRIBE(AssociatedCertificateObject,
                     .Fields(TIVRAK_JSON_MEMBERS(Name))
                         .Field("uuid_url", &AssociatedCertificateObject::UUIDURL)
                         .SnakeFields(TIVRAK_JSON_MEMBERS(AppStatus, IDPStatus)))
TIVRAK_JSON_DESCRIBE(CertificateResponse,
                     .SnakeFields(TIVRAK_JSON_MEMBERS(AppCount))
                         .Fields(TIVRAK_JSON_MEMBERS(Cert))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(CertType))
                         .Field("cert_file_name", &CertificateResponse::CertFile)
                         .Fields(TIVRAK_JSON_MEMBERS(CN))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(CreatedAt, DaysLeft))
                         .Fields(TIVRAK_JSON_MEMBERS(Description))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(DirCount, ExpiredAt, HostName, IssuedAt))
                         .Fields(TIVRAK_JSON_MEMBERS(Issuer))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(ModifiedAt))
                         .Fields(TIVRAK_JSON_MEMBERS(Name, Resource))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(ResourceURI))
                         .Fields(TIVRAK_JSON_MEMBERS(Status, Subject, Uploaded))
                         .Field("uuid_url", &CertificateResponse::UUIDURL)
                         .Fields(TIVRAK_JSON_MEMBERS(Apps))
                         .Field("idps", &CertificateResponse::IDPs)
                         .Field("cert_idps", &CertificateResponse::CertIDPs)
                         .Field("client_cert_idps", &CertificateResponse::ClientCertIDPs)
                         .Field("saml_cert_idps", &CertificateResponse::SAMLCertIDPs)
                         .Field("saml_custom_sign_cert_idps", &CertificateResponse::SAMLCustomSignCertIDPs))
TIVRAK_JSON_DESCRIBE(CreateCertificateResponse,
                     .Base<CertificateResponse>().Fields(TIVRAK_JSON_MEMBERS(Password)))
TIVRAK_QUINBY_PAGE_JSON(ListCertificatesResponse, Objects)
TIVRAK_JSON_DESCRIBE(CertificateDeployStatus, .SnakeFields(TIVRAK_JSON_MEMBERS(LogicalPopID, PopName))
                                                  .Fields(TIVRAK_JSON_MEMBERS(Status)))
TIVRAK_JSON_DESCRIBE(ThinCertificateResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Name))
                         .Field("uuid_url", &ThinCertificateResponse::UUIDURL)
                         .SnakeFields(TIVRAK_JSON_MEMBERS(CertType, ExpiredAt, CreatedAt))
                         .Fields(TIVRAK_JSON_MEMBERS(Associated))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(DeployStatus)))
TIVRAK_QUINBY_PAGE_JSON(ListThinCertificatesResponse, Objects)

namespace {
// The fields a certificate of each type needs beyond its type.
v::Errors CertificateFields(int64_t type, bool create, const std::string& name, const std::string& cert,
                            const std::string& key, const std::string& host) {
  // The type is checked first because the remaining rules depend on it. The entry is recorded
  // whether it passed or not; the callers reduce the whole set with Filter().
  v::Errors e{{"CertType", v::Validate(type, v::Required(), v::In({1, 2, 3, 4, 5, 6}))}};
  // With an unknown type there is no telling which fields are needed, so only the type error is
  // reported. Type 9 with a blank name gives an error for CertType and none for Name.
  if (type < 1 || type > 6) return e;
  // Creating type 5 asks for a host name and returns before the name and certificate rules.
  // Updating type 5 does not enter this branch, so it needs Name and Cert like the other types.
  if (type == 5 && create) {
    e.Set("HostName", v::Validate(host, v::Required()));
    return e;
  }
  e.Set("Name", v::Validate(name, v::Required()));
  e.Set("Cert", v::Validate(cert, v::Required()));
  // Only type 1 must bring a private key. A type 2 certificate with a name and certificate but no
  // key passes.
  if (type == 1) e.Set("PrivateKey", v::Validate(key, v::Required()));
  return e;
}
}  // namespace

// Passes create as true, which makes the host name matter for type 5. For the other types the host
// name is handed over but not checked.
tivrak::Status CreateCertificateBody::Validate() const {
  return CertificateFields(CertType, true, Name, Cert, PrivateKey, HostName).Filter();
}
// The body's result becomes a single nested entry, so a blank certificate name is reported as Name
// inside Body.
tivrak::Status CreateCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body", Body.Validate()}});
}
// The host name is passed as "" because CertificateFields reads it only when creating. If a host
// rule is ever added for updates, this argument has to change, or the rule will refuse every
// update it applies to.
tivrak::Status UpdateCertificateBody::Validate() const {
  return CertificateFields(CertType, false, Name, Cert, PrivateKey, "").Filter();
}
// The certificate's identifier belongs to the request and not to the body, so it gets its own rule
// here. Both entries are built before the result is made, so a bad body is checked even when the
// identifier is blank.
tivrak::Status UpdateCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertUUIDURL, v::Required()), {"Body", Body.Validate()}});
}
// Checks the identifier alone.
tivrak::Status GetCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertUUIDURL, v::Required())});
}
// Has the same single rule as GetCertificateRequest, but it is a separate type, so a new rule must
// be added to each of them.
tivrak::Status CertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CertUUIDURL, v::Required())});
}
// This listing is stricter than those that use Min(0) for the limit: a limit of 0 is refused here,
// so callers must set one. The offset may still be 0, the start of the list.
tivrak::Status ListCertificatesRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(Limit, v::Required(), v::Min(1)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}

// ---- points of presence ----

TIVRAK_JSON_DESCRIBE(PopResourceURI,
                     .Fields(TIVRAK_JSON_MEMBERS(Href)).Field("logicalpops", &PopResourceURI::LogicalPops))
TIVRAK_JSON_DESCRIBE(Pop, .SnakeFields(TIVRAK_JSON_MEMBERS(CreatedAt))
                              .Fields(TIVRAK_JSON_MEMBERS(Description, Facility))
                              .SnakeFields(TIVRAK_JSON_MEMBERS(ModifiedAt))
                              .Fields(TIVRAK_JSON_MEMBERS(Name))
                              .SnakeFields(TIVRAK_JSON_MEMBERS(PopCategory, PopType))
                              .Fields(TIVRAK_JSON_MEMBERS(Region))
                              .SnakeFields(TIVRAK_JSON_MEMBERS(RelatedFailoverPop))
                              .Field("related_failover_pop_name", &Pop::RelatedFailoverName)
                              .SnakeFields(TIVRAK_JSON_MEMBERS(ResourceURI))
                              .Fields(TIVRAK_JSON_MEMBERS(Settings))
                              .Field("uuid_url", &Pop::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(ListPopsResponse, Pops)

tivrak::Status ListPopsRequest::Validate() const {
  // The flag filters are compared with the text "true" alone, so "false" is refused instead of
  // being read as the opposite choice. None of the filters is marked Required. Localization has
  // its own list of two codes, and paging follows the usual bounds from 0 up.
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

TIVRAK_JSON_DESCRIBE(ConnAdvancedSettings, .SnakeFields(TIVRAK_JSON_MEMBERS(NetworkInfo)))
TIVRAK_JSON_DESCRIBE(Connector,
                     .Fields(TIVRAK_JSON_MEMBERS(Name))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(ActivationCode, AdvancedSettings, AgentInfraType,
                                                          AgentType, AgentUpgradeEnabled,
                                                          AgentUpgradeSuspended, AgentVersion))
                         .Fields(TIVRAK_JSON_MEMBERS(CPU))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(DataService, DebugChannelPermitted))
                         .Fields(TIVRAK_JSON_MEMBERS(Description, DHCP))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(DiskSize, DownloadURL))
                         .Fields(TIVRAK_JSON_MEMBERS(Gateway))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(GeoLocation))
                         .Fields(TIVRAK_JSON_MEMBERS(Hostname))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(IPAddr, LastCheckin, LoadStatus))
                         .Fields(TIVRAK_JSON_MEMBERS(MAC))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(ManualOverride, OSUpgradesUpToDate, OSVersion))
                         .Fields(TIVRAK_JSON_MEMBERS(Package, Policy))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(PrivateIP, PublicIP, RAMSize))
                         .Fields(TIVRAK_JSON_MEMBERS(Reach, Region, State, Status, Subnet))
                         .Field("tz", &Connector::Timezone)
                         .SnakeFields(TIVRAK_JSON_MEMBERS(UnificationStatus, UpAppsCount, UpDirCount, UUID))
                         .Field("uuid_url", &Connector::UUIDURL))
TIVRAK_JSON_DESCRIBE(CreateConnectorBody,
                     .Fields(TIVRAK_JSON_MEMBERS(Name, Description, Status))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(AdvancedSettings, AuthService, DataService,
                                                          DebugChannelPermitted))
                         .Fields(TIVRAK_JSON_MEMBERS(Package)))
TIVRAK_JSON_DESCRIBE(UpdateConnectorBody,
                     .Fields(TIVRAK_JSON_MEMBERS(Name, Description))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(AdvancedSettings, DebugChannelPermitted))
                         .Fields(TIVRAK_JSON_MEMBERS(Package))
                         .Field("uuid_url", &UpdateConnectorBody::UUIDURL))
TIVRAK_JSON_DESCRIBE(ApproveConnectorResponse, .Fields(TIVRAK_JSON_MEMBERS(Message)))
TIVRAK_QUINBY_PAGE_JSON(ListConnectorsResponse, Connectors)
TIVRAK_JSON_DESCRIBE(AgentUUIDURL, .Field("uuid_url", &AgentUUIDURL::UUIDURL))
TIVRAK_JSON_DESCRIBE(AssignAgentsBody, .Fields(TIVRAK_JSON_MEMBERS(Agents)))
TIVRAK_JSON_DESCRIBE(UnAssignAgentsBody, .Fields(TIVRAK_JSON_MEMBERS(Agents)))
TIVRAK_JSON_DESCRIBE(AppAgent, .Fields(TIVRAK_JSON_MEMBERS(Name)).Field("uuid_url", &AppAgent::UUIDURL))
TIVRAK_JSON_DESCRIBE(AppAgentResourceURI, .Fields(TIVRAK_JSON_MEMBERS(Href)))
TIVRAK_JSON_DESCRIBE(AppAgentObject,
                     .Fields(TIVRAK_JSON_MEMBERS(Agent)).SnakeFields(TIVRAK_JSON_MEMBERS(ResourceURI)))
TIVRAK_QUINBY_PAGE_JSON(ListAppAgentsResponse, Agents)

tivrak::Status ConnAdvancedSettings::Validate() const {
  // The rule applies to the entries, not to the list: ["a", ""] fails on its second entry, while
  // nothing here demands that the list has entries.
  return v::Errors{TIVRAK_VALIDATE(NetworkInfo, v::Each({v::Required()}))}.Filter();
}
// The nested settings are checked by their own method and kept under their name. A blank network
// entry in a create request is thus reported through NetworkInfo, then AdvancedSettings, then
// Body.
tivrak::Status CreateConnectorBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Package, v::Required()),
                   {"AdvancedSettings", AdvancedSettings.Validate()}}
      .Filter();
}
// Has the same rules as the create body, so an update must also carry the name and package, not
// just the changed members. The body's UUIDURL has no rule here; the request checks
// ConnectorUUIDURL instead.
tivrak::Status UpdateConnectorBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Package, v::Required()),
                   {"AdvancedSettings", AdvancedSettings.Validate()}}
      .Filter();
}
// For calls that need nothing but a connector's identifier.
tivrak::Status ConnectorRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ConnectorUUIDURL, v::Required())});
}
// A new connector has no identifier yet, so the body is the one thing to check.
tivrak::Status CreateConnectorRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body", Body.Validate()}});
}
// Unlike creation, an update must say which connector it is for, and that identifier is held
// outside the body.
tivrak::Status UpdateConnectorRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(ConnectorUUIDURL, v::Required()), {"Body", Body.Validate()}});
}
// Requires the application whose agents are listed; the limit and offset may stay at 0.
tivrak::Status ListAppAgentsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required()),
                                            TIVRAK_VALIDATE(Limit, v::Min(0)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}
// The rule is given the number of agents instead of the list, and a count of 0 counts as blank, so
// an empty assignment is refused. The entries themselves are not looked at. The key is spelled
// "Body.Agents" because the member is reached through Body.
tivrak::Status AssignAgentsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required()),
                                            {"Body.Agents", v::Validate(Body.Agents.size(), v::Required())}});
}
// Mirrors AssignAgentsRequest: removing no agents at all is refused too, so callers with an empty
// list should skip the call.
tivrak::Status UnAssignAgentsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AppUUIDURL, v::Required()),
                                            {"Body.Agents", v::Validate(Body.Agents.size(), v::Required())}});
}

// ---- registration tokens ----

TIVRAK_JSON_DESCRIBE(RegistrationToken,
                     .Field("uuid_url", &RegistrationToken::UUIDURL)
                         .Fields(TIVRAK_JSON_MEMBERS(Name))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(MaxUse, ConnectorPool))
                         .Fields(TIVRAK_JSON_MEMBERS(Agents))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(ExpiresAt, ImageURL))
                         .Fields(TIVRAK_JSON_MEMBERS(Token))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(UsedCount, TokenSuffix, ModifiedAt,
                                                          GenerateEmbeddedImg)))
TIVRAK_JSON_DESCRIBE(CreateRegistrationTokenRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(Name))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(MaxUse, ExpiresAt, ConnectorPool,
                                                          GenerateEmbeddedImg)))
TIVRAK_QUINBY_PAGE_JSON(ListRegistrationTokensResponse, Tokens)

tivrak::Status CreateRegistrationTokenRequest::Validate() const {
  // The expiry is tested with IsZero() instead of a rule, so the usual message for a blank field
  // is written out by hand. Only an unset expiry is refused here; one that lies in the past passes
  // this check. MaxUse has no rule.
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(Name, v::Required()),
      TIVRAK_VALIDATE(ConnectorPool, v::Required()),
      {"ExpiresAt", ExpiresAt.IsZero() ? tivrak::Status(Error::New("cannot be blank")) : Ok()},
  });
}
// Tokens are listed per connector pool, so a blank pool identifier is refused.
tivrak::Status ListRegistrationTokensRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ConnectorPoolUUID, v::Required())});
}
// Deletion goes by the token's own identifier; the pool is not asked for.
tivrak::Status DeleteRegistrationTokenByUUIDRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(TokenUUID, v::Required())});
}

// ---- identity providers ----

TIVRAK_JSON_DESCRIBE(IDPData, .Fields(TIVRAK_JSON_MEMBERS(Name))
                                  .Field("uuid_url", &IDPData::UUIDURL)
                                  .Field("directory_list", &IDPData::DirectoryUUIDs))
TIVRAK_JSON_DESCRIBE(GroupData, .Fields(TIVRAK_JSON_MEMBERS(Name)).Field("uuid_url", &GroupData::UUIDURL))
TIVRAK_JSON_DESCRIBE(DirectoryData, .Fields(TIVRAK_JSON_MEMBERS(Name))
                                        .Field("uuid_url", &DirectoryData::UUID)
                                        .Fields(TIVRAK_JSON_MEMBERS(Groups)))
TIVRAK_QUINBY_PAGE_JSON(ListIDPsResponse, IDPs)
TIVRAK_QUINBY_PAGE_JSON(ListIDPDirectoriesResponse, Directories)
TIVRAK_JSON_DESCRIBE(AppMembership,
                     .Field("app_uuid_url", &AppMembership::AppUUIDURL).Fields(TIVRAK_JSON_MEMBERS(Name)))
TIVRAK_JSON_DESCRIBE(IDPMembership,
                     .Field("idp_uuid_url", &IDPMembership::IDPUUIDURL).Fields(TIVRAK_JSON_MEMBERS(Name)))
TIVRAK_JSON_DESCRIBE(DirectoryMembership, .Field("directory_uuid_url", &DirectoryMembership::DirectoryUUIDURL)
                                              .Fields(TIVRAK_JSON_MEMBERS(Name)))
TIVRAK_JSON_DESCRIBE(GroupMembership, .SnakeFields(TIVRAK_JSON_MEMBERS(DirName))
                                          .Field("dir_uuid_url", &GroupMembership::DirUUIDURL)
                                          .Field("group_uuid_url", &GroupMembership::GroupUUIDURL)
                                          .Field("name", &GroupMembership::GroupName))
TIVRAK_JSON_DESCRIBE(AppIDPMembership, .Fields(TIVRAK_JSON_MEMBERS(App))
                                           .SnakeFields(TIVRAK_JSON_MEMBERS(EnableMFA))
                                           .Fields(TIVRAK_JSON_MEMBERS(IDP))
                                           .Field("uuid_url", &AppIDPMembership::UUIDURL))
TIVRAK_JSON_DESCRIBE(AppDirectoryMembership, .Fields(TIVRAK_JSON_MEMBERS(App, Directory))
                                                 .SnakeFields(TIVRAK_JSON_MEMBERS(EnableMFA))
                                                 .Field("uuid_url", &AppDirectoryMembership::UUIDURL))
TIVRAK_JSON_DESCRIBE(AppGroupMembership, .Fields(TIVRAK_JSON_MEMBERS(App))
                                             .SnakeFields(TIVRAK_JSON_MEMBERS(EnableMFA))
                                             .Fields(TIVRAK_JSON_MEMBERS(Group))
                                             .Field("uuid_url", &AppGroupMembership::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(ListAppIDPMembershipResponse, AppIDPMemberships)
TIVRAK_QUINBY_PAGE_JSON(ListAppDirectoryMembershipResponse, AppDirectoryMemberships)
TIVRAK_QUINBY_PAGE_JSON(ListAppGroupMembershipResponse, AppGroupMemberships)
TIVRAK_JSON_DESCRIBE(AssignAppIDPBody, .Fields(TIVRAK_JSON_MEMBERS(App, IDP)))
TIVRAK_JSON_DESCRIBE(AssignAppIDPApp,
                     .Field("app_uuid_url", &AssignAppIDPApp::AppUUIDURL).Fields(TIVRAK_JSON_MEMBERS(Name)))
TIVRAK_JSON_DESCRIBE(AssignAppIDPIDP,
                     .Field("idp_uuid_url", &AssignAppIDPIDP::IDPUUIDURL).Fields(TIVRAK_JSON_MEMBERS(Name)))
TIVRAK_JSON_DESCRIBE(AssignAppIDPResourceURI, .Fields(TIVRAK_JSON_MEMBERS(Apps, Href, IDP)))
TIVRAK_JSON_DESCRIBE(AssignAppIDPResponse, .Fields(TIVRAK_JSON_MEMBERS(App))
                                               .SnakeFields(TIVRAK_JSON_MEMBERS(EnableMFA))
                                               .Fields(TIVRAK_JSON_MEMBERS(IDP, Resource))
                                               .SnakeFields(TIVRAK_JSON_MEMBERS(ResourceURI))
                                               .Field("uuid_url", &AssignAppIDPResponse::UUIDURL))
TIVRAK_JSON_DESCRIBE(BulkUnAssignAppIDPBody, .Field("deleted_objects", &BulkUnAssignAppIDPBody::AppIDPUUIDURLs))
TIVRAK_JSON_DESCRIBE(DirectoryAssignment, .Field("uuid_url", &DirectoryAssignment::UUIDURL)
                                              .SnakeFields(TIVRAK_JSON_MEMBERS(EnableMFA)))
TIVRAK_JSON_DESCRIBE(
    AssignIDPDirectoryBodyItem,
    .Fields(TIVRAK_JSON_MEMBERS(Apps)).Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Directories)))
TIVRAK_JSON_DESCRIBE(AssignIDPDirectoryBody, .Fields(TIVRAK_JSON_MEMBERS(Data)))
TIVRAK_JSON_DESCRIBE(AssignIDPDirectoryGroupsBodyItem,
                     .Fields(TIVRAK_JSON_MEMBERS(Apps)).Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Groups)))
TIVRAK_JSON_DESCRIBE(AssignIDPDirectoryGroupsBody, .Fields(TIVRAK_JSON_MEMBERS(Data)))
TIVRAK_JSON_DESCRIBE(AssignIDPDirectoryResourceURI, .Fields(TIVRAK_JSON_MEMBERS(Apps, Directories, Href)))
TIVRAK_JSON_DESCRIBE(AppDirectoryAssignment, .Fields(TIVRAK_JSON_MEMBERS(App, Directory))
                                                 .SnakeFields(TIVRAK_JSON_MEMBERS(EnableMFA))
                                                 .Fields(TIVRAK_JSON_MEMBERS(Resource))
                                                 .SnakeFields(TIVRAK_JSON_MEMBERS(ResourceURI))
                                                 .Field("uuid_url", &AppDirectoryAssignment::UUIDURL))
TIVRAK_JSON_DESCRIBE(AppGroupResourceURI, .Fields(TIVRAK_JSON_MEMBERS(Apps, Groups, Href)))
TIVRAK_JSON_DESCRIBE(AppGroupObject, .Fields(TIVRAK_JSON_MEMBERS(App))
                                         .SnakeFields(TIVRAK_JSON_MEMBERS(EnableMFA))
                                         .Fields(TIVRAK_JSON_MEMBERS(Group))
                                         .SnakeFields(TIVRAK_JSON_MEMBERS(ResourceURI))
                                         .Field("uuid_url", &AppGroupObject::UUIDURL))

tivrak::Status DirectoryAssignment::Validate() const {
  // EnableMFA is a three-way text, not a flag. "inherit" is a choice of its own, and since the
  // member is also Required, leaving it blank does not stand for it.
  return v::Errors{TIVRAK_VALIDATE(UUIDURL, v::Required()),
                   TIVRAK_VALIDATE(EnableMFA, v::Required(), v::In({"inherit", "enable", "disable"}))}
      .Filter();
}
// Each application entry must be non-blank, but no rule demands that there are any. Directories is
// listed with no rule of its own, which fits its kOmitEmpty mark in the JSON description.
tivrak::Status AssignIDPDirectoryBodyItem::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Apps, v::Each({v::Required()})), TIVRAK_VALIDATE(Directories)}.Filter();
}
// Data must be present, so a body without assignments is refused before it is sent.
tivrak::Status AssignIDPDirectoryBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Data, v::Required())}.Filter();
}
// Follows the directory item, with Groups in place of Directories; a rule for Apps belongs in
// both.
tivrak::Status AssignIDPDirectoryGroupsBodyItem::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Apps, v::Each({v::Required()})), TIVRAK_VALIDATE(Groups)}.Filter();
}
// Same demand as for the directory body: Data may not be blank.
tivrak::Status AssignIDPDirectoryGroupsBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Data, v::Required())}.Filter();
}
// Needs the identity provider whose directories are wanted, next to the common paging bounds.
tivrak::Status ListIDPDirectoriesRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(IDPUUID, v::Required()),
                                            TIVRAK_VALIDATE(Limit, v::Min(0)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}
// Both sides of the link are required. The checks are made here and not in a body method, so the
// keys carry the "Body." prefix by hand.
tivrak::Status AssignAppIDPRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body.App", v::Validate(Body.App, v::Required())},
                                            {"Body.IDP", v::Validate(Body.IDP, v::Required())}});
}
// Counts the identifiers as the agent requests do: zero of them is refused, and single entries are
// not examined.
tivrak::Status BulkUnAssignAppIDPRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{{"Body.AppIDPUUIDURLs", v::Validate(Body.AppIDPUUIDURLs.size(), v::Required())}});
}
// Adds no rule of its own; what the body reports is passed on under "Body".
tivrak::Status AssignIDPDirectoryRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body", Body.Validate()}});
}
// Works like the directory request, with the body that carries groups.
tivrak::Status AssignIDPDirectoryGroupsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body", Body.Validate()}});
}

// ---- access control ----

const std::vector<std::string_view>& ACLSettingTypes() {
  // Built on the first call and kept for the rest of the program, so callers may hold on to the
  // returned reference. The views point at string literals, which live as long.
  // ACLSetting::Validate offers this list as the choices for Type, so a new condition type has to
  // be added here to pass.
  static const std::vector<std::string_view> kTypes = {
      "url",     "group",  "user",   "clientip",           "country",
      "time",    "method", "browser", "os",                "device",
      "QUINBYClientAppHost", "QUINBYClientAppPort", "QUINBYClientAppProtocol", "DevicePostureRiskAssessment",
      "device_risk_tier", "device_risk_tag"};
  return kTypes;
}

Result<std::string> ACLSetting::ToJson() const {
  // The value is written as a JSON string whatever type it was read from. A condition that arrived
  // with the number 443 goes out with "443", and one that arrived with null goes out with "".
  return "{\"operator\":" + json::QuoteString(Operator) + ",\"type\":" + json::QuoteString(Type) +
         ",\"value\":" + json::QuoteString(Value) + "}";
}

namespace {
// A condition as it travels: the value kept as its raw JSON text.
struct WireACLSetting {
  std::string Operator;
  std::string Type;
  // Decoding cannot pick a type for the value in advance, so its text is kept and interpreted in a
  // second step. The operator and type are plain strings, which is why a number in either fails
  // the whole decode.
  json::Raw Value;
  TIVRAK_JSON_RECORD(WireACLSetting);
};
}  // namespace
TIVRAK_JSON_DESCRIBE(WireACLSetting, .Fields(TIVRAK_JSON_MEMBERS(Operator, Type, Value)))

Status ACLSetting::FromJson(std::string_view text) {
  // A JSON null leaves the condition as it was, like a null read into a Timestamp.
  if (text == "null") return Ok();
  // Decoding goes into a local record first. If it fails, the macro returns before any member is
  // assigned, and the condition keeps its old contents.
  WireACLSetting w;
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, w));
  Operator = std::move(w.Operator);
  Type = std::move(w.Type);
  // Clearing comes before the early return below, so that reading into a used object cannot leave
  // the previous value behind.
  Value.clear();
  // Empty text means the key was absent, and "null" that it was sent as null; both end as "".
  // Otherwise the text is first read as a string: "/x" in quotes gives /x, while 443 is not a
  // string and is kept as the text 443.
  if (w.Value.text.empty() || w.Value.text == "null") return Ok();
  // A string gives its text; any other JSON value its own text, as sent.
  if (!json::Unmarshal(w.Value.text, Value).ok()) Value = w.Value.text;
  return Ok();
}

tivrak::Status ACLSetting::Validate() const {
  // The shared list holds string views, while the rule takes choices, so it is converted on each
  // call.
  std::vector<v::Choice> types(ACLSettingTypes().begin(), ACLSettingTypes().end());
  // Value is required here although FromJson accepts a missing or null one. Such a condition can
  // be read from the API but does not pass this check unless a value is filled in.
  return v::Errors{TIVRAK_VALIDATE(Operator, v::Required(), v::In({"==", "!="})),
                   TIVRAK_VALIDATE(Type, v::Required(), v::In(types)), TIVRAK_VALIDATE(Value, v::Required())}
      .Filter();
}

// As the form that is sent, this one marks Name and Settings so they can be left out of the JSON.
// The marks differ: Name goes when it is empty, Settings when it is null. ServiceRuleResponse and
// AccessRule describe the same two members without such marks.
TIVRAK_JSON_DESCRIBE(RuleBody, .Fields(TIVRAK_JSON_MEMBERS(Action, Description))
                                   .SnakeFields(TIVRAK_JSON_MEMBERS(GlobalRule, MergeGlobal))
                                   .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Name))
                                   .SnakeFields(TIVRAK_JSON_MEMBERS(RuleType))
                                   .Fields(json::kOmitNull, TIVRAK_JSON_MEMBERS(Settings))
                                   .Fields(TIVRAK_JSON_MEMBERS(Status)))
TIVRAK_JSON_DESCRIBE(RuleResourceURI, .Fields(TIVRAK_JSON_MEMBERS(Href, Service)))
TIVRAK_JSON_DESCRIBE(ServiceRuleResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Action, Description))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(GlobalRule, MergeGlobal, ModifiedAt))
                         .Fields(TIVRAK_JSON_MEMBERS(Name))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(ResourceURI, RuleType))
                         .Fields(TIVRAK_JSON_MEMBERS(Settings, Status))
                         .Field("uuid_url", &ServiceRuleResponse::UUIDURL))
TIVRAK_JSON_DESCRIBE(
    AccessRule, .Fields(TIVRAK_JSON_MEMBERS(Name, Status, Settings)).Field("uuid_url", &AccessRule::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(ListAccessControlRulesResponse, ACLRules)
TIVRAK_JSON_DESCRIBE(AppService, .Fields(TIVRAK_JSON_MEMBERS(Name))
                                     .SnakeFields(TIVRAK_JSON_MEMBERS(ServiceType))
                                     .Fields(TIVRAK_JSON_MEMBERS(Status))
                                     .Field("uuid_url", &AppService::UUIDURL))
TIVRAK_JSON_DESCRIBE(GetACLServiceObject, .Fields(TIVRAK_JSON_MEMBERS(Service, Status))
                                              .Field("uuid_url", &GetACLServiceObject::UUIDURL))
TIVRAK_QUINBY_PAGE_JSON(GetACLServiceResponse, Objects)
TIVRAK_JSON_DESCRIBE(ServiceBody,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Name)).Fields(TIVRAK_JSON_MEMBERS(Status)))
TIVRAK_JSON_DESCRIBE(ModifyRuleResponse, .Fields(TIVRAK_JSON_MEMBERS(Description, Name))
                                             .SnakeFields(TIVRAK_JSON_MEMBERS(ServiceType))
                                             .Fields(TIVRAK_JSON_MEMBERS(Settings, Status))
                                             .Field("uuid_url", &ModifyRuleResponse::UUIDURL))

namespace {
// The valid service types and statuses of an application's service.
const std::vector<v::Choice>& ServiceTypes() {
  // Service types run from 1 to 7 without gaps, so 0 and 8 are not among the choices. The list is
  // built once and handed out by reference, as in ACLSettingTypes().
  static const std::vector<v::Choice> kTypes = {1, 2, 3, 4, 5, 6, 7};
  return kTypes;
}
}  // namespace

// A name is needed even though the JSON description could leave an empty one out. Settings appears
// without a rule of its own, so having no conditions is not refused by a rule here.
tivrak::Status RuleBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Settings)}.Filter();
}
// Has the same rules as RuleBody; Status and the identifier are not checked.
tivrak::Status AccessRule::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Settings)}.Filter();
}
// Both pairs of status words are accepted here, "on" and "off" as well as "enabled" and
// "disabled". Status must be set, while the service type is compared with the list without being
// marked Required. The In rules carry their own messages.
tivrak::Status AppService::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(ServiceType, v::In(ServiceTypes()).Error("must be a valid service type")),
      TIVRAK_VALIDATE(Status, v::Required(),
                      v::In({"on", "off", "enabled", "disabled"}).Error("must be a valid service status")),
  }
      .Filter();
}
// Narrower than AppService: a status of "enabled" passes there but is refused here. Code that
// copies a status from one type to the other has to translate it first.
tivrak::Status ServiceBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Status, v::Required(), v::In({"on", "off"}))}.Filter();
}
// Rules are listed per service, so the identifier wanted is the service's and not the
// application's.
tivrak::Status ListAccessControlRulesRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ServiceUUIDURL, v::Required()),
                                            TIVRAK_VALIDATE(Limit, v::Min(0)), TIVRAK_VALIDATE(Offset, v::Min(0))});
}
// The service must be known before a rule can be added to it. The new rule has no identifier yet,
// so none is asked for.
tivrak::Status CreateAccessRuleRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(ServiceUUIDURL, v::Required()), {"Body", Body.Validate()}});
}
// A rule is addressed by its service and its own identifier together; either one being blank is
// refused, and the body is checked as well.
tivrak::Status ModifyAccessRuleRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(ServiceUUIDURL, v::Required()),
                                            TIVRAK_VALIDATE(RuleUUIDURL, v::Required()), {"Body", Body.Validate()}});
}
// Needs the same two identifiers as a change to a rule, but has no body to check.
tivrak::Status DeleteAccessRuleRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(ServiceUUIDURL, v::Required()), TIVRAK_VALIDATE(RuleUUIDURL, v::Required())});
}
// Despite its name, this request asks for no rule identifier: it is addressed by the service
// alone, unlike ModifyAccessRuleRequest. Take care not to swap the two.
tivrak::Status ModifyRuleRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(ServiceUUIDURL, v::Required()), {"Body", Body.Validate()}});
}

#undef TIVRAK_QUINBY_PAGE_JSON

}  // namespace tivrak::apiclient::quinby
