// tivrak_imaging_policy_set: the container of a contract's image or video policies. The contract
// is sent and kept without its "ctr_" prefix, and a set is not deleted while either network
// still lists a policy of it other than the platform's own ".auto".
#include <fmt/format.h>

#include "apiclient/imaging/imaging.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/importid/importid.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/imaging/imaging.h"
#include "provider/products/imaging/operation.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::imaging {

namespace {

namespace api = apiclient::imaging;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

constexpr std::string_view kContractPrefix = "ctr_";

std::string WithoutPrefix(std::string contract) {
  if (contract.starts_with(kContractPrefix)) contract.erase(0, kContractPrefix.size());
  return contract;
}

Result<std::string> Contract(const sdk::ResourceData& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, tf::GetStringValue("contract_id", d));
  return WithoutPrefix(std::move(contract));
}

sdk::Val Environments(const api::PolicySet& set) {
  std::vector<sdk::Val> environments;
  for (const api::PolicySetEnvironment& e : set.Environments) {
    std::vector<sdk::Val> activations;
    for (const api::PolicySetEnvironmentActivation& a : e.Activations) {
      activations.push_back(std::map<std::string, sdk::Val>{{"network", a.Network},
                                                            {"activation_id", sdk::Val::Int64(a.ActivationID)},
                                                            {"workspace_name", a.WorkspaceName}});
    }
    environments.push_back(std::map<std::string, sdk::Val>{{"workspace_name", e.WorkspaceName},
                                                           {"environment_name", e.EnvironmentName},
                                                           {"activations", sdk::Val(std::move(activations))}});
  }
  return sdk::Val(std::move(environments));
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, "resourceImagingPolicySetRead");
  op.log->Debugf("Reading Policy Set with ID=={}", d.Id());
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, Contract(d));
  TIVRAK_ASSIGN_OR_RETURN(api::PolicySet set,
                          op.client->GetPolicySet(op.ctx, {d.Id(), contract, api::kNetworkBoth}));
  return tf::SetAttrs(d, {{"environments", Environments(set)},
                          {"name", set.Name},
                          {"region", std::string(set.Region)},
                          {"type", set.Type}});
}

Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, "resourceImagingPolicySetCreate");
  op.log->Debug("Creating Policy Set");
  api::CreatePolicySetRequest req;
  TIVRAK_ASSIGN_OR_RETURN(req.ContractID, Contract(d));
  TIVRAK_ASSIGN_OR_RETURN(req.Name, tf::GetStringValue("name", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string region, tf::GetStringValue("region", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string type, tf::GetStringValue("type", d));
  req.Region = api::Region(region);
  req.Type = api::MediaType(type);
  TIVRAK_ASSIGN_OR_RETURN(api::PolicySet made, op.client->CreatePolicySet(op.ctx, req));
  d.SetId(made.ID);  // from here on a failure keeps the new set in state
  return Ok();
}

Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, "resourceImagingPolicySetUpdate");
  op.log->Debugf("Updating Policy Set with ID=={}", d.Id());
  api::UpdatePolicySetRequest req;
  TIVRAK_ASSIGN_OR_RETURN(req.ContractID, Contract(d));
  TIVRAK_ASSIGN_OR_RETURN(req.Name, tf::GetStringValue("name", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string region, tf::GetStringValue("region", d));
  req.Region = api::Region(region);
  req.PolicySetID = d.Id();
  // The answer is not used: the read that follows stores what the platform holds.
  TIVRAK_RETURN_IF_ERROR(op.client->UpdatePolicySet(op.ctx, req));
  return Ok();
}

Result<int64_t> CountPolicies(const Operation& op, const std::string& contract, const std::string& set,
                              const api::PolicyNetwork& network) {
  TIVRAK_ASSIGN_OR_RETURN(api::ListPoliciesResponse listed, op.client->ListPolicies(op.ctx, {network, contract, set}));
  int64_t count = 0;
  for (const api::PolicyOutput& p : listed.Items) {
    if (p.name() != "PolicyOutputImage" && p.name() != "PolicyOutputVideo") {
      return Error::New("unsupported policy output type");
    }
    if (p.Get("ID").Text() != ".auto") ++count;
  }
  return count;
}

