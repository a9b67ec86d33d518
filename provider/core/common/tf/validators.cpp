/*
 * Builds the validators that schemas attach to attributes. A check returns diagnostics, and an
 * empty list means that the value is accepted. Most factories here wrap the check with
 * sdk::Accepting, which joins it to the allowed values and a sentence describing the rule;
 * AggregateValidations reads those back to describe a combined rule. E-mail checks that ask DNS go
 * through a DomainResolver, either one shared by the process or one handed in by the caller.
 */
#include "provider/core/common/tf/validators.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include "base/json.h"
#include "base/text.h"
#include "base/validate.h"
#include "tfplugin/sdk/facts.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::common::tf {

namespace sdk = tfplugin::sdk;

namespace value = tfplugin::value;
using sdk::Diagnostic;
using sdk::Diagnostics;
using sdk::Val;

namespace {

Diagnostics Fail(std::string message) { return {Diagnostic::Error(std::move(message))}; }

// Walks the path from its end and skips element indexes, so rule[0] gives "rule". A path without
// an attribute gives an empty name.
std::string LastAttributeName(const value::AttributePath& path) {
  for (auto it = path.steps().rbegin(); it != path.steps().rend(); ++it) {
    if (it->kind == value::PathStep::Kind::kAttribute) return it->name;
  }
  return "";
}

// Compiled on the first call and then shared, since compiling a pattern costs far more than
// matching with it.
const re2::RE2& RuleFormatRE() {
  static const re2::RE2 re{std::string(kRuleFormatPattern)};
  return re;
}

Diagnostics RuleFormat(const Val& v, bool accept_latest) {
  if (v.kind() != Val::Kind::kString) return Fail("expected string, got " + v.TypeName());
  const std::string& s = v.String();
  // Handled before the pattern so that a refused "latest" gets a message that names it.
  if (s == "latest") {
    if (accept_latest) return {};
    return Fail(fmt::format(
        "\"rule_format\" 'latest' is not valid, must be of the form {} (with a leading \"v\") see {}",
        kRuleFormatForm, kRuleFormatDocURL));
  }
  // Empty text is accepted. FullMatch requires the whole text to fit, not just a part of it.
  if (s.empty() || re2::RE2::FullMatch(s, RuleFormatRE())) return {};
  return Fail(fmt::format("\"rule_format\" must be of the form {} (with a leading \"v\") see {}",
                          kRuleFormatForm, kRuleFormatDocURL));
}

sdk::ValidateDiagFunc RuleFormatValidator(bool accept_latest) {
  return sdk::Accepting(
      {},
      fmt::format("A rule format's name, of the form `{}`{}.", kRuleFormatForm,
                  accept_latest ? ", or `latest`" : ""),
      [accept_latest](const Val& v, const value::AttributePath&) { return RuleFormat(v, accept_latest); });
}

// One list feeds both the documented values and the check in ValidateNetwork, so the two cannot
// drift apart.
const std::vector<std::string>& Networks() {
  static const std::vector<std::string> kNetworks = {"production", "prod", "p", "staging", "stag", "s"};
  return kNetworks;
}

// The existing-address rule: form first, then the domain asked of DNS.
enum class EmailVerdict { kValid, kInvalid, kUnverified };

// Cheap checks of form run first, so DNS is asked only about a plausible address. `why` is written
// only when the verdict is kUnverified.
EmailVerdict CheckExistingAddress(std::string_view email, const DomainResolver& resolver, std::string* why) {
  static const re2::RE2 kUser(R"(^[a-zA-Z0-9!#$%&'*+/=?^_`{|}~.-]+$)");
  static const re2::RE2 kUserDots(R"((^\.)|(\.$)|(\.\.))");
  static const re2::RE2 kHost(R"(^[^\s]+\.[^\s]+$)");
  if (email.size() < 6 || email.size() > 254) return EmailVerdict::kInvalid;
  size_t at = email.rfind('@');
  // The last @ separates user and host. The user needs at least one character and the host two:
  // with 6 characters an @ at position 3 passes and at 4 fails. The length check above keeps the
  // subtraction from wrapping below zero.
  if (at == std::string_view::npos || at == 0 || at > email.size() - 3) return EmailVerdict::kInvalid;
  std::string_view user = email.substr(0, at);
  std::string_view host = email.substr(at + 1);
  if (user.size() > 64) return EmailVerdict::kInvalid;
  // These hosts are accepted without a look-up. This must come before the host pattern, which
  // wants a dot and would refuse "localhost".
  if (host == "localhost" || host == "example.com") return EmailVerdict::kValid;
  // kUserDots finds a leading dot, a trailing dot or two dots in a row, which kUser alone would
  // let through.
  if (re2::RE2::PartialMatch(user, kUserDots) || !re2::RE2::FullMatch(user, kUser) ||
      !re2::RE2::FullMatch(host, kHost)) {
    return EmailVerdict::kInvalid;
  }
  // Mail records settle the matter when found, and a domain that does not exist ends it. Any other
  // answer leads to the address look-up, because a host without mail records can still have an
  // address.
  LookupAnswer mx = resolver.LookupMX(host);
  if (mx.status == LookupStatus::kFound) return EmailVerdict::kValid;
  if (mx.status == LookupStatus::kNoSuchDomain) return EmailVerdict::kInvalid;
  LookupAnswer ip = resolver.LookupIP(host);
  if (ip.status == LookupStatus::kFound) return EmailVerdict::kValid;
  if (ip.status == LookupStatus::kNoSuchDomain) return EmailVerdict::kInvalid;
  // Invalid only if both look-ups answered that there are no records. If one of them did not
  // complete, nothing is proven, and its detail becomes the reason.
  if (mx.status == LookupStatus::kNoRecords && ip.status == LookupStatus::kNoRecords) return EmailVerdict::kInvalid;
  *why = mx.status == LookupStatus::kUnreachable ? mx.detail : ip.detail;
  return EmailVerdict::kUnverified;
}

Diagnostics Email(const Val& v, const DomainResolver& resolver) {
  if (v.kind() != Val::Kind::kString) return Fail("value is not a string: " + v.ToString());
  const std::string& s = v.String();
  if (s.empty()) return Fail("cannot be blank");
  std::string why;
  switch (CheckExistingAddress(s, resolver, &why)) {
    case EmailVerdict::kValid:
      return {};
    case EmailVerdict::kInvalid:
      return Fail("must be a valid email address");
    case EmailVerdict::kUnverified:
      break;
  }
  // An unverified verdict comes after the form checks, so an @ is known to be present here.
  std::string domain = s.substr(s.rfind('@') + 1);
  // A warning and not an error, so a DNS outage does not block a configuration whose address has
  // the right form.
  return {Diagnostic::Warning(
      fmt::format("could not verify that the domain of email address {} exists", Quote(s)),
      fmt::format("The DNS look-up of {} did not complete ({}); the address was checked for its form only.",
                  Quote(domain), why))};
}

// Created on first use and kept for the life of the process, so validators share one resolver.
const std::shared_ptr<const DomainResolver>& ProcessResolver() {
  static const std::shared_ptr<const DomainResolver> r = SystemResolver();
  return r;
}

}  // namespace

