// tivrak_appsec_selectable_hostnames lists the hostnames that may be protected, for a
// configuration or for a contract and group; tivrak_appsec_failover_hostnames the failover
// hostnames of a configuration.
#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "tfplugin/value/rules.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// Works in two modes, by configuration or by contract and group. In both, the activity flags
// filter the answer only after it has arrived; they are not part of the request.
Result<Output> ReadSelectable(Reading& r) {
  const Step& s = r.step;
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, OptionalInt(r.d, "config_id"));
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, OptionalString(r.d, "contractid"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t group, OptionalInt(r.d, "groupid"));
  int64_t version = 0;
  // Zero stands for "not given" here, for the group as well, so a `config_id` written as 0 falls
  // into the contract mode and needs both other arguments.
  if (config_id == 0) {
    if (contract.empty() || group == 0) {
      return Error::New("either config_id or both contractid and groupdid must be supplied");
    }
  } else {
    // Only the configuration mode looks up a version. In the contract mode both `config_id` and
    // `version` go into the request as 0.
    TIVRAK_ASSIGN_OR_RETURN(version, s.Latest(config_id));
  }
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetSelectableHostnamesResponse hosts,
      s.Call("getSelectableHostnames",
             s.client->GetSelectableHostnames(s.ctx, {config_id, version, contract, group})));
  // A flag counts as given when the configuration sets it, false included.
  auto flag = [&r](std::string_view key) -> std::optional<bool> {
    auto [v, set] = r.d.GetOkExists(key);
    if (!set) return std::nullopt;
    return v.Bool();
  };
  const std::optional<bool> staging = flag("active_in_staging");
  const std::optional<bool> production = flag("active_in_production");
  std::vector<std::string> names;
  for (const auto& h : hosts.AvailableSet) {
    // Once either flag is given, the other counts as false and both must match. With only
    // active_in_staging = true, a host active in staging and production is left out, and one
    // active in staging alone is kept. With neither flag, every host is listed.
    if ((staging || production) && (h.ActiveInStaging != staging.value_or(false) ||
                                    h.ActiveInProduction != production.value_or(false))) {
      continue;
    }
    names.push_back(h.Hostname);
  }
  TIVRAK_RETURN_IF_ERROR(Set(r.d, "hostnames", names));
  // The JSON is made from the whole answer, so `hostnames_json` also holds the hosts the flags
  // removed from `hostnames`.
  TIVRAK_ASSIGN_OR_RETURN(std::string json, json::Marshal(hosts));
  TIVRAK_RETURN_IF_ERROR(Set(r.d, "hostnames_json", json));
  // Read before `hosts` is moved into Show, since the moved-from answer should not be read
  // afterwards.
  const int64_t id = hosts.ConfigID;
  TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(hosts), "selectableHostsDS", false));
  // Taken from the answer and not from the argument, because in the contract mode `config_id` is
  // 0.
  out.id = std::to_string(id);
  return out;
}

Result<Output> ReadFailover(Reading& r) {
  const Step& s = r.step;
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetFailoverHostnamesResponse hosts,
      s.Call("getFailoverHostnames", s.client->GetFailoverHostnames(s.ctx, {r.config_id})));
  // The names are collected before the answer is moved into Show, and here no flag filters them.
  std::vector<std::string> names;
  for (const auto& h : hosts.HostnameList) names.push_back(h.Hostname);
  TIVRAK_RETURN_IF_ERROR(Set(r.d, "hostnames", names));
  return Show(std::move(hosts), "failoverHostnamesDS");
}

}  // namespace

// ConflictsWith and the rule added at the end together leave two valid forms: `config_id` alone,
// or `contractid` with `groupid`. A `contractid` alone is refused by the rule, and `config_id`
// beside either of the others by the conflict.
sdk::Resource SelectableHostnamesDataSource() {
  sdk::Resource r = DataSource({
      .name = "dataSourceSelectableHostnamesRead",
      .schema =
          {
              {"config_id", sdk::Int()
                                .Optional()
                                .ConflictsWith({"contractid", "groupid"})
                                .Description("Unique identifier of the security configuration")},
              {"contractid", sdk::String()
                                 .Optional()
                                 .ConflictsWith({"config_id"})
                                 .Description("Unique identifier of an Tivrak contract")},
              {"groupid", sdk::Int()
                              .Optional()
                              .ConflictsWith({"config_id"})
                              .Description("Unique identifier of a contract group")},
              {"active_in_staging",
               sdk::Bool().Optional().Description("Whether to return names of hosts selected in staging")},
              {"active_in_production",
               sdk::Bool().Optional().Description("Whether to return names of hosts selected in production")},
              {"hostnames", sdk::ListOf(sdk::String()).Computed().Description("List of hostnames")},
              {"hostnames_json", sdk::String().Computed().Description("JSON representation of hostnames")},
              {"output_text", OutputTextAttr("Text representation of hostnames")},
          },
      .nothing_matches = NothingMatches::Empty("hostnames").UnknownParent({"config_id"}),
      .read = ReadSelectable,
  });
  // Refused while the configuration is validated, as the read refuses it where a value is known only then.
  r.rules = {tfplugin::value::Rule::RequiredWhen(
                 "config_id", tfplugin::value::When::Unset("contractid").Or(tfplugin::value::When::Unset("groupid")))
                 .Says("either config_id or both contractid and groupdid must be supplied")};
  return r;
}

// The failover request carries only the configuration ID and no version, so `latest_version` is
// off.
sdk::Resource FailoverHostnamesDataSource() {
  return DataSource({
      .name = "dataSourceFailoverHostnamesRead",
      .schema = {{"config_id", ConfigIDArg()},
                 {"hostnames", sdk::ListOf(sdk::String()).Computed().Description("List of hostnames")},
                 {"json", JSONAttr()},
                 {"output_text", OutputTextAttr()}},
      .latest_version = false,
      .nothing_matches = NothingMatches::Empty("hostnames"),
      .read = ReadFailover,
  });
}

}  // namespace tivrak::provider::products::appsec
