/*
 * Parses the link first, so that slashes in the query or fragment cannot be taken for the path's
 * last one.
 */
#include "apiclient/tumvel/link.h"

#include "apiclient/http/url.h"

namespace tivrak::apiclient::tumvel {

Result<std::string> ResponseLinkParse(std::string_view link) {
  TIVRAK_ASSIGN_OR_RETURN(http::Url url, http::ParseUrl(link));
  const std::string& path = url.path;
  size_t slash = path.rfind('/');
  // A path without a slash is itself the last segment: "plain" gives "plain".
  if (slash == std::string::npos) return path;
  return path.substr(slash + 1);
}

}  // namespace tivrak::apiclient::tumvel
