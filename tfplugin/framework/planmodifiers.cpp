/*
 * Supplies the ready-made plan modifiers and fixed defaults. The factory functions at the end hand
 * them out as shared pointers to the base interfaces, and the classes themselves stay private to
 * this source. Modifiers read the request and write only to the response, so one object can serve
 * many attributes. The two modifiers without parameters are built once and shared, while
 * conditional ones and defaults are made per call.
 */
#include "tfplugin/framework/planmodifiers.h"

#include <fmt/format.h>

namespace tivrak::tfplugin::framework {

namespace {

class UseStateForUnknownModifier final : public PlanModifier {
 public:
  std::string Description() const override {
    return "Keeps the value from the prior state while the plan would otherwise show it as unknown.";
  }
  void Modify(const Context&, const PlanModifierRequest& req, PlanModifierResponse* resp) const override {
    // A null prior value covers create as well as an attribute that was stored as null. Keeping it
    // would plan null where apply may still produce a value.
    if (req.state_value.IsNull()) return;
    if (req.plan_value.IsNull() || req.plan_value.IsKnown()) return;
    // An unknown configuration value may resolve to something other than the prior value at apply,
    // so the plan has to stay unknown too.
    if (!req.config_value.IsNull() && !req.config_value.IsKnown()) return;
    resp->plan_value = req.state_value;
  }
};

class RequiresReplaceModifier final : public PlanModifier {
 public:
  RequiresReplaceModifier(RequiresReplaceCondition cond, std::string d, std::string md)
      : cond_(std::move(cond)), d_(std::move(d)), md_(std::move(md)) {}
  std::string Description() const override { return d_; }
  std::string MarkdownDescription() const override { return md_.empty() ? d_ : md_; }
  void Modify(const Context& ctx, const PlanModifierRequest& req, PlanModifierResponse* resp) const override {
    // Creates and destroys replace nothing.
    if (!req.state || req.state->IsNull()) return;
    if (!req.plan || req.plan->IsNull()) return;
    // The response holds the planned value as it stands now. If UseStateForUnknown ran earlier in
    // the chain and put the prior value back, the two are equal and nothing is replaced.
    if (resp->plan_value == req.state_value) return;
    // An empty condition counts as true, which is how RequiresReplace reuses this class.
    if (cond_ && !cond_(ctx, req)) return;
    resp->requires_replace = true;
  }
  bool Replaces() const override { return true; }

 private:
  RequiresReplaceCondition cond_;
  std::string d_, md_;
};

class StaticDefault final : public AttrDefault {
 public:
  StaticDefault(value::Value v, std::string shown) : v_(std::move(v)), shown_(std::move(shown)) {}
  std::string Description() const override { return "value defaults to " + shown_; }
  void DefaultValue(const Context&, const DefaultRequest&, DefaultResponse* resp) const override { resp->value = v_; }

 private:
  value::Value v_;
  std::string shown_;
};

}  // namespace

PlanModifierPtr UseStateForUnknown() {
  static const PlanModifierPtr m = std::make_shared<UseStateForUnknownModifier>();
  return m;
}

PlanModifierPtr RequiresReplace() {
  static const PlanModifierPtr m = std::make_shared<RequiresReplaceModifier>(
      nullptr, "If the value of this attribute changes, Terraform will destroy and recreate the resource.", "");
  return m;
}

PlanModifierPtr RequiresReplaceIf(RequiresReplaceCondition condition, std::string description,
                                  std::string markdown_description) {
  if (description.empty()) {
    description = "If the value of this attribute changes and the resource's replacement condition holds, "
                  "Terraform will destroy and recreate the resource.";
  }
  return std::make_shared<RequiresReplaceModifier>(std::move(condition), std::move(description),
                                                   std::move(markdown_description));
}

DefaultPtr StaticString(std::string v) {
  // The text must be made before v is moved from below. The quotes keep the string "5" apart from
  // the number 5 in the description.
  std::string shown = fmt::format("\"{}\"", v);
  return std::make_shared<StaticDefault>(value::Value::String(std::move(v)), std::move(shown));
}
DefaultPtr StaticBool(bool v) { return std::make_shared<StaticDefault>(value::Value::Bool(v), v ? "true" : "false"); }
DefaultPtr StaticInt64(int64_t v) { return std::make_shared<StaticDefault>(value::Value::Int(v), std::to_string(v)); }
DefaultPtr StaticFloat64(double v) { return std::make_shared<StaticDefault>(value::Value::Float(v), fmt::format("{}", v)); }
DefaultPtr StaticValue(value::Value v) {
  std::string shown = v.DebugString();
  return std::make_shared<StaticDefault>(std::move(v), std::move(shown));
}

}  // namespace tivrak::tfplugin::framework
