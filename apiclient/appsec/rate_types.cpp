/*
 * Ties the rate policy, reputation and slow-POST records to their JSON keys and checks the
 * identifiers of their requests. Each APPSEC_DESCRIBE pairs keys with members: an F entry is
 * written even when empty, an O entry is left out when unset, so swapping one for the other
 * changes the JSON that is sent. Each Validate gathers its checks through ConfigVersionIDs or
 * PolicyIDs and lets ListForm turn them into one Status; payloads, actions and thresholds are not
 * looked at. The codec at the end reads the one member that may arrive as a text or a list.
 */
#include "apiclient/appsec/types.h"
#include "base/json.h"

// Last: it defines short macro names.
#include "apiclient/appsec/check.h"

// clang-format off
namespace tivrak::apiclient::appsec {

using internal::ConfigVersionIDs;
using internal::ListForm;
using internal::PolicyIDs;

// ---- rate policies ----

APPSEC_DESCRIBE(RatePolicyPath, F("positiveMatch", PositiveMatch) O("values", Values))
APPSEC_DESCRIBE(RatePolicyResponsePath, F("positiveMatch", PositiveMatch) F("values", Values))
APPSEC_DESCRIBE(RatePoliciesHosts, O("values", Values) O("positiveMatch", PositiveMatch))
APPSEC_DESCRIBE(RatePolicyMatchOption, F("positiveMatch", PositiveMatch) O("type", Type) O("values", Values))
APPSEC_DESCRIBE(RatePolicyConditionAtomicConditionsItem, O("value", Value) F("className", ClassName)
    F("positiveMatch", PositiveMatch) O("name", Name) O("nameCase", NameCase) O("nameWildcard", NameWildcard)
    O("valueCase", ValueCase) O("valueWildcard", ValueWildcard) O("sharedIpHandling", SharedIpHandling))
APPSEC_DESCRIBE(RatePolicyCondition, O("atomicConditions", AtomicConditions))
APPSEC_DESCRIBE(RatePolicyQueryParametersItem, O("name", Name) O("values", Values)
    F("positiveMatch", PositiveMatch) F("valueInRange", ValueInRange))
APPSEC_DESCRIBE(RatePolicyResponseQueryParametersItem, F("name", Name) F("values", Values)
    F("positiveMatch", PositiveMatch) F("valueInRange", ValueInRange))
APPSEC_DESCRIBE(RatePolicyAPISelectorsItem, O("apiDefinitionId", APIDefinitionID)
    O("definedResources", DefinedResources) F("resourceIds", ResourceIDs)
    O("undefinedResources", UndefinedResources))
APPSEC_DESCRIBE(RatePolicyFields, F("id", ID) O("matchType", MatchType) O("type", Type) O("name", Name)
    O("description", Description) O("averageThreshold", AverageThreshold) O("burstThreshold", BurstThreshold)
    O("burstWindow", BurstWindow) O("clientIdentifiers", ClientIdentifiers)
    F("useXForwardForHeaders", UseXForwardForHeaders) O("requestType", RequestType)
    F("sameActionOnIpv6", SameActionOnIpv6) O("path", Path) O("pathMatchType", PathMatchType)
    F("pathUriPositiveMatch", PathURIPositiveMatch) O("fileExtensions", FileExtensions) O("hosts", Hosts)
    O("hostnames", Hostnames) O("additionalMatchOptions", AdditionalMatchOptions) O("condition", Condition)
    O("queryParameters", QueryParameters))
APPSEC_DESCRIBE(GetRatePoliciesResponseRatePoliciesItem, .Base<RatePolicyFields>() F("used", Used)
    F("sameActionOnIpv", SameActionOnIpv) O("apiSelectors", APISelectors) O("bodyParameters", BodyParameters)
    F("counterType", CounterType) F("penaltyBoxDuration", PenaltyBoxDuration))
APPSEC_DESCRIBE(GetRatePoliciesResponse, O("ratePolicies", RatePolicies))
APPSEC_DESCRIBE(GetRatePolicyResponse, .Base<RatePolicyFields>() F("counterType", CounterType)
    F("penaltyBoxDuration", PenaltyBoxDuration))
APPSEC_DESCRIBE(CreateRatePolicyResponse, F("id", ID) F("configId", ConfigID) F("configVersion", ConfigVersion)
    F("matchType", MatchType) F("type", Type) F("name", Name) F("description", Description)
    F("averageThreshold", AverageThreshold) F("burstThreshold", BurstThreshold) F("burstWindow", BurstWindow)
    F("clientIdentifiers", ClientIdentifiers) F("useXForwardForHeaders", UseXForwardForHeaders)
    F("requestType", RequestType) F("sameActionOnIpv6", SameActionOnIpv6) F("path", Path)
    F("pathMatchType", PathMatchType) F("pathUriPositiveMatch", PathURIPositiveMatch)
    F("fileExtensions", FileExtensions) O("hosts", Hosts) F("hostnames", Hostnames)
    O("additionalMatchOptions", AdditionalMatchOptions) O("condition", Condition)
    F("queryParameters", QueryParameters) F("used", Used) F("counterType", CounterType)
    F("penaltyBoxDuration", PenaltyBoxDuration))

Status GetRatePoliciesRequest::Validate() const { return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion)); }
// RemoveRatePolicyRequest is an alias of this type, so a check added or dropped here changes
// removals as well as reads.
Status GetRatePolicyRequest::Validate() const {
  // The braced list adds to the checks made for the first two arguments, so one result covers
  // ConfigID, ConfigVersion and RatePolicyID.
  return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(RatePolicyID)}));
}
// Neither ID nor JsonPayloadRaw takes part, so the outcome is the same whatever they hold.
Status CreateRatePolicyRequest::Validate() const { return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion)); }
// A change must name an existing policy, which is why RatePolicyID is checked here and not in the
// create request.
Status UpdateRatePolicyRequest::Validate() const {
  return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(RatePolicyID)}));
}

