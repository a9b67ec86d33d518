// Every rule a served type declares (tfplugin/value/rules.h), broken on purpose: the walks before
// play the example's literals and its second configuration, so a branch the example does not take
// stays unwalked. From each rule's declaration the walk builds a configuration that breaks it (a
// structured rule from its parts, a named check by trying values for what it is about against the
// check itself, in process) and plays it on the walks' one runner (docsgen/walk.h):
//
// - known, the rule refuses it at the step it declares (validate, plan or apply; an update for a
//   rule that reads the stored object), at the attribute it names, with its own words, and no write
//   of the type's reaches the platform;
// - its inputs known only after apply (through `terraform_data`, as docsgen/unknowns.h writes them),
//   all at once and, of several, each alone with the others known: nothing is refused at plan, and
//   the apply refuses it before the type writes anything; but where the rule refuses it whatever
//   value the unknown one takes, the values the plan knows decide it, and the plan refuses it, also
//   where that value comes from a parent the example wires it to, changed in the same apply, so
//   that nothing of the parent's is written first.
//
// Rules that touch different arguments are broken in one configuration, and a rule of the validate
// step is only validated. A rule the platform's answer decides (Rule::Asks) is left out: no
// configuration breaks it without the platform. What a type cannot pass is named below with its
// reason; an entry that passes fails the test until it goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "docsgen/lifecycle/breaker.h"
#include "docsgen/lifecycle/late.h"
#include "docsgen/lifecycle/parents.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/sentences.h"
#include "docsgen/references.h"
#include "docsgen/walk.h"
#include "testing/hcl/hcl.h"
#include "testing/tfdriver/command.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/json.h"
#include "tfplugin/server/forwarding.h"
#include "tfplugin/value/rules.h"
#include "tfplugin/value/rules_heard.h"

namespace tivrak::docsgen {
namespace {

namespace value = tfplugin::value;
namespace server = tfplugin::server;
using lifecycle::Argument;
using lifecycle::Break;
using lifecycle::Breaker;
using lifecycle::Candidate;
using lifecycle::CaseName;
using lifecycle::Edited;
using lifecycle::EveryArgument;
using lifecycle::Exception;
using lifecycle::Exceptions;
using lifecycle::Failed;
using lifecycle::Json;
using lifecycle::Late;
using lifecycle::PlayOutcome;
using lifecycle::Pointer;
using lifecycle::RegisterTables;
using lifecycle::RequestText;
using lifecycle::Rewired;
using lifecycle::RunWalk;
using lifecycle::ShardedByProduct;
using lifecycle::StepOf;
using lifecycle::Tables;
using lifecycle::Unheld;
using lifecycle::Walk;
using lifecycle::Walked;
using lifecycle::WithLate;
using lifecycle::WritesOf;
using value::RuleStep;

// `p` without its steps into a list's elements: a toolkit names the element of a block of one
// ("network[0].port") where the rule's view names the block ("network.port").
std::optional<value::AttributePath> Unindexed(const std::optional<value::AttributePath>& p) {
  if (!p) return p;
  value::AttributePath out;
  for (const value::PathStep& s : p->steps()) {
    if (s.kind == value::PathStep::Kind::kAttribute) out = out.Attr(s.name);
    if (s.kind == value::PathStep::Kind::kStringKey) out = out.Key(s.name);
  }
  return out;
}

// Whether `got` holds an error the type's own rule made like `want`: at the type's block, at its
// path, with its summary (or, `leading`, beginning with it).
bool Refuses(const std::vector<tfdriver::Problem>& got, const std::string& address,
             const value::Diagnostic& want, bool leading = false) {
  return std::any_of(got.begin(), got.end(), [&](const tfdriver::Problem& p) {
    const bool words = leading ? p.summary.starts_with(want.summary) : p.summary == want.summary;
    return p.from_provider && p.by_rule && p.address == address && words &&
           Unindexed(p.path) == Unindexed(want.attribute);
  });
}

std::string Expected(const value::Diagnostics& d) {
  std::string out;
  for (const value::Diagnostic& e : d) {
    out += "  \"" + e.summary + "\" at " +
           (e.attribute ? e.attribute->ToString() : std::string("the block")) + "\n";
  }
  return out;
}

// The summaries each declared rule refuses with while it lives, by the rule's sentence, as the
// plug-in's rules say whose each refusal is.
class HeardRefusals {
 public:
  HeardRefusals()
      : before_(value::HearRefusals([this](const value::Rule& by, const value::Diagnostic& e) {
          std::lock_guard hold(mu_);
          by_[by.Sentence()].insert(e.summary);
        })) {}
  ~HeardRefusals() { value::HearRefusals(before_); }
  HeardRefusals(const HeardRefusals&) = delete;
  HeardRefusals& operator=(const HeardRefusals&) = delete;

  std::set<std::string> Of(const std::string& sentence) const {
    std::lock_guard hold(mu_);
    const auto it = by_.find(sentence);
    return it == by_.end() ? std::set<std::string>() : it->second;
  }

