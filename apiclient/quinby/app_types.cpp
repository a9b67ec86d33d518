#include "apiclient/quinby/app_types.h"

#include "base/validate.h"

namespace tivrak::apiclient::quinby {

namespace v = tivrak::validation;

TIVRAK_JSON_DESCRIBE(CustomHeader, .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AttributeType))
                                       .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Header))
                                       .Fields(TIVRAK_JSON_MEMBERS(Attribute)))
TIVRAK_JSON_DESCRIBE(RemoteApp, .Field("remote_app", &RemoteApp::RemoteApp_)
                                    .SnakeFields(TIVRAK_JSON_MEMBERS(RemoteAppArgs, RemoteAppDir)))

TIVRAK_JSON_DESCRIBE(
    AdvancedSettings,
    .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Acceleration))
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(AllowCORS, AllowPeriodsInHeader, AnonymousServerConnLimit))
        .Field("anonymous_server_request_limit", &AdvancedSettings::AnonymousServerReqLimit, json::kOmitEmpty)
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AppAuth))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(AppAuthDomain))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AppClientCertAuth))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(AppCookieDomain))
        .SnakeFields(TIVRAK_JSON_MEMBERS(AppLocation))
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(AppServerReadTimeout, AuthenticatedServerConnLimit))
        .Field("authenticated_server_request_limit", &AdvancedSettings::AuthenticatedServerReqLimit,
               json::kOmitEmpty)
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AWPGroupMode, ClientCertAuth))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(ClientCertUserParam))
        .SnakeFields(TIVRAK_JSON_MEMBERS(CookieDomain))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CORSHeaderList, CORSMaxAge, CORSMethodList,
                                                           CORSOriginList, CORSSupportCredential))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(CustomHeaders))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(DisableUserAgentCheck))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(DomainExceptionList, DynamicIP))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(EBCheckEnabled, EdgeAuthenticationEnabled))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(EdgeCookieKey))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(EdgeTransportManualMode))
        .SnakeFields(TIVRAK_JSON_MEMBERS(EdgeTransportPropertyID))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(EnableClientSideXHRRewrite))
        .SnakeFields(TIVRAK_JSON_MEMBERS(ExternalCookieDomain))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ForceIPRoute, ForceMFA))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(FormPostAttributes, FormPostURL))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ForwardTicketGrantingTicket, QELTEnabled))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(QELTKey, QELTNonce))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(HealthCheckFall))
        .SnakeFields(TIVRAK_JSON_MEMBERS(HealthCheckHTTPHostHeader))
        .Field("health_check_http_url", &AdvancedSettings::HealthCheckHTTPURL, json::kOmitEmpty)
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(HealthCheckHTTPVersion, HealthCheckInterval, HealthCheckRise,
                                         HealthCheckTimeout, HealthCheckType, HiddenApp))
        .SnakeFields(TIVRAK_JSON_MEMBERS(HostKey))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(HSTSAge, HTTPOnlyCookie))
        .Field("https_sslv3", &AdvancedSettings::HTTPSSSLV3, json::kOmitEmpty)
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ICMPEnabled, IdleCloseTimeSeconds, IdleConnCeil,
                                                           IdleConnFloor, IdleConnStep))
        .SnakeFields(TIVRAK_JSON_MEMBERS(IDPIdleExpiry, IDPMaxExpiry))
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(IgnoreBypassMFA, IgnoreCnameResolution, InjectAjaxJavascript))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(InterceptURL))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(InternalHostPort))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(InternalHostname))
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(IPAccessAllow, IsBrotliEnabled, IsSSLVerificationEnabled))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(JWTAudience, JWTClaimMapping))
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(JWTClaimMappingEnabled, JWTGracePeriod, JWTHeader, JWTIsBearer))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(JWTIssuers))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(JWTReturnOption))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(JWTReturnURL, JWTUsername))
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(KeepaliveConnectionPool, KeepaliveEnable, KeepaliveTimeout,
                                         KerberosNegotiateOnce, KeyedKeepaliveEnable))
        .Fields(json::kOmitNull, TIVRAK_JSON_MEMBERS(Keytab))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(LoadBalancingMetric, LoggingEnabled, LoginTimeout))
        .SnakeFields(TIVRAK_JSON_MEMBERS(LoginURL))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(LogoutURL))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(MDCEnable))
        .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(MFA))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(OffloadOnpremiseTraffic))
        .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Onramp))
        .SnakeFields(TIVRAK_JSON_MEMBERS(PassPhrase))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(PreauthConsent))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(PreauthEnforceURL))
        .SnakeFields(TIVRAK_JSON_MEMBERS(PrivateKey))
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(ProxyBufferSizeKB, ProxyDisableClipboard, RateLimit))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(RDPInitialProgram, RDPKeyboardLang))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(RDPLegacyMode))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(RDPRemoteApps))
        .Field("rdp_tls1", &AdvancedSettings::RDPTLS1, json::kOmitEmpty)
        .SnakeFields(json::kOmitNull,
                     TIVRAK_JSON_MEMBERS(RDPWindowColorDepth, RDPWindowHeight, RDPWindowWidth))
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(RefreshStickyCookie, RemoteSparkAudio, RemoteSparkDisk))
        .Field("remote_spark_mapClipboard", &AdvancedSettings::RemoteSparkMapClipboard, json::kOmitEmpty)
        .Field("remote_spark_mapDisk", &AdvancedSettings::RemoteSparkMapDisk, json::kOmitEmpty)
        .Field("remote_spark_mapPrinter", &AdvancedSettings::RemoteSparkMapPrinter, json::kOmitEmpty)
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(RemoteSparkMicrophone, RemoteSparkPrinter,
                                                           RemoteSparkRecording, RequestBodyRewrite))
        .SnakeFields(TIVRAK_JSON_MEMBERS(RequestParameters))
        .Field("saas_enabled", &AdvancedSettings::SaaSEnabled, json::kOmitEmpty)
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(SegmentationPolicyEnable))
        .Field("sentry_redirect_401", &AdvancedSettings::SentryRedirect401, json::kOmitEmpty)
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(SentryRestoreFormPost, ServerCertValidate, ServerRequestBurst))
        .Field("service_principle_name", &AdvancedSettings::ServicePrincipalName, json::kOmitNull)
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(SessionSticky))
        .Field("session_sticky_cookie_maxage", &AdvancedSettings::SessionStickyCookieMaxAge, json::kOmitEmpty)
        .SnakeFields(TIVRAK_JSON_MEMBERS(SessionStickyServerCookie))
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(SingleHostContentRW, SingleHostCookieDomain, SingleHostEnable))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(SingleHostFQDN, SingleHostPath, SLAObjectURL))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(SPDYEnabled, SSHAuditEnabled))
        .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(SSO))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(StickyAgent))
        .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(StickyCookies))
        .SnakeFields(TIVRAK_JSON_MEMBERS(UserName))
        .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(WappAuth))
        .Field("websocket_enabled", &AdvancedSettings::WebSocketEnabled, json::kOmitEmpty)
        .SnakeFields(json::kOmitEmpty,
                     TIVRAK_JSON_MEMBERS(WildcardInternalHostname, XWappPoolEnabled, XWappPoolSize,
                                         XWappPoolTimeout, XWappReadTimeout)))

