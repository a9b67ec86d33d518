// tivrak_appsec_qzb_selected_hostnames: the hostnames one security policy protects and those it
// only evaluates, written whole to the editable version; the data source of that name reads
// them back (for a configuration of target product "RYJ", its selected hostnames and match
// targets instead). Destroy leaves the platform as it is.
#include <fmt/format.h>

#include "apiclient/appsec/appsec.h"
#include "provider/core/common/tf/tf.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/import_id.h"
#include "provider/products/appsec/match_targets.h"
#include "provider/products/appsec/validators.h"
#include "tfplugin/sdk/rules.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
namespace tpl = provider::templates;
using sdk::Val;

// Both lists empty, or one host in both, is refused before anything is sent: at validate where
// the configuration knows both lists, at plan where they are known only then.
std::optional<std::string> HostListsRefused(const std::vector<std::string>& protected_hosts,
                                            const std::vector<std::string>& evaluated) {
  if (protected_hosts.empty() && evaluated.empty()) {
    return "protected_hostnames and evaluated_hostnames cannot both be empty";
  }
  for (const std::string& h : protected_hosts) {
    if (std::find(evaluated.begin(), evaluated.end(), h) != evaluated.end()) {
      return fmt::format("host {} cannot be in both protected_hosts and evaluated_hosts lists", h);
    }
  }
  return std::nullopt;
}

// The two lists as the step sees them; none while either is known only later.
std::optional<std::pair<std::vector<std::string>, std::vector<std::string>>> HostLists(
    const tfplugin::value::RuleView& v) {
  std::vector<std::string> lists[2];
  const char* keys[2] = {"protected_hosts", "evaluated_hosts"};
  if (const auto* c = dynamic_cast<const tfplugin::value::ValueRuleView*>(&v)) {
    for (int i = 0; i < 2; ++i) {
      const tfplugin::value::Value list = c->config().GetAttr(keys[i]);
      if (!list.IsWhollyKnown()) return std::nullopt;
      if (list.IsNull()) continue;
      for (const auto& e : list.Elements()) {
        if (!e.IsNull()) lists[i].push_back(e.AsString());
      }
    }
  } else if (const sdk::Reader* d = sdk::ReaderOf(v); d && v.step() == tfplugin::value::RuleStep::kPlan) {
    const auto* diff = dynamic_cast<const sdk::ResourceDiff*>(d);
    for (int i = 0; i < 2; ++i) {
      if (!diff || !diff->NewValueKnown(keys[i])) return std::nullopt;
      for (const Val& e : d->Get(keys[i]).List()) lists[i].push_back(e.String());
    }
  } else {
    return std::nullopt;
  }
  return std::make_pair(std::move(lists[0]), std::move(lists[1]));
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceQZBSelectedHostnamesRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetFZQSelectedHostnamesResponse hosts,
      s.CallListed("getFZQSelectedHostnames", "the selected hostnames", id.config_id, version, id.policy_id,
                   s.client->GetFZQSelectedHostnames(s.ctx, {id.config_id, version, id.policy_id})));
  return SetAll(d, {{"config_id", Val::Int64(id.config_id)},
                    {"security_policy_id", id.policy_id},
                    {"protected_hosts", std::vector<std::string>(hosts.ProtectedHosts)},
                    {"evaluated_hosts", std::vector<std::string>(hosts.EvaluatedHosts)}});
}

// Create and update both send the two lists whole.
Status Write(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, std::string_view name) {
  Step s(ctx, meta, name);
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(s, d));
  TIVRAK_ASSIGN_OR_RETURN(std::string policy, RequiredString(d, "security_policy_id"));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> protected_hosts, OptionalStrings(d, "protected_hosts"));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> evaluated, OptionalStrings(d, "evaluated_hosts"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(config_id, "fzqSelectedHostnames"));
  api::UpdateFZQSelectedHostnamesRequest req{config_id, version, policy, protected_hosts, evaluated};
  // An empty list is sent as [], never as null.
  req.ProtectedHosts.MarkSet();
  req.EvaluatedHosts.MarkSet();
  if (auto sent = s.client->UpdateFZQSelectedHostnames(s.ctx, req); !sent.ok()) {
    return Errorf("{}: {}", common::tf::ErrValueSet(),
                  Text{s.Calling("UpdateFZQSelectedHostnames", sent.error())});
  }
  TIVRAK_RETURN_IF_ERROR(SetAll(d, {{"config_id", Val::Int64(config_id)},
                                    {"security_policy_id", policy},
                                    {"protected_hosts", protected_hosts},
                                    {"evaluated_hosts", evaluated}}));
  d.SetId(fmt::format("{}:{}", config_id, policy));
  return Ok();
}

