#include "provider/products/sarn/sarn.h"

namespace tivrak::provider::products::sarn {

subprovider::Subprovider NewSubprovider(SubproviderConfig config) {
  return {.framework_data_sources = {DomainDataSource(), DomainsDataSource(), ASMapDataSource(), CIDRMapDataSource(),
                                     GeoMapDataSource(), GeoMapsDataSource(), ResourceDataSource(),
                                     ResourcesDataSource()},
          .sdk_resources = {{"tivrak_sarn_domain", DomainResource(config.domain)},
                            {"tivrak_sarn_datacenter", DatacenterResource(config.default_interval)},
                            {"tivrak_sarn_property", PropertyResource(config.property)},
                            {"tivrak_sarn_resource", ResourceResource(config.default_interval)},
                            {"tivrak_sarn_asmap", ASMapResource(config.default_interval)},
                            {"tivrak_sarn_cidrmap", CIDRMapResource(config.default_interval)},
                            {"tivrak_sarn_geomap", GeoMapResource(config.default_interval)}},
          .sdk_data_sources = {{"tivrak_sarn_datacenter", DatacenterDataSource()},
                               {"tivrak_sarn_datacenters", DatacentersDataSource()},
                               {"tivrak_sarn_default_datacenter", DefaultDatacenterDataSource()}}};
}

}  // namespace tivrak::provider::products::sarn
