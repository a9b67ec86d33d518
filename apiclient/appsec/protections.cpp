// The further protections, and client-side protection with its own error decoding.
#include "apiclient/appsec/coverage_types.h"
#include "apiclient/appsec/impl.h"

namespace tivrak::apiclient::appsec::internal {

// Stamps out one Impl member for each entry that protections.def passes to the macro; the
// operations written out below are those that build a conditional path, narrow a list or pick an
// entry from it. The same macro name gets a different body further down for clientside.def, which
// the preprocessor accepts only once this definition has been undefined.
#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/appsec/protections.def"

// ---- API endpoints and request constraints ----

Result<GetApiEndpointsResponse> Impl::GetApiEndpoints(const Context& ctx, GetApiEndpointsRequest req) {
  // Path appends, so the address grows in call order. Config 5, version 3 and no policy gives
  // /configs/5/versions/3/api-endpoints; with policy "p" the /security-policies/p segment must go
  // in before the last one.
  auto c = frame::Call::For(kBase, req).Path("/configs/{}/versions/{}", req.ConfigID, req.Version);
  if (!req.PolicyID.empty()) c.Path("/security-policies/{}", req.PolicyID);
  c.Path("/api-endpoints");
  // The name is not sent to the platform: the whole list is fetched and then filtered, with an
  // exact, case-sensitive match. An empty name leaves the list as it came. The lambda holds its
  // own copy of the name, so it does not depend on req.
  return frame::Run<GetApiEndpointsResponse>(
      ctx, *this, kGetApiEndpoints, std::move(c),
      Narrowed(&GetApiEndpointsResponse::APIEndpoints, !req.Name.empty(),
               [name = req.Name](const ApiEndpointItem& e) { return e.Name == name; }));
}

// Reads the policy's whole list even for a single endpoint, then keeps the entries with that ID; 0
// asks for all of them. An ID the list lacks gives a successful answer with no entries, not an
// error.
Result<GetApiRequestConstraintsResponse> Impl::GetApiRequestConstraints(const Context& ctx,
                                                                        GetApiRequestConstraintsRequest req) {
  return frame::Run<GetApiRequestConstraintsResponse>(
      ctx, *this, kGetApiRequestConstraints,
      frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/security-policies/{}/api-request-constraints",
                                        req.ConfigID, req.Version, req.PolicyID),
      Narrowed(&GetApiRequestConstraintsResponse::APIEndpoints, req.ApiID != 0,
               [id = req.ApiID](const ApiEndpoint& e) { return e.ID == id; }));
}

// The common half of update and remove: they differ in the operation record and the answer type,
// while path and body are built alike.
template <typename R>
Result<R> Impl::Constraints(const Context& ctx, const frame::Op& op,
                            const UpdateApiRequestConstraintsRequest& req) const {
  auto c = frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/security-policies/{}/api-request-constraints",
                                             req.ConfigID, req.Version, req.PolicyID);
  // ApiID 42 addresses .../api-request-constraints/42, that one endpoint; 0 leaves the path at the
  // policy, so the action then applies to all its endpoints.
  if (req.ApiID != 0) c.Path("/{}", req.ApiID);
  return frame::Run<R>(ctx, *this, op, std::move(c.Body(req)));
}

Result<UpdateApiRequestConstraintsResponse> Impl::UpdateApiRequestConstraints(const Context& ctx,
                                                                              UpdateApiRequestConstraintsRequest req) {
  return Constraints<UpdateApiRequestConstraintsResponse>(ctx, kUpdateApiRequestConstraints, req);
}

// Removing goes through the same helper as updating, so the caller's request still supplies the
// action to put in place, "none" for instance.
Result<RemoveApiRequestConstraintsResponse> Impl::RemoveApiRequestConstraints(const Context& ctx,
                                                                              RemoveApiRequestConstraintsRequest req) {
  return Constraints<RemoveApiRequestConstraintsResponse>(ctx, kRemoveApiRequestConstraints, req);
}

// ---- malware ----

Result<MalwarePoliciesResponse> Impl::GetMalwarePolicies(const Context& ctx, GetMalwarePoliciesRequest req) {
  // Narrowing keeps each match rather than stopping at the first: IDs 7, 8, 7 narrowed to 7 leave
  // two entries. The path's version comes from ConfigVersion here, not Version.
  return frame::Run<MalwarePoliciesResponse>(
      ctx, *this, kGetMalwarePolicies,
      frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/malware-policies", req.ConfigID, req.ConfigVersion),
      Narrowed(&MalwarePoliciesResponse::MalwarePolicies, req.MalwarePolicyID != 0,
               [id = req.MalwarePolicyID](const MalwarePolicyResponse& p) { return p.MalwarePolicyID == id; }));
}

Result<GetMalwarePolicyActionsResponse> Impl::GetMalwarePolicyActions(const Context& ctx,
                                                                      GetMalwarePolicyActionsRequest req) {
  // The last path segment is the same as in GetMalwarePolicies, but below a security policy it
  // lists actions instead of policies.
  return frame::Run<GetMalwarePolicyActionsResponse>(
      ctx, *this, kGetMalwarePolicyActions,
      frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/security-policies/{}/malware-policies",
                                        req.ConfigID, req.Version, req.PolicyID),
      Narrowed(&GetMalwarePolicyActionsResponse::MalwarePolicyActions, req.MalwarePolicyID != 0,
               [id = req.MalwarePolicyID](const MalwarePolicyActionBody& a) { return a.MalwarePolicyID == id; }));
}

// ---- URL protection ----

