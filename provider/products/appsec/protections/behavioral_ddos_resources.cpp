// tivrak_appsec_behavioral_ddos_profile: one behavioral DDoS profile of a configuration, on the
// profile model the data sources share; tivrak_appsec_behavioral_ddos_action: the action a
// security policy takes when one profile triggers (destroy sets it to "none").
#include <fmt/format.h>

#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/importid/importid.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/appsec/protections/ddos_model.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "provider/products/appsec/protections/protections.h"
#include "provider/products/appsec/protections/typed_values.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/versions.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
namespace value = tfplugin::value;
using framework::Bool;
using framework::Int64;
using framework::String;
using typed::Op;

// Both the profile's own sensitivity and that of each override are validated against this one
// list, so a level added here is accepted in both places. The attribute description spells the
// levels out by hand and has to follow.
const std::vector<std::string> kSensitivities = {"CONSERVATIVE", "MODERATE", "STRICT"};

// ---- the profile ----

framework::Schema ProfileSchema() {
  using framework::BoolAttribute;
  using framework::Int64Attribute;
  using framework::ListAttribute;
  using framework::StringAttribute;
  // Members given this modifier plan as their stored value on an update instead of as unknown. It
  // suits the ID and the creation record, which an update leaves alone; `used`, `update_date` and
  // `updated_by` go without it because their values can move.
  auto kept = [] { return std::vector<framework::PlanModifierPtr>{framework::UseStateForUnknown()}; };
  // These lists are optional but not computed, so one left out of the configuration plans as null
  // rather than unknown.
  auto texts = [](const char* name, const char* description) {
    return ListAttribute(name, value::Type::String()).Optional().Description(description);
  };
  return {
      .description = "Behavioral DDoS Profile resource.",
      .attributes = {
          ConfigIDAttribute(Held::kToItsObject),
          Int64Attribute("behavioral_ddos_profile_id")
              .Computed()
              .PlanModifiers(kept())
              .Description("Unique identifier of the Behavioral DDoS profile."),
          // The platform refuses a profile without a name or a hostname.
          typed::NotEmpty(
              StringAttribute("name").Required().Description("Name of the Behavioral DDoS profile.")),
          StringAttribute("description")
              .OptionalComputed()
              .Description("Description of the Behavioral DDoS profile."),
          StringAttribute("sensitivity")
              .Required()
              .Validators({framework::StringOneOf(kSensitivities)})
              .Description("Sensitivity level: CONSERVATIVE, MODERATE or STRICT."),
          ListAttribute("hostnames", value::Type::String())
              .Required()
              .Validators({framework::ListSizeAtLeast(1)})
              .Description("Hostnames the profile applies to."),
          framework::ListNestedAttribute(
              "bypass_conditions",
              {StringAttribute("type").Required().Description(
                   "Type of condition (e.g., RequestHeaderCondition, NetworkListCondition)."),
               texts("names", "Names to match, e.g. header names."),
               BoolAttribute("name_wildcard")
                   .Optional()
                   .Description("Whether to use wildcard matching for names."),
               texts("values", "Values to match."),
               BoolAttribute("value_case_sensitive")
                   .Optional()
                   .Description("Whether value matching is case sensitive."),
               BoolAttribute("value_wildcard")
                   .Optional()
                   .Description("Whether to use wildcard matching for values."),
               StringAttribute("check_ips")
                   .Optional()
                   .Description("Which IP a NetworkListCondition checks (e.g., connecting, xff)."),
               // The platform answers false for a match never sent.
               BoolAttribute("positive_match")
                   .OptionalComputed()
                   .Description(
                       "Whether this is a positive (true) or negative match. Left out, it is not sent, "
                       "and the platform answers `false`."),
               Int64Attribute("index").OptionalComputed().Description(
                   "Position of this condition in the list. Left out, it is not sent, and the platform gives "
                   "its "
                   "own.")})
              .Optional()
              .Description("Conditions under which a request bypasses the profile's protection."),
          framework::ListNestedAttribute(
              "exceptions", {texts("hosts", "Hostnames to exclude."), texts("paths", "Paths to exclude.")})
              .Optional()
              .Description("Host and path exceptions that bypass the profile."),
          framework::ListNestedAttribute(
              "sensitivity_overrides",
              {StringAttribute("host").Required().Description("The hostname the override applies to."),
               StringAttribute("path").Optional().Description(
                   "The path on `host` that the override applies to."),
               StringAttribute("sensitivity")
                   .Required()
                   .Validators({framework::StringOneOf(kSensitivities)})
                   .Description("The sensitivity used for that host and path instead of the profile's own.")})
              .Optional()
              .Description("Per-host sensitivity overrides."),
          framework::SingleNestedAttribute(
              "suspend", {ListAttribute("hostnames", value::Type::String())
                              .Required()
                              .Description("Hostnames to suspend."),
                          StringAttribute("from_date")
                              .Required()
                              .Description("Start of the window, ISO-8601 (e.g. 2026-09-07T01:01:15Z)."),
                          StringAttribute("to_date").Required().Description(
                              "End of the window, ISO-8601 (e.g. 2026-10-21T01:01:15Z).")})
              .Optional()
              .Description("Scheduled suspension window."),
          BoolAttribute("used").Computed().Description("Whether a security policy uses the profile."),
          StringAttribute("create_date")
              .Computed()
              .PlanModifiers(kept())
              .Description("When the profile was created."),
          StringAttribute("created_by")
              .Computed()
              .PlanModifiers(kept())
              .Description("Who created the profile."),
          StringAttribute("update_date").Computed().Description("When the profile was last updated."),
          StringAttribute("updated_by").Computed().Description("Who last updated the profile."),
      }};
}

