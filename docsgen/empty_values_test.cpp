// Every type the plug-in serves, taken from the registry, held off its example's path: each
// argument a user may write (at the top of its block, and inside the blocks and objects its example
// writes) in its empty form ("", [] or {}), and each JSON document its example writes with one
// member no type knows added. Each such value must be
//
// - refused while the configuration is validated, by a declared rule or the attribute's own
//   check, which the type's page states; or, for a resource,
// - created, planned with nothing to do, and a change of another argument after it applied and
//   planned with nothing to do; written `null` (an argument the example writes), created as
//   planned and written null again after the example's value was set: cleared on the platform, or
//   planned as the value stored, so that nothing is planned after it; for a data source,
// - read without a refusal of the plug-in's own (an API client's check, or a refusal with nothing
//   asked of the platform or every request answered with success: Refusal::Unexplained). The
//   platform's own refusal is its answer, which the read passes on.
//
// The values are played together where they can be: one validate with every empty form tells each
// refusal by its path, one create with every accepted one, and only a batch that fails is played
// again, a half at a time down to the one value that fails. A value a type cannot take for good is
// named in CannotTable() with its reason; an entry that passes fails the test until it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/changes.h"
#include "docsgen/lifecycle/documents.h"
#include "docsgen/lifecycle/empties.h"
#include "docsgen/lifecycle/exceptions.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "docsgen/lifecycle/shards.h"
#include "docsgen/lifecycle/test_schema.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/schema_section.h"
#include "docsgen/unknown_members.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/driver.h"
#include "testing/tfdriver/functions.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;
using Case = EmptyCase;

// ---- the walk ----

class Emptied : public Walk {
 public:
  Emptied(const Walked& w, const Exceptions& tables)
      : Walk(w, tables), run_(Json::parse(config())), cases_(EmptyCasesOf(t(), ex(), run_)) {
    for (std::string& k : KeptWhenLeftOut(t())) kept_.insert(std::move(k));
    if (!kept_.empty()) every_ = EveryArgument(ex(), t());
  }

  void Play() override {
    std::vector<const EmptyCase*> all, accepted;
    for (const EmptyCase& c : cases_) {
      for (const EmptyCase* d : Unexcepted(c)) all.push_back(d);
    }
    if (all.empty()) Line("", "no argument to empty and no document to add a member to");
    Validate(all, accepted);
    std::vector<const EmptyCase*> emptied, nulls;
    for (const EmptyCase* c : accepted) (c->null ? nulls : emptied).push_back(c);
    if (t().kind == Kind::kDataSource) return Read(accepted);
    Apply(emptied, /*with_change=*/true);
    // Written null, an optional argument is the same as left out: its create's result is its plan,
    // and so is the update that writes it null after it held the example's value.
    options().results_held_to_plan = [own = t().name](std::string_view type) { return type == own; };
    Apply(nulls, /*with_change=*/false);
  }

 private:
  void Passed(const EmptyCase& c, const std::string& how) { Line(c.What(), how); }

  // `c`; or, for a document's member at several levels of which the tables name some, each such
  // level on its own and the others together.
  std::vector<const EmptyCase*> Unexcepted(const EmptyCase& c) {
    if (c.levels.size() <= 1) return {&c};
    std::vector<const EmptyCase*> out;
    std::vector<std::string> rest;
    for (const std::string& l : c.levels) {
      EmptyCase one = AtLevels(c, {l});
      if (Excepted(one.Name())) {
        out.push_back(&more_.emplace_back(std::move(one)));
      } else {
        rest.push_back(l);
      }
    }
    if (out.empty()) return {&c};
    if (!rest.empty()) out.push_back(&more_.emplace_back(AtLevels(c, std::move(rest))));
    return out;
  }

