// tivrak_appsec_custom_rule: one custom rule of a configuration as the user's JSON document.
// Custom rules belong to the configuration, not to a version: they are created, changed and
// removed without one; only the delete asks the latest version whether a policy still uses the
// rule. The data sources list the rules, and the policies that use given rules.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/typed/typed.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/suppress.h"
#include "provider/products/appsec/templates.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/appsec/versions.h"
#include "provider/products/appsec/waf/custom.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
namespace framework = tfplugin::framework;
namespace tpl = provider::templates;

// The two halves of the resource ID in the order they are written. Both are int64_t, so swapping
// them in an initializer or a request would still compile.
struct RuleID {
  int64_t config_id = 0;
  int64_t rule_id = 0;
};

// Unlike the rule action's ID, both parts here are numeric, hence positions 0 and 1. The format
// serves ParseRuleID and the resource's import, and its order must stay that of the ID Create
// builds.
const importid::Format& RuleImportID() {
  static const importid::Format kID =
      HintedFormat(2, "configID:customRuleID", {0, 1}, {"config_id", "custom_rule_id"});
  return kID;
}

// Turns "123:45" into config_id 123 and rule_id 45. Read, Update and Delete all start here, so an
// ID of another shape stops them before they call the platform.
Result<RuleID> ParseRuleID(std::string_view id) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, RuleImportID().Parse(id));
  return RuleID{parts.Int(0), parts.Int(1)};
}

// Sends the user's document and learns the rule's number from the answer. That number is not known
// beforehand, so the resource ID can only be put together after the call.
Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomRuleCreate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(d));
  TIVRAK_ASSIGN_OR_RETURN(std::string rule, RequiredString(d, "custom_rule"));
  api::CreateCustomRuleRequest req;
  // A configuration's own rule: no version look-up ties its configuration.
  Rehearsal::Wrote(s.ctx, "config_id", "ConfigID");
  req.ConfigID = config_id;
  // The document travels as raw text: its fields are not interpreted here, so a new field in the
  // rule format needs no change in this function.
  req.JsonPayloadRaw.text = std::move(rule);
  // The request is moved into the call, so the code after it relies on the local config_id and on
  // the answer, not on req.
  TIVRAK_ASSIGN_OR_RETURN(auto made, s.Call("createCustomRule", s.client->CreateCustomRule(s.ctx, std::move(req))));
  // The rule exists from here on: its ID goes to state before anything else can fail.
  Rehearsal::Filled(s.ctx, "ID", "the rule's ID its create answers");
  // Configuration 123 and a new rule 45 give "123:45", the form ParseRuleID expects. If this came
  // after a step that can fail, a rule could exist on the platform without the state knowing of
  // it.
  d.SetId(fmt::format("{}:{}", config_id, made.ID));
  // Publishes the number as an attribute of its own, so that other resources, such as a custom
  // rule action, can refer to the rule without splitting the ID.
  return Set(d, "custom_rule_id", sdk::Val::Int64(made.ID));
}

// Works from the ID alone, which also makes it usable for an import, and fills all three
// attributes of the schema.
Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomRuleRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(RuleID id, ParseRuleID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(auto rule, s.Call("getCustomRule", s.client->GetCustomRule(s.ctx, {id.config_id, id.rule_id})));
  TIVRAK_RETURN_IF_ERROR(
      SetAll(d, {{"config_id", sdk::Val::Int64(id.config_id)}, {"custom_rule_id", sdk::Val::Int64(id.rule_id)}}));
  // The answer is marshalled back to JSON, so the stored text has the marshaller's spacing and key
  // order, not necessarily those of the user's document. The DiffSuppress function on custom_rule
  // is consulted where the two texts differ.
  TIVRAK_ASSIGN_OR_RETURN(std::string text, json::Marshal(rule));
  return Set(d, "custom_rule", text);
}

// The rule is always the one of the ID.
Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomRuleUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(RuleID id, ParseRuleID(d.Id()));
  api::UpdateCustomRuleRequest req;
  Rehearsal::Wrote(s.ctx, "config_id", "ConfigID");
  Rehearsal::Filled(s.ctx, "ID", "the rule's ID its create gave, in the resource's ID");
  req.ConfigID = id.config_id;
  req.ID = id.rule_id;
  // The whole document is sent again, not just the part that changed.
  req.JsonPayloadRaw.text = d.Get("custom_rule").String();
  return s.Send("updateCustomRule", s.client->UpdateCustomRule(s.ctx, std::move(req)));
}

