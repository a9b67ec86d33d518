/*
 * Validates client-list requests and sends them to the API over a session. Each Validate gathers
 * its field failures into one Status, which the operations report under ErrStructValidation before
 * anything is sent. The operation table is included three times with a different TIVRAK_OP: for
 * the error rows, for Impl's overrides and for their bodies. GetClientLists is spelled out by
 * hand, as its query repeats keys.
 */
#include "apiclient/clientlists/clientlists.h"

#include <fmt/format.h>

#include <algorithm>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "base/validate.h"

namespace tivrak::apiclient::clientlists {

namespace v = tivrak::validation;

// ---- validation: the block layout ----

Status ActivationNetwork::Validate() const { return v::Apply(*this, v::In({kStaging, kProduction})); }

// Stops at the first unknown type and answers with the full list of valid ones, not with the
// offending value. Empty entries pass, and the comparison is exact, so "ip" fails where "IP"
// passes.
Status GetClientListsRequest::Validate() const {
  auto types_known = [this]() -> Status {
    for (const ClientListType& t : Type) {
      const bool known =
          t.empty() || std::find(kClientListTypes.begin(), kClientListTypes.end(), t) != kClientListTypes.end();
      if (known) continue;
      std::string all;
      for (const ClientListType& k : kClientListTypes) all += (all.empty() ? "" : " ") + k.value;
      return tivrak::Error::New(fmt::format("Invalid 'type' value(s) provided. Valid values are: [{}]", all));
    }
    return Ok();
  };
  return v::ParseValidationErrors({{"Type", v::Validate(Type, v::By(types_known, {"NOT_A_LIST_TYPE"}))}});
}
Status GetClientListRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(ListID, v::Required())});
}
Status ListRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(ListID, v::Required())});
}
Status UpdateClientListItemsRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(ListID, v::Required())});
}
Status UpdateClientListRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(ListID, v::Required()), TIVRAK_VALIDATE(Name, v::Required())});
}
// Type only has to be present; unlike the filter above, it is not compared with kClientListTypes.
Status CreateClientListRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(Type, v::Required())});
}
// The request is itself the vector, so there is no member to take a label from and the label is
// written out. The 0 in Length(1, 0) sets no upper bound: a request with two names passes.
Status TranslateUsernamesRequest::Validate() const {
  const std::vector<std::string>& names = *this;
  return v::ParseValidationErrors(
      {{"TranslateUsernamesRequest", v::Validate(names, v::Required(), v::Length(1, 0))}});
}
Status GetActivationRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(ActivationID, v::Required())});
}
// Required alone would accept "staging"; the refusal of that spelling comes from
// ActivationNetwork::Validate.
Status GetActivationStatusRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(ListID, v::Required()), TIVRAK_VALIDATE(Network, v::Required())});
}
Status CreateActivationRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(ListID, v::Required()), TIVRAK_VALIDATE(Network, v::Required())});
}

tivrak::Error StatusError(int64_t http_status) { return errs::StatusTarget(http_status); }

// ---- client ----

namespace {

constexpr frame::ErrorStyle kStyle = frame::kOlder;

// No text shows them (the rows are Named); the rows need one each.
#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/clientlists/operations.def"

class Impl final : public ClientLists, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  // The member pointer tells DecodeProblem where the HTTP status goes. The API name appears in the
  // fallback title when the body is not a JSON record.
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "Client Lists", &Error::StatusCode));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/clientlists/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/clientlists/operations.def"

// List filters become repeated keys: types IP and GEO give type=IP&type=GEO. QueryIfSet drops
// unset filters, but a page explicitly set to 0 is still sent.
Result<GetClientListsResponse> Impl::GetClientLists(const Context& ctx, GetClientListsRequest req) {
  frame::Call c = frame::Call::For(kBase, req).Path("/client-list/v1/lists").QueryIfSet("name", req.Name);
  for (const ClientListType& t : req.Type) c.Query("type", t);
  c.QueryIfSet("search", req.Search)
      .QueryIfSet("includeItems", req.IncludeItems)
      .QueryIfSet("includeDeprecated", req.IncludeDeprecated)
      .QueryIfSet("includeNetworkList", req.IncludeNetworkList)
      .QueryIfSet("page", req.Page)
      .QueryIfSet("pageSize", req.PageSize);
  // Entries keep the caller's order, which the tests expect to see in the query.
  for (const std::string& s : req.Sort) c.Query("sort", s);
  return frame::Run<GetClientListsResponse>(ctx, *this, kGetClientLists, std::move(c));
}

}  // namespace

std::shared_ptr<ClientLists> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::clientlists
