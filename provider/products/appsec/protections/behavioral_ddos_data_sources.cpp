// The behavioral DDoS profiles of a configuration (one by ID, or all) and the actions a security
// policy takes for them (one profile's, or all), read from the latest version.
#include <map>
#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"
#include "provider/core/common/convert/convert.h"
#include "provider/core/typed/typed.h"
#include "provider/products/appsec/protections/ddos_model.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "provider/products/appsec/protections/protections.h"
#include "provider/products/appsec/protections/typed_values.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
namespace value = tfplugin::value;
using framework::Attribute;
using framework::Int64;
using framework::String;
using typed::Op;

// Holds the single input, config_id, and the list the read fills. The elements are the same
// DDoSProfileModel that the data source for one profile uses at its top level, so each of them
// repeats config_id.
struct DDoSProfilesModel {
  Int64 config_id;
  framework::Nested<std::vector<DDoSProfileModel>> behavioral_ddos_profiles;
  TIVRAK_MODEL(DDoSProfilesModel, config_id, behavioral_ddos_profiles)
};

// The three IDs come from the configuration; the other four fields are filled by the read, the
// action from the policy's record and the rest from the profile.
struct DDoSActionModel {
  Int64 config_id;
  String security_policy_id;
  Int64 behavioral_ddos_profile_id;
  String action, profile_name, sensitivity;
  Int64 hostname_count;
  TIVRAK_MODEL(DDoSActionModel, config_id, security_policy_id, behavioral_ddos_profile_id, action,
               profile_name, sensitivity, hostname_count)
};

// One element of the actions list. It leaves out the configuration and policy IDs, which
// DDoSActionsModel holds once for all elements. The read fills it by position, and three
// neighbouring fields are Strings, so reordering them would still compile and would put the values
// under the wrong names.
struct DDoSActionEntryModel {
  Int64 behavioral_ddos_profile_id;
  String action, profile_name, sensitivity;
  Int64 hostname_count;
  TIVRAK_MODEL(DDoSActionEntryModel, behavioral_ddos_profile_id, action, profile_name, sensitivity,
               hostname_count)
};

// config_id and security_policy_id choose the policy; the read fills the list from two answers
// joined by profile ID.
struct DDoSActionsModel {
  Int64 config_id;
  String security_policy_id;
  framework::Nested<std::vector<DDoSActionEntryModel>> behavioral_ddos_actions;
  TIVRAK_MODEL(DDoSActionsModel, config_id, security_policy_id, behavioral_ddos_actions)
};

}  // namespace

// Builds one schema for two uses, so that a profile looks the same alone and as a list element.
// Only the two IDs depend on the argument: with ReadAs::kOne they are what the user supplies to
// find the profile, and with any other value they are results like the rest. The attribute names
// have to agree with the fields of DDoSProfileModel that DDoSProfileFromAPI fills.
std::vector<Attribute> DDoSProfileAttributes(ReadAs read) {
  const bool identified = read == ReadAs::kOne;
  // Makes an ID attribute that is Required for a single lookup and Computed in a list, where the
  // user names no profile. The flag is captured by value and the attribute is moved through the
  // last builder call, not copied.
  auto id = [identified](const char* name, const char* description) {
    Attribute a = framework::Int64Attribute(name).Description(description);
    return identified ? std::move(a).Required() : std::move(a).Computed();
  };
  return {
      id("config_id", "Unique identifier of the security configuration."),
      id("behavioral_ddos_profile_id", "Unique identifier of the Behavioral DDoS profile."),
      Computed("name", "Name of the Behavioral DDoS profile."),
      Computed("description", "Description of the Behavioral DDoS profile."),
      Computed("sensitivity", "Sensitivity level of the Behavioral DDoS profile."),
      ComputedStrings("hostnames", "List of hostnames the profile applies to."),
      framework::ListNestedAttribute(
          "bypass_conditions",
          {Computed("type", "Type of condition (e.g., RequestHeaderCondition, NetworkListCondition)."),
           ComputedStrings("names", "List of names to match."),
           ComputedBool("name_wildcard", "Whether to use wildcard matching for names."),
           ComputedStrings("values", "List of values to match."),
           ComputedBool("value_case_sensitive", "Whether value matching is case sensitive."),
           ComputedBool("value_wildcard", "Whether to use wildcard matching for values."),
           Computed("check_ips", "Which IP to check for NetworkListCondition (e.g., connecting, xff)."),
           ComputedBool("positive_match",
                        "Whether this is a positive match (true) or negative match (false)."),
           framework::Int64Attribute("index").Computed().Description(
               "Position of this condition in the list.")})
          .Computed()
          .Description("List of bypass conditions for the profile."),
      framework::ListNestedAttribute("exceptions", {ComputedStrings("hosts", "List of hostnames to exclude."),
                                                    ComputedStrings("paths", "List of paths to exclude.")})
          .Computed()
          .Description("List of host/path exceptions."),
      framework::ListNestedAttribute("sensitivity_overrides",
                                     {Computed("host", "Hostname for the sensitivity override."),
                                      Computed("path", "Path for the sensitivity override."),
                                      Computed("sensitivity", "Sensitivity level override.")})
          .Computed()
          .Description("List of per-host sensitivity overrides."),
      framework::SingleNestedAttribute(
          "suspend", {ComputedStrings("hostnames", "Hostnames to suspend."),
                      Computed("from_date", "Start of the suspension window (ISO-8601 string)."),
                      Computed("to_date", "End of the suspension window (ISO-8601 string).")})
          .Computed()
          .Description("Scheduled suspension window."),
      ComputedBool("used", "Whether the profile is in use."),
      Computed("create_date", "Timestamp when the profile was created."),
      Computed("created_by", "User who created the profile."),
      Computed("update_date", "Timestamp when the profile was last updated."),
      Computed("updated_by", "User who last updated the profile."),
  };
}

