/*
 * Supplies the rules applied to single attributes while a plan is made. Some modifiers refuse a
 * change with a diagnostic, some ask for replacement, and some put the stored value, or stored
 * elements, back into the plan to silence a difference that does not matter. They compare the
 * state, plan and config values in the request and act only through the response, which they leave
 * untouched when their rule does not apply. The classes are private to this file; callers get them
 * from the factories at the end. StatedRule describes a refusal for documentation, while the
 * Modify methods enforce it.
 */
#include "provider/core/planmodifiers/planmodifiers.h"

#include "base/text.h"
#include "provider/core/common/jsonutil/jsonutil.h"
#include "provider/core/common/replacer/replacer.h"
#include "provider/core/common/str/str.h"

namespace tivrak::provider::planmodifiers {

namespace fw = tfplugin::framework;

namespace {

namespace value = tfplugin::value;

constexpr const char* kPreventUpdate = "Use if you want to ensure that no update is available for given field.";
constexpr const char* kUseStateIf =
    "Use if you want to suppress value changes. Once provided function returns true, the value of this attribute in "
    "state will not change. ";

// What an update refusal states on its attribute's page line.
std::optional<value::Rule> Unchangeable(const std::string& path) {
  return value::Rule::NotChangeable(path).At(value::RuleStep::kPlan);
}

// At the attribute, which the rule the modifier states names.
void UpdateNotSupported(const fw::AttributePath& path, fw::Diagnostics* diags) {
  diags->AddError("Update not Supported", "updating field `" + path.ToString() + "` is not possible", path);
}

// Bool and Int64: skipped when the stored value is null.
template <typename V>
class PreventUpdateIfStored final : public fw::TypedPlanModifier<V> {
 public:
  std::string Description() const override { return kPreventUpdate; }
  void ModifyTyped(const Context&, const fw::TypedPlanModifierRequest<V>& req,
                   fw::TypedPlanModifierResponse<V>* resp) const override {
    // A value known only at apply is checked once it is known: the apply's final plan.
    if (req.state_value.IsNull() || req.plan_value.IsUnknown() || req.plan_value == req.state_value) return;
    // Reached when the planned value is null too, so dropping a stored value is refused like
    // changing it. A stored true with false planned ends here; a stored null with true planned
    // does not.
    UpdateNotSupported(req.path, &resp->diagnostics);
  }
  std::optional<value::Rule> StatedRule(const std::string& path) const override { return Unchangeable(path); }
};

// True when the resource does not exist yet, whether the state is absent or null. This is about
// the whole resource; a single attribute can be null in a state that exists.
bool NoPriorState(const fw::State* state) { return state == nullptr || state->IsNull(); }

// Stricter than the Bool and Int64 form: it asks whether the resource exists, not whether this
// attribute has a stored value. On an existing resource, going from null to "a" is therefore
// refused here, where the other form would let it pass.
class PreventStringUpdateModifier final : public fw::StringPlanModifier {
 public:
  std::string Description() const override { return kPreventUpdate; }
  void ModifyTyped(const Context&, const fw::TypedPlanModifierRequest<fw::String>& req,
                   fw::TypedPlanModifierResponse<fw::String>* resp) const override {
    if (NoPriorState(req.state) || req.plan_value.IsUnknown() || req.plan_value == req.state_value) return;
    UpdateNotSupported(req.path, &resp->diagnostics);
  }
  std::optional<value::Rule> StatedRule(const std::string& path) const override { return Unchangeable(path); }
};

// What HeldToItsObjectModifier does with a known change.
enum class KnownChange { kRefused, kLeft };

// Serves two factories that differ only in how they treat a known change: one refuses it, the
// other leaves it alone. In both, a value still unknown at plan replaces the resource.
class HeldToItsObjectModifier final : public fw::PlanModifier {
 public:
  explicit HeldToItsObjectModifier(KnownChange known) : refuses_(known == KnownChange::kRefused) {}
  std::string Description() const override {
    return refuses_ ? "Use if an update must not move the resource to another object, and a value known only at "
                      "apply replaces it."
                    : "Use if a value known only at apply replaces the resource.";
  }
  // Judges the planned value in the response, not the one in the request, so a value already
  // substituted there is the one that counts.
  void Modify(const Context&, const fw::PlanModifierRequest& req, fw::PlanModifierResponse* resp) const override {
    // Creates and destroys hold to nothing.
    if (NoPriorState(req.state) || !req.plan || req.plan->IsNull()) return;
    // With nothing stored there is no earlier object to hold to, so a first value passes even
    // while unknown.
    if (req.state_value.IsNull()) return;
    if (!resp->plan_value.IsKnown()) {
      // An unknown value cannot be compared with the stored one, so replacement is planned instead
      // of an error. This comes before the refusal below, which needs a known value.
      resp->requires_replace = true;
      return;
    }
    if (!refuses_ || resp->plan_value == req.state_value) return;
    UpdateNotSupported(req.path, &resp->diagnostics);
  }
  // True for both variants, since either one can set requires_replace.
  bool Replaces() const override { return true; }
  // The check function is empty because the rule only carries text for the attribute; Modify does
  // the enforcing. The replacement sentence appears in both variants, the refusal only where known
  // changes are refused.
  std::optional<value::Rule> StatedRule(const std::string& path) const override {
    const std::string replaced(kReplacedWithWhatItNames);
    return value::Rule::Check(refuses_ ? "Cannot change once the object is created. " + replaced : replaced,
                              [](const value::RuleView&, value::Diagnostics*) {})
        .About({path})
        .At(value::RuleStep::kPlan);
  }

