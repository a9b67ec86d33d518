// The advanced settings of a security configuration or of one of its policies, one row each.
#include <string>
#include <utility>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/common/tf/tf.h"
#include "provider/products/appsec/documents.h"
#include "provider/products/appsec/settings/setting_base.h"
#include "provider/products/appsec/settings/settings.h"
#include "provider/products/appsec/suppress.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec::settings {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// A member whose write is the user's JSON document, sent as it is.
Result<api::UpdateAdvancedSettingsLoggingRequest> Document(const sdk::ResourceData& d, const Where& w,
                                                          std::string_view key) {
  // The text is read here and the request is carried into the member's Send. A missing value
  // returns the error before any Send exists, so nothing reaches the platform.
  TIVRAK_ASSIGN_OR_RETURN(std::string text, RequiredString(d, key));
  return api::UpdateAdvancedSettingsLoggingRequest{w.config_id, 0, w.policy_id, json::Raw{std::move(text)}};
}

// With `kept_on_refresh` a refresh keeps the stored text where `same` finds it means what the
// platform answers, so a refresh right after the write (which stored the document as written) finds
// nothing changed outside.
sdk::Schema DocumentAttr(std::string description, sdk::DiffSuppressFunc same, bool kept_on_refresh = true) {
  // The JSON check belongs with the attribute because Document passes the text on as raw JSON
  // without parsing it. `same` decides whether two differently written documents count as equal,
  // so a change of spacing alone need not plan an update.
  sdk::Schema s =
      sdk::String().Required().Validate(common::tf::JSONDocument()).DiffSuppress(std::move(same)).Description(
          std::move(description));
  // Passing false still suppresses equivalent texts when planning, but does not extend that to a
  // refresh. It is meant for a `same` that can find two documents equal although their settings
  // differ, where keeping the old text would hide what the platform holds.
  return kept_on_refresh ? std::move(s).DiffSuppressOnRefresh() : s;
}

// ---- the members ----

Built Logging() {
  // `.input` reads and checks the configuration and returns a Send, which does the write later
  // with the Where it is then given. `.reset`, `.get` and `.store` serve destroy and refresh. The
  // other members below follow the same split, so whatever can fail on bad input belongs in
  // `.input`, not in the Send.
  return Build(Member<api::GetAdvancedSettingsLoggingResponse>{
      .type = "tivrak_appsec_advanced_settings_logging",
      .name = "AdvancedSettingsLogging",
      .title = "Advanced Settings Logging",
      .label = "loggingSetting",
      .style = Style::kByID,
      .calls = {"UpdateAdvancedSettingsLogging", "updateAdvancedSettingsLogging", "removeAdvancedSettingsLogging",
                "getAdvancedSettingsLogging"},
      .attrs = {{"logging", DocumentAttr("Whether to enable, disable, or update HTTP header logging settings",
                                         SuppressEquivalentLoggingSettingsDiffs)}},
      .input = [](const sdk::ResourceData& d, const Where& w) -> Result<Send> {
        // The key must match the one in `.attrs` and the one `.store` writes, since nothing but
        // the spelling ties the three together.
        TIVRAK_ASSIGN_OR_RETURN(auto req, Document(d, w, "logging"));
        return Send([req](const Step& s, const Where& at, std::string_view call) {
          // The captured request is const inside this lambda, so a copy takes the version. That
          // also leaves the capture as it was, and the same Send can run again with another
          // version.
          auto r = req;
          // Just the version comes from `at`. The configuration and policy are those Document
          // stored when the input was read.
          r.Version = at.version;
          return s.Send(call, s.client->UpdateAdvancedSettingsLogging(s.ctx, r));
        });
      },
      .reset = [](const Step& s, const Where& w, std::string_view call) {
        return s.Send(call, s.client->RemoveAdvancedSettingsLogging(
                                s.ctx, {w.config_id, w.version, w.policy_id, false, false}));
      },
      .get = [](const Step& s, const Where& w) {
        return s.client->GetAdvancedSettingsLogging(s.ctx, {w.config_id, w.version, w.policy_id});
      },
      .store = [](sdk::ResourceData& d, const api::GetAdvancedSettingsLoggingResponse& r, const Where&) {
        // The whole response is handed to SetNormalized and not one field of it, because the
        // attribute holds the entire document. The stored text can differ in form from the
        // configured one, and the attribute's diff suppression is what keeps that from showing as
        // a change.
        return SetNormalized(d, "logging", r);
      },
      .template_key = Template("advancedSettingsLoggingDS"),
  });
}