// Collections are blank when they have no elements, other kinds when they hold their zero value.
// An unknown value passes, since it cannot be judged yet.
Diagnostics IsNotBlank(const Val& v, const value::AttributePath&) {
  bool blank = false;
  switch (v.kind()) {
    case Val::Kind::kList:
    case Val::Kind::kMap:
    case Val::Kind::kSet:
      blank = v.Len() == 0;
      break;
    case Val::Kind::kUnknown:
      break;
    default:
      blank = v.IsZero();
  }
  if (blank) return Fail("provided value cannot be blank");
  return {};
}

sdk::ValidateDiagFunc JSONDocument() {
  return sdk::Accepting({}, std::string(kJSONDocument), [](const Val& v, const value::AttributePath& path) {
    Diagnostics d = sdk::ToDiagFunc(sdk::StringIsJSON())(v, path);
    // The toolkit's JSON check lets empty text through, so it is refused here. The d.empty() test
    // keeps a value from being reported twice.
    if (d.empty() && v.kind() == Val::Kind::kString && v.String().empty()) {
      const std::string name = path.steps().empty() ? "" : path.steps().back().name;
      // The reason is taken from parsing an empty text, so the wording matches the JSON parser's
      // own.
      d.AddError(fmt::format("{} contains an invalid JSON: {}", sdk::QuoteGo(name), json::Valid("").error().Message()),
                 "", path);
    }
    return d;
  });
}

