// The look-ups that many bot-management reads repeat, answered from the response cache (bucket
// "truvam"): one object of a policy's list (the whole list fetched once per configuration version
// and policy), and the account's catalogues. A missing list is fetched by one caller at a time per
// key, so callers of other configurations or policies do not wait for it; a list that cannot be
// stored is still used. Writes forget the lists they change (Forget*), so a read right after a
// write sees it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "apiclient/truvam/truvam.h"
#include "base/result.h"
#include "provider/core/cache/cache.h"
#include "provider/products/appsec/step.h"

namespace tivrak::provider::products::truvam {

const cache::BucketName& Bucket();

namespace api = apiclient::truvam;

// What a look-up returns, as "<Kind> with id: <id> does not exist", when the list lacks the object.
inline const Error ErrNotInList = Error::New("object not in its list");

// The object whose ID the request names, from its policy's list in the request's version; not in
// the list: ErrNotInList. With the cache off, the object is read alone.
Result<api::Object> GetBotDetectionAction(const appsec::Step& f, const api::GetBotDetectionActionRequest& r);
Result<api::Object> GetCustomBotCategoryAction(const appsec::Step& f,
                                               const api::GetCustomBotCategoryActionRequest& r);
Result<api::Object> GetTivrakBotCategoryAction(const appsec::Step& f,
                                               const api::GetTivrakBotCategoryActionRequest& r);
Result<api::Object> GetTransactionalEndpoint(const appsec::Step& f, const api::GetTransactionalEndpointRequest& r);
Result<api::Object> GetContentProtectionRule(const appsec::Step& f, const api::GetContentProtectionRuleRequest& r);
Result<api::Object> GetContentProtectionJavaScriptInjectionRule(
    const appsec::Step& f, const api::GetContentProtectionJavaScriptInjectionRuleRequest& r);

// The account's catalogues (bot categories, predefined bots, detections), kept under a fixed key and
// narrowed to the first entry named `name`: the whole catalogue when `name` is empty, an absent list
// when no entry has it. With the cache off, the platform's filter answers (every entry of that name).
Result<api::GetTivrakBotCategoryListResponse> GetTivrakBotCategoryList(const appsec::Step& f,
                                                                       const std::string& name);
Result<api::GetTivrakDefinedBotListResponse> GetTivrakDefinedBotList(const appsec::Step& f, const std::string& name);
Result<api::GetBotDetectionListResponse> GetBotDetectionList(const appsec::Step& f, const std::string& name);

// Whether a read's error says that a policy's action for a predefined bot category (or for a bot
// detection) is gone: the platform's own answer, or a cached list without it.
bool CategoryActionNotFound(std::string_view text);
bool DetectionActionNotFound(std::string_view text);

// The list of one look-up ("getBotDetectionAction" ...) in a version and policy, forgotten after
// a write to it.
void Forget(const appsec::Step& f, std::string_view lookup, int64_t config_id, int64_t version,
            std::string_view policy_id);

// The key of a look-up's list.
std::string ListKey(std::string_view lookup, int64_t config_id, int64_t version, std::string_view policy_id);

}  // namespace tivrak::provider::products::truvam
