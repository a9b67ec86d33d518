// What breaks each declared rule of a type, found on its example in process: the rule enforced on
// the block as the plug-in reads each of its candidates (candidates.h), in their order, the first
// that it refuses at its step and no other rule refuses before it. A candidate another rule
// refuses takes what that rule takes (Satisfied). How a break is played and judged under the
// driver is the rules walk's.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/builder.h"
#include "docsgen/lifecycle/candidates.h"
#include "tfplugin/value/rules.h"
#include "tfplugin/value/value.h"

namespace tivrak::docsgen::lifecycle {

// Why no configuration breaks a rule in process: its declaration gives none, or none of those
// tried is refused (after the count of them).
inline constexpr const char* kNoConfiguration =
    "its declaration gives no configuration the example's arguments can write";
inline constexpr const char* kNoneRefused = "configurations tried, none refused";
inline constexpr const char* kRefusedAtValidate =
    "configurations tried, none refused but by the plug-in's validate first";
// Why none of `tried` configurations broke a rule: "<n> configurations tried, none refused", or
// refused only by the plug-in's validate first (`unadmitted`).
std::string NoneRefused(size_t tried, bool unadmitted = false);

// A rule broken: the configuration that breaks it, the step it must refuse it at, and what it
// refuses in process (each error's summary and path).
struct Break {
  const tfplugin::value::Rule* rule = nullptr;
  std::string sentence{};
  tfplugin::value::RuleStep step = tfplugin::value::RuleStep::kValidate;
  Candidate how{};
  tfplugin::value::Diagnostics expected{};
  // An update from an object whose references the walk cannot read: the rule's words read them
  // empty in process, so a refusal's summary begins with them and goes on with the stored values.
  bool reads_references = false;
  // The arguments it writes a value to (not those it leaves out), which a play with its inputs
  // known only after apply gives through terraform_data: of the update, for a rule that reads
  // the stored object.
  std::vector<Pointer> inputs{};

  bool update() const { return how.update(); }
};

// The arguments `c` writes a value to (not those it leaves out, nor an object or block it makes):
// of the update, for one that is.
std::vector<Pointer> InputsOf(const Candidate& c);

// The first break among `candidates`, in their order, the one search of every way a rule is broken:
// `tried(c, held)` gives what `c` found (a type with `bool alone`: it broke the rule and nothing
// else refused it), none where it broke nothing; `held` says whether a break that is not alone is
// held already, so that what such a candidate would cost can be spared. The first alone is the
// break, else the first of the others.
template <typename Found, typename Tried>
std::optional<Found> FirstBreak(const std::vector<Candidate>& candidates, const Tried& tried) {
  std::optional<Found> first;
  for (const Candidate& c : candidates) {
    std::optional<Found> found = tried(c, first.has_value());
    if (!found) continue;
    if (found->alone) return found;
    if (!first) first = std::move(found);
  }
  return first;
}

// What breaks each rule of a type, found on its example in process: the rule enforced on the
// block as the plug-in reads each configuration built from its declaration.
class Breaker {
 public:
  Breaker(const TypeInfo& t, Json run, std::string address, std::vector<Argument> every,
          std::map<std::string, Json> given = {});
  Breaker(const Breaker&) = delete;
  Breaker& operator=(const Breaker&) = delete;

  // A candidate's block as the plug-in reads it: before its update (none for a create), and after.
  using Read = std::pair<tfplugin::value::Value, tfplugin::value::Value>;

  const Builder& builder() const { return b_; }
  const RuleCandidates& candidates() const { return ways_; }
  const Json& run() const { return b_.run(); }
  const std::string& address() const { return b_.address(); }

  // The candidates of `r` in the order they are tried in process, and in the order a play under
  // the driver tries them (InPlayOrder).
  const std::vector<Candidate>& Candidates(const tfplugin::value::Rule& r) const { return ways_.Of(r).all; }
  std::vector<Candidate> InPlayOrder(const tfplugin::value::Rule& r) const;

