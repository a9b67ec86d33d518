// tivrak_property_domainownership_domain (one domain, optionally with its status history),
// tivrak_property_domainownership_domains (every domain of the account, page by page) and
// tivrak_property_domainownership_search_domains (the named domains, as the platform sees them).
#include "apiclient/domainownership/domainownership.h"
#include "provider/core/pagination/pagination.h"
#include "provider/core/typed/typed.h"
#include "provider/products/property/domainownership.h"
#include "provider/products/property/edgehostnames.h"

namespace tivrak::provider::products::property {

namespace framework = tfplugin::framework;
namespace dom = domainownership;
namespace api = apiclient::domainownership;
using dom::DomainModel;
using framework::String;

namespace {

std::vector<framework::Attribute> Concat(std::vector<framework::Attribute> a,
                                         std::vector<framework::Attribute> b) {
  for (auto& x : b) a.push_back(std::move(x));
  return a;
}

// ---- one domain ----

struct HistoryModel {
  String domain_status, modified_date, modified_user, message;
  TIVRAK_MODEL(HistoryModel, domain_status, modified_date, modified_user, message)
};

struct DomainDataModel {
  String domain_name, validation_scope;
  framework::Bool include_domain_status_history;
  String account_id, domain_status, validation_method, validation_requested_by, validation_requested_date,
      validation_completed_date;
  framework::Nested<dom::ChallengeModel> validation_challenge;
  framework::Nested<std::vector<HistoryModel>> domain_status_history;
  TIVRAK_MODEL(DomainDataModel, domain_name, validation_scope, include_domain_status_history, account_id,
               domain_status, validation_method, validation_requested_by, validation_requested_date,
               validation_completed_date, validation_challenge, domain_status_history)
};

framework::Schema DomainSchema() {
  auto attrs = dom::DomainKeyAttributes(true);
  attrs.push_back(framework::BoolAttribute("include_domain_status_history")
                      .Optional()
                      .Description("Whether to read the domain's status history too."));
  attrs = Concat(std::move(attrs), dom::ComputedDomainAttributes());
  attrs.push_back(framework::ListNestedAttribute("domain_status_history",
                                                 {framework::StringAttribute("domain_status")
                                                      .Computed()
                                                      .Description("The domain's status after the change."),
                                                  framework::StringAttribute("modified_date")
                                                      .Computed()
                                                      .Description("When the status changed."),
                                                  framework::StringAttribute("modified_user")
                                                      .Computed()
                                                      .Description("Who changed the status."),
                                                  framework::StringAttribute("message")
                                                      .Computed()
                                                      .Description("The message that came with the change.")})
                      .Computed()
                      .Description("The domain's status changes, when asked for."));
  return {.description = "Reads one domain whose ownership is validated.", .attributes = std::move(attrs)};
}

Status DomainRead(typed::Op& op, DomainDataModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetDomainResponse got,
      op.Client(api::Client)
          ->GetDomain(op.ctx, {.DomainName = m.domain_name.ValueString(),
                               .ValidationScope = api::ValidationScope(m.validation_scope.ValueString()),
                               .IncludeDomainStatusHistory = m.include_domain_status_history.ValueBool()}));
  dom::FillComputed(got, m);
  auto& history = m.domain_status_history.emplace();
  for (const api::DomainStatusHistory& h : got.DomainStatusHistory) {
    history.push_back({dom::Text(h.DomainStatus), dom::DateText(h.ModifiedDate), dom::Text(h.ModifiedUser),
                       dom::Text(h.Message)});
  }
  return Ok();
}

// ---- every domain ----

struct DomainsDataModel {
  framework::Nested<std::vector<DomainModel>> domains;
  TIVRAK_MODEL(DomainsDataModel, domains)
};

framework::Schema DomainsSchema() {
  return {.description = "Lists every domain of the account whose ownership is validated.",
          .attributes = {
              framework::ListNestedAttribute(
                  "domains", Concat(dom::DomainKeyAttributes(false), dom::ComputedDomainAttributes()))
                  .Computed()
                  .Description(
                      "Every domain the account has registered for validation, in the platform's order.")}};
}

constexpr int64_t kPageSize = 1000;

Status DomainsRead(typed::Op& op, DomainsDataModel& m) {
  auto client = op.Client(api::Client);
  TIVRAK_ASSIGN_OR_RETURN(
      std::vector<api::DomainItem> items,
      (pagination::CollectPageItems<int64_t, api::DomainItem, api::ListDomainsResponse>(
          op.ctx,
          {.initial_state = 1,
           .fetch = [&](const Context& c,
                        const int64_t& page) -> Result<std::optional<api::ListDomainsResponse>> {
             TIVRAK_ASSIGN_OR_RETURN(
                 api::ListDomainsResponse r,
                 client->ListDomains(c, {.Paginate = true, .Page = page, .PageSize = kPageSize}));
             return std::optional<api::ListDomainsResponse>(std::move(r));
           },
           .items = [](const api::ListDomainsResponse& r) { return std::vector<api::DomainItem>(r.Domains); },
           .next =
               [](const int64_t& page, const api::ListDomainsResponse& r) {
                 return std::pair<int64_t, bool>(page + 1, r.Metadata.HasNext);
               }})));
  auto& domains = m.domains.emplace();
  for (const api::DomainItem& d : items) domains.push_back(dom::DomainFrom(d));
  return Ok();
}

// ---- the named domains ----

struct SearchedDomainModel {
  String domain_name, validation_scope;
  String account_id, domain_status, validation_method, validation_requested_by, validation_requested_date,
      validation_completed_date;
  framework::Nested<dom::ChallengeModel> validation_challenge;
  String validation_level;
  TIVRAK_MODEL(SearchedDomainModel, domain_name, validation_scope, account_id, domain_status,
               validation_method, validation_requested_by, validation_requested_date,
               validation_completed_date, validation_challenge, validation_level)
};

struct SearchDomainsModel {
  framework::Nested<std::vector<SearchedDomainModel>> domains;
  framework::Bool include_all;
  TIVRAK_MODEL(SearchDomainsModel, domains, include_all)
};

framework::Schema SearchDomainsSchema() {
  auto fields = Concat(dom::DomainKeyAttributes(true), dom::ComputedDomainAttributes());
  fields.push_back(
      framework::StringAttribute("validation_level")
          .Computed()
          .Description("The level at which the domain's ownership is proven, as the API reports it."));
  return {
      .description = "Searches the named domains and reports their validation state.",
      .attributes = {framework::ListNestedAttribute("domains", std::move(fields))
                         .Required()
                         .Validators({framework::ListSizeAtLeast(1)})
                         .Description("The domains to look up, each by its name and scope; at least one."),
                     framework::BoolAttribute("include_all")
                         .Optional()
                         .Description("Whether to report the domains of every account.")}};
}

Status SearchDomainsRead(typed::Op& op, SearchDomainsModel& m) {
  std::vector<api::Domain> wanted;
  for (const SearchedDomainModel& d : m.domains.ValueOrEmpty()) {
    wanted.push_back({d.domain_name.ValueString(), api::ValidationScope(d.validation_scope.ValueString())});
  }
  TIVRAK_ASSIGN_OR_RETURN(
      api::SearchDomainsResponse got,
      op.Client(api::Client)
          ->SearchDomains(op.ctx, {.IncludeAll = m.include_all.ValueBool(), .Body = {.Domains = wanted}}));
  // The configured list stays as it is; each entry gets the platform's answer for it.
  for (SearchedDomainModel& d : *m.domains) {
    for (const api::SearchDomainItem& item : got.Domains) {
      if (item.DomainName != d.domain_name.ValueString() ||
          item.ValidationScope != d.validation_scope.ValueString()) {
        continue;
      }
      dom::FillComputed(item, d);
      d.validation_level = dom::Text(item.ValidationLevel);
      break;
    }
  }
  return Ok();
}

}  // namespace

framework::DataSourceFactory NewDomainOwnershipDomainDataSource() {
  return typed::NewDataSource<DomainDataModel>({.type_name = "tivrak_property_domainownership_domain",
                                                .name = "Domain",
                                                .schema = DomainSchema,
                                                .nothing_matches = typed::NothingMatches::Error(),
                                                .read = DomainRead});
}

framework::DataSourceFactory NewDomainOwnershipDomainsDataSource() {
  return typed::NewDataSource<DomainsDataModel>({.type_name = "tivrak_property_domainownership_domains",
                                                 .name = "Domains",
                                                 .schema = DomainsSchema,
                                                 .nothing_matches = typed::NothingMatches::Empty("domains"),
                                                 .read = DomainsRead});
}

framework::DataSourceFactory NewDomainOwnershipSearchDomains() {
  return typed::NewDataSource<SearchDomainsModel>(
      {.type_name = "tivrak_property_domainownership_search_domains",
       .name = "Search Domains",
       .schema = SearchDomainsSchema,
       .nothing_matches = typed::NothingMatches::Kept("domains", "domain_status"),
       .read = SearchDomainsRead});
}

}  // namespace tivrak::provider::products::property
