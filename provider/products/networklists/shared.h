// What the network-list types share: the client and logger of one call, and the state-write error.
#pragma once

#include <memory>
#include <string_view>

#include "apiclient/log/log.h"
#include "apiclient/networklists/networklists.h"
#include "base/error.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/core/schemamap/schemamap.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::networklists {

std::shared_ptr<apiclient::networklists::NetworkList> ClientOf(const tfplugin::sdk::Meta& meta);
// The host logger with the product's field ("NETWORKLIST" = the calling function).
std::shared_ptr<apiclient::log::Interface> LoggerOf(const tfplugin::sdk::Meta& meta, std::string_view function);
// A text attribute, empty when it is not set.
Result<std::string> StringOrEmpty(std::string_view key, const tfplugin::sdk::Fetcher& d);
// "setting property value: <cause>".
using schemamap::SetFailed;
// A read failing with this removes the object from state with a warning.
inline const std::vector<Error>& Gone() {
  static const std::vector<Error> kGone = {apiclient::networklists::StatusError(404)};
  return kGone;
}

}  // namespace tivrak::provider::products::networklists
