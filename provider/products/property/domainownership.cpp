/*
 * Builds the attribute lists for one domain, turns dates and challenges from API answers into
 * model values, and converts a list of domains to and from one text. The computed attributes carry
 * the names of DomainModel's fields, which FillComputed fills through DateText and ChallengeFrom,
 * so a renamed or added field has to change in both places. JoinDomains and SplitDomains are a
 * pair: the domains resource stores the joined text as its ID and splits such text on import, and
 * on read or delete when its model holds no domains.
 */
#include "provider/products/property/domainownership.h"

#include "base/text.h"
#include "provider/core/text/text.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::property::domainownership {

namespace framework = tfplugin::framework;

using framework::Computed;

// Both branches give the same two names in the same order, but just the required one has
// validators, since a computed value does not come from the configuration. The name pattern
// accepts a single character such as "a", because its second group is optional, and refuses
// "*.example.com", " a" and "a ".
std::vector<framework::Attribute> DomainKeyAttributes(bool required) {
  if (!required) {
    return {
        Computed("domain_name", "The domain name whose ownership is proven, such as www.example.com."),
        Computed("validation_scope", "How far the proof of ownership reaches: HOST, DOMAIN or WILDCARD.")};
  }
  // The API client refuses such a name before sending it.
  return {framework::StringAttribute("domain_name")
              .Required()
              .Validators({framework::StringLengthBetween(1, 200),
                           framework::StringRegexMatches("^[^* ](.*[^ ])?$",
                                                         "must not begin with '*', nor begin or end with a blank")})
              .Description("The domain name whose ownership is proven, such as www.example.com, at most 200 "
                           "characters."),
          framework::StringAttribute("validation_scope")
              .Required()
              .Validators({framework::StringOneOf({"HOST", "DOMAIN", "WILDCARD"})})
              .Description("How far the proof of ownership reaches: HOST, DOMAIN or WILDCARD.")};
}

// The domains resource appends these to the key attributes to form one element of its set. The
// names nested in validation_challenge follow ChallengeModel and the record models inside it.
std::vector<framework::Attribute> ComputedDomainAttributes() {
  return {
      Computed("account_id", "The account that registered the domain."),
      Computed("domain_status", "The domain's validation status."),
      Computed("validation_method", "The method by which the domain was validated."),
      Computed("validation_requested_by", "Who asked for the validation."),
      Computed("validation_requested_date", "When the validation was asked for (RFC 3339)."),
      Computed("validation_completed_date", "When the validation succeeded (RFC 3339)."),
      Computed(
          framework::SingleNestedAttribute(
              "validation_challenge",
              {Computed(framework::SingleNestedAttribute(
                            "cname_record", {Computed("name", "The name of the CNAME record to create."),
                                             Computed("target", "The hostname the CNAME record points to.")}),
                        "The CNAME record that proves ownership."),
               Computed(framework::SingleNestedAttribute(
                            "txt_record", {Computed("name", "The name of the TXT record to create."),
                                           Computed("value", "The token the TXT record holds.")}),
                        "The TXT record that proves ownership."),
               Computed(
                   framework::SingleNestedAttribute(
                       "http_file",
                       {Computed("path", "The path on the domain's web server where the file is placed."),
                        Computed("content", "The text the file holds: the token."),
                        Computed("content_type", "The content type the file is served with.")}),
                   "The HTTP file that proves ownership."),
               Computed(framework::SingleNestedAttribute(
                            "http_redirect",
                            {Computed("from", "The URL on the domain that is redirected."),
                             Computed("to", "The URL with the token that the redirect goes to.")}),
                        "The HTTP redirect that proves ownership."),
               Computed("expiration_date", "When the challenge expires (RFC 3339).")}),
          "The challenge that proves ownership of the domain."),
  };
}

// A zero time stands for a date that was not given, so it becomes null instead of a formatted zero
// date.
String DateText(const Time& t) { return t.IsZero() ? String::Null() : String::Known(FormatRFC3339(t)); }
// An absent date and a present but zero one both end as null, because a present value still goes
// through the overload above.
String DateText(const std::optional<Time>& t) { return t ? DateText(*t) : String::Null(); }

Nested<ChallengeModel> ChallengeFrom(const api::ValidationChallenge& c) {
  ChallengeModel m;
  m.cname_record = CnameRecordModel{Text(c.CnameRecord.Name), Text(c.CnameRecord.Target)};
  m.txt_record = TXTRecordModel{Text(c.TXTRecord.Name), Text(c.TXTRecord.Value)};
  // The two DNS records are copied unconditionally, the HTTP file and redirect just when the
  // answer has them. Without the check an empty optional would be dereferenced; with it the model
  // field keeps its default.
  if (c.HTTPFile)
    m.http_file =
        HTTPFileModel{Text(c.HTTPFile->Path), Text(c.HTTPFile->Content), Text(c.HTTPFile->ContentType)};
  if (c.HTTPRedirect)
    m.http_redirect = HTTPRedirectModel{Text(c.HTTPRedirect->From), Text(c.HTTPRedirect->To)};
  m.expiration_date = DateText(c.ExpirationDate);
  return m;
}

// For example {a.com, HOST} and {b.com, DOMAIN} give "a.com:HOST,b.com:DOMAIN". Order and
// duplicates are kept, so the same domains in another order give another text. An empty list gives
// an empty string, which SplitDomains refuses.
std::string JoinDomains(const std::vector<api::Domain>& domains) {
  std::string out;
  for (const api::Domain& d : domains) {
    out += (out.empty() ? "" : ",") + d.DomainName + ":" + std::string(d.ValidationScope);
  }
  return out;
}

Result<std::vector<api::Domain>> SplitDomains(std::string_view text) {
  std::vector<api::Domain> out;
  size_t start = 0;
  // The bound is inclusive so that a trailing comma still gets its pass: in "a.com:HOST," the next
  // start is 11, equal to the size, the part is empty and the text is refused. Empty text is
  // refused the same way at start 0.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string_view part =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Splitting at the last colon leaves any earlier colon in the name.
    const size_t colon = part.rfind(':');
    // One bad part fails the whole text, and the parts already collected are dropped. "a.com" has
    // no colon, ":HOST" has no name and "a.com:" has no scope.
    if (part.empty() || colon == std::string_view::npos || colon == 0 || colon + 1 == part.size()) {
      return Errorf("expected \"name:SCOPE[,name:SCOPE...]\", got {}", Quote(text));
    }
    out.push_back({.DomainName = std::string(part.substr(0, colon)),
                   .ValidationScope = api::ValidationScope(std::string(part.substr(colon + 1)))});
    // The last part has no comma after it. Going on would add 1 to npos, which wraps to 0 and
    // starts again at the first part.
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace tivrak::provider::products::property::domainownership
