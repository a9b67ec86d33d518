// Field lists and request checks of the older edge-policy API's records.
#include "apiclient/fennics/types.h"

#include <fmt/format.h>

#include "base/text.h"
#include "base/validate.h"

namespace tivrak::apiclient::fennics {

namespace v = tivrak::validation;

namespace {

// Gives the edge-policy records their JSON field lists and their Validate methods. A field group
// marked kOmit drops out of the written JSON while empty; the other groups have no such mark. Each
// Validate builds a map from field name to Status and reduces it to one Status: nested records do
// so with Filter, so the result can sit as one entry in an outer map, while requests hand theirs
// to ParseValidationErrors, except for the two policy requests. The helpers below hold rules that
// several requests share.
constexpr unsigned kOmit = json::kOmitEmpty;

// Both name patterns must match the whole text.
const v::Rule& PolicyName() {
  // The rule is built on the first call and lives until the program ends, so the returned
  // reference stays valid. Letters, digits and underscores pass: "edge_rule1" fits, "edge-rule1"
  // does not because of its hyphen.
  static const v::Rule r = v::Match("^[a-z_A-Z0-9]+$");
  return r;
}
const v::Rule& PropertyName() {
  static const v::Rule r = v::Match(R"(^[a-z_A-Z0-9.\-]+$)");
  return r;
}

// The rules of a version's description, format and rule list.
v::Errors::Map VersionBody(const std::string& description, const MatchRuleFormat& format, const MatchRules& rules) {
  // The count is tested first, so a list of 5001 rules is refused without running the rules' own
  // checks, while one of 5000 goes on to them. Either way one Status results, which becomes the
  // MatchRules entry below.
  Status listed = rules.size() > 5000 ? Status(tivrak::Error::New("the length must be no more than 5000"))
                                      : rules.Validate();
  // Entries go in whether they passed or failed, and the caller reduces the map. The error text
  // repeats the allowed format by hand, so a new format has to be added to both the set and the
  // text.
  return {
      {"Description", v::Validate(description, v::Length(0, 255))},
      {"MatchRuleFormat",
       v::Validate(format, v::OneOf({"1.0"}).Error("value '{{.value}}' is invalid. Must be one of: '1.0' or '' (empty)"))},
      {"MatchRules", listed},
  };
}

// For requests where the network is a filter that may stay empty. Callers write
// fennics::Network(), because inside their methods the plain name finds the record's own Network
// field.
v::Rule Network() {
  return v::OneOf({"staging", "prod"}).Error("value '{{.value}}' is invalid. Must be one of: 'staging', 'prod' or '' (empty)");
}

// An origin in a path: never empty, so that no request goes to another collection.
v::Errors::Map::value_type OriginInPath(const std::string& id, int max) {
  // Returns a whole map entry, so a request can list it beside its other fields. The caller gives
  // the upper limit: 63 when an origin is created or updated, 62 for load-balancer versions. With
  // 62, "a" is too short, "ab" passes and so does an id of 62 characters.
  return {"OriginID", v::Validate(id, v::Required(), v::Length(2, max))};
}

}  // namespace

// ---- shared records ----

Status PolicyActivationNetwork::FromJson(std::string_view text) {
  // Quotes are peeled off both ends of a view into text, without copying or unescaping. Bare text
  // is therefore read like quoted text: prod with or without quotes gives the same value.
  std::string_view s = text;
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  // The comparison is exact: "PRODUCTION" is stored as "prod", but "Production" fails. Storing one
  // spelling for each network lets a value from an answer be compared with kStaging and
  // kProduction.
  if (s == "prod" || s == "production" || s == "PRODUCTION") {
    value = "prod";
  } else if (s == "staging" || s == "STAGING") {
    value = "staging";
  } else {
    // A JSON null and an empty string end here too, since neither is one of the names. On failure
    // value keeps what it held before the call.
    return tivrak::Error::New("cannot unmarshall PolicyActivationNetwork: " + Quote(s));
  }
  return Ok();
}

// The list is cut into three groups so that StatusDetail alone is left out when empty, while it
// keeps its place between Status and ActivatedBy.
TIVRAK_JSON_DESCRIBE(PolicyInfo, .Fields(TIVRAK_JSON_MEMBERS(PolicyID, Name, Version, Status))
                                     .Fields(kOmit, TIVRAK_JSON_MEMBERS(StatusDetail))
                                     .Fields(TIVRAK_JSON_MEMBERS(ActivatedBy, ActivationDate)))
TIVRAK_JSON_DESCRIBE(PropertyInfo, .Fields(TIVRAK_JSON_MEMBERS(Name, Version, GroupID, Status, ActivatedBy,
                                                               ActivationDate)))
TIVRAK_JSON_DESCRIBE(PolicyActivation,
                     .Fields(TIVRAK_JSON_MEMBERS(APIVersion, Network, PolicyInfo, PropertyInfo)))
TIVRAK_JSON_DESCRIBE(Warning, .Fields(kOmit, TIVRAK_JSON_MEMBERS(Detail, JSONPointer, Status, Title, Type)))

tivrak::Status Warning::Validate() const {
  // Status takes no rule, and JSONPointer may have up to 128 characters. The other three texts
  // must be present.
  return v::Errors{
      TIVRAK_VALIDATE(Detail, v::Required()),
      TIVRAK_VALIDATE(JSONPointer, v::Length(0, 128)),
      TIVRAK_VALIDATE(Title, v::Required()),
      TIVRAK_VALIDATE(Type, v::Required()),
  }.Filter();
}

// ---- policies ----

TIVRAK_JSON_DESCRIBE(Policy,
                     .Fields(TIVRAK_JSON_MEMBERS(Location, PolicyID, GroupID, Name, Description, CreatedBy,
                                                 CreateDate, LastModifiedBy, LastModifiedDate, Activations,
                                                 FennicID, FennicCode, APIVersion, Deleted)))
TIVRAK_JSON_DESCRIBE(CreatePolicyRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(Name, FennicID))
                         .Fields(kOmit, TIVRAK_JSON_MEMBERS(Description, PropertyName, GroupID)))
