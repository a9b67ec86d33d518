/*
 * Builds the resource path of an advanced setting, ties JSON keys to the members of the setting
 * records, and checks requests. Most Validate methods hand ConfigID and Version to the Check of a
 * shared setting constant, which collects the ID errors and picks one of two message layouts. URL
 * evasion defense goes deeper: the request checks its body, the body its status and rules, and a
 * rule its operator and conditions. Condition checks are driven by a table of condition types and
 * the fields each one permits. The Validate methods are const and change no shared state.
 */
#include <array>
#include <string_view>
#include <vector>

#include "apiclient/appsec/setting_kind.h"
#include "apiclient/appsec/types.h"
#include "apiclient/frame/frame.h"

// Last: it defines short macro names.
#include "apiclient/appsec/check.h"

namespace tivrak::apiclient::appsec {

namespace internal {

// Joins the path from the version, an optional policy part and the setting's own segment. With IDs
// 7 and 3 and an empty policy_id it starts "/configs/7/versions/3/advanced-settings/"; a policy
// puts "/security-policies/" and its ID between the version and "/advanced-settings/".
std::string SettingKind::Path(int64_t config_id, int64_t version, std::string_view policy_id) const {
  std::string path = fmt::format("/configs/{}/versions/{}", config_id, version);
  // Both conditions count: a setting without policy scope drops a given policy_id silently, and an
  // empty one selects the configuration-level path. The caller's ID goes through frame::Segment
  // first, unlike the segment below, which is appended as it stands.
  if (policy_scope && !policy_id.empty()) path += "/security-policies/" + frame::Segment(policy_id);
  return path + "/advanced-settings/" + std::string(segment);
}

// Of the setting itself only block_text matters here, so two settings with the same flag give the
// same result for the same IDs. The policy ID is not a parameter and so is never checked by this
// route.
Status SettingKind::Check(int64_t config_id, int64_t version) const {
  v::Errors e = VersionIDs(config_id, version);
  // Both branches move e, but only the chosen one is evaluated, so it is consumed once.
  return block_text ? BlockForm(std::move(e)) : ListForm(std::move(e));
}

}  // namespace internal

// clang-format off
using internal::BlockForm;
using internal::ListForm;
using internal::VersionIDs;
using internal::kAttackPayloadLogging;
using internal::kEvasivePathMatch;
using internal::kJA4Fingerprint;
using internal::kLogging;
using internal::kPIILearning;
using internal::kPragmaHeader;
using internal::kPrefetch;
using internal::kRequestBody;
using internal::kUkwPenaltyBox;
namespace v = tivrak::validation;

// ---- the identifiers of a setting ----

Status GetAdvancedSettingsUkwPenaltyBoxRequest::Validate() const { return kUkwPenaltyBox.Check(ConfigID, Version); }
// Reads of the PII learning setting use this method too, since their request type is an alias of
// this one; they are checked through kJA4Fingerprint, not kPIILearning.
Status GetAdvancedSettingsJA4FingerprintRequest::Validate() const { return kJA4Fingerprint.Check(ConfigID, Version); }
// Also serves evasive path match reads through the alias. An empty PolicyID is valid and means the
// configuration level.
Status GetAdvancedSettingsLoggingRequest::Validate() const { return kLogging.Check(ConfigID, Version); }
// Also serves request body reads through the alias, so a change of kAttackPayloadLogging's message
// layout changes theirs as well.
Status GetAdvancedSettingsAttackPayloadLoggingRequest::Validate() const {
  return kAttackPayloadLogging.Check(ConfigID, Version);
}
// Prefetch reads share this method by alias. PolicyID and Group are not looked at.
Status GetAdvancedSettingsPragmaRequest::Validate() const { return kPragmaHeader.Check(ConfigID, Version); }
Status UpdateAdvancedSettingsLoggingRequest::Validate() const { return kLogging.Check(ConfigID, Version); }

// ---- UKW penalty box ----

APPSEC_DESCRIBE(QualificationExclusions, O("attackGroups", AttackGroups) O("rules", Rules))
APPSEC_DESCRIBE(TivrakManagedExclusions, O("rules", Rules) O("lastUpdated", LastUpdated))
APPSEC_DESCRIBE(UpdateAdvancedSettingsUkwPenaltyBoxRequest, O("blockDuration", BlockDuration)
    O("qualificationExclusions", QualificationExclusions))
APPSEC_DESCRIBE(GetAdvancedSettingsUkwPenaltyBoxResponse, O("requestCount", RequestCount)
    O("blockDuration", BlockDuration) O("clientIdentifiers", ClientIdentifiers)
    O("tivrakManagedExclusions", TivrakManagedExclusions) O("qualificationExclusions", QualificationExclusions))

Status UpdateAdvancedSettingsUkwPenaltyBoxRequest::Validate() const {
  // BlockDuration and the exclusions are left to the platform to judge.
  return kUkwPenaltyBox.Check(ConfigID, Version);
}

// ---- attack payload logging ----

APPSEC_DESCRIBE(AttackPayloadLoggingRequestBody, F("type", Type))
APPSEC_DESCRIBE(RemoveAdvancedSettingsAttackPayloadLoggingRequest, F("ConfigID", ConfigID) F("Version", Version)
    F("PolicyID", PolicyID) F("override", Override) F("enabled", Enabled) F("requestBody", RequestBody)
    F("responseBody", ResponseBody))
APPSEC_DESCRIBE(GetAdvancedSettingsAttackPayloadLoggingResponse, F("override", Override) F("enabled", Enabled)
    F("requestBody", RequestBody) F("responseBody", ResponseBody))

Status UpdateAdvancedSettingsAttackPayloadLoggingRequest::Validate() const {
  // JSONPayloadRaw passes through unexamined.
  return kAttackPayloadLogging.Check(ConfigID, Version);
}
Status RemoveAdvancedSettingsAttackPayloadLoggingRequest::Validate() const {
  return kAttackPayloadLogging.Check(ConfigID, Version);
}

// ---- evasive path match ----

APPSEC_DESCRIBE(UpdateAdvancedSettingsEvasivePathMatchRequest, F("enablePathMatch", EnablePathMatch))
APPSEC_DESCRIBE(GetAdvancedSettingsEvasivePathMatchResponse, F("enablePathMatch", EnablePathMatch))
APPSEC_DESCRIBE(RemoveAdvancedSettingsEvasivePathMatchResponse, F("enablePathMatch", EnablePathMatch))

Status UpdateAdvancedSettingsEvasivePathMatchRequest::Validate() const {
  // The removal request is an alias of this type, so both operations are checked here.
  return kEvasivePathMatch.Check(ConfigID, Version);
}

// ---- JA4 fingerprint ----

APPSEC_DESCRIBE(UpdateAdvancedSettingsJA4FingerprintRequest, F("ConfigID", ConfigID) F("Version", Version)
    O("headerNames", HeaderNames))
APPSEC_DESCRIBE(GetAdvancedSettingsJA4FingerprintResponse, F("headerNames", HeaderNames))

Status UpdateAdvancedSettingsJA4FingerprintRequest::Validate() const {
  // HeaderNames may be empty as far as this check goes.
  return kJA4Fingerprint.Check(ConfigID, Version);
}

// ---- HTTP header logging ----

APPSEC_DESCRIBE(RemoveAdvancedSettingsLoggingRequest, F("override", Override) F("allowSampling", AllowSampling))
APPSEC_DESCRIBE(AdvancedSettingsCookies, F("type", Type) O("values", Values))
APPSEC_DESCRIBE(AdvancedSettingsCustomHeaders, O("type", Type) O("values", Values))
APPSEC_DESCRIBE(RemoveAdvancedSettingsLoggingCookies, F("type", Type))
APPSEC_DESCRIBE(GetAdvancedSettingsLoggingResponse, O("override", Override) F("allowSampling", AllowSampling)
    O("cookies", Cookies) O("customHeaders", CustomHeaders) O("standardHeaders", StandardHeaders))
APPSEC_DESCRIBE(UpdateAdvancedSettingsLoggingResponse, F("override", Override) F("allowSampling", AllowSampling)
    F("cookies", Cookies) F("customHeaders", CustomHeaders) F("standardHeaders", StandardHeaders))
APPSEC_DESCRIBE(RemoveAdvancedSettingsLoggingResponse, F("override", Override) F("allowSampling", AllowSampling)
    F("cookies", Cookies) F("customHeaders", CustomHeaders) F("standardHeaders", StandardHeaders))

Status RemoveAdvancedSettingsLoggingRequest::Validate() const { return kLogging.Check(ConfigID, Version); }

// ---- personal-data learning, pragma header and prefetch ----

APPSEC_DESCRIBE(UpdateAdvancedSettingsPIILearningRequest, F("enablePiiLearning", EnablePIILearning))
APPSEC_DESCRIBE(AdvancedSettingsPIILearningResponse, F("enablePiiLearning", EnablePIILearning))
APPSEC_DESCRIBE(ExcludeCondition, F("type", Type) F("positiveMatch", PositiveMatch) F("header", Header)
    F("value", Value) F("name", Name) F("valueCase", ValueCase) F("valueWildcard", ValueWildcard)
    F("useHeaders", UseHeaders))
APPSEC_DESCRIBE(GetAdvancedSettingsPragmaResponse, O("action", Action) O("conditionOperator", ConditionOperator)
    O("excludeCondition", ExcludeCondition))
APPSEC_DESCRIBE(UpdateAdvancedSettingsPragmaResponse, F("action", Action)
    F("conditionOperator", ConditionOperator) F("excludeCondition", ExcludeCondition))
APPSEC_DESCRIBE(UpdateAdvancedSettingsPrefetchRequest, F("allExtensions", AllExtensions)
    F("enableAppLayer", EnableAppLayer) F("enableRateControls", EnableRateControls) O("extensions", Extensions))
APPSEC_DESCRIBE(GetAdvancedSettingsPrefetchResponse, F("allExtensions", AllExtensions)
    F("enableAppLayer", EnableAppLayer) F("enableRateControls", EnableRateControls) O("extensions", Extensions))

Status UpdateAdvancedSettingsPIILearningRequest::Validate() const { return kPIILearning.Check(ConfigID, Version); }
// No rule here relates AllExtensions to Extensions; any combination of the two passes.
Status UpdateAdvancedSettingsPrefetchRequest::Validate() const { return kPrefetch.Check(ConfigID, Version); }

// ---- request body inspection ----

APPSEC_DESCRIBE(UpdateAdvancedSettingsRequestBodyRequest, F("ConfigID", ConfigID) F("Version", Version)
    F("PolicyID", PolicyID) F("requestBodyInspectionLimitInKB", RequestBodyInspectionLimitInKB)
    F("override", RequestBodyInspectionLimitOverride))
APPSEC_DESCRIBE(GetAdvancedSettingsRequestBodyResponse,
    F("requestBodyInspectionLimitInKB", RequestBodyInspectionLimitInKB)
    F("override", RequestBodyInspectionLimitOverride))

Status UpdateAdvancedSettingsRequestBodyRequest::Validate() const {
  // The limit is text and is not parsed or compared with a range here. Removal requests take the
  // same path by alias.
  return kRequestBody.Check(ConfigID, Version);
}

// ---- URL evasion defense ----

APPSEC_DESCRIBE(AdvancedSettingsURLEvasionDefenseRuleCondition, O("type", Type) O("extensions", Extensions)
    O("filenames", Filenames) O("hosts", Hosts) O("ips", IPs) O("methods", Methods) O("paths", Paths)
    O("header", Header) O("caseSensitive", CaseSensitive) O("name", Name) O("nameCase", NameCase)
    F("positiveMatch", PositiveMatch) O("value", Value) O("wildcard", Wildcard) O("valueCase", ValueCase)
    O("valueWildcard", ValueWildcard) O("useHeaders", UseHeaders) O("clientLists", ClientLists))
APPSEC_DESCRIBE(AdvancedSettingsURLEvasionDefenseRuleResponse, F("ruleId", RuleID)
    F("conditionOperator", ConditionOperator) F("conditions", Conditions) F("action", Action) F("name", Name)
    F("description", Description) F("defaultAction", DefaultAction))
APPSEC_DESCRIBE(GetAdvancedSettingsURLEvasionDefenseResponse, F("status", Status) F("lockVersion", LockVersion)
    F("bypassLists", BypassLists) F("rules", Rules))
APPSEC_DESCRIBE(AdvancedSettingsURLEvasionDefenseRuleRequest, F("ruleId", RuleID)
    O("conditionOperator", ConditionOperator) O("conditions", Conditions) F("action", Action))
APPSEC_DESCRIBE(UpdateAdvancedSettingsURLEvasionDefenseRequestBody, F("status", Status)
    F("lockVersion", LockVersion) O("bypassLists", BypassLists) O("rules", Rules))
// clang-format on

namespace {

// The fields a condition type permits beside Type and PositiveMatch, as the messages name them.
struct ConditionType {
  // Compared exactly, including case, with the condition's Type.
  std::string_view type;
  // These must be spelled as in the set table of the condition's Validate, because the two are
  // matched as strings. "Ips" and "NameCaseSensitive" are such message names; the members are
  // called IPs and NameCase.
  std::vector<std::string_view> fields;
};
// Built on the first call and kept until the program ends, so pointers to its rows stay valid. A
// new type needs the array size raised in both places: too many rows do not compile, while too few
// leave a row with an empty type, which an empty Type would then match.
const std::array<ConditionType, 9>& ConditionTypes() {
  static const std::array<ConditionType, 9> kTypes{{
      {"clientListMatch", {"ClientLists", "UseHeaders"}},
      {"extensionMatch", {"Extensions"}},
      {"filenameMatch", {"Filenames"}},
      {"hostMatch", {"Hosts"}},
      {"ipMatch", {"Ips", "UseHeaders"}},
      {"pathMatch", {"Paths"}},
      {"requestHeaderMatch", {"Header", "Value", "ValueCase", "ValueWildcard"}},
      {"requestMethodMatch", {"Methods"}},
      {"uriQueryMatch", {"Name", "Value", "NameCaseSensitive", "CaseSensitive", "Wildcard"}},
  }};
  return kTypes;
}

}  // namespace

// Finds the table row for Type, then reports each field that is set but missing from that row.
// PositiveMatch is absent from the set table, so it is accepted for every type.
Status AdvancedSettingsURLEvasionDefenseRuleCondition::Validate() const {
  const ConditionType* known = nullptr;
  std::string names;
  // Runs through the whole table without stopping at a match, since names has to list all types
  // for the error message.
  for (const ConditionType& t : ConditionTypes()) {
    if (t.type == Type) known = &t;
    names += (names.empty() ? "'" : ", '") + std::string(t.type) + "'";
  }
  v::Errors e;
  // An empty Type gets the "required" error alone, not the longer list of valid values as well.
  if (Type.empty()) {
    e.Set("Type", v::Validate(Type, v::Required()));
  } else if (known == nullptr) {
    e.Set("Type", tivrak::Error::New(fmt::format("value '{}' is invalid. Must be one of: {}", Type, names)));
  }
  // Without a row there is nothing to judge the fields against, and the code below dereferences
  // known, so a bad Type is reported by itself.
  if (known == nullptr) return ListForm(std::move(e));
  // Each field that is set, in the order the messages list them.
  const std::pair<std::string_view, bool> set[] = {
      {"Extensions", !Extensions.empty()}, {"Filenames", !Filenames.empty()},
      {"Hosts", !Hosts.empty()},           {"Ips", !IPs.empty()},
      {"Methods", !Methods.empty()},       {"Paths", !Paths.empty()},
      {"ClientLists", !ClientLists.empty()}, {"Header", !Header.empty()},
      {"Name", !Name.empty()},             {"Value", !Value.empty()},
      {"CaseSensitive", CaseSensitive},    {"NameCaseSensitive", NameCase},
      {"Wildcard", Wildcard},              {"ValueCase", ValueCase},
      {"ValueWildcard", ValueWildcard},    {"UseHeaders", UseHeaders},
  };
  std::string allowed;
  // Each name leaves a trailing space that separates it from the next; for ipMatch the result is
  // "Ips UseHeaders Type PositiveMatch".
  for (std::string_view f : known->fields) allowed += std::string(f) + " ";
  allowed += "Type PositiveMatch";
  for (const auto& [field, is_set] : set) {
    // A flag counts as set only when true, so an explicit false on an unsupported flag raises no
    // error.
    if (!is_set) continue;
    bool permitted = false;
    for (std::string_view f : known->fields) permitted = permitted || f == field;
    if (permitted) continue;
    // Errors are keyed by field, so several wrong fields are reported together. A hostMatch
    // condition with Paths filled gives "field not supported for type 'hostMatch'; allowed fields:
    // [Hosts Type PositiveMatch]" under "Paths".
    e.Set(std::string(field), tivrak::Error::New(fmt::format("field not supported for type '{}'; allowed fields: [{}]",
                                                             Type, allowed)));
  }
  return ListForm(std::move(e));
}

Status AdvancedSettingsURLEvasionDefenseStatus::Validate() const {
  // The {{.value}} placeholder belongs to the validation library's message template; this text
  // does not go through fmt::format, where doubled braces would mean something else.
  return v::Apply(*this, v::OneOf({"enabled", "disabled"})
                             .Error("value '{{.value}}' is invalid. Must be one of: 'enabled', 'disabled'"));
}
Status AdvancedSettingsURLEvasionDefenseConditionOperator::Validate() const {
  return v::Apply(*this, v::OneOf({"AND", "OR"}).Error("value '{{.value}}' is invalid. Must be one of: 'AND', 'OR'"));
}
// The operator is optional and Conditions may be an empty list, whereas RuleID and Action are
// required.
Status AdvancedSettingsURLEvasionDefenseRuleRequest::Validate() const {
  return ListForm({APPSEC_REQUIRED(RuleID), APPSEC_REQUIRED(Action), TIVRAK_VALIDATE(ConditionOperator),
                   TIVRAK_VALIDATE(Conditions)});
}
// Inside this struct Status names the member, which is why the return type is written
// tivrak::Status. LockVersion and BypassLists have no check.
tivrak::Status UpdateAdvancedSettingsURLEvasionDefenseRequestBody::Validate() const {
  return BlockForm({TIVRAK_VALIDATE(Status), TIVRAK_VALIDATE(Rules)});
}
Status UpdateAdvancedSettingsURLEvasionDefenseRequest::Validate() const {
  // The body's result is passed in as an extra entry beside the two IDs, so errors of all three
  // come back in one block. DisableLegacyEvasivePathMatch needs no check, as both values are
  // valid.
  return BlockForm(VersionIDs(ConfigID, Version, {TIVRAK_VALIDATE(Body)}));
}

}  // namespace tivrak::apiclient::appsec
