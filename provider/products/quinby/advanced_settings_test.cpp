#include "provider/products/quinby/advanced_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json.h"

namespace tivrak::provider::products::quinby {
namespace {

namespace api = apiclient::quinby;
namespace framework = tfplugin::framework;
using ::testing::HasSubstr;
using ::testing::Not;
using tfplugin::value::Type;
using tfplugin::value::Value;

struct EqualCase {
  const char* key;
  const char* a;
  const char* b;
  bool equal;
};

TEST(AdvancedSettingEqual, MeansTheSameSetting) {
  const EqualCase cases[] = {
      {"custom_headers", R"([{"header":"a"},{"header":"b"}])", R"([{"header":"b"},{"header":"a"}])", true},
      {"custom_headers", R"([{"header":"a"},{"header":"a"}])", R"([{"header":"a"},{"header":"b"}])", false},
      {"custom_headers", "null", "[]", true},
      {"custom_headers", "not json", "[]", false},
      {"request_parameters", R"({"a":1,"b":"x"})", R"({ "b": "x", "a": 1.0 })", true},
      {"form_post_attributes", R"(["a","b"])", R"(["b","a"])", false},
      {"jwt_claim_mapping", R"([{"a":1}])", R"([{"a":1}] trailing)", false},
      {"cookie_domain", "example.com", R"(["example.com"])", true},
      {"cookie_domain", "", "[]", true},
      {"cookie_domain", " example.com", "example.com", false},
      {"cookie_domain", "null", "", false},
      {"session_sticky", "", "false", true},
      {"session_sticky", "False", "false", false},
      {"keepalive_timeout", "30", " 30 ", true},
      {"keepalive_timeout", "30", "030", true},
      {"keepalive_timeout", "30", "30s", false},
      {"acceleration", "on", "ON", false},
      {"acceleration", "on", "on", true},
      {"remote_spark_map_clipboard", "true", "True", false},
  };
  for (const EqualCase& c : cases) {
    EXPECT_EQ(AdvancedSettingEqual(c.key, c.a, c.b), c.equal) << c.key << ": " << c.a << " vs " << c.b;
  }
}

Value Settings(std::map<std::string, Value> elements) {
  return Value::Map(Type::String(), std::move(elements));
}

TEST(AdvancedSettingsType, ComparesWholeMapsKeyByKey) {
  const auto type = AdvancedSettingsType();
  const Context ctx = Context::Background();
  framework::Diagnostics diags;
  const Value prior =
      Settings({{"keepalive_timeout", Value::String("30")}, {"cookie_domain", Value::String("a.b")}});
  EXPECT_TRUE(type->SemanticEquals(
      ctx, prior,
      Settings({{"keepalive_timeout", Value::String("030")}, {"cookie_domain", Value::String("[\"a.b\"]")}}),
      &diags));
  EXPECT_FALSE(type->SemanticEquals(ctx, prior,
                                    Settings({{"keepalive_timeout", Value::String("30")},
                                              {"cookie_domain", Value::String("a.b")},
                                              {"acceleration", Value::String("")}}),
                                    &diags))
      << "another key set";
  EXPECT_FALSE(type->SemanticEquals(ctx, prior,
                                    Settings({{"keepalive_timeout", Value::Unknown(Type::String())},
                                              {"cookie_domain", Value::String("a.b")}}),
                                    &diags));
  EXPECT_TRUE(diags.empty());
  EXPECT_FALSE(type->SemanticEquals(ctx, prior, Value::String("x"), &diags));
  EXPECT_TRUE(diags.HasError()) << "a value of another type is reported";
}

TEST(KnownElements, LeavesOutWhatIsNotKnown) {
  auto m = framework::Map::FromTerraform(Settings({{"a", Value::String("1")},
                                                   {"b", Value::Unknown(Type::String())},
                                                   {"c", Value::Null(Type::String())}}));
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(KnownElements(*m), (quinby::Settings{{"a", "1"}}));
  EXPECT_TRUE(KnownElements(framework::Map::Unknown(Type::String())).empty());
  EXPECT_TRUE(KnownElements(framework::Map::Null(Type::String())).empty());
}

TEST(ValidateAdvancedSettings, ReportsEachBadKeyInKeyOrder) {
  auto found = ValidateAdvancedSettings({
      {"acceleration", "true"},
      {"custom_headers", "{{"},
      {"form_post_attributes", R"({"a":1})"},
      {"cookie_domain", "[not json"},
      {"health_check_type", "https"},
      {"keepalive_timeout", "thirty"},
      {"no_such_setting", "1"},
      {"remote_spark_mapClipboard", "true"},
      {"remote_spark_map_clipboard", "true"},
  });
  std::map<std::string, std::string> by_key;
  std::vector<std::string> keys;
  for (const auto& f : found) {
    keys.push_back(f.key);
    by_key[f.key] = f.err.Message();
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"cookie_domain", "custom_headers", "form_post_attributes",
                                            "health_check_type", "keepalive_timeout", "no_such_setting",
                                            "remote_spark_map_clipboard"}));
  EXPECT_EQ(by_key["custom_headers"], "the value must be a JSON document; use jsonencode(...)");
  EXPECT_EQ(by_key["cookie_domain"], "the value must be a domain or a JSON list of domains");
  EXPECT_THAT(by_key["health_check_type"], HasSubstr("unknown health check type \"https\""));
  EXPECT_THAT(by_key["keepalive_timeout"], HasSubstr("parse numeric string \"thirty\""));
  EXPECT_EQ(by_key["no_such_setting"], "unknown advanced setting \"no_such_setting\"");
  EXPECT_EQ(
      by_key["remote_spark_map_clipboard"],
      "\"remote_spark_map_clipboard\" and \"remote_spark_mapClipboard\" set the same advanced setting; set "
      "only one of them");
  EXPECT_FALSE(by_key["form_post_attributes"].empty()) << "an object where a list belongs";
}

