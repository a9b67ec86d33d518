/*
 * Holds attribute values to declared rules at the validate, plan or apply step, and writes the
 * sentences that state those same rules. A Rule is built by a factory and refined by chained
 * calls; EnforceRules then runs each one over a RuleView, which reads attributes as Seen values,
 * and a When decides whether a conditional rule applies. ValueRuleView provides that view over the
 * configuration, plan and prior values. Rules made by Asks are not evaluated here: AskedStep
 * counts the requests made under its context, and MarkAsked then ties the resulting errors to
 * them. A process-wide hearer, guarded by a mutex, is told of each refusal.
 */
#include "tfplugin/value/rules.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

#include "base/text.h"
#include "tfplugin/value/rule_text.h"
#include "tfplugin/value/rules_heard.h"

namespace tivrak::tfplugin::value {

namespace {

std::vector<std::string> SplitPath(const std::string& path) { return Split(path, "."); }

// Folds case byte by byte. The sizes are compared first because std::equal reads as many bytes of
// `b` as `a` has, and the bytes are taken as unsigned because std::tolower is undefined for
// negative values.
bool SameText(const std::string& a, const std::string& b, bool any_case) {
  if (!any_case) return a == b;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string Quoted(const std::vector<std::string>& values, std::string_view word) { return NameList(values, word); }

std::string Lower(std::string s) {
  // A capital followed by another capital is left alone, so "Cannot be set" becomes "cannot be
  // set" while "ID is missing" keeps its "ID". Text that opens with a backtick is unchanged as
  // well.
  if (s.size() > 1 && s[0] >= 'A' && s[0] <= 'Z' && !(s[1] >= 'A' && s[1] <= 'Z'))
    s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

}  // namespace

// Follows the path one attribute at a time and answers with a null or unknown value instead of
// failing when it cannot go on.
Value ValueAt(const Value& v, const std::string& path) {
  Value at = v;
  for (const std::string& step : SplitPath(path)) {
    // A null or unknown parent answers for all that lies below it: with `network` unknown,
    // "network.port" is unknown too.
    if (at.IsNull() || !at.IsKnown()) return at;
    if (at.type().IsCollection() && at.type().kind() != TypeKind::kMap) {
      // A list or set is entered through its first element, so "rule.port" over [{port: 1}, {port:
      // 2}] reads 1. An empty one reads as null, which makes everything in it unset.
      if (at.Length() == 0) return Value::Null(at.type().Element());
      at = at.Elements().front();
      if (at.IsNull() || !at.IsKnown()) return at;
    }
    // A step into a scalar or a map, or to an attribute the type lacks, reads as a null string. A
    // misspelled path in a rule is therefore taken as unset and raises no error.
    if (at.type().kind() != TypeKind::kObject || !at.type().AttributeType(step)) return Value::Null(Type::String());
    at = at.GetAttr(step);
  }
  return at;
}

// Reduces a value to a state and a text, the form in which conditions and rules compare. With
// `zero_is_unset`, "", false, 0 and an empty collection count as not set.
Seen SeenOf(const Value& v, bool zero_is_unset) {
  if (v.IsNull()) return {};
  if (!v.IsKnown()) return {Seen::State::kUnknown};
  Seen s{Seen::State::kSet};
  bool zero = false;
  switch (v.type().kind()) {
    case TypeKind::kString:
      s.text = v.AsString();
      zero = s.text.empty();
      break;
    case TypeKind::kBool:
      s.text = v.AsBool() ? "true" : "false";
      zero = !v.AsBool();
      break;
    case TypeKind::kNumber:
      s.text = v.AsNumber().ToString();
      zero = v.AsNumber() == Number();
      break;
    case TypeKind::kList:
    case TypeKind::kSet:
    case TypeKind::kMap:
    case TypeKind::kTuple:
      // A collection's text is its element count, so a condition that it is "2" holds for two
      // elements.
      s.text = std::to_string(v.Length());
      zero = v.Length() == 0;
      break;
    default:
      break;
  }
  // A zero value the toolkit reads as not set keeps its text, which a condition compares.
  if (zero_is_unset && zero) s.state = Seen::State::kUnset;
  return s;
}

// ---- conditions ----

When When::Is(std::string path, std::vector<std::string> values) { return When(Kind::kIs, std::move(path), std::move(values)); }
When When::IsNot(std::string path, std::vector<std::string> values) {
  return When(Kind::kIsNot, std::move(path), std::move(values));
}
When When::Set(std::string path) { return When(Kind::kSet, std::move(path)); }
When When::Unset(std::string path) { return When(Kind::kUnset, std::move(path)); }
When When::Creating() { return When(Kind::kCreating); }
When When::Changing(std::string path) { return When(Kind::kChanging, std::move(path)); }

// Affects the comparison of this node's own values. On a combined condition it changes nothing, as
// the parts carry their own flags, so it belongs on the Is or IsNot before Or or And.
When When::AnyCase() && {
  any_case_ = true;
  return std::move(*this);
}

// Wraps both conditions in a new node, so a.Or(b).Or(c) becomes a tree: (a or b) or c.
When When::Or(When other) && {
  When w(Kind::kOr);
  w.parts_ = {std::move(*this), std::move(other)};
  return w;
}

When When::And(When other) && {
  When w(Kind::kAnd);
  w.parts_ = {std::move(*this), std::move(other)};
  return w;
}

// Answers true, false, or nullopt when an unknown value leaves it open; callers must not read
// nullopt as false without thought. `written` makes attributes be read from the configuration,
// except by a Changing condition, which always goes through Changes.
std::optional<bool> When::Holds(const RuleView& v, bool written) const {
  const auto read = [&](const std::string& path) { return written ? v.Configured(path) : v.At(path); };
  switch (kind_) {
    case Kind::kIs:
    case Kind::kIsNot: {
      const Seen s = read(path_);
      if (s.unknown()) return std::nullopt;
      bool in = false;
      // A zero value that counts as not set is still that value ("false" is `false`).
      for (const std::string& value : values_) in = in || SameText(s.text, value, any_case_);
      return kind_ == Kind::kIs ? in : !in;
    }
    case Kind::kSet:
    case Kind::kUnset: {
      const Seen s = read(path_);
      if (s.unknown()) return std::nullopt;
      return s.set() == (kind_ == Kind::kSet);
    }
    case Kind::kCreating:
      // Whether an object is being created is not settled while the configuration is validated, so
      // the condition is false at that step.
      return v.step() != RuleStep::kValidate && v.creating();
    case Kind::kChanging:
      // A value known only at apply may be a change.
      return Changes(v, path_).value_or(true);
    case Kind::kAnd:
    case Kind::kOr: {
      // One deciding part settles the result even beside an unknown one: unknown or true is true,
      // unknown and false is false. Unknown and true stays open.
      bool undecided = false;
      for (const When& p : parts_) {
        const std::optional<bool> h = p.Holds(v, written);
        if (!h) {
          undecided = true;
        } else if (*h == (kind_ == Kind::kOr)) {
          return *h;
        }
      }
      if (undecided) return std::nullopt;
      // Reached when every part is known and none decided: all were true for And, all were false
      // for Or.
      return kind_ == Kind::kAnd;
    }
  }
  return std::nullopt;
}

std::string When::Text() const {
  const std::string name = "`" + path_ + "`";
  const std::string letter_case = any_case_ ? " (in any letter case)" : "";
  switch (kind_) {
    case Kind::kIs:
      return name + " is " + Quoted(values_, "or") + letter_case;
    case Kind::kIsNot:
      // With one value this reads "`type` is not `a`", with several "`type` is none of `a` and
      // `b`".
      return name + (values_.size() == 1 ? " is not " : " is none of ") + Quoted(values_, "and") + letter_case;
    case Kind::kSet:
      return name + " is set";
    case Kind::kUnset:
      return name + " is not set";
    case Kind::kCreating:
      return "the object is created";
    case Kind::kChanging:
      return name + " changes";
    case Kind::kAnd:
    case Kind::kOr: {
      std::string out;
      for (size_t i = 0; i < parts_.size(); ++i) {
        if (i > 0) out += kind_ == Kind::kAnd ? " and " : ", or ";
        out += parts_[i].Text();
      }
      return out;
    }
  }
  return {};
}

// One part that needs the plan is enough for the whole condition, which moves a rule without
// explicit steps from validate to plan.
bool When::NeedsPlan() const {
  if (kind_ == Kind::kCreating || kind_ == Kind::kChanging) return true;
  for (const When& p : parts_) {
    if (p.NeedsPlan()) return true;
  }
  return false;
}

void When::Paths(std::vector<std::string>& out) const {
  // Keeps the first mention of each path. Creating and the combined kinds have no path of their
  // own and add nothing themselves.
  if (!path_.empty() && std::find(out.begin(), out.end(), path_) == out.end()) out.push_back(path_);
  for (const When& p : parts_) p.Paths(out);
}

// There is nothing to compare with during validation or creation, so the answer is false there; a
// planned value that is still unknown gives nullopt.
std::optional<bool> Changes(const RuleView& v, const std::string& path) {
  if (v.step() == RuleStep::kValidate || v.creating()) return false;
  const Seen now = v.At(path);
  if (now.unknown()) return std::nullopt;
  const Seen before = v.Prior(path);
  // The text counts even where both sides are unset. With zero values read as unset, going from
  // null to false is a change, because false keeps its text.
  return now.set() != before.set() || now.text != before.text;
}

// ---- rules ----

Rule Rule::Required(std::string path) {
  // Shares its kind with RequiredWhen; the missing condition is what marks it as unconditional,
  // and Rest, Sentence and AlwaysRequired test for that.
  Rule r(Kind::kRequiredWhen);
  r.paths_ = {std::move(path)};
  return r;
}

Rule Rule::RequiredWith(std::string path, std::vector<std::string> others) {
  Rule r(Kind::kRequiredWith);
  // The order matters: the first path is the one that triggers the rule, and those after it are
  // what it demands.
  r.paths_.push_back(std::move(path));
  r.paths_.insert(r.paths_.end(), others.begin(), others.end());
  return r;
}

Rule Rule::Together(std::vector<std::string> paths) {
  Rule r(Kind::kTogether);
  r.paths_ = std::move(paths);
  return r;
}

Rule Rule::RequiredWhen(std::string path, When when) {
  Rule r(Kind::kRequiredWhen);
  r.paths_ = {std::move(path)};
  r.when_ = std::move(when);
  return r;
}

// An empty list of values means that any set value is refused.
Rule Rule::RefusedWhen(std::string path, When when) { return RefusedWhen(std::move(path), {}, std::move(when)); }

Rule Rule::RefusedWhen(std::string path, std::vector<std::string> values, When when) {
  Rule r(Kind::kRefusedWhen);
  r.paths_ = {std::move(path)};
  r.values_ = std::move(values);
  r.when_ = std::move(when);
  return r;
}

Rule Rule::NotChangeable(std::string path) {
  Rule r(Kind::kNotChangeable);
  r.paths_ = {std::move(path)};
  return r;
}

Rule Rule::Check(std::string sentence, CheckFn check) {
  Rule r(Kind::kCheck);
  r.sentence_ = std::move(sentence);
  r.check_ = std::move(check);
  return r;
}

Rule Rule::Asks(std::string sentence) {
  Rule r(Kind::kCheck);
  // Leaves check_ without a function. Enforce turns back on asks_ before it would be called, so
  // the flag must be set for every rule built this way.
  r.sentence_ = std::move(sentence);
  r.asks_ = true;
  return r;
}

Rule Rule::At(RuleStep step) && { return std::move(*this).At(std::vector<RuleStep>{step}); }

Rule Rule::At(std::vector<RuleStep> steps) && {
  steps_ = std::move(steps);
  return std::move(*this);
}

Rule Rule::Within(std::string path) && {
  // From here on the rule's paths are relative to one element of this block, and Qualified puts
  // the block's name back in front for the page.
  scope_ = std::move(path);
  return std::move(*this);
}

Rule Rule::Says(std::string summary, std::string detail) && {
  summary_ = std::move(summary);
  detail_ = std::move(detail);
  return std::move(*this);
}

Rule Rule::Says(MessageFn message) && {
  message_ = std::move(message);
  return std::move(*this);
}

Rule Rule::AsWritten() && {
  // Under ValueRuleView this also changes what counts as set: the configuration is read with zero
  // values taken as set, so a written "" is present.
  written_ = true;
  return std::move(*this);
}

Rule Rule::Missing(std::function<bool(const std::string&)> missing) && {
  // Values whose text satisfies this predicate count as absent although they are set.
  missing_ = std::move(missing);
  return std::move(*this);
}

Rule Rule::About(std::vector<std::string> paths) && {
  // Replaces the whole list. On a check it names what the check is about; on the other kinds the
  // first path has a role of its own, so the order must be kept.
  paths_ = std::move(paths);
  return std::move(*this);
}

Rule Rule::ReplacedWhileUnknown() && {
  replaced_ = true;
  return std::move(*this);
}

bool Rule::RunsAt(RuleStep step) const {
  // Explicit steps replace the default entirely, even for a rule whose condition needs the plan.
  if (!steps_.empty()) return std::find(steps_.begin(), steps_.end(), step) != steps_.end();
  const bool needs_plan = kind_ == Kind::kNotChangeable || (when_ && when_->NeedsPlan());
  // A named check says its step; one that does not runs where the configuration is checked.
  return step == (needs_plan ? RuleStep::kPlan : RuleStep::kValidate);
}

bool Rule::Covers(const Diagnostic& d, RuleStep step) const {
  if (!asks_ || d.severity != Severity::kError || !RunsAt(step)) return false;
  // A matching summary is enough on its own, so an error without an attribute can still be
  // covered.
  if (!summary_.empty() && d.summary.starts_with(summary_)) return true;
  if (!d.attribute) return false;
  // The attribute names along the refused path, as the rule names its attributes.
  std::string at;
  for (const PathStep& s : d.attribute->steps()) {
    // Indexes and keys are dropped, so an error at location[1].id compares as "location.id".
    if (s.kind != PathStep::Kind::kAttribute) continue;
    if (!at.empty()) at += '.';
    at += s.name;
  }
  return std::any_of(paths_.begin(), paths_.end(), [&](const std::string& p) {
    const std::string q = Qualified(p);
    // The added dot keeps "name" from covering "name_prefix", while "name" still covers
    // "name.first".
    return at == q || at.starts_with(q + ".");
  });
}

bool Rule::IsSet(const Seen& s) const { return s.set() && !(missing_ && missing_(s.text)); }

Seen Rule::Read(const RuleView& v, const std::string& path) const {
  return written_ ? v.Configured(path) : v.At(path);
}

namespace {

// `text` with each `{path}` the view knows replaced by that attribute's text.
std::string Fill(const std::string& text, const RuleView& v) {
  // Goes by spelling: braces around small letters, digits, "_" and "." are taken as a path, and
  // anything else is copied with its braces. With size 5, "{size} of {ID}" becomes "5 of {ID}".
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('{', i);
    if (open == std::string::npos) break;
    const size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    const std::string name = text.substr(open + 1, close - open - 1);
    const bool a_path = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
      return std::islower(c) || std::isdigit(c) || c == '_' || c == '.';
    });
    out += text.substr(i, open - i);
    out += a_path ? v.At(name).text : text.substr(open, close - open + 1);
    i = close + 1;
  }
  // Adds what follows the last closed brace, including an opening brace that is not closed.
  return out + text.substr(std::min(i, text.size()));
}

}  // namespace

