/*
 * Builds the DNS sub-provider by tying Terraform type names to their resources and data sources,
 * and hands the zone and record timings to the two resources that take them.
 */
#include "provider/products/dns/dns.h"

namespace tivrak::provider::products::dns {

subprovider::Subprovider NewSubprovider(SubproviderConfig config) {
  return {.framework_data_sources = {ZoneDNSSecStatusDataSource()},
          .sdk_resources = {{"tivrak_dns_zone", ZoneResource(config.zone)},
                            {"tivrak_dns_record", RecordResource(config.record)}},
          .sdk_data_sources = {{"tivrak_authorities_set", AuthoritiesSetDataSource()},
                               {"tivrak_dns_record_set", RecordSetDataSource()}}};
}

}  // namespace tivrak::provider::products::dns
