// Records of the traffic-management configuration API: datacenters and autonomous-system and CIDR
// maps, properties, resources and geographic maps, and the domain that carries them all. A record
// the API answers under two names (a map and its read answer) is one type here.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::sarn {

// ---- shared ----

struct Link {
  std::string Rel;
  std::string Href;
  TIVRAK_JSON_RECORD(Link);
};

// A datacenter as maps refer to it.
struct DatacenterBase {
  // ASAssignment, CIDRAssignment and GeoAssignment derive from this record, so a member added here
  // turns up in the assignments of the three map kinds as well as in their DefaultDatacenter.
  std::string Nickname;
  int DatacenterID = 0;
  TIVRAK_JSON_RECORD(DatacenterBase);
};

// The change status of a write or of a domain; the provider waits on PropagationStatus
// ("PENDING", "COMPLETE", "DENIED").
struct ResponseStatus {
  std::string ChangeID;
  json::List<Link> Links;
  std::string Message;
  bool PassingValidation = false;
  std::string PropagationStatus;
  std::string PropagationStatusDate;
  TIVRAK_JSON_RECORD(ResponseStatus);
};
using GetDomainStatusResponse = ResponseStatus;
using DeleteDomainResponse = ResponseStatus;

// Where load feedback is fetched (a resource instance's, or a datacenter's default).
struct LoadObject {
  std::string Object;  // "loadObject"
  int LoadObjectPort = 0;
  json::List<std::string> LoadServers;
  TIVRAK_JSON_RECORD(LoadObject);
};

// ---- datacenters and maps ----

struct Datacenter {
  std::string City;
  int CloneOf = 0;
  bool CloudServerHostHeaderOverride = false;
  bool CloudServerTargeting = false;
  std::string Continent;
  std::string Country;
  // Optional, so "no default load object" stays distinct from a LoadObject whose members are empty
  // or 0. Test it before reading through it.
  std::optional<LoadObject> DefaultLoadObject;
  double Latitude = 0;
  json::List<Link> Links;
  double Longitude = 0;
  std::string Nickname;
  int PingInterval = 0;
  int PingPacketSize = 0;
  int DatacenterID = 0;  // 0 is not sent: the platform assigns the ID on create
  int ScorePenalty = 0;
  int ServermonitorLivenessCount = 0;
  int ServermonitorLoadCount = 0;
  std::string ServermonitorPool;
  std::string StateOrProvince;
  bool Virtual = false;
  TIVRAK_JSON_RECORD(Datacenter);
  // Accepts whatever the record holds, including DatacenterID 0, because a create legitimately
  // carries 0. The refusal of 0 belongs to UpdateDatacenterRequest, not here.
  Status Validate() const { return Ok(); }
};

// One datacenter and the AS numbers sent to it; the nickname and ID come from the base. The
// numbers are 64-bit because AS numbers are unsigned 32-bit values: 4200000000 is a valid one and
// would not fit an int.
struct ASAssignment : DatacenterBase {
  json::List<int64_t> ASNumbers;
  TIVRAK_JSON_RECORD(ASAssignment);
};
// Has the same shape as CIDRMap and GeoMap; just the element type of Assignments differs. A change
// to the common members usually has to be made in the three of them.
struct ASMap {
  std::optional<DatacenterBase> DefaultDatacenter;
  json::List<ASAssignment> Assignments;
  std::string Name;
  json::List<Link> Links;
  TIVRAK_JSON_RECORD(ASMap);
  Status Validate() const;
};
using GetASMapResponse = ASMap;

// The blocks are kept as text. This type neither parses nor normalises them, so two spellings of
// one range count as two different entries.
struct CIDRAssignment : DatacenterBase {
  json::List<std::string> Blocks;
  TIVRAK_JSON_RECORD(CIDRAssignment);
};
struct CIDRMap {
  std::optional<DatacenterBase> DefaultDatacenter;
  json::List<CIDRAssignment> Assignments;
  std::string Name;
  json::List<Link> Links;
  TIVRAK_JSON_RECORD(CIDRMap);
  Status Validate() const;
};
using GetCIDRMapResponse = CIDRMap;

// ---- properties, resources, geographic maps ----

struct TrafficTarget {
  // Plain members such as this one, Enabled and Weight have no state for "not given": once in the
  // record, an unset weight and a weight of 0 look alike. Precedence is optional for that reason.
  int DatacenterID = 0;
  bool Enabled = false;
  double Weight = 0;
  json::List<std::string> Servers;
  std::string Name;
  std::string HandoutCName;
  std::optional<int> Precedence;  // absent differs from 0
  TIVRAK_JSON_RECORD(TrafficTarget);
};

// Kept as name and value pairs in a list rather than in a map, so the order of the headers and a
// name that occurs twice both survive.
struct HTTPHeader {
  std::string Name;
  std::string Value;
  TIVRAK_JSON_RECORD(HTTPHeader);
};

struct LivenessTest {
  std::string Name;
  double ErrorPenalty = 0;
  bool PeerCertificateVerification = false;
  int TestInterval = 0;
  std::string TestObject;
  json::List<Link> Links;
  std::string RequestString;
  std::string ResponseString;
  bool HTTPError3xx = false;
  bool HTTPError4xx = false;
  bool HTTPError5xx = false;
  // Here and in HTTPRequestBody, no value and an empty string are two different states. Assigning
  // "" sets the member; use reset() to make it absent.
  std::optional<std::string> HTTPMethod;
  std::optional<std::string> HTTPRequestBody;
  bool Disabled = false;
  std::string TestObjectProtocol;
  // A secret. Request and response dumps in session.cpp mask JSON members by key: a key whose
  // folded form contains "password" is replaced, and "privatekey" does the same for a key like
  // that of SSLClientPrivateKey. Renaming a JSON key can therefore change what the trace shows.
  std::string TestObjectPassword;
  int TestObjectPort = 0;
  std::string SSLClientPrivateKey;
  std::string SSLClientCertificate;
  bool Pre2023SecurityPosture = false;
  bool DisableNonstandardPortWarning = false;
  json::List<HTTPHeader> HTTPHeaders;
  std::string TestObjectUsername;
  // Single precision, unlike the double penalties around it. A value of 0.1 stored here is not
  // equal to the double 0.1, so compare with a tolerance or as float.
  float TestTimeout = 0;
  double TimeoutPenalty = 0;
  bool AnswersRequired = false;
  std::string ResourceType;
  bool RecursionRequested = false;
  json::List<std::string> AlternateCACertificates;
  TIVRAK_JSON_RECORD(LivenessTest);
};

struct StaticRRSet {
  std::string Type;
  int TTL = 0;
  json::List<std::string> Rdata;
  TIVRAK_JSON_RECORD(StaticRRSet);
};

// The webhook's payload format.
struct Format : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const;
};

struct StateChangeNotificationWebhook {
  std::optional<std::string> URL;
  // The type is written with its namespace because the member has the same name. Inside this
  // struct a plain Format means the member from here on, and using it for both would not compile.
  sarn::Format Format;
  TIVRAK_JSON_RECORD(StateChangeNotificationWebhook);
  Status Validate() const;
};

struct Property {
  std::string Name;
  std::string Type;
  bool IPv6 = false;
  std::string ScoreAggregationType;
  int StickinessBonusPercentage = 0;
  int StickinessBonusConstant = 0;
  double HealthThreshold = 0;
  bool UseComputedTargets = false;
  std::string BackupIP;
  bool BalanceByDownloadScore = false;
  // Separate from DynamicTTL and from the TTL that each StaticRRSet carries itself, so setting one
  // of them leaves the others as they were.
  int StaticTTL = 0;
  json::List<StaticRRSet> StaticRRSets;
  std::string LastModified;
  double UnreachableThreshold = 0;
  double MinLiveFraction = 0;
  double HealthMultiplier = 0;
  int DynamicTTL = 0;
  int MaxUnreachablePenalty = 0;
  std::string MapName;
  int HandoutLimit = 0;
  std::string HandoutMode;
  int FailoverDelay = 0;
  std::string BackupCName;
  int FailbackDelay = 0;
  double LoadImbalancePercentage = 0;
  double HealthMax = 0;
  bool FendrikDemandReporting = false;
  std::string Comments;
  std::string CName;
  int WeightedHashBitsForIPv4 = 0;
  int WeightedHashBitsForIPv6 = 0;
  json::List<TrafficTarget> TrafficTargets;
  json::List<Link> Links;
  json::List<LivenessTest> LivenessTests;
  // Qualified for the same reason as the Format member: the member's name hides the type's.
  // Optional, so a property without a webhook is distinct from one whose webhook is empty.
  std::optional<sarn::StateChangeNotificationWebhook> StateChangeNotificationWebhook;
  TIVRAK_JSON_RECORD(Property);
  Status Validate() const;
};
using GetPropertyResponse = Property;

struct ResourceInstance {
  int DatacenterID = 0;
  bool UseDefaultLoadObject = false;
  // A member rather than a base class, so C++ code reaches the port as
  // instance.Load.LoadObjectPort although the JSON has no nested object for it.
  LoadObject Load;  // its keys sit in the instance's own object
  TIVRAK_JSON_RECORD(ResourceInstance);
};

struct Resource {
  std::string Type;
  std::string HostHeader;
  double LeastSquaresDecay = 0;
  std::string Description;
  std::string LeaderString;
  std::string ConstrainedProperty;
  json::List<ResourceInstance> ResourceInstances;
  std::string AggregationType;
  json::List<Link> Links;
  double LoadImbalancePercentage = 0;
  int UpperBound = 0;
  std::string Name;
  double MaxUMultiplicativeIncrement = 0;
  double DecayRate = 0;
  TIVRAK_JSON_RECORD(Resource);
  Status Validate() const;
};
using GetResourceResponse = Resource;

// Countries are plain strings here; the datacenter that serves them is named by the inherited
// nickname and ID.
struct GeoAssignment : DatacenterBase {
  json::List<std::string> Countries;
  TIVRAK_JSON_RECORD(GeoAssignment);
};
struct GeoMap {
  std::optional<DatacenterBase> DefaultDatacenter;
  json::List<GeoAssignment> Assignments;
  std::string Name;
  json::List<Link> Links;
  TIVRAK_JSON_RECORD(GeoMap);
  Status Validate() const;
};
using GetGeoMapResponse = GeoMap;

// ---- domains ----

struct Domain {
  std::string Name;
  std::string Type;
  // The maps, resources, datacenters and properties are held by value, so copying a Domain copies
  // the whole tree. Pass it by reference where a copy is not needed.
  json::List<ASMap> ASMaps;
  json::List<Resource> Resources;
  float DefaultUnreachableThreshold = 0;
  json::List<std::string> EmailNotificationList;
  float MinPingableRegionFraction = 0;
  int DefaultTimeoutPenalty = 0;
  json::List<Datacenter> Datacenters;
  int ServermonitorLivenessCount = 0;
  std::string RoundRobinPrefix;
  int ServermonitorLoadCount = 0;
  int PingInterval = 0;
  // MaxTTL and MinTTL are 64-bit while the TTLs of a Property are int. Compare them in 64 bits;
  // narrowing a limit to int could change its value.
  int64_t MaxTTL = 0;
  double LoadImbalancePercentage = 0;
  double DefaultHealthMax = 0;
  std::string LastModified;
  // This member hides the type tivrak::Status inside the struct, which is why Validate below
  // spells out its return type in full. An unqualified Status there would name the member.
  std::optional<ResponseStatus> Status;
  int MapUpdateInterval = 0;
  int MaxProperties = 0;
  int MaxResources = 0;
  // A secret like the private key of a LivenessTest, and masked in trace dumps the same way, by
  // the word "privatekey" in the folded key.
  std::string DefaultSSLClientPrivateKey;
  int DefaultErrorPenalty = 0;
  json::List<Link> Links;
  json::List<Property> Properties;
  double MaxTestTimeout = 0;
  bool CNameCoalescingEnabled = false;
  double DefaultHealthMultiplier = 0;
  std::string ServermonitorPool;
  bool LoadFeedback = false;
  int64_t MinTTL = 0;
  json::List<GeoMap> GeographicMaps;
  json::List<CIDRMap> CIDRMaps;
  int DefaultMaxUnreachablePenalty = 0;
  double DefaultHealthThreshold = 0;
  std::string LastModifiedBy;
  std::string ModificationComments;
  int MinTestInterval = 0;
  int PingPacketSize = 0;
  std::string DefaultSSLClientCertificate;
  bool EndUserMappingEnabled = false;
  bool SignAndServe = false;
  // Optional here but a plain string in DomainItem, so code that copies from one to the other must
  // decide what an empty string means.
  std::optional<std::string> SignAndServeAlgorithm;
  TIVRAK_JSON_RECORD(Domain);
  // "Domain is missing Name", then "Domain is missing Type".
  tivrak::Status Validate() const;
};
using GetDomainResponse = Domain;

// The short form of a domain that DomainsList carries. Its Status is a plain string, whereas
// Domain::Status is a whole ResponseStatus record, so the two can't be swapped for one another.
struct DomainItem {
  std::string AcgID;
  std::string LastModified;
  json::List<Link> Links;
  std::string Name;
  std::string Status;
  std::string LastModifiedBy;
  std::string ChangeID;
  std::string ActivationState;
  std::string ModificationComments;
  bool SignAndServe = false;
  std::string SignAndServeAlgorithm;
  std::string DeleteRequestID;
  TIVRAK_JSON_RECORD(DomainItem);
};

// ---- answers ----

// A list answer: its "items"; an answer without them is an empty list.
#define TIVRAK_SARN_LIST(Name, T) \
  struct Name {                   \
    json::List<sarn::T> Items;    \
    TIVRAK_JSON_RECORD(Name);     \
  };
// Expands to a struct DatacenterList with the single data member json::List<sarn::Datacenter>
// Items. The lines below do the same for their element types, so code can treat every list answer
// through Items.
TIVRAK_SARN_LIST(DatacenterList, Datacenter)
TIVRAK_SARN_LIST(ASMapList, ASMap)
TIVRAK_SARN_LIST(CIDRMapList, CIDRMap)
TIVRAK_SARN_LIST(GeoMapList, GeoMap)
TIVRAK_SARN_LIST(PropertyList, Property)
TIVRAK_SARN_LIST(ResourceList, Resource)
TIVRAK_SARN_LIST(DomainsList, DomainItem)
#undef TIVRAK_SARN_LIST

// A change answer: the object as now stored and the change's status.
#define TIVRAK_SARN_CHANGE(Name, T)                \
  struct Name {                                    \
    std::optional<sarn::T> Resource;               \
    std::optional<ResponseStatus> Status;          \
    TIVRAK_JSON_RECORD(Name);                      \
  };                                               \
  using Create##T##Response = Name;                \
  using Update##T##Response = Name;
TIVRAK_SARN_CHANGE(ASMapChange, ASMap)
TIVRAK_SARN_CHANGE(CIDRMapChange, CIDRMap)
TIVRAK_SARN_CHANGE(GeoMapChange, GeoMap)
TIVRAK_SARN_CHANGE(PropertyChange, Property)
TIVRAK_SARN_CHANGE(ResourceChange, Resource)
TIVRAK_SARN_CHANGE(DomainChange, Domain)
#undef TIVRAK_SARN_CHANGE
using DeleteASMapResponse = ASMapChange;
using DeleteCIDRMapResponse = CIDRMapChange;
using DeleteGeoMapResponse = GeoMapChange;
using DeletePropertyResponse = PropertyChange;
using DeleteResourceResponse = ResourceChange;

// A datacenter change answer writes its status first.
struct DatacenterChange {
  // Both members are optional and must be tested before use. Declaring the status first is what
  // sets this struct apart from the TIVRAK_SARN_CHANGE ones, so don't fold it into the macro.
  std::optional<ResponseStatus> Status;
  // Named Resource as in the other change answers, but it holds a Datacenter; it has nothing to do
  // with the type sarn::Resource.
  std::optional<Datacenter> Resource;
  TIVRAK_JSON_RECORD(DatacenterChange);
};
using CreateDatacenterResponse = DatacenterChange;
using UpdateDatacenterResponse = DatacenterChange;
using DeleteDatacenterResponse = DatacenterChange;
using DatacenterResponse = DatacenterChange;

// Answers a bulk delete with a request ID instead of a ResponseStatus. DeleteDomainsStatusRequest
// takes such an ID to ask how the deletion is going.
struct DeleteDomainsResponse {
  std::string ExpirationDate;
  std::string RequestID;
  TIVRAK_JSON_RECORD(DeleteDomainsResponse);
};

// The counts start at 0 and IsComplete at false, so a default-made record reads as a deletion that
// has not finished.
struct DeleteDomainsStatusResponse {
  int DomainsSubmitted = 0;
  std::string ExpirationDate;
  int FailureCount = 0;
  bool IsComplete = false;
  std::string RequestID;
  int SuccessCount = 0;
  TIVRAK_JSON_RECORD(DeleteDomainsStatusResponse);
};

// ---- requests ----

struct DomainRequest {
  // The aliases below are one and the same type, not distinct ones. Two functions can't be
  // overloaded on GetDomainRequest and DeleteDomainRequest, and a rule added to Validate applies
  // to every request named there.
  std::string DomainName;
  tivrak::Status Validate() const;
};
using ListDatacentersRequest = DomainRequest;
using ListASMapsRequest = DomainRequest;
using ListCIDRMapsRequest = DomainRequest;
using ListGeoMapsRequest = DomainRequest;
using ListPropertiesRequest = DomainRequest;
using ListResourcesRequest = DomainRequest;
using GetDomainRequest = DomainRequest;
using GetDomainStatusRequest = DomainRequest;
using DeleteDomainRequest = DomainRequest;

// The ID comes before the domain name, which matters to code that fills the struct by position.
struct DatacenterRequest {
  int DatacenterID = 0;
  std::string DomainName;
  tivrak::Status Validate() const;
};
using GetDatacenterRequest = DatacenterRequest;
using DeleteDatacenterRequest = DatacenterRequest;

// Written out instead of made by TIVRAK_SARN_WRITE, because that macro makes create and update one
// type, and here the update has a stricter check.
struct DatacenterWriteRequest {
  std::optional<sarn::Datacenter> Datacenter;
  std::string DomainName;
  tivrak::Status Validate() const;
};
using CreateDatacenterRequest = DatacenterWriteRequest;
// An update names the datacenter by its ID, so 0 is refused.
struct UpdateDatacenterRequest : DatacenterWriteRequest {
  // Hides the base's Validate and does not override it, as neither is virtual. Called through a
  // DatacenterWriteRequest reference, the base version runs and ID 0 is not refused, so keep the
  // static type when validating an update.
  tivrak::Status Validate() const;
};

// The create and update of one `T` of a domain.
#define TIVRAK_SARN_WRITE(T)                  \
  struct T##WriteRequest {                    \
    std::optional<sarn::T> T;                 \
    std::string DomainName;                   \
    tivrak::Status Validate() const;          \
  };                                          \
  using Create##T##Request = T##WriteRequest; \
  using Update##T##Request = T##WriteRequest;

struct ASMapRequest {
  std::string ASMapName;
  std::string DomainName;
  tivrak::Status Validate() const;
};
using GetASMapRequest = ASMapRequest;
using DeleteASMapRequest = ASMapRequest;

// Makes ASMapWriteRequest with an optional member ASMap and the DomainName, and both
// CreateASMapRequest and UpdateASMapRequest as names for it. Create and update thus share one
// Validate.
TIVRAK_SARN_WRITE(ASMap)

// A CIDR or geographic map by name.
struct MapRequest {
  // Map name first, domain name second, as in ASMapRequest but the reverse of PropertyRequest and
  // ResourceRequest. Both are strings, so a swapped positional initialiser still compiles; set the
  // members by name.
  std::string MapName;
  std::string DomainName;
  tivrak::Status Validate() const;
};
using GetCIDRMapRequest = MapRequest;
using DeleteCIDRMapRequest = MapRequest;
using GetGeoMapRequest = MapRequest;
using DeleteGeoMapRequest = MapRequest;

struct CIDRMapWriteRequest {
  // The member is CIDR, whereas the macro would have called it CIDRMap; that is why this struct is
  // written by hand.
  std::optional<sarn::CIDRMap> CIDR;  // validated under the key "CIDRMap"
  std::string DomainName;
  tivrak::Status Validate() const;
};
using CreateCIDRMapRequest = CIDRMapWriteRequest;
using UpdateCIDRMapRequest = CIDRMapWriteRequest;

TIVRAK_SARN_WRITE(GeoMap)

struct PropertyRequest {
  // Domain name first here, the reverse of MapRequest.
  std::string DomainName;
  std::string PropertyName;
  tivrak::Status Validate() const;
};
using GetPropertyRequest = PropertyRequest;
using DeletePropertyRequest = PropertyRequest;

TIVRAK_SARN_WRITE(Property)

struct ResourceRequest {
  std::string DomainName;
  std::string ResourceName;
  tivrak::Status Validate() const;
};
using GetResourceRequest = ResourceRequest;
using DeleteResourceRequest = ResourceRequest;

TIVRAK_SARN_WRITE(Resource)

struct DomainQueryArgs {
  // Kept apart from the Domain record and without a JSON mapping, so these two values are not part
  // of the domain's JSON body.
  std::string ContractID;
  std::string GroupID;
};
// Has no DomainName of its own, unlike the other write requests: the name travels in the Domain
// record, whose Validate reports it when missing.
struct DomainWriteRequest {
  std::optional<sarn::Domain> Domain;
  std::optional<DomainQueryArgs> QueryArgs;
  tivrak::Status Validate() const;
};
using CreateDomainRequest = DomainWriteRequest;
using UpdateDomainRequest = DomainWriteRequest;

// Split from DeleteDomainsRequest so that just the names have a JSON form. BypassSafetyChecks
// stays outside and does not become a member of the body.
struct DeleteDomainsRequestBody {
  json::List<std::string> DomainNames;
  TIVRAK_JSON_RECORD(DeleteDomainsRequestBody);
};
struct DeleteDomainsRequest {
  // Three states: unset, false and true. Testing the optional itself tells whether a value was
  // given, not whether it is true; an optional holding false still converts to true.
  std::optional<bool> BypassSafetyChecks;
  DeleteDomainsRequestBody Body;
  tivrak::Status Validate() const;
};

struct DeleteDomainsStatusRequest {
  std::string RequestID;
  tivrak::Status Validate() const;
};

// ---- null fields of a stored domain ----

struct NullPerObjectAttributeStruct;
using NullPerObjectMap = std::map<std::string, NullPerObjectAttributeStruct>;
// Refers to itself through NullPerObjectMap, so the null fields follow the nesting of the stored
// domain: a property, for instance, can list those of its liveness tests. The nesting ends where
// ChildObjectFields has no value.
struct NullPerObjectAttributeStruct {
  // The presence of a key is the information; the value is empty and says nothing. Look fields up
  // with find or count, since operator[] would add the name and so mark the field as null.
  std::map<std::string, std::string> CoreObjectFields;  // field name -> ""
  // The name of a list of objects -> the null fields of each of them.
  std::optional<std::map<std::string, NullPerObjectMap>> ChildObjectFields;
};
struct NullFieldMapStruct {
  NullPerObjectAttributeStruct Domain;
  // Like the maps below, keyed by object. A map holds one entry per key, so two objects with
  // neither ID nor name share "unknown" and can't be told apart. No value and an empty map are
  // different states.
  std::optional<NullPerObjectMap> Properties;
  std::optional<NullPerObjectMap> Datacenters;
  std::optional<NullPerObjectMap> Resources;
  std::optional<NullPerObjectMap> CidrMaps;
  std::optional<NullPerObjectMap> GeoMaps;
  std::optional<NullPerObjectMap> AsMaps;
};

// The null fields of each object of a list, keyed by its datacenter ID, else its name, else
// "unknown".
NullPerObjectMap ProcessObjectList(const json::Any::Array& list);
// "roundRobinPrefix" -> "RoundRobinPrefix"; "cname" -> "CName".
std::string MakeFirstCharUpperCase(std::string_view name);

}  // namespace tivrak::apiclient::sarn
