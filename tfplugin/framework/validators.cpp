/*
 * Builds the checks that a schema attaches to attributes or to a whole configuration, and lets
 * reference-page code ask a finished check what it demands. A factory returns a shared, immutable
 * validator; at run time it gets a request with a path, a value and the configuration, and appends
 * its findings to a Diagnostics list. Value checks look at the one value they are given, while
 * combination checks resolve path expressions against the configuration and count what is set
 * there. The page side works on the same objects: functions such as RuleText and CombinationOf
 * find the concrete kind by dynamic_cast and read its stored facts, recursing into element and key
 * checks.
 */
#include "tfplugin/framework/validators.h"

#include "tfplugin/framework/facts.h"

#include <re2/re2.h>

#include <fmt/format.h>

#include "tfplugin/value/rule_text.h"

namespace tivrak::tfplugin::framework {

namespace {

// Nothing is escaped, so a quote inside the text appears in the message as it is.
std::string Quote(const std::string& s) { return fmt::format("\"{}\"", s); }

// An empty path has no text of its own to show, so messages speak of the configuration as a whole.
std::string Where(const AttributePath& p) { return p.empty() ? "the configuration" : p.ToString(); }

// ", got: <value>", or nothing for a sensitive attribute.
std::string Got(bool sensitive, const std::string& shown) { return sensitive ? "" : ", got: " + shown; }

void Invalid(Diagnostics* diags, const AttributePath& path, const std::string& detail) {
  diags->AddError("Invalid Attribute Value", detail, path);
}

// What a check states of itself on a reference page (facts.h): the values a one-of check accepts
// (AllowedValues), what else an Accepting check says it takes (AcceptedText) and the rule a bound
// or pattern check holds the value to (RuleText).
struct Facts {
  // A check inherits Facts publicly beside its Validator base, which lets dynamic_cast cross from
  // a Validator reference to this struct. With private inheritance the cast would give null and
  // the check would state nothing.
  virtual ~Facts() = default;
  std::vector<std::string> allowed;
  std::string more;
  std::string rule;
  bool demands = false;  // Demanding: the value must be set
};

// Turns a callable into a validator, so that a simple check needs no class of its own. V picks the
// typed value the callable receives, and F is the type of the callable itself.
template <typename V, typename F>
class Simple final : public TypedValidator<V>, public Facts {
 public:
  Simple(std::string d, F f, std::vector<std::string> allowed = {}, std::string rule = {})
      : d_(std::move(d)), f_(std::move(f)) {
    // The parameters hide the inherited members of the same name, so this-> is needed to reach the
    // members.
    this->allowed = std::move(allowed);
    this->rule = std::move(rule);
  }
  std::string Description() const override { return d_; }
  void ValidateTyped(const Context&, const TypedValidatorRequest<V>& req, Diagnostics* diags) const override {
    // An unset value breaks no value rule, and an unknown one cannot be judged yet. The callables
    // rely on this line: they read the value without testing for either state.
    if (req.config_value.IsNullOrUnknown()) return;
    f_(req, diags);
  }

