// tivrak_quinby_application: an access application with its origin servers and tunnel hosts. It
// is created bare, then configured by the pipeline every update runs (one full-replacement body
// over the server's record, then the connectors, identity provider and access-control steps of
// reconcile.h), and deployed at the end of every apply.
#include <algorithm>
#include <map>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/convert/convert.h"
#include "provider/core/log/log.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/typed.h"
#include "provider/products/quinby/access_rules.h"
#include "provider/products/quinby/advanced_settings.h"
#include "provider/products/quinby/assignments.h"
#include "provider/products/quinby/lookups.h"
#include "provider/products/quinby/protocol.h"
#include "provider/products/quinby/quinby.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::quinby {

namespace {

namespace framework = tfplugin::framework;
using framework::Bool;
using framework::Int64;
using framework::Nested;
using framework::String;
using typed::Op;

// Private-state key that carries one bit from Import to the Read that follows it. Import stores
// "true"; Read clears it by storing an empty text, so Read must treat a missing key and an empty
// one alike.
constexpr std::string_view kImportingKey = "importing";
constexpr std::string_view kDeployNote = "deploying the app managed through terraform";

// Zero is refused in a configuration, which leaves 0 free to stand for "not set" in the request
// bodies: Number() turns a null or unknown integer into 0.
framework::Attribute AtLeast1(framework::Attribute a) { return std::move(a).Validators({framework::Int64AtLeast(1)}); }
// An attribute the user leaves out is planned with its stored value instead of unknown. PlanChange
// must therefore set it to unknown itself wherever the platform may choose another, as it does for
// `cert_name`.
framework::Attribute KeepOneChar(framework::Attribute a) {
  return typed::NotEmpty(std::move(a)).PlanModifiers({framework::UseStateForUnknown()});
}
// Fixed once created: a one-of name with a default.
framework::Attribute Fixed(framework::Attribute a, const Enum& e, std::string fallback) {
  // A null in the configuration becomes `fallback` in the plan, so CreateRequest finds a name to
  // translate. Since updates of these attributes are barred, BuildUpdateBody takes the three
  // values from the server's record and not from the plan.
  return std::move(a)
      .Validators({framework::StringOneOf(e.Names())})
      .Default(framework::StaticString(std::move(fallback)))
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}
framework::Attribute ProfileRules(framework::Attribute a) { return Fixed(std::move(a), AppProfileEnum(), "http"); }
// ValidateTunnelHosts substitutes the same "enterprise" for an `app_type` left out of the
// configuration, so the two have to change together.
framework::Attribute TypeRules(framework::Attribute a) { return Fixed(std::move(a), AppTypeEnum(), "enterprise"); }
// With the default "tcp", a configuration that has tunnel hosts but leaves `client_app_mode` out
// is refused by ValidateTunnelHosts.
framework::Attribute ModeRules(framework::Attribute a) { return Fixed(std::move(a), ClientAppModeEnum(), "tcp"); }
// The pattern alone would accept an empty text, because `*` matches nothing at all, hence the
// length check beside it. "shop-1" passes, "Shop" is refused; dots pass here and are left to
// ValidateWappHost, which knows the domain type.
framework::Attribute HostRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringLengthAtLeast(1), framework::StringRegexMatches("^[^A-Z]*$", "must be lower case")})
      .PlanModifiers({framework::UseStateForUnknown()});
}
// There is no default: on a create without `domain` the plan holds no known value, and DomainWire
// picks what is sent.
framework::Attribute DomainRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringOneOf(DomainEnum().Names())})
      .PlanModifiers({framework::UseStateForUnknown()});
}
// There is no default here either. An unset type keeps the stored one until PlanChange makes it
// unknown, which it does when the host or domain changes.
framework::Attribute CertTypeRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringOneOf({"self_signed", "uploaded"})})
      .PlanModifiers({framework::UseStateForUnknown()});
}
// A text and not a boolean, as the API takes it. The default "false" matches what MapRecord stores
// when the API reports an empty value; if they differed, an unset attribute would show a change
// after every read.
framework::Attribute AuthEnabledRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"true", "false"})}).Default(framework::StaticString("false"));
}
// `field` is put into the text as `servers.<field>`, so it must be the name of an attribute that
// ServerModel has too.
std::string ComputedFromServers(std::string_view field) {
  return fmt::format(
      "This field is computed by the API from the servers block and cannot be set directly. Use servers.{} instead.",
      field);
}
framework::Attribute OriginHostRules(framework::Attribute a) {
  return typed::NotEmpty(std::move(a)).Deprecated(ComputedFromServers("origin_host"));
}
framework::Attribute OrigTLSRules(framework::Attribute a) {
  return typed::NotEmpty(std::move(a)).Deprecated(ComputedFromServers("orig_tls"));
}
framework::Attribute OriginPortRules(framework::Attribute a) {
  return AtLeast1(std::move(a)).Deprecated(ComputedFromServers("origin_port"));
}
// Three protocols, each in a short and a long spelling. Nothing read from the API fills this
// attribute, so the state keeps the spelling the user wrote.
framework::Attribute ProtocolRules(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::StringOneOf({"SAML", "SAML2.0", "OIDC", "OpenID Connect 1.0", "WSFed", "WS-Federation"})});
}
// With the map left out of the configuration the plan carries the stored one. That is why
// BuildUpdateBody reads the settings from the configuration: the planned map alone doesn't tell
// what the user wrote now.
framework::Attribute AdvancedSettingsRules(framework::Attribute a) {
  return std::move(a)
      .CustomType(AdvancedSettingsType())
      .MarkdownDescription(
          "Advanced settings of the application as a flat map of strings. The provider manages only the keys you "
          "set and sends no defaults; removing a key stops managing it.\n\nJSON-valued keys (`custom_headers`, "
          "`form_post_attributes`, `jwt_claim_mapping`, `rdp_remote_apps`, `request_parameters`) take "
          "`jsonencode(...)` strings. `cookie_domain` takes one domain or a JSON list; `\"[]\"` removes all "
          "domains.")
      .PlanModifiers({framework::UseStateForUnknown()});
}
// The flag is still part of what is sent (false when unset), and ReadServers carries the
// configured one over from the earlier model.
framework::Attribute ServerTLSRules(framework::Attribute a) {
  return std::move(a).Deprecated(
      "`orig_tls` is computed by the API and cannot be set directly. The API determines TLS settings based on the "
      "origin_protocol value.");
}

