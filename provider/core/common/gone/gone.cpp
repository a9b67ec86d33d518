/*
 * Tells a failure that means the object is gone from one that only looks so. Two private marker
 * errors do this: a failure that must not count as gone is wrapped together with a marker, and
 * Matches refuses whatever carries one before it looks at the targets. The delete outcomes go
 * through Matches, so a mark holds however many callers pass the failure on.
 */
#include "provider/core/common/gone/gone.h"

#include <fmt/format.h>

#include "tfplugin/value/path.h"

namespace tivrak::provider::common::gone {

namespace {

// A function-local static, so marking and testing use the same Error.
const Error& AfterItsRequest() {
  static const Error kSent = Error::New("after the destroy's own request");
  return kSent;
}

// What the object lists, so its failure is no object gone.
const Error& Listed() {
  static const Error kListed = Error::New("of what the platform lists");
  return kListed;
}

// `err` as it is, and matching no gone target.
Error Marked(const Error& err) { return Error::Wrapping(err.Message(), {err, AfterItsRequest()}); }

}  // namespace

bool Matches(const Error& err, const std::vector<Error>& targets) {
  // The markers come first: a marked failure still wraps the original not-found error and would
  // match its target below.
  if (Is(err, AfterItsRequest()) || Is(err, Listed())) return false;
  for (const Error& target : targets) {
    if (Is(err, target)) return true;
  }
  return false;
}

Status Deleted(const Status& st, const std::vector<Error>& targets) {
  if (st.ok() || Matches(st.error(), targets)) return Ok();
  return st;
}

bool Destroy::Gone(const Error& err, const std::vector<Error>& targets) const {
  return !sent_ && Matches(err, targets);
}

Status Destroy::Deleted(const Status& st, const std::vector<Error>& targets) const {
  // Success passes through unmarked, sent or not.
  if (st.ok()) return st;
  return gone::Deleted(sent_ ? Marked(st.error()) : st.error(), targets);
}

Error ListedUnread(std::string_view what, const Error& err) {
  return Error::Wrapping(fmt::format("could not read {}, which the platform lists: {}", what, err.Message()),
                         {err, Listed()});
}

std::pair<std::string, std::string> Warning(std::string_view name, std::string_view id) {
  return {fmt::format("{} not found", name),
          fmt::format(
              "{}{}{} was not found on the platform: it may have been deleted outside Terraform. "
              "Terraform removes it from state and plans to create it again.",
              name, id.empty() ? "" : " ", id)};
}

std::pair<std::string, std::string> AfterWrite(std::string_view name, std::string_view id, bool created) {
  return tfplugin::value::NotReadBack(name, id, created);
}

}  // namespace tivrak::provider::common::gone