void Rule::Refuse(const RuleView& v, const std::string& path, const std::string& sentence, Diagnostics* out) const {
  std::pair<std::string, std::string> m;
  // A message function wins over a fixed summary, and without either the rule's own page sentence
  // is the summary.
  if (message_) {
    m = message_(v);
  } else if (!summary_.empty()) {
    m = {Fill(summary_, v), Fill(detail_, v)};
  } else {
    m = {sentence, ""};
  }
  out->AddError(std::move(m.first), std::move(m.second), v.PathOf(path));
}

// Judges one object or one block element. The built-in kinds add at most one refusal, and a value
// still unknown does not cause one, as a later step can judge it.
void Rule::EnforceOne(const RuleView& v, Diagnostics* out) const {
  const std::string sentence = Sentence();
  switch (kind_) {
    case Kind::kRequiredWith: {
      const Seen s = Read(v, paths_[0]);
      if (!IsSet(s)) return;
      for (size_t i = 1; i < paths_.size(); ++i) {
        const Seen other = Read(v, paths_[i]);
        // Passes over an unknown attribute and goes on to the next, then stops at the first one
        // that is known to be missing.
        if (!other.unknown() && !IsSet(other)) return Refuse(v, paths_[i], sentence, out);
      }
      return;
    }
    case Kind::kTogether: {
      size_t set = 0;
      const std::string* unset = nullptr;
      for (const std::string& p : paths_) {
        const Seen s = Read(v, p);
        // One unknown member leaves the whole group undecided, whatever the others hold.
        if (s.unknown()) return;
        if (IsSet(s)) {
          ++set;
        } else if (!unset) {
          unset = &p;
        }
      }
      // The refusal lands on the first missing attribute in the order given; a group with none set
      // passes.
      if (set > 0 && unset) Refuse(v, *unset, sentence, out);
      return;
    }
    case Kind::kRequiredWhen: {
      if (when_) {
        const std::optional<bool> holds = when_->Holds(v, written_);
        // An undecided condition is treated like one that does not hold.
        if (!holds || !*holds) return;
      }
      const Seen s = Read(v, paths_[0]);
      if (!s.unknown() && !IsSet(s)) Refuse(v, paths_[0], sentence, out);
      return;
    }
    case Kind::kRefusedWhen: {
      const std::optional<bool> holds = when_->Holds(v, written_);
      if (!holds || !*holds) return;
      const Seen s = Read(v, paths_[0]);
      if (s.unknown() || !IsSet(s)) return;
      bool refused = values_.empty();
      // Compares exactly; the letter-case option belongs to conditions and has no effect on these
      // values.
      for (const std::string& value : values_) refused = refused || s.text == value;
      if (refused) Refuse(v, paths_[0], sentence, out);
      return;
    }
    case Kind::kNotChangeable: {
      if (v.step() == RuleStep::kValidate || v.creating()) return;
      const Seen now = Read(v, paths_[0]);
      if (now.unknown()) return;
      const Seen before = v.Prior(paths_[0]);
      // Texts are compared when both sides are set. Where zero values read as unset, null to false
      // is no change here, unlike in Changes.
      if (IsSet(now) != IsSet(before) || (IsSet(now) && now.text != before.text)) {
        Refuse(v, paths_[0], sentence, out);
      }
      return;
    }
    case Kind::kCheck:
      // The check adds its own diagnostics, so the texts given through Says are not applied to
      // them.
      check_(v, out);
      return;
  }
}

