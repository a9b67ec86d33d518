// What the policy resource does differently for each API generation: the older per-type policies
// and the shared policies. Each operation makes its strategy anew; a strategy holds only its client.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"
#include "provider/core/common/gone/gone.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::json {
class Any;
}

namespace tivrak::apiclient::fennics {
class Fennics;
struct PolicyVersion;
namespace v3 {
class Fennics;
}
}  // namespace tivrak::apiclient::fennics

namespace tivrak::provider::products::fennics {

// What a version write failed with: `first` before or after the API write (reported at once),
// `second` the in-place edit itself (reported after a fresh read, so the state shows what is there).
struct VersionWrite {
  std::optional<Error> first;
  std::optional<Error> second;
};

class PolicyStrategy {
 public:
  virtual ~PolicyStrategy() = default;
  virtual Result<int64_t> CreatePolicy(const Context& ctx, const std::string& name, const std::string& code,
                                       int64_t group) = 0;
  // Says `destroy.Sent()` where a request it follows goes out (a deactivation it waits for).
  virtual Status DeletePolicy(const Context& ctx, int64_t id, Duration poll,
                              common::gone::Destroy& destroy) = 0;
  // Whether a new policy comes with its version 1.
  virtual bool IsFirstVersionCreated() const = 0;
  // Whether `version` can no longer be edited, so new content needs a new version.
  virtual Result<bool> NewPolicyVersionIsNeeded(const Context& ctx, int64_t id, int64_t version) = 0;
  // The attributes of the policy and, when given, of `version`.
  virtual Result<std::map<std::string, tfplugin::sdk::Val>> ReadPolicy(const Context& ctx, int64_t id,
                                                                       std::optional<int64_t> version) = 0;
  virtual Status SetPolicyType(tfplugin::sdk::ResourceData& d) const = 0;
  virtual Status UpdatePolicy(const Context& ctx, int64_t id, int64_t group, const std::string& name) = 0;
  // `rules` as SanitizedMatchRules gives them: null for none.
  virtual VersionWrite UpdatePolicyVersion(const Context& ctx, tfplugin::sdk::ResourceData& d, int64_t id,
                                           int64_t version, const std::string& description,
                                           const json::Any* rules, bool new_version) = 0;
  // The number of the policy's latest version; none when it has no version.
  virtual Result<std::optional<int64_t>> FindLatestPolicyVersion(const Context& ctx, int64_t id) = 0;
};

std::unique_ptr<PolicyStrategy> OlderPolicyStrategy(std::shared_ptr<apiclient::fennics::Fennics> client);
std::unique_ptr<PolicyStrategy> SharedPolicyStrategy(std::shared_ptr<apiclient::fennics::v3::Fennics> client);
// The strategy of the generation `is_shared` names, over a new client from the operation context.
std::unique_ptr<PolicyStrategy> StrategyFor(bool is_shared, const tfplugin::sdk::Meta& meta);

// What says a policy is gone on either API: a 404, or the newer API's not-found. A read removes
// the object, a delete finds nothing left to do.
const std::vector<Error>& PolicyGone();

// Every version of an older-API policy, 1000 a page.
Result<std::vector<apiclient::fennics::PolicyVersion>> AllOlderPolicyVersions(
    const Context& ctx, apiclient::fennics::Fennics& client, int64_t id);

// The older API's numeric type ID of a type code; the code is matched without regard to case,
// as the plan check accepts it. None for a code the table does not hold.
std::optional<int64_t> PolicyTypeID(std::string_view code);

// Whether an older-API activation error says the property it names does not exist yet.
bool IsMissingPropertyError(std::string_view text);

// Two match-rule JSON texts equal in substance: rules pairwise equal in order, members in any
// order, the platform's "location" and "tivrakRuleId" of each rule left out.
bool DiffMatchRules(std::string_view old_rules, std::string_view new_rules);
// The rules without the platform's members, decoded, null for ""; shared with the other steps
// that read the same text (the diff suppression, the configuration's check), and never changed.
Result<std::shared_ptr<const json::Any>> SanitizedMatchRules(std::string_view rules);
// Whether a version write of the generation `is_shared` names can decode `rules` into that
// generation's match rules, once sanitised; the error the write would meet otherwise. What the
// decoded rules' records refuse, the write's own validation refuses while it is rehearsed.
Status DecodableMatchRules(std::string_view rules, bool is_shared);

}  // namespace tivrak::provider::products::fennics
