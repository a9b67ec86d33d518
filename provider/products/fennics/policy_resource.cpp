// tivrak_fennics_policy: a policy of either API generation (`is_shared`) with the content of its
// latest version. That version is edited in place while it can be, and a new version is added
// once it has been activated (older API) or has become immutable (shared API).
#include <fmt/format.h>

#include <algorithm>

#include "apiclient/errs/problem.h"
#include "apiclient/fennics/fennics.h"
#include "apiclient/fennics/v3/v3.h"
#include "apiclient/log/log.h"
#include "apiclient/session/session.h"
#include "base/json.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/operation.h"
#include "provider/products/fennics/policy.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::fennics {

namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;
namespace tf = common::tf;
namespace older = apiclient::fennics;
namespace shared = apiclient::fennics::v3;
using sdk::Val;

namespace {

constexpr Duration kDefaultTimeout = std::chrono::minutes(90);
constexpr std::string_view kGroupPrefix = "grp_";

const std::vector<std::string> kSharedCodes = {"QENL", "WSTM", "BROD", "SKLV", "TAZM", "GORV"};
const std::vector<std::string> kOlderCodes = {"CRVN", "QENL", "WSTM", "BROD",
                                              "SKLV", "TAZM", "GORV", "ZEVLO"};

// One entry point's call context, bounded by the `timeouts` block.
class PolicyOp : public Operation {
 public:
  PolicyOp(const Context& ctx, const sdk::ResourceData& d, const sdk::Meta& meta, std::string_view name)
      : Operation(ctx, d, meta, name, kDefaultTimeout) {}
};

// The version the last read stored, also while the plan shows it as unknown; 0 when none.
int64_t StoredVersion(const sdk::ResourceData& d) {
  const Val v = d.GetChange("version").first;
  return v.kind() == Val::Kind::kInt || v.kind() == Val::Kind::kInt64 ? v.Int() : 0;
}

Result<int64_t> PolicyID(std::string_view id) { return Atoi(id); }

Result<std::unique_ptr<PolicyStrategy>> Strategy(const sdk::Reader& d, const sdk::Meta& meta) {
  TIVRAK_ASSIGN_OR_RETURN(bool is_shared, tf::GetBoolValue("is_shared", d));
  return StrategyFor(is_shared, meta);
}

std::string WithoutGroupPrefix(std::string_view group) {
  if (group.starts_with(kGroupPrefix)) group.remove_prefix(kGroupPrefix.size());
  return std::string(group);
}

// ---- read ----

Status ReadPolicy(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  PolicyOp op(ctx, d, meta, "resourcePolicyRead");
  op.log().Debug("Reading policy");
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, PolicyID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(std::unique_ptr<PolicyStrategy> strategy, Strategy(d, meta));
  TIVRAK_ASSIGN_OR_RETURN(std::optional<int64_t> latest, strategy->FindLatestPolicyVersion(op.ctx(), id));
  TIVRAK_ASSIGN_OR_RETURN(auto attrs, strategy->ReadPolicy(op.ctx(), id, latest));
  return schemamap::SetAttrs(d, attrs);
}

const sdk::CrudFunc& Read() {
  // A policy gone on either API leaves state with a warning, so the next plan creates it again.
  static const sdk::CrudFunc read = schemamap::ReadOrRemove("Policy", PolicyGone(), ReadPolicy);
  return read;
}

// The diagnostics of a version write: `first` alone, or read's followed by `second`.
sdk::Diagnostics Finish(const VersionWrite& written, const Context& ctx, sdk::ResourceData& d,
                        const sdk::Meta& meta, bool read_on_success) {
  if (written.first) return tfplugin::sdk::DiagFromErr(*written.first);
  if (written.second) {
    sdk::Diagnostics out = schemamap::Run(ReadPolicy)(ctx, d, meta);
    sdk::Diagnostics failed = tfplugin::sdk::DiagFromErr(*written.second);
    out.insert(out.end(), failed.begin(), failed.end());
    return out;
  }
  if (read_on_success) return schemamap::Run(ReadPolicy)(ctx, d, meta);
  return {};
}

// ---- create ----

sdk::Diagnostics Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  PolicyOp op(ctx, d, meta, "resourcePolicyCreate");
  op.log().Debug("Creating policy");
  const auto fail = [](const Error& err) { return tfplugin::sdk::DiagFromErr(err); };
  Result<std::string> code = tf::GetStringValue("fennic_code", d);
  if (!code.ok()) return fail(code.error());
  // The type's rules refused a create without a name.
  const std::string name = d.Get("name").String();
  Result<std::string> group_text = tf::GetStringValue("group_id", d);
  if (!group_text.ok()) return fail(group_text.error());
  Result<int64_t> group = common::str::GetIntID(*group_text, kGroupPrefix);
  if (!group.ok()) return fail(Errorf("invalid group_id provided: {}", Text(group.error())));
  Result<std::unique_ptr<PolicyStrategy>> strategy = Strategy(d, meta);
  if (!strategy.ok()) return fail(strategy.error());
  Result<int64_t> id = (*strategy)->CreatePolicy(op.ctx(), name, *code, *group);
  if (!id.ok()) return fail(id.error());
  // Set from here on: a failure below keeps the new policy in state.
  d.SetId(std::to_string(*id));

