/*
 * Checks values against rules and gathers what fails into a map from field key or list position to
 * status, nested as the data is. A check starts in ValidateValue or ApplyRules: the rules run in
 * order until one refuses, then ValidateValue goes on to the value's own Validate or to that of
 * its elements. Failing maps travel inside a Status as an error's record, which the code further
 * on turns into one line, an indented block or a flat list of dotted paths. While an Explaining
 * object is alive, a thread-local switch sends the same calls down a second path, which runs each
 * rule and answers with a report instead of a verdict. Rules are cheap to ask for again, since
 * fixed ones are built once and those made from patterns or lengths are kept in caches.
 */
#include "base/validate.h"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <unordered_map>

#include "base/text.h"

namespace tivrak::validation {
namespace {

// Tells a group of failures from a single one: null means the status passed or its error carries
// no Errors record, and the writers then print the error's own message.
const Errors* Nested(const Status& s) {
  if (s.ok()) return nullptr;
  return s.error().Record<Errors>();
}

// A key that parses as an integer is taken for a list position, so a map keyed by digits is laid
// out as a list too.
bool IsNumericKey(const std::string& key) { return Atoi(key).ok(); }

// Whether every failing entry has a numeric key, and how many entries failed.
void Shape(const Errors& e, bool& all_numeric, size_t& failing) {
  // Starts true, so a map in which nothing fails comes back as all numeric with `failing` at 0.
  all_numeric = true;
  failing = 0;
  for (const auto& [k, s] : e.entries()) {
    if (s.ok()) continue;
    ++failing;
    if (!IsNumericKey(k)) all_numeric = false;
  }
}

// Writes one line for each failure and a braced block for each group. `parent` is the name that
// list positions are shown under. With {"items": {"0": {"name": "cannot be blank"}}}, "items"
// writes nothing itself and passes its name down, "0" then opens "items[0]: {", and "name: cannot
// be blank" follows one tab deeper before the closing brace.
void WriteBlock(std::string& out, const Errors& errors, const std::string& parent, int depth) {
  const std::string indent(static_cast<size_t>(depth), '\t');
  for (const auto& [key, result] : errors.entries()) {
    if (result.ok()) continue;
    const Errors* nested = Nested(result);
    if (!nested) {
      out += indent + key + ": " + result.error().Message() + "\n";
      continue;
    }
    if (IsNumericKey(key)) {
      out += indent + parent + "[" + key + "]: {\n";
      // The parent is dropped here because the position has used it; fields inside the element
      // stand under their own names.
      WriteBlock(out, *nested, "", depth + 1);
      out += indent + "}\n";
      continue;
    }
    bool all_numeric;
    size_t failing;
    Shape(*nested, all_numeric, failing);
    // A group made up of positions gets no braces of its own. It stays at the same depth and lends
    // its key to the elements, which print as key[0], key[1] and so on.
    if (all_numeric || failing == 0) {
      WriteBlock(out, *nested, key, depth);
      continue;
    }
    out += indent + key + ": {\n";
    // With named and numbered keys mixed, the group has its own braces and still passes its key
    // down, so that a nested position inside it can be labelled.
    WriteBlock(out, *nested, key, depth + 1);
    out += indent + "}\n";
  }
}

Status Fail(const std::string& message) { return Error::New(message); }

// Fills {{.name}} placeholders.
std::string Render(const std::string& tmpl, const std::map<std::string, std::string>& params) {
  // The text comes back untouched when there is nothing to fill in. OneOf relies on this to carry
  // its {{.value}} placeholder through Rendered.
  if (params.empty() || tmpl.find("{{") == std::string::npos) return tmpl;
  std::string out;
  size_t at = 0;
  while (true) {
    size_t open = tmpl.find("{{", at);
    if (open == std::string::npos) break;
    // An opening "{{" without a closing "}}" ends the loop, and the rest of the text is appended
    // as it stands.
    size_t close = tmpl.find("}}", open);
    if (close == std::string::npos) break;
    std::string_view name = TrimSpace(std::string_view(tmpl).substr(open + 2, close - open - 2));
    out.append(tmpl, at, open - at);
    // A name needs a leading dot and at least one character after it. Anything else counts as
    // unknown, just like a name that is not in `params`.
    auto it = (name.size() > 1 && name[0] == '.') ? params.find(std::string(name.substr(1))) : params.end();
    if (it != params.end()) {
      out += it->second;
    } else {
      // An unknown placeholder is kept with its braces, so a later Render with other parameters
      // can still fill it.
      out.append(tmpl, open, close + 2 - open);
    }
    // Goes on after the placeholder in the template, so text that was put in is not itself
    // searched for placeholders.
    at = close + 2;
  }
  out.append(tmpl, at);
  return out;
}

// Adapts a callable to the Impl interface. The spec is handed to it at each check, so the callable
// can read the choices or the pattern from there instead of capturing a second copy.
template <typename F>
class LambdaRule final : public Rule::Impl {
 public:
  LambdaRule(RuleSpec spec, std::string message, std::map<std::string, std::string> params, F f)
      : Impl(std::move(spec), std::move(message), std::move(params)), f_(std::move(f)) {}
  Status Check(const Value& v, const Rule& rule) const override { return f_(spec(), v, rule); }

