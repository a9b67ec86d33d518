/*
 * Maps the API's records to and from JSON, checks records and requests for the values they must
 * have, and collects the null members of decoded JSON objects. In the descriptions, a member
 * listed without an omit option is written even when it is false, zero or null, so moving one
 * between the groups changes the request bodies. Most Validate methods gather one result per field
 * and hand them to Fields, which makes a single status of them. ProcessObjectList works on raw
 * JSON instead of the records, because there a null can still be told from a missing member.
 * Nothing here keeps state between calls.
 */
#include "apiclient/sarn/types.h"

#include <fmt/format.h>

#include "apiclient/frame/stated.h"
#include "apiclient/sarn/sarn.h"
#include "base/text.h"
#include "base/validate.h"

namespace tivrak::apiclient::sarn {

namespace v = tivrak::validation;
using json::kOmitEmpty;

// ---- JSON ----

TIVRAK_JSON_DESCRIBE(Link, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Rel, Href)))
TIVRAK_JSON_DESCRIBE(DatacenterBase, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Nickname))
                                         .Fields(TIVRAK_JSON_MEMBERS(DatacenterID)))
TIVRAK_JSON_DESCRIBE(ResponseStatus,
                     .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(ChangeID, Links, Message, PassingValidation,
                                                             PropagationStatus, PropagationStatusDate)))
TIVRAK_JSON_DESCRIBE(LoadObject, .Field("loadObject", &LoadObject::Object, kOmitEmpty)
                                     .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(LoadObjectPort, LoadServers)))

TIVRAK_JSON_DESCRIBE(
    Datacenter,
    .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(City, CloneOf))
        .Fields(TIVRAK_JSON_MEMBERS(CloudServerHostHeaderOverride, CloudServerTargeting))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Continent, Country, DefaultLoadObject, Latitude, Links,
                                                Longitude, Nickname, PingInterval, PingPacketSize,
                                                DatacenterID, ScorePenalty, ServermonitorLivenessCount,
                                                ServermonitorLoadCount, ServermonitorPool, StateOrProvince))
        .Fields(TIVRAK_JSON_MEMBERS(Virtual)))

TIVRAK_JSON_DESCRIBE(ASAssignment, .Base<DatacenterBase>().Fields(TIVRAK_JSON_MEMBERS(ASNumbers)))
TIVRAK_JSON_DESCRIBE(ASMap, .Fields(TIVRAK_JSON_MEMBERS(DefaultDatacenter))
                                .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Assignments))
                                .Fields(TIVRAK_JSON_MEMBERS(Name))
                                .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Links)))
TIVRAK_JSON_DESCRIBE(CIDRAssignment, .Base<DatacenterBase>().Fields(TIVRAK_JSON_MEMBERS(Blocks)))
TIVRAK_JSON_DESCRIBE(CIDRMap, .Fields(TIVRAK_JSON_MEMBERS(DefaultDatacenter))
                                  .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Assignments))
                                  .Fields(TIVRAK_JSON_MEMBERS(Name))
                                  .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Links)))

TIVRAK_JSON_DESCRIBE(TrafficTarget,
                     .Fields(TIVRAK_JSON_MEMBERS(DatacenterID, Enabled))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Weight, Servers, Name, HandoutCName))
                         .Fields(json::kOmitNull, TIVRAK_JSON_MEMBERS(Precedence)))
TIVRAK_JSON_DESCRIBE(HTTPHeader, .Fields(TIVRAK_JSON_MEMBERS(Name, Value)))
TIVRAK_JSON_DESCRIBE(
    LivenessTest,
    .Fields(TIVRAK_JSON_MEMBERS(Name))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(ErrorPenalty))
        .Fields(TIVRAK_JSON_MEMBERS(PeerCertificateVerification))
        .Fields(kOmitEmpty,
                TIVRAK_JSON_MEMBERS(TestInterval, TestObject, Links, RequestString, ResponseString))
        .Fields(TIVRAK_JSON_MEMBERS(HTTPError3xx, HTTPError4xx, HTTPError5xx, HTTPMethod, HTTPRequestBody,
                                    Disabled))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(TestObjectProtocol, TestObjectPassword, TestObjectPort,
                                                SSLClientPrivateKey, SSLClientCertificate))
        .Fields(TIVRAK_JSON_MEMBERS(Pre2023SecurityPosture, DisableNonstandardPortWarning))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(HTTPHeaders, TestObjectUsername, TestTimeout, TimeoutPenalty))
        .Fields(TIVRAK_JSON_MEMBERS(AnswersRequired))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(ResourceType))
        .Fields(TIVRAK_JSON_MEMBERS(RecursionRequested, AlternateCACertificates)))