// The body from configured values; values not known are left out.
Result<api::BehavioralDDoSProfileDetails> ProfileBody(const DDoSProfileModel& m) {
  // Create and update both send what is built here. Null and unknown members are skipped alike,
  // and the only error that can come back is the marshalling of the conditions.
  api::BehavioralDDoSProfileDetails body;
  body.Name = m.name.ValueString();
  body.Sensitivity = m.sensitivity.ValueString();
  if (m.description.IsKnown()) body.Description = m.description.ValueString();
  body.Hostnames = TextsOf(m.hostnames);
  // A null list skips the whole block and leaves the body's condition text unset. A known empty
  // list still runs through it and marshals a document without conditions.
  if (m.bypass_conditions.IsKnown()) {
    api::BDEBypassCondition document;
    for (const auto& c : *m.bypass_conditions) {
      api::BDEAtomicCondition a;
      // The pointer getters keep a value that was left out apart from a configured `false` or 0,
      // which a plain value could not do.
      a.CheckIPs = c.check_ips.ValueStringPointer();
      a.Type = c.type.ValueString();
      a.Index = c.index.ValueInt64Pointer();
      // A null list and an empty one both leave the member unset, so the request cannot tell them
      // apart. That is why a configured `[]` has to be restored by KeepSame when the record is
      // read back.
      if (c.names.Length() > 0) a.Names = TextsOf(c.names);
      a.NameWildcard = c.name_wildcard.ValueBoolPointer();
      a.PositiveMatch = c.positive_match.ValueBoolPointer();
      if (c.values.Length() > 0) a.Values = TextsOf(c.values);
      a.ValueCase = c.value_case_sensitive.ValueBoolPointer();
      a.ValueWildcard = c.value_wildcard.ValueBoolPointer();
      document.AtomicConditions.push_back(std::move(a));
    }
    // The conditions travel as a JSON document of their own, so they are marshalled here and
    // stored as ready text instead of being assigned as a typed member.
    Result<std::string> text = json::Marshal(document);
    if (!text.ok()) return Errorf("Failed to marshal bypass_conditions: {}", text.error());
    body.BypassCondition.text = *text;
  }
  if (m.exceptions.IsKnown()) {
    // This assignment runs even if the loop below adds nothing, so a configured `[]` still sets
    // the member, while a null list leaves it as constructed.
    body.Exceptions = json::List<api::BehavioralDDoSException>::Empty();
    for (const auto& e : *m.exceptions) body.Exceptions.push_back({TextsOf(e.hosts), TextsOf(e.paths)});
  }
  if (m.sensitivity_overrides.IsKnown()) {
    body.SensitivityOverrides = json::List<api::BehavioralDDoSSensitivityOverride>::Empty();
    for (const auto& o : *m.sensitivity_overrides) {
      // A null path gives the same empty text as a configured `""`, so the difference between the
      // two is lost in the request. KeepSameForms restores it from the plan or the state.
      body.SensitivityOverrides.push_back({o.host.ValueString(), o.path.ValueString(), o.sensitivity.ValueString()});
    }
  }
  // The window is sent as one unit: the schema requires all three members once the block is
  // present, so no member is checked alone.
  if (m.suspend.IsKnown()) {
    body.Suspend = api::BehavioralDDoSSuspend{TextsOf(m.suspend->hostnames), m.suspend->from_date.ValueString(),
                                              m.suspend->to_date.ValueString()};
  }
  return body;
}

