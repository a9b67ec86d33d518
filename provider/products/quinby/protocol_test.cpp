/*
 * Checks the protocol choice and the settings conversions on values built in memory, with no
 * server or Terraform run. The tests follow a setting through its life: the protocol is resolved
 * and the blocks are checked against it, a block is turned into a request body, the server's
 * answer is read back, and values about to be regenerated become unknown in the plan. Two small
 * helpers build the inputs by position, and no state is shared between tests.
 */
#include "provider/products/quinby/protocol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json.h"
#include "provider/products/quinby/advanced_settings.h"

namespace tivrak::provider::products::quinby {
namespace {

namespace api = apiclient::quinby;
namespace framework = tfplugin::framework;
using framework::Bool;
using framework::Int64;
using framework::String;
using ::testing::HasSubstr;

// The counts come in the order saml, oidc, wsfed, as in AuthChoice, so a case ending in 1, 0, 0
// has one saml block. nullopt stands for a block that is still unknown.
AuthChoice Choice(String app_type, String protocol, quinby::Settings settings, std::optional<size_t> saml,
                  std::optional<size_t> oidc, std::optional<size_t> wsfed) {
  return {std::move(app_type), std::move(protocol), NewAdvancedSettingsValue(settings), saml, oidc, wsfed};
}

// Walks down the order of precedence. Each case gives a lower source a competing value, or makes a
// higher one unusable, so that a change of order shows up as a wrong protocol.
TEST(ResolveAuthProtocol, ProtocolThenAppAuthThenBlocks) {
  const String saas = String::Known("saas");
  struct Case {
    const char* name;
    AuthChoice choice;
    AuthProtocol want;
    // The second half of the returned pair: false when an input that could change the answer is
    // still unknown.
    bool settled;
  };
  // In the first case the three sources disagree: protocol says WSFed, app_auth says saml and
  // there is one saml block. The expected kWSFed can then only come from protocol.
  const Case cases[] = {
      {"saas protocol wins over app_auth and blocks",
       Choice(saas, String::Known("WSFed"), {{"app_auth", "saml"}}, 1, 0, 0), AuthProtocol::kWSFed, true},
      {"protocol of a non-saas application is ignored",
       Choice(String::Known("enterprise"), String::Known("SAML2.0"), {}, 0, 1, 0), AuthProtocol::kOIDC, true},
      {"unset app_type is no saas", Choice(String::Null(), String::Known("SAML"), {}, 0, 0, 0),
       AuthProtocol::kNone, true},
      {"app_auth wins over blocks", Choice(String::Null(), String::Null(), {{"app_auth", "wsfed"}}, 1, 0, 0),
       AuthProtocol::kWSFed, true},
      {"app_auth none leaves it to the blocks",
       Choice(String::Null(), String::Null(), {{"app_auth", "none"}}, 0, 0, 1), AuthProtocol::kWSFed, true},
      {"app_auth is case-sensitive", Choice(String::Null(), String::Null(), {{"app_auth", "OIDC"}}, 0, 0, 0),
       AuthProtocol::kNone, true},
      {"saml block before wsfed block", Choice(String::Null(), String::Null(), {}, 1, 0, 1),
       AuthProtocol::kSAML, true},
      {"unknown app_type", Choice(String::Unknown(), String::Null(), {}, 1, 0, 0), AuthProtocol::kSAML,
       false},
      {"unknown block", Choice(String::Null(), String::Null(), {}, 0, std::nullopt, 0), AuthProtocol::kNone,
       false},
  };
  for (const Case& c : cases) {
    // The protocol is checked for unsettled cases as well. With an unknown app_type and one saml
    // block the best answer so far is kSAML, returned together with false.
    auto [got, settled] = ResolveAuthProtocol(c.choice);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_EQ(settled, c.settled) << c.name;
  }
}

TEST(ValidateAuthSettingsBlocks, RefusesEachBlockOfAnotherProtocol) {
  framework::Diagnostics diags;
  // All three blocks are present while protocol selects WS-Federation, so the saml and oidc blocks
  // are refused and the wsfed block passes, which makes two errors.
  ValidateAuthSettingsBlocks(Choice(String::Known("saas"), String::Known("WSFed"), {}, 1, 1, 1), &diags);
  // An ASSERT rather than an EXPECT, because the lines below index into the list and must not run
  // if it is shorter.
  ASSERT_EQ(diags.size(), 2u);
  EXPECT_EQ(diags[0].summary, "Conflicting Authentication Settings");
  EXPECT_EQ(
      diags[0].detail,
      "saml_settings configures SAML, but the configuration selects WS-Federation; remove saml_settings or "
      "select SAML");
  EXPECT_THAT(diags[1].detail, HasSubstr("oidc_settings configures OpenID Connect"));

  framework::Diagnostics none;
  ValidateAuthSettingsBlocks(Choice(String::Null(), String::Null(), {}, 1, 0, 0), &none);
  // Two blocks would conflict under any single protocol, yet nothing is reported: app_type is
  // unknown, so the choice may still change once it is known.
  ValidateAuthSettingsBlocks(Choice(String::Unknown(), String::Null(), {}, 1, 1, 0), &none);
  EXPECT_TRUE(none.empty()) << "the chosen block, or an unsettled choice, passes";
}

// Fills IDPModel by position. The entity ID is null, so tests that need one set it afterwards, and
// cert and key default to null as if left out of the configuration.
IDPModel IDP(bool self_signed, String cert = String::Null(), String key = String::Null()) {
  return {String::Null(), String::Known("SHA256"), std::move(cert), std::move(key), Bool::Known(self_signed)};
}

TEST(SAMLSettingsBody, OverlaysTheBlockOnTheServersConfiguration) {
  api::SAMLConfig current;
  // Metadata has no row in SAMLSPModel, so the block can't express it. It reaches the body only if
  // the body starts from the current configuration.
  current.SP.Metadata = "server metadata";
  current.IDP.EntityID = "https://idp/server";
  current.IDP.SignCert = "SERVER-CERT";
  current.IDP.SignKey = "server-key";
  // A mapping that the configuration below does not have, so that its removal can be seen.
  current.Attrmap = json::List<api::AttrMapping>({{"old", "", "", "", "src", ""}});
  SAMLSettingsModel m;
  // By position this is entity_id, acs_url, slo_url, dst_url, resp_bind, token_life, encr_algo.
  // The "post" is resp_bind and is expected in SP.ReqBind below.
  m.sp = std::vector<SAMLSPModel>{{String::Known("sp-id"), String::Known("https://acs"), String::Null(),
                                   String::Null(), String::Known("post"), Int64::Known(3600),
                                   String::Known("aes128-cbc")}};
  // Self-signed together with a configured certificate and key. The server makes its own pair in
  // this mode, so its values are expected to win over "MINE" and "my-key".
  m.idp = std::vector<IDPModel>{IDP(true, String::Known("MINE"), String::Known("my-key"))};
  m.attrmap = std::vector<SAMLAttrMapModel>{};
  auto body = SAMLSettingsBody(std::vector<SAMLSettingsModel>{m}, {current});
  ASSERT_EQ(body.size(), 1u);
  EXPECT_EQ(body[0].SP.EntityID, "sp-id");
  EXPECT_EQ(body[0].SP.ReqBind, "post");
  EXPECT_EQ(body[0].SP.Metadata, "server metadata") << "what the block does not describe stays";
  EXPECT_EQ(body[0].IDP.EntityID, "https://idp/server") << "a null entity ID keeps the server's";
  EXPECT_EQ(body[0].IDP.SignCert, "SERVER-CERT") << "self-signed: the configured certificate is not sent";
  EXPECT_EQ(body[0].IDP.SignKey, "server-key");
  // Checked in the JSON text because the list has to be sent as an explicit empty array. A field
  // left out would look the same in a size check but would not tell the server to remove anything.
  EXPECT_THAT(*json::Marshal(body[0]), HasSubstr(R"("attrmap":[])")) << "no mapping removes the server's";

  // Only idp changes, now not self-signed, and the current list below is empty. The same
  // certificate and key must now be sent.
  m.idp = std::vector<IDPModel>{IDP(false, String::Known("MINE"), String::Known("my-key"))};
  body = SAMLSettingsBody(std::vector<SAMLSettingsModel>{m}, {});
  EXPECT_EQ(body[0].IDP.SignCert, "MINE");
  EXPECT_EQ(body[0].IDP.SignKey, "my-key");
  EXPECT_EQ(body[0].SP.SLOBind, "post") << "a new configuration starts from the defaults";
}

// Only idp is written and there is no current configuration, so the expected sp and subject values
// can come from nowhere but the defaults.
TEST(WSFedSettingsBody, SendsDefaultsForLeftOutParts) {
  WSFedSettingsModel m;
  m.idp = std::vector<IDPModel>{IDP(false, String::Known("CERT"), String::Known("KEY"))};
  auto body = WSFedSettingsBody(std::vector<WSFedSettingsModel>{m}, {});
  ASSERT_EQ(body.size(), 1u);
  EXPECT_EQ(body[0].SP.RespBind, "post");
  EXPECT_EQ(body[0].SP.TokenLife, 3600);
  EXPECT_EQ(body[0].SP.EncrAlgo, "aes256-cbc");
  EXPECT_EQ(body[0].Subject.Fmt, "email");
  EXPECT_EQ(body[0].Subject.Src, "user.email");
  EXPECT_EQ(body[0].IDP.SignCert, "CERT");
  EXPECT_EQ(body[0].IDP.SignKey, "KEY");
}

TEST(ReadSAMLSettings, KeepsTheConfiguredOrderAndWhatTheServerDoesNotEcho) {
  api::ApplicationResponse app;
  app.SAML = true;
  api::SAMLConfig c;
  c.SP.EntityID = "sp";
  c.IDP.EntityID = "idp";
  c.IDP.SelfSigned = true;
  // Differs from the key in the prior state, so the check below shows which of the two was taken.
  c.IDP.SignKey = "from-server";
  // The server's order is B, A, C, while the prior state has A, B and doesn't know C. The expected
  // result is A, B, C. C also has a friendly name and an empty src, to show how a required
  // attribute reads.
  c.Attrmap = json::List<api::AttrMapping>(
      {{"B", "", "", "", "sb", ""}, {"A", "", "", "", "sa", ""}, {"C", "friendly", "", "", "", ""}});
  app.SAMLSettings = json::List<api::SAMLConfig>({c});

  SAMLSettingsModel prior;
  // 7200 is chosen to differ from the 3600 that an import fills in, so a default can't pass for
  // the preserved value.
  prior.sp = std::vector<SAMLSPModel>{{String::Null(), String::Null(), String::Null(), String::Null(),
                                       String::Null(), Int64::Known(7200), String::Null()}};
  prior.idp = std::vector<IDPModel>{IDP(true, String::Null(), String::Known("configured-key"))};
  prior.attrmap = std::vector<SAMLAttrMapModel>{{String::Known("A"), {}, {}, {}, String::Known("sa"), {}},
                                                {String::Known("B"), {}, {}, {}, String::Known("sb"), {}}};
  auto got = ReadSAMLSettings(std::vector<SAMLSettingsModel>{prior}, app, false);
  ASSERT_TRUE(got.IsKnown());
  ASSERT_EQ(got->size(), 1u);
  const SAMLSettingsModel& s = got->front();
  EXPECT_EQ(s.sp->front().token_life, Int64::Known(7200)) << "the API keeps no lifetime";
  EXPECT_EQ(s.idp->front().sign_key, String::Known("configured-key")) << "never read from the server";
  EXPECT_TRUE(s.subject.IsKnown() && s.subject->empty()) << "not configured, not read";
  std::vector<std::string> names;
  for (const auto& a : *s.attrmap) names.push_back(a.name.ValueString());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(s.attrmap->back().src, String::Known("")) << "name and src read as written";
  EXPECT_TRUE(s.attrmap->front().fname.IsNull());

  // A known empty list means the block was not written, so nothing is read although app.SAML is
  // true. The import below passes null with the last argument true and gets every part.
  auto unwritten = ReadSAMLSettings(std::vector<SAMLSettingsModel>{}, app, false);
  EXPECT_TRUE(unwritten.IsKnown() && unwritten->empty());
  auto imported = ReadSAMLSettings(Blocks<SAMLSettingsModel>::Null(), app, true);
  ASSERT_TRUE(imported.IsKnown() && imported->size() == 1u);
  EXPECT_EQ(imported->front().sp->front().token_life, Int64::Known(3600));
  EXPECT_EQ(imported->front().subject->size(), 1u) << "an import reads every part";
  EXPECT_TRUE(imported->front().idp->front().sign_key.IsNull());
}

TEST(ReadOIDCSettings, ServerEndpointsAndTheConfiguredClients) {
  api::ApplicationResponse app;
  app.OIDC = true;
  // OIDCSettings is empty until emplace creates it. Only one endpoint is set, so the others test
  // that an empty string reads as null.
  app.OIDCSettings.emplace().AuthorizationEndpoint = "https://auth";
  OIDCSettingsModel prior;
  OIDCClientModel client;
  client.client_name = String::Known("c1");
  prior.oidc_clients = std::vector<OIDCClientModel>{client};
  auto got = ReadOIDCSettings(std::vector<OIDCSettingsModel>{prior}, app, false);
  ASSERT_TRUE(got.IsKnown() && got->size() == 1u);
  EXPECT_EQ(got->front().authorization_endpoint, String::Known("https://auth"));
  EXPECT_TRUE(got->front().token_endpoint.IsNull());
  ASSERT_EQ(got->front().oidc_clients->size(), 1u);
  // The application still has its endpoints here, but an unwritten block must not appear in the
  // state.
  EXPECT_TRUE(ReadOIDCSettings(std::vector<OIDCSettingsModel>{}, app, false)->empty());
}

TEST(PlanRegeneratedIDP, CertificateOfANewlySelfSignedProviderIsUnknown) {
  // Wraps one identity provider in a full settings block, so prior, config and planned differ only
  // in what is passed in.
  auto settings = [](IDPModel idp) {
    SAMLSettingsModel m;
    m.idp = std::vector<IDPModel>{std::move(idp)};
    return Blocks<SAMLSettingsModel>(std::vector<SAMLSettingsModel>{m});
  };
  const auto prior = settings(IDP(false, String::Known("OLD")));
  const auto config = settings(IDP(true));
  // The plan carries "OLD" over from the state while the configuration has no certificate. As the
  // provider turns self-signed, the server will make a new one, and "OLD" must not be promised.
  auto planned = settings(IDP(true, String::Known("OLD")));
  planned->front().idp->front().entity_id = String::Known("https://idp");
  PlanRegeneratedIDP(planned, prior, config, false);
  EXPECT_TRUE(planned->front().idp->front().sign_cert.IsUnknown());
  EXPECT_EQ(planned->front().idp->front().entity_id, String::Known("https://idp"))
      << "only on a reassignment";

  auto kept = settings(IDP(true, String::Known("MINE")));
  // With reassign true both values are due to be regenerated. The certificate is in the
  // configuration and stays, while the entity ID is not and becomes unknown.
  PlanRegeneratedIDP(kept, prior, settings(IDP(true, String::Known("MINE"))), true);
  EXPECT_EQ(kept->front().idp->front().sign_cert, String::Known("MINE"))
      << "configured values are never unknown";
  EXPECT_TRUE(kept->front().idp->front().entity_id.IsUnknown());

  // Self-signed before and after, with no reassignment, so nothing is regenerated and the plan
  // stays free of changes.
  auto steady = settings(IDP(true, String::Known("OLD")));
  PlanRegeneratedIDP(steady, settings(IDP(true, String::Known("OLD"))), config, false);
  EXPECT_EQ(steady->front().idp->front().sign_cert, String::Known("OLD"));
}

TEST(PlanRegeneratedOIDCEndpoints, EveryEndpointButNotTheClients) {
  OIDCSettingsModel m;
  // A known value from an earlier apply, to show that it is replaced and not only missing values
  // filled.
  m.token_endpoint = String::Known("https://old/token");
  OIDCClientModel client;
  client.client_name = String::Known("c1");
  m.oidc_clients = std::vector<OIDCClientModel>{client};
  Blocks<OIDCSettingsModel> planned = std::vector<OIDCSettingsModel>{m};
  PlanRegeneratedOIDCEndpoints(planned);
  const OIDCSettingsModel& got = planned->front();
  // Lists the nine endpoints by hand. A new one has to be added here, or the test passes without
  // looking at it.
  for (const String* s : {&got.authorization_endpoint, &got.token_endpoint, &got.userinfo_endpoint,
                          &got.jwks_uri, &got.discovery_url, &got.certs_uri, &got.check_session_iframe,
                          &got.end_session_endpoint, &got.openid_metadata}) {
    EXPECT_TRUE(s->IsUnknown());
  }
  ASSERT_TRUE(got.oidc_clients.IsKnown());
  EXPECT_EQ(got.oidc_clients->front().client_name, String::Known("c1"));
  // The function must cope with a block that was not written, where there is no first element to
  // change.
  Blocks<OIDCSettingsModel> none = std::vector<OIDCSettingsModel>{};
  PlanRegeneratedOIDCEndpoints(none);
  EXPECT_TRUE(none.IsKnown() && none->empty());
}

TEST(ReadWSFedSettings, ReadsTheServersLifetimeAndEveryMappingAttribute) {
  api::ApplicationResponse app;
  app.WSFED = true;
  api::WSFEDConfig c;
  // Differs from the 3600 in the prior state below. SAML keeps the prior lifetime, but here the
  // server's 7200 has to win.
  c.SP.TokenLife = 7200;
  // Server order Y, X against prior order X, Y; the result has to follow the prior order. Y has
  // only a name, so its fmt and src show the reading of empty strings.
  c.Attrmap = json::List<api::WSFEDAttrMapping>({{"Y", "", "", "", "", ""}, {"X", "fmt", "", "", "", ""}});
  app.WSFEDSettings = json::List<api::WSFEDConfig>({c});
  WSFedSettingsModel prior;
  prior.sp = std::vector<WSFedSPModel>{{{}, {}, {}, {}, Int64::Known(3600), {}}};
  prior.attrmap = std::vector<WSFedAttrMapModel>{{String::Known("X"), {}, {}, {}, {}, {}},
                                                 {String::Known("Y"), {}, {}, {}, {}, {}}};
  auto got = ReadWSFedSettings(std::vector<WSFedSettingsModel>{prior}, app, false);
  ASSERT_TRUE(got.IsKnown() && got->size() == 1u);
  EXPECT_EQ(got->front().sp->front().token_life, Int64::Known(7200)) << "whatever the server stores";
  ASSERT_EQ(got->front().attrmap->size(), 2u);
  EXPECT_EQ(got->front().attrmap->at(0).name, String::Known("X"));
  EXPECT_TRUE(got->front().attrmap->at(1).fmt.IsNull());
  EXPECT_TRUE(got->front().attrmap->at(1).src.IsNull()) << "every attribute by the empty-string rule";
  // The stored WSFEDSettings are still there, so the empty result comes from the flag alone.
  app.WSFED = false;
  EXPECT_TRUE(ReadWSFedSettings(Blocks<WSFedSettingsModel>::Null(), app, true)->empty())
      << "import of a non-WS-Fed app";
}

}  // namespace
}  // namespace tivrak::provider::products::quinby
