// The advanced settings under the test driver against the model's settings: every member through
// create, an empty second plan, update, import in each ID form and a destroy that resets it; then
// the changes of target that replace or are refused, and a setting whose configuration vanished.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"
#include "provider/products/appsec/testsupport/fake_replies.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::FakeAppSec;
using tivrak::testing::producte2e::Config;

// Fixture of the tests below. A test makes a configuration in the model platform, applies
// Terraform text through a driver, and then checks two sides separately: the driver's state, and
// through Stored() what the platform holds.
class SettingsE2E : public testsupport::AppSecE2E {
 protected:
  // The flows check the settings the platform holds member by member.
  SettingsE2E() : AppSecE2E({.documents_as_sent = true}) {}

  // A configuration made outside Terraform with the policy "P_1"; its ID.
  int64_t Site() { return AddSite({{"a.example.com"}, {{"P_1", "main"}}}); }
  // Looks in the newest version, the last key of the version map. An empty policy asks for the
  // configuration's own setting. The answer is a null JSON value both when the configuration is
  // gone and when the setting was never written, so a Holds() check with members to find fails on
  // it rather than crashing.
  json Stored(int64_t config_id, const std::string& policy, const std::string& kind) {
    auto c = api_->GetConfig(config_id);
    if (!c) return nullptr;
    const auto& settings = c->versions.rbegin()->second.settings;
    auto it = settings.find(FakeAppSec::Setting(policy, kind));
    return it == settings.end() ? json() : it->second;
  }

  // Runs the row of Members() with this type from create to destroy. It returns void because the
  // ASSERT macros inside leave the function early.
  void Lifecycle(const std::string& type);
};

// Every member of `want` is in `got` with that value.
::testing::AssertionResult Holds(const json& got, const json& want) {
  // The comparison is one-sided: members of got that want does not name are ignored, while a named
  // member must be equal as a whole, nested objects included. So {"override": true} accepts a full
  // logging document, and an empty want accepts anything, even null.
  for (const auto& [k, v] : want.items()) {
    if (!got.contains(k) || got[k] != v) {
      return ::testing::AssertionFailure() << k << " is " << (got.contains(k) ? got[k].dump() : "absent")
                                           << ", not " << v.dump() << " in " << got.dump();
    }
  }
  return ::testing::AssertionSuccess();
}

// One row of the lifecycle table: what the user configures at create and update, and what the
// platform and the state must show for it afterwards. The configuration ID and the policy are
// added when the row is run, since the ID is not known before.
struct Member {
  std::string type;
  std::string kind;  // the setting's path below advanced-settings
  // When false, security_policy_id is left out and the setting is looked up under the empty
  // policy.
  bool on_policy;    // created for policy P_1
  json create, update;
  // Checked with Holds(), so these may be partial documents. An empty object as reset leaves the
  // reset value unchecked, though the destroy itself must still succeed.
  json written, updated, reset;  // what the platform holds after each step
  // For a configuration with ID 7, "" gives "7", ":" gives "7:" and ":P_1" gives "7:P_1". The
  // import suffixes are built the same way and may hold a second accepted form, as for attack
  // payload logging.
  std::string id_suffix;         // after the configuration ID
  std::vector<std::string> import_suffixes;
};

