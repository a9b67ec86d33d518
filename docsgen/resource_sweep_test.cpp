// Every resource type the plug-in serves, taken from the registry, run through its whole life as
// its page shows it, one flow per type:
//
// - its example (examples/resources/<type>, every use) is applied against its product's fake and
//   planned with nothing to do, before and after a refresh that stores what the platform reads;
// - each of the type's objects is forgotten and imported by the ID its state forms (the type's
//   declared import ID, TypeInfo::import_id), and the plan after that is empty, or differs only
//   in what the type's ImportStores declares;
// - each argument its example writes as a literal is changed, one at a time, and applied: the
//   apply sends the platform a write (or replaces the object, or a declared rule refuses the
//   change, or the argument is one the platform never receives), and the next plan is empty;
// - it is destroyed;
// - the state that apply stored is then played against the same plug-in on a new fake of the
//   product, which holds nothing the apply made and holds the security configurations the examples
//   look up by name under other IDs: so the type's object, or its parent (the configuration, the
//   policy, the zone, the property ...), is gone. A refresh drops each of the type's objects with
//   the gone warning, the next plan creates them again, and a destroy of the stored state
//   succeeds, with its refresh and without one (each delete then meets the platform's 404).
//
// A step a type cannot pass is named below with its reason: for good in CannotTable(), or in
// PendingTable() as a fault still to mend. Either way the type must fail there: an entry that
// passes fails the test until it goes, so no entry outlives its reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;
namespace value = tfplugin::value;
using namespace lifecycle;  // NOLINT: the walk's own pieces

// The walks, in the order they are played.
enum class Step {
  kApply,          // the example applied
  kPlanAgain,      // a plan after it, a refresh and a plan from what the refresh stored: nothing to do
  kImport,         // the type's objects forgotten, imported by the ID their state forms, and planned
  kChange,         // one argument changed, applied and planned
  kDestroy,        // its destroy
  kRefreshGone,    // the stored state refreshed on the platform that no longer holds it
  kPlanGone,       // the plan after that refresh
  kDestroyGone,    // a destroy of the stored state
  kDestroyUnread,  // a destroy of the stored state without a refresh
};

std::string_view StepName(Step s) {
  switch (s) {
    case Step::kApply: return "apply";
    case Step::kPlanAgain: return "plan after apply";
    case Step::kImport: return "import";
    case Step::kChange: return "change";
    case Step::kDestroy: return "destroy";
    case Step::kRefreshGone: return "refresh of the vanished";
    case Step::kPlanGone: return "plan after that refresh";
    case Step::kDestroyGone: return "destroy of the vanished";
    case Step::kDestroyUnread: return "destroy of the vanished without a refresh";
  }
  return "";
}

// Where a type fails: a step, and for a change the argument changed, in Terraform's display form
// within its block ("timeouts[0].default").
struct At {
  Step step = Step::kApply;
  std::string argument{};
  auto operator<=>(const At&) const = default;
};

std::string Name(const At& at) {
  return at.argument.empty() ? std::string(StepName(at.step))
                             : std::string(StepName(at.step)) + " of " + at.argument;
}

// Steps a type cannot pass for good.
const Exceptions& CannotTable() {
  static const Exceptions table{
      {"tivrak_iam_ip_allowlist",
       {Name({Step::kRefreshGone}), "the account's own switch: no platform is without it, so it is never gone"}},
      {"tivrak_iam_ip_allowlist",
       {Name({Step::kDestroy}),
        "the change walk leaves the switch off, and the destroy of a switch that is off has nothing to write"}},
      {"tivrak_property",
       {Name({Step::kChange, "group_id"}),
        "the platform moves only a property activated before, and the example's property is never activated"}},
      {"tivrak_property_activation",
       {Name({Step::kDestroy}),
        "a change of network activates the version there in place and leaves the first network active, which no "
        "resource then holds, so the platform refuses the property's delete"}},
      {"tivrak_networklist_subscription",
       {Name({Step::kRefreshGone}),
        "the platform's answer says nothing of whom a list mails, so no read finds a subscription gone; a list "
        "made again has another ID, which plans the subscription's update"}},
  };
  return table;
}

