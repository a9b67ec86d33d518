// Declarative validation of request records. A record's Validate builds an Errors map (field ->
// result of that field's rules) and returns its Filter(), or hands it to ParseValidationErrors
// for the block layout:
//
//   Status GetGroupRequest::Validate() const {
//     return validation::Errors{
//         {"GroupID", validation::Validate(group_id, validation::Required())},
//         {"Name", validation::Validate(name, validation::Required(), validation::Length(1, 255))},
//         {"Body", validation::Validate(body)},        // runs body.Validate()
//     }.Filter();
//   }
//
// The rules of one field run in order and stop at the first failure. Every rule but Required,
// NotNil, Nil, Empty and NilOrNotEmpty lets an empty value pass (empty text, 0, false, an empty
// or never-set list, an absent optional value, the zero time). Once the rules pass, a value with
// its own `Status Validate() const` (records, enumerations) is validated by it, and so is every
// element of a list or map of such values (entries keyed by position or map key).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "base/time.h"

namespace re2 {
class RE2;
}

namespace tivrak::validation {

// Field name -> that field's result. A field whose result is Ok passed. A failed result whose
// error carries an Errors record is a nested record or list.
class Errors final : public ErrorRecord {
 public:
  using Map = std::map<std::string, Status, std::less<>>;
  Errors() = default;
  Errors(std::initializer_list<Map::value_type> entries) : entries_(entries) {}
  explicit Errors(Map entries) : entries_(std::move(entries)) {}

  Map& entries() { return entries_; }
  const Map& entries() const { return entries_; }
  void Set(std::string key, Status result);

  // The rules library's own text: failing fields in name order as "name: message", joined by
  // "; " and closed by "."; a nested map as "name: (" its own text ")".
  std::string Message() const override;
  // Ok when no field failed; otherwise an Error carrying the failing entries.
  Status Filter() const;
  // The map itself as a failure, unfiltered (a nested map placed directly into another).
  operator Status() const { return Error::FromRecord(*this); }  // NOLINT: implicit by design

 private:
  Map entries_;
};

// The block layout: one line per failing field, sorted, nested records as "name: {" ... "}" one
// tab deeper, list entries as "name[i]: {" ... "}" or "i: message". Fields that passed are
// dropped first; Ok when none failed.
Status ParseValidationErrors(Errors errors);
std::string BlockText(const Errors& errors);

// One field a validation refused: its path of keys joined by "." ("Body.Rules.0.Name"; empty for a
// check of the whole value) and its message.
struct Failure {
  std::string path;
  std::string message;
  bool operator==(const Failure&) const = default;
};
// Every field `result` refuses, in key order, through nested records and lists (an Errors map, or
// the block layout ParseValidationErrors made of one); a failure that is no map is one field.
std::vector<Failure> Failures(const Status& result);

// What a rule sees of a value.
struct Value;
struct ElementOps {
  // Calls fn for each element with its key (position in decimal, or map key).
  void (*each)(const void* container, void* ctx, void (*fn)(void* ctx, std::string_view key, const Value& v));
};
struct Value {
  enum class Kind { kNil, kString, kInt, kUint, kFloat, kBool, kCollection, kTime, kRecord };
  Kind kind = Kind::kNil;
  std::string_view text;
  int64_t i = 0;
  uint64_t u = 0;
  double f = 0;
  bool b = false;
  size_t size = 0;  // collections: number of entries
  const Time* time = nullptr;
  const void* object = nullptr;
  const ElementOps* elements = nullptr;            // collections
  Status (*self_validate)(const void*) = nullptr;  // values with their own Validate