 private:
  mutable std::mutex mu_;
  std::map<std::string, std::set<std::string>> by_;
  const value::RefusalHearer before_;
};

// `cfg` without the block at `address`.
Json Without(Json cfg, const std::string& address) {
  if (const std::optional<Pointer> body = lifecycle::BodyAt(cfg, address))
    cfg.at(body->parent_pointer()).erase(body->back());
  return cfg;
}

// ---- the plug-in, watched ----

// The writes that reached the platform while the walked type planned or applied what it refused,
// each "METHOD path": the call of the object the refusal is of, not of another block of its type.
struct Writes {
  std::mutex mu;
  std::vector<std::string> seen;
};

// The walk's plug-in, keeping the writes that reach the platform while the walked type plans or
// applies what it refuses (one call at a time: the walk's driver plays with parallelism 1).
class Watched final : public server::ForwardingServer {
 public:
  Watched(std::shared_ptr<server::ProviderServer> inner, const fakeplatform::FakePlatform& fp,
          std::string type, std::shared_ptr<Writes> writes)
      : ForwardingServer(std::move(inner)), fp_(fp), type_(std::move(type)), writes_(std::move(writes)) {}

  server::PlanResourceChangeResponse PlanResourceChange(
      const Context& ctx, const server::PlanResourceChangeRequest& req) override {
    const size_t since = fp_.RequestCount();
    server::PlanResourceChangeResponse r = ForwardingServer::PlanResourceChange(ctx, req);
    if (req.type_name == type_ && r.diagnostics.HasError()) Keep(since);
    return r;
  }
  server::ApplyResourceChangeResponse ApplyResourceChange(
      const Context& ctx, const server::ApplyResourceChangeRequest& req) override {
    const size_t since = fp_.RequestCount();
    server::ApplyResourceChangeResponse r = ForwardingServer::ApplyResourceChange(ctx, req);
    if (req.type_name == type_ && r.diagnostics.HasError()) Keep(since);
    return r;
  }

 private:
  void Keep(size_t since) {
    std::lock_guard hold(writes_->mu);
    for (const fakeplatform::RecordedRequest& w : WritesOf(fp_, since))
      writes_->seen.push_back(RequestText(w));
  }

  const fakeplatform::FakePlatform& fp_;
  std::string type_;
  std::shared_ptr<Writes> writes_;
};

// ---- the walk ----

// The walk's steps of a rule, as its tables name them: broken by no configuration it builds, or
// refused known, with its inputs known only after apply, and replaced at apply.
constexpr const char* kRule = "rule";
constexpr const char* kRefusal = "refusal";
constexpr const char* kRefusalAtApply = "refusal at apply";
constexpr const char* kClauses = "clauses";

constexpr const char* kReplacementAtApply = "replacement at apply";
// Refused at plan with its input unknown, where the values the plan knows decide it.
constexpr const char* kRefusalDecided = "refusal at plan of what the known values decide";
// Of a break of several inputs, with the one named unknown alone; and with the one named coming
// from the parent it is wired to.
std::string AloneStep(const std::string& input) { return "refusal with " + input + " alone unknown"; }
std::string FromParentStep(const std::string& input, const std::string& parent) {
  return "refusal with " + input + " from " + parent;
}

// What the tables name a rule by: what declares it (its kind, what it is about, within which
// block, and what its condition reads), so that its sentence is written only where it is declared.
// A check about nothing in particular goes by the arguments its sentence names; one about more
// than three by the first of them, so that a path more or less keeps its name. Rules of a type that
// come to one name are told apart by their order: "check of port (2)".
std::string RuleKey(const value::Rule& r, const Breaker& b) {
  using K = value::Rule::Kind;
  std::string out;
  switch (r.kind()) {
    case K::kRequiredWith:
      out = "required with";
      break;
    case K::kTogether:
      out = "together";
      break;
    case K::kRequiredWhen:
      out = "required";
      break;
    case K::kRefusedWhen:
      out = "refused";
      break;
    case K::kNotChangeable:
      out = "not changeable";
      break;
    case K::kCheck:
      out = "check of";
      break;
  }
  std::vector<std::string> about = b.candidates().About(r);
  if (about.size() > 3) about = {about.front() + " and more"};
  if (r.kind() == K::kCheck && about.empty()) out = "check";
  for (size_t i = 0; i < about.size(); ++i) out += (i ? ", " : " ") + about[i];
  if (const value::When* w = r.when()) {
    std::vector<std::string> read;
    w->Paths(read);
    if (w->IsCreating()) out += " to create";
    for (size_t i = 0; i < read.size(); ++i) out += (i ? ", " : " when ") + r.Qualified(read[i]);
  }
  return out;
}

// The second configuration's values of the block at `address`, by display path: what a made
// block's other members take, so that their own checks do not refuse it first.
std::map<std::string, Json> GivenAt(const lifecycle::Given& given, const std::string& address) {
  std::map<std::string, Json> out;
  for (const auto& [at, v] : given) {
    if (at.first == address) out.emplace(at.second, v);
  }
  return out;
}

class Broken : public Walk {
 public:
  Broken(const Walked& w, const Tables& tables)
      : Walk(w, tables),
        breaker_(t(), Json::parse(config()), ex().main_addresses.front(), EveryArgument(ex(), t()),
                 GivenAt(w.given_every, ex().main_addresses.front())),
        run_(breaker_.run()),
        address_(breaker_.address()) {
    options().parallelism = 1;
  }

  // A named check of the schema-map toolkit's plan or apply reads the toolkit's own plan (the
  // change it plans, the stored ID), which no view of values outside it has.
  bool ReadsTheToolkitsPlan(const value::Rule& r) const {
    return t().zero_is_unset && r.kind() == value::Rule::Kind::kCheck && !r.RunsAt(RuleStep::kValidate);
  }

  static std::string NothingToPlay(const TypeInfo& t) {
    const bool any =
        std::any_of(t.declared.begin(), t.declared.end(), [](const value::Rule& r) { return !r.asks(); });
    return any ? "" : "declares no rule a configuration breaks";
  }

