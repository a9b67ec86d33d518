// Attribute plan modifiers and defaults. The plan pipeline runs an attribute's modifiers in the
// order the schema lists them, each seeing the planned value the previous one left; an error
// stops that attribute's chain.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tfplugin/framework/private_state.h"
#include "tfplugin/framework/snapshot.h"
#include "tfplugin/value/rules.h"

namespace tivrak::tfplugin::framework {

struct PlanModifierRequest {
  AttributePath path{};
  value::Value config_value{};
  value::Value plan_value{};
  value::Value state_value{};  // the prior state's value at this path (null on create)
  // The whole objects as the attribute modifiers found them.
  const Config* config = nullptr;
  const Plan* plan = nullptr;
  const State* state = nullptr;
  const PrivateState* private_state = nullptr;
};

struct PlanModifierResponse {
  value::Value plan_value{};
  bool requires_replace = false;
  Diagnostics diagnostics{};
};

class PlanModifier {
 public:
  virtual ~PlanModifier() = default;
  virtual std::string Description() const = 0;
  virtual std::string MarkdownDescription() const { return Description(); }
  virtual void Modify(const Context& ctx, const PlanModifierRequest& req, PlanModifierResponse* resp) const = 0;
  // The rule a modifier that refuses a plan holds the attribute at `path` to, for its reference
  // page; nullopt for one that refuses nothing.
  virtual std::optional<value::Rule> StatedRule(const std::string& path) const {
    (void)path;
    return std::nullopt;
  }
  // Whether it may plan the resource's replacement (sets requires_replace), as RequiresReplace
  // does: a change of its attribute then may replace the object, which nothing else may.
  virtual bool Replaces() const { return false; }
};

template <typename V>
struct TypedPlanModifierRequest {
  AttributePath path{};
  V config_value;
  V plan_value;
  V state_value;
  const Config* config = nullptr;
  const Plan* plan = nullptr;
  const State* state = nullptr;
  const PrivateState* private_state = nullptr;
};

template <typename V>
struct TypedPlanModifierResponse {
  V plan_value;
  bool requires_replace = false;
  Diagnostics diagnostics{};
};

// A modifier of one value kind; values of another kind are reported, never abort.
template <typename V>
class TypedPlanModifier : public PlanModifier {
 public:
  virtual void ModifyTyped(const Context& ctx, const TypedPlanModifierRequest<V>& req,
                           TypedPlanModifierResponse<V>* resp) const = 0;

  void Modify(const Context& ctx, const PlanModifierRequest& req, PlanModifierResponse* resp) const final {
    Result<V> c = V::FromTerraform(req.config_value);
    Result<V> p = V::FromTerraform(req.plan_value);
    Result<V> s = V::FromTerraform(req.state_value);
    for (const Result<V>* r : {&c, &p, &s}) {
      if (!r->ok()) {
        resp->diagnostics.push_back(
            ValueConversionError(req.path, "plan modifier \"" + Description() + "\": " + r->error().Message() + "."));
        return;
      }
    }
    TypedPlanModifierRequest<V> treq{req.path, *c, *p, *s, req.config, req.plan, req.state, req.private_state};
    TypedPlanModifierResponse<V> tresp{*p, resp->requires_replace, {}};
    ModifyTyped(ctx, treq, &tresp);
    resp->requires_replace = tresp.requires_replace;
    resp->diagnostics.Append(tresp.diagnostics);
    value::Value out = tresp.plan_value.ToTerraform();
    resp->plan_value = out.IsNull() && out.type().IsDynamic() ? value::Value::Null(req.plan_value.type()) : out;
  }
};

using StringPlanModifier = TypedPlanModifier<String>;
using Int64PlanModifier = TypedPlanModifier<Int64>;
using BoolPlanModifier = TypedPlanModifier<Bool>;
using Float64PlanModifier = TypedPlanModifier<Float64>;
using ListPlanModifier = TypedPlanModifier<List>;
using SetPlanModifier = TypedPlanModifier<Set>;
using MapPlanModifier = TypedPlanModifier<Map>;
using ObjectPlanModifier = TypedPlanModifier<Object>;

template <typename V>
PlanModifierPtr MakePlanModifier(
    std::string description,
    std::function<void(const Context&, const TypedPlanModifierRequest<V>&, TypedPlanModifierResponse<V>*)> fn) {
  class FnModifier final : public TypedPlanModifier<V> {
   public:
    FnModifier(std::string d,
               std::function<void(const Context&, const TypedPlanModifierRequest<V>&, TypedPlanModifierResponse<V>*)> f)
        : d_(std::move(d)), f_(std::move(f)) {}
    std::string Description() const override { return d_; }
    void ModifyTyped(const Context& ctx, const TypedPlanModifierRequest<V>& req,
                     TypedPlanModifierResponse<V>* resp) const override {
      f_(ctx, req, resp);
    }

   private:
    std::string d_{};
    std::function<void(const Context&, const TypedPlanModifierRequest<V>&, TypedPlanModifierResponse<V>*)> f_;
  };
  return std::make_shared<FnModifier>(std::move(description), std::move(fn));
}

// ---- built-in modifiers (any value kind) ----

// Plans the prior state value instead of unknown: only with a non-null prior value, an unknown
// planned value and a configuration value that is not unknown.
PlanModifierPtr UseStateForUnknown();
// A changed value on an existing resource replaces it.
PlanModifierPtr RequiresReplace();
// As RequiresReplace, when `condition` also holds.
using RequiresReplaceCondition = std::function<bool(const Context&, const PlanModifierRequest&)>;
PlanModifierPtr RequiresReplaceIf(RequiresReplaceCondition condition, std::string description = {},
                                  std::string markdown_description = {});

// ---- defaults ----

struct DefaultRequest {
  AttributePath path{};
};
struct DefaultResponse {
  value::Value value{};  // preset to a null of the attribute's type
  Diagnostics diagnostics{};
};

class AttrDefault {
 public:
  virtual ~AttrDefault() = default;
  virtual std::string Description() const = 0;
  virtual std::string MarkdownDescription() const { return Description(); }
  virtual void DefaultValue(const Context& ctx, const DefaultRequest& req, DefaultResponse* resp) const = 0;
};

// A string default computed by the provider (for example one that yields null).
class StringDefault : public AttrDefault {
 public:
  virtual void DefaultString(const Context& ctx, const DefaultRequest& req, String* out, Diagnostics* diags) const = 0;
  void DefaultValue(const Context& ctx, const DefaultRequest& req, DefaultResponse* resp) const final {
    String s;
    DefaultString(ctx, req, &s, &resp->diagnostics);
    resp->value = s.ToTerraform();
  }
};

DefaultPtr StaticString(std::string v);
DefaultPtr StaticBool(bool v);
DefaultPtr StaticInt64(int64_t v);
DefaultPtr StaticFloat64(double v);
// Any fixed value, e.g. an empty list or a list of one address.
DefaultPtr StaticValue(value::Value v);

}  // namespace tivrak::tfplugin::framework
