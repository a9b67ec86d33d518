// Checks of what users write, shared by the security resources: action words, list elements,
// notification addresses, JSON texts, and the plan checks that keep a resource on the
// configuration and policy its ID names.
#pragma once

#include <string_view>
#include <vector>

#include "base/result.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::appsec {

// "alert", "deny", "none", or "deny_custom_" followed by a custom deny ID; it says so to the
// reference pages (sdk::AllowedValues, sdk::AcceptedText).
tfplugin::sdk::ValidateDiagFunc ValidateActions();
// The rate-control actions: "alert", "delay", "deny", "monitor", "none", "slow", "tarpit", or one
// of "deny_custom_", "cond_action_", "serve_alt_", "challenge_" followed by an action ID.
tfplugin::sdk::ValidateDiagFunc ValidateWithTruvamActions();
// What the two element checks below take, as their attributes' pages say it.
inline constexpr const char* kNotEmptyElements = "Each element is a text that is not empty.";
inline constexpr const char* kNotificationEmail = "Each element is an e-mail address, not blank.";
// An element of a list of texts that must not be empty.
tfplugin::sdk::Diagnostics ValidateEmptyElementsInList(const tfplugin::sdk::Val& v,
                                                       const tfplugin::value::AttributePath& path);
// A list or set of IDs that every write reads whole, which the empty one is not: refused in the
// toolkit's words for a minimum of one item, and stated on the page ("At least one element.").
tfplugin::sdk::ValidateDiagFunc NotEmptyList();
// An element of `notification_emails`.
tfplugin::sdk::Diagnostics ValidateNotificationEmail(const tfplugin::sdk::Val& v,
                                                     const tfplugin::value::AttributePath& path);

// The rule that refuses a plan moving an existing resource to another configuration (`config_id`)
// or security policy (`security_policy_id`), as Unchanged of documents.h words it; NameTheIDs
// holds the one type to each of the two its configuration sets.
tfplugin::value::Rule IDsUnchanged();
void NameTheIDs(tfplugin::sdk::Resource& r);

// Gives each resource of `types` whose rules hold it to the objects it names (IDsUnchanged,
// Unchanged of documents.h: NotChangeable rules ReplacedWhileUnknown) the plan step that replaces
// it when one of those attributes is known only at apply (planmodifiers::kReplacedWithWhatItNames),
// as a typed type's planmodifiers::HeldToItsObject does.
void ReplacedWithWhatTheyName(std::vector<std::pair<std::string, tfplugin::sdk::Resource>>& types);
// Warns where a configuration writes the `id` of a resource of `types` whose `id` is the
// toolkit's own: the ID is made from what the resource names, so a written one counts for
// nothing. Its line on the page says so.
void ConfiguredIDWarned(std::vector<std::pair<std::string, tfplugin::sdk::Resource>>& types);
// Plans the replacement of an existing setting whose `security_policy_id` goes from none to a
// policy or back: its target changes, so the old one is reset and the new one written.
Status ReplaceOnPolicyScopeChange(const Context& ctx, tfplugin::sdk::ResourceDiff& d, const tfplugin::sdk::Meta& meta);
// "none" as `rule_action` with a non-empty `condition_exception`, as the type's rule.
tfplugin::value::Rule RuleActionWithConditionException();
// The same for the other firewall actions, in their words.
tfplugin::value::Rule ActionWithConditionException(const std::string& action_attr);
// The same over an action and its condition-exception text, for create and update steps.
Status ValidateActionAndConditionException(std::string_view action, std::string_view condition_exception);

}  // namespace tivrak::provider::products::appsec