Built AttackPayloadLogging() {
  // The result is held in a variable because a statement about the attribute is added to its
  // resource after Build has made it.
  Built b = Build(Member<api::GetAdvancedSettingsAttackPayloadLoggingResponse>{
      .type = "tivrak_appsec_advanced_settings_attack_payload_logging",
      .name = "AdvancedSettingsAttackPayloadLogging",
      .title = "Advanced Settings Attack Payload Logging",
      .label = "attackPayloadLoggingSetting",
      .style = Style::kByAttributes,
      .calls = {"UpdateAdvancedSettingsAttackPayloadLogging", "updateAdvancedSettingsAttackPayloadLogging",
                "removeAdvancedSettingsAttackPayloadLogging", "getAdvancedSettingsAttackPayloadLogging"},
      .attrs = {{"attack_payload_logging",
                 // Its comparison takes a policy's document without an override for any other: a
                 // refresh takes what the platform holds.
                 DocumentAttr("Whether to enable, disable, or update attack payload logging settings",
                              SuppressEquivalentAttackPayloadLoggingSettingsDiffs, false)}},
      .input = [](const sdk::ResourceData& d, const Where& w) -> Result<Send> {
        // Document is used here for reading the text. Its version of 0 does no harm, as the Send
        // below builds a request of its own.
        TIVRAK_ASSIGN_OR_RETURN(auto doc, Document(d, w, "attack_payload_logging"));
        return Send([doc](const Step& s, const Where& at, std::string_view call) {
          // Unlike the logging member, this takes the configuration, version and policy all from
          // `at` and only the raw document from the captured value.
          return s.Send(call, s.client->UpdateAdvancedSettingsAttackPayloadLogging(
                                  s.ctx, {at.config_id, at.version, at.policy_id, doc.JsonPayloadRaw}));
        });
      },
      .reset = [](const Step& s, const Where& w, std::string_view call) {
        // The request is made from its identifying fields first and filled in by name below, which
        // suits its nested request and response bodies better than one positional list.
        auto req = VersionRequest<api::RemoveAdvancedSettingsAttackPayloadLoggingRequest>(w.config_id, w.version,
                                                                                            w.policy_id);
        // Destroy does not switch this setting off: it sends it enabled, with the type
        // `ATTACK_PAYLOAD` for both request and response bodies. Compare EvasivePathMatch and
        // PIILearning, whose destroy sends false.
        req.Enabled = true;
        req.RequestBody.Type = api::AttackPayloadType("ATTACK_PAYLOAD");
        // Both bodies carry their own type, so a change of what destroy restores has to be made to
        // the two together.
        req.ResponseBody.Type = api::AttackPayloadType("ATTACK_PAYLOAD");
        return s.Send(call, s.client->RemoveAdvancedSettingsAttackPayloadLogging(s.ctx, req));
      },
      .get = [](const Step& s, const Where& w) {
        return s.client->GetAdvancedSettingsAttackPayloadLogging(s.ctx, {w.config_id, w.version, w.policy_id});
      },
      .store = [](sdk::ResourceData& d, const api::GetAdvancedSettingsAttackPayloadLoggingResponse& r,
                  const Where&) { return SetNormalized(d, "attack_payload_logging", r); },
      .template_key = Template("advancedSettingsAttackPayloadLoggingDS"),
      .data_source_id_with_policy = true,
  });
  // SuppressEquivalentAttackPayloadLoggingSettingsDiffs takes such a policy's documents as one.
  b.resource.stated.push_back(tfplugin::value::Stated::Text(
      "attack_payload_logging", "For a security policy, a document without `\"override\": true` follows the "
                                "configuration's own setting: a change of it then plans nothing."));
  return b;
}

