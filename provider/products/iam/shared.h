// What the identity and access management types share: the client of one call, the gone test
// of the reads, the date texts and depth-limited trees of the data sources, and the types'
// constructors.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/iam/iam.h"
#include "base/error.h"
#include "base/time.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/framework/schema.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::iam {

// A new client over the configure call's session.
std::shared_ptr<apiclient::iam::IAM> ClientOf(const tfplugin::sdk::Meta& meta);

// A read failing with this removes the object from state with a warning.
inline const std::vector<Error>& Gone() {
  static const std::vector<Error> kGone = {apiclient::iam::StatusError(404)};
  return kGone;
}

// The deepest sub-group level a data source converts; a tree that goes deeper is refused.
inline constexpr int kSubgroupLimit = 50;

// A date as the data sources show it: RFC 3339 with the fraction it has, "" for the zero time
// (a date the API left out).
std::string DateText(const Time& t);
// "2006-01-02 15:04:05.5 +0000 UTC": the long form the role's users show their last sign-in in;
// the zero time is shown as year 1, not left empty.
std::string LongDateText(const Time& t);

// `levels` levels of objects with the attributes `level`, each level's list attribute `child`
// holding the next; the last level has no `child`.
std::vector<tfplugin::framework::Attribute> Levels(const std::vector<tfplugin::framework::Attribute>& level,
                                                   std::string_view child, int levels);

// Schema-map resources.
tfplugin::sdk::Resource UserResource();
tfplugin::sdk::Resource GroupResource();
tfplugin::sdk::Resource RoleResource();
tfplugin::sdk::Resource BlockedUserPropertiesResource();

// Typed resources.
tfplugin::framework::ResourceFactory APIClientResource();
tfplugin::framework::ResourceFactory CIDRBlockResource();
tfplugin::framework::ResourceFactory IPAllowlistResource();

// Schema-map data sources: the account's look-up lists, with their type names, in name order.
std::vector<std::pair<std::string, tfplugin::sdk::Resource>> LookupDataSources();

// Typed data sources.
tfplugin::framework::DataSourceFactory AccessibleGroupsDataSource();
tfplugin::framework::DataSourceFactory AccountSwitchKeysDataSource();
tfplugin::framework::DataSourceFactory AllowedAPIsDataSource();
tfplugin::framework::DataSourceFactory APIClientDataSource();
tfplugin::framework::DataSourceFactory APIClientsDataSource();
tfplugin::framework::DataSourceFactory AuthorizedUsersDataSource();
tfplugin::framework::DataSourceFactory BlockedPropertiesDataSource();
tfplugin::framework::DataSourceFactory CIDRBlockDataSource();
tfplugin::framework::DataSourceFactory CIDRBlocksDataSource();
tfplugin::framework::DataSourceFactory GroupDataSource();
tfplugin::framework::DataSourceFactory PasswordPolicyDataSource();
tfplugin::framework::DataSourceFactory PropertyUsersDataSource();
tfplugin::framework::DataSourceFactory RoleDataSource();
tfplugin::framework::DataSourceFactory UserDataSource();
tfplugin::framework::DataSourceFactory UsersAffectedByMovingGroupDataSource();
tfplugin::framework::DataSourceFactory UsersDataSource();

}  // namespace tivrak::provider::products::iam
