#include <fmt/format.h>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/sarn/sarn.h"
#include "base/request_counts.h"
#include "base/text.h"

namespace tivrak::apiclient::sarn {

TIVRAK_JSON_DESCRIBE(Error,
                     .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Instance, BehaviorName, ErrorLocation))
                         .Fields(TIVRAK_JSON_MEMBERS(Errors)))

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const {
  if (tivrak::Is(target, ErrNotFound)) return StatusCode == 404;
  if (tivrak::Is(target, ErrNoDatacenterAssignedToMap)) {
    return Detail.find("no datacenter is assigned to map target (all others)") != std::string::npos;
  }
  if (tivrak::Is(target, ErrDomainNotFound)) {
    return StatusCode == 400 && Detail.find("domains could not be found") != std::string::npos;
  }
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  return other == this || (other->StatusCode == StatusCode && other->Message() == Message());
}

std::string MediaType(std::string_view version) {
  return fmt::format("application/vnd.config-sarn.v{}+json", version);
}

namespace {

using frame::Call;

// The sentinel's text in front of an invalid request only; the build and transport causes kept
// (rows word them); the API error record returned as it is.
constexpr frame::ErrorStyle kStyle = [] {
  frame::ErrorStyle s = frame::kOlder;
  s.build_cause = s.transport_cause = frame::Arg::kWrap;
  s.status_bare = true;
  return s;
}();
// The bulk delete and its status keep their sentinel matchable in front of the build and
// transport failures, their causes as text.
constexpr frame::ErrorStyle kBulkStyle = [] {
  frame::ErrorStyle s = frame::kOlder;
  s.build_words = "failed to create HTTP request";
  s.transport_words = "request execution failed";
  s.status_bare = true;
  return s;
}();
// The bulk delete's transport failure in words of its own, its cause kept.
constexpr frame::ErrorStyle kBulkDeleteStyle = [] {
  frame::ErrorStyle s = kBulkStyle;
  s.transport_lead = frame::Lead::Nothing();
  s.transport_words = "DeleteDomain request failed";
  s.transport_cause = frame::Arg::kWrap;
  return s;
}();
// The bulk status's invalid request: "<sentinel>: validation failed: <detail>", the sentinel
// matchable.
constexpr frame::ErrorStyle kBulkStatusStyle = [] {
  frame::ErrorStyle s = kBulkStyle.WithInvalidWords("validation failed");
  s.invalid_sentinel = frame::Arg::kWrap;
  return s;
}();

// Parts of a write request whose record may be absent; an absent one fails validation before
// anything is sent.
template <typename T>
std::string NameOf(const std::optional<T>& record) {
  return record ? record->Name : std::string();
}
int IDOf(const std::optional<Datacenter>& dc) { return dc ? dc->DatacenterID : 0; }
std::string ContractOf(const DomainWriteRequest& req) { return req.QueryArgs ? req.QueryArgs->ContractID : ""; }
std::string GroupOf(const DomainWriteRequest& req) { return req.QueryArgs ? req.QueryArgs->GroupID : ""; }

class Impl final : public SARN, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/config-sarn/v1";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "SARN", &Error::StatusCode));
  }
  // The versioned media type as Accept, and as Content-Type on every method but GET; a request
  // that names its own Accept keeps the session's defaults.
  Result<http::Response> Exec(http::Request& req, frame::Target out) const override {
    if (!req.header.Has("Accept")) {
      req.header.Set("Accept", MediaType());
      if (req.method != "GET") req.header.Set("Content-Type", MediaType());
    }
    return SessionClient::Exec(req, out);
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/sarn/operations.def"

 private:
  // A list operation: the answer's "items".
  template <typename List>
  auto Items(const Context& ctx, const frame::Op& op, Call c) const
      -> Result<std::vector<typename decltype(List{}.Items)::value_type>> {
    TIVRAK_ASSIGN_OR_RETURN(List answer, frame::Run<List>(ctx, *this, op, std::move(c)));
    return std::move(static_cast<std::vector<typename decltype(List{}.Items)::value_type>&>(answer.Items));
  }
  // The default datacenter at `id`: read, and created only where the read answers 404.
  Result<Datacenter> DefaultDatacenter(const Context& ctx, const frame::Op& op, const std::string& domain, int id,
                                       std::string_view suffix);
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/sarn/operations.def"

// ---- lists ----

Result<std::vector<ASMap>> Impl::ListASMaps(const Context& ctx, ListASMapsRequest req) {
  return Items<ASMapList>(ctx, kListASMaps, Call::For(kBase, req).Path("/domains/{}/as-maps", req.DomainName));
}
Result<std::vector<CIDRMap>> Impl::ListCIDRMaps(const Context& ctx, ListCIDRMapsRequest req) {
  return Items<CIDRMapList>(ctx, kListCIDRMaps, Call::For(kBase, req).Path("/domains/{}/cidr-maps", req.DomainName));
}
Result<std::vector<Datacenter>> Impl::ListDatacenters(const Context& ctx, ListDatacentersRequest req) {
  return Items<DatacenterList>(ctx, kListDatacenters,
                               Call::For(kBase, req).Path("/domains/{}/datacenters", req.DomainName));
}
Result<std::vector<DomainItem>> Impl::ListDomains(const Context& ctx) {
  return Items<DomainsList>(ctx, kListDomains, Call::For(kBase).Path("/domains"));
}
Result<std::vector<GeoMap>> Impl::ListGeoMaps(const Context& ctx, ListGeoMapsRequest req) {
  return Items<GeoMapList>(ctx, kListGeoMaps,
                           Call::For(kBase, req).Path("/domains/{}/geographic-maps", req.DomainName));
}
Result<std::vector<Property>> Impl::ListProperties(const Context& ctx, ListPropertiesRequest req) {
  return Items<PropertyList>(ctx, kListProperties,
                             Call::For(kBase, req).Path("/domains/{}/properties", req.DomainName));
}
Result<std::vector<Resource>> Impl::ListResources(const Context& ctx, ListResourcesRequest req) {
  return Items<ResourceList>(ctx, kListResources, Call::For(kBase, req).Path("/domains/{}/resources", req.DomainName));
}

// ---- default datacenters ----

Result<Datacenter> Impl::DefaultDatacenter(const Context& ctx, const frame::Op& op, const std::string& domain, int id,
                                           std::string_view suffix) {
  TIVRAK_RETURN_IF_ERROR(frame::Start(ctx, *this, op, Ok()));
  Result<Datacenter> found = GetDatacenter(ctx, {id, domain});
  if (found.ok()) return found;
  const Error* api = found.error().Record<Error>();
  if (api == nullptr || api->StatusCode != 404) return found.error();
  // The platform creates the datacenter from an empty JSON text, not an object.
  auto c = Call::For(kBase).Path("/domains/{}/datacenters/", domain);
  c.path += suffix;
  c.body = [] { return Result<std::string>(std::string("\"\"")); };
  TIVRAK_ASSIGN_OR_RETURN(DatacenterResponse answer, frame::Run<DatacenterResponse>(ctx, *this, op.Quiet(), std::move(c)));
  return answer.Resource.value_or(Datacenter{});
}

Result<Datacenter> Impl::CreateMapsDefaultDatacenter(const Context& ctx, std::string req) {
  return DefaultDatacenter(ctx, kCreateMapsDefaultDatacenter, req, MapsDefaultDatacenterID,
                           "default-datacenter-for-maps");
}
Result<Datacenter> Impl::CreateIPv4DefaultDatacenter(const Context& ctx, std::string req) {
  return DefaultDatacenter(ctx, kCreateIPv4DefaultDatacenter, req, IPv4DefaultDatacenterID,
                           "datacenter-for-ip-version-selector-ipv4");
}
Result<Datacenter> Impl::CreateIPv6DefaultDatacenter(const Context& ctx, std::string req) {
  return DefaultDatacenter(ctx, kCreateIPv6DefaultDatacenter, req, IPv6DefaultDatacenterID,
                           "datacenter-for-ip-version-selector-ipv6");
}

// ---- null fields ----

Result<NullFieldMapStruct> Impl::NullFieldMap(const Context& ctx, Domain req) {
  Log(ctx)->Debug(kNullFieldMap.name);
  if (Status st = req.Validate(); !st.ok()) {
    RequestCounts::Invalid(ctx);
    return tivrak::Errorf("domain validation failed. {}", st.error());
  }
  TIVRAK_ASSIGN_OR_RETURN(json::Any answer, frame::Run<json::Any>(ctx, *this, kNullFieldMap.Quiet(),
                                                                  Call::For(kBase).Path("/domains/{}", req.Name)));
  NullFieldMapStruct out;
  static const std::pair<std::string_view, std::optional<NullPerObjectMap> NullFieldMapStruct::*> kLists[] = {
      {"asMaps", &NullFieldMapStruct::AsMaps},           {"cidrMaps", &NullFieldMapStruct::CidrMaps},
      {"resources", &NullFieldMapStruct::Resources},     {"properties", &NullFieldMapStruct::Properties},
      {"datacenters", &NullFieldMapStruct::Datacenters}, {"geographicMaps", &NullFieldMapStruct::GeoMaps},
  };
  for (const auto& [key, value] : answer.Members()) {
    if (value.kind() == json::Any::Kind::kNull) {
      out.Domain.CoreObjectFields[MakeFirstCharUpperCase(key)] = "";
      continue;
    }
    if (value.kind() != json::Any::Kind::kArray) continue;
    for (const auto& [list_key, member] : kLists) {
      if (key == list_key) out.*member = ProcessObjectList(value.Elements());
    }
  }
  return out;
}

}  // namespace

std::span<const std::string_view> SecretMembers() {
  // The liveness tests' client keys and test-object password.
  static constexpr std::string_view kMembers[] = {"defaultSslClientPrivateKey", "sslClientPrivateKey",
                                                  "testObjectPassword"};
  return kMembers;
}

std::shared_ptr<SARN> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<Impl>(std::move(session), SecretMembers());
}

}  // namespace tivrak::apiclient::sarn
