// tivrak_appsec_url_protection_policy: one URL protection policy of a configuration, written to
// the editable version and read from the latest one, with the checks of its configuration that
// the schema cannot state (the threshold's floor, hostnames or API definitions, the load-shedding
// window and lists, header names of header conditions).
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
#include "provider/products/appsec/protections/policy_child.h"
#include "provider/products/appsec/protections/protections.h"
#include "provider/products/appsec/protections/typed_values.h"
#include "provider/products/appsec/protections/url_protection_model.h"
#include "provider/products/appsec/versions.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
namespace value = tfplugin::value;
using framework::Attribute;
using framework::AttributePath;
using framework::Bool;
using framework::Int64;
using framework::String;
using typed::Op;

// The resource's plan and state. It holds the members of `URLProtectionPolicyModel` except `used`,
// which this resource's schema does not have. The member names match the schema's attribute names,
// so an attribute added to `Schema` needs its member here and in the `TIVRAK_MODEL` list, and a
// line in `Store` or `Settle` that fills it from the record.
struct PolicyModel {
  Int64 config_id, url_protection_policy_id;
  String name, description;
  framework::Nested<std::vector<URLBypassConditionModel>> bypass_conditions;
  Int64 max_rate_threshold;
  framework::Nested<std::vector<URLAPIDefinitionModel>> api_definitions;
  framework::Nested<std::vector<URLHostnamePathModel>> hostname_paths;
  framework::Nested<URLLoadSheddingModel> intelligent_load_shedding;
  String create_date, created_by, update_date, updated_by;
  TIVRAK_MODEL(PolicyModel, config_id, url_protection_policy_id, name, description, bypass_conditions,
               max_rate_threshold, api_definitions, hostname_paths, intelligent_load_shedding, create_date,
               created_by, update_date, updated_by)
};

// Takes the seven configurable members out of either model, so that a plan and the platform's
// record go through the same `URLProtectionPolicyBody` and can be compared as requests. The values
// are given by position: the order must stay that of `URLProtectionPolicyParts`. `name` and
// `description` have the same type, so swapping them would still compile.
template <typename M>
URLProtectionPolicyParts Parts(const M& m) {
  return {m.name,           m.description,     m.bypass_conditions,        m.max_rate_threshold,
          m.api_definitions, m.hostname_paths, m.intelligent_load_shedding};
}

constexpr const char* kLabel = "urlProtectionPolicy";