// A stored value the platform answers in another form that means the same (an empty list or
// text it leaves out) stays as stored.
void KeepSame(framework::List& platform, const framework::List& mine) {
  // Only a null answer against an empty stored list is replaced. Stored `[]` with a null answer
  // stays `[]`, while stored `["a"]` with a null answer becomes null and so shows up as a
  // difference in the next plan.
  if (platform.IsNull() && mine.IsKnown() && mine.Length() == 0) platform = mine;
}
void KeepSame(String& platform, const String& mine) {
  // The same rule for texts: a stored `""` survives a null answer, but a stored non-empty text
  // does not, so a value removed on the platform is still noticed.
  if (platform.IsNull() && mine.IsKnown() && mine.ValueString().empty()) platform = mine;
}

// The platform's lists in `read`, with the forms of `mine` kept where they mean the same.
void KeepSameForms(DDoSProfileModel& read, const DDoSProfileModel& mine) {
  // `mine` is the stored state when called from ReadProfile and the plan when called from Merge.
  // Only `read` is changed, and the caller decides which of its members to take over.
  KeepSame(read.hostnames, mine.hostnames);
  KeepSame(read.description, mine.description);
  // Entries are paired by position, which means something only if both lists have the same length.
  // With different lengths the answer is taken as it is and the plan shows the change.
  if (read.bypass_conditions.IsKnown() && mine.bypass_conditions.IsKnown() &&
      read.bypass_conditions->size() == mine.bypass_conditions->size()) {
    for (size_t i = 0; i < read.bypass_conditions->size(); ++i) {
      DDoSBypassConditionModel& r = (*read.bypass_conditions)[i];
      const DDoSBypassConditionModel& s = (*mine.bypass_conditions)[i];
      KeepSame(r.names, s.names);
      KeepSame(r.values, s.values);
    }
  }
  if (read.exceptions.IsKnown() && mine.exceptions.IsKnown() && read.exceptions->size() == mine.exceptions->size()) {
    for (size_t i = 0; i < read.exceptions->size(); ++i) {
      KeepSame((*read.exceptions)[i].hosts, (*mine.exceptions)[i].hosts);
      KeepSame((*read.exceptions)[i].paths, (*mine.exceptions)[i].paths);
    }
  }
  // An override's path is left out of the body when empty, and answered as "" then: no path, which
  // a configured "" says as well as one left out.
  if (read.sensitivity_overrides.IsKnown()) {
    // No equal length is asked for here, unlike in the loops above, because each empty path must
    // end up as either null or `""` even when `mine` has no entry at that position. The bounds
    // check below covers the missing entries.
    for (size_t i = 0; i < read.sensitivity_overrides->size(); ++i) {
      String& path = (*read.sensitivity_overrides)[i].path;
      // A path with text is real data and stays as answered; only the empty ones are ambiguous.
      if (!path.ValueString().empty()) continue;
      // With `path = ""` configured at position 0, an empty answer there becomes a known `""`.
      // With the path left out, or with no overrides in `mine` as after an import, it becomes
      // null.
      const bool written_empty = mine.sensitivity_overrides.IsKnown() && i < mine.sensitivity_overrides->size() &&
                                 (*mine.sensitivity_overrides)[i].path.IsKnown() &&
                                 (*mine.sensitivity_overrides)[i].path.ValueString().empty();
      path = written_empty ? String::Known("") : String::Null();
    }
  }
  // A known empty list of conditions is sent as {} and answered as none.
  if (read.bypass_conditions.IsNull() && mine.bypass_conditions.IsKnown() && mine.bypass_conditions->empty())
    read.bypass_conditions = mine.bypass_conditions;
  // The loops above compare only lists that are known on both sides, so a whole list answered as
  // null against a stored `[]` is handled separately here and on the next line.
  if (read.exceptions.IsNull() && mine.exceptions.IsKnown() && mine.exceptions->empty()) read.exceptions = mine.exceptions;
  if (read.sensitivity_overrides.IsNull() && mine.sensitivity_overrides.IsKnown() && mine.sensitivity_overrides->empty())
    read.sensitivity_overrides = mine.sensitivity_overrides;
}