 private:
  F f_;
};

// A rule of `spec`'s kind whose check `f(spec, value, rule)` reads what it needs of the spec and
// renders the rule's message only to refuse.
template <typename F>
Rule MakeSpecRule(RuleSpec spec, std::string message, F f, std::map<std::string, std::string> params = {}) {
  return Rule(
      std::make_shared<LambdaRule<F>>(std::move(spec), std::move(message), std::move(params), std::move(f)));
}

// For rules whose spec is no more than a kind: the wrapper drops the spec argument, and `f` takes
// the value and the rule.
template <typename F>
Rule MakeRule(RuleSpec::Kind kind, std::string message, F f, std::map<std::string, std::string> params = {}) {
  return MakeSpecRule(
      RuleSpec{.kind = kind}, std::move(message),
      [f = std::move(f)](const RuleSpec&, const Value& v, const Rule& r) { return f(v, r); },
      std::move(params));
}

// The message is rendered here, at the moment of refusal, from the rule that was applied, so a
// message replaced through Rule::Error is the one reported.
Status Fail(const Rule& r) { return Error::New(r.Rendered()); }

// Numbers are compared across kinds, so the integer 3 equals a choice of 3.0. Strings equal
// strings alone, and kinds with no case here (nil, bool, time, collection, record) match no
// choice.
bool Equals(const Value& v, const Choice& c) {
  switch (v.kind) {
    case Value::Kind::kString:
      return c.kind == Choice::Kind::kString && v.text == c.text;
    case Value::Kind::kInt:
      return (c.kind == Choice::Kind::kInt && v.i == c.i) ||
             (c.kind == Choice::Kind::kFloat && static_cast<double>(v.i) == c.f);
    case Value::Kind::kUint:
      // The sign is tested before the cast; without that a choice of -1 would turn into
      // 18446744073709551615 and match that unsigned value.
      return (c.kind == Choice::Kind::kInt && c.i >= 0 && v.u == static_cast<uint64_t>(c.i)) ||
             (c.kind == Choice::Kind::kFloat && static_cast<double>(v.u) == c.f);
    case Value::Kind::kFloat:
      return (c.kind == Choice::Kind::kFloat && v.f == c.f) ||
             (c.kind == Choice::Kind::kInt && v.f == static_cast<double>(c.i));
    default:
      return false;
  }
}

std::string ChoiceText(const Choice& c) {
  switch (c.kind) {
    case Choice::Kind::kString:
      return c.text;
    case Choice::Kind::kInt:
      return FormatInt(c.i);
    case Choice::Kind::kFloat:
      return FormatV(c.f);
  }
  return "";
}

// What a message shows of a value.
std::string ValueText(const Value& v) {
  switch (v.kind) {
    case Value::Kind::kString:
      return std::string(v.text);
    case Value::Kind::kInt:
      return FormatInt(v.i);
    case Value::Kind::kUint:
      return std::to_string(v.u);
    case Value::Kind::kFloat:
      return FormatV(v.f);
    case Value::Kind::kBool:
      return v.b ? "true" : "false";
    default:
      return "";
  }
}

// With the choices a, b and c and the separator ", " the list reads 'a', 'b' or 'c'; the last join
// is " or " whatever the separator, so two choices read 'a' or 'b'.
std::string OneOfText(std::string_view value, const std::vector<std::string_view>& allowed,
                      std::string_view sep) {
  std::string out = "value '" + std::string(value) + "' is invalid. Must be one of: ";
  for (size_t i = 0; i < allowed.size(); ++i) {
    if (i > 0) out += i + 1 == allowed.size() ? std::string_view(" or ") : sep;
    out += "'" + std::string(allowed[i]) + "'";
  }
  return out;
}

Status NotAString() { return Fail("must be either a string or byte slice"); }

// Compiles each distinct pattern once and hands out a reference that stays good: entries are not
// removed, and the unique_ptr keeps the RE2 at one address when the map rehashes.
const re2::RE2& CachedPattern(std::string_view pattern) {
  static std::mutex mu;
  // Allocated and not deleted, so rules that point into the cache can still be used while static
  // objects are destroyed at exit.
  static auto* cache = new std::unordered_map<std::string, std::unique_ptr<re2::RE2>>();
  std::lock_guard lock(mu);
  auto& slot = (*cache)[std::string(pattern)];
  // The lock is held during compilation, so two threads cannot build the same slot. A pattern that
  // fails to compile is cached too, and MatchRule tests for that with ok().
  if (!slot) slot = std::make_unique<re2::RE2>(std::string(pattern), re2::RE2::Quiet);
  return *slot;
}

// The rule keeps the bare pointer, so the expression must outlive the rule and its copies.
Rule MatchRule(const re2::RE2* re) {
  return MakeSpecRule(
      RuleSpec{.kind = RuleSpec::Kind::kMatch, .pattern = re}, "must be in a valid format",
      [](const RuleSpec& spec, const Value& v, const Rule& m) -> Status {
        const re2::RE2* re = spec.pattern;
        // An empty value passes, as it does in most rules here; a field that must be present needs
        // Required beside this rule.
        if (v.IsEmpty()) return Ok();
        if (v.kind != Value::Kind::kString) return NotAString();
        // The match is partial, so an unanchored pattern such as [0-9]+ accepts "a1b"; use ^ and $
        // to cover the whole text. A pattern that did not compile refuses every non-empty string.
        if (re->ok() && re2::RE2::PartialMatch(re2::StringPiece(v.text.data(), v.text.size()), *re))
          return Ok();
        return Fail(m);
      });
}

// A bound of 0 means no bound on that side, and 0 on both sides means the value must be empty.
// Thus (0, 5) reads "no more than 5", (3, 0) "no less than 3" and (4, 4) "exactly 4".
Rule LengthRule(int min, int max, bool runes) {
  std::string msg;
  if (min == 0 && max > 0) {
    msg = "the length must be no more than {{.max}}";
  } else if (min > 0 && max == 0) {
    msg = "the length must be no less than {{.min}}";
  } else if (min > 0 && max > 0) {
    msg = min == max ? "the length must be exactly {{.min}}"
                     : "the length must be between {{.min}} and {{.max}}";
  } else {
    msg = "the value must be empty";
  }
  RuleSpec spec{
      .kind = runes ? RuleSpec::Kind::kRuneLength : RuleSpec::Kind::kLength, .min = min, .max = max};
  return MakeSpecRule(
      std::move(spec), msg,
      [min, max, runes](const RuleSpec&, const Value& v, const Rule& m) -> Status {
        if (v.IsEmpty()) return Ok();
        int64_t len;
        if (v.kind == Value::Kind::kString) {
          if (runes) {
            // Characters and bytes differ outside ASCII: "é" is one character and two bytes in
            // UTF-8. For a collection `runes` makes no difference, since its elements are counted.
            len = static_cast<int64_t>(RuneCount(v.text));
          } else {
            len = static_cast<int64_t>(v.text.size());
          }
        } else if (v.kind == Value::Kind::kCollection) {
          len = static_cast<int64_t>(v.size);
        } else {
          // A kind without a length, such as a non-zero number, gets this fixed text rather than
          // the rule's message, because the fault lies in how the rule is used.
          return Fail("cannot get the length of the value");
        }
        if ((min > 0 && len < min) || (max > 0 && len > max) || (min == 0 && max == 0 && len > 0))
          return Fail(m);
        return Ok();
      },
      {{"min", FormatInt(min)}, {"max", FormatInt(max)}});
}

// Order of a value against a threshold: -1, 0, 1; nullopt when they cannot be compared.
std::optional<int> Compare(const Value& v, const Choice& t, const std::optional<Time>& time) {
  auto sign = [](auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); };
  // A time threshold takes precedence over `t` and can be compared with nothing but a time value.
  if (time) {
    if (v.kind != Value::Kind::kTime) return std::nullopt;
    return v.time->Before(*time) ? -1 : (v.time->After(*time) ? 1 : 0);
  }
  // For a string threshold this number means nothing; each case below answers nullopt for one
  // instead of using it.
  double td = t.kind == Choice::Kind::kInt ? static_cast<double>(t.i) : t.f;
  switch (v.kind) {
    case Value::Kind::kInt:
      if (t.kind == Choice::Kind::kInt) return sign(v.i, t.i);
      if (t.kind == Choice::Kind::kFloat) return sign(static_cast<double>(v.i), td);
      return std::nullopt;
    case Value::Kind::kUint:
      // A negative threshold lies below every unsigned value, so the answer is 1 before any cast
      // could wrap it to a huge number.
      if (t.kind == Choice::Kind::kInt) return t.i < 0 ? 1 : sign(v.u, static_cast<uint64_t>(t.i));
      if (t.kind == Choice::Kind::kFloat) return sign(static_cast<double>(v.u), td);
      return std::nullopt;
    case Value::Kind::kFloat:
      if (t.kind == Choice::Kind::kString) return std::nullopt;
      return sign(v.f, td);
    default:
      return std::nullopt;
  }
}

}  // namespace

