// The edge-policy product. For now it serves the eight match-rule data sources, which turn
// `match_rules` blocks of one policy type into validated match-rule JSON without calling the
// platform; the policy resources join them in this sub-provider.
#pragma once

#include "provider/core/subprovider/subprovider.h"

namespace tivrak::provider::products::fennics {

subprovider::Subprovider NewSubprovider();

// tivrak_fennics_<policy>_match_rule, one per policy type.
subprovider::SDKTypes MatchRuleDataSources();

}  // namespace tivrak::provider::products::fennics
