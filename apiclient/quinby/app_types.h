// The application record: as the API returns it, the create request and the update body, the
// sign-in protocol settings they share, and the flat advanced-settings record. Each field follows
// one of three rules on the wire: always written, left out when empty, or left out only when a
// list is absent (an empty list is written as []).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/quinby/scalars.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::quinby {

struct CustomHeader {
  std::string AttributeType;
  std::string Header;
  std::string Attribute;
  TIVRAK_JSON_RECORD(CustomHeader);
};
struct RemoteApp {
  std::string RemoteApp_;
  std::string RemoteAppArgs;
  std::string RemoteAppDir;
  TIVRAK_JSON_RECORD(RemoteApp);
};

// The advanced settings of an application, passed through as the API has them (mostly text).
// The pass phrase, the private key and the signature-header key are secrets.
struct AdvancedSettings {
  std::string Acceleration;
  std::string AllowCORS;
  std::string AllowPeriodsInHeader;
  std::string AnonymousServerConnLimit;
  std::string AnonymousServerReqLimit;
  std::string AppAuth;
  std::optional<std::string> AppAuthDomain;
  std::string AppClientCertAuth;
  std::optional<std::string> AppCookieDomain;
  std::optional<std::string> AppLocation;
  NumericString AppServerReadTimeout;
  std::string AuthenticatedServerConnLimit;
  std::string AuthenticatedServerReqLimit;
  std::string AWPGroupMode;
  std::string ClientCertAuth;
  std::optional<std::string> ClientCertUserParam;
  quinby::CookieDomains CookieDomain;
  std::string CORSHeaderList;
  std::string CORSMaxAge;
  std::string CORSMethodList;
  std::string CORSOriginList;
  std::string CORSSupportCredential;
  json::List<CustomHeader> CustomHeaders;
  std::string DisableUserAgentCheck;
  std::optional<std::string> DomainExceptionList;
  std::optional<std::string> DynamicIP;
  std::string EBCheckEnabled;
  std::string EdgeAuthenticationEnabled;
  std::optional<std::string> EdgeCookieKey;
  std::string EdgeTransportManualMode;
  std::optional<std::string> EdgeTransportPropertyID;
  std::string EnableClientSideXHRRewrite;
  std::optional<std::string> ExternalCookieDomain;
  std::string ForceIPRoute;
  std::string ForceMFA;
  json::List<std::string> FormPostAttributes;
  std::optional<std::string> FormPostURL;
  std::string ForwardTicketGrantingTicket;
  std::string QELTEnabled;
  std::optional<std::string> QELTKey;
  std::optional<std::string> QELTNonce;
  std::string HealthCheckFall;
  std::optional<std::string> HealthCheckHTTPHostHeader;
  std::string HealthCheckHTTPURL;
  std::string HealthCheckHTTPVersion;
  std::string HealthCheckInterval;
  std::string HealthCheckRise;
  NumericString HealthCheckTimeout;
  std::string HealthCheckType;
  std::string HiddenApp;
  std::optional<std::string> HostKey;
  std::string HSTSAge;
  std::string HTTPOnlyCookie;
  std::string HTTPSSSLV3;
  std::string ICMPEnabled;
  NumericString IdleCloseTimeSeconds;
  std::string IdleConnCeil;
  std::string IdleConnFloor;
  std::string IdleConnStep;
  std::optional<std::string> IDPIdleExpiry;
  std::optional<std::string> IDPMaxExpiry;
  std::string IgnoreBypassMFA;
  std::string IgnoreCnameResolution;
  std::string InjectAjaxJavascript;
  std::optional<std::string> InterceptURL;
  std::string InternalHostPort;
  std::optional<std::string> InternalHostname;
  std::string IPAccessAllow;
  std::string IsBrotliEnabled;
  std::string IsSSLVerificationEnabled;
  std::optional<std::string> JWTAudience;
  json::List<json::Raw> JWTClaimMapping;
  std::string JWTClaimMappingEnabled;
  std::string JWTGracePeriod;
  std::string JWTHeader;
  std::string JWTIsBearer;
  std::optional<std::string> JWTIssuers;
  std::string JWTReturnOption;
  std::optional<std::string> JWTReturnURL;
  std::optional<std::string> JWTUsername;
  std::string KeepaliveConnectionPool;
  std::string KeepaliveEnable;
  NumericString KeepaliveTimeout;
  std::string KerberosNegotiateOnce;
  std::string KeyedKeepaliveEnable;
  std::optional<std::string> Keytab;
  std::string LoadBalancingMetric;
  std::string LoggingEnabled;
  NumericString LoginTimeout;
  std::optional<std::string> LoginURL;
  std::optional<std::string> LogoutURL;
  std::string MDCEnable;
  std::string MFA;
  std::string OffloadOnpremiseTraffic;
  std::string Onramp;
  std::optional<std::string> PassPhrase;
  std::string PreauthConsent;
  std::optional<std::string> PreauthEnforceURL;
  std::optional<std::string> PrivateKey;
  NumericString ProxyBufferSizeKB;
  std::string ProxyDisableClipboard;
  std::string RateLimit;
  std::optional<std::string> RDPInitialProgram;
  std::optional<std::string> RDPKeyboardLang;
  std::string RDPLegacyMode;
  json::List<RemoteApp> RDPRemoteApps;
  std::string RDPTLS1;
  std::optional<std::string> RDPWindowColorDepth;
  std::optional<std::string> RDPWindowHeight;
  std::optional<std::string> RDPWindowWidth;
  std::string RefreshStickyCookie;
  std::string RemoteSparkAudio;
  std::string RemoteSparkDisk;
  std::string RemoteSparkMapClipboard;
  std::string RemoteSparkMapDisk;
  std::string RemoteSparkMapPrinter;
  std::string RemoteSparkMicrophone;
  std::string RemoteSparkPrinter;
  std::string RemoteSparkRecording;
  std::string RequestBodyRewrite;
  json::Raw RequestParameters;
  std::string SaaSEnabled;
  std::string SegmentationPolicyEnable;
  std::string SentryRedirect401;
  std::string SentryRestoreFormPost;
  std::string ServerCertValidate;
  std::string ServerRequestBurst;
  std::optional<std::string> ServicePrincipalName;
  std::string SessionSticky;
  std::string SessionStickyCookieMaxAge;
  std::optional<std::string> SessionStickyServerCookie;
  std::string SingleHostContentRW;
  std::string SingleHostCookieDomain;
  std::string SingleHostEnable;
  std::optional<std::string> SingleHostFQDN;
  std::optional<std::string> SingleHostPath;
  std::optional<std::string> SLAObjectURL;
  std::string SPDYEnabled;
  std::string SSHAuditEnabled;
  std::string SSO;
  std::string StickyAgent;
  std::optional<std::string> StickyCookies;
  std::optional<std::string> UserName;
  std::string WappAuth;
  std::string WebSocketEnabled;
  std::string WildcardInternalHostname;
  std::string XWappPoolEnabled;
  NumericString XWappPoolSize;
  NumericString XWappPoolTimeout;
  NumericString XWappReadTimeout;
  TIVRAK_JSON_RECORD(AdvancedSettings);
};

