// Client of the property-configuration API: properties and their versions, rule trees, hostnames,
// activations, includes, CP codes, edge hostnames, rule formats and search.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "apiclient/tumvel/errors.h"
#include "apiclient/tumvel/types.h"
#include "base/context.h"
#include "base/result.h"

namespace tivrak::apiclient::session {
// The name alone is enough here because Client takes the session as a shared_ptr, which may point
// to an incomplete type. Code that builds or uses a session still needs the session's own header.
class Session;
}

namespace tivrak::apiclient::tumvel {

// The value that names each operation in its failures.
inline const tivrak::Error ErrActivateInclude = tivrak::Error::New("activate include");
// The text becomes the start of the operation's messages, e.g. "canceling activation: " and then
// the cause, so changing a word changes what callers log and compare. Finding the words in a
// message does not mean that Is() matches the value: many operations put just the text in front of
// an API error.
inline const tivrak::Error ErrCancelActivation = tivrak::Error::New("canceling activation");
inline const tivrak::Error ErrCancelIncludeActivation = tivrak::Error::New("cancel include activation");
inline const tivrak::Error ErrCancelPropertyHostnameActivation = tivrak::Error::New("canceling hostname activation");
inline const tivrak::Error ErrCreateActivation = tivrak::Error::New("creating activation");
inline const tivrak::Error ErrCreateCPCode = tivrak::Error::New("creating CP Code");
inline const tivrak::Error ErrCreateEdgeHostname = tivrak::Error::New("creating edge hostname");
inline const tivrak::Error ErrCreateInclude = tivrak::Error::New("create an Include");
inline const tivrak::Error ErrCreateIncludeVersion = tivrak::Error::New("create an include version");
inline const tivrak::Error ErrCreateProperty = tivrak::Error::New("creating property");
inline const tivrak::Error ErrCreatePropertyVersion = tivrak::Error::New("creating property version");
inline const tivrak::Error ErrDeactivateInclude = tivrak::Error::New("deactivate include");
inline const tivrak::Error ErrDeleteInclude = tivrak::Error::New("delete an Include");
inline const tivrak::Error ErrGetActivation = tivrak::Error::New("fetching activation");
inline const tivrak::Error ErrGetActivations = tivrak::Error::New("fetching activations");
inline const tivrak::Error ErrGetActivePropertyHostnamesDiff =
    tivrak::Error::New("fetching active property hostnames diff");
// For an API error or a failed validation, GetAuditHistory keeps this value matchable with Is(),
// as ListActiveAccountHostnames, PatchPropertyVersionHostnames and ValidateDomainsOwnership do
// with theirs. The other operations carry just the words in those two cases.
inline const tivrak::Error ErrGetAuditHistory = tivrak::Error::New("getting audit history");
inline const tivrak::Error ErrGetAvailableBehaviors = tivrak::Error::New("fetching available behaviors");
inline const tivrak::Error ErrGetAvailableCriteria = tivrak::Error::New("fetching available criteria");
inline const tivrak::Error ErrGetCPCode = tivrak::Error::New("fetching CP Code");
inline const tivrak::Error ErrGetCPCodeDetail = tivrak::Error::New("fetching CP Code Detail");
inline const tivrak::Error ErrGetCPCodes = tivrak::Error::New("fetching CP Codes");
inline const tivrak::Error ErrGetClientSettings = tivrak::Error::New("fetching client settings");
inline const tivrak::Error ErrGetContracts = tivrak::Error::New("fetching contracts");
// An API error from GetEdgeHostname is returned as the bare record without these words. An empty
// answer does get them: "fetching edge hostname: resource not found: EdgeHostnameID: ehn_1".
inline const tivrak::Error ErrGetEdgeHostname = tivrak::Error::New("fetching edge hostname");
inline const tivrak::Error ErrGetEdgeHostnames = tivrak::Error::New("fetching edge hostnames");
inline const tivrak::Error ErrGetGroups = tivrak::Error::New("fetching groups");
inline const tivrak::Error ErrGetInclude = tivrak::Error::New("get an Include");
inline const tivrak::Error ErrGetIncludeActivation = tivrak::Error::New("get include activation");
inline const tivrak::Error ErrGetIncludeRuleTree = tivrak::Error::New("fetching include rule tree");
inline const tivrak::Error ErrGetIncludeVersion = tivrak::Error::New("get an include version");
inline const tivrak::Error ErrGetLatestVersion = tivrak::Error::New("fetching latest property version");
inline const tivrak::Error ErrGetProducts = tivrak::Error::New("fetching products");
inline const tivrak::Error ErrGetProperties = tivrak::Error::New("fetching properties");
inline const tivrak::Error ErrGetProperty = tivrak::Error::New("fetching property");
inline const tivrak::Error ErrGetPropertyHostnameActivation = tivrak::Error::New("fetching hostname activation");
inline const tivrak::Error ErrGetPropertyVersion = tivrak::Error::New("fetching property version");
inline const tivrak::Error ErrGetPropertyVersionHostnames = tivrak::Error::New("fetching hostnames");
inline const tivrak::Error ErrGetPropertyVersions = tivrak::Error::New("fetching property versions");
inline const tivrak::Error ErrGetRuleFormats = tivrak::Error::New("fetching rule formats");
inline const tivrak::Error ErrGetRuleTree = tivrak::Error::New("fetching rule tree");
inline const tivrak::Error ErrListActiveAccountHostnames = tivrak::Error::New("fetching active account hostnames");
inline const tivrak::Error ErrListActivePropertyHostnames = tivrak::Error::New("fetching active property hostnames");
inline const tivrak::Error ErrListAvailableIncludes = tivrak::Error::New("fetching available includes");
inline const tivrak::Error ErrListIncludeActivations = tivrak::Error::New("list include activations");
inline const tivrak::Error ErrListIncludeParents = tivrak::Error::New("list Include Parents");
inline const tivrak::Error ErrListIncludeVersionAvailableBehaviors =
    tivrak::Error::New("list include version available behaviors");
inline const tivrak::Error ErrListIncludeVersionAvailableCriteria =
    tivrak::Error::New("list include version available criteria");
inline const tivrak::Error ErrListIncludeVersions = tivrak::Error::New("list include versions");
inline const tivrak::Error ErrListIncludes = tivrak::Error::New("list Includes");
inline const tivrak::Error ErrListPropertyHostnameActivations = tivrak::Error::New("fetching hostname activations");
inline const tivrak::Error ErrListReferencedIncludes = tivrak::Error::New("fetching referenced includes");
// The look-up lists properties first, so a failed listing reads "map property by name: fetching
// properties: ...". A name that is not in the list gives "no such property: site" without this
// prefix.
inline const tivrak::Error ErrMapPropertyNameToID = tivrak::Error::New("map property by name");
inline const tivrak::Error ErrMapPropertyIDToName = tivrak::Error::New("map property by ID");
inline const tivrak::Error ErrPatchPropertyHostnameBucket = tivrak::Error::New("patching property hostname bucket");
inline const tivrak::Error ErrPatchPropertyVersionHostnames = tivrak::Error::New("patching hostnames");
inline const tivrak::Error ErrRemoveProperty = tivrak::Error::New("removing property");
inline const tivrak::Error ErrSearchProperties = tivrak::Error::New("searching for properties");
inline const tivrak::Error ErrUpdateCPCode = tivrak::Error::New("updating CP Code");
inline const tivrak::Error ErrUpdateClientSettings = tivrak::Error::New("updating client settings");
inline const tivrak::Error ErrUpdateIncludeRuleTree = tivrak::Error::New("updating include rule tree");
inline const tivrak::Error ErrUpdatePropertyVersionHostnames = tivrak::Error::New("updating hostnames");
inline const tivrak::Error ErrUpdateRuleTree = tivrak::Error::New("updating rule tree");
inline const tivrak::Error ErrValidateDomainsOwnership = tivrak::Error::New("validating domains ownership");

// The rule-tree media type of a rule format, e.g. for "latest".
inline std::string RuleFormatMediaType(std::string_view rule_format) {
  // The format is pasted in unchecked: "v2024-02-12" gives
  // "application/vnd.tivrak.tumvelrules.v2024-02-12+json". An empty format would give the
  // malformed "tumvelrules.+json", so the caller has to pick plain "application/json" for that
  // case itself.
  return "application/vnd.tivrak.tumvelrules." + std::string(rule_format) + "+json";
}

// The platform's edge-hostname domain suffixes by the kind of TLS network that serves them.
inline constexpr std::string_view kStandardTLSSuffix = "edge.tivrak.net";
// Prefixes under this suffix follow stricter rules than under the standard one: 4 to 63
// characters, and no dots or underscores. "ab.cd" is refused here, although a dot inside a prefix
// is accepted for the standard suffix.
inline constexpr std::string_view kSharedCertSuffix = "shared.tivrak.net";
inline constexpr std::string_view kEnhancedTLSSuffix = "secure.tivrak.net";

// A new version was created but its number cannot be read from the link the platform answered
// with: the link is kept so that the caller can report or recover the version.
class VersionLinkError final : public ErrorRecord {
 public:
  // Both strings are taken by value and moved, so the record owns its text and can outlive the
  // answer it was read from.
  VersionLinkError(std::string link, std::string problem) : Link(std::move(link)), problem_(std::move(problem)) {}
  // Holds the link as the platform sent it, e.g. ".../versions/five". It is public so that a
  // caller who finds this record with As<VersionLinkError>() can read it; by then the version
  // exists, and repeating the call would create another one.
  std::string Link;
  // Returns the problem text alone; a caller that also wants the link must read Link.
  std::string Message() const override { return problem_; }

