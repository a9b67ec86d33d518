// A URL protection policy in Terraform values, shared by the policy data sources and the policy
// resource: the nested models, the data sources' attributes, the builder from the API's record
// (which refuses an inconsistent record) and the request body built from configured values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/schema.h"

namespace tivrak::apiclient::appsec {
struct GetURLProtectionPolicyResponse;
struct URLProtectionPolicyRequestBody;
}  // namespace tivrak::apiclient::appsec

namespace tivrak::provider::products::appsec {

struct URLBypassConditionModel {
  tfplugin::framework::String type;
  tfplugin::framework::List names;
  tfplugin::framework::Bool name_wildcard;
  tfplugin::framework::List values;
  tfplugin::framework::Bool value_case_sensitive, value_wildcard;
  TIVRAK_MODEL(URLBypassConditionModel, type, names, name_wildcard, values, value_case_sensitive, value_wildcard)
};

struct URLAPIDefinitionModel {
  tfplugin::framework::Int64 api_definition_id;
  tfplugin::framework::Bool defined_resources;
  tfplugin::framework::List resource_ids;
  tfplugin::framework::Bool undefined_resources;
  TIVRAK_MODEL(URLAPIDefinitionModel, api_definition_id, defined_resources, resource_ids, undefined_resources)
};

struct URLHostnamePathModel {
  tfplugin::framework::String hostname;
  tfplugin::framework::List paths;
  TIVRAK_MODEL(URLHostnamePathModel, hostname, paths)
};

struct URLCustomCriterionModel {
  tfplugin::framework::String type;
  tfplugin::framework::List list_ids;
  tfplugin::framework::Bool positive_match;
  TIVRAK_MODEL(URLCustomCriterionModel, type, list_ids, positive_match)
};

struct URLLoadSheddingModel {
  tfplugin::framework::Int64 hits_per_sec;
  tfplugin::framework::List categories;
  tfplugin::framework::Nested<std::vector<URLCustomCriterionModel>> custom_criteria;
  TIVRAK_MODEL(URLLoadSheddingModel, hits_per_sec, categories, custom_criteria)
};

// What a policy is made of, as the resource configures it and the data sources show it.
struct URLProtectionPolicyParts {
  tfplugin::framework::String name, description;
  tfplugin::framework::Nested<std::vector<URLBypassConditionModel>> bypass_conditions;
  tfplugin::framework::Int64 max_rate_threshold;
  tfplugin::framework::Nested<std::vector<URLAPIDefinitionModel>> api_definitions;
  tfplugin::framework::Nested<std::vector<URLHostnamePathModel>> hostname_paths;
  tfplugin::framework::Nested<URLLoadSheddingModel> intelligent_load_shedding;
};

struct URLProtectionPolicyModel {
  tfplugin::framework::Int64 config_id, url_protection_policy_id;
  tfplugin::framework::String name, description;
  tfplugin::framework::Nested<std::vector<URLBypassConditionModel>> bypass_conditions;
  tfplugin::framework::Int64 max_rate_threshold;
  tfplugin::framework::Nested<std::vector<URLAPIDefinitionModel>> api_definitions;
  tfplugin::framework::Nested<std::vector<URLHostnamePathModel>> hostname_paths;
  tfplugin::framework::Nested<URLLoadSheddingModel> intelligent_load_shedding;
  tfplugin::framework::Bool used;
  tfplugin::framework::String create_date, created_by, update_date, updated_by;
  TIVRAK_MODEL(URLProtectionPolicyModel, config_id, url_protection_policy_id, name, description, bypass_conditions,
               max_rate_threshold, api_definitions, hostname_paths, intelligent_load_shedding, used, create_date,
               created_by, update_date, updated_by)
};

// The policy's attributes in the data sources: `config_id` and `url_protection_policy_id` are
// required when it is read as one (the single data source), every other attribute is computed.
std::vector<tfplugin::framework::Attribute> URLProtectionPolicyAttributes(ReadAs read);

// The model of one policy record. A record with both API definitions and hostname paths, with
// neither, or with load shedding on but no threshold is an error whose text is the detail to show
// under "Invalid response".
Result<URLProtectionPolicyModel> URLProtectionPolicyFromAPI(const apiclient::appsec::GetURLProtectionPolicyResponse& p);

// The request body for configured parts; values not known yet are left out (flags sent false).
apiclient::appsec::URLProtectionPolicyRequestBody URLProtectionPolicyBody(const URLProtectionPolicyParts& p);

}  // namespace tivrak::provider::products::appsec