// What destroy writes back: the platform's own limit; no pragma exclusions.
constexpr std::string_view kDefaultRequestBodyLimit = "default";
constexpr std::string_view kNoPragma = "{}";

// One member serves a configuration and a policy, told apart by whether `policy_id` is empty. That
// test is made three times: when reading the override for a write, when storing it after a read,
// and when picking the output template. A change to what counts as a policy has to reach all
// three.
Built RequestBody() {
  return Build(Member<api::GetAdvancedSettingsRequestBodyResponse>{
      .type = "tivrak_appsec_advanced_settings_request_body",
      .name = "AdvancedSettingsRequestBody",
      .title = "Advanced Settings Request Body",
      .label = "requestBodySetting",
      .style = Style::kByAttributes,
      .calls = {"updateAdvancedSettingsRequestBody", "updateAdvancedSettingsRequestBody",
                "removeAdvancedSettingsRequestBody", "getAdvancedSettingsRequestBody"},
      // Every write sends the limit, one the platform takes: refused at validate, a limit out of
      // its set would clone a version before the platform refused it.
      .attrs = {{"request_body_inspection_limit",
                 sdk::String().Required().Validate(sdk::ToDiagFunc(sdk::StringInSlice({"default", "8", "16", "32"}, false))).Description(
                     "Request body inspection size limit in KB allowed values are 'default', 8, 16, 32")},
                {"request_body_inspection_limit_override",
                 sdk::Bool().Optional().Default(true).Description(
                     "Indicates if the Request body inspection size should be overridden at policy")}},
      .input = [](const sdk::ResourceData& d, const Where& w) -> Result<Send> {
        // The limit is a string although most values are numbers, because `default` is one of
        // them. It becomes a RequestBodySizeLimit only when sent.
        TIVRAK_ASSIGN_OR_RETURN(std::string limit, RequiredString(d, "request_body_inspection_limit"));
        bool override_limit = false;  // only a policy overrides the configuration's limit
        if (!w.policy_id.empty()) {
          // The attribute defaults to true, so a policy that sets only the limit does override.
          // With a limit of `16` and no policy this line is skipped and false is sent, whatever
          // the attribute says.
          TIVRAK_ASSIGN_OR_RETURN(override_limit, tf::GetBoolValue("request_body_inspection_limit_override", d));
        }
        // Both values are captured by copy, since the Send runs after this function has returned
        // and its locals are gone.
        return Send([limit, override_limit](const Step& s, const Where& at, std::string_view call) {
          return s.Send(call, s.client->UpdateAdvancedSettingsRequestBody(
                                  s.ctx, {at.config_id, at.version, at.policy_id, api::RequestBodySizeLimit(limit),
                                          override_limit}));
        });
      },
      .reset = [](const Step& s, const Where& w, std::string_view call) {
        // Destroy writes the limit `default` with the override false, for a policy as well as for
        // a configuration. The literal comes from the constant that `.reset_writes` also prints,
        // so what users are told and what is sent cannot drift apart.
        return s.Send(call, s.client->RemoveAdvancedSettingsRequestBody(
                                s.ctx, {w.config_id, w.version, w.policy_id,
                                        api::RequestBodySizeLimit(std::string(kDefaultRequestBodyLimit)), false}));
      },
      .reset_writes = fmt::format("`request_body_inspection_limit = \"{}\"`, without a policy override",
                                  kDefaultRequestBodyLimit),
      .get = [](const Step& s, const Where& w) {
        return s.client->GetAdvancedSettingsRequestBody(s.ctx, {w.config_id, w.version, w.policy_id});
      },
      .store = [](sdk::ResourceData& d, const api::GetAdvancedSettingsRequestBodyResponse& r, const Where& w) -> Status {
        // The limit is stored first and in both cases. A failure here returns before the override
        // is touched.
        TIVRAK_RETURN_IF_ERROR(Set(d, "request_body_inspection_limit", r.RequestBodyInspectionLimitInKB.value));
        if (w.policy_id.empty()) {
          // Configuration-wide the override is neither sent nor read: it stays as configured, true
          // unless set, which is what an import (no configuration yet) stores.
          if (d.GetOkExists("request_body_inspection_limit_override").second) return Ok();
          // Reached only when nothing is stored for the override. A configured false is found by
          // GetOkExists as present and stays false. Testing the value instead of its presence
          // would turn it into true here and plan a change on each refresh.
          return Set(d, "request_body_inspection_limit_override", true);
        }
        // For a policy the platform's answer wins over the stored value, so an override changed
        // outside shows up as a difference.
        return Set(d, "request_body_inspection_limit_override", r.RequestBodyInspectionLimitOverride);
      },
      .template_key = [](const Where& w) -> std::string {
        // The choice is made per read and not fixed with `Template(...)` as in the other members,
        // because the policy output has a template of its own.
        return w.policy_id.empty() ? "advancedSettingsRequestBodyDS" : "advancedSettingsRequestBodyPolicyDS";
      },
      .data_source_id_with_policy = true,
  });
}

