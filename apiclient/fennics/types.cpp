// Field lists and request checks of the older edge-policy API's records.
#include "apiclient/fennics/types.h"

#include <fmt/format.h>

#include "base/text.h"
#include "base/validate.h"

namespace tivrak::apiclient::fennics {

namespace v = tivrak::validation;

namespace {

constexpr unsigned kOmit = json::kOmitEmpty;

// Both name patterns must match the whole text.
const v::Rule& PolicyName() {
  static const v::Rule r = v::Match("^[a-z_A-Z0-9]+$");
  return r;
}
const v::Rule& PropertyName() {
  static const v::Rule r = v::Match(R"(^[a-z_A-Z0-9.\-]+$)");
  return r;
}

// The rules of a version's description, format and rule list.
v::Errors::Map VersionBody(const std::string& description, const MatchRuleFormat& format, const MatchRules& rules) {
  Status listed = rules.size() > 5000 ? Status(tivrak::Error::New("the length must be no more than 5000"))
                                      : rules.Validate();
  return {
      {"Description", v::Validate(description, v::Length(0, 255))},
      {"MatchRuleFormat",
       v::Validate(format, v::OneOf({"1.0"}).Error("value '{{.value}}' is invalid. Must be one of: '1.0' or '' (empty)"))},
      {"MatchRules", listed},
  };
}

v::Rule Network() {
  return v::OneOf({"staging", "prod"}).Error("value '{{.value}}' is invalid. Must be one of: 'staging', 'prod' or '' (empty)");
}

// An origin in a path: never empty, so that no request goes to another collection.
v::Errors::Map::value_type OriginInPath(const std::string& id, int max) {
  return {"OriginID", v::Validate(id, v::Required(), v::Length(2, max))};
}

}  // namespace

// ---- shared records ----

Status PolicyActivationNetwork::FromJson(std::string_view text) {
  std::string_view s = text;
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  if (s == "prod" || s == "production" || s == "PRODUCTION") {
    value = "prod";
  } else if (s == "staging" || s == "STAGING") {
    value = "staging";
  } else {
    return tivrak::Error::New("cannot unmarshall PolicyActivationNetwork: " + Quote(s));
  }
  return Ok();
}

TIVRAK_JSON_DESCRIBE(PolicyInfo,
    .Field("policyId", &PolicyInfo::PolicyID)
    .Field("name", &PolicyInfo::Name)
    .Field("version", &PolicyInfo::Version)
    .Field("status", &PolicyInfo::Status)
    .Field("statusDetail", &PolicyInfo::StatusDetail, kOmit)
    .Field("activatedBy", &PolicyInfo::ActivatedBy)
    .Field("activationDate", &PolicyInfo::ActivationDate))
TIVRAK_JSON_DESCRIBE(PropertyInfo,
    .Field("name", &PropertyInfo::Name)
    .Field("version", &PropertyInfo::Version)
    .Field("groupId", &PropertyInfo::GroupID)
    .Field("status", &PropertyInfo::Status)
    .Field("activatedBy", &PropertyInfo::ActivatedBy)
    .Field("activationDate", &PropertyInfo::ActivationDate))
TIVRAK_JSON_DESCRIBE(PolicyActivation,
    .Field("apiVersion", &PolicyActivation::APIVersion)
    .Field("network", &PolicyActivation::Network)
    .Field("policyInfo", &PolicyActivation::PolicyInfo)
    .Field("propertyInfo", &PolicyActivation::PropertyInfo))
TIVRAK_JSON_DESCRIBE(Warning,
    .Field("detail", &Warning::Detail, kOmit)
    .Field("jsonPointer", &Warning::JSONPointer, kOmit)
    .Field("status", &Warning::Status, kOmit)
    .Field("title", &Warning::Title, kOmit)
    .Field("type", &Warning::Type, kOmit))

tivrak::Status Warning::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(Detail, v::Required()),
      TIVRAK_VALIDATE(JSONPointer, v::Length(0, 128)),
      TIVRAK_VALIDATE(Title, v::Required()),
      TIVRAK_VALIDATE(Type, v::Required()),
  }.Filter();
}

// ---- policies ----

TIVRAK_JSON_DESCRIBE(Policy,
    .Field("location", &Policy::Location)
    .Field("policyId", &Policy::PolicyID)
    .Field("groupId", &Policy::GroupID)
    .Field("name", &Policy::Name)
    .Field("description", &Policy::Description)
    .Field("createdBy", &Policy::CreatedBy)
    .Field("createDate", &Policy::CreateDate)
    .Field("lastModifiedBy", &Policy::LastModifiedBy)
    .Field("lastModifiedDate", &Policy::LastModifiedDate)
    .Field("activations", &Policy::Activations)
    .Field("fennicId", &Policy::FennicID)
    .Field("fennicCode", &Policy::FennicCode)
    .Field("apiVersion", &Policy::APIVersion)
    .Field("deleted", &Policy::Deleted))
