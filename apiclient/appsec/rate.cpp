// Rate policies and their actions, reputation profiles with their actions and analysis, and
// slow-POST protection.
#include "apiclient/appsec/impl.h"
#include "apiclient/session/session.h"

namespace tivrak::apiclient::appsec::internal {

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/appsec/rate.def"

Result<GetRatePoliciesResponse> Impl::GetRatePolicies(const Context& ctx, GetRatePoliciesRequest req) {
  return frame::Run<GetRatePoliciesResponse>(
      ctx, *this, kGetRatePolicies,
      frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/rate-policies", req.ConfigID, req.ConfigVersion),
      Narrowed(&GetRatePoliciesResponse::RatePolicies, req.RatePolicyID != 0,
               [id = req.RatePolicyID](const GetRatePoliciesResponseRatePoliciesItem& p) { return p.ID == id; }));
}

Result<GetRatePolicyActionsResponse> Impl::GetRatePolicyActions(const Context& ctx, GetRatePolicyActionsRequest req) {
  return frame::Run<GetRatePolicyActionsResponse>(
      ctx, *this, kGetRatePolicyActions,
      frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/security-policies/{}/rate-policies", req.ConfigID,
                                        req.Version, req.PolicyID),
      Narrowed(&GetRatePolicyActionsResponse::RatePolicyActions, req.RatePolicyID != 0,
               [id = req.RatePolicyID](const GetRatePolicyActionsResponseRatePolicyAction& a) { return a.ID == id; }));
}

Result<GetReputationProfilesResponse> Impl::GetReputationProfiles(const Context& ctx,
                                                                  GetReputationProfilesRequest req) {
  return frame::Run<GetReputationProfilesResponse>(
      ctx, *this, kGetReputationProfiles,
      frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/reputation-profiles", req.ConfigID,
                                        req.ConfigVersion),
      Narrowed(&GetReputationProfilesResponse::ReputationProfiles, req.ReputationProfileID != 0,
               [id = req.ReputationProfileID](const GetReputationProfilesResponseReputationProfile& p) {
                 return p.ID == id;
               }));
}

// A name of an atomic condition that is neither a text nor texts fails the answer, as any value of
// the wrong kind does.
Result<CreateReputationProfileResponse> Impl::CreateReputationProfile(const Context& ctx,
                                                                      CreateReputationProfileRequest req) {
  auto c = frame::Call::For(kBase, req)
               .Path("/configs/{}/versions/{}/reputation-profiles", req.ConfigID, req.ConfigVersion)
               .Header("Content-Type", "application/json")
               .Body(req.JsonPayloadRaw);
  return frame::Run<CreateReputationProfileResponse>(
      ctx, *this, kCreateReputationProfile, std::move(c),
      [this](CreateReputationProfileResponse& r, const http::Response&) -> Status {
        for (const auto& condition : r.Condition.AtomicConditions) {
          if (condition.Name.unexpected.empty()) continue;
          return Failed(kCreateReputationProfile, frame::Failure::kTransport,
                        Errorf("{}: json: cannot unmarshal {} into the name of an atomic condition",
                               session::ErrUnmarshalingOutput, Text(tivrak::Error::New(condition.Name.unexpected))));
        }
        return Ok();
      });
}

Result<GetReputationProfileActionsResponse> Impl::GetReputationProfileActions(const Context& ctx,
                                                                              GetReputationProfileActionsRequest req) {
  return frame::Run<GetReputationProfileActionsResponse>(
      ctx, *this, kGetReputationProfileActions,
      frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/security-policies/{}/reputation-profiles",
                                        req.ConfigID, req.Version, req.PolicyID),
      Narrowed(&GetReputationProfileActionsResponse::ReputationProfiles, req.ReputationProfileID != 0,
               [id = req.ReputationProfileID](const GetReputationProfileActionsResponseReputationProfile& p) {
                 return p.ID == id;
               }));
}

}  // namespace tivrak::apiclient::appsec::internal
