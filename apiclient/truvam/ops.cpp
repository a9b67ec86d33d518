// The bodies of the other operations.
#include "apiclient/truvam/impl.h"

namespace tivrak::apiclient::truvam {

#define TRUVAM_OP TRUVAM_OP_BODY
#define TRUVAM_LIST TRUVAM_LIST_BODY
#include "apiclient/truvam/ops.def"

Result<GetBotEndpointCoverageReportResponse> Impl::GetBotEndpointCoverageReport(
    const Context& ctx, GetBotEndpointCoverageReportRequest req) {
  frame::Call call = frame::Call::For(kBase, req);
  // With both numbers zero the report covers the whole account, at
  // /appsec/v1/bot-endpoint-coverage-report; a request with just one of them set is refused by
  // validation.
  if (req.ConfigID != 0 && req.Version != 0) call.Path("/configs/{}/versions/{}", req.ConfigID, req.Version);
  call.Path("/bot-endpoint-coverage-report");
  // RunList filters after decoding, so OperationID never becomes part of the request.
  return RunList(ctx, kGetBotEndpointCoverageReport, std::move(call),
                 &GetBotEndpointCoverageReportResponse::Operations, req.OperationID, "operationId");
}

}  // namespace tivrak::apiclient::truvam
