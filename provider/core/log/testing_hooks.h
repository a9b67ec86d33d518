// Hooks for tests only; production code never includes this header.
#pragma once

#include "apiclient/log/log.h"

namespace tivrak::provider::log {

// Where Logger lines go (standard error unless a test replaces it). Null restores stderr.
void SetWriterForTesting(apiclient::log::Writer writer);

}  // namespace tivrak::provider::log
