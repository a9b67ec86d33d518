// The host logger: structured lines on the plug-in's stderr that Terraform's plug-in client reads
// back. JSON lines ("@level", "@message", "@module", "@timestamp", then fields) are re-logged by
// Terraform at their own level with their fields; text lines ("TIME [LEVEL]  module: message:
// k=v") are kept as text.
//
// A logger carries implied arguments (alternating keys and values added to every line); `With`
// makes a child with more of them, `Named` a child under a longer module name. Children share
// their parent's level, so setting the process-wide default logger's level reaches every logger
// derived from it. Loggers are immutable apart from the level and safe to share between threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/clock.h"
#include "base/context.h"

namespace tivrak::tfplugin::hostlog {

enum class Level { kNoLevel = 0, kTrace = 1, kDebug = 2, kInfo = 3, kWarn = 4, kError = 5, kOff = 6 };

// "trace", "debug", "info", "warn", "error"; "" for kNoLevel and kOff.
std::string_view LevelName(Level level);
// Case-insensitive "TRACE" ... "ERROR", "OFF"; kNoLevel for anything else (including "").
Level ParseLevel(std::string_view text);
// Terraform's rule for the provider's log: TF_LOG_PROVIDER when set and non-empty, else TF_LOG.
// Unset or empty: kOff. "OFF": kOff. A level name: that level. Anything else ("JSON", "1"): kTrace.
Level LevelFromEnvironment();

// One argument of a line: keys are texts, values any of these.
class Arg {
 public:
  Arg() : v_(nullptr) {}
  Arg(std::nullptr_t) : v_(nullptr) {}                   // NOLINT: implicit by design
  Arg(const char* s) : v_(std::string(s ? s : "")) {}  // NOLINT
  Arg(std::string s) : v_(std::move(s)) {}             // NOLINT
  Arg(std::string_view s) : v_(std::string(s)) {}      // NOLINT
  Arg(bool b) : v_(b) {}                               // NOLINT
  Arg(int v) : v_(int64_t{v}) {}                       // NOLINT
  Arg(long v) : v_(int64_t{v}) {}                      // NOLINT
  Arg(long long v) : v_(int64_t{v}) {}                 // NOLINT
  Arg(unsigned v) : v_(uint64_t{v}) {}                 // NOLINT
  Arg(unsigned long v) : v_(uint64_t{v}) {}            // NOLINT
  Arg(unsigned long long v) : v_(uint64_t{v}) {}       // NOLINT
  Arg(double v) : v_(v) {}                             // NOLINT

  using Variant = std::variant<std::nullptr_t, std::string, bool, int64_t, uint64_t, double>;
  const Variant& get() const { return v_; }
  bool IsString() const { return std::holds_alternative<std::string>(v_); }
  // Plain text form: strings as they are, numbers in decimal, "true"/"false", "<nil>".
  std::string Text() const;
  // JSON form of the value.
  std::string JSON() const;
  bool operator==(const Arg&) const = default;

 private:
  Variant v_;
};

using Args = std::vector<Arg>;

// Writes whole lines; one call per line so concurrent lines never interleave.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void WriteLine(std::string_view line_with_newline) = 0;
};
// The process's stderr (file descriptor 2).
std::shared_ptr<Sink> StderrSink();

enum class Format { kText, kJSON };

struct Options {
  std::string name;  // module; "" for none
  Level level = Level::kInfo;
  Format format = Format::kText;
  // Go reference layout for text lines ("2006-01-02T15:04:05.000Z0700"). JSON lines always use
  // the layout Terraform parses, "2006-01-02T15:04:05.000000Z07:00".
  std::string time_format = "2006-01-02T15:04:05.000Z0700";
  std::shared_ptr<Sink> output;         // null: stderr
  std::shared_ptr<const Clock> clock;   // null: real clock
  bool utc = false;                     // print times in UTC instead of local time
};

class Logger : public std::enable_shared_from_this<Logger> {
 public:
  static std::shared_ptr<Logger> New(Options options);

  void Log(Level level, std::string_view message, const Args& args = {}) const;
  void Trace(std::string_view message, const Args& args = {}) const { Log(Level::kTrace, message, args); }
  void Debug(std::string_view message, const Args& args = {}) const { Log(Level::kDebug, message, args); }
  void Info(std::string_view message, const Args& args = {}) const { Log(Level::kInfo, message, args); }
  void Warn(std::string_view message, const Args& args = {}) const { Log(Level::kWarn, message, args); }
  void Error(std::string_view message, const Args& args = {}) const { Log(Level::kError, message, args); }

  bool Enabled(Level level) const;
  Level GetLevel() const;
  // Changes the level of this logger and of every logger that shares it (parent and children).
  void SetLevel(Level level) const;

  const Args& ImpliedArgs() const { return implied_; }
  const std::string& Name() const { return opts_.name; }
  const Options& options() const { return opts_; }

  // A child whose implied arguments are this logger's followed by `args`.
  std::shared_ptr<const Logger> With(const Args& args) const;
  // A child whose module is "<name>.<sub>" (or `sub` when this logger has no name).
  std::shared_ptr<const Logger> Named(std::string_view sub) const;
  // A child with its own level, no longer shared.
  std::shared_ptr<const Logger> WithIndependentLevel(Level level) const;

  // The formatted line (with newline) this logger would write; for tests and sinks.
  std::string FormatLine(Level level, std::string_view message, const Args& args) const;

  // Public for make_shared; use New.
  struct Private {};
  Logger(Private, Options options, Args implied, std::shared_ptr<std::atomic<int>> level);

 private:
  Options opts_;
  Args implied_;
  std::shared_ptr<std::atomic<int>> level_;
};

// Options the default logger is made from on first use. Setting them after that first use has no
// effect on it (the time layout is fixed at start-up).
Options DefaultOptions();
void SetDefaultOptions(Options options);
void SetDefaultTimeFormat(std::string layout);
// The process-wide default logger, made exactly once even under concurrent first use.
std::shared_ptr<const Logger> Default();
// A logger that writes nothing (a write rehearsed while it is planned says nothing to the log).
std::shared_ptr<const Logger> Silent();

// Implied arguments turned into fields as the provider logger flattens them: keys are texts
// (a later duplicate replaces an earlier one), an odd value left over is "EXTRA_VALUE_AT_END".
struct Field {
  std::string key;
  Arg value;
};
std::vector<Field> FlattenArgs(const Args& args);

// The host logger carried by a Context (Default() when none).
Context WithLogger(const Context& ctx, std::shared_ptr<const Logger> logger);
std::shared_ptr<const Logger> FromContext(const Context& ctx);

// Go reference-layout time formatting (2006 01 02 15 03 04 05 .000 .000000 .000000000 PM Jan
// January Mon Monday Z07:00 Z0700 -07:00 -0700 MST _2 1 2 3 4 5 06 pm), as TIVRAK_TS_FORMAT
// layouts are written.
std::string FormatGoTime(std::string_view layout, TimePoint t, bool utc);

}  // namespace tivrak::tfplugin::hostlog
