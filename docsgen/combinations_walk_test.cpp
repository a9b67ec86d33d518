// The checks across arguments that no other walk breaks, broken on purpose on every served
// resource type and data source that carries one: the toolkits' own (ExactlyOneOf, AtLeastOneOf,
// ConflictsWith, AlsoRequires, RequiredTogether, and their checks of the whole configuration),
// which the catalog reads from the schema (TypeInfo::rules) and the pages state, and the rules a
// data source declares of which of its arguments go together. The rules walk breaks a resource's
// declared rules only, and the other walks write a data source's selectors one at a time, so a
// check that no longer refuses both of two selectors, or neither, passes them.
//
// A toolkit's check is broken the ways it refuses: exactly one, two of them set and none; at least
// one, none; at most one or a conflict, two set; one that needs the others, it set and one of them
// left out. What is set takes the example's value or one the plug-in validates alone (the
// builder's ways: the example's, an allowed value, one derived, one made, the second
// configuration's), so that a refusal of the value itself is no break; and the break must be
// refused at validate, where the toolkit runs its checks, at one of the paths the check names or
// at the block, by no rule the type declares. A data source's declared rule is broken in process
// (lifecycle::Breaker) and refused at its step, at its place, in its words, as the rules walk holds
// a resource's known break.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/breaker.h"
#include "docsgen/lifecycle/builder.h"
#include "docsgen/lifecycle/edits.h"
#include "docsgen/lifecycle/exceptions.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "docsgen/lifecycle/shards.h"
#include "docsgen/rules_walk.h"
#include "docsgen/text.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

// Whether the catalog's rule is one of the toolkits' own checks across arguments.
bool Toolkits(const Rule& r) { return r.kind != Rule::Kind::kDeclared && r.paths.size() >= 2; }

// Whether a data source's declared rule says which of its arguments go together (required, with
// another, when another is set or not, refused when): what the toolkits' checks say of a
// resource's, which the rules walk breaks. A check of values is left to the read's own walks.
bool Structured(const value::Rule& r) {
  using K = value::Rule::Kind;
  return r.kind() != K::kCheck && r.kind() != K::kNotChangeable && !r.asks();
}

// One way to break a rule: what the configuration is, and what its refusal is named by.
struct Way {
  const Rule* rule = nullptr;
  std::string name;  // "both of role_id and role_name", "contract_id without group_id"
  // What it is made from, which the plug-in validates (none: no way of the builder's is); the
  // example itself for none set.
  std::optional<Candidate> accepted{};
  Candidate broken{};
};

class CombinationsBroken : public Walk {
 public:
  CombinationsBroken(const Walked& w, const Exceptions& tables)
      : Walk(w, tables),
        run_(Json::parse(config())),
        address_(ex().main_addresses.front()),
        breaker_(t(), run_, address_, EveryArgument(ex(), t()), GivenAt(w.given_every, address_)) {}

  static std::string NothingToPlay(const TypeInfo& t) {
    const bool declares =
        t.kind == Kind::kDataSource && std::any_of(t.declared.begin(), t.declared.end(), Structured);
    return declares || std::any_of(t.rules.begin(), t.rules.end(), Toolkits)
               ? ""
               : "carries no check across arguments";
  }

  void Play() override {
    tfdriver::Driver validating = NewDriver();
    validating_ = &validating;
    for (const Rule& r : t().rules) {
      if (!Toolkits(r)) continue;
      for (const Way& w : WaysOf(r)) Broken(w);
    }
    if (t().kind != Kind::kDataSource) return;  // the rules walk breaks a resource's
    std::map<std::string, int> named;
    for (const value::Rule& r : t().declared) {
      if (!Structured(r)) continue;
      std::string key = rules_walk::RuleKey(r, breaker_);
      if (const int n = ++named[key]; n > 1) key += " (" + std::to_string(n) + ")";
      BrokenDeclared(r, key);
    }
  }