// This setting belongs to the configuration as a whole: neither its writes nor its read name a
// policy. Every attribute is sent on each update, so a write replaces the full set of switches and
// not just the one that changed.
Built Prefetch() {
  return Build(Member<api::GetAdvancedSettingsPrefetchResponse>{
      .type = "tivrak_appsec_advanced_settings_prefetch",
      .name = "AdvancedSettingsPrefetch",
      .title = "Advanced Settings Prefetch",
      .label = "prefetchSetting",
      .style = Style::kConfiguration,
      .calls = {"createAdvancedSettingsPrefetch", "updateAdvancedSettingsPrefetch", "removeAdvancedSettingsPrefetch",
                "getAdvancedSettingsPrefetch"},
      .attrs = {{"enable_app_layer", sdk::Bool().Required().Description("Whether to enable or disable prefetch requests")},
                {"all_extensions",
                 sdk::Bool().Required().Description("Whether to enable prefetch requests for all file extensions")},
                // The platform answers none for a setting that inspects all extensions, so what an
                // import stores then leaves the set out: a configuration may too.
                {"extensions", sdk::SetOf(sdk::String()).Optional().Description("List of file extensions")},
                {"enable_rate_controls",
                 sdk::Bool().Required().Description("Whether to enable prefetch requests for rate controls")}},
      .input = [](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        // The configuration and version stay unset here and are filled in by the Send. Each read
        // below returns on error, so a request that is only partly filled never leaves this
        // function.
        api::UpdateAdvancedSettingsPrefetchRequest req;
        TIVRAK_ASSIGN_OR_RETURN(req.EnableAppLayer, tf::GetBoolValue("enable_app_layer", d));
        TIVRAK_ASSIGN_OR_RETURN(req.AllExtensions, tf::GetBoolValue("all_extensions", d));
        // The set may be absent from the configuration. With `all_extensions = true` and no
        // `extensions`, the list read here is what goes out alongside the switch.
        TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> extensions, OptionalStrings(d, "extensions"));
        req.Extensions = std::move(extensions);
        TIVRAK_ASSIGN_OR_RETURN(req.EnableRateControls, tf::GetBoolValue("enable_rate_controls", d));
        return Send([req](const Step& s, const Where& at, std::string_view call) {
          // As in Logging, the captured request is const, so a copy is completed for this call.
          // Here both the configuration and the version must be set, since `.input` gave neither.
          auto r = req;
          r.ConfigID = at.config_id;
          r.Version = at.version;
          return s.Send(call, s.client->UpdateAdvancedSettingsPrefetch(s.ctx, r));
        });
      },
      .reset = [](const Step& s, const Where& w, std::string_view call) {
        // There is no separate remove request: destroy is an ordinary update that names only the
        // configuration and version. The switches and the extension list keep the request type's
        // own defaults, and those are what count as off. A field whose default should not be
        // restored on destroy would have to be set here.
        auto off = VersionRequest<api::UpdateAdvancedSettingsPrefetchRequest>(w.config_id, w.version);
        return s.Send(call, s.client->UpdateAdvancedSettingsPrefetch(s.ctx, off));
      },
      .get = [](const Step& s, const Where& w) {
        return s.client->GetAdvancedSettingsPrefetch(s.ctx, {w.config_id, w.version, "", ""});
      },
      .store = [](sdk::ResourceData& d, const api::GetAdvancedSettingsPrefetchResponse& r, const Where&) {
        // All four attributes are refreshed together, so drift in any of them is seen. The
        // extensions are turned into a plain vector of strings for the state.
        return SetAll(d, {{"enable_app_layer", r.EnableAppLayer},
                          {"all_extensions", r.AllExtensions},
                          {"extensions", std::vector<std::string>(r.Extensions)},
                          {"enable_rate_controls", r.EnableRateControls}});
      },
      .template_key = Template("advancedSettingsPrefetchDS"),
  });
}

