// tivrak_zone_dnssec_status: the DNSSEC records of one zone, current and newly generated, with the
// service's alerts.
#include <fmt/format.h>

#include "apiclient/dns/dns.h"
#include "base/text.h"
#include "base/time.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/dns/dns.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::dns {

namespace {

namespace api = apiclient::dns;
namespace framework = tfplugin::framework;
using framework::Int64;
using framework::String;

// Used for both record sets of the zone. Each row ties an attribute to its field of R, and
// typed::FromAPI copies along those ties, so a new attribute needs a Copy here or an assignment in
// Read to get a value.
struct SecurityRecordsModel {
  String dnskey_record, ds_record;
  Int64 expected_ttl;
  String last_modified_date;
  using R = api::SecRecords;
  TIVRAK_ROWS(SecurityRecordsModel,
              TIVRAK_ATTR(dnskey_record)
                  .Computed("The generated DNSKEY record for this zone.")
                  .Copy(&R::DNSKeyRecord),
              TIVRAK_ATTR(ds_record).Computed("The generated DS record for this zone.").Copy(&R::DSRecord),
              TIVRAK_ATTR(expected_ttl)
                  .Computed("The TTL on the NS record for this zone. This should match the TTL on the DS or "
                            "DNSKEY record.")
                  .Copy(&R::ExpectedTTL),
              TIVRAK_ATTR(last_modified_date)
                  .Computed("The ISO 8601 timestamp on which these records were generated.")
                  .Copy(&R::LastModifiedDate))
};

// zone is the configured input and has no Copy, so the API's answer does not overwrite it through
// these rows. alerts has none either, because its value depends on whether the list is null, which
// a plain copy does not spell out.
struct DNSSecStatusModel {
  String zone;
  framework::Nested<SecurityRecordsModel> current_records, new_records;
  framework::Set alerts;
  TIVRAK_ROWS(
      DNSSecStatusModel, TIVRAK_ATTR(zone).Required("The name of the zone.").With(typed::NotEmpty),
      TIVRAK_ATTR(current_records)
          .Computed("The currently active set of generated DNSSEC records.")
          .Copy(&api::SecStatus::CurrentRecords),
      TIVRAK_ATTR(new_records)
          .Computed("The newly generated set of DNSSEC records, if one exists.")
          .Copy(&api::SecStatus::NewRecords),
      // A null list of alerts stays null, an empty one an empty set: worked out in Read.
      TIVRAK_ATTR(alerts).Computed("A set of existing problems with the current DNSSEC configuration."))
};

// Doubled braces are fmt's escape for literal ones, so a record set prints as {DNSKeyRecord:...
// ExpectedTTL:3600 ...} with its date in RFC 3339 form.
std::string Describe(const api::SecRecords& r) {
  return fmt::format("{{DNSKeyRecord:{} DSRecord:{} ExpectedTTL:{} LastModifiedDate:{}}}", r.DNSKeyRecord,
                     r.DSRecord, r.ExpectedTTL, FormatRFC3339(r.LastModifiedDate));
}

// The statuses with their field names, as the warning shows them.
std::string Describe(const std::vector<api::SecStatus>& list) {
  std::vector<std::string> items;
  for (const api::SecStatus& s : list) {
    // NewRecords may be absent, so it is tested before it is dereferenced and printed as <nil>
    // when there is none.
    items.push_back(fmt::format("{{Zone:{} Alerts:[{}] CurrentRecords:{} NewRecords:{}}}", s.Zone,
                                Join(s.Alerts, " "), Describe(s.CurrentRecords),
                                s.NewRecords ? Describe(*s.NewRecords) : "<nil>"));
  }
  return "[" + Join(items, " ") + "]";
}

// Asks for the status of the one configured zone and fills the model from the first entry of the
// answer.
Status Read(typed::Op& op, DNSSecStatusModel& m) {
  const std::string zone = m.zone.ValueString();
  api::GetZonesDNSSecStatusRequest req;
  req.Zones = std::vector<std::string>{zone};
  Result<api::GetZonesDNSSecStatusResponse> answer =
      op.Client(api::Client)->GetZonesDNSSecStatus(op.ctx, req);
  if (!answer.ok()) return op.AddError("fetching DNS ZoneDNSSecStatus failed: ", answer.error().Message());
  const auto& statuses = answer->DNSSecStatuses;
  // This check has to stay ahead of front(), which is undefined on an empty vector.
  if (statuses.empty()) {
    return op.AddError(fmt::format("no DNSSEC status for zone: {}", zone),
                       "make sure that zone has DNSSEC enabled");
  }
  // More than one status is no failure: the warning lists them all and the read goes on with the
  // first.
  if (statuses.size() > 1) {
    op.AddWarning(fmt::format("unexpected multiple DNSSEC statuses for zone: {}", zone), Describe(statuses));
  }
  const api::SecStatus& s = statuses.front();
  typed::FromAPI(s, m);
  const auto type = tfplugin::value::Type::String();
  // FromAPI has filled the rows that have a Copy; alerts follows by hand. The null set still needs
  // its element type, here string, to fit the schema.
  if (s.Alerts.IsNull()) {
    m.alerts = framework::Set::Null(type);
  } else {
    // The cast picks the plain vector of strings out of the nullable list type, which is the form
    // handed to SetValueFrom.
    TIVRAK_RETURN_IF_ERROR(op.Append(
        framework::SetValueFrom(type, static_cast<const std::vector<std::string>&>(s.Alerts), &m.alerts)));
  }
  return Ok();
}

}  // namespace

// Binds model, schema and Read under the type name that configurations use.
framework::DataSourceFactory ZoneDNSSecStatusDataSource() {
  return typed::NewDataSource<DNSSecStatusModel>(
      {.type_name = "tivrak_zone_dnssec_status",
       .name = "DNS ZoneDNSSecStatus",
       .schema =
           [] { return typed::SchemaOf<DNSSecStatusModel>("Single zone's DNSSEC status data source."); },
       .nothing_matches = typed::NothingMatches::Error(),
       .read = Read});
}

}  // namespace tivrak::provider::products::dns