// The advanced settings' JSON keys in field order, each marked when it carries a number as text.
struct AdvancedSettingField {
  std::string_view key;
  bool numeric;
};
const std::vector<AdvancedSettingField>& AdvancedSettingsFields();

struct AppCategory {
  std::string Name;
  std::string UUIDURL;
  TIVRAK_JSON_RECORD(AppCategory);
};
struct Server {
  std::string OriginHost;
  bool OrigTLS = false;
  int64_t OriginPort = 0;
  std::string OriginProtocol;
  TIVRAK_JSON_RECORD(Server);
};
struct TLSCipherSuite {
  bool Default = false;
  bool Selected = false;
  std::string SSLCipher;
  std::string SSLProtocols;
  bool WeakCipher = false;
  TIVRAK_JSON_RECORD(TLSCipherSuite);
};
struct TunnelInternalHost {
  std::string Host;
  std::string PortRange;
  int64_t ProtoType = 0;
  TIVRAK_JSON_RECORD(TunnelInternalHost);
};
struct OIDCSettings {
  std::string AuthorizationEndpoint, CertsURI, CheckSessionIframe, DiscoveryURL, EndSessionEndpoint, JWKSURI,
      OpenIDMetadata, TokenEndpoint, UserinfoEndpoint;
  TIVRAK_JSON_RECORD(OIDCSettings);
};
struct AppOIDCClient {
  std::string UUIDURL;
  std::string Name;
  TIVRAK_JSON_RECORD(AppOIDCClient);
};

