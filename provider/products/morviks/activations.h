// A function's current activation on a network, and the waits for one activation or
// deactivation: shared by the activation resource, the function resource's deletion and the
// activation data source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apiclient/morviks/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"
#include "provider/products/morviks/morviks.h"

namespace tivrak::apiclient::morviks {
class Morviks;
}

namespace tivrak::provider::products::morviks {

inline const Error ErrMorvikActivation = Error::New("morvik activation");
inline const Error ErrMorvikDeactivation = Error::New("morvik deactivation");
inline const Error ErrMorvikNotActive = Error::New("morvik is not active");
inline const Error ErrMorvikNoDeactivations = Error::New("morvik does not have any deactivations");
inline const Error ErrMorvikActivationFailure = Error::New("morvik activation failure");
inline const Error ErrMorvikActivationTimeout = Error::New("morvik activation timeout");
inline const Error ErrMorvikActivationCancelled =
    Error::New("operation cancelled while waiting for morvik activation status");
inline const Error ErrMorvikActivationContextTerminated = Error::New("morvik activation context terminated");
inline const Error ErrMorvikDeactivationFailure = Error::New("morvik deactivation failure");
inline const Error ErrMorvikDeactivationTimeout = Error::New("morvik deactivation timeout");
inline const Error ErrMorvikDeactivationCancelled =
    Error::New("operation cancelled while waiting for morvik deactivation status");
inline const Error ErrMorvikDeactivationContextTerminated = Error::New("morvik deactivation context terminated");

// "PRESUBMIT", "PENDING", "IN_PROGRESS" or "DEPLOYED".
bool InProgress(const std::string& status);

// Reads the activation at once, then after every pause (the larger of the two settings) until it
// is "COMPLETE"; any status but the in-progress ones fails naming the activation and that status,
// and the context's end fails too.
Result<apiclient::morviks::Activation> WaitForMorvikActivation(const Context& ctx, apiclient::morviks::Morviks& client,
                                                               int64_t morvik_id, int64_t activation_id,
                                                               const ActivationResourceConfig& config);
Result<apiclient::morviks::Deactivation> WaitForMorvikDeactivation(const Context& ctx,
                                                                   apiclient::morviks::Morviks& client,
                                                                   int64_t morvik_id, int64_t deactivation_id,
                                                                   const ActivationResourceConfig& config);

// The version's deactivations on the network, newest first.
Result<std::vector<apiclient::morviks::Deactivation>> GetDeactivationsByVersionAndNetwork(
    const Context& ctx, apiclient::morviks::Morviks& client, int64_t morvik_id, const std::string& version,
    const std::string& network);

// The network's current activation: a "COMPLETE" one, or ErrMorvikNotActive, or another error.
// An activation still under way is waited for; deactivations under way only when
// `wait_for_deactivations`.
Result<apiclient::morviks::Activation> GetCurrentActivation(const Context& ctx, apiclient::morviks::Morviks& client,
                                                            int64_t morvik_id, const std::string& network,
                                                            bool wait_for_deactivations,
                                                            const ActivationResourceConfig& config);

}  // namespace tivrak::provider::products::morviks
