#include "apiclient/sarn/types.h"

#include <fmt/format.h>

#include "apiclient/sarn/sarn.h"
#include "base/text.h"
#include "base/validate.h"

namespace tivrak::apiclient::sarn {

namespace v = tivrak::validation;
using json::kOmitEmpty;

// ---- JSON ----

TIVRAK_JSON_DESCRIBE(Link, .Field("rel", &Link::Rel, kOmitEmpty).Field("href", &Link::Href, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(DatacenterBase,
    .Field("nickname", &DatacenterBase::Nickname, kOmitEmpty)
    .Field("datacenterId", &DatacenterBase::DatacenterID))
TIVRAK_JSON_DESCRIBE(ResponseStatus,
    .Field("changeId", &ResponseStatus::ChangeID, kOmitEmpty)
    .Field("links", &ResponseStatus::Links, kOmitEmpty)
    .Field("message", &ResponseStatus::Message, kOmitEmpty)
    .Field("passingValidation", &ResponseStatus::PassingValidation, kOmitEmpty)
    .Field("propagationStatus", &ResponseStatus::PropagationStatus, kOmitEmpty)
    .Field("propagationStatusDate", &ResponseStatus::PropagationStatusDate, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(LoadObject,
    .Field("loadObject", &LoadObject::Object, kOmitEmpty)
    .Field("loadObjectPort", &LoadObject::LoadObjectPort, kOmitEmpty)
    .Field("loadServers", &LoadObject::LoadServers, kOmitEmpty))

TIVRAK_JSON_DESCRIBE(Datacenter,
    .Field("city", &Datacenter::City, kOmitEmpty)
    .Field("cloneOf", &Datacenter::CloneOf, kOmitEmpty)
    .Field("cloudServerHostHeaderOverride", &Datacenter::CloudServerHostHeaderOverride)
    .Field("cloudServerTargeting", &Datacenter::CloudServerTargeting)
    .Field("continent", &Datacenter::Continent, kOmitEmpty)
    .Field("country", &Datacenter::Country, kOmitEmpty)
    .Field("defaultLoadObject", &Datacenter::DefaultLoadObject, kOmitEmpty)
    .Field("latitude", &Datacenter::Latitude, kOmitEmpty)
    .Field("links", &Datacenter::Links, kOmitEmpty)
    .Field("longitude", &Datacenter::Longitude, kOmitEmpty)
    .Field("nickname", &Datacenter::Nickname, kOmitEmpty)
    .Field("pingInterval", &Datacenter::PingInterval, kOmitEmpty)
    .Field("pingPacketSize", &Datacenter::PingPacketSize, kOmitEmpty)
    .Field("datacenterId", &Datacenter::DatacenterID, kOmitEmpty)
    .Field("scorePenalty", &Datacenter::ScorePenalty, kOmitEmpty)
    .Field("servermonitorLivenessCount", &Datacenter::ServermonitorLivenessCount, kOmitEmpty)
    .Field("servermonitorLoadCount", &Datacenter::ServermonitorLoadCount, kOmitEmpty)
    .Field("servermonitorPool", &Datacenter::ServermonitorPool, kOmitEmpty)
    .Field("stateOrProvince", &Datacenter::StateOrProvince, kOmitEmpty)
    .Field("virtual", &Datacenter::Virtual))

TIVRAK_JSON_DESCRIBE(ASAssignment, .Base<DatacenterBase>().Field("asNumbers", &ASAssignment::ASNumbers))
TIVRAK_JSON_DESCRIBE(ASMap,
    .Field("defaultDatacenter", &ASMap::DefaultDatacenter)
    .Field("assignments", &ASMap::Assignments, kOmitEmpty)
    .Field("name", &ASMap::Name)
    .Field("links", &ASMap::Links, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CIDRAssignment, .Base<DatacenterBase>().Field("blocks", &CIDRAssignment::Blocks))
TIVRAK_JSON_DESCRIBE(CIDRMap,
    .Field("defaultDatacenter", &CIDRMap::DefaultDatacenter)
    .Field("assignments", &CIDRMap::Assignments, kOmitEmpty)
    .Field("name", &CIDRMap::Name)
    .Field("links", &CIDRMap::Links, kOmitEmpty))

TIVRAK_JSON_DESCRIBE(TrafficTarget,
    .Field("datacenterId", &TrafficTarget::DatacenterID)
    .Field("enabled", &TrafficTarget::Enabled)
    .Field("weight", &TrafficTarget::Weight, kOmitEmpty)
    .Field("servers", &TrafficTarget::Servers, kOmitEmpty)
    .Field("name", &TrafficTarget::Name, kOmitEmpty)
    .Field("handoutCName", &TrafficTarget::HandoutCName, kOmitEmpty)
    .Field("precedence", &TrafficTarget::Precedence, json::kOmitNull))
TIVRAK_JSON_DESCRIBE(HTTPHeader, .Field("name", &HTTPHeader::Name).Field("value", &HTTPHeader::Value))
TIVRAK_JSON_DESCRIBE(LivenessTest,
    .Field("name", &LivenessTest::Name)
    .Field("errorPenalty", &LivenessTest::ErrorPenalty, kOmitEmpty)
    .Field("peerCertificateVerification", &LivenessTest::PeerCertificateVerification)
    .Field("testInterval", &LivenessTest::TestInterval, kOmitEmpty)
    .Field("testObject", &LivenessTest::TestObject, kOmitEmpty)
    .Field("links", &LivenessTest::Links, kOmitEmpty)
    .Field("requestString", &LivenessTest::RequestString, kOmitEmpty)
    .Field("responseString", &LivenessTest::ResponseString, kOmitEmpty)
    .Field("httpError3xx", &LivenessTest::HTTPError3xx)
    .Field("httpError4xx", &LivenessTest::HTTPError4xx)
    .Field("httpError5xx", &LivenessTest::HTTPError5xx)
    .Field("httpMethod", &LivenessTest::HTTPMethod)
    .Field("httpRequestBody", &LivenessTest::HTTPRequestBody)
    .Field("disabled", &LivenessTest::Disabled)
    .Field("testObjectProtocol", &LivenessTest::TestObjectProtocol, kOmitEmpty)
    .Field("testObjectPassword", &LivenessTest::TestObjectPassword, kOmitEmpty)
    .Field("testObjectPort", &LivenessTest::TestObjectPort, kOmitEmpty)
    .Field("sslClientPrivateKey", &LivenessTest::SSLClientPrivateKey, kOmitEmpty)
    .Field("sslClientCertificate", &LivenessTest::SSLClientCertificate, kOmitEmpty)
    .Field("pre2023SecurityPosture", &LivenessTest::Pre2023SecurityPosture)
    .Field("disableNonstandardPortWarning", &LivenessTest::DisableNonstandardPortWarning)
    .Field("httpHeaders", &LivenessTest::HTTPHeaders, kOmitEmpty)
    .Field("testObjectUsername", &LivenessTest::TestObjectUsername, kOmitEmpty)
    .Field("testTimeout", &LivenessTest::TestTimeout, kOmitEmpty)
    .Field("timeoutPenalty", &LivenessTest::TimeoutPenalty, kOmitEmpty)
    .Field("answersRequired", &LivenessTest::AnswersRequired)
    .Field("resourceType", &LivenessTest::ResourceType, kOmitEmpty)
    .Field("recursionRequested", &LivenessTest::RecursionRequested)
    .Field("alternateCACertificates", &LivenessTest::AlternateCACertificates))
TIVRAK_JSON_DESCRIBE(StaticRRSet,
    .Field("type", &StaticRRSet::Type)
    .Field("ttl", &StaticRRSet::TTL)
    .Field("rdata", &StaticRRSet::Rdata))
TIVRAK_JSON_DESCRIBE(StateChangeNotificationWebhook,
    .Field("url", &StateChangeNotificationWebhook::URL)
    .Field("format", &StateChangeNotificationWebhook::Format))
TIVRAK_JSON_DESCRIBE(Property,
    .Field("name", &Property::Name)
    .Field("type", &Property::Type)
    .Field("ipv6", &Property::IPv6)
    .Field("scoreAggregationType", &Property::ScoreAggregationType)
    .Field("stickinessBonusPercentage", &Property::StickinessBonusPercentage, kOmitEmpty)
    .Field("stickinessBonusConstant", &Property::StickinessBonusConstant, kOmitEmpty)
    .Field("healthThreshold", &Property::HealthThreshold, kOmitEmpty)
    .Field("useComputedTargets", &Property::UseComputedTargets)
    .Field("backupIp", &Property::BackupIP, kOmitEmpty)
    .Field("balanceByDownloadScore", &Property::BalanceByDownloadScore)
    .Field("staticTTL", &Property::StaticTTL, kOmitEmpty)
    .Field("staticRRSets", &Property::StaticRRSets, kOmitEmpty)
    .Field("lastModified", &Property::LastModified)
    .Field("unreachableThreshold", &Property::UnreachableThreshold, kOmitEmpty)
    .Field("minLiveFraction", &Property::MinLiveFraction, kOmitEmpty)
    .Field("healthMultiplier", &Property::HealthMultiplier, kOmitEmpty)
    .Field("dynamicTTL", &Property::DynamicTTL, kOmitEmpty)
    .Field("maxUnreachablePenalty", &Property::MaxUnreachablePenalty, kOmitEmpty)
    .Field("mapName", &Property::MapName, kOmitEmpty)
    .Field("handoutLimit", &Property::HandoutLimit)
    .Field("handoutMode", &Property::HandoutMode)
    .Field("failoverDelay", &Property::FailoverDelay, kOmitEmpty)
    .Field("backupCName", &Property::BackupCName, kOmitEmpty)
    .Field("failbackDelay", &Property::FailbackDelay, kOmitEmpty)
    .Field("loadImbalancePercentage", &Property::LoadImbalancePercentage, kOmitEmpty)
    .Field("healthMax", &Property::HealthMax, kOmitEmpty)
    .Field("fendrikDemandReporting", &Property::FendrikDemandReporting)
    .Field("comments", &Property::Comments, kOmitEmpty)
    .Field("cname", &Property::CName, kOmitEmpty)
    .Field("weightedHashBitsForIPv4", &Property::WeightedHashBitsForIPv4, kOmitEmpty)
    .Field("weightedHashBitsForIPv6", &Property::WeightedHashBitsForIPv6, kOmitEmpty)
    .Field("trafficTargets", &Property::TrafficTargets, kOmitEmpty)
    .Field("links", &Property::Links, kOmitEmpty)
    .Field("livenessTests", &Property::LivenessTests, kOmitEmpty)
    .Field("stateChangeNotificationWebhook", &Property::StateChangeNotificationWebhook, kOmitEmpty))

TIVRAK_JSON_DESCRIBE(ResourceInstance,
    .Field("datacenterId", &ResourceInstance::DatacenterID)
    .Field("useDefaultLoadObject", &ResourceInstance::UseDefaultLoadObject)
    .Embed(&ResourceInstance::Load))
TIVRAK_JSON_DESCRIBE(Resource,
    .Field("type", &Resource::Type)
    .Field("hostHeader", &Resource::HostHeader, kOmitEmpty)
    .Field("leastSquaresDecay", &Resource::LeastSquaresDecay, kOmitEmpty)
    .Field("description", &Resource::Description, kOmitEmpty)
    .Field("leaderString", &Resource::LeaderString, kOmitEmpty)
    .Field("constrainedProperty", &Resource::ConstrainedProperty, kOmitEmpty)
    .Field("resourceInstances", &Resource::ResourceInstances, kOmitEmpty)
    .Field("aggregationType", &Resource::AggregationType, kOmitEmpty)
    .Field("links", &Resource::Links, kOmitEmpty)
    .Field("loadImbalancePercentage", &Resource::LoadImbalancePercentage, kOmitEmpty)
    .Field("upperBound", &Resource::UpperBound, kOmitEmpty)
    .Field("name", &Resource::Name)
    .Field("maxUMultiplicativeIncrement", &Resource::MaxUMultiplicativeIncrement, kOmitEmpty)
    .Field("decayRate", &Resource::DecayRate, kOmitEmpty))

TIVRAK_JSON_DESCRIBE(GeoAssignment, .Base<DatacenterBase>().Field("countries", &GeoAssignment::Countries))
TIVRAK_JSON_DESCRIBE(GeoMap,
    .Field("defaultDatacenter", &GeoMap::DefaultDatacenter)
    .Field("assignments", &GeoMap::Assignments, kOmitEmpty)
    .Field("name", &GeoMap::Name)
    .Field("links", &GeoMap::Links, kOmitEmpty))

TIVRAK_JSON_DESCRIBE(Domain,
    .Field("name", &Domain::Name)
    .Field("type", &Domain::Type)
    .Field("asMaps", &Domain::ASMaps, kOmitEmpty)
    .Field("resources", &Domain::Resources, kOmitEmpty)
    .Field("defaultUnreachableThreshold", &Domain::DefaultUnreachableThreshold, kOmitEmpty)
    .Field("emailNotificationList", &Domain::EmailNotificationList, kOmitEmpty)
    .Field("minPingableRegionFraction", &Domain::MinPingableRegionFraction, kOmitEmpty)
    .Field("defaultTimeoutPenalty", &Domain::DefaultTimeoutPenalty, kOmitEmpty)
    .Field("datacenters", &Domain::Datacenters, kOmitEmpty)
    .Field("servermonitorLivenessCount", &Domain::ServermonitorLivenessCount, kOmitEmpty)
    .Field("roundRobinPrefix", &Domain::RoundRobinPrefix, kOmitEmpty)
    .Field("servermonitorLoadCount", &Domain::ServermonitorLoadCount, kOmitEmpty)
    .Field("pingInterval", &Domain::PingInterval, kOmitEmpty)
    .Field("maxTTL", &Domain::MaxTTL, kOmitEmpty)
    .Field("loadImbalancePercentage", &Domain::LoadImbalancePercentage, kOmitEmpty)
    .Field("defaultHealthMax", &Domain::DefaultHealthMax, kOmitEmpty)
    .Field("lastModified", &Domain::LastModified, kOmitEmpty)
    .Field("status", &Domain::Status, kOmitEmpty)
    .Field("mapUpdateInterval", &Domain::MapUpdateInterval, kOmitEmpty)
    .Field("maxProperties", &Domain::MaxProperties, kOmitEmpty)
    .Field("maxResources", &Domain::MaxResources, kOmitEmpty)
    .Field("defaultSslClientPrivateKey", &Domain::DefaultSSLClientPrivateKey, kOmitEmpty)
    .Field("defaultErrorPenalty", &Domain::DefaultErrorPenalty, kOmitEmpty)
    .Field("links", &Domain::Links, kOmitEmpty)
    .Field("properties", &Domain::Properties, kOmitEmpty)
    .Field("maxTestTimeout", &Domain::MaxTestTimeout, kOmitEmpty)
    .Field("cnameCoalescingEnabled", &Domain::CNameCoalescingEnabled)
    .Field("defaultHealthMultiplier", &Domain::DefaultHealthMultiplier, kOmitEmpty)
    .Field("servermonitorPool", &Domain::ServermonitorPool, kOmitEmpty)
    .Field("loadFeedback", &Domain::LoadFeedback)
    .Field("minTTL", &Domain::MinTTL, kOmitEmpty)
    .Field("geographicMaps", &Domain::GeographicMaps, kOmitEmpty)
    .Field("cidrMaps", &Domain::CIDRMaps, kOmitEmpty)
    .Field("defaultMaxUnreachablePenalty", &Domain::DefaultMaxUnreachablePenalty)
    .Field("defaultHealthThreshold", &Domain::DefaultHealthThreshold, kOmitEmpty)
    .Field("lastModifiedBy", &Domain::LastModifiedBy, kOmitEmpty)
    .Field("modificationComments", &Domain::ModificationComments, kOmitEmpty)
    .Field("minTestInterval", &Domain::MinTestInterval, kOmitEmpty)
    .Field("pingPacketSize", &Domain::PingPacketSize, kOmitEmpty)
    .Field("defaultSslClientCertificate", &Domain::DefaultSSLClientCertificate, kOmitEmpty)
    .Field("endUserMappingEnabled", &Domain::EndUserMappingEnabled)
    .Field("signAndServe", &Domain::SignAndServe)
    .Field("signAndServeAlgorithm", &Domain::SignAndServeAlgorithm))
TIVRAK_JSON_DESCRIBE(DomainItem,
    .Field("acgId", &DomainItem::AcgID)
    .Field("lastModified", &DomainItem::LastModified)
    .Field("links", &DomainItem::Links)
    .Field("name", &DomainItem::Name)
    .Field("status", &DomainItem::Status)
    .Field("lastModifiedBy", &DomainItem::LastModifiedBy)
    .Field("changeId", &DomainItem::ChangeID)
    .Field("activationState", &DomainItem::ActivationState)
    .Field("modificationComments", &DomainItem::ModificationComments)
    .Field("signAndServe", &DomainItem::SignAndServe)
    .Field("signAndServeAlgorithm", &DomainItem::SignAndServeAlgorithm)
    .Field("deleteRequestId", &DomainItem::DeleteRequestID))

#define TIVRAK_SARN_LIST(Name) TIVRAK_JSON_DESCRIBE(Name, .Field("items", &Name::Items))
TIVRAK_SARN_LIST(DatacenterList)
TIVRAK_SARN_LIST(ASMapList)
TIVRAK_SARN_LIST(CIDRMapList)
TIVRAK_SARN_LIST(GeoMapList)
TIVRAK_SARN_LIST(PropertyList)
TIVRAK_SARN_LIST(ResourceList)
TIVRAK_SARN_LIST(DomainsList)
#undef TIVRAK_SARN_LIST
#define TIVRAK_SARN_CHANGE(Name) \
  TIVRAK_JSON_DESCRIBE(Name, .Field("resource", &Name::Resource).Field("status", &Name::Status))
TIVRAK_SARN_CHANGE(ASMapChange)
TIVRAK_SARN_CHANGE(CIDRMapChange)
TIVRAK_SARN_CHANGE(GeoMapChange)
TIVRAK_SARN_CHANGE(PropertyChange)
TIVRAK_SARN_CHANGE(ResourceChange)
TIVRAK_SARN_CHANGE(DomainChange)
#undef TIVRAK_SARN_CHANGE
TIVRAK_JSON_DESCRIBE(DatacenterChange,
    .Field("status", &DatacenterChange::Status)
    .Field("resource", &DatacenterChange::Resource))
TIVRAK_JSON_DESCRIBE(DeleteDomainsResponse,
    .Field("expirationDate", &DeleteDomainsResponse::ExpirationDate)
    .Field("requestId", &DeleteDomainsResponse::RequestID))
TIVRAK_JSON_DESCRIBE(DeleteDomainsStatusResponse,
    .Field("domainsSubmitted", &DeleteDomainsStatusResponse::DomainsSubmitted)
    .Field("expirationDate", &DeleteDomainsStatusResponse::ExpirationDate)
    .Field("failureCount", &DeleteDomainsStatusResponse::FailureCount)
    .Field("isComplete", &DeleteDomainsStatusResponse::IsComplete)
    .Field("requestId", &DeleteDomainsStatusResponse::RequestID)
    .Field("successCount", &DeleteDomainsStatusResponse::SuccessCount))
TIVRAK_JSON_DESCRIBE(DeleteDomainsRequestBody, .Field("domains", &DeleteDomainsRequestBody::DomainNames))

// ---- validation ----

namespace {

// A record's own Validate with the block layout of its failing fields.
Status Fields(v::Errors::Map fields) { return v::ParseValidationErrors(v::Errors(std::move(fields))); }

constexpr std::string_view kRankedFailover = "ranked-failover";

Status ValidateRankedFailoverTrafficTargets(const std::vector<TrafficTarget>& targets) {
  if (targets.empty()) return tivrak::Error::New("no traffic targets are enabled");
  std::map<int, int> count;
  int lowest = 256;
  for (const TrafficTarget& t : targets) {
    const int p = t.Precedence.value_or(0);
    if (p < 0 || p > 255) return tivrak::Error::New("'Precedence' value has to be between 0 and 255");
    ++count[p];
    lowest = std::min(lowest, p);
  }
  if (count[lowest] > 1) {
    return tivrak::Error::New("property cannot have multiple primary traffic targets (targets with lowest precedence)");
  }
  return Ok();
}

constexpr std::string_view kAllowedSchemes[] = {"http", "https", "mailto"};

// The scheme as a URL parser reads it: letters first, then letters, digits, "+", "-" or "."
// before the first ":"; a text without one has none.
Result<std::string> SchemeOf(std::string_view url) {
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7f) {
      return tivrak::Errorf("parse {}: net/url: invalid control character in URL", Quote(url));
    }
  }
  for (size_t i = 0; i < url.size(); ++i) {
    const unsigned char c = url[i];
    if (std::isalpha(c)) continue;
    if (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.')) continue;
    if (c == ':') {
      if (i == 0) return tivrak::Errorf("parse {}: missing protocol scheme", Quote(url));
      return ToLowerASCII(url.substr(0, i));
    }
    break;
  }
  return std::string();
}

Status ValidScheme(const std::optional<std::string>& url) {
  if (!url || url->empty()) return Ok();
  Result<std::string> scheme = SchemeOf(*url);
  if (!scheme.ok()) return tivrak::Errorf("invalid URL: {}", scheme.error());
  for (std::string_view allowed : kAllowedSchemes) {
    if (*scheme == allowed) return Ok();
  }
  return tivrak::Errorf("invalid URL scheme: {}. Only http, https, mailto are allowed", *scheme);
}

}  // namespace

Status ASMap::Validate() const {
  return Fields({TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(DefaultDatacenter, v::Required()),
                 TIVRAK_VALIDATE(Assignments, v::Required())});
}
Status CIDRMap::Validate() const { return Fields({TIVRAK_VALIDATE(Name, v::Required())}); }
Status GeoMap::Validate() const {
  return Fields({TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(DefaultDatacenter, v::Required())});
}
Status Resource::Validate() const {
  return Fields({TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Type, v::Required()),
                 TIVRAK_VALIDATE(AggregationType, v::Required())});
}

Status Format::Validate() const { return v::Apply(*this, v::In({"json-compact", "json-pretty", "slack-mrkdwn"})); }

Status StateChangeNotificationWebhook::Validate() const {
  return Fields({{"URL", v::Validate(URL, v::Required(), v::Length(0, 1024), v::By([&] { return ValidScheme(URL); }))},
                 {"Format", v::Validate(Format)}});
}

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

Status Domain::Validate() const {
  if (Name.empty()) return tivrak::Error::New("Domain is missing Name");
  if (Type.empty()) return tivrak::Error::New("Domain is missing Type");
  return Ok();
}

Status DomainRequest::Validate() const { return Fields({TIVRAK_VALIDATE(DomainName, v::Required())}); }
Status DatacenterRequest::Validate() const {
  return Fields({TIVRAK_VALIDATE(DatacenterID, v::Required()), TIVRAK_VALIDATE(DomainName, v::Required())});
}
Status DatacenterWriteRequest::Validate() const {
  return Fields({TIVRAK_VALIDATE(DomainName, v::Required()), TIVRAK_VALIDATE(Datacenter, v::Required())});
}
Status UpdateDatacenterRequest::Validate() const {
  // The ID names the datacenter in the path: 0 would address none.
  const bool no_id = Datacenter && Datacenter->DatacenterID == 0;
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
TIVRAK_SARN_WRITE_VALIDATE(ASMap)
Status MapRequest::Validate() const {
  return Fields({TIVRAK_VALIDATE(MapName, v::Required()), TIVRAK_VALIDATE(DomainName, v::Required())});
}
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
Status DeleteDomainsRequest::Validate() const {
  return Fields({{"DomainNames", v::Validate(Body.DomainNames, v::Required(), v::Each({v::Required()}))}});
}
Status DeleteDomainsStatusRequest::Validate() const { return Fields({TIVRAK_VALIDATE(RequestID, v::Required())}); }

// ---- null fields ----

std::string MakeFirstCharUpperCase(std::string_view name) {
  if (name == "cname") return "CName";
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
  return text.ok() ? *text : std::string();
}
}  // namespace

NullPerObjectMap ProcessObjectList(const json::Any::Array& list) {
  NullPerObjectMap out;
  for (const json::Any& element : list) {
    if (element.kind() != json::Any::Kind::kObject) continue;
    NullPerObjectAttributeStruct fields;
    fields.ChildObjectFields.emplace();
    std::string name_key, datacenter_key;
    for (const auto& [key, value] : element.Members()) {
      switch (value.kind()) {
        case json::Any::Kind::kNull:
          fields.CoreObjectFields[MakeFirstCharUpperCase(key)] = "";
          break;
        case json::Any::Kind::kArray: {
          const json::Any::Array& inner = value.Elements();
          if (inner.empty() || inner.front().kind() != json::Any::Kind::kObject) break;
          (*fields.ChildObjectFields)[MakeFirstCharUpperCase(key)] = ProcessObjectList(inner);
          break;
        }
        case json::Any::Kind::kObject:
          for (const auto& [nested_key, nested] : value.Members()) {
            if (nested.kind() == json::Any::Kind::kNull) fields.CoreObjectFields[MakeFirstCharUpperCase(nested_key)] = "";
          }
          break;
        default:
          if (key == "name") name_key = Printed(value);
          if (key == "datacenterId") datacenter_key = Printed(value);
      }
    }
    const std::string& k = !datacenter_key.empty() ? datacenter_key : !name_key.empty() ? name_key : "unknown";
    out[k] = std::move(fields);
  }
  return out;
}

}  // namespace tivrak::apiclient::sarn