const std::vector<AdvancedSettingField>& AdvancedSettingsFields() {
  static const std::vector<AdvancedSettingField> kFields = [] {
    std::vector<AdvancedSettingField> out;
    for (const json::RecordType::Field& f : AdvancedSettings::JsonType().fields()) {
      out.push_back({f.key, f.codec == &json::CodecFor<NumericString>()});
    }
    return out;
  }();
  return kFields;
}

TIVRAK_JSON_DESCRIBE(AppCategory, .Fields(TIVRAK_JSON_MEMBERS(Name)).Field("uuid_url", &AppCategory::UUIDURL))
TIVRAK_JSON_DESCRIBE(Server,
                     .SnakeFields(TIVRAK_JSON_MEMBERS(OriginHost, OrigTLS, OriginPort, OriginProtocol)))
TIVRAK_JSON_DESCRIBE(TLSCipherSuite,
                     .Fields(TIVRAK_JSON_MEMBERS(Default, Selected))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(SSLCipher, SSLProtocols, WeakCipher)))
TIVRAK_JSON_DESCRIBE(TunnelInternalHost, .Fields(TIVRAK_JSON_MEMBERS(Host))
                                             .SnakeFields(TIVRAK_JSON_MEMBERS(PortRange, ProtoType)))
TIVRAK_JSON_DESCRIBE(OIDCSettings,
                     .SnakeFields(TIVRAK_JSON_MEMBERS(AuthorizationEndpoint, CertsURI, CheckSessionIframe,
                                                      DiscoveryURL, EndSessionEndpoint))
                         .Field("jwks_uri", &OIDCSettings::JWKSURI)
                         .Field("openid_metadata", &OIDCSettings::OpenIDMetadata)
                         .SnakeFields(TIVRAK_JSON_MEMBERS(TokenEndpoint, UserinfoEndpoint)))
TIVRAK_JSON_DESCRIBE(AppOIDCClient,
                     .Field("uuid_url", &AppOIDCClient::UUIDURL).Fields(TIVRAK_JSON_MEMBERS(Name)))

