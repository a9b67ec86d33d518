// How an application signs its users in: SAML, OpenID Connect or WS-Federation, chosen by the
// `protocol` of a SaaS application, by the `app_auth` advanced setting or by the settings block
// written. The SAML and WS-Federation blocks share one shape (service provider, identity
// provider, subject, attribute mappings) and one base; the OpenID Connect block is read only.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "apiclient/quinby/quinby.h"
#include "provider/core/typed/attrs.h"
#include "tfplugin/framework/model.h"

namespace tivrak::provider::products::quinby {

// kNone is an ordinary outcome, not an error: ResolveAuthProtocol gives it when neither protocol,
// app_auth nor a settings block selects anything. An application with no app_type, protocol "SAML"
// and no blocks resolves to kNone, because protocol counts only for a SaaS application.
enum class AuthProtocol : uint8_t { kNone = 0, kSAML = 1, kOIDC = 2, kWSFed = 3 };

// The protocol the application's flags show: SAML, else OpenID Connect, else WS-Federation.
AuthProtocol ProtocolOf(const apiclient::quinby::ApplicationResponse& app);

// ---- the blocks ----

namespace auth_blocks {
// The functions of this namespace take a schema attribute or block by value and return it, so that
// the row tables below can name them in With or AsBlock. AtMostOne is put on sp, idp and subject,
// the parts that the API configuration holds once. The attribute mappings go without it because
// they repeat.
tfplugin::framework::Block AtMostOne(tfplugin::framework::Block b);
// Used for the SAML service provider alone, where resp_bind is stored as ReqBind. WS-Federation
// has its own function because its binding goes to RespBind, a different field of a different API
// type.
tfplugin::framework::Attribute RespBind(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute WSFedRespBind(tfplugin::framework::Attribute a);
// Shared by both service provider models, although only the WS-Federation row copies the lifetime
// to and from the API. A change here alters the schema of both blocks.
tfplugin::framework::Attribute TokenLife(tfplugin::framework::Attribute a);
// The encryption algorithm has one function for each protocol, so a change for SAML leaves
// WS-Federation as it is. The signing algorithm has a single one, as IDPModel serves both
// protocols.
tfplugin::framework::Attribute SAMLEncrAlgo(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute WSFedEncrAlgo(tfplugin::framework::Attribute a);
// Put on the identity provider's entity_id and sign_cert, the same two attributes that
// PlanRegeneratedIDP may turn unknown in a plan. An attribute that gains this function probably
// needs handling there too.
tfplugin::framework::Attribute Generated(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute SignAlgo(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute SelfSigned(tfplugin::framework::Attribute a);
// The SAML subject format has its own function, while SubjectFmt below serves the WS-Federation
// subject. SubjectSrc is shared by the two, so a change to it reaches both blocks.
tfplugin::framework::Attribute SAMLSubjectFmt(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute SubjectFmt(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute SubjectSrc(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute ResponseTypes(tfplugin::framework::Attribute a);
// Used for the two booleans of an OpenID Connect client, implicit_grant and
// logout_session_required.
tfplugin::framework::Attribute FalseDefault(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute ClientType(tfplugin::framework::Attribute a);
// Put on the oidc_clients block, whose rows have no Copy and so map to no API field. The clients
// in the state come from the prior value, not from the server.
tfplugin::framework::Block NoEffect(tfplugin::framework::Block b);
}  // namespace auth_blocks

// The identity provider, the same in SAML and WS-Federation.
struct IDPModel {
  // The order of the fields matters beyond this struct: the tests build it by position, as
  // entity_id, sign_algo, sign_cert, sign_key, self_signed. The first four share one type, so
  // swapping two of them still compiles and puts, say, a key where the certificate belongs.
  tfplugin::framework::String entity_id, sign_algo, sign_cert, sign_key;
  tfplugin::framework::Bool self_signed;
  // Rows that exist on the server carry two Copy entries, one for the SAML type and one for the
  // WS-Federation type, and a new attribute needs both to work in both blocks. sign_key has
  // neither, so a read keeps the prior value: with "configured-key" in the state and another key
  // on the server, "configured-key" stays. After an import it is null.
  TIVRAK_ROWS(
      IDPModel,
      TIVRAK_ATTR(entity_id)
          .OptionalComputed("The identity provider entity ID. The server generates it when it isn't set.")
          .With(auth_blocks::Generated)
          .EmptyNull()
          .Copy(&apiclient::quinby::IDPConfig::EntityID)
          .Copy(&apiclient::quinby::WSFEDIDPConfig::EntityID),
      TIVRAK_ATTR(sign_algo)
          .OptionalComputed("The signing algorithm.")
          .With(auth_blocks::SignAlgo)
          .EmptyNull()
          .Copy(&apiclient::quinby::IDPConfig::SignAlgo)
          .Copy(&apiclient::quinby::WSFEDIDPConfig::SignAlgo),
      TIVRAK_ATTR(sign_cert)
          .OptionalComputed("The signing certificate. The server generates it when `self_signed` is true.")
          .With(auth_blocks::Generated)
          .EmptyNull()
          .Copy(&apiclient::quinby::IDPConfig::SignCert)
          .Copy(&apiclient::quinby::WSFEDIDPConfig::SignCert),
      TIVRAK_ATTR(sign_key)
          .Optional("The signing key, used when `self_signed` is false. It is never read back.")
          .Sensitive(),
      TIVRAK_ATTR(self_signed)
          .OptionalComputed("Whether the identity provider uses a self-signed certificate.")
          .With(auth_blocks::SelfSigned)
          .Copy(&apiclient::quinby::IDPConfig::SelfSigned)
          .Copy(&apiclient::quinby::WSFEDIDPConfig::SelfSigned))
};

struct SAMLSPModel {
  // resp_bind is the odd one here, since it maps to SPConfig::ReqBind. The tests fill this struct
  // by position, and the neighbouring strings share one type, so a reordering compiles without a
  // warning that values have moved.
  tfplugin::framework::String entity_id, acs_url, slo_url, dst_url, resp_bind;
  // Has no Copy in its row, so nothing of it reaches the API type. A read keeps the prior number,
  // for example 7200, and an import, which has no prior, fills in 3600.
  tfplugin::framework::Int64 token_life;
  tfplugin::framework::String encr_algo;
  // EmptyNull reads an empty server string as null, which is what an attribute left out of the
  // configuration holds. Without it a left-out slo_url would come back as "" and differ from the
  // configured null after an apply. NotEmpty belongs with it, because a written "" could not
  // survive that reading.
  TIVRAK_ROWS(
      SAMLSPModel,
      TIVRAK_ATTR(entity_id)
          .Optional("The service provider entity ID.")
          .With(typed::NotEmpty)
          .EmptyNull()
          .Copy(&apiclient::quinby::SPConfig::EntityID),
      TIVRAK_ATTR(acs_url)
          .Optional("The assertion consumer service URL.")
          .With(typed::NotEmpty)
          .EmptyNull()
          .Copy(&apiclient::quinby::SPConfig::ACSURL),
      TIVRAK_ATTR(slo_url)
          .Optional("The single logout URL.")
          .With(typed::NotEmpty)
          .EmptyNull()
          .Copy(&apiclient::quinby::SPConfig::SLOURL),
      TIVRAK_ATTR(dst_url)
          .Optional("The destination URL.")
          .With(typed::NotEmpty)
          .EmptyNull()
          .Copy(&apiclient::quinby::SPConfig::DSTURL),
      // The SAML service provider keeps its binding as the request binding, and no lifetime.
      TIVRAK_ATTR(resp_bind)
          .OptionalComputed("The request binding of the service provider: `post` or `redirect`.")
          .With(auth_blocks::RespBind)
          .EmptyNull()
          .Copy(&apiclient::quinby::SPConfig::ReqBind),
      TIVRAK_ATTR(token_life)
          .OptionalComputed("The token lifetime in seconds. It has no effect: the API does not support it "
                            "for SAML.")
          .With(auth_blocks::TokenLife),
      TIVRAK_ATTR(encr_algo)
          .OptionalComputed("The encryption algorithm.")
          .With(auth_blocks::SAMLEncrAlgo)
          .EmptyNull()
          .Copy(&apiclient::quinby::SPConfig::EncrAlgo))
};
// If the configuration has no subject block, a read leaves the part as a known empty list even
// though the server holds a subject. An import reads it, since there is no prior to say which
// parts were written.
struct SAMLSubjectModel {
  tfplugin::framework::String fmt, src;
  TIVRAK_ROWS(SAMLSubjectModel,
              TIVRAK_ATTR(fmt)
                  .OptionalComputed("The subject format.")
                  .With(auth_blocks::SAMLSubjectFmt)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::SubjectConfig::Fmt),
              TIVRAK_ATTR(src)
                  .OptionalComputed("The subject source.")
                  .With(auth_blocks::SubjectSrc)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::SubjectConfig::Src))
};
struct SAMLAttrMapModel {
  tfplugin::framework::String name, fname, fmt, val, src, rule;
  // name and src have no EmptyNull because they are required, and a required attribute can't be
  // null. A server mapping with an empty src therefore reads as a known "", while an empty fname,
  // fmt, val or rule reads as null.
  TIVRAK_ROWS(SAMLAttrMapModel,
              TIVRAK_ATTR(name).Required("The attribute name.").Copy(&apiclient::quinby::AttrMapping::Name),
              TIVRAK_ATTR(fname)
                  .Optional("The attribute friendly name.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::AttrMapping::Fname),
              TIVRAK_ATTR(fmt)
                  .Optional("The attribute format.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::AttrMapping::Fmt),
              TIVRAK_ATTR(val)
                  .Optional("The attribute value.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::AttrMapping::Val),
              TIVRAK_ATTR(src).Required("The attribute source.").Copy(&apiclient::quinby::AttrMapping::Src),
              TIVRAK_ATTR(rule)
                  .Optional("The attribute rule.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::AttrMapping::Rule))
};
struct SAMLSettingsModel {
  // The parts are lists because the schema describes them as blocks, but AtMostOne holds sp, idp
  // and subject to a single element. A part that was left out is a known empty list rather than
  // null.
  tfplugin::framework::Nested<std::vector<SAMLSPModel>> sp;
  tfplugin::framework::Nested<std::vector<IDPModel>> idp;
  tfplugin::framework::Nested<std::vector<SAMLSubjectModel>> subject;
  // The mappings keep their configured order on a read, and ones that only the server has follow
  // at the end. An empty list in a written block is meaningful: the body then sends "attrmap":[]
  // and the server's mappings are removed.
  tfplugin::framework::Nested<std::vector<SAMLAttrMapModel>> attrmap;
  TIVRAK_ROWS(SAMLSettingsModel,
              TIVRAK_ATTR(sp).Optional("The SAML service provider.").AsBlock(auth_blocks::AtMostOne),
              TIVRAK_ATTR(idp).Optional("The SAML identity provider.").AsBlock(auth_blocks::AtMostOne),
              TIVRAK_ATTR(subject).Optional("The SAML subject.").AsBlock(auth_blocks::AtMostOne),
              TIVRAK_ATTR(attrmap).Optional("SAML attribute mappings.").AsBlock())
};

// Differs from the SAML service provider in three ways: there is no acs_url, resp_bind maps to the
// response binding, and the lifetime is really stored by the API.
struct WSFedSPModel {
  tfplugin::framework::String entity_id, slo_url, dst_url, resp_bind;
  // Copied both ways, so a read replaces the prior value with the server's: 3600 in the state and
  // 7200 on the server gives 7200. A new configuration that leaves sp out is sent with 3600.
  tfplugin::framework::Int64 token_life;
  tfplugin::framework::String encr_algo;
  TIVRAK_ROWS(WSFedSPModel,
              TIVRAK_ATTR(entity_id)
                  .Optional("The service provider entity ID.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDSPConfig::EntityID),
              TIVRAK_ATTR(slo_url)
                  .Optional("The single logout URL.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDSPConfig::SLOURL),
              TIVRAK_ATTR(dst_url)
                  .Optional("The destination URL.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDSPConfig::DSTURL),
              TIVRAK_ATTR(resp_bind)
                  .OptionalComputed("The response binding.")
                  .With(auth_blocks::WSFedRespBind)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDSPConfig::RespBind),
              TIVRAK_ATTR(token_life)
                  .OptionalComputed("The token lifetime in seconds.")
                  .With(auth_blocks::TokenLife)
                  .Copy(&apiclient::quinby::WSFEDSPConfig::TokenLife),
              TIVRAK_ATTR(encr_algo)
                  .OptionalComputed("The encryption algorithm.")
                  .With(auth_blocks::WSFedEncrAlgo)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDSPConfig::EncrAlgo))
};
// Has custom_fmt, val and rule on top of the fmt and src that the SAML subject has. Those three
// are plain Optional and read as null when the server has an empty string. When the block is left
// out of a new configuration, the body carries "email" as the format and "user.email" as the
// source.
struct WSFedSubjectModel {
  tfplugin::framework::String fmt, custom_fmt, src, val, rule;
  TIVRAK_ROWS(WSFedSubjectModel,
              TIVRAK_ATTR(fmt)
                  .OptionalComputed("The subject name ID format.")
                  .With(auth_blocks::SubjectFmt)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDSubjectConfig::Fmt),
              TIVRAK_ATTR(custom_fmt)
                  .Optional("The custom subject format.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDSubjectConfig::CustomFmt),
              TIVRAK_ATTR(src)
                  .OptionalComputed("The subject source attribute.")
                  .With(auth_blocks::SubjectSrc)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDSubjectConfig::Src),
              TIVRAK_ATTR(val)
                  .Optional("The subject value.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDSubjectConfig::Val),
              TIVRAK_ATTR(rule)
                  .Optional("The subject rule.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDSubjectConfig::Rule))
};
struct WSFedAttrMapModel {
  tfplugin::framework::String name, fmt, custom_fmt, val, src, rule;
  // Unlike in the SAML mapping, name and src are optional here, so all six rows use EmptyNull. An
  // empty src from the server reads as null, where the SAML mapping would give a known "".
  TIVRAK_ROWS(WSFedAttrMapModel,
              TIVRAK_ATTR(name)
                  .Optional("The attribute name.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDAttrMapping::Name),
              TIVRAK_ATTR(fmt)
                  .Optional("The attribute format.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDAttrMapping::Fmt),
              TIVRAK_ATTR(custom_fmt)
                  .Optional("The custom attribute format.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDAttrMapping::CustomFmt),
              TIVRAK_ATTR(val)
                  .Optional("The attribute value.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDAttrMapping::Val),
              TIVRAK_ATTR(src)
                  .Optional("The attribute source.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDAttrMapping::Src),
              TIVRAK_ATTR(rule)
                  .Optional("The attribute rule.")
                  .With(typed::NotEmpty)
                  .EmptyNull()
                  .Copy(&apiclient::quinby::WSFEDAttrMapping::Rule))
};
// Has the same member names as SAMLSettingsModel and uses the same IDPModel, so the two overloads
// of PlanRegeneratedIDP can follow one rule. Renaming a member on one side only would break that
// symmetry.
struct WSFedSettingsModel {
  tfplugin::framework::Nested<std::vector<WSFedSPModel>> sp;
  tfplugin::framework::Nested<std::vector<IDPModel>> idp;
  tfplugin::framework::Nested<std::vector<WSFedSubjectModel>> subject;
  tfplugin::framework::Nested<std::vector<WSFedAttrMapModel>> attrmap;
  TIVRAK_ROWS(
      WSFedSettingsModel,
      TIVRAK_ATTR(sp).Optional("The WS-Federation service provider.").AsBlock(auth_blocks::AtMostOne),
      TIVRAK_ATTR(idp).Optional("The WS-Federation identity provider.").AsBlock(auth_blocks::AtMostOne),
      TIVRAK_ATTR(subject).Optional("The WS-Federation subject.").AsBlock(auth_blocks::AtMostOne),
      TIVRAK_ATTR(attrmap).Optional("WS-Federation attribute mappings.").AsBlock())
};

// The rows have no Copy because claims sit inside oidc_clients, which is never exchanged with the
// API through these tables.
struct OIDCClaimModel {
  tfplugin::framework::String name, scope, val, src, rule;
  TIVRAK_ROWS(OIDCClaimModel, TIVRAK_ATTR(name).Optional("The claim name."),
              TIVRAK_ATTR(scope).Optional("The claim scope."), TIVRAK_ATTR(val).Optional("The claim value."),
              TIVRAK_ATTR(src).Optional("The claim source."), TIVRAK_ATTR(rule).Optional("The claim rule."))
};
// None of the rows has a Copy, so a client is carried from the prior state unchanged when the
// settings are read. That keeps a written block from showing up as a difference even though the
// server returns nothing for it.
struct OIDCClientModel {
  tfplugin::framework::String client_name, client_id;
  tfplugin::framework::List response_type;
  tfplugin::framework::Bool implicit_grant;
  tfplugin::framework::String type;
  tfplugin::framework::List redirect_uris, javascript_origins;
  tfplugin::framework::String logout_url;
  tfplugin::framework::Bool logout_session_required;
  tfplugin::framework::List post_logout_redirect_uri;
  tfplugin::framework::String metadata;
  tfplugin::framework::Nested<std::vector<OIDCClaimModel>> claims;
  TIVRAK_ROWS(OIDCClientModel, TIVRAK_ATTR(client_name).Optional("The client name."),
              TIVRAK_ATTR(client_id).Optional("The client ID."),
              TIVRAK_ATTR(response_type).Optional("The response types.").With(auth_blocks::ResponseTypes),
              TIVRAK_ATTR(implicit_grant)
                  .OptionalComputed("Whether the implicit grant is enabled.")
                  .With(auth_blocks::FalseDefault),
              TIVRAK_ATTR(type).OptionalComputed("The client type.").With(auth_blocks::ClientType),
              TIVRAK_ATTR(redirect_uris).Optional("The redirect URIs."),
              TIVRAK_ATTR(javascript_origins).Optional("The JavaScript origins."),
              TIVRAK_ATTR(logout_url).Optional("The logout URL."),
              TIVRAK_ATTR(logout_session_required)
                  .OptionalComputed("Whether the logout session is required.")
                  .With(auth_blocks::FalseDefault),
              TIVRAK_ATTR(post_logout_redirect_uri).Optional("The post-logout redirect URIs."),
              TIVRAK_ATTR(metadata).Optional("The client metadata."),
              TIVRAK_ATTR(claims).Optional("The claims of the client.").AsBlock())
};
struct OIDCSettingsModel {
  // The nine endpoint strings are all Computed, so a configuration can't set them. A new endpoint
  // must get a field, a row and a place in PlanRegeneratedOIDCEndpoints; otherwise a plan could
  // promise the old URL while the apply returns a new one.
  tfplugin::framework::String authorization_endpoint, token_endpoint, userinfo_endpoint, jwks_uri,
      discovery_url, certs_uri, check_session_iframe, end_session_endpoint, openid_metadata;
  // The one part of this block that a user can write. It must stay out of
  // PlanRegeneratedOIDCEndpoints, since a configured value may not become unknown in a plan.
  tfplugin::framework::Nested<std::vector<OIDCClientModel>> oidc_clients;
  TIVRAK_ROWS(
      OIDCSettingsModel,
      TIVRAK_ATTR(authorization_endpoint)
          .Computed("The authorization endpoint URL. The server generates it from the identity provider.")
          .KeepState()
          .EmptyNull()
          .Copy(&apiclient::quinby::OIDCSettings::AuthorizationEndpoint),
      TIVRAK_ATTR(token_endpoint)
          .Computed("The token endpoint URL. The server generates it from the identity provider.")
          .KeepState()
          .EmptyNull()
          .Copy(&apiclient::quinby::OIDCSettings::TokenEndpoint),
      TIVRAK_ATTR(userinfo_endpoint)
          .Computed("The user info endpoint URL. The server generates it from the identity provider.")
          .KeepState()
          .EmptyNull()
          .Copy(&apiclient::quinby::OIDCSettings::UserinfoEndpoint),
      TIVRAK_ATTR(jwks_uri)
          .Computed("The JSON Web Key Set URI. The server generates it from the identity provider.")
          .KeepState()
          .EmptyNull()
          .Copy(&apiclient::quinby::OIDCSettings::JWKSURI),
      TIVRAK_ATTR(discovery_url)
          .Computed("The discovery URL. The server generates it from the identity provider.")
          .KeepState()
          .EmptyNull()
          .Copy(&apiclient::quinby::OIDCSettings::DiscoveryURL),
      TIVRAK_ATTR(certs_uri)
          .Computed("The certificates URI. The server generates it from the identity provider.")
          .KeepState()
          .EmptyNull()
          .Copy(&apiclient::quinby::OIDCSettings::CertsURI),
      TIVRAK_ATTR(check_session_iframe)
          .Computed("The check session iframe URL. The server generates it from the identity provider.")
          .KeepState()
          .EmptyNull()
          .Copy(&apiclient::quinby::OIDCSettings::CheckSessionIframe),
      TIVRAK_ATTR(end_session_endpoint)
          .Computed("The end session endpoint URL. The server generates it from the identity provider.")
          .KeepState()
          .EmptyNull()
          .Copy(&apiclient::quinby::OIDCSettings::EndSessionEndpoint),
      TIVRAK_ATTR(openid_metadata)
          .Computed("The OpenID metadata URL. The server generates it from the identity provider.")
          .KeepState()
          .EmptyNull()
          .Copy(&apiclient::quinby::OIDCSettings::OpenIDMetadata),
      TIVRAK_ATTR(oidc_clients)
          .Optional("OpenID Connect client configurations. They have no effect.")
          .AsBlock(auth_blocks::NoEffect))
};

// The type of a whole settings block. It tells apart unknown, null and a known list, and the
// difference counts: a known empty list means the block was not written, and ReadSAMLSettings then
// returns an empty list even when the application uses SAML.
template <typename T>
using Blocks = tfplugin::framework::Nested<std::vector<T>>;

// ---- choosing the protocol ----

// What the choice depends on, from one model (the configuration).
struct AuthChoice {
  // protocol is looked at only when app_type is "saas". An "enterprise" application with protocol
  // "SAML2.0" and one oidc block resolves to OpenID Connect, through the block.
  tfplugin::framework::String app_type, protocol;
  // Looked at for app_auth, which ranks after protocol and before the blocks. The value "none"
  // leaves the choice to the blocks, and the match is case-sensitive, so "OIDC" selects nothing.
  tfplugin::framework::Map advanced_settings;
  // Elements of the saml, oidc and wsfed blocks; nullopt while unknown.
  std::optional<size_t> saml, oidc, wsfed;
};
// A template, so that any model with these six members can be used without a common base. Only the
// number of elements is taken from the blocks, which keeps ResolveAuthProtocol and
// ValidateAuthSettingsBlocks independent of the model types.
template <typename M>
AuthChoice ChoiceOf(const M& m) {
  // The unknown test comes first because a size of 0 would claim that the block is absent, and the
  // choice would look settled too early. A null block does count as 0.
  auto count = [](const auto& blocks) -> std::optional<size_t> {
    if (blocks.IsUnknown()) return std::nullopt;
    return blocks.ValueOrEmpty().size();
  };
  // Filled by position, in the order of the fields of AuthChoice. The three counts have the same
  // type, so exchanging two of them compiles and selects the wrong protocol.
  return {m.app_type,
          m.protocol,
          m.advanced_settings,
          count(m.saml_settings),
          count(m.oidc_settings),
          count(m.wsfed_settings)};
}
// The protocol, and whether everything it depends on is known.
std::pair<AuthProtocol, bool> ResolveAuthProtocol(const AuthChoice& c);
// A settings block of another protocol than the chosen one is refused.
void ValidateAuthSettingsBlocks(const AuthChoice& c, tfplugin::framework::Diagnostics* diags);
// The flags and the chosen protocol's settings in the update body.
void ApplyAuthSettings(apiclient::quinby::UpdateApplicationBody& body, const Blocks<SAMLSettingsModel>& saml,
                       const Blocks<WSFedSettingsModel>& wsfed, AuthProtocol protocol,
                       const apiclient::quinby::ApplicationResponse& current);

// ---- body and read-back ----

std::vector<apiclient::quinby::SAMLConfig> SAMLSettingsBody(
    const Blocks<SAMLSettingsModel>& settings, const std::vector<apiclient::quinby::SAMLConfig>& current);
// Lays the block over the current configuration as SAMLSettingsBody does. With an empty current
// list it starts from defaults: a block holding only idp still sends the binding "post", a
// lifetime of 3600 and "aes256-cbc".
std::vector<apiclient::quinby::WSFEDConfig> WSFedSettingsBody(
    const Blocks<WSFedSettingsModel>& settings, const std::vector<apiclient::quinby::WSFEDConfig>& current);
// The prior value decides what is read. Parts it leaves out stay empty, sign_key and token_life
// are taken from it, and its order of mappings is kept: prior A, B and server B, A, C gives A, B,
// C. With importing true every part is read and prior may be null.
Blocks<SAMLSettingsModel> ReadSAMLSettings(const Blocks<SAMLSettingsModel>& prior,
                                           const apiclient::quinby::ApplicationResponse& app, bool importing);
// The application's WSFED flag is a condition even for an import: with the flag false the result
// is an empty list. Otherwise the lifetime and mappings are the server's, with the mappings in the
// prior order.
Blocks<WSFedSettingsModel> ReadWSFedSettings(const Blocks<WSFedSettingsModel>& prior,
                                             const apiclient::quinby::ApplicationResponse& app,
                                             bool importing);
// Takes the endpoints from the server and the clients from prior. An empty prior list stays empty
// although the application uses OpenID Connect, because the block was not written.
Blocks<OIDCSettingsModel> ReadOIDCSettings(const Blocks<OIDCSettingsModel>& prior,
                                           const apiclient::quinby::ApplicationResponse& app, bool importing);

// ---- values the server generates again ----

// The identity provider's entity ID and certificate that the coming apply regenerates become
// unknown: the entity ID when the identity provider may be assigned again, the certificate of a
// self-signed one then or when it was not self-signed before. Configured values never.
void PlanRegeneratedIDP(Blocks<SAMLSettingsModel>& planned, const Blocks<SAMLSettingsModel>& prior,
                        const Blocks<SAMLSettingsModel>& config, bool reassign);
// The same rule for WS-Federation. config is needed besides planned because a planned certificate
// may have been carried over from the state or written by the user, and only config tells the two
// apart. Terraform requires a known planned value to be the one applied, so a value about to
// change has to be unknown.
void PlanRegeneratedIDP(Blocks<WSFedSettingsModel>& planned, const Blocks<WSFedSettingsModel>& prior,
                        const Blocks<WSFedSettingsModel>& config, bool reassign);
// Every endpoint of the planned OpenID Connect element becomes unknown.
void PlanRegeneratedOIDCEndpoints(Blocks<OIDCSettingsModel>& planned);

}  // namespace tivrak::provider::products::quinby
