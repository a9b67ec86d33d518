// tivrak_appsec_siem_settings: how a configuration forwards its security events to a SIEM,
// written whole to the editable version; destroy switches the integration off and leaves the
// other settings.
#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/core/common/tf/tf.h"
#include "provider/products/appsec/protections/protections.h"
#include "provider/products/appsec/step.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// Write and Delete both pass this label when they ask for the editable version.
constexpr std::string_view kLabel = "siemSetting";

// The attributes of the exceptions block and the protections they name, both ways.
struct Protection {
  // The member's name in the exceptions block, and so in the schema and the state.
  const char* attribute;
  // The platform's name for the same protection. The spelling follows no single pattern
  // ("slow_post" is "slowpost", but "url_protection" is "urlProtection"), so it has to be looked
  // up and cannot be derived from the attribute.
  const char* key;
};
// One row drives the schema member, its description, the request entry and the state, so a
// protection is added or removed here alone. The order of the rows is also the order of the
// entries in a request.
constexpr Protection kProtections[] = {
    {"ip_geo", "ipgeo"},
    {"bot_management", "botmanagement"},
    {"rate", "rate"},
    {"url_protection", "urlProtection"},
    {"slow_post", "slowpost"},
    {"custom_rules", "customrules"},
    {"waf", "waf"},
    {"api_request_constraints", "apirequestconstraints"},
    {"client_rep", "clientrep"},
    {"malware_protection", "malwareprotection"},
    {"kelvor_protection", "kelvorProtection"},
};

// Turns the block into the request's list. No block gives an empty list, and a protection without
// action types gets no entry: if only `rate` is filled, the list holds one entry with key "rate".
// As the settings are written whole, a protection dropped from the block is dropped from the
// request too.
Result<json::List<api::Exception>> Exceptions(const sdk::ResourceData& d) {
  json::List<api::Exception> out;
  const sdk::Val blocks = d.Get("exceptions");
  if (blocks.Len() == 0) return out;
  // A block that is not a map is refused. Reading it as empty would send a request with no
  // exceptions at all.
  if (blocks[0].kind() != sdk::Val::Kind::kMap) return Errorf("invalid exceptions configuration");
  for (const Protection& p : kProtections) {
    std::vector<std::string> actions;
    for (const sdk::Val& v : blocks[0][p.attribute].List()) actions.push_back(v.String());
    if (!actions.empty()) out.push_back({p.key, actions});
  }
  return out;
}

// One object of the protections the answer names, each the first time; none when it names none
// of them.
sdk::Val ExceptionsState(const json::List<api::Exception>& exceptions) {
  // The table is the outer loop, so a protection that it does not name is left out of the state.
  // The inner loop stops at the first match, so a later entry with the same key is ignored.
  std::map<std::string, sdk::Val> block;
  for (const Protection& p : kProtections) {
    for (const auto& e : exceptions) {
      if (e.Protection != p.key) continue;
      block.emplace(p.attribute, sdk::Val(std::vector<std::string>(e.ActionTypes)));
      break;
    }
  }
  // An empty list matches a configuration without an exceptions block; an object with no members
  // would show up as a block that nobody wrote.
  if (block.empty()) return std::vector<sdk::Val>{};
  return std::vector<sdk::Val>{sdk::Val(std::move(block))};
}

// Takes the configuration from the resource's ID and not from config_id, so it also works right
// after an import, when the ID is all there is. It reads the latest version, while Write and
// Delete go to the editable one.
Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceSiemSettingsRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ParseConfigID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(config_id));
  TIVRAK_ASSIGN_OR_RETURN(api::GetSiemSettingsResponse siem,
                          s.CallListed("getSiemSettings", "the SIEM settings", config_id, version, "",
                                       s.client->GetSiemSettings(s.ctx, {config_id, version})));
  return SetAll(d, {{"config_id", sdk::Val::Int64(config_id)},
                    {"enable_siem", siem.EnableSiem},
                    {"enable_for_all_policies", siem.EnableForAllPolicies},
                    {"security_policy_ids", std::vector<std::string>(siem.FirewallPolicyIDs)},
                    // The platform always answers it: false is stored as false, as a create that
                    // writes false stores it.
                    {"enable_truvam_siem", siem.EnabledTruvamSiemEvents},
                    {"include_ja4_fingerprint_to_siem",
                     siem.IncludeJA4FingerprintToSiem ? sdk::Val(*siem.IncludeJA4FingerprintToSiem) : sdk::Val()},
                    {"siem_id", sdk::Val::Int64(siem.SiemDefinitionID)},
                    {"exceptions", ExceptionsState(siem.Exceptions)}});
}