void Errors::Set(std::string key, Status result) {
  // Whatever reads the map passes over a field that passed, so none is stored: a list of
  // thousands of records validates without an entry for each of their passing fields.
  if (result.ok()) {
    // A pass also clears a failure set earlier under the same key, so the last result for a key is
    // the one that stands.
    entries_.erase(key);
    return;
  }
  entries_.insert_or_assign(std::move(key), std::move(result));
}

namespace {

// Unlike ValueText, this keeps "has no single text" (nullopt) apart from an empty string, and it
// can show a time.
std::optional<std::string> TextOf(const Value& v) {
  switch (v.kind) {
    case Value::Kind::kNil:
    case Value::Kind::kCollection:
    case Value::Kind::kRecord:
      return std::nullopt;
    case Value::Kind::kTime:
      return FormatRFC3339Nano(*v.time);
    default:
      return ValueText(v);
  }
}

// State for Each's callback, which is a plain function pointer and cannot capture, so this goes
// through its void* argument. The rules are borrowed for the length of the walk.
struct EachCtx {
  const std::vector<Rule>* rules;
  Errors errors;
};

}  // namespace

// ---- free-form values ----

namespace detail {

// Writes the index as decimal digits into the object's own buffer, with no terminating null;
// `len_` marks the end. A view of it is good only while the object lives.
PositionKey::PositionKey(size_t i) {
  len_ = static_cast<size_t>(std::to_chars(buf_, buf_ + sizeof buf_, i).ptr - buf_);
}

Value ValueOfAny(const json::Any& v) {
  using Kind = json::Any::Kind;
  Value out;
  // Borrowed, not copied: the JSON value must stay alive for as long as the Value made from it is
  // used.
  out.object = &v;
  switch (v.kind()) {
    case Kind::kNull:
      // Null answers with a default Value instead of `out`, so the object pointer set above is not
      // carried along.
      return Value{};
    case Kind::kString:
      out.kind = Value::Kind::kString;
      out.text = v.AsString();
      break;
    case Kind::kBool:
      out.kind = Value::Kind::kBool;
      out.b = v.AsBool();
      break;
    case Kind::kUint:
      out.kind = Value::Kind::kUint;
      out.u = v.AsUint();
      break;
    case Kind::kInt:
      out.kind = Value::Kind::kInt;
      out.i = v.AsInt();
      break;
    case Kind::kFloat:
      out.kind = Value::Kind::kFloat;
      out.f = v.AsFloat();
      break;
    case Kind::kArray:
    case Kind::kObject: {
      // One table serves all JSON containers, since the lambda captures nothing and finds its
      // container through `p`. Children are converted one level at a time, when they are visited.
      static const ElementOps kOps{
          [](const void* p, void* ctx, void (*fn)(void*, std::string_view, const Value&)) {
            const json::Any& j = *static_cast<const json::Any*>(p);
            size_t i = 0;
            // The key views a temporary that is gone once the call returns, so a callback that
            // keeps the key must copy it, as those below do with std::string(key).
            for (const json::Any& e : j.Elements()) fn(ctx, PositionKey(i++).view(), ValueOfAny(e));
            for (const auto& [key, e] : j.Members()) fn(ctx, key, ValueOfAny(e));
          }};
      out.kind = Value::Kind::kCollection;
      out.size = v.size();
      out.elements = &kOps;
      break;
    }
  }
  return out;
}

}  // namespace detail

