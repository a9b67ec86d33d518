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

namespace sdk = tfplugin::sdk;

// Shown by the rule-format messages.
inline constexpr std::string_view kRuleFormatDocURL =
    "https://docs.tivrak.com/property-configuration/rule-formats";
// "^v[0-9]{4}-[0-9]{2}-[0-9]{2}$": the shape only, so month 13 passes.
inline constexpr std::string_view kRuleFormatPattern = "^v[0-9]{4}-[0-9]{2}-[0-9]{2}$";

// A missing value, "", 0, false or an empty collection: "provided value cannot be blank".
sdk::Diagnostics IsNotBlank(const sdk::Val& v, const tfplugin::value::AttributePath& path);
// One of production, prod, p, staging, stag, s in any letter case.
sdk::Diagnostics ValidateNetwork(const sdk::Val& v, const tfplugin::value::AttributePath& path);
// Present ("cannot be blank"), of address form and with a domain that DNS knows as a mail
// exchange or an address ("must be a valid email address"). When DNS cannot be reached in time
// the address passes with a warning, since plans also run without DNS.
sdk::Diagnostics ValidateEmail(const sdk::Val& v, const tfplugin::value::AttributePath& path);
// The same over a resolver of the caller's choice.
sdk::ValidateDiagFunc ValidateEmailWith(std::shared_ptr<const DomainResolver> resolver);
sdk::Diagnostics ValidateRuleFormat(const sdk::Val& v, const tfplugin::value::AttributePath& path);
// As ValidateRuleFormat, and "latest" passes too.
sdk::Diagnostics ValidateRuleFormatAcceptLatest(const sdk::Val& v, const tfplugin::value::AttributePath& path);
// Exact, case-sensitive membership; the message names the last attribute step of the path.
sdk::ValidateDiagFunc ValidateStringInSlice(std::vector<std::string> allowed);
sdk::ValidateDiagFunc ValidateMapMinimalLength(int minimum);
// Every validator in order, all diagnostics joined.
sdk::ValidateDiagFunc AggregateValidations(std::vector<sdk::ValidateDiagFunc> validators);

}  // namespace tivrak::provider::common::tf