  void Play() override {
    std::map<std::string, int> named;
    for (const value::Rule& r : t().declared) {
      const std::string key = RuleKey(r, breaker_);
      const int n = ++named[key];
      keys_[&r] = n == 1 ? key : key + " (" + std::to_string(n) + ")";
    }
    for (const value::Rule& r : t().declared) {
      if (r.kind() != value::Rule::Kind::kCheck || r.asks() || !lifecycle::SaysSeveralThings(r.Sentence()))
        continue;
      Check(StepOf(kClauses, keys_.at(&r)),
            r.Sentence() + "\nsays several things, which the walk breaks once: declare each a rule of its own "
                           "(RequiredWhen, RefusedWhen, or a check that says one)");
    }
    // A candidate of a later step is tried against the plug-in's validate before it is played.
    tfdriver::Driver validating = NewDriver();
    std::map<std::string, bool> validated;  // by the configuration: rules try the same ones
    const auto valid = [&](const Json& cfg) {
      const std::string text = cfg.dump();
      const auto known = validated.find(text);
      if (known != validated.end()) return known->second;
      return validated[text] = validating.Validate(text).ok();
    };
    const Breaker::Admits validates = [&](const Candidate& c) {
      const Json made = Edited(run_, c.edits);
      return (!c.update() || valid(made)) && valid(Edited(made, c.changes));
    };
    std::vector<Break> breaks;
    std::vector<const value::Rule*> under_plan;
    for (const value::Rule& r : t().declared) {
      if (r.asks()) {
        Line(r.Sentence(), "left out: the platform's answer decides it");
        continue;
      }
      std::string why;
      if (std::optional<Break> b = breaker_.BreakOf(r, &why, validates)) {
        breaks.push_back(std::move(*b));
      } else if (ReadsTheToolkitsPlan(r)) {
        under_plan.push_back(&r);
      } else {
        Check(StepOf(kRule, keys_.at(&r)),
              r.Sentence() + "\nno configuration the walk builds breaks it in process: " + why);
      }
    }
    const size_t judged = breaks.size();
    for (const value::Rule* r : under_plan) {
      std::string why;
      if (std::optional<Break> b = BreakUnderPlan(*r, validates, &why)) {
        breaks.push_back(std::move(*b));
      } else {
        Check(StepOf(kRule, keys_.at(r)),
              r->Sentence() +
                  "\nno configuration the walk builds is refused by it under the driver's plan: " + why);
      }
    }
    for (Kept* k : {&creating_, &updating_, &fresh_}) k->driver = nullptr;
    std::vector<const Break*> all;
    for (size_t i = 0; i < judged; ++i) all.push_back(&breaks[i]);
    PlayInGroups(all, [&](const std::vector<const Break*>& g, bool alone) { return PlayKnown(g, alone); });
    std::vector<const Break*> late, replaced;
    for (const Break& b : breaks) {
      if (b.inputs.empty()) {
        Line(b.sentence, "no input to give unknown: it breaks by what it leaves out");
      } else if (b.rule->replaced_while_unknown()) {
        replaced.push_back(&b);
      } else {
        Defer(b, late);
      }
    }
    PlayInGroups(late, [&](const std::vector<const Break*>& g, bool alone) { return PlayUnknown(g, alone); });
    FromParents(late);
    PlayInGroups(replaced,
                 [&](const std::vector<const Break*>& g, bool alone) { return PlayReplaced(g, alone); });
  }

 private:
  // ---- a check of the schema-map toolkit's plan, under the driver ----

  // The candidates of such a check played at most, creates and updates apart: each a plan of the
  // example on a driver kept for them, or, for a check of the apply step, an apply on new fakes.
  // A create of a check of the apply step is planned first on the kept driver, as many as a check
  // of the plan step plays: one refused there never reaches the check, and costs no apply.
  static constexpr size_t kPlansPerCheck = 6, kAppliesPerCheck = 2;

  // A check of the schema-map toolkit's plan or apply reads what only that step holds (the change
  // it plans, the stored object), so its candidates are played under the driver, where it runs:
  // each that the plug-in validates and that no other rule refuses in process, until the check
  // refuses one there (UnderPlan). Its known play is that one.
  std::optional<Break> BreakUnderPlan(const value::Rule& r, const Breaker::Admits& validates,
                                      std::string* why) {
    const std::vector<Candidate> candidates = breaker_.InPlayOrder(r);
    if (candidates.empty()) {
      *why = lifecycle::kNoConfiguration;
      return std::nullopt;
    }
    const RuleStep step = r.RunsAt(RuleStep::kPlan) ? RuleStep::kPlan : RuleStep::kApply;
    // What its sentence states, played first, costs none of the others' plays.
    const size_t stated = breaker_.candidates().Of(r).stated;
    const size_t plays = step == RuleStep::kApply ? kAppliesPerCheck : kPlansPerCheck;
    const size_t limit[2] = {plays + stated, plays};  // creates, updates
    size_t played[2] = {0, 0};
    size_t planned = 0, refused_at_plan = 0;  // creates of a check of the apply step, planned first
    std::vector<Candidate> tried;
    std::optional<Played> found = lifecycle::FirstBreak<Played>(candidates, [&](const Candidate& c, bool) {
      std::optional<Played> none;
      if (played[c.update()] == limit[c.update()]) return none;
      const Candidate effective{Unheld(c, run_), c.changes};
      if (std::any_of(tried.begin(), tried.end(), [&](const Candidate& o) {
            return o.edits == effective.edits && o.changes == effective.changes;
          }))
        return none;
      tried.push_back(effective);
      if (breaker_.RefusedBefore(r, RuleStep::kApply, c) || !validates(c)) return none;
      if (step == RuleStep::kApply && !c.update()) {
        if (planned == kPlansPerCheck + stated) return none;
        ++planned;
        if (!PlanAccepts(c)) {
          ++refused_at_plan;
          return none;
        }
      }
      ++played[c.update()];
      std::optional<Played> p = UnderPlan(r, step, c);
      ForgetHeard();  // what refused a candidate that broke nothing
      return p;
    });
    if (found) return Judged(std::move(*found));
    *why = std::to_string(played[0] + played[1] + refused_at_plan) + " " + lifecycle::kNoneRefused;
    return std::nullopt;
  }