std::string Wire(const api::AdvancedSettings& s) {
  auto text = json::Marshal(s);
  return text.ok() ? *text : text.error().Message();
}

TEST(OverlayAdvancedSettings, LaysOnlyConfiguredKeysOverTheServersRecord) {
  api::AdvancedSettings base;
  base.Acceleration = "false";
  base.HealthCheckType = "0";
  base.AppAuth = "saml";
  base.KeepaliveTimeout = 10;
  auto got = OverlayAdvancedSettings(base,
                                     {{"health_check_type", "HTTPS"},
                                      {"app_auth", "anything"},
                                      {"cookie_domain", "shop.example"},
                                      {"keepalive_timeout", "30"},
                                      {"remote_spark_map_disk", "true"},
                                      {"custom_headers", R"([{"header":"X-A","attribute":"a"}])"}},
                                     AuthProtocol::kSAML);
  ASSERT_TRUE(got.ok()) << got.error();
  const std::string wire = Wire(*got);
  EXPECT_THAT(wire, HasSubstr(R"("acceleration":"false")")) << "unconfigured keys keep the server's value";
  EXPECT_THAT(wire, HasSubstr(R"("health_check_type":"2")"));
  EXPECT_THAT(wire, HasSubstr(R"("app_auth":"none")")) << "SAML applications send none";
  EXPECT_THAT(wire, HasSubstr(R"("cookie_domain":["shop.example"])"));
  EXPECT_THAT(wire, HasSubstr(R"("keepalive_timeout":"30")"));
  EXPECT_THAT(wire, HasSubstr(R"("remote_spark_mapDisk":"true")"));
  EXPECT_THAT(wire, HasSubstr(R"("custom_headers":[{"header":"X-A","attribute":"a"}])"));

  auto cleared = OverlayAdvancedSettings(base, {{"cookie_domain", "[]"}, {"keepalive_timeout", ""}},
                                         AuthProtocol::kNone);
  ASSERT_TRUE(cleared.ok()) << cleared.error();
  EXPECT_THAT(Wire(*cleared), HasSubstr(R"("cookie_domain":[])"));
  EXPECT_THAT(Wire(*cleared), Not(HasSubstr("keepalive_timeout"))) << "an empty number is 0, left out";

  auto bad = OverlayAdvancedSettings(base, {{"acceleration", "x"}, {"health_check_type", "nope"}},
                                     AuthProtocol::kNone);
  ASSERT_FALSE(bad.ok());
  EXPECT_THAT(bad.error().Message(),
              HasSubstr("advanced setting \"health_check_type\": unknown health check type"));
  EXPECT_EQ(Wire(*OverlayAdvancedSettings(base, {}, AuthProtocol::kOIDC)), Wire(base));
}

