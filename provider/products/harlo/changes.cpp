// Following an enrollment's pending change: its ID, the challenges it waits for, and the waits
// of create, update and domain validation.
#include <fmt/format.h>

#include <algorithm>

#include "apiclient/harlo/harlo.h"
#include "apiclient/log/log.h"
#include "provider/products/harlo/harlo.h"
#include "provider/products/harlo/shared.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::provider::products::harlo {

namespace api = apiclient::harlo;
namespace sdk = tfplugin::sdk;

Result<int64_t> GetChangeIDFromLocation(std::string_view location) {
  return api::GetIDFromLocation(location);
}

// Takes the first change of the list and ignores the rest, so locations ending in 7 and 8 give 7.
// An empty list gives ErrNoPendingChanges, which callers test with Is to tell an idle enrollment
// from a location that does not parse.
Result<int64_t> GetChangeIDFromPendingChanges(const std::vector<api::PendingChange>& changes) {
  if (changes.empty()) return ErrNoPendingChanges;
  return GetChangeIDFromLocation(changes.front().Location);
}

// Identifies a challenge by its domain alone, so a new path or response body for the same domain
// leaves the hash unchanged. A value that is not a map, or whose domain is not a string, hashes to
// 0.
int HashFromChallengesMap(const sdk::Val& v) {
  if (v.kind() != sdk::Val::Kind::kMap) return 0;
  const sdk::Val& domain = v["domain"];
  return domain.kind() == sdk::Val::Kind::kString ? sdk::HashString(domain.String()) : 0;
}

// Sorts the open challenges by type, keeping the service's order within each list. A validated
// domain is dropped with all its challenges, and of the other domains just the pending ones are
// taken. A challenge of a type other than dns-01 or http-01 lands in neither list.
Challenges SplitChallenges(const api::DVArray& dv) {
  Challenges out;
  for (const api::DV& d : dv.DV) {
    if (d.ValidationStatus == "VALIDATED") continue;
    for (const api::Challenge& c : d.Challenges) {
      if (c.Status != "pending") continue;
      sdk::Val entry(std::map<std::string, sdk::Val>{
          {"full_path", c.FullPath}, {"response_body", c.ResponseBody}, {"domain", d.Domain}});
      if (c.Type == "dns-01") out.dns.push_back(entry);
      if (c.Type == "http-01") out.http.push_back(entry);
    }
  }
  return out;
}

namespace {

// Decides when WaitForVerification may stop. Missing status information counts as not final, so
// polling goes on. The statuses that wait for input are final only once the service lists an input
// it accepts: coordinate-domain-validation with an empty AllowedInput is read again.
bool Final(const api::Change& change) {
  if (!change.StatusInfo) return false;
  const std::string& s = change.StatusInfo->Status;
  if (s == "complete" || s == "wait-review-cert-warning") return true;
  // The service spells the domain-validation status both ways.
  const bool waits_for_input = s == "coordinate-domain-validation" || s == "coodinate-domain-validation" ||
                               s == "wait-upload-third-party";
  return waits_for_input && !change.AllowedInput.empty();
}

// Pre-verification warnings the change stopped on: acknowledged when allowed, else the failure.
Status HandlePreVerification(const Context& ctx, const apiclient::log::Interface& log, api::HARLO& client,
                             int64_t enrollment_id, int64_t change_id, bool acknowledge,
                             const std::vector<std::string>& auto_approve) {
  Result<api::PreVerificationWarnings> w =
      client.GetChangePreVerificationWarnings(ctx, {enrollment_id, change_id});
  if (!w.ok()) {
    // A 404 means there is nothing to acknowledge, so the caller's wait carries on instead of
    // failing.
    if (!Is(w.error(), api::ErrNotFound)) return w.error();
    log.Debug("Skipping due to 404 status on get pre-verification warnings");
    return Ok();
  }
  log.Debugf("Pre-verification warnings: {}", w->Warnings);
  if (w->Warnings.empty()) {
    log.Debug("Skipping due to empty warnings");
    return Ok();
  }
  // With neither the flag nor a list of approved warnings nobody has consented, so the wait ends
  // with the warnings in the error text.
  if (!acknowledge && auto_approve.empty()) {
    return Error::New(fmt::format(
        "enrollment pre-verification returned warnings and the enrollment cannot be validated. Please fix "
        "the issues "
        "or set acknowledge_pre_verification_warnings flag to true then run 'terraform apply' again: {}",
        w->Warnings));
  }
  // The flag takes precedence: when it is set, the list is not consulted and whatever was warned
  // of is acknowledged. Otherwise CanApproveWarnings must accept the warnings first.
  if (!acknowledge) TIVRAK_RETURN_IF_ERROR(CanApproveWarnings(auto_approve, w->Warnings));
  return client.AcknowledgePreVerificationWarnings(ctx, Acknowledge(enrollment_id, change_id));
}

// Reads the change every `interval` until `done` holds for its status information; a pause cut
// short ends the wait with the status last read.
template <typename Done>
Result<api::StatusInfo> WaitForChange(const Context& ctx, api::HARLO& client, int64_t enrollment_id,
                                      int64_t change_id, Duration interval, Done done) {
  // Stays empty until a read succeeds, which lets ChangeReadFailed choose between naming the last
  // status and saying that none could be read.
  std::optional<std::string> seen;
  for (;;) {
    Result<api::Change> change = client.GetChangeStatus(ctx, {enrollment_id, change_id});
    if (!change.ok()) return ChangeReadFailed(ctx, seen, change.error());
    TIVRAK_ASSIGN_OR_RETURN(api::StatusInfo s, StatusInfoOf(ctx, *change, enrollment_id, change_id));
    seen = s.Status;
    // Tested before the pause, so a change that already satisfies the condition returns after a
    // single read.
    if (done(s)) return s;
    if (Status slept = ctx.Sleep(interval); !slept.ok()) {
      return Errorf("retry timeout reached: incorrect status of a change: {}, {}", s.Status,
                    Text{slept.error()});
    }
  }
}

}  // namespace

