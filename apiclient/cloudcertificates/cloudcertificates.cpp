/*
 * Turns calls on the certificate client into HTTP requests and decodes the answers and API errors.
 * One operation table, operations.def, is expanded twice here: inside Impl to declare the
 * overrides and after it to define bodies, while ListLineages is written out by hand with its many
 * filters. The helpers build request bodies and ID lists, and Impl gives the frame the base path,
 * the validation sentinel and the error decoder.
 */
#include "apiclient/cloudcertificates/cloudcertificates.h"

#include <fmt/format.h>

#include "apiclient/errs/problem.h"
#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/texts/texts.h"

namespace tivrak::apiclient::cloudcertificates {

TIVRAK_JSON_DESCRIBE(Error, .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Status, Detail, Instance))
                                .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Context)))

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::Is(const tivrak::Error& target) const {
  // A target for which TargetStatus yields a number is decided by status alone; Type and Title are
  // not looked at.
  if (std::optional<int64_t> s = errs::TargetStatus(target)) return *s == Status;
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  return (other->Type.empty() || other->Type == Type) && (other->Title.empty() || other->Title == Title) &&
         (other->Status == 0 || other->Status == Status);
}

tivrak::Error Pattern(std::string type) {
  Error e;
  e.Type = std::move(type);
  return tivrak::Error::FromRecord(std::move(e));
}

namespace {

constexpr frame::ErrorStyle kStyle = [] {
  // Starts from kNewer, so a change to that style reaches this client too, except for the
  // transport wording.
  frame::ErrorStyle s = frame::kNewer;
  s.transport_words = "request execution failed";
  return s;
}();

// The rename, as a JSON patch of one operation.
struct lineagePatchOperation {
  std::string Op;
  std::string Path;
  std::string Value;
  TIVRAK_JSON_RECORD(lineagePatchOperation);
};

std::vector<lineagePatchOperation> RenamePatch(const std::string& name) {
  return {{"replace", "/lineageName", name}};
}

// One body for the three kinds of activation; only a promotion names its networks.
struct activationWireRequestBody {
  std::string OperationType;
  int64_t GenerationID = 0;
  json::List<TargetNetwork> Networks;
  TIVRAK_JSON_RECORD(activationWireRequestBody);
};

activationWireRequestBody ActivationBody(std::string kind, int64_t generation, std::vector<TargetNetwork> networks) {
  activationWireRequestBody b{std::move(kind), generation, {}};
  // With no networks the list stays unset and kOmitEmpty drops the key, so a rollback to
  // generation 4 is sent as {"operationType":"ROLLBACK","generationId":4}.
  if (!networks.empty()) b.Networks = std::move(networks);
  return b;
}

template <typename T>
std::string JoinIDs(const std::vector<T>& ids) {
  std::string out;
  // The separator precedes each ID but the first, so {7, 9} gives "7,9" and an empty vector gives
  // an empty string.
  for (const T& id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out;
}

class Impl final : public CloudCertificates, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/ostrel/v2/lineages";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    // Naming Status lets the decoder replace the body's status with the HTTP one; "OSTREL" appears
    // in the title made for an unreadable error body.
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "OSTREL", &Error::Status));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/cloudcertificates/operations.def"
};

}  // namespace

TIVRAK_JSON_DESCRIBE(lineagePatchOperation, .Fields(TIVRAK_JSON_MEMBERS(Op, Path, Value)))
TIVRAK_JSON_DESCRIBE(activationWireRequestBody, .Fields(TIVRAK_JSON_MEMBERS(OperationType, GenerationID))
                                                    .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Networks)))

namespace {

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/cloudcertificates/operations.def"

Result<ListLineagesResponse> Impl::ListLineages(const Context& ctx, ListLineagesRequest req) {
  frame::Call call = frame::Call::For(kBase, req);
  // QueryIfSet leaves unset filters out, yet ExpiringInDays 0 is sent because an optional holding
  // 0 is set. The ternary for lineageId is needed since arguments are evaluated before QueryIf can
  // test its condition, and dereferencing an empty optional is undefined.
  call.QueryIfSet("contractId", req.ContractID)
      .QueryIfSet("lineageName", req.LineageName)
      .QueryIf(req.LineageIDs && !req.LineageIDs->empty(), "lineageId", req.LineageIDs ? JoinIDs(*req.LineageIDs) : "")
      .QueryIfSet("secureNetwork", req.SecureNetwork.value)
      .QueryIfSet("stackMode", req.StackMode.value)
      .QueryIfSet("lineageType", req.LineageType.value)
      .QueryIfSet("domain", req.Domain)
      .QueryIfSet("generationStatus", texts::JoinStringBased(req.GenerationStatus, ","))
      .QueryIfSet("expiringInDays", req.ExpiringInDays)
      .QueryIfSet("keyType", req.KeyType.value)
      .QueryIfSet("issuer", req.Issuer)
      .QueryIfSet("expandGenerations", texts::JoinStringBased(req.ExpandGenerations, ","))
      .QueryIfSet("pageSize", req.PageSize)
      .QueryIfSet("after", req.After)
      .QueryIfSet("sort", req.Sort);
  return frame::Run<ListLineagesResponse>(ctx, *this, kListLineages, std::move(call));
}

}  // namespace

std::unique_ptr<CloudCertificates> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

}  // namespace tivrak::apiclient::cloudcertificates
