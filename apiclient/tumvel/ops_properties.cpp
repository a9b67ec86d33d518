// Property activations, active hostnames, properties with contracts, groups, products and client
// settings, CP codes, edge hostnames and domain validation.
#include <fmt/format.h>

#include "apiclient/tumvel/impl.h"
#include "apiclient/tumvel/link.h"
#include "apiclient/tumvel/validation.h"
#include "base/request_counts.h"
#include "base/text.h"

namespace tivrak::apiclient::tumvel {

using frame::Call;
using frame::Op;

// The span points into a function-local static array, so it stays valid for the rest of the
// program and owns nothing. The array length is deduced, so adding an option means adding one
// entry; the entries currently stand in alphabetical order.
std::span<const std::string_view> SecretMembers() {
  // The sensitive options of rule-tree behaviors, as the tree names them.
  static constexpr std::string_view kMembers[] = {
      "allowedUserCookieSalt", "apiKey",          "apiKeyQuessarGuid",   "awsSecretAccessKey",
      "debugKey",              "decryptionPassword1", "decryptionPassword2", "encryptionKey",
      "gcsHmacKeySecret",      "hlsQueryParamSecretKey", "hlsQueryParamTransitionKey", "hmacKey",
      "key",                   "populationCookieSalt", "qeltToken",         "secretKey",
      "stickinessCookieSalt",  "transitionKey",   "waitingRoomCookieSalt", "zeqorHmacKeySecret"};
  return kMembers;
}

// Hands out the concrete Impl behind the interface, with sole ownership going to the caller. The
// session is shared instead: a caller that passes a copy of its pointer keeps its own share, one
// that moves the pointer in gives it up.
std::unique_ptr<TUMVEL> Client(std::shared_ptr<session::Session> session, bool use_prefixes) {
  return std::make_unique<Impl>(std::move(session), use_prefixes);
}

// Create operations use this as their last step, because the platform names the new object by a
// link rather than by a bare id. On failure id keeps its old value. The error text runs sentinel,
// ErrInvalidResponseLink, cause; only ErrInvalidResponseLink is passed as an error value, the
// other two are flattened to Text first.
Status IDFromLink(const tivrak::Error& sentinel, std::string_view link, std::string& id) {
  Result<std::string> last = ResponseLinkParse(link);
  if (!last.ok()) return Errorf("{}: {}: {}", Text(sentinel), ErrInvalidResponseLink, Text(last.error()));
  id = *last;
  return Ok();
}

namespace {

// Serves the operations where contract and group are optional: an empty string leaves its
// parameter out of the query. Operations that call Query directly for the same two names add them
// unconditionally, so the two forms are not interchangeable.
void ContractGroupIfSet(Call& c, const std::string& contract, const std::string& group) {
  c.QueryIfSet("contractId", contract).QueryIfSet("groupId", group);
}

// Zero stands for "not set" in both arguments. With offset 0 and limit 25 the query gains only
// limit=25; with offset 50 and limit 25 it gains both. A caller therefore cannot send an explicit
// limit=0.
void PageIfSet(Call& c, int64_t offset, int64_t limit) {
  c.QueryIf(offset != 0, "offset", std::to_string(offset)).QueryIf(limit != 0, "limit", std::to_string(limit));
}

// Used by the create operations for properties and edge hostnames, whose error text puts the
// detail on a line of its own. It changes wording only, so callers that compare messages would
// notice a switch to plain kOlder.
constexpr frame::ErrorStyle kOlderNewLine = frame::kOlder.WithDetailOnNewLine();

}  // namespace

// ---- property activations ----

Result<CreateActivationResponse> Impl::CreateActivation(const Context& ctx, CreateActivationRequest req) {
  static const Op op{"CreateActivation", ErrCreateActivation, "POST", 201};
  // The outcome of Validate travels inside the Call instead of being returned here, so the path
  // and query below are built even for an invalid request. The operations in this file follow the
  // same pattern, with Ok() standing in where there is nothing to check.
  Call c{req.Validate(), fmt::format("/tumvel/v1/properties/{}/activations", Seg(req.PropertyID))};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  // The defaults below are applied to a separate body, which leaves req.Activation as the caller
  // filled it. The body is then moved into the call, so it must not be read after c.Body.
  tumvel::Activation body = req.Activation;
  // An empty type means a plain activation; a caller that wants another type has to set it
  // explicitly.
  if (body.ActivationType.empty()) body.ActivationType = kActivationTypeActivate;
  // The compliance record is turned into its JSON form here, once, just before sending. This has
  // to happen before the body is moved into the call, or the wire field would go out without the
  // record.
  body.ComplianceRecordWire = ComplianceRecordJSON(body.ComplianceRecord);
  c.Body(std::move(body));
  return frame::Run<CreateActivationResponse>(ctx, *this, op, std::move(c),
                                              [](CreateActivationResponse& r, const http::Response&) {
                                                // The answer carries only ActivationLink;
                                                // ActivationID is derived from it. If the link
                                                // cannot be read the call reports an error although
                                                // the platform has already answered 201, so a blind
                                                // retry could ask for a second activation.
                                                return IDFromLink(ErrCreateActivation, r.ActivationLink, r.ActivationID);
                                              });
}

Result<GetActivationsResponse> Impl::GetActivations(const Context& ctx, GetActivationsRequest req) {
  static const Op op{"GetActivations", ErrGetActivations, "GET", 200};
  Call c{req.Validate(), fmt::format("/tumvel/v1/properties/{}/activations", Seg(req.PropertyID))};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<GetActivationsResponse>(ctx, *this, op, std::move(c));
}

// Although one activation is asked for, the answer has the shape of the list operation. The result
// therefore holds that list in GetActivationsResponse and, beside it, the single entry in
// Activation.
Result<GetActivationResponse> Impl::GetActivation(const Context& ctx, GetActivationRequest req) {
  static const Op op{"GetActivation", ErrGetActivation, "GET", 200};
  Call c{req.Validate(),
         fmt::format("/tumvel/v1/properties/{}/activations/{}", Seg(req.PropertyID), Seg(req.ActivationID))};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<GetActivationResponse>(
      ctx, *this, op, std::move(c), [&req](GetActivationResponse& r, const http::Response& answer) -> Status {
        // Retry-After is a header, so it is not part of the decoded body and has to be copied over
        // by hand. A value of "120" gives 120; one that Atoi cannot read, such as an HTTP date,
        // gives 0. Without the header the field is left alone.
        if (std::string after = answer.header.Get("Retry-After"); !after.empty()) {
          r.GetActivationsResponse.RetryAfter = Atoi(after).value_or(0);
        }
        // The lambda captures req by reference, which is sound because req is a parameter of this
        // method and Run returns before it goes away. The id is needed only for the wording that
        // tells which activation was asked for.
        return FirstItem(ErrGetActivation, r.GetActivationsResponse.Activations.Items, r.Activation,
                         "ActivationID: {}", req.ActivationID);
      });
}

Result<CancelActivationResponse> Impl::CancelActivation(const Context& ctx, CancelActivationRequest req) {
  static const Op op{"CancelActivation", ErrCancelActivation, "DELETE", 200};
  Call c{req.Validate(),
         fmt::format("/tumvel/v1/properties/{}/activations/{}", Seg(req.PropertyID), Seg(req.ActivationID))};
  // The path is the one GetActivation reads; only the HTTP method differs. Contract and group
  // narrow the call in the same optional way.
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<CancelActivationResponse>(ctx, *this, op, std::move(c));
}

// ---- active hostnames ----

Result<ListActivePropertyHostnamesResponse> Impl::ListActivePropertyHostnames(const Context& ctx,
                                                                              ListActivePropertyHostnamesRequest req) {
  static const Op op{"ListActivePropertyHostnames", ErrListActivePropertyHostnames, "GET", 200};
  Call c{req.Validate(), fmt::format("/tumvel/v1/properties/{}/hostnames", Seg(req.PropertyID))};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  // Sort and Network are converted with str() so that an unset value, being an empty string, drops
  // out like the plain text filters. The certificate flag is sent only when true, which leaves the
  // false case to the platform's default.
  c.QueryIfSet("sort", req.Sort.str())
      .QueryIfSet("hostname", req.Hostname)
      .QueryIfSet("cnameTo", req.CnameTo)
      .QueryIfSet("network", req.Network.str())
      .QueryIf(req.IncludeCertStatus, "includeCertStatus", "true");
  PageIfSet(c, req.Offset, req.Limit);
  return frame::Run<ListActivePropertyHostnamesResponse>(ctx, *this, op, std::move(c));
}

Result<GetActivePropertyHostnamesDiffResponse> Impl::GetActivePropertyHostnamesDiff(
    const Context& ctx, GetActivePropertyHostnamesDiffRequest req) {
  static const Op op{"GetActivePropertyHostnamesDiff", ErrGetActivePropertyHostnamesDiff, "GET", 200};
  // Takes paging but no sort or filter parameters, unlike the plain hostname listing above.
  Call c{req.Validate(), fmt::format("/tumvel/v1/properties/{}/hostnames/diff", Seg(req.PropertyID))};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  PageIfSet(c, req.Offset, req.Limit);
  return frame::Run<GetActivePropertyHostnamesDiffResponse>(ctx, *this, op, std::move(c));
}

Result<ListActiveAccountHostnamesResponse> Impl::ListActiveAccountHostnames(const Context& ctx,
                                                                            ListActiveAccountHostnamesRequest req) {
  static const Op op{"ListActiveAccountHostnames", ErrListActiveAccountHostnames, "GET", 200, frame::kNewer};
  // The path names no property, so contract and group act here as filters on an account-wide
  // listing rather than as context for a property. There is no certificate flag among the
  // parameters, and errors use the kNewer style.
  Call c{req.Validate(), "/tumvel/v1/hostnames"};
  PageIfSet(c, req.Offset, req.Limit);
  c.QueryIfSet("sort", req.Sort.str())
      .QueryIfSet("hostname", req.Hostname)
      .QueryIfSet("cnameTo", req.CnameTo)
      .QueryIfSet("network", req.Network.str());
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<ListActiveAccountHostnamesResponse>(ctx, *this, op, std::move(c));
}

// ---- properties ----

Result<GetPropertiesResponse> Impl::GetProperties(const Context& ctx, GetPropertiesRequest req) {
  static const Op op{"GetProperties", ErrGetProperties, "GET", 200};
  Call c{req.Validate(), "/tumvel/v1/properties"};
  // Contract and group are added even when empty, since a listing of properties is made within
  // both of them.
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID);
  return frame::Run<GetPropertiesResponse>(ctx, *this, op, std::move(c));
}

