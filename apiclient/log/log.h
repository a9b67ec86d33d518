// Leveled logging of the API clients: the Interface every client logs through, the line handler
// that writes the platform's own line format, and the process-wide default logger.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"

namespace tivrak::apiclient::log {

enum class Level : int { kTrace = -8, kDebug = -4, kInfo = 0, kWarn = 4, kError = 8, kFatal = 12 };

// The name a line carries between brackets; empty for a level outside the table.
std::string_view LevelName(Level level);

class Fields;

// One argument or attribute value. Texts, numbers, booleans, errors, time points, durations and
// field maps keep their kind so that they print as the line format wants.
class Value {
 public:
  struct Nil {};
  using FieldsPtr = std::shared_ptr<const Fields>;
  using Storage = std::variant<Nil, std::string, int64_t, uint64_t, double, bool, Error, TimePoint,
                               Duration, FieldsPtr>;

  Value() = default;
  Value(const char* s) : v_(std::string(s)) {}  // NOLINT: implicit by design
  Value(std::string s) : v_(std::move(s)) {}     // NOLINT
  Value(std::string_view s) : v_(std::string(s)) {}  // NOLINT
  Value(bool b) : v_(b) {}                       // NOLINT
  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>)
  Value(T i) : v_(static_cast<int64_t>(i)) {}  // NOLINT
  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>)
  Value(T i) : v_(static_cast<uint64_t>(i)) {}  // NOLINT
  Value(double d) : v_(d) {}                       // NOLINT
  Value(Error e) : v_(std::move(e)) {}             // NOLINT
  Value(TimePoint t) : v_(t) {}                    // NOLINT
  template <typename Rep, typename Period>
  Value(std::chrono::duration<Rep, Period> d)  // NOLINT
      : v_(std::chrono::duration_cast<Duration>(d)) {}
  Value(const Fields& f);  // NOLINT

  const Storage& storage() const { return v_; }
  bool is_nil() const { return std::holds_alternative<Nil>(v_); }
  const std::string* text() const { return std::get_if<std::string>(&v_); }
  const Fields* fields() const;

  // The default text of the value: texts as they are, numbers in decimal, booleans as true/false,
  // errors as their message, durations as 1m40s.
  std::string String() const;

 private:
  Storage v_;
};

// A map of named values. Get lists the pairs with keys in ascending byte order.
class Fields {
 public:
  Fields() = default;
  Fields(std::initializer_list<std::pair<const std::string, Value>> init) : m_(init) {}
  const std::map<std::string, Value>& map() const { return m_; }
  std::map<std::string, Value>& map() { return m_; }
  Value& operator[](const std::string& key) { return m_[key]; }
  bool empty() const { return m_.empty(); }
  std::vector<Value> Get() const;
  // Compact JSON, keys sorted; empty text when a value cannot be encoded.
  std::string Json() const;

 private:
  std::map<std::string, Value> m_;
};

inline Value::Value(const Fields& f) : v_(std::make_shared<const Fields>(f)) {}

struct Attr {
  std::string key;
  Value value;
};

struct Record {
  TimePoint time;
  Level level = Level::kInfo;
  std::string message;
  std::vector<Attr> attrs;
};

// A record handler: decides which levels are enabled and writes records.
class Handler {
 public:
  virtual ~Handler() = default;
  virtual bool Enabled(Level level) const = 0;
  virtual void Handle(const Record& record) const = 0;
  virtual std::shared_ptr<const Handler> WithAttrs(std::vector<Attr> attrs) const = 0;
  virtual std::shared_ptr<const Handler> WithGroup(std::string name) const = 0;
};

// Where handler lines go; each call receives one whole line.
using Writer = std::function<void(std::string_view line)>;
// Standard error, one write(2) per line so that concurrent lines never interleave.
Writer StderrWriter();

struct HandlerOptions {
  Level level = Level::kInfo;
};

// Writes "2024/01/02 15:04:05 [LEVEL] message: k=v k2=v2" lines.
std::shared_ptr<const Handler> NewSlogHandler(Writer writer, HandlerOptions options = {});

// A structured logger over a handler: pairs arguments into attributes and stamps the time.
class Logger {
 public:
  explicit Logger(std::shared_ptr<const Handler> handler, std::shared_ptr<const Clock> clock = RealClock());
  void Log(Level level, std::string message, std::vector<Value> args) const;
  bool Enabled(Level level) const { return handler_->Enabled(level); }
  Logger With(std::vector<Value> args) const;
  Logger WithGroup(std::string name) const;
  const std::shared_ptr<const Handler>& handler() const { return handler_; }
  const std::shared_ptr<const Clock>& clock() const { return clock_; }

 private:
  std::shared_ptr<const Handler> handler_;
  std::shared_ptr<const Clock> clock_;
};