  Result<std::string> description = OptionalText("description", d);
  if (!description.ok()) return fail(description.error());
  const bool has_rules = d.GetOk("match_rules").second;
  if (!has_rules && description->empty()) return schemamap::Run(ReadPolicy)(ctx, d, meta);
  Result<std::string> rules = OptionalText("match_rules", d);
  if (!rules.ok()) return fail(rules.error());
  Result<std::shared_ptr<const json::Any>> clean = SanitizedMatchRules(*rules);
  if (!clean.ok()) return fail(clean.error());
  const VersionWrite written = (*strategy)->UpdatePolicyVersion(
      op.ctx(), d, *id, 1, *description, clean->get(), !(*strategy)->IsFirstVersionCreated());
  return Finish(written, ctx, d, meta, true);
}

// ---- update ----

// The version the version step writes: the stored one in place while it can be edited, else a new
// one. A new version the plan did not show (the stored one was activated, or made immutable, after
// the plan) is refused before anything is written: it would leave what refers to `version` behind.
struct VersionStep {
  int64_t stored = 0;
  bool new_version = false;
};
Result<VersionStep> DecideVersion(const PolicyOp& op, const sdk::ResourceData& d, PolicyStrategy& strategy,
                                  int64_t id) {
  VersionStep step{.stored = StoredVersion(d)};
  step.new_version = step.stored == 0;
  if (!step.new_version) {
    TIVRAK_ASSIGN_OR_RETURN(step.new_version, strategy.NewPolicyVersionIsNeeded(op.ctx(), id, step.stored));
  }
  if (step.new_version && d.GetOkExists("version").second) {
    return Errorf(
        "the policy's stored version can no longer be edited since the plan was made (version {} of policy "
        "{}): plan again, and the plan shows the new version the change writes",
        step.stored, id);
  }
  return step;
}

sdk::Diagnostics UpdateVersion(const PolicyOp& op, sdk::ResourceData& d, PolicyStrategy& strategy, int64_t id,
                               const VersionStep& step, const sdk::Meta& meta) {
  Result<std::string> rules = OptionalText("match_rules", d);
  if (!rules.ok()) return tfplugin::sdk::DiagFromErr(rules.error());
  Result<std::string> description = OptionalText("description", d);
  if (!description.ok()) return tfplugin::sdk::DiagFromErr(description.error());
  Result<std::shared_ptr<const json::Any>> clean = SanitizedMatchRules(*rules);
  if (!clean.ok()) return tfplugin::sdk::DiagFromErr(clean.error());
  return Finish(strategy.UpdatePolicyVersion(op.ctx(), d, id, step.stored, *description, clean->get(),
                                             step.new_version),
                op.ctx(), d, meta, false);
}

