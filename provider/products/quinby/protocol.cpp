#include "provider/products/quinby/protocol.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "provider/products/quinby/advanced_settings.h"
#include "provider/products/quinby/quinby.h"
#include "provider/products/quinby/reconcile.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::quinby {

namespace framework = tfplugin::framework;
using framework::Bool;
using framework::Int64;
using framework::String;

namespace auth_blocks {
framework::Block AtMostOne(framework::Block b) {
  return std::move(b).Validators({framework::ListSizeAtMost(1)});
}
framework::Attribute OneOf(framework::Attribute a, std::vector<std::string> values, std::string fallback) {
  return std::move(a)
      .Validators({framework::StringOneOf(std::move(values))})
      .Default(framework::StaticString(std::move(fallback)));
}
framework::Attribute NonEmptyDefault(framework::Attribute a, std::string fallback) {
  return typed::NotEmpty(std::move(a)).Default(framework::StaticString(std::move(fallback)));
}
framework::Attribute RespBind(framework::Attribute a) {
  return OneOf(std::move(a), {"post", "redirect"}, "post");
}
framework::Attribute WSFedRespBind(framework::Attribute a) { return NonEmptyDefault(std::move(a), "post"); }
framework::Attribute TokenLife(framework::Attribute a) {
  return std::move(a).Default(framework::StaticInt64(3600));
}
framework::Attribute SAMLEncrAlgo(framework::Attribute a) {
  return OneOf(std::move(a), {"aes128-cbc", "aes256-cbc"}, "aes256-cbc");
}
framework::Attribute WSFedEncrAlgo(framework::Attribute a) {
  return NonEmptyDefault(std::move(a), "aes256-cbc");
}
// The server makes these when they are not set: the prior value stands until it makes them again.
framework::Attribute Generated(framework::Attribute a) {
  return typed::NotEmpty(std::move(a)).PlanModifiers({framework::UseStateForUnknown()});
}
framework::Attribute SignAlgo(framework::Attribute a) {
  return OneOf(std::move(a), {"SHA1", "SHA256"}, "SHA256");
}
framework::Attribute SelfSigned(framework::Attribute a) {
  return std::move(a).Default(framework::StaticBool(true));
}
framework::Attribute SAMLSubjectFmt(framework::Attribute a) {
  return OneOf(std::move(a), {"email", "persistent", "unspecified", "transient"}, "email");
}
framework::Attribute SubjectFmt(framework::Attribute a) { return NonEmptyDefault(std::move(a), "email"); }
framework::Attribute SubjectSrc(framework::Attribute a) {
  return NonEmptyDefault(std::move(a), "user.email");
}
framework::Attribute ResponseTypes(framework::Attribute a) {
  return std::move(a).Validators({framework::ValuesAre(
      {framework::StringOneOf({"code", "id_token", "token", "code id_token", "code token", "id_token token",
                               "code id_token token"})})});
}
framework::Attribute FalseDefault(framework::Attribute a) {
  return std::move(a).Default(framework::StaticBool(false));
}
framework::Attribute ClientType(framework::Attribute a) {
  return OneOf(std::move(a), {"standard", "confidential", "public"}, "standard");
}
framework::Block NoEffect(framework::Block b) {
  return std::move(b).Deprecated(
      "This block has no effect: the QUINBY API manages OpenID Connect clients separately. Use the computed "
      "oidcclients attribute to see the application's clients.");
}
}  // namespace auth_blocks