// Faults found and not mended yet. The cause names what holds the fault: the type's own code, its
// example, or the product's fake (which grows from the API's description, in
// provider/products/<product>/testsupport), or, for the sweep's own want of a value, its
// second configuration (docsgen/changes). Empty while every type passes.
const Exceptions& PendingTable() {
  static const Exceptions table{};
  return table;
}

// Each of the type's objects has left the state with its gone warning, which names it as the user
// imports it again (GoneNamed).
std::string DroppedWithWarnings(const tfdriver::RunResult& r, const tfdriver::Driver& d, const TypeInfo& t,
                                const std::map<std::string, std::string>& names) {
  std::string out = GoneNamed(t, r.Warnings(), names);
  for (const auto& [a, name] : names) {
    if (d.state().Find(a)) out += a + ": still in state\n";
  }
  return out.empty() ? "" : out + r.Report();
}

// The top-level attributes whose planned value differs from the stored one.
std::vector<std::string> Differing(const tfdriver::Change& c) {
  std::vector<std::string> out;
  if (c.before.IsNullOrUnknown() || c.after.IsNullOrUnknown()) return out;
  for (const auto& [name, after] : c.after.MapElements()) {
    // What the update only gives anew (known after apply) is no difference the import made.
    if (after.IsWhollyKnown() && c.before.GetAttr(name) != after) out.push_back(name);
  }
  return out;
}

// otherwise than a configuration writes it, and of what the platform never receives, which no
// import can read.
std::string PlannedAfterImport(const tfdriver::RunResult& r, const std::vector<std::string>& imported,
                               const TypeInfo& t) {
  const value::ImportStores& stores = t.import_stores;
  if (!r.ok()) return r.Report();
  std::string out;
  for (const tfdriver::Change& c : r.changes()) {
    if (c.action == tfdriver::Action::kNoOp || c.action == tfdriver::Action::kRead) continue;
    const bool own = std::find(imported.begin(), imported.end(), c.address) != imported.end();
    if (own && c.action == tfdriver::Action::kUpdate) {
      std::vector<std::string> undeclared;
      for (const std::string& a : Differing(c)) {
        if (std::find(stores.attributes.begin(), stores.attributes.end(), a) == stores.attributes.end() &&
            !NeverSent(t, a)) {
          undeclared.push_back(a);
        }
      }
      if (undeclared.empty()) continue;
      out += c.address + ": updates " + Lines(undeclared) + "  which its ImportStores does not declare\n";
      continue;
    }
    out += c.address + ": " + std::string(tfdriver::ActionName(c.action)) + "\n";
  }
  return out.empty() ? "" : out + r.Report();
}

// ---- the flow ----

// What the flow found: the steps that failed and how, and what each argument's change took.
struct Outcome {
  std::map<At, std::string> failed;
  std::vector<std::string> changes;  // "path: how its changed value came, what the apply did"
};

class Flow {
 public:
  Flow(const TypeInfo& t, const LoadedExample& ex, const Packages& packages, Given given)
      : t_(t), ex_(ex), packages_(packages), p_(SweepPlanning(packages)), given_(std::move(given)) {
    // Every wait of the plug-in (polls, back-offs) passes in virtual time at once.
    options_.clock = std::make_shared<FakeClock>();
  }

  Outcome Play() {
    const std::string cfg = ex_.run.json();
    Renew(p_, packages_, fakeplatform::Seeds::kFirst);
    tfdriver::Driver d(p_.Factory(), options_);
    if (Check({Step::kApply}, Failed(d.Apply(cfg)))) return std::move(out_);
    const tfdriver::State stored = d.state();
    const std::map<std::string, std::string> names = GoneNames(t_, d, ex_.main_addresses);
    const bool steady = !Check({Step::kPlanAgain}, [&] {
      if (std::string h = NotEmpty(d.Plan(cfg), "the plan after the apply"); !h.empty()) return h;
      if (std::string h = Failed(d.Refresh(cfg)); !h.empty()) return "the refresh after the apply:\n" + h;
      return NotEmpty(d.Plan(cfg), "the plan after the refresh");
    }());
    std::string current = cfg;
    if (steady && t_.importable) Import(d, cfg);
    if (steady) current = Changes(d, cfg);
    Check({Step::kDestroy}, DestroyOwnFirst(d, p_.fp, current, t_));
    Vanished(cfg, stored, names);
    return std::move(out_);
  }

