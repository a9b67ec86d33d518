#include "apiclient/domainownership/domainownership.h"

#include <fmt/format.h>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/rules.h"
#include "apiclient/frame/session_client.h"

namespace tivrak::apiclient::domainownership {

namespace rules = frame::rules;
using frame::Call;
using frame::Op;

// ---- validation ----

namespace {

rules::Check DomainNameRule(const std::string& name) {
  if (name.empty()) return ErrDomainNameBlank;
  if (name.size() > 200) return Errorf("domain '{}': {}", name, ErrDomainNameTooLong);
  if (name.front() == '*' || name.front() == ' ' || name.back() == ' ') {
    return Errorf("domain '{}': {}", name, ErrInvalidNameFormat);
  }
  return std::nullopt;
}

rules::Check ScopeRule(const domainownership::ValidationScope& s) {
  if (s.empty()) return rules::Required(false);
  if (s == kScopeHost || s == kScopeDomain || s == kScopeWildcard) return std::nullopt;
  return rules::Fail(fmt::format("value '{}' is invalid. Must be one of: '{}', '{}' or '{}'", s.str(), "HOST",
                                 "DOMAIN", "WILDCARD"));
}

rules::Check MethodRule(const domainownership::ValidationMethod& m) {
  if (m.empty()) return rules::Required(false);
  if (m == kMethodDNSCname || m == kMethodDNSTXT || m == kMethodHTTP) return std::nullopt;
  return rules::Fail(fmt::format("value must be one of: '{}', '{}' or '{}'", "DNS_CNAME", "DNS_TXT", "HTTP"));
}

rules::Errors DomainErrors(const Domain& d) {
  rules::Errors e;
  e.Field("DomainName", {DomainNameRule(d.DomainName)});
  e.Field("ValidationScope", {ScopeRule(d.ValidationScope)});
  return e;
}

rules::Errors ValidateDomainErrors(const ValidateDomain& d) {
  rules::Errors e;
  e.Field("DomainName", {DomainNameRule(d.DomainName)});
  e.Field("ValidationMethod", {MethodRule(d.ValidationMethod)});
  e.Field("ValidationScope", {ScopeRule(d.ValidationScope)});
  return e;
}

template <typename L, typename F>
rules::Errors DomainsErrors(const L& domains, F item) {
  rules::Errors e;
  if (domains.empty()) {
    e.Field("Domains", {rules::Required(false)});
  } else {
    e.Nested("Domains", rules::EachItem(domains, item));
  }
  return e;
}

}  // namespace

Status AddDomainsRequest::Validate() const {
  Status st = DomainsErrors(Domains, DomainErrors).AsParsed();
  if (!st.ok() && st.error().Message().find("DomainName") != std::string::npos) {
    return tivrak::Error::New(fmt::format("{}\nHint: {}", st.error().Message(), kAddDomainsHint));
  }
  return st;
}
Status DeleteDomainsRequest::Validate() const { return DomainsErrors(Domains, DomainErrors).AsParsed(); }
Status InvalidateDomainsRequest::Validate() const { return DomainsErrors(Domains, DomainErrors).AsParsed(); }
Status ValidateDomainsRequest::Validate() const {
  return DomainsErrors(Domains, ValidateDomainErrors).AsParsed();
}
Status SearchDomainsRequest::Validate() const {
  rules::Errors e;
  e.Nested("Body", DomainsErrors(Body.Domains, DomainErrors));
  return e.AsParsed();
}
Status DeleteDomainRequest::Validate() const {
  return DomainErrors(Domain{DomainName, ValidationScope}).AsParsed();
}
Status InvalidateDomainRequest::Validate() const {
  return DomainErrors(Domain{DomainName, ValidationScope}).AsParsed();
}
Status GetDomainRequest::Validate() const { return DomainErrors(Domain{DomainName, ValidationScope}).AsParsed(); }

Status ListDomainsRequest::Validate() const {
  const bool paginate = Paginate.value_or(true);
  rules::Errors e;
  if (PageSize != 0) {
    e.Field("PageSize", {paginate ? rules::Min(PageSize, 10) : rules::Fail("must be 0 when Paginate is false"),
                         paginate ? rules::Max(PageSize, 1000) : std::nullopt});
  }
  if (Page != 0 && !paginate) e.Field("Page", {rules::Fail("must be 0 when Paginate is false")});
  return e.AsParsed();
}

// ---- error record ----

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const {
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  return other == this || (other->Status == Status && other->Message() == Message());
}

// ---- client ----

namespace {

constexpr std::string_view kBase = "/domain-validation/v1/domains";

class Impl final : public DomainOwnership, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "Quellmark", &Error::Status));
  }

  static constexpr frame::ErrorStyle Style() { return frame::kNewer.WithDetailOnNewLine(); }

  Result<AddDomainsResponse> AddDomains(const Context& ctx, AddDomainsRequest req) override {
    static const Op op{"AddDomains", ErrAddDomains, "POST", 207, Style()};
    Call c{req.Validate(), std::string(kBase)};
    return frame::Run<AddDomainsResponse>(ctx, *this, op, std::move(c.Body(req)));
  }

  Status DeleteDomain(const Context& ctx, DeleteDomainRequest req) override {
    static const Op op{"DeleteDomain", ErrDeleteDomain, "DELETE", 204, Style()};
    Call c{req.Validate(), fmt::format("{}/{}", kBase, frame::Segment(req.DomainName))};
    c.Query("validationScope", req.ValidationScope.str());
    return frame::RunNoResult(ctx, *this, op, std::move(c));
  }

  Status DeleteDomains(const Context& ctx, DeleteDomainsRequest req) override {
    static const Op op{"DeleteDomains", ErrDeleteDomains, "DELETE", 204, frame::kNewer};
    Call c{req.Validate(), std::string(kBase)};
    return frame::RunNoResult(ctx, *this, op, std::move(c.Body(req)));
  }

  Result<GetDomainResponse> GetDomain(const Context& ctx, GetDomainRequest req) override {
    static const Op op{"GetDomain", ErrGetDomain, "GET", 200, Style()};
    Call c{req.Validate(), fmt::format("{}/{}", kBase, frame::Segment(req.DomainName))};
    c.Query("validationScope", req.ValidationScope.str())
        .QueryIf(req.IncludeDomainStatusHistory, "includeDomainStatusHistory", "true");
    return frame::Run<GetDomainResponse>(ctx, *this, op, std::move(c));
  }

  Result<InvalidateDomainResponse> InvalidateDomain(const Context& ctx, InvalidateDomainRequest req) override {
    static const Op op{"InvalidateDomain", ErrInvalidateDomain, "POST", 200, Style()};
    Call c{req.Validate(), fmt::format("{}/invalidate/{}", kBase, frame::Segment(req.DomainName))};
    c.Query("validationScope", req.ValidationScope.str());
    return frame::Run<InvalidateDomainResponse>(ctx, *this, op, std::move(c));
  }

  Result<InvalidateDomainsResponse> InvalidateDomains(const Context& ctx, InvalidateDomainsRequest req) override {
    static const Op op{"InvalidateDomains", ErrInvalidateDomains, "POST", 200, Style()};
    Call c{req.Validate(), fmt::format("{}/invalidate", kBase)};
    return frame::Run<InvalidateDomainsResponse>(ctx, *this, op, std::move(c.Body(req)));
  }

  Result<ListDomainsResponse> ListDomains(const Context& ctx, ListDomainsRequest req) override {
    static const Op op{"ListDomains", ErrListDomains, "GET", 200, Style()};
    Call c{req.Validate(), std::string(kBase)};
    c.QueryIf(req.Paginate.has_value(), "paginate", req.Paginate.value_or(false) ? "true" : "false")
        .QueryIf(req.Page != 0, "page", std::to_string(req.Page))
        .QueryIf(req.PageSize != 0, "pageSize", std::to_string(req.PageSize));
    return frame::Run<ListDomainsResponse>(ctx, *this, op, std::move(c));
  }

  Result<SearchDomainsResponse> SearchDomains(const Context& ctx, SearchDomainsRequest req) override {
    static const Op op{"SearchDomains", ErrSearchDomains, "POST", 200, Style()};
    Call c{req.Validate(), fmt::format("{}/search", kBase)};
    c.QueryIf(req.IncludeAll, "includeAll", "true");
    return frame::Run<SearchDomainsResponse>(ctx, *this, op, std::move(c.Body(req.Body)));
  }

  Result<ValidateDomainsResponse> ValidateDomains(const Context& ctx, ValidateDomainsRequest req) override {
    static const Op op{"ValidateDomains", ErrValidateDomains, "POST", 200, Style()};
    Call c{req.Validate(), fmt::format("{}/validate-now", kBase)};
    return frame::Run<ValidateDomainsResponse>(ctx, *this, op, std::move(c.Body(req)));
  }
};

}  // namespace

std::unique_ptr<DomainOwnership> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::domainownership
