// tivrak_property_hostnames_diff: every hostname of a property as it is set up on staging next to
// production, read in pages of 999.
#include "apiclient/tumvel/tumvel.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/property/property.h"

namespace tivrak::provider::products::property {

namespace framework = tfplugin::framework;
namespace tumvel = apiclient::tumvel;
using framework::Computed;
using framework::String;

namespace {

// Used as the step of the offset, as the limit of each request and in the test for the last page.
// The three have to change together, or hostnames would be skipped or read twice.
constexpr int64_t kDiffPage = 999;

// One hostname with its staging and production settings side by side. The member names equal the
// attribute names under `hostnames` in Schema, and Read fills them by name. A new setting
// therefore needs the member, its entry in TIVRAK_MODEL, the attribute and the assignment in Read.
struct HostnameDiffModel {
  String cname_from, staging_cname_type, production_cname_type, staging_edge_hostname_id,
      production_edge_hostname_id, staging_cert_provisioning_type, production_cert_provisioning_type,
      staging_cname_to, production_cname_to;
  TIVRAK_MODEL(HostnameDiffModel, cname_from, staging_cname_type, production_cname_type, staging_edge_hostname_id,
               production_edge_hostname_id, staging_cert_provisioning_type, production_cert_provisioning_type,
               staging_cname_to, production_cname_to)
};

// The state of the whole data source. `property_id` is input only. `contract_id` and `group_id`
// may be given, but Read overwrites them with what the platform answers, and `account_id` comes
// from the answer alone.
struct HostnamesDiffModel {
  String property_id, contract_id, group_id, account_id;
  framework::Nested<std::vector<HostnameDiffModel>> hostnames;
  TIVRAK_MODEL(HostnamesDiffModel, property_id, contract_id, group_id, account_id, hostnames)
};

// `contract_id` and `group_id` are optional and computed at once: they can narrow the request, and
// they receive a value when the configuration leaves them out. The texts held in local variables
// serve the staging and the production attribute alike.
framework::Schema Schema() {
  const char* cname_type = "A hostname's CNAME type. Supports only the `EDGE_HOSTNAME` value.";
  const char* edge_hostname_id = "The unique identifier for the edge hostname.";
  const char* cert_type =
      "Indicates the certificate's provisioning type. Either `HARLO_MANAGED` for the certificates created with the "
      "Harlo (HARLO) API, `OSTREL` for the certificates created with the Dwelmor (OSTREL) API, or `DEFAULT` for the "
      "Domain Validation (DV) certificates created automatically.";
  const char* cname_to =
      "The edge hostname you point the property hostname to so that you can start serving traffic through Tivrak "
      "servers. This member corresponds to the edge hostname object's `edgeHostnameDomain` member.";
  return {
      .description = "Property hostnames diff data source",
      .attributes = {
          typed::NotEmpty(framework::StringAttribute("property_id")).Required().Description("The unique identifier for the property."),
          framework::StringAttribute("contract_id")
              .Optional()
              .Computed()
              .Description("The unique identifier for the contract."),
          framework::StringAttribute("group_id").Optional().Computed().Description(
              "The unique identifier for the group."),
          Computed("account_id", "Identifies the prevailing account under which you requested the data."),
          framework::ListNestedAttribute(
              "hostnames",
              {Computed("cname_from",
                        "The hostname that your end users see, indicated by the Host header in end user requests."),
               Computed("staging_cname_type", cname_type), Computed("production_cname_type", cname_type),
               Computed("staging_edge_hostname_id", edge_hostname_id),
               Computed("production_edge_hostname_id", edge_hostname_id),
               Computed("staging_cert_provisioning_type", cert_type),
               Computed("production_cert_provisioning_type", cert_type), Computed("staging_cname_to", cname_to),
               Computed("production_cname_to", cname_to)})
              .Computed()
              .Description("The property's hostnames, each with its staging and production settings."),
      }};
}

// Every page, the IDs of the last one.
Result<tumvel::GetActivePropertyHostnamesDiffResponse> HostnamesDiff(const Context& ctx, tumvel::TUMVEL& client,
                                                                     const std::string& contract_id,
                                                                     const std::string& group_id,
                                                                     const std::string& property_id) {
  // Gathers the hostnames of all pages, so the caller sees one answer as if there had been no
  // paging.
  tumvel::GetActivePropertyHostnamesDiffResponse out;
  // Runs until one of the two returns inside: the one in the macro on an error, or the one after
  // the last page.
  for (int64_t offset = 0;; offset += kDiffPage) {
    // On a failed request the macro returns the error from this function, and the pages gathered
    // so far are lost with `out`.
    TIVRAK_ASSIGN_OR_RETURN(tumvel::GetActivePropertyHostnamesDiffResponse page,
                            client.GetActivePropertyHostnamesDiff(ctx, {.PropertyID = property_id,
                                                                        .Offset = offset,
                                                                        .Limit = kDiffPage,
                                                                        .ContractID = contract_id,
                                                                        .GroupID = group_id}));
    out.AccountID = page.AccountID;
    out.ContractID = page.ContractID;
    out.GroupID = page.GroupID;
    out.PropertyID = page.PropertyID;
    // The page is a local that ends with this round, so its items can be moved out instead of
    // copied. Appending keeps the platform's order across pages.
    for (auto& item : page.Hostnames.Items) out.Hostnames.Items.push_back(std::move(item));
    // The end is found from the reported total, not from a short page. With 1000 hostnames, 1000
    // <= 999 fails and a second request goes out at offset 999, where 1000 <= 1998 holds. Exactly
    // 999 hostnames, or none at all, take a single request.
    if (page.Hostnames.TotalItems <= offset + kDiffPage) return out;
  }
}

// Sends the IDs as the configuration spells them, without adding a prefix, then copies the
// gathered answer into the model. The model is touched only after the request has succeeded.
Status Read(typed::Op& op, HostnamesDiffModel& m) {
  apiclient::log::FromContext(op.ctx)->Debug("PropertyHostnamesDiffDataSource Read");
  Result<tumvel::GetActivePropertyHostnamesDiffResponse> got =
      HostnamesDiff(op.ctx, *op.Client(tumvel::Client, true), m.contract_id.ValueString(), m.group_id.ValueString(),
                    m.property_id.ValueString());
  if (!got.ok()) return op.AddError("fetching property hostnames diff failed", got.error().Message());
  // The account, contract and group are taken from the answer, so they are known even if the
  // configuration names only the property. `property_id` stays as it was written.
  m.account_id = String::Known(got->AccountID);
  m.contract_id = String::Known(got->ContractID);
  m.group_id = String::Known(got->GroupID);
  // Creating the list before the loop means that a property without hostnames ends up with an
  // empty list, not an unset one.
  auto& items = m.hostnames.emplace();
  for (const tumvel::HostnameDiffItem& h : got->Hostnames.Items) {
    // Each member is stored as a known value. A setting absent on one network therefore shows up
    // as empty text and not as null.
    items.push_back({.cname_from = String::Known(h.CnameFrom),
                     .staging_cname_type = String::Known(h.StagingCnameType.str()),
                     .production_cname_type = String::Known(h.ProductionCnameType.str()),
                     .staging_edge_hostname_id = String::Known(h.StagingEdgeHostnameID),
                     .production_edge_hostname_id = String::Known(h.ProductionEdgeHostnameID),
                     .staging_cert_provisioning_type = String::Known(h.StagingCertProvisioningType.str()),
                     .production_cert_provisioning_type = String::Known(h.ProductionCertProvisioningType.str()),
                     .staging_cname_to = String::Known(h.StagingCnameTo),
                     .production_cname_to = String::Known(h.ProductionCnameTo)});
  }
  return Ok();
}

}  // namespace

// The model type given here has to match both Schema and the parameter of Read, since it carries
// the configuration in and the state out.
framework::DataSourceFactory NewHostnamesDiffDataSource() {
  return typed::NewDataSource<HostnamesDiffModel>(
      {.type_name = "tivrak_property_hostnames_diff",
       .name = "Property Hostnames Diff",
       .schema = Schema,
       // A property without hostnames reads none; one the platform does not know fails with its error.
       .nothing_matches = typed::NothingMatches::Empty("hostnames").UnknownParent({"property_id"}),
       .read = Read});
}

}  // namespace tivrak::provider::products::property
