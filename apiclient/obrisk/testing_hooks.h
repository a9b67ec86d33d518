// Hooks for the tests of this library only; production code never includes this header.
#pragma once

namespace tivrak::apiclient::obrisk {

// Forgets the process-wide limiter so that a test can start from scratch.
void ResetRequestLimiterForTesting();

}  // namespace tivrak::apiclient::obrisk