 private:
  bool refuses_;
};

// More lenient than PreventStringUpdate: a null, unknown or empty planned value passes, and so
// does a first value over a stored null. With "a" stored, planning "b" is an error while planning
// "" is not.
class PreventStringUpdateIfKnownModifier final : public fw::StringPlanModifier {
 public:
  // This path is used in the error text only. The stated rule names the path passed to StatedRule,
  // so the caller has to keep the two in step.
  explicit PreventStringUpdateIfKnownModifier(std::string path) : path_(std::move(path)) {}
  std::string Description() const override {
    return "Use if you want to ensure that no update is available for given field if the planned value is known and "
           "it's not empty.";
  }
  void ModifyTyped(const Context&, const fw::TypedPlanModifierRequest<fw::String>& req,
                   fw::TypedPlanModifierResponse<fw::String>* resp) const override {
    // An unknown plan has empty text and passes here.
    if (req.state_value.IsNull() || req.plan_value.IsNull() || req.plan_value.ValueString().empty()) return;
    if (req.plan_value == req.state_value) return;
    resp->diagnostics.AddError("validation error", "updating '" + path_ + "' is not allowed");
  }
  std::optional<value::Rule> StatedRule(const std::string& path) const override { return Unchangeable(path); }

 private:
  std::string path_;
};

// Applies to creation alone: once the resource exists the attribute may be left out. An unknown
// value passes, because it is not null.
class StringRequiredForCreateModifier final : public fw::StringPlanModifier {
 public:
  std::string Description() const override {
    return "Use if you want to ensure that the field is only required during creation.";
  }
  void ModifyTyped(const Context&, const fw::TypedPlanModifierRequest<fw::String>& req,
                   fw::TypedPlanModifierResponse<fw::String>* resp) const override {
    if (!NoPriorState(req.state) || !req.plan_value.IsNull()) return;
    resp->diagnostics.AddError("Required Field Missing",
                               "field `" + req.path.ToString() + "` is required during creation");
  }
  std::optional<value::Rule> StatedRule(const std::string& path) const override {
    return value::Rule::RequiredWhen(path, value::When::Creating()).At(value::RuleStep::kPlan);
  }
};

// Keeps the stored string when the predicate calls it equivalent to the planned one. The predicate
// gets the planned text first and the stored text second. An unknown plan reaches it as empty
// text, so it must cope with that, and it must not be an empty function, since calling one throws.
class StringUseStateIfModifier final : public fw::StringPlanModifier {
 public:
  explicit StringUseStateIfModifier(std::function<bool(const std::string&, const std::string&)> pred)
      : pred_(std::move(pred)) {}
  std::string Description() const override { return kUseStateIf; }
  void ModifyTyped(const Context&, const fw::TypedPlanModifierRequest<fw::String>& req,
                   fw::TypedPlanModifierResponse<fw::String>* resp) const override {
    // While the configured value is unknown it may still turn out different, so the stored one is
    // not pinned.
    if (req.state_value.IsNull() || req.config_value.IsUnknown()) return;
    if (pred_(req.plan_value.ValueString(), req.state_value.ValueString())) resp->plan_value = req.state_value;
  }