sdk::Diagnostics Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  PolicyOp op(ctx, d, meta, "resourcePolicyUpdate");
  op.log().Debug("Updating policy");
  const auto fail = [](const Error& err) { return tfplugin::sdk::DiagFromErr(err); };
  if (!d.HasChangesExcept({"timeouts"})) {
    op.log().Debug("Only timeouts were updated, skipping");
    return {};
  }
  Result<std::unique_ptr<PolicyStrategy>> strategy = Strategy(d, meta);
  if (!strategy.ok()) return fail(strategy.error());
  Result<int64_t> id = PolicyID(d.Id());
  if (!id.ok()) return fail(id.error());

  if (d.HasChange("description") &&
      !d.HasChanges({"name", "fennic_code", "match_rule_format", "is_shared", "match_rules", "group_id"})) {
    op.log().Debug("Only description was updated, need to check if the policy version is active");
    if (StoredVersion(d) != 0) {
      // A plan that knew the stored version could not take it dropped the change, or left it to this
      // apply to decide.
      Result<VersionStep> step = DecideVersion(op, d, **strategy, *id);
      if (!step.ok()) return fail(step.error());
      if (step->new_version) {
        op.log().Debug("The policy version is active, disregarding description change");
        return schemamap::Run(ReadPolicy)(ctx, d, meta);
      }
      op.log().Debug("The policy version is not active, proceeding with description change");
      Result<std::string> description = OptionalText("description", d);
      if (!description.ok()) return fail(description.error());
      Result<std::string> rules = OptionalText("match_rules", d);
      if (!rules.ok()) return fail(rules.error());
      Result<std::shared_ptr<const json::Any>> clean = SanitizedMatchRules(*rules);
      if (!clean.ok()) return fail(clean.error());
      return Finish(
          (*strategy)->UpdatePolicyVersion(op.ctx(), d, *id, step->stored, *description, clean->get(), false),
          ctx, d, meta, true);
    }
  }

  // Which version the change writes is decided before anything is written.
  const bool writes_version = d.HasChanges({"description", "match_rules", "match_rule_format"});
  Result<VersionStep> step = VersionStep{};
  if (writes_version) step = DecideVersion(op, d, **strategy, *id);
  if (!step.ok()) return fail(step.error());
  if (d.HasChanges({"name", "group_id"})) {
    Result<std::string> name = tf::GetStringValue("name", d);
    if (!name.ok()) return fail(name.error());
    Result<std::string> group_text = tf::GetStringValue("group_id", d);
    if (!group_text.ok()) return fail(group_text.error());
    Result<int64_t> group = common::str::GetIntID(*group_text, kGroupPrefix);
    if (!group.ok()) return fail(group.error());
    if (Status st = (*strategy)->UpdatePolicy(op.ctx(), *id, *group, *name); !st.ok())
      return fail(st.error());
  }
  if (writes_version) {
    sdk::Diagnostics diags = UpdateVersion(op, d, **strategy, *id, *step, meta);
    if (!diags.empty()) return diags;
  }
  return schemamap::Run(ReadPolicy)(ctx, d, meta);
}

// ---- delete ----

sdk::CrudFunc Delete(Duration deletion_poll) {
  return schemamap::RunDelete(
      PolicyGone(),
      [deletion_poll](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                      common::gone::Destroy& destroy) -> Status {
        PolicyOp op(ctx, d, meta, "resourcePolicyDelete");
        op.log().Debug("Deleting policy");
        TIVRAK_ASSIGN_OR_RETURN(std::unique_ptr<PolicyStrategy> strategy, Strategy(d, meta));
        TIVRAK_ASSIGN_OR_RETURN(int64_t id, PolicyID(d.Id()));
        TIVRAK_RETURN_IF_ERROR(strategy->DeletePolicy(op.ctx(), id, deletion_poll, destroy));
        d.SetId("");
        return Ok();
      });
}

// ---- import ----

