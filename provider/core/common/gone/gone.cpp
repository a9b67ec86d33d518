#include "provider/core/common/gone/gone.h"

#include <fmt/format.h>

#include "tfplugin/value/path.h"

namespace tivrak::provider::common::gone {

namespace {

const Error& Sent() {
  static const Error kSent = Error::New("after the destroy's own request");
  return kSent;
}

}  // namespace

bool Matches(const Error& err, const std::vector<Error>& targets) {
  if (Is(err, Sent())) return false;
  for (const Error& target : targets) {
    if (Is(err, target)) return true;
  }
  return false;
}

Status Deleted(const Status& st, const std::vector<Error>& targets) {
  if (st.ok() || Matches(st.error(), targets)) return Ok();
  return st;
}

Error AfterSend(const Error& err) { return Error::Wrapping(err.Message(), {err, Sent()}); }

Status AfterSend(const Status& st) {
  if (st.ok()) return st;
  return AfterSend(st.error());
}

std::pair<std::string, std::string> Warning(std::string_view name, std::string_view id) {
  return {fmt::format("{} not found", name),
          fmt::format(
              "{}{}{} was not found on the platform: it may have been deleted outside Terraform. Terraform "
              "removes it from state and plans to create it again.",
              name, id.empty() ? "" : " ", id)};
}

std::pair<std::string, std::string> AfterWrite(std::string_view name, std::string_view id, bool created) {
  return tfplugin::value::NotReadBack(name, id, created);
}

}  // namespace tivrak::provider::common::gone
