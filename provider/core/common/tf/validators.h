// Validators of schema-map attributes shared by the products: (value, path) -> diagnostics, each
// an error whose summary is the message, unless said otherwise.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "provider/core/common/tf/mail.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::common::tf {

// Shown by the rule-format messages.
inline constexpr std::string_view kRuleFormatDocURL =
    "https://docs.tivrak.com/property-configuration/rule-formats";
// "^v[0-9]{4}-[0-9]{2}-[0-9]{2}$": the shape only, so month 13 passes.
inline constexpr std::string_view kRuleFormatPattern = "^v[0-9]{4}-[0-9]{2}-[0-9]{2}$";
// The shape as the messages and the reference pages name it.
inline constexpr std::string_view kRuleFormatForm = "vYYYY-MM-DD";

// A missing value, "", 0, false or an empty collection: "provided value cannot be blank".
tfplugin::sdk::Diagnostics IsNotBlank(const tfplugin::sdk::Val& v,
                                      const tfplugin::value::AttributePath& path);
// IsNotBlank as an attribute's check, which its page states ("Not empty.").
tfplugin::sdk::ValidateDiagFunc NotBlank();
// A required text with NotBlank: one the platform takes no empty form of (a name, an ID, a kind),
// refused empty while the configuration is validated.
tfplugin::sdk::Schema RequiredText(std::string description);
// A number's check that refuses 0 in its own words ("Not 0.", "provided value cannot be 0").
tfplugin::sdk::ValidateDiagFunc NotZero();
// A whole number written with or without `prefix` (a group's "grp_"), as a create reads it:
// "invalid <attribute> provided: <why not>". Unset passes.
tfplugin::sdk::ValidateDiagFunc PrefixedNumber(std::string prefix);
// A JSON document a write sends as it is. The empty text is no document: it is refused as broken
// JSON is ("%q contains an invalid JSON: %s"), while the configuration is validated, rather than by
// the platform or a read at apply. Its page says kJSONDocument.
inline constexpr std::string_view kJSONDocument = "A JSON text, not empty.";
tfplugin::sdk::ValidateDiagFunc JSONDocument();
// A JSON text where the empty text has a meaning of its own: `when_empty` says what it does
// ("then only the action is sent."), and the page says "A JSON text, or empty: " and that.
tfplugin::sdk::ValidateDiagFunc JSONOrEmpty(std::string_view when_empty);
// One of production, prod, p, staging, stag, s in any letter case.
tfplugin::sdk::ValidateDiagFunc ValidateNetwork();
// Present ("cannot be blank"), of address form and with a domain that DNS knows as a mail
// exchange or an address ("must be a valid email address"). When DNS cannot be reached in time
// the address passes with a warning, since plans also run without DNS.
tfplugin::sdk::Diagnostics ValidateEmail(const tfplugin::sdk::Val& v,
                                         const tfplugin::value::AttributePath& path);
// ValidateEmail as an attribute's check, which its page states.
tfplugin::sdk::ValidateDiagFunc Email();
// Present ("cannot be blank") and one address as the API clients send it, held to their own check
// (validation::EmailFormat, "must be a valid email address"): no name or blank around it. No DNS.
tfplugin::sdk::ValidateDiagFunc BareEmail();
// The same over a resolver of the caller's choice.
tfplugin::sdk::ValidateDiagFunc ValidateEmailWith(std::shared_ptr<const DomainResolver> resolver);
// A rule format's name of the form vYYYY-MM-DD, or empty.
tfplugin::sdk::ValidateDiagFunc ValidateRuleFormat();
// As ValidateRuleFormat, and "latest" passes too.
tfplugin::sdk::ValidateDiagFunc ValidateRuleFormatAcceptLatest();
// Exact, case-sensitive membership; the message names the last attribute step of the path.
tfplugin::sdk::ValidateDiagFunc ValidateStringInSlice(std::vector<std::string> allowed);
tfplugin::sdk::ValidateDiagFunc ValidateMapMinimalLength(int minimum);
// Every validator in order, all diagnostics joined; it accepts what its validators say they accept
// and hold the value to (sdk::AllowedValues, sdk::RuleText, sdk::AcceptedText), together.
tfplugin::sdk::ValidateDiagFunc AggregateValidations(std::vector<tfplugin::sdk::ValidateDiagFunc> validators);

}  // namespace tivrak::provider::common::tf
