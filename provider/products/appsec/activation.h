// The activation engine of tivrak_appsec_activations: from the configuration's activation
// history it adopts a version already live on the network, waits for one on its way, refuses
// while another version is on its way, or starts a new activation (moving hostnames from another
// configuration when the platform says so) and follows it to a final status. Deactivation takes
// whatever is live on the network off it. Every wait is on the operation's context, so it ends
// at once on StopProvider or the time-out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/appsec/config_types.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/step.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::appsec {

// One activation or deactivation, as the resource hands it to the engine.
struct ActivationRun {
  const Step& step;  // context, client, cache and logger of the operation
  tfplugin::sdk::ResourceData& d;
  ActivationConfig timing{};
  int64_t config_id = 0;
  int64_t version = 0;
  std::string network{};
  std::string note{};
  std::vector<std::string> emails{};
  // Set when the platform took the activation but the wait did not see it end (the time ran
  // out, the host stopped it, a status read failed).
  bool running = false;
};

// Create and update: the resource ID and `status` of the activation adopted, awaited or
// started. An activation that ends FAILED, cannot be followed or is not over by the deadline is
// an error.
tfplugin::sdk::Diagnostics ActivateVersion(ActivationRun& run);
// Destroy: deactivates what is live on the network, or awaits a deactivation under way. A
// deactivation that ends FAILED is an error.
tfplugin::sdk::Diagnostics DeactivateVersion(ActivationRun& run);

// The latest history entry of the network whose status is one of `statuses`, or none; none too
// when a finished deactivation of the network comes first.
Result<std::optional<apiclient::appsec::Activation>> FindActivation(
    const Context& ctx, apiclient::appsec::APPSEC& client, int64_t config_id, std::string_view network,
    const std::vector<std::string_view>& statuses);

// A refused creation worth sending again: the platform's 5xx or 422.
bool IsCreateActivationErrorRetryable(const Error& err);
// Runs `attempt` until it succeeds, waiting `timing.create_activation_retry` after the first
// retryable failure and twice as long after each next one, up to five minutes. Another failure
// ends it as "<label>: <text>"; the end of the context as "activation context terminated: ...".
Status RetryActivationRequest(const Context& ctx, std::string_view label,
                              const std::function<Status()>& attempt, const ActivationConfig& timing);

// What following an activation gave: its final status (ACTIVATED, ABORTED or FAILED), or an
// error (FAILED is an error too, with its status).
struct PollResult {
  std::string status;
  std::optional<Error> error;
};
// Polls after waits of 2, 2, 2, 1, 1, 1, 1 and then 3 poll units; five refused polls in a row
// are retried after `create_activation_retry`, the sixth ends it.
PollResult PollActivationWithBackoff(const Context& ctx, apiclient::appsec::APPSEC& client,
                                     std::string status, int64_t activation_id,
                                     const ActivationConfig& timing);

// "Activation request <time>" or "Deactivation request <time>", the time in UTC as
// "Thursday, 17-Dec-26 05:04:05 UTC".
std::string DefaultActivationNote(bool deactivation, TimePoint now);

// The warning after hostnames moved from another configuration; none when no host moved.
std::optional<tfplugin::sdk::Diagnostic> HostMoveWarning(
    const std::vector<apiclient::appsec::HostToMove>& hosts, int64_t config_id);

}  // namespace tivrak::provider::products::appsec