// The three flags and lists of an API definition that are both optional and computed are unknown
// in a plan that leaves them out; `FillDefinitions` gives them a value after the write. Rules that
// span attributes, or depend on another value, are not here but in `PolicyChecks`.
framework::Schema Schema() {
  using framework::BoolAttribute;
  using framework::Int64Attribute;
  using framework::ListAttribute;
  using framework::StringAttribute;
  // Plans the prior state's value for a computed attribute instead of showing it as known after
  // apply. It suits the ID and the creation fields, which an update leaves alone. `update_date`
  // and `updated_by` go without it, since an update changes them and Terraform refuses a result
  // that differs from a known planned value.
  auto kept = [] { return std::vector<framework::PlanModifierPtr>{framework::UseStateForUnknown()}; };
  // Refuses an empty list and repeated elements. Because an empty `hostname_paths` or
  // `api_definitions` is refused here, `Targets` can take a known list as one that names
  // something.
  auto some_unique = [] {
    return std::vector<framework::ValidatorPtr>{framework::ListSizeAtLeast(1), framework::ListUniqueValues()};
  };
  return {
      .description = "URL Protection Policy resource.",
      .attributes = {
          ConfigIDAttribute(Held::kToItsObject, Ending::kNoFullStop),
          Int64Attribute("url_protection_policy_id")
              .Computed()
              .PlanModifiers(kept())
              .Description("Unique identifier of the URL protection policy"),
          // Every write carries the name (the client refuses a policy without one).
          typed::NotEmpty(StringAttribute("name").Required().Description("Name of the URL protection policy")),
          StringAttribute("description").Optional().Description("Description of the URL protection policy"),
          framework::ListNestedAttribute(
              "bypass_conditions",
              {StringAttribute("type").Required().Description(
                   "Type of condition (e.g., RequestHeaderCondition, NetworkListCondition)"),
               ListAttribute("names", value::Type::String())
                   .Optional()
                   .Description("List of header names for RequestHeaderCondition"),
               BoolAttribute("name_wildcard").Optional().Description("Whether to use wildcard matching for header names"),
               ListAttribute("values", value::Type::String()).Optional().Description("List of values for the condition"),
               BoolAttribute("value_case_sensitive").Optional().Description("Whether the value matching is case sensitive"),
               BoolAttribute("value_wildcard").Optional().Description("Whether to use wildcard matching for values")})
              .Optional()
              .Description("Conditions that exempt requests from the URL protection policy"),
          Int64Attribute("max_rate_threshold").Required().Description("Maximum rate threshold (at least 10)"),
          framework::ListNestedAttribute(
              "api_definitions",
              {Int64Attribute("api_definition_id").Required().Description("Unique identifier of the API definition"),
               BoolAttribute("defined_resources").OptionalComputed().Description("Whether defined resources are included"),
               ListAttribute("resource_ids", value::Type::Number()).OptionalComputed().Description("List of resource IDs"),
               BoolAttribute("undefined_resources")
                   .OptionalComputed()
                   .Description("Whether undefined resources are included")})
              .Optional()
              .Validators(some_unique())
              .Description("API definitions the URL protection policy covers (or hostname_paths)"),
          framework::ListNestedAttribute(
              "hostname_paths",
              {StringAttribute("hostname")
                   .Required()
                   .Validators({framework::StringLengthBetween(1, 256)})
                   .Description("A hostname the policy protects, 1 to 256 characters"),
               ListAttribute("paths", value::Type::String())
                   .Required()
                   .Validators(some_unique())
                   .Description("The paths on that hostname that the policy protects")})
              .Optional()
              .Validators(some_unique())
              .Description("Hostnames with their paths the URL protection policy covers (or api_definitions)"),
          framework::SingleNestedAttribute(
              "intelligent_load_shedding",
              {Int64Attribute("hits_per_sec")
                   .Required()
                   .Description("Hits per second threshold, 25% to 90% of max_rate_threshold (at least 7)"),
               ListAttribute("categories", value::Type::String())
                   .Optional()
                   .Description("Categories of intelligent load shedding (at least one)"),
               framework::ListNestedAttribute(
                   "custom_criteria",
                   {StringAttribute("type").Required().Description("Type of custom criteria (CLIENT_LIST)"),
                    ListAttribute("list_ids", value::Type::String()).Required().Description("Client list IDs"),
                    BoolAttribute("positive_match").Required().Description("Whether this is a positive match condition")})
                   .Optional()
                   .Description("Custom criteria for intelligent load shedding")})
              .Optional()
              .Description("Sheds the requests of the given categories or custom criteria once they pass "
                           "`hits_per_sec`; no shedding when left out"),
          StringAttribute("create_date").Computed().PlanModifiers(kept()).Description("When the policy was created"),
          StringAttribute("created_by").Computed().PlanModifiers(kept()).Description("Who created the policy"),
          StringAttribute("update_date").Computed().Description("When the policy was last changed"),
          StringAttribute("updated_by").Computed().Description("Who last changed the policy"),
      }};
}

// ---- the configuration's checks ----

// The smallest and largest hits per second a threshold allows, each rounded half up; the smallest
// is never below 7.
int64_t MinimumHits(int64_t threshold) {
  // Adding 0.5 and cutting off the fraction rounds half up for positive numbers. A threshold of 30
  // gives 7.5 + 0.5 = 8, so 8; a threshold of 10 gives 2.5 + 0.5 = 3, which the floor raises to 7.
  const auto min = static_cast<int64_t>(static_cast<double>(threshold) * 0.25 + 0.5);
  return min <= 7 ? 7 : min;
}
// A threshold of 25 gives 22.5 + 0.5 = 23. At the smallest allowed threshold, 10, the result is 9
// against a minimum of 7, so for every threshold that `Threshold` accepts there is some value of
// `hits_per_sec` that fits.
int64_t MaximumHits(int64_t threshold) { return static_cast<int64_t>(static_cast<double>(threshold) * 0.9 + 0.5); }

