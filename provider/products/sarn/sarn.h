// The traffic-management product: the resources tivrak_sarn_domain and tivrak_sarn_datacenter and
// the data sources tivrak_sarn_datacenter, _datacenters, _default_datacenter, _domain and _domains,
// offered through one sub-provider. Every change a resource makes can wait until the platform has
// propagated it (WaitForCompletion); the property, resource and map types of the product's second
// half use the same wait and the typed domain model of model.h.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::apiclient::sarn {
class SARN;
struct DeleteDomainsStatusResponse;
}  // namespace tivrak::apiclient::sarn
namespace tivrak::apiclient::log {
class Interface;
}

namespace tivrak::provider::products::sarn {

// The description of `wait_on_complete`, which every resource of the product has.
inline constexpr char kWaitOnCompleteText[] =
    "Whether to wait until the change has propagated before the operation ends.";

// The domain resource's fixed timings.
struct DomainResourceConfig {
  Duration sleep_interval = std::chrono::seconds(5);    // between bulk-delete status queries
  Duration default_interval = std::chrono::seconds(5);  // between propagation status queries
};

// The property resource's fixed timings.
struct PropertyResourceConfig {
  Duration retry_interval = std::chrono::seconds(10);
  Duration max_retry_timeout = std::chrono::minutes(10);
  Duration default_interval = std::chrono::seconds(5);
};

struct SubproviderConfig {
  DomainResourceConfig domain;
  PropertyResourceConfig property;
  // The propagation poll interval of the datacenter, resource and map resources.
  Duration default_interval = std::chrono::seconds(5);
};

subprovider::Subprovider NewSubprovider(SubproviderConfig config = {});

tfplugin::sdk::Resource DomainResource(DomainResourceConfig config);
tfplugin::sdk::Resource DatacenterResource(Duration default_interval);
tfplugin::sdk::Resource PropertyResource(PropertyResourceConfig config);
tfplugin::sdk::Resource ResourceResource(Duration default_interval);
tfplugin::sdk::Resource ASMapResource(Duration default_interval);
tfplugin::sdk::Resource CIDRMapResource(Duration default_interval);
tfplugin::sdk::Resource GeoMapResource(Duration default_interval);
tfplugin::sdk::Resource DatacenterDataSource();
tfplugin::sdk::Resource DatacentersDataSource();
tfplugin::sdk::Resource DefaultDatacenterDataSource();
tfplugin::framework::DataSourceFactory DomainDataSource();
tfplugin::framework::DataSourceFactory DomainsDataSource();
tfplugin::framework::DataSourceFactory ASMapDataSource();
tfplugin::framework::DataSourceFactory CIDRMapDataSource();
tfplugin::framework::DataSourceFactory GeoMapDataSource();
tfplugin::framework::DataSourceFactory GeoMapsDataSource();
tfplugin::framework::DataSourceFactory ResourceDataSource();
tfplugin::framework::DataSourceFactory ResourcesDataSource();

// ---- the propagation wait ----

// How long a change may stay "PENDING"; only the sleeps count, not the time the queries take.
inline constexpr Duration kPropagationLimit = std::chrono::minutes(5);

enum class Propagation { kComplete, kPending };

// Queries the domain's status at once and then every `interval` until it is "COMPLETE", or until
// the limit's worth of sleeps has passed with it still "PENDING" (kPending: the change may still
// land; callers warn). "DENIED" fails with the status message, any other status with "unknown
// propagationStatus while waiting for change completion"; the end of `ctx` (StopProvider, a
// deadline) ends a sleep at once with an error saying so.
Result<Propagation> WaitForCompletion(const Context& ctx, apiclient::sarn::SARN& client,
                                      const apiclient::log::Interface& log, std::string_view domain,
                                      Duration interval);

// The warning a change still pending after the wait carries: it names the object.
std::string PendingWarning(std::string_view what);

// How long a bulk domain delete may take.
inline constexpr Duration kDeletionLimit = std::chrono::minutes(5);

// Queries the bulk delete request's status one `tick` after the start and every tick after,
// until it is complete; the end of `ctx` or of the limit fails with "context cancelled while
// waiting for domain deletion: <why>".
Result<apiclient::sarn::DeleteDomainsStatusResponse> WaitForDeletion(const Context& ctx,
                                                                     apiclient::sarn::SARN& client,
                                                                     const apiclient::log::Interface& log,
                                                                     std::string_view request_id,
                                                                     Duration tick);

}  // namespace tivrak::provider::products::sarn
