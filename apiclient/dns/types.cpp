#include "apiclient/dns/types.h"

#include <fmt/format.h>

#include "apiclient/dns/dns.h"
#include "base/validate.h"

namespace tivrak::apiclient::dns {

namespace v = tivrak::validation;
using json::kOmitEmpty;

// ---- JSON ----

TIVRAK_JSON_DESCRIBE(Contract,
    .Field("contractId", &Contract::ContractID)
    .Field("authorities", &Contract::Authorities))
TIVRAK_JSON_DESCRIBE(GetAuthoritiesResponse, .Field("contracts", &GetAuthoritiesResponse::Contracts))
TIVRAK_JSON_DESCRIBE(Group,
    .Field("groupId", &Group::GroupID)
    .Field("groupName", &Group::GroupName)
    .Field("contractIds", &Group::ContractIDs)
    .Field("permissions", &Group::Permissions))
TIVRAK_JSON_DESCRIBE(ListGroupResponse, .Field("groups", &ListGroupResponse::Groups))

TIVRAK_JSON_DESCRIBE(RecordBody,
    .Field("name", &RecordBody::Name, kOmitEmpty)
    .Field("type", &RecordBody::RecordType, kOmitEmpty)
    .Field("ttl", &RecordBody::TTL, kOmitEmpty)
    .Field("active", &RecordBody::Active, kOmitEmpty)
    .Field("rdata", &RecordBody::Target, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(GetRecordResponse,
    .Field("name", &GetRecordResponse::Name)
    .Field("type", &GetRecordResponse::RecordType)
    .Field("ttl", &GetRecordResponse::TTL)
    .Field("active", &GetRecordResponse::Active)
    .Field("rdata", &GetRecordResponse::Target))
TIVRAK_JSON_DESCRIBE(Metadata,
    .Field("lastPage", &Metadata::LastPage)
    .Field("page", &Metadata::Page)
    .Field("pageSize", &Metadata::PageSize)
    .Field("showAll", &Metadata::ShowAll)
    .Field("totalElements", &Metadata::TotalElements))
TIVRAK_JSON_DESCRIBE(RecordSet,
    .Field("name", &RecordSet::Name)
    .Field("type", &RecordSet::Type)
    .Field("ttl", &RecordSet::TTL)
    .Field("rdata", &RecordSet::Rdata))
TIVRAK_JSON_DESCRIBE(GetRecordListResponse,
    .Field("metadata", &GetRecordListResponse::Metadata)
    .Field("recordsets", &GetRecordListResponse::RecordSets))
TIVRAK_JSON_DESCRIBE(RecordSets, .Field("recordsets", &RecordSets::Sets))
TIVRAK_JSON_DESCRIBE(ListRecordSetNamesResponse, .Field("names", &ListRecordSetNamesResponse::Names))
TIVRAK_JSON_DESCRIBE(ListRecordSetTypesResponse, .Field("types", &ListRecordSetTypesResponse::Types))

TIVRAK_JSON_DESCRIBE(TSIGKey,
    .Field("name", &TSIGKey::Name)
    .Field("algorithm", &TSIGKey::Algorithm, kOmitEmpty)
    .Field("secret", &TSIGKey::Secret, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(TSIGKeyResponse,
    .Base<TSIGKey>()
    .Field("zonesCount", &TSIGKeyResponse::ZoneCount, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(TSIGReportMeta,
    .Field("totalElements", &TSIGReportMeta::TotalElements)
    .Field("search", &TSIGReportMeta::Search, kOmitEmpty)
    .Field("contracts", &TSIGReportMeta::Contracts, kOmitEmpty)
    .Field("gid", &TSIGReportMeta::GID, kOmitEmpty)
    .Field("sortBy", &TSIGReportMeta::SortBy, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ListTSIGKeysResponse,
    .Field("metadata", &ListTSIGKeysResponse::Metadata)
    .Field("keys", &ListTSIGKeysResponse::Keys, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(GetTSIGKeyZonesResponse,
    .Field("zones", &GetTSIGKeyZonesResponse::Zones)
    .Field("aliases", &GetTSIGKeyZonesResponse::Aliases))
TIVRAK_JSON_DESCRIBE(TSIGKeyBulkPost,
    .Field("key", &TSIGKeyBulkPost::Key)
    .Field("zones", &TSIGKeyBulkPost::Zones))

TIVRAK_JSON_DESCRIBE(OutboundZoneTransfer,
    .Field("ACL", &OutboundZoneTransfer::ACL)
    .Field("enabled", &OutboundZoneTransfer::Enabled)
    .Field("notifyTargets", &OutboundZoneTransfer::NotifyTargets)
    .Field("tsigKey", &OutboundZoneTransfer::TSIGKey, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(MultiProviderDNSSEC,
    .Field("enabled", &MultiProviderDNSSEC::Enabled)
    .Field("webhook", &MultiProviderDNSSEC::Webhook, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ZoneCreate,
    .Field("zone", &ZoneCreate::Zone)
    .Field("type", &ZoneCreate::Type)
    .Field("masters", &ZoneCreate::Masters, kOmitEmpty)
    .Field("comment", &ZoneCreate::Comment, kOmitEmpty)
    .Field("signAndServe", &ZoneCreate::SignAndServe)
    .Field("signAndServeAlgorithm", &ZoneCreate::SignAndServeAlgorithm, kOmitEmpty)
    .Field("tsigKey", &ZoneCreate::TSIGKey, kOmitEmpty)
    .Field("target", &ZoneCreate::Target, kOmitEmpty)
    .Field("endCustomerId", &ZoneCreate::EndCustomerID, kOmitEmpty)
    .Field("contractId", &ZoneCreate::ContractID, kOmitEmpty)
    .Field("outboundZoneTransfer", &ZoneCreate::OutboundZoneTransfer, kOmitEmpty)
    .Field("multiProviderDnssec", &ZoneCreate::MultiProviderDNSSEC, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ZoneResponse,
    .Field("zone", &ZoneResponse::Zone, kOmitEmpty)
    .Field("type", &ZoneResponse::Type, kOmitEmpty)
    .Field("masters", &ZoneResponse::Masters, kOmitEmpty)
    .Field("comment", &ZoneResponse::Comment, kOmitEmpty)
    .Field("signAndServe", &ZoneResponse::SignAndServe)
    .Field("signAndServeAlgorithm", &ZoneResponse::SignAndServeAlgorithm, kOmitEmpty)
    .Field("tsigKey", &ZoneResponse::TSIGKey, kOmitEmpty)
    .Field("target", &ZoneResponse::Target, kOmitEmpty)
    .Field("endCustomerId", &ZoneResponse::EndCustomerID, kOmitEmpty)
    .Field("contractId", &ZoneResponse::ContractID, kOmitEmpty)
    .Field("aliasCount", &ZoneResponse::AliasCount, kOmitEmpty)
    .Field("activationState", &ZoneResponse::ActivationState, kOmitEmpty)
    .Field("lastActivationDate", &ZoneResponse::LastActivationDate, kOmitEmpty)
    .Field("lastModifiedBy", &ZoneResponse::LastModifiedBy, kOmitEmpty)
    .Field("lastModifiedDate", &ZoneResponse::LastModifiedDate, kOmitEmpty)
    .Field("versionId", &ZoneResponse::VersionID, kOmitEmpty)
    .Field("outboundZoneTransfer", &ZoneResponse::OutboundZoneTransfer, kOmitEmpty)
    .Field("multiProviderDnssec", &ZoneResponse::MultiProviderDNSSEC))
TIVRAK_JSON_DESCRIBE(ListMetadata,
    .Field("contractIds", &ListMetadata::ContractIDs)
    .Field("page", &ListMetadata::Page)
    .Field("pageSize", &ListMetadata::PageSize)
    .Field("showAll", &ListMetadata::ShowAll)
    .Field("totalElements", &ListMetadata::TotalElements))
TIVRAK_JSON_DESCRIBE(ZoneListResponse,
    .Field("metadata", &ZoneListResponse::Metadata, kOmitEmpty)
    .Field("zones", &ZoneListResponse::Zones, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(GetChangeListResponse,
    .Field("zone", &GetChangeListResponse::Zone, kOmitEmpty)
    .Field("changeTag", &GetChangeListResponse::ChangeTag, kOmitEmpty)
    .Field("zoneVersionId", &GetChangeListResponse::ZoneVersionID, kOmitEmpty)
    .Field("lastModifiedDate", &GetChangeListResponse::LastModifiedDate, kOmitEmpty)
    .Field("stale", &GetChangeListResponse::Stale, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(GetZonesDNSSecStatusRequest, .Field("zones", &GetZonesDNSSecStatusRequest::Zones))
TIVRAK_JSON_DESCRIBE(SecRecords,
    .Field("dnskeyRecord", &SecRecords::DNSKeyRecord)
    .Field("dsRecord", &SecRecords::DSRecord)
    .Field("expectedTtl", &SecRecords::ExpectedTTL)
    .Field("lastModifiedDate", &SecRecords::LastModifiedDate))
TIVRAK_JSON_DESCRIBE(SecStatus,
    .Field("zone", &SecStatus::Zone)
    .Field("alerts", &SecStatus::Alerts)
    .Field("currentRecords", &SecStatus::CurrentRecords)
    .Field("newRecords", &SecStatus::NewRecords))
TIVRAK_JSON_DESCRIBE(GetZonesDNSSecStatusResponse,
    .Field("dnsSecStatuses", &GetZonesDNSSecStatusResponse::DNSSecStatuses))

TIVRAK_JSON_DESCRIBE(BulkZonesCreate, .Field("zones", &BulkZonesCreate::Zones))
TIVRAK_JSON_DESCRIBE(ZoneNameListResponse,
    .Field("zones", &ZoneNameListResponse::Zones)
    .Field("aliases", &ZoneNameListResponse::Aliases, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(BulkZonesResponse,
    .Field("requestId", &BulkZonesResponse::RequestID)
    .Field("expirationDate", &BulkZonesResponse::ExpirationDate))
TIVRAK_JSON_DESCRIBE(BulkStatusResponse,
    .Field("requestId", &BulkStatusResponse::RequestID)
    .Field("zonesSubmitted", &BulkStatusResponse::ZonesSubmitted)
    .Field("successCount", &BulkStatusResponse::SuccessCount)
    .Field("failureCount", &BulkStatusResponse::FailureCount)
    .Field("isComplete", &BulkStatusResponse::IsComplete)
    .Field("expirationDate", &BulkStatusResponse::ExpirationDate))
TIVRAK_JSON_DESCRIBE(BulkFailedZone,
    .Field("zone", &BulkFailedZone::Zone)
    .Field("failureReason", &BulkFailedZone::FailureReason))
TIVRAK_JSON_DESCRIBE(GetBulkZoneCreateResultResponse,
    .Field("requestId", &GetBulkZoneCreateResultResponse::RequestID)
    .Field("successfullyCreatedZones", &GetBulkZoneCreateResultResponse::SuccessfullyCreatedZones)
    .Field("failedZones", &GetBulkZoneCreateResultResponse::FailedZones))
TIVRAK_JSON_DESCRIBE(GetBulkZoneDeleteResultResponse,
    .Field("requestId", &GetBulkZoneDeleteResultResponse::RequestID)
    .Field("successfullyDeletedZones", &GetBulkZoneDeleteResultResponse::SuccessfullyDeletedZones)
    .Field("failedZones", &GetBulkZoneDeleteResultResponse::FailedZones))

// ---- request validation ----

Status ZoneRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(Zone, v::Required())});
}
Status BulkRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(RequestID, v::Required())});
}
Status GetAuthoritiesRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(ContractIDs, v::Required())});
}

Status RecordBody::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(Name, v::Required()),
      TIVRAK_VALIDATE(RecordType, v::Required()),
      TIVRAK_VALIDATE(TTL, v::NotNil(), v::Min(0)),
      TIVRAK_VALIDATE(Target, v::Required()),
  }.Filter();
}
Status CreateRecordRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(Zone, v::Required()), TIVRAK_VALIDATE(Record, v::Required())});
}
Status RecordRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(Zone, v::Required()), TIVRAK_VALIDATE(Name, v::Required()),
                                   TIVRAK_VALIDATE(RecordType, v::Required())});
}
Status DeleteRecordRequest::Validate() const { return RecordRequest{Zone, Name, RecordType}.Validate(); }
Status GetRecordListRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(Zone, v::Required()), TIVRAK_VALIDATE(RecordType, v::Required())});
}