// Documents are written with their keys out of order and spaced, as users write them.
std::vector<Member> Members() {
  // The keys differ in order and spacing from a normalised document, so the empty second plan also
  // shows that formatting alone is no change.
  const std::string logging = R"({ "standardHeaders": {"type": "only", "values": ["Accept", "Host"]},
                                   "allowSampling": true, "cookies": {"type": "all"},
                                   "customHeaders": {"type": "none"}, "override": true })";
  // Changes real values, such as allowSampling and the cookies type, so that the update has
  // something to write, and also turns the order of the standard header values around.
  const std::string logging2 = R"({"allowSampling": false, "cookies": {"type": "none"},
                                   "customHeaders": {"type": "all"}, "override": true,
                                   "standardHeaders": {"type": "only", "values": ["Host", "Accept"]}})";
  // The rows are filled by position, in the order of the struct's fields. A new row is picked up
  // by the test of vanished configurations without further work, but its lifecycle runs only once
  // a test below names its type. That same test takes the first row for its 409 case, so
  // reordering changes which member is covered there.
  return {
      {"tivrak_appsec_advanced_settings_logging", "logging", true,
       {{"logging", logging}},
       {{"logging", logging2}},
       {{"allowSampling", true}, {"override", true}},
       {{"allowSampling", false}, {"cookies", {{"type", "none"}}}},
       {{"allowSampling", false}, {"override", false}},
       ":P_1",
       {":P_1"}},
      {"tivrak_appsec_advanced_settings_attack_payload_logging", "logging/attack-payload", false,
       {{"attack_payload_logging",
         R"({"responseBody": {"type": "NONE"}, "enabled": true, "requestBody": {"type": "ATTACK_PAYLOAD"}})"}},
       {{"attack_payload_logging",
         R"({"enabled": true, "requestBody": {"type": "NONE"}, "responseBody": {"type": "NONE"}})"}},
       {{"enabled", true}, {"responseBody", {{"type", "NONE"}}}},
       {{"requestBody", {{"type", "NONE"}}}},
       {{"enabled", true}, {"override", false}, {"requestBody", {{"type", "ATTACK_PAYLOAD"}}},
        {"responseBody", {{"type", "ATTACK_PAYLOAD"}}}},
       ":",
       {"", ":"}},
      {"tivrak_appsec_advanced_settings_request_body", "request-body", true,
       {{"request_body_inspection_limit", "16"}},
       {{"request_body_inspection_limit", "32"}, {"request_body_inspection_limit_override", false}},
       {{"requestBodyInspectionLimitInKB", "16"}, {"override", true}},
       {{"requestBodyInspectionLimitInKB", "32"}, {"override", false}},
       {{"requestBodyInspectionLimitInKB", "default"}, {"override", false}},
       ":P_1",
       {":P_1"}},
      {"tivrak_appsec_advanced_settings_prefetch", "prefetch", false,
       {{"enable_app_layer", true}, {"all_extensions", false}, {"extensions", {"jpg", "css"}},
        {"enable_rate_controls", false}},
       {{"enable_app_layer", true},
        {"all_extensions", true},
        {"extensions", nullptr},
        {"enable_rate_controls", true}},
       {{"enableAppLayer", true}, {"allExtensions", false}, {"enableRateControls", false}},
       {{"allExtensions", true}, {"enableRateControls", true}},
       {{"enableAppLayer", false}, {"allExtensions", false}, {"enableRateControls", false}},
       "",
       {""}},
      {"tivrak_appsec_advanced_settings_pragma_header", "pragma-header", true,
       {{"pragma_header", R"({"excludeCondition": [{"type": "requestHeaderValueMatch", "positiveMatch": true,
          "header": "", "value": ["x"], "name": "", "valueCase": false, "valueWildcard": false,
          "useHeaders": false}], "action": "REMOVE"})"}},
       {{"pragma_header", R"({"action": "REMOVE", "conditionOperator": "OR"})"}},
       {{"action", "REMOVE"}},
       {{"conditionOperator", "OR"}},
       json::object(),
       ":P_1",
       {":P_1"}},
      {"tivrak_appsec_advanced_settings_evasive_path_match", "evasive-path-match", false,
       {{"enable_path_match", true}},
       {{"enable_path_match", false}},
       {{"enablePathMatch", true}},
       {{"enablePathMatch", false}},
       {{"enablePathMatch", false}},
       "",
       {""}},
      {"tivrak_appsec_advanced_settings_ukw_penalty_box", "ukw-penalty-box", false,
       {{"block_duration", 30},
        {"qualification_exclusions", {{{"attack_groups", {"SQL"}}, {"rules", {950001}}}}}},
       {{"block_duration", 45}, {"qualification_exclusions", {json::object()}}},
       {{"blockDuration", 30}, {"qualificationExclusions", {{"attackGroups", {"SQL"}}, {"rules", {950001}}}}},
       {{"blockDuration", 45}, {"qualificationExclusions", json::object()}},
       {{"blockDuration", 10}},
       "",
       {""}},
      {"tivrak_appsec_advanced_settings_ja4_fingerprint", "ja4-fingerprint", false,
       {{"header_names", {"X-B", "X-A", "X-B"}}},
       {{"header_names", {"X-A"}}},
       {{"headerNames", {"X-B", "X-A", "X-B"}}},
       {{"headerNames", {"X-A"}}},
       json::object(),
       "",
       {""}},
      {"tivrak_appsec_advanced_settings_pii_learning", "pii-learning", false,
       {{"enable_pii_learning", true}},
       {{"enable_pii_learning", false}},
       {{"enablePiiLearning", true}},
       {{"enablePiiLearning", false}},
       {{"enablePiiLearning", false}},
       "",
       {""}},
  };
}

