// tivrak_property_domainownership_validation and _late_validation: ask the platform to validate
// domains (or the hostnames of properties, whose challenges come from the property API) and wait
// until every one is validated. Neither leaves anything on the platform to delete; a domain that
// is no longer validated takes the resource out of state, so the next apply validates again.
#include "apiclient/domainownership/domainownership.h"
#include "apiclient/tumvel/tumvel.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/typed/typed.h"
#include "provider/products/property/domainownership.h"
#include "provider/products/property/edgehostnames.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/timeouts.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::property {

namespace framework = tfplugin::framework;
namespace dom = domainownership;
namespace api = apiclient::domainownership;
namespace tumvel = apiclient::tumvel;
using framework::String;
using typed::Op;

namespace {

using namespace std::chrono_literals;

constexpr const char* kDomainValidation = "Domain Validation";
constexpr const char* kHostnameValidation = "Hostname Validation";

constexpr const char* kUnregistered = "not registered";

// The unvalidated ones among `wanted` (missing ones included), as "name (SCOPE): status".
Result<std::vector<std::string>> Unvalidated(const Context& ctx, api::DomainOwnership& client,
                                             const std::vector<api::Domain>& wanted) {
  TIVRAK_ASSIGN_OR_RETURN(api::SearchDomainsResponse got,
                          client.SearchDomains(ctx, {.IncludeAll = false, .Body = {.Domains = wanted}}));
  std::vector<std::string> out;
  for (const api::Domain& w : wanted) {
    std::string status = kUnregistered;
    for (const api::SearchDomainItem& item : got.Domains) {
      if (item.DomainName != w.DomainName || item.ValidationScope != std::string_view(w.ValidationScope))
        continue;
      status = dom::Validated(item) ? "" : item.DomainStatus;
      break;
    }
    if (!status.empty()) out.push_back(w.DomainName + " (" + std::string(w.ValidationScope) + "): " + status);
  }
  return out;
}

// Searches every `interval` until all of `wanted` are validated, at most `timeout`.
Status AwaitValidated(Op& op, const std::vector<api::Domain>& wanted, Duration interval, Duration timeout) {
  auto client = op.Client(api::Client);
  std::vector<std::string> left;
  const Context wait = op.ctx.WithTimeout(timeout).ctx;
  Status s = WaitUntil(wait, {.interval = interval}, [&](const Context& c) -> Result<bool> {
    TIVRAK_ASSIGN_OR_RETURN(left, Unvalidated(c, *client, wanted));
    return left.empty();
  });
  if (s.ok()) return Ok();
  if (op.ctx.Done() || !wait.Done()) return s;
  std::string detail = "Still not validated after " + FormatDuration(timeout) + ":";
  for (const std::string& d : left) detail += "\n  " + d;
  return op.AddError("Domain validation timed out", detail);
}

// A validation that no longer holds (withdrawn or expired on the platform, or its domain gone)
// takes the resource out of state, so the next apply validates again; the warning says which
// domains no longer hold rather than taking the validation for deleted.
Status StillValidated(Op& op, std::string_view name, const String& id,
                      const std::vector<api::Domain>& wanted) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> left,
                          Unvalidated(op.ctx, *op.Client(api::Client), wanted));
  if (left.empty()) return Ok();
  std::string detail = fmt::format("{} {} no longer holds on the platform:", name, id.ValueString());
  for (const std::string& d : left) detail += "\n  " + d;
  detail += "\nTerraform removes it from state and plans to validate again.";
  // Only domains gone from the platform make it not found: one still registered was invalidated.
  const bool gone = std::all_of(left.begin(), left.end(),
                                [](const std::string& d) { return d.ends_with(": " + std::string(kUnregistered)); });
  return op.RemoveWithWarning(gone ? fmt::format("{} not found", name)
                                   : fmt::format("{} no longer holds: a domain is no longer validated", name),
                              std::move(detail));
}

template <typename M>
Status NothingToUpdate(Op&, M&, const M&) {
  return Ok();  // every attribute but the timeouts replaces
}

template <typename M>
Status NothingToDelete(Op&, const M&) {
  return Ok();
}

framework::Attribute ID(std::string description) {
  return framework::StringAttribute("id")
      .Computed()
      .PlanModifiers({framework::UseStateForUnknown()})
      .Description(std::move(description));
}

// ---- domains ----

