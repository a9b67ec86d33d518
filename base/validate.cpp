#include "base/validate.h"

#include <re2/re2.h>

#include <mutex>
#include <unordered_map>

#include "base/text.h"

namespace tivrak::validation {
namespace {

const Errors* Nested(const Status& s) {
  if (s.ok()) return nullptr;
  return s.error().Record<Errors>();
}

bool IsNumericKey(const std::string& key) { return Atoi(key).ok(); }

// Whether every failing entry has a numeric key, and how many entries failed.
void Shape(const Errors& e, bool& all_numeric, size_t& failing) {
  all_numeric = true;
  failing = 0;
  for (const auto& [k, s] : e.entries()) {
    if (s.ok()) continue;
    ++failing;
    if (!IsNumericKey(k)) all_numeric = false;
  }
}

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
      WriteBlock(out, *nested, "", depth + 1);
      out += indent + "}\n";
      continue;
    }
    bool all_numeric;
    size_t failing;
    Shape(*nested, all_numeric, failing);
    if (all_numeric || failing == 0) {
      WriteBlock(out, *nested, key, depth);
      continue;
    }
    out += indent + key + ": {\n";
    WriteBlock(out, *nested, key, depth + 1);
    out += indent + "}\n";
  }
}

Status Fail(const std::string& message) { return Error::New(message); }

// Fills {{.name}} placeholders.
std::string Render(const std::string& tmpl, const std::map<std::string, std::string>& params) {
  if (params.empty() || tmpl.find("{{") == std::string::npos) return tmpl;
  std::string out;
  size_t at = 0;
  while (true) {
    size_t open = tmpl.find("{{", at);
    if (open == std::string::npos) break;
    size_t close = tmpl.find("}}", open);
    if (close == std::string::npos) break;
    std::string_view name = TrimSpace(std::string_view(tmpl).substr(open + 2, close - open - 2));
    out.append(tmpl, at, open - at);
    auto it = (name.size() > 1 && name[0] == '.') ? params.find(std::string(name.substr(1))) : params.end();
    if (it != params.end()) {
      out += it->second;
    } else {
      out.append(tmpl, open, close + 2 - open);
    }
    at = close + 2;
  }
  out.append(tmpl, at);
  return out;
}

template <typename F>
class LambdaRule final : public Rule::Impl {
 public:
  explicit LambdaRule(F f) : f_(std::move(f)) {}
  Status Check(const Value& v, const std::string& message) const override { return f_(v, message); }

 private:
  F f_;
};

template <typename F>
Rule MakeRule(std::string message, F f, std::map<std::string, std::string> params = {}) {
  return Rule(std::make_shared<LambdaRule<F>>(std::move(f)), std::move(message), std::move(params));
}

