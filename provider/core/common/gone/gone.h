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

// Whether `err` matches (Is) one of `targets`; a failure after a delete's own request
// (Destroy) matches none.
bool Matches(const Error& err, const std::vector<Error>& targets);

// The outcome of a delete that sends nothing to follow: a failure matching one of `targets` says
// the object (or what it hangs on) is gone already, which is where the delete wants it, so it is
// Ok; any other is kept.
Status Deleted(const Status& st, const std::vector<Error>& targets);

// One delete's own request (a deactivation, a delete), as state of the delete. A delete the base
// runs has one in its operation (typed::Op and schemamap::Op, their `Sent()`); a delete composed
// by hand holds one for the call, given by schemamap::RunDelete to a step that returns Status, and
// hands it by reference to what it calls. The delete says Sent() once, where the request goes out.
// Until then a failure matching a gone target is the object gone already, which is where the
// delete wants it; from then on every failure is marked by itself: a "not found" while the delete
// follows its request is a read that failed, since the request may still be pending. A marked
// failure keeps its text and what it wraps, but matches no gone target (Matches), so no later
// step takes it as done either. A delete that makes another request once its wait saw the first
// one end says Settled() before it: that request finding the object gone is done again.
class Destroy {
 public:
  void Sent() { sent_ = true; }
  void Settled() { sent_ = false; }
  // Whether `err` says the object is gone already: nothing sent yet, and it matches a target.
  bool Gone(const Error& err, const std::vector<Error>& targets) const;
  // The delete's outcome: Ok when it failed because the object is gone already; any other
  // failure as it is, marked once the request went out.
  Status Deleted(const Status& st, const std::vector<Error>& targets) const;

 private:
  bool sent_ = false;
};

// The failure of a read of what the object lists (its latest version, a pending change, an
// activation the list names), a 404 too: the object is there, so the refresh fails naming `what`
// and keeps it, instead of taking it for gone and planning it again. "could not read <what>, which
// the platform lists: <err>", wrapping `err`, but matching no gone target (Matches).
Error ListedUnread(std::string_view what, const Error& err);

// Summary "<name> not found" and a detail naming the object by `id` (may be empty).
std::pair<std::string, std::string> Warning(std::string_view name, std::string_view id);

// The error of a read after a create (`created`) or an update that finds the object gone: the
// write went through, so it is not gone but not shown yet, and Terraform keeps it (a created
// object tainted, to be replaced). Summary "<name> not found", a detail naming it by `id`.
std::pair<std::string, std::string> AfterWrite(std::string_view name, std::string_view id, bool created);

}  // namespace tivrak::provider::common::gone