namespace {

struct ProtocolName {
  std::string_view text;
  AuthProtocol protocol;
};
constexpr std::array<ProtocolName, 6> kProtocolNames = {{{"SAML", AuthProtocol::kSAML},
                                                         {"SAML2.0", AuthProtocol::kSAML},
                                                         {"OIDC", AuthProtocol::kOIDC},
                                                         {"OpenID Connect 1.0", AuthProtocol::kOIDC},
                                                         {"WSFed", AuthProtocol::kWSFed},
                                                         {"WS-Federation", AuthProtocol::kWSFed}}};
constexpr std::array<ProtocolName, 6> kAppAuthProtocols = {{{"saml", AuthProtocol::kSAML},
                                                            {"SAML2.0", AuthProtocol::kSAML},
                                                            {"oidc", AuthProtocol::kOIDC},
                                                            {"OpenID Connect 1.0", AuthProtocol::kOIDC},
                                                            {"wsfed", AuthProtocol::kWSFed},
                                                            {"WS-Federation", AuthProtocol::kWSFed}}};

std::optional<AuthProtocol> Lookup(const std::array<ProtocolName, 6>& table, std::string_view text) {
  for (const ProtocolName& n : table) {
    if (n.text == text) return n.protocol;
  }
  return std::nullopt;
}

std::string_view DisplayName(AuthProtocol p) {
  switch (p) {
    case AuthProtocol::kSAML:
      return "SAML";
    case AuthProtocol::kOIDC:
      return "OpenID Connect";
    case AuthProtocol::kWSFed:
      return "WS-Federation";
    case AuthProtocol::kNone:
      break;
  }
  return "";
}

// The settings blocks in order of preference.
struct BlockRow {
  std::string_view attribute;
  AuthProtocol protocol;
  std::optional<size_t> AuthChoice::*count;
};
constexpr std::array<BlockRow, 3> kBlocks = {{{"saml_settings", AuthProtocol::kSAML, &AuthChoice::saml},
                                              {"oidc_settings", AuthProtocol::kOIDC, &AuthChoice::oidc},
                                              {"wsfed_settings", AuthProtocol::kWSFed, &AuthChoice::wsfed}}};

std::string Text(const String& s) { return s.IsKnown() ? s.ValueString() : std::string(); }

template <typename N>
struct ElementOf;
template <typename T>
struct ElementOf<Blocks<T>> {
  using type = T;
};
template <typename N>
using ElementOfT = typename ElementOf<std::remove_cvref_t<N>>::type;

template <typename T>
const T* First(const Blocks<T>& b) {
  return b.IsKnown() && !b->empty() ? &b->front() : nullptr;
}

// ---- the parts that differ between SAML and WS-Federation ----

api::SAMLConfig Defaults(const api::SAMLConfig*) {
  api::SAMLConfig c;
  c.SP.ReqBind = "redirect";
  c.SP.EncrAlgo = "aes256-cbc";
  c.SP.SLOReqVerify = true;
  c.SP.SLOBind = "post";
  c.IDP.SelfSigned = true;
  c.IDP.SignAlgo = "SHA256";
  c.IDP.RespBind = "post";
  c.Subject.Fmt = "email";
  c.Subject.Src = "user.email";
  c.Attrmap = json::List<api::AttrMapping>::Empty();
  return c;
}
api::WSFEDConfig Defaults(const api::WSFEDConfig*) {
  api::WSFEDConfig c;
  c.SP.RespBind = "post";
  c.SP.TokenLife = 3600;
  c.SP.EncrAlgo = "aes256-cbc";
  c.IDP.SignAlgo = "SHA256";
  c.IDP.SelfSigned = true;
  c.Subject.Fmt = "email";
  c.Subject.Src = "user.email";
  c.Attrmap = json::List<api::WSFEDAttrMapping>::Empty();
  return c;
}

void SetSignCert(api::IDPConfig& idp, const std::string& cert) { idp.SignCert = cert; }
void SetSignCert(api::WSFEDIDPConfig& idp, const std::string& cert) { idp.SignCert = cert; }

// The rows' copies of an answer's record.
template <typename Model, typename Record>
Model Copied(const Record& r) {
  Model m;
  typed::FromAPI(r, m);
  return m;
}

SAMLSPModel Read(const api::SPConfig& sp, const SAMLSPModel* prior) {
  SAMLSPModel m = Copied<SAMLSPModel>(sp);
  // The API keeps no lifetime: the prior one stands.
  m.token_life = prior && prior->token_life.IsKnown() ? prior->token_life : Int64::Known(3600);
  return m;
}
WSFedSPModel Read(const api::WSFEDSPConfig& sp, const WSFedSPModel*) { return Copied<WSFedSPModel>(sp); }
SAMLSubjectModel Read(const api::SubjectConfig& s, const SAMLSubjectModel*) {
  return Copied<SAMLSubjectModel>(s);
}
WSFedSubjectModel Read(const api::WSFEDSubjectConfig& s, const WSFedSubjectModel*) {
  return Copied<WSFedSubjectModel>(s);
}
// A SAML mapping's name and source read as written, even when empty.
SAMLAttrMapModel Read(const api::AttrMapping& a) { return Copied<SAMLAttrMapModel>(a); }
WSFedAttrMapModel Read(const api::WSFEDAttrMapping& a) { return Copied<WSFedAttrMapModel>(a); }

// ---- the shared base ----

// The API configuration to send: the current one (or the defaults) with the block laid over it.
template <typename Model, typename Config>
std::vector<Config> SettingsBody(const Blocks<Model>& settings, const std::vector<Config>& current) {
  Config c = current.empty() ? Defaults(static_cast<const Config*>(nullptr)) : current.front();
  if (const Model* m = First(settings)) {
    if (const auto* sp = First(m->sp)) typed::ToAPI(*sp, c.SP);
    if (const IDPModel* idp = First(m->idp)) {
      if (idp->entity_id.IsKnown()) c.IDP.EntityID = idp->entity_id.ValueString();
      c.IDP.SignAlgo = Text(idp->sign_algo);
      c.IDP.SelfSigned = idp->self_signed.IsKnown() && idp->self_signed.ValueBool();
      // A self-signed identity provider keeps the certificate and key the server made.
      if (!c.IDP.SelfSigned) {
        if (idp->sign_cert.IsKnown()) SetSignCert(c.IDP, idp->sign_cert.ValueString());
        c.IDP.SignKey = Text(idp->sign_key);
      }
    }
    if (const auto* subject = First(m->subject)) typed::ToAPI(*subject, c.Subject);
    c.Attrmap.clear();
    c.Attrmap.MarkSet();
    for (const auto& a : m->attrmap.ValueOrEmpty()) typed::ToAPI(a, c.Attrmap.emplace_back());
  }
  return {std::move(c)};
}

template <typename Model, typename Config>
Blocks<Model> ReadSettings(const Blocks<Model>& prior, const std::vector<Config>& configs, bool flag,
                           bool importing) {
  const bool present = importing ? flag : First(prior) != nullptr;
  if (!present || configs.empty()) return std::vector<Model>{};
  const Config& c = configs.front();
  const Model empty{};
  const Model& p = First(prior) ? *First(prior) : empty;
  Model out;
  out.sp = std::vector<ElementOfT<decltype(out.sp)>>{};
  out.idp = std::vector<IDPModel>{};
  out.subject = std::vector<ElementOfT<decltype(out.subject)>>{};
  if (importing || First(p.sp)) out.sp->push_back(Read(c.SP, First(p.sp)));
  if (importing || First(p.idp)) {
    const IDPModel* pi = First(p.idp);
    // The key is never read back: the configured one stands.
    const String key = pi && !pi->sign_key.IsUnknown() ? pi->sign_key : String::Null();
    IDPModel& idp = out.idp->emplace_back(Copied<IDPModel>(c.IDP));
    idp.sign_key = key;
  }
  if (importing || First(p.subject)) out.subject->push_back(Read(c.Subject, First(p.subject)));
  std::vector<std::string> names;
  for (const auto& a : p.attrmap.ValueOrEmpty()) names.push_back(Text(a.name));
  std::vector<ElementOfT<decltype(out.attrmap)>> attrs;
  for (const auto& a : OrderLike(std::vector(c.Attrmap.begin(), c.Attrmap.end()), names,
                                 [](const auto& a) { return a.Name; })) {
    attrs.push_back(Read(a));
  }
  out.attrmap = std::move(attrs);
  return std::vector<Model>{std::move(out)};
}

template <typename Model>
void PlanIDP(Blocks<Model>& planned, const Blocks<Model>& prior, const Blocks<Model>& config, bool reassign) {
  if (!planned.IsKnown() || planned->empty()) return;
  Model& el = planned->front();
  if (!el.idp.IsKnown() || el.idp->empty()) return;
  IDPModel& i = el.idp->front();
  const IDPModel none{};
  const Model* ce = First(config);
  const IDPModel& c = ce && First(ce->idp) ? *First(ce->idp) : none;
  const Model* pe = First(prior);
  const IDPModel* pi = pe ? First(pe->idp) : nullptr;
  const bool was_self_signed = pi && pi->self_signed.IsKnown() && pi->self_signed.ValueBool();
  if (reassign && c.entity_id.IsNull() && !i.entity_id.IsUnknown()) i.entity_id = String::Unknown();
  const bool self_signed = i.self_signed.IsUnknown() || i.self_signed.ValueBool();
  // Switching to self-signed makes the server issue a certificate.
  if (c.sign_cert.IsNull() && !i.sign_cert.IsUnknown() && self_signed && (reassign || !was_self_signed)) {
    i.sign_cert = String::Unknown();
  }
}

}  // namespace