// One check a clause, each on its own diagnostics. A value still unknown (from an object made in
// the same apply) shows no fault: the check of it runs once it is known.
struct PolicyChecks {
  // A value is null, unknown or known, and the two branches treat the first and last: 9 is
  // refused, 10 passes, and an unknown threshold matches neither branch. `SheddingHits` repeats
  // the limit of 10 to stay silent where this check already speaks, so the two must change
  // together.
  static void Threshold(const PolicyModel& m, framework::Diagnostics* diags) {
    const AttributePath at = AttributePath::Root().Attr("max_rate_threshold");
    if (m.max_rate_threshold.IsNull()) {
      diags->AddError("Invalid configuration attribute", "max_rate_threshold is required", at);
    } else if (m.max_rate_threshold.IsKnown() && m.max_rate_threshold.ValueInt64() < 10) {
      diags->AddError("Invalid configuration attribute", "max_rate_threshold must be at least 10.", at);
    }
  }

  // Requires exactly one of the two ways to say what the policy covers. The errors carry no
  // attribute path, as the fault lies in the pair and not in one of them.
  static void Targets(const PolicyModel& m, framework::Diagnostics* diags) {
    // An unknown list may still turn out null, so neither fault can be told yet. With
    // `hostname_paths` set and `api_definitions` unknown, for example, the configuration is right
    // if the latter becomes null and wrong if it becomes a list.
    if (m.hostname_paths.IsUnknown() || m.api_definitions.IsUnknown()) return;
    // With unknown values gone, known means set and not known means null.
    const bool hosts = m.hostname_paths.IsKnown(), apis = m.api_definitions.IsKnown();
    if (hosts && apis) {
      diags->AddError("Invalid Resource", "Only one of 'hostname_paths' or 'api_definitions' can be specified, not both.");
    } else if (!hosts && !apis) {
      diags->AddError("Invalid Resource", "Either 'hostname_paths' or 'api_definitions' must be specified.");
    }
  }

  // The path the three load-shedding checks build on, so their errors name the same attribute.
  static AttributePath Shedding() { return AttributePath::Root().Attr("intelligent_load_shedding"); }

  // Compares `hits_per_sec` with the window that `MinimumHits` and `MaximumHits` derive from
  // `max_rate_threshold`. The comparison needs both numbers, so it waits until both are known; a
  // missing `hits_per_sec` is reported without needing the threshold.
  static void SheddingHits(const PolicyModel& m, framework::Diagnostics* diags) {
    // Null means no load shedding and unknown means it cannot be judged yet; either way the object
    // must not be dereferenced below.
    if (!m.intelligent_load_shedding.IsKnown()) return;
    const URLLoadSheddingModel& s = *m.intelligent_load_shedding;
    const std::string invalid = "Invalid Configuration";
    const AttributePath hits_at = Shedding().Attr("hits_per_sec");
    // There is no return here, but a null value is not known either, so the test that follows ends
    // the check after this error.
    if (s.hits_per_sec.IsNull()) {
      diags->AddError(invalid, "hits_per_sec is required when intelligent load shedding is configured.", hits_at);
    }
    // A threshold under its minimum is refused by its own check, in its own words.
    if (!s.hits_per_sec.IsKnown() || !m.max_rate_threshold.IsKnown() ||
        m.max_rate_threshold.ValueInt64() < 10)
      return;
    // A threshold of 100 gives a window of 25 to 90, both ends allowed: 24 fails the first
    // comparison, 91 the second. As the minimum never exceeds the maximum for a threshold of 10 or
    // more, at most one of the two errors is added.
    const int64_t hits = s.hits_per_sec.ValueInt64(), threshold = m.max_rate_threshold.ValueInt64();
    const int64_t min = MinimumHits(threshold), max = MaximumHits(threshold);
    if (hits < min) {
      diags->AddError(invalid,
                      fmt::format("hits_per_sec must be at least 25% of max_rate_threshold (rounded, min 7). "
                                  "Calculated minimum: {}, got: {}",
                                  min, hits),
                      hits_at);
    }
    if (hits > max) {
      diags->AddError(invalid,
                      fmt::format("hits_per_sec must be less than or equal to 90% of max_rate_threshold. "
                                  "Calculated maximum: {}, got: {}",
                                  max, hits),
                      hits_at);
    }
  }

