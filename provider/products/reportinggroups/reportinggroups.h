// The reporting-group product: the resource tivrak_reportinggroups_group and the data sources
// tivrak_reportinggroups_cp_code, _cp_codes, _group and _groups, offered through one
// sub-provider. The types' files share what is declared here: their factories, the models the
// group types have in common, and what a list data source takes from its single-object one.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "apiclient/reportinggroups/types.h"
#include "provider/core/subprovider/subprovider.h"
#include "provider/core/typed/attrs.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/schema.h"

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

// ---- the group's shape: the resource's rows; the group data sources show it read-only ----

// The resource's checks and plan rules (group_resource.cpp).
tfplugin::framework::Attribute ContractIDRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute GroupIDRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute CPCodeIDRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute NotEmptyRule(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute AtLeastOneRule(tfplugin::framework::Attribute a);

namespace rg = apiclient::reportinggroups;

struct AccessGroupModel {
  tfplugin::framework::String contract_id, group_id;
  TIVRAK_ROWS(AccessGroupModel,
              TIVRAK_ATTR(contract_id)
                  .Required("Identifies the contract assigned to the access control group.")
                  .StoredAsWritten(kContractPrefix, typed::Kept::kAlsoAfterReads)
                  .With(ContractIDRules)
                  .Copy(&rg::AccessGroup::ContractID),
              // The answer's group number is never used: group_id is what the user gave.
              TIVRAK_ATTR(group_id)
                  .Optional("Identifies the access control group. It is required for reporting group "
                            "creation and cannot be updated.")
                  .StoredAsWritten(kGroupPrefix)
                  .With(GroupIDRules))
};

struct CPCodeRefModel {
  tfplugin::framework::String cp_code_id, cp_code_name;
  TIVRAK_ROWS(CPCodeRefModel, TIVRAK_ATTR(cp_code_id).Required("Identifies a CP code.").With(CPCodeIDRules),
              TIVRAK_ATTR(cp_code_name).Computed("The descriptive label for the CP code."))
};

struct ContractModel {
  tfplugin::framework::String contract_id;
  tfplugin::framework::Nested<std::vector<CPCodeRefModel>> cp_codes;
  TIVRAK_ROWS(ContractModel,
              TIVRAK_ATTR(contract_id)
                  .Required("Identifies the contract assigned to the reporting group.")
                  .StoredAsWritten(kContractPrefix, typed::Kept::kAlsoAfterReads)
                  .With(ContractIDRules),
              TIVRAK_ATTR(cp_codes)
                  .Required("A collection of CP codes assigned to the reporting group.")
                  .AsSet()
                  .With(AtLeastOneRule))
};

struct GroupModel {
  tfplugin::framework::Int64 reporting_group_id;
  tfplugin::framework::String reporting_group_name;
  tfplugin::framework::Nested<AccessGroupModel> access_group;
  tfplugin::framework::Nested<ContractModel> contract;
  TIVRAK_ROWS(GroupModel,
              TIVRAK_ATTR(reporting_group_id)
                  .Computed("Unique identifier of the reporting group. Populated after creation.")
                  .KeepState()
                  .Copy(&rg::ReportingGroup::ReportingGroupID),
              TIVRAK_ATTR(reporting_group_name)
                  .Required("The descriptive label for the reporting group.")
                  .With(NotEmptyRule)
                  .Copy(&rg::ReportingGroup::ReportingGroupName),
              TIVRAK_ATTR(access_group)
                  .Required("The access control group that controls access to specific CP codes.")
                  .Copy(&rg::ReportingGroup::AccessGroup),
              // The first contract of an answer, with a warning about more: written by hand.
              TIVRAK_ATTR(contract).Required(
                  "A collection of contracts and CP codes assigned to the reporting group. Exactly one "
                  "contract is allowed."))
};

// The data sources' group attributes; `reporting_group_id` is required where it selects the group.
std::vector<tfplugin::framework::Attribute> GroupAttributes(bool id_required);
// `single_contract_only`: show a contract only when the group has exactly one (else the first).
GroupModel GroupFrom(const rg::ReportingGroup& g, bool single_contract_only);

// ---- one CP code, in the CP code data sources ----

struct TimeZoneModel {
  tfplugin::framework::String time_zone_id, time_zone_value;
  TIVRAK_ROWS(
      TimeZoneModel,
      TIVRAK_ATTR(time_zone_id).Computed("The time zone identifier.").Copy(&rg::CPCodeTimeZone::TimeZoneID),
      TIVRAK_ATTR(time_zone_value).Computed("The time zone value.").Copy(&rg::CPCodeTimeZone::TimeZoneValue))
};

struct CPCodeContractModel {
  tfplugin::framework::String contract_id, status;
  TIVRAK_ROWS(
      CPCodeContractModel,
      TIVRAK_ATTR(contract_id).Computed("The contract identifier.").Copy(&rg::CPCodeContract::ContractID),
      TIVRAK_ATTR(status).Computed("The contract status.").Copy(&rg::CPCodeContract::Status))
};

struct ProductModel {
  tfplugin::framework::String product_id, product_name;
  TIVRAK_ROWS(ProductModel,
              TIVRAK_ATTR(product_id).Computed("The product identifier.").Copy(&rg::Product::ProductID),
              TIVRAK_ATTR(product_name).Computed("The product name.").Copy(&rg::Product::ProductName))
};

struct CPCodeAccessGroupModel {
  tfplugin::framework::String contract_id, group_id;
  TIVRAK_ROWS(CPCodeAccessGroupModel,
              TIVRAK_ATTR(contract_id)
                  .Computed("The contract identifier assigned to the access control group.")
                  .Copy(&rg::AccessGroup::ContractID),
              // A number or null in the answer: written by hand.
              TIVRAK_ATTR(group_id).Computed("The access control group identifier."))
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
  tfplugin::framework::Nested<CPCodeAccessGroupModel> access_group;
  using D = rg::CPCodeDetails;
  TIVRAK_ROWS(
      CPCodeModel,
      // The caller decides: the configured number or the listed one.
      TIVRAK_ATTR(cp_code_id).Computed("The unique numeric identifier of the CP code."),
      TIVRAK_ATTR(name).Computed("The name of the CP code.").Copy(&D::CPCodeName),
      TIVRAK_ATTR(purgeable)
          .Computed("Whether the CP code can be used to purge content.")
          .Copy(&D::Purgeable),
      TIVRAK_ATTR(account_id)
          .Computed("The account identifier associated with the CP code.")
          .Copy(&D::AccountID),
      TIVRAK_ATTR(default_time_zone)
          .Computed("The default time zone of the CP code.")
          .Copy(&D::DefaultTimeZone),
      // An answer without one has empty texts, not a null object.
      TIVRAK_ATTR(override_time_zone)
          .Computed("The override time zone of the CP code.")
          .Copy(&D::OverrideTimeZone),
      TIVRAK_ATTR(type).Computed("The type of the CP code.").Copy(&D::Type),
      TIVRAK_ATTR(contracts).Computed("List of contracts associated with the CP code.").Copy(&D::Contracts),
      TIVRAK_ATTR(products).Computed("List of products associated with the CP code.").Copy(&D::Products),
      TIVRAK_ATTR(access_group)
          .Computed("The access control group associated with the CP code.")
          .Copy(&D::AccessGroup))
};

// Everything but cp_code_id, which the caller decides.
void PopulateCPCode(const rg::CPCodeDetails& d, CPCodeModel* m);

}  // namespace tivrak::provider::products::reportinggroups