Result<Output> ReadDataSource(Reading& r) {
  const Step& s = r.step;
  TIVRAK_ASSIGN_OR_RETURN(api::GetConfigurationResponse config,
                          s.Call("getConfiguration", s.client->GetConfiguration(s.ctx, {r.config_id})));
  Output out;
  out.id = fmt::format("{}:{}", r.config_id, r.policy_id);
  if (config.TargetProduct == "RYJ") {
    auto req = VersionRequest<api::GetSelectedHostnamesRequest>(r.config_id, r.version);
    TIVRAK_ASSIGN_OR_RETURN(auto selected,
                            s.Call("getSelectedHostnames", s.client->GetSelectedHostnames(s.ctx, req)));
    std::vector<std::string> names;
    for (const api::Hostname& h : selected.HostnameList) names.push_back(h.Hostname);
    TIVRAK_RETURN_IF_ERROR(Set(r.d, "selected_hosts", names));
    TIVRAK_ASSIGN_OR_RETURN(auto targets, s.Call("getMatchTargets", s.client->GetMatchTargets(
                                                                        s.ctx, {r.config_id, r.version, 0})));
    TIVRAK_ASSIGN_OR_RETURN(std::string json, json::Marshal(targets));
    TIVRAK_RETURN_IF_ERROR(Set(r.d, "match_targets", json));
    out.template_key = "matchTargetDS";
    out.data = MatchTargetRows(targets);
    return out;
  }
  TIVRAK_ASSIGN_OR_RETURN(
      auto hosts, s.Call("getFZQSelectedHostnames",
                         s.client->GetFZQSelectedHostnames(s.ctx, {r.config_id, r.version, r.policy_id})));
  TIVRAK_RETURN_IF_ERROR(SetAll(r.d, {{"protected_hosts", std::vector<std::string>(hosts.ProtectedHosts)},
                                      {"evaluated_hosts", std::vector<std::string>(hosts.EvaluatedHosts)}}));
  TIVRAK_ASSIGN_OR_RETURN(std::string json, json::Marshal(hosts));
  out.json = std::move(json);
  std::vector<tpl::Value> rows;
  auto row = [&](const std::string& host, const char* status) {
    rows.push_back(tpl::Value::Record({{"PolicyID", tpl::Value::String(r.policy_id)},
                                       {"Hostname", tpl::Value::String(host)},
                                       {"Status", tpl::Value::String(status)}}));
  };
  for (const std::string& h : hosts.ProtectedHosts) row(h, "protected");
  for (const std::string& h : hosts.EvaluatedHosts) row(h, "evaluated");
  out.template_key = "QZBSelectedHostsDS";
  out.data = tpl::Value::List(std::move(rows));
  return out;
}

sdk::Schema HostSet(std::string description) {
  return sdk::SetOf(sdk::String()).Optional().Description(std::move(description));
}

}  // namespace

sdk::Resource SelectedHostnamesResource() {
  // A write reads back through the read that forgets a gone object; the base reports it.
  sdk::Resource r;
  r.schema = {
      {"config_id", ConfigIDArg()},
      {"security_policy_id", PolicyIDArg()},
      {"protected_hosts", HostSet("List of hostnames to be protected ")},
      {"evaluated_hosts", HostSet("List of hostnames to be evaluated ")},
  };
  r.read = ReadOrRemove("Selected Hostnames", Read);
  r.create = schemamap::ThenRead(
      [](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
        return Write(ctx, d, meta, "resourceQZBSelectedHostnamesCreate");
      },
      r.read);
  r.update = UpdateThenRead(
      [](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
        return Write(ctx, d, meta, "resourceQZBSelectedHostnamesUpdate");
      },
      r.read);
  r.delete_ = Forget();
  r.destroys = tfplugin::value::Destroys::OnlyForgets("the policy keeps the hostnames last written");
  r.importer = sdk::PassthroughImporter();
  r.import_id = ConfigPolicyIDFormat().ImportID();
  r.rules = {IDsUnchanged(),
             tfplugin::value::Rule::Check("At least one of `protected_hosts` and `evaluated_hosts` lists a host, "
                                          "and no host is in both.",
                                          [](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
                                            const auto lists = HostLists(v);
                                            if (!lists) return;
                                            if (auto refused = HostListsRefused(lists->first, lists->second)) {
                                              out->AddError(*refused);
                                            }
                                          })
                 .About({"protected_hosts", "evaluated_hosts"})
                 .At({tfplugin::value::RuleStep::kValidate, tfplugin::value::RuleStep::kPlan})};
  return r;
}

sdk::Resource SelectedHostnamesDataSource() {
  auto computed = [](std::string description) {
    return sdk::SetOf(sdk::String()).Computed().Description(std::move(description));
  };
  return DataSource({
      .name = "dataSourceQZBSelectedHostnamesRead",
      .schema =
          {
              {"config_id", ConfigIDArg()},
              {"security_policy_id", PolicyIDArg()},
              {"protected_hosts", computed("JSON List of protected hostnames")},
              {"evaluated_hosts", computed("JSON List of evaluated hostnames")},
              {"selected_hosts", computed("JSON List of selected hostnames (for non-FZQ accounts)")},
              {"match_targets",
               sdk::String().Computed().Description("Match target information (for non-FZQ accounts)")},
              {"json", JSONAttr()},
              {"output_text", OutputTextAttr()},
          },
      .nothing_matches = NothingMatches::Empty(),
      .read = ReadDataSource,
  });
}

}  // namespace tivrak::provider::products::appsec
