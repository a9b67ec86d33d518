// Custom rules with their usage and actions, and custom deny actions.
#include "apiclient/appsec/impl.h"

namespace tivrak::apiclient::appsec::internal {

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/appsec/custom.def"

// The rule ID never enters the path: the request is for the configuration's whole list, and the ID
// only feeds the test given to Narrowed. With req.ID 60 the test holds for rule 60 alone, while 0
// turns the narrowing off. The lambda holds its own copy of the ID, so it does not depend on req.
Result<GetCustomRulesResponse> Impl::GetCustomRules(const Context& ctx, GetCustomRulesRequest req) {
  return frame::Run<GetCustomRulesResponse>(
      ctx, *this, kGetCustomRules, frame::Call::For(kBase, req).Path("/configs/{}/custom-rules", req.ConfigID),
      Narrowed(&GetCustomRulesResponse::CustomRules, req.ID != 0,
               [id = req.ID](const GetCustomRulesResponseCustomRuleItem& r) { return r.ID == id; }));
}

// The path names no version, so the removal addresses the rule in the configuration itself, unlike
// RemoveCustomDeny, whose path goes through a version.
Result<RemoveCustomRuleResponse> Impl::RemoveCustomRule(const Context& ctx, RemoveCustomRuleRequest req) {
  return Unread<RemoveCustomRuleResponse>(
      ctx, kRemoveCustomRule, frame::Call::For(kBase, req).Path("/configs/{}/custom-rules/{}", req.ConfigID, req.ID));
}

namespace {
// Both action getters request this same path, which ends at the policy's list. The RuleID is not
// part of it, so each caller has to pick out the rule from the answer.
frame::Call ActionsCall(std::string_view base, const GetCustomRuleActionRequest& req) {
  return frame::Call::For(base, req).Path("/configs/{}/versions/{}/security-policies/{}/custom-rules", req.ConfigID,
                                          req.Version, req.PolicyID);
}
}  // namespace

Result<GetCustomRuleActionsResponse> Impl::GetCustomRuleActions(const Context& ctx, GetCustomRuleActionsRequest req) {
  return frame::Run<GetCustomRuleActionsResponse>(
      ctx, *this, kGetCustomRuleActions, ActionsCall(kBase, req),
      [id = req.RuleID](GetCustomRuleActionsResponse& r, const http::Response&) {
        // A RuleID of 0 asks for every action, so the list stays as it was received.
        if (id == 0) return Ok();
        GetCustomRuleActionsResponse out;
        for (GetCustomRuleActionResponse& a : r) {
          // All matches are kept in their order: with RuleID 60, actions for rules 60, 61 and 60
          // leave two entries. No match leaves an empty list and is still a success.
          if (a.RuleID == id) out.push_back(std::move(a));
        }
        // The list is replaced only after the loop, because assigning to r while iterating over it
        // would invalidate the iterators. The entries moved from go away with the old contents.
        r = std::move(out);
        return Ok();
      });
}

// The first action of the rule, or an empty record when the policy has none for it.
Result<GetCustomRuleActionResponse> Impl::GetCustomRuleAction(const Context& ctx, GetCustomRuleActionRequest req) {
  // A failed request returns its error here, so the search below runs only on a list that was
  // received.
  TIVRAK_ASSIGN_OR_RETURN(GetCustomRuleActionsResponse all,
                          frame::Run<GetCustomRuleActionsResponse>(ctx, *this, kGetCustomRuleAction,
                                                                   ActionsCall(kBase, req)));
  for (GetCustomRuleActionResponse& a : all) {
    // The loop variable is a reference, so without std::move the record would be copied. There is
    // no special case for 0 here, unlike in GetCustomRuleActions: it is compared like any other
    // ID.
    if (a.RuleID == req.RuleID) return std::move(a);
  }
  // The result is ok even though nothing was found, so a caller must look at the record's contents
  // to tell this from a match.
  return GetCustomRuleActionResponse{};
}

// Custom deny IDs are strings such as deny_custom_1, so the empty string, not 0, means no
// narrowing. The ID in each item is wrapped, which is why the comparison goes through its value
// member.
Result<GetCustomDenyListResponse> Impl::GetCustomDenyList(const Context& ctx, GetCustomDenyListRequest req) {
  return frame::Run<GetCustomDenyListResponse>(
      ctx, *this, kGetCustomDenyList,
      frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/custom-deny", req.ConfigID, req.Version),
      Narrowed(&GetCustomDenyListResponse::CustomDenyList, !req.ID.empty(),
               [id = req.ID](const GetCustomDenyListItem& d) { return d.ID.value == id; }));
}

// All three identifiers go into the path, so the deny action is removed from one version of the
// configuration only.
Result<RemoveCustomDenyResponse> Impl::RemoveCustomDeny(const Context& ctx, RemoveCustomDenyRequest req) {
  return Unread<RemoveCustomDenyResponse>(
      ctx, kRemoveCustomDeny,
      frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/custom-deny/{}", req.ConfigID, req.Version, req.ID));
}

}  // namespace tivrak::apiclient::appsec::internal
