// Validators of attribute and block values, and of whole configurations. The framework runs
// them on every value, null and unknown included; each validator decides what it skips (the
// standard ones skip null and unknown).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tfplugin/framework/snapshot.h"

namespace tivrak::tfplugin::framework {

struct ValidatorRequest {
  AttributePath path{};
  value::Value config_value{};
  const Config* config = nullptr;  // the whole configuration
  // The attribute is sensitive: diagnostics must not show its value.
  bool sensitive = false;
};

class Validator {
 public:
  virtual ~Validator() = default;
  virtual std::string Description() const = 0;
  virtual std::string MarkdownDescription() const { return Description(); }
  virtual void Validate(const Context& ctx, const ValidatorRequest& req, Diagnostics* diags) const = 0;
};

template <typename V>
struct TypedValidatorRequest {
  AttributePath path{};
  V config_value;
  const Config* config = nullptr;
  bool sensitive = false;
};

// A validator of one value kind; a value of another kind is reported, never aborts.
template <typename V>
class TypedValidator : public Validator {
 public:
  virtual void ValidateTyped(const Context& ctx, const TypedValidatorRequest<V>& req, Diagnostics* diags) const = 0;

  void Validate(const Context& ctx, const ValidatorRequest& req, Diagnostics* diags) const final {
    Result<V> v = V::FromTerraform(req.config_value);
    if (!v.ok()) {
      diags->push_back(ValueConversionError(req.path, "validator \"" + Description() + "\": " + v.error().Message() + "."));
      return;
    }
    ValidateTyped(ctx, TypedValidatorRequest<V>{req.path, std::move(v).value(), req.config, req.sensitive}, diags);
  }
};

using StringValidator = TypedValidator<String>;
using Int64Validator = TypedValidator<Int64>;
using BoolValidator = TypedValidator<Bool>;
using Float64Validator = TypedValidator<Float64>;
using ListValidator = TypedValidator<List>;
using SetValidator = TypedValidator<Set>;
using MapValidator = TypedValidator<Map>;
using ObjectValidator = TypedValidator<Object>;

// A validator from a function, for one-off product rules.
template <typename V>
ValidatorPtr MakeValidator(std::string description,
                           std::function<void(const Context&, const TypedValidatorRequest<V>&, Diagnostics*)> fn) {
  class FnValidator final : public TypedValidator<V> {
   public:
    FnValidator(std::string d, std::function<void(const Context&, const TypedValidatorRequest<V>&, Diagnostics*)> f)
        : d_(std::move(d)), f_(std::move(f)) {}
    std::string Description() const override { return d_; }
    void ValidateTyped(const Context& ctx, const TypedValidatorRequest<V>& req, Diagnostics* diags) const override {
      f_(ctx, req, diags);
    }

   private:
    std::string d_{};
    std::function<void(const Context&, const TypedValidatorRequest<V>&, Diagnostics*)> f_;
  };
  return std::make_shared<FnValidator>(std::move(description), std::move(fn));
}

// ---- standard validators (all skip null and unknown) ----

ValidatorPtr StringOneOf(std::vector<std::string> values);
ValidatorPtr StringNoneOf(std::vector<std::string> values);
// Lengths count characters (UTF-8 code points).
ValidatorPtr StringLengthAtLeast(int64_t min);
ValidatorPtr StringLengthAtMost(int64_t max);
ValidatorPtr StringLengthBetween(int64_t min, int64_t max);
// RE2 syntax, compiled once. `message` replaces the standard detail when given.
ValidatorPtr StringRegexMatches(const std::string& pattern, std::string message = {});

ValidatorPtr Int64AtLeast(int64_t min);
ValidatorPtr Int64AtMost(int64_t max);
ValidatorPtr Int64Between(int64_t min, int64_t max);
ValidatorPtr Int64OneOf(std::vector<int64_t> values);

// Element counts of lists, sets and maps (and of list and set blocks).
ValidatorPtr SizeAtLeast(int64_t min);
ValidatorPtr SizeAtMost(int64_t max);
ValidatorPtr SizeBetween(int64_t min, int64_t max);
// Names the products use for the same checks.
inline ValidatorPtr ListSizeAtLeast(int64_t n) { return SizeAtLeast(n); }
inline ValidatorPtr ListSizeAtMost(int64_t n) { return SizeAtMost(n); }
inline ValidatorPtr ListSizeBetween(int64_t a, int64_t b) { return SizeBetween(a, b); }
inline ValidatorPtr SetSizeAtLeast(int64_t n) { return SizeAtLeast(n); }
inline ValidatorPtr SetSizeAtMost(int64_t n) { return SizeAtMost(n); }
inline ValidatorPtr SetSizeBetween(int64_t a, int64_t b) { return SizeBetween(a, b); }
inline ValidatorPtr MapSizeAtLeast(int64_t n) { return SizeAtLeast(n); }
inline ValidatorPtr MapSizeAtMost(int64_t n) { return SizeAtMost(n); }
inline ValidatorPtr MapSizeBetween(int64_t a, int64_t b) { return SizeBetween(a, b); }

// No two known elements of a list are equal.
ValidatorPtr ListUniqueValues();
// Every element (list, set or map value) / every map key passes all of `validators`.
ValidatorPtr ValuesAre(std::vector<ValidatorPtr> validators);
ValidatorPtr MapKeysAre(std::vector<ValidatorPtr> validators);
inline ValidatorPtr MapKeysOneOf(std::vector<std::string> keys) { return MapKeysAre({StringOneOf(std::move(keys))}); }
// Passes when at least one of `validators` passes; otherwise reports what each one found.
ValidatorPtr Any(std::vector<ValidatorPtr> validators);
// `check` with what it accepts, for reference pages (facts.h reads it back; none of it reaches the
// protocol schema): the values it takes as written, and a sentence on what else it takes
// ("In any letter case."). Either may be empty. Wrap a check of the value itself: the facts of
// the wrapped check (a combination, ValuesAre's element values) are not read through it.
ValidatorPtr Accepting(std::vector<std::string> values, std::string more, ValidatorPtr check);
// `check`, which refuses the value left out though the schema lets it be (Terraform knows no
// required blocks), so that a page lists the attribute or block among the required ones
// (facts.h's Demands reads it back).
ValidatorPtr Demanding(ValidatorPtr check);

// ---- paths relative to the validated attribute, or from the root ----

class PathExpression {
 public:
  static PathExpression MatchRoot(std::string name);
  static PathExpression MatchRelative();
  PathExpression AtName(std::string name) const;
  PathExpression AtParent() const;
  PathExpression AtListIndex(int64_t i) const;
  PathExpression AtMapKey(std::string key) const;
  // The path this expression names, seen from the attribute at `base`; nullopt when it climbs
  // above the root.
  std::optional<AttributePath> Resolve(const AttributePath& base) const;
  std::string ToString() const;