// ---- sign-in protocol settings ----

struct SPConfig {
  std::string EntityID, ACSURL, SLOURL, ReqBind, Metadata;
  std::optional<std::string> DefaultRelayState;
  bool ForceAuth = false;
  bool ReqVerify = false;
  std::string SignCert;
  bool RespEncr = false;
  std::string EncrCert, EncrAlgo;
  bool SLOReqVerify = false;
  std::string DSTURL, SLOBind;
  TIVRAK_JSON_RECORD(SPConfig);
};
// SignKey is a signing key: a secret.
struct IDPConfig {
  std::string EntityID, Metadata;
  std::optional<std::string> SignCert;
  std::string SignKey;
  bool SelfSigned = false;
  std::string SignAlgo, RespBind, SLOURL;
  bool ECPIsEnabled = false;
  bool ECPRespSignature = false;
  TIVRAK_JSON_RECORD(IDPConfig);
};
struct SubjectConfig {
  std::string Fmt, Src, Val, Rule;
  TIVRAK_JSON_RECORD(SubjectConfig);
};
struct AttrMapping {
  std::string Name, Fname, Fmt, Val, Src, Rule;
  TIVRAK_JSON_RECORD(AttrMapping);
};
struct SAMLConfig {
  SPConfig SP;
  IDPConfig IDP;
  SubjectConfig Subject;
  json::List<AttrMapping> Attrmap;
  TIVRAK_JSON_RECORD(SAMLConfig);
};
struct OIDCClientSecret {
  quinby::Timestamp Timestamp;
  std::string Value;
  TIVRAK_JSON_RECORD(OIDCClientSecret);
};
struct OIDCClaim {
  std::string Name, Scope, Val, Src, Rule;
  TIVRAK_JSON_RECORD(OIDCClaim);
};
struct OIDCClient {
  std::string ClientName, ClientID;
  json::List<OIDCClientSecret> ClientSecret;
  json::List<std::string> ResponseType;
  bool ImplicitGrant = false;
  std::string Type;
  json::List<std::string> RedirectURIs;
  json::List<std::string> JavaScriptOrigins;
  std::string LogoutURL;
  bool LogoutSessionRequired = false;
  json::List<std::string> PostLogoutRedirectURI;
  std::string Metadata;
  json::List<OIDCClaim> Claims;
  TIVRAK_JSON_RECORD(OIDCClient);
};
struct OIDCConfig {
  json::List<OIDCClient> OIDCClients;
  TIVRAK_JSON_RECORD(OIDCConfig);
};
struct WSFEDSPConfig {
  std::string EntityID, SLOURL, DSTURL, RespBind;
  int64_t TokenLife = 0;
  std::string EncrAlgo;
  TIVRAK_JSON_RECORD(WSFEDSPConfig);
};
struct WSFEDIDPConfig {
  std::string EntityID, SignAlgo, SignCert, SignKey;
  bool SelfSigned = false;
  TIVRAK_JSON_RECORD(WSFEDIDPConfig);
};
struct WSFEDSubjectConfig {
  std::string Fmt, CustomFmt, Src, Val, Rule;
  TIVRAK_JSON_RECORD(WSFEDSubjectConfig);
};
struct WSFEDAttrMapping {
  std::string Name, Fmt, CustomFmt, Val, Src, Rule;
  TIVRAK_JSON_RECORD(WSFEDAttrMapping);
};
struct WSFEDConfig {
  WSFEDSPConfig SP;
  WSFEDIDPConfig IDP;
  WSFEDSubjectConfig Subject;
  json::List<WSFEDAttrMapping> Attrmap;
  TIVRAK_JSON_RECORD(WSFEDConfig);
};

// ---- the application ----

