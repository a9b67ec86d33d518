/*
 * Turns refused answers into error records, decides what those records match, and creates clients
 * over a shared session. DecodeError reads the body of the answer and hands it to Problem, which
 * yields a record in every case, even when the body cannot be read or parsed.
 */
#include "apiclient/appsec/impl.h"
#include "apiclient/errs/errs.h"

namespace tivrak::apiclient::appsec {

// ---- error record ----

TIVRAK_JSON_DESCRIBE(Error, .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail))
                                .Fields(json::kOmitEmpty,
                                        TIVRAK_JSON_MEMBERS(Instance, BehaviorName, ErrorLocation)))

std::string Error::Message() const {
  return fmt::format("Title: {}; Type: {}; Detail: {}", Title, Type, Detail);
}

bool Error::Is(const tivrak::Error& target) const {
  // A status target is settled by the number alone; texts are compared only between two records.
  if (std::optional<int64_t> status = frame::TargetStatus(target)) return *status == StatusCode;
  const Error* other = As<Error>(target);
  if (other == nullptr) return false;
  return other == this || (other->StatusCode == StatusCode && other->Message() == Message());
}

tivrak::Error StatusError(int64_t http_status) { return frame::StatusTarget(http_status); }

std::shared_ptr<ClientRecord> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<internal::Impl>(std::move(session));
}

namespace internal {

// Changes a copy, so the shared row stays as it is for other callers.
frame::Op Quiet(const frame::Op& op) {
  frame::Op quiet = op;
  quiet.quiet = true;
  return quiet;
}

// ---- error answers ----

tivrak::Error Problem(const frame::Client& client, const http::Response& answer,
                      const Result<std::string>& body) {
  Error rec;
  if (!body.ok()) {
    frame::AnswerLog(client, answer)->Errorf("reading error response body: {}", body.error().Message());
    rec.Title = "Failed to read error body";
    rec.Detail = body.error().Message();
  } else if (Status st = json::Unmarshal(*body, rec); !st.ok()) {
    frame::AnswerLog(client, answer)->Errorf("could not unmarshal API error: {}", st.error().Message());
    rec.Title =
        "Failed to unmarshal error body. Duvorozorov Eradador IZI failed. Check details for more "
        "information.";
    rec.Detail = errs::UnescapeContent(*body);
  }
  // Set on every path and after decoding, since the record's JSON field list has no status member
  // and the value can come only from the answer.
  rec.StatusCode = answer.status_code;
  return tivrak::Error::FromRecord(std::move(rec));
}

tivrak::Error Impl::DecodeError(const http::Response& answer) const {
  return Problem(*this, answer, frame::ReadErrorBody(answer));
}

}  // namespace internal
}  // namespace tivrak::apiclient::appsec