// Words a failed read for WaitForChange. An ended context takes precedence over the error of the
// read itself, and the last status is quoted if there was one.
Error ChangeReadFailed(const Context& ctx, const std::optional<std::string>& seen, const Error& err) {
  // A read that the end of the context cut short ends the wait as a pause would have.
  if (std::optional<Error> ended = ctx.Err()) {
    if (seen) return Errorf("retry timeout reached: incorrect status of a change: {}, {}", *seen, Text{*ended});
    return Errorf("could not get change status: {}", Text{*ended});
  }
  return Errorf("could not get change status: {}", Text{err});
}

// Follows the enrollment's first pending change until Final holds, answering pre-verification
// warnings on the way. An enrollment without a pending change succeeds at once. The change ID is
// looked up once and used for all later reads.
Status WaitForVerification(const Context& ctx, const apiclient::log::Interface& log, api::HARLO& client,
                           int64_t enrollment_id, bool acknowledge,
                           const std::vector<std::string>& auto_approve, Duration interval) {
  TIVRAK_ASSIGN_OR_RETURN(api::Enrollment enrollment, client.GetEnrollment(ctx, {enrollment_id}));
  Result<int64_t> change_id = GetChangeIDFromPendingChanges(enrollment.PendingChanges);
  if (!change_id.ok()) {
    if (!Is(change_id.error(), ErrNoPendingChanges)) return change_id.error();
    log.Debug("No pending changes found on the enrollment");
    return Ok();
  }
  const auto read = [&]() -> Result<api::Change> {
    Result<api::Change> got = client.GetChangeStatus(ctx, {enrollment_id, *change_id});
    // A read that the end of the context cut short ends the wait as a pause would have.
    if (!got.ok() && ctx.Done()) return Errorf("change status context terminated: {}", *ctx.Err());
    return got;
  };
  TIVRAK_ASSIGN_OR_RETURN(api::Change change, read());
  // A change that is final on the first read skips the loop, with no pause. Otherwise the warnings
  // and the error are examined on the reads made inside the loop, each after one interval.
  while (!Final(change)) {
    if (Status slept = ctx.Sleep(interval); !slept.ok()) {
      return Errorf("change status context terminated: {}", slept.error());
    }
    TIVRAK_ASSIGN_OR_RETURN(change, read());
    // There is nothing to examine yet; Final is false for such a change, so the loop pauses and
    // reads again.
    if (!change.StatusInfo) continue;
    const api::StatusInfo& info = *change.StatusInfo;
    // The status alone is not enough: the acknowledgement must also be the first input the service
    // accepts, or the change is simply polled further.
    if (info.Status == "wait-review-pre-verification-safety-checks" && !change.AllowedInput.empty() &&
        change.AllowedInput.front().Type == "pre-verification-warnings-acknowledgement") {
      TIVRAK_RETURN_IF_ERROR(
          HandlePreVerification(ctx, log, client, enrollment_id, *change_id, acknowledge, auto_approve));
    }
    log.Debugf("Change status: {}", info.Status);
    // Checked before the loop condition sees this read, so a change that turned final with an
    // error description still fails the wait.
    if (info.Error && !info.Error->Description.empty()) return Error::New(info.Error->Description);
  }
  return Ok();
}

// Both conditions must hold: a target status whose State is neither awaiting-input nor completed
// keeps the wait going.
Result<api::StatusInfo> WaitForTerminalChangeStatus(const Context& ctx, api::HARLO& client,
                                                    int64_t enrollment_id, int64_t change_id,
                                                    Duration interval,
                                                    const std::vector<std::string>& targets) {
  return WaitForChange(ctx, client, enrollment_id, change_id, interval, [&targets](const api::StatusInfo& s) {
    return std::find(targets.begin(), targets.end(), s.Status) != targets.end() &&
           (s.State == "awaiting-input" || s.State == "completed");
  });
}

// Returns at the first status that differs from the given one, whichever it is, so the caller has
// to look at the status returned.
Result<api::StatusInfo> WaitUntilStatusPasses(const Context& ctx, api::HARLO& client, int64_t enrollment_id,
                                              int64_t change_id, std::string_view status, Duration interval) {
  return WaitForChange(ctx, client, enrollment_id, change_id, interval,
                       [status](const api::StatusInfo& s) { return s.Status != status; });
}

}  // namespace tivrak::provider::products::harlo