// One member through its lifecycle; each is a test of its own, so the flows spread over shards.
void SettingsE2E::Lifecycle(const std::string& type) {
  // Kept in a local because m below refers into it for the rest of the function.
  const std::vector<Member> members = Members();
  // A type that no row has, such as a misspelt one, stops the test at the assertion instead of
  // dereferencing the end iterator.
  auto found = std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.type == type; });
  ASSERT_NE(found, members.end());
  const Member& m = *found;
  {
    // The setting gets a configuration of its own, with one version that is not live.
    const int64_t id = Site();
    const std::string policy = m.on_policy ? "P_1" : "";
    const std::string addr = m.type + ".s";
    // Takes the attributes by value, so adding the configuration ID and policy leaves the table
    // row untouched. The data source depends on the resource; without that it could be read before
    // the setting is written and show the old value.
    auto config = [&](json attrs) {
      attrs["config_id"] = id;
      if (m.on_policy) attrs["security_policy_id"] = "P_1";
      json data = {{"config_id", id}, {"depends_on", {addr}}};
      if (m.on_policy) data["security_policy_id"] = "P_1";
      return Config().Resource(m.type, "s", attrs).Data(m.type, "d", data).str();
    };
    // This driver keeps its state through create, update and destroy. The imports further down use
    // drivers of their own, which start with no state.
    auto d = NewDriver();
    std::string cfg = config(m.create);
    auto created = d->Apply(cfg);
    ASSERT_TRUE(created.ok()) << created.Report();
    // Right after the create, a refresh finds nothing changed outside Terraform; but for attack
    // payload logging, whose `override` the platform fills in and a refresh takes.
    tfdriver::PlanOptions refresh_only;
    // A refresh-only plan compares the stored state with the platform and leaves the configuration
    // out, so it shows drift that an ordinary plan could hide.
    refresh_only.refresh_only = true;
    auto drift = d->Plan(cfg, refresh_only);
    // The check works both ways: the other members must show no drift, and attack payload logging
    // must show some, so the test also fails if its filled-in override stops appearing.
    EXPECT_EQ(drift.Empty(), m.type != "tivrak_appsec_advanced_settings_attack_payload_logging") << drift.Report();
    ExpectEmptyPlan(*d, cfg);
    // The suffix proves the ID form: the bare configuration ID, a trailing colon, or the policy
    // after the colon.
    EXPECT_EQ(d->StateString(addr, "id"), std::to_string(id) + m.id_suffix);
    // Looks at the platform itself, since a correct state alone would not prove that the write
    // arrived.
    EXPECT_TRUE(Holds(Stored(id, policy, m.kind), m.written));
    const std::string shown = d->StateString("data." + m.type + ".d", "json");
    // An absent json output comes back as an empty string, on which json::parse would throw.
    // Parsing "{}" instead turns it into an ordinary failed check that names the missing member.
    EXPECT_TRUE(Holds(json::parse(shown.empty() ? "{}" : shown), m.written)) << "the data source reads it back";
    EXPECT_FALSE(d->StateString("data." + m.type + ".d", "output_text").empty());

    // Same resource address with new values, so the driver plans against the state the create
    // left.
    cfg = config(m.update);
    auto updated = d->Apply(cfg);
    ASSERT_TRUE(updated.ok()) << updated.Report();
    ASSERT_NE(updated.FindChange(addr), nullptr);
    // An update in place is required: the target stays the same, and a replacement would reset the
    // setting in between.
    EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate);
    ExpectEmptyPlan(*d, cfg);
    EXPECT_TRUE(Holds(Stored(id, policy, m.kind), m.updated));

    // Runs against the updated platform value. An import must fill in enough of the state that the
    // update's configuration plans no change, whichever ID form was used.
    for (const std::string& suffix : m.import_suffixes) {
      SCOPED_TRACE("import " + std::to_string(id) + suffix);
      auto fresh = NewDriver();
      auto imported = fresh->Import(cfg, addr, std::to_string(id) + suffix);
      ASSERT_TRUE(imported.ok()) << imported.Report();
      ExpectEmptyPlan(*fresh, cfg);
      // It stores what the update stored, but for a document, which it holds in the platform's
      // form (the import section says so).
      if (suffix == m.id_suffix) {
        // Compares the imported state with the one that went through create and update. This is
        // done only for the suffix the resource uses itself, because another accepted form need
        // not lead to the same stored ID.
        tfplugin::value::Value want = *d->StateValue(addr), got = *fresh->StateValue(addr);
        for (const auto& [name, value] : m.update.items()) {
          // A string value that starts with a brace is a JSON document. It is set to null on both
          // sides, so the remaining attributes are still compared: for logging the document drops
          // out, while a body limit of "32" is compared as it is.
          if (value.is_string() && value.get<std::string>().starts_with("{")) {
            const auto none = tfplugin::value::Value::Null(tfplugin::value::Type::String());
            want = want.WithAttr(name, none);
            got = got.WithAttr(name, none);
          }
        }
        // Comparing the printed forms makes a failure show both states in full.
        EXPECT_EQ(got.DebugString(), want.DebugString());
      }
    }

    // Uses the original driver, whose state still holds the resource; the imports did not touch
    // it.
    auto destroyed = d->Destroy(cfg);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(d->StateValue(addr).has_value());
    // The setting itself cannot be deleted, so the proof of a destroy is its default value on the
    // platform, next to the empty state checked above.
    EXPECT_TRUE(Holds(Stored(id, policy, m.kind), m.reset)) << "destroy resets the setting";
    // All the writes went into the one editable version. A second version here would mean that
    // some step cloned it without need.
    EXPECT_EQ(api_->GetConfig(id)->versions.size(), 1u) << "nothing live: no clone";
  }
  ExpectSigned();
}

// The family's full flow through the binary and in process; every other member in process.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(SettingsE2E, Logging) { Lifecycle("tivrak_appsec_advanced_settings_logging"); }

// Adds nothing to the fixture. It gives the lifecycle tests a suite name of their own, which is
// instantiated separately from SettingsE2E.
class SettingsTableE2E : public SettingsE2E {};

// One test for each row apart from logging, which has its own flow above. A row added to Members()
// needs a line here too, or its lifecycle does not run.
TEST_P(SettingsTableE2E, AttackPayloadLogging) { Lifecycle("tivrak_appsec_advanced_settings_attack_payload_logging"); }
TEST_P(SettingsTableE2E, RequestBody) { Lifecycle("tivrak_appsec_advanced_settings_request_body"); }
TEST_P(SettingsTableE2E, Prefetch) { Lifecycle("tivrak_appsec_advanced_settings_prefetch"); }
TEST_P(SettingsTableE2E, PragmaHeader) { Lifecycle("tivrak_appsec_advanced_settings_pragma_header"); }
TEST_P(SettingsTableE2E, EvasivePathMatch) { Lifecycle("tivrak_appsec_advanced_settings_evasive_path_match"); }
TEST_P(SettingsTableE2E, UkwPenaltyBox) { Lifecycle("tivrak_appsec_advanced_settings_ukw_penalty_box"); }
TEST_P(SettingsTableE2E, JA4Fingerprint) { Lifecycle("tivrak_appsec_advanced_settings_ja4_fingerprint"); }
TEST_P(SettingsTableE2E, PIILearning) { Lifecycle("tivrak_appsec_advanced_settings_pii_learning"); }

