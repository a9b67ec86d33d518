/*
 * Builds the toolkit's value validators and lets reference pages ask a finished validator what it
 * accepts. A factory returns a std::function holding a named type, and Schema::WithKey or
 * Schema::WithPath wraps that once more for the schema's slot. A call runs inward through these
 * layers, and the messages come out as diagnostics. AllowedValues, AcceptedText and RuleText peel
 * the same layers with target<T>(), which matches only the exact type stored, so a new wrapper
 * stays opaque to them until they are taught to open it.
 */
#include "tfplugin/sdk/validation.h"

#include "tfplugin/sdk/facts.h"

#include "base/json.h"
#include "base/text.h"

#include <fmt/format.h>

#include "tfplugin/value/rule_text.h"

namespace tivrak::tfplugin::sdk {

namespace {

// The checks return on their first failure, so a refused value carries exactly one error and no
// warnings.
ValidateResult Fail(std::string message) {
  ValidateResult r;
  r.errors.push_back(Error::New(std::move(message)));
  return r;
}

// Both integer kinds count as integers; a float is refused even when it is whole.
bool IsInt(const Val& v) { return v.kind() == Val::Kind::kInt || v.kind() == Val::Kind::kInt64; }

// Simple case folding for ASCII and pass-through for the rest.
std::string Fold(std::string s) {
  for (char& c : s) {
    // Bytes of a multi-byte UTF-8 character lie outside A to Z, so they stay intact and accented
    // letters still differ by case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

namespace {

// Warnings first, then errors, each on the whole path.
Diagnostics ToDiagnostics(const ValidateResult& r, const value::AttributePath& path) {
  Diagnostics out;
  // The whole message becomes the summary and the detail stays empty.
  for (const std::string& w : r.warnings) out.AddWarning(w, "", path);
  for (const Error& e : r.errors) out.AddError(e.Message(), "", path);
  return out;
}

// The wrappers and one-of checks are named types, not lambdas, so that AllowedValues can find the
// values a schema's validator accepts behind its std::function.
struct DiagOfValue {
  ValidateFunc f;
  Diagnostics operator()(const Val& v, const value::AttributePath& path) const {
    std::string key;
    const auto& steps = path.steps();
    // Walks back from the end, past steps that are not attribute names: behavior[0].mode[2] skips
    // the 2 and gives "mode". With no attribute step the key stays empty.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (it->kind == value::PathStep::Kind::kAttribute) {
        key = it->name;
        break;
      }
    }
    return ToDiagnostics(f(v, key), path);
  }
};

// Uses the key it is handed, so a list element can be named "ports.1", where DiagOfValue would
// derive just "ports" from the path.
struct KeyValidator {
  ValidateFunc f;
  Diagnostics operator()(const Val& v, const std::string& key, const value::AttributePath& path) const {
    return ToDiagnostics(f(v, key), path);
  }
};

// Drops the key, since a diagnostics check works from the path alone.
struct PathValidator {
  ValidateDiagFunc f;
  Diagnostics operator()(const Val& v, const std::string&, const value::AttributePath& path) const { return f(v, path); }
};

struct StringIn {
  // Kept in the order given, because both the error message and AllowedValues show it. An empty
  // list refuses every string.
  std::vector<std::string> valid;
  bool ignore_case = false;
  ValidateResult operator()(const Val& v, std::string_view key) const {
    if (v.kind() != Val::Kind::kString) return Fail(fmt::format("expected type of {} to be string", key));
    for (const std::string& s : valid) {
      // Folds both sides, so the list may be written in any case when ignore_case is set.
      if (s == v.String() || (ignore_case && Fold(s) == Fold(v.String()))) return ValidateResult{};
    }
    std::string list = "[";
    for (size_t i = 0; i < valid.size(); ++i) {
      if (i) list += " ";
      // Quoted and parted by spaces, without commas: ["TEN_S" "THIRTY_S"].
      list += QuoteGo(valid[i]);
    }
    list += "]";
    return Fail(fmt::format("expected {} to be one of {}, got {}", key, list, v.String()));
  }
};

// Integer counterpart of StringIn; its list prints unquoted, as in [301 302].
struct IntIn {
  std::vector<int64_t> valid;
  ValidateResult operator()(const Val& v, std::string_view key) const {
    if (!IsInt(v)) return Fail(fmt::format("expected type of {} to be integer", key));
    for (int64_t i : valid) {
      if (i == v.Int()) return ValidateResult{};
    }
    std::string list = "[";
    for (size_t i = 0; i < valid.size(); ++i) {
      if (i) list += " ";
      list += std::to_string(valid[i]);
    }
    list += "]";
    return Fail(fmt::format("expected {} to be one of {}, got {}", key, list, v.Int()));
  }
};

// A bound check with the rule it holds the value to, for RuleText.
struct Ruled {
  // Only text: the call below never reads it, so it has to be kept in step with what f enforces.
  std::string rule;
  ValidateFunc f;
  ValidateResult operator()(const Val& v, std::string_view key) const { return f(v, key); }
};

// Counterpart of Ruled for checks that take a path. It is a type of its own because the two
// std::function signatures differ.
struct RuledDiag {
  std::string rule;
  ValidateDiagFunc check;
  Diagnostics operator()(const Val& v, const value::AttributePath& path) const { return check(v, path); }
};

struct AcceptingCheck {
  // Neither text takes part in checking; check alone decides, so these must describe it
  // faithfully.
  std::vector<std::string> values;
  std::string more;
  ValidateDiagFunc check;
  Diagnostics operator()(const Val& v, const value::AttributePath& path) const { return check(v, path); }
};

std::string RuleBy(const ValidateFunc& f) {
  // Null unless Ruled is the outermost type in f, which gives an empty rule for one-of checks and
  // plain lambdas.
  const auto* r = f.target<Ruled>();
  return r ? r->rule : "";
}

// Sees a one-of check only when it is the outermost type: a StringIn put inside Ruling yields no
// values. Integers come back as decimal text, {4, 6} as "4" and "6".
std::vector<std::string> AllowedBy(const ValidateFunc& f) {
  if (const auto* s = f.target<StringIn>()) return s->valid;
  std::vector<std::string> out;
  if (const auto* i = f.target<IntIn>()) {
    for (int64_t n : i->valid) out.push_back(std::to_string(n));
  }
  return out;
}

}  // namespace

ValidateDiagFunc ToDiagFunc(ValidateFunc f) { return DiagOfValue{std::move(f)}; }

// WithKey and WithPath fix the two types the Schema overloads below look for; storing another type
// in the slot would make those return empty answers.
Validator Schema::WithKey(ValidateFunc f) { return KeyValidator{std::move(f)}; }

Validator Schema::WithPath(ValidateDiagFunc f) { return PathValidator{std::move(f)}; }

ValidateFunc Ruling(std::string rule, ValidateFunc check) { return Ruled{std::move(rule), std::move(check)}; }

ValidateDiagFunc Ruling(std::string rule, ValidateDiagFunc check) { return RuledDiag{std::move(rule), std::move(check)}; }

ValidateDiagFunc Accepting(std::vector<std::string> values, std::string more, ValidateDiagFunc check) {
  return AcceptingCheck{std::move(values), std::move(more), std::move(check)};
}

std::vector<std::string> AllowedValues(const ValidateDiagFunc& f) {
  // A std::function holds one type at a time, so at most one of these branches matches.
  if (const auto* d = f.target<DiagOfValue>()) return AllowedBy(d->f);
  if (const auto* a = f.target<AcceptingCheck>()) return a->values;
  return {};
}

std::vector<std::string> AllowedValues(const Schema& s) {
  // On a schema without a validator target() returns null, so control falls through to the empty
  // list.
  if (const auto* k = s.validator.target<KeyValidator>()) return AllowedBy(k->f);
  if (const auto* p = s.validator.target<PathValidator>()) return AllowedValues(p->f);
  return {};
}

std::string AcceptedText(const ValidateDiagFunc& f) {
  const auto* a = f.target<AcceptingCheck>();
  return a ? a->more : "";
}

std::string AcceptedText(const Schema& s) {
  // A KeyValidator needs no look here: it holds a ValidateFunc, and Accepting makes only
  // diagnostics checks.
  const auto* p = s.validator.target<PathValidator>();
  return p ? AcceptedText(p->f) : "";
}

std::string RuleText(const ValidateDiagFunc& f) {
  // A rule sits either directly in a RuledDiag or in a Ruled beneath DiagOfValue.
  if (const auto* r = f.target<RuledDiag>()) return r->rule;
  const auto* d = f.target<DiagOfValue>();
  return d ? RuleBy(d->f) : "";
}

std::string RuleText(const Schema& s) {
  if (const auto* k = s.validator.target<KeyValidator>()) return RuleBy(k->f);
  if (const auto* p = s.validator.target<PathValidator>()) return RuleText(p->f);
  return "";
}

ValidateFunc StringInSlice(std::vector<std::string> valid, bool ignore_case) {
  // Returned without a Ruled around it so that AllowedBy can find the list; its rule text is
  // therefore empty.
  return StringIn{std::move(valid), ignore_case};
}

ValidateFunc StringLenBetween(int64_t min, int64_t max) {
  // Bounds are captured by value since the lambda outlives this call. Both ends are allowed.
  return Ruled{value::LengthRule(min, max), [min, max](const Val& v, std::string_view key) {
    if (v.kind() != Val::Kind::kString) return Fail(fmt::format("expected type of {} to be string", key));
    // Counts bytes, not characters: two letters of two bytes each make 4 and fail a range of 1 to
    // 2.
    auto n = static_cast<int64_t>(v.String().size());
    if (n < min || n > max) {
      return Fail(fmt::format("expected length of {} to be in the range ({} - {}), got {}", key, min, max, v.String()));
    }
    return ValidateResult{};
  }};
}

ValidateFunc StringIsEmpty() {
  // A plain lambda, so RuleText has nothing to report for it.
  return [](const Val& v, std::string_view key) {
    if (v.kind() != Val::Kind::kString) return Fail(fmt::format("expected type of {} to be string", QuoteGo(key)));
    if (!v.String().empty()) {
      return Fail(fmt::format("expected {} to be an empty string: got {}", QuoteGo(key), v.String()));
    }
    return ValidateResult{};
  };
}

ValidateFunc StringIsNotEmpty() {
  return Ruled{"Not empty.", [](const Val& v, std::string_view key) {
    if (v.kind() != Val::Kind::kString) return Fail(fmt::format("expected type of {} to be string", QuoteGo(key)));
    if (v.String().empty()) {
      return Fail(fmt::format("expected {} to not be an empty string, got {}", QuoteGo(key), v.ToString()));
    }
    return ValidateResult{};
  }};
}

ValidateFunc StringIsJSON() {
  return Ruled{"A JSON text, or empty.", [](const Val& v, std::string_view key) {
    if (v.kind() != Val::Kind::kString) return Fail(fmt::format("expected type of {} to be string", key));
    // Accepted before the parser is asked, as the rule text promises.
    if (v.String().empty()) return ValidateResult{};
    if (Status valid = json::Valid(v.String()); !valid.ok()) {
      return Fail(fmt::format("{} contains an invalid JSON: {}", QuoteGo(key), valid.error().Message()));
    }
    return ValidateResult{};
  }};
}

ValidateFunc IntBetween(int64_t min, int64_t max) {
  // Both bounds are inclusive: with 0 and 300, 300 passes and -1 fails.
  return Ruled{value::RangeRule(min, max), [min, max](const Val& v, std::string_view key) {
    if (!IsInt(v)) return Fail(fmt::format("expected type of {} to be integer", key));
    if (v.Int() < min || v.Int() > max) {
      return Fail(fmt::format("expected {} to be in the range ({} - {}), got {}", key, min, max, v.Int()));
    }
    return ValidateResult{};
  }};
}

ValidateFunc IntAtLeast(int64_t min) {
  // The absent upper bound makes the rule read "At least 0." for a min of 0.
  return Ruled{value::RangeRule(min, std::nullopt), [min](const Val& v, std::string_view key) {
    if (!IsInt(v)) return Fail(fmt::format("expected type of {} to be integer", key));
    if (v.Int() < min) return Fail(fmt::format("expected {} to be at least ({}), got {}", key, min, v.Int()));
    return ValidateResult{};
  }};
}

ValidateFunc IntAtMost(int64_t max) {
  return Ruled{value::RangeRule(std::nullopt, max), [max](const Val& v, std::string_view key) {
    if (!IsInt(v)) return Fail(fmt::format("expected type of {} to be integer", key));
    if (v.Int() > max) return Fail(fmt::format("expected {} to be at most ({}), got {}", key, max, v.Int()));
    return ValidateResult{};
  }};
}

ValidateFunc IntInSlice(std::vector<int64_t> valid) { return IntIn{std::move(valid)}; }

ValidateFunc FloatBetween(double min, double max) {
  // The rule uses the short form, "From -1 to 99.5.", while the error message below prints six
  // decimals, such as 1.500000.
  const std::string rule = fmt::format("From {} to {}.", FormatFloat(min, 'g'), FormatFloat(max, 'g'));
  return Ruled{rule, [min, max](const Val& v, std::string_view key) {
    // An integer kind is refused here even when its number lies within the range.
    if (v.kind() != Val::Kind::kFloat) return Fail(fmt::format("expected type of {} to be float64", key));
    if (v.Float() < min || v.Float() > max) {
      return Fail(fmt::format("expected {} to be in the range ({:f} - {:f}), got {:f}", key, min, max, v.Float()));
    }
    return ValidateResult{};
  }};
}

}  // namespace tivrak::tfplugin::sdk