// The first record set that fails ends the check; its position is not named.
Status RecordSets::Validate() const {
  if (Sets.empty()) return tivrak::Error::New("request initiated with empty recordsets list");
  for (const RecordSet& s : Sets) {
    Status st = v::Errors{
        {"Name", v::Validate(s.Name, v::Required())},
        {"Type", v::Validate(s.Type, v::Required())},
        {"TTL", v::Validate(s.TTL, v::Required())},
        {"Rdata", v::Validate(s.Rdata, v::Required())},
    }.Filter();
    if (!st.ok()) return st;
  }
  return Ok();
}
Status GetRecordSetsRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(Zone, v::Required())});
}
Status CreateRecordSetsRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(Zone, v::Required()), TIVRAK_VALIDATE(RecordSets, v::Required())});
}
Status ListRecordSetTypesRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(Zone, v::Required()), TIVRAK_VALIDATE(RecordName, v::Required())});
}

Status TSIGKey::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(Name, v::Required()),
      TIVRAK_VALIDATE(Algorithm, v::Required()),
      TIVRAK_VALIDATE(Secret, v::Required()),
  }.Filter();
}
Status TSIGKeyBulkPost::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Key, v::Required()), TIVRAK_VALIDATE(Zones, v::Required())}.Filter();
}
Status GetTSIGKeyZonesRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(TsigKey, v::Required())});
}
Status UpdateTSIGKeyRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(Zone, v::Required()), TIVRAK_VALIDATE(TsigKey)});
}
Status UpdateTSIGKeyBulkRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(TSIGKeyBulk, v::Required())});
}