namespace {

// Function-local statics are built on first use, so a hearer can be registered even during static
// initialization elsewhere.
std::mutex& HearerMutex() {
  static std::mutex mu;
  return mu;
}
RefusalHearer& Hearer() {
  static RefusalHearer hearer;
  return hearer;
}

}  // namespace

// Hands back the previous hearer, which lets a caller put it back when done.
RefusalHearer HearRefusals(RefusalHearer hearer) {
  std::lock_guard hold(HearerMutex());
  return std::exchange(Hearer(), std::move(hearer));
}

void Rule::Enforce(const RuleView& v, Diagnostics* out) const {
  if (asks_ || !RunsAt(v.step())) return;
  // Remembers where this rule's diagnostics begin, so those already in `out` are neither marked
  // nor reported again.
  const size_t from = out->size();
  if (scope_.empty()) {
    EnforceOne(v, out);
  } else {
    // Each element is judged on its own, and one refusal does not keep the others from being
    // checked.
    for (const std::unique_ptr<const RuleView>& e : v.Elements(scope_)) EnforceOne(*e, out);
  }
  for (size_t i = from; i < out->size(); ++i) (*out)[i].by_rule = true;
  // Leaves before taking the lock, so a rule that adds nothing costs no contention.
  if (from == out->size()) return;
  std::lock_guard hold(HearerMutex());
  if (!Hearer()) return;
  for (size_t i = from; i < out->size(); ++i) {
    // Runs with the mutex held. The hearer must not call HearRefusals or enforce a rule that
    // refuses, since either would lock the same mutex again on this thread.
    if ((*out)[i].severity == Severity::kError) Hearer()(*this, (*out)[i]);
  }
}

