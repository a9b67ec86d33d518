// The authoritative DNS product: the resources tivrak_dns_zone and tivrak_dns_record and the data
// sources tivrak_authorities_set, tivrak_dns_record_set and tivrak_zone_dnssec_status, offered
// through one sub-provider.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/clock.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::dns {

// The zone resource's fixed timings.
struct ZoneResourceConfig {
  Duration post_create_change_list_wait = std::chrono::seconds(2);
  Duration pre_submit_change_list_wait = std::chrono::seconds(1);
  Duration check_deletion_status_interval = std::chrono::seconds(5);
};

// The record resource's fixed retry waits.
struct RecordResourceConfig {
  Duration conflict_retry_interval = std::chrono::milliseconds(100);
  Duration soa_serial_retry_interval = std::chrono::seconds(5);
};

struct SubproviderConfig {
  ZoneResourceConfig zone;
  RecordResourceConfig record;
};

subprovider::Subprovider NewSubprovider(SubproviderConfig config = {});

tfplugin::sdk::Resource ZoneResource(ZoneResourceConfig config);
tfplugin::sdk::Resource RecordResource(RecordResourceConfig config);
tfplugin::sdk::Resource AuthoritiesSetDataSource();
tfplugin::sdk::Resource RecordSetDataSource();
tfplugin::framework::DataSourceFactory ZoneDNSSecStatusDataSource();

// The write lock of one record type (exact case), shared by every record resource of the process;
// nullptr for a type outside the 28.
std::mutex* RecordLock(std::string_view type);

// The number of a CERT type mnemonic (exact case); nullopt for an unknown one.
std::optional<int64_t> CertTypeValue(std::string_view mnemonic);

}  // namespace tivrak::provider::products::dns