Result<CreatePropertyResponse> Impl::CreateProperty(const Context& ctx, CreatePropertyRequest req) {
  static const Op op{"CreateProperty", ErrCreateProperty, "POST", 201, kOlderNewLine};
  Call c{req.Validate(), "/tumvel/v1/properties"};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID).Body(req.Property);
  // A 404 names a contract, group or product that does not exist; its body is not read.
  StatusAs client(*this, 404, [](const http::Response& a) {
    return Errorf("{}: {}", ErrNotFound, a.status.empty() ? std::to_string(a.status_code) : a.status);
  });
  return frame::Run<CreatePropertyResponse>(ctx, client, op, std::move(c),
                                            [](CreatePropertyResponse& r, const http::Response&) {
                                              return IDFromLink(ErrCreateProperty, r.PropertyLink, r.PropertyID);
                                            });
}

// A single property also arrives as a list, in Properties. FirstItem is given that list and the
// Property field, and MapPropertyIDToName relies on Property being set whenever this method
// succeeds.
Result<GetPropertyResponse> Impl::GetProperty(const Context& ctx, GetPropertyRequest req) {
  static const Op op{"GetProperty", ErrGetProperty, "GET", 200};
  Call c{req.Validate(), fmt::format("/tumvel/v1/properties/{}", Seg(req.PropertyID))};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<GetPropertyResponse>(
      ctx, *this, op, std::move(c), [&req](GetPropertyResponse& r, const http::Response&) -> Status {
        return FirstItem(ErrGetProperty, r.Properties.Items, r.Property, "PropertyID: {}", req.PropertyID);
      });
}