// ---- Errors ----

std::string Errors::Message() const {
  // Joins the failures on one line, with groups in parentheses. A blank "a" and a group "b"
  // holding a missing "c" give "a: cannot be blank; b: (c: is required.)." where the inner full
  // stop comes from the nested call.
  std::string out;
  bool first = true;
  for (const auto& [key, result] : entries_) {
    if (result.ok()) continue;
    if (!first) out += "; ";
    first = false;
    if (const Errors* nested = Nested(result)) {
      out += key + ": (" + nested->Message() + ")";
    } else {
      out += key + ": " + result.error().Message();
    }
  }
  // Still `first` means that no entry failed, and the result is then empty rather than a lone full
  // stop.
  if (first) return "";
  return out + ".";
}

// Turns the collected results into a verdict: Ok when nothing failed, otherwise an error whose
// record is a map of the failing entries alone. That record is what Nested and MapOf look for.
Status Errors::Filter() const {
  Map failing;
  for (const auto& [key, result] : entries_)
    if (!result.ok()) failing.emplace(key, result);
  if (failing.empty()) return Ok();
  return Error::FromRecord(Errors(std::move(failing)));
}

std::string BlockText(const Errors& errors) {
  std::string out;
  WriteBlock(out, errors, "", 0);
  // Each line of the block ends in a newline; the last one is dropped so that the text can stand
  // as a message.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

Status ParseValidationErrors(Errors errors) {
  for (auto it = errors.entries().begin(); it != errors.entries().end();) {
    // erase returns the next iterator, so the walk goes on without touching the removed entry.
    it = it->second.ok() ? errors.entries().erase(it) : std::next(it);
  }
  if (errors.entries().empty()) return Ok();
  // The text is the block layout; the map stays behind it, for a caller that reads its fields.
  std::string text = BlockText(errors);
  return Error::Wrapping(std::move(text), {Error::FromRecord(std::move(errors))});
}

namespace {

// The map an error is, or the one the block layout was written from.
const Errors* MapOf(const Error& e) {
  // An error that is itself a map is used directly. Otherwise the sole cause counts, and only if
  // its block layout equals the error's text; an error that wraps a map under a message of its own
  // stays a single failure and keeps that message.
  if (const Errors* own = e.Record<Errors>()) return own;
  if (e.Causes().size() != 1) return nullptr;
  const Errors* behind = e.Causes().front().Record<Errors>();
  return behind != nullptr && BlockText(*behind) == e.Message() ? behind : nullptr;
}

// Flattens nested maps depth first, joining keys with dots: a failure under "items", "0", "name"
// has the path "items.0.name". A result that failed on its own, with no map, has an empty path at
// the top.
void AddFailures(const Error& e, const std::string& path, std::vector<Failure>& out) {
  const Errors* map = MapOf(e);
  if (map == nullptr) {
    out.push_back({path, e.Message()});
    return;
  }
  for (const auto& [key, result] : map->entries()) {
    if (!result.ok()) AddFailures(result.error(), path.empty() ? std::string(key) : path + "." + key, out);
  }
}

}  // namespace

std::vector<Failure> Failures(const Status& result) {
  std::vector<Failure> out;
  if (!result.ok()) AddFailures(result.error(), "", out);
  return out;
}

// ---- values and rules ----

bool Value::IsEmpty() const {
  // Zero values count as empty: 0, false, "", a collection of size 0 and the zero time. Required
  // therefore refuses them, while rules that pass over empty values let them through.
  switch (kind) {
    case Kind::kNil:
      return true;
    case Kind::kString:
      return text.empty();
    case Kind::kInt:
      return i == 0;
    case Kind::kUint:
      return u == 0;
    case Kind::kFloat:
      return f == 0;
    case Kind::kBool:
      return !b;
    case Kind::kCollection:
      return size == 0;
    case Kind::kTime:
      return time->IsZero();
    case Kind::kRecord:
      // A record counts as present even if its fields are all empty, so Required does not look
      // inside it.
      return false;
  }
  return false;
}

// Works on a copy, which matters because the factories below hand out copies of shared static
// rules.
Rule Rule::Error(std::string message) const {
  Rule r = *this;
  r.message_ = std::move(message);
  return r;
}

std::string Rule::Rendered() const {
  // The rule's own parameters replace the built-in ones as a whole, not name by name. If they are
  // set without "min", a {{.min}} in the message stays visible.
  return Render(message_ ? *message_ : impl_->message(), params_.empty() ? impl_->params() : params_);
}

Rule Required() {
  static const Rule kRule =
      MakeRule(RuleSpec::Kind::kRequired, "cannot be blank",
               [](const Value& v, const Rule& m) { return v.IsEmpty() ? Fail(m) : Ok(); });
  return kRule;
}

// Looser than Required: a present but empty value, such as "" or 0, passes.
Rule NotNil() {
  static const Rule kRule =
      MakeRule(RuleSpec::Kind::kNotNil, "is required",
               [](const Value& v, const Rule& m) { return v.IsNil() ? Fail(m) : Ok(); });
  return kRule;
}

// Stricter than Empty: a present "" is refused here and accepted there, though both say "must be
// blank".
Rule Nil() {
  static const Rule kRule =
      MakeRule(RuleSpec::Kind::kNil, "must be blank",
               [](const Value& v, const Rule& m) { return v.IsNil() ? Ok() : Fail(m); });
  return kRule;
}

Rule Empty() {
  static const Rule kRule =
      MakeRule(RuleSpec::Kind::kEmpty, "must be blank",
               [](const Value& v, const Rule& m) { return v.IsEmpty() ? Ok() : Fail(m); });
  return kRule;
}

// For optional fields: leaving the value out is fine, but giving it as empty is refused.
Rule NilOrNotEmpty() {
  static const Rule kRule =
      MakeRule(RuleSpec::Kind::kNilOrNotEmpty, "cannot be blank",
               [](const Value& v, const Rule& m) { return !v.IsNil() && v.IsEmpty() ? Fail(m) : Ok(); });
  return kRule;
}

Rule In(std::vector<Choice> choices) {
  return MakeSpecRule(RuleSpec{.kind = RuleSpec::Kind::kIn, .choices = std::move(choices)},
                      "must be a valid value", [](const RuleSpec& spec, const Value& v, const Rule& m) {
                        if (v.IsEmpty()) return Ok();
                        for (const Choice& c : spec.choices)
                          if (Equals(v, c)) return Ok();
                        return Fail(m);
                      });
}

Rule OneOf(std::vector<Choice> choices, std::string_view sep) {
  std::vector<std::string> texts;
  // The texts must be taken before `choices` is moved into the spec below, and `texts` must stay
  // alive while OneOfText reads views of them.
  for (const Choice& c : choices) texts.push_back(ChoiceText(c));
  return MakeSpecRule(RuleSpec{.kind = RuleSpec::Kind::kOneOf, .choices = std::move(choices)},
                      OneOfText("{{.value}}", {texts.begin(), texts.end()}, sep),
                      [](const RuleSpec& spec, const Value& v, const Rule& m) {
                        if (v.IsEmpty()) return Ok();
                        for (const Choice& c : spec.choices)
                          if (Equals(v, c)) return Ok();
                        // Two passes: Rendered applies the rule's own message and parameters, then
                        // this fills in {{.value}}. A replacement message without that placeholder
                        // is reported as it is.
                        return Fail(Render(m.Rendered(), {{"value", ValueText(v)}}));
                      });
}

std::string OneOfMessage(std::string_view value, const std::vector<std::string_view>& allowed) {
  return OneOfText(value, allowed, ", ");
}

Rule NotIn(std::vector<Choice> choices) {
  return MakeSpecRule(RuleSpec{.kind = RuleSpec::Kind::kNotIn, .choices = std::move(choices)},
                      "must not be in list", [](const RuleSpec& spec, const Value& v, const Rule& m) {
                        if (v.IsEmpty()) return Ok();
                        for (const Choice& c : spec.choices)
                          if (Equals(v, c)) return Fail(m);
                        return Ok();
                      });
}

// A record's validation asks for the same few patterns again and again: one rule is made of each.
Rule Match(std::string_view pattern) {
  static std::mutex mu;
  // The transparent std::less<> lets find take the string_view without building a std::string for
  // each lookup.
  static auto* rules = new std::map<std::string, Rule, std::less<>>();
  {
    std::lock_guard lock(mu);
    if (auto it = rules->find(pattern); it != rules->end()) return it->second;
  }
  // Made outside the lock, so two threads may both make a rule for a new pattern; try_emplace
  // keeps the first, and both callers get that one.
  Rule made = MatchRule(&CachedPattern(pattern));
  std::lock_guard lock(mu);
  return rules->try_emplace(std::string(pattern), std::move(made)).first->second;
}
// Nothing is cached here, and the rule points at the caller's expression, which must outlive it.
Rule Match(const re2::RE2& pattern) { return MatchRule(&pattern); }

namespace {
// The bounds a thread's validations use, each made into a rule once; a thread that asks for
// bounds of every size starts again rather than keeping them all.
Rule KeptLengthRule(int min, int max, bool runes) {
  constexpr size_t kMostKept = 256;
  // Each thread has its own maps, so no lock is needed. Byte and character limits are kept apart
  // because the same bounds make different rules.
  thread_local std::unordered_map<uint64_t, Rule> kept_of[2];  // bytes, characters
  std::unordered_map<uint64_t, Rule>& kept = kept_of[runes ? 1 : 0];
  // Packs both bounds into one key: min 2 and max 5 give 0x0000000200000005. The casts to uint32_t
  // keep a negative max from sign-extending over the half that holds min.
  const uint64_t key = (uint64_t{static_cast<uint32_t>(min)} << 32) | static_cast<uint32_t>(max);
  if (auto it = kept.find(key); it != kept.end()) return it->second;
  // Clearing does not affect rules already handed out, since they were returned by value.
  if (kept.size() >= kMostKept) kept.clear();
  return kept.try_emplace(key, LengthRule(min, max, runes)).first->second;
}
}  // namespace

Rule Length(int min, int max) { return KeptLengthRule(min, max, false); }
Rule RuneLength(int min, int max) { return KeptLengthRule(min, max, true); }

ThresholdRule ThresholdRule::Exclusive() const {
  ThresholdRule r = *this;
  r.exclusive_ = true;
  return r;
}

// Settles the message, the spec and the check when the threshold becomes a Rule. The check
// captures copies, so the ThresholdRule may be a temporary.
ThresholdRule::operator Rule() const {
  std::string msg;
  if (op_ == Op::kMin) {
    msg = exclusive_ ? "must be greater than {{.threshold}}" : "must be no less than {{.threshold}}";
  } else {
    msg = exclusive_ ? "must be less than {{.threshold}}" : "must be no greater than {{.threshold}}";
  }
  std::string shown = time_ ? FormatRFC3339Nano(*time_) : ChoiceText(threshold_);
  RuleSpec spec{.kind = op_ == Op::kMin ? RuleSpec::Kind::kMin : RuleSpec::Kind::kMax,
                .threshold = threshold_,
                .time = time_,
                .exclusive = exclusive_};
  return MakeSpecRule(std::move(spec), msg,
                      [op = op_, t = threshold_, time = time_, exclusive = exclusive_](
                          const RuleSpec&, const Value& v, const Rule& m) -> Status {
                        // A zero passes whatever the threshold, so Min(1) accepts 0; add Required
                        // where zero must be refused.
                        if (v.IsEmpty()) return Ok();
                        std::optional<int> c = Compare(v, t, time);
                        if (!c) return Fail("cannot compare the value with the threshold");
                        // `c` is the order of the value against the threshold. For Min(5) a value
                        // of 5 gives 0, which passes as it is and is refused after Exclusive().
                        bool ok =
                            op == Op::kMin ? (exclusive ? *c > 0 : *c >= 0) : (exclusive ? *c < 0 : *c <= 0);
                        return ok ? Ok() : Fail(m);
                      },
                      {{"threshold", shown}});
}

ThresholdRule Min(Choice threshold) { return ThresholdRule(ThresholdRule::Op::kMin, std::move(threshold)); }
ThresholdRule Max(Choice threshold) { return ThresholdRule(ThresholdRule::Op::kMax, std::move(threshold)); }
ThresholdRule Min(Time threshold) { return ThresholdRule(ThresholdRule::Op::kMin, threshold); }
ThresholdRule Max(Time threshold) { return ThresholdRule(ThresholdRule::Op::kMax, threshold); }

namespace {
// The shared frame of the text checks: empty values pass and non-strings are refused before `ok`
// is asked, so the predicate sees non-empty text only.
Rule TextRule(RuleSpec::Kind kind, std::function<bool(std::string_view)> ok, std::string message) {
  return MakeRule(kind, std::move(message), [ok = std::move(ok)](const Value& v, const Rule& m) -> Status {
    if (v.IsEmpty()) return Ok();
    if (v.kind != Value::Kind::kString) return NotAString();
    return ok(v.text) ? Ok() : Fail(m);
  });
}
}  // namespace

Rule StringRule(std::function<bool(std::string_view)> ok, std::string message) {
  return TextRule(RuleSpec::Kind::kText, std::move(ok), std::move(message));
}

Rule Digit() {
  static const Rule kRule = TextRule(
      RuleSpec::Kind::kDigit,
      [](std::string_view s) {
        // ASCII digits alone pass, so a sign, a point or a space is refused, while leading zeros
        // are fine.
        for (char c : s)
          if (c < '0' || c > '9') return false;
        return true;
      },
      "must contain digits only");
  return kRule;
}

Rule EmailFormat() {
  // The domain needs at least two labels, none starting or ending with a hyphen, and may end in
  // one dot. Neither side's character set includes '@', so a second one is refused.
  static const re2::RE2 kEmail(
      R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*@)"
      R"(([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\.)+[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\.?$)");
  static const Rule kRule = TextRule(
      RuleSpec::Kind::kEmail,
      [](std::string_view s) {
        size_t at = s.rfind('@');
        // `at` is also the length of the part before the '@'. Both lengths are in bytes, and they
        // are tested before the costlier match.
        if (at == std::string_view::npos || at > 64 || s.size() > 254) return false;
        return re2::RE2::FullMatch(re2::StringPiece(s.data(), s.size()), kEmail);
      },
      "must be a valid email address");
  return kRule;
}

