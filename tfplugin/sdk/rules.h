// The schema-map toolkit's side of declared rules (tfplugin/value/rules.h): a type lists them in
// `Resource::rules`; the toolkit checks those of the validate step on the configuration as
// written, those of the plan step after the type's own plan customisation, and those of the apply
// step before the create or the update runs. A value the toolkit reads as not set (an empty text,
// 0, false, an empty collection) is not set for a rule either.
#pragma once

#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/value/rules.h"

namespace tivrak::tfplugin::sdk {

// A rule's view of a plan (ResourceDiff) or an apply (ResourceData).
class ReaderRuleView final : public value::RuleView {
 public:
  ReaderRuleView(const Reader& d, value::RuleStep step, const Meta* meta = nullptr) : d_(d), step_(step), meta_(meta) {}
  value::RuleStep step() const override { return step_; }
  bool creating() const override { return d_.Id().empty(); }
  value::Seen At(const std::string& path) const override;
  value::Seen Prior(const std::string& path) const override;
  value::Seen Configured(const std::string& path) const override;
  std::vector<std::unique_ptr<const value::RuleView>> Elements(const std::string& path) const override;
  value::AttributePath PathOf(const std::string& path) const override;

  const Reader& reader() const { return d_; }
  const Meta* meta() const { return meta_; }

 private:
  const Reader& d_;
  value::RuleStep step_;
  const Meta* meta_;
};

// The resource data or plan a named check of a schema-map type reads, at plan and apply; null at
// validate, where the check reads the configuration through the view (value::ValueRuleView).
const Reader* ReaderOf(const value::RuleView& v);
// The provider's meta value there (for a check's log lines); null where there is none.
const Meta* MetaOf(const value::RuleView& v);

// A check of the plan the type's own steps made, as a named rule of the plan step: its error is
// the refusal (the error's text its summary), and `sentence`, written from the check's own
// constants, is what the page says of it.
using PlanCheckFn = std::function<Status(const ResourceDiff& d, const Meta& meta)>;
value::Rule PlanCheck(std::string sentence, PlanCheckFn check);

// A check of the configuration as written, as a named rule of the validate step: its
// diagnostics are the refusals (and warnings).
using ConfigCheckFn = std::function<Diagnostics(const value::Value& config)>;
value::Rule ConfigCheck(std::string sentence, ConfigCheckFn check);

// What a rule reads of one of the toolkit's values.
value::Seen SeenOf(const Val& v);

}  // namespace tivrak::tfplugin::sdk
