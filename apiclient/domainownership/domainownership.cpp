#include "apiclient/domainownership/domainownership.h"

#include <fmt/format.h>

#include "apiclient/errs/problem.h"
#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "base/validate.h"

namespace tivrak::apiclient::domainownership {

namespace v = tivrak::validation;

// ---- validation ----

namespace {

Status DomainNameRule(const std::string& name) {
  if (name.empty()) return ErrDomainNameBlank;
  if (name.size() > 200) return Errorf("domain '{}': {}", name, ErrDomainNameTooLong);
  if (name.front() == '*' || name.front() == ' ' || name.back() == ' ') {
    return Errorf("domain '{}': {}", name, ErrInvalidNameFormat);
  }
  return Ok();
}

Status ScopeRule(const domainownership::ValidationScope& s) {
  return v::Validate(s, v::Required(),
                     v::OneOf({"HOST", "DOMAIN", "WILDCARD"}));
}

Status MethodRule(const domainownership::ValidationMethod& m) {
  return v::Validate(m, v::Required(),
                     v::In({"DNS_CNAME", "DNS_TXT", "HTTP"}).Error("value must be one of: 'DNS_CNAME', 'DNS_TXT' or 'HTTP'"));
}

v::Errors DomainErrors(const Domain& d) {
  return v::Errors{{"DomainName", DomainNameRule(d.DomainName)}, {"ValidationScope", ScopeRule(d.ValidationScope)}};
}

v::Errors ValidateDomainErrors(const ValidateDomain& d) {
  return v::Errors{{"DomainName", DomainNameRule(d.DomainName)},
                   {"ValidationMethod", MethodRule(d.ValidationMethod)},
                   {"ValidationScope", ScopeRule(d.ValidationScope)}};
}

template <typename L, typename F>
v::Errors DomainsErrors(const L& domains, F item) {
  if (domains.empty()) return v::Errors{{"Domains", v::Validate(domains, v::Required())}};
  v::Errors items;
  for (size_t i = 0; i < domains.size(); ++i) items.Set(std::to_string(i), item(domains[i]).Filter());
  return v::Errors{{"Domains", items.Filter()}};
}

}  // namespace

Status AddDomainsRequest::Validate() const {
  Status st = v::ParseValidationErrors(DomainsErrors(Domains, DomainErrors));
  if (!st.ok() && st.error().Message().find("DomainName") != std::string::npos) {
    return tivrak::Error::New(fmt::format("{}\nHint: {}", st.error().Message(), kAddDomainsHint));
  }
  return st;
}
Status DeleteDomainsRequest::Validate() const { return v::ParseValidationErrors(DomainsErrors(Domains, DomainErrors)); }
Status ValidateDomainsRequest::Validate() const {
  return v::ParseValidationErrors(DomainsErrors(Domains, ValidateDomainErrors));
}
Status SearchDomainsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body", DomainsErrors(Body.Domains, DomainErrors).Filter()}});
}
Status DeleteDomainRequest::Validate() const {
  return v::ParseValidationErrors(DomainErrors(Domain{DomainName, ValidationScope}));
}
Status GetDomainRequest::Validate() const {
  return v::ParseValidationErrors(DomainErrors(Domain{DomainName, ValidationScope}));
}

Status ListDomainsRequest::Validate() const {
  const bool paginate = Paginate.value_or(true);
  const tivrak::Error not_paged = tivrak::Error::New("must be 0 when Paginate is false");
  v::Errors e;
  if (PageSize != 0) e.Set("PageSize", paginate ? v::Validate(PageSize, v::Min(10), v::Max(1000)) : Status(not_paged));
  if (Page != 0 && !paginate) e.Set("Page", not_paged);
  return v::ParseValidationErrors(std::move(e));
}

// ---- error record ----

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const {
  return errs::SameStatusAndText(*this, &Error::Status, target);
}

tivrak::Error StatusError(int64_t http_status) { return errs::StatusTarget(http_status); }

// ---- client ----

namespace {

constexpr std::string_view kBase = "/domain-validation/v1/domains";
constexpr frame::ErrorStyle kStyle = frame::kNewer.WithDetailOnNewLine();

class Impl final : public DomainOwnership, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "Quellmark", &Error::Status));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/domainownership/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/domainownership/operations.def"

}  // namespace

std::unique_ptr<DomainOwnership> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::domainownership