// The summary is more than a message: the exact text that ReadProfile passes makes a 404 come back
// raw, so that it can match the resource's `gone` list. Create and update pass longer texts, so a
// profile missing right after a write is reported as an error. Rewording the text on one side only
// would change how a deleted profile is treated on refresh.
Result<DDoSProfileModel> Fetch(Op& op, api::APPSEC& client, int64_t config_id, int64_t version, int64_t id,
                               const std::string& summary) {
  auto got = client.GetBehavioralDDoSProfile(op.ctx, {config_id, version, id});
  if (!got.ok()) {
    if (summary == "reading behavioral DDoS profile" && Is(got.error(), api::StatusError(404))) return got.error();
    return op.AddAPIError(summary, got.error());
  }
  // Converting the answer can fail too, and such a failure is reported under the caller's summary
  // like a failed request.
  Result<DDoSProfileModel> read = DDoSProfileFromAPI(config_id, *got);
  if (!read.ok()) return op.AddAPIError(summary, read.error());
  return read;
}

// After a write: the plan, with what the plan leaves open (the ID, a description not configured,
// lists not configured, computed members of the conditions) from the platform's record.
void Merge(DDoSProfileModel& m, DDoSProfileModel read) {
  // This has to run before anything is copied. What it contributes here is mainly the override
  // paths: if the plan has no overrides, those from the platform are copied below with empty paths
  // already turned into null. Where the plan holds a known list or text, that value stays in `m`
  // anyway.
  KeepSameForms(read, m);
  m.behavioral_ddos_profile_id = read.behavioral_ddos_profile_id;
  // Known planned values are never overwritten by the answer, because Terraform rejects an apply
  // whose result differs from a known planned value. Members that are not known take what the
  // platform holds.
  if (!m.description.IsKnown()) m.description = read.description;
  if (m.bypass_conditions.IsKnown()) {
    // A configured list keeps its own entries and order; only the unknown members within each
    // entry are filled, from the answered condition at the same position.
    for (size_t i = 0; i < m.bypass_conditions->size(); ++i) {
      DDoSBypassConditionModel& c = (*m.bypass_conditions)[i];
      const bool held = read.bypass_conditions.IsKnown() && i < read.bypass_conditions->size();
      // No unknown value may remain after an apply, so there is a fallback for a shorter answer.
      // With three planned conditions and two answered, the third gets index 0 and a positive
      // match of `false`, if those were left out.
      if (c.index.IsUnknown()) c.index = held ? (*read.bypass_conditions)[i].index : Int64::Known(0);
      if (c.positive_match.IsUnknown())
        c.positive_match = held ? (*read.bypass_conditions)[i].positive_match : Bool::Known(false);
    }
  } else {
    m.bypass_conditions = read.bypass_conditions;
  }
  if (!m.exceptions.IsKnown()) m.exceptions = read.exceptions;
  if (!m.sensitivity_overrides.IsKnown()) m.sensitivity_overrides = read.sensitivity_overrides;
  if (!m.suspend.IsKnown()) m.suspend = read.suspend;
  // These members come from the platform alone, so they are copied without looking at the plan.
  m.used = read.used;
  m.create_date = read.create_date;
  m.created_by = read.created_by;
  m.update_date = read.update_date;
  m.updated_by = read.updated_by;
}

constexpr const char* kProfileLabel = "behavioralDDoSProfile";

