// The protection switches: every operation of the table is the one switch operation.
#include "apiclient/appsec/impl.h"

namespace tivrak::apiclient::appsec::internal {

template <typename R, typename Req>
Result<R> Impl::Switch(const Context& ctx, const frame::Op& op, const Req& req) const {
  auto c = frame::Call::For(kBase, req).Path("/configs/{}/versions/{}/security-policies/{}/protections",
                                             req.ConfigID, req.Version, req.PolicyID);
  // A write sends the request's own switches, which are all its JSON holds.
  if constexpr (requires { Req::JsonType(); }) {
    if (op.method == "PUT") c.Body(req);
  }
  return frame::Run<R>(ctx, *this, op, std::move(c));
}

#define TIVRAK_OP(name_, result_, request_, ...) \
  TIVRAK_OP_SIGNATURE(Impl::name_, result_, request_) { return Switch<result_>(ctx, k##name_, req); }
#include "apiclient/appsec/switches.def"

Result<GetMalwareProtectionsResponse> Impl::GetMalwareProtections(const Context& ctx,
                                                                  GetMalwareProtectionsRequest req) {
  return Switch<GetMalwareProtectionsResponse>(ctx, kGetMalwareProtections, req);
}

}  // namespace tivrak::apiclient::appsec::internal