// Like Logging, this holds one JSON document for a configuration or a policy. It differs in its
// destroy, which writes an empty document through the update call, and in what an import stores,
// which is set on the resource after Build.
Built PragmaHeader() {
  Built built = Build(Member<api::GetAdvancedSettingsPragmaResponse>{
      .type = "tivrak_appsec_advanced_settings_pragma_header",
      .name = "AdvancedSettingsPragmaHeader",
      .title = "Advanced Settings Pragma Header",
      .label = "pragmaSetting",
      .style = Style::kByID,
      .calls = {"createAdvancedSettingsPragma", "updateAdvancedSettingsPragma", "removeAdvancedSettingsPragma",
                "getAdvancedSettingsPragma"},
      .attrs = {{"pragma_header",
                 DocumentAttr("JSON-formatted information describing the conditions to exclude from the default "
                              "remove action",
                              SuppressEquivalentRecordDiffs<api::GetAdvancedSettingsPragmaResponse>)}},
      .input = [](const sdk::ResourceData& d, const Where& w) -> Result<Send> {
        TIVRAK_ASSIGN_OR_RETURN(auto req, Document(d, w, "pragma_header"));
        return Send([req](const Step& s, const Where& at, std::string_view call) {
          auto r = req;
          r.Version = at.version;
          return s.Send(call, s.client->UpdateAdvancedSettingsPragma(s.ctx, r));
        });
      },
      .reset = [](const Step& s, const Where& w, std::string_view call) {
        // The empty object takes the place of the user's document. The conditions are dropped by
        // overwriting them, and an exclusion written outside of this resource goes with them.
        return s.Send(call, s.client->UpdateAdvancedSettingsPragma(
                                s.ctx, {w.config_id, w.version, w.policy_id, json::Raw{std::string(kNoPragma)}}));
      },
      .reset_writes = fmt::format("`pragma_header = \"{}\"`", kNoPragma),
      .get = [](const Step& s, const Where& w) {
        return s.client->GetAdvancedSettingsPragma(s.ctx, {w.config_id, w.version, w.policy_id, ""});
      },
      .store = [](sdk::ResourceData& d, const api::GetAdvancedSettingsPragmaResponse& r, const Where&) {
        // The stored text is made from the platform's record, so its layout can differ from the
        // user's. The attribute compares both as GetAdvancedSettingsPragmaResponse records, which
        // makes layout irrelevant; a field unknown to that record would be a matter for that
        // comparison as well.
        return SetNormalized(d, "pragma_header", r);
      },
      .template_key = Template("advancedSettingsPragmaHeaderDS"),
  });
  // Stored as its record reads it, which compares with the configured text as that record.
  built.resource.import_stores = RecordImported("pragma_header");
  return built;
}