 private:
  std::string d_;
  F f_;
};

// V must be named by the caller, while F is deduced, which is what allows a lambda whose type has
// no name.
template <typename V, typename F>
ValidatorPtr MakeSimple(std::string d, F f, std::vector<std::string> allowed = {}, std::string rule = {}) {
  return std::make_shared<Simple<V, F>>(std::move(d), std::move(f), std::move(allowed), std::move(rule));
}

// Two values a and b give ["a", "b"], and an empty list gives [].
std::string JoinQuoted(const std::vector<std::string>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Quote(v[i]);
  return out + "]";
}

// The length counts the bytes of the text's UTF-8 form, as the schema-map toolkit's check does.
ValidatorPtr StringLength(int64_t min, std::optional<int64_t> max, std::string desc) {
  // The description is copied twice, once for Description() and once into the lambda, so the error
  // text and the documented text stay the same.
  return MakeSimple<String>(
      desc,
      [min, max, desc](const TypedValidatorRequest<String>& r, Diagnostics* d) {
        // A single "é" has size 2 in UTF-8, so it fails a maximum of 1. The message reports this
        // number and not the text.
        int64_t n = int64_t(r.config_value.ValueString().size());
        if (n < min || (max && n > *max)) {
          Invalid(d, r.path, fmt::format("Attribute {} {}, got: {}", Where(r.path), desc, n));
        }
      },
      {}, value::LengthRule(min, max));
}

ValidatorPtr Int64Range(std::optional<int64_t> lo, std::optional<int64_t> hi, std::string desc) {
  // A missing bound becomes the extreme of the type, so the comparison on that side can never fail
  // and the lambda needs no optionals. The rule text below still gets the optionals, since there
  // an open side must stay distinguishable from a real bound.
  const int64_t min = lo.value_or(INT64_MIN), max = hi.value_or(INT64_MAX);
  return MakeSimple<Int64>(
      desc,
      [min, max, desc](const TypedValidatorRequest<Int64>& r, Diagnostics* d) {
        int64_t v = r.config_value.ValueInt64();
        if (v < min || v > max) {
          Invalid(d, r.path,
                  fmt::format("Attribute {} {}{}", Where(r.path), desc, Got(r.sensitive, std::to_string(v))));
        }
      },
      {}, value::RangeRule(lo, hi));
}

// Size checks apply to every collection kind, so they read the wire value directly.
class SizeValidator final : public Validator, public Facts {
 public:
  SizeValidator(int64_t min, std::optional<int64_t> max, std::string desc)
      : min_(min), max_(max), desc_(std::move(desc)) {
    // The rule belongs to the Facts base, so it cannot stand in the initializer list and is set
    // here, once the bounds are in place.
    rule = value::SizeRule(min_, max_);
  }
  std::string Description() const override { return desc_; }
  void Validate(const Context&, const ValidatorRequest& req, Diagnostics* diags) const override {
    const value::Value& v = req.config_value;
    // This class does not go through Simple, so it has to skip null and unknown values itself.
    // Doing so before the type test means that only a known value can be reported as having the
    // wrong type.
    if (v.IsNull() || !v.IsKnown()) return;
    if (!v.type().IsCollection()) {
      diags->push_back(ValueConversionError(req.path, "a size check needs a list, set or map, got " +
                                                          v.type().FriendlyName() + "."));
      return;
    }
    int64_t n = int64_t(v.Length());
    // Both bounds are inclusive: with 1 and 3, sizes 1 and 3 pass while 0 and 4 fail.
    if (n < min_ || (max_ && n > *max_)) {
      Invalid(diags, req.path, fmt::format("Attribute {} {}, got: {}", Where(req.path), desc_, n));
    }
  }

 private:
  int64_t min_;
  std::optional<int64_t> max_;
  std::string desc_;
};

// Compares each element with those before it, so the cost grows with the square of the list's
// length. The error sits on the later element of a pair.
class UniqueValues final : public ListValidator {
 public:
  std::string Description() const override { return "all values must be unique"; }
  void ValidateTyped(const Context&, const TypedValidatorRequest<List>& req, Diagnostics* diags) const override {
    const auto& elems = req.config_value.Elements();
    for (size_t i = 0; i < elems.size(); ++i) {
      // An element with an unknown part may still turn out to differ from the others, so it is not
      // reported as a duplicate.
      if (!elems[i].IsWhollyKnown()) continue;
      for (size_t j = 0; j < i; ++j) {
        if (elems[j] == elems[i]) {
          Invalid(diags, req.path.Index(int64_t(i)),
                  fmt::format("Element {} of {} is a duplicate of element {}{}", i, Where(req.path), j,
                              req.sensitive ? "" : ": " + elems[i].DebugString()));
          // One report for an element is enough: [a, a, a] gives an error at index 1 and one at
          // index 2, both naming element 0, and none for the pair 1 and 2.
          break;
        }
      }
    }
  }
};

// Wraps another check, leaves its validation and descriptions unchanged, and adds facts for the
// reference page. The fact functions see only the wrapper: a rule or value list held by the
// wrapped check is not passed on, so whatever the page should show has to be given here.
class AcceptingValidator final : public Validator, public Facts {
 public:
  AcceptingValidator(std::vector<std::string> values, std::string more, ValidatorPtr check)
      : check_(std::move(check)) {
    allowed = std::move(values);
    this->more = std::move(more);
  }
  std::string Description() const override { return check_->Description(); }
  std::string MarkdownDescription() const override { return check_->MarkdownDescription(); }
  void Validate(const Context& ctx, const ValidatorRequest& req, Diagnostics* diags) const override {
    check_->Validate(ctx, req, diags);
  }

