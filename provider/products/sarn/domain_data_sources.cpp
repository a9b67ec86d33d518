// tivrak_sarn_domain (one whole domain by name, with everything nested in it) and
// tivrak_sarn_domains (a summary of every domain the credentials see).
#include "apiclient/sarn/sarn.h"
#include "provider/core/typed/typed.h"
#include "provider/products/sarn/model.h"
#include "provider/products/sarn/sarn.h"

namespace tivrak::provider::products::sarn {

namespace {

// One domain in the list, as a summary without its nested objects. Each row ties a field to its
// attribute, and its Copy names the member of the API's item that typed::FromAPI fills it from. A
// new field needs both the member here and a row below, or it does not reach the schema.
struct DomainItemModel {
  fw::String name, status, acg_id, last_modified, last_modified_by, change_id, activation_state,
      modification_comments;
  fw::Bool sign_and_serve;
  fw::String sign_and_serve_algorithm, delete_request_id;
  Links links;
  using I = sapi::DomainItem;
  TIVRAK_ROWS(
      DomainItemModel, TIVRAK_ATTR(name).Computed("The unique domain name.").Copy(&I::Name),
      TIVRAK_ATTR(status).Computed("The current status of the domain.").Copy(&I::Status),
      TIVRAK_ATTR(acg_id).Computed("The contract the domain belongs to.").Copy(&I::AcgID),
      TIVRAK_ATTR(last_modified).Computed("ISO 8601 time of the last change.").Copy(&I::LastModified),
      TIVRAK_ATTR(last_modified_by).Computed("Who made the last change.").Copy(&I::LastModifiedBy),
      TIVRAK_ATTR(change_id).Computed("Identifier of the domain's configuration version.").Copy(&I::ChangeID),
      TIVRAK_ATTR(activation_state)
          .Computed("PENDING while a change propagates, COMPLETE once it has, DENIED when the configuration "
                    "failed validation, DELETED once the domain is deleted.")
          .Copy(&I::ActivationState),
      TIVRAK_ATTR(modification_comments)
          .Computed("A note about the last change.")
          .Copy(&I::ModificationComments),
      TIVRAK_ATTR(sign_and_serve).Computed("Whether the domain's records are signed.").Copy(&I::SignAndServe),
      TIVRAK_ATTR(sign_and_serve_algorithm)
          .Computed("The algorithm that the domain's records are signed with when `sign_and_serve` is on.")
          .Copy(&I::SignAndServeAlgorithm),
      TIVRAK_ATTR(delete_request_id)
          .Computed("Identifier of the deletion request while the domain is being deleted.")
          .Copy(&I::DeleteRequestID),
      TIVRAK_ATTR(links)
          .Computed("The API's links to the domain, each a relation (`rel`) and a URL (`href`).")
          .AsSet()
          .Copy(&I::Links))
};

// The row has no Copy, because the API answers with a plain list and ReadDomains assigns the field
// itself. As a set, the domains have no order, so the same ones listed in another order are no
// change.
struct DomainsModel {
  fw::Nested<std::vector<DomainItemModel>> domains;
  TIVRAK_ROWS(DomainsModel,
              TIVRAK_ATTR(domains).Computed("List of domains under given contract.").AsSet())
};

// The model is input and output at once: its name selects the domain, and then the whole model is
// replaced by the answer. On an error it is left as it was.
Status ReadDomain(typed::Op& op, DomainDataSourceModel& m) {
  Result<sapi::Domain> got = op.Client(sapi::Client)->GetDomain(op.ctx, {m.name.ValueString()});
  if (!got.ok()) return op.AddAPIError("fetching domain failed", got.error());
  m = PopulateDomain(*got);
  // Has to follow the assignment above, which would otherwise overwrite its effect.
  NeverNullLists(m);
  return Ok();
}

Status ReadDomains(typed::Op& op, DomainsModel& m) {
  Result<std::vector<sapi::DomainItem>> got = op.Client(sapi::Client)->ListDomains(op.ctx);
  if (!got.ok()) return op.AddAPIError("fetching domains failed", got.error());
  std::vector<DomainItemModel> out;
  // Each item is filled in place in the element just added, so the result keeps the API's order
  // and length. No domains give an empty vector, not an error.
  for (const sapi::DomainItem& item : *got) typed::FromAPI(item, out.emplace_back());
  m.domains = std::move(out);
  NeverNullLists(m);
  return Ok();
}

}  // namespace

tfplugin::framework::DataSourceFactory DomainDataSource() {
  // A lookup by name that matches nothing is an error here, unlike in the list of domains, where
  // an empty result is a valid answer.
  return typed::NewDataSource<DomainDataSourceModel>(
      {.type_name = "tivrak_sarn_domain",
       .name = "SARN Domain",
       .schema = [] { return typed::SchemaOf<DomainDataSourceModel>("SARN Domain data source"); },
       .nothing_matches = typed::NothingMatches::Error(),
       // Terraform marks no single element of a set sensitive, only the whole set.
       .stated = {tfplugin::value::Stated::Text(
           "properties", "Sensitive as a whole: its liveness tests hold `test_object_password` and "
                         "`ssl_client_private_key`, so Terraform hides the whole set in plans and outputs; "
                         "`nonsensitive()` shows it.")},
       .read = ReadDomain});
}

tfplugin::framework::DataSourceFactory DomainsDataSource() {
  // ReadDomains takes nothing from the configuration: the model has just the computed `domains`,
  // so the credentials alone decide what is listed.
  return typed::NewDataSource<DomainsModel>(
      {.type_name = "tivrak_sarn_domains",
       .name = "SARN Domains",
       .schema = [] { return typed::SchemaOf<DomainsModel>("List of domains under given contract."); },
       .nothing_matches = typed::NothingMatches::Empty("domains"),
       .read = ReadDomains});
}

}  // namespace tivrak::provider::products::sarn