TIVRAK_JSON_DESCRIBE(UpdatePolicy,
                     .Fields(kOmit, TIVRAK_JSON_MEMBERS(Name, Description, PropertyName, GroupID, Deleted)))

// The two policy requests keep the rules' own one-line text.
Status CreatePolicyRequest::Validate() const {
  // FennicID may run from 0 to 13, both ends included, so its default of 0 passes. The property
  // pattern is called through the namespace because the plain name means this record's
  // PropertyName field here. GroupID has no rule.
  return v::Errors{
      TIVRAK_VALIDATE(Name, v::Required(), v::Length(0, 64), PolicyName()),
      TIVRAK_VALIDATE(PropertyName, fennics::PropertyName()),
      TIVRAK_VALIDATE(FennicID, v::Min(0), v::Max(13)),
      TIVRAK_VALIDATE(Description, v::Length(0, 255)),
  }.Filter();
}

// Name has no Required rule, unlike on creation: an update sends just the fields that are set, so
// a request without a name is a valid one.
Status UpdatePolicyRequest::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(Name, v::Length(0, 64), PolicyName()),
      TIVRAK_VALIDATE(Description, v::Length(0, 255)),
      TIVRAK_VALIDATE(PropertyName, fennics::PropertyName()),
  }.Filter();
}

// ---- versions ----

TIVRAK_JSON_DESCRIBE(PolicyVersion,
                     .Fields(TIVRAK_JSON_MEMBERS(Location, RevisionID, PolicyID, Version, Description,
                                                 CreatedBy, CreateDate, LastModifiedBy, LastModifiedDate,
                                                 RulesLocked, Activations, MatchRules, MatchRuleFormat))
                         .Fields(kOmit, TIVRAK_JSON_MEMBERS(Deleted, Warnings)))
