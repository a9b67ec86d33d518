/*
 * Builds loggers that write API-client lines carrying a host logger's implied arguments. Get and
 * FromContext derive a child host logger and hand it to FromHCLog, which picks the writer, reads
 * the level from TF_LOG and turns the arguments into fields. The writer override is shared between
 * threads and guarded by a mutex.
 */
#include "provider/core/log/log.h"
#include "provider/core/log/testing_hooks.h"

#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "base/text.h"

namespace tivrak::provider::log {

namespace alog = apiclient::log;
namespace hostlog = tfplugin::hostlog;

namespace {

std::mutex& WriterMu() {
  static std::mutex mu;
  return mu;
}
// Callers hold WriterMu() while they use this reference. An empty writer means there is no
// override.
alog::Writer& WriterOverride() {
  static alog::Writer w;
  return w;
}

// Returns a copy, so the lock is released before the writer runs and a slow writer cannot hold up
// SetWriterForTesting.
alog::Writer CurrentWriter() {
  std::lock_guard<std::mutex> lock(WriterMu());
  if (WriterOverride()) return WriterOverride();
  return alog::StderrWriter();
}

alog::Value ToValue(const hostlog::Arg& a) {
  return std::visit(
      [](const auto& v) -> alog::Value {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          return alog::Value();
        } else {
          return alog::Value(v);
        }
      },
      a.get());
}

// A repeated key keeps its last value. For {"a", 1, "b"}, pairs is 1: a=1 is stored, then b goes
// under EXTRA_VALUE_AT_END. A leftover null is dropped.
alog::Fields FieldsOf(const hostlog::Args& args) {
  alog::Fields fields;
  const size_t pairs = args.size() / 2;
  for (size_t i = 0; i < pairs; ++i) fields[args[2 * i].Text()] = ToValue(args[2 * i + 1]);
  if (args.size() % 2 == 1 && !std::holds_alternative<std::nullptr_t>(args.back().get())) {
    fields["EXTRA_VALUE_AT_END"] = ToValue(args.back());
  }
  return fields;
}

}  // namespace

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (const char* v = std::getenv("TIVRAK_TS_FORMAT"); v != nullptr) {
      hostlog::SetDefaultTimeFormat(v);
    } else {
      hostlog::SetDefaultTimeFormat(std::string(kDefaultTimeLayout));
    }
  });
}

alog::Level LevelFromEnvironment() {
  const char* raw = std::getenv("TF_LOG");
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  std::string v = raw ? raw : "";
  if (v.empty()) return alog::Level::kInfo;
  struct Name {
    std::string_view name;
    alog::Level level;
  };
  static constexpr Name kNames[] = {{"TRACE", alog::Level::kTrace},
                                    {"DEBUG", alog::Level::kDebug},
                                    {"INFO", alog::Level::kInfo},
                                    {"WARN", alog::Level::kWarn},
                                    {"ERROR", alog::Level::kError}};
  for (const Name& n : kNames) {
    if (EqualFold(v, n.name)) return n.level;
  }
  // Any other setting (OFF, JSON, 1) is read by the toolkit as TRACE, and it says so on the
  // process's standard logger each time it reads it.
  CurrentWriter()(fmt::format("{} [WARN] TF_LOG value {} is not a log level; using TRACE (levels: TRACE, DEBUG, "
                              "INFO, WARN, ERROR)\n",
                              alog::FormatTime(std::chrono::system_clock::now()), Quote(v)));
  return alog::Level::kTrace;
}

std::shared_ptr<Logger> FromHCLog(std::shared_ptr<const hostlog::Logger> hclog) {
  Init();
  if (!hclog) hclog = hostlog::Default();
  // Writer and level are fixed here, so later changes to TF_LOG or the override do not reach this
  // logger.
  auto handler = alog::NewSlogHandler(CurrentWriter(), alog::HandlerOptions{.level = LevelFromEnvironment()});
  alog::Logger structured = alog::Logger(handler).With({alog::Value(""), alog::Value(FieldsOf(hclog->ImpliedArgs()))});
  return std::make_shared<Logger>(std::make_shared<alog::SlogAdapter>(std::move(structured)), std::move(hclog));
}

std::shared_ptr<Logger> Get(const hostlog::Args& args) {
  // Must come before Default() is used; the call inside FromHCLog would run only after the child
  // was made.
  Init();
  return FromHCLog(hostlog::Default()->With(args));
}

std::shared_ptr<Logger> FromContext(const Context& ctx, const hostlog::Args& args) {
  Init();
  return FromHCLog(hostlog::FromContext(ctx)->With(args));
}

void SetWriterForTesting(alog::Writer writer) {
  std::lock_guard<std::mutex> lock(WriterMu());
  WriterOverride() = std::move(writer);
}

}  // namespace tivrak::provider::log