  // Goes through the custom criteria one by one and puts each error at the criterion's index.
  // Leaving `custom_criteria` out is allowed, and an empty list passes too, as the loop then has
  // nothing to refuse.
  static void SheddingCriteria(const PolicyModel& m, framework::Diagnostics* diags) {
    if (!m.intelligent_load_shedding.IsKnown() || !m.intelligent_load_shedding->custom_criteria.IsKnown())
      return;
    const auto& criteria = m.intelligent_load_shedding->custom_criteria;
    const AttributePath criteria_at = Shedding().Attr("custom_criteria");
    for (size_t i = 0; i < criteria->size(); ++i) {
      const URLCustomCriterionModel& c = (*criteria)[i];
      const AttributePath at = criteria_at.Index(static_cast<int64_t>(i));
      // A known type must equal `CLIENT_LIST` exactly, case included; a null one is refused as
      // well, and an unknown one passes for now. The conditional expression keeps `ValueString`
      // from being compared when the type is not known.
      if (c.type.IsKnown() ? c.type.ValueString() != "CLIENT_LIST" : c.type.IsNull()) {
        diags->AddError("Invalid Custom Criteria Type",
                        fmt::format("Custom criteria type '{}' is not valid. Allowed values are: CLIENT_LIST",
                                    c.type.ValueString()),
                        at);
      }
      // A null list is reported for each criterion that has one. An empty list is reported only
      // while `diags` holds no error yet, so a criterion with a wrong type and an empty list
      // yields the type's error alone, and of two empty lists the first is named.
      if (c.list_ids.IsNull()) {
        diags->AddError("Invalid Custom Criteria List IDs", "list_ids must not be null or unknown.",
                        at.Attr("list_ids"));
      } else if (c.list_ids.IsKnown() && !diags->HasError() && c.list_ids.Length() == 0) {
        diags->AddError("Invalid Custom Criteria List IDs", "list_ids must not be empty.",
                        at.Attr("list_ids"));
      }
    }
  }

  // The schema marks `categories` as optional, but this check makes it required in effect: once
  // `intelligent_load_shedding` is set, a null list and an empty one are both refused, each with
  // its own message. `custom_criteria` alone is therefore not enough to configure load shedding.
  static void SheddingCategories(const PolicyModel& m, framework::Diagnostics* diags) {
    if (!m.intelligent_load_shedding.IsKnown()) return;
    const URLLoadSheddingModel& s = *m.intelligent_load_shedding;
    const std::string invalid = "Invalid Configuration";
    if (s.categories.IsNull()) {
      diags->AddError(
          invalid,
          "intelligent_load_shedding.categories list must not be null or unknown when intelligent load "
          "shedding is configured.",
          Shedding().Attr("categories"));
    } else if (s.categories.IsKnown() && s.categories.Length() == 0) {
      diags->AddError(
          invalid,
          "intelligent_load_shedding.categories list must not be empty when intelligent load shedding "
          "is configured.",
          Shedding().Attr("categories"));
    }
  }