std::string Rule::StepSentence() const {
  // The test for emptiness is needed because std::all_of is true for an empty list, which would
  // turn default steps into apply only.
  const bool apply_only = !steps_.empty() && std::all_of(steps_.begin(), steps_.end(), [](RuleStep s) {
    return s == RuleStep::kApply;
  });
  if (asks_) {
    return std::string(apply_only ? kCheckedAtApplyOnThePlatform : kCheckedOnThePlatform);
  }
  return apply_only ? std::string(kCheckedAtApply) : "";
}

// Tells whether the rule belongs in the page's list of rules across attributes, rather than just
// beside the one attribute it concerns.
bool Rule::Listed() const {
  switch (kind_) {
    case Kind::kRequiredWith:
    case Kind::kTogether:
      return true;
    case Kind::kRequiredWhen:
    case Kind::kRefusedWhen: {
      std::vector<std::string> read;
      if (when_) when_->Paths(read);
      // A condition that reads no attribute, such as creation alone, leaves the rule about a
      // single attribute.
      return !read.empty();
    }
    case Kind::kNotChangeable:
      return false;
    case Kind::kCheck:
      return paths_.size() != 1;
  }
  return true;
}

// Words the rule without its subject, so that Mention can use it as it stands and Sentence can put
// the attribute's name before it.
std::string Rule::Rest() const {
  switch (kind_) {
    case Kind::kRequiredWhen:
      if (!when_) return "Must be set.";
      return when_->IsCreating() ? "Required to create." : "Required when " + when_->Text() + ".";
    case Kind::kRefusedWhen:
      return (values_.empty() ? "Cannot be set" : "Cannot be " + Quoted(values_, "or")) + " when " + when_->Text() + ".";
    case Kind::kNotChangeable:
      return replaced_ ? "Cannot change once the object is created. " + std::string(kReplacedWhileUnknown)
                       : "Cannot change once the object is created.";
    default:
      return {};
  }
}