// Each write of both resources gets its version here, while the reads use GetLatestConfigVersion.
// A failure is already reported when this returns, so callers only pass the status on.
Result<int64_t> Editable(Op& op, api::APPSEC& client, int64_t config_id, const char* label) {
  Result<int64_t> version = GetModifiableConfigVersion(op.ctx, config_id, label, client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("getting modifiable config version", version.error());
  return version;
}

// The steps are: find the editable version, build the body, create, then read the new profile back
// from that same version. The read supplies the computed members that Merge needs.
Status CreateProfile(Op& op, DDoSProfileModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Editable(op, *client, config_id, kProfileLabel));
  Result<api::BehavioralDDoSProfileDetails> body = ProfileBody(m);
  if (!body.ok()) return op.AddAPIError("Failed to marshal bypass_conditions", body.error());
  auto made = client->CreateBehavioralDDoSProfile(op.ctx, {config_id, version, *body});
  if (!made.ok()) return op.AddAPIError("creating behavioral DDoS profile", made.error());
  // The profile exists from here on: a failure below leaves it in state, tainted.
  Rehearsal::Filled(op.ctx, "ProfileID", "the profile's ID its create answers");
  // Merge sets this member again from the record, but only if the read below succeeds. Setting it
  // now is what keeps the ID in `m` when that read fails.
  m.behavioral_ddos_profile_id = Int64::Known(made->ProfileID);
  TIVRAK_ASSIGN_OR_RETURN(DDoSProfileModel read, Fetch(op, *client, config_id, version, made->ProfileID,
                                                       "reading behavioral DDoS profile after creation"));
  Merge(m, std::move(read));
  return Ok();
}

Status UpdateProfile(Op& op, DDoSProfileModel& m, const DDoSProfileModel& prior) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  // The ID comes from the prior state, where the create or the import put it, so it does not
  // depend on how the plan treats a computed member.
  const int64_t id = prior.behavioral_ddos_profile_id.ValueInt64();
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Editable(op, *client, config_id, kProfileLabel));
  // The body is built from the full plan, not from the differences to `prior`, which serves only
  // for the ID.
  Result<api::BehavioralDDoSProfileDetails> body = ProfileBody(m);
  if (!body.ok()) return op.AddAPIError("Failed to marshal bypass_conditions", body.error());
  Rehearsal::Filled(op.ctx, "ProfileID", "the profile's ID its create gave, in state");
  auto changed = client->UpdateBehavioralDDoSProfile(op.ctx, {config_id, version, id, *body});
  if (!changed.ok()) return op.AddAPIError("updating behavioral DDoS profile", changed.error());
  // The read uses the version just written to, so the merged record reflects this update.
  TIVRAK_ASSIGN_OR_RETURN(DDoSProfileModel read,
                          Fetch(op, *client, config_id, version, id, "reading behavioral DDoS profile after update"));
  Merge(m, std::move(read));
  return Ok();
}

// Everything the platform holds, in the stored forms where they mean the same.
Status ReadProfile(Op& op, DDoSProfileModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  // A refresh looks at the latest version and does not ask for an editable one, so it goes without
  // the step that the writes need.
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, *client, *op.Cache());
  if (!version.ok()) {
    // A 404 for the configuration is returned without being reported, so it matches the `gone`
    // list and the profile is treated as removed. Other failures are reported as errors.
    if (Is(version.error(), api::StatusError(404))) return version.error();
    return op.AddAPIError("getting latest config version", version.error());
  }
  TIVRAK_ASSIGN_OR_RETURN(DDoSProfileModel read,
                          Fetch(op, *client, config_id, *version, m.behavioral_ddos_profile_id.ValueInt64(),
                                "reading behavioral DDoS profile"));
  // `m` still holds the stored values at this point, and they are what the answer is compared
  // with, so this call must come before the assignments below. After an import only the two IDs
  // are set, so there is no stored form to keep.
  KeepSameForms(read, m);
  // Unlike Merge, a refresh takes the configured members from the platform as well; this is how
  // changes made outside Terraform become visible in the next plan.
  m.name = read.name;
  m.description = read.description;
  m.sensitivity = read.sensitivity;
  m.hostnames = read.hostnames;
  m.bypass_conditions = read.bypass_conditions;
  m.exceptions = read.exceptions;
  m.sensitivity_overrides = read.sensitivity_overrides;
  m.suspend = read.suspend;
  m.used = read.used;
  // An answer without a creation date leaves the stored creation record in place. Both members
  // hang on the date, so date and author are replaced together or not at all.
  if (!read.create_date.ValueString().empty()) {
    m.create_date = read.create_date;
    m.created_by = read.created_by;
  }
  m.update_date = read.update_date;
  m.updated_by = read.updated_by;
  return Ok();
}