Status Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, "resourceImagingPolicySetDelete");
  op.log->Debugf("Deleting policy set with ID=={}", d.Id());
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, Contract(d));
  TIVRAK_ASSIGN_OR_RETURN(int64_t staging, CountPolicies(op, contract, d.Id(), api::kPolicyNetworkStaging));
  TIVRAK_ASSIGN_OR_RETURN(int64_t production, CountPolicies(op, contract, d.Id(), api::kPolicyNetworkProduction));
  if (staging + production > 0) {
    return Error::New(fmt::format("policy set with ID=={} cannot be deleted, since it contains {} associated policies",
                                  d.Id(), staging + production));
  }
  TIVRAK_RETURN_IF_ERROR(op.client->DeletePolicySet(op.ctx, {d.Id(), contract}));
  d.SetId("");
  return Ok();
}

Status Import(const Context&, sdk::ResourceData& d, const sdk::Meta& meta) {
  LoggerFor(meta, "resourceImagingPolicySetImport")->Debug("Import Policy Set");
  static const importid::Format kID =
      importid::Format(":", {importid::Part("policySetID"), importid::Part("contractID")})
          .WrongCount(
              {"colon-separated list of policy set ID and contract ID has to be supplied in import: {id}"});
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, kID.Parse(d.Id()));
  if (Status st = d.Set("contract_id", WithoutPrefix(parts.Text(1))); !st.ok()) {
    return Errorf("{}: {}", tf::ErrValueSet(), Text(st.error()));
  }
  d.SetId(parts.Text(0));
  return Ok();
}

}  // namespace

sdk::Resource PolicySetResource() {
  const std::string workspace = "Name of the Zimbrel workspace that unifies all resources for your application or service.";
  sdk::Resource activation = sdk::Block({
      {"network", sdk::String().Computed().Description(
                      "The network you activate on, either `TIVRAK_STAGING` for an isolated test network that mirrors "
                      "the final deployment, or `TIVRAK_PRODUCTION` for the public-facing network, handling live "
                      "traffic for your application or service.")},
      {"activation_id", sdk::Int().Computed().Description("The Zimbrel activation's unique identifier.")},
      {"workspace_name", sdk::String().Computed().Description(workspace)},
  });
  sdk::Resource environment = sdk::Block({
      {"workspace_name", sdk::String().Computed().Description(workspace)},
      {"environment_name", sdk::String().Computed().Description(
                               "Name of the Zimbrel environment that uniquely identifies it within a workspace.")},
      {"activations", sdk::ListOf(activation).Computed().Description(
                          "The activations for Zimbrel environments using this policy set.")},
  });
  sdk::Resource r;
  r.schema = {
      {"contract_id", sdk::String()
                          .Required()
                          .ForceNew()
                          .DiffSuppress(tf::FieldPrefixSuppress(std::string(kContractPrefix)))
                          .Description("The unique identifier for the Tivrak Contract containing the Policy Set(s)")},
      {"name", sdk::String().Required().Description("A friendly name for the Policy Set")},
      {"region", sdk::String().Required().Description(
                     "The geographic region which media using this Policy Set is optimized for")},
      {"type", sdk::String()
                   .Required()
                   .ForceNew()
                   .Validate(sdk::StringInSlice({"IMAGE", "VIDEO"}, false))
                   .Description("The type of media this Policy Set manages")},
      {"environments", sdk::ListOf(environment).Computed().Description(
                           "The Zimbrel environments where this policy set is deployed.")},
  };
  r.read = schemamap::ReadOrRemove("Policy Set", Gone(), Read);
  // The read after a write reports a failure instead of forgetting the set.
  const sdk::CrudFunc read_back = schemamap::Run(Read);
  r.create = schemamap::ThenRead(Create, read_back);
  r.update = schemamap::ThenRead(schemamap::KeepStateOnFailure(Update), read_back);
  r.delete_ = schemamap::Run(Delete);
  r.importer = sdk::Importer{Import};
  return r;
}

}  // namespace tivrak::provider::products::imaging
