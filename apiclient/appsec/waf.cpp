// The web-application firewall of a security policy.
#include "apiclient/appsec/impl.h"

namespace tivrak::apiclient::appsec::internal {

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/appsec/waf.def"

// Fetches the whole list and narrows it after decoding. RuleID 0 means no narrowing; any other ID
// keeps every matching entry, so an ID listed twice comes back twice and an unlisted one leaves an
// empty list, not an error.
Result<GetRulesResponse> Impl::GetRules(const Context& ctx, GetRulesRequest req) {
  return frame::Run<GetRulesResponse>(
      ctx, *this, kGetRules,
      frame::Call::For(kBase, req)
          .Path("/configs/{}/versions/{}/security-policies/{}/rules", req.ConfigID, req.Version, req.PolicyID)
          .Query("includeConditionException", true),
      Narrowed(&GetRulesResponse::Rules, req.RuleID != 0,
               [id = req.RuleID](const GetRulesResponseRule& r) { return r.ID == id; }));
}

// An empty Group keeps the full list. The comparison is exact, so asking for "SQL" does not keep
// "sql".
Result<GetAttackGroupsResponse> Impl::GetAttackGroups(const Context& ctx, GetAttackGroupsRequest req) {
  return frame::Run<GetAttackGroupsResponse>(
      ctx, *this, kGetAttackGroups,
      frame::Call::For(kBase, req)
          .Path("/configs/{}/versions/{}/security-policies/{}/attack-groups", req.ConfigID, req.Version, req.PolicyID)
          .Query("includeConditionException", true),
      Narrowed(&GetAttackGroupsResponse::AttackGroups, !req.Group.empty(),
               [group = req.Group](const AttackGroupItem& g) { return g.Group == group; }));
}

Result<GetEvalRulesResponse> Impl::GetEvalRules(const Context& ctx, GetEvalRulesRequest req) {
  return frame::Run<GetEvalRulesResponse>(
      ctx, *this, kGetEvalRules,
      frame::Call::For(kBase, req)
          .Path("/configs/{}/versions/{}/security-policies/{}/eval-rules", req.ConfigID, req.Version, req.PolicyID)
          .Query("includeConditionException", true),
      Narrowed(&GetEvalRulesResponse::Rules, req.RuleID != 0,
               [id = req.RuleID](const GetEvalRulesResponseRule& r) { return r.ID == id; }));
}

// Shares its request and response types with GetAttackGroups, so a change to either type affects
// both; only the operation and the path differ.
Result<GetAttackGroupsResponse> Impl::GetEvalGroups(const Context& ctx, GetAttackGroupsRequest req) {
  return frame::Run<GetAttackGroupsResponse>(
      ctx, *this, kGetEvalGroups,
      frame::Call::For(kBase, req)
          .Path("/configs/{}/versions/{}/security-policies/{}/eval-groups", req.ConfigID, req.Version, req.PolicyID)
          .Query("includeConditionException", true),
      Narrowed(&GetAttackGroupsResponse::AttackGroups, !req.Group.empty(),
               [group = req.Group](const AttackGroupItem& g) { return g.Group == group; }));
}

// With a rule asked for, its first entry alone; none is an error of its own.
Result<GetRapidRulesResponse> Impl::GetRapidRules(const Context& ctx, GetRapidRulesRequest req) {
  return frame::Run<GetRapidRulesResponse>(
      ctx, *this, kGetRapidRules,
      frame::Call::For(kBase, req)
          .Path("/configs/{}/versions/{}/security-policies/{}/rapid-rules", req.ConfigID, req.Version, req.PolicyID)
          .QueryIf(req.IncludeExpiryDetails, "includeExpiryDetails", "true"),
      [id = req.RuleID](GetRapidRulesResponse& r, const http::Response&) -> Status {
        // RuleID is optional here, so 0 is an ID that can be asked for, and only an absent value
        // returns the full list.
        if (!id) return Ok();
        for (PolicyRapidRule& rule : r.Rules) {
          if (rule.ID != *id) continue;
          GetRapidRulesResponse one;
          // The rule is moved into a separate response first, because rule refers into r.Rules,
          // which the assignment to r replaces. The loop must also end there, as its range no
          // longer exists.
          one.Rules.push_back(std::move(rule));
          r = std::move(one);
          return Ok();
        }
        // Reached for an empty list too. The request itself succeeded, so this error carries no
        // API record.
        return tivrak::Error::New(fmt::format("get rapid rule failure. rapid rule with ID: {} not found", *id));
      });
}

}  // namespace tivrak::apiclient::appsec::internal