 private:
  // A rule the data source declares, broken in process (Breaker) and refused at its step, validate
  // or the read at plan, at its place and in its words.
  void BrokenDeclared(const value::Rule& r, const std::string& key) {
    std::string why;
    const std::optional<Break> b =
        breaker_.BreakOf(r, &why, [&](const Candidate& c) { return Validates(c); });
    if (!b) {
      Check(StepOf(rules_walk::kRule, key),
            r.Sentence() + "\nno configuration the walk builds breaks it: " + why);
      return;
    }
    const Json next = Edited(run_, b->how.edits);
    const bool at_validate = b->step == value::RuleStep::kValidate;
    if (!at_validate) Renew();
    tfdriver::Driver d = NewDriver();
    const tfdriver::RunResult run = at_validate ? d.Validate(next.dump()) : d.Plan(next.dump());
    const std::vector<tfdriver::Problem> errors = run.Errors();
    std::string failed;
    for (const value::Diagnostic& want : b->expected) {
      if (std::string m = Misplaced(r, want.attribute); !m.empty()) failed += m + "\n";
      if (!RefusesAsItsRule(errors, address_, want, b->reads_references))
        failed += "not refused at " + std::string(at_validate ? "validate" : "plan") +
                  " as the rule refuses it in " + "process: \"" + want.summary + "\"\n";
    }
    ForgetHeard();
    if (failed.empty()) return Line(r.Sentence(), at_validate ? "refused at validate" : "refused at plan");
    Check(StepOf(rules_walk::kRefusal, key), r.Sentence() + "\n" + failed + run.Report());
  }

  // The ways `r` refuses, as its kind says.
  std::vector<Way> WaysOf(const Rule& r) {
    const std::vector<std::string>& p = r.paths;
    const auto written = [&](const std::string& path) {
      const Argument* a = builder().ArgumentAt(path);
      return a && a->written;
    };
    std::vector<Way> out;
    switch (r.kind) {
      case Rule::Kind::kExactlyOne:
      case Rule::Kind::kAtMostOne: {
        // The one the example writes, and another beside it.
        const auto one = std::find_if(p.begin(), p.end(), written);
        const std::string& a = one == p.end() ? p[0] : *one;
        const std::string& b = a == p[0] ? p[1] : p[0];
        out.push_back(Both(r, a, b));
        if (r.kind == Rule::Kind::kExactlyOne) out.push_back(Neither(r));
        break;
      }
      case Rule::Kind::kAtLeastOne:
        out.push_back(Neither(r));
        break;
      case Rule::Kind::kConflicting:
        for (size_t i = 1; i < p.size(); ++i) out.push_back(Both(r, p[0], p[i]));
        break;
      case Rule::Kind::kAlsoRequires:
      case Rule::Kind::kRequiredTogether:
        for (size_t i = 1; i < p.size(); ++i) out.push_back(Without(r, p[0], p[i]));
        break;
      case Rule::Kind::kDeclared:
        break;
    }
    return out;
  }

  // The first way to set `path` that the plug-in validates on top of `on`: none where none does.
  std::optional<Candidate> Set(const std::string& path, const Candidate& on = {}) {
    for (const Candidate& c : builder().Setting(path)) {
      Candidate with = on;
      for (const Edit& e : c.edits) with.edits.push_back(e);
      if (Validates(with)) return with;
    }
    return std::nullopt;
  }

  // `a` and `b` set together: `b` set as the plug-in takes it alone (what may not be set beside
  // it left out), then `a` written back as the example, or the plug-in alone, takes it.
  Way Both(const Rule& r, const std::string& a, const std::string& b) {
    Way w{.rule = &r,
          .name = (r.kind == Rule::Kind::kConflicting ? a + " with " + b : "both of " + a + " and " + b)};
    const std::optional<Candidate> alone = Set(a);
    const Argument* at = builder().ArgumentAt(a);
    if (!alone || !at) return w;
    const Json with_a = Edited(run_, alone->edits);
    if (!with_a.contains(at->where)) return w;
    w.accepted = Set(b);
    // What the type's other rules need beside it: another path of a rule that names it (a
    // contract needs its group, both in place of a configuration).
    for (const Rule& other : t().rules) {
      if (std::find(other.paths.begin(), other.paths.end(), b) == other.paths.end()) continue;
      for (const std::string& c : other.paths) {
        if (w.accepted) break;
        if (c == a || c == b) continue;
        for (const Candidate& on : builder().Setting(c)) {
          if (!w.accepted) w.accepted = Set(b, on);
        }
      }
    }
    if (!w.accepted) return w;
    w.broken = *w.accepted;
    w.broken.edits.push_back({at->where, with_a.at(at->where)});
    return w;
  }

