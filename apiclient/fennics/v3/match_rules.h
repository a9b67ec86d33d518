// The match rules of the shared-policy API: six rule types, records of their own (model.h).
#pragma once

#include "apiclient/fennics/model.h"

namespace tivrak::apiclient::fennics::v3 {

inline constexpr model::Generation kGeneration = model::Generation::kShared;

using model::AllowDeny;
using model::CheckIPs;
using model::MatchOperator;
using model::MatchRuleType;
using model::ObjectMatchValueObjectType;
using model::ObjectMatchValueRangeType;
using model::ObjectMatchValueSimpleType;

using MatchRule = model::MatchRule<kGeneration>;
using MatchRules = model::MatchRules<kGeneration>;
using ObjectMatchValueSimple = model::ObjectMatchValueSimple<kGeneration>;
using ObjectMatchValueRange = model::ObjectMatchValueRange<kGeneration>;
using ObjectMatchValueObject = model::ObjectMatchValueObject<kGeneration>;
using Options = model::Options<kGeneration>;

#define FENNICS_V3_POLICY(tag)                                                             \
  using MatchRule##tag = model::MatchRuleRecord<kGeneration, model::PolicyType::k##tag>;   \
  using MatchCriteria##tag = model::MatchCriteria<kGeneration, model::PolicyType::k##tag>; \
  using ForwardSettings##tag = model::ForwardSettings<kGeneration, model::PolicyType::k##tag>; \
  inline const Error ErrUnmarshallingMatchCriteria##tag =                                  \
      model::ErrUnmarshallingCriteria<kGeneration, model::PolicyType::k##tag>();
FENNICS_V3_POLICY(QENL)
FENNICS_V3_POLICY(WSTM)
FENNICS_V3_POLICY(BRND)
FENNICS_V3_POLICY(SKLV)
FENNICS_V3_POLICY(TAZM)
FENNICS_V3_POLICY(GVNT)
#undef FENNICS_V3_POLICY

inline const Error ErrUnmarshallingMatchRules = model::ErrUnmarshallingMatchRules<kGeneration>();

}  // namespace tivrak::apiclient::fennics::v3
