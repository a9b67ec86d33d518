/*
 * Registers the product's resources and data sources with the provider and holds the helpers they
 * share. Settings enter through the registration and are handed to each constructor that needs
 * them. At run time an operation builds a Calls from its context and meta, then sends its requests
 * through that object's client and context. Item reads go key by key into a map, which is then
 * turned into a schema value.
 */
#include "provider/products/morviks/morviks.h"

#include <fmt/format.h>

#include "apiclient/session/session.h"
#include "provider/core/clients/clients.h"
#include "provider/core/meta/meta.h"
#include "provider/products/morviks/shared.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::morviks {

namespace sdk = tfplugin::sdk;

subprovider::Subprovider NewSubprovider(SubproviderConfig config) {
  // The activation settings go to three places: the activation resource, its data source, and the
  // function resource, whose destroy deactivates live versions with them.
  return {.framework_data_sources = {EnvironmentMorvikLocationsDataSource(), EnvironmentsDataSource()},
          .sdk_resources = {{"tivrak_pellor", PellorResource(config.pellor)},
                            {"tivrak_pellor_group_items", PellorGroupItemsResource(config.pellor_group_items)},
                            {"tivrak_morviks_activation", MorviksActivationResource(config.activation)},
                            {"tivrak_morvik", MorvikResource(config.morvik, config.activation)}},
          .sdk_data_sources = {{"tivrak_pellor_group_items", PellorGroupItemsDataSource()},
                               {"tivrak_pellor_groups", PellorGroupsDataSource()},
                               {"tivrak_morviks_resource_tier", ResourceTierDataSource()},
                               {"tivrak_morviks_property_rules", PropertyRulesDataSource()},
                               {"tivrak_morvik", MorvikDataSource()},
                               {"tivrak_morvik_activation", MorvikActivationDataSource(config.activation)}}};
}

// The context is built from the log member, not the moved-from parameter, so log must be declared
// before ctx in the class.
Calls::Calls(const Context& c, const sdk::Meta& meta, std::shared_ptr<apiclient::log::Interface> logger)
    : log(std::move(logger)),
      ctx(apiclient::session::ContextWithOptions(c, {apiclient::session::WithContextLog(log)})),
      client(meta::Must(meta)->Client()->Get(api::Client)) {}

std::shared_ptr<apiclient::log::Interface> LoggerOf(const sdk::Meta& meta, std::string function) {
  return meta::Must(meta)->Log({"Pellor", std::move(function)});
}

sdk::Schema NetworkSchema(std::string description) {
  return sdk::String()
      .Required()
      .Validate(sdk::StringInSlice({"staging", "production"}, false))
      .Description(std::move(description));
}

// Reads one key per request, in order, and the first failure discards what was gathered. With
// unread_left_out set, a key that is not found is skipped instead: keys a, b with b absent give a
// map of a alone.
Result<std::map<std::string, std::string>> GetItems(const Context& ctx, const std::vector<std::string>& keys,
                                                    api::Morviks& client, const api::ItemsRequestParams& params,
                                                    bool unread_left_out) {
  std::map<std::string, std::string> out;
  for (const std::string& key : keys) {
    Result<api::Item> item = client.GetItem(ctx, {key, params});
    if (!item.ok() && unread_left_out && Is(item.error(), api::ErrNotFound)) continue;
    if (!item.ok()) return Errorf("could not get an item with key '{}': {}", key, item.error());
    // A repeated key is fetched again and its later value replaces the earlier one.
    out[key] = std::move(item->value);
  }
  return out;
}

sdk::Val ItemsVal(const std::map<std::string, std::string>& items) {
  std::map<std::string, sdk::Val> m;
  for (const auto& [k, v] : items) m.emplace(k, sdk::Val(v));
  return sdk::Val(std::move(m));
}

}  // namespace tivrak::provider::products::morviks
