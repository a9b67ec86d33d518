#include "provider/products/truvam/cache.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <mutex>

#include "provider/core/meta/meta.h"

namespace tivrak::provider::products::truvam {

namespace {

// One lock per key: a fetch of one configuration's list does not hold up the others.
std::shared_ptr<std::mutex> KeyLock(const std::string& key) {
  static std::mutex guard;
  static std::map<std::string, std::shared_ptr<std::mutex>> locks;
  std::lock_guard lock(guard);
  auto& mu = locks[key];
  if (!mu) mu = std::make_shared<std::mutex>();
  return mu;
}

struct Row {
  const char* name;      // the look-up, first part of its key and its logger's name
  const char* id_key;    // the entry member holding the ID
  const char* calling;   // "{}" the error's text
  const char* store_failed;
  const char* found;     // config, version, policy, ID
  const char* missing;   // ID
};

// The first entry whose `id_key` is the text `id`.
Result<api::Object> Filter(const Row& row, const json::List<api::Object>& entries, const api::PolicyVersion& at,
                           const std::string& id, apiclient::log::Interface& log) {
  for (const api::Object& entry : entries) {
    auto it = entry.find(row.id_key);
    if (it == entry.end() || it->second.kind() != json::Any::Kind::kString || it->second.AsString() != id) {
      continue;
    }
    log.Debug(fmt::format(fmt::runtime(row.found), at.ConfigID, at.Version, at.SecurityPolicyID, id));
    return entry;
  }
  return Error::New(fmt::format(fmt::runtime(row.missing), id));
}

template <typename ListRequest, typename ListResponse, typename Request, typename One, typename All>
Result<api::Object> LookUp(const appsec::Step& f, const Row& row, const Request& req, const std::string& id,
                           json::List<api::Object> ListResponse::*entries, One one, All all) {
  std::shared_ptr<apiclient::log::Interface> log = f.meta->Log({"Truvam", row.name});
  std::shared_ptr<api::Truvam> client = f.meta->Client()->Get(api::Client);
  const std::string key = ListKey(row.name, req.ConfigID, req.Version, req.SecurityPolicyID);
  ListResponse list;
  Status cached = f.cache->Get(Bucket(), key, list);
  if (cached.ok()) return Filter(row, list.*entries, req, id, *log);
  if (Is(cached.error(), cache::ErrDisabled)) return ((*client).*one)(f.ctx, req);

  std::shared_ptr<std::mutex> mu = KeyLock(key);
  std::lock_guard lock(*mu);
  struct Unlocking {
    apiclient::log::Interface& log;
    ~Unlocking() { log.Debug("Unlocking mutex"); }
  } unlocking{*log};
  cached = f.cache->Get(Bucket(), key, list);
  if (cached.ok()) return Filter(row, list.*entries, req, id, *log);
  if (!Is(cached.error(), cache::ErrEntryNotFound) && !Is(cached.error(), cache::ErrDisabled)) {
    log->Error(fmt::format("error reading from cache: {}", cached.error().Message()));
    return cached.error();
  }
  ListRequest whole;
  whole.ConfigID = req.ConfigID;
  whole.Version = req.Version;
  whole.SecurityPolicyID = req.SecurityPolicyID;
  Result<ListResponse> fetched = ((*client).*all)(f.ctx, whole);
  if (!fetched.ok()) {
    log->Error(fmt::format(fmt::runtime(row.calling), fetched.error().Message()));
    return fetched.error();
  }
  // The list answers this read whether or not it could be kept.
  if (Status stored = f.cache->Set(Bucket(), key, *fetched); !stored.ok() && !Is(stored.error(), cache::ErrDisabled)) {
    log->Error(fmt::format(fmt::runtime(row.store_failed), stored.error().Message()));
  }
  return Filter(row, (*fetched).*entries, req, id, *log);
}

}  // namespace

const cache::BucketName& Bucket() {
  static const cache::BucketName bucket("truvam");
  return bucket;
}

void Forget(const appsec::Step& f, std::string_view lookup, int64_t config_id, int64_t version,
            std::string_view policy_id) {
  // A miss is what a later read should see anyway; a disabled cache holds nothing.
  (void)f.cache->Delete(Bucket(), ListKey(lookup, config_id, version, policy_id));
}

std::string ListKey(std::string_view lookup, int64_t config_id, int64_t version, std::string_view policy_id) {
  return fmt::format("{}:{}:{}:{}", lookup, config_id, version, policy_id);
}

#define TRUVAM_LOOKUP(kind_, id_, entries_, name_, id_key_, calling_, stored_, found_, missing_)             \
  Result<api::Object> Get##kind_(const appsec::Step& f, const api::Get##kind_##Request& r) {                  \
    static const Row row{name_, id_key_, calling_, stored_, found_, missing_};                                \
    return LookUp<api::Get##kind_##ListRequest>(f, row, r, r.id_, &api::Get##kind_##ListResponse::entries_, \
                                                &api::Truvam::Get##kind_, &api::Truvam::Get##kind_##List);    \
  }