TIVRAK_JSON_DESCRIBE(CreatePolicyVersion, .Fields(kOmit, TIVRAK_JSON_MEMBERS(Description, MatchRuleFormat))
                                              .Fields(TIVRAK_JSON_MEMBERS(MatchRules)))
TIVRAK_JSON_DESCRIBE(UpdatePolicyVersion, .Fields(kOmit, TIVRAK_JSON_MEMBERS(Description, MatchRuleFormat))
                                              .Fields(TIVRAK_JSON_MEMBERS(MatchRules, Deleted)))

Status ListPolicyVersionsRequest::Validate() const {
  // The default Offset of 0 passes, as it is the lowest value allowed. PageSize and the Include
  // flags are not examined.
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Offset, v::Min(0))});
}

// Checks the inherited body fields alone; PolicyID has no part in the result.
Status CreatePolicyVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors(VersionBody(Description, MatchRuleFormat, MatchRules)));
}

// Shares its limits with creation, so a change in VersionBody reaches both. The fields are passed
// one by one because the two requests inherit them from unrelated structs.
Status UpdatePolicyVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors(VersionBody(Description, MatchRuleFormat, MatchRules)));
}

// ---- single rules ----

Status GetPolicyVersionRuleRequest::Validate() const {
  // Version has to be 1 or more, so a request whose default of 0 was never replaced is refused.
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(Version, v::Required(), v::Min(1)),
      TIVRAK_VALIDATE(TivrakRuleID, v::Required()),
      TIVRAK_VALIDATE(PolicyID, v::Required()),
  });
}

// There is no rule id to require, as a new rule is placed by position. Index 0, the default,
// passes; a negative one fails.
Status CreatePolicyVersionRuleRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(Version, v::Required(), v::Min(1)),
      TIVRAK_VALIDATE(PolicyID, v::Required()),
      TIVRAK_VALIDATE(Index, v::Min(0)),
  });
}

// The rule already exists, so it is found by its id and no Index is needed.
Status UpdatePolicyVersionRuleRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(Version, v::Required(), v::Min(1)),
      TIVRAK_VALIDATE(TivrakRuleID, v::Required()),
      TIVRAK_VALIDATE(PolicyID, v::Required()),
  });
}

// ---- properties and activations of policies ----

TIVRAK_JSON_DESCRIBE(FennicsOrigin, .Field("id", &FennicsOrigin::OriginID)
                                        .Fields(TIVRAK_JSON_MEMBERS(Hostname, Type, Checksum, Description)))
TIVRAK_JSON_DESCRIBE(NetworkStatus, .Fields(TIVRAK_JSON_MEMBERS(ActivatedBy, ActivationDate, Version,
                                                                FennicsOrigins, ReferencedPolicies)))
TIVRAK_JSON_DESCRIBE(PolicyProperty,
                     .Fields(TIVRAK_JSON_MEMBERS(GroupID, ID, Name, NewestVersion, Production, Staging)))
TIVRAK_JSON_DESCRIBE(
    PolicyVersionActivation,
    .Fields(TIVRAK_JSON_MEMBERS(Network)).Fields(kOmit, TIVRAK_JSON_MEMBERS(AdditionalPropertyNames)))

Status DeletePolicyPropertyRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(PropertyID, v::Required())});
}

// The network narrows the list and may be left empty, which is why it gets the shared rule without
// Required.
Status ListPolicyActivationsRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Network, fennics::Network())});
}

