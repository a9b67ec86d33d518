#include "provider/products/appsec/protections/policy_child.h"

#include <fmt/format.h>

#include "base/text.h"
#include "provider/core/validators/validators.h"
#include "provider/products/appsec/import_id.h"
#include "provider/products/appsec/validators.h"
#include "tfplugin/framework/planmodifiers.h"

namespace tivrak::provider::products::appsec {

namespace framework = tfplugin::framework;
namespace value = tfplugin::value;

namespace {

class HeldToItsObjectModifier final : public framework::PlanModifier {
 public:
  explicit HeldToItsObjectModifier(bool refuses) : refuses_(refuses) {}
  std::string Description() const override {
    return refuses_ ? "Use if an update must not move the resource to another object, and a value known only at "
                      "apply replaces it."
                    : "Use if a value known only at apply replaces the resource.";
  }
  void Modify(const Context&, const framework::PlanModifierRequest& req,
              framework::PlanModifierResponse* resp) const override {
    // Creates and destroys hold to nothing.
    if (!req.state || req.state->IsNull() || !req.plan || req.plan->IsNull()) return;
    if (req.state_value.IsNull()) return;
    if (!resp->plan_value.IsKnown()) {
      resp->requires_replace = true;
      return;
    }
    if (!refuses_ || resp->plan_value == req.state_value) return;
    resp->diagnostics.AddError("Update not Supported", "updating field `" + req.path.ToString() + "` is not possible");
  }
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

}  // namespace

framework::PlanModifierPtr HeldToItsObject(bool refuses) {
  static const framework::PlanModifierPtr refusing = std::make_shared<HeldToItsObjectModifier>(true);
  static const framework::PlanModifierPtr replacing = std::make_shared<HeldToItsObjectModifier>(false);
  return refuses ? refusing : replacing;
}

framework::Attribute ConfigIDAttribute(bool fixed, bool stop) {
  framework::Attribute a = framework::Int64Attribute("config_id").Required().Description(
      stop ? "Unique identifier of the security configuration." : "Unique identifier of the security configuration");
  if (!fixed) return a;
  return std::move(a).PlanModifiers({HeldToItsObject()});
}

framework::Attribute PolicyIDAttribute(bool fixed, bool stop) {
  // Every read and write is in the policy: the empty text names none.
  framework::Attribute a = framework::StringAttribute("security_policy_id")
                               .Required()
                               .Validators({validators::NotEmptyString()})
                               .Description(stop ? "Unique identifier of the security policy."
                                                 : "Unique identifier of the security policy");
  if (!fixed) return a;
  return std::move(a).PlanModifiers({HeldToItsObject()});
}

std::vector<framework::Attribute> PolicyChildAttributes(const char* child_attr, const char* child_description) {
  return {ConfigIDAttribute(true), PolicyIDAttribute(true),
          framework::Int64Attribute(child_attr)
              .Required()
              .PlanModifiers({HeldToItsObject()})
              .Description(child_description)};
}

importid::Format PolicyChildImportID(std::string_view child, const char* child_attr, std::string malformed) {
  importid::Format f = ConfigPolicyImportID({importid::Part(ToUpperASCII(child_attr))
                                                 .Int()
                                                 .Say({fmt::format("invalid {} id '{{value}}'", child)})
                                                 .Attribute(child_attr)});
  if (!malformed.empty()) f.WrongCount({std::move(malformed)});
  return f;
}

Result<PolicyChildID> ParsePolicyChildID(typed::Op& op, std::string_view id, const importid::Format& format) {
  Result<importid::Parts> parts = format.Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  return PolicyChildID{parts->Int(0), parts->Text(1), parts->Int(2)};
}

}  // namespace tivrak::provider::products::appsec