Status CreateZoneRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(CreateZone, v::Required())});
}
Status UpdateZoneRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(CreateZone, v::Required())});
}
Status SaveChangeListRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(Zone, v::Required())});
}
Status PostMasterZoneFileRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(Zone, v::Required())});
}
Status GetZonesDNSSecStatusRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(Zones, v::Required())});
}

// A bulk create is held to the same zone rules as a single one.
Status CreateBulkZonesRequest::Validate() const {
  if (!BulkZones) return v::ParseValidationErrors({TIVRAK_VALIDATE(BulkZones, v::Required())});
  v::Errors zones;
  for (size_t i = 0; i < BulkZones->Zones.size(); ++i) {
    zones.Set(fmt::format("Zones[{}]", i), ValidateZone(BulkZones->Zones[i]));
  }
  return v::ParseValidationErrors({{"BulkZones", zones.Filter()}});
}
Status DeleteBulkZonesRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(ZonesList, v::Required())});
}

// ---- zone rules ----

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Whether the zone body carries the member of this key, by the zone's type.
bool Sends(std::string_view key, const std::string& type, const ZoneCreate& z) {
  if (key == "target") return type == "ALIAS";
  if (key == "masters" || key == "tsigKey") return type == "SECONDARY";
  if (key == "signAndServe") return type != "ALIAS";
  if (key == "signAndServeAlgorithm") return type != "ALIAS" && !z.SignAndServeAlgorithm.empty();
  if (key == "outboundZoneTransfer") return z.OutboundZoneTransfer.has_value();
  if (key == "multiProviderDnssec") return z.MultiProviderDNSSEC.has_value();
  return true;
}

}  // namespace