// The setting is one switch for a configuration or a policy, and the policy is passed along in the
// write, the reset and the read. Leaving it out of one of them would address the configuration's
// setting instead of the policy's.
Built EvasivePathMatch() {
  return Build(Member<api::GetAdvancedSettingsEvasivePathMatchResponse>{
      .type = "tivrak_appsec_advanced_settings_evasive_path_match",
      .name = "AdvancedSettingsEvasivePathMatch",
      .title = "Advanced Settings Evasive Path Match",
      .label = "evasivePathMatchSetting",
      .style = Style::kByID,
      .calls = {"createAdvancedSettingsEvasivePathMatch", "updateAdvancedSettingsEvasivePathMatch",
                "removeAdvancedSettingsEvasivePathMatch", "getAdvancedSettingsEvasivePathMatch"},
      .attrs = {{"enable_path_match",
                 sdk::Bool().Required().Description("Whether to enable the evasive path match setting")}},
      .input = [](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        // The switch is read before the Send is made, and the lambda keeps a copy of the result
        // and not a reference to the resource data.
        TIVRAK_ASSIGN_OR_RETURN(bool on, tf::GetBoolValue("enable_path_match", d));
        return Send([on](const Step& s, const Where& at, std::string_view call) {
          return s.Send(call, s.client->UpdateAdvancedSettingsEvasivePathMatch(
                                  s.ctx, {at.config_id, at.version, at.policy_id, on}));
        });
      },
      .reset = [](const Step& s, const Where& w, std::string_view call) {
        // Destroy sends false through the remove request. The text in `.reset_writes` is written
        // out by hand here, so it must be changed along with this value.
        return s.Send(call, s.client->RemoveAdvancedSettingsEvasivePathMatch(
                                s.ctx, {w.config_id, w.version, w.policy_id, false}));
      },
      .reset_writes = "`enable_path_match = false`",
      .get = [](const Step& s, const Where& w) {
        return s.client->GetAdvancedSettingsEvasivePathMatch(s.ctx, {w.config_id, w.version, w.policy_id});
      },
      .store = [](sdk::ResourceData& d, const api::GetAdvancedSettingsEvasivePathMatchResponse& r, const Where&) {
        return Set(d, "enable_path_match", r.EnablePathMatch);
      },
      .template_key = Template("advancedSettingsEvasivePathMatchDS"),
  });
}

// The first block of `qualification_exclusions`, or none.
Result<api::QualificationExclusions> Exclusions(const sdk::ResourceData& d) {
  // Starts empty, and this empty value is also the answer for the cases that mean no exclusions: a
  // list that is not found and a first block that is nil.
  api::QualificationExclusions out;
  Result<std::vector<sdk::Val>> blocks = tf::GetListValue("qualification_exclusions", d);
  if (!blocks.ok()) {
    // Only not found means there are no exclusions. Any other error is passed up, as treating it
    // as none would send an update that clears the exclusions.
    if (Is(blocks.error(), tf::ErrNotFound())) return out;
    return blocks.error();
  }
  const sdk::Val& block = blocks->front();
  // A block written without any attributes can arrive as nil instead of as a map. It has to be
  // caught before the kind check below, which would otherwise report it as a wrong type.
  if (block.IsNil()) return out;
  if (block.kind() != sdk::Val::Kind::kMap) {
    return Errorf("qualification_exclusions: expected a block, got {}", block.TypeName());
  }
  // The two lists are copied independently, in the order they are held. A block with the group `A`
  // and the rules 10 and 20 gives AttackGroups {A} and Rules {10, 20}.
  for (const sdk::Val& g : block["attack_groups"].List()) out.AttackGroups.push_back(g.String());
  for (const sdk::Val& r : block["rules"].List()) out.Rules.push_back(r.Int());
  return out;
}