// ---- rate policy actions ----

APPSEC_DESCRIBE(GetRatePolicyActionsResponseRatePolicyAction, F("id", ID) O("ipv4Action", Ipv4Action)
    O("ipv6Action", Ipv6Action))
APPSEC_DESCRIBE(GetRatePolicyActionsResponse, O("ratePolicyActions", RatePolicyActions))
APPSEC_DESCRIBE(UpdateRatePolicyActionRequest, F("ipv4Action", Ipv4Action) F("ipv6Action", Ipv6Action))
APPSEC_DESCRIBE(UpdateRatePolicyActionResponse, F("id", ID) F("ipv4Action", Ipv4Action)
    F("ipv6Action", Ipv6Action))

Status GetRatePolicyActionsRequest::Validate() const { return ListForm(PolicyIDs(ConfigID, Version, PolicyID)); }
// PolicyID and RatePolicyID are different keys: the first is a text checked by PolicyIDs, the
// second a number added to it. The two actions are not checked, so an empty one passes and is
// written as an empty text.
Status UpdateRatePolicyActionRequest::Validate() const {
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(RatePolicyID)}));
}

// ---- reputation profiles ----

APPSEC_DESCRIBE(ReputationProfileConditionAtomicCondition, O("checkIps", CheckIps) O("className", ClassName)
    O("index", Index) O("positiveMatch", PositiveMatch) O("value", Value) O("name", Name)
    O("nameCase", NameCase) O("nameWildcard", NameWildcard) O("valueCase", ValueCase)
    O("valueWildcard", ValueWildcard) O("host", Host))
APPSEC_DESCRIBE(ReputationProfileCondition, O("atomicConditions", AtomicConditions)
    O("positiveMatch", PositiveMatch))
APPSEC_DESCRIBE(GetReputationProfilesResponseReputationProfile, O("condition", Condition) O("context", Context)
    O("description", Description) O("enabled", Enabled) O("id", ID) O("name", Name)
    O("sharedIpHandling", SharedIPHandling) O("threshold", Threshold))
APPSEC_DESCRIBE(GetReputationProfilesResponse, O("reputationProfiles", ReputationProfiles))
APPSEC_DESCRIBE(GetReputationProfileResponse, O("condition", Condition) O("context", Context)
    O("description", Description) O("enabled", Enabled) F("id", ID) O("name", Name)
    O("sharedIpHandling", SharedIPHandling) O("threshold", Threshold))