// The policy named `name`, looked up in the older API first: a name both generations hold is
// the older API's policy.
Result<std::pair<bool, int64_t>> Discover(const Context& ctx, const sdk::Meta& meta,
                                          const std::string& name) {
  auto m = meta::Must(meta);
  std::string failures;
  {
    auto client = m->Client()->Get(older::Client);
    for (int64_t page = 0;; ++page) {
      older::ListPoliciesRequest req;
      req.PageSize = 1000;
      req.Offset = page;
      Result<json::List<older::Policy>> got = client->ListPolicies(ctx, std::move(req));
      if (!got.ok()) {
        failures += fmt::format("could not list V2 policies: {}\n", got.error().Message());
        break;
      }
      for (const older::Policy& p : *got) {
        if (p.Name == name) return std::pair<bool, int64_t>(false, p.PolicyID);
      }
      if (got->size() < 1000) break;
    }
  }
  {
    auto client = m->Client()->Get(shared::Client);
    for (int64_t page = 0;; ++page) {
      Result<shared::ListPoliciesResponse> got = client->ListPolicies(ctx, {.Page = page, .Size = 1000});
      if (!got.ok()) {
        failures += fmt::format("could not list V3 policies: {}", got.error().Message());
        break;
      }
      for (const shared::Policy& p : got->Content) {
        if (p.Name == name) return std::pair<bool, int64_t>(true, p.ID);
      }
      if (got->Content.size() < 1000) break;
    }
  }
  if (!failures.empty()) return Error::New(failures);
  return Errorf("policy '{}' does not exist", name);
}

Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = meta::Must(meta)->Log({"Fennics", "resourcePolicyImport"});
  log->Debug("Import Policy");
  const std::string name = d.Id();
  if (name.empty()) return Error::New("policy name cannot be empty");
  TIVRAK_ASSIGN_OR_RETURN(auto found, Discover(ctx, meta, name));
  TIVRAK_RETURN_IF_ERROR(StrategyFor(found.first, meta)->SetPolicyType(d));
  d.SetId(std::to_string(found.second));
  return Ok();
}

// ---- plan ----

// Whether the description is the only change: yes, no, or not yet known, where a value that
// decides it is known only at apply.
enum class Only { kNo, kYes, kUndecided };

// What decides it beside the description.
const std::vector<std::string> kBesideDescription = {"name",     "fennic_code", "match_rule_format",
                                                     "is_shared", "group_id",    "match_rules"};

Only OnlyDescriptionChanged(const sdk::ResourceDiff& d, Status& failed) {
  if (!d.HasChange("description")) return Only::kNo;
  bool undecided = false;
  const auto known = [&](const char* key) {
    if (d.NewValueKnown(key)) return true;
    undecided = true;
    return false;
  };
  for (const char* key : {"name", "fennic_code", "match_rule_format", "is_shared"}) {
    if (known(key) && d.HasChange(key)) return Only::kNo;
  }
  if (known("group_id")) {
    const auto [old_group, new_group] = d.GetChange("group_id");
    if (old_group.kind() != Val::Kind::kString || new_group.kind() != Val::Kind::kString) {
      failed = Error::New("unable to cast 'group_id' to string");
      return Only::kNo;
    }
    if (WithoutGroupPrefix(old_group.String()) != WithoutGroupPrefix(new_group.String())) return Only::kNo;
  }
  if (known("match_rules")) {
    const auto [old_rules, new_rules] = d.GetChange("match_rules");
    if (old_rules.kind() != Val::Kind::kString || new_rules.kind() != Val::Kind::kString) {
      failed = Error::New("unable to cast 'match_rules' to string");
      return Only::kNo;
    }
    if (!DiffMatchRules(old_rules.String(), new_rules.String())) return Only::kNo;
  }
  return undecided ? Only::kUndecided : Only::kYes;
}

// A version the apply writes anew: its number and the warnings its validation gives are known only
// then.
Status PlanNewVersion(sdk::ResourceDiff& d) {
  TIVRAK_RETURN_IF_ERROR(d.SetNewComputed("version"));
  return d.SetNewComputed("warnings");
}