// Turns one profile of the API into the model; both profile data sources go through it, so a
// change here shows in both. The configuration ID is passed in because it is taken from the
// request, not from the profile. Optional blocks are created only when the answer has something
// for them, and the one step that can fail is decoding the bypass condition.
Result<DDoSProfileModel> DDoSProfileFromAPI(int64_t config_id, const api::BehavioralDDoSProfileDetails& p) {
  DDoSProfileModel m;
  m.config_id = Int64::Known(config_id);
  m.behavioral_ddos_profile_id = Int64::Known(p.ProfileID);
  m.name = String::Known(p.Name);
  // An empty description is stored as null, while the name and sensitivity next to it stay known
  // strings even when empty.
  m.description = common::convert::NullIfEmpty(p.Description);
  m.sensitivity = String::Known(p.Sensitivity);
  m.hostnames = TextListOrNull(p.Hostnames);
  // The bypass condition arrives as raw JSON text and is decoded here. Both no text and the
  // literal null mean there is none; skipping them leaves bypass_conditions unset and keeps an
  // empty text from reaching the decoder, which would reject it as invalid JSON.
  if (!p.BypassCondition.text.empty() && p.BypassCondition.text != "null") {
    api::BDEBypassConditionResp bypass;
    Status decoded = json::Unmarshal(p.BypassCondition.text, bypass);
    // A condition that doesn't decode fails the whole conversion and names the profile, which
    // matters in the list read, where one such profile ends the read for all.
    if (!decoded.ok())
      return Errorf("bypass condition of behavioral DDoS profile {}: {}", p.ProfileID, decoded.error());
    // An object without atomic conditions, such as {}, ends up the same as no condition at all:
    // the list stays unset instead of becoming an empty one.
    if (!bypass.AtomicConditions.empty()) {
      auto& conditions = m.bypass_conditions.emplace();
      for (const auto& c : bypass.AtomicConditions) {
        // The fields are set by name because several neighbours share a type. The wildcard and
        // case flags and CheckIPs go through conversions for values that may be absent, whereas
        // PositiveMatch and Index are stored as known values in each condition.
        conditions.push_back({.type = String::Known(c.Type),
                              .names = TextList(c.Names),
                              .name_wildcard = OptionalBool(c.NameWildcard),
                              .values = TextList(c.Values),
                              .value_case_sensitive = OptionalBool(c.ValueCase),
                              .value_wildcard = OptionalBool(c.ValueWildcard),
                              .check_ips = String::FromPointer(c.CheckIPs),
                              .positive_match = framework::Bool::Known(c.PositiveMatch),
                              .index = Int64::Known(c.Index)});
      }
    }
  }
  // As with the conditions, no exceptions leaves the list unset. Hosts and paths are given by
  // position and have the same type, so their order must follow the model's.
  if (!p.Exceptions.empty()) {
    auto& exceptions = m.exceptions.emplace();
    for (const auto& e : p.Exceptions) exceptions.push_back({TextListOrNull(e.Hosts), TextListOrNull(e.Paths)});
  }
  if (!p.SensitivityOverrides.empty()) {
    auto& overrides = m.sensitivity_overrides.emplace();
    // Three Strings are filled by position here: host, path, sensitivity. All are stored as known,
    // so an override with an empty path holds an empty string and not null.
    for (const auto& o : p.SensitivityOverrides) {
      overrides.push_back({String::Known(o.Host), String::Known(o.Path), String::Known(o.Sensitivity)});
    }
  }
  // Without a suspension the block stays unset. Its two dates are passed on as the text the API
  // gave, with no parsing or change of time zone.
  if (p.Suspend) {
    m.suspend = DDoSSuspendModel{TextListOrNull(p.Suspend->Hostnames), String::Known(p.Suspend->FromDate),
                                 String::Known(p.Suspend->ToDate)};
  }
  // A profile whose answer doesn't say whether it is used is reported as unused, so false here
  // covers both cases.
  m.used = framework::Bool::Known(p.Used.value_or(false));
  m.create_date = String::Known(p.CreateDate);
  m.created_by = String::Known(p.CreatedBy);
  m.update_date = String::Known(p.UpdateDate);
  m.updated_by = String::Known(p.UpdatedBy);
  return m;
}