  // The levels of `c`, a document's member at several levels that failed together, settled in
  // halves as a batch is: `together` plays a case of some of them and says whether it passed (and
  // settled them), `alone` settles a case of one.
  template <typename Together, typename Alone>
  void SettleLevels(const EmptyCase& c, const Together& together, const Alone& alone) {
    std::vector<const EmptyCase*> one;
    for (const std::string& l : c.levels) one.push_back(&more_.emplace_back(AtLevels(c, {l})));
    const auto merged = [&](const std::vector<const EmptyCase*>& group) -> const EmptyCase& {
      std::vector<std::string> levels;
      for (const EmptyCase* g : group) levels.push_back(g->levels.front());
      return more_.emplace_back(AtLevels(c, std::move(levels)));
    };
    // Its whole failed already: its halves.
    const auto half = one.begin() + static_cast<std::ptrdiff_t>(one.size() / 2);
    for (const std::vector<const EmptyCase*>& part :
         {std::vector<const EmptyCase*>(one.begin(), half), std::vector<const EmptyCase*>(half, one.end())}) {
      Settle(
          part, [&](const std::vector<const EmptyCase*>& group) { return together(merged(group)); }, alone);
    }
  }

  // Every case of `all` validated, a batch at a time, and each that one validate alone still
  // refuses; the others are `accepted`.
  void Validate(const std::vector<const EmptyCase*>& all, std::vector<const EmptyCase*>& accepted) {
    const auto refusals = [&](const EmptyCase& c) {
      tfdriver::Driver alone = NewDriver();
      return alone.Validate(WithEmpties(run_, {&c}).dump()).Errors();
    };
    // `c`, refused so (`mine`), accepted or judged; a document's levels apart where they are refused
    // together.
    std::function<void(const EmptyCase&, const std::vector<tfdriver::Problem>&)> judge =
        [&](const EmptyCase& c, const std::vector<tfdriver::Problem>& mine) {
          if (c.required) {
            Check(c.Name(), RequiredRefused(mine));
            if (!mine.empty()) Passed(c, "refused at validate, naming it");
          } else if (mine.empty()) {
            accepted.push_back(&c);
          } else if (c.levels.size() > 1) {
            SettleLevels(
                c,
                [&](const EmptyCase& g) {
                  if (!refusals(g).empty()) return false;
                  accepted.push_back(&g);
                  return true;
                },
                [&](const EmptyCase& l) { judge(l, refusals(l)); });
          } else if (const std::string why = UndeclaredRefusal(mine, c, t()); !why.empty()) {
            Check(c.Name(), "refused at validate by no declared rule:\n" + why);
          } else {
            Passed(c, "refused at validate by a declared rule");
          }
        };
    for (const std::vector<const EmptyCase*>& batch : Batches(all)) {
      tfdriver::Driver d = NewDriver();
      const tfdriver::RunResult r = d.Validate(WithEmpties(run_, batch).dump());
      const std::vector<tfdriver::Problem> errors = r.Errors();
      const bool placed = std::all_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
        return std::any_of(batch.begin(), batch.end(), [&](const EmptyCase* c) { return IsAbout(e, *c); });
      });
      for (const EmptyCase* c : batch) {
        std::vector<tfdriver::Problem> mine;
        if (placed) {
          std::copy_if(errors.begin(), errors.end(), std::back_inserter(mine),
                       [&](const tfdriver::Problem& e) { return IsAbout(e, *c); });
        } else if (!errors.empty()) {
          // A refusal the batch's paths do not place: each case alone.
          mine = refusals(*c);
        }
        judge(*c, mine);
      }
    }
  }

  // ---- a resource ----

  // A change of an argument outside every case of `cases`: the example's literal arguments whose
  // value a change derives (or the second configuration gives), in order.
  std::vector<std::pair<Argument, Json>> Changes(const std::vector<const EmptyCase*>& cases) const {
    std::vector<Pointer> apart;
    for (const EmptyCase* c : cases) apart.push_back(c->where);
    return ChangesBeside(Arguments(ex()), t(), walked().given, apart);
  }

  // What failed when `cases` were created together and `change` applied after them; empty when
  // nothing did.
  struct Played {
    std::string failed{};
    bool at_change = false;
    // Refused by declared rules alone, which run before anything is sent.
    bool by_rule = false;
  };
  // `null_again`: the cases are nulls, written again after the example's values were set.
  Played Create(const std::vector<const EmptyCase*>& cases, const std::pair<Argument, Json>* change,
                bool null_again = false) {
    Renew();
    ForgetHeard();
    tfdriver::Driver d = NewDriver();
    const Json cfg = WithEmpties(run_, cases);
    const tfdriver::RunResult made = d.Apply(cfg.dump());
    if (!made.ok()) return {.failed = "the create:\n" + Heard(made), .by_rule = ByRule(made)};
    if (std::string h = NotEmpty(d.Plan(cfg.dump()), "the plan after the create"); !h.empty()) return {h};
    if (null_again) return NullAfterValues(d, cases, cfg);
    if (!change) return {};
    Json next = cfg;
    next[change->first.where] = change->second;
    const std::string what = change->first.path + " changed to " + change->second.dump();
    const tfdriver::RunResult changed = d.Apply(next.dump());
    if (!changed.ok()) return {what + " after it:\n" + Heard(changed), true};
    return {NotEmpty(d.Plan(next.dump()), "the plan after " + what), true};
  }

  // On `d`, which holds `cases` (the example with arguments written null, `nulls`) as created, or
  // nothing where a declared rule refused that create (Later): the example's values set, then null
  // written over them. An optional argument written null after it held a value is cleared on the
  // platform, or, where the platform keeps it, planned as the value stored: either way the plan
  // after it is empty. One whose line says leaving it out keeps the platform's value
  // (KeptWhenLeftOut) holds what it held, also once a change of another argument sends the
  // object's values again.
  Played NullAfterValues(tfdriver::Driver& d, const std::vector<const EmptyCase*>& cases, const Json& nulls) {
    const size_t setting = p().fp.RequestCount();
    const tfdriver::RunResult set = d.Apply(run_.dump());
    if (!set.ok()) return {"the example's values set after it:\n" + Heard(set), true, ByRule(set)};
    const std::vector<fakeplatform::RecordedRequest> set_by = WritesOf(p().fp, setting);
    std::vector<LeftOutArgument> kept;
    std::vector<const EmptyCase*> kept_cases;
    for (const EmptyCase* c : cases) {
      if (const Argument* a = KeptAt(*c)) {
        kept.push_back({a, StoredAt(d, *a), set_by});
        kept_cases.push_back(c);
      }
    }
    const tfdriver::RunResult cleared = d.Apply(nulls.dump());
    if (!cleared.ok())
      return {"null written over the example's values:\n" + Heard(cleared), true, ByRule(cleared)};
    std::string h = NotEmpty(d.Plan(nulls.dump()), "the plan after null written over the example's values");
    if (h.empty() && !kept.empty()) {
      std::string through;
      // Beside them, every other argument changes, the other nulls' too, which may be what sends them.
      h = NotKeptThroughAChange(
          d, p().fp, WithEmpties(run_, kept_cases),
          ChangesBesideKept(Arguments(ex()), every_, t(), walked().given, walked().given_every, kept), kept,
          &through);
    }
    return {h, true};
  }

  // The argument at `c`, a null whose line says leaving it out keeps the platform's value; none
  // for any other case.
  const Argument* KeptAt(const EmptyCase& c) const {
    if (!c.null || !kept_.count(c.schema)) return nullptr;
    const auto at = std::find_if(every_.begin(), every_.end(), [&](const Argument& a) {
      return a.address == c.address && a.where == c.where;
    });
    return at == every_.end() ? nullptr : &*at;
  }

  // Nulls a declared rule refused at create, written over the example's values on a new platform.
  Played Later(const std::vector<const EmptyCase*>& cases) {
    Renew();
    ForgetHeard();
    tfdriver::Driver d = NewDriver();
    return NullAfterValues(d, cases, WithEmpties(run_, cases));
  }

  // A run's report, with the refusals heard since that no declared rule made.
  std::string Heard(const tfdriver::RunResult& r) {
    return PlacedByNoRule(r, Placing(t())) + r.Report() + Unexplained(TakeHeard());
  }
  // Whether declared rules alone refused the run, each where a rule says it refuses.
  bool ByRule(const tfdriver::RunResult& r) const {
    const std::vector<tfdriver::Problem> errors = r.Errors();
    return !errors.empty() && std::all_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
      return e.from_provider && e.by_rule && PlacedByNoRule(e, Placing(t())).empty();
    });
  }

  // Whether the change applies on the example alone, which a failure at it needs to be the case's.
  bool ChangeApplies(const std::pair<Argument, Json>& change) {
    const auto [known, fresh] = changes_apply_.emplace(change.first.path, false);
    if (fresh) known->second = Create({}, &change).failed.empty();
    return known->second;
  }

  // The cases of one batch created together, with a change of another argument after them.
  // Nothing failing: the first change that applies on the example alone, else none.
  Played CreateWithChange(const std::vector<const EmptyCase*>& cases, std::string* change_path) {
    const std::vector<std::pair<Argument, Json>> changes = Changes(cases);
    for (const auto& change : changes) {
      // One that fails on the example alone is no change to play the cases with.
      if (const auto known = changes_apply_.find(change.first.path);
          known != changes_apply_.end() && !known->second) {
        continue;
      }
      Played p = Create(cases, &change);
      if (p.failed.empty() || !p.at_change || ChangeApplies(change)) {
        *change_path = change.first.path;
        return p;
      }
    }
    *change_path = "";
    return Create(cases, nullptr);
  }

  static constexpr const char* kAsPlanned =
      "created as planned, planned empty, and written again after the example's value, planned empty";

  // `with_change`: a change of another argument is applied after each create; else the cases are
  // nulls, each written again after the example's values were set (NullAfterValues).
  void Apply(const std::vector<const EmptyCase*>& accepted, bool with_change) {
    const auto create = [&](const std::vector<const EmptyCase*>& group, std::string* change) {
      if (with_change) return CreateWithChange(group, change);
      *change = "";
      return Create(group, nullptr, /*null_again=*/true);
    };
    const auto together = [&](const std::vector<const EmptyCase*>& group) {
      std::string change;
      if (!create(group, &change).failed.empty()) return false;
      for (const EmptyCase* c : group) Passed(*c, with_change ? Applied(change) : kAsPlanned);
      return true;
    };
    const auto passes = [&](const EmptyCase& c) { return together({&c}); };
    // The nulls a declared rule refuses at create, written after the example's values instead.
    std::vector<const EmptyCase*> later;
    std::function<void(const EmptyCase&)> alone = [&](const EmptyCase& c) {
      std::string change;
      const Played p = create({&c}, &change);
      if (p.failed.empty()) {
        Passed(c, with_change ? Applied(change) : kAsPlanned);
      } else if (c.levels.size() > 1) {
        ForgetHeard();  // its levels apart say which of them fails
        SettleLevels(c, passes, alone);
      } else if (p.by_rule && c.null && !p.at_change) {
        later.push_back(&c);
      } else if (p.by_rule) {
        Passed(c, "refused at plan or apply by a declared rule");
      } else {
        Check(c.Name(), p.failed);
      }
    };
    InBatches(accepted, together, alone);
    static constexpr const char* kLater =
        "refused at create by a declared rule, written again after the example's value, planned empty";
    InBatches(
        later,
        [&](const std::vector<const EmptyCase*>& group) {
          if (!Later(group).failed.empty()) return false;
          for (const EmptyCase* c : group) Passed(*c, kLater);
          return true;
        },
        [&](const EmptyCase& c) {
          const Played p = Later({&c});
          if (p.failed.empty()) {
            Passed(c, kLater);
          } else if (p.by_rule) {
            Passed(c,
                   "refused at plan or apply by a declared rule, at create and written after the example's "
                   "value");
          } else {
            Check(c.Name(), p.failed);
          }
        });
  }

  static std::string Applied(const std::string& change) {
    return change.empty() ? "created, planned empty (no other argument to change)"
                          : "created, planned empty, a change of " + change + " applied";
  }

  // Why the validate of a required argument written null did not refuse it as the plug-in must:
  // by errors of the plug-in's, each at the argument; empty when it did.
  static std::string RequiredRefused(const std::vector<tfdriver::Problem>& mine) {
    if (mine.empty()) return "a required argument written null passed validate";
    std::string out;
    for (const tfdriver::Problem& e : mine) {
      if (!e.from_provider) out += "  Terraform's own check, which takes null as written: " + e.ToString() + "\n";
    }
    return out.empty() ? "" : "refused at validate by no check of the plug-in's:\n" + out;
  }

  // ---- a data source ----

  // Why the read of `cases` together refused with nothing from the platform to explain it;
  // `read` says whether it read at all.
  std::string ReadOf(const std::vector<const EmptyCase*>& cases, bool* read) {
    Renew(fakeplatform::Seeds::kFirst, /*example_reads=*/true);
    ForgetHeard();
    tfdriver::Driver d = NewDriver();
    const std::string cfg = WithEmpties(run_, cases).dump();
    const bool manages = std::any_of(ex().run.declared().begin(), ex().run.declared().end(),
                                     [](const hcl::Declared& x) { return x.kind == hcl::Declared::Kind::kResource; });
    const tfdriver::RunResult r = manages ? d.Apply(cfg) : d.Plan(cfg);
    *read = r.ok();
    if (r.ok()) return "";
    const std::vector<Refusal> heard = TakeHeard();
    // An argument that matches nothing fails the read where the type says so, after the platform
    // answered what it was asked.
    const bool declared_miss = cases.size() == 1 &&
                               DeclaredMiss(t().nothing_matches, Split(cases.front()->schema, ".").front()) &&
                               std::all_of(heard.begin(), heard.end(),
                                           [](const Refusal& h) { return h.invalid == 0 && h.sent > 0; });
    if (declared_miss) return "";
    if (const std::string why = Unexplained(heard); !why.empty()) return why + r.Report();
    const std::vector<tfdriver::Problem> errors = r.Errors();
    const bool answered = std::all_of(errors.begin(), errors.end(), [](const tfdriver::Problem& e) {
      return e.from_provider;
    });
    return answered ? "" : "Terraform's own checks refused the answer:\n" + r.Report();
  }

  void Read(const std::vector<const EmptyCase*>& accepted) {
    const auto together = [&](const std::vector<const EmptyCase*>& group) {
      bool read = false;
      if (!ReadOf(group, &read).empty() || !read) return false;
      for (const EmptyCase* c : group) Passed(*c, "read");
      return true;
    };
    const auto passes = [&](const EmptyCase& c) { return together({&c}); };
    std::function<void(const EmptyCase&)> alone = [&](const EmptyCase& c) {
      bool read = false;
      if (std::string why = ReadOf({&c}, &read); !why.empty() && c.levels.size() > 1) {
        ForgetHeard();  // its levels apart say which of them fails
        SettleLevels(c, passes, alone);
      } else if (!why.empty()) {
        Check(c.Name(), std::move(why));
      } else {
        Passed(c, read ? "read" : "refused by the platform, or as matching nothing where the type says so");
      }
    };
    InBatches(accepted, together, alone);
  }

  const Json run_;
  const std::vector<EmptyCase> cases_;
  // The schema paths whose lines say leaving them out keeps the platform's value, and, where there
  // are any, every argument, by which a null case of one is held to it.
  std::set<std::string> kept_;
  std::vector<Argument> every_;
  // The cases made of a document's levels apart, where they are played apart.
  std::deque<EmptyCase> more_;
  std::map<std::string, bool> changes_apply_;
};

