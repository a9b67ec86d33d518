// A rule a type holds its configuration to beyond what one attribute's own checks say: declared
// once beside the schema, it refuses a configuration at the step it names, with its message, and
// states itself on the type's reference page from the same declaration. Both toolkits enforce it
// (sdk::Resource::rules, framework::Resource::Rules()); none of it is served.
//
//   Rule::RequiredWhen("masters", When::Is("type", {"SECONDARY"}).AnyCase())
//       .At(RuleStep::kApply)
//       .Says("masters list must be populated in  Secondary zone {zone} configuration"),
//   Rule::NotChangeable("email").At(RuleStep::kApply).Says("cannot change email address"),
//   Rule::Check("A phone number has ten digits.", CheckPhones).About({"phone"}),
//
// A message's `{path}` is the text of that attribute (within the element, for a rule `Within` a
// block). A rule without `Says` refuses with its own sentence.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/context.h"
#include "base/request_counts.h"
#include "tfplugin/value/path.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value {

// When a rule is checked: while Terraform validates the configuration, while it plans, or when the
// plan is applied (before the create or the update calls the platform).
enum class RuleStep { kValidate, kPlan, kApply };

// What a page says of a rule checked at apply only.
inline constexpr std::string_view kCheckedAtApply = "Checked at apply, not at plan.";
// What it says of an Asks rule, which the platform's answer decides: at its steps, or at apply only.
inline constexpr std::string_view kCheckedOnThePlatform = "Checked against what the platform holds.";
inline constexpr std::string_view kCheckedAtApplyOnThePlatform = "Checked at apply, against what the platform holds.";
// What it says of a NotChangeable rule whose value known only at apply replaces the object.
inline constexpr std::string_view kReplacedWhileUnknown =
    "A value known only at apply, as when what it names is replaced in the same apply, replaces the resource.";

// What a rule reads of one attribute.
struct Seen {
  enum class State { kUnset, kUnknown, kSet };
  State state = State::kUnset;
  // The value's text: a string as it is, a bool as "true" or "false", a number in decimal, a
  // collection its number of elements; also for a zero value that counts as not set. Empty for
  // null.
  std::string text{};

  bool set() const { return state == State::kSet; }
  bool unknown() const { return state == State::kUnknown; }
};

// One object as a rule reads it at one step. Paths are attribute names, or names within a nested
// block or attribute joined with "." ("network.port") for single nested ones.
class RuleView {
 public:
  virtual ~RuleView() = default;
  virtual RuleStep step() const = 0;
  // There is no object yet: a create's plan or apply. At validate nothing is known of it (false).
  virtual bool creating() const = 0;
  // The configured value at validate, the planned one at plan and apply.
  virtual Seen At(const std::string& path) const = 0;
  // The stored value; unset when creating and at validate.
  virtual Seen Prior(const std::string& path) const = 0;
  // The value as the configuration writes it (null is not set, whatever the toolkit reads as
  // zero); at validate the same as At.
  virtual Seen Configured(const std::string& path) const = 0;
  // The elements of the block or nested attribute at `path`, each a view of its own (a single
  // nested one, when set, is one element).
  virtual std::vector<std::unique_ptr<const RuleView>> Elements(const std::string& path) const = 0;
  // Where the attribute at `path` is, for a diagnostic.
  virtual AttributePath PathOf(const std::string& path) const = 0;
};

// A condition a rule turns on, which states itself: "`type` is `SECONDARY`".
class When {
 public:
  static When Is(std::string path, std::vector<std::string> values);
  static When IsNot(std::string path, std::vector<std::string> values);
  static When Set(std::string path);
  static When Unset(std::string path);
  // A plan or apply that creates the object.
  static When Creating();
  // An update whose plan changes `path`.
  static When Changing(std::string path);

  // Is and IsNot compare in any letter case.
  When AnyCase() &&;
  When Or(When other) &&;
  When And(When other) &&;

  // nullopt: something it reads is not known yet, so the rule is not decided at this step.
  // `written`: it reads the configuration as written (RuleView::Configured), not the plan.
  std::optional<bool> Holds(const RuleView& v, bool written = false) const;
  std::string Text() const;
  // Whether it reads the prior object, which only a plan or an apply has.
  bool NeedsPlan() const;
  // It is exactly Creating().
  bool IsCreating() const { return kind_ == Kind::kCreating; }
  // The attributes it reads.
  void Paths(std::vector<std::string>& out) const;

  // What it is made of, for a walk that builds a configuration where it holds.
  enum class Kind { kIs, kIsNot, kSet, kUnset, kCreating, kChanging, kAnd, kOr };
  Kind kind() const { return kind_; }
  const std::string& path() const { return path_; }
  const std::vector<std::string>& values() const { return values_; }
  bool any_case() const { return any_case_; }
  const std::vector<When>& parts() const { return parts_; }

