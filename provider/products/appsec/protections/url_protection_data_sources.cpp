// The URL protection policies of a configuration (one by ID, or all) and the actions a security
// policy takes for them (one policy's, or all), read from the latest version.
#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "provider/core/typed/typed.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "provider/products/appsec/protections/protections.h"
#include "provider/products/appsec/protections/typed_values.h"
#include "provider/products/appsec/protections/url_protection_model.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
using framework::Int64;
using framework::String;
using typed::Op;

// Serves four look-ups of URL protection: policies and actions, each as one record or as a list.
// The reads share one path: find the configuration's latest version, call the client with it, then
// turn the answer into the model. Policy records pass through Build, which can refuse one, while
// action records are copied field by field. Without records the policies list is null but the
// actions list is known and empty, and the `nothing_matches` settings of the two lists agree with
// that.
struct URLProtectionPoliciesModel {
  Int64 config_id;
  framework::Nested<std::vector<URLProtectionPolicyModel>> url_protection_policies;
  TIVRAK_MODEL(URLProtectionPoliciesModel, config_id, url_protection_policies)
};

// The first three fields are inputs that select one entry and stay as configured. The read fills
// in the two actions.
struct URLProtectionActionsModel {
  Int64 config_id;
  String security_policy_id;
  Int64 url_protection_policy_id;
  String max_rate_threshold_action, load_shedding_action;
  TIVRAK_MODEL(URLProtectionActionsModel, config_id, security_policy_id, url_protection_policy_id,
               max_rate_threshold_action, load_shedding_action)
};

// One element of the list in the model below. It carries the policy ID itself, as the enclosing
// model holds just the configuration and the security policy. The read fills it by position, so
// the order of its fields matters.
struct URLProtectionActionEntryModel {
  Int64 url_protection_policy_id;
  String max_rate_threshold_action, load_shedding_action;
  TIVRAK_MODEL(URLProtectionActionEntryModel, url_protection_policy_id, max_rate_threshold_action,
               load_shedding_action)
};

struct URLProtectionAllActionsModel {
  Int64 config_id;
  String security_policy_id;
  framework::Nested<std::vector<URLProtectionActionEntryModel>> url_protection_policies_actions;
  TIVRAK_MODEL(URLProtectionAllActionsModel, config_id, security_policy_id, url_protection_policies_actions)
};

// Shared, like LoadSheddingAction, by the single look-up and the list element, so that both
// describe the attribute alike. The name has to match the field in both models.
framework::Attribute MaxRateThresholdAction() {
  return Computed("max_rate_threshold_action", "Action to take when the max rate threshold is exceeded.");
}
framework::Attribute LoadSheddingAction() {
  return Computed("load_shedding_action", "Action to take for load shedding.");
}

// One record as the model; an inconsistent record fails the read.
Result<URLProtectionPolicyModel> Build(Op& op, const api::GetURLProtectionPolicyResponse& p) {
  // The conversion refuses a record that contradicts itself, for example one with both API
  // definitions and hostname paths, or one with load shedding on and no hits per second. Both
  // policy data sources come through here, so they refuse the same records under the same summary.
  Result<URLProtectionPolicyModel> built = URLProtectionPolicyFromAPI(p);
  if (!built.ok()) return op.AddAPIError("Invalid response", built.error());
  return built;
}

}  // namespace

// The model type is the same one that the policies list uses for its elements; ReadAs picks the
// attribute set that fits each use.
framework::DataSourceFactory URLProtectionPolicyDataSource() {
  return typed::NewDataSource<URLProtectionPolicyModel>({
      .type_name = "tivrak_appsec_url_protection_policy",
      .name = "URL Protection Policy",
      .schema =
          [] {
            return framework::Schema{.description = "URL Protection Policy data source.",
                                     .attributes = URLProtectionPolicyAttributes(ReadAs::kOne)};
          },
      .nothing_matches = typed::NothingMatches::Error(),
      .read = [](Op& op, URLProtectionPolicyModel& m) -> Status {
        auto client = op.Client(api::Client);
        const int64_t config_id = m.config_id.ValueInt64();
        // LatestVersion has already reported its failure under the given summary, so the macro
        // only has to return. An unknown configuration ends here, before the policy is asked for.
        TIVRAK_ASSIGN_OR_RETURN(int64_t version, LatestVersion(op, *client, config_id, "invalid config version"));
        auto got = client->GetURLProtectionPolicy(op.ctx, {config_id, version, m.url_protection_policy_id.ValueInt64()});
        if (!got.ok()) return op.AddAPIError("calling 'GetURLProtectionPolicy'", got.error());
        // Replaces the whole model, inputs included, so the two IDs in state come from the built
        // record. Anything written to `m` before this line would be lost.
        TIVRAK_ASSIGN_OR_RETURN(m, Build(op, *got));
        return Ok();
      },
  });
}

