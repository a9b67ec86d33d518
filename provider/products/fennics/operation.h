// What every edge-policy step starts with: its logger, handed to the API client through the call
// context, and the deadline of the resource's `timeouts` block.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/context.h"
#include "base/result.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::apiclient::log {
class Interface;
}

namespace tivrak::provider::products::fennics {

class Operation {
 public:
  // `fallback` bounds the step when `timeouts.default` is unset.
  Operation(const Context& ctx, const tfplugin::sdk::ResourceData& d, const tfplugin::sdk::Meta& meta,
            std::string_view name, Duration fallback);
  // A step without a deadline of its own (an import).
  Operation(const Context& ctx, const tfplugin::sdk::Meta& meta, std::string_view name);
  ~Operation();
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  const Context& ctx() const { return bounded_.ctx; }
  apiclient::log::Interface& log() const { return *log_; }

 private:
  std::shared_ptr<apiclient::log::Interface> log_;
  Context::Cancelable bounded_;
};

// An optional text attribute: "" when unset.
Result<std::string> OptionalText(std::string_view key, const tfplugin::sdk::ResourceData& d);

}  // namespace tivrak::provider::products::fennics
