// The match rules of the older policy API: the eight rule types and their records (model.h).
#pragma once

#include "apiclient/fennics/model.h"

namespace tivrak::apiclient::fennics {

inline constexpr model::Generation kGeneration = model::Generation::kOlder;

using model::AllowDeny;
using model::CheckIPs;
using model::MatchOperator;
using model::MatchRuleType;
using model::ObjectMatchValueObjectType;
using model::ObjectMatchValueRangeType;
using model::ObjectMatchValueSimpleType;

using MatchRule = model::MatchRule<kGeneration>;
using MatchRules = model::MatchRules<kGeneration>;
using PolicyMatchRule = model::PolicyMatchRule<kGeneration>;
using ObjectMatchValueSimple = model::ObjectMatchValueSimple<kGeneration>;
using ObjectMatchValueRange = model::ObjectMatchValueRange<kGeneration>;
using ObjectMatchValueObject = model::ObjectMatchValueObject<kGeneration>;
using Options = model::Options<kGeneration>;

#define FENNICS_POLICY(tag)                                                                \
  using MatchRule##tag = model::MatchRuleRecord<kGeneration, model::PolicyType::k##tag>;   \
  using MatchCriteria##tag = model::MatchCriteria<kGeneration, model::PolicyType::k##tag>; \
  using ForwardSettings##tag = model::ForwardSettings<kGeneration, model::PolicyType::k##tag>;
FENNICS_POLICY(CRVN)
FENNICS_POLICY(QENL)
FENNICS_POLICY(WSTM)
FENNICS_POLICY(BRND)
FENNICS_POLICY(SKLV)
FENNICS_POLICY(TAZM)
FENNICS_POLICY(GVNT)
FENNICS_POLICY(ZEVLO)
#undef FENNICS_POLICY

inline const Error ErrUnmarshallingMatchRules = model::ErrUnmarshallingMatchRules<kGeneration>();
#define FENNICS_CRITERIA_SENTINEL(tag) \
  inline const Error ErrUnmarshallingMatchCriteria##tag =  \
      model::ErrUnmarshallingCriteria<kGeneration, model::PolicyType::k##tag>();
FENNICS_CRITERIA_SENTINEL(CRVN)
FENNICS_CRITERIA_SENTINEL(QENL)
FENNICS_CRITERIA_SENTINEL(WSTM)
FENNICS_CRITERIA_SENTINEL(BRND)
FENNICS_CRITERIA_SENTINEL(SKLV)
FENNICS_CRITERIA_SENTINEL(TAZM)
FENNICS_CRITERIA_SENTINEL(GVNT)
FENNICS_CRITERIA_SENTINEL(ZEVLO)
#undef FENNICS_CRITERIA_SENTINEL

}  // namespace tivrak::apiclient::fennics