  // Whether the plan of the create `c` on the kept driver goes through.
  bool PlanAccepts(const Candidate& c) {
    tfdriver::Driver* d = DriverFor(c, false);
    if (!d) return false;
    const bool ok = d->Plan(Edited(run_, c.edits).dump()).ok();
    ForgetHeard();  // what refused it at plan breaks nothing of this check
    return ok;
  }

  // A driver kept for the plans of candidates of one kind, and the writes its plug-in keeps.
  struct Kept {
    std::unique_ptr<tfdriver::Driver> driver;
    std::shared_ptr<Writes> writes;
  };

  // The driver `c` is played on: for a plan of a create, one on the platform as the walk began,
  // and of an update of the example, one that applied it, each kept for the next such plan; a new
  // one on new fakes for anything else, which the kept update's driver does not outlive. None
  // where the example does not apply.
  tfdriver::Driver* DriverFor(const Candidate& c, bool applies) {
    const bool keep = !applies && (!c.update() || c.edits.empty());
    Kept& k = !keep ? fresh_ : c.update() ? updating_ : creating_;
    if (!keep || !k.driver) {
      Renew();
      if (&k != &updating_) updating_.driver = nullptr;  // its objects are not on the new fakes
      k.driver = std::make_unique<tfdriver::Driver>(WatchedServer(), options());
      k.writes = writes_;
      if (c.update() && !k.driver->Apply(Edited(run_, c.edits).dump()).ok()) {
        k.driver = nullptr;
        return nullptr;
      }
    }
    writes_ = k.writes;
    return k.driver.get();
  }

  // `c` played at `step` under the driver (an update from the example applied): a break of `r`
  // where `r` itself refuses it there (as the plug-in's rules say whose refusal each is), with
  // that play, and whether `r` alone refused it.
  struct Played {
    Break b;
    tfdriver::RunResult run;
    std::vector<std::string> writes;
    bool alone;  // no other check refused it
  };
  std::optional<Played> UnderPlan(const value::Rule& r, RuleStep step, const Candidate& candidate) {
    tfdriver::Driver* d = DriverFor(candidate, step == RuleStep::kApply);
    if (!d) return std::nullopt;
    const Candidate c = Resolved(candidate, *d);
    const Json next = Edited(Edited(run_, c.edits), c.changes);
    const HeardRefusals heard;
    writes_->seen.clear();
    tfdriver::RunResult run = d->Plan(next.dump());
    if (step == RuleStep::kApply) {
      if (!run.ok()) return std::nullopt;
      writes_->seen.clear();
      run = d->Apply(next.dump());
    }
    const std::set<std::string> refused = heard.Of(r.Sentence());  // r's refusals' summaries
    Break b{.rule = &r, .sentence = r.Sentence(), .step = step, .how = c, .inputs = lifecycle::InputsOf(c)};
    const std::vector<tfdriver::Problem> errors = run.Errors();
    for (const tfdriver::Problem& p : errors) {
      if (p.from_provider && p.by_rule && p.address == address_ && refused.count(p.summary))
        b.expected.push_back(value::Diagnostic::Error(p.summary, "", p.path));
    }
    // A candidate another check refuses too breaks more than this rule: with its inputs unknown,
    // that other check would still refuse it at plan.
    const bool alone = std::all_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& p) {
      return p.address != address_ || (p.by_rule && refused.count(p.summary));
    });
    if (b.expected.empty()) return std::nullopt;
    return Played{std::move(b), std::move(run), writes_->seen, alone};
  }
  // `c` writing what it writes as stored as `d` holds the walked object.
  Candidate Resolved(const Candidate& c, const tfdriver::Driver& d) const {
    return breaker_.Resolved(c, d.StateValue(address_).value_or(value::Value()));
  }
  // Judged known (refused before any write of the type) by its play.
  Break Judged(Played p) {
    Judge({&p.b}, p.run, p.writes, true, true, p.b.step == RuleStep::kPlan ? "at plan" : "at apply");
    return std::move(p.b);
  }

  // ---- the plays ----

  // Breaks played together where they touch different arguments and each still refuses in
  // process; a group that fails is played again one break at a time.
  template <typename PlayFn>
  void PlayInGroups(const std::vector<const Break*>& breaks, const PlayFn& play) {
    std::vector<std::vector<const Break*>> groups;
    for (const Break* b : breaks) {
      bool placed = false;
      for (std::vector<const Break*>& g : groups) {
        if (g.front()->update() != b->update() || g.front()->step != b->step ||
            DeferralOf(g.front()).decided != DeferralOf(b).decided)
          continue;
        if (!std::all_of(g.begin(), g.end(), [&](const Break* o) { return Disjoint(o->how, b->how); }))
          continue;
        std::vector<const Break*> with = g;
        with.push_back(b);
        if (!breaker_.StillRefused(with)) continue;
        g = std::move(with);
        placed = true;
        break;
      }
      if (!placed) groups.push_back({b});
    }
    for (const std::vector<const Break*>& g : groups) {
      if (g.size() == 1) {
        play(g, true);
      } else if (!play(g, false)) {
        ForgetHeard();  // played again alone, each says how it fails
        for (const Break* b : g) play({b}, true);
      }
    }
  }