std::string Rule::Sentence() const {
  std::string out;
  switch (kind_) {
    case Kind::kRequiredWith:
      out = AlsoRequiresRule(paths_[0], std::vector<std::string>(paths_.begin() + 1, paths_.end()));
      break;
    case Kind::kTogether:
      out = TogetherRule(paths_);
      break;
    case Kind::kRequiredWhen:
      // "Required when `b` is set." becomes "`a` is required when `b` is set."; the unconditional
      // form is spelled out because its wording does not fit after "is".
      out = when_ ? "`" + paths_[0] + "` is " + Lower(Rest()) : "`" + paths_[0] + "` must be set.";
      break;
    case Kind::kRefusedWhen:
    case Kind::kNotChangeable:
      out = "`" + paths_[0] + "` " + Lower(Rest());
      break;
    case Kind::kCheck:
      out = sentence_;
      break;
  }
  // For port required within rule this gives "In each `rule`, `port` must be set." The step
  // sentence is joined afterwards, so it follows the complete rule.
  if (!scope_.empty()) out = "In each `" + scope_ + "`, " + Lower(out);
  return Joined(out);
}

std::string Rule::Joined(const std::string& text) const { return JoinSentences(text, StepSentence()); }

std::string Rule::Qualified(const std::string& path) const { return scope_.empty() ? path : scope_ + "." + path; }