TIVRAK_JSON_DESCRIBE(CreatePolicyRequest,
    .Field("name", &CreatePolicyRequest::Name)
    .Field("fennicId", &CreatePolicyRequest::FennicID)
    .Field("description", &CreatePolicyRequest::Description, kOmit)
    .Field("propertyName", &CreatePolicyRequest::PropertyName, kOmit)
    .Field("groupId", &CreatePolicyRequest::GroupID, kOmit))
TIVRAK_JSON_DESCRIBE(UpdatePolicy,
    .Field("name", &UpdatePolicy::Name, kOmit)
    .Field("description", &UpdatePolicy::Description, kOmit)
    .Field("propertyName", &UpdatePolicy::PropertyName, kOmit)
    .Field("groupId", &UpdatePolicy::GroupID, kOmit)
    .Field("deleted", &UpdatePolicy::Deleted, kOmit))

// The two policy requests keep the rules' own one-line text.
Status CreatePolicyRequest::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(Name, v::Required(), v::Length(0, 64), PolicyName()),
      TIVRAK_VALIDATE(PropertyName, fennics::PropertyName()),
      TIVRAK_VALIDATE(FennicID, v::Min(0), v::Max(13)),
      TIVRAK_VALIDATE(Description, v::Length(0, 255)),
  }.Filter();
}

Status UpdatePolicyRequest::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(Name, v::Length(0, 64), PolicyName()),
      TIVRAK_VALIDATE(Description, v::Length(0, 255)),
      TIVRAK_VALIDATE(PropertyName, fennics::PropertyName()),
  }.Filter();
}

// ---- versions ----

TIVRAK_JSON_DESCRIBE(PolicyVersion,
    .Field("location", &PolicyVersion::Location)
    .Field("revisionId", &PolicyVersion::RevisionID)
    .Field("policyId", &PolicyVersion::PolicyID)
    .Field("version", &PolicyVersion::Version)
    .Field("description", &PolicyVersion::Description)
    .Field("createdBy", &PolicyVersion::CreatedBy)
    .Field("createDate", &PolicyVersion::CreateDate)
    .Field("lastModifiedBy", &PolicyVersion::LastModifiedBy)
    .Field("lastModifiedDate", &PolicyVersion::LastModifiedDate)
    .Field("rulesLocked", &PolicyVersion::RulesLocked)
    .Field("activations", &PolicyVersion::Activations)
    .Field("matchRules", &PolicyVersion::MatchRules)
    .Field("matchRuleFormat", &PolicyVersion::MatchRuleFormat)
    .Field("deleted", &PolicyVersion::Deleted, kOmit)
    .Field("warnings", &PolicyVersion::Warnings, kOmit))
TIVRAK_JSON_DESCRIBE(CreatePolicyVersion,
    .Field("description", &CreatePolicyVersion::Description, kOmit)
    .Field("matchRuleFormat", &CreatePolicyVersion::MatchRuleFormat, kOmit)
    .Field("matchRules", &CreatePolicyVersion::MatchRules))
TIVRAK_JSON_DESCRIBE(UpdatePolicyVersion,
    .Field("description", &UpdatePolicyVersion::Description, kOmit)
    .Field("matchRuleFormat", &UpdatePolicyVersion::MatchRuleFormat, kOmit)
    .Field("matchRules", &UpdatePolicyVersion::MatchRules)
    .Field("deleted", &UpdatePolicyVersion::Deleted))

Status ListPolicyVersionsRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Offset, v::Min(0))});
}

Status CreatePolicyVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors(VersionBody(Description, MatchRuleFormat, MatchRules)));
}

Status UpdatePolicyVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors(VersionBody(Description, MatchRuleFormat, MatchRules)));
}

// ---- single rules ----

Status GetPolicyVersionRuleRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(Version, v::Required(), v::Min(1)),
      TIVRAK_VALIDATE(TivrakRuleID, v::Required()),
      TIVRAK_VALIDATE(PolicyID, v::Required()),
  });
}

Status CreatePolicyVersionRuleRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(Version, v::Required(), v::Min(1)),
      TIVRAK_VALIDATE(PolicyID, v::Required()),
      TIVRAK_VALIDATE(Index, v::Min(0)),
  });
}

Status UpdatePolicyVersionRuleRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(Version, v::Required(), v::Min(1)),
      TIVRAK_VALIDATE(TivrakRuleID, v::Required()),
      TIVRAK_VALIDATE(PolicyID, v::Required()),
  });
}

// ---- properties and activations of policies ----

TIVRAK_JSON_DESCRIBE(FennicsOrigin,
    .Field("id", &FennicsOrigin::OriginID)
    .Field("hostname", &FennicsOrigin::Hostname)
    .Field("type", &FennicsOrigin::Type)
    .Field("checksum", &FennicsOrigin::Checksum)
    .Field("description", &FennicsOrigin::Description))
TIVRAK_JSON_DESCRIBE(NetworkStatus,
    .Field("activatedBy", &NetworkStatus::ActivatedBy)
    .Field("activationDate", &NetworkStatus::ActivationDate)
    .Field("version", &NetworkStatus::Version)
    .Field("fennicsOrigins", &NetworkStatus::FennicsOrigins)
    .Field("referencedPolicies", &NetworkStatus::ReferencedPolicies))
TIVRAK_JSON_DESCRIBE(PolicyProperty,
    .Field("groupId", &PolicyProperty::GroupID)
    .Field("id", &PolicyProperty::ID)
    .Field("name", &PolicyProperty::Name)
    .Field("newestVersion", &PolicyProperty::NewestVersion)
    .Field("production", &PolicyProperty::Production)
    .Field("staging", &PolicyProperty::Staging))
TIVRAK_JSON_DESCRIBE(PolicyVersionActivation,
    .Field("network", &PolicyVersionActivation::Network)
    .Field("additionalPropertyNames", &PolicyVersionActivation::AdditionalPropertyNames, kOmit))

Status DeletePolicyPropertyRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(PropertyID, v::Required())});
}

Status ListPolicyActivationsRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(PolicyID, v::Required()), TIVRAK_VALIDATE(Network, fennics::Network())});
}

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

TIVRAK_JSON_DESCRIBE(Origin,
    .Field("originId", &Origin::OriginID)
    .Field("description", &Origin::Description)
    .Field("tivrakzed", &Origin::Tivrakzed)
    .Field("checksum", &Origin::Checksum)
    .Field("type", &Origin::Type))
TIVRAK_JSON_DESCRIBE(OriginResponse,
    .Field("hostname", &OriginResponse::Hostname)
    .Base<Origin>())
TIVRAK_JSON_DESCRIBE(OriginDescription, .Field("description", &OriginDescription::Description, kOmit))
TIVRAK_JSON_DESCRIBE(CreateOriginRequest,
    .Field("originId", &CreateOriginRequest::OriginID)
    .Field("description", &CreateOriginRequest::Description, kOmit))

Status ListOriginsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(
      Type, v::OneOf({"CUSTOMER", "CORVANE", "DRAVIK"})
                .Error("value '{{.value}}' is invalid. Must be one of: 'CUSTOMER', 'CORVANE', 'DRAVIK' or '' (empty)"))});
}

Status GetOriginRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(OriginID, v::Required())});
}

Status CreateOriginRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{OriginInPath(OriginID, 63), TIVRAK_VALIDATE(Description, v::Length(0, 255))});
}

Status UpdateOriginRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{OriginInPath(OriginID, 63), TIVRAK_VALIDATE(Description, v::Length(0, 255))});
}

// ---- load-balancer versions ----

TIVRAK_JSON_DESCRIBE(DataCenter,
    .Field("city", &DataCenter::City, kOmit)
    .Field("cloudServerHostHeaderOverride", &DataCenter::CloudServerHostHeaderOverride, kOmit)
    .Field("cloudService", &DataCenter::CloudService)
    .Field("continent", &DataCenter::Continent)
    .Field("country", &DataCenter::Country)
    .Field("hostname", &DataCenter::Hostname, kOmit)
    .Field("latitude", &DataCenter::Latitude)
    .Field("livenessHosts", &DataCenter::LivenessHosts, kOmit)
    .Field("longitude", &DataCenter::Longitude)
    .Field("originId", &DataCenter::OriginID)
    .Field("percent", &DataCenter::Percent)
    .Field("stateOrProvince", &DataCenter::StateOrProvince, kOmit))
