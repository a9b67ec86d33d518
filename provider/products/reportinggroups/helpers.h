// The schema behaviour the reporting-group types share: the prefix-insensitive string type, the
// plan modifiers of fixed and prefixed identifiers, the not-empty check and prefixed numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/framework/types.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::reportinggroups {

namespace framework = tfplugin::framework;

// `s` without one leading `prefix`, when it has one.
std::string_view TrimPrefixOnce(std::string_view s, std::string_view prefix);

// True when the texts are equal once each has lost one leading `prefix`.
std::function<bool(std::string_view, std::string_view)> EqualUpToPrefixFunc(std::string prefix);

// The text without one leading `prefix`, parsed as a signed 64-bit decimal number.
Result<int64_t> GetInt64ID(std::string_view id, std::string_view prefix);

// A string type whose values mean the same with or without the prefix.
class IgnorePrefixType final : public framework::StringType {
 public:
  explicit IgnorePrefixType(std::string prefix) : prefix_(std::move(prefix)) {}
  std::string ToString() const override;
  bool Equal(const framework::AttrType& other) const override;
  bool StringSemanticEquals(const Context& ctx, const framework::String& prior, const framework::String& proposed,
                            framework::Diagnostics* diags) const override;
  const std::string& prefix() const { return prefix_; }

 private:
  std::string prefix_;
};
std::shared_ptr<const IgnorePrefixType> IgnorePrefix(std::string prefix);

// Keeps the prior state's value when `pred(planned, prior)` holds.
framework::PlanModifierPtr StringUseStateIf(std::function<bool(std::string_view, std::string_view)> pred);
// Refuses any change of the value on an existing resource.
framework::PlanModifierPtr PreventStringUpdate();
// Demands a value when the resource is created.
framework::PlanModifierPtr StringRequiredForCreate();
// Refuses a known empty text.
framework::ValidatorPtr NotEmptyString();

bool IsUpdate(const framework::ModifyPlanRequest& req);

}  // namespace tivrak::provider::products::reportinggroups