std::vector<std::string> Rule::Subjects() const {
  std::vector<std::string> out;
  for (const std::string& p : paths_) out.push_back(Qualified(p));
  return out;
}

// Gives what the page says beside one attribute. `path` must be the full path with its block, and
// a path the rule is not about gives an empty string.
std::string Rule::Mention(const std::string& path) const {
  const std::vector<std::string> subjects = Subjects();
  const auto at = std::find(subjects.begin(), subjects.end(), path);
  if (at == subjects.end()) return {};
  switch (kind_) {
    case Kind::kRequiredWith: {
      if (at != subjects.begin()) return "Needed when `" + paths_[0] + "` is set.";
      return "Needs " + NameList(std::vector<std::string>(paths_.begin() + 1, paths_.end()), "and") + " set too.";
    }
    case Kind::kTogether: {
      std::vector<std::string> others;
      for (const std::string& p : paths_) {
        // Compared by full path but listed by the short one, since the text is read beside an
        // attribute of the same block.
        if (Qualified(p) != path) others.push_back(p);
      }
      return "Set together with " + NameList(others, "and") + ", or none of them.";
    }
    case Kind::kRequiredWhen:
    case Kind::kRefusedWhen:
    case Kind::kNotChangeable:
      return Joined(Rest());
    case Kind::kCheck:
      // A check about several attributes is said once, in the Rules list.
      return subjects.size() == 1 ? Joined(sentence_) : std::string();
  }
  return {};
}