Result<RemovePropertyResponse> Impl::RemoveProperty(const Context& ctx, RemovePropertyRequest req) {
  static const Op op{"RemoveProperty", ErrRemoveProperty, "DELETE", 200};
  Call c{req.Validate(), fmt::format("/tumvel/v1/properties/{}", Seg(req.PropertyID))};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<RemovePropertyResponse>(ctx, *this, op, std::move(c));
}

// Builds a look-up object for this call alone, so each call lists the properties anew. To resolve
// several names in one contract and group, keep one PropertyIDsByName and call Find on it
// repeatedly, which lists them once.
Result<std::string> Impl::MapPropertyNameToID(const Context& ctx, MapPropertyNameToIDRequest req) {
  return PropertyIDsByName(*this, std::move(req.GroupID), std::move(req.ContractID)).Find(ctx, std::move(req.Name));
}

// Resolves a name by listing the properties and comparing names exactly, case included. The
// request object is assembled only to reuse its Validate; an invalid name is counted and refused
// before any network traffic, because this path does not pass through frame::Run itself.
Result<std::string> PropertyIDsByName::Find(const Context& ctx, std::string name) {
  MapPropertyNameToIDRequest req{group_id_, contract_id_, std::move(name)};
  if (Status st = req.Validate(); !st.ok()) {
    RequestCounts::Invalid(ctx);
    return Errorf("{}: {}: {}", Text(ErrMapPropertyNameToID), ErrStructValidation, Text(st.error()));
  }
  // The listing is fetched on first use and kept in listed_. A failed fetch stores nothing, so the
  // next Find tries again. A name that is absent does not trigger a new fetch, so a property
  // created after the listing is not seen through the same object.
  if (!listed_) {
    // The braces fill the request by position: contract first, then group. That is the reverse of
    // the order in MapPropertyNameToIDRequest above, and both are strings, so a swap would still
    // compile.
    Result<GetPropertiesResponse> props = client_.GetProperties(ctx, {contract_id_, group_id_});
    if (!props.ok()) return Errorf("{}: {}", Text(ErrMapPropertyNameToID), props.error());
    listed_ = std::move(*props);
  }
  // The first match in the platform's order wins. No match ends in ErrNoSuchProperty with the
  // name, without the ErrMapPropertyNameToID prefix that the other failures carry.
  for (const Property& p : listed_->Properties.Items) {
    if (p.PropertyName == req.Name) return p.PropertyID;
  }
  return Errorf("{}: {}", ErrNoSuchProperty, req.Name);
}