bool Equals(const Value& v, const Choice& c) {
  switch (v.kind) {
    case Value::Kind::kString:
      return c.kind == Choice::Kind::kString && v.text == c.text;
    case Value::Kind::kInt:
      return (c.kind == Choice::Kind::kInt && v.i == c.i) ||
             (c.kind == Choice::Kind::kFloat && static_cast<double>(v.i) == c.f);
    case Value::Kind::kUint:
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

std::string OneOfText(std::string_view value, const std::vector<std::string_view>& allowed, std::string_view sep) {
  std::string out = "value '" + std::string(value) + "' is invalid. Must be one of: ";
  for (size_t i = 0; i < allowed.size(); ++i) {
    if (i > 0) out += i + 1 == allowed.size() ? std::string_view(" or ") : sep;
    out += "'" + std::string(allowed[i]) + "'";
  }
  return out;
}

Status NotAString() { return Fail("must be either a string or byte slice"); }

const re2::RE2& CachedPattern(std::string_view pattern) {
  static std::mutex mu;
  static auto* cache = new std::unordered_map<std::string, std::unique_ptr<re2::RE2>>();
  std::lock_guard lock(mu);
  auto& slot = (*cache)[std::string(pattern)];
  if (!slot) slot = std::make_unique<re2::RE2>(std::string(pattern), re2::RE2::Quiet);
  return *slot;
}

Rule MatchRule(const re2::RE2* re) {
  return MakeRule("must be in a valid format", [re](const Value& v, const std::string& m) -> Status {
    if (v.IsEmpty()) return Ok();
    if (v.kind != Value::Kind::kString) return NotAString();
    if (re->ok() && re2::RE2::PartialMatch(re2::StringPiece(v.text.data(), v.text.size()), *re)) return Ok();
    return Fail(m);
  });
}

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
  return MakeRule(msg,
                  [min, max, runes](const Value& v, const std::string& m) -> Status {
                    if (v.IsEmpty()) return Ok();
                    int64_t len;
                    if (v.kind == Value::Kind::kString) {
                      if (runes) {
                        len = static_cast<int64_t>(RuneCount(v.text));
                      } else {
                        len = static_cast<int64_t>(v.text.size());
                      }
                    } else if (v.kind == Value::Kind::kCollection) {
                      len = static_cast<int64_t>(v.size);
                    } else {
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
  if (time) {
    if (v.kind != Value::Kind::kTime) return std::nullopt;
    return v.time->Before(*time) ? -1 : (v.time->After(*time) ? 1 : 0);
  }
  double td = t.kind == Choice::Kind::kInt ? static_cast<double>(t.i) : t.f;
  switch (v.kind) {
    case Value::Kind::kInt:
      if (t.kind == Choice::Kind::kInt) return sign(v.i, t.i);
      if (t.kind == Choice::Kind::kFloat) return sign(static_cast<double>(v.i), td);
      return std::nullopt;
    case Value::Kind::kUint:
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

struct EachCtx {
  const std::vector<Rule>* rules;
  Errors errors;
};

}  // namespace

// ---- free-form values ----

namespace detail {

Value ValueOfAny(const json::Any& v) {
  using Kind = json::Any::Kind;
  Value out;
  out.object = &v;
  switch (v.kind()) {
    case Kind::kNull:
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
      static const ElementOps kOps{
          [](const void* p, void* ctx, void (*fn)(void*, const std::string&, const Value&)) {
            const json::Any& j = *static_cast<const json::Any*>(p);
            size_t i = 0;
            for (const json::Any& e : j.Elements()) fn(ctx, std::to_string(i++), ValueOfAny(e));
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
  if (first) return "";
  return out + ".";
}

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
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

Status ParseValidationErrors(Errors errors) {
  for (auto it = errors.entries().begin(); it != errors.entries().end();) {
    it = it->second.ok() ? errors.entries().erase(it) : std::next(it);
  }
  if (errors.entries().empty()) return Ok();
  return Error::New(BlockText(errors));
}

// ---- values and rules ----

bool Value::IsEmpty() const {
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
      return false;
  }
  return false;
}

Rule Rule::Error(std::string message) const {
  Rule r = *this;
  r.message_ = std::move(message);
  return r;
}

std::string Rule::Rendered() const { return Render(message_, params_); }

Rule Required() {
  return MakeRule("cannot be blank",
                  [](const Value& v, const std::string& m) { return v.IsEmpty() ? Fail(m) : Ok(); });
}

Rule NotNil() {
  return MakeRule("is required",
                  [](const Value& v, const std::string& m) { return v.IsNil() ? Fail(m) : Ok(); });
}

Rule Nil() {
  return MakeRule("must be blank",
                  [](const Value& v, const std::string& m) { return v.IsNil() ? Ok() : Fail(m); });
}

Rule Empty() {
  return MakeRule("must be blank",
                  [](const Value& v, const std::string& m) { return v.IsEmpty() ? Ok() : Fail(m); });
}

Rule NilOrNotEmpty() {
  return MakeRule("cannot be blank", [](const Value& v, const std::string& m) {
    return !v.IsNil() && v.IsEmpty() ? Fail(m) : Ok();
  });
}

Rule In(std::vector<Choice> choices) {
  return MakeRule("must be a valid value",
                  [choices = std::move(choices)](const Value& v, const std::string& m) {
                    if (v.IsEmpty()) return Ok();
                    for (const Choice& c : choices)
                      if (Equals(v, c)) return Ok();
                    return Fail(m);
                  });
}

Rule OneOf(std::vector<Choice> choices, std::string_view sep) {
  std::vector<std::string> texts;
  for (const Choice& c : choices) texts.push_back(ChoiceText(c));
  return MakeRule(OneOfText("{{.value}}", {texts.begin(), texts.end()}, sep),
                  [choices = std::move(choices)](const Value& v, const std::string& m) {
                    if (v.IsEmpty()) return Ok();
                    for (const Choice& c : choices)
                      if (Equals(v, c)) return Ok();
                    return Fail(Render(m, {{"value", ValueText(v)}}));
                  });
}

std::string OneOfMessage(std::string_view value, const std::vector<std::string_view>& allowed) {
  return OneOfText(value, allowed, ", ");
}

Rule NotIn(std::vector<Choice> choices) {
  return MakeRule("must not be in list",
                  [choices = std::move(choices)](const Value& v, const std::string& m) {
                    if (v.IsEmpty()) return Ok();
                    for (const Choice& c : choices)
                      if (Equals(v, c)) return Fail(m);
                    return Ok();
                  });
}

Rule Match(std::string_view pattern) { return MatchRule(&CachedPattern(pattern)); }
Rule Match(const re2::RE2& pattern) { return MatchRule(&pattern); }

Rule Length(int min, int max) { return LengthRule(min, max, false); }
Rule RuneLength(int min, int max) { return LengthRule(min, max, true); }

ThresholdRule ThresholdRule::Exclusive() const {
  ThresholdRule r = *this;
  r.exclusive_ = true;
  return r;
}

ThresholdRule::operator Rule() const {
  std::string msg;
  if (op_ == Op::kMin) {
    msg = exclusive_ ? "must be greater than {{.threshold}}" : "must be no less than {{.threshold}}";
  } else {
    msg = exclusive_ ? "must be less than {{.threshold}}" : "must be no greater than {{.threshold}}";
  }
  std::string shown = time_ ? FormatRFC3339Nano(*time_) : ChoiceText(threshold_);
  return MakeRule(msg,
                  [op = op_, t = threshold_, time = time_, exclusive = exclusive_](
                      const Value& v, const std::string& m) -> Status {
                    if (v.IsEmpty()) return Ok();
                    std::optional<int> c = Compare(v, t, time);
                    if (!c) return Fail("cannot compare the value with the threshold");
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

Rule StringRule(std::function<bool(std::string_view)> ok, std::string message) {
  return MakeRule(std::move(message), [ok = std::move(ok)](const Value& v, const std::string& m) -> Status {
    if (v.IsEmpty()) return Ok();
    if (v.kind != Value::Kind::kString) return NotAString();
    return ok(v.text) ? Ok() : Fail(m);
  });
}

Rule Digit() {
  return StringRule(
      [](std::string_view s) {
        for (char c : s)
          if (c < '0' || c > '9') return false;
        return true;
      },
      "must contain digits only");
}

Rule EmailFormat() {
  static const re2::RE2 kEmail(
      R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*@)"
      R"(([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\.)+[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\.?$)");
  return StringRule(
      [](std::string_view s) {
        size_t at = s.rfind('@');
        if (at == std::string_view::npos || at > 64 || s.size() > 254) return false;
        return re2::RE2::FullMatch(re2::StringPiece(s.data(), s.size()), kEmail);
      },
      "must be a valid email address");
}

Rule DateRFC3339() {
  return StringRule([](std::string_view s) { return ParseRFC3339(s).ok(); }, "must be a valid date");
}

Rule When(bool condition, std::vector<Rule> rules, std::vector<Rule> otherwise) {
  return MakeRule("", [condition, rules = std::move(rules), otherwise = std::move(otherwise)](
                          const Value& v, const std::string&) {
    return ValidateValue(v, condition ? rules : otherwise);
  });
}

Rule By(std::function<Status()> check) {
  return MakeRule("", [check = std::move(check)](const Value&, const std::string&) { return check(); });
}

Rule Each(std::vector<Rule> rules) {
  return MakeRule("", [rules = std::move(rules)](const Value& v, const std::string&) -> Status {
    if (v.IsNil()) return Ok();
    if (v.kind != Value::Kind::kCollection) return Fail("must be an iterable (map, slice or array)");
    EachCtx ctx{&rules, {}};
    v.elements->each(v.object, &ctx, [](void* p, const std::string& key, const Value& ev) {
      auto* c = static_cast<EachCtx*>(p);
      Status s = ValidateValue(ev, *c->rules);
      if (!s.ok()) c->errors.Set(key, s);
    });
    return ctx.errors.Filter();
  });
}

Status ApplyRules(const Value& v, const std::vector<Rule>& rules) {
  for (const Rule& r : rules) {
    Status s = r.Check(v);
    if (!s.ok()) return s;
  }
  return Ok();
}

Status ValidateValue(const Value& v, const std::vector<Rule>& rules) {
  TIVRAK_RETURN_IF_ERROR(ApplyRules(v, rules));
  if (v.IsNil()) return Ok();
  if (v.self_validate) return v.self_validate(v.object);
  if (v.elements) {
    Errors errors;
    v.elements->each(v.object, &errors, [](void* p, const std::string& key, const Value& ev) {
      if (ev.IsNil() || !ev.self_validate) return;
      Status s = ev.self_validate(ev.object);
      if (!s.ok()) static_cast<Errors*>(p)->Set(key, s);
    });
    return errors.Filter();
  }
  return Ok();
}

}  // namespace tivrak::validation
