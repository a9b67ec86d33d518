/*
 * Carries out the client interface over HTTP and turns refused answers into error records. The
 * operations table is included twice, first to declare the overrides inside Impl and then to give
 * their bodies, so LARKFLOW_OP has to be set anew before each include. A call built by For gets
 * the API's base path, and Send hands it to common::Run together with the record type and
 * ErrStreamNotFound.
 */
#include "apiclient/larkflow/v4/v4.h"

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/larkflow/common.h"
#include "base/text.h"

namespace tivrak::apiclient::larkflow::v4 {

TIVRAK_JSON_DESCRIBE(Error,
                     .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Instance, Status, Detail, ProblemID, Errors)))

// ---- error record ----

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::IsStreamNotFound() const { return common::IsStreamNotFound(*this, Status); }

namespace {

// The receiver has every field the target sets, nested errors position by position.
bool Matches(const Error& e, const Error& target) {
  if (!target.Errors.empty()) {
    // Counts must agree before the walk below, which indexes both lists by the size of one. A
    // target with no nested errors puts no condition on them.
    if (target.Errors.size() != e.Errors.size()) return false;
    for (size_t i = 0; i < e.Errors.size(); ++i) {
      if (!Matches(e.Errors[i], target.Errors[i])) return false;
    }
  }
  // An empty string or a status of 0 in the target matches anything, so a default Error matches
  // every record.
  auto same = [](const std::string& want, const std::string& got) { return want.empty() || want == got; };
  return same(target.Type, e.Type) && (target.Status == 0 || target.Status == e.Status) &&
         same(target.Title, e.Title) && same(target.Instance, e.Instance) && same(target.Detail, e.Detail) &&
         same(target.ProblemID, e.ProblemID);
}

}  // namespace

bool Error::Is(const tivrak::Error& target) const {
  if (target == ErrBadRequest) return Status == 400 && Type == "bad-request";
  if (target == ErrForbiddenRequest) return Status == 403 && Type == "forbidden";
  // A 503 counts whatever its type, so one whose body is an HTML page matches too.
  if (target == ErrServiceUnavailable) return Status == 503;
  const Error* t = As<Error>(target);
  // A target that holds no record, such as a plain error with the same text, does not match.
  return t != nullptr && Matches(*this, *t);
}

// ---- client ----

namespace {

constexpr frame::ErrorStyle kStyle = frame::kNewer;

class Impl final : public LF, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/larkflow-config-api/v4";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  // A body that cannot be read leaves the read failure matchable beside the record.
  tivrak::Error DecodeError(const http::Response& answer) const override {
    std::optional<tivrak::Error> unread;
    tivrak::Error rec =
        tivrak::Error::FromRecord(common::DecodeRecord(*this, answer, "Larkflow", &Error::Status, &unread));
    if (unread) return Errorf("{}: {}", rec, *unread);
    return rec;
  }

#define LARKFLOW_OP LARKFLOW_OP_OVERRIDE
#include "apiclient/larkflow/v4/operations.def"

 private:
  template <typename Req>
  static frame::Call For(const Req& req) {
    return frame::Call::For(kBase, req);
  }

  template <typename R, typename Req>
  frame::Answer<R> Send(const Context& ctx, common::Errors errors, const frame::Op& op, const Req&,
                        frame::Call call) const {
    return common::Run<R, Error>(ctx, *this, errors, ErrStreamNotFound, op, std::move(call));
  }
};

#define LARKFLOW_OP LARKFLOW_OP_BODY
#include "apiclient/larkflow/v4/operations.def"

}  // namespace

std::unique_ptr<LF> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session), common::SecretMembers());
}

}  // namespace tivrak::apiclient::larkflow::v4