  // Holds the one rule that depends on a condition's type: a `RequestHeaderCondition` must say
  // which headers it looks at. Conditions of other types are skipped, whatever their `names` hold.
  static void BypassConditions(const PolicyModel& m, framework::Diagnostics* diags) {
    if (!m.bypass_conditions.IsKnown()) return;
    for (size_t i = 0; i < m.bypass_conditions->size(); ++i) {
      const URLBypassConditionModel& c = (*m.bypass_conditions)[i];
      // A condition whose type is unknown is passed over too, since it may turn out to need no
      // names.
      if (c.type.ValueString() != "RequestHeaderCondition" || !c.type.IsKnown()) continue;
      const AttributePath at =
          AttributePath::Root().Attr("bypass_conditions").Index(static_cast<int64_t>(i)).Attr("names");
      // Works like the `list_ids` check: a missing list is reported for each such condition, an
      // empty one only while `diags` has no error yet.
      if (c.names.IsNull()) {
        diags->AddError("Missing Required Field", "'names' is required when type is 'RequestHeaderCondition'", at);
      } else if (c.names.IsKnown() && !diags->HasError() && c.names.Length() == 0) {
        diags->AddError("Empty Field", "'names' must not be empty when type is 'RequestHeaderCondition'", at);
      }
    }
  }
};

// ---- state from the platform's record ----

// The part of a request body that one section of the policy writes, as JSON text: two values
// of a section that write the same mean the same.
enum class Section { kBypass, kAPIs, kHosts, kShedding };
// Builds the whole body, then copies the fields of one section into an otherwise default body.
// Whatever differs between two results thus comes from that section, and a change to the name,
// say, does not make the bypass conditions look changed.
std::string Written(const URLProtectionPolicyParts& parts, Section section) {
  // Going through the real request builder keeps the comparison in step with what is sent: a value
  // the builder writes differently counts as different here without further code.
  const api::URLProtectionPolicyRequestBody full = URLProtectionPolicyBody(parts);
  api::URLProtectionPolicyRequestBody only;
  switch (section) {
    case Section::kBypass:
      // No condition, written as an empty list or left out, is one bypass: the platform answers
      // both as none.
      if (full.BypassCondition && !full.BypassCondition->AtomicConditions.empty()) {
        only.BypassCondition = full.BypassCondition;
      }
      break;
    case Section::kAPIs:
      only.APIDefinitions = full.APIDefinitions;
      break;
    case Section::kHosts:
      only.HostnamePaths = full.HostnamePaths;
      break;
    case Section::kShedding:
      // Load shedding is spread over three fields of the body. All three are copied, as a change
      // in just the hits or just the categories would otherwise go unnoticed and the old value
      // would stay in state.
      only.IntelligentLoadShedding = full.IntelligentLoadShedding;
      only.SheddingThresholdHitsPerSec = full.SheddingThresholdHitsPerSec;
      only.Categories = full.Categories;
      break;
  }
  return json::Marshal(only).value_or("");
}

// Keeps `mine` where it means what the platform holds (the platform may drop an empty list or an
// empty description), and takes the platform's value otherwise, so a change made elsewhere shows
// as drift.
template <typename T>
void Settle(framework::Nested<T>& mine, const framework::Nested<T>& platform, const PolicyModel& m,
            const URLProtectionPolicyModel& read, Section section) {
  // An unknown value is replaced without comparing, because state after an apply must hold no
  // unknowns. Otherwise equal request text keeps `mine`: a configured `bypass_conditions = []`
  // that the platform answers as null writes the same as null, so the empty list stays and
  // Terraform sees the result it planned.
  if (mine.IsUnknown() || Written(Parts(m), section) != Written(Parts(read), section)) mine = platform;
}

// A plan's API definitions, their unknown computed members taken from what the platform holds.
void FillDefinitions(PolicyModel& m, const URLProtectionPolicyModel& read) {
  // A null list has nothing to fill, and an unknown one is replaced whole by `Settle`.
  if (!m.api_definitions.IsKnown()) return;
  // Gives `held` something to refer to when the record has no API definitions; it has to live as
  // long as `held` does.
  const std::vector<URLAPIDefinitionModel> none;
  const auto& held = read.api_definitions.IsKnown() ? *read.api_definitions : none;
  for (size_t i = 0; i < m.api_definitions->size(); ++i) {
    URLAPIDefinitionModel& d = (*m.api_definitions)[i];
    // Definitions are paired by their index, not by `api_definition_id`. With two planned and one
    // held, the second has no partner and its unknown members become false, false and an empty
    // list.
    const URLAPIDefinitionModel* h = i < held.size() ? &held[i] : nullptr;
    if (d.defined_resources.IsUnknown()) d.defined_resources = h ? h->defined_resources : Bool::Known(false);
    if (d.undefined_resources.IsUnknown()) d.undefined_resources = h ? h->undefined_resources : Bool::Known(false);
    if (d.resource_ids.IsUnknown()) d.resource_ids = h ? h->resource_ids : NumberList({});
  }
}

