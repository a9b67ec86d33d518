// Records of the authoritative DNS API: look-ups, record sets, zones and change lists, TSIG keys
// and bulk zone requests. Request records that are never sent as JSON carry no field list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::apiclient::dns {

// ---- requests that name one zone or one bulk request ----

struct ZoneRequest {
  std::string Zone;
  Status Validate() const;
};
using GetZoneRequest = ZoneRequest;
using GetChangeListRequest = ZoneRequest;
using GetMasterZoneFileRequest = ZoneRequest;
using ListRecordSetNamesRequest = ZoneRequest;
using GetTSIGKeyRequest = ZoneRequest;
using DeleteTSIGKeyRequest = ZoneRequest;
using GetTSIGKeyAliasesRequest = ZoneRequest;

struct BulkRequest {
  std::string RequestID;
  Status Validate() const;
};
using GetBulkZoneCreateStatusRequest = BulkRequest;
using GetBulkZoneDeleteStatusRequest = BulkRequest;
using GetBulkZoneCreateResultRequest = BulkRequest;
using GetBulkZoneDeleteResultRequest = BulkRequest;

// ---- authorities and groups ----

struct GetAuthoritiesRequest {
  std::string ContractIDs;  // sent as it is: several IDs only as the caller joined them
  Status Validate() const;
};
using GetNameServerRecordListRequest = GetAuthoritiesRequest;

struct Contract {
  std::string ContractID;
  json::List<std::string> Authorities;
  TIVRAK_JSON_RECORD(Contract);
};
struct GetAuthoritiesResponse {
  json::List<Contract> Contracts;
  TIVRAK_JSON_RECORD(GetAuthoritiesResponse);
};

struct ListGroupRequest {
  std::string GroupID;
};
struct Group {
  int64_t GroupID = 0;
  std::string GroupName;
  json::List<std::string> ContractIDs;
  json::List<std::string> Permissions;
  TIVRAK_JSON_RECORD(Group);
};
struct ListGroupResponse {
  json::List<Group> Groups;
  TIVRAK_JSON_RECORD(ListGroupResponse);
};

// ---- records (one owner name and type) ----

// The body of a record write. A TTL of 0 is a value and is sent; only an absent one is left out.
struct RecordBody {
  std::string Name;
  std::string RecordType;
  std::optional<int> TTL;
  bool Active = false;
  json::List<std::string> Target;  // one RDATA text per resource record
  TIVRAK_JSON_RECORD(RecordBody);
  Status Validate() const;
};

// RecLock: an empty list or a first flag that is true takes the package's write lock; callers
// that serialise their writes themselves pass {false}.
struct CreateRecordRequest {
  std::optional<RecordBody> Record;
  std::string Zone;
  std::vector<bool> RecLock;
  Status Validate() const;
};
using UpdateRecordRequest = CreateRecordRequest;

struct RecordRequest {
  std::string Zone;
  std::string Name;
  std::string RecordType;
  Status Validate() const;
};
using GetRecordRequest = RecordRequest;
using GetRdataRequest = RecordRequest;

struct DeleteRecordRequest {
  std::string Zone;
  std::string Name;
  std::string RecordType;
  std::vector<bool> RecLock;
  Status Validate() const;
};

struct GetRecordListRequest {
  std::string Zone;
  std::string RecordType;
  Status Validate() const;
};

struct GetRecordResponse {
  std::string Name;
  std::string RecordType;
  int TTL = 0;
  bool Active = false;
  json::List<std::string> Target;
  TIVRAK_JSON_RECORD(GetRecordResponse);
};

struct Metadata {
  int LastPage = 0;
  int Page = 0;
  int PageSize = 0;
  bool ShowAll = false;
  int TotalElements = 0;
  TIVRAK_JSON_RECORD(Metadata);
};

struct RecordSet {
  std::string Name;
  std::string Type;
  int TTL = 0;
  json::List<std::string> Rdata;
  TIVRAK_JSON_RECORD(RecordSet);
};

