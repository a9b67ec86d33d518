// The one implementation of TUMVEL; its operations are defined by family in the ops_*.cpp files.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "apiclient/frame/frame.h"
#include "apiclient/tumvel/client.h"
#include "apiclient/tumvel/tumvel.h"

namespace tivrak::apiclient::tumvel {

// Joins the operation interface to the sending side. The definitions pass *this to frame::Run as
// the client, so their requests go out through ClientRecord::Exec and get its prefixes header, and
// unexpected statuses are decoded by ClientRecord::DecodeError. The class adds no data: everything
// it holds comes from the inherited constructor's session and prefixes flag.
class Impl final : public TUMVEL, public ClientRecord {
 public:
  using ClientRecord::ClientRecord;

  // Requests are taken by value throughout, so a definition owns its copy for the whole call and a
  // callback given to frame::Run may refer to it. The activation's ID is not read from a field of
  // its own but cut from the link in the answer.
  Result<ActivationIncludeResponse> ActivateInclude(const Context& ctx, ActivateIncludeRequest req) override;
  Result<CancelActivationResponse> CancelActivation(const Context& ctx, CancelActivationRequest req) override;
  // Names the activation by include ID and activation ID in the path, and sends the contract and
  // group as well.
  Result<CancelIncludeActivationResponse> CancelIncludeActivation(const Context& ctx, CancelIncludeActivationRequest req) override;
  Result<CancelPropertyHostnameActivationResponse> CancelPropertyHostnameActivation( const Context& ctx, CancelPropertyHostnameActivationRequest req) override;
  Result<CreateActivationResponse> CreateActivation(const Context& ctx, CreateActivationRequest req) override;
  Result<CreateCPCodeResponse> CreateCPCode(const Context& ctx, CreateCPCodeRequest req) override;
  Result<CreateEdgeHostnameResponse> CreateEdgeHostname(const Context& ctx, CreateEdgeHostnameRequest req) override;
  // Fills IncludeID from the answer's link and copies the per-contract include limits from the
  // response headers, so the result holds more than the decoded body.
  Result<CreateIncludeResponse> CreateInclude(const Context& ctx, CreateIncludeRequest req) override;
  // The new version number is the last segment of the answer's link, read as an integer. A link
  // ending in "/versions/5" gives 5; one whose last segment is not a number fails with
  // ErrInvalidResponseLink.
  Result<CreateIncludeVersionResponse> CreateIncludeVersion(const Context& ctx, CreateIncludeVersionRequest req) override;
  Result<CreatePropertyResponse> CreateProperty(const Context& ctx, CreatePropertyRequest req) override;
  Result<CreatePropertyVersionResponse> CreatePropertyVersion(const Context& ctx, CreatePropertyVersionRequest req) override;
  // Posts to the same path as ActivateInclude. Only the activation type in the body tells the two
  // apart, so they share one body builder.
  Result<DeactivationIncludeResponse> DeactivateInclude(const Context& ctx, DeactivateIncludeRequest req) override;
  Result<DeleteIncludeResponse> DeleteInclude(const Context& ctx, DeleteIncludeRequest req) override;
  Result<GetActivationResponse> GetActivation(const Context& ctx, GetActivationRequest req) override;
  Result<GetActivationsResponse> GetActivations(const Context& ctx, GetActivationsRequest req) override;
  Result<GetActivePropertyHostnamesDiffResponse> GetActivePropertyHostnamesDiff( const Context& ctx, GetActivePropertyHostnamesDiffRequest req) override;
  Result<GetAuditHistoryResponse> GetAuditHistory(const Context& ctx, GetAuditHistoryRequest req) override;
  Result<GetBehaviorsResponse> GetAvailableBehaviors(const Context& ctx, GetAvailableBehaviorsRequest req) override;
  Result<GetCriteriaResponse> GetAvailableCriteria(const Context& ctx, GetAvailableCriteriaRequest req) override;
  Result<GetCPCodesResponse> GetCPCode(const Context& ctx, GetCPCodeRequest req) override;
  Result<CPCodeDetailResponse> GetCPCodeDetail(const Context& ctx, int64_t id) override;
  Result<GetCPCodesResponse> GetCPCodes(const Context& ctx, GetCPCodesRequest req) override;
  Result<ClientSettingsBody> GetClientSettings(const Context& ctx) override;
  Result<GetContractsResponse> GetContracts(const Context& ctx) override;
  Result<GetEdgeHostnamesResponse> GetEdgeHostname(const Context& ctx, GetEdgeHostnameRequest req) override;
  Result<GetEdgeHostnamesResponse> GetEdgeHostnames(const Context& ctx, GetEdgeHostnamesRequest req) override;
  Result<GetGroupsResponse> GetGroups(const Context& ctx) override;
  // Fills Include with the first item of the answer's list. An answer with status 200 and an empty
  // list is still a failure that matches ErrNotFound.
  Result<GetIncludeResponse> GetInclude(const Context& ctx, GetIncludeRequest req) override;
  // Can fail on a 200 answer for two reasons, tested in this order: a validation flag is set, or
  // the list of activations is empty.
  Result<GetIncludeActivationResponse> GetIncludeActivation(const Context& ctx, GetIncludeActivationRequest req) override;
  // A non-empty RuleFormat is asked for through the Accept header, not through the query.
  Result<GetIncludeRuleTreeResponse> GetIncludeRuleTree(const Context& ctx, GetIncludeRuleTreeRequest req) override;
  Result<GetIncludeVersionResponse> GetIncludeVersion(const Context& ctx, GetIncludeVersionRequest req) override;
  Result<GetPropertyVersionsResponse> GetLatestVersion(const Context& ctx, GetLatestVersionRequest req) override;
  Result<GetProductsResponse> GetProducts(const Context& ctx, GetProductsRequest req) override;
  Result<GetPropertiesResponse> GetProperties(const Context& ctx, GetPropertiesRequest req) override;
  Result<GetPropertyResponse> GetProperty(const Context& ctx, GetPropertyRequest req) override;
  Result<GetPropertyHostnameActivationResponse> GetPropertyHostnameActivation( const Context& ctx, GetPropertyHostnameActivationRequest req) override;
  Result<GetPropertyVersionsResponse> GetPropertyVersion(const Context& ctx, GetPropertyVersionRequest req) override;
  Result<GetPropertyVersionHostnamesResponse> GetPropertyVersionHostnames( const Context& ctx, GetPropertyVersionHostnamesRequest req) override;
  Result<GetPropertyVersionsResponse> GetPropertyVersions(const Context& ctx, GetPropertyVersionsRequest req) override;
  Result<GetRuleFormatsResponse> GetRuleFormats(const Context& ctx) override;
  Result<GetRuleTreeResponse> GetRuleTree(const Context& ctx, GetRuleTreeRequest req) override;
  Result<ListActiveAccountHostnamesResponse> ListActiveAccountHostnames( const Context& ctx, ListActiveAccountHostnamesRequest req) override;
  Result<ListActivePropertyHostnamesResponse> ListActivePropertyHostnames( const Context& ctx, ListActivePropertyHostnamesRequest req) override;
  Result<ListAvailableIncludesResponse> ListAvailableIncludes(const Context& ctx, ListAvailableIncludesRequest req) override;
  // Returns the list as decoded, so an empty list is a success here, unlike in
  // GetIncludeActivation.
  Result<ListIncludeActivationsResponse> ListIncludeActivations(const Context& ctx, ListIncludeActivationsRequest req) override;
  Result<ListIncludeParentsResponse> ListIncludeParents(const Context& ctx, ListIncludeParentsRequest req) override;
  Result<AvailableBehaviorsResponse> ListIncludeVersionAvailableBehaviors( const Context& ctx, ListAvailableBehaviorsRequest req) override;
  Result<AvailableCriteriaResponse> ListIncludeVersionAvailableCriteria(const Context& ctx, ListAvailableCriteriaRequest req) override;
  // An include without versions gives an empty list and no error, whereas GetIncludeVersion turns
  // an empty list into ErrNotFound.
  Result<ListIncludeVersionsResponse> ListIncludeVersions(const Context& ctx, ListIncludeVersionsRequest req) override;
  Result<ListIncludesResponse> ListIncludes(const Context& ctx, ListIncludesRequest req) override;
  Result<ListPropertyHostnameActivationsResponse> ListPropertyHostnameActivations( const Context& ctx, ListPropertyHostnameActivationsRequest req) override;
  Result<ListReferencedIncludesResponse> ListReferencedIncludes(const Context& ctx, ListReferencedIncludesRequest req) override;
  Result<std::string> MapPropertyNameToID(const Context& ctx, MapPropertyNameToIDRequest req) override;
  Result<PatchPropertyHostnameBucketResponse> PatchPropertyHostnameBucket( const Context& ctx, PatchPropertyHostnameBucketRequest req) override;
  Result<PatchPropertyVersionHostnamesResponse> PatchPropertyVersionHostnames( const Context& ctx, PatchPropertyVersionHostnamesRequest req) override;
  Result<RemovePropertyResponse> RemoveProperty(const Context& ctx, RemovePropertyRequest req) override;
  Result<SearchResponse> SearchProperties(const Context& ctx, SearchRequest req) override;
  Result<CPCodeDetailResponse> UpdateCPCode(const Context& ctx, UpdateCPCodeRequest req) override;
  Result<ClientSettingsBody> UpdateClientSettings(const Context& ctx, ClientSettingsBody settings) override;
  // Sends only the rules as the body. The limits on elements and nested rules come back in
  // response headers and are copied into the result.
  Result<UpdateIncludeRuleTreeResponse> UpdateIncludeRuleTree(const Context& ctx, UpdateIncludeRuleTreeRequest req) override;
  Result<UpdatePropertyVersionHostnamesResponse> UpdatePropertyVersionHostnames( const Context& ctx, UpdatePropertyVersionHostnamesRequest req) override;
  Result<UpdateRulesResponse> UpdateRuleTree(const Context& ctx, UpdateRulesRequest req) override;
  Result<ValidateDomainsOwnershipResponse> ValidateDomainsOwnership(const Context& ctx, ValidateDomainsOwnershipRequest req) override;
};

// The client as the frame sees it, but one status is answered with a fixed error of the
// operation's own in place of the decoded error record.
class StatusAs final : public frame::Delegating {
 public:
  using Make = std::function<tivrak::Error(const http::Response&)>;
  // One wrapper handles one status. `make` must hold a callable: an empty std::function throws
  // std::bad_function_call when the status comes up.
  StatusAs(const frame::Client& base, int status, Make make) : Delegating(base), status_(status), make_(std::move(make)) {}
  // With status_ 404, a 404 answer becomes make_(answer), while a 500 goes on to the wrapped
  // client and gives the usual error record. The choice is made on the status alone, before any
  // decoding, so for the chosen status the body is read only if make_ reads it.
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return answer.status_code == status_ ? make_(answer) : base().DecodeError(answer);
  }

