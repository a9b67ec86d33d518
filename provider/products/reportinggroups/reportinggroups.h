// The reporting-group product: the resource tivrak_reportinggroups_group and the data sources
// tivrak_reportinggroups_cp_code, _cp_codes, _group and _groups, offered through one
// sub-provider. The types' files share what is declared here: their factories, the models the
// group types have in common, and what a list data source takes from its single-object one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/schema.h"

namespace tivrak::apiclient::reportinggroups {
struct CPCodeDetails;
struct ReportingGroup;
}  // namespace tivrak::apiclient::reportinggroups

namespace tivrak::provider::products::reportinggroups {

subprovider::Subprovider NewSubprovider();

tfplugin::framework::ResourceFactory GroupResource();
tfplugin::framework::DataSourceFactory CPCodeDataSource();
tfplugin::framework::DataSourceFactory CPCodesDataSource();
tfplugin::framework::DataSourceFactory GroupDataSource();
tfplugin::framework::DataSourceFactory GroupsDataSource();

// Contract, group and CP-code IDs may carry these prefixes; requests drop them.
inline constexpr std::string_view kContractPrefix = "ctr_";
inline constexpr std::string_view kGroupPrefix = "grp_";
inline constexpr std::string_view kCPCodePrefix = "cpc_";

// ---- the group's shape, in the resource and the group data sources ----

struct AccessGroupModel {
  tfplugin::framework::String contract_id, group_id;
  TIVRAK_MODEL(AccessGroupModel, contract_id, group_id)
};

struct CPCodeRefModel {
  tfplugin::framework::String cp_code_id, cp_code_name;
  TIVRAK_MODEL(CPCodeRefModel, cp_code_id, cp_code_name)
};

struct ContractModel {
  tfplugin::framework::String contract_id;
  tfplugin::framework::Nested<std::vector<CPCodeRefModel>> cp_codes;
  TIVRAK_MODEL(ContractModel, contract_id, cp_codes)
};

struct GroupModel {
  tfplugin::framework::Int64 reporting_group_id;
  tfplugin::framework::String reporting_group_name;
  tfplugin::framework::Nested<AccessGroupModel> access_group;
  tfplugin::framework::Nested<ContractModel> contract;
  TIVRAK_MODEL(GroupModel, reporting_group_id, reporting_group_name, access_group, contract)
};

// The data sources' group attributes; `reporting_group_id` is required where it selects the group.
std::vector<tfplugin::framework::Attribute> GroupAttributes(bool id_required);
// `single_contract_only`: show a contract only when the group has exactly one (else the first).
GroupModel GroupFrom(const apiclient::reportinggroups::ReportingGroup& g, bool single_contract_only);

// ---- one CP code, in the CP code data sources ----

struct TimeZoneModel {
  tfplugin::framework::String time_zone_id, time_zone_value;
  TIVRAK_MODEL(TimeZoneModel, time_zone_id, time_zone_value)
};

struct CPCodeContractModel {
  tfplugin::framework::String contract_id, status;
  TIVRAK_MODEL(CPCodeContractModel, contract_id, status)
};

struct ProductModel {
  tfplugin::framework::String product_id, product_name;
  TIVRAK_MODEL(ProductModel, product_id, product_name)
};

struct CPCodeModel {
  tfplugin::framework::Int64 cp_code_id;
  tfplugin::framework::String name;
  tfplugin::framework::Bool purgeable;
  tfplugin::framework::String account_id, default_time_zone;
  tfplugin::framework::Nested<TimeZoneModel> override_time_zone;
  tfplugin::framework::String type;
  tfplugin::framework::Nested<std::vector<CPCodeContractModel>> contracts;
  tfplugin::framework::Nested<std::vector<ProductModel>> products;
  tfplugin::framework::Nested<AccessGroupModel> access_group;
  TIVRAK_MODEL(CPCodeModel, cp_code_id, name, purgeable, account_id, default_time_zone, override_time_zone,
               type, contracts, products, access_group)
};

// The CP code attributes; `cp_code_id` is required where it selects the CP code.
std::vector<tfplugin::framework::Attribute> CPCodeAttributes(bool id_required);
// Everything but cp_code_id, which the caller decides.
void PopulateCPCode(const apiclient::reportinggroups::CPCodeDetails& d, CPCodeModel* m);

}  // namespace tivrak::provider::products::reportinggroups