// ---- the values a type cannot take ----

// Values a type can never take as this walk plays them, each with the reason its page or platform gives.
const Exceptions& CannotTable() {
  // The two blocks' writes of the one setting race in one apply: whichever lands last, the create's
  // result or the next plan shows the other's value.
  static constexpr const char* kTwoBlocksOfOneObject = "request_body_inspection_limit: ";
  static const Exceptions table{
      {"tivrak_appsec_advanced_settings_request_body",
       {"empty of security_policy_id",
        "an empty `security_policy_id` behaves exactly like an omitted one (the configuration-wide setting), so the "
        "example's policy override, its policy emptied, writes the one setting its configuration-wide use writes "
        "too: two blocks then hold one object",
        kTwoBlocksOfOneObject}},
      {"tivrak_appsec_advanced_settings_request_body",
       {"null of security_policy_id",
        "a null `security_policy_id` is an omitted one (the configuration-wide setting): the example's policy override "
        "then writes the one setting its configuration-wide use writes too, two blocks of one object",
        kTwoBlocksOfOneObject}},
  };
  return table;
}

// ---- every type served ----

[[maybe_unused]] const bool kEmptyTables =
    RegisterTables("empty values", {Kind::kResource, Kind::kDataSource}, &CannotTable);

class EmptyValues : public ::testing::TestWithParam<Named> {};

TEST_P(EmptyValues, AreRefusedByARuleOrTaken) {
  const auto& [kind, type] = GetParam();
  RunWalk<Emptied>(kind, type, CannotTable(), "empty");
}

INSTANTIATE_TEST_SUITE_P(Served, EmptyValues, ::testing::ValuesIn(ShardedByProduct({Kind::kResource, Kind::kDataSource})),
                         CaseName());

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