framework::DataSourceFactory URLProtectionPoliciesDataSource() {
  return typed::NewDataSource<URLProtectionPoliciesModel>({
      .type_name = "tivrak_appsec_url_protection_policies",
      .name = "URL Protection Policies",
      .schema =
          [] {
            return framework::Schema{.description = "URL Protection Policies data source.",
                                     .attributes = {ConfigIDAttribute(Held::kNot, Ending::kNoFullStop),
                                                    framework::ListNestedAttribute(
                                                        "url_protection_policies",
                                                        URLProtectionPolicyAttributes(ReadAs::kListElement))
                                                        .Computed()
                                                        .Description("List of url protection policies")}};
          },
      .nothing_matches = typed::NothingMatches::Null("url_protection_policies").UnknownParent({"config_id"}),
      .read = [](Op& op, URLProtectionPoliciesModel& m) -> Status {
        auto client = op.Client(api::Client);
        const int64_t config_id = m.config_id.ValueInt64();
        TIVRAK_ASSIGN_OR_RETURN(int64_t version, LatestVersion(op, *client, config_id, "invalid config version"));
        auto got = client->ListURLProtectionPolicies(op.ctx, {config_id, version});
        if (!got.ok()) return op.AddAPIError("calling 'ListURLProtectionPolicies'", got.error());
        // Set first, so that the early return below leaves a null list for a version without
        // policies. Assigning an empty vector would give a known empty list, which is another
        // value to a configuration that compares with null.
        m.url_protection_policies = framework::Nested<std::vector<URLProtectionPolicyModel>>::Null();
        if (got->URLProtectionPolicies.empty()) return Ok();
        std::vector<URLProtectionPolicyModel> policies;
        for (const auto& p : got->URLProtectionPolicies) {
          // One refused record ends the read with its error; the list is not cut down to the
          // records that could be built. The elements keep the order of the answer.
          TIVRAK_ASSIGN_OR_RETURN(URLProtectionPolicyModel built, Build(op, p));
          policies.push_back(std::move(built));
        }
        m.url_protection_policies = std::move(policies);
        return Ok();
      },
  });
}

framework::DataSourceFactory URLProtectionPolicyActionsDataSource() {
  return typed::NewDataSource<URLProtectionActionsModel>({
      .type_name = "tivrak_appsec_url_protection_policy_actions",
      .name = "URL Protection Policy Actions",
      .schema =
          [] {
            return framework::Schema{
                .description = "URL protection policy actions data source.",
                .attributes = {ConfigIDAttribute(Held::kNot), PolicyIDAttribute(Held::kNot),
                               framework::Int64Attribute("url_protection_policy_id")
                                   .Required()
                                   .Description("Unique identifier of the URL protection policy for which to "
                                                "return action information."),
                               MaxRateThresholdAction(), LoadSheddingAction()}};
          },
      .nothing_matches = typed::NothingMatches::Error(),
      .read = [](Op& op, URLProtectionActionsModel& m) -> Status {
        // One summary for two steps: a failed version look-up and a failed actions call share this
        // heading and differ in their detail.
        const std::string failed = "Read URL Protection Policy Actions failed";
        auto client = op.Client(api::Client);
        const int64_t config_id = m.config_id.ValueInt64();
        TIVRAK_ASSIGN_OR_RETURN(int64_t version, LatestVersion(op, *client, config_id, failed));
        auto got = client->GetURLProtectionPolicyActions(
            op.ctx, {config_id, version, m.security_policy_id.ValueString(), m.url_protection_policy_id.ValueInt64()});
        // A policy ID for which the security policy has no entry is an error in a look-up, whereas
        // the resource's Read takes the same answer as an object that is gone.
        if (!got.ok()) return op.AddAPIError(failed, got.error());
        m.max_rate_threshold_action = String::Known(got->MaxRateThresholdAction);
        // An action absent from the answer is stored as a known empty text. The resource's Read
        // may turn "" into null, since it has a configuration to agree with; here the value is
        // shown as answered.
        m.load_shedding_action = String::Known(got->LoadSheddingAction);
        return Ok();
      },
  });
}

framework::DataSourceFactory URLProtectionPoliciesActionsDataSource() {
  return typed::NewDataSource<URLProtectionAllActionsModel>({
      .type_name = "tivrak_appsec_url_protection_policies_actions",
      .name = "URL Protection Policies Actions",
      .schema =
          [] {
            return framework::Schema{
                .description = "URL protection policies actions data source.",
                .attributes = {ConfigIDAttribute(Held::kNot), PolicyIDAttribute(Held::kNot),
                               framework::ListNestedAttribute(
                                   "url_protection_policies_actions",
                                   {framework::Int64Attribute("url_protection_policy_id")
                                        .Computed()
                                        .Description("Unique identifier of the URL protection policy."),
                                    MaxRateThresholdAction(), LoadSheddingAction()})
                                   .Computed()
                                   .Description("List of URL protection policies actions.")}};
          },
      .nothing_matches = typed::NothingMatches::Empty("url_protection_policies_actions")
                             .UnknownParent({"config_id", "security_policy_id"}),
      .read = [](Op& op, URLProtectionAllActionsModel& m) -> Status {
        const std::string failed = "Read URL Protection Policies Actions failed";
        auto client = op.Client(api::Client);
        const int64_t config_id = m.config_id.ValueInt64();
        TIVRAK_ASSIGN_OR_RETURN(int64_t version, LatestVersion(op, *client, config_id, failed));
        auto got =
            client->ListURLProtectionPoliciesActions(op.ctx, {config_id, version, m.security_policy_id.ValueString()});
        if (!got.ok()) return op.AddAPIError(failed, got.error());
        // Stored even when it stays empty: a security policy without entries yields a known list
        // of length zero, so a configuration can loop over it without testing for null first.
        std::vector<URLProtectionActionEntryModel> entries;
        for (const auto& a : got->URLProtectionPoliciesActions) {
          // Filled by position: policy ID, max-rate action, load-shedding action. The last two
          // have the same type, so swapping them would still compile.
          entries.push_back({Int64::Known(a.URLProtectionPolicyID), String::Known(a.MaxRateThresholdAction),
                             String::Known(a.LoadSheddingAction)});
        }
        m.url_protection_policies_actions = std::move(entries);
        return Ok();
      },
  });
}

}  // namespace tivrak::provider::products::appsec