 private:
  // Compared for equality with the answer's HTTP status; ranges such as all 4xx are not covered.
  int status_;
  // Gets the whole answer, so the error it builds can draw on the headers or body.
  Make make_;
};

// Path segments are escaped; numbers are written in decimal.
inline std::string Seg(std::string_view s) { return frame::Segment(s); }

// The new object's identifier from the link of a creation answer, or the operation's failure.
Status IDFromLink(const tivrak::Error& sentinel, std::string_view link, std::string& id);

// The first item of a list answer into `one`. An empty list fails as
// "<operation>: <ErrNotFound>: <what>", where only ErrNotFound is matchable.
template <typename List, typename One, typename... Args>
Status FirstItem(const tivrak::Error& sentinel, const List& items, One& one, fmt::format_string<Args...> what,
                 Args&&... args) {
  // Has to come before items[0], which needs at least one item.
  if (items.empty()) {
    // Text() reduces the sentinel to its wording, while ErrNotFound is passed as an error and so
    // stays matchable. For GetInclude on inc_1 the text ends in "resource not found: IncludeID:
    // inc_1". The arguments are formatted only on this path, so a successful call does no
    // formatting.
    return Errorf("{}: {}: {}", Text(sentinel), ErrNotFound, fmt::format(what, std::forward<Args>(args)...));
  }
  // The item is copied, so the list in the answer stays whole. Further items are not looked at and
  // are no error.
  one = items[0];
  return Ok();
}

}  // namespace tivrak::apiclient::tumvel
