// The core data sources under the test driver, with their filters, against the model's
// configurations, policies, match targets and hostnames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using testsupport::AppSecE2E;
using testsupport::PolicyBody;
using tivrak::testing::producte2e::Config;

// Applies one configuration that holds two resources and a data source for each filter, then
// compares the resulting state with what was seeded through `api_` and with the model's own
// hostnames. The same driver then has to plan no change for that configuration. After that, fresh
// drivers take the inputs that must fail: an unknown name and unheld contract and group pairs at
// plan, incomplete arguments at validation.
TEST_P(AppSecE2E, DataSourcesWithTheirFilters) {
  const int64_t id = api_->AddConfig("outside", {"a.example.com", "b.example.com"});
  // A second configuration gives the name filter something to leave out, and the read without
  // arguments something more to list.
  api_->AddConfig("another");
  // This policy exists before the apply and no resource manages it, so the data sources can name
  // ABCD_1 literally without depending on a resource.
  api_->AddPolicy(id, 1, "ABCD_1", "made elsewhere");
  // The single name in inner braces becomes a JSON array of one. The target is passed on as dumped
  // text, since `match_target` takes a string.
  const json target = {
      {"type", "website"}, {"hostnames", {"a.example.com"}}, {"securityPolicy", {{"policyId", "ABCD_1"}}}};
  // The `${...}` references do more than fill in values: they make the driver create the match
  // target and the policy before the data sources that look them up are read.
  const std::string cfg =
      Config()
          .Resource("tivrak_appsec_security_policy", "p", PolicyBody(id, "Main"))
          .Resource("tivrak_appsec_match_target", "t", {{"config_id", id}, {"match_target", target.dump()}})
          .Data("tivrak_appsec_match_targets", "one",
                {{"config_id", id}, {"match_target_id", "${tivrak_appsec_match_target.t.match_target_id}"}})
          .Data("tivrak_appsec_security_policy_protections", "pp",
                {{"config_id", id}, {"security_policy_id", "ABCD_1"}})
          .Data("tivrak_appsec_qzb_selected_hostnames", "h",
                {{"config_id", id}, {"security_policy_id", "ABCD_1"}})
          .Data("tivrak_appsec_version_notes", "n", {{"config_id", id}})
          .Data("tivrak_appsec_failover_hostnames", "f", {{"config_id", id}})
          .Data("tivrak_appsec_configuration", "by_name", {{"name", "outside"}})
          .Data("tivrak_appsec_configuration", "all", json::object())
          .Data("tivrak_appsec_configuration_version", "v", {{"config_id", id}, {"version", 1}})
          .Data("tivrak_appsec_security_policy", "named",
                {{"config_id", id},
                 {"security_policy_name", "${tivrak_appsec_security_policy.p.security_policy_name}"}})
          .Data("tivrak_appsec_selectable_hostnames", "s", {{"config_id", id}})
          .Data("tivrak_appsec_selectable_hostnames", "staging",
                {{"config_id", id}, {"active_in_staging", true}})
          .Data("tivrak_appsec_selectable_hostnames", "by_contract",
                {{"contractid", "C-1"}, {"groupid", 67890}})
          .Data("tivrak_appsec_contracts_groups", "g", {{"contractid", "C-1"}, {"groupid", 67890}})
          .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  // Everything below reads the state this apply leaves, so a failed apply ends the test here with
  // its report.
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Number(*d, "data.tivrak_appsec_configuration.by_name", "config_id"), std::to_string(id));
  EXPECT_EQ(Number(*d, "data.tivrak_appsec_configuration.by_name", "latest_version"), "1");
  EXPECT_EQ(Strings(*d, "data.tivrak_appsec_configuration.by_name", "host_names"),
            (std::vector<std::string>{"a.example.com", "b.example.com"}));
  // "another" appears nowhere in the applied configuration, so finding it in the text shows that
  // the read without a name lists configurations beyond the one under test.
  EXPECT_NE(d->StateString("data.tivrak_appsec_configuration.all", "output_text").find("another"),
            std::string::npos);
  EXPECT_EQ(d->StateString("data.tivrak_appsec_configuration_version.v", "staging_status"), "Inactive");
  EXPECT_EQ(d->StateString("data.tivrak_appsec_security_policy.named", "security_policy_id"), "MAIN_100002");
  // The list holds the seeded policy as well as the one created in this apply, although the name
  // selects only the latter. The vectors are compared in order, so ABCD_1 has to come first.
  EXPECT_EQ(Strings(*d, "data.tivrak_appsec_security_policy.named", "security_policy_id_list"),
            (std::vector<std::string>{"ABCD_1", "MAIN_100002"}));
  EXPECT_EQ(Strings(*d, "data.tivrak_appsec_selectable_hostnames.s", "hostnames"),
            (std::vector<std::string>{"a.example.com", "b.example.com", "spare.example.com"}));
  // Against the read just above, `active_in_staging` drops spare.example.com and keeps the two
  // names given to the configuration.
  EXPECT_EQ(Strings(*d, "data.tivrak_appsec_selectable_hostnames.staging", "hostnames"),
            (std::vector<std::string>{"a.example.com", "b.example.com"}));
  // Selected by contract and group with no `config_id`, so none of the configuration's own
  // hostnames appear.
  EXPECT_EQ(Strings(*d, "data.tivrak_appsec_selectable_hostnames.by_contract", "hostnames"),
            (std::vector<std::string>{"free.example.com"}));
  // The default is written only when a listed pair equals both arguments, so this also shows that
  // C-1 with 67890 came back from the lookup.
  EXPECT_EQ(Number(*d, "data.tivrak_appsec_contracts_groups.g", "default_groupid"), "67890");
  const json one = json::parse(d->StateString("data.tivrak_appsec_match_targets.one", "json"));
  // Fatal on purpose: the next check indexes element 0, which must exist.
  ASSERT_EQ(one["matchTargets"]["websiteTargets"].size(), 1u) << one.dump();
  EXPECT_EQ(one["matchTargets"]["websiteTargets"][0]["targetId"], 500);
  EXPECT_NE(d->StateString("data.tivrak_appsec_match_targets.one", "output_text").find("ABCD_1"),
            std::string::npos);
  // Compares the stored value itself, so the attribute has to hold an explicit false.
  EXPECT_EQ(
      d->StateAttr("data.tivrak_appsec_security_policy_protections.pp", "apply_rate_controls")->DebugString(),
      "false");
  EXPECT_TRUE(Strings(*d, "data.tivrak_appsec_qzb_selected_hostnames.h", "protected_hosts").empty());
  // Only the presence of a state entry is checked here, not the text of the notes.
  EXPECT_TRUE(d->StateValue("data.tivrak_appsec_version_notes.n").has_value());
  EXPECT_TRUE(Strings(*d, "data.tivrak_appsec_failover_hostnames.f", "hostnames").empty());
  // Planning the same text again on the same driver must find nothing to do, so what the apply
  // stored has to agree with what a second read returns.
  ExpectEmptyPlan(*d, cfg);

  // The name is a literal, so the data source can already be read during the plan and no apply is
  // needed to see the error.
  auto missing =
      NewDriver()->Plan(Config().Data("tivrak_appsec_configuration", "x", {{"name", "nowhere"}}).str());
  EXPECT_TRUE(missing.HasError("configuration 'nowhere' not found")) << missing.Report();
  // A contract's group the account does not hold has no hostnames to select: the platform's 404.
  for (const json& unheld :
       {json{{"contractid", "C-9"}, {"groupid", 67890}}, json{{"contractid", "C-1"}, {"groupid", 5}}}) {
    // Each case changes one half of the pair that worked above: C-9 with the held group, then C-1
    // with group 5.
    auto elsewhere =
        NewDriver()->Plan(Config().Data("tivrak_appsec_selectable_hostnames", "x", unheld).str());
    EXPECT_TRUE(elsewhere.HasError("404")) << unheld.dump() << ": " << elsewhere.Report();
  }
  // Without a configuration, and without a contract and its group, nothing names the hostnames:
  // refused while the configuration is validated, naming `config_id`.
  for (const json& unnamed : {json{{"config_id", nullptr}}, json{{"contractid", "C-1"}}, json{{"groupid", 67890}}}) {
    // The three inputs share the checks below, so the trace tells which one failed. They are an
    // explicit null, a contract without a group and a group without a contract.
    SCOPED_TRACE(unnamed.dump());
    auto validated = NewDriver()->Validate(Config().Data("tivrak_appsec_selectable_hostnames", "x", unnamed).str());
    const auto errors = validated.Errors();
    // Exactly one error is expected, so a second complaint about the same input fails too. It is
    // fatal because `errors[0]` is read next.
    ASSERT_EQ(errors.size(), 1u) << validated.Report();
    EXPECT_EQ(errors[0].summary, "either config_id or both contractid and groupdid must be supplied");
    // The path is optional and is dereferenced on the next line, so its absence has to stop the
    // test first.
    ASSERT_TRUE(errors[0].path.has_value()) << errors[0].ToString();
    EXPECT_EQ(errors[0].path->ToString(), "config_id");
  }
  ExpectSigned();
}

// ---- the export ----

}  // namespace
}  // namespace tivrak::provider::products::appsec