TIVRAK_JSON_DESCRIBE(SPConfig, .SnakeFields(TIVRAK_JSON_MEMBERS(EntityID))
                                   .Field("acs_url", &SPConfig::ACSURL)
                                   .Field("slo_url", &SPConfig::SLOURL)
                                   .SnakeFields(TIVRAK_JSON_MEMBERS(ReqBind))
                                   .Fields(TIVRAK_JSON_MEMBERS(Metadata))
                                   .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(DefaultRelayState))
                                   .SnakeFields(TIVRAK_JSON_MEMBERS(ForceAuth, ReqVerify, SignCert, RespEncr,
                                                                    EncrCert, EncrAlgo, SLOReqVerify))
                                   .Field("dst_url", &SPConfig::DSTURL)
                                   .SnakeFields(TIVRAK_JSON_MEMBERS(SLOBind)))
TIVRAK_JSON_DESCRIBE(IDPConfig, .SnakeFields(TIVRAK_JSON_MEMBERS(EntityID))
                                    .Fields(TIVRAK_JSON_MEMBERS(Metadata))
                                    .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(SignCert))
                                    .SnakeFields(TIVRAK_JSON_MEMBERS(SignKey, SelfSigned, SignAlgo, RespBind))
                                    .Field("slo_url", &IDPConfig::SLOURL)
                                    .Field("ecp_enable", &IDPConfig::ECPIsEnabled)
                                    .SnakeFields(TIVRAK_JSON_MEMBERS(ECPRespSignature)))
TIVRAK_JSON_DESCRIBE(SubjectConfig, .Fields(TIVRAK_JSON_MEMBERS(Fmt, Src, Val, Rule)))
TIVRAK_JSON_DESCRIBE(AttrMapping, .Fields(TIVRAK_JSON_MEMBERS(Name, Fname, Fmt, Val, Src, Rule)))
TIVRAK_JSON_DESCRIBE(SAMLConfig, .Fields(TIVRAK_JSON_MEMBERS(SP, IDP, Subject, Attrmap)))
TIVRAK_JSON_DESCRIBE(OIDCClientSecret, .Fields(TIVRAK_JSON_MEMBERS(Timestamp, Value)))
TIVRAK_JSON_DESCRIBE(OIDCClaim, .Fields(TIVRAK_JSON_MEMBERS(Name, Scope, Val, Src, Rule)))
TIVRAK_JSON_DESCRIBE(OIDCClient, .SnakeFields(TIVRAK_JSON_MEMBERS(ClientName, ClientID, ClientSecret,
                                                                  ResponseType, ImplicitGrant))
                                     .Fields(TIVRAK_JSON_MEMBERS(Type))
                                     .Field("redirect_uris", &OIDCClient::RedirectURIs)
                                     .Field("javascript_origins", &OIDCClient::JavaScriptOrigins)
                                     .SnakeFields(TIVRAK_JSON_MEMBERS(LogoutURL, LogoutSessionRequired,
                                                                      PostLogoutRedirectURI))
                                     .Fields(TIVRAK_JSON_MEMBERS(Metadata, Claims)))
TIVRAK_JSON_DESCRIBE(OIDCConfig, .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(OIDCClients)))
TIVRAK_JSON_DESCRIBE(WSFEDSPConfig, .SnakeFields(TIVRAK_JSON_MEMBERS(EntityID))
                                        .Field("slo_url", &WSFEDSPConfig::SLOURL)
                                        .Field("dst_url", &WSFEDSPConfig::DSTURL)
                                        .SnakeFields(TIVRAK_JSON_MEMBERS(RespBind, TokenLife, EncrAlgo)))
TIVRAK_JSON_DESCRIBE(WSFEDIDPConfig,
                     .SnakeFields(TIVRAK_JSON_MEMBERS(EntityID, SignAlgo, SignCert, SignKey, SelfSigned)))
TIVRAK_JSON_DESCRIBE(WSFEDSubjectConfig, .Fields(TIVRAK_JSON_MEMBERS(Fmt))
                                             .SnakeFields(TIVRAK_JSON_MEMBERS(CustomFmt))
                                             .Fields(TIVRAK_JSON_MEMBERS(Src, Val, Rule)))
TIVRAK_JSON_DESCRIBE(WSFEDAttrMapping, .Fields(TIVRAK_JSON_MEMBERS(Name, Fmt))
                                           .SnakeFields(TIVRAK_JSON_MEMBERS(CustomFmt))
                                           .Fields(TIVRAK_JSON_MEMBERS(Val, Src, Rule)))
TIVRAK_JSON_DESCRIBE(WSFEDConfig, .Fields(TIVRAK_JSON_MEMBERS(SP, IDP, Subject, Attrmap)))