 private:
  std::function<bool(const std::string&, const std::string&)> pred_;
};

// The texts of a known set of strings; a null, unknown or non-text element is reported.
bool SetTexts(const fw::Set& s, const fw::AttributePath& path, std::vector<std::string>* out, fw::Diagnostics* diags) {
  for (const value::Value& e : s.Elements()) {
    if (e.IsNull() || !e.IsKnown() || e.type() != value::Type::String()) {
      diags->push_back(fw::ValueConversionError(path, "expected a set of known strings, got an element " +
                                                          e.DebugString() + "."));
      // Texts read before the bad element stay in `out`, so the caller must not use it after
      // false.
      return false;
    }
    out->push_back(e.AsString());
  }
  return true;
}

// Works element by element, where the string form keeps or drops the whole value: the planned and
// stored texts go to the Replacer with `equal` as the pairing test, and what it returns becomes
// the planned set.
class SetUseStateIfModifier final : public fw::SetPlanModifier {
 public:
  explicit SetUseStateIfModifier(std::function<bool(const std::string&, const std::string&)> equal)
      : equal_(std::move(equal)) {}
  std::string Description() const override { return kUseStateIf; }
  void ModifyTyped(const Context&, const fw::TypedPlanModifierRequest<fw::Set>& req,
                   fw::TypedPlanModifierResponse<fw::Set>* resp) const override {
    if (req.state_value.IsNull() || req.config_value.IsUnknown()) return;
    // Nothing to pair while the plan itself has no elements to show.
    if (!req.plan_value.IsKnown()) return;
    std::vector<std::string> planned, prior;
    // Both sets are read even if the first is bad, because the second call stands to the left of
    // the &&. Bad elements on either side are thus reported in one go.
    bool ok = SetTexts(req.plan_value, req.path, &planned, &resp->diagnostics);
    ok = SetTexts(req.state_value, req.path, &prior, &resp->diagnostics) && ok;
    // HasError also sees errors that were in the response beforehand, and then the plan is left as
    // it is.
    if (!ok || resp->diagnostics.HasError()) return;
    common::replacer::Replacer r{planned, prior, [this](const std::string& p, const std::string& v) {
                                   return equal_(p, v);
                                 }};
    std::vector<value::Value> elems;
    for (std::string& s : r.Replace()) elems.push_back(value::Value::String(std::move(s)));
    // The element type is given explicitly, so an empty result is still a set of strings.
    resp->plan_value = fw::Set::Known(value::Type::String(), std::move(elems));
  }

