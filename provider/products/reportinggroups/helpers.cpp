#include "provider/products/reportinggroups/helpers.h"

#include <fmt/format.h>

#include "base/text.h"

namespace tivrak::provider::products::reportinggroups {

std::string_view TrimPrefixOnce(std::string_view s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) == prefix) s.remove_prefix(prefix.size());
  return s;
}

std::function<bool(std::string_view, std::string_view)> EqualUpToPrefixFunc(std::string prefix) {
  return [prefix = std::move(prefix)](std::string_view a, std::string_view b) {
    return TrimPrefixOnce(a, prefix) == TrimPrefixOnce(b, prefix);
  };
}

Result<int64_t> GetInt64ID(std::string_view id, std::string_view prefix) {
  return ParseInt(TrimPrefixOnce(id, prefix), 10, 64);
}

std::string IgnorePrefixType::ToString() const { return fmt::format("IgnorePrefixType({})", Quote(prefix_)); }

bool IgnorePrefixType::Equal(const framework::AttrType& other) const {
  const auto* o = dynamic_cast<const IgnorePrefixType*>(&other);
  return o != nullptr && o->prefix_ == prefix_;
}

bool IgnorePrefixType::StringSemanticEquals(const Context&, const framework::String& prior,
                                            const framework::String& proposed, framework::Diagnostics*) const {
  return TrimPrefixOnce(prior.ValueString(), prefix_) == TrimPrefixOnce(proposed.ValueString(), prefix_);
}

std::shared_ptr<const IgnorePrefixType> IgnorePrefix(std::string prefix) {
  return std::make_shared<const IgnorePrefixType>(std::move(prefix));
}

namespace {

using StringReq = framework::TypedPlanModifierRequest<framework::String>;
using StringResp = framework::TypedPlanModifierResponse<framework::String>;

bool ResourceIsNew(const StringReq& req) { return req.state == nullptr || req.state->IsNull(); }

}  // namespace

framework::PlanModifierPtr StringUseStateIf(std::function<bool(std::string_view, std::string_view)> pred) {
  return framework::MakePlanModifier<framework::String>(
      "Use if you want to suppress value changes. Once provided function returns true, the value of this attribute "
      "in state will not change. ",
      [pred = std::move(pred)](const Context&, const StringReq& req, StringResp* resp) {
        if (req.state_value.IsNull() || req.config_value.IsUnknown()) return;
        if (pred(req.plan_value.ValueString(), req.state_value.ValueString())) resp->plan_value = req.state_value;
      });
}

framework::PlanModifierPtr PreventStringUpdate() {
  return framework::MakePlanModifier<framework::String>(
      "Use if you want to ensure that no update is available for given field.",
      [](const Context&, const StringReq& req, StringResp* resp) {
        if (ResourceIsNew(req) || req.plan_value == req.state_value) return;
        resp->diagnostics.AddError("Update not Supported",
                                   fmt::format("updating field `{}` is not possible", req.path.ToString()));
      });
}

framework::PlanModifierPtr StringRequiredForCreate() {
  return framework::MakePlanModifier<framework::String>(
      "Use if you want to ensure that the field is only required during creation.",
      [](const Context&, const StringReq& req, StringResp* resp) {
        if (!ResourceIsNew(req) || !req.plan_value.IsNull()) return;
        resp->diagnostics.AddError("Required Field Missing",
                                   fmt::format("field `{}` is required during creation", req.path.ToString()));
      });
}

framework::ValidatorPtr NotEmptyString() {
  return framework::MakeValidator<framework::String>(
      "Attribute cannot be empty",
      [](const Context&, const framework::TypedValidatorRequest<framework::String>& req, framework::Diagnostics* diags) {
        if (!req.config_value.IsKnown() || !req.config_value.ValueString().empty()) return;
        const auto& steps = req.path.steps();
        const std::string name = steps.empty() ? std::string() : steps.back().name;
        diags->AddError("Attribute cannot be empty", fmt::format("Attribute {} cannot be empty", name), req.path);
      });
}

bool IsUpdate(const framework::ModifyPlanRequest& req) { return !req.state.IsNull() && !req.plan.IsNull(); }

}  // namespace tivrak::provider::products::reportinggroups
