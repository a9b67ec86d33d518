/*
 * Describes how the DNS requests and responses map to JSON, and checks requests before they are
 * sent. The descriptions tie members to JSON keys and mark those left out when empty. Each
 * Validate method collects the failures of its members into one status, and the bulk create
 * applies ValidateZone to every zone it holds. ZoneBody builds the zone payload from ZoneCreate's
 * own description but decides by zone type which members go in. It relies on the type being one
 * that ValidateZone accepts, and does not check that itself.
 */
#include "apiclient/dns/types.h"

#include <fmt/format.h>

#include "apiclient/dns/dns.h"
#include "base/validate.h"

namespace tivrak::apiclient::dns {

namespace v = tivrak::validation;
using json::kOmitEmpty;

// ---- JSON ----

TIVRAK_JSON_DESCRIBE(Contract, .Fields(TIVRAK_JSON_MEMBERS(ContractID, Authorities)))
TIVRAK_JSON_DESCRIBE(GetAuthoritiesResponse, .Fields(TIVRAK_JSON_MEMBERS(Contracts)))
TIVRAK_JSON_DESCRIBE(Group, .Fields(TIVRAK_JSON_MEMBERS(GroupID, GroupName))
                                .Field("contractIds", &Group::ContractIDs)
                                .Fields(TIVRAK_JSON_MEMBERS(Permissions)))
TIVRAK_JSON_DESCRIBE(ListGroupResponse, .Fields(TIVRAK_JSON_MEMBERS(Groups)))

TIVRAK_JSON_DESCRIBE(RecordBody, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Name))
                                     .Field("type", &RecordBody::RecordType, kOmitEmpty)
                                     .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(TTL, Active))
                                     .Field("rdata", &RecordBody::Target, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(GetRecordResponse, .Fields(TIVRAK_JSON_MEMBERS(Name))
                                            .Field("type", &GetRecordResponse::RecordType)
                                            .Fields(TIVRAK_JSON_MEMBERS(TTL, Active))
                                            .Field("rdata", &GetRecordResponse::Target))
TIVRAK_JSON_DESCRIBE(Metadata, .Fields(TIVRAK_JSON_MEMBERS(LastPage, Page, PageSize, ShowAll, TotalElements)))
TIVRAK_JSON_DESCRIBE(RecordSet, .Fields(TIVRAK_JSON_MEMBERS(Name, Type, TTL, Rdata)))
TIVRAK_JSON_DESCRIBE(GetRecordListResponse, .Fields(TIVRAK_JSON_MEMBERS(Metadata))
                                                .Field("recordsets", &GetRecordListResponse::RecordSets))
TIVRAK_JSON_DESCRIBE(RecordSets, .Field("recordsets", &RecordSets::Sets))
TIVRAK_JSON_DESCRIBE(ListRecordSetNamesResponse, .Fields(TIVRAK_JSON_MEMBERS(Names)))
TIVRAK_JSON_DESCRIBE(ListRecordSetTypesResponse, .Fields(TIVRAK_JSON_MEMBERS(Types)))

TIVRAK_JSON_DESCRIBE(
    TSIGKey, .Fields(TIVRAK_JSON_MEMBERS(Name)).Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Algorithm, Secret)))
TIVRAK_JSON_DESCRIBE(TSIGKeyResponse,
    .Base<TSIGKey>()
    .Field("zonesCount", &TSIGKeyResponse::ZoneCount, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(TSIGReportMeta, .Fields(TIVRAK_JSON_MEMBERS(TotalElements))
                                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Search, Contracts))
                                         .SnakeFields(kOmitEmpty, TIVRAK_JSON_MEMBERS(GID))
                                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(SortBy)))
TIVRAK_JSON_DESCRIBE(ListTSIGKeysResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Metadata)).Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Keys)))
TIVRAK_JSON_DESCRIBE(GetTSIGKeyZonesResponse, .Fields(TIVRAK_JSON_MEMBERS(Zones, Aliases)))
TIVRAK_JSON_DESCRIBE(TSIGKeyBulkPost, .Fields(TIVRAK_JSON_MEMBERS(Key, Zones)))

TIVRAK_JSON_DESCRIBE(OutboundZoneTransfer, .Field("ACL", &OutboundZoneTransfer::ACL)
                                               .Fields(TIVRAK_JSON_MEMBERS(Enabled, NotifyTargets))
                                               .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(TSIGKey)))
TIVRAK_JSON_DESCRIBE(MultiProviderDNSSEC,
                     .Fields(TIVRAK_JSON_MEMBERS(Enabled)).Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Webhook)))
