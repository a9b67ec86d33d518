#include "apiclient/reportinggroups/reportinggroups.h"

#include <fmt/format.h>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/http/message.h"
#include "base/text.h"

namespace tivrak::apiclient::reportinggroups {

TIVRAK_JSON_DESCRIBE(SecondaryError, .Fields(TIVRAK_JSON_MEMBERS(Code, Message)))
TIVRAK_JSON_DESCRIBE(Error, .Fields(TIVRAK_JSON_MEMBERS(Code, Title, IncidentID, Details)))

// ---- error record ----

std::string Error::Message() const {
  Result<std::string> text = json::MarshalIndent(*this, "", "\t");
  if (!text.ok()) return fmt::format("error marshaling API error: {} ", text.error().Message());
  return "API error: \n" + log::Clip(*text);
}

bool Error::Is(const tivrak::Error& target) const {
  const Error* t = As<Error>(target);
  if (t == nullptr) return false;
  if (!t->Code.empty() && t->Code != Code) return false;
  if (!t->Title.empty() && t->Title != Title) return false;
  if (!t->Details.empty()) {
    if (t->Details.size() != Details.size()) return false;
    for (size_t i = 0; i < Details.size(); ++i) {
      if (t->Details[i].Code != Details[i].Code || t->Details[i].Message != Details[i].Message) return false;
    }
  }
  return t->HTTPStatus == 0 || t->HTTPStatus == HTTPStatus;
}

tivrak::Error StatusError(int http_status) {
  Error e;
  e.HTTPStatus = http_status;
  return tivrak::Error::FromRecord(std::move(e));
}

// ---- client ----

namespace {

constexpr frame::ErrorStyle kStyle = frame::kNewer;

tivrak::Error DecodeAnswer(const frame::Client& client, const http::Response& answer) {
  Error rec;
  Result<std::string> body = frame::ReadErrorBody(answer);
  if (!body.ok()) {
    frame::AnswerLog(client, answer)->Errorf("reading error response body: {}", body.error().Message());
    std::string status = answer.status.empty()
                             ? fmt::format("{} {}", answer.status_code, http::StatusText(answer.status_code))
                             : answer.status;
    rec.Code = status;
    rec.Title = "Failed to read error body";
    rec.Details = std::vector<SecondaryError>{{status, body.error().Message()}};
    return tivrak::Error::FromRecord(std::move(rec));  // HTTPStatus stays 0 on this path
  }
  if (Status st = json::Unmarshal(*body, rec); !st.ok()) {
    frame::AnswerLog(client, answer)->Errorf("could not unmarshal API error: {}", log::Clip(st.error().Message()));
    rec.Title = "Failed to unmarshal error body. Reporting Groups API failed. Check details for more information.";
    rec.Details = std::vector<SecondaryError>{{"", errs::UnescapeContent(*body)}};
  }
  rec.HTTPStatus = answer.status_code;
  return tivrak::Error::FromRecord(std::move(rec));
}

std::optional<int64_t> LimitHeader(const http::Response& answer, std::string_view name, const log::Interface& logger) {
  Result<int64_t> n = ParseInt(answer.header.Get(name), 10, 64);
  if (!n.ok()) {
    logger.Warnf("Failed to parse {} header: {}", name, n.error().Message());
    return std::nullopt;
  }
  return *n;
}

class Impl final : public ReportingGroups, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/vemra/v1";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override { return DecodeAnswer(*this, answer); }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/reportinggroups/operations.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/reportinggroups/operations.def"

Result<CreateReportingGroupResponse> Impl::CreateReportingGroup(const Context& ctx, CreateReportingGroupRequest req) {
  auto logger = Log(ctx);
  return frame::Run<CreateReportingGroupResponse>(
      ctx, *this, kCreateReportingGroup, frame::Call::For(kBase, req).Path("/reporting-groups").Body(req),
      [&logger](CreateReportingGroupResponse& r, const http::Response& answer) {
        r.ResourceLimits = ExtractReportingGroupLimitHeaders(answer, *logger);
        return Ok();
      });
}

}  // namespace

ResourceLimitsMetadata ExtractReportingGroupLimitHeaders(const http::Response& answer, const log::Interface& logger) {
  ResourceLimitsMetadata m;
  m.ReportingGroupsLimitTotal = LimitHeader(answer, "X-Limit-Max-Reporting-Groups-Limit", logger);
  m.ReportingGroupsLimitRemaining = LimitHeader(answer, "X-Limit-Max-Reporting-Groups-Remaining", logger);
  return m;
}

std::unique_ptr<ReportingGroups> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session));
}

tivrak::Error DecodeError(std::shared_ptr<session::Session> session, const http::Response& answer) {
  return Impl(std::move(session)).DecodeRedacted(answer);
}

}  // namespace tivrak::apiclient::reportinggroups