std::string Rule::RequiredToCreate() const {
  return kind_ == Kind::kRequiredWhen && when_ && when_->IsCreating() ? Qualified(paths_[0]) : std::string();
}

std::string Rule::AlwaysRequired() const {
  return kind_ == Kind::kRequiredWhen && !when_ ? Qualified(paths_[0]) : std::string();
}

// Runs every rule even after a refusal, so the diagnostics come in the order of the rules.
Diagnostics EnforceRules(const Rules& rules, const RuleView& v) {
  Diagnostics out;
  for (const Rule& r : rules) r.Enforce(v, &out);
  return out;
}

void MarkAsked(const Rules& rules, RuleStep step, const RequestCounts& counts, Diagnostics* diags) {
  // Errors are tied to rules only if at least one request was answered and none was counted as
  // invalid or ended; otherwise the diagnostics stay as they were.
  if (counts.answered() == 0 || counts.invalid() > 0 || counts.ended() > 0) return;
  for (Diagnostic& d : *diags) {
    // A mark set earlier is kept, as a rule enforced here may already have claimed the diagnostic.
    if (!d.by_rule) d.by_rule = std::any_of(rules.begin(), rules.end(), [&](const Rule& r) { return r.Covers(d, step); });
  }
}

// Keeps just the asking rules that run at this step. Without any, the context stays the caller's
// own, counts_ stays null and Mark does nothing.
AskedStep::AskedStep(const Context& ctx, const Rules& rules, RuleStep step) : step_(step), ctx_(ctx) {
  for (const Rule& r : rules) {
    if (r.asks() && r.RunsAt(step)) rules_.push_back(r);
  }
  if (rules_.empty()) return;
  counts_ = std::make_shared<RequestCounts>();
  // Requests have to be made under this context, before Mark is called, or the counts stay at zero
  // and no error is tied to a rule.
  ctx_ = RequestCounts::Counting(ctx, counts_);
}

void AskedStep::Mark(Diagnostics* diags) const {
  if (counts_) MarkAsked(rules_, step_, *counts_, diags);
}

// ---- the view over values ----