// The leveled logging interface of every API client. Plain operations take a message and
// key-value pairs; the f-forms take an fmt format and log the filled text with no fields.
class Interface {
 public:
  virtual ~Interface() = default;
  virtual void LogArgs(Level level, std::string_view message, std::vector<Value> args) const = 0;
  virtual void LogText(Level level, std::string message) const = 0;
  virtual std::shared_ptr<Interface> With(std::string name, Fields fields) const = 0;

  template <typename... A>
  void Trace(std::string_view msg, A&&... args) const { LogArgs(Level::kTrace, msg, {Value(std::forward<A>(args))...}); }
  template <typename... A>
  void Debug(std::string_view msg, A&&... args) const { LogArgs(Level::kDebug, msg, {Value(std::forward<A>(args))...}); }
  template <typename... A>
  void Info(std::string_view msg, A&&... args) const { LogArgs(Level::kInfo, msg, {Value(std::forward<A>(args))...}); }
  template <typename... A>
  void Warn(std::string_view msg, A&&... args) const { LogArgs(Level::kWarn, msg, {Value(std::forward<A>(args))...}); }
  template <typename... A>
  void Error(std::string_view msg, A&&... args) const { LogArgs(Level::kError, msg, {Value(std::forward<A>(args))...}); }
  template <typename... A>
  [[noreturn]] void Fatal(std::string_view msg, A&&... args) const {
    LogArgs(Level::kFatal, msg, {Value(std::forward<A>(args))...});
    Exit();
  }

  template <typename... A>
  void Tracef(fmt::format_string<A...> f, A&&... args) const { LogText(Level::kTrace, fmt::format(f, std::forward<A>(args)...)); }
  template <typename... A>
  void Debugf(fmt::format_string<A...> f, A&&... args) const { LogText(Level::kDebug, fmt::format(f, std::forward<A>(args)...)); }
  template <typename... A>
  void Infof(fmt::format_string<A...> f, A&&... args) const { LogText(Level::kInfo, fmt::format(f, std::forward<A>(args)...)); }
  template <typename... A>
  void Warnf(fmt::format_string<A...> f, A&&... args) const { LogText(Level::kWarn, fmt::format(f, std::forward<A>(args)...)); }
  template <typename... A>
  void Errorf(fmt::format_string<A...> f, A&&... args) const { LogText(Level::kError, fmt::format(f, std::forward<A>(args)...)); }
  template <typename... A>
  [[noreturn]] void Fatalf(fmt::format_string<A...> f, A&&... args) const {
    LogText(Level::kFatal, fmt::format(f, std::forward<A>(args)...));
    Exit();
  }

 private:
  [[noreturn]] static void Exit();
};

// Interface over a structured Logger. Debug, Info, Warn and Error expand Fields arguments into
// their sorted pairs; Trace and Fatal pass arguments unchanged.
class SlogAdapter final : public Interface {
 public:
  explicit SlogAdapter(Logger logger) : logger_(std::move(logger)) {}
  void LogArgs(Level level, std::string_view message, std::vector<Value> args) const override;
  void LogText(Level level, std::string message) const override;
  std::shared_ptr<Interface> With(std::string name, Fields fields) const override;
  const Logger& logger() const { return logger_; }

 private:
  Logger logger_;
};

std::shared_ptr<SlogAdapter> NewSlogAdapter(std::shared_ptr<const Handler> handler,
                                            std::shared_ptr<const Clock> clock = RealClock());

// The process-wide default logger: set by SetLogger, else made on first use at info level on
// standard error.
void SetLogger(std::shared_ptr<Interface> logger);
std::shared_ptr<Interface> Default();

// A logger carried by a context; FromContext falls back to Default.
Context NewContext(const Context& ctx, std::shared_ptr<Interface> logger);
std::shared_ptr<Interface> FromContext(const Context& ctx);

// Outside texts (answer bodies, decoder messages) are cut to this many bytes in a log line or a
// diagnostic: enough to see what went wrong, never megabytes.
inline constexpr size_t kMaxTextInLine = 4096;

// `text` when it fits in `limit` bytes; else its first bytes up to a character boundary and
// " ... [N bytes left out]".
std::string Clip(std::string_view text, size_t limit = kMaxTextInLine);

inline constexpr std::string_view kRedacted = "[REDACTED]";

// `text` with every occurrence of each non-empty value of `secrets` replaced by kRedacted.
std::string Redact(std::string_view text, const std::vector<std::string>& secrets);

// A logger that redacts `secrets` from every message, text value, error and field it passes on
// to `inner`, including those of the loggers made from it by With. Without secrets, `inner`.
std::shared_ptr<Interface> WithRedaction(std::shared_ptr<Interface> inner, std::vector<std::string> secrets);

// The line time layout, 2024/01/02 15:04:05, in local time.
std::string FormatTime(TimePoint t);

}  // namespace tivrak::apiclient::log