  bool IsNil() const { return kind == Kind::kNil; }
  // Empty as the rules count it: nil, "", 0, false, no entries, the zero time. Records never are.
  bool IsEmpty() const;
};

// A value an In/NotIn list holds: text, integer or float.
struct Choice {
  enum class Kind { kString, kInt, kFloat } kind;
  std::string text;
  int64_t i = 0;
  double f = 0;
  Choice(std::string_view s) : kind(Kind::kString), text(s) {}                // NOLINT: implicit by design
  Choice(const char* s) : kind(Kind::kString), text(s) {}                     // NOLINT
  Choice(const std::string& s) : kind(Kind::kString), text(s) {}              // NOLINT
  Choice(const json::NamedString& s) : kind(Kind::kString), text(s.value) {}  // NOLINT
  template <typename T>
  requires std::is_integral_v<T> Choice(T v) : kind(Kind::kInt), i(static_cast<int64_t>(v)) {}  // NOLINT
  Choice(double v) : kind(Kind::kFloat), f(v) {}                                                // NOLINT
};
// What a rule is and what it holds, for a caller that reads rules rather than runs them.
struct RuleSpec {
  enum class Kind {
    kRequired,
    kNotNil,
    kNil,
    kEmpty,
    kNilOrNotEmpty,
    kIn,
    kOneOf,
    kNotIn,
    kMatch,
    kLength,
    kRuneLength,
    kMin,
    kMax,
    kDigit,
    kEmail,
    kDate,
    kText,  // kText: a StringRule of the code's own
    kWhen,
    kBy,
    kEach,
  };
  Kind kind = Kind::kBy;
  std::vector<Choice> choices;        // In, OneOf, NotIn
  const re2::RE2* pattern = nullptr;  // Match
  int min = 0, max = 0;               // Length, RuneLength (0: no bound)
  std::optional<Choice> threshold;    // Min, Max
  std::optional<Time> time;           // Min, Max of a time
  bool exclusive = false;             // Min, Max

  std::string_view Pattern() const;
};
// The kind's name as a line shows it: "required", "length", "one of", ...
std::string_view KindName(RuleSpec::Kind kind);

// A rule. Built-in rules render their message from a template with {{.name}} parameters;
// Error() replaces the template (the parameters still apply). A rule is cheap to copy: what it
// holds is shared, and the message is rendered only when the rule refuses a value.
class Rule {
 public:
  class Impl {
   public:
    // `message` and `params`: the template and parameters a rule of this impl renders by default.
    explicit Impl(RuleSpec spec, std::string message = {}, std::map<std::string, std::string> params = {})
        : spec_(std::move(spec)), message_(std::move(message)), params_(std::move(params)) {}
    virtual ~Impl() = default;
    // Ok, or the failure (a plain message, or a nested Errors map); `rule.Rendered()` is the
    // message of a refusal.
    virtual Status Check(const Value& v, const Rule& rule) const = 0;
    const RuleSpec& spec() const { return spec_; }
    const std::string& message() const { return message_; }
    const std::map<std::string, std::string>& params() const { return params_; }
    // What an explained validation applies in its place (Explaining): a When's branch taken, and
    // an Each's rules to each element; null for a rule of its own.
    virtual const std::vector<Rule>* Taken() const { return nullptr; }
    virtual const std::vector<Rule>* ForEach() const { return nullptr; }