// A flag sent only when the configuration writes it, true or false.
Result<std::optional<bool>> Written(const sdk::ResourceData& d, std::string_view key) {
  // The raw configuration still tells a flag left out from one set to false. Left out gives no
  // value, `false` gives false and `true` gives true; an error other than "not found" is passed
  // on.
  const common::tf::RawConfig raw = common::tf::NewRawConfig(d);
  Result<bool> v = common::tf::GetBoolValue(key, raw);
  if (!v.ok()) {
    if (Is(v.error(), common::tf::ErrValueNotFound())) return std::optional<bool>();
    return v.error();
  }
  return std::optional<bool>(*v);
}

// Serves both create and update. A create takes its IDs from the configuration and must have
// siem_id, while an update takes the configuration from the resource's ID. Apart from that ID on
// create, it stores nothing in the state itself.
Status Write(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, bool create) {
  Step s(ctx, meta, create ? "resourceSiemSettingsCreate" : "resourceSiemSettingsUpdate");
  s.Enter();
  api::UpdateSiemSettingsRequest req;
  if (create) {
    TIVRAK_ASSIGN_OR_RETURN(req.ConfigID, ConfigIDOf(s, d));
    TIVRAK_ASSIGN_OR_RETURN(req.SiemDefinitionID, RequiredInt(d, "siem_id"));
  } else {
    TIVRAK_ASSIGN_OR_RETURN(req.ConfigID, ParseConfigID(d.Id()));
    TIVRAK_ASSIGN_OR_RETURN(req.SiemDefinitionID, OptionalInt(d, "siem_id"));
  }
  TIVRAK_ASSIGN_OR_RETURN(req.EnableSiem, common::tf::GetBoolValue("enable_siem", d));
  TIVRAK_ASSIGN_OR_RETURN(req.EnableForAllPolicies, common::tf::GetBoolValue("enable_for_all_policies", d));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> policies, OptionalStrings(d, "security_policy_ids"));
  req.FirewallPolicyIDs = std::move(policies);
  TIVRAK_ASSIGN_OR_RETURN(req.Exceptions, Exceptions(d));
  TIVRAK_ASSIGN_OR_RETURN(req.EnabledTruvamSiemEvents, Written(d, "enable_truvam_siem"));
  TIVRAK_ASSIGN_OR_RETURN(req.IncludeJA4FingerprintToSiem, Written(d, "include_ja4_fingerprint_to_siem"));
  // Asked for after the arguments have been read, so a bad value fails before an editable version
  // is sought. ConfigID must already be set.
  TIVRAK_ASSIGN_OR_RETURN(req.Version, s.Modifiable(req.ConfigID, kLabel));
  // Each exception's check names its members alone, whichever of the exceptions' sets it is.
  Rehearsal::Wrote(s.ctx, "exceptions", "ActionTypes.actionTypes");
  Rehearsal::Filled(s.ctx, "Protection", "the protection key of the exceptions' set");
  TIVRAK_RETURN_IF_ERROR(
      s.Send(create ? "createSiemSettings" : "updateSiemSettings", s.client->UpdateSiemSettings(s.ctx, req)));
  // Set only once the platform has accepted the settings, so a failed create leaves no ID behind.
  // Read, Write on update and Delete later parse this text back into the configuration's number.
  if (create) d.SetId(std::to_string(req.ConfigID));
  return Ok();
}