  // The plug-in watched, as a driver makes it: writes_ holds its writes from now on.
  std::function<std::shared_ptr<server::ProviderServer>()> WatchedServer() {
    writes_ = std::make_shared<Writes>();
    return [inner = p().server, fp = &p().fp, type = t().name, writes = writes_] {
      return std::make_shared<Watched>(inner, *fp, type, writes);
    };
  }
  tfdriver::Driver WatchedDriver() { return tfdriver::Driver(WatchedServer(), options()); }

  // Whether the run refused each break of `group` as its rule does; each that it did not, or that
  // a write reached the platform before, fails at `step` (alone) or makes the group fail.
  bool Judge(const std::vector<const Break*>& group, const tfdriver::RunResult& r,
             const std::vector<std::string>& writes, bool alone, bool known, const std::string& at) {
    const std::vector<tfdriver::Problem> errors = r.Errors();
    std::vector<std::string> failed(group.size());
    for (size_t i = 0; i < group.size(); ++i) {
      const Break& b = *group[i];
      std::string misplaced;
      for (const value::Diagnostic& want : b.expected) {
        if (known && misplaced.empty()) misplaced = lifecycle::Misplaced(*b.rule, want.attribute);
      }
      if (!misplaced.empty()) {
        failed[i] = misplaced + ":\n" + Expected(b.expected) + r.Report();
      } else if (!std::all_of(b.expected.begin(), b.expected.end(), [&](const value::Diagnostic& want) {
                   return Refuses(errors, address_, want, b.reads_references);
                 })) {
        failed[i] = "not refused " + at + " by the rule, which refuses in process:\n" + Expected(b.expected) +
                    r.Report();
      } else if (!writes.empty()) {
        failed[i] =
            "writes of the type reached the platform before the refusal:\n" + Lines(writes) + r.Report();
      }
    }
    return Settled(group, failed, alone, known, at);
  }

  // Each break of the group passed (refused `at`, its failure empty) or failed as `failed` says;
  // where one failed of a group played together, none is said yet. Whether all passed.
  bool Settled(const std::vector<const Break*>& group, const std::vector<std::string>& failed, bool alone,
               bool known, const std::string& at) {
    const bool all =
        std::all_of(failed.begin(), failed.end(), [](const std::string& f) { return f.empty(); });
    if (!all && !alone) return false;
    for (size_t i = 0; i < group.size(); ++i) {
      const Break& b = *group[i];
      if (failed[i].empty()) {
        Line(b.sentence, "refused " + at + ", " + (known ? "known" : DeferralOf(&b).what));
      } else {
        Check(StepFor(b, known), b.sentence + "\n" + failed[i]);
      }
    }
    return all;
  }

  // Fails each break of the group (alone) with `how`, or says the group failed.
  bool Fail(const std::vector<const Break*>& group, bool alone, bool known, const std::string& how) {
    if (alone) {
      for (const Break* b : group) Check(StepFor(*b, known), b->sentence + "\n" + how);
    }
    return false;
  }

  // The group known: refused at its step (validated only, for the validate step), not before it.
  bool PlayKnown(const std::vector<const Break*>& group, bool alone) {
    const Break& head = *group.front();
    const Candidate c = *Breaker::Combined(group);
    const Json made = Edited(run_, c.edits);
    const Json next = Edited(made, c.changes);
    if (head.step == RuleStep::kValidate) {
      tfdriver::Driver d = WatchedDriver();
      return Judge(group, d.Validate(next.dump()), {}, alone, true, "at validate");
    }
    Renew();
    tfdriver::Driver d = WatchedDriver();
    if (head.update()) {
      if (std::string h = Failed(d.Apply(made.dump())); !h.empty()) {
        return Fail(group, alone, true, "the configuration it is changed from does not apply:\n" + h);
      }
    } else if (head.step == RuleStep::kPlan) {
      const tfdriver::RunResult v = d.Validate(next.dump());
      if (!v.ok())
        return Fail(group, alone, true, "refused at validate, before its step (plan):\n" + v.Report());
    }
    if (head.step == RuleStep::kApply) {
      const tfdriver::RunResult planned = d.Plan(next.dump());
      if (!planned.ok())
        return Fail(group, alone, true, "refused before its step (apply):\n" + planned.Report());
      writes_->seen.clear();
      const tfdriver::RunResult r = d.Apply(next.dump());
      return Judge(group, r, writes_->seen, alone, true, "at apply");
    }
    writes_->seen.clear();
    const tfdriver::RunResult r = d.Plan(next.dump());
    return Judge(group, r, writes_->seen, alone, true, "at plan");
  }

  // The group's configuration with its inputs given through terraform_data, where `d` applied the
  // configuration it is changed from (for an update); none, saying why, where that does not apply.
  std::optional<Json> WithInputsLate(const std::vector<const Break*>& group, tfdriver::Driver& d,
                                     std::string* why) {
    Candidate c = *Breaker::Combined(group);
    const Json made = Edited(run_, c.edits);
    if (group.front()->update()) {
      if (std::string h = Failed(d.Apply(made.dump())); !h.empty()) {
        *why = "the configuration it is changed from does not apply:\n" + h;
        return std::nullopt;
      }
      c = Resolved(c, d);  // what is written as stored, as this create stored it
    }
    Json next = Edited(made, c.changes);
    std::vector<Late> late;
    for (const Break* b : group) {
      for (const Pointer& p : b->inputs) {
        if (!next.contains(p)) continue;  // stored as nothing by this create
        // Its shape, where the walk knows it, so that an object's value names every member.
        const std::vector<Argument>& every = breaker_.builder().every();
        const auto known =
            std::find_if(every.begin(), every.end(), [&](const Argument& e) { return e.where == p; });
        late.push_back({known != every.end() ? *known : Argument{.where = p}, next.at(p)});
      }
    }
    return WithLate(next, late);
  }