struct ValidatedDomainModel {
  String domain_name, validation_scope, validation_method;
  TIVRAK_MODEL(ValidatedDomainModel, domain_name, validation_scope, validation_method)
};

struct ValidationModel {
  String id;
  framework::Nested<std::vector<ValidatedDomainModel>> domains;
  framework::Timeouts timeouts;
  TIVRAK_MODEL(ValidationModel, id, domains, timeouts)
};

framework::Schema ValidationSchema(Duration timeout) {
  auto fields = dom::DomainKeyAttributes(true);
  fields.push_back(framework::StringAttribute("validation_method")
                       .Required()
                       .Validators({framework::StringOneOf({"DNS_CNAME", "DNS_TXT", "HTTP"})})
                       .Description("How ownership is proven: DNS_CNAME, DNS_TXT or HTTP."));
  return {
      .description = "Validates the ownership of registered domains and waits until it is proven.",
      .attributes =
          {ID("The validated names with their scopes, each as `name:SCOPE` (`example.com:DOMAIN`), "
              "comma-separated."),
           framework::SetNestedAttribute("domains", std::move(fields))
               .Required()
               .Validators({framework::SetSizeAtLeast(1)})
               .PlanModifiers({framework::RequiresReplace()})
               .Description(
                   "The registered domains to validate, each with the method that proves it; changing them "
                   "replaces the resource.")},
      .blocks = {framework::TimeoutsBlock({.create = true, .defaults = {{"create", timeout}}})}};
}

std::vector<api::Domain> Keys(const ValidationModel& m) {
  std::vector<api::Domain> out;
  for (const auto& d : m.domains.ValueOrEmpty()) {
    out.push_back({d.domain_name.ValueString(), api::ValidationScope(d.validation_scope.ValueString())});
  }
  return out;
}

}  // namespace

framework::ResourceFactory NewDomainOwnershipValidationResource(DomainOwnershipValidationResourceConfig cfg) {
  return typed::NewResource<ValidationModel>(
      {.type_name = "tivrak_property_domainownership_validation",
       .name = kDomainValidation,
       .identity = {"id"},
       .schema = [timeout = cfg.defaultPollTimeout] { return ValidationSchema(timeout); },
       .create = [cfg](Op& op, ValidationModel& m) -> Status {
         Duration timeout{};
         TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Create(cfg.defaultPollTimeout, &timeout)));
         Rehearsal::Wrote(op.ctx, "domains", "Domains");
         for (const auto& [attribute, member] : {std::pair{"domain_name", "DomainName"},
                                                 {"validation_method", "ValidationMethod"},
                                                 {"validation_scope", "ValidationScope"}}) {
           Rehearsal::Wrote(op.ctx, std::string("domains.*.") + attribute, std::string("Domains.*.") + member);
         }
         api::ValidateDomainsRequest req;
         for (const auto& d : *m.domains) {
           req.Domains.push_back({d.domain_name.ValueString(),
                                  api::ValidationMethod(d.validation_method.ValueString()),
                                  api::ValidationScope(d.validation_scope.ValueString())});
         }
         if (auto sent = op.Client(api::Client)->ValidateDomains(op.ctx, std::move(req)); !sent.ok())
           return sent.error();
         const std::vector<api::Domain> keys = Keys(m);
         // The platform took the request: a wait that ends first keeps the validation in state.
         m.id = String::Known(dom::JoinDomains(keys));
         op.KeepModel();
         return AwaitValidated(op, keys, cfg.searchInterval, timeout);
       },
       .read = [](Op& op, ValidationModel& m) {
         return StillValidated(op, kDomainValidation, m.id, Keys(m));
       },
       .update = NothingToUpdate<ValidationModel>,
       .delete_ = NothingToDelete<ValidationModel>,
       .destroys = tfplugin::value::Destroys::OnlyForgets("the domains stay validated")});
}

