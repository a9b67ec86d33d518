// tivrak_imaging_policy_set: the container of a contract's image or video policies. The contract
// is sent and kept without its "ctr_" prefix, and a set is not deleted while either network
// still lists a policy of it other than the platform's own ".auto".
#include <fmt/format.h>

#include "apiclient/imaging/imaging.h"
#include "base/rehearsal.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/schemamap/resource.h"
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

const std::string kWorkspace =
    "Name of the Zimbrel workspace that unifies all resources for your application or service.";

const schemamap::Attrs& ActivationRows() {
  using A = api::PolicySetEnvironmentActivation;
  static const schemamap::Attrs rows{{
      schemamap::Attr("network",
                      sdk::String().Computed().Description(
                          "The network you activate on, either `TIVRAK_STAGING` for an isolated test "
                          "network that mirrors the final deployment, or `TIVRAK_PRODUCTION` for the "
                          "public-facing network, handling live traffic for your application or service."))
          .From(&A::Network),
      schemamap::Attr("activation_id",
                      sdk::Int().Computed().Description("The Zimbrel activation's unique identifier."))
          .From(&A::ActivationID, sdk::Val::Int64),
      schemamap::Attr("workspace_name", sdk::String().Computed().Description(kWorkspace))
          .From(&A::WorkspaceName),
  }};
  return rows;
}

const schemamap::Attrs& EnvironmentRows() {
  using E = api::PolicySetEnvironment;
  static const schemamap::Attrs rows{{
      schemamap::Attr("workspace_name", sdk::String().Computed().Description(kWorkspace))
          .From(&E::WorkspaceName),
      schemamap::Attr("environment_name",
                      sdk::String().Computed().Description(
                          "Name of the Zimbrel environment that uniquely identifies it within a workspace."))
          .From(&E::EnvironmentName),
      schemamap::Attr("activations",
                      sdk::ListOf(sdk::Block(ActivationRows().Schema()))
                          .Computed()
                          .Description("The activations for Zimbrel environments using this policy set."))
          .Nested(&E::Activations, &ActivationRows()),
  }};
  return rows;
}

const schemamap::Attrs& Rows() {
  using P = api::PolicySet;
  static const schemamap::Attrs rows{{
      schemamap::Attr(
          "contract_id",
          tf::RequiredText("The unique identifier for the Tivrak Contract containing the Policy Set(s)")
              .ForceNew()
              .Stored(tf::AsWritten(std::string(kContractPrefix)))),
      schemamap::Attr("name", tf::RequiredText("A friendly name for the Policy Set"))
          .From(&P::Name),
      // The request's own check, while the configuration is validated.
      schemamap::Attr("region",
                      sdk::String()
                          .Required()
                          .Validate(tf::AggregateValidations(
                              {tf::NotBlank(),
                               sdk::Accepting(api::Region::Regions(), "",
                                              [](const sdk::Val& v, const tfplugin::value::AttributePath& p) {
                                                sdk::Diagnostics out;
                                                if (Status s = api::Region(v.String()).Validate(); !s.ok()) {
                                                  out.AddError(s.error().Message(), "", p);
                                                }
                                                return out;
                                              })}))
                          .Description("The geographic region which media using this Policy Set is optimized for"))
          .From(&P::Region, [](const api::Region& r) { return std::string(r); }),
      schemamap::Attr("type", sdk::String()
                                  .Required()
                                  .ForceNew()
                                  .Validate(sdk::StringInSlice({"IMAGE", "VIDEO"}, false))
                                  .Description("The type of media this Policy Set manages"))
          .From(&P::Type),
      schemamap::Attr("environments",
                      sdk::ListOf(sdk::Block(EnvironmentRows().Schema()))
                          .Computed()
                          .Description("The Zimbrel environments where this policy set is deployed."))
          .Nested(&P::Environments, &EnvironmentRows()),
  }};
  return rows;
}

Status Read(schemamap::Op& op) {
  op.log().Debugf("Reading Policy Set with ID=={}", op.d.Id());
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, Contract(op.d));
  TIVRAK_ASSIGN_OR_RETURN(
      api::PolicySet set,
      op.Client(api::Client)->GetPolicySet(op.ctx, {op.d.Id(), contract, api::kNetworkBoth}));
  return op.Write(set);
}

// What wrote each member of the policy set's create and update (base/rehearsal.h).
void TieSet(const Context& ctx) {
  Rehearsal::Wrote(ctx, "contract_id", "ContractID");
  Rehearsal::Wrote(ctx, "name", "Name");
  Rehearsal::Wrote(ctx, "region", "Region");
  Rehearsal::Wrote(ctx, "type", "Type");
  Rehearsal::Filled(ctx, "PolicySetID", "the policy set's ID in state");
  Rehearsal::Filled(ctx, "Network", "both networks, whose sets the read asks for at once", "GetPolicySet");
}

