#include "apiclient/dorvu/dorvu.h"

#include <fmt/format.h>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "base/validate.h"

namespace tivrak::apiclient::dorvu {

namespace v = tivrak::validation;
using frame::Call;
using frame::Op;

TIVRAK_JSON_DESCRIBE(UpdateEdgeHostnameRequestBody,
    .Field("op", &UpdateEdgeHostnameRequestBody::Op)
    .Field("path", &UpdateEdgeHostnameRequestBody::Path)
    .Field("value", &UpdateEdgeHostnameRequestBody::Value))
TIVRAK_JSON_DESCRIBE(ChinaCDN,
    .Field("isChinaCdn", &ChinaCDN::IsChinaCDN)
    .Field("customChinaCdnMap", &ChinaCDN::CustomChinaCDNMap)
    .Field("chinaPartner", &ChinaCDN::ChinaPartner)
    .Field("sarnDomain", &ChinaCDN::SARNDomain))
TIVRAK_JSON_DESCRIBE(UseCase,
    .Field("type", &UseCase::Type)
    .Field("option", &UseCase::Option)
    .Field("useCase", &UseCase::UseCaseName))
TIVRAK_JSON_DESCRIBE(DeliveryPolicyAttribute,
    .Field("attributeType", &DeliveryPolicyAttribute::AttributeType)
    .Field("code", &DeliveryPolicyAttribute::Code)
    .Field("name", &DeliveryPolicyAttribute::Name))
TIVRAK_JSON_DESCRIBE(DeliveryPolicy,
    .Field("policyType", &DeliveryPolicy::PolicyType)
    .Field("policyAttributes", &DeliveryPolicy::PolicyAttributes))
TIVRAK_JSON_DESCRIBE(EdgeHostname,
    .Field("edgeHostnameId", &EdgeHostname::EdgeHostnameID)
    .Field("recordName", &EdgeHostname::RecordName)
    .Field("dnsZone", &EdgeHostname::DNSZone)
    .Field("securityType", &EdgeHostname::SecurityType)
    .Field("useDefaultTtl", &EdgeHostname::UseDefaultTTL)
    .Field("useDefaultMap", &EdgeHostname::UseDefaultMap)
    .Field("ttl", &EdgeHostname::TTL)
    .Field("map", &EdgeHostname::Map)
    .Field("slotNumber", &EdgeHostname::SlotNumber)
    .Field("ipVersionBehavior", &EdgeHostname::IPVersionBehavior)
    .Field("comments", &EdgeHostname::Comments)
    .Field("chinaCdn", &EdgeHostname::ChinaCDN)
    .Field("customTarget", &EdgeHostname::CustomTarget)
    .Field("isEdgeIPBindingEnabled", &EdgeHostname::IsEdgeIPBindingEnabled)
    .Field("mapAlias", &EdgeHostname::MapAlias)
    .Field("productId", &EdgeHostname::ProductID)
    .Field("serialNumber", &EdgeHostname::SerialNumber)
    .Field("useCases", &EdgeHostname::UseCases)
    .Field("httpsServiceBinding", &EdgeHostname::HTTPSServiceBinding)
    .Field("deliveryPolicy", &EdgeHostname::DeliveryPolicy)
    .Field("dnsSerial", &EdgeHostname::DNSSerial))
TIVRAK_JSON_DESCRIBE(ChangeRequest,
    .Field("action", &ChangeRequest::Action)
    .Field("changeId", &ChangeRequest::ChangeID)
    .Field("comments", &ChangeRequest::Comments)
    .Field("edgeHostnames", &ChangeRequest::EdgeHostnames)
    .Field("status", &ChangeRequest::Status)
    .Field("statusMessage", &ChangeRequest::StatusMessage)
    .Field("statusUpdateEmail", &ChangeRequest::StatusUpdateEmail)
    .Field("statusUpdateDate", &ChangeRequest::StatusUpdateDate)
    .Field("submitDate", &ChangeRequest::SubmitDate)
    .Field("submitter", &ChangeRequest::Submitter)
    .Field("submitterEmail", &ChangeRequest::SubmitterEmail)
    .Field("optimizationStatus", &ChangeRequest::OptimizationStatus))
TIVRAK_JSON_DESCRIBE(DeleteEdgeHostnameResponse,
    .Field("action", &DeleteEdgeHostnameResponse::Action)
    .Field("changeId", &DeleteEdgeHostnameResponse::ChangeID)
    .Field("comments", &DeleteEdgeHostnameResponse::Comments)
    .Field("status", &DeleteEdgeHostnameResponse::Status)
    .Field("statusMessage", &DeleteEdgeHostnameResponse::StatusMessage)
    .Field("statusUpdateDate", &DeleteEdgeHostnameResponse::StatusUpdateDate)
    .Field("statusUpdateEmail", &DeleteEdgeHostnameResponse::StatusUpdateEmail)
    .Field("submitDate", &DeleteEdgeHostnameResponse::SubmitDate)
    .Field("submitter", &DeleteEdgeHostnameResponse::Submitter)
    .Field("submitterEmail", &DeleteEdgeHostnameResponse::SubmitterEmail)
    .Field("edgeHostnames", &DeleteEdgeHostnameResponse::EdgeHostnames))
TIVRAK_JSON_DESCRIBE(ListChangeRequestsResponse, .Field("changeRequests", &ListChangeRequestsResponse::ChangeRequests))
TIVRAK_JSON_DESCRIBE(GetCertificateResponse,
    .Field("availableDomains", &GetCertificateResponse::AvailableDomains)
    .Field("certificateId", &GetCertificateResponse::CertificateID)
    .Field("certificateType", &GetCertificateResponse::CertificateType)
    .Field("commonName", &GetCertificateResponse::CommonName)
    .Field("expirationDate", &GetCertificateResponse::ExpirationDate)
    .Field("serialNumber", &GetCertificateResponse::SerialNumber)
    .Field("slotNumber", &GetCertificateResponse::SlotNumber)
    .Field("status", &GetCertificateResponse::Status)
    .Field("validationType", &GetCertificateResponse::ValidationType))
TIVRAK_JSON_DESCRIBE(ErrorItem,
    .Field("key", &ErrorItem::Key, json::kOmitEmpty)
    .Field("value", &ErrorItem::Value, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(Error,
    .Field("type", &Error::Type)
    .Field("title", &Error::Title)
    .Field("detail", &Error::Detail)
    .Field("instance", &Error::Instance, json::kOmitEmpty)
    .Field("requestInstance", &Error::RequestInstance, json::kOmitEmpty)
    .Field("method", &Error::Method, json::kOmitEmpty)
    .Field("requestTime", &Error::RequestTime, json::kOmitEmpty)
    .Field("behaviorName", &Error::BehaviorName, json::kOmitEmpty)
    .Field("errorLocation", &Error::ErrorLocation, json::kOmitEmpty)
    .Field("status", &Error::Status, json::kOmitEmpty)
    .Field("domainPrefix", &Error::DomainPrefix, json::kOmitEmpty)
    .Field("domainSuffix", &Error::DomainSuffix, json::kOmitEmpty)
    .Field("errors", &Error::Errors, json::kOmitEmpty)
    .Field("changeId", &Error::ChangeID, json::kOmitEmpty)
    .Field("extensionFields", &Error::ExtensionFields, json::kOmitEmpty))

// ---- validation ----

namespace {

v::Errors ZoneAndRecord(std::string_view zone, std::string_view record) {
  return v::Errors{{"DNSZone", v::Validate(zone, v::Required())}, {"RecordName", v::Validate(record, v::Required())}};
}

v::Errors PatchErrors(const UpdateEdgeHostnameRequestBody& b) {
  const bool replace_only = b.Path == "/ttl" || b.Path == "/ipVersionBehavior";
  const bool binding = b.Path == "/httpsServiceBinding";
  v::Errors e;
  e.Set("Path", v::Validate(b.Path, v::Required(),
                            v::OneOf({"/ttl", "/ipVersionBehavior", "/httpsServiceBinding"})));
  if (replace_only) {
    e.Set("Op", v::Validate(b.Op, v::Required(),
                            v::In({"replace"}).Error(fmt::format("value '{}' is invalid. Must use 'replace' for '{}' Path",
                                                                 b.Op, b.Path))));
    e.Set("Value", v::Validate(b.Value, v::Required()));
  } else if (binding) {
    e.Set("Op", v::Validate(b.Op, v::Required(),
                            v::In({"replace", "add", "remove"})
                                .Error(fmt::format("value '{}' is invalid. Must use 'replace', 'add' or 'remove' for '{}' Path",
                                                   b.Op, b.Path))));
    if (b.Op == "replace" || b.Op == "add") {
      e.Set("Value", v::Validate(b.Value, v::Required(),
                                 v::OneOf({"H2", "H3", "H2_AND_H3"})));
    }
  } else {
    e.Set("Op", v::Validate(b.Op, v::Required()));
  }
  return e;
}

}  // namespace

Status GetEdgeHostnameRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"EdgeHostnameID", v::Validate(EdgeHostnameID, v::Required())}});
}
Status GetChangeRequestRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"ChangeID", v::Validate(ChangeID, v::Required())}});
}
Status DeleteEdgeHostnameRequest::Validate() const { return v::ParseValidationErrors(ZoneAndRecord(DNSZone, RecordName)); }
Status GetCertificateRequest::Validate() const { return v::ParseValidationErrors(ZoneAndRecord(DNSZone, RecordName)); }
Status ListChangeRequestsPerEdgeHostnameRequest::Validate() const {
  return v::ParseValidationErrors(ZoneAndRecord(DNSZone, RecordName));
}
tivrak::Status ListChangeRequestsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Status", v::Validate(Status.str(), v::In({"PENDING"}))}});
}
Status UpdateEdgeHostnameRequest::Validate() const {
  v::Errors e = ZoneAndRecord(DNSZone, RecordName);
  v::Errors items;
  for (size_t i = 0; i < Body.size(); ++i) items.Set(std::to_string(i), PatchErrors(Body[i]).Filter());
  e.Set("Body", items.Filter());
  return v::ParseValidationErrors(std::move(e));
}