   private:
    RuleSpec spec_;
    std::string message_;
    std::map<std::string, std::string> params_;
  };
  // A rule with the impl's own message and parameters.
  explicit Rule(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  Rule(std::shared_ptr<const Impl> impl, std::string message, std::map<std::string, std::string> params = {})
      : impl_(std::move(impl)), message_(std::move(message)), params_(std::move(params)) {}

  Rule Error(std::string message) const;
  // The message with its parameters filled in.
  std::string Rendered() const;
  Status Check(const Value& v) const { return impl_->Check(v, *this); }
  const RuleSpec& spec() const { return impl_->spec(); }
  // The kind with its parameters, as a line shows it: "length 1..255", "one of A, B", "match ^x$".
  std::string Described() const;
  const Impl& impl() const { return *impl_; }

 private:
  std::shared_ptr<const Impl> impl_;
  std::optional<std::string> message_;         // the impl's when absent
  std::map<std::string, std::string> params_;  // the impl's when empty
};

// Fails on an empty value: "cannot be blank".
Rule Required();
// Fails on an absent optional value or never-set list (a present false or 0 passes): "is required".
Rule NotNil();
// Fails on any present value, even an empty one: "must be blank".
Rule Nil();
// Fails on a value that is not empty: "must be blank".
Rule Empty();
// Fails on a present but empty value: "cannot be blank".
Rule NilOrNotEmpty();

// Fails on a non-empty value equal to none of the choices: "must be a valid value".
Rule In(std::vector<Choice> choices);
// In with the platform's own message, written from the list: "value 'x' is invalid. Must be one
// of: 'A', 'B' or 'C'" ("'A' or 'B'" for two, "'A'" for one). `sep` goes between all choices but
// the last two; a few of the platform's lists put " or " there too. Error() replaces the message;
// {{.value}} in it stands for the value.
Rule OneOf(std::vector<Choice> choices, std::string_view sep = ", ");
// OneOf's message for a value and a list, for texts written outside a rule.
std::string OneOfMessage(std::string_view value, const std::vector<std::string_view>& allowed);
// Fails on a non-empty value equal to one of the choices: "must not be in list".
Rule NotIn(std::vector<Choice> choices);

// Fails on a non-empty text in which the pattern finds no match (unanchored, RE2 syntax):
// "must be in a valid format". The pattern is compiled once and kept.
Rule Match(std::string_view pattern);
Rule Match(const re2::RE2& pattern);

// Length in bytes (texts) or entries (lists, maps) from min to max, 0 meaning no bound; empty
// values pass. Messages: "the length must be between {{.min}} and {{.max}}", "... exactly
// {{.min}}", "... no less than {{.min}}", "... no more than {{.max}}", "the value must be empty".
Rule Length(int min, int max);
// The same counting UTF-8 characters.
Rule RuneLength(int min, int max);

// Bounds on numbers and times; empty values pass. "must be no less than {{.threshold}}" and
// "must be no greater than {{.threshold}}", or with Exclusive "must be greater than ..." and
// "must be less than ...". The threshold prints as %v prints it (60, -180, 0.001).
class ThresholdRule {
 public:
  enum class Op { kMin, kMax };
  ThresholdRule(Op op, Choice threshold) : op_(op), threshold_(std::move(threshold)) {}
  ThresholdRule(Op op, Time threshold) : op_(op), threshold_(0), time_(threshold) {}
  ThresholdRule Exclusive() const;
  Rule Error(std::string message) const { return static_cast<Rule>(*this).Error(std::move(message)); }
  operator Rule() const;  // NOLINT: implicit by design

 private:
  Op op_;
  Choice threshold_;
  std::optional<Time> time_;
  bool exclusive_ = false;
};
ThresholdRule Min(Choice threshold);
ThresholdRule Max(Choice threshold);
ThresholdRule Min(Time threshold);
ThresholdRule Max(Time threshold);

// Texts of decimal digits only: "must contain digits only".
Rule Digit();
// E-mail address syntax (no look-up): "must be a valid email address".
Rule EmailFormat();
// Texts that parse in an RFC 3339 layout: "must be a valid date".
Rule DateRFC3339();
// A text check of your own; empty texts pass.
Rule StringRule(std::function<bool(std::string_view)> ok, std::string message);

// Applies `rules` (then the value's own Validate) only while `condition` holds, else
// `otherwise`.
Rule When(bool condition, std::vector<Rule> rules, std::vector<Rule> otherwise = {});
// A check of your own, usually a closure over the field, and the values that break it: a test that
// reads the clients' rules (Explaining) cannot run the closure once its record is gone, so it
// writes these in the value's place to see it refused (spec().choices).
Rule By(std::function<Status()> check, std::vector<Choice> breaking = {});
// Applies `rules` (then the element's own Validate) to every element of a list or map; failures
// are collected under the element's position or key.
Rule Each(std::vector<Rule> rules);

// Runs the rules on a value seen through `v`, then its own Validate or its elements'.
Status ValidateValue(const Value& v, const std::vector<Rule>& rules);
// Runs only the rules (first failure wins), never the value's own Validate.
Status ApplyRules(const Value& v, const std::vector<Rule>& rules);
Status ValidateValue(const Value& v, std::span<const Rule> rules);
Status ApplyRules(const Value& v, std::span<const Rule> rules);

// ---- explaining ----

// While one lives on a thread, every validation there (Validate, Apply, a value's own Validate
// through them) answers what it applied instead of its verdict: a failure that holds the rules
// that applied to the value (a When's branch taken; an Each's to each element), the value as they
// saw it, what they made of it, and what the value's own validation answered within it. An Errors
// map of such answers keeps each under its own key, so what a record's validation applied to a
// member is found under the member's path (Explanation), the path a refusal of it names: nothing
// pairs a key with a validation but the map itself. Off otherwise, which costs a check of a
// thread-local. For a test that reads the API clients' rules (base/rehearsal.h, Watch); code that
// acts on a verdict must not run under it.
class Explaining {
 public:
  Explaining();
  ~Explaining();
  Explaining(const Explaining&) = delete;
  Explaining& operator=(const Explaining&) = delete;
  static bool On();