 private:
  // Keeps a failure; true when `how` is one.
  bool Check(const At& at, std::string how) {
    if (how.empty()) return false;
    out_.failed.emplace(at, std::move(how));
    return true;
  }

  void Import(tfdriver::Driver& d, const std::string& cfg) {
    const tfdriver::State before = d.state();
    const value::ImportID& ids = t_.import_id;
    Check({Step::kImport}, [&]() -> std::string {
      for (const std::string& a : ex_.main_addresses) {
        const std::optional<value::Value> state = d.StateValue(a);
        if (!state) return a + ": not in state";
        const std::optional<std::string> id = ids.Of(*state);
        if (!id) return a + ": no import ID (" + ids.Form() + ") is formed from its state";
        d.StateRm(a);
        if (std::string h = Failed(d.Import(cfg, a, *id)); !h.empty()) return "importing " + a + " as " + *id + ":\n" + h;
      }
      return PlannedAfterImport(d.Plan(cfg), ex_.main_addresses, t_);
    }());
    d.state() = before;
  }

  // Each literal argument changed in turn, on the configuration the changes before it left; the
  // configuration at the end.
  std::string Changes(tfdriver::Driver& d, const std::string& cfg) {
    const Given& given = given_;
    Json current = Json::parse(cfg);
    for (const Argument& a : Arguments(ex_)) {
      const At at{Step::kChange, a.path};
      const auto declared = given.find({a.address, a.path});
      const auto facts = t_.facts.find(a.schema);
      const std::optional<Json> changed =
          declared != given.end() ? std::optional(declared->second)
                                  : Derived(a.value, facts == t_.facts.end() ? nullptr : &facts->second);
      const std::string from = declared != given.end() ? "second configuration" : "derived";
      if (!changed) {
        Check(at, "no value of its kind and checks derives from " + a.value.dump() +
                      ": give one in docsgen/changes/" + t_.name + ".tf");
        continue;
      }
      Json next = current;
      next[a.where] = *changed;
      const std::string text = next.dump();
      const tfdriver::State before = d.state();
      const size_t sent = p_.fp.RequestCount();
      const tfdriver::RunResult applied = d.Apply(text);
      const tfdriver::Change* c = applied.FindChange(a.address);
      const bool replaces = c && (c->action == tfdriver::Action::kDeleteThenCreate ||
                                  c->action == tfdriver::Action::kCreateThenDelete);
      if (!applied.ok()) {
        if (replaces) {
          // The plan replaces the object, which is what the change is to do; whether the new one
          // can be made on the fake is not this walk's to say.
          out_.changes.push_back(a.path + ": " + from + ", replaces");
        } else if (RefusedByRule(applied, a, t_, WritesSince(p_.fp, sent) > 0)) {
          out_.changes.push_back(a.path + ": " + from + ", refused by a declared rule");
          continue;
        } else {
          Check(at, "applying " + changed->dump() + " (" + from + "):\n" + applied.Report());
        }
        Realign(d, before, current.dump());
        continue;
      }
      std::string did;
      if (!c || c->action == tfdriver::Action::kNoOp) {
        // A change of an argument that goes out only with another plans nothing of its own.
        if (NeverSent(t_, a.schema)) {
          out_.changes.push_back(a.path + ": " + from + ", plans nothing (never sent on its own)");
        } else {
          Check(at, changed->dump() + " (" + from + ") plans no change: the type declares it never sent on its "
                    "own, or docsgen/changes/" + t_.name + ".tf gives a value that differs\n" + applied.Report());
        }
        continue;
      }
      if (c->action == tfdriver::Action::kUpdate) {
        if (WritesSince(p_.fp, sent) == 0 && !NeverSent(t_, a.schema)) {
          Check(at, "the apply reported the change of " + a.path + " to " + changed->dump() + " (" + from +
                        ") done with nothing sent\n" + applied.Report());
          Realign(d, before, current.dump());
          continue;
        }
        did = NeverSent(t_, a.schema) ? "never sent" : "sent";
      } else {
        did = "replaces";
      }
      if (Check(at, NotEmpty(d.Plan(text), "the plan after changing " + a.path + " to " + changed->dump() +
                                               " (" + from + ")"))) {
        Realign(d, before, current.dump());
        continue;
      }
      out_.changes.push_back(a.path + ": " + from + ", " + did);
      current = std::move(next);
    }
    return current.dump();
  }