// ---- error record ----

std::string Error::Message() const {
  if (RequestTime && RequestTime->IsZero()) {
    Error copy = *this;
    copy.RequestTime.reset();
    return frame::ApiErrorText(copy);
  }
  return frame::ApiErrorText(*this);
}

bool Error::Is(const tivrak::Error& target) const {
  if (tivrak::Is(target, ErrNotFound)) return Status == 404;
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  return other == this || (other->Status == Status && other->Message() == Message());
}

// ---- client ----

namespace {

std::string ZonePath(std::string_view zone, std::string_view record, std::string_view tail = "") {
  return fmt::format("/dorvu/v1/dns-zones/{}/edge-hostnames/{}{}", frame::Segment(zone), frame::Segment(record), tail);
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[i];
  return s;
}

void DeliveryPolicyQuery(Call& c, const std::optional<bool>& include) {
  c.QueryIf(include.has_value(), "includeDeliveryPolicy", include.value_or(false) ? "true" : "false");
}

class Impl final : public DORVU, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "DORVU", &Error::Status));
  }

  Result<DeleteEdgeHostnameResponse> DeleteEdgeHostname(const Context& ctx, DeleteEdgeHostnameRequest req) override {
    static const Op op{"DeleteEdgeHostname", ErrDeleteEdgeHostname, "DELETE", 202, frame::kNewer};
    Call c{req.Validate(), ZonePath(req.DNSZone, req.RecordName)};
    c.QueryIf(!req.StatusUpdateEmail.empty(), "statusUpdateEmail", Join(req.StatusUpdateEmail))
        .QueryIfSet("comments", req.Comments);
    return frame::Run<DeleteEdgeHostnameResponse>(ctx, *this, op, std::move(c));
  }

  Result<GetCertificateResponse> GetCertificate(const Context& ctx, GetCertificateRequest req) override {
    static const Op op{"GetCertificate", ErrGetCertificate, "GET", 200, frame::kNewer};
    Call c{req.Validate(), ZonePath(req.DNSZone, req.RecordName, "/certificate")};
    auto r = frame::Run<GetCertificateResponse>(ctx, *this, op, std::move(c));
    // A 404 carries the not-found value directly, in front of the record.
    if (!r.ok()) {
      const Error* rec = As<Error>(r.error());
      if (rec != nullptr && rec->Status == 404 && r.error().Causes().size() == 2 &&
          r.error().Causes()[0] == ErrGetCertificate) {
        return Errorf("{}: {}: {}", ErrGetCertificate, ErrNotFound, r.error().Causes()[1]);
      }
    }
    return r;
  }

  Result<GetChangeRequestResponse> GetChangeRequest(const Context& ctx, GetChangeRequestRequest req) override {
    static const Op op{"GetChangeRequest", ErrGetChangeRequest, "GET", 200, frame::kNewer};
    Call c{req.Validate(), fmt::format("/dorvu/v1/change-requests/{}", req.ChangeID)};
    DeliveryPolicyQuery(c, req.IncludeDeliveryPolicy);
    return frame::Run<GetChangeRequestResponse>(ctx, *this, op, std::move(c));
  }

  Result<GetEdgeHostnameResponse> GetEdgeHostname(const Context& ctx, GetEdgeHostnameRequest req) override {
    static const Op op{"GetEdgeHostname", ErrGetEdgeHostname, "GET", 200, frame::kNewer};
    Call c{req.Validate(), fmt::format("/dorvu/v1/edge-hostnames/{}", req.EdgeHostnameID)};
    DeliveryPolicyQuery(c, req.IncludeDeliveryPolicy);
    return frame::Run<GetEdgeHostnameResponse>(ctx, *this, op, std::move(c));
  }

  static constexpr frame::ErrorStyle ListStyle() {
    frame::ErrorStyle s = frame::kNewer;
    s.transport_words = "request execution failed";
    return s;
  }

  Result<ListChangeRequestsResponse> ListChangeRequests(const Context& ctx, ListChangeRequestsRequest req) override {
    static const Op op{"ListChangeRequests", ErrListChangeRequests, "GET", 200, ListStyle()};
    Call c{req.Validate(), "/dorvu/v1/change-requests"};
    c.QueryIfSet("status", req.Status.str());
    DeliveryPolicyQuery(c, req.IncludeDeliveryPolicy);
    return frame::Run<ListChangeRequestsResponse>(ctx, *this, op, std::move(c));
  }

  Result<ListChangeRequestsPerEdgeHostnameResponse> ListChangeRequestsPerEdgeHostname(
      const Context& ctx, ListChangeRequestsPerEdgeHostnameRequest req) override {
    static const Op op{"ListChangeRequestsPerEdgeHostname", ErrListChangeRequestsPerEdgeHostname, "GET", 200,
                       ListStyle()};
    Call c{req.Validate(), ZonePath(req.DNSZone, req.RecordName, "/change-requests")};
    DeliveryPolicyQuery(c, req.IncludeDeliveryPolicy);
    return frame::Run<ListChangeRequestsPerEdgeHostnameResponse>(ctx, *this, op, std::move(c));
  }

  Result<UpdateEdgeHostnameResponse> UpdateEdgeHostname(const Context& ctx, UpdateEdgeHostnameRequest req) override {
    static const Op op{"UpdateEdgeHostname", ErrUpdateEdgeHostname, "PATCH", 202, frame::kNewer};
    Call c{req.Validate(), ZonePath(req.DNSZone, req.RecordName)};
    c.QueryIf(!req.StatusUpdateEmail.empty(), "statusUpdateEmail", Join(req.StatusUpdateEmail))
        .QueryIfSet("comments", req.Comments)
        .Header("Content-Type", "application/json-patch+json");
    // The patch is the item array itself, empty included.
    c.Body(json::List<UpdateEdgeHostnameRequestBody>(req.Body));
    return frame::Run<UpdateEdgeHostnameResponse>(ctx, *this, op, std::move(c));
  }
};

}  // namespace

std::unique_ptr<DORVU> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::dorvu
