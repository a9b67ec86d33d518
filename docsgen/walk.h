// The runner of the registry-driven walks (the lifecycle sweep, the waits, the empty values, the
// values known only after apply, the data sources read at apply): a walk is a short list of steps
// over one served type, played on the plug-in of its example's products against their fakes. The
// runner loads the type, gives the walk its plug-in, keeps each step's failure under the name the
// walk's tables use, hears the refusals no declared rule made, plays values in batches where one
// play can tell each value's outcome, and weighs what failed against the tables before anything
// is skipped. docs/dev/examples.md, "Writing a walk":
//
//   class Reapplied : public lifecycle::Walk {
//    public:
//     using Walk::Walk;
//     void Play() override {
//       Renew();
//       tfdriver::Driver d = NewDriver();
//       if (Check("apply", Failed(d.Apply(config())))) return;
//       const size_t since = p().fp.RequestCount();
//       if (Check("apply again", Failed(d.Apply(config())))) return;
//       Check("apply again", WritesSince(p().fp, since) ? "the second apply wrote" : "");
//     }
//   };
//   TEST_P(Reapply, SendsNothing) { RunWalk<Reapplied>(Kind::kResource, GetParam(), CannotTable(),
//   "reapply"); }
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/edits.h"
#include "docsgen/lifecycle/exceptions.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "docsgen/lifecycle/shards.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {

using testing::productprovider::Refusal;

// A served type ready to walk.
struct Walked {
  Kind kind = Kind::kResource;
  const TypeInfo* type = nullptr;
  Example example;
  LoadedExample loaded;  // its input variables given by InputFor (a resource's) or InputToRun
  Packages packages;     // the products its example reaches, its own first
  std::string key;       // what its walks' tables name it by (TableKey)
  // Its second configuration, by the paths Arguments gives, and by those EveryArgument gives
  // (every argument the file writes, one the type does not serve too).
  Given given, given_every;
};
// The type ready to walk, or why it is not: not served, its product without a fake, no example,
// or an example or second configuration that does not read.
Result<Walked> LoadForWalk(Kind kind, const std::string& name);

// One plug-in and platform per set of products for the process, which every walk plays on: its
// schema is built once, and each type gets a new model of its products on it (Walk::Renew). It
// hears every refusal no declared rule made, of a plan, a create, an update or a data source's
// read, and hands it to the walk that plays on it (Walk::TakeHeard).
Planning& WalkPlanning(const Packages& packages);

// What a walk found of one type: each step that failed, by its name in the tables, and how; and
// what became of each thing it tried (Walk::Line), in order.
struct Outcome {
  std::map<std::string, std::string> failed;
  std::vector<std::pair<std::string, std::string>> lines;
};

// How one play of a step ended, the one way a walk says it: it passed, `how` what it did (a line's
// text, or nothing); a declared rule refused it, as it may, `how` saying so, and it changed nothing;
// it failed, `how` its failure's text; it was not played, what it stands on failing first (that
// one's walk's to judge); or it is not the walk's failure, `how` saying whose (refused as the values
// would be without the play).
struct PlayOutcome {
  enum class Ended { kPassed, kRefused, kFailed, kUnplayed, kNotTheWalks };
  Ended ended = Ended::kPassed;
  std::string how{};

  static PlayOutcome Passed(std::string did = {}) { return {Ended::kPassed, std::move(did)}; }
  static PlayOutcome Refused(std::string how) { return {Ended::kRefused, std::move(how)}; }
  // Failed with `how`; one that says nothing fails all the same.
  static PlayOutcome Failed(std::string how);
  // A check's verdict, whose empty text is its pass: passed where `failure` is empty, else failed.
  static PlayOutcome Of(std::string failure);
  static PlayOutcome Unplayed() { return {Ended::kUnplayed}; }
  static PlayOutcome NotTheWalks(std::string how) { return {Ended::kNotTheWalks, std::move(how)}; }
  bool passed() const { return ended == Ended::kPassed || ended == Ended::kRefused; }
  bool refused() const { return ended == Ended::kRefused; }
  bool failed() const { return ended == Ended::kFailed; }
};