  // After a change that failed: the state before it, and the platform made to hold that
  // configuration again, so the next argument's change starts from both agreeing.
  void Realign(tfdriver::Driver& d, const tfdriver::State& before, const std::string& cfg) {
    d.state() = before;
    d.Apply(cfg);
  }

  void Vanished(const std::string& cfg, const tfdriver::State& stored,
                const std::map<std::string, std::string>& names) {
    Renew(p_, packages_, fakeplatform::Seeds::kOtherIDs);
    tfdriver::Driver gone(p_.Factory(), options_);
    gone.state() = stored;
    const bool dropped = !Check({Step::kRefreshGone}, [&] {
      const tfdriver::RunResult r = gone.Refresh(cfg);
      return r.ok() ? DroppedWithWarnings(r, gone, t_, names) : r.Report();
    }());
    if (dropped) {  // else the plan after it is not played
      Check({Step::kPlanGone}, [&] {
        const tfdriver::RunResult r = gone.Plan(cfg);
        if (!r.ok()) return r.Report();
        for (const std::string& a : ex_.main_addresses) {
          const tfdriver::Change* c = r.FindChange(a);
          if (!c || c->action != tfdriver::Action::kCreate) return a + ": not created again\n" + r.Report();
        }
        return std::string();
      }());
    }
    for (const Step s : {Step::kDestroyGone, Step::kDestroyUnread}) {
      tfdriver::Driver destroying(p_.Factory(), options_);
      destroying.state() = stored;
      Check({s}, NothingLeft(destroying.Destroy(cfg, {.replace = {}, .refresh = s == Step::kDestroyGone}), destroying));
    }
  }

  const TypeInfo& t_;
  const LoadedExample& ex_;
  const Packages& packages_;
  Planning& p_;
  const Given given_;
  tfdriver::Options options_;
  Outcome out_;
};

// ---- every resource type served ----

class ResourceSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(ResourceSweep, ItsExampleLivesItsWholeLife) {
  const std::string& type = GetParam();
  const TypeInfo* t = Served(Kind::kResource, type);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(HasFake(t->package)) << t->package << " has no fake in main/product_fakes.cpp";
  const Example e{Kind::kResource, type, Root() / "examples" / "resources" / type};
  ASSERT_TRUE(fs::exists(e.dir)) << type << " has no example (" << e.dir.string() << ")";
  auto loaded = LoadExample(e, *t, InputFor);
  ASSERT_TRUE(loaded.ok()) << loaded.error().Message();

  std::string problem;
  Given given = SecondConfiguration(type, &problem);
  ASSERT_TRUE(problem.empty()) << problem;
  Outcome o;
  {
    const Packages packages = PackagesOf(loaded->run, t->package);
    const InFolder in(e.dir);
    o = Flow(*t, *loaded, packages, std::move(given)).Play();
  }
  for (const std::string& c : o.changes) std::cout << "[ change   ] " << type << "." << c << "\n";

  std::map<std::string, std::string> failed;
  for (auto& [at, how] : o.failed) failed.emplace(Name(at), std::move(how));
  const auto [wrong, excepted] = Judge(type, std::move(failed), CannotTable(), PendingTable());
  EXPECT_TRUE(wrong.empty()) << wrong;
  if (wrong.empty() && !excepted.empty()) GTEST_SKIP() << type << " fails where its entries say:" << excepted;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Resources, ResourceSweep, ::testing::ValuesIn(ShardedByProduct()), TestName);

}  // namespace
}  // namespace tivrak::docsgen