 private:
  bool was_;
};

// One member of an explained validation.
struct Explained {
  std::string path;         // its keys joined by "." ("Body.Rules.0.Name"); empty for the value itself
  std::vector<Rule> rules;  // the rules that applied to it, in order; a `By`'s closure is its record's
  Value::Kind kind = Value::Kind::kNil;
  std::optional<std::string> text;     // a text, number, bool or time as the rules saw it
  size_t size = 0;                     // a list's or map's entries
  std::optional<std::string> refused;  // the message of the first rule that refused it, where one did
};
// Every value `answer` (what a validation answered while Explaining) explains, through records,
// lists and maps, in key order; a failure that is no explanation (a check of the code's own) is a
// member without rules, refused with its message.
std::vector<Explained> Explanation(const Status& answer);

// ---- value views ----

template <typename T>
Value ValueOf(const T& v);

namespace detail {
template <typename T>
concept SelfValidating = requires(const T& t) {
  { t.Validate() } -> std::convertible_to<Status>;
};
template <typename T>
Status CallValidate(const void* p) {
  return static_cast<const T*>(p)->Validate();
}
template <typename T>
struct Container : std::false_type {};
template <typename T, typename A>
struct Container<std::vector<T, A>> : std::true_type {
  static constexpr bool kMap = false;
};
template <typename T>
struct Container<json::List<T>> : std::true_type {
  static constexpr bool kMap = false;
};
template <typename K, typename T, typename C, typename A>
struct Container<std::map<K, T, C, A>> : std::true_type {
  static constexpr bool kMap = true;
};
template <typename T, typename K>
struct Container<json::Map<T, K>> : std::true_type {
  static constexpr bool kMap = true;
};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsShared : std::false_type {};
template <typename T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

// A list element's position in decimal, written without allocating.
class PositionKey {
 public:
  explicit PositionKey(size_t i);
  std::string_view view() const { return {buf_, len_}; }

