#include "provider/core/typed/attrs.h"

#include "tfplugin/framework/planmodifiers.h"

namespace tivrak::provider::typed::detail {

namespace framework = tfplugin::framework;

namespace {

void SetUse(framework::Attribute& a, Use use) {
  a.required = use == Use::kRequired;
  a.optional = use == Use::kOptional || use == Use::kOptionalComputed;
  a.computed = use == Use::kComputed || use == Use::kOptionalComputed;
}

}  // namespace

framework::Attribute Finish(framework::Attribute a, const Flags& f) {
  SetUse(a, f.use);
  a.description = f.description;
  a.sensitive = f.sensitive;
  if (f.more) a = f.more(std::move(a));
  if (f.keep_state) a.plan_modifiers.insert(a.plan_modifiers.begin(), framework::UseStateForUnknown());
  return a;
}

void Override(std::vector<framework::Attribute>& attrs,
              std::initializer_list<std::pair<std::string_view, Use>> uses) {
  for (const auto& [name, use] : uses) {
    for (framework::Attribute& a : attrs) {
      if (a.name == name) SetUse(a, use);
    }
  }
}

void MakeReadOnly(std::vector<framework::Attribute>& attrs) {
  for (framework::Attribute& a : attrs) {
    SetUse(a, Use::kComputed);
    a.validators.clear();
    a.plan_modifiers.clear();
    a.default_value = nullptr;
    MakeReadOnly(a.attributes);
  }
}

}  // namespace tivrak::provider::typed::detail

namespace tivrak::provider::typed {

tfplugin::framework::Schema WithTimeoutsBlock(tfplugin::framework::Schema schema,
                                              const tfplugin::framework::TimeoutsOptions& opts) {
  std::erase_if(schema.attributes, [](const tfplugin::framework::Attribute& a) { return a.name == "timeouts"; });
  schema.blocks.push_back(tfplugin::framework::TimeoutsBlock(opts));
  return schema;
}

}  // namespace tivrak::provider::typed
