/*
 * Answers repeated bot-management reads from lists kept in the response cache. The per-policy
 * look-ups, generated by a macro, go through LookUp, which gets the policy's whole list from
 * CachedList and picks one object with Filter; the account's catalogues go through Catalogue,
 * which narrows by name instead. CachedList reads the cache, takes the key's lock, reads again and
 * then fetches, so callers waiting for one key can use the list the first of them stored. With the
 * cache disabled it yields no list, and its callers ask the platform for just what they need.
 * Reads and Forget build their keys with ListKey, so a write must name the look-up, configuration,
 * version and policy exactly as the reads do.
 */
#include "provider/products/truvam/cache.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "base/wording.h"
#include "provider/core/meta/meta.h"

namespace tivrak::provider::products::truvam {

namespace {

// One lock per key: a fetch of one configuration's list does not hold up the others.
std::shared_ptr<std::mutex> KeyLock(const std::string& key) {
  // Guards the map alone and is released on return, so a slow fetch under one key's mutex does not
  // block callers asking for another key's.
  static std::mutex guard;
  static std::map<std::string, std::shared_ptr<std::mutex>> locks;
  std::lock_guard lock(guard);
  // The first use of a key inserts a null pointer, filled in while `guard` is still held, so two
  // callers cannot create different mutexes for one key. Entries are not erased: dropping one in
  // use would let a second fetch of the same list start beside the first.
  auto& mu = locks[key];
  if (!mu) mu = std::make_shared<std::mutex>();
  return mu;
}

// The constants of one look-up, filled by position from TRUVAM_LOOKUP, so the order of the members
// must match the macro's initialiser. `name` becomes part of the cache key: whoever changes it
// must change the name passed to Forget as well.
struct Row {
  const char* name;      // the look-up, first part of its key and its logger's name
  const char* id_key;    // the entry member holding the ID
  Wording<std::string> calling;  // "{}" the error's text
  Wording<std::string> store_failed;
  Wording<int64_t, int64_t, std::string, std::string> found;  // config, version, policy, ID
  Wording<std::string> missing;                               // ID
};

// The first entry whose `id_key` names `id` (a text, or a whole number of that decimal text).
Result<api::Object> Filter(const Row& row, const json::List<api::Object>& entries, const api::PolicyVersion& at,
                           const std::string& id, apiclient::log::Interface& log) {
  for (const api::Object& entry : entries) {
    auto it = entry.find(row.id_key);
    // An entry without the member is passed over, as is one whose ID has no text form; one odd
    // entry does not fail the look-up of another.
    if (it == entry.end()) continue;
    Result<std::string> named = apiclient::truvam::IDText(it->second);
    // The comparison is exact, so "D-1" does not find "d-1", while an entry with the number 12 is
    // found by "12".
    if (!named.ok() || *named != id) continue;
    log.Debug(row.found(at.ConfigID, at.Version, at.SecurityPolicyID, id));
    return entry;
  }
  // The wrapped ErrNotInList lets callers test for this case with `Is`, while the message keeps
  // the sentence for the user.
  return Error::Wrapping(row.missing(id), {ErrNotInList});
}

// Messages of a look-up's fetch; "{}" takes the error's text.
struct Fetching {
  Wording<std::string> calling;
  Wording<std::string> store_failed;
};

// The list kept under `key`: from the cache, else fetched with `fetch` (one caller at a time per
// key) and kept; nullopt with the cache off.
template <typename List, typename Fetch>
Result<std::optional<List>> CachedList(const appsec::Step& f, apiclient::log::Interface& log, const std::string& key,
                                       const Fetching& msg, Fetch fetch) {
  List list;
  // This read takes no lock, so once a list is kept its readers do not queue behind each other.
  Status cached = f.cache->Get(Bucket(), key, list);
  if (cached.ok()) return std::optional<List>(std::move(list));
  // Leaves before the lock, because without a cache there is no list to share and callers need not
  // take turns. Other errors, a miss among them, are left to the second read to judge.
  if (Is(cached.error(), cache::ErrDisabled)) return std::optional<List>();

  // `mu` is declared before the guard so that the mutex is still alive when the guard releases it.
  std::shared_ptr<std::mutex> mu = KeyLock(key);
  std::lock_guard lock(*mu);
  struct Unlocking {
    apiclient::log::Interface& log;
    // Runs on each way out of the function, just before `lock` is released, since locals are
    // destroyed in reverse order.
    ~Unlocking() { log.Debug("Unlocking mutex"); }
  } unlocking{log};
  // Another caller may have stored the list while this one waited for the lock. Without this
  // second read each waiting caller would fetch it again.
  cached = f.cache->Get(Bucket(), key, list);
  if (cached.ok()) return std::optional<List>(std::move(list));
  // A miss goes on to the fetch, and so does a cache switched off since the first read. Any other
  // error is returned without asking the platform.
  if (!Is(cached.error(), cache::ErrEntryNotFound) && !Is(cached.error(), cache::ErrDisabled)) {
    log.Error(fmt::format("error reading from cache: {}", cached.error().Message()));
    return cached.error();
  }
  // Runs with the key's lock held, so other callers for this key wait for its end. A failed fetch
  // stores nothing, and the next caller in line tries for itself.
  Result<List> fetched = fetch();
  if (!fetched.ok()) {
    log.Error(msg.calling(fetched.error().Message()));
    return fetched.error();
  }
  // The list answers this read whether or not it could be kept.
  if (Status stored = f.cache->Set(Bucket(), key, *fetched); !stored.ok() && !Is(stored.error(), cache::ErrDisabled)) {
    log.Error(msg.store_failed(stored.error().Message()));
  }
  return std::optional<List>(std::move(*fetched));
}

// `ListRequest` and `ListResponse` are the types of the whole-list call, while `Request` names one
// object. `entries` points to the response member that holds the objects; `one` and `all` are the
// client methods for a single read and for the list.
template <typename ListRequest, typename ListResponse, typename Request, typename One, typename All>
Result<api::Object> LookUp(const appsec::Step& f, const Row& row, const Request& req, const std::string& id,
                           json::List<api::Object> ListResponse::*entries, One one, All all) {
  std::shared_ptr<apiclient::log::Interface> log = f.meta->Log({"Truvam", row.name});
  std::shared_ptr<api::Truvam> client = f.meta->Client()->Get(api::Client);
  const std::string key = ListKey(row.name, req.ConfigID, req.Version, req.SecurityPolicyID);
  TIVRAK_ASSIGN_OR_RETURN(std::optional<ListResponse> list,
                          CachedList<ListResponse>(f, *log, key, {row.calling, row.store_failed}, [&] {
                            // The object's ID is left out on purpose: a list filtered to one
                            // object would be kept under the policy's key and make every other
                            // object of that policy look missing.
                            ListRequest whole;
                            whole.ConfigID = req.ConfigID;
                            whole.Version = req.Version;
                            whole.SecurityPolicyID = req.SecurityPolicyID;
                            return ((*client).*all)(f.ctx, whole);
                          }));
  // No list means the cache is off. The request with its ID goes to the platform, and a missing
  // object is then reported in the client's own words, without ErrNotInList.
  if (!list) return ((*client).*one)(f.ctx, req);
  return Filter(row, (*list).*entries, req, id, *log);
}

// A catalogue of the account under its fixed key, narrowed to the first entry named `name` (the
// whole catalogue when `name` is empty; no entry of that name leaves the list absent).
template <typename ListRequest, typename ListResponse, typename All>
Result<ListResponse> Catalogue(const appsec::Step& f, const char* key, const Fetching& msg, const std::string& name,
                               std::string ListRequest::*name_field, json::List<api::Object> ListResponse::*entries,
                               const char* name_key, All all) {
  // The key doubles as the logger's name. It holds no configuration, version or policy because the
  // catalogue is the same for the whole account.
  std::shared_ptr<apiclient::log::Interface> log = f.meta->Log({"Truvam", key});
  std::shared_ptr<api::Truvam> client = f.meta->Client()->Get(api::Client);
  TIVRAK_ASSIGN_OR_RETURN(std::optional<ListResponse> list,
                          CachedList<ListResponse>(f, *log, key, msg, [&] { return ((*client).*all)(f.ctx, {}); }));
  // With the cache off the name goes into the request and the platform's answer is returned as it
  // is. It may hold several entries of that name, where the cached path below returns the first.
  if (!list) {
    ListRequest req;
    req.*name_field = name;
    return ((*client).*all)(f.ctx, req);
  }
  if (name.empty()) return std::move(*list);
  ListResponse one;
  // `list` belongs to this call, so the matching entry can be moved out instead of copied.
  for (api::Object& entry : (*list).*entries) {
    auto it = entry.find(name_key);
    // The kind is checked before the text is read, so an entry whose name is not a text is
    // skipped.
    if (it != entry.end() && it->second.kind() == json::Any::Kind::kString && it->second.AsString() == name) {
      (one.*entries).push_back(std::move(entry));
      break;
    }
  }
  return one;
}

}  // namespace

// A function-local static is built at first use and is safe under concurrent first calls, so the
// bucket does not depend on the order in which globals are initialised.
const cache::BucketName& Bucket() {
  static const cache::BucketName bucket("truvam");
  return bucket;
}

// Call it after the write, not before: a read in between would fetch the old list and keep it. One
// key is dropped, so the lists of other versions and policies stay.
void Forget(const appsec::Step& f, std::string_view lookup, int64_t config_id, int64_t version,
            std::string_view policy_id) {
  // A miss is what a later read should see anyway; a disabled cache holds nothing.
  (void)f.cache->Delete(Bucket(), ListKey(lookup, config_id, version, policy_id));
}

// The first alternative is a sentence with the ID in brackets, the second is the one Filter
// builds. Both may stand inside a longer text. An ID needs at least one character out of letters,
// digits, "_" and "-", so "[]" and "a.b" do not match.
bool CategoryActionNotFound(std::string_view text) {
  // The text is the platform's: a matcher that cannot recurse on a long one.
  static const re2::RE2 pattern(
      R"(Tivrak Bot Category with id \[[-\w]+\] does not exist|TivrakBotCategoryAction with id: [-\w]+ does not exist)");
  return re2::RE2::PartialMatch(text, pattern);
}

// The same two forms for detections. The second must agree with the last wording given to
// TRUVAM_LOOKUP for BotDetectionAction, or an object missing from a cached list would no longer be
// recognised.
bool DetectionActionNotFound(std::string_view text) {
  static const re2::RE2 pattern(
      R"(Bot detection with id \[[-\w]+\] does not exist|BotDetectionAction with id: [-\w]+ does not exist)");
  return re2::RE2::PartialMatch(text, pattern);
}

// For example, "getBotDetectionAction", 7, 3 and "pol" give "getBotDetectionAction:7:3:pol".
std::string ListKey(std::string_view lookup, int64_t config_id, int64_t version, std::string_view policy_id) {
  return fmt::format("{}:{}:{}:{}", lookup, config_id, version, policy_id);
}

// Defines one public look-up by pasting `kind_` into the request, response and client method
// names. `id_` is the C++ member of the request that holds the ID, `id_key_` the JSON member of an
// entry that it is compared with. The Row is a static, built at the first call and shared by later
// ones.
#define TRUVAM_LOOKUP(kind_, id_, entries_, name_, id_key_, calling_, stored_, found_, missing_)             \
  Result<api::Object> Get##kind_(const appsec::Step& f, const api::Get##kind_##Request& r) {                  \
    static const Row row{name_, id_key_, calling_, stored_, found_, missing_};                                \
    return LookUp<api::Get##kind_##ListRequest>(f, row, r, r.id_, &api::Get##kind_##ListResponse::entries_, \
                                                &api::Truvam::Get##kind_, &api::Truvam::Get##kind_##List);    \
  }

