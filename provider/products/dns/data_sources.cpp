// tivrak_authorities_set (the name servers the service assigns to a contract) and
// tivrak_dns_record_set (the RDATA of one record set).
#include <fmt/format.h>

#include <algorithm>

#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/dns/dns.h"
#include "provider/products/dns/operation.h"

namespace tivrak::provider::products::dns {

namespace {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
using sdk::Diagnostics;
using sdk::Val;

// Reads the name servers of one contract. The ID is set last, after the list has been stored, so a
// failed look-up or a failed Set returns through op.Append with no ID given.
Status ReadAuthorities(schemamap::Op& op) {
  sdk::ResourceData& d = op.d;
  Result<std::string> contract = tf::GetStringValue("contract", d);
  if (!contract.ok()) return op.Append(Fail(contract.error()));
  // Both spellings lead to one query and one ID: "ctr_1-ABC" and "1-ABC" both become "1-ABC".
  const std::string id(common::str::TrimPrefix(*contract, "ctr_"));
  op.log().Debug("Start Searching for authority records", "contractid", id);
  Result<std::vector<std::string>> servers =
      op.Client(apiclient::dns::Client)->GetNameServerRecordList(op.ctx, {id});
  if (!servers.ok())
    return op.Append(Fail(fmt::format("error looking up ns records for {}", id), servers.error().Message()));
  // Sorting makes the stored list independent of the order in which the service answers, so a
  // reordered reply does not show up as a difference.
  std::sort(servers->begin(), servers->end());
  if (Status st = d.Set("authorities", Val(*servers)); !st.ok())
    return op.Append(Fail(SetFailed(st.error())));
  d.SetId(id);
  return Ok();
}

// Reads the data strings of the set that zone, name and type pick out. An attribute that cannot be
// read stops the loop, so no request goes out with a missing part.
Status ReadRecordSet(schemamap::Op& op) {
  sdk::ResourceData& d = op.d;
  std::string parts[3];
  const char* keys[] = {"zone", "name", "record_type"};
  for (int i = 0; i < 3; ++i) {
    Result<std::string> v = tf::GetStringValue(keys[i], d);
    if (!v.ok()) return op.Append(Fail(v.error()));
    parts[i] = *v;
  }
  // The names bind by position, so their order must stay that of `keys`: index 0 is the zone, 1
  // the name, 2 the type.
  const auto& [zone, name, type] = parts;
  op.log().Debug("Start Searching for records", "zone", zone, "name", name, "recordtype", type);
  Result<std::vector<std::string>> rdata =
      op.Client(apiclient::dns::Client)->GetRdata(op.ctx, {zone, name, type});
  if (!rdata.ok())
    return op.Append(Fail(fmt::format("Failed retrieving recordset: {}", name), rdata.error().Message()));
  // TXT strings keep the service's order: it can carry meaning for the reader of the set.
  if (type != "TXT") std::sort(rdata->begin(), rdata->end());
  if (Status st = d.Set("rdata", Val(*rdata)); !st.ok()) return op.Append(Fail(SetFailed(st.error())));
  // The ID is the owner name alone: the TXT and the MX set of example.com both get the ID
  // "example.com".
  d.SetId(name);
  return Ok();
}

}  // namespace

// The word "authorities" must agree in three places: this schema, `nothing_matches` and the Set
// call in ReadAuthorities.
sdk::Resource AuthoritiesSetDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "TivrakDNS",
       .log_name = "dataSourceDNSAuthoritiesRead",
       .description = "The authoritative name servers that the DNS service assigns to a contract.",
       .schema = {{"contract", tf::RequiredText("The contract ID, with or without the ctr_ prefix.")},
                  {"authorities", sdk::ListOf(sdk::String())
                                      .Computed()
                                      .Description("The host names of the authoritative name servers.")}},
       .nothing_matches = schemamap::NothingMatches::Empty("authorities"),
       .read = ReadAuthorities});
}

// The three required keys are the ones ReadRecordSet loops over, and "rdata" is the one it stores.
// A key renamed here has to be renamed there and in `nothing_matches`.
sdk::Resource RecordSetDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "TivrakDNS",
       .log_name = "dataSourceDNSRecordSetRead",
       .description = "The rdata strings of one record set, given its zone, owner name and record type.",
       .schema =
           {
               {"zone", tf::RequiredText("The domain zone, including any nested subdomains.")},
               {"name", tf::RequiredText("A domain name, including the parent zone.")},
               {"record_type", tf::RequiredText("The DNS record type.")},
               {"rdata",
                sdk::ListOf(sdk::String())
                    .Computed()
                    .Description("An array of data strings that represent multiple records within a set.")},
           },
       // A name with no record in a zone reads empty: only a zone the platform lacks fails.
       .nothing_matches = schemamap::NothingMatches::Empty("rdata").UnknownParent({"zone"}),
       .read = ReadRecordSet});
}

}  // namespace tivrak::provider::products::dns
