// The error decoding both API generations share: read the body (failure: logged, "Failed to
// read error body"), decode it (failure: logged, "Failed to unmarshal error body", what was
// decoded kept), then the answer's HTTP status in place of any the body gave.
#pragma once

#include "apiclient/frame/frame.h"
#include "apiclient/http/message.h"
#include "base/json.h"

namespace tivrak::apiclient::apidefinitions {

template <typename Rec>
tivrak::Error DecodeAPIError(const frame::Client& client, const http::Response& answer) {
  Rec rec;
  Result<std::string> body = frame::ReadErrorBody(answer);
  if (!body.ok()) {
    frame::AnswerLog(client, answer)->Errorf("reading error response body: {}", body.error().Message());
    rec.Title = "Failed to read error body";
    rec.Detail = body.error().Message();
  } else if (Status st = json::Unmarshal(*body, rec); !st.ok()) {
    frame::AnswerLog(client, answer)->Errorf("could not unmarshal API error: {}", st.error().Message());
    rec.Title = "Failed to unmarshal error body";
    rec.Detail = st.error().Message();
  }
  rec.Status = answer.status_code;
  return tivrak::Error::FromRecord(std::move(rec));
}

}  // namespace tivrak::apiclient::apidefinitions
