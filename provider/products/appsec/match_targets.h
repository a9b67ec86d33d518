// What the match-target types share.
#pragma once

#include "provider/core/templates/value.h"

namespace tivrak::apiclient::appsec {
struct GetMatchTargetsResponse;
}

namespace tivrak::provider::products::appsec {

// The rows of the "matchTargetDS" table: every website target, then every API target, each with
// its ID, its policy and its kind ("Website" or "API").
provider::templates::Value MatchTargetRows(const apiclient::appsec::GetMatchTargetsResponse& targets);

}  // namespace tivrak::provider::products::appsec
