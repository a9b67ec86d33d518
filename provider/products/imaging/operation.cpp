#include "provider/products/imaging/operation.h"

#include <fmt/format.h>

#include "apiclient/session/session.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"

namespace tivrak::provider::products::imaging {

Operation::Operation(const Context& c, const tfplugin::sdk::Meta& meta, std::string_view name)
    : log(LoggerFor(meta, name)),
      ctx(apiclient::session::ContextWithOptions(c, {apiclient::session::WithContextLog(log)})),
      client(meta::Must(meta)->Client()->Get(apiclient::imaging::Client)) {}

Operation::Operation(const schemamap::Op& op)
    : log(op.logger()), ctx(op.ctx), client(op.Client(apiclient::imaging::Client)) {}

std::shared_ptr<apiclient::log::Interface> LoggerFor(const tfplugin::sdk::Meta& meta, std::string_view name) {
  return meta::Must(meta)->Log({"Imaging", std::string(name)});
}

const std::vector<Error>& Gone() {
  static const std::vector<Error> kGone = {apiclient::imaging::StatusError(404)};
  return kGone;
}

Result<std::vector<std::string>> SplitID(std::string_view id, size_t n, std::string_view message) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t colon = id.find(':', start);
    parts.emplace_back(id.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() != n) return Error::New(fmt::format("{}: {}", message, id));
  return parts;
}

}  // namespace tivrak::provider::products::imaging