APPSEC_DESCRIBE(CreateReputationProfileResponseConditionAtomicCondition, O("checkIps", CheckIps)
    F("className", ClassName) F("index", Index) F("positiveMatch", PositiveMatch) O("value", Value)
    O("name", Name) O("nameCase", NameCase) O("nameWildcard", NameWildcard) O("valueCase", ValueCase)
    O("valueWildcard", ValueWildcard) O("host", Host))
APPSEC_DESCRIBE(CreateReputationProfileResponseCondition, F("atomicConditions", AtomicConditions)
    O("positiveMatch", PositiveMatch))
APPSEC_DESCRIBE(CreateReputationProfileResponse, F("id", ID) F("name", Name) F("context", Context)
    F("description", Description) F("threshold", Threshold) F("sharedIpHandling", SharedIPHandling)
    F("condition", Condition) F("enabled", Enabled))
APPSEC_DESCRIBE(UpdateReputationProfileResponse, F("id", ID) F("name", Name) F("context", Context)
    F("description", Description) F("threshold", Threshold) F("sharedIpHandling", SharedIPHandling)
    O("condition", Condition) F("enabled", Enabled))

Status GetReputationProfilesRequest::Validate() const { return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion)); }
// Removals share this check through the alias RemoveReputationProfileRequest. The list request
// leaves the profile out, because there it is optional.
Status GetReputationProfileRequest::Validate() const {
  return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(ReputationProfileID)}));
}
Status CreateReputationProfileRequest::Validate() const { return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion)); }
// Checks the profile to be changed besides the configuration and version. The JSON payload is not
// opened, so its content has no effect on the result.
Status UpdateReputationProfileRequest::Validate() const {
  return ListForm(ConfigVersionIDs(ConfigID, ConfigVersion, {APPSEC_REQUIRED(ReputationProfileID)}));
}

// ---- reputation profile actions ----

APPSEC_DESCRIBE(GetReputationProfileActionResponse, O("action", Action))
APPSEC_DESCRIBE(GetReputationProfileActionsResponseReputationProfile, O("action", Action) O("id", ID))
APPSEC_DESCRIBE(GetReputationProfileActionsResponse, O("reputationProfiles", ReputationProfiles))
APPSEC_DESCRIBE(UpdateReputationProfileActionRequest, F("action", Action))

// The profile goes into the path, so it is checked too.
Status GetReputationProfileActionRequest::Validate() const {
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(ReputationProfileID)}));
}
// ReputationProfileID is left out on purpose: a request for all the profiles of a policy keeps it
// at 0 and must still pass.
Status GetReputationProfileActionsRequest::Validate() const {
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID));
}
// Action is not part of the check, although it is the one member that this request writes as JSON.
Status UpdateReputationProfileActionRequest::Validate() const {
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID, {APPSEC_REQUIRED(ReputationProfileID)}));
}

// ---- reputation analysis ----

APPSEC_DESCRIBE(GetReputationAnalysisResponse, F("forwardToHTTPHeader", ForwardToHTTPHeader)
    F("forwardSharedIPToHTTPHeaderAndSIEM", ForwardSharedIPToHTTPHeaderAndSIEM))
APPSEC_DESCRIBE(UpdateReputationAnalysisRequest, F("forwardToHTTPHeader", ForwardToHTTPHeader)
    F("forwardSharedIPToHTTPHeaderAndSIEM", ForwardSharedIPToHTTPHeaderAndSIEM))
APPSEC_DESCRIBE(UpdateReputationAnalysisResponse, F("forwardToHTTPHeader", ForwardToHTTPHeader)
    F("forwardSharedIPToHTTPHeaderAndSIEM", ForwardSharedIPToHTTPHeaderAndSIEM))

Status UpdateReputationAnalysisRequest::Validate() const {
  // Both switches are left out because false is a proper value for either. The alias for removal
  // runs the same three checks.
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID));
}

// ---- slow POST protection ----

