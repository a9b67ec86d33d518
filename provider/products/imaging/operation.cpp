#include "provider/products/imaging/operation.h"

#include <fmt/format.h>

#include "apiclient/session/session.h"
#include "provider/core/meta/meta.h"

namespace tivrak::provider::products::imaging {

Operation::Operation(const Context& c, const tfplugin::sdk::Meta& meta, std::string_view name)
    : log(LoggerFor(meta, name)),
      ctx(apiclient::session::ContextWithOptions(c, {apiclient::session::WithContextLog(log)})),
      client(meta::Must(meta)->Client()->Get(apiclient::imaging::Client)) {}

std::shared_ptr<apiclient::log::Interface> LoggerFor(const tfplugin::sdk::Meta& meta, std::string_view name) {
  return meta::Must(meta)->Log({"Imaging", std::string(name)});
}

const std::vector<Error>& Gone() {
  static const std::vector<Error> kGone = {apiclient::imaging::StatusError(404)};
  return kGone;
}

}  // namespace tivrak::provider::products::imaging