// `m` (the plan after a write, or the prior state at a read) brought in line with the record.
void Store(PolicyModel& m, const URLProtectionPolicyModel& read) {
  // This has to come before the comparisons. The request builder leaves unknown values out and
  // sends unknown flags as false, so an unfilled definition could write differently from the
  // record even where the configuration agrees with it.
  FillDefinitions(m, read);
  // The `Settle` calls write into `m` while they compare, so they read from this copy: each
  // section is judged by the values as they stood before any was replaced.
  const PolicyModel before = m;
  Settle(m.bypass_conditions, read.bypass_conditions, before, read, Section::kBypass);
  Settle(m.api_definitions, read.api_definitions, before, read, Section::kAPIs);
  Settle(m.hostname_paths, read.hostname_paths, before, read, Section::kHosts);
  // No custom criteria the platform answers as none at all, as a configuration without them
  // writes it: the request is the same.
  framework::Nested<URLLoadSheddingModel> shedding = read.intelligent_load_shedding;
  // `read` is const, so the change is made to a copy. The text compared in `Settle` still comes
  // from `read`; the copy matters when its value is the one taken, and then puts null in state
  // where an empty list would differ from a configuration without criteria.
  if (shedding.IsKnown() && shedding->custom_criteria.IsKnown() && shedding->custom_criteria->empty()) {
    shedding->custom_criteria = framework::Nested<std::vector<URLCustomCriterionModel>>::Null();
  }
  Settle(m.intelligent_load_shedding, shedding, before, read, Section::kShedding);
  // The name, like the threshold and the dates below, has no second spelling that means the same,
  // so the record's value is taken without comparing and a change made elsewhere shows up in the
  // next plan.
  m.name = read.name;
  // Keeps a configured empty description when the platform answers none. Taking the null would
  // leave state different from the planned empty string, which Terraform reports as an
  // inconsistent result. In all other cases the record's value wins, including null over a text
  // that was removed elsewhere.
  if (!(read.description.IsNull() && m.description.IsKnown() && m.description.ValueString().empty()))
    m.description = read.description;
  m.max_rate_threshold = read.max_rate_threshold;
  m.create_date = read.create_date;
  m.created_by = read.created_by;
  m.update_date = read.update_date;
  m.updated_by = read.updated_by;
}

// Ends both `Create` and `Update`: fetches the policy just written, turns the record into a model
// and merges it into the plan, which gives the computed members their values. `version` must be
// the one written to, and `m` must already hold the policy's ID. `summary` heads the error of a
// failed request, so the user can tell which write came before it.
Status ReadBack(Op& op, api::APPSEC& client, PolicyModel& m, int64_t version, const std::string& summary) {
  auto got = client.GetURLProtectionPolicy(
      op.ctx, {m.config_id.ValueInt64(), version, m.url_protection_policy_id.ValueInt64()});
  if (!got.ok()) return op.AddAPIError(summary, got.error());
  // Refuses a record that contradicts itself, before anything of it reaches `m`.
  Result<URLProtectionPolicyModel> read = URLProtectionPolicyFromAPI(*got);
  if (!read.ok()) return op.AddAPIError("Invalid response", read.error());
  Store(m, *read);
  return Ok();
}

// What the policy's body is written from.
void TieBody(const Context& ctx) {
  // The pairs are plain strings: the first names an attribute of the schema, the second a field of
  // the request. Renaming either elsewhere does not fail to compile here.
  Rehearsal::Wrote(ctx, "name", "Body.Name");
  Rehearsal::Wrote(ctx, "max_rate_threshold", "Body.MaxRateThreshold");
}