Status DeleteProfile(Op& op, const DDoSProfileModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  // The delete request names this one version, so the removal is addressed to the editable version
  // alone.
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Editable(op, *client, config_id, kProfileLabel));
  Status deleted =
      client->DeleteBehavioralDDoSProfile(op.ctx, {config_id, version, m.behavioral_ddos_profile_id.ValueInt64()});
  if (!deleted.ok()) return op.AddAPIError("deleting behavioral DDoS profile", deleted.error());
  return Ok();
}

const importid::Format& ProfileImportID() {
  // Built on the first call and then shared by the resource's registration and ImportProfile, so
  // the form shown to users and the form parsed are the same object. `123:456` gives configuration
  // 123 and profile 456; `123` alone fails the count, and `12a:456` fails the first part.
  // ImportProfile reads the parts by position, so their order matters.
  static const importid::Format kID =
      importid::Format(
          ":", {importid::Part("<config_id>")
                    .Int()
                    .Say({"invalid config ID", "{value:q} is not a valid int64: the import ID is '{form}'"})
                    .Attribute("config_id"),
                importid::Part("<behavioral_ddos_profile_id>")
                    .Int()
                    .Say({"invalid profile ID", "{value:q} is not a valid int64: the import ID is '{form}'"})
                    .Attribute("behavioral_ddos_profile_id")})
          .WrongCount({"invalid import ID", "import ID must be in the form '{form}'"});
  return kID;
}

// The platform takes a profile whole, so an update without a description clears it: one written
// null after the profile held one is planned cleared, and the plan says what the update does.
Status PlanProfile(Op&, typed::Change<DDoSProfileModel>& c) {
  // The configuration is tested, not the plan, because `description` is also computed: when it is
  // left out, the planned value need not be null. At create this is skipped, the value stays open,
  // and Merge fills it from the platform.
  if (c.IsUpdate() && c.config != nullptr && c.config->description.IsNull())
    c.plan->description = String::Null();
  return Ok();
}

Status ImportProfile(Op& op, std::string_view id, DDoSProfileModel& m) {
  Result<importid::Parts> parts = ProfileImportID().Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  // Only the identity is set here. ReadProfile needs no more than these two members to fetch the
  // profile and fill in the rest.
  m.config_id = Int64::Known(parts->Int(0));
  m.behavioral_ddos_profile_id = Int64::Known(parts->Int(1));
  return Ok();
}

// ---- the action ----

struct ActionModel {
  // The first three members identify the action and `action` is the only setting. The remaining
  // three are copies of the profile's data, held for display and never sent.
  Int64 config_id;
  String security_policy_id;
  Int64 behavioral_ddos_profile_id;
  String action, profile_name, sensitivity;
  Int64 hostname_count;
  // Each member is named again here, so a new one has to be added to this list as well as to the
  // struct and ActionSchema.
  TIVRAK_MODEL(ActionModel, config_id, security_policy_id, behavioral_ddos_profile_id, action, profile_name,
               sensitivity, hostname_count)
};

constexpr const char* kActionLabel = "behavioralDDoSAction";