struct GetRecordListResponse {
  dns::Metadata Metadata;
  json::List<RecordSet> RecordSets;
  TIVRAK_JSON_RECORD(GetRecordListResponse);
};
using GetRecordSetsResponse = GetRecordListResponse;

// RDATA texts of one record set and its type, for the parser and the normaliser.
struct ParseRDataRequest {
  std::string RecordType;
  std::vector<std::string> Rdata;
};
using ProcessRdataRequest = ParseRDataRequest;

// ---- record sets ----

// "recordsets" in JSON; a member cannot share the record's name.
struct RecordSets {
  json::List<RecordSet> Sets;
  TIVRAK_JSON_RECORD(RecordSets);
  Status Validate() const;
};

// Never sent as JSON: the query of GetRecordSets.
struct RecordSetQueryArgs {
  int Page = 0;
  int PageSize = 0;
  std::string Search;
  bool ShowAll = false;
  std::string SortBy;
  std::string Types;  // comma-separated, sent as one value
};

struct GetRecordSetsRequest {
  std::string Zone;
  std::optional<RecordSetQueryArgs> QueryArgs;  // none: no query at all
  Status Validate() const;
};

struct CreateRecordSetsRequest {
  std::optional<dns::RecordSets> RecordSets;
  std::string Zone;
  std::vector<bool> RecLock;
  Status Validate() const;
};
using UpdateRecordSetsRequest = CreateRecordSetsRequest;

struct ListRecordSetTypesRequest {
  std::string Zone;
  std::string RecordName;
  Status Validate() const;
};

struct ListRecordSetNamesResponse {
  json::List<std::string> Names;
  TIVRAK_JSON_RECORD(ListRecordSetNamesResponse);
};
struct ListRecordSetTypesResponse {
  json::List<std::string> Types;
  TIVRAK_JSON_RECORD(ListRecordSetTypesResponse);
};

// ---- TSIG keys ----

struct TSIGKey {
  std::string Name;
  std::string Algorithm;
  std::string Secret;
  TIVRAK_JSON_RECORD(TSIGKey);
  // The failing fields as a nested collection, for the enclosing request's text.
  Status Validate() const;
};

// The key's members sit at the top level of the JSON object.
struct TSIGKeyResponse : TSIGKey {
  int64_t ZoneCount = 0;
  TIVRAK_JSON_RECORD(TSIGKeyResponse);
};
using GetTSIGKeyResponse = TSIGKeyResponse;

// Never sent as JSON: the filter of ListTSIGKeys.
struct TSIGQueryString {
  std::vector<std::string> ContractIDs;
  std::string Search;
  std::vector<std::string> SortBy;
  int64_t GID = 0;
};

struct TSIGReportMeta {
  int64_t TotalElements = 0;
  std::string Search;
  json::List<std::string> Contracts;
  int64_t GID = 0;
  json::List<std::string> SortBy;
  TIVRAK_JSON_RECORD(TSIGReportMeta);
};

struct ListTSIGKeysRequest {
  std::optional<TSIGQueryString> TsigQuery;  // none: no query at all
};
struct ListTSIGKeysResponse {
  std::optional<TSIGReportMeta> Metadata;
  json::List<TSIGKeyResponse> Keys;
  TIVRAK_JSON_RECORD(ListTSIGKeysResponse);
};

struct GetTSIGKeyZonesResponse {
  json::List<std::string> Zones;
  json::List<std::string> Aliases;
  TIVRAK_JSON_RECORD(GetTSIGKeyZonesResponse);
};
using GetTSIGKeyAliasesResponse = GetTSIGKeyZonesResponse;

struct TSIGKeyBulkPost {
  std::optional<TSIGKey> Key;
  json::List<std::string> Zones;
  TIVRAK_JSON_RECORD(TSIGKeyBulkPost);
  Status Validate() const;
};

