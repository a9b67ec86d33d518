/*
 * Hands each resource the fixed wait timings it needs from the config, so that a caller can
 * shorten them, as the in-process flows do; the data sources take none. The SDK types are keyed by
 * their Terraform names.
 */
#include "provider/products/sarn/sarn.h"

namespace tivrak::provider::products::sarn {

subprovider::Subprovider NewSubprovider(SubproviderConfig config) {
  return {.framework_data_sources = {DomainDataSource(), DomainsDataSource()},
          .sdk_resources = {{"tivrak_sarn_domain", DomainResource(config.domain)},
                            {"tivrak_sarn_datacenter", DatacenterResource(config.default_interval)}},
          .sdk_data_sources = {{"tivrak_sarn_datacenter", DatacenterDataSource()},
                               {"tivrak_sarn_datacenters", DatacentersDataSource()},
                               {"tivrak_sarn_default_datacenter", DefaultDatacenterDataSource()}}};
}

}  // namespace tivrak::provider::products::sarn