// The step at which a walk fails where, in any of its plays, an API client's own validation refused
// at apply a request whose inputs were known at plan (Refusal::known_at_plan): the plan should have
// refused it at its argument, whatever the play that met it made of it.
inline constexpr const char* kKnownAtPlan = "client refusal at apply";

// A walk of one type. Its steps run in Play(); each Check keeps a step's failure.
class Walk {
 public:
  Walk(const Walked& w, const Exceptions& tables);
  virtual ~Walk();
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  // Why the walk has nothing to play for `t`; empty where it plays. A walk hides it with its own.
  // The tables are weighed all the same, so an entry for a type the walk does not play fails.
  static std::string NothingToPlay(const TypeInfo& t) {
    (void)t;
    return "";
  }
  // The walk's steps, in order.
  virtual void Play() = 0;
  // What the walk found. A refusal heard that no step's failure took fails the test, and one the
  // values known at plan decide fails the walk at kKnownAtPlan.
  Outcome Finish();

 protected:
  const Walked& walked() const { return w_; }
  const TypeInfo& t() const { return *w_.type; }
  const LoadedExample& ex() const { return w_.loaded; }
  // The example as its page shows it, as the driver's JSON.
  const std::string& config() const { return config_; }
  // The walk's plug-in (WalkPlanning), which hears the walk's refusals while the walk lives.
  Planning& p();
  // A driver on the walk's plug-in; every wait of the plug-in (polls, back-offs) passes in virtual
  // time at once, on one clock for the walk. The one way a walk makes its drivers, so that each
  // takes options(); a driver the walk plays on again from nothing takes Renew() and an empty
  // state() instead of a new one.
  tfdriver::Driver NewDriver();
  // The options every NewDriver takes.
  tfdriver::Options& options() { return options_; }
  // New fakes of every product under the plug-in (docsgen::Renew): nothing the old ones held is
  // held any longer.
  void Renew(std::optional<fakeplatform::Seeds> seeds = fakeplatform::Seeds::kFirst, bool example_reads = false);

  // Keeps `how` as the failure of the step `at` (the first one of each name), after the refusals
  // no declared rule made that were heard since the last failure; true when `how` is one.
  bool Check(const std::string& at, std::string how);
  // The same for a play's outcome: only a failure is one.
  bool Check(const std::string& at, const PlayOutcome& o) {
    return Check(at, o.failed() ? o.how : std::string());
  }
  // Whether the walk's tables name the step `at` of the type: a value played there is played
  // alone, since a batch it fails would be played again in halves.
  bool Excepted(const std::string& at) const;
  // A line of what became of `what` (empty: of the whole type).
  void Line(const std::string& what, const std::string& how);

  // Every case of `cases` settled in batches (Batches, Settle), but those the tables name (by the
  // case's Name(): Excepted), which `alone` plays one at a time after them.
  template <typename Case, typename Together, typename Alone>
  void InBatches(const std::vector<const Case*>& cases, const Together& together, const Alone& alone) {
    InBatches(cases, [](const Case& c) { return c.Name(); }, together, alone);
  }
  // The same, where a case's step in the tables is `name_of(case)`: a walk that plays one value
  // at several steps (an argument unknown at create, at change, alone) names the value after the
  // step it plays, so that an entry plays alone only the value at the step it names, and the
  // value is batched at every other step.
  template <typename Case, typename NameOf, typename Together, typename Alone>
  void InBatches(const std::vector<const Case*>& cases, const NameOf& name_of, const Together& together,
                 const Alone& alone);

  // The refusals heard since the last failure or the last take, taken.
  std::vector<Refusal> TakeHeard();
  // Those refusals, dropped: the play that heard them is played again, or said how it failed.
  void ForgetHeard() { TakeHeard(); }
  // Why the first of `heard` that the configuration alone explains was refused (Refusal::
  // Unexplained, with its type, step and message), a line each; empty when none.
  static std::string Unexplained(const std::vector<Refusal>& heard);