  // The group with its inputs known only after apply: nothing refused at plan, the apply refuses
  // before the type writes; where the values the plan knows decide it, the plan refuses it.
  bool PlayUnknown(const std::vector<const Break*>& group, bool alone) {
    Renew();
    tfdriver::Driver d = WatchedDriver();
    std::string why;
    const std::optional<Json> next = WithInputsLate(group, d, &why);
    if (!next) return Fail(group, alone, false, why);
    if (DeferralOf(group.front()).decided) return PlayDecided(group, alone, d, *next);
    const HeardRefusals heard;
    const tfdriver::RunResult planned = d.Plan(next->dump());
    if (!planned.ok()) {
      // One input unknown alone, the others known may be what another rule refuses, where the break
      // could take nothing that rule takes: its inputs all unknown are played.
      const Break& b = *group.front();
      if (const std::string by = RefusedByAnother(planned, b, heard);
          alone && group.size() == 1 && DeferralOf(&b).one_of_several && !by.empty()) {
        Line(b.sentence,
             DeferralOf(&b).what + ": not played, another rule refuses what it knows (\"" + by + "\")");
        return true;
      }
      return Fail(group, alone, false, "refused at plan, its inputs unknown:\n" + planned.Report());
    }
    writes_->seen.clear();
    const tfdriver::RunResult r = d.Apply(next->dump());
    return Judge(group, r, writes_->seen, alone, false, "at apply");
  }

  // The group, each with an input unknown that the values the plan knows decide (DecidedWithout),
  // in `next` on `d`: the plan refuses each by its rule, and nothing is written.
  bool PlayDecided(const std::vector<const Break*>& group, bool alone, tfdriver::Driver& d,
                   const Json& next) {
    const HeardRefusals heard;
    writes_->seen.clear();
    const tfdriver::RunResult r = d.Plan(next.dump());
    std::vector<std::string> failed(group.size());
    for (size_t i = 0; i < group.size(); ++i) {
      const Break& b = *group[i];
      if (!RefusedByItsRule(r, b, heard)) {
        std::vector<std::string> values;
        for (const Json& v : breaker_.ValuesAt(b, b.inputs.front())) values.push_back(v.dump());
        failed[i] = "not refused at plan by the rule, which refuses it in process whatever value " +
                    NameOf(b, b.inputs.front()) + " takes of " + Join(values, ", ") + "\n" + r.Report();
      } else if (!writes_->seen.empty()) {
        failed[i] = "writes of the type reached the platform before the refusal:\n" + Lines(writes_->seen) +
                    r.Report();
      }
    }
    return Settled(group, failed, alone, false, "at plan");
  }