  // What `r` refuses of `c` in process at `step`: its errors.
  tfplugin::value::Diagnostics Refusals(const tfplugin::value::Rule& r, tfplugin::value::RuleStep step,
                                        const Candidate& c) const;
  // Whether the plug-in's validate accepts a configuration (its own checks of each attribute, the
  // rules of the validate step).
  using Admits = std::function<bool(const Candidate&)>;
  // A configuration that breaks `r`, found in process, of those `admits` accepts where it is given
  // (one of a later step that the validate refuses never reaches the rule); none, saying why
  // (kNoConfiguration, or the count of those tried and kNoneRefused or kRefusedAtValidate), where
  // none does. One that writes an argument as stored is left to a play under the driver.
  std::optional<Break> BreakOf(const tfplugin::value::Rule& r, std::string* why,
                               const Admits& admits = {}) const;

  // The literal values written at `input` (one of `b.inputs`) by `b` (first), the conditions of its
  // rule, the rule's candidates and the ways to set the argument or leave it out, each once: a
  // value left out is null. What that input may take once known, as far as the walk knows it.
  std::vector<Json> ValuesAt(const Break& b, const Pointer& input) const;
  // Whether `b`'s rule refuses it in process whatever value `input` takes among ValuesAt, one at
  // least besides its own: the values the configuration knows decide it, so a plan refuses it
  // with `input` unknown. Of an update, the value its create stored among them: unknown, the
  // input may be no change at all.
  bool DecidedWithout(const Break& b, const Pointer& input) const;

  // `c` with each argument its update writes as stored (Edit::as_stored) holding what `stored`,
  // the object as its create stored it, holds there; left out where it holds nothing.
  Candidate Resolved(const Candidate& c, const tfplugin::value::Value& stored) const;

  // The configuration of every break of `group` at once; none where two write one place two ways.
  static std::optional<Candidate> Combined(const std::vector<const Break*>& group);
  // Whether every break of `group` still refuses in process when they are written together.
  bool StillRefused(const std::vector<const Break*>& group) const;

  // Whether another rule of the type refuses `c` in process at a step before `step`, where the
  // rule broken would not be reached.
  bool RefusedBefore(const tfplugin::value::Rule& broken, tfplugin::value::RuleStep step,
                     const Candidate& c) const;
  // The first rule of the type but `broken` that refuses `c` in process at a step it runs at.
  const tfplugin::value::Rule* RefusedByAnother(const tfplugin::value::Rule& broken,
                                                const Candidate& c) const;

  // What of a candidate the other rules are asked of: all of it, or the create an update starts from.
  enum class Part { kWhole, kCreate };
  // `c` with what each other rule that refuses its `part` takes (RuleCandidates::Taking), `depth`
  // rules deep, while `broken` still refuses it at `step`: `c` itself where none refuses it; none
  // where no such way is found. The one way a break is made acceptable to the other rules: one
  // that refuses the create an update starts from keeps the update from ever being played, and
  // one that refuses it at a step of its own would refuse it as well with its inputs unknown.
  std::optional<Candidate> Satisfied(const tfplugin::value::Rule& broken, tfplugin::value::RuleStep step,
                                     const Candidate& c, Part part, int depth = kCompletions) const;
  // How many rules deep a break is made acceptable: a value one takes may be one the next refuses.
  static constexpr int kCompletions = 2;

 private:
  const TypeInfo& t() const { return b_.type(); }
  // ReadOf each candidate, by its edits: the rules of a type try many of the same ones.
  const Read& ReadOf(const Candidate& c) const;
  // The rules other than `broken` that refuse `c` in process at one of `steps`, in the order the
  // type declares them, at most `at_most`.
  std::vector<const tfplugin::value::Rule*> Refusing(const tfplugin::value::Rule& broken, const Candidate& c,
                                                     const std::vector<tfplugin::value::RuleStep>& steps,
                                                     size_t at_most = SIZE_MAX) const;
  // Whether `r` refuses `c` in process at one of `steps` it runs at.
  bool RefusesAt(const tfplugin::value::Rule& r, const std::vector<tfplugin::value::RuleStep>& steps,
                 const Candidate& c) const;

  const Builder b_;
  const RuleCandidates ways_;
  mutable std::map<std::string, Read> reads_;
};

}  // namespace tivrak::docsgen::lifecycle