 private:
  std::string problem_;
};

// The interface callers hold; Client() supplies the implementation. Requests are taken by value,
// so an operation may alter its copy without touching the caller's. A request that fails
// validation is answered with ErrStructValidation and nothing is sent, and failures come back in
// the Result.
class TUMVEL {
 public:
  // Needed because Client() hands out a unique_ptr<TUMVEL>: the implementation is destroyed
  // through this base type.
  virtual ~TUMVEL() = default;
  virtual Result<ActivationIncludeResponse> ActivateInclude(const Context& ctx, ActivateIncludeRequest req) = 0;
  // A 422 titled "Activation Unprocessable" matches ErrActivationAlreadyActive, here and in
  // CancelIncludeActivation, so callers can tell that it is too late to cancel.
  virtual Result<CancelActivationResponse> CancelActivation(const Context& ctx, CancelActivationRequest req) = 0;
  virtual Result<CancelIncludeActivationResponse> CancelIncludeActivation(const Context& ctx,
                                                                          CancelIncludeActivationRequest req) = 0;
  // Three outcomes need telling apart: a 200 returns the first activation of the answer, a 204
  // means it had already ended and gives ErrActivationAlreadyAborted, and a 400 whose detail says
  // it has gone too far matches ErrActivationTooFar.
  virtual Result<CancelPropertyHostnameActivationResponse> CancelPropertyHostnameActivation(
      const Context& ctx, CancelPropertyHostnameActivationRequest req) = 0;
  virtual Result<CreateActivationResponse> CreateActivation(const Context& ctx, CreateActivationRequest req) = 0;
  // The platform answers with a link, and the new ID is its last path segment without the query:
  // ".../cpcodes/cpc_7?contractId=ctr_1" gives "cpc_7". A link that ends in a slash is still a
  // success, with an empty CPCodeID.
  virtual Result<CreateCPCodeResponse> CreateCPCode(const Context& ctx, CreateCPCodeRequest req) = 0;
  virtual Result<CreateEdgeHostnameResponse> CreateEdgeHostname(const Context& ctx, CreateEdgeHostnameRequest req) = 0;
  virtual Result<CreateIncludeResponse> CreateInclude(const Context& ctx, CreateIncludeRequest req) = 0;
  virtual Result<CreateIncludeVersionResponse> CreateIncludeVersion(const Context& ctx,
                                                                    CreateIncludeVersionRequest req) = 0;
  virtual Result<CreatePropertyResponse> CreateProperty(const Context& ctx, CreatePropertyRequest req) = 0;
  // A link whose last segment is not a number gives ErrInvalidResponseLink with a VersionLinkError
  // behind it. CreateIncludeVersion reports the same problem without that record.
  virtual Result<CreatePropertyVersionResponse> CreatePropertyVersion(const Context& ctx,
                                                                      CreatePropertyVersionRequest req) = 0;
  // Posts to the same path as ActivateInclude; the two differ by the activationType in the body.
  virtual Result<DeactivationIncludeResponse> DeactivateInclude(const Context& ctx, DeactivateIncludeRequest req) = 0;
  virtual Result<DeleteIncludeResponse> DeleteInclude(const Context& ctx, DeleteIncludeRequest req) = 0;
  // Picks the first item of the answer's list into Activation and reads Retry-After into
  // RetryAfter, with 0 when the header is absent or not a number. GetActivations leaves RetryAfter
  // at 0 even when the header is sent.
  virtual Result<GetActivationResponse> GetActivation(const Context& ctx, GetActivationRequest req) = 0;
  virtual Result<GetActivationsResponse> GetActivations(const Context& ctx, GetActivationsRequest req) = 0;
  virtual Result<GetActivePropertyHostnamesDiffResponse> GetActivePropertyHostnamesDiff(
      const Context& ctx, GetActivePropertyHostnamesDiffRequest req) = 0;
  virtual Result<GetAuditHistoryResponse> GetAuditHistory(const Context& ctx, GetAuditHistoryRequest req) = 0;
  virtual Result<GetBehaviorsResponse> GetAvailableBehaviors(const Context& ctx, GetAvailableBehaviorsRequest req) = 0;
  virtual Result<GetCriteriaResponse> GetAvailableCriteria(const Context& ctx, GetAvailableCriteriaRequest req) = 0;
  virtual Result<GetCPCodesResponse> GetCPCode(const Context& ctx, GetCPCodeRequest req) = 0;
  // Takes a bare number rather than a request record, and its path lies under /vemra/v1 instead of
  // /tumvel/v1, as does that of UpdateCPCode. GetCPCode takes the text ID, such as "cpc_1".
  virtual Result<CPCodeDetailResponse> GetCPCodeDetail(const Context& ctx, int64_t id) = 0;
  virtual Result<GetCPCodesResponse> GetCPCodes(const Context& ctx, GetCPCodesRequest req) = 0;
  virtual Result<ClientSettingsBody> GetClientSettings(const Context& ctx) = 0;
  virtual Result<GetContractsResponse> GetContracts(const Context& ctx) = 0;
  virtual Result<GetEdgeHostnamesResponse> GetEdgeHostname(const Context& ctx, GetEdgeHostnameRequest req) = 0;
  virtual Result<GetEdgeHostnamesResponse> GetEdgeHostnames(const Context& ctx, GetEdgeHostnamesRequest req) = 0;
  virtual Result<GetGroupsResponse> GetGroups(const Context& ctx) = 0;
  virtual Result<GetIncludeResponse> GetInclude(const Context& ctx, GetIncludeRequest req) = 0;
  virtual Result<GetIncludeActivationResponse> GetIncludeActivation(const Context& ctx,
                                                                    GetIncludeActivationRequest req) = 0;
  virtual Result<GetIncludeRuleTreeResponse> GetIncludeRuleTree(const Context& ctx, GetIncludeRuleTreeRequest req) = 0;
  virtual Result<GetIncludeVersionResponse> GetIncludeVersion(const Context& ctx, GetIncludeVersionRequest req) = 0;
  virtual Result<GetPropertyVersionsResponse> GetLatestVersion(const Context& ctx, GetLatestVersionRequest req) = 0;
  virtual Result<GetProductsResponse> GetProducts(const Context& ctx, GetProductsRequest req) = 0;
  virtual Result<GetPropertiesResponse> GetProperties(const Context& ctx, GetPropertiesRequest req) = 0;
  virtual Result<GetPropertyResponse> GetProperty(const Context& ctx, GetPropertyRequest req) = 0;
  virtual Result<GetPropertyHostnameActivationResponse> GetPropertyHostnameActivation(
      const Context& ctx, GetPropertyHostnameActivationRequest req) = 0;
  virtual Result<GetPropertyVersionsResponse> GetPropertyVersion(const Context& ctx, GetPropertyVersionRequest req) = 0;
  // A 404 is plain ErrNotFound here, with no API error record to find through As<Error>().
  // UpdatePropertyVersionHostnames keeps the record for the same status.
  virtual Result<GetPropertyVersionHostnamesResponse> GetPropertyVersionHostnames(
      const Context& ctx, GetPropertyVersionHostnamesRequest req) = 0;
  // Shares its answer type with GetPropertyVersion and GetLatestVersion, but those two also copy
  // the first item into Version. After this call Version is still at its defaults, so read
  // Versions.Items.
  virtual Result<GetPropertyVersionsResponse> GetPropertyVersions(const Context& ctx,
                                                                  GetPropertyVersionsRequest req) = 0;
  virtual Result<GetRuleFormatsResponse> GetRuleFormats(const Context& ctx) = 0;
  virtual Result<GetRuleTreeResponse> GetRuleTree(const Context& ctx, GetRuleTreeRequest req) = 0;
  virtual Result<ListActiveAccountHostnamesResponse> ListActiveAccountHostnames(
      const Context& ctx, ListActiveAccountHostnamesRequest req) = 0;
  virtual Result<ListActivePropertyHostnamesResponse> ListActivePropertyHostnames(
      const Context& ctx, ListActivePropertyHostnamesRequest req) = 0;
  virtual Result<ListAvailableIncludesResponse> ListAvailableIncludes(const Context& ctx,
                                                                      ListAvailableIncludesRequest req) = 0;
  virtual Result<ListIncludeActivationsResponse> ListIncludeActivations(const Context& ctx,
                                                                        ListIncludeActivationsRequest req) = 0;
  virtual Result<ListIncludeParentsResponse> ListIncludeParents(const Context& ctx, ListIncludeParentsRequest req) = 0;
  virtual Result<AvailableBehaviorsResponse> ListIncludeVersionAvailableBehaviors(
      const Context& ctx, ListAvailableBehaviorsRequest req) = 0;
  virtual Result<AvailableCriteriaResponse> ListIncludeVersionAvailableCriteria(const Context& ctx,
                                                                                ListAvailableCriteriaRequest req) = 0;
  virtual Result<ListIncludeVersionsResponse> ListIncludeVersions(const Context& ctx,
                                                                  ListIncludeVersionsRequest req) = 0;
  virtual Result<ListIncludesResponse> ListIncludes(const Context& ctx, ListIncludesRequest req) = 0;
  virtual Result<ListPropertyHostnameActivationsResponse> ListPropertyHostnameActivations(
      const Context& ctx, ListPropertyHostnameActivationsRequest req) = 0;
  virtual Result<ListReferencedIncludesResponse> ListReferencedIncludes(const Context& ctx,
                                                                        ListReferencedIncludesRequest req) = 0;
  // Lists the properties of the group and returns the ID of the first one whose name is equal,
  // case included. With "Site", "site" and "site" in the list, "site" gives the second; no match
  // is ErrNoSuchProperty.
  virtual Result<std::string> MapPropertyNameToID(const Context& ctx, MapPropertyNameToIDRequest req) = 0;
  virtual Result<PatchPropertyHostnameBucketResponse> PatchPropertyHostnameBucket(
      const Context& ctx, PatchPropertyHostnameBucketRequest req) = 0;
  virtual Result<PatchPropertyVersionHostnamesResponse> PatchPropertyVersionHostnames(
      const Context& ctx, PatchPropertyVersionHostnamesRequest req) = 0;
  virtual Result<RemovePropertyResponse> RemoveProperty(const Context& ctx, RemovePropertyRequest req) = 0;
  virtual Result<SearchResponse> SearchProperties(const Context& ctx, SearchRequest req) = 0;
  virtual Result<CPCodeDetailResponse> UpdateCPCode(const Context& ctx, UpdateCPCodeRequest req) = 0;
  virtual Result<ClientSettingsBody> UpdateClientSettings(const Context& ctx, ClientSettingsBody settings) = 0;
  virtual Result<UpdateIncludeRuleTreeResponse> UpdateIncludeRuleTree(const Context& ctx,
                                                                      UpdateIncludeRuleTreeRequest req) = 0;
  virtual Result<UpdatePropertyVersionHostnamesResponse> UpdatePropertyVersionHostnames(
      const Context& ctx, UpdatePropertyVersionHostnamesRequest req) = 0;
  virtual Result<UpdateRulesResponse> UpdateRuleTree(const Context& ctx, UpdateRulesRequest req) = 0;
  virtual Result<ValidateDomainsOwnershipResponse> ValidateDomainsOwnership(const Context& ctx,
                                                                            ValidateDomainsOwnershipRequest req) = 0;
};

// The members of this API whose values are secret, which every trace dump of its requests masks
// beside the secret words (whatever a member is called).
std::span<const std::string_view> SecretMembers();

// A client over the shared session; every request carries "TUMVEL-Use-Prefixes" with
// `use_prefixes` (the client factory switches it on).
std::unique_ptr<TUMVEL> Client(std::shared_ptr<session::Session> session, bool use_prefixes = false);

// The name of the property with the given ID, read with the client's GetProperty. Kept outside
// the interface.
Result<std::string> MapPropertyIDToName(const Context& ctx, TUMVEL& client, MapPropertyIDToNameRequest req);

// MapPropertyNameToID for many names in one contract and group: each look-up answers as that
// operation does, but the group's properties are listed once, at the first look-up that gets so
// far.
class PropertyIDsByName {
 public:
  // Stores the arguments and sends nothing. The group comes before the contract, the reverse of
  // GetPropertiesRequest; both are strings, so the compiler will not notice a swap.
  PropertyIDsByName(TUMVEL& client, std::string group_id, std::string contract_id)
      : client_(client), group_id_(std::move(group_id)), contract_id_(std::move(contract_id)) {}
  // Not const because the first listing is kept in listed_ for later calls. Properties created or
  // renamed after that are not seen, so use a new object when fresh data matters.
  Result<std::string> Find(const Context& ctx, std::string name);

 private:
  // A reference that is not owned: the client must outlive this object. It also makes the class
  // non-assignable.
  TUMVEL& client_;
  std::string group_id_, contract_id_;
  // Empty until the properties have been listed, which is different from a listing that came back
  // with no items.
  std::optional<GetPropertiesResponse> listed_;
};

}  // namespace tivrak::apiclient::tumvel
