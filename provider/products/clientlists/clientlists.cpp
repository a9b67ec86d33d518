/*
 * Gathers the product's resources and data sources into one sub-provider, and finds the API client
 * and a logger for them through the provider's meta. The activation settings go to the activation
 * resource alone, which lets the tests shorten its waits without touching the list resource.
 */
#include "provider/products/clientlists/clientlists.h"

#include "provider/core/meta/meta.h"
#include "provider/products/clientlists/shared.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::clientlists {

subprovider::Subprovider NewSubprovider(ActivationSettings activation) {
  return {.framework_data_sources = {ListDataSource(), ListsDataSource()},
          .sdk_resources = {{"tivrak_clientlist_activation", ActivationResource(activation)},
                            {"tivrak_clientlist_list", ListResource()}}};
}

std::shared_ptr<apiclient::clientlists::ClientLists> ClientOf(const tfplugin::sdk::Meta& meta) {
  return meta::Must(meta)->Client()->Get(apiclient::clientlists::Client);
}

std::shared_ptr<apiclient::log::Interface> LoggerOf(const tfplugin::sdk::Meta& meta, std::string_view function) {
  return meta::Must(meta)->Log({"CLIENTLIST", std::string(function)});
}

}  // namespace tivrak::provider::products::clientlists