TEST(ExtractAdvancedSettings, KeepsConfiguredFormsAndReadsAllOnImport) {
  api::AdvancedSettings rec;
  rec.HealthCheckType = "2";
  rec.AppAuth = "none";
  rec.RemoteSparkMapClipboard = "true";
  rec.CookieDomain.domains = json::List<std::string>({"one.example"});
  rec.FormPostAttributes = json::List<std::string>::Empty();
  rec.KeepaliveTimeout = 30;
  auto managed = ExtractAdvancedSettings(
      rec,
      {{"health_check_type", "HTTPS"}, {"app_auth", "saml"}, {"cookie_domain", "x"}, {"logout_url", "u"}},
      false, AuthProtocol::kSAML);
  ASSERT_TRUE(managed.ok()) << managed.error();
  EXPECT_EQ(*managed, (quinby::Settings{{"health_check_type", "HTTPS"},
                                        {"app_auth", "saml"},
                                        {"cookie_domain", "one.example"},
                                        {"logout_url", ""}}));
  rec.HealthCheckType = "5";
  EXPECT_EQ((*ExtractAdvancedSettings(rec, {{"health_check_type", "HTTPS"}}, false, AuthProtocol::kNone))
                .at("health_check_type"),
            "TCP");

  auto imported = ExtractAdvancedSettings(rec, {}, true, AuthProtocol::kSAML);
  ASSERT_TRUE(imported.ok()) << imported.error();
  EXPECT_EQ(imported->at("health_check_type"), "TCP");
  EXPECT_EQ(imported->at("app_auth"), "none");
  EXPECT_EQ(imported->at("remote_spark_map_clipboard"), "true") << "read under the alias";
  EXPECT_EQ(imported->at("keepalive_timeout"), "30");
  EXPECT_FALSE(imported->contains("remote_spark_mapClipboard"));
  EXPECT_FALSE(imported->contains("form_post_attributes")) << "[] is not read";
  EXPECT_FALSE(imported->contains("acceleration")) << "empty settings are not read";
}

TEST(GeneratedSettings, EmptyTextsReadAsNull) {
  api::AdvancedSettings rec;
  rec.QELTKey = "k";
  rec.QELTNonce = "";
  GeneratedSettingsModel g = GeneratedSettings(rec);
  EXPECT_EQ(g.qelt_key, framework::String::Known("k"));
  EXPECT_TRUE(g.qelt_nonce.IsNull());
  EXPECT_TRUE(g.edge_cookie_key.IsNull());
}

framework::Map Plan(quinby::Settings s) { return NewAdvancedSettingsValue(s); }

TEST(PlanGeneratedSettings, MarksUnknownWhatTheApplyGeneratesAgain) {
  const GeneratedSettingsModel known{framework::String::Known("k"), framework::String::Known("n"),
                                     framework::String::Known("c"), framework::String::Known("u")};
  struct Case {
    const char* name;
    framework::Map planned, prior;
    bool host_changed, qelt_unknown, edge_unknown;
  };
  const Case cases[] = {
      {"qelt switched on", Plan({{"qelt_enabled", "true"}}), Plan({{"qelt_enabled", "false"}}), false, true,
       false},
      {"qelt already on", Plan({{"qelt_enabled", "true"}}), Plan({{"qelt_enabled", "true"}}), false, false,
       false},
      {"host changed", Plan({}), Plan({}), true, false, true},
      {"edge switched on", Plan({{"edge_authentication_enabled", "true"}}), Plan({}), false, false, true},
      {"whole map unknown", framework::Map::Unknown(Type::String()), Plan({}), false, true, true},
      {"switched off", Plan({{"qelt_enabled", "false"}}), Plan({{"qelt_enabled", "true"}}), false, false,
       false},
  };
  for (const Case& c : cases) {
    framework::Nested<GeneratedSettingsModel> g = known;
    PlanGeneratedSettings(g, c.planned, c.prior, c.host_changed);
    ASSERT_TRUE(g.IsKnown()) << c.name;
    EXPECT_EQ(g->qelt_key.IsUnknown(), c.qelt_unknown) << c.name;
    EXPECT_EQ(g->qelt_nonce.IsUnknown(), c.qelt_unknown) << c.name;
    EXPECT_EQ(g->edge_cookie_key.IsUnknown(), c.edge_unknown) << c.name;
    EXPECT_EQ(g->sla_object_url.IsUnknown(), c.edge_unknown) << c.name;
  }
}

}  // namespace
}  // namespace tivrak::provider::products::quinby
