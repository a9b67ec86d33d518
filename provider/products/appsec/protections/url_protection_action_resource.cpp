// tivrak_appsec_url_protection_action: what one security policy does when a URL protection
// policy's rate threshold is exceeded, and the action of its load shedding. Create and update
// write the pair to the editable version; destroy writes "none" for both.
#include <string>

#include <fmt/format.h>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/core/typed/typed.h"
#include "provider/core/validators/validators.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "provider/products/appsec/protections/protections.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/versions.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
using framework::Int64;
using framework::String;
using typed::Op;

// Manages one entry of a configuration, the action pair that a security policy takes for a URL
// protection policy. Create and update share Write, which checks the load-shedding action against
// the policy's own setting, sends the pair through Put and reads the written version back. Read
// and the check look at the latest version, while Put asks for a modifiable one. Destroy goes
// straight to Put, without the check. A load-shedding action left out of the configuration has to
// stay null in state although "none" is sent for it, and Write and Read both keep to that.
struct ActionModel {
  Int64 config_id;
  String security_policy_id;
  Int64 url_protection_policy_id;
  String max_rate_threshold_action, load_shedding_action;
  TIVRAK_MODEL(ActionModel, config_id, security_policy_id, url_protection_policy_id, max_rate_threshold_action,
               load_shedding_action)
};

constexpr const char* kLabel = "urlProtectionAction";

// One check, so that a value it refuses is one error.
std::vector<framework::ValidatorPtr> ActionRule() {
  // The anchors make the pattern cover the whole text, and `.+` wants at least one character after
  // a prefix: "deny_custom_5" passes, "deny_custom_" and "block" are refused. A new action word
  // has to go into the list, the pattern and the message alike.
  return {framework::Accepting(
      {"alert", "deny", "none"}, "Or `deny_custom_` followed by a custom deny ID, or `challenge_` followed by a challenge ID.",
      framework::StringRegexMatches("^(alert|deny|none|deny_custom_.+|challenge_.+)$",
                                    "must be alert, deny or none, or must start with 'deny_custom_' or 'challenge_' "
                                    "followed by an ID"))};
}

framework::Schema Schema() {
  std::vector<framework::Attribute> attrs = PolicyChildAttributes(
      "url_protection_policy_id", "Unique identifier of the URL protection policy.");
  std::vector<framework::ValidatorPtr> required = ActionRule();
  // Put in front of the action rule, so that an empty text is reported as empty and not just as a
  // failed pattern.
  required.insert(required.begin(), validators::NotEmptyString());
  attrs.push_back(framework::StringAttribute("max_rate_threshold_action")
                      .Required()
                      .Validators(std::move(required))
                      .Description("Action when the maximum rate threshold is exceeded: alert, deny, none, "
                                   "deny_custom_{custom_deny_id} or challenge_{challenge_id}."));
  // Optional without Computed: the provider may not fill in a value that the configuration leaves
  // out, which is why Write and Read keep a null here. Whether the action is required depends on
  // the policy, so CheckLoadShedding decides it at apply.
  attrs.push_back(framework::StringAttribute("load_shedding_action")
                      .Optional()
                      .Validators(ActionRule())
                      .Description("Action of intelligent load shedding: alert, deny, none, "
                                   "deny_custom_{custom_deny_id} or challenge_{challenge_id}."));
  return {.description = "Manage URL Protection Actions for Application Security", .attributes = std::move(attrs)};
}

