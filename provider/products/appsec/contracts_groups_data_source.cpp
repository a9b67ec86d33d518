// tivrak_appsec_contracts_groups: the contract and group pairs the security API knows, and the
// default pair when the configuration names one.
#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"

namespace tivrak::provider::products::appsec {

namespace sdk = tfplugin::sdk;

// Looks up contract and group pairs in one call and shows them as text and JSON, with the pair
// that equals the arguments as the default. Its schema has neither `config_id` nor
// `security_policy_id`, so the shared reader looks up no version and hands the lambda only the
// step and the resource data. The lambda writes the two defaults itself. The template key, the
// JSON and the ID travel back in the Output, and the reader stores them once the lambda has
// returned.
sdk::Resource ContractsGroupsDataSource() {
  return DataSource({
      .name = "dataSourceContractsGroupsRead",
      .schema =
          {
              // The client selects by both together, and only when a group is given.
              {"contractid", sdk::String().Optional().Description(
                                 "Unique identifier of an Tivrak contract. With `groupid` set, only the pairs of "
                                 "exactly this contract and that group are listed (left out, only pairs without a "
                                 "contract); without `groupid` it selects nothing: every pair is listed, and a pair "
                                 "of this contract without a group is the default")},
              {"groupid", sdk::Int().Optional().Description(
                              "Unique identifier of a contract group. When set, only the pairs of this group and "
                              "`contractid` are listed, and they give the default; left out, every pair is listed")},
              {"json", JSONAttr()},
              {"output_text", OutputTextAttr()},
              {"default_contractid", sdk::String().Computed().Description(
                                         "Default contract ID for the specified contract and group")},
              {"default_groupid",
               sdk::Int().Computed().Description("Default group ID for the specified contract and group")},
          },
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(std::string contract, OptionalString(r.d, "contractid"));
        TIVRAK_ASSIGN_OR_RETURN(int64_t group, OptionalInt(r.d, "groupid"));
        apiclient::appsec::GetContractsGroupsRequest req;
        req.ContractID = contract;
        req.GroupID = group;
        TIVRAK_ASSIGN_OR_RETURN(auto pairs,
                                s.Call("getContractsGroups", s.client->GetContractsGroups(s.ctx, req)));
        for (const auto& p : pairs.ContractGroups) {
          // Both halves must be equal: for C-1 and 67890, a pair of C-1 with group 5 is passed
          // over. If no pair is equal, neither default is written and the read still succeeds. The
          // loop runs on after a hit, which is harmless because a repeated pair writes the same
          // values again.
          if (p.ContractID == contract && p.GroupID == group) {
            TIVRAK_RETURN_IF_ERROR(
                SetAll(r.d, {{"default_contractid", contract}, {"default_groupid", sdk::Val::Int64(group)}}));
          }
        }
        // A read without pairs still needs an ID: the pair asked for names it.
        std::string id = !pairs.ContractGroups.empty() ? pairs.ContractGroups.front().ContractID
                         : !contract.empty()           ? contract
                                                       : "0";
        // Show takes the pairs over, so the ID has to be copied out of the first pair before this
        // line.
        TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(pairs), "contractsgroupsDS"));
        out.id = std::move(id);
        return out;
      },
  });
}

}  // namespace tivrak::provider::products::appsec
