/*
 * Builds the value checks, plan rules and resource adjustments that the appsec resources share. A
 * value check takes a value and its attribute path and answers with diagnostics, empty when the
 * value passes; the two action checks are one template fed different tables. The rules that hold a
 * resource to its IDs are plain entries in its rule list, and two passes recognise them there by
 * their kind. NameTheIDs fits those entries to the schema and ReplacedWithWhatTheyName derives a
 * plan step from them, so the first has to run before the second.
 */
#include "provider/products/appsec/validators.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include <algorithm>
#include <array>

#include "base/json.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/products/appsec/documents.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace sdk = tfplugin::sdk;
using tfplugin::value::AttributePath;
using tfplugin::value::PathStep;

sdk::Diagnostics One(std::string summary) {
  sdk::Diagnostics d;
  d.AddError(std::move(summary));
  return d;
}

// A prefix followed by a non-empty ID; text that merely contains the prefix is no action.
bool IsPrefixed(std::string_view v, std::string_view prefix) {
  // The strict comparison refuses a bare prefix: "deny_custom_" is 12 characters long, as its
  // prefix is, and 12 > 12 fails, while "deny_custom_7" has 13 and passes.
  return v.size() > prefix.size() && v.starts_with(prefix);
}

// The action words and prefixed forms a check takes; `id` names what follows a prefix, as the
// reference pages say it, and `allowed` is the refusal's list.
template <size_t W, size_t P>
sdk::ValidateDiagFunc Actions(const std::array<std::string_view, W>& words,
                              const std::array<std::string_view, P>& prefixes, std::string_view id,
                              std::string_view allowed) {
  std::vector<std::string> values(words.begin(), words.end());
  std::string forms;
  for (size_t i = 0; i < P; ++i) {
    // The test for the first item comes before the one for the last, so a single prefix gets no "
    // or ". Four prefixes join as "a, b, c or d".
    forms += fmt::format("{}`{}`", i == 0 ? "" : i + 1 == P ? " or " : ", ", prefixes[i]);
  }
  // The check outlives this call, so it copies both arrays. They and `allowed` are still only
  // views, so the text behind them must live as long as the check; the callers below pass string
  // literals.
  auto check = [words, prefixes, allowed](const sdk::Val& v, const AttributePath& path) -> sdk::Diagnostics {
    // The path is resolved before the value is looked at, so a path that yields no attribute name
    // fails even for an allowed word.
    Result<std::string> name = common::tf::GetSchemaFieldNameFromPath(path);
    if (!name.ok()) return One(name.error().Message());
    if (v.kind() != sdk::Val::Kind::kString) return One(fmt::format("{} is not a string", Quote(*name)));
    const std::string& s = v.String();
    for (std::string_view w : words) {
      if (s == w) return {};
    }
    for (std::string_view p : prefixes) {
      if (IsPrefixed(s, p)) return {};
    }
    return One(fmt::format("{} may only contain {}", Quote(*name), allowed));
  };
  return sdk::Accepting(std::move(values), fmt::format("Or {} followed by {}.", forms, id), std::move(check));
}

// Local part, "@", domain, a dot and at least two letters.
const re2::RE2& EmailPattern() {
  static const re2::RE2 re(R"(^[a-zA-Z0-9._%+\-]+@[a-zA-Z0-9.\-]+\.[a-zA-Z]{2,}$)");
  return re;
}

}  // namespace

sdk::ValidateDiagFunc ValidateActions() {
  static constexpr std::array<std::string_view, 3> kWords = {"alert", "deny", "none"};
  static constexpr std::array<std::string_view, 1> kPrefixes = {"deny_custom_"};
  return Actions(kWords, kPrefixes, "a custom deny ID", "alert, deny, deny_custom_{custom_deny_id}, none");
}

sdk::ValidateDiagFunc ValidateWithTruvamActions() {
  static constexpr std::array<std::string_view, 7> kWords = {"alert", "delay", "deny",  "monitor",
                                                             "none",  "slow",  "tarpit"};
  static constexpr std::array<std::string_view, 4> kPrefixes = {"deny_custom_", "cond_action_", "serve_alt_",
                                                                "challenge_"};
  return Actions(kWords, kPrefixes, "an action ID",
                 "alert, cond_action_{action_id}, delay, deny, deny_custom_{action_id}, monitor, none, "
                 "serve_alt_{action_id}, slow, tarpit, challenge_{action_id}");
}

