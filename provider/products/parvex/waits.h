// The two waits of the product, on the operation's context: a deletion followed until the
// configuration is gone, an activation until the configuration is active. Each ends at once when
// the context does.
#pragma once

#include <cstdint>

#include "apiclient/parvex/parvex.h"
#include "base/clock.h"
#include "provider/core/typed/typed.h"

namespace tivrak::provider::products::parvex {

// Reads the configuration every `interval` (the first read at once) until the platform no longer
// knows it; any other answer, error or not, waits again. "Deletion Terminated" when `ctx` ends.
Status WaitForDeletion(typed::Op& op, const Context& ctx, apiclient::parvex::Parvex& client, int64_t id,
                       Duration interval);
// Reads the configuration every `interval` (the first read at once) until it is "ACTIVE". A
// failed read ends the wait with "could not read Config from API"; the end of `ctx` with
// "Reached Activation Timeout".
Status WaitForActivation(typed::Op& op, const Context& ctx, apiclient::parvex::Parvex& client, int64_t id,
                         Duration interval);

}  // namespace tivrak::provider::products::parvex