 private:
  ValidatorPtr check_;
};

// There is no stop at the first failure, so one value can collect errors from several checks in a
// single run.
void RunAll(const Context& ctx, const std::vector<ValidatorPtr>& vs, const ValidatorRequest& req, Diagnostics* diags) {
  for (const ValidatorPtr& v : vs) v->Validate(ctx, req, diags);
}

std::string DescribeAll(const std::vector<ValidatorPtr>& vs, const char* join) {
  std::string out;
  for (size_t i = 0; i < vs.size(); ++i) out += (i ? join : "") + vs[i]->Description();
  return out;
}

// Runs its checks on each element of a list, set or map by building a new request for it. The
// checks themselves decide what to do with a null or unknown element, as only the collection as a
// whole is tested here.
class ValuesAreValidator final : public Validator {
 public:
  explicit ValuesAreValidator(std::vector<ValidatorPtr> vs) : vs_(std::move(vs)) {}
  std::string Description() const override { return "every element: " + DescribeAll(vs_, " and "); }
  const std::vector<ValidatorPtr>& validators() const { return vs_; }
  void Validate(const Context& ctx, const ValidatorRequest& req, Diagnostics* diags) const override {
    const value::Value& v = req.config_value;
    if (v.IsNull() || !v.IsKnown()) return;
    // The kind decides how an element is addressed. The sensitive flag is handed on in each case,
    // because the inner checks consult it before they put a value into a message.
    switch (v.type().kind()) {
      case value::TypeKind::kList:
        for (size_t i = 0; i < v.Length(); ++i) RunAll(ctx, vs_, {req.path.Index(int64_t(i)), v.Elements()[i], req.config, req.sensitive}, diags);
        break;
      case value::TypeKind::kSet:
        // A set element has no index or key, so its errors carry the path of the set.
        for (const value::Value& e : v.Elements()) RunAll(ctx, vs_, {req.path, e, req.config, req.sensitive}, diags);
        break;
      case value::TypeKind::kMap:
        for (const auto& [k, e] : v.MapElements()) RunAll(ctx, vs_, {req.path.Key(k), e, req.config, req.sensitive}, diags);
        break;
      default:
        diags->push_back(ValueConversionError(req.path, "an element check needs a list, set or map."));
    }
  }

 private:
  std::vector<ValidatorPtr> vs_;
};

// Checks the keys of a map and ignores its values. The validators are kept reachable so that
// RuleText can describe them.
class MapKeysValidator final : public MapValidator {
 public:
  explicit MapKeysValidator(std::vector<ValidatorPtr> vs) : vs_(std::move(vs)) {}
  std::string Description() const override { return "every key: " + DescribeAll(vs_, " and "); }
  const std::vector<ValidatorPtr>& validators() const { return vs_; }
  void ValidateTyped(const Context& ctx, const TypedValidatorRequest<Map>& req, Diagnostics* diags) const override {
    for (const auto& [k, e] : req.config_value.Elements()) {
      // Each key is wrapped as a string value so that ordinary string checks can run on it. The
      // path names the entry, which leads the user to the key at fault.
      RunAll(ctx, vs_, {req.path.Key(k), value::Value::String(k), req.config}, diags);
    }
  }

 private:
  std::vector<ValidatorPtr> vs_;
};

// Passes as soon as one of its checks passes, trying them in the order given. With no checks at
// all it reports nothing.
class AnyValidator final : public Validator {
 public:
  explicit AnyValidator(std::vector<ValidatorPtr> vs) : vs_(std::move(vs)) {}
  std::string Description() const override { return "one of: " + DescribeAll(vs_, " or "); }
  void Validate(const Context& ctx, const ValidatorRequest& req, Diagnostics* diags) const override {
    Diagnostics all;
    for (const ValidatorPtr& v : vs_) {
      // Each attempt writes to a list of its own, because its errors must not reach the caller
      // while a later check may still pass.
      Diagnostics one;
      v->Validate(ctx, req, &one);
      if (!one.HasError()) {
        // The passing validator's warnings still matter.
        diags->Append(one);
        return;
      }
      // Findings of failed attempts are held back and come out only if no check passes. If the
      // first of two checks fails and the second passes, the caller sees nothing of the first.
      all.Append(one);
    }
    diags->Append(all);
  }

