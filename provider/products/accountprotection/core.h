// What the account-protection types share: the step frame (the security core's Step under the
// product name "accountprotection", with the account-protection client), the protected-operation
// look-up through the response cache, and the IDs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/kelvor/kelvor.h"
#include "base/error.h"
#include "base/result.h"
#include "base/wording.h"
#include "provider/core/cache/cache.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/version_object.h"

namespace tivrak::provider::products::accountprotection {

inline constexpr std::string_view kProduct = "accountprotection";

// The protected operation an ID names is not in its policy's list: it is gone.
inline const Error ErrProtectedOperationNotFound = Error::New("protected operation not found");

// The errors by which a read says its object is gone.
const std::vector<Error>& Gone();

// The bucket of the cached protected-operation lists.
const cache::BucketName& Bucket();

// The security core's step with the account-protection client (`api`); its Call logs a failed
// platform call at error level with a line whose "{}" takes the error's text.
using ClientFrame = appsec::version_object::Frame<apiclient::kelvor::AccountProtection>;
class Frame : public ClientFrame {
 public:
  // Logs "in <name>" at debug level; what it notes goes into `notes`.
  Frame(const Context& ctx, const tfplugin::sdk::Meta& meta, std::string_view name, schemamap::StepNotes& notes);
};

// `config_id` and `security_policy_id`, as every type of the product takes them.
tfplugin::sdk::Schema ConfigID();
tfplugin::sdk::Schema PolicyID();

// The operation `operation_id` of a policy's list in a configuration version, from the list cached
// per version and policy (key "kelvorGetProtectedOperations:<config>:<version>:<policy>"), fetched (one fetch at a time in the process) when it is not cached, or
// read alone when the cache is off. ErrProtectedOperationNotFound (text "ProtectedOperation with
// id: <id> does not exist") when the list does not hold it.
Result<apiclient::kelvor::Object> GetProtectedOperation(const ClientFrame& f, int64_t config_id, int64_t version,
                                                        const std::string& policy_id,
                                                        const std::string& operation_id);

// The first object of `list` whose "operationId" is the text `operation_id`.
Result<apiclient::kelvor::Object> FilterProtectedOperation(
    const apiclient::kelvor::ListProtectedOperationsResponse& list, int64_t config_id, int64_t version,
    const std::string& policy_id, const std::string& operation_id, apiclient::log::Interface& log);

// Forgets the cached list of a policy in a version after a write to it, so that later reads see
// the write.
void ForgetProtectedOperations(const ClientFrame& f, int64_t config_id, int64_t version,
                               const std::string& policy_id);

}  // namespace tivrak::provider::products::accountprotection
