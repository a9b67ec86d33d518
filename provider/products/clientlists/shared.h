// What the client-list types share: the client and logger of one call, the state-write error and
// the steps every schema-map type repeats.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "apiclient/clientlists/clientlists.h"
#include "apiclient/log/log.h"
#include "base/error.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/core/schemamap/schemamap.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::clientlists {

std::shared_ptr<apiclient::clientlists::ClientLists> ClientOf(const tfplugin::sdk::Meta& meta);
// The host logger with the product's field ("CLIENTLIST" = the calling function).
std::shared_ptr<apiclient::log::Interface> LoggerOf(const tfplugin::sdk::Meta& meta, std::string_view function);
// "setting property value: <cause>".
using schemamap::SetFailed;
// A 404 from the API: the object is gone.
inline const Error& NotFound() {
  static const Error kNotFound = apiclient::clientlists::StatusError(404);
  return kNotFound;
}

}  // namespace tivrak::provider::products::clientlists
