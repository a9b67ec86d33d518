/*
 * Turns each request record into one HTTP exchange with the edge-hostname API, and the answer into
 * a typed record or an error. An operation puts its validation result and its path into a Call,
 * adds query, header or body where it has them, and hands it to frame::Run with an Op that carries
 * the sentinel, the verb and the status that counts as success. The JSON descriptions cover the
 * patch items, the answers and the error record. On any other status DecodeError builds an Error,
 * whose Is method matches ErrNotFound by status alone.
 */
#include "apiclient/dorvu/dorvu.h"

#include <fmt/format.h>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "base/validate.h"

namespace tivrak::apiclient::dorvu {

namespace v = tivrak::validation;
using frame::Call;
using frame::Op;

// The member macro derives each key from the member name, so ChangeID is "changeId" and DNSZone is
// "dnsZone". Field spells the key out where a member needs its own, as UseCaseName does for
// "useCase". Renaming a member listed through the macro therefore changes the key on the wire.
TIVRAK_JSON_DESCRIBE(UpdateEdgeHostnameRequestBody, .Fields(TIVRAK_JSON_MEMBERS(Op, Path, Value)))
TIVRAK_JSON_DESCRIBE(ChinaCDN, .Field("isChinaCdn", &ChinaCDN::IsChinaCDN)
                                   .Field("customChinaCdnMap", &ChinaCDN::CustomChinaCDNMap)
                                   .Fields(TIVRAK_JSON_MEMBERS(ChinaPartner, SARNDomain)))
TIVRAK_JSON_DESCRIBE(UseCase,
                     .Fields(TIVRAK_JSON_MEMBERS(Type, Option)).Field("useCase", &UseCase::UseCaseName))
TIVRAK_JSON_DESCRIBE(DeliveryPolicyAttribute, .Fields(TIVRAK_JSON_MEMBERS(AttributeType, Code, Name)))
TIVRAK_JSON_DESCRIBE(DeliveryPolicy, .Fields(TIVRAK_JSON_MEMBERS(PolicyType, PolicyAttributes)))
TIVRAK_JSON_DESCRIBE(
    EdgeHostname,
    .Fields(TIVRAK_JSON_MEMBERS(EdgeHostnameID, RecordName, DNSZone, SecurityType))
        .Field("useDefaultTtl", &EdgeHostname::UseDefaultTTL)
        .Fields(TIVRAK_JSON_MEMBERS(UseDefaultMap, TTL, Map, SlotNumber, IPVersionBehavior, Comments))
        .Field("chinaCdn", &EdgeHostname::ChinaCDN)
        .Fields(TIVRAK_JSON_MEMBERS(CustomTarget, IsEdgeIPBindingEnabled, MapAlias, ProductID, SerialNumber,
                                    UseCases, HTTPSServiceBinding, DeliveryPolicy, DNSSerial)))
TIVRAK_JSON_DESCRIBE(ChangeRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(Action, ChangeID, Comments, EdgeHostnames, Status,
                                                 StatusMessage, StatusUpdateEmail, StatusUpdateDate,
                                                 SubmitDate, Submitter, SubmitterEmail, OptimizationStatus)))
TIVRAK_JSON_DESCRIBE(DeleteEdgeHostnameResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Action, ChangeID, Comments, Status, StatusMessage,
                                                 StatusUpdateDate, StatusUpdateEmail, SubmitDate, Submitter,
                                                 SubmitterEmail, EdgeHostnames)))
TIVRAK_JSON_DESCRIBE(ListChangeRequestsResponse, .Fields(TIVRAK_JSON_MEMBERS(ChangeRequests)))
TIVRAK_JSON_DESCRIBE(GetCertificateResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(AvailableDomains, CertificateID, CertificateType, CommonName,
                                                 ExpirationDate, SerialNumber, SlotNumber, Status,
                                                 ValidationType)))
