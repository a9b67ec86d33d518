// tivrak_appsec_tuning_recommendations: the platform's tuning recommendations for a whole policy,
// one attack group or one rule, of the active rule set or of the one under evaluation, as JSON.
#include <string>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/waf/policy_settings.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rules.h"

namespace tivrak::provider::products::appsec {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// Builds the ordinary data source first and then changes two things on the result: it adds a
// validation rule and puts a check in front of the read. The inner read picks one of three
// platform calls by the selector given, attack group, then rule, then whole policy, and each
// result goes through the same Show.
sdk::Resource TuningRecommendationsDataSource() {
  sdk::Resource ds = DataSource({
      .name = "dataSourceTuningRecommendationsRead",
      .schema =
          {{"config_id", sdk::Int().Required().Description("Unique identifier of the security configuration "
                                                           "for which to return tuning recommendations")},
           {"security_policy_id",
            sdk::String()
                .Optional()
                .Validate(sdk::StringIsNotEmpty())
                .Description("Unique identifier of the security policy for which to return tuning recommendations")},
           {"ruleset_type",
            sdk::String()
                .Optional()
                .Default("active")
                .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"active", "evaluation"}, false)))
                .Description("Type of the ruleset of the security configuration for which to return tuning "
                             "recommendations")},
           {"attack_group",
            sdk::String().Optional().Description(
                "Unique name of a specific attack group for which to return tuning recommendations")},
           {"rule_id", sdk::Int().Optional().Description(
                           "Unique name of a specific rule id for which to return tuning recommendations")},
           {"json", JSONAttr("JSON-formatted list of the tuning recommendations for the security policy, "
                             "attack group or rule")}},
      .nothing_matches = NothingMatches::Empty().UnmatchedFails({"attack_group", "rule_id"}),
      .read = [](Reading& r) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(std::string group, OptionalString(r.d, "attack_group"));
        // The branches below take a rule_id of 0 and an empty attack_group as no selector at all.
        TIVRAK_ASSIGN_OR_RETURN(int64_t rule_id, OptionalInt(r.d, "rule_id"));
        TIVRAK_ASSIGN_OR_RETURN(std::string type, OptionalString(r.d, "ruleset_type"));
        // The schema's default makes this "active" when the user writes nothing. Each of the three
        // requests carries it, so either selector can be combined with either rule set.
        const api::RulesetType ruleset{type};
        // The wrapper below has already turned away a group given together with a rule, so testing
        // the group first never hides a rule the user wrote.
        if (!group.empty()) {
          TIVRAK_ASSIGN_OR_RETURN(auto found,
                                  s.Call("GetAttackGroupRecommendations",
                                         s.client->GetAttackGroupRecommendations(
                                             s.ctx, {r.config_id, r.version, r.policy_id, group, ruleset})));
          return Show(std::move(found), "");
        }
        if (rule_id != 0) {
          TIVRAK_ASSIGN_OR_RETURN(
              auto found, s.Call("GetRuleRecommendations",
                                 s.client->GetRuleRecommendations(
                                     s.ctx, {r.config_id, r.version, r.policy_id, rule_id, ruleset})));
          return Show(std::move(found), "");
        }
        // With no group and a rule_id of 0 the request names only the policy and the rule set.
        TIVRAK_ASSIGN_OR_RETURN(
            auto found,
            s.Call("GetTuningRecommendations", s.client->GetTuningRecommendations(
                                                   s.ctx, {r.config_id, r.version, r.policy_id, ruleset})));
        return Show(std::move(found), "");
      },
  });
  // The policy is optional in the schema but every read needs it: refused while the configuration
  // is validated, and again by the read where it was known only then.
  ds.rules = {tfplugin::value::Rule::Required("security_policy_id").Says("value not found: security_policy_id")};
  // One selector at most, refused before any version is looked up.
  ds.read = [read = std::move(ds.read)](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    // The original read was moved into this closure before ds.read was replaced, so it is still
    // there and is reached only through the last line below. A missing policy ends the read before
    // that.
    Result<std::string> policy = RequiredString(d, "security_policy_id");
    if (!policy.ok()) return sdk::DiagFromErr(policy.error());
    Result<std::string> group = OptionalString(d, "attack_group");
    Result<int64_t> rule = OptionalInt(d, "rule_id");
    // A failure to read either selector is passed over here, because the inner read fetches both
    // again and returns that error. With SQL and 950002 the pair is refused; with SQL and 0 the
    // test is false and the read goes on.
    if (group.ok() && rule.ok() && !group->empty() && *rule != 0) {
      sdk::Diagnostics diags;
      diags.AddError("wrong field values specified",
                     "attack_group and rule_id fields can not be used together");
      return diags;
    }
    return read(ctx, d, meta);
  };
  return ds;
}

}  // namespace tivrak::provider::products::appsec
