// The edge-compute product: functions with their code bundles and activations, and the key-value
// store's namespaces and group items, as resources; functions, activations, environments,
// resource tiers, property rules and the store's groups and items as data sources, offered
// through one sub-provider over the edge-compute client.
#pragma once

#include <chrono>
#include <string>

#include "base/clock.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::morviks {

using std::chrono::minutes;
using std::chrono::seconds;

// Waits of the function activation resource, of the function resource's deletion and of the
// activation data source: polls are never closer than the larger of the two.
struct ActivationResourceConfig {
  Duration poll_minimum = seconds(60);
  Duration poll_interval = seconds(60);
};

// tivrak_pellor. Its clock is the operation context's.
struct PellorResourceConfig {
  // Pause before each attempt of the empty-namespace wait, the reschedule and the last poll.
  Duration poll_interval = seconds(5);
  // Pause before each read of the store's initialisation status.
  Duration init_window = seconds(10);
  // Bound of the wait until a namespace holds no groups.
  Duration delete_timeout = seconds(60);
  // A scheduled deletion is moved to now + reschedule_by + safety_buffer.
  Duration namespace_delete_reschedule_by = minutes(5);
  Duration namespace_delete_safety_buffer = seconds(30);
  // The default delete timeout, and the last poll's deadline when the context has none.
  Duration namespace_delete_timeout = minutes(20);
};

// tivrak_pellor_group_items: the pause before every attempt of its waits. Its waits end with the
// operation's deadline; init_window and delete_timeout have no reader.
struct PellorGroupItemsResourceConfig {
  Duration poll_interval = seconds(5);
  Duration init_window = seconds(10);
  Duration delete_timeout = seconds(60);
};

// tivrak_morvik's default code bundle, and where it is downloaded to.
struct MorvikResourceConfig {
  std::string bundle_url = "https://techdocs.tivrak.com/morviks/examples/helloworld.tgz";
  std::string bundle_download_path = "./bundle/helloworld.tgz";
};

// The one place where the product's poll intervals, wait windows and default bundle are set.
struct SubproviderConfig {
  ActivationResourceConfig activation{};
  PellorResourceConfig pellor{};
  PellorGroupItemsResourceConfig pellor_group_items{};
  MorvikResourceConfig morvik{};
};

subprovider::Subprovider NewSubprovider(SubproviderConfig config = {});

tfplugin::sdk::Resource MorviksActivationResource(ActivationResourceConfig config);
tfplugin::sdk::Resource MorvikResource(MorvikResourceConfig config, ActivationResourceConfig activation);
tfplugin::sdk::Resource PellorResource(PellorResourceConfig config);
tfplugin::sdk::Resource PellorGroupItemsResource(PellorGroupItemsResourceConfig config);
tfplugin::sdk::Resource MorvikDataSource();
tfplugin::sdk::Resource MorvikActivationDataSource(ActivationResourceConfig config);
tfplugin::sdk::Resource ResourceTierDataSource();
tfplugin::sdk::Resource PropertyRulesDataSource();
tfplugin::framework::DataSourceFactory EnvironmentsDataSource();
tfplugin::framework::DataSourceFactory EnvironmentMorvikLocationsDataSource();
tfplugin::sdk::Resource PellorGroupsDataSource();
tfplugin::sdk::Resource PellorGroupItemsDataSource();

}  // namespace tivrak::provider::products::morviks
