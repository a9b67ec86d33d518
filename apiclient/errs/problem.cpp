/*
 * Builds the shared error records' JSON field tables and texts and decides which errors they
 * match. StatusTarget wraps a status in a private record type and TargetStatus takes it out again,
 * which is how SameStatusAndText tells a bare status from a full record. That comparison uses
 * Message(), so a change of wording also changes which records count as equal.
 */
#include "apiclient/errs/problem.h"

#include <fmt/format.h>

#include <string_view>
#include <vector>

namespace tivrak::apiclient::errs {

namespace {

using json::kOmitEmpty;

struct StatusOnly final : ErrorRecord {
  explicit StatusOnly(int64_t status) : status(status) {}
  int64_t status;
  std::string Message() const override { return fmt::format("HTTP status {}", status); }
};

}  // namespace

tivrak::Error StatusTarget(int64_t http_status) { return tivrak::Error::FromRecord(StatusOnly(http_status)); }

std::optional<int64_t> TargetStatus(const tivrak::Error& target) {
  if (const StatusOnly* s = As<StatusOnly>(target)) return s->status;
  return std::nullopt;
}

// Both are named "Error" in their field lists, as the packages call them: a decoder's message
// about a malformed body quotes that name.
const json::RecordType& Problem::JsonType() {
  // Built on the first call and never freed, so references to it stay valid through program
  // shutdown.
  static const json::RecordType* const kType =
      json::Describe<Problem>("Error")
          .Fields(TIVRAK_JSON_MEMBERS_OF(Problem, Type, Title, Detail))
          .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS_OF(Problem, Instance, BehaviorName, ErrorLocation))
          .Build();
  return *kType;
}

const json::RecordType& NestedProblem::JsonType() {
  static const json::RecordType* const kType =
      json::Describe<NestedProblem>("Error")
          .Fields(TIVRAK_JSON_MEMBERS_OF(NestedProblem, Type, Title, Detail))
          .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS_OF(NestedProblem, Errors))
          .Field("status", &NestedProblem::StatusCode, kOmitEmpty)
          .Build();
  return *kType;
}

std::string Problem::Message() const {
  return fmt::format("Title: {}; Type: {}; Detail: {}", Title, Type, Detail);
}

bool Problem::Is(const tivrak::Error& target) const {
  // Instance, BehaviorName and ErrorLocation are not in Message(), so records differing just there
  // still match.
  return SameStatusAndText(*this, &Problem::StatusCode, target);
}

std::string NestedProblem::Message() const {
  std::string detail = Detail;
  if (!Errors.empty()) {
    // The views point into Detail strings owned by Errors, which outlive the join. Detail "d" with
    // sub-errors "a" and "b" gives "d: [a, b ]".
    std::vector<std::string_view> details;
    for (const NestedProblem& e : Errors) details.push_back(e.Detail);
    detail += fmt::format(": [{} ]", fmt::join(details, ", "));
  }
  return fmt::format("Title: {}; Type: {}; Detail: {}", Title, Type, detail);
}

bool NestedProblem::Is(const tivrak::Error& target) const {
  return SameStatusAndText(*this, &NestedProblem::StatusCode, target);
}

}  // namespace tivrak::apiclient::errs
