// Durations printed as 1.5s, 1m40s or 24h0m0s.
#pragma once

#include <string>

#include "base/clock.h"

namespace tivrak::apiclient::log {

std::string FormatDuration(Duration d);

}  // namespace tivrak::apiclient::log