// The first entry of the policy; none is the not-found error callers look for.
Result<GetURLProtectionPolicyActionsResponse> Impl::GetURLProtectionPolicyActions(
    const Context& ctx, GetURLProtectionPolicyActionsRequest req) {
  // Fetches the full list under this operation's own record, so a failure carries this operation's
  // words. The macro returns that failure unchanged, which keeps a refused list apart from a
  // missing entry.
  TIVRAK_ASSIGN_OR_RETURN(
      ListURLProtectionPoliciesActionsResponse all,
      frame::Run<ListURLProtectionPoliciesActionsResponse>(
          ctx, *this, kGetURLProtectionPolicyActions,
          frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/security-policies/{}/url-protections",
                                            req.ConfigID, req.ConfigVersion, req.PolicyID)));
  for (const URLProtectionActionResp& a : all.URLProtectionPoliciesActions) {
    // With entries 10, 11 (deny) and 11 (alert), asking for 11 returns deny and never reaches the
    // third.
    if (a.URLProtectionPolicyID == req.URLProtectionPolicyID) {
      return GetURLProtectionPolicyActionsResponse{a.MaxRateThresholdAction, a.LoadSheddingAction};
    }
  }
  // An empty list ends here too. The error is built from text alone, without the record an API
  // refusal carries.
  return tivrak::Error::New(fmt::format(
      "incorrect URLProtectionPolicyID {} or no actions found for the specified policy", req.URLProtectionPolicyID));
}

// ---- behavioral DDoS ----

// The list's first entry for the profile; the list's failure behind this operation's words.
Result<BehavioralDDoSActionDetails> Impl::GetBehavioralDDoSAction(const Context& ctx,
                                                                  GetBehavioralDDoSActionRequest req) {
  // This operation calls another public one instead of frame::Run, so it does its own logging and
  // validation; the list call then logs under its own name as well.
  Log(ctx)->Debug(kGetBehavioralDDoSAction.name);
  // Must come before the list call: the list request has no profile ID, so a missing one would
  // otherwise cost a round trip and end as "not found".
  if (Status st = req.Validate(); !st.ok()) return Failed(kGetBehavioralDDoSAction, frame::Failure::kInvalid, st.error());
  Result<ListBehavioralDDoSActionsResponse> all =
      ListBehavioralDDoSActions(ctx, {req.ConfigID, req.Version, req.PolicyID});
  if (!all.ok()) return Failed(kGetBehavioralDDoSAction, frame::Failure::kTransport, all.error());
  // The loop variable is a mutable reference so that the match can be moved out of the local list
  // instead of copied.
  for (BehavioralDDoSActionDetails& a : all->BehavioralDdosActions) {
    if (a.ProfileID == req.ProfileID) return std::move(a);
  }
  return tivrak::Error::New(
      fmt::format("get behavioral DDoS action: profile with ID {} not found", req.ProfileID));
}

// ---- SIEM ----

Result<GetSiemDefinitionsResponse> Impl::GetSiemDefinitions(const Context& ctx, GetSiemDefinitionsRequest req) {
  // The path holds no configuration or version. The name is matched after decoding and in its
  // exact case, so "siem" does not select "SIEM".
  return frame::Run<GetSiemDefinitionsResponse>(
      ctx, *this, kGetSiemDefinitions, frame::Call::For(kBase, req).Path("/siem-definitions"),
      Narrowed(&GetSiemDefinitionsResponse::SiemDefinitions, !req.SiemDefinitionName.empty(),
               [name = req.SiemDefinitionName](const SiemDefinition& d) { return d.Name == name; }));
}

// ---- client-side protection ----

#define TIVRAK_OP(name_, result_, request_, text_, row_, ...)                                             \
  TIVRAK_OP_SIGNATURE(Impl::name_, result_, request_) {                                                   \
    return frame::Run<result_>(ctx, client_side_, k##name_, frame::Call::For(kBase, req).__VA_ARGS__); \
  }
#include "apiclient/appsec/clientside.def"

namespace {
// The client-side answer to a refused call.
struct ClientSideProblem {
  std::string Title;
  // Plural, unlike the "detail" the package's decoder reads; this difference is why these
  // operations decode refusals themselves.
  std::string Details;
  TIVRAK_JSON_RECORD(ClientSideProblem);
};
TIVRAK_JSON_DESCRIBE(ClientSideProblem, .Fields(TIVRAK_JSON_MEMBERS(Title, Details)))
}  // namespace

// Its "details" first; any other body as the package decodes it. A body that cannot be read is not
// logged.
tivrak::Error Impl::ClientSide::DecodeError(const http::Response& answer) const {
  // The body is read once here and its result is handed on to the fallback below.
  Result<std::string> body = frame::ReadErrorBody(answer);
  Error rec;
  // Set before the branches so that both records built here carry the status, even when the body
  // could not be read.
  rec.StatusCode = answer.status_code;
  if (!body.ok()) {
    rec.Title = "Failed to read error body";
    rec.Detail = body.error().Message();
    return tivrak::Error::FromRecord(std::move(rec));
  }
  ClientSideProblem problem;
  // Parsing alone is not enough: {"title":"Not here","detail":"d"} is valid JSON but leaves
  // Details empty, and must fall through to the package's decoder.
  if (json::Unmarshal(*body, problem).ok() && !problem.Details.empty()) {
    rec.Title = std::move(problem.Title);
    rec.Detail = std::move(problem.Details);
    return tivrak::Error::FromRecord(std::move(rec));
  }
  return Problem(*this, answer, body);
}

}  // namespace tivrak::apiclient::appsec::internal
