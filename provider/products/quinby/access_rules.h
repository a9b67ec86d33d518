// The access-control service of an application (the service of type 6): on or off, with its
// access rules, each a named rule that is on or off and holds a list of conditions. A reconcile
// step: rules are matched to the platform's by name.
#pragma once

#include <vector>

#include "provider/core/typed/attrs.h"
#include "provider/products/quinby/reconcile.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::products::quinby {

tfplugin::framework::Attribute ServiceTypeRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute OnOffRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute OperatorRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute ConditionTypeRules(tfplugin::framework::Attribute a);

struct ConditionModel {
  tfplugin::framework::String operator_, type, value;
  TIVRAK_ROWS(ConditionModel,
              typed::Attr("operator", &ConditionModel::operator_)
                  .Required("The operator: `==` or `!=`.")
                  .With(OperatorRules),
              TIVRAK_ATTR(type).Required("The condition type.").With(ConditionTypeRules),
              TIVRAK_ATTR(value).Required("The value to compare."))
};

struct AccessRuleModel {
  tfplugin::framework::String name, status;
  tfplugin::framework::Nested<std::vector<ConditionModel>> rule;
  TIVRAK_ROWS(AccessRuleModel, TIVRAK_ATTR(name).Required("The name of the rule."),
              TIVRAK_ATTR(status).Required("The status of the rule: `on` or `off`.").With(OnOffRules),
              TIVRAK_ATTR(rule).Optional("The conditions of the rule.").AsBlock())
};

struct ServiceModel {
  tfplugin::framework::String service_type, status;
  tfplugin::framework::Nested<std::vector<AccessRuleModel>> access_rule;
  TIVRAK_ROWS(ServiceModel,
              TIVRAK_ATTR(service_type)
                  .Required("The service type. Only `access` is supported.")
                  .With(ServiceTypeRules),
              TIVRAK_ATTR(status).Required("The status of the service: `on` or `off`.").With(OnOffRules),
              TIVRAK_ATTR(access_rule).Optional("The access control rules of the service.").AsBlock())
};

inline constexpr const char* kServiceDescription = "The access control service of the application.";

using ServiceList = tfplugin::framework::Nested<std::vector<ServiceModel>>;

// The body that creates or changes the platform's rule for `rule`.
apiclient::quinby::RuleBody AccessRuleBody(const AccessRuleModel& rule);

const ReconcileStep<ServiceList>& ServiceStep();

}  // namespace tivrak::provider::products::quinby