// The message names the path's first step, the list attribute, and not the element: a bad value at
// exception_ip_network_lists[1] is reported under exception_ip_network_lists.
sdk::Diagnostics ValidateEmptyElementsInList(const sdk::Val& v, const AttributePath& path) {
  if (path.empty() || path.steps().front().kind != PathStep::Kind::kAttribute) {
    return One(common::tf::ErrValueShouldBeType().Message());
  }
  // The kind is tested before the text is read, and a value of another kind gets the same sentence
  // as an empty one. Text made only of spaces is not empty and passes.
  if (v.kind() == sdk::Val::Kind::kString && !v.String().empty()) return {};
  return One(fmt::format("empty or invalid string value for config parameter {}", path.steps().front().name));
}

sdk::ValidateDiagFunc NotEmptyList() {
  // A bound, as the typed toolkit's size check states it, so an element's own check keeps its sentence.
  return sdk::Ruling("At least one element.", [](const sdk::Val& v, const AttributePath& path) -> sdk::Diagnostics {
    const bool collection = v.kind() == sdk::Val::Kind::kList || v.kind() == sdk::Val::Kind::kSet;
    // Len is asked only of a list or set; a value of any other kind passes unjudged.
    if (!collection || v.Len() > 0) return {};
    const std::string name = path.steps().empty() ? "" : path.steps().back().name;
    return One(fmt::format("{}: attribute supports 1 item as a minimum, config has 0 declared", name));
  });
}

sdk::Diagnostics ValidateNotificationEmail(const sdk::Val& v, const AttributePath&) {
  if (v.kind() != sdk::Val::Kind::kString) return One("email must be a string for config parameter");
  const std::string& s = v.String();
  if (TrimSpace(s).empty()) return One("email must not be empty");
  if (!re2::RE2::FullMatch(s, EmailPattern())) return One(fmt::format("invalid email format {}", s));
  return {};
}

Status ReplaceOnPolicyScopeChange(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  if (d.Id().empty() || !d.HasChange("security_policy_id")) return Ok();
  auto [old_v, new_v] = d.GetChange("security_policy_id");
  // Only a move between no policy and some policy counts: "" to "pol_1" forces replacement.
  // "pol_1" to "pol_2" has text on both sides and is left to the rule that IDsUnchanged and
  // NameTheIDs set up.
  if (old_v.String().empty() == new_v.String().empty()) return Ok();
  return d.ForceNew("security_policy_id");
}

namespace {

// The IDs the configuration of a resource on `schema` sets, of `config_id` and `security_policy_id`:
// a read-only one never changes by the user's hand.
std::vector<std::string> SetIDs(const sdk::SchemaMap& schema) {
  std::vector<std::string> out;
  for (const char* id : {"config_id", "security_policy_id"}) {
    const auto it = schema.find(id);
    if (it != schema.end() && (it->second.required || it->second.optional)) out.push_back(id);
  }
  return out;
}

// The attribute `rule` holds an existing resource to, where a value known only at apply replaces it.
std::string HeldBy(const tfplugin::value::Rule& rule) {
  // An empty result means the rule is of another sort; callers compare the result with an
  // attribute name or test it for emptiness.
  if (rule.kind() != tfplugin::value::Rule::Kind::kNotChangeable || !rule.replaced_while_unknown()) return {};
  return rule.Subjects().front();
}

}  // namespace

// Names `config_id` alone. NameTheIDs takes this rule as the sign that a resource wants its IDs
// held, and adds or drops entries from there.
tfplugin::value::Rule IDsUnchanged() { return Unchanged("APPSEC", "config_id"); }

void NameTheIDs(sdk::Resource& r) {
  // Reads the resource's live rule list, so the calls in the last loop see what was erased or
  // added before them.
  const auto held = [&r](const std::string& id) {
    return std::any_of(r.rules.begin(), r.rules.end(),
                       [&](const tfplugin::value::Rule& rule) { return HeldBy(rule) == id; });
  };
  // Without a rule on `config_id` the resource has not asked for this, and its rules stay as they
  // are.
  if (!held("config_id")) return;
  const sdk::SchemaMap schema = r.schema_func ? r.schema_func() : r.schema;
  const std::vector<std::string> ids = SetIDs(schema);
  // Drops the `config_id` rule when the configuration cannot set that attribute. This must follow
  // the test above, which needs the rule as its sign.
  std::erase_if(r.rules, [&ids](const tfplugin::value::Rule& rule) {
    const std::string id = HeldBy(rule);
    return id == "config_id" && std::find(ids.begin(), ids.end(), id) == ids.end();
  });
  for (const std::string& id : ids) {
    // A resource that came with only the `config_id` rule and can set both IDs ends with two
    // rules. One already held is skipped, so a second run adds nothing.
    if (!held(id)) r.rules.push_back(Unchanged("APPSEC", id));
  }
}

