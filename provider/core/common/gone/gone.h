// An object gone on the platform: a read that fails with one of the API's not-found errors
// removes it from state with one warning naming it, so the next plan creates it again (a refresh
// error would block every plan until the user edits the state by hand). The read that ends a
// create or an update never removes it: what it just wrote is not gone, only not shown yet.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/result.h"

namespace tivrak::provider::common::gone {

// Whether `err` matches (Is) one of `targets`; an error marked AfterSend matches none.
bool Matches(const Error& err, const std::vector<Error>& targets);

// A delete's outcome: a failure matching one of `targets` says the object (or what it hangs on)
// is gone already, which is where the delete wants it, so it is Ok; any other is kept.
Status Deleted(const Status& st, const std::vector<Error>& targets);

// The failure of a wait for a request the destroy sent itself (a deactivation, a delete). Until
// the wait has seen the request end, a "not found" is a read that failed, not the object gone:
// the request may still be pending. The error keeps its text and what it wraps, but no longer
// matches any gone target, so no delete takes it as done.
Error AfterSend(const Error& err);
Status AfterSend(const Status& st);
template <typename T>
Result<T> AfterSend(Result<T> r) {
  if (r.ok()) return r;
  return AfterSend(r.error());
}

// Summary "<name> not found" and a detail naming the object by `id` (may be empty).
std::pair<std::string, std::string> Warning(std::string_view name, std::string_view id);

// The error of a read after a create (`created`) or an update that finds the object gone: the
// write went through, so it is not gone but not shown yet, and Terraform keeps it (a created
// object tainted, to be replaced). Summary "<name> not found", a detail naming it by `id`.
std::pair<std::string, std::string> AfterWrite(std::string_view name, std::string_view id, bool created);

}  // namespace tivrak::provider::common::gone
