// The revision of an origin-cache wrapper configuration: a 20-character fingerprint of what a
// user changes in it (comments, properties, idle-object retention, alert threshold, notification
// addresses, locations with their capacity). The configuration resource plans it from its model
// and the activation resource computes it from the platform's record; activation follows a
// difference.
#pragma once

#include <string>

#include "apiclient/parvex/types.h"

namespace tivrak::provider::products::parvex {

// The parts are kept apart by a separator, and the lists (properties, addresses, locations)
// enter in a fixed order, so that the order a plan or an answer holds them in does not matter.
std::string CalculateRevision(apiclient::parvex::Configuration c);

}  // namespace tivrak::provider::products::parvex