TRUVAM_LOOKUP(BotDetectionAction, DetectionID, Actions, "getBotDetectionAction", "detectionId",
              "calling 'GetBotDetectionActionList': {}", "error caching botDetectionActions into cache: {}",
              "Found bot detection action for config {} version {} security policy {} bot detection {}",
              "BotDetectionAction with id: {} does not exist")
TRUVAM_LOOKUP(CustomBotCategoryAction, CategoryID, Actions, "getCustomBotCategoryAction", "categoryId",
              "calling 'GetCustomBotCategoryActionList': {}",
              "error caching customBotCategoryActions into cache: {}",
              "Found custom bot category action for config {} version {} security policy {} category {}",
              "CustomBotCategoryAction with id: {} does not exist")
TRUVAM_LOOKUP(TivrakBotCategoryAction, CategoryID, Actions, "getTivrakBotCategoryAction", "categoryId",
              "calling 'GetTivrakBotCategoryActionList': {}",
              "error caching tivrakBotCategoryActions into cache: {}",
              "Found tivrak bot category action for config {} version {} security policy {} category {}",
              "TivrakBotCategoryAction with id: {} does not exist")
TRUVAM_LOOKUP(TransactionalEndpoint, OperationID, Operations, "getTransactionalEndpoint", "operationId",
              "calling 'GetTransactionalEndpointList': {}", "error caching transactionalEndpoints into cache: {}",
              "Found transactional endpoint for config {} version {} security policy {} operation {}",
              "TransactionalEndpoint with id: {} does not exist")
TRUVAM_LOOKUP(ContentProtectionRule, ContentProtectionRuleID, ContentProtectionRules, "getContentProtectionRule",
              "contentProtectionRuleId", "calling 'GetContentProtectionRuleListRequest': {}",
              "error caching contentProtectionRules into cache: {}",
              "Found content protection rule for config {} version {} security policy {} "
              "contentProtectionRuleId {}",
              "ContentProtectionRule with id: {} does not exist")
TRUVAM_LOOKUP(ContentProtectionJavaScriptInjectionRule, ContentProtectionJavaScriptInjectionRuleID,
              ContentProtectionJavaScriptInjectionRules, "getContentProtectionJavaScriptInjectionRule",
              "contentProtectionJavaScriptInjectionRuleId",
              "calling 'GetContentProtectionJavaScriptInjectionRuleListRequest': {}",
              "error caching contentProtectionJavaScriptInjectionRules into cache: {}",
              "Found content protection javascript injection rule for config {} version {} security policy {} "
              "contentProtectionJavaScriptInjectionRuleId {}",
              "ContentProtectionJavaScriptInjectionRule with id: {} does not exist")
#undef TRUVAM_LOOKUP

}  // namespace tivrak::provider::products::truvam