ValueRuleView::ValueRuleView(RuleStep step, Value config, Value plan, Value prior, bool zero_is_unset, AttributePath at,
                             std::optional<bool> creating)
    : step_(step),
      creating_(creating.value_or(step != RuleStep::kValidate && prior.IsNull())),
      config_(std::move(config)),
      plan_(std::move(plan)),
      prior_(std::move(prior)),
      zero_is_unset_(zero_is_unset),
      at_(std::move(at)) {}

Seen ValueRuleView::At(const std::string& path) const { return SeenOf(ValueAt(object(), path), zero_is_unset_); }

Seen ValueRuleView::Prior(const std::string& path) const {
  // creating_ can be given from outside, in which case a prior value is ignored even if there is
  // one.
  if (step_ == RuleStep::kValidate || creating_ || prior_.IsNull()) return {};
  return SeenOf(ValueAt(prior_, path), zero_is_unset_);
}

// Passes false whatever the view's setting, so a zero the user wrote counts as set.
Seen ValueRuleView::Configured(const std::string& path) const { return SeenOf(ValueAt(config_, path), false); }

std::vector<std::unique_ptr<const RuleView>> ValueRuleView::Elements(const std::string& path) const {
  std::vector<std::unique_ptr<const RuleView>> out;
  const Value here = ValueAt(object(), path);
  // A block that is null or unknown has no elements to judge, so rules scoped to it add nothing.
  if (here.IsNull() || !here.IsKnown()) return out;
  const Value conf = ValueAt(config_, path);
  const Value before = step_ == RuleStep::kValidate || prior_.IsNull() ? Value() : ValueAt(prior_, path);
  const AttributePath at = PathOf(path);
  // Pairs elements by position, which has meaning for lists alone. A set or a position past the
  // end gives an empty Value().
  auto element = [](const Value& of, size_t i) {
    return !of.IsNull() && of.IsKnown() && of.type().kind() == TypeKind::kList && i < of.Length() ? of.Elements()[i]
                                                                                                    : Value();
  };
  // A single nested object counts as one element and keeps its path without an index.
  if (here.type().kind() == TypeKind::kObject) {
    out.push_back(std::make_unique<ValueRuleView>(step_, conf, here, before, zero_is_unset_, at, creating_));
    return out;
  }
  if (!here.type().IsCollection() || here.type().kind() == TypeKind::kMap) return out;
  const bool list = here.type().kind() == TypeKind::kList;
  for (size_t i = 0; i < here.Length(); ++i) {
    const Value& e = here.Elements()[i];
    // During validation the element is itself what was written. This lets elements of a set be
    // read as configured at that step, although they cannot be paired by position.
    const Value c = step_ == RuleStep::kValidate ? e : element(conf, i);
    // creating_ is handed down because the constructor would otherwise derive it from the
    // element's prior. When an update grows a list from one element to two, the second has no
    // prior, yet the object is not being created.
    out.push_back(std::make_unique<ValueRuleView>(step_, c, e, list ? element(before, i) : Value(), zero_is_unset_,
                                                  list ? at.Index(static_cast<int64_t>(i)) : at, creating_));
  }
  return out;
}

// Turns a rule's dotted path into one a diagnostic can carry, starting from where this view sits.
AttributePath ValueRuleView::PathOf(const std::string& path) const {
  AttributePath p = at_;
  // A step through a block of at most one element names its element, as ValueAt reads it.
  const Type* t = &object().type();
  for (const std::string& step : SplitPath(path)) {
    // The index goes in just before a further step: for a list `network`, "network.port" gives
    // network[0].port, while "network" alone names the whole list. A set gets no index.
    if (t && t->kind() == TypeKind::kList) {
      p = p.Index(0);
      t = &t->Element();
    }
    // Once the type can no longer be followed it stays null, and the remaining steps are added as
    // plain attribute names.
    t = t && t->kind() == TypeKind::kObject ? t->AttributeType(step) : nullptr;
    p = p.Attr(step);
  }
  return p;
}

}  // namespace tivrak::tfplugin::value