AuthProtocol ProtocolOf(const api::ApplicationResponse& app) {
  if (app.SAML) return AuthProtocol::kSAML;
  if (app.OIDC) return AuthProtocol::kOIDC;
  if (app.WSFED) return AuthProtocol::kWSFed;
  return AuthProtocol::kNone;
}

std::pair<AuthProtocol, bool> ResolveAuthProtocol(const AuthChoice& c) {
  bool settled = true;
  if (c.app_type.IsUnknown()) settled = false;
  if (c.app_type.IsKnown() && c.app_type.ValueString() == "saas") {
    if (c.protocol.IsUnknown()) settled = false;
    if (c.protocol.IsKnown()) {
      if (auto p = Lookup(kProtocolNames, c.protocol.ValueString())) return {*p, settled};
    }
  }
  if (settled) {
    if (c.advanced_settings.IsUnknown()) {
      settled = false;
    } else if (c.advanced_settings.IsKnown()) {
      const tfplugin::value::Entries e = c.advanced_settings.Elements();
      auto it = e.find("app_auth");
      if (it != e.end() && !it->second.IsNull() && !it->second.IsKnown()) settled = false;
    }
  }
  const Settings known = KnownElements(c.advanced_settings);
  if (auto it = known.find("app_auth"); it != known.end()) {
    if (auto p = Lookup(kAppAuthProtocols, it->second)) return {*p, settled};
  }
  for (const BlockRow& row : kBlocks) {
    const std::optional<size_t>& n = c.*row.count;
    if (!n) settled = false;
    if (n && *n > 0) return {row.protocol, settled};
  }
  return {AuthProtocol::kNone, settled};
}

