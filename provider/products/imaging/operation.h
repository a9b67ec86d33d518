// What every operation of the product starts with: the logger for its name, a request context
// that carries it (so the client logs this call's requests through it) and the client.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/imaging/imaging.h"
#include "apiclient/log/log.h"
#include "base/context.h"
#include "base/error.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::imaging {

struct Operation {
  Operation(const Context& ctx, const tfplugin::sdk::Meta& meta, std::string_view name);
  std::shared_ptr<apiclient::log::Interface> log;
  Context ctx;
  std::shared_ptr<apiclient::imaging::Imaging> client;
};

// The product's logger for an operation that calls nothing.
std::shared_ptr<apiclient::log::Interface> LoggerFor(const tfplugin::sdk::Meta& meta, std::string_view name);

// A read failing with this removes the object from state with a warning.
const std::vector<Error>& Gone();

}  // namespace tivrak::provider::products::imaging