// One origin server, as a row table that drives the schema and the copy from api::Server.
// `orig_tls` has no Copy, so typed::FromAPI doesn't fill it and ReadServers has to.
// ValidateServers asks for the other three together, and they also form the key that recognizes a
// server again.
struct ServerModel {
  String origin_host;
  Bool orig_tls;
  Int64 origin_port;
  String origin_protocol;
  TIVRAK_ROWS(ServerModel,
              TIVRAK_ATTR(origin_host)
                  .Optional("The origin host.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&api::Server::OriginHost),
              TIVRAK_ATTR(orig_tls).Optional("Whether the origin uses TLS.").With(ServerTLSRules),
              TIVRAK_ATTR(origin_port)
                  .Optional("The origin port.")
                  .With(AtLeast1)
                  .EmptyNull()
                  .Copy(&api::Server::OriginPort),
              TIVRAK_ATTR(origin_protocol)
                  .Optional("The origin protocol.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&api::Server::OriginProtocol))
};

// One internal host of a tunnel. The three members together identify it when ReadTunnelHosts
// matches the API's list against the earlier one, so a change of any of them makes it another
// host. The ports are a text because they may be a range.
struct TunnelHostModel {
  String host, port_range;
  Int64 proto_type;
  TIVRAK_ROWS(TunnelHostModel,
              TIVRAK_ATTR(host)
                  .Optional("The internal host.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&api::TunnelInternalHost::Host),
              TIVRAK_ATTR(port_range)
                  .Optional("The port or port range, for example `22` or `80-443`.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&api::TunnelInternalHost::PortRange),
              TIVRAK_ATTR(proto_type)
                  .Optional("The protocol type.")
                  .With(AtLeast1)
                  .EmptyNull()
                  .Copy(&api::TunnelInternalHost::ProtoType))
};

// Purely what the server reports: the attributes are computed, and BuildUpdateBody sends nothing
// from here.
struct OIDCClientRefModel {
  String uuid_url, name;
  TIVRAK_ROWS(OIDCClientRefModel,
              TIVRAK_ATTR(uuid_url)
                  .Computed("The UUID of the OpenID Connect client.")
                  .EmptyNull()
                  .Copy(&api::AppOIDCClient::UUIDURL),
              TIVRAK_ATTR(name)
                  .Computed("The name of the OpenID Connect client.")
                  .EmptyNull()
                  .Copy(&api::AppOIDCClient::Name))
};

// The same struct serves as configuration, plan, prior state and new state, so a member may be
// null, unknown or known depending on which one is in hand. Members whose row has a Copy are
// filled by typed::FromAPI, from the application's record or from its certificate; the others are
// set by hand in MapRecord and ReadApplication or stay as they were.
struct ApplicationModel {
  String contract_id, name, description, app_profile, app_type, client_app_mode, protocol, host, bookmark_url,
      tls_suite_name, domain, domain_suffix, origin_host, orig_tls;
  Int64 origin_port;
  String pop, popname, popregion, auth_enabled;
  Bool saml, oidc, wsfed;
  Int64 app_operational, app_status;
  // PlanChange reads the stored flag to warn of a redeployment, while Apply decides on the
  // server's current one.
  Bool app_deployed;
  // `uuid_url` with `contract_id` identifies the application in every call made here. It is known
  // once the create call has answered, and Update takes it over from the prior state.
  String cname, uuid_url;
  framework::Set agents;
  // `cert` is the certificate's UUID from the application's record; the name and body come from a
  // second call for that certificate. `app_category` and `app_bundle` hold names, which are looked
  // up before an update is sent.
  String app_category, app_bundle, cert_name, cert_type, cert, cert_body;
  // Holds the settings the user manages, not all that the server has. After an import it holds
  // every setting the platform has until a plan drops the unwritten ones.
  framework::Map advanced_settings;
  Nested<GeneratedSettingsModel> advanced_settings_generated;
  Nested<std::vector<OIDCClientRefModel>> oidcclients;
  Nested<std::vector<TunnelHostModel>> tunnel_internal_hosts;
  // Held as a vector, though the schema makes it a set, so the order in which the API lists the
  // servers makes no difference to a plan.
  Nested<std::vector<ServerModel>> servers;
  Blocks<SAMLSettingsModel> saml_settings;
  Blocks<WSFedSettingsModel> wsfed_settings;
  Blocks<OIDCSettingsModel> oidc_settings;
  // The schema allows at most one of these blocks, which is why the rules read front() and report
  // at index 0 after checking that the list isn't empty.
  Nested<std::vector<AppAuthenticationModel>> app_authentication;
  ServiceList service;
  // The rows that keep state need care when something they depend on changes: `cname` and
  // `domain_suffix` follow the host, `pop` and `popname` follow the region. PlanChange sets them
  // to unknown then, because Terraform refuses an apply whose result differs from a known planned
  // value.
  TIVRAK_ROWS(
      ApplicationModel,
      TIVRAK_ATTR(contract_id).Required("The contract the application belongs to.").With(ContractRules),
      TIVRAK_ATTR(name)
          .Required("The name of the application.")
          .With(typed::NotEmpty)
          .Copy(&api::ApplicationResponse::Name),
      TIVRAK_ATTR(description)
          .Optional("The description of the application.")
          .With(typed::NotEmpty)
          .EmptyNull()
          .Copy(&api::ApplicationResponse::Description),
      TIVRAK_ATTR(app_profile)
          .OptionalComputed("The application profile. It cannot be changed after the application is created.")
          .With(ProfileRules),
      TIVRAK_ATTR(app_type)
          .OptionalComputed("The application type. It cannot be changed after the application is created.")
          .With(TypeRules),
      TIVRAK_ATTR(client_app_mode)
          .OptionalComputed(
              "The client application mode. It cannot be changed after the application is created.")
          .With(ModeRules),
      TIVRAK_ATTR(protocol)
          .Optional("The authentication protocol of a SaaS application.")
          .With(ProtocolRules),
      TIVRAK_ATTR(host)
          .OptionalComputed(
              "The external host name of the application, in lower case. Changing it, or `domain`, "
              "on a deployed application revokes the application from deployment before the update "
              "and deploys it again after it.")
          .With(HostRules)
          .EmptyNull()
          .Copy(&api::ApplicationResponse::Host),
      TIVRAK_ATTR(bookmark_url)
          .Optional("The URL of a bookmark application.")
          .With(typed::NotEmpty)
          .EmptyNull()
          .Copy(&api::ApplicationResponse::BookmarkURL),
      TIVRAK_ATTR(tls_suite_name)
          .OptionalComputed("The name of the TLS cipher suite of the application.")
          .With(KeepOneChar)
          .EmptyNull()
          .Copy(&api::ApplicationResponse::TLSSuiteName),
      TIVRAK_ATTR(domain)
          .OptionalComputed("The domain type of the application: `custom` or `wapp` (Tivrak domain).")
          .With(DomainRules),
      TIVRAK_ATTR(domain_suffix)
          .Computed("The domain suffix of the application.")
          .KeepState()
          .EmptyNull()
          .Copy(&api::ApplicationResponse::DomainSuffix),
      TIVRAK_ATTR(origin_host)
          .OptionalComputed("The origin host of the application.")
          .With(OriginHostRules)
          .EmptyNull()
          .Copy(&api::ApplicationResponse::OriginHost),
      TIVRAK_ATTR(orig_tls)
          .OptionalComputed("Whether the origin uses TLS.")
          .With(OrigTLSRules)
          .EmptyNull()
          .Copy(&api::ApplicationResponse::OrigTLS),
      TIVRAK_ATTR(origin_port).OptionalComputed("The origin port of the application.").With(OriginPortRules),
      TIVRAK_ATTR(pop)
          .Computed("The UUID of the point of presence (POP) serving the application.")
          .KeepState()
          .EmptyNull()
          .Copy(&api::ApplicationResponse::POP),
      TIVRAK_ATTR(popname)
          .Computed("The name of the point of presence (POP) serving the application.")
          .KeepState()
          .EmptyNull()
          .Copy(&api::ApplicationResponse::POPName),
      TIVRAK_ATTR(popregion)
          .OptionalComputed("The region of the point of presence (POP) serving the application.")
          .With(KeepOneChar)
          .EmptyNull()
          .Copy(&api::ApplicationResponse::POPRegion),
      TIVRAK_ATTR(auth_enabled)
          .OptionalComputed("Whether user authentication is enabled for the application: `true` or `false`.")
          .With(AuthEnabledRules),
      TIVRAK_ATTR(saml)
          .Computed("Whether SAML authentication is enabled for the application.")
          .Copy(&api::ApplicationResponse::SAML),
      TIVRAK_ATTR(oidc)
          .Computed("Whether OpenID Connect authentication is enabled for the application.")
          .Copy(&api::ApplicationResponse::OIDC),
      TIVRAK_ATTR(wsfed)
          .Computed("Whether WS-Federation authentication is enabled for the application.")
          .Copy(&api::ApplicationResponse::WSFED),
      TIVRAK_ATTR(app_operational)
          .Computed("The operational status of the application.")
          .Copy(&api::ApplicationResponse::AppOperational),
      TIVRAK_ATTR(app_status)
          .Computed("The deployment status of the application.")
          .Copy(&api::ApplicationResponse::AppStatus),
      TIVRAK_ATTR(app_deployed)
          .Computed("Whether the application is deployed.")
          .Copy(&api::ApplicationResponse::AppDeployed),
      TIVRAK_ATTR(cname)
          .Computed("The CNAME of the application.")
          .KeepState()
          .EmptyNull()
          .Copy(&api::ApplicationResponse::CName),
      TIVRAK_ATTR(uuid_url)
          .Computed("The UUID of the application.")
          .KeepState()
          .Copy(&api::ApplicationResponse::UUIDURL),
      TIVRAK_ATTR(agents)
          .Optional("The names of the connectors assigned to the application.")
          .Of(tfplugin::value::Type::String),
      TIVRAK_ATTR(app_category).Optional("The name of the application category.").With(typed::NotEmpty),
      TIVRAK_ATTR(app_bundle)
          .Optional("The name of the application bundle that groups related applications.")
          .With(typed::NotEmpty),
      TIVRAK_ATTR(cert_name)
          .OptionalComputed(
              "The name of the certificate of a custom-domain application. Required when `cert_type` "
              "is `uploaded`.")
          .With(KeepOneChar)
          .EmptyNull()
          .Copy(&api::CertificateResponse::Name),
      TIVRAK_ATTR(cert_type)
          .OptionalComputed("The certificate type of a custom-domain application: `self_signed` (default) or "
                            "`uploaded`.")
          .With(CertTypeRules),
      TIVRAK_ATTR(cert)
          .Computed("The UUID of the certificate of the application.")
          .EmptyNull()
          .Copy(&api::ApplicationResponse::Cert),
      TIVRAK_ATTR(cert_body)
          .Computed("The PEM body of the certificate of the application.")
          .Sensitive()
          .EmptyNull()
          .Copy(&api::CertificateResponse::Cert),
      TIVRAK_ATTR(advanced_settings)
          .OptionalComputed()
          .Sensitive()
          .Of(tfplugin::value::Type::String)
          .With(AdvancedSettingsRules),
      TIVRAK_ATTR(advanced_settings_generated)
          .Computed("Advanced settings the server generates.")
          .KeepState(),
      TIVRAK_ATTR(oidcclients)
          .Computed("The OpenID Connect clients of the application.")
          .Copy(&api::ApplicationResponse::OIDCClients),
      TIVRAK_ATTR(tunnel_internal_hosts)
          .Optional("Internal hosts reachable through a tunnel application.")
          .AsBlock(),
      TIVRAK_ATTR(servers).Optional("The origin servers of the application.").AsSet().AsBlock(),
      TIVRAK_ATTR(saml_settings)
          .Optional("SAML settings of the application.")
          .AsBlock(auth_blocks::AtMostOne),
      TIVRAK_ATTR(wsfed_settings)
          .Optional("WS-Federation settings of the application.")
          .AsBlock(auth_blocks::AtMostOne),
      TIVRAK_ATTR(oidc_settings)
          .Optional("OpenID Connect settings of the application.")
          .AsBlock(auth_blocks::AtMostOne),
      TIVRAK_ATTR(app_authentication).Optional(kAppAuthenticationDescription).AsBlock(auth_blocks::AtMostOne),
      TIVRAK_ATTR(service).Optional(kServiceDescription).AsBlock(auth_blocks::AtMostOne))
};

using M = ApplicationModel;
// Declared ahead because OnlyStopsManaging compares whole models, while the definition needs
// ApplicationSchema, which comes further down.
tfplugin::value::Value Whole(const M& m);

// Read the pair after `uuid_url` is known: in a create that is after the create call has answered.
AppRef Ref(const M& m) { return {m.uuid_url.ValueString(), m.contract_id.ValueString()}; }
// The flag and the block travel together because the authentication step reconciles them as one
// assignment.
AuthAssignment Auth(const M& m) { return {m.auth_enabled, m.app_authentication}; }

bool SameValue(const String& a, const String& b) { return a == b; }

// A changed host or domain type of a deployed application needs a revoke first.
bool HostChanged(const M& plan, const M& prior) {
  // PlanChange uses this test for its warning and for what it sets to unknown, and Apply uses it
  // for the revoke, so both agree on what counts as a new host. Changing `domain` from `custom` to
  // `wapp` counts even when `host` is the same text.
  return !SameValue(plan.host, prior.host) || !SameValue(plan.domain, prior.domain);
}

// A null or unknown name gives 0. The lookup's success flag is dropped; the one-of validators in
// Fixed keep other names from getting this far.
int64_t ID(const Enum& e, const String& s) { return s.IsKnown() ? e.ToID(s.ValueString()).first : 0; }

// Falls back in three steps: the planned name, then the server's number, then 2. With nothing
// planned, a current value of 1 is sent as "1", and a record that has none yet (0) is sent as "2".
// The result is a text although the record holds an integer.
std::string DomainWire(const String& planned, int64_t current) {
  if (planned.IsKnown()) {
    if (auto [n, ok] = DomainEnum().ToID(planned.ValueString()); ok) return std::to_string(n);
  }
  return std::to_string(current != 0 ? current : 2);
}

std::string Detail(const std::string& uuid, const Error& e) { return fmt::format("application {}: {}", uuid, e.Message()); }

// Identifies a server without its TLS flag, since that flag is what ReadServers looks up by this
// key. Both sides have to write absent parts alike: Text() and Number() turn nulls into "" and 0,
// and an API server without a port has 0 as well. Example: "db.internal|443|https".
std::string ServerKey(const std::string& host, int64_t port, const std::string& protocol) {
  return fmt::format("{}|{}|{}", host, port, protocol);
}
// The counterpart for tunnel hosts, for example "ssh.internal|22|1". It covers all three members,
// so nothing of the host is left to carry over by key.
std::string TunnelKey(const std::string& host, const std::string& range, int64_t proto) {
  return fmt::format("{}|{}|{}", host, range, proto);
}
// Null and unknown both become empty text. A caller that has to tell them apart must ask the value
// itself first, as the tunnel check does for `app_type`.
std::string Text(const String& s) { return s.IsKnown() ? s.ValueString() : std::string(); }
// Zero stands for null and unknown alike; AtLeast1 keeps users from configuring a real 0.
int64_t Number(const Int64& n) { return n.IsKnown() ? n.ValueInt64() : 0; }


// Sends only the name, the description and the three attributes that can't change later. Host,
// servers, certificate and the rest follow in Apply, which Create runs straight after.
api::CreateApplicationRequest CreateRequest(const M& plan) {
  api::CreateApplicationRequest req;
  req.Name = plan.name.ValueString();
  // Without a known description the request's member stays unset and isn't sent as an empty text.
  if (plan.description.IsKnown()) req.Description = plan.description.ValueString();
  req.AppProfile = ID(AppProfileEnum(), plan.app_profile);
  req.AppType = ID(AppTypeEnum(), plan.app_type);
  req.ClientAppMode = ID(ClientAppModeEnum(), plan.client_app_mode);
  return req;
}

// The whole application as it is to be: the server's record with the plan laid over it. `cert` is
// the custom-domain certificate when it was looked up already.
Result<api::UpdateApplicationBody> BuildUpdateBody(Op& op, api::QUINBY& client, const M& plan, const M& config,
                                                   const api::ApplicationResponse& cur,
                                                   const std::optional<std::string>& cert) {
  // Because the body replaces the whole record, members the plan has no say in are copied from
  // `cur`; a new member of the body that is left out here could be lost on the next update.
  // Nothing is written to the platform in this method: it only looks names up, so a failure here
  // leaves the application untouched.
  api::UpdateApplicationBody b;
  b.Name = plan.name.ValueString();
  if (plan.description.IsKnown()) b.Description = plan.description.ValueString();
  // Taken from the record, not the plan: the create has already set these three on the server, and
  // Fixed bars changing them.
  b.AppProfile = cur.AppProfile;
  b.AppType = cur.AppType;
  b.ClientAppMode = cur.ClientAppMode;
  // The host may be unknown in the plan, for instance after a change of the domain type without a
  // configured host. The server's current one is sent then.
  b.Host = plan.host.IsKnown() ? std::optional<std::string>(plan.host.ValueString()) : cur.Host;
  // Unlike the host, a bookmark URL that isn't set is sent as empty text and not as the server's
  // value, so the old URL doesn't come back after it is removed from the configuration.
  b.BookmarkURL = Text(plan.bookmark_url);
  b.AppLogo = cur.AppLogo;
  b.OrigTLS = plan.orig_tls.IsKnown() ? plan.orig_tls.ValueString() : cur.OrigTLS;
  b.OriginHost = plan.origin_host.IsKnown() ? std::optional<std::string>(plan.origin_host.ValueString()) : cur.OriginHost;
  b.OriginPort = plan.origin_port.IsKnown() ? plan.origin_port.ValueInt64() : cur.OriginPort;
  // No blocks means none on the platform either: [] replaces its list, where null would not say so.
  b.TunnelInternalHosts.MarkSet();
  // Same for the servers: marked as set even when the loop below adds none, so that an empty list
  // is sent.
  b.Servers.MarkSet();
  if (plan.tunnel_internal_hosts.IsKnown()) {
    for (const TunnelHostModel& t : *plan.tunnel_internal_hosts) {
      // A member left out goes as empty text or 0, the same form TunnelKey gives it when the hosts
      // are read back.
      b.TunnelInternalHosts.push_back({Text(t.host), Text(t.port_range), Number(t.proto_type)});
    }
  }
  if (plan.servers.IsKnown()) {
    for (const ServerModel& s : *plan.servers) {
      // An unset or unknown TLS flag is sent as false.
      b.Servers.push_back({Text(s.origin_host), s.orig_tls.IsKnown() && s.orig_tls.ValueBool(), Number(s.origin_port),
                           Text(s.origin_protocol)});
    }
  }
  // The starting value. The region lookup further down replaces it only when the user asks for
  // another region.
  b.POP = cur.POP;
  b.AuthType = cur.AuthType;
  // Also a starting value: it stands unless the certificate step below finds another one.
  b.Cert = cur.Cert;
  b.AuthEnabled = Text(plan.auth_enabled);
  b.SSLCACert = cur.SSLCACert;
  b.TLSSuiteName = plan.tls_suite_name.IsKnown() ? std::optional<std::string>(plan.tls_suite_name.ValueString())
                                                 : cur.TLSSuiteName;
  b.AppProfileID = cur.AppProfileID;
  b.RDPVersion = cur.RDPVersion;
  b.SupportedClientVersion = cur.SupportedClientVersion;
  // The protocol flags and settings start out as the server has them. ApplyAuthSettings works on
  // the filled body at the end, so these copies must come before it.
  b.SAML = cur.SAML;
  b.SAMLSettings = cur.SAMLSettings;
  b.OIDC = cur.OIDC;
  b.FQDNBridgeEnabled = cur.FQDNBridgeEnabled;
  b.WSFED = cur.WSFED;
  b.WSFEDSettings = cur.WSFEDSettings;
  b.AdvancedSettings = cur.AdvancedSettings;
  // Takes the server's number as fallback, so an update that plans no known domain keeps the
  // present one.
  b.Domain = DomainWire(plan.domain, cur.Domain);

  const std::string contract = plan.contract_id.ValueString();
  // Called even when `app_category` isn't set. The result is then assigned as it comes, including
  // an empty one; the server's category isn't copied in its place.
  Result<std::optional<api::AppCategory>> category = ResolveAppCategory(op.ctx, client, contract, plan.app_category);
  if (!category.ok()) return op.AddError("Failed to Find App Category", Detail(cur.UUIDURL, category.error()));
  b.AppCategory = *category;
  // No bundle is copied from `cur`, so with `app_bundle` left out the body names none.
  if (plan.app_bundle.IsKnown()) {
    Result<std::string> bundle = ResolveAppBundle(op.ctx, client, contract, plan.app_bundle.ValueString());
    if (!bundle.ok()) return op.AddError("Failed to Find App Bundle", Detail(cur.UUIDURL, bundle.error()));
    b.AppBundle = *bundle;
  }
  // Looks the POP up only when the region differs from the server's. With the same region the
  // record's own POP goes back, so an unrelated update doesn't pick another one of that region.
  if (plan.popregion.IsKnown() && plan.popregion.ValueString() != cur.POPRegion) {
    Result<std::string> pop = ResolvePOP(op.ctx, client, plan.popregion.ValueString());
    if (!pop.ok()) return op.AddError("Failed to Find POP", Detail(cur.UUIDURL, pop.error()));
    b.POP = *pop;
  }
  // Create has already looked up an uploaded certificate and passes it in, which saves a second
  // lookup. Otherwise a custom domain's certificate is found here.
  if (cert) {
    b.Cert = *cert;
  } else if (plan.domain.IsKnown() && plan.domain.ValueString() == "custom") {
    // Uses the host already chosen for the body, planned or the server's, so this has to come
    // after `b.Host` is set.
    Result<std::optional<std::string>> found =
        CustomDomainCert(op.ctx, client, contract, plan.cert_type, plan.cert_name, b.Host.value_or(""));
    if (!found.ok()) return op.AddError("Failed to Find Certificate", Detail(cur.UUIDURL, found.error()));
    // A lookup that succeeds but yields no certificate leaves the record's own in place.
    if (*found) b.Cert = **found;
  }
  // Only what the user wrote is laid over the server's settings; the rest goes back as it is.
  const AuthProtocol protocol = ResolveAuthProtocol(ChoiceOf(config)).first;
  // Starts from the server's settings and takes the configured map, not the planned one, which may
  // be the stored map kept for an attribute that is now left out. Elements not known yet are
  // passed over.
  Result<api::AdvancedSettings> settings =
      OverlayAdvancedSettings(cur.AdvancedSettings, KnownElements(config.advanced_settings), protocol);
  if (!settings.ok()) return op.AddError("Invalid Advanced Settings", settings.error().Message());
  b.AdvancedSettings = std::move(*settings);
  // Comes last because it changes the body in place, over the settings copied from `cur` above,
  // and uses the same protocol as the overlay.
  ApplyAuthSettings(b, plan.saml_settings, plan.wsfed_settings, protocol, cur);
  return b;
}

// Tells two outcomes apart: a failed call is an error, while an accepted call that returns no
// command ID is just a warning. In the second case the apply goes on and the new state is stored,
// though nothing was deployed.
Status Deploy(Op& op, api::QUINBY& client, const std::string& uuid, const std::string& contract) {
  api::DeployApplicationRequest req;
  req.AppUUIDURL = uuid;
  req.ContractID = contract;
  req.Body.DeployNote = std::string(kDeployNote);
  Result<api::DeployApplicationResponse> r = client.DeployApplication(op.ctx, req);
  if (!r.ok()) return op.AddError("Failed to Deploy Application", Detail(uuid, r.error()));
  if (r->CMDID.empty()) {
    op.AddWarning("Application Not Deployed",
                  "Application was not deployed because it is not ready. Check the QUINBY portal for details.");
  }
  return Ok();
}

// What wrote each member of the writes that bring the application into line (base/rehearsal.h).
void TieApply(const Context& ctx) {
  // These two are copied straight from attributes of the same meaning. What follows has no single
  // attribute behind it, such as the application's ID or the results of lookups, so it is
  // described in words instead.
  Rehearsal::Wrote(ctx, "name", "Body.Name");
  Rehearsal::Wrote(ctx, "host", "Body.HostName");
  for (const char* id : {"UUIDURL", "AppUUIDURL", "Body.App", "Body.Data.*.Apps.*"}) {
    Rehearsal::Filled(ctx, id, "the application's ID, which its create gives");
  }
  for (const char* found :
       {"Body.Agents", "Body.IDP", "Body.AppIDPUUIDURLs", "Body.Data.*.Directories.*.UUIDURL",
        "Body.Data.*.Groups.*.UUIDURL", "ServiceUUIDURL", "CertUUIDURL"}) {
    Rehearsal::Filled(ctx, found, "what the configured names look up");
  }
  Rehearsal::Filled(ctx, "Body.CertType", "the kind of a custom domain's own certificate");
  Rehearsal::Filled(ctx, "DeployNote", "the note every deployment sends");
}

// Brings the application on the server into line with the plan, then deploys it.
Status Apply(Op& op, const M& plan, const M& config, const M* prior,
             const std::optional<std::string>& cert = std::nullopt) {
  TieApply(op.ctx);
  auto client = op.Client(api::Client);
  const std::string uuid = plan.uuid_url.ValueString(), contract = plan.contract_id.ValueString();
  // A fresh read, since the state may be out of date. This one record is the base of the update
  // body and also tells whether the application is deployed right now.
  Result<api::ApplicationResponse> cur = client->GetApplication(op.ctx, {uuid, contract});
  if (!cur.ok()) return op.AddError("Failed to Read Application", Detail(uuid, cur.error()));
  // Every lookup by name that the body needs is done here, ahead of the revoke. A misspelled
  // bundle or region then fails while a deployed application is still deployed.
  TIVRAK_ASSIGN_OR_RETURN(api::UpdateApplicationBody body,
                          BuildUpdateBody(op, *client, plan, config, *cur, cert));

  // Captured by reference in `finish`, so setting it later changes what `finish` reports. Once the
  // revoke has happened, every return below has to go through `finish`.
  bool revoked = false;
  // Whatever fails after a revoke leaves the application undeployed: say so once.
  auto finish = [&](Status st) -> Status {
    // Does nothing on success: it needs a revoke and an error in the diagnostics. It passes the
    // status through unchanged either way.
    if (revoked && op.diagnostics().HasError()) {
      op.AddWarning("Application Not Deployed",
                    fmt::format("Application {} was revoked from deployment to change its host and stays undeployed "
                                "until it's deployed again. The next plan deploys it unless the API reports it isn't "
                                "ready to be deployed.",
                                uuid));
    }
    return st;
  };
  // All three must hold. A create has no prior and never revokes, and the deployed flag is the
  // server's current one: an application the state calls deployed, but which was taken down since,
  // is updated without a revoke.
  if (prior && HostChanged(plan, *prior) && cur->AppDeployed) {
    // A refused revoke returns directly and not through `finish`, as nothing has been taken down
    // by this apply yet.
    if (auto r = client->RevokeApplication(op.ctx, {uuid, contract}); !r.ok()) {
      return op.AddError("Failed to Revoke Application",
                         fmt::format("application {} must be revoked from deployment to change its host: {}", uuid,
                                     r.error().Message()));
    }
    op.AddWarning("Application Redeployed",
                  fmt::format("The API doesn't allow changing the host of a deployed application, so application {} "
                              "was revoked from deployment before the update and is deployed again after it. It's "
                              "unavailable until the deployment completes.",
                              uuid));
    revoked = true;
  }
  // The settings go first, then connectors, authentication and access control, and the deployment
  // last. A failing step ends the apply there; what earlier steps have written stays on the
  // server.
  if (Status st = UpdateApplicationSettings(op, *client, uuid, body, cur->AdvancedSettings); !st.ok()) {
    return finish(st);
  }
  const AppRef app = Ref(plan);
  // A null prior tells the step that this is a create. On an update it gets the previous names as
  // well as the planned ones.
  if (auto r = AgentsStep().Reconcile(op, *client, app, plan.agents, prior ? &prior->agents : nullptr); !r.ok()) {
    return finish(r.error());
  }
  // A named variable because the step below takes its address. The empty value on a create is a
  // placeholder: a null pointer is passed then.
  const AuthAssignment prior_auth = prior ? Auth(*prior) : AuthAssignment{};
  auto reassigned = AuthenticationStep().Reconcile(op, *client, app, Auth(plan), prior ? &prior_auth : nullptr);
  if (!reassigned.ok()) return finish(reassigned.error());
  // A WS-Federation application takes the identity provider's values only from a later update.
  if (*reassigned && ResolveAuthProtocol(ChoiceOf(config)).first == AuthProtocol::kWSFed) {
    // Puts the same body again. What is new is the identity provider assigned by the step above,
    // so this can't be merged into the first update.
    if (Status st = PutApplication(op, *client, uuid, body, body); !st.ok()) return finish(st);
  }
  // Runs before the deployment like the other steps, so an access-control change is in place when
  // the application is deployed.
  if (auto r = ServiceStep().Reconcile(op, *client, app, plan.service, prior ? &prior->service : nullptr); !r.ok()) {
    return finish(r.error());
  }
  // Runs at the end of every apply that gets here, even when no attribute differs. The
  // redeployment that PlanChange plans after a failed deploy relies on that.
  return finish(Deploy(op, *client, uuid, contract));
}

Nested<std::vector<ServerModel>> ReadServers(const Nested<std::vector<ServerModel>>& prior,
                                             const std::vector<api::Server>& got) {
  // The API does not echo the TLS flag as configured: keep the prior one of the same server.
  std::map<std::string, Bool> tls;
  // Collects the flags of the servers known before. After an apply these are the planned servers,
  // so the configured flags end up in the state. When two servers have the same key, the later
  // flag wins.
  if (prior.IsKnown()) {
    for (const ServerModel& s : *prior) {
      tls[ServerKey(Text(s.origin_host), Number(s.origin_port), Text(s.origin_protocol))] = s.orig_tls;
    }
  }
  std::vector<ServerModel> out;
  for (const api::Server& s : got) {
    ServerModel m;
    // Fills host, port and protocol from the rows; the TLS flag isn't among them and is set two
    // lines down.
    typed::FromAPI(s, m);
    auto it = tls.find(ServerKey(s.OriginHost, s.OriginPort, s.OriginProtocol));
    // A server without a counterpart gets a null flag. If the port was changed from 443 to 8443
    // outside Terraform, for example, the key no longer matches and the old flag isn't carried to
    // what counts as a new server.
    m.orig_tls = it == tls.end() ? Bool::Null() : it->second;
    out.push_back(std::move(m));
  }
  return out;
}

Nested<std::vector<TunnelHostModel>> ReadTunnelHosts(const Nested<std::vector<TunnelHostModel>>& prior,
                                                     const std::vector<api::TunnelInternalHost>& got) {
  // Entries without a host are dropped before matching. ValidateTunnelHostNames refuses such
  // blocks in a configuration for the same reason.
  std::vector<api::TunnelInternalHost> kept;
  for (const auto& t : got) {
    if (!t.Host.empty()) kept.push_back(t);
  }
  // Configured hosts first, in their order; the others after, in the API's.
  std::vector<api::TunnelInternalHost> ordered;
  // Marks which API entries are taken. Two identical configured hosts then pair with two identical
  // entries, and neither entry is listed twice.
  std::vector<bool> used(kept.size(), false);
  // Walks the earlier list and picks the matching entry for each host. With [B, A] before and [A,
  // C, B] from the API, this part gives [B, A] and the loop after it adds C. Keeping the order
  // avoids a change in the plan for a mere reordering. A configured host the API no longer has is
  // simply not found, so it shows up as a difference.
  if (prior.IsKnown()) {
    for (const TunnelHostModel& p : *prior) {
      const std::string key = TunnelKey(Text(p.host), Text(p.port_range), Number(p.proto_type));
      for (size_t i = 0; i < kept.size(); ++i) {
        if (!used[i] && TunnelKey(kept[i].Host, kept[i].PortRange, kept[i].ProtoType) == key) {
          used[i] = true;
          ordered.push_back(kept[i]);
          break;
        }
      }
    }
  }
  // Entries nobody configured are kept as well, so hosts added outside Terraform appear in the
  // next plan.
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!used[i]) ordered.push_back(kept[i]);
  }
  std::vector<TunnelHostModel> out;
  for (const auto& t : ordered) typed::FromAPI(t, out.emplace_back());
  return out;
}

// Works on `m` both as the source of earlier values and as the target. The rows copy the plain
// members; the lines after that handle members that need a name for a number, a null for an empty
// value, or the earlier model. The certificate, the bundle and the blocks are left to
// ReadApplication.
void MapRecord(const api::ApplicationResponse& r, M& m) {
  typed::FromAPI(r, m);
  m.app_profile = String::Known(AppProfileEnum().ToName(r.AppProfile));
  m.app_type = String::Known(AppTypeEnum().ToName(r.AppType));
  m.client_app_mode = String::Known(ClientAppModeEnum().ToName(r.ClientAppMode));
  // 0 means that the record has no domain type, and DomainWire treats it the same way on the way
  // out.
  m.domain = r.Domain == 0 ? String::Null() : String::Known(DomainEnum().ToName(r.Domain));
  // This attribute's row has no Copy, so the change from 0 to null is made by hand.
  m.origin_port = r.OriginPort == 0 ? Int64::Null() : Int64::Known(r.OriginPort);
  // An empty value reads as "false" to agree with the attribute's default.
  m.auth_enabled = String::Known(r.AuthEnabled.empty() ? "false" : r.AuthEnabled);
  // A member of a member: no row copies it.
  m.app_category = common::convert::NullIfEmpty(r.AppCategory.Name);
  // No unknown may be left in the state after an apply, and an application without a certificate
  // gets no second call that would fill these. Known values are left alone here.
  for (String* s : {&m.cert_name, &m.cert_type, &m.cert_body}) {
    if (s->IsUnknown()) *s = String::Null();
  }
  m.advanced_settings_generated = GeneratedSettings(r.AdvancedSettings);
  // The current list goes in as the earlier one and is replaced by the result, so this must run
  // before anything else overwrites `m.servers`. The same holds for the tunnel hosts below.
  m.servers = ReadServers(m.servers, r.Servers);
  m.tunnel_internal_hosts = ReadTunnelHosts(m.tunnel_internal_hosts, r.TunnelInternalHosts);
}

// The application as the server reports it, over `m` (what the server does not report stays);
// false when it is gone.
Result<bool> ReadApplication(Op& op, M& m, bool importing) {
  // Reads the record first and then what hangs on it: bundle, certificate, advanced settings,
  // connectors, authentication, access control and protocol blocks. With `importing`, the helpers
  // are told that there is no earlier configuration to go by.
  auto client = op.Client(api::Client);
  const std::string uuid = m.uuid_url.ValueString(), contract = m.contract_id.ValueString();
  Result<api::ApplicationResponse> got = client->GetApplication(op.ctx, {uuid, contract});
  // A missing application isn't an error here. Read removes the resource from state, while
  // ReadAfterApply reports a failure.
  if (!got.ok() && Is(got.error(), api::ErrNotFound)) return false;
  if (!got.ok()) return op.AddError("Failed to Read Application", Detail(uuid, got.error()));
  // All changes go into a copy, which replaces `m` at the very end. A read that fails halfway thus
  // leaves the caller's model as it was.
  M next = m;
  MapRecord(*got, next);
  // The record holds the bundle's UUID, but the attribute holds its name. Starting from null lets
  // the check after the loop tell whether a name was found, and also clears the attribute when the
  // application no longer has a bundle.
  next.app_bundle = String::Null();
  if (!got->AppBundle.empty()) {
    Result<std::vector<api::AppBundle>> bundles = ListAppBundles(op.ctx, *client, contract);
    if (!bundles.ok()) {
      return op.AddError("Failed to Read App Bundle", fmt::format("app bundle {} of application {}: {}", got->AppBundle,
                                                                  uuid, bundles.error().Message()));
    }
    for (const api::AppBundle& b : *bundles) {
      if (b.UUIDURL == got->AppBundle) next.app_bundle = String::Known(b.Name);
    }
    // An unknown UUID gives a warning and a null, so a missing bundle doesn't block the refresh; a
    // configuration that names a bundle then plans it again.
    if (next.app_bundle.IsNull()) {
      op.AddWarning("App Bundle Not Found", fmt::format("App bundle {} of application {} was not found, so app_bundle "
                                                        "is null.",
                                                        got->AppBundle, uuid));
    }
  }
  // The member is optional and may also be present but empty; both mean there is no certificate to
  // fetch.
  if (got->Cert && !got->Cert->empty()) {
    api::GetCertificateRequest req;
    req.CertUUIDURL = *got->Cert;
    req.ContractID = contract;
    Result<api::CertificateResponse> cert = client->GetCertificate(op.ctx, req);
    if (!cert.ok() && Is(cert.error(), api::ErrNotFound)) {
      // Replaced under its name, or deleted: the platform keeps the application on the old one,
      // which no plan is to fail for: the plan then updates the application (ModifyPlan).
      op.AddWarning("Certificate Not Found",
                    fmt::format("Certificate {} of application {} no longer exists, so the next apply gives the "
                                "application the certificate its configuration names.",
                                *got->Cert, uuid));
      // This is the mark PlanChange looks for: on a custom domain, a null `cert` together with a
      // null `cert_name` means that the certificate is gone. Keep the two places in step.
      next.cert = next.cert_name = next.cert_body = String::Null();
    } else if (!cert.ok()) {
      return op.AddError("Failed to Read Certificate", fmt::format("certificate {} of application {}: {}", *got->Cert,
                                                                   uuid, cert.error().Message()));
    } else {
      // Uses the rows bound to the certificate's type, which fill `cert_name` and `cert_body`;
      // `cert` came with the application's record.
      typed::FromAPI(*cert, next);
      // Type 5 reads as "self_signed", any other number as "uploaded".
      next.cert_type = String::Known(cert->CertType == 5 ? "self_signed" : "uploaded");
      // Only a custom domain names its certificate: elsewhere the platform's own stands, and a
      // configuration that names one is refused.
      if (Text(next.domain) != "custom") next.cert_name = String::Null();
    }
  }
  // Stays null when the user manages no settings, so settings that exist only on the server don't
  // turn up as a difference. Otherwise the earlier map tells which keys to read, or `importing`
  // asks for all.
  next.advanced_settings = framework::Map::Null(tfplugin::value::Type::String());
  if (importing || m.advanced_settings.IsKnown()) {
    Result<Settings> settings =
        ExtractAdvancedSettings(got->AdvancedSettings, KnownElements(m.advanced_settings), importing, ProtocolOf(*got));
    if (!settings.ok()) return op.AddError("Failed to Read Advanced Settings", Detail(uuid, settings.error()));
    next.advanced_settings = NewAdvancedSettingsValue(*settings);
  }
  const AppRef app = Ref(next);
  // Each step gets the earlier value in `next` and updates it in place.
  TIVRAK_RETURN_IF_ERROR(AgentsStep().Read(op, *client, app, next.agents, importing));
  // Auth() returns a copy, so the block the step fills has to be moved back. `auth_enabled` isn't
  // moved back, as MapRecord has already set it from the record.
  AuthAssignment auth = Auth(next);
  TIVRAK_RETURN_IF_ERROR(AuthenticationStep().Read(op, *client, app, auth, importing));
  next.app_authentication = std::move(auth.app_authentication);
  TIVRAK_RETURN_IF_ERROR(ServiceStep().Read(op, *client, app, next.service, importing));
  next.saml_settings = ReadSAMLSettings(m.saml_settings, *got, importing);
  next.wsfed_settings = ReadWSFedSettings(m.wsfed_settings, *got, importing);
  next.oidc_settings = ReadOIDCSettings(m.oidc_settings, *got, importing);
  // The only write to `m`: everything above has succeeded by now.
  m = std::move(next);
  return true;
}

Status ReadAfterApply(Op& op, M& m) {
  const std::string uuid = m.uuid_url.ValueString();
  // Saved before the read, which replaces the map in `m` with the values as the server gives them.
  const framework::Map planned = m.advanced_settings;
  TIVRAK_ASSIGN_OR_RETURN(bool found, ReadApplication(op, m, false));
  if (!found) {
    // Here a missing application is an error: it was updated a moment ago, and returning success
    // would store a model that wasn't read back.
    return op.AddError("Failed to Read Application", fmt::format("application {} was not found after it was applied", uuid));
  }
  // The state keeps the settings exactly as the user wrote them.
  if (planned.IsKnown()) m.advanced_settings = planned;
  return Ok();
}

Status Create(Op& op, M& m, const M& config) {
  Rehearsal::Wrote(op.ctx, "name", "Name");
  Rehearsal::Wrote(op.ctx, "app_profile", "AppProfile");
  Rehearsal::Wrote(op.ctx, "app_type", "AppType");
  Rehearsal::Wrote(op.ctx, "client_app_mode", "ClientAppMode");
  auto client = op.Client(api::Client);
  // An uploaded certificate the platform lacks is refused before there is an application to taint.
  std::optional<std::string> cert;
  // Just an uploaded certificate is looked up early, since it is found by its name alone. A custom
  // domain of the other kind gets its certificate in BuildUpdateBody, once there is a host to look
  // it up with.
  if (Text(m.domain) == "custom" && Text(m.cert_type) == "uploaded") {
    Result<std::string> found = UploadedCert(op.ctx, *client, m.contract_id.ValueString(), Text(m.cert_name));
    if (!found.ok()) {
      // Errors before the create call name the application by its name, as it has no UUID yet.
      const std::string name = Quote(m.name.ValueString());
      return op.AddError("Failed to Find Certificate",
                         fmt::format("application {}: {}", name, found.error().Message()));
    }
    cert = std::move(*found);
  }
  Result<api::ApplicationResponse> made = client->CreateApplication(op.ctx, CreateRequest(m));
  if (!made.ok()) {
    return op.AddError("Failed to Create Application",
                       fmt::format("application {}: {}", Quote(m.name.ValueString()), made.error().Message()));
  }
  // From here a failure keeps the application in state by its identity (tainted).
  m.uuid_url = String::Known(made->UUIDURL);
  // The null prior means that there is nothing to revoke and no earlier assignments to compare
  // with.
  TIVRAK_RETURN_IF_ERROR(Apply(op, m, config, nullptr, cert));
  return ReadAfterApply(op, m);
}

// Only configured settings are managed, and a `service` block left out leaves the platform's: an
// update that only stops managing some (the plan after an import, which stores every setting the
// platform holds, and its service) has nothing to send. The object as it then stays, or none.
std::optional<M> OnlyStopsManaging(const M& plan, const M& prior) {
  // Begins with the prior state and takes just the two attributes over which management can be
  // given up. The result is what the state should be if nothing is sent.
  M kept = prior;
  kept.advanced_settings = plan.advanced_settings;
  kept.service = plan.service;
  if (!(plan.advanced_settings == prior.advanced_settings)) {
    // Removing the whole map, or having none before, isn't treated as a mere reduction: without
    // two known maps there is nothing to compare key by key.
    if (!plan.advanced_settings.IsKnown() || !prior.advanced_settings.IsKnown()) return std::nullopt;
    const Settings now = KnownElements(plan.advanced_settings);
    const Settings before = KnownElements(prior.advanced_settings);
    // KnownElements passes over elements without a known value, so a shorter result means that one
    // is still to come. It might be a change, so the normal update has to run.
    if (now.size() != plan.advanced_settings.Length()) return std::nullopt;
    // Checks only the planned keys; keys that disappeared are what this method is for. From {a: 1,
    // b: 2}, a plan of {a: 1} passes, while {a: 2} or {a: 1, c: 3} has something to send and gives
    // none.
    for (const auto& [k, v] : now) {
      auto it = before.find(k);
      if (it == before.end() || !AdvancedSettingEqual(k, it->second, v)) return std::nullopt;
    }
  }
  // A null list and an empty one both count as no block. An unknown list doesn't, as it may still
  // bring one.
  const bool no_service = plan.service.IsNull() || (plan.service.IsKnown() && plan.service->empty());
  if (!typed::Same(plan.service, prior.service) && !no_service) return std::nullopt;
  // Everything else as stored, where the plan knows it (an update plans what the server derives
  // unknown).
  const tfplugin::value::Value planned = Whole(plan), stays = Whole(kept);
  for (const auto& [name, v] : planned.MapElements()) {
    // Unknown values are skipped, because they are what the server would derive. Any known value
    // that differs from the stored one, such as a new name, is a real change and ends the
    // shortcut.
    if (v.IsKnown() && v != stays.GetAttr(name)) return std::nullopt;
  }
  // Equal to the prior state means that nothing stops being managed either. An update planned only
  // to deploy again lands here, and the empty answer sends it on to Apply.
  if (stays == Whole(prior)) return std::nullopt;
  return kept;
}

Status Update(Op& op, M& m, const M& prior, const M& config) {
  // The identity never changes in an update, and Apply and the read after it depend on it being
  // known.
  m.uuid_url = prior.uuid_url;
  if (OnlyStopsManaging(m, prior)) return Ok();  // planned so: nothing to send
  TIVRAK_RETURN_IF_ERROR(Apply(op, m, config, &prior));
  return ReadAfterApply(op, m);
}

Status Read(Op& op, M& m) {
  // Only the first read after an import finds a non-empty flag, as a successful one clears it at
  // the end.
  const std::optional<std::string> flag = op.private_state->GetKey(kImportingKey);
  const bool importing = flag && !flag->empty();
  const std::string uuid = m.uuid_url.ValueString();
  TIVRAK_ASSIGN_OR_RETURN(bool found, ReadApplication(op, m, importing));
  if (!found) {
    // Dropping the resource from state makes the next plan create it again. The message gives the
    // import ID in the form that Import takes.
    return op.RemoveWithWarning(
        "Application Not Found",
        fmt::format(
            "Removing application {} from state because it no longer exists; it is imported as {},{}.", uuid,
            uuid, m.contract_id.ValueString()));
  }
  // Cleared only after the read has succeeded. When it fails, the flag stays, and the next read
  // still treats the resource as newly imported.
  if (importing) return op.Append(op.private_state->SetKey(std::string(kImportingKey), ""));
  return Ok();
}

Status Delete(Op& op, const M& m) {
  const std::string uuid = m.uuid_url.ValueString();
  Status st = op.Client(api::Client)->DeleteApplication(op.ctx, {uuid, m.contract_id.ValueString()});
  // An application that is already gone counts as deleted, so a destroy can be repeated.
  if (st.ok() || Is(st.error(), api::ErrNotFound)) return Ok();
  return op.AddError("Failed to Delete Application", Detail(uuid, st.error()));
}

// Makes no call to the platform: it stores the two parts of the ID and the flag, and the read that
// follows fills in the rest. The UUID comes first, then the contract.
Status Import(Op& op, std::string_view id, M& m) {
  auto parts = SplitImportID(id);
  if (!parts.ok()) return op.AddError("Incorrect Import ID", parts.error().Message());
  m.uuid_url = String::Known(parts->first);
  m.contract_id = String::Known(parts->second);
  return op.Append(op.private_state->SetKey(std::string(kImportingKey), "true"));
}

framework::Schema ApplicationSchema() { return typed::SchemaOf<M>("Manages an application of the QUINBY service."); }

// The whole model as one value, for telling a plan that changes nothing.
tfplugin::value::Value Whole(const M& m) {
  // Built on the first call and kept, since the schema is the same for every model and this is
  // called several times for one plan.
  static const tfplugin::value::Type type = ApplicationSchema().Type();
  // Diagnostics of the encoding are dropped because the value is used for comparison and isn't
  // stored.
  framework::Diagnostics ignored;
  return framework::detail::Encode(m, type, framework::AttributePath(), &ignored);
}

const framework::AttributePath kHostPath = framework::AttributePath().Attr("host");
const framework::AttributePath kTunnelPath = framework::AttributePath().Attr("tunnel_internal_hosts");
const framework::AttributePath kServersPath = framework::AttributePath().Attr("servers");

// The platform turns the dots of a label on its own domain into dashes.
void ValidateWappHost(const String& domain, const String& host, framework::Diagnostics* diags) {
  // Needs both values; if either is null or unknown there is nothing to judge yet. The rule runs
  // again at plan time, when the domain may be known from the state.
  if (!domain.IsKnown() || !host.IsKnown()) return;
  std::string h = host.ValueString();
  if (domain.ValueString() != "wapp" || h.find('.') == std::string::npos) return;
  // Changes only the local copy, to suggest a host that works: "shop.eu" becomes "shop-eu" in the
  // message.
  std::replace(h.begin(), h.end(), '.', '-');
  diags->AddError("Invalid Host",
                  fmt::format("On the Tivrak domain (wapp) the host is a label without dots, which the API replaces "
                              "with dashes; set host to {}, or set domain to custom",
                              Quote(h)),
                  kHostPath);
}

// Servers the platform would drop without a word.
void ValidateServers(const M& c, framework::Diagnostics* diags) {
  // Tests for null and not for "not known": a value that comes from another resource is unknown
  // during validation and must not be reported as missing.
  if (!c.servers.IsKnown()) return;
  for (const ServerModel& s : *c.servers) {
    // Gathers all gaps of a server into one error. A block with just an `origin_host` of "db"
    // gives "server db sets no origin_port and no origin_protocol".
    std::vector<std::string> missing;
    if (s.origin_host.IsNull()) missing.push_back("no origin_host");
    if (s.origin_port.IsNull()) missing.push_back("no origin_port");
    if (s.origin_protocol.IsNull()) missing.push_back("no origin_protocol");
    if (missing.empty()) continue;
    const std::string who = s.origin_host.IsKnown() ? "server " + s.origin_host.ValueString() : "a server";
    diags->AddError("Incomplete Server",
                    fmt::format("{} sets {}; the API ignores a server unless origin_host, origin_port and "
                                "origin_protocol are all set",
                                who, fmt::join(missing, " and ")),
                    kServersPath);
  }
}

// Tunnel hosts only mean something to tunnel applications in tunnel mode.
void ValidateTunnelHosts(const M& c, framework::Diagnostics* diags) {
  // An absent or empty list is fine for every kind of application.
  if (!c.tunnel_internal_hosts.IsKnown() || c.tunnel_internal_hosts->empty()) return;
  if (!c.app_type.IsUnknown()) {
    // A null type means the schema's default. An unknown one skips this check and goes on to the
    // mode.
    const std::string type = c.app_type.IsNull() ? "enterprise" : c.app_type.ValueString();
    if (type != "tunnel") {
      diags->AddError("Invalid Tunnel Hosts",
                      fmt::format("tunnel_internal_hosts applies only to tunnel applications, but app_type is {}; "
                                  "the API ignores the hosts of other applications",
                                  Quote(type)),
                      kTunnelPath);
      // One error is enough: with the wrong type the mode doesn't matter any more.
      return;
    }
  }
  // A null mode gives empty text and so is refused, which fits the default "tcp". An unknown mode
  // is let through.
  if (!c.client_app_mode.IsUnknown() && Text(c.client_app_mode) != "tunnel") {
    diags->AddError("Invalid Tunnel Hosts",
                    "tunnel_internal_hosts applies only to applications with client_app_mode \"tunnel\"; the API "
                    "ignores the hosts of other applications",
                    kTunnelPath);
  }
}

// The platform's read drops a tunnel host without its host, so such a block could never be read back.
void ValidateTunnelHostNames(const M& c, framework::Diagnostics* diags) {
  if (!c.tunnel_internal_hosts.IsKnown()) return;
  // Walks by index so that the error points at the very block at fault.
  for (size_t i = 0; i < c.tunnel_internal_hosts->size(); ++i) {
    // An unknown host passes, as it may still get a value.
    if (!(*c.tunnel_internal_hosts)[i].host.IsNull()) continue;
    diags->AddError("Invalid Tunnel Hosts", "a tunnel host sets no host; the API ignores a tunnel host without one",
                    kTunnelPath.Index(static_cast<int64_t>(i)).Attr("host"));
  }
}

constexpr const char* kWappHost =
    "On the `wapp` domain, `host` is a label without dots (the platform turns dots into dashes).";

// The platform finds an uploaded certificate by its name only; the check runs on what is planned, so
// a name the platform is still to give counts as none.
void ValidateUploadedCertName(const typed::Checked<M>& c, framework::Diagnostics* diags) {
  // Text() gives empty text for null and for unknown, and both are refused on purpose: at apply
  // there is no later moment to learn the name. Any other domain or type returns early.
  if (Text(c.m.domain) != "custom" || Text(c.m.cert_type) != "uploaded" || !Text(c.m.cert_name).empty()) return;
  const Error missing = Error::New("cert_name is required when cert_type is \"uploaded\"");
  // On an update the message names the application by its UUID; on a create there is none yet.
  diags->AddError("Failed to Find Certificate",
                  c.m.uuid_url.IsKnown() ? Detail(c.m.uuid_url.ValueString(), missing) : missing.Message(),
                  framework::AttributePath().Attr("cert_name"));
}

// What the application is held to beyond its attributes' own checks, each with what its page says.
tfplugin::value::Rules ApplicationRules() {
  using tfplugin::value::RuleStep;
  // Lets a check that needs just the model take it directly. Checks that also need the prior state
  // or the configuration, such as the one for the wapp host, use the full typed::Checked instead.
  const auto on = [](auto check) {
    return [check](const typed::Checked<M>& c, framework::Diagnostics* diags) { check(c.m, diags); };
  };
  // Each entry pairs the text for the documentation with the check itself. Where a step is given
  // with At, the check waits for values that exist only then: the prior state at plan, looked-up
  // names at apply.
  return {
      typed::Check<M>("Each key of `advanced_settings` is a setting the application has, in one of its two "
                      "spellings and not both, with a value of that setting's kind.",
                      on([](const M& c, framework::Diagnostics* diags) {
                        // The error is attached to the offending key within the map, not to the
                        // map as a whole.
                        for (const AdvancedSettingError& e : ValidateAdvancedSettings(KnownElements(c.advanced_settings))) {
                          diags->AddError("Invalid Advanced Setting", e.err.Message(),
                                          framework::AttributePath().Attr("advanced_settings").Key(e.key));
                        }
                      }))
          .About({"advanced_settings"}),
      typed::Check<M>("Each of `servers` sets `origin_host`, `origin_port` and `origin_protocol`: the platform "
                      "ignores a server without all three.",
                      on(ValidateServers))
          .About({"servers"}),
      typed::Check<M>("`tunnel_internal_hosts` is set only when `app_type` is `tunnel` and `client_app_mode` is "
                      "`tunnel`: the platform ignores the hosts of other applications.",
                      on(ValidateTunnelHosts))
          .About({"tunnel_internal_hosts"}),
      typed::Check<M>("Each of `tunnel_internal_hosts` sets `host`: the platform ignores a tunnel host without one.",
                      on(ValidateTunnelHostNames))
          .About({"tunnel_internal_hosts"}),
      typed::Check<M>("An update cannot remove every `tunnel_internal_hosts` block: keep at least one, or "
                      "recreate the application.",
                      [](const typed::Checked<M>& c, framework::Diagnostics* diags) {
                        // A create has no prior and may well have no hosts. A plan that changes
                        // nothing is let through too, so the rule speaks only when there is an
                        // update to refuse.
                        if (!c.prior || Whole(c.m) == Whole(*c.prior)) return;
                        const auto& now = c.m.tunnel_internal_hosts;
                        const auto& before = c.prior->tunnel_internal_hosts;
                        // Goes off only when hosts were there before and the new list is
                        // definitely empty. Going from two hosts to one passes, and so does an
                        // unknown list.
                        if (!now.IsUnknown() && (now.IsNull() || now->empty()) && before.IsKnown() &&
                            !before->empty()) {
                          diags->AddError("Invalid Tunnel Hosts",
                                          "The API doesn't remove every tunnel_internal_hosts block of an "
                                          "application; keep at least one, or recreate the application",
                                          kTunnelPath);
                        }
                      })
          .About({"tunnel_internal_hosts"})
          .At(RuleStep::kPlan),
      typed::Check<M>(AgentsStep().rule, on([](const M& c, framework::Diagnostics* d) { AgentsStep().Validate(c.agents, d); }))
          .About({"agents"}),
      // The assignment's own check, before any name is looked up.
      typed::Check<M>("With `auth_enabled` `true`, `app_authentication` names its `app_idp` when it names "
                      "`app_directories`.",
                      on([](const M& c, framework::Diagnostics* d) {
                        // An unknown `auth_enabled` passes as well; the check applies only to a
                        // definite "true".
                        if (!c.auth_enabled.IsKnown() || c.auth_enabled.ValueString() != "true") return;
                        if (!c.app_authentication.IsKnown() || c.app_authentication->empty()) return;
                        const AppAuthenticationModel& a = c.app_authentication->front();
                        // Without directories no identity provider is needed for them, and an
                        // unknown one may still turn out to be set.
                        if (a.app_idp.IsUnknown() || !a.app_directories.IsKnown() || a.app_directories->empty())
                          return;
                        if (a.app_idp.IsNull() || a.app_idp.ValueString().empty()) {
                          d->AddError("Failed to Assign Identity Provider",
                                      "app_authentication.app_idp is required to assign directories",
                                      framework::AttributePath().Attr("app_authentication").Index(0).Attr("app_idp"));
                        }
                      }))
          .About({"app_authentication", "auth_enabled"}),
      // What the configuration names by name (categories, bundles, POPs, certificates, connectors,
      // identity providers, their directories and groups) is looked up on the platform.
      tfplugin::value::Rule::Asks("Each category, bundle, POP, certificate, connector, identity provider, directory "
                                  "and group the application names is one the platform holds.")
          .Says("Failed to Find")
          .At(RuleStep::kApply),
      typed::Check<M>(ServiceStep().rule,
                      on([](const M& c, framework::Diagnostics* d) { ServiceStep().Validate(c.service, d); }))
          .About({"service"}),
      typed::Check<M>("Only the settings block of the protocol the application uses is set: `saml_settings` for "
                      "SAML, `oidc_settings` for OIDC, `wsfed_settings` for WS-Federation.",
                      on([](const M& c, framework::Diagnostics* d) { ValidateAuthSettingsBlocks(ChoiceOf(c), d); }))
          .About({"saml_settings", "oidc_settings", "wsfed_settings"}),
      typed::Check<M>("With `domain` `custom`, `cert_type` `uploaded` needs `cert_name` known at apply: a name "
                      "still to come from the platform does not count.",
                      ValidateUploadedCertName)
          .About({"cert_name"})
          .At(RuleStep::kApply),
      tfplugin::value::Rule::Asks(kAccountHoldsNames).About({"app_authentication"}).At(RuleStep::kPlan),
      // Only a custom domain takes a certificate of the user's: on the platform's own domains the
      // platform's certificate stands, and a configured one would read back as that.
      tfplugin::value::Rule::RefusedWhen("cert_name", tfplugin::value::When::IsNot("domain", {"custom"})),
      tfplugin::value::Rule::RefusedWhen("cert_type", {"uploaded"}, tfplugin::value::When::IsNot("domain", {"custom"})),
      // The domain may be known only from the prior state: the plan of an update checks it again.
      typed::Check<M>(kWappHost,
                      [](const typed::Checked<M>& c, framework::Diagnostics* d) {
                        // An unchanged resource isn't refused, even when its stored values would
                        // no longer pass. Beyond that, the domain comes from the model but the
                        // host from the configuration, so a host that the plan merely carried over
                        // from the state isn't held against the user.
                        if (c.prior && Whole(c.m) == Whole(*c.prior)) return;
                        ValidateWappHost(c.m.domain, c.config.host, d);
                      })
          .About({"host"})
          .At({RuleStep::kValidate, RuleStep::kPlan}),
  };
}

// Adjusts an update's plan in a fixed order: a lost certificate, the shortcut that sends nothing,
// a plan without changes, and last what a real change makes unknown. An early return means that
// the later parts don't apply.
Status PlanChange(Op& op, typed::Change<M>& c) {
  // The names can be looked up only with a configured provider and a known contract. This part
  // also runs for a create; the rest is for updates.
  if (c.plan && op.Configured() && c.plan->contract_id.IsKnown()) {
    const AuthAssignment prior_auth = c.prior ? Auth(*c.prior) : AuthAssignment{};
    TIVRAK_RETURN_IF_ERROR(CheckAuthenticationNames(op, *op.Client(api::Client), c.plan->contract_id.ValueString(),
                                                    Auth(*c.plan), c.prior ? &prior_auth : nullptr));
  }
  if (!c.IsUpdate()) return Ok();
  M& plan = *c.plan;
  const M& prior = *c.prior;
  // A custom domain always has a certificate: none read means the read found it gone, and the
  // update looks up the one the configuration names.
  const bool cert_gone = Text(prior.domain) == "custom" && Text(plan.domain) == "custom" &&
                         prior.cert.IsNull() && prior.cert_name.IsNull();
  if (cert_gone) {
    // Unknown values make the plan differ from the state, and that difference is what brings about
    // the update.
    plan.cert = plan.cert_body = String::Unknown();
    // A configured name stays, as it is what the update looks up.
    if (c.config->cert_name.IsNull()) plan.cert_name = String::Unknown();
  }
  const int64_t status = prior.app_status.IsKnown() ? prior.app_status.ValueInt64() : 0;
  // These two states count as "changes not deployed" for the warning below; any other status, or
  // none, doesn't.
  const bool undeployed = status == 2 || status == 5;
  // The shortcut ends in an update that sends nothing. A lost certificate or an undeployed change
  // needs a real apply, so it must not be taken for them.
  if (!cert_gone && !undeployed) {
    if (std::optional<M> kept = OnlyStopsManaging(plan, prior)) {
      // Replaces the plan as a whole, so values that had been planned unknown return to the stored
      // ones and the plan shows only what stops being managed.
      plan = std::move(*kept);
      return Ok();
    }
  }
  if (Whole(plan) == Whole(prior)) {
    // A failed deployment leaves changes on the platform that only a deploy publishes.
    if (undeployed) {
      // Nothing else differs, so without these two unknowns Terraform would see no change and
      // never call Update. The apply this causes ends in a deployment.
      plan.app_status = Int64::Unknown();
      plan.app_deployed = Bool::Unknown();
      op.AddWarning("Application Changes Not Deployed",
                    fmt::format("Application {} has changes that aren't deployed (app_status {}), for example because "
                                "a previous deploy failed. Applying this plan deploys it.",
                                prior.uuid_url.ValueString(), status));
    }
    return Ok();
  }
  // Both describe the POP of the region. They normally keep their stored values, which would be
  // wrong once another region is chosen.
  if (!(plan.popregion == prior.popregion)) plan.pop = plan.popname = String::Unknown();
  const bool host_changed = HostChanged(plan, prior);
  if (host_changed) {
    // Goes by the stored flag and so can only say "may": Apply asks the server again before it
    // revokes anything.
    if (prior.app_deployed.IsKnown() && prior.app_deployed.ValueBool()) {
      op.AddWarning("Application May Be Redeployed",
                    "The API doesn't allow changing the host of a deployed application. If the application is still "
                    "deployed when this plan is applied, it's revoked from deployment before the update and deployed "
                    "again after it, and it's unavailable until the deployment completes.",
                    kHostPath);
    }
    // The platform derives the host, its CNAME and the certificate from the new name.
    if (c.config->host.IsNull() && (plan.domain.IsUnknown() || Text(plan.domain) == "wapp")) plan.host = String::Unknown();
    // The server works these out anew from the new host, so the stored values must not stay in the
    // plan as known ones.
    plan.cname = plan.domain_suffix = String::Unknown();
    // Only what the user left open becomes unknown; a configured name or type stays as written.
    if (c.config->cert_name.IsNull()) plan.cert_name = String::Unknown();
    if (c.config->cert_type.IsNull()) plan.cert_type = String::Unknown();
  }
  // Another kind of certificate is another certificate: unless configured, its name is the platform's.
  if (!(plan.cert_type == prior.cert_type) && c.config->cert_name.IsNull()) plan.cert_name = String::Unknown();
  // Reached only when something really changes. It gets the settings before and after, as well as
  // whether the host changed, to decide what the server may generate anew.
  PlanGeneratedSettings(plan.advanced_settings_generated, plan.advanced_settings, prior.advanced_settings,
                        host_changed);
  const AuthAssignment prior_auth = Auth(prior);
  // Compares the planned assignment with the stored one. If the provider may change, values in the
  // protocol blocks that come from it can't be promised in the plan.
  const bool reassign = IDPMayBeReassigned(Auth(plan), &prior_auth);
  // Passes the configured block along with the planned and prior ones, so that what the user wrote
  // can be told from what was carried over.
  PlanRegeneratedIDP(plan.saml_settings, prior.saml_settings, c.config->saml_settings, reassign);
  PlanRegeneratedIDP(plan.wsfed_settings, prior.wsfed_settings, c.config->wsfed_settings, reassign);
  if (reassign) PlanRegeneratedOIDCEndpoints(plan.oidc_settings);
  return Ok();
}

Status ModifyPlan(Op& op, typed::Change<M>& c) {
  // Must run first, because it may set `cert_name` to unknown, which the lines below then settle
  // for domains that aren't custom.
  TIVRAK_RETURN_IF_ERROR(PlanChange(op, c));
  // Only a custom domain names its certificate: the read stores no name elsewhere.
  if (!c.plan || !c.config->cert_name.IsNull()) return Ok();
  const std::string domain = Text(c.plan->domain);
  // A change from `custom` to `wapp` shows why: PlanChange leaves the unset name unknown, and this
  // makes it null, just as ReadApplication stores it. An unknown domain gives empty text and is
  // left alone, since it may still turn out to be custom.
  if (!domain.empty() && domain != "custom") c.plan->cert_name = String::Null();
  return Ok();
}

}  // namespace

// Ties the functions above to the resource type. The order of the identity is that of the import
// ID, UUID before contract. Update depends on ModifyPlan having run: an update that just stops
// managing settings succeeds without a call because the plan was already completed with the stored
// values.
framework::ResourceFactory ApplicationResource() {
  return typed::NewResource<M>({
      .type_name = "tivrak_quinby_application",
      .name = "QUINBY Application",
      .identity = {"uuid_url", "contract_id"},
      .schema = ApplicationSchema,
      .read = Read,
      .create_configured = Create,
      .update_configured = Update,
      .delete_ = Delete,
      .destroys = tfplugin::value::Destroys::Deletes("the application"),
      .import = Import,
      .import_stores = {.stores = "An import lists a directory of `app_authentication` whose groups are all "
                                  "assigned, each with `enable_mfa` `inherit`, without `app_groups`: so "
                                  "assigned, the directory's groups are all of it. A directory with only "
                                  "some of its groups, or with another setting, lists its groups. It stores "
                                  "every setting of `advanced_settings` the platform holds, where a create "
                                  "stores only those it writes, and the access-control `service` where the "
                                  "platform's is on or has rules. It cannot read `protocol`, which only "
                                  "picks the settings a SaaS application is sent: it stores none.",
                        .apply = "Under a configuration that names the groups of such a directory, the plan "
                                 "after the import updates `app_authentication`, and the apply sends the "
                                 "assignment the configuration names. One that writes no `advanced_settings` "
                                 "plans no change of them; one that writes some, or no `service` block, "
                                 "plans an update that only stops managing the rest, which sends nothing. "
                                 "One that writes `protocol` plans it added, and the apply updates the "
                                 "application with it.",
                        .match = "To plan nothing, write a directory whose groups are all assigned with "
                                 "`inherit` without `app_groups`.",
                        .attributes = {{"app_authentication", tfplugin::value::Stored::kOwnForm},
                                       {"advanced_settings", tfplugin::value::Stored::kMore},
                                       {"service", tfplugin::value::Stored::kMore},
                                       {"protocol", tfplugin::value::Stored::kNothing}}},
      .stated = {tfplugin::value::Stated::NamesByWhatAReplacementKeeps(
                     "agents", "tivrak_quinby_connector", "uuid_url",
                     "the platform takes a deleted connector off every application, so this one is left without it "
                     "until the next apply assigns the new connector"),
                 tfplugin::value::Stated::NamesByWhatAReplacementKeeps(
                     "cert_name", "tivrak_quinby_custom_app_certificate", "uuid_url",
                     "the application keeps the certificate it was given until the next plan finds that one gone and "
                     "plans the update that looks the name up again")},
      .modify_plan = ModifyPlan,
      .rules = ApplicationRules(),
  });
}

}  // namespace tivrak::provider::products::quinby