// Gives the version that `Create`, `Update` and `Delete` write to. A failure is already added to
// the operation's errors when it returns, so the callers pass it on without reporting it again.
Result<int64_t> Editable(Op& op, api::APPSEC& client, int64_t config_id) {
  Result<int64_t> version = GetModifiableConfigVersion(op.ctx, config_id, kLabel, client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("Unable to read latest config version from API", version.error());
  return version;
}

// Finds the editable version, creates the policy in it and reads it back from that same version,
// so the record in state is the one this call made.
Status Create(Op& op, PolicyModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Editable(op, *client, config_id));
  TieBody(op.ctx);
  auto made = client->CreateURLProtectionPolicy(op.ctx, {config_id, version, URLProtectionPolicyBody(Parts(m))});
  if (!made.ok()) return op.AddAPIError("Error creating URL Protection Policy", made.error());
  // The policy exists from here on: a failure below leaves it in state, tainted.
  Rehearsal::Filled(op.ctx, "URLProtectionPolicyID", "the policy's ID its create answers");
  // Must be set before `ReadBack`, which asks for the policy by this ID.
  m.url_protection_policy_id = Int64::Known(made->URLProtectionPolicyID);
  return ReadBack(op, *client, m, version, "Error reading URL Protection Policy after creation");
}

// Refreshes state from the latest version, where the writing operations use the editable one. `m`
// comes in as the prior state, so `Store` keeps its spelling of values that still mean the same.
// After an import it holds just the two IDs, and the sections the platform has come from the
// record.
Status Read(Op& op, PolicyModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, *client, *op.Cache());
  if (!version.ok()) {
    // A 404 is returned as it is and not added as an error: the resource lists that status under
    // `.gone`, and adding it would turn a vanished configuration into a failed refresh. The
    // policy's own lookup below follows the same rule.
    if (Is(version.error(), api::StatusError(404))) return version.error();
    return op.AddAPIError("invalid config version", version.error());
  }
  auto got = client->GetURLProtectionPolicy(op.ctx, {config_id, *version, m.url_protection_policy_id.ValueInt64()});
  if (!got.ok()) {
    if (Is(got.error(), api::StatusError(404))) return got.error();  // gone: removed from state
    return op.AddAPIError("calling 'GetURLProtectionPolicy'", got.error());
  }
  Result<URLProtectionPolicyModel> read = URLProtectionPolicyFromAPI(*got);
  if (!read.ok()) return op.AddAPIError("Invalid response", read.error());
  Store(m, *read);
  return Ok();
}

// `m` is the plan and `prior` the state before it. The request is addressed by the ID in the prior
// state, while its body comes from the plan and carries every section, not just the changed ones.
Status Update(Op& op, PolicyModel& m, const PolicyModel& prior) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Editable(op, *client, config_id));
  TieBody(op.ctx);
  Rehearsal::Filled(op.ctx, "URLProtectionPolicyID", "the policy's ID its create gave, in state");
  auto changed = client->UpdateURLProtectionPolicy(
      op.ctx, {config_id, version, prior.url_protection_policy_id.ValueInt64(), URLProtectionPolicyBody(Parts(m))});
  if (!changed.ok()) return op.AddAPIError("Error updating URL Protection Policy", changed.error());
  // Takes the ID from the answer, since `ReadBack` looks the policy up by what `m` holds.
  m.url_protection_policy_id = Int64::Known(changed->URLProtectionPolicyID);
  return ReadBack(op, *client, m, version, "Error reading URL Protection Policy after update");
}

// The request names one version, the editable one, so the policy is removed from that version and
// no other is addressed.
Status Delete(Op& op, const PolicyModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, Editable(op, *client, config_id));
  Status removed =
      client->RemoveURLProtectionPolicy(op.ctx, {config_id, version, m.url_protection_policy_id.ValueInt64()});
  if (!removed.ok()) return op.AddAPIError("Error deleting URL Protection Policy", removed.error());
  return Ok();
}