APPSEC_DESCRIBE(SlowPostProtectionSettingSlowRateThreshold, F("rate", Rate) F("period", Period))
APPSEC_DESCRIBE(SlowPostProtectionSettingDurationThreshold, F("timeout", Timeout))
APPSEC_DESCRIBE(GetSlowPostProtectionSettingsResponse, O("action", Action)
    O("slowRateThreshold", SlowRateThreshold) O("durationThreshold", DurationThreshold))
APPSEC_DESCRIBE(UpdateSlowPostProtectionSettingRequest, F("configId", ConfigID) F("version", Version)
    F("policyId", PolicyID) F("action", Action) F("slowRateThreshold", SlowRateThreshold)
    F("durationThreshold", DurationThreshold))
APPSEC_DESCRIBE(UpdateSlowPostProtectionSettingResponse, F("action", Action)
    F("slowRateThreshold", SlowRateThreshold) F("durationThreshold", DurationThreshold))

Status GetSlowPostProtectionSettingsRequest::Validate() const {
  // Action and both thresholds may stay unset here, since they only have a place in the request
  // type and not in the check.
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID));
}
// These three identifiers are also written into the JSON body, so the check covers the body's
// identifiers too. A rate, period or timeout of 0 is not reported.
Status UpdateSlowPostProtectionSettingRequest::Validate() const {
  return ListForm(PolicyIDs(ConfigID, Version, PolicyID));
}

}  // namespace tivrak::apiclient::appsec
// clang-format on

namespace tivrak::json {

// Written as a list of texts; read from a list of texts or one text, which it appends. Null leaves
// the list as it is; any other value is kept in `unexpected` for the operation to refuse.
template <>
const Codec& CodecFor<apiclient::appsec::AtomicConditionsName>() {
  using Name = apiclient::appsec::AtomicConditionsName;
  // Built once, on the first call, and kept for the life of the program, so the returned reference
  // stays valid. C++ makes this first initialisation safe when several threads call at once.
  static const Codec kCodec = [] {
    // Starts from a copy of the plain list codec and replaces decode alone, so all else works as
    // for a list of texts. Those inherited parts get the object as an untyped pointer, so the list
    // must stay the first base of AtomicConditionsName.
    Codec c = CodecFor<List<std::string>>();
    // The pointer must lead to an AtomicConditionsName and not to a plain list, because the last
    // branch writes to a member that a plain list lacks.
    c.decode = [](const Codec&, void* v, Decoder& d) {
      // Takes the whole value as raw text first, since its kind must be known before choosing how
      // to parse it. This also moves the decoder past the value, whichever branch is taken below.
      const Codec& raw_codec = CodecFor<Raw>();
      Raw raw;
      raw_codec.decode(raw_codec, &raw, d);
      Name& name = *static_cast<Name*>(v);
      // Returns before anything is changed, so names read earlier survive, and so does an earlier
      // `unexpected`.
      if (raw.text.empty() || raw.text == "null") return;
      // The first character decides the kind, so the raw text has to begin at the value itself.
      // For example, "a" read into an empty list gives one name, and "b" read after it gives two,
      // a and b.
      if (raw.text.front() == '"') {
        std::string one;
        if (Unmarshal(raw.text, one).ok()) name.push_back(std::move(one));
        return;
      }
      // Parsed into a separate list, so a failed parse cannot leave `name` half filled. An array
      // replaces what was there: with a and b already held, ["c"] leaves only c.
      List<std::string> many;
      if (raw.text.front() == '[' && Unmarshal(raw.text, many).ok()) {
        // The cast is needed because the assignment operators of AtomicConditionsName hide those
        // of its base. It replaces the list part and leaves `unexpected` alone.
        static_cast<List<std::string>&>(name) = std::move(many);
        return;
      }
      // Reached by numbers, booleans, objects and arrays that do not parse as texts. For example,
      // 5 leaves the list unchanged and stores the text 5. No error is raised here, so whoever
      // decodes the answer has to look at `unexpected` afterwards.
      name.unexpected = std::move(raw.text);
    };
    return c;
  }();
  return kCodec;
}

}  // namespace tivrak::json
