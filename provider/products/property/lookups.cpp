// Look-ups of groups, contracts, products and properties, and network names.
#include <algorithm>
#include <array>

#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/log/log.h"
#include "provider/core/meta/meta.h"
#include "provider/products/property/errors.h"
#include "provider/products/property/internal.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::property {

namespace tumvel = apiclient::tumvel;
namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;
using sdk::Val;

namespace {

// The first item, in the answer's order, whose `id` is exactly `want`.
template <typename Item>
Result<Item> First(const std::vector<Item>& items, std::string Item::*id, std::string_view want,
                   const char* kind, const Error& not_found, const std::shared_ptr<log::Logger>& logger) {
  // The match is exact and case-sensitive, so the caller has to bring the ID into its stored form
  // first. The member pointer lets one loop serve groups, contracts and products.
  for (const Item& item : items) {
    if (item.*id == want) {
      logger->Debugf("{} found: {}", kind, item.*id);
      return item;
    }
  }
  // The not-found error goes in as an Error, not as its Text, because ExplainCreateNotFound later
  // recognises it with Is.
  return Errorf("{}: {}", not_found, want);
}

}  // namespace

Result<tumvel::Group> GetGroup(const Context& ctx, tumvel::TUMVEL& client, std::string_view group_id) {
  auto logger = log::FromContext(ctx);
  logger->Debugf("Fetching groups");
  Result<tumvel::GetGroupsResponse> groups = client.GetGroups(ctx);
  // A failed fetch carries a different error from a missing group, so ExplainCreateNotFound does
  // not report a group as absent when the list could not be read.
  if (!groups.ok()) return Errorf("{}: {}", ErrFetchingGroups, Text(groups.error()));
  // The group ID may come without its prefix: 1 is searched for as grp_1, and that prefixed form
  // appears in the not-found text.
  return First(groups->Groups.Items, &tumvel::Group::GroupID, common::str::AddPrefix(group_id, kGroupPrefix),
               "Group", ErrGroupNotFound, logger);
}

Result<tumvel::Contract> GetContract(const Context& ctx, tumvel::TUMVEL& client,
                                     std::string_view contract_id) {
  auto logger = log::FromContext(ctx);
  logger->Debugf("Fetching contract");
  Result<tumvel::GetContractsResponse> contracts = client.GetContracts(ctx);
  if (!contracts.ok()) return Errorf("{}: {}", ErrFetchingContracts, Text(contracts.error()));
  // No prefix is added: callers pass the stored form.
  return First(contracts->Contracts.Items, &tumvel::Contract::ContractID, contract_id, "Contract",
               ErrContractNotFound, logger);
}

Result<tumvel::ProductItem> GetProduct(const Context& ctx, tumvel::TUMVEL& client,
                                       std::string_view product_id, std::string_view contract_id) {
  // Products are listed per contract, so without one the look-up stops before any request is made.
  if (contract_id.empty()) return ErrProductNoContract;
  auto logger = log::FromContext(ctx);
  logger->Debugf("Fetching product");
  // Only this contract's products are searched; an ID that exists solely under another contract
  // ends as not found.
  Result<tumvel::GetProductsResponse> products = client.GetProducts(ctx, {std::string(contract_id)});
  if (!products.ok()) return Errorf("{}: {}", ErrFetchingProduct, Text(products.error()));
  return First(products->Products.Items, &tumvel::ProductItem::ProductID, product_id, "Product",
               ErrProductNotFound, logger);
}

Result<tumvel::Property> FindProperty(const Context& ctx, std::string_view name, const meta::Meta& m) {
  // Two steps: the search by name yields only the IDs needed, then GetProperty fetches the
  // property itself. Errors of either call are returned unchanged.
  Result<tumvel::SearchResponse> found =
      TUMVELClient(m)->SearchProperties(ctx, {"propertyName", std::string(name)});
  if (!found.ok()) return found.error();
  // This check must come before front(), which is undefined on an empty list.
  if (found->Versions.Items.empty()) return Errorf("{}: {}", ErrPropertyNotFound, name);
  // Later hits are other versions of the same property.
  const tumvel::SearchItem& hit = found->Versions.Items.front();
  // The request is filled by position: contract, group, property.
  Result<tumvel::GetPropertyResponse> got =
      TUMVELClient(m)->GetProperty(ctx, {hit.ContractID, hit.GroupID, hit.PropertyID});
  if (!got.ok()) return got.error();
  // A successful answer may still hold no property; that gets the same error as a search without
  // hits.
  if (!got->Property) return Errorf("{}: {}", ErrPropertyNotFound, name);
  return *got->Property;
}

namespace {

struct Alias {
  std::string_view name, network;
};
// Names must be upper case, because NetworkAlias compares them with upper-cased input. Keep the
// array size equal to the number of rows: a spare element would have an empty name and match an
// empty network.
constexpr std::array<Alias, 7> kAliases{{{"STAGING", "STAGING"},
                                         {"STAGE", "STAGING"},
                                         {"STAG", "STAGING"},
                                         {"S", "STAGING"},
                                         {"PRODUCTION", "PRODUCTION"},
                                         {"PROD", "PRODUCTION"},
                                         {"P", "PRODUCTION"}}};

}  // namespace

Result<std::string> NetworkAlias(std::string_view network) {
  std::string upper(network);
  // The lambda takes unsigned char because toupper is undefined for negative char values. For
  // example, prod becomes PROD and yields PRODUCTION, while pro matches no row, since names are
  // compared whole.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  for (const Alias& a : kAliases) {
    if (a.name == upper) return std::string(a.network);
  }
  return ErrNetworkNotRecognized;
}

sdk::ValidateDiagFunc ValidateNetworkAlias() {
  std::vector<std::string> names;
  // The accepted names come from the same table that NetworkAlias reads, so a new alias reaches
  // the check and its listed values together.
  for (const Alias& a : kAliases) names.emplace_back(a.name);
  const auto known = [](const Val& v, const value::AttributePath&) {
    if (NetworkAlias(v.String()).ok()) return sdk::Diagnostics{};
    return sdk::Diagnostics{
        sdk::Diagnostic::Error(fmt::format("{}: {}", ErrNetworkNotRecognized.Message(), Quote(v.String())))};
  };
  return sdk::Accepting(std::move(names), "In any letter case.", known);
}

Error ExplainCreateNotFound(const Context& ctx, tumvel::TUMVEL& client, const Error& create_error,
                            std::string_view group_id, std::string_view contract_id,
                            std::string_view product_id) {
  // The not-found texts name the missing object; they are messages for the user, not causes.
  const auto missing = [](const Error& err, const Error& not_found, std::string_view id) {
    // A not-found error is rebuilt from its text and the ID as the caller gave it; other errors,
    // such as a failed fetch, pass through unchanged.
    return Is(err, not_found) ? Errorf("{}: {}", Text(not_found), id) : err;
  };
  // The checks run in the order group, contract, product, and the first failure is the one
  // reported. The product comes last because its look-up depends on the contract.
  if (auto g = GetGroup(ctx, client, group_id); !g.ok())
    return missing(g.error(), ErrGroupNotFound, group_id);
  if (auto c = GetContract(ctx, client, contract_id); !c.ok()) {
    return missing(c.error(), ErrContractNotFound, contract_id);
  }
  if (auto p = GetProduct(ctx, client, product_id, contract_id); !p.ok()) {
    return missing(p.error(), ErrProductNotFound, product_id);
  }
  // All three objects exist, so the 404 has some other cause and the original error is the most
  // useful one to return.
  return create_error;
}

}  // namespace tivrak::provider::products::property