// A free function over the TUMVEL interface, so it works with any implementation of it. It does
// its own validation and counting, as Find does, and then needs just one GetProperty call, with
// nothing cached.
Result<std::string> MapPropertyIDToName(const Context& ctx, TUMVEL& client, MapPropertyIDToNameRequest req) {
  if (Status st = req.Validate(); !st.ok()) {
    RequestCounts::Invalid(ctx);
    return Errorf("{}: {}: {}", Text(ErrMapPropertyIDToName), ErrStructValidation, Text(st.error()));
  }
  Result<GetPropertyResponse> prop = client.GetProperty(ctx, {req.ContractID, req.GroupID, req.PropertyID});
  if (!prop.ok()) return Errorf("{}: {}", Text(ErrMapPropertyIDToName), prop.error());
  // Dereferences Property without a check, so it depends on GetProperty reporting an error when it
  // has no property to give.
  return prop->Property->PropertyName;
}

Result<GetContractsResponse> Impl::GetContracts(const Context& ctx) {
  static const Op op{"GetContracts", ErrGetContracts, "GET", 200};
  // There is no request object, hence Ok() in the place where other operations put the result of
  // Validate.
  return frame::Run<GetContractsResponse>(ctx, *this, op, Call{Ok(), "/tumvel/v1/contracts"});
}

Result<GetGroupsResponse> Impl::GetGroups(const Context& ctx) {
  static const Op op{"GetGroups", ErrGetGroups, "GET", 200};
  return frame::Run<GetGroupsResponse>(ctx, *this, op, Call{Ok(), "/tumvel/v1/groups"});
}