  // None of the rule's paths set.
  Way Neither(const Rule& r) {
    Way w{.rule = &r, .name = "none of " + Join(r.paths, ", ", " and "), .accepted = Candidate{}};
    for (const std::string& path : r.paths) {
      const std::vector<Candidate> ways = builder().LeavingOut(path);
      const auto out = std::find_if(ways.begin(), ways.end(), [](const Candidate& c) {
        return std::none_of(c.edits.begin(), c.edits.end(),
                            [](const Edit& e) { return e.value.has_value(); });
      });
      if (out == ways.end()) return {.rule = &r, .name = w.name};
      for (const Edit& e : out->edits) w.broken.edits.push_back(e);
    }
    return w;
  }

  // `a` and `b` set, then `b` left out.
  Way Without(const Rule& r, const std::string& a, const std::string& b) {
    Way w{.rule = &r, .name = a + " without " + b};
    std::optional<Candidate> both = Set(a);
    if (both) both = Set(b, *both);
    const std::optional<Pointer> at = builder().WhereOf(b);
    if (!both || !at) return w;
    w.accepted = both;
    w.broken = *both;
    w.broken.edits.push_back({*at, std::nullopt});
    return w;
  }

  bool Validates(const Candidate& c) {
    const bool ok = validating_->Validate(Edited(run_, c.edits).dump()).ok();
    ForgetHeard();
    return ok;
  }

  // Whether `p` is the walked block's refusal at one of the rule's paths, or at the block, by no
  // rule the type declares (a trust chain's certificate left out is another rule's refusal).
  bool AtTheRule(const tfdriver::Problem& p, const Rule& r) const {
    if (!p.from_provider || p.by_rule || p.address != address_) return false;
    if (!p.path || p.path->empty()) return true;
    const std::string at = NamesAlong(p.path);
    return std::any_of(r.paths.begin(), r.paths.end(),
                       [&](const std::string& path) { return at == path || at.starts_with(path + "."); });
  }

  // `w` refused at validate, where the toolkit runs its checks, at one of the rule's paths or at
  // the block. Where it is not, what its plan then does says what a user meets.
  void Broken(const Way& w) {
    const std::string step = StepOf("combination", w.name);
    if (!w.accepted) {
      Check(step, "no value of its arguments that the plug-in validates alone breaks it");
      return;
    }
    const Json next = Edited(run_, w.broken.edits);
    const tfdriver::RunResult validated = validating_->Validate(next.dump());
    const std::vector<tfdriver::Problem> errors = validated.Errors();
    if (std::any_of(errors.begin(), errors.end(),
                    [&](const tfdriver::Problem& p) { return AtTheRule(p, *w.rule); })) {
      ForgetHeard();
      return Line(w.name, "refused at validate");
    }
    Renew();
    tfdriver::Driver d = NewDriver();
    const size_t since = p().fp.RequestCount();
    const tfdriver::RunResult planned = d.Plan(next.dump());
    ForgetHeard();  // what the plan met is said below
    Check(step, "not refused at validate at " + NameList(w.rule->paths, "or") +
                    ", which the check across them " + "refuses there:\n" + validated.Report() +
                    "the plan then:\n" + Wrote(p().fp, since, "the plan") + planned.Report());
  }

  const Json run_;
  const std::string address_;
  const Breaker breaker_;
  const Builder& builder() const { return breaker_.builder(); }
  tfdriver::Driver* validating_ = nullptr;  // Play's, which every way is validated on
};

// What a type can never pass as this walk plays it, each with its reason; none today.
const Exceptions& CannotTable() {
  static const Exceptions table{};
  return table;
}

[[maybe_unused]] const bool kCombinationTables =
    RegisterTables("combinations", {Kind::kResource, Kind::kDataSource}, &CannotTable);

class Combinations : public ::testing::TestWithParam<Named> {};

TEST_P(Combinations, EachCheckAcrossArgumentsRefusesWhatBreaksIt) {
  const auto& [kind, type] = GetParam();
  RunWalk<CombinationsBroken>(kind, type, CannotTable(), "combine");
}

INSTANTIATE_TEST_SUITE_P(Served, Combinations,
                         ::testing::ValuesIn(ShardedByProduct({Kind::kResource, Kind::kDataSource})),
                         CaseName());

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
