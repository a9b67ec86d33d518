#include "apiclient/reportinggroups/reportinggroups.h"

#include <fmt/format.h>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/http/message.h"
#include "base/text.h"

namespace tivrak::apiclient::reportinggroups {

using frame::Call;
using frame::Op;

TIVRAK_JSON_DESCRIBE(SecondaryError,
    .Field("code", &SecondaryError::Code)
    .Field("message", &SecondaryError::Message))
TIVRAK_JSON_DESCRIBE(Error,
    .Field("code", &Error::Code)
    .Field("title", &Error::Title)
    .Field("incidentId", &Error::IncidentID)
    .Field("details", &Error::Details))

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

constexpr std::string_view kGroups = "/vemra/v1/reporting-groups";
constexpr std::string_view kCPCodes = "/vemra/v1/cpcodes";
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

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override { return DecodeAnswer(*this, answer); }

  Result<CreateReportingGroupResponse> CreateReportingGroup(const Context& ctx,
                                                            CreateReportingGroupRequest req) override {
    static const Op op{"CreateReportingGroup", ErrCreateReportingGroup, "POST", 201, kStyle};
    Call c{req.Validate(), std::string(kGroups)};
    c.Body(req);
    auto logger = Log(ctx);
    return frame::Run<CreateReportingGroupResponse>(
        ctx, *this, op, std::move(c), [&logger](CreateReportingGroupResponse& r, const http::Response& answer) {
          r.ResourceLimits = ExtractReportingGroupLimitHeaders(answer, *logger);
          return Ok();
        });
  }

  Status DeleteReportingGroup(const Context& ctx, DeleteReportingGroupRequest req) override {
    static const Op op{"DeleteReportingGroup", ErrDeleteReportingGroup, "DELETE", 204, kStyle};
    Call c{req.Validate(), fmt::format("{}/{}", kGroups, req.ReportingGroupID)};
    return frame::RunNoResult(ctx, *this, op, std::move(c));
  }

  Result<CPCodeDetails> GetCPCode(const Context& ctx, GetCPCodeRequest req) override {
    static const Op op{"GetCPCode", ErrGetCPCode, "GET", 200, kStyle};
    Call c{req.Validate(), fmt::format("{}/{}", kCPCodes, req.CPCodeID)};
    return frame::Run<CPCodeDetails>(ctx, *this, op, std::move(c));
  }

  Result<GetCPCodesWaterMarkLimitsResponse> GetCPCodesWaterMarkLimits(const Context& ctx,
                                                                      GetCPCodesWaterMarkLimitsRequest req) override {
    static const Op op{"GetCPCodesWaterMarkLimits", ErrGetCPCodesWaterMarkLimits, "GET", 200, kStyle};
    Call c{req.Validate(), fmt::format("{}/contracts/{}/watermark-limits", kCPCodes, frame::Segment(req.ContractID))};
    return frame::Run<GetCPCodesWaterMarkLimitsResponse>(ctx, *this, op, std::move(c));
  }

  Result<GetReportingGroupResponse> GetReportingGroup(const Context& ctx, GetReportingGroupsRequest req) override {
    static const Op op{"GetReportingGroup", ErrGetReportingGroup, "GET", 200, kStyle};
    Call c{req.Validate(), fmt::format("{}/{}", kGroups, req.ReportingGroupID)};
    return frame::Run<GetReportingGroupResponse>(ctx, *this, op, std::move(c));
  }

  Result<GetReportingGroupsWaterMarkLimitsResponse> GetReportingGroupsWaterMarkLimits(
      const Context& ctx, GetReportingGroupsWaterMarkLimitsRequest req) override {
    static const Op op{"GetReportingGroupsWaterMarkLimits", ErrGetReportingGroupsWaterMarkLimits, "GET", 200, kStyle};
    Call c{req.Validate(), fmt::format("{}/contracts/{}/watermark-limits", kGroups, frame::Segment(req.ContractID))};
    return frame::Run<GetReportingGroupsWaterMarkLimitsResponse>(ctx, *this, op, std::move(c));
  }

  Result<ListCPCodesResponse> ListCPCodes(const Context& ctx, ListCPCodesRequest req) override {
    static const Op op{"ListCPCodes", ErrListCPCodes, "GET", 200, kStyle};
    Call c{Ok(), std::string(kCPCodes)};
    c.QueryIfSet("contractId", req.ContractID)
        .QueryIfSet("groupId", req.GroupID)
        .QueryIfSet("productId", req.ProductID)
        .QueryIfSet("cpcodeName", req.CPCodeName);
    return frame::Run<ListCPCodesResponse>(ctx, *this, op, std::move(c));
  }

  Result<ListProductsResponse> ListProducts(const Context& ctx, ListProductsRequest req) override {
    static const Op op{"ListProducts", ErrListProducts, "GET", 200, kStyle};
    Call c{req.Validate(), fmt::format("{}/{}/products", kGroups, req.ReportingGroupID)};
    return frame::Run<ListProductsResponse>(ctx, *this, op, std::move(c));
  }

  Result<ListReportingGroupsResponse> ListReportingGroups(const Context& ctx, ListReportingGroupsRequest req) override {
    static const Op op{"ListReportingGroups", ErrListReportingGroups, "GET", 200, kStyle};
    Call c{Ok(), std::string(kGroups)};
    c.QueryIfSet("contractId", req.ContractID)
        .QueryIfSet("groupId", req.GroupID)
        .QueryIfSet("reportingGroupName", req.ReportingGroupName)
        .QueryIfSet("cpcodeId", req.CPCodeID);
    return frame::Run<ListReportingGroupsResponse>(ctx, *this, op, std::move(c));
  }

  Result<CPCodeDetails> UpdateCPCode(const Context& ctx, UpdateCPCodeRequest req) override {
    static const Op op{"UpdateCPCode", ErrUpdateCPCode, "PUT", 200, kStyle};
    Call c{req.Validate(), fmt::format("{}/{}", kCPCodes, req.CPCodeID)};
    c.Body(req);
    return frame::Run<CPCodeDetails>(ctx, *this, op, std::move(c));
  }

  Result<UpdateReportingGroupResponse> UpdateReportingGroup(const Context& ctx,
                                                            UpdateReportingGroupRequest req) override {
    static const Op op{"UpdateReportingGroup", ErrUpdateReportingGroup, "PUT", 200, kStyle};
    Call c{req.Validate(), fmt::format("{}/{}", kGroups, req.ReportingGroupID)};
    c.Body(req);
    return frame::Run<UpdateReportingGroupResponse>(ctx, *this, op, std::move(c));
  }
};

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
  return Impl(std::move(session)).DecodeError(answer);
}

}  // namespace tivrak::apiclient::reportinggroups