// `when_empty` only completes the description; the check itself does not depend on it.
sdk::ValidateDiagFunc JSONOrEmpty(std::string_view when_empty) {
  return sdk::Accepting({}, fmt::format("A JSON text, or empty: {}", when_empty), sdk::ToDiagFunc(sdk::StringIsJSON()));
}

sdk::ValidateDiagFunc NotBlank() { return sdk::Accepting({}, "Not empty.", IsNotBlank); }

// Required alone asks that the attribute be written, and "" would satisfy that; NotBlank refuses
// it.
sdk::Schema RequiredText(std::string description) {
  return sdk::String().Required().Validate(NotBlank()).Description(std::move(description));
}
// Reuses IsNotBlank, for which 0 is blank, and replaces its message with one that fits a number.
sdk::ValidateDiagFunc NotZero() {
  return sdk::Accepting({}, "Not 0.", [](const Val& v, const value::AttributePath& path) {
    return IsNotBlank(v, path).empty() ? Diagnostics{} : Fail("provided value cannot be 0");
  });
}

sdk::ValidateDiagFunc PrefixedNumber(std::string prefix) {
  const std::string sentence = fmt::format("A whole number, with or without `{}`.", prefix);
  return sdk::Accepting({}, sentence, [prefix](const Val& v, const value::AttributePath& path) {
    // A value that is not text is treated as empty and passes, as does an empty text.
    const std::string text = v.kind() == Val::Kind::kString ? v.String() : std::string();
    if (text.empty()) return Diagnostics{};
    // Removes one leading prefix at most. With prefix "grp_", "grp_15" and "15" both parse as 15,
    // while "grp_grp_15" leaves "grp_15" and fails. The view points into `text`, which outlives
    // it.
    const std::string_view digits = text.starts_with(prefix) ? std::string_view(text).substr(prefix.size()) : text;
    // Base 10 and 64 bits, so a number beyond the int64_t range is refused too.
    Result<int64_t> n = ParseInt(digits, 10, 64);
    if (n.ok()) return Diagnostics{};
    return Fail(fmt::format("invalid {} provided: {}", LastAttributeName(path), n.error().Message()));
  });
}

sdk::ValidateDiagFunc ValidateNetwork() {
  return sdk::Accepting(Networks(), "In any letter case.", [](const Val& v, const value::AttributePath&) {
    if (v.kind() != Val::Kind::kString) return Fail("'network' value is not a string: " + v.ToString());
    for (const std::string& n : Networks()) {
      // Only compares, ignoring case: "PROD" is accepted here, and turning it into "production" is
      // left to StateNetwork.
      if (EqualFold(v.String(), n)) return Diagnostics{};
    }
    return Fail(fmt::format(
        "'{}' is an invalid network value: should be 'production', 'prod', 'p', 'staging', 'stag' or 's'",
        v.String()));
  });
}

Diagnostics ValidateEmail(const Val& v, const value::AttributePath&) { return Email(v, *ProcessResolver()); }

sdk::ValidateDiagFunc Email() {
  return sdk::Accepting({}, "An e-mail address whose domain has mail exchange or address records.", ValidateEmail);
}

