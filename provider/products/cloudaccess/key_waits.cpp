// The access key's waits: creation requests followed to an active version, and deletions
// followed until the platform no longer lists what was deleted. Every pause ends at once when
// the operation's context does.
#include <fmt/format.h>

#include "base/rehearsal.h"
#include "provider/core/retry/poll.h"
#include "provider/products/cloudaccess/key.h"

namespace tivrak::provider::products::cloudaccess::key {

using framework::Int64;
using framework::String;

namespace {

// Shared by key and version creation. Only the summary tells the two apart, through StatusRead's
// failed_summary.
constexpr const char* kProcessingFailed =
    "Processing failed, retry the terraform apply and verify you've properly formatted the resource arguments.";

// The context's own error comes first, so a wait that was cut short says "context deadline
// exceeded" or "context canceled" and not whatever the last call returned. The text is empty if
// neither error exists.
std::string EndReason(const Context& ctx, const std::optional<Error>& poll_error) {
  if (std::optional<Error> e = ctx.Err()) return e->Message();
  return poll_error ? poll_error->Message() : "";
}

// What one status read says: still working (nullopt), or the version the request made.
using Made = std::optional<api::KeyVersion>;
// Lets AwaitCreation serve both kinds of request, which differ only in the status call, the
// summary for a failure and where the version is found. The processing type decides whether the
// request is done, and a done request with an empty Made is treated as an error.
struct StatusRead {
  std::function<Result<std::pair<api::ProcessingType, Made>>(const Context&)> read;
  const char* failed_summary;
  bool* failed = nullptr;  // set when the platform reports the request failed
};

// The answered pause, then a status read every interval until the request is done and its
// version active; the version's slot then takes its number and GUID.
Status AwaitCreation(const Waiter& w, int64_t retry_after_ms, const StatusRead& status, KeyModel& m, Slot slot) {
  // A negative pause counts as 0. An error from the sleep means the context ended first, and it is
  // reported as a timeout before any status read is made.
  if (Status paused = w.ctx.Sleep(std::chrono::milliseconds(std::max<int64_t>(retry_after_ms, 0))); !paused.ok()) {
    return w.op.AddError("reached activation timeout", paused.error().Message());
  }
  // Poll's error carries only the summary, so the full problem is kept here to be reported with
  // its detail once the polling ends.
  std::optional<Problem> failure;
  // A call cut short by the end of the context is that end, not a failed read.
  auto fail = [&](Problem p) -> retry::Fetched<std::optional<api::AccessKeyVersion>> {
    if (w.ctx.Done()) return Error::New(p.summary);
    failure = std::move(p);
    return Error::New(failure->summary);
  };
  // Each round yields an empty optional while the request is unfinished, or the version once it is
  // done. Polling goes on until that version is active, and an error from fn ends it without
  // another round.
  retry::Fetched<std::optional<api::AccessKeyVersion>> out = retry::Poll<std::optional<api::AccessKeyVersion>>(
      w.ctx,
      {.fn = [&](const Context& c) -> retry::Fetched<std::optional<api::AccessKeyVersion>> {
         // The status is read again in every round, even after the request is done and only the
         // version's activation is awaited.
         auto st = status.read(c);
         if (!st.ok()) return fail({"could not read access key from API", st.error().Message()});
         const auto& [processing, made] = *st;
         if (processing == api::kProcessingFailed) {
           // Set before fail(), so the caller learns that the platform refused the request even if
           // the context has ended and the error reads as a timeout. Other failures leave the flag
           // untouched.
           if (status.failed) *status.failed = true;
           return fail({status.failed_summary, kProcessingFailed});
         }
         // Any status other than failed or done counts as still working, including one this code
         // does not know.
         if (processing != api::kProcessingDone) return std::optional<api::AccessKeyVersion>();
         if (!made) return fail({"could not read access key from API", "the finished request names no key version"});
         auto version = w.client.GetAccessKeyVersion(c, {made->AccessKeyUID, made->Version});
         if (!version.ok()) return fail({"could not read access key from API", version.error().Message()});
         return std::optional<api::AccessKeyVersion>(*std::move(version));
       },
       .should_retry_data = [](std::optional<api::AccessKeyVersion> v) { return !v || v->DeploymentStatus != api::kActive; },
       .interval = w.interval});
  // Must come before the timeout check: a recorded failure also leaves out without a usable value
  // and would otherwise be reported as a timeout.
  if (failure) return w.op.AddError(failure->summary, failure->detail);
  // Covers an error, no value, and a value that is an empty optional, so the double dereference
  // below always has a version.
  if (!out.ok() || !out.value || !*out.value) {
    return w.op.AddError("reached activation timeout", EndReason(w.ctx, out.error));
  }
  const api::AccessKeyVersion& v = **out.value;
  // The slot must already exist in the model. Only its version and GUID change, while its key id,
  // secret and primary mark stay as planned.
  CredentialsModel& c = *SlotOf(m, slot);
  c.version = Int64::Known(v.Version);
  c.version_guid = String::Known(v.VersionGUID);
  return Ok();
}

// Lists every interval, the first time at once, until `listed` says the object is gone.
template <typename Answer>
Status AwaitGone(const Waiter& w, const std::function<Result<Answer>(const Context&)>& list,
                 const std::function<bool(const Answer&)>& listed, const char* list_failed,
                 const std::function<std::string(const std::string&)>& terminated) {
  // Holds a list call that failed by itself. It stays empty when the context has ended, so that
  // case falls through to "deletion terminated".
  std::optional<Error> failure;
  retry::Fetched<bool> out = retry::Poll<bool>(
      w.ctx, {.fn = [&](const Context& c) -> retry::Fetched<bool> {
                Result<Answer> got = list(c);
                if (!got.ok()) {
                  if (!c.Done()) failure = got.error();
                  return got.error();
                }
                // The polled value is "gone", the opposite of "listed", and polling repeats while
                // it is false.
                return !listed(*got);
              },
              .should_retry_data = [](bool gone) { return !gone; },
              .interval = w.interval});
  if (failure) return w.op.AddAPIError(list_failed, *failure);
  if (!out.ok() || !out.value) return w.op.AddError("deletion terminated", terminated(EndReason(w.ctx, out.error)));
  return Ok();
}

}  // namespace

// Follows a request that creates a key together with its first version. On success the model holds
// the key's UID and the slot its version and GUID. If failed is given, it is set when the platform
// reports the request as failed.
Status AwaitKey(const Waiter& w, const api::CreateAccessKeyResponse& answer, KeyModel& m, Slot slot,
                bool* failed) {
  const int64_t request = answer.RequestID;
  return AwaitCreation(
      w, answer.RetryAfter,
      {[&](const Context& c) -> Result<std::pair<api::ProcessingType, Made>> {
         TIVRAK_ASSIGN_OR_RETURN(api::GetAccessKeyStatusResponse st, w.client.GetAccessKeyStatus(c, {request}));
         if (st.ProcessingStatus != api::kProcessingDone) return std::pair{st.ProcessingStatus, Made()};
         // A finished request that lacks either part gives an empty Made, which AwaitCreation
         // turns into an error instead of polling on.
         if (!st.AccessKey || !st.AccessKeyVersion) return std::pair{st.ProcessingStatus, Made()};
         // Written as soon as the request is done, before the version is active, so the model
         // already knows the key's UID if the wait for activation then fails or times out.
         m.access_key_uid = Int64::Known(st.AccessKey->AccessKeyUID);
         api::KeyVersion made = *st.AccessKeyVersion;
         made.AccessKeyUID = st.AccessKey->AccessKeyUID;  // the key link names the key
         return std::pair{st.ProcessingStatus, Made(made)};
       },
       "access key creation failed", failed},
      m, slot);
}

// Like AwaitKey, but for a version added to an existing key, so it leaves the model's key UID
// alone and takes the version link as answered.
Status AwaitVersion(const Waiter& w, const api::CreateAccessKeyVersionResponse& answer, KeyModel& m, Slot slot,
                    bool* failed) {
  const int64_t request = answer.RequestID;
  return AwaitCreation(
      w, answer.RetryAfter,
      {[&](const Context& c) -> Result<std::pair<api::ProcessingType, Made>> {
         TIVRAK_ASSIGN_OR_RETURN(api::GetAccessKeyVersionStatusResponse st,
                                 w.client.GetAccessKeyVersionStatus(c, {request}));
         return std::pair{st.ProcessingStatus, Made(st.AccessKeyVersion)};
       },
       "access key version creation failed", failed},
      m, slot);
}

// Deletes one version, reads it once, and lists the key's versions only if that read shows the
// deletion as pending.
Status DeleteKeyVersion(const Waiter& w, int64_t key, int64_t version) {
  Rehearsal::Filled(w.ctx, "AccessKeyUID", "the key's ID in state");
  Rehearsal::Filled(w.ctx, "Version", "the version the state holds in the slot");
  if (auto deleted = w.client.DeleteAccessKeyVersion(w.ctx, {key, version}); !deleted.ok()) {
    return w.op.AddAPIError(fmt::format("delete access key version {} failed", version), deleted.error());
  }
  // Reached only after the platform accepted the delete. The error returns between here and
  // Settled() skip that call.
  w.op.Sent();
  auto got = w.client.GetAccessKeyVersion(w.ctx, {key, version});
  // Any error from this read ends the deletion with an error, even though the delete itself was
  // accepted.
  if (!got.ok())
    return w.op.AddAPIError(fmt::format("get access key version {} failed", version), got.error());
  if (got->DeploymentStatus == api::kPendingDeletion) {
    // The answer type is spelled out because it cannot be deduced from lambdas passed as
    // std::function parameters.
    TIVRAK_RETURN_IF_ERROR(AwaitGone<api::ListAccessKeyVersionsResponse>(
        w, [&](const Context& c) { return w.client.ListAccessKeyVersions(c, {key}); },
        [&](const api::ListAccessKeyVersionsResponse& l) {
          return std::any_of(l.AccessKeyVersions.begin(), l.AccessKeyVersions.end(),
                             [&](const api::AccessKeyVersion& v) { return v.Version == version; });
        },
        "list access key versions failed", [](const std::string& reason) { return reason; }));
  }
  // The version is gone: the delete's next request finds the key gone, or not, on its own.
  w.op.Settled();
  return Ok();
}

// Sends no delete itself, it only lists the keys until this UID is absent. The reason for an ended
// wait is dropped in favour of one fixed text.
Status AwaitKeyGone(const Waiter& w, int64_t key) {
  return AwaitGone<api::ListAccessKeysResponse>(
      w, [&](const Context& c) { return w.client.ListAccessKeys(c, {}); },
      [&](const api::ListAccessKeysResponse& l) {
        return std::any_of(l.AccessKeys.begin(), l.AccessKeys.end(),
                           [&](const api::AccessKeyResponse& k) { return k.AccessKeyUID == key; });
      },
      "list access keys failed",
      [](const std::string&) { return std::string("context terminated the wait for deletion to finish"); });
}

}  // namespace tivrak::provider::products::cloudaccess::key