// Two keys start with "RequestBody." because those fields are inherited from the body record, so
// an error shows which part it concerns. Network has its own rule in place of the shared one: an
// activation must name its network, and the text does not offer the empty value.
// AdditionalPropertyNames must be filled too, although the field list would drop an empty one.
Status ActivatePolicyVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(PolicyID, v::Required()),
      TIVRAK_VALIDATE(Version, v::Required()),
      {"RequestBody.AdditionalPropertyNames", v::Validate(AdditionalPropertyNames, v::Required())},
      {"RequestBody.Network",
       v::Validate(Network, v::Required(),
                   v::OneOf({"staging", "prod"}).Error("value '{{.value}}' is invalid. Must be one of: 'staging' or 'prod'"))},
  });
}

// ---- origins ----

TIVRAK_JSON_DESCRIBE(Origin, .Fields(TIVRAK_JSON_MEMBERS(OriginID, Description, Tivrakzed, Checksum, Type)))
TIVRAK_JSON_DESCRIBE(OriginResponse, .Fields(TIVRAK_JSON_MEMBERS(Hostname)).Base<Origin>())
TIVRAK_JSON_DESCRIBE(OriginDescription, .Fields(kOmit, TIVRAK_JSON_MEMBERS(Description)))
TIVRAK_JSON_DESCRIBE(CreateOriginRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(OriginID)).Fields(kOmit, TIVRAK_JSON_MEMBERS(Description)))

Status ListOriginsRequest::Validate() const {
  // Type is a filter that may stay empty. The set is narrower than what answers may carry, so a
  // type read from an answer is not certain to be accepted here.
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(
      Type, v::OneOf({"CUSTOMER", "CORVANE", "DRAVIK"})
                .Error("value '{{.value}}' is invalid. Must be one of: 'CUSTOMER', 'CORVANE', 'DRAVIK' or '' (empty)"))});
}

Status GetOriginRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(OriginID, v::Required())});
}

// The id goes through the same check as in a path, although here it is also a field of the body.
// Its limit is 63 characters, and the description may have up to 255.
Status CreateOriginRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{OriginInPath(OriginID, 63), TIVRAK_VALIDATE(Description, v::Length(0, 255))});
}

// The limits are those of creation, written out again because the two requests have no common
// base; a change in one has to be repeated in the other.
Status UpdateOriginRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{OriginInPath(OriginID, 63), TIVRAK_VALIDATE(Description, v::Length(0, 255))});
}

// ---- load-balancer versions ----

TIVRAK_JSON_DESCRIBE(DataCenter, .Fields(kOmit, TIVRAK_JSON_MEMBERS(City, CloudServerHostHeaderOverride))
                                     .Fields(TIVRAK_JSON_MEMBERS(CloudService, Continent, Country))
                                     .Fields(kOmit, TIVRAK_JSON_MEMBERS(Hostname))
                                     .Fields(TIVRAK_JSON_MEMBERS(Latitude))
                                     .Fields(kOmit, TIVRAK_JSON_MEMBERS(LivenessHosts))
                                     .Fields(TIVRAK_JSON_MEMBERS(Longitude, OriginID, Percent))
                                     .Fields(kOmit, TIVRAK_JSON_MEMBERS(StateOrProvince)))
TIVRAK_JSON_DESCRIBE(LivenessSettings,
                     .Fields(kOmit, TIVRAK_JSON_MEMBERS(HostHeader, AdditionalHeaders, Interval, Path,
                                                        PeerCertificateVerification))
                         .Fields(TIVRAK_JSON_MEMBERS(Port, Protocol))
                         .Fields(kOmit, TIVRAK_JSON_MEMBERS(RequestString, ResponseString, Status3xxFailure,
                                                            Status4xxFailure, Status5xxFailure, Timeout)))
TIVRAK_JSON_DESCRIBE(LoadBalancerVersion,
                     .Fields(kOmit, TIVRAK_JSON_MEMBERS(BalancingType, CreatedBy, CreatedDate, DataCenters))
                         .Fields(TIVRAK_JSON_MEMBERS(Deleted))
                         .Fields(kOmit, TIVRAK_JSON_MEMBERS(Description))
                         .Fields(TIVRAK_JSON_MEMBERS(Immutable))
                         .Fields(kOmit,
                                 TIVRAK_JSON_MEMBERS(LastModifiedBy, LastModifiedDate, LivenessSettings))
                         .Field("originID", &LoadBalancerVersion::OriginID, kOmit)
                         .Fields(kOmit, TIVRAK_JSON_MEMBERS(Version, Warnings)))