void ValidateAuthSettingsBlocks(const AuthChoice& c, framework::Diagnostics* diags) {
  const auto [chosen, settled] = ResolveAuthProtocol(c);
  if (!settled || chosen == AuthProtocol::kNone) return;
  for (const BlockRow& row : kBlocks) {
    const std::optional<size_t>& n = c.*row.count;
    if (row.protocol == chosen || !n || *n == 0) continue;
    diags->AddError("Conflicting Authentication Settings",
                    fmt::format("{} configures {}, but the configuration selects {}; remove {} or select {}",
                                row.attribute, DisplayName(row.protocol), DisplayName(chosen), row.attribute,
                                DisplayName(row.protocol)),
                    framework::AttributePath().Attr(std::string(row.attribute)));
  }
}

void ApplyAuthSettings(api::UpdateApplicationBody& body, const Blocks<SAMLSettingsModel>& saml,
                       const Blocks<WSFedSettingsModel>& wsfed, AuthProtocol protocol,
                       const api::ApplicationResponse& current) {
  if (protocol == AuthProtocol::kNone) return;
  body.SAML = protocol == AuthProtocol::kSAML;
  body.OIDC = protocol == AuthProtocol::kOIDC;
  body.WSFED = protocol == AuthProtocol::kWSFed;
  if (body.SAML) {
    body.SAMLSettings = json::List<api::SAMLConfig>(SAMLSettingsBody(saml, current.SAMLSettings));
  }
  if (body.WSFED) {
    body.WSFEDSettings = json::List<api::WSFEDConfig>(WSFedSettingsBody(wsfed, current.WSFEDSettings));
  }
}

