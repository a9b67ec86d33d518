// Client of the CP-code and reporting-group API: creates, reads, lists, updates and deletes
// reporting groups, lists their products, reads the water-mark limits of a contract, and lists,
// reads and updates CP codes.
#pragma once

#include <memory>
#include <string>

#include "apiclient/reportinggroups/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient {
namespace session {
class Session;
}
namespace http {
struct Response;
}
namespace log {
class Interface;
}
}  // namespace tivrak::apiclient

namespace tivrak::apiclient::reportinggroups {

inline const tivrak::Error ErrStructValidation = tivrak::Error::New("struct validation");
inline const tivrak::Error ErrCreateReportingGroup = tivrak::Error::New("create reporting group");
inline const tivrak::Error ErrGetReportingGroup = tivrak::Error::New("get reporting group");
inline const tivrak::Error ErrListReportingGroups = tivrak::Error::New("list reporting groups");
inline const tivrak::Error ErrUpdateReportingGroup = tivrak::Error::New("update reporting group");
inline const tivrak::Error ErrDeleteReportingGroup = tivrak::Error::New("delete reporting group");
inline const tivrak::Error ErrListProducts = tivrak::Error::New("list products");
inline const tivrak::Error ErrGetReportingGroupsWaterMarkLimits =
    tivrak::Error::New("get reporting groups water-mark limits");
inline const tivrak::Error ErrListCPCodes = tivrak::Error::New("list CP codes");
inline const tivrak::Error ErrGetCPCodesWaterMarkLimits = tivrak::Error::New("get CP codes water-mark limits");
inline const tivrak::Error ErrGetCPCode = tivrak::Error::New("get CP code detail");
inline const tivrak::Error ErrUpdateCPCode = tivrak::Error::New("update CP code");

struct SecondaryError {
  std::string Code;
  std::string Message;
  TIVRAK_JSON_RECORD(SecondaryError);
};

// The API error record. As a target of Is, every field left empty matches anything: a record
// with only HTTPStatus 404 matches every API error with that status.
class Error final : public ErrorRecord {
 public:
  std::string Code;
  std::string Title;
  std::string IncidentID;
  json::List<SecondaryError> Details;
  int HTTPStatus = 0;  // never in the JSON
  TIVRAK_JSON_RECORD(Error);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

// A target for Is that matches any API error with this HTTP status.
tivrak::Error StatusError(int http_status);

class ReportingGroups {
 public:
  virtual ~ReportingGroups() = default;
  virtual Result<CreateReportingGroupResponse> CreateReportingGroup(const Context& ctx,
                                                                    CreateReportingGroupRequest req) = 0;
  virtual Status DeleteReportingGroup(const Context& ctx, DeleteReportingGroupRequest req) = 0;
  virtual Result<CPCodeDetails> GetCPCode(const Context& ctx, GetCPCodeRequest req) = 0;
  virtual Result<GetCPCodesWaterMarkLimitsResponse> GetCPCodesWaterMarkLimits(const Context& ctx,
                                                                              GetCPCodesWaterMarkLimitsRequest req) = 0;
  virtual Result<GetReportingGroupResponse> GetReportingGroup(const Context& ctx, GetReportingGroupsRequest req) = 0;
  virtual Result<GetReportingGroupsWaterMarkLimitsResponse> GetReportingGroupsWaterMarkLimits(
      const Context& ctx, GetReportingGroupsWaterMarkLimitsRequest req) = 0;
  virtual Result<ListCPCodesResponse> ListCPCodes(const Context& ctx, ListCPCodesRequest req) = 0;
  virtual Result<ListProductsResponse> ListProducts(const Context& ctx, ListProductsRequest req) = 0;
  virtual Result<ListReportingGroupsResponse> ListReportingGroups(const Context& ctx,
                                                                  ListReportingGroupsRequest req) = 0;
  virtual Result<CPCodeDetails> UpdateCPCode(const Context& ctx, UpdateCPCodeRequest req) = 0;
  virtual Result<UpdateReportingGroupResponse> UpdateReportingGroup(const Context& ctx,
                                                                    UpdateReportingGroupRequest req) = 0;
};

// A client over the shared session.
std::unique_ptr<ReportingGroups> Client(std::shared_ptr<session::Session> session);

// The client's decoding of an answer with an unexpected status into an Error record.
tivrak::Error DecodeError(std::shared_ptr<session::Session> session, const http::Response& answer);

// The limits a create answer carries in its headers; a header that is missing or not a number
// is logged as a warning and left absent.
ResourceLimitsMetadata ExtractReportingGroupLimitHeaders(const http::Response& answer, const log::Interface& logger);

}  // namespace tivrak::apiclient::reportinggroups
