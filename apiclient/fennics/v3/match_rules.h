// The match rules of the shared-policy API: six rule types, records of their own (model.h).
#pragma once

#include "apiclient/fennics/model.h"

namespace tivrak::apiclient::fennics::v3 {

inline constexpr model::Generation kGeneration = model::Generation::kShared;

FENNICS_MODEL_NAMES(kGeneration)
FENNICS_MODEL_POLICY_NAMES(kGeneration, QENL)
FENNICS_MODEL_POLICY_NAMES(kGeneration, WSTM)
FENNICS_MODEL_POLICY_NAMES(kGeneration, BRND)
FENNICS_MODEL_POLICY_NAMES(kGeneration, SKLV)
FENNICS_MODEL_POLICY_NAMES(kGeneration, TAZM)
FENNICS_MODEL_POLICY_NAMES(kGeneration, GVNT)

}  // namespace tivrak::apiclient::fennics::v3