// Needs only the configuration and its editable version, and takes none of the other settings from
// the state. The call is reported as "updateSiemSettings", like an update, because the settings
// are switched off and not removed.
Status Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceSiemSettingsDelete");
  s.Enter();
  api::RemoveSiemSettingsRequest req;
  TIVRAK_ASSIGN_OR_RETURN(req.ConfigID, ParseConfigID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(req.Version, s.Modifiable(req.ConfigID, kLabel));
  return s.Send("updateSiemSettings", s.client->RemoveSiemSettings(s.ctx, req));
}

}  // namespace

// The object's members carry no text of their own in the answer, so the attribute names them.
std::string ExceptionsText() {
  std::string names;
  // The separator is empty for the first name only, giving "`ip_geo`, `bot_management`, `rate`"
  // and so on in table order.
  for (const Protection& p : kProtections) names += std::string(names.empty() ? "" : ", ") + "`" + p.attribute + "`";
  return "The action types excluded from SIEM events, per protection: one member per protection (" + names +
         "), each a set of at least one of that protection's action types";
}

sdk::Resource SiemSettingsResource() {
  sdk::SchemaMap exceptions;
  for (const Protection& p : kProtections) {
    // The request's own check of each type, while the configuration is validated.
    const sdk::ValidateDiagFunc known = sdk::Accepting(
        api::ExceptionActionTypes(), "", [](const sdk::Val& v, const tfplugin::value::AttributePath& path) {
          sdk::Diagnostics out;
          // The status becomes a diagnostic at the element's own path, so the message points to
          // the action type at fault and not to the whole block.
          if (Status s = api::ValidateExceptionActionType(v.String()); !s.ok()) {
            out.AddError(s.error().Message(), "", path);
          }
          return out;
        });
    // An empty set is refused here because Exceptions would drop it without a word, and the state
    // read back would then lack a member that the configuration has.
    exceptions.emplace(p.attribute, sdk::SetOf(sdk::String().Validate(known)).Optional().MinItems(1).Description(
                                        std::string("Action types of ") + p.key + " excluded from SIEM events"));
  }
  sdk::CrudFunc read = ReadOrRemove("SIEM Settings", Read);
  // MaxItems(1) on exceptions is what lets Exceptions look at the first block alone and
  // ExceptionsState return at most one object. The import ID is the bare configuration ID, the
  // same text that Write sets as the resource's ID and Read parses.
  return SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"enable_siem", sdk::Bool().Required().Description("Whether to enable SIEM")},
                 {"enable_for_all_policies",
                  sdk::Bool().Required().Description("Whether to enable SIEM on all security policies")},
                 {"security_policy_ids", sdk::SetOf(sdk::String())
                                             .Optional()
                                             .Description("IDs of the security policies for which SIEM is on")},
                 {"enable_truvam_siem",
                  sdk::Bool().Optional().Description("Whether to include bot-management events in SIEM events")},
                 {"include_ja4_fingerprint_to_siem",
                  sdk::Bool().Optional().Description("Whether to include the JA4 fingerprint in SIEM events")},
                 {"siem_id", sdk::Int().Required().Description("ID of the SIEM definition receiving the events")},
                 {"exceptions", sdk::ListOf(sdk::Block(std::move(exceptions)))
                                    .Optional()
                                    .MaxItems(1)
                                    .AttrMode()
                                    .Description(ExceptionsText())}},
      .read = read,
      .write = Write,
      .delete_ = RunDelete(Delete),
      .destroys = tfplugin::value::Destroys::WritesDefaults("in the editable configuration version it writes "
                                                            "the SIEM settings switched off (`enable_siem = "
                                                            "false`, for no policy)"),
      // A create refuses 0; an update sends it.
      .rules = {tfplugin::value::Rule::RequiredWhen("siem_id", tfplugin::value::When::Creating())
                    .At({tfplugin::value::RuleStep::kPlan, tfplugin::value::RuleStep::kApply})
                    .Says("value not found: siem_id")},
      .import_id = tfplugin::value::ImportID("config_id"),
  });
}

}  // namespace tivrak::provider::products::appsec
