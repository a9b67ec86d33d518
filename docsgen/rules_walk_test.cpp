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
//   value the unknown one takes, the values the plan knows decide it, and the plan refuses it, as it
//   does with that value known both ways (as the configuration it is broken from holds it, and as
//   it breaks), also where that value comes from a parent the example wires it to, changed in the
//   same apply, so that nothing of the parent's is written first.
//
// Rules that touch different arguments are broken in one configuration, and a rule of the validate
// step is only validated. A rule the platform's answer decides (Rule::Asks) is played on its fake's
// answer that refuses it (ProductFake::RefuseAsked): the create is refused as the rule's before any
// write; one whose fake gives no such answer is left out. What a type cannot pass is named below
// with its reason; an entry that passes fails the test until it goes.
#include "docsgen/rules_walk.h"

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
#include "docsgen/lifecycle/failures.h"
#include "docsgen/lifecycle/late.h"
#include "docsgen/lifecycle/parents.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/refused_writes.h"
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

namespace tivrak::docsgen::rules_walk {

void Broken::Play() {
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
          r.Sentence() +
              "\nsays several things, which the walk breaks once: declare each a rule of its own "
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
      PlayAsked(r);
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

void Broken::PlayAsked(const value::Rule& r) {
  Renew();
  const std::optional<Pointer> at = lifecycle::BodyAt(run_, address_);
  fakeplatform::ProductFake* fake = p().fake.get();
  const std::optional<fakeplatform::Arguments> given =
      fake && at ? fake->RefuseAsked(t().name, r.Sentence(), run_.at(*at)) : std::nullopt;
  if (!given) {
    Line(r.Sentence(), "left out: the platform's answer decides it, and its fake gives none that refuses it");
    return;
  }
  Json next = run_;
  for (const auto& [name, v] : *given) {
    if (v.is_null()) {
      next.at(*at).erase(name);
    } else {
      next.at(*at)[name] = v;
    }
  }
  const RuleStep step = r.RunsAt(RuleStep::kPlan) ? RuleStep::kPlan : RuleStep::kApply;
  const std::string when = step == RuleStep::kPlan ? "at plan" : "at apply";
  const std::string key = StepOf(kRefusalAsked, keys_.at(&r));
  tfdriver::Driver d = WatchedDriver();
  writes_->Clear();
  tfdriver::RunResult run = d.Plan(next.dump());
  if (step == RuleStep::kApply) {
    if (!run.ok()) {
      Check(key, r.Sentence() + "\nrefused before its step (apply):\n" + run.Report());
      return;
    }
    writes_->Clear();
    run = d.Apply(next.dump());
  }
  const std::vector<tfdriver::Problem> errors = run.Errors();
  const bool refused = std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
    value::Diagnostic as = value::Diagnostic::Error(e.summary, e.detail, e.path);
    return e.from_provider && e.by_rule && e.address == address_ && r.Covers(as, step);
  });
  std::string how;
  if (!refused) {
    how = "not refused " + when + " as the rule's on its fake's answer that refuses it:\n" + run.Report();
  } else if (!writes_->seen().empty()) {
    how = "writes of the type reached the platform before the refusal:\n" + Lines(writes_->seen()) +
          run.Report();
  }
  if (!Check(key, how.empty() ? "" : r.Sentence() + "\n" + how))
    Line(r.Sentence(), "refused " + when + " on the platform's answer, before any write");
  ForgetHeard();
}

std::optional<Break> Broken::BreakUnderPlan(const value::Rule& r, const Breaker::Admits& validates,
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
  std::optional<Tried> found = lifecycle::FirstBreak<Tried>(candidates, [&](const Candidate& c, bool) {
    std::optional<Tried> none;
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
    std::optional<Tried> p = UnderPlan(r, step, c);
    ForgetHeard();  // what refused a candidate that broke nothing
    return p;
  });
  if (found) return Judged(std::move(*found));
  *why = lifecycle::NoneRefused(played[0] + played[1] + refused_at_plan);
  return std::nullopt;
}

bool Broken::PlanAccepts(const Candidate& c) {
  tfdriver::Driver* d = DriverFor(c, false);
  if (!d) return false;
  const bool ok = d->Plan(Edited(run_, c.edits).dump()).ok();
  ForgetHeard();  // what refused it at plan breaks nothing of this check
  return ok;
}