// A derived suite does not take over the instantiation of its base, so the parameterised tests
// above need this one besides the one at the end for SettingsE2E.
TIVRAK_PRODUCT_E2E_MODES(SettingsTableE2E);

// The reference page's example, as users copy it: its condition leaves out `header`, `name`,
// `valueCase` and `valueWildcard`, which the read stores empty or false.
TEST_P(SettingsE2E, ThePragmaHeaderOfTheExampleConverges) {
  // The directory macro and the path are joined as adjacent string literals. A file that cannot be
  // opened yields an empty text, which the assertion on its content then reports.
  std::ifstream in(APPSEC_EXAMPLES "/resources/tivrak_appsec_advanced_settings_pragma_header/resource.tf");
  std::stringstream example;
  example << in.rdbuf();
  const std::string cfg = example.str();
  // Also guards the replacement further down, which relies on this range being present in the
  // text.
  ASSERT_NE(cfg.find("192.0.2.0/24"), std::string::npos) << cfg;
  // The configuration has to exist before the example is applied. No policy is added, and the
  // setting is looked up below as the configuration's own.
  const int64_t id = api_->AddConfig("Storefront", {"a.example.com"});
  const std::string addr = "tivrak_appsec_advanced_settings_pragma_header.example";

  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const json sent = Stored(id, "", "pragma-header");
  // Must hold before the first condition is indexed below.
  ASSERT_EQ(sent["excludeCondition"].size(), 1u) << sent;
  EXPECT_FALSE(sent["excludeCondition"][0].contains("valueCase")) << "the document goes as written";
  EXPECT_FALSE(json::parse(d->StateString(addr, "pragma_header"))["excludeCondition"][0].contains("valueCase"))
      << "and is stored as planned";
  // A refresh right after the create finds nothing changed outside Terraform: the platform's form
  // of the same record keeps the configured text.
  tfdriver::PlanOptions refresh_only;
  refresh_only.refresh_only = true;
  auto drifted = d->Plan(cfg, refresh_only);
  EXPECT_TRUE(drifted.Empty()) << drifted.Report();
  // The plan before this only reports; this refresh rewrites the state, so the text kept in it can
  // be checked for members the platform would have filled in.
  ASSERT_TRUE(d->Refresh(cfg).ok());
  const json kept = json::parse(d->StateString(addr, "pragma_header"));
  EXPECT_FALSE(kept["excludeCondition"][0].contains("valueCase")) << kept;

  // A changed value is a change.
  std::string other = cfg;
  // The 12 is the length of the range being replaced. Only the first occurrence changes, and the
  // rest of the example stays the same, so the update below is due to this value alone.
  other.replace(other.find("192.0.2.0/24"), 12, "198.51.100.0/24");
  auto changed = d->Apply(other);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  ExpectAction(changed, addr, tfdriver::Action::kUpdate);
  // The whole list is compared, so a leftover of the old range would fail as well.
  EXPECT_EQ(Stored(id, "", "pragma-header")["excludeCondition"][0]["value"], json({"198.51.100.0/24"}));
  ExpectEmptyPlan(*d, other);

  // So is a member the configuration leaves out that the platform now holds otherwise.
  json edited = Stored(id, "", "pragma-header");
  // A member left out counts as false when it is read, so true is a real difference. Were each
  // missing member ignored in the comparison, this change would go unnoticed.
  edited["excludeCondition"][0]["valueCase"] = true;
  // Writes straight into the model, past the provider, as someone editing the setting elsewhere
  // would.
  api_->ChangeSetting(id, FakeAppSec::Setting("", "pragma-header"), edited);
  auto drift = d->Plan(other);
  ASSERT_TRUE(drift.ok()) << drift.Report();
  ExpectAction(drift, addr, tfdriver::Action::kUpdate);
  ASSERT_TRUE(d->Apply(other).ok());
  // The apply sends the configured document again as a whole, which drops the member added from
  // outside.
  EXPECT_FALSE(Stored(id, "", "pragma-header")["excludeCondition"][0].contains("valueCase"));
  ExpectEmptyPlan(*d, other);
  ExpectSigned();
}

