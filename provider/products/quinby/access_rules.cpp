#include "provider/products/quinby/access_rules.h"

#include <algorithm>
#include <set>

#include "base/request_counts.h"
#include "base/text.h"
#include "provider/products/quinby/quinby.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::quinby {

namespace {

namespace framework = tfplugin::framework;
using framework::String;
using typed::Op;

constexpr int64_t kAccessControlService = 6;

std::string Text(const String& s) { return s.IsKnown() ? s.ValueString() : std::string(); }
template <typename T>
Status Drop(const Result<T>& r) {
  return r.ok() ? Ok() : Status(r.error());
}
bool On(const std::string& status) { return status == "on" || status == "enabled"; }

std::string ConditionKey(const std::string& type, const std::string& op, const std::string& value) {
  return type + "|" + op + "|" + value;
}

Result<api::AppService> FindAccessService(Op& op, api::QUINBY& client, const AppRef& app) {
  auto objects = ListAll<api::GetACLServiceObject>(
      op.ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::GetACLServiceObject>> {
        TIVRAK_ASSIGN_OR_RETURN(auto r,
                                client.GetACLService(op.ctx, {app.uuid, app.contract, limit, offset}));
        return Page<api::GetACLServiceObject>{std::move(r.Objects), r.Meta};
      });
  if (!objects.ok()) return objects.error();
  for (const api::GetACLServiceObject& o : *objects) {
    if (o.Service.ServiceType == kAccessControlService) return o.Service;
  }
  RequestCounts::Denied(op.ctx);
  return Error::New(fmt::format("application {} has no access control service", app.uuid));
}

Result<std::vector<api::AccessRule>> ListAccessRules(Op& op, api::QUINBY& client, const std::string& service,
                                                     const std::string& contract) {
  return ListAll<api::AccessRule>(
      op.ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::AccessRule>> {
        TIVRAK_ASSIGN_OR_RETURN(auto r,
                                client.ListAccessControlRules(op.ctx, {service, contract, limit, offset}));
        return Page<api::AccessRule>{std::move(r.ACLRules), r.Meta};
      });
}

// Rules are matched to the platform's by name: two of one name would both change the first rule
// of that name, each undoing the other on every apply.
void ValidateService(const ServiceList& service, framework::Diagnostics* diags) {
  const std::vector<ServiceModel>& elems = Elements(service);
  if (elems.empty()) return;
  const std::vector<AccessRuleModel>& rules = Elements(elems.front().access_rule);
  std::set<std::string> seen, reported;
  for (size_t i = 0; i < rules.size(); ++i) {
    if (!rules[i].name.IsKnown()) continue;
    const std::string& name = rules[i].name.ValueString();
    if (seen.insert(name).second || !reported.insert(name).second) continue;
    diags->AddError(
        "Duplicate Access Rule Names",
        fmt::format("access rule {} is configured more than once; the platform matches rules by name, so "
                    "set each name once",
                    Quote(name)),
        framework::AttributePath()
            .Attr("service")
            .Index(0)
            .Attr("access_rule")
            .Index(static_cast<int64_t>(i))
            .Attr("name"));
  }
}

bool RuleChanged(const api::AccessRule& existing, const api::RuleBody& body) {
  return existing.Status != body.Status ||
         static_cast<const std::vector<api::ACLSetting>&>(existing.Settings) !=
             static_cast<const std::vector<api::ACLSetting>&>(body.Settings);
}

Result<bool> ReconcileService(Op& op, api::QUINBY& client, const AppRef& app, const ServiceList& planned,
                              const ServiceList* prior) {
  // Without the block the platform's service and rules are left as they are.
  const std::vector<ServiceModel>& elems = Elements(planned);
  if (elems.empty()) return false;
  const ServiceModel& want = elems.front();
  auto svc = FindAccessService(op, client, app);
  if (!svc.ok()) return op.AddError("Failed to Read Access Control Service", svc.error().Message());
  if (On(svc->Status) != (Text(want.status) == "on")) {
    api::ModifyRuleRequest req{svc->UUIDURL, app.contract, {svc->Name, Text(want.status)}};
    if (auto r = client.ModifyRule(op.ctx, req); !r.ok()) {
      return op.AddError("Failed to Update Access Control Service", AppDetail(app.uuid, r.error()));
    }
  }
  std::vector<api::AccessRule> existing;
  if (prior) {  // a new application's rules are not looked at: every configured one is created
    auto listed = ListAccessRules(op, client, svc->UUIDURL, app.contract);
    if (!listed.ok()) return op.AddError("Failed to Read Access Rules", AppDetail(app.uuid, listed.error()));
    existing = std::move(*listed);
  }
  std::set<std::string> names;
  for (const AccessRuleModel& rule : Elements(want.access_rule)) {
    api::RuleBody body = AccessRuleBody(rule);
    names.insert(body.Name);
    auto found = std::find_if(existing.begin(), existing.end(),
                              [&](const api::AccessRule& r) { return r.Name == body.Name; });
    Status st = Ok();
    if (found == existing.end()) {
      st = Drop(client.CreateAccessRule(op.ctx, {svc->UUIDURL, app.contract, body}));
    } else if (RuleChanged(*found, body)) {
      st = Drop(client.ModifyAccessRule(op.ctx, {svc->UUIDURL, found->UUIDURL, app.contract, body}));
    }
    if (!st.ok()) {
      return op.AddError(
          "Failed to Update Access Rule",
          fmt::format("rule {} of application {}: {}", Quote(body.Name), app.uuid, st.error().Message()));
    }
  }
  for (const api::AccessRule& r : existing) {
    if (names.count(r.Name)) continue;
    if (Status st = client.DeleteAccessRule(op.ctx, {svc->UUIDURL, r.UUIDURL, app.contract}); !st.ok()) {
      return op.AddError(
          "Failed to Delete Access Rule",
          fmt::format("rule {} of application {}: {}", Quote(r.Name), app.uuid, st.error().Message()));
    }
  }
  return false;
}

Result<ServiceList> ReadService(Op& op, api::QUINBY& client, const AppRef& app, const ServiceList& current,
                                bool importing) {
  const std::vector<ServiceModel>& elems = Elements(current);
  if (!importing && elems.empty()) return ServiceList(std::vector<ServiceModel>{});
  auto svc = FindAccessService(op, client, app);
  if (!svc.ok()) return op.AddError("Failed to Read Access Control Service", svc.error().Message());
  auto rules = ListAccessRules(op, client, svc->UUIDURL, app.contract);
  if (!rules.ok()) return op.AddError("Failed to Read Access Rules", AppDetail(app.uuid, rules.error()));
  if (importing && !On(svc->Status) && rules->empty()) return ServiceList(std::vector<ServiceModel>{});
  const std::vector<AccessRuleModel>& configured =
      elems.empty() ? std::vector<AccessRuleModel>{} : Elements(elems.front().access_rule);
  std::vector<std::string> names;
  for (const AccessRuleModel& r : configured) names.push_back(Text(r.name));
  std::vector<AccessRuleModel> out;
  for (const api::AccessRule& r : OrderLike(*rules, names, [](const api::AccessRule& x) { return x.Name; })) {
    std::vector<std::string> keys;
    auto cfg = std::find_if(configured.begin(), configured.end(), [&](const AccessRuleModel& c) {
      return c.name.IsKnown() && c.name.ValueString() == r.Name;
    });
    if (cfg != configured.end()) {
      for (const ConditionModel& c : Elements(cfg->rule)) {
        keys.push_back(ConditionKey(Text(c.type), Text(c.operator_), Text(c.value)));
      }
    }
    std::vector<ConditionModel> conditions;
    for (const api::ACLSetting& s :
         OrderLike(static_cast<const std::vector<api::ACLSetting>&>(r.Settings), keys,
                   [](const api::ACLSetting& x) { return ConditionKey(x.Type, x.Operator, x.Value); })) {
      conditions.push_back({String::Known(s.Operator), String::Known(s.Type), String::Known(s.Value)});
    }
    out.push_back(
        {String::Known(r.Name), String::Known(r.Status == 1 ? "on" : "off"), std::move(conditions)});
  }
  ServiceModel m{String::Known("access"), String::Known(On(svc->Status) ? "on" : "off"), std::move(out)};
  return ServiceList(std::vector<ServiceModel>{std::move(m)});
}

}  // namespace

framework::Attribute ServiceTypeRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"access"})});
}
framework::Attribute OnOffRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"on", "off"})});
}
framework::Attribute OperatorRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"==", "!="})});
}
framework::Attribute ConditionTypeRules(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::StringOneOf({"url", "group", "user", "clientip", "country", "time", "method"})});
}

api::RuleBody AccessRuleBody(const AccessRuleModel& rule) {
  api::RuleBody b;
  b.Action = 1;
  b.MergeGlobal = true;
  b.Name = Text(rule.name);
  b.RuleType = 1;
  std::vector<api::ACLSetting> settings;
  for (const ConditionModel& c : Elements(rule.rule)) {
    settings.push_back({Text(c.operator_), Text(c.type), Text(c.value)});
  }
  b.Settings = std::move(settings);  // sent as [] when there are none
  b.Status = Text(rule.status) == "on" ? 1 : 0;
  return b;
}

const ReconcileStep<ServiceList>& ServiceStep() {
  static const ReconcileStep<ServiceList> step{
      ValidateService, "Each access rule of `service` has a name of its own: the platform matches rules by name.",
      ReconcileService, ReadService};
  return step;
}

}  // namespace tivrak::provider::products::quinby