// A rule that a policy of the latest version still uses stays: removing it would break the policy.
Status Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceCustomRuleDelete");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(RuleID id, ParseRuleID(d.Id()));
  // Only the latest version is asked about. A policy that uses the rule in some other version does
  // not show up in this check.
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
  auto usage_req = VersionRequest<api::GetCustomRulesUsageRequest>(id.config_id, version);
  // Exactly one rule is asked about, which is why the code below looks at the first entry of the
  // answer and no further.
  usage_req.RequestBody.IDs = json::List<int64_t>(std::vector<int64_t>{id.rule_id});
  TIVRAK_ASSIGN_OR_RETURN(auto usage, s.Call("GetCustomRuleUsage", s.client->GetCustomRulesUsage(s.ctx, usage_req)));
  // An empty list means that no use was reported, and the removal goes ahead. Any entry refuses
  // the delete, even one without policies; the message then ends with no IDs after the colon,
  // which is why its wording also mentions an active rule.
  if (!usage.Rules.empty()) {
    std::vector<std::string> policies;
    // Collects the IDs for the message, so that policies "p1" and "p2" read as "p1, p2" and the
    // user knows where to take the rule out.
    for (const auto& p : usage.Rules.front().Policies) policies.push_back(p.PolicyID);
    return Errorf("custom rule with ID: {} cannot be deleted, it is either active or in use in the security policies "
                  "with IDs: {}",
                  id.rule_id, Join(policies, ", "));
  }
  // Reached only when the usage check answered and reported nothing; a failed check returns
  // earlier and leaves the rule in place.
  return s.Send("removeCustomRule", s.client->RemoveCustomRule(s.ctx, {id.config_id, id.rule_id}));
}

// ---- the usage data source ----

struct PolicyModel {
  // The innermost level of the result. The fields carry the names of the attributes under
  // "policies" in UsageSchema, and the macro repeats them: keep the three in step.
  framework::String policy_id, policy_name;
  TIVRAK_MODEL(PolicyModel, policy_id, policy_name)
};

// One rule with the policies that use it, matching the nested "rules" attribute of UsageSchema.
struct CustomRulesUsageModel {
  framework::Int64 rule_id;
  framework::Nested<std::vector<PolicyModel>> policies;
  TIVRAK_MODEL(CustomRulesUsageModel, rule_id, policies)
};

// The whole data source as typed values. config_id and rule_ids come from the configuration and
// are only read; rules, json and output_text are the computed part that ReadUsage fills.
struct CustomRulesUsageDataSourceModel {
  framework::Int64 config_id;
  framework::Set rule_ids;
  framework::Nested<std::vector<CustomRulesUsageModel>> rules;
  framework::String json, output_text;
  TIVRAK_MODEL(CustomRulesUsageDataSourceModel, config_id, rule_ids, rules, json, output_text)
};

// Keeps the answer's order and nesting. A rule without policies still gets an entry, with an empty
// list, whereas CreateOutputText shows nothing for it: with rule 7 used by three policies and rule
// 8 by none, this returns two entries and the table gets three rows.
std::vector<CustomRulesUsageModel> CreateCustomRulesUsageModel(const api::GetCustomRulesUsageResponse& r) {
  std::vector<CustomRulesUsageModel> rules;
  for (const auto& rule : r.Rules) {
    std::vector<PolicyModel> policies;
    for (const auto& p : rule.Policies)
      policies.push_back({framework::String::Known(p.PolicyID), framework::String::Known(p.PolicyName)});
    rules.push_back({framework::Int64::Known(rule.RuleID), std::move(policies)});
  }
  return rules;
}

// One row for every pair of a rule and a policy that uses it.
Result<std::string> CreateOutputText(const api::GetCustomRulesUsageResponse& r) {
  std::vector<tpl::Value> rows;
  for (const auto& rule : r.Rules) {
    for (const auto& p : rule.Policies) {
      rows.push_back(tpl::Value::Record({{"RuleID", tpl::Value::Int(rule.RuleID)},
                                         {"PolicyID", tpl::Value::String(p.PolicyID)},
                                         {"PolicyName", tpl::Value::String(p.PolicyName)}}));
    }
  }
  // With no pairs the template is still rendered, over an empty list.
  return RenderTemplate("customRulesUsage", tpl::Value::List(std::move(rows)));
}

// Makes one usage request and derives three views from its answer: nested rules, JSON and a table.
// All steps that can fail work on locals, and the model is assigned only at the end, so an error
// leaves the computed fields untouched.
Status ReadUsage(typed::Op& op, CustomRulesUsageDataSourceModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  // The latest version is also the one the rule's Delete checks, so this data source reports the
  // uses that would stop a destroy.
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, *client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("get latest config version error", version.error());
  std::vector<int64_t> ids;
  // The set holds framework values; this unpacks them into plain integers for the request.
  // Conversion problems are added to op and end the read before the usage call.
  TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.rule_ids, &ids)));
  auto req = VersionRequest<api::GetCustomRulesUsageRequest>(config_id, *version);
  req.RequestBody.IDs = json::List<int64_t>(std::move(ids));
  Result<api::GetCustomRulesUsageResponse> usage = client->GetCustomRulesUsage(op.ctx, req);
  if (!usage.ok()) return op.AddAPIError("calling 'GetCustomRuleUsage'", usage.error());
  // Indented by two spaces for reading. It is the answer itself that is marshalled, not the model,
  // so the text follows the field names of the API type.
  Result<std::string> text = json::MarshalIndent(*usage, "", "  ");
  if (!text.ok()) return op.AddAPIError("Error marshaling JSON", text.error());
  Result<std::string> table = CreateOutputText(*usage);
  if (!table.ok()) return op.AddAPIError("Error rendering output text", table.error());
  m.rules = CreateCustomRulesUsageModel(*usage);
  m.json = framework::String::Known(*text);
  m.output_text = framework::String::Known(*table);
  return Ok();
}

