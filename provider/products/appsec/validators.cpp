#include "provider/products/appsec/validators.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include <array>

#include "base/json.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/meta/meta.h"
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
    forms += fmt::format("{}`{}`", i == 0 ? "" : i + 1 == P ? " or " : ", ", prefixes[i]);
  }
  auto check = [words, prefixes, allowed](const sdk::Val& v, const AttributePath& path) -> sdk::Diagnostics {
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

void LogRefusal(const sdk::Meta& meta, const Error& err) {
  if (auto m = meta::FromProviderData(meta)) m->Log({"APPSEC", "VerifyIDUnchanged"})->Error(err.Message());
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

sdk::Diagnostics ValidateEmptyElementsInList(const sdk::Val& v, const AttributePath& path) {
  if (path.empty() || path.steps().front().kind != PathStep::Kind::kAttribute) {
    return One(common::tf::ErrValueShouldBeType().Message());
  }
  if (v.kind() == sdk::Val::Kind::kString && !v.String().empty()) return {};
  return One(fmt::format("empty or invalid string value for config parameter {}", path.steps().front().name));
}

sdk::ValidateDiagFunc NotEmptyList() {
  // A bound, as the typed toolkit's size check states it, so an element's own check keeps its sentence.
  return sdk::Ruling("At least one element.", [](const sdk::Val& v, const AttributePath& path) -> sdk::Diagnostics {
    const bool collection = v.kind() == sdk::Val::Kind::kList || v.kind() == sdk::Val::Kind::kSet;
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

Status VerifyIDUnchanged(const sdk::ResourceDiff& d, const sdk::Meta& meta) {
  if (d.HasChange("config_id")) {
    auto [old_v, new_v] = d.GetChange("config_id");
    if (old_v.Int() > 0) {
      Error err = Errorf("{} value {} specified in configuration differs from resource ID's value {}",
                         "config_id", new_v.Int(), old_v.Int());
      LogRefusal(meta, err);
      return err;
    }
  }
  if (d.Id().empty()) return Ok();
  if (d.GetOk("security_policy_id").second && d.HasChange("security_policy_id")) {
    auto [old_v, new_v] = d.GetChange("security_policy_id");
    if (!old_v.String().empty()) {
      Error err = Errorf("{} value {} specified in configuration differs from resource ID's value {}",
                         "security_policy_id", new_v.String(), old_v.String());
      LogRefusal(meta, err);
      return err;
    }
  }
  return Ok();
}

Status ReplaceOnPolicyScopeChange(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  if (d.Id().empty() || !d.HasChange("security_policy_id")) return Ok();
  auto [old_v, new_v] = d.GetChange("security_policy_id");
  if (old_v.String().empty() == new_v.String().empty()) return Ok();
  return d.ForceNew("security_policy_id");
}

namespace {

constexpr std::string_view kIDsUnchanged = "`config_id`, and `security_policy_id` where the type has one, cannot change once set.";

}  // namespace

tfplugin::value::Rule IDsUnchanged() { return sdk::PlanCheck(std::string(kIDsUnchanged), VerifyIDUnchanged); }

void NameTheIDs(sdk::Resource& r) {
  const sdk::SchemaMap schema = r.schema_func ? r.schema_func() : r.schema;
  std::vector<std::string> named;
  // Only those the configuration sets: a read-only one never changes by the user's hand.
  for (const char* id : {"config_id", "security_policy_id"}) {
    const auto it = schema.find(id);
    if (it != schema.end() && (it->second.required || it->second.optional)) named.push_back(fmt::format("`{}`", id));
  }
  if (named.empty()) return;
  const std::string sentence = fmt::format("{} cannot change once set.", Join(named, " and "));
  for (tfplugin::value::Rule& rule : r.rules) {
    if (rule.Sentence() == kIDsUnchanged) rule = sdk::PlanCheck(sentence, VerifyIDUnchanged);
  }
}

tfplugin::value::Rule RuleActionWithConditionException() {
  return tfplugin::value::Rule::RefusedWhen("rule_action", {"none"}, tfplugin::value::When::Set("condition_exception"))
      .At(tfplugin::value::RuleStep::kPlan)
      .Says("`rule_action` cannot be 'none' if non-empty `condition_exception` is supplied");
}

tfplugin::value::Rule ActionWithConditionException(const std::string& action_attr) {
  return tfplugin::value::Rule::RefusedWhen(action_attr, {"none"}, tfplugin::value::When::Set("condition_exception"))
      .At(tfplugin::value::RuleStep::kPlan)
      .Says("action cannot be 'none' if non-empty condition/exception is supplied");
}

Status ValidateActionAndConditionException(std::string_view action, std::string_view condition_exception) {
  if (action == "none" && !condition_exception.empty()) {
    return Error::New("action cannot be 'none' if non-empty condition/exception is supplied");
  }
  return Ok();
}

}  // namespace tivrak::provider::products::appsec
