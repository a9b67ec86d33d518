// tivrak_zone_dnssec_status: the DNSSEC records of one zone, current and newly generated, with the
// service's alerts.
#include <fmt/format.h>

#include "apiclient/dns/dns.h"
#include "base/text.h"
#include "base/time.h"
#include "provider/core/typed/typed.h"
#include "provider/products/dns/dns.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::dns {

namespace {

namespace api = apiclient::dns;
namespace framework = tfplugin::framework;
using framework::Int64;
using framework::String;

struct SecurityRecordsModel {
  String dnskey_record, ds_record;
  Int64 expected_ttl;
  String last_modified_date;
  TIVRAK_MODEL(SecurityRecordsModel, dnskey_record, ds_record, expected_ttl, last_modified_date)
};

struct DNSSecStatusModel {
  String zone;
  framework::Nested<SecurityRecordsModel> current_records, new_records;
  framework::Set alerts;
  TIVRAK_MODEL(DNSSecStatusModel, zone, current_records, new_records, alerts)
};

std::vector<framework::Attribute> SecurityRecordAttributes() {
  return {
      framework::StringAttribute("dnskey_record")
          .Computed()
          .Description("The generated DNSKEY record for this zone."),
      framework::StringAttribute("ds_record")
          .Computed()
          .Description("The generated DS record for this zone."),
      framework::Int64Attribute("expected_ttl")
          .Computed()
          .Description("The TTL on the NS record for this zone. This should match the TTL on the DS or "
                       "DNSKEY record."),
      framework::StringAttribute("last_modified_date")
          .Computed()
          .Description("The ISO 8601 timestamp on which these records were generated."),
  };
}

framework::Schema Schema() {
  return {.description = "Single zone's DNSSEC status data source.",
          .attributes = {
              framework::StringAttribute("zone")
                  .Required()
                  .Validators({framework::StringLengthAtLeast(1)})
                  .Description("The name of the zone."),
              framework::SingleNestedAttribute("current_records", SecurityRecordAttributes())
                  .Computed()
                  .Description("The currently active set of generated DNSSEC records."),
              framework::SingleNestedAttribute("new_records", SecurityRecordAttributes())
                  .Computed()
                  .Description("The newly generated set of DNSSEC records, if one exists."),
              framework::SetAttribute("alerts", tfplugin::value::Type::String())
                  .Computed()
                  .Description("A set of existing problems with the current DNSSEC configuration."),
          }};
}

SecurityRecordsModel RecordsOf(const api::SecRecords& r) {
  return {String::Known(r.DNSKeyRecord), String::Known(r.DSRecord), Int64::Known(r.ExpectedTTL),
          String::Known(FormatRFC3339(r.LastModifiedDate))};
}

std::string Describe(const api::SecRecords& r) {
  return fmt::format("{{DNSKeyRecord:{} DSRecord:{} ExpectedTTL:{} LastModifiedDate:{}}}", r.DNSKeyRecord,
                     r.DSRecord, r.ExpectedTTL, FormatRFC3339(r.LastModifiedDate));
}

// The statuses with their field names, as the warning shows them.
std::string Describe(const std::vector<api::SecStatus>& list) {
  std::vector<std::string> items;
  for (const api::SecStatus& s : list) {
    items.push_back(fmt::format("{{Zone:{} Alerts:[{}] CurrentRecords:{} NewRecords:{}}}", s.Zone,
                                Join(s.Alerts, " "), Describe(s.CurrentRecords),
                                s.NewRecords ? Describe(*s.NewRecords) : "<nil>"));
  }
  return "[" + Join(items, " ") + "]";
}

Status Read(typed::Op& op, DNSSecStatusModel& m) {
  const std::string zone = m.zone.ValueString();
  api::GetZonesDNSSecStatusRequest req;
  req.Zones = std::vector<std::string>{zone};
  Result<api::GetZonesDNSSecStatusResponse> answer =
      op.Client(api::Client)->GetZonesDNSSecStatus(op.ctx, req);
  if (!answer.ok()) return op.AddError("fetching DNS ZoneDNSSecStatus failed: ", answer.error().Message());
  const auto& statuses = answer->DNSSecStatuses;
  if (statuses.empty()) {
    return op.AddError(fmt::format("no DNSSEC status for zone: {}", zone),
                       "make sure that zone has DNSSEC enabled");
  }
  if (statuses.size() > 1) {
    op.AddWarning(fmt::format("unexpected multiple DNSSEC statuses for zone: {}", zone), Describe(statuses));
  }
  const api::SecStatus& s = statuses.front();
  m.current_records = RecordsOf(s.CurrentRecords);
  if (s.NewRecords) m.new_records = RecordsOf(*s.NewRecords);
  const auto type = tfplugin::value::Type::String();
  if (s.Alerts.IsNull()) {
    m.alerts = framework::Set::Null(type);
  } else {
    TIVRAK_RETURN_IF_ERROR(op.Append(
        framework::SetValueFrom(type, static_cast<const std::vector<std::string>&>(s.Alerts), &m.alerts)));
  }
  return Ok();
}

}  // namespace

framework::DataSourceFactory ZoneDNSSecStatusDataSource() {
  return typed::NewDataSource<DNSSecStatusModel>({.type_name = "tivrak_zone_dnssec_status",
                                                  .name = "DNS ZoneDNSSecStatus",
                                                  .schema = Schema,
                                                  .read = Read});
}

}  // namespace tivrak::provider::products::dns