Status ValidateZone(const ZoneCreate& z) {
  using tivrak::Error;
  if (z.Zone.empty()) return Error::New("field Zone name is required");
  const std::string t = Upper(z.Type);
  if (t != "PRIMARY" && t != "SECONDARY" && t != "ALIAS") return Error::New("invalid zone type");
  if (t != "SECONDARY" && z.TSIGKey) return Error::New(fmt::format("TsigKey is invalid for {} zone type", t));
  if (t == "ALIAS") {
    if (z.Target.empty()) return Error::New("field Target is required for Alias zone type");
    if (!z.Masters.empty()) return Error::New("field Masters is invalid for Alias zone type");
    if (z.SignAndServe) return Error::New("field SignAndServe is invalid for Alias zone type");
    if (!z.SignAndServeAlgorithm.empty()) {
      return Error::New("filed SignAndServeAlgorithm is invalid for Alias zone type");
    }
    return Ok();
  }
  if (!z.Target.empty()) return Error::New(fmt::format("field Target is invalid for {} zone type", t));
  if (t == "PRIMARY" && !z.Masters.empty()) {
    return Error::New("field Masters is invalid for Primary zone type");
  }
  return Ok();
}

Result<std::string> ZoneBody(const ZoneCreate& z) {
  const std::string type = Upper(z.Type);
  json::Map<json::Raw> body;  // keys in sorted order, as the platform's encoder writes a map
  for (const json::RecordType::Field& f : ZoneCreate::JsonType().fields()) {
    if (!Sends(f.key, type, z)) continue;
    TIVRAK_ASSIGN_OR_RETURN(std::string value, json::MarshalWith(f.Get(&z), *f.codec));
    body[f.key] = json::Raw{std::move(value)};
  }
  return json::Marshal(body);
}

}  // namespace tivrak::apiclient::dns
