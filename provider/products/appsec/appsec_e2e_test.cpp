// Flows across the security-configuration types under the test driver, against the fake platform's
// model: the smaller resources of a configuration together, values an update gives anew reaching
// referring objects, children replaced with the parent they name, deletes that find their object
// gone, and the renames' examples. Each type's own flows are in the file beside it
// (configuration_e2e_test.cpp, activations_e2e_test.cpp, ...).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"
#include "provider/products/appsec/testsupport/fake_replies.h"
#include "tfplugin/value/rehearsed.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::ActivationBody;
using testsupport::AppSecE2E;
using testsupport::ConfigurationBody;
using testsupport::kConfigRef;
using testsupport::PolicyBody;
using tivrak::testing::producte2e::Config;

// The addresses under which the replacement test reads its parents' state and asks for their
// replacement. They must match the names "c" and "p" it gives those resources.
constexpr const char* kConfig = "tivrak_appsec_configuration.c";
constexpr const char* kPolicy = "tivrak_appsec_security_policy.p";

// Builds the body of a tivrak_appsec_security_policy_protections resource with the
// application-layer controls on and the other switches off, except the rate controls, which take
// the caller's value. The first test flips that one value between two applies and so sees a single
// switch change.
json Protections(int64_t config_id, const std::string& policy, bool rate) {
  json p = {{"config_id", config_id}, {"security_policy_id", policy}};
  // Each word is wrapped into an attribute name, so "truvam" gives apply_truvam_controls. The API
  // constraints attribute has no _controls ending and is therefore set by itself below the loop.
  for (const char* s : {"account_protection", "truvam", "malware", "network_layer", "reputation", "slow_post",
                        "url_protection"}) {
    p["apply_" + std::string(s) + "_controls"] = false;
  }
  p["apply_api_constraints"] = false;
  p["apply_application_layer_controls"] = true;
  p["apply_rate_controls"] = rate;
  return p;
}