// Describes the import ID as two whole numbers joined by a colon: `42:7` is configuration 42 and
// policy 7. `42` alone gets the wrong-count message, and `x:7` the one for the configuration's ID.
// The order of the parts matters, as `Import` reads them by index.
const importid::Format& PolicyImportID() {
  // Built at the first call and kept for the life of the program, which is what makes returning a
  // reference valid.
  static const importid::Format kID =
      importid::Format(":", {importid::Part("<config_id>")
                                 .Int()
                                 .Say({"Invalid Config ID", "{value:q} is not a valid int64"})
                                 .Attribute("config_id"),
                             importid::Part("<url_protection_id>")
                                 .Int()
                                 .Say({"Invalid URL Protection ID", "{value:q} is not a valid int64"})
                                 .Attribute("url_protection_policy_id")})
          .WrongCount({"Invalid Import ID", "Import ID must be in the form '{form}'"});
  return kID;
}

// Sets just the two IDs, which is all `Read` needs to find the policy; Terraform refreshes an
// imported resource, and that read fills in the rest. An ID that does not parse is reported and
// leaves `m` untouched.
Status Import(Op& op, std::string_view id, PolicyModel& m) {
  Result<importid::Parts> parts = PolicyImportID().Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  m.config_id = Int64::Known(parts->Int(0));
  m.url_protection_policy_id = Int64::Known(parts->Int(1));
  return Ok();
}

}  // namespace

// Joins the schema, the operations and the checks into the resource. Each rule pairs a sentence
// about the configuration with the function that enforces it and the attributes it concerns, so a
// changed limit, such as the 10 or the 25% to 90%, has to be changed in the rule's text, the
// check, its message and the schema's description alike.
framework::ResourceFactory URLProtectionPolicyResource() {
  return typed::NewResource<PolicyModel>({
      .type_name = "tivrak_appsec_url_protection_policy",
      .name = "URL Protection Policy",
      .identity = {"config_id", "url_protection_policy_id"},
      .import_id = PolicyImportID().ImportID(),
      .gone = {api::StatusError(404)},
      .schema = Schema,
      .create = Create,
      .read = Read,
      .update = Update,
      .delete_ = Delete,
      .destroys = tfplugin::value::Destroys::Deletes("the URL protection policy from the editable "
                                                     "configuration version"),
      .import = Import,
      // The checks name the member they refuse; Terraform itself points at no member of an object.
      .stated = {tfplugin::value::Stated::Text(
          "intelligent_load_shedding",
          "Terraform shows a refusal of one of its members (`hits_per_sec` out of its range, say) at the "
          "resource's block, not at the member, as it points at no member within an object: the message "
          "names the member.")},
      .rules =
          {typed::Check<PolicyModel>("`max_rate_threshold` is at least 10.", PolicyChecks::Threshold)
               .About({"max_rate_threshold"}),
           typed::Check<PolicyModel>("Exactly one of `hostname_paths` and `api_definitions` is set.",
                                     PolicyChecks::Targets)
               .About({"hostname_paths", "api_definitions"}),
           typed::Check<PolicyModel>("With `intelligent_load_shedding`, its `hits_per_sec` is from 25% (at "
                                     "least 7) to 90% of `max_rate_threshold`.",
                                     PolicyChecks::SheddingHits)
               .About({"intelligent_load_shedding.hits_per_sec", "max_rate_threshold"}),
           typed::Check<PolicyModel>("With `intelligent_load_shedding`, its `categories` are not empty.",
                                     PolicyChecks::SheddingCategories)
               .About({"intelligent_load_shedding.categories"}),
           typed::Check<PolicyModel>("With `intelligent_load_shedding`, each of its `custom_criteria` is a "
                                     "`CLIENT_LIST` with `list_ids`.",
                                     PolicyChecks::SheddingCriteria)
               .About({"intelligent_load_shedding.custom_criteria.type",
                       "intelligent_load_shedding.custom_criteria.list_ids"}),
           typed::Check<PolicyModel>("A `bypass_conditions` entry of type `RequestHeaderCondition` lists "
                                     "its `names`.",
                                     PolicyChecks::BypassConditions)
               .About({"bypass_conditions.type", "bypass_conditions.names"})},
  });
}

}  // namespace tivrak::provider::products::appsec
