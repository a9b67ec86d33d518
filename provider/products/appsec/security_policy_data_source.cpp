// tivrak_appsec_security_policy (data source): the policies of a configuration's latest version,
// and the one of a given name.
#include <fmt/format.h>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"

namespace tivrak::provider::products::appsec {

namespace sdk = tfplugin::sdk;

sdk::Resource SecurityPolicyDataSource() {
  return DataSource({
      .name = "dataSourceSecurityPolicyRead",
      .schema =
          {
              {"config_id", ConfigIDArg()},
              {"security_policy_name",
               sdk::String().Optional().Description("The name to be given to the security policy")},
              {"security_policy_id",
               sdk::String().Computed().Description("Unique identifier of the security policy")},
              {"security_policy_id_list",
               sdk::ListOf(sdk::String()).Computed().Description("List of security policy IDs")},
              {"json", JSONAttr()},
              {"output_text", OutputTextAttr()},
          },
      // Every policy is listed; a name picks the one whose ID it gives.
      .nothing_matches = NothingMatches::Empty("security_policy_id_list")
                             .UnmatchedNull({"security_policy_name"}, "security_policy_id"),
      .read = [](Reading& r) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(std::string name, OptionalString(r.d, "security_policy_name"));
        auto req = VersionRequest<apiclient::appsec::GetSecurityPoliciesRequest>(r.config_id, r.version);
        TIVRAK_ASSIGN_OR_RETURN(auto policies,
                                s.Call("getSecurityPolicies", s.client->GetSecurityPolicies(s.ctx, req)));
        std::vector<std::string> ids;
        for (const auto& p : policies.Policies) {
          ids.push_back(p.PolicyID);
          // Every policy of the name is written, so the last of them stays.
          if (!name.empty() && p.PolicyName == name) {
            TIVRAK_RETURN_IF_ERROR(
                SetAll(r.d, {{"security_policy_id", p.PolicyID}, {"security_policy_name", p.PolicyName}}));
          }
        }
        TIVRAK_RETURN_IF_ERROR(Set(r.d, "security_policy_id_list", ids));
        TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(policies), "securityPoliciesDS"));
        out.id = fmt::format("{}:{}", r.config_id, r.version);
        return out;
      },
  });
}

}  // namespace tivrak::provider::products::appsec