struct GetTSIGKeyZonesRequest {
  std::optional<TSIGKey> TsigKey;
  Status Validate() const;
};
struct UpdateTSIGKeyRequest {
  std::optional<TSIGKey> TsigKey;  // none: the body is null
  std::string Zone;
  Status Validate() const;
};
struct UpdateTSIGKeyBulkRequest {
  std::optional<TSIGKeyBulkPost> TSIGKeyBulk;
  Status Validate() const;
};

// ---- zones ----

struct OutboundZoneTransfer {
  json::List<std::string> ACL;
  bool Enabled = false;
  json::List<std::string> NotifyTargets;
  std::optional<dns::TSIGKey> TSIGKey;
  TIVRAK_JSON_RECORD(OutboundZoneTransfer);
};

struct MultiProviderDNSSEC {
  bool Enabled = false;
  std::string Webhook;
  TIVRAK_JSON_RECORD(MultiProviderDNSSEC);
};

// A zone as written on create and update (filtered by type, see ZoneBody) and inside a bulk
// create (encoded as it is). Type is one of PRIMARY, SECONDARY and ALIAS in any letter case and is
// sent as written.
struct ZoneCreate {
  std::string Zone;
  std::string Type;
  json::List<std::string> Masters;
  std::string Comment;
  bool SignAndServe = false;
  std::string SignAndServeAlgorithm;
  std::optional<dns::TSIGKey> TSIGKey;
  std::string Target;
  std::string EndCustomerID;
  std::string ContractID;
  std::optional<dns::OutboundZoneTransfer> OutboundZoneTransfer;
  std::optional<dns::MultiProviderDNSSEC> MultiProviderDNSSEC;
  TIVRAK_JSON_RECORD(ZoneCreate);
};

struct ZoneResponse {
  std::string Zone;
  std::string Type;
  json::List<std::string> Masters;
  std::string Comment;
  bool SignAndServe = false;
  std::string SignAndServeAlgorithm;
  std::optional<dns::TSIGKey> TSIGKey;
  std::string Target;
  std::string EndCustomerID;
  std::string ContractID;
  int64_t AliasCount = 0;
  std::string ActivationState;
  std::string LastActivationDate;
  std::string LastModifiedBy;
  std::string LastModifiedDate;
  std::string VersionID;
  std::optional<dns::OutboundZoneTransfer> OutboundZoneTransfer;
  std::optional<dns::MultiProviderDNSSEC> MultiProviderDNSSEC;
  TIVRAK_JSON_RECORD(ZoneResponse);
};
using GetZoneResponse = ZoneResponse;

struct ListMetadata {
  json::List<std::string> ContractIDs;
  int Page = 0;
  int PageSize = 0;
  bool ShowAll = false;
  int TotalElements = 0;
  TIVRAK_JSON_RECORD(ListMetadata);
};
struct ZoneListResponse {
  std::optional<ListMetadata> Metadata;
  json::List<ZoneResponse> Zones;
  TIVRAK_JSON_RECORD(ZoneListResponse);
};

// Never sent as JSON: the query of ListZones.
struct ListZonesRequest {
  std::string ContractIDs;
  int Page = 0;
  int PageSize = 0;
  std::string Search;
  bool ShowAll = false;
  std::string SortBy;
  std::string Types;
};

// The contract and group a zone is created under; sent as query keys.
struct ZoneQueryString {
  std::string Contract;
  std::string Group;
};

struct CreateZoneRequest {
  std::optional<ZoneCreate> CreateZone;
  dns::ZoneQueryString ZoneQueryString;
  // A true element closes the connection of the create request of a PRIMARY zone.
  std::vector<bool> ClearConn;
  Status Validate() const;
};
struct UpdateZoneRequest {
  std::optional<ZoneCreate> CreateZone;
  Status Validate() const;
};

// Of the zone's fields only Zone is used.
struct SaveChangeListRequest : ZoneCreate {
  Status Validate() const;
};
using SubmitChangeListRequest = SaveChangeListRequest;

