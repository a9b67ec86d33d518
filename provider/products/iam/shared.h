// What the identity and access management types share: the client of one call, the gone test
// of the reads and the resources' constructors.
#pragma once

#include <memory>
#include <vector>

#include "apiclient/iam/iam.h"
#include "base/error.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::iam {

// A new client over the configure call's session.
std::shared_ptr<apiclient::iam::IAM> ClientOf(const tfplugin::sdk::Meta& meta);

// A read failing with this removes the object from state with a warning.
inline const std::vector<Error>& Gone() {
  static const std::vector<Error> kGone = {apiclient::iam::StatusError(404)};
  return kGone;
}

// Schema-map resources.
tfplugin::sdk::Resource UserResource();
tfplugin::sdk::Resource GroupResource();
tfplugin::sdk::Resource RoleResource();
tfplugin::sdk::Resource BlockedUserPropertiesResource();

// Typed resources.
tfplugin::framework::ResourceFactory APIClientResource();
tfplugin::framework::ResourceFactory CIDRBlockResource();
tfplugin::framework::ResourceFactory IPAllowlistResource();

}  // namespace tivrak::provider::products::iam