// The configuration's setting and a policy's are separate objects, so moving between them must
// reset one and write the other. An update in place would leave the old target switched on.
TEST_P(SettingsE2E, GainingOrLosingAPolicyReplacesTheSetting) {
  const int64_t id = Site();
  const std::string addr = "tivrak_appsec_advanced_settings_evasive_path_match.s";
  // An empty policy leaves the attribute out altogether instead of sending an empty string, since
  // it is the presence of the attribute that decides the target.
  auto config = [&](std::string policy) {
    json attrs = {{"config_id", id}, {"enable_path_match", true}};
    if (!policy.empty()) attrs["security_policy_id"] = policy;
    return Config().Resource("tivrak_appsec_advanced_settings_evasive_path_match", "s", attrs).str();
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(config("")).ok());
  EXPECT_EQ(Stored(id, "", "evasive-path-match")["enablePathMatch"], true);

  auto moved = d->Apply(config("P_1"));
  ASSERT_TRUE(moved.ok()) << moved.Report();
  ASSERT_NE(moved.FindChange(addr), nullptr);
  // The delete comes first and works on the old target taken from the state; the create then
  // writes the new one. The two stored values below show both halves.
  EXPECT_EQ(moved.FindChange(addr)->action, tfdriver::Action::kDeleteThenCreate);
  ExpectEmptyPlan(*d, config("P_1"));
  // The ID follows the new target, so later reads and the destroy go to the policy.
  EXPECT_EQ(d->StateString(addr, "id"), std::to_string(id) + ":P_1");
  EXPECT_EQ(Stored(id, "", "evasive-path-match")["enablePathMatch"], false) << "the old target is reset";
  EXPECT_EQ(Stored(id, "P_1", "evasive-path-match")["enablePathMatch"], true);

  // The opposite move: losing the policy must reset the policy's setting and bring back the bare
  // configuration ID.
  auto back = d->Apply(config(""));
  ASSERT_TRUE(back.ok()) << back.Report();
  EXPECT_EQ(back.FindChange(addr)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_EQ(Stored(id, "P_1", "evasive-path-match")["enablePathMatch"], false);
  EXPECT_EQ(d->StateString(addr, "id"), std::to_string(id));
  ExpectSigned();
}

// The same for a setting that reads its target from its attributes: the configuration-wide limit
// is reset rather than left as written.
TEST_P(SettingsE2E, AnAttributeDrivenSettingGainingAPolicyIsReplaced) {
  // The member's ID keeps a trailing colon when it has no policy, unlike the setting in the test
  // before, yet the replacement has to come out the same.
  const int64_t id = Site();
  const std::string addr = "tivrak_appsec_advanced_settings_request_body.s";
  auto config = [&](std::string policy) {
    json attrs = {{"config_id", id}, {"request_body_inspection_limit", "16"}};
    if (!policy.empty()) attrs["security_policy_id"] = policy;
    return Config().Resource("tivrak_appsec_advanced_settings_request_body", "s", attrs).str();
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(config("")).ok());
  auto moved = d->Apply(config("P_1"));
  ASSERT_TRUE(moved.ok()) << moved.Report();
  ASSERT_NE(moved.FindChange(addr), nullptr);
  EXPECT_EQ(moved.FindChange(addr)->action, tfdriver::Action::kDeleteThenCreate);
  ExpectEmptyPlan(*d, config("P_1"));
  EXPECT_EQ(d->StateString(addr, "id"), std::to_string(id) + ":P_1");
  // The old target holds the platform's default again and not the "16" it was given, so the delete
  // reached the configuration and not the policy.
  EXPECT_EQ(Stored(id, "", "request-body")["requestBodyInspectionLimitInKB"], "default");
  // The configuration does not mention the override, yet the write for the policy carries it as
  // true; the table's request-body row covers turning it off explicitly.
  EXPECT_TRUE(Holds(Stored(id, "P_1", "request-body"), {{"requestBodyInspectionLimitInKB", "16"}, {"override", true}}));
}

TEST_P(SettingsE2E, AnotherConfigurationOrPolicyIsRefusedAtPlan) {
  const int64_t id = Site();
  // The second policy really exists in version 1, so the refusal below comes from comparing it
  // with the resource's ID and not from a policy that cannot be found.
  api_->AddPolicy(id, 1, "P_2", "second");
  // The pragma header is held to its target like every other setting.
  auto config = [&](int64_t config_id, const std::string& policy) {
    return Config()
        .Resource("tivrak_appsec_advanced_settings_pragma_header", "s",
                  {{"config_id", config_id}, {"security_policy_id", policy}, {"pragma_header", R"({"action":"REMOVE"})"}})
        .str();
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(config(id, "P_1")).ok());
  // Gaining or losing a policy replaces a setting, but naming a different configuration or policy
  // is an error, and the message must show both the configured value and the one from the ID.
  auto other_config = d->Plan(config(id + 1, "P_1"));
  EXPECT_TRUE(other_config.HasError(fmt::format(
      "config_id value {} specified in configuration differs from resource ID's value {}", id + 1, id)))
      << other_config.Report();
  auto other_policy = d->Plan(config(id, "P_2"));
  EXPECT_TRUE(other_policy.HasError("security_policy_id value P_2 specified in configuration differs from "
                                    "resource ID's value P_1"))
      << other_policy.Report();
  // The refused plans must leave the state as it was, so the original configuration still has
  // nothing to change.
  ExpectEmptyPlan(*d, config(id, "P_1"));
}

// A limit the platform would refuse is refused at validate: nothing is sent, no version cloned.
TEST_P(SettingsE2E, ALimitOutOfTheSetIsRefusedBeforeAnythingIsSent) {
  // The configuration is placed directly in the model, so it adds nothing to the request count
  // checked at the end.
  const int64_t id = Site();
  auto config = [&](const std::string& limit) {
    return Config()
        .Resource("tivrak_appsec_advanced_settings_request_body", "s",
                  {{"config_id", id}, {"request_body_inspection_limit", limit}})
        .str();
  };
  auto d = NewDriver();
  // A number outside the set, a wrongly capitalised word and an empty string: the match is exact,
  // and an empty value is not treated as left out.
  for (const char* limit : {"64", "Default", ""}) {
    SCOPED_TRACE(limit);
    auto refused = d->Validate(config(limit));
    EXPECT_TRUE(refused.HasError("expected request_body_inspection_limit to be one of")) << refused.Report();
  }
  auto applied = d->Apply(config("64"));
  EXPECT_FALSE(applied.ok());
  // Covers the whole test: neither the validations nor the failed apply sent a request, not even a
  // read.
  EXPECT_EQ(fp_.RequestCount(), 0u);
  EXPECT_FALSE(d->StateValue("tivrak_appsec_advanced_settings_request_body.s").has_value());
}

// A block duration of 0 is no duration the update can send (the toolkit reads it as none): the
// plan refuses it at `block_duration`, on an update as at a create, before any version is made.
TEST_P(SettingsE2E, ABlockDurationOfZeroIsRefusedAtPlan) {
  const int64_t id = Site();
  auto config = [&](int64_t minutes) {
    return Config()
        .Resource(
            "tivrak_appsec_advanced_settings_ukw_penalty_box", "s",
            {{"config_id", id}, {"block_duration", minutes}, {"qualification_exclusions", {json::object()}}})
        .str();
  };
  auto d = NewDriver();
  // The setting has to exist first, so that the plan with 0 is an update and not a create.
  ASSERT_TRUE(d->Apply(config(30)).ok());
  // Marks where the create's requests end, so its writes are not counted against the refused plan.
  const size_t before = fp_.RequestCount();
  auto refused = d->Plan(config(0));
  EXPECT_TRUE(refused.HasError("provided value cannot be 0")) << refused.Report();
  // Exactly one error is expected, which also makes it sound to look at the first entry and its
  // path.
  ASSERT_EQ(refused.Errors().size(), 1u) << refused.Report();
  ASSERT_TRUE(refused.Errors()[0].path.has_value()) << refused.Report();
  EXPECT_EQ(refused.Errors()[0].path->ToString(), "block_duration");
  const auto sent = fp_.Requests();
  // The plan may read, because it refreshes the existing setting, but a write here would mean that
  // a version was cloned or changed for a refused value.
  for (size_t i = before; i < sent.size(); ++i)
    EXPECT_TRUE(sent[i].read) << sent[i].method << " " << sent[i].path;
  // A driver without state covers the create, where the value is refused as early as validate.
  EXPECT_TRUE(NewDriver()->Validate(config(0)).HasError("provided value cannot be 0"));
}

// The configuration went between the refresh and the destroy: every member's reset is answered
// 404 and the destroy succeeds; a reset refused otherwise fails and keeps the setting.
TEST_P(SettingsE2E, AResetThatFindsTheConfigurationGoneSucceedsAnotherFailureKeepsIt) {
  // Nine rows answered 404 and the first one once more answered 409, ten cases in all.
  std::vector<std::pair<Member, int>> cases;
  for (const Member& m : Members()) cases.emplace_back(m, 404);
  cases.emplace_back(Members().front(), 409);
  for (const auto& [m, status] : cases) {
    SCOPED_TRACE(m.type + " answered " + std::to_string(status));
    // A new configuration for each case keeps the replies apart, since the paths they match
    // contain its ID.
    const int64_t id = Site();
    json attrs = m.create;
    attrs["config_id"] = id;
    if (m.on_policy) attrs["security_policy_id"] = "P_1";
    const std::string addr = m.type + ".s", cfg = Config().Resource(m.type, "s", attrs).str();
    auto d = NewDriver();
    auto created = d->Apply(cfg);
    ASSERT_TRUE(created.ok()) << created.Report();
    // The table does not say which method a reset uses, so a reply is prepared for each of the
    // three. They are set up after the create, which must still go through, and leave out GET, so
    // the refresh before the destroy still finds the setting.
    for (const char* method : {"PUT", "POST", "DELETE"}) {
      fp_.ExpectMatching(method, "/appsec/v1/configs/" + std::to_string(id) + "/.+")
          .Reply(testsupport::replies::Problem(status, status == 404 ? "Not Found" : "Conflict"))
          .Times(1);
    }
    auto destroyed = d->Destroy(cfg);
    // With 404 the destroy succeeds and the state is emptied, as there is nothing left to reset.
    // With 409 all three checks turn around: the error is passed on and the setting stays in the
    // state, so a later destroy can try again.
    EXPECT_EQ(destroyed.ok(), status == 404) << destroyed.Report();
    EXPECT_EQ(d->StateValue(addr).has_value(), status != 404);
    EXPECT_EQ(destroyed.HasError("Conflict"), status != 404) << destroyed.Report();
  }
}

TEST_P(SettingsE2E, AVanishedConfigurationIsRemovedAtRefresh) {
  const int64_t id = Site();
  auto config = [&](const std::string& limit) {
    return Config()
        .Resource("tivrak_appsec_advanced_settings_request_body", "s",
                  {{"config_id", id}, {"request_body_inspection_limit", limit}})
        .str();
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(config("8")).ok());
  // Without a policy this member's ID ends in a colon, so the read after the removal starts from
  // that form.
  EXPECT_EQ(d->StateString("tivrak_appsec_advanced_settings_request_body.s", "id"), std::to_string(id) + ":");
  // Takes the configuration away behind the provider's back, between the apply and the refresh.
  api_->RemoveConfig(id);
  auto refreshed = d->Refresh(config("8"));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  // The refresh itself succeeds: the resource leaves the state with a warning, and the next plan
  // could create it afresh.
  EXPECT_FALSE(d->StateValue("tivrak_appsec_advanced_settings_request_body.s").has_value());
  bool warned = false;
  // One matching warning is enough; other warnings do not fail the test.
  for (const auto& w : refreshed.Warnings()) warned |= w.summary.find("not found") != std::string::npos;
  EXPECT_TRUE(warned) << refreshed.Report();
}

// The setting was written, the read right after answers 404: the apply fails and keeps it,
// tainted; the next apply writes it again and a destroy resets it.
TEST_P(SettingsE2E, ASettingNotShownRightAfterItsCreateStaysInState) {
  const int64_t id = Site();
  const std::string addr = "tivrak_appsec_advanced_settings_evasive_path_match.s";
  const std::string cfg = Config()
                              .Resource("tivrak_appsec_advanced_settings_evasive_path_match", "s",
                                        {{"config_id", id}, {"enable_path_match", true}})
                              .str();
  // Answers one GET and then stands aside. A create has no state to refresh, so the first read of
  // this setting is the one after its write, and later reads reach the model again.
  fp_.ExpectMatching("GET", ".*/advanced-settings/evasive-path-match")
      .Reply(404, R"({"title":"Not Found","status":404})")
      .Times(1);
  auto d = NewDriver();
  auto failed = d->Apply(cfg);
  const std::string unread = "could not read the Advanced Settings Evasive Path Match of version 1 of "
                             "configuration ";
  // The configuration still exists, so the 404 is reported as a failed read and not taken as a
  // sign that the setting is gone.
  EXPECT_TRUE(failed.HasError(unread + std::to_string(id) + ", which the platform lists")) << failed.Report();
  // Must hold before the entry is dereferenced for its tainted mark.
  ASSERT_NE(d->state().Find(addr), nullptr) << failed.Report();
  EXPECT_TRUE(d->state().Find(addr)->tainted);
  EXPECT_EQ(d->StateString(addr, "id"), std::to_string(id));
  // The write had reached the platform before the read failed. Dropping the resource from the
  // state would leave this value with nothing to reset it.
  EXPECT_EQ(Stored(id, "", "evasive-path-match")["enablePathMatch"], true);

  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  // Terraform replaces a tainted resource even when its configuration has not changed, so the
  // second apply resets the setting and then writes it again.
  EXPECT_EQ(replaced.FindChange(addr)->action, tfdriver::Action::kDeleteThenCreate);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_FALSE(d->StateValue(addr).has_value());
  EXPECT_EQ(Stored(id, "", "evasive-path-match")["enablePathMatch"], false) << "destroy resets the setting";
  ExpectSigned();
}

TEST_P(SettingsE2E, SlowPostAndTheProtectionSwitches) {
  const int64_t id = Site();
  const std::string slow = "tivrak_appsec_slow_post.s";
  // Each name becomes a type such as tivrak_appsec_rate_protection. The order matters, as the
  // flags passed to config below are matched to these names by position.
  const std::vector<std::string> switches = {"rate", "reputation", "slowpost", "api_constraints"};
  // The list of flags must be as long as switches. The period and the timeout stay fixed, so
  // between two calls only the action, the rate and the switches can differ.
  auto config = [&](const std::string& action, int rate, std::vector<bool> on) {
    Config c;
    c.Resource("tivrak_appsec_slow_post", "s",
               {{"config_id", id},
                {"security_policy_id", "P_1"},
                {"slow_rate_action", action},
                {"slow_rate_threshold_rate", rate},
                {"slow_rate_threshold_period", 30},
                {"duration_threshold_timeout", 10}});
    for (size_t i = 0; i < switches.size(); ++i) {
      c.Resource("tivrak_appsec_" + switches[i] + "_protection", "p",
                 {{"config_id", id}, {"security_policy_id", "P_1"}, {"enabled", on[i]}});
    }
    // Depends on the resource, so that the data source reads the setting after it was written.
    c.Data("tivrak_appsec_slow_post", "d", {{"config_id", id}, {"security_policy_id", "P_1"}, {"depends_on", {slow}}});
    return c.str();
  };
  // Asks the model anew on every call and returns a copy, so a check sees the switches as they are
  // after the step just taken.
  auto protections = [&] { return api_->GetConfig(id)->versions.rbegin()->second.policies.at("P_1").protections; };
  auto d = NewDriver();
  std::string cfg = config("abort", 5, {true, false, true, true});
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(d->StateString(slow, "id"), std::to_string(id) + ":P_1");
  // Compared as a whole, unlike the Holds() checks, so a member sent by mistake would fail here.
  EXPECT_EQ(Stored(id, "P_1", "slow-post"),
            json({{"action", "abort"},
                  {"slowRateThreshold", {{"rate", 5}, {"period", 30}}},
                  {"durationThreshold", {{"timeout", 10}}}}));
  EXPECT_TRUE(Holds(json::parse(d->StateString("data.tivrak_appsec_slow_post.d", "json")), {{"action", "abort"}}));
  // Each switch writes its own key only, so the four live side by side.
  EXPECT_TRUE(Holds(protections(), {{"applyRateControls", true},
                                    {"applyReputationControls", false},
                                    {"applySlowPostControls", true},
                                    {"applyApiConstraints", true}}));
  EXPECT_EQ(d->StateString("tivrak_appsec_rate_protection.p", "id"), std::to_string(id) + ":P_1");
  EXPECT_NE(d->StateString("tivrak_appsec_rate_protection.p", "output_text").find("true"), std::string::npos);

  // Turns rate off and reputation on, and leaves slow POST and API constraints as they were, so
  // the changed and the unchanged switches are tested in one apply.
  cfg = config("alert", 7, {false, true, true, true});
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // The three resources whose attributes differ between the two configurations; each must be
  // updated in place.
  for (const char* addr : {"tivrak_appsec_slow_post.s", "tivrak_appsec_rate_protection.p",
                           "tivrak_appsec_reputation_protection.p"}) {
    ASSERT_NE(updated.FindChange(addr), nullptr) << addr;
    EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate) << addr;
  }
  ExpectEmptyPlan(*d, cfg);
  // The switches left as they were keep the text of their own last write: another switch's
  // apply is nothing changed outside Terraform.
  tfdriver::PlanOptions refresh_only;
  refresh_only.refresh_only = true;
  auto drift = d->Plan(cfg, refresh_only);
  EXPECT_TRUE(drift.Empty()) << drift.Report();
  EXPECT_TRUE(Holds(protections(), {{"applyRateControls", false}, {"applyReputationControls", true}}));
  EXPECT_EQ(Stored(id, "P_1", "slow-post")["slowRateThreshold"]["rate"], 7);

  // All five resources are imported into one new state, so the single empty plan afterwards covers
  // them together.
  auto fresh = NewDriver();
  std::vector<std::string> addrs = {slow};
  for (const auto& sw : switches) addrs.push_back("tivrak_appsec_" + sw + "_protection.p");
  for (const std::string& addr : addrs) {
    auto imported = fresh->Import(cfg, addr, std::to_string(id) + ":P_1");
    ASSERT_TRUE(imported.ok()) << addr << ": " << imported.Report();
  }
  ExpectEmptyPlan(*fresh, cfg);
  // A protection switch belongs to a policy, so the bare configuration ID is refused instead of
  // being read as the whole configuration.
  auto malformed = NewDriver()->Import(cfg, "tivrak_appsec_rate_protection.p", std::to_string(id));
  EXPECT_TRUE(malformed.HasError("should be of form 'configID:securityPolicyID'")) << malformed.Report();

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // Destroying a switch writes false, including for the three that were on.
  EXPECT_TRUE(Holds(protections(), {{"applyRateControls", false},
                                    {"applyReputationControls", false},
                                    {"applySlowPostControls", false},
                                    {"applyApiConstraints", false}}));
  // The action is the one the update wrote. Slow POST thus differs from the advanced settings
  // above, whose destroy writes a default.
  EXPECT_EQ(Stored(id, "P_1", "slow-post")["action"], "alert") << "the settings stay; only the switch goes off";
  ExpectSigned();
}

