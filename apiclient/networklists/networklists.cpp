#include "apiclient/networklists/networklists.h"

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "base/validate.h"

namespace tivrak::apiclient::networklists {

namespace v = tivrak::validation;

// ---- validation: the rules' own one-line text ----

Status GetNetworkListRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(UniqueID, v::Required())}.Filter();
}
Status CreateNetworkListRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required())}.Filter();
}
Status UpdateNetworkListRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required())}.Filter();
}
Status GetNetworkListDescriptionRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(UniqueID, v::Required())}.Filter();
}
Status UpdateNetworkListDescriptionRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(UniqueID, v::Required())}.Filter();
}
Status GetActivationsRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(UniqueID, v::Required())}.Filter();
}
Status GetActivationRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ActivationID, v::Required())}.Filter();
}

tivrak::Error StatusError(int64_t http_status) { return errs::StatusTarget(http_status); }

// ---- client ----

namespace {

constexpr frame::ErrorStyle kStyle = frame::kOlder;

// No text shows them (the rows are Named); the rows need one each.
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/networklists/operations.def"

class Impl final : public NetworkList, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/network-list/v2";
  // The status read that follows an activation request.
  static constexpr frame::Op kActivationStatus =
      frame::Op::Of("CreateActivations", ErrCreateActivations,
                    frame::Get(200, kStyle)
                        .Named("failed to get activation request", "get activation request failed")
                        .Quiet());

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(
        frame::DecodeProblem(*this, answer, "Network Lists", &Error::StatusCode));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/networklists/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/networklists/operations.def"

Result<CreateActivationsResponse> Impl::CreateActivations(const Context& ctx, CreateActivationsRequest req) {
  const std::string id = req.UniqueID, network = req.Network;
  TIVRAK_ASSIGN_OR_RETURN(CreateActivationsResponse requested,
                          frame::Run<CreateActivationsResponse>(
                              ctx, *this, kCreateActivations,
                              frame::Call::For(kBase)
                                  .Path("/network-lists/{}/environments/{}/activate", id, network)
                                  .Body(std::move(req))));
  Result<CreateActivationsResponse> status = frame::Run<CreateActivationsResponse>(
      ctx, *this, kActivationStatus,
      frame::Call::For(kBase).Path("/network-lists/{}/environments/{}/status", id, network));
  if (!status.ok())
    return tivrak::Error::FromRecord(ActivationRequested(requested.ActivationID, status.error()));
  return status;
}

Result<GetNetworkListsResponse> Impl::GetNetworkLists(const Context& ctx, GetNetworkListsRequest req) {
  return frame::Run<GetNetworkListsResponse>(
      ctx, *this, kGetNetworkLists, frame::Call::For(kBase).Path("/network-lists"),
      [&req](GetNetworkListsResponse& r, const http::Response&) {
        if (req.Name.empty() && req.Type.empty()) return Ok();
        json::List<GetNetworkListsResponseListElement> kept;
        for (GetNetworkListsResponseListElement& l : r.NetworkLists) {
          if ((req.Name.empty() || l.Name == req.Name) && (req.Type.empty() || l.Type == req.Type)) {
            kept.push_back(std::move(l));
          }
        }
        r.NetworkLists = std::move(kept);
        return Ok();
      });
}

}  // namespace

std::shared_ptr<NetworkList> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::networklists