 private:
  std::function<bool(const std::string&, const std::string&)> equal_;
};

// Compares two JSON texts by content and, if they match, plans the stored text. With {"a":[1,2]}
// stored and {"a":[2,1]} planned, the stored spelling stays and no change is shown. It suits only
// lists whose order has no meaning, since a deliberate reorder is hidden too.
class SuppressJSONListReorderModifier final : public fw::StringPlanModifier {
 public:
  std::string Description() const override {
    return "Ignore diffs when the JSON values are semantically equal, treating arrays as unordered sets at every "
           "nesting level.";
  }
  void ModifyTyped(const Context&, const fw::TypedPlanModifierRequest<fw::String>& req,
                   fw::TypedPlanModifierResponse<fw::String>* resp) const override {
    if (!req.state_value.IsKnown() || !req.plan_value.IsKnown()) return;
    std::string_view prior = TrimSpace(req.state_value.ValueString());
    std::string_view planned = TrimSpace(req.plan_value.ValueString());
    // An empty text on either side is not compared as JSON, so setting or clearing the attribute
    // stays visible.
    if (prior == planned || prior.empty() || planned.empty()) return;
    if (common::jsonutil::EqualIgnoringArrayOrder(prior, planned)) resp->plan_value = req.state_value;
  }
};

// Carries the stored value over when an update's configuration omits the attribute, replacing
// whatever was planned, an unknown value included. Removing the attribute from the configuration
// therefore does not clear it.
class KeptWhenLeftOutModifier final : public fw::PlanModifier {
 public:
  std::string Description() const override {
    return "Left out of an existing resource, the prior value stays.";
  }
  void Modify(const Context&, const fw::PlanModifierRequest& req,
              fw::PlanModifierResponse* resp) const override {
    // Creates have nothing to keep and destroys have no plan to fill. A configured value, even an
    // unknown one, is not null and takes precedence.
    if (NoPriorState(req.state) || !req.plan || req.plan->IsNull() || !req.config_value.IsNull()) return;
    resp->plan_value = req.state_value;
  }
};

class NullStringDefault final : public fw::StringDefault {
 public:
  std::string Description() const override { return "value defaults to null"; }
  void DefaultString(const Context&, const fw::DefaultRequest&, fw::String* out, fw::Diagnostics*) const override {
    *out = fw::String::Null();
  }
};

}  // namespace

// The state alone decides a create, whatever the plan holds. With a state present, exactly one of
// the next two is true, depending on whether the plan is null.
bool IsCreate(const fw::ModifyPlanRequest& req) { return req.state.IsNull(); }
bool IsUpdate(const fw::ModifyPlanRequest& req) { return !req.state.IsNull() && !req.plan.IsNull(); }
bool IsDelete(const fw::ModifyPlanRequest& req) { return !req.state.IsNull() && req.plan.IsNull(); }

// Builds a predicate that fits both StringUseStateIf and SetUseStateIf. With the prefix "grp_",
// the texts "grp_12" and "12" count as equal in either order, as do two texts that both carry it.
// The prefix is moved into the closure, so the result does not depend on the caller's string.
std::function<bool(const std::string&, const std::string&)> EqualUpToPrefixFunc(std::string prefix) {
  return [prefix = std::move(prefix)](const std::string& a, const std::string& b) {
    return common::str::TrimPrefix(a, prefix) == common::str::TrimPrefix(b, prefix);
  };
}

fw::PlanModifierPtr PreventBoolUpdate() { return std::make_shared<PreventUpdateIfStored<fw::Bool>>(); }
fw::PlanModifierPtr PreventInt64Update() { return std::make_shared<PreventUpdateIfStored<fw::Int64>>(); }
fw::PlanModifierPtr PreventStringUpdate() { return std::make_shared<PreventStringUpdateModifier>(); }
// One instance is shared by all attributes. That works because the modifier holds nothing but a
// flag fixed at construction, and its Modify is const.
fw::PlanModifierPtr HeldToItsObject() {
  static const fw::PlanModifierPtr held = std::make_shared<HeldToItsObjectModifier>(KnownChange::kRefused);
  return held;
}
// Shared in the same way, but a separate object from the one above because its flag differs.
fw::PlanModifierPtr ReplacedWhenUnknown() {
  static const fw::PlanModifierPtr replaced = std::make_shared<HeldToItsObjectModifier>(KnownChange::kLeft);
  return replaced;
}
fw::PlanModifierPtr PreventStringUpdateIfKnown(std::string path) {
  return std::make_shared<PreventStringUpdateIfKnownModifier>(std::move(path));
}
fw::PlanModifierPtr StringRequiredForCreate() { return std::make_shared<StringRequiredForCreateModifier>(); }
fw::PlanModifierPtr StringUseStateIf(std::function<bool(const std::string&, const std::string&)> pred) {
  return std::make_shared<StringUseStateIfModifier>(std::move(pred));
}
fw::PlanModifierPtr SetUseStateIf(std::function<bool(const std::string&, const std::string&)> equal) {
  return std::make_shared<SetUseStateIfModifier>(std::move(equal));
}
fw::PlanModifierPtr StringSuppressJSONListReorder() { return std::make_shared<SuppressJSONListReorderModifier>(); }
fw::PlanModifierPtr KeptWhenLeftOut() { return std::make_shared<KeptWhenLeftOutModifier>(); }
// The default writes a null explicitly and reports no diagnostic; it does not look at the request.
fw::DefaultPtr NullString() { return std::make_shared<NullStringDefault>(); }

}  // namespace tivrak::provider::planmodifiers