 private:
  std::vector<ValidatorPtr> vs_;
};

// ---- path combinations ----

enum class Presence { kNull, kUnknown, kSet };

// Sorts the value at a path into three states. A missing configuration, a path that leads nowhere
// and a null value all count as not set. Unknown is kept apart, since such a value may later prove
// to be either null or set.
Presence PresenceAt(const Config* config, const AttributePath& p) {
  if (!config) return Presence::kNull;
  std::optional<value::Value> v = p.Apply(config->Raw());
  if (!v || v->IsNull()) return Presence::kNull;
  if (!v->IsKnown()) return Presence::kUnknown;
  return Presence::kSet;
}

// Turns expressions into concrete paths in the order listed, leaving out any that cannot be
// resolved from the base. A path reached by two expressions is kept once; otherwise one set
// attribute would count twice and seem to conflict with itself.
std::vector<AttributePath> ResolveAll(const std::vector<PathExpression>& exprs, const AttributePath& base) {
  std::vector<AttributePath> out;
  for (const PathExpression& e : exprs) {
    if (std::optional<AttributePath> p = e.Resolve(base)) {
      if (std::find(out.begin(), out.end(), *p) == out.end()) out.push_back(std::move(*p));
    }
  }
  return out;
}

std::string JoinPaths(const std::vector<AttributePath>& ps) {
  std::string out = "[";
  for (size_t i = 0; i < ps.size(); ++i) out += (i ? "," : "") + ps[i].ToString();
  return out + "]";
}

enum class Combination { kExactlyOne, kAtLeastOne, kConflicting, kRequiredTogether };

// Checks the values at `paths`; `self` (when set) is the attribute the check is attached to.
void CheckCombination(Combination c, const Config* config, const std::vector<AttributePath>& paths,
                      const std::optional<AttributePath>& self, Diagnostics* diags) {
  // Unknown values are counted apart from set ones, since each rule below treats them differently.
  size_t set = 0, unknown = 0;
  std::vector<AttributePath> present;
  for (const AttributePath& p : paths) {
    switch (PresenceAt(config, p)) {
      case Presence::kNull: break;
      case Presence::kUnknown: ++unknown; break;
      case Presence::kSet: ++set; present.push_back(p); break;
    }
  }
  std::optional<AttributePath> at = self;
  std::string names = JoinPaths(paths);
  switch (c) {
    case Combination::kExactlyOne:
      // An unknown value could still change the count, so no verdict is given while there is one,
      // whatever the other values are.
      if (unknown) return;
      if (set == 0) {
        diags->AddError("Invalid Attribute Combination", "No attribute specified when one (and only one) of " + names +
                                                             " is required", at);
      } else if (set > 1) {
        diags->AddError("Invalid Attribute Combination",
                        "Only one of " + names + " can be specified, but " + JoinPaths(present) + " were specified", at);
      }
      return;
    case Combination::kAtLeastOne:
      // One set value settles the rule at once, and an unknown one might still satisfy it. Only
      // when all paths are null is it broken.
      if (unknown || set) return;
      diags->AddError("Invalid Attribute Combination", "At least one of " + names + " must be specified", at);
      return;
    case Combination::kConflicting:
      // Unknown values do not matter here: two set values already conflict, and an unknown one is
      // not counted as a conflict. With a and b set and c unknown, the error names a and b.
      if (set > 1) {
        diags->AddError("Invalid Attribute Combination",
                        "These attributes cannot be configured together: " + JoinPaths(present), at);
      }
      return;
    case Combination::kRequiredTogether:
      if (unknown) return;
      // All or nothing: with three paths, 0 or 3 set values pass, while 1 or 2 fail.
      if (set != 0 && set != paths.size()) {
        diags->AddError("Invalid Attribute Combination", "These attributes must be configured together: " + names, at);
      }
      return;
  }
}

// Ties the attribute it is attached to with others in the configuration. Unlike the value checks
// it does not skip a null value up front, because for some rules the missing attribute is the very
// thing to report.
class CombinationValidator final : public Validator {
 public:
  CombinationValidator(Combination c, std::vector<PathExpression> others) : c_(c), others_(std::move(others)) {}
  std::string Description() const override {
    std::string names;
    for (size_t i = 0; i < others_.size(); ++i) names += (i ? ", " : "") + others_[i].ToString();
    switch (c_) {
      case Combination::kExactlyOne: return "Ensure that exactly one of this attribute and [" + names + "] is set";
      case Combination::kAtLeastOne: return "Ensure that at least one of this attribute and [" + names + "] is set";
      case Combination::kConflicting: return "Ensure that this attribute is not set together with [" + names + "]";
      case Combination::kRequiredTogether: return "Ensure that [" + names + "] are set when this attribute is set";
    }
    return {};
  }
  Combination combination() const { return c_; }
  const std::vector<PathExpression>& others() const { return others_; }
  void Validate(const Context&, const ValidatorRequest& req, Diagnostics* diags) const override {
    // Relative expressions start from the path of the attribute itself, so the same check works
    // inside each element of a nested list.
    std::vector<AttributePath> others = ResolveAll(others_, req.path);
    // Products often list the attribute itself among the paths; it counts once.
    std::erase(others, req.path);
    // The state of this attribute comes from the value in the request, while the others are looked
    // up in the configuration.
    bool self_unknown = !req.config_value.IsNull() && !req.config_value.IsKnown();
    bool self_set = !req.config_value.IsNull() && req.config_value.IsKnown();
    switch (c_) {
      // These two rules count over the whole group, so the attribute itself joins the paths and
      // the shared count decides.
      case Combination::kExactlyOne:
      case Combination::kAtLeastOne: {
        std::vector<AttributePath> all{req.path};
        all.insert(all.end(), others.begin(), others.end());
        CheckCombination(c_, req.config, all, req.path, diags);
        return;
      }
      case Combination::kConflicting:
        // An attribute that is null or still unknown conflicts with nothing yet. Past this point
        // each other path that is set gets an error of its own.
        if (!self_set) return;
        for (const AttributePath& o : others) {
          if (PresenceAt(req.config, o) == Presence::kSet) {
            diags->AddError("Invalid Attribute Combination",
                            "Attribute " + o.ToString() + " cannot be specified when " + req.path.ToString() +
                                " is specified",
                            req.path);
          }
        }
        return;
      case Combination::kRequiredTogether:
        if (!self_set || self_unknown) return;
        for (const AttributePath& o : others) {
          // Only a null value is surely missing; an unknown one may still be filled in. If a
          // requires b and c, with b null and c unknown, there is one error, for b.
          if (PresenceAt(req.config, o) == Presence::kNull) {
            diags->AddError("Invalid Attribute Combination",
                            "Attribute " + o.ToString() + " must be specified when " + req.path.ToString() +
                                " is specified",
                            req.path);
          }
        }
        return;
    }
  }

