// The provider's logger: an API-client logging Interface that writes the API clients' line
// format on standard error, at the level TF_LOG asks for, with the host logger's implied
// arguments as the leading fields of every line.
#pragma once

#include <memory>
#include <string>

#include "apiclient/log/log.h"
#include "base/context.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::log {

class Logger final : public apiclient::log::Interface {
 public:
  Logger(std::shared_ptr<apiclient::log::Interface> inner,
         std::shared_ptr<const tfplugin::hostlog::Logger> hclog)
      : inner_(std::move(inner)), hclog_(std::move(hclog)) {}

  void LogArgs(apiclient::log::Level level, std::string_view message,
               std::vector<apiclient::log::Value> args) const override {
    inner_->LogArgs(level, message, std::move(args));
  }
  void LogText(apiclient::log::Level level, std::string message) const override {
    inner_->LogText(level, std::move(message));
  }
  std::shared_ptr<apiclient::log::Interface> With(std::string name,
                                                  apiclient::log::Fields fields) const override {
    return inner_->With(std::move(name), std::move(fields));
  }

  // The host logger this logger was made from.
  const std::shared_ptr<const tfplugin::hostlog::Logger>& HCLog() const { return hclog_; }

 private:
  std::shared_ptr<apiclient::log::Interface> inner_;
  std::shared_ptr<const tfplugin::hostlog::Logger> hclog_;
};

// The time layout of the default host logger's own lines, used when TIVRAK_TS_FORMAT is unset.
inline constexpr std::string_view kDefaultTimeLayout = "2006/01/02 03:04:05";

// Start-up step: fixes the default host logger's time layout from TIVRAK_TS_FORMAT (even an
// empty value is taken as given). Runs once; later calls do nothing. Get, FromContext and
// FromHCLog run it too, so a logger made first never misses it.
void Init();

// The level the host's log setting asks for: TF_LOG as the schema-map toolkit reads it
// (unset or empty: info; a level name in any case: that level; anything else: trace, with a
// warning line on the process's standard logger).
apiclient::log::Level LevelFromEnvironment();

// A Logger over `hclog` (its implied arguments become fields; an odd one left over is
// EXTRA_VALUE_AT_END). Never returns null; a null `hclog` means the default host logger.
std::shared_ptr<Logger> FromHCLog(std::shared_ptr<const tfplugin::hostlog::Logger> hclog);
// A Logger over a child of the process-wide default host logger carrying `args`.
std::shared_ptr<Logger> Get(const tfplugin::hostlog::Args& args = {});
// A Logger over a child of the host logger the context carries (the default one when none).
std::shared_ptr<Logger> FromContext(const Context& ctx, const tfplugin::hostlog::Args& args = {});

}  // namespace tivrak::provider::log