Rule DateRFC3339() {
  static const Rule kRule = TextRule(
      RuleSpec::Kind::kDate, [](std::string_view s) { return ParseRFC3339(s).ok(); }, "must be a valid date");
  return kRule;
}

namespace {

// Set and restored by Explaining. It is per thread, so explaining on one thread leaves validations
// on others as they were.
thread_local bool tl_explaining = false;

// The rules, then the value's own Validate or its elements'.
Status ValidateHere(const Value& v, std::span<const Rule> rules) {
  // The first refusal returns at once, so a value's own Validate runs only after its rules have
  // passed.
  TIVRAK_RETURN_IF_ERROR(ApplyRules(v, rules));
  if (v.IsNil()) return Ok();
  // A value's own Validate takes precedence over a walk of its elements, so a container that has
  // one must look after its contents itself.
  if (v.self_validate) return v.self_validate(v.object);
  if (v.elements) {
    Errors errors;
    v.elements->each(v.object, &errors, [](void* p, std::string_view key, const Value& ev) {
      // Nil elements and those without a Validate of their own are passed over; rules for elements
      // come from Each.
      if (ev.IsNil() || !ev.self_validate) return;
      Status s = ev.self_validate(ev.object);
      if (!s.ok()) static_cast<Errors*>(p)->Set(std::string(key), s);
    });
    return errors.Filter();
  }
  return Ok();
}

// A rule that applies others in its place.
template <typename F>
class Applying final : public Rule::Impl {
 public:
  Applying(RuleSpec::Kind kind, std::vector<Rule> rules, F check)
      : Impl(RuleSpec{.kind = kind}), rules_(std::move(rules)), check_(std::move(check)) {}
  // The outer rule is ignored, so a refusal carries the message of the inner rule that made it.
  Status Check(const Value& v, const Rule&) const override { return check_(v, rules_); }
  // Taken and ForEach expose the inner rules by kind, so that explaining can list them instead of
  // running the check as one opaque step.
  const std::vector<Rule>* Taken() const override {
    return spec().kind == RuleSpec::Kind::kWhen ? &rules_ : nullptr;
  }
  const std::vector<Rule>* ForEach() const override {
    return spec().kind == RuleSpec::Kind::kEach ? &rules_ : nullptr;
  }