namespace {

// ---- hostnames of properties ----

struct CnameModel {
  String hostname, target;
  TIVRAK_MODEL(CnameModel, hostname, target)
};

struct TXTModel {
  String hostname, challenge_token;
  TIVRAK_MODEL(TXTModel, hostname, challenge_token)
};

struct FileContentModel {
  String url, body;
  TIVRAK_MODEL(FileContentModel, url, body)
};

struct RedirectModel {
  String http_redirect_from, http_redirect_to;
  TIVRAK_MODEL(RedirectModel, http_redirect_from, http_redirect_to)
};

struct HTTPModel {
  framework::Nested<FileContentModel> file_content_method;
  framework::Nested<RedirectModel> redirect_method;
  TIVRAK_MODEL(HTTPModel, file_content_method, redirect_method)
};

struct HostnameChallengeModel {
  String hostname, domain_validation_status, validation_scope, challenge_token_expiry_date;
  framework::Nested<CnameModel> validation_cname;
  framework::Nested<TXTModel> validation_txt;
  framework::Nested<HTTPModel> validation_http;
  TIVRAK_MODEL(HostnameChallengeModel, hostname, domain_validation_status, validation_scope,
               challenge_token_expiry_date, validation_cname, validation_txt, validation_http)
};

struct LateValidationModel {
  String id;
  framework::Set hostnames;
  framework::Nested<std::vector<HostnameChallengeModel>> challenges;
  framework::Timeouts timeouts;
  TIVRAK_MODEL(LateValidationModel, id, hostnames, challenges, timeouts)
};

constexpr Duration kLateValidationTimeout = std::chrono::minutes(30);

// A wildcard hostname is validated as its domain at WILDCARD scope; the domain-validation API
// takes no name that begins with "*".
constexpr std::string_view kWildcard = "*.";

framework::Schema LateValidationSchema() {
  auto str = [](const char* name, const char* description) {
    return framework::StringAttribute(name).Computed().Description(description);
  };
  auto record = [](const char* name, std::vector<framework::Attribute> attrs, const char* description) {
    return framework::SingleNestedAttribute(name, std::move(attrs)).Computed().Description(description);
  };
  return {.description = "Validates the ownership of property hostnames and waits until it is proven.",
          .attributes =
              {ID("The validated property hostnames, comma-separated."),
               framework::SetAttribute("hostnames", tfplugin::value::Type::String())
                   .Required()
                   .Validators({framework::SetSizeAtLeast(1),
                                // Each name is searched as the domain-validation API takes it.
                                framework::ValuesAre({framework::StringRegexMatches(
                                    R"(^(\*\.)?[^* ](.{0,198}[^ ])?$)",
                                    "must be a name of at most 200 characters that neither begins with `*` nor "
                                    "begins or ends with a blank, or `*.` before such a name")})})
                   .PlanModifiers({framework::RequiresReplace()})
                   .Description("The property hostnames to validate, a wildcard (`*.example.com`) as its domain at "
                                "WILDCARD scope; changing them replaces the resource."),
               framework::ListNestedAttribute(
                   "challenges",
                   {str("hostname", "The property hostname this challenge proves."),
                    str("domain_validation_status", "Its validation status when the challenge was issued."),
                    str("validation_scope",
                        "How far the proof reaches: HOST, DOMAIN or WILDCARD; the scope the validation is "
                        "searched at."),
                    str("challenge_token_expiry_date", "When the challenge expires (RFC 3339)."),
                    record("validation_cname",
                           {str("hostname", "The name of the CNAME record to create."),
                            str("target", "The hostname the CNAME record points to.")},
                           "The CNAME record that proves ownership."),
                    record("validation_txt",
                           {str("hostname", "The name of the TXT record to create."),
                            str("challenge_token", "The token the TXT record holds.")},
                           "The TXT record that proves ownership."),
                    record("validation_http",
                           {record("file_content_method",
                                   {str("url", "The URL where the file with the token is placed."),
                                    str("body", "The content of that file.")},
                                   "A file on the HTTP server that proves ownership."),
                            record("redirect_method",
                                   {str("http_redirect_from", "The location on the HTTP server that redirects."),
                                    str("http_redirect_to", "The URL with the token it redirects to.")},
                                   "A redirect on the HTTP server that proves ownership.")},
                           "The HTTP challenge that proves ownership.")})
                   .Computed()
                   .PlanModifiers({framework::UseStateForUnknown()})
                   .Description("The challenges the platform issued, one per hostname; kept when the wait runs "
                                "out, so the records to publish can be read.")},
          .blocks = {
              framework::TimeoutsBlock({.create = true, .defaults = {{"create", kLateValidationTimeout}}})}};
}

std::vector<std::string> Hostnames(const LateValidationModel& m) {
  std::vector<std::string> out;
  for (const auto& v : m.hostnames.Elements()) out.push_back(v.AsString());
  return out;
}

HostnameChallengeModel ChallengeOf(const tumvel::HostnameValidationDetails& h) {
  HostnameChallengeModel c;
  c.hostname = String::Known(h.Hostname);
  c.domain_validation_status = String::Known(h.DomainValidationStatus);
  c.validation_scope = dom::Text(h.ValidationScope);
  c.challenge_token_expiry_date = dom::DateText(h.ChallengeTokenExpiryDate);
  if (h.ValidationCname)
    c.validation_cname = CnameModel{String::Known(h.ValidationCname->Hostname), String::Known(h.ValidationCname->Target)};
  if (h.ValidationTXT)
    c.validation_txt = TXTModel{String::Known(h.ValidationTXT->Hostname), String::Known(h.ValidationTXT->ChallengeToken)};
  if (h.ValidationHTTP) {
    const tumvel::FileContentMethod& file = h.ValidationHTTP->FileContentMethod;
    const tumvel::RedirectMethod& redirect = h.ValidationHTTP->RedirectMethod;
    HTTPModel& http = c.validation_http.emplace();
    if (!file.URL.empty() || !file.Body.empty())
      http.file_content_method = FileContentModel{String::Known(file.URL), String::Known(file.Body)};
    if (!redirect.HTTPRedirectFrom.empty() || !redirect.HTTPRedirectTo.empty())
      http.redirect_method =
          RedirectModel{String::Known(redirect.HTTPRedirectFrom), String::Known(redirect.HTTPRedirectTo)};
  }
  return c;
}

// Each hostname as the domain-validation API holds it: a wildcard as its domain, at the scope its
// challenge gave (a state written before the scope was kept gives none: WILDCARD or HOST).
std::vector<api::Domain> SearchKeys(const LateValidationModel& m) {
  std::vector<api::Domain> out;
  for (const std::string& h : Hostnames(m)) {
    const bool wildcard = h.starts_with(kWildcard);
    api::ValidationScope scope = wildcard ? api::kScopeWildcard : api::kScopeHost;
    for (const HostnameChallengeModel& c : m.challenges.ValueOrEmpty()) {
      if (c.hostname.ValueString() == h && !c.validation_scope.ValueString().empty()) {
        scope = api::ValidationScope(c.validation_scope.ValueString());
        break;
      }
    }
    out.push_back({wildcard ? h.substr(kWildcard.size()) : h, std::move(scope)});
  }
  return out;
}

}  // namespace

