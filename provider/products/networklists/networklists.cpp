/*
 * Registers the product's four resources and its data source under their Terraform type names,
 * handing the activation settings to the activation resource alone, and gives their code shared
 * ways to reach the client, the logger and optional string attributes.
 */
#include "provider/products/networklists/networklists.h"

#include "provider/core/common/tf/tf.h"
#include "provider/core/meta/meta.h"
#include "provider/products/networklists/shared.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::networklists {

subprovider::Subprovider NewSubprovider(ActivationSettings activations) {
  return {.sdk_resources = {{"tivrak_networklist_activations", ActivationsResource(activations)},
                            {"tivrak_networklist_description", DescriptionResource()},
                            {"tivrak_networklist_subscription", SubscriptionResource()},
                            {"tivrak_networklist_network_list", NetworkListResource()}},
          .sdk_data_sources = {{"tivrak_networklist_network_lists", NetworkListsDataSource()}}};
}

std::shared_ptr<apiclient::networklists::NetworkList> ClientOf(const tfplugin::sdk::Meta& meta) {
  return meta::Must(meta)->Client()->Get(apiclient::networklists::Client);
}

std::shared_ptr<apiclient::log::Interface> LoggerOf(const tfplugin::sdk::Meta& meta, std::string_view function) {
  return meta::Must(meta)->Log({"NETWORKLIST", std::string(function)});
}

// Only the not-found error becomes an empty string; any other error goes back to the caller
// unchanged. A caller therefore can't tell an unset attribute from one set to "".
Result<std::string> StringOrEmpty(std::string_view key, const tfplugin::sdk::Fetcher& d) {
  Result<std::string> v = common::tf::GetStringValue(key, d);
  if (!v.ok() && Is(v.error(), common::tf::ErrNotFound())) return std::string();
  return v;
}

}  // namespace tivrak::provider::products::networklists