// Checks the form only and asks no DNS, unlike Email().
sdk::ValidateDiagFunc BareEmail() {
  static const validation::Rule kClient = validation::EmailFormat();
  return sdk::Accepting({},
                        "An e-mail address alone (`ops@example.com`), without a name or blanks around it.",
                        [](const Val& v, const value::AttributePath&) {
                          // Unknown and nil values pass, so this rule does not make an attribute
                          // required.
                          if (v.kind() == Val::Kind::kUnknown || v.kind() == Val::Kind::kNil)
                            return Diagnostics{};
                          if (v.kind() != Val::Kind::kString)
                            return Fail("value is not a string: " + v.ToString());
                          if (v.String().empty()) return Fail("cannot be blank");
                          const Status s = kClient.Check(validation::ValueOf(v.String()));
                          return s.ok() ? Diagnostics{} : Fail(s.error().Message());
                        });
}

// The returned function shares ownership of the resolver, which must not be null because each
// check dereferences it. No description is attached.
sdk::ValidateDiagFunc ValidateEmailWith(std::shared_ptr<const DomainResolver> resolver) {
  return [resolver = std::move(resolver)](const Val& v, const value::AttributePath&) { return Email(v, *resolver); };
}

sdk::ValidateDiagFunc ValidateRuleFormat() { return RuleFormatValidator(false); }

sdk::ValidateDiagFunc ValidateRuleFormatAcceptLatest() { return RuleFormatValidator(true); }

sdk::ValidateDiagFunc ValidateStringInSlice(std::vector<std::string> allowed) {
  // Copied before the call because both the description and the check need the list. The two moves
  // below then act on separate vectors, whatever order the arguments are evaluated in.
  std::vector<std::string> shown = allowed;
  return sdk::Accepting(
      std::move(shown), "",
      [allowed = std::move(allowed)](const Val& v, const value::AttributePath& path) -> Diagnostics {
        std::string name = LastAttributeName(path);
        if (v.kind() != Val::Kind::kString) {
          return Fail(fmt::format("expected type of {} to be string", name));
        }
        // An exact comparison in which letter case counts.
        for (const std::string& a : allowed) {
          if (a == v.String()) return {};
        }
        return Fail(
            fmt::format("expected {} to be one of ['{}'], got {}", name, Join(allowed, "', '"), v.String()));
      });
}

sdk::ValidateDiagFunc ValidateMapMinimalLength(int minimum) {
  return sdk::Accepting({}, value::SizeRule(minimum, std::nullopt), [minimum](const Val& v, const value::AttributePath&) -> Diagnostics {
    if (v.kind() != Val::Kind::kMap) return Fail("expected type of " + v.ToString() + " to be map[string]interface{}");
    // The length is cast to a signed type so that a negative minimum is not turned into a huge
    // unsigned number.
    if (static_cast<int64_t>(v.Len()) < minimum) {
      return Fail(fmt::format("map must contain at least {} element(s), but has {}", minimum, v.Len()));
    }
    return {};
  });
}

// Combines the rules and their descriptions. The descriptions must be gathered before `validators`
// is moved into the combined check.
sdk::ValidateDiagFunc AggregateValidations(std::vector<sdk::ValidateDiagFunc> validators) {
  std::vector<std::string> values;
  std::string more;
  for (const auto& f : validators) {
    for (std::string& a : sdk::AllowedValues(f)) values.push_back(std::move(a));
    for (std::string t : {sdk::RuleText(f), sdk::AcceptedText(f)}) {
      // Joins the non-empty texts with one blank: "A." and "B." become "A. B.".
      if (!t.empty()) more += (more.empty() ? "" : " ") + t;
    }
  }
  sdk::ValidateDiagFunc all = [validators = std::move(validators)](const Val& v,
                                                                   const value::AttributePath& path) {
    Diagnostics out;
    // Runs each validator even after one has failed, so the user sees all problems at once. With
    // no validators, any value passes.
    for (const auto& f : validators) out.Append(f(v, path));
    return out;
  };
  // With nothing to describe, the bare check is returned without an empty description.
  if (values.empty() && more.empty()) return all;
  return sdk::Accepting(std::move(values), std::move(more), std::move(all));
}

}  // namespace tivrak::provider::common::tf