 private:
  const Walked& w_;
  const Exceptions& tables_;
  const std::string config_;
  Planning* p_ = nullptr;
  tfdriver::Options options_;
  Outcome out_;
  std::mutex heard_mu_;
  std::vector<Refusal> heard_;
  std::set<std::string> known_at_plan_;
};

// Loads the type (LoadForWalk), plays the walk `make` makes over it in its example's folder (a
// copy of it, but for a resource, so that what a read writes stays out of the checkout), prints
// each of its lines as "[ <tag> ] <type>...", and weighs what failed against `tables`: a test
// failure for what fails without an entry and for every entry that no longer applies; else the
// case is skipped, saying how, where entries cover a failure, or where the walk has nothing to play.
// A walk that played the type and gave neither a line nor a failure fails at the step "verdict".
void RunWalk(Kind kind, const std::string& name, const Exceptions& tables, std::string_view tag,
             const std::function<std::string(const TypeInfo&)>& nothing_to_play,
             const std::function<std::unique_ptr<Walk>(const Walked&, const Exceptions&)>& make);
template <typename W>
void RunWalk(Kind kind, const std::string& name, const Exceptions& tables, std::string_view tag) {
  RunWalk(kind, name, tables, tag, &W::NothingToPlay,
          [](const Walked& w, const Exceptions& t) { return std::make_unique<W>(w, t); });
}

// ---- values played in batches ----

// `cases` (each with the `address` of its block and `where` it is in the configuration's JSON) in
// groups that can be written at once: none at or within another of its group, nor two that a kind
// of case says must be played apart (`Apart(a, b)`, found beside the case's type), each in the
// first group it fits.
template <typename Case>
std::vector<std::vector<const Case*>> Batches(const std::vector<const Case*>& cases) {
  std::vector<std::vector<const Case*>> out;
  for (const Case* c : cases) {
    size_t level = 0;
    for (size_t b = 0; b < out.size(); ++b) {
      for (const Case* d : out[b]) {
        if (d->address == c->address && (Within(c->where, d->where) || Within(d->where, c->where))) level = b + 1;
        if constexpr (requires { Apart(*c, *d); }) {
          if (Apart(*c, *d)) level = b + 1;
        }
      }
    }
    if (level == out.size()) out.emplace_back();
    out[level].push_back(c);
  }
  return out;
}

// Settles every case of `cases`: `together` plays a group at once and says whether it passed
// (settling each of it); where it did not, each half is settled again, down to one case, which
// `alone` settles. A failing value among n costs some 2 log2(n) plays of groups instead of a play
// of every other value alone.
template <typename Case, typename Together, typename Alone>
void Settle(const std::vector<const Case*>& cases, const Together& together, const Alone& alone) {
  if (cases.empty()) return;
  if (cases.size() == 1) return alone(*cases.front());
  if (together(cases)) return;
  const auto half = cases.begin() + static_cast<std::ptrdiff_t>(cases.size() / 2);
  Settle(std::vector<const Case*>(cases.begin(), half), together, alone);
  Settle(std::vector<const Case*>(half, cases.end()), together, alone);
}

template <typename Case, typename NameOf, typename Together, typename Alone>
void Walk::InBatches(const std::vector<const Case*>& cases, const NameOf& name_of, const Together& together,
                     const Alone& alone) {
  std::vector<const Case*> batched, lone;
  for (const Case* c : cases) (Excepted(name_of(*c)) ? lone : batched).push_back(c);
  for (const std::vector<const Case*>& batch : Batches(batched)) Settle(batch, together, alone);
  for (const Case* c : lone) alone(*c);
}

// A walk's case name in gtest's: the type's name where it walks one kind, else the type's name
// after its kind's ("resource_<name>", "data_<name>", "action_<name>").
struct CaseName {
  std::string operator()(const ::testing::TestParamInfo<std::string>& info) const;
  std::string operator()(const ::testing::TestParamInfo<Named>& info) const;
};

}  // namespace tivrak::docsgen::lifecycle