 private:
  char buf_[24];
  size_t len_;
};

// A free-form value, judged by what it holds; null is absent.
Value ValueOfAny(const json::Any& v);

template <typename C>
const ElementOps* ElementOpsFor() {
  static const ElementOps ops{
      [](const void* p, void* ctx, void (*fn)(void*, std::string_view, const Value&)) {
        const C& c = *static_cast<const C*>(p);
        if constexpr (Container<C>::kMap) {
          for (const auto& [k, e] : c) {
            Value ev = ValueOf(e);
            fn(ctx, std::string_view(k), ev);
          }
        } else {
          size_t i = 0;
          for (const auto& e : c) {
            Value ev = ValueOf(e);
            PositionKey key(i++);
            fn(ctx, key.view(), ev);
          }
        }
      }};
  return &ops;
}
}  // namespace detail

template <typename T>
Value ValueOf(const T& v) {
  Value out;
  out.object = &v;
  if constexpr (detail::SelfValidating<T>) out.self_validate = &detail::CallValidate<T>;
  if constexpr (std::is_same_v<T, bool>) {
    out.kind = Value::Kind::kBool;
    out.b = v;
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    out.kind = Value::Kind::kInt;
    out.i = v;
  } else if constexpr (std::is_integral_v<T>) {
    out.kind = Value::Kind::kUint;
    out.u = v;
  } else if constexpr (std::is_floating_point_v<T>) {
    out.kind = Value::Kind::kFloat;
    out.f = static_cast<double>(v);
  } else if constexpr (std::is_enum_v<T>) {
    out.kind = Value::Kind::kInt;
    out.i = static_cast<int64_t>(v);
  } else if constexpr (std::is_base_of_v<json::NamedString, T>) {
    out.kind = Value::Kind::kString;
    out.text = v.value;
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    out.kind = Value::Kind::kString;
    out.text = std::string_view(v);
  } else if constexpr (std::is_same_v<T, Time>) {
    out.kind = Value::Kind::kTime;
    out.time = &v;
  } else if constexpr (std::is_same_v<T, json::Raw>) {
    out.kind = Value::Kind::kString;
    out.text = v.text;
  } else if constexpr (std::is_same_v<T, json::Any>) {
    return detail::ValueOfAny(v);
  } else if constexpr (std::is_same_v<T, Duration>) {
    out.kind = Value::Kind::kInt;
    out.i = v.count();
  } else if constexpr (detail::IsOptional<T>::value || detail::IsShared<T>::value) {
    // Absent, or judged by what it holds (a pointer to an interface: by the kind it points to).
    if (!v) return Value{};
    return ValueOf(*v);
  } else if constexpr (detail::Container<T>::value) {
    // A never-set list, and an empty plain container, count as absent.
    bool null;
    if constexpr (requires { v.IsNull(); }) {
      null = v.IsNull();
    } else {
      null = v.empty();
    }
    if (null) return Value{};
    out.kind = Value::Kind::kCollection;
    out.size = v.size();
    out.elements = detail::ElementOpsFor<T>();
  } else {
    out.kind = Value::Kind::kRecord;
  }
  return out;
}

// One entry of an Errors map for a member of the record being validated, the member named once:
//   TIVRAK_VALIDATE(GroupID, v::Required())  is  {"GroupID", v::Validate(GroupID, v::Required())}
#define TIVRAK_VALIDATE(member, ...)                                                        \
  ::tivrak::validation::Errors::Map::value_type {                                           \
    #member, ::tivrak::validation::Validate(member __VA_OPT__(, ) __VA_ARGS__)               \
  }

// The rules in order, then the value's own Validate (or its elements'). The rules, mostly
// temporaries, are moved into place rather than copied.
template <typename T, typename... Rules>
requires(std::is_convertible_v<Rules, Rule>&&...) Status Validate(const T& v, Rules&&... rules) {
  if constexpr (sizeof...(Rules) == 0) {
    return ValidateValue(ValueOf(v), std::span<const Rule>());
  } else {
    const Rule list[] = {Rule(std::forward<Rules>(rules))...};
    return ValidateValue(ValueOf(v), std::span<const Rule>(list));
  }
}

// The rules only. A type's own Validate uses this on itself, since Validate would call it again:
//   Status NetworkType::Validate() const { return validation::Apply(*this, validation::In({"STAGING",
//   "PRODUCTION"})); }
template <typename T, typename... Rules>
requires(std::is_convertible_v<Rules, Rule>&&...) Status Apply(const T& v, Rules&&... rules) {
  if constexpr (sizeof...(Rules) == 0) {
    return ApplyRules(ValueOf(v), std::span<const Rule>());
  } else {
    const Rule list[] = {Rule(std::forward<Rules>(rules))...};
    return ApplyRules(ValueOf(v), std::span<const Rule>(list));
  }
}

}  // namespace tivrak::validation
