#include "provider/products/fennics/fennics.h"

namespace tivrak::provider::products::fennics {

subprovider::Subprovider NewSubprovider() { return {.sdk_data_sources = MatchRuleDataSources()}; }

}  // namespace tivrak::provider::products::fennics