// The write goes through Exclusions, which flattens the one allowed block into a struct, and
// `.store` does the reverse. The two have to agree on the key names `attack_groups` and `rules`,
// and on what an empty list means, or each plan would show a change.
Built UkwPenaltyBox() {
  return Build(Member<api::GetAdvancedSettingsUkwPenaltyBoxResponse>{
      .type = "tivrak_appsec_advanced_settings_ukw_penalty_box",
      .name = "AdvancedSettingsUkwPenaltyBox",
      .title = "Advanced Settings UKW Penalty Box",
      .label = "UkwPenaltyBoxSetting",
      .style = Style::kConfiguration,
      .calls = {"updateAdvancedSettingsUkwPenaltyBox", "updateAdvancedSettingsUkwPenaltyBox",
                "removeAdvancedSettingsUkwPenaltyBox", "getAdvancedSettingsUkwPenaltyBox"},
      // A duration of 0 is none to the toolkit, which the update cannot send.
      .attrs = {{"block_duration", sdk::Int().Required().Validate(tf::NotZero()).Description(
                                       "Block duration for UKW Penalty Box in minutes.")},
                {"qualification_exclusions",
                 sdk::ListOf(sdk::Block({{"attack_groups", sdk::SetOf(sdk::String()).Optional().Description(
                                                               "List of attack group names.")},
                                         {"rules", sdk::SetOf(sdk::Int()).Optional().Description("List of rule IDs.")}}))
                     .Required()
                     .MaxItems(1)
                     .Description("Qualification exclusions for UKW Penalty Box. Contains attack groups and rules.")}},
      .input = [](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        // The duration is read ahead of the exclusions, and an error in either stops the update
        // before it is sent.
        TIVRAK_ASSIGN_OR_RETURN(int64_t minutes, RequiredInt(d, "block_duration"));
        TIVRAK_ASSIGN_OR_RETURN(api::QualificationExclusions exclusions, Exclusions(d));
        return Send([minutes, exclusions](const Step& s, const Where& at, std::string_view call) {
          return s.Send(call, s.client->UpdateAdvancedSettingsUkwPenaltyBox(
                                  s.ctx, {at.config_id, at.version, minutes, exclusions}));
        });
      },
      .reset = [](const Step& s, const Where& w, std::string_view call) {
        return s.Send(call, s.client->RemoveAdvancedSettingsUkwPenaltyBox(s.ctx, {w.config_id, w.version}));
      },
      .get = [](const Step& s, const Where& w) {
        return s.client->GetAdvancedSettingsUkwPenaltyBox(s.ctx, {w.config_id, w.version});
      },
      .store = [](sdk::ResourceData& d, const api::GetAdvancedSettingsUkwPenaltyBoxResponse& r, const Where&) {
        std::vector<sdk::Val> blocks;
        // The platform may answer without exclusions. `blocks` then stays empty and an empty list
        // is stored, whereas an answer that has them always gives exactly one block, even if both
        // of its lists are empty.
        if (r.QualificationExclusions) {
          // An empty list is none, as a create that leaves it out stores it.
          const auto& groups = r.QualificationExclusions->AttackGroups;
          const auto& rules = r.QualificationExclusions->Rules;
          // Each list is judged by itself. No groups with the rules 10 and 20 gives a null
          // `attack_groups` beside a `rules` of two values. The rules go through a vector of Val
          // because they are numbers, while the groups convert from strings directly.
          blocks.push_back(std::map<std::string, sdk::Val>{
              {"attack_groups", groups.empty() ? sdk::Val() : sdk::Val(std::vector<std::string>(groups))},
              {"rules", rules.empty() ? sdk::Val() : sdk::Val(std::vector<sdk::Val>(rules.begin(), rules.end()))}});
        }
        return SetAll(d, {{"block_duration", r.BlockDuration}, {"qualification_exclusions", std::move(blocks)}});
      },
      .template_key = Template("advancedSettingsUkwPenaltyBoxDS"),
      .json_description = "JSON representation for the UKW Penalty Box settings.",
      .text_description = "Text representation for the UKW Penalty Box settings.",
  });
}

