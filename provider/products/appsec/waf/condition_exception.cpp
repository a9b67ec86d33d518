/*
 * Compares condition exception texts by decoding both into the client's record for their kind and
 * testing the records for equality. The custom string type reaches that comparison through
 * ConditionExceptionsEqual, which reports a text that does not decode. The plan modifier calls the
 * inner comparison directly and drops such failures. The kind chosen when a type or modifier is
 * made decides which record is used throughout.
 */
#include "provider/products/appsec/waf/condition_exception.h"

#include <fmt/format.h>

#include "apiclient/appsec/appsec.h"
#include "base/json.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;

// The two texts as records of `R`: equal, unequal, or which one failed to decode.
struct Compared {
  // `equal` means something only while `failed` is 0; a failed comparison also leaves it false, so
  // callers that ignore the failure see two different texts.
  bool equal = false;
  int failed = 0;  // 1: the prior text, 2: the new one
  std::string error{};
};

template <typename R>
Compared CompareAs(std::string_view prior, std::string_view proposed) {
  // Both records start out default-constructed, so a member left out of a text compares as its
  // default. The prior text is decoded first, and its failure returns at once: with two broken
  // texts only the prior one is named.
  R a, b;
  if (Status st = json::Unmarshal(prior, a); !st.ok()) return {false, 1, st.error().Message()};
  if (Status st = json::Unmarshal(proposed, b); !st.ok()) return {false, 2, st.error().Message()};
  return {a == b, 0, {}};
}

Compared Compare(ExceptionOf kind, std::string_view prior, std::string_view proposed) {
  return kind == ExceptionOf::kRule ? CompareAs<api::RuleConditionException>(prior, proposed)
                                    : CompareAs<api::AttackGroupConditionException>(prior, proposed);
}

std::string_view What(ExceptionOf kind) { return kind == ExceptionOf::kRule ? "rule" : "attack group"; }

class ExceptionType final : public framework::StringType {
 public:
  explicit ExceptionType(ExceptionOf kind) : kind_(kind) {}
  std::string ToString() const override {
    return kind_ == ExceptionOf::kRule ? "ruleConditionExceptionStateType" : "attackGroupConditionExceptionStateType";
  }
  bool Equal(const framework::AttrType& other) const override {
    // The pointer form of dynamic_cast gives null for any other type, so a plain string type is
    // unequal and does not throw.
    const auto* o = dynamic_cast<const ExceptionType*>(&other);
    return o != nullptr && o->kind_ == kind_;
  }
  bool StringSemanticEquals(const Context&, const framework::String& prior, const framework::String& proposed,
                            framework::Diagnostics* diags) const override {
    return ConditionExceptionsEqual(kind_, prior, proposed, diags);
  }

 private:
  ExceptionOf kind_;
};

}  // namespace

bool ConditionExceptionsEqual(ExceptionOf kind, const framework::String& prior, const framework::String& proposed,
                              framework::Diagnostics* diags) {
  const std::string& a = prior.ValueString();
  const std::string& b = proposed.ValueString();
  // An empty text is not valid JSON, so it has to be settled before decoding, which would
  // otherwise report an error for it.
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  Compared c = Compare(kind, a, b);
  if (c.failed != 0) {
    diags->AddError(fmt::format("Unable to unmarshal {} {} condition exception", c.failed == 1 ? "state" : "user",
                                What(kind)),
                    c.error);
  }
  return c.equal;
}

std::shared_ptr<const framework::StringType> ConditionExceptionType(ExceptionOf kind) {
  return std::make_shared<const ExceptionType>(kind);
}

framework::PlanModifierPtr ConditionExceptionPlanModifier(ExceptionOf kind) {
  return framework::MakePlanModifier<framework::String>(
      "Compares condition_exception JSON semantically using SDK struct deep equality",
      [kind](const Context&, const framework::TypedPlanModifierRequest<framework::String>& req,
             framework::TypedPlanModifierResponse<framework::String>* resp) {
        const framework::String& prior = req.state_value;
        const framework::String& planned = req.plan_value;
        // Without two concrete texts there is nothing to compare, and the plan stays as it is.
        if (prior.IsNull() || prior.IsUnknown() || planned.IsNull() || planned.IsUnknown()) return;
        if (prior.ValueString() == planned.ValueString()) return;
        Compared c = Compare(kind, prior.ValueString(), planned.ValueString());
        // A text that does not decode leaves the plan unchanged and adds no diagnostic.
        if (c.failed == 0 && c.equal) resp->plan_value = prior;
      });
}

}  // namespace tivrak::provider::products::appsec