// Each call appends stated lines and wraps the plan step once more, so a list of types should pass
// through here once.
void ReplacedWithWhatTheyName(std::vector<std::pair<std::string, sdk::Resource>>& types) {
  for (auto& [name, r] : types) {
    if (r.rules.empty()) continue;
    std::vector<std::string> held;
    for (const tfplugin::value::Rule& rule : r.rules) {
      std::string a = HeldBy(rule);
      // Two rules on the same attribute yield one entry, hence one line on the page and one check
      // in the plan step.
      if (!a.empty() && std::find(held.begin(), held.end(), a) == held.end()) held.push_back(std::move(a));
    }
    if (held.empty()) continue;
    // The rule's sentence says so on the page.
    for (const std::string& a : held) r.stated.push_back(tfplugin::value::Stated::Replaces(a, ""));
    // Before the type's own steps, which then see the replacement planned.
    sdk::CustomizeDiffFunc replace = [held](const Context&, sdk::ResourceDiff& d, const sdk::Meta&) -> Status {
      if (d.Id().empty()) return Ok();
      for (const std::string& a : held) {
        // Only a new value still unknown leads to replacement; a known, different one is left for
        // the rule itself to refuse.
        if (!d.NewValueKnown(a) && d.HasChange(a)) TIVRAK_RETURN_IF_ERROR(d.ForceNew(a));
      }
      return Ok();
    };
    r.customize_diff = r.customize_diff ? sdk::CustomizeDiffAll({std::move(replace), std::move(r.customize_diff)})
                                        : std::move(replace);
  }
}

void ConfiguredIDWarned(std::vector<std::pair<std::string, sdk::Resource>>& types) {
  for (auto& [name, r] : types) {
    // A type that declares its own `id` attribute gives it a meaning, so it gets neither the
    // warning nor the page line.
    if (r.schema.count("id")) continue;
    r.warn_raw_resource_config_funcs.push_back([](const Context&, const tfplugin::value::Value& config) {
      sdk::Diagnostics out;
      // The whole configuration is tested for unknown and null first, because only then is there
      // an `id` to read from it.
      if (!config.IsKnown() || config.IsNull() || config.GetAttr("id").IsNull()) return out;
      out.AddWarning("The argument `id` is not used",
                     "The resource's ID is made from what it names, as its import ID is: the `id` written "
                     "here counts for nothing.",
                     tfplugin::value::AttributePath::Root().Attr("id"));
      return out;
    });
    r.stated.push_back(tfplugin::value::Stated::Text(
        "id", "Made from what the resource names, as its import ID is: one written in the configuration "
              "counts for nothing, and is warned of."));
  }
}

// The value is matched as written: "none" is refused beside a set `condition_exception`, while
// "NONE" passes.
tfplugin::value::Rule RuleActionWithConditionException() {
  return tfplugin::value::Rule::RefusedWhen("rule_action", {"none"}, tfplugin::value::When::Set("condition_exception"))
      .At({tfplugin::value::RuleStep::kValidate, tfplugin::value::RuleStep::kPlan})
      .Says("`rule_action` cannot be 'none' if non-empty `condition_exception` is supplied");
}

tfplugin::value::Rule ActionWithConditionException(const std::string& action_attr) {
  return tfplugin::value::Rule::RefusedWhen(action_attr, {"none"}, tfplugin::value::When::Set("condition_exception"))
      .At({tfplugin::value::RuleStep::kValidate, tfplugin::value::RuleStep::kPlan})
      .Says("action cannot be 'none' if non-empty condition/exception is supplied");
}

// Works on plain texts instead of a rule, and an empty `condition_exception` counts as not
// supplied, so "none" with "" passes.
Status ValidateActionAndConditionException(std::string_view action, std::string_view condition_exception) {
  if (action == "none" && !condition_exception.empty()) {
    return Error::New("action cannot be 'none' if non-empty condition/exception is supplied");
  }
  return Ok();
}

}  // namespace tivrak::provider::products::appsec