struct GetChangeListResponse {
  std::string Zone;
  std::string ChangeTag;
  std::string ZoneVersionID;
  std::string LastModifiedDate;
  bool Stale = false;
  TIVRAK_JSON_RECORD(GetChangeListResponse);
};

struct PostMasterZoneFileRequest {
  std::string Zone;
  std::string FileData;  // the zone file, sent as it is
  Status Validate() const;
};

struct GetZonesDNSSecStatusRequest {
  json::List<std::string> Zones;
  TIVRAK_JSON_RECORD(GetZonesDNSSecStatusRequest);
  Status Validate() const;
};

struct SecRecords {
  std::string DNSKeyRecord;
  std::string DSRecord;
  int64_t ExpectedTTL = 0;
  Time LastModifiedDate;
  TIVRAK_JSON_RECORD(SecRecords);
};
struct SecStatus {
  std::string Zone;
  json::List<std::string> Alerts;
  SecRecords CurrentRecords;
  std::optional<SecRecords> NewRecords;
  TIVRAK_JSON_RECORD(SecStatus);
};
struct GetZonesDNSSecStatusResponse {
  json::List<SecStatus> DNSSecStatuses;
  TIVRAK_JSON_RECORD(GetZonesDNSSecStatusResponse);
};

// ---- bulk zone requests ----

struct BulkZonesCreate {
  json::List<ZoneCreate> Zones;
  TIVRAK_JSON_RECORD(BulkZonesCreate);
};
// The zone names of a bulk delete.
struct ZoneNameListResponse {
  json::List<std::string> Zones;
  json::List<std::string> Aliases;
  TIVRAK_JSON_RECORD(ZoneNameListResponse);
};

struct CreateBulkZonesRequest {
  std::optional<BulkZonesCreate> BulkZones;
  dns::ZoneQueryString ZoneQueryString;
  Status Validate() const;
};
struct DeleteBulkZonesRequest {
  std::optional<ZoneNameListResponse> ZonesList;
  std::optional<bool> BypassSafetyChecks;  // none: no query
  Status Validate() const;
};

struct BulkZonesResponse {
  std::string RequestID;
  std::string ExpirationDate;
  TIVRAK_JSON_RECORD(BulkZonesResponse);
};
using CreateBulkZonesResponse = BulkZonesResponse;
using DeleteBulkZonesResponse = BulkZonesResponse;

struct BulkStatusResponse {
  std::string RequestID;
  int ZonesSubmitted = 0;
  int SuccessCount = 0;
  int FailureCount = 0;
  bool IsComplete = false;
  std::string ExpirationDate;
  TIVRAK_JSON_RECORD(BulkStatusResponse);
};
using GetBulkZoneCreateStatusResponse = BulkStatusResponse;
using GetBulkZoneDeleteStatusResponse = BulkStatusResponse;

struct BulkFailedZone {
  std::string Zone;
  std::string FailureReason;
  TIVRAK_JSON_RECORD(BulkFailedZone);
};
struct GetBulkZoneCreateResultResponse {
  std::string RequestID;
  json::List<std::string> SuccessfullyCreatedZones;
  json::List<BulkFailedZone> FailedZones;
  TIVRAK_JSON_RECORD(GetBulkZoneCreateResultResponse);
};
struct GetBulkZoneDeleteResultResponse {
  std::string RequestID;
  json::List<std::string> SuccessfullyDeletedZones;
  json::List<BulkFailedZone> FailedZones;
  TIVRAK_JSON_RECORD(GetBulkZoneDeleteResultResponse);
};

// ---- zone rules ----

// The checks of a zone before create, update and bulk create; the first that fails decides:
// "field Zone name is required", "invalid zone type", "TsigKey is invalid for %s zone type", ...
Status ValidateZone(const ZoneCreate& zone);

// The object create and update send for a zone: the fields its type uses under their JSON keys,
// keys in sorted order.
Result<std::string> ZoneBody(const ZoneCreate& zone);

}  // namespace tivrak::apiclient::dns