TIVRAK_JSON_DESCRIBE(ErrorItem, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Key, Value)))
TIVRAK_JSON_DESCRIBE(Error, .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail))
                                .Fields(json::kOmitEmpty,
                                        TIVRAK_JSON_MEMBERS(Instance, RequestInstance, Method, RequestTime,
                                                            BehaviorName, ErrorLocation, Status, DomainPrefix,
                                                            DomainSuffix, Errors, ChangeID, ExtensionFields)))

// ---- validation ----

namespace {

// Returns the error map rather than a Status so that the update request can add its "Body" entry
// before everything is reported in one failure.
v::Errors ZoneAndRecord(std::string_view zone, std::string_view record) {
  return v::Errors{{"DNSZone", v::Validate(zone, v::Required())}, {"RecordName", v::Validate(record, v::Required())}};
}

// The path picks the rules for the other two keys. {"add", "/ttl", "1"} fails on Op alone, while
// {"", "/other", ""} fails on Op and Path but not on Value, since no value rule is known for that
// path.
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
    // Presence is the whole check: the text is not parsed, so "not-a-number" passes for "/ttl" and
    // is left to the server.
    e.Set("Value", v::Validate(b.Value, v::Required()));
  } else if (binding) {
    e.Set("Op", v::Validate(b.Op, v::Required(),
                            v::In({"replace", "add", "remove"})
                                .Error(fmt::format("value '{}' is invalid. Must use 'replace', 'add' or 'remove' for '{}' Path",
                                                   b.Op, b.Path))));
    // A remove may carry an empty value. An unknown operation such as "drop" skips this check too,
    // so only its Op is reported.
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

// An id of zero counts as blank, so a default-constructed request is refused before anything is
// sent.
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
// The comparison is case-sensitive: "pending" fails with "must be a valid value".
tivrak::Status ListChangeRequestsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Status", v::Validate(Status.str(), v::In({"PENDING"}))}});
}
Status UpdateEdgeHostnameRequest::Validate() const {
  v::Errors e = ZoneAndRecord(DNSZone, RecordName);
  v::Errors items;
  // The index becomes the key, so a failure in the first item reads "Body[0]: {...}". Filter drops
  // the entries that passed; an empty body therefore adds no error and the request goes out with
  // an empty patch.
  for (size_t i = 0; i < Body.size(); ++i) items.Set(std::to_string(i), PatchErrors(Body[i]).Filter());
  e.Set("Body", items.Filter());
  return v::ParseValidationErrors(std::move(e));
}

// ---- error record ----

std::string Error::Message() const {
  // An optional holding the zero instant still counts as present, so it is cleared on a copy,
  // which leaves this record unchanged. Is compares these texts, so a zero time and an absent one
  // do not make two records differ.
  if (RequestTime && RequestTime->IsZero()) {
    Error copy = *this;
    copy.RequestTime.reset();
    return frame::ApiErrorText(copy);
  }
  return frame::ApiErrorText(*this);
}

bool Error::Is(const tivrak::Error& target) const {
  // This answer is final: a 410 record returns false here without going on to the comparison of
  // records.
  if (tivrak::Is(target, ErrNotFound)) return Status == 404;
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  // Identity and status are tested first, so the two texts are only built when the statuses
  // already agree.
  return other == this || (other->Status == Status && other->Message() == Message());
}

// ---- client ----

namespace {

// Zone and record are escaped separately, so a slash inside one cannot split the path: "edge
// suite.net" and "www/a" give ".../edge%20suite.net/edge-hostnames/www%2Fa". The tail is appended
// as it stands and must bring its own leading slash.
std::string ZonePath(std::string_view zone, std::string_view record, std::string_view tail = "") {
  return fmt::format("/dorvu/v1/dns-zones/{}/edge-hostnames/{}{}", frame::Segment(zone), frame::Segment(record), tail);
}

// An empty list gives an empty string and a single entry gets no comma. The commas are escaped
// later with the rest of the query value, as "%2C".
std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[i];
  return s;
}