Result<GetProductsResponse> Impl::GetProducts(const Context& ctx, GetProductsRequest req) {
  static const Op op{"GetProducts", ErrGetProducts, "GET", 200};
  Call c{req.Validate(), "/tumvel/v1/products"};
  c.Query("contractId", req.ContractID);
  return frame::Run<GetProductsResponse>(ctx, *this, op, std::move(c));
}

Result<ClientSettingsBody> Impl::GetClientSettings(const Context& ctx) {
  static const Op op{"GetClientSettings", ErrGetClientSettings, "GET", 200};
  return frame::Run<ClientSettingsBody>(ctx, *this, op, Call{Ok(), "/tumvel/v1/client-settings"});
}

// The settings are sent as given, without a local check. The return value is decoded from the
// platform's answer, so use it rather than the argument to learn what is now in force.
Result<ClientSettingsBody> Impl::UpdateClientSettings(const Context& ctx, ClientSettingsBody settings) {
  static const Op op{"UpdateClientSettings", ErrUpdateClientSettings, "PUT", 200};
  Call c{Ok(), "/tumvel/v1/client-settings"};
  c.Body(settings);
  return frame::Run<ClientSettingsBody>(ctx, *this, op, std::move(c));
}

// ---- CP codes ----

Result<GetCPCodesResponse> Impl::GetCPCodes(const Context& ctx, GetCPCodesRequest req) {
  static const Op op{"GetCPCodes", ErrGetCPCodes, "GET", 200};
  Call c{req.Validate(), "/tumvel/v1/cpcodes"};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID);
  return frame::Run<GetCPCodesResponse>(ctx, *this, op, std::move(c));
}

// Shares the response type of GetCPCodes: the list is filled by decoding and CPCode is then set
// from it by the callback, so CPCode means something only for this operation.
Result<GetCPCodesResponse> Impl::GetCPCode(const Context& ctx, GetCPCodeRequest req) {
  static const Op op{"GetCPCode", ErrGetCPCode, "GET", 200};
  Call c{req.Validate(), fmt::format("/tumvel/v1/cpcodes/{}", Seg(req.CPCodeID))};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID);
  return frame::Run<GetCPCodesResponse>(
      ctx, *this, op, std::move(c), [&req](GetCPCodesResponse& r, const http::Response&) -> Status {
        return FirstItem(ErrGetCPCode, r.CPCodes.Items, r.CPCode, "CPCodeID: {}", req.CPCodeID);
      });
}

Result<CreateCPCodeResponse> Impl::CreateCPCode(const Context& ctx, CreateCPCodeRequest req) {
  static const Op op{"CreateCPCode", ErrCreateCPCode, "POST", 201};
  Call c{req.Validate(), "/tumvel/v1/cpcodes"};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID).Body(req.CPCode);
  return frame::Run<CreateCPCodeResponse>(ctx, *this, op, std::move(c),
                                          [](CreateCPCodeResponse& r, const http::Response&) {
                                            return IDFromLink(ErrCreateCPCode, r.CPCodeLink, r.CPCodeID);
                                          });
}

Result<CPCodeDetailResponse> Impl::GetCPCodeDetail(const Context& ctx, int64_t id) {
  static const Op op{"GetCPCodeDetail", ErrGetCPCodeDetail, "GET", 200};
  // The detail calls live under /vemra/v1, not under /tumvel/v1 like the other CP code calls, and
  // take a numeric id. An int64_t prints only digits and perhaps a sign, so it goes into the path
  // without Seg.
  return frame::Run<CPCodeDetailResponse>(ctx, *this, op, Call{Ok(), fmt::format("/vemra/v1/cpcodes/{}", id)});
}

Result<CPCodeDetailResponse> Impl::UpdateCPCode(const Context& ctx, UpdateCPCodeRequest req) {
  static const Op op{"UpdateCPCode", ErrUpdateCPCode, "PUT", 200};
  // The id goes into the path and the whole request is handed over as the body, unlike
  // CreateCPCode, which sends only its CPCode member.
  Call c{req.Validate(), fmt::format("/vemra/v1/cpcodes/{}", req.ID)};
  c.Body(req);
  return frame::Run<CPCodeDetailResponse>(ctx, *this, op, std::move(c));
}

