// The client-list product: the resources tivrak_clientlist_list (with item validation and change
// detection) and tivrak_clientlist_activation (schema-map), and the data sources
// tivrak_clientlist_list and tivrak_clientlist_lists (typed), offered through one sub-provider.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"
#include "apiclient/log/log.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::apiclient::clientlists {
class ClientLists;
struct GetActivationResponse;
struct GetClientListResponse;
struct ListItemContent;
struct ListItemPayload;
struct UpdateClientListItemsRequest;
}  // namespace tivrak::apiclient::clientlists

namespace tivrak::provider::products::clientlists {

// How the activation resource sends its requests and waits for them.
struct ActivationSettings {
  Duration poll_interval = std::chrono::seconds(30);
  // Attempt n of a request waits retry_base_delay * 3^(n-1) before the next.
  Duration retry_base_delay = std::chrono::seconds(3);
  Duration wait_timeout = std::chrono::minutes(30);
  int retry_max_attempts = 3;
  // All attempts of one request together.
  Duration retry_timeout = std::chrono::seconds(45);
};

subprovider::Subprovider NewSubprovider(ActivationSettings activation = {});

tfplugin::sdk::Resource ListResource();
tfplugin::sdk::Resource ActivationResource(ActivationSettings settings);
tfplugin::framework::DataSourceFactory ListDataSource();
tfplugin::framework::DataSourceFactory ListsDataSource();

// ---- items (the elements of the list resource's `items` set) ----

inline constexpr std::string_view kKeyValuesType = "REQUEST_HEADER_NAME_VALUE";

// The clauses of an item's rules, each a rule of the list's own, said by ItemSentence.
enum class ItemClause { kKeyValues, kValue, kExpiration };
// Every broken rule of every element (of `only` where given), one message a line; none when all
// are valid.
Status ValidateItems(std::string_view list_type, const std::vector<tfplugin::sdk::Val>& items,
                     std::optional<ItemClause> only = std::nullopt);
std::string ItemSentence(ItemClause clause);
// What UniqueItems refuses, for the page.
std::string UniqueItemsSentence();
// The first two items of one identifier (`key` in a REQUEST_HEADER_NAME_VALUE list, `value` in
// any other), an identifier that `same_as` maps counting as what it maps to (a user's name as
// the user ID the platform gives it).
Status UniqueItems(std::string_view list_type, const std::vector<tfplugin::sdk::Val>& items,
                   const std::map<std::string, std::string>& same_as = {});
// An expiration date as UTC with exactly three digits of milliseconds and "+00:00"; a text that
// is no date is returned as it is.
std::string NormalizeExpirationDate(std::string_view date);
// The set identity of an element: its identifying field, description, tags, values and
// expiration instant.
int ItemsHash(const tfplugin::sdk::Val& element);
apiclient::clientlists::ListItemPayload ItemPayload(const tfplugin::sdk::Val& element, std::string_view list_type);
tfplugin::sdk::Val ItemElement(const apiclient::clientlists::ListItemContent& item, std::string_view list_type);
// The items to append, update and delete to turn the list's items into the configured ones.
apiclient::clientlists::UpdateClientListItemsRequest ItemsUpdate(
    const apiclient::clientlists::GetClientListResponse& current, const std::vector<tfplugin::sdk::Val>& configured,
    std::string_view list_type);
// Whether going from `old_items` to `new_items` makes a new list version: items added or
// removed, an identifier, an expiration instant or a header's values changed.
bool VersionChanges(const std::vector<tfplugin::sdk::Val>& old_items, const std::vector<tfplugin::sdk::Val>& new_items,
                    std::string_view list_type);

// ---- activation ----

// What a wait ends with when the activation reaches FAILED.
inline const Error ErrActivationFailed = Error::New("activation failed");

// Runs `call` up to retry_max_attempts times within retry_timeout, pausing 3 s, 9 s, ... after a
// failure that carries no API answer or an API answer of status 500; any other API answer ends
// it at once. `name` names the request in the log lines.
Status Retry(const Context& ctx, const apiclient::log::Interface& log, std::string_view name,
             const ActivationSettings& settings, const std::function<Status(const Context&)>& call);
// Reads the activation every poll_interval (the first read after one interval) until it has the
// `expected` status. FAILED ends the wait with ErrActivationFailed; wait_timeout and the end of
// `ctx` end it with messages of their own.
Result<apiclient::clientlists::GetActivationResponse> WaitForActivation(
    const Context& ctx, apiclient::clientlists::ClientLists& client, int64_t activation_id, std::string_view expected,
    const ActivationSettings& settings);

}  // namespace tivrak::provider::products::clientlists
