// Security policies, their clones, and match targets.
#include "apiclient/appsec/impl.h"

namespace tivrak::apiclient::appsec::internal {

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/appsec/policy.def"

Result<GetSecurityPoliciesResponse> Impl::GetSecurityPolicies(const Context& ctx, GetSecurityPoliciesRequest req) {
  return frame::Run<GetSecurityPoliciesResponse>(
      ctx, *this, kGetSecurityPolicies,
      frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/security-policies", req.ConfigID, req.Version),
      Narrowed(&GetSecurityPoliciesResponse::Policies, !req.PolicyName.empty(),
               [name = req.PolicyName](const GetSecurityPoliciesResponsePolicy& p) { return p.PolicyName == name; }));
}

// Website targets first, then API targets, each in the answer's order.
Result<GetMatchTargetsResponse> Impl::GetMatchTargets(const Context& ctx, GetMatchTargetsRequest req) {
  return frame::Run<GetMatchTargetsResponse>(
      ctx, *this, kGetMatchTargets,
      frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/match-targets", req.ConfigID, req.ConfigVersion),
      [id = req.TargetID](GetMatchTargetsResponse& r, const http::Response&) {
        if (id == 0) return Ok();
        GetMatchTargetsResponse out;
        for (auto& t : r.MatchTargets.WebsiteTargets) {
          if (t.TargetID == id) out.MatchTargets.WebsiteTargets.push_back(std::move(t));
        }
        for (auto& t : r.MatchTargets.APITargets) {
          if (t.TargetID == id) out.MatchTargets.APITargets.push_back(std::move(t));
        }
        r = std::move(out);
        return Ok();
      });
}

Result<RemoveMatchTargetResponse> Impl::RemoveMatchTarget(const Context& ctx, RemoveMatchTargetRequest req) {
  return Unread<RemoveMatchTargetResponse>(
      ctx, kRemoveMatchTarget,
      frame::Call::For(kBase, req)
          .Path("/configs/{}/versions/{}/match-targets/{}", req.ConfigID, req.ConfigVersion, req.TargetID));
}

}  // namespace tivrak::apiclient::appsec::internal