// Absent and false differ on the wire: absent sends no key, false sends
// "includeDeliveryPolicy=false". The arguments are evaluated even when the option is empty, which
// is why value_or is used rather than a plain dereference.
void DeliveryPolicyQuery(Call& c, const std::optional<bool>& include) {
  c.QueryIf(include.has_value(), "includeDeliveryPolicy", include.value_or(false) ? "true" : "false");
}

// Joins the public interface to the session plumbing. frame::Run is given this object in every
// operation, and the two overrides below supply what is specific to this API: the validation
// sentinel and the decoding of error answers.
class Impl final : public DORVU, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  // The member pointer tells the decoder where the HTTP status goes. A 410 answer of
  // {"title":"Gone"} ends up with Status 410 though its body has no such key, and a body that is
  // not JSON still yields a record that Is can match.
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "DORVU", &Error::Status));
  }

  Result<DeleteEdgeHostnameResponse> DeleteEdgeHostname(const Context& ctx, DeleteEdgeHostnameRequest req) override {
    // The static Op is built on the first call and shared by all later ones, so it must hold
    // nothing that belongs to a single request. With 202 as the expected status, even a 200 answer
    // becomes an error.
    static const Op op{"DeleteEdgeHostname", ErrDeleteEdgeHostname, "DELETE", 202, frame::kNewer};
    // The path is built even when validation has failed. Call carries the failed status along, and
    // the request is then never sent.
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
      // The rewrite below relies on this exact shape, with the operation's sentinel first and the
      // record second. The size test also guards the index; an error of another shape is returned
      // unchanged.
      if (rec != nullptr && rec->Status == 404 && r.error().Causes().size() == 2 &&
          r.error().Causes()[0] == ErrGetCertificate) {
        // The text becomes "get edge hostname certificate: not found: ..." followed by the record.
        // The sentinel, ErrNotFound and the record all stay reachable through Is and As.
        return Errorf("{}: {}: {}", ErrGetCertificate, ErrNotFound, r.error().Causes()[1]);
      }
    }
    return r;
  }

  Result<GetChangeRequestResponse> GetChangeRequest(const Context& ctx, GetChangeRequestRequest req) override {
    static const Op op{"GetChangeRequest", ErrGetChangeRequest, "GET", 200, frame::kNewer};
    // The id is an integer, so unlike the zone and record names it needs no escaping.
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

  // Copies the common style and changes only the wording of failures in the exchange, so both list
  // operations say "request execution failed" where the others say "request failed".
  static constexpr frame::ErrorStyle ListStyle() {
    frame::ErrorStyle s = frame::kNewer;
    s.transport_words = "request execution failed";
    return s;
  }

  Result<ListChangeRequestsResponse> ListChangeRequests(const Context& ctx, ListChangeRequestsRequest req) override {
    static const Op op{"ListChangeRequests", ErrListChangeRequests, "GET", 200, ListStyle()};
    Call c{req.Validate(), "/dorvu/v1/change-requests"};
    // An empty status adds no key, so the list is then requested without a status filter.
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
    // Without recipients the key is left out altogether. The explicit content type replaces the
    // "application/json" that the other operations send.
    c.QueryIf(!req.StatusUpdateEmail.empty(), "statusUpdateEmail", Join(req.StatusUpdateEmail))
        .QueryIfSet("comments", req.Comments)
        .Header("Content-Type", "application/json-patch+json");
    // The patch is the item array itself, empty included.
    c.Body(json::List<UpdateEdgeHostnameRequestBody>(req.Body));
    return frame::Run<UpdateEdgeHostnameResponse>(ctx, *this, op, std::move(c));
  }
};

}  // namespace

// Impl is local to this file, so callers reach it only through the interface. The caller owns the
// returned client.
std::unique_ptr<DORVU> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::dorvu