struct ApplicationResponse {
  quinby::AdvancedSettings AdvancedSettings;
  quinby::AppCategory AppCategory;
  std::string AppBundle;
  bool AppDeployed = false;
  std::optional<std::string> AppLogo;
  int64_t AppOperational = 0;
  int64_t AppProfile = 0;
  std::optional<std::string> AppProfileID;
  int64_t AppStatus = 0;
  int64_t AppType = 0;
  std::string AuthEnabled;
  int64_t AuthType = 0;
  std::string BookmarkURL;
  std::optional<std::string> Cert;
  int64_t ClientAppMode = 0;
  std::optional<std::string> CName;
  Timestamp CreatedAt;
  std::optional<std::string> Description;
  std::string DomainSuffix;
  int64_t Domain = 0;
  std::string FailoverPopName;
  bool FQDNBridgeEnabled = false;
  std::optional<std::string> Host;
  Timestamp ModifiedAt;
  std::string Name;
  bool OIDC = false;
  std::string OrigTLS;
  std::optional<std::string> OriginHost;
  int64_t OriginPort = 0;
  std::string POP;
  std::string POPName;
  std::string POPRegion;
  std::string RDPVersion;
  std::string Resource;
  bool SAML = false;
  json::List<SAMLConfig> SAMLSettings;
  json::List<quinby::Server> Servers;
  std::string SSLCACert;
  int64_t Status = 0;
  int64_t SupportedClientVersion = 0;
  std::optional<std::string> TLSSuiteName;
  json::Map<quinby::TLSCipherSuite> TLSCipherSuite;
  json::List<TunnelInternalHost> TunnelInternalHosts;
  std::string UUIDURL;
  bool WSFED = false;
  json::List<WSFEDConfig> WSFEDSettings;
  std::optional<quinby::OIDCSettings> OIDCSettings;
  json::List<AppOIDCClient> OIDCClients;
  TIVRAK_JSON_RECORD(ApplicationResponse);
};

struct CreateApplicationRequest {
  std::string Name;
  std::optional<std::string> Description;
  int64_t AppProfile = 0;
  int64_t AppType = 0;
  int64_t ClientAppMode = 0;
  std::string AppBundle;
  std::optional<quinby::AdvancedSettings> AdvancedSettings;
  bool SAML = false;
  bool OIDC = false;
  bool WSFED = false;
  json::List<SAMLConfig> SAMLSettings;
  std::optional<OIDCConfig> OIDCSettings;
  json::List<WSFEDConfig> WSFEDSettings;
  std::optional<int64_t> TLSSuiteType;
  std::optional<std::string> TLSSuiteName;
  TIVRAK_JSON_RECORD(CreateApplicationRequest);
  tivrak::Status Validate() const;
};

struct UpdateApplicationBody {
  std::string Name;
  std::optional<std::string> Description;
  int64_t AppProfile = 0;
  int64_t AppType = 0;
  int64_t ClientAppMode = 0;
  std::optional<std::string> Host;
  std::string BookmarkURL;
  std::optional<std::string> AppLogo;
  std::string OrigTLS;
  std::optional<std::string> OriginHost;
  int64_t OriginPort = 0;
  json::List<TunnelInternalHost> TunnelInternalHosts;
  json::List<quinby::Server> Servers;
  std::string POP;
  int64_t AuthType = 0;
  std::optional<std::string> Cert;
  std::string AuthEnabled;
  std::string SSLCACert;
  std::optional<quinby::AppCategory> AppCategory;
  std::string AppBundle;
  std::optional<int64_t> TLSSuiteType;
  std::optional<std::string> TLSSuiteName;
  std::optional<std::string> AppProfileID;
  std::string RDPVersion;
  int64_t SupportedClientVersion = 0;
  bool SAML = false;
  json::List<SAMLConfig> SAMLSettings;
  bool OIDC = false;
  std::optional<OIDCConfig> OIDCSettings;
  bool FQDNBridgeEnabled = false;
  bool WSFED = false;
  json::List<WSFEDConfig> WSFEDSettings;
  quinby::AdvancedSettings AdvancedSettings;
  std::string Domain;
  TIVRAK_JSON_RECORD(UpdateApplicationBody);
  tivrak::Status Validate() const;
};

struct UpdateApplicationRequest {
  std::string UUIDURL;
  UpdateApplicationBody Body;
  tivrak::Status Validate() const;
};

}  // namespace tivrak::apiclient::quinby
