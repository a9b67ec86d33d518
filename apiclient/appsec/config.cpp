// Configurations, versions, activations, host moves, failover, export, hostnames and version notes.
#include "apiclient/appsec/export_types.h"
#include "apiclient/appsec/impl.h"
#include "base/request_counts.h"

namespace tivrak::apiclient::appsec::internal {

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/appsec/config.def"

Result<GetContractsGroupsResponse> Impl::GetContractsGroups(const Context& ctx,
                                                            GetContractsGroupsRequest req) {
  // GroupID is the switch: with 0 the answer passes whole, even if a contract is named. Otherwise
  // both IDs must be equal, so group 12 with an empty contract keeps only entries whose contract
  // is empty too.
  return frame::Run<GetContractsGroupsResponse>(
      ctx, *this, kGetContractsGroups, frame::Call::For(kBase, req).Path("/contracts-groups"),
      Narrowed(&GetContractsGroupsResponse::ContractGroups, req.GroupID != 0, [req](const ContractGroup& g) {
        return g.ContractID == req.ContractID && g.GroupID == req.GroupID;
      }));
}

Result<GetFailoverHostnamesResponse> Impl::GetFailoverHostnames(const Context& ctx,
                                                                GetFailoverHostnamesRequest req) {
  return frame::Run<GetFailoverHostnamesResponse>(
      ctx, *this, kGetFailoverHostnames,
      frame::Call::For(kBase, req).Path("/configs/{}/failover-hostnames", req.ConfigID),
      [id = req.ConfigID](GetFailoverHostnamesResponse& r, const http::Response&) {
        // Set on the decoded response, so the ID asked for stands there even when the answer holds
        // nothing but hostnames.
        r.ConfigID = id;
        return Ok();
      });
}

Result<GetExportConfigurationResponse> Impl::GetExportConfiguration(const Context& ctx,
                                                                    GetExportConfigurationRequest req) {
  // Logged before the check, so that an invalid request leaves its line too; the row given to Run
  // is made quiet to avoid a second one.
  Log(ctx)->Debug(kGetExportConfiguration.name);
  if (Status st = req.Validate(); !st.ok()) {
    // This return never reaches Run, so the invalid request is counted here.
    RequestCounts::Invalid(ctx);
    return frame::InvalidRequest(frame::kOlder, ErrGetExportConfiguration, ErrStructValidation, st.error());
  }
  // The request has passed its check above, so the call starts from Ok().
  auto c = frame::Call(Ok(), std::string(kBase))
               .Path("/export/configs/{}/versions/{}", req.ConfigID, req.Version)
               .QueryIfSet("source", req.Source);
  return frame::Run<GetExportConfigurationResponse>(ctx, *this, Quiet(kGetExportConfiguration), std::move(c));
}

Result<GetSelectableHostnamesResponse> Impl::GetSelectableHostnames(const Context& ctx,
                                                                    GetSelectableHostnamesRequest req) {
  Log(ctx)->Debug("GetSelectableHostnamess");
  auto c = frame::Call::For(kBase, req);
  // A configuration ID wins: {5, 3, "C-1", 12} asks for version 3 of configuration 5 and ignores
  // the contract and the group.
  if (req.ConfigID != 0) {
    c.Path("/configs/{}/versions/{}/selectable-hostnames", req.ConfigID, req.Version);
  } else {
    c.Path("/contracts/{}/groups/{}/selectable-hostnames", req.ContractID, req.GroupID);
  }
  return frame::Run<GetSelectableHostnamesResponse>(ctx, *this, Quiet(kGetSelectableHostnames), std::move(c));
}

Result<CreateActivationsResponse> Impl::CreateActivations(const Context& ctx, CreateActivationsRequest req,
                                                          bool) {
  // A failed POST returns from here with its own error, so ActivationAccepted below means that the
  // platform took the activation.
  TIVRAK_ASSIGN_OR_RETURN(
      CreateActivationsResponse out,
      frame::Run<CreateActivationsResponse>(ctx, *this, kCreateActivations,
                                            frame::Call::For(kBase).Path("/activations").Body(req)));
  // The read-back decodes over the accepted answer: what it leaves out keeps the POST's values.
  const int64_t id = out.ActivationID;
  // The target is out itself: a status of RECEIVED is replaced by the read's ACTIVATED, while an
  // estimate sent only by the POST stays.
  Status read =
      frame::RunErased(ctx, *this, kGetActivation, frame::Call::For(kBase).Path("/activations/{}", id),
                       frame::Target{&out, &json::CodecFor<CreateActivationsResponse>()}, nullptr);
  // out is dropped on this path, which is why the ID was saved before the read and travels in the
  // error.
  if (!read.ok()) return tivrak::Error::FromRecord(ActivationAccepted(id, read.error()));
  return out;
}

}  // namespace tivrak::apiclient::appsec::internal