// A load-shedding action only for a policy that sheds load, and then one is required. The
// policy may change in the same apply (switching load shedding on while the action is set), so
// it is read at apply, after its own update and before the action writes anything.
Status CheckLoadShedding(Op& op, const ActionModel& m) {
  auto client = op.Client(api::Client);
  // The latest version is enough for a check. A refused action has then not yet asked for a
  // version to edit.
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, m.config_id.ValueInt64(), *client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("Unable to read latest config version from API", version.error());
  auto policy = client->GetURLProtectionPolicy(
      op.ctx, {m.config_id.ValueInt64(), *version, m.url_protection_policy_id.ValueInt64()});
  // The platform's answer decides it, and nothing answers a rehearsal: the write's own records
  // are checked.
  if (Rehearsal::Active(op.ctx)) return Ok();
  if (!policy.ok()) {
    return op.AddError("Failed to prepare URL protection action",
                       fmt::format("URL Protection Policy could not be found: {}", policy.error().Message()));
  }
  const std::string action = m.load_shedding_action.ValueString();
  const auto at = framework::AttributePath::Root().Attr("load_shedding_action");
  if (policy->IntelligentLoadShedding && action.empty()) {
    return op.AddError("Missing required attribute",
                       "load_shedding_action is required when intelligent load shedding is enabled for this URL "
                       "protection policy",
                       at);
  }
  // The four cases: shedding on without an action is refused above, on with "alert" passes, off
  // with "alert" is refused here, off with "none" or nothing passes. "none" has to pass with
  // shedding off, since Write sends it for an action left out.
  if (!policy->IntelligentLoadShedding && !action.empty() && action != "none") {
    return op.AddError("Attribute not allowed",
                       "load_shedding_action is not allowed when intelligent load shedding is disabled for this URL "
                       "protection policy",
                       at);
  }
  return Ok();
}

// Key of one entry, used by the read after a write, by the refresh and, copied field by field, by
// the update request, so that the three address the same entry. The braces fill it by position:
// configuration, version, security policy, URL protection policy.
api::GetURLProtectionPolicyActionsRequest Identify(const ActionModel& m, int64_t version) {
  return {m.config_id.ValueInt64(), version, m.security_policy_id.ValueString(), m.url_protection_policy_id.ValueInt64()};
}

// Writes the pair to the editable version and answers that version.
Result<int64_t> Put(Op& op, const ActionModel& m, std::string max_rate, std::string shedding,
                    const std::string& failed) {
  auto client = op.Client(api::Client);
  // Write reads back from the version answered here, which need not be the latest one that the
  // check looked at.
  Result<int64_t> version =
      GetModifiableConfigVersion(op.ctx, m.config_id.ValueInt64(), kLabel, *client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("Unable to read latest config version from API", version.error());
  api::UpdateURLProtectionPolicyActionsRequest req;
  const api::GetURLProtectionPolicyActionsRequest at = Identify(m, *version);
  req.ConfigID = at.ConfigID;
  req.ConfigVersion = at.ConfigVersion;
  req.PolicyID = at.PolicyID;
  req.URLProtectionPolicyID = at.URLProtectionPolicyID;
  req.Body = {std::move(max_rate), std::move(shedding)};
  // These calls pair an attribute with the request field that carries it, and come before the
  // request goes out. The field names are plain texts, so a renamed request field has to be
  // followed here by hand.
  Rehearsal::Wrote(op.ctx, "url_protection_policy_id", "URLProtectionPolicyID");
  Rehearsal::Wrote(op.ctx, "max_rate_threshold_action", "Body.MaxRateThresholdAction");
  auto sent = client->UpdateURLProtectionPolicyActions(op.ctx, req);
  if (!sent.ok()) return op.AddAPIError(failed, sent.error());
  return version;
}

// Create and update: the configured pair ("none" for a load-shedding action not configured),
// then what the editable version holds.
Status Write(Op& op, ActionModel& m, const char* verb) {
  TIVRAK_RETURN_IF_ERROR(CheckLoadShedding(op, m));
  // Worked out before the model is overwritten, because it decides twice: what is sent, and
  // whether the answer may enter the model. Null, unknown and empty count as not set.
  const bool shedding_set = m.load_shedding_action.IsKnown() && !m.load_shedding_action.ValueString().empty();
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Put(op, m, m.max_rate_threshold_action.ValueString(),
                                                shedding_set ? m.load_shedding_action.ValueString() : "none",
                                                fmt::format("Failed to {} URL protection action", verb)));
  // The pair is stored from here on. Marking it before the read-back keeps the resource in state
  // when that read fails.
  op.MarkCreated();
  auto got = op.Client(api::Client)->GetURLProtectionPolicyActions(op.ctx, Identify(m, version));
  if (!got.ok()) {
    return op.AddAPIError(fmt::format("Failed to read URL protection action after {}",
                                      std::string_view(verb) == "create" ? "creation" : "update"),
                          got.error());
  }
  m.max_rate_threshold_action = String::Known(got->MaxRateThresholdAction);
  // With the action left out, "none" is sent and the model still keeps null. Storing the answer
  // would contradict the null that was planned.
  if (shedding_set) m.load_shedding_action = String::Known(got->LoadSheddingAction);
  return Ok();
}