TIVRAK_JSON_DESCRIBE(ApplicationResponse,
                     .SnakeFields(TIVRAK_JSON_MEMBERS(AdvancedSettings, AppCategory, AppBundle, AppDeployed,
                                                      AppLogo, AppOperational, AppProfile, AppProfileID,
                                                      AppStatus, AppType, AuthEnabled, AuthType, BookmarkURL))
                         .Fields(TIVRAK_JSON_MEMBERS(Cert))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(ClientAppMode))
                         .Field("cname", &ApplicationResponse::CName)
                         .SnakeFields(TIVRAK_JSON_MEMBERS(CreatedAt))
                         .Fields(TIVRAK_JSON_MEMBERS(Description))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(DomainSuffix))
                         .Fields(TIVRAK_JSON_MEMBERS(Domain))
                         .Field("failover_popName", &ApplicationResponse::FailoverPopName)
                         .SnakeFields(TIVRAK_JSON_MEMBERS(FQDNBridgeEnabled))
                         .Fields(TIVRAK_JSON_MEMBERS(Host))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(ModifiedAt))
                         .Fields(TIVRAK_JSON_MEMBERS(Name, OIDC))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(OrigTLS, OriginHost, OriginPort))
                         .Fields(TIVRAK_JSON_MEMBERS(POP, POPName, POPRegion))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(RDPVersion))
                         .Fields(TIVRAK_JSON_MEMBERS(Resource, SAML))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(SAMLSettings))
                         .Fields(TIVRAK_JSON_MEMBERS(Servers))
                         .Field("ssl_ca_cert", &ApplicationResponse::SSLCACert)
                         .Fields(TIVRAK_JSON_MEMBERS(Status))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(SupportedClientVersion, TLSSuiteName,
                                                          TLSCipherSuite, TunnelInternalHosts))
                         .Field("uuid_url", &ApplicationResponse::UUIDURL)
                         .Fields(TIVRAK_JSON_MEMBERS(WSFED))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(WSFEDSettings, OIDCSettings))
                         .Field("oidcclients", &ApplicationResponse::OIDCClients))

TIVRAK_JSON_DESCRIBE(CreateApplicationRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(Name, Description))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(AppProfile, AppType, ClientAppMode))
                         .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AppBundle))
                         .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(AdvancedSettings))
                         .Fields(TIVRAK_JSON_MEMBERS(SAML, OIDC, WSFED))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(SAMLSettings, OIDCSettings, WSFEDSettings))
                         .Fields(json::kOmitNull, TIVRAK_JSON_MEMBERS(TLSSuiteType))
                         .SnakeFields(json::kOmitNull, TIVRAK_JSON_MEMBERS(TLSSuiteName)))

TIVRAK_JSON_DESCRIBE(UpdateApplicationBody,
                     .Fields(TIVRAK_JSON_MEMBERS(Name, Description))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(AppProfile, AppType, ClientAppMode))
                         .Fields(TIVRAK_JSON_MEMBERS(Host))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(BookmarkURL, AppLogo, OrigTLS, OriginHost,
                                                          OriginPort, TunnelInternalHosts))
                         .Fields(TIVRAK_JSON_MEMBERS(Servers, POP))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(AuthType))
                         .Fields(TIVRAK_JSON_MEMBERS(Cert))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(AuthEnabled))
                         .Field("ssl_ca_cert", &UpdateApplicationBody::SSLCACert)
                         .SnakeFields(TIVRAK_JSON_MEMBERS(AppCategory))
                         .SnakeFields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AppBundle))
                         .Fields(json::kOmitNull, TIVRAK_JSON_MEMBERS(TLSSuiteType))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(TLSSuiteName, AppProfileID, RDPVersion,
                                                          SupportedClientVersion))
                         .Fields(TIVRAK_JSON_MEMBERS(SAML))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(SAMLSettings))
                         .Fields(TIVRAK_JSON_MEMBERS(OIDC))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(OIDCSettings, FQDNBridgeEnabled))
                         .Fields(TIVRAK_JSON_MEMBERS(WSFED))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(WSFEDSettings, AdvancedSettings))
                         .Fields(TIVRAK_JSON_MEMBERS(Domain)))

tivrak::Status CreateApplicationRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(Name, v::Required()),
      TIVRAK_VALIDATE(AppProfile, v::Required()),
      TIVRAK_VALIDATE(AppType, v::Required()),
      TIVRAK_VALIDATE(ClientAppMode, v::Required()),
  });
}

tivrak::Status UpdateApplicationBody::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required())}.Filter();
}

tivrak::Status UpdateApplicationRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(UUIDURL, v::Required()), {"Body", Body.Validate()}});
}

}  // namespace tivrak::apiclient::quinby