TIVRAK_JSON_DESCRIBE(StaticRRSet, .Fields(TIVRAK_JSON_MEMBERS(Type, TTL, Rdata)))
TIVRAK_JSON_DESCRIBE(StateChangeNotificationWebhook, .Fields(TIVRAK_JSON_MEMBERS(URL, Format)))
TIVRAK_JSON_DESCRIBE(
    Property,
    .Fields(TIVRAK_JSON_MEMBERS(Name, Type))
        .Field("ipv6", &Property::IPv6)
        .Fields(TIVRAK_JSON_MEMBERS(ScoreAggregationType))
        .Fields(kOmitEmpty,
                TIVRAK_JSON_MEMBERS(StickinessBonusPercentage, StickinessBonusConstant, HealthThreshold))
        .Fields(TIVRAK_JSON_MEMBERS(UseComputedTargets))
        .Field("backupIp", &Property::BackupIP, kOmitEmpty)
        .Fields(TIVRAK_JSON_MEMBERS(BalanceByDownloadScore))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(StaticTTL, StaticRRSets))
        .Fields(TIVRAK_JSON_MEMBERS(LastModified))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(UnreachableThreshold, MinLiveFraction, HealthMultiplier,
                                                DynamicTTL, MaxUnreachablePenalty, MapName))
        .Fields(TIVRAK_JSON_MEMBERS(HandoutLimit, HandoutMode))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(FailoverDelay, BackupCName, FailbackDelay,
                                                LoadImbalancePercentage, HealthMax))
        .Fields(TIVRAK_JSON_MEMBERS(FendrikDemandReporting))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Comments))
        .Field("cname", &Property::CName, kOmitEmpty)
        .Fields(kOmitEmpty,
                TIVRAK_JSON_MEMBERS(WeightedHashBitsForIPv4, WeightedHashBitsForIPv6, TrafficTargets, Links,
                                    LivenessTests, StateChangeNotificationWebhook)))

TIVRAK_JSON_DESCRIBE(ResourceInstance, .Fields(TIVRAK_JSON_MEMBERS(DatacenterID, UseDefaultLoadObject))
                                           .Embed(&ResourceInstance::Load))
TIVRAK_JSON_DESCRIBE(Resource,
                     .Fields(TIVRAK_JSON_MEMBERS(Type))
                         .Fields(kOmitEmpty,
                                 TIVRAK_JSON_MEMBERS(HostHeader, LeastSquaresDecay, Description, LeaderString,
                                                     ConstrainedProperty, ResourceInstances, AggregationType,
                                                     Links, LoadImbalancePercentage, UpperBound))
                         .Fields(TIVRAK_JSON_MEMBERS(Name))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(MaxUMultiplicativeIncrement, DecayRate)))

TIVRAK_JSON_DESCRIBE(GeoAssignment, .Base<DatacenterBase>().Fields(TIVRAK_JSON_MEMBERS(Countries)))
TIVRAK_JSON_DESCRIBE(GeoMap, .Fields(TIVRAK_JSON_MEMBERS(DefaultDatacenter))
                                 .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Assignments))
                                 .Fields(TIVRAK_JSON_MEMBERS(Name))
                                 .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Links)))