framework::ResourceFactory NewDomainOwnershipLateValidationResource(
    DomainOwnershipLateValidationResourceConfig cfg) {
  return typed::NewResource<LateValidationModel>(
      {.type_name = "tivrak_property_domainownership_late_validation",
       .name = kHostnameValidation,
       .identity = {"id"},
       .schema = LateValidationSchema,
       .create = [cfg](Op& op, LateValidationModel& m) -> Status {
         Duration timeout{};
         TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Create(kLateValidationTimeout, &timeout)));
         const std::vector<std::string> hostnames = Hostnames(m);
         Rehearsal::Wrote(op.ctx, "hostnames", "Hostnames");
         Rehearsal::Wrote(op.ctx, "hostnames.*", "Hostnames.*");
         TIVRAK_ASSIGN_OR_RETURN(
             tumvel::ValidateDomainsOwnershipResponse got,
             op.Client(tumvel::Client, true)
                 ->ValidateDomainsOwnership(op.ctx, {.RefreshToken = false, .Body = {hostnames}}));
         auto& challenges = m.challenges.emplace();
         for (const tumvel::HostnameValidationDetails& h : got.Hostnames) challenges.push_back(ChallengeOf(h));
         std::string id;
         for (const std::string& h : hostnames) id += (id.empty() ? "" : ",") + h;
         m.id = String::Known(id);
         // The challenges are issued: a wait that fails keeps them (tainted), so the records to
         // publish can be read.
         op.KeepModel();
         return AwaitValidated(op, SearchKeys(m), cfg.searchInterval, timeout);
       },
       .read = [](Op& op, LateValidationModel& m) {
         return StillValidated(op, kHostnameValidation, m.id, SearchKeys(m));
       },
       .update = NothingToUpdate<LateValidationModel>,
       .delete_ = NothingToDelete<LateValidationModel>,
       .destroys = tfplugin::value::Destroys::OnlyForgets("the hostnames stay validated")});
}

}  // namespace tivrak::provider::products::property