 private:
  std::vector<Rule> rules_;
  F check_;
};
template <typename F>
Rule ApplyingRule(RuleSpec::Kind kind, std::vector<Rule> rules, F check) {
  return Rule(std::make_shared<Applying<F>>(kind, std::move(rules), std::move(check)), "");
}

// ---- explaining ----

// What an explained validation answers for one value (Explaining).
struct ExplainedValue final : ErrorRecord {
  std::vector<Rule> rules;
  std::vector<Rule> each;  // what an Each applies to every element
  Value::Kind kind = Value::Kind::kNil;
  std::optional<std::string> text;
  size_t size = 0;
  std::optional<std::string> refused;
  Status within = Ok();  // the value's own validation, or its elements', explained
  std::string Message() const override { return refused ? "explained: " + *refused : "explained"; }
};

// The values being explained on this thread, innermost last, with what each is of.
struct BeingExplained {
  // Points at a local of ExplainedValidation, so it is valid only until that call pops its entry.
  ExplainedValue* value;
  const void* object;
};
thread_local std::vector<BeingExplained> tl_values;

// `rules` applied to `v` into `into`: each recorded, a When's branch and an Each's rules in their
// place, the first refusal kept. Every rule runs, so that each says what it makes of the value.
void ApplyExplained(const Value& v, std::span<const Rule> rules, ExplainedValue& into) {
  for (const Rule& r : rules) {
    if (const std::vector<Rule>* taken = r.impl().Taken()) {
      ApplyExplained(v, *taken, into);
      continue;
    }
    if (const std::vector<Rule>* each = r.impl().ForEach()) {
      // Kept for later: ExplainedWithin applies these to the elements once the value's own rules
      // are done.
      into.each.insert(into.each.end(), each->begin(), each->end());
      continue;
    }
    into.rules.push_back(r);
    if (Status s = r.Check(v); !s.ok() && !into.refused) into.refused = s.error().Message();
  }
}

Status ExplainedValidation(const Value& v, std::span<const Rule> rules, bool inner);

// What `v` holds within it, explained: its own Validate, or each element's (with `each`).
Status ExplainedWithin(const Value& v, const std::vector<Rule>& each) {
  if (v.IsNil()) return Ok();
  if (v.self_validate) return v.self_validate(v.object);
  if (!v.elements) return Ok();
  struct Ctx {
    const std::vector<Rule>* each;
    Errors errors;
  } ctx{&each, {}};
  v.elements->each(v.object, &ctx, [](void* p, std::string_view key, const Value& ev) {
    auto* c = static_cast<Ctx*>(p);
    if (ev.IsNil() || (c->each->empty() && !ev.self_validate)) return;
    // An explained answer is an error, so Set stores it for each element visited, whether or not
    // the element was refused.
    c->errors.Set(std::string(key), ExplainedValidation(ev, *c->each, true));
  });
  return ctx.errors.Filter();
}

Status ExplainedValidation(const Value& v, std::span<const Rule> rules, bool inner) {
  ExplainedValue e;
  e.kind = v.kind;
  e.text = TextOf(v);
  e.size = v.size;
  // Pushed before the rules and popped after the contents, so an ApplyRules call made by the
  // value's own Validate finds this entry and adds its rules to `e`.
  tl_values.push_back({&e, v.object});
  ApplyExplained(v, rules, e);
  if (inner) e.within = ExplainedWithin(v, e.each);
  tl_values.pop_back();
  if (!e.within.ok() && !e.within.error().Record<ExplainedValue>() && !MapOf(e.within.error()) &&
      !e.refused) {
    e.refused = e.within.error().Message();  // a value's own check of itself (an enumeration's)
  }
  return Error::FromRecord(std::move(e));
}

// Lists a value ahead of what it holds, under the same dotted paths that Failures uses. A passing
// status adds nothing.
void AddExplained(const Status& answer, const std::string& path, std::vector<Explained>& out) {
  if (answer.ok()) return;
  const Error& e = answer.error();
  if (const ExplainedValue* v = e.Record<ExplainedValue>()) {
    out.push_back({path, v->rules, v->kind, v->text, v->size, v->refused});
    AddExplained(v->within, path, out);
    return;
  }
  if (const Errors* map = MapOf(e)) {
    for (const auto& [key, result] : map->entries()) {
      AddExplained(result, path.empty() ? key : path + "." + key, out);
    }
    return;
  }
  out.push_back({path, {}, Value::Kind::kNil, std::nullopt, 0, e.Message()});
}

}  // namespace