tfdriver::Driver* Broken::DriverFor(const Candidate& c, bool applies) {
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

std::optional<Broken::Tried> Broken::UnderPlan(const value::Rule& r, RuleStep step,
                                               const Candidate& candidate) {
  tfdriver::Driver* d = DriverFor(candidate, step == RuleStep::kApply);
  if (!d) return std::nullopt;
  const Candidate c = Resolved(candidate, *d);
  const Json next = Edited(Edited(run_, c.edits), c.changes);
  const HeardRefusals heard;
  writes_->Clear();
  tfdriver::RunResult run = d->Plan(next.dump());
  if (step == RuleStep::kApply) {
    if (!run.ok()) return std::nullopt;
    writes_->Clear();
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
  return Tried{std::move(b), std::move(run), writes_->seen(), alone};
}

Candidate Broken::Resolved(const Candidate& c, const tfdriver::Driver& d) const {
  return breaker_.Resolved(c, d.StateValue(address_).value_or(value::Value()));
}

Break Broken::Judged(Tried p) {
  Judge({&p.b}, p.run, p.writes, true, true, p.b.step == RuleStep::kPlan ? "at plan" : "at apply");
  return std::move(p.b);
}

std::function<std::shared_ptr<server::ProviderServer>()> Broken::WatchedServer() {
  writes_ = std::make_shared<RefusedWrites>();
  return RefusedWrites::Keeping(p().server, p().fp, t().name, writes_);
}

bool Broken::Judge(const std::vector<const Break*>& group, const tfdriver::RunResult& r,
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
                 return RefusesAsItsRule(errors, address_, want, b.reads_references);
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

bool Broken::Settled(const std::vector<const Break*>& group, const std::vector<std::string>& failed,
                     bool alone, bool known, const std::string& at) {
  const bool all = std::all_of(failed.begin(), failed.end(), [](const std::string& f) { return f.empty(); });
  if (!all && !alone) return false;
  for (size_t i = 0; i < group.size(); ++i) {
    const Break& b = *group[i];
    if (failed[i].empty()) {
      const Deferral& deferred = DeferralOf(&b);
      Line(b.sentence, "refused " + at + ", " + (known ? "known" : deferred.what + deferred.known_as));
    } else {
      Check(StepFor(b, known), b.sentence + "\n" + failed[i]);
    }
  }
  return all;
}

bool Broken::Fail(const std::vector<const Break*>& group, bool alone, bool known, const std::string& how) {
  if (alone) {
    for (const Break* b : group) Check(StepFor(*b, known), b->sentence + "\n" + how);
  }
  return false;
}

bool Broken::PlayKnown(const std::vector<const Break*>& group, bool alone) {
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
    writes_->Clear();
    const tfdriver::RunResult r = d.Apply(next.dump());
    return Judge(group, r, writes_->seen(), alone, true, "at apply");
  }
  writes_->Clear();
  const tfdriver::RunResult r = d.Plan(next.dump());
  return Judge(group, r, writes_->seen(), alone, true, "at plan");
}

namespace {

// ---- what a type cannot pass ----

// One entry of a table: the type, the step (kRule, kRefusal, kRefusalAtApply, kRefusalDecided,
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
      {"tivrak_mtlskeystore_client_certificate_upload", kRefusalDecided, "check of trust_chain and more",
       "a `version_number` known only at apply is taken for a new version, which needs a new "
       "`signed_certificate`, as the rule's sentence says: the plan refuses the certificate kept while the "
       "version is unknown, since waiting for the apply would let the parent's rotation delete the deployed "
       "version first, though that version known as the stored one is no change at all",
       "but with it known as \"${tivrak_mtlskeystore_client_certificate_third_party.origin.versions"},
  });
  return table;
}

[[maybe_unused]] const bool kRuleTables = RegisterTables("rules", {Kind::kResource}, &CannotTable);

class DeclaredRules : public ::testing::TestWithParam<std::string> {};

TEST_P(DeclaredRules, EachRefusesWhatBreaksIt) {
  RunWalk<Broken>(Kind::kResource, GetParam(), CannotTable(), "rules");
}

INSTANTIATE_TEST_SUITE_P(Resources, DeclaredRules, ::testing::ValuesIn(ShardedByProduct()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen::rules_walk