  // Whether an error of `r` at the walked object is one `b`'s rule made, as `heard` heard it.
  bool RefusedByItsRule(const tfdriver::RunResult& r, const Break& b, const HeardRefusals& heard) const {
    const std::set<std::string> refused = heard.Of(b.sentence);
    const std::vector<tfdriver::Problem> errors = r.Errors();
    return std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& p) {
      return p.from_provider && p.by_rule && p.address == address_ && refused.count(p.summary);
    });
  }

  // The summary of an error of `r` at the walked object where each is a declared rule's but none
  // `b`'s rule's, as `heard` heard them; empty where one is not.
  std::string RefusedByAnother(const tfdriver::RunResult& r, const Break& b,
                               const HeardRefusals& heard) const {
    const std::set<std::string> own = heard.Of(b.sentence);
    std::string first;
    for (const tfdriver::Problem& p : r.Errors()) {
      if (p.address != address_) continue;
      if (!p.by_rule || own.count(p.summary)) return "";
      if (first.empty()) first = p.summary;
    }
    return first;
  }

  // ---- with its inputs unknown ----

  // How a break is played with its inputs unknown: the step its failure is kept under, what its line
  // says of them, and whether the values the plan knows decide it.
  struct Deferral {
    std::string step = kRefusalAtApply;
    std::string what = "its inputs unknown at plan";
    bool decided = false;
    bool one_of_several = false;  // one input unknown alone, the others known
  };
  const Deferral& DeferralOf(const Break* b) const {
    static const Deferral kAll;
    const auto it = deferrals_.find(b);
    return it == deferrals_.end() ? kAll : it->second;
  }
  std::string StepFor(const Break& b, bool known) const {
    return StepOf(known ? kRefusal : DeferralOf(&b).step, keys_.at(b.rule));
  }

  // `b` played with its inputs unknown (to `out`): all at once, and, of several, each alone with the
  // others known (a break of its own); with one unknown, refused at plan where the values the plan
  // knows decide it whatever value that one takes (Breaker::DecidedWithout).
  void Defer(const Break& b, std::vector<const Break*>& out) {
    static constexpr const char* kDeciding = ", the values it knows deciding it";
    if (b.inputs.size() == 1 && breaker_.DecidedWithout(b, b.inputs.front())) {
      deferrals_[&b] = {kRefusalDecided, NameOf(b, b.inputs.front()) + " unknown at plan" + kDeciding, true};
    }
    out.push_back(&b);
    if (b.inputs.size() == 1) return;
    for (const Pointer& input : b.inputs) {
      Break& one = alone_.emplace_back(b);
      one.inputs = {input};
      const std::string name = NameOf(b, input);
      const bool decided = breaker_.DecidedWithout(b, input);
      deferrals_[&one] = {AloneStep(name), name + " alone unknown at plan" + (decided ? kDeciding : ""),
                          decided, true};
      out.push_back(&one);
    }
  }

  // The display path of `input` in `b`'s configuration ("traffic_target[1].precedence").
  std::string NameOf(const Break& b, const Pointer& input) const {
    for (const Argument& a :
         lifecycle::ArgumentsAt(Edited(Edited(run_, b.how.edits), b.how.changes), address_)) {
      if (a.where == input) return a.path;
    }
    return input.to_string();
  }

  // Each break of `deferred` the known values decide with one input unknown, where the example
  // wires that input to a parent (a managed block it declares): played with the input so wired and
  // the parent changed in the same apply (ChangesUnder), as a user changes both.
  void FromParents(const std::vector<const Break*>& deferred) {
    const std::vector<std::string> parents = lifecycle::Parents(run_, {address_});
    for (const Break* b : deferred) {
      if (!DeferralOf(b).decided || b->inputs.size() != 1) continue;
      const Pointer& input = b->inputs.front();
      if (!run_.contains(input) || !run_.at(input).is_string()) continue;
      const std::string wired = run_.at(input).get<std::string>();
      const std::vector<std::string> named = ReferencesIn(wired);
      if (named.size() != 1 || std::find(parents.begin(), parents.end(), named.front()) == parents.end())
        continue;
      const std::string& parent = named.front();
      const TypeInfo* pt = Served(Kind::kResource, parent.substr(0, parent.find('.')));
      if (!pt) continue;
      const std::string name = NameOf(*b, input);
      std::string line;
      const PlayOutcome o =
          FromParent(*b, input, parent, lifecycle::ChangesUnder(run_, parent, input, wired, *pt), &line);
      if (!Check(StepOf(FromParentStep(name, parent), keys_.at(b->rule)),
                 o.failed() ? b->sentence + "\n" + o.how : "") &&
          !line.empty())
        Line(b->sentence, line);
    }
  }

  // `b` with `input` as the example wires it to `parent` and the parent changed in one apply by each
  // of `changes` in turn, on new fakes, until one leaves the input unknown at plan so that the rule
  // refuses it: refused at plan, nothing of the parent's or the type's written. What its line says
  // (`line`) where it passed or no change left the input unknown.
  PlayOutcome FromParent(const Break& b, const Pointer& input, const std::string& parent,
                         const std::vector<Rewired>& changes, std::string* line) {
    const std::string from = NameOf(b, input) + " from " + parent;
    for (const Rewired& x : changes) {
      Renew();
      tfdriver::Driver d = NewDriver();
      const Json made = Edited(run_, b.how.edits);
      // A create's parent is changed in the apply that creates it.
      if (!d.Apply((b.update() ? made : Without(made, address_)).dump()).ok()) {
        ForgetHeard();  // the sweep's and the known play's to judge
        *line = "with " + from + ": what it is changed from does not apply";
        return {};
      }
      Json next = b.update() ? Edited(made, Resolved(b.how, d).changes) : made;
      next[input] = run_.at(input);
      next = Edited(std::move(next), x.edits);
      const HeardRefusals heard;
      const size_t since = p().fp.RequestCount();
      const tfdriver::RunResult r = d.Apply(next.dump());
      const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p().fp, since);
      if (!RefusedByItsRule(r, b, heard)) {
        ForgetHeard();  // left known, the change breaks nothing of this rule
        continue;
      }
      if (!writes.empty()) {
        return PlayOutcome::Failure(
            "refused by the rule only after writes reached the platform, with " + from + " (" + x.what +
            "), though the values the plan knows decide it:\n" + lifecycle::Shown(writes) + r.Report());
      }
      *line = "refused at plan with " + from + " (" + x.what + "), nothing written";
      return {};
    }
    *line = "with " + from + ": no change of it the walk makes leaves it unknown at plan";
    return {};
  }

  // How the plan and apply of `next` fail to replace the walked object; empty where they do.
  std::string Replacement(tfdriver::Driver& d, const Json& next) {
    const tfdriver::RunResult planned = d.Plan(next.dump());
    if (!planned.ok())
      return "refused at plan, its inputs unknown, where the rule says a replacement:\n" + planned.Report();
    const tfdriver::Change* change = planned.FindChange(address_);
    if (!change || !tfdriver::IsReplace(change->action)) {
      return "not replaced at plan, its inputs unknown, as the rule says:\n" + planned.Report();
    }
    // The value names what the fake may not hold, so the create may fail; not by a rule.
    const tfdriver::RunResult r = d.Apply(next.dump());
    const std::vector<tfdriver::Problem> errors = r.Errors();
    const bool refused = std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& p) {
      return p.by_rule && p.address == address_;
    });
    return refused
               ? "the replacement, its inputs unknown at plan, is refused by a rule at apply:\n" + r.Report()
               : "";
  }

  // The group of rules whose value known only at apply replaces the object (ReplacedWhileUnknown),
  // with their inputs so: the plan replaces it, and no rule refuses the apply.
  bool PlayReplaced(const std::vector<const Break*>& group, bool alone) {
    Renew();
    tfdriver::Driver d = WatchedDriver();
    std::string how;
    const std::optional<Json> next = WithInputsLate(group, d, &how);
    if (next) how = Replacement(d, *next);
    if (!how.empty() && !alone) return false;
    for (const Break* b : group) {
      if (how.empty()) {
        Line(b->sentence, "replaced at apply, its inputs unknown at plan, as it declares");
      } else {
        Check(StepOf(kReplacementAtApply, keys_.at(b->rule)), b->sentence + "\n" + how);
      }
    }
    return how.empty();
  }

  const Breaker breaker_;
  const Json& run_;
  const std::string& address_;
  std::map<const value::Rule*, std::string> keys_;  // RuleKey of each rule, told apart
  std::deque<Break> alone_;                         // of several inputs, one unknown alone
  std::map<const Break*, Deferral> deferrals_;      // Defer's, where not of all inputs undecided
  Kept creating_, updating_, fresh_;                // DriverFor's
  std::shared_ptr<Writes> writes_ = std::make_shared<Writes>();
};