TIVRAK_JSON_DESCRIBE(
    Domain,
    .Fields(TIVRAK_JSON_MEMBERS(Name, Type))
        .Fields(kOmitEmpty,
                TIVRAK_JSON_MEMBERS(ASMaps, Resources, DefaultUnreachableThreshold, EmailNotificationList,
                                    MinPingableRegionFraction, DefaultTimeoutPenalty, Datacenters,
                                    ServermonitorLivenessCount, RoundRobinPrefix, ServermonitorLoadCount,
                                    PingInterval, MaxTTL, LoadImbalancePercentage, DefaultHealthMax,
                                    LastModified, Status, MapUpdateInterval, MaxProperties, MaxResources))
        .Field("defaultSslClientPrivateKey", &Domain::DefaultSSLClientPrivateKey, kOmitEmpty)
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(DefaultErrorPenalty, Links, Properties, MaxTestTimeout))
        .Field("cnameCoalescingEnabled", &Domain::CNameCoalescingEnabled)
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(DefaultHealthMultiplier, ServermonitorPool))
        .Fields(TIVRAK_JSON_MEMBERS(LoadFeedback))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(MinTTL, GeographicMaps, CIDRMaps))
        .Fields(TIVRAK_JSON_MEMBERS(DefaultMaxUnreachablePenalty))
        .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(DefaultHealthThreshold, LastModifiedBy, ModificationComments,
                                                MinTestInterval, PingPacketSize))
        .Field("defaultSslClientCertificate", &Domain::DefaultSSLClientCertificate, kOmitEmpty)
        .Fields(TIVRAK_JSON_MEMBERS(EndUserMappingEnabled, SignAndServe, SignAndServeAlgorithm)))
TIVRAK_JSON_DESCRIBE(DomainItem,
                     .Fields(TIVRAK_JSON_MEMBERS(AcgID, LastModified, Links, Name, Status, LastModifiedBy,
                                                 ChangeID, ActivationState, ModificationComments,
                                                 SignAndServe, SignAndServeAlgorithm, DeleteRequestID)))

#define TIVRAK_SARN_LIST(Name) TIVRAK_JSON_DESCRIBE(Name, .Fields(TIVRAK_JSON_MEMBERS(Items)))
TIVRAK_SARN_LIST(DatacenterList)
TIVRAK_SARN_LIST(ASMapList)
TIVRAK_SARN_LIST(CIDRMapList)
TIVRAK_SARN_LIST(GeoMapList)
TIVRAK_SARN_LIST(PropertyList)
TIVRAK_SARN_LIST(ResourceList)
TIVRAK_SARN_LIST(DomainsList)
#undef TIVRAK_SARN_LIST
#define TIVRAK_SARN_CHANGE(Name) TIVRAK_JSON_DESCRIBE(Name, .Fields(TIVRAK_JSON_MEMBERS(Resource, Status)))
TIVRAK_SARN_CHANGE(ASMapChange)
TIVRAK_SARN_CHANGE(CIDRMapChange)
TIVRAK_SARN_CHANGE(GeoMapChange)
TIVRAK_SARN_CHANGE(PropertyChange)
TIVRAK_SARN_CHANGE(ResourceChange)
TIVRAK_SARN_CHANGE(DomainChange)
#undef TIVRAK_SARN_CHANGE
TIVRAK_JSON_DESCRIBE(DatacenterChange, .Fields(TIVRAK_JSON_MEMBERS(Status, Resource)))
TIVRAK_JSON_DESCRIBE(DeleteDomainsResponse, .Fields(TIVRAK_JSON_MEMBERS(ExpirationDate, RequestID)))
TIVRAK_JSON_DESCRIBE(DeleteDomainsStatusResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(DomainsSubmitted, ExpirationDate, FailureCount, IsComplete,
                                                 RequestID, SuccessCount)))
TIVRAK_JSON_DESCRIBE(DeleteDomainsRequestBody, .Field("domains", &DeleteDomainsRequestBody::DomainNames))

// ---- validation ----

namespace {

// A record's own Validate with the block layout of its failing fields.
Status Fields(v::Errors::Map fields) { return v::ParseValidationErrors(v::Errors(std::move(fields))); }

// The property type that makes Property::Validate look at the traffic targets; for any other type
// they are not checked.
constexpr std::string_view kRankedFailover = "ranked-failover";

// Requires a single target with the lowest precedence, counting the targets per precedence in one
// pass. Precedences 0, 1, 1 pass, because 0 occurs once and a tie above the lowest is allowed; 1,
// 1, 2 fail. An empty list and a precedence outside 0 to 255 each fail with their own text.
Status ValidateRankedFailoverTrafficTargets(const std::vector<TrafficTarget>& targets) {
  if (targets.empty()) return tivrak::Error::New("no traffic targets are enabled");
  std::map<int, int> count;
  // One above the highest accepted precedence, so the first target always replaces it.
  int lowest = 256;
  for (const TrafficTarget& t : targets) {
    // A target without a precedence counts as 0. Two such targets, or one beside an explicit 0,
    // are therefore both primary and fail the check below.
    const int p = t.Precedence.value_or(0);
    if (p < 0 || p > 255) return tivrak::Error::New("'Precedence' value has to be between 0 and 255");
    ++count[p];
    lowest = std::min(lowest, p);
  }
  // The list is not empty here, so lowest is a precedence that was counted and the lookup adds no
  // new entry.
  if (count[lowest] > 1) {
    return tivrak::Error::New("property cannot have multiple primary traffic targets (targets with lowest precedence)");
  }
  return Ok();
}

constexpr std::string_view kAllowedSchemes[] = {"http", "https", "mailto"};

// The scheme as a URL parser reads it: letters first, then letters, digits, "+", "-" or "."
// before the first ":"; a text without one has none.
Result<std::string> SchemeOf(std::string_view url) {
  // Runs over the whole text before the scheme is looked for, so a line break anywhere fails even
  // after a good "https:". Bytes from 0x80 up pass, and as unsigned char they are not mistaken for
  // values below 0x20.
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7f) {
      return tivrak::Errorf("parse {}: net/url: invalid control character in URL", Quote(url));
    }
  }
  for (size_t i = 0; i < url.size(); ++i) {
    // std::isalpha and std::isdigit are undefined for negative values, which a plain char can
    // hold.
    const unsigned char c = url[i];
    if (std::isalpha(c)) continue;
    if (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.')) continue;
    if (c == ':') {
      // A text such as "://x" starts with the colon; that is a parse error, not a URL without a
      // scheme.
      if (i == 0) return tivrak::Errorf("parse {}: missing protocol scheme", Quote(url));
      return ToLowerASCII(url.substr(0, i));
    }
    // Any other character means no scheme can follow: "example.com/a:b" stops at the slash, and
    // its later colon does not count.
    break;
  }
  return std::string();
}

// A missing or empty URL passes, which leaves presence to the Required rule beside it. A text
// without a scheme does not pass: SchemeOf gives an empty one, which is not in the list, and the
// message then names an empty scheme.
Status ValidScheme(const std::optional<std::string>& url) {
  if (!url || url->empty()) return Ok();
  Result<std::string> scheme = SchemeOf(*url);
  // The parse error keeps its own words after "invalid URL: ", apart from the message for a scheme
  // that was read but is not allowed.
  if (!scheme.ok()) return tivrak::Errorf("invalid URL: {}", scheme.error());
  for (std::string_view allowed : kAllowedSchemes) {
    if (*scheme == allowed) return Ok();
  }
  return tivrak::Errorf("invalid URL scheme: {}. Only http, https, mailto are allowed", *scheme);
}

// The URL-scheme rule, stated as a pattern (one of the allowed schemes before the first ":"), checked
// in the platform's words: the URL parsed, then its scheme named.
v::Rule AllowedScheme() {
  return frame::Stated(v::Match("^(?i:https?|mailto):"),
                       [](const v::Value& url) { return ValidScheme(std::string(url.text)); });
}

}  // namespace

// The strictest of the three maps, as it also requires assignments. CIDRMap asks for the name
// alone and GeoMap for the name and the default datacenter.
Status ASMap::Validate() const {
  return Fields({TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(DefaultDatacenter, v::Required()),
                 TIVRAK_VALIDATE(Assignments, v::Required())});
}
// A CIDR map may lack its default datacenter, which is then sent as null.
Status CIDRMap::Validate() const { return Fields({TIVRAK_VALIDATE(Name, v::Required())}); }
Status GeoMap::Validate() const {
  return Fields({TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(DefaultDatacenter, v::Required())});
}
Status Resource::Validate() const {
  return Fields({TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Type, v::Required()),
                 TIVRAK_VALIDATE(AggregationType, v::Required())});
}

// Returns the rule's result without a field name; the webhook that holds the format reports it
// under "Format".
Status Format::Validate() const { return v::Apply(*this, v::In({"json-compact", "json-pretty", "slack-mrkdwn"})); }

// The lower length bound is 0 because Required already deals with an empty URL; the length rule is
// there for the limit of 1024. Format has no Required, so only its own Validate judges it.
Status StateChangeNotificationWebhook::Validate() const {
  return Fields({{"URL", v::Validate(URL, v::Required(), v::Length(0, 1024), AllowedScheme())},
                 {"Format", v::Validate(Format)}});
}

// The keys are the names shown in the error text, and the one for ScoreAggregationType is spelled
// in the plural. The traffic targets get a result for every type, Ok unless the property is
// ranked-failover, so the layout of the map stays the same.
Status Property::Validate() const {
  return Fields({
      TIVRAK_VALIDATE(Name, v::Required()),
      TIVRAK_VALIDATE(Type, v::Required()),
      TIVRAK_VALIDATE(HandoutMode, v::Required()),
      {"ScoreAggregationTypes", v::Validate(ScoreAggregationType, v::Required())},
      {"TrafficTargets", Type == kRankedFailover ? ValidateRankedFailoverTrafficTargets(TrafficTargets) : Ok()},
      TIVRAK_VALIDATE(StateChangeNotificationWebhook),
  });
}

// Stops at the first missing field and returns a plain error, not the block of failing fields: a
// domain with neither name nor type reports only the name.
Status Domain::Validate() const {
  if (Name.empty()) return tivrak::Error::New("Domain is missing Name");
  if (Type.empty()) return tivrak::Error::New("Domain is missing Type");
  return Ok();
}

Status DomainRequest::Validate() const { return Fields({TIVRAK_VALIDATE(DomainName, v::Required())}); }
Status DatacenterRequest::Validate() const {
  return Fields({TIVRAK_VALIDATE(DatacenterID, v::Required()), TIVRAK_VALIDATE(DomainName, v::Required())});
}
// Does not look at the datacenter's ID, so a create request may leave it at 0 and send none.
// UpdateDatacenterRequest adds that check.
Status DatacenterWriteRequest::Validate() const {
  return Fields({TIVRAK_VALIDATE(DomainName, v::Required()), TIVRAK_VALIDATE(Datacenter, v::Required())});
}
Status UpdateDatacenterRequest::Validate() const {
  // The ID names the datacenter in the path: 0 would address none.
  const bool no_id = Datacenter && Datacenter->DatacenterID == 0;
  // The ID is tested only when a datacenter is present; a missing one goes on to Required. Either
  // way the failure appears under "Datacenter".
  return Fields({TIVRAK_VALIDATE(DomainName, v::Required()),
                 {"Datacenter", no_id ? Status(tivrak::Error::New("DatacenterID: cannot be blank"))
                                      : v::Validate(Datacenter, v::Required())}});
}
// A write names its domain and carries its object.
#define TIVRAK_SARN_WRITE_VALIDATE(T)                                                               \
  Status T##WriteRequest::Validate() const {                                                        \
    return Fields({TIVRAK_VALIDATE(DomainName, v::Required()), TIVRAK_VALIDATE(T, v::Required())}); \
  }
Status ASMapRequest::Validate() const {
  return Fields({TIVRAK_VALIDATE(ASMapName, v::Required()), TIVRAK_VALIDATE(DomainName, v::Required())});
}
// Defines ASMapWriteRequest::Validate. The macro uses its argument both as the start of the
// request's name and as the name of the member with the object, so it fits only requests where the
// two agree.
TIVRAK_SARN_WRITE_VALIDATE(ASMap)
Status MapRequest::Validate() const {
  return Fields({TIVRAK_VALIDATE(MapName, v::Required()), TIVRAK_VALIDATE(DomainName, v::Required())});
}
// Written out because the member is called CIDR while the request starts with CIDRMap, which the
// macro cannot express. The key keeps "CIDRMap" in the error text.
Status CIDRMapWriteRequest::Validate() const {
  return Fields({TIVRAK_VALIDATE(DomainName, v::Required()), {"CIDRMap", v::Validate(CIDR, v::Required())}});
}
TIVRAK_SARN_WRITE_VALIDATE(GeoMap)
Status PropertyRequest::Validate() const {
  return Fields({TIVRAK_VALIDATE(DomainName, v::Required()), TIVRAK_VALIDATE(PropertyName, v::Required())});
}
TIVRAK_SARN_WRITE_VALIDATE(Property)
Status ResourceRequest::Validate() const {
  return Fields({TIVRAK_VALIDATE(DomainName, v::Required()), TIVRAK_VALIDATE(ResourceName, v::Required())});
}
TIVRAK_SARN_WRITE_VALIDATE(Resource)
#undef TIVRAK_SARN_WRITE_VALIDATE
Status DomainWriteRequest::Validate() const { return Fields({TIVRAK_VALIDATE(Domain, v::Required())}); }
// The list must be present and each name in it must not be empty. It lies in Body but is reported
// as "DomainNames", without the body's name.
Status DeleteDomainsRequest::Validate() const {
  return Fields({{"DomainNames", v::Validate(Body.DomainNames, v::Required(), v::Each({v::Required()}))}});
}
Status DeleteDomainsStatusRequest::Validate() const { return Fields({TIVRAK_VALIDATE(RequestID, v::Required())}); }