// The former setting is saved, so scopes nest: when an inner one ends, the outer one is still
// explaining. Scopes must end in reverse order, on the thread that opened them.
Explaining::Explaining() : was_(tl_explaining) { tl_explaining = true; }
Explaining::~Explaining() { tl_explaining = was_; }
bool Explaining::On() { return tl_explaining; }

std::vector<Explained> Explanation(const Status& answer) {
  std::vector<Explained> out;
  AddExplained(answer, "", out);
  return out;
}

// The condition is settled when the rule is made, not when it is checked, and the branch not
// chosen is not kept.
Rule When(bool condition, std::vector<Rule> rules, std::vector<Rule> otherwise) {
  return ApplyingRule(RuleSpec::Kind::kWhen, condition ? std::move(rules) : std::move(otherwise),
                      [](const Value& v, const std::vector<Rule>& taken) { return ValidateHere(v, taken); });
}

// The check is not given the value, so it must capture what it needs, and it runs for empty values
// too. `breaking` is stored in the spec and not read by the check.
Rule By(std::function<Status()> check, std::vector<Choice> breaking) {
  return MakeSpecRule(
      RuleSpec{.kind = RuleSpec::Kind::kBy, .choices = std::move(breaking)}, "",
      [check = std::move(check)](const RuleSpec&, const Value&, const Rule&) { return check(); });
}

