/*
 * Registers the product's resources and data sources and gives their operations the API client.
 * NewSubprovider readies the phone patterns, then returns the types in two families: framework
 * ones as a plain list, SDK resources paired with their Terraform type names. Later, an operation
 * passes its meta to ClientOf to reach the IAM client.
 */
#include "provider/products/iam/iam.h"

#include "provider/core/meta/meta.h"
#include "provider/products/iam/normalise.h"
#include "provider/products/iam/shared.h"

namespace tivrak::provider::products::iam {

subprovider::Subprovider NewSubprovider() {
  // The phone patterns are compiled before any type can use them.
  (void)PhonePatternsReady();
  return {.framework_resources = {APIClientResource(), CIDRBlockResource(), IPAllowlistResource()},
          .framework_data_sources = {AccessibleGroupsDataSource(), AccountSwitchKeysDataSource(),
                                     AllowedAPIsDataSource(), APIClientDataSource(), APIClientsDataSource(),
                                     AuthorizedUsersDataSource(),
                                     BlockedPropertiesDataSource(), CIDRBlockDataSource(), CIDRBlocksDataSource(),
                                     GroupDataSource(), PasswordPolicyDataSource(), PropertyUsersDataSource(),
                                     RoleDataSource(), UserDataSource(), UsersAffectedByMovingGroupDataSource(), UsersDataSource()},
          .sdk_resources = {{"tivrak_iam_blocked_user_properties", BlockedUserPropertiesResource()},
                            {"tivrak_iam_group", GroupResource()},
                            {"tivrak_iam_role", RoleResource()},
                            {"tivrak_iam_user", UserResource()}},
          .sdk_data_sources = LookupDataSources()};
}

// Returns a plain pointer, with no Status for a caller to check; the group's operations
// dereference it directly.
std::shared_ptr<apiclient::iam::IAM> ClientOf(const tfplugin::sdk::Meta& meta) {
  return meta::Must(meta)->Client()->Get(apiclient::iam::Client);
}

}  // namespace tivrak::provider::products::iam
