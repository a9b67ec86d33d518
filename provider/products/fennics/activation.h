// What the policy activation resource does differently for each API generation. The older API
// activates a policy version together with a set of properties and reports a history of one
// entry a property and request; the shared API activates a policy by itself and answers each
// request with a record whose status is followed. A strategy serves one operation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"
#include "provider/core/common/gone/gone.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::apiclient::log {
class Interface;
}
namespace tivrak::apiclient::fennics {
class Fennics;
struct PolicyActivation;
struct ListPolicyActivationsRequest;
}  // namespace tivrak::apiclient::fennics

namespace tivrak::provider::products::fennics {

inline const Error ErrPolicyActivationTimeout = Error::New("policy activation timeout");
inline const Error ErrPolicyActivationCanceled =
    Error::New("operation canceled while waiting for policy activation status");
inline const Error ErrPolicyActivationContextTerminated = Error::New("policy activation context terminated");

using AttrMap = std::map<std::string, tfplugin::sdk::Val>;
// What a check found and the resource ID it names.
struct Found {
  bool yes = false;
  std::string id;
};

class ActivationStrategy {
 public:
  virtual ~ActivationStrategy() = default;
  virtual Status ActivateVersion(const Context& ctx, int64_t id, int64_t version) = 0;
  // Says `destroy.Sent()` where a request it follows goes out.
  virtual Status DeactivatePolicy(const Context& ctx, int64_t id, int64_t version, const std::string& network,
                                  Duration poll, common::gone::Destroy& destroy) = 0;
  // The attributes and the ID of the activation on `network` as the import ID spells it.
  virtual Result<std::pair<AttrMap, std::string>> FetchValuesForImport(const Context& ctx, int64_t id,
                                                                       const std::string& network) = 0;
  virtual Result<Found> IsReactivationNotNeeded(const Context& ctx, int64_t id, int64_t version,
                                                bool version_changed, Duration poll) = 0;
  virtual Result<Found> IsVersionAlreadyActive(const Context& ctx, int64_t id, int64_t version) = 0;
  virtual Status ReactivateVersion(const Context& ctx, int64_t id, int64_t version, Duration poll) = 0;
  // None when the network holds no activation of the policy.
  virtual Result<std::optional<AttrMap>> ReadActivationFromServer(const Context& ctx, int64_t id,
                                                                  const std::string& network,
                                                                  Duration poll) = 0;
  virtual Status SetupFennicSpecificData(const tfplugin::sdk::ResourceData& d,
                                         const std::string& network) = 0;
  // Whether a refused activation request is worth sending again.
  virtual bool ShouldRetryActivation(const Error& err) const = 0;
  // The resource ID once the activation completed.
  virtual Result<std::string> WaitForActivation(const Context& ctx, int64_t id, int64_t version,
                                                Duration poll) = 0;
};

struct Discovered {
  std::unique_ptr<ActivationStrategy> strategy;
  bool shared = false;
};
// The strategy of the policy's generation: the older API is asked first.
Result<Discovered> DiscoverActivationStrategy(const Context& ctx, const tfplugin::sdk::Meta& meta, int64_t id,
                                              const apiclient::log::Interface& log);
// The strategy `is_shared` names.
std::unique_ptr<ActivationStrategy> ActivationStrategyFor(bool shared, const tfplugin::sdk::Meta& meta,
                                                          const apiclient::log::Interface& log);

// ---- the older API's history ----

using History = std::vector<apiclient::fennics::PolicyActivation>;

// Newest first by activation date.
void SortPolicyActivationsByDate(History& list);
// The properties of the active entries, sorted, a name once an entry.
std::vector<std::string> ActiveProperties(const History& list);
// The newest batch (the entries of the newest date) when it holds `version` for every associated
// property, else nothing.
History FilterActivations(History list, int64_t version, const std::vector<std::string>& associated);

// The list, asked again after each `poll` while empty, at most five times more.
Result<History> WaitForListPolicyActivations(const Context& ctx, apiclient::fennics::Fennics& client,
                                             Duration poll,
                                             const apiclient::fennics::ListPolicyActivationsRequest& req);
// Until no entry of the policy is pending; the first look covers every network, later ones only
// `network`.
Status WaitForNotPendingPolicyActivation(const Context& ctx, apiclient::fennics::Fennics& client,
                                         const apiclient::log::Interface& log, int64_t id,
                                         const std::string& network, Duration poll);
// Until the newest batch holds `version` active for every associated property and no entry of
// a removed property.
Result<History> WaitForPolicyActivation(const Context& ctx, apiclient::fennics::Fennics& client, int64_t id,
                                        int64_t version, const std::string& network,
                                        const std::vector<std::string>& associated,
                                        const std::vector<std::string>& removed, Duration poll);
// Takes the active properties that are no longer associated off the policy; the names removed.
Result<std::vector<std::string>> SyncToServerRemovedProperties(
    const Context& ctx, apiclient::fennics::Fennics& client, const apiclient::log::Interface& log, int64_t id,
    const std::string& network, const std::vector<std::string>& active,
    const std::vector<std::string>& associated, Duration poll);

}  // namespace tivrak::provider::products::fennics