// A description change the stored version cannot take alone is dropped: the version stays as it
// is. With another change (the group) it goes into the new version that the version step then
// writes, whose number the plan shows as known only after apply, as it does where no version is
// stored yet. Where what else changes is known only at apply, the change may yet come with a new
// version that carries it, or be dropped: the plan at apply decides, so the description and the
// version are planned as known only then (an unknown agrees with either).
Status SuppressDescriptionChange(const Context& ctx, sdk::ResourceDiff& d, const sdk::Meta& meta) {
  auto log = meta::Must(meta)->Log({"Fennics", "suppressDescriptionChange"});
  Status failed = Ok();
  const Only only = OnlyDescriptionChanged(d, failed);
  if (!failed.ok()) return failed;
  // A change of the rules, their format or the name plans the version unknown already.
  if (!d.HasChange("description") || (only == Only::kNo && !d.NewValueKnown("version"))) return Ok();
  if (only != Only::kNo) {
    log->Debug("Only description was updated, need to check if the policy version is active");
  }
  // Which API holds the policy is not known yet either.
  if (!d.NewValueKnown("is_shared")) {
    if (only != Only::kNo) TIVRAK_RETURN_IF_ERROR(d.SetNewUndecided("description", kBesideDescription));
    return PlanNewVersion(d);
  }
  const Context c = apiclient::session::ContextWithOptions(ctx, {apiclient::session::WithContextLog(log)});
  TIVRAK_ASSIGN_OR_RETURN(bool is_shared, tf::GetBoolValue("is_shared", d));
  std::unique_ptr<PolicyStrategy> strategy = StrategyFor(is_shared, meta);
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, PolicyID(d.Id()));
  const Val version = d.GetChange("version").first;
  const int64_t number =
      version.kind() == Val::Kind::kInt || version.kind() == Val::Kind::kInt64 ? version.Int() : 0;
  if (number == 0) return PlanNewVersion(d);
  TIVRAK_ASSIGN_OR_RETURN(bool needed, strategy->NewPolicyVersionIsNeeded(c, id, number));
  if (!needed) return Ok();
  if (only == Only::kNo) {
    log->Debug("The policy version is active: the change writes a new version");
    return PlanNewVersion(d);
  }
  if (only == Only::kUndecided) {
    log->Debug("The policy version is active and what else changes is known only at apply");
    TIVRAK_RETURN_IF_ERROR(d.SetNewUndecided("description", kBesideDescription));
    return PlanNewVersion(d);
  }
  log->Debug("The policy version is active, disregarding description change");
  return d.Clear("description");
}

// Which API holds a policy, and a shared policy's name, stay as created. Where what decides it is
// known only at apply, the check waits for the apply, which runs it before anything is sent.
void FennicTypeChangesValidation(const value::RuleView& v, sdk::Diagnostics* out) {
  const std::optional<bool> shared_changes = value::Changes(v, "is_shared");
  if (!shared_changes) return;
  if (*shared_changes) {
    return out->AddError(
        "it is impossible to convert shared fennic to legacy one or vice versa; create new policy with "
        "modified "
        "named for target policy type");
  }
  const value::Seen is_shared = v.At("is_shared");
  if (is_shared.text == "true" && value::Changes(v, "name").value_or(false)) {
    out->AddError("it is impossible to rename shared policy");
  }
}

Status FennicCodeValidation(const sdk::ResourceDiff& d, const sdk::Meta&) {
  // Judged by the plan at apply where either is known only then.
  if (!d.NewValueKnown("fennic_code") || !d.NewValueKnown("is_shared")) return Ok();
  const Val is_shared = d.Get("is_shared");
  const bool shared_policy = is_shared.kind() == Val::Kind::kBool && is_shared.Bool();
  const Val code_val = d.Get("fennic_code");
  const std::string code = code_val.kind() == Val::Kind::kString ? code_val.String() : std::string();
  const std::vector<std::string>& accepted = shared_policy ? kSharedCodes : kOlderCodes;
  if (std::any_of(accepted.begin(), accepted.end(),
                  [&](const std::string& c) { return EqualFold(c, code); })) {
    return Ok();
  }
  std::string list;
  for (const std::string& c : accepted) list += (list.empty() ? "" : " ") + c;
  return Errorf("provided fennic code {} cannot be used in {} policy - use one of [{}]", code,
                shared_policy ? "shared" : "legacy", list);
}

