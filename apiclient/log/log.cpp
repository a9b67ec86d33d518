/*
 * Turns a leveled message with loose arguments into one text line. The adapter flattens field maps
 * at four of the levels, Logger pairs the arguments into attributes and stamps the time, and the
 * handler renders the line for its Writer. With and WithGroup work on a copy of the handler, so
 * loggers already handed out keep their own attributes. A redacting Interface can be put in front,
 * which replaces secrets in texts before it passes them on. FromContext picks the logger: a silent
 * one during a rehearsal, else the one in the context, else the default behind a mutex.
 */
#include "apiclient/log/log.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "base/rehearsal.h"
#include "base/text.h"

namespace tivrak::apiclient::log {

std::string_view LevelName(Level level) {
  switch (level) {
    case Level::kTrace: return "TRACE";
    case Level::kDebug: return "DEBUG";
    case Level::kInfo: return "INFO";
    case Level::kWarn: return "WARN";
    case Level::kError: return "ERROR";
    case Level::kFatal: return "FATAL";
  }
  return "";
}

// The map stays owned by the value's shared pointer, so the result is good only while some copy of
// this Value lives.
const Fields* Value::fields() const {
  if (auto p = std::get_if<FieldsPtr>(&v_)) return p->get();
  return nullptr;
}

std::string FormatTime(TimePoint t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  // localtime_r fills the local tm, so threads that format at the same time do not share the
  // static buffer of localtime.
  localtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
  return buf;
}

namespace {

// Each overload renders one alternative of Value::Storage. A map prints as map[a:1 b:2] in key
// order, and nested maps recurse through String.
struct StringVisitor {
  std::string operator()(const Value::Nil&) const { return "<nil>"; }
  std::string operator()(const std::string& s) const { return s; }
  std::string operator()(int64_t i) const { return std::to_string(i); }
  std::string operator()(uint64_t i) const { return std::to_string(i); }
  std::string operator()(double d) const { return FormatFloat(d, 'g'); }
  std::string operator()(bool b) const { return b ? "true" : "false"; }
  std::string operator()(const tivrak::Error& e) const { return e.Message(); }
  std::string operator()(TimePoint t) const { return FormatTime(t); }
  std::string operator()(Duration d) const { return FormatDuration(d); }
  std::string operator()(const Value::FieldsPtr& f) const {
    std::string out = "map[";
    bool first = true;
    for (const auto& [k, v] : f->map()) {
      if (!first) out += ' ';
      first = false;
      out += k;
      out += ':';
      out += v.String();
    }
    return out + "]";
  }
};

// Numbers and booleans keep their JSON type here, while errors and times become texts. A duration
// becomes its bare count, so what String prints as 1.5s is 1500000000 in JSON.
nlohmann::json ToJson(const Value& v) {
  struct V {
    nlohmann::json operator()(const Value::Nil&) const { return nullptr; }
    nlohmann::json operator()(const std::string& s) const { return s; }
    nlohmann::json operator()(int64_t i) const { return i; }
    nlohmann::json operator()(uint64_t i) const { return i; }
    nlohmann::json operator()(double d) const { return d; }
    nlohmann::json operator()(bool b) const { return b; }
    nlohmann::json operator()(const tivrak::Error& e) const { return e.Message(); }
    nlohmann::json operator()(TimePoint t) const { return FormatTime(t); }
    nlohmann::json operator()(Duration d) const { return static_cast<int64_t>(d.count()); }
    nlohmann::json operator()(const Value::FieldsPtr& f) const {
      nlohmann::json o = nlohmann::json::object();
      for (const auto& [k, val] : f->map()) o[k] = ToJson(val);
      return o;
    }
  };
  return std::visit(V{}, v.storage());
}

}  // namespace

std::string Value::String() const { return std::visit(StringVisitor{}, v_); }

// Keys and values alternate in the result, so it can be spliced into an argument list and PairArgs
// joins the pairs again.
std::vector<Value> Fields::Get() const {
  std::vector<Value> out;
  out.reserve(m_.size() * 2);
  for (const auto& [k, v] : m_) {
    out.emplace_back(k);
    out.push_back(v);
  }
  return out;
}

std::string Fields::Json() const {
  try {
    nlohmann::json o = nlohmann::json::object();
    for (const auto& [k, v] : m_) o[k] = ToJson(v);
    // dump throws on text that is not valid UTF-8. The catch below keeps that from reaching the
    // caller that logs, and AppendAttr then writes the key with nothing after the equals sign.
    return o.dump();
  } catch (const std::exception&) {
    return "";
  }
}

Writer StderrWriter() {
  return [](std::string_view line) {
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
      ssize_t n = ::write(STDERR_FILENO, p, left);
      if (n < 0) {
        // An interrupted call wrote nothing, so the same remainder is tried again. Any other error
        // drops the rest of the line without a report.
        if (errno == EINTR) continue;
        return;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
  };
}

namespace {

// An entry is one or the other: an empty group marks an attribute entry, which works because
// WithGroup never stores an empty name.
struct GroupOrAttrs {
  std::string group;  // set for a group entry
  std::vector<Attr> attrs;
};

void AppendAttr(std::string& out, const Attr& a) {
  if (a.key.empty() && a.value.is_nil()) return;
  // The text so far decides on the separator. A group heading counts as text too, so the first
  // attribute below it starts with a space: "g:\n a=1".
  if (!out.empty()) out += ' ';
  if (auto t = std::get_if<TimePoint>(&a.value.storage())) {
    out += a.key;
    out += '=';
    out += FormatTime(*t);
    return;
  }
  // parseDefault
  if (const Fields* f = a.value.fields()) {
    // A map without a key is written as its own pairs, a=1 b=2; with a key it becomes one
    // attribute holding JSON, k={"a":1,"b":2}.
    if (a.key.empty()) {
      bool first = true;
      for (const auto& [k, v] : f->map()) {
        if (!first) out += ' ';
        first = false;
        out += k;
        out += '=';
        out += v.String();
      }
      return;
    }
    out += a.key;
    out += '=';
    out += f->Json();
    return;
  }
  out += a.key;
  out += '=';
  out += a.value.String();
}

// Shared as const and not changed once handed out: the With methods append to a fresh copy before
// returning it. Instances must be owned by a shared_ptr, since an empty argument makes those
// methods return shared_from_this.
class SlogHandler final : public Handler, public std::enable_shared_from_this<SlogHandler> {
 public:
  SlogHandler(Writer w, HandlerOptions o) : writer_(std::move(w)), options_(o) {}

  // Compares the numbers behind the levels: with kInfo (0) as the threshold, kDebug (-4) is
  // dropped and kWarn (4) passes.
  bool Enabled(Level level) const override { return static_cast<int>(level) >= static_cast<int>(options_.level); }

  void Handle(const Record& r) const override {
    std::string fields;
    fields.reserve(1024);
    size_t n = goas_.size();
    // Without record attributes, groups at the end of the list would be headings over nothing, so
    // they are cut off: attributes, g1, g2 leaves n at 1. A group with stored attributes after it
    // stays.
    if (r.attrs.empty()) {
      while (n > 0 && !goas_[n - 1].group.empty()) --n;
    }
    for (size_t i = 0; i < n; ++i) {
      const GroupOrAttrs& g = goas_[i];
      if (!g.group.empty()) {
        fields += g.group;
        fields += ":\n";
      } else {
        for (const Attr& a : g.attrs) AppendAttr(fields, a);
      }
    }
    for (const Attr& a : r.attrs) AppendAttr(fields, a);
    std::string line;
    if (!fields.empty()) {
      line = fmt::format("{} [{}] {}: {}\n", FormatTime(r.time), LevelName(r.level), r.message, fields);
    } else {
      line = fmt::format("{} [{}] {}\n", FormatTime(r.time), LevelName(r.level), r.message);
    }
    // No lock is held here, so a logger used by several threads needs a Writer that can be called
    // by them at once.
    writer_(line);
  }

  std::shared_ptr<const Handler> WithAttrs(std::vector<Attr> attrs) const override {
    if (attrs.empty()) return shared_from_this();
    auto h = std::make_shared<SlogHandler>(*this);
    h->goas_.push_back(GroupOrAttrs{"", std::move(attrs)});
    return h;
  }

  std::shared_ptr<const Handler> WithGroup(std::string name) const override {
    if (name.empty()) return shared_from_this();
    auto h = std::make_shared<SlogHandler>(*this);
    h->goas_.push_back(GroupOrAttrs{std::move(name), {}});
    return h;
  }

  // The base is built anew, so the copy has no owner until make_shared gives it one. It is public
  // because make_shared has to reach it.
  SlogHandler(const SlogHandler& o) : std::enable_shared_from_this<SlogHandler>(), writer_(o.writer_), options_(o.options_), goas_(o.goas_) {}

 private:
  Writer writer_;
  HandlerOptions options_;
  std::vector<GroupOrAttrs> goas_;
};

// Pairs arguments as a structured logger does: a text followed by a value is one attribute, any
// other value stands alone under "!BADKEY".
std::vector<Attr> PairArgs(std::vector<Value> args) {
  std::vector<Attr> out;
  out.reserve(args.size() / 2 + 1);
  for (size_t i = 0; i < args.size(); ++i) {
    if (const std::string* key = args[i].text()) {
      // A text in last place has no value to go with and becomes a value itself: "a", 1, "b" gives
      // a=1 !BADKEY=b.
      if (i + 1 == args.size()) {
        out.push_back(Attr{"!BADKEY", std::move(args[i])});
      } else {
        // The key is copied and only the next argument is moved from, so key stays valid here. The
        // extra step then skips that argument, which is why a text in value position is never
        // taken for a key.
        out.push_back(Attr{*key, std::move(args[i + 1])});
        ++i;
      }
    } else {
      out.push_back(Attr{"!BADKEY", std::move(args[i])});
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<const Handler> NewSlogHandler(Writer writer, HandlerOptions options) {
  return std::make_shared<SlogHandler>(std::move(writer), options);
}

Logger::Logger(std::shared_ptr<const Handler> handler, std::shared_ptr<const Clock> clock)
    : handler_(std::move(handler)), clock_(std::move(clock)) {}

void Logger::Log(Level level, std::string message, std::vector<Value> args) const {
  // Asked first, so that a dropped record costs neither a clock reading nor the pairing.
  if (!handler_->Enabled(level)) return;
  Record r{clock_->Now(), level, std::move(message), PairArgs(std::move(args))};
  handler_->Handle(r);
}

Logger Logger::With(std::vector<Value> args) const {
  return Logger(handler_->WithAttrs(PairArgs(std::move(args))), clock_);
}

Logger Logger::WithGroup(std::string name) const { return Logger(handler_->WithGroup(std::move(name)), clock_); }

// std::exit runs atexit handlers and static destructors but does not unwind the stack, so locals
// of the callers are not destroyed. Fatal and Fatalf get here even when the logger dropped the
// message.
void Interface::Exit() { std::exit(1); }

void SlogAdapter::LogArgs(Level level, std::string_view message, std::vector<Value> args) const {
  // At the remaining levels a lone map reaches PairArgs as it is and prints as !BADKEY={...}.
  bool expand = level == Level::kDebug || level == Level::kInfo || level == Level::kWarn || level == Level::kError;
  if (expand) {
    bool any = false;
    for (const Value& v : args) any = any || v.fields() != nullptr;
    if (any) {
      std::vector<Value> flat;
      flat.reserve(args.size() * 2);
      for (Value& v : args) {
        if (const Fields* f = v.fields()) {
          // Get returns copies, so moving out of them leaves the shared map untouched. "x", 1,
          // {a:2} becomes "x", 1, "a", 2.
          for (Value& p : f->Get()) flat.push_back(std::move(p));
        } else {
          flat.push_back(std::move(v));
        }
      }
      args = std::move(flat);
    }
  }
  logger_.Log(level, std::string(message), std::move(args));
}

void SlogAdapter::LogText(Level level, std::string message) const { logger_.Log(level, std::move(message), {}); }

std::shared_ptr<Interface> SlogAdapter::With(std::string name, Fields fields) const {
  // The name becomes the key and the whole map its value, so later lines carry name={"a":1}. With
  // an empty name AppendAttr writes the pairs without a prefix.
  return std::make_shared<SlogAdapter>(logger_.With({Value(std::move(name)), Value(fields)}));
}

std::shared_ptr<SlogAdapter> NewSlogAdapter(std::shared_ptr<const Handler> handler, std::shared_ptr<const Clock> clock) {
  return std::make_shared<SlogAdapter>(Logger(std::move(handler), std::move(clock)));
}

std::string Clip(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  size_t cut = limit;
  // Back up over UTF-8 continuation bytes so that no character is split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return fmt::format("{} ... [{} bytes left out]", text.substr(0, cut), text.size() - cut);
}

namespace {

// A secret echoed in a JSON body may be spelled in any way JSON allows: each character as
// itself, as \uXXXX in either case (a pair of them beyond the BMP), or as its short escape. The
// matcher walks the secret's characters and accepts any of those spellings for each.
struct SecretChar {
  uint32_t cp = 0;
  // Points into the text given to Characters, which must outlive the list.
  std::string_view raw;  // the character's own bytes in the secret
};

std::vector<SecretChar> Characters(std::string_view secret) {
  std::vector<SecretChar> out;
  for (size_t i = 0; i < secret.size();) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(secret[i + k]); };
    const unsigned char c = b(0);
    // The lead byte tells the length; 0 marks a continuation byte with no lead before it.
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    bool valid = n > 0 && i + n <= secret.size();
    for (size_t k = 1; valid && k < n; ++k) valid = (b(k) & 0xC0) == 0x80;
    if (!valid) {
      // Not UTF-8: only the byte itself can spell it.
      out.push_back({0xFFFFFFFF, secret.substr(i, 1)});
      ++i;
      continue;
    }
    // The shift leaves just the payload bits of the lead byte. For C3 A9, n is 2 and the mask
    // 0x1F, giving 3; the next byte adds 0x29, which makes 0xE9.
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(k) & 0x3F);
    out.push_back({cp, secret.substr(i, n)});
    i += n;
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The \uXXXX at `at`, or -1.
int64_t UnicodeEscape(std::string_view text, size_t at) {
  // The length test also covers a start at the very end of the text, which happens when MatchChar
  // looks for the second half of a pair.
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int64_t v = 0;
  for (size_t k = 2; k < 6; ++k) {
    const int h = HexValue(text[at + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

char ShortEscape(uint32_t cp) {
  switch (cp) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    // 0 means that there is no short form; MatchChar checks for it before comparing.
    default: return 0;
  }
}

// Adds the end of each spelling of `ch` that starts at `at`.
void MatchChar(std::string_view text, size_t at, const SecretChar& ch, std::vector<size_t>& ends) {
  const auto add = [&ends](size_t end) {
    // Two spellings can end at the same place. Keeping each end once stops MatchSecret from
    // following the same path twice.
    if (std::find(ends.begin(), ends.end(), end) == ends.end()) ends.push_back(end);
  };
  // At the end of the text substr gives an empty view, which cannot equal raw, as raw holds at
  // least one byte.
  if (text.substr(at, ch.raw.size()) == ch.raw) add(at + ch.raw.size());
  if (ch.cp == 0xFFFFFFFF || at + 1 >= text.size() || text[at] != '\\') return;
  if (const char e = ShortEscape(ch.cp); e != 0 && text[at + 1] == e) add(at + 2);
  const int64_t u = UnicodeEscape(text, at);
  if (u < 0) return;
  if (ch.cp < 0x10000) {
    if (u == ch.cp) add(at + 6);
    return;
  }
  // Characters beyond the BMP are spelled as a surrogate pair of 12 bytes. For U+1F600, v is
  // 0xF600, so the halves must be D83D and DE00.
  const uint32_t v = ch.cp - 0x10000;
  if (u == 0xD800 + (v >> 10) && UnicodeEscape(text, at + 6) == 0xDC00 + (v & 0x3FF)) add(at + 12);
}

// The length of the longest spelling of the whole secret at `at`, or 0. Spellings can share a
// prefix (a backslash as itself or escaped), so every way through is followed at once.
size_t MatchSecret(std::string_view text, size_t at, const std::vector<SecretChar>& chars) {
  // Holds every position at which the characters matched so far can end. For a secret of one
  // backslash and a text with two, both the first and the second end are kept, and the longer
  // wins.
  std::vector<size_t> here = {at}, next;
  for (const SecretChar& ch : chars) {
    next.clear();
    for (size_t p : here) MatchChar(text, p, ch, next);
    if (next.empty()) return 0;
    here.swap(next);
  }
  return *std::max_element(here.begin(), here.end()) - at;
}

}  // namespace

std::string Redact(std::string_view text, const std::vector<std::string>& secrets) {
  std::string out(text);
  // Longest first, so that a secret holding another is replaced whole.
  std::vector<std::string_view> order;
  for (const std::string& s : secrets) {
    // An empty secret has no first character to look for and nothing to match, so it is left out.
    if (!s.empty()) order.push_back(s);
  }
  std::stable_sort(order.begin(), order.end(), [](auto a, auto b) { return a.size() > b.size(); });
  for (std::string_view s : order) {
    const std::vector<SecretChar> chars = Characters(s);
    const char first = s.front();
    std::string next;
    size_t copied = 0;
    for (size_t at = 0; at < out.size();) {
      // Every spelling begins with the secret's own first byte or with a backslash, so the full
      // match is tried only there.
      const size_t n = out[at] == first || out[at] == '\\' ? MatchSecret(out, at, chars) : 0;
      if (n == 0) {
        ++at;
        continue;
      }
      // copied is the end of the last replaced stretch. The untouched text since then is taken
      // over in one piece, and the search goes on behind the match, so matches do not overlap.
      next.append(out, copied, at - copied);
      next += kRedacted;
      at += n;
      copied = at;
    }
    // A match is at least one byte long, so 0 means that none was found and out can stay as it is.
    if (copied == 0) continue;
    next.append(out, copied, std::string::npos);
    // The views in order point into secrets and not into out, so they survive this replacement.
    out = std::move(next);
  }
  return out;
}

namespace {

// Wraps another logger and hands it cleaned copies. The secrets are const and shared with each
// logger made by With, so they need no lock and are not duplicated.
class Redacting final : public Interface {
 public:
  Redacting(std::shared_ptr<Interface> inner, std::shared_ptr<const std::vector<std::string>> secrets)
      : inner_(std::move(inner)), secrets_(std::move(secrets)) {}

  void LogArgs(Level level, std::string_view message, std::vector<Value> args) const override {
    // Keys are still plain text arguments at this point, so they are cleaned in the same way as
    // the values.
    for (Value& v : args) v = Clean(v);
    inner_->LogArgs(level, Redact(message, *secrets_), std::move(args));
  }
  void LogText(Level level, std::string message) const override { inner_->LogText(level, Redact(message, *secrets_)); }
  std::shared_ptr<Interface> With(std::string name, Fields fields) const override {
    return std::make_shared<Redacting>(inner_->With(Redact(name, *secrets_), CleanFields(fields)), secrets_);
  }

 private:
  Fields CleanFields(const Fields& f) const {
    Fields out;
    for (const auto& [k, v] : f.map()) out.map().emplace(Redact(k, *secrets_), Clean(v));
    return out;
  }
  Value Clean(const Value& v) const {
    if (const std::string* t = v.text()) {
      std::string clean = Redact(*t, *secrets_);
      // An untouched value is passed on as it came; for errors, below, this keeps their kind as
      // long as nothing was replaced.
      return clean == *t ? v : Value(std::move(clean));
    }
    if (const auto* e = std::get_if<tivrak::Error>(&v.storage())) {
      // An error that quotes a secret goes on as its cleaned text.
      std::string m = e->Message();
      std::string clean = Redact(m, *secrets_);
      return clean == m ? v : Value(std::move(clean));
    }
    // Nested maps are rebuilt through CleanFields, which calls back here for each value, so keys
    // and values are covered at every depth.
    if (const Fields* f = v.fields()) return Value(CleanFields(*f));
    return v;
  }

  std::shared_ptr<Interface> inner_;
  std::shared_ptr<const std::vector<std::string>> secrets_;
};

}  // namespace

std::shared_ptr<Interface> WithRedaction(std::shared_ptr<Interface> inner, std::vector<std::string> secrets) {
  // Done before the test below, so that a list of nothing but empty texts counts as no secrets and
  // adds no wrapper. A null inner comes back as null.
  std::erase_if(secrets, [](const std::string& s) { return s.empty(); });
  if (secrets.empty() || !inner) return inner;
  return std::make_shared<Redacting>(std::move(inner), std::make_shared<const std::vector<std::string>>(std::move(secrets)));
}

namespace {
std::mutex g_default_mu;
// Callers must hold g_default_mu while they use the reference. The slot is built on the first
// call, so code that runs during static initialisation can log as well.
std::shared_ptr<Interface>& DefaultSlot() {
  static std::shared_ptr<Interface> slot;
  return slot;
}

// A type of its own, by which NewContext stores the logger and FromContext finds it.
struct ContextLogger {
  std::shared_ptr<Interface> logger;
};
}  // namespace

void SetLogger(std::shared_ptr<Interface> logger) {
  std::lock_guard<std::mutex> g(g_default_mu);
  // Setting null clears the slot, and the next Default call makes the standard error logger again.
  DefaultSlot() = std::move(logger);
}

std::shared_ptr<Interface> Default() {
  std::lock_guard<std::mutex> g(g_default_mu);
  auto& slot = DefaultSlot();
  if (!slot) slot = NewSlogAdapter(NewSlogHandler(StderrWriter(), HandlerOptions{Level::kInfo}));
  // Returned as a copy of the pointer, so the caller's logger stays alive when SetLogger replaces
  // it later.
  return slot;
}

Context NewContext(const Context& ctx, std::shared_ptr<Interface> logger) {
  return ctx.WithValue<ContextLogger>(std::make_shared<const ContextLogger>(ContextLogger{std::move(logger)}));
}

namespace {

// Says nothing: the logger of a write rehearsed while it is planned, which nobody runs.
class Silent final : public Interface {
 public:
  void LogArgs(Level, std::string_view, std::vector<Value>) const override {}
  void LogText(Level, std::string) const override {}
  std::shared_ptr<Interface> With(std::string, Fields) const override { return std::make_shared<Silent>(); }
};

}  // namespace

std::shared_ptr<Interface> FromContext(const Context& ctx) {
  // Checked before the context's own logger, so that a rehearsal stays silent even where one was
  // set.
  if (Rehearsal::Active(ctx)) return std::make_shared<Silent>();
  if (const ContextLogger* l = ctx.Value<ContextLogger>()) {
    // A context that carries a null logger is treated like one that carries none.
    if (l->logger) return l->logger;
  }
  return Default();
}

}  // namespace tivrak::apiclient::log
