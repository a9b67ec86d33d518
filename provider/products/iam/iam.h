// The identity and access management product: users with their grants, groups, roles, API
// clients with their credentials, the IP allowlist and its CIDR blocks, and the properties
// blocked for a user in a group.
#pragma once

#include "provider/core/subprovider/subprovider.h"

namespace tivrak::provider::products::iam {

subprovider::Subprovider NewSubprovider();

}  // namespace tivrak::provider::products::iam