// Reads one profile by its ID from the latest version of the configuration. An ID that matches
// nothing is an error, since the user asked for that very profile.
framework::DataSourceFactory BehavioralDDoSProfileDataSource() {
  return typed::NewDataSource<DDoSProfileModel>({
      .type_name = "tivrak_appsec_behavioral_ddos_profile",
      .name = "Behavioral DDoS Profile",
      .schema =
          [] {
            // kOne makes both IDs Required, and the read relies on that when it takes their values
            // from the model.
            return framework::Schema{.description = "Behavioral DDoS Profile data source.",
                                     .attributes = DDoSProfileAttributes(ReadAs::kOne)};
          },
      .nothing_matches = typed::NothingMatches::Error(),
      .read = [](Op& op, DDoSProfileModel& m) -> Status {
        auto client = op.Client(api::Client);
        const int64_t config_id = m.config_id.ValueInt64();
        // The version is looked up on each read, as the schema has no version argument. A failed
        // lookup returns from the read at once, before the profile is requested.
        TIVRAK_ASSIGN_OR_RETURN(int64_t version, LatestVersion(op, *client, config_id, "getting latest config version"));
        auto got = client->GetBehavioralDDoSProfile(
            op.ctx, {config_id, version, m.behavioral_ddos_profile_id.ValueInt64()});
        if (!got.ok()) return op.AddAPIError("reading behavioral DDoS profile", got.error());
        auto built = DDoSProfileFromAPI(config_id, *got);
        // A conversion failure is reported under the same heading as a failed request; the error
        // text itself tells them apart, as it names the bypass condition.
        if (!built.ok()) return op.AddAPIError("reading behavioral DDoS profile", built.error());
        // Replaces the whole model, the two IDs included: config_id comes back through the
        // argument above, and the profile ID is the one in the answer.
        m = std::move(*built);
        return Ok();
      },
  });
}

