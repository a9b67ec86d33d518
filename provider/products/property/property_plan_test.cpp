// tivrak_property's schema checks, plan customisation, set identity of hostnames and the upgrade
// of version-0 state, through the schema-map provider's plan and validation calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "provider/core/meta/meta.h"
#include "provider/products/property/internal.h"
#include "provider/products/property/property.h"
#include "testing/apitest/apitest.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::products::property {
namespace {

namespace sdk = tfplugin::sdk;
using Json = nlohmann::json;
using ::testing::HasSubstr;

// The property resource on a provider whose operation context points at an unused fake platform:
// planning makes no platform call.
class PropertyPlanTest : public ::testing::Test {
 protected:
  // The function handed to t_ captures `this` and reads platform_ when the provider is configured,
  // not when the fixture is built. It makes a fresh meta from the platform's session and returns
  // it with no diagnostics, so the tests go through the same configure step as a real provider.
  PropertyPlanTest()
      : t_(PropertyResource(), [this](const Context&, sdk::ResourceData&) {
          auto m = meta::New(platform_.session, tfplugin::hostlog::Default(), "test");
          return std::pair<sdk::Meta, sdk::Diagnostics>{meta::ProviderData(*m), {}};
        }) {
    // gtest's ASSERT macros return from the enclosing function and so cannot stand in a
    // constructor. A failed configuration is therefore recorded here while the test body still
    // runs, so look at this failure before those that follow it.
    EXPECT_FALSE(t_.provider->ConfigureProvider(t_.ctx, {}).diagnostics.HasError());
  }

  // A stored property: version 1 of prp_1 with the given attributes on top of the usual ones.
  tfplugin::value::Value State(Json extra = Json::object()) {
    // The IDs carry their prefixes here, while Config writes the bare "1", "2" and "3". Tests that
    // expect a plan equal to the prior state thus also check that "1" and "ctr_1" count as the
    // same contract, and likewise for the group and the product.
    Json s = {{"id", "prp_1"},
              {"name", "site"},
              {"contract_id", "ctr_1"},
              {"group_id", "grp_2"},
              {"product_id", "prd_3"},
              {"rule_format", "v2025-01-13"},
              {"latest_version", 1},
              {"staging_version", 0},
              {"production_version", 0},
              {"read_version", 0},
              {"version_notes", ""},
              {"hostnames", Json::array({StoredHostname("a.example.com", "a.edge.net")})}};
    // The update replaces whole top-level keys and merges nothing inside them: passing `hostnames`
    // drops the default hostname rather than adding to it.
    s.update(extra);
    return t_.J(s.dump());
  }
  // A hostname as the state holds it: the three written fields plus computed ones, with empty
  // lists where there is nothing to report. It has the same cname_from, cname_to and certificate
  // type as Hostname gives for equal arguments, so the two count as one set element.
  static Json StoredHostname(const std::string& from, const std::string& to, Json extra = Json::object()) {
    Json h = {{"cname_from", from},
              {"cname_to", to},
              {"cert_provisioning_type", "HARLO_MANAGED"},
              {"cname_type", "EDGE_HOSTNAME"},
              {"edge_hostname_id", "ehn_1"},
              {"cert_status", Json::array()},
              {"ostrel_certificates", Json::array()},
              {"ostrel_cert_status", Json::array()},
              {"ostrel_cert_statuses", Json::array()},
              {"mtls", Json::array()},
              {"tls_configuration", Json::array()}};
    h.update(extra);
    return h;
  }
  // A hostname as a user writes it, with just the three required fields. An extra of the same name
  // wins, so a case turns the element into an OSTREL one by passing cert_provisioning_type again.
  static Json Hostname(const std::string& from, const std::string& to, Json extra = Json::object()) {
    Json h = {{"cname_from", from}, {"cname_to", to}, {"cert_provisioning_type", "HARLO_MANAGED"}};
    h.update(extra);
    return h;
  }
  // A configuration that matches State() as long as nothing is passed: same name, same hostname,
  // IDs without prefixes. Attributes such as `rules` and `rule_format` are left out unless a case
  // adds them.
  tfplugin::value::Value Config(Json extra = Json::object()) {
    Json c = {{"name", "site"},
              {"contract_id", "1"},
              {"group_id", "2"},
              {"product_id", "3"},
              {"hostnames", Json::array({Hostname("a.example.com", "a.edge.net")})}};
    c.update(extra);
    // A null in `extra` means "leave this attribute out": {"hostnames", nullptr} overwrites the
    // default and is then erased. erase() already returns the following iterator, so the loop
    // advances by itself only when it keeps an entry; doing both would skip one.
    for (auto it = c.begin(); it != c.end();) it = it->is_null() ? c.erase(it) : std::next(it);
    return t_.J(c.dump());
  }
  tfplugin::server::PlanResourceChangeResponse Plan(const tfplugin::value::Value& prior,
                                                    const tfplugin::value::Value& config) {
    return t_.Plan(prior, config);
  }
  // An unknown value has no string to read, so it is shown as a fixed text; a comparison then
  // fails with a readable message.
  static std::string Rules(const tfplugin::server::PlanResourceChangeResponse& r) {
    return r.planned_state.GetAttr("rules").IsKnown() ? r.planned_state.GetAttr("rules").AsString()
                                                      : "(unknown)";
  }
  // The plan shows that an apply will make a version by leaving latest_version unknown. Where no
  // version is made, the stored 1 is carried over and stays known.
  static bool NewVersion(const tfplugin::server::PlanResourceChangeResponse& r) {
    return !r.planned_state.GetAttr("latest_version").IsKnown();
  }

