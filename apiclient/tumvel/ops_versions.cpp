// Property versions and their look-ups, search, rule trees and rule formats, version hostnames
// and audit history, hostname buckets and hostname activations.
#include <fmt/format.h>

#include "apiclient/tumvel/impl.h"
#include "apiclient/tumvel/link.h"
#include "base/text.h"

namespace tivrak::apiclient::tumvel {

using frame::Call;
using frame::Op;

namespace {

// The wire shape of the includes a version may reference: an object of include records by key.
struct ExternalResourcesWire {
  // Keyed by a name that ListAvailableIncludes drops; only the records reach the caller.
  json::Map<ExternalIncludeData> Include;
  TIVRAK_JSON_RECORD(ExternalResourcesWire);
};
struct AvailableIncludesWire {
  ExternalResourcesWire ExternalResources;
  TIVRAK_JSON_RECORD(AvailableIncludesWire);
};

// The read and the cancel of one hostname activation answer with a list of them.
struct PropertyHostnameItemsWire {
  json::List<PropertyHostnameItem> Items;
  TIVRAK_JSON_RECORD(PropertyHostnameItemsWire);
};
// Extends the public list item with the hostnames in their wire form, an object holding Items.
// GetPropertyHostnameActivation removes that extra level before anything is returned.
struct HostnameActivationGetItemWire : HostnameActivationListItem {
  PropertyHostnameItemsWire Hostnames;
  TIVRAK_JSON_RECORD(HostnameActivationGetItemWire);
};
struct HostnameActivationGetItemsWire {
  json::List<HostnameActivationGetItemWire> Items;
  TIVRAK_JSON_RECORD(HostnameActivationGetItemsWire);
};
// Pairs the part of the answer that already fits the public response with the list that does not.
// The wire type exists only during the call: Response is moved out and the first list entry is
// reshaped into it.
struct HostnameActivationGetWire {
  GetPropertyHostnameActivationResponse Response;
  HostnameActivationGetItemsWire HostnameActivations;
  TIVRAK_JSON_RECORD(HostnameActivationGetWire);
};
struct HostnameActivationCancelItemsWire {
  json::List<HostnameActivationCancelItem> Items;
  TIVRAK_JSON_RECORD(HostnameActivationCancelItemsWire);
};
// Same split as for the read, but the items here already have their public type, so the first one
// can be moved over whole.
struct HostnameActivationCancelWire {
  CancelPropertyHostnameActivationResponse Response;
  HostnameActivationCancelItemsWire HostnameActivations;
  TIVRAK_JSON_RECORD(HostnameActivationCancelWire);
};

}  // namespace

// The descriptions name members by hand, so a field added to one of these structs has to be added
// here too. The Base call brings in the fields of the list item, and Embed takes in Response
// without listing it as a field of its own. The macros sit outside the unnamed namespace, whose
// names remain visible here.
TIVRAK_JSON_DESCRIBE(ExternalResourcesWire, .Fields(TIVRAK_JSON_MEMBERS(Include)))
TIVRAK_JSON_DESCRIBE(AvailableIncludesWire, .Fields(TIVRAK_JSON_MEMBERS(ExternalResources)))
TIVRAK_JSON_DESCRIBE(PropertyHostnameItemsWire, .Fields(TIVRAK_JSON_MEMBERS(Items)))
TIVRAK_JSON_DESCRIBE(HostnameActivationGetItemWire,
                     .Base<HostnameActivationListItem>().Fields(TIVRAK_JSON_MEMBERS(Hostnames)))
TIVRAK_JSON_DESCRIBE(HostnameActivationGetItemsWire, .Fields(TIVRAK_JSON_MEMBERS(Items)))
TIVRAK_JSON_DESCRIBE(HostnameActivationGetWire, .Embed(&HostnameActivationGetWire::Response)
                                                    .Fields(TIVRAK_JSON_MEMBERS(HostnameActivations)))
TIVRAK_JSON_DESCRIBE(HostnameActivationCancelItemsWire, .Fields(TIVRAK_JSON_MEMBERS(Items)))
TIVRAK_JSON_DESCRIBE(HostnameActivationCancelWire, .Embed(&HostnameActivationCancelWire::Response)
                                                       .Fields(TIVRAK_JSON_MEMBERS(HostnameActivations)))

namespace {

// Chosen below for creating a version and for updating a rule tree; the rest of the operations
// here use the default style or kNewer.
constexpr frame::ErrorStyle kOlderNewLine = frame::kOlder.WithDetailOnNewLine();

// Empty strings leave their parameter out, so a property can be addressed by its id alone.
void ContractGroupIfSet(Call& c, const std::string& contract, const std::string& group) {
  c.QueryIfSet("contractId", contract).QueryIfSet("groupId", group);
}

// Property "prp_1", version 3 and tail "/rules" give /tumvel/v1/properties/prp_1/versions/3/rules.
// Only the property passes through Seg; the tail is appended verbatim, so it has to be a fixed
// piece of path that starts with its own slash.
std::string VersionPath(std::string_view property, int64_t version, std::string_view tail = "") {
  return fmt::format("/tumvel/v1/properties/{}/versions/{}{}", Seg(property), version, tail);
}

// Without an activation this is the path of the collection, used for listing; with one it is the
// path of that single activation, used for reading and cancelling. An empty activation id
// therefore silently yields the collection path, and catching that is left to request validation.
std::string HostnameActivationPath(std::string_view property, std::string_view activation = {}) {
  std::string p = fmt::format("/tumvel/v1/properties/{}/hostname-activations", Seg(property));
  if (!activation.empty()) p += "/" + Seg(activation);
  return p;
}

// For flags that are sent in both states. Flags sent in only one state use QueryIf with a literal
// instead.
const char* Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

// ---- property versions ----

Result<GetPropertyVersionsResponse> Impl::GetPropertyVersions(const Context& ctx, GetPropertyVersionsRequest req) {
  static const Op op{"GetPropertyVersions", ErrGetPropertyVersions, "GET", 200};
  Call c{req.Validate(), fmt::format("/tumvel/v1/properties/{}/versions", Seg(req.PropertyID))};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  // Zero means "not set" for both values. Limit 50 with offset 0 adds only limit=50.
  c.QueryIf(req.Limit != 0, "limit", std::to_string(req.Limit))
      .QueryIf(req.Offset != 0, "offset", std::to_string(req.Offset));
  return frame::Run<GetPropertyVersionsResponse>(ctx, *this, op, std::move(c));
}

// Uses the list response of GetPropertyVersions and fills its Version field from the list.
// "latest" takes the place of the version number in the path, which is why VersionPath, with its
// integer argument, is not used.
Result<GetPropertyVersionsResponse> Impl::GetLatestVersion(const Context& ctx, GetLatestVersionRequest req) {
  static const Op op{"GetLatestVersion", ErrGetLatestVersion, "GET", 200};
  Call c{req.Validate(), fmt::format("/tumvel/v1/properties/{}/versions/latest", Seg(req.PropertyID))};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  // When given, it narrows the question to the latest version activated on that network; when
  // empty, the parameter is left out.
  c.QueryIfSet("activatedOn", req.ActivatedOn);
  return frame::Run<GetPropertyVersionsResponse>(
      ctx, *this, op, std::move(c), [&req](GetPropertyVersionsResponse& r, const http::Response&) -> Status {
        return FirstItem(ErrGetLatestVersion, r.Versions.Items, r.Version,
                         "latest version for PropertyID: {}", req.PropertyID);
      });
}

// Like GetLatestVersion, but with an explicit number, and both the version and the property go
// into the wording handed to FirstItem.
Result<GetPropertyVersionsResponse> Impl::GetPropertyVersion(const Context& ctx, GetPropertyVersionRequest req) {
  static const Op op{"GetPropertyVersion", ErrGetPropertyVersion, "GET", 200};
  Call c{req.Validate(), VersionPath(req.PropertyID, req.PropertyVersion)};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<GetPropertyVersionsResponse>(
      ctx, *this, op, std::move(c), [&req](GetPropertyVersionsResponse& r, const http::Response&) -> Status {
        return FirstItem(ErrGetPropertyVersion, r.Versions.Items, r.Version, "Version {} for PropertyID: {}",
                         req.PropertyVersion, req.PropertyID);
      });
}

Result<CreatePropertyVersionResponse> Impl::CreatePropertyVersion(const Context& ctx,
                                                                  CreatePropertyVersionRequest req) {
  static const Op op{"CreatePropertyVersion", ErrCreatePropertyVersion, "POST", 201, kOlderNewLine};
  Call c{req.Validate(), fmt::format("/tumvel/v1/properties/{}/versions", Seg(req.PropertyID))};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  c.Body(req.Version);
  // The version exists once the platform answered 201: a link we cannot read still reaches the
  // caller, carried by the error.
  return frame::Run<CreatePropertyVersionResponse>(
      ctx, *this, op, std::move(c), [](CreatePropertyVersionResponse& r, const http::Response&) -> Status {
        // Both link problems go through this helper so that they have the same shape. The unread
        // link is packed into a VersionLinkError record and passed to Errorf as an error, not as
        // Text, which is how the caller can get at it. The reference to r is fine, as the helper
        // is used only inside this callback.
        auto fail = [&r](std::string problem) {
          return Errorf("{}: {}: {}", Text(ErrCreatePropertyVersion), ErrInvalidResponseLink,
                        tivrak::Error::FromRecord(VersionLinkError(r.VersionLink, std::move(problem))));
        };
        // Two steps can fail: finding the last part of the link, and reading it as a number. A
        // link ending in /versions/4 yields "4" and then 4. One ending in /versions/v4 passes the
        // first step and fails the second with "version should be a number: v4", leaving
        // PropertyVersion unset.
        Result<std::string> last = ResponseLinkParse(r.VersionLink);
        if (!last.ok()) return fail(last.error().Message());
        Result<int64_t> n = ParseInt(*last);
        if (!n.ok()) return fail("version should be a number: " + *last);
        r.PropertyVersion = *n;
        return Ok();
      });
}

Result<GetBehaviorsResponse> Impl::GetAvailableBehaviors(const Context& ctx, GetAvailableBehaviorsRequest req) {
  static const Op op{"GetAvailableBehaviors", ErrGetAvailableBehaviors, "GET", 200};
  // Behaviors and criteria depend on the product and rule format of a version, so they are read
  // below that version's path rather than from a global catalogue.
  Call c{req.Validate(), VersionPath(req.PropertyID, req.PropertyVersion, "/available-behaviors")};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<GetBehaviorsResponse>(ctx, *this, op, std::move(c));
}

Result<GetCriteriaResponse> Impl::GetAvailableCriteria(const Context& ctx, GetAvailableCriteriaRequest req) {
  static const Op op{"GetAvailableCriteria", ErrGetAvailableCriteria, "GET", 200};
  Call c{req.Validate(), VersionPath(req.PropertyID, req.PropertyVersion, "/available-criteria")};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<GetCriteriaResponse>(ctx, *this, op, std::move(c));
}

Result<ListAvailableIncludesResponse> Impl::ListAvailableIncludes(const Context& ctx, ListAvailableIncludesRequest req) {
  static const Op op{"ListAvailableIncludes", ErrListAvailableIncludes, "GET", 200};
  Call c{req.Validate(), VersionPath(req.PropertyID, req.PropertyVersion, "/external-resources")};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  // Decodes into a private wire type first, because the platform sends an object of records while
  // the public response is a list. On failure the macro returns the error at once and the lines
  // below do not run.
  TIVRAK_ASSIGN_OR_RETURN(AvailableIncludesWire wire, frame::Run<AvailableIncludesWire>(ctx, *this, op, std::move(c)));
  ListAvailableIncludesResponse out;
  // Flattens the map into a list in the map's iteration order. The key is dropped, so whatever a
  // caller needs to identify an include has to be in the record itself. The records are moved,
  // which is fine as wire is discarded afterwards.
  for (auto& [key, include] : wire.ExternalResources.Include) out.AvailableIncludes.push_back(std::move(include));
  return out;
}

Result<ListReferencedIncludesResponse> Impl::ListReferencedIncludes(const Context& ctx,
                                                                    ListReferencedIncludesRequest req) {
  static const Op op{"ListReferencedIncludes", ErrListReferencedIncludes, "GET", 200};
  // Lists the includes this version refers to, whereas ListAvailableIncludes gives those it could
  // refer to. This answer is decoded straight into the public type.
  Call c{req.Validate(), VersionPath(req.PropertyID, req.PropertyVersion, "/includes")};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<ListReferencedIncludesResponse>(ctx, *this, op, std::move(c));
}

Result<SearchResponse> Impl::SearchProperties(const Context& ctx, SearchRequest req) {
  static const Op op{"SearchProperties", ErrSearchProperties, "POST", 200};
  Call c{req.Validate(), "/tumvel/v1/search/find-by-value"};
  c.body = [key = req.Key, value = req.Value]() -> Result<std::string> {
    return "{" + json::QuoteString(key) + ":" + json::QuoteString(value) + "}";
  };
  return frame::Run<SearchResponse>(ctx, *this, op, std::move(c));
}

// ---- rule trees and rule formats ----

Result<GetRuleTreeResponse> Impl::GetRuleTree(const Context& ctx, GetRuleTreeRequest req) {
  static const Op op{"GetRuleTree", ErrGetRuleTree, "GET", 200};
  Call c{req.Validate(), VersionPath(req.PropertyID, req.PropertyVersion, "/rules")};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  // Both flags are sent only to switch something off. ValidateRules left true adds nothing.
  // OriginalInput has three states: unset and true both add nothing, and only an explicit false
  // adds originalInput=false.
  c.QueryIfSet("validateMode", req.ValidateMode)
      .QueryIf(!req.ValidateRules, "validateRules", "false")
      .QueryIf(req.OriginalInput.has_value() && !*req.OriginalInput, "originalInput", "false");
  // The rule format is picked by the Accept header, not by a query parameter. Without one, no such
  // header is set here and the choice is left to the platform.
  if (!req.RuleFormat.empty()) c.Header("Accept", RuleFormatMediaType(req.RuleFormat));
  return frame::Run<GetRuleTreeResponse>(ctx, *this, op, std::move(c));
}

Result<UpdateRulesResponse> Impl::UpdateRuleTree(const Context& ctx, UpdateRulesRequest req) {
  static const Op op{"UpdateRuleTree", ErrUpdateRuleTree, "PUT", 200, kOlderNewLine};
  Call c{req.Validate(), VersionPath(req.PropertyID, req.PropertyVersion, "/rules")};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  // Same rule for validateRules as in GetRuleTree, while dryRun is sent only when true. Validate
  // has already seen the rules by this point; the move in Body empties req.Rules, so anything that
  // reads them must come earlier.
  c.QueryIfSet("validateMode", req.ValidateMode)
      .QueryIf(!req.ValidateRules, "validateRules", "false")
      .QueryIf(req.DryRun, "dryRun", "true")
      .Body(std::move(req.Rules));  // a tree of thousands of rules: moved, not copied
  return frame::Run<UpdateRulesResponse>(ctx, *this, op, std::move(c));
}

Result<GetRuleFormatsResponse> Impl::GetRuleFormats(const Context& ctx) {
  static const Op op{"GetRuleFormats", ErrGetRuleFormats, "GET", 200};
  // Rule formats belong to no property, so there is nothing to validate and no contract or group
  // to add.
  return frame::Run<GetRuleFormatsResponse>(ctx, *this, op, Call{Ok(), "/tumvel/v1/rule-formats"});
}

// ---- version hostnames and audit history ----

Result<GetPropertyVersionHostnamesResponse> Impl::GetPropertyVersionHostnames(const Context& ctx,
                                                                              GetPropertyVersionHostnamesRequest req) {
  static const Op op{"GetPropertyVersionHostnames", ErrGetPropertyVersionHostnames, "GET", 200};
  Call c{req.Validate(), VersionPath(req.PropertyID, req.PropertyVersion, "/hostnames")};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  // Both flags are written out as true or false each time, unlike in
  // PatchPropertyVersionHostnames, which sends them only when true.
  c.Query("validateHostnames", Bool(req.ValidateHostnames)).Query("includeCertStatus", Bool(req.IncludeCertStatus));
  // A 404 becomes ErrNotFound itself, with no status text added, so callers can test for it
  // directly. The wrapper applies to this read only; the update below runs on the plain client.
  StatusAs client(*this, 404, [](const http::Response&) { return ErrNotFound; });
  return frame::Run<GetPropertyVersionHostnamesResponse>(ctx, client, op, std::move(c));
}

// Replaces the hostnames of the version with the given list, as PUT implies, so an empty list is a
// meaningful request to have none. PatchPropertyVersionHostnames is the one for partial changes.
Result<UpdatePropertyVersionHostnamesResponse> Impl::UpdatePropertyVersionHostnames(
    const Context& ctx, UpdatePropertyVersionHostnamesRequest req) {
  static const Op op{"UpdatePropertyVersionHostnames", ErrUpdatePropertyVersionHostnames, "PUT", 200};
  Call c{req.Validate(), VersionPath(req.PropertyID, req.PropertyVersion, "/hostnames")};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  c.Query("validateHostnames", Bool(req.ValidateHostnames)).Query("includeCertStatus", Bool(req.IncludeCertStatus));
  // No hostnames is an empty list, never null.
  c.Body(req.Hostnames.empty() ? json::List<Hostname>::Empty() : req.Hostnames);
  return frame::Run<UpdatePropertyVersionHostnamesResponse>(ctx, *this, op, std::move(c));
}

Result<PatchPropertyVersionHostnamesResponse> Impl::PatchPropertyVersionHostnames(
    const Context& ctx, PatchPropertyVersionHostnamesRequest req) {
  static const Op op{"PatchPropertyVersionHostnames", ErrPatchPropertyVersionHostnames, "PATCH", 200, frame::kNewer};
  Call c{req.Validate(), VersionPath(req.PropertyID, req.PropertyVersion, "/hostnames")};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  // True flags are sent and false ones left out. The path is the same as for the read and the
  // update; PATCH and the body set this operation apart.
  c.QueryIf(req.ValidateHostnames, "validateHostnames", "true")
      .QueryIf(req.IncludeCertStatus, "includeCertStatus", "true")
      .Body(req.Body);
  return frame::Run<PatchPropertyVersionHostnamesResponse>(ctx, *this, op, std::move(c));
}

Result<GetAuditHistoryResponse> Impl::GetAuditHistory(const Context& ctx, GetAuditHistoryRequest req) {
  static const Op op{"GetAuditHistory", ErrGetAuditHistory, "GET", 200, frame::kNewer};
  // The history is looked up by hostname, across properties, so the path holds no property or
  // version. Seg is applied to the hostname as it is to ids.
  Call c{req.Validate(), fmt::format("/tumvel/v1/hostnames/{}/audit-history", Seg(req.Hostname))};
  return frame::Run<GetAuditHistoryResponse>(ctx, *this, op, std::move(c));
}

// ---- hostname buckets and hostname activations ----

Result<PatchPropertyHostnameBucketResponse> Impl::PatchPropertyHostnameBucket(const Context& ctx,
                                                                              PatchPropertyHostnameBucketRequest req) {
  static const Op op{"PatchPropertyHostnameBucket", ErrPatchPropertyHostnameBucket, "PATCH", 201};
  // Without a version in the path, the change is made to the hostnames of the property itself, the
  // same resource that ListActivePropertyHostnames reads. The expected status is 201 although the
  // method is PATCH.
  Call c{req.Validate(), fmt::format("/tumvel/v1/properties/{}/hostnames", Seg(req.PropertyID))};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  c.Body(req.Body);
  return frame::Run<PatchPropertyHostnameBucketResponse>(ctx, *this, op, std::move(c));
}

Result<GetPropertyHostnameActivationResponse> Impl::GetPropertyHostnameActivation(
    const Context& ctx, GetPropertyHostnameActivationRequest req) {
  static const Op op{"GetPropertyHostnameActivation", ErrGetPropertyHostnameActivation, "GET", 200};
  Call c{req.Validate(), HostnameActivationPath(req.PropertyID, req.HostnameActivationID)};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  // Hostnames are requested only on demand; with the flag false the parameter is left out.
  c.QueryIf(req.IncludeHostnames, "includeHostnames", "true");
  TIVRAK_ASSIGN_OR_RETURN(HostnameActivationGetWire wire,
                          frame::Run<HostnameActivationGetWire>(ctx, *this, op, std::move(c)));
  GetPropertyHostnameActivationResponse out = std::move(wire.Response);
  // The platform answers with a list even for one id, and only its first entry is used. An empty
  // list is not an error here: HostnameActivation then keeps its default and the call still
  // succeeds, so callers have to allow for that.
  if (!wire.HostnameActivations.Items.empty()) {
    HostnameActivationGetItemWire& first = wire.HostnameActivations.Items[0];
    HostnameActivationGetItem item;
    // Copies just the fields shared with the list item, by assigning the base part of one object
    // to the base part of the other. The derived types differ in Hostnames, so they cannot be
    // assigned whole.
    static_cast<HostnameActivationListItem&>(item) = static_cast<HostnameActivationListItem&>(first);
    // Drops one level: the wire has an object with Items inside, the public type holds the list
    // directly.
    item.Hostnames = std::move(first.Hostnames.Items);
    out.HostnameActivation = std::move(item);
  }
  return out;
}

Result<ListPropertyHostnameActivationsResponse> Impl::ListPropertyHostnameActivations(
    const Context& ctx, ListPropertyHostnameActivationsRequest req) {
  static const Op op{"ListPropertyHostnameActivations", ErrListPropertyHostnameActivations, "GET", 200};
  // Called without an activation id, which gives the collection path. Zero offset and zero limit
  // are again left out of the query.
  Call c{req.Validate(), HostnameActivationPath(req.PropertyID)};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  c.QueryIf(req.Offset != 0, "offset", std::to_string(req.Offset))
      .QueryIf(req.Limit != 0, "limit", std::to_string(req.Limit));
  return frame::Run<ListPropertyHostnameActivationsResponse>(ctx, *this, op, std::move(c));
}

Result<CancelPropertyHostnameActivationResponse> Impl::CancelPropertyHostnameActivation(
    const Context& ctx, CancelPropertyHostnameActivationRequest req) {
  static const Op op{"CancelPropertyHostnameActivation", ErrCancelPropertyHostnameActivation, "DELETE", 200};
  Call c{req.Validate(), HostnameActivationPath(req.PropertyID, req.HostnameActivationID)};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  // 204 means the activation had already ended; callers tell it apart by the sentinel.
  StatusAs client(*this, 204, [](const http::Response&) { return ErrActivationAlreadyAborted; });
  // Runs on the wrapper rather than on the plain client; otherwise a 204 would not come back as
  // ErrActivationAlreadyAborted. The macro returns that error to the caller as it stands.
  TIVRAK_ASSIGN_OR_RETURN(HostnameActivationCancelWire wire,
                          frame::Run<HostnameActivationCancelWire>(ctx, client, op, std::move(c)));
  CancelPropertyHostnameActivationResponse out = std::move(wire.Response);
  // As in the read, only the first entry counts and an empty list leaves HostnameActivation at its
  // default without failing the call.
  if (!wire.HostnameActivations.Items.empty()) out.HostnameActivation = std::move(wire.HostnameActivations.Items[0]);
  return out;
}

}  // namespace tivrak::apiclient::tumvel
