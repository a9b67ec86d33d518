// The API error records that several APIs share, decoded from a problem-details body (see
// frame::DecodeProblem). A package gives the one it uses its own name (`using Error =
// errs::Problem;`) beside its own sentinels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/json.h"

namespace tivrak::apiclient::errs {

// A target for Is that an API error record matches by its HTTP status alone (a client's
// StatusError(404): a gone object, whatever the text); the records here ask TargetStatus first.
tivrak::Error StatusTarget(int64_t http_status);
// The status a StatusTarget names; nullopt for any other error.
std::optional<int64_t> TargetStatus(const tivrak::Error& target);

// The usual Is of an API error record: a StatusTarget by the status alone, else the first record
// of the same type in the target, when it is this one or has the same status and text.
template <typename R, typename S>
bool SameStatusAndText(const R& self, S R::*status, const tivrak::Error& target) {
  if (std::optional<int64_t> s = TargetStatus(target)) return *s == static_cast<int64_t>(self.*status);
  const R* other = As<R>(target);
  return other != nullptr &&
         (other == &self || (other->*status == self.*status && other->Message() == self.Message()));
}

// Type, title, detail, instance, behavior name and error location; StatusCode is the HTTP status
// and is not in the body. Its text is "Title: %s; Type: %s; Detail: %s"; it matches an equal
// record (same status and text).
class Problem final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int64_t StatusCode = 0;
  TIVRAK_JSON_RECORD(Problem);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

// Type, title, detail and sub-errors ("errors", left out when empty); StatusCode is "status", left
// out when zero, and always the HTTP status of the answer. Its text is "Title: %s; Type: %s;
// Detail: %s", the detail followed by ": [", the sub-errors' details joined by ", ", and " ]"
// when there are sub-errors. It matches an equal record (same status and text).
class NestedProblem final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  json::List<NestedProblem> Errors;
  int64_t StatusCode = 0;
  TIVRAK_JSON_RECORD(NestedProblem);

  std::string Message() const override;
  bool Is(const tivrak::Error& target) const override;
};

// The problem fields, the HTTP status (StatusCode, the answer's whatever the body said) and the
// sub-errors and warnings as the body had them; the members after detail are left out of the JSON
// when empty. A package names its own with the rules its API differs in (`using Error =
// errs::FullProblem<ErrorRules>;`): ErrorRules::kProblemFields, the flags of type, title and
// detail; Message(e), the text; Is(e, target), the sentinels it matches.
template <typename Rules>
class FullProblem final : public ErrorRecord {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int64_t StatusCode = 0;
  json::Raw Errors;
  json::Raw Warnings;

  // Named "Error" as the packages call it: a decoder's message about a malformed body quotes it.
  static const json::RecordType& JsonType() {
    using json::kOmitEmpty;
    static const json::RecordType* const kType =
        json::Describe<FullProblem>("Error")
            .Field("type", &FullProblem::Type, Rules::kProblemFields)
            .Field("title", &FullProblem::Title, Rules::kProblemFields)
            .Field("detail", &FullProblem::Detail, Rules::kProblemFields)
            .Field("instance", &FullProblem::Instance, kOmitEmpty)
            .Field("behaviorName", &FullProblem::BehaviorName, kOmitEmpty)
            .Field("errorLocation", &FullProblem::ErrorLocation, kOmitEmpty)
            .Field("statusCode", &FullProblem::StatusCode, kOmitEmpty)
            .Field("errors", &FullProblem::Errors, kOmitEmpty)
            .Field("warnings", &FullProblem::Warnings, kOmitEmpty)
            .Build();
    return *kType;
  }
  friend bool operator==(const FullProblem& a, const FullProblem& b) {
    return json::RecordEqual(&a, &b, JsonType());
  }
  std::string Message() const override { return Rules::Message(*this); }
  bool Is(const tivrak::Error& target) const override { return Rules::Is(*this, target); }
};

}  // namespace tivrak::apiclient::errs
