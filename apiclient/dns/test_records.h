// Small records the DNS client tests share.
#pragma once

#include <string>
#include <vector>

#include "apiclient/dns/types.h"

namespace tivrak::apiclient::dns {

inline RecordBody ARecord(int ttl, std::vector<std::string> targets) {
  return RecordBody{"www.example.com", "A", ttl, false, std::move(targets)};
}

inline RecordSets SOASets() {
  return RecordSets{{RecordSet{
      "example.com", "SOA", 86400, {"a1.example.net. hostmaster.example.com. 1 14400 7200 604800 1200"}}}};
}
inline constexpr const char* kSOASetsBody =
    R"({"recordsets":[{"name":"example.com","type":"SOA","ttl":86400,)"
    R"("rdata":["a1.example.net. hostmaster.example.com. 1 14400 7200 604800 1200"]}]})";

// The type as a user may write it: it is checked in upper case and sent as written.
inline ZoneCreate PrimaryZone() {
  ZoneCreate z;
  z.Zone = "example.com";
  z.Type = "primary";
  z.Comment = "c";
  z.ContractID = "ctr-1";
  return z;
}
inline constexpr const char* kPrimaryZoneBody =
    R"({"comment":"c","contractId":"ctr-1","endCustomerId":"","signAndServe":false,"type":"primary",)"
    R"("zone":"example.com"})";

inline SaveChangeListRequest ChangeList(std::string zone) {
  SaveChangeListRequest r;
  r.Zone = std::move(zone);
  return r;
}

inline TSIGKey Key() { return TSIGKey{"k1", "hmac-sha256", "c2VjcmV0"}; }

}  // namespace tivrak::apiclient::dns