TIVRAK_JSON_DESCRIBE(ZoneCreate,
                     .Fields(TIVRAK_JSON_MEMBERS(Zone, Type))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Masters, Comment))
                         .Fields(TIVRAK_JSON_MEMBERS(SignAndServe))
                         .Fields(kOmitEmpty,
                                 TIVRAK_JSON_MEMBERS(SignAndServeAlgorithm, TSIGKey, Target, EndCustomerID,
                                                     ContractID, OutboundZoneTransfer))
                         .Field("multiProviderDnssec", &ZoneCreate::MultiProviderDNSSEC, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ZoneResponse,
                     .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Zone, Type, Masters, Comment))
                         .Fields(TIVRAK_JSON_MEMBERS(SignAndServe))
                         .Fields(kOmitEmpty,
                                 TIVRAK_JSON_MEMBERS(SignAndServeAlgorithm, TSIGKey, Target, EndCustomerID,
                                                     ContractID, AliasCount, ActivationState,
                                                     LastActivationDate, LastModifiedBy, LastModifiedDate,
                                                     VersionID, OutboundZoneTransfer))
                         .Field("multiProviderDnssec", &ZoneResponse::MultiProviderDNSSEC))
TIVRAK_JSON_DESCRIBE(ListMetadata, .Field("contractIds", &ListMetadata::ContractIDs)
                                       .Fields(TIVRAK_JSON_MEMBERS(Page, PageSize, ShowAll, TotalElements)))
TIVRAK_JSON_DESCRIBE(ZoneListResponse, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Metadata, Zones)))
TIVRAK_JSON_DESCRIBE(GetChangeListResponse,
                     .Fields(kOmitEmpty,
                             TIVRAK_JSON_MEMBERS(Zone, ChangeTag, ZoneVersionID, LastModifiedDate, Stale)))
TIVRAK_JSON_DESCRIBE(GetZonesDNSSecStatusRequest, .Fields(TIVRAK_JSON_MEMBERS(Zones)))
TIVRAK_JSON_DESCRIBE(SecRecords, .Field("dnskeyRecord", &SecRecords::DNSKeyRecord)
                                     .Fields(TIVRAK_JSON_MEMBERS(DSRecord))
                                     .Field("expectedTtl", &SecRecords::ExpectedTTL)
                                     .Fields(TIVRAK_JSON_MEMBERS(LastModifiedDate)))
TIVRAK_JSON_DESCRIBE(SecStatus, .Fields(TIVRAK_JSON_MEMBERS(Zone, Alerts, CurrentRecords, NewRecords)))
TIVRAK_JSON_DESCRIBE(GetZonesDNSSecStatusResponse, .Fields(TIVRAK_JSON_MEMBERS(DNSSecStatuses)))

TIVRAK_JSON_DESCRIBE(BulkZonesCreate, .Fields(TIVRAK_JSON_MEMBERS(Zones)))
TIVRAK_JSON_DESCRIBE(ZoneNameListResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Zones)).Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Aliases)))
TIVRAK_JSON_DESCRIBE(BulkZonesResponse, .Fields(TIVRAK_JSON_MEMBERS(RequestID, ExpirationDate)))
TIVRAK_JSON_DESCRIBE(BulkStatusResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(RequestID, ZonesSubmitted, SuccessCount, FailureCount,
                                                 IsComplete, ExpirationDate)))
TIVRAK_JSON_DESCRIBE(BulkFailedZone, .Fields(TIVRAK_JSON_MEMBERS(Zone, FailureReason)))
TIVRAK_JSON_DESCRIBE(GetBulkZoneCreateResultResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(RequestID, SuccessfullyCreatedZones, FailedZones)))
TIVRAK_JSON_DESCRIBE(GetBulkZoneDeleteResultResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(RequestID, SuccessfullyDeletedZones, FailedZones)))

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

// The failures are returned through Filter, without the ParseValidationErrors step that the
// request types use, because a record body is itself a member of a request.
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
// Borrows the checks of RecordRequest, so both requests fail with the same texts. The members are
// passed by position and have to stay in that type's declaration order; swapping two strings would
// still compile and would report the wrong member.
Status DeleteRecordRequest::Validate() const { return RecordRequest{Zone, Name, RecordType}.Validate(); }
Status GetRecordListRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(Zone, v::Required()), TIVRAK_VALIDATE(RecordType, v::Required())});
}

// The first record set that fails ends the check; its position is not named.
Status RecordSets::Validate() const {
  // Without this test an empty list would pass, since the loop below would have nothing to reject.
  if (Sets.empty()) return tivrak::Error::New("request initiated with empty recordsets list");
  for (const RecordSet& s : Sets) {
    // The four members of a set are checked together before the status is looked at, so one set
    // can report several members at once. The names are written out because the members belong to
    // `s` and not to this object. TTL stands under Required here, while RecordBody uses NotNil and
    // a minimum of 0, so a change to one rule does not carry over to the other.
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

// A key needs all three members when it is validated, although its JSON description leaves out an
// empty algorithm or secret. Encoding a key is therefore no sign that it would pass here.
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
  // TsigKey is given no rule of its own at this point, unlike Zone, which must be present.
  return v::ParseValidationErrors({TIVRAK_VALIDATE(Zone, v::Required()), TIVRAK_VALIDATE(TsigKey)});
}
Status UpdateTSIGKeyBulkRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(TSIGKeyBulk, v::Required())});
}