// The "Found" wording takes configuration, version, policy and ID in that order, so its
// placeholders must keep it.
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

Result<api::GetTivrakBotCategoryListResponse> GetTivrakBotCategoryList(const appsec::Step& f,
                                                                       const std::string& name) {
  // The key is fixed and has none of the colons ListKey puts in, so Forget cannot remove a
  // catalogue.
  return Catalogue(f, "getTivrakBotCategory",
                   {"calling 'GetTivrakBotCategoryList': {}", "error caching tivrakBotCategoryList into cache: {}"},
                   name, &api::GetTivrakBotCategoryListRequest::CategoryName,
                   &api::GetTivrakBotCategoryListResponse::Categories, "categoryName",
                   &api::Truvam::GetTivrakBotCategoryList);
}

// The name is compared with each entry's "botName", case included.
Result<api::GetTivrakDefinedBotListResponse> GetTivrakDefinedBotList(const appsec::Step& f, const std::string& name) {
  return Catalogue(f, "getTivrakDefinedBot",
                   {"calling 'GetTivrakDefinedBotList': {}", "error caching tivrakDefinedBotList into cache: {}"},
                   name, &api::GetTivrakDefinedBotListRequest::BotName, &api::GetTivrakDefinedBotListResponse::Bots,
                   "botName", &api::Truvam::GetTivrakDefinedBotList);
}

// The key must differ from those of the other catalogues, which share the bucket but hold another
// type of list.
Result<api::GetBotDetectionListResponse> GetBotDetectionList(const appsec::Step& f, const std::string& name) {
  return Catalogue(f, "getBotDetection",
                   {"calling 'GetBotDetectionList': {}", "error caching botDetectionList into cache: {}"}, name,
                   &api::GetBotDetectionListRequest::DetectionName, &api::GetBotDetectionListResponse::Detections,
                   "detectionName", &api::Truvam::GetBotDetectionList);
}

}  // namespace tivrak::provider::products::truvam