Status DataCenter::Validate() const {
  // Latitude, Longitude and Percent are optional values, so NotNil refuses an unset one and still
  // lets 0 through: a data center with Percent 0 passes, one without Percent fails. Country must
  // have exactly two characters but is not compared with a list.
  return v::Errors{
      TIVRAK_VALIDATE(Continent, v::Required(),
                      v::OneOf({"AF", "AS", "EU", "NA", "OC", "OT", "SA"})
                          .Error("value '{{.value}}' is invalid. Must be one of: 'AF', 'AS', 'EU', 'NA', 'OC', 'OT' or 'SA'")),
      TIVRAK_VALIDATE(Country, v::Required(), v::Length(2, 2)),
      TIVRAK_VALIDATE(Hostname, v::Length(0, 256)),
      TIVRAK_VALIDATE(Latitude, v::NotNil(), v::Min(-180), v::Max(180)),
      TIVRAK_VALIDATE(Longitude, v::NotNil(), v::Min(-180), v::Max(180)),
      TIVRAK_VALIDATE(OriginID, v::Required(), v::Length(1, 128)),
      TIVRAK_VALIDATE(Percent, v::NotNil(), v::Min(0), v::Max(100)),
  }.Filter();
}

Status LivenessSettings::Validate() const {
  // These two flags decide which fields become mandatory below. The comparison is case-sensitive,
  // so "http" sets neither of them; the rule on Protocol is then the one that reports the value.
  const bool http = Protocol == "HTTP" || Protocol == "HTTPS";
  const bool tcp = Protocol == "TCP" || Protocol == "TCPS";
  // A rule for each header that names the host, whatever its case; other headers pass.
  v::Errors hosts;
  // An error is filed under the header's original spelling, so "Host" and "HOST" in one map get an
  // entry each. Lowering the name serves the comparison alone.
  for (const auto& [name, value] : AdditionalHeaders) {
    if (ToLowerASCII(name) == "host") hosts.Set(name, v::Validate(value, v::Length(1, 256)));
  }
  // With "HTTPS", Path must be given with 1 to 256 characters, and the request and response
  // strings take no rule. With "TCP" it is the other way round. The header results go in as one
  // nested entry, which is a pass when no host header failed.
  return v::Errors{
      TIVRAK_VALIDATE(HostHeader, v::Length(1, 256)),
      {"AdditionalHeaders", hosts.Filter()},
      TIVRAK_VALIDATE(Interval, v::Min(10), v::Max(3600)),
      TIVRAK_VALIDATE(Path, v::When(http, {v::Required(), v::Length(1, 256)})),
      TIVRAK_VALIDATE(Port, v::Required(), v::Min(1), v::Max(65535)),
      TIVRAK_VALIDATE(Protocol, v::Required(),
                      v::OneOf({"HTTP", "HTTPS", "TCP", "TCPS"})
                          .Error("value '{{.value}}' is invalid. Must be one of: 'HTTP', 'HTTPS', 'TCP' or 'TCPS'")),
      TIVRAK_VALIDATE(RequestString, v::When(tcp, {v::Required()})),
      TIVRAK_VALIDATE(ResponseString, v::When(tcp, {v::Required()})),
      TIVRAK_VALIDATE(Timeout, v::Min(0.001), v::Max(60)),
  }.Filter();
}