Status Create(schemamap::Op& op) {
  TieSet(op.ctx);
  op.log().Debug("Creating Policy Set");
  api::CreatePolicySetRequest req;
  TIVRAK_ASSIGN_OR_RETURN(req.ContractID, Contract(op.d));
  TIVRAK_ASSIGN_OR_RETURN(req.Name, tf::GetStringValue("name", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string region, tf::GetStringValue("region", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string type, tf::GetStringValue("type", op.d));
  req.Region = api::Region(region);
  req.Type = api::MediaType(type);
  TIVRAK_ASSIGN_OR_RETURN(api::PolicySet made, op.Client(api::Client)->CreatePolicySet(op.ctx, req));
  op.d.SetId(made.ID);  // from here on a failure keeps the new set in state
  return Ok();
}

Status Update(schemamap::Op& op) {
  op.log().Debugf("Updating Policy Set with ID=={}", op.d.Id());
  TieSet(op.ctx);
  api::UpdatePolicySetRequest req;
  TIVRAK_ASSIGN_OR_RETURN(req.ContractID, Contract(op.d));
  TIVRAK_ASSIGN_OR_RETURN(req.Name, tf::GetStringValue("name", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string region, tf::GetStringValue("region", op.d));
  req.Region = api::Region(region);
  req.PolicySetID = op.d.Id();
  // The answer is not used: the read that follows stores what the platform holds.
  TIVRAK_RETURN_IF_ERROR(op.Client(api::Client)->UpdatePolicySet(op.ctx, req));
  return Ok();
}

Result<int64_t> CountPolicies(const schemamap::Op& op, const std::string& contract, const std::string& set,
                              const api::PolicyNetwork& network) {
  TIVRAK_ASSIGN_OR_RETURN(api::ListPoliciesResponse listed,
                          op.Client(api::Client)->ListPolicies(op.ctx, {network, contract, set}));
  int64_t count = 0;
  for (const api::PolicyOutput& p : listed.Items) {
    if (p.name() != "PolicyOutputImage" && p.name() != "PolicyOutputVideo") {
      return Error::New("unsupported policy output type");
    }
    if (p.Get("ID").Text() != ".auto") ++count;
  }
  return count;
}

Status Delete(schemamap::Op& op) {
  op.log().Debugf("Deleting policy set with ID=={}", op.d.Id());
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, Contract(op.d));
  TIVRAK_ASSIGN_OR_RETURN(int64_t staging,
                          CountPolicies(op, contract, op.d.Id(), api::kPolicyNetworkStaging));
  TIVRAK_ASSIGN_OR_RETURN(int64_t production,
                          CountPolicies(op, contract, op.d.Id(), api::kPolicyNetworkProduction));
  if (staging + production > 0) {
    return Error::New(
        fmt::format("policy set with ID=={} cannot be deleted, since it contains {} associated policies",
                    op.d.Id(), staging + production));
  }
  TIVRAK_RETURN_IF_ERROR(op.Client(api::Client)->DeletePolicySet(op.ctx, {op.d.Id(), contract}));
  op.d.SetId("");
  return Ok();
}

const importid::Format& PolicySetImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("policySetID").Attribute("id", "POLICY_SET_ID"),
                             importid::Part("contractID").Attribute("contract_id")})
          .WrongCount(
              {"colon-separated list of policy set ID and contract ID has to be supplied in import: {id}"});
  return kID;
}

Status Import(const Context&, sdk::ResourceData& d, const sdk::Meta& meta) {
  LoggerFor(meta, "resourceImagingPolicySetImport")->Debug("Import Policy Set");
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, PolicySetImportID().Parse(d.Id()));
  if (Status st = d.Set("contract_id", WithoutPrefix(parts.Text(1))); !st.ok()) {
    return Errorf("{}: {}", tf::ErrValueSet(), Text(st.error()));
  }
  d.SetId(parts.Text(0));
  return Ok();
}

}  // namespace

sdk::Resource PolicySetResource() {
  sdk::Resource r =
      schemamap::NewResource({.log_key = "Imaging",
                              .name = "Policy Set",
                              .log_names = {{schemamap::Verb::kCreate, "resourceImagingPolicySetCreate"},
                                            {schemamap::Verb::kRead, "resourceImagingPolicySetRead"},
                                            {schemamap::Verb::kUpdate, "resourceImagingPolicySetUpdate"},
                                            {schemamap::Verb::kDelete, "resourceImagingPolicySetDelete"}},
                              .gone = Gone(),
                              .import_id = PolicySetImportID().ImportID(),
                              .client_logs_with_step = true,
                              .attrs = &Rows(),
                              .create = Create,
                              .read = Read,
                              .update = Update,
                              .delete_ = Delete,
                              .destroys = tfplugin::value::Destroys::Deletes("the policy set")
                                              .RefusedWhile("it holds a policy other than `.auto` on either "
                                                            "network")});
  r.description =
      "Manages a policy set of a contract in the Pexmora service: the named container of the image or the "
      "video "
      "policies, for one media type and optimised for one geographic region.";
  r.importer = sdk::Importer{Import};
  r.import_stores = {.stores = "An import stores `contract_id` as the import ID names it, without \"ctr_\".",
                     .apply = "A configuration that writes it with the prefix plans no change.",
                     .match = "Either form plans nothing.",
                     .attributes = {{"contract_id", tfplugin::value::Stored::kUnprefixed}}};
  return r;
}

}  // namespace tivrak::provider::products::imaging
