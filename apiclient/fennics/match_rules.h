// The match rules of the older policy API: the eight rule types and their records (model.h).
#pragma once

#include "apiclient/fennics/model.h"

namespace tivrak::apiclient::fennics {

inline constexpr model::Generation kGeneration = model::Generation::kOlder;

FENNICS_MODEL_NAMES(kGeneration)
using PolicyMatchRule = model::PolicyMatchRule<kGeneration>;
FENNICS_MODEL_POLICY_NAMES(kGeneration, CRVN)
FENNICS_MODEL_POLICY_NAMES(kGeneration, QENL)
FENNICS_MODEL_POLICY_NAMES(kGeneration, WSTM)
FENNICS_MODEL_POLICY_NAMES(kGeneration, BRND)
FENNICS_MODEL_POLICY_NAMES(kGeneration, SKLV)
FENNICS_MODEL_POLICY_NAMES(kGeneration, TAZM)
FENNICS_MODEL_POLICY_NAMES(kGeneration, GVNT)
FENNICS_MODEL_POLICY_NAMES(kGeneration, ZEVLO)

}  // namespace tivrak::apiclient::fennics
