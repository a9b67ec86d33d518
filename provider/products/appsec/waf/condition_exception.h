// Condition exceptions of the WAF ruleset's entries compared by meaning: two texts are the same
// when they decode into equal records of the client (rule or attack-group condition exception),
// whatever their key order, spacing or members the record does not know. The custom string types
// make the framework keep the prior text after a read; the plan modifiers put it back into a plan
// that means the same.
#pragma once

#include <memory>
#include <string_view>

#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::products::appsec {

enum class ExceptionOf { kRule, kAttackGroup };

// Semantic equality of a prior and a new text: two empty texts are equal, one empty one is not;
// a text that does not decode is "not equal" with an error diagnostic ("Unable to unmarshal state
// ..." for the prior text, which is decoded first, "Unable to unmarshal user ..." for the new).
bool ConditionExceptionsEqual(ExceptionOf kind, const tfplugin::framework::String& prior,
                              const tfplugin::framework::String& proposed, tfplugin::framework::Diagnostics* diags);

// "ruleConditionExceptionStateType" / "attackGroupConditionExceptionStateType".
std::shared_ptr<const tfplugin::framework::StringType> ConditionExceptionType(ExceptionOf kind);

// Plans the prior text when the planned one decodes into the same record; never reports.
tfplugin::framework::PlanModifierPtr ConditionExceptionPlanModifier(ExceptionOf kind);

}  // namespace tivrak::provider::products::appsec
