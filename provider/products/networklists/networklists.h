// The network-list product: the resources tivrak_networklist_network_list (with its element
// merge), _description, _subscription and _activations, and the data source
// tivrak_networklist_network_lists, offered through one sub-provider. All of them are schema-map
// types over the network-list client.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::apiclient::networklists {
class NetworkList;
struct CreateActivationsRequest;
struct GetActivationsResponse;
}  // namespace tivrak::apiclient::networklists

namespace tivrak::provider::products::networklists {

// How the activation resource waits for the platform.
struct ActivationSettings {
  Duration poll_interval = std::chrono::seconds(60);
  // Polls are never closer together than this, whatever poll_interval says.
  Duration min_poll_interval = std::chrono::seconds(60);
  // The pause after a retryable refusal of the activation request, doubled after each further
  // one up to max_retry.
  Duration first_retry = std::chrono::seconds(10);
  Duration max_retry = std::chrono::minutes(5);
};

subprovider::Subprovider NewSubprovider(ActivationSettings activations = {});

tfplugin::sdk::Resource NetworkListResource();
tfplugin::sdk::Resource DescriptionResource();
tfplugin::sdk::Resource SubscriptionResource();
tfplugin::sdk::Resource ActivationsResource(ActivationSettings settings);
tfplugin::sdk::Resource NetworkListsDataSource();

// ---- the elements of a list ----

// What a create sends: the configured elements in lower case (none for REMOVE).
std::vector<std::string> ElementsToCreate(std::string_view mode, const std::vector<std::string>& configured);
// What an update sends, from the configured elements and the list's current ones: APPEND adds
// the missing configured elements to the current ones, REMOVE drops every current element that
// is configured (letter case ignored), REPLACE (any other mode) sends the configured ones.
// Elements the resource writes are lower case; REMOVE keeps the case of what remains.
std::vector<std::string> ElementsToUpdate(std::string_view mode, const std::vector<std::string>& configured,
                                          const std::vector<std::string>& current);
// What the state shows: APPEND the configured elements that are present, REMOVE the configured
// ones that came back (all configured ones when none did), REPLACE every current one. Each is
// written as configured where the configuration names it; the others follow the case of the
// configuration's last element (upper case when there is none).
std::vector<std::string> ElementsToState(std::string_view mode, const std::vector<std::string>& configured,
                                         const std::vector<std::string>& current);

// ---- the activation steps ----

// Sends the activation request, repeating it after a refusal with status 409, 422 or 5xx at
// pauses doubling from `first_retry` up to `max_retry`, until it succeeds, fails otherwise or the
// context ends. Only the request itself holds the process-wide activation lock. When the status
// read that follows a successful request fails, the requested activation is kept: the result is
// then that activation's ID with an empty status.
Result<apiclient::networklists::GetActivationsResponse> RequestActivation(
    const Context& ctx, apiclient::networklists::NetworkList& client,
    const apiclient::networklists::CreateActivationsRequest& req, const ActivationSettings& settings);
// Polls the activation until it is "ACTIVATED" (no wait when `status` already is); up to five
// retryable API failures in a row are tolerated.
Status PollActivation(const Context& ctx, apiclient::networklists::NetworkList& client, std::string status,
                      int64_t activation_id, const ActivationSettings& settings);

}  // namespace tivrak::provider::products::networklists