// The header list is the only attribute and it is optional, so leaving it out is a valid
// configuration and still sends an update, with an empty list.
Built JA4Fingerprint() {
  return Build(Member<api::GetAdvancedSettingsJA4FingerprintResponse>{
      .type = "tivrak_appsec_advanced_settings_ja4_fingerprint",
      .name = "AdvancedSettingsJA4Fingerprint",
      .title = "Advanced Settings JA4 Fingerprint",
      .label = "ja4Fingerprint",
      .style = Style::kConfiguration,
      .calls = {"UpdateAdvancedSettingsJA4Fingerprint", "updateAdvancedSettingsJA4Fingerprint",
                "removeAdvancedSettingsJA4Fingerprint", "getAdvancedSettingsJA4Fingerprint"},
      .attrs = {{"header_names", sdk::ListOf(sdk::String()).Optional().Description(
                                     "JA4 TLS Header Names to be included in the header")}},
      .input = [](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        Result<std::vector<std::string>> names = tf::GetTypedListValue<std::string>("header_names", d);
        // Not found is let through and handled as an empty list below. Other errors end here,
        // before `names` is dereferenced.
        if (!names.ok() && !Is(names.error(), tf::ErrNotFound())) return names.error();
        json::List<std::string> headers;
        // The value may be taken only when the read succeeded; otherwise `headers` keeps its empty
        // start.
        if (names.ok()) headers = std::move(*names);
        return Send([headers](const Step& s, const Where& at, std::string_view call) {
          return s.Send(call, s.client->UpdateAdvancedSettingsJA4Fingerprint(
                                  s.ctx, {at.config_id, at.version, headers}));
        });
      },
      .reset = [](const Step& s, const Where& w, std::string_view call) {
        return s.Send(call, s.client->RemoveAdvancedSettingsJA4Fingerprint(s.ctx, {w.config_id, w.version}));
      },
      .get = [](const Step& s, const Where& w) {
        return s.client->GetAdvancedSettingsJA4Fingerprint(s.ctx, {w.config_id, w.version});
      },
      .store = [](sdk::ResourceData& d, const api::GetAdvancedSettingsJA4FingerprintResponse& r, const Where&) {
        // The list is stored in the order the platform answers. The attribute is a list and not a
        // set, so a different order counts as a change.
        return Set(d, "header_names", std::vector<std::string>(r.HeaderNames));
      },
      .template_key = Template("advancedSettingsJA4FingerprintDS"),
      .json_description = "JSON representation of JA4 Fingerprint settings",
      .text_description = "Text representation of JA4 Fingerprint settings",
  });
}

// Create, update and destroy are all the same update request with a different switch, which is why
// the first three call names are equal. The response type is also shared, by name, between the
// operations.
Built PIILearning() {
  return Build(Member<api::AdvancedSettingsPIILearningResponse>{
      .type = "tivrak_appsec_advanced_settings_pii_learning",
      .name = "AdvancedSettingsPIILearning",
      .title = "Advanced Settings PII Learning",
      .label = "piiLearningSetting",
      .style = Style::kConfiguration,
      .calls = {"updateAdvancedSettingsPIILearning", "updateAdvancedSettingsPIILearning",
                "updateAdvancedSettingsPIILearning", "getAdvancedSettingsPIILearning"},
      .attrs = {{"enable_pii_learning",
                 sdk::Bool().Required().Description("Whether to enable the PII learning advanced setting")}},
      .input = [](const sdk::ResourceData& d, const Where&) -> Result<Send> {
        TIVRAK_ASSIGN_OR_RETURN(bool on, tf::GetBoolValue("enable_pii_learning", d));
        return Send([on](const Step& s, const Where& at, std::string_view call) {
          return s.Send(call, s.client->UpdateAdvancedSettingsPIILearning(s.ctx, {at.config_id, at.version, on}));
        });
      },
      .reset = [](const Step& s, const Where& w, std::string_view call) {
        // Destroy turns the setting off by the same update the write uses, whatever it was before
        // the resource was created.
        return s.Send(call, s.client->UpdateAdvancedSettingsPIILearning(s.ctx, {w.config_id, w.version, false}));
      },
      .reset_writes = "`enable_pii_learning = false`",
      .get = [](const Step& s, const Where& w) {
        return s.client->GetAdvancedSettingsPIILearning(s.ctx, {w.config_id, w.version});
      },
      .store = [](sdk::ResourceData& d, const api::AdvancedSettingsPIILearningResponse& r, const Where&) {
        return Set(d, "enable_pii_learning", r.EnablePIILearning);
      },
      .template_key = Template("advancedSettingsPIILearningDS"),
  });
}

}  // namespace

Entries AdvancedSettings() {
  // The functions above are local to this file, so a new member takes effect only once it is
  // listed here.
  return Catalogued({Logging(), AttackPayloadLogging(), RequestBody(), Prefetch(), PragmaHeader(), EvasivePathMatch(),
                     UkwPenaltyBox(), JA4Fingerprint(), PIILearning()});
}

}  // namespace tivrak::provider::products::appsec::settings