 private:
  Combination c_;
  std::vector<PathExpression> others_;
};

// Checks a group of paths where no single attribute owns the rule.
class CombinationConfigValidator final : public ConfigValidator {
 public:
  CombinationConfigValidator(Combination c, std::vector<PathExpression> paths) : c_(c), paths_(std::move(paths)) {}
  std::string Description() const override {
    std::string names;
    for (size_t i = 0; i < paths_.size(); ++i) names += (i ? ", " : "") + paths_[i].ToString();
    return "checks the combination of [" + names + "]";
  }
  Combination combination() const { return c_; }
  const std::vector<PathExpression>& paths() const { return paths_; }
  void ValidateConfig(const Context&, const Config& config, Diagnostics* diags) const override {
    // Resolution starts from the empty path, so names count from the root, and an expression that
    // begins by going to a parent is dropped. There is no attribute to attach the error to, hence
    // nullopt.
    CheckCombination(c_, &config, ResolveAll(paths_, AttributePath()), std::nullopt, diags);
  }

 private:
  Combination c_;
  std::vector<PathExpression> paths_;
};

}  // namespace

// The match is exact, including case, and an empty list rejects every known value. The values are
// also stored as facts, so the page can list them.
ValidatorPtr StringOneOf(std::vector<std::string> values) {
  std::string desc = "value must be one of: " + JoinQuoted(values);
  return MakeSimple<String>(
      desc,
      [values, desc](const TypedValidatorRequest<String>& r, Diagnostics* d) {
        const std::string& v = r.config_value.ValueString();
        if (std::find(values.begin(), values.end(), v) == values.end()) {
          Invalid(d, r.path, fmt::format("Attribute {} {}{}", Where(r.path), desc, Got(r.sensitive, Quote(v))));
        }
      },
      values);
}

// The listed values are forbidden, so they are not handed over as facts: AllowedValues would
// otherwise present them as accepted.
ValidatorPtr StringNoneOf(std::vector<std::string> values) {
  std::string desc = "value must be none of: " + JoinQuoted(values);
  return MakeSimple<String>(desc, [values, desc](const TypedValidatorRequest<String>& r, Diagnostics* d) {
    const std::string& v = r.config_value.ValueString();
    if (std::find(values.begin(), values.end(), v) != values.end()) {
      Invalid(d, r.path, fmt::format("Attribute {} {}{}", Where(r.path), desc, Got(r.sensitive, Quote(v))));
    }
  });
}

ValidatorPtr StringLengthAtLeast(int64_t min) {
  return StringLength(min, std::nullopt, fmt::format("string length must be at least {}", min));
}
// A size is never negative, so a minimum of 0 leaves the lower side open.
ValidatorPtr StringLengthAtMost(int64_t max) {
  return StringLength(0, max, fmt::format("string length must be at most {}", max));
}
ValidatorPtr StringLengthBetween(int64_t min, int64_t max) {
  return StringLength(min, max, fmt::format("string length must be between {} and {}", min, max));
}

ValidatorPtr StringRegexMatches(const std::string& pattern, std::string message) {
  // RE2 objects can be neither copied nor moved, while the lambda is moved into the validator.
  // Holding the pattern through a shared pointer solves this and compiles it just once.
  auto re = std::make_shared<const RE2>(pattern);
  std::string desc = message.empty() ? "value must match regular expression '" + pattern + "'" : message;
  // A pattern without words is stated as it is.
  std::string rule = message.empty() ? "Matches the regular expression `" + pattern + "`." : value::MessageRule(message);
  return MakeSimple<String>(
      desc,
      [re, desc](const TypedValidatorRequest<String>& r, Diagnostics* d) {
        // A match anywhere in the text is enough: the pattern b accepts abc, and only ^b$ limits
        // it to b. A pattern that does not compile rejects every known value instead of letting it
        // through.
        if (!re->ok() || !RE2::PartialMatch(r.config_value.ValueString(), *re)) {
          Invalid(d, r.path,
                  fmt::format("Attribute {} {}{}", Where(r.path), desc, Got(r.sensitive, r.config_value.ValueString())));
        }
      },
      {}, std::move(rule));
}

ValidatorPtr Int64AtLeast(int64_t min) {
  return Int64Range(min, std::nullopt, fmt::format("value must be at least {}", min));
}
ValidatorPtr Int64AtMost(int64_t max) {
  return Int64Range(std::nullopt, max, fmt::format("value must be at most {}", max));
}
ValidatorPtr Int64Between(int64_t min, int64_t max) {
  return Int64Range(min, max, fmt::format("value must be between {} and {}", min, max));
}
ValidatorPtr Int64OneOf(std::vector<int64_t> values) {
  std::string desc = fmt::format("value must be one of: [{}]", fmt::join(values, ", "));
  std::vector<std::string> shown;
  // Facts hold text, so the numbers are stored in decimal form for the page, while the check
  // compares the integers.
  for (int64_t v : values) shown.push_back(std::to_string(v));
  return MakeSimple<Int64>(
      desc,
      [values, desc](const TypedValidatorRequest<Int64>& r, Diagnostics* d) {
        if (std::find(values.begin(), values.end(), r.config_value.ValueInt64()) == values.end()) {
          Invalid(d, r.path, fmt::format("Attribute {} {}{}", Where(r.path), desc,
                                         Got(r.sensitive, std::to_string(r.config_value.ValueInt64()))));
        }
      },
      std::move(shown));
}

// Looks only at the check itself. For the values that elements may take, see AllowedElementValues.
std::vector<std::string> AllowedValues(const Validator& v) {
  if (const auto* l = dynamic_cast<const Facts*>(&v)) return l->allowed;
  return {};
}

std::string AcceptedText(const Validator& v) {
  if (const auto* l = dynamic_cast<const Facts*>(&v)) return l->more;
  return {};
}

// The check's own facts come first. Key and element checks hold none, so their text is put
// together from the checks inside them, by recursion.
std::string RuleText(const Validator& v) {
  if (const auto* l = dynamic_cast<const Facts*>(&v)) return l->rule;
  if (const auto* keys = dynamic_cast<const MapKeysValidator*>(&v)) {
    std::string rules;
    for (const ValidatorPtr& inner : keys->validators()) {
      std::string r = RuleText(*inner);
      // A list of allowed keys takes the place of the inner rule, since a one-of check has no rule
      // text and its keys would otherwise go unmentioned.
      if (const std::vector<std::string> allowed = AllowedValues(*inner); !allowed.empty()) {
        r = "Each key is one of " + value::NameList(allowed, "and") + ".";
      }
      if (!r.empty()) rules += (rules.empty() ? "" : " ") + r;
    }
    return rules;
  }
  if (const auto* each = dynamic_cast<const ValuesAreValidator*>(&v)) {
    std::string rules;
    for (const ValidatorPtr& inner : each->validators()) {
      // Allowed values of elements are not added here, as AllowedElementValues returns them
      // separately.
      const std::string r = RuleText(*inner);
      if (!r.empty()) rules += (rules.empty() ? "" : " ") + r;
    }
    return value::EachElementRule(rules);
  }
  return {};
}

// True if at least one of the fact functions has something to say about the check. A new kind of
// fact must be added to this test as well, or a check that states only that fact will count as
// silent.
bool StatesItself(const Validator& v, const AttributePath& self) {
  return !AllowedValues(v).empty() || !AllowedElementValues(v).empty() || !AcceptedText(v).empty() ||
         !RuleText(v).empty() || CombinationOf(v, self).has_value() || ChecksDuration(v) || Demands(v);
}

ValidatorPtr Accepting(std::vector<std::string> values, std::string more, ValidatorPtr check) {
  return std::make_shared<AcceptingValidator>(std::move(values), std::move(more), std::move(check));
}

// Reuses the accepting wrapper with no values and no text, and sets only the flag that Demands
// reads. Validation is still just what the wrapped check does.
ValidatorPtr Demanding(ValidatorPtr check) {
  auto v = std::make_shared<AcceptingValidator>(std::vector<std::string>{}, std::string(), std::move(check));
  v->demands = true;
  return v;
}

bool Demands(const Validator& v) {
  const auto* l = dynamic_cast<const Facts*>(&v);
  return l && l->demands;
}

namespace {

// Requiring together means two things. Attached to attribute a with b listed, it is one-way: a
// needs b, but b may stand alone. On a whole configuration it binds all paths equally, so the two
// get different kinds.
CombinationFact::Kind FactKind(Combination c, bool attached) {
  switch (c) {
    case Combination::kExactlyOne: return CombinationFact::Kind::kExactlyOne;
    case Combination::kAtLeastOne: return CombinationFact::Kind::kAtLeastOne;
    case Combination::kConflicting: return CombinationFact::Kind::kConflicting;
    case Combination::kRequiredTogether:
      return attached ? CombinationFact::Kind::kAlsoRequires : CombinationFact::Kind::kRequiredTogether;
  }
  return CombinationFact::Kind::kExactlyOne;
}

}  // namespace

std::optional<CombinationFact> CombinationOf(const Validator& v, const AttributePath& self) {
  const auto* c = dynamic_cast<const CombinationValidator*>(&v);
  if (!c) return std::nullopt;
  // The attribute itself always comes first in the paths.
  CombinationFact f{FactKind(c->combination(), true), {self}};
  for (AttributePath& p : ResolveAll(c->others(), self)) {
    // The attribute may also be listed among the others, and it must not appear twice.
    if (std::find(f.paths.begin(), f.paths.end(), p) == f.paths.end()) f.paths.push_back(std::move(p));
  }
  return f;
}

std::optional<CombinationFact> CombinationOf(const ConfigValidator& v) {
  const auto* c = dynamic_cast<const CombinationConfigValidator*>(&v);
  if (!c) return std::nullopt;
  return CombinationFact{FactKind(c->combination(), false), ResolveAll(c->paths(), AttributePath())};
}

// Joins the allowed values of all inner checks in order, without removing repeats. For any other
// kind of check the result is empty.
std::vector<std::string> AllowedElementValues(const Validator& v) {
  std::vector<std::string> out;
  if (const auto* each = dynamic_cast<const ValuesAreValidator*>(&v)) {
    for (const ValidatorPtr& inner : each->validators()) {
      for (std::string& a : AllowedValues(*inner)) out.push_back(std::move(a));
    }
  }
  return out;
}

ValidatorPtr SizeAtLeast(int64_t min) {
  return std::make_shared<SizeValidator>(min, std::nullopt, fmt::format("must contain at least {} elements", min));
}
ValidatorPtr SizeAtMost(int64_t max) {
  return std::make_shared<SizeValidator>(0, max, fmt::format("must contain at most {} elements", max));
}
ValidatorPtr SizeBetween(int64_t min, int64_t max) {
  return std::make_shared<SizeValidator>(min, max, fmt::format("must contain between {} and {} elements", min, max));
}

// The uniqueness check holds no facts of its own, so it is wrapped to give the page a sentence.
ValidatorPtr ListUniqueValues() { return Accepting({}, "No value twice.", std::make_shared<UniqueValues>()); }
ValidatorPtr ValuesAre(std::vector<ValidatorPtr> validators) {
  return std::make_shared<ValuesAreValidator>(std::move(validators));
}
ValidatorPtr MapKeysAre(std::vector<ValidatorPtr> validators) {
  return std::make_shared<MapKeysValidator>(std::move(validators));
}
ValidatorPtr Any(std::vector<ValidatorPtr> validators) { return std::make_shared<AnyValidator>(std::move(validators)); }

PathExpression PathExpression::MatchRoot(std::string name) {
  PathExpression e;
  e.steps_.push_back({Step::Kind::kName, std::move(name)});
  return e;
}
// With no steps added, this stands for the attribute the check is attached to.
PathExpression PathExpression::MatchRelative() {
  PathExpression e;
  e.relative_ = true;
  return e;
}
// Each step works on a copy and leaves the original unchanged, so one prefix can be extended in
// several ways.
PathExpression PathExpression::AtName(std::string name) const {
  PathExpression e = *this;
  e.steps_.push_back({Step::Kind::kName, std::move(name)});
  return e;
}
PathExpression PathExpression::AtParent() const {
  PathExpression e = *this;
  e.steps_.push_back({Step::Kind::kParent, {}});
  return e;
}
PathExpression PathExpression::AtListIndex(int64_t i) const {
  PathExpression e = *this;
  e.steps_.push_back({Step::Kind::kIndex, {}, i});
  return e;
}
PathExpression PathExpression::AtMapKey(std::string key) const {
  PathExpression e = *this;
  e.steps_.push_back({Step::Kind::kKey, std::move(key)});
  return e;
}

// Replays the steps on a list that starts as the base path for a relative expression and empty for
// any other. From blk[0].a, parent and then the name b removes a and adds b, giving blk[0].b.
std::optional<AttributePath> PathExpression::Resolve(const AttributePath& base) const {
  std::vector<value::PathStep> steps = relative_ ? base.steps() : std::vector<value::PathStep>{};
  for (const Step& s : steps_) {
    switch (s.kind) {
      case Step::Kind::kParent:
        // There is nothing above the root, so the whole expression fails, and ResolveAll leaves it
        // out.
        if (steps.empty()) return std::nullopt;
        // Goes up by one step, and an index or key is a step too: the parent of l[0] is l, not
        // whatever holds l.
        steps.pop_back();
        break;
      case Step::Kind::kName: steps.push_back({value::PathStep::Kind::kAttribute, s.name, 0}); break;
      case Step::Kind::kIndex: steps.push_back({value::PathStep::Kind::kIntKey, {}, s.index}); break;
      case Step::Kind::kKey: steps.push_back({value::PathStep::Kind::kStringKey, s.name, 0}); break;
    }
  }
  AttributePath p;
  for (const value::PathStep& s : steps) {
    switch (s.kind) {
      case value::PathStep::Kind::kAttribute: p = p.Attr(s.name); break;
      case value::PathStep::Kind::kIntKey: p = p.Index(s.index); break;
      case value::PathStep::Kind::kStringKey: p = p.Key(s.name); break;
    }
  }
  return p;
}

// Names are joined by dots, indexes and keys follow in brackets, and a parent step shows as <. A
// root a, index 0 and name b give a[0].b, while parent and then b from a relative start give <.b.
std::string PathExpression::ToString() const {
  std::string out = relative_ ? "" : "";
  for (const Step& s : steps_) {
    switch (s.kind) {
      case Step::Kind::kName: out += (out.empty() ? "" : ".") + s.name; break;
      case Step::Kind::kParent: out += out.empty() ? "<" : ".<"; break;
      case Step::Kind::kIndex: out += fmt::format("[{}]", s.index); break;
      case Step::Kind::kKey: out += fmt::format("[\"{}\"]", s.name); break;
    }
  }
  return out;
}

ValidatorPtr ExactlyOneOf(std::vector<PathExpression> others) {
  return std::make_shared<CombinationValidator>(Combination::kExactlyOne, std::move(others));
}
ValidatorPtr AtLeastOneOf(std::vector<PathExpression> others) {
  return std::make_shared<CombinationValidator>(Combination::kAtLeastOne, std::move(others));
}
ValidatorPtr ConflictsWith(std::vector<PathExpression> others) {
  return std::make_shared<CombinationValidator>(Combination::kConflicting, std::move(others));
}
// Attached to one attribute, the shared rule works in one direction only; RequiredTogetherConfig
// is the form that binds all its paths.
ValidatorPtr AlsoRequires(std::vector<PathExpression> others) {
  return std::make_shared<CombinationValidator>(Combination::kRequiredTogether, std::move(others));
}

ConfigValidatorPtr ExactlyOneOfConfig(std::vector<PathExpression> paths) {
  return std::make_shared<CombinationConfigValidator>(Combination::kExactlyOne, std::move(paths));
}
ConfigValidatorPtr AtLeastOneOfConfig(std::vector<PathExpression> paths) {
  return std::make_shared<CombinationConfigValidator>(Combination::kAtLeastOne, std::move(paths));
}
ConfigValidatorPtr ConflictingConfig(std::vector<PathExpression> paths) {
  return std::make_shared<CombinationConfigValidator>(Combination::kConflicting, std::move(paths));
}
ConfigValidatorPtr RequiredTogetherConfig(std::vector<PathExpression> paths) {
  return std::make_shared<CombinationConfigValidator>(Combination::kRequiredTogether, std::move(paths));
}

}  // namespace tivrak::tfplugin::framework