framework::Schema ActionSchema() {
  // The shared helper supplies the identifying attributes, including `config_id` and
  // `security_policy_id`, which are not declared again below.
  std::vector<framework::Attribute> attrs =
      PolicyChildAttributes("behavioral_ddos_profile_id", "Unique identifier of the Behavioral DDoS profile.");
  // `none` is accepted as a configured value too, so a resource may stay in state with the same
  // action that a destroy writes.
  attrs.push_back(framework::StringAttribute("action")
                      .Required()
                      .Validators({framework::StringOneOf({"alert", "deny", "none"})})
                      .Description("Action when the profile triggers: alert, deny or none."));
  attrs.push_back(Computed("profile_name", "Name of the Behavioral DDoS profile."));
  attrs.push_back(Computed("sensitivity", "Sensitivity level of the Behavioral DDoS profile."));
  attrs.push_back(framework::Int64Attribute("hostname_count")
                      .Computed()
                      .Description("Number of hostnames the Behavioral DDoS profile applies to."));
  return {.description = "Behavioral DDoS Action resource.", .attributes = std::move(attrs)};
}

// Create, update and delete all end in this one update request. The action is a parameter of its
// own because a delete sends `none` whatever the model holds, and `failed` names the operation in
// the reported error.
Status PutAction(Op& op, ActionModel& m, const std::string& action, const std::string& failed) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Editable(op, *client, config_id, kActionLabel));
  auto req = VersionRequest<api::UpdateBehavioralDDoSActionRequest>(config_id, version,
                                                                    m.security_policy_id.ValueString());
  // These two lines mirror the two assignments that follow, attribute name against request member,
  // so they must be changed together.
  Rehearsal::Wrote(op.ctx, "behavioral_ddos_profile_id", "ProfileID");
  Rehearsal::Wrote(op.ctx, "action", "Body.Action");
  req.ProfileID = m.behavioral_ddos_profile_id.ValueInt64();
  req.Body.Action = action;
  auto set = client->UpdateBehavioralDDoSAction(op.ctx, req);
  if (!set.ok()) return op.AddAPIError(failed, set.error());
  // The state takes what the platform answered, not what was sent. This answer also carries the
  // profile's name, sensitivity and hostname count, so no second request is needed, unlike in
  // ReadAction.
  m.action = String::Known(set->Action);
  m.profile_name = String::Known(set->Name);
  m.sensitivity = String::Known(set->Sensitivity);
  m.hostname_count = Int64::Known(set->HostnameCount);
  return Ok();
}

// A profile the policy no longer lists an action for, or that is gone, removes the action.
Status ReadAction(Op& op, ActionModel& m) {
  // Two reads at the same version are combined: the action itself, then the profile for the three
  // descriptive members. If either object is missing, the whole resource counts as gone.
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  const int64_t profile_id = m.behavioral_ddos_profile_id.ValueInt64();
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, *client, *op.Cache());
  if (!version.ok()) {
    if (Is(version.error(), api::StatusError(404))) return version.error();
    return op.AddAPIError("getting latest config version", version.error());
  }
  auto action =
      client->GetBehavioralDDoSAction(op.ctx, {config_id, *version, m.security_policy_id.ValueString(), profile_id});
  if (!action.ok()) {
    if (Is(action.error(), api::StatusError(404))) return action.error();
    // A missing profile can also be told by the message instead of the status. The ID is part of
    // the text searched for: for profile 42 it is "profile with ID 42 not found", which a message
    // about 142 or 421 does not contain.
    if (action.error().Message().find(fmt::format("profile with ID {} not found", profile_id)) != std::string::npos)
      return ErrObjectGone;
    return op.AddAPIError("reading behavioral DDoS action", action.error());
  }
  auto profile = client->GetBehavioralDDoSProfile(op.ctx, {config_id, *version, profile_id});
  if (!profile.ok()) {
    if (Is(profile.error(), api::StatusError(404))) return profile.error();
    return op.AddAPIError("reading behavioral DDoS profile", profile.error());
  }
  // The model is written only after both reads have succeeded, so a failure above leaves the
  // stored values untouched.
  m.action = String::Known(action->Action);
  m.profile_name = String::Known(profile->Name);
  m.sensitivity = String::Known(profile->Sensitivity);
  // The count is taken from the profile's own hostname list here, whereas PutAction uses the count
  // in the update's answer.
  m.hostname_count = Int64::Known(static_cast<int64_t>(profile->Hostnames.size()));
  return Ok();
}