// Must agree with the model structs above, attribute by attribute and level by level. The
// validators demand a config_id of at least 1 and at least one rule, while everything ReadUsage
// assigns is marked Computed.
framework::Schema UsageSchema() {
  using framework::Int64Attribute;
  using framework::StringAttribute;
  return {
      .markdown_description = "Custom rules usage data source.",
      .attributes = {
          Int64Attribute("config_id")
              .Required()
              .Validators({framework::Int64AtLeast(1)})
              .Description("A security configuration ID."),
          // The usage is asked of the rules named: none names nothing to ask about.
          framework::SetAttribute("rule_ids", tfplugin::value::Type::Number())
              .Required()
              .Validators({framework::SetSizeAtLeast(1)})
              .Description("A custom rule IDs."),
          framework::ListNestedAttribute(
              "rules",
              {Int64Attribute("rule_id").Computed().Description("The ID of the custom rule."),
               framework::ListNestedAttribute(
                   "policies",
                   {StringAttribute("policy_id").Computed().Description("The security policy ID."),
                    StringAttribute("policy_name").Computed().Description("The security policy name.")})
                   .Computed()
                   .Description("A set of security policies in which a custom rule is used.")})
              .Computed()
              .Description("A custom rules usage."),
          StringAttribute("json").Computed().Description("JSON-formatted information about the custom rules usage."),
          StringAttribute("output_text").Computed().Description("Tabular representation of the custom rules usage."),
      }};
}

}  // namespace

// Joins the four functions above into the resource. The same wrapped read is given to read, create
// and update, so custom_rule in state comes from the platform's answer after a write too. The
// refusal text describes the check in Delete and has to change with it.
sdk::Resource CustomRuleResource() {
  sdk::CrudFunc read = ReadOrRemove("Custom Rule", Read);
  sdk::Resource r = SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"custom_rule", sdk::String()
                                     .Required()
                                     .Validate(common::tf::JSONDocument())
                                     .DiffSuppress(SuppressEquivalentCustomRuleDiffs)
                                     .Description("JSON-formatted definition of the custom rule")},
                 {"custom_rule_id", sdk::Int().Computed().Description("Unique identifier of the custom rule")}},
      .create = schemamap::ThenRead(Create, read),
      .read = read,
      .update = UpdateThenRead(Update, read),
      .delete_ = RunDelete(Delete),
      .destroys = tfplugin::value::Destroys::Deletes("the custom rule")
                      .RefusedWhile("a security policy of the configuration's latest version uses the rule or it is "
                                    "active; the error names the policies: take it out of them first"),
      .import_id = RuleImportID().ImportID(),
  });
  return r;
}

sdk::Resource CustomRulesDataSource() {
  return DataSource({
      .name = "dataSourceCustomRulesRead",
      .schema = {{"config_id", ConfigIDArg()},
                 {"custom_rule_id",
                  sdk::Int().Optional().Description("Unique identifier of the custom rule for which to return information")},
                 {"json", JSONAttr()},
                 {"output_text", OutputTextAttr()}},
      // Custom rules belong to the configuration: no version is looked up.
      .latest_version = false,
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r) -> Result<Output> {
        // The optional rule number is passed to the platform as a filter next to the
        // configuration. r.version plays no part here, in line with latest_version being off.
        TIVRAK_ASSIGN_OR_RETURN(int64_t rule_id, OptionalInt(r.d, "custom_rule_id"));
        TIVRAK_ASSIGN_OR_RETURN(auto rules, r.step.Call("getCustomRules", r.step.client->GetCustomRules(
                                                                               r.step.ctx, {r.config_id, rule_id})));
        // The schema has a json attribute, so Show keeps its default for the JSON output, unlike
        // the data source of the rule actions.
        return Show(std::move(rules), "customRules");
      },
  });
}

// Built on the typed framework and not on the DataSource helper used above: the model type,
// UsageSchema and ReadUsage belong together, and a new attribute touches all three.
framework::DataSourceFactory CustomRulesUsageDataSource() {
  return typed::NewDataSource<CustomRulesUsageDataSourceModel>({
      .type_name = "tivrak_appsec_custom_rules_usage",
      .name = "Custom Rules Usage",
      .schema = UsageSchema,
      .nothing_matches = typed::NothingMatches::Empty("rules").UnknownParent({"config_id"}),
      .read = ReadUsage,
  });
}

}  // namespace tivrak::provider::products::appsec
