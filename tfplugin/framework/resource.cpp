/*
 * Supplies the default bodies of the optional virtual methods, so that a concrete type overrides
 * just the hooks it needs. The configure, plan and validation defaults leave the response as the
 * caller prepared it and add no diagnostics. Import is the exception: its default reports an
 * error.
 */
#include "tfplugin/framework/resource.h"

namespace tivrak::tfplugin::framework {

void Resource::Configure(const Context&, const ConfigureRequest&, ConfigureResponse*) {}
// With an empty body the plan and the replacement paths already in the response stand.
void Resource::ModifyPlan(const Context&, const ModifyPlanRequest&, ModifyPlanResponse*) {}
// Fails through the diagnostics alone and leaves `state` untouched. An override must not call this
// default, or the error is added to its import.
void Resource::ImportState(const Context&, const ImportStateRequest&, ImportStateResponse* resp) {
  resp->diagnostics.AddError("Resource Import Not Implemented",
                             "This resource does not support import. Please report this to the provider developers "
                             "if you need it.");
}
void Resource::ValidateConfig(const Context&, const ValidateConfigRequest&, ValidateConfigResponse*) {}
std::vector<ConfigValidatorPtr> Resource::ConfigValidators(const Context&) { return {}; }

void DataSource::Configure(const Context&, const ConfigureRequest&, ConfigureResponse*) {}
void DataSource::ValidateConfig(const Context&, const ValidateConfigRequest&, ValidateConfigResponse*) {}
std::vector<ConfigValidatorPtr> DataSource::ConfigValidators(const Context&) { return {}; }

void Action::Configure(const Context&, const ConfigureRequest&, ConfigureResponse*) {}
void Action::ValidateConfig(const Context&, const ValidateConfigRequest&, ValidateConfigResponse*) {}
std::vector<ConfigValidatorPtr> Action::ConfigValidators(const Context&) { return {}; }

void ProviderDefinition::ValidateConfig(const Context&, const ValidateConfigRequest&, ValidateConfigResponse*) {}
std::vector<ConfigValidatorPtr> ProviderDefinition::ConfigValidators(const Context&) { return {}; }
std::vector<ActionFactory> ProviderDefinition::Actions(const Context&) { return {}; }

}  // namespace tivrak::tfplugin::framework