 private:
  When(Kind kind, std::string path = {}, std::vector<std::string> values = {})
      : kind_(kind), path_(std::move(path)), values_(std::move(values)) {}
  Kind kind_;
  std::string path_;
  std::vector<std::string> values_;
  bool any_case_ = false;
  std::vector<When> parts_;
};

class Rule {
 public:
  // A named check's work: it adds its refusals (each with the path it refuses) to `out`.
  using CheckFn = std::function<void(const RuleView& v, Diagnostics* out)>;
  // The message of a refusal, built from what the rule reads.
  using MessageFn = std::function<std::pair<std::string, std::string>(const RuleView& v)>;

  // `path` must be set, though the schema lets it be left out (it says so for the page).
  static Rule Required(std::string path);
  // When `path` is set, every one of `others` must be set too.
  static Rule RequiredWith(std::string path, std::vector<std::string> others);
  // All of `paths` or none of them.
  static Rule Together(std::vector<std::string> paths);
  // `path` must be set when `when` holds.
  static Rule RequiredWhen(std::string path, When when);
  // `path` must not be set when `when` holds.
  static Rule RefusedWhen(std::string path, When when);
  // `path` must not be `values` (text forms) when `when` holds: `enable_tfa` true with
  // `enable_mfa` true.
  static Rule RefusedWhen(std::string path, std::vector<std::string> values, When when);
  // An update must not change `path`.
  static Rule NotChangeable(std::string path);
  // Anything else: `check` does the work and `sentence` says it, written from the same
  // constants.
  static Rule Check(std::string sentence, CheckFn check);
  // A refusal of what the platform answered, which the type's own plan or apply step makes (a
  // policy that sheds load or not): `sentence` says it for the page, and at its steps the
  // toolkit marks that step's refusals of the attributes it is `About` (or, with `Says`, those
  // whose summary begins with its summary) as this rule's, where the platform's answer decided
  // them (MarkAsked). It refuses nothing itself.
  static Rule Asks(std::string sentence);

  // The steps it runs at; by default the first that can decide it (validate, or plan for a rule
  // that reads the prior object).
  Rule At(RuleStep step) &&;
  Rule At(std::vector<RuleStep> steps) &&;
  // Checked in each element of the block or nested attribute `path`; its paths are within it.
  Rule Within(std::string path) &&;
  // The refusal's summary and detail.
  Rule Says(std::string summary, std::string detail = {}) &&;
  Rule Says(MessageFn message) &&;
  // It reads what the configuration writes, not the plan (a computed attribute left out is
  // planned with its prior value, a default with the default).
  Rule AsWritten() &&;
  // A set text for which `missing` holds counts as not set (blank, or blank once a prefix goes).
  Rule Missing(std::function<bool(const std::string&)> missing) &&;
  // The attributes a named check is about, for the page.
  Rule About(std::vector<std::string> paths) &&;
  // A NotChangeable rule whose value known only at plan is not refused later: the type's own plan
  // step replaces the object then (the object it names is replaced in the same apply), and the
  // sentence says so (kReplacedWhileUnknown).
  Rule ReplacedWhileUnknown() &&;

  bool RunsAt(RuleStep step) const;
  // It is an Asks rule.
  bool asks() const { return asks_; }
  // It is an Asks rule that runs at `step` and `d` is about what it is about (its attributes, or
  // its summary).
  bool Covers(const Diagnostic& d, RuleStep step) const;
  // Adds its refusals of `v` to `out`, when `v`'s step is one of its steps, each marked
  // `by_rule`.
  void Enforce(const RuleView& v, Diagnostics* out) const;

  // The rule as a sentence of the page's Rules list, naming what it reads.
  std::string Sentence() const;
  // What the line of `path` says of it; empty when the rule is not about `path`.
  std::string Mention(const std::string& path) const;
  // The attributes the rule is about, as schema paths ("network_configuration.dns_names"): a rule
  // about one of them alone is stated on its line only.
  std::vector<std::string> Subjects() const;
  // The path an argument required to create has (a rule that is exactly that); empty otherwise.
  std::string RequiredToCreate() const;
  // The path of an argument the schema calls optional that must always be set (Required); empty
  // otherwise.
  std::string AlwaysRequired() const;
  // It names more than the attribute it is about (a condition's attributes, others required with
  // it), so a page lists it among the type's rules.
  bool Listed() const;
  // When it is checked, where a page should say so ("Checked at apply, not at plan."); empty
  // when it is checked while planning. An Asks rule says that the platform's answer decides it.
  std::string StepSentence() const;