TEST_P(SettingsE2E, SlowPostThresholdsThePlatformDroppedAreDrift) {
  const int64_t id = Site();
  const std::string slow = "tivrak_appsec_slow_post.s";
  const std::string cfg = Config()
                              .Resource("tivrak_appsec_slow_post", "s",
                                        {{"config_id", id},
                                         {"security_policy_id", "P_1"},
                                         {"slow_rate_action", "abort"},
                                         {"slow_rate_threshold_rate", 5},
                                         {"slow_rate_threshold_period", 30},
                                         {"duration_threshold_timeout", 10}})
                              .str();
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Replaces the whole stored setting with the action alone, so both threshold objects are missing
  // from the next read.
  api_->ChangeSetting(id, FakeAppSec::Setting("P_1", "slow-post"), {{"action", "abort"}});
  auto drift = d->Plan(cfg);
  ASSERT_TRUE(drift.ok()) << drift.Report();
  ASSERT_NE(drift.FindChange(slow), nullptr);
  // The missing thresholds must be read as absent. If the read kept the old values in the state,
  // the plan would be empty and the loss would stay hidden.
  EXPECT_EQ(drift.FindChange(slow)->action, tfdriver::Action::kUpdate);
  ASSERT_TRUE(d->Apply(cfg).ok());
  // The apply writes both threshold objects back, although the configuration text has not changed.
  EXPECT_EQ(Stored(id, "P_1", "slow-post")["durationThreshold"]["timeout"], 10);
  EXPECT_EQ(Stored(id, "P_1", "slow-post")["slowRateThreshold"]["period"], 30);
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(SettingsE2E, AnInvalidSlowPostActionIsRefusedAtPlan) {
  const int64_t id = Site();
  // The match is case-sensitive: "alert" is accepted in the test above, and "Alert" is not. The
  // plan alone must fail, with no apply needed.
  auto plan = NewDriver()->Plan(Config()
                                    .Resource("tivrak_appsec_slow_post", "s",
                                              {{"config_id", id}, {"security_policy_id", "P_1"}, {"slow_rate_action", "Alert"}})
                                    .str());
  EXPECT_TRUE(plan.HasError(R"(expected slow_rate_action to be one of ["alert" "abort"], got Alert)")) << plan.Report();
}

// Instantiates the tests written on SettingsE2E itself; those on SettingsTableE2E have their own
// line above.
TIVRAK_PRODUCT_E2E_MODES(SettingsE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