Rule Each(std::vector<Rule> rules) {
  return ApplyingRule(RuleSpec::Kind::kEach, std::move(rules),
                      [](const Value& v, const std::vector<Rule>& rules) -> Status {
                        if (v.IsNil()) return Ok();
                        if (v.kind != Value::Kind::kCollection)
                          return Fail("must be an iterable (map, slice or array)");
                        EachCtx ctx{&rules, {}};
                        v.elements->each(v.object, &ctx, [](void* p, std::string_view key, const Value& ev) {
                          auto* c = static_cast<EachCtx*>(p);
                          // Going through ValidateValue means an element's own Validate runs after
                          // these rules. One failing element does not stop the walk, so all of the
                          // failures are reported together.
                          Status s = ValidateValue(ev, std::span<const Rule>(*c->rules));
                          if (!s.ok()) c->errors.Set(std::string(key), s);
                        });
                        return ctx.errors.Filter();
                      });
}

Status ApplyRules(const Value& v, const std::vector<Rule>& rules) {
  return ApplyRules(v, std::span<const Rule>(rules));
}

Status ValidateValue(const Value& v, const std::vector<Rule>& rules) {
  return ValidateValue(v, std::span<const Rule>(rules));
}

Status ApplyRules(const Value& v, std::span<const Rule> rules) {
  if (tl_explaining) {
    // A value's own rules applied to itself (an enumeration's Validate) are its own; a member's
    // applied on their own ({"Name", Apply(name, ...)}) are the member's.
    if (!tl_values.empty() && tl_values.back().object == v.object) {
      ApplyExplained(v, rules, *tl_values.back().value);
      return Ok();
    }
    // False keeps this to the rules alone, as in the plain path below, which does not go into the
    // value's contents either.
    return ExplainedValidation(v, rules, false);
  }
  // The first refusal wins, so the order of the rules decides which message a value gets.
  for (const Rule& r : rules) {
    Status s = r.Check(v);
    if (!s.ok()) return s;
  }
  return Ok();
}

Status ValidateValue(const Value& v, std::span<const Rule> rules) {
  if (tl_explaining) return ExplainedValidation(v, rules, true);
  return ValidateHere(v, rules);
}

// ---- what rules are ----

std::string_view RuleSpec::Pattern() const { return pattern ? std::string_view(pattern->pattern()) : ""; }

std::string_view KindName(RuleSpec::Kind kind) {
  using K = RuleSpec::Kind;
  // There is no default case, so a compiler that warns about unhandled enumerators will point here
  // when a kind is added.
  switch (kind) {
    case K::kRequired:
      return "required";
    case K::kNotNil:
      return "not nil";
    case K::kNil:
      return "nil";
    case K::kEmpty:
      return "empty";
    case K::kNilOrNotEmpty:
      return "nil or not empty";
    case K::kIn:
      return "in";
    case K::kOneOf:
      return "one of";
    case K::kNotIn:
      return "not in";
    case K::kMatch:
      return "match";
    case K::kLength:
      return "length";
    case K::kRuneLength:
      return "length in characters";
    case K::kMin:
      return "min";
    case K::kMax:
      return "max";
    case K::kDigit:
      return "digits";
    case K::kEmail:
      return "email";
    case K::kDate:
      return "date";
    case K::kText:
      return "text check";
    case K::kWhen:
      return "when";
    case K::kBy:
      return "by";
    case K::kEach:
      return "each";
  }
  return "";
}

// Gives a short text of what the rule asks, such as "in a, b", "length 1..64" or "min exclusive
// 5".
std::string Rule::Described() const {
  const RuleSpec& s = spec();
  std::string out(KindName(s.kind));
  using K = RuleSpec::Kind;
  switch (s.kind) {
    case K::kIn:
    case K::kOneOf:
    case K::kNotIn:
      for (size_t i = 0; i < s.choices.size(); ++i) out += (i ? ", " : " ") + ChoiceText(s.choices[i]);
      break;
    case K::kMatch:
      out += " " + std::string(s.Pattern());
      break;
    case K::kLength:
    case K::kRuneLength:
      // A bound of 0 is left blank because it means no limit: (0, 64) shows as "length ..64".
      out += " " + (s.min ? FormatInt(s.min) : std::string()) + ".." +
             (s.max ? FormatInt(s.max) : std::string());
      break;
    case K::kMin:
    case K::kMax:
      out += std::string(s.exclusive ? " exclusive " : " ") + (s.time        ? FormatRFC3339Nano(*s.time)
                                                               : s.threshold ? ChoiceText(*s.threshold)
                                                                             : std::string());
      break;
    case K::kText:
      // The predicate itself cannot be shown, so the message is what tells one text check from
      // another.
      out += ": " + Rendered();
      break;
    default:
      break;
  }
  return out;
}

}  // namespace tivrak::validation
