// Valid request records that the tests send as they are or change one field of.
#pragma once

#include "apiclient/iam/types.h"

namespace tivrak::apiclient::iam::fixtures {

inline CreateAPIClientRequest ValidCreateAPIClient() {
  CreateAPIClientRequest r;
  r.AuthorizedUsers = {"jdoe"};
  r.ClientType = kAPIClientClientType;
  r.APIAccess.AllAccessibleAPIs = true;
  r.GroupAccess.CloneAuthorizedUserGroups = true;
  return r;
}

inline UpdateUserInfoRequest ValidUserInfo() {
  UpdateUserInfoRequest r{"u1", {}};
  r.User.FirstName = "Ann";
  r.User.LastName = "Lee";
  r.User.Country = "Canada";
  r.User.TimeZone = "GMT";
  r.User.PreferredLanguage = "English";
  r.User.SessionTimeOut = 900;
  return r;
}

}  // namespace tivrak::apiclient::iam::fixtures