// ---- null fields ----

std::string MakeFirstCharUpperCase(std::string_view name) {
  // The general rule would give "Cname", but the field is spelled CName. Only this exact key is
  // special; "loadServers" becomes "LoadServers" by the rule below.
  if (name == "cname") return "CName";
  // An empty name is returned as it is, since there is no first character to change. The cast to
  // unsigned char keeps std::toupper defined for bytes above 0x7f.
  std::string out(name);
  // Field names are ASCII; any other first character is kept as it is.
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

namespace {
// A number as the shortest text that reads back the same value.
std::string Printed(const json::Any& v) {
  if (v.kind() == json::Any::Kind::kString) return v.AsString();
  Result<std::string> text = json::Marshal(v);
  // A failed encoding gives the empty text, which ProcessObjectList treats like a missing name or
  // ID.
  return text.ok() ? *text : std::string();
}
}  // namespace

// Returns, for each object in the list, which of its members are null, keyed by datacenter ID or
// else by name. The element {"datacenterId":3131,"name":"t","weight":null} gives an entry "3131"
// whose CoreObjectFields holds "Weight". Elements that are not objects are skipped, and an object
// without nulls still gets its entry, with nothing in it.
NullPerObjectMap ProcessObjectList(const json::Any::Array& list) {
  NullPerObjectMap out;
  for (const json::Any& element : list) {
    if (element.kind() != json::Any::Kind::kObject) continue;
    NullPerObjectAttributeStruct fields;
    // Created up front, so the array case below can write through it and an element without child
    // lists has an empty map, not an unset one.
    fields.ChildObjectFields.emplace();
    // Declared inside the loop so that an element without a name or ID cannot inherit them from
    // the one before.
    std::string name_key, datacenter_key;
    for (const auto& [key, value] : element.Members()) {
      switch (value.kind()) {
        case json::Any::Kind::kNull:
          // The presence of the key is the information; the empty text is only a filler.
          fields.CoreObjectFields[MakeFirstCharUpperCase(key)] = "";
          break;
        // The braces are needed: without them the later case labels would jump past the
        // initialization of inner, which does not compile.
        case json::Any::Kind::kArray: {
          const json::Any::Array& inner = value.Elements();
          // Only the first element decides whether this is a list of objects. Arrays of plain
          // values, such as server addresses, and empty arrays add nothing; the break leaves the
          // switch, and the loop goes on to the next member.
          if (inner.empty() || inner.front().kind() != json::Any::Kind::kObject) break;
          (*fields.ChildObjectFields)[MakeFirstCharUpperCase(key)] = ProcessObjectList(inner);
          break;
        }
        case json::Any::Kind::kObject:
          // Nulls of a nested object are raised into the fields of the object around it, without
          // the nested key: {"defaultLoadObject":{"loadObjectPort":null}} records
          // "LoadObjectPort". This goes one level deep, and a null of the same name in the outer
          // object shares the entry.
          for (const auto& [nested_key, nested] : value.Members()) {
            if (nested.kind() == json::Any::Kind::kNull) fields.CoreObjectFields[MakeFirstCharUpperCase(nested_key)] = "";
          }
          break;
        // Strings, numbers and booleans matter only as the element's key. A null name or
        // datacenterId was handled above and leaves its key empty.
        default:
          if (key == "name") name_key = Printed(value);
          if (key == "datacenterId") datacenter_key = Printed(value);
      }
    }
    // The datacenter ID wins over the name, so an object with both 3131 and "t" is filed under
    // "3131". The mixed operands make the expression a temporary string, which the const reference
    // keeps alive to the end of this round.
    const std::string& k = !datacenter_key.empty() ? datacenter_key : !name_key.empty() ? name_key : "unknown";
    // An element with the same key as an earlier one replaces it; this includes elements that have
    // neither ID nor name, which share "unknown".
    out[k] = std::move(fields);
  }
  return out;
}

}  // namespace tivrak::apiclient::sarn