Status Read(Op& op, ActionModel& m) {
  auto client = op.Client(api::Client);
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, m.config_id.ValueInt64(), *client, *op.Cache());
  if (!version.ok()) {
    // A 404 is returned as it came, here and after the actions call, because the resource lists
    // that status under `gone`.
    if (Is(version.error(), api::StatusError(404))) return version.error();
    return op.AddAPIError("Unable to read config version", version.error());
  }
  auto got = client->GetURLProtectionPolicyActions(op.ctx, Identify(m, *version));
  if (!got.ok()) {
    const std::string text = got.error().Message();
    // These two refusals are known by their wording only, so they are tested before the status and
    // become ErrObjectGone.
    if (text.find("incorrect URL Protection Policy ID") != std::string::npos ||
        text.find("no actions found for the specified policy") != std::string::npos) {
      return ErrObjectGone;
    }
    if (Is(got.error(), api::StatusError(404))) return got.error();
    return op.AddAPIError("Failed to read URL protection action", got.error());
  }
  m.max_rate_threshold_action = String::Known(got->MaxRateThresholdAction);
  // Left out of the configuration, the action is what create sent ("none"): it stays null.
  const std::string& shedding = got->LoadSheddingAction;
  // Null with "" or "none" stays null. Null with "deny" takes the answer, so a change made
  // elsewhere shows up in the plan. An import starts from null too: "challenge_3" is stored,
  // "none" is not.
  if (!(m.load_shedding_action.IsNull() && (shedding.empty() || shedding == "none")))
    m.load_shedding_action = String::Known(shedding);
  return Ok();
}

// Built at the first call and then shared, so that the parser in Import and the `import_id` of the
// resource work from one format.
const importid::Format& ActionImportID() {
  static const importid::Format kID = PolicyChildImportID("url protection", "url_protection_policy_id");
  return kID;
}

// Sets the identity alone. Both actions stay null until the read that follows the import fills
// them.
Status Import(Op& op, std::string_view id, ActionModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(PolicyChildID ids, ParsePolicyChildID(op, id, ActionImportID()));
  m.config_id = Int64::Known(ids.config_id);
  m.security_policy_id = String::Known(ids.policy_id);
  m.url_protection_policy_id = Int64::Known(ids.child_id);
  return Ok();
}

}  // namespace

framework::ResourceFactory URLProtectionActionResource() {
  return typed::NewResource<ActionModel>({
      .type_name = "tivrak_appsec_url_protection_action",
      .name = "URL Protection Action",
      .identity = {"config_id", "security_policy_id", "url_protection_policy_id"},
      .import_id = ActionImportID().ImportID(),
      .gone = {ErrObjectGone, api::StatusError(404)},
      .schema = Schema,
      .create = [](Op& op, ActionModel& m) { return Write(op, m, "create"); },
      .read = Read,
      .update = [](Op& op, ActionModel& m, const ActionModel&) { return Write(op, m, "update"); },
      .delete_ = [](Op& op, const ActionModel& m) -> Status {
        // "none" suits a policy with or without load shedding, so the policy is not read and a
        // destroy can't be refused for its setting.
        Result<int64_t> put = Put(op, m, "none", "none", "Failed to delete URL protection action");
        if (!put.ok()) return put.error();
        return Ok();
      },
      .destroys = tfplugin::value::Destroys::WritesDefaults("in the editable configuration version it writes "
                                                            "`none` for both actions"),
      .import = Import,
      .rules = {tfplugin::value::Rule::Asks(
                    "Required when the URL protection policy has intelligent load shedding on, and only `none` when "
                    "it has it off. The policy is read when the action is written, after a change of the policy in "
                    "the same apply, so both can change together.")
                    .About({"load_shedding_action"})
                    .At(tfplugin::value::RuleStep::kApply)},
  });
}

}  // namespace tivrak::provider::products::appsec