  // What it is made of, for a walk that builds a configuration breaking it: its kind (Required is
  // a RequiredWhen without a condition, Asks a check), its attributes within scope(), the subject
  // first (a named check's, those it is About), the values RefusedWhen refuses, and its condition
  // (null where it has none).
  enum class Kind { kRequiredWith, kTogether, kRequiredWhen, kRefusedWhen, kNotChangeable, kCheck };
  Kind kind() const { return kind_; }
  const std::vector<std::string>& paths() const { return paths_; }
  const std::vector<std::string>& values() const { return values_; }
  const When* when() const { return when_ ? &*when_ : nullptr; }
  const std::string& scope() const { return scope_; }
  bool replaced_while_unknown() const { return replaced_; }
  // `path` (one of its paths, or its condition's) as a schema path: within its scope.
  std::string Qualified(const std::string& path) const;

 private:
  explicit Rule(Kind kind) : kind_(kind) {}
  void EnforceOne(const RuleView& v, Diagnostics* out) const;
  bool IsSet(const Seen& s) const;
  Seen Read(const RuleView& v, const std::string& path) const;
  void Refuse(const RuleView& v, const std::string& path, const std::string& sentence,
              Diagnostics* out) const;
  std::string Rest() const;  // the sentence without its subject, for the subject's line
  std::string Joined(const std::string& text) const;  // with StepSentence after it

  Kind kind_;
  std::vector<std::string> paths_;   // the subject first
  std::vector<std::string> values_;  // kRefusedWhen with values
  std::optional<When> when_;  // none for kRequiredWhen: always
  bool written_ = false;
  std::vector<RuleStep> steps_;
  std::string scope_;
  std::string summary_, detail_;
  MessageFn message_;
  std::function<bool(const std::string&)> missing_;
  std::string sentence_;
  CheckFn check_;
  bool asks_ = false;
  bool replaced_ = false;
};

using Rules = std::vector<Rule>;

// Checks every rule of `rules` that runs at `v`'s step.
Diagnostics EnforceRules(const Rules& rules, const RuleView& v);
// Marks each error of `diags`, which the type's own step made at `step` having asked the platform
// what `counts` holds, that an Asks rule of `rules` covers as a rule's refusal, when the
// platform's answer decided it: the step had an answer, and no client's own check refused a
// request of it nor did a wait of it end. A refusal made without an answer (nothing asked, or
// every request failed to reach the platform) is the configuration's alone, whatever its
// summary or attribute.
void MarkAsked(const Rules& rules, RuleStep step, const RequestCounts& counts, Diagnostics* diags);

// What one of a type's own steps asks of the platform, for the Asks rules of `rules` that run at
// `step`: the step runs under ctx(), and Mark marks its refusals as MarkAsked does. Where no Asks
// rule runs at `step`, ctx() is `ctx` and Mark marks nothing.
class AskedStep {
 public:
  AskedStep(const Context& ctx, const Rules& rules, RuleStep step);
  const Context& ctx() const { return ctx_; }
  void Mark(Diagnostics* diags) const;

 private:
  Rules rules_;  // the Asks rules of the step
  RuleStep step_;
  std::shared_ptr<RequestCounts> counts_;
  Context ctx_;
};

// A view over whole objects of values: the configuration, the plan and the prior state (null where
// there is none). `zero_is_unset`: an empty text, 0, false and an empty collection count as not
// set, as the schema-map toolkit reads its values.
class ValueRuleView final : public RuleView {
 public:
  // `at` and `creating` are given for the view of one element of a nested block.
  ValueRuleView(RuleStep step, Value config, Value plan, Value prior, bool zero_is_unset,
                AttributePath at = AttributePath(), std::optional<bool> creating = std::nullopt);
  RuleStep step() const override { return step_; }
  bool creating() const override { return creating_; }
  Seen At(const std::string& path) const override;
  Seen Prior(const std::string& path) const override;
  Seen Configured(const std::string& path) const override;
  std::vector<std::unique_ptr<const RuleView>> Elements(const std::string& path) const override;
  AttributePath PathOf(const std::string& path) const override;

  // The object the rule reads: the configuration at validate, the plan otherwise.
  const Value& object() const { return step_ == RuleStep::kValidate ? config_ : plan_; }
  const Value& prior() const { return prior_; }
  const Value& config() const { return config_; }

 private:
  RuleStep step_;
  bool creating_;
  Value config_, plan_, prior_;
  bool zero_is_unset_;
  AttributePath at_;
};

// Whether the update `v` plans changes `path`: nullopt while its planned value is known only at
// apply, where a check of the change waits for it; false at validate and in a create.
std::optional<bool> Changes(const RuleView& v, const std::string& path);

// What a rule reads of one value: unset for null (and, with `zero_is_unset`, a zero value).
Seen SeenOf(const Value& v, bool zero_is_unset);
// The value at `path` within `v`: through objects, and through a list or set of one object (a
// block of at most one element).
Value ValueAt(const Value& v, const std::string& path);

}  // namespace tivrak::tfplugin::value
