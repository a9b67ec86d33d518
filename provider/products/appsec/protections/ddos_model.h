// A behavioral DDoS profile in Terraform values, shared by the profile data sources and the
// profile resource: the model, its attributes and the builder from the API's record.
#pragma once

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/schema.h"

namespace tivrak::apiclient::appsec {
struct BehavioralDDoSProfileDetails;
}

namespace tivrak::provider::products::appsec {

struct DDoSBypassConditionModel {
  tfplugin::framework::String type;
  tfplugin::framework::List names;
  tfplugin::framework::Bool name_wildcard;
  tfplugin::framework::List values;
  tfplugin::framework::Bool value_case_sensitive, value_wildcard;
  tfplugin::framework::String check_ips;
  tfplugin::framework::Bool positive_match;
  tfplugin::framework::Int64 index;
  TIVRAK_MODEL(DDoSBypassConditionModel, type, names, name_wildcard, values, value_case_sensitive,
               value_wildcard, check_ips, positive_match, index)
};

struct DDoSExceptionModel {
  tfplugin::framework::List hosts, paths;
  TIVRAK_MODEL(DDoSExceptionModel, hosts, paths)
};

struct DDoSSensitivityOverrideModel {
  tfplugin::framework::String host, path, sensitivity;
  TIVRAK_MODEL(DDoSSensitivityOverrideModel, host, path, sensitivity)
};

struct DDoSSuspendModel {
  tfplugin::framework::List hostnames;
  tfplugin::framework::String from_date, to_date;
  TIVRAK_MODEL(DDoSSuspendModel, hostnames, from_date, to_date)
};

struct DDoSProfileModel {
  tfplugin::framework::Int64 config_id, behavioral_ddos_profile_id;
  tfplugin::framework::String name, description, sensitivity;
  tfplugin::framework::List hostnames;
  tfplugin::framework::Nested<std::vector<DDoSBypassConditionModel>> bypass_conditions;
  tfplugin::framework::Nested<std::vector<DDoSExceptionModel>> exceptions;
  tfplugin::framework::Nested<std::vector<DDoSSensitivityOverrideModel>> sensitivity_overrides;
  tfplugin::framework::Nested<DDoSSuspendModel> suspend;
  tfplugin::framework::Bool used;
  tfplugin::framework::String create_date, created_by, update_date, updated_by;
  TIVRAK_MODEL(DDoSProfileModel, config_id, behavioral_ddos_profile_id, name, description, sensitivity,
               hostnames, bypass_conditions, exceptions, sensitivity_overrides, suspend, used, create_date,
               created_by, update_date, updated_by)
};

// The profile's attributes, all computed but `config_id` and `behavioral_ddos_profile_id`,
// which are required when it is read as one (the single data source) and computed otherwise.
std::vector<tfplugin::framework::Attribute> DDoSProfileAttributes(ReadAs read);

// The model of one profile of `config_id`. Empty texts stay empty, but an empty description is
// null, and so is every empty list; a bypass condition that is not JSON is an error.
Result<DDoSProfileModel> DDoSProfileFromAPI(int64_t config_id,
                                            const apiclient::appsec::BehavioralDDoSProfileDetails& p);

}  // namespace tivrak::provider::products::appsec