// ---- the walk's own checks ----

TEST(RulesWalk, ARefusalCountsWhereTheTypesRuleMadeItAtItsPathInItsWords) {
  value::Diagnostic want =
      value::Diagnostic::Error("`port` must be set.", "", value::AttributePath().Attr("port"));
  const auto problem = [](const char* address, const char* summary, const char* path, bool by_rule) {
    tfdriver::Problem p;
    p.address = address;
    p.summary = summary;
    p.path = value::AttributePath().Attr(path);
    p.from_provider = true;
    p.by_rule = by_rule;
    return p;
  };
  struct Row {
    const char* what;
    tfdriver::Problem got;
    bool counts;
  };
  const std::vector<Row> rows = {
      {"the rule's refusal", problem("tivrak_x.a", "`port` must be set.", "port", true), true},
      {"unmarked", problem("tivrak_x.a", "`port` must be set.", "port", false), false},
      {"another object's", problem("tivrak_x.b", "`port` must be set.", "port", true), false},
      {"at another path", problem("tivrak_x.a", "`port` must be set.", "host", true), false},
      {"another rule's words", problem("tivrak_x.a", "`host` must be set.", "port", true), false},
  };
  for (const Row& r : rows) EXPECT_EQ(Refuses({r.got}, "tivrak_x.a", want), r.counts) << r.what;

  // Words read from a stored value the walk could not read end where that value goes on.
  want.summary = "`port` was ";
  EXPECT_TRUE(Refuses({problem("tivrak_x.a", "`port` was 80", "port", true)}, "tivrak_x.a", want, true));
  EXPECT_FALSE(Refuses({problem("tivrak_x.a", "`port` was 80", "port", true)}, "tivrak_x.a", want));
  EXPECT_FALSE(Refuses({problem("tivrak_x.a", "`host` was 80", "port", true)}, "tivrak_x.a", want, true));
}

// ---- what a type cannot pass ----

// One entry of a table: the type, the step (kRule, kRefusal, kRefusalAtApply,
// kReplacementAtApply, kClauses) of the rule it names by RuleKey, and why.
struct Entry {
  const char* type;
  const char* step;
  const char* rule;
  const char* reason;
  const char* fails_with = nullptr;
};
Exceptions TableOf(std::initializer_list<Entry> entries) {
  Exceptions out;
  for (const Entry& e : entries)
    out.emplace(e.type, Exception{StepOf(e.step, e.rule), e.reason, e.fails_with});
  return out;
}

// A setting whose example is the configuration-wide one (no `security_policy_id`): what the walk
// writes there gives it a policy, which replaces it, as its page says.
constexpr const char* kPolicyGiven =
    "the example leaves `security_policy_id` out (the configuration-wide setting), and giving it one "
    "replaces the resource (\"Setting it where it was left out, or leaving it out where it was set, "
    "replaces the resource\"): the configuration's setting and a policy's are two objects, so no update of "
    "a stored policy is there to refuse";
constexpr const char* kPolicyReplaced = "forces replacement: security_policy_id";

// What a type can never pass as this walk plays it, each with its reason.
const Exceptions& CannotTable() {
  static const Exceptions table = TableOf({
      {"tivrak_appsec_advanced_settings_attack_payload_logging", kRefusal,
       "not changeable security_policy_id", kPolicyGiven, kPolicyReplaced},
      {"tivrak_appsec_advanced_settings_evasive_path_match", kRefusal, "not changeable security_policy_id",
       kPolicyGiven, kPolicyReplaced},
      {"tivrak_appsec_advanced_settings_logging", kRefusal, "not changeable security_policy_id", kPolicyGiven,
       kPolicyReplaced},
      {"tivrak_appsec_advanced_settings_pragma_header", kRefusal, "not changeable security_policy_id",
       kPolicyGiven, kPolicyReplaced},
      {"tivrak_appsec_advanced_settings_url_evasion_defense", kRefusalAtApply,
       "check of rules.conditions.type and more",
       "the rule refuses a condition whose `type` is unknown at plan, as its sentence says: the type picks "
       "the attributes a condition takes",
       "Invalid Condition"},
  });
  return table;
}

const Tables& RuleTables() {
  static const Tables tables{CannotTable()};
  return tables;
}
[[maybe_unused]] const bool kRuleTables = RegisterTables("rules", {Kind::kResource}, &RuleTables);

class DeclaredRules : public ::testing::TestWithParam<std::string> {};

TEST_P(DeclaredRules, EachRefusesWhatBreaksIt) {
  RunWalk<Broken>(Kind::kResource, GetParam(), RuleTables(), "rules");
}

INSTANTIATE_TEST_SUITE_P(Resources, DeclaredRules, ::testing::ValuesIn(ShardedByProduct()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen
