/*
 * Turns a message with key and value arguments into one line, as JSON or as plain text, and writes
 * it to a sink. Log asks Enabled first, then FormatLine joins the logger's implied arguments with
 * those of the call, FlattenArgs settles repeated keys, and FormatGoTime renders the time from a
 * Go-style layout. Loggers derived by With or Named share one atomic level with their parent, so a
 * change through one reaches the others. The default options are guarded by a mutex and are read
 * once, when the default logger is first asked for, so they must be set before that.
 */
#include "tfplugin/hostlog/hostlog.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>

#include "base/rehearsal.h"
#include "base/utf8.h"

namespace tivrak::tfplugin::hostlog {

// The lower-case names go into the JSON "@level" member; a value outside the five real levels
// gives an empty string.
std::string_view LevelName(Level level) {
  switch (level) {
    case Level::kTrace: return "trace";
    case Level::kDebug: return "debug";
    case Level::kInfo: return "info";
    case Level::kWarn: return "warn";
    case Level::kError: return "error";
    default: return "";
  }
}

// Letter case is ignored for ASCII only and independently of the locale: 'a' (97) minus 32 is 'A'
// (65). The whole text must match, so " info" with a leading space gives kNoLevel.
Level ParseLevel(std::string_view text) {
  std::string up;
  for (char c : text) up.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
  if (up == "TRACE") return Level::kTrace;
  if (up == "DEBUG") return Level::kDebug;
  if (up == "INFO") return Level::kInfo;
  if (up == "WARN") return Level::kWarn;
  if (up == "ERROR") return Level::kError;
  if (up == "OFF") return Level::kOff;
  return Level::kNoLevel;
}

// TF_LOG_PROVIDER wins over TF_LOG whenever it is not empty, even if it says OFF. With neither
// set, logging is off.
Level LevelFromEnvironment() {
  const char* v = std::getenv("TF_LOG_PROVIDER");
  if (v == nullptr || *v == '\0') v = std::getenv("TF_LOG");
  if (v == nullptr || *v == '\0') return Level::kOff;
  Level l = ParseLevel(v);
  // A value that is set but not a known level name turns everything on: TF_LOG=1 gives kTrace, not
  // silence.
  return l == Level::kNoLevel ? Level::kTrace : l;
}

namespace {

// Appends the text as a quoted JSON string, for keys as well as values.
void AppendJSONString(std::string& out, std::string_view text) {
  // Terraform reads these lines as JSON, which holds only UTF-8; a message may quote raw input.
  std::string repaired;
  // The view may end up pointing into the repaired copy, so that string is declared outside the if
  // and lives until the loop is done.
  std::string_view s = text;
  if (!ValidUtf8(text)) s = repaired = ToValidUtf8(text);
  out.push_back('"');
  // The bytes are read as unsigned. With a signed char, the bytes of a multi-byte UTF-8 character
  // would be negative, fall under the 0x20 test and be escaped one by one.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += fmt::format("\\u{:04x}", c);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

// Non-finite values are spelled out by hand, as Go prints them; finite ones get the shortest
// digits that read back as the same number.
std::string DoubleText(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  return fmt::format("{}", d);
}

}  // namespace

// The plain form, used for keys and for values in text lines. Strings come back unquoted;
// FormatLine decides whether to quote them.
std::string Arg::Text() const {
  struct V {
    std::string operator()(std::nullptr_t) const { return "<nil>"; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(uint64_t v) const { return std::to_string(v); }
    std::string operator()(double d) const { return DoubleText(d); }
  };
  return std::visit(V{}, v_);
}

// Strings are quoted and escaped; null, booleans and finite numbers are written bare. The string
// "5" therefore stays apart from the number 5.
std::string Arg::JSON() const {
  if (const auto* s = std::get_if<std::string>(&v_)) {
    std::string out;
    AppendJSONString(out, *s);
    return out;
  }
  if (std::holds_alternative<std::nullptr_t>(v_)) return "null";
  // JSON has no literal for NaN or infinity, so these are written as strings; bare, they would
  // make the whole line unreadable.
  if (const auto* d = std::get_if<double>(&v_); d && !std::isfinite(*d)) {
    std::string out;
    AppendJSONString(out, DoubleText(*d));
    return out;
  }
  return Text();
}

// ---- sinks ----

namespace {
// Writes to a descriptor it neither opens nor closes, so the descriptor must stay open as long as
// the sink is used.
class FdSink final : public Sink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void WriteLine(std::string_view line) override {
    // Held for the whole loop, so that a line written in several pieces is not mixed with another
    // thread's line from the same sink.
    std::lock_guard<std::mutex> lock(mu_);
    const char* p = line.data();
    size_t n = line.size();
    while (n > 0) {
      ssize_t w = ::write(fd_, p, n);
      if (w < 0) {
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again. Any other error drops the rest of the line.
        if (errno == EINTR) continue;
        return;  // nowhere left to report it
      }
      // A write may take only part of the data, to a pipe for example; the loop goes on with what
      // is left.
      p += w;
      n -= static_cast<size_t>(w);
    }
  }

 private:
  int fd_;
  std::mutex mu_;
};
}  // namespace

std::shared_ptr<Sink> StderrSink() {
  // One sink for the process: callers share its mutex, which two separate sinks on descriptor 2
  // would not do.
  static const std::shared_ptr<Sink> sink = std::make_shared<FdSink>(2);
  return sink;
}

// ---- time layout ----

namespace {

const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The index must not exceed the size, or substr throws; near the end substr returns fewer
// characters and the comparison is simply false.
bool StartsWith(std::string_view s, size_t i, std::string_view p) { return s.substr(i, p.size()) == p; }

// The sign is taken off first, so that division and remainder work on a positive number. An offset
// of -12600 seconds gives '-', 12600 / 3600 = 3 and 210 % 60 = 30, which is "-0330", or "-03:30"
// with a colon.
void AppendZone(std::string& out, long offset_seconds, bool z_for_utc, bool colon, bool hours_only, bool secs) {
  if (z_for_utc && offset_seconds == 0) {
    out.push_back('Z');
    return;
  }
  char sign = offset_seconds < 0 ? '-' : '+';
  long off = offset_seconds < 0 ? -offset_seconds : offset_seconds;
  out.push_back(sign);
  out += fmt::format("{:02}", off / 3600);
  if (hours_only) return;
  if (colon) out.push_back(':');
  out += fmt::format("{:02}", (off / 60) % 60);
  if (secs) {
    if (colon) out.push_back(':');
    out += fmt::format("{:02}", off % 60);
  }
}

}  // namespace

// Walks the layout from left to right. At each position it either replaces a known token with a
// part of the time or copies one character. Where one token begins with another, the longer is
// tried first: "January" before "Jan", "2006" before "2", "15" before "1".
std::string FormatGoTime(std::string_view layout, TimePoint t, bool utc) {
  using namespace std::chrono;
  auto secs = time_point_cast<seconds>(t);
  // The cast truncates toward zero, which for times before 1970 rounds up. A time of -0.25 s first
  // gives 0, is moved back to -1, and leaves 750000000 nanoseconds, so the fraction is never
  // negative.
  if (secs > t) secs -= seconds(1);
  const int64_t nanos = duration_cast<nanoseconds>(t - secs).count();
  std::time_t tt = system_clock::to_time_t(time_point_cast<system_clock::duration>(secs));
  std::tm tm{};
  if (utc) {
    gmtime_r(&tt, &tm);
  } else {
    localtime_r(&tt, &tm);
  }
  // The offset belongs to this very instant, so it follows daylight saving time in local mode.
  const long offset = utc ? 0 : tm.tm_gmtoff;
  const std::string zone = utc ? "UTC" : (tm.tm_zone ? tm.tm_zone : "");
  // On a 12-hour clock both midnight and noon read 12, while 13 gives 1.
  const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;

  std::string out;
  size_t i = 0;
  while (i < layout.size()) {
    const char c = layout[i];
    // Advances past the token only on a match, so failed attempts can follow one another at the
    // same position.
    auto take = [&](std::string_view tok) {
      if (!StartsWith(layout, i, tok)) return false;
      i += tok.size();
      return true;
    };
    bool matched = true;
    switch (c) {
      case 'J':
        if (take("January")) out += kLongMonths[tm.tm_mon];
        else if (take("Jan")) out += std::string_view(kLongMonths[tm.tm_mon]).substr(0, 3);
        else matched = false;
        break;
      case 'M':
        if (take("Monday")) out += kLongDays[tm.tm_wday];
        else if (take("Mon")) out += std::string_view(kLongDays[tm.tm_wday]).substr(0, 3);
        else if (take("MST")) out += zone;
        else matched = false;
        break;
      case '0':
        if (take("01")) out += fmt::format("{:02}", tm.tm_mon + 1);
        else if (take("02")) out += fmt::format("{:02}", tm.tm_mday);
        else if (take("03")) out += fmt::format("{:02}", hour12);
        else if (take("04")) out += fmt::format("{:02}", tm.tm_min);
        else if (take("05")) out += fmt::format("{:02}", tm.tm_sec);
        else if (take("06")) out += fmt::format("{:02}", (tm.tm_year + 1900) % 100);
        else matched = false;
        break;
      case '1':
        // The character is already known to be '1', so one of the two branches always matches and
        // no literal case is needed.
        if (take("15")) out += fmt::format("{:02}", tm.tm_hour);
        else if (take("1")) out += std::to_string(tm.tm_mon + 1);
        break;
      case '2':
        if (take("2006")) out += fmt::format("{:04}", tm.tm_year + 1900);
        else if (take("2")) out += std::to_string(tm.tm_mday);
        break;
      case '_':
        if (take("_2")) out += fmt::format("{:>2}", tm.tm_mday);
        else matched = false;
        break;
      // These three always match, since the switch has already seen the character; take is called
      // only to move past it.
      case '3': take("3"); out += std::to_string(hour12); break;
      case '4': take("4"); out += std::to_string(tm.tm_min); break;
      case '5': take("5"); out += std::to_string(tm.tm_sec); break;
      case 'P':
        if (take("PM")) out += tm.tm_hour >= 12 ? "PM" : "AM";
        else matched = false;
        break;
      case 'p':
        if (take("pm")) out += tm.tm_hour >= 12 ? "pm" : "am";
        else matched = false;
        break;
      case '-':
      case 'Z': {
        const bool z = c == 'Z';
        const std::string p(1, c);
        // The forms are tried from long to short. If "07" came first, "-07:00" would print the
        // hours alone and leave ":00" to be read as further layout. After 'Z', a zero offset
        // prints as "Z"; after '-', it prints as "+00:00".
        if (take(p + "070000")) AppendZone(out, offset, z, false, false, true);
        else if (take(p + "07:00:00")) AppendZone(out, offset, z, true, false, true);
        else if (take(p + "0700")) AppendZone(out, offset, z, false, false, false);
        else if (take(p + "07:00")) AppendZone(out, offset, z, true, false, false);
        else if (take(p + "07")) AppendZone(out, offset, z, false, true, false);
        else matched = false;
        break;
      }
      case '.':
      case ',': {
        size_t j = i + 1;
        const char digit = j < layout.size() ? layout[j] : 0;
        // A separator followed by a run of 0s or of 9s stands for fractional seconds; the length
        // of the run gives the number of digits.
        if (digit == '0' || digit == '9') {
          while (j < layout.size() && layout[j] == digit) ++j;
          // A run that goes straight on into another digit is not a fraction; the separator is
          // then copied as it stands.
          const bool followed_by_digit = j < layout.size() && layout[j] >= '0' && layout[j] <= '9';
          if (!followed_by_digit) {
            // At most nine digits exist. The nanoseconds are padded to nine places and then cut,
            // not rounded: 45000000 becomes "045000000", and ".000" prints ".045".
            const size_t n = std::min<size_t>(j - i - 1, 9);
            std::string frac = fmt::format("{:09}", nanos).substr(0, n);
            if (digit == '9') {
              while (!frac.empty() && frac.back() == '0') frac.pop_back();
              // With 9s, trailing zeros go, and so does the separator when nothing remains: half a
              // second under ".999" prints ".5", a whole second prints nothing.
              if (!frac.empty()) out += c + frac;
            } else {
              out += c + frac;
            }
            i = j;
            break;
          }
        }
        matched = false;
        break;
      }
      default:
        matched = false;
    }
    // Anything that is not a token, such as the 'T' between date and time, is copied. Moving on by
    // one character here keeps the loop from standing still.
    if (!matched) {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

// ---- logger ----

std::vector<Field> FlattenArgs(const Args& args) {
  std::vector<Field> out;
  // Maps each key to its place in the output. A repeated key overwrites the value but keeps the
  // first position: a=1, b=2, a=3 gives a=3, b=2.
  std::map<std::string, size_t> index;
  const size_t pairs = args.size() / 2;
  for (size_t p = 0; p < pairs; ++p) {
    std::string key = args[2 * p].Text();
    auto [it, inserted] = index.emplace(key, out.size());
    if (inserted) {
      out.push_back({std::move(key), args[2 * p + 1]});
    } else {
      out[it->second].value = args[2 * p + 1];
    }
  }
  // A last argument without a partner is kept under a fixed key and not dropped, so the mistake
  // shows up in the log.
  if (args.size() % 2 == 1) {
    std::string key = "EXTRA_VALUE_AT_END";
    auto [it, inserted] = index.emplace(key, out.size());
    if (inserted) {
      out.push_back({std::move(key), args.back()});
    } else {
      out[it->second].value = args.back();
    }
  }
  return out;
}

// Fills in a missing sink and clock, so FormatLine and Log can use both without a null check.
Logger::Logger(Private, Options options, Args implied, std::shared_ptr<std::atomic<int>> level)
    : opts_(std::move(options)), implied_(std::move(implied)), level_(std::move(level)) {
  if (!opts_.output) opts_.output = StderrSink();
  if (!opts_.clock) opts_.clock = RealClock();
}

std::shared_ptr<Logger> Logger::New(Options options) {
  // The level is read before the options are moved away in the next statement. From here on the
  // atomic decides what is logged, not the level field in the options.
  auto level = std::make_shared<std::atomic<int>>(static_cast<int>(options.level));
  return std::make_shared<Logger>(Private{}, std::move(options), Args{}, std::move(level));
}

Level Logger::GetLevel() const { return static_cast<Level>(level_->load(std::memory_order_relaxed)); }
// Const, because the level lives behind a shared pointer: the change also reaches loggers made by
// With and Named. Relaxed order is enough, since no other data is published through it.
void Logger::SetLevel(Level level) const { level_->store(static_cast<int>(level), std::memory_order_relaxed); }

// A minimum of kNoLevel acts as kInfo. Messages marked kNoLevel or kOff are never written. The
// comparison relies on the enumerators rising with severity.
bool Logger::Enabled(Level level) const {
  const Level min = GetLevel();
  if (level == Level::kNoLevel || level == Level::kOff || min == Level::kOff) return false;
  return static_cast<int>(level) >= static_cast<int>(min == Level::kNoLevel ? Level::kInfo : min);
}

// The new arguments go after the inherited ones, so on a repeated key FlattenArgs lets the newer
// value win. Pass whole key and value pairs, because pairing runs over the joined list and an odd
// count would shift the keys that follow.
std::shared_ptr<const Logger> Logger::With(const Args& args) const {
  Args implied = implied_;
  implied.insert(implied.end(), args.begin(), args.end());
  return std::make_shared<Logger>(Private{}, opts_, std::move(implied), level_);
}

// Names nest with a dot: "a" and then "b" gives "a.b".
std::shared_ptr<const Logger> Logger::Named(std::string_view sub) const {
  Options o = opts_;
  o.name = o.name.empty() ? std::string(sub) : o.name + "." + std::string(sub);
  return std::make_shared<Logger>(Private{}, std::move(o), implied_, level_);
}

// Starts a fresh atomic, so later level changes on the parent and on this logger no longer affect
// each other.
std::shared_ptr<const Logger> Logger::WithIndependentLevel(Level level) const {
  return std::make_shared<Logger>(Private{}, opts_, implied_,
                                  std::make_shared<std::atomic<int>>(static_cast<int>(level)));
}

namespace {

// An empty value is quoted so that it shows as key="" and not as nothing. Spaces, control
// characters, quotes and '=' would blur where a field ends. Bytes of multi-byte characters do not
// call for quotes.
bool NeedsQuoting(std::string_view s) {
  if (s.empty()) return true;
  for (unsigned char c : s) {
    if (c <= ' ' || c == '"' || c == '=' || c == 0x7f) return true;
  }
  return false;
}

// Each tag is padded to eight characters, so that the messages line up.
std::string_view TextLevel(Level level) {
  switch (level) {
    case Level::kTrace: return "[TRACE] ";
    case Level::kDebug: return "[DEBUG] ";
    case Level::kInfo: return "[INFO]  ";
    case Level::kWarn: return "[WARN]  ";
    case Level::kError: return "[ERROR] ";
    default: return "[?????] ";
  }
}

}  // namespace

// Builds the line without looking at the level; Log has done that already. Implied arguments come
// first, which lets those of the call override them.
std::string Logger::FormatLine(Level level, std::string_view message, const Args& args) const {
  Args all = implied_;
  all.insert(all.end(), args.begin(), args.end());
  const std::vector<Field> fields = FlattenArgs(all);
  const TimePoint now = opts_.clock->Now();
  std::string out;
  if (opts_.format == Format::kJSON) {
    out += "{\"@level\":";
    AppendJSONString(out, LevelName(level));
    out += ",\"@message\":";
    AppendJSONString(out, message);
    if (!opts_.name.empty()) {
      out += ",\"@module\":";
      AppendJSONString(out, opts_.name);
    }
    out += ",\"@timestamp\":";
    AppendJSONString(out, FormatGoTime("2006-01-02T15:04:05.000000Z07:00", now, opts_.utc));
    for (const Field& f : fields) {
      // These members were written above, and a second one of the same name would make the object
      // ambiguous, so an argument using such a key is left out.
      if (f.key == "@level" || f.key == "@message" || f.key == "@module" || f.key == "@timestamp") continue;
      out.push_back(',');
      AppendJSONString(out, f.key);
      out.push_back(':');
      out += f.value.JSON();
    }
    out += "}\n";
    return out;
  }
  out += FormatGoTime(opts_.time_format, now, opts_.utc);
  out.push_back(' ');
  out += TextLevel(level);
  if (!opts_.name.empty()) {
    out += opts_.name;
    out += ": ";
  }
  out += message;
  if (!fields.empty()) {
    out += ":";
    for (const Field& f : fields) {
      out.push_back(' ');
      out += f.key;
      out.push_back('=');
      std::string v = f.value.Text();
      // Only strings are checked for quoting; numbers, booleans and null go out bare. The string
      // "x y" prints as key="x y".
      if (f.value.IsString() && NeedsQuoting(v)) {
        std::string q;
        AppendJSONString(q, v);
        out += q;
      } else {
        out += v;
      }
    }
  }
  out.push_back('\n');
  return out;
}

void Logger::Log(Level level, std::string_view message, const Args& args) const {
  // Checked before any formatting, so a message below the level costs one atomic read.
  if (!Enabled(level)) return;
  opts_.output->WriteLine(FormatLine(level, message, args));
}

// ---- process-wide default ----

namespace {
// A function-local static is created on first use, so it is ready even when another static's
// initializer logs.
std::mutex& DefaultMu() {
  static std::mutex mu;
  return mu;
}
// Returns a reference to shared state; hold DefaultMu for as long as it is used.
Options& DefaultOpts() {
  static Options o;
  return o;
}
}  // namespace

// Returns a copy made under the lock, so the caller can read or change it freely.
Options DefaultOptions() {
  std::lock_guard<std::mutex> lock(DefaultMu());
  return DefaultOpts();
}

void SetDefaultOptions(Options options) {
  std::lock_guard<std::mutex> lock(DefaultMu());
  DefaultOpts() = std::move(options);
}

void SetDefaultTimeFormat(std::string layout) {
  std::lock_guard<std::mutex> lock(DefaultMu());
  DefaultOpts().time_format = std::move(layout);
}

// Built once from the options in force at the first call; setting default options later does not
// change this logger.
std::shared_ptr<const Logger> Default() {
  static const std::shared_ptr<const Logger> logger = Logger::New(DefaultOptions());
  return logger;
}

// Has a level of its own, so being off does not silence the default logger. Its other options are
// likewise fixed at the first call.
std::shared_ptr<const Logger> Silent() {
  static const std::shared_ptr<const Logger> logger = [] {
    Options o = DefaultOptions();
    o.level = Level::kOff;
    return Logger::New(std::move(o));
  }();
  return logger;
}

// The logger is stored under the type Logger, the same key that FromContext looks up.
Context WithLogger(const Context& ctx, std::shared_ptr<const Logger> logger) {
  return ctx.WithValue<Logger>(std::move(logger));
}

// An active rehearsal comes first, so even a logger attached by WithLogger stays quiet then.
// Otherwise the attached logger is used, or the default one when there is none.
std::shared_ptr<const Logger> FromContext(const Context& ctx) {
  // A write rehearsed while it is planned is no step to log.
  if (Rehearsal::Active(ctx)) return Silent();
  auto l = ctx.ValuePtr<Logger>();
  return l ? l : Default();
}

}  // namespace tivrak::tfplugin::hostlog