Status CreateZoneRequest::Validate() const {
  // Asks only that a zone is given. The rules that depend on the zone's type are in ValidateZone,
  // which this method does not call itself.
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
  // Returns early because the loop below dereferences BulkZones.
  if (!BulkZones) return v::ParseValidationErrors({TIVRAK_VALIDATE(BulkZones, v::Required())});
  v::Errors zones;
  for (size_t i = 0; i < BulkZones->Zones.size(); ++i) {
    // Every zone is checked, with no stop at the first bad one, unlike RecordSets. Positions count
    // from zero: if the second of three zones fails, its error is filed under Zones[1], inside the
    // BulkZones entry made below.
    zones.Set(fmt::format("Zones[{}]", i), ValidateZone(BulkZones->Zones[i]));
  }
  return v::ParseValidationErrors({{"BulkZones", zones.Filter()}});
}
Status DeleteBulkZonesRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(ZonesList, v::Required())});
}

// ---- zone rules ----

namespace {

// Changes only the ASCII letters a to z, independent of the locale; other bytes, such as those of
// UTF-8 sequences, stay as they are. For p the sum is 112 - 97 + 65 = 80, which is P. The cast is
// there because char arithmetic yields an int.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Whether the zone body carries the member of this key, by the zone's type.
bool Sends(std::string_view key, const std::string& type, const ZoneCreate& z) {
  // `type` must already be in upper case, as ZoneBody passes it; a lower-case alias would match
  // none of these tests. The keys are the JSON names from ZoneCreate's description, so a key
  // renamed there has to be renamed here too, or it falls through to the final return and is sent
  // for every type.
  if (key == "target") return type == "ALIAS";
  // Only the type decides here, not the content, so a secondary zone carries both members even
  // when they are empty.
  if (key == "masters" || key == "tsigKey") return type == "SECONDARY";
  // A false value is sent as well: a primary zone that does not sign states so explicitly.
  if (key == "signAndServe") return type != "ALIAS";
  // Unlike signAndServe, the algorithm is left out when empty, so no empty algorithm name reaches
  // the API.
  if (key == "signAndServeAlgorithm") return type != "ALIAS" && !z.SignAndServeAlgorithm.empty();
  if (key == "outboundZoneTransfer") return z.OutboundZoneTransfer.has_value();
  if (key == "multiProviderDnssec") return z.MultiProviderDNSSEC.has_value();
  // The remaining members go out for every type, even when empty, for example an endCustomerId of
  // "". A member newly added to ZoneCreate's description also lands here until it gets a rule
  // above.
  return true;
}

}  // namespace

// Returns the first broken rule only, so the order of the tests decides which text a caller sees.
// The zone itself is not changed, and the upper-case type is used just for comparing and for the
// messages.
Status ValidateZone(const ZoneCreate& z) {
  using tivrak::Error;
  if (z.Zone.empty()) return Error::New("field Zone name is required");
  const std::string t = Upper(z.Type);
  // An empty type ends here too. Case does not matter, so primary and Primary are both accepted.
  if (t != "PRIMARY" && t != "SECONDARY" && t != "ALIAS") return Error::New("invalid zone type");
  // Stands before the alias branch so that it covers both PRIMARY and ALIAS. An alias zone with a
  // key and no target is therefore told about the key first.
  if (t != "SECONDARY" && z.TSIGKey) return Error::New(fmt::format("TsigKey is invalid for {} zone type", t));
  // This branch returns on every path, so the tests after it deal with PRIMARY and SECONDARY
  // alone.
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
  // Masters are refused for a primary zone only; a secondary zone passes with them.
  if (t == "PRIMARY" && !z.Masters.empty()) {
    return Error::New("field Masters is invalid for Primary zone type");
  }
  return Ok();
}

// Walks the described fields and encodes those that Sends lets through. For a primary zone with
// just a name, comment and contract, the target, masters, key, algorithm, transfer and
// multi-provider members drop out, which leaves comment, contractId, endCustomerId, signAndServe,
// type and zone. An unknown type would not fail here but be treated like a primary one, so
// ValidateZone has to run first.
Result<std::string> ZoneBody(const ZoneCreate& z) {
  // Used only to choose members. The type that is sent comes from `z` itself, so primary stays in
  // lower case in the body.
  const std::string type = Upper(z.Type);
  json::Map<json::Raw> body;  // keys in sorted order, as the platform's encoder writes a map
  for (const json::RecordType::Field& f : ZoneCreate::JsonType().fields()) {
    // The choice rests on Sends alone. The omit-when-empty marks in ZoneCreate's description are
    // not consulted in this loop, which is why an empty comment is still written.
    if (!Sends(f.key, type, z)) continue;
    // The first member that cannot be encoded ends the function with its error, and no partial
    // body is returned.
    TIVRAK_ASSIGN_OR_RETURN(std::string value, json::MarshalWith(f.Get(&z), *f.codec));
    // The value is already JSON text. Storing it as Raw keeps the final Marshal from encoding it a
    // second time, which would turn a quoted string into one with escaped quotes.
    body[f.key] = json::Raw{std::move(value)};
  }
  return json::Marshal(body);
}

}  // namespace tivrak::apiclient::dns