std::vector<api::SAMLConfig> SAMLSettingsBody(const Blocks<SAMLSettingsModel>& settings,
                                              const std::vector<api::SAMLConfig>& current) {
  return SettingsBody<SAMLSettingsModel, api::SAMLConfig>(settings, current);
}
std::vector<api::WSFEDConfig> WSFedSettingsBody(const Blocks<WSFedSettingsModel>& settings,
                                                const std::vector<api::WSFEDConfig>& current) {
  return SettingsBody<WSFedSettingsModel, api::WSFEDConfig>(settings, current);
}

Blocks<SAMLSettingsModel> ReadSAMLSettings(const Blocks<SAMLSettingsModel>& prior,
                                           const api::ApplicationResponse& app, bool importing) {
  return ReadSettings<SAMLSettingsModel, api::SAMLConfig>(prior, app.SAMLSettings, app.SAML, importing);
}
Blocks<WSFedSettingsModel> ReadWSFedSettings(const Blocks<WSFedSettingsModel>& prior,
                                             const api::ApplicationResponse& app, bool importing) {
  return ReadSettings<WSFedSettingsModel, api::WSFEDConfig>(prior, app.WSFEDSettings, app.WSFED, importing);
}

Blocks<OIDCSettingsModel> ReadOIDCSettings(const Blocks<OIDCSettingsModel>& prior,
                                           const api::ApplicationResponse& app, bool importing) {
  const bool present = importing ? app.OIDC : First(prior) != nullptr;
  if (!present || !app.OIDCSettings) return std::vector<OIDCSettingsModel>{};
  const api::OIDCSettings& s = *app.OIDCSettings;
  OIDCSettingsModel m = Copied<OIDCSettingsModel>(s);
  m.oidc_clients = std::vector<OIDCClientModel>{};
  // The clients are the configuration's own: never sent, never read.
  if (const OIDCSettingsModel* p = First(prior); p && p->oidc_clients.IsKnown())
    m.oidc_clients = p->oidc_clients;
  return std::vector<OIDCSettingsModel>{std::move(m)};
}

void PlanRegeneratedIDP(Blocks<SAMLSettingsModel>& planned, const Blocks<SAMLSettingsModel>& prior,
                        const Blocks<SAMLSettingsModel>& config, bool reassign) {
  PlanIDP(planned, prior, config, reassign);
}
void PlanRegeneratedIDP(Blocks<WSFedSettingsModel>& planned, const Blocks<WSFedSettingsModel>& prior,
                        const Blocks<WSFedSettingsModel>& config, bool reassign) {
  PlanIDP(planned, prior, config, reassign);
}

void PlanRegeneratedOIDCEndpoints(Blocks<OIDCSettingsModel>& planned) {
  if (!planned.IsKnown() || planned->empty()) return;
  OIDCSettingsModel& m = planned->front();
  for (String* s :
       {&m.authorization_endpoint, &m.token_endpoint, &m.userinfo_endpoint, &m.jwks_uri, &m.discovery_url,
        &m.certs_uri, &m.check_session_iframe, &m.end_session_endpoint, &m.openid_metadata}) {
    *s = String::Unknown();
  }
}

}  // namespace tivrak::provider::products::quinby