TIVRAK_JSON_DESCRIBE(LivenessSettings,
    .Field("hostHeader", &LivenessSettings::HostHeader, kOmit)
    .Field("additionalHeaders", &LivenessSettings::AdditionalHeaders, kOmit)
    .Field("interval", &LivenessSettings::Interval, kOmit)
    .Field("path", &LivenessSettings::Path, kOmit)
    .Field("peerCertificateVerification", &LivenessSettings::PeerCertificateVerification, kOmit)
    .Field("port", &LivenessSettings::Port)
    .Field("protocol", &LivenessSettings::Protocol)
    .Field("requestString", &LivenessSettings::RequestString, kOmit)
    .Field("responseString", &LivenessSettings::ResponseString, kOmit)
    .Field("status3xxFailure", &LivenessSettings::Status3xxFailure, kOmit)
    .Field("status4xxFailure", &LivenessSettings::Status4xxFailure, kOmit)
    .Field("status5xxFailure", &LivenessSettings::Status5xxFailure, kOmit)
    .Field("timeout", &LivenessSettings::Timeout, kOmit))
TIVRAK_JSON_DESCRIBE(LoadBalancerVersion,
    .Field("balancingType", &LoadBalancerVersion::BalancingType, kOmit)
    .Field("createdBy", &LoadBalancerVersion::CreatedBy, kOmit)
    .Field("createdDate", &LoadBalancerVersion::CreatedDate, kOmit)
    .Field("dataCenters", &LoadBalancerVersion::DataCenters, kOmit)
    .Field("deleted", &LoadBalancerVersion::Deleted)
    .Field("description", &LoadBalancerVersion::Description, kOmit)
    .Field("immutable", &LoadBalancerVersion::Immutable)
    .Field("lastModifiedBy", &LoadBalancerVersion::LastModifiedBy, kOmit)
    .Field("lastModifiedDate", &LoadBalancerVersion::LastModifiedDate, kOmit)
    .Field("livenessSettings", &LoadBalancerVersion::LivenessSettings, kOmit)
    .Field("originID", &LoadBalancerVersion::OriginID, kOmit)
    .Field("version", &LoadBalancerVersion::Version, kOmit)
    .Field("warnings", &LoadBalancerVersion::Warnings, kOmit))

Status DataCenter::Validate() const {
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
  const bool http = Protocol == "HTTP" || Protocol == "HTTPS";
  const bool tcp = Protocol == "TCP" || Protocol == "TCPS";
  // A rule for each header that names the host, whatever its case; other headers pass.
  v::Errors hosts;
  for (const auto& [name, value] : AdditionalHeaders) {
    if (ToLowerASCII(name) == "host") hosts.Set(name, v::Validate(value, v::Length(1, 256)));
  }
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

Status CreateLoadBalancerVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{OriginInPath(OriginID, 62), TIVRAK_VALIDATE(LoadBalancerVersion)});
}

Status GetLoadBalancerVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{OriginInPath(OriginID, 62), TIVRAK_VALIDATE(Version, v::Min(0))});
}

Status UpdateLoadBalancerVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{OriginInPath(OriginID, 62), TIVRAK_VALIDATE(Version, v::Min(0)),
                                            TIVRAK_VALIDATE(LoadBalancerVersion)});
}

Status ListLoadBalancerVersionsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{OriginInPath(OriginID, 62)});
}

// ---- load-balancer activations ----

TIVRAK_JSON_DESCRIBE(LoadBalancerActivation,
    .Field("activatedBy", &LoadBalancerActivation::ActivatedBy, kOmit)
    .Field("activatedDate", &LoadBalancerActivation::ActivatedDate, kOmit)
    .Field("network", &LoadBalancerActivation::Network)
    .Field("originId", &LoadBalancerActivation::OriginID, kOmit)
    .Field("status", &LoadBalancerActivation::Status, kOmit)
    .Field("dryrun", &LoadBalancerActivation::DryRun, kOmit)
    .Field("version", &LoadBalancerActivation::Version))
TIVRAK_JSON_DESCRIBE(LoadBalancerVersionActivation,
    .Field("network", &LoadBalancerVersionActivation::Network)
    .Field("dryrun", &LoadBalancerVersionActivation::DryRun, kOmit)
    .Field("version", &LoadBalancerVersionActivation::Version))

Status LoadBalancerVersionActivation::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(Network, v::Required(),
                      v::OneOf({"STAGING", "PRODUCTION"})
                          .Error("value '{{.value}}' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'")),
      TIVRAK_VALIDATE(Version, v::Min(0)),
  }.Filter();
}

Status ListLoadBalancerActivationsRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(OriginID, v::Required()), TIVRAK_VALIDATE(Network, fennics::Network())});
}

Status ActivateLoadBalancerVersionRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(OriginID, v::Required()),
                                            {"Params", LoadBalancerVersionActivation::Validate()}});
}

}  // namespace tivrak::apiclient::fennics