// ---- edge hostnames and domain validation ----

Result<GetEdgeHostnamesResponse> Impl::GetEdgeHostnames(const Context& ctx, GetEdgeHostnamesRequest req) {
  static const Op op{"GetEdgeHostnames", ErrGetEdgeHostnames, "GET", 200};
  Call c{req.Validate(), "/tumvel/v1/edgehostnames"};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID).QueryIfSet("options", req.Options);
  return frame::Run<GetEdgeHostnamesResponse>(ctx, *this, op, std::move(c));
}

Result<GetEdgeHostnamesResponse> Impl::GetEdgeHostname(const Context& ctx, GetEdgeHostnameRequest req) {
  // The immediately invoked lambda copies kOlder at compile time and changes one flag in the copy.
  // The shared kOlder stays as it is for the other operations.
  static constexpr frame::ErrorStyle kBare = [] {
    frame::ErrorStyle s = frame::kOlder;
    s.status_bare = true;
    return s;
  }();
  static const Op op{"GetEdgeHostname", ErrGetEdgeHostname, "GET", 200, kBare};
  Call c{req.Validate(), fmt::format("/tumvel/v1/edgehostnames/{}", Seg(req.EdgeHostnameID))};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID).QueryIfSet("options", req.Options);
  return frame::Run<GetEdgeHostnamesResponse>(
      ctx, *this, op, std::move(c), [&req](GetEdgeHostnamesResponse& r, const http::Response&) -> Status {
        return FirstItem(ErrGetEdgeHostname, r.EdgeHostnames.Items, r.EdgeHostname, "EdgeHostnameID: {}",
                         req.EdgeHostnameID);
      });
}

Result<CreateEdgeHostnameResponse> Impl::CreateEdgeHostname(const Context& ctx, CreateEdgeHostnameRequest req) {
  static const Op op{"CreateEdgeHostname", ErrCreateEdgeHostname, "POST", 201, kOlderNewLine};
  // Kept in a variable because the prefix check should run only on a request that already passed.
  // A failed status skips that check and moves into the Call below, where it is treated like any
  // other validation failure.
  Status valid = req.Validate();
  if (valid.ok()) {
    // The prefix check fails alone, without the operation's words around it.
    if (Status prefix = ValidateDomainPrefix(req.EdgeHostname.DomainPrefix, req.EdgeHostname.DomainSuffix);
        !prefix.ok()) {
      // This early return never reaches frame::Run, so the debug line and the count of invalid
      // requests have to be made here. Without them a refused prefix would leave no trace in
      // either.
      Log(ctx)->Debug(op.name);
      RequestCounts::Invalid(ctx);
      return prefix.error();
    }
  }
  Call c{std::move(valid), "/tumvel/v1/edgehostnames"};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID).Body(req.EdgeHostname);
  return frame::Run<CreateEdgeHostnameResponse>(ctx, *this, op, std::move(c),
                                                [](CreateEdgeHostnameResponse& r, const http::Response&) {
                                                  return IDFromLink(ErrCreateEdgeHostname, r.EdgeHostnameLink,
                                                                    r.EdgeHostnameID);
                                                });
}

Result<ValidateDomainsOwnershipResponse> Impl::ValidateDomainsOwnership(const Context& ctx,
                                                                        ValidateDomainsOwnershipRequest req) {
  static const Op op{"ValidateDomainsOwnership", ErrValidateDomainsOwnership, "POST", 200, frame::kNewer};
  Call c{req.Validate(), "/tumvel/v1/domain-challenges"};
  // The flag is spelled out in both cases, so a false value is sent as refreshToken=false rather
  // than left out.
  c.Query("refreshToken", req.RefreshToken ? "true" : "false").Body(req.Body);
  return frame::Run<ValidateDomainsOwnershipResponse>(ctx, *this, op, std::move(c));
}

}  // namespace tivrak::apiclient::tumvel