// Takes seven small resources of one configuration through create, update, a refused move to
// another policy, import into a new state, and destroy. The configuration and the policies ABCD_1
// and ABCD_2 are put straight into the model, so Terraform does not own them and they must outlive
// the destroy.
TEST_P(AppSecE2E, NotesRenamesHostnamesProtectionsAndSequence) {
  const int64_t id = api_->AddConfig("outside", {"a.example.com", "b.example.com"});
  api_->AddPolicy(id, 1, "ABCD_1", "first");
  api_->AddPolicy(id, 1, "ABCD_2", "second");
  // Renders the whole Terraform text from three values. The name goes into the notes, the
  // configuration's rename and the policy's rename, so a new name updates three resources in one
  // apply; rate and sequence each change one more.
  auto config = [&](const std::string& name, bool rate, std::vector<std::string> sequence) {
    json order = json::array();
    // Positions count from 1 while the loop counts from 0: {"2", "1"} gives target 2 the sequence
    // 1 and target 1 the sequence 2. The entries must be numeric text, since std::stoll throws on
    // anything else.
    for (size_t i = 0; i < sequence.size(); ++i)
      order.push_back({{"targetId", std::stoll(sequence[i])}, {"sequence", i + 1}});
    return Config()
        .Resource("tivrak_appsec_version_notes", "n",
                  {{"config_id", id}, {"version_notes", "notes of " + name}})
        .Resource("tivrak_appsec_configuration_rename", "r",
                  {{"config_id", id}, {"name", name}, {"description", "about " + name}})
        .Resource(
            "tivrak_appsec_security_policy_rename", "pr",
            {{"config_id", id}, {"security_policy_id", "ABCD_1"}, {"security_policy_name", name + " policy"}})
        .Resource("tivrak_appsec_security_policy_default_protections", "dp",
                  PolicyBody(id, "defaults", "DFLT"))
        .Resource("tivrak_appsec_qzb_selected_hostnames", "h",
                  {{"config_id", id},
                   {"security_policy_id", "ABCD_2"},
                   {"protected_hosts", {"b.example.com", "a.example.com"}},
                   {"evaluated_hosts", json::array()}})
        .Resource("tivrak_appsec_security_policy_protections", "pp", Protections(id, "ABCD_2", rate))
        .Resource("tivrak_appsec_match_target_sequence", "s",
                  {{"config_id", id},
                   {"match_target_sequence", json{{"type", "website"}, {"targetSequence", order}}.dump()}})
        .str();
  };
  auto d = NewDriver();
  std::string cfg = config("renamed", false, {"1", "2"});
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // Planning the same text again must find nothing to change, which shows that what the apply
  // stored matches what a refresh reads back.
  ExpectEmptyPlan(*d, cfg);
  auto c = api_->GetConfig(id);
  ASSERT_EQ(c->versions.size(), 1u);
  const auto& v = c->versions.at(1);
  EXPECT_EQ(v.notes, "notes of renamed");
  EXPECT_EQ(c->name, "renamed");
  EXPECT_EQ(c->description, "about renamed");
  EXPECT_EQ(v.policies.at("ABCD_1").name, "renamed policy");
  // The ID is the prefix DFLT followed by a number from the fake platform. The import and the
  // check after the destroy use the same literal, so adding objects to the model earlier in this
  // test could change the number they rely on.
  ASSERT_EQ(v.policies.count("DFLT_100003"), 1u)
      << d->StateString("tivrak_appsec_security_policy_default_protections.dp", "id");
  EXPECT_EQ(v.policies.at("DFLT_100003").protections["applyApplicationLayerControls"], true);
  // The hosts are configured as b then a. The check sorts a copy so that it depends on which hosts
  // are stored and not on their order.
  std::vector<std::string> protected_hosts = v.policies.at("ABCD_2").protected_hosts;
  std::sort(protected_hosts.begin(), protected_hosts.end());
  EXPECT_EQ(protected_hosts, (std::vector<std::string>{"a.example.com", "b.example.com"}));
  EXPECT_EQ(v.policies.at("ABCD_2").protections["applyApplicationLayerControls"], true);
  EXPECT_EQ(v.policies.at("ABCD_2").protections["applyRateControls"], false);
  // Index 1 is the second entry of the stored order, target 2 for {"1", "2"}. After the update to
  // {"2", "1"} the same target is looked for at index 0.
  EXPECT_EQ(v.sequences.at("website")["targetSequence"][1]["targetId"], 2);

  // The second apply changes the name, the rate switch and the order together; the
  // default-protections policy and the host lists keep their bodies.
  cfg = config("again", true, {"2", "1"});
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg);
  c = api_->GetConfig(id);
  EXPECT_EQ(c->versions.at(1).notes, "notes of again");
  EXPECT_EQ(c->name, "again");
  EXPECT_EQ(c->versions.at(1).policies.at("ABCD_1").name, "again policy");
  EXPECT_EQ(c->versions.at(1).policies.at("ABCD_2").protections["applyRateControls"], true);
  EXPECT_EQ(c->versions.at(1).sequences.at("website")["targetSequence"][0]["targetId"], 2);

  // A policy that is already someone's cannot become another's.
  std::string other = cfg;
  // Swaps only the first "ABCD_2" in the text; the 8 characters are the six of the ID and its two
  // quotes. The edit is made on a copy because the import and destroy steps below still need cfg
  // unchanged.
  auto moved = d->Plan(other.replace(other.find("\"ABCD_2\""), 8, "\"ABCD_1\""));
  EXPECT_TRUE(moved.HasError("differs from resource ID's value ABCD_2")) << moved.Report();

  // A second driver begins without the first one's state, so the values read from it below can
  // only have come from the imports. The first driver keeps its own state for the destroy.
  auto fresh = NewDriver();
  // Objects that belong to a policy are imported by configuration ID and policy ID joined with a
  // colon; those of the configuration itself take the configuration ID alone.
  const std::string pair = std::to_string(id) + ":ABCD_2";
  for (auto [addr, import_id] :
       {std::pair{std::string("tivrak_appsec_version_notes.n"), std::to_string(id)},
        {"tivrak_appsec_configuration_rename.r", std::to_string(id)},
        {"tivrak_appsec_security_policy_default_protections.dp", std::to_string(id) + ":DFLT_100003"},
        {"tivrak_appsec_qzb_selected_hostnames.h", pair},
        {"tivrak_appsec_security_policy_protections.pp", pair}}) {
    auto imported = fresh->Import(cfg, addr, import_id);
    ASSERT_TRUE(imported.ok()) << addr << ": " << imported.Report();
  }
  EXPECT_EQ(fresh->StateString("tivrak_appsec_version_notes.n", "version_notes"), "notes of again");
  EXPECT_EQ(fresh->StateString("tivrak_appsec_configuration_rename.r", "name"), "again");
  EXPECT_EQ(
      fresh->StateString("tivrak_appsec_security_policy_default_protections.dp", "security_policy_name"),
      "defaults");
  EXPECT_EQ(Strings(*fresh, "tivrak_appsec_qzb_selected_hostnames.h", "protected_hosts").size(), 2u);
  EXPECT_EQ(
      fresh->StateAttr("tivrak_appsec_security_policy_protections.pp", "apply_rate_controls")->DebugString(),
      "true");

  // Destroy treats the resources differently: the policy that Terraform made is removed, ABCD_2
  // stays but loses its protections, and the renamed configuration keeps its last name.
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  c = api_->GetConfig(id);
  EXPECT_EQ(c->versions.at(1).policies.count("DFLT_100003"), 0u);
  EXPECT_EQ(c->versions.at(1).policies.at("ABCD_2").protections["applyApplicationLayerControls"], false)
      << "destroy switches every protection off";
  EXPECT_EQ(c->name, "again") << "a rename is only forgotten";
  ExpectSigned();
}

// Values an update gives anew: each activation has its own ID, a setting's text is rendered from
// what the write stored, and an evaluation or upgrade moves the rule set on. Another configuration's notes that name the value follow the update.
TEST_P(AppSecE2E, ValuesAnUpdateGivesAnewReachReferringObjects) {
  // One value to follow through an update: attr is the attribute of the resource type that must
  // change, and body renders that resource, first with updated false and then with updated true.
  struct Case {
    const char* type;
    const char* attr;
    std::function<json(int64_t config_id, bool updated)> body;
  } cases[] = {
      {"tivrak_appsec_activations", "id",
       [](int64_t id, bool updated) { return ActivationBody(id, 1, updated ? "PRODUCTION" : "STAGING"); }},
      {"tivrak_appsec_version_notes", "output_text",
       [](int64_t id, bool updated) { return json{{"config_id", id}, {"version_notes", updated ? "later" : "first"}}; }},
      {"tivrak_appsec_waf_mode", "output_text",
       [](int64_t id, bool updated) {
         return json{{"config_id", id}, {"security_policy_id", "P1"}, {"mode", updated ? "HDQ" : "VTQ"}};
       }},
  };
  // Shared by the protection types added below, which take the same body: the protection is off at
  // first and switched on by the update, so the rendered output_text has to change.
  const auto switched = [](int64_t id, bool updated) {
    return json{{"config_id", id}, {"security_policy_id", "P1"}, {"enabled", updated}};
  };
  // The fixed cases are copied into a vector because the loops below add more of them, one for
  // each attribute or type that shares a body.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Completing an evaluation makes the evaluated rule set the current one and ends the evaluation.
  for (const char* attr : {"current_ruleset", "evaluating_ruleset", "eval_status", "expiration_date"}) {
    // The entry keeps the bare pointer attr after the loop has ended. That is valid because it
    // points at a string literal, which lives as long as the program; a temporary string's c_str()
    // would not.
    all.push_back({"tivrak_appsec_eval", attr, [](int64_t id, bool updated) {
                     return json{{"config_id", id}, {"security_policy_id", "P1"},
                                 {"eval_operation", updated ? "COMPLETE" : "START"}};
                   }});
  }
  all.push_back({"tivrak_appsec_rule_upgrade", "mode", [](int64_t id, bool updated) {
                   return json{{"config_id", id}, {"security_policy_id", "P1"},
                               {"upgrade_mode", updated ? "UKW_AUTO" : "UKW_MANUAL"}};
                 }});
  for (const char* type : {"tivrak_appsec_waf_protection", "tivrak_appsec_malware_protection",
                           "tivrak_appsec_ip_geo_protection", "tivrak_appsec_rate_protection",
                           "tivrak_appsec_reputation_protection"}) {
    all.push_back({type, "output_text", switched});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.type);
    const int64_t id = api_->AddConfig(std::string("site of ") + c.type);
    api_->AddPolicy(id, 1, "P1", "One");
    // The referring notes live in a second configuration. For the version_notes case both
    // resources are of the same type, and in one configuration they would write the same version's
    // notes over each other.
    const int64_t other = api_->AddConfig(std::string("notes of ") + c.type);
    auto d = NewDriver();
    // The helper is given this function instead of finished text, because it needs the
    // configuration before and after the update with notes of its own choosing. The captures are
    // references to this round's locals, so the function must not be kept beyond the round.
    const auto cfg = [&](const std::string& words, bool updated) {
      return Config()
          .Resource(c.type, "x", c.body(id, updated))
          .Resource("tivrak_appsec_version_notes", "ref", {{"config_id", other}, {"version_notes", words}})
          .str();
    };
    ExpectReferenceFollowsUpdate(*d, cfg, std::string(c.type) + ".x", c.attr, "tivrak_appsec_version_notes.ref",
                                 "version_notes");
  }
}

// A policy, then its configuration, replaced in the apply that gives their children a new ID to
// name: the children are replaced with them, where an update in place was refused by the apply's
// final plan once the new parent was made (or, for the configuration's ID, by the plan), and
// none stays in state on the removed parent. Each family of children is here: a setting, an
// action on a policy's child, the IP/geo firewall, a typed type and a version object.
TEST_P(AppSecE2E, ChildrenAreReplacedWithTheParentTheyName) {
  // A Terraform expression, not an ID: it is resolved during plan and apply, so the children
  // follow the policy to its new ID without the text of the configuration changing.
  const std::string policy_ref = "${tivrak_appsec_security_policy.p.security_policy_id}";
  // Bodies without their parents; the loop below adds config_id and security_policy_id to each.
  // Each resource is named "x", so a type may appear only once here or two would share an address.
  const std::vector<std::pair<std::string, json>> children = {
      {"tivrak_appsec_waf_mode", {{"mode", "VTQ"}}},
      {"tivrak_appsec_attack_group", {{"attack_group", "SQL"}, {"attack_group_action", "deny"}}},
      {"tivrak_appsec_ip_geo", {{"mode", "allow"}, {"block_action", "deny"}}},
      {"tivrak_appsec_security_policy_protections", [] {
         // Switches on the ten protections by their full attribute names, minus the apply_ prefix.
         // The function is called on the spot, so the list holds the finished object.
         json switches = json::object();
         for (const char* s : {"application_layer_controls", "network_layer_controls", "rate_controls",
                               "reputation_controls", "slow_post_controls", "api_constraints",
                               "account_protection_controls", "truvam_controls", "malware_controls",
                               "url_protection_controls"}) {
           switches[std::string("apply_") + s] = true;
         }
         return switches;
       }()},
      {"tivrak_appsec_advanced_settings_request_body", {{"request_body_inspection_limit", "32"}}},
  };
  Config config;
  config.Resource("tivrak_appsec_configuration", "c", ConfigurationBody("site", {"a.example.com"}))
      .Resource("tivrak_appsec_security_policy", "p", PolicyBody(kConfigRef, "Main"));
  for (const auto& [type, body] : children) {
    json b = body;
    b["config_id"] = kConfigRef;
    b["security_policy_id"] = policy_ref;
    config.Resource(type, "x", b);
  }
  const std::string cfg = config.str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, cfg);

  // The policy is replaced first and the configuration second, on the same state. The second pass
  // therefore starts from the objects that the first one made.
  for (const char* parent : {kPolicy, kConfig}) {
    SCOPED_TRACE(parent);
    // Read anew in each pass, before the plan: the first pass has already given the policy another
    // ID, so values saved once before the loop would be out of date in the second.
    const int64_t old_config = d->StateInt(kConfig, "config_id");
    const std::string old_policy = d->StateString(kPolicy, "security_policy_id");
    // The replacement is requested through the plan option while the text stays the same. The
    // children are not named in the request, so a replacement planned for them comes from their
    // reference to the parent.
    auto planned = d->Plan(cfg, {.replace = {parent}});
    ASSERT_TRUE(planned.ok()) << planned.Report();
    for (const auto& [type, body] : children) {
      const tfdriver::Change* c = planned.FindChange(type + ".x");
      ASSERT_NE(c, nullptr) << type << "\n" << planned.Report();
      EXPECT_EQ(c->action, tfdriver::Action::kDeleteThenCreate) << type << "\n" << planned.Report();
    }
    auto replaced = d->Apply(cfg, {.replace = {parent}});
    ASSERT_TRUE(replaced.ok()) << replaced.Report();
    const int64_t new_config = d->StateInt(kConfig, "config_id");
    const std::string new_policy = d->StateString(kPolicy, "security_policy_id");
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address. Only the ID of the parent being replaced has to differ, so the other one is not
    // checked here.
    EXPECT_TRUE(parent == std::string(kPolicy) ? new_policy != old_policy : new_config != old_config);
    for (const auto& [type, body] : children) {
      // Both IDs are compared in either pass, so a child that took over the new parent but kept a
      // stale value in its other reference would fail.
      EXPECT_EQ(d->StateInt(type + ".x", "config_id"), new_config) << type;
      EXPECT_EQ(d->StateString(type + ".x", "security_policy_id"), new_policy) << type << ": not on the removed one";
    }
    ExpectEmptyPlan(*d, cfg);
  }
  auto destroyed = d->Destroy(cfg);
  EXPECT_TRUE(destroyed.ok()) << destroyed.Report();
}

// Someone removed the object, or its configuration, between the refresh and the delete: the
// delete's write is answered 404 and the destroy succeeds. Any other refusal fails it and keeps the
// object, which a later destroy deletes.
TEST_P(AppSecE2E, ADeleteThatFindsItsObjectGoneSucceedsAnotherFailureKeepsIt) {
  // One delete to answer with an error. The method and path pick out the request that the destroy
  // sends, and status is 404 unless a case gives another, as the last two do.
  struct Case {
    const char* type;
    std::function<json(int64_t config_id)> body;
    const char* method;
    std::string path;  // a pattern; "{}" is the configuration's ID
    int status = 404;
  };
  // Makes a body function for objects that belong to policy P1. The inner function captures the
  // JSON by value because it is stored in the case and called long after this call has returned.
  const auto on_policy = [](json more) {
    return [more](int64_t id) {
      json b = more;
      b["config_id"] = id;
      b["security_policy_id"] = "P1";
      return b;
    };
  };
  // Matches any path beneath one configuration: with the ID 5 filled in it becomes
  // /appsec/v1/configs/5/.+ and leaves other configurations' requests alone.
  const std::string below = "/appsec/v1/configs/{}/.+";
  const json target = {{"type", "website"},
                       {"hostnames", {"a.example.com"}},
                       {"filePaths", {"/*"}},
                       {"isNegativeFileExtensionMatch", false},
                       {"isNegativePathMatch", false},
                       {"securityPolicy", {{"policyId", "P1"}}},
                       {"sequence", 0}};
  const json siem = {{"enable_siem", true},
                     {"enable_for_all_policies", false},
                     {"security_policy_ids", {"P1"}},
                     {"siem_id", 2}};
  const auto with_config = [](json b) {
    return [b](int64_t id) {
      json out = b;
      out["config_id"] = id;
      return out;
    };
  };
  // The method shows how a type is destroyed. Objects with a life of their own are sent a DELETE,
  // settings are written back with a PUT, and an activation is undone by a POST. The configuration
  // case matches any numeric ID because the apply creates that configuration itself, so its ID is
  // not the one added to the model beforehand.
  const std::vector<Case> cases = {
      {"tivrak_appsec_configuration",
       [](int64_t) { return ConfigurationBody("made here", {"b.example.com"}); }, "DELETE",
       "/appsec/v1/configs/[0-9]+"},
      {"tivrak_appsec_security_policy", [](int64_t id) { return PolicyBody(id, "second", "ABCD"); }, "DELETE",
       below},
      {"tivrak_appsec_match_target", with_config({{"match_target", target.dump()}}), "DELETE", below},
      {"tivrak_appsec_siem_settings", with_config(siem), "PUT", below},
      {"tivrak_appsec_ip_geo", on_policy({{"mode", "block"}}), "PUT", below},
      {"tivrak_appsec_bypass_network_lists", on_policy({{"bypass_network_list", {"1_A"}}}), "PUT", below},
      {"tivrak_appsec_waf_protection", on_policy({{"enabled", true}}), "PUT", below},
      {"tivrak_appsec_api_request_constraints", on_policy({{"action", "alert"}}), "PUT", below},
      {"tivrak_appsec_custom_rule",
       with_config(
           {{"custom_rule",
             json{{"name", "bots"},
                  {"conditions", {{{"type", "pathMatch"}, {"positiveMatch", true}, {"value", {"/admin"}}}}},
                  {"operation", "AND"}}
                 .dump()}}),
       "DELETE", below},
      {"tivrak_appsec_activations", [](int64_t id) { return ActivationBody(id, 1); }, "POST",
       "/appsec/v1/activations"},
      {"tivrak_appsec_security_policy_protections", [](int64_t id) { return Protections(id, "P1", true); },
       "PUT", below},
      {"tivrak_appsec_siem_settings", with_config(siem), "PUT", below, 403},
      {"tivrak_appsec_security_policy", [](int64_t id) { return PolicyBody(id, "second", "ABCD"); }, "DELETE",
       below, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " answered " + std::to_string(c.status));
    const int64_t id = api_->AddConfig(std::string("site of ") + c.type, {"a.example.com"});
    api_->AddPolicy(id, 1, "P1", "One");
    const std::string addr = std::string(c.type) + ".x";
    const std::string cfg = Config().Resource(c.type, "x", c.body(id)).str();
    auto d = NewDriver();
    auto applied = d->Apply(cfg);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    // Works on a copy, since the cases are const. The configuration and activations patterns hold
    // no placeholder and go through unchanged.
    std::string path = c.path;
    if (auto at = path.find("{}"); at != std::string::npos) path.replace(at, 2, std::to_string(id));
    // Set only after the apply, because creating a setting may send the same method and path as
    // destroying it, and the error would then hit the create. It answers one request, so the
    // second destroy of a refused case reaches the model again.
    fp_.ExpectMatching(c.method, path)
        .Reply(testsupport::replies::Problem(c.status, c.status == 404 ? "Not Found" : "Refused"))
        .Times(1);
    auto destroyed = d->Destroy(cfg);
    // For a 404 the goal of the delete is already met: the destroy reports no error and the object
    // leaves the state. The checks after this block apply to the refusals, 403 and 500.
    if (c.status == 404) {
      ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
      EXPECT_FALSE(d->StateValue(addr).has_value());
      continue;
    }
    // "Refused" is the title put into the reply above, so finding it in the error shows that the
    // platform's own words reach the user.
    EXPECT_TRUE(destroyed.HasError("Refused")) << destroyed.Report();
    EXPECT_TRUE(d->StateValue(addr).has_value()) << "a refused delete keeps the object";
    // The one-time error is used up, so the same destroy now goes through. This is why the object
    // had to stay in state: Terraform could not have retried a delete of something it had
    // forgotten.
    auto again = d->Destroy(cfg);
    ASSERT_TRUE(again.ok()) << again.Report();
    EXPECT_FALSE(d->StateValue(addr).has_value());
  }
  ExpectSigned();
}

// A refresh whose read of what the configuration's listed version holds answers 404 keeps the
// object and fails naming that version (and the policy that holds it, which the version still
// lists): the configuration is there, so the object is not gone. A policy the version no longer
// lists is gone with what it held.
TEST_P(AppSecE2E, AReadOfWhatAListedVersionHoldsThatAnswers404KeepsTheObject) {
  struct Case {
    const char* type;
    std::function<json(int64_t config_id)> body;
    std::string read;  // the path read, a pattern
    std::string what;  // how the error names it
  };
  // Like on_policy in the test above, but the policy is optional, because some of these objects
  // belong to the version itself and do not take a security_policy_id.
  const auto on = [](json more, bool policy) {
    return [more, policy](int64_t id) {
      json b = more;
      b["config_id"] = id;
      if (policy) b["security_policy_id"] = "P1";
      return b;
    };
  };
  const json siem = {{"enable_siem", true},
                     {"enable_for_all_policies", false},
                     {"security_policy_ids", {"P1"}},
                     {"siem_id", 2}};
  // The last text of each case is the middle of the expected message. The SIEM case on
  // configuration 5 must report "could not read the SIEM settings of version 1 of configuration 5,
  // which the platform lists".
  const std::vector<Case> cases = {
      {"tivrak_appsec_siem_settings", on(siem, false), ".*/versions/1/siem",
       "the SIEM settings of version 1"},
      {"tivrak_appsec_version_notes", on({{"version_notes", "first"}}, false), ".*/versions/1/version-notes",
       "the version notes of version 1"},
      {"tivrak_appsec_configuration",
       [](int64_t) { return ConfigurationBody("made here", {"b.example.com"}); },
       ".*/versions/1/selected-hostnames", "the selected hostnames of version 1"},
      {"tivrak_appsec_advanced_settings_logging",
       on({{"logging", json{{"allowSampling", true}, {"cookies", {{"type", "all"}}}}.dump()}}, false),
       ".*/versions/1/advanced-settings/logging", "the Advanced Settings Logging of version 1"},
      {"tivrak_appsec_bypass_network_lists", on({{"bypass_network_list", {"1_A"}}}, true),
       ".*/security-policies/P1/bypass-network-lists", "the bypass network lists of policy P1 of version 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int64_t id = api_->AddConfig(std::string("site of ") + c.type, {"a.example.com"});
    api_->AddPolicy(id, 1, "P1", "One");
    const std::string addr = std::string(c.type) + ".x";
    const std::string cfg = Config().Resource(c.type, "x", c.body(id)).str();
    auto d = NewDriver();
    auto applied = d->Apply(cfg);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    // Remembered before the failing refresh so that the checks below can tell a kept object from
    // one that was dropped or given another ID.
    const std::string stored = d->StateString(addr, "id");
    // The configuration the object lives in; the configuration's own, which it made.
    const std::string config =
        std::string(c.type) == "tivrak_appsec_configuration" ? stored : std::to_string(id);
    // Only this one read is answered 404; the lists of versions and policies still come from the
    // model and still name the parent. That contradiction is what must turn the 404 into an error
    // instead of a removal.
    fp_.ExpectMatching("GET", c.read).Reply(testsupport::replies::Problem(404, "Not Found")).Times(1);
    auto refreshed = d->Refresh(cfg);
    EXPECT_TRUE(refreshed.HasError("could not read " + c.what + " of configuration " + config +
                                   ", which the platform lists"))
        << refreshed.Report();
    EXPECT_EQ(d->StateString(addr, "id"), stored) << "kept";
    // The next read is answered by the model, so the refresh recovers by itself and the object is
    // still the same one.
    auto again = d->Refresh(cfg);
    EXPECT_TRUE(again.ok()) << again.Report();
    EXPECT_EQ(d->StateString(addr, "id"), stored);
  }
  // The policy gone: the version no longer lists it.
  const int64_t id = api_->AddConfig("site of a gone policy", {"a.example.com"});
  api_->AddPolicy(id, 1, "P1", "One");
  // on(...) returns a function, and the trailing (id) calls it at once to get the body for this
  // single configuration.
  const json bypass = on({{"bypass_network_list", {"1_A"}}}, true)(id);
  const std::string cfg = Config().Resource("tivrak_appsec_bypass_network_lists", "x", bypass).str();
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // The same 404 as in the bypass case above, but this time the policy list is answered too, and
  // it is empty. With P1 no longer listed, the refresh must succeed and drop the object from the
  // state.
  fp_.ExpectMatching("GET", ".*/security-policies/P1/bypass-network-lists")
      .Reply(testsupport::replies::Problem(404, "Not Found"))
      .Times(1);
  fp_.ExpectMatching("GET", ".*/versions/1/security-policies").Reply(200, R"({"policies":[]})").Times(1);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue("tivrak_appsec_bypass_network_lists.x").has_value()) << refreshed.Report();
  ExpectSigned();
}

// The renames' reference examples as users copy them: each names what it renames by its ID, so
// it keeps working after its own apply (a look-up by the name it changes would find nothing).
TEST_P(AppSecE2E, TheRenameExamplesKeepWorkingAfterTheirApply) {
  // renamed is a function because the record has to be read again after the apply and after the
  // destroy; a value taken while the table is built would come before either.
  struct Case {
    const char* type;
    std::function<void()> set_up;
    std::function<json()> renamed;  // the platform's record of what was renamed
    json expected;
  };
  // Declared before the cases because their functions hold a reference to it: set_up stores the
  // configuration's ID here and the policy case's renamed reads it back later.
  int64_t storefront = 0;
  const Case cases[] = {  // in this order
      {"tivrak_appsec_configuration_rename", [&] { storefront = api_->AddConfig("Storefront", {}, 12345); },
       [&] {
         const auto c = api_->GetConfig(12345);
         return json{{"name", c->name}, {"description", c->description}};
       },
       {{"name", "Storefront (EU)"}, {"description", "Security configuration of the European storefront hostnames"}}},
      {"tivrak_appsec_security_policy_rename",
       [&] {
         storefront = api_->AddConfig("Storefront");
         api_->AddPolicy(storefront, 1, "shop_54321", "Storefront checkout");
       },
       [&] { return json{{"name", api_->GetConfig(storefront)->versions.at(1).policies.at("shop_54321").name}}; },
       {{"name", "Storefront checkout and payment"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    c.set_up();  // one model for both: the first renames its "Storefront" before the second adds one
    // The example is read from the documentation tree, so what is tested is the text that users
    // copy. A path that cannot be opened yields an empty string, not an exception, and the check
    // for an empty cfg catches it.
    std::ifstream in(std::string(APPSEC_EXAMPLES) + "/resources/" + c.type + "/resource.tf");
    std::stringstream example;
    example << in.rdbuf();
    const std::string cfg = example.str();
    ASSERT_FALSE(cfg.empty());
    auto d = NewDriver();
    auto applied = d->Apply(cfg);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(c.renamed(), c.expected);
    ExpectEmptyPlan(*d, cfg);
    ExpectEmptyPlan(*d, cfg);
    // Destroying a rename only forgets it, so the platform's record must be the same as after the
    // apply.
    auto destroyed = d->Destroy(cfg);
    EXPECT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_EQ(c.renamed(), c.expected) << "destroy leaves the new name";
  }
}

// The two host lists of a policy are checked while Terraform validates the configuration.
TEST_P(AppSecE2E, SelectedHostnamesAreCheckedAtValidate) {
  // A null error means that the configuration must be accepted, and null evaluated_hosts means
  // that the attribute is left out, which differs from an empty list.
  struct Case {
    std::string name;
    json protected_hosts, evaluated_hosts, error;
  };
  for (const Case& c : {Case{"a host in both", {"a.example.com", "b.example.com"}, {"b.example.com"},
                             "host b.example.com cannot be in both protected_hosts and evaluated_hosts lists"},
                        Case{"both empty", json::array(), nullptr,
                             "protected_hostnames and evaluated_hostnames cannot both be empty"},
                        Case{"one list", {"a.example.com"}, json::array(), nullptr}}) {
    SCOPED_TRACE(c.name);
    // Configuration 1 and policy ABCD_1 are not added to the model. That is enough because
    // validation must not contact the platform, which the request count at the end confirms.
    json body = {{"config_id", 1}, {"security_policy_id", "ABCD_1"}, {"protected_hosts", c.protected_hosts}};
    if (!c.evaluated_hosts.is_null()) body["evaluated_hosts"] = c.evaluated_hosts;
    auto validated = NewDriver()->Validate(Config().Resource("tivrak_appsec_qzb_selected_hostnames", "h", body).str());
    if (c.error.is_null()) {
      EXPECT_TRUE(validated.ok()) << validated.Report();
    } else {
      EXPECT_TRUE(validated.HasError(c.error.get<std::string>())) << validated.Report();
    }
  }
  EXPECT_EQ(fp_.RequestCount(), 0u);
}

// An ID of 0 names no configuration, profile or policy, nor a version of 0 a version, which the API
// client refuses in the write's records: it is refused at plan, at the attribute, in the client's
// words, with nothing sent.
TEST_P(AppSecE2E, AnIDOf0IsRefusedAtPlan) {
  // at names both the attribute where the error must appear and the word that its message starts
  // with, as in "rule_id cannot be blank".
  struct Case {
    std::string type;
    json body;
    std::string at;
  };
  // Starts from a body with valid parents and lays the case's values over it, so
  // in_policy({{"config_id", 0}}) keeps the policy and turns the 1 into a 0. merge_patch also
  // removes a key whose new value is null.
  const auto in_policy = [](json more) {
    json body = {{"config_id", 1}, {"security_policy_id", "ABCD_1"}};
    body.merge_patch(more);
    return body;
  };
  // Each body has a single 0 and is otherwise complete, so no second error can hide the one
  // expected. In the activations case the 0 gets as far as the client's check because Inputs reads
  // the version as optional while a rehearsal is active.
  const Case cases[] = {
      {"tivrak_appsec_waf_mode", in_policy({{"config_id", 0}, {"mode", "UKW_AUTO"}}), "config_id"},
      {"tivrak_appsec_penalty_box",
       in_policy({{"config_id", 0}, {"penalty_box_protection", true}, {"penalty_box_action", "deny"}}),
       "config_id"},
      {"tivrak_appsec_rule", in_policy({{"rule_id", 0}, {"rule_action", "deny"}}), "rule_id"},
      {"tivrak_appsec_behavioral_ddos_action",
       in_policy({{"config_id", 0}, {"behavioral_ddos_profile_id", 7}, {"action", "deny"}}), "config_id"},
      {"tivrak_appsec_behavioral_ddos_action",
       in_policy({{"behavioral_ddos_profile_id", 0}, {"action", "deny"}}), "behavioral_ddos_profile_id"},
      {"tivrak_appsec_url_protection_action",
       in_policy({{"url_protection_policy_id", 0}, {"max_rate_threshold_action", "deny"}}),
       "url_protection_policy_id"},
      {"tivrak_appsec_advanced_settings_url_evasion_defense",
       {{"config_id", 0}, {"status", "enabled"}, {"rules", {{{"rule_id", 1001}, {"action", "deny"}}}}},
       "config_id"},
      {"tivrak_appsec_activations",
       {{"config_id", 1}, {"version", 0}, {"network", "STAGING"}, {"notification_emails", {"a@example.com"}}},
       "version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.at);
    const std::string cfg = Config().Resource(c.type, "r", c.body).str();
    auto d = NewDriver();
    // Validation has to pass, which proves that the refusal comes from the plan and not from a
    // check in the schema.
    EXPECT_TRUE(d->Validate(cfg).ok()) << "no check of its own repeats the client's";
    auto planned = d->Plan(cfg);
    // Looks the error up by attribute, so an error reported against the resource as a whole gives
    // null and fails the test with the full report.
    const tfdriver::Problem* at = ErrorAt(planned, c.at);
    ASSERT_NE(at, nullptr) << planned.Report();
    EXPECT_EQ(at->summary, tfplugin::value::kRefusedByTheClient);
    EXPECT_NE(at->detail.find(c.at + " cannot be blank"), std::string::npos) << at->detail;
  }
  EXPECT_EQ(fp_.RequestCount(), 0u);
}

// A policy's prefix makes its ID: four letters or digits, refused otherwise while Terraform
// validates, for both kinds of policy, before anything is sent.
TEST_P(AppSecE2E, APolicyPrefixIsFourLettersOrDigits) {
  // Each prefix is paired with whether it is valid: mixed letters and digits of length four pass,
  // while a wrong length, an underscore or an empty text fails.
  const std::vector<std::pair<std::string, bool>> prefixes = {
      {"MAIN", true}, {"ab12", true}, {"AB1", false}, {"ABCDE", false}, {"AB_1", false}, {"", false}};
  // Declaring the loop variable as std::string turns the literals into strings, which the
  // concatenation in the trace message needs.
  for (const std::string type :
       {"tivrak_appsec_security_policy", "tivrak_appsec_security_policy_default_protections"}) {
    for (const auto& [prefix, ok] : prefixes) {
      SCOPED_TRACE(type + " " + prefix);
      auto validated =
          NewDriver()->Validate(Config().Resource(type, "p", testsupport::PolicyBody(1, "P", prefix)).str());
      EXPECT_EQ(validated.ok(), ok) << validated.Report();
      if (ok) continue;
      // Exactly one error is expected, so a bad prefix must not be reported by two checks at once.
      EXPECT_EQ(validated.Errors().size(), 1u) << validated.Report();
      // The empty prefix has to be refused, but its wording is left open; the other bad prefixes
      // must give the message about four letters or digits.
      EXPECT_TRUE(prefix.empty() || validated.HasError("must be four letters or digits")) << validated.Report();
    }
  }
  EXPECT_EQ(fp_.RequestCount(), 0u);
}

// A match-target order that is no JSON is one error, the attribute's own; JSON that is no order is
// the type's rule's.
TEST_P(AppSecE2E, ABadMatchTargetOrderIsOneError) {
  // The first text breaks off after a comma and cannot be parsed. The second parses, but its type
  // is a number and it has no targetSequence. The two are caught by different checks, and neither
  // may add its error to the other's.
  for (const char* text : {R"({"type": "website",)", R"({"type": 7})"}) {
    SCOPED_TRACE(text);
    auto refused = NewDriver()->Validate(
        Config().Resource("tivrak_appsec_match_target_sequence", "s", {{"config_id", 1}, {"match_target_sequence", text}}).str());
    EXPECT_EQ(refused.Errors().size(), 1u) << refused.Report();
  }
}

// The tests above are written with TEST_P, so they run only for the parameters with which the
// fixture is instantiated. This line passes the fixture on for that and has to name the same class
// as the tests.
TIVRAK_PRODUCT_E2E_MODES(AppSecE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
