/*
 * Finds one protected operation of a security policy, going through the response cache.
 * GetProtectedOperation asks the cache for the policy's list: a cache that is off leads to a read
 * of the single operation, a missing entry to a list fetch stored under the same key, and another
 * cache error ends the look-up. Each answer passes through FilterProtectedOperation, which turns
 * an absent ID into ErrProtectedOperationNotFound. Code that writes an operation must call
 * ForgetProtectedOperations afterwards, or the cached list keeps answering with the old settings.
 */
#include "provider/products/accountprotection/core.h"

#include <fmt/format.h>

#include <mutex>

#include "apiclient/errs/problem.h"
#include "provider/core/meta/meta.h"

namespace tivrak::provider::products::accountprotection {

namespace kelvor = apiclient::kelvor;

namespace {

// Held while a missing list is fetched and stored, for every key alike.
std::mutex& ListLock() {
  static std::mutex mu;
  return mu;
}

// Configuration 7, version 3 and policy "pol" give "kelvorGetProtectedOperations:7:3:pol". Reading
// and forgetting must build the same text, so both go through here.
std::string ProtectedOperationsKey(int64_t config_id, int64_t version, std::string_view policy_id) {
  return fmt::format("kelvorGetProtectedOperations:{}:{}:{}", config_id, version, policy_id);
}

}  // namespace

// Two errors are needed because a vanished operation shows itself in two ways: a read by ID can
// answer 404, while a list simply lacks it.
const std::vector<Error>& Gone() {
  static const std::vector<Error> gone = {apiclient::errs::StatusTarget(404), ErrProtectedOperationNotFound};
  return gone;
}

const cache::BucketName& Bucket() {
  static const cache::BucketName bucket("accountprotection");
  return bucket;
}

Frame::Frame(const Context& ctx, const tfplugin::sdk::Meta& meta, std::string_view name,
             schemamap::StepNotes& notes)
    : ClientFrame(ctx, meta, name, kProduct, kelvor::Client, notes) {}

tfplugin::sdk::Schema ConfigID() {
  return tfplugin::sdk::Int().Required().Description("Identifies a security configuration.");
}
tfplugin::sdk::Schema PolicyID() {
  return tfplugin::sdk::String().Required().Description("Identifies a security policy.");
}


Result<kelvor::Object> FilterProtectedOperation(const kelvor::ListProtectedOperationsResponse& list,
                                                int64_t config_id, int64_t version,
                                                const std::string& policy_id, const std::string& operation_id,
                                                apiclient::log::Interface& log) {
  for (const kelvor::Object& op : list.Operations) {
    auto id = op.find("operationId");
    // The kind is tested before AsString, so an ID stored as the number 5 is skipped and does not
    // match the text "5".
    if (id == op.end() || id->second.kind() != json::Any::Kind::kString ||
        id->second.AsString() != operation_id) {
      continue;
    }
    log.Debugf("Found kelvor protected operation for config {} version {} security policy {} operation {}",
               config_id, version, policy_id, operation_id);
    // The caller gets its own copy, which stays valid after the list is destroyed.
    return op;
  }
  // The text carries the ID for the user, while the wrapped error is what Is() and Gone() match
  // on.
  return Error::Wrapping(fmt::format("ProtectedOperation with id: {} does not exist", operation_id),
                         {ErrProtectedOperationNotFound});
}

Result<kelvor::Object> GetProtectedOperation(const ClientFrame& f, int64_t config_id, int64_t version,
                                             const std::string& policy_id, const std::string& operation_id) {
  std::shared_ptr<apiclient::log::Interface> log =
      f.meta->Log({std::string(kProduct), "cache-getProtectedOperations"});
  const std::string key = ProtectedOperationsKey(config_id, version, policy_id);
  kelvor::ListProtectedOperationsResponse list;
  Status cached = f.cache->Get(Bucket(), key, list);
  if (cached.ok()) return FilterProtectedOperation(list, config_id, version, policy_id, operation_id, *log);

  kelvor::OperationRequest one;
  one.ConfigID = config_id;
  one.Version = version;
  one.SecurityPolicyID = policy_id;
  // With no cache to fill, a whole list would be fetched for one operation and then thrown away,
  // so only the one asked for is read.
  if (Is(cached.error(), cache::ErrDisabled)) {
    one.OperationID = operation_id;
    Result<kelvor::ListProtectedOperationsResponse> got = f.api->GetProtectedOperationByID(f.ctx, one);
    if (!got.ok()) {
      log->Errorf("error getting response from GetProtectedOperationByID : {}", got.error().Message());
      return got.error();
    }
    return FilterProtectedOperation(*got, config_id, version, policy_id, operation_id, *log);
  }
  // Only a plain miss goes on to the fetch; a cache that fails otherwise ends the look-up with its
  // own error.
  if (!Is(cached.error(), cache::ErrEntryNotFound)) {
    log->Errorf("error reading from cache: {}", cached.error().Message());
    return cached.error();
  }

  std::lock_guard lock(ListLock());
  // Declared after the lock and so destroyed before it: the line is logged on each way out, while
  // the mutex is still held.
  struct Unlocking {
    apiclient::log::Interface& log;
    ~Unlocking() { log.Debug("Unlocking mutex"); }
  } unlocking{*log};
  Result<kelvor::ListProtectedOperationsResponse> fetched = f.api->ListProtectedOperations(f.ctx, one);
  if (!fetched.ok()) {
    log->Errorf("calling 'ListProtectedOperations': {}", fetched.error().Message());
    return fetched.error();
  }
  // A cache that reports itself disabled here does not spoil the answer: the fetched list is still
  // searched below.
  if (Status stored = f.cache->Set(Bucket(), key, *fetched);
      !stored.ok() && !Is(stored.error(), cache::ErrDisabled)) {
    log->Errorf("error caching protectedOperations into cache: {}", stored.error().Message());
    return stored.error();
  }
  return FilterProtectedOperation(*fetched, config_id, version, policy_id, operation_id, *log);
}

void ForgetProtectedOperations(const ClientFrame& f, int64_t config_id, int64_t version,
                               const std::string& policy_id) {
  // A miss is what a later read should see anyway; a disabled cache holds nothing.
  (void)f.cache->Delete(Bucket(), ProtectedOperationsKey(config_id, version, policy_id));
}

}  // namespace tivrak::provider::products::accountprotection