 private:
  struct Step {
    enum class Kind { kName, kParent, kIndex, kKey } kind;
    std::string name{};
    int64_t index = 0;
  };
  bool relative_ = false;
  std::vector<Step> steps_{};
};

// Attribute-level combination checks; the attribute itself counts as one of the paths. Unknown
// values make the check undecidable, so it passes.
ValidatorPtr ExactlyOneOf(std::vector<PathExpression> others);
ValidatorPtr AtLeastOneOf(std::vector<PathExpression> others);
ValidatorPtr ConflictsWith(std::vector<PathExpression> others);
ValidatorPtr AlsoRequires(std::vector<PathExpression> others);

// ---- whole-configuration validators of resources and data sources ----

class ConfigValidator {
 public:
  virtual ~ConfigValidator() = default;
  virtual std::string Description() const = 0;
  virtual void ValidateConfig(const Context& ctx, const Config& config, Diagnostics* diags) const = 0;
};
using ConfigValidatorPtr = std::shared_ptr<const ConfigValidator>;

ConfigValidatorPtr ExactlyOneOfConfig(std::vector<PathExpression> paths);
ConfigValidatorPtr AtLeastOneOfConfig(std::vector<PathExpression> paths);
ConfigValidatorPtr ConflictingConfig(std::vector<PathExpression> paths);
ConfigValidatorPtr RequiredTogetherConfig(std::vector<PathExpression> paths);

}  // namespace tivrak::tfplugin::framework