// Reads all profiles of a configuration with one list call, then converts them one after another
// in the order of the answer. Finding none is a valid result here, unlike in the lookup by ID.
framework::DataSourceFactory BehavioralDDoSProfilesDataSource() {
  return typed::NewDataSource<DDoSProfilesModel>({
      .type_name = "tivrak_appsec_behavioral_ddos_profiles",
      .name = "Behavioral DDoS Profiles",
      .schema =
          [] {
            // With kListElement the IDs inside the elements are Computed, so config_id at the top
            // is the only value the user gives.
            return framework::Schema{
                .description = "Behavioral DDoS profiles data source.",
                .attributes = {ConfigIDAttribute(Held::kNot),
                               framework::ListNestedAttribute("behavioral_ddos_profiles",
                                                              DDoSProfileAttributes(ReadAs::kListElement))
                                   .Computed()
                                   .Description("List of Behavioral DDoS profiles with full details.")}};
          },
      .nothing_matches =
          typed::NothingMatches::Empty("behavioral_ddos_profiles").UnknownParent({"config_id"}),
      .read = [](Op& op, DDoSProfilesModel& m) -> Status {
        auto client = op.Client(api::Client);
        const int64_t config_id = m.config_id.ValueInt64();
        TIVRAK_ASSIGN_OR_RETURN(int64_t version, LatestVersion(op, *client, config_id, "getting latest config version"));
        auto got = client->ListBehavioralDDoSProfiles(op.ctx, {config_id, version});
        if (!got.ok()) return op.AddAPIError("listing behavioral DDoS profiles", got.error());
        // Collected apart from the model and moved in after the loop, so a profile that fails to
        // convert ends the read without leaving a partial list in the model.
        std::vector<DDoSProfileModel> profiles;
        for (const auto& p : got->BehavioralDdosProfiles) {
          auto built = DDoSProfileFromAPI(config_id, p);
          if (!built.ok()) return op.AddAPIError("listing behavioral DDoS profiles", built.error());
          profiles.push_back(std::move(*built));
        }
        // Assigned even when the vector is empty: a configuration without profiles gives a list
        // with no elements, not an unset one.
        m.behavioral_ddos_profiles = std::move(profiles);
        return Ok();
      },
  });
}

// Reads the action one policy takes for one profile, then the profile itself for its name,
// sensitivity and number of hostnames. Both requests have to succeed; the result is never filled
// from the action record alone.
framework::DataSourceFactory BehavioralDDoSActionDataSource() {
  return typed::NewDataSource<DDoSActionModel>({
      .type_name = "tivrak_appsec_behavioral_ddos_action",
      .name = "Behavioral DDoS Action",
      .schema =
          [] {
            return framework::Schema{
                .description = "Behavioral DDoS action data source.",
                .attributes = {
                    ConfigIDAttribute(Held::kNot), PolicyIDAttribute(Held::kNot),
                    framework::Int64Attribute("behavioral_ddos_profile_id")
                        .Required()
                        .Description("Unique identifier of the Behavioral DDoS profile for which to return "
                                     "action information."),
                    Computed("action", "Action applied when the Behavioral DDoS profile is triggered."),
                    Computed("profile_name", "Name of the Behavioral DDoS profile."),
                    Computed(
                        "sensitivity",
                        "Sensitivity level of the Behavioral DDoS profile (CONSERVATIVE, MODERATE, STRICT)."),
                    framework::Int64Attribute("hostname_count")
                        .Computed()
                        .Description("Number of hostnames the Behavioral DDoS profile applies to.")}};
          },
      .nothing_matches = typed::NothingMatches::Error(),
      .read = [](Op& op, DDoSActionModel& m) -> Status {
        auto client = op.Client(api::Client);
        const int64_t config_id = m.config_id.ValueInt64();
        const int64_t profile_id = m.behavioral_ddos_profile_id.ValueInt64();
        // Looked up once and used for both requests below, so that the action and the profile come
        // from the same version even if a new one is created in between.
        TIVRAK_ASSIGN_OR_RETURN(int64_t version, LatestVersion(op, *client, config_id, "getting latest config version"));
        auto action = client->GetBehavioralDDoSAction(
            op.ctx, {config_id, version, m.security_policy_id.ValueString(), profile_id});
        if (!action.ok()) return op.AddAPIError("calling 'GetBehavioralDDoSAction'", action.error());
        m.action = String::Known(action->Action);
        // Name, sensitivity and hosts are the profile's, not what the action record repeats.
        auto profile = client->GetBehavioralDDoSProfile(op.ctx, {config_id, version, profile_id});
        // A profile that can't be read fails the whole read, although the action is already known.
        // The list of actions differs: there an action without its profile is kept with blank
        // details.
        if (!profile.ok()) return op.AddAPIError("reading behavioral DDoS profile", profile.error());
        m.profile_name = String::Known(profile->Name);
        m.sensitivity = String::Known(profile->Sensitivity);
        // The API gives no count, so it is taken from the hostname list: a profile with two
        // hostnames yields 2. The cast turns the unsigned size into the signed type of the
        // attribute.
        m.hostname_count = Int64::Known(static_cast<int64_t>(profile->Hostnames.size()));
        return Ok();
      },
  });
}