const importid::Format& ActionImportID() {
  // One shared object serves both the registration and ImportAction, so the form that is announced
  // and the form that is parsed cannot drift apart.
  static const importid::Format kID =
      PolicyChildImportID("behavioral DDoS profile", "behavioral_ddos_profile_id",
                          "invalid import ID {id:q}: should be '{form}'");
  return kID;
}

Status ImportAction(Op& op, std::string_view id, ActionModel& m) {
  // The parser is given `op` and its status is passed on unchanged; on failure nothing has been
  // written to the model.
  TIVRAK_ASSIGN_OR_RETURN(PolicyChildID ids, ParsePolicyChildID(op, id, ActionImportID()));
  // These three members are all that ReadAction needs to fill in the action and the profile's
  // data.
  m.config_id = Int64::Known(ids.config_id);
  m.security_policy_id = String::Known(ids.policy_id);
  m.behavioral_ddos_profile_id = Int64::Known(ids.child_id);
  return Ok();
}

}  // namespace

framework::ResourceFactory BehavioralDDoSProfileResource() {
  // The lifecycle functions are tied together here. The `gone` list is the counterpart of the 404s
  // that ReadProfile and Fetch return raw, and `modify_plan` is what makes a removed description
  // appear in the plan as cleared.
  return typed::NewResource<DDoSProfileModel>({
      .type_name = "tivrak_appsec_behavioral_ddos_profile",
      .name = "Behavioral DDoS Profile",
      .identity = {"config_id", "behavioral_ddos_profile_id"},
      .import_id = ProfileImportID().ImportID(),
      .gone = {api::StatusError(404)},
      .schema = ProfileSchema,
      .create = CreateProfile,
      .read = ReadProfile,
      .update = UpdateProfile,
      .delete_ = DeleteProfile,
      .destroys = tfplugin::value::Destroys::Deletes("the profile from the editable configuration version"),
      .import = ImportProfile,
      .stated = {tfplugin::value::Stated::Text(
          "description",
          "Left out at create, the platform's description, if it gives one, is stored. Written "
          "`null` or left out after the profile held one, the update clears it.")},
      .modify_plan = PlanProfile,
  });
}

framework::ResourceFactory BehavioralDDoSActionResource() {
  // `gone` lists ErrObjectGone next to the 404 because ReadAction returns it when only the message
  // text tells that the profile is missing; without that entry such a refresh would not match.
  return typed::NewResource<ActionModel>({
      .type_name = "tivrak_appsec_behavioral_ddos_action",
      .name = "Behavioral DDoS Action",
      .identity = {"config_id", "security_policy_id", "behavioral_ddos_profile_id"},
      .import_id = ActionImportID().ImportID(),
      .gone = {ErrObjectGone, api::StatusError(404)},
      .schema = ActionSchema,
      .create = [](Op& op, ActionModel& m) -> Status {
        TIVRAK_RETURN_IF_ERROR(PutAction(op, m, m.action.ValueString(), "creating behavioral DDoS action"));
        // Reached only when the write succeeded, since a failed PutAction has already returned on
        // the line above.
        op.MarkCreated();
        return Ok();
      },
      .read = ReadAction,
      .update =
          [](Op& op, ActionModel& m, const ActionModel&) {
            return PutAction(op, m, m.action.ValueString(), "updating behavioral DDoS action");
          },
      .delete_ =
          [](Op& op, const ActionModel& state) {
            // PutAction writes the platform's answer into its model, and the state is const here,
            // so it works on a copy that is dropped afterwards.
            ActionModel m = state;
            // The policy's entry is not deleted but set to `none`, through the same request that
            // create and update use.
            return PutAction(op, m, "none", "deleting behavioral DDoS action");
          },
      .destroys = tfplugin::value::Destroys::WritesDefaults("in the editable configuration version it writes "
                                                            "`action = \"none\"`"),
      .import = ImportAction,
      .stated = {tfplugin::value::Stated::Text(
          "", "`profile_name`, `sensitivity` and `hostname_count` are the profile's as the action last read or wrote "
              "them: a change of the profile in the same apply shows in them only at the next refresh (the next plan, "
              "or `terraform apply -refresh-only`); read the new values from the profile resource itself.")},
  });
}

}  // namespace tivrak::provider::products::appsec