  // Members are built in declaration order and destroyed in reverse. platform_ must stay ahead of
  // t_, because the provider inside t_ is configured in the constructor with platform_'s session
  // and may go on using it.
  testing::apitest::Platform platform_;
  sdk::testutil::OneResource t_;
};

// The two nulls in this tree have different fates: `b` sits in a behavior of the top rule and
// disappears, `k` sits in a behavior of a child rule and stays. The prior state is null, so this
// is the plan of a create.
TEST_F(PropertyPlanTest, CreateDropsNullOptionsOfTheTopRuleOnly) {
  const std::string rules =
      R"({ "rules": {"name": "default", "behaviors": [{"name": "origin", "options": {"a": 1, "b": null}}],)"
      R"( "children": [{"name": "c", "behaviors": [{"name": "x", "options": {"k": null}}]}]}})";
  auto r = Plan(t_.Null(), Config({{"rules", rules}}));
  ASSERT_FALSE(r.diagnostics.HasError()) << sdk::testutil::Summaries(r.diagnostics);
  // The comparison is of exact text, so it also fixes the canonical form: no spaces, keys in
  // alphabetical order, and an empty `options` object added to both rules, which the input left
  // out.
  EXPECT_EQ(
      Rules(r),
      R"({"rules":{"behaviors":[{"name":"origin","options":{"a":1}}],"children":[{"behaviors":[{"name":"x",)"
      R"("options":{"k":null}}],"name":"c","options":{}}],"name":"default","options":{}}})");
}

TEST_F(PropertyPlanTest, RuleTreesThatMeanTheSamePlanNoChange) {
  // The stored tree spells out `criteriaMustSatisfy` as "all" and an empty `options`. Neither text
  // below writes them, so they have to count as equal to being absent.
  const std::string stored = R"({"rules":{"name":"default","criteriaMustSatisfy":"all","options":{},)"
                             R"("behaviors":[{"name":"origin","options":{"a":1,"b":"x"}}]}})";
  const auto prior = State({{"rules", stored}});
  // The first text changes key order and spacing and adds empty `children` and `criteria`; the
  // second adds the option `c` with a null value. Each is a difference in writing and none in
  // meaning.
  for (
      const std::string& written :
      {std::string(
           R"({"rules": {"behaviors": [{"options": {"b": "x", "a": 1}, "name": "origin"}], "name": "default",)"
           R"( "children": [], "criteria": []}})"),
       std::string(
           R"({"rules":{"name":"default","behaviors":[{"name":"origin","options":{"a":1,"b":"x","c":null}}]}})")}) {
    SCOPED_TRACE(written);
    auto r = Plan(prior, Config({{"rules", written}}));
    ASSERT_FALSE(r.diagnostics.HasError()) << sdk::testutil::Summaries(r.diagnostics);
    // The whole state is compared, not just `rules`: a plan that kept the tree but left
    // latest_version unknown would fail here too.
    EXPECT_EQ(r.planned_state, prior);
  }
}

// Each case plans one change against the same stored property and looks at nothing but whether
// latest_version turns unknown. Diagnostics are ruled out first, since a failed plan would say
// nothing about versions.
TEST_F(PropertyPlanTest, WhatMakesANewVersion) {
  const std::string stored = R"({"comments":"one","rules":{"name":"default","options":{}}})";
  const std::string other_comment = R"({"comments":"two","rules":{"name":"default","options":{}}})";
  const std::string other_tree = R"({"comments":"one","rules":{"name":"other","options":{}}})";
  struct Case {
    const char* name;
    Json config;
    bool new_version;
  };
  // The two comment cases belong together. Without `version_notes`, the tree's own `comments`
  // serve as the notes, so going from "one" to "two" is a change; with `version_notes` written,
  // they no longer count. The `cname_type` case writes the value already stored, in a field that
  // HashHostname leaves out, so the set element is still the same one.
  const std::vector<Case> cases = {
      {"nothing changes", {{"rules", stored}}, false},
      {"another tree", {{"rules", other_tree}}, true},
      {"comments only, without version notes", {{"rules", other_comment}}, true},
      {"comments only, with version notes", {{"rules", other_comment}, {"version_notes", "notes"}}, false},
      {"another rule format", {{"rule_format", "v2026-09-30"}}, true},
      {"another hostname",
       {{"hostnames",
         Json::array({Hostname("a.example.com", "a.edge.net"), Hostname("b.example.com", "b.edge.net")})}},
       true},
      {"a field outside the hostname's identity",
       {{"hostnames",
         Json::array({Hostname("a.example.com", "a.edge.net", {{"cname_type", "EDGE_HOSTNAME"}})})}},
       false},
      {"version notes alone", {{"version_notes", "new notes"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Plan(State({{"rules", stored}}), Config(c.config));
    ASSERT_FALSE(r.diagnostics.HasError()) << sdk::testutil::Summaries(r.diagnostics);
    EXPECT_EQ(NewVersion(r), c.new_version);
  }
}

// Here the tree and its comments change together while `version_notes` is written. The tree's
// change must go through, but the comment must not ride along with it.
TEST_F(PropertyPlanTest, CommentsStayWithTheTreeWhenVersionNotesAreWritten) {
  const auto prior = State({{"rules", R"({"comments":"one","rules":{"name":"default","options":{}}})"}});
  auto r = Plan(prior, Config({{"rules", R"({"comments":"two","rules":{"name":"other","options":{}}})"},
                               {"version_notes", "notes"}}));
  ASSERT_FALSE(r.diagnostics.HasError()) << sdk::testutil::Summaries(r.diagnostics);
  // The planned text mixes both sides: the rule name "other" comes from the configuration and the
  // comment "one" from the state. The written notes are planned in their own attribute.
  EXPECT_EQ(Rules(r), R"({"comments":"one","rules":{"name":"other","options":{}}})");
  EXPECT_EQ(r.planned_state.GetAttr("version_notes").AsString(), "notes");
}

// The notes belong to a version, so "old" to "new" is no change by itself. It becomes visible as
// soon as something else in the plan makes a version, here a second hostname.
TEST_F(PropertyPlanTest, VersionNotesShowOnlyWithAChangeThatMakesAVersion) {
  const auto prior = State({{"version_notes", "old"}});
  auto alone = Plan(prior, Config({{"version_notes", "new"}}));
  ASSERT_FALSE(alone.diagnostics.HasError()) << sdk::testutil::Summaries(alone.diagnostics);
  EXPECT_EQ(alone.planned_state, prior);

  // The first hostname is repeated unchanged and the second is new. The plan must therefore show
  // two elements as well as the new notes; a replaced set would show up in the count.
  auto with_hostname =
      Plan(prior, Config({{"version_notes", "new"},
                          {"hostnames", Json::array({Hostname("a.example.com", "a.edge.net"),
                                                     Hostname("b.example.com", "b.edge.net")})}}));
  ASSERT_FALSE(with_hostname.diagnostics.HasError()) << sdk::testutil::Summaries(with_hostname.diagnostics);
  EXPECT_EQ(with_hostname.planned_state.GetAttr("version_notes").AsString(), "new");
  EXPECT_EQ(with_hostname.planned_state.GetAttr("hostnames").Length(), 2u);
}

TEST_F(PropertyPlanTest, HostnameChecksOfThePlan) {
  const std::string pending = "tivrak_ostrel.c.id";  // stands for a value known only after apply
  struct Case {
    const char* name;
    bool existing;
    Json config;
    std::string error;  // empty: the plan passes
  };
  const Json ostrel = {{"cert_provisioning_type", "OSTREL"}};
  // Hostname() gives HARLO_MANAGED unless a case overrides it, which is why the last two cases
  // need no type of their own to be refused. The OSTREL cases walk through the certificate
  // choices: none, an ID alone, an ID together with a certificates block, and a block that is
  // there but names neither key type.
  const std::vector<Case> cases = {
      {"removing every hostname",
       true,
       {{"hostnames", nullptr}},
       "hostnames exist on server and cannot be updated to empty for property with id 'prp_1'"},
      {"no hostnames before or after", false, {{"hostnames", nullptr}}, ""},
      {"hostnames with a hostname bucket",
       false,
       {{"use_hostname_bucket", true}},
       "hostnames should be empty for use_hostname_bucket enabled"},
      {"OSTREL without a certificate",
       false,
       {{"hostnames", Json::array({Hostname("a.example.com", "a.edge.net", ostrel)})}},
       "hostname a.example.com: ostrel_certificates or ostrel_cert_id must be provided when "
       "cert_provisioning_type is OSTREL"},
      {"OSTREL with a certificate ID",
       false,
       {{"hostnames",
         Json::array({Hostname("a.example.com", "a.edge.net",
                               {{"cert_provisioning_type", "OSTREL"}, {"ostrel_cert_id", "12"}})})}},
       ""},
      {"OSTREL with both kinds of certificate",
       false,
       {{"hostnames",
         Json::array({Hostname("a.example.com", "a.edge.net",
                               {{"cert_provisioning_type", "OSTREL"},
                                {"ostrel_cert_id", "12"},
                                {"ostrel_certificates", Json::array({{{"rsa_cert_id", "1"}}})}})})}},
       "hostname a.example.com: provide either ostrel_cert_id or ostrel_certificates, not both"},
      {"OSTREL certificates that name none",
       false,
       {{"hostnames", Json::array({Hostname("a.example.com", "a.edge.net",
                                            {{"cert_provisioning_type", "OSTREL"},
                                             {"ostrel_certificates", Json::array({Json::object()})}})})}},
       "hostname a.example.com: at least one of rsa_cert_id or ecdsa_cert_id must be provided in "
       "ostrel_certificates"},
      {"mTLS on another type",
       false,
       {{"hostnames", Json::array({Hostname("a.example.com", "a.edge.net",
                                            {{"mtls", Json::array({{{"ca_set_id", "5"}}})}})})}},
       "hostname a.example.com: mtls can only be set when cert_provisioning_type is OSTREL"},
      {"a certificate ID on another type",
       false,
       {{"hostnames", Json::array({Hostname("a.example.com", "a.edge.net", {{"ostrel_cert_id", "12"}})})}},
       "hostname a.example.com: ostrel_cert_id is only allowed when cert_provisioning_type is 'OSTREL'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only an existing property can lose its hostnames, so `existing` picks the stored state as
    // prior. With a null prior, the same missing `hostnames` is a create without any, which
    // passes.
    auto r = Plan(c.existing ? State() : t_.Null(), Config(c.config));
    if (c.error.empty()) {
      EXPECT_FALSE(r.diagnostics.HasError()) << sdk::testutil::Summaries(r.diagnostics);
    } else {
      // The match is on a part of the text, so further diagnostics beside the expected one do not
      // fail the case.
      EXPECT_THAT(sdk::testutil::Summaries(r.diagnostics), HasSubstr(c.error));
    }
  }
}

// A hostname's value that comes from a resource planned in the same run is judged by the plan of
// the apply, once it is known.
TEST_F(PropertyPlanTest, AHostnameValueFromAResourceNotAppliedYetPasses) {
  namespace value = tfplugin::value;
  // JSON has no way to write an unknown value. The configuration therefore starts without
  // `hostnames`, and the set is built by hand from typed values and attached further down.
  Json config = {{"name", "site"}, {"contract_id", "1"}, {"group_id", "2"}, {"product_id", "3"}};
  // The types are taken from the resource's own schema, so a new hostname field needs no edit
  // here: the loop over the element's attributes picks it up.
  auto type = *sdk::testutil::TypeOf(t_.res).AttributeType("hostnames");
  auto element_type = type.Element();
  const value::Type certs_type = *element_type.AttributeType("ostrel_certificates");
  // One certificates block whose two IDs are both null. With the type known to be OSTREL this
  // would be refused; the case that uses it leaves the type unknown, so no ruling is possible yet.
  const value::Value no_ids = value::Value::List(
      certs_type.Element(),
      {value::Value::Object(certs_type.Element(),
                            {{"rsa_cert_id", value::Value::Null(value::Type::String())},
                             {"ecdsa_cert_id", value::Value::Null(value::Type::String())}})});
  const value::Value unknown = value::Value::Unknown(value::Type::String());
  // The RSA ID is unknown and the ECDSA ID is null. "At least one" may still come true at apply,
  // so the plan has to let it pass.
  const value::Value unknown_id = value::Value::List(
      certs_type.Element(),
      {value::Value::Object(certs_type.Element(),
                            {{"rsa_cert_id", unknown},
                             {"ecdsa_cert_id", value::Value::Null(value::Type::String())}})});
  struct Case {
    const char* name;
    std::map<std::string, value::Value> attrs;
  };
  const std::vector<Case> cases = {
      {"an OSTREL certificate ID",
       {{"cert_provisioning_type", value::Value::String("OSTREL")}, {"ostrel_cert_id", unknown}}},
      {"the certificate type, beside certificates",
       {{"cert_provisioning_type", unknown}, {"ostrel_certificates", no_ids}}},
      {"an ID of the OSTREL certificates",
       {{"cert_provisioning_type", value::Value::String("OSTREL")}, {"ostrel_certificates", unknown_id}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, value::Value> attrs;
    // An object value needs each attribute its type names, so all start as null with their own
    // type. The hostname's two names and then the case's values are laid over them, in that order.
    for (const auto& [name, t] : element_type.Attributes()) attrs[name] = value::Value::Null(t);
    attrs["cname_from"] = value::Value::String("a.example.com");
    attrs["cname_to"] = value::Value::String("a.edge.net");
    for (const auto& [name, v] : c.attrs) attrs[name] = v;
    const value::Value with =
        t_.J(config.dump())
            .WithAttr("hostnames",
                      value::Value::Set(element_type, {value::Value::Object(element_type, attrs)}));
    auto r = Plan(t_.Null(), with);
    EXPECT_FALSE(r.diagnostics.HasError()) << sdk::testutil::Summaries(r.diagnostics);
  }
}

// The hash decides which planned hostname is paired with which stored one, so a change in its text
// makes hostnames look removed and added again. The expected values are written out as the joined
// text to pin each part and its position.
TEST(HashHostnameTest, WhatTheIdentityOfAHostnameIsMadeOf) {
  // Gives the identity of one OSTREL hostname after laying `extra` over the defaults, where the
  // optional parts are empty.
  const auto element = [](const Json& extra) {
    Json h = {{"cname_from", "a"},
              {"cname_to", "b"},
              {"cert_provisioning_type", "OSTREL"},
              {"cname_type", ""},
              {"ostrel_cert_id", ""},
              {"ostrel_certificates", Json::array()},
              {"mtls", Json::array()},
              {"tls_configuration", Json::array()}};
    if (extra.is_object()) h.update(extra);
    // A std::function, so that the lambda can call itself for nested lists and objects. It covers
    // strings, booleans, arrays and objects; numbers have no branch of their own, so test data
    // must stay within these four kinds.
    std::function<sdk::Val(const Json&)> to_val = [&to_val](const Json& j) -> sdk::Val {
      if (j.is_string()) return sdk::Val(j.get<std::string>());
      if (j.is_boolean()) return sdk::Val(j.get<bool>());
      if (j.is_array()) {
        std::vector<sdk::Val> out;
        for (const auto& e : j) out.push_back(to_val(e));
        return sdk::Val(std::move(out));
      }
      std::map<std::string, sdk::Val> out;
      for (const auto& [k, v] : j.items()) out.emplace(k, to_val(v));
      return sdk::Val(std::move(out));
    };
    return HashHostname(to_val(h));
  };
  const Json mtls = {{"mtls", Json::array({{{"ca_set_id", "7"}, {"check_client_ocsp", true}}})},
                     {"tls_configuration", Json::array({{{"cipher_profile", "p1"}}})}};
  const int base = element(Json::object());
  // With neither a certificate ID nor a certificates block, the text ends after the type, without
  // trailing dots.
  EXPECT_EQ(base, sdk::HashString("a.b.OSTREL"));
  EXPECT_EQ(element({{"cname_type", "EDGE_HOSTNAME"}}), base);
  EXPECT_NE(element({{"cname_to", "c"}}), base);
  EXPECT_EQ(element(mtls), base) << "mTLS and TLS count only beside a certificate";
  // A certificate adds its ID, then the CA set and the cipher profile. Empty parts still get their
  // dot, so "9" with neither gives "a.b.OSTREL.9..", and with CA set 7 and profile p1 it gives
  // "a.b.OSTREL.9.7.p1".
  EXPECT_EQ(element({{"ostrel_cert_id", "9"}}), sdk::HashString("a.b.OSTREL.9.."));
  Json with_id = mtls;
  with_id["ostrel_cert_id"] = "9";
  EXPECT_EQ(element(with_id), sdk::HashString("a.b.OSTREL.9.7.p1"));
  // Turning check_client_ocsp from true to false leaves the hash as it was: the flag is no part of
  // the identity.
  with_id["mtls"][0]["check_client_ocsp"] = false;
  EXPECT_EQ(element(with_id), sdk::HashString("a.b.OSTREL.9.7.p1"));
  // A certificates block contributes two parts, RSA and then ECDSA. With "1" and an empty ECDSA
  // ID, followed by an empty CA set and an empty profile, three dots are left at the end.
  EXPECT_EQ(element({{"ostrel_certificates", Json::array({{{"rsa_cert_id", "1"}, {"ecdsa_cert_id", ""}}})}}),
            sdk::HashString("a.b.OSTREL.1..."));
}

TEST_F(PropertyPlanTest, ConfigurationChecks) {
  struct Case {
    const char* name;
    Json config;
    std::string error;  // empty: valid
  };
  // The `rules` cases fall into two groups. Text that is no JSON object (empty, an array, cut
  // short) gets the first message; text that is a valid object but does not decode as a rule tree,
  // such as "behaviors" holding a string, gets the second. The name cases sit on both sides of the
  // limit: 85 bytes pass, 86 do not.
  const std::vector<Case> cases = {
      {"a name of 85 bytes", {{"name", std::string(85, 'a')}}, ""},
      {"a name of 86 bytes",
       {{"name", std::string(86, 'a')}},
       "a name must be longer than 0 characters and shorter than 86 characters"},
      {"an empty name",
       {{"name", ""}},
       "a name must be longer than 0 characters and shorter than 86 characters"},
      {"a name with a space",
       {{"name", "my site"}},
       "a name must only contain letters, numbers, and these characters: . _ -"},
      {"letters, digits, dots, hyphens, underscores", {{"name", "a.B-9_z"}}, ""},
      {"empty rules", {{"rules", ""}}, "rules are not valid JSON"},
      {"rules as an array", {{"rules", "[]"}}, "rules are not valid JSON"},
      {"rules cut short", {{"rules", R"({"rules":{)"}}, "rules are not valid JSON"},
      {"rules that are no rule tree",
       {{"rules", R"({"rules":{"name":"default","behaviors":"none"}})"}},
       "cannot parse rules JSON from config: "},
      {"an empty cname_to",
       {{"hostnames", Json::array({Hostname("a.example.com", "")})}},
       "'cname_to' cannot be empty when hostnames block is defined - See new hostnames schema"},
      {"a CA set that is no number",
       {{"hostnames", Json::array({Hostname("a", "b", {{"mtls", Json::array({{{"ca_set_id", "12a"}}})}})})}},
       "invalid value for ca_set_id (must be a string representing an integer value)"},
      {"the platform's CNAME type",
       {{"hostnames", Json::array({Hostname("a", "b", {{"cname_type", "EDGE_HOSTNAME"}})})}},
       ""},
      {"another CNAME type",
       {{"hostnames", Json::array({Hostname("a", "b", {{"cname_type", "CUSTOM"}})})}},
       "cname_type must be EDGE_HOSTNAME, not \"CUSTOM\""},
      {"a rule format that is no date",
       {{"rule_format", "v1"}},
       "\"rule_format\" must be of the form vYYYY-MM-DD"},
      {"the latest rule format", {{"rule_format", "latest"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only validation runs here, with no prior state and no plan. A valid case must give an empty
    // summary.
    const std::string got = sdk::testutil::Summaries(t_.Validate(Config(c.config)));
    if (c.error.empty()) {
      EXPECT_EQ(got, "");
    } else {
      EXPECT_THAT(got, HasSubstr(c.error));
    }
  }
}

// The three IDs cover the prefix cases: "ctr_1" already has its prefix and gets no second one, "2"
// becomes "grp_2", and an empty product stays empty. The old keys remain beside the new ones,
// while the hostname map and the four lost attributes go.
TEST(UpgradePropV0Test, PrefixesTheIDsAndDropsWhatTheSchemaLost) {
  Json v0 = {{"id", "prp_1"},      {"contract", "ctr_1"},
             {"group", "2"},       {"product", ""},
             {"account", "act_1"}, {"edge_hostnames", {{"a", "b"}}},
             {"rulessha", "abc"},  {"version", 3},
             {"rules", "{}"},      {"hostnames", {{"www.example.com", "www.example.com.edge.net"}}}};
  auto up = UpgradePropV0(Context::Background(), v0, {});
  ASSERT_TRUE(up.ok());
  EXPECT_EQ(*up, (Json{{"id", "prp_1"},
                       {"contract", "ctr_1"},
                       {"contract_id", "ctr_1"},
                       {"group", "grp_2"},
                       {"group_id", "grp_2"},
                       {"product", ""},
                       {"product_id", ""},
                       {"rules", "{}"}}));
}

TEST(PropertyRulesStateFuncTest, OnlyAJSONStringLosesItsSurroundings) {
  // Objects, arrays and text that is no JSON come back byte for byte, spaces included. A JSON
  // string or null comes back without the blanks around it, so " null " becomes "null" while "
  // nonsense" keeps its leading space.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\n  \"rules\" : { \"name\": \"default\" }\n}", "{\n  \"rules\" : { \"name\": \"default\" }\n}"},
      {"  \"a text\"  ", "\"a text\""},
      {" null ", "null"},
      {"not json", "not json"},
      {" nonsense", " nonsense"},
      {"[1, 2]", "[1, 2]"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(PropertyRulesStateFunc(sdk::Val(in)), out) << in;
}

TEST(ComplianceRecordBlockTest, ExactlyOneReason) {
  // A resource with this single attribute is enough to validate the block by itself, without the
  // other attributes of a resource that uses it.
  sdk::Resource r;
  r.schema = {{"compliance_record", sdk::ListOf(ComplianceRecordBlock()).Optional().MaxItems(1)}};
  const auto check = [&r](const std::string& record) {
    return sdk::testutil::Summaries(sdk::ValidateConfig(r.schema, sdk::testutil::J(r, record)));
  };
  // One reason passes, two are refused and an empty record is refused too, so the rule demands
  // exactly one rather than at most one.
  EXPECT_EQ(check(R"({"compliance_record":[{"noncompliance_reason_emergency":[{"ticket_id":"T-1"}]}]})"), "");
  EXPECT_THAT(check(R"({"compliance_record":[{"noncompliance_reason_emergency":[{"ticket_id":"T-1"}],)"
                    R"("noncompliance_reason_other":[{"ticket_id":"T-2"}]}]})"),
              HasSubstr("only one of"));
  EXPECT_THAT(check(R"({"compliance_record":[{}]})"), HasSubstr("one of"));
}

}  // namespace
}  // namespace tivrak::provider::products::property