bool SuppressMatchRuleFormat(std::string_view, std::string_view old_value, std::string_view new_value,
                             const sdk::ResourceData&) {
  return old_value == new_value || (old_value == "1.0" && new_value.empty());
}

bool SuppressMatchRules(std::string_view, std::string_view old_value, std::string_view new_value,
                        const sdk::ResourceData&) {
  return DiffMatchRules(old_value, new_value);
}

}  // namespace

sdk::Resource PolicyResource(Duration deletion_poll) {
  // Steps word their own diagnostics and the delete waits for the versions to go.
  sdk::Resource r;
  r.schema = {
      {"name", sdk::String().Required().Description("The name of the policy. The name must be unique.")},
      // Any letter case is accepted; the platform answers in upper case, and the plan holds that
      // form so a reference to the code sees no change at apply.
      {"fennic_code",
       sdk::String()
           .Required()
           .Stored(tf::Upper())
           .Description("Code for the type of Fennic (CRVN, QENL, WSTM, BROD, SKLV, TAZM, GORV, or ZEVLO).")},
      {"description",
       sdk::String().Optional().Computed().Description("The description of this specific policy.")},
      // Written with or without "grp_"; the read stores the number alone, and so does the plan.
      {"group_id",
       sdk::String()
           .Required()
           .Stored(tf::WithoutPrefix(std::string(kGroupPrefix)))
           .Validate(tf::AggregateValidations({tf::NotBlank(), tf::PrefixedNumber(std::string(kGroupPrefix))}))
           .Description("Defines the group association for the policy. You must have edit privileges "
                        "for the group.")},
      {"match_rule_format", sdk::String()
                                .Optional()
                                .DiffSuppress(SuppressMatchRuleFormat)
                                .Description("The version of the Fennic specific matchRules.")},
      // The create keeps rules written in another form than the read's (compact, another order),
      // and so does a refresh, which would show them as changed outside Terraform otherwise.
      {"match_rules", sdk::String()
                          .Optional()
                          .DiffSuppress(SuppressMatchRules)
                          .DiffSuppressOnRefresh()
                          .Description("A JSON structure that defines the rules for this policy.")},
      {"is_shared",
       sdk::Bool().Optional().Default(Val(false)).Description("The type of policy that you want to create.")},
      {"fennic_id",
       sdk::Int().Computed().Description(
           "An integer that corresponds to a non-shared Fennics policy type (0 to 9). Not used for "
           "shared policies.")},
      // A new name, format or match rules (compared as their suppression does) is a new version,
      // whose validation gives the warnings anew; so is a description the stored version cannot
      // take, which the plan step finds.
      {"version", sdk::Int()
                      .Computed()
                      .UnknownOnChange({"name", "match_rule_format", "match_rules"})
                      .Description("The version number of the policy.")},
      {"warnings",
       sdk::String().Computed().UnknownOnChange({"match_rules"}).Description("A JSON encoded list of warnings.")},
      {"timeouts", timeouts::Block("Enables to set timeout for processing.")},
  };
  // The host's bound of each step, beside the `timeouts` block that may shorten it.
  r.timeouts = sdk::ResourceTimeout{.default_ = kDefaultTimeout};
  r.create = Create;
  r.read = Read();
  r.update = Update;
  r.delete_ = Delete(deletion_poll);
  r.destroys = tfplugin::value::Destroys::Deletes("the policy, waiting until it is gone");
  r.description =
      "Manages an edge policy, of the older edge-policy API or a shared policy of the newer one, with its "
      "versions and their match rules.";
  r.importer = sdk::Importer{Import};
  r.import_id = tfplugin::value::ImportID({"name", "POLICY_NAME"});
  // The shared API holds no rule format: its versions are written and read without one.
  r.import_stores = {.stores = "An import stores no `warnings`: only a write of a version stores them. "
                               "An import of a shared policy stores no `match_rule_format`, which the shared "
                               "API does not hold.",
                     .apply = "The plan after it shows no change for `warnings`, which the next change that "
                              "writes a version stores. A shared policy's "
                              "configuration that writes `match_rule_format` plans it as an update, which "
                              "writes the version again (a new one where the stored version is immutable).",
                     .match = "Nothing to match: `warnings` is no argument; leave `match_rule_format` out of "
                              "a shared policy's configuration, which sends it nowhere.",
                     .attributes = {{"warnings", tfplugin::value::Stored::kNothing},
                                    {"match_rule_format", tfplugin::value::Stored::kNothing}}};
  r.customize_diff = SuppressDescriptionChange;
  r.stated = {
      tfplugin::value::Stated::Text(
          "description",
          "A change of it alone while the stored version cannot be edited (an older-API version that has "
          "been activated, a shared one made immutable) plans nothing: the description goes with the next "
          "change of `match_rules`, `match_rule_format`, `name` or `group_id`, in the new version that "
          "change makes; while another argument is known only at apply, such a change plans the description "
          "as known after apply, and the plan at apply decides."),
      tfplugin::value::Stated::Text(
          "version",
          "Known only after apply wherever the apply writes a new version: a change of `match_rules`, "
          "`match_rule_format` or `name`, and one of `description` (alone or with `group_id`) while no "
          "version is stored or the stored one cannot be edited."),
      // An older-API policy's import reads it back; a shared policy has none to write.
      tfplugin::value::Stated::StoredByImport("match_rule_format"),
      tfplugin::value::Stated::Text(
          "", "A create refused after the policy is made (its first version) fails and keeps it in state, "
              "tainted. The platform holds a policy's name once, so with `create_before_destroy` every later "
              "apply is refused: leave it off, and the next apply deletes the tainted policy and creates it "
              "again."),
  };
  r.rules = {
      value::Rule::Check("An update keeps `is_shared`, and a shared policy keeps its `name`.",
                         FennicTypeChangesValidation)
          .About({"is_shared", "name"})
          .At({value::RuleStep::kPlan, value::RuleStep::kApply}),
      sdk::PlanCheck(fmt::format("`fennic_code` is one of {} in a shared policy, one of {} in an older-API one "
                                 "(in any letter case).",
                                 value::NameList(kSharedCodes, "or"), value::NameList(kOlderCodes, "or")),
                     FennicCodeValidation)
          .About({"fennic_code", "is_shared"}),
      value::Rule::RequiredWhen("name", value::When::Creating())
          .At({value::RuleStep::kPlan, value::RuleStep::kApply})
          .Says("value not found: name"),
      // What the configuration alone shows, before the create makes the policy.
      value::Rule::Check("`match_rules` is a JSON array of match rules as the policy's API (`is_shared`) takes them.",
                         [](const value::RuleView& v, sdk::Diagnostics* out) {
                           const value::Seen rules = v.At("match_rules");
                           const value::Seen is_shared = v.At("is_shared");
                           if (!rules.set() || is_shared.unknown()) return;
                           if (Status st = DecodableMatchRules(rules.text, is_shared.text == "true"); !st.ok()) {
                             out->AddError(st.error().Message(), "", v.PathOf("match_rules"));
                           }
                         })
          .About({"match_rules", "is_shared"})
          .At(value::RuleStep::kValidate),
      value::Rule::Asks("An apply writes no version its plan did not show: where the stored version was "
                        "activated or made immutable after the plan, the change is refused before anything "
                        "is written, and the next plan shows the new version it writes.")
          .Says("the policy's stored version can no longer be edited since the plan was made")
          .About({"description", "match_rules", "match_rule_format"})
          .At(value::RuleStep::kApply),
      value::Rule::NotChangeable("fennic_code")
          .Says("fennic code cannot be changed after creation, please destroy policy and create new one with "
                "modified `fennic_code`"),
  };
  return r;
}

}  // namespace tivrak::provider::products::fennics