// Lists the actions a policy takes and adds to each the details of its profile, joined by profile
// ID. Profiles are fetched in one list call, so the number of requests doesn't grow with the
// number of actions.
framework::DataSourceFactory BehavioralDDoSActionsDataSource() {
  return typed::NewDataSource<DDoSActionsModel>({
      .type_name = "tivrak_appsec_behavioral_ddos_actions",
      .name = "Behavioral DDoS Actions",
      .schema =
          [] {
            return framework::Schema{
                .description = "Behavioral DDoS actions data source.",
                .attributes = {
                    ConfigIDAttribute(Held::kNot), PolicyIDAttribute(Held::kNot),
                    framework::ListNestedAttribute(
                        "behavioral_ddos_actions",
                        {framework::Int64Attribute("behavioral_ddos_profile_id")
                             .Computed()
                             .Description("Unique identifier of the Behavioral DDoS profile."),
                         Computed("action", "Action applied when the Behavioral DDoS profile is triggered."),
                         Computed("profile_name", "Name of the Behavioral DDoS profile."),
                         Computed("sensitivity", "Sensitivity level of the Behavioral DDoS profile."),
                         framework::Int64Attribute("hostname_count")
                             .Computed()
                             .Description("Number of hostnames protected by the Behavioral DDoS profile.")})
                        .Computed()
                        .Description("List of Behavioral DDoS profile actions for the security policy.")}};
          },
      .nothing_matches = typed::NothingMatches::Empty("behavioral_ddos_actions")
                             .UnknownParent({"config_id", "security_policy_id"}),
      .read = [](Op& op, DDoSActionsModel& m) -> Status {
        auto client = op.Client(api::Client);
        const int64_t config_id = m.config_id.ValueInt64();
        // One version serves both lists; with two lookups an action could be matched against the
        // profiles of another version.
        TIVRAK_ASSIGN_OR_RETURN(int64_t version, LatestVersion(op, *client, config_id, "getting latest config version"));
        auto actions = client->ListBehavioralDDoSActions(
            op.ctx, {config_id, version, m.security_policy_id.ValueString()});
        if (!actions.ok()) return op.AddAPIError("listing behavioral DDoS actions", actions.error());
        auto profiles = client->ListBehavioralDDoSProfiles(op.ctx, {config_id, version});
        if (!profiles.ok()) return op.AddAPIError("listing behavioral DDoS profiles", profiles.error());
        // An index from profile ID to the profile. It holds pointers into the list in profiles,
        // which therefore has to stay alive and unchanged until the loop below is done.
        std::map<int64_t, const api::BehavioralDDoSProfileDetails*> by_id;
        // The loop variable must stay a reference: the address of a copy would dangle after each
        // round. Should an ID occur twice, the later profile wins.
        for (const auto& p : profiles->BehavioralDdosProfiles) by_id[p.ProfileID] = &p;
        std::vector<DDoSActionEntryModel> entries;
        for (const auto& a : actions->BehavioralDdosActions) {
          auto it = by_id.find(a.ProfileID);
          // An action may refer to a profile that is not in the list; the pointer is then null and
          // the entry is built from defaults.
          const api::BehavioralDDoSProfileDetails* p = it == by_id.end() ? nullptr : it->second;
          // The values follow the field order of DDoSActionEntryModel. If there are actions for
          // profiles 7 and 9 but only 7 is listed, the entry for 9 keeps its ID and action and
          // gets an empty name, an empty sensitivity and a count of 0.
          entries.push_back({Int64::Known(a.ProfileID), String::Known(a.Action),
                             String::Known(p ? p->Name : ""), String::Known(p ? p->Sensitivity : ""),
                             Int64::Known(p ? static_cast<int64_t>(p->Hostnames.size()) : 0)});
        }
        // The entries keep the order of the actions in the answer. A profile for which the policy
        // has no action gets no entry.
        m.behavioral_ddos_actions = std::move(entries);
        return Ok();
      },
  });
}

}  // namespace tivrak::provider::products::appsec
