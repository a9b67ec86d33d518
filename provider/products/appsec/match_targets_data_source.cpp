// tivrak_appsec_match_targets: the match targets of a configuration's latest version, or one of
// them, read directly (not through the cached list).
#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/match_targets.h"

namespace tivrak::provider::products::appsec {

namespace sdk = tfplugin::sdk;
namespace tpl = provider::templates;

// The kind is not a field of the target; it follows from which of the two lists the target sits
// in. Two website targets and one API target give the rows Website, Website, API, in the order of
// the answer. Two empty lists give an empty table.
tpl::Value MatchTargetRows(const apiclient::appsec::GetMatchTargetsResponse& targets) {
  std::vector<tpl::Value> rows;
  // Appends to the captured rows, so the order of the two loops below is the order of the table.
  auto row = [&rows](int64_t id, const std::string& policy, const char* type) {
    rows.push_back(tpl::Value::Record({{"TargetID", tpl::Value::Int(id)},
                                       {"PolicyID", tpl::Value::String(policy)},
                                       {"Type", tpl::Value::String(type)}}));
  };
  for (const auto& t : targets.MatchTargets.WebsiteTargets)
    row(t.TargetID, t.SecurityPolicy.PolicyID, "Website");
  for (const auto& t : targets.MatchTargets.APITargets) row(t.TargetID, t.SecurityPolicy.PolicyID, "API");
  return tpl::Value::List(std::move(rows));
}

// One call serves both uses: the optional target ID travels in the request beside the
// configuration and version, and the answer has the same shape either way, so the table and the
// JSON need no separate path.
sdk::Resource MatchTargetsDataSource() {
  return DataSource({
      .name = "dataSourceMatchTargetsRead",
      .schema =
          {
              {"config_id", ConfigIDArg()},
              {"match_target_id",
               sdk::Int().Optional().Description(
                   "Unique identifier of a specific match target for which to retrieve information")},
              {"json", JSONAttr("JSON Export representation")},
              {"output_text", OutputTextAttr()},
          },
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(int64_t target, OptionalInt(r.d, "match_target_id"));
        TIVRAK_ASSIGN_OR_RETURN(
            auto targets,
            s.Call("getMatchTargets", s.client->GetMatchTargets(s.ctx, {r.config_id, r.version, target})));
        // The JSON is the whole answer, while the table keeps just three fields of each target.
        TIVRAK_ASSIGN_OR_RETURN(std::string json, json::Marshal(targets));
        return Output{
            .template_key = "matchTargetDS", .data = MatchTargetRows(targets), .json = std::move(json)};
      },
  });
}

}  // namespace tivrak::provider::products::appsec