// LivenessSettings and Warnings are listed without rules of their own; the limits on their
// contents stand in the Validate methods of those records. OriginID is not required here, because
// the requests carry the id for the path separately.
Status LoadBalancerVersion::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(BalancingType,
                      v::OneOf({"WEIGHTED", "PERFORMANCE"})
                          .Error("value '{{.value}}' is invalid. Must be one of: 'WEIGHTED', 'PERFORMANCE' or '' (empty)")),
      TIVRAK_VALIDATE(CreatedDate, v::DateRFC3339()),
      TIVRAK_VALIDATE(DataCenters, v::Length(1, 199)),
      TIVRAK_VALIDATE(LastModifiedDate, v::DateRFC3339()),
      TIVRAK_VALIDATE(LivenessSettings),
      TIVRAK_VALIDATE(OriginID, v::Length(2, 62)),
      TIVRAK_VALIDATE(Version, v::Min(0)),
      TIVRAK_VALIDATE(Warnings),
  }.Filter();
}

// Two ids are involved: the request's own, which OriginInPath requires, and the one inside the
// version, which has a length rule but no Required.
Status CreateLoadBalancerVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{OriginInPath(OriginID, 62), TIVRAK_VALIDATE(LoadBalancerVersion)});
}

// Version 0 passes, unlike in the single-rule requests, where versions start at 1.
Status GetLoadBalancerVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{OriginInPath(OriginID, 62), TIVRAK_VALIDATE(Version, v::Min(0))});
}

// The request's Version and the Version inside the nested record are separate numbers. Each is
// held to a minimum of 0, and they are not compared with each other.
Status UpdateLoadBalancerVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{OriginInPath(OriginID, 62), TIVRAK_VALIDATE(Version, v::Min(0)),
                                            TIVRAK_VALIDATE(LoadBalancerVersion)});
}

// The id is the request's sole field, so the shared path rule is the whole check.
Status ListLoadBalancerVersionsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{OriginInPath(OriginID, 62)});
}

// ---- load-balancer activations ----

TIVRAK_JSON_DESCRIBE(LoadBalancerActivation, .Fields(kOmit, TIVRAK_JSON_MEMBERS(ActivatedBy, ActivatedDate))
                                                 .Fields(TIVRAK_JSON_MEMBERS(Network))
                                                 .Fields(kOmit, TIVRAK_JSON_MEMBERS(OriginID, Status))
                                                 .Field("dryrun", &LoadBalancerActivation::DryRun, kOmit)
                                                 .Fields(TIVRAK_JSON_MEMBERS(Version)))
TIVRAK_JSON_DESCRIBE(LoadBalancerVersionActivation,
                     .Fields(TIVRAK_JSON_MEMBERS(Network))
                         .Field("dryrun", &LoadBalancerVersionActivation::DryRun, kOmit)
                         .Fields(TIVRAK_JSON_MEMBERS(Version)))

Status LoadBalancerVersionActivation::Validate() const {
  // The names are upper-case here: "PRODUCTION" passes, while the "prod" of policy activations
  // does not. Filter gives a plain Status, which ActivateLoadBalancerVersionRequest nests in its
  // own map.
  return v::Errors{
      TIVRAK_VALIDATE(Network, v::Required(),
                      v::OneOf({"STAGING", "PRODUCTION"})
                          .Error("value '{{.value}}' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'")),
      TIVRAK_VALIDATE(Version, v::Min(0)),
  }.Filter();
}

// The filter takes the lower-case pair, so a Network value from an activation body cannot be
// reused here unchanged. LatestOnly, PageSize and Page are not examined.
Status ListLoadBalancerActivationsRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(OriginID, v::Required()), TIVRAK_VALIDATE(Network, fennics::Network())});
}

// The base's name in front of Validate matters: this method hides the inherited one, so a bare
// Validate() would call itself without end. The body's result is filed as a unit under "Params",
// beside the entry for the id.
Status ActivateLoadBalancerVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(OriginID, v::Required()),
                                            {"Params", LoadBalancerVersionActivation::Validate()}});
}

}  // namespace tivrak::apiclient::fennics
